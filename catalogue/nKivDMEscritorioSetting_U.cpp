/*
 * Configures the office settings form, its two category mapping grids, the category register and
 * their look-ups. Field builders shared by each form and its look-up take a flag for what differs
 * between them, and every query must supply the columns its builder declares. On the settings form
 * one flag of the current row drives everything else: dataset events lead to
 * AplicarRegrasIntegracao, which switches fields and mapping grids, and to AtualizarBotoes, which
 * keeps the form to a single row. FSemLinha carries the fact that the table was empty across an
 * insert, so a cancel can offer the new-row button again.
 */
#include "catalogue/nKivDMEscritorioSetting_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "core/nException_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "occurrences/nKivSincUtils_U.h"

namespace {

// Classes are found by these strings: CadCons, the detail names and LinkLookupCadastro below
// repeat them, so a rename has to reach all of those places.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKIVOESCRITORIOSETTING>(QStringLiteral("TnKivDMKIVOESCRITORIOSETTING")),
     Nutilform::DefinirClasse<TnKivDCKIVOESCRITORIOSETTING>(QStringLiteral("TnKivDCKIVOESCRITORIOSETTING")),
     Nutilform::DefinirClasse<TnKivDMKIVOSETTINGSCATEGFLUXO>(QStringLiteral("TnKivDMKIVOSETTINGSCATEGFLUXO")),
     Nutilform::DefinirClasse<TnKivDCKIVOSETTINGSCATEGFLUXO>(QStringLiteral("TnKivDCKIVOSETTINGSCATEGFLUXO")),
     Nutilform::DefinirClasse<TnKivDMKIVOSETTINGSCATEGGRUPO>(QStringLiteral("TnKivDMKIVOSETTINGSCATEGGRUPO")),
     Nutilform::DefinirClasse<TnKivDCKIVOSETTINGSCATEGGRUPO>(QStringLiteral("TnKivDCKIVOSETTINGSCATEGGRUPO")),
     Nutilform::DefinirClasse<TnKivDMKIVOVEXTACATEGORIA>(QStringLiteral("TnKivDMKIVOVEXTACATEGORIA")),
     Nutilform::DefinirClasse<TnKivDCKIVOVEXTACATEGORIA>(QStringLiteral("TnKivDCKIVOVEXTACATEGORIA"))});

using T = TnTipoCampoCad;

// Fourteen nines: the highest id that the fields built by Id accept.
constexpr qint64 kIdMaximo = 99999999999999;
// Used both to create the detail and to show or hide it, so the two calls cannot drift apart. The
// text must equal the name registered above.
const QString kCategFluxo = QStringLiteral("TnKivDMKIVOSETTINGSCATEGFLUXO");
const QString kCategGrupo = QStringLiteral("TnKivDMKIVOSETTINGSCATEGGRUPO");
// the fields the help-desk integration needs
const QStringList kCamposIntegracao = {QStringLiteral("CODKAMBITO"), QStringLiteral("CODKATIVIDADETIPO"),
                                       QStringLiteral("INTERVALOAVISOS")};

// A "1"/"0" flag shown as a combo.
TnDefCampo Flag(const char* ANome, const char* ALabel, bool ARequerido, bool AVisivel = true) {
  // The test is exact: "1" and "0" pass, while "2" or a "1" followed by a blank gets the error
  // message. New rows start at "1" unless the module's new-record event sets something else, as
  // the settings form does for INTEGRARVEXTA.
  return {
      .FieldName = ANome,
      .Tipo = T::FixedChar,
      .Size = 1,
      .DisplayLabel = ALabel,
      .Required = ARequerido,
      .Visible = AVisivel,
      .DefaultExpression = QStringLiteral("1"),
      .ConstraintErrorMessage = QStringLiteral("Valor lógico inválido!"),
      .CustomConstraint =
          [](const TnField& F) { return F.AsString() == QStringLiteral("1") || F.AsString() == QStringLiteral("0"); },
      .Definicao = {.Dicionario = "DICSIMNAO",
                    .NomesValores = "Sim=1;Não=0",
                    .TipoControle = TnTipoControle::ntcComboBox,
                    .Hint = "Valor lógico"}};
}

// An id in its range, with the message of the range.
TnDefCampo Id(const char* ANome, const char* ADicionario, const char* AMensagem, const char* AHint, bool ARequerido) {
  // Zero and negative ids fall outside the range, which runs from 1 to kIdMaximo. The message goes
  // through fromUtf8 because the literals hold accented letters. No label is set here; a caller
  // that wants its own adds it to the returned definition.
  return {.FieldName = ANome, .Tipo = T::LargeInt, .Required = ARequerido, .MinValue = 1, .MaxValue = kIdMaximo,
          .ConstraintErrorMessage = QString::fromUtf8(AMensagem),
          .Definicao = {.Dicionario = ADicionario, .DadoEscala = 5, .Hint = AHint}};
}

// Builds the fields for the form and for its look-up. AIntegrarMudou is called when the
// integration flag changes; the look-up passes none, as it has no rules to apply.
void CamposEscritorio(TnDMClientDataSet& ADM, bool AConsulta, std::function<void(TnField&)> AIntegrarMudou = {}) {
  TnDefCampo id = Id("ID", "CODKESCRITORIOSETTING", "Código da Configuração de Escritório!",
                     "Informe o código da Configuração de Escritório", false);
  // Shown in the look-up, where the user picks by it, and hidden on the form, where there is a
  // single row to edit.
  id.Visible = AConsulta;
  id.ReadOnly = true;
  // the next code is the framework's (the row has no sequence)
  id.Definicao.AutoIncrementar = !AConsulta;
  ADM.AddCampo(id);
  ADM.AddCampo(Flag("ISSATURDAYWORKINGDAY", "Considerar Sábado Dia Útil", true));
  ADM.AddCampo({.FieldName = "TABELAFERIADOID", .Tipo = T::SmallInt,
                .Definicao = {.Dicionario = "CODIGOTABFERIADO", .DadoEscala = 3,
                              .TipoControle = TnTipoControle::ntcLinkEdit,
                              .Hint = "Informe o código da Tabela do Feriado"}});
  // Filled by the query's join rather than stored in the settings row; DescricaoDe ties it to the
  // id it describes. NOMEAMBITO and NOMETIPO work the same way.
  ADM.AddCampo({.FieldName = "DESCRTABELAFERIADO", .Size = 100, .DisplayLabel = "Feriados",
                .Definicao = {.DescricaoDe = "TABELAFERIADOID"}});
  ADM.AddCampo({.FieldName = "DIASAVENCER", .Tipo = T::Integer, .DisplayLabel = "Dias de Atividades a Vencer",
                .Definicao = {.DadoEscala = 9}});
  // Hidden and not required: a new row takes the default "1" from Flag without the user seeing it.
  ADM.AddCampo(Flag("CONFERIRATIVSBAIXASAUTOMATICAS", "Conferir Atividades das Baixas Automáticas", false, false));
  TnDefCampo integrar = Flag("INTEGRARVEXTA", "Integrar com Vexta", true);
  integrar.Definicao.CaptionSeparador = QStringLiteral("Configurações Vexta/Ozi");
  // Lets the form react as soon as the flag is changed, before the row is posted.
  integrar.Definicao.OnChange = std::move(AIntegrarMudou);
  ADM.AddCampo(integrar);
  // Not required here, because the need depends on the integration flag; AplicarRegrasIntegracao
  // sets it for the current row. The same goes for CODKATIVIDADETIPO and INTERVALOAVISOS.
  TnDefCampo ambito = Id("CODKAMBITO", "CODKAMBITO", "Código de âmbito inválido!", "Informe o código de âmbito", false);
  ambito.Definicao.TipoControle = TnTipoControle::ntcLinkEdit;
  ADM.AddCampo(ambito);
  ADM.AddCampo({.FieldName = "NOMEAMBITO", .Size = 150, .DisplayLabel = "Nome do Âmbito",
                .Definicao = {.DescricaoDe = "CODKAMBITO"}});
  TnDefCampo tipo = Id("CODKATIVIDADETIPO", "CODKATIVIDADETIPO", "Código de tipo de atividade inválido!",
                       "Informe o código de tipo de atividade", false);
  tipo.Definicao.TipoControle = TnTipoControle::ntcLinkEdit;
  ADM.AddCampo(tipo);
  ADM.AddCampo({.FieldName = "NOMETIPO", .Size = 150, .DisplayLabel = "Nome do Tipo",
                .Definicao = {.DescricaoDe = "CODKATIVIDADETIPO"}});
  // The look-up's query does not select the two columns below, so declaring them for it would
  // leave fields with no column behind them.
  if (AConsulta) return;
  ADM.AddCampo({.FieldName = "INTERVALOAVISOS", .Tipo = T::SmallInt,
                .DisplayLabel = "Intervalo entre notificações (minutos)", .Definicao = {.DadoEscala = 4}});
  // the client portal of the office, for the help desk and for the documents the agenda opens
  ADM.AddCampo({.FieldName = "URLOZI", .Size = 255, .DisplayLabel = "Url do Korvane Ozi",
                .Definicao = {.Hint = "Endereço do portal do cliente, como https://portal.exemplo"}});
}

// The settings row and the category of a mapping.
void CamposMapeamento(TnDMClientDataSet& ADM, bool AConsulta) {
  // Shared by the flow and group mappings. On the form the settings id is the detail key linking
  // the row to its parent, so it is hidden; the stand-alone look-up has no parent and shows it.
  TnDefCampo escritorio = Id("ESCRITORIOSETTINGID", "CODKESCRITORIOSETTING", "Código da Configuração de Escritório!",
                             "Informe o código da Configuração de Escritório", true);
  escritorio.Visible = AConsulta;
  ADM.AddCampo(escritorio);
  // the category's name first: its code is the portal's GUID
  ADM.AddCampo({.FieldName = "DESCRICAOCATEGORIA", .Size = 250, .DisplayLabel = "Categoria",
                .Definicao = {.DescricaoDe = "CODKVEXTACATEGORIA"}});
  // The link opens the category look-up by its registered class name, matches on the code and
  // brings back DESCRICAO, so the user need not know the code.
  ADM.AddCampo({.FieldName = "CODKVEXTACATEGORIA", .Size = 50, .DisplayLabel = "Código da Categoria", .Required = true,
                .Definicao = {.Dicionario = "CODKVEXTACATEGORIA", .LinkLookupCadastro = "TnKivDCKIVOVEXTACATEGORIA",
                              .LinkLookupKeyFields = "CODKVEXTACATEGORIA", .LinkLookupResultField = "DESCRICAO",
                              .TipoControle = TnTipoControle::ntcLinkEdit}});
}

void CamposCategFluxo(TnDMClientDataSet& ADM, bool AConsulta) {
  CamposMapeamento(ADM, AConsulta);
  // The range message is left empty; a flow that cannot be used is reported by ValidarDado with
  // its own text.
  TnDefCampo fluxo = Id("CODKFLUXO", "CODKFLUXO", "", "Informe o código de fluxo", true);
  fluxo.DisplayLabel = QStringLiteral("Fluxo");
  ADM.AddCampo(fluxo);
  ADM.AddCampo({.FieldName = "NOMEFLUXO", .Size = 255, .DisplayLabel = "Nome do Fluxo",
                .Definicao = {.DescricaoDe = "CODKFLUXO"}});
}

// Mirrors CamposCategFluxo with the group in place of the flow; the field names must match the
// columns and aliases of kSqlCategGrupo.
void CamposCategGrupo(TnDMClientDataSet& ADM, bool AConsulta) {
  CamposMapeamento(ADM, AConsulta);
  // picked by the user: a new row leaves it empty until then
  ADM.AddCampo({.FieldName = "CODKGRUPO", .Tipo = T::LargeInt, .DisplayLabel = "Grupo", .Required = true,
                .Definicao = {.Dicionario = "CODKGRUPO", .DadoEscala = 5, .Hint = "Informe o código de grupo"}});
  ADM.AddCampo({.FieldName = "NOMEGRUPO", .Size = 255, .DisplayLabel = "Nome do Grupo",
                .Definicao = {.DescricaoDe = "CODKGRUPO"}});
}

// Takes no mode flag: the register and the look-up declare exactly the same two fields.
void CamposCategoria(TnDMClientDataSet& ADM) {
  // the name first, the portal's GUID after it
  ADM.AddCampo({.FieldName = "DESCRICAO", .Size = 250, .DisplayLabel = "Descrição ",
                .Definicao = {.Dicionario = "DICSTR250"}});
  ADM.AddCampo({.FieldName = "CODKVEXTACATEGORIA", .Size = 50, .DisplayLabel = "Categoria", .Required = true,
                .Definicao = {.Dicionario = "CODKVEXTACATEGORIA"}});
}

// The names of the settings' and the mappings' links, joined with their rows.
const QString kSqlNomesEscritorio = QStringLiteral(
    "tf.DESCRTABELAFERIADO, am.NOME as NOMEAMBITO, tp.NOME as NOMETIPO from KIVOESCRITORIOSETTING t_t left join "
    "TABELAFERIADO tf on tf.CODIGOTABFERIADO = t_t.TABELAFERIADOID left join KIVOAMBITOTIPOS am on am.ID = "
    "t_t.CODKAMBITO left join KIVOATIVIDADETIPOS tp on tp.ID = t_t.CODKATIVIDADETIPO ORDER BY t_t.ID");
// Left joins keep a mapping in the list even when its category or flow has no matching row; the
// name is then null. The aliases DESCRICAOCATEGORIA and NOMEFLUXO must equal the field names
// declared in the builders.
const QString kSqlCategFluxo = QStringLiteral(
    "Select t_t.ESCRITORIOSETTINGID,t_t.CODKVEXTACATEGORIA,c.DESCRICAO as DESCRICAOCATEGORIA,t_t.CODKFLUXO,f.NOME as "
    "NOMEFLUXO from KIVOSETTINGSCATEGFLUXO t_t left join KIVOVEXTACATEGORIA c on c.CODKVEXTACATEGORIA = "
    "t_t.CODKVEXTACATEGORIA left join KIVOFLUXOS f on f.ID = t_t.CODKFLUXO ORDER BY T_T.ESCRITORIOSETTINGID,"
    "T_T.CODKVEXTACATEGORIA,T_T.CODKFLUXO");
// Same shape as the flow query, joined to KIVOGRUPOS; the sort order matches the index given by
// the modules that use it.
const QString kSqlCategGrupo = QStringLiteral(
    "Select t_t.ESCRITORIOSETTINGID,t_t.CODKVEXTACATEGORIA,c.DESCRICAO as DESCRICAOCATEGORIA,t_t.CODKGRUPO,g.NOME as "
    "NOMEGRUPO from KIVOSETTINGSCATEGGRUPO t_t left join KIVOVEXTACATEGORIA c on c.CODKVEXTACATEGORIA = "
    "t_t.CODKVEXTACATEGORIA left join KIVOGRUPOS g on g.ID = t_t.CODKGRUPO ORDER BY T_T.ESCRITORIOSETTINGID,"
    "T_T.CODKVEXTACATEGORIA,T_T.CODKGRUPO");

// Sorted by code, not by description, in line with the index of both category modules.
const QString kSqlCategorias = QStringLiteral(
    "Select t_t.CODKVEXTACATEGORIA,t_t.DESCRICAO from KIVOVEXTACATEGORIA t_t ORDER BY T_T.CODKVEXTACATEGORIA");

}  // namespace

// ---- office settings --------------------------------------------------------------------------------------------------

TnKivDMKIVOESCRITORIOSETTING::TnKivDMKIVOESCRITORIOSETTING() {
  // This part must end with a comma, because kSqlNomesEscritorio goes on with more columns before
  // its FROM. The joins there are left joins: a settings row with no holiday table, scope or
  // activity type still comes back, where inner joins would drop it and make the table look empty.
  DefinirModulo({.CommandText = QStringLiteral("Select t_t.INTEGRARVEXTA,t_t.CODKATIVIDADETIPO,t_t.CODKAMBITO,"
                                               "t_t.CONFERIRATIVSBAIXASAUTOMATICAS,t_t.DIASAVENCER,t_t.TABELAFERIADOID,"
                                               "t_t.ISSATURDAYWORKINGDAY,t_t.ID, t_t.INTERVALOAVISOS, t_t.URLOZI,") +
                                kSqlNomesEscritorio,
                 .Caption = QStringLiteral("Opções e Definições Gerais Kivo"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCKIVOESCRITORIOSETTING"),
                 .Indexs = QStringLiteral("ID")});
  // The form's rules run on each change of the flag, so the dependent fields and grids follow it
  // while the user is still editing.
  CamposEscritorio(*this, false, [this](TnField&) { AplicarRegrasIntegracao(); });
  // a second row refused by the table: another desktop created the settings first
  OnReconcileError = [this](TnClientDataSet&, const EnDatabaseError& AErro, TnUpdateKind AKind) {
    // Only an insert that breaks a key means that somebody else's row came first. An update, or an
    // insert that failed for another reason, goes to the framework's usual handling, so the
    // special message never hides a different error.
    if (AKind != TnUpdateKind::ukInsert || !AErro.EhViolacaoChave()) return ReconciliarPadrao(AErro);
    MensagemErro = MsgCriadaPorOutroUsuario;
    Ndialogs::nMessageDlg(MensagemErro, TnMsgDlgType::mtError, {QStringLiteral("OK")});
    return TnReconcileAction::raRefresh;
  };
}

// The details have to exist before AplicarRegrasIntegracao sets their visibility. If the dataset
// is not open yet, Integrando answers false and the grids start hidden; the after-open event then
// applies the rules to the real row.
void TnKivDMKIVOESCRITORIOSETTING::DepoisConfigurar() {
  TnPageControlCadastro* pagina = CriarPageControl(QStringLiteral("pgcCategoriasVexta"), 300);
  CriarDetalhe(kCategFluxo, QStringLiteral("ID"), pagina, false);
  CriarDetalhe(kCategGrupo, QStringLiteral("ID"), pagina, false);
  AplicarRegrasIntegracao();
  AtualizarBotoes();
}

// A closed or empty dataset counts as not integrating, and is tested first so that no field is
// read without a row. The value is trimmed because a fixed-width character column may come back
// padded: "1 " still means on.
bool TnKivDMKIVOESCRITORIOSETTING::Integrando() const {
  const TnClientDataSet& c = nClientDataSet();
  return c.Active() && !c.IsEmpty() &&
         c.FieldByName(QStringLiteral("INTEGRARVEXTA")).AsString().trimmed() == QStringLiteral("1");
}

// Enabled and required move together. With the integration off, a field that stayed required but
// disabled would block the save with no way to fill it in.
void TnKivDMKIVOESCRITORIOSETTING::AplicarRegrasIntegracao() {
  const bool integrando = Integrando();
  for (const QString& campo : kCamposIntegracao) {
    EdEnabledField(campo, integrando);
    EdRequiredField(campo, integrando);
  }
  // Only the visibility of the mapping grids changes here; switching the integration off deletes
  // no mapping.
  SetDetalheVisivel(kCategFluxo, integrando);
  SetDetalheVisivel(kCategGrupo, integrando);
}

void TnKivDMKIVOESCRITORIOSETTING::AtualizarBotoes() {
  // one row: started while the table is empty, never deleted here
  const TnClientDataSet& c = nClientDataSet();
  // Left alone during an insert, so it still tells whether the table was empty before it. Starting
  // from an empty table it is true, stays true while the first row is typed, and turns false once
  // that row is posted.
  if (c.State() != TnDataSetState::dsInsert) FSemLinha = c.Active() && c.IsEmpty();
  // Both conditions matter: while the first row is being typed FSemLinha is still true, and the
  // state test alone keeps a second one from being started.
  SetBotaoHabilitado(TnBotaoCadastro::Novo, FSemLinha && c.State() != TnDataSetState::dsInsert);
  SetBotaoHabilitado(TnBotaoCadastro::Excluir, false);
}

// Runs while the state is still dsInsert, so AtualizarBotoes would switch the button off here; it
// is switched on directly instead. FSemLinha limits this to a table that had no row before the
// insert.
void TnKivDMKIVOESCRITORIOSETTING::nClientDataSetBeforeCancel(TnClientDataSet& ADataSet) {
  // the row being started goes: the table is empty again
  if (ADataSet.State() == TnDataSetState::dsInsert && FSemLinha) SetBotaoHabilitado(TnBotaoCadastro::Novo, true);
}

// Overrides the "1" that Flag gives as default, so the integration fields do not become required
// on a row the user has just started.
void TnKivDMKIVOESCRITORIOSETTING::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  // a new office starts without the help desk
  ADataSet.FieldByName(QStringLiteral("INTEGRARVEXTA")).SetAsString(QStringLiteral("0"));
  // Switched off directly, leaving FSemLinha untouched for a possible cancel.
  SetBotaoHabilitado(TnBotaoCadastro::Novo, false);
}

// The first moment at which the stored row can be read; what was set during configuration may have
// been worked out without data.
void TnKivDMKIVOESCRITORIOSETTING::nClientDataSetAfterOpen(TnClientDataSet&) {
  AplicarRegrasIntegracao();
  AtualizarBotoes();
}

// The rules depend on the current row, so they are applied again when it changes. The buttons
// depend on whether a row exists, and are left to the other events.
void TnKivDMKIVOESCRITORIOSETTING::nClientDataSetAfterScroll(TnClientDataSet&) { AplicarRegrasIntegracao(); }

// The insert is over by now, so FSemLinha is recomputed and, with the posted row present, the
// new-row button stays off.
void TnKivDMKIVOESCRITORIOSETTING::nClientDataSetAfterPost(TnClientDataSet&) { AtualizarBotoes(); }

// A refresh can bring in a row saved elsewhere: going from none to one turns the new-row button
// off and may turn the integration fields on.
void TnKivDMKIVOESCRITORIOSETTING::nClientDataSetAfterRefresh(TnClientDataSet&) {
  AplicarRegrasIntegracao();
  AtualizarBotoes();
}

// Tied to the applied update and not to the post, so that readers are not sent back to the table
// before the new values are in it.
void TnKivDMKIVOESCRITORIOSETTING::nDataSetProviderAfterApplyUpdates(TnClientDataSet&) {
  // written: whoever keeps the settings reads them again
  ConfiguracaoEscritorioDAO().SetRefresh(true);
  AtualizarBotoes();
}

// Selects neither INTERVALOAVISOS nor URLOZI, in step with the early return of CamposEscritorio
// for look-ups; adding one of them means changing both places.
TnKivDCKIVOESCRITORIOSETTING::TnKivDCKIVOESCRITORIOSETTING() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral("Select t_t.CODKATIVIDADETIPO,t_t.CODKAMBITO,"
                                                              "t_t.INTEGRARVEXTA,t_t.CONFERIRATIVSBAIXASAUTOMATICAS,"
                                                              "t_t.DIASAVENCER,t_t.TABELAFERIADOID,"
                                                              "t_t.ISSATURDAYWORKINGDAY,t_t.ID,") +
                                               kSqlNomesEscritorio,
                                .Caption = QStringLiteral("Opções e Definições Gerais Kivo"),
                                .CadCons = QStringLiteral("TnKivDMKIVOESCRITORIOSETTING"),
                                .Indexs = QStringLiteral("ID")}));
  CamposEscritorio(*this, true);
}

// ---- category mappings -------------------------------------------------------------------------------------------------

TnKivDMKIVOSETTINGSCATEGFLUXO::TnKivDMKIVOSETTINGSCATEGFLUXO() {
  // The index follows the query's three sort columns, while the key declared in the class is the
  // first two: the flow is not part of what identifies a mapping.
  DefinirModulo({.CommandText = kSqlCategFluxo,
                 .Caption = QStringLiteral("Fluxos / Categorias Vexta"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCKIVOSETTINGSCATEGFLUXO"),
                 .Indexs = QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA;CODKFLUXO")});
  CamposCategFluxo(*this, false);
}

// An empty flow is let through here, since the field itself is declared as required. Otherwise the
// DAO call is made for its check alone and its result is dropped; a failure is raised again as
// EnField, with the same text, so that it is tied to CODKFLUXO.
void TnKivDMKIVOSETTINGSCATEGFLUXO::ValidarDado() {
  const TnField& fluxo = FieldByName(QStringLiteral("CODKFLUXO"));
  if (fluxo.IsNull()) return;
  try {
    FluxosDAO().ValidarEGetRespFluxo(fluxo.AsLargeInt());
  } catch (const Exception& e) {
    throw EnField(QStringLiteral("CODKFLUXO"), e.Message());
  }
}

TnKivDCKIVOSETTINGSCATEGFLUXO::TnKivDCKIVOSETTINGSCATEGFLUXO() {
  // Same query and fields as the form, but with the settings id visible, as AConsulta is true in
  // the builder.
  DefinirModulo(ModuloConsulta({.CommandText = kSqlCategFluxo,
                                .Caption = QStringLiteral("Fluxos / Categorias"),
                                .CadCons = QStringLiteral("TnKivDMKIVOSETTINGSCATEGFLUXO"),
                                .Indexs = QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA;CODKFLUXO")}));
  CamposCategFluxo(*this, true);
}

TnKivDMKIVOSETTINGSCATEGGRUPO::TnKivDMKIVOSETTINGSCATEGGRUPO() {
  // Differs from the flow mapping in its query, fields and index, and in having no ValidarDado of
  // its own: the flow's reviewer rule has no counterpart for groups.
  DefinirModulo({.CommandText = kSqlCategGrupo,
                 .Caption = QStringLiteral("Grupos / Categorias Vexta"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCKIVOSETTINGSCATEGGRUPO"),
                 .Indexs = QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA;CODKGRUPO")});
  CamposCategGrupo(*this, false);
}

TnKivDCKIVOSETTINGSCATEGGRUPO::TnKivDCKIVOSETTINGSCATEGGRUPO() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlCategGrupo,
                                .Caption = QStringLiteral("Grupos / Categorias"),
                                .CadCons = QStringLiteral("TnKivDMKIVOSETTINGSCATEGGRUPO"),
                                .Indexs = QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA;CODKGRUPO")}));
  CamposCategGrupo(*this, true);
}

// ---- categories --------------------------------------------------------------------------------------------------------

TnKivDMKIVOVEXTACATEGORIA::TnKivDMKIVOVEXTACATEGORIA() {
  // Rows can be typed here as well as fetched through the look-up's button, and both ways end up
  // in the same table.
  DefinirModulo({.CommandText = kSqlCategorias,
                 .Caption = QStringLiteral("Vexta Categorias"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCKIVOVEXTACATEGORIA"),
                 .Indexs = QStringLiteral("CODKVEXTACATEGORIA")});
  CamposCategoria(*this);
}

TnKivDCKIVOVEXTACATEGORIA::TnKivDCKIVOVEXTACATEGORIA() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlCategorias,
                                .Caption = QStringLiteral("Vexta Categorias"),
                                .CadCons = QStringLiteral("TnKivDMKIVOVEXTACATEGORIA"),
                                .Indexs = QStringLiteral("CODKVEXTACATEGORIA")}));
  CamposCategoria(*this);
}

// Adds the fetch button once the module is configured. The handler captures this, so the button
// must not outlive the module.
void TnKivDCKIVOVEXTACATEGORIA::DepoisConfigurar() {
  CriarToolButton(CaptionObter, CaptionObter, QStringLiteral("131"), QStringLiteral("Ctrl+O"),
                  [this] { ObterCategoriasClick(); });
}

// The inner call fetches the categories and the outer one stores them, so nothing is written until
// the fetch has returned.
void TnKivDCKIVOVEXTACATEGORIA::ObterCategoriasClick() {
  // a failed fetch or store raises before the list is read again: it stays as it was
  SincCategorias().Exec(WSGetCategorias().Exec());
  // Needed because the merge writes to the table and not to this dataset; without it the new
  // categories and descriptions would not show.
  Refresh();
}
