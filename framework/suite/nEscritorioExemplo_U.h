#pragma once
// The small sample office a new embedded database starts with: users, companies with establishments, taxes and a
// national holiday table, so that a first run already shows a working calendar.
#include <QDate>
#include <QList>
#include <QString>

class TnDMConexao;

namespace Nsuite {

struct TnFeriadoNacional {
  QDate Data;
  QString Descricao;
};

// Easter Sunday of a Gregorian year (anonymous Gregorian algorithm). Years before 1583 raise Exception.
QDate CalcularPascoa(int AAno);

// The national holidays of a year in date order: the fixed ones and those that hang on Easter
// (Carnival Monday and Tuesday, Good Friday, Corpus Christi).
QList<TnFeriadoNacional> FeriadosNacionais(int AAno);

// The office's own name (the suite's ESCRITORIO), at the head of its reports.
inline constexpr const char* NomeEscritorioExemplo = "Horizonte Contabilidade";
// Codes of what the sample office writes, for the program and for tests.
inline constexpr int CodigoTabelaFeriadosExemplo = 1;
// The sample's holiday table holds the current year and the years after it, this many in all.
inline constexpr int AnosFeriadosExemplo = 3;
// The establishment whose client the office no longer serves: the module's sample gives it a configuration that is
// deactivated already, so a new one can be created for it (or the old one reactivated).
inline constexpr int EmpresaEncerradaExemplo = 3;
inline constexpr int EstabEncerradoExemplo = 2;

// Writes the sample office into an empty suite (inside the caller's transaction, in a level of its own): its name,
// the administrator (code 0) and two staff users with their rights, three companies (two with two establishments)
// linked to the national holiday table, that table with the holidays of the current year and the two after it, and
// a few taxes. Returns false, writing nothing, when the database already has users.
bool CriarEscritorioExemplo(TnDMConexao& AConexao);

// Keeps the sample office working in the years ahead: each year from the current one to two years on in which the
// sample's own holiday table (found by its code) holds no holiday gets that year's national holidays. Nothing
// else is touched: no other table, no year that already has holidays, nothing when the table is not there. For
// the embedded database the sample was made on; the caller's transaction. Returns the number of years added.
int CompletarFeriadosExemplo(TnDMConexao& AConexao);

}  // namespace Nsuite
