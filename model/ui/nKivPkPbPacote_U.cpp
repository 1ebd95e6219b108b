#include "model/ui/nKivPkPbPacote_U.h"

#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nUtilitarios_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"
#include "ui/Nutilui_U.h"

extern "C" void nKivInicializarPacote() {
  // a further load of the same library finds everything in place
  if (!NkivPkPb::ContarCarga()) return;
  try {
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
  } catch (...) {
    NkivPkPb::DescontarCarga();
    throw;
  }
  NkivPkPb::InstalarTodas();
  // long jobs show the framework's progress frame while the library runs inside the program
  TnKivUtilitarios::DefinirFabricaProgresso(Nutilui::FabricaProgresso());
  // the link fields of every parameter dialog open their look-up classes, which this library registers
  TnDMPowerParam::DefinirServicoLookUp(&TnKivUtilConsultas::ConsultarParametro);
}

extern "C" void nKivFinalizarPacote() {
  // only the last unload takes it down: another load still uses the library
  if (!NkivPkPb::DescontarCarga()) return;
  // back to the null progress and to no look-up, as before the library came
  TnDMPowerParam::DefinirServicoLookUp({});
  TnKivUtilitarios::DefinirFabricaProgresso({});
  // the callbacks the units put into the framework call code that leaves with the library
  NkivPkPb::DesinstalarTodas();
  NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
  // the singletons' code leaves with the library: free them now, not at the program's exit
  Nutil::DestruirUtilitarios();
}
