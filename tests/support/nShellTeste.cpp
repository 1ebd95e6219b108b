/*
 * Runs the desktop program's shell inside the test process and works it as a user would, through
 * menus, toolbar buttons, keys and clicks. The constructor lays out a private installation and
 * redirects the process-wide folders, clock and password prompt to it; Iniciar then starts the
 * project and waits for its main window, and the destructor undoes it all. Actions report the
 * window they opened by comparing the open windows before and after, helped by the count in
 * FAcoesExecutadas. Windows that block in their own event loop are answered by callbacks
 * registered beforehand with AoAbrir.
 */
#include "nShellTeste.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "db/nDMConexao_U.h"
#include "shell/nKivInicio_U.h"
#include "shell/nKivPrograma_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <gtest/gtest.h>
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Turns "&Arquivo " into "Arquivo". Captions and the text searched for both pass through here, so
// tests may write them with or without the mark.
QString SemAtalho(QString ATexto) {
  ATexto.remove(u'&');
  return ATexto.trimmed();
}

// The main window passes this too; JanelasAbertas leaves it out itself.
bool EhJanelaDeTrabalho(const QWidget* AWidget) {
  if (!AWidget->isWindow() || !AWidget->isVisible()) return false;
  const Qt::WindowType tipo = AWidget->windowType();
  return tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::SplashScreen;
}

// Walks the menus depth first and lists only the final entries: "&Arquivo" holding "&Sair" gives
// "Arquivo/Sair", with no line for the menu itself. ACaminhos and AItens grow together, so the
// same index in both means the same entry, which ItemMenu relies on. Disabled entries are listed
// as well.
void Caminhos(const QList<QAction*>& AAcoes, const QString& APrefixo, QStringList& ACaminhos,
              QList<QAction*>* AItens = nullptr) {
  for (QAction* a : AAcoes) {
    if (a->isSeparator()) continue;
    const QString caminho = APrefixo.isEmpty() ? SemAtalho(a->text()) : APrefixo + u'/' + SemAtalho(a->text());
    if (a->menu()) {
      Caminhos(a->menu()->actions(), caminho, ACaminhos, AItens);
      continue;
    }
    ACaminhos << caminho;
    if (AItens) *AItens << a;
  }
}

// Runs a callback on the first window of a title that shows, from the event loop that is running then.
class TnObservadorJanelas : public QObject {
public:
  // Each registration serves one showing; two under the same title are used up in the order they
  // were added.
  void Adicionar(const QString& ATitulo, std::function<void(QWidget*)> AAcao) {
    FPendentes.push_back({ATitulo, std::move(AAcao)});
  }

protected:
  // Installed on the application, so it sees the events of every object and has to pick out
  // windows being shown. It only watches: the event goes on to its target.
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::Show && AObjeto->isWidgetType()) {
      auto* w = static_cast<QWidget*>(AObjeto);
      if (w->isWindow())
        for (auto it = FPendentes.begin(); it != FPendentes.end(); ++it) {
          if (it->first != w->windowTitle()) continue;
          // The callback is moved out before its entry is erased, and the loop ends there because
          // the erase invalidates the iterator.
          auto acao = std::move(it->second);
          FPendentes.erase(it);
          // Queued, because a dialog is shown before its own event loop starts: called directly,
          // the callback would click in a dialog not yet running. The window may be gone by the
          // time the call is delivered, hence the QPointer.
          QMetaObject::invokeMethod(
              this, [janela = QPointer<QWidget>(w), acao] { if (janela) acao(janela); }, Qt::QueuedConnection);
          break;
        }
    }
    return QObject::eventFilter(AObjeto, AEvento);
  }

private:
  std::vector<std::pair<QString, std::function<void(QWidget*)>>> FPendentes;
};

}  // namespace

// Everything here must be in place before Iniciar creates the project. The organization and
// application names are kept so that the destructor can put them back.
TnShellTeste::TnShellTeste(TnOpcoes AOpcoes) : FOpcoes(std::move(AOpcoes)) {
  FOrganizacao = QCoreApplication::organizationName();
  FAplicacao = QCoreApplication::applicationName();
  FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(TnConfiguracaoUsuario{});  // the start-up logs its user in
  const QDir raiz(FDir.path());
  for (const char* pasta : {"programa", "config", "dados"}) raiz.mkpath(QString::fromLatin1(pasta));

  // An installation of its own: the built libraries, and the switch files the test asks for.
  const QDir construidos(QCoreApplication::applicationDirPath());
  for (const QFileInfo& f : construidos.entryInfoList({QStringLiteral("*.so"), QStringLiteral("*.so.*"),
                                                       QStringLiteral("*.dll"), QStringLiteral("*.dylib")},
                                                      QDir::Files))
    QFile::link(f.absoluteFilePath(), PastaPrograma() + u'/' + f.fileName());
  for (const QString& nome : QStringList{QStringLiteral("nkiv.TestComplete")} + FOpcoes.ArquivosPrograma) {
    QFile marcador(PastaPrograma() + u'/' + nome);
    marcador.open(QIODevice::WriteOnly);
  }
  // Redirected before the settings are loaded and saved below, so that both happen with the test's
  // folders in force.
  Nutil::DefinirPastaPrograma(PastaPrograma());
  Nutil::DefinirPastaConfiguracao(FDir.path() + QStringLiteral("/config"));
  Nutil::DefinirPastaDados(PastaDados());
  if (FOpcoes.Agora.isValid()) Nutil::FixarRelogio(FOpcoes.Agora);
  // Without a database or user asked for, no settings are written and the program starts as on a
  // new installation. With only a database given, the built-in user is saved empty.
  if (FOpcoes.Banco || !FOpcoes.Usuario.isEmpty()) {
    TnConfiguracoes c = TnConfiguracoes::Carregar();
    if (FOpcoes.Banco) c.Banco = *FOpcoes.Banco;
    c.UsuarioEmbutido = FOpcoes.Usuario;
    c.Salvar();
  }
  // The callback holds its own copy of the function. When the test gave none it answers false, so
  // no password is supplied.
  Ndmconexao_u::DefinirPedidoSenha([senha = FOpcoes.Senha](const TnConfiguracaoBanco&, const QString& AMotivo,
                                                           QString& ASenha) { return senha && senha(AMotivo, ASenha); });
  // In place before the start-up, so a window that opens during Iniciar can already be answered
  // through AoAbrir.
  auto observador = std::make_unique<TnObservadorJanelas>();
  qApp->installEventFilter(observador.get());
  FObservador = std::move(observador);
}

// The order matters: windows close while the project still lives, the project finishes while the
// folders and clock are still the test's, and only then do the process-wide settings go back, so
// the next test starts from the defaults. FProjeto is null when Iniciar was never called.
TnShellTeste::~TnShellTeste() {
  for (QWidget* w : JanelasAbertas()) w->close();
  if (FProjeto) FProjeto->Finalizar();
  FProjeto.reset();
  FObservador.reset();
  Ndmconexao_u::DefinirPedidoSenha({});
  Nutil::FixarRelogio(QDateTime());
  Nutil::DefinirPastaPrograma({});
  Nutil::DefinirPastaConfiguracao({});
  Nutil::DefinirPastaDados({});
  Nutilui::DefinirTituloAplicacao({});
  QCoreApplication::setOrganizationName(FOrganizacao);
  QCoreApplication::setApplicationName(FAplicacao);
  FUsuario.reset();
}

// False when the project refuses to start, which InicioCancelado can tell from a cancelled one, or
// when the main window does not report itself active within 30 seconds. The action counter is
// connected before the wait, so it misses nothing the test triggers later.
bool TnShellTeste::Iniciar() {
  NkivPrograma::DefinirAplicacao();
  FProjeto = NkivPrograma::CriarProjeto();
  if (!FProjeto->Iniciar()) return false;
  QObject::connect(FProjeto->Janela(), &TnFrmMenu::AcaoExecutada, FProjeto->Janela(), [this] { ++FAcoesExecutadas; });
  bool ativada = false;
  QObject::connect(FProjeto->Janela(), &TnFrmMenu::Ativado, FProjeto->Janela(), [&ativada] { ativada = true; });
  const bool ok = Aguardar([&] { return ativada; }, 30000);
  // The callback writes to a local variable by reference, so it must be disconnected before this
  // method returns.
  QObject::disconnect(FProjeto->Janela(), &TnFrmMenu::Ativado, nullptr, nullptr);
  return ok;
}

// Needs the project and its window, so Iniciar comes first; the menu and toolbar methods all go
// through here.
TnFrmMenu& TnShellTeste::Janela() const { return *FProjeto->Janela(); }

bool TnShellTeste::InicioCancelado() const { return FProjeto && FProjeto->Cancelado(); }

QString TnShellTeste::PastaDados() const { return FDir.path() + QStringLiteral("/dados"); }

QString TnShellTeste::PastaPrograma() const { return FDir.path() + QStringLiteral("/programa"); }

QStringList TnShellTeste::CaminhosMenu() const {
  QStringList r;
  Caminhos(Janela().menuBar()->actions(), {}, r);
  return r;
}

// Gives the first match in menu order, any case, or null. The whole path is compared, so "Sair"
// alone does not find "Arquivo/Sair".
QAction* TnShellTeste::ItemMenu(const QString& ACaminho) const {
  QStringList caminhos;
  QList<QAction*> itens;
  Caminhos(Janela().menuBar()->actions(), {}, caminhos, &itens);
  for (int i = 0; i < caminhos.size(); ++i)
    if (caminhos.at(i).compare(SemAtalho(ACaminho), Qt::CaseInsensitive) == 0) return itens.at(i);
  return nullptr;
}

QAction* TnShellTeste::BotaoBarra(const QString& ACaption) const {
  for (QAction* a : Janela().BarraFerramentas()->actions())
    if (SemAtalho(a->text()).compare(SemAtalho(ACaption), Qt::CaseInsensitive) == 0) return a;
  return nullptr;
}

QWidget* TnShellTeste::AcionarMenu(const QString& ACaminho) {
  QAction* item = ItemMenu(ACaminho);
  if (!item || !item->isEnabled()) return nullptr;  // a disabled item does nothing when chosen
  // Both are noted before the trigger: a window opened during it would otherwise count as old and
  // never be returned.
  const QList<QWidget*> antes = JanelasAbertas();
  const int acoes = FAcoesExecutadas;
  item->trigger();  // what a click on the item does
  return Esperar(antes, acoes);
}

// Clicks the button on the toolbar instead of triggering its action, so the mouse path is tested
// too. A missing or disabled button returns null without waiting.
QWidget* TnShellTeste::ClicarBotaoBarra(const QString& ACaption) {
  QAction* acao = BotaoBarra(ACaption);
  if (!acao || !acao->isEnabled()) return nullptr;
  const QList<QWidget*> antes = JanelasAbertas();
  const int acoes = FAcoesExecutadas;
  if (QWidget* botao = Janela().BarraFerramentas()->widgetForAction(acao))
    QTest::mouseClick(botao, Qt::LeftButton);
  return Esperar(antes, acoes);
}

// A window hidden before and shown again counts as new, since AAntes lists visible ones only. A
// dialog that runs its own event loop keeps this wait from returning until it closes, so its
// answer must be registered with AoAbrir beforehand.
QWidget* TnShellTeste::Esperar(const QList<QWidget*>& AAntes, int AAcoesAntes) {
  // Once the entry's action has run (in the event loop's next turn), the window it opens is shown. An entry that
  // opens none (a job, a question cancelled) ends the wait when its action ends, not at a deadline.
  QWidget* nova = nullptr;
  const auto procurar = [&] {
    for (QWidget* w : JanelasAbertas())
      if (!AAntes.contains(w)) {
        nova = w;
        return true;
      }
    return false;
  };
  Aguardar([&] { return procurar() || FAcoesExecutadas > AAcoesAntes; });
  if (!nova) procurar();
  return nova;
}

// Before Iniciar there is no main window to leave out, so any visible window is listed.
QList<QWidget*> TnShellTeste::JanelasAbertas() const {
  QList<QWidget*> r;
  const TnFrmMenu* principal = FProjeto ? FProjeto->Janela() : nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != principal && EhJanelaDeTrabalho(w)) r << w;
  return r;
}

QWidget* TnShellTeste::JanelaPorTitulo(const QString& ATitulo) const {
  for (QWidget* w : JanelasAbertas())
    if (w->windowTitle() == ATitulo) return w;
  return nullptr;
}

// The cast holds because the constructor puts nothing else in FObservador. Call it before the
// window opens: one already on screen raises no new show event.
void TnShellTeste::AoAbrir(const QString& ATitulo, std::function<void(QWidget*)> AAcao) {
  static_cast<TnObservadorJanelas*>(FObservador.get())->Adicionar(ATitulo, std::move(AAcao));
}

// Searches at any depth and ignores case, which findChild by name would not. A null window gives
// null, so the result of a failed search can be passed on.
QWidget* TnShellTeste::Campo(QWidget* AJanela, const QString& ANome) {
  if (!AJanela) return nullptr;
  for (QWidget* w : AJanela->findChildren<QWidget*>())
    if (w->objectName().compare(ANome, Qt::CaseInsensitive) == 0) return w;
  return nullptr;
}

// Replaces the field's content as a user would. The window is made active first, as setFocus takes
// effect only in an active window. An editor made of several widgets may hand its focus to an
// inner one, and that one gets the keys.
void TnShellTeste::Digitar(QWidget* ACampo, const QString& ATexto) {
  QWidget* janela = ACampo->window();
  janela->activateWindow();
  QApplication::setActiveWindow(janela);
  ACampo->setFocus(Qt::TabFocusReason);
  QWidget* alvo = ACampo->focusProxy() ? ACampo->focusProxy() : ACampo;
  // With everything selected the first key replaces the old text: "10" becomes "25", not "1025".
  // An empty text sends no keys, so Delete clears the field instead.
  if (auto* linha = qobject_cast<QLineEdit*>(alvo)) linha->selectAll();
  else QTest::keyClick(alvo, Qt::Key_A, Qt::ControlModifier);
  if (ATexto.isEmpty()) QTest::keyClick(alvo, Qt::Key_Delete);
  QTest::keyClicks(alvo, ATexto);
  // Leaving the field lets whatever the form does on loss of focus run before the test goes on.
  QTest::keyClick(alvo, Qt::Key_Tab);
  QCoreApplication::processEvents();
}

// Looks for a cell whose shown text is exactly ATexto, row by row among the top-level rows, and
// clicks the first. False when no cell has it.
bool TnShellTeste::ClicarLinha(TnVisaoGrid* AGrade, const QString& ATexto, bool ADuplo) {
  QTreeView* v = AGrade->View();
  QAbstractItemModel* m = v->model();
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->index(r, c).data().toString() == ATexto) {
        // as on screen: the view lays its rows out before the user can point at one
        QCoreApplication::processEvents();
        // Scrolled first, because a row outside the viewport has no visible point to click. The
        // index is asked for anew since the events just processed may have changed the model.
        v->scrollTo(m->index(r, c));
        const QPoint ponto = v->visualRect(m->index(r, c)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, ponto);
        if (ADuplo) QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, ponto);
        return true;
      }
  return false;
}

// Tries the item's stored value first and its shown text second. A missing field, one that is no
// combo box and an unknown value all give false, with the selection left as it was.
bool TnShellTeste::Escolher(QWidget* AJanela, const QString& ACampo, const QString& AValor) {
  auto* combo = qobject_cast<QComboBox*>(Campo(AJanela, ACampo));
  if (!combo) return false;
  int i = combo->findData(AValor);
  if (i < 0) i = combo->findText(AValor);
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  QCoreApplication::processEvents();
  return true;
}

// Tries the window's buttons first, then the actions of its toolbars. Hidden or disabled ones are
// passed over, as a user could not use them. It returns right after the click, which may have
// closed the window whose children are being walked.
bool TnShellTeste::Clicar(QWidget* AJanela, const QString& ACaption) {
  if (!AJanela) return false;
  const QString procurado = SemAtalho(ACaption);
  for (QAbstractButton* b : AJanela->findChildren<QAbstractButton*>()) {
    // A tool button that stands for an action is left to the toolbar loop below, which judges it
    // by the action's own state.
    if (qobject_cast<QToolButton*>(b) && qobject_cast<QToolButton*>(b)->defaultAction()) continue;
    if (b->isVisible() && b->isEnabled() && SemAtalho(b->text()).compare(procurado, Qt::CaseInsensitive) == 0) {
      QTest::mouseClick(b, Qt::LeftButton);
      QCoreApplication::processEvents();
      return true;
    }
  }
  for (QToolBar* barra : AJanela->findChildren<QToolBar*>())
    for (QAction* a : barra->actions())
      if (a->isVisible() && a->isEnabled() && SemAtalho(a->text()).compare(procurado, Qt::CaseInsensitive) == 0) {
        if (QWidget* botao = barra->widgetForAction(a)) QTest::mouseClick(botao, Qt::LeftButton);
        else a->trigger();
        QCoreApplication::processEvents();
        return true;
      }
  return false;
}

// Closing may delete the window, hence the QPointer. False means it is still on screen, for
// instance because it refused to close. A null window counts as closed.
bool TnShellTeste::Fechar(QWidget* AJanela) {
  const QPointer<QWidget> janela(AJanela);
  if (!janela) return true;
  janela->close();
  QCoreApplication::processEvents();
  return !janela || !janela->isVisible();
}

// One line per item from the first column, two spaces deeper at each level: "A" with a child "B"
// gives "A" and "  B". Collapsed branches are included. ANome must match the object name in exact
// case, unlike in Campo.
QStringList TnShellTeste::Arvore(QWidget* AJanela, const QString& ANome) {
  QStringList r;
  auto* arvore = AJanela ? AJanela->findChild<QTreeWidget*>(ANome) : nullptr;
  if (!arvore) return r;
  const std::function<void(QTreeWidgetItem*, const QString&)> adicionar = [&](QTreeWidgetItem* AItem,
                                                                               const QString& ARecuo) {
    r << ARecuo + AItem->text(0);
    for (int i = 0; i < AItem->childCount(); ++i) adicionar(AItem->child(i), ARecuo + QStringLiteral("  "));
  };
  for (int i = 0; i < arvore->topLevelItemCount(); ++i) adicionar(arvore->topLevelItem(i), {});
  return r;
}

// Returns one line per problem, so an empty list means all fits. The frame is measured with its
// title bar and against the screen area left free by taskbars.
QStringList TnShellTeste::ForaDaTela(QWidget* AJanela) {
  QStringList r;
  const QRect tela = AJanela->screen()->availableGeometry();
  const QRect janela = AJanela->frameGeometry();
  if (!tela.contains(janela))
    r << QStringLiteral("%1: janela %2,%3 %4x%5 fora da tela %6x%7")
             .arg(AJanela->windowTitle())
             .arg(janela.x())
             .arg(janela.y())
             .arg(janela.width())
             .arg(janela.height())
             .arg(tela.width())
             .arg(tela.height());
  auto* form = qobject_cast<TnFrmPowerParam*>(AJanela);
  QList<QPushButton*> botoes;
  if (form) botoes << form->BotaoOk() << form->BotaoFechar();
  for (QPushButton* b : AJanela->findChildren<QPushButton*>()) {
    const QString t = b->text().remove(u'&');
    // Skips the form's two buttons already in the list, which would otherwise be reported twice.
    if (!botoes.contains(b) && (t == QStringLiteral("OK") || t == QStringLiteral("Fechar") || t == QStringLiteral("Cancelar")))
      botoes << b;
  }
  if (form && botoes.size() < 2) r << QStringLiteral("%1: sem OK e Fechar").arg(AJanela->windowTitle());
  for (QPushButton* b : botoes) {
    // Asks whether the button would show with its window, so one hidden on purpose is not
    // reported.
    if (!b->isVisibleTo(AJanela)) continue;
    // Checked both ways: in a window 400 wide, a button at 350 and 80 wide is cut off at the
    // window's edge even if that spot is on the screen.
    const QRect area(b->mapTo(AJanela, QPoint(0, 0)), b->size());
    const QRect naTela(b->mapToGlobal(QPoint(0, 0)), b->size());
    if (!AJanela->rect().contains(area) || !tela.contains(naTela))
      r << QStringLiteral("%1: botão %2 fora da vista (%3,%4 %5x%6)")
               .arg(AJanela->windowTitle(), b->text())
               .arg(naTela.x())
               .arg(naTela.y())
               .arg(naTela.width())
               .arg(naTela.height());
  }
  return r;
}

// Keeps the event loop running between checks, without which the program under test, living in
// this same thread, could not move on.
bool TnShellTeste::Aguardar(const std::function<bool()>& ACondicao, int AMilissegundos) {
  return QTest::qWaitFor(ACondicao, AMilissegundos);
}

namespace Ncadastrotela {
// Finds the widget through the form's editor for the field, not by object name; null when the form
// has no such editor.
QWidget* Campo(TnFrmCadastro* AForm, const char* ACampo) {
  TnEditor* e = AForm->Editor(QString::fromLatin1(ACampo));
  return e ? e->Editor() : nullptr;
}

// The caption must match exactly, "&" included, unlike in TnShellTeste::Clicar.
bool Clicar(TnFrmCadastro* AForm, const QString& ACaption) {
  for (QAction* a : AForm->BarraFerramentas()->actions())
    if (a->text() == ACaption && a->isVisible() && a->isEnabled()) {
      QTest::mouseClick(AForm->BarraFerramentas()->widgetForAction(a), Qt::LeftButton);
      QCoreApplication::processEvents();
      return true;
    }
  return false;
}

// Only registers the answer, so call it before the step that opens the query window. The callback
// copies its arguments because it runs later, once the caller's may be gone.
void ResponderConsulta(TnShellTeste& AShell, const QString& ATitulo, const QVariantList& AValores,
                       const QString& AColuna) {
  AShell.AoAbrir(ATitulo, [=](QWidget* AJanela) {
    auto* f = dynamic_cast<TnFrmConGrid*>(AJanela);
    ASSERT_NE(f, nullptr) << ATitulo.toStdString();
    TnGerentecxGrid& g = *f->Grade()->Gerente();
    QAbstractItemModel* m = g.Modelo();
    // With no column named, the first field of the key is used: "A;B" gives "A".
    const QString coluna = AColuna.isEmpty() ? f->DM().ChavePrimaria().split(u';').first() : AColuna;
    // Compares as text, then as whole numbers, so "007" matches 7. Zero is left out of the second
    // test because text that is no number also converts to 0 and would match it.
    const auto procurado = [&AValores](const QVariant& ACelula) {
      for (const QVariant& v : AValores)
        if (ACelula.toString() == v.toString() || (ACelula.toLongLong() == v.toLongLong() && v.toLongLong() != 0))
          return true;
      return false;
    };
    int marcadas = 0;
    // The value compared comes from the chosen column, reached through the row's bookmark, while
    // the check mark is always set in column 0.
    for (int i = 0; i < m->rowCount(); ++i)
      if (procurado(g.IndiceDoBookmark(g.BookmarkDoIndice(m->index(i, 0)), coluna).data())) {
        ASSERT_TRUE(m->setData(m->index(i, 0), Qt::Checked, Qt::CheckStateRole));
        ++marcadas;
      }
    // For the values 3 and 5 with no row for 5, one is marked and the test fails. It is an EXPECT
    // so that OK is still clicked and the window does not stay open.
    EXPECT_EQ(marcadas, AValores.size()) << ATitulo.toStdString();
    QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
  });
}
}  // namespace Ncadastrotela
