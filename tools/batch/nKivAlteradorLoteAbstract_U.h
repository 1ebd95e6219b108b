#pragma once
// Batch alteration: chosen data of one template (an activity, flow or procedure whose owner is empty) carried onto its
// company copies in active configurations. Two phases: Validar reads the copies the filters leave (one preview row
// per copy, with its verdict), Aplicar writes the chosen data to the copies of the last preview and to the template
// itself, in one transaction, traced under "lote" (the block batches write that trace). The three concrete alterers
// (activities, flows, procedures) build the statements; this base keeps the protocol.
//
//   TnKivAlteradorLoteAtividade alterador;
//   alterador.SetarDados(modelo, {"Nome", "Checklist"});  // modelo: the module's GetObjetoParaAlteracao
//   auto previa = alterador.Validar({.Empresas = "1..3"});
//   alterador.Aplicar();  // all or nothing
#include "model/nKivInterfaces_U.h"
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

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

class TnKivAlteradorLoteAbstract {
public:
  virtual ~TnKivAlteradorLoteAbstract();
  TnKivAlteradorLoteAbstract(const TnKivAlteradorLoteAbstract&) = delete;
  TnKivAlteradorLoteAbstract& operator=(const TnKivAlteradorLoteAbstract&) = delete;

  // Keeps both; the model is neither copied nor owned and must outlive the alterer's use.
  void SetarDados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomesSelecionados);
  // One row per copy the filters leave (blank filters: all), in the order of the configurations; the rows replace
  // those of an earlier preview. A copy that may not be changed comes back with Sucesso false and the reason.
  QList<TnKivAlteracaoValidacao> Validar(const TnKivAlteracaoLoteFiltros& AFiltros);
  // Writes the chosen data to the copies of the last preview and to the template, in one transaction: any failure
  // rolls it back whole and raises again. Raises, writing nothing, before any preview or without a model.
  void Aplicar();

  const QList<TnKivAlteracaoValidacao>& Validacoes() const { return FValidacoes; }
  const QStringList& NomesSelecionados() const { return FNomesSelecionados; }
  bool Validado() const { return FValidado; }

  static const QString MsgSemValidacao;
  static const QString MsgSemModelo;

protected:
  TnKivAlteradorLoteAbstract() = default;

  virtual QList<TnKivAlteracaoValidacao> DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) = 0;
  // Builds and runs every statement of the batch, inside the transaction Aplicar holds.
  virtual void AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) = 0;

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

  const TnKivObjetoAlteracao* FObject = nullptr;
  QStringList FNomesSelecionados;
  QList<TnKivAlteracaoValidacao> FValidacoes;
  bool FValidado = false;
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
