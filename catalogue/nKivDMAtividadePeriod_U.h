#pragma once
// The periodicity of an activity (KIVOATIVIDADEPERIOD, one row per activity, made with it): a page form that shows
// only the page of the row's kind, without tab headers, with the kind's fields enabled and required and the others
// not (a change of kind empties the other kinds' fields); week days (Saturday only when the office counts it as a
// working day) and months as check lists.
#include "model/nKivDMCatalogo_U.h"

#include <QStringList>

class TnKivDMKivoAtividadePeriod : public TnKivDMCatalogo<TnKivHabilitacaoCatalogo> {
public:
  TnKivDMKivoAtividadePeriod();
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID"); }
  QString GetDetailKeys() const override { return QStringLiteral("ATIVIDADEID"); }
  void AntesConfigurar() override;
  void DepoisConfigurar() override;
  void ValidarDado() override;
  void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) override;

  // The kind's fields, the kind first ("TIPOPERIODICIDADE;ACADAXDIASXDIAS" for kind 1).
  static QStringList CamposDoTipo(int ATipo);
  void GerenciarDiasSemana();
  void ConfigurarCamposTipo();
  void GerenciarTab();
  // A change of kind empties the fields that only other kinds read.
  void LimparCamposOutrosTipos();

protected:
  void AplicarRegrasHabilitacao() override { ConfigurarCamposTipo(); }

private:
  int Tipo() const;
  void SairTipo();
};
