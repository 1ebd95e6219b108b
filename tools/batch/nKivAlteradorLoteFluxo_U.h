#pragma once
// The flow alterer: chosen data of a template flow onto its copies in active configurations: its own columns, its
// reviewers, and its list of activities, extended ("Atividades_incluir": the model's activities added where missing,
// copied from their templates), reduced ("Atividades_remover": the copies of the model's activities deleted) or
// replaced ("Atividades_sobrescrever": the model's list becomes the whole list). A copy flow fails the preview when
// an activity that would leave it has occurrences ("As seguintes atividades não poderão ser removidas do fluxo pois
// possuem vínculos: " and their names). An activity copy taken out goes with its own rows and the stored files only it
// used. Afterwards every copy flow and the template have their activities numbered 1..n, kept ones in their order and
// new ones last.
//
// Data names: "Nome", "Departamento", "EncerraseEm", "Informacoes", "Responsaveis", "Atividades_incluir",
// "Atividades_remover", "Atividades_sobrescrever".
#include "tools/batch/nKivAlteradorLoteAbstract_U.h"

#include <QHash>
#include <memory>

class TnKivDupFluxo;

class TnKivAlteradorLoteFluxo : public TnKivAlteradorLoteAbstract {
public:
  TnKivAlteradorLoteFluxo();
  ~TnKivAlteradorLoteFluxo() override;

  static const QString MsgAtividadesComVinculos;
  static constexpr int TamanhoLoteClassificacao = 300;  // flows per renumbering query
  static constexpr int ClassificacaoProvisoria = 900000;  // the template's new links, until renumbered

protected:
  QList<TnKivAlteracaoValidacao> DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) override;
  void AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) override;
  QString TabelaCopias() const override { return QStringLiteral("KIVOFLUXOS"); }
  QString ConsultaProcedimentosCopias() const override {
    return QStringLiteral("select PROCEDIMENTOID from KIVOPROCEDIMENTOFLUXOS where FLUXOID in (%1)");
  }
  QStringList ConsultasEstado(const QStringList& ANomes) const override;
  NkivTravas::TnModelos ModelosCopiados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomes) const override;

private:
  // An activity of a copy flow, as the preview read it.
  struct TnAtividadeCopia {
    qint64 Id = 0;
    qint64 OwnerId = 0;
  };

  void AddSqlCampos(const QStringList& ANomes);
  void AddSqlAtividadesRemover();
  void AddSqlAtividadesSobrescrever();
  void AddSqlAtividadesIncluir();
  void AddSqlResponsaveis();
  void AjustarClassificacoesFluxoAtividades();

  // The template activities of the copy flow.
  QList<qint64> Owners(qint64 AFluxo) const;
  // The copies in the flow of those template activities.
  QList<qint64> GetAtividadesFromOwners(qint64 AFluxo, const QList<qint64>& AOwners) const;
  void DuplicarAtividadesNoFluxo(qint64 AFluxo, const QList<qint64>& AAtividades);
  // The model's activities sorted by their order, for the template's links.
  QList<qint64> AtividadesOrdenadas() const;
  void AddSqlVinculoTemplate(qint64 AAtividade, int APosicao);

  // The copy flows of the last preview and their activities (read once, used when the statements are built).
  QHash<qint64, QList<TnAtividadeCopia>> FAtividadesCopias;
  QList<TnKivAlteracaoValidacao> FValidacoes;
  const TnKivFluxo* FFluxo = nullptr;
  QList<qint64> FModelo;  // the model's activity ids, each once, in list order
  std::unique_ptr<TnKivDupFluxo> FDupFluxos;         // new copies and every other statement
  std::unique_ptr<TnKivDupFluxo> FDupFluxosRemover;  // the copies taken out
};
