/*
 * Colours the days of the page shown by the style a caller's function gives them, and puts a
 * legend in the same colours under the calendar. The constructor only builds the legend; days are
 * first classified when the widget is shown and again on each page change, both through
 * AtualizarPagina. That method records the styles in FEstilos, which EstiloDia reads, and sets the
 * matching cell formats.
 */
#include "agenda/ui/nKivCalendarioDias_U.h"

#include "core/nException_U.h"
#include "app/Ndialogs_U.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTextCharFormat>

TnKivCalendarioDias::TnKivCalendarioDias(TnDias ADias, QWidget* AParent)
    : QCalendarWidget(AParent), FDias(std::move(ADias)) {
  setObjectName(QStringLiteral("CalendarioAgenda"));
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  auto* legendas = new QWidget(this);
  legendas->setObjectName(QStringLiteral("LegendasCalendario"));
  auto* h = new QHBoxLayout(legendas);
  h->setContentsMargins(4, 2, 4, 2);
  for (auto tipo : {TnKivAgendaTipoDiaCalendario::tdcDiaUtil, TnKivAgendaTipoDiaCalendario::tdcDiaComVencimento,
                    TnKivAgendaTipoDiaCalendario::tdcDiaInvalido}) {
    auto* l = new QLabel(Legenda(tipo), legendas);
    l->setObjectName(QStringLiteral("Legenda%1").arg(static_cast<int>(tipo)));
    // The colour comes from the same Cor that paints the cells, so legend and days stay alike.
    l->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px;").arg(Cor(tipo).name()));
    h->addWidget(l);
  }
  if (layout()) layout()->addWidget(legendas);
  // Set last: until then the size hints fall back to the calendar's own.
  FLegendas = legendas;
  // The year and month arguments are ignored because AtualizarPagina asks the widget for the page
  // shown.
  connect(this, &QCalendarWidget::currentPageChanged, this, [this](int, int) { AtualizarPagina(); });
}

namespace {
// The calendar's size with the legend under it.
QSize ComLegenda(const QSize& ACalendario, const QSize& ALegenda) {
  // The legend lies below, so heights add and the wider one wins: 300x200 with a legend of 260x24
  // gives 300x224.
  return {qMax(ACalendario.width(), ALegenda.width()), ACalendario.height() + ALegenda.height()};
}
}  // namespace

QSize TnKivCalendarioDias::sizeHint() const {
  return FLegendas ? ComLegenda(QCalendarWidget::sizeHint(), FLegendas->sizeHint()) : QCalendarWidget::sizeHint();
}

QSize TnKivCalendarioDias::minimumSizeHint() const {
  return FLegendas ? ComLegenda(QCalendarWidget::minimumSizeHint(), FLegendas->minimumSizeHint())
                   : QCalendarWidget::minimumSizeHint();
}

QString TnKivCalendarioDias::Legenda(TnKivAgendaTipoDiaCalendario ATipo) {
  // There is no default case, so a compiler can warn when a new day type has no text here.
  switch (ATipo) {
    case TnKivAgendaTipoDiaCalendario::tdcDiaUtil: return QStringLiteral("Dia útil");
    case TnKivAgendaTipoDiaCalendario::tdcDiaComVencimento: return QStringLiteral("Dia com vencimento");
    case TnKivAgendaTipoDiaCalendario::tdcDiaInvalido: return QStringLiteral("Dia inválido");
  }
  return {};
}

QColor TnKivCalendarioDias::Cor(TnKivAgendaTipoDiaCalendario ATipo) {
  switch (ATipo) {
    case TnKivAgendaTipoDiaCalendario::tdcDiaUtil: return QColor(255, 255, 255);
    case TnKivAgendaTipoDiaCalendario::tdcDiaComVencimento: return QColor(255, 200, 120);
    case TnKivAgendaTipoDiaCalendario::tdcDiaInvalido: return QColor(210, 210, 210);
  }
  return {};
}

TnKivAgendaTipoDiaCalendario TnKivCalendarioDias::EstiloDia(const QDate& ADia) const {
  // FEstilos keeps the days of every page classified so far, not just the one shown.
  return FEstilos.value(ADia, TnKivAgendaTipoDiaCalendario::tdcDiaUtil);
}

void TnKivCalendarioDias::AtualizarPagina() {
  if (!FDias) return;
  const TnKivPaginaCalendario p = PaginaCalendario(yearShown(), monthShown(), firstDayOfWeek());
  try {
    // The whole range is fetched before any cell is touched, so an error leaves formats and
    // FEstilos as they were.
    const TnKivDiasCalendario dias = FDias(p.Inicio, p.Fim);
    for (auto it = dias.cbegin(); it != dias.cend(); ++it) {
      FEstilos.insert(it.key(), it.value());
      // A fresh format for each day replaces the old one whole: a day that is no longer a due date
      // loses its bold.
      QTextCharFormat f;
      f.setBackground(Cor(it.value()));
      if (it.value() == TnKivAgendaTipoDiaCalendario::tdcDiaComVencimento) f.setFontWeight(QFont::Bold);
      setDateTextFormat(it.key(), f);
    }
  } catch (const Exception& e) {
    // Shown here because this runs from a signal or a show event, and an exception must not pass
    // through Qt.
    Ndialogs::nShowMessage(e.Message());
  }
  updateCells();
}

void TnKivCalendarioDias::showEvent(QShowEvent* AEvento) {
  QCalendarWidget::showEvent(AEvento);
  // The first page may come up without a page change signal, so it is classified here; each later
  // showing reads the days again.
  AtualizarPagina();
}
