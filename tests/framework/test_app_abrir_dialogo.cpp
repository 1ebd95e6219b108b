// The one way a screen opens a process dialog of another subsystem (Nutildialogo::AbrirDialogo): a new instance by
// registered name taken as the caller's interface, the data handed over before any form, the modal show, the answer
// read, the instance destroyed in every case. Shown here through a scoped display that stands for the user.
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/nException_U.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// What a caller of another subsystem knows of the dialog.
class InDialogoTeste {
public:
  static constexpr const char* NomeClasse = "TnDPAbrirTeste";
  virtual ~InDialogoTeste() = default;
  virtual void SetDados(const QString& ADados) = 0;
  virtual bool FOK() const = 0;
};

QStringList gPassos;

class TnDPAbrirTeste : public TnDMPowerParam, public InDialogoTeste {
public:
  ~TnDPAbrirTeste() override { gPassos << QStringLiteral("destruído"); }
  void DataModuleCreate() override { gPassos << QStringLiteral("criado ") + ClassName(); }
  void SetDados(const QString& ADados) override {
    gPassos << QStringLiteral("dados ") + ADados;
    FDados = ADados;
  }
  bool FOK() const override { return FOk; }
  QString FDados;
  bool FOk = false;

protected:
  void DepoisConfigurar() override { gPassos << QStringLiteral("configurado com ") + FDados; }
};

// Another class of the registry: not the dialog the caller expects.
class TnDPOutro : public TnDMPowerParam {
public:
  ~TnDPOutro() override { gPassos << QStringLiteral("outro destruído"); }
};

struct TnAbrirTeste : ::testing::Test {
  Nutilform::TnRegistroClassesEscopo Registro{{
      Nutilform::DefinirClasse<TnDPAbrirTeste>(QStringLiteral("TnDPAbrirTeste")),
      Nutilform::DefinirClasse<TnDPOutro>(QStringLiteral("TnDPOutro")),
  }};
  void SetUp() override { gPassos.clear(); }
};

using TnAbrirDialogo = TnAbrirTeste;

// The user works on the data module as its window would: the parameters set up with the data handed over first.
TEST_F(TnAbrirDialogo, PreparaAntesDoFormExibeLeEDestroi) {
  TnOpcoesDialogo vistas;
  Nutildialogo::TnExibicaoModalEscopo exibicao([&vistas](TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) {
    vistas = AOpcoes;
    auto& dp = dynamic_cast<TnDPAbrirTeste&>(ADM);
    dp.Configurar();  // what making the form does first
    gPassos << QStringLiteral("exibido");
    dp.FOk = true;
  });
  const bool ok = Nutildialogo::AbrirDialogo<InDialogoTeste>(
      [](InDialogoTeste& ADialogo) { ADialogo.SetDados(QStringLiteral("42")); },
      [](const InDialogoTeste& ADialogo) {
        gPassos << QStringLiteral("lido");
        return ADialogo.FOK();
      },
      {.Largura = 640, .Altura = 380, .NomeForm = QStringLiteral("frmDPAbrirTeste_modal")});
  EXPECT_TRUE(ok);
  EXPECT_EQ(gPassos, (QStringList{"criado TnDPAbrirTeste", "dados 42", "configurado com 42", "exibido", "lido",
                                  "destruído"}));
  EXPECT_EQ(vistas.Largura, 640);
  EXPECT_EQ(vistas.Altura, 380);
  EXPECT_EQ(vistas.NomeForm, "frmDPAbrirTeste_modal");
}

// A failure at any step reaches the caller, and the dialog is gone all the same; a class that is not registered, or
// not the expected dialog, is refused before anything shows.
TEST_F(TnAbrirDialogo, FalhaEmQualquerPassoDestroiODialogo) {
  struct Caso {
    const char* Nome;
    QString Classe;
    bool FalharPreparo, FalharExibicao, FalharLeitura;
    QString Erro;
    QStringList Passos;
  };
  const QString nome = QStringLiteral("TnDPAbrirTeste");
  const Caso casos[] = {
      {"preparo", nome, true, false, false, "sem dados", {"criado TnDPAbrirTeste", "destruído"}},
      {"exibição", nome, false, true, false, "a janela falhou", {"criado TnDPAbrirTeste", "dados x", "destruído"}},
      {"leitura", nome, false, false, true, "leitura", {"criado TnDPAbrirTeste", "dados x", "exibido", "destruído"}},
      {"outra classe", "tndpoutro", false, false, false, "A classe 'tndpoutro' não é o diálogo esperado.",
       {"outro destruído"}},
      {"não registrada", "TnDPNenhum", false, false, false, "Classe 'TnDPNenhum' não registrada.", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    gPassos.clear();
    Nutildialogo::TnExibicaoModalEscopo exibicao([&c](TnDataModule&, const TnOpcoesDialogo&) {
      if (c.FalharExibicao) throw Exception(QStringLiteral("a janela falhou"));
      gPassos << QStringLiteral("exibido");
    });
    QString erro;
    try {
      Nutildialogo::AbrirDialogo<InDialogoTeste>(
          c.Classe,
          [&c](InDialogoTeste& ADialogo) {
            if (c.FalharPreparo) throw std::runtime_error("sem dados");
            ADialogo.SetDados(QStringLiteral("x"));
          },
          [&c](InDialogoTeste&) {
            if (c.FalharLeitura) throw Exception(QStringLiteral("leitura"));
          });
    } catch (const Exception& e) {
      erro = e.Message();
    } catch (const std::exception& e) {
      erro = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(erro, c.Erro);
    EXPECT_EQ(gPassos, c.Passos);
  }
}

// Without any display (no widgets and no test display) the opening is refused, naming the class; the scope puts back
// the display it found.
TEST_F(TnAbrirDialogo, SemExibicaoInstaladaRecusa) {
  const std::shared_ptr<InExibicaoModal> real = InExibicaoModal::Instalada();
  {
    Nutildialogo::TnExibicaoModalEscopo escopo({});
    EXPECT_NE(InExibicaoModal::Instalada(), real);
  }
  EXPECT_EQ(InExibicaoModal::Instalada(), real);

  InExibicaoModal::Definir(nullptr);
  QString erro;
  try {
    Nutildialogo::AbrirDialogo<InDialogoTeste>([](InDialogoTeste&) {}, [](InDialogoTeste&) {});
  } catch (const Exception& e) {
    erro = e.Message();
  }
  InExibicaoModal::Definir(real);
  EXPECT_EQ(erro, "Não há como exibir o diálogo 'TnDPAbrirTeste'.");
  EXPECT_EQ(gPassos, (QStringList{"criado TnDPAbrirTeste", "destruído"}));
}

}  // namespace
