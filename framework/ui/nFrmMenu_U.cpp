#include "ui/nFrmMenu_U.h"

#include <QAction>
#include <QCloseEvent>
#include <QCollator>
#include <QEvent>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <climits>
#include <memory>
#include <vector>

#include "app/Ndialogs_U.h"
#include "core/Nutiltexto_U.h"
#include "ui/Nutilui_U.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nDataModule_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "report/Nutilrelatorio_U.h"

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

using Nutiltexto::Latin1;

// ---------------------------------------------------------------------------------------------------------------
namespace Nutilpacote {

namespace {

struct TnPacote {
  QString Nome;  // the bare name, without extension
  QString Arquivo;
  std::unique_ptr<QLibrary> Biblioteca;
};

std::vector<TnPacote>& Pacotes() {
  static std::vector<TnPacote> p;
  return p;
}

int gVersao = 0;

QString NomeBase(const QString& ANome) {
  QString n = ANome.trimmed();
  if (n.isEmpty()) throw Exception(QStringLiteral("Nome de pacote vazio."));
  if (n.contains(u'/') || n.contains(u'\\'))
    throw Exception(QStringLiteral("O pacote deve ser indicado só pelo nome do arquivo, sem pasta: '%1'.").arg(n));
  for (const QString& ext :
       {QStringLiteral(".dll"), QStringLiteral(".bpl"), QStringLiteral(".so"), QStringLiteral(".dylib")})
    if (n.endsWith(ext, Qt::CaseInsensitive)) {
      n.chop(ext.size());
      break;
    }
  return n;
}

// A library's symbol, only when the library itself defines it: the dynamic linker would also answer with a
// dependency's symbol, and a library without initialisation would run another one's a second time.
using TnFuncao = void (*)();
TnFuncao FuncaoPropria(QLibrary& ABiblioteca, const char* ANome) {
  const auto f = reinterpret_cast<TnFuncao>(ABiblioteca.resolve(ANome));
  if (!f) return nullptr;
#ifdef Q_OS_UNIX
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(f), &info) && info.dli_fname) {
    const QString dono = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    if (!dono.isEmpty() && dono != QFileInfo(ABiblioteca.fileName()).canonicalFilePath()) return nullptr;
  }
#endif
  return f;
}

TnPacote* Localizar(const QString& ABase) {
  for (auto& p : Pacotes())
    if (p.Nome.compare(ABase, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

}  // namespace

QString ArquivoPacote(const QString& ANome) {
  const QString base = NomeBase(ANome);
  const QString pasta = Nutil::PastaPrograma() + u'/';
  for (const QString& prefixo : {QString(), QStringLiteral("lib")})
    for (const char* sufixo : {".so", ".dll", ".dylib", ""}) {
      const QFileInfo f(pasta + prefixo + base + Latin1(sufixo));
      if (f.isFile()) return f.absoluteFilePath();
    }
  return {};
}

bool AbrirPacote(const QString& ANome) {
  const QString base = NomeBase(ANome);
  if (Localizar(base)) return false;
  const QString arquivo = ArquivoPacote(base);
  if (arquivo.isEmpty())
    throw Exception(QStringLiteral("Pacote '%1' não encontrado na pasta do programa (%2).")
                        .arg(ANome.trimmed(), Nutil::PastaPrograma()));
  auto biblioteca = std::make_unique<QLibrary>(arquivo);
  if (!biblioteca->load())
    throw Exception(
        QStringLiteral("Não foi possível carregar o pacote '%1': %2").arg(ANome.trimmed(), biblioteca->errorString()));
  if (const TnFuncao iniciar = FuncaoPropria(*biblioteca, FuncaoInicializar)) {
    QString erro;
    try {
      iniciar();
    } catch (const Exception& e) {
      erro = e.Message();
    } catch (const std::exception& e) {
      erro = QString::fromUtf8(e.what());
    }
    if (!erro.isNull()) {
      biblioteca->unload();
      throw Exception(QStringLiteral("Falha ao inicializar o pacote '%1': %2").arg(ANome.trimmed(), erro));
    }
  }
  Pacotes().push_back({base, arquivo, std::move(biblioteca)});
  ++gVersao;
  Nutil::WriteLog(QStringLiteral("Nutilpacote"), QStringLiteral("Pacote carregado: %1").arg(arquivo));
  return true;
}

bool PacoteCarregado(const QString& ANome) { return Localizar(NomeBase(ANome)) != nullptr; }

QStringList PacotesCarregados() {
  QStringList r;
  for (const auto& p : Pacotes()) r << p.Nome;
  return r;
}

int VersaoPacotes() { return gVersao; }

void FecharPacotes() {
  auto& pacotes = Pacotes();
  while (!pacotes.empty()) {
    TnPacote p = std::move(pacotes.back());
    pacotes.pop_back();
    if (const TnFuncao finalizar = FuncaoPropria(*p.Biblioteca, FuncaoFinalizar)) {
      // the end of the program: a failing library must not keep the others loaded
      try {
        finalizar();
      } catch (const std::exception& e) {
        Nutil::WriteLog(
            QStringLiteral("Nutilpacote"),
            QStringLiteral("Falha ao finalizar o pacote '%1': %2").arg(p.Nome, QString::fromUtf8(e.what())));
      }
    }
    p.Biblioteca->unload();
    ++gVersao;
  }
}

}  // namespace Nutilpacote

// ---------------------------------------------------------------------------------------------------------------
namespace {

// "01 Cadastros" -> order 1, title "Cadastros"; a segment without a number goes after the numbered ones.
QPair<int, QString> Segmento(const QString& ATexto) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)\\s+(\\S.*)$"));
  const auto m = re.match(ATexto);
  if (m.hasMatch()) return {m.captured(1).toInt(), m.captured(2).trimmed()};
  return {INT_MAX, ATexto.trimmed()};
}

QString TextoMenu(QString ATexto) { return ATexto.replace(u'&', QStringLiteral("&&")); }

// The menu text with a mnemonic (Alt+letter) that none of its siblings took: the first letter of a word when one is
// free, else any free letter; none when every letter is taken.
QString TextoMenuComAtalho(const QString& ATexto, QSet<QChar>& AUsadas) {
  const QString t = TextoMenu(ATexto);
  for (const bool inicioPalavra : {true, false})
    for (qsizetype i = 0; i < t.size(); ++i) {
      const QChar c = t.at(i);
      if (!c.isLetterOrNumber()) continue;
      if (inicioPalavra && i > 0 && t.at(i - 1).isLetterOrNumber()) continue;
      const QChar chave = c.toLower();
      if (AUsadas.contains(chave)) continue;
      AUsadas.insert(chave);
      return t.left(i) + u'&' + t.mid(i);
    }
  return t;
}

struct TnNoMenu {
  QString Titulo;
  int Ordem = INT_MAX;
  int Seq = 0;
  TnAction* Action = nullptr;
  std::vector<std::unique_ptr<TnNoMenu>> Filhos;

  TnNoMenu* Categoria(const QString& ASegmento, int ASeq) {
    const auto [ordem, titulo] = Segmento(ASegmento);
    for (auto& f : Filhos)
      if (!f->Action && f->Titulo.compare(titulo, Qt::CaseInsensitive) == 0) return f.get();
    auto no = std::make_unique<TnNoMenu>();
    no->Titulo = titulo.isEmpty() ? ASegmento.trimmed() : titulo;
    no->Ordem = ordem;
    no->Seq = ASeq;
    Filhos.push_back(std::move(no));
    return Filhos.back().get();
  }

  void Ordenar() {
    std::stable_sort(Filhos.begin(), Filhos.end(), [](const auto& a, const auto& b) {
      return a->Ordem != b->Ordem ? a->Ordem < b->Ordem : a->Seq < b->Seq;
    });
    for (auto& f : Filhos) f->Ordenar();
  }
};

// Watches a window opened from the menu and, once it was hidden or closed, runs AAoFechar from the event loop.
class TnFiltroFechamento : public QObject {
 public:
  TnFiltroFechamento(QObject* AParent, std::function<void()> AAoFechar)
      : QObject(AParent), FAoFechar(std::move(AAoFechar)) {}

 protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::Close || (AEvento->type() == QEvent::Hide && !AEvento->spontaneous()))
      QMetaObject::invokeMethod(qApp, FAoFechar, Qt::QueuedConnection);  // may destroy this filter
    return QObject::eventFilter(AObjeto, AEvento);
  }

 private:
  std::function<void()> FAoFechar;
};

}  // namespace

TnFrmMenu::TnFrmMenu(QWidget* AParent) : QMainWindow(AParent), FModulos{ModuloKiv} {
  setWindowTitle(Nutilui::TituloAplicacao());
  // every window of the program: the wheel scrolls past a filter, it does not change it
  Nutilui::InstalarRodaSoComFoco();
  // and every window of the program inside the screen, title bar included, once the window manager framed it
  Nutilui::InstalarCaberNaTela();
  FBarra = addToolBar(QStringLiteral("Principal"));
  FBarra->setObjectName(QStringLiteral("nToolBarPrinc"));
  FBarra->setMovable(false);
  // F10 opens the menu bar's first menu that can open, as the desktops the office comes from do; Alt and the
  // underlined letter keep working as before
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, this, [this] {
    for (QAction* a : menuBar()->actions())
      if (a->menu() && a->isVisible() && a->isEnabled()) {
        menuBar()->setActiveAction(a);
        return;
      }
  });
  // A label of its own: a menu item's hint shown in the bar must not wipe the status away.
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("lblStatus"));
  statusBar()->addPermanentWidget(FStatus, 1);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState AEstado) {
    if (AEstado != Qt::ApplicationActive || !FExibida) return;
    ExecutarProtegido([this] { Ativar(); });
    Q_EMIT Ativado();
  });
}

TnFrmMenu::~TnFrmMenu() {
  // the main actions outlive the window; their handler calls into it
  if (FMontouMainActions)
    for (const auto& a : Nutilform::MainActionList()) a->OnExecute = nullptr;
}

void TnFrmMenu::showEvent(QShowEvent* AEvento) {
  QMainWindow::showEvent(AEvento);
  if (FExibida) return;
  FExibida = true;
  // after the window is on screen: loading may show messages
  QTimer::singleShot(0, this, [this] {
    ExecutarProtegido([this] { Ativar(); });
    Q_EMIT Ativado();
  });
}

void TnFrmMenu::closeEvent(QCloseEvent* AEvento) {
  for (const QPointer<QWidget>& w : [] {
         QList<QPointer<QWidget>> r;
         for (QWidget* t : QApplication::topLevelWidgets()) r << t;
         return r;
       }()) {
    if (!w || w == this || !w->isVisible() || !w->isWindow()) continue;
    const Qt::WindowType tipo = w->windowType();
    if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen) continue;
    if (!w->close()) {
      AEvento->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(AEvento);
}

void TnFrmMenu::AbrirPacote(const QString& ANome) { Nutilpacote::AbrirPacote(ANome); }

void TnFrmMenu::Ativar() {
  if (FAtivando) return;
  FAtivando = true;
  try {
    if (FVersaoMontada != Nutilpacote::VersaoPacotes()) MontarActions();
  } catch (...) {
    FAtivando = false;
    throw;
  }
  FAtivando = false;
}

void TnFrmMenu::MontarActions() {
  Nutilform::MontarMainActions(FModulos, [this](TnAction& AAction) { ExecutarAction(AAction); });
  FMontouMainActions = true;
  MontarMenus(Nutilform::MainActionList());
  LimparBotoes();
  FVersaoMontada = Nutilpacote::VersaoPacotes();
  CriarBtnToolBar();
}

void TnFrmMenu::MontarMenus(const TnActionList& AActions) {
  for (const auto& m : FMenusGerados)
    if (m) {
      menuBar()->removeAction(m->menuAction());
      m->deleteLater();  // may be the menu whose item got us here
    }
  FMenusGerados.clear();
  FActionsMenu.clear();

  TnNoMenu raiz;
  int seq = 0;
  for (const auto& a : AActions) {
    ++seq;
    if (!a->CriarMenu || a->Caption.trimmed().isEmpty()) continue;
    const QStringList caminho = a->Category.split(u'\\', Qt::SkipEmptyParts);
    if (caminho.isEmpty()) continue;  // an action without category is found by name only
    TnNoMenu* no = &raiz;
    for (const QString& s : caminho)
      if (!s.trimmed().isEmpty()) no = no->Categoria(s, seq);
    auto folha = std::make_unique<TnNoMenu>();
    folha->Titulo = a->Caption;
    folha->Ordem = a->Ordem.value_or(INT_MAX);
    folha->Seq = seq;
    folha->Action = a.get();
    no->Filhos.push_back(std::move(folha));
  }
  raiz.Ordenar();

  std::function<void(QMenu*, const TnNoMenu&)> preencher = [&](QMenu* AMenu, const TnNoMenu& ANo) {
    QSet<QChar> usadas;
    for (const auto& f : ANo.Filhos) {
      if (!f->Action) {
        QMenu* sub = AMenu->addMenu(TextoMenuComAtalho(f->Titulo, usadas));
      sub->setToolTipsVisible(true);
      preencher(sub, *f);
        continue;
      }
      TnAction* acao = f->Action;
      auto* item = new QAction(TextoMenuComAtalho(acao->Caption, usadas), AMenu);
      item->setObjectName(acao->Name());
      // a greyed entry says why; the menu shows only the hints set
      item->setToolTip(acao->Dica());
      item->setStatusTip(acao->Dica());
      if (!acao->ImageName.isEmpty()) item->setIcon(QIcon(acao->ImageName));
      item->setEnabled(ActionHabilitada(*acao));
      ExecutarAoEscolher(item, [acao] { acao->Execute(); });
      AMenu->addAction(item);
      FActionsMenu.insert(acao->Name().toUpper(), item);
    }
  };
  QSet<QChar> usadasBarra;
  for (const auto& f : raiz.Filhos) {
    QMenu* m = menuBar()->addMenu(TextoMenuComAtalho(f->Titulo, usadasBarra));
    m->setToolTipsVisible(true);
    FMenusGerados << m;
    preencher(m, *f);
  }

  // The registered reports, whose actions make no menu item of their own, in one menu of their own by caption.
  TnNoMenu relatorios;
  for (const QString& classe : Nutilrelatorio::Relatorios()) {
    TnAction* acao = AActions.FindAction(QStringLiteral("act") + classe);
    if (!acao || acao->Caption.trimmed().isEmpty()) continue;
    auto folha = std::make_unique<TnNoMenu>();
    folha->Titulo = acao->Caption;
    folha->Action = acao;
    relatorios.Filhos.push_back(std::move(folha));
  }
  if (!relatorios.Filhos.empty()) {
    const QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(relatorios.Filhos.begin(), relatorios.Filhos.end(),
                     [&ordem](const auto& a, const auto& b) { return ordem.compare(a->Titulo, b->Titulo) < 0; });
    QMenu* m = menuBar()->addMenu(TextoMenuComAtalho(QStringLiteral("Relatórios"), usadasBarra));
    m->setObjectName(QStringLiteral("mnuRelatorios"));
    FMenusGerados << m;
    preencher(m, relatorios);
  }
}

QAction* TnFrmMenu::MenuAction(const QString& ANomeAction) const { return FActionsMenu.value(ANomeAction.toUpper()); }

QAction* TnFrmMenu::AdicionarBotao(const QString& ACaption, const QIcon& AIcone, std::function<void()> ACallback,
                                   const QString& AHint) {
  QAction* a = FBarra->addAction(AIcone, ACaption);
  a->setToolTip(AHint.isEmpty() ? ACaption : AHint);
  ExecutarAoEscolher(a, std::move(ACallback));
  FBotoes << a;
  return a;
}

void TnFrmMenu::LimparBotoes() {
  for (const auto& a : FBotoes)
    if (a) {
      FBarra->removeAction(a);
      a->deleteLater();
    }
  FBotoes.clear();
}

void TnFrmMenu::SetTextoStatus(const QString& ATexto) { FStatus->setText(ATexto); }

QString TnFrmMenu::TextoStatus() const { return FStatus->text(); }

void TnFrmMenu::ExecutarAction(TnAction& AAction) {
  const QString classe = AAction.NomeClasse();
  if (classe.isEmpty())
    throw Exception(QStringLiteral("A ação '%1' não indica a classe que abre.").arg(AAction.Name()));
  AbrirDM(*Nutilform::CriarDM(classe, {}, &AAction));
}

void TnFrmMenu::AbrirDM(TnDataModule& ADM) {
  auto* dialogo = dynamic_cast<TnDMPowerParam*>(&ADM);
  auto* cadastro = dynamic_cast<TnDMClientDataSet*>(&ADM);
  const auto temJanela = [dialogo, cadastro] {
    return (dialogo && dialogo->Form()) || (cadastro && cadastro->Form());
  };
  const bool semJanela = (dialogo || cadastro) && !temJanela();
  QWidget* form = nullptr;
  try {
    form = ADM.FormMenu(this);
  } catch (...) {
    // refused before its window was made (a typed code of no occurrence, a portal that cannot answer): the next
    // opening starts afresh
    if (semJanela && ADM.InstanciaViva() && !temJanela()) Nutilform::DestruirDMDefinitivo(&ADM);
    throw;
  }
  if (!form) {
    ADM.ExecutarJob();
    // a dialog that asked first and was cancelled (no window): the next opening starts afresh
    if (dynamic_cast<TnDMPowerParam*>(&ADM) && ADM.InstanciaViva()) Nutilform::DestruirDMDefinitivo(&ADM);
    return;
  }
  if (!form->property("nAbertoPeloMenu").toBool()) {
    form->setProperty("nAbertoPeloMenu", true);
    if (ADM.PegarEhShowModal()) {
      form->setWindowFlag(Qt::Window);  // a window of its own over the main window, even when the module made a panel
      form->setWindowModality(Qt::ApplicationModal);
    } else {
      // A working window beside the main window, not held over it: the user minimises it, and the main window
      // (its menus) comes to the front when clicked. The module still owns it.
      form->setParent(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    }
    // Closed by the user: the instance goes, so that the next opening starts afresh. Later, from the event loop:
    // the instance owns the window that is closing.
    // A window closed from inside one of its own jobs (a message of it waiting for the user) goes once that job
    // ended: destroying it under the job would pull the form from under it.
    auto destruir = std::make_shared<std::function<void()>>();
    *destruir = [janela = QPointer<QWidget>(form), dm = &ADM, proximo = std::weak_ptr<std::function<void()>>(destruir)] {
      // the window lives only as long as its module: while it exists, so does the module
      if (!janela || janela->isVisible()) return;
      if (janela->property("nOcupada").toInt() > 0) {
        if (auto p = proximo.lock()) QTimer::singleShot(50, qApp, [p] { (*p)(); });
        return;
      }
      Nutilform::DestruirDMDefinitivo(dm);
    };
    form->installEventFilter(new TnFiltroFechamento(form, [destruir] { (*destruir)(); }));
  }
  // a window already open comes back to the user as he left it, but never minimised: the menu entry is how he asks
  // for it
  if (form->isMinimized()) form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
  form->show();
  form->raise();
  form->activateWindow();
}

bool TnFrmMenu::ActionHabilitada(const TnAction& AAction) const { return AAction.Enabled && AAction.GetDireito() != 0; }

void TnFrmMenu::ExecutarProtegido(const std::function<void()>& AAcao) { Nutilui::ExecutarProtegido(AAcao); }

void TnFrmMenu::ExecutarAoEscolher(QAction* AItem, std::function<void()> AAcao) {
  // Queued: the click (or an assistive tool's "press") returns before the action runs, so a window the action holds
  // open (a question, a code to type) never holds up whoever chose the entry or the button.
  connect(
      AItem, &QAction::triggered, this,
      [this, acao = std::move(AAcao)] {
        if (acao) ExecutarProtegido(acao);
        Q_EMIT AcaoExecutada();
      },
      Qt::QueuedConnection);
}
