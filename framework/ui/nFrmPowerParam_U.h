#pragma once
// The form of a parameter dialog, generated from its data module: one row per parameter (caption and a control by
// kind), the tool buttons in a toolbar, the save and cancel actions, OK and Fechar, and the message list and tree
// under the parameters. It follows the data module live both ways: editing a control sets the parameter, and a
// parameter set by code updates its control (without coming back as a user's edit). Tab and grid variants get
// their tab pages and result grid. Errors of OK, of the tool buttons and of the actions are shown through the
// dialog service; an EnParam also puts the focus on its parameter's control.
//
// For the office's laptops: everything but the toolbar and OK/Fechar sits in a scrolled body, so a window never
// grows past the screen and its buttons stay in view; a size the dialog asks for is shrunk to the screen. The
// window's size and position are kept per user (janelas.ini in the configuration folder) and come back the next
// time. Closing it with typed work that OK or Gravar did not take asks "Descartar as alterações?" first.
// The data module comes whole with the form: a caller of DM() reads and drives it with this header alone.
#include "app/nDMPowerParam_U.h"

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class TnVisaoGrid;

class TnFrmPowerParam : public QDialog {
  Q_OBJECT

public:
  // Made by TnDMPowerParam::CriarForm; the data module outlives the form or destroys it.
  explicit TnFrmPowerParam(TnDMPowerParam& ADM, QWidget* AParent = nullptr);
  ~TnFrmPowerParam() override;

  TnDMPowerParam& DM() const { return FDM; }

  // The control of a parameter (for the link kinds the box holding the text and the button), its editor (the
  // widget that takes the focus and the typing) and its caption; nullptr for an unknown name.
  QWidget* Controle(const QString& ANome) const;
  QWidget* Editor(const QString& ANome) const;
  QLabel* Rotulo(const QString& ANome) const;
  QPushButton* BotaoLookUp(const QString& ANome) const;

  QToolBar* BarraFerramentas() const;
  QAction* AcaoToolButton(const TnToolButton& ABotao) const;
  QAction* AcaoGravar() const;
  QAction* AcaoCancelar() const;
  QPushButton* BotaoOk() const;
  QPushButton* BotaoFechar() const;
  QListWidget* ListaMensagens() const;
  QTreeWidget* ArvoreMensagens() const;
  // Variants: the tab widget (tab dialogs) and a page of it; the grid widget under the parameters (grid dialogs),
  // a view of the data module's grid manager. nullptr otherwise.
  QTabWidget* Abas() const;
  QWidget* PaginaTab(int AIndice) const;
  TnVisaoGrid* Grade() const;

  // What OK does: Executar of the data module; its error is shown (the parameter of an EnParam gets the focus).
  // True when Executar ran through.
  bool Executar();
  // What the save and cancel actions do, with their errors shown. True when the action ran through.
  bool Gravar();
  bool Cancelar();
  // The user typed into a parameter since the window opened or since OK, Gravar or Cancelar last ran through.
  bool Digitado() const;

  // Esc, Fechar and the title bar come here: with typed work the user is asked first; "Não" keeps the window and
  // what it holds.
  void reject() override;
  void setVisible(bool AVisivel) override;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;
  void keyPressEvent(QKeyEvent* AEvento) override;

private:
  struct TnPrivado;
  void MontarParametros();
  void MontarBarra();
  void Seguir(TnParam* AParam, TnAlteracaoPowerParam AAlteracao);
  bool ConfirmarEditores();
  void MostrarErro(const std::exception& AErro);
  QString ChaveGeometria() const;
  void RestaurarGeometria();
  void AjustarATela();
  // The first field the user can type in, when nothing has the focus yet (not OK).
  void FocarPrimeiroCampo();
  void GuardarGeometria() const;
  bool Proteger(const std::function<void()>& AProc);

  TnDMPowerParam& FDM;
  std::unique_ptr<TnPrivado> F;
};
