#pragma once
// The procedure alterer: chosen data of a template procedure onto its copies in active configurations: name and
// information, and its list of flows, extended ("Fluxos_incluir": the model's flows missing in a copy are copied from
// their templates, with their activities; a flow without activities too), reduced ("Fluxos_remover": the copy flows of
// the model's flows deleted with their activities) or replaced ("Fluxos_sobrescrever"). A copy procedure fails the
// preview when a flow that would leave it has activities with occurrences ("Os seguintes fluxos possuem vínculos: "
// and the template flow ids). The copy procedures' flows are renumbered 1..n after a removal; stored files nothing
// references any more go, in the same transaction.
//
// Data names: "Nome", "Informacoes", "Fluxos_incluir", "Fluxos_remover", "Fluxos_sobrescrever".
#include "tools/batch/nKivAlteradorLoteAbstract_U.h"

#include <QHash>
#include <QSet>
#include <memory>

class TnKivDupProcedimento;
class TnKivGerenciadorBlockCommands;

class TnKivAlteradorLoteProcedimento : public TnKivAlteradorLoteAbstract {
public:
  TnKivAlteradorLoteProcedimento();
  ~TnKivAlteradorLoteProcedimento() override;

  static const QString MsgFluxosComVinculos;

protected:
  QList<TnKivAlteracaoValidacao> DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) override;
  void AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) override;
  QString TabelaCopias() const override { return QStringLiteral("KIVOPROCEDIMENTOS"); }
  QString ConsultaProcedimentosCopias() const override {
    return QStringLiteral("select ID from KIVOPROCEDIMENTOS where ID in (%1)");
  }
  QStringList ConsultasEstado(const QStringList& ANomes) const override;
  NkivTravas::TnModelos ModelosCopiados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomes) const override;

private:
  // A flow of a copy procedure now: the copy flow and its template.
  struct TnFluxoCopia {
    qint64 Fluxo = 0;
    qint64 Original = 0;
  };

  void CarregarFluxosExistentes();
  void AddSqlCampos(const QStringList& ANomes);
  void AddSqlFluxosIncluir();
  void AddSqlFluxosRemover();
  void AddSqlFluxosSobrescrever();
  void AjustarClassificacoesFluxos();

  // The flows missing in the copy procedure among the model's.
  QList<qint64> FluxosFaltantes(qint64 AProcedimento) const;
  // The copy flows of the procedure whose template is (or is not) one of the model's.
  QList<qint64> FluxosCopia(qint64 AProcedimento, bool ADoModelo) const;
  void DuplicarFaltantes();
  void VincularNovosNoTemplate();
  QList<qint64> FluxosAtuaisTemplate() const;

  const TnKivProcedimento* FProcedimento = nullptr;
  QList<qint64> FCopias;  // the copy procedures of the last preview
  QList<qint64> FModelo;  // the model's flow ids, each once, in list order
  QHash<qint64, QList<TnFluxoCopia>> FFluxosExistentes;
  std::unique_ptr<TnKivDupProcedimento> FDupProcedimento;
  std::unique_ptr<TnKivGerenciadorBlockCommands> FGerRemover;
};
