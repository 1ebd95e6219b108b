#include "agenda/nKivCriarEditarAgendaConfiguracaoViewModel_U.h"

#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "app/nDMPowerParam_U.h"

using namespace NkivCriarEditarAgendaConfiguracao;

namespace {
QString N(const char* ANome) { return QString::fromLatin1(ANome); }
}  // namespace

namespace NkivCriarEditarAgendaConfiguracao {
void DeclararParametros(TnDMPowerParam& ADP) {
  ADP.SetCaption(QStringLiteral("Criar Editar Agenda Configuração"));
  ADP.AddParam({.Nome = N(pDescricao), .Caption = QStringLiteral("Descrição"), .Tipo = TnTipoParametro::Texto,
                .Obrigatorio = true});
  ADP.AddParam({.Nome = N(pPasta), .Caption = QStringLiteral("Pasta"), .Tipo = TnTipoParametro::Texto, .Obrigatorio = true});
  ADP.AddParam({.Nome = N(pResponsaveis), .Caption = QStringLiteral("Responsáveis"), .Tipo = TnTipoParametro::CheckList});
}
}  // namespace NkivCriarEditarAgendaConfiguracao

TnKivCriarEditarAgendaConfiguracaoViewModel::TnKivCriarEditarAgendaConfiguracaoViewModel() = default;
TnKivCriarEditarAgendaConfiguracaoViewModel::~TnKivCriarEditarAgendaConfiguracaoViewModel() = default;

void TnKivCriarEditarAgendaConfiguracaoViewModel::Iniciar() {
  TnKivViewModelPadrao::Iniciar();
  if (!FAgendaConfiguracao || !FViewPadrao) return;
  FOK = false;
  FCdsFuncionarios = FuncionarioDAO().GetFuncionarios(false);
  InKivViewPadrao& v = *FViewPadrao;
  v.LimparTodosParams();
  v.CarregarOpcoes(N(pResponsaveis), *FCdsFuncionarios, QStringLiteral("CODIGOUSUARIO"),
                   QStringLiteral("NOMEUSUARIOCOMPL"));
  if (FAgendaConfiguracao->ID != 0) {
    v.MarcarOpcoes(N(pResponsaveis),
                   TnKivUtilitarios::Join(QStringLiteral(";"), FAgendaConfiguracao->FuncionariosAcesso, QStringLiteral("%d")));
    v.SetValorParametroAsString(N(pPasta), FAgendaConfiguracao->PASTA);
    v.SetValorParametroAsString(N(pDescricao), FAgendaConfiguracao->DESCRICAO);
  } else {
    v.MarcarOpcoes(N(pResponsaveis), QString::number(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo));
  }
}

void TnKivCriarEditarAgendaConfiguracaoViewModel::NotifExecutar() {
  TnKivViewModelPadrao::NotifExecutar();
  if (!FViewPadrao) return;
  // Opened from its menu action there is nothing to save into.
  if (!FAgendaConfiguracao) throw Exception(QString::fromUtf8(kMsgSemConfiguracao));
  InKivViewPadrao& v = *FViewPadrao;
  TnKivAgendaConfiguracao& c = *FAgendaConfiguracao;
  FOK = false;
  c.DESCRICAO = v.GetValorParametroAsString(N(pDescricao));
  c.PASTA = v.GetValorParametroAsString(N(pPasta));
  c.FuncionariosAcesso = v.GetValorParametroAsIntegerArray(N(pResponsaveis));
  // The store keeps the owner when nobody is ticked; the list shows whom it kept.
  AgendaConfiguracaoDAO().Save(c);
  v.MarcarOpcoes(N(pResponsaveis), TnKivUtilitarios::Join(QStringLiteral(";"), c.FuncionariosAcesso, QStringLiteral("%d")));
  Ndialogs::nShowMessage(N(kMsgSalva));
  FOK = true;
  v.Fechar();
}
