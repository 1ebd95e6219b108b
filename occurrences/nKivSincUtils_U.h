#pragma once
// The module's client of the client portal (Korvane Ozi): service URLs from the portal host and the user's access
// key, JSON posts, file upload and download, values of help-desk documents by path, the ticket notice, and the
// help-desk categories fetched and merged into KIVOVEXTACATEGORIA.
//
// The access key travels in the query parameter "chaveAcesso" and is registered as a secret with every HTTP client
// made here: no message, log or trace shows it.
#include "core/nException_U.h"
#include "core/nJson_U.h"
#include "net/Nutilhttp_U.h"

#include <QList>
#include <QString>
#include <memory>

// Failures of the help-desk integration.
class EVexta : public Exception {
public:
  using Exception::Exception;
};

// The sporadic generator refused a help-desk ticket; the message is the generator's.
class EVextaCriarOcorrenciaEsporadica : public EVexta {
public:
  using EVexta::EVexta;
};

// The portal's address and the user's key, from the settings.
namespace Nutilsulmi2 {
// Name of the query parameter that carries the access key.
QString NomeParametroChave();
// The configured portal host, trimmed; "https://" is put in front of a host given without scheme. Empty when none.
QString PegarHost();
// PegarHost + "/" + AServico, then AServico's own query, AParametros and the access key, every name and value
// percent-encoded. Raises when no host is configured. AServico is a path ("upload/", "pegararquivo") and may carry
// a fixed query; values that come from outside belong in AParametros.
QString PegarURL(const QString& AChaveAcesso, const QString& AServico, const Nutilhttp::TnParametros& AParametros = {});
// The logged user's portal access key (empty when he has none). Never log it.
QString GetSulmiAuth();
}  // namespace Nutilsulmi2

class TnKivSincUtils {
public:
  // Portal URL of a service; raises EVexta when the user has no access key or no portal host is configured.
  QString GetUrlOzi(const QString& AServico, const Nutilhttp::TnParametros& AParametros = {}) const;
  // POSTs AJson (UTF-8, "application/json; charset=utf-8") to the service; the reply text unchanged.
  QString ChamarWSOziPost(const QString& AServico, const QString& AJson) const;
  // Uploads a local file to "upload/<name>" ("&" in the name becomes "e"); the portal's id of the stored file.
  QString EnviarArquivoParaOzi(const QString& ANomeArquivo) const;
  // Asks where to save AArqNome and downloads the portal's file AIdArquivo there; nothing when the user cancels.
  void PegarArquivoOzi(const QString& AArqNome, const QString& AIdArquivo) const;
  // Downloads the portal's file AIdArquivo into ADestino. A refusal with a reply text raises
  // "Não foi possível efetuar o download do arquivo do Korvane Ozi:" and the reply quoted.
  void BaixarArquivoOzi(const QString& AIdArquivo, const QString& ADestino) const;

  // The text at a "/"-path of a help-desk document, trimmed; missing, JSON null and "null" give "".
  static QString GetValorJson(const Njson::TnJson& AJsonObject, const QString& ANome);
  // The same; an empty value raises EVexta 'Parâmetro "<path>" não especificado'.
  static QString ValidarGetValor(const Njson::TnJson& AJsonObject, const QString& ANome);

  // Tells the responsible users about a ticket event through the framework's notice manager.
  void GravarAviso(const QString& AIdChamado, const QString& ANumeroChamado, const QList<int>& AResponsaveis,
                   bool AEhNovo) const;
  static QString TabelaDummy(bool AColocarFrom);
  // Raises EVexta unless the logged user is the administrator (code 0).
  static void ValidarUsuarioAdmin();

  // An HTTP client for the portal: the portal's time limit, the access key registered as a secret.
  std::unique_ptr<Nutilhttp::TnHTTP> CriarHTTP(const QString& AContentType = QStringLiteral("application/json")) const;
  // Time limit of each portal call, in milliseconds.
  int Timeout() const { return FTimeout; }
  void SetTimeout(int AMilissegundos) { FTimeout = AMilissegundos; }

  // Filter of the save dialog for a file of extension AExtensao (with its dot).
  static QString FiltroSalvarArquivo(const QString& AExtensao);

private:
  int FTimeout = Nutilhttp::TnHTTP::TimeoutPadrao;
};

struct TnKivVextaCategorias {
  QString Id;
  QString Descricao;
  bool operator==(const TnKivVextaCategorias&) const = default;
};

// GET of the portal's ticket categories.
class TnKivWSGetCategorias {
public:
  QString Exec() const;
};

// Merges a category reply into KIVOVEXTACATEGORIA: known ids get the new description, new ids are inserted,
// categories the portal no longer lists stay.
class TnKivSincCategorias {
public:
  void Exec(const QString& AConteudo) const;
  // "items" of the reply, in order: "Id" and "Description" of each. A reply without that array raises EVexta.
  static QList<TnKivVextaCategorias> ExtrairCategorias(const QString& AConteudo);
  // One transaction of its own; an empty list does nothing.
  void Gravar(const QList<TnKivVextaCategorias>& ACategs) const;
};

TnKivSincUtils& SincUtils();
TnKivWSGetCategorias& WSGetCategorias();
TnKivSincCategorias& SincCategorias();
