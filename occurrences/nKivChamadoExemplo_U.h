#pragma once
// The help-desk part of the sample office: the portal's ticket categories of the office (KIVOVEXTACATEGORIA), each
// mapped in the office settings to a template flow and to a responsible group ("Atendimento ao Cliente", Maria and
// João), the settings' scope and activity type for the template activities the tickets make, and one ticket of
// "Padaria Pão Dourado" that came in through the help-desk hook as the suite's host hands it over (as the
// administrator): its occurrence, the category's template activity and their company copies. The integration is on
// for that call only: the office settings keep INTEGRARVEXTA '0', as a new office has it.
#include <QString>
#include <QtGlobal>

class TnDMConexao;

namespace NkivExemplo {

inline constexpr const char* IdCategoriaPessoal = "c0a8f4e2-0001-4d2b-9a51-5d1e0b7e1001";
inline constexpr const char* DescricaoCategoriaPessoal = "Departamento Pessoal";
inline constexpr const char* IdCategoriaFiscal = "c0a8f4e2-0002-4d2b-9a51-5d1e0b7e1002";
inline constexpr const char* DescricaoCategoriaFiscal = "Fiscal";
inline constexpr const char* NomeGrupoAtendimento = "Atendimento ao Cliente";
// The sample ticket's service type (a sub-category of "Departamento Pessoal") and its id in the help desk.
inline constexpr const char* IdTipoFerias = "c0a8f4e2-0101-4d2b-9a51-5d1e0b7e1101";
inline constexpr const char* NomeTipoFerias = "Programação de Férias";
inline constexpr const char* IdChamadoExemplo = "8d3c7b2a-4e6f-4a1b-9c0d-2e5f7a9b1c3d";

// Writes the categories, their mappings and the ticket over the sample catalogue and its occurrences, inside the
// caller's transaction (in a level of its own: all or nothing). Returns the ticket's occurrence id; 0, writing
// nothing, when the sample catalogue is not there or the module already holds help-desk categories. AConexao must be
// the process connection.
qint64 CriarChamadoExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
