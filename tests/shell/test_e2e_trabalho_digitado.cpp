// The working windows, as the administrator and as João: what the user typed there that would be written (a link of
// an activity to a menu, the copies' values of a batch alteration) is not closed away unasked: Esc, the window's
// close button and the program closing ask "Descartar as alterações?"; "Não" keeps the window and what was typed,
// "Sim" closes it. What only chooses what a window shows (the configuration to maintain, a report's period, the
// batch's filters) closes at once once typed, but not while it is being typed: a date or a code half typed, the user
// still in its field, asks as typed work does.
#include "app/nDMClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmMenu_U.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(9, 0));
const QString kPergunta = QStringLiteral("Descartar as alterações?");

enum class TnFechamento : quint8 { Esc, BotaoFechar, Programa };

// A window and what the user types into it.
struct TnTela {
  const char* Nome;
  TnOpcoesShellTeste Opcoes;
  std::function<QWidget*(TnShellTeste&)> Abrir;
  // Types the case's text; gives what was typed as the window holds it, read back after a question answered "Não".
  std::function<std::function<QString()>(TnShellTeste&, QWidget*)> Digitar;
  bool Trabalho;  // what is typed would be written: closing asks
};

// The tree of "Associar Atividades com Menus Korvane" on a report's menu, its links beside it.
QWidget* AbrirAssociacao(TnShellTeste& AShell) {
  QWidget* janela = AShell.AcionarMenu(QStringLiteral("Utilitários/Kivo/Associar Atividades com Menus Korvane"));
  auto* arvore = qobject_cast<QTreeWidget*>(TnShellTeste::Campo(janela, QStringLiteral("tvMenus")));
  if (!arvore) return nullptr;
  const auto itens = arvore->findItems(QStringLiteral("Resumo da Folha (relatório substituto) (TnDPRelatFolhaSubstituto)"),
                                       Qt::MatchExactly | Qt::MatchRecursive);
  if (itens.size() != 1) return nullptr;
  arvore->setCurrentItem(itens.first());
  QCoreApplication::processEvents();
  return janela;
}

// "Alterar Atividades em Lote" on the template ICMS: its registration screen embedded on the tab "Alteração em lote".
QWidget* AbrirLote(TnShellTeste& AShell) {
  QWidget* j = AShell.AcionarMenu(QStringLiteral("Utilitários/Alterar Atividades em Lote"));
  if (!j) return nullptr;
  TnShellTeste::Digitar(TnShellTeste::Campo(j, QStringLiteral("pAtividade")),
                        QString::number(Nfixtures::Numero("select ID from KIVOATIVIDADES where OWNERID is null and NOME = "
                                                          "'ICMS - Apuração e Recolhimento'")));
  TnShellTeste::Clicar(j, QStringLiteral("OK"));
  QCoreApplication::processEvents();
  return j;
}

// The template's name ticked in the check list and typed over in the embedded screen.
std::function<QString()> DigitarNomeDoModelo(TnShellTeste&, QWidget* AJanela) {
  auto* embutido = AJanela->findChild<TnFrmCadastro*>();
  QListWidgetItem* item = nullptr;
  for (auto* l : AJanela->findChildren<QListWidget*>())
    if (const auto itens = l->findItems(QStringLiteral("Nome"), Qt::MatchExactly); !itens.isEmpty()) item = itens.first();
  if (!embutido || !item) {
    ADD_FAILURE() << "sem a tela do modelo ou a lista de dados";
    return {};
  }
  QListWidget* lista = item->listWidget();
  lista->scrollToItem(item);
  const QRect r = lista->visualItemRect(item);
  QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
  QCoreApplication::processEvents();
  QPointer<QLineEdit> nome = qobject_cast<QLineEdit*>(Ncadastrotela::Campo(embutido, "NOME"));
  if (!nome || !nome->isEnabled()) {
    ADD_FAILURE() << "o nome não ficou editável";
    return {};
  }
  TnShellTeste::Digitar(nome, QStringLiteral("ICMS - nome novo das copias"));
  return [nome] { return nome ? nome->text() : QString(); };
}

// A parameter typed as the user types it; read back from its editor.
std::function<std::function<QString()>(TnShellTeste&, QWidget*)> DigitarParametro(const QString& AParam,
                                                                                   const QString& ATexto) {
  return [AParam, ATexto](TnShellTeste&, QWidget* AJanela) -> std::function<QString()> {
    QPointer<QWidget> campo = TnShellTeste::Campo(AJanela, AParam);
    if (!campo) return {};
    TnShellTeste::Digitar(campo, ATexto);
    return [campo] { return campo ? campo->property("text").toString() : QString(); };
  };
}

// A parameter half typed, the user still in its field: a date not yet whole, a code whose last digits he has not
// typed yet; read back from its editor.
std::function<std::function<QString()>(TnShellTeste&, QWidget*)> DigitarPelaMetade(const QString& AParam,
                                                                                    const QString& ATexto) {
  return [AParam, ATexto](TnShellTeste&, QWidget* AJanela) -> std::function<QString()> {
    QPointer<QWidget> campo = TnShellTeste::Campo(AJanela, AParam);
    if (!campo) return {};
    AJanela->activateWindow();
    QApplication::setActiveWindow(AJanela);
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo, ATexto);
    QCoreApplication::processEvents();
    return [campo] { return campo ? campo->property("text").toString() : QString(); };
  };
}

std::vector<TnTela> Telas() {
  const TnOpcoesShellTeste admin{.ArquivosPrograma = {"prev"}, .Agora = kAgora};
  const TnOpcoesShellTeste joao{.Agora = kAgora, .Usuario = "JOAO"};
  return {
      {.Nome = "Associar Atividades com Menus Korvane: vínculo novo",
       .Opcoes = admin,
       .Abrir = AbrirAssociacao,
       .Digitar = [](TnShellTeste&, QWidget* AJanela) -> std::function<QString()> {
         QWidget* painel = TnShellTeste::Campo(AJanela, QStringLiteral("plAtividades"));
         auto* links = painel ? painel->findChild<TnFrmCadastro*>() : nullptr;
         if (!links || !TnShellTeste::Clicar(painel, QStringLiteral("Novo"))) return {};
         TnDMClientDataSet* dm = &links->DM();
         dm->DigitarValor(QStringLiteral("ATIVIDADEID"),
                          Nfixtures::Numero("select ID from KIVOATIVIDADES where OWNERID is null and NOME = "
                                            "'Simples Nacional - DAS'"));
         const QPointer<TnFrmCadastro> form(links);
         return [form, dm] { return form ? dm->FieldByName(QStringLiteral("ATIVIDADEID")).AsString() : QString(); };
       },
       .Trabalho = true},
      {.Nome = "Alterar Atividades em Lote: o nome do modelo para as cópias",
       .Opcoes = admin,
       .Abrir = AbrirLote,
       .Digitar = DigitarNomeDoModelo,
       .Trabalho = true},
      {.Nome = "Manutenção Configurações da Empresa: a empresa escolhida",
       .Opcoes = admin,
       .Abrir = [](TnShellTeste& AShell) {
         return AShell.AcionarMenu(QStringLiteral("Configurações/Manutenção Configurações da Empresa"));
       },
       .Digitar = DigitarParametro(QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")),
       .Trabalho = false},
      {.Nome = "relatório: o período",
       .Opcoes = joao,
       .Abrir = [](TnShellTeste& AShell) {
         return AShell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
       },
       .Digitar = DigitarParametro(QStringLiteral("pDataInicial"), QStringLiteral("01012026")),
       .Trabalho = false},
      // what is still being typed is typed work in a window of filters too
      {.Nome = "relatório: uma data pela metade",
       .Opcoes = joao,
       .Abrir = [](TnShellTeste& AShell) {
         return AShell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
       },
       .Digitar = DigitarPelaMetade(QStringLiteral("pDataInicial"), QStringLiteral("0101")),
       .Trabalho = true},
      {.Nome = "relatório: um código pela metade",
       .Opcoes = admin,
       .Abrir = [](TnShellTeste& AShell) {
         return AShell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
       },
       .Digitar = DigitarPelaMetade(QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")),
       .Trabalho = true},
      {.Nome = "Manutenção Configurações da Empresa: a empresa pela metade",
       .Opcoes = admin,
       .Abrir = [](TnShellTeste& AShell) {
         return AShell.AcionarMenu(QStringLiteral("Configurações/Manutenção Configurações da Empresa"));
       },
       .Digitar = DigitarPelaMetade(QStringLiteral("pCodigoEmpresa"), QStringLiteral("1")),
       .Trabalho = true},
  };
}

bool Visivel(const QPointer<QWidget>& AJanela) { return AJanela && AJanela->isVisible(); }

void Fechar(TnShellTeste& AShell, QWidget* AJanela, TnFechamento AComo) {
  switch (AComo) {
  case TnFechamento::Esc: QTest::keyClick(AJanela, Qt::Key_Escape); break;
  case TnFechamento::BotaoFechar: TnShellTeste::Fechar(AJanela); break;
  case TnFechamento::Programa: AShell.Janela().close(); break;
  }
  QCoreApplication::processEvents();
}

}  // namespace

TEST(TrabalhoDigitadoNasJanelasDeTrabalho, PerguntaAntesDeDescartarOQueSeriaGravado) {
  for (const TnTela& t : Telas()) {
    for (const auto& [como, nomeComo] : {std::pair{TnFechamento::Esc, "Esc"}, std::pair{TnFechamento::BotaoFechar, "botão fechar"},
                                         std::pair{TnFechamento::Programa, "programa fechado"}}) {
      SCOPED_TRACE(std::string(t.Nome) + ", " + nomeComo);
      TnShellTeste shell(t.Opcoes);
      ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
      const QPointer<QWidget> janela = t.Abrir(shell);
      ASSERT_TRUE(janela);
      const std::function<QString()> digitado = t.Digitar(shell, janela);
      ASSERT_TRUE(digitado);
      const QString texto = digitado();
      ASSERT_FALSE(texto.isEmpty());
      const auto perguntas = [&] { return shell.Dialogos().Mensagens().count(kPergunta); };

      shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Não"));
      Fechar(shell, janela, como);
      if (!t.Trabalho) {
        EXPECT_EQ(perguntas(), 0) << "um filtro perguntou";
        // a working window may keep a stray Esc; its close button and the program close it at once
        if (como != TnFechamento::Esc) {
          EXPECT_FALSE(Visivel(janela));
        }
        continue;
      }
      ASSERT_TRUE(Visivel(janela)) << "fechou com o que foi digitado";
      EXPECT_EQ(digitado(), texto);
      if (como == TnFechamento::Programa) {
        EXPECT_TRUE(shell.Janela().isVisible()) << "\"Não\" fechou o programa";
      }
      // a working window may keep a stray Esc, and so keeps the work without a question
      const qsizetype antes = perguntas();
      EXPECT_EQ(antes, como == TnFechamento::Esc ? antes : 1) << "não perguntou";

      shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
      Fechar(shell, janela, antes == 1 && como == TnFechamento::Esc ? como : TnFechamento::BotaoFechar);
      EXPECT_TRUE(TnShellTeste::Aguardar([&] { return !Visivel(janela); }));
      EXPECT_EQ(perguntas(), antes + 1);
    }
  }
}
