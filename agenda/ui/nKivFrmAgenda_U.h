#pragma once
// The widgets of the agenda window, made only when its form is: the traffic-light frame beside the parameters, the
// calendars of the two date editors, the two charts beside the grid, the "Filtros" pop-up menu, the document buttons
// and the hiding of the filter panel. The data module decides everything; these only show it and pass clicks on.
// ConfigurarForm joins every form of the class "TnKivDPKivoAgenda" (TnConfiguracaoFormClasse): the data module never
// includes this.
#include <QString>
#include <QWidget>

#include <QModelIndex>
#include <functional>

class QAbstractItemView;
class QMenu;
class TnClientDataSet;
class TnFrmPowerParam;
class TnKivDPKivoAgenda;

namespace NkivFrmAgenda {
void ConfigurarForm(TnKivDPKivoAgenda& ADM, TnFrmPowerParam& AForm);
// The "Filtros" menu of the data module as a pop-up menu (object name "PopupConfiguracoesAgenda"), its entries
// calling the data module back; owned by AParent.
QMenu* CriarPopupConfiguracoes(TnKivDPKivoAgenda& ADM, QWidget* AParent);
}  // namespace NkivFrmAgenda

// The keyboard on the agenda's grid: Enter on a row moves its occurrence (as a double click does), Space ticks it.
class TnTeclasGradeAgenda : public QObject {
  Q_OBJECT
public:
  explicit TnTeclasGradeAgenda(QAbstractItemView* AView);
  std::function<void(const QModelIndex&)> OnEnter;
  std::function<void(const QModelIndex&)> OnEspaco;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
  QAbstractItemView* FView;
};

// The charts of the grid's rows, one per template of {"Graficos":[...]}: the rows counted ("Colunas") by the
// template's category field, redrawn whenever the rows change.
class TnKivGraficosAgenda : public QWidget {
  Q_OBJECT
public:
  TnKivGraficosAgenda(TnClientDataSet& ADados, const QString& AModelos, QWidget* AParent = nullptr);
  QStringList Titulos() const;
  // The bars of a chart: category and total, in category order.
  QList<QPair<QString, double>> Valores(const QString& ATitulo) const;
  void Atualizar();

private:
  struct TnGrafico;
  TnClientDataSet& FDados;
  QList<std::shared_ptr<TnGrafico>> FGraficos;
};
