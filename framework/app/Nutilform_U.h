#pragma once
// The class registry: classes are registered by name when their library loads and created by name everywhere else
// (forms, data modules and dialogs of another subsystem are never included, only named). Names match without regard
// to case. Everything here runs on the user-interface thread.
//
// Ownership:
//  - CriarDM(name, suffix) gives the live instance for that name and suffix; the registry keeps it until DestruirDM,
//    DestruirDMDefinitivo(pointer), nUnRegisterClass of its class or DestruirTodosDM.
//  - CriarDMNovo(name) gives a fresh instance owned by the caller (std::unique_ptr); letting it go out of scope frees
//    it, DestruirDMDefinitivo(unique_ptr) does the same explicitly.
#include "app/nAcoesClasses_U.h"
#include "app/nAction_U.h"
#include "app/nDataModule_U.h"
#include "app/nPerModulos_U.h"
#include "core/nException_U.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nutilform {

using TnFabricaDM = std::function<std::unique_ptr<TnDataModule>()>;
using TnGeradorActions = std::function<void(TnActionList& AActionList, const TnOnExecute& AOnExecute,
                                            const TnPerModulos& AModulos, const QString& ANomeClasse)>;

struct TnDefinicaoClasse {
  QString Nome;
  TnFabricaDM Fabrica;
  TnGeradorActions GerarPrincAction;  // empty: the class offers no action
  bool ManterAoDescarregar = false;   // stays registered when its library's list is unregistered
};

// The definition of class T under ANome: made with T's default constructor. Its actions: the row of the table of
// menu actions under the name it is asked by (app/nAcoesClasses_U.h), with T::GerarPrincAction (its base's, as a
// described class declares none of its own) as the inherited actions; without a row, T::GerarPrincAction.
template <class T>
TnDefinicaoClasse DefinirClasse(const QString& ANome, bool AManterAoDescarregar = false) {
  static_assert(std::is_base_of_v<TnDataModule, T>, "a registered class derives from TnDataModule");
  TnDefinicaoClasse d;
  d.Nome = ANome;
  d.ManterAoDescarregar = AManterAoDescarregar;
  d.Fabrica = [] { return std::unique_ptr<TnDataModule>(std::make_unique<T>()); };
  TnGeradorActions propria;
  if constexpr (requires(TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString& n) {
                  T::GerarPrincAction(l, e, m, n);
                }) {
    propria = [](TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString& n) {
      T::GerarPrincAction(l, e, m, n);
    };
  } else if constexpr (requires(TnActionList& l, const TnOnExecute& e, const TnPerModulos& m) {
                         T::GerarPrincAction(l, e, m);
                       }) {
    propria = [](TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString&) {
      T::GerarPrincAction(l, e, m);
    };
  }
  d.GerarPrincAction = [propria](TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString& n) {
    if (!AcoesClasse(n)) {
      if (propria) propria(l, e, m, n);
      return;
    }
    TnGerarHerdadas herdadas;
    if (propria)
      herdadas = [propria, n](TnActionList& AL, const TnOnExecute& AE, const TnPerModulos& AM) { propria(AL, AE, AM, n); };
    GerarPrincActionTabela(n, l, e, m, n, herdadas);
  };
  return d;
}

// A name already registered raises "Classe '%1' já registrada."; an empty name or factory raises too.
void nRegisterClass(TnDefinicaoClasse ADefinicao);
void nRegisterClass(const QString& ANome, TnFabricaDM AFabrica, TnGeradorActions AGerador = {});
template <class T>
void nRegisterClass(const QString& ANome) {
  nRegisterClass(DefinirClasse<T>(ANome));
}
// Destroys the class's live instances (its code may be about to leave with its library). Unknown name: nothing.
void nUnRegisterClass(const QString& ANome);

bool ClasseRegistrada(const QString& ANome);
// The name as registered (the class's own spelling); raises "Classe '%1' não registrada." when unknown.
QString NomeClasseRegistrada(const QString& ANome);
// In registration order.
QStringList ClassesRegistradas();

// The live instance for name and suffix, made (and DataModuleCreate run) on the first call.
TnDataModule* CriarDM(const QString& ANome, const QString& ASufixo = {}, TnAction* AAction = nullptr);
// A new instance owned by the caller; ASufixo gives it a mode before DataModuleCreate runs.
std::unique_ptr<TnDataModule> CriarDMNovo(const QString& ANome, TnAction* AAction = nullptr,
                                          const QString& ASufixo = {});
// The live instance, or nullptr when there is none (nothing is made).
TnDataModule* LocalizarDM(const QString& ANome, const QString& ASufixo = {});
// Destroys the live instance for name and suffix; false when there was none. Never raises for a missing one, so
// that it can close a job on every path.
bool DestruirDM(const QString& ANome, const QString& ASufixo = {});
// Frees a caller-owned instance and empties the pointer.
template <class T>
void DestruirDMDefinitivo(std::unique_ptr<T>& ADM) {
  ADM.reset();
}
// Destroys a live instance given by pointer; false when the registry does not keep it.
bool DestruirDMDefinitivo(TnDataModule* ADM);
// Every live instance (tests; the end of the program).
void DestruirTodosDM();
int QuantidadeDMVivos();

namespace Detalhe {
[[noreturn]] void ErroTipo(const QString& ANome);
}

// CriarDM / CriarDMNovo taken as class T; a class of another type raises.
template <class T>
T* CriarDMComo(const QString& ANome, const QString& ASufixo = {}, TnAction* AAction = nullptr) {
  TnDataModule* dm = CriarDM(ANome, ASufixo, AAction);
  if (auto* r = dynamic_cast<T*>(dm)) return r;
  Detalhe::ErroTipo(ANome);
}
template <class T>
std::unique_ptr<T> CriarDMNovoComo(const QString& ANome, TnAction* AAction = nullptr, const QString& ASufixo = {}) {
  std::unique_ptr<TnDataModule> dm = CriarDMNovo(ANome, AAction, ASufixo);
  if (auto* r = dynamic_cast<T*>(dm.get())) {
    dm.release();
    return std::unique_ptr<T>(r);
  }
  Detalhe::ErroTipo(ANome);
}

// Menu actions: asks every registered class, in registration order, for its actions for a host of set AModulos.
void GerarActions(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos);
// The program's main action list, filled by MontarMainActions (cleared first; live instances opened through an old
// action are moved to the new one of the same name, or to none).
TnActionList& MainActionList();
void MontarMainActions(const TnPerModulos& AModulos, const TnOnExecute& AOnExecute);
// The main action of that name (case-insensitive), or nullptr.
TnAction* MainAction(const QString& ANome);

// The runner of a module's saved custom queries (one per suite module; not a registered class).
void SetActionPowerInfo(TnPerModulo AModulo, TnFabricaDM AFabrica);
TnFabricaDM GetActionPowerInfo(TnPerModulo AModulo);
void LimparActionPowerInfo(TnPerModulo AModulo);

// The classes of one library and their menu descriptions. Each unit adds its classes (TnUnidadeClasses) or its rows
// of menu actions (TnUnidadeAcoes) at static initialisation; the library's load function registers them all, the
// rows first, its unload function unregisters them.
class TnListaClasses {
public:
  void Adicionar(TnDefinicaoClasse ADefinicao);
  // Rows of the table of menu actions, made when the library registers (not at static initialisation).
  void AdicionarAcoes(std::function<std::vector<TnAcoesClasse>()> AFonte);
  // The rows first, then the classes in the order added. When one fails, what this call registered is taken back and
  // the error raised.
  void RegistrarTodas();
  // The classes in reverse order, then the rows; classes marked ManterAoDescarregar stay, with their rows.
  void DesregistrarTodas();
  QStringList Nomes() const;
  int Count() const { return static_cast<int>(FDefinicoes.size()); }
  // The rows the library describes.
  std::vector<TnAcoesClasse> Acoes() const;

private:
  std::vector<TnDefinicaoClasse> FDefinicoes;
  std::vector<std::function<std::vector<TnAcoesClasse>()>> FFontesAcoes;
  QStringList FClassesDescritas;  // the rows this list registered
};

// A unit's static list: `static Nutilform::TnUnidadeClasses classes(ClassesDaBiblioteca(), {DefinirClasse<T>("T")});`
// ALista must be a function-local static of the library so that it exists before any unit adds to it.
class TnUnidadeClasses {
public:
  TnUnidadeClasses(TnListaClasses& ALista, std::initializer_list<TnDefinicaoClasse> ADefinicoes);
};

// A unit's static rows of menu actions: `static Nutilform::TnUnidadeAcoes acoes(ClassesDaBiblioteca(), Tabela);`
class TnUnidadeAcoes {
public:
  TnUnidadeAcoes(TnListaClasses& ALista, std::function<std::vector<TnAcoesClasse>()> AFonte);
};

// Registers classes for its lifetime (tests, a library that registers in a static object).
class TnRegistroClassesEscopo {
public:
  explicit TnRegistroClassesEscopo(std::vector<TnDefinicaoClasse> ADefinicoes);
  ~TnRegistroClassesEscopo();
  TnRegistroClassesEscopo(const TnRegistroClassesEscopo&) = delete;
  TnRegistroClassesEscopo& operator=(const TnRegistroClassesEscopo&) = delete;

private:
  TnListaClasses FLista;
};

}  // namespace Nutilform
