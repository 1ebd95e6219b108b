// The traffic light's panels on a screen: each panel's hint is shown as any hint is, not in the panel's colours
// (white on red painted over the labels beside it).
#include "agenda/nKivFarolAgenda_U.h"
#include "agenda/ui/nKivFrmFarol_U.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QToolTip>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(KivFarolAgenda, DicaDosPaineisSemAsCoresDoPainel) {
  TnKivFarolAgenda farol([](TnKivContadorFarol, bool) { return 3; }, [] { return 5; });
  TFrmFarol frm(farol);
  frm.show();
  for (const char* nome : {"pnlEmAtraso", "pnlAVencer", "pnlDoDia"}) {
    SCOPED_TRACE(nome);
    auto* painel = frm.findChild<QPushButton*>(QString::fromLatin1(nome));
    ASSERT_NE(painel, nullptr);
    ASSERT_FALSE(painel->toolTip().isEmpty());
    QToolTip::showText(painel->mapToGlobal(QPoint(5, 5)), painel->toolTip(), painel);
    QWidget* dica = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&dica] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("qtooltip_label") && w->isVisible()) dica = w;
      return dica != nullptr;
    }, 60000));
    // the panel's colour, as the panel paints it
    const QImage imagemPainel = painel->grab().toImage();
    const QColor fundoPainel = imagemPainel.pixelColor(2, 2);
    const QImage imagem = dica->grab().toImage();
    int iguais = 0;
    for (int y = 0; y < imagem.height(); ++y)
      for (int x = 0; x < imagem.width(); ++x) {
        const QColor c = imagem.pixelColor(x, y);
        if (std::abs(c.red() - fundoPainel.red()) + std::abs(c.green() - fundoPainel.green()) +
                std::abs(c.blue() - fundoPainel.blue()) < 30)
          ++iguais;
      }
    EXPECT_LT(iguais, imagem.width() * imagem.height() / 10)
        << "a dica pintada com " << qPrintable(fundoPainel.name());
    QToolTip::hideText();
    // Qt deletes a hidden tip
    QTest::qWaitFor([d = QPointer<QWidget>(dica)] { return !d || !d->isVisible(); }, 60000);
  }
}
