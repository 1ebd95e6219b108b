// The module's utility singleton: key=value and code lists, id lists, joins and IN lists (64-bit, never "in ()",
// values only as literals), dataset walks, the duplicate-description check, dialect texts, dialogs through the
// dialog service, the opt-in traces, files and the collection helpers. The helpers that need widgets (progress
// frames, test-automation form names, keyboard shortcuts) are tested in test_ui_utilitarios.cpp.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUtilitarios_U.h"
#include "nTesteBanco.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using U = TnKivUtilitarios;

// A file that cannot be opened gives a marker text, so that a missing file is told apart from an
// empty one, which reads as "".
QString LerTexto(const QString& ACaminho) {
  QFile f(ACaminho);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<ausente>");
  return QString::fromUtf8(f.readAll());
}

// Replaces earlier content. The ASSERT leaves only this helper when it fails; the calling test is
// marked as failed but runs on.
void Gravar(const QString& ACaminho, const QByteArray& AConteudo) {
  QFile f(ACaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(AConteudo);
}

// ---- the singleton ----------------------------------------------------------------------------------------------

TEST(KivUtilitarios, UmaInstanciaGuardadaPeloFramework) {
  TnKivUtilitarios& u = Utilitarios();
  // Compares addresses: both calls must give the same object, and the framework's typed getter
  // must return that one too.
  EXPECT_EQ(&u, &Utilitarios());
  EXPECT_EQ(Nutil::PegarUtilitarios<TnKivUtilitarios>(), &u);
}

// ---- key=value lists ---------------------------------------------------------------------------------------------

TEST(KivUtilitarios, GetValueOfKeyComPadrao) {
  struct Caso {
    const char* Chave;
    const char* Lista;
    const char* Padrao;
    const char* Esperado;
  };
  const Caso casos[] = {
      {"B", "a=1;b=2", "x", "2"},        // keys without regard to case
      {"c", "a=1;b=2", "0", "0"},        // missing key
      {"a", "a=;b=2", "9", "9"},         // empty value
      {"a", "", "7", "7"},               // empty list
      {" a", "a=1", "d", "d"},           // no trimming
      {"a", "a=1=x;a=2", "", "1"},       // first match; extra pieces ignored
      {"b", "a=1;b", "z", "z"},          // element without "="
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Chave) + " em " + c.Lista);
    EXPECT_EQ(U::GetValueOfKey(c.Chave, c.Lista, c.Padrao), QString::fromUtf8(c.Esperado));
  }
  // Without a default argument the value is still found, and the static function can be called
  // through the instance as well.
  EXPECT_EQ(Utilitarios().GetValueOfKey(QStringLiteral("b"), QStringLiteral("a=1;b=2")), QStringLiteral("2"));
}

TEST(KivUtilitarios, ParesChaveValor) {
  // Elements are cut at ";" and then at every "=", so "c=1=x" becomes three pieces and nothing
  // after the second "=" is lost.
  const QList<QStringList> pares = U::GetKeyValuePairs(QStringLiteral("a=1;b=2;c=1=x"));
  ASSERT_EQ(pares.size(), 3);
  EXPECT_EQ(pares[0], (QStringList{"a", "1"}));
  EXPECT_EQ(pares[2], (QStringList{"c", "1", "x"}));
  EXPECT_TRUE(U::GetKeyValuePairs(QString()).isEmpty());

  const QList<QStringList> dup = U::GetKeyValuePairs(QStringLiteral("a=1;b=2;c=2"));
  EXPECT_EQ(U::GetKeyOfValue(QStringLiteral("2"), dup), QStringLiteral("b"));  // the first of two keys
  // A value that no pair holds gives an empty string, not an error.
  EXPECT_EQ(U::GetKeyOfValue(QStringLiteral("9"), dup), QString());
  // A pair too short for the asked piece does not match; a missing returned piece reads as empty.
  EXPECT_EQ(U::GetValue(QStringLiteral("x"), 2, 0, U::GetKeyValuePairs(QStringLiteral("a=1;b=2=x"))), QStringLiteral("b"));
  // The two numbers are the piece to compare and the piece to return: "a" matches piece 0 of the
  // first pair, which has no piece 5.
  EXPECT_EQ(U::GetValue(QStringLiteral("a"), 0, 5, dup), QString());
}

// ---- codes, id lists and chunk sizes -----------------------------------------------------------------------------

TEST(KivUtilitarios, InStr) {
  struct Caso {
    const char* Item;
    const char* Lista;
    bool Esperado;
  };
  // An item matches only between separators, so "NO" is not found in "NOME" and "B" is not found
  // after a blank. The item may itself hold separators: "ID;NOME" is found at the start of
  // "ID;NOME;X". Case is ignored for accented letters too.
  const Caso casos[] = {
      {"", "", true}, {"A", "", false},         {"a", "A;B", true},  {"nome", "ID;NOME", true},
      {"NO", "ID;NOME", false}, {"B", "A; B", false}, {"ID;NOME", "ID;NOME;X", true}, {"Ç", "ação;ç", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Item) + " em " + c.Lista);
    EXPECT_EQ(U::InStr(QString::fromUtf8(c.Item), QString::fromUtf8(c.Lista)), c.Esperado);
  }
}

TEST(KivUtilitarios, StrToLargeIntArray) {
  struct Caso {
    const char* Texto;
    QList<qint64> Esperado;
  };
  // Ranges include both ends, and one that runs backwards gives nothing. Duplicates and the
  // written order are kept, and a trailing ";" adds no element.
  const std::vector<Caso> casos{
      {"1;3..5", {1, 3, 4, 5}},
      {"7..7", {7}},
      {"5..3", {}},
      {"", {}},
      {"2;2;1", {2, 2, 1}},
      {"1;2;", {1, 2}},
      {"4999999999..5000000001", {4999999999LL, 5000000000LL, 5000000001LL}},  // ids are 64-bit
      {"-2..0", {-2, -1, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    EXPECT_EQ(U::StrToLargeIntArray(QString::fromLatin1(c.Texto)), c.Esperado);
  }
  // One bad element refuses the whole text, even after good ones. The last range has two valid
  // 64-bit ends, so it is refused for its length: expanding it would take about a hundred billion
  // elements.
  for (const char* ruim : {"a", "1;x..3", "1..b", "1.5", "1..99999999999"}) {
    SCOPED_TRACE(ruim);
    EXPECT_THROW(U::StrToLargeIntArray(QString::fromLatin1(ruim)), Exception);
  }
}

TEST(KivUtilitarios, SplitValues) {
  // Full chunks come first and the remainder last: 1200 = 500 + 500 + 200. An exact multiple adds
  // no chunk of zero, as the next check shows.
  EXPECT_EQ(U::SplitValues(1200, 500), (QList<int>{500, 500, 200}));
  EXPECT_EQ(U::SplitValues(500, 500), (QList<int>{500}));
  EXPECT_EQ(U::SplitValues(501, 500), (QList<int>{500, 1}));
  EXPECT_EQ(U::SplitValues(0, 500), QList<int>{});
  // A chunk size of zero would never use up the total, so it raises.
  EXPECT_THROW(U::SplitValues(10, 0), Exception);
}

TEST(KivUtilitarios, InArrayETemDatasDoAno) {
  EXPECT_TRUE(U::InArray(QStringLiteral("Nome"), QStringList{"Id", "Nome"}));
  EXPECT_FALSE(U::InArray(QStringLiteral("nome"), QStringList{"Id", "Nome"}));  // with case
  EXPECT_TRUE(U::InArray(qint64(5000000000LL), QList<qint64>{1, 5000000000LL}));
  // 5000000000 - 4294967296 = 705032704, the value left when only the low 32 bits are kept.
  EXPECT_FALSE(U::InArray(qint64(705032704), QList<qint64>{5000000000LL}));  // 5e9 cut to 32 bits must not match
  EXPECT_FALSE(U::InArray(3, QList<int>{}));
  // QDateTime takes the null QTime of the second date as midnight.
  const QList<QDateTime> datas{QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime(QDate(2025, 1, 1), QTime())};
  EXPECT_TRUE(U::InArray(QDateTime(QDate(2024, 3, 1), QTime(23, 59)), datas));  // time of day ignored
  EXPECT_FALSE(U::InArray(QDateTime(QDate(2024, 3, 2), QTime(8, 0)), datas));
  // Only the year is compared: the last day of 2025 matches the list's 1 January 2025.
  EXPECT_TRUE(U::TemDatasDoAno(datas, QDateTime(QDate(2025, 12, 31), QTime())));
  EXPECT_FALSE(U::TemDatasDoAno(datas, QDateTime(QDate(2026, 1, 1), QTime())));
  // The same check on plain dates, without a time of day.
  EXPECT_TRUE(U::TemDatasDoAno(QList<QDate>{QDate(2026, 4, 21)}, QDate(2026, 1, 1)));
}

// ---- joins and IN lists ------------------------------------------------------------------------------------------

TEST(KivUtilitarios, Join) {
  // The template is applied to each element and the separator goes only between the results, so an
  // empty list gives an empty string.
  EXPECT_EQ(U::Join(",", QList<int>{1, 2, 3}, "%d"), QStringLiteral("1,2,3"));
  EXPECT_EQ(U::Join(",", QList<int>{}, "%d"), QString());
  // "%d" must take 64-bit values whole, or the first id would come out as 705032704.
  EXPECT_EQ(U::Join(",", QList<qint64>{5000000000LL, 7}, "%d"), QStringLiteral("5000000000,7"));
  EXPECT_EQ(U::Join(";", QStringList{"1", "22"}, "%s"), QStringLiteral("1;22"));
  // Blank and null entries are dropped before the separator is placed, and the rest are trimmed.
  // Four entries leave two conditions, with no stray " and " or "()".
  EXPECT_EQ(U::Join(" and ", QVariantList{"a = 1", "  ", QVariant(), " b = 2 "}, "(%s)"),
            QStringLiteral("(a = 1) and (b = 2)"));
  // "%%" stands for a literal percent sign and takes no value, so the template still asks for
  // exactly one.
  EXPECT_EQ(U::Join(",", QList<int>{5}, "100%% de %d"), QStringLiteral("100% de 5"));
  EXPECT_THROW(U::Join(",", QStringList{"x"}, "%d"), Exception);       // a text where an integer is asked
  EXPECT_THROW(U::Join(",", QList<int>{1}, "%d-%d"), Exception);       // a template that wants two values
}

TEST(KivUtilitarios, SqlInNuncaFicaVazioNemCortaIds) {
  // The empty entry is skipped; written out, it would leave "5,,7", which is not valid SQL.
  EXPECT_EQ(U::SqlIn("ID", QVariantList{5, "", 7}), QStringLiteral("ID in (5,7)"));
  EXPECT_EQ(U::SqlIn("id", QList<qint64>{1, 5000000000LL}), QStringLiteral("id in (1,5000000000)"));
  EXPECT_EQ(U::SqlIn("codigousuario", QList<int>{3, 1}), QStringLiteral("codigousuario in (3,1)"));
  // Numbers and texts may be mixed in one list, and the blanks around a text are removed.
  EXPECT_EQ(U::SqlIn("ID", QVariantList{qint64(5000000000LL), " 12 "}), QStringLiteral("ID in (5000000000,12)"));
  // Nothing to look for: a condition that holds for no row, valid SQL.
  EXPECT_EQ(U::SqlIn("id", QList<qint64>{}), QStringLiteral("(1=0)"));
  EXPECT_EQ(U::SqlIn("id", QList<int>{}), QStringLiteral("(1=0)"));
  // Entries that are all blank or null count as an empty list, so they too give the condition that
  // no row meets.
  EXPECT_EQ(U::SqlIn("id", QVariantList{" ", QVariant()}), QStringLiteral("(1=0)"));
}

TEST(KivUtilitarios, TextoDeRastro) {
  EXPECT_EQ(U::f({QStringLiteral("ix block: "), 1, QStringLiteral(", sql = "), QStringLiteral("delete from X")}),
            QStringLiteral("ix block: 1, sql = delete from X"));
  // A null adds nothing to the text and a boolean is written as a word, so the three values give
  // "5000000000true".
  EXPECT_EQ(U::f({qint64(5000000000LL), QVariant(), true}), QStringLiteral("5000000000true"));
}

// ---- dialect, checklist JSON, dates ------------------------------------------------------------------------------

TEST(KivUtilitarios, TabelaDummySoNosDialetosQueAPedem) {
  struct Caso {
    int Tipo;
    bool From;
    const char* Esperado;
  };
  // The blanks belong to the text, since callers append it directly to a select. Types 1 and 3
  // give an empty string in both forms, because a constant select needs no table there.
  const Caso casos[] = {
      {0, true, " from  rdb$database "}, {0, false, " rdb$database "}, {2, true, " from  dual "},
      {2, false, " dual "},              {1, true, ""},                {3, true, ""},
      {1, false, ""},                    {3, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.Tipo) + (c.From ? " com from" : " sem from"));
    EXPECT_EQ(U::TabelaDummy(c.Tipo, c.From), QString::fromLatin1(c.Esperado));
  }
}

TEST(KivUtilitarios, MontarCheckListJson) {
  // The ids 11 and 12 are set to show that they are not written: each item comes out with "Id":"0"
  // and "Checked":"false".
  std::vector<TnKivAtividadeCheckListItem> itens(2);
  itens[0].Id = 11;
  itens[0].Nome = QStringLiteral("A");
  itens[1].Id = 12;
  itens[1].Nome = QStringLiteral("Conferência \"DARF\"");
  // The expected text is a raw string, so the backslashes before the quotes are really in the
  // output: quotes inside a name must be escaped to keep the JSON valid.
  EXPECT_EQ(U::MontarCheckListJson(itens),
            QStringLiteral(R"([{"Id":"0","Checked":"false","Nome":"A"}, {"Id":"0","Checked":"false","Nome":"Conferência \"DARF\""}])"));
  EXPECT_EQ(U::MontarCheckListJson({}), QStringLiteral("[]"));
}

TEST(KivUtilitarios, MesesEPeriodos) {
  const char* meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                         "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  // Day 28 exists in every month, so each date is valid and just the month varies.
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(U::GetMesDescricao(QDate(2024, m, 28)), QString::fromUtf8(meses[m - 1]));
  EXPECT_EQ(U::GetPeriodoDescricao(QDateTime(QDate(2024, 3, 15), QTime(10, 0))), QStringLiteral("Março de 2024"));
  EXPECT_EQ(U::CreateDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
  // 2023 is not a leap year, and the date is refused instead of rolling over to 1 March. Month 13
  // is refused in the same way.
  EXPECT_THROW(U::CreateDate(2023, 2, 29), Exception);
  EXPECT_THROW(U::CreateDate(2024, 13, 1), Exception);
}

TEST(KivUtilitarios, PeriodoDaSelecaoDoModuloDaSuite) {
  // Clears the callbacks on every way out, a failed ASSERT included. They capture locals of this
  // test by reference, so leaving them installed would let later tests call into dead variables.
  struct Restaurar {
    ~Restaurar() { U::DefinirContextoSuite({}, {}); }
  } restaurar;
  // Three spellings of a date must be read: day first, ISO, and day first with a time. The blank
  // entry stands for an open end and gives a null.
  const QHash<QString, QString> globais{{"gDATAMOVFIS_MAIORIGUAL", "01/02/2024"},
                                        {"gDATAMOVFIS_MENORIGUAL", " "},
                                        {"gDATAMOVFIN_MAIORIGUAL", "2024-03-01"},
                                        {"gDATAMOVFIN_MENORIGUAL", "31/03/2024 00:00:00"}};
  // Captured by reference below, so assigning to it changes the module the callback reports
  // without installing the callbacks again.
  int modulo = 15;
  U::DefinirContextoSuite([&] { return modulo; }, [&](const QString& n) { return globais.value(n); });

  // Module 15 has no period of its own here: the result still has two entries, both null.
  EXPECT_EQ(U::GetPeriodoInicialFinalSelecao(), (QVariantList{QVariant(), QVariant()}));
  // Module 4 takes its dates from the gDATAMOVFIS_ names, and module 7 further down from the
  // gDATAMOVFIN_ ones.
  modulo = 4;
  EXPECT_EQ(U::GetPeriodoInicialFinalSelecao(), (QVariantList{QDate(2024, 2, 1), QVariant()}));
  modulo = 7;
  EXPECT_EQ(U::GetPeriodoInicialFinalSelecao(), (QVariantList{QDate(2024, 3, 1), QDate(2024, 3, 31)}));
  // 31 February is text that is present but no date. It raises and is not taken for an open end,
  // which would widen the period unnoticed.
  U::DefinirContextoSuite([] { return 4; }, [](const QString&) { return QStringLiteral("31/02/2024"); });
  EXPECT_THROW(U::GetPeriodoInicialFinalSelecao(), Exception);
  // With no callbacks installed the answer is the same pair of nulls, not an error.
  U::DefinirContextoSuite({}, {});
  EXPECT_EQ(U::GetPeriodoInicialFinalSelecao(), (QVariantList{QVariant(), QVariant()}));
}

// ---- dialogs -----------------------------------------------------------------------------------------------------

TEST(KivUtilitarios, PromptConfirmarSoComSim) {
  struct Caso {
    std::function<void(TnDialogosRoteirizados&)> Responder;
    bool Esperado;
  };
  // Only the "Sim" button confirms; closing the dialog counts as a refusal.
  const std::vector<Caso> casos{
      {[](TnDialogosRoteirizados& d) { d.ResponderBotao(QStringLiteral("Sim")); }, true},
      {[](TnDialogosRoteirizados& d) { d.ResponderBotao(QStringLiteral("Não")); }, false},
      {[](TnDialogosRoteirizados& d) { d.ResponderBotao(-1); }, false},  // closed without a button
  };
  // Both prompts must give the same answers and differ only in the type of the dialog.
  for (const bool alerta : {false, true}) {
    for (size_t i = 0; i < casos.size(); ++i) {
      SCOPED_TRACE(std::to_string(i) + (alerta ? " alerta" : " confirmação"));
      // A new script for each pass, so the record read below can only come from this call.
      Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
      casos[i].Responder(*roteiro);
      const QString msg = QStringLiteral("Deseja excluir 3 ocorrências?");
      EXPECT_EQ(alerta ? U::PromptAlertConfirmar(msg) : U::PromptConfirmar(msg), casos[i].Esperado);
      ASSERT_EQ(roteiro->Registros().size(), 1u);
      const TnDialogoRegistrado& r = roteiro->Registros()[0];
      EXPECT_EQ(r.Texto, msg);
      EXPECT_EQ(r.TipoMensagem, alerta ? TnMsgDlgType::mtWarning : TnMsgDlgType::mtConfirmation);
      EXPECT_EQ(r.Botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    }
  }
}

TEST(KivUtilitarios, MensagensComUmBotaoOK) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  U::ShowMessageError(QStringLiteral("erro"));
  U::ShowMessageAlert(QStringLiteral("alerta"));
  U::ShowMessageSuccess(QStringLiteral("sucesso"));
  U::ShowMessageInformation(QStringLiteral("info"));
  // In the order of the four calls above. The success message is shown with the confirmation type,
  // yet it has a single OK button like the others.
  const TnMsgDlgType tipos[] = {TnMsgDlgType::mtError, TnMsgDlgType::mtWarning, TnMsgDlgType::mtConfirmation,
                                TnMsgDlgType::mtInformation};
  // An ASSERT, since the loop below indexes four records and would read past the end if one were
  // absent.
  ASSERT_EQ(roteiro->Registros().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(roteiro->Registros()[i].TipoMensagem, tipos[i]);
    EXPECT_EQ(roteiro->Registros()[i].Botoes, QStringList{QStringLiteral("OK")});
  }
  EXPECT_EQ(roteiro->Mensagens(), (QStringList{"erro", "alerta", "sucesso", "info"}));
}

// ---- opt-in traces -----------------------------------------------------------------------------------------------

TEST(KivUtilitarios, RastroSemMarcadorNaoCriaNada) {
  TnAmbienteTeste ambiente;
  // Without a marker file for "lote" in the folder, both calls must return without leaving a log
  // or a marker behind.
  U::CriarArqLog2(QStringLiteral("lote"));
  U::GravarLog2(QStringLiteral("lote"), QStringLiteral("nada"));
  EXPECT_TRUE(QDir(ambiente.Pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(KivUtilitarios, RastroComMarcador) {
  TnAmbienteTeste ambiente;
  // The clock is fixed because the time goes into the log's file name as well as into each line.
  Nutil::FixarRelogio(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  // The marker's name is "logar_" followed by the log's name; its presence switches the trace on
  // and its content is the path to write to.
  const QString marcador = ambiente.Pasta() + QStringLiteral("/logar_tempo_geracao");

  // An empty marker: nothing until a run starts its log.
  Gravar(marcador, {});
  U::GravarLog2(QStringLiteral("tempo_geracao"), QStringLiteral("antes"));
  EXPECT_EQ(LerTexto(marcador), QString());

  // Starting a run stores the path of the new log in the marker, which is how later GravarLog2
  // calls find the file.
  U::CriarArqLog2(QStringLiteral("tempo_geracao"));
  // The stamp is day, month, year, hour, minute and second run together: 05/03/2024 14:07:09 gives
  // 05032024140709.
  const QString log = U::PegarCriarPastaTemp() + QStringLiteral("tempo_geracao05032024140709.txt");
  EXPECT_EQ(LerTexto(marcador), log);
  EXPECT_FALSE(QFile::exists(log));  // made by the first line
  U::GravarLog2(QStringLiteral("tempo_geracao"), QStringLiteral("config 1: 0,5s"));
  // One second later the line carries the new time but goes to the same file, because the path
  // comes from the marker and is not built again from the clock.
  Nutil::FixarRelogio(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 10)));
  U::GravarLog2(QStringLiteral("tempo_geracao"), QStringLiteral("config 2"));
  EXPECT_EQ(LerTexto(log), QStringLiteral("05/03/2024 14:07:09:  config 1: 0,5s\n05/03/2024 14:07:10:  config 2\n"));

  // A marker naming a path of the user's choice (blanks around it ignored).
  const QString outro = ambiente.Pasta() + QStringLiteral("/meu_lote.txt");
  // The trailing line break is what a text editor would leave; taken as part of the path it would
  // name another file.
  Gravar(ambiente.Pasta() + QStringLiteral("/logar_lote"), ("  " + outro + "\r\n").toUtf8());
  // No CriarArqLog2 is needed here, as the marker already holds a path.
  U::GravarLog2(QStringLiteral("lote"), QStringLiteral("ix block: 0, sql = x"));
  EXPECT_EQ(LerTexto(outro), QStringLiteral("05/03/2024 14:07:10:  ix block: 0, sql = x\n"));

  U::GravarLog(QStringLiteral("  "), QStringLiteral("sem arquivo"));  // a blank name writes nothing, raises nothing
}

// ---- files -------------------------------------------------------------------------------------------------------

TEST(KivUtilitarios, ArquivosIdaEVolta) {
  TnAmbienteTeste ambiente;
  // The explicit length keeps the embedded zero byte from ending the array after "PDF". It covers
  // the ten characters and the literal's closing zero, so the round trip must keep zeros in the
  // middle and at the end.
  const QByteArray bytes("PDF\0\xff\x01 fim", 11);
  const QString caminho = ambiente.Pasta() + QStringLiteral("/a.bin");
  U::SalvarEmArquivo(bytes, caminho);
  EXPECT_EQ(U::GetConteudoArquivo(caminho), bytes);
  // One byte over eleven: any left from the first content would show up in the comparison.
  U::SalvarEmArquivo(QByteArray("x"), caminho);  // replaces
  EXPECT_EQ(U::GetConteudoArquivo(caminho), QByteArray("x"));
  // Saving nothing still leaves a file, and reading an empty one is no failure; only a missing
  // file raises.
  U::SalvarEmArquivo({}, caminho);
  EXPECT_TRUE(U::GetConteudoArquivo(caminho).isEmpty());
  EXPECT_THROW(U::GetConteudoArquivo(ambiente.Pasta() + QStringLiteral("/nao_existe")), Exception);
  // Missing folders are not created on the way; the save raises.
  EXPECT_THROW(U::SalvarEmArquivo(bytes, ambiente.Pasta() + QStringLiteral("/sem/pasta/a.bin")), Exception);
}

TEST(KivUtilitarios, SalvarNovoArquivoPrompt) {
  TnAmbienteTeste ambiente;
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  U::SalvarNovoArquivoPrompt(QStringLiteral("guia.pdf"), {});
  EXPECT_TRUE(roteiro->Registros().empty());  // no content: no dialog

  // The dialog is cancelled but still recorded, so its caption and suggested name can be checked.
  roteiro->CancelarEntrada();
  U::SalvarNovoArquivoPrompt(QStringLiteral("guia.pdf"), "x");
  ASSERT_EQ(roteiro->Registros().size(), 1u);
  EXPECT_EQ(roteiro->Registros()[0].Caption, QStringLiteral("Salvar o arquivo "));
  EXPECT_EQ(roteiro->Registros()[0].Texto, QStringLiteral("guia.pdf"));

  // A name typed without extension gets the file's own.
  roteiro->ResponderArquivo(ambiente.Pasta() + QStringLiteral("/copia"));
  U::SalvarNovoArquivoPrompt(QStringLiteral("guia.pdf"), "conteudo");
  EXPECT_EQ(LerTexto(ambiente.Pasta() + QStringLiteral("/copia.pdf")), QStringLiteral("conteudo"));
  // A single file in the folder also shows that the cancelled save wrote nothing and that no
  // "copia" without extension was left beside it.
  EXPECT_EQ(QDir(ambiente.Pasta()).entryList(QDir::Files), QStringList{"copia.pdf"});
}

// A stored attachment name is outside input: the save dialog is offered its last part, never a folder.
TEST(KivUtilitarios, SalvarNovoArquivoPromptOfereceSoONomeBase) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // Both slashes cut the name on any platform, so a Windows path is reduced under Linux too. A
  // name with no usable last part, such as ".." or "pasta/", is offered as empty.
  const std::pair<const char*, const char*> casos[] = {
      {"../x.pdf", "x.pdf"},          {"/etc/passwd", "passwd"},  {"..\\..\\boot.ini", "boot.ini"},
      {"C:\\Temp\\guia.pdf", "guia.pdf"}, {"a/b/c/nota fiscal.xml", "nota fiscal.xml"}, {"..", ""},
      {"pasta/", ""},                 {"guia.pdf", "guia.pdf"}};
  for (const auto& [nome, oferecido] : casos) {
    SCOPED_TRACE(nome);
    // Cancelled each time, so only the offered name is tested and no file is written.
    roteiro->CancelarEntrada();
    U::SalvarNovoArquivoPrompt(QString::fromUtf8(nome), "x");
    ASSERT_FALSE(roteiro->Registros().empty());
    // The records pile up over the loop, so the last one belongs to this case. The conversion to
    // std::string makes the comparison go by content and not by pointer.
    EXPECT_EQ(roteiro->Registros().back().Texto.toStdString(), oferecido);
  }
}

TEST(KivUtilitarios, ProcurarArquivos) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // Deliberately not in alphabetical order: the files must come back in the order the dialog gave
  // them.
  roteiro->ResponderArquivos({"/tmp/b.txt", "/tmp/a.pdf"});
  EXPECT_EQ(U::ProcurarArquivos(), (QStringList{"/tmp/b.txt", "/tmp/a.pdf"}));
  EXPECT_EQ(roteiro->Registros()[0].Caption, QStringLiteral("Selecionar Arquivos"));
  // Cancelling gives an empty list, so a caller can loop over the result without a separate check.
  roteiro->CancelarEntrada();
  EXPECT_TRUE(U::ProcurarArquivos().isEmpty());
}

// ---- datasets in memory ------------------------------------------------------------------------------------------

std::unique_ptr<TnClientDataSet> CriarCds(const QList<std::tuple<int, QString, bool>>& ALinhas) {
  // Builds the rows in memory, with no database. OBS is never filled, so it is null in every row
  // and serves the null checks.
  auto cds = TnClientDataSet::Novo({{.Nome = "ID", .Tipo = TnFieldType::ftInteger},
                                    {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 60},
                                    {.Nome = "SELECIONADO", .Tipo = TnFieldType::ftBoolean},
                                    {.Nome = "OBS", .Tipo = TnFieldType::ftString, .Tamanho = 10}});
  for (const auto& [id, nome, sel] : ALinhas) {
    cds->Append();
    cds->FieldByName(QStringLiteral("ID")).SetAsInteger(id);
    cds->FieldByName(QStringLiteral("NOME")).SetAsString(nome);
    cds->FieldByName(QStringLiteral("SELECIONADO")).SetAsBoolean(sel);
    cds->Post();
  }
  // Appending leaves the cursor on the last row; the caller gets the dataset at the first.
  cds->First();
  return cds;
}

TEST(KivUtilitarios, PercursosDeDataSet) {
  auto cds = CriarCds({{1, "Ana", true}, {2, "Bia", false}, {3, "Caio", true}, {4, "Davi", true}});

  QList<int> vistos;
  // Starts at the end to show that the walk goes back to the first row by itself.
  cds->Last();
  U::ExecCds(*cds, [&](TnClientDataSet& d) { vistos << d.FieldByName("ID").AsInteger(); });
  EXPECT_EQ(vistos, (QList<int>{1, 2, 3, 4}));
  // The walk finishes on the first row and does not return to row 4, where it began.
  EXPECT_EQ(cds->RecNo(), 1);
  EXPECT_FALSE(cds->ControlsDisabled());

  cds->Last();
  EXPECT_THROW(U::ExecCds(*cds, [](TnClientDataSet&) { throw Exception(QStringLiteral("x")); }), Exception);
  EXPECT_FALSE(cds->ControlsDisabled());  // back on after a failure
  EXPECT_EQ(cds->RecNo(), 1);

  // Only the ticked rows, until the function says stop; the cursor stays where it stopped.
  vistos.clear();
  // Ana is ticked and the function returns true; Bia is skipped; at Caio the list holds two ids,
  // so 2 < 2 is false and the walk stops. Davi is ticked but never reached.
  U::ExecSelecionados(
      *cds,
      [&] {
        vistos << cds->FieldByName("ID").AsInteger();
        return vistos.size() < 2;
      },
      QStringLiteral("SELECIONADO"));
  EXPECT_EQ(vistos, (QList<int>{1, 3}));
  EXPECT_EQ(cds->FieldByName("ID").AsInteger(), 3);
  EXPECT_FALSE(cds->ControlsDisabled());

  // Captured inside the call, as the controls are disabled only while the function runs.
  bool desligados = false;
  U::DisableAndExecCds(*cds, [&] { desligados = cds->ControlsDisabled(); });
  EXPECT_TRUE(desligados);
  EXPECT_FALSE(cds->ControlsDisabled());

  // The key field is passed first but written last, as NOME=ID. Lines are parted by CR LF, with
  // none after the last.
  EXPECT_EQ(U::GetNomeValores(*cds, "ID", "NOME"), QStringLiteral("Ana=1\r\nBia=2\r\nCaio=3\r\nDavi=4"));
  EXPECT_EQ(U::GetValoresParaComboBox(*cds, "ID"), QStringLiteral("1;2;3;4"));
  // Field names are found without regard to case. A field that does not exist gives false like a
  // null one, so callers need not test for it first.
  EXPECT_TRUE(U::FieldExistsAndNotNull(*cds, "nome"));
  EXPECT_FALSE(U::FieldExistsAndNotNull(*cds, "OBS"));
  EXPECT_FALSE(U::FieldExistsAndNotNull(*cds, "NAOEXISTE"));

  EXPECT_NO_THROW(U::ValidarDMMasterNaoInserindo(*cds));
  // Puts the dataset into insert state, which is what makes the same check refuse.
  cds->Append();
  try {
    U::ValidarDMMasterNaoInserindo(*cds);
    // Without this line the test would pass when nothing is thrown, since the checks in the catch
    // block would not run.
    ADD_FAILURE() << "esperava a recusa";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Por favor, salve o registro principal antes de continuar"));
  }
  // Discards the row that was still being inserted.
  cds->Cancel();
}

// ---- generic collections -----------------------------------------------------------------------------------------

TEST(KivUtilitarios, Ordenar) {
  const std::vector<std::pair<QList<qint64>, QList<qint64>>> casos{
      {{}, {}}, {{1}, {1}}, {{3, 1, 2}, {1, 2, 3}}, {{2, 2, 1}, {1, 2, 2}}, {{5000000001LL, 2, 5000000000LL}, {2, 5000000000LL, 5000000001LL}}};
  // Copies each pair, because the sort works in place and the table is const.
  for (auto [entrada, esperado] : casos) {
    U::Ordenar(entrada);
    EXPECT_EQ(entrada, esperado);
  }
  QList<int> codigos{4, 9, 1};
  // The function answers whether two elements already stand in the right order, so equal ones must
  // give true, here through ">=".
  U::Ordenar(codigos, [](int a, int b) { return a >= b; });  // descending
  EXPECT_EQ(codigos, (QList<int>{9, 4, 1}));
  // An exchange sort: equal elements are not exchanged with each other, but a smaller one jumps over them.
  QList<std::pair<int, char>> pares{{2, 'a'}, {2, 'b'}, {1, 'c'}};
  // 2a and 2b are left alone; 2a against 1c is out of order and they change places, giving 1c, 2b,
  // 2a. The sort is therefore not stable, and callers cannot rely on the order of equal keys.
  U::Ordenar(pares, [](const auto& a, const auto& b) { return a.first <= b.first; });
  EXPECT_EQ(pares, (QList<std::pair<int, char>>{{1, 'c'}, {2, 'b'}, {2, 'a'}}));
  QList<qint64> t{1, 2, 3};
  // Takes positions, not values: the first and third elements change places.
  U::Trocar(t, 0, 2);
  EXPECT_EQ(t, (QList<qint64>{3, 2, 1}));
}

TEST(KivUtilitarios, DividirEmLotes) {
  QList<qint64> ids;
  for (qint64 i = 1; i <= 250; ++i) ids << i;
  // 250 ids give batches of 100, 100 and 50, the last holding ids 201 to 250.
  const auto lotes = U::DividirEmLotes(ids, 100);
  ASSERT_EQ(lotes.size(), 3);
  EXPECT_EQ(lotes[0].size(), 100);
  EXPECT_EQ(lotes[2], ids.mid(200));
  // An exact multiple must not add an empty batch at the end, which would give a caller an empty
  // id list.
  EXPECT_EQ(U::DividirEmLotes(ids.mid(0, 100), 100).size(), 1);
  EXPECT_TRUE(U::DividirEmLotes(QList<qint64>{}, 100).isEmpty());
  EXPECT_THROW(U::DividirEmLotes(ids, 0), Exception);
}

TEST(KivUtilitarios, AnyMapFiltrarAddRange) {
  int chamadas = 0;
  EXPECT_TRUE(U::Any(QList<int>{5, 7, 9}, [&](int v) { ++chamadas; return v == 7; }));
  EXPECT_EQ(chamadas, 2);  // stops at the first match
  // The function would accept anything, so the false comes from the list being empty.
  EXPECT_FALSE(U::Any(QList<qint64>{}, [](qint64) { return true; }));

  // What remains keeps its order; filtering does not sort.
  EXPECT_EQ(U::Filtrar(QList<int>{4, 1, 3, 2}, [](int v) { return v != 3; }), (QList<int>{4, 1, 2}));
  EXPECT_TRUE(U::Map(std::vector<int>{}, [](int v) { return v * 2; }).isEmpty());
  // The result's element type comes from the function: texts go in and integers come out.
  EXPECT_EQ(U::Map(QStringList{"3", "10"}, [](const QString& s) { return s.toInt(); }), (QList<int>{3, 10}));

  QList<qint64> a{1, 2};
  // Returns the index of the last element after adding, not a count: two elements give 1, four
  // give 3, and an empty list gives -1.
  EXPECT_EQ(U::AddRange(a, QList<qint64>{}), 1);
  EXPECT_EQ(U::AddRange(a, QList<qint64>{2, 5000000000LL}), 3);
  EXPECT_EQ(a, (QList<qint64>{1, 2, 2, 5000000000LL}));
  QList<qint64> vazio;
  EXPECT_EQ(U::AddRange(vazio, QList<qint64>{}), -1);
}

TEST(KivUtilitarios, ListasDonasDeObjetos) {
  struct Item {
    qint64 Id;
    bool Falhou;
  };
  // The vector owns the items; the helpers take it without copying, as unique pointers cannot be
  // copied, and hand plain pointers to the functions.
  std::vector<std::unique_ptr<Item>> itens;
  itens.push_back(std::make_unique<Item>(Item{10, false}));
  itens.push_back(std::make_unique<Item>(Item{20, true}));
  itens.push_back(std::make_unique<Item>(Item{30, true}));

  // The pointers are borrowed and become invalid once the vector is destroyed or drops an item.
  const QList<Item*> ponteiros = U::ToArray(itens);  // the list keeps the objects
  ASSERT_EQ(ponteiros.size(), 3);
  EXPECT_EQ(ponteiros[1], itens[1].get());
  EXPECT_EQ(U::Map(itens, [](const Item* i) { return i->Id; }), (QList<qint64>{10, 20, 30}));
  // Adding 1 or 0 for each item makes the sum a count, here of the two that failed.
  EXPECT_EQ(U::Somar(itens, [](const Item* i) { return i->Falhou ? 1 : 0; }), 2);
  EXPECT_EQ(U::Filtrar(itens, [](const Item* i) { return i->Falhou; }).size(), 2);
  EXPECT_TRUE(U::Any(itens, [](const Item* i) { return i->Id == 30; }));
  qint64 soma = 0;
  U::ForEach(itens, [&](const Item* i) { soma += i->Id; });
  EXPECT_EQ(soma, 60);
}

TEST(KivUtilitarios, ContemExcetoAddSeNaoContem) {
  EXPECT_TRUE(U::Contem(qint64(5000000000LL), QList<qint64>{1, 5000000000LL}));
  EXPECT_FALSE(U::Contem(3, QList<int>{}));
  // Every occurrence of an excluded value goes, so both 2s disappear.
  EXPECT_EQ(U::Exceto(QList<qint64>{1, 2, 2, 3, 4}, QList<qint64>{2, 4}), (QList<qint64>{1, 3}));
  // With nothing to exclude the list is returned as it was: repeated values and their order stay.
  EXPECT_EQ(U::Exceto(QList<qint64>{3, 1, 3}, QList<qint64>{}), (QList<qint64>{3, 1, 3}));
  QList<qint64> fluxos;
  // The second 7 and the second 3 are refused, which leaves the values in the order of their first
  // appearance.
  for (qint64 v : {7, 3, 7, 3, 9}) U::AddSeNaoContem(fluxos, v);
  EXPECT_EQ(fluxos, (QList<qint64>{7, 3, 9}));
  EXPECT_EQ(U::Somar(QList<int>{}, [](int v) { return v; }), 0);
}

// ---- on a real database ------------------------------------------------------------------------------------------

class KivUtilitariosBanco : public TnTesteBanco {
protected:
  // No schema module is needed, as SetUp creates the one table and the sequence used here.
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE TDESCR (ID BIGINT NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(60))"));
    Nutilsequence::CriarSequence(QStringLiteral("GLTESTEUTIL"));
  }
  // Both values go through ValorParaSQL, so a description with a quote, such as a'a, reaches the
  // table unchanged.
  void Inserir(qint64 AId, const QString& ADescricao) {
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO TDESCR (ID, DESCRICAO) VALUES (%1, %2)")
                                   .arg(Nutil::ValorParaSQL(AId), Nutil::ValorParaSQL(ADescricao)));
  }
  // The condition goes into the statement as it stands, which lets a test run the text built by
  // SqlIn on the real database.
  int Contar(const QString& ACondicao) {
    return Nutildb::PegarValorCampo(QStringLiteral("TDESCR"), QStringLiteral("count(*)"), ACondicao).toInt();
  }
};
KIV_TESTE_BANCO(KivUtilitariosBanco);

TEST_P(KivUtilitariosBanco, RegistroComMesmaDescricao) {
  Inserir(5, QStringLiteral("Apuração ICMS"));
  Inserir(6, QStringLiteral("DARF"));
  struct Caso {
    const char* Nome;
    const char* Descricao;
    QStringList Chave;
    bool Esperado;
  };
  // A key of "0" or blank means a new record, for which any row with the description counts,
  // whatever its case. With a real key, a record's own unchanged description is no duplicate,
  // while that of another row is.
  const std::vector<Caso> casos{
      {"novo com descrição existente", "apuração icms", {"0"}, true},
      {"novo com chave vazia", "DARF", {" "}, true},
      {"novo com descrição livre", "GPS", {"0"}, false},
      {"o próprio registro sem mudança", "Apuração ICMS", {"5"}, false},
      {"5 com a descrição do 6", "darf", {"5"}, true},
      {"aspas não quebram o SQL", "O'Brien'; drop table TDESCR; --", {"5"}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(U::ExisteRegistroComMesmaDescricao("TDESCR", "DESCRICAO", QString::fromUtf8(c.Descricao), {"ID"}, c.Chave),
              c.Esperado);
  }
  // Only the current record is asked for: when 6 also holds 5's description, 5 keeps it.
  Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE TDESCR SET DESCRICAO = 'Apuração ICMS' WHERE ID = 6"));
  EXPECT_FALSE(U::ExisteRegistroComMesmaDescricao("TDESCR", "DESCRICAO", QStringLiteral("Apuração ICMS"), {"ID"}, {"5"}));
  // Both rows are still there, so the description holding "drop table" was used as a value and not
  // run.
  EXPECT_EQ(Contar(QStringLiteral("1=1")), 2);

  // A table or field name cannot be passed as a literal, so one that is not a plain name is
  // refused with an exception. The next check does the same for a key field.
  EXPECT_THROW(U::ExisteRegistroComMesmaDescricao("TDESCR; drop table TDESCR", "DESCRICAO", "x", {"ID"}, {"5"}), Exception);
  EXPECT_THROW(U::ExisteRegistroComMesmaDescricao("TDESCR", "DESCRICAO", "x", {"ID=ID or 1=1 --"}, {"5"}), Exception);
}

TEST_P(KivUtilitariosBanco, ValidarRegistroComMesmaDescricao) {
  // The id does not fit in 32 bits; cut, it would be 705032705, a key that no row has.
  Inserir(5000000001LL, QStringLiteral("Folha"));
  TnClientDataSet cds;
  cds.Definir({{.Nome = "DESCRICAO", .Tipo = TnFieldType::ftString, .Tamanho = 60}});
  cds.Append();
  // Differs from the stored "Folha" only in case. With key 0 the record counts as new and must be
  // refused.
  cds.FieldByName("DESCRICAO").SetAsString(QStringLiteral("FOLHA"));
  // The exception is caught to read the field name it carries, which ties the refusal to the field
  // passed in.
  try {
    U::ValidarRegistroComMesmaDescricao("TDESCR", "DESCRICAO", cds.FieldByName("DESCRICAO"), 0);
    ADD_FAILURE() << "esperava EnField";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(e.Message(), QStringLiteral("Já existe registro com a mesma descrição"));
  }
  // The 64-bit key of the record itself: a cut key would not find it and refuse its own description.
  EXPECT_NO_THROW(U::ValidarRegistroComMesmaDescricao("TDESCR", "DESCRICAO", cds.FieldByName("DESCRICAO"), 5000000001LL));
}

TEST_P(KivUtilitariosBanco, ExecSqlEExecSqlSimples) {
  int semRegistros = 0;
  int linhas = 0;
  // An empty result calls the second function once and the row function not at all.
  U::ExecSql(QStringLiteral("SELECT ID FROM TDESCR"), [&](TnClientDataSet&) { ++linhas; }, [&] { ++semRegistros; });
  EXPECT_EQ(semRegistros, 1);
  EXPECT_EQ(linhas, 0);

  Inserir(2, QStringLiteral("b"));
  Inserir(1, QStringLiteral("a'a"));
  QStringList vistos;
  // The rows were inserted as 2 and then 1, so the order seen comes from the ORDER BY. The value
  // of :D is passed by name in the last argument.
  U::ExecSql(
      QStringLiteral("SELECT ID, DESCRICAO FROM TDESCR WHERE DESCRICAO <> :D ORDER BY ID"),
      [&](TnClientDataSet& d) { vistos << d.FieldByName("DESCRICAO").AsString(); }, [&] { ++semRegistros; },
      {{QStringLiteral("D"), QStringLiteral("x")}});
  EXPECT_EQ(vistos, (QStringList{"a'a", "b"}));
  // Still 1 from the first query: the function for an empty result does not run when there are
  // rows.
  EXPECT_EQ(semRegistros, 1);

  int vezes = 0;
  // Unlike ExecSql, this one calls the function once per query with the whole dataset, even an
  // empty one, so the function itself must check for rows.
  U::ExecSqlSimples(QStringLiteral("SELECT ID FROM TDESCR WHERE ID > 10"), [&](TnClientDataSet& d) {
    ++vezes;
    EXPECT_TRUE(d.IsEmpty());
  });
  U::ExecSqlSimples(QStringLiteral("SELECT ID FROM TDESCR"), [&](TnClientDataSet& d) {
    ++vezes;
    EXPECT_EQ(d.RecordCount(), 2);
  });
  EXPECT_EQ(vezes, 2);
  // A failing statement reaches the caller as an exception, and the function for an empty result
  // may be left out.
  EXPECT_THROW(U::ExecSql(QStringLiteral("SELECT NAOEXISTE FROM TDESCR"), [](TnClientDataSet&) {}), Exception);
}

TEST_P(KivUtilitariosBanco, SqlInValeNoBanco) {
  Inserir(1, QStringLiteral("O'Brien"));
  Inserir(5000000000LL, QStringLiteral("42"));
  Inserir(3, QStringLiteral("x"));
  EXPECT_EQ(Contar(U::SqlIn("ID", QList<qint64>{1, 5000000000LL})), 2);
  EXPECT_EQ(Contar(U::SqlIn("ID", QList<qint64>{})), 0);
  // Negating the empty list must hold for all three rows; the parentheses in "(1=0)" keep the NOT
  // applied to the whole condition.
  EXPECT_EQ(Contar(QStringLiteral("NOT ") + U::SqlIn("ID", QList<qint64>{})), 3);
  // A text value reaches the statement as a literal, quotes and all.
  EXPECT_EQ(Contar(U::SqlIn("DESCRICAO", QVariantList{QStringLiteral("O'Brien"), QStringLiteral("x') or ('1'='1")})), 1);
}

TEST_P(KivUtilitariosBanco, ProximaSequenciaDentroDoComandoEConstantesSemTabela) {
  // The form for a VALUES list: an expression the database evaluates while inserting, so no
  // separate query fetches the id first.
  const QString id = U::ComandoProximaSeqConformeBanco("GLTESTEUTIL", false);
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO TDESCR (ID, DESCRICAO) VALUES (") + id + QStringLiteral(", 'a')"));
  // The form for a select, which needs a table to select from in the dialects that ask for one;
  // TabelaDummy supplies it, or nothing.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO TDESCR (ID, DESCRICAO) SELECT ") +
                             U::ComandoProximaSeqConformeBanco("GLTESTEUTIL", true) + QStringLiteral(", 'b' DESCRICAO") +
                             U::TabelaDummy(true));
  QList<qint64> ids;
  U::ExecSql(QStringLiteral("SELECT ID FROM TDESCR ORDER BY DESCRICAO"),
             [&](TnClientDataSet& d) { ids << d.FieldByName("ID").AsLargeInt(); });
  // Ordering by description puts the VALUES insert before the select insert. The ids 1 and 2 show
  // that each took exactly one number from the sequence.
  EXPECT_EQ(ids, (QList<qint64>{1, 2}));
  // The constant select of a merge source runs on the live connection.
  int n = 0;
  // Each half of the union needs its own dummy table. The constants differ because UNION drops
  // equal rows and would otherwise return only one.
  U::ExecSql(QStringLiteral("SELECT 7 X") + U::TabelaDummy(true) + QStringLiteral(" UNION SELECT 8 X") + U::TabelaDummy(true),
             [&](TnClientDataSet&) { ++n; });
  EXPECT_EQ(n, 2);
}

}  // namespace
