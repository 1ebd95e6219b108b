#pragma once
// Sporadic occurrences: activities without periodicity get their occurrences one at a time, on a date a user (or a
// help-desk ticket) gives. The generator checks such a request and inserts one occurrence per chosen activity of one
// flow of one company configuration, with its files, responsible users, checklist and document-search rows.
//
// Rules worth knowing before calling it:
// - Validar keeps the request and reduces its activities to those the logged user may use: the sporadic activities
//   of that flow of that configuration, and, for a user without all rights, only when one of his permission groups
//   grants both the flow's template and the configuration's establishment. GerarOcorrenciasEsporadicas generates
//   exactly that reduced list (less AtividadeIdListIgnorar): the activities of the request it is handed are only
//   compared with the validated ones. A request that was not validated (or differs in configuration, flow, date or
//   activities from the one validated) is validated there, and its error raised before anything is written.
// - The legal due date must be a working day: not a Sunday, not a holiday of the office's or the company's table, and
//   not a Saturday unless the office counts Saturday (then every chosen activity must allow Saturday too).
// - The internal due date is the legal one less the activity's lead days, brought back to a working day by the
//   office's Saturday setting alone (the activity's own flag plays no part there).
// - Files named in ArquivosExcluidos are unlinked from the new occurrences and deleted only when no other link
//   (activity or occurrence) still names them.
// - Everything of one call is written in one transaction level: a failure half-way leaves nothing behind. It begins
//   by locking the configuration, as every writer of its copies and occurrences does, and reading it again: a date
//   after the day another desktop deactivated it on, or an activity another desktop deleted, is refused there.
#include "model/nKivModels_U.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class TnCalendarioDiasUteis;

class TnKivGeradorOcorrenciasEsporadicas {
public:
  TnKivGeradorOcorrenciasEsporadicas();
  ~TnKivGeradorOcorrenciasEsporadicas();
  TnKivGeradorOcorrenciasEsporadicas(const TnKivGeradorOcorrenciasEsporadicas&) = delete;
  TnKivGeradorOcorrenciasEsporadicas& operator=(const TnKivGeradorOcorrenciasEsporadicas&) = delete;

  // Keeps the request and answers with the first problem met (Erro empty: it may be carried out). Raises only what
  // the office settings raise when the office has none.
  TnKivGeradorOcorrenciasEsporadicasResponse Validar(const TnKivGeradorOcorrenciasEsporadicasRequest& ARequest);

  // Creates the occurrences of the validated activities less AtividadeIdListIgnorar and returns their ids in
  // activity order (empty, with nothing written, when no activity is left). With AAbrirTransacao the job runs in a
  // transaction of its own; without it the caller must hold one (else it raises before writing) and the job takes
  // a savepoint in it. Any failure undoes the job's level and is raised again. IdForcar serves one activity only.
  QList<qint64> GerarOcorrenciasEsporadicas(const TnKivGeradorOcorrenciasEsporadicasRequest& ARequest,
                                           bool AAbrirTransacao);

  // The request as kept by the last call (after Validar, its activities are the permitted ones).
  const TnKivGeradorOcorrenciasEsporadicasRequest& Request() const { return FRequest; }
  // Working day for sporadic occurrences of the kept request's configuration (office Saturday setting, office and
  // company holidays).
  bool IsDiaUtil(const QDate& AData);
  // AData less the activity's lead days, back to a working day. The activity must be one the request permits.
  QDate GetVencimentoInterno(const QDate& AData, qint64 AAtividadeId);
  // The ids stored for the files of the last generation.
  const QList<qint64>& ArquivosInseridos() const { return FListaArquivosInseridos; }

private:
  struct TnConfiguracao;
  struct TnValidacao;

  // In the generation's transaction, before anything is written: the configuration locked and read again; refuses
  // a date after its deactivation day and an activity no longer in it.
  void ConferirConfiguracao();
  void Gerar(QList<qint64>& AIds);
  void AjustarAtividadeIdList();
  void GarantirValidado(const TnKivGeradorOcorrenciasEsporadicasRequest& ARequest);
  QString AddSqlInsertOcorrencia(qint64 AAtividadeId, qint64 AOcorrenciaId);
  void InserirArquivos();
  QList<int> Responsaveis() const;

  const TnConfiguracao& GetCdsConfiguracao();
  QList<qint64> GetAtividadesPermitidas();
  const TnKivEmpresa* GetEmpresa();
  const TnCalendarioDiasUteis& Calendario();

  TnKivGeradorOcorrenciasEsporadicasRequest FRequest;
  bool FAbrirTransacao = false;
  std::unique_ptr<TnConfiguracao> FCdsConfiguracao;
  std::unique_ptr<TnKivEmpresa> FEmpresa;
  qint64 FEmpresaConfiguracaoId = 0;  // the configuration FEmpresa was read for
  std::unique_ptr<TnCalendarioDiasUteis> FCalendario;
  std::unique_ptr<TnValidacao> FValidacao;  // the last successful Validar
  QList<qint64> FListaArquivosInseridos;
};
