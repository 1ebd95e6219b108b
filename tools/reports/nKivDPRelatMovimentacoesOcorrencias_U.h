#pragma once
// "Histórico de movimentações das ocorrências": for the occurrences its parameters choose (the agenda's filter and
// access rules, on the legal due date or, for help-desk tickets, on another date), each occurrence with its
// responsible users' names, its history rows numbered from the latest (1) and the items of each row; the office's
// private notes (every movement that is no comment of the help desk) unless "Exibir notas privadas" is "Não".
//
// The report prints its query's rows in place: one row per occurrence and history row (cdsDados), the occurrence's
// record on the first row of each occurrence and each history row under it, so no row is copied; what the rows
// only hold as codes (the situation, the responsible users, the user who moved) is written as the page is drawn. The
// items of each history row are a dataset of their own (cdsItemHistorico). The rows are worked on a batch at a time
// as they are read, every loop heard by the run's progress (TnLacoRelatorio), and the preview opens on the first
// ones while the rest is read (TnDMRelatorio::PrimeirasLinhasLidas).
//
// Registered as "TnKivDPRelatMovimentacoesOcorrencias" (menu action without a menu item: the main window's
// "Relatórios" menu lists it); the report runner also knows it as "nKivRRMovimentacoesOcorrencias", the name under
// which "Movimentar Ocorrência" opens it for one occurrence.
#include "report/nDMRelatorio_U.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnKivMovimentacaoOcorrenciaDados;
struct TnKivAgendaFiltroServiceModel;

class TnKivDPRelatMovimentacoesOcorrencias : public TnDMRelatorio {
public:
  TnKivDPRelatMovimentacoesOcorrencias();
  ~TnKivDPRelatMovimentacoesOcorrencias() override;

  // Fills AFiltro (an empty agenda filter) from the parameters; a malformed "Código Ocorrência" raises EnParam on it.
  virtual void CriarAgendaFiltro(TnKivAgendaFiltroServiceModel& AFiltro);
  // The statement of the report's rows for its parameters: the occurrence's columns (its id as OCORRENCIA) and the
  // history row's under the history's own names (ID, NOTA ...), one row per occurrence and history row (the
  // history's columns null for an occurrence without one), by occurrence, the latest movement first.
  QString MontarSql();
  // The same from occurrence ADesdeOcorrencia on (0: every one), its first ALimiteLinhas rows (0: all).
  QString MontarSql(qint64 ADesdeOcorrencia, int ALimiteLinhas);

  // Its rows (cdsDados, above) are empty after a failed or cancelled run.
  // IDMASTER (the history row), Item, ACAO: each history row's items, in the order of the rows.
  TnClientDataSet& cdsItemHistorico() const { return *FItens; }

protected:
  void GerarDados() override;
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;

private:
  void CarregarUsuarios();
  void CarregarOcorrencias();
  void TratarLote();
  void RotularCampos();
  void CarregarChecklist();
  QString NomesResponsaveis(const QString& ACodigos, const QString& AOcorrencia) const;

  std::unique_ptr<TnClientDataSet> FItens;
  std::vector<int> FOrdem;                // by row of cdsDados: the history row's number, the latest 1
  QHash<qint64, QString> FUsuarios;       // the users' full names
  QHash<QString, QString> FResponsaveis;  // RESPONSAVEIS as written -> the users' names
  // In the data step: the rows worked on, the occurrence of the last of them and its movements numbered so far; the
  // history's record over the rows and the checklist its items name (read when a movement first names them).
  int FTratadas = 0;
  QVariant FOcorrenciaAnterior;
  int FNumero = 0;
  std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> FOcorrencia;
};
