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

// In the order the forms were made: a window's own before its details'.
QList<TnTrabalhoDigitado*> Trabalhos(const QWidget* AJanela) {
  return AJanela ? AJanela->findChildren<TnTrabalhoDigitado*>() : QList<TnTrabalhoDigitado*>();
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
