// Typed work is never closed away unasked ("Descartar as alterações?"), and Esc in a detail's page undoes only
// that page's edit: registration windows of the catalogue in the real shell over the sample office.
#include "app/nDMClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// Typed work is not closed away unasked: Esc, the title bar's close button and the program closing from its menu ask
// "Descartar as alterações?" over an activity's name edited, or over its periodicity's day edited on its page. "Não"
// keeps the window open with the edit; "Sim" drops it and closes.
TEST(DescarteCadastro, FecharComAlteracaoPerguntaAntesDeDescartar) {
  enum class Fechamento : quint8 { Esc, BotaoFechar, Programa };
  struct Caso {
    QString Nome;
    Fechamento Como;
    QString Detalhe{};  // the detail whose field is edited; empty: the activity's name
  };
  const std::vector<Caso> casos = {
      {.Nome = "Esc sobre o nome", .Como = Fechamento::Esc},
      {.Nome = "botão fechar com a periodicidade alterada", .Como = Fechamento::BotaoFechar,
       .Detalhe = "TnKivDMKivoAtividadePeriod"},
      {.Nome = "programa fechado pelo menu", .Como = Fechamento::Programa},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome.toStdString());
    TnShellTeste shell;
    ASSERT_TRUE(shell.Iniciar());
    // the window and its module go once it closes
    QPointer<TnFrmCadastro> j = dynamic_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Atividades")));
    ASSERT_NE(j, nullptr);
    TnDMClientDataSet& dm = j->DM();
    const qint64 id = dm.FieldByName("ID").AsLargeInt();
    const QString sqlNome = QStringLiteral("select NOME from KIVOATIVIDADES where ID=%1").arg(id);
    const QString sqlDia = QStringLiteral("select CADAXDIASMESESXDIAS from KIVOATIVIDADEPERIOD where ATIVIDADEID=%1").arg(id);
    const QString nomeAntes = Nfixtures::Valor(sqlNome).toString();
    const qint64 diaAntes = Nfixtures::Numero(sqlDia);
    QWidget* editado = nullptr;
    QString valorEditado;
    if (c.Detalhe.isEmpty()) {
      editado = Ncadastrotela::Campo(j, "NOME");
      valorEditado = QStringLiteral("Nome digitado sem gravar");
    } else {
      TnFrmCadastro* d = j->FormDetalhe(c.Detalhe);
      ASSERT_NE(d, nullptr);
      j->PaginasDetalhes()->setCurrentWidget(d);
      editado = Ncadastrotela::Campo(d, "CADAXDIASMESESXDIAS");
      valorEditado = QString::number(diaAntes + 1);
    }
    ASSERT_NE(editado, nullptr);
    TnShellTeste::Digitar(editado, valorEditado);
    ASSERT_TRUE(dm.TemAlteracaoPendente());
    const auto fechar = [&] {
      switch (c.Como) {
      case Fechamento::Esc:
        editado->setFocus();
        QTest::keyClick(editado, Qt::Key_Escape);
        break;
      case Fechamento::BotaoFechar: TnShellTeste::Fechar(j); break;
      case Fechamento::Programa: shell.Janela().close(); break;
      }
      QCoreApplication::processEvents();
    };
    const auto texto = [editado] {
      if (auto* l = qobject_cast<QLineEdit*>(editado)) return l->text();
      return qobject_cast<QAbstractSpinBox*>(editado)->text();
    };

    shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
    fechar();
    const auto& registros = shell.Dialogos().Registros();
    EXPECT_EQ(registros.empty() ? QString() : registros.back().Texto, QStringLiteral("Descartar as alterações?"));
    ASSERT_TRUE(j && j->isVisible());
    EXPECT_EQ(texto(), valorEditado);
    EXPECT_TRUE(dm.TemAlteracaoPendente());

    shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
    fechar();
    EXPECT_EQ(shell.Dialogos().RespostasPendentes(), 0);
    EXPECT_TRUE(!j || !j->isVisible());
    EXPECT_EQ(Nfixtures::Valor(sqlNome).toString(), nomeAntes);
    EXPECT_EQ(Nfixtures::Numero(sqlDia), diaAntes);
  }
}

// Esc in the editor of a detail's page (an activity's periodicity, its day 10 typed over as 11) puts the detail's
// value back and leaves the page as it was: its grid, tool bar and fields in view, nothing pending, the window open.
TEST(DescarteCadastro, EscNoEditorDoDetalheDesfazEMantemAPagina) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  auto* j = dynamic_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Atividades")));
  ASSERT_NE(j, nullptr);
  TnFrmCadastro* d = j->FormDetalhe(QStringLiteral("TnKivDMKivoAtividadePeriod"));
  ASSERT_NE(d, nullptr);
  j->PaginasDetalhes()->setCurrentWidget(d);
  QCoreApplication::processEvents();
  auto* dia = qobject_cast<QAbstractSpinBox*>(Ncadastrotela::Campo(d, "CADAXDIASMESESXDIAS"));
  ASSERT_NE(dia, nullptr);
  ASSERT_TRUE(dia->isVisible());
  const QString antes = dia->text();
  ASSERT_FALSE(antes.trimmed().isEmpty());
  QApplication::setActiveWindow(j);
  dia->setFocus();
  QTest::keyClick(dia, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dia, QString::number(antes.trimmed().toInt() + 1));
  ASSERT_TRUE(d->AcaoGravar()->isEnabled());
  const qsizetype mensagens = shell.Dialogos().Registros().size();

  QTest::keyClick(dia, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(dia->text(), antes);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->Grade()->isVisible());
  EXPECT_TRUE(dia->isVisible());
  EXPECT_TRUE(j->isVisible());
  EXPECT_FALSE(j->DM().TemAlteracaoPendente());
  EXPECT_FALSE(d->AcaoGravar()->isEnabled());
  EXPECT_EQ(shell.Dialogos().Registros().size(), mensagens);  // nothing asked
}
