#pragma once
// Two repairs of the table structure (internal installations only):
//  - "Ajustar estrutura de fluxos/atividades padrões" (TnKivDPRecriarRegistrosOriginais) recreates the template
//    flows and activities that were deleted while company copies of them remain: each under the id its copies carry
//    as owner, from the copy with the smallest id, with that copy's responsible users, files and a periodicity of
//    its own, and the recreated activity joined to the template flows of the flows its source stands in. On the old
//    structure, before it is converted, a template is one of owner 0; on the structure this program creates, one
//    without owner, and the template procedures are recreated too: each with its source's rows (the activity's
//    periodicity, checklist, taxes, groups, responsible users and files; the flow's reviewers), a recreated flow or
//    procedure holding the templates of what its source holds, and a recreated activity or flow joined to the
//    templates of the flows or procedures its source stands in, each numbered after those they hold already. Two
//    logs of what it recreated go to the user's own temporary folder, under names of this run, once the run is
//    committed. A statement the database refuses undoes the run, and the user reads, in Portuguese, what could not be
//    recreated (the database's own words go to the program's log).
//  - "Ajustar Classificações de Atividades" (TnKivDPUtilAjustarClassifs) gives every activity of a flow an order
//    number where it has none, after the flow's highest, in ascending activity id. On a database without the old
//    order table it says so and changes nothing.
// Each run is one transaction: a failing statement leaves the database as it was.
#include "app/nDMPowerParam_U.h"

#include <QString>
#include <memory>

class TnClientDataSet;

class TnKivDPRecriarRegistrosOriginais : public TnDMPowerParam {
public:
  TnKivDPRecriarRegistrosOriginais();
  void DataModuleCreate() override;
  void Executar() override;

  // The logs of the last run (empty: not written in that run).
  const QString& LogFluxos() const { return FLogFluxos; }
  const QString& LogAtividades() const { return FLogAtividades; }
  const QString& LogProcedimentos() const { return FLogProcedimentos; }

  static inline const QString MsgNaoRecriados = QStringLiteral(
      "Os fluxos e atividades padrões não puderam ser recriados: o banco de dados recusou a gravação (os detalhes "
      "estão no log do programa). Nada foi alterado.");

private:
  // The old structure's repair, the statements it queues.
  void RecriarEstruturaAntiga(std::unique_ptr<TnClientDataSet>& AFluxos, std::unique_ptr<TnClientDataSet>& AAtividades);
  // This program's structure: the procedures too.
  void RecriarEstruturaAtual(std::unique_ptr<TnClientDataSet>& AProcedimentos, std::unique_ptr<TnClientDataSet>& AFluxos,
                             std::unique_ptr<TnClientDataSet>& AAtividades);

  QString FLogFluxos, FLogAtividades, FLogProcedimentos;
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
