#include "occurrences/nKivAssociarAtividadesMenus_U.h"

#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutilpersonal_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivUtilitariosApuracaoImpostos_U.h"

#include <QFile>
#include <QStringList>

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKIVOKORVANEMENUATIV>(TnKivDMKIVOKORVANEMENUATIV::NomeClasse),
     Nutilform::DefinirClasse<TnKivDPAssociarAtividadesMenus>(TnKivDPAssociarAtividadesMenus::NomeClasse)});

const QString kCRLF = QStringLiteral("\r\n");
// The module of the menus whose reports are also published to the report-sharing service.
constexpr int kModuloBrisel = 3;

}  // namespace

// ---- the links ----------------------------------------------------------------------------------------------------

TnKivDMKIVOKORVANEMENUATIV::TnKivDMKIVOKORVANEMENUATIV() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.KORVANEMENUID, t_t.ATIVIDADEID, t_t.ACAO, t_t.PESQUISAAVANCADA "
                                               "from KIVOKORVANEMENUATIV t_t ORDER BY t_t.KORVANEMENUID, t_t.ATIVIDADEID"),
                 .Caption = QStringLiteral("Atividades do Menu"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("nKivDCKIVOKORVANEMENUATIV"),
                 .Indexs = QStringLiteral("KORVANEMENUID;ATIVIDADEID")});
  AddCampo({.FieldName = "KORVANEMENUID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Menu", .Required = true,
            .Visible = false, .Definicao = {.DadoEscala = 14}});
  AddCampo({.FieldName = "ATIVIDADEID",
            .Tipo = TnTipoCampoCad::LargeInt,
            .DisplayLabel = "Atividade",
            .Required = true,
            .Definicao = {.DadoEscala = 14,
                          .LinkLookupCadastro = "TnKivDCKivoAtividadesOwner",
                          .LinkLookupKeyFields = "ATIVIDADEID",
                          .LinkLookupResultField = "NOME"}});
  AddCampo({.FieldName = "ACAO",
            .Tipo = TnTipoCampoCad::SmallInt,
            .DisplayLabel = "Baixar Atividade Quando",
            .Required = true,
            .Definicao = {.NomesValores = OpcoesAcao(nullptr, 0), .TipoControle = TnTipoControle::ntcComboBox}});
  AddCampo({.FieldName = "PESQUISAAVANCADA",
            .Tipo = TnTipoCampoCad::SmallInt,
            .DisplayLabel = "Pesquisa Avançada",
            .Required = true,
            .Definicao = {.NomesValores = QStringLiteral("Somente por Competência=0\r\nCompetência, Vencimento e Imposto=1"),
                          .TipoControle = TnTipoControle::ntcComboBox}});
}

void TnKivDMKIVOKORVANEMENUATIV::DepoisConfigurar() {
  TnDMClientDataSet::DepoisConfigurar();
  // a second link of the same menu and activity: the table's key refuses it, with this message
  TnKivErrorHandler(*this, MensagemDuplicada);
}

QString TnKivDMKIVOKORVANEMENUATIV::OpcoesAcao(const TnAction* AAction, int AModulo) {
  QStringList l{QStringLiteral("Executar (f9)=0")};
  // no action yet (the declaration): every option, so that any stored code reads
  const bool relatorio = !AAction || dynamic_cast<const TnActionPower*>(AAction);
  if (relatorio) {
    l << QStringLiteral("Impressão (Ctrl + P)=1") << QStringLiteral("Exportar p/ Arquivo (Ctrl + E)=2")
      << QStringLiteral("Enviar p/ E-mail (Ctrl + M)=3") << QStringLiteral("Publicar Sulmi (Ctrl + I)=4");
    if (!AAction || AModulo == kModuloBrisel) l << QStringLiteral("Publicar no Brisel (Ctrl + I)=5");
    l << QStringLiteral("Todas, Exceto Executar=6");
  }
  return l.join(kCRLF);
}

void TnKivDMKIVOKORVANEMENUATIV::ConfigurarOpcoesAcao(TnAction* AAction) {
  FAction = AAction;
  TnDMClientDataSet* menu = DmMaster();
  const bool avancada = menu && menu->nClientDataSet().Active() && !menu->nClientDataSet().IsEmpty() &&
                        menu->FieldByName(QStringLiteral("PERMITIRPESQUISAAVANCADA")).AsString().trimmed() == u'1';
  EdVisibleField(QStringLiteral("PESQUISAAVANCADA"), avancada);
  if (TnGerenteColuna* c = GerenteGrid().GetColuna(QStringLiteral("PESQUISAAVANCADA"))) c->SetVisivel(avancada);
  const int modulo = menu && menu->nClientDataSet().Active() && !menu->nClientDataSet().IsEmpty()
                         ? menu->FieldByName(QStringLiteral("MODULO")).AsInteger()
                         : 0;
  SetNomesValores(QStringLiteral("ACAO"), OpcoesAcao(AAction ? AAction : nullptr, modulo));
}

void TnKivDMKIVOKORVANEMENUATIV::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetNewRecord(ADataSet);
  ADataSet.FieldByName(QStringLiteral("PESQUISAAVANCADA")).SetAsInteger(0);
  ADataSet.FieldByName(QStringLiteral("ACAO")).SetAsInteger(dynamic_cast<TnActionPower*>(FAction) ? 6 : 0);
}

// ---- the tree -----------------------------------------------------------------------------------------------------

TnKivDPAssociarAtividadesMenus::TnKivDPAssociarAtividadesMenus() : FRaiz(std::make_unique<TnKivNoMenu>()) {
  SetCaption(QStringLiteral("Associar Atividades com Menus Korvane"));
  AddParam({.Nome = pFiltro, .Caption = QStringLiteral("Filtrar por palavra-chave"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = pIncluirMenus, .Caption = QStringLiteral("Incluir menus no filtro"), .Tipo = TnTipoParametro::SimNao,
            .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("1"), .Obrigatorio = true});
  FRaiz->Texto = QStringLiteral("Módulos");
  // a keyword typed only filters the tree: nothing to lose on closing
  SetPerguntarAoDescartar(false);
}

TnKivDPAssociarAtividadesMenus::~TnKivDPAssociarAtividadesMenus() {
  // the window goes before what it shows; the menu module then takes its detail of links with it
  DestruirForm();
}

void TnKivDPAssociarAtividadesMenus::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  FActionList.Clear();
  for (int m = 0; m < QuantidadeModulos; ++m) Nutildireitousuario::CriarActions(TnPerModulo(m), FActionList);
  GetDMKorvaneMenu();
  CarregarMenus();
}

TnDMClientDataSet& TnKivDPAssociarAtividadesMenus::GetDMKorvaneMenu() {
  if (!FDMKorvaneMenu) {
    TnKivUtilitarios::ExecutarComMensagem(nullptr, QStringLiteral("Carregando associações de menus..."), [this] {
      // an instance of its own, beside any other screen over the menus
      FDMKorvaneMenu = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMKIVOKORVANEMENU"), nullptr,
                                                                     QStringLiteral("_assoc"));
      TnDMClientDataSet* menu = FDMKorvaneMenu.get();
      menu->Configurar();
      menu->Abrir();
      FDMLinks = dynamic_cast<TnKivDMKIVOKORVANEMENUATIV*>(
          menu->CriarDetalhe(TnKivDMKIVOKORVANEMENUATIV::NomeClasse, QStringLiteral("ID"), nullptr, false));
      if (!FDMLinks) throw Exception(QStringLiteral("O cadastro de associações de menus não está disponível."));
    });
  }
  return *FDMKorvaneMenu;
}

TnKivDMKIVOKORVANEMENUATIV& TnKivDPAssociarAtividadesMenus::DMLinks() {
  GetDMKorvaneMenu();
  return *FDMLinks;
}

TnAction* TnKivDPAssociarAtividadesMenus::LocalizarAction(int AModulo, const QString& ANomeInterno) const {
  if (AModulo < 0 || AModulo >= QuantidadeModulos) return nullptr;
  const QString nome =
      QString(Nutilpersonal::NomeEnumeracaoModulo(TnPerModulo(AModulo)) + QStringLiteral("_act") + ANomeInterno)
          .trimmed()
          .toLower();
  for (const auto& a : FActionList)
    if (a->Name().trimmed().toLower() == nome) return a.get();
  return nullptr;
}

bool TnKivDPAssociarAtividadesMenus::PassaFiltro(const TnAction* AAction, const QString& ANomeInterno) const {
  const QString filtro = Param(pFiltro).GetAsString().trimmed().toUpper();
  if (filtro.isEmpty()) return true;
  if (!AAction) return false;
  return (AAction->Caption + ANomeInterno + AAction->Category).toUpper().contains(filtro);
}

void TnKivDPAssociarAtividadesMenus::CarregarMenus() {
  TnKivUtilitarios::ExecutarComMensagem(nullptr, QStringLiteral("Criando árvore de menus..."), [this] {
    FListaActionsInvalidas.clear();
    FArquivoLog.clear();
    SelecionarNo(nullptr);
    FRaiz->Filhos.clear();
    TnClientDataSet& menus = GetDMKorvaneMenu().nClientDataSet();
    const TnBookmark atual = menus.IsEmpty() ? -1 : menus.GetBookmark();
    for (menus.First(); !menus.Eof(); menus.Next()) {
      const int modulo = menus.FieldByName(QStringLiteral("MODULO")).AsInteger() - 1;
      const QString nomeInterno = menus.FieldByName(QStringLiteral("NOMEINTERNO")).AsString();
      TnAction* acao = LocalizarAction(modulo, nomeInterno);
      if (!PassaFiltro(acao, nomeInterno)) continue;
      if (!acao) {
        FListaActionsInvalidas = Nutil::Add(FListaActionsInvalidas,
                                            Nutilpersonal::NomeEnumeracaoModulo(TnPerModulo(qMax(0, modulo))) +
                                                QStringLiteral("_act") + nomeInterno,
                                            kCRLF);
        continue;
      }
      TnKivNoMenu* no = FRaiz.get();
      QStringList passos =
          TnKivUtilitariosApuracaoImpostos::LimparIndicesPath(acao->Category, false).split(u'\\', Qt::SkipEmptyParts);
      passos << acao->Caption + QStringLiteral(" (") + nomeInterno + u')';
      for (const QString& passo : passos) {
        const QString texto = passo.trimmed();
        if (texto.isEmpty()) continue;
        TnKivNoMenu* filho = nullptr;
        for (const auto& f : no->Filhos)
          if (f->Texto.trimmed().toUpper() == texto.toUpper()) {
            filho = f.get();
            break;
          }
        if (!filho) {
          auto novo = std::make_unique<TnKivNoMenu>();
          novo->Texto = texto;
          novo->Pai = no;
          filho = novo.get();
          no->Filhos.push_back(std::move(novo));
        }
        no = filho;
      }
      // a second menu row on the same leaf: the leaf keeps the first one's id
      if (!no->Folha()) {
        no->MenuId = menus.FieldByName(QStringLiteral("ID")).AsLargeInt();
        no->Acao = acao;
      }
    }
    if (atual >= 0 && menus.BookmarkValid(atual)) menus.GotoBookmark(atual);
    if (!FListaActionsInvalidas.isEmpty()) {
      FArquivoLog = Nutil::PegarDirTemp() + QStringLiteral("log_actions_invalidas_") +
                    Nutil::Now().toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt");
      TnKivUtilitarios::SalvarEmArquivo(FListaActionsInvalidas.toUtf8(), FArquivoLog);
      Msg(TnTipoMensagem::tmAlerta,
          QStringLiteral("Atenção: alguns recursos não puderam ser exibidos na árvore pois foram renomeados ou "
                         "excluídos.") +
              kCRLF + QStringLiteral("Por favor entre em contato com o suporte. Mais detalhes em: %1").arg(FArquivoLog));
    }
  });
  OnArvoreAlterada();
}

const TnKivNoMenu* TnKivDPAssociarAtividadesMenus::LocalizarNo(const QString& ACaminho) const {
  const TnKivNoMenu* no = FRaiz.get();
  for (const QString& passo : ACaminho.split(u'/', Qt::SkipEmptyParts)) {
    const TnKivNoMenu* proximo = nullptr;
    for (const auto& f : no->Filhos)
      if (f->Texto.compare(passo.trimmed(), Qt::CaseInsensitive) == 0) proximo = f.get();
    if (!proximo) return nullptr;
    no = proximo;
  }
  return no;
}

void TnKivDPAssociarAtividadesMenus::SelecionarNo(const TnKivNoMenu* ANo) {
  const bool folha = ANo && ANo->Folha();
  if (folha) {
    TnClientDataSet& menus = GetDMKorvaneMenu().nClientDataSet();
    if (!menus.Locate(QStringLiteral("ID"), {ANo->MenuId}))
      throw Exception(QStringLiteral("O menu %1 não existe mais.").arg(ANo->MenuId));
    DMLinks().ConfigurarOpcoesAcao(ANo->Acao);
  }
  if (folha != FAtividadesVisiveis) {
    FAtividadesVisiveis = folha;
    OnAtividadesVisiveis(folha);
  }
}

bool TnKivDPAssociarAtividadesMenus::Destacado(const TnKivNoMenu& ANo) const {
  const QString filtro = Param(pFiltro).GetAsString().trimmed().toUpper();
  return !filtro.isEmpty() && ANo.Pai && ANo.Texto.toUpper().contains(filtro);
}

void TnKivDPAssociarAtividadesMenus::Executar() {
  TnDMPowerParam::Executar();
  CarregarMenus();
}
