#pragma once
// The editor factory: one editor for each kind of value, made the same way for the parameter form and for the
// registration forms (typed fields of a client dataset). An editor is the widget a form puts in its layout plus the
// value in and out: SetValor shows a value without reporting it back, ValorEditado reports what the user did. It
// also knows read-only; the required mark belongs to the caption beside it (MarcarObrigatorio).
//
// The factory is an open registry: each kind (app/nDicionarioDados_U.h, TnTipoEditor, with the values each kind
// takes) is one small class registered under its kind, and a kind registered again replaces the framework's own.
#include "app/nDMPowerParam_U.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QWidget;
class TnEditor;
class TnField;
class TnGerentecxGrid;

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
  // The link kinds: the typed code is the user's value once he leaves the field or presses Enter, not at each key
  // (the registration forms check a code against its look-up).
  bool ConfirmarAoSair = false;
  // The link kinds: what the codes stand for, shown beside the button (SetDescricao).
  bool ComDescricao = false;
};

// One editor. Owned by its control (a child of it), so it goes with the form. Each kind derives from it.
class TnEditor : public QObject {
  Q_OBJECT
public:
  ~TnEditor() override;
  TnTipoEditor Tipo() const { return FDef.Tipo; }
  const TnDefEditor& Def() const { return FDef; }
  // What a layout holds (for the link kinds a box with the text and the button) and what takes the focus and the
  // typing.
  QWidget* Controle() const { return FControle; }
  QWidget* Editor() const { return FEditor; }
  QPushButton* BotaoLookUp() const { return FBotao; }

  virtual QVariant Valor() const = 0;
  // Shows the value, touching the widget only when it shows something else (a text being typed keeps its cursor);
  // ValorEditado does not follow.
  void SetValor(const QVariant& AValor);
  // Combos and check lists: the options in order; checked values that still exist stay checked.
  virtual void SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes) { (void)AOpcoes; }
  // Grids: the model shown (not owned).
  virtual void SetModelo(QAbstractItemModel* AModelo) { (void)AModelo; }
  // The link kinds made with ComDescricao: the names of the codes, beside them.
  virtual void SetDescricao(const QString& ATexto) { (void)ATexto; }
  void SetSomenteLeitura(bool AValor);
  // Takes what is being typed as the user's value, as leaving the field does (a date or a code typed but not yet
  // confirmed by Enter, a number half edited): what every action of a form does first, since a tool button takes no
  // focus. False when it was refused: it stands for no value, or the form refused it before (Recusar); either way
  // ValorInvalido tells it, once per action.
  bool Confirmar();
  bool SomenteLeitura() const { return FSomenteLeitura; }

  // The form refused the user's value (a code its look-up does not know, a leaving handler that failed): the editor
  // keeps the focus, and leaving it again with the same text neither repeats the message nor lets the focus go. What
  // the user types next, a pick in its look-up (its button takes no focus) or a value the form shows ends the refusal;
  // Esc ends it too, asking the form to put back the value the field had (Desfazer). AMensagem is its tip meanwhile.
  void Recusar(const QString& AMensagem);
  bool Recusado() const { return FRecusado; }

  // The editor of a form that has the focus (a widget of its own or inside it); nullptr when none does.
  static TnEditor* DoFoco(const QWidget* AJanela);

Q_SIGNALS:
  // The user changed the value (typing, choosing, checking).
  void ValorEditado(const QVariant& AValor);
  // The look-up button of a link kind was pressed.
  void LookUpPedido();
  // What the user typed stands for no value (a date that does not exist): the message to show on the field.
  void ValorInvalido(const QString& AMensagem);
  // The focus left the editor (not for a pop-up of its own).
  void Saiu();
  // The user is typing a value that becomes his only once he confirms it (a date, a code, taken by Enter or on
  // leaving the field): typed work all the same, which a window must not drop unasked.
  void Digitando();
  // Esc on a refused editor: the form puts back the value the field had before the refused attempt.
  void Desfazer();

protected:
  TnEditor(const TnDefEditor& ADef, QWidget* AControle, QWidget* AEditor, QPushButton* ABotao = nullptr);
  // The kind's own display of a value (inside SetValor: the widget's signals are not the user's).
  virtual void Mostrar(const QVariant& AValor) = 0;
  // The kind's part of Confirmar: what is typed becomes the value (ValorEditado when it changed); false when it stands
  // for no value. Kinds whose every key is the value already have nothing to do.
  virtual bool ConfirmarDigitado() { return true; }
  // Check boxes and combos have no read-only state of their own: they are disabled.
  virtual void AplicarSomenteLeitura(bool AValor);
  // Reports the user's value, unless the code is showing one.
  void Emitir(const QVariant& AValor);
  bool Mostrando() const { return FMostrando > 0; }
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
  void TerminarRecusa();
  void ManterFoco();

  TnDefEditor FDef;
  QWidget* FControle;
  QWidget* FEditor;
  QPushButton* FBotao;
  bool FSomenteLeitura = false;
  int FMostrando = 0;
  bool FRecusado = false;
  QString FMensagemRecusa;
  QString FDicaAntesDaRecusa;
  QMetaObject::Connection FFimRecusa;
};

namespace Neditores {

// The editor of that definition; its control is a child of AParent (none: the caller's layout takes it). A kind
// nobody registered raises.
TnEditor* CriarEditor(const TnDefEditor& ADef, QWidget* AParent = nullptr);
// How a kind is made: its widgets and its TnEditor, with the definition's name, hint and read-only state applied
// by the factory afterwards.
using TnFabricaEditor = std::function<TnEditor*(const TnDefEditor& ADef, QWidget* AParent)>;
// Adds a kind, or replaces how one is made; the factory it had (empty for a new kind) comes back.
TnFabricaEditor RegistrarTipoEditor(TnTipoEditor ATipo, TnFabricaEditor AFabrica);
bool TipoEditorRegistrado(TnTipoEditor ATipo);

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
