#include "app/nExportacaoConsulta_U.h"

#include "db/nClientDataSet_U.h"
#include "report/nCsv_U.h"

#include <QList>
#include <QStringList>

namespace Nconsultapersonalizada {

void ExportarCsv(TnClientDataSet& ADados, const QString& AArquivo, const std::function<void(int)>& AAcompanhar) {
  constexpr int kLinhasAcompanhamento = 200;
  QStringList cabecalho;
  QList<int> visiveis;
  for (int i = 0; i < ADados.FieldCount(); ++i)
    if (ADados.Fields(i).Visible) {
      visiveis << i;
      const TnField& f = ADados.Fields(i);
      cabecalho << Ncsv::Celula(f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel);
    }
  Ncsv::TnArquivoCsv arquivo(AArquivo);
  arquivo.EscreverLinha(cabecalho);
  if (AAcompanhar) AAcompanhar(0);
  int feitas = 0;
  for (const TnBookmark b : ADados.LinhasVisiveis()) {
    ADados.FixarLinha(b);
    QStringList v;
    for (int i : visiveis) v << Ncsv::CelulaCampo(ADados.Fields(i));
    ADados.SoltarLinha();
    arquivo.EscreverLinha(v);
    if (AAcompanhar && ++feitas % kLinhasAcompanhamento == 0) AAcompanhar(feitas);
  }
  arquivo.Concluir();
}

}  // namespace Nconsultapersonalizada
