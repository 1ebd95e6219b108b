/*
 * Turns a custom query's definition into JSON and back, and supplies the operator captions,
 * operator lists and name check used when a query is put together. ParaJson writes the fields
 * under fixed keys and DeJson reads the same keys, taking a missing list or text as empty and
 * raising one message for a text of the wrong shape. Operators travel as their number in
 * TnOperadorConsulta, which is also their position in the caption table, so the enum, the table
 * and the highest accepted number have to change together.
 */
#include "app/nConsultaPersonalizada_U.h"

#include "core/nException_U.h"
#include "core/nJson_U.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

// Indexed by the number of TnOperadorConsulta, so the order is the enum's: 0 is "igual a", 6
// "contém", 10 "entre". A caption put in the middle would rename the operators of queries already
// saved.
const char* const kOperadores[] = {"igual a",   "diferente de", "maior que",  "maior ou igual a",
                                   "menor que", "menor ou igual a", "contém", "começa com",
                                   "está vazio", "não está vazio", "entre"};
// The highest number DeJson accepts, 10 while Entre is the last operator. An operator added after
// it needs its caption above and this constant moved to it, or saved queries that use it are
// refused on loading.
constexpr int kUltimoOperador = static_cast<int>(TnOperadorConsulta::Entre);

// The JSON of a query's definition.
using Njson::TnJson;

// The list of objects under AChave (none: empty); anything else is no definition.
TnJson Lista(const TnJson& AObj, const char* AChave) {
  // Returns a copy of the list, which the range loops of DeJson keep alive while they run. The
  // items are checked here, so the loops can look up keys in them without testing for an object
  // again.
  const auto it = AObj.find(AChave);
  if (it == AObj.end()) return TnJson::array();
  if (!it->is_array()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  for (const auto& item : *it)
    if (!item.is_object()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  return *it;
}

// A missing key and a null both give an empty text, so a definition lacking a newer text field
// still loads. A number where a text belongs is refused, not converted.
QString Texto(const TnJson& AObj, const char* AChave) {
  const auto it = AObj.find(AChave);
  if (it == AObj.end() || it->is_null()) return {};
  if (!it->is_string()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

QString TnConsultaPersonalizada::ParaJson() const {
  TnJson j = TnJson::object();
  // The numbers and flags go as JSON numbers and booleans, the texts as UTF-8 strings. A key
  // renamed here must be renamed in DeJson too, where the old one would quietly read as empty.
  j["Modulo"] = Modulo;
  j["Nome"] = Nome.toStdString();
  TnJson tabelas = TnJson::array();
  for (const auto& t : Tabelas)
    tabelas.push_back({{"Alias", t.Alias.toStdString()}, {"ClasseDM", t.ClasseDM.toStdString()},
                       {"Tabela", t.Tabela.toStdString()}, {"Caption", t.Caption.toStdString()}});
  j["Tabelas"] = tabelas;
  TnJson ligacoes = TnJson::array();
  for (const auto& l : Ligacoes)
    ligacoes.push_back({{"AliasA", l.AliasA.toStdString()}, {"CampoA", l.CampoA.toStdString()},
                        {"AliasB", l.AliasB.toStdString()}, {"CampoB", l.CampoB.toStdString()},
                        {"Externa", l.Externa}});
  j["Ligacoes"] = ligacoes;
  TnJson colunas = TnJson::array();
  for (const auto& c : Colunas)
    colunas.push_back({{"Alias", c.Alias.toStdString()}, {"Campo", c.Campo.toStdString()},
                       {"Titulo", c.Titulo.toStdString()}});
  j["Colunas"] = colunas;
  TnJson condicoes = TnJson::array();
  for (const auto& c : Condicoes)
    condicoes.push_back({{"Alias", c.Alias.toStdString()}, {"Campo", c.Campo.toStdString()},
                         {"Tipo", static_cast<int>(c.Tipo)}, {"Operador", static_cast<int>(c.Operador)},
                         {"Valor", c.Valor.toStdString()}, {"ValorFinal", c.ValorFinal.toStdString()},
                         {"Parametro", c.Parametro.toStdString()}});
  j["Condicoes"] = condicoes;
  return QString::fromStdString(j.dump());
}

TnConsultaPersonalizada TnConsultaPersonalizada::DeJson(const QString& AJson) {
  TnConsultaPersonalizada r;
  try {
    // The whole reading sits in one try: besides the checks of Lista and Texto, value() raises a
    // library exception when a key is present with another type, for instance "Modulo" holding a
    // text.
    const TnJson j = Njson::Parse(AJson);
    if (!j.is_object()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
    r.Modulo = j.value("Modulo", 0);
    r.Nome = Texto(j, "Nome");
    for (const auto& t : Lista(j, "Tabelas"))
      r.Tabelas.push_back({Texto(t, "Alias"), Texto(t, "ClasseDM"), Texto(t, "Tabela"), Texto(t, "Caption")});
    for (const auto& l : Lista(j, "Ligacoes"))
      r.Ligacoes.push_back({Texto(l, "AliasA"), Texto(l, "CampoA"), Texto(l, "AliasB"), Texto(l, "CampoB"),
                            l.value("Externa", false)});
    for (const auto& c : Lista(j, "Colunas"))
      r.Colunas.push_back({Texto(c, "Alias"), Texto(c, "Campo"), Texto(c, "Titulo")});
    for (const auto& c : Lista(j, "Condicoes")) {
      TnCondicaoConsulta k;
      k.Alias = Texto(c, "Alias");
      k.Campo = Texto(c, "Campo");
      k.Tipo = static_cast<TnFieldType>(c.value("Tipo", 0));
      const int operador = c.value("Operador", 0);
      // Checked before the cast because TextoOperador indexes the caption table with the operator
      // and does no check of its own: 10 passes, 11 and -1 are refused.
      if (operador < 0 || operador > kUltimoOperador)
        throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
      k.Operador = static_cast<TnOperadorConsulta>(operador);
      k.Valor = Texto(c, "Valor");
      k.ValorFinal = Texto(c, "ValorFinal");
      k.Parametro = Texto(c, "Parametro");
      r.Condicoes.push_back(k);
    }
  } catch (const Exception&) {
    // An Exception raised above already carries its message and goes on unchanged; the handler
    // below gives the library's own errors the same Portuguese message.
    throw;
  } catch (const std::exception&) {
    throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  }
  return r;
}

namespace Nconsultapersonalizada {

QString TextoOperador(TnOperadorConsulta AOperador) { return QString::fromUtf8(kOperadores[static_cast<int>(AOperador)]); }

QList<TnOperadorConsulta> OperadoresDoTipo(TnFieldType ATipo) {
  using O = TnOperadorConsulta;
  // a date compared as a text ("31/12/2026" beginning "2026-12-31 00:00:00") finds nothing a user means
  if (nEhTipoData(ATipo) || nEhTipoNumero(ATipo))
    return {O::Igual, O::Diferente, O::Maior, O::MaiorIgual, O::Menor, O::MenorIgual, O::Entre, O::Vazio, O::NaoVazio};
  // A text gets "contém" and "começa com" right after equality, and no "entre", which is offered
  // for dates and numbers.
  return {O::Igual, O::Diferente, O::Contem, O::ComecaCom, O::Maior, O::MaiorIgual, O::Menor, O::MenorIgual,
          O::Vazio, O::NaoVazio};
}

// Builds items such as "igual a=0;diferente de=1": the caption is what the user sees, the number
// what the condition stores. For a date the list has "entre=10" between "menor ou igual a=5" and
// "está vazio=8", since the order offered is not the numeric one.
QString OpcoesOperadores(TnFieldType ATipo) {
  QStringList r;
  for (const TnOperadorConsulta o : OperadoresDoTipo(ATipo))
    r << TextoOperador(o) + u'=' + QString::number(static_cast<int>(o));
  return r.join(u';');
}

bool SemValor(TnOperadorConsulta AOperador) {
  return AOperador == TnOperadorConsulta::Vazio || AOperador == TnOperadorConsulta::NaoVazio;
}

// Derived from the caption of the start, so an asked "Emissão" has its end asked as "Emissão
// (até)". Whoever asks and whoever reads the answers must both go through this function to agree
// on the key.
QString ParametroFinal(const QString& AParametro) { return AParametro + QStringLiteral(" (até)"); }

// Takes an ASCII letter or underscore followed by letters, digits or underscores: "T1" passes,
// while "1T", "A B", "A.B" and an empty name raise. The reference returned is the argument's own,
// so it must not outlive the text passed in.
const QString& Identificador(const QString& ANome) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!re.match(ANome).hasMatch())
    throw Exception(QStringLiteral("Nome inválido na consulta personalizada: '%1'.").arg(ANome));
  return ANome;
}

}  // namespace Nconsultapersonalizada
