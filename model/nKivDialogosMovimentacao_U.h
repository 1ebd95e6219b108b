#pragma once
// What the agenda hands the movement dialogs it opens by registered name, and what it reads back. The dialogs live
// in another subsystem: the agenda reaches them only through these two interfaces, after CriarDMNovo.
#include <QList>
#include <QtGlobal>

class TnKivMovimentacaoOcorrenciaDados;

// "TnKivDPMovimentarOcorrencia": one occurrence.
class InKivDialogoMovimentarOcorrencia {
public:
  virtual ~InKivDialogoMovimentarOcorrencia() = default;
  // The occurrence's data (not owned: the caller keeps it until the dialog is gone); before the set-up.
  virtual void SetDados(TnKivMovimentacaoOcorrenciaDados* ADados) = 0;
  // True once the occurrence was moved.
  virtual bool FOk() const = 0;
};

// "TnKivDPMovimentarOcorrenciasLote": several occurrences at once.
class InKivDialogoMovimentarOcorrenciasLote {
public:
  virtual ~InKivDialogoMovimentarOcorrenciasLote() = default;
  virtual void SetDados(const QList<qint64>& AOcorrenciaIdList) = 0;
  virtual bool FOK() const = 0;
};
