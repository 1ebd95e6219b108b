#pragma once
// The calendar generator: for the chosen company configurations, up to a limit date, replaces the occurrences that
// nobody has touched yet by freshly computed ones, each with its checklist, responsible users and document-search
// rows, and records how far each activity has been generated.
//
// TnKivGeradorAgenda runs one generation: it selects the configurations, checks the office's holiday table and
// generates each configuration in turn, asking the cancel callback (and the progress's cancel button) between
// configurations, and returns one summary per configuration. TnKivGeradorAgendaConf generates one configuration in
// one transaction: a failure rolls back that configuration only; the run reports it and goes on.
//
// How a configuration is written (so that a whole year of a large office is a matter of seconds): one query reads
// the configuration's existing occurrences that matter (those to remove and those on the generated dates), the
// occurrences whose (activity, legal due date) already exists are dropped in memory, ids are fetched in bulk, and
// the rows go out as multi-row statements: the occurrences and responsible users through prepared statements with
// bound values, the checklists and searches copied inside the database by one statement per range of new ids, the
// removals and the last generation dates in numbered batches. No statement is issued per occurrence.
#include "core/nException_U.h"
#include "model/nKivModels_U.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class InProgresso;
class TnKivConsultaConfiguracaoEmpresa;
class TnKivGerenciadorBlockCommands;
class TnKivGerenciadorIds;

// What the "Gerar Agenda" dialog asks for.
struct TnKivGeradorAgendaRequest {
  QString CodigoEmpresaMulti;  // companies, "1;3..5"
  QString CodigoEstabMulti;    // establishments, same form
  QString Configuracoes;       // configuration ids, same form; when not blank it replaces the two above
  QDate DataLimite;            // last day to generate
  bool ConformeDataFinalUltimaExec = false;  // continue each activity after its last generation date
};

// The run cannot start: no configuration selected, or the office's holiday table is missing or incomplete.
class TnKivGeracaoAgendaException : public Exception {
public:
  using Exception::Exception;
};

struct TnKivGeradorAgendaConfRequest {
  qint64 ConfiguracaoId = 0;
  QDate DateEnd;  // the run's limit date
  bool ConformeDataFinalUltimaExec = false;
  // Called on the configuration as it was read under its lock, before anything is written: raises to refuse it.
  std::function<void(const TnConfEmpresa&)> AoLer;
};

// Generates one configuration inside one transaction of its own (a savepoint when the caller holds one).
class TnKivGeradorAgendaConf {
public:
  TnKivGeradorAgendaConf();
  ~TnKivGeradorAgendaConf();
  TnKivGeradorAgendaConf(const TnKivGeradorAgendaConf&) = delete;
  TnKivGeradorAgendaConf& operator=(const TnKivGeradorAgendaConf&) = delete;

  // Locks the configuration's row and reads the configuration under it (its dates, procedure, flows and activities
  // as they stand once another desktop's deactivation, deletion or generation of it is over: what was read before
  // the transaction decides nothing), removes its unmoved occurrences (after each activity's last generation date
  // when continuing), inserts the computed ones that do not exist yet with their children and moves every activity's
  // last generation date to DateEnd. An occurrence another desktop moves while this runs is kept. Rolls back and
  // re-raises on any failure (a configuration gone meanwhile is refused naming it); a clash with another desktop's
  // transaction that outlasts the runs again raises EnDatabaseError of kind Conflito with a message naming the
  // configuration.
  void Gerar(const TnKivGeradorAgendaConfRequest& ARequest, InProgresso* AProgresso = nullptr);
  // The configuration as the last Gerar read it under its lock (null before, or when it was not there).
  const TnConfEmpresa* Configuracao() const { return FConfiguracao.get(); }

  // After Gerar: occurrences inserted, occurrences removed, and the inserted ones with their ids (in order).
  int Quantidade() const { return FQuantidade; }
  int QuantidadeRemovidas() const { return FQuantidadeRemovidas; }
  const std::vector<std::unique_ptr<TnKivOcorrenciaInserir>>& Ocorrencias() const { return FOcorrencias; }

  // Rows per statement. The occurrences and the responsible users go through prepared statements of this many
  // rows with bound values; the checklists are copied by one statement per range of new ids, or per this many ids
  // when the ids leave gaps.
  static constexpr int LinhasPorInsertOcorrencias = 41;
  static constexpr int LinhasPorInsertResponsaveis = 1000;
  static constexpr int IdsPorComando = 500;
  static constexpr int ComandosPorLoteBloco1 = 30;

private:
  void Iniciar(bool ARefazendo);
  void Processar();
  void MontarOcorrencias();
  void ConsultarOcorrenciasExistentes();
  void TravarOcorrenciasNaoMovimentadas();
  void RemoverOcorrenciasNaoMovimentadas();
  void AtribuirIds();
  void CriarSqls();
  void InserirOcorrencias();
  void CriarSqlInsertChecklist();
  void InserirResponsaveis();
  void InserirChecklistFaixa();
  static QString SqlInsertChecklist(const QString& AFiltroOcorrencias);
  void CriarSqlAtualizarDataFinalUltimaGeracao();
  void ExecutarSqls();
  void Texto(const QString& ATexto);
  QList<qint64> GetIdsAtividadesNaoEsporadicas() const;
  const QString& LiteralData(const QDate& AData);
  QVariant ValorData(const QDate& AData);

  void LerConfiguracao();
  void LerConfiguracaoParaNomear();

  TnKivGeradorAgendaConfRequest FRequest;
  std::unique_ptr<TnKivConsultaConfiguracaoEmpresa> FConsulta;
  std::unique_ptr<TnConfEmpresa> FConfiguracao;
  InProgresso* FProgresso = nullptr;
  std::unique_ptr<TnKivGerenciadorBlockCommands> FGerenciadorBlockCommands;
  std::unique_ptr<TnKivGerenciadorIds> FGerenciadorIds;
  QList<QDate> FDatasFeriados;
  std::vector<std::unique_ptr<TnKivOcorrenciaInserir>> FOcorrencias;
  QList<qint64> FIdsRemover;
  int FQuantidade = 0;
  int FQuantidadeRemovidas = 0;
  // The new occurrences' ids fill FIdMin..FIdMax (set by AtribuirIds).
  bool FIdsConsecutivos = false;
  qint64 FIdMin = 0;
  qint64 FIdMax = 0;
  struct TnCacheLiterais;
  std::unique_ptr<TnCacheLiterais> FLiterais;
  struct TnExistentes;
  std::unique_ptr<TnExistentes> FExistentes;
  // Statements prepared once and run again for the next configurations this object generates (a run keeps one
  // object): the database parses and plans them once per run instead of once per configuration.
  struct TnComandos;
  std::unique_ptr<TnComandos> FComandos;
};

class TnKivGeradorAgenda {
public:
  explicit TnKivGeradorAgenda(TnKivGeradorAgendaRequest ARequest);
  ~TnKivGeradorAgenda();
  TnKivGeradorAgenda(const TnKivGeradorAgenda&) = delete;
  TnKivGeradorAgenda& operator=(const TnKivGeradorAgenda&) = delete;

  // The progress of the run (total bar: configurations; partial bar and text: the steps of the current one). Its
  // Cancelado, like the cancel callback, is asked before each configuration.
  void SetProgresso(std::shared_ptr<InProgresso> AProgresso);
  // True stops the run before the next configuration; the configurations done stay committed and summarised.
  std::function<bool()> Cancelar;

  // One summary per configuration generated, in the order of the selected ids. Raises TnKivGeracaoAgendaException
  // before anything is written when no configuration matches or the office's holiday table does not hold the
  // holidays of the limit date's year.
  std::vector<TnKivResumoGeracaoAgenda> Gerar();
  // After a cancelled run: the selected configurations it did not reach (0 when it ran to its end).
  int ConfiguracoesNaoGeradas() const { return FNaoGeradas; }

  const TnKivGeradorAgendaRequest& Request() const { return FRequest; }
  // The selected configuration ids (ascending), after the office check.
  QList<qint64> GetConfiguracaoIdList();
  // The latest configuration of each selected establishment activated on or before the limit date.
  QString GetSqlConfiguracoesPorEmpresa() const;
  // The listed configurations activated on or before the limit date.
  QString GetSqlConfiguracoesPorId() const;
  // Generates one configuration; every failure ends up in the summary's Erro.
  TnKivResumoGeracaoAgenda GerarConfiguracao(qint64 AId);
  // "(id) Empresa c, Filial e: description".
  static QString GetDescricaoConfiguracao(const TnConfEmpresa& AConfiguracao);
  // Raises TnKivGeracaoAgendaException with the text when it is not empty.
  static void VerificarErro(const QString& AErro);

  // Occurrences a run inserts before the database's planner figures of the occurrence tables are refreshed (where
  // the database keeps such figures), and again each time the run has grown them by FatorAtualizacaoEstatisticas:
  // a table that grew from nearly empty would otherwise be scanned whole by the removals and copies of every later
  // configuration.
  static constexpr qint64 OcorrenciasParaAtualizarEstatisticas = 2000;
  static constexpr qint64 FatorAtualizacaoEstatisticas = 4;

private:
  void AtualizarEstatisticas(int AInseridas);
  bool CancelamentoPedido() const;
  InProgresso& Progresso();

  TnKivGeradorAgendaRequest FRequest;
  std::shared_ptr<InProgresso> FProgresso;
  // The configuration generator of the current run, kept from one configuration to the next for its statements.
  std::unique_ptr<TnKivGeradorAgendaConf> FGeradorConf;
  qint64 FInseridasNaGeracao = 0;
  int FNaoGeradas = 0;
  qint64 FProximaAtualizacaoEstatisticas = OcorrenciasParaAtualizarEstatisticas;
};
