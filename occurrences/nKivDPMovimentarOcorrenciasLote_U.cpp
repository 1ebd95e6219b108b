/*
 * Binds the batch dialog's six parameters and its list of occurrence ids to a view model. The ids
 * arrive through SetDados, from the opener or from the codes typed in FormMenu, and reach the view
 * model when DepoisConfigurar binds it. From then on FVinculo passes parameter changes and the
 * execution on to it, and FOK gives back its outcome.
 */
#include "occurrences/nKivDPMovimentarOcorrenciasLote_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"

using namespace NkivMovimentarOcorrenciasLote;

namespace {

// At namespace scope, so the class is registered during static initialisation. The tax-calendar
// window creates the dialog by this string, so the two must stay equal.
const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPMovimentarOcorrenciasLote>(
                                               QStringLiteral("TnKivDPMovimentarOcorrenciasLote"))});

}  // namespace

TnKivDPMovimentarOcorrenciasLote::TnKivDPMovimentarOcorrenciasLote() {
  SetCaption(QStringLiteral("Movimentar ocorrências em lote"));
  // the options of "pAcao" are replaced at start by what the user may do
  AddParam({.Nome = pAcao,
            .Caption = QStringLiteral("Ação"),
            .Tipo = TnTipoParametro::Combo,
            .Opcoes = QStringLiteral("Concluir Atividade(s)=0;Reabrir Atividade(s)=1;Nenhuma=2;"),
            .Obrigatorio = true});
  AddParam({.Nome = pManutencaoStatus,
            .Caption = QStringLiteral("Manutenção Status"),
            .Tipo = TnTipoParametro::Combo,
            .Opcoes = QStringLiteral("Padrão=0;Concluído no Prazo=1;Concluído Fora do Prazo=2"),
            .Obrigatorio = true});
  // Starts without options; CarregarResponsaveis supplies them.
  AddParam({.Nome = pResponsaveis, .Caption = QStringLiteral("Responsáveis"), .Tipo = TnTipoParametro::CheckList});
  AddParam({.Nome = pDataVenctoLegal,
            .Caption = QStringLiteral("Data Vencimento Legal"),
            .Dicionario = QStringLiteral("DICDATA")});
  AddParam({.Nome = pDataVenctoInterno,
            .Caption = QStringLiteral("Data Vencimento Interno"),
            .Dicionario = QStringLiteral("DICDATA")});
  AddParam({.Nome = pNotas, .Caption = QStringLiteral("Notas"), .Tipo = TnTipoParametro::Memo});
}

// Unbound while the dialog is still whole, because the view model was built over it.
TnKivDPMovimentarOcorrenciasLote::~TnKivDPMovimentarOcorrenciasLote() { FVinculo.Desvincular(); }

TnKivMovimentarOcorrenciasLoteViewModel* TnKivDPMovimentarOcorrenciasLote::ViewModel() const {
  // The cast holds because DepoisConfigurar binds no other type; a null pointer stays null.
  return static_cast<TnKivMovimentarOcorrenciasLoteViewModel*>(FVinculo.ViewModel());
}

bool TnKivDPMovimentarOcorrenciasLote::FOK() const { return ViewModel() && ViewModel()->FOK(); }

void TnKivDPMovimentarOcorrenciasLote::SetDados(const QList<qint64>& AOcorrenciaIdList) {
  FOcorrenciaIdList = AOcorrenciaIdList;
  // what the user is about to move, before he chooses how
  const qsizetype n = FOcorrenciaIdList.size();
  // The singular is for exactly one id; three give "3 ocorrências selecionadas serão
  // movimentadas."
  SetTextoExplicativo(n == 1 ? QStringLiteral("1 ocorrência selecionada será movimentada.")
                             : QStringLiteral("%1 ocorrências selecionadas serão movimentadas.").arg(n));
}

QWidget* TnKivDPMovimentarOcorrenciasLote::FormMenu(QWidget* AParent) {
  // Ids handed over beforehand skip the question.
  if (FOcorrenciaIdList.isEmpty()) {
    QString texto;
    if (!Ndialogs::nInputQuery(Caption(), QStringLiteral("Códigos das ocorrências (ex.: 7;9;12..15):"), texto))
      return nullptr;
    // A refused text raises before SetDados is entered, so the list stays empty and the next
    // opening asks again.
    SetDados(NkivMovimentarOcorrencia::OcorrenciasInformadas(texto, true));
    // After an earlier set-up the view model already holds the empty list and needs the typed ids
    // now; otherwise DepoisConfigurar hands them over.
    if (ViewModel()) ViewModel()->SetDados(FOcorrenciaIdList);
  }
  return TnDMPowerParam::FormMenu(AParent);
}

void TnKivDPMovimentarOcorrenciasLote::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  FVinculo.Vincular(*this, std::make_unique<TnKivMovimentarOcorrenciasLoteViewModel>(*this),
                    [this](TnKivViewModelPadrao& AViewModel) {
                      // Reads the member when called, not a copy taken at binding.
                      static_cast<TnKivMovimentarOcorrenciasLoteViewModel&>(AViewModel).SetDados(FOcorrenciaIdList);
                    });
}

void TnKivDPMovimentarOcorrenciasLote::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParam::npqPowerParamParamChange(AParam);
  FVinculo.NotifChange(AParam);
}

void TnKivDPMovimentarOcorrenciasLote::Executar() {
  // run without a window too: the view model must be in place
  Configurar();
  // A check that raises here ends the call before the view model moves anything.
  TnDMPowerParam::Executar();
  FVinculo.NotifExecutar();
}

void TnKivDPMovimentarOcorrenciasLote::CarregarResponsaveis(TnClientDataSet& ACds) {
  TnParam& p = Param(pResponsaveis);
  p.SetOpcoes(NkivMovimentarOcorrencia::OpcoesResponsaveis(ACds));
  // Cleared after the options are replaced, so that no choice from a former list stays behind.
  p.Clear(TnNotificacao::Nunca);
}
