/*
 * Defines the modules for groups, group members, an activity's group and its responsible users,
 * and carries changes in one of these tables over to the others. A membership change reaches the
 * activities by two routes: a row saved in the member grid goes through the provider's
 * after-update event, while the picker writes through FuncionarioDAO in one transaction and then
 * refreshes the grid. A new group on an activity takes a third route, through the dataset events:
 * the old group is remembered, compared at the post, and the responsible rows are rebuilt in the
 * detail dataset. Where a registration module has a query counterpart, both share one select and
 * one field list, so a new column goes into both.
 */
#include "catalogue/nKivDMGrupos_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

// Built during static initialisation. The quoted names are how modules refer to one another, in
// CadCons, LinkLookupCadastro and CriarDetalhe, so renaming a class means changing those strings
// too.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMGrupo>(QStringLiteral("TnKivDMGrupo")),
     Nutilform::DefinirClasse<TnKivDCGrupo>(QStringLiteral("TnKivDCGrupo")),
     Nutilform::DefinirClasse<TnKivDMGrupoFuncionario>(QStringLiteral("TnKivDMGrupoFuncionario")),
     Nutilform::DefinirClasse<TnKivDCGrupoFuncionario>(QStringLiteral("TnKivDCGrupoFuncionario")),
     Nutilform::DefinirClasse<TnKivDMAtividadeGrupo>(QStringLiteral("TnKivDMAtividadeGrupo")),
     Nutilform::DefinirClasse<TnKivDMAtividadeResp>(QStringLiteral("TnKivDMAtividadeResp")),
     Nutilform::DefinirClasse<TnKivDCAtividadeResp>(QStringLiteral("TnKivDCAtividadeResp"))});

const QString kSqlGrupos = QStringLiteral("Select t_t.ID,t_t.NOME from KIVOGRUPOS t_t ORDER BY t_t.ID");
// The member lists bring their users' names in the same statement.
const QString kSqlResp = QStringLiteral(
    "Select t_t.ATIVIDADEID,t_t.CODIGOUSUARIO,u.NOMEUSUARIOCOMPL from KIVOATIVIDADERESP t_t left join USUARIO u on "
    "u.CODIGOUSUARIO = t_t.CODIGOUSUARIO ORDER BY t_t.ATIVIDADEID,t_t.CODIGOUSUARIO");
// The left join keeps a member whose code has no row in USUARIO; the name is then null instead of
// the member vanishing from the list.
const QString kSqlFuncionarios = QStringLiteral(
    "Select t_t.GRUPOID,t_t.USUARIOID,u.NOMEUSUARIOCOMPL from KIVOGRUPOFUNCIONARIOS t_t left join USUARIO u on "
    "u.CODIGOUSUARIO = t_t.USUARIOID ORDER BY t_t.GRUPOID,t_t.USUARIOID");

// ACampo is the field of the same dataset that holds the user's code: USUARIOID in the member
// list, CODIGOUSUARIO in the responsible list. The name itself comes from the join and is no
// column of either member table.
TnDefCampo NomeUsuario(const char* ACampo) {
  return {.FieldName = "NOMEUSUARIOCOMPL", .Size = 100, .DisplayLabel = "Nome", .Definicao = {.DescricaoDe = ACampo}};
}

// Returned by value, so a caller may adjust its own copy, as CamposResp does with the length.
TnDefinicaoCampo Usuario() {
  return {.Dicionario = "CODIGOUSUARIO", .LinkLookupCadastro = "TnDuvDCUsuario",
          .LinkLookupResultField = "NOMEUSUARIOCOMPL"};
}

void CamposGrupo(TnDMClientDataSet& ADM) {
  // Required and yet read-only: the code is filled from the sequence GLGRUPOS, not by the user.
  ADM.AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
                .ReadOnly = true,
                .Definicao = {.Dicionario = "CODKGRUPO", .NomeSequence = "GLGRUPOS", .AutoIncrementar = true}});
  ADM.AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Nome "});
}

void CamposGrupoFuncionario(TnDMClientDataSet& ADM) {
  // Hidden because it is the link to the master (GetDetailKeys), the same for all the rows shown
  // under one group.
  ADM.AddCampo({.FieldName = "GRUPOID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
                .Definicao = {.Dicionario = "CODKGRUPO"}});
  ADM.AddCampo({.FieldName = "USUARIOID", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Usuário",
                .Required = true, .Definicao = Usuario()});
  ADM.AddCampo(NomeUsuario("USUARIOID"));
}

void CamposResp(TnDMClientDataSet& ADM) {
  ADM.AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
                .Definicao = {.Dicionario = "CODKATIVIDADE"}});
  TnDefinicaoCampo d = Usuario();
  // Set on the local copy, so USUARIOID in the member list keeps its definition without this
  // limit.
  d.MaxLength = 4;
  ADM.AddCampo({.FieldName = "CODIGOUSUARIO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Usuário",
                .Required = true, .Definicao = d});
  ADM.AddCampo(NomeUsuario("CODIGOUSUARIO"));
}

}  // namespace

// ---- groups -------------------------------------------------------------------------------------------------------------

TnKivDMGrupo::TnKivDMGrupo() {
  DefinirModulo({.CommandText = kSqlGrupos, .Caption = QStringLiteral("Grupos"), .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCGrupo"), .Indexs = QStringLiteral("ID")});
  CamposGrupo(*this);
  // the group's users go with it, in the same transaction
  AddCascata({.Tabela = "KIVOGRUPOFUNCIONARIOS", .Colunas = "GRUPOID"});
}

// The group's code is called ID here and GRUPOID in the detail, whose GetDetailKeys gives the
// matching column.
void TnKivDMGrupo::DepoisConfigurar() {
  // the users are saved on their own, each with the responsible users of the group's activities
  CriarDetalhe(QStringLiteral("TnKivDMGRUPOFUNCIONARIO"), QStringLiteral("ID"),
               CriarPageControl(QStringLiteral("pgcGrupo"), 400), false);
}

// The exception is raised before the row is deleted, so the cascade declared in the constructor
// has nothing to do for group 0.
void TnKivDMGrupo::nClientDataSetBeforeDelete(TnClientDataSet&) {
  if (FieldByName(QStringLiteral("ID")).AsLargeInt() == 0) throw Exception(QStringLiteral("Não é permitido excluir este grupo."));
}

// Reads the details again after a save, since member rows removed in the database by the cascade
// could otherwise still be shown.
void TnKivDMGrupo::nDataSetProviderAfterApplyUpdates(TnClientDataSet&) {
  for (TnDMClientDataSet* d : Detalhes()) d->Refresh();
}

TnKivDCGrupo::TnKivDCGrupo() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlGrupos, .Caption = QStringLiteral("Grupos"),
                                .CadCons = QStringLiteral("TnKivDMGrupo"), .Indexs = QStringLiteral("ID")}));
  CamposGrupo(*this);
}

// ---- users of a group --------------------------------------------------------------------------------------------------

TnKivDMGrupoFuncionario::TnKivDMGrupoFuncionario() {
  DefinirModulo({.CommandText = kSqlFuncionarios,
                 .Caption = QStringLiteral("Funcionários do Grupo"),
                 .TipoForm = TnTipoForm::ntfCadCxGrid});
  CamposGrupoFuncionario(*this);
}

void TnKivDMGrupoFuncionario::DepoisConfigurar() {
  // The members are written straight to the database, so the button first needs a group that is
  // stored there.
  CriarToolButton(QStringLiteral("Inserir Usuários"), QStringLiteral("Inserir Usuários"), QStringLiteral("327"),
                  QStringLiteral("Ctrl+F3"),
                  [this] {
                    TnDMClientDataSet* g = DmMaster();
                    // The order of the tests matters: a missing master is caught before it is
                    // dereferenced, and a closed dataset before it is asked whether it is empty.
                    if (!g || !g->Aberto() || g->nClientDataSet().IsEmpty())
                      throw Exception(QStringLiteral("Inclua primeiro o registro principal."));
                    // A group still being inserted has no saved row yet that the members could
                    // belong to.
                    TnKivUtilitarios::ValidarDMMasterNaoInserindo(g->nClientDataSet());
                    InserirUsuarios(g->FieldByName(QStringLiteral("ID")).AsLargeInt());
                  },
                  Nkivcadastros::DireitoInserir);
}

// The filter leaves out users already in the group, but it is as old as the moment the list was
// read, so another desk can still insert one of them before this method writes. The alias t_t in
// it is that of the consultation's own select. A blank choice writes nothing and goes on to the
// refresh.
void TnKivDMGrupoFuncionario::InserirUsuarios(qint64 AGrupoId) {
  const QString escolha = TnKivUtilConsultas::ConsultarDCModal(
      QStringLiteral("TnDuvDCUsuario"), QStringLiteral("CODIGOUSUARIO"),
      QStringLiteral("not exists (select 1 from kivogrupofuncionarios gf where gf.grupoid=") +
          Nutil::ValorParaSQL(AGrupoId, TnFieldType::ftLargeint) +
          QStringLiteral(" and gf.usuarioid=t_t.codigousuario)"));
  if (!escolha.trimmed().isEmpty()) {
    try {
      // The DAO writes past this module's dataset, so nDataSetProviderAfterUpdateRecord does not
      // run for these rows and the activities have to be updated by the second call. Sharing one
      // transaction, neither write stays without the other.
      NkivEscritores::CadastroGrupos.EmTransacao([&] {
        FuncionarioDAO().AddFuncionariosEmGrupo(AGrupoId, escolha);
        FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(AGrupoId, escolha);
      });
    } catch (const EnDatabaseError& e) {
      // another desk put one of them in meanwhile: its row is committed now, and nothing of this one is written
      if (!e.EhViolacaoChave()) throw;
      // If users 12 and 15 are picked for group 5 and another desk has just added 12, the key
      // violation undoes 15 as well. Other database errors are passed on unchanged.
      throw Exception(QStringLiteral("Outro usuário incluiu ao mesmo tempo um destes usuários no grupo %1; nada foi "
                                     "incluído. Feche e abra a tela para ver o grupo como está agora.")
                          .arg(AGrupoId));
    }
  }
  // Brings in the rows the DAO wrote, which the dataset knows nothing of. A failure above leaves
  // by exception and does not get here.
  Refresh();
}

void TnKivDMGrupoFuncionario::nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) {
  // in the transaction of the row: the activities of the group follow it, or nothing is written
  const qint64 grupo = ADataSet.FieldByName(QStringLiteral("GRUPOID")).AsLargeInt();
  const int usuario = ADataSet.FieldByName(QStringLiteral("USUARIOID")).AsInteger();
  // This route handles one user per saved row; the picker passes its whole choice to the other
  // overload.
  if (AKind == TnUpdateKind::ukInsert) FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(grupo, usuario);
  else if (AKind == TnUpdateKind::ukDelete) FuncionarioDAO().RemoverResponsaveisEmAtividadesDoGrupo(grupo, usuario);
}

TnKivDCGrupoFuncionario::TnKivDCGrupoFuncionario() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlFuncionarios,
                                .Caption = QStringLiteral("Funcionários do Grupo")}));
  CamposGrupoFuncionario(*this);
}

// ---- the group of an activity ------------------------------------------------------------------------------------------

TnKivDMAtividadeGrupo::TnKivDMAtividadeGrupo() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.codatividade, t_t.seq, t_t.grupoid, g.NOME NOMEGRUPO from "
                                               "kivoatividadegrupo t_t left join KIVOGRUPOS g on g.ID = t_t.GRUPOID "
                                               "ORDER BY t_t.codatividade, t_t.seq"),
                 .Caption = QStringLiteral("Responsáveis"),
                 .TipoForm = TnTipoForm::ntfCadastro});
  AddCampo({.FieldName = "CODATIVIDADE", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
            .Definicao = {.Dicionario = "CODKATIVIDADE"}});
  AddCampo({.FieldName = "SEQ", .Tipo = TnTipoCampoCad::Integer, .Required = true, .Visible = false,
            .Definicao = {.Dicionario = "SEQ"}});
  AddCampo({.FieldName = "GRUPOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Grupo", .Required = true,
            .Definicao = {.Dicionario = "CODKGRUPO", .LinkLookupCadastro = "TnKivDCGrupo",
                          .LinkLookupResultField = "NOME"}});
  // the grid names the group beside its code
  AddCampo({.FieldName = "NOMEGRUPO", .Size = 255, .DisplayLabel = "Nome do Grupo",
            .Definicao = {.DescricaoDe = "GRUPOID"}});
}

void TnKivDMAtividadeGrupo::DepoisConfigurar() {
  // Unlike the members of a group, this detail is saved together with its master, which lets a
  // change of group and the new responsible users go out as one save.
  CriarDetalhe(QStringLiteral("TnKivDMAtividadeResp"), QStringLiteral("CODATIVIDADE"),
               CriarPageControl(QStringLiteral("pgcResponsaveis"), 200), true);
  // the activity has one group row, made with it
  SetBotaoHabilitado(TnBotaoCadastro::Novo, false);
  SetBotaoHabilitado(TnBotaoCadastro::Excluir, false);
}

// A new row has no earlier group, and 0 is the group a new activity starts with. Posted with group
// 0 it compares equal and nothing is rebuilt; posted with group 7 it gets the users of group 7.
void TnKivDMAtividadeGrupo::nClientDataSetNewRecord(TnClientDataSet&) { FGrupoAntigo = 0; }

// Keeps the group as it was when the edit began, for the comparison in BeforePost.
void TnKivDMAtividadeGrupo::nClientDataSetAfterEdit(TnClientDataSet& ADataSet) {
  FGrupoAntigo = ADataSet.FieldByName(QStringLiteral("GRUPOID")).AsLargeInt();
}

// The decision is taken here because the state tells an edit or insert apart only until the post
// is done; the flag carries it to AfterPost. Going from group 3 to 7 sets it; saving again with
// group 3 does not, so responsible users changed by hand are kept.
void TnKivDMAtividadeGrupo::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  const TnDataSetState s = ADataSet.State();
  FDefinirResponsaveis = (s == TnDataSetState::dsEdit || s == TnDataSetState::dsInsert) &&
                         ADataSet.FieldByName(QStringLiteral("GRUPOID")).AsLargeInt() != FGrupoAntigo;
}

void TnKivDMAtividadeGrupo::nClientDataSetAfterPost(TnClientDataSet& ADataSet) {
  if (!FDefinirResponsaveis) return;
  // Cleared before the rebuild, so an exception in it leaves no request pending.
  FDefinirResponsaveis = false;
  SetarResponsaveisDoGrupo(ADataSet.FieldByName(QStringLiteral("GRUPOID")).AsLargeInt());
}

// Reads the saved rows from the database, so members still unsaved in an open form are not
// counted. A group without members gives an empty list.
QList<int> TnKivDMAtividadeGrupo::GetFuncionariosDoGrupo(qint64 AGrupoId) {
  QList<int> r;
  TnKivUtilitarios::ExecSql(QStringLiteral("select USUARIOID from KIVOGRUPOFUNCIONARIOS where grupoid=") +
                                Nutil::ValorParaSQL(AGrupoId, TnFieldType::ftLargeint) +
                                QStringLiteral(" order by USUARIOID"),
                            [&](TnClientDataSet& ds) { r << ds.FieldByName(QStringLiteral("USUARIOID")).AsInteger(); });
  return r;
}

void TnKivDMAtividadeGrupo::SetarResponsaveisDoGrupo(qint64 AGrupoId) {
  // Read before anything is deleted, so a failing query leaves the present responsible users
  // untouched. An empty group removes them all and adds none.
  const QList<int> usuarios = GetFuncionariosDoGrupo(AGrupoId);
  TnDMClientDataSet* resp = FindDMDetail(QStringLiteral("TnKivDMAtividadeResp"));
  if (!resp) return;
  TnClientDataSet& c = resp->nClientDataSet();
  const qint64 atividade = FieldByName(QStringLiteral("CODATIVIDADE")).AsLargeInt();
  // Held for the whole replacement, so the grid does not follow every deleted and appended row.
  TnControlesDesligadosEscopo controles(c);
  try {
    // rows that follow from this row's change: saved together with it
    resp->ExecutarComMestrePendente([&] {
      Nkivcadastros::ExcluirTodas(c);
      for (const int u : usuarios) {
        c.Append();
        c.FieldByName(QStringLiteral("ATIVIDADEID")).SetAsLargeInt(atividade);
        c.FieldByName(QStringLiteral("CODIGOUSUARIO")).SetAsInteger(u);
        c.Post();
      }
    });
  } catch (...) {
    // A failure between Append and Post would leave the dataset in insertion; the half-filled row
    // is dropped before the error goes on to the caller.
    if (c.State() == TnDataSetState::dsInsert) c.Cancel();
    throw;
  }
}

// ---- responsible users -----------------------------------------------------------------------------------------------

TnKivDMAtividadeResp::TnKivDMAtividadeResp() {
  DefinirModulo({.CommandText = kSqlResp, .Caption = QStringLiteral("Responsáveis"), .TipoForm = TnTipoForm::ntfCadGrid});
  CamposResp(*this);
}

TnKivDCAtividadeResp::TnKivDCAtividadeResp() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlResp,
                                .Caption = QStringLiteral("Responsáveis")}));
  CamposResp(*this);
}
