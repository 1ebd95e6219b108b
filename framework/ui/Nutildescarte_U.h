#pragma once
// Typed work a window would drop on closing, and the one question before it goes ("Descartar as alterações?").
// A form holding work the user typed that would be written (a registration module's pending rows, a value typed
// and not yet taken) makes a TnTrabalhoDigitado as its child: whether it holds any, and how it is dropped. The
// window that closes (Esc, its close button, "Fechar", the program closing) asks over every one inside it, its own,
// its details' and those of a form embedded in it, in one question. A search or a filter is no such work.
#include <QObject>
#include <functional>

class QWidget;

class TnTrabalhoDigitado : public QObject {
  Q_OBJECT
public:
  // ATem: whether the form holds work now. ADescartar: the work dropped. AMostrar: the form shows what was read,
  // once every form of the window dropped its work (a master's drop takes its details' along).
  TnTrabalhoDigitado(QObject* ADono, std::function<bool()> ATem, std::function<void()> ADescartar,
                     std::function<void()> AMostrar = {});
  bool Tem() const { return FTem(); }
  void Descartar() { FDescartar(); }
  void Mostrar() {
    if (FMostrar) FMostrar();
  }

private:
  std::function<bool()> FTem;
  std::function<void()> FDescartar;
  std::function<void()> FMostrar;
};

namespace Nutildescarte {

// Whether the forms inside AJanela (itself included) hold typed work.
bool TemTrabalhoNaoGravado(const QWidget* AJanela);
// That work dropped everywhere in AJanela, its forms showing the rows as they were read.
void DescartarTrabalho(QWidget* AJanela);
// Before AJanela closes: over typed work, asks "Descartar as alterações?"; "Sim" drops it (true), "Não" keeps the
// window open with it (false). Without work, true at once.
bool PodeFechar(QWidget* AJanela);

}  // namespace Nutildescarte
