#pragma once
// TnFrmConGrid: the modal look-up over a registration data module's grid (app/nDMClientDataSet_U.h,
// ExecutarConsulta), one row or several marked, OK or Cancelar. Its search narrows the rows as the user types and
// leaves the first one shown highlighted; OK and Enter take the highlighted row, never one the search hid, and do
// nothing while no row shows. Several marked: OK takes them all, hidden by the search or not, and the count of rows
// marked shows beside it ("3 marcados").
// The module comes whole with it: a caller of DM() drives it with this header alone.
#include "app/nDMClientDataSet_U.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TnVisaoGrid;

class TnFrmConGrid : public QDialog {
  Q_OBJECT
public:
  TnFrmConGrid(TnDMClientDataSet& ADM, bool AMultiplo, QWidget* AParent = nullptr);
  ~TnFrmConGrid() override;
  TnDMClientDataSet& DM() const { return FDM; }
  TnVisaoGrid* Grade() const { return FGrade; }
  QPushButton* BotaoOk() const { return FOk; }
  QPushButton* BotaoCancelar() const { return FCancelarBotao; }
  bool Multiplo() const { return FMultiplo; }
  // OK and Enter take the highlighted row among those shown (or, multiple, the rows marked); with none, nothing.
  void accept() override;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
  // The highlighted row among those shown; -1 when none.
  qint64 LinhaEscolhida() const;
  void AtualizarOk();

  TnDMClientDataSet& FDM;
  bool FMultiplo;
  QLineEdit* FPesquisa = nullptr;
  TnVisaoGrid* FGrade = nullptr;
  QPushButton* FOk = nullptr;
  QPushButton* FCancelarBotao = nullptr;
  QLabel* FMarcados = nullptr;
};
