#pragma once
// The editor factory: one editor for each kind of value, made the same way for the parameter form and for the
// registration forms (typed fields of a client dataset). An editor is the widget a form puts in its layout plus the
// value in and out: SetValor shows a value without reporting it back, ValorEditado reports what the user did. It
// also knows read-only; the required mark belongs to the caption beside it (MarcarObrigatorio).
//
// Values, by kind: texts, codes, memos and combos as QString (a combo's option value); integers as qlonglong;
// decimals as double; days and month-years as QDate (a month-year as its first day); date-times as QDateTime;
// yes/no as bool; check lists as the QStringList of the checked values. An empty editor gives an invalid QVariant,
// except texts (an empty QString), yes/no (false) and check lists (an empty list).
#include "app/nDMPowerParam_U.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QWidget;
class TnEditor;
class TnField;
class TnGerentecxGrid;
struct TnDefEditor;

namespace Neditores {
TnEditor* CriarEditor(const TnDefEditor& ADef, QWidget* AParent);
}

enum class TnTipoEditor : quint8 {
  Texto,      // one line
  Inteiro,    // within Minimo..Maximo; its lowest step shows blank and stands for empty
  Decimal,    // with Decimais places
  Data,       // a day, calendar pop-up
  MesAno,     // a month of a year
  DataHora,   // a day and time to the second
  SimNao,     // check box
  Combo,      // one of the options
  CheckList,  // any of the options
  Memo,       // several lines
  Link,       // one code, typed or chosen through the look-up button
  LinkMulti,  // codes and ranges ("1;3;5..9"), typed or chosen through the look-up button
  Grid        // a table over a model; no value
};

struct TnDefEditor {
  TnTipoEditor Tipo = TnTipoEditor::Texto;
  QString Nome{};             // the editor's object name (the look-up button's is "btnLookUp_" + Nome)
  qint64 Minimo = 0;          // integers
  qint64 Maximo = 999999999;
  int Decimais = 2;           // decimals
  int TamanhoMaximo = 0;      // texts, in characters; 0 unlimited
  QString Dica{};             // placeholder of the text kinds
  bool SomenteLeitura = false;
  // Grids: shown by the grid widget bound to this manager (not owned) instead of a plain table over a model.
  TnGerentecxGrid* GerenteGrid = nullptr;
};

// One editor. Owned by its control (a child of it), so it goes with the form.
class TnEditor : public QObject {
  Q_OBJECT
public:
  TnTipoEditor Tipo() const { return FDef.Tipo; }
  const TnDefEditor& Def() const { return FDef; }
  // What a layout holds (for the link kinds a box with the text and the button) and what takes the focus and the
  // typing.
  QWidget* Controle() const { return FControle; }
  QWidget* Editor() const { return FEditor; }
  QPushButton* BotaoLookUp() const { return FBotao; }

  QVariant Valor() const;
  // Shows the value, touching the widget only when it shows something else (a text being typed keeps its cursor);
  // ValorEditado does not follow.
  void SetValor(const QVariant& AValor);
  // Combos and check lists: the options in order; checked values that still exist stay checked.
  void SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes);
  // Grids: the model shown (not owned).
  void SetModelo(QAbstractItemModel* AModelo);
  void SetSomenteLeitura(bool AValor);
  // Takes what is being typed as the user's value (a date typed but not yet confirmed by Enter or by leaving the
  // field); false, with ValorInvalido, when it stands for no value.
  bool Confirmar();
  bool SomenteLeitura() const { return FSomenteLeitura; }

Q_SIGNALS:
  // The user changed the value (typing, choosing, checking).
  void ValorEditado(const QVariant& AValor);
  // The look-up button of a link kind was pressed.
  void LookUpPedido();
  // What the user typed stands for no value (a date that does not exist): the message to show on the field.
  void ValorInvalido(const QString& AMensagem);

private:
  friend TnEditor* Neditores::CriarEditor(const TnDefEditor& ADef, QWidget* AParent);
  TnEditor(const TnDefEditor& ADef, QWidget* AControle, QWidget* AEditor, QPushButton* ABotao);
  void Ligar();
  void Emitir(const QVariant& AValor);

  TnDefEditor FDef;
  QWidget* FControle;
  QWidget* FEditor;
  QPushButton* FBotao;
  bool FSomenteLeitura = false;
  int FMostrando = 0;  // SetValor at work: the widget's signals are not the user's
};

namespace Neditores {

// The editor of that definition; its control is a child of AParent (none: the caller's layout takes it).
TnEditor* CriarEditor(const TnDefEditor& ADef, QWidget* AParent = nullptr);

// Parameters: the editor of a parameter's kind and limits, its value for the editor, and the user's value written
// back through the parameter's own setters (a value it refuses raises EnParam).
TnDefEditor DefEditor(const TnParam& AParam);
QVariant ValorParaEditor(const TnParam& AParam);
void GravarValor(TnParam& AParam, const QVariant& AValor);

// Typed fields of a client dataset: the editor of the field's type, size and read-only flag, the current row's value
// for the editor, and the user's value written to the field (an empty editor clears it).
TnDefEditor DefEditor(const TnField& ACampo);
QVariant ValorParaEditor(const TnField& ACampo);
void GravarValor(TnField& ACampo, const QVariant& AValor);

// The caption of a required value: bold, with "Obrigatório" as its tip and the property "obrigatorio".
void MarcarObrigatorio(QLabel& ARotulo, bool AObrigatorio);

}  // namespace Neditores
