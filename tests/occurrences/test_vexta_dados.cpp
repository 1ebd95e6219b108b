// The ticket data on SQLite and PostgreSQL: the next working day over the office's and the establishment's holiday
// tables (one table of cases), the company codes by their digits, the flow's manager standing in for responsible
// users the permission groups drop; and the host's stand-in (nSarvo), run once as the suite's host runs it.
#include "app/Nkivutils_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nSchema_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesVexta.h"
#include "nTesteBanco.h"
#include "occurrences/nKivUtilSinc_U.h"
#include "occurrences/nKivVextaProcessamentoAcoes_U.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;

// Calls the working-day search and the ticket reader directly, then starts the host program as a
// separate process on a database shared with the test. The date cases insert holiday tables and
// compare the day found; the ticket case parses a JSON body and reads the company and the
// responsible users from it. Those run through the parameterised fixture, while the host case
// prepares its own SQLite database and saves the configuration that leads the other process to it.
// Rows must be in place before the code under test reads them.
class KivVextaDados : public TnTesteBanco {};

TEST_P(KivVextaDados, ProximoDiaUtil) {
  // 14/03/2026 is a Saturday. Table 1: Monday 16/03; table 2: Tuesday 17/03; table 3: every day of May, June and
  // July (more than one 60-day window).
  TabelaFeriados(1, {Data(2026, 3, 16)});
  TabelaFeriados(2, {Data(2026, 3, 17)});
  QList<QDate> longos;
  // 92 consecutive days, Friday 01/05 to Friday 31/07, so the first free date is Saturday 01/08,
  // or Monday 03/08 when Saturdays do not count.
  for (QDate d = Data(2026, 5, 1); d <= Data(2026, 7, 31); d = d.addDays(1)) longos << d;
  TabelaFeriados(3, longos);

  // The start date itself may be the answer, and a date listed in one of the given tables is
  // skipped. From Sunday 15/03 with tables 1 and 2, the 16th and 17th both fall out and Wednesday
  // 18/03 is left; with table 2 alone the search already stops at Monday the 16th.
  const struct {
    const char* Caso;
    QDateTime Data;
    QList<qint64> Tabelas;
    bool Sabado;
    QDate Esperado;
  } casos[] = {
      {"dia útil, sem a hora", QDateTime(Data(2026, 3, 11), QTime(15, 30)), {1, 2}, false, Data(2026, 3, 11)},
      {"domingo, segunda feriado do escritório, terça da filial", QDateTime(Data(2026, 3, 15), {}), {1, 2}, false, Data(2026, 3, 18)},
      {"só a tabela do escritório", QDateTime(Data(2026, 3, 15), {}), {1}, false, Data(2026, 3, 17)},
      {"só a tabela da filial", QDateTime(Data(2026, 3, 15), {}), {2}, false, Data(2026, 3, 16)},
      {"sábado útil", QDateTime(Data(2026, 3, 14), {}), {1, 2}, true, Data(2026, 3, 14)},
      {"sábado não útil", QDateTime(Data(2026, 3, 14), {}), {1, 2}, false, Data(2026, 3, 18)},
      {"sem tabelas", QDateTime(Data(2026, 3, 15), {}), {}, false, Data(2026, 3, 16)},
      {"feriados por mais de 60 dias", QDateTime(Data(2026, 5, 1), {}), {3}, false, Data(2026, 8, 3)},
      {"feriados por mais de 60 dias, sábado útil", QDateTime(Data(2026, 5, 1), {}), {3}, true, Data(2026, 8, 1)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Caso);
    EXPECT_EQ(DiaUtil().ProcurarProximoDiaUtil(c.Data, c.Tabelas, c.Sabado), c.Esperado);
  }
}

// The last days of 9999: the search keeps within them, and says so when none is left.
TEST_P(KivVextaDados, ProximoDiaUtilNoFimDe9999) {
  // Leaves 31/12/9999, a Friday, as the one free day of the month in table 4; table 5 takes that
  // one away too.
  QList<QDate> dezembro;
  for (QDate d = Data(9999, 12, 1); d <= Data(9999, 12, 30); d = d.addDays(1)) dezembro << d;
  TabelaFeriados(4, dezembro);
  TabelaFeriados(5, {Data(9999, 12, 31)});
  // 15/11/9999 is a Monday and is its own answer, although 60 days counted from it would run past
  // the end of the year.
  EXPECT_EQ(DiaUtil().ProcurarProximoDiaUtil(QDateTime(Data(9999, 11, 15), {}), {4}, false), Data(9999, 11, 15));
  EXPECT_EQ(DiaUtil().ProcurarProximoDiaUtil(QDateTime(Data(9999, 12, 1), {}), {4}, false), Data(9999, 12, 31));
  // With both tables no date is left, so the search must end with an error naming the range
  // instead of returning an invalid date or going on into year 10000.
  EXPECT_EQ(Erro([] { DiaUtil().ProcurarProximoDiaUtil(QDateTime(Data(9999, 12, 1), {}), {4, 5}, false); }),
            QStringLiteral("Não há dia útil a partir de 01/12/9999 até 31/12/9999."));
}

TEST_P(KivVextaDados, CodigosPelosDigitosEGerenteNaFaltaDeResponsaveis) {
  TnAdministradorVexta admin;
  EscritorioVexta();
  // Only the digits count and leading zeros drop out: "Empresa 012" gives 012, which is company
  // 12.
  for (const char* codigo : {"12", "00012", "Empresa 012"}) {
    SCOPED_TRACE(codigo);
    // The qualified name is the writer whose transaction wraps the reading; the unqualified
    // ChamadoNovo below is the fixture function that builds the JSON body.
    NkivEscritores::ChamadoNovo.EmTransacao([&] {
      const Njson::TnJson doc = Njson::Parse(ChamadoNovo(QStringLiteral("x"), [&](nlohmann::ordered_json& j) {
        j["ContactCompanyId"] = codigo;
      }));
      TnKivVextaDadosConfig dados(doc);
      EXPECT_EQ(dados.CodigoEmpresa(), kEmpresaVexta);
      EXPECT_EQ(dados.GetOcorrResponsaveis(), (QList<int>{1, 2}));
    });
  }
  // A code with no digit is refused while the object is being constructed, before a getter is
  // called.
  EXPECT_EQ(Erro([] {
              TnKivVextaDadosConfig(Njson::Parse(
                  ChamadoNovo(QStringLiteral("x"), [](nlohmann::ordered_json& j) { j["ContactCompanyId"] = "abc"; })));
            }),
            QStringLiteral("Parâmetro \"ContactCompanyId\" inválido: \"abc\""));

  // Nobody of the group may work the establishment: the flow's manager (Maria, 1) alone.
  Nfixtures::Exec("delete from KIVOGRUPOUSUUSUARIO");
  NkivEscritores::ChamadoNovo.EmTransacao([&] {
    TnKivVextaDadosConfig dados(Njson::Parse(ChamadoNovo(QStringLiteral("x"))));
    // Checked first so that the {1} below can be traced to the manager; with the group's rows
    // still present the same ticket gave {1, 2}.
    EXPECT_EQ(dados.DadosAtiv().IdGerenteFluxo, 1);
    EXPECT_EQ(dados.GetOcorrResponsaveis(), (QList<int>{1}));
  });
}

// TEST_P bodies do not run until the suite is instantiated with parameters.
KIV_TESTE_BANCO(KivVextaDados);

// ---- the host's stand-in -------------------------------------------------------------------------------------------

TEST(KivVextaHost, StandInEntregaOChamadoEValida) {
  TnAmbienteTeste ambiente;
  const QString pasta = ambiente.Pasta();
  TnConfiguracoes cfg;
  cfg.Banco = CriarBancoTeste(TnTipoBanco::SQLite, pasta);
  // Must be saved before the host starts: the other process shares no memory with this one and
  // learns of the database from the configuration.
  cfg.Salvar();
  Ndmconexao_u::Abrir(cfg.Banco);
  Nschema::Atualizar(nDMConexao(), Nschema::ModulosDisponiveis());
  EscritorioVexta();
  // The stand-in runs on the machine's clock: the configuration and the holidays cover today and the days after.
  const QDate hoje = QDate::currentDate();
  Nfixtures::Exec(QStringLiteral("update KIVOCONFIGURACAO set DATAATIVACAO = %1").arg(Literal(hoje.addDays(-30))));
  // A ticket whose return date falls in a year without holidays is refused. Next year is needed as
  // well because the return date is a week ahead: 28/12 gives 04/01. The year 2026 is skipped, as
  // the office fixture already serves return dates in it.
  for (int tabela : {1, 2})
    for (int ano : {hoje.year(), hoje.year() + 1})
      if (ano != 2026)
        Nfixtures::Exec(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (%1, %2)")
                            .arg(tabela)
                            .arg(Literal(QDate(ano, 1, 1))));
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("chamado.json"));
  GravarArquivo(arquivo, ChamadoNovo(QStringLiteral("host-1"), [&](nlohmann::ordered_json& j) {
                           // The digits and colons of 08:00:00 are not format letters, so they are
                           // copied as they stand and the time is fixed.
                           j["DateFormat"] = hoje.toString(QStringLiteral("dd/MM/yyyy 08:00:00")).toStdString();
                           j["Call"]["DateReturnFormat"] = hoje.addDays(7).toString(QStringLiteral("dd/MM/yyyy")).toStdString();
                         }).toUtf8());

  QProcess host;
  // Starts from the inherited environment, so the child keeps variables such as the library path,
  // and adds the two folders to it.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KIV_CONFIG_DIR"), pasta);
  env.insert(QStringLiteral("KIV_DATA_DIR"), pasta);
  host.setProcessEnvironment(env);
  // Error output joins the captured text and shows up in the failure messages; it also means that
  // a stray warning breaks the exact comparison of lines below.
  host.setProcessChannelMode(QProcess::MergedChannels);
  host.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nSarvo"),
             {arquivo, QStringLiteral("--validar"), QStringLiteral("12"), QStringLiteral("1"), kCategoriaVexta,
              QStringLiteral("Pessoal")});
  // False on a timeout after two minutes and also when the program could not start; the checks
  // below would then have no finished run to judge.
  ASSERT_TRUE(host.waitForFinished(120000));
  const QString saida = QString::fromUtf8(host.readAll());
  EXPECT_EQ(host.exitCode(), 0) << saida.toStdString();

  // Read through the test's own connection, so a row found here shows that the host committed to
  // the same database.
  const qint64 id = Numero("select ID from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = 'host-1'");
  ASSERT_GT(id, 0) << saida.toStdString();
  // Exactly three lines in this order; skipping empty parts discards the piece after the final
  // line break. The id from the database must be the code in the answer, where it is a JSON
  // string.
  EXPECT_EQ(saida.split(u'\n', Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("Usuário: ADMIN"),
                         QStringLiteral(R"(Exec: {"codigo":"%1","responsaveis":["Maria Aparecida","João Carlos"]})").arg(id),
                         QStringLiteral("Validar: OK")}));
  // No database fixture stands behind this test, so it closes the connection it opened, while the
  // environment object still exists.
  Ndmconexao_u::Fechar();
}

}  // namespace
