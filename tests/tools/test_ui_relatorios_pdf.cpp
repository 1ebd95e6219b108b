// The reports' PDF files from the small office, read back as text: title, parameters, groups, rows and totals.
// Drawing text needs the fonts of a graphical application, so these run under the widget tests' main.
#include "nFixturesRelatorios.h"
#include "nPdfTeste.h"
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"
#include "tools/reports/nKivRelatoriosAgenda_U.h"
#include "tools/reports/nKivRelatoriosCadastro_U.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

using namespace Nrelatoriosteste;

// The expected lines, in this order, among the PDF's.
void Contem(const QStringList& ALinhas, const QStringList& AEsperadas) {
  // Index where the next search starts. Each match moves it one past the line found, so a text
  // listed twice must occur twice in the PDF, and a text that occurs only before the previous
  // match counts as missing.
  qsizetype de = 0;
  for (const QString& e : AEsperadas) {
    const qsizetype i = ALinhas.indexOf(e, de);
    // indexOf gives -1 when nothing is found from the start index on, and that index is never
    // negative, so the comparison fails exactly for a missing or misplaced line. The whole PDF
    // text goes into the message, since the expected line alone would not tell which of the two
    // happened.
    EXPECT_GE(i, de) << "missing or out of order: " << e.toStdString() << "\n" << ALinhas.join('\n').toStdString();
    // After a miss the start index stays where it was, so the remaining expected lines are still
    // looked for from the last match and one wrong line does not make all the later ones fail.
    if (i >= 0) de = i + 1;
  }
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own, which TEST_P
// and the instantiation at the end of the namespace both use.
class KivRelatoriosPdf : public TnTesteRelatorios {};

// The PDF of each report from this office: title, groups, rows and totals as a reader sees them.
TEST_P(KivRelatoriosPdf, RelatoriosDaAgenda) {
  // The four blocks below read the same data, so their numbers are tied together: a row added to
  // it changes the totals here and in TextoDosRelatoriosDaAgenda as well.
  OcorrenciasDoPeriodo();
  QTemporaryDir dir;
  {
    TnKivDPRelatAtividadesPorPeriodo r;
    // Called without dates, Periodo sets the range the headings below expect, 01/01/2024 to
    // 30/04/2024. It has to come before GerarPdf, which prints from the parameters as they then
    // stand.
    Periodo(r);
    // Fatal on purpose: with no file written there would be no lines to compare, and the search
    // below would only add misleading failures.
    ASSERT_TRUE(r.GerarPdf(dir.filePath("periodo.pdf")));
    // Contem lets unlisted lines pass between the expected ones. April shows one row of 1 here yet
    // "Total 3", because the two rows of 30/04/2024 are left out; the grand total is 4 + 3 = 7.
    Contem(LinhasPdf(dir.filePath("periodo.pdf")),
           {"Atividades Por Período", "Data Inicial: 01/01/2024", "Data Final: 30/04/2024",
            "Dia Atividade Atividade Total Atividades", "Janeiro de 2024", "15/01/2024 ICMS 3", "31/01/2024 ISS 1",
            "Total 4", "Abril de 2024", "02/04/2024 ICMS 1", "Total 3", "Total Geral 7"});
  }
  {
    TnKivDPRelatRelacaoAtivsPorFuncionarios r;
    Periodo(r);
    ASSERT_TRUE(r.GerarPdf(dir.filePath("funcionarios.pdf")));
    // The four numbers are pending, overdue, done on time and done late. Ana's total 1 0 1 1 is
    // the column sum of 1 0 0 0 and 0 0 1 1. The grand total adds up to 8, not the 7 of the other
    // reports: ICMS counts 6 here against 4 by situation, as it is counted under each employee,
    // while ISS appears under no employee.
    Contem(LinhasPdf(dir.filePath("funcionarios.pdf")),
           {"Atividades Por Funcionários", "Funcionário: ana", "Folha de pagamento 1 0 0 0", "ICMS 0 0 1 1",
            "Total 1 0 1 1", "Funcionário: caio", "Total 1 1 1 0", "Total Geral 2 2 3 1"});
  }
  {
    TnKivDPRelatRelacaoAtivsPorSituacao r;
    Periodo(r);
    ASSERT_TRUE(r.GerarPdf(dir.filePath("situacao.pdf")));
    Contem(LinhasPdf(dir.filePath("situacao.pdf")),
           {"Atividades Por Situação", "Avulsa 1 0 0 0", "ICMS 0 1 2 1", "ISS 0 1 0 0", "Folha de pagamento 1 0 0 0",
            "Total Geral 2 2 2 1"});
  }
  {
    TnKivDPRelatSituacaoAtivPorEmpresa r;
    Periodo(r);
    // Company and establishment are given as text, like the other parameters set in these tests.
    // Together they narrow the report to Padaria Central, which is why it ends at 6 occurrences
    // while the whole period has 7.
    r.Param("pCodigoEmpresa").SetAsString(QStringLiteral("1"));
    r.Param("pCodigoEstab").SetAsString(QStringLiteral("1"));
    ASSERT_TRUE(r.GerarPdf(dir.filePath("empresa.pdf")));
    // The counts nest: 5 in the flow Apuração plus 1 in Folha give the closing "Ocorrências 6". Of
    // the five rows of the first flow only two are listed here; the whole-text test holds all of
    // them.
    Contem(LinhasPdf(dir.filePath("empresa.pdf")),
           {"Atividades Por Empresa", "Estabelecimento: Padaria Central", "Procedimento: Fiscal mensal",
            "Fluxo: Apuração", "Avulsa Pendente", "ISS Em Atraso", "Ocorrências do fluxo 5", "Fluxo: Folha",
            "Folha de pagamento Pendente", "Ocorrências do fluxo 1", "Ocorrências 6"});
  }
}

// The movements report of January, private notes included.
TEST_P(KivRelatoriosPdf, Movimentacoes) {
  OcorrenciasMovimentadas();
  QTemporaryDir dir;
  TnKivDPRelatMovimentacoesOcorrencias r;
  // The range is narrowed to January by passing both dates, instead of the default that runs to
  // the end of April.
  Periodo(r, QDate(2024, 1, 1), QDate(2024, 1, 31));
  // The value "1" is what the report's heading prints as "Exibir notas privadas: Sim"; the last
  // expected line, marked [PRIVADO], is such a note.
  r.Param("pNotaPrivada").SetAsString(QStringLiteral("1"));
  const QString arquivo = dir.filePath(QStringLiteral("movimentacoes.pdf"));
  ASSERT_TRUE(r.GerarPdf(arquivo));
  const QStringList linhas = LinhasPdf(arquivo);
  // Movements are expected newest first: number 1 is of 10/01/2024 and number 2 of 08/01/2024. The
  // code of the occurrence comes from kMovida, whose value, 5000000101, does not fit in 32 bits,
  // so a code cut short on its way to the page would show up here.
  const QStringList esperadas{"Histórico de movimentações das ocorrências",
                              "Ocorrência: " + QString::number(kMovida),
                              "Atividade: ICMS",
                              "Situação: Concluída no Prazo",
                              "Responsáveis: Ana Lima, Caio Reis",
                              "1 10/01/2024 10:00 3 - caio Finalizada",
                              "Nota enviado ao cliente",
                              "2 08/01/2024 10:00 1 - ana Status Não alterado",
                              "Nota [PRIVADO] conferido"};
  Contem(linhas, esperadas);
  // Checked apart from the ordered list because the occurrences without movements, 102 and 103,
  // are printed before kMovida. Added to the end of that list, this line would be searched for
  // only after the last note and not be found.
  EXPECT_TRUE(linhas.contains(QStringLiteral("Sem movimentações.")));
}

// The catalogue listings: each group's heading once, its rows under it.
TEST_P(KivRelatoriosPdf, RelatoriosDoCadastro) {
  using Nfixtures::Exec;
  // One group, with user 1 in it and two establishments linked to it, for the report of companies
  // by user: the links to 1/1 and 2/2 are the two rows expected under "Usuário: 1 - Ana Lima".
  Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (1, 'Fiscal')");
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (1, 1)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, 1, 1)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, 2, 2)");
  QTemporaryDir dir;
  {
    TnKivDPRelatCadProcedFluxoAtividade r;
    ASSERT_TRUE(r.GerarPdf(dir.filePath("cadastro.pdf")));
    Contem(LinhasPdf(dir.filePath("cadastro.pdf")),
           {"Cadastros de Procedimentos / Fluxos / Atividades", "Procedimento: Fiscal mensal", "Fluxo: Apuração",
            "ICMS", "ISS", "Fluxo: Folha", "Folha de pagamento"});
  }
  {
    TnKivDPRelatCadProcedFluxoAtividadePorEmpresa r;
    // Limits the listing to one flow. The heading then prints the code given, as "Fluxos: " and
    // the number, which is why the expected line is built from the same constant.
    r.Param("pFluxo").SetAsString(QString::number(kFluxoApuracao));
    ASSERT_TRUE(r.GerarPdf(dir.filePath("empresas.pdf")));
    const QStringList linhas = LinhasPdf(dir.filePath("empresas.pdf"));
    Contem(linhas, {"Cadastros de Procedimentos / Fluxos / Atividades por Empresa",
                    QStringLiteral("Fluxos: %1").arg(kFluxoApuracao), "Empresa: Mercado Sol",
                    "Filial: Mercado Matriz", "Fluxo: Apuração", "ICMS", "Empresa: Padaria Pão Bom",
                    "Filial: Padaria Central", "Avulsa", "ICMS", "ISS"});
    // Contem can only prove that lines are present, so the effect of the filter needs its own
    // check: this activity belongs to the flow Folha, and the same report without the filter
    // prints it under Padaria Central.
    EXPECT_FALSE(linhas.contains(QStringLiteral("Folha de pagamento")));
  }
  {
    TnKivDPRelatRelacaoEmpresaPorUsuario r;
    ASSERT_TRUE(r.GerarPdf(dir.filePath("usuarios.pdf")));
    // The procedure's code is filled in from kProcPadaria. The second establishment has neither
    // federal registration nor procedure to show, so its line ends after the name.
    Contem(LinhasPdf(dir.filePath("usuarios.pdf")),
           {"Cadastros Empresas por Usuário", "Usuário: 1 - Ana Lima",
            QStringLiteral("1 / 1 - Padaria Central 12.345.678/0001-90 %1 - Fiscal mensal 01/01/2024").arg(kProcPadaria),
            "2 / 2 - Mercado Filial"});
  }
}

// ---- each report's whole text ------------------------------------------------------------------------------------
// Every line a reader of the PDF sees, in order: the drawing of a report may change, what it shows may not. Each of
// these reports fits one page of this office; the issue time is the fixed clock's.

struct CasoTexto {
  // Only labels the failures through SCOPED_TRACE; it is not compared with the title the report
  // prints, which has to be among Linhas too.
  const char* Nome;
  // A factory rather than a finished report, so that the report is created and given its
  // parameters only when its case runs, and is destroyed before the next one starts.
  std::function<std::unique_ptr<TnDMRelatorio>()> Criar;
  QStringList Linhas;
};

// Fatal assertions need a function returning void and leave only that function. When one report
// writes no file, the loop that called this still goes on to the remaining cases.
void ConferirTexto(const CasoTexto& ACaso) {
  SCOPED_TRACE(ACaso.Nome);
  // A new folder for each case, removed on return, so the fixed file name below cannot pick up the
  // PDF of an earlier case.
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("relatorio.pdf"));
  std::unique_ptr<TnDMRelatorio> r = ACaso.Criar();
  ASSERT_TRUE(r->GerarPdf(arquivo));
  const QStringList linhas = LinhasPdf(arquivo);
  // on a difference, the lines as read, ready to be pasted here
  QString literal;
  for (const QString& l : linhas) literal += QStringLiteral("\n  \"%1\",").arg(l);
  // Compares the whole text, so an extra, missing or moved line fails, where Contem would let an
  // extra one pass. Joined into one string, the two sides also get GoogleTest's line by line
  // difference in the failure message.
  EXPECT_EQ(linhas.join(u'\n').toStdString(), ACaso.Linhas.join(u'\n').toStdString())
      << "as read:" << literal.toStdString();
}

// T appears in the parameter only inside std::function, so callers must name the report class.
// That also lets them pass a lambda taking auto&: on conversion to std::function<void(T&)> its
// argument becomes that class.
template <class T>
std::function<std::unique_ptr<TnDMRelatorio>()> Relatorio(std::function<void(T&)> AParametros = {}) {
  // Captured by copy, because the returned factory is kept in the case and called long after this
  // function's parameter is gone.
  return [AParametros] {
    auto r = std::make_unique<T>();
    // An empty std::function, the default, means a report run without parameters; calling it would
    // throw std::bad_function_call, hence the test.
    if (AParametros) AParametros(*r);
    // Ownership passes to the caller as a pointer to the base class, so the report is later
    // deleted through TnDMRelatorio.
    return std::unique_ptr<TnDMRelatorio>(std::move(r));
  };
}

TEST_P(KivRelatoriosPdf, TextoDosRelatoriosDaAgenda) {
  OcorrenciasDoPeriodo();
  // Generic, so one setting serves three different report classes; each conversion in Relatorio
  // instantiates it for its own class.
  const auto periodo = [](auto& r) { Periodo(r); };
  const auto empresa = [](auto& r) {
    Periodo(r);
    r.Param("pCodigoEmpresa").SetAsString(QStringLiteral("1"));
    r.Param("pCodigoEstab").SetAsString(QStringLiteral("1"));
  };
  // The lines are as the page lays them out, not as the report defines them: the headings of the
  // two "Concluídas" columns wrap, so "no Prazo em Atraso" is a line of its own. In the last case
  // "Empresa: 1" and "Filial: 1" appear twice, first among the parameters and then above the
  // establishment's data.
  const CasoTexto casos[] = {
      {.Nome = "Atividades Por Período",
       .Criar = Relatorio<TnKivDPRelatAtividadesPorPeriodo>(periodo),
       .Linhas = {"Horizonte Contabilidade",
                  "Atividades Por Período",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Data Inicial: 01/01/2024",
                  "Data Final: 30/04/2024",
                  "Dia Atividade Atividade Total Atividades",
                  "Janeiro de 2024",
                  "15/01/2024 ICMS 3",
                  "31/01/2024 ISS 1",
                  "Total 4",
                  "Abril de 2024",
                  "02/04/2024 ICMS 1",
                  "30/04/2024 Avulsa 1",
                  "30/04/2024 Folha de pagamento 1",
                  "Total 3",
                  "Total Geral 7",
                  "Atividades Por Período Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
      {.Nome = "Atividades Por Funcionários",
       .Criar = Relatorio<TnKivDPRelatRelacaoAtivsPorFuncionarios>(periodo),
       .Linhas = {"Horizonte Contabilidade",
                  "Atividades Por Funcionários",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Data Inicial: 01/01/2024",
                  "Data Final: 30/04/2024",
                  "Atividade Pendentes Em Atraso Concluídas Concluídas",
                  "no Prazo em Atraso",
                  "Funcionário: 9",
                  "ICMS 0 1 0 0",
                  "Total 0 1 0 0",
                  "Funcionário: ana",
                  "Folha de pagamento 1 0 0 0",
                  "ICMS 0 0 1 1",
                  "Total 1 0 1 1",
                  "Funcionário: caio",
                  "Avulsa 1 0 0 0",
                  "ICMS 0 1 1 0",
                  "Total 1 1 1 0",
                  "Funcionário: davi",
                  "ICMS 0 0 1 0",
                  "Total 0 0 1 0",
                  "Total Geral 2 2 3 1",
                  "Atividades Por Funcionários Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
      {.Nome = "Atividades Por Situação",
       .Criar = Relatorio<TnKivDPRelatRelacaoAtivsPorSituacao>(periodo),
       .Linhas = {"Horizonte Contabilidade",
                  "Atividades Por Situação",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Data Inicial: 01/01/2024",
                  "Data Final: 30/04/2024",
                  "Atividade Pendentes Em Atraso Concluídas Concluídas",
                  "no Prazo em Atraso",
                  "Avulsa 1 0 0 0",
                  "ICMS 0 1 2 1",
                  "ISS 0 1 0 0",
                  "Folha de pagamento 1 0 0 0",
                  "Total Geral 2 2 2 1",
                  "Atividades Por Situação Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
      {.Nome = "Atividades Por Empresa",
       .Criar = Relatorio<TnKivDPRelatSituacaoAtivPorEmpresa>(empresa),
       .Linhas = {"Horizonte Contabilidade",
                  "Atividades Por Empresa",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Empresa: 1",
                  "Filial: 1",
                  "Data Inicial: 01/01/2024",
                  "Data Final: 30/04/2024",
                  "Empresa: 1",
                  "Filial: 1",
                  "Estabelecimento: Padaria Central",
                  "Apelido: Central",
                  "Nome Fantasia: Pão Bom",
                  "Procedimento: Fiscal mensal",
                  "Atividade Situação",
                  "Fluxo: Apuração",
                  "Avulsa Pendente",
                  "ICMS Concluída no Prazo",
                  "ICMS Concluída em Atraso",
                  "ICMS Concluída no Prazo",
                  "ISS Em Atraso",
                  "Ocorrências do fluxo 5",
                  "Fluxo: Folha",
                  "Folha de pagamento Pendente",
                  "Ocorrências do fluxo 1",
                  "Ocorrências 6",
                  "Atividades Por Empresa Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
  };
  for (const CasoTexto& c : casos) ConferirTexto(c);
}

TEST_P(KivRelatoriosPdf, TextoDoHistoricoDeMovimentacoes) {
  // Same data as the test Movimentacoes, which checks only the lines around kMovida; here the two
  // occurrences without movements are held to their full text as well.
  OcorrenciasMovimentadas();
  const auto janeiro = [](auto& r) {
    Periodo(r, QDate(2024, 1, 1), QDate(2024, 1, 31));
    r.Param("pNotaPrivada").SetAsString(QStringLiteral("1"));
  };
  // Occurrences come in ascending order of code, and a detail without a value loses its whole
  // line: 102 has no "Responsáveis", and 102 and 103 have no "Finalização" or "Concluído por". The
  // same goes for the items of a movement: the second one left the status unchanged, so its table
  // has no "Status" row.
  const CasoTexto casos[] = {
      {.Nome = "Histórico de movimentações das ocorrências",
       .Criar = Relatorio<TnKivDPRelatMovimentacoesOcorrencias>(janeiro),
       .Linhas = {"Horizonte Contabilidade",
                  "Histórico de movimentações das ocorrências",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Data Inicial: 01/01/2024",
                  "Data Final: 31/01/2024",
                  "Atendimentos Vexta: Não",
                  "Exibir notas privadas: Sim",
                  "Ocorrência: 102",
                  "Atividade: ISS",
                  "Fluxo: Apuração",
                  "Empresa: Padaria Central",
                  "Departamento: Fiscal",
                  "Vencimento Legal: 15/01/2024",
                  "Vencimento Interno: 12/01/2024",
                  "Situação: Em Atraso",
                  "Sem movimentações.",
                  "Ocorrência: 103",
                  "Atividade: ICMS",
                  "Fluxo: Apuração",
                  "Empresa: Mercado Matriz",
                  "Departamento: Fiscal",
                  "Vencimento Legal: 20/01/2024",
                  "Vencimento Interno: 17/01/2024",
                  "Situação: Em Atraso",
                  "Responsáveis: Caio Reis",
                  "Sem movimentações.",
                  "Ocorrência: 5000000101",
                  "Atividade: ICMS",
                  "Fluxo: Apuração",
                  "Empresa: Padaria Central",
                  "Departamento: Fiscal",
                  "Vencimento Legal: 15/01/2024",
                  "Vencimento Interno: 12/01/2024",
                  "Situação: Concluída no Prazo",
                  "Finalização: 10/01/2024",
                  "Concluído por: caio",
                  "Responsáveis: Ana Lima, Caio Reis",
                  "No Data Movimentado por Movimentação",
                  "1 10/01/2024 10:00 3 - caio Finalizada",
                  "Item Ação",
                  "Status Alterado para Finalizada",
                  "Nota Privada Não",
                  "Nota enviado ao cliente",
                  "2 08/01/2024 10:00 1 - ana Status Não alterado",
                  "Item Ação",
                  "Nota Privada Sim",
                  "Nota [PRIVADO] conferido",
                  "Histórico de movimentações das ocorrências Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
  };
  for (const CasoTexto& c : casos) ConferirTexto(c);
}

TEST_P(KivRelatoriosPdf, TextoDosRelatoriosDoCadastro) {
  using Nfixtures::Exec;
  // The same four rows as in RelatoriosDoCadastro, entered again since no test may count on what
  // another one inserted. The last case below needs them.
  Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (1, 'Fiscal')");
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (1, 1)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, 1, 1)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, 2, 2)");
  // All three run without parameters, so no parameter lines follow the issue line, and the listing
  // by company shows both flows of Padaria Central. Codes are written out here: 410 is the value
  // of kProcPadaria, so changing that constant means changing this text too.
  const CasoTexto casos[] = {
      {.Nome = "Cadastros de Procedimentos / Fluxos / Atividades",
       .Criar = Relatorio<TnKivDPRelatCadProcedFluxoAtividade>(),
       .Linhas = {"Horizonte Contabilidade",
                  "Cadastros de Procedimentos / Fluxos / Atividades",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Atividade",
                  "Procedimento: Fiscal mensal",
                  "Fluxo: Apuração",
                  "ICMS",
                  "ISS",
                  "Fluxo: Folha",
                  "Folha de pagamento",
                  "Cadastros de Procedimentos / Fluxos / Atividades Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
      {.Nome = "Cadastros de Procedimentos / Fluxos / Atividades por Empresa",
       .Criar = Relatorio<TnKivDPRelatCadProcedFluxoAtividadePorEmpresa>(),
       .Linhas = {"Horizonte Contabilidade",
                  "Cadastros de Procedimentos / Fluxos / Atividades por Empresa",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Atividade",
                  "Empresa: Mercado Sol",
                  "Filial: Mercado Matriz",
                  "Procedimento: Fiscal mensal",
                  "Fluxo: Apuração",
                  "ICMS",
                  "Empresa: Padaria Pão Bom",
                  "Filial: Padaria Central",
                  "Procedimento: Fiscal mensal",
                  "Fluxo: Apuração",
                  "Avulsa",
                  "ICMS",
                  "ISS",
                  "Fluxo: Folha",
                  "Folha de pagamento",
                  "Cadastros de Procedimentos / Fluxos / Atividades por Empresa Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
      {.Nome = "Cadastros Empresas por Usuário",
       .Criar = Relatorio<TnKivDPRelatRelacaoEmpresaPorUsuario>(),
       .Linhas = {"Horizonte Contabilidade",
                  "Cadastros Empresas por Usuário",
                  "Emitido em 20/04/2024 09:00 por Ana Lima",
                  "Filial Inscrição Federal Procedimento Ativação Desativaç",
                  "ão",
                  "Usuário: 1 - Ana Lima",
                  "1 / 1 - Padaria Central 12.345.678/0001-90 410 - Fiscal mensal 01/01/2024",
                  "2 / 2 - Mercado Filial",
                  "Cadastros Empresas por Usuário Emitido em 20/04/2024 09:00 - Página 1 de 1"}},
  };
  for (const CasoTexto& c : casos) ConferirTexto(c);
}

// A TEST_P runs only once its suite is instantiated with parameters, so the name given here must
// be that of the fixture class above.
KIV_TESTE_BANCO(KivRelatoriosPdf);

}  // namespace
