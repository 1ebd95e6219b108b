#pragma once
// Watches, from inside a job the test started, the progress frames that show over the program's windows: whether a
// bar came into view, the largest range it was given and the furthest it went; on request the frame's cancel button
// is pressed the moment its bar shows, as a user would.
//
// For the window tests (test_ui_*) only. The folder's other test program lists this header too, where no widget
// header may be included: the widget types are the template's, given where it is used (TnVigiaProgresso below, in a
// window test that includes them).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>

class QProgressBar;
class TnFraProgresso;

template <class TBarra, class TFrame>
class TnVigiaProgressoDe : public QObject {
public:
  explicit TnVigiaProgressoDe(bool ACancelar = false) : FCancelar(ACancelar) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TnVigiaProgressoDe() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool Barra = false;  // a progress frame showed a bar
  int Maximo = 0;      // the largest range a bar of it was given
  int Posicao = 0;     // the furthest a bar of it went
  bool Cancelou = false;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() != QEvent::Show) return false;
    auto* barra = qobject_cast<TBarra*>(AObjeto);
    if (!barra) return false;
    TFrame* frame = nullptr;
    for (QObject* o = barra->parent(); o && !frame; o = o->parent()) frame = dynamic_cast<TFrame*>(o);
    if (!frame) return false;
    Barra = true;
    Maximo = std::max(Maximo, barra->maximum());
    // a range given or a step taken moves the bar's value
    QObject::connect(barra, &TBarra::valueChanged, this, [this, barra](int AValor) {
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

using TnVigiaProgresso = TnVigiaProgressoDe<QProgressBar, TnFraProgresso>;
