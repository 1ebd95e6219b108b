// The progress frame (bars, texts, the cancel button heard between a job's steps), its factory, and the real
// message boxes behind the dialog service.
#include "app/Ndialogs_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFraProgresso_U.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

// A job of ANumPassos steps that asks Cancelado before each one; the user clicks cancel right after step
// APassoDoClique (0: never). The click is only queued, so it reaches the frame only through the event loop.
int RodarTrabalho(TnFraProgresso& AFrame, int ANumPassos, int APassoDoClique) {
  int feitos = 0;
  AFrame.MostrarMultiplo(QStringLiteral("Gerando agenda..."));
  AFrame.IniciarTotal(ANumPassos);
  for (int i = 0; i < ANumPassos; ++i) {
    // Asking before the step keeps the count exact: with 5 steps and a click after step 3, the
    // click is queued during the third pass, the fourth pass hears it here and breaks, and 3 is
    // returned.
    if (AFrame.Cancelado()) break;
    ++feitos;
    // The count is already at least 1 here, so 0 never matches and no click is queued.
    if (feitos == APassoDoClique)
      QMetaObject::invokeMethod(AFrame.BotaoCancelar(), &QPushButton::click, Qt::QueuedConnection);
    // Runs even for the step that queued the click, so the bar's position ends equal to the number
    // of steps done.
    AFrame.AvancarTotal();
  }
  return feitos;
}

TEST(FraProgresso, CancelarEntrePassosParaOTrabalho) {
  struct Caso {
    int Passos;
    int PassoDoClique;
    int Feitos;
  };
  // In the last row the click is queued in the final step and the loop ends without asking
  // Cancelado again. The notice expected below must therefore come out of that step's own
  // AvancarTotal.
  const std::vector<Caso> casos{{5, 0, 5}, {5, 1, 1}, {5, 3, 3}, {5, 5, 5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "clique após o passo " << c.PassoDoClique);
    TnFraProgresso frame;
    int avisos = 0;
    // Counts the notices, so that a cancel reported twice fails as surely as one not reported.
    frame.OnCancelar = [&] { ++avisos; };
    EXPECT_EQ(RodarTrabalho(frame, c.Passos, c.PassoDoClique), c.Feitos);
    EXPECT_EQ(frame.PosicaoTotal(), c.Feitos);
    EXPECT_EQ(avisos, c.PassoDoClique > 0 ? 1 : 0);
    EXPECT_EQ(frame.BotaoCancelar()->isEnabled(), c.PassoDoClique == 0);
  }
}

TEST(FraProgresso, CanceladoSozinhoOuveOBotao) {
  TnFraProgresso frame;
  frame.MostrarMultiplo(QStringLiteral("Gerando agenda..."));
  QMetaObject::invokeMethod(frame.BotaoCancelar(), &QPushButton::click, Qt::QueuedConnection);
  // The sleep does not run the event loop, so the click is still queued when it ends. Only
  // Cancelado itself can deliver it, as no bar is advanced in this test.
  QThread::msleep(50);  // longer than the frame waits between two runs of the event loop
  EXPECT_TRUE(frame.Cancelado());
}

TEST(FraProgresso, ModosBarrasETextos) {
  struct Caso {
    const char* Nome;
    std::function<void(TnFraProgresso&)> Passos;
    TnFraProgresso::TnModo Modo;
    bool Cancelar;
  };
  using M = TnFraProgresso::TnModo;
  // Each row starts from a new frame and names the calls made, the mode they must lead to and
  // whether the cancel button shows. Text mode hides the button unless it was allowed beforehand;
  // the modes with bars show it unless it was forbidden beforehand.
  const std::vector<Caso> casos{
      {"texto", [](TnFraProgresso& f) { f.MostrarTexto(QStringLiteral("Carregando...")); }, M::Texto, false},
      {"texto com cancelar",
       [](TnFraProgresso& f) {
         f.SetPermitirCancelar(true);
         f.MostrarTexto(QStringLiteral("Carregando..."));
       },
       M::Texto, true},
      {"barra total sobe de texto para simples", [](TnFraProgresso& f) { f.IniciarTotal(3); }, M::Simples, true},
      {"parcial zerada não pede duas barras",
       [](TnFraProgresso& f) {
         f.MostrarSimples(QStringLiteral("Obtendo lista de configurações..."));
         // Zero partial steps leave the single bar as it is, while the next row's 4 switch the
         // frame to two bars.
         f.IniciarParcial(0);
       },
       M::Simples, true},
      {"parcial com passos pede duas barras", [](TnFraProgresso& f) { f.IniciarParcial(4); }, M::Multiplo, true},
      {"duas barras sem cancelar",
       [](TnFraProgresso& f) {
         f.SetPermitirCancelar(false);
         f.MostrarMultiplo(QStringLiteral("x"));
       },
       M::Multiplo, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnFraProgresso frame;
    c.Passos(frame);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.Modo(), c.Modo);
    EXPECT_EQ(frame.BotaoCancelar()->isVisibleTo(&frame), c.Cancelar);
  }

  // Positions, clamping and where the texts go.
  TnFraProgresso frame;
  // The same object seen through the interface that jobs receive; the getters are read from the
  // frame itself.
  InProgresso& p = frame;
  frame.MostrarMultiplo(QStringLiteral("Gerando agenda..."));
  p.IniciarTotal(3);
  p.AvancarTotal();
  p.AvancarTotal();
  p.IniciarParcial(5);
  // 7 steps on a bar of 5 stop at 5 and do not run past the maximum.
  p.AvancarParcial(7);
  // With two bars the text goes to the partial one and the total keeps its title. In text mode, as
  // the factory test shows, the same call changes the total's text.
  p.Texto(QStringLiteral("Validando dados..."));
  EXPECT_EQ(frame.PosicaoTotal(), 2);
  EXPECT_EQ(frame.MaximoTotal(), 3);
  EXPECT_EQ(frame.PosicaoParcial(), 5);
  EXPECT_EQ(frame.TextoTotal(), QStringLiteral("Gerando agenda..."));
  EXPECT_EQ(frame.TextoParcial(), QStringLiteral("Validando dados..."));
  // Starts the total again at 1 of 10, dropping the earlier position of 2: advancing 4 gives 5,
  // where a kept position would give 6.
  frame.ConfigurarProgressoTotal(1, 10, QStringLiteral("Criando configurações..."));
  frame.IncProgressoTotal(4);
  EXPECT_EQ(frame.PosicaoTotal(), 5);
  EXPECT_EQ(frame.TextoTotal(), QStringLiteral("Criando configurações..."));
  frame.Ocultar();
  EXPECT_FALSE(frame.isVisible());
}

TEST(FraProgresso, FabricaDaUmQuadroDeUmaLinha) {
  QWidget janela;
  std::unique_ptr<InProgresso> p = Nutilui::FabricaProgresso()(&janela);
  auto* frame = dynamic_cast<TnFraProgresso*>(p.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->parent(), nullptr);  // the pointer owns it, never the window
  EXPECT_EQ(frame->Modo(), TnFraProgresso::TnModo::Texto);
  p->Texto(QStringLiteral("Carregando empresas..."));
  EXPECT_EQ(frame->TextoTotal(), QStringLiteral("Carregando empresas..."));
  EXPECT_FALSE(p->Cancelado());
}

// Answers the next message box with AAcao once it is open, and records what it showed.
struct TnCaixaVista {
  QMessageBox::Icon Icone = QMessageBox::NoIcon;
  QString Titulo;
  QStringList Botoes;
  QString Padrao;
};

// Call this before opening the box, because the modal call blocks until the box is answered.
// AVista is held by reference and must outlive that call.
void ResponderProximaCaixa(TnCaixaVista& AVista, std::function<void(QMessageBox&)> AAcao) {
  auto* relogio = new QTimer(qApp);  // owned by the application until it deletes itself
  relogio->setInterval(5);
  QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, &AVista, AAcao] {
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No message box is up yet: the timer keeps running and looks again at its next tick.
    if (!caixa) return;
    // Stopped before the answer is given, so that events handled meanwhile cannot answer twice.
    // The deletion is deferred because this lambda belongs to a connection of the timer and is
    // still running.
    relogio->stop();
    relogio->deleteLater();
    AVista.Icone = caixa->icon();
    AVista.Titulo = caixa->windowTitle();
    for (QAbstractButton* b : caixa->buttons()) AVista.Botoes << b->text();
    AVista.Padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
    // Comes last, since the answer closes the box and everything to record must have been read by
    // then.
    AAcao(*caixa);
  });
  relogio->start();
}

TEST(DialogosReais, BotoesNaOrdemDadaComPadraoEEsc) {
  struct Caso {
    const char* Nome;
    QStringList Botoes;
    int Padrao;
    std::function<void(QMessageBox&)> Acao;
    int Resposta;
  };
  const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
  const QStringList tres{QStringLiteral("Ignorar"), QStringLiteral("Gerar todas"), QStringLiteral("Cancelar")};
  auto tecla = [](Qt::Key k) { return [k](QMessageBox& c) { QTest::keyClick(&c, k); }; };
  auto clicar = [](const char* ACaption) {
    return [ACaption](QMessageBox& c) {
      for (QAbstractButton* b : c.buttons())
        if (b->text() == QString::fromUtf8(ACaption)) b->click();
    };
  };
  // The answer is the position of the button in the list given, not a Qt button code: Esc on the
  // three buttons gives 2, the place of "Cancelar". An empty list gets a lone OK, which answers 0.
  const std::vector<Caso> casos{
      {"enter no padrão 0", simNao, 0, tecla(Qt::Key_Return), 0},
      {"enter no padrão 1", simNao, 1, tecla(Qt::Key_Return), 1},
      {"esc responde Cancelar", tres, 0, tecla(Qt::Key_Escape), 2},
      {"clique no do meio", tres, 0, clicar("Gerar todas"), 1},
      {"sem botões: OK", {}, 0, tecla(Qt::Key_Escape), 0},
  };
  TnDialogosReais dialogos;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnCaixaVista vista;
    ResponderProximaCaixa(vista, c.Acao);
    EXPECT_EQ(dialogos.nMessageDlg(QStringLiteral("Confirma?"), TnMsgDlgType::mtConfirmation, c.Botoes, c.Padrao),
              c.Resposta);
    const QStringList esperados = c.Botoes.isEmpty() ? QStringList{QStringLiteral("OK")} : c.Botoes;
    EXPECT_EQ(vista.Botoes, esperados);
    // For the empty list the default 0 picks "OK".
    EXPECT_EQ(vista.Padrao, esperados.value(c.Padrao));
    // a single OK asks nothing: an information
    EXPECT_EQ(vista.Icone, esperados.size() > 1 ? QMessageBox::Question : QMessageBox::Information);
    EXPECT_EQ(vista.Titulo, esperados.size() > 1 ? QStringLiteral("Confirmação") : QStringLiteral("Informação"));
  }
}

// A job's success ("… com sucesso") comes as a confirmation with only OK: it shows as an information, never as a
// question; the other kinds keep their own look.
TEST(DialogosReais, SucessoComSoOkEhInformacao) {
  struct Caso {
    const char* Nome;
    TnMsgDlgType Tipo;
    QStringList Botoes;
    QMessageBox::Icon Icone;
    const char* Titulo;
  };
  const QStringList ok{QStringLiteral("OK")};
  const std::vector<Caso> casos{
      {"sucesso", TnMsgDlgType::mtConfirmation, ok, QMessageBox::Information, "Informação"},
      {"pergunta", TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, QMessageBox::Question,
       "Confirmação"},
      {"aviso", TnMsgDlgType::mtWarning, ok, QMessageBox::Warning, "Aviso"},
      {"erro", TnMsgDlgType::mtError, ok, QMessageBox::Critical, "Erro"},
  };
  TnDialogosReais dialogos;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnCaixaVista vista;
    // The timer acts once, so a box that ignored Esc would stay open and nMessageDlg would not
    // return.
    ResponderProximaCaixa(vista, [](QMessageBox& ACaixa) { QTest::keyClick(&ACaixa, Qt::Key_Escape); });
    // The text is the same for every row, so the icon and title can differ only through the type
    // and the buttons.
    dialogos.nMessageDlg(QStringLiteral("Configuração desativada com sucesso"), c.Tipo, c.Botoes, 0);
    EXPECT_EQ(vista.Icone, c.Icone);
    EXPECT_EQ(vista.Titulo, QString::fromUtf8(c.Titulo));
  }
}

// The text and date prompts are as wide as their title needs, so that the window manager does not cut it.
TEST(DialogosReais, PerguntasComOTituloInteiro) {
  TnDialogosReais dialogos;
  const QString titulo = QStringLiteral("Movimentar Ocorrência");
  for (const bool data : {false, true}) {
    SCOPED_TRACE(data ? "data" : "texto");
    // If nothing were measured, -1 would fail the width check at the end.
    int largura = -1, precisa = 0;
    // measured once the prompt is up, however long that takes, and closed
    std::function<void()> medir = [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d) {
        QTimer::singleShot(20, qApp, medir);
        return;
      }
      QFont negrito = d->font();
      // The title is measured in bold, which is usually wider than the dialog's own font.
      negrito.setBold(true);
      largura = d->width();
      precisa = QFontMetrics(negrito).horizontalAdvance(titulo);
      qobject_cast<QDialog*>(d)->reject();
    };
    // Scheduled before the prompt opens, as the prompt's own event loop is what runs it.
    QTimer::singleShot(20, qApp, medir);
    QString texto;
    QDate dia;
    if (data) EXPECT_FALSE(dialogos.nInputQueryData(titulo, QStringLiteral("Data:"), dia));
    else EXPECT_FALSE(dialogos.nInputQuery(titulo, QStringLiteral("Código da ocorrência:"), texto));
    EXPECT_GT(largura, precisa + 100);
  }
}

TEST(DialogosReais, InstaladosPeloPrograma) {
  // The service is shared by the whole program, so the earlier one is kept and put back for the
  // tests that follow. The checks between are EXPECT, which do not leave the test before the
  // restoring line.
  const auto anterior = Ndialogs::Servico();
  Nutilui::InstalarDialogosReais();
  EXPECT_NE(dynamic_cast<TnDialogosReais*>(Ndialogs::Servico().get()), nullptr);
  EXPECT_EQ(Ndialogs::Roteiro(), nullptr);
  Ndialogs::DefinirServico(anterior);
}

}  // namespace
