#pragma once
// The result of a custom query (see app/nConsultaPersonalizada_U.h) in a dialog's grid, and its export.
#include "app/nDMPowerParam_U.h"

#include <memory>

class TnClientDataSet;

// A dialog that shows a query's rows in its result grid and writes them to CSV ("Exportar"): the query builder and
// the runner of a saved query.
class TnDPResultadoConsulta : public TnDMPowerParamcxGrid {
public:
  TnDPResultadoConsulta();
  ~TnDPResultadoConsulta() override;
  TnClientDataSet& CdsResultado() const { return *FCdsResultado; }
  // Writes the rows shown to AArquivo (empty: asks where); false when the user gives up.
  bool Exportar(const QString& AArquivo = {});

protected:
  // Shows ALinhas in the result grid, its columns sized to their content, and tells how many rows came.
  void MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas);

private:
  std::unique_ptr<TnClientDataSet> FCdsResultado;
};
