/*
 * Deletes the rows that depend on a registration row, walking a tree of cascade declarations from
 * the leaves up. Excluir turns the row's keys into an SQL condition, and ExcluirCascata wraps it
 * in one more subselect at each level. No transaction is opened here, so undoing a failed cascade
 * is left to the caller.
 */
#include "app/nCascataCadastro_U.h"

#include "app/nSqlCadastro_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"

#include <QStringList>

using Nsqlcadastro::Nomes;

namespace {

// The rows of ACascata.Tabela that satisfy ACondicao go, the rows that only they owned first.
void ExcluirCascata(const TnDefCascata& ACascata, const QString& ACondicao, TnDMConexao& AConexao) {
  // Dependents go first because their condition selects from this table: with its rows gone, the
  // subselect would find nothing. For ITEM where ID_PAI = 7 and a dependent SUB on ID_ITEM, SUB
  // loses the rows with ID_ITEM IN (SELECT ID FROM ITEM WHERE ID_PAI = 7), then ITEM its own.
  for (const TnDefCascata& d : ACascata.Dependentes) {
    const QStringList colunas = Nomes(d.Colunas);
    const QString lado = colunas.size() == 1 ? colunas.first() : QString(u'(' + colunas.join(QStringLiteral(", ")) + u')');
    ExcluirCascata(d,
                   lado + QStringLiteral(" IN (SELECT %1 FROM %2 WHERE %3)")
                              .arg(Nomes(d.Chaves).join(QStringLiteral(", ")), ACascata.Tabela.trimmed(), ACondicao),
                   AConexao);
  }
  Nutildb::ExecutarSQLDireto(QStringLiteral("DELETE FROM %1 WHERE %2").arg(ACascata.Tabela.trimmed(), ACondicao), {},
                             &AConexao);
}

}  // namespace

namespace Ncascatacadastro {

void Conferir(const TnDefCascata& ACascata, const QString& AClasse) {
  const TnDefCascata& c = ACascata;
  // Excluir pairs column i with key i, so the counts must agree; two empty lists would agree at 0,
  // hence the separate test for the columns.
  if (c.Tabela.trimmed().isEmpty() ||
      c.Colunas.split(u';', Qt::SkipEmptyParts).size() != c.Chaves.split(u';', Qt::SkipEmptyParts).size() ||
      c.Colunas.trimmed().isEmpty())
    throw Exception(QStringLiteral("Exclusão em cascata de %1 mal declarada: tabela '%2', colunas '%3', chaves '%4'.")
                        .arg(AClasse, c.Tabela, c.Colunas, c.Chaves));
  for (const TnDefCascata& d : c.Dependentes) Conferir(d, AClasse);
}

void Excluir(const TnDefCascata& ACascata, TnClientDataSet& ALinha, TnDMConexao& AConexao) {
  const QStringList colunas = Nomes(ACascata.Colunas), chaves = Nomes(ACascata.Chaves);
  QStringList condicoes;
  for (int i = 0; i < colunas.size(); ++i) {
    const TnField& f = ALinha.FieldByName(chaves[i]);
    const QVariant v = f.OldValue().isNull() ? f.Value() : f.OldValue();
    condicoes << colunas[i] + (v.isNull() ? QStringLiteral(" IS NULL")
                                          : QString(QStringLiteral(" = ") + Nutil::ValorParaSQL(v, f.DataType(), AConexao.Dialeto())));
  }
  ExcluirCascata(ACascata, condicoes.join(QStringLiteral(" AND ")), AConexao);
}

}  // namespace Ncascatacadastro
