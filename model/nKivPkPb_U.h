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

// The library's load counter. The file may be loaded more than once into one process (a second host of the suite,
// another name of the same file): its entry points set it up on the first load only and take it down on the last
// unload. Contar answers whether this is the first load; Descontar whether this was the last (false also when it was
// not loaded at all); Cargas how many loads are open.
bool ContarCarga();
bool DescontarCarga();
int Cargas();
}  // namespace NkivPkPb

extern "C" {
Q_DECL_EXPORT const char* nKivPkPbVersao();
}
