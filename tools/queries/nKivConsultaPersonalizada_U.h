#pragma once
// The module's part in the custom queries: its catalogue of 21 tables in 8 groups (the configurator
// "Gerador de Consultas"), its query builder, which keeps a user without every right to the occurrences, histories,
// checklists, responsible users and company configurations his permission groups reach, and its runner of saved
// queries, handed to the framework as the runner of this module (module 15) when the library loads.
#include "app/nDPConfiguradorConsultaPersonalizada_U.h"
#include "app/nDPConsultaPersonalizada_U.h"

class TnKivConstrutorConsultaPersonalizada : public TnConstrutorConsultaPersonalizada {
public:
  using TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada;

protected:
  void OnIncluirJoinLigacao(QStringList& AJoinList, int ATipo) const override;
  void OnIncluirCondicoes(const std::vector<std::pair<QString, QString>>& ATabelas, QStringList& ACondicoes,
                          TnParams& AParams) const override;
};

class TnKivDPConfiguradorConsultaPersonalizada : public TnDPConfiguradorConsultaPersonalizada {
public:
  TnKivDPConfiguradorConsultaPersonalizada();
  // The catalogue the module offers (also what the configurator shows).
  static void RegistrarCatalogo(TnCatalogoConsultaPersonalizada& ACatalogo);

protected:
  void AntesConfigurar() override;
  void DepoisConfigurar() override;
};

class TnKivDPConsultaPersonalizada : public TnDPConsultaPersonalizada {
protected:
  void CreateContructor() override;
};
