/*
 * Builds the frame's widgets once, in the constructor, and afterwards only changes what they show.
 * Atualizar copies the counter texts and the chosen item from the TnKivFarolAgenda, first at the
 * end of construction and then at each Atualizado signal. Clicks travel the other way, out through
 * the two callbacks, and change no counter here. The frame keeps a reference to the
 * TnKivFarolAgenda, which must therefore outlive it.
 */
#include "agenda/ui/nKivFrmFarol_U.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
struct TnDefPainel {
  TnKivContadorFarol Contador;
  const char* Nome;
  const char* Rotulo;
  const char* Hint;
  QColor Cor;
};
}  // namespace

TFrmFarol::TFrmFarol(TnKivFarolAgenda& AFarol, QWidget* AParent) : QFrame(AParent), FFarol(AFarol) {
  setObjectName(QStringLiteral("FrmFarol"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(10, 10, 10, 10);
  auto* esquerda = new QVBoxLayout;
  auto* titulo = new QLabel(QStringLiteral("Minhas atividades"), this);
  titulo->setObjectName(QStringLiteral("lblTitulo"));
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setStyleSheet(QStringLiteral("font: bold 20px Tahoma; color: gray;"));
  esquerda->addWidget(titulo);
  auto* grade = new QGridLayout;
  grade->setSpacing(2);
  const TnDefPainel paineis[3] = {
      {TnKivContadorFarol::EmAtraso, "pnlEmAtraso", "Em atraso", "Atividades em atraso", QColor(217, 83, 79)},
      {TnKivContadorFarol::AVencer, "pnlAVencer", "A vencer", "Atividades a vencer", QColor(92, 184, 92)},
      {TnKivContadorFarol::DoDia, "pnlDoDia", "Do dia", "Atividades do dia", QColor(51, 122, 183)},
  };
  for (int i = 0; i < 3; ++i) {
    const TnDefPainel& d = paineis[i];
    auto* p = new QPushButton(QStringLiteral("-"), this);
    p->setObjectName(QString::fromLatin1(d.Nome));
    p->setToolTip(QString::fromUtf8(d.Hint));
    p->setCursor(Qt::PointingHandCursor);
    p->setFlat(true);
    p->setMinimumSize(90, 35);
    // for the button itself: a sheet without a selector would paint the button's tooltip too, white on the
    // panel's colour over the labels
    p->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font: 22px Tahoma; border: none; }")
                         .arg(d.Cor.name()));
    // Copied by value for the lambda, because d refers to the local array paineis, which is gone
    // once the constructor returns.
    const TnKivContadorFarol contador = d.Contador;
    // The callback is tested at each click, so it may be set after construction or left empty.
    connect(p, &QPushButton::clicked, this, [this, contador] {
      if (OnClicarContador) OnClicarContador(contador);
    });
    // The slot comes from the enum value, while the column on screen follows i. Atualizar and the
    // three integer getters use the slots 0 to 2 by number, so reordering the enum breaks them.
    FPaineis[static_cast<int>(d.Contador)] = p;
    grade->addWidget(p, 0, i);
    auto* l = new QLabel(QString::fromUtf8(d.Rotulo), this);
    // Drops the three letters "pnl": "pnlEmAtraso" gives "lblEmAtraso".
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(d.Nome).mid(3));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font: bold 11px Tahoma; color: gray;"));
    grade->addWidget(l, 1, i);
  }
  esquerda->addLayout(grade);
  h->addLayout(esquerda);

  auto* rg = new QGroupBox(QStringLiteral("Vencimento"), this);
  rg->setObjectName(QStringLiteral("RGvenciemnto"));
  rg->setToolTip(QStringLiteral("Atualizar Total Atividades pelo Vencimento"));
  auto* v = new QVBoxLayout(rg);
  auto* grupo = new QButtonGroup(this);
  const char* itens[2] = {"Interno", "Legal"};
  for (int i = 0; i < 2; ++i) {
    FItens[i] = new QRadioButton(QString::fromLatin1(itens[i]), rg);
    FItens[i]->setObjectName(QStringLiteral("rb") + QString::fromLatin1(itens[i]));
    // The id i is what idClicked hands to OnEscolherVencimento.
    grupo->addButton(FItens[i], i);
    v->addWidget(FItens[i]);
  }
  // idClicked comes from a user's click and not from setChecked, so Atualizar can mark an item
  // without calling back.
  connect(grupo, &QButtonGroup::idClicked, this, [this](int AIndice) {
    if (OnEscolherVencimento) OnEscolherVencimento(AIndice);
  });
  h->addWidget(rg);
  connect(&FFarol, &TnKivFarolAgenda::Atualizado, this, &TFrmFarol::Atualizar);
  // Must come last, since it writes to the buttons and radio items created above.
  Atualizar();
}

void TFrmFarol::Atualizar() {
  for (int i = 0; i < 3; ++i) FPaineis[i]->setText(FFarol.Texto(static_cast<TnKivContadorFarol>(i)));
  const int item = FFarol.ItemVencimento();
  // Any other index leaves the current mark untouched.
  if (item >= 0 && item < 2) FItens[item]->setChecked(true);
}

int TFrmFarol::EmAtraso() const { return FPaineis[0]->text().toInt(); }
int TFrmFarol::AVencer() const { return FPaineis[1]->text().toInt(); }
int TFrmFarol::DoDia() const { return FPaineis[2]->text().toInt(); }
QPushButton* TFrmFarol::Painel(TnKivContadorFarol AContador) const { return FPaineis[static_cast<int>(AContador)]; }
QRadioButton* TFrmFarol::Item(int AIndice) const { return AIndice >= 0 && AIndice < 2 ? FItens[AIndice] : nullptr; }
