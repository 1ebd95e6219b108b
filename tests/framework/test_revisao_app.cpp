// Faults found in the application framework: a live module keeps pointing at the menu action it was opened
// through when the main menu is rebuilt, and a key registered as secret never reaches a message of the HTTP client.
#include "app/Nutilform_U.h"
#include "net/Nutilhttp_U.h"

#include <gtest/gtest.h>
#include <QBuffer>

namespace {

// A class offered only to hosts of this module.
class TnRevisaoAppAgenda : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction bloco;
    bloco.Modulos = {ModuloKiv};
    bloco.Caption = QStringLiteral("Agenda");
    Nutilform::AdicionarActionBloco(AActionList, AOnExecute, AModulos, ANomeClasse, bloco);
  }
};

class RevisaoAppMenu : public ::testing::Test {
protected:
  void TearDown() override {
    Nutilform::DestruirDM(QStringLiteral("TnRevisaoAppAgenda"));
    Nutilform::MainActionList().Clear();
  }
  Nutilform::TnRegistroClassesEscopo FClasses{
      {Nutilform::DefinirClasse<TnRevisaoAppAgenda>(QStringLiteral("TnRevisaoAppAgenda"))}};
};

// The menu is rebuilt when a library loads late; a window opened before must not keep a freed action.
TEST_F(RevisaoAppMenu, ModuloVivoSegueAActionQuandoOMenuEhRemontado) {
  const QString nomeAction = QStringLiteral("actTnRevisaoAppAgenda");
  Nutilform::MontarMainActions({ModuloKiv}, {});
  TnAction* original = Nutilform::MainAction(nomeAction);
  ASSERT_NE(original, nullptr);
  TnDataModule* dm = Nutilform::CriarDM(QStringLiteral("TnRevisaoAppAgenda"), {}, original);
  ASSERT_EQ(dm->Action(), original);

  // same host: the module now points at the new action of its name
  Nutilform::MontarMainActions({ModuloKiv}, {});
  EXPECT_EQ(dm->Action(), Nutilform::MainAction(nomeAction));

  // a host without the action: the module is left without one rather than with a freed one
  Nutilform::MontarMainActions({4}, {});
  ASSERT_EQ(Nutilform::MainAction(nomeAction), nullptr);
  EXPECT_EQ(dm->Action(), nullptr);

  // an action of another list is not the registry's to touch
  TnActionList propria;
  TnAction& outra = propria.Criar(nomeAction);
  TnDataModule* lote = Nutilform::CriarDM(QStringLiteral("TnRevisaoAppAgenda"), QStringLiteral("lote"), &outra);
  Nutilform::MontarMainActions({ModuloKiv}, {});
  EXPECT_EQ(lote->Action(), &outra);
  Nutilform::DestruirDM(QStringLiteral("TnRevisaoAppAgenda"), QStringLiteral("lote"));
}

// A device that cannot be read is refused before the call; the address in that message hides a registered secret
// too, not only the secret-looking query values.
TEST(RevisaoAppHttp, ConteudoFechadoNaoMostraOSegredoRegistrado) {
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

}  // namespace
