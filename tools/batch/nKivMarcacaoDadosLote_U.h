#pragma once
// The check list of a batch alteration's alterable data and its click rules, without widgets. Each entry is a
// descriptor of the registration module ("dado=..;label=..;fieldcds=..;detalhe=..;grupo=..;dadohabilitar=..").
// A click on an entry, with its new state:
//   1. the target (the embedded module) makes the entry's field editable or read-only, or enables or disables its
//      detail, and is told of the datum (AplicarMarcacao);
//   2. checked, with a "grupo": the other entries of that group are unchecked in the list only (their own rule does
//      not run: they share the detail the checked one has just enabled);
//   3. unchecked: the entries whose "dadohabilitar" names it are unchecked through the whole rule;
//   4. checked, with a "dadohabilitar": the entry it names is checked through the whole rule.
// "Marcar Todos" and "Desmarcar Todos" set every entry from the first through the whole rule (so of each group only
// the last stays checked), "Inverter Seleção" gives each entry, at its turn, the opposite of its state then. An entry
// the user cannot click (disabled) is left out of all three.
#include "core/nEvento_U.h"
#include "model/nKivInterfaces_U.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What a check does outside the list.
class InKivAlvoMarcacaoLote {
public:
  virtual ~InKivAlvoMarcacaoLote() = default;
  virtual void AplicarMarcacao(const TnKivDescritorDado& ADado, bool AMarcado) = 0;
};

class TnKivMarcacaoDadosLote {
public:
  struct TnItem {
    TnKivDescritorDado Descritor;
    QString Caption;
    bool Habilitado = true;
    bool Marcado = false;
  };

  explicit TnKivMarcacaoDadosLote(InKivAlvoMarcacaoLote* AAlvo = nullptr) : FAlvo(AAlvo) {}
  void SetAlvo(InKivAlvoMarcacaoLote* AAlvo) { FAlvo = AAlvo; }

  // Empties the list and fills it with the descriptors, all unchecked: captioned with "label", else ACaption (the
  // field's display label), else "dado"; enabled as AHabilitado says (every entry when it is empty).
  void Preencher(const QStringList& ADescritores,
                 const std::function<QString(const TnKivDescritorDado&)>& ACaption = {},
                 const std::function<bool(const TnKivDescritorDado&)>& AHabilitado = {});
  void Limpar();
  const std::vector<TnItem>& Itens() const { return FItens; }
  int Quantidade() const { return static_cast<int>(FItens.size()); }
  // The entry of that datum; -1 when none.
  int Indice(const QString& ADado) const;

  // The user's click on the entry, which now shows AMarcado.
  void Clicar(int AIndice, bool AMarcado);
  void MarcarTodos() { SetarMarcacaoChecks(true); }
  void DesmarcarTodos() { SetarMarcacaoChecks(false); }
  void SetarMarcacaoChecks(bool AMarcado);
  void InverterSelecao();

  // The "dado" of every checked entry, in list order.
  QStringList NomesSelecionados() const;

  // Fired after an entry's check changed (the widget follows), and after Preencher and Limpar with -1.
  TnEvento<int> Alterado;

private:
  void AplicarMarcacaoDado(int AIndice, bool AMarcado);
  // Sets the entry's check and runs its rule; nothing when it already shows that state.
  void MarcarPelaRegra(int AIndice, bool AMarcado);
  void Definir(int AIndice, bool AMarcado);

  InKivAlvoMarcacaoLote* FAlvo = nullptr;
  std::vector<TnItem> FItens;
};
