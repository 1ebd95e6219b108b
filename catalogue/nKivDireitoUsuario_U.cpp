/*
 * Turns a fixed table of named rights into actions in the list used for user rights.
 * GerarPrincActionDireitos does the work and is installed for ModuloKiv through the library's
 * install and uninstall hooks.
 */
#include "catalogue/nKivDireitoUsuario_U.h"

#include "app/Nutildireitousuario_U.h"
#include "app/nPerModulos_U.h"
#include "model/nKivPkPb_U.h"

namespace Nkivdireitousuario {

namespace {

// Installed while the library is loaded: the builder's code goes with the library, so the slot must not outlive it.
const bool gInstalacao =
    (NkivPkPb::RegistrarInstalacao([] { Nutildireitousuario::SetOnGerarPrincActionMod(ModuloKiv, &GerarPrincActionDireitos); },
                                   [] { Nutildireitousuario::LimparOnGerarPrincActionMod(ModuloKiv); }),
     true);

}  // namespace

// Built on the first call and kept from then on, so the returned reference stays valid between
// calls. The six company rights share one category text, which keeps them in the same group.
const std::vector<TnDireitoNomeado>& DireitosNomeados() {
  static const std::vector<TnDireitoNomeado> direitos = [] {
    const QString empresas = QStringLiteral("01 Configurações\\Manutenção Configurações da Empresa");
    return std::vector<TnDireitoNomeado>{
        {QStringLiteral("empresas_Editar"), empresas, QStringLiteral("Editar")},
        {QStringLiteral("empresas_AdicionarFluxoAtividade"), empresas, QStringLiteral("Adicionar Fluxo e Atividade")},
        {QStringLiteral("empresas_DesativarProcedimento"), empresas, QStringLiteral("Desativar Procedimento")},
        {QStringLiteral("empresas_EditarFluxoAtividade"), empresas, QStringLiteral("Editar Fluxo e Atividade")},
        {QStringLiteral("empresas_ExcluirFluxoAtividade"), empresas, QStringLiteral("Excluir Fluxo e Atividade")},
        {QStringLiteral("empresas_ExcluirConfiguracao"), empresas, QStringLiteral("Excluir Configuração")},
        {QStringLiteral("baixas_automaticas_PermitirBaixarManualmente"), QStringLiteral("01 Baixas Automáticas"),
         QStringLiteral("Permitir Baixar Manualmente uma Ocorrência Configurada como Baixa Automática")},
    };
  }();
  return direitos;
}

void GerarPrincActionDireitos(TnActionList& AActionList) {
  (void)gInstalacao;
  // The module's general actions come first and the named rights are added to the same list after
  // them. Nome identifies the action while Caption is the text shown, so a caption can be reworded
  // without touching the identifier.
  TnKivPermissoes::nKivDoGerarPrincAction(AActionList);
  for (const TnDireitoNomeado& d : DireitosNomeados()) {
    TnAction& a = AActionList.Criar(d.Nome);
    a.SetCategory(d.Categoria);
    a.Caption = d.Caption;
    a.Ordem = 1;
    a.Tag = 3;
  }
}

}  // namespace Nkivdireitousuario
