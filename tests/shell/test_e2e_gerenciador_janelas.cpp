// A staff member's day on a laptop's screen under a window manager: the program started by the end-to-end harness
// in a helper process on a virtual screen of 1366x768 of its own, with openbox framing its windows (a title bar of
// some twenty pixels). There the agenda and "Movimentar Ocorrência" keep their frame, OK and Fechar inside the
// screen; a window dragged by its title bar partly off the screen stays where the user dropped it; a question opens
// over the window it asks about; the agenda's charts over a large result read whole, with ticks at round numbers in
// Portuguese; Esc on a date half typed asks before it drops it; the record counter follows a sorted grid; and the
// file chooser speaks Portuguese, dates included, on a machine whose locale is C. The checks that need no window
// manager also run on the tests' offscreen screen, so that a machine without one still runs them; those under the
// window manager are skipped, saying why, only where no virtual screen or window manager is installed.
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"
#include "nFiltroEventoTeste.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nShellTeste.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kAgenda = QStringLiteral("Agenda Tributária");

TnFrmPowerParam* Form(QWidget* AJanela) { return qobject_cast<TnFrmPowerParam*>(AJanela); }

// Problems of a helper process, printed for the test that runs it; its result is their number.
class TnProblemas {
public:
  void operator<<(const QString& AProblema) { FLista << AProblema; }
  void operator<<(const QStringList& AProblemas) { FLista << AProblemas; }
  int Fim() const {
    for (const QString& p : FLista) std::fprintf(stderr, "%s\n", qPrintable(p));
    return static_cast<int>(FLista.size());
  }

private:
  QStringList FLista;
};

// What the X server says of a window (its place, whether mapped, its parents up to the root, the frame the window
// manager announced): where Qt's idea of a window and the server's part, the failure shows which one is wrong.
QString EstadoNoServidorX(QWidget* AJanela) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
  const QString id = QString::number(AJanela->winId());
  QString saida;
  for (const QStringList& comando :
       {QStringList{QStringLiteral("xwininfo"), QStringLiteral("-id"), id},
        QStringList{QStringLiteral("xwininfo"), QStringLiteral("-id"), id, QStringLiteral("-tree")},
        QStringList{QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS"),
                    QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE"), QStringLiteral("WM_NORMAL_HINTS")}}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(comando.first(), comando.mid(1));
    if (p.waitForFinished(5000)) saida += QString::fromLocal8Bit(p.readAll());
  }
  return saida;
}

// Where the X server shows a window's frame: the window's place on the root, less the frame the window manager
// announced; nothing until the window and its frame are mapped. Qt's own idea of a window's place may, for a moment,
// be one the user never sees: while the window manager reparents a window into its frame (not mapped yet, at the
// screen's corner) the window system tells of the window at the corner, and the window manager's own notice of its
// place comes only after.
std::optional<QRect> MolduraVisivelNoServidorX(QWidget* AJanela) {
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(AJanela->winId())});
  if (!xwininfo.waitForFinished(10000)) return std::nullopt;
  const QString saida = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
  const auto numero = [&saida](const QString& ARotulo) {
    const QRegularExpression re(ARotulo + QStringLiteral(R"(:\s+(-?\d+))"));
    const QRegularExpressionMatch m = re.match(saida);
    return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
  };
  const std::optional<int> x = numero(QStringLiteral("Absolute upper-left X")),
                           y = numero(QStringLiteral("Absolute upper-left Y")), largura = numero(QStringLiteral("Width")),
                           altura = numero(QStringLiteral("Height"));
  if (!saida.contains(QStringLiteral("IsViewable")) || !x || !y || !largura || !altura) return std::nullopt;
  return QRect(*x, *y, *largura, *altura).marginsAdded(AJanela->windowHandle()->frameMargins());
}

// Under a window manager, waits until it frames a window of this program: the manager may still be starting, and
// one shown in the middle of its start stays unframed, so the window is shown again each second until it is
// framed. At once on the offscreen screen.
bool EsperarGerenciador() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return true;
  QWidget sonda;
  sonda.setWindowTitle(QStringLiteral("sonda"));
  sonda.resize(200, 100);
  bool emoldurada = false;
  for (int tentativa = 0; tentativa < 15 && !emoldurada; ++tentativa) {
    sonda.show();
    emoldurada =
        TnShellTeste::Aguardar([&sonda] { return sonda.frameGeometry().top() < sonda.geometry().top(); }, 1000);
    sonda.hide();
  }
  return emoldurada;
}

// Under the window manager, the program started and the agenda opened from its toolbar; nullptr when that failed,
// ACodigo then the helper's result (93 no window manager, 90 no start, 94 no agenda).
QWidget* AbrirAgendaGerenciada(std::unique_ptr<TnShellTeste>& AShell, int& ACodigo) {
  ACodigo = 93;
  if (!EsperarGerenciador()) return nullptr;
  AShell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Agora = kAgora});
  ACodigo = 90;
  if (!AShell->Iniciar()) return nullptr;
  ACodigo = 94;
  return AShell->ClicarBotaoBarra(kAgenda);
}

// The whole year of everybody in every situation, read.
void ConsultarAnoTodo(QWidget* AJanela) {
  TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pDataFinal"), "31122026");
  if (auto* responsaveis = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, "pCodigoUsuario")))
    for (int i = 0; i < responsaveis->count(); ++i) responsaveis->item(i)->setCheckState(Qt::Unchecked);
  if (auto* situacoes = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, "pSituacao")))
    for (int i = 0; i < situacoes->count(); ++i) situacoes->item(i)->setCheckState(Qt::Checked);
  TnShellTeste::Clicar(AJanela, "OK");
}

// ---- windows inside the screen --------------------------------------------------------------------------------------

// The agenda from the toolbar and "Movimentar Ocorrência" as the agenda opens it (Enter on a row): each framed by
// the window manager, and its frame, OK and Fechar inside the screen.
int JanelasDentroDaTela() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) {
    problemas << QStringLiteral("nenhum gerenciador de janelas emoldurou a janela de prova");
    return 93 + problemas.Fim();
  }
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  const QSize tela = shell.Janela().screen()->size();
  if (tela != QSize(1366, 768)) {
    std::fprintf(stderr, "tela %dx%d\n", tela.width(), tela.height());
    return 91;
  }
  const auto conferir = [&problemas](QWidget* AJanela, const QString& ANome) {
    if (!AJanela) {
      problemas << ANome + QStringLiteral(": não abriu");
      return;
    }
    // framed by the window manager, and fitted once it was
    const bool coube = TnShellTeste::Aguardar(
        [AJanela] {
          return AJanela->frameGeometry().top() < AJanela->geometry().top() && TnShellTeste::ForaDaTela(AJanela).isEmpty();
        });
    const QRect m = AJanela->frameGeometry();
    std::fprintf(stderr, "%s: moldura %d,%d %dx%d, janela %dx%d\n", qPrintable(ANome), m.x(), m.y(), m.width(), m.height(),
                 AJanela->width(), AJanela->height());
    if (!coube) {
      if (AJanela->frameGeometry().top() == AJanela->geometry().top())
        problemas << ANome + QStringLiteral(": o gerenciador não a emoldurou");
      problemas << TnShellTeste::ForaDaTela(AJanela);
    }
  };
  QWidget* agenda = shell.ClicarBotaoBarra(kAgenda);
  conferir(agenda, kAgenda);
  if (!agenda) return problemas.Fim();

  TnShellTeste::Clicar(agenda, "OK");
  TnVisaoGrid* grade = Form(agenda)->Grade();
  QAbstractItemModel* m = grade->View()->model();
  if (m->rowCount() == 0) {
    problemas << QStringLiteral("a agenda não mostrou ocorrências");
    return problemas.Fim();
  }
  bool abriu = false;
  shell.AoAbrir(QStringLiteral("Movimentar Ocorrência"), [&](QWidget* AJanela) {
    abriu = true;
    conferir(AJanela, QStringLiteral("Movimentar Ocorrência"));
    TnShellTeste::Fechar(AJanela);
  });
  grade->View()->setCurrentIndex(m->index(0, 1));
  QTest::keyClick(grade->View(), Qt::Key_Return);
  if (!TnShellTeste::Aguardar([&abriu] { return abriu; }))
    problemas << QStringLiteral("Movimentar Ocorrência não abriu");
  for (const QString& msg : shell.Dialogos().Mensagens()) problemas << QStringLiteral("mensagem: ") + msg;
  return problemas.Fim();
}
const TnRegistroProcessoTeste gJanelas("JanelasDentroDaTela", JanelasDentroDaTela);

}  // namespace

// test_e2e_janelas.cpp: every window of the menus and the toolbar, checked on the screen it runs on.
int JanelasDoMenuNaTela();

namespace {

int JanelasDoMenuGerenciadas() { return EsperarGerenciador() ? JanelasDoMenuNaTela() : 93; }
const TnRegistroProcessoTeste gMenu("JanelasDoMenuGerenciadas", JanelasDoMenuGerenciadas);

// ---- the progress frame ------------------------------------------------------------------------------------------

// The agenda's query run three times: its progress frame opens each time at one place, centred on the agenda's
// client area (where the user's pointer finds Cancelar again), whatever the window manager's frames.
int ProgressoNumLugarSo() {
  TnProblemas problemas;
  std::unique_ptr<TnShellTeste> shell;
  int codigo = 0;
  QWidget* agenda = AbrirAgendaGerenciada(shell, codigo);
  if (!agenda) return codigo;
  // framed, and fitted once framed: the agenda stays where it is from here on
  TnShellTeste::Aguardar([agenda] {
    return agenda->frameGeometry().top() < agenda->geometry().top() && TnShellTeste::ForaDaTela(agenda).isEmpty();
  });
  QList<QRect> lugares;
  TnFiltroEvento aoMostrar([&](QObject* AObjeto, QEvent* AEvento) {
    if (AEvento->type() == QEvent::Show && AObjeto->objectName() == QStringLiteral("FraProgresso"))
      lugares << static_cast<QWidget*>(AObjeto)->geometry();
  });
  qApp->installEventFilter(&aoMostrar);
  for (int vez = 0; vez < 3; ++vez) ConsultarAnoTodo(agenda);
  qApp->removeEventFilter(&aoMostrar);
  if (lugares.size() < 3) problemas << QStringLiteral("o quadro de progresso abriu %1 vezes").arg(lugares.size());
  const QPoint centro = agenda->geometry().center();
  for (const QRect& r : lugares) {
    std::fprintf(stderr, "progresso: %d,%d %dx%d\n", r.x(), r.y(), r.width(), r.height());
    if ((r.center() - centro).manhattanLength() > 1)
      problemas << QStringLiteral("progresso centrado em %1,%2, o da agenda em %3,%4")
                       .arg(r.center().x())
                       .arg(r.center().y())
                       .arg(centro.x())
                       .arg(centro.y());
  }
  return problemas.Fim();
}
const TnRegistroProcessoTeste gProgresso("ProgressoNumLugarSo", ProgressoNumLugarSo);

// ---- the charts over a large result -------------------------------------------------------------------------------

// Copies every row of ATabela AVezes - 1 times over: in the copy k, each column of AMovidas moved by k times its
// step (ids of their own).
void CopiarLinhas(const QString& ATabela, int AVezes, const QHash<QString, qint64>& AMovidas) {
  QStringList colunas, valores;
  for (const QString& c : Nfixtures::Linhas(QStringLiteral("select name from pragma_table_info('%1')").arg(ATabela))) {
    const QString nome = c.section(u'|', 0, 0).toUpper();
    colunas << nome;
    valores << (AMovidas.contains(nome) ? QStringLiteral("%1 + K.I * %2").arg(nome).arg(AMovidas.value(nome)) : nome);
  }
  Nfixtures::Exec(QStringLiteral("WITH RECURSIVE K(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM K WHERE I < %1) "
                                 "INSERT INTO %2 (%3) SELECT %4 FROM %2, K")
                      .arg(AVezes - 1)
                      .arg(ATabela, colunas.join(u','), valores.join(u',')));
}

// The sample office's occurrences, with their responsible users, AVezes times over, as a large office's agenda
// reads them.
void MultiplicarOcorrencias(int AVezes) {
  const qint64 passo = Nfixtures::Numero(QStringLiteral("select max(ID) from KIVOATIVIDADEOCORRENCIAS")) + 1;
  QHash<QString, qint64> responsaveis{{QStringLiteral("OCORRENCIAID"), passo}};
  if (Nfixtures::Contar(QStringLiteral("select count(*) from pragma_table_info('KIVOOCORRENCIARESP') where upper(name) = 'ID'")) > 0)
    responsaveis.insert(QStringLiteral("ID"), Nfixtures::Numero(QStringLiteral("select max(ID) from KIVOOCORRENCIARESP")) + 1);
  CopiarLinhas(QStringLiteral("KIVOOCORRENCIARESP"), AVezes, responsaveis);
  CopiarLinhas(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), AVezes, {{QStringLiteral("ID"), passo}});
}

// What is wrong with the charts of a window: a label cut by its chart's edge, a category name not shown whole, value
// ticks that are not round numbers in the program's format ("50.000"). AValorMinimo: the largest bar must reach it
// (the result is large).
QStringList ProblemasDosGraficos(QWidget* AJanela, double AValorMinimo, bool AImprimir = true) {
  QStringList r;
  static const QRegularExpression numero(QStringLiteral(R"(^\d{1,3}(\.\d{3})*$)"));
  const QList<QGraphicsView*> graficos = AJanela->findChildren<QGraphicsView*>();
  if (graficos.size() < 2) r << QStringLiteral("%1 gráficos").arg(graficos.size());
  for (QGraphicsView* v : graficos) {
    if (!v->isVisible()) {
      r << v->objectName() + QStringLiteral(": oculto");
      continue;
    }
    const QRect vista = v->viewport()->rect();
    QList<QGraphicsTextItem*> numeros, nomes;
    for (QGraphicsItem* i : v->scene()->items()) {
      auto* t = dynamic_cast<QGraphicsTextItem*>(i);
      if (!t || !t->isVisible() || t->toPlainText().isEmpty()) continue;
      const QRect naVista = v->mapFromScene(t->sceneBoundingRect()).boundingRect();
      if (!vista.contains(naVista))
        r << QStringLiteral("%1: \"%2\" cortado (%3,%4 %5x%6 numa vista de %7x%8)")
                 .arg(v->objectName(), t->toPlainText())
                 .arg(naVista.x())
                 .arg(naVista.y())
                 .arg(naVista.width())
                 .arg(naVista.height())
                 .arg(vista.width())
                 .arg(vista.height());
      (numero.match(t->toPlainText()).hasMatch() ? numeros : nomes) << t;
    }
    // the value axis: the numbers on the lowest line
    qreal base = -1;
    for (QGraphicsTextItem* t : numeros) base = std::max(base, t->sceneBoundingRect().top());
    QStringList marcas;
    double maior = 0;
    for (QGraphicsTextItem* t : numeros) {
      const double valor = QString(t->toPlainText()).remove(u'.').toDouble();
      if (std::abs(t->sceneBoundingRect().top() - base) > 2) {
        maior = std::max(maior, valor);  // a bar's label
        continue;
      }
      marcas << t->toPlainText();
      // round: at most two significant digits (0, 50.000, 125.000 would not do)
      QString digitos = QString::number(static_cast<qint64>(valor));
      while (digitos.endsWith(u'0') && digitos.size() > 1) digitos.chop(1);
      if (valor != 0 && digitos.size() > 2) r << v->objectName() + QStringLiteral(": marca %1").arg(t->toPlainText());
    }
    if (marcas.size() < 2) r << v->objectName() + QStringLiteral(": marcas %1").arg(marcas.join(u' '));
    if (maior < AValorMinimo) r << v->objectName() + QStringLiteral(": maior barra %1").arg(maior);
    if (AImprimir)
      std::fprintf(stderr, "%s: marcas %s; nomes %d\n", qPrintable(v->objectName()), qPrintable(marcas.join(u' ')),
                   static_cast<int>(nomes.size()));
  }
  return r;
}

// The agenda over a year of a large office (the sample's occurrences copied some hundred times): the charts' names
// whole, their ticks round.
int GraficosDeResultadoGrande() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  MultiplicarOcorrencias(150);
  const qint64 linhas = Nfixtures::Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS"));
  std::fprintf(stderr, "ocorrências: %lld\n", static_cast<long long>(linhas));
  QWidget* agenda = shell.ClicarBotaoBarra(kAgenda);
  if (!agenda) return 94;
  ConsultarAnoTodo(agenda);
  TnGerentecxGrid& g = *Form(agenda)->Grade()->Gerente();
  const int lidas = g.DataSet()->RecordCount();
  std::fprintf(stderr, "linhas da agenda: %d\n", lidas);
  if (lidas < 50000) problemas << QStringLiteral("só %1 linhas").arg(lidas);
  // at the size the window opens at, and in a narrower one: once the charts have laid out what they read
  const auto graficos = [agenda] {
    TnShellTeste::Aguardar([agenda] { return ProblemasDosGraficos(agenda, 10000, false).isEmpty(); });
    return ProblemasDosGraficos(agenda, 10000);
  };
  problemas << graficos();
  agenda->resize(1000, agenda->height());
  TnShellTeste::Aguardar([agenda] { return agenda->width() <= 1000; });
  problemas << graficos();
  for (const QString& msg : shell.Dialogos().Mensagens()) problemas << QStringLiteral("mensagem: ") + msg;
  return problemas.Fim();
}
const TnRegistroProcessoTeste gGraficos("GraficosDeResultadoGrande", GraficosDeResultadoGrande);

// ---- a window reopened where it was ---------------------------------------------------------------------------------

// A registration window, as first opened and put by the program at a place and size of its own, and a parameter
// dialog as tall as the screen, as first opened, closed and reopened ten times: each time their frame where it was,
// not a pixel further (the place kept and the place given back count the window manager's borders once each). Each
// showing is waited for until the window manager has framed it, however long a loaded machine takes.
int ReabertaNoMesmoLugar() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
  // the window the menu opened, however long a loaded machine takes to show it
  const auto abrir = [&shell](const QString& AMenu) {
    QPointer<QWidget> janela = shell.AcionarMenu(AMenu);
    if (!janela) TnShellTeste::Aguardar([&] { return (janela = shell.JanelasAbertas().value(0)) != nullptr; }, 30000);
    return janela;
  };
  const auto emoldurada = [](QWidget* AJanela) {
    return TnShellTeste::Aguardar(
        [AJanela] {
          return AJanela->frameGeometry().top() < AJanela->geometry().top() && TnShellTeste::ForaDaTela(AJanela).isEmpty();
        },
        60000);
  };
  struct Caso {
    QString Menu;
    QRect Lugar{};  // the place and size the program gives it; none: as it first opens
  };
  for (const Caso& c : {Caso{.Menu = QStringLiteral("Cadastros/Atividades")},
                        Caso{.Menu = QStringLiteral("Cadastros/Atividades"), .Lugar = QRect(120, 60, 900, 560)},
                        Caso{.Menu = QStringLiteral("Utilitários/Alterar Procedimentos em Lote")}}) {
    const QString& menu = c.Menu;
    QPointer<QWidget> janela = abrir(menu);
    if (!janela || !emoldurada(janela)) {
      problemas << menu + QStringLiteral(": não abriu emoldurada");
      if (janela) {
        const QRect m = janela->frameGeometry(), g = janela->geometry();
        problemas << QStringLiteral("moldura %1,%2 %3x%4, janela %5,%6 %7x%8")
                         .arg(m.x()).arg(m.y()).arg(m.width()).arg(m.height())
                         .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        problemas << TnShellTeste::ForaDaTela(janela);
        problemas << EstadoNoServidorX(janela);
      }
      continue;
    }
    if (c.Lugar.isValid()) {
      janela->resize(c.Lugar.size());
      janela->move(c.Lugar.topLeft());
      TnShellTeste::Aguardar([&] { return janela->frameGeometry().topLeft() == c.Lugar.topLeft(); });
    }
    const QRect primeira = janela->frameGeometry();
    for (int vez = 1; vez <= 10 && janela; ++vez) {
      TnShellTeste::Fechar(janela);
      janela = abrir(menu);
      if (!janela || !emoldurada(janela)) {
        problemas << menu + QStringLiteral(": não reabriu emoldurada na vez %1").arg(vez);
        break;
      }
      // the window manager's last word on the place
      TnShellTeste::Aguardar([&] { return janela->frameGeometry() == primeira; });
      const QRect r = janela->frameGeometry();
      if (r != primeira) {
        problemas << QStringLiteral("%1: na vez %2 em %3,%4 %5x%6, fechada em %7,%8 %9x%10")
                         .arg(menu)
                         .arg(vez)
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height())
                         .arg(primeira.x())
                         .arg(primeira.y())
                         .arg(primeira.width())
                         .arg(primeira.height());
        break;
      }
    }
    if (janela) TnShellTeste::Fechar(janela);
  }
  return problemas.Fim();
}
const TnRegistroProcessoTeste gReaberta("ReabertaNoMesmoLugar", ReabertaNoMesmoLugar);

// ---- a date half typed ---------------------------------------------------------------------------------------------

// "Gerar Agenda" ("Data Limite") and "Adicionar Atividade Esporádica" ("Data Atividade"): a date half typed, then
// Esc: the window asks; "Não" keeps the window and the text, "Sim" closes it.
int EscNaDataPelaMetade() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  struct Caso {
    QString Menu;
    QString Campo;
  };
  for (const Caso& c : {Caso{QStringLiteral("Movimentos/Gerar Agenda"), QStringLiteral("pData")},
                        Caso{QStringLiteral("Utilitários/Adicionar Atividade Esporádica"), QStringLiteral("pDataAtividade")}}) {
    const QPointer<QWidget> janela = shell.AcionarMenu(c.Menu);
    if (!janela) {
      problemas << c.Menu + QStringLiteral(": não abriu");
      continue;
    }
    auto* data = qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, c.Campo));
    if (!data) {
      problemas << c.Menu + QStringLiteral(": sem ") + c.Campo;
      TnShellTeste::Fechar(janela);
      continue;
    }
    // typed into the field, not left: the date is still being written
    data->setFocus();
    QTest::keyClicks(data, QStringLiteral("3103"));
    const QString digitado = data->text();
    const size_t antes = shell.Dialogos().Registros().size();
    shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
    QTest::keyClick(data, Qt::Key_Escape);
    QCoreApplication::processEvents();
    const auto& registros = shell.Dialogos().Registros();
    if (registros.size() == antes || registros.back().Texto != QStringLiteral("Descartar as alterações?"))
      problemas << c.Menu + QStringLiteral(": Esc não perguntou");
    if (!janela || !janela->isVisible()) {
      problemas << c.Menu + QStringLiteral(": fechou com \"Não\"");
      continue;
    }
    if (data->text() != digitado) problemas << c.Menu + QStringLiteral(": o texto virou \"%1\"").arg(data->text());
    shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
    QTest::keyClick(data, Qt::Key_Escape);
    if (!TnShellTeste::Aguardar([janela] { return !janela || !janela->isVisible(); }))
      problemas << c.Menu + QStringLiteral(": não fechou com \"Sim\"");
    // the question was the only message: the half date is not reported as an error on the way out
    for (size_t i = antes; i < shell.Dialogos().Registros().size(); ++i)
      if (shell.Dialogos().Registros()[i].Texto != QStringLiteral("Descartar as alterações?"))
        problemas << c.Menu + QStringLiteral(": mensagem ") + shell.Dialogos().Registros()[i].Texto;
  }
  return problemas.Fim();
}
const TnRegistroProcessoTeste gEsc("EscNaDataPelaMetade", EscNaDataPelaMetade);

// ---- the record counter of a sorted grid -------------------------------------------------------------------------

// The agenda sorted by a column, the seventh row of the view chosen: the counter says 7, and the navigator's next
// goes to the eighth row of the view, not of the dataset.
int ContadorNaGradeOrdenada() {
  TnProblemas problemas;
  std::unique_ptr<TnShellTeste> shell;
  int codigo = 0;
  QWidget* agenda = AbrirAgendaGerenciada(shell, codigo);
  if (!agenda) return codigo;
  ConsultarAnoTodo(agenda);
  TnVisaoGrid* grade = Form(agenda)->Grade();
  TnGerentecxGrid& g = *grade->Gerente();
  const int n = g.DataSet()->RecordCount();
  // by the company's name, descending: the view's order is not the dataset's
  g.SetOrdenacao({{QStringLiteral("RazaoSocial"), Qt::DescendingOrder}, {QStringLiteral("Id"), Qt::DescendingOrder}});
  QCoreApplication::processEvents();
  QAbstractItemModel* m = grade->View()->model();
  const QModelIndex setima = m->index(6, 1);
  grade->View()->setCurrentIndex(setima);
  QCoreApplication::processEvents();
  auto* posicao = grade->findChild<QLabel*>(QStringLiteral("PosicaoRegistro"));
  const QString esperado = QStringLiteral("Registro 7 de %1").arg(n);
  if (!posicao || posicao->text() != esperado)
    problemas << QStringLiteral("contador \"%1\", esperado \"%2\"").arg(posicao ? posicao->text() : QString(), esperado);
  if (g.DataSet()->RecNo() == 7) problemas << QStringLiteral("a ordem da vista é a do conjunto de dados: nada prova");
  // the navigator's next: the eighth row of the view
  const TnBookmark oitava = g.BookmarkDoIndice(m->index(7, 1));
  for (QToolButton* b : grade->Navegador()->findChildren<QToolButton*>())
    if (b->toolTip() == QStringLiteral("Próximo")) QTest::mouseClick(b, Qt::LeftButton);
  QCoreApplication::processEvents();
  if (g.BookmarkAtual() != oitava) problemas << QStringLiteral("\"Próximo\" não foi à oitava linha da vista");
  if (!posicao || posicao->text() != QStringLiteral("Registro 8 de %1").arg(n))
    problemas << QStringLiteral("depois de \"Próximo\": \"%1\"").arg(posicao ? posicao->text() : QString());
  return problemas.Fim();
}
const TnRegistroProcessoTeste gContador("ContadorNaGradeOrdenada", ContadorNaGradeOrdenada);

// ---- the file chooser with the machine's locale C ----------------------------------------------------------------

// English words Qt shows where its Portuguese translation misses a text.
const QStringList kIngles = {"Folder", "Drive", "File", "Name", "Size", "Type", "Kind", "Date Modified", "Look in",
                             "Files of type", "Cancel", "Open", "Save", "Choose", "Back", "Forward", "Parent Directory",
                             "Create New Folder", "List View", "Detail View", "Unknown", "Computer", "bytes"};

// The program's file chooser ("Anexar arquivo") on a folder with a subfolder and a file, in its detailed view:
// every caption, header and cell in Portuguese, the folder's kind "Pasta", the dates as "dd/MM/aaaa hh:mm".
int SeletorDeArquivosEmPortugues() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  QTemporaryDir pasta;
  QDir(pasta.path()).mkdir(QStringLiteral("Guias de dezembro"));
  {
    QFile f(pasta.filePath(QStringLiteral("recibo.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(3000, 'x'));
  }
  bool viu = false;
  QTimer vigia;
  vigia.setInterval(50);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d || viu) return;
    viu = true;
    vigia.stop();
    d->setViewMode(QFileDialog::Detail);
    auto* arvore = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    QAbstractItemModel* m = arvore ? arvore->model() : nullptr;
    const QModelIndex raiz = arvore ? arvore->rootIndex() : QModelIndex();
    if (!m || !TnShellTeste::Aguardar([&] { return m->rowCount(raiz) >= 2; })) {
      problemas << QStringLiteral("a pasta não foi listada");
      d->reject();
      return;
    }
    // the sizes and dates are read after the names
    static const QRegularExpression lida(QStringLiteral(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}$)"));
    TnShellTeste::Aguardar(
        [&] {
          for (int r = 0; r < m->rowCount(raiz); ++r)
            if (!lida.match(m->index(r, 3, raiz).data().toString()).hasMatch()) return false;
          return true;
        });
    QStringList textos;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) textos << b->text() << b->toolTip();
    for (QLabel* l : d->findChildren<QLabel*>()) textos << l->text();
    for (QComboBox* c : d->findChildren<QComboBox*>())
      for (int i = 0; i < c->count(); ++i) textos << c->itemText(i);
    for (int c = 0; c < m->columnCount(raiz); ++c) textos << m->headerData(c, Qt::Horizontal).toString();
    static const QRegularExpression data(QStringLiteral(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}$)"));
    for (int r = 0; r < m->rowCount(raiz); ++r) {
      const QString nome = m->index(r, 0, raiz).data().toString();
      const QString tipo = m->index(r, 2, raiz).data().toString();
      const QString quando = m->index(r, 3, raiz).data().toString();
      textos << m->index(r, 1, raiz).data().toString() << tipo << quando;
      std::fprintf(stderr, "%s | %s | %s | %s\n", qPrintable(nome), qPrintable(m->index(r, 1, raiz).data().toString()),
                   qPrintable(tipo), qPrintable(quando));
      if (nome == QStringLiteral("Guias de dezembro") && tipo != QStringLiteral("Pasta"))
        problemas << QStringLiteral("tipo da pasta: \"%1\"").arg(tipo);
      if (!data.match(quando).hasMatch()) problemas << QStringLiteral("data de %1: \"%2\"").arg(nome, quando);
    }
    for (const QString& t : textos) {
      const QString limpo = QString(t).remove(u'&');
      for (const QString& palavra : kIngles)
        if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(palavra)).match(limpo).hasMatch())
          problemas << QStringLiteral("em inglês: \"%1\"").arg(limpo);
    }
    d->reject();
  });
  vigia.start();
  TnDialogosReais reais;
  reais.nAbrirArquivo(QStringLiteral("Anexar arquivo"), QStringLiteral("Todos os arquivos (*)"), pasta.path());
  if (!viu) problemas << QStringLiteral("o seletor de arquivos não abriu");
  return problemas.Fim();
}
const TnRegistroProcessoTeste gSeletor("SeletorDeArquivosEmPortugues", SeletorDeArquivosEmPortugues);

QProcessEnvironment LocaleC() {
  QProcessEnvironment e;
  for (const char* v : {"LANG", "LC_ALL", "LANGUAGE"}) e.insert(QString::fromLatin1(v), QStringLiteral("C"));
  return e;
}

// ---- a window the user drags -----------------------------------------------------------------------------------

// The part of the window's title bar inside the screen, a point on it clear of the window manager's icon and buttons:
// where a user takes a window to drag it.
QPoint PegadaNoTitulo(const QWidget* AJanela) {
  const QRect f = AJanela->frameGeometry();
  const QRect tela = AJanela->screen()->geometry();
  const int esquerda = std::max(f.left(), tela.left()) + 40;
  const int direita = std::min(f.right(), tela.right()) - 80;
  return {(esquerda + direita) / 2, f.top() + (AJanela->geometry().top() - f.top()) / 2};
}

// Drags AJanela by its title bar by ADesloc through the X server, as a user's hand does it: the button pressed on the
// title bar, the pointer moved there in APassos steps of AIntervaloMs each, the button released; the window manager
// moves the window. The event loop runs all along, so the program hears the window manager as it would. Empty when
// done, else what went wrong.
QString ArrastarPeloTitulo(QWidget* AJanela, const QPoint& ADesloc, int APassos, int AIntervaloMs) {
  const QPoint de = PegadaNoTitulo(AJanela);
  const auto num = [](int AValor) { return QString::number(AValor); };
  const QString intervalo = QString::number(AIntervaloMs / 1000.0, 'f', 3);
  QStringList args{"mousemove", num(de.x()), num(de.y()), "sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
  for (int i = 1; i <= APassos; ++i)
    args << "mousemove" << num(de.x() + ADesloc.x() * i / APassos) << num(de.y() + ADesloc.y() * i / APassos)
         << "sleep" << intervalo;
  args << "sleep" << "0.2" << "mouseup" << "1";
  QProcess xdotool;
  xdotool.setProcessChannelMode(QProcess::MergedChannels);
  xdotool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args);
  if (!xdotool.waitForStarted(10000)) return QStringLiteral("xdotool não começou");
  if (!TnShellTeste::Aguardar([&xdotool] { return xdotool.state() == QProcess::NotRunning; }))
    return QStringLiteral("xdotool não terminou");
  if (xdotool.exitCode() != 0) return QStringLiteral("xdotool: ") + QString::fromLocal8Bit(xdotool.readAll());
  return {};
}

QString Lugar(const QPoint& APonto) { return QStringLiteral("%1,%2").arg(APonto.x()).arg(APonto.y()); }

// The main window and one window of each kind the user reaches (a registration window, a report's parameter window;
// João's "Gerar Agenda"), each dragged by its title bar partly past the screen's right edge, slowly, then back, then
// fast and a little down as well: each time, once the window manager has put it where the pointer let go, it stays
// there, seconds later too. A window the program did not move is the user's.
int ArrastadaFicaOndeFoiSolta() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  const QString usuario = qEnvironmentVariable("KIV_TESTE_USUARIO");
  TnShellTeste shell({.Agora = kAgora, .Usuario = usuario});
  if (!shell.Iniciar()) return 90;
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
  const QStringList menus = usuario.isEmpty()
                                ? QStringList{QStringLiteral("Cadastros/Atividades"),
                                              QStringLiteral("Relatórios/Atividades Por Período")}
                                : QStringList{QStringLiteral("Movimentos/Gerar Agenda")};
  QList<QPointer<QWidget>> janelas{&shell.Janela()};
  for (const QString& menu : menus) {
    QPointer<QWidget> janela = shell.AcionarMenu(menu);
    if (!janela) problemas << menu + QStringLiteral(": não abriu");
    else janelas << janela;
  }
  struct Arrasto {
    QPoint Desloc;
    int Passos;
    int IntervaloMs;
  };
  for (const QPointer<QWidget>& janela : janelas) {
    if (!janela) continue;
    const QString nome = janela->windowTitle();
    // framed by the window manager, fitted by the program at its opening: from here on it is the user's
    if (!TnShellTeste::Aguardar([&] {
          return janela->frameGeometry().top() < janela->geometry().top() && TnShellTeste::ForaDaTela(janela).isEmpty();
        })) {
      problemas << nome + QStringLiteral(": não abriu emoldurada dentro da tela");
      problemas << EstadoNoServidorX(janela);
      continue;
    }
    // on top where the hand takes it (the X server's answer: a window manager may raise it late, and a press on
    // another window's title bar would drag that one)
    if (!TnShellTeste::Aguardar([&] {
          janela->raise();
          janela->activateWindow();
          return janela && QApplication::topLevelAt({PegadaNoTitulo(janela).x(), janela->geometry().top() + 2}) == janela;
        })) {
      problemas << nome + QStringLiteral(": não ficou por cima para ser arrastada");
      continue;
    }
    // as far right as the pointer can go (it stops at the screen's edge), 400 to 600 pixels
    const QRect tela = janela->screen()->geometry();
    const int ate = std::min(600, tela.right() - 10 - PegadaNoTitulo(janela).x());
    for (const Arrasto& a : {Arrasto{{ate - 60, 0}, 12, 60}, Arrasto{{-(ate - 60), 0}, 12, 60},
                             Arrasto{{ate, 40}, 3, 10}}) {
      const QPoint antes = janela->frameGeometry().topLeft();
      const QPoint solta = antes + a.Desloc;
      if (a.Desloc.x() > 0 && (a.Desloc.x() < 400 || solta.x() + janela->frameGeometry().width() <= tela.right())) {
        problemas << QStringLiteral("%1: um arrasto de %2 pixels de %3 não a põe em parte fora da tela")
                         .arg(nome)
                         .arg(a.Desloc.x())
                         .arg(Lugar(antes));
        break;
      }
      const auto ondeEsta = [&janela] { return janela ? janela->frameGeometry().topLeft() : QPoint(); };
      // a press the window manager did not take as the start of a drag (now and then on a loaded machine) leaves the
      // window untouched: the hand tries once more. A window the program puts back is moved, and fails below.
      QString erro;
      for (int tentativa = 1; tentativa <= 2 && erro.isEmpty(); ++tentativa) {
        erro = ArrastarPeloTitulo(janela, a.Desloc, a.Passos, a.IntervaloMs);
        if (!erro.isEmpty() || TnShellTeste::Aguardar([&] { return ondeEsta() != antes; }, 10000)) break;
        std::fprintf(stderr, "%s: o arrasto %d não a tirou de %s\n", qPrintable(nome), tentativa, qPrintable(Lugar(antes)));
      }
      if (!erro.isEmpty()) {
        problemas << nome + QStringLiteral(": ") + erro;
        break;
      }
      // the window manager's last motion, however late a loaded machine lets it come: where the pointer let go, give
      // or take the window manager's own snapping (openbox ends a drag a pixel short now and then); the fault looked
      // for pulls a window back by hundreds of pixels
      const auto perto = [&solta](const QPoint& ALugar) { return (ALugar - solta).manhattanLength() <= 10; };
      if (!TnShellTeste::Aguardar([&] { return perto(ondeEsta()); })) {
        problemas << QStringLiteral("%1: arrastada de %2 para %3, está em %4")
                         .arg(nome, Lugar(antes), Lugar(solta), Lugar(ondeEsta()));
        problemas << EstadoNoServidorX(janela);
        break;
      }
      // settled (two looks a second apart at one place), then seconds later still there
      QPoint deixada = ondeEsta();
      TnShellTeste::Aguardar([&] {
        QTest::qWait(1000);
        return std::exchange(deixada, ondeEsta()) == deixada;
      });
      if (!perto(deixada) || TnShellTeste::Aguardar([&] { return ondeEsta() != deixada; }, 4000)) {
        problemas << QStringLiteral("%1: solta em %2, foi para %3").arg(nome, Lugar(solta), Lugar(ondeEsta()));
        break;
      }
      std::fprintf(stderr, "%s: de %s para %s, ficou em %s\n", qPrintable(nome), qPrintable(Lugar(antes)),
                   qPrintable(Lugar(solta)), qPrintable(Lugar(deixada)));
    }
    // out of the way of the next one's title bar
    if (janela && janela != &shell.Janela()) TnShellTeste::Fechar(janela);
  }
  for (const QString& msg : shell.Dialogos().Mensagens()) problemas << QStringLiteral("mensagem: ") + msg;
  return problemas.Fim();
}
const TnRegistroProcessoTeste gArrastada("ArrastadaFicaOndeFoiSolta", ArrastadaFicaOndeFoiSolta);

// ---- a question over its window ---------------------------------------------------------------------------------

// Watches the program's real message boxes for its life: each one, from the moment the X server shows it framed
// (however long a loaded machine's window manager takes; one never shown framed is taken all the same after a
// minute), must lie over AJanela (its frame's centre inside the window's frame, as the X server shows both) and inside
// the screen; then it is answered by its button AResposta.
class TnVigiaPerguntas {
public:
  TnVigiaPerguntas(QWidget* AJanela, TnProblemas& AProblemas, const QString& AResposta)
      : FJanela(AJanela), FProblemas(AProblemas), FResposta(AResposta) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Olhar(); });
    FTimer.start();
  }
  int Vistas() const { return FVistas; }

private:
  void Olhar() {
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible() || !FJanela) return;
    if (caixa != FUltima) {
      FUltima = caixa;
      FDesde.start();
    }
    const bool emoldurada = caixa->windowHandle()->frameMargins().top() > 0;
    const std::optional<QRect> vista = emoldurada ? MolduraVisivelNoServidorX(caixa) : std::nullopt;
    if (!vista && FDesde.elapsed() < 60000) return;
    ++FVistas;
    const QRect c = vista.value_or(caixa->windowHandle()->frameGeometry());
    const QRect e = MolduraVisivelNoServidorX(FJanela).value_or(FJanela->windowHandle()->frameGeometry());
    if (!vista) {
      FProblemas << QStringLiteral("vez %1: a pergunta não foi mostrada emoldurada, em %2").arg(FVistas).arg(Lugar(c.topLeft()));
      FProblemas << EstadoNoServidorX(caixa);
    } else if (!e.contains(c.center()) || !caixa->screen()->availableGeometry().contains(c)) {
      FProblemas << QStringLiteral("vez %1: \"%2\" em %3 %4x%5, sobre a janela em %6 %7x%8")
                        .arg(FVistas)
                        .arg(caixa->text(), Lugar(c.topLeft()))
                        .arg(c.width())
                        .arg(c.height())
                        .arg(Lugar(e.topLeft()))
                        .arg(e.width())
                        .arg(e.height());
      FProblemas << EstadoNoServidorX(caixa);
    }
    for (QAbstractButton* b : caixa->buttons())
      if (b->text() == FResposta) b->click();
  }

  QPointer<QWidget> FJanela;
  TnProblemas& FProblemas;
  QString FResposta;
  QTimer FTimer;
  QPointer<QMessageBox> FUltima;
  QElapsedTimer FDesde;
  int FVistas = 0;
};

// The program's real message boxes until the end of the scope; the harness's script again afterwards.
class TnDialogosReaisEscopo {
public:
  TnDialogosReaisEscopo() : FRoteiro(Ndialogs::Servico()) { Ndialogs::DefinirServico(std::make_shared<TnDialogosReais>()); }
  ~TnDialogosReaisEscopo() { Ndialogs::DefinirServico(FRoteiro); }
  TnDialogosReaisEscopo(const TnDialogosReaisEscopo&) = delete;
  TnDialogosReaisEscopo& operator=(const TnDialogosReaisEscopo&) = delete;

private:
  std::shared_ptr<TnServicoDialogos> FRoteiro;
};

// "Editar detalhes da ocorrência", opened from the confirmation of João's ICMS write-offs, a note typed, Esc fifty
// times with the program's real message boxes: each "Descartar as alterações?" opens over the editor it asks about
// (its frame's centre inside the editor's frame, the whole box inside the screen) as the X server shows it from the
// moment the window manager maps it framed, and "Não" keeps the editor.
int PerguntaSobreSuaJanela() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  TnShellTeste shell({.Agora = QDateTime(QDate(2026, 3, 10), QTime(9, 0)), .Usuario = QStringLiteral("JOAO")});
  if (!shell.Iniciar()) return 90;
  Nfixtures::ReabrirOcorrencias(Nfixtures::Coluna(
      "select ao.ID from KIVOATIVIDADEOCORRENCIAS ao join KIVOATIVIDADES a on a.ID=ao.ATIVIDADEID join KIVOATIVIDADES t "
      "on t.ID=a.OWNERID where t.NOME='ICMS - Apuração e Recolhimento' and ao.COMPETENCIA < '2026-04-01'"));
  constexpr int kVezes = 50;
  int vistas = 0;
  bool editou = false;
  shell.AoAbrir(QStringLiteral("Confirmar baixa de ocorrências de apuração de impostos"), [&](QWidget* AConfirmar) {
    shell.AoAbrir(QStringLiteral("Editar detalhes da ocorrência"), [&](QWidget* AEditor) {
      editou = true;
      const QPointer<QWidget> editor(AEditor);
      auto* alterar = qobject_cast<QCheckBox*>(TnShellTeste::Campo(AEditor, "pAlterarNota"));
      auto* nota = qobject_cast<QPlainTextEdit*>(TnShellTeste::Campo(AEditor, "pNota"));
      if (!alterar || !nota) {
        problemas << QStringLiteral("o editor não tem a nota");
        TnShellTeste::Fechar(AEditor);
        return;
      }
      alterar->setFocus();
      QTest::keyClick(alterar, Qt::Key_Space);
      nota->setFocus();
      QTest::keyClicks(nota, QStringLiteral("Guia paga pelo cliente"));
      {
        const TnDialogosReaisEscopo reais;
        const TnVigiaPerguntas vigia(editor, problemas, QStringLiteral("Não"));
        for (int vez = 1; vez <= kVezes && editor && editor->isVisible(); ++vez) {
          const int antes = vigia.Vistas();
          QTest::keyClick(nota, Qt::Key_Escape);
          if (vigia.Vistas() != antes + 1) problemas << QStringLiteral("vez %1: nenhuma pergunta").arg(vez);
        }
        vistas = vigia.Vistas();
      }
      if (!editor || !editor->isVisible()) problemas << QStringLiteral("\"Não\" fechou o editor");
      shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
      if (editor) TnShellTeste::Fechar(editor);
    });
    QAction* f11 = nullptr;
    for (QAction* a : AConfirmar->findChildren<QAction*>())
      if (a->text() == QStringLiteral("Editar Detalhes da Ocorrência")) f11 = a;
    if (f11) f11->trigger();
    shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
    TnShellTeste::Fechar(AConfirmar);
  });
  QWidget* rotina = shell.AcionarMenu(QStringLiteral("Rotinas Substitutas/Apuração do ICMS (rotina substituta)"));
  if (!rotina) return 94;
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pEmpresa"), "1");
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pCompetenciaInicial"), "012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pCompetenciaFinal"), "032026");
  TnShellTeste::Clicar(rotina, "OK");
  if (!editou) problemas << QStringLiteral("o editor não abriu");
  std::fprintf(stderr, "perguntas vistas: %d de %d\n", vistas, kVezes);
  if (vistas != kVezes) problemas << QStringLiteral("%1 perguntas de %2").arg(vistas).arg(kVezes);
  return problemas.Fim();
}
const TnRegistroProcessoTeste gPergunta("PerguntaSobreSuaJanela", PerguntaSobreSuaJanela);

// A working window beside the main window (a registration window, not modal), put by the program away from the
// screen's centre, and a job of it that asks two questions one right after the other, three times: each opens over
// the window, the second too, asked before the window manager has given the window back its activation.
int PerguntasSeguidasSobreSuaJanela() {
  TnProblemas problemas;
  if (!EsperarGerenciador()) return 93;
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  const QPointer<QWidget> janela = shell.AcionarMenu(QStringLiteral("Cadastros/Atividades"));
  if (!janela) return 94;
  if (janela->isModal()) problemas << QStringLiteral("a janela de cadastro abriu modal");
  // framed by the window manager first, then put at the corner by the program, and active there
  const auto emoldurada = [&janela] { return janela && janela->frameGeometry().top() < janela->geometry().top(); };
  TnShellTeste::Aguardar(emoldurada);
  if (janela) {
    janela->resize(560, 400);
    janela->move(20, 20);
  }
  if (!TnShellTeste::Aguardar([&] {
        if (!emoldurada()) return false;
        if (!janela->isActiveWindow()) janela->activateWindow();
        return janela->isActiveWindow() && janela->frameGeometry().topLeft() == QPoint(20, 20);
      })) {
    if (janela)
      problemas << QStringLiteral("a janela não ficou ativa e emoldurada em 20,20: moldura em %1, ativa %2")
                       .arg(Lugar(janela->frameGeometry().topLeft()))
                       .arg(janela->isActiveWindow());
    return problemas.Fim();
  }
  // a question without its window would open at the screen's centre: not over this one
  if (janela->frameGeometry().contains(janela->screen()->geometry().center()))
    problemas << QStringLiteral("a janela cobre o centro da tela");
  constexpr int kVezes = 3;
  bool feito = false;
  {
    const TnDialogosReaisEscopo reais;
    const TnVigiaPerguntas vigia(janela, problemas, QStringLiteral("OK"));
    QTimer::singleShot(0, janela, [&feito] {
      for (int vez = 1; vez <= kVezes; ++vez) {
        Ndialogs::nMessageDlg(QStringLiteral("Confirma a gravação?"), TnMsgDlgType::mtConfirmation,
                              {QStringLiteral("OK"), QStringLiteral("Cancelar")});
        Ndialogs::nShowMessage(QStringLiteral("Gravado."));
      }
      feito = true;
    });
    if (!TnShellTeste::Aguardar([&feito] { return feito; }, 240000)) problemas << QStringLiteral("as perguntas não terminaram");
    if (vigia.Vistas() != 2 * kVezes)
      problemas << QStringLiteral("%1 perguntas de %2").arg(vigia.Vistas()).arg(2 * kVezes);
  }
  return problemas.Fim();
}
const TnRegistroProcessoTeste gPerguntasSeguidas("PerguntasSeguidasSobreSuaJanela", PerguntasSeguidasSobreSuaJanela);

// ---- the screens the helpers run on --------------------------------------------------------------------------------

// A virtual screen of 1366x768 with openbox managing it, for the life of the object; Motivo says why there is none.
class TnTelaGerenciada {
public:
  TnTelaGerenciada() {
    const QString x = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString gerenciador = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (x.isEmpty() || gerenciador.isEmpty()) {
      Motivo = QStringLiteral("no %1 on this machine (scripts/packages.txt lists it)")
                   .arg(x.isEmpty() ? QStringLiteral("virtual X server, Xvfb,") : QStringLiteral("window manager, openbox,"));
      return;
    }
    // the server picks a free display and writes its number on its output; what it and the window manager say
    // besides goes nowhere (a pipe nobody reads would stop them once full)
    FX.setStandardErrorFile(QProcess::nullDevice());
    FX.start(x, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray saida;
    QElapsedTimer tempo;
    tempo.start();
    while (!saida.contains('\n') && tempo.elapsed() < 20000 && FX.state() != QProcess::NotRunning) {
      FX.waitForReadyRead(200);
      saida += FX.readAllStandardOutput();
    }
    bool ok = false;
    const int numero = saida.trimmed().toInt(&ok);
    if (!ok) {
      Motivo = QStringLiteral("Xvfb gave no display number");
      return;
    }
    Display = QStringLiteral(":%1").arg(numero);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), Display);
    FGerenciador.setProcessEnvironment(e);
    FGerenciador.setStandardOutputFile(QProcess::nullDevice());
    FGerenciador.setStandardErrorFile(QProcess::nullDevice());
    FGerenciador.start(gerenciador, {QStringLiteral("--sm-disable")});
    if (!FGerenciador.waitForStarted(10000)) Motivo = QStringLiteral("openbox did not start");
  }
  ~TnTelaGerenciada() {
    for (QProcess* p : {&FGerenciador, &FX}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }
  QProcessEnvironment Ambiente() const {
    QProcessEnvironment e;
    e.insert(QStringLiteral("DISPLAY"), Display);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return e;
  }
  QString Motivo;
  QString Display;

private:
  QProcess FX, FGerenciador;
};

// Runs a helper and expects it to find nothing wrong.
void Rodar(const char* ANome, const QProcessEnvironment& AAmbiente) {
  auto processo = IniciarProcessoTeste(QString::fromLatin1(ANome), AAmbiente);
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*processo, 280000);
  ASSERT_TRUE(fim.Terminou) << fim.Saida.toStdString();
  EXPECT_FALSE(fim.Caiu) << fim.Saida.toStdString();
  EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
}

class ShellGerenciadorJanelas : public ::testing::Test {
protected:
  void SetUp() override {
    FTela = std::make_unique<TnTelaGerenciada>();
    if (!FTela->Motivo.isEmpty()) GTEST_SKIP() << FTela->Motivo.toStdString();
  }
  void TearDown() override { FTela.reset(); }
  // On the managed screen, AAmbiente added.
  void RodarGerenciado(const char* ANome, const QProcessEnvironment& AAmbiente = {}) {
    QProcessEnvironment e = FTela->Ambiente();
    e.insert(AAmbiente);
    Rodar(ANome, e);
  }
  std::unique_ptr<TnTelaGerenciada> FTela;
};

// The offscreen screen of the tests, at a laptop's size.
QProcessEnvironment Notebook(const QProcessEnvironment& AAmbiente = {}) {
  QProcessEnvironment e = AAmbiente;
  e.insert(QStringLiteral("KIV_TELA_TESTE"), QStringLiteral("1366x768"));
  return e;
}

}  // namespace

TEST_F(ShellGerenciadorJanelas, AgendaEMovimentarOcorrenciaDentroDaTela) { RodarGerenciado("JanelasDentroDaTela"); }

// Every window of the menus at its first opening (a new configuration folder): its title bar inside the screen.
TEST_F(ShellGerenciadorJanelas, JanelasDoMenuDentroDaTelaNaPrimeiraAbertura) {
  RodarGerenciado("JanelasDoMenuGerenciadas");
}

TEST_F(ShellGerenciadorJanelas, ReabertaDezVezesNoMesmoLugar) { RodarGerenciado("ReabertaNoMesmoLugar"); }

// Dragged by its title bar partly off the screen (the main window, a registration window, a report's window; in the
// next test João's "Gerar Agenda"), a window stays where the user dropped it.
TEST_F(ShellGerenciadorJanelas, ArrastadaPeloTituloFicaOndeFoiSolta) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "no xdotool on this machine (scripts/packages.txt lists it)";
  RodarGerenciado("ArrastadaFicaOndeFoiSolta");
}

TEST_F(ShellGerenciadorJanelas, ArrastadaPeloTituloFicaOndeFoiSoltaComoJoao) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "no xdotool on this machine (scripts/packages.txt lists it)";
  QProcessEnvironment joao;
  joao.insert(QStringLiteral("KIV_TESTE_USUARIO"), QStringLiteral("JOAO"));
  RodarGerenciado("ArrastadaFicaOndeFoiSolta", joao);
}

// "Descartar as alterações?" over the window it asks about, fifty times out of fifty.
TEST_F(ShellGerenciadorJanelas, PerguntaAbreSobreSuaJanela) { RodarGerenciado("PerguntaSobreSuaJanela"); }

// Two questions one right after the other over a working window away from the screen's centre: both over it.
TEST_F(ShellGerenciadorJanelas, PerguntasSeguidasAbremSobreSuaJanela) { RodarGerenciado("PerguntasSeguidasSobreSuaJanela"); }

TEST_F(ShellGerenciadorJanelas, ProgressoAbreNumLugarSo) { RodarGerenciado("ProgressoNumLugarSo"); }

TEST_F(ShellGerenciadorJanelas, GraficosDeResultadoGrandeInteirosComMarcasRedondas) {
  RodarGerenciado("GraficosDeResultadoGrande");
}

TEST_F(ShellGerenciadorJanelas, EscNumaDataPelaMetadePergunta) { RodarGerenciado("EscNaDataPelaMetade"); }

TEST_F(ShellGerenciadorJanelas, ContadorDeRegistrosNaGradeOrdenada) { RodarGerenciado("ContadorNaGradeOrdenada"); }

TEST_F(ShellGerenciadorJanelas, SeletorDeArquivosEmPortuguesComLocaleC) {
  RodarGerenciado("SeletorDeArquivosEmPortugues", LocaleC());
}

// The same checks on the offscreen screen, where no window manager frames anything.
TEST(ShellJanelasSemGerenciador, GraficosDeResultadoGrandeInteirosComMarcasRedondas) {
  Rodar("GraficosDeResultadoGrande", Notebook());
}

TEST(ShellJanelasSemGerenciador, EscNumaDataPelaMetadePergunta) { Rodar("EscNaDataPelaMetade", Notebook()); }

TEST(ShellJanelasSemGerenciador, ContadorDeRegistrosNaGradeOrdenada) { Rodar("ContadorNaGradeOrdenada", Notebook()); }

TEST(ShellJanelasSemGerenciador, SeletorDeArquivosEmPortuguesComLocaleC) {
  Rodar("SeletorDeArquivosEmPortugues", Notebook(LocaleC()));
}
