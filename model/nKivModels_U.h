#pragma once
// The module's model: plain data objects for the catalogue (procedures, flows, activities), company
// configurations, office settings, stored files, occurrences to insert, movement requests, history entries, the
// agenda filter and its saved configurations, and the byte enumerations whose ordinals the tables store.
//
// Conventions of this unit:
// - Fields are public and read and written directly; the objects enforce no invariant. Defaults are 0, empty,
//   false, the first member of an enumeration and null dates.
// - "No date" is an invalid QDate / QDateTime. A QDate is used where only the day counts (due dates, holidays,
//   activation dates, filter periods); a QDateTime where the time of day is kept (file dates, history times,
//   finishing time). Optional dates keep their "Tem..." flag; nullable dates are TnNullableDateTime.
// - Ids are qint64, user, company and establishment codes int.
// - Arrays of values are QList (QStringList for text); arrays of records are std::vector.
// - Ownership: a parent owns its children through std::unique_ptr / std::vector<std::unique_ptr<T>> and frees
//   them with itself. A loaded configuration is one tree:
//     TnConfEmpresa ─┬─ Empresa (TnKivEmpresa) ── TabelaFeriados (TnKivTabelaFeriados)
//                    └─ Procedimento (TnKivProcedimento) ── Fluxos[] (TnKivFluxo)
//                         TnKivFluxo ─┬─ Departamento (TnKivDepartamento)
//                                     └─ Atividades[] (TnKivAtividade) ── Periodicidade (TnKivPeriodicidade)
//   TnKivConfiguracaoEscritorio owns its TabelaFeriados; TnKivArquivo owns its Usuario;
//   TnKivMovOcorrenciaIndividualRequest owns its two file lists and its Historico.
//   Any of these single children may be empty (not loaded, not found); readers test before use.
//   Everything else holds no object of another (TnKivGerarOcorrenciaRequest only points at its activity).
#include "core/nNullable_U.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;

// ---------------------------------------------------------------------------------------------------------------
// Enumerations. The columns hold the ordinal, so members never move.

// Kind of a periodicity (KIVOATIVIDADEPERIOD.TIPOPERIODICIDADE).
enum class TnKivTipoPeriodicidade : quint8 {
  tprTodosDias = 0,           // every day
  tprIntervaloDias = 1,       // every X days
  tprSemanal = 2,             // every X weeks on the listed week days
  tprFaixaDias = 3,           // between day X and day Y, every N months
  tprEmDiaEspecifico = 4,     // on day X of the listed months
  tprEmDiaUtilEspecifico = 5  // on the N-th working day of the listed months
};

// What happens to a due date on a day that is not a working day (KIVOATIVIDADES.STATUSVENCIMENTO).
enum class TnKivStatusVencimento : quint8 {
  tsvAntecipa = 0,  // bring it forward
  tsvPosterga = 1,  // put it off
  tsvNenhum = 2     // leave it
};

// What a movement did to an occurrence (KIVOOCORRENCIAHISTORICOS.MOVIMENTACAOTIPO).
enum class TnKivMovimentacaoTipo : quint8 {
  mtFinalizada = 0,  // finished
  mtReaberta = 1,    // reopened
  mtNone = 2         // no change of state: an edit, a note or a comment
};

// Status of an occurrence (KIVOATIVIDADEOCORRENCIAS.STATUS).
enum class TnKivOcorrenciaStatusForcado : quint8 {
  osdPadrao = 0,                // follows from the dates
  osdConcluidaDentroPrazo = 1,  // forced: done on time
  osdConcluidaForaPrazo = 2     // forced: done late
};

// Computed situation of an occurrence in the agenda.
enum class TnAgendaItemStatus : quint8 {
  isPendente = 0,
  isEmAtraso = 1,
  isConcluidaNoPrazo = 2,
  isConcluidaEmAtraso = 3
};
using TnAgendaItemStatusArray = QList<TnAgendaItemStatus>;

// Where an occurrence came from (KIVOATIVIDADEOCORRENCIAS.ORIGEMOCORRENCIA).
enum class TnAgendaItemOrigemOcorrencia : quint8 {
  isNaoInformado = 0,
  isKIVO = 1,   // created by this module
  isVEXTA = 2   // created from a help-desk ticket
};

// Colour class of a calendar day.
enum class TnKivAgendaTipoDiaCalendario : quint8 {
  tdcDiaUtil = 0,
  tdcDiaComVencimento = 1,
  tdcDiaInvalido = 2  // a Sunday, or a Saturday when Saturdays do not count
};

// Kind of date filter of the agenda.
enum class TnKivAgendaFiltroDataTipo : quint8 {
  agendaFiltroDataVencimento = 0,
  agendaFiltroVencimentoProximosXDias = 1,
  agendaFiltroCompetencia = 2,
  agendaFiltroDataAberturaAtendimento = 3,
  agendaFiltroDataConclusaoAtendimento = 4,
  DataVencimentoLegal = 5,
  DataVencimentoInterno = 6
};

// A progress action: runs AProc while ADescricao is shown as the progress text. May be empty.
using TnAcaoProgresso = std::function<void(const QString& ADescricao, const std::function<void()>& AProc)>;

// ---------------------------------------------------------------------------------------------------------------
// Catalogue and configuration

// The periodicity of an activity (a row of KIVOATIVIDADEPERIOD; one field per column). Fields the kind does not
// use keep whatever the row holds.
class TnKivPeriodicidade {
public:
  TnKivTipoPeriodicidade TipoPeriodicidade = TnKivTipoPeriodicidade::tprTodosDias;
  int ACadaXDiasXDias = 0;           // kind 1
  int RepeteseCadaXSemanasXSem = 0;  // kind 2
  int DiaXDiaYCadaXMesesDiaX = 0;    // kind 3
  int DiaXDiaYCadaXMesesDiaY = 0;    // kind 3
  int DiaXDiaYCadaXMesesMes = 0;     // kind 3
  int CadaXDiasMesesXDias = 0;       // kind 4
  QString CadaXDiasMesesXMeses;      // kind 4: ";"-list of months 1..12
  int NoDiaXUtilMesesDiaX = 0;       // kind 5
  QString NoDiaXUtilMesesMeses;      // kind 5: ";"-list of months 1..12
  QString RepeteseCadaXSemanasXDias; // kind 2: ";"-list of week days, 1 Monday .. 6 Saturday
};

// One checklist item of an activity.
struct TnKivAtividadeCheckListItem {
  int Id = 0;
  QString Nome;
  int Ordem = 0;  // position in the checklist

  bool operator==(const TnKivAtividadeCheckListItem&) const = default;
};

// An activity (obligation): a template (OwnerId 0) or the copy of a template made for one company configuration.
class TnKivAtividade {
public:
  qint64 Id = 0;
  qint64 OwnerId = 0;          // template of a company copy; 0 for a template
  qint64 AmbitoId = 0;         // AMBITOTIPOID
  qint64 AtividadeTipoId = 0;  // ATIVIDADETIPOID
  QString Ambito;              // scope name, for display
  QString Tipo;                // activity type name, for display
  QString Nome;
  QString InformacoesComplementares;
  bool Esporadico = false;  // occurrences only on request, never by the calendar generation
  std::unique_ptr<TnKivPeriodicidade> Periodicidade;  // owned; empty when not loaded or not found
  bool TemAPartirDe = false;
  QDate APartirDe;
  bool TemEncerraseEm = false;
  QDate EncerraseEm;
  bool IsSaturdayWorkingDay = false;
  TnKivStatusVencimento StatusVencimento = TnKivStatusVencimento::tsvAntecipa;
  int PrazoInterno = 0;  // internal lead time, days before the legal due date
  int TempoEstimadoHoras = 0;
  int TempoEstimadoMinutos = 0;
  QList<int> Responsaveis;        // user codes
  QStringList ResponsaveisNomes;  // full names, as loaded for display
  std::vector<TnKivAtividadeCheckListItem> Checklists;  // in checklist order
  int Classificacao = 0;  // position in its flow
  QList<qint64> Arquivos;  // ids of the attached stored files
  int XMesesAntesVencPeriod = 0;  // months between competence and due date
  bool TemDataFinalUltimaGeracao = false;
  QDate DataFinalUltimaGeracao;
  QString ImpostosDescricao;  // tax descriptions joined by ", "
  qint64 RespGrupo = 0;       // responsible employee group

  // The checklist as the initial checklist JSON of an occurrence. Kept between reads and rebuilt whenever
  // Checklists no longer holds what the kept text was built from, so an edited checklist is never served stale.
  QString CheckListJson() const;

private:
  mutable bool FCheckListJsonMontado = false;
  mutable QString FCheckListJson;
  mutable std::vector<TnKivAtividadeCheckListItem> FCheckListJsonOrigem;  // what FCheckListJson was built from
};

// A department of the office.
class TnKivDepartamento {
public:
  qint64 Id = 0;  // DEPARTAMENTOID
  QString Nome;
};

// A flow of activities.
class TnKivFluxo {
public:
  qint64 Id = 0;
  qint64 OwnerId = 0;  // template of a company copy; 0 for a template
  QString Nome;
  TnNullableDateTime EncerraseEm;  // optional end date
  std::unique_ptr<TnKivDepartamento> Departamento;  // owned; empty when not loaded
  QString Informacoes;
  std::vector<std::unique_ptr<TnKivAtividade>> Atividades;  // owned, in order
  QList<int> Responsaveis;  // user codes (KIVOFLUXOS.RESPONSAVEIS)
  int Classificacao = 0;    // position in its procedure

  // Takes the activity over and returns it.
  TnKivAtividade& AdicionarAtividade(std::unique_ptr<TnKivAtividade> AAtividade);
  // The activity of that id, nullptr when the flow has none.
  TnKivAtividade* LocalizarAtividade(qint64 AId) const;
};

// A template flow with the template activities to copy with it.
struct TnConfFluxo {
  qint64 Fluxo = 0;
  QList<qint64> Atividades;
};

// A procedure: ordered flows.
class TnKivProcedimento {
public:
  qint64 Id = 0;
  qint64 OwnerId = 0;  // template of a company copy; 0 for a template
  QString Nome;
  QString Informacoes;
  std::vector<std::unique_ptr<TnKivFluxo>> Fluxos;  // owned, in order

  TnKivFluxo& AdicionarFluxo(std::unique_ptr<TnKivFluxo> AFluxo);
  TnKivFluxo* LocalizarFluxo(qint64 AId) const;
  // The activity of that id in any flow, nullptr when none.
  TnKivAtividade* LocalizarAtividade(qint64 AId) const;
  int QuantidadeAtividades() const;
};

// A holiday table of the suite.
class TnKivTabelaFeriados {
public:
  qint64 Id = 0;  // TABELAFERIADO.CODIGOTABFERIADO
  QString Descricao;
  QList<QDate> Feriados;  // ascending
};

// One establishment of a client company.
class TnKivEmpresa {
public:
  int EmpresaId = 0;  // CODIGOEMPRESA
  int EstabId = 0;    // CODIGOESTAB
  QString Descricao;
  std::unique_ptr<TnKivTabelaFeriados> TabelaFeriados;  // owned
};

// A company configuration (a row of KIVOCONFIGURACAO) with its own copy of a procedure.
class TnConfEmpresa {
public:
  qint64 Id = 0;
  std::unique_ptr<TnKivEmpresa> Empresa;  // owned
  QDate DataAtivacao;
  bool TemDataDesativacao = false;
  QDate DataDesativacao;
  std::unique_ptr<TnKivProcedimento> Procedimento;  // owned
};

// Help-desk integration settings of the office.
struct TnKivConfVexta {
  bool Integrar = false;
  qint64 IdAmbito = 0;         // CODKAMBITO
  qint64 IdTipoAtividade = 0;  // CODKATIVIDADETIPO
};

// The office settings (the single row of KIVOESCRITORIOSETTING).
class TnKivConfiguracaoEscritorio {
public:
  qint64 Id = 0;
  bool IsSaturdayWorkingDay = false;
  int DiasVencer = 0;  // due-soon window in days; the loader makes it at least 1
  std::unique_ptr<TnKivTabelaFeriados> TabelaFeriados;  // owned
  bool BaixasAutomaticas = false;
  TnKivConfVexta ConfVexta;
  QString UrlOzi;  // the client portal's address (URLOZI); empty: the desktop's setting
};

// A user of the suite.
class TnKivUsuario {
public:
  int CodigoUsuario = 0;
  QString NomeUsuario;          // login name
  QString NomeUsuarioCompleto;  // full name
};

// A stored file (a row of KIVOARQUIVOS) or a file about to be stored.
class TnKivArquivo {
public:
  qint64 Id = 0;  // set by the insert
  QString Nome;   // file name without folder
  QString Tamanho;  // size as display text
  QDateTime Data;
  QByteArray Conteudo;  // loaded only on request
  std::unique_ptr<TnKivUsuario> Usuario;  // owned; the user who stored the file
  QString PathInserir;  // local file whose content is to be stored
  bool Novo = false;    // added to a list being edited, not stored yet
  bool Remover = false;  // marked for removal in a list being edited
  QString Descricao;
  bool PermitirRemover = false;
  int Ordem = 0;  // position in a file list
  QString IdAarquivoVexta;  // id in the help-desk product; empty for files stored here
  QString IdChamado;        // help-desk ticket the file belongs to
};
using TnKivArquivoList = std::vector<std::unique_ptr<TnKivArquivo>>;

// Filters of a batch alteration of the catalogue (multi-selection texts; empty means all).
struct TnKivAlteracaoLoteFiltros {
  QString Empresas;
  QString Estabs;
  QString Procedimentos;
  QString Fluxos;
};

// One copy in the preview of a batch alteration.
struct TnKivAlteracaoValidacao {
  qint64 Id = 0;
  QString Empresa;
  bool Sucesso = false;
  QString Registro;
  QString Observacoes;
};

// ---------------------------------------------------------------------------------------------------------------
// Occurrences, movements and the agenda

// An occurrence about to be inserted (KIVOATIVIDADEOCORRENCIAS).
class TnKivOcorrenciaInserir {
public:
  qint64 Id = 0;
  qint64 AtividadeId = 0;  // company copy
  bool TemDataVencimentoLegal = false;
  QDate DataVencimentoLegal;
  bool TemDataVencimentoInterno = false;
  QDate DataVencimentoInterno;
  QList<int> Responsaveis;
  QString Informacoes;
  QDate Competencia;
};

// A checklist item of an occurrence while it is edited.
struct TnKivCheckListItem {
  int Id = 0;
  QString Nome;
  bool Alterado = false;
  bool Checked = false;
};

// One movement asked for a set of occurrences.
// What a movement dialog showed of an occurrence: its status, its finishing date and its latest history row (every
// movement writes one). Found otherwise when the movement is written, the occurrence was moved meanwhile by someone
// else.
struct TnKivEstadoOcorrencia {
  int Status = 0;
  TnNullableDateTime DataFinalizacao;
  qint64 UltimoHistoricoId = 0;  // 0: no history row

  // The finishing date counts to the second, as its column keeps it, by wall-clock day and time.
  friend bool operator==(const TnKivEstadoOcorrencia& A, const TnKivEstadoOcorrencia& B);
};

class TnKivMovOcorrenciasRequest {
public:
  QList<qint64> OcorrenciaIdList;
  // What the dialog showed of each occurrence (by id). An occurrence found otherwise inside the movement's
  // transaction was moved by someone else after the dialog opened: with RecusarSeAlterada the whole movement is
  // refused (the single dialog), else that occurrence is left out and reported (the batch). Ids without an entry
  // are moved as they are found.
  QHash<qint64, TnKivEstadoOcorrencia> EstadosExibidos;
  bool RecusarSeAlterada = false;
  TnKivMovimentacaoTipo MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
  TnKivOcorrenciaStatusForcado ManutencaoStatus = TnKivOcorrenciaStatusForcado::osdPadrao;
  bool AlterarResponsaveis = false;
  QList<int> Responsaveis;
  QString Notas;
  bool AlterarChecklist = false;
  QList<int> CheckListItensMarcados;  // SEQ of the items to be ticked
  QStringList ArquivosIncluidos;      // local paths to store and attach
  QList<qint64> ArquivosExcluidos;    // stored file ids to detach
  bool EhComentarioVexta = false;
  QString StatusAtendimento;
  QString ComplementoStatus;
  QString NomeUsuarioCliente;
  TnAcaoProgresso AcaoProgresso;  // may be empty
  TnNullableDateTime DataVenctoLegal;
  TnNullableDateTime DataVenctoInterno;
  bool EhAtualizacaoStatus = false;  // only the ticket's service status changes
};

// One history entry of an occurrence (a row of KIVOOCORRENCIAHISTORICOS).
class TnKivOcorrenciaHistorico {
public:
  qint64 Id = 0;
  qint64 AtividadeOcorrenciaId = 0;
  TnKivMovimentacaoTipo MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
  QString Nota;
  QString AtualizacaoCheckList;  // ";"-list of SEQ=t / SEQ=f; empty when no item changed
  QDateTime DataAtualizacao;
  int UsuarioId = 0;
  QString ResponsaveisMarcados;
  QString ResponsaveisDesmarcados;
  QString ArquivosIncluidos;
  QString ArquivosExcluidos;
  bool TemStatusDiferente = false;
  TnKivOcorrenciaStatusForcado StatusDiferente = TnKivOcorrenciaStatusForcado::osdPadrao;
  bool EhComentarioVexta = false;
  QString StatusAtendimento;
  QString ComplementoStatus;
  QString NomeUsuarioCliente;
  TnNullableDateTime DataVenctoLegalOld;
  TnNullableDateTime DataVenctoInternoOld;
  TnNullableDateTime DataVenctoLegal;
  TnNullableDateTime DataVenctoInterno;

  // True when the entry records nothing, so no history row is written for it. A fresh entry is not empty: its
  // movement type is "finished" and its checklist text is "" rather than "[]".
  bool EhVazio() const;
};

// The per-occurrence form of a movement; each Alterar... flag says whether the value after it is written.
class TnKivMovOcorrenciaIndividualRequest {
public:
  qint64 Id = 0;
  bool AlterarDataFinalizacao = false;
  bool DataFinalizacaoNull = false;
  QDateTime DataFinalizacao;
  bool AlterarReaberta = false;
  bool Reaberta = false;
  bool AlterarStatus = false;
  TnKivOcorrenciaStatusForcado Status = TnKivOcorrenciaStatusForcado::osdPadrao;
  bool AlterarChecklistItensMarcados = false;
  QString ResponsaveisStr;  // new RESPONSAVEIS text, codes joined by ","
  QList<int> ChecklistMarcados;
  bool AlterarEditada = false;
  bool Editada = false;
  bool AlterarResponsaveis = false;
  QList<int> ResponsaveisIncluidos;
  QList<int> ResponsaveisExcluidos;
  TnKivArquivoList ArquivosIncluidos;  // owned: files to store and attach
  TnKivArquivoList ArquivosExcluidos;  // owned: files to detach
  std::unique_ptr<TnKivOcorrenciaHistorico> Historico;  // owned
  QString IdChamado;
  bool EhComentarioVexta = false;
  QString StatusAtendimento;
  QString ComplementoStatus;
  QString NomeUsuarioCliente;
  QString Nota;
  TnNullableDateTime DataVenctoLegal;
  TnNullableDateTime DataVenctoInterno;
  QStringList IdsArquivosOzi;  // documents sent to the client portal
};

// History display records.
struct TnHistoricoItem {
  QString Item;
  QString Acao;
};

struct TnHistorico {
  qint64 Id = 0;
  QDateTime Data;
  QString Usuario;
  std::vector<TnHistoricoItem> Itens;
};

// An occurrence that was not moved.
struct TnKivMovimentacaoErro {
  QString Id;
  QString Erro;
};

// A saved configuration of the agenda view (a row of KIVOAGENDACONFIGURACAO with its detail lists). Most names
// are the column names; EMPRESAID and ESTABID hold CODIGOEMPRESA and CODIGOESTAB.
class TnKivAgendaConfiguracao {
public:
  qint64 ID = 0;
  QString DESCRICAO;
  QString PASTA;
  int OPCAOFILTRODATA = 0;  // 0 between two dates, 1 number of days, 2 competence
  QDate DATAINICIAL;
  QDate DATAFINAL;
  int QTDEDIASLISTARATIVSVENCIMENTO = 0;
  int EMPRESAID = 0;
  int ESTABID = 0;
  qint64 PROCEDIMENTOID = 0;
  qint64 DEPARTAMENTOID = 0;
  bool SITUACAOPENDENTE = false;
  bool SITUACAOEMATRASO = false;
  bool SITUACAOCONCLUIDANOPRAZO = false;
  bool SITUACAOCONCLUIDAEMATRASO = false;
  bool SOMENTEATVIDADESREABERTAS = false;
  QString CODIGOOCORRENCIA;
  QStringList COLUNAAGRUPAMENTOLIST;
  QStringList COLUNAVISIVELLIST;
  bool FILTRARVENCIMENTOINTERNO = false;
  int FUNCIONARIOID = 0;  // owner of the configuration
  QList<int> FuncionariosAcesso;
  QList<int> Funcionarios;
  QList<qint64> Atividades;
  QList<qint64> Fluxos;
  bool STATUSATENDNOVO = false;
  bool STATUSATENDEMANALISE = false;
  bool STATUSATENDCONCLUIDO = false;
  bool STATUSATENDCANCELADO = false;
  bool STATUSATENDRESPONDIDO = false;
  bool STATUSATENDPRESCRITO = false;
};

// The filter of every occurrence query. A value type: copying it copies its lists.
struct TnKivAgendaFiltroServiceModel {
  TnKivAgendaFiltroDataTipo TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  int QuantidadeDias = 0;
  bool FiltrarVencimentoInterno = false;
  QDate DataInicial;
  QDate DataFinal;
  bool FiltrarCompetencia = false;
  QDate CompetenciaInicial;
  QDate CompetenciaFinal;
  QList<QDate> Periodos;  // each date stands for its whole month
  QList<int> CodigoEmpresaList;
  QString CodigoEmpresaIncl;
  QString CodigoEstabIncl;
  QList<int> CodigoEstabList;
  qint64 ProcedimentoId = 0;
  QString ProcedimentoIncl;
  qint64 DepartamentoId = 0;
  QString Fluxos;       // selection text of flow ids
  QString Atividades;   // selection text of activity ids
  QList<int> Funcionarios;
  bool SituacaoPendente = false;
  bool SituacaoEmAtraso = false;
  bool SituacaoConcluidaNoPrazo = false;
  bool SituacaoConcluidaEmAtraso = false;
  bool SomenteReabertas = false;
  QString OcorrenciaIds;  // inclusion text
  QString StatusAtendimento;
  bool SomenteChamadosNaoLidos = false;
  bool ExibirNotaPrivada = false;

  // Append one code; duplicates are kept.
  void AddCodigoEmpresa(int ACodigo) { CodigoEmpresaList.append(ACodigo); }
  void AddCodigoEstab(int ACodigo) { CodigoEstabList.append(ACodigo); }
};

// The result of generating one company configuration.
struct TnKivResumoGeracaoAgenda {
  qint64 IdConf = 0;
  int Quantidade = 0;
  QString DescricaoConfiguracao;
  QString Erro;  // empty when generated without error
};

// The input of the date series of one activity.
struct TnKivGerarOcorrenciaRequest {
  const TnKivAtividade* Atividade = nullptr;  // not owned
  QDate DateEnd;
  QList<QDate> Feriados;
  QDate DataCorteInicial;  // no occurrence before this day; invalid = none
};

// A request for sporadic occurrences, with the ticket fields of a help-desk occurrence.
struct TnKivGeradorOcorrenciasEsporadicasRequest {
  qint64 IdForcar = 0;  // id of the single new occurrence; 0 takes ids from the generator
  qint64 EmpresaConfiguracaoId = 0;
  qint64 FluxoId = 0;
  QList<qint64> AtividadeIdList;
  QList<qint64> AtividadeIdListIgnorar;
  QDate Data;  // due date
  QList<int> Responsaveis;
  QString Informacoes;
  QDate Competencia;
  QString VextaArquivoId;
  QString VextaArquivoNome;
  QStringList ArquivosIncluidos;    // local paths to store and attach
  QList<qint64> ArquivosExcluidos;  // stored file ids to detach
  TnAgendaItemOrigemOcorrencia AgendaItemOrigemOcorrencia = TnAgendaItemOrigemOcorrencia::isNaoInformado;
  bool TemDadosVexta = false;
  int VextaStatusAtend = 0;
  QString VextaAssunto;
  QString VextaIdChamado;
  QDateTime VextaHoraConclusao;
  QString VextaUsuarioAbertura;
  QString VextaEmailUsuarioAbertura;

  // Clears the request part and marks the origin as help desk; the ticket texts and file lists are left as they
  // are. Callers creating occurrences of this module set the origin to isKIVO afterwards.
  void Init();
  // Cuts the texts to the widths of their columns.
  void AjustarValores();
};

// The answer of the sporadic generation's check.
struct TnKivGeradorOcorrenciasEsporadicasResponse {
  QString Erro;  // empty on success
  std::shared_ptr<TnClientDataSet> CdsOcorrencias;
};

namespace NkivModels {

// The initial checklist JSON of an occurrence: one object per item, in order, with the string members "Id" ("0";
// the catalogue item's id is not carried), "Checked" ("false") and "Nome", written compactly with non-ASCII
// characters as they are; objects joined by ", " inside "[" and "]". No items give "[]".
QString MontarCheckListJson(const std::vector<TnKivAtividadeCheckListItem>& AChecklists);

// Shortens a file name to at most AMaximo characters, keeping its extension when the extension leaves room for
// at least one character of the name.
QString TruncarNomeArquivo(const QString& ANome, int AMaximo);

}  // namespace NkivModels
