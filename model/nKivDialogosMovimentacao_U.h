#pragma once
// What the tax-calendar window knows of the two movement dialogs, which live in another subsystem and are opened by
// registered class name only: hand them the occurrence (or the selected ids), show them modally, read afterwards
// whether anything moved. Each dialog implements its interface; the two functions do the whole opening.
#include <QList>
#include <QtGlobal>

class QWidget;
class TnKivMovimentacaoOcorrenciaDados;

// "Movimentar Ocorrência" (registered as "TnKivDPMovimentarOcorrencia").
class InKivDPMovimentarOcorrencia {
public:
  static constexpr const char* NomeClasse = "TnKivDPMovimentarOcorrencia";
  virtual ~InKivDPMovimentarOcorrencia() = default;
  // The movement data of the occurrence, not owned: the opener frees it after the dialog. Before the form is made.
  virtual void SetDados(TnKivMovimentacaoOcorrenciaDados* ADados) = 0;
  // True once the occurrence was moved.
  virtual bool FOk() const = 0;
};

// "Movimentar ocorrências em lote" (registered as "TnKivDPMovimentarOcorrenciasLote").
class InKivDPMovimentarOcorrenciasLote {
public:
  static constexpr const char* NomeClasse = "TnKivDPMovimentarOcorrenciasLote";
  virtual ~InKivDPMovimentarOcorrenciasLote() = default;
  virtual void SetDados(const QList<qint64>& AOcorrenciaIdList) = 0;
  virtual bool FOK() const = 0;
};

namespace NkivDialogosMovimentacao {
// Creates the dialog by its registered name (a new instance), hands it the data, shows its form modally over AParent
// and frees it when it closes. True when it moved something; false, showing nothing, while the class is not
// registered.
bool MovimentarOcorrencia(TnKivMovimentacaoOcorrenciaDados& ADados, QWidget* AParent = nullptr);
bool MovimentarOcorrenciasLote(const QList<qint64>& AOcorrenciaIdList, QWidget* AParent = nullptr);
}  // namespace NkivDialogosMovimentacao
