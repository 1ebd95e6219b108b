// The widget side of opening a dialog from another screen: the real modal display (named, sized within the screen,
// centred on the main window when asked) and what a module's widget part adds to the forms of a registered class.
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/nException_U.h"
#include "ui/nFrmPowerParam_U.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TnDPFormTeste : public TnDMPowerParam {
public:
  TnDPFormTeste() {
    SetCaption(QStringLiteral("Diálogo de teste"));
    AddParam({.Nome = QStringLiteral("pNome"), .Caption = QStringLiteral("Nome"), .Tipo = TnTipoParametro::Texto});
  }
  bool FOK = false;
};

class TnDPOutroForm : public TnDMPowerParam {};

// What a widget part would add: a label under the parameters.
void AdicionarRotulo(TnDPFormTeste& ADM, TnFrmPowerParam& AForm) {
  auto* rotulo = new QLabel(ADM.Caption(), &AForm);
  rotulo->setObjectName(QStringLiteral("RotuloDaParteUi"));
  AForm.layout()->addWidget(rotulo);
}

bool TemRotulo(TnFrmPowerParam* AForm) { return AForm->findChild<QLabel*>(QStringLiteral("RotuloDaParteUi")); }

struct TnRegistroFormTeste {
  Nutilform::TnRegistroClassesEscopo Registro{{
      Nutilform::DefinirClasse<TnDPFormTeste>(QStringLiteral("TnDPFormTeste")),
      Nutilform::DefinirClasse<TnDPOutroForm>(QStringLiteral("TnDPOutroForm")),
  }};
};

// While it lives, the configuration joins every form of the class that the registry makes, after the data module's
// own; an instance made by hand, another class, and the class after the configuration went, get none.
TEST(ConfiguracaoFormClasse, JuntaSeAosFormsDaClasseRegistrada) {
  TnRegistroFormTeste registro;
  {
    const TnConfiguracaoFormClasse configuracao(QStringLiteral("tndpformteste"), &AdicionarRotulo);
    auto dm = Nutilform::CriarDMNovoComo<TnDPFormTeste>(QStringLiteral("TnDPFormTeste"));
    EXPECT_TRUE(TemRotulo(dm->CriarForm()));
    TnDPFormTeste aMao;
    EXPECT_FALSE(TemRotulo(aMao.CriarForm()));
    auto outro = Nutilform::CriarDMNovoComo<TnDPOutroForm>(QStringLiteral("TnDPOutroForm"));
    EXPECT_FALSE(TemRotulo(outro->CriarForm()));

    QString erro;
    try {
      const TnConfiguracaoFormClasse segunda(QStringLiteral("TnDPFormTeste"), &AdicionarRotulo);
    } catch (const Exception& e) {
      erro = e.Message();
    }
    EXPECT_EQ(erro, "A classe 'TnDPFormTeste' já tem a configuração do formulário.");
  }
  auto dm = Nutilform::CriarDMNovoComo<TnDPFormTeste>(QStringLiteral("TnDPFormTeste"));
  EXPECT_FALSE(TemRotulo(dm->CriarForm()));

  // a configuration written for another type than the class's refuses when the form is made
  const TnConfiguracaoFormClasse errada(QStringLiteral("TnDPOutroForm"), &AdicionarRotulo);
  auto outro = Nutilform::CriarDMNovo(QStringLiteral("TnDPOutroForm"));
  QString erro;
  try {
    static_cast<TnDPOutroForm&>(*outro).CriarForm();
  } catch (const Exception& e) {
    erro = e.Message();
  }
  EXPECT_EQ(erro, "A classe 'TnDPOutroForm' não é do tipo que o seu formulário espera.");
}

// Runs AAcao on the modal dialog once it shows, then closes it.
void AoExibir(std::function<void(QDialog*)> AAcao) {
  QTimer::singleShot(0, [AAcao] {
    QPointer<QDialog> d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    AAcao(d);
    if (d) d->reject();
  });
}

// The real display: the form named for test automation, at the size asked, never beyond the screen; the answer read
// once the user closed it, the instance gone.
TEST(ExibicaoModal, NomeiaDimensionaDentroDaTelaEEspera) {
  TnRegistroFormTeste registro;
  const QSize tela = QGuiApplication::primaryScreen()->availableGeometry().size();
  struct Caso {
    const char* Nome;
    TnOpcoesDialogo Opcoes;
    QSize Esperado;
    QSize Moldura{0, 0};  // what the window manager's frame may take off it
  };
  const Caso casos[] = {
      {"pedido", {.Largura = 400, .Altura = 300, .NomeForm = QStringLiteral("frmDPFormTeste_modal")}, QSize(400, 300)},
      {"maior que a tela", {.Largura = tela.width() + 500, .Altura = tela.height() + 500, .NomeForm = {}}, tela, QSize(20, 40)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    QSize visto;
    QString nome;
    bool dentro = false;
    AoExibir([&](QDialog* ADialogo) {
      visto = ADialogo->size();
      nome = ADialogo->objectName();
      dentro = ADialogo->screen()->availableGeometry().contains(ADialogo->frameGeometry());
    });
    const bool ok = Nutildialogo::AbrirDialogo<TnDPFormTeste>(
        QStringLiteral("TnDPFormTeste"), [](TnDPFormTeste& ADialogo) { ADialogo.FOK = true; },
        [](const TnDPFormTeste& ADialogo) { return ADialogo.FOK; }, c.Opcoes);
    EXPECT_TRUE(ok);
    // asked beyond the screen: as large as the screen leaves room for, the frame included
    EXPECT_TRUE(c.Esperado.expandedTo(visto) == c.Esperado && visto.expandedTo(c.Esperado - c.Moldura) == visto)
        << visto.width() << "x" << visto.height();
    EXPECT_TRUE(dentro);
    if (!c.Opcoes.NomeForm.isEmpty()) {
      EXPECT_EQ(nome, c.Opcoes.NomeForm);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// A part of the main window's width (three quarters for the agenda's activity dialogs), centred on it.
TEST(ExibicaoModal, FracaoDaJanelaPrincipalCentralizada) {
  TnRegistroFormTeste registro;
  QMainWindow principal;
  principal.setGeometry(40, 30, 600, 400);
  principal.show();
  QRect visto;
  AoExibir([&visto](QDialog* ADialogo) { visto = ADialogo->geometry(); });
  Nutildialogo::AbrirDialogo<TnDPFormTeste>(QStringLiteral("TnDPFormTeste"), [](TnDPFormTeste&) {},
                                            [](TnDPFormTeste&) {},
                                            {.Altura = 250, .FracaoLarguraPrincipal = 0.75, .NomeForm = {}});
  EXPECT_EQ(visto.size(), QSize(450, 250));
  EXPECT_NEAR(visto.center().x(), principal.geometry().center().x(), 1);
  EXPECT_NEAR(visto.center().y(), principal.geometry().center().y(), 1);
}

}  // namespace
