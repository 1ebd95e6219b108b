#pragma once
// Schema machinery: neutral DDL files applied in order, one version table, creation and upgrade in one transaction.
//
// A schema file (":/schema/<module>/schema.sql") holds sections that begin with a line "-- versao N" (N = 1, 2, ...)
// followed by neutral statements ended by ";" at the end of a line. A database at version V of a module gets the
// sections above V, in order. Neutral types: BIGINT, INTEGER, SMALLINT, VARCHAR(n), CHAR(n), TIMESTAMP, DOUBLE,
// NUMERIC(p,s), BLOB, TEXT; "CREATE SEQUENCE NAME" creates a named sequence on either database.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class TnDMConexao;
struct TnConfiguracaoBanco;

namespace Nschema {
struct TnSecaoSchema {
  int Versao = 0;
  QStringList Comandos;
};

// "framework" first, then the module folders in subsystem order, each only when its schema resource is present.
QStringList ModulosDisponiveis();
QList<TnSecaoSchema> LerSchema(const QString& ATexto);
QList<TnSecaoSchema> LerSchemaModulo(const QString& AModulo);
int VersaoAtual(TnDMConexao& AConexao, const QString& AModulo);
// Creates or upgrades (under TravarConversao); returns true when anything was applied. On any failure everything is
// rolled back and one EnDatabaseError "Não foi possível atualizar o banco de dados: ..." is raised.
bool Atualizar(TnDMConexao& AConexao, const QStringList& AModulos = ModulosDisponiveis());
// The same over schemas already read: module name and its sections, in order.
bool Aplicar(TnDMConexao& AConexao, const QList<QPair<QString, QList<TnSecaoSchema>>>& ASchemas);
// Inside the caller's transaction, until it ends: another program converting the same database waits here, and
// then finds what this one did (two first starts against one office server).
void TravarConversao(TnDMConexao& AConexao);
// A step of a module's own code in its schema, for what a statement cannot say (a choice among rows made the way the
// program reads them): run inside the upgrade's transaction, right before the statements of its version, whenever a
// database gets that version (a new one too, where it finds nothing to do). A library declares its steps as static
// objects of its units, so that they come and go with its code.
class TnPassoSchema {
public:
  using TnFuncao = std::function<void(TnDMConexao& AConexao)>;
  TnPassoSchema(QString AModulo, int AVersao, TnFuncao AFuncao);
  ~TnPassoSchema();
  TnPassoSchema(const TnPassoSchema&) = delete;
  TnPassoSchema& operator=(const TnPassoSchema&) = delete;

private:
  QString FModulo;
  int FVersao;
};

// True when the database holds no version table yet (a new database).
bool BancoNovo(TnDMConexao& AConexao);
// Before the embedded database's file is opened for work (which would change it): a new or empty file, or one of
// this program (its version table, or nothing but what a connection of this program sets up), is fine; a file of
// another program (tables, but not this program's version table) or no SQLite database at all raises
// EnDatabaseError naming the file, which is left untouched (read only, never written). Nothing on the office server.
void ConferirArquivoEmbutido(const TnConfiguracaoBanco& AConfiguracao);
}  // namespace Nschema
