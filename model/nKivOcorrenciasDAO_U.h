#pragma once
// Occurrences of the tax calendar as the rest of the module reads them: the stored files of an occurrence and of
// its activity, responsible users, the movement history with its visibility rule, checklists, everything the
// movement dialog shows of one occurrence, the agenda lists and traffic-light counters (written by the agenda query
// builder), and the existence checks of generation and sporadic occurrences.
//
// A stateless singleton reached through OcorrenciasDAO(). Reads run on the caller's connection and transaction and
// return objects the caller owns; attaching and detaching files run in a transaction level of their own inside the
// caller's, all or nothing. Database errors pass to the caller.
#include "model/nKivModels_U.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace Nutildb {
class TnLeituraAntecipada;
}

class TnClientDataSet;
class TnMapperArquivo;
class TnKivMovimentacaoOcorrenciaDados;

// The reply to a help-desk ticket that became an occurrence: the ticket number and the full names of its
// responsible users.
class TRetornoCriadorOcorrencia {
public:
  TRetornoCriadorOcorrencia() = default;
  TRetornoCriadorOcorrencia(QString ANumeroChamado, QStringList AResponsaveis)
      : Codigo(std::move(ANumeroChamado)), Responsaveis(std::move(AResponsaveis)) {}

  QString Codigo;
  QStringList Responsaveis;
};

class TnKivOcorrenciasDAO {
public:
  // ---- files ----------------------------------------------------------------------------------------------------
  // Links the stored files to the occurrence (an id repeated in the list counts once). A link that exists already
  // is a database error and undoes the whole call. Nothing for an empty list.
  void AnexarArquivo(const QList<qint64>& AArquivoIds, qint64 AOcorrenciaId);
  // Removes the links and then deletes those of the files that no link of any table names any more. Nothing for an
  // empty list.
  void DesanexarArquivo(const QList<qint64>& AArquivoIds, qint64 AOcorrenciaId);
  // The stored files of an activity, by id, without content; IdChamado and IdAarquivoVexta stay empty.
  TnKivArquivoList GetArquivosAtividade(qint64 AAtividadeId) const;
  // The stored files of an occurrence, by id, without content, with their help-desk id and the occurrence's ticket
  // id.
  TnKivArquivoList GetArquivosOcorrencia(qint64 AOcorrenciaId) const;
  // Runs a query whose columns carry the aliases of TnMapperArquivo and makes one file per row.
  TnKivArquivoList GetArquivos(const QString& ASql) const;
  // One file per row of the dataset, from its first row on; each with its user (code, login and full name).
  static TnKivArquivoList GetArquivosFromCds(TnClientDataSet& ACds, TnMapperArquivo& AMap);

  // ---- responsible users and tickets ------------------------------------------------------------------------------
  // The user codes responsible for the occurrence, ascending.
  QList<int> GetResponsaveisOcorrencia(qint64 AIdOcorrencia) const;
  // The full names of the users responsible for the occurrences of that ticket number (compared as text).
  QStringList GetResponsaveisChamado(const QString& ANumeroChamado) const;
  // Codigo := the number; the full names of GetResponsaveisChamado are appended to Responsaveis.
  void CarregarRetornoCriadorOcorrencia(const QString& ANumeroChamado, TRetornoCriadorOcorrencia& ARetorno) const;

  // ---- history, checklist and movement data -----------------------------------------------------------------------
  // The history rows of the occurrence (the columns of TnMapperHistorico), newest first. Without the right to see
  // every history (bit TodosHistoricos of the movement rights; the all-rights flag does not stand in for it) the
  // logged user sees the rows he wrote, and every row of a ticket occurrence whose responsible users include him.
  std::unique_ptr<TnClientDataSet> GetHistoricos(qint64 AOcorrenciaId) const;
  // The activity's checklist names in checklist order; Id 0, not ticked, not changed.
  std::vector<TnKivCheckListItem> GetChecklistDaAtividade(qint64 AAtividadeId) const;
  // The occurrence's row of the full agenda query, its checklist, the files of its activity and its own, its
  // history and its responsible users, each dataset with its holder bound. When the occurrence does not exist the
  // datasets are empty and the file lists too.
  std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> GetMovimentacaoOcorrenciaDados(qint64 AOcorrenciaId) const;
  // Those of AIds that the agenda's query reaches for the logged user (his permission groups), ascending.
  QList<qint64> GetIdsAlcancados(const QList<qint64>& AIds) const;

  // ---- agenda lists and counters ------------------------------------------------------------------------------------
  // The agenda window's list (the full columns plus STATUSDOCUMENTOS).
  std::unique_ptr<TnClientDataSet> GetOcorrencias(const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const;
  // The full agenda columns (those of TnMapperOcorrencias).
  std::unique_ptr<TnClientDataSet> GetOcorrenciasCompletas(const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const;
  // The automatic write-off documents of the filtered occurrences: asked for at once, their rows taken later, so
  // that on an office server the statement runs while the list itself is read.
  std::unique_ptr<Nutildb::TnLeituraAntecipada> LerOcorrenciasBaixaAutomatica(
      const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const;
  int GetCount(const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const;
  // The traffic light: open occurrences without responsible users or with the logged user among them, counted by
  // the legal due date, or by the internal one when asked. Due today and pending; due before today and overdue;
  // due from tomorrow up to today + the office's "days to due" and pending (raises while the office has no
  // settings).
  int GetCountAtividadesDoDia(bool AFiltrarVencimentoInterno) const;
  int GetCountAtividadesEmAtraso(bool AFiltrarVencimentoInterno) const;
  int GetCountAtividadesAVencer(bool AFiltrarVencimentoInterno) const;

  // ---- existence checks ------------------------------------------------------------------------------------------
  // Some occurrence belongs to an activity of the configuration's procedure.
  bool ConfiguracaoTemOcorrencias(qint64 AConfiguracaoId) const;
  // Id and Nome of the listed activities that have an occurrence legally due on that day (any time of it), by id.
  // An empty list gives none.
  std::vector<std::unique_ptr<TnKivAtividade>> GetNomesAtividadesComOcorrenciasNaData(
      const QDate& AData, const QList<qint64>& AAtividadeIdList) const;
  bool ExisteOcorrenciaNaData(const QDate& AData, qint64 AIdAtividade) const;
  // The names of the listed activities that do not count Saturday as a working day, by activity id.
  QStringList GetNomesAtividadesSemSabadoComoDiaUtil(const QList<qint64>& AAtividadeIdList) const;
  // The latest legal due date of the activity's occurrences; ADefault when it has none.
  QDateTime PegarDataUltimaOcorrenciaAtividade(qint64 AAtividadeId, const QDateTime& ADefault = {}) const;

private:
  // The empty agenda filter with the logged user among the responsible users, for the traffic-light counts.
  static TnKivAgendaFiltroServiceModel FiltroSemaforo(bool AFiltrarVencimentoInterno);
};

// The singleton, made on first use and kept by the framework.
TnKivOcorrenciasDAO& OcorrenciasDAO();
