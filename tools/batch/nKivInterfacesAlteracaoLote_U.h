#pragma once
// The filter dialog of a batch alteration ("Aplicar Alterações em lote") as the screens that open it know it: through
// the framework's opener (Nutildialogo::AbrirDialogo), the alterer handed over in the prepare step, the answer read
// afterwards.
#include <QString>

class TnKivAlteradorLoteAbstract;

class InKivDPAlterarEmLoteFiltro {
public:
  static constexpr const char* NomeClasse = "TnKivDPAlterarEmLoteFiltro";
  virtual ~InKivDPAlterarEmLoteFiltro() = default;
  // The alterer (not owned) and the ";"-list of the filter parameters this batch uses; every other one is disabled
  // and never read.
  virtual void SetarDadosAlteracaoLote(TnKivAlteradorLoteAbstract* AAlteradorLote, const QString& AParametrosExibir) = 0;
  // The batch was applied.
  virtual bool OK() const = 0;
};
