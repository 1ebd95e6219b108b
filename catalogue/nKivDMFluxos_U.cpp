/*
 * Drives the edit screen of template flows and the two grids under it, activities and reviewers.
 * The constructors declare SQL, columns, validations and cascades; DepoisConfigurar then creates
 * the grids by registered class name and ties them to the flow's ID. Saving a reviewer rewrites
 * the flow's RESPONSAVEIS text and copies it into the open master row. In a batch alteration
 * ("lote") the screen gathers values instead: scrolling the master rebuilds the list that keeps
 * the activities grid free of repeats, and GetObjetoParaAlteracao turns record and grids into one
 * TnKivFluxo.
 */
#include "catalogue/nKivDMFluxos_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

// The strings are the names by which the framework finds these classes: the grids below are
// created from them and CadCons refers to them. A renamed class needs its string changed here and
// wherever it is quoted.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKIVOFLUXOS>(QStringLiteral("TnKivDMKIVOFLUXOS")),
     Nutilform::DefinirClasse<TnKivDMFluxoResp>(QStringLiteral("TnKivDMFluxoResp")),
     Nutilform::DefinirClasse<TnKivDCFluxoResp>(QStringLiteral("TnKivDCFluxoResp")),
     Nutilform::DefinirClasse<TnKivDMFLUXOATIVIDADES>(QStringLiteral("TnKivDMFLUXOATIVIDADES"))});

// Both must equal names registered above, since CriarDetalhe and FindDMDetail take them as keys.
// GetNomesDadosAlteraveis repeats the same names inside its own text.
const QString kAtividades = QStringLiteral("TnKivDMFLUXOATIVIDADES");
const QString kRevisores = QStringLiteral("TnKivDMFluxoResp");

using Nutiltexto::Numero;

// The reviewers with their names, in the same statement.
const QString kSqlRevisores = QStringLiteral(
    "Select t_t.FLUXOID,t_t.CODIGOUSUARIO,u.NOMEUSUARIOCOMPL from KIVOFLUXORESP t_t left join USUARIO u on "
    "u.CODIGOUSUARIO = t_t.CODIGOUSUARIO ORDER BY t_t.FLUXOID,t_t.CODIGOUSUARIO");

// Shared by the reviewers grid and its query, so both describe the columns of kSqlRevisores alike.
// The name comes through a left join: a reviewer whose user row is gone is still listed, with an
// empty name.
void CamposRevisor(TnDMClientDataSet& ADM) {
  ADM.AddCampo({.FieldName = "FLUXOID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
                .Definicao = {.Dicionario = "CODKFLUXO", .DadoEscala = 14}});
  ADM.AddCampo({.FieldName = "CODIGOUSUARIO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Usuário",
                .Required = true,
                .Definicao = {.Dicionario = "CODIGOUSUARIO", .MaxLength = 4, .LinkLookupCadastro = "TnDuvDCUsuario",
                              .LinkLookupResultField = "NOMEUSUARIOCOMPL"}});
  ADM.AddCampo({.FieldName = "NOMEUSUARIOCOMPL", .Size = 100, .DisplayLabel = "Nome",
                .Definicao = {.DescricaoDe = "CODIGOUSUARIO"}});
}

}  // namespace

// ---- flows ------------------------------------------------------------------------------------------------------------

TnKivDMKIVOFLUXOS::TnKivDMKIVOFLUXOS() {
  // The ownerid test keeps company copies out, because a copy carries the ID of its template
  // there. The department is a left join, so a flow whose department is missing still appears,
  // without a name.
  DefinirModulo({.CommandText = QStringLiteral("select t_t.ID,t_t.NOME,t_t.DEPARTAMENTOID,d.DESCRDPTOESCRIT "
                                               "NOMEDEPARTAMENTO,t_t.ENCERRASEEM,t_t.INFORMACOES,t_t.OWNERID,"
                                               "t_t.RESPONSAVEIS from kivofluxos t_t left join kivodepartamentos d on "
                                               "d.id=t_t.departamentoid where t_t.ownerid is null order by t_t.id"),
                 .Caption = QStringLiteral("Fluxos"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCKIVOFLUXOS"),
                 .Indexs = QStringLiteral("ID")});
  // Read-only for the user because the number is drawn from the GLFLUXOS sequence.
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .ReadOnly = true,
            .Definicao = {.Dicionario = "CODKFLUXO", .DadoEscala = 14, .NomeSequence = "GLFLUXOS",
                          .AutoIncrementar = true}});
  AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Nome ", .Required = true});
  AddValidacao(QStringLiteral("NOME"), [this] { return Nkivcadastros::NomeRepetido(*this, QStringLiteral("KIVOFLUXOS")); });
  AddCampo({.FieldName = "DEPARTAMENTOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Departamento",
            .Required = true, .Definicao = {.Dicionario = "CODKDEPARTAMENTO"}});
  AddCampo({.FieldName = "NOMEDEPARTAMENTO", .Size = 100, .DisplayLabel = "Nome do Departamento",
            .Definicao = {.DescricaoDe = "DEPARTAMENTOID"}});
  // picked or typed through the departments' look-up; a code set any other way must still name a department
  AddValidacao(QStringLiteral("DEPARTAMENTOID"), [this] {
    // An empty string accepts the value and any other text refuses it with that message. A
    // DEPARTAMENTOID of 7, for instance, is looked for as ID=7 in KIVODEPARTAMENTOS.
    return Nkivcadastros::Existe(QStringLiteral("KIVODEPARTAMENTOS"),
                                 QStringLiteral("ID=") + Numero(FieldByName(QStringLiteral("DEPARTAMENTOID")).AsLargeInt()))
               ? QString()
               : QStringLiteral("Departamento não encontrado.");
  });
  AddCampo({.FieldName = "ENCERRASEEM", .Tipo = TnTipoCampoCad::Date, .DisplayLabel = "Encerra-se em",
            .Definicao = {.Dicionario = "DICDATA", .Hint = "Data"}});
  AddCampo({.FieldName = "INFORMACOES", .Size = 4000, .DisplayLabel = "Informações",
            .Definicao = {.TipoControle = TnTipoControle::ntcMemo}});
  AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Fluxo Original",
            .Visible = false});
  // written by the reviewers page, never from this row (a stale copy would undo it)
  AddCampo({.FieldName = "RESPONSAVEIS", .Size = 1000, .DisplayLabel = "Responsáveis", .Visible = false,
            .InUpdate = false});
  // its activity links and reviewers go with it, in the same transaction
  AddCascata({.Tabela = "KIVOFLUXOATIVIDADES", .Colunas = "FLUXOID"});
  AddCascata({.Tabela = "KIVOFLUXORESP", .Colunas = "FLUXOID"});
}

// Creates the page control first, since each grid is placed on it. In config mode there is no
// activities page, so FindDMDetail(kAtividades) can come back null and the methods that use it
// test for that.
void TnKivDMKIVOFLUXOS::DepoisConfigurar() {
  TnPageControlCadastro* pc = CriarPageControl(QStringLiteral("pgcFluxo"), 300);
  // a company copy's activities are kept by the configuration's own dialog
  if (!EhConfig()) CriarDetalhe(kAtividades, QStringLiteral("ID"), pc, true);
  CriarDetalhe(kRevisores, QStringLiteral("ID"), pc, true);
  if (EhConfig()) {
    // One flag drives both buttons: once the record has an ID, New and Delete are switched off and
    // the screen stays on that single flow; with a null ID both are switched on.
    const bool semId = FieldByName(QStringLiteral("ID")).IsNull();
    SetBotaoHabilitado(TnBotaoCadastro::Novo, semId);
    SetBotaoHabilitado(TnBotaoCadastro::Excluir, semId);
  }
}

// Another current flow means other rows in the activities grid, so the list used against repeats
// is rebuilt. The grid is reached through InKivFluxoAtividades; a dynamic_cast of a null detail
// gives null, so nothing happens when the page does not exist.
void TnKivDMKIVOFLUXOS::nClientDataSetAfterScroll(TnClientDataSet&) {
  if (!EhLote()) return;
  if (auto* a = dynamic_cast<InKivFluxoAtividades*>(FindDMDetail(kAtividades))) a->PreencherArrayAtividades();
}

namespace {

// Start of the refusal text, shared by the two delete checks so that the user reads the same
// message from either.
const QString kMsgFluxoUsado = QStringLiteral("O fluxo não pode ser excluído porque é usado por");

// Names, in words for the message, what still refers to the flow; the list is empty when nothing
// does. For flow 12 it looks for OWNERID=12 in KIVOFLUXOS, then FLUXOID=12 in
// KIVOPROCEDIMENTOFLUXOS and KIVOGRUPOUSUFLUXO. Activity links and reviewers are not counted,
// because the cascades delete them with the flow. Another table that comes to point at flows needs
// its own test here.
QStringList UsosFluxo(qint64 AId) {
  const QString id = QString::number(AId);
  QStringList usos;
  if (Nkivcadastros::Existe(QStringLiteral("KIVOFLUXOS"), QStringLiteral("OWNERID=") + id))
    usos << QStringLiteral("cópias nas configurações de empresas");
  if (Nkivcadastros::Existe(QStringLiteral("KIVOPROCEDIMENTOFLUXOS"), QStringLiteral("FLUXOID=") + id))
    usos << QStringLiteral("procedimentos");
  if (Nkivcadastros::Existe(QStringLiteral("KIVOGRUPOUSUFLUXO"), QStringLiteral("FLUXOID=") + id))
    usos << QStringLiteral("grupos de permissões");
  return usos;
}

}  // namespace

// Early check, made when the row is deleted on the screen, before anything is saved. It is skipped
// in batch mode, where the record only holds values to apply to other flows.
void TnKivDMKIVOFLUXOS::nClientDataSetBeforeDelete(TnClientDataSet&) {
  if (EhLote()) return;
  Nkivcadastros::RecusarExclusao(kMsgFluxoUsado, UsosFluxo(FieldByName(QStringLiteral("ID")).AsLargeInt()));
}

// Repeats the check when the delete is written, since a copy, procedure or group link may have
// been stored after the first one. Inserts and updates return at once.
void TnKivDMKIVOFLUXOS::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool&) {
  if (AKind != TnUpdateKind::ukDelete) return;
  const qint64 fluxo = ADataSet.FieldByName(QStringLiteral("ID")).AsLargeInt();
  // UsosFluxo goes in as a function rather than a finished list, so its queries run when the
  // helper calls it and not before.
  Nkivcadastros::RecusarExclusaoNaGravacao(QStringLiteral("KIVOFLUXOS"), fluxo, kMsgFluxoUsado,
                                           [fluxo] { return UsosFluxo(fluxo); });
}

// Each entry describes one item a batch alteration can change, as key=value pairs: dado names it,
// label is its text, fieldcds points to a column of this record, detalhe to the grid that holds
// its values. Include, remove and overwrite share one grid and one grupo. The column and class
// names are plain text here and must follow any change in AddCampo or in the registration.
QStringList TnKivDMKIVOFLUXOS::GetNomesDadosAlteraveis() {
  return {QStringLiteral("dado=Nome;fieldcds=NOME"),
          QStringLiteral("dado=Departamento;label=Departamento;fieldcds=DEPARTAMENTOID"),
          QStringLiteral("dado=Informacoes;label=Informações;fieldcds=INFORMACOES"),
          QStringLiteral("dado=EncerraseEm;fieldcds=ENCERRASEEM"),
          QStringLiteral("dado=Atividades_incluir;label=Atividades (incluir);detalhe=TnKivDMFLUXOATIVIDADES;grupo=Atividades"),
          QStringLiteral("dado=Atividades_remover;label=Atividades (remover);detalhe=TnKivDMFLUXOATIVIDADES;grupo=Atividades"),
          QStringLiteral("dado=Atividades_sobrescrever;label=Atividades (sobrescrever);detalhe=TnKivDMFLUXOATIVIDADES;"
                         "grupo=Atividades"),
          QStringLiteral("dado=Responsaveis;label=Responsáveis;detalhe=TnKivDMFluxoResp")};
}

// Builds the object whose values the batch alteration applies. The mapper fills the plain columns;
// if it returns nothing, an empty TnKivFluxo takes its place, so the result is not null. Both
// lists are then refilled from the grids. The names asked for are not looked at: the object is
// filled whole.
TnKivObjetoAlteracao TnKivDMKIVOFLUXOS::GetObjetoParaAlteracao(const QStringList&) {
  std::unique_ptr<TnKivFluxo> f = Mappers().CdsToFluxo(nClientDataSet(), QStringLiteral("MapperFluxos=null"));
  if (!f) f = std::make_unique<TnKivFluxo>();
  // Without this, the grid rows would be added after any activities the mapper had already put
  // there.
  f->Atividades.clear();
  if (TnDMClientDataSet* a = FindDMDetail(kAtividades))
    TnKivUtilitarios::ExecCds(a->nClientDataSet(), [&](TnClientDataSet& ds) {
      auto at = std::make_unique<TnKivAtividade>();
      // Only the code and the order are carried over; users of this list cannot count on the
      // activity's name or other data.
      at->Id = ds.FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt();
      at->Classificacao = ds.FieldByName(QStringLiteral("CLASSIFICACAO")).AsInteger();
      f->Atividades.push_back(std::move(at));
    });
  f->Responsaveis.clear();
  if (TnDMClientDataSet* r = FindDMDetail(kRevisores))
    TnKivUtilitarios::ExecCds(r->nClientDataSet(), [&](TnClientDataSet& ds) {
      f->Responsaveis << ds.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger();
    });
  return f;
}

// ---- reviewers --------------------------------------------------------------------------------------------------------

TnKivDMFluxoResp::TnKivDMFluxoResp() {
  DefinirModulo({.CommandText = kSqlRevisores,
                 .Caption = QStringLiteral("Revisores/Gerentes"),
                 .TipoForm = TnTipoForm::ntfCadCxGrid,
                 .Indexs = QStringLiteral("FLUXOID;CODIGOUSUARIO")});
  CamposRevisor(*this);
}

// Runs after each reviewer row written, whatever the kind of update, and rebuilds the whole text
// for that row's flow.
void TnKivDMFluxoResp::nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind) {
  // KIVOFLUXOS.RESPONSAVEIS mirrors the stored reviewers, in the same transaction as the row
  const qint64 fluxo = ADataSet.FieldByName(QStringLiteral("FLUXOID")).AsLargeInt();
  // Read back from the table and not from the grid, so the text matches the stored rows. The order
  // by fixes the sequence: codes stored as 12, 3 and 7 are gathered as 3, 7, 12.
  QList<int> codigos;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select CODIGOUSUARIO from KIVOFLUXORESP where FLUXOID=") + Numero(fluxo) +
          QStringLiteral(" order by CODIGOUSUARIO"),
      [&](TnClientDataSet& ds) { codigos << ds.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger(); });
  FluxosDAO().AtualizarResponsaveisDoFluxo(fluxo, codigos);
  // Locate also makes the flow's row current, so the field read next belongs to the flow just
  // written. With no master, or one without this flow, only the database is updated.
  if (TnDMClientDataSet* m = DmMaster(); m && m->nClientDataSet().Locate(QStringLiteral("ID"), {fluxo})) {
    TnField& r = m->FieldByName(QStringLiteral("RESPONSAVEIS"));
    const QString texto = TnKivUtilitarios::Join(QStringLiteral(","), codigos, QStringLiteral("%d"));
    // the master shows what was written, without a change of its own to save
    if (r.AsString() != texto && m->nClientDataSet().State() == TnDataSetState::dsBrowse) {
      // Reached only in dsBrowse: on a row still being edited, this Post would store the user's
      // unfinished values too. Without MergeChangeLog the new text would remain in the change log
      // as a modification to save.
      m->nClientDataSet().Edit();
      r.SetAsString(texto);
      m->nClientDataSet().Post();
      m->nClientDataSet().MergeChangeLog();
    }
  }
}

// Query counterpart of the grid above, pointing back to it through CadCons. Statement and columns
// are the same shared ones, so a new column goes into kSqlRevisores and CamposRevisor, not here.
TnKivDCFluxoResp::TnKivDCFluxoResp() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlRevisores,
                                .Caption = QStringLiteral("Responsáveis"),
                                .CadCons = QStringLiteral("TnKivDMFluxoResp")}));
  CamposRevisor(*this);
}

// ---- activities of a flow -------------------------------------------------------------------------------------------

TnKivDMFLUXOATIVIDADES::TnKivDMFLUXOATIVIDADES() {
  // The inner join drops links whose flow is gone, while the left join keeps a link whose activity
  // is missing, with an empty name. The statement sorts by activity, but Indexs puts the rows in
  // the flow's own order.
  DefinirModulo({.CommandText = QStringLiteral("select t_t.fluxoid, t_t.atividadeid, a.NOME as NOMEATIVIDADE, "
                                               "t_t.classificacao from kivofluxoatividades t_t join kivofluxos f on "
                                               "f.id=t_t.fluxoid left join kivoatividades a on a.id=t_t.atividadeid "
                                               "order by t_t.fluxoid,t_t.atividadeid"),
                 .Caption = QStringLiteral("Atividades do Fluxo"),
                 .TipoForm = TnTipoForm::ntfCadCxGrid,
                 .Tabela = QStringLiteral("KIVOFLUXOATIVIDADES"),
                 .Indexs = QStringLiteral("FLUXOID;CLASSIFICACAO")});
  AddCampo({.FieldName = "FLUXOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Fluxo", .Required = true,
            .Visible = false, .Definicao = {.DadoEscala = 14}});
  // a template activity, typed or picked: an unknown code or a company's copy is refused on the field, and the
  // name follows the code typed
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade",
            .Required = true,
            .Definicao = {.Dicionario = "CODKATIVIDADE", .DadoEscala = 14,
                          .LinkLookupCadastro = "TnKivDCKIVOATIVIDADES", .LinkLookupResultField = "NOME"}});
  AddCampo({.FieldName = "NOMEATIVIDADE", .Size = 255, .DisplayLabel = "Nome",
            .Definicao = {.DescricaoDe = "ATIVIDADEID"}});
  AddCampo({.FieldName = "CLASSIFICACAO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Ordem", .Required = true,
            .EditFormat = "0000", .Definicao = {.Dicionario = "DICINTERGER"}});
  // Gives the wording for an activity linked twice to one flow, which the key FLUXOID;ATIVIDADEID
  // does not admit.
  TnKivErrorHandler(*this, QStringLiteral("Esta atividade já foi adicionada no fluxo selecionado"));
}

// Defined here because the header only forward-declares the order manager, and unique_ptr needs
// the complete type to delete it.
TnKivDMFLUXOATIVIDADES::~TnKivDMFLUXOATIVIDADES() = default;

void TnKivDMFLUXOATIVIDADES::DepoisConfigurar() {
  using namespace Nkivcadastros;
  CriarToolButton(QStringLiteral("Inserir Atividades"), QStringLiteral("Inserir Atividades"), QStringLiteral("327"),
                  QStringLiteral("Ctrl+F3"), [this] { InserirAtividades(); }, DireitoInserir);
  // Either right is enough. A user with neither gets no order manager, and
  // GerenciadorClassificacao() then returns null.
  if (Direitos() & (DireitoInserir | DireitoClassificar)) {
    FGerClassif = std::make_unique<TnKivGerenciadorClassificacaoDM>(*this, QStringLiteral("ATIVIDADEID"),
                                                                    QStringLiteral("CLASSIFICACAO"));
    FGerClassif->Init();
  }
  if (EhLote())
    CriarToolButton(QStringLiteral("Remover todas as atividades"), QStringLiteral("Remover todas as atividades"),
                    QStringLiteral("168"), QStringLiteral("Ctrl+Shift+F3"), [this] { RemoverTodasAtividades(); });
  FIgnorarVerificarInsertAtividade = false;
}

// Rebuilds the list from the rows now in the grid, dropping whatever it held. Outside batch mode
// it returns without touching the list.
void TnKivDMFLUXOATIVIDADES::PreencherArrayAtividades() {
  if (!EhLote()) return;
  FAtividadesInseridas.clear();
  TnKivUtilitarios::ExecCds(nClientDataSet(), [this](TnClientDataSet& ds) {
    FAtividadesInseridas << ds.FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt();
  });
}

void TnKivDMFLUXOATIVIDADES::RemoverTodasAtividades() {
  TnClientDataSet& c = nClientDataSet();
  TnKivUtilitarios::DisableAndExecCds(c, [&] { Nkivcadastros::ExcluirTodas(c); });
  FAtividadesInseridas.clear();
}

// Needs a flow that is already saved, because its ID goes into the links. Normal mode writes the
// links to the database and reloads the grid; batch mode only appends rows to it.
void TnKivDMFLUXOATIVIDADES::InserirAtividades() {
  TnDMClientDataSet* mestre = DmMaster();
  if (!mestre || !mestre->Aberto() || mestre->nClientDataSet().IsEmpty())
    throw Exception(QStringLiteral("Inclua primeiro o registro principal."));
  TnKivUtilitarios::ValidarDMMasterNaoInserindo(mestre->nClientDataSet());
  const qint64 fluxo = mestre->FieldByName(QStringLiteral("ID")).AsLargeInt();
  if (!EhLote()) {
    const QString escolha = TnKivUtilitariosAtividades::ValidarAtividadesComPeriodicidadeERetornarCorretas(
        TnKivUtilConsultas::ConsultarAtividadesForaDoFluxo(fluxo));
    const QList<qint64> ids = TnKivUtilitarios::StrToLargeIntArray(escolha);
    // Nothing picked, or nothing left after the periodicity check: leaves before the writer scope
    // opens, so nothing is written.
    if (ids.isEmpty()) return;
    // The scope object lives until the return, so the write and the refresh both run under it, and
    // it also ends if either throws.
    const TnEscritorEscopo escritor(NkivEscritores::CadastroFluxos);
    UtilDuplicacao().AssociarAtividadesNoFluxo(fluxo, ids);
    TnKivUtilitarios::DisableAndExecCds(nClientDataSet(), [this] { Refresh(); });
    return;
  }
  // a batch alteration gathers the activities in the grid, each once; nothing is written
  TnClientDataSet& c = nClientDataSet();
  QList<qint64> listadas;
  TnKivUtilitarios::ExecCds(c, [&](TnClientDataSet& ds) { listadas << ds.FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt(); });
  const QString escolha = TnKivUtilitariosAtividades::ValidarAtividadesComPeriodicidadeERetornarCorretas(
      TnKivUtilConsultas::ConsultarAtividadesDoFluxoExceto(fluxo, listadas));
  // Turns off the repeat check in nClientDataSetBeforePost while the code itself adds rows. That
  // check throws on a repeat, which would end the loop; the Locate below skips the repeat instead.
  FIgnorarVerificarInsertAtividade = true;
  try {
    TnKivUtilitarios::DisableAndExecCds(c, [&] {
      for (const qint64 id : TnKivUtilitarios::StrToLargeIntArray(escolha)) {
        // With 5 and 8 in the grid and 8 and 9 picked, 8 is found and skipped and only 9 is
        // appended.
        if (c.Locate(QStringLiteral("FLUXOID;ATIVIDADEID"), {fluxo, id})) continue;
        c.Append();
        FieldByName(QStringLiteral("ATIVIDADEID")).SetAsLargeInt(id);
        c.Post();
      }
    });
  } catch (...) {
    // A failure between Append and Post leaves a half-filled row, which is dropped; rows already
    // posted stay. The flag is restored before rethrowing, or activities typed later would go
    // unchecked.
    if (c.State() == TnDataSetState::dsInsert) c.Cancel();
    FIgnorarVerificarInsertAtividade = false;
    throw;
  }
  FIgnorarVerificarInsertAtividade = false;
}

void TnKivDMFLUXOATIVIDADES::nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) {
  // Worked out before the new row exists, so the scan covers only finished rows. Orders 1, 2 and 5
  // give 6: gaps are not refilled.
  FProximaClassificacao = Nkivcadastros::MaiorValor(ADataSet, QStringLiteral("CLASSIFICACAO")) + 1;
}

void TnKivDMFLUXOATIVIDADES::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  // the order manager keeps the column read-only for the user; the next value is still written
  nGravarCampoLiberado(ADataSet.FieldByName(QStringLiteral("CLASSIFICACAO")), FProximaClassificacao);
}

void TnKivDMFLUXOATIVIDADES::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  // Only a new row typed in batch mode is tested. An edited row would find its own activity in the
  // list and be refused.
  if (!EhLote() || FIgnorarVerificarInsertAtividade || ADataSet.State() != TnDataSetState::dsInsert) return;
  if (!FAtividadesInseridas.contains(ADataSet.FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt())) return;
  // an activity listed already: the new row goes, without a word
  ADataSet.Cancel();
  // Cancel alone is not enough: if the handler returned normally, the Post under way would go on.
  throw EAbortSilencioso();
}

void TnKivDMFLUXOATIVIDADES::nClientDataSetAfterPost(TnClientDataSet& ADataSet) {
  // Adds the activity just posted, so the next row typed is compared with this one too.
  if (EhLote()) FAtividadesInseridas << ADataSet.FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt();
}

void TnKivDMFLUXOATIVIDADES::nClientDataSetAfterDelete(TnClientDataSet&) { PreencherArrayAtividades(); }
