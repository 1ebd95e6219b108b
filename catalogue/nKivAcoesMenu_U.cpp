/*
 * Builds one table that tells the framework, class by class, which actions exist, in which host
 * modules, and under which menu category, caption, order, image and flags. B makes one block for a
 * set of modules, C gathers a class's blocks with its guard and inherited-action mode, and SemItem
 * shortens the common case of a single block without a menu item. MontarTabela lists the entries,
 * with Ferramentas generating those of the maintenance tools. TabelaAcoes builds the table on its
 * first call and keeps it, and the static object gAcoes gives the framework a function that
 * fetches it.
 */
#include "catalogue/nKivAcoesMenu_U.h"

#include "app/Nutilform_U.h"
#include "model/nKivPkPb_U.h"

#include <optional>

namespace Nkivacoesmenu {

namespace {

// The options of a block as the table writes them; the defaults are a menu item, rights control, flag (a) set and
// flags (b) to (d) cleared.
enum TnOpcao : unsigned {
  // The options are bits joined with |. A Sem bit switches off something that is on by default and
  // a Com bit switches on something that is off, so 0 means the plain defaults. SemDireito | SemA,
  // for instance, is 2 + 4 = 6: a menu item, no rights control, flag (a) cleared.
  SemMenu = 1u << 0,     // the action exists and is found by name, but gets no menu item
  SemDireito = 1u << 1,  // not subject to user rights
  SemA = 1u << 2,        // flag (a) cleared
  // From here on the bits work the other way round from the three above: a missing bit leaves the
  // flag cleared.
  ComB = 1u << 3,
  ComC = 1u << 4,
  ComD = 1u << 5,
};

// Not the same as 0: several entries below give 0 as an explicit order, while this one carries no
// number at all.
constexpr std::optional<int> Padrao = std::nullopt;  // order left to the menu builder
// Shared by the agenda window and the dialogs that move or add occurrences, so a new value changes
// the picture of all of them.
constexpr int ImagemAgenda = 173;
constexpr int ImagemFerramenta = 1730;

// Turns the option bits into the separate fields of a block. The Sem bits are negated and the Com
// bits taken as they are, which is why a call that leaves out AOpcoes gets a menu item, rights
// control and flag (a). AImagem stays -1 when the entry names no image.
TnBlocoAction B(const TnPerModulos& AModulos, const char* ACategoria, const char* ACaption, std::optional<int> AOrdem,
                unsigned AOpcoes = 0, int AImagem = -1) {
  TnBlocoAction b;
  b.Modulos = AModulos;
  // Categories and captions hold accented letters, so the source must stay saved as UTF-8; in
  // another encoding the menus would show wrong characters.
  b.Categoria = QString::fromUtf8(ACategoria);
  b.Caption = QString::fromUtf8(ACaption);
  b.Ordem = AOrdem;
  b.CriarMenu = !(AOpcoes & SemMenu);
  b.ControlaDireito = !(AOpcoes & SemDireito);
  b.OpcaoA = !(AOpcoes & SemA);
  b.OpcaoB = AOpcoes & ComB;
  b.OpcaoC = AOpcoes & ComC;
  b.OpcaoD = AOpcoes & ComD;
  b.ImageIndex = AImagem;
  return b;
}

// The guard and the inherited-action mode belong to the class as a whole, not to a block: they
// cannot differ from one host module to another within the same entry.
TnAcoesClasse C(const char* AClasse, std::vector<TnBlocoAction> ABlocos, TnGuardaAcoes AGuarda = TnGuardaAcoes::Nenhuma,
                TnAcoesHerdadas AHerdadas = TnAcoesHerdadas::Nenhuma) {
  // The braces fill the fields by position, so this line depends on the order in which
  // TnAcoesClasse declares them.
  return {QString::fromUtf8(AClasse), std::move(ABlocos), AGuarda, AHerdadas};
}

// A single block without a menu item; SemDireito unless the table marks the class with "rights".
TnAcoesClasse SemItem(const char* AClasse, const TnPerModulos& AModulos, const char* ACategoria, const char* ACaption,
                      std::optional<int> AOrdem, unsigned AOpcoes = 0, bool ADireito = false) {
  // Bits are only added here, never removed. With SemA and Direitos the block gets 4 | 1 = 5: no
  // menu item, rights controlled. With SemA alone it gets 4 | 1 | 2 = 7, so rights are not
  // controlled either. A SemDireito passed in AOpcoes would win over ADireito. The guard and the
  // inherited actions keep C's defaults; an entry that needs others must change the result.
  return C(AClasse, {B(AModulos, ACategoria, ACaption, AOrdem, AOpcoes | SemMenu | (ADireito ? 0u : SemDireito))});
}
// Names the last argument of SemItem at the call. It has to come after AOpcoes, so entries without
// other options write a 0 first. In the place of AOpcoes it would still compile, but true would
// convert to 1, which is SemMenu, and the rights would stay off.
constexpr bool Direitos = true;

// The four maintenance tools share one category per host module and differ in order.
struct TnLinhaFerramentas {
  // The hosts that share this category and these orders. A module may stand in one line only, or
  // each tool would get two blocks for it.
  TnPerModulos Modulos;
  const char* Categoria;
  // One order per tool, in the sequence of the array ferramentas, not in ascending order. For
  // module 1 the values 200, 220, 230, 210 put the fourth tool, the clearing of occurrences,
  // between the first and the second.
  int Ordem[4];
};

// Crosses the host lines with the tools: each of the 4 tools becomes one entry with 11 blocks, one
// per line. What varies by host stands in linhas and what varies by tool in ferramentas, so a new
// host needs a single new line with its four orders.
std::vector<TnAcoesClasse> Ferramentas() {
  const std::vector<TnLinhaFerramentas> linhas = {
      {{13, 15}, "01 Utilitários", {1000, 2000, 2000, 1100}}, {{2}, "05 Utilitários", {170, 180, 185, 175}},
      {{4}, "50 Utilitários", {280, 300, 310, 290}},          {{1}, "40 Utilitários", {200, 220, 230, 210}},
      {{6}, "40 Utilitários", {120, 140, 150, 130}},          {{0}, "30 Utilitários", {200, 220, 230, 210}},
      {{3}, "40 Utilitários", {170, 190, 200, 180}},          {{7}, "40 Utilitários", {210, 230, 240, 220}},
      {{8}, "30 Utilitários", {90, 110, 120, 100}},           {{12}, "50 Utilitários", {180, 200, 210, 190}},
      {{9}, "40 Utilitários", {90, 110, 120, 100}},
  };
  struct TnFerramenta {
    const char* Classe;
    const char* Caption;
    unsigned Opcoes;
    int Imagem;
    TnGuardaAcoes Guarda;
  };
  // The position in this array matters twice: it selects the column of Ordem, and the test f < 3
  // below takes the clearing of occurrences to be the last one. Moving or inserting a tool means
  // changing the orders of every line and that test too. The clearing is also the one tool here
  // with rights control and without a guard.
  const TnFerramenta ferramentas[4] = {
      {"TnKivDPRecriarRegistrosOriginais", "Ajustar estrutura de fluxos/atividades padrões", SemDireito, -1,
       TnGuardaAcoes::UsoInterno},
      {"TnKivDPUtilAjustarClassifs", "Ajustar Classificações de Atividades", SemDireito, ImagemFerramenta,
       TnGuardaAcoes::UsoInterno},
      {"TnKivDPGerarArqsComp", "KIVO - Gerador Arquivos Para Comparação", SemDireito, ImagemFerramenta,
       TnGuardaAcoes::UsoInterno},
      {"TnKivDPLimparOcorrencias", "Limpar Ocorrências da Agenda", 0, -1, TnGuardaAcoes::Nenhuma},
  };
  std::vector<TnAcoesClasse> r;
  for (int f = 0; f < 4; ++f) {
    std::vector<TnBlocoAction> blocos;
    for (const auto& l : linhas) {
      // in the host of module 2 only the clearing of occurrences gets a menu item
      const bool semMenu = l.Modulos == TnPerModulos{2} && f < 3;
      // SemMenu is added to the tool's own options. For module 2 the first tool gets SemDireito |
      // SemMenu = 3, and the fourth keeps 0, so it has a menu item with order 175. The test
      // compares the whole set with {2}: if module 2 were joined with another host in one line it
      // would no longer match, and the three items would appear.
      blocos.push_back(B(l.Modulos, l.Categoria, ferramentas[f].Caption, l.Ordem[f],
                         ferramentas[f].Opcoes | (semMenu ? SemMenu : 0u), ferramentas[f].Imagem));
    }
    r.push_back(C(ferramentas[f].Classe, std::move(blocos), ferramentas[f].Guarda));
  }
  return r;
}

// Writes the entries in the sequence the table keeps. A class that appears in several hosts has
// one entry with several blocks, as the agenda window does, instead of one entry per host.
std::vector<TnAcoesClasse> MontarTabela() {
  // Local copies of the module sets, so that an entry can name its hosts briefly. Changing a set
  // in its function changes every entry that uses it.
  const TnPerModulos s15 = S15(), s12 = S12(), s11 = S11(), s4 = S4(), s2 = S2();
  std::vector<TnAcoesClasse> t;
  // Takes the entry by value and moves it, so a temporary from C or SemItem goes into the table
  // without copying its blocks again.
  const auto add = [&t](TnAcoesClasse AEntrada) { t.push_back(std::move(AEntrada)); };

  // The agenda window: one block per host module.
  add(C("TnKivDPKivoAgenda", {
                                 B({1, 8, 13}, "03 Consultas", "Agenda Tributária", 1000, ComB, ImagemAgenda),
                                 B({15}, "01 Movimentos", "Agenda Tributária", 10, 0, ImagemAgenda),
                                 B({4}, "40 Consultas", "Agenda Tributária", 320, ComB, ImagemAgenda),
                                 B({6, 7}, "30 Consultas", "Agenda Tributária", 80, ComB, ImagemAgenda),
                                 B({0}, "20 Consultas", "Agenda Tributária", 60, ComB, ImagemAgenda),
                                 B({3}, "30 Consultas", "Agenda Tributária", 60, ComB, ImagemAgenda),
                                 B({12}, "40 Consultas", "Agenda Tributária", 170, ComB, ImagemAgenda),
                                 B({9}, "30 Consultas", "Agenda Tributária", 20, ComB, ImagemAgenda),
                                 B({2}, "07 Consultas", "Agenda Tributária", 1000, ComB, ImagemAgenda),
                             }));
  // The vector returned by Ferramentas lives until the loop ends, so its entries can be moved out
  // one by one.
  for (auto& f : Ferramentas()) add(std::move(f));

  // Single blocks with a menu item.
  add(C("TnKivDMKIVOATIVIDADES", {B(s15, "01 Cadastros", "Atividades", 20, SemA)}));
  add(C("TnKivDMKIVOFLUXOS", {B(s15, "01 Cadastros", "Fluxos", 30)}));
  add(C("TnKivDMKivoProcedimentos", {B(s15, "01 Cadastros", "Procedimento", 40)}));
  add(C("TnKivDMGrupo", {B(s15, "01 Cadastros", "Responsáveis de Atividades por Grupos", 10)}));
  // The doubled backslash is a single one in the string; it separates the category from the one
  // nested in it.
  add(C("TnKivDMAMBITO", {B(s15, "01 Cadastros\\15 Manutenção Tabelas", "Âmbitos", 40)}));
  add(C("TnKivDMATIVIDADETIPO", {B(s15, "01 Cadastros\\15 Manutenção Tabelas", "Tipos de atividades", 100)}));
  // "-" in the category: a menu of its own beside "15 Manutenção Tabelas"
  add(C("TnKivDMDepartamento", {B(s15, "01 Cadastros\\15 -Manutenção Tabelas", "Departamentos", 40)}));
  add(C("TnKivDMKIVOVEXTACATEGORIA", {B(s15, "01 Cadastros", "Vexta Categorias", 0, SemA)},
        TnGuardaAcoes::MenuComArquivoPrev));
  add(C("TnKivDMGrupoUsu", {B(s15, "01 Configurações", "Permissões Fluxos e Empresas", 0, SemA)}));
  add(C("TnKivDMKIVOESCRITORIOSETTING", {B(s15, "01 Configurações", "Opções e Definições Gerais Kivo", 0, SemA)}));
  add(C("TnKivDPCriarConfiguracoesEmpresas", {B(s15, "01 Configurações", "Criar Configurações de Empresas", 20)}));
  add(C("TnKivDPEditarConfiguracaoEmpresa",
        {B(s15, "01 Configurações", "Manutenção Configurações da Empresa", 30, 0, 267)}));
  // Has a menu item but no rights control, unlike TnKivDMKIVOESCRITORIOSETTING above, which keeps
  // the default control.
  add(C("TnKivDCKIVOESCRITORIOSETTING",
        {B(s15, "01 Consultas", "Opções e Definições Gerais Kivo2", 0, SemDireito | SemA)}));
  add(C("TnKivDCKIVOSETTINGSCATEGFLUXO", {B(s15, "03 Consultas", "Fluxos / Categorias", 0, SemDireito | SemA)}));
  add(C("TnKivDPDuplicarGrupo", {B(s15, "01 Utilitários", "Duplicar Permissões Fluxos e Empresas", 800)}));
  add(C("TnKivDPAlterarAtividadeEmLote", {B(s15, "01 Utilitários", "Alterar Atividades em Lote", 1010)}));
  add(C("TnKivDPAlterarFluxosEmLote", {B(s15, "01 Utilitários", "Alterar Fluxos em Lote", 1020)}));
  add(C("TnKivDPAlterarProcedimentosEmLote", {B(s15, "01 Utilitários", "Alterar Procedimentos em Lote", 1025)}));
  add(C("TnKivDPGerarAgenda", {B(s15, "01 Movimentos", "Gerar Agenda", 20)}));
  // the movement dialogs, for the hosts of this module's dialogs
  const TnPerModulos hostsDialogos{0, 1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15};
  // hostsDialogos lists the same twelve modules as S12 but is a list of its own: a host added to
  // S12 does not reach these dialogs until it is added here too. This entry keeps rights control,
  // while the batch dialog that follows is written with SemDireito.
  add(C("TnKivDPMovimentarOcorrencia",
        {B(hostsDialogos, "01 Movimentos", "Movimentar Ocorrências", 1000, 0, ImagemAgenda)}));
  add(C("TnKivDPMovimentarOcorrenciasLote",
        {B(hostsDialogos, "01 Utilitários", "Movimentar ocorrências em lote", 1000, SemDireito, ImagemAgenda)}));
  // the sporadic-activity dialog and the help-desk call dialog made from it share their place; each entry names the
  // dialog it opens
  add(C("TnKivDPAdicionarAtividadeEsporadica",
        {B(hostsDialogos, "01 Utilitários", "Adicionar Atividade Esporádica", 1000, SemDireito, ImagemAgenda)}));
  add(C("TnKivDPAdicionarAtividadeVexta",
        {B(hostsDialogos, "01 Utilitários", "Adicionar chamado Vexta", 1000, SemDireito, ImagemAgenda)}));
  add(C("TnKivDCTipoAtendimentoOZI", {B(hostsDialogos, "01 Utilitários", "Tipo Atendimentos - Ozi", 0, SemDireito)}));
  // the portal users of one client and service type: only the help-desk call dialog has them to ask for
  add(C("TnKivDCUSUARIOOZI", {B(hostsDialogos, "01 Utilitários", "Usuários OZI", 0, SemDireito | SemMenu)}));
  add(C("TnKivDPVextaSincCategorias", {B(s15, "01 Utilitários", "Vexta - Sincronizar Categorias", 1100)}));
  // The guard is written out as Nenhuma, its default, only because the inherited-action mode comes
  // after it in C's parameters. No other entry uses QuandoIntersecta.
  add(C("TnKivDPConfiguradorConsultaPersonalizada",
        {B(s15, "03 Consultas\\001 Consultas Personalizadas", "Gerador de Consultas", 0, ComB)}, TnGuardaAcoes::Nenhuma,
        TnAcoesHerdadas::QuandoIntersecta));
  add(C("TnKivDPTemplate", {B(s12, "01 Utilitários", "Teste", 2000, 0, ImagemFerramenta)}, TnGuardaAcoes::ArquivoPrev));
  // Automatic write-offs: the confirmation, its detail editor, the activity-menu links and their tree (the tree only
  // with the file "prev"). The links decide which occurrences other modules finish: their action is subject to the
  // user's rights. The confirmation and its editor have work only when another module's routine asks for a
  // write-off (they open empty otherwise): their actions exist, without a menu item.
  add(C("TnKivDPConfirmarApuracaoImpostos", {B(s15, "01 Utilitários",
                                              "Confirmar baixas de ocorrências de apuração de impostos", Padrao,
                                              SemDireito | SemMenu)}));
  add(C("TnKivDPEditarOcorrenciaBaixa",
        {B(s15, "01 Utilitários", "Editar detalhes da ocorrência", Padrao, SemDireito | SemMenu)}));
  add(C("TnKivDMKIVOKORVANEMENUATIV", {B(s15, "01 Cadastros", "Associação de Atividades com Menus Korvane", 40)}));
  // the suite's menus by their path, the look-up of a link's menu
  add(SemItem("TnKivDCKIVOKORVANEMENU", s15, "01 Cadastros\\00 Consultas", "Menus Korvane", Padrao));
  add(C("TnKivDPAssociarAtividadesMenus",
        {B(s15, "05 Utilitários\\300 Kivo", "Associar Atividades com Menus Korvane", 800)}, TnGuardaAcoes::ArquivoPrev));

  // Single blocks without a menu item.
  const char* const consultas12 = "01 Cadastros\\00 Consultas";
  // From here on the entries go through SemItem, so none of these blocks gets a menu item, and
  // rights are controlled only where Direitos is written. The order is still stored in the block.
  add(SemItem("TnKivDCEmpresaConfiguracao", s12, consultas12, "Empresa Configuração", 3));
  add(SemItem("TnKivDCFluxo", s12, consultas12, "Fluxo", 3));
  add(SemItem("TnKivDCAtividade", s12, consultas12, "Atividade", 3, ComC));
  add(SemItem("TnKivDCDepartamento", s12, consultas12, "Departamentos", 3));
  add(SemItem("TnKivDCProcedimento", s12, consultas12, "Procedimento", 3));
  add(SemItem("TnKivDCKivoAtividadesOwner", s12, consultas12, "Atividades", Padrao));
  add(SemItem("TnKivDCKIVOFLUXOS", s12, consultas12, "Fluxos", 10));
  add(SemItem("TnKivDCKivoProcedimentos", s12, consultas12, "Procedimento", 10));
  add(SemItem("TnKivDPCriarEditarAgendaConfiguracao", s12, "01 Utilitários", "Criar Editar Agenda Configuração", 1000));

  const char* const cadastros = "01 Cadastros";
  // This entry and the next have the same category and caption and differ in class, order and
  // rights control. Category and caption therefore do not identify an entry; the class name does.
  add(SemItem("TnKivDMKIVOATIVIDADEOCORRENCIAS", s15, cadastros, "Ocorrências de Atividades", 40, SemA, Direitos));
  add(SemItem("TnKivDCKIVOATIVIDADEOCORRENCIAS", s15, cadastros, "Ocorrências de Atividades", 10, SemA));
  add(SemItem("TnKivDCKIVOOCORRENCIAHISTORICOS", s15, cadastros, "Históricos de Ocorrências", 10, SemA));
  add(SemItem("TnKivDMKivoAtividadePeriod", s15, cadastros, "Atividades - Periodicidade", 40, ComC, Direitos));
  add(SemItem("TnKivDMATIVIDADECHECKLIST", s15, cadastros, "Atividades - Checklist", 38, 0, Direitos));
  add(SemItem("TnKivDMFLUXOATIVIDADES", s15, cadastros, "Fluxos - Atividades", 40, 0, Direitos));
  add(SemItem("TnKivDMGrupoFuncionario", s15, cadastros, "Grupo - Funcionários", 40, 0, Direitos));
  add(SemItem("TnKivDMProcedimentoFluxo", s15, cadastros, "Procedimento - Fluxos", 40, 0, Direitos));
  // the activities grid below a procedure's flows (filled by them); no entry of its own
  add(SemItem("TnKivDCAtividadesProcedimentoFluxo", s15, cadastros, "Procedimento - Atividades do Fluxo", Padrao));
  add(SemItem("TnKivDMAtividadeImposto", s15, cadastros, "Atividades - Impostos", 40, 0, Direitos));
  add(SemItem("TnKivDMArquivo", s15, cadastros, "Arquivos", 40));
  add(SemItem("TnKivDMAtividadeArq", s15, cadastros, "Atividades - Arquivos", 40, 0, Direitos));
  // Without Direitos, as is TnKivDMOcorrenciaResp, so these actions are not subject to user
  // rights, while that of TnKivDMFluxoResp between them is. The control has to be read entry by
  // entry; it does not follow from the kind of class.
  add(SemItem("TnKivDMAtividadeResp", s15, cadastros, "Responsáveis", Padrao, ComC));
  add(SemItem("TnKivDMFluxoResp", s15, cadastros, "Fluxos - Revisores/Gerentes", Padrao, 0, Direitos));
  add(SemItem("TnKivDMOcorrenciaResp", s15, cadastros, "Responsáveis", Padrao));
  add(SemItem("TnKivDMAtividadeGrupo", s15, cadastros, "Atividades - Responsáveis", 40, 0, Direitos));
  add(SemItem("TnKivDMKIVOSETTINGSCATEGFLUXO", s15, cadastros, "Fluxos / Categorias Vexta", 0, SemA, Direitos));
  add(SemItem("TnKivDMKIVOSETTINGSCATEGGRUPO", s15, cadastros, "Grupos / Categorias Vexta", 0, SemA, Direitos));
  add(SemItem("TnKivDMKIVOOCORRENCIAPESQUISA", s15, cadastros, "Pesquisas da ocorrência", 0, SemA, Direitos));

  const char* const personalizadas = "01 Consultas Personalizadas";
  add(SemItem("TnKivDCKIVOOCORRENCIACHECKLIST", s15, personalizadas, "Checklist de Ocorrências", Padrao));
  add(SemItem("TnKivDMKIVOCONFIGURACAO", s15, personalizadas, "Configurações de Empresas", 40, SemA, Direitos));
  add(SemItem("TnKivDMKIVOOCORRENCIACHECKLIST", s15, personalizadas, "Checklist de Ocorrências", Padrao, 0, Direitos));
  add(SemItem("TnKivDMKIVOOCORRENCIAHISTORICOS", s15, personalizadas, "Históricos de Ocorrências", 40, SemA, Direitos));

  add(SemItem("TnKivDMKIVOKORVANEMENU", s12, cadastros, "Menus Korvane", 10));
  add(SemItem("TnKivDCKIVOATIVIDADES", s12, "01 Cadastros\\00 Consultas\\040 Sindicatos", "Atividades", 10, SemA));

  const char* const consultas = "01 Consultas";
  add(SemItem("TnKivDCAMBITO", s15, consultas, "Âmbitos", 10));
  add(SemItem("TnKivDCATIVIDADETIPO", s15, consultas, "Tipos de atividades", 10));
  add(SemItem("TnKivDCGrupo", s15, consultas, "Grupos", 10));
  // With what SemItem adds, the options are 4 | 32 | 1 | 2 = 39: flag (d) is set, and menu item,
  // rights control and flag (a) are off. Only this entry and TnKivDCAtividadeImposto set flag (d).
  add(SemItem("TnKivDCGrupoFuncionario", s15, consultas, "Funcionários do Grupo", 10, SemA | ComD));
  add(SemItem("TnKivDCAtividadeImposto", s15, consultas, "Impostos", 10, SemA | ComD));
  add(SemItem("TnKivDCArquivo", s15, consultas, "Arquivos", 10));
  add(SemItem("TnKivDCAtividadeArq", s15, consultas, "Arquivos", 10));
  add(SemItem("TnKivDCAtividadeResp", s15, consultas, "Responsáveis", Padrao));
  add(SemItem("TnKivDCFluxoResp", s15, consultas, "Responsáveis", Padrao));
  add(SemItem("TnKivDCOcorrenciaResp", s15, consultas, "Responsáveis", Padrao));
  add(SemItem("TnKivDCGrupoUsuEstab", s15, consultas, "Empresas do Grupo de Usuários", Padrao));
  add(SemItem("TnKivDCGrupoUsuFluxo", s15, consultas, "Fluxos do Grupo de Usuários", Padrao));
  add(SemItem("TnKivDCKIVOVEXTACATEGORIA", s15, consultas, "Vexta Categorias", 0, SemA));
  add(SemItem("TnKivDCKIVOSETTINGSCATEGGRUPO", s15, consultas, "Grupos / Categorias", 0, SemA));
  add(SemItem("TnKivDCPesquisaIdentificador", s15, consultas, "Consulta Pesquisa Identificador", 0, SemA));
  add(SemItem("TnKivDCPesquisaDocumentoValor", s15, consultas, "Consulta Pesquisa Documento Valor", 0, SemA));
  add(SemItem("TnKivDCPesquisaDocumento", s15, consultas, "Consulta Pesquisa Documento", 0, SemA));
  add(SemItem("TnKivDCTipoProcessamentoCampo", s15, consultas, "Consulta Tipo Processamento Campo", 0, SemA));
  add(SemItem("TnKivDCTipoProcessamento", s15, consultas, "Consulta Tipo de Processamento", 0, SemA));

  // Alone in using the set S4, though it shares its category with the S12 look-ups above.
  add(SemItem("TnKivDCKIVOCONFIGURACAO", s4, consultas12, "Configurações de Empresas", 10, SemA));
  add(SemItem("TnKivDPAlterarEmLoteFiltro", s15, "03 Configurações", "Aplicar Alterações em lote", Padrao));

  const char* const consultas03 = "03 Consultas";
  add(SemItem("TnKivDPRelatAtividadesPorPeriodo", s15, consultas03, "Atividades Por Período", Padrao));
  add(SemItem("TnKivDPRelatCadProcedFluxoAtividade", s15, consultas03,
              "Cadastros de Procedimentos / Fluxos / Atividades", Padrao));
  add(SemItem("TnKivDPRelatRelacaoAtivsPorFuncionarios", s15, consultas03, "Atividades Por Funcionários", Padrao));
  add(SemItem("TnKivDPRelatRelacaoAtivsPorSituacao", s15, consultas03, "Atividades Por Situação", Padrao));
  add(SemItem("TnKivDPRelatSituacaoAtivPorEmpresa", s15, consultas03, "Atividades Por Empresa", Padrao));
  add(SemItem("TnKivDCKIVOOCORRENCIAPESQUISA", s15, consultas03, "Pesquisas da ocorrência", 0, SemA));
  add(SemItem("TnKivDPRelatCadProcedFluxoAtividadePorEmpresa", s15, consultas03,
              "Cadastros de Procedimentos / Fluxos / Atividades por Empresa", Padrao));
  {
    TnAcoesClasse e =
        SemItem("TnKivDPRelatRelacaoEmpresaPorUsuario", s15, consultas03, "Cadastros Empresas por Usuário", Padrao);
    // SemItem has no parameter for the inherited actions, so the entry is built first, changed
    // here and then moved into the table. The change must come before the move, since add takes
    // the entry's contents.
    e.Herdadas = TnAcoesHerdadas::Sempre;
    add(std::move(e));
  }

  add(SemItem("TnKivDPAlterarProcedimentoEmLote", s15, "01 Utilitários", "Alterar Procedimento em Lote", 2));
  add(SemItem("TnKivDCAtividadeDetalhado", s2, consultas, "Atividades", 10));
  add(SemItem("TnKivDMGrupoUsuEstab", s15, "01 Configurações", "Permissões Fluxos e Empresas - Empresas", Padrao, 0,
              Direitos));
  add(SemItem("TnKivDMGrupoUsuFluxo", s15, "01 Configurações", "Fluxos e Empresas por Funcionários - Fluxos", Padrao,
              0, Direitos));
  // the leading blank of the caption is the class's own
  add(SemItem("TnKivDCGrupoUsu", s15, "", " Permissões Fluxos e Empresas", 0, SemA));
  add(SemItem("TnKivDCKIVOGRUPOUSUUSUARIO", s15, "", "Usuários do grupo", 0, SemA));
  add(SemItem("TnKivDMKIVOGRUPOUSUUSUARIO", s15, "", "Usuários do grupo", 0, SemA, Direitos));
  add(SemItem("TnKivDPRelatMovimentacoesOcorrencias", s12, consultas03, "Histórico de movimentações das ocorrências",
              Padrao));

  // The search classes use S11, which is not a part of S12: it has modules 10 and 14, which S12
  // lacks, and leaves out 7, 8 and 13. Replacing one set by the other would both add and remove
  // hosts.
  add(SemItem("TnKivDMPESQUISA", s11, "", "Pesquisa", 0, SemA));
  add(SemItem("TnKivDCPESQUISA", s11, consultas03, "Pesquisa", 0, SemA));
  add(SemItem("TnKivDCPESQUISAMENU", s11, consultas03, "Menus da Pesquisa", 0, SemA));
  add(SemItem("TnKivDMPESQUISAMENU", s11, cadastros, "Menus da Pesquisa", 0, SemA));
  add(SemItem("TnKivDMPesquisaIdentificador", s11, cadastros, "Cadastra Pesquisa Identificador", 0, SemA));
  add(SemItem("TnKivDMPesquisaDocumentoValor", s11, cadastros, "Cadastro Pesquisa Documento Valor", 0, SemA));
  add(SemItem("TnKivDMPesquisaDocumento", s11, cadastros, "Cadastro Pesquisa Documento", 0, SemA));
  add(SemItem("TnKivDMTipoProcessamentoCampo", s11, cadastros, "Cadastro Tipo de Processamento Campo", 0, SemA));
  add(SemItem("TnKivDMTipoProcessamento", s11, cadastros, "Cadastro Tipo Processamento", 0, SemA));
  add(SemItem("TnKivDMPESQUISAKIVO", s11, cadastros, "Pesquisa Kivo", 0, SemA));

  // Handed to the framework's query runner instead of being registered: no action in any host.
  add(C("TnKivDPConsultaPersonalizada", {}));
  return t;
}

// The rows go to the framework with the library's classes, before them.
const Nutilform::TnUnidadeAcoes gAcoes(NkivPkPb::ClassesDaBiblioteca(), [] { return TabelaAcoes(); });

}  // namespace

// The sets are functions that build their value at each call, not global objects. The table can
// thus be asked for while static objects such as gAcoes are still being constructed, without
// depending on a set object having been initialized before.
TnPerModulos S15() { return {ModuloKiv}; }
TnPerModulos S12() { return {0, 1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}; }
TnPerModulos S11() { return {0, 1, 2, 3, 4, 6, 9, 10, 12, 14, 15}; }
TnPerModulos S4() { return {2, 4, 6, 15}; }
TnPerModulos S2() { return {0, 15}; }

// Returns a reference to the one table, valid until the static objects are destroyed at program
// exit. The function given to gAcoes returns by value instead, so what it hands over is a copy.
const std::vector<TnAcoesClasse>& TabelaAcoes() {
  // Built on the first call and only once, even if several threads arrive together; later calls
  // return the same vector. The module sets are read at that moment, so the table does not change
  // while the program runs.
  static const std::vector<TnAcoesClasse> tabela = MontarTabela();
  return tabela;
}

}  // namespace Nkivacoesmenu
