#pragma once
// TnKivMovOcorrenciaIndividualRequestGerador: reads the current state of one chunk of occurrences (at most 100 ids)
// and turns a movement request into one individual request per occurrence found: which columns change and to what,
// which checklist items end ticked, which responsible users are linked and unlinked, which files are stored and
// detached, and the history entry that records the movement. It writes nothing; the movement engine turns its
// result into SQL. The old due dates of a history entry are read only where the request gives new ones: the entry
// records the change, never an old date alone.
//
// Checklist change text of a history entry: "SEQ=t" for each item that becomes ticked, then "SEQ=f" for each item
// that becomes unticked, each group in ascending SEQ, joined by ";" ("3=t;5=t;2=f"); empty when no item changed.
#include "model/nKivModels_U.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class TnComandoPreparado;

// The individual requests of one chunk, owned by whoever holds the list.
using TnKivMovOcorrenciaIndividualRequestList = std::vector<std::unique_ptr<TnKivMovOcorrenciaIndividualRequest>>;

// The chunk queries prepared once and run again for every chunk of a movement: the database parses each text once
// instead of once per hundred occurrences. Lives no longer than the movement's transaction.
class TnKivLeiturasPreparadas {
public:
  TnKivLeiturasPreparadas();
  ~TnKivLeiturasPreparadas();
  TnKivLeiturasPreparadas(const TnKivLeiturasPreparadas&) = delete;
  TnKivLeiturasPreparadas& operator=(const TnKivLeiturasPreparadas&) = delete;
  // The statement of ASql (positional "?" placeholders), prepared on the process connection on first use.
  TnComandoPreparado& Consulta(const QString& ASql);

private:
  std::map<QString, std::unique_ptr<TnComandoPreparado>> FConsultas;
};

class TnKivMovOcorrenciaIndividualRequestGerador {
public:
  // Keeps the request (not owned); its OcorrenciaIdList is the chunk. Opens nothing. With ALeituras (not owned)
  // the chunk's queries are kept prepared there for the next chunk.
  explicit TnKivMovOcorrenciaIndividualRequestGerador(const TnKivMovOcorrenciasRequest& ARequest,
                                                      TnKivLeiturasPreparadas* ALeituras = nullptr);
  ~TnKivMovOcorrenciaIndividualRequestGerador();
  TnKivMovOcorrenciaIndividualRequestGerador(const TnKivMovOcorrenciaIndividualRequestGerador&) = delete;
  TnKivMovOcorrenciaIndividualRequestGerador& operator=(const TnKivMovOcorrenciaIndividualRequestGerador&) = delete;

  // One individual request per occurrence found, in the order of the chunk's ids (a repeated id counts once); ids
  // of deleted occurrences have no entry. Runs its queries in the caller's transaction; database errors pass on.
  TnKivMovOcorrenciaIndividualRequestList Executar();

  // A new legal due date was asked for at least one occurrence that is not sporadic (it was left unchanged).
  bool ExibirMsgDataLegal() const { return FExibirMsgDataLegal; }
  // The occurrences of the chunk found otherwise than the request's EstadosExibidos say (moved by someone else
  // meanwhile): they have no entry in the list Executar returned.
  const QList<qint64>& OcorrenciasAlteradas() const { return FAlteradas; }
  // The time of the movement: finishing time, history time and "today" of the status rule. Valid after Executar.
  const QDateTime& DataNow() const { return FDataNow; }

  // "SEQ=t" items of AMarcados, then "SEQ=f" items of ADesmarcados, each group in ascending order, joined by ";".
  static QString MontarAtualizacaoChecklist(QList<int> AMarcados, QList<int> ADesmarcados);
  // The status of an occurrence being finished: the forced one when given, else done late (2) when the day of
  // ADataNow is after the day of the legal due date, else done on time (1).
  static TnKivOcorrenciaStatusForcado StatusConcluido(TnKivOcorrenciaStatusForcado AManutencaoStatus,
                                                      const QDateTime& ADataNow, const QDate& ADataVencimentoLegal);

  // Locks the rows of those occurrences until the transaction ends, in ascending id order, where the database
  // needs it (the dialect's row lock; none on SQLite, whose writing transaction already holds the whole database):
  // another desktop moving any of them waits there, and then reads what this one wrote. One order for every
  // movement, so two overlapping movements never wait for each other crosswise. Inside a transaction only.
  static void TravarOcorrencias(const QList<qint64>& AIds, TnKivLeiturasPreparadas* ALeituras = nullptr);
  // The present state of those occurrences, by id (the ids of deleted ones are missing), in one statement.
  static QHash<qint64, TnKivEstadoOcorrencia> LerEstados(const QList<qint64>& AIds,
                                                         TnKivLeiturasPreparadas* ALeituras = nullptr);

private:
  struct TnEstado;

  void CarregarEstado();
  std::unique_ptr<TnKivMovOcorrenciaIndividualRequest> CriarIndividualRequest(int ALinha);
  void CriarHistorico(TnKivMovOcorrenciaIndividualRequest& AInd, int ALinha);

  const TnKivMovOcorrenciasRequest& FRequest;
  TnKivLeiturasPreparadas* FLeituras;
  std::unique_ptr<TnEstado> FEstado;
  QDateTime FDataNow;
  bool FExibirMsgDataLegal = false;
  QList<qint64> FAlteradas;
};
