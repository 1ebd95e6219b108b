#pragma once
// The validated data of a help-desk ticket: where its occurrence belongs (the office settings read for the check,
// the company configuration valid on the day with its procedure copy, the template flow and employee group the
// settings assign to the ticket's master category, the establishment's holiday table).
#include "model/nKivModels_U.h"

#include <QDateTime>
#include <memory>

class TnKivVextaDadosCriacaoChamado {
public:
  std::unique_ptr<TnKivConfiguracaoEscritorio> ConfiguracaoEscritorio;  // owned
  QDateTime DataGerarOcorrencia;  // not filled by the validation
  qint64 IdConfiguracao = 0;
  qint64 IdProcedimento = 0;
  qint64 IdFluxo = 0;  // the template flow of the master category
  qint64 IdGrupo = 0;  // the employee group of the master category
  int IdTabelaFeriadoEmpresa = 0;
};
