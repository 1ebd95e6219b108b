/*
 * Lets the user pick a template procedure, tick its flows and activities, tick establishments with
 * an activation date, and create the configurations in one save. Three in-memory datasets back the
 * grids; the activities follow the current flow through a master link, which is taken off while
 * they are loaded or collected. Executar loads the establishments, leaving the procedure parameter
 * loads the flows, and actGravarExecute validates, confirms, runs the creator and removes the
 * saved rows. Row events keep the date button and the save state current, except during bulk
 * changes, which suspend them by a flag and refresh afterwards.
 */
#include "generation/nKivDPCriarConfiguracoesEmpresas_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QStringList>

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPCriarConfiguracoesEmpresas>(
                                               TnKivDPCriarConfiguracoesEmpresas::NomeClasse)});

using TnDP = TnKivDPCriarConfiguracoesEmpresas;

using Nutiltexto::Latin1;

// SELECIONADO is the tick column of all three datasets; CODIGOFLUXO is the key of the flows and
// the field that links the activities to them.
const QString kSelecionado = QStringLiteral("SELECIONADO");
const QString kData = QStringLiteral("DATA");
const QString kCodigoFluxo = QStringLiteral("CODIGOFLUXO");

// The rows of the dataset as it stands (no cursor moved, no pending edit posted): the bookmarks whose field reads true.
QVector<TnBookmark> LinhasMarcadas(const TnClientDataSet& ACds, const QString& ACampo) {
  // The answer is a separate list, so callers can move the cursor, edit or delete while walking
  // it. Only visible rows count: under the master link, the activities of other flows are left
  // out.
  QVector<TnBookmark> r;
  const int campo = ACds.FieldByName(ACampo).Index();
  for (TnBookmark b : ACds.LinhasVisiveis())
    if (ACds.ValorLinha(b, campo).toBool()) r << b;
  return r;
}

// Runs AProc with the progress frame over the dialog's window (none without one) showing ATexto.
void ComProgresso(const TnDMPowerParam& ADM, const QString& ATexto, const std::function<void(InProgresso*)>& AProc) {
  // The frame lives until AProc returns or throws. AProc gets null when there is no window, so it
  // must accept that.
  const std::unique_ptr<InProgresso> p = ADM.CriarProgressoForm();
  if (p) p->Texto(ATexto);
  AProc(p.get());
}

}  // namespace

TnKivDPCriarConfiguracoesEmpresas::TnKivDPCriarConfiguracoesEmpresas() {
  SetCaption(QStringLiteral("Criar Configurações de Empresas"));
  AddParam({.Nome = Latin1(pProcedimento),
            .Caption = QStringLiteral("Procedimento"),
            .Tipo = TnTipoParametro::Link,
            .Dicionario = QStringLiteral("CODKPROCEDIMENTO"),
            .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = Latin1(pCodigoEmpresa), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  AddParam({.Nome = Latin1(pCodigoEstab), .Dicionario = QStringLiteral("CODIGOESTAB")});
  // Mandatory with default 0, which makes GetSqlEmpresas leave out establishments already closed.
  AddParam({.Nome = Latin1(pEmpresasInativas),
            .Caption = QStringLiteral("Listar Empresas Inativas"),
            .Dicionario = QStringLiteral("DICSIMNAO"),
            .Padrao = QStringLiteral("0"),
            .Obrigatorio = true});
  CriarDataSets();
  FToolButtonDefinirData = &CriarToolButton(CaptionDefinirData, CaptionDefinirData, QStringLiteral("146"),
                                            QStringLiteral("F11"), [this] { PedirDataAtivacao(); });
}

// The form (the base's) goes before the datasets and grid managers it shows.
TnKivDPCriarConfiguracoesEmpresas::~TnKivDPCriarConfiguracoesEmpresas() {
  DestruirForm();
  // The handlers capture this dialog and touch its datasets, so they are disconnected while the
  // datasets still exist.
  FConexoes.clear();
}

void TnKivDPCriarConfiguracoesEmpresas::CriarDataSets() {
  using F = TnFieldType;
  // DATAULTIMADESATIV is only shown and compared; DATA is the activation date of the configuration
  // to be created. ValidarDataAtivacao sets one against the other.
  FCdsEmpresas = TnClientDataSet::Novo(
      {{.Nome = "SELECIONADO", .Tipo = F::ftBoolean, .Titulo = " "},
       {.Nome = "CODIGOEMPRESA", .Tipo = F::ftInteger, .Titulo = "Empresa"},
       {.Nome = "CODIGOESTAB", .Tipo = F::ftInteger, .Titulo = "Filial"},
       {.Nome = "RAZAOSOCIAL", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Razão Social", .Largura = 40},
       {.Nome = "INSCFEDERAL", .Tipo = F::ftString, .Tamanho = 20, .Titulo = "CNPJ"},
       {.Nome = "DATAULTIMADESATIV", .Tipo = F::ftDate, .Titulo = "Última desativação"},
       {.Nome = "DATA", .Tipo = F::ftDate, .Titulo = "A partir de"}});

  // The index on CODIGOFLUXO serves FindKey while loading, and gives the ascending order in which
  // the flows are handed to the creator.
  FCdsFluxos = TnClientDataSet::Novo(
      {{.Nome = "SELECIONADO", .Tipo = F::ftBoolean, .Titulo = " "},
       {.Nome = "CODIGOFLUXO", .Tipo = F::ftLargeint, .Titulo = "Código"},
       {.Nome = "NOME", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Fluxo"},
       {.Nome = "DEPARTAMENTO", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Departamento"},
       {.Nome = "INFORMACOES", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Informações"}},
      kCodigoFluxo);

  // The index starts with the flow because that is the field the master link selects on.
  FCdsAtividades = TnClientDataSet::Novo(
      {{.Nome = "SELECIONADO", .Tipo = F::ftBoolean, .Titulo = " "},
       {.Nome = "CODIGOATIVIDADE", .Tipo = F::ftLargeint, .Titulo = "Código"},
       {.Nome = "NOME", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Atividade"},
       {.Nome = "TIPO", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Tipo"},
       {.Nome = "AMBITO", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Âmbito"},
       {.Nome = "CODIGOFLUXO", .Tipo = F::ftLargeint, .Titulo = "Fluxo", .Visivel = false}},
      QStringLiteral("CODIGOFLUXO;CODIGOATIVIDADE"));
  // the activities of the flow the user is on
  FCdsAtividades->SetMasterSource(FCdsFluxos.get(), kCodigoFluxo, kCodigoFluxo);

  FGerenteEmpresas = std::make_unique<TnGerentecxGrid>(FCdsEmpresas.get(), nullptr, QStringLiteral("CriarConfEmpresas"));
  FGerenteFluxos = std::make_unique<TnGerentecxGrid>(FCdsFluxos.get(), nullptr, QStringLiteral("CriarConfFluxos"));
  FGerenteAtividades =
      std::make_unique<TnGerentecxGrid>(FCdsAtividades.get(), nullptr, QStringLiteral("CriarConfAtividades"));
}

void TnKivDPCriarConfiguracoesEmpresas::DataModuleCreate() {
  TnDMPowerParamTab::DataModuleCreate();
  SetActionGravar(true);
  SetActionCancelar(true);
  SetMsgExibir(true);
}

void TnKivDPCriarConfiguracoesEmpresas::AntesConfigurar() {
  TnDMPowerParamTab::AntesConfigurar();
  // Keeps AtualizarProcedimento from loading anything while the parameters are being set up;
  // Executar turns it on once the establishments are loaded.
  FHabilitarChangeProcedimento = false;
}

// Sets up what needs the configured form: the tab, the select-all headers, the grid columns and
// the dataset handlers. The handlers are connected last, and the dialog starts with nothing to
// save and the date button off.
void TnKivDPCriarConfiguracoesEmpresas::DepoisConfigurar() {
  TnDMPowerParamTab::DepoisConfigurar();
  FDeveGerenciarEnabledBotaoDefinirDatas = true;
  FTabEmpresas = CriarTab(QStringLiteral("Empresas"));

  // select-all headers; the activities' touches only the flow the user is on
  FGerSelecFluxos = std::make_unique<TnKivGerenciadorSelecionador>();
  FGerSelecFluxos->Configurar(FGerenteFluxos.get(), FCdsFluxos.get(), kSelecionado);
  FGerSelecAtividades = std::make_unique<TnKivGerenciadorSelecionador>();
  FGerSelecAtividades->Configurar(FGerenteAtividades.get(), FCdsAtividades.get(), kSelecionado, FCdsFluxos.get(),
                                  kCodigoFluxo);
  FGerSelecEmpresas = std::make_unique<TnKivGerenciadorSelecionador>();
  FGerSelecEmpresas->Configurar(FGerenteEmpresas.get(), FCdsEmpresas.get(), kSelecionado);
  // The header click goes through this dialog's own method, so that the button and the save state
  // are worked out once for the whole list and not for each row.
  FGerSelecEmpresas->OnChangePin = [this] { InverterSelecaoTodasEmpresas(); };

  for (TnGerentecxGrid* g : {FGerenteEmpresas.get(), FGerenteFluxos.get(), FGerenteAtividades.get()}) {
    TnKivUtilGrid::ConfigurarBasico(*g);
    // only the tick (and the establishments' date) is the user's to change
    TnKivUtilGrid::DisableFields(*g, g == FGerenteEmpresas.get() ? *FCdsEmpresas
                                     : g == FGerenteFluxos.get() ? *FCdsFluxos
                                                                  : *FCdsAtividades,
                                 g == FGerenteEmpresas.get() ? QStringLiteral("SELECIONADO;DATA") : kSelecionado);
  }
  // the establishments' columns within half of a laptop's screen
  for (const auto& [coluna, largura] : {std::pair{"SELECIONADO", 24}, std::pair{"CODIGOEMPRESA", 60},
                                        std::pair{"CODIGOESTAB", 45}, std::pair{"RAZAOSOCIAL", 230},
                                        std::pair{"INSCFEDERAL", 125}, std::pair{"DATAULTIMADESATIV", 115},
                                        std::pair{"DATA", 85}})
    if (TnGerenteColuna* c = FGerenteEmpresas->GetColuna(Latin1(coluna))) c->SetLargura(largura);
  if (TnGerenteColuna* c = FGerenteFluxos->GetColuna(QStringLiteral("NOME"))) c->SetLargura(220);
  if (TnGerenteColuna* c = FGerenteAtividades->GetColuna(QStringLiteral("NOME"))) c->SetLargura(260);
  FGerenteAtividades->SetVisibleColumn(kCodigoFluxo, false);

  // typing a date ticks the row, clearing it unticks it
  FConexoes.push_back(FCdsEmpresas->FieldByName(kData).OnChange.Conectar([this](TnField& AData) {
    // The tick is written only when it differs. A date typed on an unticked row ticks it;
    // replacing one date by another leaves the tick alone. The link is one way: ticking a row
    // fills in no date, so a ticked row may lack one, and Validar refuses it.
    TnField& s = FCdsEmpresas->FieldByName(kSelecionado);
    if (s.AsBoolean() != !AData.IsNull()) s.SetAsBoolean(!AData.IsNull());
  }));
  FConexoes.push_back(FCdsEmpresas->AfterPost.Conectar([this](TnClientDataSet&) { AposAlterarEmpresa(); }));
  FConexoes.push_back(FCdsEmpresas->AfterDelete.Conectar([this](TnClientDataSet&) { AposAlterarEmpresa(); }));

  SetTemAlteracao(false);
  FToolButtonDefinirData->SetHabilitado(false);
}

// ---- the establishments ------------------------------------------------------------------------------------------

QString TnKivDPCriarConfiguracoesEmpresas::GetSqlEmpresas() const {
  // The subquery reduces each establishment's configurations to its latest deactivation date. The
  // left join keeps establishments that never had one, with a null date.
  QString sql = QStringLiteral(
      "select e.CODIGOEMPRESA, e.CODIGOESTAB, e.NOMEESTAB, e.APELIDOESTAB, e.TIPOINSCR, e.INSCRFEDERAL, "
      "e.DATAENCERATIV, td.DATAULTIMADESATIVACAO from ESTAB e left join (select c2.CODIGOEMPRESA, c2.CODIGOESTAB, "
      "max(c2.DATADESATIVACAO) DATAULTIMADESATIVACAO from KIVOCONFIGURACAO c2 group by c2.CODIGOEMPRESA, "
      "c2.CODIGOESTAB) td on td.CODIGOEMPRESA = e.CODIGOEMPRESA and td.CODIGOESTAB = e.CODIGOESTAB");
  // Establishments with an active configuration aren't offered, because the creator would refuse
  // them. This condition is always present, so the where clause built below is never empty.
  QStringList condicoes{QStringLiteral(
      "not exists (select 1 from KIVOCONFIGURACAO c where c.CODIGOEMPRESA = e.CODIGOEMPRESA and "
      "c.CODIGOESTAB = e.CODIGOESTAB and c.DATADESATIVACAO is null)")};
  const TnConfiguracaoUsuario& usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  // the user's groups: a test of existence, so an establishment two groups reach is listed once
  if (!usuario.TodosDireitos)
    condicoes << QStringLiteral("exists (select 1 from KIVOGRUPOUSUESTAB pe join KIVOGRUPOUSUUSUARIO pf on "
                                "pf.CODKGRUPOUSU = pe.CODIGOGRUPOUSUARIO where pe.CODIGOEMPRESA = e.CODIGOEMPRESA and "
                                "pe.CODIGOESTAB = e.CODIGOESTAB and pf.CODIGOUSUARIO = %1)")
                     .arg(Nutil::ValorParaSQL(usuario.Codigo));
  // An empty parameter adds no condition. The parentheses keep the operators inside the interval
  // filter from mixing with the ands that join the conditions.
  const QString empresas = Param(Latin1(pCodigoEmpresa)).GetAsString().trimmed();
  if (!empresas.isEmpty()) condicoes << u'(' + Nutilinclusao::FilterInterval(QStringLiteral("e.CODIGOEMPRESA"), empresas) + u')';
  const QString estabs = Param(Latin1(pCodigoEstab)).GetAsString().trimmed();
  if (!estabs.isEmpty()) condicoes << u'(' + Nutilinclusao::FilterInterval(QStringLiteral("e.CODIGOESTAB"), estabs) + u')';
  // An establishment whose closing date is still to come counts as open: closed from next month,
  // it is listed today.
  if (Param(Latin1(pEmpresasInativas)).GetAsInteger() == 0)
    condicoes << QStringLiteral("(e.DATAENCERATIV is null or e.DATAENCERATIV > %1)").arg(Nutil::ValorParaSQL(Nutil::Now()));
  return sql + QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and ")) +
         QStringLiteral(" order by e.CODIGOEMPRESA, e.CODIGOESTAB");
}

void TnKivDPCriarConfiguracoesEmpresas::CarregarEmpresas() {
  // Suspends AposAlterarEmpresa, which would otherwise scan the whole list after each posted row.
  FDeveGerenciarEnabledBotaoDefinirDatas = false;
  TnControlesDesligadosEscopo controles(*FCdsEmpresas);
  // Declared after controles, so it runs before the controls come back: the grid reappears on the
  // first row. It also runs when the query raises, so the flag can't stay off.
  const auto fim = qScopeGuard([this] {
    FCdsEmpresas->First();
    FDeveGerenciarEnabledBotaoDefinirDatas = true;
    AtualizarBotaoDefinirData();
  });
  ComProgresso(*this, QStringLiteral("Carregando empresas..."), [this](InProgresso*) {
    TnKivUtilitarios::ExecSql(GetSqlEmpresas(), [this](TnClientDataSet& q) {
      const QString nome = q.FieldByName(QStringLiteral("NOMEESTAB")).AsString();
      const QString apelido = q.FieldByName(QStringLiteral("APELIDOESTAB")).AsString().trimmed();
      FCdsEmpresas->Append();
      FCdsEmpresas->FieldByName(kSelecionado).SetAsBoolean(false);
      FCdsEmpresas->FieldByName(QStringLiteral("CODIGOEMPRESA")).SetValue(q.FieldByName(QStringLiteral("CODIGOEMPRESA")).Value());
      FCdsEmpresas->FieldByName(QStringLiteral("CODIGOESTAB")).SetValue(q.FieldByName(QStringLiteral("CODIGOESTAB")).Value());
      // "Comercial" with the nickname "Centro" becomes "Comercial - Centro"; without a nickname
      // the name stands alone. The cut at 100 matches the field's size.
      FCdsEmpresas->FieldByName(QStringLiteral("RAZAOSOCIAL"))
          .SetAsString((apelido.isEmpty() ? nome : nome + QStringLiteral(" - ") + apelido).left(100));
      FCdsEmpresas->FieldByName(QStringLiteral("INSCFEDERAL")).SetAsString(q.FieldByName(QStringLiteral("INSCRFEDERAL")).AsString());
      const TnField& ultima = q.FieldByName(QStringLiteral("DATAULTIMADESATIVACAO"));
      // A null stays null, which ValidarDataAtivacao reads as no earlier deactivation to respect.
      if (!ultima.IsNull()) FCdsEmpresas->FieldByName(QStringLiteral("DATAULTIMADESATIV")).SetAsDate(ultima.AsDate());
      FCdsEmpresas->Post();
    });
  });
}

// Each run starts from nothing: rows, ticks, dates and the chosen procedure are dropped before the
// establishments are read with the current parameters.
void TnKivDPCriarConfiguracoesEmpresas::Executar() {
  TnDMPowerParamTab::Executar();
  FCdsEmpresas->Esvaziar();
  LimparProcedimento();
  AtualizarTemAlteracao();
  CarregarEmpresas();
  // Only now may the procedure parameter load flows; before this point it was being cleared.
  FHabilitarChangeProcedimento = true;
  AtualizarBotaoDefinirData();
  if (TnGerenteColuna* c = FGerenteEmpresas->GetColuna(kData)) c->SetEditor(TnTipoEditor::Data);
  SetEnabledColumnsEmpresa(false);
  SetTabAtual(FTabEmpresas);
}

void TnKivDPCriarConfiguracoesEmpresas::SetEnabledColumnsEmpresa(bool AValor) {
  for (const char* c : {"CODIGOEMPRESA", "CODIGOESTAB", "RAZAOSOCIAL", "INSCFEDERAL", "DATAULTIMADESATIV"})
    if (TnGerenteColuna* coluna = FGerenteEmpresas->GetColuna(Latin1(c))) coluna->SetEnabled(AValor);
}

// Scans every row on each call, one reason why bulk changes suspend the row handler.
bool TnKivDPCriarConfiguracoesEmpresas::AlgumaEmpresaSelecionada() const {
  return !LinhasMarcadas(*FCdsEmpresas, kSelecionado).isEmpty();
}

void TnKivDPCriarConfiguracoesEmpresas::AtualizarBotaoDefinirData() {
  FToolButtonDefinirData->SetHabilitado(TabAtual() == FTabEmpresas && AlgumaEmpresaSelecionada());
}

// Saving needs the establishments' tab, a loaded procedure and at least one tick.
// FProcedimentoAtual stands for "loaded", not "typed": it is 0 until the flows and activities have
// been read, so a refused procedure keeps the save off.
void TnKivDPCriarConfiguracoesEmpresas::AtualizarTemAlteracao() {
  SetTemAlteracao(TabAtual() == FTabEmpresas && FProcedimentoAtual != 0 && AlgumaEmpresaSelecionada());
}

void TnKivDPCriarConfiguracoesEmpresas::AposAlterarEmpresa() {
  // In spite of its name the flag holds back both updates below. Whoever turns it off must refresh
  // both states when done; RemoverEmpresasSelecionadas leaves that to actGravarExecute.
  if (!FDeveGerenciarEnabledBotaoDefinirDatas) return;
  AtualizarBotaoDefinirData();
  AtualizarTemAlteracao();
}

// On tab 0 there is nothing to save and no row to date, so both go off whatever is ticked. Back on
// the establishments' tab they are worked out again from the rows.
void TnKivDPCriarConfiguracoesEmpresas::MudouTab(int AIndice) {
  TnDMPowerParamTab::MudouTab(AIndice);
  if (AIndice == 0) {
    SetTemAlteracao(false);
    FToolButtonDefinirData->SetHabilitado(false);
  } else if (AIndice == FTabEmpresas) {
    AtualizarBotaoDefinirData();
    AtualizarTemAlteracao();
  }
}

void TnKivDPCriarConfiguracoesEmpresas::InverterSelecaoTodasEmpresas() {
  FDeveGerenciarEnabledBotaoDefinirDatas = false;
  // The flag comes back on only when the method ends. The two updates below are called directly
  // and don't depend on it.
  const auto fim = qScopeGuard([this] { FDeveGerenciarEnabledBotaoDefinirDatas = true; });
  FGerSelecEmpresas->Toggle();
  AtualizarBotaoDefinirData();
  // the save follows the ticks here too: all ticked at once is something to save
  AtualizarTemAlteracao();
}

void TnKivDPCriarConfiguracoesEmpresas::DefinirDatasEmpresasSelecionadas(const QDate& AData) {
  // Posts a row still being edited, so that a tick just made counts when the ticked rows are
  // collected. It comes before the flag is turned off.
  FCdsEmpresas->CheckBrowseMode();
  FDeveGerenciarEnabledBotaoDefinirDatas = false;
  const auto fim = qScopeGuard([this] {
    FCdsEmpresas->First();
    FGerenteEmpresas->SelectionModel()->clearSelection();
    FDeveGerenciarEnabledBotaoDefinirDatas = true;
    AtualizarBotaoDefinirData();
    AtualizarTemAlteracao();
  });
  // The list is complete before the first edit, so posting rows can't disturb the walk.
  for (TnBookmark b : LinhasMarcadas(*FCdsEmpresas, kSelecionado)) {
    FCdsEmpresas->GotoBookmark(b);
    FCdsEmpresas->Edit();
    FCdsEmpresas->FieldByName(kData).SetAsDate(AData);
    FCdsEmpresas->Post();
  }
}

// Cancelling the question changes no row.
void TnKivDPCriarConfiguracoesEmpresas::PedirDataAtivacao() {
  QDate data;
  if (Ndialogs::nInputQueryData(QStringLiteral("Informe uma data de ativação"),
                                QStringLiteral("Informe uma data de ativação"), data))
    DefinirDatasEmpresasSelecionadas(data);
}

// Flips the tick of the current row only. An inactive or empty dataset has no row to edit and is
// left alone.
void TnKivDPCriarConfiguracoesEmpresas::InverterSelecao(TnClientDataSet& ACds) {
  if (!ACds.Active() || ACds.IsEmpty()) return;
  ACds.Edit();
  TnField& f = ACds.FieldByName(kSelecionado);
  f.SetAsBoolean(!f.AsBoolean());
  ACds.Post();
}

// Offers the current row's date as the starting value and, when confirmed, replaces it. The change
// handler of the date field then ticks the row.
void TnKivDPCriarConfiguracoesEmpresas::InformarDataAtivacaoAtual() {
  if (FCdsEmpresas->IsEmpty()) return;
  QDate data = FCdsEmpresas->FieldByName(kData).AsDate();
  if (!Ndialogs::nInputQueryData(QStringLiteral("Informe a data de ativação"),
                                 QStringLiteral("Informe a data de ativação"), data))
    return;
  FCdsEmpresas->Edit();
  FCdsEmpresas->FieldByName(kData).SetAsDate(data);
  FCdsEmpresas->Post();
}

// Each shortcut acts on the row its dataset is on. For the activities this means a row of the
// current flow, because of the master link.
std::vector<TnKivAtalhoTeste> TnKivDPCriarConfiguracoesEmpresas::AtalhosTeste() {
  return {{QStringLiteral("InverterSelecaoEmpresa"), QStringLiteral("Ctrl+Shift+E"),
           [this] { InverterSelecao(*FCdsEmpresas); }},
          {QStringLiteral("InverterSelecaoFluxo"), QStringLiteral("Ctrl+Shift+F"), [this] { InverterSelecao(*FCdsFluxos); }},
          {QStringLiteral("InverterSelecaoAtividade"), QStringLiteral("Ctrl+Shift+A"),
           [this] { InverterSelecao(*FCdsAtividades); }},
          {QStringLiteral("InformarDataAtivacao"), QStringLiteral("Ctrl+Shift+D"), [this] { InformarDataAtivacaoAtual(); }}};
}

// ---- the procedure -----------------------------------------------------------------------------------------------

void TnKivDPCriarConfiguracoesEmpresas::LimparProcedimento() {
  // The remembered procedure and the parameter are emptied together. If only one were, the next
  // AtualizarProcedimento would see a difference and act on it.
  FProcedimentoAtual = 0;
  FNomeProcedimento.clear();
  Param(Latin1(pProcedimento)).Clear(TnNotificacao::Nunca);
  FCdsFluxos->Esvaziar();
  FCdsAtividades->Esvaziar();
  OnProcedimentoAlterado();
}

// The name is compared without regard to case. Leaving any other parameter does nothing beyond the
// base's work.
void TnKivDPCriarConfiguracoesEmpresas::npqPowerParamParamExit(TnParam& AParam) {
  TnDMPowerParamTab::npqPowerParamParamExit(AParam);
  if (AParam.Nome().compare(Latin1(pProcedimento), Qt::CaseInsensitive) == 0) AtualizarProcedimento();
}

void TnKivDPCriarConfiguracoesEmpresas::AtualizarProcedimento() {
  if (!FHabilitarChangeProcedimento) return;
  // Declared first, so it runs last: the save state is worked out after OnProcedimentoAlterado and
  // with the final FProcedimentoAtual, also when loading raises.
  const auto fim = qScopeGuard([this] { AtualizarTemAlteracao(); });
  const qint64 valor = Param(Latin1(pProcedimento)).GetAsLargeInt();
  // The same procedure as before keeps the user's ticks; reloading would tick everything again.
  if (valor == FProcedimentoAtual) return;
  // what was shown belonged to the other procedure; until this one loads, none is
  FProcedimentoAtual = 0;
  FNomeProcedimento.clear();
  const auto avisar = qScopeGuard([this] { OnProcedimentoAlterado(); });
  FCdsFluxos->Esvaziar();
  FCdsAtividades->Esvaziar();
  if (valor != 0) CarregarDadosProcedimento(valor);
  // Set only after a successful load. Going from procedure 7 to 9, it passes through 0; if 9 is
  // refused it stays 0, so leaving the parameter again with 9 tries once more.
  FProcedimentoAtual = valor;
  if (valor != 0)
    FNomeProcedimento = Nutildb::PegarValorCampo(QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("NOME"),
                                                 QStringLiteral("ID = %1").arg(Nutil::ValorParaSQL(valor)))
                            .toString();
}

void TnKivDPCriarConfiguracoesEmpresas::CarregarDadosProcedimento(qint64 AProcedimento) {
  // Answers 1 only for a procedure that exists and has no owner, that is, a template. A company's
  // copy or an unknown id gives no 1 and is refused below, before any flow is read.
  const QVariant modelo = Nutildb::PegarValorCampo(
      QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("1"),
      QStringLiteral("ID = %1 and OWNERID is null").arg(Nutil::ValorParaSQL(AProcedimento)));
  if (Nutil::VarToIntDef(modelo, 0) != 1) {
    FProcedimentoAtual = 0;
    throw EnParam(Latin1(pProcedimento), MsgProcedimentoInvalido);
  }
  // loaded without the master link, so that every flow's activities go in whatever flow is current
  TnControlesDesligadosEscopo controlesFluxos(*FCdsFluxos), controlesAtividades(*FCdsAtividades);
  FCdsAtividades->SetMasterSource(nullptr, {}, {});
  // Runs before the two control scopes end, so the grids come back already linked and on their
  // first rows. It restores the link when the query raises as well.
  const auto fim = qScopeGuard([this] {
    FCdsAtividades->SetMasterSource(FCdsFluxos.get(), kCodigoFluxo, kCodigoFluxo);
    FCdsFluxos->First();
    FCdsAtividades->First();
  });
  ComProgresso(*this, QStringLiteral("Carregando fluxos e atividades..."), [&](InProgresso*) {
    // One row per flow and activity. The inner joins leave out a flow that has no activity or no
    // department, while an activity without scope or type still comes, with those texts empty.
    TnKivUtilitarios::ExecSql(
        QStringLiteral(
            "SELECT F.ID F_ID, F.NOME F_NOME, D.DESCRDPTOESCRIT D_NOME, F.INFORMACOES F_INFORMACOES, A.ID A_ID, "
            "A.NOME A_NOME, AM.NOME AM_NOME, T.NOME T_NOME FROM KIVOFLUXOS F JOIN KIVODEPARTAMENTOS D ON "
            "D.ID = F.DEPARTAMENTOID JOIN KIVOFLUXOATIVIDADES FA ON FA.FLUXOID = F.ID JOIN KIVOATIVIDADES A ON "
            "A.ID = FA.ATIVIDADEID LEFT JOIN KIVOAMBITOTIPOS AM ON AM.ID = A.AMBITOTIPOID LEFT JOIN KIVOATIVIDADETIPOS T "
            "ON T.ID = A.ATIVIDADETIPOID JOIN KIVOPROCEDIMENTOFLUXOS PF ON PF.FLUXOID = F.ID WHERE "
            "PF.PROCEDIMENTOID = %1 ORDER BY F_ID, A_ID")
            .arg(AProcedimento),
        [this](TnClientDataSet& q) {
          const qint64 fluxo = q.FieldByName(QStringLiteral("F_ID")).AsLargeInt();
          // Flow 5 with activities 8 and 9 arrives as two rows: the first adds the flow and
          // activity 8, the second finds the flow and adds only activity 9.
          if (!FCdsFluxos->FindKey({fluxo})) {
            FCdsFluxos->Append();
            // Everything starts ticked, so a user who changes nothing copies the whole procedure.
            FCdsFluxos->FieldByName(kSelecionado).SetAsBoolean(true);
            FCdsFluxos->FieldByName(kCodigoFluxo).SetAsLargeInt(fluxo);
            FCdsFluxos->FieldByName(QStringLiteral("NOME")).SetAsString(q.FieldByName(QStringLiteral("F_NOME")).AsString().left(100));
            FCdsFluxos->FieldByName(QStringLiteral("DEPARTAMENTO")).SetAsString(q.FieldByName(QStringLiteral("D_NOME")).AsString().left(100));
            FCdsFluxos->FieldByName(QStringLiteral("INFORMACOES"))
                .SetAsString(q.FieldByName(QStringLiteral("F_INFORMACOES")).AsString().left(100));
            FCdsFluxos->Post();
          }
          FCdsAtividades->Append();
          FCdsAtividades->FieldByName(kSelecionado).SetAsBoolean(true);
          FCdsAtividades->FieldByName(QStringLiteral("CODIGOATIVIDADE")).SetAsLargeInt(q.FieldByName(QStringLiteral("A_ID")).AsLargeInt());
          FCdsAtividades->FieldByName(kCodigoFluxo).SetAsLargeInt(fluxo);
          FCdsAtividades->FieldByName(QStringLiteral("NOME")).SetAsString(q.FieldByName(QStringLiteral("A_NOME")).AsString().left(100));
          FCdsAtividades->FieldByName(QStringLiteral("TIPO")).SetAsString(q.FieldByName(QStringLiteral("T_NOME")).AsString().left(50));
          FCdsAtividades->FieldByName(QStringLiteral("AMBITO")).SetAsString(q.FieldByName(QStringLiteral("AM_NOME")).AsString().left(50));
          FCdsAtividades->Post();
        },
        [] { throw EnParam(Latin1(pProcedimento), MsgProcedimentoSemAtividades); });
  });
}

QList<qint64> TnKivDPCriarConfiguracoesEmpresas::GetAtividadesSelecionadas(qint64 AFluxo) {
  // Posts a tick still being edited; LinhasMarcadas reads the rows as they stand.
  FCdsAtividades->CheckBrowseMode();
  // every activity of the flow, whichever flow the grid is on
  TnClientDataSet* mestre = FCdsAtividades->MasterSource();
  TnControlesDesligadosEscopo controles(*FCdsAtividades);
  FCdsAtividades->SetMasterSource(nullptr, {}, {});
  // Puts the link back before the controls are switched on again, so the grid doesn't show the
  // activities of every flow for a moment. With no link on entry, none is made.
  const auto fim = qScopeGuard([&] {
    if (mestre) FCdsAtividades->SetMasterSource(mestre, kCodigoFluxo, kCodigoFluxo);
  });
  const int fluxo = FCdsAtividades->FieldByName(kCodigoFluxo).Index();
  const int atividade = FCdsAtividades->FieldByName(QStringLiteral("CODIGOATIVIDADE")).Index();
  QList<qint64> r;
  // With the link off all flows' rows are visible, so the flow is compared here. With (5,8), (5,9)
  // and (6,3) ticked, flow 5 gives 8 and 9.
  for (TnBookmark b : LinhasMarcadas(*FCdsAtividades, kSelecionado))
    if (FCdsAtividades->ValorLinha(b, fluxo).toLongLong() == AFluxo) r << FCdsAtividades->ValorLinha(b, atividade).toLongLong();
  // The creator copies activities in the order given, so ascending ids are made certain here.
  std::sort(r.begin(), r.end());
  return r;
}

// ---- saving ------------------------------------------------------------------------------------------------------

QString TnKivDPCriarConfiguracoesEmpresas::ValidarDataAtivacao() const {
  // Checks the row the cursor is on and returns the message, or an empty text when the date is
  // good. The new date must come after the last deactivation: with that on 10 March, 10 March is
  // refused and 11 March passes.
  const TnField& data = FCdsEmpresas->FieldByName(kData);
  if (data.IsNull()) return MsgDataNaoInformada;
  const TnField& ultima = FCdsEmpresas->FieldByName(QStringLiteral("DATAULTIMADESATIV"));
  if (!ultima.IsNull() && ultima.AsDate() >= data.AsDate()) return MsgDataAnteriorDesativacao;
  return {};
}

// Fails in two ways: it raises when no procedure is given or no establishment is ticked, and
// returns false for a bad date, whose message has already been shown.
bool TnKivDPCriarConfiguracoesEmpresas::Validar() {
  if (Param(Latin1(pProcedimento)).GetAsLargeInt() == 0) {
    SetTabAtual(FTabEmpresas);
    throw EnParam(Latin1(pProcedimento), MsgProcedimentoObrigatorio);
  }
  const QVector<TnBookmark> marcadas = LinhasMarcadas(*FCdsEmpresas, kSelecionado);
  for (TnBookmark b : marcadas) {
    // ValidarDataAtivacao reads the current row, so the cursor has to move first. It stays on the
    // row in error.
    FCdsEmpresas->GotoBookmark(b);
    const QString erro = ValidarDataAtivacao();
    if (erro.isEmpty()) continue;
    TnKivUtilitarios::ShowMessageError(erro);
    // The tab comes to the front before the cell in it takes the focus.
    SetTabAtual(FTabEmpresas);
    FGerenteEmpresas->FocarCelula(b, kData);
    return false;
  }
  if (marcadas.isEmpty()) throw Exception(MsgNenhumaEmpresa);
  return true;
}

void TnKivDPCriarConfiguracoesEmpresas::actGravarExecute() {
  TnDMPowerParamTab::actGravarExecute();
  // The parameter may hold a value not loaded yet; this loads it, or raises, so that the flows
  // sent belong to the procedure saved. With the same value it leaves the ticks as they are.
  AtualizarProcedimento();
  FCdsEmpresas->CheckBrowseMode();
  if (!Validar() || !TnKivUtilitarios::PromptConfirmar(PerguntaConfirmar)) return;
  // If this raises, nothing below runs: the rows stay ticked with their dates, and the user can
  // correct the choice and save again.
  CriarConfiguracoesSelecionadas();
  Nutiltabelas::AvisarAlteracao(TnKivConfiguracaoEmpresaDAO::TabelasDaConfiguracao());
  // The saved establishments now have an active configuration and would be refused on a second
  // save, so they leave the list.
  RemoverEmpresasSelecionadas();
  AtualizarBotaoDefinirData();
  AtualizarTemAlteracao();
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Concluído"));
}

void TnKivDPCriarConfiguracoesEmpresas::CriarConfiguracoesSelecionadas() {
  TnKivCriadorConfiguracoesEmpresas criador;
  criador.SetProcedimento(Param(Latin1(pProcedimento)).GetAsLargeInt());
  // flows by ascending id (the dataset's index), each with its ticked activities
  const int codigo = FCdsFluxos->FieldByName(kCodigoFluxo).Index();
  // Only ticked flows are visited, so activities left ticked under an unticked flow don't go
  // along.
  for (TnBookmark b : LinhasMarcadas(*FCdsFluxos, kSelecionado)) {
    const qint64 fluxo = FCdsFluxos->ValorLinha(b, codigo).toLongLong();
    criador.AdicionarFluxo(fluxo, GetAtividadesSelecionadas(fluxo));
  }
  const int empresa = FCdsEmpresas->FieldByName(QStringLiteral("CODIGOEMPRESA")).Index();
  const int estab = FCdsEmpresas->FieldByName(QStringLiteral("CODIGOESTAB")).Index();
  const int data = FCdsEmpresas->FieldByName(kData).Index();
  // Rows go in the order of the dataset, and each gets its own copy of the procedure.
  for (TnBookmark b : LinhasMarcadas(*FCdsEmpresas, kSelecionado))
    criador.AdicionarEmpresa(FCdsEmpresas->ValorLinha(b, empresa).toInt(), FCdsEmpresas->ValorLinha(b, estab).toInt(),
                             FCdsEmpresas->ValorLinha(b, data).toDate());
  ComProgresso(*this, QStringLiteral("Criando configurações..."), [&](InProgresso* AProgresso) { criador.Executar(AProgresso); });
}

void TnKivDPCriarConfiguracoesEmpresas::RemoverEmpresasSelecionadas() {
  FDeveGerenciarEnabledBotaoDefinirDatas = false;
  TnControlesDesligadosEscopo controles(*FCdsEmpresas);
  // Runs while the controls are still off. The deletions are merged so that they don't remain as
  // pending changes in the dataset.
  const auto fim = qScopeGuard([this] {
    FCdsEmpresas->MergeChangeLog();
    FCdsEmpresas->First();
    FDeveGerenciarEnabledBotaoDefinirDatas = true;
  });
  for (TnBookmark b : LinhasMarcadas(*FCdsEmpresas, kSelecionado)) {
    FCdsEmpresas->GotoBookmark(b);
    FCdsEmpresas->Delete();
  }
}

void TnKivDPCriarConfiguracoesEmpresas::actCancelarExecute() {
  TnDMPowerParamTab::actCancelarExecute();
  // Clearing the procedure comes first, so the save state worked out at the end is off.
  LimparProcedimento();
  // Closes an edit in progress while the row handler still works; only then is the flag turned off
  // for the loop.
  FCdsEmpresas->CheckBrowseMode();
  FDeveGerenciarEnabledBotaoDefinirDatas = false;
  const auto fim = qScopeGuard([this] {
    FCdsEmpresas->First();
    FDeveGerenciarEnabledBotaoDefinirDatas = true;
    AtualizarBotaoDefinirData();
    AtualizarTemAlteracao();
  });
  // Only ticked rows are reset. The establishments stay listed, without a new query.
  for (TnBookmark b : LinhasMarcadas(*FCdsEmpresas, kSelecionado)) {
    FCdsEmpresas->GotoBookmark(b);
    FCdsEmpresas->Edit();
    FCdsEmpresas->FieldByName(kData).Clear();
    // a ticked row without a date is unticked too
    FCdsEmpresas->FieldByName(kSelecionado).SetAsBoolean(false);
    FCdsEmpresas->Post();
  }
}
