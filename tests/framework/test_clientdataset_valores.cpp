// TnClientDataSet's values (db/nValoresCampo_U.cpp) and how its columns store them (db/nColunaDataSet_U.h).
#include "db/nClientDataSet_U.h"
#include "nClientDataSetTeste.h"

#include <gtest/gtest.h>

using namespace Nclientdatasetteste;

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetValores, ConverterNormalizaParaOTipoDoCampo) {
  struct Caso {
    TnFieldType Tipo;
    QVariant Entrada;
    QVariant Esperado;
  };
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a conversion that passed through
  // one would return a neighbour. In "1.234,5" the comma makes the dot a thousands separator; in
  // "2.5" the dot is the decimal point. Blank text becomes an untyped null for the integer and
  // date cases.
  const std::vector<Caso> casos = {
      {TnFieldType::ftInteger, QStringLiteral(" 42 "), 42},
      {TnFieldType::ftInteger, qlonglong(7), 7},
      {TnFieldType::ftInteger, QStringLiteral("12.0"), 12},
      {TnFieldType::ftLargeint, QStringLiteral("9007199254740993"), qlonglong(9007199254740993LL)},
      {TnFieldType::ftLargeint, qulonglong(9007199254740993ULL), qlonglong(9007199254740993LL)},
      {TnFieldType::ftFloat, QStringLiteral("1.234,5"), 1234.5},
      {TnFieldType::ftFloat, QStringLiteral("2.5"), 2.5},
      {TnFieldType::ftBoolean, QStringLiteral("1"), true},
      {TnFieldType::ftBoolean, QStringLiteral("0"), false},
      {TnFieldType::ftBoolean, QStringLiteral("s"), true},
      {TnFieldType::ftBoolean, QStringLiteral("N"), false},
      {TnFieldType::ftBoolean, QStringLiteral("T"), true},
      {TnFieldType::ftBoolean, QStringLiteral("F"), false},
      {TnFieldType::ftBoolean, qlonglong(2), true},
      {TnFieldType::ftDate, QStringLiteral("2024-02-29 13:45:00"), QDate(2024, 2, 29)},
      {TnFieldType::ftDate, QStringLiteral("29/02/2024"), QDate(2024, 2, 29)},
      {TnFieldType::ftDate, QDateTime(QDate(2024, 5, 1), QTime(23, 59)), QDate(2024, 5, 1)},
      {TnFieldType::ftDateTime, QStringLiteral("2024-02-29 13:45:07"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))},
      {TnFieldType::ftDateTime, QStringLiteral("2024-02-29T13:45:07.250"),
       QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7, 250))},
      {TnFieldType::ftDateTime, QStringLiteral("2024-02-29"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
      {TnFieldType::ftDateTime, QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
      {TnFieldType::ftString, true, QStringLiteral("1")},
      {TnFieldType::ftString, qlonglong(9007199254740993LL), QStringLiteral("9007199254740993")},
      {TnFieldType::ftBlob, QStringLiteral("ação"), QStringLiteral("ação").toUtf8()},
      {TnFieldType::ftInteger, QStringLiteral(""), QVariant()},
      {TnFieldType::ftDate, QStringLiteral("  "), QVariant()},
      {TnFieldType::ftString, QVariant(QMetaType::fromType<QString>()), QVariant()},  // a driver's typed null
  };
  for (const auto& c : casos) {
    const QVariant r = nConverterValor(c.Tipo, c.Entrada);
    // The type is compared on its own because QVariant can treat numbers of different types as
    // equal: an int 42 equals a qlonglong 42.
    EXPECT_EQ(r.typeId(), c.Esperado.typeId()) << c.Entrada.toString().toStdString();
    EXPECT_EQ(r, c.Esperado) << c.Entrada.toString().toStdString();
  }
  struct Invalido {
    TnFieldType Tipo;
    QVariant Entrada;
  };
  // These must throw rather than be rounded or cut: 1 << 40 does not fit 32 bits, "12.5" has a
  // fraction where "12.0" above does not, and 30 February does not exist.
  const std::vector<Invalido> invalidos = {{TnFieldType::ftInteger, QStringLiteral("abc")},
                                           {TnFieldType::ftInteger, qlonglong(1) << 40},
                                           {TnFieldType::ftInteger, QStringLiteral("12.5")},
                                           {TnFieldType::ftBoolean, QStringLiteral("talvez")},
                                           {TnFieldType::ftDate, QStringLiteral("2024-02-30")},
                                           {TnFieldType::ftDateTime, QStringLiteral("ontem")}};
  for (const auto& c : invalidos)
    EXPECT_THROW(nConverterValor(c.Tipo, c.Entrada), Exception) << c.Entrada.toString().toStdString();
}

TEST(ClientDataSetValores, Inteiros64BitsNaoSaoTruncados) {
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftLargeint);
  ds.AddField("TXT", TnFieldType::ftString);
  ds.CarregarLinha({qlonglong(9007199254740993LL), QStringLiteral("9007199254740993")});
  // The smallest 64-bit value is given as text. Its magnitude is one more than the largest
  // positive value, so parsing the digits first and negating afterwards would overflow.
  ds.CarregarLinha({QStringLiteral("-9223372036854775808"), QVariant()});
  ds.FinalizarCarga();
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(ds.FieldByName("TXT").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(ds.FieldByName("ID").AsString(), "9007199254740993");
  // The narrow accessor refuses the value. Keeping the low 32 bits of 2^53 + 1 would quietly
  // return 1.
  EXPECT_THROW(ds.FieldByName("ID").AsInteger(), EnField);
  ds.Next();
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), std::numeric_limits<qint64>::min());
  EXPECT_TRUE(ds.FieldByName("TXT").IsNull());
  // A null reads as 0 through the numeric accessor, so IsNull is needed to tell it from a stored
  // zero.
  EXPECT_EQ(ds.FieldByName("TXT").AsLargeInt(), 0);
  // a bookmark-free lookup by the exact 64-bit value, next to its double neighbour
  ds.Append();
  // As doubles this ID and the one looked up below are the same number. TXT tells the rows apart:
  // it is null in this one and filled in the loaded one.
  ds.FieldByName("ID").SetAsLargeInt(9007199254740992LL);
  ds.Post();
  EXPECT_EQ(ds.Lookup("ID", {qlonglong(9007199254740993LL)}, "TXT").toString(), "9007199254740993");
}

TEST(ClientDataSetValores, AcessoresLeemTextoDoSQLite) {
  TnClientDataSet ds;
  // Both columns are declared as text, so nothing is converted on load. The accessors parse the
  // stored text when they are called.
  ds.AddField("D", TnFieldType::ftString);
  ds.AddField("B", TnFieldType::ftString);
  ds.CarregarLinha({QStringLiteral("2024-07-01 08:30:00"), QStringLiteral("S")});
  ds.FinalizarCarga();
  EXPECT_EQ(ds.FieldByName("D").AsDateTime(), QDateTime(QDate(2024, 7, 1), QTime(8, 30)));
  // AsDate drops the 08:30 that AsDateTime keeps from the same text.
  EXPECT_EQ(ds.FieldByName("D").AsDate(), QDate(2024, 7, 1));
  EXPECT_TRUE(ds.FieldByName("B").AsBoolean());
}

// ---------------------------------------------------------------------------------------------------------------
// Storage: values that do not fit their column's compact form, repeated texts, a row that fails to load.

namespace {
// The value a field holds for AValor read back as it went in: same type, same nullness, equal, same time zone.
void ExpectMesmoValor(const QVariant& ALido, const QVariant& AEsperado, const std::string& ACaso) {
  // Type and nullness are compared apart from the value, since QVariant equality alone can accept
  // a different numeric type.
  EXPECT_EQ(ALido.typeId(), AEsperado.typeId()) << ACaso;
  EXPECT_EQ(ALido.isNull(), AEsperado.isNull()) << ACaso;
  EXPECT_EQ(ALido, AEsperado) << ACaso;
  // QDateTime equality compares instants: 10:00 at -03:00 equals 13:00 UTC. A value stored with
  // its zone lost could still pass, so the time spec and the offset are checked too.
  if (AEsperado.typeId() == QMetaType::QDateTime) {
    EXPECT_EQ(ALido.toDateTime().timeSpec(), AEsperado.toDateTime().timeSpec()) << ACaso;
    EXPECT_EQ(ALido.toDateTime().offsetFromUtc(), AEsperado.toDateTime().offsetFromUtc()) << ACaso;
  }
  // A null QString equals an empty one under ==, so isNull is what separates the two.
  if (AEsperado.typeId() == QMetaType::QString) {
    EXPECT_EQ(ALido.toString().isNull(), AEsperado.toString().isNull()) << ACaso;
  }
}
}  // namespace

TEST(ClientDataSetArmazenamento, ValorForaDaFormaCompactaVoltaComoEntrou) {
  struct Caso {
    const char* Nome;
    TnFieldType Tipo;
    QVariant Valor;
  };
  const QDate d(2024, 3, 10);
  // The offset is in seconds, so -3 * 3600 means -03:00. The blob passes its length explicitly
  // because it starts with a zero byte, where a plain C string would end. 23:59:59.999 is the last
  // millisecond of a day, which shows a loss of precision.
  const std::vector<Caso> casos = {
      {"data-hora UTC", TnFieldType::ftDateTime, QDateTime(d, QTime(10, 0), Qt::UTC)},
      {"data-hora com deslocamento", TnFieldType::ftDateTime, QDateTime(d, QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600)},
      {"data-hora inválida", TnFieldType::ftDateTime, QDateTime()},
      {"data inválida", TnFieldType::ftDate, QDate()},
      {"texto nulo", TnFieldType::ftString, QString()},
      {"texto vazio", TnFieldType::ftString, QStringLiteral("")},
      {"blob", TnFieldType::ftBlob, QByteArray("\x00\x01", 2)},
      {"sem tipo", TnFieldType::ftUnknown, QStringList{"a", "b"}},
      {"data-hora local com milissegundos", TnFieldType::ftDateTime, QDateTime(d, QTime(23, 59, 59, 999))},
      {"data antiga", TnFieldType::ftDate, QDate(1, 1, 1)},
  };
  for (const Caso& c : casos) {
    // A new dataset for each case keeps IDs 1 and 2 unique, so the Lookup at the end finds the row
    // loaded in this round.
    TnClientDataSet ds;
    ds.AddField("ID", TnFieldType::ftInteger);
    ds.AddField("V", c.Tipo);
    ds.CarregarLinha({1, c.Valor});
    ds.FinalizarCarga();
    // The reference is the converted value, not the raw input, because conversion may change it: a
    // typed null text, for one, becomes an untyped null.
    const QVariant esperado = nConverterValor(c.Tipo, c.Valor);
    ExpectMesmoValor(ds.FieldByName("V").Value(), esperado, std::string(c.Nome) + " (carga)");
    // typed in, changed to an ordinary value and back through the change log
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(2);
    // The same value now enters through the field setter and Post instead of the loader; both ways
    // must store it alike.
    ds.FieldByName("V").SetValue(c.Valor);
    ds.Post();
    ExpectMesmoValor(ds.FieldByName("V").Value(), esperado, std::string(c.Nome) + " (edição)");
    // Without this merge row 2 would still be a pending insert, and the CancelUpdates below would
    // drop it instead of restoring its value.
    ds.MergeChangeLog();
    ds.Edit();
    ds.FieldByName("V").Clear();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("V").IsNull()) << c.Nome;
    // The current value is null by now, so the original has to come back from the change log with
    // its type and zone intact.
    ExpectMesmoValor(ds.FieldByName("V").OldValue(), esperado, std::string(c.Nome) + " (OldValue)");
    ds.CancelUpdates();
    // Both rows hold the same value again, so this check does not depend on which one is current
    // after the cancel.
    ExpectMesmoValor(ds.FieldByName("V").Value(), esperado, std::string(c.Nome) + " (CancelUpdates)");
    // Row 1 was loaded and not edited afterwards. Reading it shows that the work on row 2 left it
    // alone.
    ExpectMesmoValor(ds.Lookup("ID", {1}, "V"), esperado, std::string(c.Nome) + " (Lookup)");
  }
}

TEST(ClientDataSetArmazenamento, TextoRepetidoEditadoNumaLinhaSoMudaEla) {
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftInteger);
  ds.AddField("NOME", TnFieldType::ftString);
  // The three rows share one text, so an edit that wrote over shared storage would show up in the
  // other two.
  for (int i = 1; i <= 3; ++i) ds.CarregarLinha({i, QStringLiteral("Empresa A")});
  ds.FinalizarCarga();
  // The helper walks to the end and leaves the cursor there, so callers must reposition before
  // they edit.
  const auto nomes = [](TnClientDataSet& ADs) {
    QStringList r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) r << ADs.FieldByName("NOME").AsString();
    return r;
  };
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Empresa B");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NOME").OldValue().toString(), "Empresa A");
  EXPECT_EQ(nomes(ds), (QStringList{"Empresa A", "Empresa B", "Empresa A"}));
  TnClientDataSet copia;
  // The copy takes the rows with the edit already posted in ds. From here the two datasets must
  // diverge: "Empresa C" has to appear in the copy alone.
  copia.CopyFrom(ds);
  copia.First();
  copia.Edit();
  copia.FieldByName("NOME").SetAsString("Empresa C");
  copia.Post();
  EXPECT_EQ(nomes(copia), (QStringList{"Empresa C", "Empresa B", "Empresa A"}));
  EXPECT_EQ(nomes(ds), (QStringList{"Empresa A", "Empresa B", "Empresa A"}));
  ds.SetIndexFieldNames("NOME;ID");
  // Equal names fall back to ID: the two "Empresa A" rows, 1 and 3, come first, and "Empresa B",
  // row 2, comes last.
  EXPECT_EQ(Ids(ds), (std::vector<qint64>{1, 3, 2}));
  // The last argument ignores case, which is why the lower-case text finds "Empresa B".
  EXPECT_TRUE(ds.Locate("NOME", {QStringLiteral("empresa b")}, true));
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
  // This undoes the edit in ds after the index was set and the copy was made, so the restored text
  // must be right under the new order too.
  ds.CancelUpdates();
  EXPECT_EQ(nomes(ds), (QStringList{"Empresa A", "Empresa A", "Empresa A"}));
}

// Mostly distinct texts stop being looked up in the column's pool part-way through the load: every row still reads,
// sorts and is found by its own text.
TEST(ClientDataSetArmazenamento, TextosQuaseTodosDistintos) {
  constexpr int n = 20000;
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftInteger);
  ds.AddField("NOME", TnFieldType::ftString);
  // Rows 0, 10, 20 and so on, 2000 in total, get "Repetido". The others get n - i padded to five
  // digits, so that text order matches numeric order; i = 19999 gives "Nome 00001".
  for (int i = 0; i < n; ++i)
    ds.CarregarLinha(
        {i, i % 10 == 0 ? QStringLiteral("Repetido") : QStringLiteral("Nome %1").arg(n - i, 5, 10, QChar('0'))});
  ds.FinalizarCarga();
  ASSERT_TRUE(ds.Locate("NOME", {QStringLiteral("Nome 12345")}));
  // The text was built from n - i, so "Nome 12345" belongs to row 20000 - 12345 = 7655, which is
  // not a multiple of 10.
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), n - 12345);
  ds.Edit();
  // A row loaded with a text of its own now takes one that many rows share. It must sort and
  // filter together with them.
  ds.FieldByName("NOME").SetAsString("Repetido");
  ds.Post();
  ds.SetIndexFieldNames("NOME;ID");
  ds.First();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Nome 00001");
  ds.Last();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Repetido");
  // "Repetido" sorts after "Nome ...", and ID breaks the tie, so the last row is the highest
  // multiple of 10: 19990.
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), n - 10);
  ds.SetFilter("NOME = 'Repetido'");
  ds.SetFiltered(true);
  // The 2000 loaded rows plus the edited one give 2001.
  EXPECT_EQ(ds.RecordCount(), n / 10 + 1);
}

TEST(ClientDataSetArmazenamento, LinhaQueNaoConverteNaoEntraPelaMetade) {
  TnClientDataSet ds;
  ds.AddField("NOME", TnFieldType::ftString);
  ds.AddField("GRUPO", TnFieldType::ftInteger);
  ds.AddField("DATA", TnFieldType::ftDateTime);
  ds.CarregarLinha({QStringLiteral("Ana"), 1, QStringLiteral("2024-01-05 10:00:00")});
  // NOME converts before GRUPO fails. Had "Bia" stayed in the first column, later rows would read
  // names and groups from different positions.
  EXPECT_THROW(ds.CarregarLinha({QStringLiteral("Bia"), QStringLiteral("abc"), QStringLiteral("2024-01-06")}),
               Exception);
  // Here the failure comes in the last column, after two values that convert.
  EXPECT_THROW(ds.CarregarLinha({QStringLiteral("Caio"), 2, QStringLiteral("ontem")}), Exception);
  // A row may have fewer values than there are fields; the missing DATA loads as null.
  ds.CarregarLinha({QStringLiteral("Duda"), 4});
  ds.FinalizarCarga();
  ASSERT_EQ(ds.RecordCount(), 2);
  ds.Last();
  // The row loaded after the two failures shows that the columns still line up: "Duda" goes with 4
  // and not with a leftover 2.
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Duda");
  EXPECT_EQ(ds.FieldByName("GRUPO").AsInteger(), 4);
  EXPECT_TRUE(ds.FieldByName("DATA").IsNull());
  ds.First();
  EXPECT_EQ(ds.FieldByName("DATA").AsDateTime(), QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
}
