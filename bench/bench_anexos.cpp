// Memory of an attachment: the peak of the process's resident memory while one file is stored and read back through
// the program's own paths (the insert of stored files, the save of a copy to disk, the content read into memory),
// as a multiple of the file's size; the cheapest plain way holds the file once (1x). For comparison the way through
// Qt's driver, the file bound as one value and read back through a dataset, which the program used before.
// The peak is the kernel's high-water mark of the resident set (VmHWM), reset before each measure (clear_refs 5).
//
// On SQLite also the time of storing: the program's store (a committed insert of one file) against the cheapest plain
// way, a program on SQLite's own interface with its own connection to the same file and the program's settings, which
// inserts a row of a zero blob as long as the file in a table of its own (the content its last column) and writes the
// file into it with SQLite's blob calls, in the program's pieces, and commits. Rounds alternate; the median of the
// rounds' ratios (plain time / program time) is printed, with the plain way's own peak.
//
// usage: bench_anexos [MiB] [rounds] (default 64 MiB, 5 rounds)
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "nBenchComum.h"

#include "db/nDialeto_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using Nutiltexto::Latin1;

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 0));

qint64 CampoStatus(const char* ANome) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& linha : f.readAll().split('\n'))
    if (linha.startsWith(ANome)) return linha.mid(qstrlen(ANome)).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

// How far the resident set rose above where it stood when AAcao began, at its highest.
qint64 Pico(const std::function<void()>& AAcao) {
  malloc_trim(0);
  {
    QFile limpar(QStringLiteral("/proc/self/clear_refs"));
    if (!limpar.open(QIODevice::WriteOnly) || limpar.write("5") != 1)
      throw Exception(QStringLiteral("o pico de memória não pode ser medido aqui (/proc/self/clear_refs)"));
  }
  const qint64 inicio = CampoStatus("VmRSS:");
  AAcao();
  return CampoStatus("VmHWM:") - inicio;
}

QString CriarArquivo(const QString& APasta, qint64 ABytes) {
  const QString caminho = APasta + QStringLiteral("/anexo.bin");
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("não foi possível criar ") + caminho);
  QRandomGenerator gerador(42);
  QByteArray pedaco(1024 * 1024, Qt::Uninitialized);
  for (qint64 feito = 0; feito < ABytes; feito += pedaco.size()) {
    gerador.fillRange(reinterpret_cast<quint32*>(pedaco.data()), pedaco.size() / 4);
    f.write(pedaco.constData(), std::min<qint64>(pedaco.size(), ABytes - feito));
  }
  return caminho;
}

// The plain way on SQLite: its own connection, the program's settings, a table of its own with the content last.
class TnPlanoSqlite {
public:
  explicit TnPlanoSqlite(const QString& ACaminho) {
    if (sqlite3_open_v2(ACaminho.toUtf8().constData(), &FBanco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      Falhar("abrir");
    sqlite3_busy_timeout(FBanco, 10000);
    for (const char* c : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA temp_store=MEMORY",
                          "PRAGMA cache_size=-32000", "PRAGMA wal_autocheckpoint=16384",
                          "CREATE TABLE IF NOT EXISTS BLOBPLANO (ID INTEGER PRIMARY KEY, CONTEUDO BLOB NOT NULL)"})
      Exec(c);
  }
  ~TnPlanoSqlite() { sqlite3_close(FBanco); }
  TnPlanoSqlite(const TnPlanoSqlite&) = delete;
  TnPlanoSqlite& operator=(const TnPlanoSqlite&) = delete;

  void Guardar(const QString& AArquivo) {
    QFile f(AArquivo);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("plano: não abriu ") + AArquivo);
    const qint64 tamanho = f.size();
    Exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(FBanco, "INSERT INTO BLOBPLANO (CONTEUDO) VALUES (zeroblob(?1))", -1, &st, nullptr) !=
        SQLITE_OK)
      Falhar("preparar");
    sqlite3_bind_int64(st, 1, tamanho);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Falhar("inserir");
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(FBanco, "main", "BLOBPLANO", "CONTEUDO", sqlite3_last_insert_rowid(FBanco), 1, &blob) !=
        SQLITE_OK)
      Falhar("abrir o blob");
    std::vector<char> pedaco(size_t(TnDialeto::PedacoBlob));
    for (qint64 posicao = 0; posicao < tamanho;) {
      const qint64 n = f.read(pedaco.data(), std::min<qint64>(qint64(pedaco.size()), tamanho - posicao));
      if (n <= 0 || sqlite3_blob_write(blob, pedaco.data(), int(n), int(posicao)) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        Falhar("escrever");
      }
      posicao += n;
    }
    sqlite3_blob_close(blob);
    Exec("COMMIT");
  }
  void Limpar() { Exec("DELETE FROM BLOBPLANO"); }

private:
  void Exec(const char* ASql) {
    if (sqlite3_exec(FBanco, ASql, nullptr, nullptr, nullptr) != SQLITE_OK) Falhar(ASql);
  }
  [[noreturn]] void Falhar(const char* AOnde) {
    throw Exception(QStringLiteral("plano sqlite3 (%1): %2").arg(QString::fromUtf8(AOnde),
                                                                  QString::fromUtf8(sqlite3_errmsg(FBanco))));
  }
  sqlite3* FBanco = nullptr;
};

double Mediana(std::vector<double> AValores) {
  std::sort(AValores.begin(), AValores.end());
  const size_t n = AValores.size();
  return n % 2 ? AValores[n / 2] : (AValores[n / 2 - 1] + AValores[n / 2]) / 2;
}

void Linha(const char* ANome, qint64 APico, qint64 ATamanho, const char* ASufixo, const char* AMeta) {
  std::printf("%-44s%s: pico %7.1f MiB = %5.2fx o arquivo%s\n", ANome, ASufixo, APico / 1048576.0,
              double(APico) / double(ATamanho), AMeta);
}

void Medir(const Nbench::TnBackend& ABackend, qint64 ABytes, int ARodadas) {
  Nbench::TnBancoBench banco(ABackend, QStringLiteral("anexos"));
  Nutil::DefinirPastaDados(banco.Pasta());
  Nutil::DefinirPastaPrograma(banco.Pasta());
  Nutil::DefinirPastaConfiguracao(banco.Pasta());
  TnConfiguracoes cfg;
  cfg.AnexoTamanhoMaximoMB = int(ABytes / (1024 * 1024)) + 1;
  cfg.Salvar();
  TnDMConexao& con = Ndmconexao_u::Abrir(banco.Cfg());
  con.SetCodigoUsuarioLogado(1);
  Nschema::Atualizar(con);
  std::printf("\n== %s\n", qPrintable(Nbench::DescricaoBanco(con, ABackend)));
  const QString arquivo = CriarArquivo(banco.Pasta(), ABytes);
  const QString copia = banco.Pasta() + QStringLiteral("/copia.bin");
  const char* s = ABackend.Sufixo();
  const char* meta = " (meta <= 3x)";
  std::printf("arquivo: %.1f MiB\n", ABytes / 1048576.0);

  const qint64 basico = Pico([&] {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    const QByteArray tudo = f.readAll();
    if (tudo.size() != ABytes) throw Exception(QStringLiteral("leitura incompleta"));
  });
  Linha("o arquivo lido inteiro (o mais simples)", basico, ABytes, s, "");

  qint64 id = 0;
  const qint64 guardar = Pico([&] { con.EmTransacao([&] { id = TnKivArquivoInsertClass().Insert(arquivo); }); });
  Linha("guardar o anexo (TnKivArquivoInsertClass)", guardar, ABytes, s, meta);

  const qint64 salvar = Pico([&] {
    if (!ArquivosDAO().SalvarConteudoArquivo(id, copia)) throw Exception(QStringLiteral("anexo sumiu"));
  });
  if (QFile(copia).size() != ABytes) throw Exception(QStringLiteral("cópia incompleta"));
  Linha("salvar uma cópia em disco", salvar, ABytes, s, meta);

  const qint64 ler = Pico([&] {
    if (ArquivosDAO().GetConteudoArquivo(id).size() != ABytes) throw Exception(QStringLiteral("leitura incompleta"));
  });
  Linha("ler o conteúdo para a memória", ler, ABytes, s, meta);

  // The way through Qt's driver: the whole file bound as one value, read back through a dataset.
  const qint64 antigoGuardar = Pico([&] {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, USUARIOID, DATA) "
                                              "values (:pID, 'antigo.bin', :pCONTEUDO, 'x', 1, :pDATA)"),
                               {{QStringLiteral("pID"), Nutilsequence::PegarProximaSequence(QStringLiteral("GLARQUIVOS"))},
                                {QStringLiteral("pCONTEUDO"), f.readAll()},
                                {QStringLiteral("pDATA"), kAgora}});
  });
  Linha("pelo driver do Qt: guardar (valor ligado)", antigoGuardar, ABytes, s, "");
  const qint64 antigoLer = Pico([&] {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select CONTEUDO from KIVOARQUIVOS where ID = ") + QString::number(id));
    if (ds->Fields(0).AsBytes().size() != ABytes) throw Exception(QStringLiteral("leitura incompleta"));
  });
  Linha("pelo driver do Qt: ler (dataset)", antigoLer, ABytes, s, "");
  Nbench::Figura(QStringLiteral("razão pico/arquivo, pior caminho do programa") + Latin1(s),
                 double(std::max({guardar, salvar, ler})) / double(ABytes), Nbench::AteNoMaximo(3));
  Nbench::Figura(QStringLiteral("razão pico/arquivo ao guardar") + Latin1(s), double(guardar) / double(ABytes),
                 Nbench::AteNoMaximo(1.2));

  if (!ABackend.PG()) {
    // The time of a store, the program's against the plain one, rounds alternating over the same database file.
    TnPlanoSqlite plano(banco.Cfg().Caminho);
    const qint64 picoPlano = Pico([&] { plano.Guardar(arquivo); });
    Linha("guardar pela interface do SQLite (o mais simples)", picoPlano, ABytes, s, "");
    plano.Limpar();
    std::vector<double> razoes;
    double melhorPrograma = 1e300, melhorPlano = 1e300;
    for (int r = 0; r < ARodadas; ++r) {
      QElapsedTimer t;
      t.start();
      con.EmTransacao([&] { TnKivArquivoInsertClass().Insert(arquivo); });
      const double programa = double(t.nsecsElapsed()) / 1e6;
      t.restart();
      plano.Guardar(arquivo);
      const double simples = double(t.nsecsElapsed()) / 1e6;
      razoes.push_back(simples / programa);
      melhorPrograma = std::min(melhorPrograma, programa);
      melhorPlano = std::min(melhorPlano, simples);
      std::printf("  rodada %d: programa %8.1f ms, SQLite direto %8.1f ms (%.0f MiB/s), razão %.2f\n", r + 1, programa,
                  simples, ABytes / 1048576.0 / (simples / 1000), simples / programa);
      // the rows go, so every round writes into the same free pages
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOARQUIVOS where NOME = 'anexo.bin' and ID <> ") +
                                 QString::number(id));
      plano.Limpar();
    }
    Nbench::Figura(QStringLiteral("guardar: SQLite direto / programa, mediana de %1 rodadas").arg(ARodadas),
                   Mediana(razoes), Nbench::AoMenos(0.9), {},
                   QStringLiteral("melhores: %1").arg(melhorPlano / melhorPrograma, 0, 'f', 2));
  }
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qint64 mib = argc > 1 ? std::max(1, atoi(argv[1])) : 64;
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  Nutil::FixarRelogio(kAgora);
  TnConfiguracaoUsuario u;
  u.Codigo = 1;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo usuario(u);
  return Nbench::MedirNosBancos([&](const Nbench::TnBackend& b) { Medir(b, mib * 1024 * 1024, rodadas); });
}
