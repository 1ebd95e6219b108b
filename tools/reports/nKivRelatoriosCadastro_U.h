#pragma once
// The reports of the catalogue and its assignment, on queries of their own over the registration tables:
// "Cadastros de Procedimentos / Fluxos / Atividades" (the template procedures with their flows and activities),
// "Cadastros de Procedimentos / Fluxos / Atividades por Empresa" (the same structure as copied into each active
// company configuration; its procedure, flow and activity filters take templates, as their look-ups offer, and find
// the copies by them) and "Cadastros Empresas por Usuário" (the establishments each user reaches through the
// permission groups, with the procedure configured there). A procedure without flows, or a flow without activities,
// still gives its row with the missing names empty.
#include "report/nDMRelatorio_U.h"

#include <memory>
#include <utility>
#include <vector>

class TnClientDataSet;

class TnKivDPRelatCadastro : public TnDMRelatorio {
public:
  ~TnKivDPRelatCadastro() override;
  // The report's statement for its parameters; a malformed code list raises on its parameter.
  virtual QString MontarSql() const = 0;

protected:
  // Its rows (cdsDados), declared by each report in the order of their index: their fields take the statement's
  // columns of the same names (their captions and types the report's own).
  void GerarDados() override;
  // The interval filter of a filled parameter on a column, with " and " before it; empty when the parameter is.
  QString Filtro(const char* AParam, const char* AColuna) const;
};

class TnKivDPRelatCadProcedFluxoAtividade : public TnKivDPRelatCadastro {
public:
  TnKivDPRelatCadProcedFluxoAtividade();
  QString MontarSql() const override;

protected:
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;
};

class TnKivDPRelatCadProcedFluxoAtividadePorEmpresa : public TnKivDPRelatCadastro {
public:
  TnKivDPRelatCadProcedFluxoAtividadePorEmpresa();
  QString MontarSql() const override;

protected:
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;
};

class TnKivDPRelatRelacaoEmpresaPorUsuario : public TnKivDPRelatCadastro {
public:
  TnKivDPRelatRelacaoEmpresaPorUsuario();
  QString MontarFiltro() const;
  QString MontarSql() const override;

protected:
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;
};
