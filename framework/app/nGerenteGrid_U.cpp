/*
 * Manages the columns, order, groups, selection and current row of a data grid, between a model or
 * dataset and the views that show it. Rows pass from the source model through a sorting and
 * searching proxy, then a grouping proxy, which is the model handed to views. Column objects hold
 * the settings; their setters change lists kept by the manager and end in Aplicar, which pushes
 * the result into the proxies and signals the views. A flag keeps the grid's current row and the
 * dataset's cursor from chasing each other. Layouts are stored as JSON per grid and user.
 */
#include "app/nGerenteGrid_U.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSettings>
#include <nlohmann/json.hpp>

#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGridModelos_U.h"
#include "core/Nutil_U.h"
#include "core/nJson_U.h"
#include "db/nClientDataSetModel_U.h"
#include "db/nClientDataSet_U.h"

namespace {

// One storage shared by every manager in the process. It starts undefined, and ArmazenamentoDe
// looks at it on each use, so setting it also affects managers that already exist.
TnArmazenamentoLayoutGrid& ArmazenamentoPadrao() {
  static TnArmazenamentoLayoutGrid a;
  return a;
}

// The default storage: one INI file in the user's configuration folder, a key per grid and user.
TnArmazenamentoLayoutGrid ArmazenamentoIni() {
  // A function rather than a string, so the configuration folder is asked for at each read or
  // write, not once when the storage is built.
  const auto arquivo = []() -> QString { return Nutil::PastaConfiguracao() + QStringLiteral("/grids.ini"); };
  TnArmazenamentoLayoutGrid a;
  a.Ler = [arquivo](const QString& AChave) {
    const QSettings s(arquivo(), QSettings::IniFormat);
    return s.value(QStringLiteral("Layouts/") + AChave).toString();
  };
  a.Gravar = [arquivo](const QString& AChave, const QString& AJson) {
    QSettings s(arquivo(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Layouts/") + AChave, AJson);
    // QSettings writes lazily; without sync the status tested below would not yet reflect a
    // failure to write the file.
    s.sync();
    if (s.status() != QSettings::NoError)
      throw Exception(QStringLiteral("Não foi possível gravar o layout da grade em '%1'.").arg(arquivo()));
  };
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
TnGerenteColuna::TnGerenteColuna(TnGerentecxGrid* AGerente, QString AFieldName)
    : FGerente(AGerente), FFieldName(std::move(AFieldName)) {}

// A caption of the column's own wins; otherwise the model's header text is used. A column absent
// from the current model has no header to ask for, so its own caption, possibly empty, is
// returned.
QString TnGerenteColuna::GetCaption() const {
  if (!FCaption.isEmpty() || !Existe() || !FGerente->FModelo) return FCaption;
  return FGerente->FModelo->headerData(FLogica, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Setting an empty caption goes back to the model's header text, because AplicarColunas passes on
// only captions that are not empty.
void TnGerenteColuna::SetCaption(const QString& ACaption) {
  FCaption = ACaption;
  FGerente->Aplicar(false);
}

void TnGerenteColuna::SetVisivel(bool AValor) {
  if (FVisivel == AValor) return;
  FVisivel = AValor;
  FGerente->Aplicar(false);
}

// Position among the columns from left to right, hidden ones included, or -1 when the column is
// not in the order list.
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
  // The limit is taken after the erase, so it is the last place. With A B C D, moving B to 9
  // leaves A C D, clamps 9 to 3 and gives A C D B; a negative index puts the column first.
  o.insert(o.begin() + std::clamp(AIndex, 0, int(o.size())), this);
  FGerente->Aplicar(false);
}

// FLargura 0 means that no width was chosen: a column in the model then reports the grid's
// default, a missing one reports 0. LayoutJson stores only widths above 0, so the default does not
// get frozen into a saved layout.
int TnGerenteColuna::GetLargura() const {
  if (FLargura > 0 || !Existe()) return FLargura;
  return FGerente->FLarguraPadrao;
}

void TnGerenteColuna::SetLargura(int ALargura) {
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

// Nesting level of the column in the grouping, 0 being the outermost, or -1 when it is not
// grouped. The cast is needed only because the list holds non-const pointers.
int TnGerenteColuna::GetGroupIndex() const {
  return int(FGerente->FGrupos.indexOf(const_cast<TnGerenteColuna*>(this)));
}

// Removes the column first, so it cannot be listed twice and a grouped column can change level. A
// negative index therefore just ungroups; one past the end is cut to the last level.
void TnGerenteColuna::SetGroupIndex(int AIndex) {
  auto& g = FGerente->FGrupos;
  g.removeAll(this);
  if (AIndex >= 0) g.insert(std::min<qsizetype>(AIndex, g.size()), this);
  FGerente->Aplicar(true);
}

TnOrdemColuna TnGerenteColuna::GetOrdem() const {
  for (const auto& [c, o] : FGerente->FChavesOrdem)
    if (c == this) return o == Qt::AscendingOrder ? TnOrdemColuna::Ascendente : TnOrdemColuna::Descendente;
  return TnOrdemColuna::Nenhuma;
}

// The order of the list is the priority of the sort keys. Changing the direction of an existing
// key keeps its priority, a new key goes last, and Nenhuma removes the key.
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

void TnGerenteColuna::SetBotoes(std::vector<TnBotaoColunaGrid> ABotoes) {
  // A button without a handler is dropped here, so ClicarBotao can call OnClique without testing
  // it. Button indexes count only the buttons that remain.
  std::erase_if(ABotoes, [](const TnBotaoColunaGrid& b) { return !b.OnClique; });
  FBotoes = std::move(ABotoes);
  FGerente->Aplicar(false);
}

void TnGerenteColuna::SetBotao(const QString& ACaption, std::function<void(TnBookmark)> AOnClique) {
  SetBotoes({{ACaption, {}, std::move(AOnClique)}});
}

void TnGerenteColuna::SetEditor(TnTipoEditor ATipo, const QList<TnOpcaoParametro>& AOpcoes) {
  FTipoEditor = ATipo;
  FOpcoes = AOpcoes;
}

// Resolves the row through the proxies, so a click does nothing when the row is hidden by a search
// or the bookmark is gone. An index outside the current buttons is ignored too.
void TnGerenteColuna::ClicarBotao(TnBookmark ABookmark, int AIndice) const {
  if (AIndice < 0 || AIndice >= int(FBotoes.size()) || ABookmark < 0) return;
  const QModelIndex i = FGerente->IndiceDoBookmark(ABookmark, FFieldName);
  if (!i.isValid() || i.data(TnPapelGrid::EhGrupo).toBool()) return;
  const TnBotaoColunaGrid& b = FBotoes[size_t(AIndice)];
  // a cell without text shows no button, unless the button has a caption of its own
  if (b.Caption.isEmpty() && i.data(Qt::DisplayRole).toString().isEmpty()) return;
  // a copy: the handler may replace the column's buttons
  const auto clique = b.OnClique;
  FGerente->ExecutarProtegido([&] { clique(ABookmark); });
}

// ---------------------------------------------------------------------------------------------------------------
namespace {
// Declared ahead because the destructor uses it before its definition further down; both unnamed
// namespaces are the same one within a source file.
TnArmazenamentoLayoutGrid ArmazenamentoDe(const TnArmazenamentoLayoutGrid& AProprio);
}  // namespace

TnGerentecxGrid::TnGerentecxGrid(QObject* AParent) : QObject(AParent) { Montar(); }

TnGerentecxGrid::TnGerentecxGrid(TnClientDataSet* ADataSet, QObject* AParent, const QString& ANomeGrid)
    : QObject(AParent), FNomeGrid(ANomeGrid) {
  // The proxies and the selection model must exist before a dataset is attached, since LigarModelo
  // uses them at once.
  Montar();
  SetDataSet(ADataSet);
}

TnGerentecxGrid::~TnGerentecxGrid() {
  // Saves only if RestaurarLayout was called at some point, so a grid that did not ask for its
  // stored layout does not overwrite it with defaults.
  if (FGravarCfgGrid && FLayoutRestaurado && !FNomeGrid.isEmpty()) {
    try {
      // When the model went away first there are no columns left to describe, so the copy taken
      // while they were known is saved instead.
      const QString json = Colunas().empty() ? FLayoutGuardado : LayoutJson();
      if (!json.isEmpty()) ArmazenamentoDe(FArmazenamento).Gravar(ChaveLayout(), json);
    } catch (const Exception& e) {
      // An exception leaving a destructor would end the program, so a failed save is only logged.
      Nutil::WriteLog(QStringLiteral("TnGerentecxGrid"), e.Message());
    }
  }
  for (auto& c : FConexoesDataSet) disconnect(c);
  // the children go after this body: nothing of theirs may call back into a half-destroyed manager
  for (QObject* o : std::initializer_list<QObject*>{FProxyGrupo, FProxyOrdenacao, FSelecao})
    if (o) o->disconnect(this);
}

// Builds the fixed chain: the sorting proxy feeds the grouping proxy, and the selection model
// works on the latter. The source model can be swapped later without views having to change model
// or selection. This object is their parent, so it deletes them.
void TnGerentecxGrid::Montar() {
  FProxyOrdenacao = new TnProxyOrdenacaoGrid(this);
  FProxyGrupo = new TnProxyGrupoGrid(this);
  FProxyGrupo->SetSourceModel(FProxyOrdenacao);
  // it forgets its current row on a reset; the handler below sets it again once the views have their new rows
  FSelecao = new QItemSelectionModel(FProxyGrupo, this);
  connect(FProxyGrupo, &TnProxyGrupoGrid::ResetConcluido, this, &TnGerentecxGrid::AoResetarModelo);
  connect(FSelecao, &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& AAtual, const QModelIndex&) { AoMudarAtual(AAtual); });
}

void TnGerentecxGrid::ExecutarProtegido(const std::function<void()>& AAcao) { Ndialogs::ExecutarProtegido(AAcao); }

QAbstractItemModel* TnGerentecxGrid::Modelo() const { return FProxyGrupo; }

// Shows a model with no dataset behind it. FDataSet becomes null, which turns off the cursor
// synchronisation and ExcluirAtual. When the model is destroyed the grid detaches itself by the
// same path.
void TnGerentecxGrid::SetModelo(QAbstractItemModel* AModelo) {
  for (auto& c : FConexoesDataSet) disconnect(c);
  FConexoesDataSet.clear();
  FDataSet = nullptr;
  LigarModelo(AModelo);
  if (AModelo) FConexoesDataSet.push_back(connect(AModelo, &QObject::destroyed, this, [this] { SetModelo(nullptr); }));
}

// Common path for SetDataSet and SetModelo. It may run because the old model was just destroyed;
// LayoutJson reads only the column objects, so the layout can still be taken then.
void TnGerentecxGrid::LigarModelo(QAbstractItemModel* AModelo) {
  // what the user made of the columns, before they go with the model that showed them
  if (FModelo && !Colunas().empty()) FLayoutGuardado = LayoutJson();
  FModelo = AModelo;
  // Null for any other kind of model. IndiceDoBookmark then searches row by row, and
  // UltimoErroEdicao returns an empty text.
  FModeloDados = qobject_cast<TnClientDataSetModel*>(AModelo);
  {
    // the new rows, their order and their groups reach the views as one reset: a large result is laid out once
    FProxyGrupo->IniciarAlteracao();
    // The guard closes the change even if a step throws. AplicarOrdenacao opens a pair of its own
    // inside this one, so the proxy must support nested pairs and reset only at the outer end.
    const auto fim = qScopeGuard([this] { FProxyGrupo->TerminarAlteracao(); });
    FProxyOrdenacao->setSourceModel(AModelo);
    SincronizarColunas();
    Aplicar(true);
  }
  // Must stay outside the block above: the index of the dataset's row is valid for the views only
  // after the reset has finished.
  SeguirCursor();
  Q_EMIT EstadoDadosAlterado();
}

// Prefers the field name, which is the key used in layouts and lookups. A model that does not
// supply that role is identified by its header text.
QString TnGerentecxGrid::NomeColunaModelo(int AColuna) const {
  if (!FModelo) return {};
  const QString n = FModelo->headerData(AColuna, Qt::Horizontal, TnClientDataSetModel::FieldNameRole).toString();
  return n.isEmpty() ? FModelo->headerData(AColuna, Qt::Horizontal, Qt::DisplayRole).toString() : n;
}

// Old connections are cut first, so a dataset being replaced can no longer move this grid. In the
// destroyed case FDataSet is null before LigarModelo runs, so SeguirCursor returns at its end
// without touching the dead object.
void TnGerentecxGrid::SetDataSet(TnClientDataSet* ADataSet) {
  for (auto& c : FConexoesDataSet) disconnect(c);
  FConexoesDataSet.clear();
  FDataSet = ADataSet;
  if (FDataSet) {
    FConexoesDataSet = {
        connect(FDataSet, &TnClientDataSet::CursorMovido, this, &TnGerentecxGrid::SeguirCursor),
        connect(FDataSet, &TnClientDataSet::DadosAlterados, this, &TnGerentecxGrid::EstadoDadosAlterado),
        connect(FDataSet, &QObject::destroyed, this, [this] { SetDataSet(nullptr); }),
        // the dataset deletes its model first: the layout is taken while the columns are still known
        connect(FDataSet->ItemModel(), &QObject::destroyed, this,
                [this] {
                  if (!Colunas().empty()) FLayoutGuardado = LayoutJson();
                }),
    };
  }
  LigarModelo(ADataSet ? ADataSet->ItemModel() : nullptr);
}

// Ignores case and outer spaces, and finds only columns present in the current model. The
// operations that take a name rely on this to skip unknown fields quietly.
TnGerenteColuna* TnGerentecxGrid::GetColuna(const QString& ANome) const {
  for (const auto& c : FColunas)
    if (c->Existe() && c->FFieldName.compare(ANome.trimmed(), Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

// Columns present in the model, in model order. ColunasNaOrdem gives the same columns in the order
// the user sees.
std::vector<TnGerenteColuna*> TnGerentecxGrid::Colunas() const {
  std::vector<TnGerenteColuna*> r;
  for (const auto& c : FColunas)
    if (c->Existe()) r.push_back(c.get());
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->FLogica < b->FLogica; });
  return r;
}

std::vector<TnGerenteColuna*> TnGerentecxGrid::ColunasNaOrdem() const {
  std::vector<TnGerenteColuna*> r;
  for (TnGerenteColuna* c : FOrdem)
    if (c->Existe()) r.push_back(c);
  return r;
}

TnGerenteColuna* TnGerentecxGrid::ColunaDaLogica(int ALogica) const {
  // Absent columns carry FLogica -1, so without this test a click on column 0 would match one of
  // them. For the rest the fixed column shifts by one: view column 3 is model column 2.
  if (ALogica <= 0) return nullptr;  // 0: the fixed column
  for (const auto& c : FColunas)
    if (c->FLogica == ALogica - 1) return c.get();
  return nullptr;
}

// Matches column objects to the model's fields by name. Objects whose field disappeared are kept
// with FLogica -1, not deleted, because sort keys, groups and callers hold raw pointers to them;
// their settings return if the field does.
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

// Calls may nest. While the counter is above zero Aplicar only notes that work is pending, and the
// outermost EndUpdate does it once.
void TnGerentecxGrid::BeginUpdate() { ++FAtualizando; }

void TnGerentecxGrid::EndUpdate() {
  // A surplus EndUpdate is ignored instead of driving the counter negative. What was postponed is
  // not recorded, so the order is reapplied along with the columns.
  if (FAtualizando > 0 && --FAtualizando == 0 && FPendente) {
    FPendente = false;
    Aplicar(true);
  }
}

void TnGerentecxGrid::Aplicar(bool AOrdenacao) {
  if (FAtualizando > 0) {
    FPendente = true;
    return;
  }
  if (AOrdenacao) AplicarOrdenacao();
  AplicarColunas();
}

// Grouped columns become the leading sort keys, since equal values must be adjacent to form one
// group. Grouping by B with keys A desc, B desc gives B desc, then A desc: the group takes its
// direction from B's key, or ascending if it has none, and B is not added twice.
void TnGerentecxGrid::AplicarOrdenacao() {
  QVector<TnChaveOrdenacaoGrid> chaves;
  QVector<int> grupos;
  for (TnGerenteColuna* g : FGrupos) {
    if (!g->Existe()) continue;
    const TnOrdemColuna o = g->GetOrdem();
    chaves.push_back({g->FLogica, o == TnOrdemColuna::Descendente ? Qt::DescendingOrder : Qt::AscendingOrder, true});
    grupos.push_back(g->FLogica);
  }
  for (const auto& [c, o] : FChavesOrdem) {
    if (!c->Existe()) continue;
    if (!FGrupos.contains(c)) chaves.push_back({c->FLogica, o, false});
  }
  {
    // the new order and the new groups shown in one reset: a large grid is grouped once, not twice
    FProxyGrupo->IniciarAlteracao();
    const auto fim = qScopeGuard([this] { FProxyGrupo->TerminarAlteracao(); });
    FProxyOrdenacao->SetChaves(chaves);
    FProxyGrupo->SetColunasGrupo(grupos);
  }
  Q_EMIT OrdenacaoAlterada();
}

void TnGerentecxGrid::AplicarColunas() {
  const int total = FModelo ? FModelo->columnCount() : 0;
  QSet<int> somenteLeitura, checkBox;
  QHash<int, QString> captions;
  for (TnGerenteColuna* c : FOrdem) {
    // The column list can lag behind a model that has just lost fields, until SincronizarColunas
    // runs; stale positions are left out.
    if (!c->Existe() || c->FLogica >= total) continue;
    if (c->FReadOnly) somenteLeitura.insert(c->FLogica);
    if (c->FCheckBox) checkBox.insert(c->FLogica);
    if (!c->FCaption.isEmpty()) captions.insert(c->FLogica, c->FCaption);
  }
  FProxyGrupo->SetColunasSomenteLeitura(somenteLeitura);
  FProxyGrupo->SetColunasCheckBox(checkBox);
  FProxyGrupo->SetCaptions(captions);
  Q_EMIT ColunasAlteradas();
}

// Runs after each completed reset of the grouping proxy. It compares the count and the names by
// position with the known columns; after a resync they agree, so the second pass falls through to
// the cursor.
void TnGerentecxGrid::AoResetarModelo() {
  if (FModelo) {
    // fields shown or hidden in the dataset change the model's columns
    bool mudou = FModelo->columnCount() != int(Colunas().size());
    for (TnGerenteColuna* c : Colunas())
      if (!mudou && NomeColunaModelo(c->FLogica).compare(c->FFieldName, Qt::CaseInsensitive) != 0) mudou = true;
    if (mudou) {
      SincronizarColunas();
      Aplicar(true);
      return;  // the re-sort resets the model again and comes back here
    }
  }
  SeguirCursor();
  Q_EMIT EstadoDadosAlterado();
}

// ---- options
void TnGerentecxGrid::SetPodeSelecionarCelula(bool AValor) {
  FPodeSelecionarCelula = AValor;
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetPodeOrdenarCampos(bool AValor) {
  FPodeOrdenarCampos = AValor;
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetGridReadOnly(bool AValor) {
  FGridReadOnly = AValor;
  FProxyGrupo->SetSomenteLeituraGeral(AValor);
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetExibirNavigator(bool AValor) {
  FExibirNavigator = AValor;
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetGridAutoInsert(bool AValor) {
  FGridAutoInsert = AValor;
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetGridDeletar(bool AValor) {
  FGridDeletar = AValor;
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetMostrarOcultarAgrupamento(bool AValor) {
  FMostrarAgrupamento = AValor;
  Q_EMIT OpcoesAlteradas();
}

void TnGerentecxGrid::SetTextoVazio(const QString& ATexto) {
  FTextoVazio = ATexto;
  Q_EMIT OpcoesAlteradas();
}

QString TnGerentecxGrid::UltimoErroEdicao() const { return FModeloDados ? FModeloDados->UltimoErro() : QString(); }

void TnGerentecxGrid::ExcluirAtual() {
  if (!FDataSet || FGridReadOnly || !FGridDeletar || !FDataSet->Active() || FDataSet->IsEmpty()) return;
  ExecutarProtegido([this] {
    // The answer is compared with 0, the position of "Sim" in the list, so any other result leaves
    // the record alone.
    if (Ndialogs::nMessageDlg(QStringLiteral("Confirma a exclusão do registro?"), TnMsgDlgType::mtConfirmation,
                              {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0)
      FDataSet->Delete();
  });
}

// ---- sorting and grouping
void TnGerentecxGrid::SetOrdenacao(const TnChaves& AChaves) {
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
  for (const auto& [c, o] : FChavesOrdem)
    if (c->Existe()) r.push_back({c->FFieldName, o});
  return r;
}

void TnGerentecxGrid::LimparOrdenacao() { SetOrdenacao({}); }

void TnGerentecxGrid::ClicarCabecalho(int AColunaModelo, Qt::KeyboardModifiers AModificadores) {
  if (AColunaModelo == 0) {
    // A partly selected grid counts as not selected, so the first click selects everything and the
    // next one clears it.
    if (FProxyGrupo->ColunaSelecaoAtiva()) SelecionarTodos(EstadoSelecaoTodos() != Qt::Checked);
    return;
  }
  TnGerenteColuna* c = ColunaDaLogica(AColunaModelo);
  if (!c) return;
  // A column's own header handler takes the place of sorting and works even when sorting by the
  // user is switched off.
  if (c->OnCliqueCabecalho) {
    ExecutarProtegido(c->OnCliqueCabecalho);
    return;
  }
  if (!FPodeOrdenarCampos) return;
  const TnOrdemColuna atual = c->GetOrdem();
  const TnOrdemColuna invertida =
      atual == TnOrdemColuna::Ascendente ? TnOrdemColuna::Descendente : TnOrdemColuna::Ascendente;
  // Ctrl removes the column from the sort and wins over Shift. Shift adds it as the last key or
  // flips it, leaving the other keys alone.
  if (AModificadores & Qt::ControlModifier) {
    c->SetOrdem(TnOrdemColuna::Nenhuma);
  } else if (AModificadores & Qt::ShiftModifier) {
    c->SetOrdem(invertida);
  } else {
    // A plain click makes this the only key and flips it only if it already was. From A asc, B
    // asc, a click on A gives A asc, and a second click gives A desc.
    const bool unica = FChavesOrdem.size() == 1 && FChavesOrdem.front().first == c;
    FChavesOrdem.clear();
    FChavesOrdem.push_back({c, (unica ? invertida : TnOrdemColuna::Ascendente) == TnOrdemColuna::Ascendente
                                   ? Qt::AscendingOrder
                                   : Qt::DescendingOrder});
    Aplicar(true);
  }
}

void TnGerentecxGrid::SetAgrupamento(const QStringList& ACampos) {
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

// Collapsed groups are remembered by path, not by index, because indexes do not survive a model
// reset. Expanding just empties the list; collapsing walks the group tree and records each path,
// nested groups included.
void TnGerentecxGrid::ExpandirGrupos(bool AExpandir) {
  FGruposRecolhidos.clear();
  if (!AExpandir) {
    std::function<void(const QModelIndex&)> visitar = [&](const QModelIndex& APai) {
      for (int r = 0; r < FProxyGrupo->rowCount(APai); ++r) {
        const QModelIndex i = FProxyGrupo->index(r, 0, APai);
        // Rows under one parent are taken to be either groups or data, so the first data row ends
        // the walk of that level without visiting the rest.
        if (!i.data(TnPapelGrid::EhGrupo).toBool()) return;
        FGruposRecolhidos << FProxyGrupo->CaminhoGrupo(i);
        visitar(i);
      }
    };
    visitar({});
  }
  Q_EMIT ExpansaoAlterada();
}

bool TnGerentecxGrid::GrupoRecolhido(const QModelIndex& AGrupo) const {
  const QString c = FProxyGrupo->CaminhoGrupo(AGrupo);
  return !c.isEmpty() && FGruposRecolhidos.contains(c);
}

void TnGerentecxGrid::SetGrupoRecolhido(const QModelIndex& AGrupo, bool ARecolhido) {
  const QString c = FProxyGrupo->CaminhoGrupo(AGrupo);
  // An empty path means the index is not a group. Leaving when the state already matches avoids
  // duplicate paths and a needless signal.
  if (c.isEmpty() || FGruposRecolhidos.contains(c) == ARecolhido) return;
  if (ARecolhido)
    FGruposRecolhidos << c;
  else
    FGruposRecolhidos.removeAll(c);
  Q_EMIT ExpansaoAlterada();
}

// ---- selection column
void TnGerentecxGrid::SetColunaSelecao(bool AAtiva) { FProxyGrupo->SetColunaSelecao(AAtiva); }
bool TnGerentecxGrid::ColunaSelecao() const { return FProxyGrupo->ColunaSelecaoAtiva(); }
void TnGerentecxGrid::SelecionarTodos(bool AValor) { FProxyGrupo->SelecionarTodos(AValor); }
bool TnGerentecxGrid::Selecionado(TnBookmark ABookmark) const { return FProxyGrupo->Selecionado(ABookmark); }
void TnGerentecxGrid::SetSelecionado(TnBookmark ABookmark, bool AValor) {
  FProxyGrupo->SetSelecionado(ABookmark, AValor);
}
QVector<TnBookmark> TnGerentecxGrid::BookmarksSelecionados() const { return FProxyGrupo->BookmarksSelecionados(); }
Qt::CheckState TnGerentecxGrid::EstadoSelecaoTodos() const { return FProxyGrupo->EstadoSelecaoTodos(); }

void TnGerentecxGrid::SetCoresLinha(std::function<QColor(TnBookmark)> AFundo,
                                    std::function<QColor(TnBookmark)> AFonte) {
  FProxyGrupo->CorFundo = std::move(AFundo);
  FProxyGrupo->CorFonte = std::move(AFonte);
  AtualizarCores();
}

void TnGerentecxGrid::AtualizarCores() { Q_EMIT CoresAlteradas(); }

// ---- cursor: the current row and the dataset's follow each other
void TnGerentecxGrid::SeguirCursor() {
  if (!FDataSet || FSincronizando || !FDataSet->Active() || FDataSet->IsEmpty()) return;
  const QModelIndex i = IndiceDoBookmark(FDataSet->GetBookmark());
  if (!i.isValid()) return;
  FSincronizando = true;
  FSelecao->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                   (FPodeSelecionarCelula ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
  FSincronizando = false;
  Q_EMIT EstadoDadosAlterado();
}

// The opposite direction: the user's move takes the dataset along. A group row has no bookmark and
// leaves the dataset where it is. The flag is up during GotoBookmark, so a CursorMovido emitted
// meanwhile does not re-enter SeguirCursor.
void TnGerentecxGrid::AoMudarAtual(const QModelIndex& AAtual) {
  if (FSincronizando || !FDataSet) return;
  const TnBookmark bm = BookmarkDoIndice(AAtual);
  if (bm < 0 || bm == FDataSet->GetBookmark()) return;
  FSincronizando = true;
  ExecutarProtegido([&] { FDataSet->GotoBookmark(bm); });
  FSincronizando = false;
  Q_EMIT EstadoDadosAlterado();
}

// Returns -1 for a group row, an invalid index or an index of another model; callers treat
// negative bookmarks as no record.
TnBookmark TnGerentecxGrid::BookmarkDoIndice(const QModelIndex& AIndice) const {
  if (AIndice.model() != FProxyGrupo) return -1;
  const int r = FProxyGrupo->LinhaFonte(AIndice);
  return r < 0 ? -1 : FProxyGrupo->BookmarkDaLinhaFonte(r);
}

// Goes from bookmark to source row, to row in the sorted and searched list, to an index in the
// group tree. It returns an invalid index when the record does not exist or the search hides it.
QModelIndex TnGerentecxGrid::IndiceDoBookmark(TnBookmark ABookmark, const QString& ACampo) const {
  if (!FModelo || FModelo->columnCount() == 0 || ABookmark < 0) return {};
  int r = -1;
  if (FModeloDados) {
    r = FModeloDados->LinhaDoBookmark(ABookmark);
  } else {
    for (int i = 0; i < FModelo->rowCount() && r < 0; ++i) {
      const QVariant v = FModelo->index(i, 0).data(TnClientDataSetModel::BookmarkRole);
      // A model without the bookmark role uses its row number as the bookmark, so bookmark 5 is
      // source row 5 wherever sorting shows it.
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
    // With no field given, the first visible column from the left is used, so the current cell
    // does not land on a hidden one. The added 1 skips the fixed column; if no column is visible
    // the index stays on that column.
    for (TnGerenteColuna* o : FOrdem)
      if (o->Existe() && o->FVisivel) {
        coluna = o->FLogica + 1;
        break;
      }
  }
  return FProxyGrupo->IndiceDaLinhaFonte(s.row(), coluna);
}

// Counts data rows that pass the search. Group rows are not counted, and collapsing a group does
// not change the number.
int TnGerentecxGrid::LinhasNaVista() const { return FProxyOrdenacao->rowCount(); }

// One-based position for display, with 0 meaning no current row; MoverNaVista subtracts the 1
// again.
int TnGerentecxGrid::PosicaoNaVista() const {
  int r = FProxyGrupo->LinhaFonte(FSelecao->currentIndex());
  // a group row current, or none: the dataset's row, where the view shows it
  if (r < 0 && FDataSet && FDataSet->Active() && !FDataSet->IsEmpty())
    r = FProxyGrupo->LinhaFonte(IndiceDoBookmark(FDataSet->GetBookmark()));
  return r + 1;
}

void TnGerentecxGrid::MoverNaVista(TnMovimentoVista AMovimento) {
  const int n = LinhasNaVista();
  if (n == 0) return;
  // This is -1 when no row is current, and then Proxima goes to the first row. With 5 rows and
  // atual 4, Proxima gives min(4, 5) = 4 and stays on the last.
  const int atual = PosicaoNaVista() - 1;
  int alvo = 0;
  switch (AMovimento) {
    case TnMovimentoVista::Primeira: alvo = 0; break;
    case TnMovimentoVista::Anterior: alvo = qMax(0, atual - 1); break;
    case TnMovimentoVista::Proxima: alvo = atual < 0 ? 0 : qMin(n - 1, atual + 1); break;
    case TnMovimentoVista::Ultima: alvo = n - 1; break;
  }
  // Targets are rows of the sorted list, so moving steps over group rows and follows the order on
  // screen rather than the dataset's.
  SetBookmarkAtual(FProxyGrupo->BookmarkDaLinhaFonte(alvo));
}

TnBookmark TnGerentecxGrid::BookmarkAtual() const { return BookmarkDoIndice(FSelecao->currentIndex()); }

// Changes only the selection model; the dataset follows through currentChanged and AoMudarAtual. A
// record not in the view is ignored.
void TnGerentecxGrid::SetBookmarkAtual(TnBookmark ABookmark) {
  const QModelIndex i = IndiceDoBookmark(ABookmark);
  if (i.isValid()) FSelecao->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The current row is moved before the signal, so a view that receives it already finds the right
// row current. If the row is not in the view, neither step happens.
void TnGerentecxGrid::FocarCelula(TnBookmark ABookmark, const QString& ACampo) {
  if (!IndiceDoBookmark(ABookmark).isValid()) return;
  SetBookmarkAtual(ABookmark);
  Q_EMIT FocoCelulaPedido(ABookmark, ACampo);
}

// ---- columns the user moves or sizes in a view
void TnGerentecxGrid::MoverColuna(TnGerenteColuna& AColuna, int AIndex) {
  auto& o = FOrdem;
  const auto it = std::find(o.begin(), o.end(), &AColuna);
  if (it == o.end()) return;
  o.erase(it);
  o.insert(o.begin() + std::clamp(AIndex, 0, int(o.size())), &AColuna);
  OnColunaMovida.Percorrer([&](const auto& AManipulador) { ExecutarProtegido([&] { AManipulador(AColuna); }); });
  Aplicar(false);
}

void TnGerentecxGrid::SetTextoPesquisa(const QString& ATexto) {
  FProxyOrdenacao->SetTextoPesquisa(ATexto);
  // A search leaves the first row it shows current, so that what OK or Enter take is the row in view and never one
  // the search hid; no row shown, none is current.
  if (ATexto.trimmed().isEmpty())
    SeguirCursor();
  else if (LinhasNaVista() > 0)
    SetBookmarkAtual(FProxyGrupo->BookmarkDaLinhaFonte(0));
  else
    FSelecao->clear();
  Q_EMIT EstadoDadosAlterado();
}

QString TnGerentecxGrid::TextoPesquisa() const { return FProxyOrdenacao->TextoPesquisa(); }

// Takes a width the view already shows, so it does not call Aplicar and send the change back to
// that view. Zero or less is ignored, which keeps the last real width.
void TnGerentecxGrid::RegistrarLargura(TnGerenteColuna& AColuna, int ALargura) {
  if (ALargura > 0) AColuna.FLargura = ALargura;
}

// ---- layout
QString TnGerentecxGrid::ChaveLayout() const {
  return FNomeGrid + u'/' + QString::number(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo);
}

// The position of a column is its place in the "colunas" array, hidden columns included. Columns
// absent from the model are left out, also from the sort and the groups.
QString TnGerentecxGrid::LayoutJson() const {
  Njson::TnJson doc = Njson::TnJson::object();
  doc["versao"] = 1;
  Njson::TnJson colunas = Njson::TnJson::array();
  for (TnGerenteColuna* c : FOrdem) {
    if (!c->Existe()) continue;
    Njson::TnJson col = Njson::TnJson::object();
    col["campo"] = Njson::ParaUtf8(c->FFieldName);
    col["visivel"] = c->FVisivel;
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
        if (!col || std::find(ordem.begin(), ordem.end(), col) != ordem.end()) continue;
        ordem.push_back(col);
        // A missing entry falls back to visible and to the column's present width, which matches
        // LayoutJson omitting widths that were not set.
        estados.emplace_back(col, c.value("visivel", true), c.value("largura", col->FLargura));
      }
    if (const auto it = doc.find("ordenacao"); it != doc.end())
      for (const auto& k : *it) {
        TnGerenteColuna* col = GetColuna(Njson::DeUtf8(k.at("campo").get<std::string>()));
        const std::string o = k.value("ordem", std::string("asc"));
        // This exception is not a JSON one, so the catch below lets it through unchanged; wrong
        // types and missing keys are turned into the same kind of error there.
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
  // Fields are written directly rather than through setters, so the views see one change. That is
  // also why FPendente is set by hand: no Aplicar call has marked the work. Inside a caller's own
  // BeginUpdate, it waits for that caller's EndUpdate.
  BeginUpdate();
  for (const auto& [col, visivel, largura] : estados) {
    col->FVisivel = visivel;
    col->FLargura = std::max(0, largura);
  }
  // columns the saved layout does not know (new fields) keep their relative order after the saved ones
  for (TnGerenteColuna* c : FOrdem)
    if (std::find(ordem.begin(), ordem.end(), c) == ordem.end()) ordem.push_back(c);
  FOrdem = std::move(ordem);
  // Sort and groups are replaced, not merged: a layout lacking those sections clears them, while
  // columns it does not mention keep their settings.
  FChavesOrdem = chaves;
  FGrupos = grupos;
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
// The grid's own storage comes first, then the one set for the whole program, then the INI file. A
// storage that is not fully defined is passed over.
TnArmazenamentoLayoutGrid ArmazenamentoDe(const TnArmazenamentoLayoutGrid& AProprio) {
  if (AProprio.Definido()) return AProprio;
  if (ArmazenamentoPadrao().Definido()) return ArmazenamentoPadrao();
  return ArmazenamentoIni();
}
}  // namespace

// An explicit save reports its failures to the caller, including a grid without a name, unlike the
// save in the destructor, which only logs them.
void TnGerentecxGrid::SalvarLayout() {
  if (FNomeGrid.isEmpty()) throw Exception(QStringLiteral("A grade não tem nome: o layout não pode ser gravado."));
  ArmazenamentoDe(FArmazenamento).Gravar(ChaveLayout(), LayoutJson());
}

bool TnGerentecxGrid::RestaurarLayout() {
  if (FNomeGrid.isEmpty()) return false;
  // Set before reading, so that a first use with nothing stored yet still lets the destructor save
  // the layout.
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

bool TnGerentecxGrid::ColumnIsVisible(const QString& ANome) const {
  const TnGerenteColuna* c = GetColuna(ANome);
  return c && c->GetVisivel();
}

void TnGerentecxGrid::SetVisibleColumn(const QString& ANome, bool AVisible) {
  if (TnGerenteColuna* c = GetColuna(ANome)) c->SetVisivel(AVisible);
}

void TnGerentecxGrid::SetVisibleAllColumns(bool AVisible) {
  BeginUpdate();
  for (TnGerenteColuna* c : Colunas()) c->SetVisivel(AVisible);
  EndUpdate();
}

void TnGerentecxGrid::SetColumnPosition(const QString& ANome, int AIndex) {
  if (TnGerenteColuna* c = GetColuna(ANome)) c->SetIndex(AIndex);
}

// The size is read before SetGroupIndex removes the column, then cut to fit. With groups A, B,
// grouping A again asks for level 2, gets 1 and gives B, A.
void TnGerentecxGrid::SetGroupColumn(const QString& ANome, bool AGrouped) {
  if (TnGerenteColuna* c = GetColuna(ANome)) c->SetGroupIndex(AGrouped ? int(FGrupos.size()) : -1);
}

void TnGerentecxGrid::RemoveAllGroups() { SetAgrupamento({}); }

// Only the exact lowercase words set a direction; any other text, an empty one included, removes
// the column from the sort.
void TnGerentecxGrid::SetSortDirectionColumn(const QString& ANome, const QString& ADirecao) {
  TnGerenteColuna* c = GetColuna(ANome);
  if (!c) return;
  if (ADirecao == QStringLiteral("asc"))
    c->SetOrdem(TnOrdemColuna::Ascendente);
  else if (ADirecao == QStringLiteral("desc"))
    c->SetOrdem(TnOrdemColuna::Descendente);
  else
    c->SetOrdem(TnOrdemColuna::Nenhuma);
}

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

QStringList TnGerentecxGrid::GetNomesColunas() const {
  QStringList r;
  for (TnGerenteColuna* c : Colunas())
    if (const QString n = c->FFieldName.toUpper(); !r.contains(n)) r << n;
  return r;
}

QStringList TnGerentecxGrid::GetGroupColumns() const {
  QStringList r;
  // GetColuna cannot return null here, as the names come from existing columns and the lookup
  // ignores case. The result follows model order; Agrupamento gives the nesting order.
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

// Shows only the fields of a semicolon-separated list, in that order. With columns A, B, C, the
// text B;X;A hides all three, puts B at 0, skips X and puts A at 2: the order is B, C, A, with C
// hidden.
void TnGerentecxGrid::SetVisibleColumns(const QString& ALista) {
  // SetVisibleAllColumns has its own update pair; this outer one keeps the moment when everything
  // is hidden from reaching the views.
  BeginUpdate();
  SetVisibleAllColumns(false);
  const QStringList nomes = ALista.split(u';');
  for (int i = 0; i < nomes.size(); ++i) {
    if (!ColumnExists(nomes[i])) continue;
    SetVisibleColumn(nomes[i], true);
    SetColumnPosition(nomes[i], i);
  }
  EndUpdate();
}

// Takes effect at the next move by the user, not at the call itself. The column is looked up by
// name each time, so it may be absent meanwhile.
void TnGerentecxGrid::GarantirColunaSempreNoFinal(const QString& ANome) {
  FConexoesProprias.push_back(OnColunaMovida.Conectar([this, ANome](TnGerenteColuna&) {
    // SetIndex clamps 9999 to the last place. It does not notify OnColunaMovida, so this handler
    // does not call itself.
    if (TnGerenteColuna* c = GetColuna(ANome)) c->SetIndex(9999);
  }));
}
