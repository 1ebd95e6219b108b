#include "app/nExportacaoConsulta_U.h"

#include "db/nClientDataSet_U.h"
#include "report/nCsv_U.h"

#include <QList>
#include <QStringList>

namespace {

// A CSV of the visible columns of a dataset: the header of their titles, then rows of any dataset of those columns.
class TnCsvConsulta {
public:
  TnCsvConsulta(const TnClientDataSet& AColunas, const QString& AArquivo) : FArquivo(AArquivo) {
    QStringList cabecalho;
    for (int i = 0; i < AColunas.FieldCount(); ++i)
      if (const TnField& f = AColunas.Fields(i); f.Visible) {
        FVisiveis << i;
        cabecalho << Ncsv::Celula(f.Rotulo());
      }
    FArquivo.EscreverLinha(cabecalho);
  }
  // The visible rows of ADados, in their order; AAposLinha after each.
  template <class F>
  void EscreverLinhas(TnClientDataSet& ADados, const F& AAposLinha) {
    QStringList v;
    for (const TnBookmark b : ADados.LinhasVisiveis()) {
      ADados.FixarLinha(b);
      v.clear();
      for (int i : FVisiveis) v << Ncsv::CelulaCampo(ADados.Fields(i));
      ADados.SoltarLinha();
      FArquivo.EscreverLinha(v);
      AAposLinha();
    }
  }
  void Concluir() { FArquivo.Concluir(); }

private:
  Ncsv::TnArquivoCsv FArquivo;
  QList<int> FVisiveis;
};

}  // namespace

namespace Nconsultapersonalizada {

void ExportarCsv(TnClientDataSet& ADados, const QString& AArquivo, const std::function<void(int)>& AAcompanhar) {
  constexpr int kLinhasAcompanhamento = 200;
  TnCsvConsulta csv(ADados, AArquivo);
  if (AAcompanhar) AAcompanhar(0);
  int feitas = 0;
  csv.EscreverLinhas(ADados, [&] {
    if (AAcompanhar && ++feitas % kLinhasAcompanhamento == 0) AAcompanhar(feitas);
  });
  csv.Concluir();
}

void ExportarCsvPorLotes(TnClientDataSet& AColunas, const QString& AArquivo,
                         const std::function<void(const TnEscritaLote&)>& APercorrer) {
  TnCsvConsulta csv(AColunas, AArquivo);
  APercorrer([&csv](TnClientDataSet& ALote) { csv.EscreverLinhas(ALote, [] {}); });
  csv.Concluir();
}

}  // namespace Nconsultapersonalizada
