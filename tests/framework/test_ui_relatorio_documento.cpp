// The report layer without any window: a layout over datasets drawn to a real PDF (its text read back with
// pdftotext), the same bands as CSV, a report dialog's outputs and the report runner.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nPdfTeste.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nDMRelatorio_U.h"
#include "report/nPaginasRelatorio_U.h"
#include "report/nRelatorio_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sales by region and seller, out of the order they print in: the index puts each group's rows together.
std::unique_ptr<TnClientDataSet> Vendas() {
  using F = TnFieldType;
  auto cds = TnClientDataSet::Novo({{.Nome = "REGIAO", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Região"},
                                    {.Nome = "VENDEDOR", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Vendedor"},
                                    {.Nome = "DATA", .Tipo = F::ftDate, .Titulo = "Dia"},
                                    {.Nome = "QTDE", .Tipo = F::ftInteger, .Titulo = "Quantidade"}});
  const auto linha = [&](const char* r, const char* v, QDate d, int q) {
    cds->Append();
    cds->FieldByName("REGIAO").SetAsString(QString::fromUtf8(r));
    cds->FieldByName("VENDEDOR").SetAsString(QString::fromUtf8(v));
    cds->FieldByName("DATA").SetAsDate(d);
    cds->FieldByName("QTDE").SetAsInteger(q);
    cds->Post();
  };
  linha("Sul", "Zélia", QDate(2024, 3, 2), 7);
  linha("Norte", "Ana", QDate(2024, 3, 1), 3);
  linha("Sul", "Bruno", QDate(2024, 3, 4), 5);
  linha("Norte", "Ana", QDate(2024, 3, 5), 4);
  cds->SetIndexFieldNames(QStringLiteral("REGIAO;VENDEDOR;DATA"));
  cds->First();
  return cds;
}

TnDocumentoRelatorio DocumentoVendas(TnClientDataSet& ACds) {
  TnDocumentoRelatorio d;
  d.Escritorio = QStringLiteral("Horizonte Contabilidade");
  d.Titulo = QStringLiteral("Vendas por Região");
  d.Emissor = QStringLiteral("Ana Lima");
  d.Parametros = {{QStringLiteral("Mês"), QStringLiteral("03/2024")}, {QStringLiteral("Vazio"), QString()}};
  d.Emissao = QDateTime(QDate(2024, 4, 1), QTime(8, 30));
  TnBandaRelatorio b;
  b.DataSet = &ACds;
  b.Grupos = {QStringLiteral("REGIAO")};
  b.Colunas = {{.Campo = QStringLiteral("VENDEDOR")},
               {.Campo = QStringLiteral("DATA")},
               {.Campo = QStringLiteral("QTDE"), .Total = TnTotalRelatorio::Soma}};
  b.TotalPorGrupo = true;
  b.TotalGeral = true;
  d.Bandas.push_back(std::move(b));
  return d;
}

TEST(Relatorio, PdfComTituloGruposLinhasETotais) {
  QTemporaryDir dir;
  auto cds = Vendas();
  const int antes = cds->RecNo();
  const QString arquivo = dir.filePath(QStringLiteral("vendas.pdf"));
  Nrelatorio::GerarPdf(DocumentoVendas(*cds), arquivo);
  EXPECT_EQ(cds->RecNo(), antes);  // drawn without moving the cursor

  const QStringList linhas = LinhasPdf(arquivo);
  const QStringList esperadas{"Horizonte Contabilidade",
                              "Vendas por Região",
                              "Emitido em 01/04/2024 08:30 por Ana Lima",
                              "Mês: 03/2024",
                              "Vendedor Dia Quantidade",
                              "Região: Norte",
                              "Ana 01/03/2024 3",
                              "Ana 05/03/2024 4",
                              "Total 7",
                              "Região: Sul",
                              "Bruno 04/03/2024 5",
                              "Zélia 02/03/2024 7",
                              "Total 12",
                              "Total Geral 19"};
  // in this order, with nothing else between the first and the last but the page's foot
  qsizetype de = 0;
  for (const QString& e : esperadas) {
    const qsizetype i = linhas.indexOf(e, de);
    EXPECT_GE(i, de) << "missing or out of order: " << e.toStdString() << "\n" << linhas.join('\n').toStdString();
    if (i >= 0) de = i + 1;
  }
  EXPECT_FALSE(linhas.join('\n').contains(QStringLiteral("Vazio")));  // an empty parameter is not listed
  EXPECT_TRUE(linhas.contains(QStringLiteral("Vendas por Região Emitido em 01/04/2024 08:30 - Página 1 de 1")));
}

// A record band with a detail band under each record, and a long table that runs over several pages.
TEST(Relatorio, FichasComDetalhesEPaginas) {
  TnClientDataSet mestre;
  mestre.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint},
                  {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 50, .Titulo = "Nome"}});
  TnClientDataSet detalhe;
  detalhe.Definir({{.Nome = "IDMESTRE", .Tipo = TnFieldType::ftLargeint},
                   {.Nome = "ITEM", .Tipo = TnFieldType::ftString, .Tamanho = 50, .Titulo = "Item"}});
  for (qint64 id : {5000000000LL, 7LL}) {
    mestre.Append();
    mestre.FieldByName("ID").SetAsLargeInt(id);
    mestre.FieldByName("NOME").SetAsString(QStringLiteral("Mestre %1").arg(id));
    mestre.Post();
  }
  for (int i = 1; i <= 200; ++i) {
    detalhe.Append();
    detalhe.FieldByName("IDMESTRE").SetAsLargeInt(i % 2 ? 5000000000LL : 7);
    detalhe.FieldByName("ITEM").SetAsString(QStringLiteral("Item %1").arg(i, 3, 10, QChar(u'0')));
    detalhe.Post();
  }
  TnDocumentoRelatorio d;
  d.Titulo = QStringLiteral("Mestres");
  TnBandaRelatorio b;
  b.DataSet = &mestre;
  b.Ficha = true;
  b.Colunas = {{.Campo = QStringLiteral("NOME")}};
  b.CampoMestre = QStringLiteral("ID");
  TnBandaRelatorio itens;
  itens.DataSet = &detalhe;
  itens.CampoDetalhe = QStringLiteral("IDMESTRE");
  itens.Colunas = {{.Campo = QStringLiteral("ITEM"), .Total = TnTotalRelatorio::Contagem}};
  itens.TotalGeral = true;
  b.Detalhes.push_back(itens);
  d.Bandas.push_back(b);

  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("m.pdf"));
  Nrelatorio::GerarPdf(d, arquivo);
  const QStringList linhas = LinhasPdf(arquivo);
  const qsizetype m1 = linhas.indexOf(QStringLiteral("Nome: Mestre 5000000000"));
  const qsizetype m2 = linhas.indexOf(QStringLiteral("Nome: Mestre 7"));
  ASSERT_GE(m1, 0);
  ASSERT_GT(m2, m1);
  // each record's own items between it and the next, each list counted
  EXPECT_GT(linhas.indexOf(QStringLiteral("Item 199")), m1);
  EXPECT_LT(linhas.indexOf(QStringLiteral("Item 199")), m2);
  EXPECT_GT(linhas.indexOf(QStringLiteral("Item 200")), m2);
  EXPECT_EQ(linhas.count(QStringLiteral("Total Geral 100")), 2);
  EXPECT_TRUE(linhas.join('\n').contains(QStringLiteral("Página 2 de ")));
}

// A table longer than a page: every page shows the column headings above its rows and says which page of how many
// it is; each row is printed once, in order, and the groups' totals follow their rows.
TEST(Relatorio, TabelaLongaRepeteOsTitulosDasColunas) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "GRUPO", .Tipo = TnFieldType::ftString, .Tamanho = 30, .Titulo = "Grupo"},
               {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 30, .Titulo = "Nome"},
               {.Nome = "QTDE", .Tipo = TnFieldType::ftInteger, .Titulo = "Quantidade"}});
  for (int i = 1; i <= 240; ++i) {
    cds.Append();
    cds.FieldByName("GRUPO").SetAsString(QStringLiteral("G%1").arg((i - 1) / 80 + 1));
    cds.FieldByName("NOME").SetAsString(QStringLiteral("Linha %1").arg(i, 3, 10, QChar(u'0')));
    cds.FieldByName("QTDE").SetAsInteger(i);
    cds.Post();
  }
  TnDocumentoRelatorio d;
  d.Titulo = QStringLiteral("Linhas");
  d.Emissao = QDateTime(QDate(2024, 4, 1), QTime(8, 30));
  TnBandaRelatorio b;
  b.DataSet = &cds;
  b.Grupos = {QStringLiteral("GRUPO")};
  b.Colunas = {{.Campo = QStringLiteral("NOME")}, {.Campo = QStringLiteral("QTDE"), .Total = TnTotalRelatorio::Soma}};
  b.TotalPorGrupo = b.TotalGeral = true;
  d.Bandas.push_back(b);

  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("linhas.pdf"));
  Nrelatorio::GerarPdf(d, arquivo);
  const QList<QStringList> paginas = PaginasPdf(arquivo);
  ASSERT_GE(paginas.size(), 3);
  QStringList linhas;
  for (int i = 0; i < paginas.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const QStringList& p = paginas[i];
    // the headings before the first row of the page; the foot last
    const qsizetype cabecalho = p.indexOf(QStringLiteral("Nome Quantidade"));
    const qsizetype primeira = p.indexOf(QRegularExpression(QStringLiteral("^Linha \\d+ \\d+$")));
    EXPECT_GE(cabecalho, 0) << p.join(u'\n').toStdString();
    EXPECT_LT(cabecalho, primeira);
    EXPECT_EQ(p.last(),
              QStringLiteral("Linhas Emitido em 01/04/2024 08:30 - Página %1 de %2").arg(i + 1).arg(paginas.size()));
    for (const QString& l : p)
      if (l.startsWith(QStringLiteral("Linha ")) || l.startsWith(QStringLiteral("Total")) ||
          l.startsWith(QStringLiteral("Grupo: ")))
        linhas << l;
  }
  QStringList esperadas;
  for (int g = 0; g < 3; ++g) {
    esperadas << QStringLiteral("Grupo: G%1").arg(g + 1);
    int soma = 0;
    for (int i = g * 80 + 1; i <= g * 80 + 80; ++i) {
      esperadas << QStringLiteral("Linha %1 %2").arg(i, 3, 10, QChar(u'0')).arg(i);
      soma += i;
    }
    esperadas << QStringLiteral("Total %1").arg(soma);
  }
  esperadas << QStringLiteral("Total Geral %1").arg(240 * 241 / 2);
  EXPECT_EQ(linhas.join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
}

// Pages laid out from a report's first rows, as a preview that opens while the rest is read lays them out: each is
// the page the whole report has there, drawn alike; they stop before the last record read (its movements may still
// come), and without a row read there is no page yet (not the empty report's text).
TEST(Relatorio, PaginasDasPrimeirasLinhasSaoAsDoRelatorioInteiro) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "OCORRENCIA", .Tipo = TnFieldType::ftInteger, .Titulo = "Ocorrência"},
               {.Nome = "ATIVIDADE", .Tipo = TnFieldType::ftString, .Titulo = "Atividade"},
               {.Nome = "MOVIMENTO", .Tipo = TnFieldType::ftInteger, .Titulo = "Movimento"},
               {.Nome = "NOTA", .Tipo = TnFieldType::ftString, .Titulo = "Nota"}});
  TnDocumentoRelatorio d;
  d.Titulo = QStringLiteral("Ocorrências");
  d.Emissao = QDateTime(QDate(2024, 4, 1), QTime(8, 30));
  TnBandaRelatorio ocorrencias;
  ocorrencias.DataSet = &cds;
  ocorrencias.Ficha = true;
  ocorrencias.CampoUnico = ocorrencias.CampoMestre = QStringLiteral("OCORRENCIA");
  ocorrencias.TextoVazio = QStringLiteral("Nenhuma ocorrência.");
  ocorrencias.Colunas = {{.Campo = QStringLiteral("OCORRENCIA")}, {.Campo = QStringLiteral("ATIVIDADE")}};
  TnBandaRelatorio movimentos;
  movimentos.DataSet = &cds;
  movimentos.CampoDetalhe = QStringLiteral("MOVIMENTO");
  movimentos.TextoVazio = QStringLiteral("Sem movimentações.");
  movimentos.Colunas = {{.Campo = QStringLiteral("NOTA")}};
  ocorrencias.Detalhes.push_back(movimentos);
  d.Bandas.push_back(ocorrencias);
  const auto primeiras = [&d] {
    return std::make_unique<TnPaginasRelatorio>(d, nullptr, TnPaginasRelatorio::TnLinhas::Primeiras);
  };
  // the drawing of a page, before the pages are all counted (its foot then reads "de …" in either)
  const auto desenho = [](TnPaginasRelatorio& APaginas, int APagina) {
    QPicture figura;
    QPainter p(&figura);
    EXPECT_TRUE(APaginas.Desenhar(APagina, p));
    p.end();
    return QByteArray(figura.data(), figura.size());
  };

  auto vazia = primeiras();
  EXPECT_FALSE(vazia->Contar(1));
  EXPECT_EQ(vazia->Paginas(), 0);
  EXPECT_TRUE(vazia->NasPrimeirasLinhas());

  // each occurrence with none to three movements, the last read with only its first one
  const auto carregar = [&cds](int ADe, int AAte) {
    for (int o = ADe; o <= AAte; ++o)
      for (int m = 0; m <= (o == AAte ? std::min(1, o % 4) : o % 4); ++m)
        cds.CarregarLinha({o, QStringLiteral("Atividade %1").arg(o), m == 0 ? QVariant() : QVariant(o),
                           m == 0 ? QVariant() : QVariant(QStringLiteral("movimento %1 de %2").arg(m).arg(o))});
  };
  carregar(1, 119);
  cds.MostrarCarregadas();
  auto parte = primeiras();
  while (parte->Contar(1)) {
  }
  EXPECT_TRUE(parte->NasPrimeirasLinhas());
  EXPECT_FALSE(parte->Contadas());
  ASSERT_GE(parte->Paginas(), 3);
  QList<QByteArray> desenhos;
  for (int i = 0; i < parte->Paginas(); ++i) desenhos << desenho(*parte, i);
  QPicture alem;
  QPainter pintor(&alem);
  EXPECT_FALSE(parte->Desenhar(parte->Paginas(), pintor));
  pintor.end();

  // the rest of the last occurrence's movements, and the others
  for (int m = 2; m <= 119 % 4; ++m)
    cds.CarregarLinha({119, QStringLiteral("Atividade 119"), 119, QStringLiteral("movimento %1 de 119").arg(m)});
  carregar(120, 300);
  cds.FinalizarCarga();
  TnPaginasRelatorio todas(d);
  for (int i = 0; i < desenhos.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(desenho(todas, i), desenhos[i]);
  }
  const int total = todas.ContarTodas();
  EXPECT_TRUE(todas.Contadas());
  EXPECT_GT(total, desenhos.size() + 3);
  EXPECT_FALSE(todas.DasPrimeirasLinhas());
}

TEST(Relatorio, CsvDasBandas) {
  auto cds = Vendas();
  cds->Append();
  cds->FieldByName("REGIAO").SetAsString(QStringLiteral("Sul"));
  cds->FieldByName("VENDEDOR").SetAsString(QStringLiteral("Silva; \"Júnior\""));
  cds->FieldByName("QTDE").SetAsInteger(1);
  cds->Post();
  // a text a spreadsheet would run as a formula stays text
  cds->Append();
  cds->FieldByName("REGIAO").SetAsString(QStringLiteral("Sul"));
  cds->FieldByName("VENDEDOR").SetAsString(QStringLiteral("=1+1"));
  cds->FieldByName("QTDE").SetAsInteger(2);
  cds->Post();
  const QStringList linhas = Nrelatorio::LinhasCsv(DocumentoVendas(*cds));
  EXPECT_EQ(linhas, (QStringList{"Região;Vendedor;Dia;Quantidade", "Norte;Ana;01/03/2024;3", "Norte;Ana;05/03/2024;4",
                                 "Sul;'=1+1;;2", "Sul;Bruno;04/03/2024;5", "Sul;\"Silva; \"\"Júnior\"\"\";;1",
                                 "Sul;Zélia;02/03/2024;7"}));
  // a group with a heading of its own: that heading, as the page prints it
  TnDocumentoRelatorio porTitulo = DocumentoVendas(*cds);
  porTitulo.Bandas[0].TextoGrupo = [](TnClientDataSet& ACds, int) -> QString {
    return QStringLiteral("Região ") + ACds.FieldByName("REGIAO").AsString().toLower();
  };
  EXPECT_EQ(Nrelatorio::LinhasCsv(porTitulo).value(1), QStringLiteral("Região norte;Ana;01/03/2024;3"));
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("v.csv"));
  Nrelatorio::GerarCsv(DocumentoVendas(*cds), arquivo);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBFRegi\xC3\xA3o;"));
}

// The user cancels a long PDF between its pages, or a long CSV between its rows: the output stops there, no file
// takes the name chosen (one already there stays as it was), and nothing is left beside it.
TEST(Relatorio, CanceladoNaoDeixaArquivo) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 30, .Titulo = "Nome"}});
  for (int i = 1; i <= 3000; ++i) {
    cds.Append();
    cds.FieldByName("NOME").SetAsString(QStringLiteral("Linha %1").arg(i));
    cds.Post();
  }
  TnDocumentoRelatorio d;
  d.Titulo = QStringLiteral("Longo");
  TnBandaRelatorio b;
  b.DataSet = &cds;
  b.Colunas = {{.Campo = QStringLiteral("NOME")}};
  d.Bandas.push_back(b);

  using TnGerar = std::function<void(const TnDocumentoRelatorio&, const QString&, InProgresso*)>;
  struct Caso {
    const char* Nome;
    TnGerar Gerar;
    QString Arquivo;
    int CancelarEm;  // the step of the output where the user cancels
    bool JaExistia;
  };
  const TnGerar pdf = [](const TnDocumentoRelatorio& ADoc, const QString& AArq, InProgresso* AP) {
    Nrelatorio::GerarPdf(ADoc, AArq, AP);
  };
  const TnGerar csv = [](const TnDocumentoRelatorio& ADoc, const QString& AArq, InProgresso* AP) {
    Nrelatorio::GerarCsv(ADoc, AArq, AP);
  };
  const Caso casos[] = {
      {.Nome = "PDF na segunda página", .Gerar = pdf, .Arquivo = "longo.pdf", .CancelarEm = 2, .JaExistia = false},
      {.Nome = "PDF sobre um arquivo", .Gerar = pdf, .Arquivo = "longo.pdf", .CancelarEm = 2, .JaExistia = true},
      {.Nome = "CSV após mil linhas", .Gerar = csv, .Arquivo = "longo.csv", .CancelarEm = 1000, .JaExistia = false},
      {.Nome = "CSV sobre um arquivo", .Gerar = csv, .Arquivo = "longo.csv", .CancelarEm = 1000, .JaExistia = true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(c.Arquivo);
    if (c.JaExistia) {
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("o de antes");
    }
    TnProgressoRegistrado progresso;
    progresso.AoAvancarTotal = [&c](TnProgressoRegistrado& AP, int APosicao) {
      if (APosicao >= c.CancelarEm) AP.Cancelar();
    };
    EXPECT_THROW(c.Gerar(d, arquivo, &progresso), EAbort);
    // stopped where the user cancelled, well before the end
    EXPECT_GE(progresso.PosicaoTotal, c.CancelarEm);
    EXPECT_LT(progresso.PosicaoTotal, progresso.MaximoTotal);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), c.JaExistia ? QStringList{c.Arquivo} : QStringList());
    if (c.JaExistia) {
      EXPECT_EQ(Nfixtures::LerArquivo(arquivo), QByteArray("o de antes"));
    }
    // the same output to the end writes the file
    c.Gerar(d, arquivo, nullptr);
    EXPECT_GT(QFileInfo(arquivo).size(), 1000);
  }
}

TEST(Relatorio, ArquivoQueNaoPodeSerGravado) {
  auto cds = Vendas();
  const QString arquivo = QStringLiteral("/nao/existe/pasta/vendas.pdf");
  try {
    Nrelatorio::GerarPdf(DocumentoVendas(*cds), arquivo);
    ADD_FAILURE() << "gravou";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não foi possível gravar o arquivo '%1'.").arg(arquivo)));
  }
}

// A report dialog: its parameters choose the rows, its outputs run it first.
class TnRelatorioTeste : public TnDMRelatorio {
public:
  TnRelatorioTeste() {
    SetCaption(QStringLiteral("Vendas / Região"));
    AddParam({.Nome = QStringLiteral("pRegiao"), .Caption = QStringLiteral("Região")});
    AddParam({.Nome = QStringLiteral("pMinimo"), .Caption = QStringLiteral("Mínimo"),
              .Dicionario = QStringLiteral("DICINTEIRO"), .Obrigatorio = true});
  }
  int Execucoes = 0;

protected:
  // the rows as read, printed in place
  void GerarDados() override {
    ++Execucoes;
    SetDados(Vendas());
    cdsDados().SetFilter(QStringLiteral("QTDE >= %1").arg(Param("pMinimo").GetAsInteger()) +
                         (Param("pRegiao").IsNull() ? QString()
                                                    : QStringLiteral(" and REGIAO = '%1'").arg(Param("pRegiao").GetAsString())));
    cdsDados().SetFiltered(true);
  }
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override {
    TnDocumentoRelatorio v = DocumentoVendas(cdsDados());
    ADocumento.Bandas = std::move(v.Bandas);
  }
};

TEST(Relatorio, DialogoGravaPdfECsvOndeOUsuarioEscolhe) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  QTemporaryDir dir;
  TnRelatorioTeste r;
  EXPECT_TRUE(r.cdsDados().IsEmpty());  // rows of no run yet: none, and there to be read
  // a required parameter empty: nothing asked, nothing written
  EXPECT_THROW(r.GerarPdf(), EnParam);
  EXPECT_TRUE(dialogos->Registros().empty());

  r.Param("pMinimo").SetAsInteger(4);
  r.Param("pRegiao").SetAsString(QStringLiteral("Sul"));
  const QString pdf = dir.filePath(QStringLiteral("escolhido.pdf"));
  dialogos->ResponderArquivo(pdf);
  ASSERT_TRUE(r.GerarPdf());
  ASSERT_EQ(dialogos->Registros().size(), 1u);
  EXPECT_EQ(dialogos->Registros()[0].Tipo, TnTipoDialogo::SalvarArquivo);
  EXPECT_EQ(dialogos->Registros()[0].Valores, QStringList{pdf});
  const QStringList linhas = LinhasPdf(pdf);
  EXPECT_TRUE(linhas.contains(QStringLiteral("Vendas / Região")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Região: Sul")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Mínimo: 4")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Total Geral 12")));
  EXPECT_FALSE(linhas.join('\n').contains(QStringLiteral("Norte")));
  EXPECT_EQ(r.Mensagens().back().Texto, QStringLiteral("Relatório gravado em ") + pdf);

  // cancelled: the report ran, no file
  dialogos->CancelarEntrada();
  EXPECT_FALSE(r.GerarCsv());
  EXPECT_EQ(r.Execucoes, 2);
  EXPECT_TRUE(r.GerarCsv(dir.filePath(QStringLiteral("dados.csv"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("dados.csv"))));
}

TEST(Relatorio, ExecutorAbrePorNomeComParametros) {
  Nutilform::TnRegistroClassesEscopo classes({Nutilform::DefinirClasse<TnRelatorioTeste>(QStringLiteral("TnRelTeste"))});
  Nutilrelatorio::TnRelatoriosEscopo relatorios({QStringLiteral("tnrelteste"), QStringLiteral("TnNaoRegistrado")});
  EXPECT_EQ(Nutilrelatorio::Relatorios(), QStringList{QStringLiteral("TnRelTeste")});
  EXPECT_TRUE(Nutilrelatorio::EhRelatorio(QStringLiteral("TNRELTESTE")));
  EXPECT_FALSE(Nutilrelatorio::EhRelatorio(QStringLiteral("TnNaoRegistrado")));

  const auto dm = Nutilrelatorio::CriarRelatorio(
      QStringLiteral("TnRelTeste"), {QStringLiteral("pMinimo=5"), QStringLiteral("pOutro=1"), QStringLiteral("semigual")});
  auto* r = dynamic_cast<TnRelatorioTeste*>(dm.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Param("pMinimo").GetAsInteger(), 5);
  EXPECT_TRUE(r->Param("pRegiao").IsNull());
  try {
    Nutilrelatorio::CriarRelatorio(QStringLiteral("TnNaoRegistrado"));
    ADD_FAILURE() << "criou";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Classe 'TnNaoRegistrado' não registrada."));
  }
}

}  // namespace
