// "Histórico de movimentações das ocorrências" on a real database: each occurrence once, its history rows numbered
// from the latest, private notes only on request, the items of each row, the responsible users' names, opened by
// name as "Movimentar Ocorrência" opens it (its PDF: test_ui_relatorios_pdf.cpp).
#include "app/Nutilform_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "nFixturesRelatorios.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace Nrelatoriosteste;
using Nfixtures::Exec;

class KivRelatorioMovimentacoes : public TnTesteRelatorios {
protected:
  void SetUp() override {
    TnTesteRelatorios::SetUp();
    OcorrenciasMovimentadas();
  }
  static void Janeiro(TnKivDPRelatMovimentacoesOcorrencias& ARelatorio) {
    Periodo(ARelatorio, QDate(2024, 1, 1), QDate(2024, 1, 31));
  }
};

TEST_P(KivRelatorioMovimentacoes, OcorrenciasHistoricosEItens) {
  struct Caso {
    const char* Nome;
    const char* NotaPrivada;
    QStringList Historicos;  // Ocorrência|Nº|Movimentado por
    QStringList Itens;       // Histórico|Item|Ação, in the order of the history rows
  };
  const QString movida = QString::number(kMovida);
  const QString nota = QString::number(kHistNota), fim = QString::number(kHistFinal);
  const std::vector<Caso> casos{
      {.Nome = "sem notas privadas", .NotaPrivada = "0", .Historicos = {movida + "|1|3 - caio"},
       .Itens = {fim + "|Status|Alterado para Finalizada", fim + "|Nota Privada|Não", fim + "|Nota|enviado ao cliente"}},
      {.Nome = "com notas privadas", .NotaPrivada = "1",
       .Historicos = {movida + "|1|3 - caio", movida + "|2|1 - ana"},
       .Itens = {fim + "|Status|Alterado para Finalizada", fim + "|Nota Privada|Não", fim + "|Nota|enviado ao cliente",
                 nota + "|Nota Privada|Sim", nota + "|Nota|[PRIVADO] conferido"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivDPRelatMovimentacoesOcorrencias r;
    Janeiro(r);
    r.Param("pNotaPrivada").SetAsString(QString::fromLatin1(c.NotaPrivada));
    r.Executar();
    // each occurrence once, the user codes turned into names (an unknown code left out), its situation in words
    EXPECT_EQ(BandaCsv(r, 0, {"Ocorrência", "Atividade", "Responsáveis", "Situação"}),
              (QStringList{QStringLiteral("%1|ISS||Em Atraso").arg(kParada),
                           QStringLiteral("%1|ICMS|Caio Reis|Em Atraso").arg(kMercado),
                           QStringLiteral("%1|ICMS|Ana Lima, Caio Reis|Concluída no Prazo").arg(kMovida)}));
    EXPECT_EQ(BandaCsv(r, 1, {"Ocorrência", "Nº", "Movimentado por"}), c.Historicos);
    EXPECT_EQ(BandaCsv(r, 2, {"Histórico", "Item", "Ação"}), c.Itens);
  }
}

// Two movements in the same second (a batch, a write-off and its note): the one written last is the latest, numbered 1,
// and its items come first, on every database.
TEST_P(KivRelatorioMovimentacoes, MovimentacoesNoMesmoSegundo) {
  const qint64 depois = kHistFinal + 1;
  Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, "
                      "DATAATUALIZACAO, USUARIOID, EHCOMENTARIOVEXTA) values (%1, %2, 2, 'conferido de novo', %3, 5, '0')")
           .arg(depois)
           .arg(kMovida)
           .arg(DataSql(1, 10, 10)));
  TnKivDPRelatMovimentacoesOcorrencias r;
  Janeiro(r);
  r.Executar();
  const QString movida = QString::number(kMovida);
  EXPECT_EQ(BandaCsv(r, 1, {"Ocorrência", "Nº", "Movimentado por"}),
            (QStringList{movida + "|1|5 - davi", movida + "|2|3 - caio", movida + "|3|1 - ana"}));
  EXPECT_EQ(BandaCsv(r, 2, {"Histórico"}).value(0), QString::number(depois));
}

// Opened by the name "Movimentar Ocorrência" asks for, with its parameters: that occurrence alone.
TEST_P(KivRelatorioMovimentacoes, AbertoPorNomeComoAMovimentacaoAbre) {
  Nutilform::TnRegistroClassesEscopo classes({Nutilform::DefinirClasse<TnKivDPRelatMovimentacoesOcorrencias>(
      QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias"))});
  Nutilrelatorio::RegistrarRelatorio(QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias"),
                                     {QStringLiteral("nKivRRMovimentacoesOcorrencias")});
  EXPECT_TRUE(Nutilrelatorio::Existe(QStringLiteral("nkivrrmovimentacoesocorrencias")));
  const QString id = QString::number(kMovida);
  const auto dm = Nutilrelatorio::CriarRelatorio(
      QStringLiteral("nKivRRMovimentacoesOcorrencias"),
      {"pCodigoOcorrencia=" + id, "pDataInicial=15/01/2024", "pCodigoEmpresa=", "pCodigoEstab=", "pChamado=" + id,
       "pPesquisar=5", "pProcedimento=", "pFluxo=", "pAtividade=", "pDataFinal=15/01/2024"});
  auto* r = dynamic_cast<TnKivDPRelatMovimentacoesOcorrencias*>(dm.get());
  ASSERT_NE(r, nullptr);
  r->Executar();
  EXPECT_EQ(BandaCsv(*r, 0, {"Ocorrência"}), QStringList{id});
  EXPECT_EQ(BandaCsv(*r, 1, {"Ocorrência"}), (QStringList{id, id}));  // the office's own notes shown
  Nutilrelatorio::RemoverRelatorio(QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias"));
  EXPECT_FALSE(Nutilrelatorio::Existe(QStringLiteral("nKivRRMovimentacoesOcorrencias")));
}

TEST_P(KivRelatorioMovimentacoes, CodigoDeOcorrenciaInvalido) {
  TnKivDPRelatMovimentacoesOcorrencias r;
  Janeiro(r);
  r.Param("pCodigoOcorrencia").SetAsString(QStringLiteral("12;abc"));
  try {
    r.Executar();
    ADD_FAILURE() << "ran";
  } catch (const EnParam& e) {
    EXPECT_EQ(e.ParamName(), QStringLiteral("pCodigoOcorrencia"));
    EXPECT_FALSE(e.Message().isEmpty());
  }
  EXPECT_TRUE(r.cdsDados().IsEmpty());
}

// A user without every right sees only what his permission groups reach.
TEST_P(KivRelatorioMovimentacoes, SoOQueOUsuarioAlcanca) {
  Nfixtures::Grupo(1, {5}, {kFluxoApuracao}, {1});  // user 5: the bakery's flow of "Apuração"
  Ocorrencia(108, kIcmsMercado, QDate(2024, 1, 22), {}, nullptr);  // nobody's, but of the market
  LogarComo(5, false);
  TnKivDPRelatMovimentacoesOcorrencias r;
  Janeiro(r);
  r.Executar();
  // without the right to see others' occurrences: those of nobody, in the companies and flows of his groups
  EXPECT_EQ(BandaCsv(r, 0, {"Ocorrência"}), QStringList{QString::number(kParada)});
}

// Texts from staff and from the help-desk portal that a spreadsheet would run as formulas ("=", "+", "-", "@" first)
// reach the CSV as text: each such cell begins with an apostrophe, wherever in the report it stands (the record of an
// occurrence, a history row, an item).
TEST_P(KivRelatorioMovimentacoes, CsvGuardaComoTextoOQueSeriaFormula) {
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set INFORMACOES = '+SUM(1;2)', ASSUNTO = '-2+3' where ID = %1")
           .arg(kMovida));
  Exec(QStringLiteral("update KIVOOCORRENCIAHISTORICOS set NOMEUSUARIOCLIENTE = '@cliente', "
                      "NOTA = '=HYPERLINK(\"http://x\";\"y\")' where ID = %1")
           .arg(kHistFinal));
  TnKivDPRelatMovimentacoesOcorrencias r;
  Janeiro(r);
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("movimentacoes.csv"));
  ASSERT_TRUE(r.GerarCsv(arquivo));
  const QString texto = QString::fromUtf8(Nfixtures::LerArquivo(arquivo));
  for (const QString& celula : {QStringLiteral(";\"'+SUM(1;2)\""), QStringLiteral(";'-2+3"), QStringLiteral(";'@cliente;"),
                                QStringLiteral(";\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"")}) {
    SCOPED_TRACE(celula.toStdString());
    EXPECT_TRUE(texto.contains(celula)) << texto.toStdString();
  }
  // and no cell, quoted or not, begins with a formula's sign
  static const QRegularExpression formula(QStringLiteral("(^|;)\"?[=+@-]"), QRegularExpression::MultilineOption);
  EXPECT_FALSE(texto.contains(formula)) << texto.toStdString();
}

KIV_TESTE_BANCO(KivRelatorioMovimentacoes);

}  // namespace
