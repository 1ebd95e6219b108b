/*
 * Hands the project runner two factories rather than finished windows, so the splash and the main
 * window are built only when the runner calls for them.
 */
#include "shell/nKivPrograma_U.h"

#include "shell/nKivSMenu_U.h"
#include "shell/nKivSSplash_U.h"

#include <QApplication>

namespace NkivPrograma {

namespace {

TnFrmMenu* gKivSMenu = nullptr;  // the main window while it lives

NkivInicio::TnFabricaSplash FabricaSplash() {
  return [] { return std::unique_ptr<TnFrmSplash>(std::make_unique<TnKivSSplash>()); };
}

NkivInicio::TnFabricaMenu FabricaMenu() {
  return [] { return std::unique_ptr<TnFrmMenu>(std::make_unique<TnKivSMenu>()); };
}

}  // namespace

void DefinirAplicacao() {
  QApplication::setOrganizationName(QStringLiteral("Korvane"));
  QApplication::setApplicationName(QStringLiteral("KIV"));
}

// Sets no application names: a caller that needs them calls DefinirAplicacao first, as Executar
// does.
std::unique_ptr<NkivInicio::TnProjeto> CriarProjeto(TnFrmMenu** AJanela) {
  return std::make_unique<NkivInicio::TnProjeto>(TituloAplicacao, FabricaSplash(), FabricaMenu(), AJanela);
}

int Executar() {
  DefinirAplicacao();
  // The runner fills gKivSMenu once the window is built and nulls it before destroying the window.
  return NkivInicio::ExecutarProjeto(TituloAplicacao, FabricaSplash(), FabricaMenu(), &gKivSMenu);
}

}  // namespace NkivPrograma
