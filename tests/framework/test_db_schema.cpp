// Schema machinery: sections in order, creation and upgrade on both databases, no half-written schema.
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "nTesteBanco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Feeds small schema texts to the reader and to the upgrade, then looks at the tables, rows and
// version numbers left behind. LerSchema cuts a text into numbered sections of statements, and
// Aplicar runs the sections a module does not have yet, returning whether there was something to
// apply. The upgrade tests repeat the old text with new sections added at its end, so the sections
// already applied must be skipped. Those tests run on a real database, which starts without any
// module.
TEST(SchemaTextoTest, LeSecoesEComandos) {
  const auto s = Nschema::LerSchema(
      "-- comentario\n-- versao 1\nCREATE TABLE A (ID BIGINT,\n  NOME VARCHAR(10));\nCREATE SEQUENCE GLA;\n"
      "-- versao 2\nALTER TABLE A ADD X INTEGER;\n");
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s[0].Versao, 1);
  // Statements end at the semicolon and not at the line break, so the CREATE TABLE over two lines
  // counts as one, and the sequence is the second.
  ASSERT_EQ(s[0].Comandos.size(), 2);
  EXPECT_TRUE(s[0].Comandos[0].startsWith("CREATE TABLE A"));
  EXPECT_FALSE(s[0].Comandos[0].endsWith(';'));
  EXPECT_EQ(s[1].Comandos, QStringList{"ALTER TABLE A ADD X INTEGER"});
  // Sections must start at 1 and rise by one; a gap is refused while reading, before a database is
  // involved.
  EXPECT_THROW(Nschema::LerSchema("-- versao 2\nCREATE TABLE A (ID INTEGER);"), Exception);
  EXPECT_THROW(Nschema::LerSchema("-- versao 1\n-- versao 3\n"), Exception);
}

class SchemaTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  bool Aplicar(const QString& AModulo, const QString& ATexto) {
    return Nschema::Aplicar(nDMConexao(), {{AModulo, Nschema::LerSchema(ATexto)}});
  }
  // Asks the database itself, so a table left behind is seen whatever the recorded version says.
  bool Existe(const QString& ATabela) {
    return nDMConexao().Dialeto().TabelaExiste(nDMConexao().Banco(), ATabela);
  }
};
KIV_TESTE_BANCO(SchemaTest);

TEST_P(SchemaTest, CriaOBancoDoFrameworkEReconheceVersao) {
  TnDMConexao& con = nDMConexao();
  EXPECT_TRUE(Nschema::BancoNovo(con));
  EXPECT_TRUE(Nschema::Atualizar(con, {"framework"}));
  EXPECT_FALSE(Nschema::BancoNovo(con));
  EXPECT_GE(Nschema::VersaoAtual(con, "framework"), 1);
  EXPECT_FALSE(Nschema::Atualizar(con, {"framework"}));  // nothing left to apply
}

TEST_P(SchemaTest, AtualizaEmOrdemDeUmaVersaoAntiga) {
  const QString v1 = "-- versao 1\nCREATE TABLE XA (ID BIGINT NOT NULL PRIMARY KEY, D BLOB, R DOUBLE);\n"
                     "CREATE SEQUENCE GLXA;\n";
  EXPECT_TRUE(Aplicar("x", v1));
  Nutildb::ExecutarSQLDireto("INSERT INTO XA (ID) VALUES (1)");
  // The database is at version 1, so only 2 and 3 may run: creating XA again would fail. Version 3
  // fills the column that version 2 adds, which proves the order, and the row inserted in between
  // must survive.
  EXPECT_TRUE(Aplicar("x", v1 + "-- versao 2\nALTER TABLE XA ADD NOME VARCHAR(20);\n"
                                "-- versao 3\nUPDATE XA SET NOME = 'v3';\n"));
  EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), "x"), 3);
  EXPECT_EQ(Nutildb::PegarValorCampo("XA", "NOME", "ID = 1").toString(), QStringLiteral("v3"));
}

// A step of code runs once, when a database gets its version, after the versions before it and before its own
// statements, inside the upgrade's transaction: a step that fails leaves nothing of the upgrade; one that is gone
// (its library unloaded) runs no more.
TEST_P(SchemaTest, PassoDoProgramaAntesDosComandosDaSuaVersao) {
  const QString v1 = "-- versao 1\nCREATE TABLE XP (ID INTEGER NOT NULL PRIMARY KEY, U SMALLINT);\n";
  const QString v2 = v1 + "-- versao 2\nCREATE UNIQUE INDEX XP_U ON XP (U);\n";
  QStringList vistos;
  EXPECT_TRUE(Aplicar("x", v1));
  // Three rows share U = 1, so the unique index of version 2 cannot be created until the step
  // removes two of them.
  Nutildb::ExecutarSQLDireto("INSERT INTO XP (ID, U) VALUES (1, 1), (2, 1), (3, 1)");
  {
    // the index of version 2 needs the step: it leaves one row of each U
    const Nschema::TnPassoSchema passo("x", 2, [&](TnDMConexao& ACon) {
      vistos << Nutildb::PegarValorCampo("XP", "count(*)", {}, &ACon).toString();
      // The step works on the connection it is given, which puts its changes inside the upgrade's
      // transaction.
      Nutildb::ExecutarSQLDireto("DELETE FROM XP WHERE ID > 1", {}, &ACon);
    });
    // Throws before y's own CREATE TABLE, when x, first in the list, has already been through its
    // step and index. The failure must therefore undo the work of both modules.
    const Nschema::TnPassoSchema falha("y", 1, [](TnDMConexao& ACon) {
      Nutildb::ExecutarSQLDireto("INSERT INTO XP (ID, U) VALUES (9, 9)", {}, &ACon);
      throw Exception("passo recusado");
    });
    EXPECT_THROW(Nschema::Aplicar(nDMConexao(), {{"x", Nschema::LerSchema(v2)}, {"y", Nschema::LerSchema(v1)}}),
                 EnDatabaseError);
    EXPECT_EQ(vistos, QStringList{"3"});
    EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), "x"), 1);
    // Three rows again: the deletion by x's step and the row 9 inserted by y's step are both gone.
    EXPECT_EQ(Nutildb::PegarValorCampo("XP", "count(*)", {}).toInt(), 3);

    EXPECT_TRUE(Aplicar("x", v2));
    // The list is plain memory and no rollback touches it, so it keeps the entry of the failed
    // attempt. The second "3" shows that the step found the restored rows.
    EXPECT_EQ(vistos, (QStringList{"3", "3"}));
    EXPECT_EQ(Nutildb::PegarValorCampo("XP", "count(*)", {}).toInt(), 1);
    EXPECT_FALSE(Aplicar("x", v2));  // at version 2 already: not again
    EXPECT_EQ(vistos.size(), 2);
  }
  EXPECT_TRUE(Aplicar("x", v2 + "-- versao 3\nUPDATE XP SET U = 3;\n"));
  EXPECT_EQ(vistos.size(), 2);
}

TEST_P(SchemaTest, FalhaNoMeioNaoDeixaEsquemaPelaMetade) {
  TnDMConexao& con = nDMConexao();
  try {
    // The first statement is valid and the second is not (",,"), so the failure comes after XB was
    // created.
    Aplicar("x", "-- versao 1\nCREATE TABLE XB (ID INTEGER);\nCREATE TABLE XC (ID INTEGER,,);\n");
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("Não foi possível atualizar o banco de dados")) << e.what();
  }
  EXPECT_FALSE(Existe("XB"));
  EXPECT_TRUE(Nschema::BancoNovo(con));
  // The failed upgrade must also close what it opened, or later work on this connection would
  // still be inside its transaction.
  EXPECT_EQ(con.Profundidade(), 0);
  EXPECT_THROW(Nschema::Atualizar(con, {"naoexiste"}), EnDatabaseError);
}

TEST_P(SchemaTest, VersaoMaisNovaQueOProgramaERecusada) {
  TnDMConexao& con = nDMConexao();
  Nschema::Atualizar(con, {"framework"});
  // Imitates a database already upgraded by a later program. The first Atualizar is needed to have
  // a version row to change.
  Nutildb::ExecutarSQLDireto("UPDATE NSCHEMAVERSAO SET VERSAO = 999 WHERE MODULO = 'framework'");
  try {
    Nschema::Atualizar(con, {"framework"});
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("mais nova")) << e.what();
  }
}

}  // namespace
