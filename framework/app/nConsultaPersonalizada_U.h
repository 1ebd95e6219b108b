#pragma once
// Custom queries ("Consultas Personalizadas"), the suite's facility in a small form of our own. A module declares a
// catalogue of tables, each bound to the registration data module that describes its columns
// (app/nCatalogoConsultaPersonalizada_U.h); in the configurator (app/nDPConfiguradorConsultaPersonalizada_U.h) a user
// picks tables from it, joins them on their fields, picks the columns and the conditions (a condition's value is typed
// or asked when the query runs), sees the SQL and the rows, exports them, and saves the query by name
// (app/nConsultasSalvas_U.h). The runner of a module (app/nDPConsultaPersonalizada_U.h, Nutilform::SetActionPowerInfo)
// runs a saved query and asks for its parameters.
//
// No free SQL and no formulas: table and column names come only from the catalogue's data modules, operators from a
// fixed list, and every value reaches the database as a bound parameter. The SQL is built by a query builder
// (app/nConstrutorConsultaPersonalizada_U.h) that a module may derive from to add conditions of its own (who may see
// what); the facility itself knows no permission.
//
// This unit: the definition of a query, as the configurator makes it and the store keeps it (JSON).
#include "db/nClientDataSet_U.h"

#include <QList>
#include <QString>
#include <vector>

// Kept by number in saved queries: a new one goes at the end.
enum class TnOperadorConsulta : quint8 { Igual, Diferente, Maior, MaiorIgual, Menor, MenorIgual, Contem, ComecaCom,
                                         Vazio, NaoVazio, Entre };

struct TnTabelaConsulta {
  QString Alias;     // "T1", "T2"...
  QString ClasseDM;  // its catalogue entry
  QString Tabela;    // the table's name, as the catalogue gave it when the table was added
  QString Caption;
};
struct TnLigacaoConsulta {
  QString AliasA, CampoA;  // a table already in the query
  QString AliasB, CampoB;  // the table it joins
  bool Externa = false;    // LEFT JOIN
};
struct TnColunaConsulta {
  QString Alias, Campo, Titulo;
};
struct TnCondicaoConsulta {
  QString Alias, Campo;
  TnFieldType Tipo = TnFieldType::ftString;  // the column's: the value is bound as one of its kind
  TnOperadorConsulta Operador = TnOperadorConsulta::Igual;
  QString Valor;       // typed in the configurator
  QString ValorFinal;  // "entre": the last value of the range
  QString Parametro;   // not empty: asked when the query runs, under this caption (the range's end under
                       // Nconsultapersonalizada::ParametroFinal of it)
};

struct TnConsultaPersonalizada {
  int Modulo = 0;
  QString Nome;
  std::vector<TnTabelaConsulta> Tabelas;  // the first is the query's FROM; each other one joined by one link
  std::vector<TnLigacaoConsulta> Ligacoes;
  std::vector<TnColunaConsulta> Colunas;
  std::vector<TnCondicaoConsulta> Condicoes;

  QString ParaJson() const;
  // Raises "Definição de consulta personalizada inválida." on a text that is not one.
  static TnConsultaPersonalizada DeJson(const QString& AJson);
};

namespace Nconsultapersonalizada {
// The caption of an operator.
QString TextoOperador(TnOperadorConsulta AOperador);
// The operators that mean something for a column of that type, in the order offered ("igual a" first): dates and
// numbers are compared, taken in a range or found empty; texts also contain or begin with a text. As options
// ("caption=value" items).
QList<TnOperadorConsulta> OperadoresDoTipo(TnFieldType ATipo);
QString OpcoesOperadores(TnFieldType ATipo);
bool SemValor(TnOperadorConsulta AOperador);  // "está vazio", "não está vazio"
// The caption under which the runner asks for the end of an asked range.
QString ParametroFinal(const QString& AParametro);
// Names reach the statement as they are: only plain identifiers are taken. Raises "Nome inválido na consulta
// personalizada: '%1'." on anything else.
const QString& Identificador(const QString& ANome);
}  // namespace Nconsultapersonalizada
