#pragma once
// The entry points of the module library, which the program's loader calls (Nutilpacote::AbrirPacote). They live in
// the widget part: besides the classes, they give the library's long jobs the framework's progress frame.
#include <QtGlobal>

extern "C" {
// Registers the library's classes (NkivPkPb::ClassesDaBiblioteca) and installs what the library offers the framework
// (the progress frame of its long jobs, the look-ups of the parameter dialogs' link fields). Raises Exception,
// leaving nothing registered, when a class cannot be registered. Only the first of several loads does it; the
// others count (NkivPkPb::ContarCarga).
Q_DECL_EXPORT void nKivInicializarPacote();
// The reverse, in reverse order, on the last unload only. Running it without a previous initialisation does nothing
// harmful.
Q_DECL_EXPORT void nKivFinalizarPacote();
}
