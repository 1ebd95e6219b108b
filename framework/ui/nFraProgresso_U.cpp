/*
 * Shows the progress of a long job that runs on the GUI thread: a modal window with one text, a
 * text and a bar, or two texts and two bars. The window takes the form the job asks for, and the
 * progress methods end in Atualizar, which lets Qt process pending events so that the window
 * repaints and the cancel button answers. A click on that button only sets a flag and calls
 * OnCancelar, so the job has to ask Cancelado and stop by itself. Because events are processed
 * inside these calls, other handlers may run in the middle of a job's step.
 */
#include "ui/nFraProgresso_U.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Often enough for the screen and the cancel button, rarely enough not to slow a job of many small steps.
constexpr qint64 kIntervaloEventosMs = 30;

void ConfigurarBarra(QProgressBar* ABarra, int AMinimo, int AMaximo) {
  // A range without steps shows the busy bar.
  if (AMaximo <= AMinimo) ABarra->setRange(0, 0);
  else ABarra->setRange(AMinimo, AMaximo);
  // setRange keeps a value that still fits: a bar at 7 of 10 given the range 0 to 20 would start
  // at 7.
  ABarra->setValue(ABarra->minimum());
}
}  // namespace

// The Qt parent is null, so AJanela does not own this window; it is only what Posicionar centres
// on.
TnFraProgresso::TnFraProgresso(QWidget* AJanela)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FJanela(AJanela) {
  setObjectName(QStringLiteral("FraProgresso"));
  setWindowTitle(QStringLiteral("Aguarde..."));
  // Keeps input from the other windows while Atualizar processes events in mid-job.
  setWindowModality(Qt::ApplicationModal);
  setMinimumWidth(420);
  auto* v = new QVBoxLayout(this);
  FTextoTotal = new QLabel(this);
  FTextoTotal->setWordWrap(true);
  FBarraTotal = new QProgressBar(this);
  FTextoParcial = new QLabel(this);
  FTextoParcial->setWordWrap(true);
  FBarraParcial = new QProgressBar(this);
  FBotaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  FBotaoCancelar->setObjectName(QStringLiteral("btnCancelar"));
  v->addWidget(FTextoTotal);
  v->addWidget(FBarraTotal);
  v->addWidget(FTextoParcial);
  v->addWidget(FBarraParcial);
  auto* h = new QHBoxLayout;
  h->addStretch(1);
  h->addWidget(FBotaoCancelar);
  v->addLayout(h);
  ConfigurarBarra(FBarraTotal, 0, 0);
  ConfigurarBarra(FBarraParcial, 0, 0);
  connect(FBotaoCancelar, &QPushButton::clicked, this, &TnFraProgresso::Cancelar);
  AplicarModo();
  FRelogio.start();
}

TnFraProgresso::~TnFraProgresso() = default;

void TnFraProgresso::AplicarModo() {
  const bool barraTotal = FModo != TnModo::Texto;
  const bool multiplo = FModo == TnModo::Multiplo;
  FBarraTotal->setVisible(barraTotal);
  FTextoParcial->setVisible(multiplo);
  FBarraParcial->setVisible(multiplo);
  // A choice made through SetPermitirCancelar wins in all modes; until then the button goes with
  // the total bar.
  FBotaoCancelar->setVisible(FPermitirCancelar.value_or(barraTotal));
  adjustSize();
}

void TnFraProgresso::Posicionar() {
  // Centred by the client areas, its own and the window's: the title bars around them are known only once the window
  // manager has framed each window, a moment after it shows, and a place taken from them would differ from run to run
  // (and the cancel button with it). The window manager's frame then goes around that place.
  QWidget* base = FJanela ? FJanela->window() : QApplication::activeWindow();
  // A hidden base window is no reference, so the screen's free area is used instead.
  const QRect area = base && base != this && base->isVisible()
                         ? base->geometry()
                         : (screen() ? screen()->availableGeometry() : QRect());
  if (!area.isValid()) return;
  QRect r(QPoint(), size());
  r.moveCenter(area.center());
  setGeometry(r);
}

void TnFraProgresso::Mostrar(TnModo AModo) {
  // The mode comes before the position, since AplicarModo changes the size that Posicionar
  // centres.
  if (FModo != AModo) {
    FModo = AModo;
    AplicarModo();
  }
  // Placed only when it comes up, so a window the user has moved stays there.
  if (isHidden()) {
    Posicionar();
    show();
  }
  Atualizar(true);
}

void TnFraProgresso::MostrarTexto(const QString& ATexto) {
  FTextoTotal->setText(ATexto);
  Mostrar(TnModo::Texto);
}

void TnFraProgresso::MostrarSimples(const QString& ATexto) {
  FTextoTotal->setText(ATexto);
  Mostrar(TnModo::Simples);
}

void TnFraProgresso::MostrarMultiplo(const QString& ATextoTotal) {
  FTextoTotal->setText(ATextoTotal);
  Mostrar(TnModo::Multiplo);
}

void TnFraProgresso::Ocultar() {
  hide();
  Atualizar(true);
}

void TnFraProgresso::ConfigurarProgressoTotal(int AMinimo, int AMaximo, const QString& ATexto) {
  ConfigurarBarra(FBarraTotal, AMinimo, AMaximo);
  // A null text keeps the caption, while an empty but not null one clears it.
  if (!ATexto.isNull()) FTextoTotal->setText(ATexto);
  // The text form has no bar, so it grows to Simples; the two-bar form stays.
  Mostrar(FModo == TnModo::Texto ? TnModo::Simples : FModo);
}

void TnFraProgresso::ConfigurarProgressoParcial(int AMinimo, int AMaximo, const QString& ATexto) {
  ConfigurarBarra(FBarraParcial, AMinimo, AMaximo);
  if (!ATexto.isNull()) FTextoParcial->setText(ATexto);
  Mostrar(TnModo::Multiplo);
}

void TnFraProgresso::IncProgressoTotal(int APassos) {
  // A busy bar has both limits at 0 and takes no steps. Elsewhere the sum is capped because
  // QProgressBar ignores a value beyond its maximum: at 9 of 10, 3 steps would leave it at 9
  // instead of 10.
  if (FBarraTotal->maximum() > FBarraTotal->minimum())
    FBarraTotal->setValue(qMin(FBarraTotal->value() + APassos, FBarraTotal->maximum()));
  // The total bar moves once per item: a good moment to hear the user.
  Atualizar(true);
}

void TnFraProgresso::IncProgressoParcial(int APassos) {
  if (FBarraParcial->maximum() > FBarraParcial->minimum())
    FBarraParcial->setValue(qMin(FBarraParcial->value() + APassos, FBarraParcial->maximum()));
  Atualizar();
}

void TnFraProgresso::SetTextoTotal(const QString& ATexto) {
  FTextoTotal->setText(ATexto);
  Atualizar();
}

void TnFraProgresso::SetTextoParcial(const QString& ATexto) {
  FTextoParcial->setText(ATexto);
  Atualizar();
}

QString TnFraProgresso::TextoTotal() const { return FTextoTotal->text(); }
QString TnFraProgresso::TextoParcial() const { return FTextoParcial->text(); }
int TnFraProgresso::PosicaoTotal() const { return FBarraTotal->value(); }
int TnFraProgresso::MaximoTotal() const { return FBarraTotal->maximum(); }
int TnFraProgresso::PosicaoParcial() const { return FBarraParcial->value(); }
int TnFraProgresso::MaximoParcial() const { return FBarraParcial->maximum(); }

void TnFraProgresso::SetPermitirCancelar(bool AValor) {
  FPermitirCancelar = AValor;
  AplicarModo();
}

void TnFraProgresso::Cancelar() {
  // Later calls do nothing, so OnCancelar runs once at most.
  if (FCancelado) return;
  FCancelado = true;
  FBotaoCancelar->setEnabled(false);
  FBotaoCancelar->setText(QStringLiteral("Cancelando..."));
  if (OnCancelar) OnCancelar();
}

void TnFraProgresso::IniciarTotal(int AMaximo) { ConfigurarProgressoTotal(0, AMaximo); }

void TnFraProgresso::AvancarTotal(int APassos) { IncProgressoTotal(APassos); }

void TnFraProgresso::IniciarParcial(int AMaximo) {
  // Zero only resets the partial bar; it does not ask for the two-bar form.
  if (AMaximo > 0 || FModo == TnModo::Multiplo) ConfigurarProgressoParcial(0, AMaximo);
}

void TnFraProgresso::AvancarParcial(int APassos) { IncProgressoParcial(APassos); }

void TnFraProgresso::Texto(const QString& ATexto) {
  if (isHidden()) Mostrar(FModo);
  if (FModo == TnModo::Multiplo) SetTextoParcial(ATexto);
  else SetTextoTotal(ATexto);
}

void TnFraProgresso::TextoTotal(const QString& ATexto) {
  if (isHidden() || FModo != TnModo::Multiplo) Mostrar(TnModo::Multiplo);
  SetTextoTotal(ATexto);
}

bool TnFraProgresso::Cancelado() const {
  // Asking also processes events, otherwise a loop that only polls would never receive the click.
  const_cast<TnFraProgresso*>(this)->Atualizar();
  return FCancelado;
}

void TnFraProgresso::Atualizar(bool AForcar) {
  if (!AForcar && FRelogio.elapsed() < kIntervaloEventosMs) return;
  // Restarted before the events run, so a handler that comes back here unforced within 30 ms
  // returns at once instead of nesting another round.
  FRelogio.restart();
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
