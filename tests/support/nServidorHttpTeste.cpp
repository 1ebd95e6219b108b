/*
 * Answers HTTP requests over QTcpServer from the event loop of the thread that made it. Each
 * accepted socket gets its own buffer in FBuffers, and Ler adds to it on every arrival until a
 * whole request is there. The request is then recorded in FPedidos, matched by path against
 * FRespostas and answered at once, in timed pieces or not at all. Replies must be set with Definir
 * before the client asks, since the lookup happens as the request completes.
 */
#include "nServidorHttpTeste.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <stdexcept>

QByteArray TnPedidoHttpRecebido::Cabecalho(const QByteArray& ANome) const {
  for (const auto& [nome, valor] : Cabecalhos)
    if (nome.compare(ANome, Qt::CaseInsensitive) == 0) return valor;
  return {};
}

QByteArray TnPedidoHttpRecebido::CaminhoSemConsulta() const {
  const qsizetype interrogacao = Caminho.indexOf('?');
  return interrogacao < 0 ? Caminho : Caminho.left(interrogacao);
}

TnServidorHttpTeste::TnServidorHttpTeste() : TnServidorHttpTeste(std::make_unique<QTcpServer>()) {}

// The loop drains the queue, as one signal may stand for several connections. Bytes that came
// before readyRead was connected would raise no further signal, hence the direct call to Ler. With
// no port given to listen, the system picks a free one, which Url reads back.
TnServidorHttpTeste::TnServidorHttpTeste(std::unique_ptr<QTcpServer> AServidor) : FServidor(std::move(AServidor)) {
  QObject::connect(FServidor.get(), &QTcpServer::pendingConnectionAvailable, FServidor.get(), [this] {
    while (QTcpSocket* s = FServidor->nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Ler(s); });
      QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
        FBuffers.remove(s);
        s->deleteLater();
      });
      if (s->bytesAvailable()) Ler(s);
    }
  });
  if (!FServidor->listen(QHostAddress::LocalHost)) throw std::runtime_error("servidor de teste não abriu");
}

// Members die in reverse order of declaration, so FServidor, declared first, would outlive
// FBuffers, which the disconnected handler still uses.
TnServidorHttpTeste::~TnServidorHttpTeste() {
  // The sockets go with the server, and may still signal while they go: the rest must be alive then.
  FServidor.reset();
}

// The path goes in last, so a "%20" in it is not taken for a marker by a later arg.
QString TnServidorHttpTeste::Url(const QString& ACaminho, const QString& AEsquema) const {
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(AEsquema).arg(FServidor->serverPort()).arg(ACaminho);
}

// A second call for the same path replaces the reply. Ler looks up without the query, so a path
// given here with "?" never matches.
void TnServidorHttpTeste::Definir(const QByteArray& ACaminho, TnRespostaHttpTeste AResposta) {
  FRespostas[ACaminho] = std::move(AResposta);
}

QList<QByteArray> TnServidorHttpTeste::Caminhos() const {
  QList<QByteArray> r;
  for (const TnPedidoHttpRecebido& p : FPedidos) r << p.CaminhoSemConsulta();
  return r;
}

void TnServidorHttpTeste::Ler(QTcpSocket* ASocket) {
  QByteArray& buffer = FBuffers[ASocket];
  buffer += ASocket->readAll();
  const qsizetype fimCabecalho = buffer.indexOf("\r\n\r\n");
  if (fimCabecalho < 0) {
    // Whatever is no HTTP request (a TLS greeting on a plain server, say) is cut at once.
    if (!buffer.isEmpty() && !buffer.startsWith("GET ") && !buffer.startsWith("POST ")) Fechar(ASocket);
    return;
  }
  const QList<QByteArray> linhas = buffer.left(fimCabecalho).split('\n');
  const QList<QByteArray> pedidoLinha = linhas.value(0).trimmed().split(' ');
  if (pedidoLinha.size() != 3) return Fechar(ASocket);
  TnPedidoHttpRecebido pedido;
  pedido.Metodo = pedidoLinha[0];
  pedido.Caminho = pedidoLinha[1];
  qsizetype tamanho = 0;
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const qsizetype doisPontos = linhas[i].indexOf(':');
    if (doisPontos < 0) continue;
    const QByteArray nome = linhas[i].left(doisPontos).trimmed();
    const QByteArray valor = linhas[i].mid(doisPontos + 1).trimmed();
    pedido.Cabecalhos.append({nome, valor});
    if (nome.compare("Content-Length", Qt::CaseInsensitive) == 0) tamanho = valor.toLongLong();
  }
  // With the blank line found at 50 and a Content-Length of 10, 64 bytes are needed; until then
  // the buffer stays and is parsed again on the next arrival.
  if (buffer.size() < fimCabecalho + 4 + tamanho) return;  // body still coming
  pedido.Corpo = buffer.mid(fimCabecalho + 4, tamanho);
  FBuffers.remove(ASocket);
  FPedidos.append(pedido);

  TnRespostaHttpTeste resposta;
  if (const auto definida = FRespostas.constFind(pedido.CaminhoSemConsulta()); definida != FRespostas.cend()) {
    resposta = *definida;
  } else {
    resposta.Status = 404;
    resposta.Corpo = "caminho desconhecido: " + pedido.Metodo + ' ' + pedido.Caminho;
  }
  if (!resposta.Responder) return;
  QByteArray texto = "HTTP/1.1 " + QByteArray::number(resposta.Status) + " Status\r\n";
  texto += "Content-Type: " + resposta.ContentType + "\r\n";
  if (!resposta.SemTamanho) texto += "Content-Length: " + QByteArray::number(resposta.Corpo.size()) + "\r\n";
  texto += "Connection: close\r\n\r\n";
  if (resposta.Pedacos <= 1) {
    texto += resposta.Corpo;
    ASocket->write(texto);
    ASocket->disconnectFromHost();
    return;
  }
  // Rounded up: 10 bytes in 3 pieces gives 4, so 4, 4 and 2 are sent.
  const qsizetype tamanhoPedaco = (resposta.Corpo.size() + resposta.Pedacos - 1) / resposta.Pedacos;
  // Shared because the timer's callback outlives this call and shortens it at each tick.
  auto resto = std::make_shared<QByteArray>(resposta.Corpo.mid(tamanhoPedaco));
  ASocket->write(texto + resposta.Corpo.left(tamanhoPedaco));
  if (resposta.SoOPrimeiro) return;
  auto* relogio = new QTimer(ASocket);  // goes with the socket
  QObject::connect(relogio, &QTimer::timeout, ASocket, [ASocket, relogio, resto, tamanhoPedaco] {
    ASocket->write(resto->left(tamanhoPedaco));
    resto->remove(0, tamanhoPedaco);
    if (!resto->isEmpty()) return;
    relogio->stop();
    ASocket->disconnectFromHost();
  });
  relogio->start(resposta.IntervaloMs);
}

// Ends the buffer Ler holds by reference, so Ler must return right after calling this.
void TnServidorHttpTeste::Fechar(QTcpSocket* ASocket) {
  FBuffers.remove(ASocket);
  ASocket->abort();
}
