#pragma once
// The suite's data dictionary, without widgets: what a dictionary entry named by a field ("DICSIMNAO", "DICDATA",
// "SEQ", "CODKATIVIDADE"...) gives it: the editor kind, the size, the display mask, the caption, the enumerated
// captions, the sequence and numbering, and the look-up that fills it. The registration data modules ask it which
// editor a field gets (a test under QCoreApplication can ask too); the editor factory (ui/nEditores_U.h) makes
// the editor of that kind. Names match without regard to case; entries can be added at run time.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The kinds of editor the factory makes, for parameters and for fields. Values, by kind: texts, codes, memos and
// combos as QString (a combo's option value); integers as qlonglong; decimals as double; days and month-years as
// QDate (a month-year as its first day); date-times as QDateTime; yes/no as bool; check lists as the QStringList of
// the checked values. An empty editor gives an invalid QVariant, except texts (an empty QString), yes/no (false)
// and check lists (an empty list).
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

// One option of a combo or check list: the caption shown and the value kept.
struct TnOpcaoParametro {
  QString Caption;
  QString Valor;
  bool operator==(const TnOpcaoParametro&) const = default;
};

// A dictionary entry. Members left empty give nothing: the field keeps its own declaration.
struct TnEntradaDicionarioDados {
  std::optional<TnTipoEditor> Editor{};  // none: the kind of the field's type
  QString Caption{};
  int Tamanho = 0;             // characters of a text, digits of a number
  QString Mascara{};           // display format ("0000", "dd/MM/yyyy")
  QString NomesValores{};      // "caption=value" lines of an enumerated value
  QString NomeSequence{};      // named sequence of new ids
  bool NumerarNoMestre = false;  // the next number among the rows of the same master ("SEQ")
  QString LookUp{};            // class of the look-up that fills the value
  QString LookUpChave{};       // its column giving the value; empty: its key
  QString LookUpResultado{};   // its column shown beside the value
};

namespace Ndicionario {

// The entry of that name; none when the dictionary does not know it.
std::optional<TnEntradaDicionarioDados> Entrada(const QString& ANome);
// Adds or replaces an entry.
void Registrar(const QString& ANome, const TnEntradaDicionarioDados& AEntrada);

// "caption=value" items separated by ";" or line breaks; an item without "=" is its own value.
QList<TnOpcaoParametro> InterpretarOpcoes(const QString& ANomesValores);
// The caption of a value among options; the value itself when no option has it.
QString CaptionDoValor(const QList<TnOpcaoParametro>& AOpcoes, const QString& AValor);

// A stored value as an editor of that kind takes it, and back. Yes/no is kept as "1"/"0", a check list as its
// checked values separated by ";".
QVariant ValorParaEditor(TnTipoEditor ATipo, const QVariant& AValor);
QVariant ValorDoEditor(TnTipoEditor ATipo, const QVariant& AValor);
// The text a grid or report shows for a stored value of that kind: the captions of combos and check lists, "Sim"
// or "Não" for yes/no; empty when the kind shows the value as it is.
std::optional<QString> TextoExibicao(TnTipoEditor ATipo, const QList<TnOpcaoParametro>& AOpcoes, const QVariant& AValor);

}  // namespace Ndicionario
