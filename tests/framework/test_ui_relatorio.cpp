// The report layer's widget side: the printer draws the same document as the PDF writer (a printer set to PDF
// output, read back as text), page for page as the preview counts them on any paper, every page reading the one
// issue time; the preview and printer are installed when the framework loads.
#include "core/Nutil_U.h"
#include "db/nClientDataSet_U.h"
#include "nPdfTeste.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nPaginasRelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "ui/nPreviaRelatorio_U.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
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

// A report of about a thousand pages: rows grouped by hundreds with their totals, every seventh with a note that
// wraps over lines of its own.
class TnMilPaginas {
public:
  explicit TnMilPaginas(int ALinhas = 55000) {
    FCds.Definir({{.Nome = "GRUPO", .Tipo = TnFieldType::ftInteger, .Titulo = "Grupo"},
                  {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 200, .Titulo = "Nome"},
                  {.Nome = "QTDE", .Tipo = TnFieldType::ftInteger, .Titulo = "Quantidade"}});
    const QString nota = QStringLiteral(" com uma observação longa que não cabe na largura da sua coluna e quebra");
    for (int i = 0; i < ALinhas; ++i)
      FCds.CarregarLinha({QVariant(i / 100), QVariant(QStringLiteral("Linha %1").arg(i) + (i % 7 == 0 ? nota : QString())),
                          QVariant(i % 10)});
    FCds.FinalizarCarga();
    Documento.Titulo = QStringLiteral("Mil páginas");
    Documento.Emissao = QDateTime(QDate(2024, 4, 1), QTime(8, 30));
    TnBandaRelatorio b;
    b.DataSet = &FCds;
    b.Grupos = {QStringLiteral("GRUPO")};
    b.Colunas = {{.Campo = QStringLiteral("NOME"), .Largura = 40},
                 {.Campo = QStringLiteral("QTDE"), .Total = TnTotalRelatorio::Soma}};
    b.TotalPorGrupo = b.TotalGeral = true;
    Documento.Bandas.push_back(b);
  }
  TnDocumentoRelatorio Documento;

private:
  TnClientDataSet FCds;
};

// The pages the preview window counts, once it has counted them all.
int PaginasDaPrevia(const TnDocumentoRelatorio& ADocumento) {
  TnFrmPreviaRelatorio previa(ADocumento);
  previa.show();
  for (QDeadlineTimer prazo(180000); !previa.Contadas() && !prazo.hasExpired();) QTest::qWait(20);
  EXPECT_TRUE(previa.Contadas());
  return previa.Paginas();
}

// A printed page is the page the preview showed, with its number, whatever paper the print dialog gives: the
// printer's own (a printer to a PDF file keeps margins of its own) or a Letter sheet with wide margins (the pages
// shrunk onto it). The PDF's pages are the preview's (the same layout); the first, a middle and the last page of each
// printed copy read as the PDF's.
TEST(UiRelatorio, ImpressoTemAsPaginasDaPrevia) {
  const TnMilPaginas relatorio;
  const int previa = PaginasDaPrevia(relatorio.Documento);
  EXPECT_GE(previa, 1000);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
  Nrelatorio::GerarPdf(relatorio.Documento, pdf);
  ASSERT_EQ(NumeroPaginasPdf(pdf), previa);
  const int amostras[] = {1, previa / 2, previa};
  EXPECT_EQ(LinhasPdf(pdf, previa).last(),
            QStringLiteral("Mil páginas Emitido em 01/04/2024 08:30 - Página %1 de %1").arg(previa));
  struct Caso {
    const char* Nome;
    std::function<void(QPrinter&)> Papel;
  };
  const Caso casos[] = {
      {.Nome = "a impressora como o Qt a dá", .Papel = [](QPrinter&) {}},
      {.Nome = "Carta com margens largas",
       .Papel =
           [](QPrinter& AImpressora) {
             AImpressora.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                   QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter));
           }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString impresso = dir.filePath(QStringLiteral("impresso.pdf"));
    {
      QPrinter impressora(QPrinter::HighResolution);
      c.Papel(impressora);
      impressora.setOutputFormat(QPrinter::PdfFormat);
      impressora.setOutputFileName(impresso);
      Nrelatorio::Imprimir(relatorio.Documento, impressora);
    }
    EXPECT_EQ(NumeroPaginasPdf(impresso), previa);
    for (const int pagina : amostras) {
      SCOPED_TRACE(pagina);
      EXPECT_EQ(LinhasPdf(impresso, pagina), LinhasPdf(pdf, pagina));
    }
  }
}

// One report, one issue time: its pages laid out from its first rows and from all of them, its PDF and its printed
// copy, made while the clock goes on, all read the document's time, in the heading and at every page's foot.
TEST(UiRelatorio, UmaHoraDeEmissaoEmTodasAsPaginas) {
  const QDateTime inicio(QDate(2024, 4, 1), QTime(16, 50, 30));
  int leituras = 0;
  const auto relogio = qScopeGuard([antigo = Nutil::Relogio()] { Nutil::DefinirRelogio(antigo); });
  Nutil::DefinirRelogio([&] { return inicio.addSecs(60 * leituras++); });
  TnMilPaginas relatorio(3000);
  relatorio.Documento.Emissao = Nutil::Now();
  const QString emitido =
      QStringLiteral("Emitido em %1").arg(relatorio.Documento.Emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf")), impresso = dir.filePath(QStringLiteral("impresso.pdf")),
                desenhado = dir.filePath(QStringLiteral("desenhado.pdf"));
  Nrelatorio::GerarPdf(relatorio.Documento, pdf);
  {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(impresso);
    Nrelatorio::Imprimir(relatorio.Documento, impressora);
  }
  {
    // what the preview draws: its first page from the first rows, then the pages of all the rows
    QPdfWriter escritor(desenhado);
    escritor.setPageLayout(TnPaginasRelatorio::Folha());
    escritor.setResolution(int(TnPaginasRelatorio::PontosPorPolegada));
    QPainter p(&escritor);
    TnPaginasRelatorio::PosicionarPintor(p, escritor);
    TnPaginasRelatorio primeiras(relatorio.Documento, nullptr, TnPaginasRelatorio::TnLinhas::Primeiras);
    EXPECT_TRUE(primeiras.Desenhar(0, p));
    TnPaginasRelatorio todas(relatorio.Documento);
    todas.ContarTodas();
    for (int i = 0; i < todas.Paginas(); ++i) {
      escritor.newPage();
      EXPECT_TRUE(todas.Desenhar(i, p));
    }
  }
  EXPECT_GT(leituras, 1);  // the clock went on meanwhile
  for (const QString& arquivo : {pdf, impresso, desenhado}) {
    SCOPED_TRACE(arquivo.toStdString());
    const QList<QStringList> paginas = PaginasPdf(arquivo);
    ASSERT_GT(paginas.size(), 10);
    for (const QStringList& pagina : paginas) {
      SCOPED_TRACE(pagina.join(u'\n').toStdString());
      ASSERT_FALSE(pagina.isEmpty());
      EXPECT_TRUE(pagina.last().contains(emitido + QStringLiteral(" - Página ")));
      // the heading's too, on a first page
      EXPECT_EQ(pagina.filter(QStringLiteral("Emitido em")).size(), pagina.first() == QStringLiteral("Mil páginas") ? 2 : 1);
    }
    EXPECT_EQ(paginas.first().value(1), emitido);
  }
}

}  // namespace
