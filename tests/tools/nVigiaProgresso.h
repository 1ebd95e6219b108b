#pragma once
// Watches, from inside a job the test started, the progress frames that show over the program's windows: whether a
// bar came into view, the largest range it was given and the furthest it went; on request the frame's cancel button
// is pressed the moment its bar shows, as a user would.
//
// The window tests (test_ui_*) watch the frames (TnVigiaProgresso); the folder's other test program lists this header
// too, where no widget header may be included: the widget types are the template's, given where it is used (in a
// window test that includes them). TnProgressoLacos follows a job run without a window.
#include "app/nProgresso_U.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <algorithm>
#include <vector>

// A progress for a job run without a window (a report's SetProgresso) that follows its loops: each partial bar started
// is a loop (its text and rows, how far its bar went, how often the cancel was asked in it). It keeps the most rows a
// bar moved between two looks at the cancel and, with CancelarNoLaco, answers the cancel at the first look inside
// that loop (from 0) once its bar moved, as a user's click in the middle of it.
class TnProgressoLacos : public InProgresso {
public:
  struct TnLaco {
    QString Texto;
    int Linhas = 0;
    int Feitas = 0;
    int Olhadas = 0;
  };
  std::vector<TnLaco> Lacos;
  int Olhadas = 0;      // looks at the cancel, in all
  int MaiorTrecho = 0;  // rows a bar moved between two looks at the cancel
  int CancelarNoLaco = -1;
  bool Cancelou = false;

  void IniciarTotal(int) override {}
  void AvancarTotal(int = 1) override {}
  void IniciarParcial(int AMaximo) override {
    if (AMaximo > 0) Lacos.push_back({FTexto, AMaximo});
    FTrecho = 0;
  }
  void AvancarParcial(int APassos = 1) override {
    if (!Lacos.empty()) Lacos.back().Feitas += APassos;
    FTrecho += APassos;
    MaiorTrecho = std::max(MaiorTrecho, FTrecho);
  }
  void Texto(const QString& ATexto) override { FTexto = ATexto; }
  // the job's look at the cancel counts here
  bool Cancelado() const override { return const_cast<TnProgressoLacos*>(this)->Olhar(); }

private:
  bool Olhar() {
    ++Olhadas;
    FTrecho = 0;
    if (Lacos.empty()) return Cancelou;
    TnLaco& laco = Lacos.back();
    ++laco.Olhadas;
    if (int(Lacos.size()) - 1 == CancelarNoLaco && laco.Feitas > 0) Cancelou = true;
    return Cancelou;
  }
  QString FTexto;
  int FTrecho = 0;
};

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
