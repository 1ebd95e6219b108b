// The module library. Its units register their classes with the framework when the library is loaded.
#include "model/nKivPkPb_U.h"

#include "app/Nutilform_U.h"

namespace NkivPkPb {

Nutilform::TnListaClasses& ClassesDaBiblioteca() {
  // function-local: units of any order can add to it during static initialisation
  static Nutilform::TnListaClasses lista;
  return lista;
}

}  // namespace NkivPkPb

extern "C" const char* nKivPkPbVersao() { return "0.1"; }
