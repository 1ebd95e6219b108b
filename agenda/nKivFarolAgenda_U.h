#pragma once
// The agenda's traffic light ("Minhas atividades"): three counters of the logged user's open occurrences, overdue,
// due soon and due today, counted by the internal or the legal due date, and what a click on a counter writes into
// the window's filter.
//
// TnKivFarolAgenda is the frame's state; the frame only shows it. The counters show "-" and neither "Interno" nor
// "Legal" is picked until the user picks one; only that pick (and each pick after it) counts again: executing the
// agenda, moving occurrences or clicking a counter leave the counters as they are. Before any pick the clicks
// filter by the legal due date.
#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class InKivViewPadrao;

enum class TnKivContadorFarol : quint8 {
  EmAtraso = 0,  // overdue: due before today
  AVencer = 1,   // due soon: from tomorrow to today + the office's days to due
  DoDia = 2      // due today
};

// What a counter stands for: its due-date window (an invalid date is no bound) and the situation code ("0"
// pending, "1" overdue).
struct TnKivSelecaoFarol {
  QDate DataInicial;
  QDate DataFinal;
  QString Situacao;
};
TnKivSelecaoFarol SelecaoFarol(TnKivContadorFarol AContador, const QDate& AHoje, int ADiasVencer);

// The count of the occurrence data access for a counter.
int ContarFarol(TnKivContadorFarol AContador, bool AVencimentoInterno);
using TnKivContagemFarol = std::function<int(TnKivContadorFarol AContador, bool AVencimentoInterno)>;
// The office's days to due; raises the office-settings message while the office has no settings.
int DiasVencerEscritorio();

class TnKivFarolAgenda : public QObject {
  Q_OBJECT
public:
  // The items of the "Vencimento" choice.
  static constexpr int kItemInterno = 0;
  static constexpr int kItemLegal = 1;

  explicit TnKivFarolAgenda(TnKivContagemFarol AContagem = ContarFarol,
                            std::function<int()> ADiasVencer = DiasVencerEscritorio, QObject* AParent = nullptr);

  // The counter's caption: "-" until the first pick, then the count.
  QString Texto(TnKivContadorFarol AContador) const;
  // The count; 0 while the caption is "-".
  int Valor(TnKivContadorFarol AContador) const;
  // The picked item (kItemInterno, kItemLegal), -1 before any pick.
  int ItemVencimento() const { return FItemVencimento; }
  bool FiltrarVencimentoInterno() const { return FItemVencimento == kItemInterno; }

  // The user picks "Interno" or "Legal": the choice is kept, pVencimento of the view (when given) becomes 1 or 0,
  // and the three counters are counted again, due soon, today, overdue. Any other item is ignored.
  void EscolherVencimento(int AItemIndex, InKivViewPadrao* AView = nullptr);
  // A click on a counter turns the window's filter into its selection, by the picked due date: every visible
  // parameter cleared; pVencimento, pOpcaoFiltroDatas 0 (between two dates), pSomenteAtividadesReabertas 0; the
  // due-date window written as dates (an open start left empty); only the counter's situation ticked; the logged
  // user alone as responsible. The office settings are read before anything is cleared, so a click that cannot be
  // served leaves the filter as it was. The caller then refreshes the grid.
  void AplicarClique(TnKivContadorFarol AContador, InKivViewPadrao& AView) const;

Q_SIGNALS:
  // The counters or the choice changed.
  void Atualizado();

private:
  TnKivContagemFarol FContagem;
  std::function<int()> FDiasVencer;
  int FItemVencimento = -1;
  std::array<std::optional<int>, 3> FContagens;
};
