#include "shell/nKivInicio_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmSplash_U.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

namespace NkivInicio {

namespace {

TnDepoisConverter& Hook() {
  static TnDepoisConverter h;
  return h;
}

void Convertido() {
  if (const TnDepoisConverter& h = Hook()) h(qApp);
}

// Test-automation and documentation aid: KIV_CAPTURA_JANELA names a PNG file that receives a picture of the main
// window once its first activation has run.
void AgendarCaptura(QWidget* AJanela) {
  const QString arquivo = qEnvironmentVariable("KIV_CAPTURA_JANELA");
  if (arquivo.isEmpty()) return;
  QTimer::singleShot(1500, AJanela, [AJanela, arquivo] {
    if (!AJanela->grab().save(arquivo))
      Nutil::WriteLog(QStringLiteral("nKiv"), QStringLiteral("Captura da janela não gravada em ") + arquivo);
  });
}

}  // namespace

void SetDepoisConverter(TnDepoisConverter AHook) { Hook() = std::move(AHook); }
TnDepoisConverter DepoisConverter() { return Hook(); }

void AbrirBanco() {
  const TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  if (!QFileInfo::exists(TnConfiguracoes::ArquivoIni())) cfg.Salvar();  // a first start leaves the settings to edit
  Nutil::WriteLog(QStringLiteral("nKiv"), QStringLiteral("Abrindo ") + cfg.Banco.Descricao());
  TnDMConexao& con = Ndmconexao_u::Abrir(cfg.Banco);
  // A new embedded database gets its schema and the sample office in one transaction: all or nothing.
  const bool novo = Nschema::BancoNovo(con) && cfg.Banco.Tipo == TnTipoBanco::SQLite;
  bool convertido = false;
  con.EmTransacao([&] {
    convertido = Nschema::Atualizar(con);
    if (novo) Nsuite::CriarEscritorioExemplo(con);
  });
  if (novo) Nutil::WriteLog(QStringLiteral("nKiv"), QStringLiteral("Banco novo criado com o escritório de exemplo."));
  if (convertido) Convertido();
  Nsuite::LogarUsuario(con, cfg);
}

bool AtualizarBancoModulos() {
  if (!Ndmconexao_u::Aberta()) return false;
  // the module tables' DDL travels inside the module libraries: only now are their schemas known
  const bool convertido = Nschema::Atualizar(nDMConexao());
  if (convertido) Convertido();
  return convertido;
}

int ExecutarProjeto(const QString& ATitulo, const TnFabricaSplash& ASplash, const TnFabricaMenu& AMenu,
                    TnFrmMenu** AJanela) {
  QApplication::setApplicationDisplayName(ATitulo);
  if (!Nutil::ExisteArquivoPrograma(QStringLiteral("nkiv.TestComplete"))) Nutilui::InstalarDialogosReais();

  std::unique_ptr<TnFrmSplash> splash = ASplash ? ASplash() : nullptr;
  if (splash) {
    splash->show();
    splash->SetProgresso(QStringLiteral("Abrindo o banco de dados..."));
  }
  try {
    AbrirBanco();
  } catch (const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what());
    Nutil::WriteLog(QStringLiteral("nKiv"), msg);
    if (splash) splash->hide();
    Ndialogs::nMessageDlg(msg, TnMsgDlgType::mtError, {});
    Ndmconexao_u::Fechar();
    return 1;
  }

  int r = 0;
  {
    if (splash) splash->SetProgresso(QStringLiteral("Abrindo os módulos..."));
    std::unique_ptr<TnFrmMenu> janela = AMenu();
    if (AJanela) *AJanela = janela.get();
    janela->show();
    if (splash) splash->close();
    splash.reset();
    AgendarCaptura(janela.get());
    r = QApplication::exec();
    if (AJanela) *AJanela = nullptr;
  }
  // the libraries' instances go with their classes; then the libraries, then the database they used
  Nutilpacote::FecharPacotes();
  Nutilform::DestruirTodosDM();
  Ndmconexao_u::Fechar();
  return r;
}

}  // namespace NkivInicio
