/*
 * Builds and paints the start-up window, which stacks the title, the module list and the progress
 * line, with an optional picture behind them. The module names are read when the window is first
 * shown, or earlier through AtualizarItens. The start-up code then calls SetProgresso between its
 * steps, and that call paints at once.
 */
#include "ui/nFrmSplash_U.h"

#include "ui/Nutilui_U.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TnFrmSplash::TnFrmSplash(const QString& ATitulo, QWidget* AParent)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_StyledBackground);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(24, 24, 24, 16);
  FTitulo = new QLabel(ATitulo.isEmpty() ? Nutilui::TituloAplicacao() : ATitulo, this);
  QFont f = FTitulo->font();
  f.setPointSizeF(f.pointSizeF() * 1.8);
  f.setBold(true);
  FTitulo->setFont(f);
  FItens = new QLabel(this);
  FItens->setWordWrap(true);
  FProgresso = new QLabel(this);
  l->addWidget(FTitulo);
  l->addWidget(FItens);
  l->addStretch();
  l->addWidget(FProgresso);
  resize(480, 300);
}

void TnFrmSplash::SetTitulo(const QString& ATitulo) { FTitulo->setText(ATitulo); }
QString TnFrmSplash::Titulo() const { return FTitulo->text(); }

// Before the window is visible this just stores the text, which then appears with the first show.
void TnFrmSplash::SetProgresso(const QString& ATexto) {
  FProgresso->setText(ATexto);
  if (isVisible()) {
    // the start-up runs on the UI thread: paint now, without letting the user act
    FProgresso->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

QString TnFrmSplash::Progresso() const { return FProgresso->text(); }

// A picture also sets the window's size; a null pixmap takes the background away and keeps the
// current size.
void TnFrmSplash::SetImagemFundo(const QPixmap& AImagem) {
  FFundo = AImagem;
  if (!FFundo.isNull()) resize(FFundo.size());
  update();
}

// An empty list hides its label, so that no gap is left under the title.
void TnFrmSplash::AtualizarItens() {
  FItensLidos = true;
  FItensMostrados = GetListaSplashItens();
  FItens->setText(FItensMostrados.join(QStringLiteral(" · ")));
  FItens->setVisible(!FItensMostrados.isEmpty());
}

void TnFrmSplash::showEvent(QShowEvent* AEvento) {
  if (!FItensLidos) AtualizarItens();  // virtual: not from the constructor
  QWidget::showEvent(AEvento);
}

// The picture is stretched to the window's rectangle; the labels are child widgets and paint on
// top of it.
void TnFrmSplash::paintEvent(QPaintEvent* AEvento) {
  if (!FFundo.isNull()) {
    QPainter p(this);
    p.drawPixmap(rect(), FFundo);
  }
  QWidget::paintEvent(AEvento);
}
