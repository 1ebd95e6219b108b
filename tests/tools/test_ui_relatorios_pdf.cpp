// The reports' PDF files from the small office, read back as text: title, parameters, groups, rows and totals.
// Drawing text needs the fonts of a graphical application, so these run under the widget tests' main.
#include "nFixturesRelatorios.h"
#include "nPdfTeste.h"
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"
#include "tools/reports/nKivRelatoriosAgenda_U.h"
#include "tools/reports/nKivRelatoriosCadastro_U.h"

#include <QTemporaryDir>

namespace {

using namespace Nrelatoriosteste;

// The expected lines, in this order, among the PDF's.
void Contem(const QStringList& ALinhas, const QStringList& AEsperadas) {
  qsizetype de = 0;
  for (const QString& e : AEsperadas) {
    const qsizetype i = ALinhas.indexOf(e, de);
    EXPECT_GE(i, de) << "missing or out of order: " << e.toStdString() << "\n" << ALinhas.join('\n').toStdString();
    if (i >= 0) de = i + 1;
  }
}

class KivRelatoriosPdf : public TnTesteRelatorios {};

// The PDF of each report from this office: title, groups, rows and totals as a reader sees them.
TEST_P(KivRelatoriosPdf, RelatoriosDaAgenda) {
  OcorrenciasDoPeriodo();
  QTemporaryDir dir;
  {
    TnKivDPRelatAtividadesPorPeriodo r;
    Periodo(r);
    ASSERT_TRUE(r.GerarPdf(dir.filePath("periodo.pdf")));
    Contem(LinhasPdf(dir.filePath("periodo.pdf")),
           {"Atividades Por Período", "Data Inicial: 01/01/2024", "Data Final: 30/04/2024",
            "Dia Atividade Atividade Total Atividades", "Janeiro de 2024", "15/01/2024 ICMS 3", "31/01/2024 ISS 1",
            "Total 4", "Abril de 2024", "02/04/2024 ICMS 1", "Total 3", "Total Geral 7"});
  }
  {
    TnKivDPRelatRelacaoAtivsPorFuncionarios r;
    Periodo(r);
    ASSERT_TRUE(r.GerarPdf(dir.filePath("funcionarios.pdf")));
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
    r.Param("pCodigoEmpresa").SetAsString(QStringLiteral("1"));
    r.Param("pCodigoEstab").SetAsString(QStringLiteral("1"));
    ASSERT_TRUE(r.GerarPdf(dir.filePath("empresa.pdf")));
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
  Periodo(r, QDate(2024, 1, 1), QDate(2024, 1, 31));
  r.Param("pNotaPrivada").SetAsString(QStringLiteral("1"));
  const QString arquivo = dir.filePath(QStringLiteral("movimentacoes.pdf"));
  ASSERT_TRUE(r.GerarPdf(arquivo));
  const QStringList linhas = LinhasPdf(arquivo);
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
  EXPECT_TRUE(linhas.contains(QStringLiteral("Sem movimentações.")));
}

// The catalogue listings: each group's heading once, its rows under it.
TEST_P(KivRelatoriosPdf, RelatoriosDoCadastro) {
  using Nfixtures::Exec;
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
    r.Param("pFluxo").SetAsString(QString::number(kFluxoApuracao));
    ASSERT_TRUE(r.GerarPdf(dir.filePath("empresas.pdf")));
    const QStringList linhas = LinhasPdf(dir.filePath("empresas.pdf"));
    Contem(linhas, {"Cadastros de Procedimentos / Fluxos / Atividades por Empresa",
                    QStringLiteral("Fluxos: %1").arg(kFluxoApuracao), "Empresa: Mercado Sol",
                    "Filial: Mercado Matriz", "Fluxo: Apuração", "ICMS", "Empresa: Padaria Pão Bom",
                    "Filial: Padaria Central", "Avulsa", "ICMS", "ISS"});
    EXPECT_FALSE(linhas.contains(QStringLiteral("Folha de pagamento")));
  }
  {
    TnKivDPRelatRelacaoEmpresaPorUsuario r;
    ASSERT_TRUE(r.GerarPdf(dir.filePath("usuarios.pdf")));
    Contem(LinhasPdf(dir.filePath("usuarios.pdf")),
           {"Cadastros Empresas por Usuário", "Usuário: 1 - Ana Lima",
            QStringLiteral("1 / 1 - Padaria Central 12.345.678/0001-90 %1 - Fiscal mensal 01/01/2024").arg(kProcPadaria),
            "2 / 2 - Mercado Filial"});
  }
}

KIV_TESTE_BANCO(KivRelatoriosPdf);

}  // namespace
