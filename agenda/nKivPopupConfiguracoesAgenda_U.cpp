/*
 * Decides who may change or delete saved filters and builds the tree of the agenda's filter menu.
 * The two rights checks read the logged user at each call, while the menu builder works from its
 * arguments alone, so its caller brings the user code and the delete right. The entries point into
 * the caller's configuration list, which must outlive the menu.
 */
#include "agenda/nKivPopupConfiguracoesAgenda_U.h"

#include "app/nConfiguracaoUsuario_U.h"

namespace NkivDireitosFiltrosAgenda {

namespace {
const TnConfiguracaoUsuario& Usuario() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }
}  // namespace

bool PermitirAlterarFiltros(const TnKivAgendaConfiguracao* AAtual) {
  if (!AAtual) return false;
  // Either the right's bit or ownership is enough: without 0x1000 in the rights word, only a
  // configuration whose FUNCIONARIOID is the user's own code passes.
  return (Usuario().DireitosMovimentacao & kAlterarFiltrosTerceiros) != 0 || AAtual->FUNCIONARIOID == Usuario().Codigo;
}

bool PermitirExcluirFiltrosTerceiros() { return (Usuario().DireitosMovimentacao & kExcluirFiltrosTerceiros) != 0; }

}  // namespace NkivDireitosFiltrosAgenda

std::vector<TnKivItemMenuConfiguracao> MontarMenuConfiguracoes(const TnKivAgendaConfiguracaoList& AConfs,
                                                               int AUsuarioLogado, bool APermitirExcluirTerceiros) {
  using A = TnKivAcaoMenuConfiguracao;
  std::vector<TnKivItemMenuConfiguracao> menu;
  menu.push_back({QStringLiteral("Criar Filtro Novo..."), A::CriarConf, true, nullptr, {}});
  menu.push_back({QStringLiteral("Salvar Filtro Selecionado..."), A::SalvarConf, false, nullptr, {}});
  if (AConfs.empty()) return menu;
  menu.push_back({QStringLiteral("-"), A::Nenhuma, true, nullptr, {}});
  // The folder search starts here, at index 3, past the fixed entries.
  const size_t primeiraPasta = menu.size();
  for (const auto& conf : AConfs) {
    TnKivItemMenuConfiguracao* pasta = nullptr;
    for (size_t i = primeiraPasta; i < menu.size() && !pasta; ++i)
      if (menu[i].Caption == conf->PASTA) pasta = &menu[i];
    if (!pasta) {
      menu.push_back({conf->PASTA, A::Nenhuma, true, nullptr, {}});
      // Taken only after push_back, which may move the entries; for the same reason the pointer is
      // looked up anew for each configuration.
      pasta = &menu.back();
      pasta->Itens.push_back({QStringLiteral("Editar pasta..."), A::EditarPasta, true, conf.get(), {}});
      pasta->Itens.push_back({QStringLiteral("-"), A::Nenhuma, true, nullptr, {}});
    }
    TnKivItemMenuConfiguracao item{conf->DESCRICAO, A::Nenhuma, true, conf.get(), {}};
    item.Itens.push_back({QStringLiteral("Carregar Filtro"), A::AplicarConf, true, conf.get(), {}});
    if (APermitirExcluirTerceiros || conf->FUNCIONARIOID == AUsuarioLogado)
      item.Itens.push_back({QStringLiteral("Excluir"), A::ExcluirConf, true, conf.get(), {}});
    pasta->Itens.push_back(std::move(item));
  }
  return menu;
}
