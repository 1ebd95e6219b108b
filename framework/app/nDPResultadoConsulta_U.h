#pragma once
// The result of a custom query (see app/nConsultaPersonalizada_U.h) in a dialog's grid, and its export.
#include "app/nConstrutorConsultaPersonalizada_U.h"
#include "app/nDMPowerParam_U.h"

#include <functional>
#include <memory>

class TnClientDataSet;

// A dialog that shows a query's rows in its result grid and writes them to CSV ("Exportar"): the query builder and
// the runner of a saved query. A query of a large office's year takes a while: with a window, the read, the fill
// of the grid and the export run under the progress frame, whose "Cancelar" stops them.
//
// The grid holds at most LimiteLinhas rows (kiv.ini's "consultas/limitelinhas"): a query that gives more (two tables
// linked by the wrong columns give billions) stops there, shows what it read and says so. Its export reads the whole
// result again, a batch of rows at a time, straight into the file.
class TnDPResultadoConsulta : public TnDMPowerParamcxGrid {
public:
  TnDPResultadoConsulta();
  ~TnDPResultadoConsulta() override;
  TnClientDataSet& CdsResultado() const { return *FCdsResultado; }
  // Writes the rows to AArquivo (empty: asks where): those the grid shows, in its order, or, when the grid holds
  // only the first ones, every row of the query. False when the user gives up. A cancelled export raises EAbort and
  // leaves no file of that name (nor changes one that was there).
  bool Exportar(const QString& AArquivo = {});
  // Whether the last result went past the bound: the grid holds its first LimiteLinhas rows.
  bool ResultadoCortado() const { return FCortado; }
  static qint64 LimiteLinhas();

protected:
  // A query as it ran: its builder, its definition and the values asked.
  struct TnConsultaExecutada {
    std::shared_ptr<const TnConstrutorConsultaPersonalizada> Construtor;
    TnConsultaPersonalizada Consulta;
    std::function<QString(const QString& AParametro)> Valores;
  };
  // Reads the query's rows, up to the bound, and shows them in the result grid, its columns sized to their
  // content, telling how many rows came (and, past the bound, that the grid holds the first ones only). A
  // cancelled read raises EAbort, the grid left as it was.
  void CarregarResultado(TnConsultaExecutada AExecucao);

private:
  void MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas, bool ACortado);

  std::unique_ptr<TnClientDataSet> FCdsResultado;
  std::unique_ptr<TnConsultaExecutada> FExecutada;  // what the grid shows
  bool FCortado = false;
};
