/*
 * Sends HTTP requests and waits for the reply, giving callers a plain blocking call on top of Qt's
 * asynchronous network classes. The public calls fill a TnEnvio and pass it to Executar, which
 * sends it, waits in a local event loop and returns the reply or raises. Timers, a progress
 * callback and a size limit can each end the wait early. Replies are held in memory, except a
 * download's good reply, which goes to its file. Addresses and reply texts are masked before they
 * reach an error message or the trace.
 */
#include "net/Nutilhttp_U.h"

#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <optional>

#if QT_CONFIG(ssl)
#include <QSslError>
#endif

using Nutiltexto::Latin1;

namespace Nutilhttp {

namespace {

const QString Oculto = QStringLiteral("***");

// Servers echo what they were sent; a value this short is too common a word ("true", "1") to hunt in a reply.
constexpr int TamanhoMinimoSegredoEcoado = 6;

// Error pages can be whole HTML documents; the message keeps their start, the exception the whole text.
constexpr int TamanhoMaximoNaMensagem = 2000;

// Looks for the mark anywhere in the name, in any case, so "api_key" and "AccessToken" both count.
// A harmless name that happens to contain one is masked as well.
bool NomeSecreto(const QString& ANome) {
  static const char* const Marcas[] = {"key",      "chave", "access", "token",  "senha",
                                       "password", "pwd",   "auth",   "secret", "segredo"};
  const QString nome = ANome.toLower();
  for (const char* marca : Marcas)
    if (nome.contains(Latin1(marca))) return true;
  return false;
}

// Each query item of a URL as (decoded name, raw encoded value).
QList<QPair<QString, QString>> ItensConsulta(const QUrl& AUrl) {
  QList<QPair<QString, QString>> r;
  // Taken in encoded form so that the split is exact: an "&" inside a value is still "%26" here.
  const QString consulta = AUrl.query(QUrl::FullyEncoded);
  if (consulta.isEmpty()) return r;
  for (const QString& item : consulta.split(u'&')) {
    const qsizetype igual = item.indexOf(u'=');
    const QString nome = igual < 0 ? item : item.left(igual);
    const QString valor = igual < 0 ? QString() : item.mid(igual + 1);
    // The name is decoded so NomeSecreto sees plain letters, while the value stays as it appears
    // in the address, the form Mascarar has to find in a text. An item without "=" gets an empty
    // value.
    r.append({QUrl::fromPercentEncoding(nome.toUtf8()), valor});
  }
  return r;
}

// Opt-in trace "http" (marker "logar_http" beside the program): one line per call, secrets already masked.
void Rastrear(const QByteArray& AMetodo, const QString& AUrlOculta, const QString& AResultado) {
  static const QString Trace = QStringLiteral("http");
  // Asked first, so the line is not even put together while the trace is off.
  if (Nutil::TraceAtivo(Trace))
    Nutil::LogarTrace(Trace,
                      QString::fromLatin1(AMetodo) + u' ' + AUrlOculta + u' ' + AResultado);
}

// "30", "0,4": the time limit as a user reads it.
QString Segundos(int AMilissegundos) {
  return QString::number(AMilissegundos / 1000.0, 'g', 6).replace(u'.', u',');
}

QString Encurtar(const QString& ATexto) {
  const QString t = ATexto.trimmed();
  if (t.size() <= TamanhoMaximoNaMensagem) return t;
  return t.left(TamanhoMaximoNaMensagem) + QStringLiteral("...");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

QString TnRespostaHTTP::Texto() const {
  // charset=... of the Content-Type, when it names one Qt can decode; the portal answers in UTF-8.
  const QList<QByteArray> partes = ContentType.split(';');
  for (const QByteArray& parte : partes) {
    const QByteArray p = parte.trimmed();
    // The parameter name is matched in any case, and the value may come in quotes: charset="utf-8"
    // and Charset=utf-8 give the same decoder.
    if (!p.toLower().startsWith("charset=")) continue;
    QByteArray nome = p.mid(8).trimmed();
    if (nome.size() >= 2 && nome.startsWith('"') && nome.endsWith('"')) nome = nome.mid(1, nome.size() - 2);
    QStringDecoder decodificador(nome.constData());
    // A name Qt does not know leaves the loop going and ends in the UTF-8 reading below.
    if (decodificador.isValid()) return decodificador.decode(Corpo);
  }
  return QString::fromUtf8(Corpo);
}

QByteArray TnRespostaHTTP::Cabecalho(const QByteArray& ANome) const {
  // HTTP header names ignore case. Of a repeated header only the first value is returned.
  for (const auto& [nome, valor] : Cabecalhos)
    if (nome.compare(ANome, Qt::CaseInsensitive) == 0) return valor;
  return {};
}

// ---------------------------------------------------------------------------------------------------------------

QString MontarURL(const QString& ABase, const QString& ACaminho, const TnParametros& AParametros) {
  QUrl url(ABase.trimmed());
  QString caminho = ACaminho;
  QString consultaDoCaminho;
  // The query is split off the path first; setPath would otherwise encode the "?" and make it part
  // of the path.
  if (const qsizetype interrogacao = caminho.indexOf(u'?'); interrogacao >= 0) {
    consultaDoCaminho = caminho.mid(interrogacao + 1);
    caminho.truncate(interrogacao);
  }

  if (!caminho.isEmpty()) {
    QString base = url.path(QUrl::FullyDecoded);
    // Exactly one slash ends up at the joint: "/api" with "v1", "/api/" with "v1" and "/api/" with
    // "/v1" all give "/api/v1".
    const bool barraNaBase = base.endsWith(u'/');
    const bool barraNoCaminho = caminho.startsWith(u'/');
    if (barraNaBase && barraNoCaminho)
      caminho.remove(0, 1);
    else if (!barraNaBase && !barraNoCaminho)
      base += u'/';
    // DecodedMode takes the path as plain text: a blank becomes "%20", and a "%" in it is encoded
    // too, so the path must not come already encoded.
    url.setPath(base + caminho, QUrl::DecodedMode);
  }

  QStringList itens;
  // The base's own query comes first, then the path's, then the parameters. Nothing is replaced,
  // so a name present in two of them appears twice.
  if (const QString atual = url.query(QUrl::FullyEncoded); !atual.isEmpty()) itens << atual;
  if (!consultaDoCaminho.isEmpty()) itens << QUrl(QStringLiteral("?") + consultaDoCaminho).query(QUrl::FullyEncoded);
  // toPercentEncoding leaves only letters, digits and -._~ as they are: "&", "=", "+" and "%" inside a value
  // cannot be taken for delimiters or for a blank by the server.
  for (const auto& [nome, valor] : AParametros)
    itens << QString::fromLatin1(QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor));
  if (!itens.isEmpty()) url.setQuery(itens.join(u'&'), QUrl::StrictMode);
  return url.toString(QUrl::FullyEncoded);
}

QString OcultarURL(const QString& AUrl) {
  QUrl url(AUrl);
  // Text that does not parse as a URL has no parts to mask one by one, so it goes through the
  // general masker.
  if (!url.isValid()) return Nutil::OcultarSegredos(AUrl);
  if (!url.password().isEmpty()) url.setPassword(Oculto);
  const auto itens = ItensConsulta(url);
  if (!itens.isEmpty()) {
    QStringList partes;
    bool mudou = false;
    for (const auto& [nome, valor] : itens) {
      const QString nomeCodificado = QString::fromLatin1(QUrl::toPercentEncoding(nome));
      // "?token=abcdef&page=2" becomes "?token=***&page=2". The name stays readable, and an empty
      // value is left alone because there is nothing to hide.
      if (NomeSecreto(nome) && !valor.isEmpty()) {
        partes << nomeCodificado + u'=' + Oculto;
        mudou = true;
      } else {
        partes << (valor.isEmpty() ? nomeCodificado : nomeCodificado + u'=' + valor);
      }
    }
    // The query is written back only if something was masked; otherwise the address keeps its own
    // spelling.
    if (mudou) url.setQuery(partes.join(u'&'), QUrl::StrictMode);
  }
  return url.toString();
}

const QStringList& ExtensoesSuportadas() {
  // Lower case and without the dot, the form ExtensaoEhSuportada brings its argument to before
  // looking here.
  static const QStringList lista =
      QStringLiteral(
          "pdf;nhz;doc;docx;xml;zip;rar;ofc;ofx;xls;xlsx;jpg;jpeg;fpa;rem;ret;rtf;pot;odp;potm;odt;tab;"
          "html;csv;txt;bmp;png;ods;pfx")
          .split(u';');
  return lista;
}

// ---------------------------------------------------------------------------------------------------------------

struct TnHTTP::TnEnvio {
  // The body comes from one source: Executar takes Multipart if set, then Dispositivo, and
  // otherwise Corpo. A GET without Multipart sends none of them.
  QByteArray Metodo;
  QString Url;
  QString ContentType;
  QByteArray Corpo;
  // Not owned: the caller keeps it open until Executar returns.
  QIODevice* Dispositivo = nullptr;
  std::unique_ptr<QHttpMultiPart>* Multipart = nullptr;  // handed to the reply, which must outlive it
  QString ArquivoDestino;                                // download
  bool Crua = false;                                     // hand back replies of any status
};

TnHTTP::TnHTTP(QString AContentType) : FContentType(std::move(AContentType)) {}

TnHTTP::~TnHTTP() = default;

void TnHTTP::SetCabecalho(const QString& ANome, const QString& AValor) {
  const QByteArray nome = ANome.toUtf8();
  // Any spelling of the name is removed first, so a header is held once. An empty value therefore
  // just deletes it.
  FCabecalhos.removeIf([&](const auto& c) { return c.first.compare(nome, Qt::CaseInsensitive) == 0; });
  if (!AValor.isEmpty()) FCabecalhos.append({nome, AValor.toUtf8()});
}

void TnHTTP::AdicionarSegredo(const QString& ASegredo) {
  // An empty secret must stay out: replacing an empty text would scatter the mask between all the
  // characters.
  if (!ASegredo.isEmpty() && !FSegredos.contains(ASegredo)) FSegredos << ASegredo;
}

QNetworkAccessManager& TnHTTP::Gerenciador() {
  // Created on the first request and kept for the later ones. A QNetworkAccessManager belongs to
  // the thread that created it, so the object should be used from one thread.
  if (!FGerenciador) FGerenciador = std::make_unique<QNetworkAccessManager>();
  return *FGerenciador;
}

// Cleans a text that may quote the address or its secrets, such as an error message or a server's
// reply. The registered secrets are replaced whatever their length; values taken from the address
// must reach the minimum length.
QString TnHTTP::Mascarar(const QString& ATexto, const QString& AUrl) const {
  QString r = ATexto;
  const QUrl url(AUrl);
  const QString urlOculta = OcultarURL(AUrl);
  // Whole addresses first (Qt's error texts quote the URL in more than one spelling), then the bare values.
  for (const QString& forma : {AUrl, url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString(),
                               QUrl::fromPercentEncoding(url.toEncoded())})
    if (!forma.isEmpty() && forma != urlOculta) r.replace(forma, urlOculta);

  QStringList valores = FSegredos;
  if (const QString senha = url.password(QUrl::FullyDecoded); senha.size() >= TamanhoMinimoSegredoEcoado)
    valores << senha;
  for (const auto& [nome, valor] : ItensConsulta(url)) {
    if (!NomeSecreto(nome) || valor.size() < TamanhoMinimoSegredoEcoado) continue;
    // Both spellings, since a server may echo the value as sent or already decoded.
    valores << valor << QUrl::fromPercentEncoding(valor.toUtf8());
  }
  // Longest first: with "abcdef" and "abcdefgh" both listed, replacing the shorter one first would
  // leave "***gh" in the text.
  std::sort(valores.begin(), valores.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& v : valores)
    if (!v.isEmpty()) r.replace(v, Oculto);
  return r;
}

// Blocks until the reply ends, a limit is passed or the callback cancels. A 2xx reply is returned,
// as is one of any status if Crua is set and there is no file; everything else leaves as an
// exception.
TnRespostaHTTP TnHTTP::Executar(const TnEnvio& AEnvio) {
  const QString urlOculta = Mascarar(OcultarURL(AEnvio.Url), AEnvio.Url);
  // Cleared first, so a call that fails before any reply does not show the status and text of the
  // one before.
  FUltimoStatus = 0;
  FUltimaResposta.clear();

  const QUrl url(AEnvio.Url);
  const QString esquema = url.scheme().toLower();
  // QNetworkAccessManager would also open other schemes, such as file:, so only the two meant here
  // get through.
  if (!url.isValid() || url.host().isEmpty() ||
      (esquema != QStringLiteral("http") && esquema != QStringLiteral("https")))
    throw Exception(QStringLiteral("Endereço inválido: %1").arg(urlOculta));

  // A download lands in a temporary file that replaces the target only once the whole reply arrived.
  std::optional<QSaveFile> destino;
  if (!AEnvio.ArquivoDestino.isEmpty()) {
    // Opened before the request goes out, so a target that cannot be written fails without
    // troubling the server.
    destino.emplace(AEnvio.ArquivoDestino);
    if (!destino->open(QIODevice::WriteOnly))
      throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(AEnvio.ArquivoDestino), destino->errorString()));
  }

  QNetworkRequest pedido(url);
  pedido.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("nLumo"));
  // A multipart body gets its content type from Qt, with the boundary that separates its parts;
  // one set here would lose that boundary.
  if (!AEnvio.ContentType.isEmpty() && !AEnvio.Multipart)
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, AEnvio.ContentType.toUtf8());
  // Applied after the defaults, so a header given through SetCabecalho wins over them.
  for (const auto& [nome, valor] : FCabecalhos) pedido.setRawHeader(nome, valor);
  // Only the bytes from the current position on are sent, so only they are counted. A sequential
  // device cannot tell its size.
  if (AEnvio.Dispositivo && !AEnvio.Dispositivo->isSequential())
    pedido.setHeader(QNetworkRequest::ContentLengthHeader, AEnvio.Dispositivo->size() - AEnvio.Dispositivo->pos());

  QNetworkAccessManager& gerenciador = Gerenciador();
  std::unique_ptr<QNetworkReply> resposta;
  if (AEnvio.Multipart) {
    resposta.reset(gerenciador.post(pedido, AEnvio.Multipart->get()));
    // The reply becomes the owner, because Qt reads the parts while it is sending and they must
    // live as long as it does.
    AEnvio.Multipart->release()->setParent(resposta.get());
  } else if (AEnvio.Metodo == "POST" && AEnvio.Dispositivo) {
    resposta.reset(gerenciador.post(pedido, AEnvio.Dispositivo));
  } else if (AEnvio.Metodo == "POST") {
    resposta.reset(gerenciador.post(pedido, AEnvio.Corpo));
  } else if (AEnvio.Metodo == "GET") {
    resposta.reset(gerenciador.get(pedido));
  } else if (AEnvio.Dispositivo) {
    resposta.reset(gerenciador.sendCustomRequest(pedido, AEnvio.Metodo, AEnvio.Dispositivo));
  } else {
    resposta.reset(gerenciador.sendCustomRequest(pedido, AEnvio.Metodo, AEnvio.Corpo));
  }
  QNetworkReply* r = resposta.get();

  QEventLoop laco;
  // For an ordinary call this limits the whole wait. A download restarts it with each piece
  // received, so there it measures silence.
  QTimer relogio;
  relogio.setSingleShot(true);
  QTimer prazo;  // the whole of a silent download
  prazo.setSingleShot(true);
  // The overall limit applies only to a download without a progress callback, since a callback can
  // stop a long one by itself.
  const bool comPrazo = destino && !FProgresso && FPrazoDownload > 0;
  bool cancelado = false;
  std::exception_ptr erroProgresso;
  QStringList errosTls;
  QByteArray corpo;      // the reply, read as it comes (of a download: only a failed one, kept apart from the file)
  bool excedeu = false;  // the reply passed the size limit
  const qint64 limite = FTamanhoMaximoResposta;
  // Asked afresh each time, because the status is unknown until the headers arrive; before that it
  // reads as 0, which is no success.
  const auto sucesso = [r] {
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
  };
  // A download's good reply goes to its file and may be of any size; everything else is held in memory.
  const auto limitado = [&] { return limite > 0 && !(destino && sucesso()); };

  // The end of the reply and both timers leave the loop the same way; the code after it tells them
  // apart by isFinished, the flags and the state of prazo.
  QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
  QObject::connect(&relogio, &QTimer::timeout, &laco, &QEventLoop::quit);
  QObject::connect(&prazo, &QTimer::timeout, &laco, &QEventLoop::quit);
#if QT_CONFIG(ssl)
  // Reported, never ignored: the reply then fails with a handshake error.
  QObject::connect(r, &QNetworkReply::sslErrors, &laco, [&](const QList<QSslError>& AErros) {
    for (const QSslError& e : AErros) errosTls << e.errorString();
  });
#endif
  const auto progresso = [&](qint64 AFeito, qint64 ATotal) {
    // Once it has cancelled or thrown, the callback is not called again, even if more signals are
    // already on their way.
    if (!FProgresso || cancelado || erroProgresso) return;
    // Nothing may unwind through Qt's event loop: a throwing callback is carried out and raised after it.
    try {
      if (!FProgresso(AFeito, ATotal)) cancelado = true;
    } catch (...) {
      erroProgresso = std::current_exception();
    }
    if (cancelado || erroProgresso) laco.quit();
  };
  // One callback serves both directions, so its count starts again when the reply begins to
  // arrive. Qt gives a total of -1 when the size is unknown.
  QObject::connect(r, &QNetworkReply::uploadProgress, &laco, progresso);
  QObject::connect(r, &QNetworkReply::downloadProgress, &laco, progresso);
  QObject::connect(r, &QNetworkReply::metaDataChanged, &laco, [&] {
    // A declared length over the limit is refused before its first byte.
    const QVariant tamanho = r->header(QNetworkRequest::ContentLengthHeader);
    if (limitado() && tamanho.isValid() && tamanho.toLongLong() > limite) {
      excedeu = true;
      laco.quit();
    }
  });
  QObject::connect(r, &QNetworkReply::readyRead, &laco, [&] {
    if (excedeu) return;
    if (destino && FTimeout > 0) relogio.start(FTimeout);  // a download times out on silence, not on its length
    // Only a good reply touches the file. The body of an error page is gathered in memory and ends
    // up in the exception.
    if (destino && sucesso()) {
      destino->write(r->readAll());
      return;
    }
    corpo += r->readAll();
    // The declared length may be missing, so the bytes received are counted as well.
    if (limitado() && corpo.size() > limite) {
      excedeu = true;
      laco.quit();
    }
  });

  QElapsedTimer cronometro;
  cronometro.start();
  if (FTimeout > 0) relogio.start(FTimeout);
  if (comPrazo) prazo.start(FPrazoDownload);
  // The test avoids waiting for a finished signal that has already passed. Keyboard and mouse
  // events are held back, so the user cannot start something else in the middle of the call.
  if (!r->isFinished()) laco.exec(QEventLoop::ExcludeUserInputEvents);
  // Must be read before the stop below: until then an inactive single-shot timer can only mean
  // that it fired.
  const bool prazoEsgotado = comPrazo && !prazo.isActive();
  relogio.stop();
  prazo.stop();

  const auto recusarExcesso = [&] {
    // Disconnected first because abort emits finished, and the handlers must not run again for a
    // reply being thrown away.
    QObject::disconnect(r, nullptr, &laco, nullptr);
    FUltimoStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r->abort();
    if (destino) destino->cancelWriting();
    Rastrear(AEnvio.Metodo, urlOculta, QStringLiteral("resposta acima do limite"));
    throw Exception(QStringLiteral("A resposta de %1 passou do limite de %2 bytes e foi interrompida.")
                        .arg(urlOculta, QString::number(limite)));
  };
  // The loop was left early. The callback's own exception comes first, then its cancellation, then
  // the size limit, and what remains is one of the two time limits.
  if (!r->isFinished()) {
    QObject::disconnect(r, nullptr, &laco, nullptr);
    if (excedeu && !erroProgresso && !cancelado) recusarExcesso();
    r->abort();
    if (destino) destino->cancelWriting();
    if (erroProgresso) std::rethrow_exception(erroProgresso);
    if (cancelado) throw EAbort();
    Rastrear(AEnvio.Metodo, urlOculta, QStringLiteral("tempo esgotado"));
    if (prazoEsgotado)
      throw Exception(QStringLiteral("Tempo esgotado: o download de %1 não terminou em %2 s.")
                          .arg(urlOculta, Segundos(FPrazoDownload)));
    if (destino)
      throw Exception(QStringLiteral("Tempo esgotado (%1 s sem receber dados) ao aguardar a resposta de %2")
                          .arg(Segundos(FTimeout), urlOculta));
    throw Exception(
        QStringLiteral("Tempo esgotado (%1 s) ao aguardar a resposta de %2").arg(Segundos(FTimeout), urlOculta));
  }
  // The callback may have thrown or cancelled on the last progress of a reply that still finished.
  // The file is not committed, so QSaveFile drops what was written.
  if (erroProgresso) std::rethrow_exception(erroProgresso);
  if (cancelado) throw EAbort();

  TnRespostaHTTP resultado;
  resultado.Status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  resultado.ContentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  resultado.Cabecalhos = r->rawHeaderPairs();
  // Whatever arrived after the last readyRead, or the whole reply if it had finished before the
  // loop ran.
  const QByteArray resto = r->readAll();
  if (destino && resultado.Sucesso()) {
    destino->write(resto);
  } else {
    corpo += resto;
    // Repeats the limit for those last bytes, which the readyRead handler never counted.
    if (excedeu || (limitado() && corpo.size() > limite)) recusarExcesso();
    resultado.Corpo = std::move(corpo);
  }

  FUltimoStatus = resultado.Status;
  // Only this copy is masked; the caller gets Corpo as the server sent it. After a good download
  // it is empty, because the content went to the file.
  FUltimaResposta = Mascarar(resultado.Texto(), AEnvio.Url);
  Rastrear(AEnvio.Metodo, urlOculta, QStringLiteral("-> %1 em %2 ms").arg(resultado.Status).arg(cronometro.elapsed()));

  const auto descartar = [&] {
    if (destino) destino->cancelWriting();
  };
  const QString erroQt = Mascarar(r->errorString(), AEnvio.Url);

  if (resultado.Status == 0) {  // no HTTP reply at all
    descartar();
    // Certificate trouble is reported apart from a plain connection failure, with Qt's list of
    // reasons when there is one.
    if (!errosTls.isEmpty() || r->error() == QNetworkReply::SslHandshakeFailedError)
      throw Exception(
          QStringLiteral("Erro de segurança (TLS) ao acessar %1: %2")
              .arg(urlOculta, errosTls.isEmpty() ? erroQt : Mascarar(errosTls.join(QStringLiteral("; ")), AEnvio.Url)));
    throw Exception(QStringLiteral("Não foi possível acessar %1: %2").arg(urlOculta, erroQt));
  }

  if (!resultado.Sucesso()) {
    descartar();
    // A download never returns a failed reply, even with Crua set: its caller receives no result
    // to inspect, so it has to raise.
    if (AEnvio.Crua && !destino) return resultado;
    // The server's own words come first, then the reason phrase of the status line, then Qt's
    // error text.
    QString detalhe = Encurtar(FUltimaResposta);
    if (detalhe.isEmpty()) detalhe = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (detalhe.isEmpty()) detalhe = erroQt;
    // The message carries the shortened text and the exception the whole one, both masked.
    throw EnHTTP(resultado.Status, FUltimaResposta, urlOculta,
                 Nutil::OcultarSegredos(QStringLiteral("Erro HTTP %1 ao acessar %2: %3")
                                            .arg(QString::number(resultado.Status), urlOculta, detalhe)));
  }

  // The status arrived with the headers, so a connection lost later still shows 200 here. Without
  // this test half a body would pass for a whole one.
  if (r->error() != QNetworkReply::NoError) {  // a 2xx reply cut short
    descartar();
    throw Exception(QStringLiteral("A resposta de %1 chegou incompleta: %2").arg(urlOculta, erroQt));
  }

  // The commit puts the temporary file in the target's place. It also fails if an earlier write
  // did, which is why the write calls are not checked one by one.
  if (destino && !destino->commit())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(AEnvio.ArquivoDestino), destino->errorString()));
  return resultado;
}

// ---------------------------------------------------------------------------------------------------------------

TnRespostaHTTP TnHTTP::Get(const QString& AUrl) {
  TnEnvio envio;
  envio.Metodo = "GET";
  envio.Url = AUrl;
  envio.Crua = FRespostaCrua;
  return Executar(envio);
}

TnRespostaHTTP TnHTTP::Post(const QString& AUrl, const QByteArray& ACorpo, const QString& AContentType) {
  TnEnvio envio;
  envio.Metodo = "POST";
  envio.Url = AUrl;
  envio.Corpo = ACorpo;
  // A type given for this call wins over the one set in the constructor.
  envio.ContentType = AContentType.isEmpty() ? FContentType : AContentType;
  envio.Crua = FRespostaCrua;
  return Executar(envio);
}

TnRespostaHTTP TnHTTP::PostJson(const QString& AUrl, const QString& AJson) {
  return Post(AUrl, AJson.toUtf8(), QStringLiteral("application/json; charset=utf-8"));
}

// Sends the stream from its current position, so a caller that has just written to it must rewind
// it first. ACrua is a parameter because PostFileHttpOrHttps needs errors raised whatever
// FRespostaCrua says.
TnRespostaHTTP TnHTTP::EnviarDispositivo(const QString& AUrl, QIODevice& AStream, const QString& AContentType,
                                         bool ACrua) {
  if (!AStream.isOpen() || !AStream.isReadable())
    throw Exception(
        QStringLiteral("O conteúdo a enviar para %1 não está aberto para leitura").arg(Mascarar(OcultarURL(AUrl), AUrl)));
  TnEnvio envio;
  envio.Metodo = "POST";
  envio.Url = AUrl;
  envio.Dispositivo = &AStream;
  envio.ContentType = AContentType.isEmpty() ? FContentType : AContentType;
  envio.Crua = ACrua;
  return Executar(envio);
}

TnRespostaHTTP TnHTTP::PostArquivo(const QString& AUrl, QIODevice& AStream, const QString& AContentType) {
  return EnviarDispositivo(AUrl, AStream, AContentType, FRespostaCrua);
}

namespace {
std::unique_ptr<QFile> AbrirParaEnvio(const QString& AArquivo) {
  auto arquivo = std::make_unique<QFile>(AArquivo);
  if (!arquivo->open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(AArquivo), arquivo->errorString()));
  return arquivo;
}
}  // namespace

TnRespostaHTTP TnHTTP::PostArquivo(const QString& AUrl, const QString& AArquivo, const QString& AContentType) {
  // Closed on return, which is soon enough because the call blocks until the sending is over.
  const std::unique_ptr<QFile> arquivo = AbrirParaEnvio(AArquivo);
  return PostArquivo(AUrl, *arquivo, AContentType);
}

TnRespostaHTTP TnHTTP::PostArquivoMultipart(const QString& AUrl, const QString& AArquivo, const QString& ACampo,
                                            const TnParametros& ACampos, const QString& AContentType) {
  // The names go inside quotes in a header line: a quote would end the value early and a line
  // break would end the header. For example, a"b is sent as a_b.
  const auto aspas = [](QString ATexto) {
    ATexto.replace(u'"', u'_').remove(u'\r').remove(u'\n');
    return ATexto.toUtf8();
  };
  auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  for (const auto& [nome, valor] : ACampos) {
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"" + aspas(nome) + '"'));
    parte.setBody(valor.toUtf8());
    multipart->append(parte);
  }
  std::unique_ptr<QFile> arquivo = AbrirParaEnvio(AArquivo);
  QHttpPart parteArquivo;
  parteArquivo.setHeader(QNetworkRequest::ContentDispositionHeader,
                         QByteArray("form-data; name=\"" + aspas(ACampo) + "\"; filename=\"" +
                                    aspas(QFileInfo(AArquivo).fileName()) + '"'));
  parteArquivo.setHeader(QNetworkRequest::ContentTypeHeader, AContentType.toUtf8());
  parteArquivo.setBodyDevice(arquivo.get());
  // The part only borrows the device. Hanging the file on the multipart, which Executar hangs on
  // the reply, keeps it open while sending and deletes it with the reply.
  arquivo.release()->setParent(multipart.get());
  multipart->append(parteArquivo);

  TnEnvio envio;
  envio.Metodo = "POST";
  envio.Url = AUrl;
  // Passed by the address of the unique_ptr: if Executar raises before posting, the multipart is
  // still freed here, and once posted it is released to the reply.
  envio.Multipart = &multipart;
  envio.Crua = FRespostaCrua;
  return Executar(envio);
}

void TnHTTP::Download(const QString& AUrl, const QString& AArquivo) {
  TnEnvio envio;
  envio.Metodo = "GET";
  envio.Url = AUrl;
  envio.ArquivoDestino = AArquivo;
  // Crua stays false, and a status outside 2xx raises EnHTTP with the previous target file left
  // untouched.
  Executar(envio);
}

QString TnHTTP::GetHttpOrHttps(const QString& AUrl, const QString& AContentType) {
  TnEnvio envio;
  envio.Metodo = "GET";
  envio.Url = AUrl;
  envio.ContentType = AContentType;
  // FRespostaCrua is not consulted in this call: the caller sees just the text, so a failed status
  // must raise or it would pass for content.
  return Executar(envio).Texto();
}

QString TnHTTP::PostHttpOrHttps(const QString& AUrl, const QString& ABody, const QString& AContentType) {
  TnEnvio envio;
  envio.Metodo = "POST";
  envio.Url = AUrl;
  envio.Corpo = ABody.toUtf8();
  envio.ContentType = AContentType.isEmpty() ? FContentType : AContentType;
  return Executar(envio).Texto();
}

QString TnHTTP::PostFileHttpOrHttps(const QString& AUrl, QIODevice& AStream, const QString& AContentType) {
  return EnviarDispositivo(AUrl, AStream, AContentType, false).Texto();
}

bool TnHTTP::ExtensaoEhSuportada(const QString& AExtensao) {
  QString extensao = AExtensao.trimmed().toLower();
  // One leading dot is accepted, so ".PDF" and "pdf" give the same answer; a blank or a lone dot
  // is refused.
  if (extensao.startsWith(u'.')) extensao.remove(0, 1);
  return !extensao.isEmpty() && ExtensoesSuportadas().contains(extensao);
}

}  // namespace Nutilhttp
