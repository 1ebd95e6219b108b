/*
 * Runs a data grid: a model passes through a sorting proxy and then a grouping proxy, which adds a
 * fixed first column, into a tree view. The column objects and the manager's lists hold order,
 * width, visibility, sort keys and groups; setters change that state and Aplicar pushes it to the
 * proxies and the header. User actions on the header come back through signals into the same
 * state, while the dataset's cursor and the view's current row follow each other. Two counters and
 * a flag (FAtualizando, FAplicando, FSincronizando) keep these paths from feeding themselves.
 * Layouts are stored as JSON per grid and user.
 */
#include "ui/nGerenteGrid_U.h"
#include "ui/Nutilui_U.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nJson_U.h"
#include "db/nClientDataSetModel_U.h"
#include "db/nClientDataSet_U.h"
#include "ui/nGridModelos_U.h"

namespace {

// The program-wide default storage, built at first use; until DefinirArmazenamentoLayoutPadrao
// fills it, ArmazenamentoDe passes over it.
TnArmazenamentoLayoutGrid& ArmazenamentoPadrao() {
  static TnArmazenamentoLayoutGrid a;
  return a;
}

// The default storage: one INI file in the user's configuration folder, a key per grid and user.
TnArmazenamentoLayoutGrid ArmazenamentoIni() {
  // A function and not a string: the folder is asked for at each read and write, not when the
  // storage is made.
  const auto arquivo = []() -> QString { return Nutil::PastaConfiguracao() + QStringLiteral("/grids.ini"); };
  TnArmazenamentoLayoutGrid a;
  a.Ler = [arquivo](const QString& AChave) {
    // A missing key reads as an empty text, which RestaurarLayout takes as no saved layout.
    const QSettings s(arquivo(), QSettings::IniFormat);
    return s.value(QStringLiteral("Layouts/") + AChave).toString();
  };
  a.Gravar = [arquivo](const QString& AChave, const QString& AJson) {
    QSettings s(arquivo(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Layouts/") + AChave, AJson);
    // QSettings writes later on its own; the sync forces the write now, so that the status below
    // tells whether it worked.
    s.sync();
    if (s.status() != QSettings::NoError)
      throw Exception(QStringLiteral("Não foi possível gravar o layout da grade em '%1'.").arg(arquivo()));
  };
  return a;
}

// The group-by box: the grouped columns as buttons (a click ungroups), and a drop target for header sections.
class TnCaixaAgrupamento : public QFrame {
 public:
  TnCaixaAgrupamento(QWidget* AParent, std::function<void(const QString&)> AAgrupar,
                     std::function<void(const QString&)> ADesagrupar)
      : QFrame(AParent), FAgrupar(std::move(AAgrupar)), FDesagrupar(std::move(ADesagrupar)) {
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(4, 2, 4, 2);
    FDica = new QLabel(QStringLiteral("Arraste o cabeçalho de uma coluna para cá para agrupar por ela"), this);
    FDica->setEnabled(false);
    FLayout->addWidget(FDica);
    FLayout->addStretch();
  }

  // Rebuilds the buttons from scratch, one per group in level order, and shows the hint text when
  // there are none.
  void Atualizar(const QVector<QPair<QString, QString>>& AGrupos) {
    for (QToolButton* b : FBotoes) {
      FLayout->removeWidget(b);
      b->hide();
      b->deleteLater();  // it may be the button whose click got us here
    }
    FBotoes.clear();
    FDica->setVisible(AGrupos.isEmpty());
    // Buttons go in before the hint and the stretch: two groups take layout positions 0 and 1 and
    // push the rest to the right.
    int pos = 0;
    for (const auto& [campo, caption] : AGrupos) {
      auto* b = new QToolButton(this);
      b->setText(caption + QStringLiteral("  ×"));
      b->setToolTip(QStringLiteral("Clique para desagrupar"));
      // The lambda needs its own copy of the name, since the click comes long after AGrupos is
      // gone.
      const QString nome = campo;
      QObject::connect(b, &QToolButton::clicked, this, [this, nome] { FDesagrupar(nome); });
      FLayout->insertWidget(pos++, b);
      FBotoes.push_back(b);
    }
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* AEvento) override {
    // Qt sends the drop only to a widget that accepted the drag, so drags without a column's field
    // name are turned away here.
    if (AEvento->mimeData()->hasFormat(QLatin1String(TnCabecalhoGrid::MimeColuna))) AEvento->acceptProposedAction();
  }
  void dropEvent(QDropEvent* AEvento) override {
    // The payload is the field name in UTF-8, the same name SetGroupColumn looks up.
    const QByteArray campo = AEvento->mimeData()->data(QLatin1String(TnCabecalhoGrid::MimeColuna));
    if (campo.isEmpty()) return;
    AEvento->acceptProposedAction();
    FAgrupar(QString::fromUtf8(campo));
  }

 private:
  std::function<void(const QString&)> FAgrupar, FDesagrupar;
  QHBoxLayout* FLayout;
  QLabel* FDica;
  std::vector<QToolButton*> FBotoes;
};

// First, prior, next, last, insert, delete, post, cancel, and the row position.
class TnNavegadorGrid : public QWidget {
 public:
  explicit TnNavegadorGrid(QWidget* AParent) : QWidget(AParent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    const auto botao = [this, l](QStyle::StandardPixmap AIcone, const QString& ATexto, const QString& ADica) {
      auto* b = new QToolButton(this);
      // SP_CustomBase serves as the mark for "no standard icon": those buttons show their text
      // instead.
      if (AIcone != QStyle::SP_CustomBase)
        b->setIcon(style()->standardIcon(AIcone));
      else
        b->setText(ATexto);
      b->setToolTip(ADica);
      b->setAutoRaise(true);
      l->addWidget(b);
      return b;
    };
    Primeiro = botao(QStyle::SP_MediaSkipBackward, {}, QStringLiteral("Primeiro"));
    Anterior = botao(QStyle::SP_MediaSeekBackward, {}, QStringLiteral("Anterior"));
    Proximo = botao(QStyle::SP_MediaSeekForward, {}, QStringLiteral("Próximo"));
    Ultimo = botao(QStyle::SP_MediaSkipForward, {}, QStringLiteral("Último"));
    Inserir = botao(QStyle::SP_CustomBase, QStringLiteral("+"), QStringLiteral("Inserir"));
    Excluir = botao(QStyle::SP_CustomBase, QStringLiteral("−"), QStringLiteral("Excluir"));
    Gravar = botao(QStyle::SP_CustomBase, QStringLiteral("✓"), QStringLiteral("Gravar"));
    Cancelar = botao(QStyle::SP_CustomBase, QStringLiteral("✗"), QStringLiteral("Cancelar"));
    Posicao = new QLabel(this);
    l->addSpacing(8);
    l->addWidget(Posicao);
    l->addStretch();
  }
  QToolButton *Primeiro, *Anterior, *Proximo, *Ultimo, *Inserir, *Excluir, *Gravar, *Cancelar;
  QLabel* Posicao;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
TnGerenteColuna::TnGerenteColuna(TnGerentecxGrid* AGerente, QString AFieldName)
    : FGerente(AGerente), FFieldName(std::move(AFieldName)) {}

// A caption of the column's own wins over the model's header text. A column whose field is not in
// the model has no header to ask and gives back its own caption, even if empty.
QString TnGerenteColuna::GetCaption() const {
  if (!FCaption.isEmpty() || !Existe() || !FGerente->FModelo) return FCaption;
  return FGerente->FModelo->headerData(FLogica, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TnGerenteColuna::SetCaption(const QString& ACaption) {
  FCaption = ACaption;
  FGerente->Aplicar(false);
}

void TnGerenteColuna::SetVisivel(bool AValor) {
  // Setting the same value again skips the whole reapply; the column menu and SetVisibleAllColumns
  // go through here.
  if (FVisivel == AValor) return;
  FVisivel = AValor;
  FGerente->Aplicar(false);
}

// The position counts hidden columns too, but not the fixed one. -1 means the column is not in the
// grid's order, as when its field left the model.
int TnGerenteColuna::GetIndex() const {
  const auto& o = FGerente->FOrdem;
  const auto it = std::find(o.begin(), o.end(), this);
  return it == o.end() ? -1 : int(it - o.begin());
}

void TnGerenteColuna::SetIndex(int AIndex) {
  auto& o = FGerente->FOrdem;
  const auto it = std::find(o.begin(), o.end(), this);
  if (it == o.end()) return;
  o.erase(it);
  // The limit is taken after the erase: of four columns three remain, so an index of 9999 becomes
  // 3 and the column lands at the end.
  o.insert(o.begin() + std::clamp(AIndex, 0, int(o.size())), this);
  FGerente->Aplicar(false);
}

// A width of its own comes first, then the header's current one. A hidden section reports 0, and
// then the default section size is given.
int TnGerenteColuna::GetLargura() const {
  if (FLargura > 0 || !Existe()) return FLargura;
  const int w = FGerente->FCabecalho->sectionSize(FLogica + 1);
  return w > 0 ? w : FGerente->FCabecalho->defaultSectionSize();
}

void TnGerenteColuna::SetLargura(int ALargura) {
  // 0 means "no width of its own": AplicarColunas then leaves the section as wide as it is.
  FLargura = std::max(0, ALargura);
  FGerente->Aplicar(false);
}

void TnGerenteColuna::SetReadOnly(bool AValor) {
  FReadOnly = AValor;
  FGerente->Aplicar(false);
}

void TnGerenteColuna::SetCheckBox(bool AValor) {
  FCheckBox = AValor;
  FGerente->Aplicar(false);
}

// The place in FGrupos is the group level, 0 being the outermost; indexOf gives -1 for a column
// that is not grouped. The cast is needed because the list holds non-const pointers.
int TnGerenteColuna::GetGroupIndex() const {
  return int(FGerente->FGrupos.indexOf(const_cast<TnGerenteColuna*>(this)));
}

void TnGerenteColuna::SetGroupIndex(int AIndex) {
  auto& g = FGerente->FGrupos;
  // Removing first makes this a move for a column already grouped: with groups A, B, setting A to
  // 1 leaves B, then inserts A after it. A negative index just ungroups.
  g.removeAll(this);
  if (AIndex >= 0) g.insert(std::min<qsizetype>(AIndex, g.size()), this);
  FGerente->Aplicar(true);
}

// Looks the column up in the shared key list, so the header clicks, the menu and the code see one
// state.
TnOrdemColuna TnGerenteColuna::GetOrdem() const {
  for (const auto& [c, o] : FGerente->FChavesOrdem)
    if (c == this) return o == Qt::AscendingOrder ? TnOrdemColuna::Ascendente : TnOrdemColuna::Descendente;
  return TnOrdemColuna::Nenhuma;
}

// A column that is already a key changes direction and keeps its priority; a new one goes last, as
// the weakest key. Nenhuma takes it out and the keys after it move up.
void TnGerenteColuna::SetOrdem(TnOrdemColuna AOrdem) {
  auto& k = FGerente->FChavesOrdem;
  const auto it = std::find_if(k.begin(), k.end(), [this](const auto& p) { return p.first == this; });
  if (AOrdem == TnOrdemColuna::Nenhuma) {
    if (it != k.end()) k.erase(it);
  } else {
    const Qt::SortOrder o = AOrdem == TnOrdemColuna::Ascendente ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (it != k.end())
      it->second = o;
    else
      k.push_back({this, o});
  }
  FGerente->Aplicar(true);
}

// Replaces the column's button, or removes it when AOnClique is empty.
void TnGerenteColuna::SetBotao(const QString& ACaption, std::function<void(TnBookmark)> AOnClique) {
  FBotaoCaption = ACaption;
  FOnBotao = std::move(AOnClique);
  if (FDelegate) {
    // The view does not own its delegates, so it must let go of the old one before that is
    // deleted.
    if (Existe()) FGerente->FView->setItemDelegateForColumn(FLogica + 1, nullptr);
    // Deleted later, because the handler of this very button may be what calls SetBotao.
    FDelegate->deleteLater();
    FDelegate = nullptr;
  }
  if (FOnBotao) {
    FDelegate = new TnDelegateBotaoGrid(
        FBotaoCaption,
        [this](const QModelIndex& AIndice) {
          // A group row has no bookmark and gives -1, so it runs no handler.
          const TnBookmark bm = FGerente->BookmarkDoIndice(AIndice);
          if (bm >= 0 && FOnBotao) FGerente->ExecutarProtegido([&] { FOnBotao(bm); });
        },
        FGerente);
  }
  FGerente->Aplicar(false);
}

// Does by code what a click on the row's button does. A column without a button ignores the call.
void TnGerenteColuna::ClicarBotao(TnBookmark ABookmark) const {
  if (!FDelegate) return;
  FDelegate->Clicar(FGerente->IndiceDoBookmark(ABookmark, FFieldName));
}

// ---------------------------------------------------------------------------------------------------------------
TnGerentecxGrid::TnGerentecxGrid(QWidget* AParent) : QWidget(AParent) { Montar(); }

TnGerentecxGrid::TnGerentecxGrid(TnClientDataSet* ADataSet, QWidget* AParent, const QString& ANomeGrid)
    : QWidget(AParent), FNomeGrid(ANomeGrid) {
  // The proxies, the view and the navigator must exist before a dataset is attached, since
  // LigarModelo uses them all.
  Montar();
  SetDataSet(ADataSet);
}

TnGerentecxGrid::~TnGerentecxGrid() {
  // The layout is saved only after RestaurarLayout has been called: a grid that did not read its
  // stored layout would overwrite it with the defaults.
  if (FGravarCfgGrid && FLayoutRestaurado && !FNomeGrid.isEmpty()) {
    try {
      SalvarLayout();
    } catch (const Exception& e) {
      // An exception must not leave a destructor, so a failed save goes to the log.
      Nutil::WriteLog(QStringLiteral("TnGerentecxGrid"), e.Message());
    }
  }
  // The dataset may outlive the grid, so its signals are cut first.
  for (auto& c : FConexoesDataSet) disconnect(c);
  // the children go after this body: nothing of theirs may call back into a half-destroyed manager
  for (QObject* o :
       std::initializer_list<QObject*>{FProxyGrupo, FProxyOrdenacao, FCabecalho, FView, FView->selectionModel()})
    if (o) o->disconnect(this);
}

// Builds the widgets and the proxy chain once, then connects them. Later changes of model or
// dataset happen beneath the sorting proxy, so the view keeps its model and these connections stay
// valid.
void TnGerentecxGrid::Montar() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FCaixaGrupo = new TnCaixaAgrupamento(
      this, [this](const QString& ACampo) { SetGroupColumn(ACampo, true); },
      [this](const QString& ACampo) { SetGroupColumn(ACampo, false); });
  FView = new QTreeView(this);
  FCabecalho = new TnCabecalhoGrid(FView);
  FView->setHeader(FCabecalho);
  FCabecalho->setFirstSectionMovable(false);  // the fixed column: tree, group text, selection check
  FView->setUniformRowHeights(true);
  // Without groups there is nothing to expand; AplicarOrdenacao turns the decoration on as soon as
  // a group level exists.
  FView->setRootIsDecorated(false);
  FView->setAlternatingRowColors(true);
  FView->setSortingEnabled(false);         // sorting is ours: several keys
  FCabecalho->setSectionsClickable(true);  // the view's sorting switch turned the clicks off
  FView->setAllColumnsShowFocus(true);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
  FProxyOrdenacao = new TnProxyOrdenacaoGrid(this);
  FProxyGrupo = new TnProxyGrupoGrid(this);
  FProxyGrupo->SetSourceModel(FProxyOrdenacao);
  // The view gets a new selection model here, so the currentChanged connection below has to come
  // after this line.
  FView->setModel(FProxyGrupo);
  auto* nav = new TnNavegadorGrid(this);
  FNavegador = nav;
  FNavegador->setVisible(false);
  FCabecalho->SetPermitirArrastarParaFora(FMostrarAgrupamento);
  layout->addWidget(FCaixaGrupo);
  layout->addWidget(FView, 1);
  layout->addWidget(FNavegador);

  // Qt calls slots in the order they were connected. The view was connected by setModel above, so
  // it has already handled the reset when AoResetarModelo restores columns, expansion and current
  // row.
  connect(FProxyGrupo, &QAbstractItemModel::modelReset, this, &TnGerentecxGrid::AoResetarModelo);
  // The header's fixed section may carry the selection check, so it is repainted when the checked
  // rows change.
  connect(FProxyGrupo, &TnProxyGrupoGrid::SelecaoAlterada, FCabecalho->viewport(), qOverload<>(&QWidget::update));
  connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& AAtual, const QModelIndex&) { AoMudarAtual(AAtual); });
  connect(FCabecalho, &QHeaderView::sectionMoved, this, [this](int ALogica, int, int) { AoMoverSecao(ALogica); });
  connect(FCabecalho, &QHeaderView::sectionResized, this,
          [this](int ALogica, int, int ANovo) { AoRedimensionarSecao(ALogica, ANovo); });
  connect(FCabecalho, &QHeaderView::sectionClicked, this, &TnGerentecxGrid::AoClicarCabecalho);
  connect(FCabecalho, &QWidget::customContextMenuRequested, this, [this](const QPoint& APonto) {
    const int l = FCabecalho->logicalIndexAt(APonto);
    if (l <= 0) return;  // the fixed column has no menu
    // popup returns at once, so the menu cannot be deleted here: it frees itself on closing, or
    // goes with the grid as its parent.
    QMenu* m = CriarMenuCabecalho(l, this);
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(FCabecalho->mapToGlobal(APonto));
  });
  connect(FView, &QTreeView::collapsed, this, [this](const QModelIndex& AIndice) {
    // Groups are remembered by path, because a model index does not survive a reset. Collapses
    // made by code run with FAplicando raised and are not taken as the user's choice.
    const QString c = FProxyGrupo->CaminhoGrupo(AIndice);
    if (!FAplicando && !c.isEmpty() && !FGruposRecolhidos.contains(c)) FGruposRecolhidos << c;
  });
  connect(FView, &QTreeView::expanded, this, [this](const QModelIndex& AIndice) {
    if (!FAplicando) FGruposRecolhidos.removeAll(FProxyGrupo->CaminhoGrupo(AIndice));
  });

  // Turns a dataset method into a click handler. FDataSet is read at the click and not now, so the
  // buttons follow a later SetDataSet and do nothing without one.
  const auto mover = [this](void (TnClientDataSet::*AMetodo)()) {
    return [this, AMetodo] {
      if (FDataSet) ExecutarProtegido([&] { (FDataSet->*AMetodo)(); });
    };
  };
  connect(nav->Primeiro, &QToolButton::clicked, this, mover(&TnClientDataSet::First));
  connect(nav->Anterior, &QToolButton::clicked, this, mover(&TnClientDataSet::Prior));
  connect(nav->Proximo, &QToolButton::clicked, this, mover(&TnClientDataSet::Next));
  connect(nav->Ultimo, &QToolButton::clicked, this, mover(&TnClientDataSet::Last));
  connect(nav->Inserir, &QToolButton::clicked, this, mover(&TnClientDataSet::Append));
  connect(nav->Gravar, &QToolButton::clicked, this, mover(&TnClientDataSet::Post));
  connect(nav->Cancelar, &QToolButton::clicked, this, mover(&TnClientDataSet::Cancel));
  // Deleting has its own slot, since it checks the options and asks for confirmation first.
  connect(nav->Excluir, &QToolButton::clicked, this, &TnGerentecxGrid::ExcluirAtual);

  auto* excluir = new QAction(QStringLiteral("Excluir registro"), FView);
  excluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  // The shortcut works while the view or a child of it, such as an open cell editor, has the
  // focus, and so does not take Ctrl+Delete from the rest of the window.
  excluir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(excluir, &QAction::triggered, this, &TnGerentecxGrid::ExcluirAtual);
  FView->addAction(excluir);
  AtualizarCaixaGrupo();
  AtualizarNavegador();
}

void TnGerentecxGrid::ExecutarProtegido(const std::function<void()>& AAcao) { Nutilui::ExecutarProtegido(AAcao); }

QAbstractItemModel* TnGerentecxGrid::Modelo() const { return FProxyGrupo; }

// Shows a model without a dataset: the cursor following, the navigator's moves and the deletion
// stay idle because FDataSet is null. If the model is destroyed the grid empties itself.
void TnGerentecxGrid::SetModelo(QAbstractItemModel* AModelo) {
  for (auto& c : FConexoesDataSet) disconnect(c);
  FConexoesDataSet.clear();
  FDataSet = nullptr;
  LigarModelo(AModelo);
  if (AModelo) FConexoesDataSet.push_back(connect(AModelo, &QObject::destroyed, this, [this] { SetModelo(nullptr); }));
}

void TnGerentecxGrid::LigarModelo(QAbstractItemModel* AModelo) {
  // Set before the proxy gets the model: a reset during setSourceModel comes back to
  // AoResetarModelo, which reads FModelo.
  FModelo = AModelo;
  FModeloDados = qobject_cast<TnClientDataSetModel*>(AModelo);
  FProxyOrdenacao->setSourceModel(AModelo);
  // The columns must match the new model before Aplicar, which turns them into model column
  // numbers.
  SincronizarColunas();
  Aplicar(true);
  AoMoverCursor();
  AtualizarNavegador();
}

// Models that give no field name are known by their header text, so the column operations work on
// them too.
QString TnGerentecxGrid::NomeColunaModelo(int AColuna) const {
  if (!FModelo) return {};
  const QString n = FModelo->headerData(AColuna, Qt::Horizontal, TnClientDataSetModel::FieldNameRole).toString();
  return n.isEmpty() ? FModelo->headerData(AColuna, Qt::Horizontal, Qt::DisplayRole).toString() : n;
}

void TnGerentecxGrid::SetDataSet(TnClientDataSet* ADataSet) {
  // The old dataset is let go before the new one is attached; otherwise its cursor moves would
  // still drive this grid.
  for (auto& c : FConexoesDataSet) disconnect(c);
  FConexoesDataSet.clear();
  FDataSet = ADataSet;
  if (FDataSet) {
    FConexoesDataSet = {
        connect(FDataSet, &TnClientDataSet::CursorMovido, this, &TnGerentecxGrid::AoMoverCursor),
        connect(FDataSet, &TnClientDataSet::DadosAlterados, this, &TnGerentecxGrid::AtualizarNavegador),
        connect(FDataSet, &QObject::destroyed, this, [this] { SetDataSet(nullptr); }),
    };
  }
  LigarModelo(ADataSet ? ADataSet->ItemModel() : nullptr);
}

// Lookup ignores case and blanks around the name: " valor " finds VALOR. Columns whose field is
// not in the current model count as unknown.
TnGerenteColuna* TnGerentecxGrid::GetColuna(const QString& ANome) const {
  for (const auto& c : FColunas)
    if (c->Existe() && c->FFieldName.compare(ANome.trimmed(), Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

// The columns in model order. The order on screen is FOrdem, which is a different list.
std::vector<TnGerenteColuna*> TnGerentecxGrid::Colunas() const {
  std::vector<TnGerenteColuna*> r;
  for (const auto& c : FColunas)
    if (c->Existe()) r.push_back(c.get());
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->FLogica < b->FLogica; });
  return r;
}

// Header section to column: sections are one ahead of model columns, so section 3 is FLogica 2.
// Section 0 has to be refused, as 0 - 1 = -1 is also the mark of a column missing from the model.
TnGerenteColuna* TnGerentecxGrid::ColunaDaLogica(int ALogica) const {
  if (ALogica <= 0) return nullptr;  // 0: the fixed column
  for (const auto& c : FColunas)
    if (c->FLogica == ALogica - 1) return c.get();
  return nullptr;
}

// Matches the column objects to the model's columns by name. A column whose field is gone stays in
// FColunas with FLogica -1, so pointers to it in FGrupos and FChavesOrdem stay valid and its
// settings return with the field. Its place in FOrdem is lost, and it comes back at the end.
void TnGerentecxGrid::SincronizarColunas() {
  QStringList nomes;
  if (FModelo)
    for (int i = 0; i < FModelo->columnCount(); ++i) nomes << NomeColunaModelo(i);
  for (auto& c : FColunas) c->FLogica = -1;
  for (int i = 0; i < nomes.size(); ++i) {
    TnGerenteColuna* col = nullptr;
    for (auto& c : FColunas)
      if (c->FFieldName.compare(nomes[i], Qt::CaseInsensitive) == 0) col = c.get();
    if (!col) {
      FColunas.push_back(std::make_unique<TnGerenteColuna>(this, nomes[i]));
      col = FColunas.back().get();
    }
    col->FLogica = i;
  }
  // the columns that stay keep their order; new ones go last, in field order
  std::vector<TnGerenteColuna*> ordem;
  for (TnGerenteColuna* c : FOrdem)
    if (c->Existe()) ordem.push_back(c);
  for (TnGerenteColuna* c : Colunas())
    if (std::find(ordem.begin(), ordem.end(), c) == ordem.end()) ordem.push_back(c);
  FOrdem = std::move(ordem);
}

// Calls may nest; changes made until the outermost EndUpdate are gathered into one apply.
void TnGerentecxGrid::BeginUpdate() { ++FAtualizando; }

void TnGerentecxGrid::EndUpdate() {
  // An EndUpdate too many is ignored. In SetVisibleColumns the counter goes 1, 2, 1, 0, and the
  // work is done once, at 0. FPendente does not tell what changed, so sorting is redone as well.
  if (FAtualizando > 0 && --FAtualizando == 0 && FPendente) {
    FPendente = false;
    Aplicar(true);
  }
}

// AOrdenacao is true when sort keys or groups changed; false spares the re-sort for changes of
// caption, width, place or visibility.
void TnGerentecxGrid::Aplicar(bool AOrdenacao) {
  if (FAtualizando > 0) {
    FPendente = true;
    return;
  }
  // Sorting goes first, since AplicarColunas reads the number of group levels from the grouping
  // proxy.
  if (AOrdenacao) AplicarOrdenacao();
  AplicarColunas();
}

// Grouped columns lead the sort keys, so the rows of a group come out together. Grouped by B and
// sorted by A descending, then B descending, the keys are B descending (group) and A descending.
void TnGerentecxGrid::AplicarOrdenacao() {
  QVector<TnChaveOrdenacaoGrid> chaves;
  QVector<int> grupos;
  for (TnGerenteColuna* g : FGrupos) {
    if (!g->Existe()) continue;
    const TnOrdemColuna o = g->GetOrdem();
    // A group without a sort direction of its own is sorted ascending.
    chaves.push_back({g->FLogica, o == TnOrdemColuna::Descendente ? Qt::DescendingOrder : Qt::AscendingOrder, true});
    grupos.push_back(g->FLogica);
  }
  QHash<int, Qt::SortOrder> indicadores;
  for (const auto& [c, o] : FChavesOrdem) {
    if (!c->Existe()) continue;
    indicadores.insert(c->FLogica + 1, o);  // header sections follow the fixed column
    // A grouped column is already among the keys above; it still gets its arrow in the header.
    if (!FGrupos.contains(c)) chaves.push_back({c->FLogica, o, false});
  }
  FProxyOrdenacao->SetChaves(chaves);
  FProxyGrupo->SetColunasGrupo(grupos);
  FCabecalho->SetOrdens(indicadores);
  FView->setRootIsDecorated(!grupos.isEmpty());
  AtualizarCaixaGrupo();
}

// Pushes the column state to the header, the view and the grouping proxy. Columns missing from the
// model are passed over and keep their settings.
void TnGerentecxGrid::AplicarColunas() {
  // While this is above 0, AoMoverSecao and AoRedimensionarSecao ignore the header's signals;
  // otherwise the moves below would be read back as the user's.
  ++FAplicando;
  const bool selecao = FProxyGrupo->ColunaSelecaoAtiva();
  const int niveis = int(FProxyGrupo->ColunasGrupo().size());
  FCabecalho->SetSecaoSelecao(selecao ? 0 : -1);
  const int total = FModelo ? FModelo->columnCount() : 0;
  // the fixed column first, then the fields in the grid's order
  QVector<int> ordem{0};
  for (TnGerenteColuna* c : FOrdem)
    if (c->Existe() && c->FLogica < total) ordem << c->FLogica + 1;
  // Fills the places from left to right, so a later move does not disturb those already filled.
  // From 0, 1, 2, 3 to 0, 3, 1, 2 takes one move: section 3 goes to place 1 and the others slide
  // right.
  for (int i = 0; i < ordem.size() && i < FCabecalho->count(); ++i) {
    const int v = FCabecalho->visualIndex(ordem[i]);
    if (v != i && v >= 0) FCabecalho->moveSection(v, i);
  }
  QSet<int> somenteLeitura, checkBox;
  QHash<int, QString> captions;
  // The delegates are set by section number, which may belong to another column after a change of
  // fields, so all are cleared and then set again.
  for (int i = 0; i <= total; ++i) FView->setItemDelegateForColumn(i, nullptr);
  for (TnGerenteColuna* c : FOrdem) {
    if (!c->Existe() || c->FLogica >= total) continue;
    const int secao = c->FLogica + 1;
    FCabecalho->setSectionHidden(secao, !c->FVisivel);
    if (c->FLargura > 0) FCabecalho->resizeSection(secao, c->FLargura);
    if (c->FReadOnly) somenteLeitura.insert(c->FLogica);
    if (c->FCheckBox) checkBox.insert(c->FLogica);
    if (!c->FCaption.isEmpty()) captions.insert(c->FLogica, c->FCaption);
    if (c->FDelegate) FView->setItemDelegateForColumn(secao, c->FDelegate);
  }
  if (FCabecalho->count() > 0) {
    // room for the tree's indentation and the selection check; hidden when it carries neither
    const int largura = (niveis > 0 ? (niveis + 1) * FView->indentation() : 0) + (selecao ? 26 : 0);
    // Sections must exist before a resize mode can be set, hence the count check. With two group
    // levels, an indentation of 20 and the selection check, the width is 3 * 20 + 26 = 86.
    FCabecalho->setSectionResizeMode(0, QHeaderView::Fixed);
    FCabecalho->setSectionHidden(0, largura == 0);
    if (largura > 0) FCabecalho->resizeSection(0, largura);
  }
  FProxyGrupo->SetColunasSomenteLeitura(somenteLeitura);
  FProxyGrupo->SetColunasCheckBox(checkBox);
  FProxyGrupo->SetCaptions(captions);
  FCabecalho->viewport()->update();
  --FAplicando;
}

// A reset drops what the view knew of expansion and current row, and may bring other columns. Both
// cases are handled here, the columns first.
void TnGerentecxGrid::AoResetarModelo() {
  if (FModelo) {
    // fields shown or hidden in the dataset change the model's columns
    bool mudou = FModelo->columnCount() != int(Colunas().size());
    // The names are compared as well as the count: one field hidden and another shown leaves the
    // count as it was.
    for (TnGerenteColuna* c : Colunas())
      if (!mudou && NomeColunaModelo(c->FLogica).compare(c->FFieldName, Qt::CaseInsensitive) != 0) mudou = true;
    if (mudou) {
      SincronizarColunas();
      Aplicar(true);
      return;  // the re-sort resets the model again and comes back here
    }
  }
  // Columns before expansion, then the cursor, so that the current row is set on the tree in its
  // final form.
  AplicarColunas();
  RestaurarExpansao();
  AoMoverCursor();
  AtualizarNavegador();
}

void TnGerentecxGrid::RestaurarExpansao() {
  if (FProxyGrupo->ColunasGrupo().isEmpty()) return;
  // Keeps the expanding and collapsing below from changing FGruposRecolhidos while it is being
  // read.
  ++FAplicando;
  FView->expandAll();
  // a reset forgets the spans and the collapsed groups; the text of a group row spans the whole row
  std::function<void(const QModelIndex&)> visitar = [&](const QModelIndex& APai) {
    for (int r = 0; r < FProxyGrupo->rowCount(APai); ++r) {
      const QModelIndex i = FProxyGrupo->index(r, 0, APai);
      // The first row that is not a group ends the level, so the data rows are not walked through
      // one by one.
      if (!i.data(TnPapelGrid::EhGrupo).toBool()) return;
      FView->setFirstColumnSpanned(r, APai, true);
      if (FGruposRecolhidos.contains(FProxyGrupo->CaminhoGrupo(i))) FView->collapse(i);
      visitar(i);
    }
  };
  visitar({});
  --FAplicando;
}

void TnGerentecxGrid::ExpandirGrupos(bool AExpandir) {
  ++FAplicando;
  // The view's signals are ignored during this call, so the list is rebuilt by hand: empty when
  // all is expanded, holding the path of each group when all is collapsed. The next reset then
  // restores that state.
  FGruposRecolhidos.clear();
  if (AExpandir) {
    FView->expandAll();
  } else {
    FView->collapseAll();
    std::function<void(const QModelIndex&)> visitar = [&](const QModelIndex& APai) {
      for (int r = 0; r < FProxyGrupo->rowCount(APai); ++r) {
        const QModelIndex i = FProxyGrupo->index(r, 0, APai);
        if (!i.data(TnPapelGrid::EhGrupo).toBool()) return;
        FGruposRecolhidos << FProxyGrupo->CaminhoGrupo(i);
        visitar(i);
      }
    };
    visitar({});
  }
  --FAplicando;
}

// ---- cursor: the view's current row and the dataset's follow each other
void TnGerentecxGrid::AoMoverCursor() {
  // FSincronizando is also set while AoMudarAtual moves the dataset; the view already stands on
  // the right row then.
  if (!FDataSet || FSincronizando || !FDataSet->Active() || FDataSet->IsEmpty()) return;
  const QModelIndex i = IndiceDoBookmark(FDataSet->GetBookmark());
  if (!i.isValid()) return;
  // Setting the current index reports back to AoMudarAtual, which would move the dataset again
  // without this flag.
  FSincronizando = true;
  FView->selectionModel()->setCurrentIndex(
      i, QItemSelectionModel::ClearAndSelect |
             (FPodeSelecionarCelula ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
  FSincronizando = false;
  AtualizarNavegador();
}

void TnGerentecxGrid::AoMudarAtual(const QModelIndex& AAtual) {
  if (FSincronizando || !FDataSet) return;
  const TnBookmark bm = BookmarkDoIndice(AAtual);
  // A group row has no bookmark, so the dataset stays on its record while the user walks over
  // group rows.
  if (bm < 0 || bm == FDataSet->GetBookmark()) return;
  FSincronizando = true;
  ExecutarProtegido([&] { FDataSet->GotoBookmark(bm); });
  FSincronizando = false;
  // AoMoverCursor returned early during the move above, so the navigator is brought up to date
  // here.
  AtualizarNavegador();
}

// -1 for an index of another model, for an invalid one (its model is null) and for a row without a
// source row, such as a group.
TnBookmark TnGerentecxGrid::BookmarkDoIndice(const QModelIndex& AIndice) const {
  if (AIndice.model() != FProxyGrupo) return -1;
  const int r = FProxyGrupo->LinhaFonte(AIndice);
  return r < 0 ? -1 : FProxyGrupo->BookmarkDaLinhaFonte(r);
}

// Goes from bookmark to model row, to sorted row, to the index in the grouped view, and gives an
// invalid index if a step finds nothing. With ACampo the index lies in that field's column,
// otherwise in the first visible one.
QModelIndex TnGerentecxGrid::IndiceDoBookmark(TnBookmark ABookmark, const QString& ACampo) const {
  if (!FModelo || FModelo->columnCount() == 0 || ABookmark < 0) return {};
  int r = -1;
  if (FModeloDados) {
    r = FModeloDados->LinhaDoBookmark(ABookmark);
  } else {
    for (int i = 0; i < FModelo->rowCount() && r < 0; ++i) {
      // For other models the rows are searched in turn. A model that offers no bookmarks uses its
      // row numbers: bookmark 3 is then row 3.
      const QVariant v = FModelo->index(i, 0).data(TnClientDataSetModel::BookmarkRole);
      if ((v.isValid() ? v.toLongLong() : i) == ABookmark) r = i;
    }
  }
  if (r < 0) return {};
  const QModelIndex s = FProxyOrdenacao->mapFromSource(FModelo->index(r, 0));
  if (!s.isValid()) return {};
  int coluna = 0;
  if (const TnGerenteColuna* c = ACampo.isEmpty() ? nullptr : GetColuna(ACampo)) {
    coluna = c->FLogica + 1;
  } else {
    for (TnGerenteColuna* o : FOrdem)
      if (o->Existe() && o->FVisivel) {
        coluna = o->FLogica + 1;
        break;
      }
  }
  return FProxyGrupo->IndiceDaLinhaFonte(s.row(), coluna);
}

// -1 when there is no current row or it is a group.
TnBookmark TnGerentecxGrid::BookmarkAtual() const { return BookmarkDoIndice(FView->currentIndex()); }

// ---- header
void TnGerentecxGrid::AoMoverSecao(int ALogica) {
  // Takes the new order from the header after a drag. Hidden sections have a visual place too, so
  // they keep their position among the others.
  if (FAplicando) return;
  std::vector<TnGerenteColuna*> ordem;
  for (int v = 0; v < FCabecalho->count(); ++v)
    if (TnGerenteColuna* c = ColunaDaLogica(FCabecalho->logicalIndex(v)); c && c->Existe()) ordem.push_back(c);
  FOrdem = std::move(ordem);
  // The hooks run with FOrdem already updated, so a hook that calls SetIndex corrects the new
  // order and not the old one.
  if (TnGerenteColuna* movida = ColunaDaLogica(ALogica)) {
    const auto ganchos = OnColunaMovida;  // a hook may add hooks
    for (const auto& g : ganchos) ExecutarProtegido([&] { g(*movida); });
  }
  AplicarColunas();  // the selection column stays first
}

void TnGerentecxGrid::AoRedimensionarSecao(int ALogica, int ANovo) {
  if (FAplicando || ANovo <= 0) return;  // hiding a section reports width 0
  // The dragged width becomes the column's own, and so part of the saved layout.
  if (TnGerenteColuna* c = ColunaDaLogica(ALogica)) c->FLargura = ANovo;
}

void TnGerentecxGrid::AoClicarCabecalho(int ALogica) {
  if (ALogica == 0) {
    // A click checks all rows unless all are checked already: none or some checked gives all, all
    // checked gives none.
    if (FProxyGrupo->ColunaSelecaoAtiva()) SelecionarTodos(EstadoSelecaoTodos() != Qt::Checked);
    return;
  }
  TnGerenteColuna* c = ColunaDaLogica(ALogica);
  if (!c) return;
  // A handler on the column replaces sorting by click, also when sorting is switched off.
  if (c->OnCliqueCabecalho) {
    ExecutarProtegido(c->OnCliqueCabecalho);
    return;
  }
  if (!FPodeOrdenarCampos) return;
  const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
  const TnOrdemColuna atual = c->GetOrdem();
  // A column without sorting inverts to ascending, so the first Shift click adds it ascending and
  // the next one turns it around.
  const TnOrdemColuna invertida =
      atual == TnOrdemColuna::Ascendente ? TnOrdemColuna::Descendente : TnOrdemColuna::Ascendente;
  // Ctrl takes the column out of the sorting; Shift adds or turns it and leaves the other keys
  // alone; a plain click makes it the single key.
  if (m & Qt::ControlModifier) {
    c->SetOrdem(TnOrdemColuna::Nenhuma);
  } else if (m & Qt::ShiftModifier) {
    c->SetOrdem(invertida);
  } else {
    // Repeated plain clicks on A give ascending, descending, ascending. With A and B both as keys,
    // a plain click on A starts over with A ascending alone.
    const bool unica = FChavesOrdem.size() == 1 && FChavesOrdem.front().first == c;
    FChavesOrdem.clear();
    FChavesOrdem.push_back({c, (unica ? invertida : TnOrdemColuna::Ascendente) == TnOrdemColuna::Ascendente
                                   ? Qt::AscendingOrder
                                   : Qt::DescendingOrder});
    Aplicar(true);
  }
}

// AColunaModelo is a header section, one ahead of the model column. For section 0 or an unknown
// one just the list of columns is offered.
QMenu* TnGerentecxGrid::CriarMenuCabecalho(int AColunaModelo, QWidget* AParent) {
  auto* menu = new QMenu(AParent);
  if (TnGerenteColuna* col = ColunaDaLogica(AColunaModelo)) {
    // The actions keep the name and look the column up when chosen; a field gone by then makes
    // them do nothing.
    const QString nome = col->FFieldName;
    if (FPodeOrdenarCampos) {
      menu->addAction(QStringLiteral("Ordenar crescente"), this, [this, nome] {
        SetOrdenacao({{nome, Qt::AscendingOrder}});
      });
      menu->addAction(QStringLiteral("Ordenar decrescente"), this, [this, nome] {
        SetOrdenacao({{nome, Qt::DescendingOrder}});
      });
      // An empty direction is what removes the column from the sort keys.
      menu->addAction(QStringLiteral("Remover ordenação"), this, [this, nome] { SetSortDirectionColumn(nome, {}); })
          ->setEnabled(col->GetOrdem() != TnOrdemColuna::Nenhuma);
      menu->addSeparator();
    }
    if (col->GetGroupIndex() < 0)
      menu->addAction(QStringLiteral("Agrupar por esta coluna"), this, [this, nome] { SetGroupColumn(nome, true); });
    else
      menu->addAction(QStringLiteral("Desagrupar esta coluna"), this, [this, nome] { SetGroupColumn(nome, false); });
    QAction* caixa = menu->addAction(QStringLiteral("Caixa de agrupamento"), this,
                                     [this](bool AMarcado) { SetMostrarOcultarAgrupamento(AMarcado); });
    caixa->setCheckable(true);
    caixa->setChecked(FMostrarAgrupamento);
    menu->addSeparator();
    // Disabled for the last visible column: without field sections in the header this menu could
    // not be opened again.
    menu->addAction(QStringLiteral("Ocultar esta coluna"), this, [this, nome] { SetVisibleColumn(nome, false); })
        ->setEnabled(GetVisibleColumns().size() > 1);
  }
  QMenu* colunas = menu->addMenu(QStringLiteral("Colunas"));
  for (TnGerenteColuna* c : Colunas()) {
    QAction* a = colunas->addAction(c->GetCaption());
    a->setCheckable(true);
    // Checked before the signal is connected, so building the menu does not call SetVisivel.
    a->setChecked(c->FVisivel);
    connect(a, &QAction::toggled, this, [c](bool AMarcado) { c->SetVisivel(AMarcado); });
  }
  return menu;
}

// ---- options
void TnGerentecxGrid::SetPodeSelecionarCelula(bool AValor) {
  FPodeSelecionarCelula = AValor;
  FView->setSelectionBehavior(AValor ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TnGerentecxGrid::SetPodeOrdenarCampos(bool AValor) { FPodeOrdenarCampos = AValor; }

void TnGerentecxGrid::SetGridReadOnly(bool AValor) {
  FGridReadOnly = AValor;
  // Read-only is set in the proxy and in the view: the proxy is told for the whole grid, and the
  // view no longer opens an editor.
  FProxyGrupo->SetSomenteLeituraGeral(AValor);
  FView->setEditTriggers(AValor ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::SelectedClicked);
  AtualizarNavegador();
}

void TnGerentecxGrid::SetExibirNavigator(bool AValor) {
  FExibirNavigator = AValor;
  FNavegador->setVisible(AValor);
  AtualizarNavegador();
}

void TnGerentecxGrid::SetGridAutoInsert(bool AValor) {
  FGridAutoInsert = AValor;
  AtualizarNavegador();
}

void TnGerentecxGrid::SetGridDeletar(bool AValor) {
  FGridDeletar = AValor;
  AtualizarNavegador();
}

void TnGerentecxGrid::SetMostrarOcultarAgrupamento(bool AValor) {
  FMostrarAgrupamento = AValor;
  FCaixaGrupo->setVisible(AValor);
  // With the box hidden there is no place to drop a column, so dragging out of the header goes
  // with it.
  FCabecalho->SetPermitirArrastarParaFora(AValor);
}

void TnGerentecxGrid::AtualizarCaixaGrupo() {
  // A group whose field is missing from the model gets no button but stays in FGrupos, and shows
  // again when the field returns.
  QVector<QPair<QString, QString>> grupos;
  for (TnGerenteColuna* g : FGrupos)
    if (g->Existe()) grupos.push_back({g->FFieldName, g->GetCaption()});
  static_cast<TnCaixaAgrupamento*>(FCaixaGrupo)->Atualizar(grupos);
}

void TnGerentecxGrid::AtualizarNavegador() {
  auto* nav = static_cast<TnNavegadorGrid*>(FNavegador);
  // Skips the work while the navigator is not shown; SetExibirNavigator calls this again when it
  // appears.
  if (!nav->isVisibleTo(this) && !FExibirNavigator) return;
  const bool ativo = FDataSet && FDataSet->Active();
  const int n = ativo ? FDataSet->RecordCount() : 0;
  // Record numbers count from 1: on record 3 of 3 first and prior are enabled, next and last are
  // not.
  const int pos = ativo ? FDataSet->RecNo() : 0;
  const bool editando =
      ativo && (FDataSet->State() == TnDataSetState::dsEdit || FDataSet->State() == TnDataSetState::dsInsert);
  nav->Primeiro->setEnabled(n > 0 && pos > 1);
  nav->Anterior->setEnabled(n > 0 && pos > 1);
  nav->Proximo->setEnabled(n > 0 && pos < n);
  nav->Ultimo->setEnabled(n > 0 && pos < n);
  nav->Inserir->setVisible(!FGridReadOnly && FGridAutoInsert);
  nav->Inserir->setEnabled(ativo);
  nav->Excluir->setVisible(!FGridReadOnly && FGridDeletar);
  nav->Excluir->setEnabled(n > 0);
  nav->Gravar->setVisible(!FGridReadOnly);
  nav->Cancelar->setVisible(!FGridReadOnly);
  // Post and cancel make sense only with a record being edited or inserted.
  nav->Gravar->setEnabled(editando);
  nav->Cancelar->setEnabled(editando);
  nav->Posicao->setText(n > 0 ? QStringLiteral("Registro %1 de %2").arg(pos).arg(n) : QString());
}

void TnGerentecxGrid::ExcluirAtual() {
  // The options are tested again here because Ctrl+Delete arrives even when the delete button is
  // hidden.
  if (!FDataSet || FGridReadOnly || !FGridDeletar || !FDataSet->Active() || FDataSet->IsEmpty()) return;
  ExecutarProtegido([this] {
    // The answer is the position in the button list, so 0 is "Sim"; any other answer keeps the
    // record.
    if (Ndialogs::nMessageDlg(QStringLiteral("Confirma a exclusão do registro?"), TnMsgDlgType::mtConfirmation,
                              {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0)
      FDataSet->Delete();
  });
}

// ---- sorting and grouping
void TnGerentecxGrid::SetOrdenacao(const TnChaves& AChaves) {
  // Replaces all keys. Unknown fields are skipped and the first mention of a field counts: A
  // ascending, B descending, A descending gives A ascending, B descending.
  FChavesOrdem.clear();
  for (const auto& [nome, ordem] : AChaves) {
    TnGerenteColuna* c = GetColuna(nome);
    if (!c) continue;
    const bool repetida =
        std::any_of(FChavesOrdem.begin(), FChavesOrdem.end(), [c](const auto& p) { return p.first == c; });
    if (!repetida) FChavesOrdem.push_back({c, ordem});
  }
  Aplicar(true);
}

TnGerentecxGrid::TnChaves TnGerentecxGrid::Ordenacao() const {
  TnChaves r;
  // A key whose field is missing from the model is left out here, though it stays in the list for
  // when the field returns.
  for (const auto& [c, o] : FChavesOrdem)
    if (c->Existe()) r.push_back({c->FFieldName, o});
  return r;
}

void TnGerentecxGrid::LimparOrdenacao() { SetOrdenacao({}); }

void TnGerentecxGrid::SetAgrupamento(const QStringList& ACampos) {
  // The order of the names is the order of the levels, outermost first; unknown and repeated names
  // are skipped.
  FGrupos.clear();
  for (const QString& nome : ACampos)
    if (TnGerenteColuna* c = GetColuna(nome); c && !FGrupos.contains(c)) FGrupos.push_back(c);
  Aplicar(true);
}

QStringList TnGerentecxGrid::Agrupamento() const {
  QStringList r;
  for (TnGerenteColuna* g : FGrupos)
    if (g->Existe()) r << g->FFieldName;
  return r;
}

void TnGerentecxGrid::SetFormatoTotalGrupo(const QString& AFormato) { FProxyGrupo->SetFormatoTotal(AFormato); }

// ---- selection column
void TnGerentecxGrid::SetColunaSelecao(bool AAtiva) { FProxyGrupo->SetColunaSelecao(AAtiva); }
bool TnGerentecxGrid::ColunaSelecao() const { return FProxyGrupo->ColunaSelecaoAtiva(); }
void TnGerentecxGrid::SelecionarTodos(bool AValor) { FProxyGrupo->SelecionarTodos(AValor); }
bool TnGerentecxGrid::Selecionado(TnBookmark ABookmark) const { return FProxyGrupo->Selecionado(ABookmark); }
// Checks go by bookmark and not by row, so the caller need not know how the grid is sorted or
// grouped.
void TnGerentecxGrid::SetSelecionado(TnBookmark ABookmark, bool AValor) {
  FProxyGrupo->SetSelecionado(ABookmark, AValor);
}
QVector<TnBookmark> TnGerentecxGrid::BookmarksSelecionados() const { return FProxyGrupo->BookmarksSelecionados(); }
Qt::CheckState TnGerentecxGrid::EstadoSelecaoTodos() const { return FProxyGrupo->EstadoSelecaoTodos(); }

// Keeps the two functions, which give a row's colours from its bookmark. When their answers change
// without a change in the data, AtualizarCores makes the view paint again.
void TnGerentecxGrid::SetCoresLinha(std::function<QColor(TnBookmark)> AFundo,
                                    std::function<QColor(TnBookmark)> AFonte) {
  FProxyGrupo->CorFundo = std::move(AFundo);
  FProxyGrupo->CorFonte = std::move(AFonte);
  AtualizarCores();
}

void TnGerentecxGrid::AtualizarCores() { FView->viewport()->update(); }

// ---- layout
QString TnGerentecxGrid::ChaveLayout() const {
  // Grid name and user code make the key: the grid Itens of user 7 is "Itens/7". Two grids with
  // the same name share one layout.
  return FNomeGrid + u'/' + QString::number(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo);
}

// Writes the columns in screen order, so the position in the array is the column's position.
// Captions, read-only and check box settings are not part of the layout.
QString TnGerentecxGrid::LayoutJson() const {
  Njson::TnJson doc = Njson::TnJson::object();
  doc["versao"] = 1;
  Njson::TnJson colunas = Njson::TnJson::array();
  for (TnGerenteColuna* c : FOrdem) {
    if (!c->Existe()) continue;
    Njson::TnJson col = Njson::TnJson::object();
    col["campo"] = Njson::ParaUtf8(c->FFieldName);
    col["visivel"] = c->FVisivel;
    // A column without a width of its own writes none; on reading, it keeps the width it has at
    // that moment.
    if (c->FLargura > 0) col["largura"] = c->FLargura;
    colunas.push_back(std::move(col));
  }
  doc["colunas"] = std::move(colunas);
  Njson::TnJson ordem = Njson::TnJson::array();
  for (const auto& [c, o] : FChavesOrdem)
    if (c->Existe())
      ordem.push_back({{"campo", Njson::ParaUtf8(c->FFieldName)}, {"ordem", o == Qt::AscendingOrder ? "asc" : "desc"}});
  doc["ordenacao"] = std::move(ordem);
  Njson::TnJson grupos = Njson::TnJson::array();
  for (TnGerenteColuna* g : FGrupos)
    if (g->Existe()) grupos.push_back(Njson::ParaUtf8(g->FFieldName));
  doc["agrupamento"] = std::move(grupos);
  return Njson::DeUtf8(doc.dump());
}

// Reads the whole text into local lists and then swaps them in. A missing "ordenacao" or
// "agrupamento" clears the sorting or grouping, while a missing "colunas" leaves the columns as
// they are.
void TnGerentecxGrid::AplicarLayoutJson(const QString& AJson) {
  const Njson::TnJson doc = Njson::Parse(AJson);
  const auto invalido = [](const QString& AMotivo) {
    return Exception(QStringLiteral("Layout de grade inválido: %1").arg(AMotivo));
  };
  if (!doc.is_object()) throw invalido(QStringLiteral("o texto não é um objeto JSON."));
  // read all first, so that a bad entry leaves the grid as it was
  std::vector<TnGerenteColuna*> ordem;
  std::vector<std::tuple<TnGerenteColuna*, bool, int>> estados;
  QVector<QPair<TnGerenteColuna*, Qt::SortOrder>> chaves;
  QVector<TnGerenteColuna*> grupos;
  try {
    if (const auto it = doc.find("colunas"); it != doc.end())
      for (const auto& c : *it) {
        TnGerenteColuna* col = GetColuna(Njson::DeUtf8(c.at("campo").get<std::string>()));
        // A field the grid no longer has, or one listed twice, is skipped and is not an error, so
        // an old layout still loads after fields change.
        if (!col || std::find(ordem.begin(), ordem.end(), col) != ordem.end()) continue;
        ordem.push_back(col);
        estados.emplace_back(col, c.value("visivel", true), c.value("largura", col->FLargura));
      }
    if (const auto it = doc.find("ordenacao"); it != doc.end())
      for (const auto& k : *it) {
        TnGerenteColuna* col = GetColuna(Njson::DeUtf8(k.at("campo").get<std::string>()));
        const std::string o = k.value("ordem", std::string("asc"));
        // Passes the catch below, which takes just the JSON library's own errors: a wrong type, or
        // an entry without "campo".
        if (o != "asc" && o != "desc") throw invalido(QStringLiteral("ordem '%1'.").arg(Njson::DeUtf8(o)));
        if (col && std::none_of(chaves.begin(), chaves.end(), [col](const auto& p) { return p.first == col; }))
          chaves.push_back({col, o == "asc" ? Qt::AscendingOrder : Qt::DescendingOrder});
      }
    if (const auto it = doc.find("agrupamento"); it != doc.end())
      for (const auto& g : *it)
        if (TnGerenteColuna* col = GetColuna(Njson::DeUtf8(g.get<std::string>())); col && !grupos.contains(col))
          grupos.push_back(col);
  } catch (const nlohmann::json::exception& e) {
    throw invalido(QString::fromUtf8(e.what()));
  }
  BeginUpdate();
  for (const auto& [col, visivel, largura] : estados) {
    // Written straight to the fields: the setters would each work on the old order and apply on
    // their own.
    col->FVisivel = visivel;
    col->FLargura = std::max(0, largura);
  }
  // columns the saved layout does not know (new fields) keep their relative order after the saved ones
  for (TnGerenteColuna* c : FOrdem)
    if (std::find(ordem.begin(), ordem.end(), c) == ordem.end()) ordem.push_back(c);
  FOrdem = std::move(ordem);
  FChavesOrdem = chaves;
  FGrupos = grupos;
  // No setter ran, so nothing has asked for an apply yet; without this EndUpdate would leave the
  // view as it was. Inside an outer BeginUpdate the apply waits for its end.
  FPendente = true;
  EndUpdate();
}

void TnGerentecxGrid::SetArmazenamentoLayout(TnArmazenamentoLayoutGrid AArmazenamento) {
  FArmazenamento = std::move(AArmazenamento);
}

void TnGerentecxGrid::DefinirArmazenamentoLayoutPadrao(TnArmazenamentoLayoutGrid AArmazenamento) {
  ArmazenamentoPadrao() = std::move(AArmazenamento);
}

namespace {
TnArmazenamentoLayoutGrid ArmazenamentoDe(const TnArmazenamentoLayoutGrid& AProprio) {
  // The grid's own storage goes first, then the program's default, then the INI file.
  if (AProprio.Definido()) return AProprio;
  if (ArmazenamentoPadrao().Definido()) return ArmazenamentoPadrao();
  return ArmazenamentoIni();
}
}  // namespace

void TnGerentecxGrid::SalvarLayout() {
  // Saving without a name is an error of the caller, while RestaurarLayout just answers false for
  // it.
  if (FNomeGrid.isEmpty()) throw Exception(QStringLiteral("A grade não tem nome: o layout não pode ser gravado."));
  ArmazenamentoDe(FArmazenamento).Gravar(ChaveLayout(), LayoutJson());
}

bool TnGerentecxGrid::RestaurarLayout() {
  if (FNomeGrid.isEmpty()) return false;
  // Set before reading: even if nothing is stored or the text is damaged, the layout in use may be
  // saved on closing.
  FLayoutRestaurado = true;
  const QString json = ArmazenamentoDe(FArmazenamento).Ler(ChaveLayout());
  if (json.trimmed().isEmpty()) return false;
  try {
    AplicarLayoutJson(json);
    return true;
  } catch (const Exception& e) {
    // a damaged layout must not keep the window from opening
    Nutil::WriteLog(QStringLiteral("TnGerentecxGrid"),
                    QStringLiteral("Layout da grade '%1' ignorado: %2").arg(FNomeGrid, e.Message()));
    return false;
  }
}

// ---- the module's column operations
bool TnGerentecxGrid::ColumnExists(const QString& ANome) const { return GetColuna(ANome) != nullptr; }

// False for an unknown column as well as for a hidden one; ColumnExists tells them apart.
bool TnGerentecxGrid::ColumnIsVisible(const QString& ANome) const {
  const TnGerenteColuna* c = GetColuna(ANome);
  return c && c->GetVisivel();
}

void TnGerentecxGrid::SetVisibleColumn(const QString& ANome, bool AVisible) {
  if (TnGerenteColuna* c = GetColuna(ANome)) c->SetVisivel(AVisible);
}

void TnGerentecxGrid::SetVisibleAllColumns(bool AVisible) {
  // Each SetVisivel would apply the columns on its own; the bracket turns them into one apply.
  BeginUpdate();
  for (TnGerenteColuna* c : Colunas()) c->SetVisivel(AVisible);
  EndUpdate();
}

void TnGerentecxGrid::SetColumnPosition(const QString& ANome, int AIndex) {
  // The index counts hidden columns too, and one past the end means last.
  if (TnGerenteColuna* c = GetColuna(ANome)) c->SetIndex(AIndex);
}

void TnGerentecxGrid::SetGroupColumn(const QString& ANome, bool AGrouped) {
  // The group count as index makes the column the innermost level. One already grouped moves
  // there: with A, B, grouping A again passes 2, which is limited to 1 after the removal and gives
  // B, A.
  if (TnGerenteColuna* c = GetColuna(ANome)) c->SetGroupIndex(AGrouped ? int(FGrupos.size()) : -1);
}

void TnGerentecxGrid::RemoveAllGroups() { SetAgrupamento({}); }

// The direction must be exactly "asc" or "desc", in lower case; any other text, the empty one
// included, removes the column from the sorting.
void TnGerentecxGrid::SetSortDirectionColumn(const QString& ANome, const QString& ADirecao) {
  TnGerenteColuna* c = GetColuna(ANome);
  if (!c) return;
  if (ADirecao == QLatin1String("asc"))
    c->SetOrdem(TnOrdemColuna::Ascendente);
  else if (ADirecao == QLatin1String("desc"))
    c->SetOrdem(TnOrdemColuna::Descendente);
  else
    c->SetOrdem(TnOrdemColuna::Nenhuma);
}

// The counterpart of SetSortDirectionColumn: an unknown column and an unsorted one both give an
// empty text.
QString TnGerentecxGrid::GetSortDirectionColumn(const QString& ANome) const {
  const TnGerenteColuna* c = GetColuna(ANome);
  if (!c) return {};
  switch (c->GetOrdem()) {
    case TnOrdemColuna::Ascendente:
      return QStringLiteral("asc");
    case TnOrdemColuna::Descendente:
      return QStringLiteral("desc");
    default:
      return {};
  }
}

// Names in upper case and in model order, not in the order on screen.
QStringList TnGerentecxGrid::GetNomesColunas() const {
  QStringList r;
  for (TnGerenteColuna* c : Colunas())
    if (const QString n = c->FFieldName.toUpper(); !r.contains(n)) r << n;
  return r;
}

// The grouped columns come in model order; Agrupamento gives them by level.
QStringList TnGerentecxGrid::GetGroupColumns() const {
  QStringList r;
  for (const QString& n : GetNomesColunas())
    if (GetColuna(n)->GetGroupIndex() >= 0) r << n;
  return r;
}

QStringList TnGerentecxGrid::GetVisibleColumns() const {
  QStringList r;
  for (TnGerenteColuna* c : FOrdem)  // already left to right
    if (const QString n = c->FFieldName.toUpper(); c->Existe() && c->FVisivel && !r.contains(n)) r << n;
  return r;
}

// Shows just the listed fields, separated by semicolons, in the order of the list; the others are
// hidden.
void TnGerentecxGrid::SetVisibleColumns(const QString& ALista) {
  BeginUpdate();
  SetVisibleAllColumns(false);
  const QStringList nomes = ALista.split(u';');
  for (int i = 0; i < nomes.size(); ++i) {
    if (!ColumnExists(nomes[i])) continue;
    SetVisibleColumn(nomes[i], true);
    // An unknown name still uses up its number. With columns A, B, C, "A;X;B" puts A at 0 and B at
    // 2, giving A, C, B; C is hidden, so A and B still stand side by side.
    SetColumnPosition(nomes[i], i);
  }
  EndUpdate();
}

// Takes effect from the next column the user drags; it does not move the column now. SetIndex
// limits 9999 to the last place, and the header moves it causes run under FAplicando, so the hook
// does not call itself.
void TnGerentecxGrid::GarantirColunaSempreNoFinal(const QString& ANome) {
  OnColunaMovida.push_back([this, ANome](TnGerenteColuna&) {
    if (TnGerenteColuna* c = GetColuna(ANome)) c->SetIndex(9999);
  });
}
