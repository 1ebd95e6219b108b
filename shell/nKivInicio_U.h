#pragma once
// Start-up of the program: the project runner (splash, database, main window, message loop) and the database steps
// it takes before and after the module libraries are loaded.
#include <QString>
#include <functional>
#include <memory>

class QObject;
class TnFrmMenu;
class TnFrmSplash;

namespace NkivInicio {

using TnFabricaSplash = std::function<std::unique_ptr<TnFrmSplash>()>;
using TnFabricaMenu = std::function<std::unique_ptr<TnFrmMenu>()>;

// The application's run in its two halves around the message loop, so that the end-to-end tests start the program
// exactly as it starts itself and then drive its event loop.
class TnProjeto {
public:
  // AJanela receives the main window while it lives.
  TnProjeto(QString ATitulo, TnFabricaSplash ASplash, TnFabricaMenu AMenu, TnFrmMenu** AJanela = nullptr);
  ~TnProjeto();  // Finalizar
  TnProjeto(const TnProjeto&) = delete;
  TnProjeto& operator=(const TnProjeto&) = delete;

  // Everything before the message loop: the application's title, the real dialogs (the scripted ones stay in
  // test-automation mode, with "nkiv.TestComplete" beside the program), the splash while the database opens
  // (AbrirBanco), then the main window shown; its first activation loads the libraries from the event loop. False
  // when the database could not be opened: the message was shown and logged and the connection closed.
  // False also when the user gave up at the database password (Cancelado): then nothing was shown.
  bool Iniciar();
  bool Cancelado() const { return FCancelado; }
  TnFrmMenu* Janela() const { return FJanela.get(); }
  // After the message loop: the main window goes, then the libraries' instances with their classes, the libraries,
  // and the database they used. Runs once.
  void Finalizar();

private:
  QString FTitulo;
  TnFabricaSplash FSplash;
  TnFabricaMenu FMenu;
  TnFrmMenu** FVariavelJanela;
  std::unique_ptr<TnFrmMenu> FJanela;
  bool FIniciado = false;
  bool FCancelado = false;
  bool FPedidoSenhaProprio = false;  // the password dialog was installed by Iniciar
};

// Runs the application (TnProjeto, then the message loop) and returns the process's exit code: 1 when the
// database could not be opened, 0 when the user gave up at its password.
int ExecutarProjeto(const QString& ATitulo, const TnFabricaSplash& ASplash, const TnFabricaMenu& AMenu,
                    TnFrmMenu** AJanela = nullptr);

// Opens the configured database and brings the framework's schema up to date (the modules' schemas come with their
// libraries, AtualizarBancoModulos), in one transaction with the suite's set-up: a new embedded database gets the
// sample office and a later start of one tops up the sample's holidays; the first start against an office server
// registers its connecting role as the administrator. An embedded file of another program is refused, untouched.
// Then logs the suite user in. Raises one clear message when any step fails.
void AbrirBanco();
// After module libraries were loaded: brings their schemas up to date on the open connection (nothing without one).
// When that creates the module tables of the embedded database, the module library's sample catalogue
// (nKivCriarDadosExemplo, called by name) is written in the same transaction: all or nothing. True when anything
// was applied.
bool AtualizarBancoModulos();

// Runs after every conversion of the database that applied something; empty: nothing.
using TnDepoisConverter = std::function<void(QObject* ASender)>;
void SetDepoisConverter(TnDepoisConverter AHook);
TnDepoisConverter DepoisConverter();

// The sender of the program's log lines: the application (its name).
QString Remetente();

}  // namespace NkivInicio
