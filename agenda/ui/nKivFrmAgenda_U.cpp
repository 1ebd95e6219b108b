#include "agenda/ui/nKivFrmAgenda_U.h"

#include "agenda/nKivAgendaParametros_U.h"
#include "agenda/nKivAgendaTributariaViewModel_U.h"
#include "agenda/nKivDPKivoAgenda_U.h"
#include "agenda/ui/nKivCalendarioDias_U.h"
#include "agenda/ui/nKivFrmFarol_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"
#include "app/Ndialogs_U.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QLocale>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace NkivAgendaParametros;

namespace {

// Runs a user's action as the framework's form does: its error is shown, nothing escapes into the event loop.
void Proteger(const std::function<void()>& AAcao) {
  try {
    AAcao();
  } catch (const Exception& e) {
    Ndialogs::nShowMessage(e.Message());
  } catch (const std::exception& e) {
    Ndialogs::nShowMessage(QString::fromUtf8(e.what()));
  }
}

void AdicionarItens(TnKivDPKivoAgenda& ADM, QMenu& AMenu, const std::vector<TnKivItemMenuConfiguracao>& AItens) {
  for (const TnKivItemMenuConfiguracao& item : AItens) {
    if (item.Separador()) {
      AMenu.addSeparator();
      continue;
    }
    if (!item.Itens.empty()) {
      QMenu* sub = AMenu.addMenu(item.Caption);
      sub->setObjectName(QStringLiteral("menu_") + item.Caption);
      AdicionarItens(ADM, *sub, item.Itens);
      continue;
    }
    QAction* a = AMenu.addAction(item.Caption);
    a->setEnabled(item.Habilitado);
    const TnKivItemMenuConfiguracao copia{item.Caption, item.Acao, item.Habilitado, item.Configuracao, {}};
    QObject::connect(a, &QAction::triggered, &AMenu, [&ADM, copia] { Proteger([&ADM, copia] { ADM.ExecutarItemMenu(copia); }); });
  }
}

// The agenda window's widgets join every form of the class the program makes by name.
const TnConfiguracaoFormClasse gFormAgenda(QStringLiteral("TnKivDPKivoAgenda"), &NkivFrmAgenda::ConfigurarForm);

}  // namespace

TnTeclasGradeAgenda::TnTeclasGradeAgenda(QAbstractItemView* AView) : QObject(AView), FView(AView) {}

bool TnTeclasGradeAgenda::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AEvento->type() != QEvent::KeyPress || AObjeto != FView) return QObject::eventFilter(AObjeto, AEvento);
  const auto* tecla = static_cast<QKeyEvent*>(AEvento);
  if (tecla->modifiers() != Qt::NoModifier && tecla->modifiers() != Qt::KeypadModifier)
    return QObject::eventFilter(AObjeto, AEvento);
  const QModelIndex atual = FView->currentIndex();
  // taken here: the window's OK button must not hear the Enter meant for the row
  if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && atual.isValid() && OnEnter) {
    OnEnter(atual);
    return true;
  }
  if (tecla->key() == Qt::Key_Space && atual.isValid() && OnEspaco) {
    OnEspaco(atual);
    return true;
  }
  return QObject::eventFilter(AObjeto, AEvento);
}

namespace NkivFrmAgenda {

QMenu* CriarPopupConfiguracoes(TnKivDPKivoAgenda& ADM, QWidget* AParent) {
  auto* menu = new QMenu(AParent);
  menu->setObjectName(QStringLiteral("PopupConfiguracoesAgenda"));
  AdicionarItens(ADM, *menu, ADM.MenuConfiguracoes());
  return menu;
}

void ConfigurarForm(TnKivDPKivoAgenda& ADM, TnFrmPowerParam& AForm) {
  AForm.resize(1280, 820);
  QPointer<TnFrmPowerParam> form(&AForm);
  TnKivAgendaTributariaViewModel* vm = ADM.ViewModel();

  // Occurrences a job removed or rewrote (the clearing tool): the rows the user has are read again, once that job
  // is over. The handle goes with the form.
  auto* aviso = new QObject(&AForm);
  auto conexao = std::make_shared<TnConexao>(Nutiltabelas::Observar([&ADM, form](const QSet<QString>& ATabelas) {
    if (!form || !ATabelas.contains(QStringLiteral("KIVOATIVIDADEOCORRENCIAS")) || !ADM.TemOcorrencias()) return;
    QMetaObject::invokeMethod(
        form, [form] { if (form) form->Executar(); }, Qt::QueuedConnection);
  }));
  QObject::connect(aviso, &QObject::destroyed, [conexao] { conexao->Desconectar(); });

  // The traffic light beside the parameters, the charts beside the grid.
  TnVisaoGrid* grade = AForm.Grade();
  auto* divisor = grade ? qobject_cast<QSplitter*>(grade->parentWidget()) : nullptr;
  if (divisor && vm) {
    QWidget* parametros = divisor->widget(0);
    auto* topo = new QWidget;
    topo->setObjectName(QStringLiteral("PainelFiltros"));
    auto* h = new QHBoxLayout(topo);
    h->setContentsMargins(0, 0, 0, 0);
    divisor->replaceWidget(0, topo);
    h->addWidget(parametros, 1);
    auto* farol = new TFrmFarol(vm->Farol(), topo);
    h->addWidget(farol, 0, Qt::AlignTop);
    farol->OnEscolherVencimento = [&ADM](int AIndice) {
      Proteger([&ADM, AIndice] { ADM.ViewModel()->Farol().EscolherVencimento(AIndice, ADM.ViewModel()->ViewPadrao()); });
    };
    farol->OnClicarContador = [&ADM](TnKivContadorFarol AContador) {
      Proteger([&ADM, AContador] { ADM.ViewModel()->NotifClickFarol(AContador); });
    };

    auto* baixo = new QSplitter(Qt::Horizontal);
    baixo->setObjectName(QStringLiteral("DivisorGradeGraficos"));
    divisor->replaceWidget(1, baixo);
    baixo->addWidget(grade);
    auto* graficos = new TnKivGraficosAgenda(ADM.DataSetGrid(), TnKivDPKivoAgenda::ModelosGraficos(), baixo);
    baixo->addWidget(graficos);
    baixo->setStretchFactor(0, 3);
    baixo->setStretchFactor(1, 1);
    divisor->setStretchFactor(1, 1);

    ADM.OnFiltrosVisiveis = [topo = QPointer<QWidget>(topo)](bool AVisiveis) {
      if (topo) topo->setVisible(AVisiveis);
    };
    topo->setVisible(ADM.FiltrosVisiveis());
  }

  // Double click on a row, or Enter on it, moves its occurrence; Space ticks it.
  if (grade && vm) {
    const auto movimentar = [&ADM](const QModelIndex& AIndice) {
      TnGerentecxGrid* g = ADM.GetGerenteGrid();
      const TnBookmark b = g->BookmarkDoIndice(AIndice);
      if (b < 0) return;
      g->SetBookmarkAtual(b);
      Proteger([&ADM] { ADM.ViewModel()->NotifDblClickGrid(); });
    };
    QObject::connect(grade->View(), &QTreeView::doubleClicked, &AForm, movimentar);
    auto* teclas = new TnTeclasGradeAgenda(grade->View());
    teclas->OnEnter = movimentar;
    teclas->OnEspaco = [&ADM](const QModelIndex& AIndice) {
      TnGerentecxGrid* g = ADM.GetGerenteGrid();
      const TnBookmark b = g->BookmarkDoIndice(AIndice);
      if (b < 0) return;
      g->SetBookmarkAtual(b);
      Proteger([&ADM] { ADM.AlternarSelecaoAtual(); });
    };
    grade->View()->installEventFilter(teclas);
  }

  // The calendars of the two date editors.
  for (const char* nome : {pDataInicial, pDataFinal})
    if (auto* ed = qobject_cast<TnEditorData*>(AForm.Editor(Latin1(nome))))
      ed->SetFabricaCalendario([&ADM](QWidget* APai) {
        return new TnKivCalendarioDias(
            [&ADM](const QDate& AInicio, const QDate& AFim) { return ADM.ViewModel()->GetDicDatas(AInicio, AFim); }, APai);
      });

  // "Filtros" pops the saved-filter menu up under its button.
  if (TnToolButton* filtros = ADM.ToolButton(QStringLiteral("Filtros"))) {
    filtros->Acao = [&ADM, form] {
      if (!form) return;
      QMenu* menu = CriarPopupConfiguracoes(ADM, form);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      QPoint ponto = QCursor::pos();
      if (QAction* a = form->AcaoToolButton(*ADM.ToolButton(QStringLiteral("Filtros"))))
        if (QWidget* b = form->BarraFerramentas()->widgetForAction(a)) ponto = b->mapToGlobal(QPoint(0, b->height()));
      menu->popup(ponto);
    };
  }

  // The documents of a row: a menu of them on its cell's button.
  ADM.OnAbrirUrl = [](const QString& AUrl) { QDesktopServices::openUrl(QUrl(AUrl)); };
  if (TnGerenteColuna* c = ADM.GetGerenteGrid()->GetColuna(QStringLiteral("StatusDocumentos")))
    c->SetBotao({}, [&ADM, form](TnBookmark ABookmark) {
      TnClientDataSet& ds = ADM.DataSetGrid();
      const qint64 id = ds.ValorLinha(ABookmark, ds.FieldByName(QStringLiteral("Id")).Index()).toLongLong();
      const QList<TnKivDocumentoAgenda> docs = ADM.DocumentosOcorrencia(id);
      if (docs.isEmpty() || !form) return;
      auto* menu = new QMenu(form);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->setToolTipsVisible(true);
      for (int i = 0; i < docs.size(); ++i) {
        QAction* a = menu->addAction(docs[i].NomePesquisa);
        a->setToolTip(docs[i].Hint);
        QObject::connect(a, &QAction::triggered, menu, [&ADM, id, i] {
          Proteger([&ADM, id, i] { ADM.AbrirDocumentoBaixaAutomatica(id, i); });
        });
      }
      menu->popup(QCursor::pos());
    });
}

}  // namespace NkivFrmAgenda

// ---- charts -----------------------------------------------------------------------------------------------------------

namespace {
constexpr int kLarguraMinimaGrafico = 280;
// The share of its width a chart gives its left axis at the most (Qt Charts' layout), and the room its labels take
// besides their text (padding and ticks).
constexpr double kParteMaximaEixo = 0.38;
constexpr int kFolgaEixoCategorias = 24;
}  // namespace

struct TnKivGraficosAgenda::TnGrafico {
  QString Titulo;
  QString Categoria;
  QString Coluna;
  QChartView* View = nullptr;
  QList<QPair<QString, double>> Valores;
};

TnKivGraficosAgenda::TnKivGraficosAgenda(TnClientDataSet& ADados, const QString& AModelos, QWidget* AParent)
    : QWidget(AParent), FDados(ADados) {
  setObjectName(QStringLiteral("GraficosAgenda"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  const auto json = nlohmann::json::parse(AModelos.toStdString(), nullptr, false);
  if (json.is_object() && json.contains("Graficos") && json["Graficos"].is_array())
    for (const auto& m : json["Graficos"]) {
      auto g = std::make_shared<TnGrafico>();
      g->Titulo = QString::fromStdString(m.value("Titulo", std::string()));
      g->Categoria = QString::fromStdString(m.value("FieldCategoria", std::string()));
      g->Coluna = QString::fromStdString(m.value("Colunas", std::string()));
      if (!FDados.FindField(g->Categoria) || !FDados.FindField(g->Coluna)) continue;
      auto* chart = new QChart;
      chart->setTitle(g->Titulo);
      chart->legend()->hide();
      // numbers as the program writes them (102.677), whatever the machine's locale
      chart->setLocale(QLocale());
      chart->setLocalizeNumbers(true);
      g->View = new QChartView(chart, this);
      g->View->setObjectName(QStringLiteral("Grafico_") + g->Categoria);
      g->View->setRenderHint(QPainter::Antialiasing);
      g->View->setMinimumSize(kLarguraMinimaGrafico, 180);
      v->addWidget(g->View);
      FGraficos << g;
    }
  connect(&FDados, &TnClientDataSet::DadosAlterados, this, &TnKivGraficosAgenda::Atualizar);
  Atualizar();
}

QStringList TnKivGraficosAgenda::Titulos() const {
  QStringList r;
  for (const auto& g : FGraficos) r << g->Titulo;
  return r;
}

QList<QPair<QString, double>> TnKivGraficosAgenda::Valores(const QString& ATitulo) const {
  for (const auto& g : FGraficos)
    if (g->Titulo == ATitulo) return g->Valores;
  return {};
}

namespace {

// A scale from zero past AAlvo in at most three equal steps of a round whole number (1, 2 or 5 times a power of ten):
// its top and its number of ticks.
std::pair<double, int> EscalaRedonda(double AAlvo) {
  const double alvo = std::max(1.0, AAlvo);
  double passo = 1;
  for (int i = 0; alvo / passo > 3; ++i) passo *= i % 3 == 1 ? 2.5 : 2;  // 1, 2, 5, 10, 20, 50...
  const int passos = static_cast<int>(std::ceil(alvo / passo));
  return {passos * passo, passos + 1};
}

}  // namespace

void TnKivGraficosAgenda::Atualizar() {
  if (FDados.ControlsDisabled()) return;
  for (const auto& g : FGraficos) {
    const int cat = FDados.FieldByName(g->Categoria).Index();
    const int col = FDados.FieldByName(g->Coluna).Index();
    QMap<QString, double> totais;
    for (const auto& [valor, total] : FDados.SomarPorCategoria(cat, col)) {
      QString c = valor.toString();
      if (c.isEmpty()) c = QStringLiteral("(vazio)");
      totais[c] += total;
    }
    g->Valores.clear();
    auto* conjunto = new QBarSet(g->Coluna);
    QStringList categorias;
    double maximo = 0;
    for (auto it = totais.cbegin(); it != totais.cend(); ++it) {
      g->Valores << qMakePair(it.key(), it.value());
      categorias << it.key();
      *conjunto << it.value();
      maximo = std::max(maximo, it.value());
    }
    QChart* chart = g->View->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* e : chart->axes()) {
      chart->removeAxis(e);
      delete e;
    }
    // Bars lying down: each category's whole name on the left axis, where names like "Concluída no Prazo" and
    // "Concluída em Atraso" have room; the counts beside the bars' ends, with room left for the longest of them.
    auto* serie = new QHorizontalBarSeries;
    serie->append(conjunto);
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    serie->setLabelsFormat(QStringLiteral("@value"));
    serie->setLabelsPrecision(15);
    conjunto->setLabelColor(chart->palette().color(QPalette::WindowText));
    chart->addSeries(serie);
    auto* eixoCategorias = new QBarCategoryAxis;
    eixoCategorias->append(categorias);
    eixoCategorias->setTruncateLabels(false);  // "Concluída no Prazo" and "Concluída em Atraso" read whole
    chart->addAxis(eixoCategorias, Qt::AlignLeft);
    serie->attachAxis(eixoCategorias);
    auto* eixoValores = new QValueAxis;
    const QString maior = chart->locale().toString(static_cast<qint64>(maximo));
    // the label past the longest bar: as many characters as it has, plus a margin, in the axis's proportion; the
    // ticks then at round whole numbers (0, 50.000, 100.000), never below that and never one number twice
    const auto [topo, marcas] = EscalaRedonda(maximo * (1.0 + 0.08 * (maior.size() + 2)));
    eixoValores->setRange(0, topo);
    eixoValores->setLabelFormat(QStringLiteral("%.0f"));  // in the chart's locale a format needs its precision
    eixoValores->setTickCount(marcas);
    // nothing to count: no scale to read either
    eixoValores->setVisible(!totais.isEmpty());
    chart->addAxis(eixoValores, Qt::AlignBottom);
    serie->attachAxis(eixoValores);
    // The chart lays its left axis out in at most two fifths of its width and cuts the names beyond that: the view is
    // kept wide enough for the longest name whole.
    const QFontMetrics metricas(eixoCategorias->labelsFont());
    int nome = 0;
    for (const QString& c : categorias) nome = std::max(nome, metricas.horizontalAdvance(c));
    const QMargins margens = chart->margins();
    const int largura = static_cast<int>(std::ceil((nome + kFolgaEixoCategorias) / kParteMaximaEixo)) +
                        margens.left() + margens.right() + kFolgaEixoCategorias;
    g->View->setMinimumWidth(std::max(kLarguraMinimaGrafico, largura));
  }
}
