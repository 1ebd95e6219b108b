#include "ui/Nutilui_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nFraProgresso_U.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>
#include <optional>
#include <utility>

namespace {

// The window the program last had active (TnCaberNaTelaGeral follows it).
QPointer<QWidget>& UltimaJanelaAtiva() {
  static QPointer<QWidget> janela;
  return janela;
}

// The window a question asks about, which it opens over: the modal dialog in front, else the active window, else the
// one the program last had active (none is active while the window manager hands the focus over, as right after a
// question closed, or while the user is in another program).
QWidget* JanelaAtiva() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  QWidget* ultima = UltimaJanelaAtiva();
  return ultima && ultima->isVisible() ? ultima : nullptr;
}

QString Titulo(TnMsgDlgType ATipo) {
  switch (ATipo) {
    case TnMsgDlgType::mtWarning: return QStringLiteral("Aviso");
    case TnMsgDlgType::mtError: return QStringLiteral("Erro");
    case TnMsgDlgType::mtInformation: return QStringLiteral("Informação");
    case TnMsgDlgType::mtConfirmation: return QStringLiteral("Confirmação");
    case TnMsgDlgType::mtCustom: break;
  }
  return Nutilui::TituloAplicacao();
}

QMessageBox::Icon Icone(TnMsgDlgType ATipo) {
  switch (ATipo) {
    case TnMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TnMsgDlgType::mtError: return QMessageBox::Critical;
    case TnMsgDlgType::mtInformation: return QMessageBox::Information;
    case TnMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TnMsgDlgType::mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

bool EhRecusa(const QString& ACaption) {
  static const QStringList recusas{QStringLiteral("não"), QStringLiteral("nao"), QStringLiteral("cancelar"),
                                   QStringLiteral("cancel"), QStringLiteral("no"), QStringLiteral("abortar"),
                                   QStringLiteral("fechar")};
  QString c = ACaption;
  c.remove('&');
  return recusas.contains(c.trimmed().toLower());
}

}  // namespace

int TnDialogosReais::nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons,
                                 int ADefault) {
  const QStringList captions = AButtons.isEmpty() ? QStringList{QStringLiteral("OK")} : AButtons;
  // a "confirmation" with nothing to choose (a job done "com sucesso") asks nothing: it is an information
  const TnMsgDlgType tipo = ATipo == TnMsgDlgType::mtConfirmation && captions.size() == 1 ? TnMsgDlgType::mtInformation : ATipo;
  // On the heap and watched: the window it shows over may go while it waits (a screen closed from elsewhere, its
  // module destroyed), and takes its children with it.
  QPointer<QMessageBox> caixa = new QMessageBox(Icone(tipo), Titulo(tipo), AMensagem, QMessageBox::NoButton, JanelaAtiva());
  QList<QAbstractButton*> botoes;
  QAbstractButton* escape = nullptr;
  for (const QString& c : captions) {
    // Every button keeps its place: the platform must not reorder what the caller numbered.
    QPushButton* b = caixa->addButton(c, QMessageBox::ActionRole);
    botoes << b;
    if (!escape && EhRecusa(c)) escape = b;
  }
  if (!escape && botoes.size() == 1) escape = botoes.first();
  if (escape) caixa->setEscapeButton(escape);
  if (ADefault >= 0 && ADefault < botoes.size()) caixa->setDefaultButton(static_cast<QPushButton*>(botoes.at(ADefault)));
  caixa->exec();
  if (!caixa) return -1;  // gone with its window: closed without a button
  const int r = static_cast<int>(botoes.indexOf(caixa->clickedButton()));
  delete caixa.data();
  return r;
}

void TnDialogosReais::nShowMessage(const QString& ATexto) {
  nMessageDlg(ATexto, TnMsgDlgType::mtCustom, {QStringLiteral("OK")}, 0);
}

namespace {

// A prompt of one field: its question over the editor, OK and Cancelar, as wide as its title needs in the window
// manager's title bar (bold, beside its buttons; a narrow prompt has its title cut, "Movim… ência"). OK accepts when
// AAceitar lets it.
QPointer<QDialog> NovaPergunta(const QString& ACaption, const QString& APrompt, QWidget* AEditor,
                               std::function<bool()> AAceitar) {
  QPointer<QDialog> d = new QDialog(JanelaAtiva());
  d->setWindowTitle(ACaption);
  auto* layout = new QVBoxLayout(d);
  auto* rotulo = new QLabel(APrompt, d);
  AEditor->setParent(d);
  rotulo->setBuddy(AEditor);
  layout->addWidget(rotulo);
  layout->addWidget(AEditor);
  auto* botoes = new QDialogButtonBox(d);
  botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(botoes);
  QObject::connect(botoes, &QDialogButtonBox::accepted, d, [d, AAceitar] {
    if (AAceitar()) d->accept();
  });
  QObject::connect(botoes, &QDialogButtonBox::rejected, d, &QDialog::reject);
  d->setMinimumWidth(qMax(d->sizeHint().width(), Nutilui::LarguraTitulo(*d)));
  AEditor->setFocus();
  return d;
}

}  // namespace

bool TnDialogosReais::nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) {
  auto* editor = new QLineEdit(AValor);
  // watched, as the message boxes are: the window it shows over may take it along
  QPointer<QDialog> d = NovaPergunta(ACaption, APrompt, editor, [] { return true; });
  const bool ok = d->exec() == QDialog::Accepted && d;
  if (ok) AValor = editor->text();
  delete d.data();
  return ok;
}

namespace {

// The file chooser of every kind (open one or many, save, pick a folder), as Nutilui::ConfigurarDialogoArquivo
// makes it; what the user chose, nothing when he cancelled. AInicio: a folder, or a file name to suggest.
QStringList EscolherArquivos(const QString& ACaption, const QString& AFiltro, const QString& AInicio,
                             QFileDialog::FileMode AModo, QFileDialog::AcceptMode AAceite) {
  // watched, as the message boxes are: the window it shows over may take it along
  QPointer<QFileDialog> d = new QFileDialog(JanelaAtiva(), ACaption, AInicio, AFiltro);
  d->setFileMode(AModo);
  d->setAcceptMode(AAceite);
  if (AModo == QFileDialog::Directory) d->setOption(QFileDialog::ShowDirsOnly);
  Nutilui::ConfigurarDialogoArquivo(*d);
  const bool aceito = d->exec() == QDialog::Accepted;
  if (!d) return {};
  const QStringList r = aceito ? d->selectedFiles() : QStringList();
  delete d.data();
  return r;
}

}  // namespace
bool TnDialogosReais::nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData) {
  auto* editor = new TnEditorData(TnEditorData::TnFormato::Dia);
  editor->setObjectName(QStringLiteral("edData"));
  editor->SetData(AData);
  // the typed text is taken only when it is a date
  QPointer<QDialog> d =
      NovaPergunta(ACaption, APrompt, editor, [editor] { return editor->Confirmar() && editor->Data().isValid(); });
  QObject::connect(editor, &TnEditorData::DataInvalida, d, [d](const QString& AMensagem) {
    QMessageBox::warning(d, QStringLiteral("Aviso"), AMensagem);
  });
  const bool ok = d->exec() == QDialog::Accepted && d;
  if (ok) AData = editor->Data();
  delete d.data();
  return ok;
}

int TnDialogosReais::nEscolherMenu(const QStringList& AItens) {
  QMenu menu(JanelaAtiva());
  QList<QAction*> acoes;
  for (const QString& item : AItens) acoes << menu.addAction(item);
  return static_cast<int>(acoes.indexOf(menu.exec(QCursor::pos())));
}

QString TnDialogosReais::nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  return EscolherArquivos(ACaption, AFiltro, APasta, QFileDialog::ExistingFile, QFileDialog::AcceptOpen).value(0);
}

QStringList TnDialogosReais::nAbrirArquivos(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  return EscolherArquivos(ACaption, AFiltro, APasta, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString TnDialogosReais::nSalvarArquivo(const QString& ACaption, const QString& AFiltro, const QString& ANomeSugerido) {
  return EscolherArquivos(ACaption, AFiltro, ANomeSugerido, QFileDialog::AnyFile, QFileDialog::AcceptSave).value(0);
}

QString TnDialogosReais::nSelecionarPasta(const QString& ACaption, const QString& APasta) {
  return EscolherArquivos(ACaption, {}, APasta, QFileDialog::Directory, QFileDialog::AcceptOpen).value(0);
}

namespace {

// ---- windows inside the screen

// What the window manager added around the window (title bar, borders); none before it framed the window (a frame
// not yet around the window, as while the platform still reports the size the window was mapped at, is none).
QMargins MargensMoldura(const QWidget& AJanela) {
  const QRect f = AJanela.frameGeometry();
  const QRect g = AJanela.geometry();
  if (!f.contains(g)) return {};
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The frame a window will have: its own once framed, else the one the window manager gave the program's other
// framed windows (they all get the same title bar), else none.
QMargins MargensProvaveis(const QWidget& AJanela) {
  if (AJanela.isVisible())
    if (const QMargins m = MargensMoldura(AJanela); !m.isNull()) return m;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &AJanela || !w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint) ||
        (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
      continue;
    if (const QMargins m = MargensMoldura(*w); !m.isNull()) return m;
  }
  return {};
}

// Shrinks the window, and moves it unless AMover is false, so that its frame of AMoldura lies inside its screen's
// available area. True when it changed anything.
bool Encaixar(QWidget& AJanela, const QMargins& AMoldura, bool AMover = true) {
  const QScreen* tela = AJanela.screen();
  if (!tela) return false;
  const QRect area = tela->availableGeometry();
  const QSize moldura(AMoldura.left() + AMoldura.right(), AMoldura.top() + AMoldura.bottom());
  const QSize maximo = (area.size() - moldura).expandedTo(QSize(1, 1));
  bool mudou = false;
  if (AJanela.width() > maximo.width() || AJanela.height() > maximo.height()) {
    AJanela.resize(AJanela.size().boundedTo(maximo));
    mudou = true;
  }
  if (!AMover) return mudou;
  // pos() and move() of a window are its frame's
  QRect r(AJanela.pos(), AJanela.size() + moldura);
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  if (r.topLeft() == AJanela.pos()) return mudou;
  AJanela.move(r.topLeft());
  return true;
}

// The window's frame of AMoldura inside its screen's available area.
bool Dentro(const QWidget& AJanela, const QMargins& AMoldura) {
  const QScreen* tela = AJanela.screen();
  return !tela || tela->availableGeometry().contains(QRect(AJanela.pos(), AJanela.size().grownBy(AMoldura)));
}

// A shown window the window manager has not framed yet is only shrunk, never moved: Qt would take the place asked for
// as the window's own, without the frame it does not know yet, and the window manager would then put the title bar
// above that place (above the screen, for a window asked at its top).
bool PodeMover(const QWidget& AJanela) { return !AJanela.isVisible() || !MargensMoldura(AJanela).isNull(); }

// Places its window's frame inside the screen where the program places the window, and nowhere else: at each
// showing once the window manager has framed it (the frame is not known before: the window manager reparents the
// window a moment after it is mapped), and whenever the program itself moves or resizes the window during the
// showing. A move or a resize the program did not ask for (the user dragging the window by its title bar, the window
// manager's own placement) is left as it is: the window stays where it was put, and a later resize of the program's
// shrinks it to the screen without moving it. The program's own requests and the window system's are told apart by
// where they come from (Qt delivers the window system's as spontaneous events), never by their timing.
class TnEncaixeNaTela : public QObject {
 public:
  // Qt says nothing when the window manager frames a window: until then the watcher looks for it, and fits the window
  // at once when it shows framed.
  static constexpr int IntervaloMs = 15;
  // No frame by then: fitted by the frame the program's other windows have (none where no window manager frames
  // anything), and still looked for, slower, for a window manager under load that frames it late.
  static constexpr int EsperaMs = 1500;
  static constexpr int IntervaloLentoMs = 100;
  static constexpr int EsperaMaximaMs = 60000;
  // Past EsperaMs without a frame while the program's other windows have one: how often it is asked again.
  static constexpr int IntervaloPerguntaMs = 2000;

  explicit TnEncaixeNaTela(QWidget& AJanela) : QObject(&AJanela), FJanela(AJanela) {
    setObjectName(QStringLiteral("nEncaixeNaTela"));
    connect(&FTimer, &QTimer::timeout, this, &TnEncaixeNaTela::Verificar);
    AJanela.installEventFilter(this);
  }

  // The window's own, made the first time it is asked for (ANovo says so): a child of the window.
  static TnEncaixeNaTela& Da(QWidget& AJanela, bool* ANovo = nullptr) {
    if (ANovo) *ANovo = false;
    for (QObject* o : AJanela.children())
      if (auto* e = dynamic_cast<TnEncaixeNaTela*>(o)) return *e;
    if (ANovo) *ANovo = true;
    return *new TnEncaixeNaTela(AJanela);
  }

  // Looks for the frame of this showing, until it is framed.
  void Armar() {
    if (!FJanela.isVisible() || FEmoldurada) return;
    FDesde.start();
    FProvavel = false;
    FTimer.start(IntervaloMs);
    Verificar();
  }
  // From the event loop, once the showing is over.
  void ArmarDepois() { QTimer::singleShot(0, this, [this] { Armar(); }); }
  // The place its frame must have at this showing (the one kept from the last time): asked again once the window
  // manager has framed the window, when the place is its frame's without doubt (window managers differ by a border
  // on where they put a frame asked for before they framed the window).
  void PedirLugar(const QPoint& ALugar) { FLugarPedido = ALugar; }
  // A place asked for a window about to show or shown (a dialog centred at its showing, a place kept from the last
  // time, the watcher's own) is its frame's, but Qt asks the window manager for it as the window's own, less the frame
  // Qt knows, and to keep the window there: before Qt has read the frame that is none, and the window manager puts
  // the window just there and its title bar above it (above the screen, for a dialog as tall as the screen). Qt,
  // seeing the window where it asked, may then not read the frame for the whole showing: the watcher takes it as
  // unframed, and asks in vain. Asked again as the frame's place, the window manager moves the window inside the
  // frame, and Qt reads the frame.
  void LugarDaMoldura() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || (FJanela.windowFlags() & Qt::FramelessWindowHint))
      return;
    if (QWindow* janela = FJanela.windowHandle(); janela && MargensMoldura(FJanela).isNull())
      janela->setFramePosition(FJanela.pos());
  }
  // A new showing: the program places the window again, where it put it before it showed.
  void Exibindo() {
    FEmoldurada = false;
    FColocadaPorOutro = false;
    FLugarDoPrograma.reset();
    if (FJanela.testAttribute(Qt::WA_Moved)) {
      LugarDaMoldura();
      FLugarDoPrograma = FJanela.pos();
    }
    ArmarDepois();
  }
  // The program asks for the window inside the screen (after sizing or placing it): shrunk and moved there, or once
  // it is framed when it is not yet; only shrunk once the user (or the window manager) has put it somewhere himself.
  void Caber() {
    if (FEncaixando) return;
    Encaixe(MargensProvaveis(FJanela), PodeMover(FJanela));
    if (FJanela.isVisible() && !FEmoldurada) Armar();
  }

 protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AObjeto != &FJanela) return QObject::eventFilter(AObjeto, AEvento);
    switch (AEvento->type()) {
      case QEvent::Show: Exibindo(); break;
      case QEvent::Hide: FTimer.stop(); break;
      case QEvent::Move:
      case QEvent::Resize:
        if (FEncaixando || !FJanela.isVisible()) break;
        if (!AEvento->spontaneous()) {
          // the program moved or resized it: fitted, or (not framed yet) kept for its first framing
          if (AEvento->type() == QEvent::Move) {
            LugarDaMoldura();
            FColocadaPorOutro = false;
            if (!FEmoldurada) FLugarDoPrograma = FJanela.pos();
          }
          if (FEmoldurada) Encaixe(MargensMoldura(FJanela));
          else Verificar();
        } else if (!FEmoldurada) {
          // the window manager framing it, or placing it as it does
          Verificar();
        } else if (AEvento->type() == QEvent::Move) {
          // the user's drag, or the window manager's own move: his place
          FColocadaPorOutro = true;
        }
        break;
      case QEvent::WindowActivate:
        if (!FEmoldurada) Verificar();
        break;
      default: break;
    }
    return QObject::eventFilter(AObjeto, AEvento);
  }

 private:
  void Verificar() {
    if (!FJanela.isVisible()) {
      FTimer.stop();
      return;
    }
    if (FEmoldurada || FEncaixando) return;
    const bool esgotada = FDesde.isValid() && FDesde.elapsed() >= EsperaMaximaMs;
    if (esgotada) FTimer.stop();
    if (const QMargins m = MargensMoldura(FJanela); !m.isNull()) {
      // the first framing of this showing: its frame inside the screen; from here on only the program's own moves and
      // resizes are answered. Found out of the screen, where the program put it: the window system tells of a place
      // for a moment while the window manager frames a window (the window at the screen's corner, its title bar above
      // the screen), and the window manager would keep a fit made from there.
      FEmoldurada = true;
      FTimer.stop();
      std::optional<QPoint> lugar = std::exchange(FLugarPedido, std::nullopt);
      if (!lugar && !Dentro(FJanela, m)) lugar = FLugarDoPrograma;
      if (lugar && FJanela.pos() != *lugar) Mover(*lugar);
      Encaixe(m);
      return;
    }
    if (esgotada || !FDesde.isValid() || FDesde.elapsed() < EsperaMs) return;
    const QMargins provavel = MargensProvaveis(FJanela);
    if (!FProvavel) {
      // no frame yet (or none at all, where no window manager frames windows): the likeliest one, the window moved
      // by it only where nothing frames windows
      FProvavel = true;
      Encaixe(provavel, provavel.isNull());
      FTimer.setInterval(IntervaloLentoMs);
      FPerguntada.start();
    } else if (!provavel.isNull() && FPerguntada.elapsed() >= IntervaloPerguntaMs) {
      PerguntarMoldura();
    }
  }

  // The program's other windows are framed and this one seems not to be: Qt reads a window's frame once after each
  // notice of the window manager's and keeps it, so one read before the window manager framed the window stays
  // "none" (or a frame half made) until the next notice. Its place asked again (a pixel aside, then back: a size
  // may be held by the window's limits) brings notices, and the frame.
  void PerguntarMoldura() {
    FPerguntada.start();
    const QPoint lugar = FJanela.pos();
    Mover(lugar + QPoint(1, 0));
    Mover(lugar);
  }

  // The watcher's own move: its frame at ALugar.
  void Mover(const QPoint& ALugar) {
    const QScopedValueRollback<bool> proprio(FEncaixando, true);
    FJanela.move(ALugar);
  }

  // Fits the window by that frame: moved too unless AMover is false or someone else has put it where it is.
  void Encaixe(const QMargins& AMoldura, bool AMover = true) {
    const QScopedValueRollback<bool> proprio(FEncaixando, true);
    Encaixar(FJanela, AMoldura, AMover && !FColocadaPorOutro);
  }

  QWidget& FJanela;
  QTimer FTimer;
  QElapsedTimer FDesde;
  QElapsedTimer FPerguntada;       // since the frame was last asked for (PerguntarMoldura)
  bool FProvavel = false;          // fitted by the likeliest frame while waiting for its own
  bool FEmoldurada = false;        // framed in this showing, and fitted then
  bool FColocadaPorOutro = false;  // moved in this showing by the user or the window manager, not by the program
  bool FEncaixando = false;        // its own move or resize under way
  std::optional<QPoint> FLugarPedido;     // asked for this showing (PedirLugar)
  std::optional<QPoint> FLugarDoPrograma;  // where the program put it before its first framing
};

// Every top-level window of the program at its first showing gets its own TnEncaixeNaTela, which fits it at that
// showing and the next ones. Menus, tooltips and the splash screen place themselves. It also follows which window
// was active last, for the questions that come while none is: a window that closes while it is the last one (a
// question answered) hands that over to the window it showed over, which the window manager activates again only
// later, after the next question of the same job may have come.
class TnCaberNaTelaGeral : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::WindowActivate && AObjeto->isWidgetType() &&
        static_cast<QWidget*>(AObjeto)->isWindow())
      UltimaJanelaAtiva() = static_cast<QWidget*>(AObjeto);
    if (AEvento->type() == QEvent::Hide && AObjeto == UltimaJanelaAtiva().data()) {
      const QWidget* sobre = static_cast<QWidget*>(AObjeto)->parentWidget();
      UltimaJanelaAtiva() = sobre ? sobre->window() : nullptr;
    }
    if (AEvento->type() == QEvent::Show && AObjeto->isWidgetType()) {
      auto* w = static_cast<QWidget*>(AObjeto);
      const Qt::WindowType tipo = w->windowType();
      if (w->isWindow() && (tipo == Qt::Window || tipo == Qt::Dialog)) {
        bool novo = false;
        TnEncaixeNaTela& encaixe = TnEncaixeNaTela::Da(*w, &novo);
        // made during this showing, its own filter may not hear it
        if (novo) encaixe.Exibindo();
      }
    }
    return QObject::eventFilter(AObjeto, AEvento);
  }
};

// ---- Qt's own texts and formats in Portuguese

// Qt 6 asks the names of the kinds of entries in a folder ("Folder", "Drive", "%1 File"...) under a context of its
// own, which Qt's Portuguese translation does not have yet; it has them under the file dialog's. Asked first (the
// last translator installed is), it answers those from there and leaves everything else to Qt's translation.
class TnTradutorContextosQt : public QTranslator {
 public:
  explicit TnTradutorContextosQt(const QTranslator& AQt, QObject* AParent) : QTranslator(AParent), FQt(AQt) {}
  QString translate(const char* AContexto, const char* ATexto, const char* ADesambiguacao, int AN) const override {
    if (qstrcmp(AContexto, "QAbstractFileIconProvider") == 0 || qstrcmp(AContexto, "QFileIconProvider") == 0)
      return FQt.translate("QFileDialog", ATexto, ADesambiguacao, AN);
    return {};
  }
  bool isEmpty() const override { return false; }

 private:
  const QTranslator& FQt;
};

// The folder view of the file chooser with its sizes and dates in the program's locale: Qt's model writes them in
// the machine's ("15 Dec 2026" on a machine whose locale is C).
class TnProxyPastaPortugues : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& AIndice, int APapel) const override {
    const auto* pasta = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (APapel == Qt::DisplayRole && pasta && AIndice.isValid()) {
      const QModelIndex fonte = mapToSource(AIndice);
      switch (AIndice.column()) {
        case 1:
          return pasta->isDir(fonte) ? QIdentityProxyModel::data(AIndice, APapel)
                                     : QVariant(QLocale().formattedDataSize(pasta->size(fonte)));
        case 3: return QLocale().toString(pasta->lastModified(fonte), QLocale::ShortFormat);
        default: break;
      }
    }
    return QIdentityProxyModel::data(AIndice, APapel);
  }
};

// ---- the mouse wheel

// Over a combo, a spin box or a date-time box that the user is not working in, the wheel scrolls the panel under it
// instead of changing the value he only scrolled past. Boxes take the focus by a click or Tab, never by the wheel.
class TnRodaSoComFoco : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::Polish) {
      if (QWidget* caixa = Caixa(AObjeto); caixa == AObjeto && caixa->focusPolicy() == Qt::WheelFocus)
        caixa->setFocusPolicy(Qt::StrongFocus);
    } else if (AEvento->type() == QEvent::Wheel) {
      QWidget* caixa = Caixa(AObjeto);
      if (caixa && !caixa->hasFocus() && !caixa->isAncestorOf(QApplication::focusWidget()))
        return Rolar(*caixa, *static_cast<QWheelEvent*>(AEvento));
    }
    return QObject::eventFilter(AObjeto, AEvento);
  }

 private:
  // The box a widget belongs to (itself, or the box whose line it is); nullptr for other widgets.
  static QWidget* Caixa(QObject* AObjeto) {
    if (!AObjeto->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(AObjeto);
    for (int nivel = 0; w && nivel < 2 && !w->isWindow(); ++nivel, w = w->parentWidget())
      if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return w;
    return nullptr;
  }
  // The wheel goes to the scrolled panel holding the box, if any; the box itself never takes it.
  static bool Rolar(QWidget& ACaixa, const QWheelEvent& AEvento) {
    for (QWidget* w = ACaixa.parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        QWidget* vista = area->viewport();
        const QPointF ponto = vista->mapFromGlobal(AEvento.globalPosition());
        QWheelEvent copia(ponto, AEvento.globalPosition(), AEvento.pixelDelta(), AEvento.angleDelta(),
                          AEvento.buttons(), AEvento.modifiers(), AEvento.phase(), AEvento.inverted(),
                          AEvento.source());
        QCoreApplication::sendEvent(vista, &copia);
        return true;
      }
    return true;
  }
};

}  // namespace

namespace Nutilui {

void InstalarCaberNaTela() {
  static QPointer<TnCaberNaTelaGeral> instalado;
  if (instalado || !qApp) return;
  instalado = new TnCaberNaTelaGeral(qApp);  // the application owns it
  qApp->installEventFilter(instalado);
}

int LarguraTitulo(const QWidget& AJanela, const QString& ATitulo) {
  QFont titulo = AJanela.font();
  titulo.setBold(true);
  return QFontMetrics(titulo).horizontalAdvance(ATitulo.isEmpty() ? AJanela.windowTitle() : ATitulo) * 6 / 5 + 140;
}

QString ArquivoJanelas() {
  const QString pasta = Nutil::PastaConfiguracao();
  return pasta.isEmpty() ? QString() : pasta + QStringLiteral("/janelas.ini");
}

QString ChaveJanela(const QString& AGrupo, const QWidget& AJanela, const QString& ASufixo) {
  QString nome = AJanela.objectName();
  if (!ASufixo.trimmed().isEmpty()) {
    // a key's own separators and odd characters kept out of it
    QString sufixo = ASufixo.trimmed();
    for (QChar& c : sufixo)
      if (!c.isLetterOrNumber()) c = u'_';
    nome += u'_' + sufixo;
  }
  return AGrupo + u'/' + nome + u'/' +
         QString::number(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo);
}

void GuardarLugar(QSettings& AIni, const QString& AChave, const QWidget& AJanela) {
  if (AJanela.isMaximized() || AJanela.isFullScreen()) AIni.setValue(AChave, AJanela.saveGeometry());
  else AIni.setValue(AChave, QRect(AJanela.pos(), AJanela.size()));
}

bool RestaurarLugar(const QSettings& AIni, const QString& AChave, QWidget& AJanela) {
  const QVariant guardado = AIni.value(AChave);
  if (guardado.typeId() == QMetaType::QRect) {
    const QRect lugar = guardado.toRect();
    if (!lugar.isValid()) return false;
    AJanela.resize(lugar.size());
    // a window not shown yet: the place is its frame's
    AJanela.move(lugar.topLeft());
    TnEncaixeNaTela::Da(AJanela).PedirLugar(lugar.topLeft());
    return true;
  }
  const QByteArray geometria = guardado.toByteArray();
  return !geometria.isEmpty() && AJanela.restoreGeometry(geometria);
}

void InstalarRodaSoComFoco() {
  static QPointer<TnRodaSoComFoco> instalado;
  if (instalado || !qApp) return;
  instalado = new TnRodaSoComFoco(qApp);  // the application owns it
  qApp->installEventFilter(instalado);
}

namespace {
QString& Titulo() {
  static QString t;
  return t;
}
}  // namespace

void DefinirTituloAplicacao(const QString& ATitulo) { Titulo() = ATitulo; }

QString TituloAplicacao() { return Titulo().isEmpty() ? QCoreApplication::applicationName() : Titulo(); }

void InstalarDialogosReais() { Ndialogs::DefinirServico(std::make_shared<TnDialogosReais>()); }

bool PedirSenhaBanco(const TnConfiguracaoBanco& AConfiguracao, const QString& AMotivo, QString& ASenha) {
  (void)AConfiguracao;  // AMotivo names the server and the user
  QInputDialog d(JanelaAtiva());
  d.setWindowTitle(QStringLiteral("Senha do banco de dados"));
  d.setLabelText(AMotivo + QStringLiteral("\n\nSenha:"));
  d.setTextEchoMode(QLineEdit::Password);
  d.setOkButtonText(QStringLiteral("OK"));
  d.setCancelButtonText(QStringLiteral("Cancelar"));
  d.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  if (d.exec() != QDialog::Accepted) return false;
  ASenha = d.textValue();
  d.setTextValue(QString());
  return true;
}

bool InstalarPortugues() {
  static int instalado = -1;
  if (instalado >= 0) return instalado == 1;
  const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
  QLocale::setDefault(brasil);
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool algum = false;
  // the application owns them for the rest of the process
  for (const char* nome : {"qtbase", "qt"}) {
    auto* t = new QTranslator(qApp);
    if (t->load(brasil, QString::fromLatin1(nome), QStringLiteral("_"), pasta)) {
      QCoreApplication::installTranslator(t);
      QCoreApplication::installTranslator(new TnTradutorContextosQt(*t, qApp));
      algum = true;
      break;
    } else {
      delete t;
    }
  }
  instalado = algum ? 1 : 0;
  return algum;
}

void CaberNaTela(QWidget* AJanela) {
  if (!AJanela || !AJanela->isWindow()) return;
  TnEncaixeNaTela::Da(*AJanela).Caber();
}

void ConfigurarDialogoArquivo(QFileDialog& ADialogo) {
  // the platform's own chooser (a desktop's) would speak the machine's language
  ADialogo.setOption(QFileDialog::DontUseNativeDialog);
  ADialogo.setProxyModel(new TnProxyPastaPortugues(&ADialogo));
}

TnFabricaProgresso FabricaProgresso() {
  return [](QWidget* AParent) -> std::unique_ptr<InProgresso> {
    auto frame = std::make_unique<TnFraProgresso>(AParent);
    frame->MostrarTexto(QString());
    return frame;
  };
}

bool ExecutarProtegido(const std::function<void()>& AAcao) { return Ndialogs::ExecutarProtegido(AAcao); }

}  // namespace Nutilui
