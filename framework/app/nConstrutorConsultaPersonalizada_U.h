#pragma once
// The statement of a custom query (see app/nConsultaPersonalizada_U.h): built from a query's definition, without a
// window; Executar runs it.
#include "app/nConsultaPersonalizada_U.h"
#include "db/Nutildb_U.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TnClientDataSet;

// Builds the statement from a query's definition alone, so that a saved query runs without its catalogue; every
// name in it is checked to be a plain identifier.
class TnConstrutorConsultaPersonalizada {
public:
  TnConstrutorConsultaPersonalizada();
  virtual ~TnConstrutorConsultaPersonalizada();

  // The SELECT of the query and its bound values; AValores gives the value of each asked condition by caption
  // (without it, the value typed with the condition).
  // Raises on a query without tables, a table not linked to the ones before it, a name that is not an identifier
  // and a value that does not fit its column.
  QString MontarSql(const TnConsultaPersonalizada& AConsulta, TnParams& AParams,
                    const std::function<QString(const QString& AParametro)>& AValores = {}) const;
  // The statement as the user reads it, values in place of their markers.
  QString MontarSqlLegivel(const TnConsultaPersonalizada& AConsulta,
                           const std::function<QString(const QString& AParametro)>& AValores = {}) const;
  // Runs it; the caller owns the rows.
  std::unique_ptr<TnClientDataSet> Executar(const TnConsultaPersonalizada& AConsulta,
                                            const std::function<QString(const QString& AParametro)>& AValores = {}) const;

protected:
  // Each join as it is added to the statement ("LEFT JOIN TABLE T2 ON T2.X = T1.Y"); ATipo 0 inner, 1 left. A
  // module may change or extend it.
  virtual void OnIncluirJoinLigacao(QStringList& AJoinList, int ATipo) const { (void)AJoinList, (void)ATipo; }
  // Conditions of the module's own on the query's tables (alias and table name), ANDed with the user's.
  virtual void OnIncluirCondicoes(const std::vector<std::pair<QString, QString>>& ATabelas, QStringList& ACondicoes,
                                  TnParams& AParams) const {
    (void)ATabelas, (void)ACondicoes, (void)AParams;
  }
};

using TnFabricaConstrutorConsulta = std::function<std::unique_ptr<TnConstrutorConsultaPersonalizada>()>;
