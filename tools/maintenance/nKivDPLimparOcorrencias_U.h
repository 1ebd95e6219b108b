#pragma once
// "Limpar Ocorrências da Agenda": deletes generated occurrences in bulk, chosen by legal due date, companies,
// establishments, configurations, template flows and activities and an occurrence-code range, by default only those
// nobody moved. An occurrence of a help-desk ticket is never touched. It counts first (each occurrence once), warns
// with the count and, on "Sim", deletes the occurrences with everything that hangs on them (histories, checklist,
// responsible users, document searches, attachment links, and the stored files no other row uses) in one
// transaction. It acts regardless of the user's activity permissions; the warning says so.
//
// Also here: "Teste" (TnKivDPTemplate), a small dialog of the internal installation with a file and two texts,
// whose run does nothing of its own.
#include "app/nDMPowerParam_U.h"

#include <QString>

class TnKivDPLimparOcorrencias : public TnDMPowerParam {
public:
  TnKivDPLimparOcorrencias();

  void DataModuleCreate() override;
  void Executar() override;

  // The selection of the occurrences to delete: "select ID from (...) OCSEL" (an id may come more than once).
  QString SelecaoOcorrencias() const;
  // How many distinct occurrences the parameters select.
  int ContarOcorrencias() const;

protected:
  void DepoisConfigurar() override;
  // The occurrence-code range: an initial code above the final one is refused.
  void ValidarDado() override;

private:
  void FiltrarConfiguracoes(QString& AFiltro) const;
  void FiltrarAtividades(QString& AFiltro) const;
  // Deletes the selection in one transaction; the number of occurrences deleted.
  int Excluir() const;
};

class TnKivDPTemplate : public TnDMPowerParam {
public:
  TnKivDPTemplate();
  void Executar() override;
};
