// JSON helpers: reading help-desk documents by path, writing portal documents with their member order and the
// two escaping modes.
#include "core/nException_U.h"
#include "core/nJson_U.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Njson::TnJson;

namespace {

// A help-desk event as the host hands it over, with the awkward values the module meets in practice.
const char* const DocumentoChamado = R"({
  "Operation": "NewCall",
  "Call": {
    "Subject": "  Apuração de ICMS \n",
    "Nulo": null,
    "TextoNull": "null",
    "TextoNullComBrancos": "  null ",
    "Numero": 42,
    "Negativo": -7,
    "Decimal": 1.5,
    "NumeroTexto": " 12 ",
    "DecimalTexto": "2.25",
    "DecimalVirgula": "1,5",
    "Sim": true,
    "Nao": false,
    "SimTexto": "TRUE",
    "UmTexto": "1",
    "Vazio": "",
    "Attendants": [{"Id": "a"}, {"Id": "  b  "}],
    "Objeto": {"x": 1, "y": "ç"}
  },
  "0": "membro chamado zero",
  "items": [["x", "y"], null]
})";

struct TnCasoCaminho {
  const char* Caminho;
  const char* Esperado;
};
void PrintTo(const TnCasoCaminho& ACaso, std::ostream* AOut) { *AOut << ACaso.Caminho; }

class JsonLerCaminho : public ::testing::TestWithParam<TnCasoCaminho> {};

TEST_P(JsonLerCaminho, LeValorAparadoOuVazio) {
  const TnJson doc = Njson::Parse(QString::fromUtf8(DocumentoChamado));
  EXPECT_EQ(Njson::LerCaminho(doc, QString::fromUtf8(GetParam().Caminho)), QString::fromUtf8(GetParam().Esperado))
      << GetParam().Caminho;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, JsonLerCaminho,
    ::testing::Values(TnCasoCaminho{"Operation", "NewCall"},
                      TnCasoCaminho{"Call/Subject", "Apuração de ICMS"},  // trimmed, blanks and line break
                      TnCasoCaminho{"Call/Nulo", ""},                     // JSON null
                      TnCasoCaminho{"Call/TextoNull", ""},                // the text "null"
                      TnCasoCaminho{"Call/TextoNullComBrancos", ""},      // "null" after trimming
                      TnCasoCaminho{"Call/Falta", ""},                    // missing member
                      TnCasoCaminho{"Falta/Subject", ""},                 // missing object on the way
                      TnCasoCaminho{"Call/subject", ""},                  // names are case-sensitive
                      TnCasoCaminho{"Call/Subject/x", ""},                // a step below a text
                      TnCasoCaminho{"Call/Numero", "42"}, TnCasoCaminho{"Call/Negativo", "-7"},
                      TnCasoCaminho{"Call/Decimal", "1.5"}, TnCasoCaminho{"Call/Sim", "true"},
                      TnCasoCaminho{"Call/Nao", "false"}, TnCasoCaminho{"Call/Attendants/0/Id", "a"},  // array index
                      TnCasoCaminho{"Call/Attendants/1/Id", "b"},
                      TnCasoCaminho{"Call/Attendants/2/Id", ""},             // past the end
                      TnCasoCaminho{"Call/Attendants/-1/Id", ""},            // not an index
                      TnCasoCaminho{"Call/Attendants/Id", ""},               // a name on an array
                      TnCasoCaminho{"items/0/1", "y"},                       // arrays of arrays
                      TnCasoCaminho{"items/1", ""},                          // null element
                      TnCasoCaminho{"0", "membro chamado zero"},             // a digit is a name on an object
                      TnCasoCaminho{"/Call//Subject/", "Apuração de ICMS"},  // empty steps skipped
                      TnCasoCaminho{"Call/Objeto", R"({"x":1,"y":"ç"})"}));  // objects as compact JSON

TEST(JsonLeituraTipada, ConverteOuDevolveOPadrao) {
  const TnJson doc = Njson::Parse(QString::fromUtf8(DocumentoChamado));

  EXPECT_EQ(Njson::LerInt64(doc, "Call/Numero"), 42);
  EXPECT_EQ(Njson::LerInt64(doc, "Call/Negativo"), -7);
  EXPECT_EQ(Njson::LerInt64(doc, "Call/NumeroTexto", -1), 12);
  EXPECT_EQ(Njson::LerInt64(doc, "Call/Decimal", -1), -1);  // 1.5 is no integer
  EXPECT_EQ(Njson::LerInt64(doc, "Call/Subject", -1), -1);
  EXPECT_EQ(Njson::LerInt64(doc, "Call/TextoNull", -1), -1);
  EXPECT_EQ(Njson::LerInt64(doc, "Call/Falta", 99), 99);

  EXPECT_TRUE(Njson::LerBool(doc, "Call/Sim"));
  EXPECT_FALSE(Njson::LerBool(doc, "Call/Nao", true));
  EXPECT_TRUE(Njson::LerBool(doc, "Call/SimTexto"));
  EXPECT_TRUE(Njson::LerBool(doc, "Call/UmTexto"));
  EXPECT_TRUE(Njson::LerBool(doc, "Call/Falta", true));
  EXPECT_TRUE(Njson::LerBool(doc, "Call/Subject", true));  // not a yes/no: the default
  EXPECT_FALSE(Njson::LerBool(doc, "Call/Nulo", false));

  EXPECT_DOUBLE_EQ(Njson::LerDouble(doc, "Call/Decimal"), 1.5);
  EXPECT_DOUBLE_EQ(Njson::LerDouble(doc, "Call/Numero"), 42.0);
  EXPECT_DOUBLE_EQ(Njson::LerDouble(doc, "Call/DecimalTexto"), 2.25);
  EXPECT_DOUBLE_EQ(Njson::LerDouble(doc, "Call/DecimalVirgula", -1.0), -1.0);  // never the local decimal comma
  EXPECT_DOUBLE_EQ(Njson::LerDouble(doc, "Call/Vazio", 3.5), 3.5);
}

TEST(JsonParse, TextoMalFormadoLevantaExcecaoLegivel) {
  for (const char* texto : {"", "   ", "{\"a\":", "[1,2", "{} x", "{'a':1}", "{\"a\":tru}"}) {
    SCOPED_TRACE(texto);
    try {
      Njson::Parse(QString::fromUtf8(texto));
      ADD_FAILURE() << "aceitou JSON inválido";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("JSON inválido: "))) << e.what();
      EXPECT_FALSE(e.Message().contains(QStringLiteral("json.exception"))) << e.what();
    }
  }
}

TEST(JsonParse, AceitaListaNaRaizEUtf8ComBom) {
  const TnJson lista = Njson::Parse(QStringLiteral(R"([{"Success":"false","Id":"7"}])"));
  EXPECT_EQ(Njson::LerCaminho(lista, "0/Id"), QStringLiteral("7"));

  const QByteArray comBom = QByteArray("\xEF\xBB\xBF") + QStringLiteral(R"({"t":"ação"})").toUtf8();
  EXPECT_EQ(Njson::LerCaminho(Njson::ParseUtf8(comBom), "t"), QStringLiteral("ação"));
}

TEST(JsonEscrita, MantemAOrdemDosMembros) {
  // The order in which the ticket update is written, not alphabetical.
  TnJson doc;
  Njson::DefinirTexto(doc, "id", "55");
  Njson::DefinirTexto(doc, "status", "");
  Njson::DefinirTexto(doc, "ComplementStatus", "x");
  Njson::DefinirTexto(doc, "Comment", "nota");
  Njson::DefinirCaminho(doc, "Attendants", TnJson::array({"ana", "bia"}));
  Njson::DefinirTexto(doc, "status", "2");  // rewriting keeps the member where it was
  EXPECT_EQ(
      Njson::Escrever(doc),
      QStringLiteral(R"({"id":"55","status":"2","ComplementStatus":"x","Comment":"nota","Attendants":["ana","bia"]})"));

  // A document read and written back keeps its order too.
  const QString lido = QStringLiteral(R"({"z":1,"a":{"y":true,"b":null},"m":[3,1,2]})");
  EXPECT_EQ(Njson::Escrever(Njson::Parse(lido)), lido);
}

TEST(JsonEscrita, EscapaOuMantemUtf8) {
  TnJson doc;
  Njson::DefinirTexto(doc, "t", QStringLiteral("ação"));
  Njson::DefinirTexto(doc, "e", QStringLiteral("\U0001F600"));  // outside the BMP: a surrogate pair
  Njson::DefinirTexto(doc, "c", QStringLiteral("a\"b\\c\n"));            // escaped in both modes

  EXPECT_EQ(Njson::Escrever(doc, true), QStringLiteral(R"({"t":"a\u00e7\u00e3o","e":"\ud83d\ude00","c":"a\"b\\c\n"})"));
  EXPECT_EQ(Njson::EscreverUtf8(doc, true), R"({"t":"a\u00e7\u00e3o","e":"\ud83d\ude00","c":"a\"b\\c\n"})");
  EXPECT_EQ(Njson::Escrever(doc, false), QStringLiteral("{\"t\":\"ação\",\"e\":\"") +
                                             QStringLiteral("\U0001F600") +
                                             QStringLiteral(R"(","c":"a\"b\\c\n"})"));
  EXPECT_EQ(Njson::EscreverUtf8(doc, false),
            std::string("{\"t\":\"a\xC3\xA7\xC3\xA3o\",\"e\":\"\xF0\x9F\x98\x80\",\"c\":\"a\\\"b\\\\c\\n\"}"));

  // Either text reads back to the same values.
  for (const bool escapar : {true, false})
    EXPECT_EQ(Njson::LerCaminho(Njson::Parse(Njson::Escrever(doc, escapar)), "t"), QStringLiteral("ação"));
}

TEST(JsonEscrita, DefinirCaminhoCriaObjetosEEstendeListas) {
  TnJson doc;
  Njson::DefinirInt64(doc, "Call/Id", 9007199254740993LL);  // beyond a double's exact integers
  Njson::DefinirBool(doc, "Call/Ativo", true);
  Njson::DefinirDouble(doc, "Call/Valor", 0.1);
  Njson::DefinirCaminho(doc, "Call/Files", TnJson::array());
  Njson::DefinirTexto(doc, "Call/Files/0", "f1");  // the array's size: appends
  Njson::DefinirTexto(doc, "Call/Files/1", "f2");
  Njson::DefinirTexto(doc, "Call/Files/0", "f0");  // an existing index: replaces
  EXPECT_EQ(Njson::Escrever(doc),
            QStringLiteral(R"({"Call":{"Id":9007199254740993,"Ativo":true,"Valor":0.1,"Files":["f0","f2"]}})"));
  EXPECT_EQ(Njson::LerInt64(doc, "Call/Id"), 9007199254740993LL);

  EXPECT_THROW(Njson::DefinirTexto(doc, "Call/Files/5", "x"), Exception);  // a gap in the list
  EXPECT_THROW(Njson::DefinirTexto(doc, "Call/Files/x", "x"), Exception);  // a name on a list
  EXPECT_THROW(Njson::DefinirTexto(doc, "Call/Id/x", "x"), Exception);     // through a number
  EXPECT_EQ(Njson::Escrever(doc),
            QStringLiteral(R"({"Call":{"Id":9007199254740993,"Ativo":true,"Valor":0.1,"Files":["f0","f2"]}})"));

  Njson::DefinirTexto(doc, "", "raiz");  // the empty path is the document
  EXPECT_EQ(Njson::Escrever(doc), QStringLiteral(R"("raiz")"));
}

TEST(JsonConversao, TextoUtf8IdaEVolta) {
  const QString texto = QStringLiteral("ação € ") + QStringLiteral("\U0001F600");
  EXPECT_EQ(Njson::ParaUtf8(texto), std::string("a\xC3\xA7\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80"));
  EXPECT_EQ(Njson::DeUtf8(Njson::ParaUtf8(texto)), texto);
}

}  // namespace
