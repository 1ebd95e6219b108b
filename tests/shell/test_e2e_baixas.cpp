// Automatic write-offs as users meet them, on the sample office (offscreen, SQLite): João runs the stand-in ICMS
// routine from its menu and its callback opens "Confirmar baixa de ocorrências de apuração de impostos" over his
// linked occurrences (the notes go on Maria's); he unticks one row, sets another to "Não" through "Editar Detalhes
// da Ocorrência" with an item unticked, and executes; in another run he closes the window, answering "Não" and then
// "Sim". The dialog and its editor are not offered on the menu, where they would open empty. The administrator, with "prev" beside the program, links an
// activity in "Associar Atividades com Menus Korvane" and is refused a duplicate; without "prev" the entry is absent,
// and João, without the right, has "Associação de Atividades com Menus Korvane" disabled. After the program closes,
// the write-off callbacks are gone.
#include "app/Controlebaixasautomaticas_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "app/nDMClientDataSet_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QScopeGuard>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Contar;
using Nfixtures::Linhas;
using Nfixtures::Numero;

const QDateTime kAgora(QDate(2026, 3, 10), QTime(9, 0));
const QString kRotina = QStringLiteral("Rotinas Substitutas/Apuração do ICMS (rotina substituta)");
const QString kConfirmar = QStringLiteral("Confirmar baixa de ocorrências de apuração de impostos");
const QString kEditor = QStringLiteral("Editar detalhes da ocorrência");

TnFrmPowerParam* Form(QWidget* AJanela) { return qobject_cast<TnFrmPowerParam*>(AJanela); }

// João's ICMS occurrences of company 1, competences January to March 2026, in due-date order.
QList<qint64> ICMSJoao() {
  return Nfixtures::Coluna(
      "select distinct ao.ID, ao.DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS ao join KIVOATIVIDADES a on "
      "a.ID=ao.ATIVIDADEID join KIVOATIVIDADES t on t.ID=a.OWNERID join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID=a.ID "
      "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID=fa.FLUXOID join KIVOCONFIGURACAO c on "
      "c.PROCEDIMENTOID=pf.PROCEDIMENTOID where t.NOME='ICMS - Apuração e Recolhimento' and c.CODIGOEMPRESA=1 and "
      "ao.COMPETENCIA >= '2026-01-01' and ao.COMPETENCIA < '2026-04-01' order by ao.DATAVENCIMENTOLEGAL, ao.ID");
}

bool Finalizada(qint64 AId) {
  return Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID=%1 and DATAFINALIZACAO is not "
                               "null").arg(AId)) == 1;
}

// Ticks (or clears) the selection check of the row of that occurrence, as a click on it does.
void Marcar(TnGerentecxGrid& AGrade, qint64 AId, bool AMarcar) {
  TnClientDataSet& cds = *AGrade.DataSet();
  ASSERT_TRUE(cds.Locate("ID", {AId}));
  const QModelIndex cel = AGrade.IndiceDoBookmark(cds.GetBookmark(), "SELECIONADO");
  ASSERT_TRUE(AGrade.Modelo()->setData(cel, AMarcar ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

// The routine run from its menu over company 1, January to March.
void Rodar(TnShellTeste& AShell) {
  QWidget* rotina = AShell.AcionarMenu(kRotina);
  ASSERT_NE(rotina, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pEmpresa"), "1");
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pCompetenciaInicial"), "012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pCompetenciaFinal"), "032026");
  ASSERT_TRUE(TnShellTeste::Clicar(rotina, "OK"));
  TnShellTeste::Fechar(rotina);
}

// The grid widget of a grid parameter (its editor is the grid's view).
TnVisaoGrid* GradeDoCampo(QWidget* AJanela, const QString& ANome) {
  QWidget* w = TnShellTeste::Campo(AJanela, ANome);
  while (w && !qobject_cast<TnVisaoGrid*>(w)) w = w->parentWidget();
  return qobject_cast<TnVisaoGrid*>(w);
}

// "Associar Atividades com Menus Korvane" opened from its menu, the leaf of that text chosen in the tree.
QWidget* AbrirArvore(TnShellTeste& AShell, const QString& AFolha, bool AExpandir = false) {
  QWidget* janela = AShell.AcionarMenu("Utilitários/Kivo/Associar Atividades com Menus Korvane");
  auto* arvore = qobject_cast<QTreeWidget*>(TnShellTeste::Campo(janela, "tvMenus"));
  if (!arvore) return nullptr;
  if (AExpandir) arvore->expandAll();
  const auto itens = arvore->findItems(AFolha, Qt::MatchExactly | Qt::MatchRecursive);
  if (itens.size() != 1) return nullptr;
  EXPECT_TRUE(itens.first()->font(0).bold());
  arvore->setCurrentItem(itens.first());
  QCoreApplication::processEvents();
  return janela;
}

}  // namespace

TEST(ShellBaixasAutomaticas, JoaoConfirmaAsBaixasDaRotina) {
  {
    TnShellTeste shell({.Agora = kAgora, .Usuario = "JOAO"});
    ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
    const QList<qint64> icms = ICMSJoao();
    ASSERT_GE(icms.size(), 3);
    Nfixtures::ReabrirOcorrencias(icms);  // the sample office finished its past jobs
    const qint64 desmarcada = icms[0], nao = icms[1], sim = icms[2];
    const int notasAntes = Contar("select count(*) from KIVOOCORRENCIAHISTORICOS where NOTA like 'Usuário João%'");

    bool abriu = false, editou = false;
    shell.AoAbrir(kConfirmar, [&](QWidget* AJanela) {
      abriu = true;
      const auto fechar = qScopeGuard([&shell, AJanela] {
        if (!AJanela->isVisible()) return;  // a failed step leaves nothing waiting
        shell.Dialogos().ResponderBotao("Sim");
        TnShellTeste::Fechar(AJanela);
      });
      TnGerentecxGrid& g = *Form(AJanela)->Grade()->Gerente();
      EXPECT_EQ(g.DataSet()->RecordCount(), icms.size());
      Marcar(g, desmarcada, false);
      // "Não" for one row, through its details
      for (qint64 id : icms) Marcar(g, id, id == nao);
      shell.AoAbrir(kEditor, [&](QWidget* AEditor) {
        editou = true;
        const auto fechar = qScopeGuard([AEditor] {
          if (AEditor->isVisible()) TnShellTeste::Fechar(AEditor);  // a failed step leaves nothing waiting
        });
        auto* concluir = qobject_cast<QCheckBox*>(TnShellTeste::Campo(AEditor, "pConcluirOcorrencia"));
        ASSERT_NE(concluir, nullptr);
        EXPECT_TRUE(concluir->isChecked());
        concluir->setFocus();
        QTest::keyClick(concluir, Qt::Key_Space);
        EXPECT_FALSE(concluir->isChecked());
        // the first checklist item unticked
        TnVisaoGrid* itens = GradeDoCampo(AEditor, "pItens");
        ASSERT_NE(itens, nullptr);
        TnGerentecxGrid& gi = *itens->Gerente();
        gi.DataSet()->First();
        ASSERT_TRUE(gi.Modelo()->setData(gi.IndiceDoBookmark(gi.DataSet()->GetBookmark(), "CHECKED"), Qt::Unchecked,
                                         Qt::CheckStateRole));
        ASSERT_TRUE(TnShellTeste::Clicar(AEditor, "OK"));
      });
      QAction* f11 = nullptr;
      for (QAction* a : AJanela->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Editar Detalhes da Ocorrência")) f11 = a;
      ASSERT_NE(f11, nullptr);
      EXPECT_EQ(f11->shortcut(), QKeySequence(Qt::Key_F11));
      f11->trigger();
      ASSERT_TRUE(TnShellTeste::Aguardar([&] { return editou; }));
      for (qint64 id : icms) Marcar(g, id, id != desmarcada);
      ASSERT_TRUE(TnShellTeste::Clicar(AJanela, "OK"));
    });
    Rodar(shell);
    ASSERT_TRUE(abriu);
    EXPECT_TRUE(editou);
    EXPECT_FALSE(Finalizada(desmarcada));
    EXPECT_FALSE(Finalizada(nao));
    EXPECT_TRUE(Finalizada(sim));
    for (qint64 id : icms)
      if (id != desmarcada && id != nao) EXPECT_TRUE(Finalizada(id)) << id;
    EXPECT_EQ(Linhas(QStringLiteral("select MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 "
                                    "and USUARIOID=2").arg(nao)),
              QStringList{"2"});
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and CHECKED='1'")
                         .arg(nao)),
              2);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and CHECKED<>'1'")
                         .arg(sim)),
              0);
    // the notes went on Maria's DCTFWeb occurrences
    EXPECT_GT(Contar("select count(*) from KIVOOCORRENCIAHISTORICOS where NOTA like 'Usuário João%'"), notasAntes);

    // another run: closing asks; "Não" keeps the window, "Sim" closes it and moves nothing
    const QString antes = Nfixtures::Despejo({"select ID, DATAFINALIZACAO, STATUS from KIVOATIVIDADEOCORRENCIAS order by ID"});
    bool perguntou = false;
    shell.AoAbrir(kConfirmar, [&](QWidget* AJanela) {
      shell.Dialogos().ResponderBotao("Não");
      ASSERT_FALSE(TnShellTeste::Fechar(AJanela)) << "\"Não\" fechou a janela";
      shell.Dialogos().ResponderBotao("Sim");
      TnShellTeste::Fechar(AJanela);
      perguntou = shell.Dialogos().Mensagens().count(
                      "Nenhuma ocorrência do kivo será movimentada. Deseja realmente sair?") == 2;
    });
    Rodar(shell);
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(Nfixtures::Despejo({"select ID, DATAFINALIZACAO, STATUS from KIVOATIVIDADEOCORRENCIAS order by ID"}), antes);

    // the confirmation and its editor have work only when a routine asks: the menu does not offer them empty
    EXPECT_EQ(shell.ItemMenu("Utilitários/Confirmar baixas de ocorrências de apuração de impostos"), nullptr);
    EXPECT_EQ(shell.ItemMenu("Utilitários/Editar detalhes da ocorrência"), nullptr);

    // no right on the links
    QAction* links = shell.ItemMenu("Cadastros/Associação de Atividades com Menus Korvane");
    ASSERT_NE(links, nullptr);
    EXPECT_FALSE(links->isEnabled());
    EXPECT_EQ(shell.AcionarMenu("Cadastros/Associação de Atividades com Menus Korvane"), nullptr);
    EXPECT_EQ(shell.ItemMenu("Utilitários/Kivo/Associar Atividades com Menus Korvane"), nullptr);
  }
  // the library unloaded with the program: callers carry on without write-offs
  EXPECT_FALSE(Controlebaixasautomaticas::ControleAcaoOCorrencia().OnBaixarOcorrencias);
  EXPECT_FALSE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({}, TnKivBaixasAutomaticaAcao::baExecutar));
}

// A note typed in "Editar detalhes da ocorrência" is typed work: Esc asks "Descartar as alterações?"; "Não" keeps the
// window and the note, "Sim" closes it. The confirmation's own filter, untouched, closes as before.
TEST(ShellBaixasAutomaticas, NotaDigitadaNoEditorPerguntaAntesDeDescartar) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = "JOAO"});
  ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  Nfixtures::ReabrirOcorrencias(ICMSJoao());
  const QString nota = QStringLiteral("Guia paga pelo cliente, comprovante por e-mail");
  const QString pergunta = QStringLiteral("Descartar as alterações?");
  bool editou = false;
  shell.AoAbrir(kConfirmar, [&](QWidget* AJanela) {
    const auto fechar = qScopeGuard([&shell, AJanela] {
      if (!AJanela->isVisible()) return;
      shell.Dialogos().ResponderBotao("Sim");
      TnShellTeste::Fechar(AJanela);
    });
    shell.AoAbrir(kEditor, [&](QWidget* AEditor) {
      editou = true;
      const QPointer<QWidget> editor(AEditor);
      const auto fechar = qScopeGuard([editor] {
        if (editor && editor->isVisible()) TnShellTeste::Fechar(editor);
      });
      auto* alterar = qobject_cast<QCheckBox*>(TnShellTeste::Campo(AEditor, "pAlterarNota"));
      auto* texto = qobject_cast<QPlainTextEdit*>(TnShellTeste::Campo(AEditor, "pNota"));
      ASSERT_NE(alterar, nullptr);
      ASSERT_NE(texto, nullptr);
      alterar->setFocus();
      QTest::keyClick(alterar, Qt::Key_Space);
      ASSERT_TRUE(alterar->isChecked());
      ASSERT_TRUE(texto->isEnabled());
      texto->setFocus();
      texto->selectAll();
      QTest::keyClicks(texto, nota);
      const auto perguntas = [&] { return shell.Dialogos().Mensagens().count(pergunta); };
      const qsizetype antes = perguntas();
      shell.Dialogos().ResponderBotao("Não");
      QTest::keyClick(texto, Qt::Key_Escape);
      QCoreApplication::processEvents();
      EXPECT_EQ(perguntas(), antes + 1) << "Esc fechou a nota sem perguntar";
      ASSERT_TRUE(editor && editor->isVisible()) << "\"Não\" fechou a janela";
      EXPECT_EQ(texto->toPlainText(), nota);
      EXPECT_TRUE(alterar->isChecked());
      shell.Dialogos().ResponderBotao("Sim");
      QTest::keyClick(texto, Qt::Key_Escape);
      EXPECT_TRUE(TnShellTeste::Aguardar([&] { return !editor || !editor->isVisible(); }));
      EXPECT_EQ(perguntas(), antes + 2);
    });
    QAction* f11 = nullptr;
    for (QAction* a : AJanela->findChildren<QAction*>())
      if (a->text() == QStringLiteral("Editar Detalhes da Ocorrência")) f11 = a;
    ASSERT_NE(f11, nullptr);
    f11->trigger();
    ASSERT_TRUE(TnShellTeste::Aguardar([&] { return editou; }));
  });
  Rodar(shell);
  EXPECT_TRUE(editou);
}

TEST(ShellBaixasAutomaticas, AdministradorAssociaAtividadeAoMenu) {
  TnShellTeste shell({.ArquivosPrograma = {"prev"}, .Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = AbrirArvore(shell, "Resumo da Folha (relatório substituto) (TnDPRelatFolhaSubstituto)");
  ASSERT_NE(janela, nullptr);
  QWidget* painel = TnShellTeste::Campo(janela, "plAtividades");
  ASSERT_NE(painel, nullptr);
  EXPECT_TRUE(painel->isVisible());

  // the links' grid form, embedded beside the tree; what the user types in its cells goes to the field as typed
  auto* links = painel->findChild<TnFrmCadastro*>();
  ASSERT_NE(links, nullptr);
  TnDMClientDataSet& dm = links->DM();
  const qint64 das =
      Numero("select ID from KIVOATIVIDADES where OWNERID is null and NOME = 'Simples Nacional - DAS'");
  const auto novo = [&](int AAcao) {
    ASSERT_TRUE(TnShellTeste::Clicar(painel, "Novo"));
    EXPECT_EQ(dm.FieldByName("ACAO").AsInteger(), 6);  // a report: every action but execute
    dm.DigitarValor("ATIVIDADEID", das);
    dm.DigitarValor("ACAO", AAcao);
    ASSERT_TRUE(TnShellTeste::Clicar(painel, "Gravar"));
  };
  novo(5);
  EXPECT_EQ(Linhas(QStringLiteral("select ACAO, PESQUISAAVANCADA from KIVOKORVANEMENUATIV where ATIVIDADEID=%1").arg(das)),
            QStringList{"5|0"});
  novo(1);
  EXPECT_TRUE(shell.Dialogos().Mensagens().contains("Esta atividade já está associada a este menu."))
      << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOKORVANEMENUATIV where ATIVIDADEID=%1").arg(das)), 1);
  TnShellTeste::Fechar(janela);
}

// The README's pictures (KIV_SCREENSHOT_DIR; scripts/capturas.sh runs it under xvfb-run): the confirmation João meets
// after the stand-in routine, and the tree of menus with "prev", a report's links shown.
TEST(ShellBaixasAutomaticas, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  {
    TnShellTeste shell({.Agora = kAgora, .Usuario = "JOAO"});
    ASSERT_TRUE(shell.Iniciar());
    shell.AoAbrir(kConfirmar, [&](QWidget* AJanela) {
      TnShellTeste::Aguardar([] { return false; }, 300);
      EXPECT_TRUE(AJanela->grab().save(QDir(pasta).filePath("confirmar-baixas.png")));
      shell.Dialogos().ResponderBotao("Sim");
      TnShellTeste::Fechar(AJanela);
    });
    Rodar(shell);
  }
  TnShellTeste shell({.ArquivosPrograma = {"prev"}, .Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = AbrirArvore(shell, "Apuração do ICMS (rotina substituta) (TnDPApuracaoICMSSubstituta)", true);
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(janela->grab().save(QDir(pasta).filePath("associar-atividades-menus.png")));
}
