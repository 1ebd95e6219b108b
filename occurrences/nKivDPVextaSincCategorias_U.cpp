/*
 * Runs the category synchronisation behind OK: the categories fetched by WSGetCategorias go
 * straight into SincCategorias, and success is reported only when neither step raised.
 */
#include "occurrences/nKivDPVextaSincCategorias_U.h"

#include "app/Nutilform_U.h"
#include "model/nKivPkPb_U.h"
#include "occurrences/nKivSincUtils_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPVextaSincCategorias>(
                                               QStringLiteral("TnKivDPVextaSincCategorias"))});

}  // namespace

TnKivDPVextaSincCategorias::TnKivDPVextaSincCategorias() {
  // a dialog without parameters: its title and text say what OK does
  SetCaption(QStringLiteral("Vexta - Sincronizar Categorias"));
  SetTextoExplicativo(TextoExplicativoSincronizacao);
  SetMsgExibir(true);
}

void TnKivDPVextaSincCategorias::Executar() {
  TnDMPowerParam::Executar();
  // The argument is evaluated before the outer Exec starts, so a fetch that raises leaves the
  // stored categories as they were.
  SincCategorias().Exec(WSGetCategorias().Exec());
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Categorias do Vexta sincronizadas com sucesso."));
}
