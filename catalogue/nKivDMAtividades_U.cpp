/*
 * Maintains the original activities, those without an OWNERID, with periodicity, checklist, group
 * and files as detail pages. The ESPORADICO flag decides whether the start and end dates and the
 * periodicity detail are open, and AplicarRegrasEsporadico brings the screen in line whenever the
 * row or the flag changes. Writing goes through the provider events: an insert also creates the
 * default periodicity and group link, while a delete is refused if the activity is in use and
 * otherwise takes its dependent rows and unreferenced files with it. Once the updates are applied,
 * the details changed behind the screen are read again. The form also describes its data for batch
 * alterations.
 */
#include "catalogue/nKivDMAtividades_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKIVOATIVIDADES>(QStringLiteral("TnKivDMKIVOATIVIDADES"))});

// These strings create the details and find them again, and GetNomesDadosAlteraveis repeats four
// of them as literals, so a renamed detail must be changed in both places.
const QString kPeriodicidade = QStringLiteral("TnKivDMKivoAtividadePeriod");
const QString kChecklist = QStringLiteral("TnKivDMAtividadeChecklist");
const QString kGrupo = QStringLiteral("TnKivDMAtividadeGrupo");
// This one hangs below the group detail, not below the activity, so it is missing from Detalhes()
// and is looked up through kGrupo.
const QString kResponsaveis = QStringLiteral("TnKivDMAtividadeResp");
const QString kArquivos = QStringLiteral("TnKivDMAtividadeArq");

using Nutiltexto::Numero;

}  // namespace

TnKivDMKIVOATIVIDADES::TnKivDMKIVOATIVIDADES() {
  // The left joins keep an activity in the list even when its type or scope has no matching row;
  // only the name is then empty. The condition on ownerid leaves out the company copies, which
  // live in the same table.
  DefinirModulo({.CommandText = QStringLiteral(
                     "select t_t.ID, t_t.NOME, t_t.ATIVIDADETIPOID, tp.NOME NOMETIPO, t_t.AMBITOTIPOID, am.NOME "
                     "NOMEAMBITO, t_t.ESPORADICO, t_t.APARTIRDE, t_t.ENCERRASEEM, t_t.ISSATURDAYWORKINGDAY, "
                     "t_t.TEMPOESTIMADOHORAS, t_t.TEMPOESTIMADOMINUTOS, t_t.XMESESANTESVENCPERIOD, t_t.STATUSVENCIMENTO, "
                     "t_t.PRAZOINTERNO, t_t.INFORMACOESCOMPLEMENTARES, t_t.OWNERID, t_t.DATAFINALULTIMAGERACAO, "
                     "t_t.IDTIPODOCUMENTOVEXTA from KIVOATIVIDADES t_t left join KIVOATIVIDADETIPOS tp on "
                     "tp.ID=t_t.ATIVIDADETIPOID left join KIVOAMBITOTIPOS am on am.ID=t_t.AMBITOTIPOID where "
                     "t_t.ownerid is null ORDER BY t_t.ID"),
                 .Caption = QStringLiteral("Atividades"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCAtividadeDetalhado"),
                 .Indexs = QStringLiteral("ID")});
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .ReadOnly = true,
            .Definicao = {.Dicionario = "CODKATIVIDADE", .DadoEscala = 14, .NomeSequence = "GLATIVIDADES",
                          .AutoIncrementar = true}});
  AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Nome ", .Required = true});
  // the name first: the first failure wins
  AddValidacao(QStringLiteral("NOME"), [this] { return Nkivcadastros::NomeRepetido(*this, QStringLiteral("KIVOATIVIDADES")); });
  AddCampo({.FieldName = "ATIVIDADETIPOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade",
            .Required = true, .Definicao = {.Dicionario = "CODKATIVIDADETIPO"}});
  AddCampo({.FieldName = "NOMETIPO", .Size = 100, .DisplayLabel = "Tipo", .Definicao = {.DescricaoDe = "ATIVIDADETIPOID"}});
  AddCampo({.FieldName = "AMBITOTIPOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Âmbito",
            .Definicao = {.Dicionario = "CODKAMBITO"}});
  AddCampo({.FieldName = "NOMEAMBITO", .Size = 100, .DisplayLabel = "Nome do Âmbito",
            .Definicao = {.DescricaoDe = "AMBITOTIPOID"}});
  // A change of the flag reapplies the rules at once, so the dates and the periodicity page follow
  // before the row is saved.
  AddCampo({.FieldName = "ESPORADICO", .Tipo = TnTipoCampoCad::FixedChar, .Size = 1,
            .DisplayLabel = "Atividade Esporádica", .Required = true,
            .Definicao = {.Dicionario = "DICSIMNAO", .OnChange = [this](TnField&) { AplicarRegrasEsporadico(); }}});
  AddCampo({.FieldName = "APARTIRDE", .Tipo = TnTipoCampoCad::Date, .DisplayLabel = "A partir de",
            .Definicao = {.Dicionario = "DICDATA"}});
  AddCampo({.FieldName = "ENCERRASEEM", .Tipo = TnTipoCampoCad::Date, .DisplayLabel = "Encerra-se em",
            .Definicao = {.Dicionario = "DICDATA"}});
  AddCampo({.FieldName = "ISSATURDAYWORKINGDAY", .Tipo = TnTipoCampoCad::FixedChar, .Size = 1,
            .DisplayLabel = "Considerar sábado dia útil", .Required = true, .Definicao = {.Dicionario = "DICSIMNAO"}});
  // Hours and minutes are required but not visible in this form, so the default of 0 keeps a new
  // row from failing on a field the user cannot see.
  AddCampo({.FieldName = "TEMPOESTIMADOHORAS", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Horas",
            .Required = true, .Visible = false, .DefaultExpression = 0});
  AddCampo({.FieldName = "TEMPOESTIMADOMINUTOS", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Minutos",
            .Required = true, .Visible = false, .DefaultExpression = 0});
  AddCampo({.FieldName = "XMESESANTESVENCPERIOD", .Tipo = TnTipoCampoCad::Integer,
            .DisplayLabel = "Meses antes do vencimento da periodicidade", .Required = true,
            .Definicao = {.Dicionario = "DICINTERGER", .CaptionSeparador = "Competência"}});
  AddCampo({.FieldName = "STATUSVENCIMENTO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Antecipa/Posterga",
            .Required = true,
            .Definicao = {.NomesValores = "Antecipa=0\nPosterga=1\nNenhum=2", .TipoControle = TnTipoControle::ntcComboBox,
                          .CaptionSeparador = "Feriados/Fins de semana"}});
  AddCampo({.FieldName = "PRAZOINTERNO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Quantidade de dias",
            .Required = true, .Definicao = {.Dicionario = "DICINTERGER", .CaptionSeparador = "Prazo Interno"}});
  AddCampo({.FieldName = "INFORMACOESCOMPLEMENTARES", .Size = 1000, .DisplayLabel = "Informações complementares",
            .Definicao = {.TipoControle = TnTipoControle::ntcMemo, .CaptionSeparador = "Informações"}});
  AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade Original",
            .Visible = false});
  AddCampo({.FieldName = "DATAFINALULTIMAGERACAO", .Tipo = TnTipoCampoCad::Date,
            .DisplayLabel = "Data Última Geração Agenda", .ReadOnly = true, .Definicao = {.Dicionario = "DICDATA"}});
  AddCampo({.FieldName = "IDTIPODOCUMENTOVEXTA", .Size = 255, .DisplayLabel = "Categoria Vexta", .ReadOnly = true,
            .Definicao = {.Enabled = false}});
  // A validation accepts the value by returning an empty string. Minutes must stay within 0 to 59,
  // so an estimate of 75 minutes has to be given as 1 hour and 15 minutes.
  AddValidacao(QStringLiteral("TEMPOESTIMADOMINUTOS"), [this] {
    const int m = FieldByName(QStringLiteral("TEMPOESTIMADOMINUTOS")).AsInteger();
    return m < 0 || m > 59 ? QStringLiteral("Valor inválido") : QString();
  });
  // Hours have no upper limit; only negative values are refused.
  AddValidacao(QStringLiteral("TEMPOESTIMADOHORAS"), [this] {
    return FieldByName(QStringLiteral("TEMPOESTIMADOHORAS")).AsInteger() < 0 ? QStringLiteral("Valor Inválido")
                                                                            : QString();
  });
  // Zero is accepted and is what a new record starts with.
  AddValidacao(QStringLiteral("PRAZOINTERNO"), [this] {
    return FieldByName(QStringLiteral("PRAZOINTERNO")).AsInteger() < 0 ? QStringLiteral("Valor Inválido") : QString();
  });
}

// The list gives the order in which the detail pages are created.
const QStringList& TnKivDMKIVOATIVIDADES::Detalhes() {
  static const QStringList d = {kPeriodicidade, kChecklist, kGrupo, kArquivos};
  return d;
}

void TnKivDMKIVOATIVIDADES::AntesConfigurar() {
  // Without the office's settings the periodicity cannot offer its week days: the screen does not open, and no
  // detail is made before that is known.
  ConfiguracaoEscritorioDAO().SetRefresh(true);
  // The returned settings are not used: the call is made for the exception it raises when the
  // office is not configured.
  ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
}

void TnKivDMKIVOATIVIDADES::DepoisConfigurar() {
  TnPageControlCadastro* pc = CriarPageControl(QStringLiteral("pgcAtividade"), 300);
  // Each detail is tied to the activity through ID, which the details hold as their own
  // ATIVIDADEID.
  for (const QString& d : Detalhes()) CriarDetalhe(d, QStringLiteral("ID"), pc, true);
  // This must follow the creation of the details: before that FindDMDetail has no periodicity
  // detail to return, and its enabled state would not be set.
  AplicarRegrasEsporadico();
  const bool normal = !EhConfig() && !EhLote();
  // In company configuration and batch mode the flag is locked, so an activity cannot switch
  // between periodic and sporadic there. In the normal form the date of the last generation is
  // locked instead.
  if (!normal) EdEnabledField(QStringLiteral("ESPORADICO"), false);
  else EdEnabledField(QStringLiteral("DATAFINALULTIMAGERACAO"), false);
  if (EhConfig()) {
    // one company copy is edited: nothing is added or deleted here
    const bool semId = FieldByName(QStringLiteral("ID")).IsNull();
    // Novo and Excluir stay enabled only if the row has no ID at this moment; the test is made
    // once, when the form is configured.
    SetBotaoHabilitado(TnBotaoCadastro::Novo, semId);
    SetBotaoHabilitado(TnBotaoCadastro::Excluir, semId);
  }
}

// Depends on nothing but the current row and can be called repeatedly. It runs after the
// configuration, on a change of the flag, on a new record, on a scroll and after the updates are
// applied.
void TnKivDMKIVOATIVIDADES::AplicarRegrasEsporadico() {
  const TnClientDataSet& c = nClientDataSet();
  if (!c.Active() || c.IsEmpty()) return;
  // The value is trimmed because the column is a fixed-length character. Anything other than "1"
  // counts as periodic, a blank value included.
  const bool periodica = FieldByName(QStringLiteral("ESPORADICO")).AsString().trimmed() != QStringLiteral("1");
  EdEnabledField(QStringLiteral("APARTIRDE"), periodica);
  EdEnabledFieldVerificarInterface(QStringLiteral("ENCERRASEEM"), periodica);
  EdRequiredField(QStringLiteral("APARTIRDE"), periodica);
  // while the whole module is switched off (a batch alteration) the alteration decides about the detail
  if (GetDisabled()) return;
  // The detail may not exist yet when an early event calls this, hence the test on the pointer.
  if (TnDMClientDataSet* p = FindDMDetail(kPeriodicidade)) TnDMClientDataSetHelper::SetEnabledGeral(*p, periodica);
}

void TnKivDMKIVOATIVIDADES::nClientDataSetNewRecord(TnClientDataSet&) {
  // Zero is a real choice for STATUSVENCIMENTO: a new activity starts as "Antecipa".
  for (const char* c : {"XMESESANTESVENCPERIOD", "PRAZOINTERNO", "STATUSVENCIMENTO", "TEMPOESTIMADOHORAS",
                        "TEMPOESTIMADOMINUTOS"})
    FieldByName(QString::fromLatin1(c)).SetAsInteger(0);
  // A new activity starts as periodic, so the rules applied next leave APARTIRDE enabled and
  // required.
  FieldByName(QStringLiteral("ESPORADICO")).SetAsString(QStringLiteral("0"));
  AplicarRegrasEsporadico();
}

void TnKivDMKIVOATIVIDADES::nClientDataSetAfterScroll(TnClientDataSet&) {
  // During the configuration the details are still being made, so the rules wait for
  // DepoisConfigurar, which applies them itself.
  if (Configurado()) AplicarRegrasEsporadico();
}

void TnKivDMKIVOATIVIDADES::ValidarDado() {
  // Sporadic activities have no periodicity to be consistent with, so the check ends here for
  // them.
  if (FieldByName(QStringLiteral("ESPORADICO")).AsString().trimmed() != QStringLiteral("0")) return;
  // the row's dates against the periodicity stored for it (the periodicity page checks its own row)
  std::unique_ptr<TnKivAtividade> a = Mappers().CdsToAtividade(nClientDataSet(), QStringLiteral("MapperAtividades=null"));
  if (!a) return;
  // This replaces whatever periodicity the mapped object carried, so edits still pending on the
  // periodicity page do not take part.
  a->Periodicidade = AtividadesDAO().GetPeriodicidadeAtividade(FieldByName(QStringLiteral("ID")).AsLargeInt());
  // The message goes to APARTIRDE whatever it says, because the periodicity fields are not part of
  // this row.
  if (const QString msg = TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidade(*a); !msg.isEmpty())
    throw EnField(QStringLiteral("APARTIRDE"), msg);
}

namespace {

const QString kMsgAtividadeUsada = QStringLiteral("A atividade não pode ser excluída porque é usada por");

// Returns the reasons that forbid a deletion; an empty list means there are none. With id 7, a
// copy whose OWNERID is 7 and a flow step whose ATIVIDADEID is 7 give two entries. It serves both
// the check on screen and the one at write time, so a new kind of use needs adding only here.
QStringList UsosAtividade(qint64 AId) {
  const QString id = QString::number(AId);
  QStringList usos;
  if (Nkivcadastros::Existe(QStringLiteral("KIVOATIVIDADES"), QStringLiteral("OWNERID=") + id))
    usos << QStringLiteral("cópias nas configurações de empresas");
  if (Nkivcadastros::Existe(QStringLiteral("KIVOFLUXOATIVIDADES"), QStringLiteral("ATIVIDADEID=") + id))
    usos << QStringLiteral("fluxos");
  return usos;
}

}  // namespace

void TnKivDMKIVOATIVIDADES::nClientDataSetBeforeDelete(TnClientDataSet&) {
  // Batch mode skips this early refusal, but the check at write time has no such exception.
  if (EhLote()) return;
  Nkivcadastros::RecusarExclusao(kMsgAtividadeUsada, UsosAtividade(FieldByName(QStringLiteral("ID")).AsLargeInt()));
}

// Inserts and updates pass straight through. For a delete the usage is asked again, since a copy
// or a flow may have been added after the check on screen. The file ids are collected now because
// the step after the update removes the rows that link them.
void TnKivDMKIVOATIVIDADES::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                               bool&) {
  if (AKind != TnUpdateKind::ukDelete) return;
  const qint64 id = ADataSet.FieldByName(QStringLiteral("ID")).AsLargeInt();
  Nkivcadastros::RecusarExclusaoNaGravacao(QStringLiteral("KIVOATIVIDADES"), id, kMsgAtividadeUsada,
                                           [id] { return UsosAtividade(id); });
  // the files of the activity, to purge those nothing else links once its rows are gone
  TnKivUtilitarios::ExecSql(QStringLiteral("select ARQUIVOID from KIVOATIVIDADEARQ where ATIVIDADEID=") + Numero(id),
                            [this](TnClientDataSet& ds) { FArquivosExcluidos << ds.FieldByName(QStringLiteral("ARQUIVOID")).AsLargeInt(); });
}

void TnKivDMKIVOATIVIDADES::nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) {
  const qint64 id = ADataSet.FieldByName(QStringLiteral("ID")).AsLargeInt();
  if (AKind == TnUpdateKind::ukInsert) {
    // in the transaction that writes the activity: both stay or go with it
    AtividadesDAO().CriarPeriodicidadePadrao(id, false);
    // The group link is made here, next to the periodicity, so a newly saved activity already has
    // rows for both details.
    AtividadesDAO().VincularGrupoPadrao(id, false);
    // The rows were written directly to the database and the open details do not know them. The
    // refresh waits for the end of the whole apply, so several records in one save cause a single
    // one.
    FAtualizarDetalhes = true;
  } else if (AKind == TnUpdateKind::ukDelete) {
    // The dependent rows go before the files: while the activity's own links remained, its files
    // would still count as referenced and be kept.
    for (const QString& sql : NkivCatalogoDAO::SqlsExclusaoDependentesAtividades({id})) Nutildb::ExecutarSQLDireto(sql);
    ArquivosDAO().RemoverArquivosSeNaoReferenciados(FArquivosExcluidos);
    // Emptied for each record, so that a second activity deleted in the same save does not hand
    // over the first one's files again.
    FArquivosExcluidos.clear();
    FAtualizarDetalhes = true;
  }
}

void TnKivDMKIVOATIVIDADES::nDataSetProviderAfterApplyUpdates(TnClientDataSet&) {
  // Cleared even when there is nothing to refresh, so ids collected for a delete that never
  // reached its after-update step do not carry over into the next save.
  FArquivosExcluidos.clear();
  if (!FAtualizarDetalhes) return;
  FAtualizarDetalhes = false;
  // Periodicity and group are the details that receive rows when an activity is inserted, so the
  // checklist and the files are not read again.
  for (const QString& d : {kPeriodicidade, kGrupo})
    if (TnDMClientDataSet* dm = FindDMDetail(d)) {
      dm->Refresh();
      // The details below are refreshed after their parent; the people responsible sit under the
      // group.
      for (TnDMClientDataSet* neto : dm->Detalhes()) neto->Refresh();
    }
  // The refreshed periodicity detail gets its enabled state set again from the flag of the current
  // row.
  AplicarRegrasEsporadico();
}

// One logical datum stands for two columns, hours and minutes, which are switched together. Other
// names are ignored, and letter case does not matter.
void TnKivDMKIVOATIVIDADES::SetEnableDado(const QString& ADado, bool AHabilitar) {
  if (ADado.compare(QStringLiteral("TempoEstimado"), Qt::CaseInsensitive) != 0) return;
  EdEnabledField(QStringLiteral("TEMPOESTIMADOHORAS"), AHabilitar);
  EdEnabledField(QStringLiteral("TEMPOESTIMADOMINUTOS"), AHabilitar);
}

// Each entry names a datum and points either to a column through fieldcds or to a whole detail
// through detalhe; label is given where the entry has a caption of its own. The detail names must
// match those the form creates.
QStringList TnKivDMKIVOATIVIDADES::GetNomesDadosAlteraveis() {
  return {QStringLiteral("dado=Nome;fieldcds=NOME"),
          QStringLiteral("dado=Ambito;fieldcds=AMBITOTIPOID"),
          QStringLiteral("dado=AtividadeTipo;fieldcds=ATIVIDADETIPOID"),
          QStringLiteral("dado=StatusVencimento;fieldcds=STATUSVENCIMENTO"),
          QStringLiteral("dado=APartirDe;label=Data Inicial;fieldcds=APARTIRDE"),
          QStringLiteral("dado=EncerraseEm;fieldcds=EncerraseEm"),
          QStringLiteral("dado=IsSaturdayWorkingDay;fieldcds=IsSaturdayWorkingDay"),
          QStringLiteral("dado=InformacoesComplementares;fieldcds=InformacoesComplementares"),
          QStringLiteral("dado=XMESESANTESVENCPERIOD;fieldcds=XMESESANTESVENCPERIOD"),
          QStringLiteral("dado=PrazoInterno;fieldcds=PrazoInterno"),
          QStringLiteral("dado=Periodicidade;detalhe=TnKivDMKivoAtividadePeriod"),
          QStringLiteral("dado=Checklist;detalhe=TnKivDMAtividadeChecklist"),
          QStringLiteral("dado=Responsaveis;label=Responsáveis;detalhe=TnKivDMAtividadeGrupo"),
          QStringLiteral("dado=Arquivos;label=Arquivos;detalhe=TnKivDMAtividadeArq")};
}

// Builds an activity object from the data sets held by the form and its details, without querying
// the stored activity.
TnKivObjetoAlteracao TnKivDMKIVOATIVIDADES::GetObjetoParaAlteracao(const QStringList&) {
  std::unique_ptr<TnKivAtividade> a = Mappers().CdsToAtividade(nClientDataSet(), QStringLiteral("MapperAtividades=null"));
  // An empty activity stands in when the mapper returns nothing, so the steps below can fill the
  // object without further checks.
  if (!a) a = std::make_unique<TnKivAtividade>();
  // With no periodicity detail, or an empty one, the object keeps the periodicity the mapper left
  // in it.
  if (TnDMClientDataSet* p = FindDMDetail(kPeriodicidade); p && !p->nClientDataSet().IsEmpty())
    a->Periodicidade = Mappers().CdsToAtividadePeriod(p->nClientDataSet(), QStringLiteral("MapperPeriodicidades=null"));
  // Each list is emptied before it is filled, so it ends up with exactly the rows of its detail,
  // or empty when the detail does not exist.
  a->Checklists.clear();
  if (TnDMClientDataSet* c = FindDMDetail(kChecklist))
    TnKivUtilitarios::ExecCds(c->nClientDataSet(), [&](TnClientDataSet& ds) {
      // Only the name and the order are taken from the item; its SEQ is not carried over and the
      // first member is set to 0.
      a->Checklists.push_back(
          {0, ds.FieldByName(QStringLiteral("NOME")).AsString(), ds.FieldByName(QStringLiteral("ORDEM")).AsInteger()});
    });
  a->Responsaveis.clear();
  if (TnDMClientDataSet* g = FindDMDetail(kGrupo)) {
    // The people are found through the group detail, so without that detail the list stays empty.
    if (TnDMClientDataSet* r = TnDMClientDataSetHelper::FindDMDetail(*g, kResponsaveis))
      TnKivUtilitarios::ExecCds(r->nClientDataSet(), [&](TnClientDataSet& ds) {
        a->Responsaveis << ds.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger();
      });
    // The group is read only when there is a row; with an empty detail RespGrupo keeps its earlier
    // value.
    if (!g->nClientDataSet().IsEmpty()) a->RespGrupo = g->FieldByName(QStringLiteral("GRUPOID")).AsLargeInt();
  }
  a->Arquivos.clear();
  if (TnDMClientDataSet* f = FindDMDetail(kArquivos))
    TnKivUtilitarios::ExecCds(f->nClientDataSet(), [&](TnClientDataSet& ds) {
      a->Arquivos << ds.FieldByName(QStringLiteral("ARQUIVOID")).AsLargeInt();
    });
  return a;
}
