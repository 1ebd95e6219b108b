#pragma once
// The batch alteration dialogs of the menu Utilitários: "Alterar Atividades em Lote", "Alterar Fluxos em Lote" and
// "Alterar Procedimentos em Lote". The user picks the template (OK), finds it on the tab "Alteração em lote" in its
// own registration screen embedded read-only, ticks the data to carry over (their fields or details become
// editable), edits them and saves ("Gravar"): the filter dialog "Aplicar Alterações em lote" previews the copies and
// applies the batch; "Alteração em lote aplicada com sucesso" then, and the template shows again as it now is.
// The template is never written by the embedded screen: only an applied batch changes it.
//
// "Alterar Procedimento em Lote" (an action without a menu item) embeds the procedure screen the same way, but its
// save applies nothing and says nothing.
//
// The frame's widgets (the check list and the embedded form, tools/batch/ui) are added to the tab by the widget part.
#include "app/nDMPowerParam_U.h"

#include <QString>
#include <memory>

class TnKivAlteradorLoteAbstract;
class TnKivAlterarEmLoteModelo;

class TnKivDPAlterarEmLoteBase : public TnDMPowerParamTab {
public:
  static inline const QString TabAlteracao = QStringLiteral("Alteração em lote");
  static inline const QString MsgSucesso = QStringLiteral("Alteração em lote aplicada com sucesso");

  ~TnKivDPAlterarEmLoteBase() override;

  void DataModuleCreate() override;
  // The template chosen: a fresh embedded module on it, saving possible.
  void Executar() override;
  // Edits in the embedded module that no applied batch took.
  bool TemTrabalhoNaoGravado() const override;

  // The frame's model (made in DepoisConfigurar).
  TnKivAlterarEmLoteModelo& Frame() const { return *FFormDP; }
  const QString& NomeParametro() const { return FParametro; }
  const QString& ParametrosFiltro() const { return FParametrosFiltro; }

protected:
  TnKivDPAlterarEmLoteBase(const QString& ACaption, const TnDefParametro& AParametro, const QString& ANomeDM,
                           const QString& AParametrosFiltro, bool AProcedimento);
  void DepoisConfigurar() override;
  void actGravarExecute() override;
  // The alterer of one save; none: the save applies nothing.
  virtual std::unique_ptr<TnKivAlteradorLoteAbstract> CriarAlterador() = 0;

private:
  QString FParametro, FNomeDM, FParametrosFiltro;
  bool FProcedimento;
  std::unique_ptr<TnKivAlterarEmLoteModelo> FFormDP;
};

class TnKivDPAlterarAtividadeEmLote : public TnKivDPAlterarEmLoteBase {
public:
  TnKivDPAlterarAtividadeEmLote();

protected:
  std::unique_ptr<TnKivAlteradorLoteAbstract> CriarAlterador() override;
};

class TnKivDPAlterarFluxosEmLote : public TnKivDPAlterarEmLoteBase {
public:
  TnKivDPAlterarFluxosEmLote();

protected:
  std::unique_ptr<TnKivAlteradorLoteAbstract> CriarAlterador() override;
};

class TnKivDPAlterarProcedimentosEmLote : public TnKivDPAlterarEmLoteBase {
public:
  TnKivDPAlterarProcedimentosEmLote();

protected:
  std::unique_ptr<TnKivAlteradorLoteAbstract> CriarAlterador() override;
};

class TnKivDPAlterarProcedimentoEmLote : public TnKivDPAlterarEmLoteBase {
public:
  TnKivDPAlterarProcedimentoEmLote();

protected:
  void actGravarExecute() override;
  std::unique_ptr<TnKivAlteradorLoteAbstract> CriarAlterador() override;
};
