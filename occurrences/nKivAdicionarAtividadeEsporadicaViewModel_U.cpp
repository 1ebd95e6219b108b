/*
 * Drives the dialog that creates sporadic occurrences for a company configuration or, when
 * FCriacao says so, a call on the help-desk portal together with its occurrence. Date,
 * configuration, flow and activities form a chain: the enter, exit and change notifications keep
 * each link valid for the ones before it, using look-ups cached with the date or configuration
 * they were loaded for. NotifExecutar checks the fields, fills one request, has the generator
 * validate it and then hands over to GerarEsporadicas or CriarChamado. For a call, flow and
 * activity are derived from the service type before the request is filled, and the portal is
 * called before the occurrence is stored.
 */
#include "occurrences/nKivAdicionarAtividadeEsporadicaViewModel_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "catalogue/nKivDCLookups_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivGeradorOcorrenciasEsporadicas_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "net/Nutilhttp_U.h"
#include "core/Nutilcompress_U.h"
#include "core/Nutiltexto_U.h"
#include "occurrences/nKivCriarAtividadeEsporadica_U.h"
#include "occurrences/nKivGerenciadorArquivos_U.h"
#include "occurrences/nKivSincUtils_U.h"
#include "occurrences/nKivUtilSinc_U.h"
#include "occurrences/nKivVextaProcessamentoAcoes_U.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

using namespace NkivAtividadeEsporadica;

namespace {

using Nutiltexto::Latin1;
using Nutiltexto::Utf8;

using Nutildb::Literal;

const TnConfiguracaoUsuario& Usuario() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// The row of a code in an open look-up.
bool Contem(TnDMClientDataSet& ADC, const QString& ACodigo) {
  bool ok = false;
  // Only a single whole number passes: " 12 " is looked up as 12, while an empty text or a list
  // such as "12;13" leaves ok false and counts as not found.
  const qint64 id = ACodigo.trimmed().toLongLong(&ok);
  TnClientDataSet& cds = ADC.nClientDataSet();
  // Locate runs only on an open dataset with rows, so a look-up closed for want of a date or
  // configuration answers "not found" instead of being searched.
  return ok && cds.Active() && !cds.IsEmpty() && cds.Locate(QStringLiteral("ID"), {QVariant::fromValue<qlonglong>(id)});
}

const QString kContentTypeJson = QStringLiteral("application/json; charset=utf-8");

bool Eh(const QString& ANomeCampo, const char* ANome) { return ANomeCampo.compare(Latin1(ANome), Qt::CaseInsensitive) == 0; }

// The row the user picked in a portal look-up: the one under its cursor when it closed, else the first of that key.
template <class T, class TChave>
T Escolhida(const QString& AValor, const T& AAtual, const QList<T>& ALinhas, TChave AChave) {
  // A cleared field gives an empty row, whose empty id is what NotifExecutar later refuses.
  if (AValor.isEmpty()) return {};
  // The key need not be unique. If two rows are both described as "Support", a search by text
  // would return the first, so the row under the cursor is tried before the list.
  if (AChave(AAtual) == AValor) return AAtual;
  for (const T& l : ALinhas)
    if (AChave(l) == AValor) return l;
  return {};
}

}  // namespace

// The zip of a call's attachments: a private folder of its own, removed with everything in it.
struct TnKivAdicionarAtividadeEsporadicaViewModel::TnAnexosChamado {
  QTemporaryDir Pasta;
  QString Zip;
  // Set by PrepararAnexos once the accepted files are in the zip; CriarChamado sends and stores an
  // attachment only when it is true.
  bool TemArquivos = false;
};

TnKivAdicionarAtividadeEsporadicaViewModel::TnKivAdicionarAtividadeEsporadicaViewModel(
    InKivCriarAtividadeEsporadica& ACriacao)
    : FCriacao(ACriacao) {}

// Defined here and not in the header because destroying FAnexos needs the complete
// TnAnexosChamado, which is declared above in this file.
TnKivAdicionarAtividadeEsporadicaViewModel::~TnKivAdicionarAtividadeEsporadicaViewModel() = default;

InKivViewPadrao& TnKivAdicionarAtividadeEsporadicaViewModel::View() const {
  // Raising here lets the other methods use the view without a null test of their own.
  if (!FViewPadrao) throw Exception(QStringLiteral("O diálogo de atividades esporádicas não tem visão."));
  return *FViewPadrao;
}

bool TnKivAdicionarAtividadeEsporadicaViewModel::EhCriacaoChamado() const { return FCriacao.EhCriacaoChamado(); }

QString TnKivAdicionarAtividadeEsporadicaViewModel::Texto(const char* ANome) const {
  return View().GetValorParametroAsString(Latin1(ANome)).trimmed();
}

bool TnKivAdicionarAtividadeEsporadicaViewModel::Vazio(const char* ANome) const {
  return View().GetValorParametroIsNull(Latin1(ANome));
}

void TnKivAdicionarAtividadeEsporadicaViewModel::Iniciar() {
  TnKivViewModelPadrao::Iniciar();
  // The binding runs SetDados before Iniciar, so a visible parameter filled there is emptied here,
  // while a hidden one keeps its value.
  View().LimparTodosParams();
  // NotifChange ignores everything until this is set, so values written during the dialog's set-up
  // do not clear the fields that depend on them.
  FCarregou = true;
}

// ---- look-ups --------------------------------------------------------------------------------------------------------

QString TnKivAdicionarAtividadeEsporadicaViewModel::GetSqlEmpresaConfiguracao() {
  // The date must be filled when this text is built; FiltrarConfiguracoes makes sure of it by
  // closing the look-up on an empty date.
  const QString d = Literal(View().GetValorParametroAsDateTime(Latin1(pDataAtividade)).date(), TnFieldType::ftDate);
  // Both ends count: a configuration active from the 10th to the 20th is offered on the 10th and
  // on the 20th but not on the 21st. One without a deactivation date has no end.
  const QString onde = QStringLiteral(" where c.dataativacao <= ") + d +
                       QStringLiteral(" and (c.datadesativacao is null or c.datadesativacao >= ") + d + QStringLiteral(") ");
  QString juncao, agrupar;
  // A user without full rights gets only the establishments linked to a group the user belongs to;
  // with full rights neither the join nor the grouping is added.
  if (!Usuario().TodosDireitos) {
    juncao = QStringLiteral(" join KIVOGRUPOUSUESTAB pe on pe.CODIGOEMPRESA=es.codigoempresa and "
                            "pe.CODIGOESTAB=es.codigoestab join KIVOGRUPOUSUUSUARIO pf on pf.CODKGRUPOUSU = "
                            "pe.CODIGOGRUPOUSUARIO and pf.CODIGOUSUARIO=") +
             Literal(Usuario().Codigo, TnFieldType::ftInteger);
    // an establishment in two of the user's groups comes once
    agrupar = QStringLiteral(" group by c.ID,e.codigoempresa,e.nomeempresa,es.codigoestab,es.nomeestab,es.apelidoestab,"
                             "es.nomefantasia,c.DATADESATIVACAO,c.procedimentoid ");
  }
  return QStringLiteral("select c.ID  ,e.codigoempresa  ,e.nomeempresa  ,es.codigoestab  ,es.nomeestab  ,es.apelidoestab "
                        " ,es.nomefantasia  ,c.DATADESATIVACAO  ,c.procedimentoid  from kivoconfiguracao c  join empresa e "
                        "on e.codigoempresa=c.CODIGOEMPRESA  join estab es on es.codigoempresa=e.codigoempresa  and "
                        "es.codigoestab=c.CODIGOESTAB ") +
         juncao + onde + agrupar + QStringLiteral(" order by c.id");
}

void TnKivAdicionarAtividadeEsporadicaViewModel::FiltrarConfiguracoes(TnKivDCEmpresaConfiguracao& ADC,
                                                                      bool AComEmpresaEstab) {
  if (Vazio(pDataAtividade)) {
    // Closing drops the rows of an earlier date, so ConfiguracaoValida finds no code while the
    // date is empty.
    ADC.nClientDataSet().Close();
    return;
  }
  QString sql = GetSqlEmpresaConfiguracao();
  if (AComEmpresaEstab) {
    // The typed company and establishment narrow what the user is offered.
    QStringList condicoes;
    if (!Vazio(pCodigoEmpresa)) condicoes << Nutilinclusao::FilterInterval(QStringLiteral("c.CODIGOEMPRESA"), Texto(pCodigoEmpresa));
    if (!Vazio(pCodigoEstab)) condicoes << Nutilinclusao::FilterInterval(QStringLiteral("c.CODIGOESTAB"), Texto(pCodigoEstab));
    if (!condicoes.isEmpty()) {
      const qsizetype onde = sql.indexOf(QStringLiteral(" where "));
      // " where " has seven characters, so the new conditions land right after it and before the
      // date test: " where <company> and <establishment> and c.dataativacao <= ...".
      // GetSqlEmpresaConfiguracao must therefore keep this first " where " in lower case, with one
      // space on each side.
      sql.insert(onde + 7, condicoes.join(QStringLiteral(" and ")) + QStringLiteral(" and "));
    }
  }
  ADC.Carregar(sql);
}

void TnKivAdicionarAtividadeEsporadicaViewModel::FiltrarFluxos(TnKivDCFluxo& ADC) {
  ADC.FiltrarConfiguracao(Texto(pCodigoEmpresaConfiguracao), Usuario().TodosDireitos, EhCriacaoChamado());
}

void TnKivAdicionarAtividadeEsporadicaViewModel::FiltrarAtividades(TnKivDCAtividade& ADC) {
  // A call's activity follows from its service type: there is nothing to choose.
  if (EhCriacaoChamado()) return;
  // Activities belong to one flow. An empty flow, or a text that is not a single number, closes
  // the look-up, so the activities of the previous flow are no longer offered.
  bool ok = false;
  const qint64 fluxo = Texto(pFluxo).toLongLong(&ok);
  if (!ok) {
    ADC.nClientDataSet().Close();
    return;
  }
  ADC.FiltrarEsporadicas(fluxo);
}

TnKivDCEmpresaConfiguracao& TnKivAdicionarAtividadeEsporadicaViewModel::DCConfiguracao() {
  // Created on first use and then kept with its rows, so the validity checks can run often without
  // a query each time. The cast below relies on the member being filled with exactly this class;
  // the two look-ups that follow work the same way.
  if (!FDCConfiguracao) FDCConfiguracao = Nutilform::CriarDMNovoComo<TnKivDCEmpresaConfiguracao>(QStringLiteral("TnKivDCEmpresaConfiguracao"));
  return static_cast<TnKivDCEmpresaConfiguracao&>(*FDCConfiguracao);
}

TnKivDCFluxo& TnKivAdicionarAtividadeEsporadicaViewModel::DCFluxo() {
  if (!FDCFluxo) FDCFluxo = Nutilform::CriarDMNovoComo<TnKivDCFluxo>(QStringLiteral("TnKivDCFluxo"));
  return static_cast<TnKivDCFluxo&>(*FDCFluxo);
}

TnKivDCAtividade& TnKivAdicionarAtividadeEsporadicaViewModel::DCAtividade() {
  if (!FDCAtividade) FDCAtividade = Nutilform::CriarDMNovoComo<TnKivDCAtividade>(QStringLiteral("TnKivDCAtividade"));
  return static_cast<TnKivDCAtividade&>(*FDCAtividade);
}

// A code chosen in a look-up arrives without the user leaving its field: the checks read the look-ups as the date and
// the configuration stand now, not as the last field left them.
bool TnKivAdicionarAtividadeEsporadicaViewModel::ConfiguracaoValida() {
  const QDate data = View().GetValorParametroAsDateTime(Latin1(pDataAtividade)).date();
  // Loads on first use and again only when the date differs from the one last loaded. Two invalid
  // dates compare equal, so an empty date does not cause repeated loads either.
  if (!FDCConfiguracao || data != FDataConfiguracoes) {
    // The check passes false so that a company or establishment typed in the dialog does not
    // narrow it: a configuration counts as valid by date and user rights alone.
    FiltrarConfiguracoes(DCConfiguracao(), false);
    FDataConfiguracoes = data;
  }
  return Contem(DCConfiguracao(), Texto(pCodigoEmpresaConfiguracao));
}

bool TnKivAdicionarAtividadeEsporadicaViewModel::FluxoValido() {
  // The flows depend on the configuration, so its text is the cache key: going from "7" to "9"
  // reloads them, and asking twice under "9" does not.
  if (!FDCFluxo || Texto(pCodigoEmpresaConfiguracao) != FConfiguracaoFluxos) CarregarDCFluxo();
  return Contem(DCFluxo(), Texto(pFluxo));
}

void TnKivAdicionarAtividadeEsporadicaViewModel::CarregarDCFluxo() {
  // Records what the look-up now stands for, an empty configuration included; FluxoValido compares
  // against this text.
  FConfiguracaoFluxos = Texto(pCodigoEmpresaConfiguracao);
  if (FConfiguracaoFluxos.isEmpty()) DCFluxo().nClientDataSet().Close();
  else FiltrarFluxos(DCFluxo());
}

void TnKivAdicionarAtividadeEsporadicaViewModel::CarregarDCAtividade() { FiltrarAtividades(DCAtividade()); }

QString TnKivAdicionarAtividadeEsporadicaViewModel::GetCategoria() {
  // The category comes from the owner of the first activity, not from the activity itself. For a
  // call that activity is written by DerivarFluxoAtividade, which must have run before this is
  // asked.
  const QList<qint64> atividades = View().GetValorParametroAsLargeIntArray(Latin1(pAtividades));
  if (atividades.isEmpty()) return {};
  return Nutil::VarToStr(Nutildb::PegarValorCampo(
      QStringLiteral("KIVOATIVIDADES A join KIVOATIVIDADES OW on OW.ID=A.OWNERID"),
      QStringLiteral("OW.IDTIPODOCUMENTOVEXTA"), QStringLiteral("A.ID=") + Literal(atividades.first(), TnFieldType::ftLargeint)));
}

QString TnKivAdicionarAtividadeEsporadicaViewModel::GetInscricaoFederal() {
  // The number is that of the establishment behind the chosen configuration; a configuration text
  // that is not a number gives an empty result without a query.
  bool ok = false;
  const qint64 conf = Texto(pCodigoEmpresaConfiguracao).toLongLong(&ok);
  if (!ok) return {};
  return Nutil::LimparStrToInscricaoFederal(Nutil::VarToStr(Nutildb::PegarValorCampo(
      QStringLiteral("KIVOCONFIGURACAO c join ESTAB es on es.CODIGOEMPRESA=c.CODIGOEMPRESA and "
                     "es.CODIGOESTAB=c.CODIGOESTAB"),
      QStringLiteral("es.INSCRFEDERAL"), QStringLiteral("c.ID=") + Literal(conf, TnFieldType::ftLargeint))));
}

// ---- parameter events ----------------------------------------------------------------------------------------------

void TnKivAdicionarAtividadeEsporadicaViewModel::NotifChange(const QString& ANomeCampo) {
  if (!FCarregou) return;
  const auto eh = [&ANomeCampo](const char* ANome) { return Eh(ANomeCampo, ANome); };
  if (eh(pCodigoEmpresaConfiguracao)) {
    // Every setter of the view runs the dialog's change handler, so this write comes back here as
    // a change of pFluxo. The chain only runs downwards, from configuration to flow to activities,
    // and activities have no branch, so the nested calls end.
    View().SetValorNull(Latin1(pFluxo));
    View().SetValorNull(Latin1(pAtividades));
    // the portal's users are those of the configuration's establishment
    if (EhCriacaoChamado() && !Vazio(pUsuarioOZI)) View().SetValorNull(Latin1(pUsuarioOZI));
  } else if (eh(pFluxo)) {
    View().SetValorNull(Latin1(pAtividades));
  } else if (eh(pTipoAtendimentoOzi)) {
    // This field holds the category's description, not its id, so the full row with the ids is
    // recovered here and kept for NotifExecutar and DerivarFluxoAtividade.
    FTipoAtendimento = Escolhida(Texto(pTipoAtendimentoOzi), FTipoAtual, FTiposCarregados,
                                 [](const TnKivTipoAtendimentoOzi& t) { return t.DescricaoCategoria; });
    // the portal's users are those of the category
    if (!Vazio(pUsuarioOZI)) View().SetValorNull(Latin1(pUsuarioOZI));
  } else if (eh(pUsuarioOZI)) {
    // Also reached when one of the branches above clears the user: the empty text then empties
    // FUsuarioOzi, so a user of the former category or establishment cannot go out with the call.
    FUsuarioOzi = Escolhida(Texto(pUsuarioOZI), FUsuarioAtual, FUsuariosCarregados,
                            [](const TnKivUsuarioOzi& u) { return u.Id; });
  }
}

void TnKivAdicionarAtividadeEsporadicaViewModel::ExigirData() {
  if (Vazio(pDataAtividade)) throw EnParam(Latin1(pDataAtividade), QStringLiteral("Informe uma data de atividade"));
}

void TnKivAdicionarAtividadeEsporadicaViewModel::ExigirConfiguracaoValida() {
  if (!ConfiguracaoValida())
    throw EnParam(Latin1(pCodigoEmpresaConfiguracao), QStringLiteral("Informe uma configuração de empresa válida"));
}

void TnKivAdicionarAtividadeEsporadicaViewModel::NotifEnter(const QString& ANomeCampo) {
  // Each field demands all the links before it, checked from the date onwards, so the error names
  // the first one missing. Entering the activities with no date, for instance, complains about the
  // date and not about the flow.
  const auto eh = [&ANomeCampo](const char* ANome) { return Eh(ANomeCampo, ANome); };
  if (eh(pCodigoEmpresaConfiguracao)) {
    ExigirData();
  } else if (eh(pFluxo)) {
    ExigirData();
    ExigirConfiguracaoValida();
  } else if (eh(pAtividades)) {
    ExigirData();
    ExigirConfiguracaoValida();
    if (!FluxoValido()) throw EnParam(Latin1(pFluxo), QStringLiteral("Informe um fluxo válido"));
  }
}

void TnKivAdicionarAtividadeEsporadicaViewModel::SairData() {
  FiltrarConfiguracoes(DCConfiguracao(), false);
  // Noting the date just loaded keeps ConfiguracaoValida on the next line from running the same
  // query again.
  FDataConfiguracoes = View().GetValorParametroAsDateTime(Latin1(pDataAtividade)).date();
  // A configuration not active on the new date is cleared, and NotifChange clears its flow and
  // activities with it. FluxoValido then sees an empty configuration, so the flow look-up ends up
  // closed and the flow counts as invalid.
  if (ConfiguracaoValida()) CarregarDCFluxo();
  else if (!Vazio(pCodigoEmpresaConfiguracao)) View().SetValorNull(Latin1(pCodigoEmpresaConfiguracao));
  if (FluxoValido()) {
    CarregarDCAtividade();
  } else {
    // The fields are tested before being cleared because a setter notifies even when nothing
    // changes.
    if (!Vazio(pFluxo)) View().SetValorNull(Latin1(pFluxo));
    if (!Vazio(pAtividades)) View().SetValorNull(Latin1(pAtividades));
  }
}

void TnKivAdicionarAtividadeEsporadicaViewModel::NotifExit(const QString& ANomeCampo) {
  const auto eh = [&ANomeCampo](const char* ANome) { return Eh(ANomeCampo, ANome); };
  if (eh(pDataAtividade)) {
    SairData();
  } else if (eh(pCodigoEmpresaConfiguracao)) {
    if (ConfiguracaoValida()) CarregarDCFluxo();
    else if (!Vazio(pCodigoEmpresaConfiguracao)) View().SetValorNull(Latin1(pCodigoEmpresaConfiguracao));
  } else if (eh(pFluxo)) {
    // The configuration is tested first because the flow look-up is loaded from it; a flow that is
    // not among its rows is cleared rather than left for execution to find.
    if (ConfiguracaoValida() && FluxoValido()) CarregarDCAtividade();
    else if (!Vazio(pFluxo)) View().SetValorNull(Latin1(pFluxo));
  } else if (eh(pCodigoEmpresa) || eh(pCodigoEstab)) {
    // The pair identifies one configuration, so nothing is looked up until both company and
    // establishment are filled.
    if (Vazio(pCodigoEmpresa) || Vazio(pCodigoEstab)) return;
    const qint64 conf = ConfiguracaoEmpresaDAO().GetCodigoConfiguracao(View().GetValorParametroAsInteger(Latin1(pCodigoEmpresa)),
                                                                       View().GetValorParametroAsInteger(Latin1(pCodigoEstab)));
    // The DAO answers -1 when the pair has no configuration. That becomes an empty text and clears
    // the field below, while 42 becomes "42" and is written to it.
    const QString novo = conf == -1 ? QString() : QString::number(conf);
    // the same configuration again keeps the flow and activities chosen for it
    if (novo == Texto(pCodigoEmpresaConfiguracao)) return;
    if (novo.isEmpty()) View().SetValorNull(Latin1(pCodigoEmpresaConfiguracao));
    else View().SetValorParametroAsString(Latin1(pCodigoEmpresaConfiguracao), novo);
  }
}

// ---- execution -----------------------------------------------------------------------------------------------------

void TnKivAdicionarAtividadeEsporadicaViewModel::ValidarParametros() {
  if (Vazio(pDataAtividade)) throw EnParam(Latin1(pDataAtividade), Utf8(kMsgDataNaoInformada));
  if (Vazio(pCodigoEmpresaConfiguracao)) throw EnParam(Latin1(pCodigoEmpresaConfiguracao), Utf8(kMsgConfiguracaoNaoInformada));
  // A call stops here because its flow and activity are still empty at this point;
  // DerivarFluxoAtividade fills them later in the same execution.
  if (EhCriacaoChamado()) return;
  if (Vazio(pFluxo)) throw EnParam(Latin1(pFluxo), Utf8(kMsgFluxoNaoInformado));
  if (Vazio(pAtividades)) throw EnParam(Latin1(pAtividades), Utf8(kMsgAtividadesNaoInformadas));
}

void TnKivAdicionarAtividadeEsporadicaViewModel::NotifExecutar() {
  TnKivViewModelPadrao::NotifExecutar();
  // The results of the previous run are dropped before validation, so a run that fails early does
  // not leave the earlier occurrences looking like its own.
  FEncontrouErroAoExecutarProcesso = false;
  FOcorrenciasCriadas.clear();
  ValidarParametros();
  // Whatever happens, the generator and the attachments' zip go with this execution.
  struct TnFim {
    TnKivAdicionarAtividadeEsporadicaViewModel& VM;
    ~TnFim() {
      VM.FGer.reset();
      // This deletes the temporary folder, so the zip path placed in the request is good only
      // until NotifExecutar ends, whether by return or by exception.
      VM.FAnexos.reset();
    }
  } fim{*this};

  if (EhCriacaoChamado()) {
    // Every local check before anything is written or sent.
    (void)NkivOzi::ChaveAcesso();
    if (FTipoAtendimento.IdCategoria.isEmpty()) throw EnParam(Latin1(pTipoAtendimentoOzi), Utf8(kMsgEscolhaTipoAtendimento));
    if (FUsuarioOzi.Id.isEmpty()) throw EnParam(Latin1(pUsuarioOZI), Utf8(kMsgEscolhaUsuarioOzi));
    PrepararAnexos();
    // Comes after the attachments because it may write template rows, which a rejected file should
    // not leave behind. It comes before the request because the request reads the flow and
    // activity from the view.
    DerivarFluxoAtividade();
  }

  FGer = std::make_unique<TnKivGeradorOcorrenciasEsporadicas>();
  TnKivGeradorOcorrenciasEsporadicasRequest req;
  req.Init();
  req.AgendaItemOrigemOcorrencia = TnAgendaItemOrigemOcorrencia::isKIVO;
  // value(0) gives 0 when the list is empty and the first id otherwise.
  req.FluxoId = View().GetValorParametroAsLargeIntArray(Latin1(pFluxo)).value(0);
  req.Data = View().GetValorParametroAsDateTime(Latin1(pDataAtividade)).date();
  req.Informacoes = View().GetValorParametroAsString(Latin1(pInformacoes));
  req.Competencia = View().GetValorParametroAsDateTime(Latin1(pCompetencia)).date();
  req.Responsaveis = View().GetValorParametroAsIntegerArray(Latin1(pCodigoUsuario));
  // The field is a list with ranges: "3;5..7" becomes 3, 5, 6 and 7.
  req.AtividadeIdList = View().GetValorParametroAsLargeIntArray(Latin1(pAtividades));
  req.EmpresaConfiguracaoId = View().GetValorParametroAsLargeIntArray(Latin1(pCodigoEmpresaConfiguracao)).value(0);
  if (FGerenciadorArquivos) {
    req.ArquivosIncluidos = FGerenciadorArquivos->GetPathsArquivosNovos();
    req.ArquivosExcluidos = FGerenciadorArquivos->GetIdsArquivosRemovidos();
  }
  const TnKivGeradorOcorrenciasEsporadicasResponse resposta = FGer->Validar(req);
  // Validar reports a problem as text instead of raising, so it is turned into an exception here,
  // before any question to the user or call to the portal.
  if (!resposta.Erro.isEmpty()) throw Exception(resposta.Erro);

  if (EhCriacaoChamado()) CriarChamado(req);
  else GerarEsporadicas(req);
}

void TnKivAdicionarAtividadeEsporadicaViewModel::GerarEsporadicas(TnKivGeradorOcorrenciasEsporadicasRequest& ARequest) {
  const auto existentes = OcorrenciasDAO().GetNomesAtividadesComOcorrenciasNaData(ARequest.Data, FGer->Request().AtividadeIdList);
  QStringList ignoradas;  // "id - name" of the activities left out at the user's word
  if (!existentes.empty()) {
    QStringList linhas;
    QList<qint64> ids;
    for (const auto& a : existentes) {
      linhas << QString::number(a->Id) + QStringLiteral(" - ") + a->Nome;
      ids << a->Id;
    }
    const int resposta = Ndialogs::nMessageDlg(
        QStringLiteral("As atividades abaixo já existem na data informada: \r\r") + linhas.join(QStringLiteral("\r\n")),
        TnMsgDlgType::mtConfirmation,
        {QStringLiteral("Ignorar"), QStringLiteral("Gerar todas"), QStringLiteral("Cancelar")}, 0);
    // "Cancelar" or the dialog closed: nothing happens and the dialog stays open
    if (resposta != 0 && resposta != 1) return;
    // With activities 3, 5 and 7 chosen and 5 already present on the date, "Ignorar" passes 5 as
    // the one to leave out, while "Gerar todas" passes nothing to leave out.
    if (resposta == 0) {
      ARequest.AtividadeIdListIgnorar = ids;
      ignoradas = linhas;
    }
  }
  FOcorrenciasCriadas = FGer->GerarOcorrenciasEsporadicas(ARequest, true);
  if (FOcorrenciasCriadas.isEmpty()) {
    // every chosen activity was left out: nothing was created, and the dialog stays for another date or choice
    TnKivUtilitarios::ShowMessageAlert(Utf8(kMsgNenhumaEsporadicaCriada) + ignoradas.join(QStringLiteral("\r\n")));
    return;
  }
  QString sucesso = Utf8(kMsgSucessoEsporadicas);
  if (!ignoradas.isEmpty())
    sucesso += QStringLiteral("\r\n\r\n") + Utf8(kMsgEsporadicasIgnoradas) + ignoradas.join(QStringLiteral("\r\n"));
  TnKivUtilitarios::ShowMessageSuccess(sucesso);
  // The view model must still exist when this returns, because TnFim in NotifExecutar resets its
  // members afterwards.
  View().Fechar();
}

void TnKivAdicionarAtividadeEsporadicaViewModel::DerivarFluxoAtividade() {
  bool ok = false;
  const qint64 conf = Texto(pCodigoEmpresaConfiguracao).toLongLong(&ok);
  int empresa = 0, estab = 0;
  if (ok)
    TnKivUtilitarios::ExecSql(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from KIVOCONFIGURACAO where ID=") +
                                  Literal(conf, TnFieldType::ftLargeint),
                              [&](TnClientDataSet& ADs) {
                                empresa = ADs.Fields(0).AsInteger();
                                estab = ADs.Fields(1).AsInteger();
                              });
  // Both stay 0 when the configuration is not a number and when the query returns no row, so one
  // test covers the two cases.
  if (empresa == 0 && estab == 0) throw EnParam(Latin1(pCodigoEmpresaConfiguracao), Utf8(kMsgInformeConfiguracao));

  // A ticket shaped as the help desk sends it: company and establishment of the chosen configuration.
  Njson::TnJson doc = Njson::TnJson::object();
  // The company data goes at the top level and the category under "Call", with the ids as text,
  // since TnKivVextaDadosConfig reads this document as if it were a received ticket.
  doc["ContactCompanyId"] = Njson::ParaUtf8(QString::number(empresa));
  doc["ContactSubsidiaryId"] = Njson::ParaUtf8(QString::number(estab));
  doc["ContactFederalRegistration"] = Njson::ParaUtf8(GetInscricaoFederal());
  Njson::TnJson chamado = Njson::TnJson::object();
  chamado["CategoryOwnerId"] = Njson::ParaUtf8(FTipoAtendimento.IdCategoriaPai);
  chamado["CategoryOwnerDescription"] = Njson::ParaUtf8(FTipoAtendimento.DescricaoCategoriaPai);
  chamado["CategoryId"] = Njson::ParaUtf8(FTipoAtendimento.IdCategoria);
  chamado["CategoryDescription"] = Njson::ParaUtf8(Texto(pTipoAtendimentoOzi));
  doc["Call"] = chamado;

  // In a transaction of its own: a template activity is never left without its flow link; complete copies stay for
  // the next call. The category's template and the company's copies are the new ticket's writer's, as when the help
  // desk sends the ticket: the same locks, the same rows.
  qint64 fluxo = 0, atividade = 0;
  NkivEscritores::ChamadoNovo.EmTransacao([&] {
    TnKivVextaDadosConfig dados(doc);
    fluxo = dados.DadosAtiv().IdFluxo;
    atividade = dados.DadosAtiv().Id;
  });
  // The flow has to be written before the activity: its change notification clears pAtividades, so
  // in the reverse order the activity just derived would be lost.
  View().SetValorParametroAsString(Latin1(pFluxo), QString::number(fluxo));
  View().SetValorParametroAsString(Latin1(pAtividades), QString::number(atividade));
}

void TnKivAdicionarAtividadeEsporadicaViewModel::PrepararAnexos() {
  // Created even when there is nothing to send; TemArquivos then stays false and the call goes
  // without an attachment.
  FAnexos = std::make_unique<TnAnexosChamado>();
  if (FArquivosEnviar.isEmpty()) return;
  if (!FAnexos->Pasta.isValid())
    throw Exception(QStringLiteral("Não foi possível criar a pasta temporária dos anexos do chamado."));
  FAnexos->Zip = FAnexos->Pasta.filePath(QStringLiteral("chamado") + Nutil::Now().toString(QStringLiteral("ddMMyyyyHHmmss")) +
                                         QStringLiteral(".zip"));
  const QString limite = NkivArquivos::FileSizeFormatado(kTamanhoMaximoAnexo);
  // Every file is checked before the first goes into the zip.
  QStringList aceitos;
  for (const QString& caminho : FArquivosEnviar) {
    const QFileInfo info(caminho);
    if (!info.isFile()) throw Exception(QStringLiteral("Arquivo informado não existe"));
    if (!Nutilhttp::TnHTTP::ExtensaoEhSuportada(info.suffix())) throw Exception(QStringLiteral("Extensão do anexo inválida"));
    if (info.size() > kTamanhoMaximoAnexo) throw Exception(QStringLiteral("Anexo não pode ultrapassar ") + limite);
    // the portal splits the attachments' names on ";"
    if (caminho.contains(u';')) {
      // Only marked, so that the remaining files are still checked; the exception comes after the
      // loop. NotifExecutar resets the flag at its start, so at that point it can only mean a ";"
      // in a path.
      FEncontrouErroAoExecutarProcesso = true;
      continue;
    }
    aceitos << caminho;
  }
  if (FEncontrouErroAoExecutarProcesso)
    throw Exception(QStringLiteral("Ocorreu uma falha ao executar a rotina. Favor conferir se a descrição do arquivo "
                                   "possui o caracter (;) ponto e vírgula "));
  for (const QString& caminho : aceitos) {
    const QFileInfo info(caminho);
    // One call per file, because the files may come from different folders; each is passed by its
    // bare name relative to its own folder.
    Nutilcompress::CompressLista({info.fileName()}, info.absolutePath(), FAnexos->Zip);
  }
  FAnexos->TemArquivos = !aceitos.isEmpty();
  if (!FAnexos->TemArquivos) return;
  const QFileInfo zip(FAnexos->Zip);
  if (!zip.isFile()) throw Exception(QStringLiteral("Arquivo para Ozi não encontrado em ") + FAnexos->Zip);
  // The limit is tested again on the result: several files each just under it pass the first check
  // and can still make a zip that exceeds it.
  if (zip.size() > kTamanhoMaximoAnexo)
    throw Exception(QStringLiteral("Arquivo compactado a ser anexado não pode ultrapassar ") + limite);
}

void TnKivAdicionarAtividadeEsporadicaViewModel::CriarChamado(TnKivGeradorOcorrenciasEsporadicasRequest& ARequest) {
  const qint64 atividade = ARequest.AtividadeIdList.value(0);
  // The question appears only when the activity already has an occurrence on that date. A refusal
  // returns before anything is sent, and the dialog stays open.
  if (OcorrenciasDAO().ExisteOcorrenciaNaData(ARequest.Data, atividade) &&
      !TnKivUtilitarios::PromptConfirmar(Utf8(kMsgChamadoMesmaData)))
    return;

  const QString chave = NkivOzi::ChaveAcesso();
  // The occurrence's id is drawn before the call is sent because it travels as the ticket's
  // "Number" and is later forced on the occurrence through IdForcar, so both carry the same
  // number. If the portal refuses, that id is simply not used.
  const qint64 id = Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLATIVIDADEOCORRENCIAS"), 1).value(0);
  const QString assunto = View().GetValorParametroAsString(Latin1(pAssunto));

  Njson::TnJson corpo = Njson::TnJson::object();
  corpo["Number"] = Njson::ParaUtf8(QString::number(id));
  corpo["Subject"] = Njson::ParaUtf8(assunto);
  corpo["Description"] = Njson::ParaUtf8(View().GetValorParametroAsString(Latin1(pInformacoes)));
  corpo["Attendants"] = Njson::TnJson::array();
  const QString usuarios = View().GetValorParametroAsString(Latin1(pCodigoUsuario));
  if (!usuarios.trimmed().isEmpty())
    for (const QString& nome : FuncionarioDAO().GetFuncionariosNomes(usuarios, true))
      corpo["Attendants"].push_back(Njson::ParaUtf8(nome));
  corpo["ClientFederalRegistration"] = Njson::ParaUtf8(GetInscricaoFederal());
  corpo["AccountId"] = Njson::ParaUtf8(FUsuarioOzi.AccountId);
  corpo["CategoryId"] = Njson::ParaUtf8(GetCategoria());
  if (FAnexos && FAnexos->TemArquivos) {
    QFile zip(FAnexos->Zip);
    if (!zip.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Arquivo para Ozi não encontrado em ") + FAnexos->Zip);
    // The whole zip is held in memory as base64, which is a third larger than the file: 3 MB
    // become about 4 MB of text.
    corpo["AttachmentBase64String"] = zip.readAll().toBase64().toStdString();
    corpo["AttachmentName"] = Njson::ParaUtf8(QFileInfo(FAnexos->Zip).fileName());
  }
  corpo["DateReturn"] = Njson::ParaUtf8(Nutil::DataAtual().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00"));

  // Obtained outside the try, so a failure to get the address keeps its own message and is not
  // reported as a refusal by the portal.
  const QString url = Nutilsulmi2::PegarURL(chave, QStringLiteral("criarchamado"));
  QString callId, downloadId;
  try {
    const QString resposta = SincUtils().CriarHTTP(kContentTypeJson)->PostHttpOrHttps(url, Njson::Escrever(corpo), kContentTypeJson);
    const Njson::TnJson r = Njson::Parse(resposta);
    // Acceptance needs an object as reply, success equal to "true" and a callId that is not empty.
    // The downloadId may be missing. Connection and parsing failures end in the same catch as a
    // refusal.
    if (!r.is_object() || Njson::LerCaminho(r, QStringLiteral("success")) != QStringLiteral("true"))
      throw Exception(QStringLiteral("O OZI recusou o chamado."));
    callId = Njson::LerCaminho(r, QStringLiteral("callId"));
    downloadId = Njson::LerCaminho(r, QStringLiteral("downloadId"));
    if (callId.isEmpty()) throw Exception(QStringLiteral("O OZI não devolveu o número do chamado."));
  } catch (const std::exception& e) {
    FEncontrouErroAoExecutarProcesso = true;
    // The reason for the office's IT; the user gets the one sentence (the reply may carry what was sent).
    Nutil::WriteLog(QStringLiteral("Vexta"), QStringLiteral("criarchamado recusado: ") + QString::fromUtf8(e.what()));
    throw Exception(Utf8(kMsgErroChamadoOzi));
  }

  const bool temZip = FAnexos && FAnexos->TemArquivos && QFileInfo::exists(FAnexos->Zip);
  // Replaces whatever list the file manager supplied: the occurrence stores the same single zip
  // that the portal received.
  if (temZip) ARequest.ArquivosIncluidos = {FAnexos->Zip};
  ARequest.IdForcar = id;
  ARequest.VextaAssunto = assunto;
  // This number exists only after the portal has answered, which is why the ticket is created
  // before the occurrence.
  ARequest.VextaIdChamado = callId;
  if (temZip) {
    ARequest.VextaArquivoId = downloadId;
    ARequest.VextaArquivoNome = QFileInfo(FAnexos->Zip).fileName();
  }
  ARequest.VextaStatusAtend = 0;
  ARequest.VextaUsuarioAbertura = FUsuarioOzi.Nome;
  ARequest.TemDadosVexta = true;
  ARequest.VextaEmailUsuarioAbertura = FUsuarioOzi.Email;
  ARequest.VextaHoraConclusao = QDateTime();
  // Called once every field of the call is set and before the generator reads the request; a field
  // added later belongs above this line.
  ARequest.AjustarValores();
  try {
    FOcorrenciasCriadas = FGer->GerarOcorrenciasEsporadicas(ARequest, true);
  } catch (const Exception& e) {
    // The ticket is on the portal; its occurrence was undone whole. The number lets the office find it there.
    throw Exception(QStringLiteral("O chamado %1 foi criado no OZI, mas a ocorrência não pôde ser gravada no Kivo: %2")
                        .arg(callId, e.Message()));
  }
  TnKivUtilitarios::ShowMessageSuccess(Utf8(kMsgSucessoChamado));
  View().Fechar();
}
