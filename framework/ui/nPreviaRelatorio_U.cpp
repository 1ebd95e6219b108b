#include "ui/nPreviaRelatorio_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "report/nPaginasRelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "ui/Nutilui_U.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr double kDpi = TnPaginasRelatorio::PontosPorPolegada;
// the report's whole sheet, and where the area its pages are laid out on begins, in the layout's dots
const QSizeF kFolha = TnPaginasRelatorio::Folha().fullRect(QPageLayout::Inch).size() * kDpi;
const QPointF kInicioArea = TnPaginasRelatorio::Folha().paintRect(QPageLayout::Inch).topLeft() * kDpi;
constexpr int kBordaJanela = 16;    // grey around the sheet, in pixels
constexpr int kFatiaContagemMs = 25;  // a slice of counting between the user's events

// The width a sheet may take in the window: the scroll area's, less the vertical scroll bar a page always needs.
double LarguraUtil(const QScrollArea& ARolagem) {
  return ARolagem.contentsRect().width() - ARolagem.verticalScrollBar()->sizeHint().width() - 2 * kBordaJanela;
}

}  // namespace

namespace Nrelatorioui {

bool Imprimir(const TnDocumentoRelatorio& ADocumento, QWidget* AJanela) {
  QPrinter impressora(QPrinter::HighResolution);
  // the report's own sheet, unless the user picks another (its pages are then shrunk onto it, never laid out again)
  impressora.setPageLayout(TnPaginasRelatorio::Folha());
  impressora.setDocName(ADocumento.Titulo);
  QPrintDialog dialogo(&impressora, AJanela);
  dialogo.setObjectName(QStringLiteral("ImprimirRelatorio"));
  dialogo.setWindowTitle(QStringLiteral("Imprimir - %1").arg(ADocumento.Titulo));
  if (dialogo.exec() != QDialog::Accepted) return false;
  std::unique_ptr<InProgresso> progresso = Nutilui::FabricaProgresso()(AJanela);
  Nrelatorio::Imprimir(ADocumento, impressora, progresso.get(), [&impressora] { impressora.abort(); });
  return true;
}

}  // namespace Nrelatorioui

TnFrmPreviaRelatorio::TnFrmPreviaRelatorio(const TnDocumentoRelatorio& ADocumento, QWidget* AParent,
                                           std::unique_ptr<TnPaginasRelatorio> APaginas)
    : QDialog(AParent),
      FDocumento(ADocumento),
      FPaginas(APaginas ? std::move(APaginas) : std::make_unique<TnPaginasRelatorio>(ADocumento)) {
  setObjectName(QStringLiteral("PreviaRelatorio"));
  setWindowTitle(QStringLiteral("Visualização - %1").arg(ADocumento.Titulo));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  auto* barra = new QHBoxLayout;
  const auto botao = [this, barra](const QString& ANome, const QString& ATexto, const QString& ADica,
                                   const std::function<void()>& AAcao) {
    auto* b = new QToolButton(this);
    b->setObjectName(ANome);
    b->setText(ATexto);
    b->setToolTip(ADica);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [AAcao] { Nutilui::ExecutarProtegido(AAcao); });
    barra->addWidget(b);
    return b;
  };
  botao(QStringLiteral("Primeira"), QStringLiteral("|<"), QStringLiteral("Primeira página (Home)"), [this] { IrPara(0); });
  botao(QStringLiteral("Anterior"), QStringLiteral("<"), QStringLiteral("Página anterior (Page Up)"),
        [this] { IrPara(FPagina - 1); });
  barra->addWidget(new QLabel(QStringLiteral("Página"), this));
  FNumero = new QSpinBox(this);
  FNumero->setObjectName(QStringLiteral("NumeroPagina"));
  FNumero->setRange(1, 1);
  FNumero->setKeyboardTracking(false);
  connect(FNumero, &QSpinBox::valueChanged, this, [this](int AValor) {
    if (AValor - 1 != FPagina) IrPara(AValor - 1);
  });
  barra->addWidget(FNumero);
  FTotal = new QLabel(this);
  FTotal->setObjectName(QStringLiteral("TotalPaginas"));
  barra->addWidget(FTotal);
  botao(QStringLiteral("Proxima"), QStringLiteral(">"), QStringLiteral("Próxima página (Page Down)"),
        [this] { IrPara(FPagina + 1); });
  botao(QStringLiteral("Ultima"), QStringLiteral(">|"), QStringLiteral("Última página (End)"), [this] { Navegar(Qt::Key_End); });
  barra->addSpacing(12);
  botao(QStringLiteral("Reduzir"), QStringLiteral("−"), QStringLiteral("Reduzir (Ctrl+-)"), [this] { Ampliar(1 / 1.25); });
  botao(QStringLiteral("Ampliar"), QStringLiteral("+"), QStringLiteral("Ampliar (Ctrl++)"), [this] { Ampliar(1.25); });
  botao(QStringLiteral("Largura"), QStringLiteral("Largura da página"), QStringLiteral("A largura da página na janela"),
        [this] {
          FZoom = 0;
          Mostrar();
        });
  barra->addSpacing(12);
  // the reading's words take the room left and never widen the window (a new width would draw the page again)
  FAndamento = new QLabel(this);
  FAndamento->setObjectName(QStringLiteral("AndamentoPrevia"));
  FAndamento->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  barra->addWidget(FAndamento, 1);
  auto* imprimir = new QPushButton(QStringLiteral("Imprimir..."), this);
  imprimir->setObjectName(QStringLiteral("Imprimir"));
  imprimir->setFocusPolicy(Qt::NoFocus);
  connect(imprimir, &QPushButton::clicked, this, [this] { Nutilui::ExecutarProtegido([this] { Imprimir(); }); });
  barra->addWidget(imprimir);
  FImprimir = imprimir;
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
  fechar->setObjectName(QStringLiteral("Fechar"));
  fechar->setFocusPolicy(Qt::NoFocus);
  connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
  barra->addWidget(fechar);

  FFolha = new QLabel;
  FFolha->setObjectName(QStringLiteral("Folha"));
  FFolha->setAlignment(Qt::AlignCenter);
  FRolagem = new QScrollArea(this);
  FRolagem->setObjectName(QStringLiteral("RolagemPagina"));
  FRolagem->setBackgroundRole(QPalette::Dark);
  FRolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FRolagem->setWidget(FFolha);
  FRolagem->installEventFilter(this);
  FRolagem->viewport()->installEventFilter(this);

  auto* v = new QVBoxLayout(this);
  v->addLayout(barra);
  v->addWidget(FRolagem, 1);
  FRolagem->setFocus();

  // a sheet's proportions, within the screen (a laptop's 1366x768 included)
  const QRect tela = (AParent && AParent->screen() ? AParent->screen() : QApplication::primaryScreen())->availableGeometry();
  resize(std::min(1000, tela.width() - 40), tela.height() - 60);

  FContagem = new QTimer(this);
  FContagem->setSingleShot(true);
  FContagem->setInterval(0);
  connect(FContagem, &QTimer::timeout, this, [this] { ContarMais(); });
  FImprimir->setEnabled(!FPaginas->DasPrimeirasLinhas());
  // the page is drawn once the window has its size, in a turn of the event loop of its own: a report read behind the
  // preview gets the loop back between the window's showing and the drawing, and sizes that follow one another in a
  // turn draw once
  FDesenho = new QTimer(this);
  FDesenho->setSingleShot(true);
  FDesenho->setInterval(0);
  connect(FDesenho, &QTimer::timeout, this, [this] { MostrarNaLargura(); });
  AtualizarRotulo();
  FDesenho->start();  // the count begins once the page is drawn, in the next turn
}

TnFrmPreviaRelatorio::~TnFrmPreviaRelatorio() = default;

int TnFrmPreviaRelatorio::Paginas() const { return FPaginas->Paginas(); }

bool TnFrmPreviaRelatorio::Contadas() const { return FPaginas->Contadas(); }

bool TnFrmPreviaRelatorio::Lendo() const { return FPaginas->DasPrimeirasLinhas(); }

void TnFrmPreviaRelatorio::ContarMais() {
  QElapsedTimer relogio;
  relogio.start();
  while (relogio.elapsed() < kFatiaContagemMs && FPaginas->Contar(1)) {
  }
  AtualizarRotulo();
  // from the first rows, the count goes on once pages from more rows come
  if (FPaginas->NasPrimeirasLinhas()) return;
  if (!FPaginas->Contadas()) {
    FContagem->start();
    return;
  }
  if (FParaUltima) {
    FParaUltima = false;
    IrPara(FPaginas->Paginas() - 1);
  } else if (FSemTotal) {
    Mostrar();  // the page's foot now says of how many
  }
}

void TnFrmPreviaRelatorio::IrPara(int APagina) {
  // the pages before it are laid out now, if the count has not reached them yet
  while (APagina >= FPaginas->Paginas() && FPaginas->Contar(1)) {
  }
  // beyond what the rows read lay out: that page once they do, this one meanwhile
  FPaginaPedida = APagina >= FPaginas->Paginas() && FPaginas->NasPrimeirasLinhas() ? APagina : -1;
  const int pagina = std::clamp(APagina, 0, FPaginas->Paginas() - 1);
  if (pagina == FPagina && !FFolha->pixmap().isNull()) return AtualizarRotulo();
  FPagina = pagina;
  Mostrar();
  FRolagem->verticalScrollBar()->setValue(0);
}

void TnFrmPreviaRelatorio::Atualizar(std::unique_ptr<TnPaginasRelatorio> APaginas) {
  FPaginas = std::move(APaginas);
  FImprimir->setEnabled(!FPaginas->DasPrimeirasLinhas());
  if (!FPaginas->DasPrimeirasLinhas()) FTextoLeitura.clear();
  const int pedida = FPaginaPedida;
  FFolha->setPixmap(QPixmap());  // drawn again from the new pages
  IrPara(pedida >= 0 ? pedida : FPagina);
  FContagem->start();
}

void TnFrmPreviaRelatorio::Andamento(const QString& ATexto) {
  if (ATexto == FTextoLeitura) return;
  FTextoLeitura = ATexto;
  AtualizarRotulo();
}

double TnFrmPreviaRelatorio::Escala() const {
  return FZoom > 0 ? FZoom : std::max(0.02, LarguraUtil(*FRolagem) / kFolha.width());
}

void TnFrmPreviaRelatorio::MostrarNaLargura() {
  // only a new width changes the page drawn
  const qreal razao = devicePixelRatioF();
  if (!FFolha->pixmap().isNull() && FFolha->pixmap().width() == qRound(kFolha.width() * Escala() * razao)) return;
  Mostrar();
}

void TnFrmPreviaRelatorio::Mostrar() {
  FDesenho->stop();
  const double escala = Escala();  // pixels per dot
  const qreal razao = devicePixelRatioF();
  // drawn into the sheet's own memory again: memory fresh from the system costs more to touch than the drawing
  // itself (the sheet shown gives it back first, so that the painter does not copy it)
  FFolha->setPixmap(QPixmap());
  QImage& imagem = FImagem;
  const QSize tamanho(qRound(kFolha.width() * escala * razao), qRound(kFolha.height() * escala * razao));
  if (imagem.size() != tamanho) imagem = QImage(tamanho, QImage::Format_RGB32);
  imagem.setDevicePixelRatio(razao);
  imagem.fill(Qt::white);
  {
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(escala, escala);
    p.translate(kInicioArea);
    FPaginas->Desenhar(FPagina, p);
  }
  FSemTotal = !FPaginas->Contadas();
  FFolha->setPixmap(QPixmap::fromImage(imagem));
  FFolha->resize(FFolha->pixmap().deviceIndependentSize().toSize() + QSize(2 * kBordaJanela, 2 * kBordaJanela));
  AtualizarRotulo();
  if (!FPaginas->Contadas()) FContagem->start();
}

void TnFrmPreviaRelatorio::AtualizarRotulo() {
  const QSignalBlocker bloqueio(FNumero);
  FNumero->setRange(1, std::max(1, FPaginas->Paginas()));
  FNumero->setValue(FPagina + 1);
  FTotal->setText(FPaginas->Contadas() ? QStringLiteral("de %1").arg(FPaginas->Paginas()) : QStringLiteral("de …"));
  QString andamento;
  if (FPaginaPedida >= 0)
    andamento = QStringLiteral("Página %1: aguardando a leitura dos dados...").arg(FPaginaPedida + 1);
  else if (FPaginas->DasPrimeirasLinhas())
    andamento = FTextoLeitura;
  else if (!FPaginas->Contadas())
    andamento = QStringLiteral("Contando as páginas... %1").arg(FPaginas->Paginas());
  FAndamento->setText(andamento);
}

bool TnFrmPreviaRelatorio::Navegar(int ATecla) {
  switch (ATecla) {
    case Qt::Key_PageDown: IrPara(FPagina + 1); return true;
    case Qt::Key_PageUp: IrPara(FPagina - 1); return true;
    case Qt::Key_Home: IrPara(0); return true;
    case Qt::Key_End:
      // the last page is known once every page is counted; until then the last counted, and the last one after
      FParaUltima = !FPaginas->Contadas();
      IrPara(FPaginas->Paginas() - 1);
      return true;
    default: return false;
  }
}

void TnFrmPreviaRelatorio::Ampliar(double AFator) {
  const double atual = FZoom > 0 ? FZoom : LarguraUtil(*FRolagem) / kFolha.width();
  FZoom = std::clamp(atual * AFator, 0.02, 0.4);
  Mostrar();
}

void TnFrmPreviaRelatorio::Imprimir() { Nrelatorioui::Imprimir(FDocumento, this); }

void TnFrmPreviaRelatorio::keyPressEvent(QKeyEvent* AEvento) {
  if (AEvento->modifiers() & Qt::ControlModifier) {
    if (AEvento->key() == Qt::Key_Plus || AEvento->key() == Qt::Key_Equal) {
      Ampliar(1.25);
      return;
    }
    if (AEvento->key() == Qt::Key_Minus) {
      Ampliar(1 / 1.25);
      return;
    }
  }
  if (Navegar(AEvento->key())) return;
  QDialog::keyPressEvent(AEvento);
}

bool TnFrmPreviaRelatorio::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  // the scroll area would scroll the page with these keys: here they turn the pages
  if (AEvento->type() == QEvent::KeyPress && (AObjeto == FRolagem || AObjeto == FRolagem->viewport())) {
    const auto* tecla = static_cast<QKeyEvent*>(AEvento);
    if (tecla->modifiers() == Qt::NoModifier && Navegar(tecla->key())) return true;
  }
  return QDialog::eventFilter(AObjeto, AEvento);
}

void TnFrmPreviaRelatorio::resizeEvent(QResizeEvent* AEvento) {
  QDialog::resizeEvent(AEvento);
  if (FDesenho) FDesenho->start();
}
