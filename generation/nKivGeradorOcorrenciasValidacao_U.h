#pragma once
// Checks run before occurrences are written (the holiday tables of the office and of the company must hold the
// holidays of the year concerned) and the document-search rows of new occurrences.
#include "app/nPlomUtils_U.h"  // TnPlomUtils, the test of the messaging integration

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class TAutoExecBlockCommand;
class TnKivEmpresa;

class TnKivGeradorOcorrenciasValidacao {
public:
  // Empty when the office settings name a holiday table with a holiday in the year of ADataLimite, else the
  // message. Raises the settings DAO's error when the office has no settings row.
  static QString ValidarDadosEscritorio(const QDate& ADataLimite);
  // Empty when the company's holiday table has a holiday in the year of ADataLimite, else the message (a null
  // company or one without a table counts as a table without holidays).
  static QString ValidarDadosEmpresa(const TnKivEmpresa* AEmpresa, const QDate& ADataLimite);
  // Queues in ABlock the search rows (CONCLUIDO '0') of the new occurrences: one row per active search configured
  // on the template of each occurrence's activity. Nothing when the integration is inactive or the list is empty;
  // the caller runs the block.
  static void AddSqlInsertOcorrenciaPesquisa(const QList<qint64>& AOcorrenciaIdList, TAutoExecBlockCommand& ABlock);
  // The same rows for the new occurrences whose ids are exactly AIdMin..AIdMax (every id of the range is a new
  // occurrence of the caller's): one prepared statement, however many occurrences. Nothing when the integration is
  // inactive or the range is empty.
  static void InserirOcorrenciaPesquisaFaixa(qint64 AIdMin, qint64 AIdMax);
};
