// The report layer's widget side: the printer draws the same document as the PDF writer (a printer set to PDF
// output, read back as text), and the preview and printer are installed when the framework loads.
#include "db/nClientDataSet_U.h"
#include "nPdfTeste.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nRelatorio_U.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UiRelatorio, ImpressoraEmPdf) {
  ASSERT_NE(InSaidaRelatorio::Instalada(), nullptr);
  TnClientDataSet cds;
  cds.Definir({{.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 30, .Titulo = "Nome"},
               {.Nome = "QTDE", .Tipo = TnFieldType::ftInteger, .Titulo = "Quantidade"}});
  for (int i = 1; i <= 3; ++i) {
    cds.Append();
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Linha %1").arg(i));
    cds.FieldByName(QStringLiteral("QTDE")).SetAsInteger(i * 10);
    cds.Post();
  }
  TnDocumentoRelatorio d;
  d.Titulo = QStringLiteral("Relatório Impresso");
  TnBandaRelatorio b;
  b.DataSet = &cds;
  b.Colunas = {{.Campo = QStringLiteral("NOME")}, {.Campo = QStringLiteral("QTDE"), .Total = TnTotalRelatorio::Soma}};
  b.TotalGeral = true;
  d.Bandas.push_back(b);

  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("impresso.pdf"));
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(arquivo);
  Nrelatorio::Imprimir(d, impressora);
  const QStringList linhas = LinhasPdf(arquivo);
  EXPECT_EQ(linhas.value(0), QStringLiteral("Relatório Impresso"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Linha 2 20")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Total Geral 60")));
}

}  // namespace
