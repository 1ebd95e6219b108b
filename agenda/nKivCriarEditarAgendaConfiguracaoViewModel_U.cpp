/*
 * Moves the values of a saved agenda filter between the caller's configuration object and the
 * dialog's three parameters. Iniciar fills the view from that object, and NotifExecutar reads the
 * view back into the same object and hands it to the DAO. Both work through FViewPadrao and the
 * borrowed FAgendaConfiguracao, so these must be set beforehand. FOK tells the caller whether the
 * last execution got through its save.
 */
#include "agenda/nKivCriarEditarAgendaConfiguracaoViewModel_U.h"

#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "app/nDMPowerParam_U.h"

using namespace NkivCriarEditarAgendaConfiguracao;

namespace {
using Nutiltexto::Latin1;
}  // namespace

namespace NkivCriarEditarAgendaConfiguracao {
void DeclararParametros(TnDMPowerParam& ADP) {
  ADP.SetCaption(QStringLiteral("Criar Editar Agenda Configuração"));
  ADP.AddParam({.Nome = Latin1(pDescricao), .Caption = QStringLiteral("Descrição"), .Tipo = TnTipoParametro::Texto,
                .Obrigatorio = true});
  ADP.AddParam({.Nome = Latin1(pPasta), .Caption = QStringLiteral("Pasta"), .Tipo = TnTipoParametro::Texto, .Obrigatorio = true});
  ADP.AddParam({.Nome = Latin1(pResponsaveis), .Caption = QStringLiteral("Responsáveis"), .Tipo = TnTipoParametro::CheckList});
}
}  // namespace NkivCriarEditarAgendaConfiguracao

TnKivCriarEditarAgendaConfiguracaoViewModel::TnKivCriarEditarAgendaConfiguracaoViewModel() = default;
TnKivCriarEditarAgendaConfiguracaoViewModel::~TnKivCriarEditarAgendaConfiguracaoViewModel() = default;

void TnKivCriarEditarAgendaConfiguracaoViewModel::Iniciar() {
  TnKivViewModelPadrao::Iniciar();
  // Without a configuration or a view it leaves here, before FOK is reset or any parameter is
  // cleared.
  if (!FAgendaConfiguracao || !FViewPadrao) return;
  FOK = false;
  FCdsFuncionarios = FuncionarioDAO().GetFuncionarios(false);
  InKivViewPadrao& v = *FViewPadrao;
  v.LimparTodosParams();
  v.CarregarOpcoes(Latin1(pResponsaveis), *FCdsFuncionarios, QStringLiteral("CODIGOUSUARIO"),
                   QStringLiteral("NOMEUSUARIOCOMPL"));
  // An ID of 0 marks a configuration not stored yet. For a stored one the user codes are joined
  // into the text that MarcarOpcoes takes: 3 and 7 become "3;7".
  if (FAgendaConfiguracao->ID != 0) {
    v.MarcarOpcoes(Latin1(pResponsaveis),
                   TnKivUtilitarios::Join(QStringLiteral(";"), FAgendaConfiguracao->FuncionariosAcesso, QStringLiteral("%d")));
    v.SetValorParametroAsString(Latin1(pPasta), FAgendaConfiguracao->PASTA);
    v.SetValorParametroAsString(Latin1(pDescricao), FAgendaConfiguracao->DESCRICAO);
  } else {
    v.MarcarOpcoes(Latin1(pResponsaveis), QString::number(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo));
  }
}

void TnKivCriarEditarAgendaConfiguracaoViewModel::NotifExecutar() {
  TnKivViewModelPadrao::NotifExecutar();
  if (!FViewPadrao) return;
  // Opened from its menu action there is nothing to save into.
  if (!FAgendaConfiguracao) throw Exception(QString::fromUtf8(kMsgSemConfiguracao));
  InKivViewPadrao& v = *FViewPadrao;
  TnKivAgendaConfiguracao& c = *FAgendaConfiguracao;
  // Reset first, so that an exception from Save cannot leave a true from an earlier execution.
  FOK = false;
  // The values go straight into the caller's object, so they stay there even when Save throws.
  c.DESCRICAO = v.GetValorParametroAsString(Latin1(pDescricao));
  c.PASTA = v.GetValorParametroAsString(Latin1(pPasta));
  c.FuncionariosAcesso = v.GetValorParametroAsIntegerArray(Latin1(pResponsaveis));
  // The store keeps the owner when nobody is ticked; the list shows whom it kept.
  AgendaConfiguracaoDAO().Save(c);
  v.MarcarOpcoes(Latin1(pResponsaveis), TnKivUtilitarios::Join(QStringLiteral(";"), c.FuncionariosAcesso, QStringLiteral("%d")));
  Ndialogs::nShowMessage(Latin1(kMsgSalva));
  // Set only after Save has returned, and before the dialog closes.
  FOK = true;
  v.Fechar();
}
