#pragma once
// The module's part of the sample office a new embedded database starts with: the office settings, a template
// procedure "Obrigações Mensais" with two flows of monthly, yearly, weekly and sporadic obligations, a permission
// group for the staff, and one company configuration of that procedure per establishment, so that "Gerar Agenda"
// shows a working calendar on a first run.
#include <QtGlobal>

#include <functional>

class TnDMConexao;

namespace NkivExemplo {

// Names of what the sample catalogue writes, for the program and for tests.
inline constexpr const char* NomeProcedimentoExemplo = "Obrigações Mensais";
inline constexpr const char* NomeFluxoImpostos = "Apuração de Impostos";
inline constexpr const char* NomeFluxoPessoal = "Departamento Pessoal";
inline constexpr int DiasAVencerExemplo = 5;
// The responsible group of the two staff users (the payroll's group) and the file stored on the ICMS activity.
inline constexpr const char* NomeGrupoEquipeExemplo = "Equipe Fiscal e Pessoal";
inline constexpr const char* NomeArquivoAtividadeExemplo = "Roteiro de apuração do ICMS.txt";

// Writes the sample catalogue over the suite's sample office (inside the caller's transaction, in a level of its
// own: all or nothing). Every establishment of the suite gets a configuration from the first day of the current
// year, made by the company-configuration creator; the one the office no longer serves (Nsuite::EstabEncerradoExemplo)
// has it deactivated on that same day. Returns false, writing nothing, when the module already has
// catalogue rows (activities, flows, procedures, configurations, office settings, scopes, activity types,
// departments or permission groups) or the suite has no sample holiday table. AConexao must be the process
// connection, on which the configuration creator works; another one raises Exception.
bool CriarCatalogoExemplo(TnDMConexao& AConexao);

// A part of the sample that a later subsystem adds over the catalogue (occurrences with their history, say); it
// writes on the connection given, inside the caller's transaction.
using TnEtapaExemplo = std::function<void(TnDMConexao& AConexao)>;
// Units of later subsystems register their part at static initialisation (this unit may not include them).
void RegistrarEtapaExemplo(TnEtapaExemplo AEtapa);

// CriarCatalogoExemplo and, when it wrote the catalogue, every registered part in registration order, all in one
// transaction level: all or nothing. Returns what CriarCatalogoExemplo returned.
bool CriarDadosExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo

extern "C" {
// For the program, which calls it by name after it created the module tables of a new embedded database, in the
// same transaction: CriarDadosExemplo on the process connection. Raises Exception on failure.
Q_DECL_EXPORT void nKivCriarDadosExemplo();
}
