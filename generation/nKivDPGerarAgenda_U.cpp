/*
 * Collects the filters of a calendar generation, runs the generator once and turns its
 * per-configuration summaries into a message tree. The typed values stay in the framework's
 * parameters: GetRequest copies them into the request when the run starts, and the look-up filter
 * reads them whenever it is built. Executar ties the steps together, from the base checks through
 * the generator to the tree and the bound view model. A configuration that fails comes back as a
 * summary with its error text, while a run that cannot start leaves by exception.
 */
#include "generation/nKivDPGerarAgenda_U.h"

#include "core/Nutiltexto_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Built during static initialization, so the dialog is registered under its class name before any
// code asks for it. The text must stay equal to the class name that callers use.
const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPGerarAgenda>(
                                               QStringLiteral("TnKivDPGerarAgenda"))});

using Nutiltexto::Latin1;

// The generator fills the description only once it has read the configuration, so a failure before
// that shows the bare id, as in "12 - ". Otherwise the id appears twice: "12 - (12) Empresa 3,
// Filial 1: ...".
QString IdDescricao(const TnKivResumoGeracaoAgenda& AResumo) {
  return QString::number(AResumo.IdConf) + QStringLiteral(" - ") + AResumo.DescricaoConfiguracao;
}

}  // namespace

TnKivDPGerarAgenda::TnKivDPGerarAgenda() {
  SetCaption(QStringLiteral("Gerar Agenda"));
  AddParam({.Nome = Latin1(pCodigoEmpresa), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  AddParam({.Nome = Latin1(pCodigoEstab), .Dicionario = QStringLiteral("CODIGOESTAB")});
  AddParam({.Nome = Latin1(pConfiguracaoEmpresaMulti),
            .Caption = QStringLiteral("Configurações de empresas"),
            .Tipo = TnTipoParametro::LinkMulti,
            .Dicionario = QStringLiteral("CODKCONFIGURACAO"),
            .LookUp = QStringLiteral("TnKivDCKIVOCONFIGURACAO")});
  // The default "1" is the value GetRequest compares with to continue from the last generation;
  // any other value turns that off.
  AddParam({.Nome = Latin1(pConformeDataFinalUltimaExec),
            .Caption = QStringLiteral("Gerar a partir da data final da última execução"),
            .Tipo = TnTipoParametro::Combo,
            .Dicionario = QStringLiteral("DICSIMNAO"),
            .Padrao = QStringLiteral("1"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1(pData),
            .Caption = QStringLiteral("Data Limite"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = true});
}

// The view model (a member) goes before the parameters and the form, which the base class holds.
TnKivDPGerarAgenda::~TnKivDPGerarAgenda() = default;

void TnKivDPGerarAgenda::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgTreeExibir(true);
}

void TnKivDPGerarAgenda::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  // The callback captures this, so it must not be called once the dialog is gone.
  Param(Latin1(pConfiguracaoEmpresaMulti)).OnDepoisCriarFiltro = [this](TnParam& ASender, QString& AFiltro) {
    DoDepoisCriarFiltroEmpresaEstab(ASender, AFiltro);
  };
}

// Replaces whatever AFiltro held. With only the company typed the result is that single condition;
// with both fields empty it is an empty text, which restricts nothing.
void TnKivDPGerarAgenda::DoDepoisCriarFiltroEmpresaEstab(TnParam& ASender, QString& AFiltro) {
  (void)ASender;
  QStringList condicoes;
  const QString empresas = Param(Latin1(pCodigoEmpresa)).GetAsString();
  if (!empresas.isEmpty()) condicoes << Nutilinclusao::FilterInterval(QStringLiteral("CODIGOEMPRESA"), empresas);
  const QString estabs = Param(Latin1(pCodigoEstab)).GetAsString();
  if (!estabs.isEmpty()) condicoes << Nutilinclusao::FilterInterval(QStringLiteral("CODIGOESTAB"), estabs);
  // A blank condition would leave a dangling " and " in the joined text.
  condicoes.removeIf([](const QString& c) { return c.trimmed().isEmpty(); });
  AFiltro = condicoes.join(QStringLiteral(" and "));
}

// The three selections travel as typed. When Configuracoes is not blank the generator selects by
// those ids alone and ignores company and establishment.
TnKivGeradorAgendaRequest TnKivDPGerarAgenda::GetRequest() const {
  TnKivGeradorAgendaRequest r;
  r.CodigoEmpresaMulti = Param(Latin1(pCodigoEmpresa)).GetAsString();
  r.CodigoEstabMulti = Param(Latin1(pCodigoEstab)).GetAsString();
  r.Configuracoes = Param(Latin1(pConfiguracaoEmpresaMulti)).GetAsString();
  r.DataLimite = Param(Latin1(pData)).GetAsDate();
  r.ConformeDataFinalUltimaExec = Param(Latin1(pConformeDataFinalUltimaExec)).GetAsInteger() == 1;
  return r;
}

std::shared_ptr<InProgresso> TnKivDPGerarAgenda::CriarProgresso() { return CriarProgressoForm(); }

void TnKivDPGerarAgenda::Executar() {
  TnDMPowerParam::Executar();
  // Settings changed since the last run (holiday table, Saturdays) count in this one.
  ConfiguracaoEscritorioDAO().SetRefresh(true);
  // Both results are declared outside the block because they must outlive the generator, which is
  // destroyed before the summary is shown.
  std::vector<TnKivResumoGeracaoAgenda> resumos;
  int naoGeradas = 0;
  {
    // The frame goes with the generator, also when the run cannot start.
    TnKivGeradorAgenda gerador(GetRequest());
    gerador.SetProgresso(CriarProgresso());
    resumos = gerador.Gerar();
    naoGeradas = gerador.ConfiguracoesNaoGeradas();
  }
  ExibirResumo(resumos, naoGeradas);
  FVinculo.NotifExecutar();
}

// Sorts each summary into exactly one group: any error text wins, then the quantity decides. If a
// cancel stops a run of five after three, ANaoGeradas is 2 and the groups cover the other three.
void TnKivDPGerarAgenda::ExibirResumo(const std::vector<TnKivResumoGeracaoAgenda>& AResumos, int ANaoGeradas) {
  if (ANaoGeradas > 0)
    MsgTree(TnTipoMensagem::tmAlerta,
            ANaoGeradas == 1 ? QStringLiteral("Geração cancelada: 1 configuração de empresa não foi gerada.")
                             : QStringLiteral("Geração cancelada: %1 configurações de empresas não foram geradas.")
                                   .arg(ANaoGeradas));
  const auto erros =
      TnKivUtilitarios::Filtrar(AResumos, [](const TnKivResumoGeracaoAgenda& r) { return !r.Erro.trimmed().isEmpty(); });
  // Zero counts insertions, so it also covers a configuration whose dates were all taken by
  // occurrences that were kept.
  const auto semOcorrencias = TnKivUtilitarios::Filtrar(
      AResumos, [](const TnKivResumoGeracaoAgenda& r) { return r.Erro.trimmed().isEmpty() && r.Quantidade == 0; });
  const auto sucessos = TnKivUtilitarios::Filtrar(
      AResumos, [](const TnKivResumoGeracaoAgenda& r) { return r.Erro.trimmed().isEmpty() && r.Quantidade > 0; });

  if (!erros.isEmpty()) {
    // The two-character break comes first in the pattern so that it becomes one space, not two.
    static const QRegularExpression quebra(QStringLiteral("\\r\\n|\\r|\\n"));
    TnNoMensagem* raiz = MsgTree(
        TnTipoMensagem::tmErro,
        QStringLiteral("Não foi possível gerar a agenda para %1 configurações de empresas").arg(erros.size()));
    // The error text is copied before the replacement, which edits in place, because the summaries
    // are const.
    for (const TnKivResumoGeracaoAgenda& r : erros)
      MsgTree(TnTipoMensagem::tmErro,
              IdDescricao(r) + QStringLiteral("  -  ERRO:") + QString(r.Erro).replace(quebra, QStringLiteral(" ")), raiz);
  }
  if (!semOcorrencias.isEmpty()) {
    TnNoMensagem* raiz =
        MsgTree(TnTipoMensagem::tmAlerta,
                QStringLiteral("As seguintes configurações não possuem ocorrências a serem geradas no período informado. "
                               "Por favor, verifique a periodicidade das atividades ou informe outra data limite para a "
                               "geração."));
    for (const TnKivResumoGeracaoAgenda& r : semOcorrencias) MsgTree(TnTipoMensagem::tmInformacao, IdDescricao(r), raiz);
  }
  if (!sucessos.isEmpty()) {
    TnNoMensagem* raiz = MsgTree(
        TnTipoMensagem::tmSucesso,
        QStringLiteral("Agenda gerada com sucesso para %1 configurações de empresas").arg(sucessos.size()));
    for (const TnKivResumoGeracaoAgenda& r : sucessos)
      MsgTree(TnTipoMensagem::tmInformacao,
              IdDescricao(r) + QStringLiteral("  -  Quantidade Ocorrências Geradas: ") + QString::number(r.Quantidade),
              raiz);
  }
}

// Ownership passes to FVinculo; the returned reference is valid only until another view model is
// bound or the dialog ends.
TnKivViewModelPadrao& TnKivDPGerarAgenda::VincularViewModel(std::unique_ptr<TnKivViewModelPadrao> AViewModel) {
  return FVinculo.Vincular(*this, std::move(AViewModel));
}

// The base handles the change first, so the view model is told after the framework has reacted.
void TnKivDPGerarAgenda::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParam::npqPowerParamParamChange(AParam);
  FVinculo.NotifChange(AParam);
}
