// The module library. Its units register their classes with the framework when the library is loaded.
#include "model/nKivPkPb_U.h"

#include "app/Nutilform_U.h"

#include <utility>
#include <vector>

namespace NkivPkPb {

Nutilform::TnListaClasses& ClassesDaBiblioteca() {
  // function-local: units of any order can add to it during static initialisation
  static Nutilform::TnListaClasses lista;
  return lista;
}

namespace {
struct TnInstalacao {
  std::function<void()> Instalar, Desinstalar;
};
std::vector<TnInstalacao>& Instalacoes() {
  static std::vector<TnInstalacao> lista;
  return lista;
}
}  // namespace

void RegistrarInstalacao(std::function<void()> AInstalar, std::function<void()> ADesinstalar) {
  Instalacoes().push_back({std::move(AInstalar), std::move(ADesinstalar)});
}

void InstalarTodas() {
  for (const TnInstalacao& i : Instalacoes()) i.Instalar();
}

void DesinstalarTodas() {
  for (auto it = Instalacoes().rbegin(); it != Instalacoes().rend(); ++it) it->Desinstalar();
}

namespace {
int gCargas = 0;  // the loader runs on the program's one thread
}

bool ContarCarga() { return ++gCargas == 1; }

bool DescontarCarga() {
  if (gCargas == 0) return false;
  return --gCargas == 0;
}

int Cargas() { return gCargas; }

}  // namespace NkivPkPb

extern "C" const char* nKivPkPbVersao() { return "0.1"; }
