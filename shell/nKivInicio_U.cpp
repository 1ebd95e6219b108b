#include "shell/nKivInicio_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteImplantacao_U.h"
#include "suite/nSuiteUsuario_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmSplash_U.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QScopeGuard>

namespace NkivInicio {

namespace {

const QString kPacoteModulo = QStringLiteral("nKivPkPb");
const QString kModuloFramework = QStringLiteral("framework");
// exported by the module library (generation/nKivCatalogoExemplo_U.h)
constexpr const char* kFuncaoDadosExemplo = "nKivCriarDadosExemplo";

TnDepoisConverter& Hook() {
  static TnDepoisConverter h;
  return h;
}

void Convertido() {
  if (const TnDepoisConverter& h = Hook()) h(qApp);
}

// The module's tables are about to be created on the embedded database: every module schema the loaded libraries
// brought is still at version 0. An upgrade, a database whose module tables came earlier, and the office's server
// never get the sample.
bool ModuloNovoNoBancoEmbutido(TnDMConexao& AConexao) {
  if (AConexao.Configuracao().Tipo != TnTipoBanco::SQLite) return false;
  bool algum = false;
  for (const QString& modulo : Nschema::ModulosDisponiveis()) {
    if (modulo == kModuloFramework) continue;
    if (Nschema::VersaoAtual(AConexao, modulo) != 0) return false;
    algum = true;
  }
  return algum;
}

// The module library's sample catalogue, called by name: the program links the framework only.
void CriarDadosExemploModulo() {
  using TnCriarDadosExemplo = void (*)();
  TnCriarDadosExemplo criar = nullptr;
  if (Nutilpacote::PacoteCarregado(kPacoteModulo))
    criar = reinterpret_cast<TnCriarDadosExemplo>(
        QLibrary::resolve(Nutilpacote::ArquivoPacote(kPacoteModulo), kFuncaoDadosExemplo));
  if (!criar) {
    Nutil::WriteLog(Remetente(), QStringLiteral("Banco novo sem o catálogo de exemplo: %1 não oferece %2.")
                                     .arg(kPacoteModulo, QString::fromLatin1(kFuncaoDadosExemplo)));
    return;
  }
  try {
    criar();
  } catch (const Exception& e) {
    throw Exception(QStringLiteral("Não foi possível criar o catálogo de exemplo: ") + e.Message());
  }
  Nutil::WriteLog(Remetente(), QStringLiteral("Tabelas do módulo criadas com o catálogo de exemplo."));
}

}  // namespace

void SetDepoisConverter(TnDepoisConverter AHook) { Hook() = std::move(AHook); }
TnDepoisConverter DepoisConverter() { return Hook(); }

QString Remetente() { return QCoreApplication::applicationName(); }

void AbrirBanco() {
  const TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  if (!QFileInfo::exists(TnConfiguracoes::ArquivoIni())) cfg.Salvar();  // a first start leaves the settings to edit
  Nutil::WriteLog(Remetente(), QStringLiteral("Abrindo ") + cfg.Banco.Descricao());
  // before any connection touches it: a file of another program stays as it was
  Nschema::ConferirArquivoEmbutido(cfg.Banco);
  TnDMConexao& con = Ndmconexao_u::Abrir(cfg.Banco);
  // All or nothing, in one transaction: the framework's schema (the modules' tables come with their libraries,
  // AtualizarBancoModulos, and with them the module's sample catalogue, also when a library's code stayed in the
  // process from an earlier load) and the suite's set-up.
  const bool embutido = cfg.Banco.Tipo == TnTipoBanco::SQLite;
  bool novo = false;
  bool convertido = false;
  int anosFeriados = 0;
  con.EmTransacao([&] {
    Nschema::TravarConversao(con);  // two first starts against one office server: the second waits, then finds all
    novo = Nschema::BancoNovo(con);
    convertido = Nschema::Atualizar(con, {kModuloFramework});
    if (!embutido) Nsuite::RegistrarAdministradorInicial(con);
    else if (novo) Nsuite::CriarEscritorioExemplo(con);
    else anosFeriados = Nsuite::CompletarFeriadosExemplo(con);
  });
  if (embutido && novo) Nutil::WriteLog(Remetente(), QStringLiteral("Banco novo criado com o escritório de exemplo."));
  if (anosFeriados > 0)
    Nutil::WriteLog(Remetente(),
                    QStringLiteral("Feriados nacionais de %1 ano(s) acrescentados ao escritório de exemplo.")
                        .arg(anosFeriados));
  if (convertido) Convertido();
  Nsuite::LogarUsuario(con, cfg);
}

bool AtualizarBancoModulos() {
  if (!Ndmconexao_u::Aberta()) return false;
  TnDMConexao& con = nDMConexao();
  // the module tables' DDL travels inside the module libraries: only now are their schemas known
  const bool exemplo = ModuloNovoNoBancoEmbutido(con);
  bool convertido = false;
  // The sample catalogue goes in with the module tables it fills: all or nothing.
  con.EmTransacao([&] {
    convertido = Nschema::Atualizar(con);
    if (exemplo) CriarDadosExemploModulo();
  });
  if (convertido) Convertido();
  // the sample's staff got their rights on the module's screens with it: the user logged in before has them now
  if (exemplo) Nsuite::LogarUsuario(con, TnConfiguracoes::Carregar());
  return convertido;
}

TnProjeto::TnProjeto(QString ATitulo, TnFabricaSplash ASplash, TnFabricaMenu AMenu, TnFrmMenu** AJanela)
    : FTitulo(std::move(ATitulo)), FSplash(std::move(ASplash)), FMenu(std::move(AMenu)), FVariavelJanela(AJanela) {}

TnProjeto::~TnProjeto() { Finalizar(); }

bool TnProjeto::Iniciar() {
  // The application's title, not Qt's display name: the platform would append that to every window's title bar.
  Nutilui::DefinirTituloAplicacao(FTitulo);
  if (!Nutilui::InstalarPortugues())
    Nutil::WriteLog(Remetente(), QStringLiteral("Traduções do Qt em português não encontradas: os diálogos do Qt "
                                                "ficam em inglês (pacote qt6-translations-l10n)."));
  if (!Nutil::ExisteArquivoPrograma(QStringLiteral("nkiv.TestComplete"))) Nutilui::InstalarDialogosReais();
  // A server that wants a password the settings' ways did not give asks the user for it (a test installs its own).
  if (!Ndmconexao_u::PedidoSenha()) {
    Ndmconexao_u::DefinirPedidoSenha(Nutilui::PedirSenhaBanco);
    FPedidoSenhaProprio = true;
  }
  // Shown after the action the connection was remade in: a message in the middle of a job would interrupt it.
  Ndmconexao_u::DefinirAvisoReconexao([](const QString& AAviso) {
    QMetaObject::invokeMethod(qApp, [AAviso] { Ndialogs::nShowMessage(AAviso); }, Qt::QueuedConnection);
  });
  FIniciado = true;

  std::unique_ptr<TnFrmSplash> splash = FSplash ? FSplash() : nullptr;
  if (splash) {
    splash->show();
    splash->SetProgresso(QStringLiteral("Abrindo o banco de dados..."));
  }
  // The splash stays on top: out of the way while the password is asked.
  const Ndmconexao_u::TnPedidoSenhaBanco pedidoSenha = Ndmconexao_u::PedidoSenha();
  Ndmconexao_u::DefinirPedidoSenha([&splash, pedidoSenha](const TnConfiguracaoBanco& ACfg, const QString& AMotivo,
                                                          QString& ASenha) {
    if (splash) splash->hide();
    const bool informada = pedidoSenha(ACfg, AMotivo, ASenha);
    if (splash && informada) splash->show();
    return informada;
  });
  const auto senhaPedida = qScopeGuard([pedidoSenha] { Ndmconexao_u::DefinirPedidoSenha(pedidoSenha); });
  try {
    AbrirBanco();
  } catch (const EAbort&) {
    // the user gave up at the password: the program ends without a message
    Nutil::WriteLog(Remetente(), QStringLiteral("Início cancelado pelo usuário."));
    FCancelado = true;
    Ndmconexao_u::Fechar();
    return false;
  } catch (const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what());
    Nutil::WriteLog(Remetente(), msg);
    if (splash) splash->hide();
    Ndialogs::nMessageDlg(msg, TnMsgDlgType::mtError, {});
    Ndmconexao_u::Fechar();
    return false;
  }
  if (splash) splash->SetProgresso(QStringLiteral("Abrindo os módulos..."));
  FJanela = FMenu();
  if (FVariavelJanela) *FVariavelJanela = FJanela.get();
  FJanela->show();
  if (splash) splash->close();
  return true;
}

void TnProjeto::Finalizar() {
  if (!FIniciado) return;
  FIniciado = false;
  if (FVariavelJanela) *FVariavelJanela = nullptr;
  FJanela.reset();
  // the libraries' instances go with their classes; then the libraries, then the database they used
  Nutilpacote::FecharPacotes();
  Nutilform::DestruirTodosDM();
  Ndmconexao_u::Fechar();
  Ndmconexao_u::DefinirAvisoReconexao({});
  if (FPedidoSenhaProprio) Ndmconexao_u::DefinirPedidoSenha({});
  FPedidoSenhaProprio = false;
}

int ExecutarProjeto(const QString& ATitulo, const TnFabricaSplash& ASplash, const TnFabricaMenu& AMenu,
                    TnFrmMenu** AJanela) {
  TnProjeto projeto(ATitulo, ASplash, AMenu, AJanela);
  if (!projeto.Iniciar()) return projeto.Cancelado() ? 0 : 1;
  const int r = QApplication::exec();
  projeto.Finalizar();
  return r;
}

}  // namespace NkivInicio
