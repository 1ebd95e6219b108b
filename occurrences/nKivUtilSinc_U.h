#pragma once
// The help-desk side of the client-portal client: the checks that tell where a ticket's occurrence belongs
// (TnKivVextaValidadorCriacaoOcorrencias), the first working day on or after a date (TnKivDiaUtil), and the hook the
// suite's host application calls with ticket events (TnKivSincAcao in the framework's slot Nkivutils::KivSinc, from
// the library's load to its unload).
#include "app/Nkivutils_U.h"
#include "occurrences/nKivSincModels_U.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

class TnKivVextaValidadorCriacaoOcorrencias {
public:
  // Every check below, in order, for a ticket of that company, establishment and master category whose occurrence
  // would be made today plus ADiasVencimento days; raises on the first failure. Reads only.
  std::unique_ptr<TnKivVextaDadosCriacaoChamado> ValidarEGetDados(int ADiasVencimento, int ACodigoEmpresa,
                                                                  int ACodigoEstab, const QString& ACategoriaMasterId,
                                                                  const QString& ACategoriaMasterDescription) const;
  // The office settings without their holiday dates: integration on, a holiday table, a scope and an activity type.
  // Without a settings row raises kMsgEscritorioNaoConfigurado.
  std::unique_ptr<TnKivConfiguracaoEscritorio> ValidarEGetConfiguracaoEscritorio() const;
  // The template flow the settings row AEscritorioId assigns to the master category; it must have a manager.
  qint64 ValidarEGetFluxo(qint64 AEscritorioId, const QString& ACategoriaMasterId,
                          const QString& ACategoriaMasterDescription) const;
  // The employee group the settings row assigns to the master category.
  qint64 ValidarEGetGrupo(qint64 AEscritorioId, const QString& ACategoriaMasterId,
                          const QString& ACategoriaMasterDescription) const;
  // The flow's manager (its reviewer); the failure of the flows' data access raised again as EVexta.
  int ValidarEGetRespFluxo(qint64 AIdFluxo) const;
  // IdConfiguracao and IdProcedimento of the configuration of the establishment valid on AData.
  void ValidarEGetIdProcedimentoDaConfiguracaoEmpresa(int ACodigoEmpresa, int ACodigoEstab, const QDate& AData,
                                                      TnKivVextaDadosCriacaoChamado& ADados) const;
  int ValidarEGetIdTabelaFeriadoEmpresa(int ACodigoEmpresa, int ACodigoEstab) const;
  // The establishment's registration, digits only, must equal the ticket's (trimmed, compared as text).
  void ValidarInscricaoFederal(int ACodigoEmpresa, int ACodigoEstab, const QString& AIncricaoFederal) const;
  // The establishment's federal registration reduced to its digits; empty when it has none.
  static QString InscricaoFederalDigitos(int ACodigoEmpresa, int ACodigoEstab);
};

// The first working day on or after a date: not a Sunday, not a Saturday unless ASabadoDiaUtil, not a holiday of
// the given tables. Holidays are read 60 days at a time, so a long run of them is crossed window by window.
class TnKivDiaUtil {
public:
  static constexpr int kDiasJanela = 60;
  // The day of AData (no time). No tables: no holidays (never "in ()").
  QDate ProcurarProximoDiaUtil(const QDateTime& AData, const QList<qint64>& ATabelaFeriadoList, bool ASabadoDiaUtil);

private:
  // The holidays of the tables in [AInicio, AFim].
  QSet<QDate> CarregarFeriados(const QDate& AInicio, const QDate& AFim) const;

  QList<qint64> FTabelaFeriadoList;
  bool FSabadoDiaUtil = false;
};

// The hook: each call is checked for the administrator and handed on, an action to the action processor, a
// validation to the ticket-data checks (0 days ahead: the configuration must cover today; nothing is written).
class TnKivSincAcao : public InKivSinc {
public:
  QString Exec(const QString& ABody) override;
  void Validar(int ACodigoEmpresa, int ACodigoEstab, const QString& ACategoriaMasterId,
               const QString& ACategoriaMasterDescription) override;
};

TnKivVextaValidadorCriacaoOcorrencias& VextaValidadorCriacaoOcorrencias();
TnKivDiaUtil& DiaUtil();

namespace NkivSinc {
// Puts this library's hook in the framework's slot; done when the library loads.
void InstalarKivSinc();
// Empties the slot when it holds this library's hook (another library's stays); done when the library unloads.
void DesinstalarKivSinc();
}  // namespace NkivSinc
