/*
 * Runs the checks and row chores that registration modules need around saving, numbering and
 * deleting. A refusal comes in two steps: RecusarExclusao throws when the list of uses has
 * entries, and RecusarExclusaoNaGravacao repeats that test under a row lock and turns the refusal
 * into a database error. No state is kept between calls, but the locking functions count on a
 * transaction the caller has already opened.
 */
#include "catalogue/nKivCadastrosComum_U.h"

#include "core/nException_U.h"
#include "db/nTravasEscrita_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "model/nKivUtilitarios_U.h"

namespace Nkivcadastros {

QString NomeRepetido(TnDMClientDataSet& ADM, const QString& ATabela) {
  // A new row has no ID yet, so 0 goes in as the key to leave out.
  const TnField& id = ADM.FieldByName(QStringLiteral("ID"));
  const QString chave = id.IsNull() ? QStringLiteral("0") : id.AsString();
  return TnKivUtilitarios::ExisteRegistroComMesmaDescricao(ATabela, QStringLiteral("NOME"),
                                                           ADM.FieldByName(QStringLiteral("NOME")).AsString(),
                                                           {QStringLiteral("ID")}, {chave})
             ? QString::fromUtf8(MsgMesmaDescricao)
             : QString();
}

void RecusarExclusao(const QString& AMensagem, const QStringList& AUsos) {
  if (AUsos.isEmpty()) return;
  throw Exception(AMensagem + QStringLiteral(": ") + AUsos.join(QStringLiteral(", ")) + QStringLiteral("."));
}

void RecusarExclusaoNaGravacao(const QString& ATabela, qint64 AId, const QString& AMensagem,
                               const std::function<QStringList()>& AUsos) {
  // a template is the head of its copies (model/nKivTravas_U.h): locked as the copiers lock it
  TnTravasEscrita().TravarCabecas(ATabela, QStringLiteral("ID"), {AId});
  try {
    RecusarExclusao(AMensagem, AUsos());
  } catch (const EnDatabaseError&) {
    // Errors of the database itself pass on untouched, keeping their own kind; the handler below
    // would turn them into Outro.
    throw;
  } catch (const Exception& e) {
    throw EnDatabaseError(e.Message(), TnTipoErroBanco::Outro);
  }
}

void TravarNumeracao(const QString& ATabela) {
  TnDMConexao& con = nDMConexao();
  if (const QString trava = con.Dialeto().ComandoTravaNumeracao(ATabela); !trava.isEmpty())
    Nutildb::ExecutarSQL(trava, {}, &con);
}

bool Existe(const QString& ATabela, const QString& ACondicao) {
  return Nutildb::PegarValorCampo(ATabela, QStringLiteral("1"), ACondicao).isValid();
}

qint64 MaiorValor(TnClientDataSet& ACds, const QString& AColuna) {
  // Starting from 0, nulls and negative values never count: 3, null and 7 give 7, while -2 alone
  // gives 0.
  qint64 r = 0;
  const int campo = ACds.FieldNames().indexOf(ACds.FieldByName(AColuna).FieldName());
  for (TnBookmark b : ACds.LinhasVisiveis()) {
    const QVariant v = ACds.ValorLinha(b, campo);
    if (v.isValid() && !v.isNull()) r = std::max(r, v.toLongLong());
  }
  return r;
}

void ExcluirTodas(TnClientDataSet& ACds) {
  ACds.First();
  while (!ACds.IsEmpty()) ACds.Delete();
}

// A negative size also leaves the text whole.
QString Cortar(const QString& ATexto, int ATamanho) { return ATamanho > 0 ? ATexto.left(ATamanho) : ATexto; }

}  // namespace Nkivcadastros
