#pragma once
// TnFrmMenu: the base of the program's main window. Its menus come from the registered classes' actions (the
// category path "01 Cadastros\15 Tabelas" gives nested menus, ordered by the leading numbers, which are not
// shown), plus a "Relatórios" menu of the reports the report runner knows (report/Nutilrelatorio_U.h), whose actions
// make no menu item of their own; it has a toolbar, a status bar, and loads the suite's module libraries by file
// name.
//
// A module library's contract: it lives in the program's folder and may export, with C linkage,
//   void nKivInicializarPacote();  // registers its classes and hooks; may raise Exception
//   void nKivFinalizarPacote();    // unregisters them
// AbrirPacote loads a library once per process and calls its initialisation right after loading.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/nPerModulos_U.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class TnAction;
class TnActionList;
class TnDataModule;

namespace Nutilpacote {

inline constexpr const char* FuncaoInicializar = "nKivInicializarPacote";
inline constexpr const char* FuncaoFinalizar = "nKivFinalizarPacote";

// The library file for a bare name ("nKivPkPb", "nKivPkPb.dll"): the platform's file of that name in the program's
// folder; empty when there is none.
QString ArquivoPacote(const QString& ANome);
// Loads the library and runs its initialisation; false when it was loaded before in this process. Raises Exception
// when the name is not a bare file name, the file is missing, it cannot be loaded, or its initialisation fails
// (the library is then unloaded, and a later call tries again).
bool AbrirPacote(const QString& ANome);
bool PacoteCarregado(const QString& ANome);
QStringList PacotesCarregados();  // in load order
// Counts the libraries loaded so far (menus are rebuilt when it moves).
int VersaoPacotes();
// Runs each library's finalisation and unloads them, last loaded first (end of the program).
void FecharPacotes();

}  // namespace Nutilpacote

class TnFrmMenu : public QMainWindow {
  Q_OBJECT
 public:
  explicit TnFrmMenu(QWidget* AParent = nullptr);
  ~TnFrmMenu() override;

  // Nutilpacote::AbrirPacote; the menus follow on the next Ativar.
  void AbrirPacote(const QString& ANome);

  // Runs when the window is first shown and whenever the program comes back from another program (not on the way
  // back from one of its own dialogs, which would repeat a failing load's message for ever). The base rebuilds the main
  // actions, menus and toolbar when a library was loaded since the last build. Subclasses load their libraries first
  // and then call the base.
  virtual void Ativar();

  // The host's module set: which actions the registered classes offer (default: this module).
  void SetModulos(const TnPerModulos& AModulos) { FModulos = AModulos; }
  const TnPerModulos& Modulos() const { return FModulos; }
  // Builds the program's main action list (handler: ExecutarAction), the menus over it and the toolbar.
  void MontarActions();
  // Menus from a list of actions. The list must outlive the menus (they run its actions).
  void MontarMenus(const TnActionList& AActions);
  // The menu item of an action, by action name (without regard to case); nullptr when it has none.
  QAction* MenuAction(const QString& ANomeAction) const;

  QToolBar* BarraFerramentas() const { return FBarra; }
  // A toolbar button; failures of the callback are shown as messages.
  QAction* AdicionarBotao(const QString& ACaption, const QIcon& AIcone, std::function<void()> ACallback,
                          const QString& AHint = {});
  void LimparBotoes();
  // The status bar's permanent text (the user and the libraries loaded).
  void SetTextoStatus(const QString& ATexto);
  QString TextoStatus() const;

  // Opens a live instance as a menu does: its window is shown (modally when the module says so, without holding the
  // caller) and the instance is destroyed once the user closes it; a module without a window runs its job.
  void AbrirDM(TnDataModule& ADM);

 Q_SIGNALS:
  // An activation (first show, or the program coming back from another one) has run, successfully or not.
  void Ativado();
  // A menu entry's or toolbar button's action has run, successfully or not (the window it opens is shown by then;
  // a modal question it asked has been answered).
  void AcaoExecutada();

 protected:
  // The toolbar's buttons; runs after each menu build, on an empty toolbar.
  virtual void CriarBtnToolBar() {}
  // What a main action does: by default the live instance of its class is made and opened (AbrirDM).
  virtual void ExecutarAction(TnAction& AAction);
  // Menu items of actions the user has no right to are disabled.
  virtual bool ActionHabilitada(const TnAction& AAction) const;
  void showEvent(QShowEvent* AEvento) override;
  // Closing the program closes its open windows first, each as the user would (one holding typed work asks); the
  // program stays open when one of them stays.
  void closeEvent(QCloseEvent* AEvento) override;
  // Shows a failure of a menu, button or activation as a message.
  void ExecutarProtegido(const std::function<void()>& AAcao);

 private:
  // Runs AAcao, its failure shown as a message, when AItem is chosen (a menu entry, a toolbar button).
  void ExecutarAoEscolher(QAction* AItem, std::function<void()> AAcao);

  TnPerModulos FModulos;
  QToolBar* FBarra;
  QLabel* FStatus;
  QList<QPointer<QMenu>> FMenusGerados;
  QHash<QString, QPointer<QAction>> FActionsMenu;  // upper-case action name
  QList<QPointer<QAction>> FBotoes;
  int FVersaoMontada = -1;
  bool FMontouMainActions = false;
  bool FAtivando = false;
  bool FExibida = false;
};
