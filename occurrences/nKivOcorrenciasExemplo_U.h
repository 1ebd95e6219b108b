#pragma once
// The occurrences the sample office starts with, so that the movement dialogs and the agenda have something to show
// on a first run. First two occurrences of the sporadic activity "Admissão de Funcionário", made by the sporadic generator and moved
// by the movement engine as a user would.
//  - In the first establishment of company 1: Maria's admission job, moved twice since (a note with the first
//    checklist item ticked and João added as responsible; then the employee's registration form attached and the
//    second item ticked): a movement history, a checklist ticked in part and an attached file.
//  - In the first establishment of company 2: an admission that concludes automatically once the suite's messaging
//    integration files the eSocial receipt: one document-search row (a search the sample adds to the suite), not
//    concluded yet; João, its responsible user, may not move it by hand (he lacks write-off option 2).
// Then the calendar of the current year is generated for every configuration (as "Gerar Agenda" makes it) and, as
// Maria, some of João's jobs are moved so that the agenda shows every situation: one finished before its due dates,
// one finished after its legal due date, one finished and reopened (generated ones when the year still holds such,
// admissions with those due dates otherwise), and two admissions of João's, one overdue and one due today (their due
// dates moved by the engine, so they are right on any day). Last, the office's past work: the generated jobs due
// before today are finished, each on the day it was done (most on time, every fifth late), all but a handful left
// overdue (among them the latest of each of the staff); what falls due from today on stays pending.
// They are written over the sample catalogue by nKivCriarDadosExemplo, in its transaction.
#include <QtGlobal>

class TnDMConexao;

namespace NkivExemplo {

inline constexpr const char* NomeAtividadeAdmissao = "Admissão de Funcionário";
inline constexpr const char* NomePesquisaAdmissao = "Recibo do evento de admissão (eSocial S-2200)";
inline constexpr const char* NomeArquivoFichaRegistro = "Ficha de registro - Ana Beatriz Souza.txt";
// The generated jobs already due that the sample leaves open (overdue), at least.
inline constexpr int OcorrenciasEmAtrasoExemplo = 5;

struct TnOcorrenciasExemplo {
  qint64 Movimentada = 0;          // with history, checklist and file
  qint64 BaixaAutomatica = 0;      // with the document search
  qint64 ConcluidaNoPrazo = 0;     // finished on time
  qint64 ConcluidaForaPrazo = 0;   // finished late
  qint64 Reaberta = 0;             // finished, then reopened
  qint64 EmAtraso = 0;             // João's, overdue
  qint64 DoDia = 0;                // João's, due today
};

// Writes these occurrences over the sample catalogue, as Maria (code 1), inside the caller's transaction (in a
// level of its own: all or nothing). Returns their ids; nothing is written (all 0) when the module already has
// occurrences or the sample catalogue is not there. AConexao must be the process connection.
TnOcorrenciasExemplo CriarOcorrenciasExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
