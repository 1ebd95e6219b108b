#pragma once
// TnKivUtilConsultas: modal look-ups over registration data modules. A look-up opens the registered class by name
// (optionally restricted by a condition), shows it in the framework's look-up form with rows to mark, and returns
// the marked rows as text: one element per row joined by ";", an element the requested field's text or, for several
// fields, their texts joined by "," in parentheses ("5;7", "(5,Ana);(7,Rui)"). Empty: nothing picked. The data
// module is destroyed on every path. Texts holding "," or ";" are not escaped: the selection is meant for ids and
// plain names.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TnDMClientDataSet;
class TnParam;

class TnKivUtilConsultas {
public:
  // AFieldsRetornar empty: the module's first key column. AMultiplo false: one row is picked, none marked.
  static QString ConsultarDCModal(const QString& ANomeDC, const QString& AFieldsRetornar,
                                  const std::function<void(TnDMClientDataSet&)>& ABeforeCreate, const QString& AWhere,
                                  bool AMultiplo = true);
  static QString ConsultarDCModal(const QString& ANomeDC, const QString& AFieldsRetornar, const QString& AWhere);
  static QString ConsultarAtividadesAssociacao(qint64 AFluxoId, bool AExistentes);
  static QString ConsultarAtividadesDoFluxo(qint64 AFluxoId) { return ConsultarAtividadesAssociacao(AFluxoId, true); }
  static QString ConsultarAtividadesForaDoFluxo(qint64 AFluxoId) {
    return ConsultarAtividadesAssociacao(AFluxoId, false);
  }
  static QString ConsultarAtividadesDoFluxoExceto(qint64 AFluxoId, const QList<qint64>& AAtividades);
  // AFluxoId is a procedure's id.
  static QString ConsultarFluxosAssociacao(qint64 AFluxoId, bool AExistentes);
  static QString ConsultarFluxosDoProcedimento(qint64 AFluxoId) { return ConsultarFluxosAssociacao(AFluxoId, true); }
  static QString ConsultarFluxosForaDoProcedimento(qint64 AFluxoId) {
    return ConsultarFluxosAssociacao(AFluxoId, false);
  }
  static bool ExisteRegistro(const QString& ATabela, const QString& AWhere);
  // The marked rows (the current one when none is marked), with filtering off meanwhile.
  static QString GetValoresSelecionados(TnDMClientDataSet& ADC, const QString& AFieldName);
  static QList<QStringList> ConverterSelecaoParaArray(const QString& ASelecionados);

  // The look-up of a parameter dialog's link field (the service the library installs for the parameter forms): the
  // parameter's look-up class, restricted by AFiltro and prepared by the parameter's OnPrepararLookUp, several rows
  // for a code list, one otherwise. On OK AValor gets the picked keys (";"-separated) and the answer is true; Cancel
  // changes nothing. A class that is not registered is only reported.
  static bool ConsultarParametro(TnParam& AParam, const QString& AFiltro, QString& AValor);

  // The conditions the catalogue look-ups use.
  static QString CondicaoAtividadesAssociacao(qint64 AFluxoId, bool AExistentes);
  static QString CondicaoAtividadesExceto(const QList<qint64>& AAtividades);
  static QString CondicaoFluxosAssociacao(qint64 AProcedimentoId, bool AExistentes);
};

// The single instance, made on first use.
TnKivUtilConsultas& UtilConsultas();
