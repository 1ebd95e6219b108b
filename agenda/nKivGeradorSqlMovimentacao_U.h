#pragma once
// The two queries of the movements report over the occurrences of one agenda filter: every occurrence with its
// history rows, newest movement first, and the checklist rows of those occurrences. Both keep the filter, joins,
// computed situation, access rules and WHERE clause of the agenda query and change only what they select and join.
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"

// One row per occurrence and history row (one row with null OH_ columns when none is left), grouped by occurrence,
// the newest movement first. With ExibirNotaPrivada false only the help-desk comments are joined.
class TnKivGeradorSqlMovimentacoesOcorrencias : public TnKivGeradorSqlConsultaAgenda {
public:
  using TnKivGeradorSqlConsultaAgenda::TnKivGeradorSqlConsultaAgenda;
  QString GetCamposSqlOcorrencias() const override;
  QString GetFromSqlOcorrencias(bool AComStatus) const override;
  // By occurrence, the latest movement first.
  QString BuildSqlOcorrencias() override;

  // Only the occurrences from this id on (0: all), and at most so many rows (0: all): a report reads its first rows
  // by a statement of their own, which a server plans to answer at once (the whole one sorts every row before its
  // first), and the rest after them.
  qint64 DesdeOcorrencia = 0;
  int LimiteLinhas = 0;
};

// OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED of the checklist rows of the filtered occurrences, unordered.
class TnKivGeradorSqlChecklists : public TnKivGeradorSqlConsultaAgenda {
public:
  using TnKivGeradorSqlConsultaAgenda::TnKivGeradorSqlConsultaAgenda;
  QString BuildSqlOcorrencias() override;
};
