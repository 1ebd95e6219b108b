#pragma once
// "Vexta - Sincronizar Categorias" (menu "Utilitários"): fetches the help-desk ticket categories from the client
// portal and merges them into KIVOVEXTACATEGORIA (known ids get the new description, new ids are added, the others
// stay). A parameter dialog without parameters; OK runs it.
#include "app/nDMPowerParam_U.h"

class TnKivDPVextaSincCategorias : public TnDMPowerParam {
public:
  TnKivDPVextaSincCategorias();
  void Executar() override;
};
