#pragma once
// The frame of a batch alteration on the dialog's tab "Alteração em lote": above, "Selecione os campos que você
// deseja habilitar para edição:" and the check list of the template's alterable data (right click: "Marcar Todos",
// "Desmarcar Todos", "Inverter Seleção"); below a splitter, the template's registration screen embedded. It only
// shows a TnKivAlterarEmLoteModelo: a click on an entry goes to the model's rules, and the list and the embedded form
// follow what the model says.
//
// TnKivFrmAlterarEmLote serves activities and flows (and "Alterar Procedimento em Lote");
// TnKivFrmAlterarProcedimentosEmLote the procedures (its model switches the flows' activities grid too).
#include "core/nEvento_U.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QVBoxLayout;
class TnKivAlterarEmLoteModelo;

class TnKivFrmAlterarEmLote : public QWidget {
  Q_OBJECT
public:
  static inline const QString CaptionHeader =
      QStringLiteral("Selecione os campos que você deseja habilitar para edição:");

  TnKivFrmAlterarEmLote(TnKivAlterarEmLoteModelo& AModelo, QWidget* AParent = nullptr);
  ~TnKivFrmAlterarEmLote() override;

  QListWidget* ListaDados() const { return FLista; }
  QWidget* Header() const { return FHeader; }
  QWidget* Area() const { return FArea; }
  QMenu* Menu() const { return FMenu; }
  // The embedded registration form; nullptr while no template is open.
  QWidget* FormEmbutido() const { return FForm; }

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void PreencherLista();
  // The header as tall as the entries need to show all at once at the frame's width (until the user moves the
  // splitter himself): no entry hidden behind a scroll bar.
  void AjustarAlturaHeader();
  void AtualizarItem(int AIndice);
  void ItemAlterado(QListWidgetItem* AItem);
  void Embutir();
  void Soltar();

  TnKivAlterarEmLoteModelo& FModelo;
  QWidget* FHeader = nullptr;
  QLabel* FRotulo = nullptr;
  QListWidget* FLista = nullptr;
  QMenu* FMenu = nullptr;
  QSplitter* FSplitter = nullptr;
  QWidget* FArea = nullptr;
  QVBoxLayout* FLayoutArea = nullptr;
  QLabel* FAguarde = nullptr;
  QPointer<QWidget> FForm;
  bool FAtualizando = false;
  bool FHeaderDoUsuario = false;  // the user moved the splitter: his height stays
  TnConexoes FConexoes;
};

class TnKivFrmAlterarProcedimentosEmLote : public TnKivFrmAlterarEmLote {
  Q_OBJECT
public:
  using TnKivFrmAlterarEmLote::TnKivFrmAlterarEmLote;
};
