#pragma once
// Watches, from inside a job the test started, the progress frames that show over the program's windows: whether a
// bar came into view, the largest range it was given and the furthest it went; on request the frame's cancel button
// is pressed the moment its bar shows, as a user would.
#include "ui/nFraProgresso_U.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>

class TnVigiaProgresso : public QObject {
public:
  explicit TnVigiaProgresso(bool ACancelar = false) : FCancelar(ACancelar) { qApp->installEventFilter(this); }
  ~TnVigiaProgresso() override { qApp->removeEventFilter(this); }

  bool Barra = false;  // a progress frame showed a bar
  int Maximo = 0;      // the largest range a bar of it was given
  int Posicao = 0;     // the furthest a bar of it went
  bool Cancelou = false;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() != QEvent::Show) return false;
    auto* barra = qobject_cast<QProgressBar*>(AObjeto);
    if (!barra) return false;
    TnFraProgresso* frame = nullptr;
    for (QObject* o = barra->parent(); o && !frame; o = o->parent()) frame = dynamic_cast<TnFraProgresso*>(o);
    if (!frame) return false;
    Barra = true;
    Maximo = std::max(Maximo, barra->maximum());
    // a range given or a step taken moves the bar's value
    QObject::connect(barra, &QProgressBar::valueChanged, this, [this, barra](int AValor) {
      Maximo = std::max(Maximo, barra->maximum());
      Posicao = std::max(Posicao, AValor);
    });
    if (FCancelar && !Cancelou) {
      frame->Cancelar();
      Cancelou = true;
    }
    return false;
  }

private:
  bool FCancelar;
};
