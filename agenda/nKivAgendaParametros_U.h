#pragma once
// What the "Agenda Tributária" window is made of, declared once without widgets: its nineteen filter parameters (in
// panel order), the 33 fields of its grid dataset and the columns it shows by default. The window declares itself
// from here; the saved-filter manager, the traffic light and their tests drive a dialog declared the same way.
#include "core/Nutiltexto_U.h"

#include <QString>
#include <memory>

class InKivViewGridPadrao;
class TnClientDataSet;
class TnDMPowerParam;

namespace NkivAgendaParametros {

// Parameter names (the program's notice click and the reports reach pSomenteChamadosNaoLidos, pDataInicial and
// pDataFinal by these names too).
inline constexpr const char* pVencimento = "pVencimento";
inline constexpr const char* pOpcaoFiltroDatas = "pOpcaoFiltroDatas";
inline constexpr const char* pDataInicial = "pDataInicial";
inline constexpr const char* pDataFinal = "pDataFinal";
inline constexpr const char* pQuantidadeDias = "pQuantidadeDias";
inline constexpr const char* pCompetenciaInicial = "pCompetenciaInicial";
inline constexpr const char* pCompetenciaFinal = "pCompetenciaFinal";
inline constexpr const char* pOcorrencia = "pOcorrencia";
inline constexpr const char* pProcedimento = "pProcedimento";
inline constexpr const char* pDepartamento = "pDepartamento";
inline constexpr const char* pCodigoEmpresa = "pCodigoEmpresa";
inline constexpr const char* pCodigoEstab = "pCodigoEstab";
inline constexpr const char* pFluxos = "pFluxos";
inline constexpr const char* pAtividades = "pAtividades";
inline constexpr const char* pCodigoUsuario = "pCodigoUsuario";
inline constexpr const char* pSituacao = "pSituacao";
inline constexpr const char* pSomenteAtividadesReabertas = "pSomenteAtividadesReabertas";
inline constexpr const char* pStatusAtendimento = "pStatusAtendimento";
inline constexpr const char* pSomenteChamadosNaoLidos = "pSomenteChamadosNaoLidos";

// The name as the view and the dialog take it.
using Nutiltexto::Latin1;

// The grid columns shown when the window opens, in this order; every other column starts hidden.
inline constexpr const char* kColunasPadrao =
    "SELECIONADO;ID;ATIVIDADE;FLUXO;COLABORADORES;RAZAOSOCIAL;STATUS;VENCEEM;CLASSIFOCORRENCIA;STATUSDOCUMENTOS;"
    "MOVIMENTAR";

// Adds the nineteen parameters to the dialog, in panel order, with their captions, kinds, options and defaults.
// The responsible users' options are the suite's users, loaded when the window starts.
void DeclararParametros(TnDMPowerParam& ADP);
// The grid dataset, empty and open: its fields in grid order with their labels and visibility.
std::unique_ptr<TnClientDataSet> CriarDataSetGrid();
// Hides every column, then shows kColunasPadrao in its order.
void DefinirColunasDefault(InKivViewGridPadrao& AView);

}  // namespace NkivAgendaParametros
