/*
 * Picks the rows of a band that print, walking them through the progress loop defined here, so
 * that a cancel leaves by EAbort with no list returned.
 */
#include "report/nDocumentoRelatorio_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <algorithm>
#include <limits>

TnLacoRelatorio::TnLacoRelatorio(InProgresso& AProgresso, const QString& ATexto, qint64 ALinhas)
    : FProgresso(AProgresso) {
  FProgresso.Texto(ATexto);
  // The bar takes an int, so a larger row count is capped rather than wrapped.
  FProgresso.IniciarParcial(int(std::min<qint64>(ALinhas, std::numeric_limits<int>::max())));
  if (FProgresso.Cancelado()) throw EAbort();
}

void TnLacoRelatorio::Ouvir() {
  // With 600 rows this runs at 256 and 512; the last 88 are not added to the bar.
  FProgresso.AvancarParcial(FDesdeUltima);
  FDesdeUltima = 0;
  if (FProgresso.Cancelado()) throw EAbort();
}

namespace Nrelatorio {

QVector<qint64> LinhasDaBanda(const TnBandaRelatorio& ABanda, bool ADetalhe, InProgresso* AProgresso) {
  if (!ABanda.DataSet) throw Exception(QStringLiteral("Banda de relatório sem conjunto de dados."));
  TnClientDataSet& ds = *ABanda.DataSet;
  QVector<TnBookmark> linhas = ds.LinhasVisiveis();
  const int unico = ABanda.CampoUnico.isEmpty() ? -1 : ds.FieldByName(ABanda.CampoUnico).Index();
  const int chave = ADetalhe ? ds.FieldByName(ABanda.CampoDetalhe).Index() : -1;
  if (unico < 0 && chave < 0) return linhas;
  TnProgressoNulo semProgresso;
  TnLacoRelatorio laco(AProgresso ? *AProgresso : semProgresso, QStringLiteral("Preparando as páginas do relatório..."),
                       linhas.size());
  qsizetype ficam = 0;
  QVariant anterior;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    laco.Passo();
    const TnBookmark linha = linhas[i];
    if (chave >= 0 && ds.ValorLinha(linha, chave).isNull()) continue;
    if (unico >= 0) {
      QVariant valor = ds.ValorLinha(linha, unico);
      // Only the last kept value is compared, so A, A, B, A keeps A, B, A. The ficam test keeps
      // the first row even when its value is null.
      if (ficam > 0 && valor == anterior) continue;
      anterior = std::move(valor);
    }
    // ficam never passes i, so no row still to be read is overwritten.
    linhas[ficam++] = linha;
  }
  linhas.resize(ficam);
  return linhas;
}

}  // namespace Nrelatorio
