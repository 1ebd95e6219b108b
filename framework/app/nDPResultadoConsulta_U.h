#pragma once
// The result of a custom query (see app/nConsultaPersonalizada_U.h) in a dialog's grid, and its export.
#include "app/nDMPowerParam_U.h"

#include <functional>
#include <memory>

class TnClientDataSet;

// A dialog that shows a query's rows in its result grid and writes them to CSV ("Exportar"): the query builder and
// the runner of a saved query. A query of a large office's year takes a while: with a window, the read, the fill
// of the grid and the export run under the progress frame, whose "Cancelar" stops them.
class TnDPResultadoConsulta : public TnDMPowerParamcxGrid {
public:
  TnDPResultadoConsulta();
  ~TnDPResultadoConsulta() override;
  TnClientDataSet& CdsResultado() const { return *FCdsResultado; }
  // Writes the rows shown to AArquivo (empty: asks where); false when the user gives up. A cancelled export raises
  // EAbort and leaves no file of that name (nor changes one that was there).
  bool Exportar(const QString& AArquivo = {});

protected:
  // Reads the rows with ALer and shows them in the result grid, its columns sized to their content, telling how
  // many rows came. A cancelled read raises EAbort, the grid left as it was.
  void CarregarResultado(const std::function<std::unique_ptr<TnClientDataSet>()>& ALer);

private:
  void MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas);

  std::unique_ptr<TnClientDataSet> FCdsResultado;
};
