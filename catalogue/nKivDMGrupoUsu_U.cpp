/*
 * Keeps permission groups and their three member lists (users, flows and establishments), and
 * duplicates a group with its members. Edit modules and their query counterparts share SQL and
 * field definitions through the helpers at the top. A row lock on the group coordinates the
 * writers: saving a member, deleting a group and copying a group each take it through TravarGrupo
 * and refuse when the group is gone. Duplication starts at the group's button, which passes the
 * current code to TnKivDPDuplicarGrupo, reads the new code back from its output parameter and
 * moves the screen to the copy.
 */
#include "catalogue/nKivDMGrupoUsu_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

// These strings are what CadCons, CriarDetalhe and CriarDMNovoComo use to find the classes, so
// each must match the text quoted further down.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMGrupoUsu>(QStringLiteral("TnKivDMGrupoUsu")),
     Nutilform::DefinirClasse<TnKivDCGrupoUsu>(QStringLiteral("TnKivDCGrupoUsu")),
     Nutilform::DefinirClasse<TnKivDMKIVOGRUPOUSUUSUARIO>(QStringLiteral("TnKivDMKIVOGRUPOUSUUSUARIO")),
     Nutilform::DefinirClasse<TnKivDCKIVOGRUPOUSUUSUARIO>(QStringLiteral("TnKivDCKIVOGRUPOUSUUSUARIO")),
     Nutilform::DefinirClasse<TnKivDMGrupoUsuFluxo>(QStringLiteral("TnKivDMGrupoUsuFluxo")),
     Nutilform::DefinirClasse<TnKivDCGrupoUsuFluxo>(QStringLiteral("TnKivDCGrupoUsuFluxo")),
     Nutilform::DefinirClasse<TnKivDMGrupoUsuEstab>(QStringLiteral("TnKivDMGrupoUsuEstab")),
     Nutilform::DefinirClasse<TnKivDCGrupoUsuEstab>(QStringLiteral("TnKivDCGrupoUsuEstab")),
     Nutilform::DefinirClasse<TnKivDPDuplicarGrupo>(QStringLiteral("TnKivDPDuplicarGrupo"))});

using T = TnTipoCampoCad;

// The refusal of a group past the highest code.
QString MsgSemCodigo() {
  // One wording for three places: the limit on the code's field, the check while a new group is
  // saved, and the duplication.
  return QStringLiteral("Não há código para mais um grupo de permissões: o código tem no máximo quatro dígitos (até "
                        "%1). Nada foi gravado.")
      .arg(TnKivDMGrupoUsu::CodigoMaximo);
}

const QString kSqlGrupos =
    QStringLiteral("Select t_t.CODKGRUPOUSU,t_t.NOME,t_t.DESCRICAO from KIVOGRUPOUSU t_t ORDER BY t_t.CODKGRUPOUSU");
// The member lists bring the names of their users, flows, companies and establishments in the same statement.
const QString kSqlUsuarios = QStringLiteral(
    "Select t_t.CODKGRUPOUSU,t_t.CODIGOUSUARIO,u.NOMEUSUARIOCOMPL from KIVOGRUPOUSUUSUARIO t_t left join USUARIO u on "
    "u.CODIGOUSUARIO = t_t.CODIGOUSUARIO ORDER BY t_t.CODKGRUPOUSU,t_t.CODIGOUSUARIO");
// Here and in the establishments' statement the group's column is CODIGOGRUPOUSUARIO, while the
// users' table calls it CODKGRUPOUSU. The left join keeps a row whose flow no longer exists, with
// an empty name.
const QString kSqlFluxos = QStringLiteral(
    "Select t_t.CODIGOGRUPOUSUARIO,t_t.FLUXOID,f.NOME as NOMEFLUXO from KIVOGRUPOUSUFLUXO t_t left join KIVOFLUXOS f on "
    "f.ID = t_t.FLUXOID ORDER BY t_t.CODIGOGRUPOUSUARIO,t_t.FLUXOID");
// ESTAB is joined on company and establishment together. On CODIGOESTAB alone, establishment 1 of
// one company would also match establishment 1 of the others and the row would be repeated.
const QString kSqlEstabs = QStringLiteral(
    "Select t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOEMPRESA,e.NOMEEMPRESA,t_t.CODIGOESTAB,es.NOMEESTAB from KIVOGRUPOUSUESTAB "
    "t_t left join EMPRESA e on e.CODIGOEMPRESA = t_t.CODIGOEMPRESA left join ESTAB es on es.CODIGOEMPRESA = "
    "t_t.CODIGOEMPRESA and es.CODIGOESTAB = t_t.CODIGOESTAB ORDER BY t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOEMPRESA,"
    "t_t.CODIGOESTAB");

// The group's code in a member list: filled from the group, not shown.
TnDefCampo Grupo(const char* ANome) {
  // The column name is a parameter because the member tables name it differently; the dictionary
  // entry is the same for all three.
  return {.FieldName = ANome, .Tipo = T::Integer, .Required = true, .Visible = false,
          .Definicao = {.Dicionario = "CODKGRUPOUSU"}};
}

// Used by the edit module and by the query. With AConsulta true the limit, its message and the
// automatic numbering are left out, since a query gives no codes.
void CamposGrupo(TnDMClientDataSet& ADM, bool AConsulta) {
  // the highest code plus one, given by the framework when the group is saved
  ADM.AddCampo({.FieldName = "CODKGRUPOUSU", .Tipo = T::Integer, .DisplayLabel = "Código", .Required = true,
                .ReadOnly = true,
                .MaxValue = AConsulta ? std::nullopt : std::optional<qint64>(TnKivDMGrupoUsu::CodigoMaximo),
                .ConstraintErrorMessage = AConsulta ? QString() : MsgSemCodigo(),
                .Definicao = {.Dicionario = "CODKGRUPOUSU", .AutoIncrementar = !AConsulta}});
  ADM.AddCampo({.FieldName = "NOME", .Size = 4000, .DisplayLabel = "Nome", .Required = true});
  ADM.AddCampo({.FieldName = "DESCRICAO", .Size = 4000, .DisplayLabel = "Descrição",
                .Definicao = {.TipoControle = TnTipoControle::ntcMemo}});
}

// Shared by the users list and its query; the columns must follow kSqlUsuarios.
void CamposUsuarios(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Grupo("CODKGRUPOUSU"));
  ADM.AddCampo({.FieldName = "CODIGOUSUARIO", .Tipo = T::Integer, .DisplayLabel = "Usuário", .Required = true,
                .Definicao = {.Dicionario = "CODIGOUSUARIO", .MaxLength = 4, .LinkLookupCadastro = "TnDuvDCUsuario",
                              .LinkLookupResultField = "NOMEUSUARIOCOMPL"}});
  ADM.AddCampo({.FieldName = "NOMEUSUARIOCOMPL", .Size = 100, .DisplayLabel = "Nome",
                .Definicao = {.DescricaoDe = "CODIGOUSUARIO"}});
}

void CamposFluxos(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Grupo("CODIGOGRUPOUSUARIO"));
  // template flows only: a company copy is reached through its template
  ADM.AddCampo({.FieldName = "FLUXOID", .Tipo = T::LargeInt, .DisplayLabel = "Fluxo", .Required = true,
                .Definicao = {.Dicionario = "CODKFLUXO", .DadoEscala = 14, .LinkLookupCadastro = "TnKivDCKIVOFLUXOS",
                              .LinkLookupKeyFields = "ID", .LinkLookupResultField = "NOME"}});
  ADM.AddCampo({.FieldName = "NOMEFLUXO", .Size = 255, .DisplayLabel = "Nome", .Definicao = {.DescricaoDe = "FLUXOID"}});
}

// Shared by the establishments list and its query. CODIGOEMPRESA is a look-up of its own and also
// the first half of the establishment's key, so the row needs its company before an establishment
// can be found.
void CamposEstabs(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Grupo("CODIGOGRUPOUSUARIO"));
  ADM.AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = T::Integer, .DisplayLabel = "Empresa", .Required = true,
                .Definicao = {.Dicionario = "CODIGOEMPRESA", .LinkLookupCadastro = "TnDuvDCEmpresa",
                              .LinkLookupKeyFields = "CODIGOEMPRESA", .LinkLookupResultField = "NOMEEMPRESA"}});
  ADM.AddCampo({.FieldName = "NOMEEMPRESA", .Size = 100, .DisplayLabel = "Nome Empresa",
                .Definicao = {.DescricaoDe = "CODIGOEMPRESA"}});
  // the establishment is looked up together with its company
  ADM.AddCampo({.FieldName = "CODIGOESTAB", .Tipo = T::Integer, .DisplayLabel = "Filial", .Required = true,
                .Definicao = {.Dicionario = "CODIGOESTAB", .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB",
                              .LinkLookupCadastro = "TnDuvDCEstabEmpresa",
                              .LinkLookupKeyFields = "CODIGOEMPRESA;CODIGOESTAB", .LinkLookupResultField = "NOMEESTAB"}});
  ADM.AddCampo({.FieldName = "NOMEESTAB", .Size = 100, .DisplayLabel = "Nome Filial",
                .Definicao = {.DescricaoDe = "CODIGOESTAB"}});
}

// The group a member list is under (its picker is enabled only while the group is saved).
int GrupoDoMestre(const TnDMClientDataSet& ADetalhe) {
  // Returns the code that the insertion buttons write to. It throws when the list has no master,
  // or when the master is closed or empty, as there would be no group to attach the members to.
  TnDMClientDataSet* m = ADetalhe.DmMaster();
  if (!m || !m->Aberto() || m->nClientDataSet().IsEmpty())
    throw Exception(QStringLiteral("Os membros são incluídos a partir de um grupo de permissões."));
  return m->FieldByName(QStringLiteral("CODKGRUPOUSU")).AsInteger();
}

using Nutildb::Literal;

// A member row goes in only while its group is there: locked, so that a delete of the group waits for the row (and
// then takes it too), or went first and the row is refused.
void ExigirGrupo(TnClientDataSet& ADataSet, TnUpdateKind AKind, const QString& AColunaGrupo) {
  // Removing a member does not need the group to exist, so deletes pass without taking the lock.
  if (AKind == TnUpdateKind::ukDelete) return;
  const int grupo = ADataSet.FieldByName(AColunaGrupo).AsInteger();
  // A false result means that the group's row was not there to lock. The exception stops the save,
  // so no member is stored under a code without a group.
  if (!TnKivPermissoesDAO::TravarGrupo(grupo))
    throw EnDatabaseError(
        QStringLiteral("O grupo de permissões %1 foi excluído por outro usuário: nada foi incluído nele.").arg(grupo),
        TnTipoErroBanco::Outro);
}

}  // namespace

// ---- groups ----------------------------------------------------------------------------------------------------------

TnKivDMGrupoUsu::TnKivDMGrupoUsu() {
  DefinirModulo({.CommandText = kSqlGrupos,
                 .Caption = QStringLiteral("Fluxos e Empresas por Funcionários"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCGrupoUsu"),
                 .Indexs = QStringLiteral("CODKGRUPOUSU")});
  CamposGrupo(*this, false);
  // the members go with the group, in the same transaction: the next group given this code starts empty
  AddCascata({.Tabela = "KIVOGRUPOUSUUSUARIO", .Colunas = "CODKGRUPOUSU", .Chaves = "CODKGRUPOUSU"});
  // Colunas is the column in the member table and Chaves the one in the group, given separately
  // because the two names differ here.
  AddCascata({.Tabela = "KIVOGRUPOUSUFLUXO", .Colunas = "CODIGOGRUPOUSUARIO", .Chaves = "CODKGRUPOUSU"});
  AddCascata({.Tabela = "KIVOGRUPOUSUESTAB", .Colunas = "CODIGOGRUPOUSUARIO", .Chaves = "CODKGRUPOUSU"});
}

// Each list is tied to the group's CODKGRUPOUSU. The lists created here are the ones DuplicarGrupo
// later reloads through Detalhes().
void TnKivDMGrupoUsu::DepoisConfigurar() {
  TnPageControlCadastro* pagina = CriarPageControl(QStringLiteral("pgcGrupoUsu"), 300);
  // each list saves its own rows (the insertion buttons write them at once)
  CriarDetalhe(QStringLiteral("TnKivDMKIVOGRUPOUSUUSUARIO"), QStringLiteral("CODKGRUPOUSU"), pagina, false);
  CriarDetalhe(QStringLiteral("TnKivDMGrupoUsuFluxo"), QStringLiteral("CODKGRUPOUSU"), pagina, false);
  CriarDetalhe(QStringLiteral("TnKivDMGrupoUsuEstab"), QStringLiteral("CODKGRUPOUSU"), pagina, false);
  CriarToolButton({.Caption = CaptionDuplicar,
                   .Imagem = QStringLiteral("45"),
                   .Atalho = QStringLiteral("Ctrl+Shift+C"),
                   .Acao = [this] { DuplicarGrupo(); },
                   .ComLinhas = true});
}

// Runs for each group row as it is written. A delete must first lock the group, an insert has its
// final code checked against the limit, and an update passes untouched.
void TnKivDMGrupoUsu::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool&) {
  const TnField& codigo = ADataSet.FieldByName(QStringLiteral("CODKGRUPOUSU"));
  if (AKind == TnUpdateKind::ukDelete) {
    // Gone already: another desktop deleted it, and its code may be a new group's by the time the members' and the
    // group's statements run, each seeing what was committed before it; they would take that group's row and leave
    // its members behind. Refused, nothing deleted.
    const int grupo = (codigo.OldValue().isNull() ? codigo.Value() : codigo.OldValue()).toInt();
    // The old value is preferred because it is the code the stored row has; the current value
    // serves when there is no old one. This is the lock ExigirGrupo takes, so deleting a group and
    // adding a member to it cannot overlap.
    if (!TnKivPermissoesDAO::TravarGrupo(grupo))
      throw EnDatabaseError(
          QStringLiteral("O grupo de permissões %1 não existe mais: outro usuário o excluiu. Nada foi excluído.").arg(grupo),
          TnTipoErroBanco::Outro);
  } else if (AKind == TnUpdateKind::ukInsert && codigo.AsLargeInt() > CodigoMaximo) {
    // numbered in this transaction: the code shown while the row was new may have grown since
    throw EnField(codigo.FieldName(), MsgSemCodigo());
  }
}

// Copies the current group after a confirmation and leaves the screen on the copy. The work is
// done by the parameter module; this method feeds it the code and shows the result.
void TnKivDMGrupoUsu::DuplicarGrupo() {
  TnClientDataSet& c = nClientDataSet();
  if (!c.Active() || c.IsEmpty()) throw Exception(QStringLiteral("Não há grupo de permissões para duplicar."));
  // A group still being inserted has no stored row to copy from.
  TnKivUtilitarios::ValidarDMMasterNaoInserindo(c);
  if (!TnKivUtilitarios::PromptConfirmar(
          QStringLiteral("A permissão atual e seus detalhes serão duplicados. Deseja continuar?")))
    return;
  // The module is created by its registered name and configured before its parameters are used. An
  // exception from Executar leaves this method at once, so the screen is neither reloaded nor told
  // of a success.
  auto dp = Nutilform::CriarDMNovoComo<TnKivDPDuplicarGrupo>(QStringLiteral("TnKivDPDuplicarGrupo"));
  dp->Configurar();
  dp->Param(TnKivDPDuplicarGrupo::pGrupoAnterior).SetAsInteger(c.FieldByName(QStringLiteral("CODKGRUPOUSU")).AsInteger());
  dp->Executar();
  // Filled in by Executar, so it can only be read after that call.
  const qint64 novo = dp->Param(TnKivDPDuplicarGrupo::pCodigoGerado).GetAsInteger();
  // The copy was written straight to the database, so the group list is reloaded before Locate can
  // find it, and each member list is reloaded too.
  Refresh();
  for (TnDMClientDataSet* d : Detalhes()) d->Refresh();
  c.Locate(QStringLiteral("CODKGRUPOUSU"), {novo});
  TnKivUtilitarios::ShowMessageInformation(QStringLiteral("Grupo de Permissão %1 criado com sucesso").arg(novo));
}

// Has its own statement, without the ORDER BY of kSqlGrupos; Indexs gives the order. CadCons
// points back to the edit module.
TnKivDCGrupoUsu::TnKivDCGrupoUsu() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "Select t_t.CODKGRUPOUSU,t_t.NOME,t_t.DESCRICAO from KIVOGRUPOUSU t_t"),
                                .Caption = QStringLiteral("Fluxos e Empresas por Funcionários"),
                                .CadCons = QStringLiteral("TnKivDMGrupoUsu"),
                                .Indexs = QStringLiteral("CODKGRUPOUSU")}));
  CamposGrupo(*this, true);
}

// ---- members -----------------------------------------------------------------------------------------------------------

TnKivDMKIVOGRUPOUSUUSUARIO::TnKivDMKIVOGRUPOUSUUSUARIO() {
  DefinirModulo({.CommandText = kSqlUsuarios,
                 .Caption = QStringLiteral("Usuários do grupo"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCKIVOGRUPOUSUUSUARIO"),
                 .Indexs = QStringLiteral("CODKGRUPOUSU;CODIGOUSUARIO")});
  CamposUsuarios(*this);
}

// The three member lists apply the same rule through ExigirGrupo and differ only in the name of
// the group's column.
void TnKivDMKIVOGRUPOUSUUSUARIO::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                                    bool&) {
  ExigirGrupo(ADataSet, AKind, QStringLiteral("CODKGRUPOUSU"));
}

void TnKivDMKIVOGRUPOUSUUSUARIO::DepoisConfigurar() {
  // The picked codes arrive as text and go straight to AssociarUsuarios. The group is read inside
  // the lambda, at the time of the pick, so it is the one on the screen then and not the one
  // present when the button was made.
  CriarSeletor({.Caption = CaptionInserir,
                .LookUp = QStringLiteral("TnDuvDCUsuario"),
                .Campos = QStringLiteral("CODIGOUSUARIO"),
                .Associar = [this](const QString& s) { TnKivPermissoesDAO::AssociarUsuarios(GrupoDoMestre(*this), s); }});
}

// Query counterpart of the list above: same statement and columns, with CadCons leading back to
// it.
TnKivDCKIVOGRUPOUSUUSUARIO::TnKivDCKIVOGRUPOUSUUSUARIO() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlUsuarios,
                                .Caption = QStringLiteral("Usuários do grupo"),
                                .CadCons = QStringLiteral("TnKivDMKIVOGRUPOUSUUSUARIO"),
                                .Indexs = QStringLiteral("CODKGRUPOUSU;CODIGOUSUARIO")}));
  CamposUsuarios(*this);
}

TnKivDMGrupoUsuFluxo::TnKivDMGrupoUsuFluxo() {
  DefinirModulo({.CommandText = kSqlFluxos,
                 .Caption = QStringLiteral("Fluxos do Grupo"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCGrupoUsuFluxo"),
                 .Indexs = QStringLiteral("CODIGOGRUPOUSUARIO;FLUXOID")});
  CamposFluxos(*this);
}

void TnKivDMGrupoUsuFluxo::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                              bool&) {
  // This table holds the group's code in CODIGOGRUPOUSUARIO; with the users' column name the
  // lookup would be for a field the row does not have.
  ExigirGrupo(ADataSet, AKind, QStringLiteral("CODIGOGRUPOUSUARIO"));
}

// The mapping FLUXOID=ID is needed because the look-up calls the flow's code ID and this table
// calls it FLUXOID. The users' picker needs none, as both sides use CODIGOUSUARIO.
void TnKivDMGrupoUsuFluxo::DepoisConfigurar() {
  // template flows: a company copy is reached through its template
  CriarSeletor({.Caption = CaptionInserir,
                .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS"),
                .Campos = QStringLiteral("FLUXOID=ID"),
                .Associar = [this](const QString& s) { TnKivPermissoesDAO::AssociarFluxos(GrupoDoMestre(*this), s); }});
}

TnKivDCGrupoUsuFluxo::TnKivDCGrupoUsuFluxo() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlFluxos,
                                .Caption = QStringLiteral("Fluxos do Grupo de Usuários"),
                                .CadCons = QStringLiteral("TnKivDMGrupoUsuFluxo"),
                                .Indexs = QStringLiteral("CODIGOGRUPOUSUARIO;FLUXOID")}));
  CamposFluxos(*this);
}

TnKivDMGrupoUsuEstab::TnKivDMGrupoUsuEstab() {
  DefinirModulo({.CommandText = kSqlEstabs,
                 .Caption = QStringLiteral("Empresas do Grupo"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCGrupoUsuEstab"),
                 .Indexs = QStringLiteral("CODIGOGRUPOUSUARIO;CODIGOEMPRESA;CODIGOESTAB")});
  CamposEstabs(*this);
}

void TnKivDMGrupoUsuEstab::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                              bool&) {
  ExigirGrupo(ADataSet, AKind, QStringLiteral("CODIGOGRUPOUSUARIO"));
}

// Company and establishment are picked as a pair, because an establishment's code identifies it
// only within its company.
void TnKivDMGrupoUsuEstab::DepoisConfigurar() {
  CriarSeletor({.Caption = CaptionInserir,
                .LookUp = QStringLiteral("TnDuvDCEstabEmpresa"),
                .Campos = QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"),
                .Associar = [this](const QString& s) { TnKivPermissoesDAO::AssociarEmpresas(GrupoDoMestre(*this), s); }});
}

TnKivDCGrupoUsuEstab::TnKivDCGrupoUsuEstab() {
  // Shares kSqlEstabs and CamposEstabs with the edit list, so a column added to one has to be
  // added to the other, and both modules then show it.
  DefinirModulo(ModuloConsulta({.CommandText = kSqlEstabs,
                                .Caption = QStringLiteral("Empresas do Grupo de Usuários"),
                                .CadCons = QStringLiteral("TnKivDMGrupoUsuEstab"),
                                .Indexs = QStringLiteral("CODIGOGRUPOUSUARIO;CODIGOEMPRESA;CODIGOESTAB")}));
  CamposEstabs(*this);
}

// ---- duplication -------------------------------------------------------------------------------------------------------

TnKivDPDuplicarGrupo::TnKivDPDuplicarGrupo() {
  // Declares one input, the group to copy, and one output, the code given to the copy. Both
  // maximums are the four digits MsgSemCodigo speaks of and have to follow CodigoMaximo if it
  // changes.
  SetCaption(QStringLiteral("Duplicar Permissões Fluxos e Empresas"));
  AddParam({.Nome = pGrupoAnterior,
            .Caption = QStringLiteral("Código do grupo"),
            .Tipo = TnTipoParametro::Link,
            .Dicionario = QStringLiteral("CODKGRUPOUSU"),
            .Obrigatorio = true,
            .LookUp = QStringLiteral("TnKivDCGrupoUsu"),
            .Maximo = 9999});
  // Hidden from the user because Executar sets it and the caller reads it.
  AddParam({.Nome = pCodigoGerado, .Tipo = TnTipoParametro::Inteiro, .Visivel = false, .Maximo = 9999});
}

// The base class sets itself up first; the message tree is then switched on, since Executar
// reports success and failure there.
void TnKivDPDuplicarGrupo::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgTreeExibir(true);
}

// Checks the code typed, then copies the group in one transaction: lock the numbering, lock the
// source group, find a new code, insert the group and its members. Any failure in that part is
// reported in the message tree and passed on to the caller.
void TnKivDPDuplicarGrupo::Executar() {
  TnDMPowerParam::Executar();
  bool ok = false;
  // Surrounding spaces are accepted, so " 12 " gives 12. Empty or non-numeric text leaves ok false
  // and is refused on the parameter.
  const qint64 anterior = Param(pGrupoAnterior).GetAsString().trimmed().toLongLong(&ok);
  if (!ok) throw EnParam(pGrupoAnterior, QStringLiteral("Informe o código do grupo a duplicar."));
  const QString naoEncontrado = QStringLiteral("Grupo de permissões %1 não encontrado: nada foi duplicado.").arg(anterior);
  // A first look without locks, so that a wrong code is refused before a transaction starts. It
  // proves nothing for later: the group is tested again under the lock.
  if (!Nkivcadastros::Existe(QStringLiteral("KIVOGRUPOUSU"), QStringLiteral("CODKGRUPOUSU = ") + Literal(anterior)))
    throw EnParam(pGrupoAnterior, naoEncontrado);
  TnDMConexao& con = nDMConexao();
  // Declared outside the transaction so that the message for a repeated key can name the last code
  // tried.
  qint64 novo = 0;
  try {
    const TnEscritorEscopo escritor(NkivEscritores::CopiaGrupoPermissoes);
    // The body can run more than once, as a key violation makes it start again. Everything that
    // depends on the numbering is therefore worked out inside it, and each attempt reads a fresh
    // highest code.
    TnKivUtilitarios::EmTransacaoRepetindoNaChave([&] {
      // The groups' writers take turns, a new group saved on its screen too: the highest code is read after the
      // other desktop's group is in. The group copied stays until the copy is made (a delete of it waits, or went
      // first).
      Nkivcadastros::TravarNumeracao(QStringLiteral("KIVOGRUPOUSU"));
      // From here to the end of the transaction the source group cannot be deleted. False means it
      // went after the first look, hence the extra sentence in the message.
      if (!TnKivPermissoesDAO::TravarGrupo(static_cast<int>(anterior)))
        throw EnParam(pGrupoAnterior, naoEncontrado + QStringLiteral(" Outro usuário o excluiu."));
      // after the highest code the members carry too: rows of a group gone, left by anything, never meet the copy
      novo = Nutil::VarToInt64Def(
                 Nutildb::PegarValorCampo(
                     QStringLiteral("(select max(CODKGRUPOUSU) C from KIVOGRUPOUSU union all select max(CODKGRUPOUSU) "
                                    "from KIVOGRUPOUSUUSUARIO union all select max(CODIGOGRUPOUSUARIO) from "
                                    "KIVOGRUPOUSUFLUXO union all select max(CODIGOGRUPOUSUARIO) from KIVOGRUPOUSUESTAB) M"),
                     QStringLiteral("max(M.C) + 1"), {}),
                 1);
      // With groups up to 12 and a leftover flow row under 15, the highest code is 15 and novo
      // becomes 16, not 13. An empty table gives a null that the outer max ignores; if all four
      // are empty the result is null and the default 1 is used. A code past the limit is refused
      // here, before any insert.
      if (novo > TnKivDMGrupoUsu::CodigoMaximo)
        throw EnParam(pGrupoAnterior, MsgSemCodigo());
      // In the statements below, %1 is the new code and %2 the code copied.
      const QString n = Literal(novo), a = Literal(anterior);
      TAutoExecBlockCommand bloco(&con);
      // The group row is inserted before its members. Each statement copies inside the database
      // and replaces only the group's code, so the column lists are written out by hand: a column
      // added to one of these tables is not copied until it is added here.
      bloco.Add(QStringLiteral("INSERT INTO KIVOGRUPOUSU (DESCRICAO, NOME, CODKGRUPOUSU) SELECT DESCRICAO, NOME, %1 FROM "
                               "KIVOGRUPOUSU WHERE CODKGRUPOUSU = %2 ").arg(n, a));
      bloco.Add(QStringLiteral("INSERT INTO KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) SELECT %1, FLUXOID FROM "
                               "KIVOGRUPOUSUFLUXO WHERE CODIGOGRUPOUSUARIO = %2 ").arg(n, a));
      bloco.Add(QStringLiteral("INSERT INTO KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) SELECT "
                               "%1, CODIGOEMPRESA, CODIGOESTAB FROM KIVOGRUPOUSUESTAB WHERE CODIGOGRUPOUSUARIO = %2 ")
                    .arg(n, a));
      // The users' table names the group's column CODKGRUPOUSU, unlike the two statements before
      // it.
      bloco.Add(QStringLiteral("INSERT INTO KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) SELECT %1, CODIGOUSUARIO "
                               "FROM KIVOGRUPOUSUUSUARIO WHERE CODKGRUPOUSU = %2 ").arg(n, a));
      // Run inside the transaction's body, so that a repeated key raised by these inserts leads to
      // another attempt, and the group and its members are stored or undone together.
      bloco.Executar();
      // what the caller shows is known before the copy is committed
      Param(pCodigoGerado).SetAsInteger(novo, TnNotificacao::Nunca);
    });
  } catch (const EnDatabaseError& e) {
    MsgTree(TnTipoMensagem::tmErro, MsgErro);
    // Other database errors go on unchanged, among them those marked TnTipoErroBanco::Outro. Only
    // a repeated key that outlasted the new attempts gets the wording below.
    if (!e.EhViolacaoChave()) throw;
    // the code was taken again and again while the copy was made: said in words, nothing written
    throw Exception(QStringLiteral("Outro usuário gravou o grupo de permissões %1, ou membros com esse código, ao "
                                   "mesmo tempo que esta duplicação, que foi desfeita: nada foi gravado. Tente "
                                   "novamente.")
                        .arg(novo));
  } catch (...) {
    // Refusals raised inside the transaction, such as a missing group or no code left, are noted
    // in the tree and rethrown with their own text.
    MsgTree(TnTipoMensagem::tmErro, MsgErro);
    throw;
  }
  // Reached only once the transaction has ended without an exception, so success is not announced
  // for a copy that was undone.
  MsgTree(TnTipoMensagem::tmSucesso, MsgSucesso);
}
