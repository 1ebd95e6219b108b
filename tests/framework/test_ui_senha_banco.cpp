// The program's dialog for the database password: its text says why, the typed text is hidden, OK gives what was
// typed, Cancelar (or Esc) gives up.
#include "core/nConfiguracoes_U.h"
#include "ui/Nutilui_U.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs AAcao on the password dialog once it shows (looked for again every 10 ms).
void Procurar(const std::function<void(QInputDialog&)>& AAcao) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) {
      AAcao(*d);
      return;
    }
  QTimer::singleShot(10, [AAcao] { Procurar(AAcao); });
}

void AoAbrirDialogo(const std::function<void(QInputDialog&)>& AAcao) {
  QTimer::singleShot(0, [AAcao] { Procurar(AAcao); });
}

}  // namespace

TEST(SenhaBancoDialogo, DigitadaEscondidaOkOuCancelar) {
  const TnConfiguracaoBanco cfg;
  const QString motivo = QStringLiteral("O servidor servidor:5432/kiv pede a senha do usuário ana.");
  for (const bool confirmar : {true, false}) {
    SCOPED_TRACE(confirmar);
    QString vista, titulo, botoes;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    AoAbrirDialogo([&](QInputDialog& ADialogo) {
      titulo = ADialogo.windowTitle();
      vista = ADialogo.labelText();
      auto* campo = ADialogo.findChild<QLineEdit*>();
      ASSERT_NE(campo, nullptr);
      eco = campo->echoMode();
      for (QPushButton* b : ADialogo.findChildren<QPushButton*>()) botoes += b->text() + u';';
      QTest::keyClicks(campo, QStringLiteral("s3nh@"));
      if (confirmar) QTest::keyClick(campo, Qt::Key_Return);
      else QTest::keyClick(campo, Qt::Key_Escape);
    });
    QString senha = QStringLiteral("antes");
    EXPECT_EQ(Nutilui::PedirSenhaBanco(cfg, motivo, senha), confirmar);
    EXPECT_EQ(senha, confirmar ? QStringLiteral("s3nh@") : QStringLiteral("antes"));
    EXPECT_EQ(titulo, QStringLiteral("Senha do banco de dados"));
    EXPECT_TRUE(vista.startsWith(motivo)) << vista.toStdString();
    EXPECT_EQ(eco, QLineEdit::Password);
    EXPECT_TRUE(botoes.contains(QStringLiteral("Cancelar"))) << botoes.toStdString();
  }
}
