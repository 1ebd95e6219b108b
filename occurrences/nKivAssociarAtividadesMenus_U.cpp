/*
 * Turns the menu rows stored in the database into readable paths, edits which activities are
 * linked to each menu, and shows the menus as a tree with those links beside the selected leaf.
 * All of it rests on one search: a row's module and internal name are matched against the actions
 * built for the suite's modules. The links module works in two ways, under the tree, where the
 * tree tells it the action, or alone, where it holds its own set of actions. The tree must place
 * the menu data set on a row before the links take their options from it.
 */
#include "occurrences/nKivAssociarAtividadesMenus_U.h"

#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutilpersonal_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivUtilitariosApuracaoImpostos_U.h"

#include <QFile>
#include <QStringList>

namespace {

// Ties each class to its name, since the lookups and the tree refer to these modules by name;
// GetDMKorvaneMenu, for one, asks for the links detail by NomeClasse.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKIVOKORVANEMENUATIV>(TnKivDMKIVOKORVANEMENUATIV::NomeClasse),
     Nutilform::DefinirClasse<TnKivDCKIVOKORVANEMENU>(TnKivDCKIVOKORVANEMENU::NomeClasse),
     Nutilform::DefinirClasse<TnKivDPAssociarAtividadesMenus>(TnKivDPAssociarAtividadesMenus::NomeClasse)});

const QString kCRLF = QStringLiteral("\r\n");
const QString kSeparador = QStringLiteral(" / ");
// The module of the menus whose reports are also published to the report-sharing service.
constexpr int kModuloBrisel = 3;

}  // namespace

// ---- the suite's menus ---------------------------------------------------------------------------------------------

TnKivMenusSuite::TnKivMenusSuite() {
  // Modules count from zero here, as in TnPerModulo, while the MODULO column counts from one;
  // callers subtract one before they search.
  for (int m = 0; m < QuantidadeModulos; ++m) Nutildireitousuario::CriarActions(TnPerModulo(m), FActionList);
}

// Builds the full name, the module's enumeration name plus "_act" plus the internal name, and
// compares it trimmed and in lower case, so spaces and case in the stored row do not matter. The
// range test comes before the cast to TnPerModulo. The result belongs to FActionList and must not
// be used after this object is gone; nullptr means that no action has that name.
TnAction* TnKivMenusSuite::LocalizarAction(int AModulo, const QString& ANomeInterno) const {
  if (AModulo < 0 || AModulo >= QuantidadeModulos) return nullptr;
  const QString nome =
      QString(Nutilpersonal::NomeEnumeracaoModulo(TnPerModulo(AModulo)) + QStringLiteral("_act") + ANomeInterno)
          .trimmed()
          .toLower();
  for (const auto& a : FActionList)
    if (a->Name().trimmed().toLower() == nome) return a.get();
  return nullptr;
}

// Joins module, category steps and caption with " / ". In a module shown as "M", a cleaned
// category "A\B", caption "C" and internal name "N" give "M / A / B / C (N)". A module out of
// range just leaves out the first step.
QString TnKivMenusSuite::Caminho(int AModulo, const QString& ANomeInterno) const {
  QStringList passos;
  if (AModulo >= 0 && AModulo < QuantidadeModulos) passos << Nutilpersonal::STR_nPerModulo(TnPerModulo(AModulo));
  const TnAction* acao = LocalizarAction(AModulo, ANomeInterno);
  // A row without an action still gets a text, its internal name with a note, so the user can tell
  // which menu is meant.
  if (!acao) return (passos << ANomeInterno.trimmed() + QStringLiteral(" (menu não encontrado no sistema)")).join(kSeparador);
  for (const QString& passo :
       TnKivUtilitariosApuracaoImpostos::LimparIndicesPath(acao->Category, false).split(u'\\', Qt::SkipEmptyParts))
    if (!passo.trimmed().isEmpty()) passos << passo.trimmed();
  passos << acao->Caption + QStringLiteral(" (") + ANomeInterno.trimmed() + u')';
  return passos.join(kSeparador);
}

TnKivDCKIVOKORVANEMENU::TnKivDCKIVOKORVANEMENU() {
  // CAMINHO is selected as a blank column of 400 characters only to give the data set a place for
  // the path, which no table column supplies; PreencherCaminhos fills it once the rows are there.
  DefinirModulo({.CommandText = QStringLiteral("select t_t.ID, t_t.MODULO, t_t.NOMEINTERNO, cast('' as varchar(400)) "
                                               "CAMINHO from KIVOKORVANEMENU t_t ORDER BY t_t.ID"),
                 .Caption = QStringLiteral("Menus Korvane"),
                 .TipoForm = TnTipoForm::ntfConGrid,
                 .Indexs = QStringLiteral("ID"),
                 .LogChanges = false});
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .Definicao = {.DadoEscala = 14}});
  AddCampo({.FieldName = "MODULO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Módulo", .Visible = false});
  AddCampo({.FieldName = "NOMEINTERNO", .Size = 100, .DisplayLabel = "Nome Interno", .Visible = false});
  AddCampo({.FieldName = "CAMINHO", .Size = 400, .DisplayLabel = "Menu"});
}

void TnKivDCKIVOKORVANEMENU::nClientDataSetAfterOpen(TnClientDataSet&) { PreencherCaminhos(); }

// A refresh brings the rows from the query again, with CAMINHO blank, so the paths have to be
// filled a second time.
void TnKivDCKIVOKORVANEMENU::nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) {
  if (ADataSet.Active()) PreencherCaminhos();
}

// The suite's actions are built once per fill and dropped at the end, which is enough because the
// paths are copied into the rows as text.
void TnKivDCKIVOKORVANEMENU::PreencherCaminhos() {
  const TnKivMenusSuite menus;
  TnClientDataSet& c = nClientDataSet();
  // in memory only: a consultation never writes
  TnKivUtilitarios::ExecCds(c, [&](TnClientDataSet& ds) {
    ds.Edit();
    // MODULO is stored from one, so a stored 3 is searched as module 2. The path is cut to the 400
    // characters the field was declared with.
    ds.FieldByName(QStringLiteral("CAMINHO"))
        .SetAsString(menus.Caminho(ds.FieldByName(QStringLiteral("MODULO")).AsInteger() - 1,
                                   ds.FieldByName(QStringLiteral("NOMEINTERNO")).AsString())
                         .left(400));
    ds.Post();
  });
  // Folds the edits made above into the data, so the filled paths do not count as pending changes.
  c.MergeChangeLog();
}

// ---- the links ----------------------------------------------------------------------------------------------------

TnKivDMKIVOKORVANEMENUATIV::TnKivDMKIVOKORVANEMENUATIV() {
  // MENU repeats the menu's id: the grid shows it as the menu's path
  DefinirModulo({.CommandText = QStringLiteral("select t_t.KORVANEMENUID, t_t.ATIVIDADEID, t_t.ACAO, t_t.PESQUISAAVANCADA, "
                                               "t_t.KORVANEMENUID MENU from KIVOKORVANEMENUATIV t_t "
                                               "ORDER BY t_t.KORVANEMENUID, t_t.ATIVIDADEID"),
                 .Caption = QStringLiteral("Atividades do Menu"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("nKivDCKIVOKORVANEMENUATIV"),
                 .Tabela = QStringLiteral("KIVOKORVANEMENUATIV"),
                 .Indexs = QStringLiteral("KORVANEMENUID;ATIVIDADEID")});
  // Under the tree the menu comes from the master row; alone it is picked by its path (DepoisConfigurar shows it).
  AddCampo({.FieldName = "KORVANEMENUID",
            .Tipo = TnTipoCampoCad::LargeInt,
            .DisplayLabel = "Menu",
            .Required = true,
            .Visible = false,
            .Definicao = {.DadoEscala = 14,
                          .LinkLookupCadastro = TnKivDCKIVOKORVANEMENU::NomeClasse,
                          .LinkLookupKeyFields = "ID",
                          .LinkLookupResultField = "CAMINHO",
                          .OnChange = [this](TnField&) { TrocouMenu(); }}});
  // the link's menu again, shown by its path; never written
  AddCampo({.FieldName = "MENU", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Caminho do Menu", .Visible = false,
            .InUpdate = false, .Definicao = {.Enabled = false}})
      .OnGetText = [this](const QVariant& AValor) { return CaminhoMenu(AValor); };
  AddCampo({.FieldName = "ATIVIDADEID",
            .Tipo = TnTipoCampoCad::LargeInt,
            .DisplayLabel = "Atividade",
            .Required = true,
            .Definicao = {.DadoEscala = 14,
                          .LinkLookupCadastro = "TnKivDCKivoAtividadesOwner",
                          .LinkLookupKeyFields = "ATIVIDADEID",
                          .LinkLookupResultField = "NOME"}});
  // The list declared here is the widest one. Under the tree ConfigurarOpcoesAcao narrows it for
  // each menu; alone, TrocouMenu leaves it as it is and ValidarAcao turns down a code the chosen
  // menu does not offer.
  AddCampo({.FieldName = "ACAO",
            .Tipo = TnTipoCampoCad::SmallInt,
            .DisplayLabel = "Baixar Atividade Quando",
            .Required = true,
            .Definicao = {.NomesValores = OpcoesAcao(nullptr, 0), .TipoControle = TnTipoControle::ntcComboBox}});
  // The value 1 is accepted only for a menu whose PERMITIRPESQUISAAVANCADA is '1';
  // ValidarPesquisaAvancada checks it.
  AddCampo({.FieldName = "PESQUISAAVANCADA",
            .Tipo = TnTipoCampoCad::SmallInt,
            .DisplayLabel = "Pesquisa Avançada",
            .Required = true,
            .Definicao = {.NomesValores = QStringLiteral("Somente por Competência=0\r\nCompetência, Vencimento e Imposto=1"),
                          .TipoControle = TnTipoControle::ntcComboBox}});
}

TnKivDMKIVOKORVANEMENUATIV::~TnKivDMKIVOKORVANEMENUATIV() = default;

// The error message and the two validations apply in both modes; what follows the Avulso test is
// for the module on its own. From then on FMenus doubles as the mark of that mode: CaminhoMenu,
// TrocouMenu and ValidarAcao test it to know where the action comes from.
void TnKivDMKIVOKORVANEMENUATIV::DepoisConfigurar() {
  TnDMClientDataSet::DepoisConfigurar();
  // a second link of the same menu and activity: the table's key refuses it, with this message
  TnKivErrorHandler(*this, MensagemDuplicada);
  AddValidacao(QStringLiteral("ACAO"), [this] { return ValidarAcao(); });
  AddValidacao(QStringLiteral("PESQUISAAVANCADA"), [this] { return ValidarPesquisaAvancada(); });
  if (!Avulso()) return;
  FMenus = std::make_unique<TnKivMenusSuite>();
  EdVisibleField(QStringLiteral("KORVANEMENUID"), true);
  // the path is a column of the grid only: on the record it shows beside the menu's code
  FieldByName(QStringLiteral("MENU")).Visible = true;
  // the menu first, its path beside its code
  GerenteGrid().SetVisibleColumns(QStringLiteral("KORVANEMENUID;MENU;ATIVIDADEID;ACAO;PESQUISAAVANCADA"));
  // The path follows from the menu's code, so its column is wide enough to read but closed to
  // typing.
  if (TnGerenteColuna* c = GerenteGrid().GetColuna(QStringLiteral("MENU"))) {
    c->SetLargura(420);
    c->SetReadOnly(true);
  }
}

// Reads a menu's row at the first request and keeps it by id, so validating or painting many links
// does not query again. An id without a row is kept too, with the values of an untouched TnMenu,
// and a change made to the menu table later is not seen for an id already held.
TnKivDMKIVOKORVANEMENUATIV::TnMenu TnKivDMKIVOKORVANEMENUATIV::Menu(qint64 AId) {
  if (!FMenusTabela.contains(AId)) {
    TnMenu m;
    TnKivUtilitarios::ExecSql(
        QStringLiteral("select MODULO, NOMEINTERNO, PERMITIRPESQUISAAVANCADA from KIVOKORVANEMENU where ID=") +
            QString::number(AId),
        [&m](TnClientDataSet& ds) {
          // From the stored count, which starts at one, to the count from zero that
          // LocalizarAction expects; ValidarAcao adds the one back for OpcoesAcao.
          m.Modulo = ds.Fields(0).AsInteger() - 1;
          m.NomeInterno = ds.Fields(1).AsString();
          m.PermitePesquisaAvancada = ds.Fields(2).AsString().trimmed() == u'1';
        });
    FMenusTabela.insert(AId, m);
  }
  return FMenusTabela.value(AId);
}

// Gives the text of the MENU field. The grid may ask for it at each painting, so the finished path
// is kept by id in FCaminhos, above the row cache of Menu. Under the tree there are no actions to
// search and the bare id is returned.
QString TnKivDMKIVOKORVANEMENUATIV::CaminhoMenu(const QVariant& AId) {
  if (!AId.isValid() || AId.isNull()) return {};
  const qint64 id = AId.toLongLong();
  if (!FMenus) return QString::number(id);
  auto it = FCaminhos.constFind(id);
  if (it == FCaminhos.cend()) {
    const TnMenu m = Menu(id);
    // A negative module with an empty name is taken as a menu that was not found, and its number
    // is shown instead of a path.
    it = FCaminhos.insert(id, m.Modulo < 0 && m.NomeInterno.isEmpty() ? QString::number(id)
                                                                       : FMenus->Caminho(m.Modulo, m.NomeInterno));
  }
  return *it;
}

// Runs when the menu's code changes. Under the tree it does nothing, because the action arrives
// through ConfigurarOpcoesAcao; alone it finds the action itself and copies the code into MENU,
// which the grid shows as the path. Clearing the code also clears MENU and the action.
void TnKivDMKIVOKORVANEMENUATIV::TrocouMenu() {
  if (!FMenus) return;
  TnClientDataSet& c = nClientDataSet();
  const TnField& id = c.FieldByName(QStringLiteral("KORVANEMENUID"));
  const TnMenu m = id.IsNull() ? TnMenu{} : Menu(id.AsLargeInt());
  FAction = id.IsNull() ? nullptr : FMenus->LocalizarAction(m.Modulo, m.NomeInterno);
  if (id.IsNull())
    c.FieldByName(QStringLiteral("MENU")).Clear();
  else
    c.FieldByName(QStringLiteral("MENU")).SetAsLargeInt(id.AsLargeInt());
  // a new link starts as a new link under the tree would: "Todas, Exceto Executar" for a report, else "Executar"
  if (c.State() == TnDataSetState::dsInsert) {
    c.FieldByName(QStringLiteral("ACAO")).SetAsInteger(dynamic_cast<TnActionPower*>(FAction) ? 6 : 0);
    // If the user had picked the advanced search for one menu and then moved to another that does
    // not permit it, the leftover 1 would be refused on validation. Only a record being inserted
    // is adjusted; one being edited keeps its value and is left to the validation.
    if (!m.PermitePesquisaAvancada) c.FieldByName(QStringLiteral("PESQUISAAVANCADA")).SetAsInteger(0);
  }
}

// An empty result means the option is accepted. A missing menu or option is passed over here, as
// both fields are declared required.
QString TnKivDMKIVOKORVANEMENUATIV::ValidarAcao() {
  const TnField& menu = FieldByName(QStringLiteral("KORVANEMENUID"));
  const TnField& acao = FieldByName(QStringLiteral("ACAO"));
  if (menu.IsNull() || acao.IsNull()) return {};
  const TnMenu m = Menu(menu.AsLargeInt());
  // under the tree the menu's action is the one the tree found; alone it is looked up
  const TnAction* a = FMenus ? FMenus->LocalizarAction(m.Modulo, m.NomeInterno) : FAction;
  // a menu whose action the running suite lacks keeps any stored option
  if (!a) return {};
  // Each option line ends in "=" and its code, so comparing the end of the line finds the code
  // without reading the caption. For a report in stored module 2, code 5 looks for "=5", finds no
  // such line and gets the message; code 6 on a menu that is not a report fails too, since its
  // only line ends in "=0".
  const QString codigo = u'=' + QString::number(acao.AsInteger());
  for (const QString& linha : OpcoesAcao(a, m.Modulo + 1).split(kCRLF))
    if (linha.trimmed().endsWith(codigo)) return {};
  return MensagemAcaoInvalida;
}

// Zero, the search by period alone, suits any menu, so the menu's row is read only for another
// value.
QString TnKivDMKIVOKORVANEMENUATIV::ValidarPesquisaAvancada() {
  const TnField& menu = FieldByName(QStringLiteral("KORVANEMENUID"));
  if (menu.IsNull() || FieldByName(QStringLiteral("PESQUISAAVANCADA")).AsInteger() == 0) return {};
  return Menu(menu.AsLargeInt()).PermitePesquisaAvancada ? QString() : MensagemPesquisaAvancada;
}

// Returns "caption=code" lines, where AModulo is the stored module number, counted from one. An
// action counts as a report when it is a TnActionPower. A report in module 3 gets codes 0 to 6, a
// report in module 1 the same without 5, and any other action just code 0.
QString TnKivDMKIVOKORVANEMENUATIV::OpcoesAcao(const TnAction* AAction, int AModulo) {
  QStringList l{QStringLiteral("Executar (f9)=0")};
  // no action yet (the declaration): every option, so that any stored code reads
  const bool relatorio = !AAction || dynamic_cast<const TnActionPower*>(AAction);
  if (relatorio) {
    l << QStringLiteral("Impressão (Ctrl + P)=1") << QStringLiteral("Exportar p/ Arquivo (Ctrl + E)=2")
      << QStringLiteral("Enviar p/ E-mail (Ctrl + M)=3") << QStringLiteral("Publicar Sulmi (Ctrl + I)=4");
    if (!AAction || AModulo == kModuloBrisel) l << QStringLiteral("Publicar no Brisel (Ctrl + I)=5");
    l << QStringLiteral("Todas, Exceto Executar=6");
  }
  return l.join(kCRLF);
}

// Fits the links to the menu selected in the tree. Permission and module are read from the
// master's current row, so the master must already stand on that menu, as SelecionarNo sees to;
// otherwise the options would be those of another menu. AAction is also kept for the defaults of
// new links and for ValidarAcao.
void TnKivDMKIVOKORVANEMENUATIV::ConfigurarOpcoesAcao(TnAction* AAction) {
  FAction = AAction;
  TnDMClientDataSet* menu = DmMaster();
  // The master is tested for existence, for being open and for having rows before a field is read;
  // failing that, the advanced search stays hidden and the module counts as 0, which matches no
  // real one.
  const bool avancada = menu && menu->nClientDataSet().Active() && !menu->nClientDataSet().IsEmpty() &&
                        menu->FieldByName(QStringLiteral("PERMITIRPESQUISAAVANCADA")).AsString().trimmed() == u'1';
  EdVisibleField(QStringLiteral("PESQUISAAVANCADA"), avancada);
  if (TnGerenteColuna* c = GerenteGrid().GetColuna(QStringLiteral("PESQUISAAVANCADA"))) c->SetVisivel(avancada);
  const int modulo = menu && menu->nClientDataSet().Active() && !menu->nClientDataSet().IsEmpty()
                         ? menu->FieldByName(QStringLiteral("MODULO")).AsInteger()
                         : 0;
  SetNomesValores(QStringLiteral("ACAO"), OpcoesAcao(AAction ? AAction : nullptr, modulo));
}

void TnKivDMKIVOKORVANEMENUATIV::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetNewRecord(ADataSet);
  ADataSet.FieldByName(QStringLiteral("PESQUISAAVANCADA")).SetAsInteger(0);
  // FAction is the action of the last menu chosen. Alone, the user may still pick another menu for
  // this record, and TrocouMenu then sets the option again.
  ADataSet.FieldByName(QStringLiteral("ACAO")).SetAsInteger(dynamic_cast<TnActionPower*>(FAction) ? 6 : 0);
}

// ---- the tree -----------------------------------------------------------------------------------------------------

TnKivDPAssociarAtividadesMenus::TnKivDPAssociarAtividadesMenus() : FRaiz(std::make_unique<TnKivNoMenu>()) {
  SetCaption(QStringLiteral("Associar Atividades com Menus Korvane"));
  AddParam({.Nome = pFiltro, .Caption = QStringLiteral("Filtrar por palavra-chave"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = pIncluirMenus, .Caption = QStringLiteral("Incluir menus no filtro"), .Tipo = TnTipoParametro::SimNao,
            .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("1"), .Obrigatorio = true});
  FRaiz->Texto = QStringLiteral("Módulos");
  // a keyword typed only filters the tree: nothing to lose on closing
  SetPerguntarAoDescartar(false);
}

TnKivDPAssociarAtividadesMenus::~TnKivDPAssociarAtividadesMenus() {
  // the window goes before what it shows; the menu module then takes its detail of links with it
  DestruirForm();
}

// The actions must exist before the tree is built: without FMenus LocalizarAction finds nothing,
// and with no keyword typed each menu would be reported as renamed or deleted.
void TnKivDPAssociarAtividadesMenus::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  FMenus = std::make_unique<TnKivMenusSuite>();
  GetDMKorvaneMenu();
  CarregarMenus();
}

// Creates the menu module at the first call and returns the same one afterwards. The links are
// made as its detail on ID, so moving the menu cursor decides which links are shown. FDMLinks is a
// plain pointer to that detail and lives only as long as the menu module.
TnDMClientDataSet& TnKivDPAssociarAtividadesMenus::GetDMKorvaneMenu() {
  if (!FDMKorvaneMenu) {
    TnKivUtilitarios::ExecutarComMensagem(nullptr, QStringLiteral("Carregando associações de menus..."), [this] {
      // an instance of its own, beside any other screen over the menus
      FDMKorvaneMenu = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMKIVOKORVANEMENU"), nullptr,
                                                                     QStringLiteral("_assoc"));
      TnDMClientDataSet* menu = FDMKorvaneMenu.get();
      menu->Configurar();
      menu->Abrir();
      FDMLinks = dynamic_cast<TnKivDMKIVOKORVANEMENUATIV*>(
          menu->CriarDetalhe(TnKivDMKIVOKORVANEMENUATIV::NomeClasse, QStringLiteral("ID"), nullptr, false));
      if (!FDMLinks) throw Exception(QStringLiteral("O cadastro de associações de menus não está disponível."));
    });
  }
  return *FDMKorvaneMenu;
}

// The first call is needed for its effect: it is what sets FDMLinks.
TnKivDMKIVOKORVANEMENUATIV& TnKivDPAssociarAtividadesMenus::DMLinks() {
  GetDMKorvaneMenu();
  return *FDMLinks;
}

TnAction* TnKivDPAssociarAtividadesMenus::LocalizarAction(int AModulo, const QString& ANomeInterno) const {
  return FMenus ? FMenus->LocalizarAction(AModulo, ANomeInterno) : nullptr;
}

// The keyword is searched without regard to case in caption, internal name and category together,
// so a word from a branch keeps the menus below it. With a keyword typed, a menu without an action
// is dropped here; such menus are therefore collected and reported only when the filter is empty.
bool TnKivDPAssociarAtividadesMenus::PassaFiltro(const TnAction* AAction, const QString& ANomeInterno) const {
  const QString filtro = Param(pFiltro).GetAsString().trimmed().toUpper();
  if (filtro.isEmpty()) return true;
  if (!AAction) return false;
  return (AAction->Caption + ANomeInterno + AAction->Category).toUpper().contains(filtro);
}

// Rebuilds the whole tree from the menu rows. Clearing FRaiz->Filhos destroys the old nodes, so a
// TnKivNoMenu pointer taken before this call is no longer valid; the selection is dropped first
// for that reason, which also hides the activities.
void TnKivDPAssociarAtividadesMenus::CarregarMenus() {
  TnKivUtilitarios::ExecutarComMensagem(nullptr, QStringLiteral("Criando árvore de menus..."), [this] {
    FListaActionsInvalidas.clear();
    FArquivoLog.clear();
    SelecionarNo(nullptr);
    FRaiz->Filhos.clear();
    TnClientDataSet& menus = GetDMKorvaneMenu().nClientDataSet();
    // The loop below moves the cursor the links depend on, so its place is remembered and restored
    // at the end; -1 stands for an empty data set with no place to return to.
    const TnBookmark atual = menus.IsEmpty() ? -1 : menus.GetBookmark();
    for (menus.First(); !menus.Eof(); menus.Next()) {
      const int modulo = menus.FieldByName(QStringLiteral("MODULO")).AsInteger() - 1;
      const QString nomeInterno = menus.FieldByName(QStringLiteral("NOMEINTERNO")).AsString();
      TnAction* acao = LocalizarAction(modulo, nomeInterno);
      if (!PassaFiltro(acao, nomeInterno)) continue;
      if (!acao) {
        // Records the name in the form LocalizarAction searched for. qMax keeps a stored module of
        // 0, which becomes -1, from being cast to a negative enumeration value; it is logged under
        // the first module.
        FListaActionsInvalidas = Nutil::Add(FListaActionsInvalidas,
                                            Nutilpersonal::NomeEnumeracaoModulo(TnPerModulo(qMax(0, modulo))) +
                                                QStringLiteral("_act") + nomeInterno,
                                            kCRLF);
        continue;
      }
      // Walks down from the root one step at a time, reusing a child with the same text and adding
      // one where there is none. Categories "Fiscal\A" and "FISCAL\B" thus share one branch,
      // spelled as in the row read first, and the caption with its internal name becomes the last
      // node.
      TnKivNoMenu* no = FRaiz.get();
      QStringList passos =
          TnKivUtilitariosApuracaoImpostos::LimparIndicesPath(acao->Category, false).split(u'\\', Qt::SkipEmptyParts);
      passos << acao->Caption + QStringLiteral(" (") + nomeInterno + u')';
      for (const QString& passo : passos) {
        const QString texto = passo.trimmed();
        if (texto.isEmpty()) continue;
        TnKivNoMenu* filho = nullptr;
        for (const auto& f : no->Filhos)
          if (f->Texto.trimmed().toUpper() == texto.toUpper()) {
            filho = f.get();
            break;
          }
        if (!filho) {
          auto novo = std::make_unique<TnKivNoMenu>();
          novo->Texto = texto;
          novo->Pai = no;
          // The address is taken before the move, because novo is empty once the parent's list
          // owns the node. Pai points back without owning.
          filho = novo.get();
          no->Filhos.push_back(std::move(novo));
        }
        no = filho;
      }
      // a second menu row on the same leaf: the leaf keeps the first one's id
      if (!no->Folha()) {
        no->MenuId = menus.FieldByName(QStringLiteral("ID")).AsLargeInt();
        no->Acao = acao;
      }
    }
    if (atual >= 0 && menus.BookmarkValid(atual)) menus.GotoBookmark(atual);
    if (!FListaActionsInvalidas.isEmpty()) {
      // The time in the name, down to the second, keeps reports of different runs apart. When no
      // action is missing, FArquivoLog stays empty and no file is written.
      FArquivoLog = Nutil::PegarDirTemp() + QStringLiteral("log_actions_invalidas_") +
                    Nutil::Now().toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt");
      TnKivUtilitarios::SalvarEmArquivo(FListaActionsInvalidas.toUtf8(), FArquivoLog);
      Msg(TnTipoMensagem::tmAlerta,
          QStringLiteral("Atenção: alguns recursos não puderam ser exibidos na árvore pois foram renomeados ou "
                         "excluídos.") +
              kCRLF + QStringLiteral("Por favor entre em contato com o suporte. Mais detalhes em: %1").arg(FArquivoLog));
    }
  });
  // Called once the tree is complete and the cursor is back, so whoever shows the tree can replace
  // the nodes it held.
  OnArvoreAlterada();
}

// Follows a path such as "Fiscal / Impostos" from the root's children down, ignoring case and the
// spaces around each step. The root's own text is not part of the path, an empty path returns the
// root, and a step without a match returns nullptr.
const TnKivNoMenu* TnKivDPAssociarAtividadesMenus::LocalizarNo(const QString& ACaminho) const {
  const TnKivNoMenu* no = FRaiz.get();
  for (const QString& passo : ACaminho.split(u'/', Qt::SkipEmptyParts)) {
    const TnKivNoMenu* proximo = nullptr;
    for (const auto& f : no->Filhos)
      if (f->Texto.compare(passo.trimmed(), Qt::CaseInsensitive) == 0) proximo = f.get();
    if (!proximo) return nullptr;
    no = proximo;
  }
  return no;
}

void TnKivDPAssociarAtividadesMenus::SelecionarNo(const TnKivNoMenu* ANo) {
  const bool folha = ANo && ANo->Folha();
  if (folha) {
    TnClientDataSet& menus = GetDMKorvaneMenu().nClientDataSet();
    // The menu data set is placed on the leaf's row first, since ConfigurarOpcoesAcao reads from
    // that row. If the row is gone the exception leaves the visibility as it was.
    if (!menus.Locate(QStringLiteral("ID"), {ANo->MenuId}))
      throw Exception(QStringLiteral("O menu %1 não existe mais.").arg(ANo->MenuId));
    DMLinks().ConfigurarOpcoesAcao(ANo->Acao);
  }
  // The notice goes out only when the state changes: moving from one leaf to another sends none,
  // moving from a leaf to a branch or to no node sends false.
  if (folha != FAtividadesVisiveis) {
    FAtividadesVisiveis = folha;
    OnAtividadesVisiveis(folha);
  }
}

// Looks at the node's own text alone, unlike PassaFiltro, so a menu kept because of its category
// is not highlighted itself while the matching branch above it is. The root has no Pai and is left
// out.
bool TnKivDPAssociarAtividadesMenus::Destacado(const TnKivNoMenu& ANo) const {
  const QString filtro = Param(pFiltro).GetAsString().trimmed().toUpper();
  return !filtro.isEmpty() && ANo.Pai && ANo.Texto.toUpper().contains(filtro);
}

// Running the dialog means applying the keyword: the tree is built again with the parameters as
// they now stand.
void TnKivDPAssociarAtividadesMenus::Executar() {
  TnDMPowerParam::Executar();
  CarregarMenus();
}
