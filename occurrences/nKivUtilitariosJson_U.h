#pragma once
// TnKivUtilitariosJson: small operations on the checklist arrays of occurrences ([{"Id":..,"Checked":..,"Nome":..}]),
// as the automatic write-off dialog keeps them per row. Stateless; reached through UtilitariosJson().
#include <QString>

class TnKivUtilitariosJson {
public:
  // Sets member AAtrib of every element to the text AValor (an element without it gets it at its end) and returns
  // "[" + the elements, written compactly with non-ASCII characters as they are, joined by "," + "]". A blank text
  // is an empty array; anything but an array of objects raises.
  QString SetarValorAtribJson(const QString& AJsonStr, const QString& AAtrib, const QString& AValor) const;

  // The checklist change between two states of one checklist, element by element by position: "Id=t" for an element
  // ticked in AJsonStrAtual and not in AJsonStrOriginal, "Id=f" for the reverse, joined by ";" in element order.
  // "Checked" reads ticked when its text is "true" in any case. No change gives "[]" (the write-off dialog reads
  // that as "leave the checklist alone"); a blank text is an empty array. The current state must have at least as
  // many elements as the original one.
  QString GetAtualizacaoChecklistOcorrencia2(const QString& AJsonStrOriginal, const QString& AJsonStrAtual) const;
};

TnKivUtilitariosJson& UtilitariosJson();
