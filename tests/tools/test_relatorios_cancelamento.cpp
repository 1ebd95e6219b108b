// The cancel of every report heard in every loop of its data step, on a real database: each report of the module's
// registry runs with the values its registration gives as an example (the first quarter of 2026, the bakery) over an
// office of some hundred occurrences in that quarter, with the progress a window would give it. Every loop shows its
// rows on the bar and asks for the cancel every few rows; a cancel given in the middle of a loop stops the run there
// (EAbort, the loop short of its end). The movements report walks every row it reads under such a loop and, cancelled,
// keeps nothing of the run.
#include "app/Nutilform_U.h"
#include "app/nDataModule_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesRelatorios.h"
#include "nVigiaProgresso.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nDMRelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "suite/nDuvConsultas_U.h"
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"

namespace {

using namespace Nrelatoriosteste;

constexpr int kOcorrencias = 720;  // eight a day: each loop over them is heard a few times
constexpr qint64 kPrimeira = 300000;

class KivRelatoriosCancelamento : public TnTesteRelatoriosModulo {
protected:
  void SetUp() override {
    TnTesteRelatoriosModulo::SetUp();
    // the bakery's ICMS, from January 2026; every other one finished with a history row, each third with a second one
    nDMConexao().EmTransacao([] {
      for (int i = 0; i < kOcorrencias; ++i) {
        const QDate dia = QDate(2026, 1, 1).addDays(i / 8);
        Ocorrencia(kPrimeira + i, kIcmsPadaria, dia, i % 2 == 0 ? dia : QDate(), "1,3");
        for (int h = 0; h < (i % 2 == 0 ? 1 : 0) + (i % 3 == 0 ? 1 : 0); ++h)
          Nfixtures::Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, "
                                         "MOVIMENTACAOTIPO, NOTA, DATAATUALIZACAO, USUARIOID, EHCOMENTARIOVEXTA) values "
                                         "(%1, %2, %3, 'nota', %4, 1, '0')")
                              .arg(2 * (kPrimeira + i) + h)
                              .arg(kPrimeira + i)
                              .arg(h)
                              .arg(Nfixtures::Literal(dia.startOfDay().addSecs(3600 * (h + 1)))));
      }
    });
  }

  // A new report of that class with its example values, its runs reported to AProgresso.
  static std::unique_ptr<TnDataModule> Novo(const QString& AClasse, TnProgressoLacos& AProgresso) {
    std::unique_ptr<TnDataModule> dm =
        Nutilrelatorio::CriarRelatorio(AClasse, Nutilrelatorio::ParametrosExemplo(AClasse));
    if (auto* r = dynamic_cast<TnDMRelatorio*>(dm.get())) r->SetProgresso(&AProgresso);
    return dm;
  }
  static TnDMRelatorio& Relatorio(const std::unique_ptr<TnDataModule>& ADm) {
    return dynamic_cast<TnDMRelatorio&>(*ADm);
  }

  // The loops of a whole run of the report.
  static TnProgressoLacos Inteiro(const QString& AClasse) {
    TnProgressoLacos p;
    const auto dm = Novo(AClasse, p);
    Relatorio(dm).Executar();
    return p;
  }
};

// Every report: never more than a few rows on the bar between two looks at the cancel, and each loop over more than
// that stops in its middle when cancelled there.
TEST_P(KivRelatoriosCancelamento, CadaLacoOuveOCancelamento) {
  ASSERT_FALSE(Nutilrelatorio::Relatorios().isEmpty());
  for (const QString& classe : Nutilrelatorio::Relatorios()) {
    SCOPED_TRACE(classe.toStdString());
    const TnProgressoLacos inteiro = Inteiro(classe);
    EXPECT_LE(inteiro.MaiorTrecho, TnLacoRelatorio::kLinhas);
    for (size_t i = 0; i < inteiro.Lacos.size(); ++i) {
      const TnProgressoLacos::TnLaco& laco = inteiro.Lacos[i];
      if (laco.Linhas <= TnLacoRelatorio::kLinhas) continue;
      SCOPED_TRACE(laco.Texto.toStdString());
      TnProgressoLacos cancelado;
      cancelado.CancelarNoLaco = int(i);
      const auto dm = Novo(classe, cancelado);
      EXPECT_THROW(Relatorio(dm).Executar(), EAbort);
      ASSERT_TRUE(cancelado.Cancelou);
      ASSERT_EQ(cancelado.Lacos.size(), i + 1);
      EXPECT_LT(cancelado.Lacos[i].Feitas, laco.Linhas);
    }
  }
}

// The movements report walks the rows it reads (its occurrences with their history rows) under a loop of as many
// rows.
TEST_P(KivRelatoriosCancelamento, OcorrenciasLidasPercorridasEmLaco) {
  const int linhas = Nfixtures::Contar(
      QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS O left join KIVOOCORRENCIAHISTORICOS H on "
                     "H.ATIVIDADEOCORRENCIAID = O.ID where O.DATAVENCIMENTOLEGAL >= %1 and O.DATAVENCIMENTOLEGAL < %2")
          .arg(Nfixtures::Literal(QDate(2026, 1, 1).startOfDay()), Nfixtures::Literal(QDate(2026, 4, 1).startOfDay())));
  ASSERT_GT(linhas, kOcorrencias);
  int maior = 0;
  for (const TnProgressoLacos::TnLaco& l : Inteiro(QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias")).Lacos)
    maior = std::max(maior, l.Linhas);
  EXPECT_EQ(maior, linhas);
}

// The movements report cancelled in any of its loops keeps no rows of the run.
TEST_P(KivRelatoriosCancelamento, MovimentacoesCanceladasNaoGuardamLinhas) {
  const QString classe = QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias");
  const TnProgressoLacos inteiro = Inteiro(classe);
  for (size_t i = 0; i < inteiro.Lacos.size(); ++i) {
    if (inteiro.Lacos[i].Linhas <= TnLacoRelatorio::kLinhas) continue;
    SCOPED_TRACE(inteiro.Lacos[i].Texto.toStdString());
    TnProgressoLacos cancelado;
    cancelado.CancelarNoLaco = int(i);
    const auto dm = Novo(classe, cancelado);
    auto& r = dynamic_cast<TnKivDPRelatMovimentacoesOcorrencias&>(*dm);
    EXPECT_THROW(r.Executar(), EAbort);
    EXPECT_TRUE(r.cdsDados().IsEmpty());
    EXPECT_TRUE(r.cdsItemHistorico().IsEmpty());
  }
}

KIV_TESTE_BANCO(KivRelatoriosCancelamento);

}  // namespace
