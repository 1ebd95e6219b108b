/*
 * Declares the dialog's parameters and its attachment grid, and passes the user's actions on to a
 * view model that takes the decisions. The constructor sets up parameters and grid,
 * DepoisConfigurar adds the look-up handlers, the attachment manager, the view model and the
 * buttons, and Executar validates before it lets the view model run. The attachment rows are
 * shared: the manager adds and removes them through the view methods at the end, the buttons
 * follow whether there are any, and PathsAnexos reads them. A derived dialog changes the process
 * by overriding the configuration steps, the attachment actions and PrepararExecucao.
 */
#include "occurrences/nKivDPAdicionarAtividadeEsporadica_U.h"

#include "core/Nutiltexto_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "catalogue/nKivDCLookups_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilConsultas_U.h"

using namespace NkivAtividadeEsporadica;

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPAdicionarAtividadeEsporadica>(
                                               QStringLiteral("TnKivDPAdicionarAtividadeEsporadica"))});

using Nutiltexto::Latin1;

const QString cNomeArquivo = QStringLiteral("NomeArquivo");
const QString cOrdem = QStringLiteral("Ordem");

// Parameter names are matched without regard to case, so "pfluxo" and "pFluxo" are the same
// parameter.
bool Eh(const TnParam& AParam, const char* ANome) { return AParam.Nome().compare(Latin1(ANome), Qt::CaseInsensitive) == 0; }

}  // namespace

TnKivDPAdicionarAtividadeEsporadica::TnKivDPAdicionarAtividadeEsporadica()
    : FCdsAnexos(std::make_unique<TnClientDataSet>()) {
  SetCaption(QStringLiteral("Adicionar Atividade Esporádica"));
  AddParam({.Nome = Latin1(pDataAtividade), .Caption = QStringLiteral("Data Atividade"), .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = true});
  // One company and one establishment: they narrow the configurations offered, and both together choose one.
  AddParam({.Nome = Latin1(pCodigoEmpresa), .Caption = QStringLiteral("Empresa"), .Tipo = TnTipoParametro::Inteiro,
            .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  AddParam({.Nome = Latin1(pCodigoEstab), .Caption = QStringLiteral("Filial"), .Tipo = TnTipoParametro::Inteiro,
            .Dicionario = QStringLiteral("CODIGOESTAB")});
  AddParam({.Nome = Latin1(pCodigoEmpresaConfiguracao), .Caption = QStringLiteral("Configuração Empresa"),
            .Tipo = TnTipoParametro::Link, .Dicionario = QStringLiteral("KIVOCODIGOCONFIGURACAO"), .Obrigatorio = true,
            .LookUp = QStringLiteral("TnKivDCEmpresaConfiguracao")});
  AddParam({.Nome = Latin1(pFluxo), .Caption = QStringLiteral("Fluxos"), .Tipo = TnTipoParametro::Link,
            .Dicionario = QStringLiteral("KIVOCODIGOFLUXO"), .Obrigatorio = true, .LookUp = QStringLiteral("TnKivDCFluxo")});
  AddParam({.Nome = Latin1(pAtividades), .Caption = QStringLiteral("Atividades"), .Tipo = TnTipoParametro::LinkMulti,
            .Dicionario = QStringLiteral("KIVOCODIGOATIVIDADE"), .Obrigatorio = true,
            .LookUp = QStringLiteral("TnKivDCAtividade")});
  // Declared but hidden, like the subject and the portal user below: the call dialog derived from
  // this class shows the three and makes them required.
  AddParam({.Nome = Latin1(pTipoAtendimentoOzi), .Caption = QStringLiteral("Tipo Atendimentos - Ozi"),
            .Tipo = TnTipoParametro::Link, .Dicionario = QStringLiteral("IDTIPOATENDIMENTOOZI"), .Visivel = false,
            .LookUp = QStringLiteral("TnKivDCTipoAtendimentoOZI")});
  AddParam({.Nome = Latin1(pCompetencia), .Caption = QStringLiteral("Competência"), .Dicionario = QStringLiteral("DICDATAMESANO"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1(pCodigoUsuario), .Caption = QStringLiteral("Responsáveis"), .Tipo = TnTipoParametro::CheckList,
            .Dicionario = QStringLiteral("CODIGOUSUARIO")});
  AddParam({.Nome = Latin1(pAssunto), .Caption = QStringLiteral("Assunto"), .Tipo = TnTipoParametro::Texto, .Visivel = false});
  AddParam({.Nome = Latin1(pInformacoes), .Caption = QStringLiteral("Informações"), .Tipo = TnTipoParametro::Memo});
  AddParam({.Nome = Latin1(pUsuarioOZI), .Caption = QStringLiteral("Usuário OZI"), .Tipo = TnTipoParametro::Link,
            .Dicionario = QStringLiteral("IDUSUARIOOZI"), .Visivel = false, .LookUp = QStringLiteral("TnKivDCUSUARIOOZI")});
  // Hidden only until AntesConfigurar, which shows it and sets the caption the user sees.
  AddParam({.Nome = Latin1(pArquivoOzi), .Caption = QStringLiteral("Anexos do chamado"), .Tipo = TnTipoParametro::Grid,
            .Visivel = false});

  // The path is the key, so it identifies a row. The hidden order number ties the row to its
  // attachment record; RemoverArquivoPorOrdem finds the row by it.
  FCdsAnexos->Definir({{.Nome = cNomeArquivo, .Tipo = TnFieldType::ftString, .Tamanho = 1000, .Titulo = "Anexo"},
                       {.Nome = cOrdem, .Tipo = TnFieldType::ftInteger, .Visivel = false}},
                      cNomeArquivo);

  FGradeAnexos = std::make_unique<TnGerentecxGrid>(FCdsAnexos.get());
  // Rows enter and leave through the buttons alone, so the grid allows no typing, cell selection
  // or sorting.
  FGradeAnexos->SetGridReadOnly(true);
  FGradeAnexos->SetPodeSelecionarCelula(false);
  FGradeAnexos->SetPodeOrdenarCampos(false);
  FGradeAnexos->SetMostrarOcultarAgrupamento(false);
  if (TnGerenteColuna* c = FGradeAnexos->GetColuna(cNomeArquivo)) c->SetLargura(330);
  // The parameter gets a plain pointer while FGradeAnexos keeps the ownership, which is why the
  // destructor has to take the pointer back.
  Param(Latin1(pArquivoOzi)).SetGerenteGrid(FGradeAnexos.get());
  // The dataset is also the context object of the connection, so the handler goes when the dataset
  // does and cannot be called after it.
  QObject::connect(FCdsAnexos.get(), &TnClientDataSet::CursorMovido, FCdsAnexos.get(), [this] { AtualizarBotoesAnexos(); });
}

// The members are destroyed after this body and the base class, with its parameters, after them.
// Without the two resets the grid parameter would outlive the model and the grid manager it points
// to. The view model is unlinked first because it works on this dialog.
TnKivDPAdicionarAtividadeEsporadica::~TnKivDPAdicionarAtividadeEsporadica() {
  // The window and the grid parameter show the attachment rows: they go before them.
  FVinculo.Desvincular();
  DestruirForm();
  if (TnParam* grade = EdFindFieldControl(Latin1(pArquivoOzi))) {
    grade->SetModelo(nullptr);
    grade->SetGerenteGrid(nullptr);
  }
}

// The cast needs no check because DepoisConfigurar is where the view model is linked, and it links
// this type. Before that the result is null, so handlers that can run early test it.
TnKivAdicionarAtividadeEsporadicaViewModel* TnKivDPAdicionarAtividadeEsporadica::ViewModel() const {
  return static_cast<TnKivAdicionarAtividadeEsporadicaViewModel*>(FVinculo.ViewModel());
}

void TnKivDPAdicionarAtividadeEsporadica::AntesConfigurar() {
  TnDMPowerParam::AntesConfigurar();
  TnParam& anexos = Param(Latin1(pArquivoOzi));
  anexos.SetVisivel(true);
  anexos.SetCaption(QStringLiteral("Anexos da Atividade"));
}

void TnKivDPAdicionarAtividadeEsporadica::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  Param(Latin1(pCodigoUsuario)).SetOpcoes(TnKivUtilitariosAgenda::GetOpcoesChecklistFuncionarios());
  Param(Latin1(pArquivoOzi)).SetModelo(FCdsAnexos->ItemModel());

  // The look-ups open filled as the dialog's own checks see them; a flow or activity look-up without the
  // configuration or flow it depends on does not open at all.
  Param(Latin1(pCodigoEmpresaConfiguracao)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    // A look-up module of another class, or a request made before the view model is linked, passes
    // through unfiltered. The flow and activity handlers below follow the same pattern.
    if (auto* dc = dynamic_cast<TnKivDCEmpresaConfiguracao*>(&ALookUp); dc && ViewModel())
      ViewModel()->FiltrarConfiguracoes(*dc, true);
  };
  Param(Latin1(pFluxo)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    if (auto* dc = dynamic_cast<TnKivDCFluxo*>(&ALookUp); dc && ViewModel()) ViewModel()->FiltrarFluxos(*dc);
  };
  Param(Latin1(pAtividades)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    if (auto* dc = dynamic_cast<TnKivDCAtividade*>(&ALookUp); dc && ViewModel()) ViewModel()->FiltrarAtividades(*dc);
  };
  // A missing date raises an error that names the date parameter, while a missing configuration or
  // flow just returns false and opens nothing. When the needed values are there, the common
  // look-up does the search. The call dialog keeps this handler and puts its own checks in front
  // of it.
  OnLookUp = [this](TnParam& AParam, const QString& AFiltro, QString& AValor) {
    if (Eh(AParam, pCodigoEmpresaConfiguracao) && Param(Latin1(pDataAtividade)).IsNull())
      throw EnParam(Latin1(pDataAtividade), QStringLiteral("Informe uma data de atividade"));
    if (Eh(AParam, pFluxo) && Param(Latin1(pCodigoEmpresaConfiguracao)).IsNull()) return false;
    if (Eh(AParam, pAtividades) && Param(Latin1(pFluxo)).IsNull()) return false;
    return TnKivUtilConsultas::ConsultarParametro(AParam, AFiltro, AValor);
  };

  // The manager receives this dialog as its view and reports added and removed files through
  // AddArquivoNaLista and RemoverArquivoPorOrdem. The view model gets it only in Executar.
  FGerenciadorArquivos = std::make_unique<TnKivGerenciadorArquivos>(*this);
  FVinculo.Vincular(*this, std::make_unique<TnKivAdicionarAtividadeEsporadicaViewModel>(*this));

  // Makes a button whose caption doubles as its hint. The action is copied into the click handler,
  // since the local parameter is gone by the time of a click, and the buttons are refreshed after
  // it because it may have added the first row or removed the last.
  const auto botao = [this](const char* ACaption, const char* AImagem, const char* AAtalho, std::function<void()> AAcao) {
    return &CriarToolButton(QString::fromUtf8(ACaption), QString::fromUtf8(ACaption), QString::fromLatin1(AImagem),
                            QString::fromLatin1(AAtalho), [this, AAcao] {
                              AAcao();
                              AtualizarBotoesAnexos();
                            });
  };
  // AdicionarAnexos and RemoverAnexo are virtual, so the same buttons and shortcuts run the
  // derived dialog's versions when it overrides them.
  FBotaoAdicionar = botao(BotaoAdicionarAnexo, "235", "Ctrl+Alt+A", [this] { AdicionarAnexos(); });
  FBotaoRemover = botao(BotaoRemoverAnexo, "6", "Ctrl+Alt+R", [this] { RemoverAnexo(); });
  FBotaoSalvar = botao(BotaoSalvarAnexo, "131", "Ctrl+Alt+L", [this] {
    if (FGerenciadorArquivos) FGerenciadorArquivos->NotifSalvarArquivo();
  });
  AtualizarBotoesAnexos();
}

void TnKivDPAdicionarAtividadeEsporadica::ValidarDado() {
  TnDMPowerParam::ValidarDado();
  if (ViewModel()) ViewModel()->NotifExit(Latin1(pDataAtividade));
}

// Changes go through the link object, whereas enter and exit are sent straight to the view model
// and therefore need the null test.
void TnKivDPAdicionarAtividadeEsporadica::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParam::npqPowerParamParamChange(AParam);
  FVinculo.NotifChange(AParam);
}

void TnKivDPAdicionarAtividadeEsporadica::npqPowerParamParamEnter(TnParam& AParam) {
  TnDMPowerParam::npqPowerParamParamEnter(AParam);
  if (ViewModel()) ViewModel()->NotifEnter(AParam.Nome());
}

void TnKivDPAdicionarAtividadeEsporadica::npqPowerParamParamExit(TnParam& AParam) {
  TnDMPowerParam::npqPowerParamParamExit(AParam);
  if (ViewModel()) ViewModel()->NotifExit(AParam.Nome());
}

void TnKivDPAdicionarAtividadeEsporadica::Executar() {
  // run without a window too: the view model must be in place
  Configurar();
  // Configurar has put the view model in place, so it is used here without a null test. An
  // exception from these checks ends the run before the framework's part and before any attachment
  // is handed over.
  ViewModel()->ValidarParametros();
  TnDMPowerParam::Executar();
  // The manager and whatever PrepararExecucao collects must reach the view model before
  // NotifExecutar, which starts the work.
  ViewModel()->SetGerenciadorArquivos(FGerenciadorArquivos.get());
  PrepararExecucao();
  FVinculo.NotifExecutar();
}

// ---- attachments ---------------------------------------------------------------------------------------------------

void TnKivDPAdicionarAtividadeEsporadica::AdicionarAnexos() { FGerenciadorArquivos->NotifAddArquivo(); }

// The selected row's path leads to the manager's record, and the manager is asked to remove that.
// No row is deleted here; that is the job of RemoverArquivoPorOrdem. A path the manager does not
// know changes nothing.
void TnKivDPAdicionarAtividadeEsporadica::RemoverAnexo() {
  if (FCdsAnexos->IsEmpty()) return;
  if (TnKivArquivo* a = FGerenciadorArquivos->GetArquivoSelecionado(FCdsAnexos->FieldByName(cNomeArquivo).AsString()))
    FGerenciadorArquivos->RemoverArquivo(*a);
}

// The path is looked up before appending, so picking the same file twice leaves one row: the
// second call returns false and its order number is dropped. A successful Locate also moves the
// cursor to the existing row.
bool TnKivDPAdicionarAtividadeEsporadica::AdicionarLinhaAnexo(const QString& APath, int AOrdem) {
  TnClientDataSet& a = *FCdsAnexos;
  if (a.Locate(cNomeArquivo, {APath})) return false;
  a.Append();
  a.FieldByName(cNomeArquivo).SetAsString(APath);
  a.FieldByName(cOrdem).SetAsInteger(AOrdem);
  a.Post();
  return true;
}

// The cursor event is connected in the constructor, but the buttons are made in DepoisConfigurar;
// a cursor move in between finds no button and returns.
void TnKivDPAdicionarAtividadeEsporadica::AtualizarBotoesAnexos() {
  if (!FBotaoAdicionar) return;
  const bool temLinhas = !FCdsAnexos->IsEmpty();
  FBotaoRemover->SetHabilitado(temLinhas);
  FBotaoSalvar->SetHabilitado(temLinhas);
}

// The walk uses the dataset's own cursor, so the user's row is remembered and restored if it is
// still valid. An empty grid gives an empty list.
QStringList TnKivDPAdicionarAtividadeEsporadica::PathsAnexos() const {
  QStringList r;
  TnClientDataSet& a = *FCdsAnexos;
  const TnBookmark atual = a.GetBookmark();
  for (a.First(); !a.Eof(); a.Next()) r << a.FieldByName(cNomeArquivo).AsString();
  if (a.BookmarkValid(atual)) a.GotoBookmark(atual);
  return r;
}

void TnKivDPAdicionarAtividadeEsporadica::AddArquivoNaLista(const TnKivArquivo& AArq, bool AEhNovo) {
  (void)AEhNovo;
  AdicionarLinhaAnexo(AArq.PathInserir, AArq.Ordem);
  AtualizarBotoesAnexos();
}

// An order number without a row deletes nothing, and the buttons are refreshed either way.
void TnKivDPAdicionarAtividadeEsporadica::RemoverArquivoPorOrdem(int AOrdem) {
  if (FCdsAnexos->Locate(cOrdem, {AOrdem})) FCdsAnexos->Delete();
  AtualizarBotoesAnexos();
}

void TnKivDPAdicionarAtividadeEsporadica::AtualizarArquivo(const TnKivArquivo& AArquivo) {
  // Only new files are listed here: a stored one is never marked for removal in this dialog.
  (void)AArquivo;
}

// No selection is -1 rather than 0, because 0 can be a row's order number: the call dialog gives
// it to each of its rows.
int TnKivDPAdicionarAtividadeEsporadica::GetObjectArquivoSelecionado() {
  if (FCdsAnexos->IsEmpty()) return -1;
  return FCdsAnexos->FieldByName(cOrdem).AsInteger();
}
