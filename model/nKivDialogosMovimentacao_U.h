#pragma once
// What the tax-calendar window knows of the two movement dialogs, which live in another subsystem and are opened by
// registered class name only, through the framework's opener (Nutildialogo::AbrirDialogo): the data handed over
// before the form is made, the dialog shown modally, the flag read afterwards whether anything moved. Each dialog
// implements its interface.
#include <QList>
#include <QtGlobal>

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
