// Memory of an attachment: the peak of the process's resident memory while one file is stored and read back through
// the program's own paths (the insert of stored files, the save of a copy to disk, the content read into memory),
// as a multiple of the file's size; the cheapest plain way holds the file once (1x). For comparison the way through
// Qt's driver, the file bound as one value and read back through a dataset, which the program used before.
// The peak is the kernel's high-water mark of the resident set (VmHWM), reset before each measure (clear_refs 5).
//
// usage: bench_anexos [MiB] (default 64)
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "nBenchComum.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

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

void Linha(const char* ANome, qint64 APico, qint64 ATamanho, const char* ASufixo, const char* AMeta) {
  std::printf("%-44s%s: pico %7.1f MiB = %5.2fx o arquivo%s\n", ANome, ASufixo, APico / 1048576.0,
              double(APico) / double(ATamanho), AMeta);
}

void Medir(const Nbench::TnBackend& ABackend, qint64 ABytes) {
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
  std::printf("razão pico/arquivo, pior caminho do programa%s: %.2f (meta <= 3)\n", s,
              double(std::max({guardar, salvar, ler})) / double(ABytes));
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qint64 mib = argc > 1 ? std::max(1, atoi(argv[1])) : 64;
  Nutil::FixarRelogio(kAgora);
  TnConfiguracaoUsuario u;
  u.Codigo = 1;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo usuario(u);
  try {
    for (const Nbench::TnBackend& b : Nbench::Backends()) Medir(b, mib * 1024 * 1024);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Ndmconexao_u::Fechar();
    return 1;
  }
  return 0;
}
