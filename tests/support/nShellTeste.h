#pragma once
// The end-to-end harness: the program as a user starts it. Every screen is tested through it, reached by its menu
// path, its fields filled and its buttons pressed with QTest, the database read afterwards.
//
// TnShellTeste starts the real shell through the same project nKiv's main runs (NkivPrograma::CriarProjeto): the
// settings file, the connection, the schema, the sample office, the suite's fourteen libraries in their order
// (nKivPkPb among them, loaded by file name as the program loads it) and the main window, whose first activation
// the harness waits for. Each harness has folders of its own: the program's folder (the built libraries linked in,
// plus the switch file "nkiv.TestComplete", so the program keeps the scripted dialog service: nothing blocks on a
// message box), the configuration folder (kiv.ini) and the data folder (kiv.db and nKiv.log): a fresh embedded
// database unless the options name another one. Widgets need QT_QPA_PLATFORM=offscreen (the test main sets it) or
// a display (xvfb-run, for the README's pictures).
//
// A test program that uses it links nKivTesteShell and the shell's units (nKivShell), never nKivPkPb: the module
// comes in as the program gets it. Read the database with the helpers of nFixturesModulo.h (Nfixtures::Numero,
// Valor, Coluna): they run on the program's own connection.
//
// Example:
//   TnShellTeste shell({.Agora = QDateTime(QDate(2026, 2, 10), QTime(9, 0))});
//   ASSERT_TRUE(shell.Iniciar());
//   QWidget* janela = shell.AcionarMenu("Movimentos/Gerar Agenda");
//   ASSERT_NE(janela, nullptr);
//   TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pData"), "31032026");
//   ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
//   EXPECT_EQ(TnShellTeste::Arvore(janela).value(0), "Agenda gerada com sucesso para 4 configurações de empresas");
//   EXPECT_GT(Nfixtures::Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 0);
#include "app/Ndialogs_U.h"
#include "core/nConfiguracoes_U.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class TnVisaoGrid;

class QAction;
class QObject;
class QWidget;
class TnFrmMenu;
class TnFrmCadastro;
class TnUsuarioLogadoEscopo;

namespace NkivInicio {
class TnProjeto;
}

// What a harness starts with.
struct TnOpcoesShellTeste {
  // The database kiv.ini names (a PostgreSQL one from CriarBancoTeste, say); none: a fresh embedded database in
  // the harness's data folder.
  std::optional<TnConfiguracaoBanco> Banco{};
  // More switch files beside the program ("prev" shows the internal menu entries, "logar_lote"...).
  QStringList ArquivosPrograma{};
  // A fixed clock for the whole run (the sample office's years follow it); invalid: the system's.
  QDateTime Agora{};
  // The suite user the program starts as, by login ("JOAO", "MARIA"), written into kiv.ini as the user of the
  // embedded database; empty: the administrator. On PostgreSQL the user is the one mapped to the role that
  // Banco names (its Usuario).
  QString Usuario{};
  // Answers the program when the server asks for the database password (AMotivo: what the dialog says): true
  // with the password, false to give up. None: the request is given up at once.
  std::function<bool(const QString& AMotivo, QString& ASenha)> Senha{};
};

class TnShellTeste {
public:
  using TnOpcoes = TnOpcoesShellTeste;

  explicit TnShellTeste(TnOpcoes AOpcoes = {});
  // Closes the program as it closes itself (main window, libraries, instances, database) and puts back the folders,
  // the clock, the dialog service, the titles and the logged user.
  ~TnShellTeste();
  TnShellTeste(const TnShellTeste&) = delete;
  TnShellTeste& operator=(const TnShellTeste&) = delete;

  // Starts the program and waits for the main window's first activation (the libraries loaded, menus and toolbar
  // built). False when the start-up refused (the program would have ended with code 1): its message is in
  // Dialogos().Mensagens().
  bool Iniciar();
  // The start-up ended because the password request was given up (the program ends with code 0, nothing shown).
  bool InicioCancelado() const;
  TnFrmMenu& Janela() const;
  // The scripted dialog service the program talks to: queue answers before the dialog asks, read what it showed.
  TnDialogosRoteirizados& Dialogos() const { return *FDialogos; }
  QString PastaDados() const;
  QString PastaPrograma() const;

  // ---- menus and toolbar ---------------------------------------------------------------------------------------
  // Every menu entry that opens something, as the path of its captions ("Movimentos/Gerar Agenda"), in menu order.
  QStringList CaminhosMenu() const;
  // The menu entry of a path of captions (without the "&" marks, without regard to case); nullptr when none.
  QAction* ItemMenu(const QString& ACaminho) const;
  // The toolbar button of that caption; nullptr when none.
  QAction* BotaoBarra(const QString& ACaption) const;
  // Chooses the menu entry, or clicks the toolbar button, as the user does (nothing when it is disabled), and gives
  // the window it opened: the first visible top-level window that was not there before, waited for until the
  // entry's action has run; nullptr when none appeared.
  QWidget* AcionarMenu(const QString& ACaminho);
  QWidget* ClicarBotaoBarra(const QString& ACaption);

  // ---- windows ---------------------------------------------------------------------------------------------------
  // The visible top-level windows besides the main window, oldest first.
  QList<QWidget*> JanelasAbertas() const;
  // The visible top-level window of that title, or of that class; nullptr when none.
  QWidget* JanelaPorTitulo(const QString& ATitulo) const;
  template <class T>
  T* JanelaDoTipo() const {
    for (QWidget* w : JanelasAbertas())
      if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
  }
  // Runs AAcao on the window of that title as soon as it shows, once, also when the screen that opens it waits
  // for it in a modal loop of its own (answer a dialog that a screen opens and reads back).
  void AoAbrir(const QString& ATitulo, std::function<void(QWidget*)> AAcao);

  // ---- fields and buttons ----------------------------------------------------------------------------------------
  // The editor of a parameter or field by its name (the widget the user types in); nullptr when none.
  static QWidget* Campo(QWidget* AJanela, const QString& ANome);
  // Types into the field as the user does: focus, everything selected, the text typed key by key, Tab to leave it.
  static void Digitar(QWidget* ACampo, const QString& ATexto);
  // Chooses, as the user picks it, the option of a combo field whose value (or, failing that, caption) is AValor;
  // false when the field or the option is not there.
  static bool Escolher(QWidget* AJanela, const QString& ACampo, const QString& AValor);
  // Clicks the enabled button, or toolbar action, of that caption in the window; false when there is none.
  static bool Clicar(QWidget* AJanela, const QString& ACaption);
  // Clicks (or double-clicks) the first row of the grid with a cell showing ATexto; false when no row does.
  static bool ClicarLinha(TnVisaoGrid* AGrade, const QString& ATexto, bool ADuplo = false);
  // Closes the window as Esc or the title bar's close button do, and says whether it closed: true when it is hidden
  // or gone, false when it is still shown (a question answered "Não" kept it). Closing may destroy the window (a
  // screen opened from the menu takes its data module and form with it): a test reads the window afterwards only
  // when this answered false, or through a QPointer that it holds from the start.
  static bool Fechar(QWidget* AJanela);
  // What is wrong with a window on its screen: its frame (title bar and borders included) past the screen's
  // available area, or one of its OK, Fechar and Cancelar buttons outside the window or the screen. Empty when it
  // fits.
  static QStringList ForaDaTela(QWidget* AJanela);
  // The lines of a tree widget of the window (the message tree by default), children indented by two blanks.
  static QStringList Arvore(QWidget* AJanela, const QString& ANome = QStringLiteral("ArvoreMensagens"));
  // Lets the event loop run until ACondicao holds; false when it did not within AMilissegundos. The default deadline
  // is generous: it costs nothing when the condition comes, and a loaded machine or a sanitized build can take many
  // times an idle machine's time to count a report's pages or to let the window manager answer.
  static bool Aguardar(const std::function<bool()>& ACondicao, int AMilissegundos = 60000);

private:
  QWidget* Esperar(const QList<QWidget*>& AAntes, int AAcoesAntes);

  TnOpcoes FOpcoes;
  QTemporaryDir FDir;
  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
  std::unique_ptr<NkivInicio::TnProjeto> FProjeto;
  std::unique_ptr<QObject> FObservador;
  QString FOrganizacao, FAplicacao;
  int FAcoesExecutadas = 0;  // menu entries' and toolbar buttons' actions run so far
};

// A registration form seen from inside: its own field and its own tool bar (the details' forms inside it have
// fields and buttons of the same names).
namespace Ncadastrotela {
// The editor of a field of that form itself; null when it has none of that name.
QWidget* Campo(TnFrmCadastro* AForm, const char* ACampo);
// A button of that form's own tool bar, clicked as the user clicks it; false when it is not there or disabled.
bool Clicar(TnFrmCadastro* AForm, const QString& ACaption);
// Answers the look-up of that title once it shows (a picker's multi-select grid): ticks the rows whose column
// AColuna (empty: the look-up's first key column) holds one of the values, checks that each was offered, presses OK.
void ResponderConsulta(TnShellTeste& AShell, const QString& ATitulo, const QVariantList& AValores,
                       const QString& AColuna = {});
}  // namespace Ncadastrotela
