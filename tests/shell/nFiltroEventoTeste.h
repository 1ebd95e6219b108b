#pragma once
// Calls back on every event of the objects it is installed on (the application, for a test's scope): a test sees a
// window the moment it shows, or a frame the moment a job opens it, without waiting for it from outside.
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

class TnFiltroEvento : public QObject {
public:
  explicit TnFiltroEvento(std::function<void(QObject*, QEvent*)> AAcao) : FAcao(std::move(AAcao)) {}

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    FAcao(AObjeto, AEvento);
    return QObject::eventFilter(AObjeto, AEvento);
  }

private:
  std::function<void(QObject*, QEvent*)> FAcao;
};
