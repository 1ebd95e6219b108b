#pragma once
// The HTTP client of the framework: one synchronous call at a time, over Qt Network, for the client portal and the
// other web services of the suite. A call runs a local event loop (user input excluded) until the reply is complete
// or the time limit passes; the caller's thread needs a Qt event dispatcher (the program's and the tests' main
// threads have one).
//
// Secrets never reach a message: the values of query parameters whose names look like keys or passwords are shown
// as ***, as is any text registered with AdicionarSegredo, also where a server echoes them back.
#include "core/nException_U.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class QNetworkAccessManager;

namespace Nutilhttp {

using TnParametros = QList<QPair<QString, QString>>;

// A reply that came back with a status outside 2xx. The message is ready for a user; the reply text is kept whole.
class EnHTTP : public Exception {
public:
  EnHTTP(int AStatusCode, QString AResposta, QString AUrl, QString AMessage)
      : Exception(std::move(AMessage)),
        FStatusCode(AStatusCode),
        FResposta(std::move(AResposta)),
        FUrl(std::move(AUrl)) {}
  int StatusCode() const noexcept { return FStatusCode; }
  // The body of the reply as the server sent it (secrets masked).
  const QString& Resposta() const noexcept { return FResposta; }
  // The address called, secrets masked.
  const QString& Url() const noexcept { return FUrl; }

private:
  int FStatusCode;
  QString FResposta;
  QString FUrl;
};

// Status and body of a finished request.
struct TnRespostaHTTP {
  int Status = 0;
  QByteArray Corpo;
  QByteArray ContentType;
  QList<QPair<QByteArray, QByteArray>> Cabecalhos;

  bool Sucesso() const { return Status >= 200 && Status <= 299; }
  // The body as text, in the charset the reply names (UTF-8 when it names none).
  QString Texto() const;
  // A header of the reply (case-insensitive name); empty when absent.
  QByteArray Cabecalho(const QByteArray& ANome) const;
};

// ABase + "/" + ACaminho (one slash between them) + the parameters as query items, in order. ACaminho is given
// decoded ("upload/nota fiscal.pdf") and may carry a query of its own after "?"; names and values are
// percent-encoded here, including "&", "=", "+", "%" and non-ASCII, so any text reaches the server as it is.
QString MontarURL(const QString& ABase, const QString& ACaminho, const TnParametros& AParametros = {});

// The URL with the values of secret-looking query parameters (names containing key, chave, access, token, senha,
// password, pwd, auth, secret, segredo) and any password in the user-info replaced by ***.
QString OcultarURL(const QString& AUrl);

// The extensions (without dot, lower case) of the files the client portal accepts.
const QStringList& ExtensoesSuportadas();

// Callback of upload and download progress: bytes done and total (-1 when unknown). Returning false cancels the
// request, which then raises EAbort.
using TnProgressoHTTP = std::function<bool(qint64 AFeito, qint64 ATotal)>;

class TnHTTP {
public:
  static constexpr int TimeoutPadrao = 30000;
  // The whole of a silent download (one without a progress callback, which nobody can cancel): half an hour holds
  // the largest attachment on a slow office link.
  static constexpr int PrazoDownloadPadrao = 30 * 60 * 1000;
  // The largest reply kept in memory (every call but Download, whose reply goes to a file in pieces).
  static constexpr qint64 TamanhoMaximoRespostaPadrao = 8 * 1024 * 1024;

  // AContentType: the body type of posts that name none.
  explicit TnHTTP(QString AContentType = QStringLiteral("application/json; charset=utf-8"));
  ~TnHTTP();
  TnHTTP(const TnHTTP&) = delete;
  TnHTTP& operator=(const TnHTTP&) = delete;

  // Time limit in milliseconds: for the whole request (sending, waiting and receiving), and for a download for each
  // silence (a large file on a slow link takes as long as it takes while data keeps coming).
  int Timeout() const { return FTimeout; }
  void SetTimeout(int AMilissegundos) { FTimeout = AMilissegundos; }
  // Time limit in milliseconds for the whole of a download that has no progress callback (0 = none): a server that
  // trickles a byte now and then never lets the silence limit pass, and would hold the program forever. A download
  // with a progress callback can be cancelled there and has no such limit.
  int PrazoDownload() const { return FPrazoDownload; }
  void SetPrazoDownload(int AMilissegundos) { FPrazoDownload = AMilissegundos; }
  // A reply longer than this (in bytes; 0 = no limit) is cut off and raises; downloads are not limited.
  qint64 TamanhoMaximoResposta() const { return FTamanhoMaximoResposta; }
  void SetTamanhoMaximoResposta(qint64 ABytes) { FTamanhoMaximoResposta = ABytes; }
  // Extra request header, sent with every following call; an empty value removes it.
  void SetCabecalho(const QString& ANome, const QString& AValor);
  // With AAtivo the calls that return TnRespostaHTTP hand back replies of any status instead of raising EnHTTP.
  // Transport failures (timeout, refused connection, TLS) always raise. Download always raises.
  void SetRespostaCrua(bool AAtivo) { FRespostaCrua = AAtivo; }
  void SetProgresso(TnProgressoHTTP AProgresso) { FProgresso = std::move(AProgresso); }
  // A text masked wherever this client reports an error (e.g. an access key carried in the path of a URL).
  void AdicionarSegredo(const QString& ASegredo);

  TnRespostaHTTP Get(const QString& AUrl);
  // Posts ACorpo with AContentType (empty: the client's content type).
  TnRespostaHTTP Post(const QString& AUrl, const QByteArray& ACorpo, const QString& AContentType = {});
  // Posts JSON text as UTF-8 with "application/json; charset=utf-8".
  TnRespostaHTTP PostJson(const QString& AUrl, const QString& AJson);
  // Posts the bytes of a device (open for reading) or a file as the raw body.
  TnRespostaHTTP PostArquivo(const QString& AUrl, QIODevice& AStream,
                             const QString& AContentType = QStringLiteral("application/octet-stream"));
  TnRespostaHTTP PostArquivo(const QString& AUrl, const QString& AArquivo,
                             const QString& AContentType = QStringLiteral("application/octet-stream"));
  // Posts a file as multipart/form-data: one part named ACampo carrying the file's name and bytes, plus the plain
  // text fields of ACampos before it.
  TnRespostaHTTP PostArquivoMultipart(const QString& AUrl, const QString& AArquivo,
                                      const QString& ACampo = QStringLiteral("file"), const TnParametros& ACampos = {},
                                      const QString& AContentType = QStringLiteral("application/octet-stream"));
  // Writes the reply into AArquivo, replacing it, only when the request succeeds. On a failure no file is left
  // behind (an existing file stays as it was) and the reply text stays in UltimaResposta.
  void Download(const QString& AUrl, const QString& AArquivo);

  // The operations as the module calls them: the reply text, raising on any failure.
  QString GetHttpOrHttps(const QString& AUrl, const QString& AContentType = {});
  QString PostHttpOrHttps(const QString& AUrl, const QString& ABody, const QString& AContentType = {});
  QString PostFileHttpOrHttps(const QString& AUrl, QIODevice& AStream,
                              const QString& AContentType = QStringLiteral("application/octet-stream"));
  static bool ExtensaoEhSuportada(const QString& AExtensao);

  // The last reply received (also of a failed request): its status (0 when none came) and its text.
  int UltimoStatus() const { return FUltimoStatus; }
  const QString& UltimaResposta() const { return FUltimaResposta; }

private:
  struct TnEnvio;
  TnRespostaHTTP Executar(const TnEnvio& AEnvio);
  TnRespostaHTTP EnviarDispositivo(const QString& AUrl, QIODevice& AStream, const QString& AContentType, bool ACrua);
  QString Mascarar(const QString& ATexto, const QString& AUrl) const;
  QNetworkAccessManager& Gerenciador();

  QString FContentType;
  int FTimeout = TimeoutPadrao;
  int FPrazoDownload = PrazoDownloadPadrao;
  qint64 FTamanhoMaximoResposta = TamanhoMaximoRespostaPadrao;
  bool FRespostaCrua = false;
  TnProgressoHTTP FProgresso;
  QList<QPair<QByteArray, QByteArray>> FCabecalhos;
  QStringList FSegredos;
  int FUltimoStatus = 0;
  QString FUltimaResposta;
  std::unique_ptr<QNetworkAccessManager> FGerenciador;
};

}  // namespace Nutilhttp
