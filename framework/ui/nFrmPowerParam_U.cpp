#include "ui/nFrmPowerParam_U.h"

#include "app/Ndialogs_U.h"
#include "app/nAction_U.h"
#include "core/Nutil_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "ui/Nutildescarte_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QIcon IconeMensagem(const QWidget* AWidget, TnTipoMensagem ATipo) {
  QStyle* s = AWidget->style();
  switch (ATipo) {
    case TnTipoMensagem::tmErro: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case TnTipoMensagem::tmAlerta: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case TnTipoMensagem::tmConfirmacao: return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    case TnTipoMensagem::tmSucesso: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case TnTipoMensagem::tmDica:
    case TnTipoMensagem::tmInformacao: return s->standardIcon(QStyle::SP_MessageBoxInformation);
  }
  return {};
}

// The suite's images travel as resources named by image name or number; the theme is the fallback.
QIcon IconeImagem(const QString& AImagem) {
  if (AImagem.isEmpty()) return {};
  for (const QString& ext : {QStringLiteral(".png"), QStringLiteral(".svg")}) {
    const QString caminho = QStringLiteral(":/imagens/") + AImagem + ext;
    if (QFile::exists(caminho)) return QIcon(caminho);
  }
  return QIcon::fromTheme(AImagem);
}

// The parameter forms the data modules ask for (InFormsPowerParam), installed when the framework loads.
class TnFormsPowerParam : public InFormsPowerParam {
public:
  TnFrmPowerParam* Criar(TnDMPowerParam& ADM, QWidget* AParent) override { return new TnFrmPowerParam(ADM, AParent); }
  QObject* Objeto(TnFrmPowerParam& AForm) override { return &AForm; }
  QWidget* Janela(TnFrmPowerParam& AForm) override { return &AForm; }
  QWidget* PaginaTab(TnFrmPowerParam& AForm, int AIndice) override { return AForm.PaginaTab(AIndice); }
  std::unique_ptr<InProgresso> CriarProgresso(TnFrmPowerParam& AForm) override {
    return Nutilui::FabricaProgresso()(&AForm);
  }
};

const bool gFormsInstalados = [] {
  InFormsPowerParam::Definir(std::make_shared<TnFormsPowerParam>());
  return true;
}();

// The parameters' scrolled panel sized by what it holds, not by the scroll area's fixed cap: the window opens with
// every field readable, the fields never scroll sideways, and a few rows stay in view when a grid or the message
// tree below takes the room.
class TnRolagemParametros : public QScrollArea {
 public:
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const QSize conteudo = widget()->sizeHint() + Margens();
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    return conteudo.boundedTo(QSize(tela.width() * 2 / 3, tela.height() / 2));
  }
  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const int linhas = fontMetrics().height() * 12;
    return QSize(widget()->minimumSizeHint().width(), qMin(widget()->sizeHint().height(), linhas)) + Margens();
  }

 private:
  QSize Margens() const {
    const int f = 2 * frameWidth();
    return {f + verticalScrollBar()->sizeHint().width(), f};
  }
};

// The window's body (everything but the toolbar and OK/Fechar), scrolled when the screen is smaller than what it
// holds: it asks for what it holds, bounded by the screen less room for the buttons and the title bar, and can be
// made as small as a few lines.
class TnRolagemCorpo : public QScrollArea {
 public:
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const QSize conteudo = widget()->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth());
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    return conteudo.boundedTo(QSize(tela.width() - 40, tela.height() - 140));
  }
  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize minimo = widget()->minimumSizeHint();
    const int linhas = fontMetrics().height() * 8;
    return {qMin(minimo.width(), 320) + verticalScrollBar()->sizeHint().width(), qMin(minimo.height(), linhas)};
  }

 protected:
  // what the body holds changed (the message tree shown, say): the window's layout asks again
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AObjeto == widget() && AEvento->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(AObjeto, AEvento);
  }
};

// The message tree asks for the width of its longest line (up to two thirds of the screen): a run's summary reads
// whole, and a longer line scrolls sideways instead of losing its end.
class TnArvoreMensagens : public QTreeWidget {
 public:
  explicit TnArvoreMensagens(QWidget* AParent) : QTreeWidget(AParent) {
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  }
  QSize sizeHint() const override {
    const QSize base = QTreeWidget::sizeHint();
    const int conteudo = sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    const int limite = screen() ? screen()->availableGeometry().width() * 2 / 3 : 800;
    return {qBound(base.width(), conteudo, qMax(base.width(), limite)), base.height()};
  }
};

// The message list asks for the height of what it holds, two to five lines: a "gravado" after a save takes a line
// or two of the window, not a quarter of it; and for the width of its longest message (up to two thirds of the
// screen), so that a tool's answer reads whole, not wrapped into more lines than the list shows.
class TnListaMensagens : public QListWidget {
 public:
  using QListWidget::QListWidget;
  QSize sizeHint() const override {
    QSize r = QListWidget::sizeHint();
    int texto = 0;
    for (int i = 0; i < count(); ++i)
      texto = qMax(texto, fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, item(i)->text()).width());
    if (texto > 0) {
      const int conteudo = texto + iconSize().width() + 24 + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
      const int limite = screen() ? screen()->availableGeometry().width() * 2 / 3 : 800;
      r.setWidth(qBound(r.width(), conteudo, qMax(r.width(), limite)));
    }
    int altura = 0;
    for (int i = 0; i < count() && i < 5; ++i) altura += qMax(sizeHintForRow(i), fontMetrics().height());
    altura = qMax(altura, 2 * fontMetrics().height());
    r.setHeight(altura + 2 * frameWidth() + 4);
    return r;
  }
  QSize minimumSizeHint() const override { return {QListWidget::minimumSizeHint().width(), fontMetrics().height() * 2}; }
};

}  // namespace

struct TnFrmPowerParam::TnPrivado {
  struct TnLinha {
    TnParam* Param = nullptr;
    QLabel* Rotulo = nullptr;
    TnEditor* Ed = nullptr;  // the factory's editor; its control and editor widgets below
    QWidget* Controle = nullptr;
    QWidget* Editor = nullptr;
    QPushButton* BotaoLookUp = nullptr;
    QVariant ValorAoEntrar;  // the parameter's value when the user entered its field: Esc on a refusal puts it back
    QString CodigosDescritos;  // the codes whose names the field shows
    QString Descrito;          // and those names
  };

  TnConexao Observador;  // ends with the form
  QString UltimaFalha;       // the message of the last failure Proteger showed
  QString UltimaFalhaParam;  // and the parameter it named (an EnParam), empty for another failure
  bool Atualizando = false;  // the data module's values are being put into the controls
  bool Digitado = false;     // the user typed since the window opened or since OK/Gravar/Cancelar
  bool DigitadoTrabalho = false;  // ...into a parameter whose typing is work (TnParam::Trabalho)
  // The user typed into the parameter.
  void Digitou(const TnParam& AParam) {
    Digitado = true;
    if (AParam.Trabalho()) DigitadoTrabalho = true;
  }
  // The field the user is typing in: a code or a date half typed there is typed work in any window, also in one whose
  // fields are only filters, until he leaves the field or OK, Gravar or Cancelar takes what was typed.
  const TnParam* EmDigitacao = nullptr;
  // OK, Gravar or Cancelar took or dropped what was typed.
  void Tomado() {
    Digitado = DigitadoTrabalho = false;
    EmDigitacao = nullptr;
  }
  bool Posicionada = false;  // its size and place were set for its first showing
  std::vector<TnLinha> Linhas;
  QHash<QObject*, int> LinhaDoEditor;
  QFormLayout* Formulario = nullptr;
  QToolBar* Barra = nullptr;
  QHash<const TnToolButton*, QAction*> AcoesBotoes;
  QAction* Gravar = nullptr;
  QAction* Cancelar = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Fechar = nullptr;
  QListWidget* Lista = nullptr;
  QTreeWidget* Arvore = nullptr;
  QScrollArea* Corpo = nullptr;  // the scrolled body
  QLabel* CaptionPainel = nullptr;  // the dialog's caption over its panel, where the window's title is another
  QLabel* TextoExplicativo = nullptr;
  QTabWidget* Abas = nullptr;
  QList<QWidget*> Paginas;  // the tab pages, the parameters' page first
  TnVisaoGrid* Grade = nullptr;  // shows the data module's grid manager

  TnLinha* Linha(const QString& ANome) {
    for (TnLinha& l : Linhas)
      if (l.Param->Nome().compare(ANome, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
  }
  TnLinha* Linha(const TnParam* AParam) {
    for (TnLinha& l : Linhas)
      if (l.Param == AParam) return &l;
    return nullptr;
  }

  void AtualizarRotulo(TnLinha& l) {
    l.Rotulo->setText(l.Param->Caption().isEmpty() ? l.Param->Nome() : l.Param->Caption());
    Neditores::MarcarObrigatorio(*l.Rotulo, l.Param->Obrigatorio());
  }

  // Where a long list takes the window's height (OcupaAltura), the other lists among the parameters are only as
  // tall as their options (up to eight), so that the room left is the long one's.
  bool OcupaAltura = false;
  void AjustarAlturaLista(TnLinha& l) {
    auto* lista = qobject_cast<QListWidget*>(l.Editor);
    if (!OcupaAltura || !lista) return;
    if (l.Param->OcupaAltura()) {
      lista->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      return;
    }
    const int linhas = qBound(1, lista->count(), 8);
    const int linha = lista->count() > 0 ? lista->sizeHintForRow(0) : lista->fontMetrics().height();
    lista->setMinimumHeight(0);
    lista->setFixedHeight(linhas * linha + 2 * lista->frameWidth() + 2);
  }

  void AtualizarEstado(TnLinha& l) {
    l.Controle->setEnabled(l.Param->Habilitado());
    // a control a dialog moved elsewhere (onto a page of its own) shows and hides by itself
    if (Formulario->indexOf(l.Controle) >= 0) {
      Formulario->setRowVisible(l.Controle, l.Param->Visivel());
    } else {
      l.Controle->setVisible(l.Param->Visivel());
      l.Rotulo->setVisible(l.Param->Visivel());
    }
  }

  void RecarregarOpcoes(TnLinha& l) {
    l.Ed->SetOpcoes(l.Param->Opcoes());
    AtualizarControle(l);
  }

  // Puts the parameter's value into its control (the editor touches the widget only when it shows something else,
  // so a control being typed in keeps its cursor).
  void AtualizarControle(TnLinha& l) {
    const QScopedValueRollback<bool> guarda(Atualizando, true);
    if (l.Param->Tipo() == TnTipoParametro::Grid)
      l.Ed->SetModelo(l.Param->Modelo());
    else
      l.Ed->SetValor(Neditores::ValorParaEditor(*l.Param));
    // the names follow a value set by code or picked; one being typed is named once the user leaves the field
    if (!l.Editor->hasFocus()) AtualizarDescricao(l);
  }

  void AtualizarDescricao(TnLinha& l) {
    if (!l.Ed->Def().ComDescricao) return;
    const QString codigos = l.Param->GetAsString();
    if (codigos == l.CodigosDescritos) return;
    l.CodigosDescritos = codigos;
    const QString nomes = l.Param->DescricaoCodigos();
    const bool novaLinha = l.Descrito.isEmpty() && !nomes.isEmpty();
    l.Descrito = nomes;
    l.Ed->SetDescricao(nomes);
    // a line of names under a field: the window grows to keep every field in view, but only taller (a window that
    // widened while its filters fill would move OK from under the pointer)
    if (novaLinha) Crescer(Qt::Vertical);
  }

  // What the body holds grew (a line of names under a field, an answer in the message list or tree): the body asks
  // again for its size, and the window grows to show it, in those directions, within the screen (it never shrinks
  // under the user).
  void Crescer(Qt::Orientations ADirecoes) {
    Formulario->activate();
    for (QWidget* w = Formulario->parentWidget(); w && w != Corpo; w = w->parentWidget()) w->updateGeometry();
    if (QWidget* corpo = Corpo->widget(); corpo && corpo->layout()) corpo->layout()->invalidate();
    Corpo->updateGeometry();
    QWidget* janela = Corpo->window();
    if (!janela->isVisible()) return;
    const QSize quer = janela->sizeHint();
    janela->resize(ADirecoes & Qt::Horizontal ? qMax(janela->width(), quer.width()) : janela->width(),
                   ADirecoes & Qt::Vertical ? qMax(janela->height(), quer.height()) : janela->height());
    Nutilui::CaberNaTela(janela);
  }
};

TnFrmPowerParam::TnFrmPowerParam(TnDMPowerParam& ADM, QWidget* AParent)
    : QDialog(AParent), FDM(ADM), F(std::make_unique<TnPrivado>()) {
  setObjectName(QStringLiteral("frm") + (ADM.Nome().isEmpty() ? QStringLiteral("PowerParam") : ADM.Nome()));
  // made first, the dialog's own work (typed into a parameter that is work, or held by its module) comes before that
  // of a registration form embedded in it, in the one question on closing (ui/Nutildescarte_U.h)
  new TnTrabalhoDigitado(
      this, [this] { return F->DigitadoTrabalho || F->EmDigitacao || FDM.TemTrabalhoNaoGravado(); },
      [this] { F->Tomado(); });
  setSizeGripEnabled(true);
  auto* raiz = new QVBoxLayout(this);

  F->Barra = new QToolBar(this);
  F->Barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  raiz->addWidget(F->Barra);

  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("CorpoJanela"));
  auto* principal = new QVBoxLayout(corpo);
  principal->setContentsMargins(0, 0, 0, 0);
  auto* rolagemCorpo = new TnRolagemCorpo;
  rolagemCorpo->setObjectName(QStringLiteral("RolagemJanela"));
  rolagemCorpo->setWidgetResizable(true);
  rolagemCorpo->setFrameShape(QFrame::NoFrame);
  rolagemCorpo->setWidget(corpo);
  raiz->addWidget(rolagemCorpo, 1);
  F->Corpo = rolagemCorpo;

  F->CaptionPainel = new QLabel(corpo);
  F->CaptionPainel->setObjectName(QStringLiteral("CaptionPainel"));
  QFont negrito = F->CaptionPainel->font();
  negrito.setBold(true);
  F->CaptionPainel->setFont(negrito);
  F->CaptionPainel->hide();
  principal->addWidget(F->CaptionPainel);

  F->TextoExplicativo = new QLabel(FDM.TextoExplicativo(), corpo);
  F->TextoExplicativo->setObjectName(QStringLiteral("TextoExplicativo"));
  F->TextoExplicativo->setWordWrap(true);
  F->TextoExplicativo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // wide enough to read as a paragraph, not as a column of words
  F->TextoExplicativo->setMinimumWidth(F->TextoExplicativo->fontMetrics().averageCharWidth() * 72);
  F->TextoExplicativo->setVisible(!FDM.TextoExplicativo().isEmpty());
  principal->addWidget(F->TextoExplicativo);

  // The parameters, scrolled when there are many.
  auto* painel = new QWidget;
  F->Formulario = new QFormLayout(painel);
  F->Formulario->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* rolagem = new TnRolagemParametros;
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidget(painel);

  QWidget* conteudo = rolagem;
  if (auto* grid = dynamic_cast<TnDMPowerParamcxGrid*>(&FDM)) {
    auto* divisor = new QSplitter(Qt::Vertical);
    divisor->addWidget(rolagem);
    F->Grade = new TnVisaoGrid(*grid->GetGerenteGrid());
    divisor->addWidget(F->Grade);
    divisor->setStretchFactor(1, 1);
    conteudo = divisor;
  }
  if (dynamic_cast<TnDMPowerParamTab*>(&FDM)) {
    F->Abas = new QTabWidget;
    principal->addWidget(F->Abas, 1);
  } else {
    // the parameters take their own height; the room left goes to the grid or to the message tree
    principal->addWidget(conteudo, F->Grade ? 1 : 0);
  }

  F->Lista = new TnListaMensagens(corpo);
  F->Lista->setObjectName(QStringLiteral("ListaMensagens"));
  F->Lista->setWordWrap(true);
  principal->addWidget(F->Lista);
  F->Arvore = new TnArvoreMensagens(corpo);
  F->Arvore->setObjectName(QStringLiteral("ArvoreMensagens"));
  F->Arvore->setHeaderHidden(true);
  F->Arvore->setWordWrap(true);
  // Room for a run's summary: the window grows to it when the tree shows, and the tree keeps it.
  F->Arvore->setMinimumHeight(F->Arvore->fontMetrics().height() * 10);
  principal->addWidget(F->Arvore, 1);

  auto* botoes = new QDialogButtonBox(this);
  F->Ok = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  F->Fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
  F->Ok->setDefault(true);
  // OK runs the dialog; only Fechar (or the data module's Fechar) closes it.
  connect(F->Ok, &QPushButton::clicked, this, [this] {
    if (Executar() && FDM.GetFecharAposExecutar() && !F->Lista->isVisibleTo(this) && !F->Arvore->isVisibleTo(this))
      accept();
  });
  connect(F->Fechar, &QPushButton::clicked, this, &QDialog::reject);
  raiz->addWidget(botoes);

  MontarParametros();
  // a long list among the parameters (the screens of a user's rights) gets the height the window has, the grid
  // beside it keeps a part
  const bool ocupaAltura = std::any_of(F->Linhas.begin(), F->Linhas.end(), [](const TnPrivado::TnLinha& l) {
    return l.Param->OcupaAltura();
  });
  if (ocupaAltura) {
    if (auto* divisor = qobject_cast<QSplitter*>(conteudo)) {
      divisor->setStretchFactor(0, 3);
      divisor->setStretchFactor(1, 1);
    } else if (!F->Abas) {
      principal->setStretchFactor(conteudo, 1);
    }
    F->OcupaAltura = true;
    for (auto& l : F->Linhas) F->AjustarAlturaLista(l);
  }
  if (F->Abas) {
    F->Abas->addTab(conteudo, static_cast<TnDMPowerParamTab&>(FDM).Tabs().value(0));
    F->Paginas << conteudo;
    connect(F->Abas, &QTabWidget::currentChanged, this, [this](int AIndice) {
      if (F->Atualizando || AIndice < 0) return;
      Proteger([this, AIndice] { static_cast<TnDMPowerParamTab&>(FDM).SetTabAtual(AIndice); });
    });
  }
  MontarBarra();

  F->Observador = FDM.Observar([this](TnParam* AParam, TnAlteracaoPowerParam AAlteracao) { Seguir(AParam, AAlteracao); });
  for (auto a : {TnAlteracaoPowerParam::CaptionDialogo, TnAlteracaoPowerParam::Mensagens,
                 TnAlteracaoPowerParam::ArvoreMensagens, TnAlteracaoPowerParam::Tabs, TnAlteracaoPowerParam::TabAtual})
    Seguir(nullptr, a);
}

TnFrmPowerParam::~TnFrmPowerParam() {
  if (isVisible()) GuardarGeometria();
  F->Observador.Desconectar();
  // The children go after this body; what they signal while going (a tab widget losing its pages, editors losing
  // the focus) must not reach this form any more.
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
  for (auto& l : F->Linhas) l.Editor->removeEventFilter(this);
}

void TnFrmPowerParam::MontarParametros() {
  const auto& params = FDM.Params();
  F->Linhas.reserve(params.size());
  for (const auto& pu : params) {
    TnParam* p = pu.get();
    const QString nome = p->Nome();
    if (!p->Separador().isEmpty()) {
      auto* sep = new QLabel(p->Separador());
      QFont f = sep->font();
      f.setBold(true);
      sep->setFont(f);
      auto* linha = new QFrame;
      linha->setFrameShape(QFrame::HLine);
      linha->setFrameShadow(QFrame::Sunken);
      F->Formulario->addRow(sep, linha);
    }

    TnPrivado::TnLinha l;
    l.Param = p;
    auto pelaTela = [this, nome](const std::function<void(TnParam&)>& AProc) {
      if (F->Atualizando) return;
      TnPrivado::TnLinha* linha = F->Linha(nome);
      if (!linha) return;
      F->Digitou(*linha->Param);
      // A value the parameter refuses is reported and the control shows the parameter's value again.
      if (!Proteger([&] { AProc(*linha->Param); })) F->AtualizarControle(*linha);
    };

    TnDefEditor def = Neditores::DefEditor(*p);
    // a code shows its name beside it: a screen shows names, not bare codes
    def.ComDescricao = !p->LookUp().trimmed().isEmpty();
    l.Ed = Neditores::CriarEditor(def);
    l.Controle = l.Ed->Controle();
    l.Editor = l.Ed->Editor();
    l.BotaoLookUp = l.Ed->BotaoLookUp();
    connect(l.Ed, &TnEditor::ValorEditado, this, [pelaTela](const QVariant& AValor) {
      pelaTela([&AValor](TnParam& x) { Neditores::GravarValor(x, AValor); });
    });
    // a date or a code half typed is typed work too, before it becomes the parameter's value
    connect(l.Ed, &TnEditor::Digitando, this, [this, p] {
      if (!F->Atualizando) F->Digitou(*p);
    });
    QLineEdit* linha = qobject_cast<QLineEdit*>(l.Ed->Editor());
    if (!linha) linha = l.Ed->Editor()->findChild<QLineEdit*>();
    if (linha)
      connect(linha, &QLineEdit::textEdited, this, [this, p] {
        if (!F->Atualizando) F->EmDigitacao = p;
      });
    connect(l.Ed, &TnEditor::LookUpPedido, this, [this, pelaTela] {
      pelaTela([this](TnParam& x) {
        if (!x.Dono().OnLookUp && !TnDMPowerParam::TemServicoLookUp())
          Ndialogs::nShowMessage(x.MensagemSemLookUp());
        else
          FDM.PesquisarLookUp(x);
      });
    });
    connect(l.Ed, &TnEditor::ValorInvalido, this,
            [this, nome](const QString& AMensagem) { Proteger([&] { throw EnParam(nome, AMensagem); }); });
    // Esc on a refused field: the value it had when the user entered it
    connect(l.Ed, &TnEditor::Desfazer, this, [this, nome, pelaTela] {
      TnPrivado::TnLinha* linha = F->Linha(nome);
      if (!linha) return;
      const QVariant antes = linha->ValorAoEntrar;
      pelaTela([&antes](TnParam& x) { Neditores::GravarValor(x, antes); });
      F->AtualizarControle(*linha);
    });
    l.Rotulo = new QLabel;
    l.Rotulo->setBuddy(l.Editor);
    F->Formulario->addRow(l.Rotulo, l.Controle);
    l.Editor->installEventFilter(this);
    F->LinhaDoEditor.insert(l.Editor, static_cast<int>(F->Linhas.size()));
    F->Linhas.push_back(l);

    TnPrivado::TnLinha& nova = F->Linhas.back();
    F->AtualizarRotulo(nova);
    F->RecarregarOpcoes(nova);  // also puts the value in
    F->AtualizarEstado(nova);
  }
}

void TnFrmPowerParam::MontarBarra() {
  for (const auto& b : FDM.ToolButtons()) {
    QAction*& a = F->AcoesBotoes[b.get()];
    if (!a) {
      a = F->Barra->addAction(IconeImagem(b->Imagem()), b->Caption());
      a->setObjectName(QStringLiteral("act_") + b->Caption());
      if (!b->Atalho().isEmpty()) a->setShortcut(QKeySequence::fromString(b->Atalho(), QKeySequence::PortableText));
      a->setShortcutContext(Qt::WindowShortcut);
      addAction(a);  // the shortcut works with the toolbar hidden too
      TnToolButton* botao = b.get();
      // a tool button takes no focus: what is being typed is taken first, as leaving the field would
      connect(a, &QAction::triggered, this, [this, botao] {
        if (ConfirmarEditores()) Proteger([botao] { botao->Executar(); });
      });
    }
    a->setText(b->Caption());
    // the shortcut in the tooltip, where the user looks for it
    QString dica = b->Hint().isEmpty() ? b->Caption() : b->Hint();
    const QString atalho = a->shortcut().toString(QKeySequence::NativeText);
    if (!atalho.isEmpty() && !dica.contains(atalho, Qt::CaseInsensitive)) dica += QStringLiteral(" (") + atalho + u')';
    a->setToolTip(dica);
    a->setEnabled(b->Habilitado());
    a->setVisible(b->Visivel());
  }
  if (!F->Gravar) {
    F->Gravar = F->Barra->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Gravar"));
    F->Gravar->setObjectName(QStringLiteral("actGravar"));
    F->Cancelar = F->Barra->addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"));
    F->Cancelar->setObjectName(QStringLiteral("actCancelar"));
    connect(F->Gravar, &QAction::triggered, this, [this] { Gravar(); });
    connect(F->Cancelar, &QAction::triggered, this, [this] { Cancelar(); });
  }
  F->Gravar->setVisible(FDM.GetActionGravar());
  F->Gravar->setEnabled(FDM.GetTemAlteracao());
  F->Cancelar->setVisible(FDM.GetActionCancelar());
  bool algumVisivel = false;
  for (QAction* a : F->Barra->actions()) algumVisivel = algumVisivel || a->isVisible();
  F->Barra->setVisible(algumVisivel);
}

void TnFrmPowerParam::Seguir(TnParam* AParam, TnAlteracaoPowerParam AAlteracao) {
  TnPrivado::TnLinha* l = AParam ? F->Linha(AParam) : nullptr;
  switch (AAlteracao) {
    case TnAlteracaoPowerParam::Valor:
    case TnAlteracaoPowerParam::Modelo:
      if (l) F->AtualizarControle(*l);
      break;
    case TnAlteracaoPowerParam::Caption:
    case TnAlteracaoPowerParam::Obrigatorio:
      if (l) F->AtualizarRotulo(*l);
      break;
    case TnAlteracaoPowerParam::Habilitado:
    case TnAlteracaoPowerParam::Visivel:
      if (l) F->AtualizarEstado(*l);
      break;
    case TnAlteracaoPowerParam::Opcoes:
      if (l) {
        F->RecarregarOpcoes(*l);
        F->AjustarAlturaLista(*l);
      }
      break;
    case TnAlteracaoPowerParam::CaptionDialogo: {
      const QString caption =
          !FDM.Caption().isEmpty() ? FDM.Caption() : !FDM.Nome().isEmpty() ? FDM.Nome() : FDM.ClassName();
      // a window opened from the menu is titled as its menu entry; the dialog's own caption heads its panel when it
      // says something else (a tool of the agenda: "Agenda Tributária")
      QString titulo = FDM.Action() ? FDM.Action()->Caption : QString();
      titulo = titulo.remove(u'&').trimmed();
      if (titulo == FDM.ClassName()) titulo.clear();  // an action without a caption of its own
      setWindowTitle(titulo.isEmpty() ? caption : titulo);
      F->CaptionPainel->setText(caption);
      F->CaptionPainel->setVisible(!titulo.isEmpty() && !FDM.Caption().isEmpty() && FDM.Caption() != titulo);
      break;
    }
    case TnAlteracaoPowerParam::Mensagens: {
      F->Lista->clear();
      for (const TnMensagem& m : FDM.Mensagens()) {
        auto* item = new QListWidgetItem(IconeMensagem(this, m.Tipo), m.Texto, F->Lista);  // owned by the list
        item->setData(Qt::UserRole, static_cast<int>(m.Tipo));
      }
      F->Lista->setVisible(FDM.GetMsgExibir() && !FDM.Mensagens().empty());
      // the window grows to show the answer whole, within the screen
      if (F->Lista->isVisibleTo(this)) F->Crescer(Qt::Horizontal | Qt::Vertical);
      break;
    }
    case TnAlteracaoPowerParam::ArvoreMensagens: {
      F->Arvore->clear();
      const std::function<void(const TnNoMensagem&, QTreeWidgetItem*)> adicionar =
          [&](const TnNoMensagem& ANo, QTreeWidgetItem* APai) {
            // Owned by the tree or by the parent item.
            auto* item = APai ? new QTreeWidgetItem(APai) : new QTreeWidgetItem(F->Arvore);
            item->setText(0, ANo.Texto);
            item->setIcon(0, IconeMensagem(this, ANo.Tipo));
            item->setData(0, Qt::UserRole, static_cast<int>(ANo.Tipo));
            for (const auto& filho : ANo.Filhos) adicionar(*filho, item);
          };
      for (const auto& raiz : FDM.ArvoreMensagens()) adicionar(*raiz, nullptr);
      F->Arvore->expandAll();
      const bool exibir = FDM.GetMsgTreeExibir() && !FDM.ArvoreMensagens().empty();
      F->Arvore->setVisible(exibir);
      F->Arvore->updateGeometry();  // its width follows its lines
      if (QWidget* corpo = F->Corpo->widget()) {
        if (corpo->layout()) corpo->layout()->invalidate();
        F->Corpo->updateGeometry();
      }
      // the window grows to show the tree whole, with the parameters above it as they were
      if (exibir) F->Crescer(Qt::Horizontal | Qt::Vertical);
      break;
    }
    case TnAlteracaoPowerParam::ToolButtons:
    case TnAlteracaoPowerParam::Acoes:
      MontarBarra();
      break;
    case TnAlteracaoPowerParam::Tabs:
      if (F->Abas) {
        const QStringList tabs = static_cast<TnDMPowerParamTab&>(FDM).Tabs();
        const QScopedValueRollback<bool> guarda(F->Atualizando, true);
        while (F->Paginas.size() < tabs.size()) {
          auto* pagina = new QWidget;
          auto* v = new QVBoxLayout(pagina);
          v->setContentsMargins(0, 0, 0, 0);
          F->Abas->addTab(pagina, tabs.at(F->Paginas.size()));
          F->Paginas << pagina;
        }
      }
      break;
    case TnAlteracaoPowerParam::TabAtual:
      if (F->Abas) {
        const QScopedValueRollback<bool> guarda(F->Atualizando, true);
        F->Abas->setCurrentIndex(static_cast<TnDMPowerParamTab&>(FDM).TabAtual());
      }
      break;
    case TnAlteracaoPowerParam::Foco:
      if (l) {
        // the page that holds the control: the parameters' page, unless the dialog moved it onto one of its own
        int pagina = 0;
        for (int i = 1; i < F->Paginas.size(); ++i)
          if (F->Paginas.at(i)->isAncestorOf(l->Editor)) pagina = i;
        if (F->Abas && F->Abas->currentIndex() != pagina)
          Proteger([this, pagina] { static_cast<TnDMPowerParamTab&>(FDM).SetTabAtual(pagina); });
        l->Editor->setFocus(Qt::OtherFocusReason);
        // a field asked for (a refused value, a missing name) is put in view, wherever the scrolling left it
        for (QWidget* w = l->Editor->parentWidget(); w; w = w->parentWidget())
          if (auto* rolagem = qobject_cast<QScrollArea*>(w)) rolagem->ensureWidgetVisible(l->Editor);
      }
      break;
    case TnAlteracaoPowerParam::Fechar:
      accept();
      break;
    case TnAlteracaoPowerParam::TextoExplicativo:
      F->TextoExplicativo->setText(FDM.TextoExplicativo());
      F->TextoExplicativo->setVisible(!FDM.TextoExplicativo().isEmpty());
      break;
  }
}

bool TnFrmPowerParam::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AEvento->type() == QEvent::FocusIn || AEvento->type() == QEvent::FocusOut) {
    const auto it = F->LinhaDoEditor.constFind(AObjeto);
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(AEvento)->reason();
    // A popup of the control or another window taking over is not leaving the parameter.
    if (it != F->LinhaDoEditor.cend() && motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
      TnPrivado::TnLinha& l = F->Linhas.at(static_cast<size_t>(*it));
      TnParam& p = *l.Param;
      // left: what was typed there is no longer being typed
      if (AEvento->type() == QEvent::FocusOut) F->EmDigitacao = nullptr;
      // a refused field the focus comes back to, or is leaving again unchanged: its handlers ran for this attempt
      if (l.Ed->Recusado()) return QDialog::eventFilter(AObjeto, AEvento);
      if (AEvento->type() == QEvent::FocusIn) {
        l.ValorAoEntrar = p.Value();
        Proteger([this, &p] { FDM.DoParamEnter(p); });
      } else {
        // The leaving handlers see what was typed: a date is taken only when its editor handles the focus loss,
        // after this filter. A text that is no date is left to the editor, which reports it once.
        if (auto* data = qobject_cast<TnEditorData*>(AObjeto)) {
          QString erro;
          TnEditorData::Interpretar(data->text(), data->Formato(), &erro);
          if (erro.isEmpty()) data->Confirmar();
        }
        // a leaving handler that refuses what was typed keeps the user in the field, told once
        F->AtualizarDescricao(l);
        // (the message's focus comes back to the field meanwhile: the value it had when entered stays the one)
        const QVariant aoEntrar = l.ValorAoEntrar;
        if (!Proteger([this, &p] { FDM.DoParamExit(p); }) &&
            (F->UltimaFalhaParam.isEmpty() || F->UltimaFalhaParam.compare(p.Nome(), Qt::CaseInsensitive) == 0)) {
          l.ValorAoEntrar = aoEntrar;
          l.Ed->Recusar(F->UltimaFalha);
        }
      }
    }
  }
  return QDialog::eventFilter(AObjeto, AEvento);
}

void TnFrmPowerParam::MostrarErro(const std::exception& AErro) {
  if (const auto* abortado = dynamic_cast<const EAbort*>(&AErro)) {
    Ndialogs::nMessageDlg(abortado->Message(), TnMsgDlgType::mtInformation, {QStringLiteral("OK")}, 0);
    return;
  }
  const auto* e = dynamic_cast<const Exception*>(&AErro);
  Ndialogs::nMessageDlg(e ? e->Message() : QString::fromUtf8(AErro.what()), TnMsgDlgType::mtError,
                        {QStringLiteral("OK")}, 0);
}

bool TnFrmPowerParam::Proteger(const std::function<void()>& AProc) {
  // While a job of the form runs (and the messages it shows wait for the user, in loops of their own), whoever
  // destroys the form's module after its window closed waits for "nOcupada" to fall back to 0.
  setProperty("nOcupada", property("nOcupada").toInt() + 1);
  const auto livre = qScopeGuard([this] { setProperty("nOcupada", property("nOcupada").toInt() - 1); });
  try {
    AProc();
    return true;
  } catch (const EnParam& e) {
    F->UltimaFalha = e.Message();
    F->UltimaFalhaParam = e.ParamName();
    MostrarErro(e);
    if (TnPrivado::TnLinha* l = F->Linha(e.ParamName())) Seguir(l->Param, TnAlteracaoPowerParam::Foco);
  } catch (const std::exception& e) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    F->UltimaFalha = ex ? ex->Message() : QString::fromUtf8(e.what());
    F->UltimaFalhaParam.clear();
    MostrarErro(e);
  }
  return false;
}

bool TnFrmPowerParam::Executar() {
  const bool ok = ConfirmarEditores() && Proteger([this] { FDM.Executar(); });
  if (ok) F->Tomado();  // OK took what was typed
  return ok;
}

bool TnFrmPowerParam::Digitado() const { return F->Digitado; }

void TnFrmPowerParam::reject() {
  if (isVisible()) {
    bool pode = true;
    if (!Proteger([this, &pode] { pode = FDM.PodeFechar(); }) || !pode) return;
    // typed work, the dialog's own and that of a registration module embedded in it, in one question; what was typed
    // into a search or a filter is not work
    if (!Nutildescarte::PodeFechar(this)) return;
  }
  QDialog::reject();
}

void TnFrmPowerParam::keyPressEvent(QKeyEvent* AEvento) {
  // a working window stays open on a stray Esc; Fechar closes it
  if (AEvento->key() == Qt::Key_Escape && AEvento->modifiers() == Qt::NoModifier && !FDM.GetFecharComEsc()) {
    AEvento->accept();
    return;
  }
  QDialog::keyPressEvent(AEvento);
}

QString TnFrmPowerParam::ChaveGeometria() const {
  return Nutilui::ChaveJanela(QStringLiteral("Janelas"), *this, FDM.Sufixo());
}

void TnFrmPowerParam::RestaurarGeometria() {
  if (Nutilui::ArquivoJanelas().isEmpty()) return;
  Nutilui::RestaurarLugar(QSettings(Nutilui::ArquivoJanelas(), QSettings::IniFormat), ChaveGeometria(), *this);
}

void TnFrmPowerParam::GuardarGeometria() const {
  if (Nutilui::ArquivoJanelas().isEmpty()) return;
  QSettings ini(Nutilui::ArquivoJanelas(), QSettings::IniFormat);
  Nutilui::GuardarLugar(ini, ChaveGeometria(), *this);
}

void TnFrmPowerParam::AjustarATela() { Nutilui::CaberNaTela(this); }

void TnFrmPowerParam::setVisible(bool AVisivel) {
  if (!AVisivel && isVisible()) GuardarGeometria();
  // a dialog its opener sized and placed (the modal opener, bounded to the screen) keeps that; one opened from a menu
  // comes back as the user left it, and is kept inside the screen
  const bool doAbridor = property("nDimensionadoPeloAbridor").toBool();
  if (AVisivel && !F->Posicionada) {
    F->Posicionada = true;
    if (!doAbridor) RestaurarGeometria();
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
    // at least the size its module asks for; the fit below shrinks it to a smaller screen
    if (const auto [largura, altura] = FDM.GetTamanhoAbertura(); !doAbridor && largura > 0 && altura > 0)
      resize(size().expandedTo(QSize(largura, altura)));
    // a dialog of few fields (a maintenance tool's: OK and its answer) as wide as its title in the title bar
    if (!doAbridor && width() < Nutilui::LarguraTitulo(*this)) resize(Nutilui::LarguraTitulo(*this), height());
    if (!doAbridor) AjustarATela();
    FocarPrimeiroCampo();
  }
  QDialog::setVisible(AVisivel);
  // the platform may have centred it over its parent, past the screen's edge; the window manager's frame is known
  // only now
  if (AVisivel && !doAbridor) AjustarATela();
}

void TnFrmPowerParam::FocarPrimeiroCampo() {
  // where the user starts typing, unless the module put the focus somewhere already (Qt would give it to OK)
  QWidget* atual = focusWidget();
  if (atual && atual != F->Ok && atual != F->Fechar) return;
  for (const auto& l : F->Linhas)
    if (l.Param->Visivel() && l.Param->Habilitado() && l.Editor->isEnabled() && l.Editor->focusPolicy() != Qt::NoFocus &&
        (!F->Abas || F->Paginas.value(0) == nullptr || F->Paginas.value(0)->isAncestorOf(l.Editor))) {
      l.Editor->setFocus(Qt::OtherFocusReason);
      return;
    }
}

bool TnFrmPowerParam::ConfirmarEditores() {
  // OK pressed without leaving the field still takes what was typed, or refuses it with its message
  for (const auto& l : F->Linhas)
    if (l.Ed && !l.Ed->Confirmar()) return false;
  return true;
}

bool TnFrmPowerParam::Gravar() {
  if (!ConfirmarEditores()) return false;
  bool gravou = false;
  const bool ok = Proteger([this, &gravou] { gravou = FDM.Gravar(); }) && gravou;
  if (ok) F->Tomado();
  return ok;
}

bool TnFrmPowerParam::Cancelar() {
  bool cancelou = false;
  const bool ok = Proteger([this, &cancelou] { cancelou = FDM.Cancelar(); }) && cancelou;
  if (ok) F->Tomado();
  return ok;
}

QWidget* TnFrmPowerParam::Controle(const QString& ANome) const {
  auto* l = F->Linha(ANome);
  return l ? l->Controle : nullptr;
}

QWidget* TnFrmPowerParam::Editor(const QString& ANome) const {
  auto* l = F->Linha(ANome);
  return l ? l->Editor : nullptr;
}

QLabel* TnFrmPowerParam::Rotulo(const QString& ANome) const {
  auto* l = F->Linha(ANome);
  return l ? l->Rotulo : nullptr;
}

QPushButton* TnFrmPowerParam::BotaoLookUp(const QString& ANome) const {
  auto* l = F->Linha(ANome);
  return l ? l->BotaoLookUp : nullptr;
}

QToolBar* TnFrmPowerParam::BarraFerramentas() const { return F->Barra; }

QAction* TnFrmPowerParam::AcaoToolButton(const TnToolButton& ABotao) const { return F->AcoesBotoes.value(&ABotao); }

QAction* TnFrmPowerParam::AcaoGravar() const { return F->Gravar; }

QAction* TnFrmPowerParam::AcaoCancelar() const { return F->Cancelar; }

QPushButton* TnFrmPowerParam::BotaoOk() const { return F->Ok; }

QPushButton* TnFrmPowerParam::BotaoFechar() const { return F->Fechar; }

QListWidget* TnFrmPowerParam::ListaMensagens() const { return F->Lista; }

QTreeWidget* TnFrmPowerParam::ArvoreMensagens() const { return F->Arvore; }

QTabWidget* TnFrmPowerParam::Abas() const { return F->Abas; }

QWidget* TnFrmPowerParam::PaginaTab(int AIndice) const { return F->Paginas.value(AIndice); }

TnVisaoGrid* TnFrmPowerParam::Grade() const { return F->Grade; }
