#pragma once
// What the registration form's sources share (ui/nFrmCadastro_U.cpp builds the form and follows its module,
// ui/nFrmCadastroTamanho_U.cpp sizes and places its window): the form's private state. Only they include it.
#include "app/nDMClientDataSet_U.h"
#include "core/nEvento_U.h"
#include "ui/nFrmCadastro_U.h"

#include <QHash>
#include <QPointer>

#include <utility>
#include <vector>

class QScrollArea;
class QSplitter;

struct TnFrmCadastro::TnPrivado {
  TnConexao Observador;
  TnConexao AvisoTabelas;
  // its tables changed while it held unsaved work: read again once that work is saved or cancelled
  bool AtualizarDepois = false;
  // a value typed into an editor that takes it only on Enter or on leaving (a code, a date), not taken yet
  bool Digitado = false;
  bool AtualizarProprio = false;  // the module has a tool button "Atualizar" of its own
  QSplitter* Divisor = nullptr;     // the grid, the record's fields and the places of details, one over the other
  QScrollArea* Rolagem = nullptr;   // the record's fields
  // On a wide screen, under the grid: the record's fields beside the places of details (one over the other).
  QSplitter* Registro = nullptr;
  QSplitter* DivisorDetalhes = nullptr;
  // A detail's list beside the current row's fields, in a window wide enough for both.
  QSplitter* Lado = nullptr;
  // The splitters follow the form's height until the user moves one or his own come back from the last time.
  bool Automatico = true;
  // his own came back for this showing: checked once shown, a layout that squeezes the fields is not kept
  bool DivisoresRestaurados = false;
  // where each place of details is shown: a page control, or a splitter of details side by side
  std::vector<std::pair<const TnPageControlCadastro*, QWidget*>> Lugares;
  QHash<const TnDMClientDataSet*, QPointer<TnFrmCadastro>> Detalhes;
  QHash<QString, int> IndicePagina;  // field page (upper-cased) -> tab index

  // A height a module asks for, within what a 1366x768 screen leaves for it.
  static int AlturaNaTela(int AAltura);
};
