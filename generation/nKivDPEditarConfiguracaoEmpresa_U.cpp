/*
 * Runs the window in which one company's configuration is edited: the flows of its procedure in
 * one grid and, linked to the current flow, that flow's activities in another. Leaving the
 * configuration field or pressing OK loads both in-memory datasets from a single joined query. The
 * row buttons and the toolbar check the user's rights, write through the DAOs or a locked
 * transaction, announce the changed tables and read again what may have changed. FConfiguracaoId
 * and FProcedimentoId hold what is loaded, zero meaning nothing, and they decide which buttons
 * work. The datasets and grid managers are built in the constructor, before DepoisConfigurar sets
 * up columns, buttons and classification menus on them.
 */
#include "generation/nKivDPEditarConfiguracaoEmpresa_U.h"

#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivInterfaces_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPEditarConfiguracaoEmpresa>(
                                               TnKivDPEditarConfiguracaoEmpresa::NomeClasse)});

using TnDP = TnKivDPEditarConfiguracaoEmpresa;

using Nutiltexto::Latin1;
using Nutildb::Literal;

// These names serve both as dataset fields and as grid columns. MOVIMENTAR holds the row's own id,
// the same value as the code column, so a button drawn in that column can read which record it
// acts on.
const QString kMovimentar = QStringLiteral("MOVIMENTAR");
const QString kCodigoFluxo = QStringLiteral("CODIGOFLUXO");
const QString kCodigoAtividade = QStringLiteral("CODIGOATIVIDADE");
const QString kOrdem = QStringLiteral("ORDEM");

// Every right on an action the toolbar's shortcuts ask for: the bits of value 8, 16 and 32 (a granted action holds
// them all, with every other bit).
constexpr TnDireitos kDireitosCompletos = TnDireitoCadastro::Completos;

// An action that is not found counts as no right. The masked value must equal the whole mask, so
// one matching bit is not enough: with bits 8, 16 and 32 the mask is 56, a right of 24 gives 24
// and fails, while 255 gives 56 and passes.
bool TemDireitosCompletos(const QString& AAcao) {
  const TnAction* acao = Nutilform::MainAction(AAcao);
  return acao && (acao->GetDireito() & kDireitosCompletos) == kDireitosCompletos;
}

// These three helpers take plain literals, so the column aliases of ConsultarArvore can be written
// as they stand. Nulo is asked separately wherever a missing flow, activity or user in a left join
// has to be told apart from a value.
QString TextoDoCampo(TnClientDataSet& AQuery, const char* ACampo) { return AQuery.FieldByName(Latin1(ACampo)).AsString(); }
qint64 Inteiro(TnClientDataSet& AQuery, const char* ACampo) { return AQuery.FieldByName(Latin1(ACampo)).AsLargeInt(); }
bool Nulo(TnClientDataSet& AQuery, const char* ACampo) { return AQuery.FieldByName(Latin1(ACampo)).IsNull(); }

// A single integer code ("12"), and nothing else ("1;2", "1..3", blanks).
bool CodigoUnico(const QString& ATexto, int& ACodigo) {
  // The whole trimmed text must be a number that fits an int: " 12 " gives 12, while "1;2", an
  // empty text or 3000000000 fail. On failure ACodigo is left at 0, so callers must look at the
  // result and not at the code.
  bool ok = false;
  ACodigo = ATexto.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

TnKivDPEditarConfiguracaoEmpresa::TnKivDPEditarConfiguracaoEmpresa() {
  SetCaption(QStringLiteral("Editar configurações de empresas"));
  AddParam({.Nome = Latin1(pCodigoEmpresa), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  AddParam({.Nome = Latin1(pCodigoEstab), .Dicionario = QStringLiteral("CODIGOESTAB")});
  // The one field declared mandatory. Company and establishment just narrow its look-up through
  // DoDepoisCriarFiltroEmpresaEstab and propose its value through ProporConfiguracao.
  AddParam({.Nome = Latin1(pConfiguracaoEmpresa),
            .Caption = QStringLiteral("Configuração Empresa"),
            .Tipo = TnTipoParametro::Link,
            .Dicionario = QStringLiteral("CODKCONFIGURACAO"),
            .Obrigatorio = true,
            .LookUp = QStringLiteral("TnKivDCKIVOCONFIGURACAO")});
  // a working window: its fields only choose what it shows
  SetPerguntarAoDescartar(false);
  // Done here and not later because DepoisConfigurar dereferences the datasets and the grid
  // managers without testing them.
  CriarDataSets();
}

// The form (the base's) goes before the datasets and grid managers it shows.
TnKivDPEditarConfiguracaoEmpresa::~TnKivDPEditarConfiguracaoEmpresa() { DestruirForm(); }

void TnKivDPEditarConfiguracaoEmpresa::CriarDataSets() {
  using F = TnFieldType;
  // The key is the flow code alone, which is what FindKey({fluxo}) relies on when the cursor is
  // put back on a flow. The text sizes match the cuts made in PreencherFluxo, so a size changed
  // here must be changed there too.
  FCdsFluxos = TnClientDataSet::Novo(
      {{.Nome = "CODIGOFLUXO", .Tipo = F::ftLargeint, .Titulo = "Código"},
       {.Nome = "OWNERID", .Tipo = F::ftLargeint, .Titulo = "Fluxo Principal"},
       {.Nome = "FLUXO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Fluxo"},
       {.Nome = "DEPARTAMENTO", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Departamento"},
       {.Nome = "INFORMACOES", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Informações"},
       {.Nome = "ORDEM", .Tipo = F::ftInteger, .Titulo = "Ordem"},
       {.Nome = "MOVIMENTAR", .Tipo = F::ftLargeint, .Titulo = "Ações"},
       {.Nome = "PROCEDIMENTOID", .Tipo = F::ftLargeint, .Titulo = "Procedimento", .Visivel = false}},
      kCodigoFluxo);

  // The key has two parts, flow first and activity second, and each FindKey on this dataset passes
  // its values in that order. The text sizes are repeated as cuts in PreencherAtividade and must
  // stay equal to them.
  FCdsAtividades = TnClientDataSet::Novo(
      {{.Nome = "CODIGOATIVIDADE", .Tipo = F::ftLargeint, .Titulo = "Código"},
       {.Nome = "OWNERID", .Tipo = F::ftLargeint, .Titulo = "Atividade Principal"},
       {.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Atividade"},
       {.Nome = "RESPONSAVEIS", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Responsáveis"},
       {.Nome = "FREQUENCIA", .Tipo = F::ftString, .Tamanho = 150, .Titulo = "Frequência"},
       {.Nome = "TIPO", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Tipo"},
       {.Nome = "TEMPOESTIMADO", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Tempo Estimado", .Visivel = false},
       {.Nome = "ORDEM", .Tipo = F::ftInteger, .Titulo = "Ordem"},
       {.Nome = "CODIGOFLUXO", .Tipo = F::ftLargeint, .Titulo = "Fluxo", .Visivel = false},
       {.Nome = "MOVIMENTAR", .Tipo = F::ftLargeint, .Titulo = "Ações"}},
      QStringLiteral("CODIGOFLUXO;CODIGOATIVIDADE"));
  // the activities of the flow the user is on
  FCdsAtividades->SetMasterSource(FCdsFluxos.get(), kCodigoFluxo, kCodigoFluxo);

  // The managers keep working on the datasets through plain pointers, so the datasets must be
  // created before them, as here.
  FGerFluxos = std::make_unique<TnGerentecxGrid>(FCdsFluxos.get(), nullptr, QStringLiteral("EditarConfFluxos"));
  FGerAtividades =
      std::make_unique<TnGerentecxGrid>(FCdsAtividades.get(), nullptr, QStringLiteral("EditarConfAtividades"));
}

void TnKivDPEditarConfiguracaoEmpresa::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  // only the buttons' column is the user's
  for (TnGerentecxGrid* g : {FGerFluxos.get(), FGerAtividades.get()}) {
    // The basic setup comes before the fields are closed for editing. MOVIMENTAR is left out of
    // the closing because its cells hold the row buttons.
    TnKivUtilGrid::ConfigurarBasico(*g);
    TnKivUtilGrid::DisableFields(*g, *g->DataSet(), kMovimentar);
  }
  // A button hands over the bookmark of its row. The row is made current before anything else,
  // because the id is then read from the current record, and FluxoAtual and the link between the
  // grids also follow the cursor.
  FGerAtividades->GetColuna(kMovimentar)
      ->SetBotoes({{QStringLiteral("Editar"), QStringLiteral("Editar Atividade"),
                    [this](TnBookmark b) { FCdsAtividades->GotoBookmark(b);
                                           ClicarBotaoAtividade(Inteiro(*FCdsAtividades, "MOVIMENTAR"), baEditar); }},
                   {QStringLiteral("Remover"), QStringLiteral("Remover Atividade"),
                    [this](TnBookmark b) { FCdsAtividades->GotoBookmark(b);
                                           ClicarBotaoAtividade(Inteiro(*FCdsAtividades, "MOVIMENTAR"), baRemover); }},
                   {QStringLiteral("Ordem"), QStringLiteral("Classificação"),
                    [this](TnBookmark b) { FCdsAtividades->GotoBookmark(b);
                                           ClicarBotaoAtividade(Inteiro(*FCdsAtividades, "MOVIMENTAR"), baClassificacao); }}});
  FGerFluxos->GetColuna(kMovimentar)
      ->SetBotoes({{QStringLiteral("Editar"), QStringLiteral("Editar Fluxo"),
                    [this](TnBookmark b) { FCdsFluxos->GotoBookmark(b);
                                           ClicarBotaoFluxo(Inteiro(*FCdsFluxos, "MOVIMENTAR"), bfEditar); }},
                   {QStringLiteral("Remover"), QStringLiteral("Remover Fluxo"),
                    [this](TnBookmark b) { FCdsFluxos->GotoBookmark(b);
                                           ClicarBotaoFluxo(Inteiro(*FCdsFluxos, "MOVIMENTAR"), bfRemover); }},
                   {QStringLiteral("+ Atividade"), QStringLiteral("Adicionar Atividade"),
                    [this](TnBookmark b) { FCdsFluxos->GotoBookmark(b);
                                           ClicarBotaoFluxo(Inteiro(*FCdsFluxos, "MOVIMENTAR"), bfAdicionarAtividade); }},
                   {QStringLiteral("Ordem"), QStringLiteral("Classificação"),
                    [this](TnBookmark b) { FCdsFluxos->GotoBookmark(b);
                                           ClicarBotaoFluxo(Inteiro(*FCdsFluxos, "MOVIMENTAR"), bfClassificacao); }}});

  // Each classification manager works on one dataset and is told its key and order fields. They
  // are created before any button can be clicked, since the menu methods dereference them
  // directly.
  FGerClassifAtiv = std::make_unique<TnKivGerenciadorClassificacaoMenu>(*FCdsAtividades, kCodigoAtividade, kOrdem);
  FGerClassifFluxo = std::make_unique<TnKivGerenciadorClassificacaoMenu>(*FCdsFluxos, kCodigoFluxo, kOrdem);
  // The list holds pairs of record id and new order. The order is stored in the table linking
  // flows to activities, the same column that ConsultarArvore reads back as FA_CLASSIFICACAO, and
  // not in the activity itself.
  FGerClassifAtiv->OnDepoisTrocar = [this](const TnKivListaClassif& ALista) {
    GravarClassificacoes(QStringLiteral("KIVOFLUXOATIVIDADES"), QStringLiteral("ATIVIDADEID"),
                         QList<QPair<qint64, qint64>>(ALista.begin(), ALista.end()));
  };
  // For flows the order lives in the table linking procedures to flows, read back as
  // PF_CLASSIFICACAO, so the table and the key column differ from those of the activities.
  FGerClassifFluxo->OnDepoisTrocar = [this](const TnKivListaClassif& ALista) {
    GravarClassificacoes(QStringLiteral("KIVOPROCEDIMENTOFLUXOS"), QStringLiteral("FLUXOID"),
                         QList<QPair<qint64, qint64>>(ALista.begin(), ALista.end()));
  };

  // The buttons must exist before their state is set. With the configuration id at zero,
  // AtualizarBotoes disables those that need a loaded configuration, which is the state the window
  // opens in.
  CriarBotoesToolbar();
  FConfiguracaoId = 0;
  AtualizarBotoes();

  FGerFluxos->SetVisibleColumns(QStringLiteral("CODIGOFLUXO;FLUXO;DEPARTAMENTO;INFORMACOES;ORDEM;MOVIMENTAR"));
  FGerAtividades->SetVisibleColumns(
      QStringLiteral("CODIGOATIVIDADE;ATIVIDADE;RESPONSAVEIS;FREQUENCIA;TIPO;ORDEM;MOVIMENTAR"));
  for (TnGerentecxGrid* g : {FGerFluxos.get(), FGerAtividades.get()}) {
    g->GarantirColunaSempreNoFinal(kMovimentar);
    // in their order in the procedure and in the flow
    g->SetOrdenacao({{kOrdem, Qt::AscendingOrder}});
  }
  FGerFluxos->GetColuna(kCodigoFluxo)->SetLargura(75);
  FGerAtividades->GetColuna(kCodigoAtividade)->SetLargura(120);
  FGerFluxos->GetColuna(QStringLiteral("FLUXO"))->SetLargura(240);
  FGerAtividades->GetColuna(QStringLiteral("ATIVIDADE"))->SetLargura(260);
  FGerAtividades->GetColuna(QStringLiteral("FREQUENCIA"))->SetLargura(220);
  // room for every button's caption
  FGerFluxos->GetColuna(kMovimentar)->SetLargura(330);
  FGerAtividades->GetColuna(kMovimentar)->SetLargura(240);
  // Without the edit right the button columns are hidden altogether. This is for display;
  // ClicarBotaoAtividade and ClicarBotaoFluxo ask for the same right again before acting.
  if (!ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().TemDireitoEmpresa(TnDireitoEmpresa::Editar)) {
    FGerFluxos->SetVisibleColumn(kMovimentar, false);
    FGerAtividades->SetVisibleColumn(kMovimentar, false);
  }

  // The filter is worked out whenever the look-up asks for it, not once here, so it follows what
  // company and establishment hold at that moment.
  Param(Latin1(pConfiguracaoEmpresa)).OnDepoisCriarFiltro = [this](TnParam& ASender, QString& AFiltro) {
    DoDepoisCriarFiltroEmpresaEstab(ASender, AFiltro);
  };
}

// ---- rights ------------------------------------------------------------------------------------------------------

void TnKivDPEditarConfiguracaoEmpresa::ExigirDireito(quint8 AFlag, const QString& AMensagem) const {
  // Throws instead of returning a result, so that callers can put it on their first line and
  // nothing after it runs for a user without the right.
  if (!ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().TemDireitoEmpresa(AFlag)) throw Exception(AMensagem);
}

// Both ids are needed. Carregar sets the configuration id and zeroes the procedure id before its
// query, so if that query throws, the procedure is still zero and the editing actions are refused
// instead of running on a half-loaded screen.
void TnKivDPEditarConfiguracaoEmpresa::ExigirConfiguracao() const {
  if (FConfiguracaoId == 0 || FProcedimentoId == 0) throw Exception(MsgSemConfiguracao);
}

// ---- the toolbar ---------------------------------------------------------------------------------------------------

void TnKivDPEditarConfiguracaoEmpresa::CriarBotoesToolbar() {
  // A button is created only when the user has the right to it; otherwise its pointer is not
  // assigned. This is why AtualizarBotoes tests each pointer before using it.
  const TnConfiguracaoUsuario& u = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  namespace D = TnDireitoEmpresa;
  // CriarToolButton returns a reference, and the helper passes on its address, so the members
  // assigned from it point at buttons they did not create. The caption is passed twice, for the
  // first two arguments.
  const auto botao = [this](const QString& ACaption, const char* AImagem, const char* AAtalho,
                            std::function<void()> AAcao) {
    return &CriarToolButton(ACaption, ACaption, Latin1(AImagem), Latin1(AAtalho), std::move(AAcao));
  };
  if (u.TemDireitoEmpresa(D::Editar | D::AdicionarFluxoAtividade))
    FBtnAddFluxos = botao(CaptionAdicionarFluxos, "327", "Ctrl+Alt+F", [this] { AdicionarFluxos(); });
  if (u.TemDireitoEmpresa(D::Editar | D::DesativarProcedimento)) {
    FBtnDesativarConfiguracao = botao(CaptionDesativar, "134", "Ctrl+D", [this] { DesativarConfiguracao(); });
    FBtnReativarConfiguracao = botao(CaptionReativar, "135", "Ctrl+Alt+E", [this] { ReativarConfiguracao(); });
  }
  if (u.TemDireitoEmpresa(D::Editar | D::ExcluirConfiguracao))
    FBtnExcluirConfiguracao = botao(CaptionExcluir, "9", "Ctrl+R", [this] { ExcluirConfiguracao(); });
  // the two dialogs by the rights on their own actions, read as bits
  if (TemDireitosCompletos(Nutilform::NomeAction(QStringLiteral("TnKivDPCriarConfiguracoesEmpresas"))))
    FBtnConfigurarEmpresas = botao(CaptionConfigurarEmpresas, "5", "F3", [this] { AbrirCriarConfiguracoes(); });
  if (TemDireitosCompletos(Nutilform::NomeAction(QStringLiteral("TnKivDPKivoAgenda"))))
    FBtnGerarAgenda = botao(CaptionGerarAgenda, "35", "Ctrl+Alt+A", [this] { AbrirGerarAgenda(); });
}

void TnKivDPEditarConfiguracaoEmpresa::AtualizarBotoes() {
  // The state is read from the database at each call and not remembered, so this must run after
  // anything that changes the configuration. Testing carregada first in each condition spares the
  // queries while nothing is loaded.
  const bool carregada = FConfiguracaoId != 0;
  if (FBtnExcluirConfiguracao)
    FBtnExcluirConfiguracao->SetHabilitado(carregada && !OcorrenciasDAO().ConfiguracaoTemOcorrencias(FConfiguracaoId));
  if (FBtnDesativarConfiguracao)
    FBtnDesativarConfiguracao->SetHabilitado(
        carregada && TnKivUtilConsultas::ExisteRegistro(QStringLiteral("KIVOCONFIGURACAO"),
                                                        QStringLiteral("ID = %1 and DATADESATIVACAO is null")
                                                            .arg(Literal(FConfiguracaoId))));
  if (FBtnReativarConfiguracao) {
    // The answer is kept in FPodiaReativar because ReativarConfiguracao later passes it to the
    // DAO: it is what the user was shown when the button was offered. Unlike the other buttons,
    // this one is hidden as well as disabled when it does not apply.
    FPodiaReativar = carregada && ConfiguracaoEmpresaDAO().PodeReativar(FConfiguracaoId);
    FBtnReativarConfiguracao->SetHabilitado(FPodiaReativar);
    FBtnReativarConfiguracao->SetVisivel(FPodiaReativar);
  }
  if (FBtnAddFluxos) FBtnAddFluxos->SetHabilitado(carregada);
  // These two open other dialogs and do not act on the loaded configuration, so they stay enabled
  // even when the grids are empty.
  if (FBtnConfigurarEmpresas) FBtnConfigurarEmpresas->SetHabilitado(true);
  if (FBtnGerarAgenda) FBtnGerarAgenda->SetHabilitado(true);
}

void TnKivDPEditarConfiguracaoEmpresa::AtualizarDescricao() {
  FDescricao.clear();
  if (FConfiguracaoId != 0) {
    // The left joins keep the configuration's row even when its company, establishment or
    // procedure is not found; the missing names then have no value. The columns are read below by
    // position, 0 to 6, so a column added in the middle would shift the ones after it.
    auto q = Nutildb::ExecutarSQL(QStringLiteral(
        "select c.CODIGOEMPRESA, c.CODIGOESTAB, e.NOMEEMPRESA, es.NOMEESTAB, p.NOME, c.DATAATIVACAO, c.DATADESATIVACAO "
        "from KIVOCONFIGURACAO c left join EMPRESA e on e.CODIGOEMPRESA = c.CODIGOEMPRESA left join ESTAB es on "
        "es.CODIGOEMPRESA = c.CODIGOEMPRESA and es.CODIGOESTAB = c.CODIGOESTAB left join KIVOPROCEDIMENTOS p on "
        "p.ID = c.PROCEDIMENTOID where c.ID = %1").arg(Literal(FConfiguracaoId)));
    if (!q->IsEmpty()) {
      const TnField& desativacao = q->Fields(6);
      // The texts go to a single arg call, which replaces all markers in one pass. Chained calls
      // would search the names already inserted, and a name containing "%3" would be altered. The
      // seventh marker becomes empty while there is no deactivation date.
      FDescricao = QStringLiteral("%1 (empresa %2, filial %3) - %4 - procedimento %5 - ativa desde %6%7")
                       .arg(q->Fields(2).AsString(), q->Fields(0).AsString(), q->Fields(1).AsString(),
                            q->Fields(3).AsString(), q->Fields(4).AsString(),
                            q->Fields(5).AsDate().toString(QStringLiteral("dd/MM/yyyy")),
                            desativacao.IsNull() ? QString()
                                                 : QStringLiteral(", desativada em ") +
                                                       desativacao.AsDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
  }
  // Raised also when the description came out empty, so that whoever shows it clears the old text
  // after a configuration is unloaded.
  OnDescricaoAlterada();
}

void TnKivDPEditarConfiguracaoEmpresa::AtualizarLookUp() {
  // the look-up's live instance, when a screen keeps one open, reads the configurations again
  if (auto* lookUp = dynamic_cast<TnDMClientDataSet*>(Nutilform::LocalizarDM(QStringLiteral("TnKivDCKIVOCONFIGURACAO"))))
    lookUp->Refresh();
  // The description is read again because the dates in it may have changed with the configuration.
  // With nothing loaded it becomes empty without a query.
  AtualizarDescricao();
  OnFocarFluxos();
}

void TnKivDPEditarConfiguracaoEmpresa::DesativarConfiguracao() {
  ExigirConfiguracao();
  // Declared outside the loop so that the date typed is still there when the question is asked
  // again.
  QDate data;
  TnKivResultadoDesativacao r;
  // a date the configuration refuses is told and asked again, the one typed kept to be mended
  for (;;) {
    // Cancelling the question is the way out of the loop without a change: nothing has been
    // written and no refresh is needed.
    if (!Ndialogs::nInputQueryData(QStringLiteral("Informe a data de desativação"),
                                   QStringLiteral("Informe a data de desativação"), data))
      return;
    // Handlers are tried in the order written, so the database one has to stand first. A database
    // failure leaves the method at once, since another date would not mend it; any other Exception
    // is taken as a refusal of the date, shown, and followed by a new question.
    try {
      r = ConfiguracaoEmpresaDAO().DesativarConfiguracao(FConfiguracaoId, data);
      break;
    } catch (const EnDatabaseError&) {
      throw;
    } catch (const Exception& e) {
      TnKivUtilitarios::ShowMessageError(e.Message());
    }
  }
  AvisarAlteracao();
  TnKivUtilitarios::ShowMessageSuccess(QStringLiteral("Configuração desativada com sucesso"));
  // The warning comes on top of the success message and does not undo anything: by now the
  // deactivation is done and the other screens have been told.
  if (const QString aviso = r.Aviso(); !aviso.isEmpty()) TnKivUtilitarios::ShowMessageAlert(aviso);
  AtualizarLookUp();
  AtualizarBotoes();
}

void TnKivDPEditarConfiguracaoEmpresa::ReativarConfiguracao() {
  ExigirConfiguracao();
  if (!TnKivUtilitarios::PromptConfirmar(QStringLiteral("Deseja realmente reativar esta configuração?"))) return;
  // refused or not, what the look-up and the buttons show is read again
  const auto atualizar = qScopeGuard([this] {
    // The guard is set after the confirmation, so answering no costs no query, and before the DAO
    // call, so it also runs when that call throws. The button may have been offered on an outdated
    // state, and this brings it up to date.
    AtualizarLookUp();
    AtualizarBotoes();
  });
  ConfiguracaoEmpresaDAO().ReativarConfiguracao(FConfiguracaoId, FPodiaReativar);
  AvisarAlteracao();
  TnKivUtilitarios::ShowMessageSuccess(QStringLiteral("Configuração reativada com sucesso"));
}

void TnKivDPEditarConfiguracaoEmpresa::ExcluirConfiguracao() {
  // The order of the checks matters: a configuration must be loaded, then it must have no
  // occurrences, and only then is the user asked, so nobody confirms a deletion that would be
  // refused straight away.
  ExigirConfiguracao();
  // the button says so already; the deletion itself keeps occurrences away from a configuration that goes
  if (OcorrenciasDAO().ConfiguracaoTemOcorrencias(FConfiguracaoId))
    throw Exception(TnKivConfiguracaoEmpresaDAO::MsgConfiguracaoComOcorrencias);
  if (!TnKivUtilitarios::PromptConfirmar(QStringLiteral("Deseja realmente excluir esta configuração?"))) return;
  // the screen shows it: gone by now, another desktop deleted it
  ConfiguracaoEmpresaDAO().ExcluirConfiguracao(FConfiguracaoId, true);
  AvisarAlteracao();
  TnKivUtilitarios::ShowMessageSuccess(QStringLiteral("Configuração excluída com sucesso"));
  // Unloading comes first, as it zeroes the ids; AtualizarLookUp then refreshes the description
  // without asking the database for a configuration that is gone. The field is cleared with
  // TnNotificacao::Nunca because the screen has already been emptied here.
  Descarregar();
  Param(Latin1(pConfiguracaoEmpresa)).Clear(TnNotificacao::Nunca);
  AtualizarLookUp();
}

void TnKivDPEditarConfiguracaoEmpresa::AbrirCriarConfiguracoes() {
  Nutildialogo::AbrirDialogo<TnDMPowerParam>(
      QStringLiteral("TnKivDPCriarConfiguracoesEmpresas"), [](TnDMPowerParam&) {}, [](TnDMPowerParam&) {});
}

void TnKivDPEditarConfiguracaoEmpresa::AbrirGerarAgenda() {
  const QString configuracao = Param(Latin1(pConfiguracaoEmpresa)).GetAsString().trimmed();
  Nutildialogo::AbrirDialogo<TnDMPowerParam>(
      QStringLiteral("TnKivDPGerarAgenda"),
      [&configuracao](TnDMPowerParam& ADialogo) {
        // The parameters are cleared before any is set, or the values given here would be lost.
        // With the configuration field empty, the dialog opens without one chosen but still
        // continues from the last generation.
        ADialogo.LimparParams();
        if (!configuracao.isEmpty())
          ADialogo.Param(QStringLiteral("pConfiguracaoEmpresaMulti")).SetAsInteger(configuracao.toLongLong());
        // continue from the end of the last generation
        ADialogo.Param(QStringLiteral("pConformeDataFinalUltimaExec")).SetAsString(QStringLiteral("1"));
      },
      [](TnDMPowerParam&) {});
}

// ---- loading -------------------------------------------------------------------------------------------------------

std::unique_ptr<TnClientDataSet> TnKivDPEditarConfiguracaoEmpresa::ConsultarArvore(const QString& ACondicao) const {
  // One row comes back per flow, activity and responsible user. Flow 5 with activity 8 (two users)
  // and activity 9 (none) gives three rows, the last with a null user. The left joins keep a
  // procedure without flows and a flow without activities as a row with nulls. The order by flow,
  // activity and user keeps each group together, which the loading loops depend on. ACondicao goes
  // into the SQL as it is, so callers quote their values with Literal.
  return Nutildb::ExecutarSQL(QStringLiteral(
      "SELECT C.ID C_ID, C.CODIGOEMPRESA C_CODIGOEMPRESA, C.CODIGOESTAB C_CODIGOESTAB, C.PROCEDIMENTOID C_PROCEDIMENTOID, "
      "C.STATUS C_STATUS, C.DATAATIVACAO C_DATAATIVACAO, C.DATADESATIVACAO C_DATADESATIVACAO, P.NOME P_NOME, "
      "F.ID F_ID, F.NOME F_NOME, F.OWNERID F_OWNERID, D.DESCRDPTOESCRIT D_NOME, F.INFORMACOES F_INFORMACOES, "
      "PF.CLASSIFICACAO PF_CLASSIFICACAO, A.ID A_ID, A.NOME A_NOME, A.ESPORADICO A_ESPORADICO, A.OWNERID A_OWNERID, "
      "AP.TIPOPERIODICIDADE AP_TIPOPERIODICIDADE, AP.ACADAXDIASXDIAS AP_ACADAXDIASXDIAS, "
      "AP.REPETESECADAXSEMANASXSEM AP_REPETESECADAXSEMANASXSEM, AP.DIAXDIAYCADAXMESESDIAX AP_DIAXDIAYCADAXMESESDIAX, "
      "AP.DIAXDIAYCADAXMESESDIAY AP_DIAXDIAYCADAXMESESDIAY, AP.DIAXDIAYCADAXMESESMES AP_DIAXDIAYCADAXMESESMES, "
      "AP.CADAXDIASMESESXDIAS AP_CADAXDIASMESESXDIAS, AP.CADAXDIASMESESXMESES AP_CADAXDIASMESESXMESES, "
      "AP.NODIAXUTILMESESDIAX AP_NODIAXUTILMESESDIAX, AP.NODIAXUTILMESESMESES AP_NODIAXUTILMESESMESES, "
      "AP.REPETESECADAXSEMANASXDIAS AP_REPETESECADAXSEMANASXDIAS, ATI.NOME ATI_NOME, "
      "A.TEMPOESTIMADOHORAS A_TEMPOESTIMADOHORAS, A.TEMPOESTIMADOMINUTOS A_TEMPOESTIMADOMINUTOS, "
      "FA.CLASSIFICACAO FA_CLASSIFICACAO, U.NOMEUSUARIOCOMPL U_NOMEUSUARIOCOMPL "
      "FROM KIVOCONFIGURACAO C JOIN KIVOPROCEDIMENTOS P ON P.ID = C.PROCEDIMENTOID "
      "LEFT JOIN KIVOPROCEDIMENTOFLUXOS PF ON PF.PROCEDIMENTOID = P.ID LEFT JOIN KIVOFLUXOS F ON F.ID = PF.FLUXOID "
      "LEFT JOIN KIVODEPARTAMENTOS D ON D.ID = F.DEPARTAMENTOID LEFT JOIN KIVOFLUXOATIVIDADES FA ON FA.FLUXOID = F.ID "
      "LEFT JOIN KIVOATIVIDADES A ON A.ID = FA.ATIVIDADEID LEFT JOIN KIVOATIVIDADEPERIOD AP ON AP.ATIVIDADEID = A.ID "
      "LEFT JOIN KIVOATIVIDADETIPOS ATI ON ATI.ID = A.ATIVIDADETIPOID LEFT JOIN KIVOATIVIDADERESP R ON "
      "R.ATIVIDADEID = A.ID LEFT JOIN USUARIO U ON U.CODIGOUSUARIO = R.CODIGOUSUARIO WHERE %1 "
      "ORDER BY F.ID, A.ID, U.CODIGOUSUARIO").arg(ACondicao));
}

void TnKivDPEditarConfiguracaoEmpresa::PreencherFluxo(TnClientDataSet& AQuery) {
  // Writes into the current record, so the caller must have called Append or Edit before and must
  // call Post after. It reads just the query's current row and does not move it, unlike
  // PreencherAtividade.
  TnClientDataSet& f = *FCdsFluxos;
  f.FieldByName(QStringLiteral("PROCEDIMENTOID")).SetAsLargeInt(Inteiro(AQuery, "C_PROCEDIMENTOID"));
  f.FieldByName(kMovimentar).SetAsLargeInt(Inteiro(AQuery, "F_ID"));
  f.FieldByName(kCodigoFluxo).SetAsLargeInt(Inteiro(AQuery, "F_ID"));
  f.FieldByName(QStringLiteral("FLUXO")).SetAsString(TextoDoCampo(AQuery, "F_NOME").left(200));
  f.FieldByName(QStringLiteral("DEPARTAMENTO")).SetAsString(TextoDoCampo(AQuery, "D_NOME").left(100));
  f.FieldByName(QStringLiteral("INFORMACOES")).SetAsString(TextoDoCampo(AQuery, "F_INFORMACOES").left(100));
  f.FieldByName(kOrdem).SetValue(AQuery.FieldByName(QStringLiteral("PF_CLASSIFICACAO")).Value());
  f.FieldByName(QStringLiteral("OWNERID")).SetValue(AQuery.FieldByName(QStringLiteral("F_OWNERID")).Value());
}

void TnKivDPEditarConfiguracaoEmpresa::PreencherAtividade(TnClientDataSet& AQuery) {
  TnClientDataSet& a = *FCdsAtividades;
  // The ids are taken before anything moves, because the loop at the end compares each further row
  // with them. All other columns must also be read before that loop, which leaves the query on a
  // different activity or at the end.
  const qint64 fluxo = Inteiro(AQuery, "F_ID"), atividade = Inteiro(AQuery, "A_ID");
  a.FieldByName(kMovimentar).SetAsLargeInt(atividade);
  a.FieldByName(kCodigoAtividade).SetAsLargeInt(atividade);
  a.FieldByName(kCodigoFluxo).SetAsLargeInt(fluxo);
  a.FieldByName(QStringLiteral("OWNERID")).SetValue(AQuery.FieldByName(QStringLiteral("A_OWNERID")).Value());
  a.FieldByName(QStringLiteral("ATIVIDADE")).SetAsString(TextoDoCampo(AQuery, "A_NOME").left(100));
  a.FieldByName(QStringLiteral("FREQUENCIA")).SetAsString(TnKivUtilitariosAtividades::MontarFrequencia(AQuery).left(150));
  a.FieldByName(QStringLiteral("TIPO")).SetAsString(TextoDoCampo(AQuery, "ATI_NOME").left(50));
  a.FieldByName(QStringLiteral("TEMPOESTIMADO"))
      .SetAsString(TnKivUtilitariosAgenda::FormatarTempo(static_cast<int>(Inteiro(AQuery, "A_TEMPOESTIMADOHORAS")),
                                                         static_cast<int>(Inteiro(AQuery, "A_TEMPOESTIMADOMINUTOS"))));
  a.FieldByName(kOrdem).SetValue(AQuery.FieldByName(QStringLiteral("FA_CLASSIFICACAO")).Value());
  // one row of the query per responsible user, in code order
  QStringList nomes;
  // This loop consumes the rows of the activity, so callers must not call Next themselves. With
  // rows (5, 8, U1), (5, 8, U2) and (5, 9, null), activity 8 gets "U1, U2" and the query stops on
  // activity 9. An activity without users still consumes its one row and gets an empty text. The
  // joined names are cut at 200 characters, which may fall within a name.
  for (; !AQuery.Eof() && Inteiro(AQuery, "F_ID") == fluxo && Inteiro(AQuery, "A_ID") == atividade; AQuery.Next())
    if (!Nulo(AQuery, "U_NOMEUSUARIOCOMPL")) nomes << TextoDoCampo(AQuery, "U_NOMEUSUARIOCOMPL");
  a.FieldByName(QStringLiteral("RESPONSAVEIS")).SetAsString(nomes.join(QStringLiteral(", ")).left(200));
}

void TnKivDPEditarConfiguracaoEmpresa::Esvaziar() {
  FCdsAtividades->Esvaziar();
  FCdsFluxos->Esvaziar();
}

void TnKivDPEditarConfiguracaoEmpresa::Descarregar() {
  // The ids are zeroed before the refreshes, which read them: the buttons are then disabled and
  // the description cleared without a query on the configuration just left.
  FConfiguracaoId = 0;
  FProcedimentoId = 0;
  Esvaziar();
  AtualizarBotoes();
  AtualizarDescricao();
}

void TnKivDPEditarConfiguracaoEmpresa::Carregar(qint64 AConfiguracaoId) {
  // The new id is set at once, while the procedure stays zero until the query has answered. The
  // old rows go first, so a failed load does not leave another configuration's flows on screen
  // under the new id.
  FConfiguracaoId = AConfiguracaoId;
  FProcedimentoId = 0;
  Esvaziar();
  // the buttons and the description follow the grids once these are linked and on again
  const auto fim = qScopeGuard([this] {
    // Scope objects end in the reverse of their declaration, so this guard, declared first, runs
    // last: the grids are linked again, then their controls come back on, and then the buttons and
    // the description are read. It also covers the early return and an exception.
    AtualizarBotoes();
    AtualizarDescricao();
  });
  TnControlesDesligadosEscopo controlesFluxos(*FCdsFluxos), controlesAtividades(*FCdsAtividades);
  // While the link is on, the activities dataset shows the current flow's rows. It is taken off
  // for the load, so activities are appended with the flow code of their own row and not under the
  // control of the master's cursor.
  FCdsAtividades->SetMasterSource(nullptr, {}, {});
  const auto religar = qScopeGuard([this] {
    // Linked again before going to the first flow, so that the activities follow that move and the
    // second First lands on a row of that flow.
    FCdsAtividades->SetMasterSource(FCdsFluxos.get(), kCodigoFluxo, kCodigoFluxo);
    FCdsFluxos->First();
    FCdsAtividades->First();
  });
  auto q = ConsultarArvore(QStringLiteral("C.ID = %1").arg(Literal(AConfiguracaoId)));
  if (q->IsEmpty()) {
    // No row means the configuration does not exist. Resetting the id makes the guards above show
    // an empty, disabled screen, and since the id no longer equals the field's code, leaving the
    // field again tries a new load.
    FConfiguracaoId = 0;
    return;
  }
  q->First();
  FProcedimentoId = Inteiro(*q, "C_PROCEDIMENTOID");
  // Starts at a value no flow is expected to have, so the first row opens a flow. Comparing with
  // just the previous flow is enough because the query is ordered by flow.
  qint64 ultimoFluxo = -1;
  // A null flow ends the loop: the left join gives it for a procedure that has no flows, and that
  // is then its single row.
  while (!q->Eof() && !Nulo(*q, "F_ID")) {
    const qint64 fluxo = Inteiro(*q, "F_ID");
    if (fluxo != ultimoFluxo) {
      FCdsFluxos->Append();
      PreencherFluxo(*q);
      FCdsFluxos->Post();
      ultimoFluxo = fluxo;
    }
    // The flow has been added above but has no activity. Nothing else moves the query on this
    // path, so it must be advanced here or the loop would not end.
    if (Nulo(*q, "A_ID")) {
      q->Next();
      continue;
    }
    // There is no Next after this because PreencherAtividade has already moved the query past all
    // rows of the activity. Adding one would skip the first row of the next activity.
    FCdsAtividades->Append();
    PreencherAtividade(*q);
    FCdsAtividades->Post();
  }
  // The loaded rows become the starting state of the datasets, so that they do not count as
  // changes made by the user.
  FCdsFluxos->MergeChangeLog();
  FCdsAtividades->MergeChangeLog();
}

void TnKivDPEditarConfiguracaoEmpresa::Executar() {
  TnDMPowerParam::Executar();
  Carregar(Param(Latin1(pConfiguracaoEmpresa)).GetAsLargeInt());
}

void TnKivDPEditarConfiguracaoEmpresa::npqPowerParamParamExit(TnParam& AParam) {
  TnDMPowerParam::npqPowerParamParamExit(AParam);
  // Names are compared without regard to case. For the configuration field, a load happens only if
  // the code differs from the one loaded, so passing through the field does not read everything
  // again or lose the current row.
  const QString nome = AParam.Nome();
  if (nome.compare(Latin1(pCodigoEmpresa), Qt::CaseInsensitive) == 0 ||
      nome.compare(Latin1(pCodigoEstab), Qt::CaseInsensitive) == 0) {
    ProporConfiguracao();
  } else if (nome.compare(Latin1(pConfiguracaoEmpresa), Qt::CaseInsensitive) == 0) {
    // an emptied field shows nothing; a code is loaded as OK would
    if (AParam.IsNull())
      Descarregar();
    else if (AParam.GetAsLargeInt() != FConfiguracaoId)
      Executar();
  }
}

void TnKivDPEditarConfiguracaoEmpresa::ProporConfiguracao() {
  // A proposal needs exactly one company and one establishment. With "12" and "1" the
  // configuration is looked up; with "12;13" or an empty establishment the method returns and
  // leaves the field as the user had it.
  int empresa = 0, estab = 0;
  if (!CodigoUnico(Param(Latin1(pCodigoEmpresa)).GetAsString(), empresa) ||
      !CodigoUnico(Param(Latin1(pCodigoEstab)).GetAsString(), estab))
    return;
  // The DAO answers -1 when there is no configuration to propose. The field is then emptied, so
  // that a code belonging to the previous company does not remain beside the new one.
  const qint64 id = ConfiguracaoEmpresaDAO().GetCodigoConfiguracao(empresa, estab);
  if (id == -1)
    Param(Latin1(pConfiguracaoEmpresa)).Clear();
  else
    Param(Latin1(pConfiguracaoEmpresa)).SetAsString(QString::number(id));
}

void TnKivDPEditarConfiguracaoEmpresa::DoDepoisCriarFiltroEmpresaEstab(TnParam& ASender, QString& AFiltro) {
  (void)ASender;
  // Each filled field adds one condition. With companies "1;2" and no establishment, just the
  // company condition is produced; with both empty the filter is empty and does not narrow the
  // list.
  QStringList condicoes;
  const QString empresas = Param(Latin1(pCodigoEmpresa)).GetAsString();
  if (!empresas.trimmed().isEmpty())
    condicoes << Nutilinclusao::FilterInterval(QStringLiteral("CODIGOEMPRESA"), empresas);
  const QString estabs = Param(Latin1(pCodigoEstab)).GetAsString();
  if (!estabs.trimmed().isEmpty()) condicoes << Nutilinclusao::FilterInterval(QStringLiteral("CODIGOESTAB"), estabs);
  // A blank condition would leave a dangling "and" in the joined filter, so blanks are dropped
  // before joining.
  condicoes.removeIf([](const QString& c) { return c.trimmed().isEmpty(); });
  AFiltro = condicoes.join(QStringLiteral(" and "));
}

// ---- the rows --------------------------------------------------------------------------------------------------------

qint64 TnKivDPEditarConfiguracaoEmpresa::FluxoAtual() const {
  // Zero stands for no current flow; AdicionarAtividadesFluxo and GravarClassificacoes test for
  // it.
  return FCdsFluxos->IsEmpty() ? 0 : FCdsFluxos->FieldByName(kCodigoFluxo).AsLargeInt();
}

void TnKivDPEditarConfiguracaoEmpresa::ClicarBotaoAtividade(qint64 AAtividadeId, int ABotao) {
  // The general edit right is asked here for all the row buttons. Editing and removing then ask
  // for their own, narrower right in the method called, so both are needed when coming from the
  // grid. A button number not listed does nothing.
  ExigirDireito(TnDireitoEmpresa::Editar, MsgSemDireitoEditar);
  switch (ABotao) {
    case baEditar: EditarAtividade(AAtividadeId); break;
    case baRemover: ExcluirAtividade(AAtividadeId); break;
    case baClassificacao: MenuClassificacaoAtividades(); break;
    default: break;
  }
}

void TnKivDPEditarConfiguracaoEmpresa::ClicarBotaoFluxo(qint64 AFluxoId, int ABotao) {
  ExigirDireito(TnDireitoEmpresa::Editar, MsgSemDireitoEditar);
  switch (ABotao) {
    case bfEditar: EditarFluxo(AFluxoId); break;
    case bfRemover: ExcluirFluxo(AFluxoId); break;
    // Uses the current flow instead of the id received. They agree because the button's handler
    // moved the cursor to the clicked row before calling.
    case bfAdicionarAtividade: AdicionarAtividadesFluxo(FluxoAtual()); break;
    case bfClassificacao: MenuClassificacaoFluxos(); break;
    default: break;
  }
}

void TnKivDPEditarConfiguracaoEmpresa::MenuClassificacao(TnKivGerenciadorClassificacaoMenu& AGerenciador) {
  // The captions are built in the order of the items, so the chosen position is also the index of
  // the action to run. The items are kept in a local list until the action has returned. A
  // position outside the list, such as a negative one, runs nothing.
  const std::vector<TnKivItemMenuClassif> itens = AGerenciador.GetPopupMenu();
  QStringList captions;
  for (const TnKivItemMenuClassif& item : itens) captions << item.Caption;
  const int escolhido = Ndialogs::nEscolherMenu(captions);
  if (escolhido >= 0 && escolhido < int(itens.size())) itens[size_t(escolhido)].Acao();
}

void TnKivDPEditarConfiguracaoEmpresa::MenuClassificacaoAtividades() {
  if (!FCdsAtividades->IsEmpty()) MenuClassificacao(*FGerClassifAtiv);
}

void TnKivDPEditarConfiguracaoEmpresa::MenuClassificacaoFluxos() {
  if (!FCdsFluxos->IsEmpty()) MenuClassificacao(*FGerClassifFluxo);
}

void TnKivDPEditarConfiguracaoEmpresa::GravarClassificacoes(const QString& ATabela, const QString& AChave,
                                                            const QList<QPair<qint64, qint64>>& ALista) {
  // The grid already shows the new order when this is called, so a failure has to bring it back to
  // what is stored. The updates go together in one transaction: for the pairs (81, 2) and (82, 1),
  // either both rows change or neither does.
  try {
    NkivEscritores::ClassificacaoConfiguracao.EmTransacao([&] {
      // the configuration first, as every writer of its copies locks it: a deletion or an addition under way on
      // another desktop is waited for
      TnTravasEscrita travas;
      // If the configuration no longer exists, the message given here tells the user that nothing
      // was changed. The lock must come before the updates are sent, or a deletion could run
      // between them.
      NkivTravas::TravarConfiguracao(travas, FConfiguracaoId,
                                     NkivTravas::MsgConfiguracaoExcluida(FConfiguracaoId, QStringLiteral("Nada foi alterado.")));
      TAutoExecBlockCommand comandos(&nDMConexao());
      for (const auto& [chave, ordem] : ALista)
        comandos.Add(QStringLiteral("update %1 set CLASSIFICACAO = %2 where %3 = %4")
                         .arg(ATabela, Nutil::ValorParaSQL(ordem), AChave, Nutil::ValorParaSQL(chave)));
      comandos.Executar();
    });
    // Placed after the transaction has returned, so that other screens are told to read again only
    // when the new order has been written.
    AvisarAlteracao();
  } catch (...) {
    // the grid shows again what the database keeps
    const qint64 fluxo = FluxoAtual();
    // The current flow was noted first because Carregar empties the grids and goes to the first
    // flow. The cursor is then put back, unless there was no flow, and the error is passed on so
    // that the user still gets to see it.
    Carregar(FConfiguracaoId);
    if (fluxo) FCdsFluxos->FindKey({fluxo});
    throw;
  }
}

void TnKivDPEditarConfiguracaoEmpresa::AdicionarAtividadesDaQuery(TnClientDataSet& AQuery, qint64 AFluxoId) {
  // The loop header has no step of its own: each branch has to move the query, the last one
  // through PreencherAtividade. A new branch that does not move it would loop for good.
  for (AQuery.First(); !AQuery.Eof();) {
    if (Nulo(AQuery, "A_ID") || Inteiro(AQuery, "F_ID") != AFluxoId) {
      AQuery.Next();
      continue;
    }
    // An activity already in the grid is left as it is, and all its rows are skipped, one per
    // responsible user. Skipping just one would make the next round repeat the same search for the
    // second user.
    if (FCdsAtividades->FindKey({AFluxoId, Inteiro(AQuery, "A_ID")})) {
      const qint64 atividade = Inteiro(AQuery, "A_ID");
      while (!AQuery.Eof() && Inteiro(AQuery, "A_ID") == atividade) AQuery.Next();
      continue;
    }
    FCdsAtividades->Append();
    PreencherAtividade(AQuery);
    FCdsAtividades->Post();
  }
  FCdsAtividades->MergeChangeLog();
}

void TnKivDPEditarConfiguracaoEmpresa::AtualizarAtividade(qint64 AAtividadeId) {
  // The query is limited to the loaded configuration as well as to the activity. If it finds
  // nothing, or the activity is not under the current flow, the grid is left alone; otherwise the
  // row is overwritten in place and the cursor stays on it.
  auto q = ConsultarArvore(QStringLiteral("C.ID = %1 and A.ID = %2").arg(Literal(FConfiguracaoId), Literal(AAtividadeId)));
  q->First();
  if (q->IsEmpty() || !FCdsAtividades->FindKey({FluxoAtual(), AAtividadeId})) return;
  FCdsAtividades->Edit();
  PreencherAtividade(*q);
  FCdsAtividades->Post();
  FCdsAtividades->MergeChangeLog();
}

void TnKivDPEditarConfiguracaoEmpresa::AtualizarFluxo(qint64 AFluxoId) {
  // A flow without activities still returns one row, thanks to the left joins. So after its last
  // activity is deleted the flow is refreshed and its activities grid ends up empty; no row at all
  // means the flow itself was not found, and nothing is touched.
  auto q = ConsultarArvore(QStringLiteral("C.ID = %1 and F.ID = %2").arg(Literal(FConfiguracaoId), Literal(AFluxoId)));
  q->First();
  if (q->IsEmpty()) return;
  TnControlesDesligadosEscopo controles(*FCdsAtividades);
  // Declared after the controls are switched off, so it runs before they come back on: the
  // activities grid reappears already on its first row.
  const auto fim = qScopeGuard([this] { FCdsAtividades->First(); });
  if (FCdsFluxos->FindKey({AFluxoId})) {
    FCdsFluxos->Edit();
    PreencherFluxo(*q);
    FCdsFluxos->Post();
    FCdsFluxos->MergeChangeLog();
  }
  // the flow's activities anew (the cursor stays on the flow, so these are its rows)
  while (!FCdsAtividades->IsEmpty()) {
    FCdsAtividades->First();
    FCdsAtividades->Delete();
  }
  AdicionarAtividadesDaQuery(*q, AFluxoId);
}

void TnKivDPEditarConfiguracaoEmpresa::EditarAtividade(qint64 AAtividadeId) {
  // The right is checked here too, and not just in the button handler, because the test shortcuts
  // call this method directly.
  ExigirDireito(TnDireitoEmpresa::EditarFluxoAtividade, MsgSemDireitoEditarFluxoAtividade);
  ExigirConfiguracao();
  {
    // the catalogue's screen over that one copy, modally; its rights control is off meanwhile
    std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(QStringLiteral("TnKivDMKIVOATIVIDADES"));
    // The module is created by its class name, so its type is not known here; the cast finds out
    // whether it can edit company copies. The inner block ends the module's life before the grid
    // is read again.
    auto* cadastro = dynamic_cast<InKivCadastroDeConfiguracaoDeEmpresa*>(dm.get());
    if (!cadastro) throw Exception(QStringLiteral("O cadastro de atividades não edita cópias de empresas."));
    cadastro->EditarRegistro(AAtividadeId);
  }
  AtualizarAtividade(AAtividadeId);
}

void TnKivDPEditarConfiguracaoEmpresa::EditarFluxo(qint64 AFluxoId) {
  ExigirDireito(TnDireitoEmpresa::EditarFluxoAtividade, MsgSemDireitoEditarFluxoAtividade);
  ExigirConfiguracao();
  {
    std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(QStringLiteral("TnKivDMKIVOFLUXOS"));
    auto* cadastro = dynamic_cast<InKivCadastroDeConfiguracaoDeEmpresa*>(dm.get());
    if (!cadastro) throw Exception(QStringLiteral("O cadastro de fluxos não edita cópias de empresas."));
    cadastro->EditarRegistro(AFluxoId);
  }
  // The whole flow is read again, with its activities, and not just its own row, since the flow's
  // screen may have been used to change them.
  AtualizarFluxo(AFluxoId);
}

void TnKivDPEditarConfiguracaoEmpresa::ExcluirAtividade(qint64 AAtividadeId) {
  ExigirDireito(TnDireitoEmpresa::ExcluirFluxoAtividade, MsgSemDireitoExcluirFluxoAtividade);
  ExigirConfiguracao();
  if (!TnKivUtilitarios::PromptConfirmar(QStringLiteral("Deseja realmente excluir a atividade selecionada?"))) return;
  // Validation returns the reason for a refusal, and a blank text means the deletion may go on. It
  // is made after the confirmation, so it reflects the data at that moment and not when the
  // question appeared.
  const QString motivo = AtividadesDAO().ValidarExclusaoAtividade(AAtividadeId);
  if (!motivo.trimmed().isEmpty()) {
    TnKivUtilitarios::ShowMessageError(QStringLiteral("Não é possível excluir a atividade selecionada: ") + motivo);
    return;
  }
  NkivEscritores::ExclusaoCopiaAtividade.EmTransacao([&] { AtividadesDAO().ExcluirAtividade(AAtividadeId); });
  AvisarAlteracao();
  // Reads the flow again instead of removing one row, so the remaining activities appear as the
  // database now has them. This works because the cursor of the flows has not moved.
  AtualizarFluxo(FluxoAtual());
}

void TnKivDPEditarConfiguracaoEmpresa::ExcluirFluxo(qint64 AFluxoId) {
  ExigirDireito(TnDireitoEmpresa::ExcluirFluxoAtividade, MsgSemDireitoExcluirFluxoAtividade);
  ExigirConfiguracao();
  if (!TnKivUtilitarios::PromptConfirmar(QStringLiteral("Deseja realmente excluir o fluxo selecionado?"))) return;
  const QString motivo = FluxosDAO().ValidarExclusaoFluxo(AFluxoId);
  if (!motivo.trimmed().isEmpty()) {
    TnKivUtilitarios::ShowMessageError(QStringLiteral("Não é possível excluir o fluxo selecionado: ") + motivo);
    return;
  }
  NkivEscritores::ExclusaoCopiaFluxo.EmTransacao([&] { FluxosDAO().ExcluirFluxo(AFluxoId); });
  AvisarAlteracao();
  // Everything is loaded again, since the flow leaves together with its activities. The cursor
  // ends on the first flow.
  Carregar(FConfiguracaoId);
}

void TnKivDPEditarConfiguracaoEmpresa::AdicionarAtividadesFluxo(qint64 AFluxoId) {
  ExigirDireito(TnDireitoEmpresa::AdicionarFluxoAtividade, MsgSemDireitoAdicionar);
  ExigirConfiguracao();
  if (AFluxoId == 0) return;
  // the templates not copied into this flow yet (a copy without a template leaves the list as it is)
  const QString escolhidas = TnKivUtilConsultas::ConsultarDCModal(
      QStringLiteral("TnKivDCATIVIDADEDETALHADO"), QStringLiteral("ID"),
      QStringLiteral("ID not in (select a.OWNERID from KIVOFLUXOATIVIDADES FA join KIVOATIVIDADES a on "
                     "a.ID = FA.ATIVIDADEID where FA.FLUXOID = %1 and a.OWNERID is not null)")
          .arg(Literal(AFluxoId)));
  // Only the ids this check returns are copied. A blank result covers both a selection that was
  // cancelled and one in which no activity passed, and in either case nothing is written.
  const QString validas = TnKivUtilitariosAtividades::ValidarAtividadesComPeriodicidadeERetornarCorretas(escolhidas);
  if (validas.trimmed().isEmpty()) return;
  const QList<qint64> novas =
      UtilDuplicacao().DuplicarAtividadesNoFluxo(AFluxoId, TnKivUtilitarios::StrToLargeIntArray(validas), true);
  // The new ids are joined below into an "in" list, 81 and 82 giving "A.ID in (81,82)". An empty
  // list would be invalid SQL, which is one more reason to stop here.
  if (novas.isEmpty()) return;
  AvisarAlteracao();
  QStringList ids;
  for (qint64 id : novas) ids << QString::number(id);
  auto q = ConsultarArvore(QStringLiteral("C.ID = %1 and A.ID in (%2)").arg(Literal(FConfiguracaoId), ids.join(u',')));
  // The activities grid follows the current flow, so the cursor must be on the flow that received
  // the copies before they are added. It is moved only when needed.
  if (FluxoAtual() != AFluxoId) FCdsFluxos->FindKey({AFluxoId});
  AdicionarAtividadesDaQuery(*q, AFluxoId);
}

void TnKivDPEditarConfiguracaoEmpresa::AdicionarFluxos() {
  ExigirDireito(TnDireitoEmpresa::AdicionarFluxoAtividade, MsgSemDireitoAdicionar);
  ExigirConfiguracao();
  // the configuration may have gone meanwhile: never copy into a procedure nothing points at
  if (!TnKivUtilConsultas::ExisteRegistro(QStringLiteral("KIVOCONFIGURACAO"),
                                          QStringLiteral("ID = %1 and PROCEDIMENTOID = %2")
                                              .arg(Literal(FConfiguracaoId), Literal(FProcedimentoId)))) {
    // The screen is emptied before the error is raised, so that the user is not left looking at
    // flows that belong to a configuration no longer there.
    Descarregar();
    throw Exception(MsgSemConfiguracao);
  }
  // The condition on a null OWNERID is needed because in SQL a "not in" over a list containing a
  // null is not true for any row: one copy without a template would empty the whole selection.
  const QString escolhidos = TnKivUtilConsultas::ConsultarDCModal(
      QStringLiteral("TnKivDCKIVOFLUXOS"), QStringLiteral("ID"),
      QStringLiteral("ID not in (select a.OWNERID from KIVOPROCEDIMENTOFLUXOS FA join KIVOFLUXOS a on "
                     "a.ID = FA.FLUXOID where FA.PROCEDIMENTOID = %1 and a.OWNERID is not null)")
          .arg(Literal(FProcedimentoId)));
  const QList<qint64> fluxos = TnKivUtilitarios::StrToLargeIntArray(escolhidos);
  if (fluxos.isEmpty()) return;
  UtilDuplicacao().DuplicarFluxosNoProcedimento(FProcedimentoId, fluxos, true);
  AvisarAlteracao();
  // New flows arrive with their own activities, so the entire tree is read again instead of adding
  // rows as is done for single activities.
  Carregar(FConfiguracaoId);
}

void TnKivDPEditarConfiguracaoEmpresa::AvisarAlteracao() {
  // Called after each write made by this window, with the DAO's own list of tables, so a table
  // added to the configuration there is announced from here without a change.
  Nutiltabelas::AvisarAlteracao(TnKivConfiguracaoEmpresaDAO::TabelasDaConfiguracao());
}

// ---- test automation -------------------------------------------------------------------------------------------------

std::vector<TnKivAtalhoTeste> TnKivDPEditarConfiguracaoEmpresa::AtalhosTeste() {
  // the current rows' actions; each does nothing on an empty grid
  const auto atividade = [this](void (TnDP::*AAcao)(qint64)) {
    // The method pointer is copied into the returned function, which outlives this call. The row
    // is read when the shortcut is pressed, not when the list is built, so it acts on whatever
    // activity is current then.
    return [this, AAcao] {
      if (!FCdsAtividades->IsEmpty()) (this->*AAcao)(FCdsAtividades->FieldByName(kCodigoAtividade).AsLargeInt());
    };
  };
  const auto fluxo = [this](void (TnDP::*AAcao)(qint64)) {
    return [this, AAcao] {
      if (!FCdsFluxos->IsEmpty()) (this->*AAcao)(FCdsFluxos->FieldByName(kCodigoFluxo).AsLargeInt());
    };
  };
  // The entries for editing, deleting and adding go straight to the action methods, without the
  // button handlers; each of those methods checks its own right and that a configuration is
  // loaded.
  return {
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaEditarAtividade"), QStringLiteral("Ctrl+Shift+A"),
       atividade(&TnDP::EditarAtividade)},
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaExcluirAtividade"), QStringLiteral("Ctrl+Shift+X"),
       atividade(&TnDP::ExcluirAtividade)},
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaClassificacaoAtiv"), QStringLiteral("Ctrl+Shift+C"),
       [this] { MenuClassificacaoAtividades(); }},
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaEditarFluxo"), QStringLiteral("Ctrl+Shift+F"),
       fluxo(&TnDP::EditarFluxo)},
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaExcluirFluxo"), QStringLiteral("Ctrl+Shift+L"),
       fluxo(&TnDP::ExcluirFluxo)},
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaAddAtivFluxo"), QStringLiteral("Ctrl+Shift+D"),
       fluxo(&TnDP::AdicionarAtividadesFluxo)},
      {QStringLiteral("ActnKivDPEditarConfiguracaoEmpresaClassifFluxo"), QStringLiteral("Ctrl+Shift+I"),
       [this] { MenuClassificacaoFluxos(); }},
  };
}
