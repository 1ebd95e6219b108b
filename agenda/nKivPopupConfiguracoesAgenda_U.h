#pragma once
// The "Filtros" menu of the agenda window without its widgets: which items it holds, in which order, enabled or
// not, and which saved configuration each refers to; and who may change or delete saved filters. The window's
// popup only turns these items into menu entries and calls back with the item clicked.
//
// Menu: "Criar Filtro Novo...", "Salvar Filtro Selecionado..." (disabled until the window enables it), "-" when
// there is at least one configuration, then one item per folder in the order folders first occur in the list.
// Under a folder: "Editar pasta..." (referring to the configuration that opened the folder), "-", then one item
// per configuration of that folder in list order, captioned with its description, holding "Carregar Filtro" and,
// for its owner or a user with the right to delete other users' filters, "Excluir".
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "app/nConfiguracaoUsuario_U.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class TnKivAgendaConfiguracao;

// Rights of the logged user's movement-rights word on saved filters.
namespace NkivDireitosFiltrosAgenda {
// save over other users' saved filters (0x1000)
inline constexpr quint16 kAlterarFiltrosTerceiros = 1u << TnDireitoMovimentacao::AlterarFiltrosDeTerceiros;
// delete other users' saved filters (0x2000)
inline constexpr quint16 kExcluirFiltrosTerceiros = 1u << TnDireitoMovimentacao::ExcluirFiltrosDeTerceiros;

// The current configuration may be saved over: it exists, and it is the logged user's or he has the right.
bool PermitirAlterarFiltros(const TnKivAgendaConfiguracao* AAtual);
bool PermitirExcluirFiltrosTerceiros();
}  // namespace NkivDireitosFiltrosAgenda

enum class TnKivAcaoMenuConfiguracao : quint8 {
  Nenhuma,      // folders, configurations, separators
  CriarConf,    // "Criar Filtro Novo..."
  SalvarConf,   // "Salvar Filtro Selecionado..."
  EditarPasta,  // "Editar pasta..."
  AplicarConf,  // "Carregar Filtro"
  ExcluirConf   // "Excluir"
};

struct TnKivItemMenuConfiguracao {
  QString Caption;  // "-" for a separator
  TnKivAcaoMenuConfiguracao Acao = TnKivAcaoMenuConfiguracao::Nenhuma;
  bool Habilitado = true;
  // The configuration the item refers to (an entry of the list the menu was built from; not owned).
  const TnKivAgendaConfiguracao* Configuracao = nullptr;
  std::vector<TnKivItemMenuConfiguracao> Itens;

  bool Separador() const { return Caption == QStringLiteral("-"); }
};

// The menu of the configurations AConfs (summaries, by folder) for the user AUsuarioLogado. Folders compare by
// their exact name, and only with folders: a folder named as a fixed item is a folder of its own.
std::vector<TnKivItemMenuConfiguracao> MontarMenuConfiguracoes(const TnKivAgendaConfiguracaoList& AConfs,
                                                               int AUsuarioLogado, bool APermitirExcluirTerceiros);
