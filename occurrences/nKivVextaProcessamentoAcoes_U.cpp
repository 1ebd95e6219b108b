/*
 * Applies ticket events received as JSON to the occurrences: a new ticket creates one, a comment
 * adds history and files, and finishes and status changes go through the movement engine. Exec
 * picks the handler by the event's operation, and each handler does its writes in one transaction.
 * For a new ticket, TnKivVextaDadosConfig first locks the company configuration and then finds or
 * creates the flow and activity the occurrence is generated from. The later events find their
 * occurrence by the ticket id stored at creation and raise when there is none.
 */
#include "occurrences/nKivVextaProcessamentoAcoes_U.h"

#include "core/Nutil_U.h"
#include "core/nXmlConversores_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "generation/nKivGeradorOcorrenciasEsporadicas_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "occurrences/nKivSincUtils_U.h"
#include "occurrences/nKivUtilSinc_U.h"

#include <nlohmann/json.hpp>

namespace {

using Nutildb::Literal;

// For members an event may lack, such as the download or the return hour; the caller deals with an
// empty text. A path such as "Call/DownloadId" names a member inside a nested object.
QString Valor(const Njson::TnJson& AItem, const char* ACaminho) {
  return TnKivSincUtils::GetValorJson(AItem, QString::fromLatin1(ACaminho));
}

// For members without which the event cannot be processed. Most handlers read these before opening
// their transaction, so that an incomplete event costs no locks.
QString Obrigatorio(const Njson::TnJson& AItem, const char* ACaminho) {
  return TnKivSincUtils::ValidarGetValor(AItem, QString::fromLatin1(ACaminho));
}

// A required code of the ticket reduced to its digits.
int Codigo(const Njson::TnJson& AItem, const char* ACaminho) {
  const QString texto = Obrigatorio(AItem, ACaminho);
  try {
    return Nutil::LimparStrToInteger(texto);
  } catch (const Exception&) {
    // The conversion error is replaced by one that names the ticket's parameter and quotes the
    // text as received, since the number alone would not tell which member was wrong.
    throw EVexta(QStringLiteral("Parâmetro \"%1\" inválido: \"%2\"").arg(QString::fromLatin1(ACaminho), Nutil::Citar(texto)));
  }
}

// First column of the first row with a nonzero value, or 0 when there is none, so callers read 0
// as "not found". The queries passed here order by ID, which makes the lowest id win when several
// rows match.
qint64 Id(const QString& ASql) {
  qint64 r = 0;
  TnKivUtilitarios::ExecSql(ASql, [&r](TnClientDataSet& ADs) {
    if (r == 0) r = ADs.Fields(0).AsLargeInt();
  });
  return r;
}

// Shared by the search before the transaction, the lock inside it and the movement's answer, so a
// ticket gets the same refusal at whatever point its occurrence turns out to be missing. Being
// noreturn, it lets callers go on without an else branch.
[[noreturn]] void ChamadoNaoEncontrado(const QString& ACallId, const QString& ACallNumber) {
  throw EVexta(QStringLiteral("Chamado nº ") + Nutil::Citar(ACallNumber) + QStringLiteral(" (id ") + Nutil::Citar(ACallId) +
               QStringLiteral(") não foi encontrado no Kivo"));
}

// The occurrence of the ticket, which must exist (comments, finishes, status changes). Read before the transaction
// it only spares the work; the writer locks it again inside (TravarOcorrenciaDoChamado) or hears the movement
// engine say it was gone.
qint64 OcorrenciaExistente(const QString& ACallId, const QString& ACallNumber) {
  const qint64 id = NkivVexta::OcorrenciaDoChamado(ACallId);
  if (id == 0) ChamadoNaoEncontrado(ACallId, ACallNumber);
  return id;
}

// Inside the writer's transaction: the ticket's occurrence locked, as every writer of an occurrence's rows locks it
// first. Removed meanwhile (a deactivation of its configuration, say): the refusal of a ticket not found, and
// nothing of the event is written.
void TravarOcorrenciaDoChamado(qint64 AId, const QString& ACallId, const QString& ACallNumber) {
  TnTravasEscrita travas;
  if (NkivTravas::TravarOcorrencias(travas, {AId}).isEmpty()) ChamadoNaoEncontrado(ACallId, ACallNumber);
}

// A movement of the ticket's occurrence that found it removed meanwhile wrote nothing: the portal hears so.
void ExigirMovimentada(const TnKivMovimentadorOcorrenciasResponse& AResposta, const QString& ACallId,
                       const QString& ACallNumber) {
  if (AResposta.TemOcorrenciasJaRemovidas) ChamadoNaoEncontrado(ACallId, ACallNumber);
}

// Each event in a transaction of its own, as its writer's (model/nKivEscritores_U.h).
void EmTransacao(const TnEscritor& AEscritor, const std::function<void()>& AJob) { AEscritor.EmTransacao(AJob); }

}  // namespace

// Returns 0 for a ticket without occurrence and the lowest ID if several rows carry it. No lock is
// taken, so the answer can be outdated by the time of writing: creation calls this only once the
// configuration is locked, and the other events check again inside their transaction.
qint64 NkivVexta::OcorrenciaDoChamado(const QString& ACallId) {
  return Id(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO=") + Literal(ACallId, TnFieldType::ftString) +
            QStringLiteral(" order by ID"));
}

// ---- ticket data ---------------------------------------------------------------------------------------------------

TnKivVextaDadosConfig::TnKivVextaDadosConfig(const Njson::TnJson& AItem) {
  // Must run inside the caller's transaction, because it takes write locks and may insert template
  // rows and copies. The registration is checked before any configuration is searched, so a
  // mismatch is refused before anything is locked.
  FCodigoEmpresa = Codigo(AItem, "ContactCompanyId");
  FCodigoEstab = Codigo(AItem, "ContactSubsidiaryId");
  const TnKivVextaValidadorCriacaoOcorrencias& validador = VextaValidadorCriacaoOcorrencias();
  validador.ValidarInscricaoFederal(FCodigoEmpresa, FCodigoEstab, Obrigatorio(AItem, "ContactFederalRegistration"));
  // A lambda because the same search, with the same arguments, runs once to learn which row to
  // lock and again after each lock.
  const auto dados = [&] {
    return validador.ValidarEGetDados(0, FCodigoEmpresa, FCodigoEstab, Obrigatorio(AItem, "Call/CategoryOwnerId"),
                                      Obrigatorio(AItem, "Call/CategoryOwnerDescription"));
  };
  FDados = dados();
  // The configuration's row before anything is read to decide by, as every writer of its copies and occurrences
  // locks it: a second call of the same ticket waits here and then finds the occurrence the first made; a
  // deactivation or a deletion of a copy is seen whole. What was read to find the row is read again under the lock
  // (a configuration deleted meanwhile: the establishment's next one, or the refusal of an establishment without).
  TnTravasEscrita travas;
  // Ends when the search returns the row that was just locked. If it finds 7, 7 is locked and
  // searched again; if the answer is now 9, 9 is locked too and a further search must return 9.
  // The comparison runs after the new FDados is assigned, so the data kept was read under the lock
  // of its own configuration.
  for (qint64 travada = 0; travada != FDados->IdConfiguracao; FDados = dados()) {
    travada = FDados->IdConfiguracao;
    NkivTravas::TravarConfiguracoes(travas, {travada});
  }
  // Comes after the loop because it works from the flow and procedure in FDados, which may have
  // changed with the configuration.
  FDadosAtiv = CarregarDadosAtiv(Obrigatorio(AItem, "Call/CategoryId"), Obrigatorio(AItem, "Call/CategoryDescription"));
}

TnKivVextaDadosConfig::~TnKivVextaDadosConfig() = default;

// Creates the template activity of a ticket category and appends it to the category's template
// flow. The category id goes into IDTIPODOCUMENTOVEXTA, the column CarregarDadosAtiv searches, so
// the next ticket of the category finds this row instead of creating another. Scope, type and
// Saturday rule come from the office configuration; a name that is too long is cut, not refused.
qint64 TnKivVextaDadosConfig::CriarAtividadeModelo(const QString& ACategoriaId, const QString& ACategoriaDescricao) {
  const TnKivConfiguracaoEscritorio& escritorio = *FDados->ConfiguracaoEscritorio;
  const qint64 id = TnKivGerenciadorIds::GetNovoId(QStringLiteral("GLATIVIDADES"));
  // The columns left out stay null (owner, start, end, last generation): a template of no periodicity of its own.
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("insert into KIVOATIVIDADES (ID, AMBITOTIPOID, ATIVIDADETIPOID, PRAZOINTERNO, ESPORADICO, NOME, "
                     "INFORMACOESCOMPLEMENTARES, STATUSVENCIMENTO, ISSATURDAYWORKINGDAY, XMESESANTESVENCPERIOD, "
                     "TEMPOESTIMADOHORAS, IDTIPODOCUMENTOVEXTA, TEMPOESTIMADOMINUTOS) values (:pID, :pAMBITO, :pTIPO, 0, "
                     ":pESPORADICO, :pNOME, :pINFORMACOES, :pSTATUSVENCIMENTO, :pSABADO, 0, 0, :pCATEGORIA, 0)"),
      {{QStringLiteral("pID"), id},
       {QStringLiteral("pAMBITO"), escritorio.ConfVexta.IdAmbito},
       {QStringLiteral("pTIPO"), escritorio.ConfVexta.IdTipoAtividade},
       {QStringLiteral("pESPORADICO"), QStringLiteral("1")},
       {QStringLiteral("pNOME"), ACategoriaDescricao.left(NkivVexta::kTamanhoNomeAtividade)},
       {QStringLiteral("pINFORMACOES"), QStringLiteral("")},
       {QStringLiteral("pSTATUSVENCIMENTO"), static_cast<int>(TnKivStatusVencimento::tsvNenhum)},
       {QStringLiteral("pSABADO"), escritorio.IsSaturdayWorkingDay ? QStringLiteral("1") : QStringLiteral("0")},
       {QStringLiteral("pCATEGORIA"), ACategoriaId}});
  // These two calls refer to the activity by its id, so they follow the insert.
  AtividadesDAO().CriarPeriodicidadePadrao(id, false);
  AtividadesDAO().VincularGrupoPadrao(id, false);
  // The new activity goes last in the flow: a highest position of 4 gives 5, and an empty flow,
  // whose MAX is null, gives 1. The flow lock the caller holds keeps two tickets from computing
  // the same position.
  const int classificacao = Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(QStringLiteral("KIVOFLUXOATIVIDADES"), QStringLiteral("MAX(CLASSIFICACAO)"),
                               QStringLiteral("FLUXOID=") + Literal(FDados->IdFluxo, TnFieldType::ftLargeint)),
      0);
  Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) "
                                            "values (:pFLUXO, :pATIVIDADE, :pCLASSIFICACAO)"),
                             {{QStringLiteral("pFLUXO"), FDados->IdFluxo},
                              {QStringLiteral("pATIVIDADE"), id},
                              {QStringLiteral("pCLASSIFICACAO"), classificacao + 1}});
  return id;
}

// Resolves the category to the activity the occurrence will use, creating what is lacking at each
// of three steps: the template activity, the procedure's copy of the template flow, and the copy
// of the activity in that flow. Copies point to their template through OWNERID: with template flow
// 10 and template activity 50, it looks for a flow with OWNERID 10 in the procedure and in it an
// activity with OWNERID 50. The result carries the ids of the copies, not of the templates.
TnDadosAtiv TnKivVextaDadosConfig::CarregarDadosAtiv(const QString& ACategoriaId, const QString& ACategoriaDescricao) {
  const QString fluxoModelo = Literal(FDados->IdFluxo, TnFieldType::ftLargeint);
  // The category's template flow locked before its template activity is looked for: two tickets of a category
  // without one take turns here, and the second finds the one the first created.
  TnTravasEscrita travas;
  NkivTravas::TravarModelos(travas, {.Fluxos = {FDados->IdFluxo}});
  // The template activity goes first: a flow copied below then already holds it.
  qint64 modelo = Id(QStringLiteral("select A.ID from KIVOATIVIDADES A join KIVOFLUXOATIVIDADES FA on "
                                    "FA.ATIVIDADEID=A.ID where A.OWNERID is null and FA.FLUXOID=") +
                     fluxoModelo + QStringLiteral(" and A.IDTIPODOCUMENTOVEXTA=") + Literal(ACategoriaId, TnFieldType::ftString) +
                     QStringLiteral(" order by A.ID"));
  if (modelo == 0) modelo = CriarAtividadeModelo(ACategoriaId, ACategoriaDescricao);

  TnDadosAtiv r;
  r.IdFluxo = Id(QStringLiteral("select F.ID from KIVOFLUXOS F join KIVOPROCEDIMENTOFLUXOS PF on PF.FLUXOID=F.ID "
                                "where F.OWNERID=") +
                 fluxoModelo + QStringLiteral(" and PF.PROCEDIMENTOID=") +
                 Literal(FDados->IdProcedimento, TnFieldType::ftLargeint) + QStringLiteral(" order by F.ID"));
  // The procedure has no copy of this flow yet. The copy is made from the template as it stands
  // now, including an activity created just above.
  if (r.IdFluxo == 0) r.IdFluxo = UtilDuplicacao().DuplicarFluxoNoProcedimento(FDados->IdProcedimento, FDados->IdFluxo, false);

  bool achou = false;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select A.ID, A.ISSATURDAYWORKINGDAY from KIVOATIVIDADES A join KIVOFLUXOATIVIDADES FA on "
                     "FA.ATIVIDADEID=A.ID where FA.FLUXOID=") +
          Literal(r.IdFluxo, TnFieldType::ftLargeint) + QStringLiteral(" and A.OWNERID=") + Literal(modelo, TnFieldType::ftLargeint) +
          QStringLiteral(" order by A.ID"),
      [&](TnClientDataSet& ADs) {
        // Only the first row counts, so with several copies the one with the lowest ID is used, as
        // in the searches through Id.
        if (achou) return;
        achou = true;
        r.Id = ADs.Fields(0).AsLargeInt();
        r.SabadoDiaUtil = ADs.Fields(1).AsString() == QStringLiteral("1");
      });
  // Reached when the procedure's flow lacks the activity, for instance because it was copied
  // before the category had a template. Only the activity is then copied into the existing flow,
  // and its Saturday rule is read from the template it was copied from.
  if (!achou) {
    r.Id = UtilDuplicacao().DuplicarAtividadeNoFluxo(r.IdFluxo, modelo, false);
    r.SabadoDiaUtil = Nutil::VarToStr(Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADES"),
                                                               QStringLiteral("ISSATURDAYWORKINGDAY"),
                                                               QStringLiteral("ID=") + Literal(modelo, TnFieldType::ftLargeint))) ==
                      QStringLiteral("1");
  }
  // Read last because it needs the final flow id, whether found or just copied.
  // GetOcorrResponsaveis falls back on this manager.
  r.IdGerenteFluxo = VextaValidadorCriacaoOcorrencias().ValidarEGetRespFluxo(r.IdFluxo);
  return r;
}

// Offers the users of the configuration's group as candidates and lets the company configuration
// query decide who is responsible for this one activity. The result is never empty: without a
// responsible user, the flow's manager stands alone in the list.
QList<int> TnKivVextaDadosConfig::GetOcorrResponsaveis() {
  QList<int> funcionarios;
  TnKivUtilitarios::ExecSql(QStringLiteral("select USUARIOID from KIVOGRUPOFUNCIONARIOS where GRUPOID=") +
                                Literal(FDados->IdGrupo, TnFieldType::ftLargeint) + QStringLiteral(" order by USUARIOID"),
                            [&](TnClientDataSet& ADs) { funcionarios.append(ADs.Fields(0).AsInteger()); });
  // The query is narrowed to one configuration and one activity, which is why only the first flow
  // and its first activity are read from the answer. Each "Tem" flag goes with the value set after
  // it.
  TnKivConsultaConfiguracaoEmpresaRequest req;
  req.IdConfiguracao = FDados->IdConfiguracao;
  req.TemAtividadeEspecifica = true;
  req.IdAtividadeEspecifica = FDadosAtiv.Id;
  req.TemResponsaveisEspecificos = true;
  req.ResponsaveisEspecificos = funcionarios;
  TnKivConsultaConfiguracaoEmpresa consulta;
  const std::unique_ptr<TnConfEmpresa> conf = consulta.GetConfiguracao(req);
  // Checked level by level because front() on an empty container is undefined behaviour. An answer
  // without the activity becomes an error naming both ids.
  if (!conf || !conf->Procedimento || conf->Procedimento->Fluxos.empty() ||
      conf->Procedimento->Fluxos.front()->Atividades.empty())
    throw EVexta(QStringLiteral("A configuração de empresa %1 não contém a atividade %2 do chamado.")
                     .arg(FDados->IdConfiguracao)
                     .arg(FDadosAtiv.Id));
  const QList<int>& responsaveis = conf->Procedimento->Fluxos.front()->Atividades.front()->Responsaveis;
  if (responsaveis.isEmpty()) return {FDadosAtiv.IdGerenteFluxo};
  return responsaveis;
}

// ---- dispatch ------------------------------------------------------------------------------------------------------

QString TnKivVextaProcessadorAcoes::Exec(const QString& AConteudo) {
  const Njson::TnJson doc = Njson::ParseUtf8(AConteudo.toUtf8());
  if (!doc.is_object()) throw EVexta(QStringLiteral("O conteúdo recebido do Vexta não é um objeto JSON."));
  const QString operacao = Valor(doc, "Operation");
  if (operacao == QStringLiteral("Call.Create")) return ProcessarCallCreate(doc);
  if (operacao == QStringLiteral("Call.AddComment")) {
    ProcessarCallAddCommentCreate(doc);
  } else if (operacao == QStringLiteral("Call.Cancel") || operacao == QStringLiteral("Call.Closed")) {
    ProcessarCallFinalizaAtendimento(doc);
  } else if (operacao == QStringLiteral("Call.New") || operacao == QStringLiteral("Call.Analyis") ||
             operacao == QStringLiteral("Call.Answered") || operacao == QStringLiteral("Call.Lapsed")) {
    ProcessarCallAtualizarStatus(doc);
  }
  return {};
}

QString TnKivVextaProcessadorAcoes::ProcessarCallCreate(const Njson::TnJson& AJsRoot) {
  TnKivVextaCriadorOcorrenciaEstrutura h;
  return h.Exec(AJsRoot);
}

void TnKivVextaProcessadorAcoes::ProcessarCallAddCommentCreate(const Njson::TnJson& AJsRoot) {
  TnKivVextaAddComment h;
  h.Exec(AJsRoot);
}

void TnKivVextaProcessadorAcoes::ProcessarCallFinalizaAtendimento(const Njson::TnJson& AJsRoot) {
  TnKivVextaFinalizarAtendimento h;
  h.Exec(AJsRoot);
}

void TnKivVextaProcessadorAcoes::ProcessarCallAtualizarStatus(const Njson::TnJson& AJsRoot) {
  TnKivVextaAtualizarStatus h;
  h.Exec(AJsRoot);
}

// ---- new ticket ----------------------------------------------------------------------------------------------------

qint64 TnKivVextaCriadorOcorrenciaEstrutura::GerarOcorrencia(const Njson::TnJson& AItem, const QString& ACallId) {
  const TnKivVextaDadosCriacaoChamado& dados = FDadosConfig->Dados();
  const TnDadosAtiv& ativ = FDadosConfig->DadosAtiv();
  FResponsaveis = FDadosConfig->GetOcorrResponsaveis();

  const QString dataRetorno = Obrigatorio(AItem, "Call/DateReturnFormat");
  const qint64 tabelaEscritorio = dados.ConfiguracaoEscritorio->TabelaFeriados ? dados.ConfiguracaoEscritorio->TabelaFeriados->Id : 0;
  // The due date starts from the return date and is moved by the holiday tables of both the office
  // and the company; 0 stands for an office without one. A Saturday counts as a working day only
  // if the office and the activity both allow it, so either one can rule it out.
  const QDate vencimento = DiaUtil().ProcurarProximoDiaUtil(
      TnXmlConversores::DateOzi(dataRetorno), {tabelaEscritorio, dados.IdTabelaFeriadoEmpresa},
      dados.ConfiguracaoEscritorio->IsSaturdayWorkingDay && ativ.SabadoDiaUtil);

  const QString statusTexto = Obrigatorio(AItem, "CallStatus");
  bool ok = false;
  // The whole text must be an integer: "3" is accepted, "3a" and an empty text are refused, rather
  // than being stored as status 0.
  const int status = statusTexto.toInt(&ok);
  if (!ok) throw EVexta(QStringLiteral("Parâmetro \"CallStatus\" inválido: \"%1\"").arg(Nutil::Citar(statusTexto)));
  const QDate dataEvento = TnXmlConversores::DateOzi(Obrigatorio(AItem, "DateFormat")).date();

  TnKivGeradorOcorrenciasEsporadicasRequest req;
  req.Init();
  req.EmpresaConfiguracaoId = dados.IdConfiguracao;
  req.FluxoId = ativ.IdFluxo;
  req.AtividadeIdList = {ativ.Id};
  req.Data = vencimento;
  req.Responsaveis = FResponsaveis;
  req.Informacoes = Obrigatorio(AItem, "Call/Description");
  // The period is the first day of the month of the event, not of the due date: an event of 17 May
  // with a return date in June belongs to 1 May.
  req.Competencia = QDate(dataEvento.year(), dataEvento.month(), 1);
  req.TemDadosVexta = true;
  req.VextaAssunto = Obrigatorio(AItem, "Call/Subject");
  req.VextaIdChamado = ACallId;
  req.VextaArquivoId = Valor(AItem, "Call/DownloadId");
  req.VextaArquivoNome = Valor(AItem, "Call/DownloadName");
  req.VextaUsuarioAbertura = Valor(AItem, "AccountName");
  req.VextaEmailUsuarioAbertura = Valor(AItem, "AccountEmail");
  const QString horaRetorno = Valor(AItem, "Call/TimeReturnFormat");
  // The hour is optional. Without it the member stays a null date-time; with it, date and hour are
  // joined by a blank and parsed as one value.
  req.VextaHoraConclusao =
      horaRetorno.isEmpty() ? QDateTime() : TnXmlConversores::DateOzi(dataRetorno + u' ' + horaRetorno);
  req.VextaStatusAtend = status;
  req.AjustarValores();

  TnKivGeradorOcorrenciasEsporadicas gerador;
  const TnKivGeradorOcorrenciasEsporadicasResponse resposta = gerador.Validar(req);
  // Validar reports a refusal as text in its answer. Raising it here stops before anything is
  // generated and takes the caller's transaction down with it, including any template or copy made
  // for this ticket.
  if (!resposta.Erro.isEmpty()) throw EVextaCriarOcorrenciaEsporadica(resposta.Erro);
  const QList<qint64> ids = gerador.GerarOcorrenciasEsporadicas(req, false);
  if (ids.isEmpty()) throw EVextaCriarOcorrenciaEsporadica(QStringLiteral("Nenhuma ocorrência gerada para o chamado ") + Nutil::Citar(ACallId));
  // The request names a single activity, so the first id is taken as the ticket's occurrence.
  return ids.first();
}

// Handles a new ticket so that sending it again is harmless to the data: an occurrence already
// linked to the call id is reused and its code returned, and one is generated only when none
// exists.
QString TnKivVextaCriadorOcorrenciaEstrutura::Exec(const Njson::TnJson& AItem) {
  QString resposta;
  EmTransacao(NkivEscritores::ChamadoNovo, [&] {
    // Must come before the occurrence is looked for, since its constructor takes the configuration
    // lock. With the order reversed, two simultaneous calls could both find nothing and each
    // generate an occurrence.
    FDadosConfig = std::make_unique<TnKivVextaDadosConfig>(AItem);
    const QString callId = Obrigatorio(AItem, "CallId");
    qint64 id = NkivVexta::OcorrenciaDoChamado(callId);
    if (id == 0) id = GerarOcorrencia(AItem, callId);

    const QString codigo = QString::number(id);
    Njson::TnJson r = Njson::TnJson::object();
    r["codigo"] = Njson::ParaUtf8(codigo);
    r["responsaveis"] = Njson::TnJson::array();
    // The names are read back from the database instead of being taken from FResponsaveis, so the
    // answer is built the same way for a new occurrence and for one that already existed.
    for (const QString& nome : OcorrenciasDAO().GetResponsaveisChamado(codigo)) r["responsaveis"].push_back(Njson::ParaUtf8(nome));
    resposta = Njson::Escrever(r);

    SincUtils().GravarAviso(callId, codigo, FResponsaveis, true);
  });
  // Returned only after the transaction has ended, so the portal gets no code for an occurrence
  // whose writing failed.
  return resposta;
}

// ---- comment -------------------------------------------------------------------------------------------------------

void TnKivVextaAddComment::Exec(const Njson::TnJson& AItem) {
  // Records a client's comment as a history note with its files. The texts are read and cut to
  // their limits before the transaction; the attachments are checked inside it, so one bad item
  // undoes the files already inserted with it.
  const QString callId = Obrigatorio(AItem, "CallId");
  const QString callNumber = Obrigatorio(AItem, "CallNumber");
  FAtividadeOcorrenciaId = OcorrenciaExistente(callId, callNumber);
  FNomeUsuario = Obrigatorio(AItem, "AccountName").left(NkivVexta::kTamanhoNomeUsuario);
  FNota = Obrigatorio(AItem, "CallComment/Text").left(NkivVexta::kTamanhoNota);
  const QString data = Obrigatorio(AItem, "DateFormat");
  FDateFormat = QDateTime::fromString(data, QString::fromLatin1(NkivVexta::kFormatoDataComentario));
  // An unreadable date does not cost the client the comment: it is recorded with the current time,
  // and the log keeps the text that was received.
  if (!FDateFormat.isValid()) {
    FDateFormat = Nutil::Now();
    Nutil::WriteLog(QStringLiteral("Vexta"),
                    QStringLiteral("Chamado %1: data do comentário \"%2\" não reconhecida; registrado com a data atual.")
                        .arg(Nutil::Citar(callNumber), Nutil::Citar(data)));
  }

  EmTransacao(NkivEscritores::ChamadoComentario, [&] {
    TravarOcorrenciaDoChamado(FAtividadeOcorrenciaId, callId, callNumber);
    QStringList nomes;
    const Njson::TnJson* downloads = Njson::Localizar(AItem, QStringLiteral("CallComment/Downloads"));
    // Attachments are optional: a missing member, or one that is not an array, gives a comment
    // without files.
    if (downloads && downloads->is_array()) {
      TnKivArquivoInsertClass insert;
      for (const Njson::TnJson& d : *downloads) {
        if (!d.is_object()) throw EVexta(QStringLiteral("Parâmetro \"CallComment/Downloads\" com item inválido."));
        // The shortened name serves both the file's row and the list in the history note, so the
        // two agree.
        const QString nome = NkivModels::TruncarNomeArquivo(TnKivSincUtils::ValidarGetValor(d, QStringLiteral("Filename")), 255);
        const qint64 arquivo = insert.InsertArquivoVexta(TnKivSincUtils::ValidarGetValor(d, QStringLiteral("Id")), nome);
        Nutildb::ExecutarSQLDireto(
            QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (:pOCORRENCIAID, :pARQUIVOID)"),
            {{QStringLiteral("pOCORRENCIAID"), FAtividadeOcorrenciaId}, {QStringLiteral("pARQUIVOID"), arquivo}});
        nomes << nome;
      }
    }
    // The note changes no situation, hence movement "none". Its author is the ticket's client, not
    // a Kivo user: the user id is 0 and the name goes into NomeUsuarioCliente. Two files give
    // "a.pdf, b.pdf" as the included files, none gives an empty text.
    TnKivOcorrenciaHistorico h;
    h.AtividadeOcorrenciaId = FAtividadeOcorrenciaId;
    h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
    h.Nota = FNota;
    h.DataAtualizacao = FDateFormat;
    h.UsuarioId = 0;
    h.ArquivosIncluidos = nomes.join(QStringLiteral(", "));
    h.EhComentarioVexta = true;
    h.NomeUsuarioCliente = FNomeUsuario;
    // The service status stays as it was: the small-integer column gets null, never an empty text.
    Nutildb::ExecutarSQLDireto(TnKivMovimentadorOcorrencias::MontarSqlInsertHistorico(h));
    SincUtils().GravarAviso(callId, callNumber, OcorrenciasDAO().GetResponsaveisOcorrencia(FAtividadeOcorrenciaId), false);
  });
}

// ---- finish --------------------------------------------------------------------------------------------------------

namespace {

// What a finish and a status change both read first: the client user, the date and the service status.
void LerEventoStatus(const Njson::TnJson& AItem, QString& ANomeUsuario, QDateTime& ADateFormat, QString& AStatus) {
  ANomeUsuario = Obrigatorio(AItem, "AccountName").left(NkivVexta::kTamanhoNomeUsuario);
  ADateFormat = QDateTime::fromString(Obrigatorio(AItem, "DateFormat"), QString::fromLatin1(NkivVexta::kFormatoDataComentario));
  AStatus = Obrigatorio(AItem, "CallStatus");
}

}  // namespace

// Serves both cancelled and closed tickets: either one finishes the occurrence, and only the
// service status sent with the event tells them apart.
void TnKivVextaFinalizarAtendimento::Exec(const Njson::TnJson& AJsonObject) {
  LerEventoStatus(AJsonObject, FNomeUsuario, FDateFormat, FStatusAtendimento);
  const QString callId = Obrigatorio(AJsonObject, "CallId");
  const QString callNumber = Obrigatorio(AJsonObject, "CallNumber");
  FAtividadeOcorrenciaId = OcorrenciaExistente(callId, callNumber);

  TnKivMovOcorrenciasRequest req;
  req.OcorrenciaIdList = {FAtividadeOcorrenciaId};
  req.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
  req.ManutencaoStatus = TnKivOcorrenciaStatusForcado::osdPadrao;
  req.StatusAtendimento = FStatusAtendimento;
  req.NomeUsuarioCliente = FNomeUsuario;
  EmTransacao(NkivEscritores::ChamadoSituacao, [&] {
    TnKivMovimentadorOcorrencias movimentador;
    // The engine reports a removed occurrence in its answer instead of raising, so the answer is
    // checked before the notice is written; otherwise a notice could go out for a ticket whose
    // occurrence is gone.
    ExigirMovimentada(movimentador.Movimentar(req, false, true), callId, callNumber);
    SincUtils().GravarAviso(callId, callNumber, OcorrenciasDAO().GetResponsaveisOcorrencia(FAtividadeOcorrenciaId), false);
  });
}

// ---- status --------------------------------------------------------------------------------------------------------

void TnKivVextaAtualizarStatus::Exec(const Njson::TnJson& AJsonObject) {
  // Changes the service status alone: movement "none" with EhAtualizacaoStatus set, where a finish
  // asks for mtFinalizada.
  LerEventoStatus(AJsonObject, FNomeUsuario, FDateFormat, FStatusAtendimento);
  const QString callId = Obrigatorio(AJsonObject, "CallId");
  FAtividadeOcorrenciaId = NkivVexta::OcorrenciaDoChamado(callId);
  // The number only names a ticket that is not found.
  const auto numero = [&] { return Obrigatorio(AJsonObject, "CallNumber"); };
  if (FAtividadeOcorrenciaId == 0) ChamadoNaoEncontrado(callId, numero());

  TnKivMovOcorrenciasRequest req;
  req.OcorrenciaIdList = {FAtividadeOcorrenciaId};
  req.StatusAtendimento = FStatusAtendimento;
  req.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
  req.EhAtualizacaoStatus = true;
  EmTransacao(NkivEscritores::ChamadoSituacao, [&] {
    TnKivMovimentadorOcorrencias movimentador;
    ExigirMovimentada(movimentador.Movimentar(req, true, true), callId, numero());
  });
}
