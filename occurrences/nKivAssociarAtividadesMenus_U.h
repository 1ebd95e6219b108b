#pragma once
// Links between template activities and the suite's menu actions, which automatic write-offs rely on: the link
// registration TnKivDMKIVOKORVANEMENUATIV (KIVOKORVANEMENUATIV) and "Associar Atividades com Menus Korvane", the
// tree of the suite's menus by menu path whose chosen leaf shows, beside it, the links of that menu.
//
// The links decide which occurrences another module's routine finishes: inserting, editing and deleting them needs
// the user's right on "Associação de Atividades com Menus Korvane". "Baixar Atividade Quando" follows the menu's
// kind: a process offers only "Executar (f9)"; a report (TnActionPower) adds printing, exporting, mailing and
// publishing, and "Publicar no Brisel" only for menus of MODULO 3.
//
// The tree is built from the menu table (KIVOKORVANEMENU) and the actions every module of the running suite builds
// for its rights (Nutildireitousuario::CriarActions), named "<module's enumeration name>_act<NOMEINTERNO>". A menu
// whose action the suite lacks is left out and listed in a log in the user's temporary folder. Two menu rows that
// lead to one leaf share it; the leaf keeps the first row's id.
#include "app/nAction_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/nEvento_U.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// The suite's menus (KIVOKORVANEMENU) as the screens name them: each menu's action in the running suite, found as
// "<module's enumeration name>_act<NOMEINTERNO>" among the actions every module builds for its rights, and its path
// ("Kivo / Rotinas Substitutas / Apuração do ICMS (rotina substituta) (TnDPApuracaoICMSSubstituta)").
class TnKivMenusSuite {
public:
  TnKivMenusSuite();
  // AModulo: the module enumeration's ordinal (the menu table's MODULO less 1); trimmed, without regard to case.
  TnAction* LocalizarAction(int AModulo, const QString& ANomeInterno) const;
  // The module's name, the action's category without its numeric prefixes and the action's caption with the
  // internal name; a menu whose action the suite lacks says so.
  QString Caminho(int AModulo, const QString& ANomeInterno) const;

private:
  TnActionList FActionList;
};

// The suite's menus to pick one from: their code and path (CAMINHO, worked out when the rows are read).
class TnKivDCKIVOKORVANEMENU : public TnDMClientDataSet {
public:
  static inline const QString NomeClasse = QStringLiteral("TnKivDCKIVOKORVANEMENU");
  TnKivDCKIVOKORVANEMENU();
  int PegarTipoObjeto() const override { return 2; }
  void nClientDataSetAfterOpen(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) override;

private:
  void PreencherCaminhos();
};

// The links. Under the tree of "Associar Atividades com Menus Korvane" the menu is the tree's (the master row);
// opened alone from "Cadastros" the screen shows every link with its menu's path, and the menu of a new link is
// picked by its path (TnKivDCKIVOKORVANEMENU). Either way "Baixar Atividade Quando" and "Pesquisa Avançada" must be
// ones the link's menu allows.
class TnKivDMKIVOKORVANEMENUATIV : public TnDMClientDataSet {
public:
  static inline const QString NomeClasse = QStringLiteral("TnKivDMKIVOKORVANEMENUATIV");
  static inline const QString MensagemDuplicada =
      QStringLiteral("Esta atividade já está associada a este menu.");
  static inline const QString MensagemAcaoInvalida =
      QStringLiteral("Este menu não oferece esta opção de \"Baixar Atividade Quando\".");
  static inline const QString MensagemPesquisaAvancada =
      QStringLiteral("Este menu não permite a pesquisa avançada (competência, vencimento e imposto).");

  TnKivDMKIVOKORVANEMENUATIV();
  ~TnKivDMKIVOKORVANEMENUATIV() override;
  // Opened alone (not as the tree's detail): the menu is a field of each link.
  bool Avulso() const { return !DmMaster(); }

  QString ChavePrimaria() const override { return QStringLiteral("KORVANEMENUID;ATIVIDADEID"); }
  QString GetDetailKeys() const override { return QStringLiteral("KORVANEMENUID"); }
  int PegarTipoObjeto() const override { return 1; }

  // The menu being edited: its action (none when the suite lacks it) sets the options of ACAO; the master row's
  // PERMITIRPESQUISAAVANCADA shows "Pesquisa Avançada".
  void ConfigurarOpcoesAcao(TnAction* AAction);
  TnAction* AcaoMenu() const { return FAction; }
  // The options of ACAO for an action and a module ("caption=code" lines).
  static QString OpcoesAcao(const TnAction* AAction, int AModulo);

  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;

protected:
  void DepoisConfigurar() override;

private:
  // A menu row of the table: its module (enumeration ordinal), internal name and whether it allows the advanced
  // search.
  struct TnMenu {
    int Modulo = -1;
    QString NomeInterno;
    bool PermitePesquisaAvancada = false;
  };
  TnMenu Menu(qint64 AId);
  QString CaminhoMenu(const QVariant& AId);
  void TrocouMenu();
  QString ValidarAcao();
  QString ValidarPesquisaAvancada();

  TnAction* FAction = nullptr;
  std::unique_ptr<TnKivMenusSuite> FMenus;  // alone only: the paths shown
  QHash<qint64, TnMenu> FMenusTabela;
  QHash<qint64, QString> FCaminhos;
};

// A node of the menu tree: the root "Módulos", the steps of the menu paths, and the leaves, one per menu.
struct TnKivNoMenu {
  QString Texto;
  qint64 MenuId = -1;  // a leaf's menu; -1 for the other nodes
  TnAction* Acao = nullptr;
  TnKivNoMenu* Pai = nullptr;
  std::vector<std::unique_ptr<TnKivNoMenu>> Filhos;
  bool Folha() const { return MenuId >= 0; }
};

class TnKivDPAssociarAtividadesMenus : public TnDMPowerParam {
public:
  static inline const QString NomeClasse = QStringLiteral("TnKivDPAssociarAtividadesMenus");
  static inline const QString pFiltro = QStringLiteral("pFiltro");
  static inline const QString pIncluirMenus = QStringLiteral("pIncluirMenus");

  TnKivDPAssociarAtividadesMenus();
  ~TnKivDPAssociarAtividadesMenus() override;

  // The inherited checks, then the tree again for the keyword.
  void Executar() override;
  // Builds the tree of the menus that pass the keyword filter; a menu whose action is missing goes to the log.
  void CarregarMenus();
  const TnKivNoMenu& Raiz() const { return *FRaiz; }
  // The leaf of that path of texts under the root ("Rotinas Substitutas/Apuração do ICMS (...) (TnDP...)").
  const TnKivNoMenu* LocalizarNo(const QString& ACaminho) const;
  // The node the user picked: a leaf positions the menu module on its menu and shows the links; another hides them.
  void SelecionarNo(const TnKivNoMenu* ANo);
  bool AtividadesVisiveis() const { return FAtividadesVisiveis; }
  // A node the keyword names (drawn on yellow).
  bool Destacado(const TnKivNoMenu& ANo) const;
  // The log written by the last CarregarMenus, empty when every menu had its action.
  const QString& ArquivoLog() const { return FArquivoLog; }
  const QString& ListaActionsInvalidas() const { return FListaActionsInvalidas; }

  // The menu module ("_assoc") and its detail of links, made on first call.
  TnDMClientDataSet& GetDMKorvaneMenu();
  TnKivDMKIVOKORVANEMENUATIV& DMLinks();
  // The action of a menu row: "<module's enumeration name>_act<NOMEINTERNO>", trimmed and without regard to case.
  TnAction* LocalizarAction(int AModulo, const QString& ANomeInterno) const;

  // For the window: the tree was rebuilt; the links were shown or hidden.
  TnEvento<> OnArvoreAlterada;
  TnEvento<bool> OnAtividadesVisiveis;

protected:
  void DepoisConfigurar() override;

private:
  bool PassaFiltro(const TnAction* AAction, const QString& ANomeInterno) const;

  std::unique_ptr<TnKivNoMenu> FRaiz;
  std::unique_ptr<TnKivMenusSuite> FMenus;
  std::unique_ptr<TnDMClientDataSet> FDMKorvaneMenu;  // an instance of its own, with its details
  TnKivDMKIVOKORVANEMENUATIV* FDMLinks = nullptr;
  QString FListaActionsInvalidas;
  QString FArquivoLog;
  bool FAtividadesVisiveis = false;
};
