#include "shell/nKivSSplash_U.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

// The background is drawn rather than shipped as a file: the program folder holds only binaries and switch files.
QPixmap ImagemFundo() {
  QPixmap imagem(700, 467);
  QPainter p(&imagem);
  QLinearGradient fundo(0, 0, 0, imagem.height());
  fundo.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  fundo.setColorAt(1, QColor(0x0b, 0x25, 0x3d));
  p.fillRect(imagem.rect(), fundo);
  p.setPen(QPen(QColor(255, 255, 255, 40), 2));
  for (int x = -imagem.height(); x < imagem.width(); x += 36) p.drawLine(x, imagem.height(), x + imagem.height(), 0);
  return imagem;
}

}  // namespace

TnKivSSplash::TnKivSSplash(QWidget* AParent) : TnFrmSplash(QString(), AParent) {
  setObjectName(QStringLiteral("nKivSSplash"));
  setWindowTitle(QStringLiteral("nKivSSplash"));
  setStyleSheet(QStringLiteral("QLabel { color: white; }"));
  SetImagemFundo(ImagemFundo());  // the window takes the picture's size
}

QStringList TnKivSSplash::GetListaSplashItens() const {
  return QStringLiteral("Contábil;Fiscal;Folha de Pagamento;Patrimônio;Honorários;Protocolo;Mensageiro;Portal do "
                        "Cliente;Documentos")
      .split(u';');
}
