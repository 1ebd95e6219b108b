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
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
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
  QString host = ConfiguracaoEscritorioDAO().GetUrlOzi();
  if (host.isEmpty()) throw Exception(TnKivConfiguracaoEscritorioDAO::MsgUrlOziNaoInformada);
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
  using F = TnFieldType;
  return TnClientDataSet::Novo({{.Nome = "CodKAtividadeOcorrencia", .Tipo = F::ftLargeint, .Visivel = false},
                                {.Nome = "NomePesquisa", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Pesquisa"},
                                {.Nome = "IdOzi", .Tipo = F::ftString, .Tamanho = 200},
                                {.Nome = "StatusArquivo", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Status Arquivo"},
                                {.Nome = "Botoes", .Tipo = F::ftLargeint, .Titulo = " "}});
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
  if (periodo.value(0).isValid()) Param(Latin1(pDataInicial)).SetAsDate(periodo.value(0).toDate(), TnNotificacao::Nunca);
  if (periodo.value(1).isValid()) Param(Latin1(pDataFinal)).SetAsDate(periodo.value(1).toDate(), TnNotificacao::Nunca);
  GerenciarEnabledParametrosDatas();
  GetGerenteGrid()->SetNomeGrid(QStringLiteral("TnKivDPKivoAgenda"));
  GetGerenteGrid()->RestoreCFGFromIni();
  // the stored layout may have moved it
  GetGerenteGrid()->SetColumnPosition(QStringLiteral("MOVIMENTAR"), GetGerenteGrid()->GetNomesColunas().size());
  Param(Latin1(pSomenteChamadosNaoLidos)).SetAsInteger(0, TnNotificacao::Nunca);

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
  Param(Latin1(pProcedimento)).OnDepoisCriarFiltro = [](TnParam&, QString& AFiltro) {
    AFiltro = QStringLiteral("OWNERID is null");
  };
  // the flow and activity look-ups open empty: they are filled from the filters chosen so far
  Param(Latin1(pFluxos)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) { FiltrarConsultaFluxos(ALookUp); };
  Param(Latin1(pAtividades)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    FiltrarConsultaAtividades(ALookUp);
  };
}

void TnKivDPKivoAgenda::FiltrarConsultaFluxos(TnDataModule& ALookUp) {
  if (auto* fluxos = dynamic_cast<TnKivDCFluxo*>(&ALookUp))
    fluxos->FiltrarProcOwner(Param(Latin1(pProcedimento)).GetAsString(), FIsAdmin);
}

void TnKivDPKivoAgenda::FiltrarConsultaAtividades(TnDataModule& ALookUp) {
  if (auto* atividades = dynamic_cast<TnKivDCAtividade*>(&ALookUp))
    atividades->FiltrarOuOwner(Param(Latin1(pFluxos)).GetAsString(), Param(Latin1(pProcedimento)).GetAsString());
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
    if (n != QStringLiteral("SELECIONADO") && n != QStringLiteral("MOVIMENTAR") &&
        n != QStringLiteral("STATUSDOCUMENTOS"))
      c->SetReadOnly(true);
  }
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("StatusDocumentos"))) {
    c->SetCaption(QStringLiteral("Documentos"));
    c->SetReadOnly(true);
  }
  g.GarantirColunaSempreNoFinal(QStringLiteral("MOVIMENTAR"));
  g.SetMostrarOcultarAgrupamento(true);
  g.SetTextoVazio(QStringLiteral("Nenhuma ocorrência para os filtros informados"));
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
    if (Param(Latin1(pSomenteChamadosNaoLidos)).GetAsInteger() == 1) OcultarFiltros();
  });
  Configurar();
  // Between two dates and neither typed (the suite gave no period): the current month, shown in the fields, so that
  // a first opening shows the month's work at once.
  if (Param(Latin1(pOpcaoFiltroDatas)).GetAsInteger() == 0 && Param(Latin1(pDataInicial)).IsNull() &&
      Param(Latin1(pDataFinal)).IsNull()) {
    const QDate hoje = Nutil::DataAtual();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    Param(Latin1(pDataInicial)).SetAsDate(inicio);
    Param(Latin1(pDataFinal)).SetAsDate(inicio.addMonths(1).addDays(-1));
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
  if (AParam.Nome() == Latin1(pOpcaoFiltroDatas)) GerenciarEnabledParametrosDatas();
  else if (AParam.Nome() == Latin1(pVencimento) && FViewModel) FViewModel->RefreshDadosCalendario();
}

void TnKivDPKivoAgenda::GerenciarEnabledParametrosDatas() {
  const int k = Param(Latin1(pOpcaoFiltroDatas)).GetAsInteger();
  const auto definir = [this](const char* ANome, bool AValor) {
    EdEnabledField(Latin1(ANome), AValor);
    EdRequiredField(Latin1(ANome), AValor);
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
  Param(Latin1(pSomenteChamadosNaoLidos)).SetAsInteger(0, TnNotificacao::Nunca);
  if (OnFiltrosVisiveis) OnFiltrosVisiveis(true);
}

void TnKivDPKivoAgenda::MostrarOcultarFiltros() {
  if (FFiltrosVisiveis) OcultarFiltros();
  else ExibirFiltros();
}

// ---- the view -------------------------------------------------------------------------------------------------------

void TnKivDPKivoAgenda::MarcarResponsaveis(const QList<int>& ACodigos) {
  TnParam& p = Param(Latin1(pCodigoUsuario));
  if (p.Opcoes().isEmpty()) p.SetOpcoes(TnKivUtilitariosAgenda::GetOpcoesChecklistFuncionarios());
  QStringList valores;
  for (int c : ACodigos) valores << QString::number(c);
  p.SetValoresMarcados(valores, TnNotificacao::Nunca);
}

void TnKivDPKivoAgenda::CarregarOcorrencias(std::unique_ptr<TnClientDataSet> AOcorrencias,
                                            std::unique_ptr<TnClientDataSet> ABaixasAutomaticas) {
  FEhPreenchimentoAutomatico = true;
  TnControlesDesligadosEscopo controlesOcorrencias(*FDataSet), controlesBaixas(*FBaixas);
  FColaboradores.clear();
  const auto fim = qScopeGuard([this] {
    FEhPreenchimentoAutomatico = false;
    FColaboradores.clear();
    if (!FDataSet->IsEmpty()) FDataSet->First();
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
  try {
    // the grid's columns one after the other, each over every row: copied as the statement gave them, or computed
    // once for each distinct combination of the values they come from
    const std::vector<TnCampoCarga> campos = CamposGrid(*AOcorrencias);
    const int total = AOcorrencias->RecordCount();
    // the statement's rows are not kept: the columns shown as read are taken, not copied, and the others go as soon
    // as the columns computed from them are filled
    FDataSet->CarregarColunas(
        std::move(*AOcorrencias), campos,
        [this, total](int AFeitos, int ATotal) {
          if (FAcompanharCarga)
            FAcompanharCarga(QStringLiteral("Montando a agenda de %1 ocorrências... %2 de %3 colunas")
                                 .arg(total)
                                 .arg(AFeitos)
                                 .arg(ATotal));
        },
        true);
    FDataSet->FinalizarCarga();
  } catch (...) {
    // a grid half filled would pass for the result: it stays empty
    FDataSet->Esvaziar();
    throw;
  }
}

std::vector<TnCampoCarga> TnKivDPKivoAgenda::CamposGrid(TnClientDataSet& AOcorrencias) {
  TnMapperOcorrencias& row = AOcorrencias.GetMapper<TnMapperOcorrencias>();
  TnMapperAgendaGrid& grid = FDataSet->GetMapper<TnMapperAgendaGrid>();
  std::vector<TnCampoCarga> r;
  const auto copiar = [&r](const TnField* ADestino, const TnField* AOrigem) {
    if (!ADestino || !AOrigem) return;
    TnCampoCarga c;
    c.Campo = ADestino->Index();
    c.Origem = {AOrigem->Index()};
    r.push_back(std::move(c));
  };
  // AValor reads only the fields of AOrigem (those the query lacks are left out: the value names them as missing)
  const auto calcular = [&r](const TnField* ADestino, std::initializer_list<const TnField*> AOrigem,
                             std::function<QVariant()> AValor, bool APorDia = false) {
    if (!ADestino) return;
    TnCampoCarga c;
    c.Campo = ADestino->Index();
    c.Valor = std::move(AValor);
    c.PorDia = APorDia;
    for (const TnField* f : AOrigem)
      if (f) c.Origem << f->Index();
    r.push_back(std::move(c));
  };
  copiar(grid.Id, row.Id);
  copiar(grid.Fluxo, row.FLUXONOME);
  copiar(grid.Assunto, row.Assunto);
  copiar(grid.Movimentar, row.Id);
  copiar(grid.Atividade, row.ATIVNOME);
  copiar(grid.Procedimento, row.PROCNOME);
  copiar(grid.NroChamado, row.NroChamado);
  copiar(grid.Informacoes, row.Informacoes);
  copiar(grid.ConcluidoPor, row.ConcluidoPor);
  copiar(grid.StatusAtend, row.StatusAtend);
  copiar(grid.UsuarioVexta, row.USUARIOVEXTA);
  copiar(grid.AutorAbertura, row.AUTORABERTURA);
  copiar(grid.CodigoEstab, row.EMPCODIGOESTAB);
  copiar(grid.DataAbertura, row.DATAABERTURA);
  copiar(grid.CodigoEmpresa, row.EMPCODIGOEMPRESA);
  copiar(grid.VencLegal, row.DATAVENCIMENTOLEGAL);
  copiar(grid.Departamento, row.DEPARTDESCRDPTOESCRIT);
  copiar(grid.VencInterno, row.DATAVENCIMENTOINTERNO);
  copiar(grid.Competencia, row.Competencia);
  calcular(grid.Origem, {row.ORIGEM}, [&row] { return TnKivUtilitariosAgenda::MontarValorOrigem(row); });
  calcular(grid.Status, {row.statusbanco}, [&row] { return TnKivUtilitariosAgenda::MontarValorStatus(row); });
  calcular(grid.VenceEm, {row.statusbanco, row.DATAVENCIMENTOINTERNO},
           [&row] { return TnKivUtilitariosAgenda::MontarValorVenceEm(row); });
  calcular(grid.BaixaAutomatica, {row.BaixaAutomatica}, [&row]() -> QVariant {
    return row.BaixaAutomatica && row.BaixaAutomatica->AsInteger() == 1 ? QStringLiteral("Automática")
                                                                        : QStringLiteral("Manual");
  });
  calcular(grid.RazaoSocial, {row.EMPNOMEESTABCOMPLETO, row.EMPAPELIDOESTAB},
           [&row] { return TnKivUtilitariosAgenda::MontarValorRazaoSocial(row); });
  calcular(grid.TempoEstimado, {row.ATIVTEMPOESTIMADOHORAS, row.ATIVTEMPOESTIMADOMINUTOS},
           [&row] { return TnKivUtilitariosAgenda::MontarValorTempoEstimado(row); });
  calcular(grid.ClassifOcorrencia, {row.CLASSIFICACAOFLUXO, row.CLASSIFICACAOATIV},
           [&row] { return TnKivUtilitariosAgenda::MontarValorClassificacao(row); });
  // the same few lists of responsible users over and over: each one's names are looked up once per load (also
  // when the statement's texts were too many to be kept once each)
  calcular(grid.Colaboradores, {row.RESPONSAVEIS}, [this, &row]() -> QVariant {
    const QString responsaveis = row.RESPONSAVEIS ? row.RESPONSAVEIS->AsString() : QString();
    auto it = FColaboradores.constFind(responsaveis);
    if (it == FColaboradores.cend())
      it = FColaboradores.insert(responsaveis,
                                 TnKivUtilitariosAgenda::MontarValorColaboradores(row, FViewModel->GetCdsUsuarios()));
    return *it;
  });
  calcular(grid.MinutosEstimados, {row.ATIVTEMPOESTIMADOHORAS, row.ATIVTEMPOESTIMADOMINUTOS}, [&row] {
    const int horas = row.ATIVTEMPOESTIMADOHORAS ? row.ATIVTEMPOESTIMADOHORAS->AsInteger() : 0;
    const int minutos = row.ATIVTEMPOESTIMADOMINUTOS ? row.ATIVTEMPOESTIMADOMINUTOS->AsInteger() : 0;
    return horas * 60 + minutos;
  });
  calcular(grid.Ambito, {row.AMBNOME}, [&row]() -> QVariant {
    const QString ambito = row.AMBNOME ? row.AMBNOME->AsString().trimmed() : QString();
    return ambito.isEmpty() ? QStringLiteral("Sem Âmbito") : row.AMBNOME->AsString();
  });
  // concluded in a month: each finishing day's month once
  calcular(
      grid.PeriodoConclusaoNoPrazo, {row.statusbanco, row.DATAFINALIZACAO},
      [&row]() -> QVariant {
        if (row.statusbanco && row.statusbanco->AsInteger() == 2 && row.DATAFINALIZACAO && !row.DATAFINALIZACAO->IsNull())
          return row.DATAFINALIZACAO->AsDate().toString(QStringLiteral("MM/yyyy"));
        return {};
      },
      true);
  // last: the two columns that read nothing take the memory of the statement's columns read before them
  calcular(grid.Quantidade, {}, [] { return 1; });
  calcular(grid.Selecionado, {}, [] { return false; });
  // the occurrences with write-off documents: their id, which the cell's buttons look up
  if (grid.StatusDocumentos && row.Id && !FBaixas->IsEmpty()) {
    std::vector<qint64> comDocumentos;
    const int cod = FBaixas->FieldByName(QStringLiteral("CodKAtividadeOcorrencia")).Index();
    for (const TnBookmark b : FBaixas->LinhasVisiveis()) comDocumentos.push_back(FBaixas->ValorLinha(b, cod).toLongLong());
    std::sort(comDocumentos.begin(), comDocumentos.end());
    TnCampoCarga c;
    c.Campo = grid.StatusDocumentos->Index();
    c.Origem = {row.Id->Index()};
    c.Valor = [&row, ids = std::move(comDocumentos)]() -> QVariant {
      const qint64 id = row.Id->AsLargeInt();
      return std::binary_search(ids.begin(), ids.end(), id) ? QVariant(id) : QVariant();
    };
    c.PorLinha = true;
    r.push_back(std::move(c));
  }
  return r;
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
  TnControlesDesligadosEscopo controles(*FDataSet);
  const auto fim = qScopeGuard([this, atual] {
    if (FDataSet->BookmarkValid(atual)) FDataSet->GotoBookmark(atual);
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
