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

// Runs the application: the title, the real dialogs (the scripted ones stay in test-automation mode, with
// "nkiv.TestComplete" beside the program), the splash while the database opens, then the main window and the
// message loop. AJanela receives the main window while it lives. Returns the process's exit code; at the end the
// module libraries are finalised and the database closed.
int ExecutarProjeto(const QString& ATitulo, const TnFabricaSplash& ASplash, const TnFabricaMenu& AMenu,
                    TnFrmMenu** AJanela = nullptr);

// Opens the configured database and brings the framework's schema up to date (the modules' schemas come with their
// libraries, AtualizarBancoModulos); a new embedded database gets the sample office. Then logs the suite user in.
// Raises one clear message when any step fails.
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

}  // namespace NkivInicio
