#pragma once
// The visual side of the framework's services: the real message dialogs behind Ndialogs, and the factory of
// progress frames. The program installs them at start-up; tests never do (they keep the scripted dialogs and the
// null progress).
#include "app/Ndialogs_U.h"

#include <functional>
#include <memory>

class InProgresso;
class QFileDialog;
class QSettings;
class QWidget;
struct TnConfiguracaoBanco;

// Message boxes, text input and file choosers over the active window.
class TnDialogosReais : public TnServicoDialogos {
public:
  // The buttons in the given order and captions, the default one focused; the icon and title follow the type, but a
  // confirmation with a single button (a success to acknowledge) shows as an information.
  // A caption meaning no or cancel ("Não", "Cancelar"...) answers the Esc key; with a single button that one does.
  int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons, int ADefault) override;
  void nShowMessage(const QString& ATexto) override;
  bool nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) override;
  QString nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) override;
  QStringList nAbrirArquivos(const QString& ACaption, const QString& AFiltro, const QString& APasta) override;
  QString nSalvarArquivo(const QString& ACaption, const QString& AFiltro, const QString& ANomeSugerido) override;
  QString nSelecionarPasta(const QString& ACaption, const QString& APasta) override;
  // The day in the framework's date editor (typed or picked in its calendar); OK refuses a text that is no date.
  bool nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData) override;
  // At the mouse pointer.
  int nEscolherMenu(const QStringList& AItens) override;
};

namespace Nutilui {

// The application's title ("KIV - Korvane"): the splash and the titles of plain messages show it. It is not Qt's
// display name, which the platform would append to every window's title bar.
void DefinirTituloAplicacao(const QString& ATitulo);
QString TituloAplicacao();  // until set: the application's name

// Installs TnDialogosReais as the dialog service.
void InstalarDialogosReais();

// The database password, asked in a dialog of its own (the typed text hidden): AMotivo above the field. False when
// the user cancelled. What Ndmconexao_u::DefinirPedidoSenha takes.
bool PedirSenhaBanco(const TnConfiguracaoBanco& AConfiguracao, const QString& AMotivo, QString& ASenha);

// Brazilian Portuguese for the program whatever the machine's locale: dates, numbers and the calendar's month and
// day names (the default locale), and Qt's own texts (file choosers, message box buttons, context menus) through
// Qt's translations when installed (qt6-translations-l10n). Once per process; false when the translations are
// missing (Qt's texts then stay in English).
bool InstalarPortugues();

// Keeps a window's frame (the window manager's title bar and borders included) inside its screen's available area
// where the program places it: shrinks the window now, by the frame the window manager gave it or, before it has one,
// the frame of the program's other windows (a window not shown yet is also moved; a shown one not framed yet is moved
// once framed). For every top-level window the program sizes or places itself (a size a screen asks for, a size
// remembered on a larger screen, a window grown to show more): call it after sizing and placing, before or after
// showing. A window the user (or the window manager) has put somewhere in this showing is only shrunk, never moved.
void CaberNaTela(QWidget* AJanela);

// Does for every top-level window the program shows (a registration window, a parameter dialog, the agenda, a
// movement dialog, a message box, a progress frame) what CaberNaTela does, at each of its showings once the window
// manager has framed it, and after every move and resize the program makes while it shows. A move the program did
// not ask for (the user dragging the window by its title bar, the window manager's own) is never answered: the
// window stays where it was put, until it shows again. Once per process; the main window installs it.
void InstalarCaberNaTela();

// The least width at which the window manager's title bar shows the window's title whole (its bold font, beside its
// buttons); a narrower window has its title cut ("Ajusta…dades").
int LarguraTitulo(const QWidget& AJanela, const QString& ATitulo = {});

// Where a window's layout (size, place, splitters) is kept: janelas.ini in the user's configuration folder; empty
// without one.
QString ArquivoJanelas();
// The key of one window's layout for the logged user, under AGrupo: the window's name and, where one screen opens as
// several windows the user tells apart (a template's screen and a company copy's, "config"), the instance's suffix.
QString ChaveJanela(const QString& AGrupo, const QWidget& AJanela, const QString& ASufixo);

// A window's place and size kept under AChave of AIni: its frame's top-left (the title bar's corner) and its own
// size, which put it back exactly where it was (Qt's saveGeometry and restoreGeometry move a reopened window by the
// window manager's border on some window managers). A maximised window is kept as Qt keeps it.
void GuardarLugar(QSettings& AIni, const QString& AChave, const QWidget& AJanela);
// Puts back what GuardarLugar kept (or what an older version kept with saveGeometry); false when nothing was kept.
// Before the window shows: the window manager then puts its frame at that corner.
bool RestaurarLugar(const QSettings& AIni, const QString& AChave, QWidget& AJanela);

// The mouse wheel over a combo, a spin box or a date-time box changes its value only while the user works in it (it
// has the focus); otherwise it scrolls the panel under it, so that scrolling a filter panel never changes a filter
// on the way. Such boxes take the focus by a click or Tab, not by the wheel. Once per process, for every window.
void InstalarRodaSoComFoco();

// Qt's file chooser as the program shows it: Qt's own dialog on every desktop, its texts, sizes and dates in
// Portuguese whatever the machine's locale (the folder view formats them itself).
void ConfigurarDialogoArquivo(QFileDialog& ADialogo);

// Makes a progress frame showing over AParent, in its one-line form, owned by the pointer returned. Same shape
// as the module's TnFabricaProgressoMensagem (TnKivUtilitarios::DefinirFabricaProgresso).
using TnFabricaProgresso = std::function<std::unique_ptr<InProgresso>(QWidget* AParent)>;
TnFabricaProgresso FabricaProgresso();

// The same as Ndialogs::ExecutarProtegido: runs AAcao from a Qt signal or event, a failure becomes an error message,
// never an exception through the event loop. Returns false when it failed.
bool ExecutarProtegido(const std::function<void()>& AAcao);

}  // namespace Nutilui
