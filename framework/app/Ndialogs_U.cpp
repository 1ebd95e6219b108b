/*
 * Routes every dialog of the program through one replaceable service and supplies the scripted
 * service that stands in when no other is installed. The free functions in Ndialogs fetch the
 * current service and pass the call on; the scripted one first records the dialog, then takes one
 * answer from the front of its queue, or falls back to a default when the queue is empty. An
 * answer that does not fit raises an Exception that names the dialog. Answers must therefore be
 * queued before the code under test runs, in the order its dialogs appear.
 */
#include "app/Ndialogs_U.h"

#include "core/nException_U.h"

#include <QCoreApplication>
#include <QThread>

namespace {

QString NomeDialogo(TnTipoDialogo ATipo) {
  switch (ATipo) {
    case TnTipoDialogo::Mensagem: return QStringLiteral("mensagem");
    case TnTipoDialogo::ShowMessage: return QStringLiteral("aviso");
    case TnTipoDialogo::InputQuery: return QStringLiteral("entrada de texto");
    case TnTipoDialogo::AbrirArquivo: return QStringLiteral("abrir arquivo");
    case TnTipoDialogo::AbrirArquivos: return QStringLiteral("abrir arquivos");
    case TnTipoDialogo::SalvarArquivo: return QStringLiteral("salvar arquivo");
    case TnTipoDialogo::SelecionarPasta: return QStringLiteral("selecionar pasta");
    case TnTipoDialogo::Menu: return QStringLiteral("menu");
  }
  return {};
}

// Applied by the free nMessageDlg for whichever service is installed, and again by the scripted
// one, which can also be called directly. The index check there thus has at least one button to
// work with.
QStringList BotoesOuOk(const QStringList& AButtons) {
  return AButtons.isEmpty() ? QStringList{QStringLiteral("OK")} : AButtons;
}

}  // namespace

void TnDialogosRoteirizados::ResponderBotao(int AIndice) { FFila.push_back(TnBotao{AIndice, {}}); }

// The caption decides when it is not empty. An empty caption leaves index -1, which means closed
// without a button.
void TnDialogosRoteirizados::ResponderBotao(const QString& ACaption) { FFila.push_back(TnBotao{-1, ACaption}); }

void TnDialogosRoteirizados::ResponderTexto(const QString& ATexto) { FFila.push_back(TnTexto{ATexto}); }

void TnDialogosRoteirizados::CancelarEntrada() { FFila.push_back(TnCancelar{}); }

// An empty path is queued as an empty list, which a chooser reports as cancelled.
void TnDialogosRoteirizados::ResponderArquivo(const QString& ACaminho) {
  FFila.push_back(TnArquivos{ACaminho.isEmpty() ? QStringList{} : QStringList{ACaminho}});
}

void TnDialogosRoteirizados::ResponderArquivos(const QStringList& ACaminhos) { FFila.push_back(TnArquivos{ACaminhos}); }

QStringList TnDialogosRoteirizados::Mensagens() const {
  QStringList r;
  for (const auto& d : FRegistros)
    if (d.Tipo == TnTipoDialogo::Mensagem || d.Tipo == TnTipoDialogo::ShowMessage) r << d.Texto;
  return r;
}

// Returns to the state of a new object: -2 stands for no fixed index, since -1 is already a valid
// answer.
void TnDialogosRoteirizados::Limpar() {
  FFila.clear();
  FRegistros.clear();
  FRespostaPadrao = -2;
  FRespostaPadraoCaption.clear();
  FEstrito = false;
}

// Takes the dialog's kind from the last record, so each dialog must add its record before it can
// raise. In strict mode an unanswered message "Salvar?" gives: Diálogo roteirizado: mensagem
// "Salvar?" sem resposta na fila.
void TnDialogosRoteirizados::ErroRoteiro(const QString& ADialogo, const QString& AEsperado) const {
  throw Exception(QStringLiteral("Diálogo roteirizado: %1 \"%2\" %3.").arg(NomeDialogo(FRegistros.back().Tipo),
                                                                          ADialogo, AEsperado));
}

int TnDialogosRoteirizados::nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons,
                                        int ADefault) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::Mensagem;
  reg.TipoMensagem = ATipo;
  reg.Texto = AMensagem;
  reg.Botoes = BotoesOuOk(AButtons);
  reg.Padrao = ADefault;
  FRegistros.push_back(reg);
  // Refers to the stored record, so the answer set at the end reaches Registros(). It stays valid
  // because nothing is added to the vector before the return. When the script raises, the record
  // remains with Resposta at -1.
  TnDialogoRegistrado& r = FRegistros.back();

  int resposta = -1;
  if (FFila.empty()) {
    if (FEstrito) ErroRoteiro(AMensagem, QStringLiteral("sem resposta na fila"));
    // The order of precedence is caption, fixed index, the dialog's own default. With "Não" set as
    // caption, a Sim/Não message answers 1, while a message with only OK has no match and keeps
    // the index chosen here.
    resposta = FRespostaPadrao != -2 ? FRespostaPadrao : ADefault;
    if (!FRespostaPadraoCaption.isEmpty())
      for (int i = 0; i < r.Botoes.size(); ++i)
        if (r.Botoes.at(i).compare(FRespostaPadraoCaption, Qt::CaseInsensitive) == 0) resposta = i;
  } else {
    // Copied out before the pop, because the pointer taken by get_if must outlive the queue's
    // element.
    TnResposta frente = FFila.front();
    FFila.pop_front();
    const auto* botao = std::get_if<TnBotao>(&frente);
    if (!botao) ErroRoteiro(AMensagem, QStringLiteral("recebeu uma resposta que não é um botão"));
    if (botao->Caption.isEmpty()) {
      resposta = botao->Indice;
    } else {
      resposta = -1;
      for (int i = 0; i < r.Botoes.size(); ++i)
        if (r.Botoes.at(i).compare(botao->Caption, Qt::CaseInsensitive) == 0) resposta = i;
      if (resposta < 0)
        ErroRoteiro(AMensagem, QStringLiteral("não tem o botão '%1' (botões: %2)")
                                   .arg(botao->Caption, r.Botoes.join(QStringLiteral(", "))));
    }
  }
  // Checks defaults as well as queued answers. With two buttons -1, 0 and 1 pass and 2 raises; a
  // fixed default of 1 raises on a message that has only OK.
  if (resposta < -1 || resposta >= r.Botoes.size())
    ErroRoteiro(AMensagem, QStringLiteral("não tem o botão de índice %1").arg(resposta));
  r.Resposta = resposta;
  return resposta;
}

// Has one possible outcome, so it takes nothing from the queue and does not raise in strict mode.
// A script must not queue a button for it, or the next dialog would receive that answer.
void TnDialogosRoteirizados::nShowMessage(const QString& ATexto) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::ShowMessage;
  reg.Texto = ATexto;
  reg.Botoes = QStringList{QStringLiteral("OK")};
  reg.Padrao = 0;
  reg.Resposta = 0;
  FRegistros.push_back(reg);
}

bool TnDialogosRoteirizados::nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::InputQuery;
  reg.Caption = ACaption;
  reg.Texto = APrompt;
  reg.Resposta = 0;
  // Saved now because AValor is overwritten when the query is confirmed.
  reg.Inicial = AValor;
  FRegistros.push_back(reg);
  TnDialogoRegistrado& r = FRegistros.back();

  if (FFila.empty()) {
    if (FEstrito) ErroRoteiro(APrompt, QStringLiteral("sem resposta na fila"));
    return false;
  }
  TnResposta frente = FFila.front();
  FFila.pop_front();
  if (std::holds_alternative<TnCancelar>(frente)) return false;
  const auto* texto = std::get_if<TnTexto>(&frente);
  if (!texto) ErroRoteiro(APrompt, QStringLiteral("recebeu uma resposta que não é um texto"));
  // An empty text is still a confirmation: ResponderTexto("") clears AValor and returns true,
  // unlike CancelarEntrada.
  AValor = texto->Valor;
  r.Resposta = 1;
  r.Valores = QStringList{texto->Valor};
  return true;
}

// Shared by the four choosers. It stores a copy of the caller's record and completes that copy, so
// the callers use only the returned list.
QStringList TnDialogosRoteirizados::ResponderEscolha(TnDialogoRegistrado& ARegistro) {
  FRegistros.push_back(ARegistro);
  TnDialogoRegistrado& r = FRegistros.back();
  r.Resposta = 0;
  if (FFila.empty()) {
    if (FEstrito) ErroRoteiro(r.Caption, QStringLiteral("sem resposta na fila"));
    return {};
  }
  TnResposta frente = FFila.front();
  FFila.pop_front();
  if (std::holds_alternative<TnCancelar>(frente)) return {};
  const auto* arquivos = std::get_if<TnArquivos>(&frente);
  if (!arquivos) ErroRoteiro(r.Caption, QStringLiteral("recebeu uma resposta que não é um caminho"));
  // Only the chooser for several files may take more than one path. For the others the surplus
  // raises, instead of being dropped when the caller takes the first.
  if (arquivos->Caminhos.size() > 1 && r.Tipo != TnTipoDialogo::AbrirArquivos)
    ErroRoteiro(r.Caption, QStringLiteral("recebeu %1 caminhos para uma única escolha").arg(arquivos->Caminhos.size()));
  r.Resposta = arquivos->Caminhos.isEmpty() ? 0 : 1;
  r.Valores = arquivos->Caminhos;
  return arquivos->Caminhos;
}

QString TnDialogosRoteirizados::nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::AbrirArquivo;
  reg.Caption = ACaption;
  // The starting folder goes into Texto, and the suggested name does so for a save dialog. The
  // filter is not recorded.
  reg.Texto = APasta;
  Q_UNUSED(AFiltro);
  const QStringList r = ResponderEscolha(reg);
  return r.isEmpty() ? QString() : r.first();
}

QStringList TnDialogosRoteirizados::nAbrirArquivos(const QString& ACaption, const QString& AFiltro,
                                                   const QString& APasta) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::AbrirArquivos;
  reg.Caption = ACaption;
  reg.Texto = APasta;
  Q_UNUSED(AFiltro);
  return ResponderEscolha(reg);
}

QString TnDialogosRoteirizados::nSalvarArquivo(const QString& ACaption, const QString& AFiltro,
                                               const QString& ANomeSugerido) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::SalvarArquivo;
  reg.Caption = ACaption;
  reg.Texto = ANomeSugerido;
  Q_UNUSED(AFiltro);
  const QStringList r = ResponderEscolha(reg);
  return r.isEmpty() ? QString() : r.first();
}

QString TnDialogosRoteirizados::nSelecionarPasta(const QString& ACaption, const QString& APasta) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::SelecionarPasta;
  reg.Caption = ACaption;
  reg.Texto = APasta;
  const QStringList r = ResponderEscolha(reg);
  return r.isEmpty() ? QString() : r.first();
}

// A menu has no caption, so its items joined by commas identify it in error messages. Dismissal
// can be scripted by CancelarEntrada or by button -1, and both return -1.
int TnDialogosRoteirizados::nEscolherMenu(const QStringList& AItens) {
  TnDialogoRegistrado reg;
  reg.Tipo = TnTipoDialogo::Menu;
  reg.Botoes = AItens;
  FRegistros.push_back(reg);
  TnDialogoRegistrado& r = FRegistros.back();
  const QString nome = AItens.join(QStringLiteral(", "));
  if (FFila.empty()) {
    if (FEstrito) ErroRoteiro(nome, QStringLiteral("sem resposta na fila"));
    return -1;
  }
  TnResposta frente = FFila.front();
  FFila.pop_front();
  if (std::holds_alternative<TnCancelar>(frente)) return -1;
  const auto* botao = std::get_if<TnBotao>(&frente);
  if (!botao) ErroRoteiro(nome, QStringLiteral("recebeu uma resposta que não é um item"));
  int resposta = botao->Indice;
  if (!botao->Caption.isEmpty()) {
    resposta = -1;
    for (int i = 0; i < AItens.size(); ++i)
      if (AItens.at(i).compare(botao->Caption, Qt::CaseInsensitive) == 0) resposta = i;
    if (resposta < 0) ErroRoteiro(nome, QStringLiteral("não tem o item '%1'").arg(botao->Caption));
  }
  // Reached with an index found by caption or given by the script; -1 is let through as a
  // dismissal.
  if (resposta < -1 || resposta >= AItens.size())
    ErroRoteiro(nome, QStringLiteral("não tem o item de índice %1").arg(resposta));
  r.Resposta = resposta;
  return resposta;
}

// Built on the service's own nInputQuery and nMessageDlg, so a scripted run needs answers for
// both. After a refused text the error message takes the next queued answer: to send "99/99/2027"
// and then "31/12/2027", queue a button between the two texts.
bool TnServicoDialogos::nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData) {
  QString texto = AData.isValid() ? AData.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  for (;;) {
    // The same variable goes in and out, which is what brings the refused text back for
    // correction. AData is written only once a valid date has been read.
    if (!nInputQuery(ACaption, APrompt, texto)) return false;
    const QDate d = Ndialogs::InterpretarData(texto);
    if (d.isValid()) {
      AData = d;
      return true;
    }
    // refused, and asked again with what was typed, to be mended
    nMessageDlg(QStringLiteral("'%1' não é uma data válida.").arg(texto.trimmed()), TnMsgDlgType::mtError,
                {QStringLiteral("OK")}, 0);
  }
}

namespace Ndialogs {

namespace {
// A local static, so the first caller finds a working service even before any window code has run.
std::shared_ptr<TnServicoDialogos>& Slot() {
  static std::shared_ptr<TnServicoDialogos> s = std::make_shared<TnDialogosRoteirizados>();
  return s;
}
}  // namespace

std::shared_ptr<TnServicoDialogos> Servico() { return Slot(); }

// Null is replaced by a fresh scripted service, so Servico() does not return an empty pointer and
// the functions below can use it unchecked.
void DefinirServico(std::shared_ptr<TnServicoDialogos> AServico) {
  if (!AServico) AServico = std::make_shared<TnDialogosRoteirizados>();
  Slot() = std::move(AServico);
}

void RestaurarServicoPadrao() { Slot() = std::make_shared<TnDialogosRoteirizados>(); }

// The pointer owns nothing: it is good only while that service stays installed or someone else
// holds it.
TnDialogosRoteirizados* Roteiro() { return dynamic_cast<TnDialogosRoteirizados*>(Slot().get()); }

// Each call holds its own reference: a dialog may install another service while it is open.
int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons, int ADefault) {
  auto s = Servico();
  return s->nMessageDlg(AMensagem, ATipo, BotoesOuOk(AButtons), ADefault);
}

// Only index 0, "Sim", confirms. Closing the dialog gives -1 and "Não" gives 1, so both keep the
// work.
bool ConfirmarDescarte() {
  return nMessageDlg(QStringLiteral("Descartar as alterações?"), TnMsgDlgType::mtConfirmation,
                     {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) == 0;
}

void nShowMessage(const QString& ATexto) {
  // a notice raised in another thread (a reading thread) is shown from the program's own, where windows live
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    // The text is captured by copy because the calling thread goes on without waiting. When the
    // queued call runs, it is on the application's thread and takes the direct path below.
    QMetaObject::invokeMethod(app, [ATexto] { nShowMessage(ATexto); }, Qt::QueuedConnection);
    return;
  }
  auto s = Servico();
  s->nShowMessage(ATexto);
}

bool nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) {
  auto s = Servico();
  return s->nInputQuery(ACaption, APrompt, AValor);
}

QString nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  auto s = Servico();
  return s->nAbrirArquivo(ACaption, AFiltro, APasta);
}

QStringList nAbrirArquivos(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  auto s = Servico();
  return s->nAbrirArquivos(ACaption, AFiltro, APasta);
}

QString nSalvarArquivo(const QString& ACaption, const QString& AFiltro, const QString& ANomeSugerido) {
  auto s = Servico();
  return s->nSalvarArquivo(ACaption, AFiltro, ANomeSugerido);
}

QString nSelecionarPasta(const QString& ACaption, const QString& APasta) {
  auto s = Servico();
  return s->nSelecionarPasta(ACaption, APasta);
}

bool nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData) {
  auto s = Servico();
  return s->nInputQueryData(ACaption, APrompt, AData);
}

// Returns -1 from a service that does not override the menu, so callers must treat that as nothing
// chosen.
int nEscolherMenu(const QStringList& AItens) {
  auto s = Servico();
  return s->nEscolherMenu(AItens);
}

QDate InterpretarData(const QString& ATexto) {
  const QString t = ATexto.trimmed();
  // The first format that yields a real day wins. "1/2/2027" fails the two-digit form and is read
  // by the second as 1 February 2027; "31122027" needs the third; "31/02/2027" fits none and gives
  // an invalid date.
  for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(formato));
    if (d.isValid()) return d;
  }
  return {};
}

// Only Exception and types derived from std::exception become messages; anything else thrown
// passes through. The empty button list turns into a single OK.
bool ExecutarProtegido(const std::function<void()>& AAcao) {
  try {
    AAcao();
    return true;
  } catch (const Exception& e) {
    nMessageDlg(e.Message(), TnMsgDlgType::mtError, {});
  } catch (const std::exception& e) {
    nMessageDlg(QString::fromUtf8(e.what()), TnMsgDlgType::mtError, {});
  }
  return false;
}

// FAnterior is filled in the initialiser list, before the body installs the new service; read
// afterwards it would hold the scripted one. Nested scopes must end in reverse order, each putting
// back the service it found.
TnDialogosRoteirizadosEscopo::TnDialogosRoteirizadosEscopo()
    : FRoteiro(std::make_shared<TnDialogosRoteirizados>()), FAnterior(Servico()) {
  DefinirServico(FRoteiro);
}

TnDialogosRoteirizadosEscopo::~TnDialogosRoteirizadosEscopo() { DefinirServico(FAnterior); }

}  // namespace Ndialogs
