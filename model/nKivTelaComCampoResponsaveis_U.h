#pragma once
// A dialog with a responsible-users check list ("pResponsaveis") that a view model fills from a users dataset.
// Implemented by the batch movement dialog and by the agenda-configuration dialog of the tax-calendar window; it
// lives beside the view base so that both subsystems reach it.
class TnClientDataSet;

class InKivTelaComCampoResponsaveis {
public:
  virtual ~InKivTelaComCampoResponsaveis() = default;
  // Options full name (NOMEUSUARIOCOMPL) = code (CODIGOUSUARIO), in name order, nothing checked; the dataset's own
  // order is left as it was.
  virtual void CarregarResponsaveis(TnClientDataSet& ACds) = 0;
};
