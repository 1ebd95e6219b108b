#pragma once
// The runner of a module's saved custom queries (see app/nConsultaPersonalizada_U.h), handed to the framework as
// the module's (Nutilform::SetActionPowerInfo).
#include "app/nCatalogoConsultaPersonalizada_U.h"
#include "app/nConstrutorConsultaPersonalizada_U.h"
#include "app/nConsultaPersonalizada_U.h"
#include "app/nDPResultadoConsulta_U.h"

#include <memory>

// Runs one saved query: a parameter for each condition asked (two for a range, its end under
// Nconsultapersonalizada::ParametroFinal of the caption), OK fills the result grid, "Exportar" writes it. Only
// over the tables and columns of its catalogue, which a module's runner fills (the framework's runner has none, and
// runs nothing).
class TnDPConsultaPersonalizada : public TnDPResultadoConsulta {
public:
  TnDPConsultaPersonalizada();
  ~TnDPConsultaPersonalizada() override;

  TnCatalogoConsultaPersonalizada& Catalogo() { return *FCatalogo; }
  // Before the form: the query (its asked conditions become parameters). Raises, naming it, on a table or column
  // the catalogue does not offer (see TnConstrutorConsultaPersonalizada::Conferir).
  void SetConsulta(const TnConsultaPersonalizada& AConsulta);
  const TnConsultaPersonalizada& Consulta() const { return FConsulta; }
  void SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> AConstrutor);
  TnConstrutorConsultaPersonalizada* Construtor() const { return FConstrutor.get(); }
  void Executar() override;

protected:
  // Makes the builder (the framework's, over the catalogue); a module's runner fills the catalogue and sets its own
  // builder after calling this.
  virtual void CreateContructor();

private:
  std::unique_ptr<TnCatalogoConsultaPersonalizada> FCatalogo;  // before the builder, which reads it
  TnConsultaPersonalizada FConsulta;
  std::shared_ptr<TnConstrutorConsultaPersonalizada> FConstrutor;  // shared with the result it read, for its export
};

namespace Nconsultapersonalizada {
// Opens a saved query of the module in its runner (Nutilform::GetActionPowerInfo), modally; raises "O módulo %1 não
// tem executor de consultas personalizadas." when it has none.
void ExecutarConsultaSalva(int AModulo, const QString& ANome);
}  // namespace Nconsultapersonalizada
