#pragma once
// The logic of "Movimentar ocorrências em lote" (TnKivDPMovimentarOcorrenciasLote): many occurrences selected in the
// tax calendar are finished, reopened, or left in their state while a note, responsible users or new due dates are
// set. It offers only what the logged user may do, leaves out, after a confirmation, the occurrences a batch must not
// touch (help-desk tickets; occurrences that conclude automatically when the user may not move those by hand), builds
// one movement request and runs the movement engine.
#include "model/nKivModels_U.h"
#include "model/nKivViewPadrao_U.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class InKivTelaComCampoResponsaveis;
class TnClientDataSet;
struct TnConfiguracaoUsuario;

namespace NkivMovimentarOcorrenciasLote {
inline const QString pAcao = QStringLiteral("pAcao");
inline const QString pManutencaoStatus = QStringLiteral("pManutencaoStatus");
inline const QString pResponsaveis = QStringLiteral("pResponsaveis");
inline const QString pDataVenctoLegal = QStringLiteral("pDataVenctoLegal");
inline const QString pDataVenctoInterno = QStringLiteral("pDataVenctoInterno");
inline const QString pNotas = QStringLiteral("pNotas");
// Actions ("pAcao").
inline constexpr int AcaoConcluir = 0;
inline constexpr int AcaoReabrir = 1;
inline constexpr int AcaoNenhuma = 2;
}  // namespace NkivMovimentarOcorrenciasLote

// What a user may do in the batch, from his movement rights and the all-rights flag (which stands in for bits 7 to
// 11 only: forcing a status, notes and due dates must be granted one by one).
struct TnKivDireitosLote {
  QString OpcoesAcao;              // the options of "pAcao"
  bool AcaoVisivel = false;        // "pAcao" offers more than "Nenhuma"
  bool ManutencaoStatusVisivel = false;  // bit 5, and an action to choose
  bool NotasVisivel = false;       // bit 2
  bool VenctoLegalVisivel = false;   // bit 14
  bool VenctoInternoVisivel = false;  // bit 15
  bool PodeAlterarResponsaveis = false;  // bit 8

  static TnKivDireitosLote Calcular(const TnConfiguracaoUsuario& AUsuario);
};

class TnKivMovimentarOcorrenciasLoteViewModel : public TnKivViewModelPadrao {
public:
  // Ids per look-up of the movable occurrences.
  static constexpr int TamanhoLote = 100;

  // The view (the dialog) must outlive the view model.
  explicit TnKivMovimentarOcorrenciasLoteViewModel(InKivTelaComCampoResponsaveis& AView);
  ~TnKivMovimentarOcorrenciasLoteViewModel() override;

  // The ids of the selected occurrences; before Iniciar.
  void SetDados(const QList<qint64>& AOcorrenciaIdList);
  void Iniciar() override;
  void NotifChange(const QString& ANomeCampo) override;
  // Confirms what is left out, moves the rest and closes the dialog. With nothing to move it says
  // "Nenhuma ocorrência foi movimentada." and stays open, without a transaction. Occurrences someone else moved
  // after the dialog opened are left as they are and named in an alert (MensagemOcorrenciasAlteradas).
  void NotifExecutar() override;
  // "Atenção: ..." naming the occurrences left out because someone else moved them meanwhile.
  static QString MensagemOcorrenciasAlteradas(const QList<qint64>& AIds);

  // True once a movement ran; read by the tax-calendar window after the dialog closed.
  bool FOK() const { return FMovimentou; }
  const QList<qint64>& OcorrenciaIdList() const { return FOcorrenciaIdList; }

  TnKivDireitosLote Direitos() const;
  // The selected ids a batch may move, looked up TamanhoLote at a time: never tickets, and not the occurrences with
  // document searches while RestringirBaixaAutomatica holds; ids that no longer exist drop out.
  QList<qint64> GetIdsOcorrenciasValidas();
  // The messaging integration is on, the action is not "Nenhuma" and the user lacks write-off option 2.
  bool RestringirBaixaAutomatica() const;
  QString MensagemOcorrenciasIgnoradas() const;
  // The request the parameters ask for, over the present id list (kept until the next call).
  TnKivMovOcorrenciasRequest& MontarRequest();

protected:
  // One look-up of GetIdsOcorrenciasValidas.
  virtual QList<qint64> ConsultarIdsValidos(const QList<qint64>& ALote, bool ARestringirBaixaAutomatica);

private:
  InKivViewPadrao& View() const;
  // False, after saying so, when there is nothing to move.
  bool ConfirmarOcorrenciasValidas();

  InKivTelaComCampoResponsaveis& FView;
  std::unique_ptr<TnClientDataSet> FCdsFuncionarios;
  QList<qint64> FOcorrenciaIdList;
  std::unique_ptr<TnKivMovOcorrenciasRequest> FRequest;
  bool FMovimentou = false;
  // The state of the selected occurrences when the dialog opened, read in one statement.
  QHash<qint64, TnKivEstadoOcorrencia> FEstadosExibidos;
};
