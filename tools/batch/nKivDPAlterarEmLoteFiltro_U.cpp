/*
 * Previews a batch alteration and applies it through an alterer borrowed from the opener.
 * SetarDadosAlteracaoLote stores the alterer and picks the usable filters, Executar validates with
 * them and fills the grid, and actGravarExecute applies what was validated and sets FOK, which the
 * opener reads as the result. SetTemAlteracao carries the permission to save between these steps:
 * only a preview without failures turns it on. A cancel reaches both steps as EAbort and leaves
 * the dialog open.
 */
#include "tools/batch/nKivDPAlterarEmLoteFiltro_U.h"

#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "model/nKivViewPadrao_U.h"
#include "tools/batch/nKivAlteradorLoteAbstract_U.h"

#include <QScopeGuard>

namespace {

// The class is registered under the name held by the interface, so an opener needs only
// InKivDPAlterarEmLoteFiltro and not this class.
const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPAlterarEmLoteFiltro>(
                                               QString::fromLatin1(InKivDPAlterarEmLoteFiltro::NomeClasse))});

// The opener's list of filters must spell these names the same way, since SetarDadosAlteracaoLote
// and GetFiltros compare against it.
const QString pCodigoEmpresa = QStringLiteral("pCodigoEmpresa");
const QString pCodigoEstab = QStringLiteral("pCodigoEstab");
const QString pProcedimentos = QStringLiteral("pProcedimentos");
const QString pFluxos = QStringLiteral("pFluxos");

}  // namespace

TnKivDPAlterarEmLoteFiltro::TnKivDPAlterarEmLoteFiltro() : FCds(std::make_unique<TnClientDataSet>()) {
  SetCaption(QStringLiteral("Aplicar Alterações em lote"));
  AddParam({.Nome = pCodigoEmpresa, .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  AddParam({.Nome = pCodigoEstab, .Dicionario = QStringLiteral("CODIGOESTAB")});
  AddParam({.Nome = pProcedimentos,
            .Caption = QStringLiteral("Procedimentos"),
            .Tipo = TnTipoParametro::LinkMulti,
            .Dicionario = QStringLiteral("CODKPROCEDIMENTO"),
            .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = pFluxos,
            .Caption = QStringLiteral("Fluxos"),
            .Tipo = TnTipoParametro::LinkMulti,
            .Dicionario = QStringLiteral("CODKFLUXO"),
            .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")});
  // ConfigurarCxGrid and PreencherValidacoes repeat these field names as strings, so a rename has
  // to reach all three places.
  FCds->Definir({{.Nome = "Status", .Tipo = TnFieldType::ftString, .Tamanho = 20},
                 {.Nome = "Id", .Tipo = TnFieldType::ftLargeint, .Titulo = "Código"},
                 {.Nome = "Registro", .Tipo = TnFieldType::ftString, .Tamanho = 200},
                 {.Nome = "Empresa", .Tipo = TnFieldType::ftString, .Tamanho = 150},
                 {.Nome = "Observacoes", .Tipo = TnFieldType::ftString, .Tamanho = 200, .Titulo = "Observações"}});
  SetDataSetGrid(FCds.get());
  // the filters are a query's: nothing to lose when the window closes
  SetPerguntarAoDescartar(false);
}

TnKivDPAlterarEmLoteFiltro::~TnKivDPAlterarEmLoteFiltro() {
  // the window goes before the dataset it shows
  DestruirForm();
}

void TnKivDPAlterarEmLoteFiltro::DataModuleCreate() {
  TnDMPowerParamcxGrid::DataModuleCreate();
  SetMsgExibir(true);
  SetActionGravar(true);
  SetActionCancelar(false);
}

std::unique_ptr<InProgresso> TnKivDPAlterarEmLoteFiltro::CriarProgresso() const { return CriarProgressoForm(); }

// SetarDadosAlteracaoLote uses AView right after Configurar(), so the view has to be created
// during the set-up.
void TnKivDPAlterarEmLoteFiltro::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  AView = std::make_unique<TnKivViewPadraoPowerParam>(*this);
  // nothing to save before a preview
  SetTemAlteracao(false);
}

void TnKivDPAlterarEmLoteFiltro::ConfigurarCxGrid() {
  TnDMPowerParamcxGrid::ConfigurarCxGrid();
  TnGerentecxGrid& g = *GetGerenteGrid();
  g.SetGravarCfgGrid(false);
  g.SetGridReadOnly(true);
  g.SetPodeSelecionarCelula(false);
  g.SetPodeOrdenarCampos(true);
  g.SetExibirNavigator(true);
  // Widths go by field name; a column the grid does not have is skipped.
  for (const auto& [coluna, largura] : {std::pair{"Status", 60}, std::pair{"Id", 70}, std::pair{"Registro", 380},
                                        std::pair{"Empresa", 300}, std::pair{"Observacoes", 420}})
    if (TnGerenteColuna* c = g.GetColuna(QString::fromLatin1(coluna))) c->SetLargura(largura);
}

// Configurar comes first because AView is needed below. All parameters are disabled and then the
// listed ones enabled again: "pCodigoEmpresa;pCodigoEstab" leaves the procedure and flow filters
// off. The alterer is kept as a plain pointer and must outlive its use here.
void TnKivDPAlterarEmLoteFiltro::SetarDadosAlteracaoLote(TnKivAlteradorLoteAbstract* AAlteradorLote,
                                                         const QString& AParametrosExibir) {
  Configurar();
  FAlteradorLote = AAlteradorLote;
  FParametrosExibir = AParametrosExibir;
  AView->SetEnabledTodosParams(false);
  for (const QString& p : AParametrosExibir.split(u';', Qt::SkipEmptyParts)) AView->SetEnabled(p.trimmed(), true);
}

// A parameter the opener did not list is returned as an empty string without being read, so a
// value left in a disabled filter cannot narrow the batch unseen.
TnKivAlteracaoLoteFiltros TnKivDPAlterarEmLoteFiltro::GetFiltros() {
  const auto ler = [this](const QString& AParam) {
    return TnKivUtilitarios::InStr(AParam, FParametrosExibir) ? Param(AParam).GetAsString() : QString();
  };
  return {.Empresas = ler(pCodigoEmpresa),
          .Estabs = ler(pCodigoEstab),
          .Procedimentos = ler(pProcedimentos),
          .Fluxos = ler(pFluxos)};
}

void TnKivDPAlterarEmLoteFiltro::Executar() {
  TnDMPowerParamcxGrid::Executar();
  if (!FAlteradorLote) throw Exception(MsgSemAlteracao);
  QList<TnKivAlteracaoValidacao> validacoes;
  // The progress frame lives only inside the try block, so it is gone before a message is shown or
  // the grid is filled. A cancel returns before PreencherValidacoes, which is why the earlier rows
  // remain.
  try {
    const std::unique_ptr<InProgresso> progresso = CriarProgresso();
    validacoes = FAlteradorLote->Validar(GetFiltros(), progresso.get());
  } catch (const EAbort&) {
    // the grid keeps the last preview, and so does the alterer; saving waits for a preview of these filters
    SetTemAlteracao(false);
    Msg(TnTipoMensagem::tmAlerta, MsgValidacaoCancelada);
    return;
  }
  PreencherValidacoes(validacoes);
  // Each failed copy adds 1. Three copies with one failure give 1, and that single failure keeps
  // saving off for all three.
  const int falhas = TnKivUtilitarios::Somar(validacoes, [](const TnKivAlteracaoValidacao& v) { return v.Sucesso ? 0 : 1; });
  if (falhas > 0) {
    SetTemAlteracao(false);
    TnKivUtilitarios::ShowMessageAlert(
        QStringLiteral("A validação da alteração em lote encontrou %1 problema(s). Verifique as observações na grid.")
            .arg(falhas));
    return;
  }
  SetTemAlteracao(true);
  Msg(TnTipoMensagem::tmInformacao,
      QStringLiteral("Alteração em lote aplicada será aplicada em %1 itens. Clique em salvar para confirmar")
          .arg(validacoes.size()));
}

// Closing and creating the dataset again drops the rows of the preview before. The guard turns the
// controls back on even when a row raises, and on the normal path it runs after First(), so the
// grid comes back on the first row.
void TnKivDPAlterarEmLoteFiltro::PreencherValidacoes(const QList<TnKivAlteracaoValidacao>& AValidacoes) {
  TnClientDataSet& c = *FCds;
  c.Close();
  c.CreateDataSet();
  c.DisableControls();
  const auto ligar = qScopeGuard([&c] { c.EnableControls(); });
  for (const TnKivAlteracaoValidacao& v : AValidacoes) {
    c.Append();
    c.FieldByName(QStringLiteral("Id")).SetAsLargeInt(v.Id);
    c.FieldByName(QStringLiteral("Status")).SetAsString(v.Sucesso ? QStringLiteral("OK") : QStringLiteral("Falha"));
    c.FieldByName(QStringLiteral("Empresa")).SetAsString(v.Empresa);
    c.FieldByName(QStringLiteral("Registro")).SetAsString(v.Registro);
    c.FieldByName(QStringLiteral("Observacoes")).SetAsString(v.Observacoes);
    c.Post();
  }
  c.First();
}

void TnKivDPAlterarEmLoteFiltro::actGravarExecute() {
  TnDMPowerParamcxGrid::actGravarExecute();
  // Saving needs both an alterer and a preview it accepts as valid; this second check does not
  // depend on the state of the save button.
  if (!FAlteradorLote || !FAlteradorLote->Validado()) throw Exception(MsgSemAlteracao);
  TnKivResultadoAlteracaoLote r;
  try {
    // the frame goes away with the job, also when it raises; without a window the job just runs
    const std::unique_ptr<InProgresso> progresso = CriarProgresso();
    if (progresso) progresso->TextoTotal(MsgAplicando);
    r = FAlteradorLote->Aplicar(progresso.get());
  } catch (const EAbort&) {
    // This path does not switch saving off and leaves FOK false, so the dialog stays open on the
    // same preview.
    TnKivUtilitarios::ShowMessageAlert(MsgAplicacaoCancelada);
    return;
  }
  if (!r.Aplicada) {
    // what the preview shows is no longer what the copies hold: a new preview before saving again
    SetTemAlteracao(false);
    TnKivUtilitarios::ShowMessageAlert(MsgNaoAplicada);
    return;
  }
  if (!r.Deixadas.isEmpty()) {
    QStringList copias;
    // One line per copy left out, such as "12 - name - company". Registro and Empresa go in
    // through a single arg call, so a "%3" inside a name is not taken for a placeholder.
    for (const TnKivAlteracaoValidacao& v : std::as_const(r.Deixadas))
      copias << QStringLiteral("%1 - %2 - %3").arg(v.Id).arg(v.Registro, v.Empresa);
    TnKivUtilitarios::ShowMessageAlert(
        QStringLiteral("A alteração em lote foi aplicada, exceto nas cópias alteradas por outro usuário depois da "
                       "validação, que ficaram como estavam:\n") +
        copias.join(u'\n'));
  }
  // Set before closing, because the opener reads OK() for its result. Copies left out do not
  // change it: a batch applied in part still counts as applied.
  FOK = true;
  Fechar();
}
