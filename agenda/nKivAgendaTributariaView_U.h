#pragma once
// What the agenda's view model asks of the window that shows it: the grid's rows and selection, the responsible
// users' parameter, and the saved-filter menu. The window implements it; tests implement it without widgets.
#include <QList>
#include <QtGlobal>
#include <memory>

class TnClientDataSet;

class InKivAgendaTributariaView {
public:
  virtual ~InKivAgendaTributariaView() = default;
  // The codes joined with ";" become the value of pCodigoUsuario (those users show checked).
  virtual void MarcarResponsaveis(const QList<int>& ACodigos) = 0;
  // Refills the write-off document rows and the grid from the two open datasets, which it takes over.
  virtual void CarregarOcorrencias(std::unique_ptr<TnClientDataSet> AOcorrencias,
                                   std::unique_ptr<TnClientDataSet> ABaixasAutomaticas) = 0;
  // The ids of the ticked rows, in the grid dataset's own order (by id).
  virtual QList<qint64> GetOcorrenciasSelecionadas() = 0;
  virtual qint64 GetOcorrenciaAtual() = 0;
  virtual bool TemOcorrencias() = 0;
  // The saved-filter menu is rebuilt at its next use.
  virtual void RecarregarPopupConfiguracoes() = 0;
  // The row of that id becomes current, or the first row when there is none.
  virtual void PosicionarOcorrencia(qint64 AId) = 0;
};
