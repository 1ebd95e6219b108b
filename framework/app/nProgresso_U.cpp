/*
 * Records progress calls in public fields: starting a bar resets its position, and advancing adds
 * to it without clamping to the maximum.
 */
#include "app/nProgresso_U.h"

#include <QStringList>

void TnProgressoRegistrado::IniciarTotal(int AMaximo) {
  MaximoTotal = AMaximo;
  PosicaoTotal = 0;
}

void TnProgressoRegistrado::AvancarTotal(int APassos) {
  PosicaoTotal += APassos;
  // The hook sees the position already advanced and may call Cancelar on the object.
  if (AoAvancarTotal) AoAvancarTotal(*this, PosicaoTotal);
}

void TnProgressoRegistrado::IniciarParcial(int AMaximo) {
  MaximoParcial = AMaximo;
  PosicaoParcial = 0;
}

void TnProgressoRegistrado::AvancarParcial(int APassos) { PosicaoParcial += APassos; }

void TnProgressoRegistrado::TextoTotal(const QString& ATexto) {
  TextoTotalAtual = ATexto;
  TextosTotal << ATexto;
}

void TnProgressoRegistrado::Texto(const QString& ATexto) {
  TextoAtual = ATexto;
  Textos << ATexto;
}
