#pragma once
// Batch alteration: chosen data of one template (an activity, flow or procedure whose owner is empty) carried onto its
// company copies in active configurations. Two phases: Validar reads the copies the filters leave (one preview row
// per copy, with its verdict) and what each copy holds of the data the batch writes; Aplicar writes the chosen data to
// the copies of the last preview and to the template itself, in one transaction, traced under "lote" (the block
// batches write that trace). The three concrete alterers (activities, flows, procedures) build the statements and
// say what a copy's state is; this base keeps the protocol.
//
// Beside other desktops: Aplicar locks the configurations of the copies, then the template and the templates it
// copies from (NkivTravas::TravarModelos: a template gone is refused by name, nothing written), then the copies'
// rows, each in ascending id order, and reads their state again (a statement per table over all the copies, not one per copy); a copy
// changed since the preview (another desktop edited what the batch would write, or the rows its statements are
// built from) is never overwritten. The user is asked, through the dialog service, whether the batch goes on with
// the other copies ("Sim": the changed ones are left as they are and named in the result) or stops ("Não": nothing
// is written). The question is asked with no transaction open; the copies are checked again when the work resumes.
//
// Both phases take a progress: its bar advances while the copies are read and written, and its cancel button stops
// the phase (EAbort): a cancelled preview keeps the last one, a cancelled batch writes nothing.
//
//   TnKivAlteradorLoteAtividade alterador;
//   alterador.SetarDados(modelo, {"Nome", "Checklist"});  // modelo: the module's GetObjetoParaAlteracao
//   auto previa = alterador.Validar({.Empresas = "1..3"});
//   alterador.Aplicar();  // all or nothing
#include "model/nKivInterfaces_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivTravas_U.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

class InProgresso;
class TnClientDataSet;

// What DoValidacao gets: the model (not owned), the chosen data names and the filters.
struct TnKivAlteracaoLoteValidacaoRequest {
  const TnKivObjetoAlteracao* Object_ = nullptr;
  QStringList NomesSelecionados;
  TnKivAlteracaoLoteFiltros Filtros;
};

// What AddSqlAlteracao gets: the chosen names, the copies of the last preview and the model (not owned).
struct TnKivAlteracaoLoteAddSqlAlteracaoRequest {
  QStringList NomesSelecionados;
  QList<TnKivAlteracaoValidacao> Validacoes;
  const TnKivObjetoAlteracao* Object_ = nullptr;
};

// What Aplicar did: whether the batch was written (false: the user chose to stop, nothing written), and the copies
// changed by another desktop since the preview, which were left as they are.
struct TnKivResultadoAlteracaoLote {
  bool Aplicada = false;
  QList<TnKivAlteracaoValidacao> Deixadas;
};

class TnKivAlteradorLoteAbstract {
public:
  virtual ~TnKivAlteradorLoteAbstract();
  TnKivAlteradorLoteAbstract(const TnKivAlteradorLoteAbstract&) = delete;
  TnKivAlteradorLoteAbstract& operator=(const TnKivAlteradorLoteAbstract&) = delete;

  // Keeps both; the model is neither copied nor owned and must outlive the alterer's use.
  void SetarDados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomesSelecionados);
  // One row per copy the filters leave (blank filters: all), in the order of the configurations; the rows replace
  // those of an earlier preview. A copy that may not be changed comes back with Sucesso false and the reason.
  // Cancelled (EAbort), the earlier preview stands.
  QList<TnKivAlteracaoValidacao> Validar(const TnKivAlteracaoLoteFiltros& AFiltros, InProgresso* AProgresso = nullptr);
  // Writes the chosen data to the copies of the last preview (but those changed since, see above) and to the
  // template, in one transaction: any failure, or a cancel (EAbort), rolls it back whole and raises again. Raises,
  // writing nothing, before any preview or without a model.
  TnKivResultadoAlteracaoLote Aplicar(InProgresso* AProgresso = nullptr);

  const QList<TnKivAlteracaoValidacao>& Validacoes() const { return FValidacoes; }
  const QStringList& NomesSelecionados() const { return FNomesSelecionados; }
  bool Validado() const { return FValidado; }

  static const QString MsgSemValidacao;
  static const QString MsgSemModelo;
  // The question about the copies changed since the preview (AAlteradas), "Sim" going on with the others.
  static QString MsgCopiasAlteradas(const QList<TnKivAlteracaoValidacao>& AAlteradas);

  // Ids per statement that fills the session's table of ids (GuardarIds).
  static constexpr int TamanhoLoteCopias = 10000;

protected:
  TnKivAlteradorLoteAbstract() = default;

  virtual QList<TnKivAlteracaoValidacao> DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) = 0;
  // Builds and runs every statement of the batch, inside the transaction Aplicar holds. Asks VerificarCancelamento
  // between its phases.
  virtual void AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) = 0;
  // The table of the copies, whose rows (by ID) Aplicar locks.
  virtual QString TabelaCopias() const = 0;
  // "select <procedure id> from ... where <copy id column> in (%1)": the copy procedures the copies belong to, whose
  // configurations Aplicar locks before the copies, as the calendar's generation locks a configuration before it
  // touches its occurrences and activities: a generation under way is waited for (the occurrences it wrote are then
  // seen), and one that starts meanwhile waits for the batch.
  virtual QString ConsultaProcedimentosCopias() const = 0;
  // For the chosen names: the queries that read what the batch writes to a copy and what its statements are built
  // from, each "select <copy id> C0, <text> C1 from ... where <copy id column> in (%1)", %1 standing for the copy
  // ids (a list, or a subquery) and <text> the row's columns as one text (TextoColunas); the order of the rows does
  // not count. The copy's own row is always read (TabelaCopias), so that a copy deleted meanwhile is seen too.
  virtual QStringList ConsultasEstado(const QStringList& ANomes) const = 0;
  // The templates the chosen names copy into the copies (none by default): locked after the template itself, so
  // that a deletion of one on its screen and the batch never both happen, and read under the lock.
  virtual NkivTravas::TnModelos ModelosCopiados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomes) const;
  // The columns as one text the database writes ("a|b|<null>"), the same for the same values.
  static QString TextoColunas(const QStringList& AColunas);

  // Puts the ids into the session's table of ids, replacing what it held, and returns the subquery that stands for
  // them ("select ID from ..."): statements over thousands of copies stay short, prepared and planned once, where a
  // list of literals would be parsed again by every statement.
  static QString GuardarIds(const QList<qint64>& AIds);

  // The progress of the running phase (a silent one when none was given).
  InProgresso& Progresso() const;
  // Raises EAbort when the user asked to cancel.
  void VerificarCancelamento() const;

  // The model of the kind the alterer carries; raises MsgSemModelo when the object holds another kind or none.
  template <class T>
  static const T& Modelo(const TnKivObjetoAlteracao* AObject) {
    const T* m = AObject ? ModeloAlteracao<T>(*AObject) : nullptr;
    if (!m) ErroModelo();
    return *m;
  }
  // A chosen name, compared exactly.
  static bool Escolhido(const QStringList& ANomes, const QString& ANome);
  // A data name and the assignment it writes ("nome='x'"), built only when the name is chosen.
  using TnAtribuicao = std::pair<const char*, std::function<QString()>>;
  // The assignments of the chosen names, in the table's order.
  static QStringList AtribuicoesEscolhidas(const QStringList& ANomes, std::initializer_list<TnAtribuicao> ATabela);

private:
  [[noreturn]] static void ErroModelo();
  // Each copy's state as one text (a copy missing from the database has none); with ATravar its row is locked first.
  QHash<qint64, QString> LerEstados(const QList<TnKivAlteracaoValidacao>& AValidacoes, bool ATravar) const;
  // Inside Aplicar's transaction, after the configurations: the template and those it copies from, locked. What the
  // template's writers read under it (its links, which another batch may have written) is then as they left it.
  void TravarModelos(TnTravasEscrita& ATravas) const;

  const TnKivObjetoAlteracao* FObject = nullptr;
  QStringList FNomesSelecionados;
  QList<TnKivAlteracaoValidacao> FValidacoes;
  QHash<qint64, QString> FEstados;  // of the last preview
  bool FValidado = false;
  InProgresso* FProgresso = nullptr;  // of the running phase
};

class TnKivUtilAlteradorLote {
public:
  // The condition on AIdName that holds for exactly the ids of the validations; with none, the always-false
  // "(1=0)" (never an empty text that would leave "where  or ..." behind).
  static QString GetFiltroId(const QString& AIdName, const QList<TnKivAlteracaoValidacao>& AValidacoes);
  // "Empresa " + es_codigoempresa + ", Filial " + es_codigoestab + ": " + es_nomeestab of the summary's current row.
  static QString MontarDescricaoEmpresa(const TnClientDataSet& ACds);
  // The ids of the validations, in order.
  static QList<qint64> Ids(const QList<TnKivAlteracaoValidacao>& AValidacoes);
};
