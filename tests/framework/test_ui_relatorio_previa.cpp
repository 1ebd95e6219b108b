// The preview of a report that prints its rows in the order it reads them: it opens on the pages of the first rows
// while the rest is read, the page asked for beyond them shows once the rows reach it, the pages of every row come at
// the end, and closing it stops the reading behind it, the report keeping none of its rows. A report whose rows come
// in one batch opens its preview at the end, as any report.
#include "app/Ndialogs_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "nPdfTeste.h"
#include "report/nDMRelatorio_U.h"
#include "ui/nPreviaRelatorio_U.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each occurrence a record with its movements under it, one row per movement, read a batch at a time: the first rows
// of each batch are worked on (here: shown) before the next are read.
class TnRelatorioEmLotes : public TnDMRelatorio {
public:
  TnRelatorioEmLotes(int AOcorrencias, int ALote) : FOcorrencias(AOcorrencias), FLote(ALote) {
    SetCaption(QStringLiteral("Ocorrências em lotes"));
  }
  std::unique_ptr<TnClientDataSet> Dados = std::make_unique<TnClientDataSet>();
  int Lotes = 0;
  // Called after each batch, with the preview once it opened (nullptr before): what a user does meanwhile.
  std::function<void(TnFrmPreviaRelatorio*)> AposLote;

  static TnFrmPreviaRelatorio* Previa() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TnFrmPreviaRelatorio*>(w); p && p->isVisible()) return p;
    return nullptr;
  }

protected:
  void GerarDados() override {
    Dados = std::make_unique<TnClientDataSet>();
    Lotes = 0;
    try {
      Dados->Definir({{.Nome = "OCORRENCIA", .Tipo = TnFieldType::ftInteger, .Titulo = "Ocorrência"},
                      {.Nome = "ATIVIDADE", .Tipo = TnFieldType::ftString, .Titulo = "Atividade"},
                      {.Nome = "MOVIMENTO", .Tipo = TnFieldType::ftInteger, .Titulo = "Movimento"},
                      {.Nome = "NOTA", .Tipo = TnFieldType::ftString, .Titulo = "Nota"}});
      int linhas = 0;
      for (int o = 1; o <= FOcorrencias; ++o)
        for (int m = 0; m <= o % 4; ++m) {
          Dados->CarregarLinha({o, QStringLiteral("Atividade %1").arg(o), m == 0 ? QVariant() : QVariant(o),
                                m == 0 ? QVariant() : QVariant(QStringLiteral("movimento %1 de %2").arg(m).arg(o))});
          if (++linhas % FLote != 0) continue;
          Lote(false);
        }
      Lote(true);
    } catch (...) {
      Dados = std::make_unique<TnClientDataSet>();
      throw;
    }
  }
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override {
    TnBandaRelatorio ocorrencias;
    ocorrencias.DataSet = Dados.get();
    ocorrencias.Ficha = true;
    ocorrencias.CampoUnico = ocorrencias.CampoMestre = QStringLiteral("OCORRENCIA");
    ocorrencias.Colunas = {{.Campo = QStringLiteral("OCORRENCIA")}, {.Campo = QStringLiteral("ATIVIDADE")}};
    TnBandaRelatorio movimentos;
    movimentos.DataSet = Dados.get();
    movimentos.CampoDetalhe = QStringLiteral("MOVIMENTO");
    movimentos.TextoVazio = QStringLiteral("Sem movimentações.");
    movimentos.Colunas = {{.Campo = QStringLiteral("NOTA")}};
    ocorrencias.Detalhes.push_back(std::move(movimentos));
    ADocumento.Bandas.push_back(std::move(ocorrencias));
  }

private:
  void Lote(bool AUltimo) {
    ++Lotes;
    if (AUltimo) Dados->FinalizarCarga();
    else Dados->MostrarCarregadas();
    // the batch's own work, heard as every loop of a data step is
    if (Progresso().Cancelado()) throw EAbort();
    if (!AUltimo) PrimeirasLinhasLidas();
    if (AposLote) AposLote(Previa());
  }
  int FOcorrencias, FLote;
};

// Closes the preview once it holds the pages of every row and has counted them; AAntes runs just before.
void FecharAoContar(std::function<void(TnFrmPreviaRelatorio&)> AAntes = {}) {
  auto* vigia = new QTimer(qApp);
  QObject::connect(vigia, &QTimer::timeout, vigia, [vigia, AAntes] {
    TnFrmPreviaRelatorio* p = TnRelatorioEmLotes::Previa();
    if (!p || p->Lendo() || !p->Contadas()) return;
    if (AAntes) AAntes(*p);
    QTest::keyClick(p, Qt::Key_Escape);
    vigia->deleteLater();
  });
  vigia->start(20);
}

TEST(UiRelatorioPrevia, AbreNasPrimeirasLinhasEChegaAPaginaPedida) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnRelatorioEmLotes r(600, 100);
  int aberta = 0, pedida = -1;
  bool aguardou = false, lendoNaAbertura = false;
  QString andamento;
  r.AposLote = [&](TnFrmPreviaRelatorio* APrevia) {
    if (!APrevia) return;
    if (aberta == 0) {
      aberta = r.Lotes;
      lendoNaAbertura = APrevia->Lendo();
      EXPECT_EQ(APrevia->PaginaAtual(), 0);
      EXPECT_EQ(APrevia->findChild<QLabel*>(QStringLiteral("TotalPaginas"))->text(), QStringLiteral("de …"));
      EXPECT_FALSE(APrevia->findChild<QWidget*>(QStringLiteral("Imprimir"))->isEnabled());
      // a page the first rows do not reach: shown once they do
      pedida = APrevia->Paginas() + 30;
      APrevia->IrPara(pedida);
      aguardou = APrevia->Aguardando();
      andamento = APrevia->findChild<QLabel*>(QStringLiteral("AndamentoPrevia"))->text();
    }
  };
  int final = -1;
  bool imprime = false;
  FecharAoContar([&](TnFrmPreviaRelatorio& APrevia) {
    final = APrevia.PaginaAtual();
    imprime = APrevia.findChild<QWidget*>(QStringLiteral("Imprimir"))->isEnabled();
  });
  r.Visualizar();
  EXPECT_EQ(aberta, 1);
  EXPECT_TRUE(lendoNaAbertura);
  EXPECT_TRUE(aguardou);
  EXPECT_EQ(andamento, QStringLiteral("Página %1: aguardando a leitura dos dados...").arg(pedida + 1));
  EXPECT_EQ(final, pedida);
  EXPECT_TRUE(imprime);
  EXPECT_GT(r.Lotes, 5);
  EXPECT_GT(r.Dados->RecordCount(), 1000);
  EXPECT_TRUE(dialogos->Mensagens().isEmpty());
}

TEST(UiRelatorioPrevia, FecharNaLeituraParaORelatorioSemGuardarLinhas) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnRelatorioEmLotes r(600, 100);
  int fechada = 0;
  r.AposLote = [&](TnFrmPreviaRelatorio* APrevia) {
    if (!APrevia || fechada) return;
    fechada = r.Lotes;
    QTest::keyClick(APrevia, Qt::Key_Escape);
  };
  r.Visualizar();  // the user's closing is no failure
  EXPECT_EQ(fechada, 1);
  EXPECT_EQ(r.Lotes, fechada + 1);  // heard at the next look at the cancel
  EXPECT_EQ(r.Dados->FieldCount(), 0);
  EXPECT_EQ(TnRelatorioEmLotes::Previa(), nullptr);
  EXPECT_TRUE(dialogos->Mensagens().isEmpty());
}

TEST(UiRelatorioPrevia, PoucasLinhasAbremAPreviaAoFim) {
  TnRelatorioEmLotes r(20, 1000);
  bool lendo = true;
  r.AposLote = [](TnFrmPreviaRelatorio* APrevia) { EXPECT_EQ(APrevia, nullptr); };
  FecharAoContar([&](TnFrmPreviaRelatorio& APrevia) { lendo = APrevia.Lendo(); });
  r.Visualizar();
  EXPECT_EQ(r.Lotes, 1);
  EXPECT_FALSE(lendo);
}

// A report has one issue time, the moment it was run: its document made at any time of the run or after it holds
// it, while the clock goes on (a minute each time it is read), and every page of its PDF reads it; the next run has
// its own.
TEST(UiRelatorioPrevia, UmaHoraDeEmissaoPorExecucao) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  const QDateTime inicio(QDate(2024, 4, 1), QTime(16, 50, 30));
  int leituras = 0;
  const auto relogio = qScopeGuard([antigo = Nutil::Relogio()] { Nutil::DefinirRelogio(antigo); });
  Nutil::DefinirRelogio([&] { return inicio.addSecs(60 * leituras++); });
  TnRelatorioEmLotes r(600, 100);
  QList<QDateTime> emissoes;
  r.AposLote = [&](TnFrmPreviaRelatorio*) { emissoes << r.Documento().Emissao; };
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("lotes.pdf"));
  ASSERT_TRUE(r.GerarPdf(arquivo));
  emissoes << r.Documento().Emissao;
  ASSERT_GT(emissoes.size(), 5);
  EXPECT_EQ(emissoes.count(emissoes.first()), emissoes.size()) << emissoes.last().toString().toStdString();
  const QString emitido = QStringLiteral("Emitido em %1").arg(emissoes.first().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
  const QList<QStringList> paginas = PaginasPdf(arquivo);
  ASSERT_GT(paginas.size(), 5);
  for (const QStringList& pagina : paginas)
    EXPECT_TRUE(pagina.last().startsWith(QStringLiteral("Ocorrências em lotes ") + emitido + QStringLiteral(" - Página ")))
        << pagina.last().toStdString();
  ASSERT_TRUE(r.GerarPdf(arquivo));
  EXPECT_GT(r.Documento().Emissao, emissoes.first());
}

}  // namespace
