#include "app/nDPResultadoConsulta_U.h"

#include "app/Ndialogs_U.h"
#include "app/nExportacaoConsulta_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <algorithm>
#include <map>

namespace {

// Each column as wide as its caption and the longest text of the first rows (no font here: an average letter),
// within bounds, so that a result reads without widening every column by hand.
void LargurasPeloConteudo(TnGerentecxGrid& AGrade, TnClientDataSet& ACds) {
  constexpr int kPorLetra = 7, kMargem = 16, kMinima = 50, kMaxima = 320, kAmostra = 200;
  std::map<QString, qsizetype> letras;
  for (int i = 0; i < ACds.FieldCount(); ++i) {
    const TnField& f = ACds.Fields(i);
    letras[f.FieldName().toUpper()] = (f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel).size();
  }
  int n = 0;
  for (ACds.First(); !ACds.Eof() && n < kAmostra; ACds.Next(), ++n)
    for (int i = 0; i < ACds.FieldCount(); ++i) {
      qsizetype& maior = letras[ACds.Fields(i).FieldName().toUpper()];
      maior = std::max(maior, ACds.Fields(i).DisplayText().size());
    }
  ACds.First();
  for (TnGerenteColuna* c : AGrade.Colunas()) {
    const auto l = letras.find(c->FieldName().toUpper());
    if (l != letras.end())
      c->SetLargura(std::clamp(static_cast<int>(l->second) * kPorLetra + kMargem, kMinima, kMaxima));
  }
}

}  // namespace

TnDPResultadoConsulta::TnDPResultadoConsulta() : FCdsResultado(std::make_unique<TnClientDataSet>()) {}

TnDPResultadoConsulta::~TnDPResultadoConsulta() = default;

void TnDPResultadoConsulta::MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas) {
  SetDataSetGrid(nullptr);
  FCdsResultado = std::move(ALinhas);
  SetDataSetGrid(FCdsResultado.get());
  LargurasPeloConteudo(*GetGerenteGrid(), *FCdsResultado);
  Msg(TnTipoMensagem::tmInformacao, QStringLiteral("%1 registro(s) encontrado(s).").arg(FCdsResultado->RecordCount()));
}

bool TnDPResultadoConsulta::Exportar(const QString& AArquivo) {
  if (!FCdsResultado->Active() || FCdsResultado->FieldCount() == 0)
    throw Exception(QStringLiteral("Execute a consulta (OK) antes de exportar o resultado."));
  const QString arquivo =
      AArquivo.isEmpty() ? Ndialogs::nSalvarArquivo(QStringLiteral("Exportar resultado"), QStringLiteral("CSV (*.csv)"),
                                                    QStringLiteral("consulta.csv"))
                         : AArquivo;
  if (arquivo.isEmpty()) return false;
  Nconsultapersonalizada::ExportarCsv(*FCdsResultado, arquivo);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Resultado gravado em %1").arg(arquivo));
  return true;
}
