// The suite's shared tables, the Easter computation and the sample office a new database starts with.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Turns a value into SQL literal text, quotes included, so callers paste the result straight into
// a statement and add no quotes of their own. The type argument picks the form: the same
// QDate-based helper serves whole-day dates (ftDate) and full timestamps (ftDateTime).
QString Lit(const QVariant& AValor, TnFieldType ATipo) { return Nutil::ValorParaSQL(AValor, ATipo); }

// Takes a complete statement and reads the first column of the row the result opens on. It
// therefore needs a query that yields a row even when nothing matches, as SELECT COUNT(*) does
// with 0.
int Contar(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->Fields(0).AsInteger();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Easter and the national holidays (no database)

TEST(SuitePascoa, DomingoDePascoaDeAnosConhecidos) {
  struct Caso {
    int Ano;
    QDate Pascoa;
  };
  // Earliest (22/03) and latest (25/04) possible dates, century years and the first Gregorian year.
  const Caso casos[] = {
      {1583, QDate(1583, 4, 10)}, {1818, QDate(1818, 3, 22)}, {1943, QDate(1943, 4, 25)},
      {2000, QDate(2000, 4, 23)}, {2019, QDate(2019, 4, 21)}, {2024, QDate(2024, 3, 31)},
      {2025, QDate(2025, 4, 20)}, {2026, QDate(2026, 4, 5)},  {2027, QDate(2027, 3, 28)},
      {2038, QDate(2038, 4, 25)}, {2100, QDate(2100, 3, 28)}, {2285, QDate(2285, 3, 22)},
  };
  // The table mixes both extremes of the Easter range with ordinary years, so an error in the
  // century or leap-year corrections shows up in at least one kind of year instead of being hidden
  // by the recent ones.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Ano);
    const QDate p = Nsuite::CalcularPascoa(c.Ano);
    EXPECT_EQ(p, c.Pascoa);
    // A check that does not depend on the expected dates being typed correctly: a wrong entry in
    // the table would most likely fall on another weekday.
    EXPECT_EQ(p.dayOfWeek(), Qt::Sunday);
  }
}

// The Gregorian calendar took effect in October 1582, so Easter of that year still followed the
// old rule and 1583 is the first year accepted. Out-of-range years must raise rather than return
// an invalid QDate, which a caller could go on adding days to.
TEST(SuitePascoa, AnoForaDoCalendarioGregorianoFalha) {
  EXPECT_THROW(Nsuite::CalcularPascoa(1582), Exception);
  EXPECT_THROW(Nsuite::CalcularPascoa(0), Exception);
  EXPECT_THROW(Nsuite::CalcularPascoa(10000), Exception);
}

TEST(SuiteFeriados, FeriadosNacionaisDe2026EmOrdem) {
  const QList<Nsuite::TnFeriadoNacional> f = Nsuite::FeriadosNacionais(2026);
  // Easter of 2026 is 5 April. The four movable dates follow from it: 48 and 47 days before give
  // 16 and 17 February, 2 days before gives 3 April and 60 days after gives 4 June. The other nine
  // are fixed days.
  const QList<QDate> esperadas{QDate(2026, 1, 1),  QDate(2026, 2, 16),  QDate(2026, 2, 17),  QDate(2026, 4, 3),
                               QDate(2026, 4, 21), QDate(2026, 5, 1),   QDate(2026, 6, 4),   QDate(2026, 9, 7),
                               QDate(2026, 10, 12), QDate(2026, 11, 2), QDate(2026, 11, 15), QDate(2026, 11, 20),
                               QDate(2026, 12, 25)};
  QList<QDate> datas;
  for (const auto& x : f) {
    datas << x.Data;
    // Only a non-blank text is asked for here; the exact descriptions of some holidays are
    // compared in the sample office tests, after a trip through the database.
    EXPECT_FALSE(x.Descricao.trimmed().isEmpty()) << x.Data.toString(Qt::ISODate).toStdString();
  }
  // QList compares position by position, so this also requires ascending order, with movable and
  // fixed dates merged: 3 April must come before 21 April.
  EXPECT_EQ(datas, esperadas);
}

TEST(SuiteFeriados, DatasMoveisAcompanhamAPascoa) {
  struct Caso {
    int Ano;
    QDate CarnavalSegunda, CarnavalTerca, SextaSanta, CorpusChristi;
  };
  // Worked from Easter: in 2024 it is 31 March, and going back 48 days crosses 29 February to
  // reach 12 February. In 2038 it is 25 April, the latest possible, which pushes the Monday of
  // Carnival to 8 March and Corpus Christi to 24 June.
  const Caso casos[] = {
      {2024, QDate(2024, 2, 12), QDate(2024, 2, 13), QDate(2024, 3, 29), QDate(2024, 5, 30)},  // leap year
      {2027, QDate(2027, 2, 8), QDate(2027, 2, 9), QDate(2027, 3, 26), QDate(2027, 5, 27)},
      {2038, QDate(2038, 3, 8), QDate(2038, 3, 9), QDate(2038, 4, 23), QDate(2038, 6, 24)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Ano);
    QList<QDate> datas;
    for (const auto& x : Nsuite::FeriadosNacionais(c.Ano)) datas << x.Data;
    // Nine fixed days plus four movable ones. The total holds only for years in which no movable
    // date lands on a fixed one, which is true of the three years chosen here.
    EXPECT_EQ(datas.size(), 13);
    // Looks for membership only, since the movable dates sit among the fixed ones and the order is
    // already covered by the 2026 test.
    for (const QDate& d : {c.CarnavalSegunda, c.CarnavalTerca, c.SextaSanta, c.CorpusChristi})
      EXPECT_TRUE(datas.contains(d)) << d.toString(Qt::ISODate).toStdString();
  }
}

TEST(SuiteFeriados, SextaSantaEmTiradentesContaUmaVez) {
  // 2000: Easter on 23/04, Good Friday on 21/04.
  const QList<Nsuite::TnFeriadoNacional> f = Nsuite::FeriadosNacionais(2000);
  // Thirteen less the one day shared by two holidays.
  ASSERT_EQ(f.size(), 12);
  // The size alone would not be enough: a list that dropped some other holiday and kept 21 April
  // twice would also have twelve entries.
  int em2104 = 0;
  for (const auto& x : f)
    if (x.Data == QDate(2000, 4, 21)) ++em2104;
  EXPECT_EQ(em2104, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// The shared tables (SQLite and PostgreSQL)

class SuiteSchema : public TnTesteBanco {
protected:
  // Names the schema module whose tables these tests query without creating them. RevisaoDbTest,
  // by contrast, returns an empty list and creates its own table.
  QStringList ModulosSchema() const override { return {QStringLiteral("framework")}; }
};

// Each column is requested by name, so a column renamed or removed from the schema makes the query
// raise, and the trace tells which table it was. Types and keys are not looked at here.
TEST_P(SuiteSchema, TabelasTemAsColunasQueOModuloUsa) {
  struct Tabela {
    const char* Nome;
    const char* Colunas;
  };
  // Long column lists are split into adjacent literals that the compiler joins, so each piece but
  // the last must keep its trailing comma and space. When a query starts using another column, add
  // it here.
  const Tabela tabelas[] = {
      {"USUARIO", "CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, DATABAIXAUSUARIO, LOGINBANCO"},
      {"USUARIODIREITO",
       "CODIGOUSUARIO, MODULO, TODOSDIREITOS, DIREITOSMOVIMENTACAO, OPCOESBAIXAAUTOMATICA, DIREITOSEMPRESA"},
      {"USUARIODIREITOACAO", "CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS"},
      {"GRUPOUSUARIO", "CODIGOGRUPOUSUARIO, DESCRGRUPOUSUARIO"},
      {"TABELAFERIADO", "CODIGOTABFERIADO, DESCRTABELAFERIADO"},
      {"FERIADO", "CODIGOTABFERIADO, DATAFERIADO, DESCRFERIADO"},
      {"EMPRESA", "CODIGOEMPRESA, NOMEEMPRESA"},
      {"ESTAB",
       "CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, NOMEFANTASIA, APELIDOESTAB, TIPOINSCR, "
       "INSCRFEDERAL, DATAENCERATIV, CODIGOTABFERIADO"},
      {"IMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO"},
      {"IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO"},
      {"DVWAVISO",
       "TIPODVWAVISO, NUMERODVWAVISO, DATAHORA, TEXTOAVISO, ASSUNTO, CODIGOUSUARIO, NUMEROATENDIMENTO, "
       "NROCHAMADOVEXTA"},
      {"DVWAVISODESTIN", "TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, DATAHORALEITURA"},
      {"PESQUISA",
       "CODIGOPESQUISA, CODIGOCATEGORIA, NOME, HOMOLOGADO, GUID, RELACIONAREMPRESA, EHGUIAKIVO, TIPOINTERPRETACAO, "
       "CODIGOGRUPOIMPOSTO, CODIGOIMPOSTO, DATAHORAHOMOLOGADO"},
      {"PESQUISAKIVO", "CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA"},
      {"PESQUISAMENU", "CODIGOPESQUISA, SEQ, MENUKORVANE"},
      {"PESQUISAIDENTIFICADOR", "CODIGOPESQUISA, TIPOIDENTIFICADOR, SEQ, TIPOVALOR, EXPRESSAO, OPCOES, COORDENADAS"},
      {"PESQUISADOCUMENTO", "CODIGOPESQUISA, SEQDOCUMENTO, CODIGOTIPOPROC, CODIGOHISTCTB, STATUS"},
      {"PESQUISADOCUMENTOVALOR",
       "CODIGOPESQUISA, SEQDOCUMENTO, SEQVALOR, DESCRICAO, TIPOVALOR, EXPRESSAO, OPCOES, ORDEM, TIPOBUSCA, "
       "COORDENADAS"},
      {"TIPOPROCESSAMENTO", "CODIGOTIPOPROC, DESCRICAO"},
      {"TIPOPROCESSAMENTOCAMPO",
       "CODIGOTIPOPROC, SEQPROCCAMPO, NOME, DESCRICAO, TIPOVALOR, TIPOBUSCA, VALORPADRAO, REQUERIDO"},
  };
  for (const Tabela& t : tabelas) {
    SCOPED_TRACE(t.Nome);
    // The condition is never true, so no row is read, yet the database still has to resolve the
    // column names. That lets the same check run on empty and filled tables.
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                                       .arg(QString::fromLatin1(t.Colunas), QString::fromLatin1(t.Nome)));
    // The expected count comes from the list itself: IMPOSTO has two commas, which split into
    // three names and so three fields.
    EXPECT_EQ(ds->FieldCount(), QString::fromLatin1(t.Colunas).split(',').size());
    EXPECT_TRUE(ds->IsEmpty());
  }
}

TEST_P(SuiteSchema, AvisoNaoLidoEncontradoPeloChamado) {
  // The notice manager writes the notice and its recipients; the calendar finds the tickets of unread notices by
  // comparing the reading time with the zero date-time.
  const QString zero = Lit(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), TnFieldType::ftDateTime);
  // The text carries single quotes on purpose, to prove that the literal escapes them; an
  // unescaped one would end the string early and break the statement. The ticket number is stored
  // as text, and the attendance number stays null.
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("insert into dvwaviso (TIPODVWAVISO, NUMERODVWAVISO, DATAHORA, TEXTOAVISO, ASSUNTO, "
                     "CODIGOUSUARIO, NUMEROATENDIMENTO, NROCHAMADOVEXTA)values ('Q', ") +
      Lit(1, TnFieldType::ftInteger) + ", " + Lit(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)), TnFieldType::ftDateTime) +
      ", " + Lit(QStringLiteral("Chamado 'urgente' aberto"), TnFieldType::ftString) + ", " +
      Lit(QStringLiteral("Novo chamado"), TnFieldType::ftString) + ", " + Lit(0, TnFieldType::ftInteger) + ", null, " +
      Lit(QStringLiteral("4711"), TnFieldType::ftString) + ")");
  // Both recipients start with the zero date-time, which marks the notice as unread. The lookup
  // below tests equality against the same literal, so writing null here would hide the notice from
  // it.
  for (int destino : {1, 2})
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into DVWAVISODESTIN (TIPODVWAVISO, NUMERODVWAVISO, "
                                              "CODIGOUSUARIO, DATAHORALEITURA) values ('Q', 1,") +
                               QString::number(destino) + ", " + zero + " ) ");
  // Only user 2 reads the notice. User 1 keeps the zero value, so the two users give opposite
  // answers to the same query.
  Nutildb::ExecutarSQLDireto(QStringLiteral(" update DVWAVISODESTIN set DATAHORALEITURA = ") +
                             Lit(QDateTime(QDate(2026, 3, 11), QTime(8, 0)), TnFieldType::ftDateTime) +
                             QStringLiteral("  where NUMERODVWAVISO IN (1)    and CODIGOUSUARIO = 2"));

  // Returns the ticket numbers of the type Q notices that one user has not read. The recipient's
  // code goes in the join condition, so the reading time of another recipient of the same notice
  // cannot count for this user.
  auto naoLidos = [&](int AUsuario) {
    auto ds = Nutildb::ExecutarSQL(
        QStringLiteral("select DISTINCT AV.NROCHAMADOVEXTA from DVWAVISO AV JOIN DVWAVISODESTIN AVD ON "
                       "AVD.TIPODVWAVISO=AV.TIPODVWAVISO AND AVD.NUMERODVWAVISO=AV.NUMERODVWAVISO AND "
                       "AVD.CODIGOUSUARIO=") +
        QString::number(AUsuario) + QStringLiteral(" WHERE AV.TIPODVWAVISO='Q'  AND AVD.DATAHORALEITURA=") + zero);
    QStringList r;
    // First is called explicitly so that the loop starts from the beginning wherever the cursor
    // stands; with no rows Eof holds at once and the list stays empty.
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsString();
    return r;
  };
  EXPECT_EQ(naoLidos(1), QStringList{QStringLiteral("4711")});
  EXPECT_TRUE(naoLidos(2).isEmpty());

  const QVariant maior = Nutildb::PegarValorCampo(QStringLiteral("dvwaviso"), QStringLiteral("max(NUMERODVWAVISO)"),
                                                  QStringLiteral("TIPODVWAVISO = 'Q'"));
  // MAX over no rows is null, and the default of 0 covers that case, so that a caller adding 1
  // would start numbering at 1. Here the single notice gives 1.
  EXPECT_EQ(Nutil::VarToIntDef(maior, 0), 1);
  auto texto = Nutildb::ExecutarSQL(QStringLiteral("SELECT TEXTOAVISO, DATAHORA FROM DVWAVISO"));
  EXPECT_EQ(texto->FieldByName(QStringLiteral("TEXTOAVISO")).AsString(), QStringLiteral("Chamado 'urgente' aberto"));
  // The five seconds must survive the round trip, so a column or literal that kept only the day or
  // the minute would fail here.
  EXPECT_EQ(texto->FieldByName(QStringLiteral("DATAHORA")).AsDateTime(),
            QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
}

TEST_P(SuiteSchema, NumeroDeAvisoRepetidoEhViolacaoDeChave) {
  // The notice manager takes max + 1 and, when another desktop took that number first, tries again: it relies
  // on the key refusing the second row with a key violation.
  const QString ins = QStringLiteral("INSERT INTO DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO, NROCHAMADOVEXTA) "
                                     "VALUES ('Q', 7, '1')");
  // Number 7 is free at this point, so this first insert must succeed; the same text is then run
  // again to force the collision.
  Nutildb::ExecutarSQLDireto(ins);
  try {
    // The repeat runs in its own transaction because PostgreSQL refuses further statements in a
    // transaction once one has failed. Rolling back here leaves the connection usable for the type
    // A insert at the end.
    nDMConexao().EmTransacao([&] { Nutildb::ExecutarSQLDireto(ins); });
    FAIL() << "a second notice with the same number was accepted";
  } catch (const EnDatabaseError& e) {
    // Any database error would reach this handler, a misspelt column included. Callers that retry
    // with another number need this particular kind, since retrying after a different error would
    // be pointless.
    EXPECT_TRUE(e.EhViolacaoChave()) << e.Message().toStdString();
  }
  // Another type may use the same number.
  EXPECT_NO_THROW(Nutildb::ExecutarSQLDireto(QStringLiteral(
      "INSERT INTO DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO) VALUES ('A', 7)")));
}

// No holiday table with code 99 exists, so the row would belong to nothing. SQLite enforces
// foreign keys only on connections that turn them on, so there the test also depends on how the
// connection was set up.
TEST_P(SuiteSchema, FeriadoSemTabelaEhRecusado) {
  EXPECT_THROW(nDMConexao().EmTransacao([] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO FERIADO (CODIGOTABFERIADO, DATAFERIADO) VALUES (99, ") +
                               Lit(QDate(2026, 1, 1), TnFieldType::ftDate) + ')');
  }),
               EnDatabaseError);
}

TEST_P(SuiteSchema, CatalogoDePesquisasComGrupoDeImposto) {
  // The search query joins the tax group by its text code and the module's settings of the search.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO) "
                                            "VALUES ('FED', 'Tributos federais')"));
  // EHGUIAKIVO is left out on purpose, so that the last check of the test can read the value the
  // column takes by default.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO PESQUISA (CODIGOPESQUISA, NOME, CODIGOGRUPOIMPOSTO, "
                                            "CODIGOIMPOSTO) VALUES (10, 'DARF PIS', 'FED', 3)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, "
                                            "PESQUISAATIVA) VALUES (10, '1', '1')"));
  // QString::arg replaces every %1, so the second pass inserts sequence 2 with a menu ending in 2.
  // Two menus for one search make the join below produce two rows, which is what the grouping has
  // to fold.
  for (int seq : {1, 2})
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO PESQUISAMENU (CODIGOPESQUISA, SEQ, MENUKORVANE) VALUES "
                                              "(10, %1, 'Movimentos\\Apuração %1')")
                                   .arg(seq));
  // One list serves both SELECT and GROUP BY, because PostgreSQL rejects a selected column that is
  // neither grouped nor aggregated. No PESQUISAMENU column may be added, or the two menus would
  // come out as two rows. The trailing space separates the list from the FROM or ORDER BY that
  // follows.
  const QString colunas = QStringLiteral(
      "P.CODIGOPESQUISA, P.NOME, P.CODIGOGRUPOIMPOSTO, IG.DESCRGRUPOIMPOSTO, P.CODIGOIMPOSTO, "
      "PL.CRITERIOBUSCAOCORRENCIA, PL.PESQUISAATIVA ");
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("SELECT ") + colunas +
      QStringLiteral("FROM PESQUISA P LEFT JOIN PESQUISAKIVO PL ON P.CODIGOPESQUISA=PL.CODIGOPESQUISA "
                     "LEFT JOIN IMPOSTOGRUPO IG ON IG.CODIGOGRUPOIMPOSTO = P.CODIGOGRUPOIMPOSTO "
                     "LEFT JOIN PESQUISAMENU PM ON PM.CODIGOPESQUISA = P.CODIGOPESQUISA GROUP BY ") +
      colunas + QStringLiteral("ORDER BY P.CODIGOPESQUISA"));
  ASSERT_EQ(ds->RecordCount(), 1);  // the two menus fold into one row
  // The joins are outer ones, so a group code that matched nothing would still return the search,
  // with an empty description. Comparing the text proves that the code 'FED' really matched.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("DESCRGRUPOIMPOSTO")).AsString(), QStringLiteral("Tributos federais"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("CRITERIOBUSCAOCORRENCIA")).AsString(), QStringLiteral("1"));
  auto guia = Nutildb::ExecutarSQL(QStringLiteral("SELECT EHGUIAKIVO FROM PESQUISA WHERE CODIGOPESQUISA = 10"));
  EXPECT_EQ(guia->Fields(0).AsString(), QStringLiteral("1"));  // default of the column
}

// Runs the suite on the databases. GoogleTest ties TEST_P cases to the fixture they name, so the
// derived fixture further down needs its own registration even though it inherits from this one.
KIV_TESTE_BANCO(SuiteSchema);

// ---------------------------------------------------------------------------------------------------------------
// The sample office

class SuiteEscritorioExemplo : public SuiteSchema {
protected:
  void SetUp() override {
    SuiteSchema::SetUp();
    // The sample's holidays depend on the current year. With the clock held at 10 March 2026 they
    // cover 2026 to 2028, and the dates expected below do not change with the day the tests are
    // run.
    Nutil::FixarRelogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  }
};

TEST_P(SuiteEscritorioExemplo, CriaUsuariosEmpresasEEstabelecimentos) {
  // True means that the office was created; false is the answer for a database that already has
  // users. Stopping here avoids a string of misleading failures about empty tables.
  ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));

  auto usuarios = Nutildb::ExecutarSQL(QStringLiteral("SELECT CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, "
                                                      "DATABAIXAUSUARIO FROM USUARIO ORDER BY CODIGOUSUARIO"));
  ASSERT_EQ(usuarios->RecordCount(), 3);
  // Read before any movement, so it looks at the first row. The ordering by code makes that the
  // lowest one, which must be 0.
  EXPECT_EQ(usuarios->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger(), 0);
  for (usuarios->First(); !usuarios->Eof(); usuarios->Next()) {
    EXPECT_FALSE(usuarios->FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString().isEmpty());
    EXPECT_TRUE(usuarios->FieldByName(QStringLiteral("DATABAIXAUSUARIO")).IsNull());  // all active
  }
  // Three rows for three users. Only the total is compared, so this does not show how the rows are
  // spread among them.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM USUARIODIREITO WHERE MODULO = 15")), 3);

  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")), 3);
  // Two companies with two establishments (the clinic's second one the office no longer serves), one with one.
  auto estabs = Nutildb::ExecutarSQL(QStringLiteral(
      "SELECT E.CODIGOEMPRESA, COUNT(*) QTDE FROM EMPRESA E JOIN ESTAB ES ON ES.CODIGOEMPRESA = E.CODIGOEMPRESA "
      "GROUP BY E.CODIGOEMPRESA ORDER BY E.CODIGOEMPRESA"));
  QList<int> quantidades;
  for (estabs->First(); !estabs->Eof(); estabs->Next()) quantidades << estabs->FieldByName(QStringLiteral("QTDE")).AsInteger();
  // The order is that of the company codes, so the company with a single establishment is the
  // first. The extra parentheses are needed because the macro would otherwise split its arguments
  // at the commas inside the braces.
  EXPECT_EQ(quantidades, (QList<int>{1, 2, 2}));

  // Every establishment reaches the national holiday table, as the generator needs, and carries what the agenda
  // and the portal checks read.
  auto ds = Nutildb::ExecutarSQL(QStringLiteral(
      "SELECT ES.CODIGOTABFERIADO, ES.INSCRFEDERAL, ES.NOMEESTABCOMPLETO, ES.APELIDOESTAB, T.DESCRTABELAFERIADO "
      "FROM ESTAB ES JOIN TABELAFERIADO T ON T.CODIGOTABFERIADO = ES.CODIGOTABFERIADO"));
  // Five is 1 + 2 + 2. The inner join drops an establishment whose holiday table is null or
  // unknown, so reaching the full count shows that none lacks one.
  ASSERT_EQ(ds->RecordCount(), 5);
  QSet<QString> inscricoes;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOTABFERIADO")).AsInteger(), Nsuite::CodigoTabelaFeriadosExemplo);
    // Removes whatever is not a digit, so the registration may be stored with or without
    // punctuation. What remains must have 14 digits, the length of a CNPJ.
    const QString digitos = ds->FieldByName(QStringLiteral("INSCRFEDERAL")).AsString().remove(QRegularExpression("\\D"));
    EXPECT_EQ(digitos.size(), 14);
    inscricoes << digitos;
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("NOMEESTABCOMPLETO")).AsString().isEmpty());
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("APELIDOESTAB")).AsString().isEmpty());
  }
  // The set discards repeats, so five entries mean that no two establishments share a
  // registration, even if they were punctuated differently.
  EXPECT_EQ(inscricoes.size(), 5);
}

TEST_P(SuiteEscritorioExemplo, FeriadosDoAnoCorrenteEDosDoisSeguintes) {
  ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  for (int ano : {2026, 2027, 2028}) {
    SCOPED_TRACE(ano);
    const QString de = Lit(QDate(ano, 1, 1), TnFieldType::ftDate);
    const QString ate = Lit(QDate(ano, 12, 31), TnFieldType::ftDate);
    // Both ends are inclusive, so 1 January and 25 December are counted. In none of these three
    // years does a movable holiday meet a fixed one, hence 13 in each.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM FERIADO WHERE DATAFERIADO >= %1 AND DATAFERIADO <= %2")
                         .arg(de, ate)),
              13);
  }
  // 3 x 13. Together with the yearly counts it shows that no holiday was written outside the three
  // years.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM FERIADO")), 39);

  // Whole-day comparisons find the movable holidays of 2026.
  struct Caso {
    QDate Data;
    const char* Descricao;
  };
  const Caso casos[] = {
      {QDate(2026, 2, 16), "Carnaval (segunda-feira)"}, {QDate(2026, 2, 17), "Carnaval (terça-feira)"},
      {QDate(2026, 4, 3), "Sexta-feira Santa"},         {QDate(2026, 6, 4), "Corpus Christi"},
      {QDate(2026, 11, 20), "Dia Nacional de Zumbi e da Consciência Negra"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Data.toString(Qt::ISODate).toStdString());
    // Equality with a date literal finds the row only if the holiday was stored without a time of
    // day; one saved with the fixed clock's 9:00 would not match.
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT DESCRFERIADO FROM FERIADO WHERE CODIGOTABFERIADO = 1 AND "
                                                  "DATAFERIADO = ") +
                                   Lit(c.Data, TnFieldType::ftDate));
    ASSERT_EQ(ds->RecordCount(), 1);
    // The descriptions contain accented letters, so they are decoded as UTF-8; the table and
    // column names earlier could go through Latin-1 because they are plain ASCII.
    EXPECT_EQ(ds->Fields(0).AsString(), QString::fromUtf8(c.Descricao));
  }

  // The holiday table as the module reads it: ascending, whole days.
  auto t = Nutildb::ExecutarSQL(QStringLiteral(
      "select T.CODIGOTABFERIADO , T.DESCRTABELAFERIADO , F.DATAFERIADO  from TABELAFERIADO T left join FERIADO F "
      "ON F.CODIGOTABFERIADO=T.CODIGOTABFERIADO  where T.CODIGOTABFERIADO=1 order by DATAFERIADO"));
  // The outer join would give one row with a null date for a table without holidays, so the count
  // must be 39 and not merely above zero.
  ASSERT_EQ(t->RecordCount(), 39);
  EXPECT_EQ(t->FieldByName(QStringLiteral("DATAFERIADO")).AsDateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  // With 1 January 2026 on the first row and 25 December 2028 on the last, both ends of the
  // ascending order are covered.
  t->Last();
  EXPECT_EQ(t->FieldByName(QStringLiteral("DATAFERIADO")).AsDateTime(), QDateTime(QDate(2028, 12, 25), QTime(0, 0)));
}

TEST_P(SuiteEscritorioExemplo, OsTresAnosSeguemODiaDeHoje) {
  // Replaces the time set by the fixture with the last minute of a year. A start year taken from
  // the next day, or from a clock some hours ahead, would already be 2031 and move all the dates.
  Nutil::FixarRelogio(QDateTime(QDate(2030, 12, 31), QTime(23, 59)));
  ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT MIN(DATAFERIADO) PRIMEIRO, MAX(DATAFERIADO) ULTIMO FROM FERIADO"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("PRIMEIRO")).AsDateTime().date(), QDate(2030, 1, 1));
  // The third year is 2030 + 2, and Christmas is its last holiday.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ULTIMO")).AsDateTime().date(), QDate(2032, 12, 25));
}

TEST_P(SuiteEscritorioExemplo, NaoMexeEmBancoQueJaTemUsuarios) {
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (5, 'ANA')"));
  // One user is enough to refuse, whatever its code. The refusal is a return value and not an
  // exception, so a start-up routine can call this on a database already in use.
  EXPECT_FALSE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")), 1);
  // Zero companies and holidays show that the check for users comes before anything is written, or
  // that what was written was undone.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM FERIADO")), 0);
}

// USUARIO is left empty so that the call goes past its check for existing users and reaches the
// collision; with a user present it would just return false and prove nothing.
TEST_P(SuiteEscritorioExemplo, FalhaNoMeioNaoDeixaEscritorioPelaMetade) {
  // A company already there collides with the sample's first company: nothing of the sample may stay.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Outra')"));
  // The caller opens the transaction itself, so the creation runs nested inside it and has to undo
  // its own part without ending the outer one.
  nDMConexao().StartTransaction();
  EXPECT_THROW(Nsuite::CriarEscritorioExemplo(nDMConexao()), EnDatabaseError);
  // The caller's transaction is still usable and holds nothing of the sample.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")), 0);
  // On PostgreSQL these counts do double duty: in a transaction left aborted by the failure, the
  // SELECT itself would raise.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM FERIADO")), 0);
  // The commit must go through, because a failure already undone inside the nested level counts as
  // handled. One left pending would make it raise or lose work, as the tests of RevisaoDbTest
  // describe.
  nDMConexao().Commit();
  // The company that remains is the one inserted at the start, which neither the failure nor the
  // rollback may remove.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")), 1);
}

// The tests inherited from SuiteSchema are not run again by this; it covers only those written for
// this fixture.
KIV_TESTE_BANCO(SuiteEscritorioExemplo);
