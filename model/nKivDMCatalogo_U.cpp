/*
 * Keeps the last SELECT given to Filtrar so that Refresh can run it again, though Refresh drops it
 * when the dataset is closed or has no rows.
 */
#include "model/nKivDMCatalogo_U.h"

void TnKivDCLookUpFiltro::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  ClasseFormConsulta = QStringLiteral("TnFrmConGridInativo");
  FSqlAtual.clear();
}

void TnKivDCLookUpFiltro::Refresh() {
  if (!nClientDataSet().Active() || nClientDataSet().IsEmpty()) FSqlAtual.clear();
  if (!FSqlAtual.isEmpty()) Filtrar(FSqlAtual);
}

void TnKivDCLookUpFiltro::Filtrar(const QString& ASql) {
  nClientDataSet().Close();
  FSqlAtual = ASql;
  FetchRegistros2(ASql);
}
