/*
 * Draws an occurrence's header from a state object it reads but never changes. The constructor
 * creates the widgets once and records, for each caption and value pair, the address of the state
 * row behind it; the refresh then walks those records and copies text and visibility across.
 * Nothing here listens for changes, so whoever alters the state has to call the refresh for it to
 * appear.
 */
#include "occurrences/ui/nKivFrmMovimentarOcorrenciaHeader_U.h"

#include "occurrences/nKivMovimentarOcorrenciaHeader_U.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

TnKivFrmMovimentarOcorrenciaHeader::TnKivFrmMovimentarOcorrenciaHeader(const TnKivMovimentarOcorrenciaHeader& AHeader,
                                                                       QWidget* AParent)
    : QWidget(AParent), FHeader(AHeader) {
  setObjectName(QStringLiteral("TnKivFrmMovimentarOcorrenciaHeader"));
  auto* v = new QVBoxLayout(this);

  // The banner: the warning image (its hint says why) and the same words beside it.
  FBaixaAutomatica = new QWidget;
  FBaixaAutomatica->setObjectName(QStringLiteral("lgBaixaAutomatica"));
  auto* banner = new QHBoxLayout(FBaixaAutomatica);
  banner->setContentsMargins(0, 0, 0, 0);
  auto* imagem = new QLabel;
  imagem->setObjectName(QStringLiteral("imgBaixaAutomatica"));
  // The icon is sized from the font, two text lines high, so it scales with the user's font: a
  // height of 16 gives a 32 by 32 image.
  const int lado = fontMetrics().height() * 2;
  imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(lado, lado));
  imagem->setToolTip(TnKivMovimentarOcorrenciaHeader::AvisoBaixaAutomatica());
  auto* aviso = new QLabel(TnKivMovimentarOcorrenciaHeader::AvisoBaixaAutomatica());
  aviso->setWordWrap(true);
  banner->addWidget(imagem);
  banner->addWidget(aviso, 1);
  v->addWidget(FBaixaAutomatica);

  FTitulo = new QLabel;
  FTitulo->setObjectName(QStringLiteral("liValorTitulo"));
  FTitulo->setWordWrap(true);
  QFont grande = FTitulo->font();
  // Relative to the default font: 10 points become 14.
  grande.setPointSizeF(grande.pointSizeF() * 1.4);
  grande.setBold(true);
  FTitulo->setFont(grande);
  v->addWidget(FTitulo);

  auto* colunas = new QHBoxLayout;
  auto* esquerda = new QFormLayout;
  auto* direita = new QFormLayout;
  direita->setLabelAlignment(Qt::AlignRight);
  direita->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
  // The columns share the width 3 to 2, so 500 pixels would split into about 300 and 200, leaving
  // more room for the longer texts on the left.
  colunas->addLayout(esquerda, 3);
  colunas->addLayout(direita, 2);
  v->addLayout(colunas);
  // The order of these calls is the order of the rows on screen. The last argument turns on word
  // wrap for values that may run long.
  AddLinha(esquerda, FHeader.Fluxo, "lblFluxo", true);
  AddLinha(esquerda, FHeader.Colaboradores, "lblColaboradores", true);
  AddLinha(esquerda, FHeader.Empresa, "lblEmpresa", true);
  AddLinha(esquerda, FHeader.Assunto, "lblAssunto", true);
  AddLinha(esquerda, FHeader.UsuarioAbertura, "lblUsuarioAbertura", false);
  AddLinha(esquerda, FHeader.ConcluidoPor, "lblConcluidoPor", true);
  AddLinha(direita, FHeader.DataAbertura, "lblDataAbertura", false);
  AddLinha(direita, FHeader.StatusAtendimento, "lblStatusAtendimento", false);
  AddLinha(direita, FHeader.VencimentoLegal, "lblVencimentoLegal", false);
  AddLinha(direita, FHeader.VencimentoInterno, "lblVencimentoInterno", false);
  AddLinha(direita, FHeader.Status, "lblStatus", false);
  AddLinha(direita, FHeader.Competencia, "lblCompetencia", false);
  AddLinha(direita, FHeader.TempoEstimado, "lblTempoEstimado", false);

  FInformacoes = new QGroupBox;
  FInformacoes->setObjectName(QStringLiteral("lgInformacoes"));
  auto* info = new QVBoxLayout(FInformacoes);
  FLblInformacoes = new QLabel;
  FLblInformacoes->setObjectName(QStringLiteral("lblInformacoes"));
  FLblInformacoes->setWordWrap(true);
  FLblInformacoes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  info->addWidget(FLblInformacoes);
  v->addWidget(FInformacoes);

  // Comes last because the refresh touches the banner, title, rows and information group, which
  // must all exist by then.
  Atualizar();
}

// Adds an empty row and remembers what feeds it; the texts arrive with the refresh. The state row
// is kept by address, so it must be a member of the header object and not a temporary.
void TnKivFrmMovimentarOcorrenciaHeader::AddLinha(QFormLayout* AColuna, const TnKivLinhaCabecalho& AEstado,
                                                  const char* ANome, bool AQuebrarTexto) {
  auto* caption = new QLabel;
  QFont negrito = caption->font();
  negrito.setBold(true);
  caption->setFont(negrito);
  auto* valor = new QLabel;
  valor->setObjectName(QString::fromLatin1(ANome));
  valor->setWordWrap(AQuebrarTexto);
  valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
  AColuna->addRow(caption, valor);
  FLinhas.push_back({&AEstado, AColuna, caption, valor});
}

void TnKivFrmMovimentarOcorrenciaHeader::Atualizar() {
  FBaixaAutomatica->setVisible(FHeader.BaixaAutomatica);
  FTitulo->setText(FHeader.Titulo);
  // Captions are copied on each refresh as well as values, so the state may rename a row at any
  // time.
  for (const TnLinha& l : FLinhas) {
    l.Caption->setText(l.Estado->Caption);
    l.Valor->setText(l.Estado->Valor);
    // Rows are recognised by address, not by name or position, so reordering them in the
    // constructor does not break the special cases.
    if (l.Estado == &FHeader.Assunto) l.Valor->setToolTip(FHeader.AssuntoHint);
    // Hides or shows caption and value together, which leaves no gap in the column. It has to run
    // before the estimated-time case below, because showing the row would also show a value hidden
    // earlier.
    l.Coluna->setRowVisible(l.Valor, l.Estado->Visivel);
    // the estimated-time value follows the conclusion time only inside its row: a hidden row shows nothing
    if (l.Estado == &FHeader.TempoEstimado && l.Estado->Visivel)
      l.Valor->setVisible(FHeader.TempoEstimadoValorVisivel);
  }
  FInformacoes->setTitle(FHeader.CaptionInformacoes);
  FLblInformacoes->setText(FHeader.Informacoes);
  // The group box is hidden as a whole, taking its title and text with it.
  FInformacoes->setVisible(FHeader.InformacoesVisivel);
}
