#pragma once
// "Histórico de movimentações das ocorrências": for the occurrences its parameters choose (the agenda's filter and
// access rules, on the legal due date or, for help-desk tickets, on another date), each occurrence with its
// responsible users' names, its history rows numbered from the latest (ORDEM 1) and the items of each row; the
// office's private notes (every movement that is no comment of the help desk) unless "Exibir notas privadas" is
// "Não". Three in-memory datasets, printed one under the other by the report layout.
//
// Registered as "TnKivDPRelatMovimentacoesOcorrencias" (menu action without a menu item: the main window's
// "Relatórios" menu lists it); the report runner also knows it as "nKivRRMovimentacoesOcorrencias", the name under
// which "Movimentar Ocorrência" opens it for one occurrence.
#include "report/nDMRelatorio_U.h"

#include <memory>

class InProgresso;
class TnClientDataSet;
class TnKivMovimentacaoOcorrenciaDados;
struct TnKivAgendaFiltroServiceModel;

class TnKivDPRelatMovimentacoesOcorrencias : public TnDMRelatorio {
public:
  TnKivDPRelatMovimentacoesOcorrencias();
  ~TnKivDPRelatMovimentacoesOcorrencias() override;

  // Fills AFiltro (an empty agenda filter) from the parameters; a malformed "Código Ocorrência" raises EnParam on it.
  virtual void CriarAgendaFiltro(TnKivAgendaFiltroServiceModel& AFiltro);

  TnClientDataSet& cdsAtividadeOcorrencias() const { return *FOcorrencias; }
  TnClientDataSet& cdsOcorrenciaHistoricos() const { return *FHistoricos; }
  TnClientDataSet& cdsItemHistorico() const { return *FItens; }

protected:
  void GerarDados() override;
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;

private:
  void CarregarOcorrencias();
  void TrocarCodigosResponsaveis();
  std::unique_ptr<TnClientDataSet> CarregarChecklists();
  void CarregarItens(std::unique_ptr<TnClientDataSet> AChecklists, InProgresso& AProgresso);

  std::unique_ptr<TnClientDataSet> FOcorrencias;
  std::unique_ptr<TnClientDataSet> FHistoricos;
  std::unique_ptr<TnClientDataSet> FItens;
  std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> FOcorrencia;  // the last run's
};
