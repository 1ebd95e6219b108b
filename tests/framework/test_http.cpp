// TnHTTP against a small HTTP server on 127.0.0.1 that lives in the test's own thread: the client's local event
// loop is what lets it answer.
#include "core/nException_U.h"
#include "nFixturesModulo.h"
#include "nServidorHttpTeste.h"
#include "net/Nutilhttp_U.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

using Nfixtures::GravarArquivo;
using Nfixtures::LerArquivo;
using Nutilhttp::EnHTTP;
using Nutilhttp::TnHTTP;

namespace {

QByteArray BytesBinarios(int ATamanho) {
  QByteArray r;
  r.reserve(ATamanho);
  for (int i = 0; i < ATamanho; ++i) r.append(static_cast<char>((i * 7 + i / 251) & 0xFF));
  return r;
}

// ---------------------------------------------------------------------------------------------------------------

TEST(HttpGet, DevolveStatusCorpoEEnviaCabecalhos) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/ok", {200, QStringLiteral("olá, portal").toUtf8(), "text/plain; charset=utf-8"});
  servidor.Definir("/latin1", {200, QByteArray("a\xE7\xE3o"), "text/plain; charset=ISO-8859-1"});

  TnHTTP http;
  http.SetCabecalho(QStringLiteral("X-Origem"), QStringLiteral("nKiv"));
  const Nutilhttp::TnRespostaHTTP r = http.Get(servidor.Url("/ok"));
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Texto(), QStringLiteral("olá, portal"));
  EXPECT_EQ(http.UltimoStatus(), 200);
  EXPECT_EQ(http.GetHttpOrHttps(servidor.Url("/ok")), QStringLiteral("olá, portal"));
  EXPECT_EQ(http.GetHttpOrHttps(servidor.Url("/latin1")), QStringLiteral("ação"));  // the charset the reply names

  ASSERT_EQ(servidor.Pedidos().size(), 3);
  EXPECT_EQ(servidor.Pedidos()[0].Metodo, "GET");
  EXPECT_EQ(servidor.Pedidos()[0].Caminho, "/ok");
  EXPECT_EQ(servidor.Pedidos()[0].Cabecalho("X-Origem"), "nKiv");
  EXPECT_TRUE(servidor.Pedidos()[0].Corpo.isEmpty());
}

TEST(HttpGet, StatusForaDe2xxLevantaEnHTTPOuVoltaCruQuandoPedido) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/falha", {422, QStringLiteral("  categoria inválida \n").toUtf8()});
  servidor.Definir("/vazio", {503, {}});

  TnHTTP http;
  try {
    http.Get(servidor.Url("/falha"));
    ADD_FAILURE() << "sem exceção";
  } catch (const EnHTTP& e) {
    EXPECT_EQ(e.StatusCode(), 422);
    EXPECT_EQ(e.Resposta(), QStringLiteral("  categoria inválida \n"));
    EXPECT_EQ(e.Url(), servidor.Url("/falha"));
    EXPECT_EQ(e.Message(),
              QStringLiteral("Erro HTTP 422 ao acessar %1: categoria inválida").arg(servidor.Url("/falha")));
  }
  EXPECT_EQ(http.UltimoStatus(), 422);
  EXPECT_EQ(http.UltimaResposta(), QStringLiteral("  categoria inválida \n"));

  // An empty error body still says something: the server's reason phrase.
  try {
    http.PostHttpOrHttps(servidor.Url("/vazio"), QStringLiteral("{}"));
    ADD_FAILURE() << "sem exceção";
  } catch (const EnHTTP& e) {
    EXPECT_EQ(e.StatusCode(), 503);
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro HTTP 503 ao acessar %1: ").arg(servidor.Url("/vazio"))));
    EXPECT_FALSE(e.Message().endsWith(QStringLiteral(": "))) << e.what();
  }

  http.SetRespostaCrua(true);
  const Nutilhttp::TnRespostaHTTP r = http.Get(servidor.Url("/falha"));
  EXPECT_EQ(r.Status, 422);
  EXPECT_FALSE(r.Sucesso());
  EXPECT_EQ(r.Texto(), QStringLiteral("  categoria inválida \n"));
  // The module's own calls raise whatever the raw setting says.
  EXPECT_THROW(http.GetHttpOrHttps(servidor.Url("/falha")), EnHTTP);
}

TEST(HttpPost, CorpoJsonETipoChegamExatamente) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/atualizarchamado", {200, R"([{"Success":"true","Id":"1","Message":""}])", "application/json"});
  const QString json = QStringLiteral(R"([{"id":"1","Comment":"Apuração \"ok\"","Files":[]}])");

  TnHTTP http;
  const QString resposta =
      http.PostHttpOrHttps(servidor.Url("/atualizarchamado"), json, QStringLiteral("application/json; charset=utf-8"));
  EXPECT_EQ(resposta, QStringLiteral(R"([{"Success":"true","Id":"1","Message":""}])"));
  http.PostJson(servidor.Url("/atualizarchamado"), json);
  TnHTTP textoPuro(QStringLiteral("text/plain"));
  textoPuro.Post(servidor.Url("/atualizarchamado"), "abc");  // the client's own content type

  ASSERT_EQ(servidor.Pedidos().size(), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(servidor.Pedidos()[i].Metodo, "POST");
    EXPECT_EQ(servidor.Pedidos()[i].Corpo, json.toUtf8());
    EXPECT_EQ(servidor.Pedidos()[i].Cabecalho("Content-Type"), "application/json; charset=utf-8");
  }
  EXPECT_EQ(servidor.Pedidos()[2].Cabecalho("Content-Type"), "text/plain");
  EXPECT_EQ(servidor.Pedidos()[2].Corpo, "abc");
}

TEST(HttpPost, ArquivoChegaComoCorpoOuComoParteMultipart) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/upload/aeb.pdf", {200, "\"123\"", "application/json"});
  servidor.Definir("/multipart", {200, "ok"});
  QTemporaryDir dir;
  const QByteArray bytes = BytesBinarios(70000) + QByteArray("\r\n--\0fim", 8);
  const QString arquivo = dir.filePath(QStringLiteral("a&b.pdf"));
  GravarArquivo(arquivo, bytes);

  TnHTTP http;
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(http.PostFileHttpOrHttps(servidor.Url("/upload/aeb.pdf"), f), QStringLiteral("\"123\""));
  http.PostArquivoMultipart(servidor.Url("/multipart"), arquivo, QStringLiteral("file"),
                            {{QStringLiteral("descricao"), QStringLiteral("nota ç")}});

  ASSERT_EQ(servidor.Pedidos().size(), 2);
  const TnPedidoHttpRecebido& bruto = servidor.Pedidos()[0];
  EXPECT_EQ(bruto.Caminho, "/upload/aeb.pdf");
  EXPECT_EQ(bruto.Cabecalho("Content-Type"), "application/octet-stream");
  EXPECT_EQ(bruto.Corpo.size(), bytes.size());
  EXPECT_TRUE(bruto.Corpo == bytes);

  const TnPedidoHttpRecebido& multipart = servidor.Pedidos()[1];
  const QByteArray tipo = multipart.Cabecalho("Content-Type");
  ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary=")) << tipo.constData();
  QByteArray fronteira = tipo.mid(tipo.indexOf("boundary=") + 9);
  if (fronteira.startsWith('"')) fronteira = fronteira.mid(1, fronteira.size() - 2);
  const QByteArray corpo = multipart.Corpo;
  const qsizetype campo = corpo.indexOf("Content-Disposition: form-data; name=\"descricao\"");
  ASSERT_GE(campo, 0);
  EXPECT_TRUE(corpo.contains(QStringLiteral("\r\n\r\nnota ç\r\n--").toUtf8()));
  const qsizetype parte = corpo.indexOf("Content-Disposition: form-data; name=\"file\"; filename=\"a&b.pdf\"");
  ASSERT_GT(parte, campo);
  const qsizetype inicio = corpo.indexOf("\r\n\r\n", parte) + 4;
  const qsizetype fim = corpo.indexOf(QByteArray("\r\n--" + fronteira + "--"), inicio);
  ASSERT_GT(fim, inicio);
  EXPECT_TRUE(corpo.mid(inicio, fim - inicio) == bytes);
}

TEST(HttpDownload, GravaSoQuandoARespostaEhBoa) {
  TnServidorHttpTeste servidor;
  const QByteArray conteudo = BytesBinarios(300000);
  servidor.Definir("/pegararquivo", {200, conteudo, "application/octet-stream"});
  servidor.Definir("/negado", {500, "Arquivo n&atilde;o encontrado", "text/html"});
  QTemporaryDir dir;
  const QString novo = dir.filePath(QStringLiteral("novo.pdf"));
  const QString existente = dir.filePath(QStringLiteral("existente.pdf"));
  GravarArquivo(existente, "antigo");

  TnHTTP http;
  http.Download(servidor.Url("/pegararquivo?fileId=9"), existente);
  EXPECT_TRUE(LerArquivo(existente) == conteudo);

  GravarArquivo(existente, "antigo");
  for (const QString& destino : {novo, existente}) {
    SCOPED_TRACE(destino.toStdString());
    try {
      http.Download(servidor.Url("/negado"), destino);
      ADD_FAILURE() << "sem exceção";
    } catch (const EnHTTP& e) {
      EXPECT_EQ(e.StatusCode(), 500);
      EXPECT_EQ(e.Resposta(), QStringLiteral("Arquivo n&atilde;o encontrado"));
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Arquivo n&atilde;o encontrado")));
    }
    EXPECT_EQ(http.UltimaResposta(), QStringLiteral("Arquivo n&atilde;o encontrado"));
  }
  EXPECT_FALSE(QFile::exists(novo));
  EXPECT_EQ(LerArquivo(existente), "antigo");
  // No temporary file left beside the target either.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("existente.pdf")});
}

TEST(HttpDownload, PastaInexistenteFalhaAntesDeChamar) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/pegararquivo", {200, "x"});
  QTemporaryDir dir;
  TnHTTP http;
  EXPECT_THROW(http.Download(servidor.Url("/pegararquivo"), dir.filePath(QStringLiteral("nao/existe/a.pdf"))),
               Exception);
  EXPECT_TRUE(servidor.Pedidos().isEmpty());
}

TEST(HttpTempo, ServidorMudoEsgotaNoLimite) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/mudo", {200, {}, {}, false});
  TnHTTP http;
  http.SetTimeout(400);
  QElapsedTimer cronometro;
  cronometro.start();
  try {
    http.Get(servidor.Url("/mudo"));
    ADD_FAILURE() << "sem exceção";
  } catch (const EnHTTP&) {
    ADD_FAILURE() << "tempo esgotado não é uma resposta HTTP";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Tempo esgotado"))) << e.what();
    EXPECT_TRUE(e.Message().contains(servidor.Url("/mudo"))) << e.what();
  }
  EXPECT_GE(cronometro.elapsed(), 350);
  EXPECT_LT(cronometro.elapsed(), 5000);
  EXPECT_EQ(servidor.Pedidos().size(), 1);  // the request did reach the server
  EXPECT_EQ(http.UltimoStatus(), 0);
}

TEST(HttpFalhaDeRede, PortaFechadaLevantaExcecaoSemStatus) {
  quint16 porta = 0;
  {
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    porta = livre.serverPort();
  }
  TnHTTP http;
  http.SetTimeout(5000);
  const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(porta);
  try {
    http.Get(url);
    ADD_FAILURE() << "sem exceção";
  } catch (const EnHTTP&) {
    ADD_FAILURE() << "sem resposta não há status HTTP";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não foi possível acessar %1").arg(url))) << e.what();
  }
  EXPECT_THROW(http.Get(QStringLiteral("ftp://127.0.0.1/x")), Exception);
  EXPECT_THROW(http.Get(QStringLiteral("sem esquema")), Exception);
}

// ---------------------------------------------------------------------------------------------------------------

struct TnCasoUrl {
  const char* Base;
  const char* Caminho;
  Nutilhttp::TnParametros Parametros;
  const char* Esperado;
};
void PrintTo(const TnCasoUrl& ACaso, std::ostream* AOut) { *AOut << ACaso.Base << " + " << ACaso.Caminho; }

class HttpMontarURL : public ::testing::TestWithParam<TnCasoUrl> {};

TEST_P(HttpMontarURL, JuntaECodifica) {
  const TnCasoUrl& c = GetParam();
  EXPECT_EQ(Nutilhttp::MontarURL(QString::fromUtf8(c.Base), QString::fromUtf8(c.Caminho), c.Parametros),
            QString::fromUtf8(c.Esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, HttpMontarURL,
    ::testing::Values(
        TnCasoUrl{
            "https://ozi.exemplo.com.br/api", "upload/aeb.pdf", {}, "https://ozi.exemplo.com.br/api/upload/aeb.pdf"},
        TnCasoUrl{
            "https://ozi.exemplo.com.br/api/", "/criarchamado", {}, "https://ozi.exemplo.com.br/api/criarchamado"},
        TnCasoUrl{"https://ozi.exemplo.com.br", "getusers", {}, "https://ozi.exemplo.com.br/getusers"},
        TnCasoUrl{
            "https://h/api", "upload/nota fiscal ç#1.pdf", {}, "https://h/api/upload/nota%20fiscal%20%C3%A7%231.pdf"},
        TnCasoUrl{"https://h/api",
                  "pegararquivo?fileId=12&gestaoContabilAccess=true",
                  {},
                  "https://h/api/pegararquivo?fileId=12&gestaoContabilAccess=true"},
        TnCasoUrl{"https://h/api?chave=K1",
                  "getusers",
                  {{"inscricaoFederal", "12.345.678/0001-90"}, {"categoria", "a b&c=d+e%41ç"}},
                  "https://h/api/getusers?chave=K1&inscricaoFederal=12.345.678%2F0001-90&"
                  "categoria=a%20b%26c%3Dd%2Be%2541%C3%A7"},
        TnCasoUrl{"https://h/api", "", {{"x", ""}}, "https://h/api?x="}));

TEST(HttpMontarURLServidor, ValorChegaAoServidorComoFoiDado) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/getusers", {200, "[]"});
  const QString valor = QStringLiteral("Ação & cia = 100% + ç");
  TnHTTP http;
  http.Get(Nutilhttp::MontarURL(servidor.Url(QString()), QStringLiteral("getusers"),
                                {{QStringLiteral("categoria"), valor}, {QStringLiteral("x"), QStringLiteral("1")}}));

  ASSERT_EQ(servidor.Pedidos().size(), 1);
  const QByteArray caminho = servidor.Pedidos()[0].Caminho;
  EXPECT_EQ(caminho, "/getusers?categoria=A%C3%A7%C3%A3o%20%26%20cia%20%3D%20100%25%20%2B%20%C3%A7&x=1");
  const QUrlQuery consulta(QUrl(QString::fromLatin1(caminho)).query(QUrl::FullyEncoded));
  EXPECT_EQ(consulta.queryItemValue(QStringLiteral("categoria"), QUrl::FullyDecoded), valor);
  EXPECT_EQ(consulta.queryItemValue(QStringLiteral("x"), QUrl::FullyDecoded), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------------------------------

TEST(HttpSegredos, OcultarURLMascaraParametrosSecretos) {
  EXPECT_EQ(Nutilhttp::OcultarURL(QStringLiteral(
                "https://u:s3nh4@h/api?apiKey=K123&nome=jo%C3%A3o&Senha=x&gestaoContabilAccess=true&token")),
            QStringLiteral("https://u:***@h/api?apiKey=***&nome=joão&Senha=***&gestaoContabilAccess=***&token"));
  EXPECT_EQ(Nutilhttp::OcultarURL(QStringLiteral("https://h/api?fileId=1")), QStringLiteral("https://h/api?fileId=1"));
}

// The access key travels in the query (or, registered, anywhere in the URL); whatever fails, no message holds it.
TEST(HttpSegredos, ChaveNaoApareceEmNenhumaMensagem) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/mudo", {200, {}, {}, false});
  servidor.Definir("/eco500", {500, "falhou"});
  const QString chave = QStringLiteral("CHAVE-SECRETA-0123456789");
  const QString naConsulta = QStringLiteral("?chaveAcesso=%1&fileId=7").arg(chave);

  struct TnCaso {
    const char* Nome;
    QString Url;
    QString Segredo;  // registered with AdicionarSegredo
  };
  quint16 portaFechada = 0;
  {
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    portaFechada = livre.serverPort();
  }
  const std::vector<TnCaso> casos = {
      {"404 que ecoa a consulta", servidor.Url("/desconhecido" + naConsulta), {}},
      {"500", servidor.Url("/eco500" + naConsulta), {}},
      {"tempo esgotado", servidor.Url("/mudo" + naConsulta), {}},
      {"porta fechada", QStringLiteral("http://127.0.0.1:%1/x%2").arg(portaFechada).arg(naConsulta), {}},
      {"chave no caminho, ecoada", servidor.Url("/api/" + chave + "/getusers"), chave},
  };
  for (const TnCaso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TnHTTP http;
    http.SetTimeout(400);
    http.AdicionarSegredo(caso.Segredo);
    QString mensagem;
    try {
      http.Get(caso.Url);
    } catch (const EnHTTP& e) {
      mensagem = e.Message() + ' ' + e.Url() + ' ' + e.Resposta();
    } catch (const Exception& e) {
      mensagem = e.Message();
    }
    ASSERT_FALSE(mensagem.isEmpty()) << "sem exceção";
    EXPECT_FALSE(mensagem.contains(chave)) << mensagem.toStdString();
    EXPECT_FALSE(http.UltimaResposta().contains(chave)) << http.UltimaResposta().toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("***"))) << mensagem.toStdString();
  }
}

// A device that cannot be read is refused before the call; the address in that message hides a registered secret
// too, not only the secret-looking query values.
TEST(HttpSegredos, ConteudoFechadoNaoMostraOSegredoRegistrado) {
  const QString chave = QStringLiteral("CHAVE-NO-CAMINHO-0123456789");
  Nutilhttp::TnHTTP http;
  http.AdicionarSegredo(chave);
  QBuffer fechado;
  QString mensagem;
  try {
    http.PostArquivo(QStringLiteral("http://127.0.0.1:1/api/%1/upload?chaveAcesso=%1").arg(chave), fechado);
  } catch (const Exception& e) {
    mensagem = e.Message();
  }
  ASSERT_FALSE(mensagem.isEmpty()) << "sem exceção";
  EXPECT_FALSE(mensagem.contains(chave)) << mensagem.toStdString();
  EXPECT_TRUE(mensagem.contains(QStringLiteral("/api/***/upload"))) << mensagem.toStdString();
}

// ---------------------------------------------------------------------------------------------------------------

// A certificate for 127.0.0.1 that nobody trusts (valid 2000 to 2100), with its key: the server side of the TLS
// tests.
const char* const CertificadoTeste = R"(-----BEGIN CERTIFICATE-----
MIIBWzCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABH30nbr625zwshQU
NL7av9E9F14CymBOywXW57FlrXyEZ9TZ4g/ovxX30EG+5PoarZ6bZKw/zxNPjEgo
jbokAlOjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUMqit/I/j5GgwQDhLI6fnepGQe3cwCgYIKoZIzj0EAwIDRwAwRAIgZx4t
yKw7fafyan1maQl3Uabnjdaxquz2NoUTPraQ+OACIHISXBy3Pn6HGLvR2NNzLMW2
Xn2Id2Ar7OvXEowdYoey
-----END CERTIFICATE-----
)";
const char* const ChaveTeste = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgoMbw4Ilbkqw/L7mv
jQMRHsOBDUmvovLrc2QOtrjbV82hRANCAAR99J26+tuc8LIUFDS+2r/RPRdeAspg
TssF1uexZa18hGfU2eIP6L8V99BBvuT6Gq2em2SsP88TT4xIKI26JAJT
-----END PRIVATE KEY-----
)";

std::unique_ptr<QTcpServer> ServidorTls() {
  auto servidor = std::make_unique<QSslServer>();
  QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
  cfg.setLocalCertificate(QSslCertificate(QByteArray(CertificadoTeste)));
  cfg.setPrivateKey(QSslKey(QByteArray(ChaveTeste), QSsl::Ec));
  cfg.setPeerVerifyMode(QSslSocket::VerifyNone);
  servidor->setSslConfiguration(cfg);
  return servidor;
}

// Restores the process-wide TLS configuration a test changed.
class TnConfiguracaoTlsTemporaria {
public:
  TnConfiguracaoTlsTemporaria() : FOriginal(QSslConfiguration::defaultConfiguration()) {}
  ~TnConfiguracaoTlsTemporaria() { QSslConfiguration::setDefaultConfiguration(FOriginal); }

private:
  QSslConfiguration FOriginal;
};

class HttpTls : public ::testing::Test {
protected:
  void SetUp() override {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "Qt sem suporte a TLS nesta máquina";
  }
};

TEST_F(HttpTls, CertificadoNaoConfiavelEhRecusadoEInformado) {
  TnServidorHttpTeste servidor(ServidorTls());
  servidor.Definir("/ok", {200, "segredo entregue"});
  TnHTTP http;
  http.SetTimeout(5000);
  try {
    http.Get(servidor.Url("/ok?token=ABCDEFGH123", QStringLiteral("https")));
    ADD_FAILURE() << "aceitou um certificado em que ninguém confia";
  } catch (const EnHTTP&) {
    ADD_FAILURE() << "erro de TLS não é uma resposta HTTP";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro de segurança (TLS) ao acessar %1: ")
                                           .arg(servidor.Url("/ok?token=***", QStringLiteral("https")))))
        << e.what();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("ABCDEFGH123")));
  }
  EXPECT_TRUE(servidor.Pedidos().isEmpty());
}

TEST_F(HttpTls, CertificadoConfiavelFunciona) {
  // The same server, once its certificate is trusted, answers: the refusal above was about trust alone.
  TnConfiguracaoTlsTemporaria restaurar;
  QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
  cfg.addCaCertificate(QSslCertificate(QByteArray(CertificadoTeste)));
  QSslConfiguration::setDefaultConfiguration(cfg);

  TnServidorHttpTeste servidor(ServidorTls());
  servidor.Definir("/ok", {200, "olá por TLS"});
  TnHTTP http;
  http.SetTimeout(5000);
  EXPECT_EQ(http.GetHttpOrHttps(servidor.Url("/ok", QStringLiteral("https"))), QStringLiteral("olá por TLS"));
}

// ---------------------------------------------------------------------------------------------------------------

TEST(HttpProgresso, CancelarPeloRetornoLevantaEAbort) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/grande", {200, BytesBinarios(200000), "application/octet-stream"});
  QTemporaryDir dir;
  const QString destino = dir.filePath(QStringLiteral("grande.bin"));

  TnHTTP http;
  qint64 ultimoFeito = -1;
  http.SetProgresso([&](qint64 AFeito, qint64) {
    ultimoFeito = AFeito;
    return true;
  });
  http.Download(servidor.Url("/grande"), destino);
  EXPECT_EQ(ultimoFeito, 200000);

  http.SetProgresso([](qint64, qint64) { return false; });
  EXPECT_THROW(http.Download(servidor.Url("/grande"), dir.filePath(QStringLiteral("cancelado.bin"))), EAbort);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("cancelado.bin"))));
}

// A reply is held in memory whole: past the limit it is cut off and reported, whether it said its length up front
// or not, whatever its status. A download goes to its file piece by piece and has no limit.
TEST(HttpLimite, RespostaGrandeDemaisEhInterrompidaMenosNoDownload) {
  TnServidorHttpTeste servidor;
  const QByteArray grande = BytesBinarios(300000);
  const auto resposta = [&](int AStatus, bool ASemTamanho) {
    TnRespostaHttpTeste r{AStatus, grande, "application/octet-stream"};
    r.Pedacos = 30;
    r.IntervaloMs = 5;
    r.SemTamanho = ASemTamanho;
    return r;
  };
  servidor.Definir("/com-tamanho", resposta(200, false));
  servidor.Definir("/sem-tamanho", resposta(200, true));
  servidor.Definir("/erro", resposta(500, true));
  servidor.Definir("/cabe", {200, BytesBinarios(100000), "application/octet-stream"});
  TnHTTP http;
  http.SetTamanhoMaximoResposta(128 * 1024);
  for (const char* caminho : {"/com-tamanho", "/sem-tamanho", "/erro"}) {
    SCOPED_TRACE(caminho);
    try {
      http.Get(servidor.Url(caminho));
      ADD_FAILURE() << "sem exceção";
    } catch (const EnHTTP& e) {
      ADD_FAILURE() << "o excesso não é uma resposta HTTP: " << e.what();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("A resposta de %1 passou do limite de 131072 bytes e foi interrompida.")
                                 .arg(servidor.Url(caminho)));
    }
  }
  EXPECT_EQ(http.Get(servidor.Url("/cabe")).Corpo.size(), 100000);

  QTemporaryDir dir;
  for (const char* caminho : {"/com-tamanho", "/sem-tamanho"}) {
    const QString destino = dir.filePath(QString::fromLatin1(caminho).mid(1));
    http.Download(servidor.Url(caminho), destino);
    EXPECT_TRUE(LerArquivo(destino) == grande) << caminho;
  }
  // A failed download's text is a reply held in memory like any other.
  EXPECT_THROW(http.Download(servidor.Url("/erro"), dir.filePath(QStringLiteral("erro"))), Exception);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("erro"))));

  // Out of the box the limit is a few MiB.
  TnHTTP padrao;
  EXPECT_EQ(padrao.TamanhoMaximoResposta(), TnHTTP::TamanhoMaximoRespostaPadrao);
  servidor.Definir("/acima", {200, QByteArray(TnHTTP::TamanhoMaximoRespostaPadrao + 1, 'x'), "text/plain", true, 1, 0,
                              false, true});
  EXPECT_THROW(padrao.Get(servidor.Url("/acima")), Exception);
}

// A download on a slow link takes as long as it takes while data keeps coming; a silence as long as the time limit
// ends it. Every other request keeps its limit on the whole.
TEST(HttpTempo, DownloadEsgotaSoNoSilencio) {
  TnServidorHttpTeste servidor;
  const QByteArray conteudo = BytesBinarios(80000);
  TnRespostaHttpTeste lento{200, conteudo, "application/octet-stream"};
  lento.Pedacos = 8;
  lento.IntervaloMs = 150;  // 1,05 s in all, never more than 0,15 s without data
  servidor.Definir("/lento", lento);
  TnRespostaHttpTeste parado = lento;
  parado.SoOPrimeiro = true;
  servidor.Definir("/parado", parado);
  QTemporaryDir dir;
  TnHTTP http;
  http.SetTimeout(500);

  http.Download(servidor.Url("/lento"), dir.filePath(QStringLiteral("lento.bin")));
  EXPECT_TRUE(LerArquivo(dir.filePath(QStringLiteral("lento.bin"))) == conteudo);

  try {
    http.Download(servidor.Url("/parado"), dir.filePath(QStringLiteral("parado.bin")));
    ADD_FAILURE() << "sem exceção";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Tempo esgotado (0,5 s sem receber dados)"))) << e.what();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("parado.bin"))));

  try {
    http.Get(servidor.Url("/lento"));
    ADD_FAILURE() << "sem exceção";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Tempo esgotado (0,5 s) ao aguardar"))) << e.what();
  }
}

// A server that trickles the reply never stays silent long enough for the silence limit: a download nobody can
// cancel (no progress callback) still ends at its overall deadline, leaving no file. One with a progress callback is
// the caller's to cancel and runs to its end.
TEST(HttpTempo, DownloadSilenciosoTemPrazoTotal) {
  TnServidorHttpTeste servidor;
  const QByteArray conteudo = BytesBinarios(4000);
  TnRespostaHttpTeste gotejando{200, conteudo, "application/octet-stream"};
  gotejando.Pedacos = 20;
  gotejando.IntervaloMs = 100;  // 1,9 s in all, a piece every 0,1 s
  servidor.Definir("/gotejando", gotejando);
  QTemporaryDir dir;
  const QString destino = dir.filePath(QStringLiteral("gotejando.bin"));
  TnHTTP http;
  http.SetTimeout(500);
  EXPECT_EQ(TnHTTP().PrazoDownload(), TnHTTP::PrazoDownloadPadrao);
  http.SetPrazoDownload(700);

  QElapsedTimer cronometro;
  cronometro.start();
  try {
    http.Download(servidor.Url("/gotejando"), destino);
    ADD_FAILURE() << "sem exceção";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Tempo esgotado: o download de %1 não terminou em 0,7 s.")
                               .arg(servidor.Url("/gotejando")));
  }
  EXPECT_LT(cronometro.elapsed(), 1800) << "esperou o download inteiro";
  EXPECT_FALSE(QFile::exists(destino));

  qint64 recebido = 0;
  http.SetProgresso([&](qint64 AFeito, qint64) {
    recebido = AFeito;
    return true;
  });
  http.Download(servidor.Url("/gotejando"), destino);
  EXPECT_TRUE(LerArquivo(destino) == conteudo);
  EXPECT_EQ(recebido, conteudo.size());
}

TEST(HttpExtensoes, SoAsQueOPortalAceita) {
  for (const char* e : {"pdf", ".PDF", "xlsx", "ofx", "pfx", " txt "}) EXPECT_TRUE(TnHTTP::ExtensaoEhSuportada(e)) << e;
  for (const char* e : {"exe", "", ".", "pd", "pdfx", "tar.gz"}) EXPECT_FALSE(TnHTTP::ExtensaoEhSuportada(e)) << e;
}

}  // namespace
