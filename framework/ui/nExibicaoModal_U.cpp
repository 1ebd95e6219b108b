// The real modal display of the dialogs that one screen opens from another (Nutildialogo::AbrirDialogo), installed
// when the framework loads.
#include "app/Nutildialogo_U.h"

#include "app/nDataModule_U.h"
#include "core/nException_U.h"
#include "ui/Nutilui_U.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>

namespace {

QWidget* JanelaPrincipal() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

class TnExibicaoModal : public InExibicaoModal {
public:
  void ExibirModal(TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) override {
    QWidget* pai = QApplication::activeModalWidget();
    if (!pai) pai = QApplication::activeWindow();
    QWidget* janela = ADM.FormMenu(pai);
    if (!janela) {
      ADM.ExecutarJob();
      return;
    }
    auto* dialogo = qobject_cast<QDialog*>(janela);
    if (!dialogo)
      throw Exception(QStringLiteral("A janela da classe '%1' não pode ser exibida como diálogo.").arg(ADM.ClassName()));
    if (!AOpcoes.NomeForm.isEmpty()) dialogo->setObjectName(AOpcoes.NomeForm);
    Dimensionar(*dialogo, AOpcoes);
    dialogo->exec();
  }

private:
  static void Dimensionar(QDialog& ADialogo, const TnOpcoesDialogo& AOpcoes) {
    QWidget* principal = AOpcoes.FracaoLarguraPrincipal > 0 ? JanelaPrincipal() : nullptr;
    // a form not resized by its module yet takes the size it asks for
    QSize tamanho = ADialogo.testAttribute(Qt::WA_Resized) ? ADialogo.size() : ADialogo.sizeHint();
    if (principal) tamanho.setWidth(static_cast<int>(principal->width() * AOpcoes.FracaoLarguraPrincipal));
    else if (AOpcoes.Largura > 0) tamanho.setWidth(AOpcoes.Largura);
    if (AOpcoes.Altura > 0) tamanho.setHeight(AOpcoes.Altura);
    // never beyond the screen: its content scrolls and its buttons stay in reach
    const QScreen* tela = principal ? principal->screen() : ADialogo.screen();
    if (tela) tamanho = tamanho.boundedTo(tela->availableGeometry().size());
    ADialogo.resize(tamanho.expandedTo(ADialogo.minimumSize()).boundedTo(ADialogo.maximumSize()));
    // the size and place given here stand: the form does not put back the ones the user left it at
    ADialogo.setProperty("nDimensionadoPeloAbridor", true);
    if (principal) {
      // by the client areas: the frame is not known before the dialog shows
      QRect r(QPoint(), ADialogo.size());
      r.moveCenter(principal->geometry().center());
      ADialogo.setGeometry(r);
    }
    // the window manager's title bar and borders inside the screen too, once it has framed the dialog
    Nutilui::CaberNaTela(&ADialogo);
  }
};

const bool gExibicaoInstalada = [] {
  InExibicaoModal::Definir(std::make_shared<TnExibicaoModal>());
  return true;
}();

}  // namespace
