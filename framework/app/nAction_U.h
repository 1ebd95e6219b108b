#pragma once
// Menu actions. Every registered class offers its actions through GerarPrincAction; the action is named "act" plus
// the class name, and that name is how the rest of the program finds it (MainAction) and how rights attach to it.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nPerModulos_U.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TnAction;
class TnActionList;

// What a greyed menu entry or button says when the logged user lacks the right to it.
inline const QString TextoSemPermissao = QStringLiteral("Sem permissão: peça ao administrador do escritório");

// The handler that runs an action (the framework's: it creates the action's class by name).
using TnOnExecute = std::function<void(TnAction& ASender)>;

class TnAction {
public:
  explicit TnAction(QString AName) : FName(std::move(AName)) {}
  virtual ~TnAction() = default;
  TnAction(const TnAction&) = delete;
  TnAction& operator=(const TnAction&) = delete;

  const QString& Name() const { return FName; }
  // "act" + class name gives the class name back; other names give an empty text.
  QString NomeClasse() const;

  // Category path, menu levels separated by "\" ("01 Cadastros\15 Manutenção Tabelas"); empty: no category.
  void SetCategory(const QString& ACategoria) { Category = ACategoria; }
  QString Category;
  QString Caption;
  QString Hint;
  std::optional<int> Ordem;  // menu order; none leaves the menu builder's default
  int ImageIndex = -1;       // index in the suite's image list; -1 none
  QString ImageName;         // icon resource, where the image has a name rather than an index
  bool CriarMenu = true;     // false: the action exists (and is found by name) but gets no menu item
  bool Enabled = true;
  int Tag = 0;
  QString VerificaSelecao;  // selection-check text of the class
  // Four menu-builder options the classes set or clear; their meaning belongs to the suite's menu builder.
  bool OpcaoA = true;
  bool OpcaoB = false;
  bool OpcaoC = false;
  bool OpcaoD = false;
  TnOnExecute OnExecute;

  void SetControlaDireito(bool AValor) { FControlaDireito = AValor; }
  bool GetControlaDireito() const { return FControlaDireito; }
  // An action of the suite's administration (its users and their rights): the administrator's alone, whatever
  // rows another user has under its name.
  bool SomenteAdministrador = false;
  // The logged user's rights bits on this action: none for an administrator's action and another user; everything
  // when the action is not subject to rights or the user is the administrator, else the bits granted to the user
  // under this action's name (0 when none).
  TnDireitos GetDireito() const;
  bool TemDireito(int ABit) const { return (GetDireito() >> ABit) & 1u; }

  // The hint of its menu entry or button: TextoSemPermissao when the logged user lacks the right to it, else its
  // own hint (empty when it has none).
  QString Dica() const { return GetDireito() == 0 ? TextoSemPermissao : Hint; }

  // Runs OnExecute; false when the action has no handler.
  bool Execute();

private:
  QString FName;
  bool FControlaDireito = true;
};

// A report action of the framework (print, export, mail, publish come with it).
class TnActionPower : public TnAction {
public:
  using TnAction::TnAction;
};

// Owns its actions, in the order they were added. Names are unique without regard to case.
class TnActionList {
public:
  TnActionList() = default;
  ~TnActionList();
  TnActionList(const TnActionList&) = delete;
  TnActionList& operator=(const TnActionList&) = delete;

  // Creates an action of that name in the list; a name already in the list raises.
  template <class A = TnAction>
  A& Criar(const QString& AName) {
    auto acao = std::make_unique<A>(AName);
    A& r = *acao;
    Adicionar(std::move(acao));
    return r;
  }
  TnAction& Adicionar(std::unique_ptr<TnAction> AAction);

  TnAction* FindAction(const QString& AName) const;
  bool Remover(const QString& AName);
  void Clear();
  int Count() const { return static_cast<int>(FActions.size()); }
  TnAction& operator[](int AIndex) const { return *FActions.at(static_cast<size_t>(AIndex)); }
  auto begin() const { return FActions.begin(); }
  auto end() const { return FActions.end(); }

private:
  std::vector<std::unique_ptr<TnAction>> FActions;
};

// Switches an action's rights control off (or on) for a scope and restores it on every path.
class TnControleDireitoEscopo {
public:
  TnControleDireitoEscopo(TnAction* AAction, bool AControla = false);
  ~TnControleDireitoEscopo();
  TnControleDireitoEscopo(const TnControleDireitoEscopo&) = delete;
  TnControleDireitoEscopo& operator=(const TnControleDireitoEscopo&) = delete;

private:
  TnAction* FAction;
  bool FAnterior = true;
};

// One block of a class's menu description: the action it adds to hosts whose module set meets Modulos.
struct TnBlocoAction {
  TnPerModulos Modulos;
  QString Categoria;
  QString Caption;
  std::optional<int> Ordem;
  bool CriarMenu = true;
  bool ControlaDireito = true;
  int ImageIndex = -1;
  QString ImageName;
  QString Hint;
  bool OpcaoA = true;
  bool OpcaoB = false;
  bool OpcaoC = false;
  bool OpcaoD = false;
};

namespace Nutilform {

inline QString NomeAction(const QString& ANomeClasse) { return QStringLiteral("act") + ANomeClasse; }

// Adds the block's action "act" + ANomeClasse when the block's set meets the host's; otherwise nothing (nullptr).
TnAction* AdicionarActionBloco(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse, const TnBlocoAction& ABloco);
// Every block in order. The blocks of one class must have disjoint sets: two blocks met by one host would add two
// actions of the same name, which the list refuses.
void AdicionarActionsBlocos(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                            const QString& ANomeClasse, const std::vector<TnBlocoAction>& ABlocos);

}  // namespace Nutilform
