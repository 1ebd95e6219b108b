#pragma once
// The module library nKivPkPb. Its units add their classes to the library's list at static initialisation
//   static const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(), {DefinirClasse<T>("T")});
// and the program's loader (Nutilpacote::AbrirPacote) calls nKivInicializarPacote right after loading the file,
// which registers them all; nKivFinalizarPacote unregisters them before the file goes.
#include <QtGlobal>

namespace Nutilform {
class TnListaClasses;
}

namespace NkivPkPb {
// The classes of this library, in the order their units added them.
Nutilform::TnListaClasses& ClassesDaBiblioteca();
}  // namespace NkivPkPb

extern "C" {
Q_DECL_EXPORT const char* nKivPkPbVersao();
// Registers the library's classes and installs what the library offers the framework (the progress frame of its
// long jobs, the look-ups of the parameter dialogs' link fields). Raises Exception, leaving nothing registered, when a class cannot be registered.
Q_DECL_EXPORT void nKivInicializarPacote();
// The reverse, in reverse order. Running it without a previous initialisation does nothing harmful.
Q_DECL_EXPORT void nKivFinalizarPacote();
}
