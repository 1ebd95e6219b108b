#include "ui/Nutildescarte_U.h"

#include "app/Ndialogs_U.h"

#include <QWidget>

#include <algorithm>

TnTrabalhoDigitado::TnTrabalhoDigitado(QObject* ADono, std::function<bool()> ATem, std::function<void()> ADescartar,
                                       std::function<void()> AMostrar)
    : QObject(ADono), FTem(std::move(ATem)), FDescartar(std::move(ADescartar)), FMostrar(std::move(AMostrar)) {
  setObjectName(QStringLiteral("nTrabalhoDigitado"));
}

namespace {

// In the order the forms were made: a window's own before its details'. A window opened over it and closed since
// (a dialog kept as its child) holds nothing to ask about.
QList<TnTrabalhoDigitado*> Trabalhos(const QWidget* AJanela) {
  QList<TnTrabalhoDigitado*> r;
  if (!AJanela) return r;
  for (TnTrabalhoDigitado* t : AJanela->findChildren<TnTrabalhoDigitado*>()) {
    const auto* form = qobject_cast<const QWidget*>(t->parent());
    const QWidget* janela = form ? form->window() : nullptr;
    if (janela && janela != AJanela->window() && !janela->isVisible()) continue;
    r << t;
  }
  return r;
}

}  // namespace

namespace Nutildescarte {

bool TemTrabalhoNaoGravado(const QWidget* AJanela) {
  const QList<TnTrabalhoDigitado*> trabalhos = Trabalhos(AJanela);
  return std::any_of(trabalhos.begin(), trabalhos.end(), [](const TnTrabalhoDigitado* t) { return t->Tem(); });
}

void DescartarTrabalho(QWidget* AJanela) {
  const QList<TnTrabalhoDigitado*> trabalhos = Trabalhos(AJanela);
  for (TnTrabalhoDigitado* t : trabalhos) t->Descartar();
  for (TnTrabalhoDigitado* t : trabalhos) t->Mostrar();
}

bool PodeFechar(QWidget* AJanela) {
  if (!TemTrabalhoNaoGravado(AJanela)) return true;
  if (!Ndialogs::ConfirmarDescarte()) return false;
  DescartarTrabalho(AJanela);
  return true;
}

}  // namespace Nutildescarte
