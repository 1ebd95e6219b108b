/*
 * Turns one request for sporadic activities into rows: an occurrence per permitted activity, plus
 * its file links, responsible users, checklist and search rows. The helpers read the request from
 * FRequest, so it must be set before they run. Validar fills the caches for rights, company and
 * calendar as it checks, and records in FValidacao what it let through.
 * GerarOcorrenciasEsporadicas relies on that record, validating on the spot when it does not
 * match, then drops the ignored activities and runs Gerar inside a transaction level. Gerar
 * rereads the configuration under a lock before it draws ids or writes.
 */
#include "generation/nKivGeradorOcorrenciasEsporadicas_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"
#include "generation/nKivIncrementadores_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QHash>
#include <QSet>
#include <optional>

using Nutiltexto::Latin1;

namespace {

// Gerar draws one id per activity from this sequence in a single call; a request with IdForcar
// leaves it untouched.
const QString kSequenceOcorrencias = QStringLiteral("GLATIVIDADEOCORRENCIAS");

// Asked again at each use instead of being kept, so that the comparisons in GetCdsConfiguracao and
// GarantirValidado notice a change of user.
const TnConfiguracaoUsuario& UsuarioLogado() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

using Nutildb::Literal;

// Typed nulls: a bare NULL in a select list is text to PostgreSQL wherever the target column does not reach it.
QString Nulo(const char* ATipo) { return QStringLiteral("CAST(NULL AS ") + Latin1(ATipo) + u')'; }

// A text as a literal; a null text is the empty one.
QString LiteralTexto(const QString& AValor) {
  return Literal(AValor.isNull() ? QString(QStringLiteral("")) : AValor, TnFieldType::ftString);
}

// ATem decides, not the content of AValor. A ticket with an empty subject stores an empty text in
// ASSUNTO, while the e-mail becomes NULL because its caller puts the emptiness test into ATem.
QString TextoOuNulo(bool ATem, const QString& AValor, const char* ATipo) { return ATem ? LiteralTexto(AValor) : Nulo(ATipo); }

// An invalid date is how the request says "none": a Competencia left unset reaches the table as a
// typed NULL.
QString Data(const QDate& AData) { return AData.isValid() ? Literal(AData) : Nulo("TIMESTAMP"); }

QString In(const QString& ACampo, const QList<qint64>& AIds) { return TnKivUtilitarios::SqlIn(ACampo, AIds); }

}  // namespace

// The sporadic activities of the configuration's flow that the logged user may use, with their lead days. Read
// once per configuration, flow and user.
struct TnKivGeradorOcorrenciasEsporadicas::TnConfiguracao {
  qint64 ConfiguracaoId = 0;
  qint64 FluxoId = 0;
  int Usuario = -1;
  // Part of the cache key beside the user: the same user gaining or losing all rights changes the
  // query, so the list has to be read again.
  bool TodosDireitos = false;
  // Activity id to lead days. The keys double as the set of permitted activities, so an activity
  // with 0 lead days must still have its entry.
  QHash<qint64, int> PrazoInterno;
};

// What the last successful Validar was asked and what it let through.
struct TnKivGeradorOcorrenciasEsporadicas::TnValidacao {
  qint64 ConfiguracaoId = 0;
  qint64 FluxoId = 0;
  QDate Data;
  // The list as it was asked, before the rights filter, because a later request is compared with
  // this one.
  QList<qint64> AtividadesPedidas;
  int Usuario = -1;
  // The filtered list, without duplicates; generation takes its activities from here.
  QList<qint64> AtividadesPermitidas;
};

// Defined here and not in the header because the unique_ptr members need the complete
// TnConfiguracao and TnValidacao, which exist only in this file.
TnKivGeradorOcorrenciasEsporadicas::TnKivGeradorOcorrenciasEsporadicas() = default;
TnKivGeradorOcorrenciasEsporadicas::~TnKivGeradorOcorrenciasEsporadicas() = default;

// ---- configuration, company and working days ---------------------------------------------------------------------

const TnKivGeradorOcorrenciasEsporadicas::TnConfiguracao& TnKivGeradorOcorrenciasEsporadicas::GetCdsConfiguracao() {
  // The reference returned points into FCdsConfiguracao and is void once another configuration,
  // flow or user is read, so use it at once and do not store it.
  const TnConfiguracaoUsuario& usuario = UsuarioLogado();
  if (FCdsConfiguracao && FCdsConfiguracao->ConfiguracaoId == FRequest.EmpresaConfiguracaoId &&
      FCdsConfiguracao->FluxoId == FRequest.FluxoId && FCdsConfiguracao->Usuario == usuario.Codigo &&
      FCdsConfiguracao->TodosDireitos == usuario.TodosDireitos)
    return *FCdsConfiguracao;

  // Filled aside and moved into the member at the end: a query that raises leaves the previous
  // cache as it was, not a half-filled one under the new key.
  auto conf = std::make_unique<TnConfiguracao>();
  conf->ConfiguracaoId = FRequest.EmpresaConfiguracaoId;
  conf->FluxoId = FRequest.FluxoId;
  conf->Usuario = usuario.Codigo;
  conf->TodosDireitos = usuario.TodosDireitos;

  // Without all rights, one of the user's permission groups must grant both the establishment and the flow's
  // template.
  QString acesso;
  // The three joins work as a filter only. They are tied by the same group code, so one group
  // granting the establishment and another granting the template do not add up to access.
  if (!usuario.TodosDireitos)
    acesso = QStringLiteral(
                 " join KIVOGRUPOUSUESTAB pe on pe.CODIGOEMPRESA = c.CODIGOEMPRESA and pe.CODIGOESTAB = c.CODIGOESTAB"
                 " join KIVOGRUPOUSUUSUARIO pfu on pfu.CODKGRUPOUSU = pe.CODIGOGRUPOUSUARIO and pfu.CODIGOUSUARIO = ") +
             Literal(usuario.Codigo) +
             QStringLiteral(" join KIVOGRUPOUSUFLUXO pfl on pfl.CODIGOGRUPOUSUARIO = pfu.CODKGRUPOUSU"
                            " and pfl.FLUXOID = f.OWNERID");
  // The distinct matters for a user with two groups that both grant access, who would otherwise
  // get each activity twice. The flow is reached through the configuration's procedure, so a flow
  // outside that procedure yields no rows and ends as "not authorized" in Validar.
  const QString sql =
      QStringLiteral("select distinct fa.ATIVIDADEID, a.PRAZOINTERNO from KIVOCONFIGURACAO c"
                     " join KIVOPROCEDIMENTOFLUXOS pf on pf.PROCEDIMENTOID = c.PROCEDIMENTOID"
                     " join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID"
                     " join KIVOFLUXOS f on f.ID = fa.FLUXOID"
                     " join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID and a.ESPORADICO = ") +
      Literal(true, TnFieldType::ftBoolean) + acesso + QStringLiteral(" where c.ID = ") + Literal(FRequest.EmpresaConfiguracaoId) +
      QStringLiteral(" and f.ID = ") + Literal(FRequest.FluxoId);
  auto ds = Nutildb::ExecutarSQL(sql);
  // Lead days that hold no number count as 0, which puts the internal due date on the legal one or
  // the working day before it.
  for (ds->First(); !ds->Eof(); ds->Next())
    conf->PrazoInterno.insert(ds->Fields(0).AsLargeInt(), Nutil::VarToIntDef(ds->Fields(1).Value(), 0));
  FCdsConfiguracao = std::move(conf);
  return *FCdsConfiguracao;
}

// Keeps the order of the request, which later decides which id goes to which activity. With 7, 9,
// 7, 4 requested and 4 not permitted, the result is 7, 9.
QList<qint64> TnKivGeradorOcorrenciasEsporadicas::GetAtividadesPermitidas() {
  const TnConfiguracao& conf = GetCdsConfiguracao();
  QList<qint64> r;
  // An activity named twice would get two identical occurrences.
  for (const qint64 id : FRequest.AtividadeIdList)
    if (conf.PrazoInterno.contains(id) && !r.contains(id)) r.append(id);
  return r;
}

// May return null, and callers must allow for it; a null result is not remembered, so the next
// call reads again. The calendar is dropped together with the old company because it contains that
// company's holidays.
const TnKivEmpresa* TnKivGeradorOcorrenciasEsporadicas::GetEmpresa() {
  if (!FEmpresa || FEmpresaConfiguracaoId != FRequest.EmpresaConfiguracaoId) {
    FEmpresa = EmpresaDAO().GetEmpresaDaConfiguracao(FRequest.EmpresaConfiguracaoId);
    FEmpresaConfiguracaoId = FRequest.EmpresaConfiguracaoId;
    FCalendario.reset();
  }
  return FEmpresa.get();
}

const TnCalendarioDiasUteis& TnKivGeradorOcorrenciasEsporadicas::Calendario() {
  // Has to come before the test of FCalendario: GetEmpresa discards the calendar when the
  // configuration has changed, and testing first would answer with the previous company's
  // holidays.
  const TnKivEmpresa* empresa = GetEmpresa();
  if (!FCalendario) {
    // A missing table merely adds no holidays here. Validar refuses a missing office or company
    // table before it asks for the calendar, so this leniency matters only to direct calls of
    // IsDiaUtil and GetVencimentoInterno.
    const auto escritorio = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
    QList<QDate> feriados;
    if (escritorio->TabelaFeriados) feriados += escritorio->TabelaFeriados->Feriados;
    if (empresa && empresa->TabelaFeriados) feriados += empresa->TabelaFeriados->Feriados;
    // The office's Saturday setting alone: each activity's own flag is checked when the request is validated.
    FCalendario = std::make_unique<TnCalendarioDiasUteis>(feriados, escritorio->IsSaturdayWorkingDay);
  }
  return *FCalendario;
}

bool TnKivGeradorOcorrenciasEsporadicas::IsDiaUtil(const QDate& AData) { return Calendario().IsDiaUtil(AData); }

// Lead days are calendar days; only the resulting day is moved back. From Friday the 14th with 5
// lead days the count lands on Sunday the 9th, and without holidays the answer is Saturday the 8th
// if the office counts Saturday, else Friday the 7th. An activity missing from the cache is
// treated as having 0 lead days.
QDate TnKivGeradorOcorrenciasEsporadicas::GetVencimentoInterno(const QDate& AData, qint64 AAtividadeId) {
  const int prazo = GetCdsConfiguracao().PrazoInterno.value(AAtividadeId, 0);
  return Calendario().DiaUtilAnteriorOuIgual(AData.addDays(-prazo));
}

// ---- validation ----------------------------------------------------------------------------------------------------

TnKivGeradorOcorrenciasEsporadicasResponse TnKivGeradorOcorrenciasEsporadicas::Validar(
    const TnKivGeradorOcorrenciasEsporadicasRequest& ARequest) {
  TnKivGeradorOcorrenciasEsporadicasResponse r;
  // Dropped before the first check, so that each early return leaves no approval behind and a
  // later generation has to validate again.
  FValidacao.reset();
  FRequest = ARequest;
  // The office settings may have changed since the last call.
  FCalendario.reset();

  // Comes first because the holiday checks below look for dates in the year of this date.
  if (!FRequest.Data.isValid()) {
    r.Erro = QStringLiteral("Data da Atividade não informada");
    return r;
  }
  r.Erro = TnKivGeradorOcorrenciasValidacao::ValidarDadosEscritorio(FRequest.Data);
  if (!r.Erro.isEmpty()) return r;
  // An empty map covers several cases at once: an unknown configuration, a flow outside it, a flow
  // without sporadic activities, or a user without rights. The message therefore names none of
  // them.
  if (GetCdsConfiguracao().PrazoInterno.isEmpty()) {
    r.Erro = QStringLiteral("Geração não autorizada para os parâmetros informados");
    return r;
  }
  // From here on FRequest carries the reduced list while ARequest still holds the original; the
  // record at the end needs both.
  FRequest.AtividadeIdList = GetAtividadesPermitidas();
  if (FRequest.AtividadeIdList.isEmpty()) {
    r.Erro = QStringLiteral("Atividades selecionadas não habilitadas para usuário logado");
    return r;
  }
  // Must precede IsDiaUtil: without the company's holidays for that year, a holiday would pass as
  // a working day.
  r.Erro = TnKivGeradorOcorrenciasValidacao::ValidarDadosEmpresa(GetEmpresa(), FRequest.Data);
  if (!r.Erro.isEmpty()) return r;

  if (!IsDiaUtil(FRequest.Data)) {
    r.Erro = QStringLiteral("A data ") + FRequest.Data.toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral(" é feriado ou dia inválido");
    return r;
  }
  // Qt numbers Monday as 1, so 6 is Saturday. When the office does not count Saturday, the date
  // was already refused above; here the office allows it and each remaining activity must too.
  if (Calendario().IncluirSabado() && FRequest.Data.dayOfWeek() == 6) {
    const QStringList nomes = OcorrenciasDAO().GetNomesAtividadesSemSabadoComoDiaUtil(FRequest.AtividadeIdList);
    if (!nomes.isEmpty()) {
      r.Erro = QStringLiteral("As seguintes atividades não permitem ocorrências no sábado: \n") +
               nomes.join(u'\n');
      return r;
    }
  }

  // Recorded only once all checks have passed. The asked list comes from ARequest: if 7, 9, 4 was
  // reduced to 7, 9 and the reduced list were stored as the asked one, repeating the same request
  // would never match and would be validated again.
  FValidacao = std::make_unique<TnValidacao>();
  FValidacao->ConfiguracaoId = ARequest.EmpresaConfiguracaoId;
  FValidacao->FluxoId = ARequest.FluxoId;
  FValidacao->Data = ARequest.Data;
  FValidacao->AtividadesPedidas = ARequest.AtividadeIdList;
  FValidacao->Usuario = UsuarioLogado().Codigo;
  FValidacao->AtividadesPermitidas = FRequest.AtividadeIdList;
  return r;
}

void TnKivGeradorOcorrenciasEsporadicas::GarantirValidado(const TnKivGeradorOcorrenciasEsporadicasRequest& ARequest) {
  // The list comparison is sensitive to order, so the same activities in another order are
  // validated anew. Files, texts and responsible users are left out because no check in Validar
  // depends on them; generation takes them from the request it is handed.
  const bool mesmo = FValidacao && FValidacao->ConfiguracaoId == ARequest.EmpresaConfiguracaoId &&
                     FValidacao->FluxoId == ARequest.FluxoId && FValidacao->Data == ARequest.Data &&
                     FValidacao->AtividadesPedidas == ARequest.AtividadeIdList &&
                     FValidacao->Usuario == UsuarioLogado().Codigo;
  if (mesmo) return;
  // Generating what was never checked would skip the rights and the holiday tables the due dates need.
  const TnKivGeradorOcorrenciasEsporadicasResponse r = Validar(ARequest);
  if (!r.Erro.isEmpty()) throw Exception(r.Erro);
}

// ---- generation ----------------------------------------------------------------------------------------------------

QList<qint64> TnKivGeradorOcorrenciasEsporadicas::GerarOcorrenciasEsporadicas(
    const TnKivGeradorOcorrenciasEsporadicasRequest& ARequest, bool AAbrirTransacao) {
  // Before FRequest is set, since it may run Validar, which overwrites FRequest. Once it returns,
  // FValidacao is not null: either it matched or Validar has just created it, which is what the
  // dereference below counts on.
  GarantirValidado(ARequest);
  FRequest = ARequest;
  // The validated activities, never the request's own list: the rights filter of the validation stands.
  FRequest.AtividadeIdList = FValidacao->AtividadesPermitidas;
  FAbrirTransacao = AAbrirTransacao;
  // Cleared already here so that ArquivosInseridos does not show the files of an earlier call when
  // this one returns early or raises.
  FListaArquivosInseridos.clear();

  QList<qint64> ids;
  AjustarAtividadeIdList();
  if (FRequest.AtividadeIdList.isEmpty()) return ids;
  // Tested after the ignored activities are gone: three chosen activities with two of them ignored
  // may still use IdForcar.
  if (FRequest.IdForcar != 0 && FRequest.AtividadeIdList.size() > 1)
    throw Exception(QStringLiteral("Um código de ocorrência informado serve a uma única atividade; foram "
                                   "selecionadas %1.").arg(FRequest.AtividadeIdList.size()));
  TnDMConexao& con = nDMConexao();
  if (!FAbrirTransacao && !con.InTransaction())
    throw Exception(
        QStringLiteral("A geração de ocorrências esporádicas sem transação própria exige uma transação aberta."));
  // A level of its own also inside the caller's transaction: a failure half-way undoes this job whole. In a
  // transaction of its own it is the whole job, "Adicionar Atividade Esporádica"'s.
  std::optional<TnEscritorEscopo> escritor;
  // Held in an optional declared outside the if, so that the writer scope lasts through the
  // transaction below. A caller with its own transaction gets no scope from here.
  if (FAbrirTransacao) escritor.emplace(NkivEscritores::Esporadica, &con);
  con.EmTransacao([&] { Gerar(ids); });
  return ids;
}

// Changes FRequest only; FValidacao keeps the full permitted list, so the same validation can
// serve another call that ignores different activities.
void TnKivGeradorOcorrenciasEsporadicas::AjustarAtividadeIdList() {
  QList<qint64> r;
  for (const qint64 id : FRequest.AtividadeIdList)
    if (!FRequest.AtividadeIdListIgnorar.contains(id)) r.append(id);
  FRequest.AtividadeIdList = r;
}

void TnKivGeradorOcorrenciasEsporadicas::ConferirConfiguracao() {
  // The configuration first, as "Gerar Agenda", a deactivation and the deletion of a copy lock it; what they did
  // before this got here is read under the lock: a configuration deactivated takes no occurrence after its day, and
  // an activity copy deleted none at all.
  const qint64 conf = FRequest.EmpresaConfiguracaoId;
  TnTravasEscrita travas;
  // The checks below use the procedure and deactivation day returned with the lock, not anything
  // cached by Validar, which may be older.
  const NkivTravas::TnConfiguracaoTravada c =
      NkivTravas::TravarConfiguracao(travas, conf, NkivTravas::MsgConfiguracaoExcluida(conf, QStringLiteral("Nada foi gravado.")));
  // The deactivation day itself is still accepted: deactivated on 10/05, an occurrence for 10/05
  // passes and one for 11/05 is refused.
  if (!c.Ativa() && FRequest.Data > c.Desativacao)
    throw Exception(QStringLiteral("A configuração %1 foi desativada em %2 e não recebe ocorrências depois desse dia; a "
                                   "de %3 não foi gravada.")
                        .arg(conf)
                        .arg(c.Desativacao.toString(QStringLiteral("dd/MM/yyyy")),
                             FRequest.Data.toString(QStringLiteral("dd/MM/yyyy"))));
  // Being in some flow of the procedure is enough here; the chosen flow and the user's rights were
  // settled by the validation.
  QSet<qint64> naConfiguracao;
  TnKivUtilitarios::ExecSql(QStringLiteral("select fa.ATIVIDADEID from KIVOFLUXOATIVIDADES fa join "
                                           "KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID where "
                                           "pf.PROCEDIMENTOID = %1 and ")
                                .arg(c.Procedimento) +
                                In(QStringLiteral("fa.ATIVIDADEID"), FRequest.AtividadeIdList),
                            [&](TnClientDataSet& ADs) { naConfiguracao.insert(ADs.Fields(0).AsLargeInt()); });
  // One missing activity refuses the whole call, and this happens before an id is drawn or a row
  // written.
  for (const qint64 id : FRequest.AtividadeIdList)
    if (!naConfiguracao.contains(id))
      throw Exception(QStringLiteral("A atividade %1 não está mais na configuração %2: outro usuário a excluiu. Nada "
                                     "foi gravado.")
                          .arg(id)
                          .arg(conf));
}

void TnKivGeradorOcorrenciasEsporadicas::Gerar(QList<qint64>& AIds) {
  ConferirConfiguracao();
  const QList<qint64>& atividades = FRequest.AtividadeIdList;
  // AIds[i] belongs to atividades[i] in the insert loop, so both lists must have the same length.
  // The single forced id meets this because GerarOcorrenciasEsporadicas refuses IdForcar with more
  // than one activity.
  AIds = FRequest.IdForcar != 0
             ? QList<qint64>{FRequest.IdForcar}
             : Nutilsequence::PegarProximasSequencesAsArray(kSequenceOcorrencias, static_cast<int>(atividades.size()));

  TnDMConexao& con = nDMConexao();
  TAutoExecBlockCommand bloco(&con);
  for (qsizetype i = 0; i < atividades.size(); ++i) bloco.Add(AddSqlInsertOcorrencia(atividades[i], AIds[i]));
  // The occurrences go out first: the checklist and search statements further down select from
  // KIVOATIVIDADEOCORRENCIAS and would find nothing without them.
  bloco.Executar();

  InserirArquivos();
  const QList<qint64>& excluidos = FRequest.ArquivosExcluidos;
  // The unlinking is sent before the new links are inserted, so it cannot take away a link that
  // this call adds.
  if (!excluidos.isEmpty()) {
    bloco.Add(QStringLiteral("delete from KIVOOCORRENCIAARQ where ") + In(QStringLiteral("OCORRENCIAID"), AIds) +
              QStringLiteral(" and ") + In(QStringLiteral("ARQUIVOID"), excluidos));
    bloco.Executar();
  }
  for (const qint64 ocorrencia : AIds)
    for (const qint64 arquivo : FListaArquivosInseridos)
      bloco.Add(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (%1, %2)")
                    .arg(ocorrencia)
                    .arg(arquivo));
  // The links must be in the table before the removal that follows, because it decides by the
  // links it finds.
  bloco.Executar();
  // Another activity or occurrence may still hold a removed file: only files no link names go.
  ArquivosDAO().RemoverArquivosSeNaoReferenciados(excluidos);

  const QList<int> usuarios = Responsaveis();
  // An empty list is skipped since "values" with nothing after it is not valid SQL. Users 3 and 5
  // with occurrences 10 and 11 give "(3, 10), (5, 10), (3, 11), (5, 11)" in one statement.
  if (!usuarios.isEmpty()) {
    QString valores;
    for (const qint64 ocorrencia : AIds)
      for (const int u : usuarios)
        valores += (valores.isEmpty() ? QString() : QStringLiteral(", ")) +
                   QStringLiteral("(%1, %2)").arg(u).arg(ocorrencia);
    bloco.Add(QStringLiteral("insert into KIVOOCORRENCIARESP (CODIGOUSUARIO, OCORRENCIAID) values ") + valores);
  }
  // Copies the checklist of each occurrence's activity, with all items unchecked and SEQ serving
  // as the order too. An activity without a checklist contributes no rows.
  bloco.Add(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                           "select oc.ID, ach.SEQ, ach.NOME, ach.SEQ, ") +
            Literal(false, TnFieldType::ftBoolean) +
            QStringLiteral(" from KIVOATIVIDADEOCORRENCIAS oc "
                           "join KIVOATIVIDADECHECKLIST ach on ach.ATIVIDADEID = oc.ATIVIDADEID where ") +
            In(QStringLiteral("oc.ID"), AIds));
  TnKivGeradorOcorrenciasValidacao::AddSqlInsertOcorrenciaPesquisa(AIds, bloco);
  bloco.Executar();

  ArquivosDAO().ExcluirArquivosNaoUsados(false);
}

// Only builds the text; Gerar adds it to the block. It reads FRequest and, through
// GetVencimentoInterno, the cached lead days and calendar.
QString TnKivGeradorOcorrenciasEsporadicas::AddSqlInsertOcorrencia(qint64 AAtividadeId, qint64 AOcorrenciaId) {
  const TnKivGeradorOcorrenciasEsporadicasRequest& r = FRequest;
  // Governs the help-desk columns: without it they get typed nulls even if the request carries
  // such texts.
  const bool vexta = r.TemDadosVexta;
  const bool origemKivo = r.AgendaItemOrigemOcorrencia == TnAgendaItemOrigemOcorrencia::isKIVO;
  // The help-desk product hands over "no conclusion" as day 0 of its calendar.
  const bool temConclusao = vexta && r.VextaHoraConclusao.isValid() &&
                            r.VextaHoraConclusao > QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  // Falls back to the logged user when there is no ticket or the ticket names no opener.
  const QString usuarioAbertura =
      vexta && !r.VextaUsuarioAbertura.isEmpty() ? r.VextaUsuarioAbertura : UsuarioLogado().NomeUsuario;

  // Matched to the column list below by position alone: a value added, removed or moved here needs
  // the same change there. RESPONSAVEIS holds the users as text, "3,5" for users 3 and 5, in
  // addition to their own rows.
  const QStringList valores{
      Literal(AOcorrenciaId),
      Literal(AAtividadeId),
      Nulo("VARCHAR(255)"),  // TITULO
      Data(r.Data),
      Data(GetVencimentoInterno(r.Data, AAtividadeId)),
      QStringLiteral("0"),  // EDITADA
      QStringLiteral("0"),  // REABERTA
      LiteralTexto(r.Informacoes),
      Nulo("TIMESTAMP"),    // DATAFINALIZACAO
      QStringLiteral("0"),  // STATUS
      Data(r.Competencia),
      QStringLiteral("CAST(") +
          LiteralTexto(TnKivUtilitarios::Join(QStringLiteral(","), Responsaveis(), QStringLiteral("%d"))) +
          QStringLiteral(" AS VARCHAR(1000))"),
      TextoOuNulo(vexta, r.VextaAssunto, "VARCHAR(255)"),
      vexta ? Literal(r.VextaStatusAtend) : Nulo("SMALLINT"),
      TextoOuNulo(vexta, r.VextaIdChamado, "VARCHAR(255)"),
      LiteralTexto(QString::number(AOcorrenciaId)),  // NROCHAMADO is text
      temConclusao ? Literal(r.VextaHoraConclusao) : Nulo("TIMESTAMP"),
      LiteralTexto(usuarioAbertura),
      TextoOuNulo(vexta && !r.VextaEmailUsuarioAbertura.isEmpty(), r.VextaEmailUsuarioAbertura, "VARCHAR(150)"),
      origemKivo ? Literal(UsuarioLogado().Codigo) : Nulo("INTEGER"),
      origemKivo ? QStringLiteral("1") : QStringLiteral("2"),
      Literal(Nutil::Now())};
  // Selected from the activity so that nothing is inserted when it has gone meanwhile.
  return QStringLiteral(
             "insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
             "DATAVENCIMENTOINTERNO, EDITADA, REABERTA, INFORMACOES, DATAFINALIZACAO, STATUS, COMPETENCIA, "
             "RESPONSAVEIS, ASSUNTO, STATUSATEND, IDCHAMADO, NROCHAMADO, HORACONCLUSAO, USUARIOABERTURAVEXTA, EMAIL, "
             "USUARIOAUTOR, ORIGEMOCORRENCIA, DATAABERTURA) select ") +
         valores.join(QStringLiteral(", ")) + QStringLiteral(" from KIVOATIVIDADES where ID = ") + Literal(AAtividadeId);
}

// Feeds both the RESPONSAVEIS text and the KIVOOCORRENCIARESP rows, so the two name the same
// users. The first mention of a user fixes his place.
QList<int> TnKivGeradorOcorrenciasEsporadicas::Responsaveis() const {
  // A user named twice would break the key of the responsible rows.
  QList<int> r;
  for (const int u : FRequest.Responsaveis)
    if (!r.contains(u)) r.append(u);
  return r;
}

// Stores each file once and collects the ids; Gerar then links those same ids to every new
// occurrence, so two occurrences and three files make six links but three stored files.
void TnKivGeradorOcorrenciasEsporadicas::InserirArquivos() {
  FListaArquivosInseridos.clear();
  TnKivArquivoInsertClass insert;
  // A ticket's own file replaces the local ones.
  if (FRequest.VextaArquivoId.isEmpty() || FRequest.VextaArquivoNome.isEmpty())
    for (const QString& caminho : FRequest.ArquivosIncluidos) FListaArquivosInseridos.append(insert.Insert(caminho));
  if (FRequest.TemDadosVexta && !FRequest.VextaArquivoId.isEmpty())
    FListaArquivosInseridos.append(insert.InsertArquivoVexta(FRequest.VextaArquivoId, FRequest.VextaArquivoNome));
}
