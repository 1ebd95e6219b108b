// The client-portal client against a small HTTP server on 127.0.0.1 that lives in the test's own thread: the exact
// URLs (host path, service, encoded values, the access key), JSON posted unchanged, uploads, downloads through the
// save dialog, refused downloads, portal errors and time-outs whose texts never show the access key, help-desk
// document values by path, and the categories merged into KIVOVEXTACATEGORIA on SQLite and PostgreSQL.
#include "app/Ndialogs_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nFixturesModulo.h"
#include "nServidorHttpTeste.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"
#include "net/Nutilhttp_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Nfixtures::DefinirPortal;
using Nfixtures::Erro;
using Nfixtures::GravarArquivo;
using Nfixtures::LerArquivo;

// A key with every character that must be encoded, and a word ("Secreta") to hunt for in messages.
const QString kChave = QStringLiteral("Ch@ve+Secreta &x=1/?#é");
// Written out by hand instead of computed, so it has to change together with kChave. Encoding
// works on UTF-8 bytes: "é" becomes %C3%A9, a space becomes %20 and the literal "+" becomes %2B,
// so neither can be read as the other.
const QString kChaveCodificada = QStringLiteral("Ch%40ve%2BSecreta%20%26x%3D1%2F%3F%23%C3%A9");

// Takes the text of an error and fails on an empty one, because an empty text here means that
// nothing was thrown and the other two checks would then pass without proving anything. "Secreta"
// has only plain letters, so it reads the same in the raw and in the encoded key, and one search
// catches both.
void EsperarSemChave(const QString& AMensagem) {
  EXPECT_FALSE(AMensagem.isEmpty()) << "sem exceção";
  EXPECT_FALSE(AMensagem.contains(QStringLiteral("Secreta"))) << AMensagem.toStdString();
  EXPECT_FALSE(AMensagem.contains(kChaveCodificada)) << AMensagem.toStdString();
}

// Each test gets its own server and folder. SetUp points the portal settings at the server under
// /api with the awkward key, and TearDown drops the shared TnKivSincUtils so that a setting made
// on it, such as the short time-out in one test, does not reach the next test.
class Portal : public ::testing::Test {
protected:
  void SetUp() override { DefinirPortal(FServidor.Url(QStringLiteral("/api")), kChave); }
  void TearDown() override { Nutil::DestruirUtilitario<TnKivSincUtils>(); }
  // The key goes last in the query and this text brings no separator of its own: callers put "?"
  // before it when it is the only parameter and "&" when others come first.
  QString Consulta() const { return QStringLiteral("chaveAcesso=") + kChaveCodificada; }

  TnAmbienteTeste FAmbiente;
  TnServidorHttpTeste FServidor;
};

TEST_F(Portal, UrlsLevamHostServicoValoresCodificadosEChave) {
  const TnKivSincUtils& u = SincUtils();
  EXPECT_EQ(u.GetUrlOzi(QStringLiteral("obetercategoriachamado")),
            FServidor.Url(QStringLiteral("/api/obetercategoriachamado?") + Consulta()));
  // Values from outside go as parameters: "&" and "=" in them cannot start another parameter.
  EXPECT_EQ(u.GetUrlOzi(QStringLiteral("getusers"), {{QStringLiteral("inscricaoFederal"), QStringLiteral("12&x=3")},
                                                     {QStringLiteral("categoria"), QStringLiteral("a b")}}),
            FServidor.Url(QStringLiteral("/api/getusers?inscricaoFederal=12%26x%3D3&categoria=a%20b&") + Consulta()));
  // A host configured without scheme is taken as https.
  DefinirPortal(QStringLiteral(" portal.exemplo/base/ "), kChave);
  // PegarURL uses the key it is given ("k"), not the configured one. The blanks around the host
  // are dropped, and its final "/" does not lead to a double slash before the service name.
  EXPECT_EQ(Nutilsulmi2::PegarURL(QStringLiteral("k"), QStringLiteral("criarchamado")),
            QStringLiteral("https://portal.exemplo/base/criarchamado?chaveAcesso=k"));
}

TEST_F(Portal, SemChaveOuSemHostNadaEEnviado) {
  struct TnCaso {
    QString Host;
    QString Chave;
    QString Mensagem;
  };
  // Blank counts as not informed: two spaces for the key, one for the host. The first case has a
  // working host, so only the check on the key can stop the call.
  const TnCaso casos[] = {
      {FServidor.Url(QStringLiteral("/api")), QStringLiteral("  "),
       QStringLiteral("Chave de acesso não informada no cadastro do usuário logado")},
      {QStringLiteral(" "), kChave, QStringLiteral("Url do Korvane Ozi não informada na tela Configurações / Opções e Definições Gerais Kivo")},
  };
  for (const TnCaso& c : casos) {
    DefinirPortal(c.Host, c.Chave);
    EXPECT_EQ(Erro([] { SincUtils().ChamarWSOziPost(QStringLiteral("atualizarchamado"), QStringLiteral("[]")); }),
              c.Mensagem);
    // The category search takes another way in than the post above, and it must end in the same
    // message for the same lack.
    EXPECT_EQ(Erro([] { WSGetCategorias().Exec(); }), c.Mensagem);
  }
  // Checked once after both cases: a request sent before the settings were checked would show up
  // here even if the right exception followed.
  EXPECT_TRUE(FServidor.Pedidos().isEmpty());
}

TEST_F(Portal, PostDeJsonChegaComoFoiEscritoERespostaVoltaInalterada) {
  // The reply is a 200 whose JSON says Success "false". That is an answer for the caller to
  // interpret, so the client must hand the text back instead of throwing.
  FServidor.Definir("/api/atualizarchamado", {200, R"([{"Success":"false","Id":"7","Message":"não"}])",
                                              "application/json; charset=utf-8"});
  const QString json =
      QStringLiteral(R"([{"id":"7","status":"2","ComplementStatus":"","Comment":"ação ok","Files":["1","2"]}])");
  EXPECT_EQ(SincUtils().ChamarWSOziPost(QStringLiteral("atualizarchamado"), json),
            QStringLiteral(R"([{"Success":"false","Id":"7","Message":"não"}])"));

  // Stops the test when there is no request, since the next line takes a reference to element 0.
  ASSERT_EQ(FServidor.Pedidos().size(), 1);
  const TnPedidoHttpRecebido& p = FServidor.Pedidos()[0];
  EXPECT_EQ(p.Metodo, "POST");
  EXPECT_EQ(QString::fromLatin1(p.Caminho), QStringLiteral("/api/atualizarchamado?") + Consulta());
  EXPECT_EQ(p.Cabecalho("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(p.Corpo, json.toUtf8());  // members in the order written, text in UTF-8
}

TEST_F(Portal, UploadPeloNomeDoArquivoDevolveIdSemAspas) {
  struct TnCaso {
    QString Nome;
    // It serves twice: as the path the server answers on and, with the key added, as the path
    // expected in the request. A wrongly encoded name therefore misses the prepared answer too.
    QByteArray Caminho;  // as the portal receives it
  };
  // "&" is replaced by the letter "e" before the name goes into the path (a&b.pdf gives aeb.pdf),
  // while the other special characters stay in the name and are percent-encoded: "#" as %23, "%"
  // as %25, "?" as %3F. Left raw, "?" or "#" would end the path early.
  const TnCaso casos[] = {
      {QStringLiteral("a&b.pdf"), "/api/upload/aeb.pdf"},
      {QStringLiteral("nota fiscal #1 100%?é.pdf"), "/api/upload/nota%20fiscal%20%231%20100%25%3F%C3%A9.pdf"},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome.toStdString());
    // The portal answers with a JSON string and a line break. Both the quotes and the CR LF have
    // to go for the id to come out as 123.
    FServidor.Definir(c.Caminho, {200, "\"123\"\r\n", "application/json"});
    const QString arquivo = FAmbiente.Pasta() + u'/' + c.Nome;
    // The length is given because the content has a zero byte: "%PDF" plus three bytes makes 7.
    // Without it QByteArray would stop at the zero after four bytes, and a client that cuts the
    // body there would go unnoticed.
    GravarArquivo(arquivo, QByteArray("%PDF\x00\x01\xff", 7));
    EXPECT_EQ(SincUtils().EnviarArquivoParaOzi(arquivo), QStringLiteral("123"));
    // Requests pile up on the server over the cases, so the newest one belongs to this case.
    const TnPedidoHttpRecebido& p = FServidor.Pedidos().last();
    EXPECT_EQ(p.Metodo, "POST");
    EXPECT_EQ(QString::fromLatin1(p.Caminho), QString::fromLatin1(c.Caminho) + u'?' + Consulta());
    EXPECT_EQ(p.Cabecalho("Content-Type"), "application/octet-stream");
    EXPECT_EQ(p.Corpo, QByteArray("%PDF\x00\x01\xff", 7));
  }
  // A file that does not exist must raise an error before anything is sent, so the number of
  // requests has to stay what it was.
  const int pedidos = FServidor.Pedidos().size();
  EXPECT_FALSE(Erro([&] { SincUtils().EnviarArquivoParaOzi(FAmbiente.Pasta() + QStringLiteral("/falta.pdf")); })
                   .isEmpty());
  EXPECT_EQ(FServidor.Pedidos().size(), pedidos);
}

TEST_F(Portal, DownloadPerguntaOndeSalvarEGravaOArquivo) {
  // The text has 8 characters, so a length of 9 takes in the closing zero as well. The saved file
  // must match down to that last byte.
  const QByteArray conteudo("PK\x03\x04 zip", 9);
  FServidor.Definir("/api/pegararquivo", {200, conteudo, "application/octet-stream"});
  // The dialog answers are lined up beforehand and used in order: the first download gets a path,
  // the second one a cancel.
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  const QString sem = FAmbiente.Pasta() + QStringLiteral("/baixado");  // chosen without extension
  roteiro->ResponderArquivo(sem);
  roteiro->CancelarEntrada();

  // The chosen path has no extension, so the one of the portal's file name is added and the file
  // ends up as baixado.pdf. The id "9&a=b" must arrive as the single value 9%26a%3Db.
  SincUtils().PegarArquivoOzi(QStringLiteral("Guia & Darf.pdf"), QStringLiteral("9&a=b"));
  EXPECT_EQ(LerArquivo(sem + QStringLiteral(".pdf")), conteudo);
  ASSERT_EQ(FServidor.Pedidos().size(), 1);
  EXPECT_EQ(FServidor.Pedidos()[0].Metodo, "GET");
  EXPECT_EQ(QString::fromLatin1(FServidor.Pedidos()[0].Caminho),
            QStringLiteral("/api/pegararquivo?fileId=9%26a%3Db&gestaoContabilAccess=true&") + Consulta());

  ASSERT_EQ(roteiro->Registros().size(), 1u);
  // This refers to an entry inside the dialog's own record list, so it is used up before the
  // second download below, which may add to that list.
  const TnDialogoRegistrado& dialogo = roteiro->Registros()[0];
  EXPECT_EQ(dialogo.Tipo, TnTipoDialogo::SalvarArquivo);
  EXPECT_EQ(dialogo.Caption, QStringLiteral("Salvar o arquivo "));
  // The filter starts with the extension of the file at hand and ends with the choice for all
  // files. Only the two ends are compared, so types may be added in the middle without touching
  // this test.
  const QString filtro = TnKivSincUtils::FiltroSalvarArquivo(QStringLiteral(".pdf"));
  EXPECT_TRUE(filtro.startsWith(QStringLiteral(".pdf (*.pdf);;pdf (*.pdf);;nhz (*.nhz);;"))) << filtro.toStdString();
  EXPECT_TRUE(filtro.endsWith(QStringLiteral(";;pfx (*.pfx);;Todos (*.*)"))) << filtro.toStdString();

  // Cancelled: nothing is asked of the portal.
  SincUtils().PegarArquivoOzi(QStringLiteral("Guia.pdf"), QStringLiteral("9"));
  // Still the one request of the first download, which shows that the dialog comes before the
  // request.
  EXPECT_EQ(FServidor.Pedidos().size(), 1);
}

// The portal names the file; the user picks the folder. A name with folders in it is offered by its last part, so
// that accepting the proposal cannot write outside the folder the dialog shows.
TEST_F(Portal, DownloadPropoeSoONomeDoArquivoSemAsPastasDoPortal) {
  FServidor.Definir("/api/pegararquivo", {200, QByteArray("conteudo"), "application/octet-stream"});
  // Both "/" and "\" split the name, whatever platform the test runs on. ".." has no usable last
  // part and gives an empty proposal, and blanks around a name are trimmed.
  const struct {
    QString DoPortal, Proposto;
  } casos[] = {
      {QStringLiteral("..\\..\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\x.bat"),
       QStringLiteral("x.bat")},
      {QStringLiteral("../../.config/autostart/x.desktop"), QStringLiteral("x.desktop")},
      {QStringLiteral("/etc/cron.d/tarefa"), QStringLiteral("tarefa")},
      {QStringLiteral("C:\\Windows\\System32\\x.dll"), QStringLiteral("x.dll")},
      {QStringLiteral(".."), QString()},
      {QStringLiteral(" Guia DARF.pdf "), QStringLiteral("Guia DARF.pdf")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.DoPortal.toStdString());
    // A new script for each case, so that the list of dialogs starts empty and exactly one entry
    // is expected.
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    const QString destino = FAmbiente.Pasta() + QStringLiteral("/escolhido");
    roteiro->ResponderArquivo(destino);
    SincUtils().PegarArquivoOzi(c.DoPortal, QStringLiteral("9"));
    ASSERT_EQ(roteiro->Registros().size(), 1u);
    EXPECT_EQ(roteiro->Registros()[0].Texto, c.Proposto);
    // The extension comes from the proposed name, not from the portal's raw text: x.bat is saved
    // as escolhido.bat, while "tarefa" and the empty proposal have none and leave the chosen path
    // as it is.
    const QString sufixo = QFileInfo(c.Proposto).suffix();
    EXPECT_EQ(LerArquivo(sufixo.isEmpty() ? destino : destino + u'.' + sufixo), QByteArray("conteudo"));
  }
}

TEST_F(Portal, DownloadRecusadoMostraARespostaDecodificadaSemAChave) {
  // The body mixes named (&quot;, &amp;), decimal (&#227;) and hexadecimal (&#xE9;) entities with
  // the raw key. Entities are decoded and the key becomes ***, but tags such as <p> stay in the
  // message.
  FServidor.Definir("/api/pegararquivo",
                    {404, (QStringLiteral("<p>Arquivo &quot;9&quot; n&#227;o existe &amp; chave ") + kChave +
                           QStringLiteral(" &#xE9;</p>"))
                              .toUtf8(),
                     "text/html; charset=utf-8"});
  const QString destino = FAmbiente.Pasta() + QStringLiteral("/nao.pdf");
  const QString mensagem = Erro([&] { SincUtils().BaixarArquivoOzi(QStringLiteral("9"), destino); });
  EXPECT_EQ(mensagem, QStringLiteral("Não foi possível efetuar o download do arquivo do Korvane Ozi:\r\n\r\n"
                                     "\"<p>Arquivo \"9\" não existe & chave *** é</p>\""));
  // The body of a refused download must not be left on disk as if it were the requested file.
  EXPECT_FALSE(QFile::exists(destino));
}

TEST_F(Portal, ErrosDoPortalEDoTransporteNuncaMostramAChave) {
  FServidor.Definir("/api/atualizarchamado", {500, (QStringLiteral("chave inválida: ") + kChave).toUtf8()});
  FServidor.Definir("/api/obetercategoriachamado", {200, {}, {}, false});  // never answers
  // Kept short so that the service that never answers fails quickly. It is set on the shared
  // object, which TearDown destroys.
  SincUtils().SetTimeout(300);

  // A reply outside 2xx: the portal's own text, the key masked even where the server echoes it.
  try {
    SincUtils().ChamarWSOziPost(QStringLiteral("atualizarchamado"), QStringLiteral("[]"));
    // Needed because without it a call that throws nothing would leave the try block and pass.
    // ADD_FAILURE only records the failure, and the test goes on with the time-out checks.
    ADD_FAILURE() << "sem exceção";
  } catch (const Nutilhttp::EnHTTP& e) {
    EXPECT_EQ(e.StatusCode(), 500);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("chave inválida: ***"))) << e.what();
    EsperarSemChave(e.Message());
    // The exception also carries the address and the reply as fields of their own. A caller that
    // logs those instead of the message must not reveal the key either.
    EsperarSemChave(e.Url() + e.Resposta());
  }

  const QString tempo = Erro([] { WSGetCategorias().Exec(); });
  EXPECT_TRUE(tempo.startsWith(QStringLiteral("Tempo esgotado"))) << tempo.toStdString();
  EsperarSemChave(tempo);

  // No answer is prepared for /api/pegararquivo in this test, and the download still has to end in
  // an error, since EsperarSemChave refuses an empty text.
  EsperarSemChave(Erro([&] { SincUtils().BaixarArquivoOzi(QStringLiteral("1"), FAmbiente.Pasta() + "/x"); }));
  // Nobody listening.
  DefinirPortal(QStringLiteral("http://127.0.0.1:1/api"), kChave);
  // The test program itself is the file sent: it surely exists, so the error comes from the
  // connection and not from a file that cannot be found.
  EsperarSemChave(Erro([&] { SincUtils().EnviarArquivoParaOzi(QCoreApplication::applicationFilePath()); }));
}

// GetValorJson trims texts, turns numbers into text and gives an empty text for null, for the text
// "null" and for a path that is not there. ValidarGetValor returns the same values but throws,
// naming the path, wherever GetValorJson gives an empty text.
TEST(PortalJson, ValoresPorCaminhoENuloComoVazio) {
  struct TnCaso {
    const char* Documento;
    const char* Esperado;
  };
  const TnCaso casos[] = {
      {R"({"Call":{"Subject":"  Guia  "}})", "Guia"}, {R"({"Call":{"Subject":12}})", "12"},
      {R"({"Call":{"Subject":null}})", ""},           {R"({"Call":{"Subject":"null"}})", ""},
      {R"({"Call":{}})", ""},                         {R"({"Outro":1})", ""},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Documento);
    const Njson::TnJson doc = Njson::Parse(QString::fromUtf8(c.Documento));
    EXPECT_EQ(TnKivSincUtils::GetValorJson(doc, QStringLiteral("Call/Subject")), QString::fromUtf8(c.Esperado));
    // An empty expected text has its closing zero as first character, so this picks out the cases
    // in which ValidarGetValor must throw.
    if (*c.Esperado) {
      EXPECT_EQ(TnKivSincUtils::ValidarGetValor(doc, QStringLiteral("Call/Subject")), QString::fromUtf8(c.Esperado));
    } else {
      try {
        TnKivSincUtils::ValidarGetValor(doc, QStringLiteral("Call/Subject"));
        ADD_FAILURE() << "sem exceção";
      } catch (const EVexta& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Parâmetro \"Call/Subject\" não especificado"));
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------

class PortalCategorias : public TnTesteBanco {
protected:
  // The base class prepares the database first, since the inserts below need it. Category '1' is
  // there to be renamed by the portal's reply, and '9' appears in no reply, to show that the merge
  // keeps it.
  void SetUp() override {
    TnTesteBanco::SetUp();
    DefinirPortal(FServidor.Url(QStringLiteral("/api")), kChave);
    // It must be a named local: it then lives until SetUp ends and so covers both inserts, while
    // an unnamed temporary would be gone before the first.
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values ('1', 'Antiga')"));
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values ('9', 'Fica')"));
  }

  // Sorted by code, so that the list can be compared with a fixed one regardless of the order in
  // which each database returns rows.
  QList<TnKivVextaCategorias> Gravadas() const {
    QList<TnKivVextaCategorias> r;
    auto ds = Nutildb::ExecutarSQL(QStringLiteral(
        "select CODKVEXTACATEGORIA, DESCRICAO from KIVOVEXTACATEGORIA order by CODKVEXTACATEGORIA"));
    for (ds->First(); !ds->Eof(); ds->Next())
      r.append({ds->FieldByName(QStringLiteral("CODKVEXTACATEGORIA")).AsString(),
                ds->FieldByName(QStringLiteral("DESCRICAO")).AsString()});
    return r;
  }

  TnServidorHttpTeste FServidor;
};

TEST_P(PortalCategorias, BuscaEMesclaCategoriasSemApagarAsQueSairam) {
  // The reply brings an id as text and another as number, a description with an apostrophe, which
  // would break SQL put together without quoting, and a null description, which must be stored as
  // empty.
  FServidor.Definir("/api/obetercategoriachamado",
                    {200,
                     QStringLiteral(R"({"items":[{"Id":"1","Description":"Fiscal"},{"Id":2,"Description":"D'Ávila"},)"
                                    R"({"Id":"3","Description":null}]})")
                         .toUtf8(),
                     "application/json; charset=utf-8"});
  SincCategorias().Exec(WSGetCategorias().Exec());

  ASSERT_EQ(FServidor.Pedidos().size(), 1);
  EXPECT_EQ(FServidor.Pedidos()[0].Metodo, "GET");
  EXPECT_EQ(QString::fromLatin1(FServidor.Pedidos()[0].Caminho),
            QStringLiteral("/api/obetercategoriachamado?chaveAcesso=") + kChaveCodificada);
  // '1' goes from "Antiga" to "Fiscal", '2' and '3' are new, and '9' stays although the reply does
  // not have it.
  const QList<TnKivVextaCategorias> esperado{{QStringLiteral("1"), QStringLiteral("Fiscal")},
                                             {QStringLiteral("2"), QStringLiteral("D'Ávila")},
                                             {QStringLiteral("3"), QString()},
                                             {QStringLiteral("9"), QStringLiteral("Fica")}};
  EXPECT_EQ(Gravadas(), esperado);
  EXPECT_FALSE(nDMConexao().InTransaction());
}

TEST_P(PortalCategorias, RespostaVaziaOuInvalidaNaoMudaNada) {
  const QList<TnKivVextaCategorias> antes = Gravadas();
  const QString longo = QString(51, u'x');
  struct TnCaso {
    QString Resposta;
    bool Erro;
  };
  // An empty list is a valid reply that changes nothing, while a wrong member name or a bare array
  // is an error. In the last two cases the first category is good and would turn "Antiga" into
  // "Nova", so a merge that kept part of a refused reply would show.
  const TnCaso casos[] = {
      {QStringLiteral(R"({"items":[]})"), false},
      {QStringLiteral(R"({"itens":[{"Id":"1","Description":"x"}]})"), true},
      {QStringLiteral(R"([{"Id":"1","Description":"x"}])"), true},
      // One bad category and the whole reply is left out.
      {QStringLiteral(R"({"items":[{"Id":"1","Description":"Nova"},{"Id":"%1","Description":"x"}]})").arg(longo), true},
      {QStringLiteral(R"({"items":[{"Id":"1","Description":"Nova"},{"Id":null,"Description":"x"}]})"), true},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Resposta.toStdString());
    if (c.Erro)
      EXPECT_THROW(SincCategorias().Exec(c.Resposta), EVexta);
    else
      EXPECT_NO_THROW(SincCategorias().Exec(c.Resposta));
    EXPECT_EQ(Gravadas(), antes);
    // After a refused reply as well, no transaction may stay open, or later work on this shared
    // connection would run inside it.
    EXPECT_FALSE(nDMConexao().InTransaction());
  }
}

// The user that the fixture leaves logged in passes. Changing only the user code to 5 is enough to
// be refused.
TEST_P(PortalCategorias, SoOAdministradorIniciaOHelpDesk) {
  EXPECT_NO_THROW(TnKivSincUtils::ValidarUsuarioAdmin());
  nDMConexao().SetCodigoUsuarioLogado(5);
  try {
    TnKivSincUtils::ValidarUsuarioAdmin();
    ADD_FAILURE() << "sem exceção";
  } catch (const EVexta& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("O aplicativo nSarvo deve ser inicializado pelo usuário Administrador"));
  }
}

// TEST_P only defines the tests of a suite, and they run once it is instantiated with its
// parameters.
KIV_TESTE_BANCO(PortalCategorias);

}  // namespace
