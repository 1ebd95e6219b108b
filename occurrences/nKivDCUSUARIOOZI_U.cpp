/*
 * Fetches the portal users of one client company over HTTP and keeps them as rows of an in-memory
 * grid. A load checks the access key, empties the grid, posts to the service, parses the reply and
 * appends a row per array element; the rows are then read back as plain structs through the
 * dataset's cursor. The key check and the empty POST are free functions in NkivOzi, so they can be
 * called without this module.
 */
#include "occurrences/nKivDCUSUARIOOZI_U.h"

#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <nlohmann/json.hpp>

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDCUSUARIOOZI>(
                                               QStringLiteral("TnKivDCUSUARIOOZI"))});

const QString cId = QStringLiteral("ID");
const QString cAccountId = QStringLiteral("ACCOUNTID");
const QString cNome = QStringLiteral("NOME");
const QString cEmail = QStringLiteral("EMAIL");

const QString kContentTypeJson = QStringLiteral("application/json; charset=utf-8");

}  // namespace

namespace NkivOzi {

QString ChaveAcesso() {
  const QString chave = Nutilsulmi2::GetSulmiAuth().trimmed();
  if (chave.isEmpty()) throw Exception(QString::fromUtf8(kMsgSemChaveAcesso));
  return chave;
}

// The parameters travel in the URL, which is built from the access key, and the body stays an
// empty string. The URL is made before the progress message starts, so a missing key raises
// without showing it. The reply comes back through r, which the callback fills by reference.
QString PostarVazio(const QString& AServico, const QList<QPair<QString, QString>>& AParametros, const QString& AMensagem) {
  const QString url = Nutilsulmi2::PegarURL(ChaveAcesso(), AServico, AParametros);
  QString r;
  TnKivUtilitarios::ExecutarComMensagem(nullptr, AMensagem, [&] {
    r = SincUtils().CriarHTTP(kContentTypeJson)->PostHttpOrHttps(url, QString(), kContentTypeJson);
  });
  return r;
}

}  // namespace NkivOzi

TnKivDCUSUARIOOZI::TnKivDCUSUARIOOZI() {
  DefinirModulo({.Caption = QStringLiteral("Usuários OZI"),
                 .TipoForm = TnTipoForm::ntfConGrid,
                 .PodeAlterarChave = false,
                 .LogChanges = false});
  // Both identifiers are filled and returned by LinhaAtual for every user; EhUsoInterno decides
  // only whether their columns are shown.
  const bool interno = Nutil::EhUsoInterno();
  AddCampo({.FieldName = cId, .Size = 50, .Visible = interno});
  AddCampo({.FieldName = cAccountId, .Size = 50, .DisplayLabel = QStringLiteral("Account ID"), .Visible = interno});
  AddCampo({.FieldName = cNome, .Size = 250, .DisplayLabel = QStringLiteral("Nome ")});
  AddCampo({.FieldName = cEmail, .Size = 250, .DisplayLabel = QStringLiteral("E-mail ")});
}

void TnKivDCUSUARIOOZI::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  ClasseFormConsulta = QStringLiteral("TnFrmConGridInativo");
  EsvaziarDados();
}

// The key is checked before the grid is emptied, so a user without one gets the exception and
// keeps the rows loaded earlier. A failed call or an unreadable reply comes after the emptying and
// leaves no rows.
void TnKivDCUSUARIOOZI::CarregarRegistrosDoOzi(const QString& AInscrFederal, const QString& ACategoria) {
  (void)NkivOzi::ChaveAcesso();
  TnClientDataSet& cds = nClientDataSet();
  // controls off while it fills, on again in every case
  TnKivUtilitarios::DisableAndExecCds(cds, [&] {
    EsvaziarDados();
    // The values go as query parameters, encoded: never pasted into the service's name.
    const QString resposta = NkivOzi::PostarVazio(
        QStringLiteral("getusers"),
        {{QStringLiteral("inscricaoFederal"), AInscrFederal}, {QStringLiteral("categoria"), ACategoria}},
        QStringLiteral("Obtendo usuários do OZI..."));
    const Njson::TnJson doc = Njson::Parse(resposta);
    // A JSON object would also be iterable, and each of its values would become a row, so a reply
    // like {"Message": "x"} is refused here. An empty array passes and gives an empty grid.
    if (!doc.is_array()) throw Exception(QStringLiteral("Resposta de usuários do OZI não é uma lista."));
    for (const Njson::TnJson& u : doc) {
      cds.Append();
      cds.FieldByName(cId).SetAsString(TnKivSincUtils::GetValorJson(u, QStringLiteral("Id")));
      cds.FieldByName(cAccountId).SetAsString(TnKivSincUtils::GetValorJson(u, QStringLiteral("AccountId")));
      cds.FieldByName(cNome).SetAsString(TnKivSincUtils::GetValorJson(u, QStringLiteral("Name")));
      cds.FieldByName(cEmail).SetAsString(TnKivSincUtils::GetValorJson(u, QStringLiteral("Email")));
      cds.Post();
    }
  });
  // Appending leaves the cursor on the last user; the grid should start on the first.
  if (!cds.IsEmpty()) cds.First();
}

TnKivUsuarioOzi TnKivDCUSUARIOOZI::LinhaAtual() {
  TnClientDataSet& cds = nClientDataSet();
  // A closed dataset and an empty one give the same result, a struct of four empty strings.
  if (!cds.Active() || cds.IsEmpty()) return {};
  return {cds.FieldByName(cId).AsString(), cds.FieldByName(cAccountId).AsString(), cds.FieldByName(cNome).AsString(),
          cds.FieldByName(cEmail).AsString()};
}

QList<TnKivUsuarioOzi> TnKivDCUSUARIOOZI::Linhas() {
  return NkivOzi::Linhas<TnKivUsuarioOzi>(nClientDataSet(), [this] { return LinhaAtual(); });
}
