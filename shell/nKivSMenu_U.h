#pragma once
// TnKivSMenu: the program's main window. On every activation it loads the suite's module libraries in their fixed
// order (nKivPkPb, this module's library, is the ninth), brings the database up to date with what they brought,
// and lets the framework build menus and toolbar; the toolbar gets the company-configuration and agenda buttons,
// and a notice click opens the agenda on the logged user's unread help-desk tickets. The program reaches the
// module only through class, action and parameter names.
#include "ui/nFrmMenu_U.h"

class TnKivSMenu : public TnFrmMenu {
  Q_OBJECT
public:
  explicit TnKivSMenu(QWidget* AParent = nullptr);

  // The libraries loaded at each activation, by bare file name, in load order.
  static const QStringList& Pacotes();
  // Log lines of the loading (the framework's log, sender: the application).
  static inline const QString LogInicio = QStringLiteral("Abertura pacotes ini");
  static inline const QString LogFim = QStringLiteral("Abertura pacotes fim");
  static inline const QString LogErro = QStringLiteral("Abertura pacotes Erro ");

  // Loads the libraries (one failure shows its message, is logged and stops the remaining loads of this
  // activation), updates the database, then runs the framework's activation.
  void Ativar() override;

  // The notice-click handler. Without the agenda (library not loaded, or no agenda action for this host) it only
  // logs the click.
  void AbrirAgendaChamadosNaoLidos(QObject* ASender = nullptr);
  // A toolbar button opening the registered class: through its main action when there is one (rights apply),
  // else by class name. Disabled while the class is not registered (its hint then ends with TextoTelaIndisponivel)
  // or the user has no right to the action.
  QAction* CriarToolButtonMain(const QString& AClasse, const QString& ACaption, const QString& AHint);

  static inline const QString TextoTelaIndisponivel = QStringLiteral(" (tela ainda não disponível)");
  static inline const QString ClasseAgenda = QStringLiteral("TnKivDPKivoAgenda");
  static inline const QString ClasseConfiguracaoEmpresa = QStringLiteral("TnKivDPEditarConfiguracaoEmpresa");

protected:
  void CriarBtnToolBar() override;

private:
  void AbrirPacotes();
  void MostrarSituacao();  // the logged user and the libraries loaded, in the status bar
  void CriarBtnConfiguracoesEmpresas();
  void AbrirClasse(const QString& AClasse);

  int FVersaoBanco = -1;
  bool FAbrindoPacotes = false;
};
