/*
 * Writes notices to the database: one DVWAVISO row per notice and one DVWAVISODESTIN row per
 * recipient, joined by the type from TipoAviso and a number. RegistrarAviso takes the next free
 * number and stores both kinds of row as one unit; MarcarComoLido later puts the reading time into
 * the recipient's rows. The functions at the end put this manager behind Igerenciadoraviso and
 * take it away again.
 */
#include "occurrences/nKivGerenciadorAviso_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <exception>
#include <functional>

namespace {

// Column sizes of the suite's notice table: PostgreSQL refuses a longer text instead of cutting it.
constexpr int TamanhoTexto = 4000;
constexpr int TamanhoAssunto = 200;
constexpr int TamanhoNumeroChamado = 50;

using Nutildb::Literal;

// The connection belongs to the main thread: a call from another thread runs there while the caller waits.
void ExecutarNaThreadPrincipal(const std::function<void()>& AJob) {
  // On the main thread the job runs directly, because a blocking queued call to one's own thread
  // would deadlock. From another thread the caller waits until the main thread's event loop takes
  // the job.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    AJob();
    return;
  }
  std::exception_ptr erro;
  QMetaObject::invokeMethod(
      app,
      [&] {
        try {
          AJob();
        } catch (...) {
          // An exception must not escape into the event loop; it is kept here and thrown again in
          // the waiting caller.
          erro = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (erro) std::rethrow_exception(erro);
}

}  // namespace

// RegistrarAviso stores this date as the reading time of each new recipient row, so unread is a
// fixed value and not null.
QDateTime TnKivGerenciadorAvisos::DataHoraNaoLido() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// Blank pieces are skipped: "3, 5,,8" gives 3, 5 and 8. One bad piece raises before any notice is
// marked.
QList<int> TnKivGerenciadorAvisos::InterpretarNumeros(const QString& AIdAvisos) {
  QList<int> r;
  for (const QString& peca : AIdAvisos.split(u',')) {
    const QString t = peca.trimmed();
    if (t.isEmpty()) continue;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw Exception(QStringLiteral("Número de aviso inválido: '%1'.").arg(t));
    r << n;
  }
  return r;
}

void TnKivGerenciadorAvisos::MarcarComoLido(int AUsuario, const QString& AIdAvisos) {
  MarcarComoLido(AUsuario, InterpretarNumeros(AIdAvisos));
}

void TnKivGerenciadorAvisos::MarcarComoLido(int AUsuario, const QList<int>& AIdAvisos) {
  // Spares the thread switch and an empty transaction.
  if (AIdAvisos.isEmpty()) return;
  ExecutarNaThreadPrincipal([&] {
    TnDMConexao& con = nDMConexao();
    // Taken once, so all the blocks carry the same reading time.
    const QString agora = Literal(Nutil::Now(), TnFieldType::ftDateTime);
    const QString condicao = QStringLiteral(" where TIPODVWAVISO = ") + Literal(TipoAviso(), TnFieldType::ftString) +
                             QStringLiteral(" and CODIGOUSUARIO = ") + Literal(AUsuario, TnFieldType::ftInteger) +
                             QStringLiteral(" and NUMERODVWAVISO in (");
    TBlockCommand lote;
    // Splits the numbers to keep each "in" list short; mid cuts the last block at the end of the
    // list, so one number more than NumerosPorComando makes two updates.
    for (qsizetype i = 0; i < AIdAvisos.size(); i += NumerosPorComando) {
      QStringList numeros;
      for (int n : AIdAvisos.mid(i, NumerosPorComando)) numeros << QString::number(n);
      lote.Add(QStringLiteral("update DVWAVISODESTIN set DATAHORALEITURA = ") + agora + condicao +
               numeros.join(u',') + u')');
    }
    // One transaction for all the blocks: a failure leaves none of the notices marked.
    con.EmTransacao([&] { lote.Executar(&con); });
  });
}

// Numbers count per notice type, and without any row the first is 1. Nothing is reserved: two
// stations can get the same number, which RegistrarAviso resolves.
int TnKivGerenciadorAvisos::ProximoNumero() {
  const QVariant maior = Nutildb::PegarValorCampo(
      QStringLiteral("DVWAVISO"), QStringLiteral("max(NUMERODVWAVISO)"),
      QStringLiteral("TIPODVWAVISO = ") + Literal(TipoAviso(), TnFieldType::ftString));
  return Nutil::VarToIntDef(maior, 0) + 1;
}

void TnKivGerenciadorAvisos::RegistrarAviso(const TnAvisoRecord& AAviso) {
  TnDMConexao& con = nDMConexao();
  // Repeated recipients are dropped in order of first appearance, so 4, 7, 4 becomes 4, 7 and
  // nobody gets two rows for one notice.
  QList<int> destinatarios;
  QSet<int> vistos;
  for (int d : AAviso.Destinatarios)
    if (!vistos.contains(d)) {
      vistos.insert(d);
      destinatarios << d;
    }

  // Only a key violation leads to another round, with the number read afresh: if two stations both
  // try 42, the refused one reads the new maximum and tries 43.
  for (int tentativa = 1;; ++tentativa) {
    const int numero = ProximoNumero();
    // Each attempt in a level of its own: after a refused insert PostgreSQL accepts nothing more in the
    // transaction until it is rolled back to a savepoint.
    con.StartTransaction();
    try {
      Nutildb::ExecutarSQLDireto(
          QStringLiteral("insert into DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO, DATAHORA, TEXTOAVISO, ASSUNTO, "
                         "CODIGOUSUARIO, NUMEROATENDIMENTO, NROCHAMADOVEXTA) values (") +
              Literal(TipoAviso(), TnFieldType::ftString) + QStringLiteral(", ") + Literal(numero, TnFieldType::ftInteger) +
              QStringLiteral(", ") + Literal(AAviso.DataHora, TnFieldType::ftDateTime) + QStringLiteral(", ") +
              Literal(AAviso.Texto.left(TamanhoTexto), TnFieldType::ftString) + QStringLiteral(", ") +
              Literal(AAviso.Assunto.left(TamanhoAssunto), TnFieldType::ftString) + QStringLiteral(", ") +
              Literal(AAviso.CodigoUsuario, TnFieldType::ftInteger) + QStringLiteral(", null, ") +
              Literal(AAviso.NumeroChamado.left(TamanhoNumeroChamado), TnFieldType::ftString) + u')',
          {}, &con);
    } catch (const EnDatabaseError& e) {
      con.RollBack();
      if (!e.EhViolacaoChave()) throw;
      // The count starts at 1, so exactly MaxTentativasRegistro inserts are tried before giving
      // up.
      if (tentativa >= MaxTentativasRegistro)
        throw Exception(QStringLiteral("Não foi possível gravar o aviso: o número do aviso foi ocupado por outra "
                                       "estação em %1 tentativas seguidas.")
                            .arg(MaxTentativasRegistro));
      continue;
    } catch (...) {
      con.RollBack();
      throw;
    }

    // Still in the level opened for the notice, so a failure here takes the notice back too. It is
    // not retried, not even for a key violation.
    try {
      TAutoExecBlockCommand lote(&con);
      const QString naoLido = Literal(DataHoraNaoLido(), TnFieldType::ftDateTime);
      for (int d : destinatarios)
        lote.Add(QStringLiteral("insert into DVWAVISODESTIN (TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, "
                                "DATAHORALEITURA) values (") +
                 Literal(TipoAviso(), TnFieldType::ftString) + QStringLiteral(", ") + Literal(numero, TnFieldType::ftInteger) +
                 QStringLiteral(", ") + Literal(d, TnFieldType::ftInteger) + QStringLiteral(", ") + naoLido +
                 u')');
      lote.Executar();
      con.Commit();
    } catch (...) {
      con.RollBack();
      throw;
    }
    return;
  }
}

namespace Nkivgerenciadoraviso {

void InstalarGerenciadorAviso() {
  Igerenciadoraviso::SetGerenciadorAviso(std::make_shared<TnKivGerenciadorAvisos>());
}

void DesinstalarGerenciadorAviso() {
  // The cast gives null for a manager of another class or for none, so only a manager of this
  // class is removed.
  if (dynamic_cast<TnKivGerenciadorAvisos*>(Igerenciadoraviso::FGerenciadorAviso().get()))
    Igerenciadoraviso::LimparGerenciadorAviso();
}

}  // namespace Nkivgerenciadoraviso
