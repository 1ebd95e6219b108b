#pragma once
// The runner of a module's saved custom queries (see app/nConsultaPersonalizada_U.h), handed to the framework as
// the module's (Nutilform::SetActionPowerInfo).
#include "app/nConstrutorConsultaPersonalizada_U.h"
#include "app/nConsultaPersonalizada_U.h"
#include "app/nDPResultadoConsulta_U.h"

#include <memory>

// Runs one saved query: a parameter for each condition asked, OK fills the result grid, "Exportar" writes it.
class TnDPConsultaPersonalizada : public TnDPResultadoConsulta {
public:
  TnDPConsultaPersonalizada();
  ~TnDPConsultaPersonalizada() override;

  // Before the form: the query (its asked conditions become parameters).
  void SetConsulta(const TnConsultaPersonalizada& AConsulta);
  const TnConsultaPersonalizada& Consulta() const { return FConsulta; }
  void SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> AConstrutor);
  TnConstrutorConsultaPersonalizada* Construtor() const { return FConstrutor.get(); }
  void Executar() override;

protected:
  // Makes the builder (the framework's); a module's runner sets its own after calling this.
  virtual void CreateContructor();

private:
  TnConsultaPersonalizada FConsulta;
  std::unique_ptr<TnConstrutorConsultaPersonalizada> FConstrutor;
};

namespace Nconsultapersonalizada {
// Opens a saved query of the module in its runner (Nutilform::GetActionPowerInfo), modally; raises "O módulo %1 não
// tem executor de consultas personalizadas." when it has none.
void ExecutarConsultaSalva(int AModulo, const QString& ANome);
}  // namespace Nconsultapersonalizada
