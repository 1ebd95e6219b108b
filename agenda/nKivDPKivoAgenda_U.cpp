#include "agenda/nKivDPKivoAgenda_U.h"

#include "agenda/nKivAgendaParametros_U.h"
#include "agenda/nKivAgendaTributariaViewModel_U.h"
#include "agenda/nKivGerenciadorConfiguracaoAgenda_U.h"
#include "agenda/nKivGridView_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "catalogue/nKivDCLookups_U.h"
#include "core/Nutil_U.h"
#include "core/nEvento_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "net/Nutilhttp_U.h"
#include "app/nProgresso_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QColor>
#include <QElapsedTimer>

using namespace NkivAgendaParametros;

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPKivoAgenda>(
                                               QStringLiteral("TnKivDPKivoAgenda"))});

std::function<QString(const QString&)>& UrlDocumento() {
  static std::function<QString(const QString&)> u;
  return u;
}

// The portal's page of a published document, with the logged user's access key as the portal asks for it. The key
// goes only into the address handed to the desktop: no message or log line carries it.
QString UrlDocumentoPortal(const QString& AIdOzi) {
  const TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  QString host = cfg.PortalHost.trimmed();
  if (host.isEmpty()) throw Exception(QStringLiteral("Url do Korvane Ozi não informada na tela de Opções Gerais"));
  if (!host.contains(QStringLiteral("://"))) host.prepend(QStringLiteral("https://"));
  if (cfg.PortalChaveAcesso.trimmed().isEmpty())
    throw Exception(QStringLiteral("Chave de acesso não informada no cadastro do usuário logado"));
  return Nutilhttp::MontarURL(host, QStringLiteral("documento"),
                              {{QStringLiteral("id"), AIdOzi}, {QStringLiteral("chaveAcesso"), cfg.PortalChaveAcesso}});
}

QString MontarHintDocumento(const QString& ANome, const QString& AStatus) {
  return ANome + QStringLiteral("\r\n") + AStatus + QStringLiteral("\r\n");
}

// Header glyphs of the tick column: checked while every row was ticked through it.
const QString kPinMarcado = QStringLiteral("☑");
const QString kPinDesmarcado = QStringLiteral("☐");

std::unique_ptr<TnClientDataSet> CriarDataSetBaixas() {
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField(QStringLiteral("CodKAtividadeOcorrencia"), TnFieldType::ftLargeint).Visible = false;
  ds->AddField(QStringLiteral("NomePesquisa"), TnFieldType::ftString, 200).DisplayLabel = QStringLiteral("Pesquisa");
  ds->AddField(QStringLiteral("IdOzi"), TnFieldType::ftString, 200);
  ds->AddField(QStringLiteral("StatusArquivo"), TnFieldType::ftString, 200).DisplayLabel = QStringLiteral("Status Arquivo");
  ds->AddField(QStringLiteral("Botoes"), TnFieldType::ftLargeint).DisplayLabel = QStringLiteral(" ");
  ds->CreateDataSet();
  return ds;
}

// The two chart templates: situation and department, each counting the rows ("Quantidade") by its category.
QString ModeloGrafico(const QString& ATitulo, const QString& ACategoria, const QString& AGrupos) {
  const QString resto = QStringLiteral(
      ";Id;CodigoEmpresa;CodigoEstab;VencInterno;VencLegal;Competencia;VenceEm;Informacoes;ClassifOcorrencia;"
      "Movimentar;Quantidade;Procedimento;MinutosEstimados;Ambito;PeriodoConclusaoNoPrazo");
  return QStringLiteral(
             "{\"Titulo\":\"%1\",\"FieldCategoria\":\"%2\",\"Colunas\":\"Quantidade\",\"Grupos\":\"%3\","
             "\"ExibirValorColunas\":true,\"ListaGruposOrdem\":\"%4\",\"ViewOptions\":\"barras\"}")
      .arg(ATitulo, ACategoria, AGrupos, AGrupos + resto);
}

}  // namespace

struct TnKivDPKivoAgenda::TnConexoesAgenda {
  TnConexoes Lista;
};

void TnKivDPKivoAgenda::DefinirUrlDocumento(std::function<QString(const QString&)> AUrl) {
  UrlDocumento() = std::move(AUrl);
}

QString TnKivDPKivoAgenda::ModelosGraficos() {
  const QString grupos1 = QStringLiteral("Status;Departamento;RazaoSocial;Fluxo;Atividade;Colaboradores");
  const QString grupos2 = QStringLiteral("Departamento;Status;RazaoSocial;Fluxo;Atividade;Colaboradores");
  return QStringLiteral("{\"Graficos\":[") +
         ModeloGrafico(QStringLiteral("Situação das Atividades"), QStringLiteral("Status"), grupos1) + u',' +
         ModeloGrafico(QStringLiteral("Atividades por Departamento"), QStringLiteral("Departamento"), grupos2) +
         QStringLiteral("]}");
}

TnKivDPKivoAgenda::TnKivDPKivoAgenda()
    : FDataSet(CriarDataSetGrid()), FBaixas(CriarDataSetBaixas()), FConexoes(std::make_unique<TnConexoesAgenda>()) {
  SetCaption(QStringLiteral("Agenda Tributária"));
  // a working window: its fields are a query's filters, not work to lose, and a stray Esc leaves it open
  SetPerguntarAoDescartar(false);
  SetFecharComEsc(false);
  DeclararParametros(*this);
  SetDataSetGrid(FDataSet.get());
  FConexoes->Lista.push_back(FDataSet->AfterPost.Conectar([this](TnClientDataSet&) { AoPostarLinha(); }));
}

// The window goes first: its widgets (the traffic light, the charts, the grid's view) show the view model, the
// datasets and the grid of this module. Then the view model and the views, before the grid's datasets.
TnKivDPKivoAgenda::~TnKivDPKivoAgenda() {
  DestruirForm();
  FConexoes.reset();
  FViewModel.reset();
  FGerenciadorConfigAgenda.reset();
  FViewGridPadraoCx.reset();
}

void TnKivDPKivoAgenda::AntesConfigurar() {
  TnDMPowerParamcxGrid::AntesConfigurar();
  FFiltrosVisiveis = true;
}

void TnKivDPKivoAgenda::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  FViewGridPadraoCx = std::make_shared<TnKivViewGridPadraoCx>(*this);
  FViewModel = std::make_unique<TnKivAgendaTributariaViewModel>(*this);
  FViewModel->SetViewPadrao(FViewGridPadraoCx);
  FCarregouPopupMenuConfigs = false;
  FIsAdmin = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo == 0;
  ConfigurarLinksFiltros();
  FViewModel->Iniciar();
  FEhPreenchimentoAutomatico = false;
  const QVariantList periodo = TnKivUtilitarios::GetPeriodoInicialFinalSelecao();
  if (periodo.value(0).isValid()) Param(N(pDataInicial)).SetAsDate(periodo.value(0).toDate(), TnNotificacao::Nunca);
  if (periodo.value(1).isValid()) Param(N(pDataFinal)).SetAsDate(periodo.value(1).toDate(), TnNotificacao::Nunca);
  GerenciarEnabledParametrosDatas();
  GetGerenteGrid()->SetNomeGrid(QStringLiteral("TnKivDPKivoAgenda"));
  GetGerenteGrid()->RestoreCFGFromIni();
  // the stored layout may have moved it
  GetGerenteGrid()->SetColumnPosition(QStringLiteral("MOVIMENTAR"), GetGerenteGrid()->GetNomesColunas().size());
  Param(N(pSomenteChamadosNaoLidos)).SetAsInteger(0, TnNotificacao::Nunca);

  CriarToolButton(QStringLiteral("Movimentar Ocorrência"), QStringLiteral("Movimentar Ocorrência"),
                  QStringLiteral("195"), QStringLiteral("Ctrl+Alt+P"), [this] { FViewModel->MovimentarOcorrencias(); });
  CriarToolButton(QStringLiteral("Adicionar atividade esporádica"), QStringLiteral("Adicionar atividade esporádica"),
                  QStringLiteral("327"), QStringLiteral("Ctrl+Alt+V"), [this] { FViewModel->AddAtivEsporadica(); });
  CriarToolButton(QStringLiteral("Adicionar Atendimento Vexta"), QStringLiteral("Adicionar Atendimento Vexta"),
                  QStringLiteral("229"), QStringLiteral("Ctrl+Alt+C"), [this] { FViewModel->AddAtivVexta(); });
  CriarToolButton(QStringLiteral("Mostrar/Ocultar"), QStringLiteral("Mostrar/Ocultar Filtros"), QStringLiteral("128"),
                  QStringLiteral("Ctrl+Alt+A"), [this] { MostrarOcultarFiltros(); });
  // the form pops the saved-filter menu up under this button
  CriarToolButton(QStringLiteral("Filtros"), QStringLiteral("Filtros"), QStringLiteral("234"),
                  QStringLiteral("Ctrl+Alt+R"), [] {});
}

void TnKivDPKivoAgenda::ConfigurarLinksFiltros() {
  // only template procedures are offered
  Param(N(pProcedimento)).OnDepoisCriarFiltro = [](TnParam&, QString& AFiltro) {
    AFiltro = QStringLiteral("OWNERID is null");
  };
  // the flow and activity look-ups open empty: they are filled from the filters chosen so far
  Param(N(pFluxos)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) { FiltrarConsultaFluxos(ALookUp); };
  Param(N(pAtividades)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    FiltrarConsultaAtividades(ALookUp);
  };
}

void TnKivDPKivoAgenda::FiltrarConsultaFluxos(TnDataModule& ALookUp) {
  if (auto* fluxos = dynamic_cast<TnKivDCFluxo*>(&ALookUp))
    fluxos->FiltrarProcOwner(Param(N(pProcedimento)).GetAsString(), FIsAdmin);
}

void TnKivDPKivoAgenda::FiltrarConsultaAtividades(TnDataModule& ALookUp) {
  if (auto* atividades = dynamic_cast<TnKivDCAtividade*>(&ALookUp))
    atividades->FiltrarOuOwner(Param(N(pFluxos)).GetAsString(), Param(N(pProcedimento)).GetAsString());
}

void TnKivDPKivoAgenda::ConfigurarCxGrid() {
  TnDMPowerParamcxGrid::ConfigurarCxGrid();
  TnGerentecxGrid& g = *GetGerenteGrid();
  g.BeginUpdate();
  g.SetPodeSelecionarCelula(false);
  g.SetPodeOrdenarCampos(true);
  g.SetExibirNavigator(true);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("SELECIONADO"))) {
    c->SetCheckBox(true);
    c->SetLargura(20);
    c->OnCliqueCabecalho = [this] { AlternarSelecaoTodos(); };
  }
  FPinSelecionado = true;
  SetPinSelecionado(false);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("MOVIMENTAR")))
    c->SetBotao(QStringLiteral("Movimentar"), [this](TnBookmark ABookmark) {
      FViewModel->MovimentarOcorrenciaIndividual(IdDoBookmark(ABookmark));
    });
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("COMPETENCIA"))) c->SetLargura(100);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("ORIGEM"))) c->SetLargura(50);
  g.SetFormatoTotalGrupo(QStringLiteral("TOTAL: %1"));
  for (TnGerenteColuna* c : g.Colunas()) {
    const QString n = c->FieldName().toUpper();
    if (n != QLatin1String("SELECIONADO") && n != QLatin1String("MOVIMENTAR") && n != QLatin1String("STATUSDOCUMENTOS"))
      c->SetReadOnly(true);
  }
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("StatusDocumentos"))) {
    c->SetCaption(QStringLiteral("Documentos"));
    c->SetReadOnly(true);
  }
  g.GarantirColunaSempreNoFinal(QStringLiteral("MOVIMENTAR"));
  g.SetMostrarOcultarAgrupamento(true);
  // every cell of a row in the colour of its situation
  const int status = FDataSet->FieldByName(QStringLiteral("Status")).Index();
  g.SetCoresLinha({}, [this, status](TnBookmark ABookmark) {
    return TnKivUtilitariosAgenda::GetCorStatus(FDataSet->ValorLinha(ABookmark, status).toString());
  });
  g.EndUpdate();
}

qint64 TnKivDPKivoAgenda::IdDoBookmark(qint64 ABookmark) const {
  return FDataSet->ValorLinha(ABookmark, FDataSet->FieldByName(QStringLiteral("Id")).Index()).toLongLong();
}

void TnKivDPKivoAgenda::Executar() {
  const auto aoFim = qScopeGuard([this] {
    if (Param(N(pSomenteChamadosNaoLidos)).GetAsInteger() == 1) OcultarFiltros();
  });
  Configurar();
  // Between two dates and neither typed (the suite gave no period): the current month, shown in the fields, so that
  // a first opening shows the month's work at once.
  if (Param(N(pOpcaoFiltroDatas)).GetAsInteger() == 0 && Param(N(pDataInicial)).IsNull() &&
      Param(N(pDataFinal)).IsNull()) {
    const QDate hoje = Nutil::DataAtual();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    Param(N(pDataInicial)).SetAsDate(inicio);
    Param(N(pDataFinal)).SetAsDate(inicio.addMonths(1).addDays(-1));
  }
  TnDMPowerParamcxGrid::Executar();
  // A large office's query takes a while: a frame over the window tells how far it got, lets the window repaint and
  // hears its cancel button, while the rows are read and while the grid is filled.
  std::unique_ptr<InProgresso> progresso = CriarProgressoForm();
  if (progresso) {
    progresso->IniciarTotal(0);
    progresso->Texto(QStringLiteral("Consultando a agenda..."));
    // Ten reports a second are enough to see it move and to hear the button: each one repaints the frame, and one
    // every few hundred rows cost a large office's load more than half its time again.
    FAcompanharCarga = [p = progresso.get(), ultimo = QElapsedTimer()](const QString& ATexto) mutable {
      if (ultimo.isValid() && ultimo.elapsed() < kIntervaloAcompanhamentoMs) return;
      ultimo.start();
      p->Texto(ATexto);
      if (p->Cancelado()) throw EAbort();
    };
  }
  const auto semAcompanhar = qScopeGuard([this] { FAcompanharCarga = {}; });
  const Nutildb::TnAcompanhamentoLeituraEscopo leitura(
      FAcompanharCarga ? std::function<void(int)>([this](int ALinhas) {
        FAcompanharCarga(ALinhas == 0 ? QStringLiteral("Consultando a agenda...")
                                      : QStringLiteral("Lendo ocorrências... %1").arg(ALinhas));
      })
                       : std::function<void(int)>(),
      kLinhasAcompanhamento);
  FViewModel->NotifExecutar();
  SetPinSelecionado(false);
}

void TnKivDPKivoAgenda::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParamcxGrid::npqPowerParamParamChange(AParam);
  if (AParam.Nome() == N(pOpcaoFiltroDatas)) GerenciarEnabledParametrosDatas();
  else if (AParam.Nome() == N(pVencimento) && FViewModel) FViewModel->RefreshDadosCalendario();
}

void TnKivDPKivoAgenda::GerenciarEnabledParametrosDatas() {
  const int k = Param(N(pOpcaoFiltroDatas)).GetAsInteger();
  const auto definir = [this](const char* ANome, bool AValor) {
    EdEnabledField(N(ANome), AValor);
    EdRequiredField(N(ANome), AValor);
  };
  definir(pDataInicial, k == 0);
  definir(pDataFinal, k == 0);
  definir(pQuantidadeDias, k == 1);
  definir(pCompetenciaInicial, k == 2);
  definir(pCompetenciaFinal, k == 2);
}

void TnKivDPKivoAgenda::OcultarFiltros() {
  FFiltrosVisiveis = false;
  if (OnFiltrosVisiveis) OnFiltrosVisiveis(false);
}

void TnKivDPKivoAgenda::ExibirFiltros() {
  FFiltrosVisiveis = true;
  Param(N(pSomenteChamadosNaoLidos)).SetAsInteger(0, TnNotificacao::Nunca);
  if (OnFiltrosVisiveis) OnFiltrosVisiveis(true);
}

void TnKivDPKivoAgenda::MostrarOcultarFiltros() {
  if (FFiltrosVisiveis) OcultarFiltros();
  else ExibirFiltros();
}

// ---- the view -------------------------------------------------------------------------------------------------------

void TnKivDPKivoAgenda::MarcarResponsaveis(const QList<int>& ACodigos) {
  TnParam& p = Param(N(pCodigoUsuario));
  if (p.Opcoes().isEmpty()) p.SetOpcoes(TnKivUtilitariosAgenda::GetOpcoesChecklistFuncionarios());
  QStringList valores;
  for (int c : ACodigos) valores << QString::number(c);
  p.SetValoresMarcados(valores, TnNotificacao::Nunca);
}

void TnKivDPKivoAgenda::CarregarOcorrencias(std::unique_ptr<TnClientDataSet> AOcorrencias,
                                            std::unique_ptr<TnClientDataSet> ABaixasAutomaticas) {
  FEhPreenchimentoAutomatico = true;
  FDataSet->DisableControls();
  FBaixas->DisableControls();
  FColaboradores.clear();
  const auto fim = qScopeGuard([this] {
    FEhPreenchimentoAutomatico = false;
    FColaboradores.clear();
    if (!FDataSet->IsEmpty()) FDataSet->First();
    FBaixas->EnableControls();
    FDataSet->EnableControls();
  });
  // Both grids are filled the way a query fills a dataset (rows loaded, not typed: no change log), each sorted once
  // at the end. The write-off rows by position: the query's columns follow the dataset's fields; indexed by
  // occurrence, so that each grid row finds its documents by a search (their order within one occurrence is kept).
  FBaixas->Close();
  FBaixas->SetIndexFieldNames(QStringLiteral("CodKAtividadeOcorrencia"));
  FBaixas->CreateDataSet();
  if (ABaixasAutomaticas) {
    const int n = std::min(ABaixasAutomaticas->FieldCount(), FBaixas->FieldCount());
    FBaixas->ReservarLinhas(ABaixasAutomaticas->RecordCount());
    QVector<QVariant> linha(n);
    for (ABaixasAutomaticas->First(); !ABaixasAutomaticas->Eof(); ABaixasAutomaticas->Next()) {
      for (int i = 0; i < n; ++i) linha[i] = ABaixasAutomaticas->Fields(i).Value();
      FBaixas->CarregarLinha(linha);
    }
    FBaixas->FinalizarCarga();
  }
  FDataSet->Close();
  FDataSet->SetIndexFieldNames(QStringLiteral("ID"));
  FDataSet->CreateDataSet();
  if (!AOcorrencias) return;
  auto& row = AOcorrencias->GetMapper<TnMapperOcorrencias>();
  auto& grid = FDataSet->GetMapper<TnMapperAgendaGrid>();
  try {
    int linhas = 0;
    const int total = AOcorrencias->RecordCount();
    FDataSet->ReservarLinhas(total);
    QVector<QVariant> linha(FDataSet->FieldCount());
    for (AOcorrencias->First(); !AOcorrencias->Eof(); AOcorrencias->Next()) {
      linha.fill(QVariant());
      CarregarLinhaGrid(row, grid, linha);
      FDataSet->CarregarLinha(linha);
      if (FAcompanharCarga && ++linhas % kLinhasAcompanhamento == 0)
        FAcompanharCarga(QStringLiteral("Montando a agenda... %1 de %2").arg(linhas).arg(total));
    }
    FDataSet->FinalizarCarga();
  } catch (...) {
    // a grid half filled would pass for the result: it stays empty
    FDataSet->Close();
    FDataSet->CreateDataSet();
    throw;
  }
}

void TnKivDPKivoAgenda::CarregarLinhaGrid(TnMapperOcorrencias& ARow, TnMapperAgendaGrid& AGrid,
                                          QVector<QVariant>& ALinha) {
  const auto definir = [&ALinha](const TnField* ADestino, const QVariant& AValor) {
    if (ADestino) ALinha[ADestino->Index()] = AValor;
  };
  const auto copiar = [&definir](const TnField* ADestino, const TnField* AOrigem) {
    if (ADestino && AOrigem && !AOrigem->IsNull()) definir(ADestino, AOrigem->Value());
  };
  definir(AGrid.Quantidade, 1);
  definir(AGrid.Selecionado, false);
  copiar(AGrid.Id, ARow.Id);
  copiar(AGrid.Fluxo, ARow.FLUXONOME);
  copiar(AGrid.Assunto, ARow.Assunto);
  copiar(AGrid.Movimentar, ARow.Id);
  copiar(AGrid.Atividade, ARow.ATIVNOME);
  copiar(AGrid.Procedimento, ARow.PROCNOME);
  copiar(AGrid.NroChamado, ARow.NroChamado);
  copiar(AGrid.Informacoes, ARow.Informacoes);
  copiar(AGrid.ConcluidoPor, ARow.ConcluidoPor);
  if (ARow.StatusAtend && !ARow.StatusAtend->IsNull()) definir(AGrid.StatusAtend, ARow.StatusAtend->AsInteger());
  copiar(AGrid.UsuarioVexta, ARow.USUARIOVEXTA);
  copiar(AGrid.AutorAbertura, ARow.AUTORABERTURA);
  copiar(AGrid.CodigoEstab, ARow.EMPCODIGOESTAB);
  if (ARow.DATAABERTURA && !ARow.DATAABERTURA->IsNull()) definir(AGrid.DataAbertura, ARow.DATAABERTURA->AsDateTime());
  copiar(AGrid.CodigoEmpresa, ARow.EMPCODIGOEMPRESA);
  if (ARow.DATAVENCIMENTOLEGAL && !ARow.DATAVENCIMENTOLEGAL->IsNull())
    definir(AGrid.VencLegal, ARow.DATAVENCIMENTOLEGAL->AsDate());
  copiar(AGrid.Departamento, ARow.DEPARTDESCRDPTOESCRIT);
  if (ARow.DATAVENCIMENTOINTERNO && !ARow.DATAVENCIMENTOINTERNO->IsNull())
    definir(AGrid.VencInterno, ARow.DATAVENCIMENTOINTERNO->AsDate());
  definir(AGrid.Origem, TnKivUtilitariosAgenda::MontarValorOrigem(ARow));
  definir(AGrid.Status, TnKivUtilitariosAgenda::MontarValorStatus(ARow));
  definir(AGrid.VenceEm, TnKivUtilitariosAgenda::MontarValorVenceEm(ARow));
  definir(AGrid.BaixaAutomatica, ARow.BaixaAutomatica && ARow.BaixaAutomatica->AsInteger() == 1
                                     ? QStringLiteral("Automática")
                                     : QStringLiteral("Manual"));
  definir(AGrid.RazaoSocial, TnKivUtilitariosAgenda::MontarValorRazaoSocial(ARow));
  definir(AGrid.TempoEstimado, TnKivUtilitariosAgenda::MontarValorTempoEstimado(ARow));
  definir(AGrid.ClassifOcorrencia, TnKivUtilitariosAgenda::MontarValorClassificacao(ARow));
  // the same few lists of responsible users over and over: each one's names are looked up once per load
  const QString responsaveis = ARow.RESPONSAVEIS ? ARow.RESPONSAVEIS->AsString() : QString();
  auto colaboradores = FColaboradores.constFind(responsaveis);
  if (colaboradores == FColaboradores.cend())
    colaboradores = FColaboradores.insert(
        responsaveis, TnKivUtilitariosAgenda::MontarValorColaboradores(ARow, FViewModel->GetCdsUsuarios()));
  definir(AGrid.Colaboradores, *colaboradores);
  const int horas = ARow.ATIVTEMPOESTIMADOHORAS ? ARow.ATIVTEMPOESTIMADOHORAS->AsInteger() : 0;
  const int minutos = ARow.ATIVTEMPOESTIMADOMINUTOS ? ARow.ATIVTEMPOESTIMADOMINUTOS->AsInteger() : 0;
  definir(AGrid.MinutosEstimados, horas * 60 + minutos);
  const QString ambito = ARow.AMBNOME ? ARow.AMBNOME->AsString().trimmed() : QString();
  definir(AGrid.Ambito, ambito.isEmpty() ? QStringLiteral("Sem Âmbito") : ARow.AMBNOME->AsString());
  if (ARow.statusbanco && ARow.statusbanco->AsInteger() == 2 && ARow.DATAFINALIZACAO && !ARow.DATAFINALIZACAO->IsNull())
    definir(AGrid.PeriodoConclusaoNoPrazo, ARow.DATAFINALIZACAO->AsDateTime().toString(QStringLiteral("MM/yyyy")));
  if (ARow.Id && FBaixas->Locate(QStringLiteral("CodKAtividadeOcorrencia"), {ARow.Id->AsLargeInt()}))
    definir(AGrid.StatusDocumentos, ARow.Id->AsLargeInt());
  if (ARow.Competencia && !ARow.Competencia->IsNull()) definir(AGrid.Competencia, ARow.Competencia->AsDate());
}

QList<qint64> TnKivDPKivoAgenda::GetOcorrenciasSelecionadas() {
  QList<qint64> r;
  const int sel = FDataSet->FieldByName(QStringLiteral("Selecionado")).Index();
  const int id = FDataSet->FieldByName(QStringLiteral("Id")).Index();
  for (TnBookmark b : FDataSet->LinhasVisiveis())
    if (FDataSet->ValorLinha(b, sel).toBool()) r << FDataSet->ValorLinha(b, id).toLongLong();
  return r;
}

qint64 TnKivDPKivoAgenda::GetOcorrenciaAtual() {
  if (FDataSet->IsEmpty()) return 0;
  return FDataSet->FieldByName(QStringLiteral("Id")).AsLargeInt();
}

bool TnKivDPKivoAgenda::TemOcorrencias() { return !FDataSet->IsEmpty(); }

void TnKivDPKivoAgenda::RecarregarPopupConfiguracoes() {
  FCarregouPopupMenuConfigs = false;
  FMenuConfigs.clear();
}

void TnKivDPKivoAgenda::PosicionarOcorrencia(qint64 AId) {
  if (FDataSet->IsEmpty()) return;
  if (!FDataSet->FindKey({AId})) FDataSet->First();
  if (GetGerenteGrid()) GetGerenteGrid()->SetBookmarkAtual(FDataSet->GetBookmark());
}

// ---- selection ------------------------------------------------------------------------------------------------------

void TnKivDPKivoAgenda::AlternarSelecaoTodos() {
  FEhPreenchimentoAutomatico = true;
  const auto fim = qScopeGuard([this] { FEhPreenchimentoAutomatico = false; });
  const bool marcar = !FPinSelecionado;
  SetPinSelecionado(marcar);
  MarcarTodos(marcar);
}

void TnKivDPKivoAgenda::AlternarSelecaoAtual() {
  if (FDataSet->IsEmpty()) return;
  TnField& sel = FDataSet->FieldByName(QStringLiteral("Selecionado"));
  const bool marcar = !sel.AsBoolean();
  FDataSet->Edit();
  sel.SetAsBoolean(marcar);
  FDataSet->Post();
}

void TnKivDPKivoAgenda::MarcarTodos(bool AValor) {
  if (FDataSet->IsEmpty()) return;
  const TnBookmark atual = FDataSet->GetBookmark();
  FDataSet->DisableControls();
  const auto fim = qScopeGuard([this, atual] {
    if (FDataSet->BookmarkValid(atual)) FDataSet->GotoBookmark(atual);
    FDataSet->EnableControls();
  });
  // every row at once: a tick is no change to apply, and the grid hears of it once
  FDataSet->PreencherCampo(QStringLiteral("Selecionado"), AValor);
}

void TnKivDPKivoAgenda::SetPinSelecionado(bool AValor) {
  if (FPinSelecionado == AValor) return;
  FPinSelecionado = AValor;
  if (TnGerentecxGrid* g = GetGerenteGrid())
    if (TnGerenteColuna* c = g->GetColuna(QStringLiteral("SELECIONADO")))
      c->SetCaption(AValor ? kPinMarcado : kPinDesmarcado);
}

// Unticking one row clears the header's check; ticking rows never sets it.
void TnKivDPKivoAgenda::AoPostarLinha() {
  if (FEhPreenchimentoAutomatico) return;
  if (!FDataSet->FieldByName(QStringLiteral("Selecionado")).AsBoolean()) SetPinSelecionado(false);
}

// ---- saved filters --------------------------------------------------------------------------------------------------

TnKivGerenciadorConfiguracaoAgenda& TnKivDPKivoAgenda::GetGerenciadorConfigAgenda() {
  Configurar();
  if (!FGerenciadorConfigAgenda)
    FGerenciadorConfigAgenda = std::make_unique<TnKivGerenciadorConfiguracaoAgenda>(*this, FViewGridPadraoCx);
  return *FGerenciadorConfigAgenda;
}

const std::vector<TnKivItemMenuConfiguracao>& TnKivDPKivoAgenda::MenuConfiguracoes() {
  Configurar();
  if (!FCarregouPopupMenuConfigs) {
    FMenuConfigs = MontarMenuConfiguracoes(FViewModel->GetAgendaConfiguracaoDic(),
                                           ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo,
                                           FViewModel->GetPermitirExcluirFiltrosTerceiros());
    FCarregouPopupMenuConfigs = true;
  }
  for (auto& item : FMenuConfigs)
    if (item.Acao == TnKivAcaoMenuConfiguracao::SalvarConf) item.Habilitado = FViewModel->GetPermitirAlterarFiltros();
  return FMenuConfigs;
}

void TnKivDPKivoAgenda::ExecutarItemMenu(const TnKivItemMenuConfiguracao& AItem) {
  using A = TnKivAcaoMenuConfiguracao;
  // the item may go with the menu it belongs to: keep what is needed
  const TnKivAgendaConfiguracao* conf = AItem.Configuracao;
  const qint64 id = conf ? conf->ID : 0;
  const QString pasta = conf ? conf->PASTA : QString();
  switch (AItem.Acao) {
    case A::CriarConf:
      FViewModel->CriarAgendaConfiguracao(GetGerenciadorConfigAgenda().BuildConfiguracao());
      break;
    case A::SalvarConf:
      if (FViewModel->GetPermitirAlterarFiltros())
        FViewModel->SalvarAgendaConfiguracao(GetGerenciadorConfigAgenda().BuildConfiguracao());
      break;
    case A::AplicarConf:
      if (conf) {
        if (TnKivAgendaConfiguracao* completa = FViewModel->GetAgendaConfiguracaoAtualCompleta(*conf))
          GetGerenciadorConfigAgenda().AplicarConfiguracao(*completa);
      }
      break;
    case A::EditarPasta:
      if (conf) {
        QString nome = pasta;
        if (Ndialogs::nInputQuery(QStringLiteral("Editar nome da pasta"), QStringLiteral("Informe novo nome da pasta"),
                                  nome)) {
          FViewModel->EditarPasta(pasta, nome);
          Ndialogs::nShowMessage(QStringLiteral("Pasta atualizada com sucesso"));
        }
      }
      break;
    case A::ExcluirConf:
      if (conf && TnKivUtilitarios::PromptConfirmar(QStringLiteral("Tem Certeza?"))) FViewModel->ExcluirAgendaConfiguracao(id);
      break;
    case A::Nenhuma:
      break;
  }
}

// ---- documents ------------------------------------------------------------------------------------------------------

QList<TnKivDocumentoAgenda> TnKivDPKivoAgenda::DocumentosOcorrencia(qint64 AOcorrenciaId) const {
  QList<TnKivDocumentoAgenda> r;
  const int cod = FBaixas->FieldByName(QStringLiteral("CodKAtividadeOcorrencia")).Index();
  for (TnBookmark b : FBaixas->LinhasVisiveis()) {
    if (FBaixas->ValorLinha(b, cod).toLongLong() != AOcorrenciaId) continue;
    TnKivDocumentoAgenda d;
    d.NomePesquisa = FBaixas->ValorLinha(b, FBaixas->FieldByName(QStringLiteral("NomePesquisa")).Index()).toString();
    const QVariant ozi = FBaixas->ValorLinha(b, FBaixas->FieldByName(QStringLiteral("IdOzi")).Index());
    d.IdOzi = ozi.isNull() ? QString() : ozi.toString();
    d.Botoes = FBaixas->ValorLinha(b, FBaixas->FieldByName(QStringLiteral("Botoes")).Index()).toInt();
    const QString status = FBaixas->ValorLinha(b, FBaixas->FieldByName(QStringLiteral("StatusArquivo")).Index()).toString();
    d.Hint = MontarHintDocumento(d.NomePesquisa, status) + QStringLiteral("\r\nClique para ver o documento.");
    r << d;
    if (r.size() == kMaxDocumentos) break;
  }
  return r;
}

void TnKivDPKivoAgenda::AbrirDocumentoBaixaAutomatica(qint64 AOcorrenciaId, int AIndice) {
  const QList<TnKivDocumentoAgenda> docs = DocumentosOcorrencia(AOcorrenciaId);
  if (AIndice < 0 || AIndice >= docs.size()) return;
  const TnKivDocumentoAgenda& d = docs[AIndice];
  if (d.IdOzi.trimmed().isEmpty())
    throw EnField(QStringLiteral("IdOzi"), d.Hint.section(QStringLiteral("\r\nClique"), 0, 0));
  const QString url = UrlDocumento() ? UrlDocumento()(d.IdOzi) : UrlDocumentoPortal(d.IdOzi);
  if (OnAbrirUrl) OnAbrirUrl(url);
}
