/*
 * Runs two writers as separate helper processes and makes them overlap at a chosen database write,
 * using environment variables for instructions and standard output for answers. In the test
 * process, TnCorrida starts the first desk, waits for its pause, starts the second, watches
 * whether that one blocks, then releases the first and gathers both outcomes. In the helper,
 * PrepararMesaDoAmbiente turns those variables into a pause trigger or a wait announcement, so the
 * connection has to be open before it is called. TnAlvos crosses the same boundary as numbered
 * text. TnOutraMesaEscopo switches the pause off for a stretch of the helper's own statements.
 */
#include "nCorrida.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>
#include <string>

namespace Ncorrida {

namespace {

const char* const kVarEscritor = "KIV_CORRIDA_ESCRITOR";
const char* const kVarPausa = "KIV_CORRIDA_PAUSA";      // "depois UPDATE KIVOCONFIGURACAO [comando]"
const char* const kVarChave = "KIV_CORRIDA_CHAVE";      // PostgreSQL: the advisory lock the pause waits on
const char* const kVarEspera = "KIV_CORRIDA_ESPERA";    // SQLite: say "esperando" when the database is busy
const char* const kVarAplicacao = "PGAPPNAME";

// Generous: the machine the suite runs on may be loaded many times over.
constexpr int kPrazoMs = 180000;

// Numbers the races of this process, so that each TnCorrida gets its own application name and
// advisory key.
QAtomicInt gCorridas;

QString Ids(const QList<qint64>& AIds) {
  QStringList r;
  for (qint64 id : AIds) r << QString::number(id);
  return r.join(u',');
}

// The driver hands its native handle over inside a QVariant, whose type name is checked before the
// cast. Any other driver gives nullptr, which InstalarPausa turns into an exception. The handle
// still belongs to the driver and must not be closed here.
sqlite3* Sqlite() {
  const QVariant v = nDMConexao().Banco().driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

// SQLite: another desk's statements played by this one (TnOutraMesaEscopo) run on.
bool gOutraMesa = false;
// PostgreSQL: the same, as a setting of the session the pause's trigger function reads.
const char* const kOutraMesa = "kiv.corrida_outra_mesa";

// SQLite: the pause, called by the TEMP trigger. The first call tells the test and waits for its line; later ones
// (rows after the first, the same statement run again) go on.
void FuncaoPausa(sqlite3_context* ACtx, int, sqlite3_value**) {
  // One flag for the whole process: a desk pauses at most once, however many triggers call this. A
  // call made while gOutraMesa is set leaves the flag untouched, so the pause is still available
  // for the desk's own statements.
  static bool pausou = false;
  if (!pausou && !gOutraMesa) {
    pausou = true;
    std::printf("pausado\n");
    // Standard output is a pipe here and would be buffered; without the flush the test would not
    // see "pausado" while this process sits in getline.
    std::fflush(stdout);
    std::string linha;
    // Blocks inside the running statement, so the transaction stays open with its locks until the
    // test writes a line. What the line says is ignored; end of input releases it too.
    std::getline(std::cin, linha);
  }
  sqlite3_result_null(ACtx);
}

// "depois INSERT KIVOX": one event on one table; "depois * KIVOX,KIVOY": any write on any of them.
void InstalarPausa(const QString& ADefinicao) {
  // The parts are moment, event, tables and an optional fourth word, whose mere presence selects
  // statement triggers. For example, "depois * KIVOX,KIVOY" becomes two triggers on PostgreSQL,
  // each for three events, and six on SQLite, one for each table and event.
  const QStringList partes = ADefinicao.split(u' ', Qt::SkipEmptyParts);
  if (partes.size() != 3 && partes.size() != 4) throw Exception(QStringLiteral("pausa mal definida: ") + ADefinicao);
  const QString cada = partes.size() == 4 ? QStringLiteral("statement") : QStringLiteral("row");
  const QString momento = partes[0] == QStringLiteral("antes") ? QStringLiteral("before") : QStringLiteral("after");
  const QStringList eventos = partes[1] == QStringLiteral("*")
                                  ? QStringList{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}
                                  : QStringList{partes[1]};
  const QStringList tabelas = partes[2].split(u',', Qt::SkipEmptyParts);
  TnDMConexao& con = nDMConexao();
  // the test's own trigger: no writer of the program
  const Nescritores::TnEscritaLivreEscopo livre(&con);
  if (con.PegarTipoCon() == 1) {
    // The trigger fires for every session that writes the table, so the function compares
    // application_name and lets the others through. The shared lock cannot be granted while the
    // test holds the exclusive one, and it goes away with the transaction. DELETE must return old,
    // because new is null there and a null result from a "before" row trigger would cancel the
    // deletion.
    con.ExecuteDirect(QStringLiteral("create or replace function kiv_pausa_corrida() returns trigger language plpgsql "
                                     "as $$ begin if current_setting('application_name') = '%1' and coalesce(current_setting('%3', "
                                     "true), '') <> '1' then perform pg_advisory_xact_lock_shared(%2); end if; if tg_op "
                                     "= 'DELETE' then return old; end if; return new; end $$")
                          .arg(qEnvironmentVariable(kVarAplicacao), qEnvironmentVariable(kVarChave),
                               QString::fromLatin1(kOutraMesa)));
    // PostgreSQL scopes trigger names to their table, so one name serves them all.
    for (const QString& t : tabelas)
      con.ExecuteDirect(QStringLiteral("create trigger kiv_pausa_corrida %1 %2 on %3 for each %4 execute function "
                                       "kiv_pausa_corrida()")
                            .arg(momento, eventos.join(QStringLiteral(" or ")), t, cada));
    return;
  }
  sqlite3* h = Sqlite();
  if (!h) throw Exception(QStringLiteral("conexão SQLite sem acesso nativo"));
  sqlite3_create_function_v2(h, "kiv_pausa_corrida", 0, SQLITE_UTF8, nullptr, FuncaoPausa, nullptr, nullptr, nullptr);
  // Temp triggers share a single namespace, hence the number in each name. The first arg call
  // fills %1 with it and the second fills %2 to %4, since arg replaces the lowest markers left.
  int n = 0;
  for (const QString& t : tabelas)
    for (const QString& e : eventos)
      con.ExecuteDirect(QStringLiteral("create temp trigger kiv_pausa_corrida_%1 %2 %3 on main.%4 for each row begin "
                                       "select kiv_pausa_corrida(); end")
                            .arg(++n)
                            .arg(momento, e, t));
}

// The helper's output, a line at a time, kept whole for a failure's report.
struct TnProcessoMesa {
  // Null for a second desk that was never started; the methods below dereference it, so Correr
  // checks it first.
  std::unique_ptr<QProcess> Processo;
  QByteArray Saida;
  QStringList Linhas;
  // Takes only complete lines and does not block. An unfinished line stays in the process's buffer
  // for a later call, so Disse and Desfecho do not see half a message.
  void Ler() {
    while (Processo->canReadLine()) {
      const QByteArray linha = Processo->readLine();
      Saida += linha;
      Linhas << QString::fromUtf8(linha).trimmed();
    }
  }
  bool Disse(const QString& APrefixo) const {
    for (const QString& l : Linhas)
      if (l.startsWith(APrefixo)) return true;
    return false;
  }
  bool Terminou() const { return Processo->state() == QProcess::NotRunning; }
  // Waits for the end, reading; false when it did not end well in time (then it is killed).
  bool Encerrar() {
    QElapsedTimer espera;
    espera.start();
    while (!Terminou() && espera.elapsed() < kPrazoMs) {
      // Waits in short slices so that output is read while the desk is still running.
      Processo->waitForFinished(100);
      Ler();
    }
    if (!Terminou()) {
      Processo->kill();
      Processo->waitForFinished(5000);
      return false;
    }
    Ler();
    // Picks up a last piece of output that had no line break, which Ler leaves behind.
    if (const QByteArray resto = Processo->readAll(); !resto.isEmpty()) {
      Saida += resto;
      Linhas << QString::fromUtf8(resto).trimmed();
    }
    return Processo->exitStatus() == QProcess::NormalExit && Processo->exitCode() == 0;
  }
  // Uses the first "desfecho " line, nine characters with its space. "desfecho ok 12 inseridas"
  // gives Ok true and Texto "12 inseridas"; a bare "desfecho ok" is still valid, with an empty
  // text. Without such a line Valido stays false.
  TnDesfecho Desfecho() const {
    for (const QString& l : Linhas) {
      if (!l.startsWith(QStringLiteral("desfecho "))) continue;
      const QString resto = l.mid(9);
      return {resto.startsWith(QStringLiteral("ok")), resto.section(u' ', 1), true};
    }
    return {};
  }
};

// Until ACondicao holds (true) or the desk ended or the time ran out (false); the desk's lines are read meanwhile.
bool Aguardar(TnProcessoMesa& AMesa, const std::function<bool()>& ACondicao) {
  // Each round reads the output before testing the condition, because on SQLite the condition
  // looks at the lines read so far.
  QElapsedTimer espera;
  espera.start();
  while (espera.elapsed() < kPrazoMs) {
    AMesa.Ler();
    if (ACondicao()) return true;
    if (AMesa.Terminou()) {
      AMesa.Processo->waitForFinished(1000);
      AMesa.Ler();
      // The desk may have met the condition in its last output, so it is tested once more after
      // the final read.
      return ACondicao();
    }
    // Also sets the pace of the polling: on PostgreSQL the condition queries the server, about
    // every 20 ms while the desk is silent.
    AMesa.Processo->waitForReadyRead(20);
  }
  return false;
}

}  // namespace

QString EscritorDoAmbiente() { return qEnvironmentVariable(kVarEscritor); }

void PrepararMesaDoAmbiente() {
  if (const QString pausa = qEnvironmentVariable(kVarPausa); !pausa.isEmpty()) InstalarPausa(pausa);
  if (!qEnvironmentVariable(kVarEspera).isEmpty()) AnunciarEsperaPelaTrava();
}

// Sets both switches, though each database's pause looks at just one of them. The PostgreSQL
// setting belongs to the session, so it covers a transaction opened inside the scope. Scopes must
// not be nested: the end of an inner one would turn the pause back on for the outer.
TnOutraMesaEscopo::TnOutraMesaEscopo() {
  TnDMConexao& con = nDMConexao();
  if (con.PegarTipoCon() == 1) con.ExecuteDirect(QStringLiteral("set %1 = '1'").arg(QString::fromLatin1(kOutraMesa)));
  gOutraMesa = true;
}

TnOutraMesaEscopo::~TnOutraMesaEscopo() {
  gOutraMesa = false;
  TnDMConexao& con = nDMConexao();
  if (con.PegarTipoCon() == 1) con.ExecuteDirect(QStringLiteral("reset %1").arg(QString::fromLatin1(kOutraMesa)));
}

// ---- targets -------------------------------------------------------------------------------------------------------

QProcessEnvironment TnAlvos::Ambiente() const {
  // The names must match those in DoAmbiente exactly; a target missing on either side arrives as 0
  // with no error.
  QProcessEnvironment r;
  const auto n = [&r](const char* ANome, qint64 AValor) { r.insert(QString::fromLatin1(ANome), QString::number(AValor)); };
  n("KIV_CORRIDA_CONF", Conf);
  n("KIV_CORRIDA_CONF_VAZIA", ConfVazia);
  n("KIV_CORRIDA_PROCEDIMENTO", Procedimento);
  n("KIV_CORRIDA_FLUXO", Fluxo);
  n("KIV_CORRIDA_ATIVIDADE_NOVA", AtividadeNova);
  n("KIV_CORRIDA_FLUXO_NOVO", FluxoNovo);
  n("KIV_CORRIDA_ATIVIDADE_MODELO", AtividadeModelo);
  n("KIV_CORRIDA_FLUXO_MODELO", FluxoModelo);
  n("KIV_CORRIDA_MODELO_LOTE", ModeloLote);
  n("KIV_CORRIDA_ESPORADICA", Esporadica);
  n("KIV_CORRIDA_ESPORADICA_FLUXO", EsporadicaFluxo);
  n("KIV_CORRIDA_ATIVIDADE_LOTE_VAZIA", AtividadeLoteVazia);
  n("KIV_CORRIDA_ATIVIDADE_CHAMADO_VAZIA", AtividadeChamadoVazia);
  n("KIV_CORRIDA_PROCEDIMENTO_MODELO", ProcedimentoModelo);
  n("KIV_CORRIDA_GRUPO_MODELO_LOTE", GrupoModeloLote);
  n("KIV_CORRIDA_USUARIO_FORA_DO_GRUPO", UsuarioForaDoGrupo);
  n("KIV_CORRIDA_ATIVIDADE_MODELO_LIVRE", AtividadeModeloLivre);
  n("KIV_CORRIDA_FLUXO_MODELO_LIVRE", FluxoModeloLivre);
  n("KIV_CORRIDA_PROCEDIMENTO_MODELO_LIVRE", ProcedimentoModeloLivre);
  n("KIV_CORRIDA_FLUXO_DA_VAZIA", FluxoDaVazia);
  n("KIV_CORRIDA_EMPRESA_LIVRE", EmpresaLivre);
  n("KIV_CORRIDA_ESTAB_LIVRE", EstabLivre);
  n("KIV_CORRIDA_GRUPO_COPIADO", GrupoCopiado);
  n("KIV_CORRIDA_CHAMADO", Chamado);
  r.insert(QStringLiteral("KIV_CORRIDA_ID_CHAMADO"), IdChamado);
  r.insert(QStringLiteral("KIV_CORRIDA_OCORRENCIAS"), Ids(Ocorrencias));
  r.insert(QStringLiteral("KIV_CORRIDA_DESATIVACAO"), Desativacao.toString(Qt::ISODate));
  return r;
}

TnAlvos TnAlvos::DoAmbiente() {
  const auto n = [](const char* ANome) { return qEnvironmentVariable(ANome).toLongLong(); };
  TnAlvos r;
  r.Conf = n("KIV_CORRIDA_CONF");
  r.ConfVazia = n("KIV_CORRIDA_CONF_VAZIA");
  r.Procedimento = n("KIV_CORRIDA_PROCEDIMENTO");
  r.Fluxo = n("KIV_CORRIDA_FLUXO");
  r.AtividadeNova = n("KIV_CORRIDA_ATIVIDADE_NOVA");
  r.FluxoNovo = n("KIV_CORRIDA_FLUXO_NOVO");
  r.AtividadeModelo = n("KIV_CORRIDA_ATIVIDADE_MODELO");
  r.FluxoModelo = n("KIV_CORRIDA_FLUXO_MODELO");
  r.ModeloLote = n("KIV_CORRIDA_MODELO_LOTE");
  r.Esporadica = n("KIV_CORRIDA_ESPORADICA");
  r.EsporadicaFluxo = n("KIV_CORRIDA_ESPORADICA_FLUXO");
  r.AtividadeLoteVazia = n("KIV_CORRIDA_ATIVIDADE_LOTE_VAZIA");
  r.AtividadeChamadoVazia = n("KIV_CORRIDA_ATIVIDADE_CHAMADO_VAZIA");
  r.ProcedimentoModelo = n("KIV_CORRIDA_PROCEDIMENTO_MODELO");
  r.GrupoModeloLote = n("KIV_CORRIDA_GRUPO_MODELO_LOTE");
  r.UsuarioForaDoGrupo = int(n("KIV_CORRIDA_USUARIO_FORA_DO_GRUPO"));
  r.AtividadeModeloLivre = n("KIV_CORRIDA_ATIVIDADE_MODELO_LIVRE");
  r.FluxoModeloLivre = n("KIV_CORRIDA_FLUXO_MODELO_LIVRE");
  r.ProcedimentoModeloLivre = n("KIV_CORRIDA_PROCEDIMENTO_MODELO_LIVRE");
  r.FluxoDaVazia = n("KIV_CORRIDA_FLUXO_DA_VAZIA");
  r.EmpresaLivre = n("KIV_CORRIDA_EMPRESA_LIVRE");
  r.EstabLivre = n("KIV_CORRIDA_ESTAB_LIVRE");
  r.GrupoCopiado = n("KIV_CORRIDA_GRUPO_COPIADO");
  r.Chamado = n("KIV_CORRIDA_CHAMADO");
  r.IdChamado = qEnvironmentVariable("KIV_CORRIDA_ID_CHAMADO");
  // Empty parts are skipped so that an empty list comes back empty rather than as a single 0.
  for (const QString& v : qEnvironmentVariable("KIV_CORRIDA_OCORRENCIAS").split(u',', Qt::SkipEmptyParts))
    r.Ocorrencias << v.toLongLong();
  r.Desativacao = QDate::fromString(qEnvironmentVariable("KIV_CORRIDA_DESATIVACAO"), Qt::ISODate);
  return r;
}

// ---- the race ------------------------------------------------------------------------------------------------------

TnCorrida::TnCorrida(const TnConfiguracaoBanco& ACfg, const QString& APasta, const TnAlvos& AAlvos)
    : FCfg(ACfg), FPasta(APasta), FAlvos(AAlvos), FPG(ACfg.Tipo == TnTipoBanco::PostgreSQL) {
  // The counter's old value is used, so the first race is 0. Process 4321 in its third race gets
  // the name "kivcorrida_4321_2" and the key 4321002; keys of different processes stay apart as
  // long as each runs fewer than 1000 races.
  const int corrida = gCorridas.fetchAndAddRelaxed(1);
  FAplicacao = QStringLiteral("kivcorrida_%1_%2").arg(QCoreApplication::applicationPid()).arg(corrida);
  // unique among the test programs running at once on the server
  FChave = qint64(QCoreApplication::applicationPid()) * 1000 + corrida;
  // Stays null on SQLite, where the pause is controlled through the helper's input and output
  // instead.
  if (FPG) FControle = std::make_unique<TnDMConexao>(FCfg);
}

TnCorrida::~TnCorrida() = default;

// APausa decides the role: with it the helper becomes the desk that pauses, without it the desk
// that reports waiting.
std::unique_ptr<QProcess> TnCorrida::Iniciar(const QString& AEscritor, const QString& AAplicacao,
                                             const TnPausa* APausa) {
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(FAlvos.Ambiente());
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FPasta);
  ambiente.insert(QString::fromLatin1(kVarEscritor), AEscritor);
  // The PostgreSQL client library takes the session's application_name from this variable. Both
  // the trigger function and SessoesEsperando recognise a desk by it.
  ambiente.insert(QString::fromLatin1(kVarAplicacao), AAplicacao);
  if (APausa) {
    const bool qualquer = !APausa->QualquerEscritaEm.isEmpty();
    // Builds the text InstalarPausa splits at spaces, so tables are joined by commas alone. A
    // statement pause after an update gives "depois UPDATE KIVOCONFIGURACAO comando". When
    // QualquerEscritaEm is filled, Evento and Tabela are ignored.
    ambiente.insert(QString::fromLatin1(kVarPausa),
                    QStringLiteral("%1 %2 %3%4")
                        .arg(APausa->Depois ? QStringLiteral("depois") : QStringLiteral("antes"),
                             qualquer ? QStringLiteral("*") : QString::fromLatin1(APausa->Evento),
                             qualquer ? APausa->QualquerEscritaEm.join(u',') : QString::fromLatin1(APausa->Tabela),
                             APausa->PorComando ? QStringLiteral(" comando") : QString()));
    ambiente.insert(QString::fromLatin1(kVarChave), QString::number(FChave));
  } else {
    ambiente.insert(QString::fromLatin1(kVarEspera), QStringLiteral("1"));
  }
  return IniciarProcessoTeste(QStringLiteral("mesa-corrida"), ambiente);
}

// Counts the desk's sessions blocked on a lock, asked over the control connection. AAdvisory
// narrows this to advisory locks, so a first desk held up by an ordinary row lock is not mistaken
// for one that reached its pause. An unreadable count gives -1, which callers testing for more
// than 0 treat as not waiting.
int TnCorrida::SessoesEsperando(const QString& AAplicacao, bool AAdvisory) {
  return Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(QStringLiteral("pg_stat_activity"), QStringLiteral("count(*)"),
                               QStringLiteral("application_name = %1 and wait_event_type = 'Lock'%2")
                                   .arg(Nutil::ValorParaSQL(AAplicacao),
                                        AAdvisory ? QStringLiteral(" and wait_event = 'advisory'") : QString()),
                               FControle.get()),
      -1);
}

TnCorrida::TnResultado TnCorrida::Correr(const QString& APrimeiro, const TnPausa& APausa, const QString& ASegundo) {
  TnResultado r;
  const QString appPrimeiro = FAplicacao + QStringLiteral("_a"), appSegundo = FAplicacao + QStringLiteral("_b");
  // Must be taken before the first desk starts, or its trigger could get the shared lock at once
  // and run past the pause. It is a session lock, so the same connection has to release it.
  if (FPG) Nutildb::ExecutarSQL(QStringLiteral("select pg_advisory_lock(%1)").arg(FChave), {}, FControle.get());
  TnProcessoMesa primeiro{Iniciar(APrimeiro, appPrimeiro, &APausa)};
  const bool pausou = Aguardar(primeiro, [&] {
    return FPG ? SessoesEsperando(appPrimeiro, true) > 0 : primeiro.Disse(QStringLiteral("pausado"));
  });
  // a writer that may end before its pause, and did: it went first, whole, and the other desk runs after it
  const bool antes = !pausou && APausa.PodeTerminarAntes && primeiro.Terminou();
  TnProcessoMesa segundo;
  if (pausou) {
    segundo.Processo = Iniciar(ASegundo, appSegundo, nullptr);
    // Ends false when the second desk finishes without blocking, which means its work was done
    // before the first was released.
    r.SegundoEsperou = Aguardar(segundo, [&] {
      return FPG ? SessoesEsperando(appSegundo, false) > 0 : segundo.Disse(QStringLiteral("esperando"));
    });
  } else if (antes) {
    segundo.Processo = Iniciar(ASegundo, appSegundo, nullptr);
    // Nothing actually blocked here, but the first desk had ended before this one started, so the
    // order is the same as after a wait.
    r.SegundoEsperou = true;
  }
  // Done even when no pause was seen, so that a first desk reaching it late is not left stuck
  // while Encerrar waits.
  if (FPG) Nutildb::ExecutarSQL(QStringLiteral("select pg_advisory_unlock(%1)").arg(FChave), {}, FControle.get());
  else if (primeiro.Processo->state() == QProcess::Running) primeiro.Processo->write("segue\n");

  bool terminaram = true;
  for (TnProcessoMesa* m : {&primeiro, &segundo})
    if (m->Processo) terminaram = m->Encerrar() && terminaram;
  r.Primeiro = primeiro.Desfecho();
  r.Segundo = segundo.Processo ? segundo.Desfecho() : TnDesfecho{};
  // A refusal still counts as complete: what matters is that the desks met as planned, ended
  // normally and each printed an outcome.
  r.Completa = (pausou || antes) && terminaram && r.Primeiro.Valido && r.Segundo.Valido;
  // All five values go in through one arg call, so a percent sign in a desk's output is not taken
  // for a marker.
  r.Saidas = QStringLiteral("--- %1 (parado %2):\n%3--- %4:\n%5")
                 .arg(APrimeiro, pausou ? QStringLiteral("sim") : QStringLiteral("não"),
                      QString::fromUtf8(primeiro.Saida), ASegundo,
                      QString::fromUtf8(segundo.Saida));
  return r;
}

}  // namespace Ncorrida
