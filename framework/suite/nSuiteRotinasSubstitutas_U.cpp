/*
 * Plays the part of the suite's other module libraries, giving each a few actions and two of them
 * a routine that can be run. Installing a package finds its module, hooks up a builder of that
 * module's actions for the rights tree, and registers the form classes of the entries marked as
 * registered. Both routines share TnDPRotinaSubstituta, which asks for company, establishment and
 * period and passes them as a filter to Controlebaixasautomaticas, either to write occurrences off
 * or to reopen them. The action table from MontarAcoes feeds all of these steps, so names,
 * packages and modules must agree across it.
 */
#include "suite/nSuiteRotinasSubstitutas_U.h"

#include "app/Controlebaixasautomaticas_U.h"
#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutilpersonal_U.h"
#include "app/nAction_U.h"
#include "core/nException_U.h"

#include <QDateTime>

namespace {

const QString kCategoriaRotinas = QStringLiteral("90 Rotinas Substitutas");
// This name and the next must equal the internal names in MontarAcoes: AcaoSubstituta raises when
// it finds no match, and the installer picks the class to register by comparing against them.
const QString kApuracao = QStringLiteral("TnDPApuracaoICMSSubstituta");
const QString kRelatFolha = QStringLiteral("TnDPRelatFolhaSubstituto");

// Pairs a package name with the number of the module it serves; ModuloPacote searches these pairs.
struct TnPacote {
  const char* Nome;
  int Modulo;
};

// The stand-in libraries of the suite's modules; the component libraries and this module's other library have none.
constexpr TnPacote kPacotes[] = {
    {"nDuvPk", 11},     {"nDuvPkPb", 0},   {"nDuvPkPbImp", 4},  {"nDuvPkPbFer", 2},    {"nDuvPkPbMoe", 3},
    {"nWibPkPb", 7},    {"nYelPkPb", 6},   {"nLudrinDuv", 1},   {"nPlomPkPb", 14},     {"nJodPkPbPCE", 9},
};

// Package and module of each entry must agree with kPacotes, because the rights tree selects
// entries by module while class registration selects them by package name. Only entries whose last
// argument is true have a class behind them; the others exist just as actions in the tree.
std::vector<TnAcaoSuiteSubstituta> MontarAcoes() {
  const auto a = [](const char* APacote, int AModulo, const char* ANome, const char* ACaption, const char* ACategoria,
                    bool ARelatorio, bool ARegistrada = false) {
    return TnAcaoSuiteSubstituta{QString::fromUtf8(APacote), TnPerModulo(AModulo), QString::fromUtf8(ANome),
                                 QString::fromUtf8(ACaption), QString::fromUtf8(ACategoria), ARelatorio, ARegistrada};
  };
  return {
      a("nDuvPk", 11, "TnDPRelatEmpresas", "Relação de Empresas", "03 Relatórios\\01 Cadastros", true),
      a("nDuvPkPb", 0, "TnDPLancamentosContabeis", "Lançamentos Contábeis", "01 Movimentos\\01 Lançamentos", false),
      a("nDuvPkPb", 0, "TnDPRelatBalancete", "Balancete", "03 Relatórios\\02 Contábeis", true),
      a("nDuvPkPbImp", 4, "TnDPApuracaoICMSSubstituta", "Apuração do ICMS (rotina substituta)", "90 Rotinas Substitutas",
        false, true),
      a("nDuvPkPbImp", 4, "TnDPRelatLivroApuracao", "Livro de Apuração do ICMS", "03 Relatórios\\05 Livros Fiscais", true),
      a("nDuvPkPbFer", 2, "TnDPCalculoFolha", "Cálculo da Folha", "01 Movimentos\\02 Cálculos", false),
      a("nDuvPkPbFer", 2, "TnDPRelatFolhaSubstituto", "Resumo da Folha (relatório substituto)", "90 Rotinas Substitutas",
        true, true),
      a("nDuvPkPbMoe", 3, "TnDPCalculoDepreciacao", "Cálculo da Depreciação", "01 Movimentos\\03 Cálculos", false),
      a("nWibPkPb", 7, "TnDPRelatFluxoCaixa", "Fluxo de Caixa", "03 Relatórios\\01 Financeiros", true),
      a("nYelPkPb", 6, "TnDPEmissaoHonorarios", "Emissão de Honorários", "01 Movimentos\\01 Honorários", false),
      a("nLudrinDuv", 1, "TnDPApuracaoLalur", "Apuração do Lucro Real", "01 Movimentos\\04 Apuração", false),
      a("nPlomPkPb", 14, "TnDPEnvioDocumentos", "Envio de Documentos", "01 Movimentos\\01 Envios", false),
      a("nJodPkPbPCE", 9, "TnDPFechamentoPonto", "Fechamento do Ponto", "01 Movimentos\\02 Fechamento", false),
  };
}

// The reference stays valid after the call because the list is a static that is never changed once
// built. An unknown name raises instead of returning an empty entry.
const TnAcaoSuiteSubstituta& AcaoSubstituta(const QString& ANomeInterno) {
  for (const TnAcaoSuiteSubstituta& a : Nsuite::AcoesSuiteSubstitutas())
    if (a.NomeInterno == ANomeInterno) return a;
  throw Exception(QStringLiteral("Ação substituta '%1' desconhecida.").arg(ANomeInterno));
}

// The module's actions as its library builds them for the rights tree.
void GerarActionsModulo(int AModulo, TnActionList& AActionList) {
  // Names here start with the module's enumeration name and "_act", unlike the main actions below,
  // which are named by Nutilform::NomeAction.
  const QString prefixo = Nutilpersonal::NomeEnumeracaoModulo(TnPerModulo(AModulo)) + QStringLiteral("_act");
  for (const TnAcaoSuiteSubstituta& a : Nsuite::AcoesSuiteSubstitutas()) {
    // Several entries may share a module: module 0 yields two actions, the accounting entries and
    // the trial balance.
    if (a.Modulo != AModulo) continue;
    // Reports get the TnActionPower type, other entries the list's default action. No OnExecute is
    // set on either, as these actions describe the module and start nothing.
    TnAction& acao = a.Relatorio ? AActionList.Criar<TnActionPower>(prefixo + a.NomeInterno)
                                 : AActionList.Criar(prefixo + a.NomeInterno);
    acao.SetCategory(a.Categoria);
    acao.Caption = a.Caption;
  }
}

// The main action of a registered routine: in this program's host and in its own module's.
void GerarActionRotina(const TnAcaoSuiteSubstituta& AAcao, TnActionList& AActionList, const TnOnExecute& AOnExecute,
                       const TnPerModulos& AModulos, const QString& AHint) {
  // Adds nothing when the host's modules include neither ModuloKiv nor the routine's own. The ICMS
  // routine, of module 4, therefore appears in a host with ModuloKiv, with module 4 or with both.
  if (!AModulos.Intersecta(TnPerModulos{ModuloKiv, AAcao.Modulo})) return;
  const QString nome = Nutilform::NomeAction(AAcao.NomeInterno);
  TnAction& acao = AAcao.Relatorio ? AActionList.Criar<TnActionPower>(nome) : AActionList.Criar(nome);
  acao.SetCategory(AAcao.Categoria);
  acao.Caption = AAcao.Caption;
  acao.Hint = AHint;
  acao.OnExecute = AOnExecute;
  // a stand-in: the real routine's rights belong to its own module
  acao.SetControlaDireito(false);
}

}  // namespace

namespace Nsuite {

// The list is built on the first call and shared from then on; initialisation of a local static is
// thread-safe in C++.
const std::vector<TnAcaoSuiteSubstituta>& AcoesSuiteSubstitutas() {
  static const std::vector<TnAcaoSuiteSubstituta> acoes = MontarAcoes();
  return acoes;
}

// Package names match regardless of case. Unknown names give -1 and not 0, because 0 is the valid
// module of nDuvPkPb; callers must test for a negative result.
int ModuloPacote(const QString& APacote) {
  for (const TnPacote& p : kPacotes)
    if (APacote.compare(QString::fromUtf8(p.Nome), Qt::CaseInsensitive) == 0) return p.Modulo;
  return -1;
}

void InstalarPacoteSubstituto(const QString& APacote) {
  const int modulo = ModuloPacote(APacote);
  if (modulo < 0) return;
  // The module is captured by value because the builder runs later, when this call's locals are
  // gone.
  Nutildireitousuario::SetOnGerarPrincActionMod(
      TnPerModulo(modulo), [modulo](TnActionList& AActionList) { GerarActionsModulo(modulo, AActionList); });
  for (const TnAcaoSuiteSubstituta& a : AcoesSuiteSubstitutas()) {
    // Passes over entries that have no class and those of other packages; for most packages
    // nothing is registered here and only the builder above remains.
    if (!a.Registrada || a.Pacote.compare(APacote, Qt::CaseInsensitive) != 0) continue;
    // The class is a template argument and cannot come from the table, hence one branch per
    // routine. A new entry marked as registered needs its own branch, or it is skipped without an
    // error.
    if (a.NomeInterno == kApuracao)
      Nutilform::nRegisterClass(Nutilform::DefinirClasse<TnDPApuracaoICMSSubstituta>(kApuracao));
    else if (a.NomeInterno == kRelatFolha)
      Nutilform::nRegisterClass(Nutilform::DefinirClasse<TnDPRelatFolhaSubstituto>(kRelatFolha));
  }
}

// Undoes InstalarPacoteSubstituto for the same name, taking back the registered classes and then
// the module's action builder.
void DesinstalarPacoteSubstituto(const QString& APacote) {
  const int modulo = ModuloPacote(APacote);
  if (modulo < 0) return;
  // Unregistering goes by name alone, so no branch per class is needed here.
  for (const TnAcaoSuiteSubstituta& a : AcoesSuiteSubstitutas())
    if (a.Registrada && a.Pacote.compare(APacote, Qt::CaseInsensitive) == 0) Nutilform::nUnRegisterClass(a.NomeInterno);
  Nutildireitousuario::LimparOnGerarPrincActionMod(TnPerModulo(modulo));
}

}  // namespace Nsuite

// ---- the routines ----------------------------------------------------------------------------------------------------

TnDPRotinaSubstituta::TnDPRotinaSubstituta(const TnAcaoSuiteSubstituta& AAcao) : FAcao(AAcao) {
  // Caption and, later, the filter's name and module come from the action entry, so one base class
  // serves both routines.
  SetCaption(AAcao.Caption);
  // Company and both periods are mandatory, and codes start at 1; derived constructors add their
  // own parameters after these.
  AddParam({.Nome = pEmpresa, .Caption = QStringLiteral("Empresa"), .Tipo = TnTipoParametro::Inteiro,
            .Obrigatorio = true, .Minimo = 1});
  // Left optional on purpose of the filter: an empty value stays null, and Executar then sets no
  // establishment.
  AddParam({.Nome = pEstab, .Caption = QStringLiteral("Filial (vazio: todas)"), .Tipo = TnTipoParametro::Inteiro,
            .Minimo = 1});
  AddParam({.Nome = pCompetenciaInicial, .Caption = QStringLiteral("Competência inicial"),
            .Tipo = TnTipoParametro::MesAno, .Obrigatorio = true});
  AddParam({.Nome = pCompetenciaFinal, .Caption = QStringLiteral("Competência final"), .Tipo = TnTipoParametro::MesAno,
            .Obrigatorio = true});
  SetMsgExibir(true);
}

// Gathers the parameters into one filter and asks for the write-off or its reversal; no tax or
// payroll calculation takes place.
void TnDPRotinaSubstituta::Executar() {
  TnDMPowerParam::Executar();
  const QDate inicial = Param(pCompetenciaInicial).GetAsDate();
  const QDate final_ = Param(pCompetenciaFinal).GetAsDate();
  // Equal periods pass, which is how a single month is processed: March to March runs, March to
  // February raises an error tied to the final period's parameter.
  if (final_ < inicial)
    throw EnParam(pCompetenciaFinal, QStringLiteral("A competência final não pode ser anterior à inicial."));
  TFiltroBaixaAutomatica f;
  f.NomeInterno = FAcao.NomeInterno;
  f.Modulo = FAcao.Modulo;
  f.CodigoEmpresa = Param(pEmpresa).GetAsInteger();
  // The field is assigned only when a value was given; otherwise it keeps the filter's initial
  // state, which stands for all establishments.
  if (!Param(pEstab).IsNull()) f.CodigoEstab = Param(pEstab).GetAsInteger();
  // Both ends are set to midnight of their date, so the final one marks the start of that day and
  // not its end.
  f.CompetenciaInicial = QDateTime(inicial, QTime(0, 0));
  f.CompetenciaFinal = QDateTime(final_, QTime(0, 0));
  const TnListaFiltrosBaixaAutomatica filtros{f};
  // A plain cast without a range check: whatever number Acao() returns must already be a value of
  // this enumeration.
  const auto acao = static_cast<TnKivBaixasAutomaticaAcao>(Acao());
  // Desfazer() chooses the direction, reopening when true and writing off when false, with the
  // same filter and action in both cases.
  const bool atendida = Desfazer() ? Controlebaixasautomaticas::ReabrirOcorrenciaKivo(filtros, acao)
                                   : Controlebaixasautomaticas::BaixarOcorrenciaKivo(filtros, acao);
  // A false result is no error: the routine still ends normally and only the message tells that no
  // module answered the request.
  Msg(atendida ? QStringLiteral("Rotina substituta concluída: as baixas automáticas foram pedidas à agenda.")
               : QStringLiteral("Rotina substituta concluída; nenhum módulo atende às baixas automáticas."));
}

// The base constructor runs first and adds the shared parameters, so the undo option comes last.
TnDPApuracaoICMSSubstituta::TnDPApuracaoICMSSubstituta() : TnDPRotinaSubstituta(AcaoSubstituta(kApuracao)) {
  // The default "0" means no, so an unchanged form writes off and does not reopen.
  AddParam({.Nome = pDesfazer, .Caption = QStringLiteral("Desfazer a apuração (reabre as ocorrências)"),
            .Tipo = TnTipoParametro::SimNao, .Padrao = QStringLiteral("0")});
}

// Takes its entry from the table by name, so category, caption and module stay the same as in the
// rights tree.
void TnDPApuracaoICMSSubstituta::GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute,
                                                  const TnPerModulos& AModulos) {
  GerarActionRotina(AcaoSubstituta(kApuracao), AActionList, AOnExecute, AModulos,
                    QStringLiteral("Substitui a rotina do módulo fiscal: só pede as baixas automáticas"));
}

// Read when Executar asks for it, so it reflects the parameter's value at the time of the run.
bool TnDPApuracaoICMSSubstituta::Desfazer() const { return Param(pDesfazer).GetAsBoolean(); }

TnDPRelatFolhaSubstituto::TnDPRelatFolhaSubstituto() : TnDPRotinaSubstituta(AcaoSubstituta(kRelatFolha)) {
  // Each option is a caption, an equals sign and its number, separated by semicolons; exporting to
  // a file, for example, is 2. The numbers must stay in step with TnKivBaixasAutomaticaAcao, to
  // which Executar casts them.
  AddParam({.Nome = pAcao, .Caption = QStringLiteral("Ação do relatório"), .Tipo = TnTipoParametro::Combo,
            .Opcoes = QStringLiteral("Impressão (Ctrl + P)=1;Exportar p/ Arquivo (Ctrl + E)=2;"
                                     "Enviar p/ E-mail (Ctrl + M)=3;Publicar Sulmi (Ctrl + I)=4;"
                                     "Publicar no Brisel (Ctrl + I)=5"),
            .Padrao = QStringLiteral("1"), .Obrigatorio = true});
}

void TnDPRelatFolhaSubstituto::GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute,
                                                const TnPerModulos& AModulos) {
  GerarActionRotina(AcaoSubstituta(kRelatFolha), AActionList, AOnExecute, AModulos,
                    QStringLiteral("Substitui o relatório do módulo da folha: só pede as baixas automáticas"));
}

// Gives the number of the chosen option, 1 unless the user changes it; the parameter is mandatory,
// so an empty choice is not meant to reach this point.
int TnDPRelatFolhaSubstituto::Acao() const { return Param(pAcao).GetAsInteger(); }
