#pragma once
// The activity catalogue (KIVOATIVIDADES, templates only): the record with four details below it (periodicity,
// checklist, responsible group with its users, files), the defaults of a new activity written with it, and the three
// modes: "" the templates, "config" one company copy (EditarRegistro), "lote" embedded in a batch alteration.
#include "model/nKivDMCatalogo_U.h"

class TnKivDMKIVOATIVIDADES : public TnKivDMCatalogo<TnKivConfiguracaoCatalogo, TnKivHabilitacaoCatalogo,
                                                     TnKivAlteracaoLoteCatalogo> {
public:
  TnKivDMKIVOATIVIDADES();
  QString ChavePrimaria() const override { return QStringLiteral("ID"); }
  void AntesConfigurar() override;
  void DepoisConfigurar() override;
  void ValidarDado() override;
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) override;
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;
  void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) override;
  void nDataSetProviderAfterApplyUpdates(TnClientDataSet& ADataSet) override;

  // "TempoEstimado" switches the two estimated-time columns; any other datum nothing.
  void SetEnableDado(const QString& ADado, bool AHabilitar) override;
  QStringList GetNomesDadosAlteraveis() override;
  TnKivObjetoAlteracao GetObjetoParaAlteracao(const QStringList& ADados) override;

  // A sporadic activity has no periodicity: no start date, the periodicity detail off.
  void AplicarRegrasEsporadico();

  static const QStringList& Detalhes();

protected:
  void AplicarRegrasHabilitacao() override { AplicarRegrasEsporadico(); }

private:
  bool FAtualizarDetalhes = false;
  QList<qint64> FArquivosExcluidos;
};
