#pragma once
// The module library nKivPkPb. Its units add their classes to the library's list at static initialisation
//   static const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(), {DefinirClasse<T>("T")});
// and the program's loader (Nutilpacote::AbrirPacote) calls the library's entry point right after loading the file
// (nKivInicializarPacote, model/ui/nKivPkPbPacote_U.h), which registers them all; nKivFinalizarPacote unregisters
// them before the file goes.
#include <QtGlobal>

#include <functional>

namespace Nutilform {
class TnListaClasses;
}

namespace NkivPkPb {
// The classes of this library, in the order their units added them.
Nutilform::TnListaClasses& ClassesDaBiblioteca();

// What a unit puts into the framework while the library is loaded (a callback of the framework's, say): units
// register the pair at static initialisation; the entry point installs them all after the classes, and the
// finalisation takes them back, last first, before the library's code goes.
void RegistrarInstalacao(std::function<void()> AInstalar, std::function<void()> ADesinstalar);
void InstalarTodas();
void DesinstalarTodas();
}  // namespace NkivPkPb

extern "C" {
Q_DECL_EXPORT const char* nKivPkPbVersao();
}
