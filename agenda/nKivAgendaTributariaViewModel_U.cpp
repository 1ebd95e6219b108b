/*
 * Reads the window's parameters into a filter, queries with it and passes the resulting datasets
 * to FView, which takes them over. SetViewPadrao has to run before a refresh, because the
 * parameters are read through FViewPadrao. The movement methods check rights before opening a
 * dialog and, when it reports a change, go through NotifExecutar and then put the cursor back on
 * the moved occurrence. Saved configurations live in two places: a list of summaries loaded on
 * first use, and one complete configuration that counts as the current one. Methods that change
 * the list then ask FView to rebuild its menu.
 */
#include "agenda/nKivAgendaTributariaViewModel_U.h"

#include "agenda/nKivAgendaParametros_U.h"
#include "agenda/nKivAgendaTributariaView_U.h"
#include "agenda/nKivDPCriarEditarAgendaConfiguracao_U.h"
#include "agenda/nKivGridView_U.h"
#include "agenda/nKivPopupConfiguracoesAgenda_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivDialogosMovimentacao_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QMap>

using namespace NkivAgendaParametros;

using namespace NkivAgendaTributaria;

namespace {

const TnConfiguracaoUsuario& Usuario() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// Either full rights or the specific movement right is enough. Both ValidarMovimentacao and
// FiltrarOcorrenciasPermitidas ask this first and skip looking at who is responsible when it
// holds.
bool PodeEditarTerceiros() {
  return Usuario().TodosDireitos || Usuario().TemDireito(TnDireitoMovimentacao::EditarOcorrenciasDeTerceiros);
}

using Nutiltexto::Utf8;

// An inclusion text of a parameter checked before any query: its error names the parameter.
QString ValidarSelecao(InKivViewPadrao& AView, const char* ANome, const QString& ACaption) {
  const QString texto = AView.GetValorParametroAsString(Latin1(ANome)).trimmed();
  try {
    // FilterInterval runs here for the exception it raises on text it can't parse; its result is
    // thrown away, so "campo" is a placeholder field name that reaches no query. An empty text
    // skips the check and is returned as it is.
    if (!texto.isEmpty()) (void)Nutilinclusao::FilterInterval(QStringLiteral("campo"), texto);
  } catch (const EnParam&) {
    // An error that already names its parameter passes through unchanged instead of being given a
    // second caption.
    throw;
  } catch (const Exception& e) {
    throw EnParam(Latin1(ANome), ACaption + QStringLiteral(": ") + e.Message());
  }
  return texto;
}

// Companies and establishments as their look-up ticks them and their hint offers: one code goes into the code list
// (the query's "in"), a list of codes and ranges ("2;3", "1;5..9") into the inclusion text, checked here.
void LerCodigos(InKivViewPadrao& AView, const char* ANome, const QString& ACaption, const std::function<void(int)>& AAdd,
                QString& AInclusao) {
  const QString texto = ValidarSelecao(AView, ANome, ACaption);
  bool umCodigo = false;
  const int codigo = texto.toInt(&umCodigo);
  // toInt succeeds only when the whole text is one number that fits an int: "7" calls AAdd(7).
  // "2;3", an empty text or a number too large for int leave umCodigo false, and the trimmed text
  // goes to AInclusao.
  if (umCodigo)
    AAdd(codigo);
  else
    AInclusao = texto;
}

}  // namespace

// FView is kept as a reference, so the window must outlive this object. The calendar gets its
// default query and Saturday rule, and neither is called until days are asked for.
TnKivAgendaTributariaViewModel::TnKivAgendaTributariaViewModel(InKivAgendaTributariaView& AView)
    : FView(AView),
      FFarol(std::make_unique<TnKivFarolAgenda>()),
      FCalendario(std::make_unique<TnKivDiasCalendarioAgenda>()) {}

// Defined here because the header only forward-declares TnClientDataSet, and destroying the
// unique_ptr members needs the complete type.
TnKivAgendaTributariaViewModel::~TnKivAgendaTributariaViewModel() = default;

void TnKivAgendaTributariaViewModel::SetViewPadrao(std::shared_ptr<InKivViewPadrao> AViewPadrao) {
  TnKivViewModelPadrao::SetViewPadrao(AViewPadrao);
  // The cast shares ownership with the pointer the base class received, so both refer to one view
  // object. A null view, or one without the grid interface, gives null here and raises below,
  // after the base class has already been given the view.
  FViewGrid = std::dynamic_pointer_cast<InKivViewGridPadrao>(AViewPadrao);
  if (!FViewGrid) throw Exception(QStringLiteral("A agenda precisa de uma visão com grade."));
}

void TnKivAgendaTributariaViewModel::Iniciar() {
  // CriarAgendaFiltro reads this parameter back into Funcionarios, so the first refresh covers the
  // logged user's occurrences unless the selection is changed before it.
  FView.MarcarResponsaveis({Usuario().Codigo});
  DefinirColunasDefault();
}

void TnKivAgendaTributariaViewModel::DefinirColunasDefault() {
  // Without a grid view this does nothing, so calling it before SetViewPadrao is harmless.
  if (FViewGrid) NkivAgendaParametros::DefinirColunasDefault(*FViewGrid);
}

// Starts from the empty filter and overwrites it field by field. It changes no member and runs no
// query, so an exception from a malformed parameter leaves the window as it was.
TnKivAgendaFiltroServiceModel TnKivAgendaTributariaViewModel::CriarAgendaFiltro() {
  InKivViewPadrao& v = *FViewPadrao;
  TnKivAgendaFiltroServiceModel f;
  TnKivUtilitariosAgenda::CriarFiltroVazio(f);
  // A null parameter is skipped, and its filter field keeps the value CriarFiltroVazio gave it.
  // This keeps "not filled in" apart from a real 0 or an empty date.
  const auto definido = [&v](const char* ANome) { return !v.GetValorParametroIsNull(Latin1(ANome)); };

  try {
    // Plain exceptions from the code check are rewrapped so that the error carries pOcorrencia,
    // the same treatment ValidarSelecao gives the inclusion texts.
    f.OcorrenciaIds = TnKivUtilitariosAgenda::ValidarCodigoOcorrencia(v.GetValorParametroAsString(Latin1(pOcorrencia)));
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    throw EnParam(Latin1(pOcorrencia), QStringLiteral("Código de Ocorrência: ") + e.Message());
  }
  const int opcao = v.GetValorParametroAsInteger(Latin1(pOpcaoFiltroDatas));
  // 1 selects the next days, 2 the competence period, and every other value, 0 included, falls
  // back to the due date.
  f.TipoFiltroData = opcao == 1   ? TnKivAgendaFiltroDataTipo::agendaFiltroVencimentoProximosXDias
                     : opcao == 2 ? TnKivAgendaFiltroDataTipo::agendaFiltroCompetencia
                                  : TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  // GetDicDatas makes the same comparison with 1, so the list and the calendar follow the same
  // kind of due date. Change both together.
  f.FiltrarVencimentoInterno = v.GetValorParametroAsInteger(Latin1(pVencimento)) == 1;
  if (definido(pQuantidadeDias)) f.QuantidadeDias = v.GetValorParametroAsInteger(Latin1(pQuantidadeDias));
  // The parameters hold date and time; the filter keeps just the date part of the period bounds.
  if (definido(pDataInicial)) f.DataInicial = v.GetValorParametroAsDateTime(Latin1(pDataInicial)).date();
  if (definido(pDataFinal)) f.DataFinal = v.GetValorParametroAsDateTime(Latin1(pDataFinal)).date();
  if (definido(pCompetenciaInicial))
    f.CompetenciaInicial = v.GetValorParametroAsDateTime(Latin1(pCompetenciaInicial)).date();
  if (definido(pCompetenciaFinal)) f.CompetenciaFinal = v.GetValorParametroAsDateTime(Latin1(pCompetenciaFinal)).date();
  if (definido(pCodigoEmpresa))
    LerCodigos(v, pCodigoEmpresa, QStringLiteral("Empresas"), [&f](int c) { f.AddCodigoEmpresa(c); }, f.CodigoEmpresaIncl);
  if (definido(pCodigoEstab))
    LerCodigos(v, pCodigoEstab, QStringLiteral("Filiais"), [&f](int c) { f.AddCodigoEstab(c); }, f.CodigoEstabIncl);
  if (definido(pProcedimento)) f.ProcedimentoId = v.GetValorParametroAsInteger(Latin1(pProcedimento));
  if (definido(pDepartamento)) f.DepartamentoId = v.GetValorParametroAsInteger(Latin1(pDepartamento));
  if (definido(pFluxos)) f.Fluxos = ValidarSelecao(v, pFluxos, QStringLiteral("Fluxos"));
  if (definido(pAtividades)) f.Atividades = ValidarSelecao(v, pAtividades, QStringLiteral("Atividades"));
  if (definido(pCodigoUsuario)) f.Funcionarios = v.GetValorParametroAsIntegerArray(Latin1(pCodigoUsuario));
  const QString situacao = v.GetValorParametroAsString(Latin1(pSituacao));
  // The parameter is one text with the numbers of the chosen situations, and each flag looks for
  // its own number. With "0;2", SituacaoPendente and SituacaoConcluidaNoPrazo are set.
  f.SituacaoPendente = TnKivUtilitarios::InStr(QStringLiteral("0"), situacao);
  f.SituacaoEmAtraso = TnKivUtilitarios::InStr(QStringLiteral("1"), situacao);
  f.SituacaoConcluidaNoPrazo = TnKivUtilitarios::InStr(QStringLiteral("2"), situacao);
  f.SituacaoConcluidaEmAtraso = TnKivUtilitarios::InStr(QStringLiteral("3"), situacao);
  f.SomenteReabertas = v.GetValorParametroAsInteger(Latin1(pSomenteAtividadesReabertas)) == 1;
  f.StatusAtendimento = v.GetValorParametroAsString(Latin1(pStatusAtendimento));
  f.SomenteChamadosNaoLidos = v.GetValorParametroAsInteger(Latin1(pSomenteChamadosNaoLidos)) == 1;
  return f;
}

void TnKivAgendaTributariaViewModel::NotifExecutar() {
  // Built before either query starts, so a parameter error ends the refresh here.
  const TnKivAgendaFiltroServiceModel filtro = CriarAgendaFiltro();
  // the write-off documents' statement reads the period's occurrences again: on a server it runs while the list is
  // read
  const std::unique_ptr<Nutildb::TnLeituraAntecipada> baixas = OcorrenciasDAO().LerOcorrenciasBaixaAutomatica(filtro);
  auto ocorrencias = OcorrenciasDAO().GetOcorrencias(filtro);
  // Resultado() is evaluated before CarregarOcorrencias is entered. If either query fails, the
  // exception leaves this method with the window still holding its previous rows.
  FView.CarregarOcorrencias(std::move(ocorrencias), baixas->Resultado());
}

// ---- movement -------------------------------------------------------------------------------------------------------

void TnKivAgendaTributariaViewModel::NotifDblClickGrid() {
  // An empty grid has no current occurrence to ask for, so the double click is ignored.
  if (FView.TemOcorrencias()) MovimentarOcorrenciaIndividual(FView.GetOcorrenciaAtual());
}

void TnKivAgendaTributariaViewModel::MovimentarOcorrencias() {
  // The number of ticked rows picks the path: none shows a message, one opens the individual
  // dialog, and several are filtered by permission and go to the batch dialog.
  QList<qint64> ids = FView.GetOcorrenciasSelecionadas();
  if (ids.isEmpty()) {
    Ndialogs::nShowMessage(Utf8(kMsgSelecione));
    return;
  }
  // A single occurrence skips the filter below because the individual path does its own check,
  // which raises an error rather than dropping the id.
  if (ids.size() == 1) {
    MovimentarOcorrenciaIndividual(ids.first());
    return;
  }
  // Ids the user may not move are left out without a message as long as some remain. If five are
  // ticked and one is permitted, the batch dialog still opens, with that one id.
  ids = FiltrarOcorrenciasPermitidas(ids);
  if (ids.isEmpty()) {
    TnKivUtilitarios::ShowMessageAlert(Utf8(kMsgSemPermissaoSelecionadas));
    return;
  }
  MovimentarOcorrenciaLote(ids);
}

void TnKivAgendaTributariaViewModel::ValidarMovimentacao(const TnKivMovimentacaoOcorrenciaDados& ADados) {
  if (PodeEditarTerceiros()) return;
  TnClientDataSet* resp = ADados.CdsResponsaveis.get();
  // An occurrence with nobody responsible may be moved by anyone; FiltrarOcorrenciasPermitidas
  // applies the same rule to an empty text.
  if (!resp || resp->IsEmpty()) return;
  const int eu = Usuario().Codigo;
  // The search moves the cursor of the dataset that the dialog receives afterwards: it stays on
  // the user's row when found.
  for (resp->First(); !resp->Eof(); resp->Next())
    if (resp->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger() == eu) return;
  throw Exception(Utf8(kMsgSemPermissaoTerceiros));
}

QList<qint64> TnKivAgendaTributariaViewModel::FiltrarOcorrenciasPermitidas(const QList<qint64>& AIds,
                                                                           const TnExecutorSql& ASql) const {
  // With the right to edit others' occurrences the list comes back exactly as given, with no
  // query.
  if (PodeEditarTerceiros()) return AIds;
  // ASql, when given, replaces the database call, so the rule can be run on supplied rows.
  const TnExecutorSql executar =
      ASql ? ASql : TnExecutorSql([](const QString& ASqlTexto) { return Nutildb::ExecutarSQL(ASqlTexto); });
  // The map orders the ids and merges repeated ones across batches. An id for which no row comes
  // back never gets in, which is how deleted occurrences drop out of the result.
  QMap<qint64, QString> responsaveis;
  // Batches keep the "in" list of each statement short: 250 ids are asked for as 100, 100 and 50.
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(AIds, kLotePermissao)) {
    auto ds = executar(QStringLiteral("select id, responsaveis from kivoatividadeocorrencias where ") +
                       TnKivUtilitarios::SqlIn(QStringLiteral("id"), lote));
    for (ds->First(); !ds->Eof(); ds->Next())
      responsaveis.insert(ds->Fields(0).AsLargeInt(), ds->Fields(1).AsString());
  }
  const QString eu = QString::number(Usuario().Codigo);
  QList<qint64> r;
  for (auto it = responsaveis.cbegin(); it != responsaveis.cend(); ++it) {
    const QString texto = it.value().trimmed();
    // Commas become semicolons so that InStr sees a single separator: "12,15" is searched as
    // "12;15", and user 12 is found. An empty text means nobody is responsible, so the id is
    // permitted.
    if (texto.isEmpty() || TnKivUtilitarios::InStr(eu, QString(texto).replace(u',', u';'))) r << it.key();
  }
  return r;
}

void TnKivAgendaTributariaViewModel::MovimentarOcorrenciaIndividual(qint64 AOcorrenciaId) {
  std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(AOcorrenciaId);
  // The occurrence may have been deleted since the grid was loaded. That shows up as a missing or
  // empty dataset, and it is tested before permissions are looked at.
  if (!dados->CdsOcorrencia || dados->CdsOcorrencia->IsEmpty()) {
    TnKivUtilitarios::ShowMessageError(Utf8(kMsgRemovida));
    return;
  }
  // Raises when the user may not move it, so the dialog is not opened.
  ValidarMovimentacao(*dados);
  // the dialog goes before the data it reads
  const bool movida = Nutildialogo::AbrirDialogo<InKivDPMovimentarOcorrencia>(
      [&dados](InKivDPMovimentarOcorrencia& ADialogo) { ADialogo.SetDados(dados.get()); },
      [](const InKivDPMovimentarOcorrencia& ADialogo) { return ADialogo.FOk(); });
  // The refresh replaces the grid's rows, so the position can be restored only after it. If the
  // moved occurrence no longer matches the filter, the view falls back to the first row.
  if (movida) {
    NotifExecutar();
    FView.PosicionarOcorrencia(AOcorrenciaId);
  }
}

// Does not check permissions itself: MovimentarOcorrencias passes a list already filtered, and
// another caller has to do the same.
void TnKivAgendaTributariaViewModel::MovimentarOcorrenciaLote(const QList<qint64>& AOcorrenciaIdList) {
  const QString classe = QString::fromLatin1(InKivDPMovimentarOcorrenciasLote::NomeClasse);
  const bool movidas = Nutildialogo::AbrirDialogo<InKivDPMovimentarOcorrenciasLote>(
      [&AOcorrenciaIdList](InKivDPMovimentarOcorrenciasLote& ADialogo) { ADialogo.SetDados(AOcorrenciaIdList); },
      [](const InKivDPMovimentarOcorrenciasLote& ADialogo) { return ADialogo.FOK(); },
      {.Largura = 640, .Altura = 380, .NomeForm = TnKivUtilitarios::NomeFormTestComplete(classe, {})});
  if (movidas) {
    NotifExecutar();
    // The first id stands for the whole batch. Coming from MovimentarOcorrencias it is the lowest
    // of the permitted ids.
    if (!AOcorrenciaIdList.isEmpty()) FView.PosicionarOcorrencia(AOcorrenciaIdList.first());
  }
}

void TnKivAgendaTributariaViewModel::AddAtivEsporadica() { AbrirDialogoAtividade(Utf8(kClasseAtividadeEsporadica), 550); }
void TnKivAgendaTributariaViewModel::AddAtivVexta() { AbrirDialogoAtividade(Utf8(kClasseAtividadeVexta), 550); }

void TnKivAgendaTributariaViewModel::AbrirDialogoAtividade(const QString& ANome, int AAltura) {
  // A dialog another library brings: while it is not there the button only says so.
  if (!Nutilform::ClasseRegistrada(ANome)) {
    Ndialogs::nShowMessage(Utf8(kMsgTelaIndisponivel).arg(ANome));
    return;
  }
  // Both callbacks are empty and the dialog's result is not used, so this method passes nothing in
  // and does not refresh the grid afterwards.
  Nutildialogo::AbrirDialogo<TnDMPowerParam>(
      ANome, [](TnDMPowerParam&) {}, [](TnDMPowerParam&) {},
      {.Altura = AAltura,
       .FracaoLarguraPrincipal = 0.75,
       .NomeForm = TnKivUtilitarios::NomeFormTestComplete(Nutilform::NomeClasseRegistrada(ANome), {})});
}

// ---- saved configurations -------------------------------------------------------------------------------------------

TnKivAgendaConfiguracaoList& TnKivAgendaTributariaViewModel::GetAgendaConfiguracaoDic() {
  // Read once for the logged user, then kept. Later changes are applied to this list in memory by
  // the add, remove and rename methods, so a change made elsewhere does not appear in it.
  if (!FAgendaConfiguracaoDic)
    FAgendaConfiguracaoDic = std::make_unique<TnKivAgendaConfiguracaoList>(
        AgendaConfiguracaoDAO().GetConfiguracoesResumo(Usuario().Codigo));
  return *FAgendaConfiguracaoDic;
}

TnKivAgendaConfiguracao* TnKivAgendaTributariaViewModel::GetAgendaConfiguracaoAtualCompleta(
    const TnKivAgendaConfiguracao& AResumo) {
  // Dropped before the read, so a failing read leaves no current configuration instead of the
  // previous one. AResumo must not be the object held here, because its ID is read after the
  // reset. The pointer returned belongs to this class and lasts until the current configuration is
  // replaced or dropped.
  FAgendaConfiguracaoAtual.reset();
  FAgendaConfiguracaoAtual = AgendaConfiguracaoDAO().GetConfiguracaoCompleta(AResumo.ID);
  return FAgendaConfiguracaoAtual.get();
}

// The dialog works directly on AConf, which stays the caller's. True means it saved, and the
// caller may then rely on the fields, such as the ID, being those of the saved record.
bool TnKivAgendaTributariaViewModel::AbrirCriarEditarAgendaConfiguracao(TnKivAgendaConfiguracao& AConf) {
  const QString classe = Utf8(kClasseCriarEditarConfiguracao);
  return Nutildialogo::AbrirDialogo<TnKivDPCriarEditarAgendaConfiguracao>(
      classe, [&AConf](TnKivDPCriarEditarAgendaConfiguracao& ADialogo) { ADialogo.SetDados(&AConf); },
      [](const TnKivDPCriarEditarAgendaConfiguracao& ADialogo) { return ADialogo.FOK(); },
      {.Largura = 672, .Altura = 206, .NomeForm = TnKivUtilitarios::NomeFormTestComplete(classe, {})});
}

void TnKivAgendaTributariaViewModel::CriarAgendaConfiguracao(std::unique_ptr<TnKivAgendaConfiguracao> AConf) {
  if (!AbrirCriarEditarAgendaConfiguracao(*AConf)) return;
  // Copied now because AConf is empty once it has been moved into the list.
  const qint64 id = AConf->ID;
  AddOuAtualizarAgendaConfNaLista(std::move(AConf));
  // The configuration just created becomes the current one, read back complete by its id.
  FAgendaConfiguracaoAtual = AgendaConfiguracaoDAO().GetConfiguracaoCompleta(id);
  FView.RecarregarPopupConfiguracoes();
}

void TnKivAgendaTributariaViewModel::SalvarAgendaConfiguracao(std::unique_ptr<TnKivAgendaConfiguracao> AConf) {
  // Nothing to save over without a loaded configuration (the menu keeps its entry disabled then).
  if (!FAgendaConfiguracaoAtual) return;
  // The identity of the current configuration is copied over the new filter values: with its ID
  // the dialog edits that record, and folder, description and users with access start from what
  // was loaded.
  AConf->ID = FAgendaConfiguracaoAtual->ID;
  AConf->PASTA = FAgendaConfiguracaoAtual->PASTA;
  AConf->DESCRICAO = FAgendaConfiguracaoAtual->DESCRICAO;
  AConf->FuncionariosAcesso = FAgendaConfiguracaoAtual->FuncionariosAcesso;
  if (!AbrirCriarEditarAgendaConfiguracao(*AConf)) return;
  AddOuAtualizarAgendaConfNaLista(std::move(AConf));
  FView.RecarregarPopupConfiguracoes();
}

void TnKivAgendaTributariaViewModel::ExcluirAgendaConfiguracao(qint64 AId) {
  // The database goes first: if it raises, the list and the current configuration stay as they
  // were.
  AgendaConfiguracaoDAO().DeletarLigacaoComUserLogado(AId);
  RemoverAgendaConfNaLista(AId);
  // With the current configuration gone, SalvarAgendaConfiguracao does nothing until another one
  // is loaded or created.
  if (FAgendaConfiguracaoAtual && FAgendaConfiguracaoAtual->ID == AId) FAgendaConfiguracaoAtual.reset();
  FView.RecarregarPopupConfiguracoes();
}

void TnKivAgendaTributariaViewModel::EditarPasta(const QString& ANomeAntigo, const QString& ANomeNovo) {
  AgendaConfiguracaoDAO().EditarPasta(ANomeAntigo, ANomeNovo);
  // If the list was not loaded yet, this call reads it after the rename in the database; otherwise
  // the kept entries are renamed here to match.
  for (auto& c : GetAgendaConfiguracaoDic())
    if (c->PASTA == ANomeAntigo) c->PASTA = ANomeNovo;
  FView.RecarregarPopupConfiguracoes();
}

void TnKivAgendaTributariaViewModel::AddOuAtualizarAgendaConfNaLista(std::unique_ptr<TnKivAgendaConfiguracao> AConf) {
  // Removing first keeps one entry per ID. An updated configuration therefore moves to the end of
  // the list, and a new one simply finds nothing to remove.
  RemoverAgendaConfNaLista(AConf->ID);
  GetAgendaConfiguracaoDic().push_back(std::move(AConf));
}

void TnKivAgendaTributariaViewModel::RemoverAgendaConfNaLista(qint64 AId) {
  auto& lista = GetAgendaConfiguracaoDic();
  for (auto it = lista.begin(); it != lista.end(); ++it)
    if ((*it)->ID == AId) {
      // erase invalidates the iterator, so the loop must end here. An ID that is not in the list
      // changes nothing.
      lista.erase(it);
      return;
    }
}

bool TnKivAgendaTributariaViewModel::GetPermitirAlterarFiltros() const {
  // The pointer is null while no configuration is loaded, so the rule has to accept that case.
  return NkivDireitosFiltrosAgenda::PermitirAlterarFiltros(FAgendaConfiguracaoAtual.get());
}

bool TnKivAgendaTributariaViewModel::GetPermitirExcluirFiltrosTerceiros() const {
  return NkivDireitosFiltrosAgenda::PermitirExcluirFiltrosTerceiros();
}

TnClientDataSet& TnKivAgendaTributariaViewModel::GetCdsUsuarios() {
  // Read on first use and kept with its index for the life of this object. The caller gets a
  // reference to the shared dataset, so moving its cursor affects every other user of it.
  if (!FCdsUsuarios) {
    FCdsUsuarios = FuncionarioDAO().GetFuncionarios(false);
    FCdsUsuarios->SetIndexFieldNames(QStringLiteral("CODIGOUSUARIO"));
  }
  return *FCdsUsuarios;
}

// ---- traffic light and calendar -------------------------------------------------------------------------------------

void TnKivAgendaTributariaViewModel::NotifClickFarol(TnKivContadorFarol AContador) {
  // The parameters must change first, since NotifExecutar builds its filter from them.
  FFarol->AplicarClique(AContador, *FViewPadrao);
  NotifExecutar();
}

TnKivDiasCalendario TnKivAgendaTributariaViewModel::GetDicDatas(const QDate& ADataIni, const QDate& ADataFim) {
  // Before a view is set, the legal due date is assumed.
  const bool interno = FViewPadrao && FViewPadrao->GetValorParametroAsInteger(Latin1(pVencimento)) == 1;
  return FCalendario->GetDicDatas(ADataIni, ADataFim, interno);
}

void TnKivAgendaTributariaViewModel::RefreshDadosCalendario() { FCalendario->RefreshDadosCalendario(); }
