// Texts, colours and filters of the agenda: code tables, the cells of an agenda row (over an in-memory row), the due-in
// column against a fixed clock, durations, the empty filter and the standard report filter.
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivMappers_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QColor>
#include <gtest/gtest.h>

using U = TnKivUtilitariosAgenda;

namespace {

using Nfixtures::Utf8;

TEST(KivTextosAgenda, TextosDeCodigos) {
  struct Caso {
    int Codigo;
    const char* Status;
    const char* Origem;
  };
  // Codes outside a table give an empty text and no error. 256 is there because cutting it to one
  // byte would turn it into 0 and show "Pendente". Code 3 is a known status but not a known
  // origin.
  const Caso casos[] = {{0, "Pendente", "Não informado"},
                        {1, "Em Atraso", "Kivo"},
                        {2, "Concluída no Prazo", "Vexta"},
                        {3, "Concluída em Atraso", ""},
                        {4, "", ""},
                        {-1, "", ""},
                        {256, "", ""}};
  for (const Caso& c : casos) {
    EXPECT_EQ(U::GetDescricaoStatus(c.Codigo), Utf8(c.Status)) << c.Codigo;
    EXPECT_EQ(U::GetDescricaoOrigem(c.Codigo), Utf8(c.Origem)) << c.Codigo;
  }

  // These look-ups take the code as text. Their origin wording differs in capitals from the
  // numeric one above ("KIVO" against "Kivo"), so the two tables cannot be swapped; an empty code
  // gives an empty text.
  struct CasoOpcao {
    const char* Valor;
    const char* Atend;
    const char* Origem;
  };
  const CasoOpcao opcoes[] = {{"0", "Novo", "Não Informado"}, {"1", "Em Análise", "KIVO"}, {"2", "Concluído", "Vexta"},
                              {"3", "Cancelado", ""},         {"4", "Respondido", ""},     {"5", "Feedback", ""},
                              {"9", "", ""},                  {"", "", ""}};
  for (const CasoOpcao& c : opcoes) {
    EXPECT_EQ(U::GetDescricaoVextaStatusAtend(Utf8(c.Valor)), Utf8(c.Atend)) << c.Valor;
    EXPECT_EQ(U::GetDescricaoVextaOrigem(Utf8(c.Valor)), Utf8(c.Origem)) << c.Valor;
  }
  // One "text=code" pair per line, separated by CR LF with none after the last.
  EXPECT_EQ(U::GetOpcoesVextaOrigem(), QStringLiteral("Não Informado=0\r\nKIVO=1\r\nVexta=2"));
  // The options come in display order, not in order of code: 0, 1, 4, 5, 2, 3.
  EXPECT_EQ(U::GetOpcoesVextaStatusAtend(),
            QStringLiteral("Novo=0\r\nEm Análise=1\r\nRespondido=4\r\nFeedback=5\r\nConcluído=2\r\nCancelado=3"));
}

TEST(KivTextosAgenda, CorDoStatus) {
  struct Caso {
    const char* Texto;
    QRgb Cor;
  };
  // Case does not matter for the late texts. "Concluída em Atraso" ends with the same words as "Em
  // Atraso" but has a colour of its own, so a match on part of the text would have to test the
  // longer one first. An empty text gets the blue of "Pendente".
  const Caso casos[] = {{"Concluída em Atraso", qRgb(128, 128, 0)}, {"concluída em atraso", qRgb(128, 128, 0)},
                        {"Em Atraso", qRgb(255, 0, 0)},             {"em atraso", qRgb(255, 0, 0)},
                        {"Concluída no Prazo", qRgb(0, 128, 0)},    {"Pendente", qRgb(0, 0, 255)},
                        {"", qRgb(0, 0, 255)}};
  for (const Caso& c : casos) EXPECT_EQ(U::GetCorStatus(Utf8(c.Texto)).rgb(), c.Cor) << c.Texto;
}

TEST(KivTextosAgenda, FormatarTempo) {
  // Zero minutes are left out, but zero hours are still written, so an empty duration reads "0h".
  EXPECT_EQ(U::FormatarTempo(5, 0), "5h");
  EXPECT_EQ(U::FormatarTempo(1, 30), "1h 30min");
  EXPECT_EQ(U::FormatarTempo(0, 0), "0h");
  struct Caso {
    const char* Texto;
    const char* Esperado;
  };
  // The text is an optional day count and a dot, then hours:minutes, then optional seconds. Days
  // become hours: "2.03:15" is 2 * 24 + 3 = 51h 15min, and "1.5:00" is 24 + 5 = 29h. Seconds are
  // dropped, not rounded, so "12:05:59" stays at 5min. The dot in "03:00:00.500" belongs to the
  // seconds and must not be read as the day separator.
  const Caso casos[] = {{"2.03:15", "51h 15min"}, {"03:00", "3h"},   {"1.5:00", "29h"},
                        {"0.00:45", "0h 45min"},  {"12:05:59", "12h 5min"}, {"03:00:00.500", "3h"}};
  for (const Caso& c : casos) EXPECT_EQ(U::FormatarTempo(Utf8(c.Texto)), Utf8(c.Esperado)) << c.Texto;
  // The colon is required, even after a day part as in "1.05", and each part must be a number; an
  // empty text is an error, not a zero duration.
  for (const char* invalido : {"ab:10", "3:xx", "0300", "1.x:00", "1.05", ""})
    EXPECT_THROW(U::FormatarTempo(Utf8(invalido)), Exception) << invalido;
}

TEST(KivTextosAgenda, SituacoesSelecionadas) {
  TnKivAgendaFiltroServiceModel f;
  EXPECT_EQ(U::GetStatusSelecionadosStr(f), "");
  f.SituacaoPendente = f.SituacaoEmAtraso = true;
  EXPECT_EQ(U::GetStatusSelecionadosStr(f), "0,1");
  // With all four set the codes come as 0,3,2,1: a fixed order that is neither numeric nor the
  // order in which the flags were set.
  f.SituacaoConcluidaNoPrazo = f.SituacaoConcluidaEmAtraso = true;
  EXPECT_EQ(U::GetStatusSelecionadosStr(f), "0,3,2,1");
  // The array form lists the same situations in the same order as the text form.
  EXPECT_EQ(U::GetStatusSelecionados(f),
            (TnAgendaItemStatusArray{TnAgendaItemStatus::isPendente, TnAgendaItemStatus::isConcluidaEmAtraso,
                                     TnAgendaItemStatus::isConcluidaNoPrazo, TnAgendaItemStatus::isEmAtraso}));
}

TEST(KivTextosAgenda, FiltroVazioLimpaOFiltroEGuardaCompetenciaEPeriodos) {
  TnKivAgendaFiltroServiceModel f;
  // Each field gets a value unlike an empty one first, so that a field the call forgets to clear
  // makes a check below fail.
  f.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroCompetencia;
  f.QuantidadeDias = 7;
  f.FiltrarVencimentoInterno = true;
  f.DataInicial = QDate(2024, 1, 1);
  f.DataFinal = QDate(2024, 1, 31);
  f.CodigoEmpresaList = {1};
  f.CodigoEstabList = {2};
  f.CodigoEmpresaIncl = f.CodigoEstabIncl = f.ProcedimentoIncl = f.Fluxos = f.Atividades = f.OcorrenciaIds = "1";
  f.ProcedimentoId = f.DepartamentoId = 9;
  f.Funcionarios = {3};
  f.SituacaoPendente = f.SituacaoEmAtraso = f.SituacaoConcluidaNoPrazo = f.SituacaoConcluidaEmAtraso = true;
  f.SomenteReabertas = f.SomenteChamadosNaoLidos = true;
  f.FiltrarCompetencia = true;
  f.CompetenciaInicial = QDate(2023, 12, 1);
  f.Periodos = {QDate(2024, 2, 1)};
  f.StatusAtendimento = "0;1";

  // The same object is emptied in place. The competence switch, its initial month, the periods and
  // the attendance status survive the call; the other fields filled above are cleared, and
  // ExibirNotaPrivada ends up true.
  U::CriarFiltroVazio(f);
  TnKivAgendaFiltroServiceModel esperado;
  esperado.ExibirNotaPrivada = true;
  esperado.FiltrarCompetencia = true;
  esperado.CompetenciaInicial = QDate(2023, 12, 1);
  esperado.Periodos = {QDate(2024, 2, 1)};
  esperado.StatusAtendimento = "0;1";
  EXPECT_EQ(f.TipoFiltroData, esperado.TipoFiltroData);
  EXPECT_EQ(f.QuantidadeDias, 0);
  EXPECT_FALSE(f.FiltrarVencimentoInterno);
  EXPECT_FALSE(f.DataInicial.isValid());
  EXPECT_FALSE(f.DataFinal.isValid());
  EXPECT_TRUE(f.CodigoEmpresaList.isEmpty() && f.CodigoEstabList.isEmpty() && f.Funcionarios.isEmpty());
  EXPECT_TRUE(f.CodigoEmpresaIncl.isEmpty() && f.CodigoEstabIncl.isEmpty() && f.ProcedimentoIncl.isEmpty() &&
              f.Fluxos.isEmpty() && f.Atividades.isEmpty() && f.OcorrenciaIds.isEmpty());
  EXPECT_EQ(f.ProcedimentoId, 0);
  EXPECT_EQ(f.DepartamentoId, 0);
  // An empty status text shows in one check that all four situation flags are off.
  EXPECT_EQ(U::GetStatusSelecionadosStr(f), "");
  EXPECT_FALSE(f.SomenteReabertas || f.SomenteChamadosNaoLidos);
  EXPECT_TRUE(f.ExibirNotaPrivada);
  EXPECT_EQ(f.FiltrarCompetencia, esperado.FiltrarCompetencia);
  EXPECT_EQ(f.CompetenciaInicial, esperado.CompetenciaInicial);
  EXPECT_EQ(f.Periodos, esperado.Periodos);
  EXPECT_EQ(f.StatusAtendimento, esperado.StatusAtendimento);
}

TEST(KivTextosAgenda, ValidarCodigoOcorrencia) {
  // Spaces at both ends are trimmed; inside, ";" separates ids and ".." marks a range. A blank
  // text is a valid empty list.
  EXPECT_EQ(U::ValidarCodigoOcorrencia("  1;3..5 "), "1;3..5");
  EXPECT_EQ(U::ValidarCodigoOcorrencia("   "), "");
  // One bad item refuses the whole list, even though "1" alone would pass.
  EXPECT_THROW(U::ValidarCodigoOcorrencia("1;abc"), Exception);
  EXPECT_THROW(U::ValidarCodigoOcorrencia("1'; drop table x"), Exception);
}

TEST(KivTextosAgenda, FiltroDoRelatorioPadraoLeSoOsParametrosPresentes) {
  // The two dates come in both accepted forms, a date value and day/month/year text. pCodigoEstab
  // is present but null, which must count the same as a missing parameter.
  QHash<QString, QVariant> params{{"pDataInicial", QDate(2024, 3, 1)},
                                  {"pDataFinal", "31/03/2024"},
                                  {"pSituacao", "0;1"},
                                  {"pProcedimento", "12"},
                                  {"pFluxos", "4;6..8"},
                                  {"pCodigoEstab", QVariant()}};
  // Reads params by reference, so the assignments further down change what the same reader
  // returns. A key that is missing gives an invalid QVariant.
  const auto leitor = [&](const QString& n) { return params.value(n); };
  TnKivAgendaFiltroServiceModel f = U::CriarAgendaFiltroRelatorioPadrao(leitor);
  EXPECT_EQ(f.DataInicial, QDate(2024, 3, 1));
  EXPECT_EQ(f.DataFinal, QDate(2024, 3, 31));
  EXPECT_TRUE(f.SituacaoPendente && f.SituacaoEmAtraso);
  EXPECT_FALSE(f.SituacaoConcluidaNoPrazo || f.SituacaoConcluidaEmAtraso);
  EXPECT_EQ(f.ProcedimentoId, 12);
  EXPECT_EQ(f.Fluxos, "4;6..8");
  EXPECT_TRUE(f.Atividades.isEmpty());
  EXPECT_TRUE(f.CodigoEmpresaList.isEmpty());
  EXPECT_TRUE(f.CodigoEstabList.isEmpty());
  EXPECT_EQ(f.TipoFiltroData, TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento);
  EXPECT_FALSE(f.FiltrarVencimentoInterno);
  EXPECT_TRUE(f.ExibirNotaPrivada);

  // A number and a numeric text each become a list of one code. The filter is built anew on every
  // call: the final date of the first set is gone.
  params = {{"pCodigoEmpresa", 5}, {"pCodigoEstab", "2"}, {"pSituacao", "3"}};
  f = U::CriarAgendaFiltroRelatorioPadrao(leitor);
  EXPECT_EQ(f.CodigoEmpresaList, QList<int>{5});
  EXPECT_EQ(f.CodigoEstabList, QList<int>{2});
  EXPECT_TRUE(f.SituacaoConcluidaEmAtraso);
  EXPECT_FALSE(f.SituacaoPendente || f.SituacaoEmAtraso || f.SituacaoConcluidaNoPrazo);
  EXPECT_FALSE(f.DataFinal.isValid());

  // A date that cannot be read raises EnParam; treating it as absent would silently widen the
  // report.
  params = {{"pDataFinal", "amanhã"}};
  EXPECT_THROW(U::CriarAgendaFiltroRelatorioPadrao(leitor), EnParam);
}

// ---- cells of an agenda row -----------------------------------------------------------------------------------

class KivCelulasAgenda : public ::testing::Test {
protected:
  void SetUp() override {
    FCds.Definir({{.Nome = "EMPNOMEESTABCOMPLETO", .Tipo = TnFieldType::ftString, .Tamanho = 150},
                  {.Nome = "EMPAPELIDOESTAB", .Tipo = TnFieldType::ftString, .Tamanho = 30},
                  {.Nome = "STATUSBANCO", .Tipo = TnFieldType::ftInteger},
                  {.Nome = "DATAVENCIMENTOINTERNO", .Tipo = TnFieldType::ftDateTime},
                  {.Nome = "ATIVTEMPOESTIMADOHORAS", .Tipo = TnFieldType::ftInteger},
                  {.Nome = "ATIVTEMPOESTIMADOMINUTOS", .Tipo = TnFieldType::ftInteger},
                  {.Nome = "CLASSIFICACAOFLUXO", .Tipo = TnFieldType::ftInteger},
                  {.Nome = "CLASSIFICACAOATIV", .Tipo = TnFieldType::ftInteger},
                  {.Nome = "RESPONSAVEIS", .Tipo = TnFieldType::ftString, .Tamanho = 1000},
                  {.Nome = "ORIGEM", .Tipo = TnFieldType::ftSmallint}});
    // Posting without values leaves one row with its columns null; each test fills in just the
    // cells it reads.
    FCds.Append();
    FCds.Post();
    FUsuarios.Definir({{.Nome = "CODIGOUSUARIO", .Tipo = TnFieldType::ftInteger},
                       {.Nome = "NOMEUSUARIOCOMPL", .Tipo = TnFieldType::ftString, .Tamanho = 100}});
    // Stored as 7, 3, 12, so the names expected for "3,7", Carlos before Gabriela, cannot come
    // from the order of this table.
    for (auto [codigo, nome] : {std::pair{7, "Gabriela Souza"}, {3, "Carlos Lima"}, {12, "Ana Reis"}}) {
      FUsuarios.Append();
      FUsuarios.FieldByName("CODIGOUSUARIO").SetAsInteger(codigo);
      FUsuarios.FieldByName("NOMEUSUARIOCOMPL").SetAsString(Utf8(nome));
      FUsuarios.Post();
    }
  }
  // The null date-time undoes the clock fixed by VenceEm, so later tests in the process do not run
  // in May 2024.
  void TearDown() override { Nutil::FixarRelogio(QDateTime()); }

  // Edits the single row; an invalid QVariant stores null.
  void Definir(const char* ACampo, const QVariant& AValor) {
    FCds.Edit();
    FCds.FieldByName(Utf8(ACampo)).SetValue(AValor);
    FCds.Post();
  }
  const TnMapperOcorrencias& Row() { return FCds.GetMapper<TnMapperOcorrencias>(); }

  TnClientDataSet FCds;
  TnClientDataSet FUsuarios;
};

TEST_F(KivCelulasAgenda, TextosDaLinha) {
  Definir("EMPNOMEESTABCOMPLETO", "Padaria Central Ltda");
  Definir("EMPAPELIDOESTAB", "Matriz");
  Definir("CLASSIFICACAOFLUXO", 2);
  Definir("CLASSIFICACAOATIV", 15);
  Definir("ATIVTEMPOESTIMADOHORAS", 2);
  Definir("ATIVTEMPOESTIMADOMINUTOS", 0);
  Definir("STATUSBANCO", 3);
  Definir("ORIGEM", 2);
  EXPECT_EQ(U::MontarValorRazaoSocial(Row()), "Padaria Central Ltda - Matriz");
  // Each part is padded with zeros to four digits, 2 and 15 giving "0002.0015". Four is a minimum
  // and not a limit: further down 12345 keeps all five digits.
  EXPECT_EQ(U::MontarValorClassificacao(Row()), "0002.0015");
  EXPECT_EQ(U::MontarValorTempoEstimado(Row()), "2h");
  EXPECT_EQ(U::MontarValorStatus(Row()), QStringLiteral("Concluída em Atraso"));
  EXPECT_EQ(U::MontarValorOrigem(Row()), "Vexta");
  Definir("CLASSIFICACAOFLUXO", 12345);
  Definir("ATIVTEMPOESTIMADOMINUTOS", 45);
  EXPECT_EQ(U::MontarValorClassificacao(Row()), "12345.0015");
  EXPECT_EQ(U::MontarValorTempoEstimado(Row()), "2h 45min");
}

// A column the dataset lacks is an error, unlike a null one, which the other tests show as a text
// or an empty cell. A query that forgets a column is therefore noticed.
TEST_F(KivCelulasAgenda, ColunaAusenteLevantaErro) {
  TnClientDataSet semColunas;
  semColunas.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint}});
  const auto& row = semColunas.GetMapper<TnMapperOcorrencias>();
  EXPECT_THROW(U::MontarValorRazaoSocial(row), Exception);
  EXPECT_THROW(U::MontarValorVenceEm(row), Exception);
}

TEST_F(KivCelulasAgenda, VenceEm) {
  struct Caso {
    int Status;
    QDateTime Vencimento;  // invalid: null
    const char* Esperado;
  };
  const QDate hoje(2024, 5, 15);
  // Nine in the morning lies between the two "Hoje" cases, midnight and 23:59, so the result has
  // to come from comparing days without their hours.
  Nutil::FixarRelogio(QDateTime(hoje, QTime(9, 0)));
  // The status is weighed together with the date. Three days ahead gives "3" for status 0 but "0"
  // for status 1, and statuses 2 and 3 give an empty text whatever the date.
  const Caso casos[] = {
      {3, QDateTime(hoje.addDays(-10), QTime()), ""},          // concluded, even when overdue
      {2, QDateTime(hoje.addDays(5), QTime()), ""},
      {0, QDateTime(hoje, QTime()), "Hoje"},                    // due today, at any hour
      {1, QDateTime(hoje, QTime(23, 59)), "Hoje"},
      {0, QDateTime(hoje.addDays(-1), QTime()), "1 dia(s) atrasado"},
      {1, QDateTime(hoje.addDays(-3), QTime()), "3 dia(s) atrasado"},
      {0, QDateTime(hoje.addDays(1), QTime()), "1"},
      {0, QDateTime(hoje.addDays(3), QTime()), "3"},
      {1, QDateTime(hoje.addDays(3), QTime()), "0"},            // late by the legal date, internal ahead
      {0, QDateTime(), ""},
  };
  for (const Caso& c : casos) {
    Definir("STATUSBANCO", c.Status);
    // An invalid date-time is turned into an empty QVariant, so the column really holds null.
    Definir("DATAVENCIMENTOINTERNO", c.Vencimento.isValid() ? QVariant(c.Vencimento) : QVariant());
    EXPECT_EQ(U::MontarValorVenceEm(Row()), Utf8(c.Esperado)) << c.Status << " " << c.Vencimento.toString().toStdString();
  }
}

TEST_F(KivCelulasAgenda, Colaboradores) {
  struct Caso {
    QVariant Responsaveis;
    const char* ComUsuarios;
    const char* SemUsuarios;
  };
  // With the users' table, codes become names and an unknown code is skipped: "99" alone gives an
  // empty text, not "Não informado". Without it the stored text is returned with its spaces, minus
  // the word "user". An empty text and a null differ only there: the first stays empty, the second
  // reads "Não informado". A nullptr skips the check with the table.
  const Caso casos[] = {
      {"3,7", "Carlos Lima, Gabriela Souza", "3,7"},
      {" 12, 99 ,3 ", "Ana Reis, Carlos Lima", " 12, 99 ,3 "},
      {"99", "", "99"},
      {"", "Não informado", ""},
      {QVariant(), "Não informado", "Não informado"},
      {"user 3, user 7", nullptr, "3, 7"},
  };
  for (const Caso& c : casos) {
    Definir("RESPONSAVEIS", c.Responsaveis);
    if (c.ComUsuarios) {
      EXPECT_EQ(U::MontarValorColaboradores(Row(), FUsuarios), Utf8(c.ComUsuarios));
    }
    EXPECT_EQ(U::MontarValorColaboradores(Row()), Utf8(c.SemUsuarios));
  }
  // A code that is not a number raises an error even though the 3 before it is a known user.
  Definir("RESPONSAVEIS", "3,x");
  EXPECT_THROW(U::MontarValorColaboradores(Row(), FUsuarios), Exception);
}

// ---- on a database ----------------------------------------------------------------------------------------------

class KivTextosAgendaBanco : public TnTesteBanco {};

TEST_P(KivTextosAgendaBanco, ResponsaveisDoRelatorioEOpcoesDeFuncionarios) {
  // User 5 has a leaving date and must still be found, both by the report's filter and in the list
  // of options.
  Nutildb::ExecutarSQLDireto(
      "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, DATABAIXAUSUARIO) VALUES "
      "(3, 'carlos', 'Carlos Lima', NULL), (5, 'bia', 'Beatriz Alves', '2020-01-01 00:00:00'), "
      "(8, 'davi', 'Davi Melo', NULL)");
  // The range is matched against the users that exist: 1..5 finds 3 and 5, and 8 is added by
  // itself. Codes 1, 2 and 4 have no user and do not appear.
  const auto leitor = [](const QString& n) { return n == "pResponsaveis" ? QVariant("1..5;8") : QVariant(); };
  QList<int> codigos = U::CriarAgendaFiltroRelatorioPadrao(leitor).Funcionarios;
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (QList<int>{3, 5, 8}));
  // Users who left stay in the list: old occurrences still name them.
  const QStringList linhas = U::GetOpcoesChecklistFuncionarios().split("\r\n");
  // Three parts after the split also show that no line break follows the last option; the order is
  // left open.
  EXPECT_EQ(linhas.size(), 3);
  EXPECT_TRUE(linhas.contains("Carlos Lima=3"));
  EXPECT_TRUE(linhas.contains("Beatriz Alves=5"));
  EXPECT_TRUE(linhas.contains("Davi Melo=8"));
}

KIV_TESTE_BANCO(KivTextosAgendaBanco);

}  // namespace
