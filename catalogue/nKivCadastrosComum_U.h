#pragma once
// What the catalogue's registration modules share in their declarations and checks: the name unique over a whole
// table (templates and company copies), the refusal of a delete while other rows use the row, the rights bits that
// offer the insertion and order buttons, and the empty SQL list of an id.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Nkivcadastros {

inline constexpr TnDireitos DireitoInserir = TnDireitoCadastro::Inserir;
inline constexpr TnDireitos DireitoClassificar = TnDireitoCadastro::Classificar;

inline constexpr const char* MsgMesmaDescricao = "Já existe registro com a mesma descrição";

// "Já existe registro com a mesma descrição" when another row of ATabela (any owner) holds the module's NOME in any
// letter case; empty otherwise. The row itself (its ID) is left out once stored.
QString NomeRepetido(TnDMClientDataSet& ADM, const QString& ATabela);

// Raises "<AMensagem>: a, b." ("O fluxo não pode ser excluído porque é usado por: procedimentos.") when AUsos is not
// empty.
void RecusarExclusao(const QString& AMensagem, const QStringList& AUsos);

// The same check again inside the delete's own transaction, where another desktop may have made a copy or a link
// after the question was asked: the row (ID = AId of ATabela) is locked first, where the database locks rows, then
// AUsos is asked; a use found raises the refusal as the database's, so that the framework shows it and puts the
// row back, nothing deleted.
void RecusarExclusaoNaGravacao(const QString& ATabela, qint64 AId, const QString& AMensagem,
                               const std::function<QStringList()>& AUsos);

// Inside the open transaction: the writers that number rows of ATabela (the framework's numbering of a new row
// saved on its screen too) take turns from here until the transaction ends, so that the highest number read next
// counts the other desktop's row. Nothing to do where writing transactions take turns anyway.
void TravarNumeracao(const QString& ATabela);

// Whether a row of ATabela satisfies ACondicao (built from literals).
bool Existe(const QString& ATabela, const QString& ACondicao);

// The highest value of AColuna among the visible rows of the dataset (0 when none).
qint64 MaiorValor(TnClientDataSet& ACds, const QString& AColuna);

// Deletes every row the dataset shows (the rows of the current master, for a detail).
void ExcluirTodas(TnClientDataSet& ACds);

// A text cut to a field's size (a size of 0: whole).
QString Cortar(const QString& ATexto, int ATamanho);

}  // namespace Nkivcadastros
