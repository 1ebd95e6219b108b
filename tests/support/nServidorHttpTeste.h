#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the HTTP client and of the client portal. It lives in the test's
// own thread: the client's local event loop is what lets it answer. Each connection carries one request and gets
// one canned reply (or none), and every request that arrived whole is recorded.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QTcpServer;
class QTcpSocket;

struct TnPedidoHttpRecebido {
  QByteArray Metodo;
  QByteArray Caminho;  // with the query, as it came on the request line
  QList<QPair<QByteArray, QByteArray>> Cabecalhos;
  QByteArray Corpo;

  QByteArray Cabecalho(const QByteArray& ANome) const;  // the first of that name (any case); empty when missing
  QByteArray CaminhoSemConsulta() const;
};

struct TnRespostaHttpTeste {
  int Status = 200;
  QByteArray Corpo;
  QByteArray ContentType = "text/plain; charset=utf-8";
  bool Responder = true;  // false: keep the connection open and never answer (time-outs)
  // The body in this many pieces, one every IntervaloMs (a slow link); SoOPrimeiro sends the first one only and then
  // keeps the connection open without a word (a stalled link).
  int Pedacos = 1;
  int IntervaloMs = 0;
  bool SoOPrimeiro = false;
  bool SemTamanho = false;  // no Content-Length: the body ends when the connection closes
};

// Canned replies by path, query left out. An unknown path answers 404 echoing the request line, as many servers do
// in their error pages: whatever the client put in the URL may come back in the reply.
class TnServidorHttpTeste {
public:
  TnServidorHttpTeste();  // plain HTTP
  // AServidor: a TLS server, say, not listening yet (the caller includes its header).
  explicit TnServidorHttpTeste(std::unique_ptr<QTcpServer> AServidor);
  ~TnServidorHttpTeste();
  TnServidorHttpTeste(const TnServidorHttpTeste&) = delete;
  TnServidorHttpTeste& operator=(const TnServidorHttpTeste&) = delete;

  QString Url(const QString& ACaminho, const QString& AEsquema = QStringLiteral("http")) const;
  void Definir(const QByteArray& ACaminho, TnRespostaHttpTeste AResposta);
  const QList<TnPedidoHttpRecebido>& Pedidos() const { return FPedidos; }
  QList<QByteArray> Caminhos() const;  // of the requests in order, query left out

private:
  void Ler(QTcpSocket* ASocket);
  void Fechar(QTcpSocket* ASocket);

  std::unique_ptr<QTcpServer> FServidor;
  QHash<QByteArray, TnRespostaHttpTeste> FRespostas;
  QHash<QTcpSocket*, QByteArray> FBuffers;
  QList<TnPedidoHttpRecebido> FPedidos;
};
