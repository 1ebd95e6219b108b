// The catalogue listings on a real database: the template procedures with their flows and activities, the same
// structure as copied into the active company configurations (filtered by the templates the look-ups offer), and the
// establishments each user reaches through the permission groups (their PDFs: test_ui_relatorios_pdf.cpp).
#include "nFixturesRelatorios.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "tools/reports/nKivRelatoriosCadastro_U.h"

#include <map>

namespace {

using namespace Nrelatoriosteste;
using Nfixtures::Exec;

struct Caso {
  const char* Nome;
  std::map<QString, QString> Parametros;
  QStringList Linhas;
};

// Runs each case on a new report of that class and compares its rows.
template <class TRelatorio>
void Conferir(const std::vector<Caso>& ACasos, const QStringList& ACampos) {
  for (const Caso& c : ACasos) {
    SCOPED_TRACE(c.Nome);
    TRelatorio r;
    for (const auto& [nome, valor] : c.Parametros) r.Param(nome).SetAsString(valor);
    r.Executar();
    EXPECT_EQ(Linhas(r.cdsDados(), ACampos), c.Linhas);
  }
}

class KivRelatoriosCadastro : public TnTesteRelatorios {};

// Only templates; a procedure without flows and a flow without activities keep their row with the names empty.
TEST_P(KivRelatoriosCadastro, ProcedimentosFluxosAtividades) {
  Procedimento(51, "Anual", 0);
  Fluxo(112, "Sem atividades", 0, kProcModelo, 3);
  const QString fiscal = QStringLiteral("Fiscal mensal|");
  Conferir<TnKivDPRelatCadProcedFluxoAtividade>(
      {
          {.Nome = "sem filtro: cada procedimento modelo",
           .Parametros = {},
           .Linhas = {"Anual||", fiscal + "Apuração|ICMS", fiscal + "Apuração|ISS", fiscal + "Folha|Folha de pagamento",
                      fiscal + "Sem atividades|"}},
          {.Nome = "um procedimento", .Parametros = {{"pProcedimento", "51"}}, .Linhas = {"Anual||"}},
          {.Nome = "um fluxo", .Parametros = {{"pFluxos", QString::number(kFluxoFolha)}},
           .Linhas = {fiscal + "Folha|Folha de pagamento"}},
          {.Nome = "atividades em faixa",
           .Parametros = {{"pAtividades", QStringLiteral("%1..%2").arg(kIcms).arg(kIss)}},
           .Linhas = {fiscal + "Apuração|ICMS", fiscal + "Apuração|ISS"}},
          {.Nome = "uma cópia não é listada", .Parametros = {{"pProcedimento", QString::number(kProcPadaria)}},
           .Linhas = {}},
      },
      {"PROCEDIMENTO", "FLUXO", "ATIVIDADE"});
}

// The active configurations with their copies; the procedure, flow and activity filters take templates and find the
// copies made of them.
TEST_P(KivRelatoriosCadastro, ProcedimentosFluxosAtividadesPorEmpresa) {
  // the branch's configuration, deactivated
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO, "
                      "DATADESATIVACAO) values (30, 2, 2, %1, %2, %3)")
           .arg(kProcMercado)
           .arg(DataSql(1, 1), DataSql(3, 31)));
  const QString mercado = QStringLiteral("Mercado Sol|Mercado Matriz|Fiscal mensal|");
  const QString padaria = QStringLiteral("Padaria Pão Bom|Padaria Central|Fiscal mensal|");
  Conferir<TnKivDPRelatCadProcedFluxoAtividadePorEmpresa>(
      {
          {.Nome = "sem filtro: cada configuração ativa",
           .Parametros = {},
           .Linhas = {mercado + "Apuração|ICMS", padaria + "Apuração|Avulsa", padaria + "Apuração|ICMS",
                      padaria + "Apuração|ISS", padaria + "Folha|Folha de pagamento"}},
          {.Nome = "uma empresa", .Parametros = {{"pCodigoEmpresa", "2"}}, .Linhas = {mercado + "Apuração|ICMS"}},
          {.Nome = "filial desativada", .Parametros = {{"pCodigoEmpresa", "2"}, {"pCodigoEstab", "2"}}, .Linhas = {}},
          {.Nome = "procedimento modelo: as cópias das duas empresas",
           .Parametros = {{"pProcedimento", QString::number(kProcModelo)}},
           .Linhas = {mercado + "Apuração|ICMS", padaria + "Apuração|Avulsa", padaria + "Apuração|ICMS",
                      padaria + "Apuração|ISS", padaria + "Folha|Folha de pagamento"}},
          {.Nome = "fluxo modelo: a cópia da padaria", .Parametros = {{"pFluxo", QString::number(kFluxoFolha)}},
           .Linhas = {padaria + "Folha|Folha de pagamento"}},
          {.Nome = "atividade modelo: as cópias das duas empresas", .Parametros = {{"pAtividade", QString::number(kIcms)}},
           .Linhas = {mercado + "Apuração|ICMS", padaria + "Apuração|ICMS"}},
          {.Nome = "a cópia não se acha pelo seu próprio código",
           .Parametros = {{"pAtividade", QString::number(kIcmsPadaria)}},
           .Linhas = {}},
      },
      {"EMPRESA", "FILIAL", "PROCEDIMENTO", "FLUXO", "ATIVIDADE"});
}

// Each user once per establishment his groups reach, with the procedure configured there and its dates; an
// establishment without configuration keeps its row with the dates empty; a user of no group is not listed.
TEST_P(KivRelatoriosCadastro, EmpresasPorUsuario) {
  Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (1, 'Fiscal')");
  Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (2, 'Padaria')");
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (1, 1)");
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (2, 1)");
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (2, 3)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, 1, 1)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, 2, 2)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (2, 1, 1)");
  const QString anaPadaria = QStringLiteral("1 - Ana Lima|1 / 1 - Padaria Central|12.345.678/0001-90|%1 - Fiscal "
                                            "mensal|01/01/2024|")
                                 .arg(kProcPadaria);
  const QString anaFilial = QStringLiteral("1 - Ana Lima|2 / 2 - Mercado Filial||||");
  const QString caioPadaria = QStringLiteral("3 - Caio Reis|1 / 1 - Padaria Central|12.345.678/0001-90|%1 - Fiscal "
                                             "mensal|01/01/2024|")
                                  .arg(kProcPadaria);
  Conferir<TnKivDPRelatRelacaoEmpresaPorUsuario>(
      {
          {.Nome = "sem filtro", .Parametros = {}, .Linhas = {anaPadaria, anaFilial, caioPadaria}},
          {.Nome = "um usuário", .Parametros = {{"pUsuario", "3"}}, .Linhas = {caioPadaria}},
          {.Nome = "uma empresa", .Parametros = {{"pEmpresa", "2"}}, .Linhas = {anaFilial}},
          {.Nome = "usuário e empresa", .Parametros = {{"pUsuario", "1;5"}, {"pEmpresa", "1"}}, .Linhas = {anaPadaria}},
          {.Nome = "usuário de nenhum grupo", .Parametros = {{"pUsuario", "5"}}, .Linhas = {}},
      },
      {"USUARIO", "FILIAL", "INSCRFEDERAL", "PROCEDIMENTO", "DATAATIVACAO", "DATADESATIVACAO"});
}

// A malformed code list is refused on its parameter before anything runs.
TEST_P(KivRelatoriosCadastro, ListaDeCodigosInvalida) {
  TnKivDPRelatCadProcedFluxoAtividadePorEmpresa r;
  r.Param("pFluxo").SetAsString(QStringLiteral("1..x"));
  try {
    r.Executar();
    ADD_FAILURE() << "ran";
  } catch (const EnParam& e) {
    EXPECT_EQ(e.ParamName(), QStringLiteral("pFluxo"));
  }
  EXPECT_TRUE(r.cdsDados().IsEmpty());
}

KIV_TESTE_BANCO(KivRelatoriosCadastro);

}  // namespace
