#pragma once
// "Vexta - Sincronizar Categorias" (menu "Utilitários"): fetches the help-desk ticket categories from the client
// portal and merges them into KIVOVEXTACATEGORIA (known ids get the new description, new ids are added, the others
// stay). A parameter dialog without parameters; OK runs it.
#include "app/nDMPowerParam_U.h"

class TnKivDPVextaSincCategorias : public TnDMPowerParam {
public:
  static inline const QString TextoExplicativoSincronizacao = QStringLiteral(
      "Busca no portal do cliente (Korvane Ozi) as categorias de chamados do Vexta e as grava nas categorias do "
      "escritório: as novas são incluídas, as já conhecidas têm a descrição atualizada e nenhuma é excluída. "
      "Pressione OK para sincronizar.");

  TnKivDPVextaSincCategorias();
  void Executar() override;
};
