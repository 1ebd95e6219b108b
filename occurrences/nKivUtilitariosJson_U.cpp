/*
 * Edits and compares occurrence checklists held as JSON text, keeping no state between calls. Both
 * operations pass their texts through LerArray first, so what follows can count on an array of
 * objects. One then writes every element anew with a member set; the other pairs elements by
 * position and reports the ticks that differ.
 */
#include "occurrences/nKivUtilitariosJson_U.h"

#include "app/nUtilitarios_U.h"
#include "core/nException_U.h"
#include "core/nJson_U.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

using Njson::TnJson;

// The checklist array of a text; a blank text is an occurrence without checklist.
TnJson LerArray(const QString& AJsonStr) {
  if (AJsonStr.trimmed().isEmpty()) return TnJson::array();
  TnJson doc = Njson::Parse(AJsonStr);
  if (!doc.is_array()) throw Exception(QStringLiteral("Checklist inválido: era esperada uma lista JSON."));
  for (const TnJson& e : doc)
    if (!e.is_object()) throw Exception(QStringLiteral("Checklist inválido: cada item deve ser um objeto JSON."));
  return doc;
}

// An element without the member counts as unticked. The value is compared as text because
// SetarValorAtribJson stores text, so a tick may arrive as "True".
bool Marcado(const TnJson& AElemento) {
  const auto it = AElemento.find("Checked");
  if (it == AElemento.end()) return false;
  return Njson::ValorParaTexto(*it).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString TnKivUtilitariosJson::SetarValorAtribJson(const QString& AJsonStr, const QString& AAtrib,
                                                  const QString& AValor) const {
  TnJson doc = LerArray(AJsonStr);
  const std::string atrib = Njson::ParaUtf8(AAtrib);
  QStringList itens;
  itens.reserve(qsizetype(doc.size()));
  for (TnJson& e : doc) {
    e[atrib] = Njson::ParaUtf8(AValor);
    itens << Njson::Escrever(e, false);
  }
  return u'[' + itens.join(u',') + u']';
}

QString TnKivUtilitariosJson::GetAtualizacaoChecklistOcorrencia2(const QString& AJsonStrOriginal,
                                                                 const QString& AJsonStrAtual) const {
  const TnJson original = LerArray(AJsonStrOriginal);
  const TnJson atual = LerArray(AJsonStrAtual);
  // The loop below indexes the current list by the original's positions, so a shorter one must be
  // refused first; elements past the original's end are not compared.
  if (atual.size() < original.size())
    throw Exception(QStringLiteral("Checklist inválido: o checklist atual tem %1 itens e o original %2.")
                        .arg(atual.size())
                        .arg(original.size()));
  QStringList itens;
  for (size_t i = 0; i < original.size(); ++i) {
    const bool agora = Marcado(atual[i]);
    // With Ids 7, 8, 9 ticked yes, no, no before and no, no, yes now, the result is "7=f;9=t".
    if (Marcado(original[i]) == agora) continue;
    const auto id = original[i].find("Id");
    const QString textoId = id == original[i].end() ? QString() : Njson::ValorParaTexto(*id);
    itens << textoId + (agora ? QStringLiteral("=t") : QStringLiteral("=f"));
  }
  return itens.isEmpty() ? QStringLiteral("[]") : itens.join(u';');
}

TnKivUtilitariosJson& UtilitariosJson() { return Nutil::CriarUtilitarios<TnKivUtilitariosJson>(); }
