// Periodicity texts of the grids, the consistency checks made before an activity is saved, and the warning about
// activities without a periodicity when activities are added to a flow (on a real database).
#include "app/Ndialogs_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivModels_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using U = TnKivUtilitariosAtividades;
using TP = TnKivTipoPeriodicidade;

// Qt text goes to UTF-8, so accented results compare by content with the narrow literals here and
// print readably when a check fails.
std::string S(const QString& ATexto) { return ATexto.toStdString(); }

// Builds a periodicity from positional numbers whose meaning depends on the type. For
// tprFaixaDias, {10, 20, 3} gives first day 10, last day 20 and an interval of 3 months; for
// tprSemanal, {2} is the interval in weeks. ALista is stored for the weekly type (days) and the
// two specific-day types (months); the other types ignore it.
TnKivPeriodicidade Per(TP ATipo, std::initializer_list<int> ANumeros = {}, const char* ALista = "") {
  TnKivPeriodicidade p;
  p.TipoPeriodicidade = ATipo;
  const QList<int> n(ANumeros);
  // A number left out reads as 0 instead of indexing past the list, so a case may pass fewer
  // numbers than its type takes.
  auto num = [&](int i) { return i < n.size() ? n[i] : 0; };
  const QString lista = QString::fromUtf8(ALista);
  switch (ATipo) {
    case TP::tprIntervaloDias:
      p.ACadaXDiasXDias = num(0);
      break;
    case TP::tprSemanal:
      p.RepeteseCadaXSemanasXSem = num(0);
      p.RepeteseCadaXSemanasXDias = lista;
      break;
    case TP::tprFaixaDias:
      p.DiaXDiaYCadaXMesesDiaX = num(0);
      p.DiaXDiaYCadaXMesesDiaY = num(1);
      p.DiaXDiaYCadaXMesesMes = num(2);
      break;
    case TP::tprEmDiaEspecifico:
      p.CadaXDiasMesesXDias = num(0);
      p.CadaXDiasMesesXMeses = lista;
      break;
    case TP::tprEmDiaUtilEspecifico:
      p.NoDiaXUtilMesesDiaX = num(0);
      p.NoDiaXUtilMesesMeses = lista;
      break;
    // Types without parameters, and the out-of-range value 9 used below, keep just the type; the
    // other fields stay at their defaults.
    default:
      break;
  }
  return p;
}

// ---------------------------------------------------------------------------------------------------------------
// Texts

struct TnCasoTexto {
  // Becomes part of the test name, so it must be unique in the table and hold only characters
  // GoogleTest accepts in a name.
  const char* Nome;
  TnKivPeriodicidade Per;
  const char* Texto;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TnCasoTexto& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class KivUtilitariosAtividadesTexto : public ::testing::TestWithParam<TnCasoTexto> {};

TEST_P(KivUtilitariosAtividadesTexto, MontarFrequencia) {
  EXPECT_EQ(S(U::MontarFrequencia(GetParam().Per)), GetParam().Texto);
}

// Two rows pin edge behaviour: a type outside the known ones falls back to the daily text, and a
// weekly periodicity without days still ends in the space that would come before the day names.
const TnCasoTexto kCasosTexto[] = {
    {"TodosOsDias", Per(TP::tprTodosDias), "Todos os dias"},
    {"TipoDesconhecido", Per(static_cast<TP>(9)), "Todos os dias"},
    {"IntervaloDias", Per(TP::tprIntervaloDias, {15}), "A cada 15 dias"},
    {"Semanal", Per(TP::tprSemanal, {2}, "1;3;5"), "Repete-se a cada 2 semana(s) Segunda, Quarta, Sexta"},
    {"SemanalSemDias", Per(TP::tprSemanal, {1}, ""), "Repete-se a cada 1 semana(s) "},
    {"FaixaDias", Per(TP::tprFaixaDias, {10, 20, 3}), "Entre os dias 10 e 20 a cada 3 mês(es)"},
    {"DiaEspecifico", Per(TP::tprEmDiaEspecifico, {31}, "1;4"), "No dia 31 de Janeiro, Abril"},
    {"DiaUtil", Per(TP::tprEmDiaUtilEspecifico, {5}, "1;4;7;10"), "No 5º dia útil de Janeiro, Abril, Julho, Outubro"},
};

INSTANTIATE_TEST_SUITE_P(Texto, KivUtilitariosAtividadesTexto, ::testing::ValuesIn(kCasosTexto),
                         [](const ::testing::TestParamInfo<TnCasoTexto>& AInfo) { return AInfo.param.Nome; });

// Day numbers start at 1 for Monday and month numbers at 1 for January; the lists are separated by
// semicolons and the names joined by a comma and a space.
TEST(KivUtilitariosAtividades, DiasDaSemanaEMeses) {
  EXPECT_EQ(S(U::MontarDescricaoDiasSemanas(QStringLiteral("1;2;3;4;5;6;7"))),
            "Segunda, Terça, Quarta, Quinta, Sexta, Sábado, Domingo");
  // Numbers outside 1 to 7 are not dropped: 0 and 9 both become the last day, which gives Sunday
  // twice.
  EXPECT_EQ(S(U::MontarDescricaoDiasSemanas(QStringLiteral("0;9"))), "Domingo, Domingo");
  // An entry that is not a number is skipped without leaving an empty place between the commas,
  // and the spaces around it do no harm.
  EXPECT_EQ(S(U::MontarDescricaoDiasSemanas(QStringLiteral("2; x ;4"))), "Terça, Quinta");
  EXPECT_EQ(S(U::MontarDescricaoDiasSemanas(QString())), "");
  EXPECT_EQ(S(U::MontarDescricaoMeses(QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12"))),
            "Janeiro, Fevereiro, Março, Abril, Maio, Junho, Julho, Agosto, Setembro, Outubro, Novembro, Dezembro");
  // Same fallback as for the days: 13 and 0 both become the last month.
  EXPECT_EQ(S(U::MontarDescricaoMeses(QStringLiteral("13;0"))), "Dezembro, Dezembro");
  EXPECT_EQ(S(U::MontarDescricaoMeses(QStringLiteral("6;1"))), "Junho, Janeiro");  // kept in the stored order
}

// Covers the overload that reads the dataset's current row. The columns defined are those needed
// by the two types used here, interval in days (1) and working day (5), plus the sporadic flag.
TEST(KivUtilitariosAtividades, FrequenciaDaLinhaDoDataset) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "A_ESPORADICO", .Tipo = TnFieldType::ftString, .Tamanho = 1},
               {.Nome = "AP_TIPOPERIODICIDADE", .Tipo = TnFieldType::ftInteger},
               {.Nome = "AP_ACADAXDIASXDIAS", .Tipo = TnFieldType::ftInteger},
               {.Nome = "AP_NODIAXUTILMESESDIAX", .Tipo = TnFieldType::ftInteger},
               {.Nome = "AP_NODIAXUTILMESESMESES", .Tipo = TnFieldType::ftString, .Tamanho = 50}});
  // Each call appends a row with the same numbers and varies just the flag and the type, so the
  // text shows which columns were read. The posted row must still be the current one when the text
  // is built.
  auto linha = [&](const QVariant& AEsporadico, int ATipo) {
    cds.Append();
    cds.FieldByName(QStringLiteral("A_ESPORADICO")).SetValue(AEsporadico);
    cds.FieldByName(QStringLiteral("AP_TIPOPERIODICIDADE")).SetAsInteger(ATipo);
    cds.FieldByName(QStringLiteral("AP_ACADAXDIASXDIAS")).SetAsInteger(12);
    cds.FieldByName(QStringLiteral("AP_NODIAXUTILMESESDIAX")).SetAsInteger(5);
    cds.FieldByName(QStringLiteral("AP_NODIAXUTILMESESMESES")).SetAsString(QStringLiteral("1;4"));
    cds.Post();
    return S(U::MontarFrequencia(cds));
  };
  EXPECT_EQ(linha(QStringLiteral("0"), 5), "No 5º dia útil de Janeiro, Abril");
  // The sporadic flag wins over the periodicity: the same type 5 row no longer gives its
  // working-day text.
  EXPECT_EQ(linha(QStringLiteral("1"), 5), "Esporádica");
  // A null flag counts as not sporadic, so type 1 reads the 12 days.
  EXPECT_EQ(linha(QVariant(), 1), "A cada 12 dias");
}

// ---------------------------------------------------------------------------------------------------------------
// Consistency checks

struct TnCasoConsistencia {
  const char* Nome;
  TnKivPeriodicidade Per;
  const char* Mensagem;  // "" when consistent
  // Null leaves the activity without a start date; Fim does the same for the end.
  const char* Inicio = nullptr;  // dd/MM/yyyy
  const char* Fim = nullptr;
  bool Esporadico = false;
};

void PrintTo(const TnCasoConsistencia& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class KivUtilitariosAtividadesConsistencia : public ::testing::TestWithParam<TnCasoConsistencia> {};

TEST_P(KivUtilitariosAtividadesConsistencia, ValidarConsistenciaPeriodicidade) {
  const auto& c = GetParam();
  TnKivAtividade a;
  a.Esporadico = c.Esporadico;
  // The activity owns its periodicity, so it gets a copy and the shared table stays unchanged.
  a.Periodicidade = std::make_unique<TnKivPeriodicidade>(c.Per);
  // The flag and the date are set together; a case without a date leaves both untouched.
  if (c.Inicio) {
    a.TemAPartirDe = true;
    a.APartirDe = QDate::fromString(QString::fromLatin1(c.Inicio), QStringLiteral("dd/MM/yyyy"));
  }
  if (c.Fim) {
    a.TemEncerraseEm = true;
    a.EncerraseEm = QDate::fromString(QString::fromLatin1(c.Fim), QStringLiteral("dd/MM/yyyy"));
  }
  // Compares the whole message, so a case with two faults also fixes which check comes first.
  EXPECT_EQ(S(U::ValidarConsistenciaPeriodicidade(a)), c.Mensagem);
}

constexpr const char* kQtdeDias = "Quantidade de dias deve ser maior ou igual a 5";
constexpr const char* kDoDia = "Valor do campo \"Do Dia\" deve ser entre 1 e 31";
constexpr const char* kAteODia = "Valor do campo \"Até o Dia\" deve ser entre 1 e 31";
// The first day of the range on or after the start must not fall after the end. With days 10 to 20
// and a start on 15/01/2024, January's day 10 has passed, so the first is 10/02/2024: an end on
// 05/02 is refused, one on 10/02 accepted.
constexpr const char* kForaDatas = "Dia de início não englobado pelas datas de início e fim da atividade";
// Reported after the day has passed its own check: day 0 with a blank month list gives the kDias
// message, and working day 29 without months gives kDiaUtil.
constexpr const char* kMes = "Selecione pelo menos um mês na Periodicidade selecionada";
constexpr const char* kDias = "Valor do campo \"Dias\" deve ser entre 1 e 31";
constexpr const char* kDiaUtil = "O dia útil informado deve estar entre 1 e 28";

// In the range cases a day the month lacks is moved to the month's last day. Day 31 from
// 10/04/2024 becomes 30/04, accepted with an end on 30/04 and refused with one on 29/04. Day 30
// from 31/01/2023 moves on to February and becomes 28/02, still inside an end on that date. The
// weekly rows show that neither an interval of 0 or -1 nor an empty day list is refused, and the
// sporadic row that an interval of 1 passes when the activity is sporadic.
const TnCasoConsistencia kCasosConsistencia[] = {
    {"Esporadica", Per(TP::tprIntervaloDias, {1}), "", nullptr, nullptr, true},
    {"TodosOsDias", Per(TP::tprTodosDias), ""},
    {"SemanalNuncaRecusada", Per(TP::tprSemanal, {0}, ""), ""},
    {"SemanalIntervaloNegativo", Per(TP::tprSemanal, {-1}, "7"), ""},
    {"IntervaloQuatro", Per(TP::tprIntervaloDias, {4}), kQtdeDias},
    {"IntervaloZero", Per(TP::tprIntervaloDias, {0}), kQtdeDias},
    {"IntervaloCinco", Per(TP::tprIntervaloDias, {5}), ""},
    {"FaixaDoDiaZero", Per(TP::tprFaixaDias, {0, 10, 1}), kDoDia},
    {"FaixaDoDiaAntesDoAteODia", Per(TP::tprFaixaDias, {32, 0, 1}), kDoDia},
    {"FaixaAteODia32", Per(TP::tprFaixaDias, {1, 32, 1}), kAteODia},
    {"FaixaAteODiaZero", Per(TP::tprFaixaDias, {1, 0, 1}), kAteODia},
    {"FaixaInicioNoMesSeguinteDepoisDoFim", Per(TP::tprFaixaDias, {10, 20, 1}), kForaDatas, "15/01/2024",
     "05/02/2024"},
    {"FaixaInicioNoMesSeguinteNoFim", Per(TP::tprFaixaDias, {10, 20, 1}), "", "15/01/2024", "10/02/2024"},
    {"FaixaInicioNoMesDepoisDoFim", Per(TP::tprFaixaDias, {10, 20, 1}), kForaDatas, "05/01/2024", "09/01/2024"},
    {"FaixaSemFim", Per(TP::tprFaixaDias, {10, 20, 1}), "", "15/01/2024", nullptr},
    {"FaixaDia31EmAbril", Per(TP::tprFaixaDias, {31, 31, 1}), "", "10/04/2024", "30/04/2024"},
    {"FaixaDia31EmAbrilDepoisDoFim", Per(TP::tprFaixaDias, {31, 31, 1}), kForaDatas, "10/04/2024", "29/04/2024"},
    {"FaixaDia30EmFevereiro", Per(TP::tprFaixaDias, {30, 30, 1}), "", "15/02/2023", "28/02/2023"},
    {"FaixaDia30DepoisDoInicioEmJaneiro", Per(TP::tprFaixaDias, {30, 30, 1}), "", "31/01/2023", "28/02/2023"},
    {"DiaEspecificoSemMeses", Per(TP::tprEmDiaEspecifico, {10}, ""), kMes},
    {"DiaEspecificoSemMesesEDiaZero", Per(TP::tprEmDiaEspecifico, {0}, "  "), kDias},
    {"DiaEspecificoDia32", Per(TP::tprEmDiaEspecifico, {32}, "1"), kDias},
    {"DiaEspecificoValido", Per(TP::tprEmDiaEspecifico, {31}, "1;2"), ""},
    {"DiaUtil28", Per(TP::tprEmDiaUtilEspecifico, {28}, "1"), ""},
    {"DiaUtil29", Per(TP::tprEmDiaUtilEspecifico, {29}, "1"), kDiaUtil},
    {"DiaUtilZero", Per(TP::tprEmDiaUtilEspecifico, {0}, "1"), kDiaUtil},
    {"DiaUtilSemMeses", Per(TP::tprEmDiaUtilEspecifico, {5}, " "), kMes},
    {"DiaUtil29SemMeses", Per(TP::tprEmDiaUtilEspecifico, {29}, ""), kDiaUtil},
};

INSTANTIATE_TEST_SUITE_P(Consistencia, KivUtilitariosAtividadesConsistencia, ::testing::ValuesIn(kCasosConsistencia),
                         [](const ::testing::TestParamInfo<TnCasoConsistencia>& AInfo) { return AInfo.param.Nome; });

// The two type-specific checks are called directly as well, because each must cope by itself with
// an activity that was given no periodicity.
TEST(KivUtilitariosAtividades, SemPeriodicidadeEhConsistente) {
  TnKivAtividade a;
  EXPECT_TRUE(U::ValidarConsistenciaPeriodicidade(a).isEmpty());
  EXPECT_TRUE(U::ValidarConsistenciaPeriodicidadeIntervaloDias(a).isEmpty());
  EXPECT_TRUE(U::ValidarConsistenciaPeriodicidadeFaixaDias(a).isEmpty());
}

// ---------------------------------------------------------------------------------------------------------------
// Activities without a periodicity

std::unique_ptr<TnKivAtividade> AtividadeNomeada(qint64 AId, const char* ANome) {
  auto a = std::make_unique<TnKivAtividade>();
  a->Id = AId;
  a->Nome = QString::fromUtf8(ANome);
  return a;
}

TEST(KivUtilitariosAtividades, MensagemAtividadesSemPeriodicidade) {
  std::vector<std::unique_ptr<TnKivAtividade>> lista;
  // An empty list gives an empty text, not a heading with nothing under it.
  EXPECT_TRUE(U::MontarMensagemAtividadesNaoEsporadicasSemPeriocidicidade(lista).isEmpty());
  lista.push_back(AtividadeNomeada(10, "Apuração ICMS"));
  // The id does not fit in 32 bits, so a narrowing anywhere on the way to the message would show
  // up here.
  lista.push_back(AtividadeNomeada(5000000001, "DCTF"));
  // Activities appear in list order. Each entry brings its own leading line break, which together
  // with the one ending the heading leaves a blank line before the first.
  EXPECT_EQ(S(U::MontarMensagemAtividadesNaoEsporadicasSemPeriocidicidade(lista)),
            "As atividades abaixo não puderam ser incluídas pois não possuem periodicidade definida: \n"
            "\n10 - Apuração ICMS"
            "\n5000000001 - DCTF"
            "\n\nPor favor, defina as periodicidades no menu Cadastros/Atividades");
}

class KivUtilitariosAtividadesBanco : public TnTesteBanco {
protected:
  // The base set-up runs first because the inserts below need its database.
  void SetUp() override {
    TnTesteBanco::SetUp();
    const TnPreparacaoTeste preparacao;
    // 10 and 30 have no periodicity row; 20 and a 64-bit id have one.
    for (const auto& [id, nome] : {std::pair<qint64, const char*>{10, "Dez"}, {20, "Vinte"}, {30, "Trinta"},
                                   {5000000001, "Grande"}})
      Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, "
                                                "ISSATURDAYWORKINGDAY) values (%1, '%2', 1, '0')")
                                     .arg(id)
                                     .arg(QString::fromUtf8(nome)));
    // The explicit qint64 gives both values one type, without which the braced list would not
    // compile. A row of type 0 is enough for an activity to count as having a periodicity.
    for (qint64 id : {qint64(20), qint64(5000000001)})
      Nutildb::ExecutarSQLDireto(
          QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) values (%1, 0)").arg(id));
  }
};

// From 30;5000000001;10;20;99 the ids 30 and 10 are taken out and the rest keep their order. 99,
// which the set-up does not insert, stays in the result: only activities found without a
// periodicity are removed.
TEST_P(KivUtilitariosAtividadesBanco, DeixaDeForaAsSemPeriodicidadeEAvisa) {
  // Must exist before the call, since the warning is read back from its records.
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  EXPECT_EQ(S(U::ValidarAtividadesComPeriodicidadeERetornarCorretas(QStringLiteral("30;5000000001;10;20;99"))),
            "5000000001;20;99");
  // One warning covers both activities. The assertion stops the test here if there is none, before
  // the first record is accessed.
  ASSERT_EQ(roteiro->Registros().size(), 1u);
  const auto& aviso = roteiro->Registros()[0];
  EXPECT_EQ(aviso.TipoMensagem, TnMsgDlgType::mtWarning);
  const QString texto = aviso.Texto;
  EXPECT_TRUE(texto.startsWith(QStringLiteral("As atividades abaixo não puderam ser incluídas"))) << S(texto);
  // The leading line break ties the match to the start of an entry, so an id merely ending in 10
  // would not satisfy it.
  EXPECT_TRUE(texto.contains(QStringLiteral("\n10 - Dez"))) << S(texto);
  EXPECT_TRUE(texto.contains(QStringLiteral("\n30 - Trinta"))) << S(texto);
  EXPECT_FALSE(texto.contains(QStringLiteral("Vinte"))) << S(texto);
  EXPECT_TRUE(texto.endsWith(QStringLiteral("Por favor, defina as periodicidades no menu Cadastros/Atividades")));
}

// When nothing is left the result is an empty string, and the warning is still given once.
TEST_P(KivUtilitariosAtividadesBanco, TodasSemPeriodicidadeDaoListaVazia) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  EXPECT_EQ(S(U::ValidarAtividadesComPeriodicidadeERetornarCorretas(QStringLiteral("10;30"))), "");
  EXPECT_EQ(roteiro->Registros().size(), 1u);
}

TEST_P(KivUtilitariosAtividadesBanco, TodasComPeriodicidadeSemAviso) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // The space after the semicolon is gone from the result, so the list is rebuilt from the parsed
  // ids even when none is removed.
  EXPECT_EQ(S(U::ValidarAtividadesComPeriodicidadeERetornarCorretas(QStringLiteral("5000000001; 20"))),
            "5000000001;20");
  EXPECT_EQ(S(U::ValidarAtividadesComPeriodicidadeERetornarCorretas(QStringLiteral("  "))), "");
  // Checked after both calls: neither a fully valid list nor a blank one opens a dialog.
  EXPECT_TRUE(roteiro->Registros().empty());
}

KIV_TESTE_BANCO(KivUtilitariosAtividadesBanco);

}  // namespace
