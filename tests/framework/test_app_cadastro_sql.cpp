// The statements a registration data module reads, written from its command text without a database: a condition
// goes to the statement's own WHERE and before its own ORDER BY, never into a subquery or a quoted text; a detail
// reads the rows of its master's rows through the name its statement gives its table; a company copy replaces the
// templates' condition.
#include "app/nSqlCadastro_U.h"
#include "core/Nutiltexto_U.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Nutiltexto::Utf8;

// A statement and what a rewriting of it gives.
struct Caso {
  const char* Nome;
  const char* Sql;
  // Compared character for character, so the spaces a rewriting leaves behind are part of the
  // expectation.
  const char* Esperado;
};

// Runs one rewriting over a table of cases. It uses EXPECT rather than ASSERT, so a failing case
// is reported under its name and the remaining ones still run.
void Conferir(const std::vector<Caso>& ACasos, const std::function<QString(const QString&)>& AReescrever) {
  for (const Caso& c : ACasos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(AReescrever(Utf8(c.Sql)), Utf8(c.Esperado));
  }
}

// The condition is spliced in as " where (...) " or " and (...) ", with its own spaces, right
// before the outer ORDER BY or at the end of the text. The space that already stood before ORDER
// BY stays, hence the two spaces in "'1'  and (ID = 1) order by ID". A WHERE inside parentheses,
// quotes or a longer word such as NOWHERE does not count, so those statements get a new WHERE or
// keep looking for their own.
TEST(CadastroSql, CondicaoNoWhereEAntesDoOrderByDoProprioComando) {
  const std::vector<Caso> casos{
      {"sem where nem order by", "select ID from CADM", "select ID from CADM where (ID = 1) "},
      {"com where e order by", "select ID from CADM where ATIVO = '1' order by ID",
       "select ID from CADM where ATIVO = '1'  and (ID = 1) order by ID"},
      {"em qualquer caixa", "SELECT ID FROM CADM WHERE ATIVO = '1' ORDER  BY ID",
       "SELECT ID FROM CADM WHERE ATIVO = '1'  and (ID = 1) ORDER  BY ID"},
      {"where e order by de uma subconsulta",
       "select t.ID from (select ID from CADM where ATIVO = '1' order by NOME) t",
       "select t.ID from (select ID from CADM where ATIVO = '1' order by NOME) t where (ID = 1) "},
      {"where e order by num texto", "select ID from CADM where NOME <> 'x where y order by z' order by ID",
       "select ID from CADM where NOME <> 'x where y order by z'  and (ID = 1) order by ID"},
      {"aspas dobradas no texto", "select ID from CADM where NOME = 'd''agua order by' order by ID",
       "select ID from CADM where NOME = 'd''agua order by'  and (ID = 1) order by ID"},
      {"nome que contém where", "select ID, NOWHERE from CADM", "select ID, NOWHERE from CADM where (ID = 1) "},
  };
  // The condition is passed bare; the parentheses around it in the expected texts come from
  // ComCondicao, and they keep a condition with an OR in one piece.
  Conferir(casos, [](const QString& ASql) { return Nsqlcadastro::ComCondicao(ASql, QStringLiteral("ID = 1")); });
}

// The answer is the prefix that can qualify a column of the table in the statement's own FROM: the
// alias when there is one, otherwise the table's name. A keyword after the table, such as "left",
// must not be taken for an alias, and CADDX must not match CADD. The result is empty when only a
// subquery reads the table, since its columns cannot be named from outside.
TEST(CadastroSql, NomeDaTabelaComoOComandoALe) {
  // Esperado holds a name here, not a rewritten statement.
  const std::vector<Caso> casos{
      {"apelido", "select t_t.ID from CADD t_t where t_t.ID > 0", "t_t"},
      {"apelido com as", "select d.ID from CADD as d", "d"},
      {"sem apelido", "select ID from cadd where ID > 0", "CADD"},
      {"sem apelido, seguida de join", "select ID from CADD left join CADM m on m.ID = CADD.MESTREID", "CADD"},
      {"lida num join", "select m.ID from CADM m join CADD d on d.MESTREID = m.ID", "d"},
      {"só numa subconsulta", "select ID from CADM where ID in (select MESTREID from CADD)", ""},
      {"outra tabela de nome parecido", "select ID from CADDX", ""},
  };
  Conferir(casos, [](const QString& ASql) { return Nsqlcadastro::NomeNaConsulta(ASql, QStringLiteral("CADD")); });
}

TEST(CadastroSql, DetalheLeAsLinhasDasLinhasDoMestre) {
  struct CasoMestre {
    const char* Nome;
    const char* Sql;
    // The two lists pair up by position, so they need the same length: one key against two gives
    // no statement at all, as do two empty lists. Blanks around a name are trimmed, which the
    // two-key case checks.
    QStringList Chaves, ChavesMestre;
    const char* Esperado;
  };
  // It carries both a WHERE and an ORDER BY, so the cases show that the first is kept and the
  // second dropped.
  const char* const mestre = "select ID, EMPRESA from CADM where ATIVO = '1' order by NOME";
  const std::vector<CasoMestre> casos{
      {"uma chave", "select ID, MESTREID from CADD order by ID", {"MESTREID"}, {"ID"},
       "select ID, MESTREID from CADD  where (CADD.MESTREID in (select mestre_.ID from (select ID, EMPRESA from CADM "
       "where ATIVO = '1' ) mestre_)) order by ID"},
      {"duas chaves, pelo apelido", "select d.ID from CADD d where d.ID > 0", {" MESTREID", "EMPRESA "},
       {"ID", " EMPRESA"},
       "select d.ID from CADD d where d.ID > 0 and ((d.MESTREID, d.EMPRESA) in (select mestre_.ID, "
       "mestre_.EMPRESA from (select ID, EMPRESA from CADM where ATIVO = '1' ) mestre_)) "},
      {"chaves desencontradas", "select ID from CADD", {"MESTREID"}, {"ID", "EMPRESA"}, ""},
      {"sem chaves", "select ID from CADD", {}, {}, ""},
      {"tabela só numa subconsulta", "select ID from (select ID, MESTREID from CADD) x", {"MESTREID"}, {"ID"}, ""},
  };
  for (const CasoMestre& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Nsqlcadastro::SqlPeloMestre(Utf8(c.Sql), QStringLiteral("CADD"), Utf8(mestre),
                                          c.Chaves, c.ChavesMestre),
              Utf8(c.Esperado));
  }
  // a master that read nothing yet
  EXPECT_EQ(Nsqlcadastro::SqlPeloMestre(QStringLiteral("select ID from CADD"), QStringLiteral("CADD"),
                                        QStringLiteral(" "), {QStringLiteral("MESTREID")}, {QStringLiteral("ID")}),
            QString());
}

// The same restriction as SqlPeloMestre, but from key values already at hand instead of a
// subquery. No values gives "(1=0)", a valid condition that matches no row, where "in ()" would be
// a syntax error in many databases. That differs from an empty result, which says the detail's
// table cannot be reached from the statement's own FROM.
TEST(CadastroSql, DetalheLeAsLinhasDosValoresDaChaveDoMestre) {
  struct CasoValores {
    const char* Nome;
    const char* Sql;
    // Each value is already an SQL literal, quotes included: "1" and "'A'" are joined as "(1,
    // 'A')" with no quoting added.
    QStringList Valores;
    const char* Esperado;
  };
  const std::vector<CasoValores> casos{
      {"valores", "select ID, MESTREID from CADD order by ID", {"1", "'A'"},
       "select ID, MESTREID from CADD  where (CADD.MESTREID in (1, 'A')) order by ID"},
      {"pelo apelido, com where", "select d.ID from CADD d where d.ID > 0", {"7"},
       "select d.ID from CADD d where d.ID > 0 and (d.MESTREID in (7)) "},
      {"mestre sem linhas: nenhuma", "select ID from CADD", {}, "select ID from CADD where (1=0) "},
      {"tabela só numa subconsulta", "select ID from (select ID, MESTREID from CADD) x", {"1"}, ""},
  };
  for (const CasoValores& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The key name has a leading blank on purpose; it must not reach the qualified name,
    // "CADD.MESTREID".
    EXPECT_EQ(Nsqlcadastro::SqlPelosValores(Utf8(c.Sql), QStringLiteral("CADD"), QStringLiteral(" MESTREID"),
                                            c.Valores),
              Utf8(c.Esperado));
  }
}

// The "ownerid is null" test is swapped for "id=" and the copy's number, keeping the alias in
// front: "t_t.ownerid is null" becomes "t_t.id=42". Case and repeated blanks do not matter, but
// the column must match as a whole word, so xownerid is left alone. A statement without that test
// comes back unchanged.
TEST(CadastroSql, CopiaDaEmpresaNoLugarDosModelos) {
  const std::vector<Caso> casos{
      {"com apelido", "select t_t.ID from KIVOFLUXOS t_t where t_t.ownerid is null order by t_t.ID",
       "select t_t.ID from KIVOFLUXOS t_t where t_t.id=42 order by t_t.ID"},
      {"em maiúsculas, espaços a mais", "select ID from KIVOFLUXOS where OWNERID  IS   NULL",
       "select ID from KIVOFLUXOS where id=42"},
      {"sem a condição dos modelos", "select ID from KIVOFLUXOS where ownerid = 3",
       "select ID from KIVOFLUXOS where ownerid = 3"},
      {"outra coluna de nome parecido", "select ID from X where xownerid is null",
       "select ID from X where xownerid is null"},
  };
  Conferir(casos, [](const QString& ASql) { return Nsqlcadastro::SqlDaCopia(ASql, 42); });
}

TEST(CadastroSql, TabelaEListasDeColunas) {
  // The table's name comes back in upper case however the statement writes it, so callers can
  // compare it directly.
  EXPECT_EQ(Nsqlcadastro::TabelaDoComando(QStringLiteral("select t_t.ID from kivofluxos t_t order by 1")),
            QStringLiteral("KIVOFLUXOS"));
  // A statement with no FROM has no table, and the answer is empty rather than an error.
  EXPECT_EQ(Nsqlcadastro::TabelaDoComando(QStringLiteral("select 1")), QString());
  // Items are split on semicolons, trimmed and compared without regard to case.
  EXPECT_TRUE(Nsqlcadastro::NaLista(QStringLiteral("empresa"), QStringLiteral("CODIGO; EMPRESA ;FILIAL")));
  // Only a whole item matches; a plain substring search would find EMP inside EMPRESA.
  EXPECT_FALSE(Nsqlcadastro::NaLista(QStringLiteral("EMP"), QStringLiteral("CODIGO;EMPRESA")));
  // Empty and blank items are dropped, so a doubled or trailing semicolon adds no nameless column.
  EXPECT_EQ(Nsqlcadastro::Nomes(QStringLiteral(" CODIGO;; EMPRESA ; ")), (QStringList{"CODIGO", "EMPRESA"}));
}

}  // namespace
