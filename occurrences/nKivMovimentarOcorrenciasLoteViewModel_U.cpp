/*
 * Turns a selection of occurrence ids and the dialog's parameters into one movement request.
 * Iniciar records the state of each selected occurrence and offers what the user's rights allow;
 * NotifChange then keeps the dependent parameters in step. NotifExecutar narrows the id list
 * against the database, builds the request from what is left and hands it to the engine. The id
 * list is shared by these steps, so SetDados has to come before Iniciar, and rights are calculated
 * afresh wherever they are needed.
 */
#include "occurrences/nKivMovimentarOcorrenciasLoteViewModel_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "app/nPlomUtils_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivTelaComCampoResponsaveis_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "occurrences/nKivMovimentarOcorrenciaViewModel_U.h"

using namespace NkivMovimentarOcorrenciasLote;

namespace {

const TnConfiguracaoUsuario& UsuarioLogado() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// Parameter names are compared without regard to case, so "PACAO" also reaches the branch of
// pAcao.
bool Igual(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

}  // namespace

// The numbers in OpcoesAcao are the values MontarRequest reads back, so they must match
// AcaoConcluir (0), AcaoReabrir (1) and AcaoNenhuma (2). "Nenhuma=2" is in all four variants,
// which lets Iniciar preselect it whatever the rights.
TnKivDireitosLote TnKivDireitosLote::Calcular(const TnConfiguracaoUsuario& AUsuario) {
  namespace B = TnDireitoMovimentacao;
  TnKivDireitosLote d;
  const bool concluir = AUsuario.TemDireito(B::Concluir);
  const bool reabrir = AUsuario.TemDireito(B::Reabrir);
  if (concluir && reabrir)
    d.OpcoesAcao = QStringLiteral("Nenhuma=2;Concluir Atividade(s)=0;Reabrir Atividade(s)=1");
  else if (concluir)
    d.OpcoesAcao = QStringLiteral("Nenhuma=2;Concluir Atividade(s)=0;");
  else if (reabrir)
    d.OpcoesAcao = QStringLiteral("Nenhuma=2;Reabrir Atividade(s)=1;");
  else
    d.OpcoesAcao = QStringLiteral("Nenhuma=2");
  d.AcaoVisivel = concluir || reabrir;
  // Forcing a status is a right of its own (bit 5), as in the single dialog.
  d.ManutencaoStatusVisivel = d.AcaoVisivel && AUsuario.TemDireito(B::ManutencaoStatus);
  d.NotasVisivel = AUsuario.TemDireito(B::Notas);
  d.VenctoLegalVisivel = AUsuario.TemDireito(B::VencimentoLegal);
  d.VenctoInternoVisivel = AUsuario.TemDireito(B::VencimentoInterno);
  d.PodeAlterarResponsaveis = AUsuario.TemDireito(B::Responsaveis);
  return d;
}

TnKivMovimentarOcorrenciasLoteViewModel::TnKivMovimentarOcorrenciasLoteViewModel(InKivTelaComCampoResponsaveis& AView)
    : FView(AView) {}

// Defined here because the header only forward-declares TnClientDataSet, and destroying the
// unique_ptr needs the complete type.
TnKivMovimentarOcorrenciasLoteViewModel::~TnKivMovimentarOcorrenciasLoteViewModel() = default;

void TnKivMovimentarOcorrenciasLoteViewModel::SetDados(const QList<qint64>& AOcorrenciaIdList) {
  FOcorrenciaIdList = AOcorrenciaIdList;
}

// Every access to the parameters goes through here, so a missing parameter view ends in a clear
// exception instead of a null dereference.
InKivViewPadrao& TnKivMovimentarOcorrenciasLoteViewModel::View() const {
  if (!FViewPadrao) throw Exception(QStringLiteral("O view model da movimentação em lote não tem a tela de parâmetros."));
  return *FViewPadrao;
}

TnKivDireitosLote TnKivMovimentarOcorrenciasLoteViewModel::Direitos() const {
  return TnKivDireitosLote::Calcular(UsuarioLogado());
}

// The states are read before the user can choose anything, and they travel unchanged into the
// request. Reading them later would take someone else's movement for what this user had seen.
void TnKivMovimentarOcorrenciasLoteViewModel::Iniciar() {
  FMovimentou = false;
  InKivViewPadrao& v = View();
  // What the tax calendar showed the user is what he moves: an occurrence someone else moves before OK is left out.
  FEstadosExibidos = TnKivMovOcorrenciaIndividualRequestGerador::LerEstados(FOcorrenciaIdList);
  FCdsFuncionarios = FuncionarioDAO().GetFuncionarios(true);
  const TnKivDireitosLote d = Direitos();

  // The options are loaded before pAcao gets its value below, so that AcaoNenhuma is already among
  // them.
  v.CarregarOpcoes(pAcao, d.OpcoesAcao);
  v.SetVisible(pAcao, d.AcaoVisivel);
  v.CarregarOpcoes(pManutencaoStatus, QStringLiteral("Padrão=0;Concluído no Prazo=1;Concluído Fora do Prazo=2"));
  v.SetVisible(pManutencaoStatus, d.ManutencaoStatusVisivel);

  // Null means "leave as it is" for the due dates: MontarRequest copies a date only when its
  // parameter is not null.
  v.SetValorNull(pNotas);
  v.SetValorNull(pDataVenctoLegal);
  v.SetValorNull(pDataVenctoInterno);
  // Starting at "Nenhuma" means that confirming without choosing an action neither finishes nor
  // reopens anything.
  v.SetValorParametroAsInteger(pAcao, AcaoNenhuma);

  v.SetVisible(pNotas, d.NotasVisivel);
  FView.CarregarResponsaveis(*FCdsFuncionarios);
  v.SetEnabled(pResponsaveis, d.PodeAlterarResponsaveis);
}

// Example: with "Concluir" chosen and pManutencaoStatus at 2, switching to "Reabrir" disables
// pManutencaoStatus and puts it back to 0. The due dates get their visibility here, when their own
// change is notified, not in Iniciar.
void TnKivMovimentarOcorrenciasLoteViewModel::NotifChange(const QString& ANomeCampo) {
  InKivViewPadrao& v = View();
  if (Igual(ANomeCampo, pAcao)) {
    // Forcing a status only means something when finishing; every change of action starts it over.
    v.SetEnabled(pManutencaoStatus, v.GetValorParametroAsInteger(pAcao) == AcaoConcluir);
    if (v.GetValorParametroAsString(pManutencaoStatus) != QStringLiteral("0"))
      v.SetValorParametroAsInteger(pManutencaoStatus, 0);
  } else if (Igual(ANomeCampo, pDataVenctoLegal)) {
    v.SetVisible(pDataVenctoLegal, Direitos().VenctoLegalVisivel);
  } else if (Igual(ANomeCampo, pDataVenctoInterno)) {
    v.SetVisible(pDataVenctoInterno, Direitos().VenctoInternoVisivel);
  }
}

// Depends on the action chosen at the moment of the call. With "Nenhuma" only notes, responsible
// users or due dates can change, so occurrences that conclude automatically may stay in the batch.
bool TnKivMovimentarOcorrenciasLoteViewModel::RestringirBaixaAutomatica() const {
  return TnPlomUtils::Ativo() && View().GetValorParametroAsInteger(pAcao) != AcaoNenhuma &&
         !UsuarioLogado().TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente);
}

// The text follows the integration being active, not the outcome of RestringirBaixaAutomatica;
// that is why it lists possible reasons only.
QString TnKivMovimentarOcorrenciasLoteViewModel::MensagemOcorrenciasIgnoradas() const {
  if (TnPlomUtils::Ativo())
    return QStringLiteral(
        "Atenção: as ações não poderão ser aplicadas em algumas das ocorrências selecionadas. Razões possíveis: \r\n"
        "- são referentes a chamados do Vexta. \r\n"
        "- estão configuradas para serem baixadas automaticaticamente e você não tem permissão para mudar o status "
        "delas. \r\n\r\n"
        "Deseja continuar?");
  return QStringLiteral(
      "Atenção: algumas ocorrências selecionadas são referentes a chamados do Vexta ou com baixa automática e não "
      "podem ser movimentadas em lote.\r\n"
      "As mesmas serão ignoradas.\r\n"
      "Deseja continuar? ");
}

// ALote must hold at least one id, because the ids are the whole content of the "in (...)" list.
// There is no "order by", so callers must not count on the selection's order in the result.
QList<qint64> TnKivMovimentarOcorrenciasLoteViewModel::ConsultarIdsValidos(const QList<qint64>& ALote,
                                                                          bool ARestringirBaixaAutomatica) {
  // The ids are numbers of this system's own: joined as they are.
  QString sql = QStringLiteral("select Id  from KivoAtividadeOcorrencias where Id in (%1) and IdChamado is null ")
                    .arg(TnKivUtilitarios::Join(QStringLiteral(","), ALote, QStringLiteral("%d")));
  if (ARestringirBaixaAutomatica)
    sql += QStringLiteral(
        "   and not exists(select 1                     from KivoOcorrenciaPesquisa                    where "
        "CodKAtividadeOcorrencia = Id)");
  QList<qint64> r;
  TnKivUtilitarios::ExecSql(sql, [&r](TnClientDataSet& ACds) { r << ACds.Fields(0).AsLargeInt(); });
  return r;
}

QList<qint64> TnKivMovimentarOcorrenciasLoteViewModel::GetIdsOcorrenciasValidas() {
  // Read once, so that every look-up of the same run applies the same rule.
  const bool restringir = RestringirBaixaAutomatica();
  QList<qint64> r;
  // With TamanhoLote at 100, a selection of 250 ids takes three look-ups, of 100, 100 and 50 ids.
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(FOcorrenciaIdList, TamanhoLote))
    r << ConsultarIdsValidos(lote, restringir);
  return r;
}

// Comparing sizes is enough to notice omissions because the look-up can only return ids from the
// selection; this takes the selected ids to be distinct. Declining leaves the list untouched.
bool TnKivMovimentarOcorrenciasLoteViewModel::ConfirmarOcorrenciasValidas() {
  if (!FOcorrenciaIdList.isEmpty()) {
    const QList<qint64> validas = GetIdsOcorrenciasValidas();
    if (validas.size() < FOcorrenciaIdList.size()) {
      if (!TnKivUtilitarios::PromptAlertConfirmar(MensagemOcorrenciasIgnoradas())) return false;
      // The shortened list replaces the selection for good, so MontarRequest sees only movable ids
      // and another attempt does not ask about the same ones again.
      FOcorrenciaIdList = validas;
    }
  }
  // An empty movement would still open a transaction and purge files: none is run, and nothing is reported done.
  if (FOcorrenciaIdList.isEmpty()) {
    TnKivUtilitarios::ShowMessageAlert(NkivMovimentarOcorrencia::MsgNenhumaOcorrenciaMovimentada);
    return false;
  }
  return true;
}

QString TnKivMovimentarOcorrenciasLoteViewModel::MensagemOcorrenciasAlteradas(const QList<qint64>& AIds) {
  // The leading "::" picks the free function; without it the name would resolve to this member.
  return ::MensagemOcorrenciasAlteradas(AIds, QStringLiteral("Feche e abra a agenda novamente para ver a situação atual."));
}

// Rights are checked again here, independently of what the view shows. The new request replaces
// the previous one, so a reference from an earlier call is no longer valid.
TnKivMovOcorrenciasRequest& TnKivMovimentarOcorrenciasLoteViewModel::MontarRequest() {
  InKivViewPadrao& v = View();
  const TnKivDireitosLote d = Direitos();
  auto r = std::make_unique<TnKivMovOcorrenciasRequest>();
  r->OcorrenciaIdList = FOcorrenciaIdList;
  const int acao = v.GetValorParametroAsInteger(pAcao);
  // Any value other than 0 or 1 counts as no change of state.
  r->MovimentacaoTipo = acao == AcaoConcluir   ? TnKivMovimentacaoTipo::mtFinalizada
                        : acao == AcaoReabrir ? TnKivMovimentacaoTipo::mtReaberta
                                              : TnKivMovimentacaoTipo::mtNone;
  // What the user may not touch stays out of the request, whatever the hidden parameters hold.
  if (d.NotasVisivel) r->Notas = v.GetValorParametroAsString(pNotas);
  if (d.VenctoLegalVisivel && !v.GetValorParametroIsNull(pDataVenctoLegal))
    r->DataVenctoLegal = TnNullableDateTime(v.GetValorParametroAsDateTime(pDataVenctoLegal));
  if (d.VenctoInternoVisivel && !v.GetValorParametroIsNull(pDataVenctoInterno))
    r->DataVenctoInterno = TnNullableDateTime(v.GetValorParametroAsDateTime(pDataVenctoInterno));
  if (d.PodeAlterarResponsaveis) r->Responsaveis = v.GetValorParametroAsIntegerArray(pResponsaveis);
  // nothing ticked leaves every occurrence's responsible users as they are
  r->AlterarResponsaveis = !r->Responsaveis.isEmpty();
  // A forced status counts only together with finishing. Example: 2 with "Concluir" is cast to the
  // enum value 2, while 2 with "Reabrir" becomes 0. The range check keeps values outside 0 to 2
  // from being cast and falls back to osdPadrao.
  const int manutencao = d.ManutencaoStatusVisivel && acao == AcaoConcluir ? v.GetValorParametroAsInteger(pManutencaoStatus) : 0;
  r->ManutencaoStatus = manutencao >= 0 && manutencao <= 2 ? static_cast<TnKivOcorrenciaStatusForcado>(manutencao)
                                                           : TnKivOcorrenciaStatusForcado::osdPadrao;
  r->AlterarChecklist = false;
  // Covers the selection as it was at Iniciar, so it may also hold ids that were dropped since.
  r->EstadosExibidos = FEstadosExibidos;
  FRequest = std::move(r);
  return *FRequest;
}

// The confirmation comes first because it may shorten the id list the request is built from. An
// exception in validation or in the engine leaves FMovimentou false and the dialog open.
void TnKivMovimentarOcorrenciasLoteViewModel::NotifExecutar() {
  if (!ConfirmarOcorrenciasValidas()) return;
  TnKivMovOcorrenciasRequest& req = MontarRequest();
  // The office data is validated only when a legal due date is being set, and before the engine
  // starts.
  if (req.DataVenctoLegal.HasValue()) {
    ConfiguracaoEscritorioDAO().SetRefresh(true);
    const QString erro = TnKivGeradorOcorrenciasValidacao::ValidarDadosEscritorio(req.DataVenctoLegal.Data());
    if (!erro.isEmpty()) throw Exception(erro);
  }
  TnKivMovimentadorOcorrencias movimentador;
  // A named local lives until the method ends and so spans the call to Movimentar; an unnamed
  // temporary would be destroyed at once.
  const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoLote);
  const TnKivMovimentadorOcorrenciasResponse resp = movimentador.Movimentar(req, false, false);
  // The three alerts are independent and may follow one another. They report on a movement that
  // has already run, so none of them stops the dialog from closing.
  if (!resp.OcorrenciasAlteradas.isEmpty())
    TnKivUtilitarios::ShowMessageAlert(MensagemOcorrenciasAlteradas(resp.OcorrenciasAlteradas));
  if (resp.TemOcorrenciasJaRemovidas)
    TnKivUtilitarios::ShowMessageAlert(
        QStringLiteral("Atenção: uma ou mais ocorrências não foram atualizadas pois já foram excluídas"));
  if (resp.ExibirMsgDataLegal)
    TnKivUtilitarios::ShowMessageAlert(
        QStringLiteral("Apenas ocorrencias Esporádicas terão a data de vencimento legal alterado."));
  // Set before closing, so that whoever opened the dialog finds it when control returns. It is set
  // even if some occurrences were left out.
  FMovimentou = true;
  View().Fechar();
}
