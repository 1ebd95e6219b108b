#include "ui/nFrmCadastroPrivado_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "ui/Nutildescarte_U.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool EhRegistro(TnTipoForm ATipo) { return ATipo == TnTipoForm::ntfCadastro || ATipo == TnTipoForm::ntfCadPage; }

// The forms the registration data modules ask for, installed when the framework loads.
class TnFormsCadastro : public InFormsCadastro {
public:
  QWidget* Criar(TnDMClientDataSet& ADM, QWidget* AParent, bool AEmbutido) override {
    return new TnFrmCadastro(ADM, AParent, AEmbutido);
  }
  QObject* Objeto(QWidget* AForm) override { return AForm; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    TnFrmConGrid f(ADM, AMultiplo);
    return f.exec() == QDialog::Accepted;
  }
  void MostrarModal(TnDMClientDataSet& ADM) override {
    TnFrmCadastro f(ADM);
    f.exec();
  }
};

const bool gFormsInstalados = [] {
  InFormsCadastro::Definir(std::make_shared<TnFormsCadastro>());
  return true;
}();

// The name beside a link's code: it asks for its whole line (the record's panel is sized by what it holds), and where
// the panel is narrower it ends in "…", whole in its tooltip, instead of squeezing the code or being cut mid-letter.
class TnDescricaoLink : public QLabel {
public:
  using QLabel::QLabel;
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(text()) + 2 * (margin() + frameWidth()) + 4, QLabel::sizeHint().height()};
  }
  QSize minimumSizeHint() const override {
    return {fontMetrics().averageCharWidth() * 10, QLabel::minimumSizeHint().height()};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter pintor(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString visivel = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    const QString dica = visivel == text() ? QString() : text();
    if (toolTip() != dica) setToolTip(dica);
    style()->drawItemText(&pintor, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          visivel, foregroundRole());
  }
};

}  // namespace

TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet& ADM, QWidget* AParent, bool AEmbutido)
    : QDialog(AParent), FDM(ADM), FEmbutido(AEmbutido), F(new TnPrivado) {
  if (AEmbutido) setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("frm") + (ADM.ClassName().isEmpty() ? QStringLiteral("Cadastro") : ADM.ClassName()));
  setWindowTitle(ADM.Caption());
  // made first, the window's own work comes before its details' (ui/Nutildescarte_U.h)
  new TnTrabalhoDigitado(
      this, [this] { return F->Digitado || (!FDM.EhLote() && FDM.TemAlteracaoPendente()); },
      [this] {
        if (!FDM.EhLote()) Proteger([this] { FDM.DescartarAlteracoes(); });
      },
      [this] {
        LimparErros();
        MostrarValores();
      });
  Montar();
  F->Observador = FDM.Observar([this](const QString& c, TnAlteracaoCadastro a) { Seguir(c, a); });
  TnClientDataSet& cds = FDM.nClientDataSet();
  connect(&cds, &TnClientDataSet::CursorMovido, this, [this] { MostrarValores(); });
  connect(&cds, &TnClientDataSet::DadosAlterados, this, [this] {
    // the grid's current row follows the dataset's cursor after the rows changed
    FDM.GerenteGrid().SeguirCursor();
    MostrarValores();
  });
  connect(&cds, &TnClientDataSet::LinhaAlterada, this, [this] { MostrarValores(); });
  // a detail's buttons that wait for the master's row to be saved follow the master's rows too
  if (TnDMClientDataSet* mestre = FDM.DmMaster()) {
    TnClientDataSet& m = mestre->nClientDataSet();
    for (auto sinal : {&TnClientDataSet::CursorMovido, &TnClientDataSet::DadosAlterados})
      connect(&m, sinal, this, [this] { AplicarEstados(); });
    connect(&m, &TnClientDataSet::LinhaAlterada, this, [this] { AplicarEstados(); });
  }
  // a job that rewrote rows of its tables (a batch alteration, a clearing...): the window reads them again
  if (!FEmbutido)
    F->AvisoTabelas = Nutiltabelas::Observar([this](const QSet<QString>& ATabelas) { AoAlterarTabelas(ATabelas); });
  MostrarValores();
}

TnFrmCadastro::~TnFrmCadastro() {
  // the editors go with QWidget's own destructor, after this one: one losing the focus then must not reach the form
  for (TnEditor* ed : findChildren<TnEditor*>()) ed->disconnect(this);
  F->Observador.Desconectar();
  delete F;
}

void TnFrmCadastro::Montar() {
  auto* raiz = new QVBoxLayout(this);
  if (FEmbutido) raiz->setContentsMargins(0, 0, 0, 0);
  MontarBarra();
  raiz->addWidget(FBarra);

  const TnTipoForm tipo = FDM.TipoForm();
  TnGerentecxGrid& g = FDM.GerenteGrid();
  g.SetGridReadOnly(tipo == TnTipoForm::ntfConGrid || EhRegistro(tipo) || FDM.PegarTipoObjeto() == 2 ||
                    !FDM.PodeAlterar());
  // a detail's grid keeps its few rows for its data (the header menu shows the group-by box again)
  if (FEmbutido && FDM.DmMaster()) g.SetMostrarOcultarAgrupamento(false);
  TnVisaoGrid::LargurasIniciais(FDM);
  auto* divisor = new QSplitter(Qt::Vertical, this);
  divisor->setObjectName(QStringLiteral("Divisor"));
  divisor->setChildrenCollapsible(false);
  FGrade = new TnVisaoGrid(g, divisor);
  FGrade->setObjectName(QStringLiteral("Grade"));
  connect(FGrade->View(), &QTreeView::doubleClicked, this, [this] {
    if (!FDM.Modulo().CadCons.isEmpty() && FDM.PegarTipoObjeto() == 2) AbrirCadCons();
  });
  divisor->addWidget(FGrade);
  F->Divisor = divisor;
  const QScreen* tela = QGuiApplication::primaryScreen();
  const bool telaLarga = tela && tela->availableGeometry().width() >= 1200;
  if (tipo != TnTipoForm::ntfConGrid && FDM.PegarTipoObjeto() != 2) {
    // a long record scrolls instead of pushing the buttons off a small screen
    auto* rolagem = new QScrollArea(divisor);
    rolagem->setObjectName(QStringLiteral("RolagemEdicao"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* painel = new QWidget;
    painel->setObjectName(QStringLiteral("PainelEdicao"));
    MontarCampos(painel);
    rolagem->setWidget(painel);
    F->Rolagem = rolagem;
    const bool temDetalhes = std::any_of(FDM.PageControls().begin(), FDM.PageControls().end(),
                                         [](const auto& pc) { return !pc->Detalhes.empty(); });
    // On a wide screen the record's fields and its details lie side by side under the list, which keeps its rows;
    // so too a whole record embedded in another window (a batch alteration's template), where stacked they would
    // leave the fields a strip that scrolls.
    if (temDetalhes && (!FEmbutido || !FDM.DmMaster()) && telaLarga) {
      auto* registro = new QSplitter(Qt::Horizontal, divisor);
      registro->setObjectName(QStringLiteral("DivisorRegistro"));
      registro->setChildrenCollapsible(false);
      registro->addWidget(rolagem);
      auto* detalhes = new QSplitter(Qt::Vertical, registro);
      detalhes->setObjectName(QStringLiteral("DivisorDetalhes"));
      detalhes->setChildrenCollapsible(false);
      registro->addWidget(detalhes);
      registro->setStretchFactor(1, 1);
      divisor->addWidget(registro);
      F->Registro = registro;
      F->DivisorDetalhes = detalhes;
    } else if (FEmbutido && FDM.DmMaster() && !UmaLinhaPorMestre() && telaLarga) {
      // a detail's list of rows in the master's window: the current row's fields beside it, so that the list keeps
      // its rows in the room the master's fields leave (a one-row detail keeps its fields under its row)
      auto* lado = new QSplitter(Qt::Horizontal, divisor);
      lado->setObjectName(QStringLiteral("DivisorLinha"));
      lado->setChildrenCollapsible(false);
      lado->addWidget(FGrade);
      lado->addWidget(rolagem);
      lado->setStretchFactor(0, 1);
      divisor->insertWidget(0, lado);
      F->Lado = lado;
    } else {
      divisor->addWidget(rolagem);
    }
  }
  MontarDetalhes(F->DivisorDetalhes ? F->DivisorDetalhes : divisor);
  raiz->addWidget(divisor, 1);
  // a splitter the user moves stays where he left it
  for (QSplitter* d : {divisor, F->Registro, F->DivisorDetalhes, F->Lado})
    if (d) connect(d, &QSplitter::splitterMoved, this, [this] { F->Automatico = false; });
  AplicarPaginas();
  AplicarDetalhes();
  AplicarEstados();
}

void TnFrmCadastro::DividirEmColunas(QFormLayout& ATopo) {
  // A window of its own on a wide screen lays a long record out in two columns, so that its fields show whole
  // beside its details instead of behind a scroll bar. The split falls before a group box when one is near the middle.
  const QScreen* tela = QGuiApplication::primaryScreen();
  if (FEmbutido || !tela || tela->availableGeometry().width() < 1200) return;
  QList<int> alturas;
  int total = 0;
  for (int i = 0; i < ATopo.rowCount(); ++i) {
    int h = 0;
    for (auto papel : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
      if (QLayoutItem* item = ATopo.itemAt(i, papel)) h = qMax(h, item->sizeHint().height());
    alturas << h + ATopo.verticalSpacing();
    total += alturas.last();
  }
  if (total < 12 * fontMetrics().height() + 120 || ATopo.rowCount() < 6) return;
  // the first row from which the rest is no taller than what comes before it, moved back to a group box's start
  int corte = 0, acumulado = 0;
  while (corte < alturas.size() && acumulado < total - acumulado) acumulado += alturas[corte++];
  for (int i = corte; i > 0 && i > corte - 3; --i)
    if (ATopo.itemAt(i, QFormLayout::SpanningRole)) {
      corte = i;
      break;
    }
  if (corte <= 0 || corte >= ATopo.rowCount()) return;
  QWidget* primeira = ATopo.parentWidget();
  auto* colunas = new QWidget(primeira->parentWidget());
  colunas->setObjectName(QStringLiteral("ColunasCampos"));
  auto* h = new QHBoxLayout(colunas);
  h->setContentsMargins(0, 0, 0, 0);
  auto* segunda = new QWidget(colunas);
  auto* form2 = new QFormLayout(segunda);
  form2->setFieldGrowthPolicy(ATopo.fieldGrowthPolicy());
  form2->setContentsMargins(ATopo.contentsMargins());
  while (ATopo.rowCount() > corte) {
    const QFormLayout::TakeRowResult linha = ATopo.takeRow(corte);
    if (linha.labelItem && linha.fieldItem)
      form2->addRow(linha.labelItem->widget(), linha.fieldItem->widget());
    else if (linha.fieldItem)
      form2->addRow(linha.fieldItem->widget());
    delete linha.labelItem;
    delete linha.fieldItem;
  }
  auto* pai = static_cast<QBoxLayout*>(primeira->parentWidget()->layout());
  const int posicao = pai->indexOf(primeira);
  pai->removeWidget(primeira);
  primeira->setParent(colunas);
  h->addWidget(primeira, 1, Qt::AlignTop);
  h->addWidget(segunda, 1, Qt::AlignTop);
  pai->insertWidget(posicao, colunas);
}

void TnFrmCadastro::MontarDetalhes(QSplitter* ADivisor) {
  QList<int> alturas;
  for (int i = 0; i < ADivisor->count(); ++i) alturas << 0;
  for (const auto& pc : FDM.PageControls()) {
    if (pc->Detalhes.empty()) continue;
    QWidget* lugar = nullptr;
    if (pc->LadoALado) {
      auto* lado = new QSplitter(Qt::Horizontal, ADivisor);
      lado->setChildrenCollapsible(false);
      for (TnDMClientDataSet* d : pc->Detalhes) {
        auto* caixa = new QGroupBox(d->Caption(), lado);
        caixa->setObjectName(QStringLiteral("grpDetalhe") + d->ClassName());
        auto* l = new QVBoxLayout(caixa);
        auto* frm = static_cast<TnFrmCadastro*>(d->CriarFormEmbutido(caixa));
        l->addWidget(frm);
        lado->addWidget(caixa);
        F->Detalhes.insert(d, frm);
      }
      lugar = lado;
    } else {
      auto* paginas = new QTabWidget(ADivisor);
      for (TnDMClientDataSet* d : pc->Detalhes) {
        auto* frm = static_cast<TnFrmCadastro*>(d->CriarFormEmbutido(paginas));
        paginas->addTab(frm, d->Caption());
        F->Detalhes.insert(d, frm);
      }
      lugar = paginas;
    }
    lugar->setObjectName(pc->Nome.isEmpty() ? QStringLiteral("Detalhes") : pc->Nome);
    ADivisor->addWidget(lugar);
    F->Lugares.emplace_back(pc.get(), lugar);
    alturas << (pc->Altura > 0 ? TnPrivado::AlturaNaTela(pc->Altura) : 0);
  }
  // the places with a height keep it; the grid and the record share the rest
  if (std::any_of(alturas.begin(), alturas.end(), [](int a) { return a > 0; })) {
    const int total = qMax(ADivisor->sizeHint().height(), 600);
    int fixas = 0, livres = 0;
    for (int a : alturas) a > 0 ? fixas += a : ++livres;
    for (int& a : alturas)
      if (a == 0) a = qMax(120, (total - fixas) / qMax(1, livres));
    ADivisor->setSizes(alturas);
  }
}

void TnFrmCadastro::MontarBarra() {
  FBarra = new QToolBar(this);
  FBarra->setObjectName(QStringLiteral("BarraFerramentas"));
  const auto acao = [this](const QString& ATexto, const char* ANome, const QKeySequence& AAtalho,
                           bool (TnFrmCadastro::*AProc)()) {
    QAction* a = FBarra->addAction(ATexto);
    a->setObjectName(QString::fromLatin1(ANome));
    a->setShortcut(AAtalho);
    // the shortcuts of a detail's page act on the page that has the focus
    if (FEmbutido) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [this, AProc] { (this->*AProc)(); });
    return a;
  };
  FNovo = acao(QStringLiteral("Novo"), "actNovo", QKeySequence(Qt::Key_F2), &TnFrmCadastro::Novo);
  FGravar = acao(QStringLiteral("Gravar"), "actGravar", QKeySequence(Qt::CTRL | Qt::Key_S), &TnFrmCadastro::Gravar);
  FCancelar = acao(QStringLiteral("Cancelar"), "actCancelar", QKeySequence(), &TnFrmCadastro::Cancelar);
  FExcluir = acao(QStringLiteral("Excluir"), "actExcluir", QKeySequence(), &TnFrmCadastro::Excluir);
  // a window of its own reads its rows again on request (the details' pages go with their master)
  FAtualizar = acao(QStringLiteral("Atualizar"), "actAtualizar", QKeySequence(Qt::Key_F5), &TnFrmCadastro::Atualizar);
  FAtualizar->setToolTip(QStringLiteral("Ler os registros novamente (F5)"));
  // a module with an "Atualizar" of its own (rows read from elsewhere) keeps it: the framework's one steps aside
  for (const auto& b : FDM.ToolButtons())
    if (b->Caption.compare(FAtualizar->text(), Qt::CaseInsensitive) == 0) {
      F->AtualizarProprio = true;
      FAtualizar->setShortcut(QKeySequence());
    }
  for (const auto& b : FDM.ToolButtons()) {
    QAction* a = FBarra->addAction(b->Caption);
    a->setToolTip(b->Hint);
    a->setObjectName(QStringLiteral("btn") + b->Caption);
    if (!b->Atalho.isEmpty()) a->setShortcut(QKeySequence(b->Atalho));
    if (FEmbutido) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    LigarBotao(a, b.get());
  }
}

void TnFrmCadastro::LigarBotao(QAction* AAcao, TnToolButtonCadastro* ABotao) {
  if (!ABotao->Menu.empty()) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnu") + ABotao->Caption);
    for (const TnItemMenuCadastro& item : ABotao->Menu) {
      QAction* ia = menu->addAction(item.Caption);
      auto proc = item.Acao;
      connect(ia, &QAction::triggered, this, [this, proc] {
        if (proc && ConfirmarEdicao()) Proteger(proc);
        MostrarValores();
      });
    }
    AAcao->setMenu(menu);
  }
  connect(AAcao, &QAction::triggered, this, [this, ABotao, AAcao] {
    if (ABotao->Acao) {
      if (ConfirmarEdicao()) Proteger(ABotao->Acao);
    } else if (QMenu* m = AAcao->menu()) {
      QWidget* w = FBarra->widgetForAction(AAcao);
      m->popup(w ? w->mapToGlobal(QPoint(0, w->height())) : QCursor::pos());
    }
  });
  FAcoesBotoes.insert(ABotao->Caption.toUpper(), AAcao);
}

void TnFrmCadastro::MontarCampos(QWidget* APainel) {
  auto* layout = new QVBoxLayout(APainel);
  const bool comPaginas = FDM.TipoForm() == TnTipoForm::ntfCadPage;
  QFormLayout* topo = nullptr;
  QHash<QString, QFormLayout*> formPagina;
  // A group box holds the fields after its caption up to the next box or page.
  QFormLayout* caixa = nullptr;
  QString paginaAtual;
  const auto formDaPagina = [&](const QString& APagina) -> QFormLayout* {
    if (!comPaginas || APagina.isEmpty()) {
      if (!topo) {
        auto* w = new QWidget(APainel);
        topo = new QFormLayout(w);
        layout->insertWidget(0, w);
      }
      return topo;
    }
    if (!FPaginas) {
      FPaginas = new QTabWidget(APainel);
      FPaginas->setObjectName(QStringLiteral("Paginas"));
      layout->addWidget(FPaginas);
    }
    const QString chave = APagina.toUpper();
    if (!formPagina.contains(chave)) {
      auto* w = new QWidget(FPaginas);
      w->setObjectName(QStringLiteral("pag") + APagina);
      formPagina.insert(chave, new QFormLayout(w));
      F->IndicePagina.insert(chave, FPaginas->addTab(w, APagina));
    }
    return formPagina.value(chave);
  };
  TnClientDataSet& cds = FDM.nClientDataSet();
  for (const QString& nome : cds.FieldNames()) {
    if (!FDM.TemCampo(nome)) continue;
    const TnDefCampo& def = FDM.DefCampo(nome);
    // a link's description shows beside its code's editor (and as the grid's column)
    if (!def.Visible || !def.Definicao.DescricaoDe.trimmed().isEmpty()) continue;
    TnField& campo = cds.FieldByName(nome);
    const QString pagina = comPaginas ? def.Definicao.NomePage.trimmed() : QString();
    if (pagina.compare(paginaAtual, Qt::CaseInsensitive) != 0) caixa = nullptr;
    paginaAtual = pagina;
    QFormLayout* destino = formDaPagina(pagina);
    if (!def.Definicao.CaptionSeparador.isEmpty()) {
      auto* grupo = new QGroupBox(def.Definicao.CaptionSeparador, destino->parentWidget());
      grupo->setObjectName(QStringLiteral("grp") + nome);
      caixa = new QFormLayout(grupo);
      destino->addRow(grupo);
    }
    if (caixa) destino = caixa;
    QWidget* dono = destino->parentWidget();

    TnDefEditor de = Neditores::DefEditor(campo);
    de.Tipo = FDM.TipoEditor(nome);
    if (def.Definicao.MaxLength > 0) de.TamanhoMaximo = def.Definicao.MaxLength;
    de.Dica = def.Definicao.Hint;
    de.ConfirmarAoSair = de.Tipo == TnTipoEditor::Link;
    TnEditor* ed = Neditores::CriarEditor(de, dono);
    if (de.Tipo == TnTipoEditor::Combo || de.Tipo == TnTipoEditor::CheckList) ed->SetOpcoes(FDM.Opcoes(nome));
    // a record's memo shows four lines and scrolls inside: the other fields stay in view
    if (de.Tipo == TnTipoEditor::Memo)
      ed->Editor()->setFixedHeight(ed->Editor()->fontMetrics().lineSpacing() * 4 + 12);
    ed->Controle()->setToolTip(def.Definicao.Hint);
    auto* rotulo = new QLabel(TnField::Rotulo(def.DisplayLabel, nome), dono);
    rotulo->setObjectName(QStringLiteral("lbl") + nome);
    rotulo->setBuddy(ed->Editor());
    QWidget* linha = ed->Controle();
    if (de.Tipo == TnTipoEditor::Link && !FDM.LookUpCampo(nome).isEmpty()) {
      // the code and, beside it, what it stands for
      linha = new QWidget(dono);
      auto* h = new QHBoxLayout(linha);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(ed->Controle());
      // the code keeps its width; the name beside it takes the rest
      QSizePolicy codigo = ed->Controle()->sizePolicy();
      codigo.setHorizontalPolicy(QSizePolicy::Fixed);
      ed->Controle()->setSizePolicy(codigo);
      auto* descricao = new TnDescricaoLink(linha);
      descricao->setObjectName(QStringLiteral("lkp") + nome);
      h->addWidget(descricao, 1);
      FDescricoes.insert(nome, descricao);
    }
    destino->addRow(rotulo, linha);
    FEditores.insert(nome, ed);
    FRotulos.insert(nome, rotulo);
    connect(ed, &TnEditor::ValorEditado, this, [this, nome](const QVariant& v) { AoEditar(nome, v); });
    connect(ed, &TnEditor::LookUpPedido, this, [this, nome] { PesquisarLink(nome); });
    connect(ed, &TnEditor::Digitando, this, [this] { F->Digitado = true; });
    connect(ed, &TnEditor::ValorInvalido, this, [this, nome](const QString& m) { MostrarErro(EnField(nome, m)); });
    // Esc on a refused field: the value the field holds comes back into its editor
    connect(ed, &TnEditor::Desfazer, this, [this, nome, ed] {
      FErros.remove(nome.toUpper());
      ++FMostrando;
      ed->SetValor(FDM.ValorParaEditor(nome));
      --FMostrando;
    });
    connect(ed, &TnEditor::Saiu, this, [this, nome] {
      if (!FMostrando) Proteger([&] { FDM.SairCampo(nome); });
    });
    FDM.ConfigurarCampo(campo);
  }
  if (topo) DividirEmColunas(*topo);
  layout->addStretch(1);
}

TnEditor* TnFrmCadastro::Editor(const QString& ACampo) const { return FEditores.value(ACampo.toUpper()); }
QLabel* TnFrmCadastro::Rotulo(const QString& ACampo) const { return FRotulos.value(ACampo.toUpper()); }
QLabel* TnFrmCadastro::DescricaoLink(const QString& ACampo) const { return FDescricoes.value(ACampo.toUpper()); }
QAction* TnFrmCadastro::AcaoToolButton(const QString& ACaption) const { return FAcoesBotoes.value(ACaption.toUpper()); }
const QString& TnFrmCadastro::ErroCampo(const QString& ACampo) const {
  static const QString vazio;
  auto it = FErros.constFind(ACampo.toUpper());
  return it == FErros.constEnd() ? vazio : *it;
}

QTabWidget* TnFrmCadastro::PaginasDetalhes(const QString& ANome) const {
  for (const auto& [pc, w] : F->Lugares)
    if (ANome.isEmpty() || pc->Nome.compare(ANome, Qt::CaseInsensitive) == 0)
      if (auto* t = qobject_cast<QTabWidget*>(w)) return t;
  return nullptr;
}

TnFrmCadastro* TnFrmCadastro::FormDetalhe(const QString& AClasse) const {
  for (auto it = F->Detalhes.cbegin(); it != F->Detalhes.cend(); ++it)
    if (it.value() && it.key()->ClassName().compare(AClasse.trimmed(), Qt::CaseInsensitive) == 0) return it.value();
  return nullptr;
}

void TnFrmCadastro::MostrarValores() {
  // the editors show the module's values again: what was typed and not taken is gone from them
  F->Digitado = false;
  ++FMostrando;
  for (auto it = FEditores.begin(); it != FEditores.end(); ++it) it.value()->SetValor(FDM.ValorParaEditor(it.key()));
  for (auto it = FDescricoes.begin(); it != FDescricoes.end(); ++it) {
    QString d;
    try {
      d = FDM.DescricaoLink(it.key());
    } catch (const std::exception&) {
      d.clear();  // a look-up that cannot be read shows no description; the code stays
    }
    it.value()->setText(d);
  }
  --FMostrando;
  AplicarEstados();
}

void TnFrmCadastro::AplicarEstados() {
  for (auto it = FEditores.begin(); it != FEditores.end(); ++it) {
    const bool editavel = FDM.CampoEditavel(it.key());
    it.value()->SetSomenteLeitura(!editavel);
    it.value()->Controle()->setEnabled(FDM.EdEnabledField(it.key()));
    const TnDefCampo& def = FDM.DefCampo(it.key());
    it.value()->Controle()->setVisible(def.Visible);
    if (QLabel* r = FRotulos.value(it.key())) {
      r->setVisible(def.Visible);
      Neditores::MarcarObrigatorio(*r, def.Required);
    }
  }
  const TnClientDataSet& cds = FDM.nClientDataSet();
  const bool editando = cds.State() == TnDataSetState::dsEdit || cds.State() == TnDataSetState::dsInsert;
  FNovo->setVisible(FDM.PodeInserir() && FDM.PegarTipoObjeto() != 2);
  FNovo->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Novo));
  FGravar->setVisible(FDM.PegarTipoObjeto() != 2);
  FGravar->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Gravar) && (editando || cds.ChangeCount() > 0));
  FCancelar->setVisible(FDM.PegarTipoObjeto() != 2);
  FCancelar->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Cancelar) && editando);
  FExcluir->setVisible(FDM.PegarTipoObjeto() != 2);
  FExcluir->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Excluir) && cds.Active() && !cds.IsEmpty());
  FExcluir->setToolTip(FDM.PodeAlterar() ? FExcluir->text() : TextoSemPermissao);  // greyed for want of the right
  FAtualizar->setVisible(!FEmbutido && !F->AtualizarProprio);
  FAtualizar->setEnabled(cds.Active());
  for (const auto& b : FDM.ToolButtons())
    if (QAction* a = FAcoesBotoes.value(b->Caption.toUpper())) a->setEnabled(FDM.ToolButtonHabilitado(*b));
  FBarra->setEnabled(FDM.ControlesHabilitados());
  // a bar with no button (a list the user only reads) leaves its room to the list
  const QList<QAction*> acoes = FBarra->actions();
  FBarra->setHidden(std::none_of(acoes.begin(), acoes.end(), [](QAction* a) { return a->isVisible(); }));
}

void TnFrmCadastro::AplicarPaginas() {
  if (!FPaginas) return;
  FPaginas->tabBar()->setVisible(FDM.AbasVisiveis());
  int visiveis = 0;
  for (auto it = F->IndicePagina.cbegin(); it != F->IndicePagina.cend(); ++it) {
    const bool v = FDM.PaginaVisivel(it.key());
    FPaginas->setTabVisible(it.value(), v);
    if (v) ++visiveis;
  }
  FPaginas->setVisible(visiveis > 0);
  if (visiveis > 0 && !FPaginas->isTabVisible(FPaginas->currentIndex()))
    for (int i = 0; i < FPaginas->count(); ++i)
      if (FPaginas->isTabVisible(i)) {
        FPaginas->setCurrentIndex(i);
        break;
      }
}

void TnFrmCadastro::AplicarDetalhes() {
  for (const auto& [pc, lugar] : F->Lugares) {
    auto* paginas = qobject_cast<QTabWidget*>(lugar);
    int visiveis = 0;
    for (TnDMClientDataSet* d : pc->Detalhes) {
      const bool v = FDM.DetalheVisivel(d->ClassName());
      TnFrmCadastro* frm = F->Detalhes.value(d);
      if (!frm) continue;
      if (paginas) {
        const int i = paginas->indexOf(frm);
        if (i >= 0) paginas->setTabVisible(i, v);
      } else if (QWidget* caixa = frm->parentWidget()) {
        caixa->setVisible(v);
      }
      if (v) ++visiveis;
    }
    lugar->setVisible(visiveis > 0);
  }
}

void TnFrmCadastro::Seguir(const QString& ACampo, TnAlteracaoCadastro AAlteracao) {
  switch (AAlteracao) {
  case TnAlteracaoCadastro::Caption: setWindowTitle(FDM.Caption()); break;
  case TnAlteracaoCadastro::Foco: {
    // after the event that asked has run (the focus of a field being left is still moving)
    const QString campo = ACampo;
    QMetaObject::invokeMethod(
        this,
        [this, campo] {
          TnEditor* e = Editor(campo);
          if (!e) return;
          if (FPaginas)
            for (QWidget* w = e->Controle(); w && w != FPaginas; w = w->parentWidget())
              if (const int i = FPaginas->indexOf(w); i >= 0) FPaginas->setCurrentIndex(i);
          e->Editor()->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
    break;
  }
  case TnAlteracaoCadastro::Fechar: close(); break;
  case TnAlteracaoCadastro::Opcoes:
    if (TnEditor* e = Editor(ACampo)) {
      ++FMostrando;
      e->SetOpcoes(FDM.Opcoes(ACampo));
      e->SetValor(FDM.ValorParaEditor(ACampo));
      --FMostrando;
    }
    FGrade->View()->viewport()->update();  // the grid's captions
    break;
  case TnAlteracaoCadastro::Paginas: AplicarPaginas(); break;
  case TnAlteracaoCadastro::Detalhes: AplicarDetalhes(); break;
  case TnAlteracaoCadastro::ToolButtons:
    for (const auto& b : FDM.ToolButtons())
      if (!FAcoesBotoes.contains(b->Caption.toUpper())) {
        QAction* a = FBarra->addAction(b->Caption);
        a->setToolTip(b->Hint);
        a->setObjectName(QStringLiteral("btn") + b->Caption);
        if (!b->Atalho.isEmpty()) a->setShortcut(QKeySequence(b->Atalho));
        LigarBotao(a, b.get());
      }
    AplicarEstados();
    break;
  default: AplicarEstados(); break;
  }
}

void TnFrmCadastro::AoEditar(const QString& ACampo, const QVariant& AValor) {
  if (FMostrando) return;
  if (Proteger([&] { FDM.DigitarValor(ACampo, AValor); })) {
    FErros.remove(ACampo.toUpper());
    MostrarValores();  // what follows from the value: a link's description, a field a handler filled
  } else {
    AplicarEstados();  // the refused text stays in its editor, which keeps the user until he mends or drops it
    if (TnEditor* e = Editor(ACampo); e && (FUltimaFalhaCampo.isEmpty() || FUltimaFalhaCampo == ACampo.toUpper()))
      e->Recusar(FUltimaFalha);
  }
}

bool TnFrmCadastro::ConfirmarEdicao() {
  // a tool button takes no focus: the value being typed is taken (or refused on its field) as leaving it would
  TnEditor* e = TnEditor::DoFoco(window());
  return !e || e->Confirmar();
}

bool TnFrmCadastro::Proteger(const std::function<void()>& AProc) {
  try {
    AProc();
    return true;
  } catch (const std::exception& e) {
    MostrarErro(e);
    return false;
  }
}

void TnFrmCadastro::MostrarErro(const std::exception& AErro) {
  if (dynamic_cast<const EAbortSilencioso*>(&AErro)) return;
  const auto* ex = dynamic_cast<const Exception*>(&AErro);
  const QString msg = ex ? ex->Message() : QString::fromUtf8(AErro.what());
  FUltimaFalha = msg;
  FUltimaFalhaCampo.clear();
  if (const auto* ef = dynamic_cast<const EnField*>(&AErro)) {
    const QString campo = ef->FieldName().toUpper();
    FUltimaFalhaCampo = campo;
    FErros.insert(campo, msg);
    if (TnEditor* e = Editor(campo)) {
      e->Editor()->setFocus();
      e->Controle()->setToolTip(msg);
    }
  }
  Ndialogs::nMessageDlg(msg, TnMsgDlgType::mtError, {QStringLiteral("OK")});
}

void TnFrmCadastro::LimparErros() { FErros.clear(); }

bool TnFrmCadastro::Novo() {
  if (!ConfirmarEdicao()) return false;
  const bool ok = Proteger([this] { FDM.Novo(); });
  MostrarValores();
  return ok;
}

bool TnFrmCadastro::Gravar() {
  if (!ConfirmarEdicao()) return false;
  LimparErros();
  bool gravou = false;
  const bool ok = Proteger([this, &gravou] { gravou = FDM.Gravar(); });
  if (ok && gravou) AtualizarSeAvisado();
  MostrarValores();
  return ok && gravou;
}

bool TnFrmCadastro::Cancelar() {
  LimparErros();
  const bool ok = Proteger([this] { FDM.Cancelar(); });
  AtualizarSeAvisado();
  MostrarValores();
  return ok;
}

bool TnFrmCadastro::Atualizar() {
  if (!ConfirmarEdicao()) return false;
  LimparErros();
  bool leu = false;
  Proteger([this, &leu] { leu = FDM.Atualizar(); });
  if (leu) F->AtualizarDepois = false;
  MostrarValores();
  return leu;
}

void TnFrmCadastro::AoAlterarTabelas(const QSet<QString>& ATabelas) {
  if (!FDM.Aberto() || !FDM.TabelasLidas().intersects(ATabelas)) return;
  // the user's unsaved work is his: the rows come again once he saved or cancelled it
  F->AtualizarDepois = true;
  AtualizarSeAvisado();
  MostrarValores();
}

void TnFrmCadastro::AtualizarSeAvisado() {
  if (!F->AtualizarDepois || FDM.TemAlteracaoPendente()) return;
  F->AtualizarDepois = false;
  Proteger([this] { FDM.Atualizar(false); });
}

bool TnFrmCadastro::Excluir() {
  bool excluiu = false;
  const bool ok = Proteger([this, &excluiu] { excluiu = FDM.Excluir(); });
  MostrarValores();
  return ok && excluiu;
}

bool TnFrmCadastro::TemTrabalhoNaoGravado(QWidget* AJanela) { return Nutildescarte::TemTrabalhoNaoGravado(AJanela); }

void TnFrmCadastro::DescartarTrabalho(QWidget* AJanela) { Nutildescarte::DescartarTrabalho(AJanela); }

bool TnFrmCadastro::PodeFechar() { return Nutildescarte::PodeFechar(this); }

void TnFrmCadastro::reject() {
  if (FEmbutido) return;
  if (isVisible() && !PodeFechar()) return;
  QDialog::reject();
}

void TnFrmCadastro::keyPressEvent(QKeyEvent* AEvento) {
  if (AEvento->matches(QKeySequence::Cancel) && FEmbutido) {
    bool desfez = false;
    if (FDM.DmMaster()) Proteger([this, &desfez] { desfez = FDM.DesfazerLinha(); });
    if (desfez || F->Digitado) {
      LimparErros();
      MostrarValores();
      AEvento->accept();
    } else {
      AEvento->ignore();  // nothing of the page's to undo: the window around it decides
    }
    return;
  }
  QDialog::keyPressEvent(AEvento);
}

bool TnFrmCadastro::PesquisarLink(const QString& ACampo) {
  if (FDM.LookUpCampo(ACampo).isEmpty()) return false;
  bool escolheu = false;
  Proteger([&] { escolheu = FDM.PesquisarLink(ACampo); });
  MostrarValores();
  return escolheu;
}

bool TnFrmCadastro::AbrirCadCons() {
  return Proteger([this] {
    TnDMClientDataSet* dm = FDM.AbrirCadCons();
    if (!dm) return;
    QWidget* f = dm->CriarForm(nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    f->raise();
  });
}
