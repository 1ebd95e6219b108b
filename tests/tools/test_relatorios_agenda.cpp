// The reports over the tax calendar on a real database: the rows each one computes from the agenda's report query
// (the aggregation rules, with the month groups in calendar order and each user counting only his own occurrences),
// and the establishment header's cases (their PDFs: test_ui_relatorios_pdf.cpp).
#include "nFixturesRelatorios.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "tools/reports/nKivRelatoriosAgenda_U.h"

#include <QTemporaryDir>
#include <algorithm>

namespace {

using namespace Nrelatoriosteste;
using Nfixtures::Exec;

QDate Data(int AMes, int ADia) { return QDate(2024, AMes, ADia); }

const QStringList kContagens{"QTDEPENDENTES", "QTDEATRASO", "QTDECONCLUIDASNOPRAZO", "QTDECONCLUIDASFORADOPRAZO"};
// The columns of "Atividades Por Período" as it prints them.
const QStringList kDiaAtividadeTotal{"Dia Atividade", "Atividade", "Total Atividades"};

class KivRelatoriosAgenda : public TnTesteRelatorios {
protected:
  void SetUp() override {
    TnTesteRelatorios::SetUp();
    OcorrenciasDoPeriodo();
  }
};

// One row per activity and day, counted; the month groups follow the calendar, not their names.
TEST_P(KivRelatoriosAgenda, AtividadesPorPeriodo) {
  TnKivDPRelatAtividadesPorPeriodo r;
  Periodo(r);
  r.Executar();
  EXPECT_EQ(BandaCsv(r, 0, {"Período", "Dia Atividade", "Atividade", "Total Atividades"}),
            (QStringList{"Janeiro de 2024|15/01/2024|ICMS|3", "Janeiro de 2024|31/01/2024|ISS|1",
                         "Abril de 2024|02/04/2024|ICMS|1", "Abril de 2024|30/04/2024|Avulsa|1",
                         "Abril de 2024|30/04/2024|Folha de pagamento|1"}));
  // the situation filter of the report's own parameter
  r.Param("pSituacao").SetAsString(QStringLiteral("0;1"));
  r.Executar();
  EXPECT_EQ(BandaCsv(r, 0, kDiaAtividadeTotal),
            (QStringList{"15/01/2024|ICMS|1", "31/01/2024|ISS|1", "30/04/2024|Avulsa|1",
                         "30/04/2024|Folha de pagamento|1"}));
  // the situation is computed by its own join over every occurrence: only when a situation is chosen
  EXPECT_TRUE(r.MontarSql().contains(QStringLiteral("TEMPSTATUS")));
  r.Param("pSituacao").Clear();
  EXPECT_FALSE(r.MontarSql().contains(QStringLiteral("TEMPSTATUS")));
  // no occurrence in the period: nothing
  Periodo(r, Data(6, 1), Data(6, 30));
  r.Executar();
  EXPECT_TRUE(r.cdsDados().IsEmpty());
  EXPECT_TRUE(BandaCsv(r, 0, kDiaAtividadeTotal).isEmpty());
}

// Keyed by the template activity; the copies of one template count together, activities without one in the row 0.
TEST_P(KivRelatoriosAgenda, AtividadesPorSituacao) {
  TnKivDPRelatRelacaoAtivsPorSituacao r;
  Periodo(r);
  r.Executar();
  EXPECT_EQ(Linhas(r.cdsDados(), QStringList{"ID", "ATIVIDADE"} + kContagens),
            (QStringList{"0|Avulsa|1|0|0|0", QStringLiteral("%1|ICMS|0|1|2|1").arg(kIcms),
                         QStringLiteral("%1|ISS|0|1|0|0").arg(kIss),
                         QStringLiteral("%1|Folha de pagamento|1|0|0|0").arg(kFolha)}));
}

// Each user counts the occurrences he is responsible for, every one of them; a code with no user shows as itself;
// an occurrence without responsible users counts for nobody.
TEST_P(KivRelatoriosAgenda, AtividadesPorFuncionarios) {
  TnKivDPRelatRelacaoAtivsPorFuncionarios r;
  Periodo(r);
  r.Executar();
  EXPECT_EQ(Linhas(r.cdsDados(), QStringList{"FUNCIONARIO", "ATIVIDADE"} + kContagens),
            (QStringList{"9|ICMS|0|1|0|0", "ana|Folha de pagamento|1|0|0|0", "ana|ICMS|0|0|1|1",
                         "caio|Avulsa|1|0|0|0", "caio|ICMS|0|1|1|0", "davi|ICMS|0|0|1|0"}));
  // the responsible filter keeps the occurrences of those users (and those of nobody, which count for no one)
  r.Param("pResponsaveis").SetAsString(QStringLiteral("5"));
  r.Executar();
  EXPECT_EQ(Linhas(r.cdsDados(), QStringList{"FUNCIONARIO", "ATIVIDADE"} + kContagens),
            (QStringList{"davi|ICMS|0|0|1|0"}));
}

// The database counts, and the rows stay what they were: occurrences due on one day at different moments count in
// their day's row, and the copies of one template under names of their own count in one row named after the first of
// the names in alphabetical order, whatever order the database reads them in.
TEST_P(KivRelatoriosAgenda, TotaisContadosPeloBanco) {
  Exec(QStringLiteral("update KIVOATIVIDADES set NOME = 'A ICMS' where ID = %1").arg(kIcmsMercado));
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                      "DATAVENCIMENTOINTERNO, RESPONSAVEIS) values (110, %1, 'Titulo', %2, %3, '1')")
           .arg(kIcmsPadaria)
           .arg(DataSql(1, 15, 10), DataSql(1, 12)));
  TnKivDPRelatAtividadesPorPeriodo periodo;
  Periodo(periodo);
  periodo.Executar();
  EXPECT_EQ(BandaCsv(periodo, 0, kDiaAtividadeTotal),
            (QStringList{"15/01/2024|A ICMS|1", "15/01/2024|ICMS|3", "31/01/2024|ISS|1", "02/04/2024|ICMS|1",
                         "30/04/2024|Avulsa|1", "30/04/2024|Folha de pagamento|1"}));
  TnKivDPRelatRelacaoAtivsPorSituacao situacao;
  Periodo(situacao);
  situacao.Executar();
  EXPECT_EQ(Linhas(situacao.cdsDados(), QStringList{"ID", "ATIVIDADE"} + kContagens),
            (QStringList{"0|Avulsa|1|0|0|0", QStringLiteral("%1|A ICMS|0|2|2|1").arg(kIcms),
                         QStringLiteral("%1|ISS|0|1|0|0").arg(kIss),
                         QStringLiteral("%1|Folha de pagamento|1|0|0|0").arg(kFolha)}));
  TnKivDPRelatRelacaoAtivsPorFuncionarios funcionarios;
  Periodo(funcionarios);
  funcionarios.Executar();
  EXPECT_EQ(Linhas(funcionarios.cdsDados(), QStringList{"FUNCIONARIO", "ATIVIDADE"} + kContagens),
            (QStringList{"9|A ICMS|0|1|0|0", "ana|A ICMS|0|1|1|1", "ana|Folha de pagamento|1|0|0|0",
                         "caio|A ICMS|0|1|1|0", "caio|Avulsa|1|0|0|0", "davi|A ICMS|0|0|1|0"}));
}

TEST_P(KivRelatoriosAgenda, AtividadesPorEmpresa) {
  // a second configuration of the market's establishment, deactivated
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (430, 'Contábil', 51)");
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO, "
                      "DATADESATIVACAO) values (30, 2, 1, 430, %1, %2)")
           .arg(DataSql(1, 1), DataSql(3, 31)));
  struct Caso {
    const char* Nome;
    const char* Empresa;
    const char* Estab;
    QStringList Cabecalho;  // empty: no header row
  };
  const std::vector<Caso> casos{
      {.Nome = "configurada", .Empresa = "1", .Estab = "1",
       .Cabecalho = {"Padaria Central|Central|Pão Bom|Fiscal mensal|1|1"}},
      {.Nome = "duas configurações, uma desativada", .Empresa = "2", .Estab = "1",
       .Cabecalho = {"Mercado Matriz|||Fiscal mensal, Contábil(Desativado em 31/03/2024)|2|1"}},
      {.Nome = "sem configuração", .Empresa = "2", .Estab = "2",
       .Cabecalho = {"Mercado Filial|||Nenhum procedimento configurado para esta empresa|2|2"}},
      {.Nome = "estabelecimento que não existe", .Empresa = "9", .Estab = "9", .Cabecalho = {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivDPRelatSituacaoAtivPorEmpresa r;
    Periodo(r, Data(6, 1), Data(6, 30));  // no occurrence: the header stands alone
    r.Param("pCodigoEmpresa").SetAsString(QString::fromLatin1(c.Empresa));
    r.Param("pCodigoEstab").SetAsString(QString::fromLatin1(c.Estab));
    r.Executar();
    EXPECT_EQ(Linhas(r.cdsCabecalho(), {"NOMEESTAB", "APELIDOESTAB", "NOMEFANTASIA", "PROCEDIMENTO", "CODIGOEMPRESA",
                                        "CODIGOESTAB"}),
              c.Cabecalho);
    EXPECT_TRUE(r.cdsDados().IsEmpty());
  }

  TnKivDPRelatSituacaoAtivPorEmpresa r;
  Periodo(r);
  r.Param("pCodigoEmpresa").SetAsString(QStringLiteral("1"));
  r.Param("pCodigoEstab").SetAsString(QStringLiteral("1"));
  r.Executar();
  // by flow and activity (the occurrences of one activity in the query's order)
  QStringList linhas = Linhas(r.cdsDados(), {"FLUXO", "ATIVIDADE", "SITUACAO", "SITUACAOIX"});
  std::sort(linhas.begin() + 1, linhas.begin() + 4);
  EXPECT_EQ(linhas, (QStringList{"Apuração|Avulsa|Pendente|0", "Apuração|ICMS|Concluída em Atraso|3",
                                 "Apuração|ICMS|Concluída no Prazo|2", "Apuração|ICMS|Concluída no Prazo|2",
                                 "Apuração|ISS|Em Atraso|1", "Folha|Folha de pagamento|Pendente|0"}));
}

// A staff user without every right counts only what the agenda shows him: the occurrences of nobody or his own, in the
// companies and flows of his permission groups.
TEST_P(KivRelatoriosAgenda, SoOQueOUsuarioAlcanca) {
  Nfixtures::Grupo(1, {5}, {kFluxoApuracao}, {1});  // user 5: the bakery's flow of "Apuração"
  LogarComo(5, false);
  TnKivDPRelatRelacaoAtivsPorSituacao situacao;
  Periodo(situacao);
  situacao.Executar();
  EXPECT_EQ(Linhas(situacao.cdsDados(), QStringList{"ID", "ATIVIDADE"} + kContagens),
            (QStringList{QStringLiteral("%1|ICMS|0|0|1|0").arg(kIcms), QStringLiteral("%1|ISS|0|1|0|0").arg(kIss)}));
  TnKivDPRelatAtividadesPorPeriodo periodo;
  Periodo(periodo);
  periodo.Executar();
  EXPECT_EQ(BandaCsv(periodo, 0, kDiaAtividadeTotal),
            (QStringList{"31/01/2024|ISS|1", "02/04/2024|ICMS|1"}));
}

// Bad input: a message on its parameter, before anything runs.
TEST_P(KivRelatoriosAgenda, EntradaInvalidaNoParametro) {
  TnKivDPRelatSituacaoAtivPorEmpresa r;
  Periodo(r);
  r.Param("pCodigoEmpresa").SetAsString(QStringLiteral("um"));
  r.Param("pCodigoEstab").SetAsString(QStringLiteral("1"));
  try {
    r.Executar();
    ADD_FAILURE() << "ran";
  } catch (const EnParam& e) {
    EXPECT_EQ(e.ParamName(), QStringLiteral("pCodigoEmpresa"));
    EXPECT_EQ(e.Message(), QStringLiteral("'um' não é um valor inteiro válido."));
  }
  TnKivDPRelatAtividadesPorPeriodo p;  // the dates are required
  EXPECT_THROW(p.Executar(), EnParam);
}

KIV_TESTE_BANCO(KivRelatoriosAgenda);

}  // namespace
