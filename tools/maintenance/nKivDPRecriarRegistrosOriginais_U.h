#pragma once
// Two repairs of the old table structure, run before it is converted (internal installations only):
//  - "Ajustar estrutura de fluxos/atividades padrões" (TnKivDPRecriarRegistrosOriginais) recreates the template
//    flows and activities that were deleted while company copies of them remain: each under the id its copies carry
//    as owner, from the copy with the smallest id, with that copy's responsible users, files and a periodicity of
//    its own, and the recreated activity joined to the template flows of the flows its source stands in. Two logs of
//    what it recreated go to the user's own temporary folder, under names of this run, once the run is committed.
//  - "Ajustar Classificações de Atividades" (TnKivDPUtilAjustarClassifs) gives every activity of a flow an order
//    number where it has none, after the flow's highest, in ascending activity id. On a database without the old
//    order table it says so and changes nothing.
// Each run is one transaction: a failing statement leaves the database as it was.
#include "app/nDMPowerParam_U.h"

#include <QString>

class TnKivDPRecriarRegistrosOriginais : public TnDMPowerParam {
public:
  TnKivDPRecriarRegistrosOriginais();
  void DataModuleCreate() override;
  void Executar() override;

  // The logs of the last run (empty: not written in that run).
  const QString& LogFluxos() const { return FLogFluxos; }
  const QString& LogAtividades() const { return FLogAtividades; }

private:
  QString FLogFluxos, FLogAtividades;
};

class TnKivDPUtilAjustarClassifs : public TnDMPowerParam {
public:
  static inline const QString MsgSemEstruturaAntiga = QStringLiteral(
      "Este banco de dados não tem a estrutura antiga de classificações de atividades (tabela KIVOCLASSIFICACOES): "
      "não há classificações a ajustar. Nada foi alterado.");
  TnKivDPUtilAjustarClassifs();
  void DataModuleCreate() override;
  void Executar() override;
};
