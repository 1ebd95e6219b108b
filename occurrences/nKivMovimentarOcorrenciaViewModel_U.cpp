/*
 * Runs the dialog that moves one occurrence, from loading to execution. Iniciar fills the view
 * from the datasets in FDados and remembers the state shown; NotifChange then keeps the dependent
 * parameters in step with conclude and reopen; NotifExecutar gathers the parameters into a request
 * and hands it to the movement engine. SetDados and the parameter view must be in place before
 * Iniciar. FCarregou holds back change handling while loading, and FBloqueioBaixaAutomatica keeps
 * the conclude, reopen and forced-status parameters disabled whatever the later decisions say.
 */
#include "occurrences/nKivMovimentarOcorrenciaViewModel_U.h"

#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nPlomUtils_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

using namespace NkivMovimentarOcorrencia;

namespace {

// The row's columns through the mapper; a column the query lacks reads as empty.
QString Texto(const TnField* AField) { return AField && !AField->IsNull() ? AField->AsString() : QString(); }
// Zero stands for a missing column, a null and a stored 0 alike, so callers cannot tell them
// apart.
int Inteiro(const TnField* AField) { return AField && !AField->IsNull() ? AField->AsInteger() : 0; }
// The empty case is an invalid QDateTime; callers test isValid before formatting it.
QDateTime DataHora(const TnField* AField) {
  return AField && !AField->IsNull() ? AField->AsDateTime() : QDateTime();
}

// The value part of "text=value".
QString ValorOpcao(const QString& AOpcao) {
  // Cuts at the last "=", so a caption may itself contain one: "Em Analise=1" gives "1". A text
  // without "=" is returned whole.
  const qsizetype igual = AOpcao.lastIndexOf(u'=');
  return igual < 0 ? AOpcao : AOpcao.mid(igual + 1);
}

const TnConfiguracaoUsuario& UsuarioLogado() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// Parameter names are matched without regard to case, both in NotifChange and in Habilitar.
bool Igual(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

}  // namespace

// ---- rights and status decisions ---------------------------------------------------------------------------------

TnKivDireitosMovimentarOcorrencia TnKivDireitosMovimentarOcorrencia::Calcular(const TnConfiguracaoUsuario& AUsuario,
                                                                            bool AEhChamado, bool AFinalizada,
                                                                            bool AEsporadica) {
  namespace B = TnDireitoMovimentacao;
  TnKivDireitosMovimentarOcorrencia d;
  d.AlterarChecklist = AUsuario.TemDireito(B::Checklist);
  d.AlterarResponsaveis = AUsuario.TemDireito(B::Responsaveis);
  // A ticket is finished under a right of its own. AFinalizada enters negated here and plain in
  // Reabrir, so at most one of the two is true: a finished occurrence can never offer conclude,
  // nor an open one reopen.
  d.Concluir = AUsuario.TemDireito(AEhChamado ? B::ConcluirChamado : B::Concluir) && !AFinalizada;
  d.Reabrir = AUsuario.TemDireito(B::Reabrir) && AFinalizada;
  // The right alone is not enough, because the engine takes a new legal date for sporadic
  // occurrences only.
  d.AlterarVencimentoLegal = AUsuario.TemDireito(B::VencimentoLegal) && AEsporadica;
  d.AlterarVencimentoInterno = AUsuario.TemDireito(B::VencimentoInterno);
  d.Notas = AUsuario.TemDireito(B::Notas);
  d.ManutencaoStatus = AUsuario.TemDireito(B::ManutencaoStatus);
  return d;
}

// Works from the values in E alone and touches no control; GetOpcoesStatusAtendimento applies the
// result. A field left unset in the decision means that the control keeps its present state. A
// visible conclude parameter is considered first, then reopen, then the case with neither.
TnKivDecisaoOpcoesStatus TnKivDecisaoOpcoesStatus::Decidir(const TnKivEstadoOpcoesStatus& E) {
  TnKivDecisaoOpcoesStatus d;
  const bool v = E.OrigemVexta;
  const int m = v ? 1 : 0;
  const QStringList abertas = TnKivMovimentarOcorrenciaViewModel::OpcoesStatusAbertas();
  const QStringList fechamento = TnKivMovimentarOcorrenciaViewModel::OpcoesStatusFechamento();
  if (v) {
    d.HabilitarReabrir = E.PodeReabrir;
    d.HabilitarStatus = true;
  }
  if (E.ConcluirVisivel) {
    // Anything but "0" counts as concluding here, an empty text included, whereas reopening below
    // needs exactly "1". With Concluir "1" and another origin than Vexta, the closing options
    // appear only if SugerirFechamento is set; otherwise the open ones stay.
    if (E.Concluir != QStringLiteral("0") && (v || E.SugerirFechamento)) {
      // Assigned for both origins: false is a decision to disable the control, not the same as
      // leaving the field unset.
      d.HabilitarManutencaoStatus = v;
      d.Opcoes = fechamento;
    } else {
      if (v) d.ManutencaoStatus = 1;
      d.Opcoes = abertas;
    }
  } else if (E.ReabrirVisivel) {
    // Reopening puts the ticket back among the open options and sets the forced status to 1 for a
    // Vexta origin, 0 otherwise. Until then the closing options remain, since the ticket is still
    // finished.
    if (E.Reabrir == QStringLiteral("1")) {
      d.ManutencaoStatus = m;
      d.Opcoes = abertas;
    } else {
      d.HabilitarManutencaoStatus = v;
      d.Opcoes = fechamento;
    }
  } else {
    // With neither parameter visible the stored status decides: StatusBanco 2 or 3 gives the
    // closing options, any other value the open ones.
    d.ManutencaoStatus = m;
    d.Opcoes = E.StatusBanco == 2 || E.StatusBanco == 3 ? fechamento : abertas;
  }
  return d;
}

QStringList TnKivMovimentarOcorrenciaViewModel::OpcoesStatusAbertas() {
  return {QStringLiteral("Novo=0"), QStringLiteral("Em Analise=1"), QStringLiteral("Respondido=4"),
          QStringLiteral("Feedback=5")};
}

// Shares no value with the open list (0, 1, 4, 5), so swapping lists always invalidates the
// current choice. MontarRequest relies on 2 and 3 being the closing values; a new closing option
// has to be added there too.
QStringList TnKivMovimentarOcorrenciaViewModel::OpcoesStatusFechamento() {
  return {QStringLiteral("Concluir Atendimento=2"), QStringLiteral("Cancelar Atendimento=3")};
}

QString TnKivMovimentarOcorrenciaViewModel::ValorStatusAtendimento(bool AConcluindo, const QString& AAnterior,
                                                                   const QString& AArmazenado,
                                                                   const QStringList& AOpcoes) {
  // Chooses the value to select once the options have changed. Concluding prefers the user's
  // previous choice: "3" is kept, while "1" is not offered and becomes "2". Otherwise the stored
  // value comes first: with "4" stored and "2" previously selected, the open options give "4". An
  // empty result tells the caller to clear the parameter.
  QStringList valores;
  for (const QString& o : AOpcoes) valores << ValorOpcao(o);
  if (AConcluindo) {
    // "Respondido" or "Feedback" stored is no way to close a ticket: concluding proposes "Concluir Atendimento".
    if (valores.contains(AAnterior)) return AAnterior;
    if (valores.contains(QStringLiteral("2"))) return QStringLiteral("2");
    return {};
  }
  if (valores.contains(AArmazenado)) return AArmazenado;
  if (valores.contains(AAnterior)) return AAnterior;
  return {};
}

// ---- life --------------------------------------------------------------------------------------------------------

TnKivMovimentarOcorrenciaViewModel::TnKivMovimentarOcorrenciaViewModel(InKivMovimentarOcorrenciaView& AView)
    : FView(AView) {}

TnKivMovimentarOcorrenciaViewModel::~TnKivMovimentarOcorrenciaViewModel() = default;

// Keeps the pointer without copying the data, so the data must stay alive while this object uses
// it. Null is accepted and makes TemOcorrencia false.
void TnKivMovimentarOcorrenciaViewModel::SetDados(TnKivMovimentacaoOcorrenciaDados* ADados) { FDados = ADados; }

InKivViewPadrao& TnKivMovimentarOcorrenciaViewModel::View() const {
  if (!FViewPadrao) throw Exception(QStringLiteral("O view model da movimentação não tem a tela de parâmetros."));
  return *FViewPadrao;
}

bool TnKivMovimentarOcorrenciaViewModel::TemOcorrencia() const {
  // The order matters: each test protects the one after it. The other readers of MapOcorrencias
  // rely on this check before they dereference it, and IdOcorrencia also needs the Id field tested
  // last.
  return FDados && FDados->CdsOcorrencia && FDados->CdsOcorrencia->Active() && !FDados->CdsOcorrencia->IsEmpty() &&
         FDados->MapOcorrencias && FDados->MapOcorrencias->Id;
}

qint64 TnKivMovimentarOcorrenciaViewModel::IdOcorrencia() const {
  return TemOcorrencia() ? FDados->MapOcorrencias->Id->AsLargeInt() : 0;
}

bool TnKivMovimentarOcorrenciaViewModel::EhChamado() const {
  return TemOcorrencia() && !Texto(FDados->MapOcorrencias->IDCHAMADO).isEmpty();
}

bool TnKivMovimentarOcorrenciaViewModel::Finalizada() const {
  // The finishing date decides, not the status column.
  return TemOcorrencia() && FDados->MapOcorrencias->DATAFINALIZACAO && !FDados->MapOcorrencias->DATAFINALIZACAO->IsNull();
}

bool TnKivMovimentarOcorrenciaViewModel::EhOrigemVexta() const {
  if (!TemOcorrencia()) return false;
  // Queries the database on each call instead of reading the loaded row, with 0 as the fallback
  // for an origin that cannot be read. This is a separate test from EhChamado, which looks at the
  // ticket id.
  const QVariant origem =
      Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("ORIGEMOCORRENCIA"),
                               QStringLiteral("ID = ") + Nutil::ValorParaSQL(IdOcorrencia(), TnFieldType::ftLargeint));
  return Nutil::VarToIntDef(origem, 0) == static_cast<int>(TnAgendaItemOrigemOcorrencia::isVEXTA);
}

QString TnKivMovimentarOcorrenciaViewModel::StatusAtendArmazenado() const {
  return TemOcorrencia() ? Texto(FDados->MapOcorrencias->StatusAtend) : QString();
}

TnKivDireitosMovimentarOcorrencia TnKivMovimentarOcorrenciaViewModel::Direitos() const {
  // A missing ESPORADICO column counts as not sporadic, which withholds the legal due date. Rights
  // are worked out anew on each call from the logged user and the loaded row.
  const bool esporadica =
      TemOcorrencia() && FDados->MapOcorrencias->ESPORADICO && FDados->MapOcorrencias->ESPORADICO->AsBoolean();
  return TnKivDireitosMovimentarOcorrencia::Calcular(UsuarioLogado(), EhChamado(), Finalizada(), esporadica);
}

TnClientDataSet& TnKivMovimentarOcorrenciaViewModel::GetCdsFuncionarios() {
  // Loaded on first use and then kept, so the header and the list of responsible users share one
  // dataset, indexed by CODIGOUSUARIO.
  if (!FCdsFuncionarios) {
    FCdsFuncionarios = FuncionarioDAO().GetFuncionarios(true);
    FCdsFuncionarios->SetIndexFieldNames(QStringLiteral("CODIGOUSUARIO"));
  }
  return *FCdsFuncionarios;
}

void TnKivMovimentarOcorrenciaViewModel::Habilitar(const QString& ANome, bool AValor) {
  // The lock wins over AValor. If Decidir asks for reopening to be enabled on a locked occurrence,
  // the control is still set disabled; a direct SetEnabled would undo what CarregarHeader did.
  const bool travado = FBloqueioBaixaAutomatica && (Igual(ANome, pConcluirAtividade) || Igual(ANome, pReabrirAtividade) ||
                                                    Igual(ANome, pManutencaoStatus));
  View().SetEnabled(ANome, AValor && !travado);
}

// ---- lay-out -----------------------------------------------------------------------------------------------------

void TnKivMovimentarOcorrenciaViewModel::Iniciar() {
  // Cleared before the early return, so that a dialog without an occurrence ignores change
  // notifications and carries no lock over from an earlier load.
  FMovimentou = false;
  FCarregou = false;
  FBloqueioBaixaAutomatica = false;
  if (!TemOcorrencia()) return;
  InKivViewPadrao& v = View();
  // The mapper's fields read the dataset's current row, so the cursor has to be placed before
  // anything is taken from them.
  FDados->CdsOcorrencia->First();

  // What the dialog shows: the status and finishing date as loaded, and the latest history row (which a user who
  // may not see every history does not see, so it is asked for).
  const qint64 id = IdOcorrencia();
  // This snapshot goes back to the engine in EstadosExibidos. If someone else finishes the
  // occurrence or adds a history row while the dialog is open, the stored state no longer matches
  // and the movement is refused.
  FEstadoExibido = {};
  FEstadoExibido.Status = Inteiro(FDados->MapOcorrencias->Status);
  if (Finalizada()) FEstadoExibido.DataFinalizacao = DataHora(FDados->MapOcorrencias->DATAFINALIZACAO);
  FEstadoExibido.UltimoHistoricoId =
      TnKivMovOcorrenciaIndividualRequestGerador::LerEstados({id}).value(id).UltimoHistoricoId;

  // A new manager for each load, so file additions and removals left pending by an earlier one are
  // dropped.
  FGerenciadorArquivos = std::make_unique<TnKivGerenciadorArquivos>(FView);
  CarregarHeader();

  FCheckListItems.clear();
  if (FDados->CdsChecklist && FDados->MapChecklist) {
    TnClientDataSet& cds = *FDados->CdsChecklist;
    const TnMapperOcorrenciaChecklist& map = *FDados->MapChecklist;
    for (cds.First(); !cds.Eof(); cds.Next()) {
      TnKivCheckListItem item;
      // The item's SEQ serves as its id: it is what the view reports as marked and what the
      // request sends back as ticked.
      item.Id = Inteiro(map.SEQ);
      item.Nome = Texto(map.NOME);
      item.Checked = map.CHECKED && !map.CHECKED->IsNull() && map.CHECKED->AsBoolean();
      FCheckListItems.push_back(item);
    }
  }
  FView.CarregarChecklist(FCheckListItems);
  v.SetEnabled(pCheckList, PodeAlterarChecklist());

  FView.CarregarResponsaveis(GetCdsFuncionarios());
  if (FDados->CdsResponsaveis) FView.MarcarResponsaveis(*FDados->CdsResponsaveis);
  v.SetEnabled(pResponsaveis, PodeAlterarResponsaveis());

  FView.CarregarHistoricos(*FDados);

  // the activity's files belong to the catalogue: never removable here
  FGerenciadorArquivos->AddArquivosNaLista(FGerenciadorArquivos->GetArquivos(FDados->ArquivosAtividade, false));
  // The occurrence's own files may be removed; the ids the user takes out travel in the request's
  // ArquivosExcluidos.
  FGerenciadorArquivos->AddArquivosNaLista(FGerenciadorArquivos->GetArquivos(FDados->ArquivosOcorrencia, true));

  const TnKivDireitosMovimentarOcorrencia d = Direitos();
  // Visible and required go together, so a hidden parameter is never demanded. Direitos lets
  // through at most one of conclude and reopen.
  v.SetVisible(pConcluirAtividade, d.Concluir);
  v.SetRequired(pConcluirAtividade, d.Concluir);
  v.SetVisible(pReabrirAtividade, d.Reabrir);
  v.SetRequired(pReabrirAtividade, d.Reabrir);
  v.SetVisible(pNotas, d.Notas);

  // From here on every write reaches NotifChange, as the user's edits do.
  FCarregou = true;
  // Writing the zeros also runs ConfigurarManutencaoStatus through NotifChange, which settles
  // whether the forced status is shown at the start.
  v.SetValorParametroAsInteger(pConcluirAtividade, 0);
  v.SetValorParametroAsInteger(pReabrirAtividade, 0);
  const int status = Inteiro(FDados->MapOcorrencias->Status);
  // Only a finished occurrence proposes its own status, and only within 0 to 2: finished with 2
  // gives 2, while an open one with 1 gives 0.
  v.SetValorParametroAsInteger(pManutencaoStatus, Finalizada() && status >= 0 && status <= 2 ? status : 0);
  v.SetValorNull(pNotas);
  // Clearing the two dates does more than empty them: the notification makes NotifChange set their
  // visibility from the user's rights, which this method does nowhere else.
  v.SetValorNull(pDataVenctoLegal);
  v.SetValorNull(pDataVenctoInterno);

  const bool chamado = EhChamado();
  v.SetVisible(pStatusAtendimento, chamado);
  v.SetVisible(pComplementoStatus, chamado);
  if (!chamado) {
    v.SetVisible(pStatusAtendimento, false);
    v.SetRequired(pStatusAtendimento, false);
    v.SetVisible(pNotaPrivada, false);
    v.SetVisible(pComplementoStatus, false);
    return;
  }
  v.SetVisible(pStatusAtendimento, true);
  v.SetRequired(pStatusAtendimento, true);
  v.SetVisible(pNotaPrivada, true);
  v.SetVisible(pComplementoStatus, true);
  // Zero means the note is not private, so MontarRequest marks it as a comment for the portal.
  v.SetValorParametroAsInteger(pNotaPrivada, 0);
  // Conclude and reopen are both 0 by now. An open ticket the user may finish therefore starts
  // with the open options, and a finished one the user may reopen starts with the closing options.
  const QStringList opcoes = GetOpcoesStatusAtendimento(!Finalizada());
  FView.ConfigStatusAtendimento(opcoes);
  // The stored status, as far as the options offer it (the combo holds nothing else).
  const QString armazenado = ValorStatusAtendimento(false, {}, StatusAtendArmazenado(), opcoes);
  if (armazenado.isEmpty())
    v.SetValorNull(pStatusAtendimento);
  else
    v.SetValorParametroAsString(pStatusAtendimento, armazenado);
  v.SetValorParametroAsString(pComplementoStatus, Texto(FDados->MapOcorrencias->COMPLEMENTOSTATUS));
}

void TnKivMovimentarOcorrenciaViewModel::CarregarHeader() {
  // Dereferenced unchecked: Iniciar has already passed TemOcorrencia. This must run before the
  // options are computed, because it sets the lock that Habilitar consults.
  const TnMapperOcorrencias& m = *FDados->MapOcorrencias;
  FView.InitHeader();
  FView.SetHeaderAtividade(QStringLiteral("Ocorrência: #") + Texto(m.Id) + QStringLiteral(" - ") + Texto(m.ATIVNOME));
  FView.SetHeaderFluxo(Texto(m.FLUXONOME));
  FView.SetHeaderCompetencia(DataHora(m.Competencia));
  FView.SetHeaderColaboradores(TnKivUtilitariosAgenda::MontarValorColaboradores(m, GetCdsFuncionarios()));
  FView.SetHeaderRazaoSocial(TnKivUtilitariosAgenda::MontarValorRazaoSocial(m));
  FView.SetHeaderVencimentoLegal(DataHora(m.DATAVENCIMENTOLEGAL));
  FView.SetHeaderVencimentoInterno(DataHora(m.DATAVENCIMENTOINTERNO));
  FView.SetHeaderStatus(TnKivUtilitariosAgenda::GetDescricaoStatus(Inteiro(m.statusbanco)));
  const QString tempo =
      TnKivUtilitariosAgenda::FormatarTempo(Inteiro(m.ATIVTEMPOESTIMADOHORAS), Inteiro(m.ATIVTEMPOESTIMADOMINUTOS));
  FView.SetHeaderTempoEstimado(tempo);
  FView.SetHeaderInformacoes(Texto(m.Informacoes));
  FView.SetHeaderConcluidoPor(Texto(m.ConcluidoPor));
  FView.SetHeaderUsuarioAbertura(Texto(m.USUARIOABERTURAVEXTA));
  // An occurrence without opening date shows no such row (rather than a date of the calendar's origin).
  const QDateTime abertura = DataHora(m.DATAABERTURA);
  FView.SetHeaderDataAbertura(abertura.isValid() ? abertura.toString(QStringLiteral("dd/MM/yyyy")) +
                                                       QStringLiteral(" às ") +
                                                       abertura.toString(QStringLiteral("HH:mm"))
                                                 : QString());

  if (TnPlomUtils::Ativo() && Inteiro(m.BaixaAutomatica) == 1) {
    // Whoever may not move automatically concluded occurrences by hand cannot finish, reopen or force a status here,
    // whatever the occurrence's origin.
    FBloqueioBaixaAutomatica =
        !UsuarioLogado().TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente);
    // The banner is shown to everyone for such an occurrence; the argument tells the view whether
    // this user is also locked out.
    FView.AtivarBaixaAutomatica(FBloqueioBaixaAutomatica);
    if (FBloqueioBaixaAutomatica) {
      View().SetEnabled(pConcluirAtividade, false);
      View().SetEnabled(pReabrirAtividade, false);
      View().SetEnabled(pManutencaoStatus, false);
    }
  }

  if (!EhChamado()) {
    // Empty texts hide the ticket rows, and an empty ticket number keeps the ordinary status row
    // visible.
    FView.SetHeaderStatusAtend({});
    FView.SetHeaderAssunto({});
    FView.SetHeaderNumeroChamado({});
    return;
  }
  FView.SetHeaderStatusAtend(TnKivUtilitariosAgenda::GetDescricaoVextaStatusAtend(Texto(m.StatusAtend)));
  FView.SetHeaderHoraConclusao(tempo);
  FView.SetHeaderAssunto(Texto(m.Assunto));
  FView.SetHeaderNumeroChamado(Texto(m.NroChamado));
}

// ---- changes -----------------------------------------------------------------------------------------------------

void TnKivMovimentarOcorrenciaViewModel::NotifChange(const QString& ANomeCampo) {
  // Writes made while Iniciar is still loading stop here, as the parameters they would be judged
  // against are not filled in yet.
  if (!FCarregou) return;
  InKivViewPadrao& v = View();
  if (Igual(ANomeCampo, pConcluirAtividade) || Igual(ANomeCampo, pReabrirAtividade)) {
    ConfigurarManutencaoStatus();
    // Done only while the service status is shown, which Iniciar arranges for tickets. The values
    // written from here belong to the service status and the forced status, neither of which has a
    // branch in this method, so the notifications they cause do not loop.
    if (v.GetVisible(pStatusAtendimento)) AtualizarStatusAtendimento();
  } else if (Igual(ANomeCampo, pDataVenctoLegal)) {
    v.SetVisible(pDataVenctoLegal, PodeAlterarVencimentoLegal());
  } else if (Igual(ANomeCampo, pDataVenctoInterno)) {
    v.SetVisible(pDataVenctoInterno, PodeAlterarVencimentoInterno());
  }
}

void TnKivMovimentarOcorrenciaViewModel::ConfigurarManutencaoStatus() {
  InKivViewPadrao& v = View();
  // A "1" left in a hidden parameter does not count as a request to conclude or reopen.
  const bool concluir =
      v.GetVisible(pConcluirAtividade) && v.GetValorParametroAsString(pConcluirAtividade) == QStringLiteral("1");
  const bool reabrir =
      v.GetVisible(pReabrirAtividade) && v.GetValorParametroAsString(pReabrirAtividade) == QStringLiteral("1");
  // Shown when the occurrence will end up finished: it is being concluded, or it already is
  // finished and is not being reopened. A finished one with reopen at "1" hides it, and so does an
  // open one with conclude at "0".
  const bool exibir = Direitos().ManutencaoStatus && (concluir || (!reabrir && Finalizada()));
  v.SetVisible(pManutencaoStatus, exibir);
  v.SetRequired(pManutencaoStatus, exibir);
}

void TnKivMovimentarOcorrenciaViewModel::AtualizarStatusAtendimento() {
  InKivViewPadrao& v = View();
  // Read before the options change: new options drop a value they do not offer.
  const QString anterior = v.GetValorParametroAsString(pStatusAtendimento);
  // Always suggests closing here, so conclude at "1" brings the closing options for any origin.
  const QStringList opcoes = GetOpcoesStatusAtendimento(true);
  FView.ConfigStatusAtendimento(opcoes);
  const bool concluindo = v.GetValorParametroAsString(pConcluirAtividade) == QStringLiteral("1");
  // Ticking conclude with "1" selected proposes "2"; unticking it again returns to the stored
  // value if the open options include it.
  const QString valor = ValorStatusAtendimento(concluindo, anterior, StatusAtendArmazenado(), opcoes);
  if (valor.isEmpty())
    v.SetValorNull(pStatusAtendimento);
  else
    v.SetValorParametroAsString(pStatusAtendimento, valor);
}

// Does more than return the options: it also applies the decision to the view, enabling or
// disabling controls and possibly writing the forced status. Call it only when those changes are
// wanted.
QStringList TnKivMovimentarOcorrenciaViewModel::GetOpcoesStatusAtendimento(bool ASugerirFechamento) {
  InKivViewPadrao& v = View();
  TnKivEstadoOpcoesStatus e;
  e.ConcluirVisivel = v.GetVisible(pConcluirAtividade);
  e.Concluir = v.GetValorParametroAsString(pConcluirAtividade);
  e.ReabrirVisivel = v.GetVisible(pReabrirAtividade);
  e.Reabrir = v.GetValorParametroAsString(pReabrirAtividade);
  e.OrigemVexta = EhOrigemVexta();
  e.SugerirFechamento = ASugerirFechamento;
  e.StatusBanco = TemOcorrencia() ? Inteiro(FDados->MapOcorrencias->statusbanco) : 0;
  e.PodeReabrir = PodeReabrir();
  const TnKivDecisaoOpcoesStatus d = TnKivDecisaoOpcoesStatus::Decidir(e);
  // Goes through Habilitar so that the automatic-conclusion lock still holds; the service status
  // and its complement below are not covered by the lock and are enabled directly.
  if (d.HabilitarReabrir) Habilitar(pReabrirAtividade, *d.HabilitarReabrir);
  if (d.HabilitarStatus) {
    v.SetEnabled(pStatusAtendimento, true);
    v.SetEnabled(pComplementoStatus, true);
  }
  if (d.HabilitarManutencaoStatus) Habilitar(pManutencaoStatus, *d.HabilitarManutencaoStatus);
  if (d.ManutencaoStatus) v.SetValorParametroAsInteger(pManutencaoStatus, *d.ManutencaoStatus);
  return d.Opcoes;
}

// ---- execution ---------------------------------------------------------------------------------------------------

TnKivMovOcorrenciasRequest& TnKivMovimentarOcorrenciaViewModel::MontarRequest() {
  InKivViewPadrao& v = View();
  const TnKivDireitosMovimentarOcorrencia d = Direitos();
  // Ends up owned by FRequest, so the returned reference is valid until the next call replaces it.
  auto r = std::make_unique<TnKivMovOcorrenciasRequest>();
  r->OcorrenciaIdList = {IdOcorrencia()};
  r->MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
  if (v.GetValorParametroAsInteger(pConcluirAtividade) == 1) r->MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
  // reopening wins when both are asked
  if (v.GetValorParametroAsInteger(pReabrirAtividade) == 1) r->MovimentacaoTipo = TnKivMovimentacaoTipo::mtReaberta;
  r->Notas = v.GetValorParametroAsString(pNotas);
  // A null parameter leaves the nullable date without a value, which ValidarDataVencimentoLegal
  // takes as no new date asked for.
  if (!v.GetValorParametroIsNull(pDataVenctoLegal))
    r->DataVenctoLegal = TnNullableDateTime(v.GetValorParametroAsDateTime(pDataVenctoLegal));
  if (!v.GetValorParametroIsNull(pDataVenctoInterno))
    r->DataVenctoInterno = TnNullableDateTime(v.GetValorParametroAsDateTime(pDataVenctoInterno));
  // The flag follows the right because the engine raises when a user without it asks for the
  // change. It also separates an untouched list from one the user emptied.
  r->AlterarResponsaveis = d.AlterarResponsaveis;
  if (r->AlterarResponsaveis) r->Responsaveis = v.GetValorParametroAsIntegerArray(pResponsaveis);
  const int manutencao = v.GetValorParametroAsInteger(pManutencaoStatus);
  // The range is checked before the cast, so a value outside 0 to 2 becomes osdPadrao instead of
  // an enumerator that does not exist.
  r->ManutencaoStatus = manutencao >= 0 && manutencao <= 2 ? static_cast<TnKivOcorrenciaStatusForcado>(manutencao)
                                                           : TnKivOcorrenciaStatusForcado::osdPadrao;
  r->AlterarChecklist = d.AlterarChecklist;
  if (r->AlterarChecklist) {
    // Marks are filtered through the loaded items and follow their order: with items 1, 2 and 3
    // and marks {3, 1}, the request lists 1 and 3. The engine unticks whatever is not listed, so
    // item 2 ends unticked.
    const QList<int> marcados = v.GetValorParametroAsIntegerArray(pCheckList);
    for (const TnKivCheckListItem& item : FCheckListItems)
      if (marcados.contains(item.Id)) r->CheckListItensMarcados << item.Id;
  }
  if (FGerenciadorArquivos) {
    r->ArquivosIncluidos = FGerenciadorArquivos->GetPathsArquivosNovos();
    r->ArquivosExcluidos = FGerenciadorArquivos->GetIdsArquivosRemovidos();
  }
  if (EhChamado()) {
    r->StatusAtendimento = v.GetValorParametroAsString(pStatusAtendimento);
    r->ComplementoStatus = v.GetValorParametroAsString(pComplementoStatus);
    r->EhComentarioVexta = v.GetValorParametroAsInteger(pNotaPrivada) == 0;
    // A ticket that is finished is closed on the portal too: never with an open service status.
    if (r->MovimentacaoTipo == TnKivMovimentacaoTipo::mtFinalizada && r->StatusAtendimento != QStringLiteral("2") &&
        r->StatusAtendimento != QStringLiteral("3"))
      r->StatusAtendimento = QStringLiteral("2");
  }
  r->AcaoProgresso = FView.GetAcaoProgresso();
  // Without this entry the engine would have no shown state to compare; RecusarSeAlterada then
  // makes a difference raise instead of skipping the occurrence.
  r->EstadosExibidos.insert(IdOcorrencia(), FEstadoExibido);
  r->RecusarSeAlterada = true;
  FRequest = std::move(r);
  return *FRequest;
}

void TnKivMovimentarOcorrenciaViewModel::ValidarDataVencimentoLegal(const TnKivMovOcorrenciasRequest& ARequest) const {
  if (!ARequest.DataVenctoLegal.HasValue()) return;
  // the holiday table may have been filled in since the settings were read
  ConfiguracaoEscritorioDAO().SetRefresh(true);
  // An empty text means the date is accepted. Any other is thrown before NotifExecutar creates the
  // engine, so nothing has been written at that point.
  const QString erro = TnKivGeradorOcorrenciasValidacao::ValidarDadosEscritorio(ARequest.DataVenctoLegal.Data());
  if (!erro.isEmpty()) throw Exception(erro);
}

void TnKivMovimentarOcorrenciaViewModel::NotifExecutar() {
  if (!TemOcorrencia()) {
    // opened from the menu, or over an occurrence that is gone: there is nothing to move
    TnKivUtilitarios::ShowMessageAlert(MsgNenhumaOcorrenciaMovimentada);
    return;
  }
  // Only a user who may change the responsible users is held to naming one; for anyone else the
  // request leaves them untouched. The exception leaves the method before Fechar, so the dialog is
  // not closed by it.
  const bool chamado = EhChamado();
  if (chamado && PodeAlterarResponsaveis() && View().GetValorParametroAsIntegerArray(pResponsaveis).isEmpty())
    throw Exception(QStringLiteral("É necessário especificar pelo menos um responsável para este chamado"));
  TnKivMovOcorrenciasRequest& req = MontarRequest();
  ValidarDataVencimentoLegal(req);
  TnKivMovimentadorOcorrencias movimentador;
  // A named object, so it lasts until the method returns and covers the whole movement; it has to
  // be created before Movimentar is called.
  const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);
  // The ticket flag makes the engine post the change to the portal. The final false lets it open
  // and end its own transaction, which also brings the check of the logged user's rights. A
  // failure raises, skipping both FMovimentou and Fechar.
  const TnKivMovimentadorOcorrenciasResponse resp = movimentador.Movimentar(req, chamado, false);
  // With a single id asked for, this flag means that nothing was moved, so FMovimentou stays
  // false. The dialog closes in either case.
  if (resp.TemOcorrenciasJaRemovidas)
    TnKivUtilitarios::ShowMessageError(QStringLiteral("Não foi possível alterar esta ocorrência pois ela já foi removida."));
  else
    FMovimentou = true;
  View().Fechar();
}

// ---- attachments -------------------------------------------------------------------------------------------------

void TnKivMovimentarOcorrenciaViewModel::NotifAddArquivo() {
  // The manager exists only after Iniciar has found an occurrence; before that the attachment
  // actions do nothing.
  if (FGerenciadorArquivos) FGerenciadorArquivos->NotifAddArquivo();
}

void TnKivMovimentarOcorrenciaViewModel::NotifRemoverArquivo() {
  if (FGerenciadorArquivos) FGerenciadorArquivos->RemoverArquivoSelecionado();
}

void TnKivMovimentarOcorrenciaViewModel::NotifReverterExclusaoArquivo() {
  // MontarRequest reads the removed ids from this same manager, so an undo has to happen before
  // NotifExecutar to count.
  if (FGerenciadorArquivos) FGerenciadorArquivos->NotifReverterExclusaoArquivo();
}

void TnKivMovimentarOcorrenciaViewModel::NotifSalvarArquivo() {
  if (FGerenciadorArquivos) FGerenciadorArquivos->NotifSalvarArquivo();
}
