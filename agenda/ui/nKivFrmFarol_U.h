#pragma once
// TFrmFarol: the traffic-light frame of the agenda window ("Minhas atividades"): three coloured counters (overdue,
// due soon, due today) and the "Vencimento" choice. It only shows a TnKivFarolAgenda and passes the user's clicks on.
#include "agenda/nKivFarolAgenda_U.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

class TFrmFarol : public QFrame {
  Q_OBJECT
public:
  TFrmFarol(TnKivFarolAgenda& AFarol, QWidget* AParent = nullptr);

  // The counters as integers: 0 while they show "-".
  int EmAtraso() const;
  int AVencer() const;
  int DoDia() const;
  QPushButton* Painel(TnKivContadorFarol AContador) const;
  QRadioButton* Item(int AIndice) const;  // 0 "Interno", 1 "Legal"

  // A counter was clicked; the "Vencimento" choice was picked.
  std::function<void(TnKivContadorFarol)> OnClicarContador;
  std::function<void(int AIndice)> OnEscolherVencimento;

private:
  void Atualizar();
  TnKivFarolAgenda& FFarol;
  QPushButton* FPaineis[3] = {};
  QRadioButton* FItens[2] = {};
};

using TFormOnResize = std::function<void(QObject* ASender)>;
