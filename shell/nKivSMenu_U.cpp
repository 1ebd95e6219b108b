/*
 * Makes each activation of the main window a round of three steps: load the libraries, update the
 * database, run the framework's activation. The order matters, because the module schemas and
 * screen classes arrive with the libraries. Standard exceptions from the first two steps are
 * logged and shown here, so the window opens even with part of the suite. Toolbar buttons know
 * their screens only by class name, which is looked up once to set the button's state and again at
 * the click.
 */
#include "shell/nKivSMenu_U.h"

#include "app/Igerenciadoraviso_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "shell/nKivInicio_U.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolBar>

namespace {

// The framework's log names the application as the sender of the program's lines.
QString Remetente() { return NkivInicio::Remetente(); }

}  // namespace

TnKivSMenu::TnKivSMenu(QWidget* AParent) : TnFrmMenu(AParent) {
  setObjectName(QStringLiteral("nKivSMenu"));
  setWindowTitle(QStringLiteral("Kivo - Korvane"));
  move(200, 161);
  resize(739, 412);
  BarraFerramentas()->setMinimumHeight(22);
  BarraFerramentas()->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* logo = new QLabel(QStringLiteral("Kivo - Korvane\nAgenda Tributária"), this);
  logo->setObjectName(QStringLiteral("npLogo"));
  logo->setAlignment(Qt::AlignCenter);
  logo->setStyleSheet(QStringLiteral("QLabel { color: #1f4e79; font-size: 22pt; font-weight: bold; "
                                     "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, "
                                     "stop:1 #dbe6f1); }"));
  setCentralWidget(logo);
}

const QStringList& TnKivSMenu::Pacotes() {
  static const QStringList pacotes{
      QStringLiteral("LumodicKorvane.dll"), QStringLiteral("nDuvPk.dll"),      QStringLiteral("nDuvPkPb.dll"),
      QStringLiteral("nDuvPkPbImp.dll"),    QStringLiteral("nDuvPkPbFer.dll"), QStringLiteral("nDuvPkPbMoe.dll"),
      QStringLiteral("nWibPkPb.dll"),       QStringLiteral("nYelPkPb.dll"),    QStringLiteral("nKivPkPb.dll"),
      QStringLiteral("nKivPk.dll"),         QStringLiteral("nLudrinDuv.dll"),  QStringLiteral("nPlomPkPb.dll"),
      QStringLiteral("nDuvPkDevExpress.dll"), QStringLiteral("nJodPkPbPCE.dll")};
  return pacotes;
}

// AbrirPacotes and the update handle their own errors, so the framework's activation and the
// status text still follow a failed load. The status comes last and reflects what this round
// loaded.
void TnKivSMenu::Ativar() {
  if (FAbrindoPacotes) return;  // a message shown while loading must not start another round
  FAbrindoPacotes = true;
  AbrirPacotes();
  try {
    // The database is touched only when the package version differs from the one last handled:
    // with 3 stored and 3 reported, the update is skipped. The version is stored before the call,
    // and the handler below discards it if the update throws.
    if (FVersaoBanco != Nutilpacote::VersaoPacotes()) {
      FVersaoBanco = Nutilpacote::VersaoPacotes();
      NkivInicio::AtualizarBancoModulos();
    }
  } catch (const std::exception& e) {
    // the window keeps working with the tables it has; the next activation tries again
    FVersaoBanco = -1;
    Nutil::WriteLog(Remetente(), QStringLiteral("Atualização do banco Erro ") + QString::fromUtf8(e.what()));
    Ndialogs::nShowMessage(QString::fromUtf8(e.what()));
  }
  FAbrindoPacotes = false;
  TnFrmMenu::Ativar();
  MostrarSituacao();
}

void TnKivSMenu::MostrarSituacao() {
  int carregados = 0;
  // Asks about each library anew instead of counting successful loads, so a round that stopped
  // early shows in the text, for example as 3 of 14.
  for (const QString& p : Pacotes()) carregados += Nutilpacote::PacoteCarregado(p) ? 1 : 0;
  const TnConfiguracaoUsuario& usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  SetTextoStatus(QStringLiteral("Usuário: %1    Módulos carregados: %2 de %3")
                     .arg(usuario.Logado() ? usuario.NomeUsuario : QStringLiteral("-"))
                     .arg(carregados)
                     .arg(Pacotes().size()));
}

void TnKivSMenu::AbrirPacotes() {
  // One handler for all the loads: the first failure ends this round, the libraries after it wait for the next.
  try {
    Nutil::WriteLog(Remetente(), LogInicio);
    // Libraries already loaded are passed to AbrirPacote again at every activation. The closing
    // log line is written only if the whole list went through; otherwise the error line takes its
    // place.
    for (const QString& p : Pacotes()) AbrirPacote(p);
    Nutil::WriteLog(Remetente(), LogFim);
  } catch (const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what());
    Ndialogs::nShowMessage(msg);
    Nutil::WriteLog(Remetente(), LogErro + msg);
  }
}

void TnKivSMenu::CriarBtnToolBar() {
  TnFrmMenu::CriarBtnToolBar();
  CriarBtnConfiguracoesEmpresas();
  CriarToolButtonMain(ClasseAgenda, QStringLiteral("Agenda Tributária"), QStringLiteral("Agenda Tributária"));
  // The QPointer turns null by itself when the window is destroyed, so a later click does nothing.
  // Without a manager no handler is set.
  if (const auto gerenciador = Igerenciadoraviso::FGerenciadorAviso()) {
    // the manager belongs to the library and may outlive this window
    gerenciador->SetOnClickBallon([janela = QPointer<TnKivSMenu>(this)](QObject* ASender) {
      if (janela) janela->AbrirAgendaChamadosNaoLidos(ASender);
    });
  }
}

void TnKivSMenu::CriarBtnConfiguracoesEmpresas() {
  // Without a main action this button is left out altogether, unlike the agenda's, which is
  // created in any case and greyed while its class is unregistered.
  if (!Nutilform::MainAction(Nutilform::NomeAction(ClasseConfiguracaoEmpresa))) return;
  CriarToolButtonMain(ClasseConfiguracaoEmpresa, QStringLiteral("Configurações Empresas"),
                      QStringLiteral("Configurações Empresas"));
}

QAction* TnKivSMenu::CriarToolButtonMain(const QString& AClasse, const QString& ACaption, const QString& AHint) {
  const bool registrada = Nutilform::ClasseRegistrada(AClasse);
  // a screen not built into the loaded libraries yet: greyed, and the hint says why
  const QString hint = registrada ? AHint : AHint + TextoTelaIndisponivel;
  QAction* botao = AdicionarBotao(ACaption, {}, [this, AClasse] { AbrirClasse(AClasse); }, hint);
  botao->setObjectName(QStringLiteral("btn") + AClasse);
  const TnAction* acao = Nutilform::MainAction(Nutilform::NomeAction(AClasse));
  // A registered class without a main action gives an enabled button, since AbrirClasse can then
  // open it by name. With an action, the action's own state decides.
  botao->setEnabled(registrada && (!acao || ActionHabilitada(*acao)));
  // greyed for want of the right: the hint says so
  if (registrada && acao && acao->GetDireito() == 0) botao->setToolTip(TextoSemPermissao);
  return botao;
}

void TnKivSMenu::AbrirClasse(const QString& AClasse) {
  // The action is looked up at the click, not kept from the button's creation. It takes
  // precedence, so its rights and handler apply; creating the data module directly is only the
  // fallback.
  if (TnAction* acao = Nutilform::MainAction(Nutilform::NomeAction(AClasse))) {
    acao->Execute();
    return;
  }
  if (!Nutilform::ClasseRegistrada(AClasse))
    throw Exception(QStringLiteral("Esta tela não está disponível: o módulo que a traz não foi carregado."));
  AbrirDM(*Nutilform::CriarDM(AClasse));
}

void TnKivSMenu::AbrirAgendaChamadosNaoLidos(QObject* ASender) {
  Q_UNUSED(ASender);
  TnAction* acao = Nutilform::MainAction(Nutilform::NomeAction(ClasseAgenda));
  // Both are needed: the action opens the screen, and the class name then finds its data module to
  // set the parameters.
  if (!acao || !Nutilform::ClasseRegistrada(ClasseAgenda)) {
    Nutil::WriteLog(Remetente(), QStringLiteral("Aviso clicado sem a Agenda Tributária disponível."));
    return;
  }
  ExecutarProtegido([acao] {
    acao->Execute();
    // the live instance, fetched anew at each step: the action's handler may have replaced it
    const auto agenda = [] { return Nutilform::CriarDMComo<TnDMPowerParam>(ClasseAgenda); };
    agenda()->Param(QStringLiteral("pSomenteChamadosNaoLidos")).SetAsInteger(1);
    TnParam* inicial = agenda()->EdFindFieldControl(QStringLiteral("pDataInicial"));
    // The period is filled in only when the start date is empty; a start date already there leaves
    // both dates alone. On 10 March 2026 it becomes 1 January to 31 December 2026, replacing any
    // end date.
    if (inicial && inicial->GetAsString().isEmpty()) {
      const int ano = Nutil::Now().date().year();
      inicial->SetAsDate(QDate(ano, 1, 1));
      if (TnParam* final_ = agenda()->EdFindFieldControl(QStringLiteral("pDataFinal")))
        final_->SetAsDate(QDate(ano, 12, 31));
    }
    // Comes last, so that it runs with the unread filter and the period already set.
    agenda()->Executar();
  });
}
