#pragma once
// The help-desk action processor: one ticket event of the help-desk product, handed to the module as JSON through
// the hook (Nkivutils::KivSinc), dispatched on its "Operation" to one of four handlers, each in one database
// transaction of its own (rolled back whole and raised again on any failure). Nothing is posted back to the portal.
//   "Call.Create"                                   a new ticket becomes a sporadic occurrence (or finds the one
//                                                   it has); the only operation that answers (JSON)
//   "Call.AddComment"                               a history row with the comment and its files
//   "Call.Cancel", "Call.Closed"                    the occurrence is finished by the movement engine
//   "Call.New", "Call.Analyis", "Call.Answered",    only the occurrence's service status changes
//   "Call.Lapsed"
// Operations compare exactly ("Call.Analyis" is the product's own spelling); any other value does nothing.
//
// Dates: a new ticket's "DateFormat" and "Call/DateReturnFormat" are portal dates (TnXmlConversores::DateOzi); the
// "DateFormat" of a comment is read as "dd/MM/yyyy HH:mm:ss" and, when it does not read so, the comment is dated
// now and the log names the text.
//
// Also here: the ticket data (TnKivVextaDadosConfig), which checks the ticket's company, establishment and category
// and finds, or creates in the caller's transaction, the category's template activity and the company copies of
// its flow and activity.
#include "core/nJson_U.h"
#include "occurrences/nKivSincModels_U.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

// The activity chosen for a ticket.
struct TnDadosAtiv {
  qint64 Id = 0;               // the company copy of the activity, inside the company copy of the flow
  bool SabadoDiaUtil = false;  // that activity counts Saturday as a working day
  qint64 IdFluxo = 0;          // the company copy of the flow
  int IdGerenteFluxo = 0;      // the user code of that flow's manager
};

class TnKivVextaDadosConfig {
public:
  // Reads and checks the ticket's company data (all required): "ContactCompanyId" and "ContactSubsidiaryId" (their
  // digits), "ContactFederalRegistration", "Call/CategoryOwnerId" and "Call/CategoryOwnerDescription" (the master
  // category; the configuration must cover today), "Call/CategoryId" and "Call/CategoryDescription". The category's
  // template activity, the flow copy and the activity copy are found or created in the caller's transaction.
  explicit TnKivVextaDadosConfig(const Njson::TnJson& AItem);
  ~TnKivVextaDadosConfig();
  TnKivVextaDadosConfig(const TnKivVextaDadosConfig&) = delete;
  TnKivVextaDadosConfig& operator=(const TnKivVextaDadosConfig&) = delete;

  // The responsible users of a new occurrence: the group's employees that the configuration's permission groups
  // let through for the activity; the flow's manager alone when none is left.
  QList<int> GetOcorrResponsaveis();

  const TnKivVextaDadosCriacaoChamado& Dados() const { return *FDados; }
  const TnDadosAtiv& DadosAtiv() const { return FDadosAtiv; }
  int CodigoEmpresa() const { return FCodigoEmpresa; }
  int CodigoEstab() const { return FCodigoEstab; }

private:
  TnDadosAtiv CarregarDadosAtiv(const QString& ACategoriaId, const QString& ACategoriaDescricao);
  qint64 CriarAtividadeModelo(const QString& ACategoriaId, const QString& ACategoriaDescricao);

  std::unique_ptr<TnKivVextaDadosCriacaoChamado> FDados;
  TnDadosAtiv FDadosAtiv;
  int FCodigoEstab = 0;
  int FCodigoEmpresa = 0;
};

class TnKivVextaProcessadorAcoes {
public:
  // The whole processing of one document; the answer of "Call.Create", the empty text otherwise. A body that is
  // not a JSON object raises before anything is written.
  QString Exec(const QString& AConteudo);

  QString ProcessarCallCreate(const Njson::TnJson& AJsRoot);
  void ProcessarCallAddCommentCreate(const Njson::TnJson& AJsRoot);
  void ProcessarCallFinalizaAtendimento(const Njson::TnJson& AJsRoot);
  void ProcessarCallAtualizarStatus(const Njson::TnJson& AJsRoot);
};

// A new ticket: its occurrence, the answer {"codigo": occurrence id, "responsaveis": [full names]} and a notice
// ending " - Novo!" to its responsible users (to nobody when the occurrence existed already).
class TnKivVextaCriadorOcorrenciaEstrutura {
public:
  QString Exec(const Njson::TnJson& AItem);

private:
  qint64 GerarOcorrencia(const Njson::TnJson& AItem, const QString& ACallId);

  std::unique_ptr<TnKivVextaDadosConfig> FDadosConfig;
  QList<int> FResponsaveis;
};

// A comment: the ticket's files as references to the product's files, a history row, a notice.
class TnKivVextaAddComment {
public:
  void Exec(const Njson::TnJson& AItem);

private:
  QString FNomeUsuario;
  QString FNota;
  qint64 FAtividadeOcorrenciaId = 0;
  QDateTime FDateFormat;
};

// A closed or cancelled ticket: its occurrence finished, a notice.
class TnKivVextaFinalizarAtendimento {
public:
  void Exec(const Njson::TnJson& AJsonObject);

private:
  QString FNomeUsuario;
  qint64 FAtividadeOcorrenciaId = 0;
  QDateTime FDateFormat;
  QString FStatusAtendimento;
};

// Any other status: only the occurrence's service status; no notice.
class TnKivVextaAtualizarStatus {
public:
  void Exec(const Njson::TnJson& AJsonObject);

private:
  QString FStatusAtendimento;
  qint64 FAtividadeOcorrenciaId = 0;
  QString FNomeUsuario;
  QDateTime FDateFormat;
};

namespace NkivVexta {
// Width limits of the texts a ticket event brings.
inline constexpr int kTamanhoNomeUsuario = 100;
inline constexpr int kTamanhoNota = 4000;
inline constexpr int kTamanhoNomeAtividade = 255;
// How the help-desk product writes the date of a comment.
inline constexpr const char* kFormatoDataComentario = "dd/MM/yyyy HH:mm:ss";
// The occurrence of a ticket ("CallId" compared as text); 0 when it has none.
qint64 OcorrenciaDoChamado(const QString& ACallId);
}  // namespace NkivVexta
