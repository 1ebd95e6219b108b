#pragma once
// The rows of other tables that go with a row a registration data module deletes (TnDMClientDataSet::AddCascata):
// declared once, checked when declared, deleted in the transaction of the delete and before it.
#include <QString>
#include <vector>

class TnClientDataSet;
class TnDMConexao;

// The rows of Tabela whose Colunas hold the deleted row's Chaves, and, first, the rows that only those owned
// (Dependentes, each pointing at the rows of Tabela by its own Colunas and Tabela's Chaves).
struct TnDefCascata {
  QString Tabela{};
  QString Colunas{};                     // of Tabela, ";"-separated
  QString Chaves = QStringLiteral("ID");  // of the deleted row (for a Dependente: of its Tabela's rows)
  std::vector<TnDefCascata> Dependentes{};
};

namespace Ncascatacadastro {
// Raises, naming the module's class, a cascade (or a dependent of it) without a table, or whose columns and keys
// differ in number.
void Conferir(const TnDefCascata& ACascata, const QString& AClasse);
// Deletes the rows of the cascade that go with the row ALinha stands on (its keys as they were read, for a changed
// key), the rows that only they owned first, in the caller's transaction.
void Excluir(const TnDefCascata& ACascata, TnClientDataSet& ALinha, TnDMConexao& AConexao);
}  // namespace Ncascatacadastro
