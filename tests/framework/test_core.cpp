// The core services: opt-in traces, the log keeping secrets out, settings, the clock and list helpers, the array
// kept in blocks.
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nVetorBlocos_U.h"
#include "nTesteBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <atomic>
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

QStringList Linhas(const QString& AArquivo) {
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void Escrever(const QString& AArquivo, const QString& ATexto) {
  QFile f(AArquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ATexto.toUtf8());
}

TEST(TraceTest, SoEscreveQuandoOMarcadorExisteENoCaminhoQueEleGuarda) {
  TnAmbienteTeste amb;
  const QString destino = amb.Pasta() + "/sub/lote.txt";
  EXPECT_FALSE(Nutil::TraceAtivo("lote"));
  Nutil::LogarTrace("lote", "antes do marcador");
  EXPECT_FALSE(QFile::exists(destino));

  Escrever(amb.Pasta() + "/logar_lote", destino + "\n");
  EXPECT_TRUE(Nutil::TraceAtivo("lote"));
  EXPECT_FALSE(Nutil::TraceAtivo("tempo_geracao"));
  Nutil::LogarTrace("lote", "primeira");
  Nutil::LogarTrace("lote", "segunda senha=abc123");
  const QStringList l = Linhas(destino);
  ASSERT_EQ(l.size(), 2);
  static const QRegularExpression dataHora(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}\.\d{3} primeira$)");
  EXPECT_TRUE(dataHora.match(l[0]).hasMatch()) << l[0].toStdString();
  EXPECT_FALSE(l[1].contains("abc123"));

  // an empty marker sends the trace to <name>.log in the data folder
  Escrever(amb.Pasta() + "/logar_tempo_geracao", "");
  Nutil::LogarTrace("tempo_geracao", "x");
  EXPECT_EQ(Linhas(amb.Pasta() + "/tempo_geracao.log").size(), 1);
}

TEST(LogTest, SegredosNaoChegamAoLog) {
  struct {
    const char* Texto;
    const char* Segredo;
  } casos[] = {
      {"conectando password=s3nh4 host=x", "s3nh4"},
      {"url https://portal/x?chaveAcesso=K-123&id=1", "K-123"},
      {"{\"token\": \"abcdef\"}", "abcdef"},
      {"Senha: 'minha senha'", "minha senha"},
  };
  for (const auto& c : casos) EXPECT_FALSE(Nutil::OcultarSegredos(c.Texto).contains(c.Segredo)) << c.Texto;

  // Only the secret itself goes: the key, its quotes and the text around stay; words that merely contain a key's
  // name are no keys.
  struct {
    const char* Texto;
    const char* Mascarado;
  } exatos[] = {
      {"nada secreto aqui", "nada secreto aqui"},
      {"fe_sendauth: no password supplied", "fe_sendauth: no password supplied"},
      {"FATAL:  password authentication failed for user \"kiv\"",
       "FATAL:  password authentication failed for user \"kiv\""},
      {"monkey=banana; tokens restantes: 3", "monkey=banana; tokens restantes: 3"},
      {"conectando password=s3nh4 host=x", "conectando password=*** host=x"},
      {"https://portal/x?chaveAcesso=K-123&id=1", "https://portal/x?chaveAcesso=***&id=1"},
      {"{\"token\": \"abcdef\", \"id\": 7}", "{\"token\": \"***\", \"id\": 7}"},
      {"Senha: 'minha senha' (trocar)", "Senha: '***' (trocar)"},
      {"Authorization: Bearer abc.def-123", "Authorization: Bearer ***"},
  };
  for (const auto& c : exatos) EXPECT_EQ(Nutil::OcultarSegredos(c.Texto).toStdString(), c.Mascarado) << c.Texto;

  TnAmbienteTeste amb;
  Nutil::WriteLog("teste", "acesso com key=XYZ987");
  const QStringList l = Linhas(Nutil::ArquivoLog());
  ASSERT_EQ(l.size(), 1);
  EXPECT_TRUE(l[0].contains("[teste]"));
  EXPECT_FALSE(l[0].contains("XYZ987"));
  // date and time, then the process id: several programs may write one log
  static const QRegularExpression linha(
      R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}\.\d{3} (\d+) \[teste\] acesso com key=\*\*\*$)");
  const auto m = linha.match(l[0]);
  ASSERT_TRUE(m.hasMatch()) << l[0].toStdString();
  EXPECT_EQ(m.captured(1).toLongLong(), QCoreApplication::applicationPid());
}

TEST(ConfiguracoesTest, GravaELeSemGuardarSenha) {
  TnAmbienteTeste amb;
  TnConfiguracoes c = TnConfiguracoes::Carregar();
  EXPECT_EQ(c.Banco.Tipo, TnTipoBanco::SQLite);
  EXPECT_EQ(c.Banco.ArquivoSQLite(), amb.Pasta() + "/kiv.db");
  c.Banco.Tipo = TnTipoBanco::PostgreSQL;
  c.Banco.Host = "srv";
  c.Banco.Porta = 6543;
  c.Banco.Nome = "escritorio";
  c.Banco.Usuario = "maria";
  c.PortalChaveAcesso = "CHAVE-SECRETA";
  c.UsuarioEmbutido = "JOAO";
  c.Salvar();
  const TnConfiguracoes l = TnConfiguracoes::Carregar();
  EXPECT_EQ(l.Banco.Tipo, TnTipoBanco::PostgreSQL);
  EXPECT_EQ(l.Banco.Porta, 6543);
  EXPECT_EQ(l.Banco.Nome, "escritorio");
  EXPECT_EQ(l.PortalChaveAcesso, "CHAVE-SECRETA");
  EXPECT_EQ(l.UsuarioEmbutido, "JOAO");
  EXPECT_FALSE(l.Banco.Descricao().contains("CHAVE"));
  EXPECT_EQ(QFile::permissions(TnConfiguracoes::ArquivoIni()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  QFile ini(TnConfiguracoes::ArquivoIni());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_FALSE(ini.readAll().toLower().contains("senha"));
}

// kiv.ini holds the portal's key: at no moment may it, or the temporary file it is written through, be readable by
// others. A watcher lists the folder without pause while the settings are written again and again; a file that an
// older version left readable is closed too.
TEST(ConfiguracoesTest, KivIniNuncaFicaLegivelPorOutros) {
  TnAmbienteTeste amb;
  const mode_t mascaraAnterior = umask(022);  // the usual one: new files readable by everybody
  TnConfiguracoes c;
  c.PortalChaveAcesso = QStringLiteral("CHAVE-SECRETA");
  const QByteArray pasta = QFile::encodeName(amb.Pasta());
  std::atomic<bool> parar{false};
  std::set<std::string> legiveis;
  std::thread vigia([&] {
    while (!parar) {
      DIR* d = opendir(pasta.constData());
      if (!d) continue;
      while (const dirent* e = readdir(d)) {
        const std::string nome = e->d_name;
        struct stat st {};
        // kiv.ini.lock, QSettings' lock file, holds a process id and no setting
        if (nome.rfind("kiv.ini", 0) == 0 && nome != "kiv.ini.lock" &&
            stat((pasta.toStdString() + '/' + nome).c_str(), &st) == 0 &&
            (st.st_mode & (S_IRGRP | S_IROTH)))
          legiveis.insert(nome);
      }
      closedir(d);
    }
  });
  for (int i = 0; i < 30; ++i) {
    QFile::remove(TnConfiguracoes::ArquivoIni());  // a first write each time
    c.Salvar();
  }
  parar = true;
  vigia.join();
  EXPECT_TRUE(legiveis.empty()) << "legível por outros em algum momento: " << *legiveis.begin();

  // An older, readable file is closed when the settings are written.
  QFile::setPermissions(TnConfiguracoes::ArquivoIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
  c.Salvar();
  EXPECT_EQ(QFile::permissions(TnConfiguracoes::ArquivoIni()) &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  EXPECT_EQ(TnConfiguracoes::Carregar().PortalChaveAcesso, QStringLiteral("CHAVE-SECRETA"));
  umask(mascaraAnterior);
}

TEST(RelogioTest, FixarEVoltarAoRelogioDoSistema) {
  const QDateTime fixo(QDate(2027, 1, 31), QTime(23, 59));
  Nutil::FixarRelogio(fixo);
  EXPECT_EQ(Nutil::Now(), fixo);
  EXPECT_EQ(Nutil::DataAtual(), QDate(2027, 1, 31));
  Nutil::FixarRelogio(QDateTime());
  EXPECT_LE(qAbs(Nutil::Now().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(ListasTest, AddStrToStrArrayEVarToIntDef) {
  EXPECT_EQ(Nutil::Add("", "a", ";"), "a");
  EXPECT_EQ(Nutil::Add("a", "b", ", "), "a, b");
  EXPECT_EQ(Nutil::Add("a", "", ";", true), "a");
  EXPECT_EQ(Nutil::StrToStrArray(""), QStringList());
  EXPECT_EQ(Nutil::StrToStrArray("1;;2"), (QStringList{"1", "", "2"}));
  EXPECT_EQ(Nutil::VarToIntDef(QVariant(), 7), 7);
  EXPECT_EQ(Nutil::VarToIntDef(QStringLiteral(" 12 "), 0), 12);
  EXPECT_EQ(Nutil::VarToIntDef(QStringLiteral("x"), -1), -1);
  EXPECT_EQ(Nutil::VarToInt64Def(QStringLiteral("9007199254740993"), 0), 9007199254740993LL);
}

}  // namespace

// The array in blocks holds what a vector given the same steps holds, across the edges of its blocks (small blocks
// here, so that every step crosses some).
TEST(VetorBlocosTest, ComoUmVetorNasBordasDosBlocos) {
  TnVetorBlocos<int, 2> blocos;  // blocks of 4
  std::vector<int> vetor;
  struct Caso {
    const char* Nome;
    std::function<void()> Passo;
  };
  int proximo = 0;
  const Caso casos[] = {
      {.Nome = "acrescentar dez", .Passo = [&] { for (int i = 0; i < 10; ++i, ++proximo) { blocos.push_back(proximo); vetor.push_back(proximo); } }},
      {.Nome = "tirar até a borda", .Passo = [&] { for (int i = 0; i < 2; ++i) { blocos.pop_back(); vetor.pop_back(); } }},
      {.Nome = "tirar um bloco inteiro e mais um", .Passo = [&] { for (int i = 0; i < 5; ++i) { blocos.pop_back(); vetor.pop_back(); } }},
      {.Nome = "crescer preenchendo", .Passo = [&] { blocos.resize(13, -1); vetor.resize(13, -1); }},
      {.Nome = "encolher no meio de um bloco", .Passo = [&] { blocos.resize(6); vetor.resize(6); }},
      {.Nome = "devolver a folga e acrescentar", .Passo = [&] { blocos.shrink_to_fit(); blocos.emplace_back(99); vetor.push_back(99); }},
      {.Nome = "esvaziar e reservar", .Passo = [&] { blocos.clear(); vetor.clear(); blocos.reserve(9); blocos.resize(9, 7); vetor.resize(9, 7); }},
      {.Nome = "tirar tudo", .Passo = [&] { while (!vetor.empty()) { blocos.pop_back(); vetor.pop_back(); } }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    caso.Passo();
    ASSERT_EQ(blocos.size(), vetor.size());
    EXPECT_EQ(blocos.empty(), vetor.empty());
    for (size_t i = 0; i < vetor.size(); ++i) EXPECT_EQ(blocos[i], vetor[i]) << i;
  }
}
