#pragma once
// The activity alterer: chosen data of a template activity onto its copies (and the template itself, so that both
// stay alike): its own columns, periodicity, responsible users with their group, checklist and file links. Copies
// never fail the preview. The statements run in two blocks: updates and deletes, then inserts; stored files that
// nothing references any more go afterwards, in the same transaction.
//
// Data names: "Nome", "Ambito", "AtividadeTipo", "StatusVencimento", "APartirDe", "EncerraseEm",
// "XMESESANTESVENCPERIOD", "IsSaturdayWorkingDay", "InformacoesComplementares", "PrazoInterno", "TempoEstimado",
// "Periodicidade", "Responsaveis", "Checklist", "Arquivos"; any other name is ignored.
#include "tools/batch/nKivAlteradorLoteAbstract_U.h"

#include <memory>

class TnKivGerenciadorBlockCommands;

class TnKivAlteradorLoteAtividade : public TnKivAlteradorLoteAbstract {
public:
  TnKivAlteradorLoteAtividade();
  ~TnKivAlteradorLoteAtividade() override;

protected:
  QList<TnKivAlteracaoValidacao> DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) override;
  void AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) override;
  QString TabelaCopias() const override { return QStringLiteral("KIVOATIVIDADES"); }
  QString ConsultaProcedimentosCopias() const override {
    return QStringLiteral("select pf.PROCEDIMENTOID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES fa on "
                          "fa.FLUXOID = pf.FLUXOID where fa.ATIVIDADEID in (%1)");
  }
  QStringList ConsultasEstado(const QStringList& ANomes) const override;

private:
  void AddSqlCampos(const QStringList& ANomes);
  void AddSqlPeriodicidade();
  void AddSqlResponsaveis();
  void AddSqlChecklist();
  void AddSqlArquivos();
  // ACampo + " in (" + the copies and the template + ")", these kept in the session's table of ids.
  QString CondicaoAlvos(const QString& ACampo) const;

  std::unique_ptr<TnKivGerenciadorBlockCommands> FGerBlock;  // one AddSqlAlteracao only
  const TnKivAtividade* FAtividade = nullptr;
  QString FAlvos;  // the subquery of the copies and the template
};
