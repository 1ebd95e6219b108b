#pragma once
// Messages, confirmations, text input and file choosers go through one dialog service. The widgets install the real
// one; until then (tests, test automation) the scripted service answers: it records every dialog and answers from a
// queue.
#include <QDate>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

enum class TnMsgDlgType : quint8 { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class TnServicoDialogos {
public:
  virtual ~TnServicoDialogos() = default;
  // Index of the pressed button in AButtons; -1 when the dialog was closed without one.
  virtual int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons,
                          int ADefault) = 0;
  virtual void nShowMessage(const QString& ATexto) = 0;
  // False when the user cancelled; AValor then keeps what it held.
  virtual bool nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) = 0;
  // File choosers: the chosen path(s); empty when cancelled. AFiltro as Qt takes it ("Textos (*.txt);;Todos (*)").
  virtual QString nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) = 0;
  virtual QStringList nAbrirArquivos(const QString& ACaption, const QString& AFiltro, const QString& APasta) = 0;
  virtual QString nSalvarArquivo(const QString& ACaption, const QString& AFiltro, const QString& ANomeSugerido) = 0;
  virtual QString nSelecionarPasta(const QString& ACaption, const QString& APasta) = 0;
  // A day asked for: false when the user cancelled (AData then keeps what it held). Unless a service has an editor
  // of its own, the day is typed through nInputQuery ("31/12/2027" or "31122027"); a text that is no date is
  // refused with a message and asked for again, the typed text kept.
  virtual bool nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData);
  // A pop-up menu of AItens where the user points: the index of the item chosen, -1 when dismissed. A service
  // without menus dismisses it.
  virtual int nEscolherMenu(const QStringList& AItens) {
    (void)AItens;
    return -1;
  }
};

// What the scripted service saw.
enum class TnTipoDialogo : quint8 { Mensagem, ShowMessage, InputQuery, AbrirArquivo, AbrirArquivos, SalvarArquivo,
                                    SelecionarPasta, Menu };

struct TnDialogoRegistrado {
  TnTipoDialogo Tipo = TnTipoDialogo::Mensagem;
  TnMsgDlgType TipoMensagem = TnMsgDlgType::mtCustom;
  QString Texto;         // message, or prompt of an input query, or caption of a file chooser
  QString Caption;       // caption of an input query or file chooser
  QStringList Botoes;    // buttons of a message, items of a menu
  int Padrao = -1;       // default button of a message
  int Resposta = -1;     // button or menu item answered; for the other dialogs 1 confirmed, 0 cancelled
  QStringList Valores;   // text or paths answered
  QString Inicial;       // the text an input query opened with
};

class TnDialogosRoteirizados : public TnServicoDialogos {
public:
  // Queue one answer for the next dialog that asks. Answers are used in order; a dialog that finds an answer of
  // another kind at the front of the queue raises (the script and the code disagree). A menu takes a button's
  // answer: its item by index or caption.
  void ResponderBotao(int AIndice);                // -1: the dialog (or menu) is closed without a button
  void ResponderBotao(const QString& ACaption);    // by caption, without regard to case
  void ResponderTexto(const QString& ATexto);      // input query confirmed with this text
  void CancelarEntrada();                          // input query or file chooser cancelled
  void ResponderArquivo(const QString& ACaminho);  // file chooser or folder chooser
  void ResponderArquivos(const QStringList& ACaminhos);

  // With an empty queue a message answers its own default button, unless a fixed index is set here (-2 goes back
  // to the dialog's default). An input query, file chooser or menu with an empty queue is cancelled.
  void DefinirRespostaPadrao(int AIndice) { FRespostaPadrao = AIndice; }
  // The same by caption, without regard to case ("Não": every confirmation declined); a message without a button
  // of that caption answers its own default. An empty caption switches it off.
  void DefinirRespostaPadrao(const QString& ACaption) { FRespostaPadraoCaption = ACaption; }
  // Strict: a dialog with an empty queue raises instead of answering the default.
  void DefinirEstrito(bool AEstrito) { FEstrito = AEstrito; }

  const std::vector<TnDialogoRegistrado>& Registros() const { return FRegistros; }
  // The messages only (Mensagem and ShowMessage texts), in order.
  QStringList Mensagens() const;
  int RespostasPendentes() const { return static_cast<int>(FFila.size()); }
  void Limpar();  // records, queue and settings

  int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons, int ADefault) override;
  void nShowMessage(const QString& ATexto) override;
  bool nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) override;
  QString nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) override;
  QStringList nAbrirArquivos(const QString& ACaption, const QString& AFiltro, const QString& APasta) override;
  QString nSalvarArquivo(const QString& ACaption, const QString& AFiltro, const QString& ANomeSugerido) override;
  QString nSelecionarPasta(const QString& ACaption, const QString& APasta) override;
  int nEscolherMenu(const QStringList& AItens) override;

private:
  struct TnBotao {
    int Indice = -1;
    QString Caption;
  };
  struct TnTexto {
    QString Valor;
  };
  struct TnCancelar {};
  struct TnArquivos {
    QStringList Caminhos;
  };
  using TnResposta = std::variant<TnBotao, TnTexto, TnCancelar, TnArquivos>;

  // Answers a file or folder chooser: the paths, or an empty list when cancelled.
  QStringList ResponderEscolha(TnDialogoRegistrado& ARegistro);
  [[noreturn]] void ErroRoteiro(const QString& ADialogo, const QString& AEsperado) const;

  std::deque<TnResposta> FFila;
  std::vector<TnDialogoRegistrado> FRegistros;
  int FRespostaPadrao = -2;
  QString FRespostaPadraoCaption;
  bool FEstrito = false;
};

namespace Ndialogs {

// The installed service; a scripted one until the widgets install theirs.
std::shared_ptr<TnServicoDialogos> Servico();
void DefinirServico(std::shared_ptr<TnServicoDialogos> AServico);
// Back to a fresh scripted service.
void RestaurarServicoPadrao();
// The installed service as scripted one, or nullptr when another is installed.
TnDialogosRoteirizados* Roteiro();

// An empty button list shows "OK".
int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons, int ADefault = 0);
// A notice: from another thread than the program's own it is shown there, later.
void nShowMessage(const QString& ATexto);
bool nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor);
QString nAbrirArquivo(const QString& ACaption, const QString& AFiltro = {}, const QString& APasta = {});
QStringList nAbrirArquivos(const QString& ACaption, const QString& AFiltro = {}, const QString& APasta = {});
QString nSalvarArquivo(const QString& ACaption, const QString& AFiltro = {}, const QString& ANomeSugerido = {});
QString nSelecionarPasta(const QString& ACaption, const QString& APasta = {});
bool nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData);
int nEscolherMenu(const QStringList& AItens);
// "Descartar as alterações?" before a step that drops the user's unsaved work (closing its window): true on "Sim".
// Every window asks it in the same words; "Não", the default, keeps the work.
bool ConfirmarDescarte();
// The day a typed text stands for ("31/12/2027", "31122027", "1/2/2027"); an invalid date when none.
QDate InterpretarData(const QString& ATexto);

// Runs AAcao from a Qt signal or event: a failure becomes an error message, never an exception through the
// event loop. Returns false when it failed.
bool ExecutarProtegido(const std::function<void()>& AAcao);

// Installs a fresh scripted service for a scope and puts the previous service back afterwards (tests).
class TnDialogosRoteirizadosEscopo {
public:
  TnDialogosRoteirizadosEscopo();
  ~TnDialogosRoteirizadosEscopo();
  TnDialogosRoteirizadosEscopo(const TnDialogosRoteirizadosEscopo&) = delete;
  TnDialogosRoteirizadosEscopo& operator=(const TnDialogosRoteirizadosEscopo&) = delete;
  TnDialogosRoteirizados& operator*() const { return *FRoteiro; }
  TnDialogosRoteirizados* operator->() const { return FRoteiro.get(); }

private:
  std::shared_ptr<TnDialogosRoteirizados> FRoteiro;
  std::shared_ptr<TnServicoDialogos> FAnterior;
};

}  // namespace Ndialogs
