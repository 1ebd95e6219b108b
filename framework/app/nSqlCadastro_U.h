#pragma once
// The statements a registration data module (app/nDMClientDataSet_U.h) reads, written from its command text: the rows
// of a condition, the rows of its master's rows, one company copy in place of the templates. Text in, text out, no
// database: each rewriting looks at the statement's own top level only, never inside a subquery, a parenthesis or a
// quoted text.
#include <QString>
#include <QStringList>

namespace Nsqlcadastro {

// Whether ANome is one of the ";"-separated names of ALista (any letter case, spaces around a name ignored).
bool NaLista(const QString& ANome, const QString& ALista);
// The ";"-separated names of ALista, trimmed, without empty ones.
QStringList Nomes(const QString& ALista);

// Where the statement's own ORDER BY starts (any letter case); its length when it has none.
qsizetype PosicaoOrderBy(const QString& ASql);
// The rows of ASql that satisfy ACondicao: the condition before the statement's own ORDER BY, with AND when the
// statement has a WHERE of its own.
QString ComCondicao(const QString& ASql, const QString& ACondicao);
// How the statement names ATabela where it reads it at its top level (after FROM or JOIN): by its alias, else by
// the table's own name; empty when it does not read it there.
QString NomeNaConsulta(const QString& ASql, const QString& ATabela);
// The table after the statement's first FROM, upper-cased; empty when there is none.
QString TabelaDoComando(const QString& ASql);

// A detail's rows for the rows its master's statement reads: ASql with the condition that its columns AChaves (of
// ATabela, as ASql names it) hold the values of the master's columns AChavesMestre in a row of ASqlMestre (its own
// ORDER BY left out). Empty when ASql does not read ATabela at its top level, when ASqlMestre is empty or when the
// two lists differ in length.
QString SqlPeloMestre(const QString& ASql, const QString& ATabela, const QString& ASqlMestre,
                      const QStringList& AChaves, const QStringList& AChavesMestre);

// A detail's rows for its master's rows given by their key values: ASql with the condition that its column AChave
// (of ATabela, as ASql names it) holds one of AValores, each an SQL literal; none reads no row. Empty when ASql does
// not read ATabela at its top level. The server plans the detail's own tables only.
QString SqlPelosValores(const QString& ASql, const QString& ATabela, const QString& AChave, const QStringList& AValores);

// One company copy: the templates' condition of the command text ("ownerid is null") becomes the copy's id
// ("id=" and AId).
QString SqlDaCopia(const QString& ASql, qint64 AId);

}  // namespace Nsqlcadastro
