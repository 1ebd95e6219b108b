#pragma once
// "Usuários OZI": the client portal's users of one client company (by its federal registration) for a ticket
// category, fetched on demand into an in-memory grid; nothing is stored in the database.
#include "app/nDMClientDataSet_U.h"

#include <QList>
#include <QString>

struct TnKivUsuarioOzi {
  QString Id;
  QString AccountId;
  QString Nome;
  QString Email;
  bool operator==(const TnKivUsuarioOzi&) const = default;
};

class TnKivDCUSUARIOOZI : public TnDMClientDataSet {
public:
  TnKivDCUSUARIOOZI();

  QString ChavePrimaria() const override { return QStringLiteral("ID"); }
  int PegarTipoObjeto() const override { return 2; }
  void Refresh() override {}
  void DataModuleCreate() override;

  // POSTs to "getusers" with "inscricaoFederal" and "categoria" as query values and fills one row per user of the
  // reply (a JSON array), in order. Failures raise unchanged.
  void CarregarRegistrosDoOzi(const QString& AInscrFederal, const QString& ACategoria);
  TnKivUsuarioOzi LinhaAtual();
  QList<TnKivUsuarioOzi> Linhas();
};

namespace NkivOzi {
// The message of a portal call made without the user's access key.
inline constexpr const char* kMsgSemChaveAcesso = "Chave de acesso não especificada no cadastro do usuário";
// The user's access key, trimmed; raises kMsgSemChaveAcesso when he has none. Checked before any URL is built.
QString ChaveAcesso();
// An empty POST to a portal service, with the framework's progress frame showing AMensagem meanwhile.
QString PostarVazio(const QString& AServico, const QList<QPair<QString, QString>>& AParametros, const QString& AMensagem);

// Every row of a look-up's dataset as ALinha reads it, in order; the cursor goes back where it was.
template <class T, class TLinha>
QList<T> Linhas(TnClientDataSet& ACds, TLinha ALinha) {
  QList<T> r;
  if (!ACds.Active()) return r;
  const TnBookmark atual = ACds.GetBookmark();
  for (ACds.First(); !ACds.Eof(); ACds.Next()) r << ALinha();
  if (ACds.BookmarkValid(atual)) ACds.GotoBookmark(atual);
  return r;
}

}  // namespace NkivOzi
