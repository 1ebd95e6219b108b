#pragma once
// The program body of nKiv: the application's names, and the project it hands the runner (title, splash and main
// window, no login). The end-to-end tests start the program through the same project.
#include "shell/nKivInicio_U.h"

#include <QString>
#include <memory>

namespace NkivPrograma {

inline const QString TituloAplicacao = QStringLiteral("KIV - Korvane");

// The organisation and application names (the user's settings and data folders and the log's sender follow them).
void DefinirAplicacao();
// The project of nKiv; AJanela receives the main window while it lives.
std::unique_ptr<NkivInicio::TnProjeto> CriarProjeto(TnFrmMenu** AJanela = nullptr);
// main: DefinirAplicacao, then the project run with its message loop; the process's exit code.
int Executar();

}  // namespace NkivPrograma
