#pragma once
// The registration forms, generated from a registration data module's declaration (app/nDMClientDataSet_U.h):
//  - TnFrmCadastro: the module's grid (editable for the grid kinds, read-only for a consultation) and, for every kind
//    but the consultation, one editor per visible field from the one editor factory, of the kind the module says
//    (TnDMClientDataSet::TipoEditor): on tab pages (NomePage; the fields without one above the pages), in group boxes
//    (CaptionSeparador, up to the next box or page), a link's description beside its code; the details where the
//    module put them (its page controls, pages or side by side, each of its height); New, Save, Cancel and Delete
//    plus the module's own tool buttons. It follows the module live: pages and detail pages shown or hidden, tab
//    headers, options, tool buttons enabled, the field to focus. A link field's button opens its look-up; a
//    consultation opens its paired module for the chosen row.
//    A window of its own (not embedded) opens at a size that uses the screen: the grid with ten rows, the record's
//    fields whole, each place of details with five rows of its grid (one for a one-row detail), within the screen;
//    on a wide screen the fields lie beside the details, and a detail's list beside its row's fields. Where the
//    screen is short the list keeps ten rows and the details share the rest, the page in view whole. The list takes
//    what a resize gives or takes until the user moves a splitter; the user's size, position and splitters are kept
//    per user in janelas.ini and come back at the next opening.
//    Unsaved work is never closed away unasked: Esc, the title bar's close and the program closing ask "Descartar as
//    alterações?" first (PodeFechar); Esc in a detail's page undoes that detail's pending edit and keeps the page.
//    It hands every gesture to the module; a refused row shows its message on its field, keeping what was typed.
//    Its size and place are in ui/nFrmCadastroTamanho_U.cpp; the question before closing is ui/Nutildescarte_U.h's.
// The look-up over a module's grid is TnFrmConGrid (ui/nFrmConGrid_U.h).
// The module comes whole with the form: a caller of DM() reads and drives it with this header alone.
#include "app/nDMClientDataSet_U.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QFormLayout;
class QKeyEvent;
class QLabel;
class QResizeEvent;
class QSplitter;
class QTabWidget;
class QToolBar;
class TnEditor;
class TnVisaoGrid;

class TnFrmCadastro : public QDialog {
  Q_OBJECT
public:
  // AEmbutido: no window of its own (a detail's page, a frame that embeds the module).
  TnFrmCadastro(TnDMClientDataSet& ADM, QWidget* AParent = nullptr, bool AEmbutido = false);
  ~TnFrmCadastro() override;

  TnDMClientDataSet& DM() const { return FDM; }
  TnEditor* Editor(const QString& ACampo) const;
  QLabel* Rotulo(const QString& ACampo) const;
  // The description shown beside a link field's code; nullptr for other fields.
  QLabel* DescricaoLink(const QString& ACampo) const;
  TnVisaoGrid* Grade() const { return FGrade; }
  QToolBar* BarraFerramentas() const { return FBarra; }
  QAction* AcaoNovo() const { return FNovo; }
  QAction* AcaoGravar() const { return FGravar; }
  QAction* AcaoCancelar() const { return FCancelar; }
  QAction* AcaoExcluir() const { return FExcluir; }
  QAction* AcaoAtualizar() const { return FAtualizar; }
  QAction* AcaoToolButton(const QString& ACaption) const;
  // The tab pages of the fields; nullptr without pages.
  QTabWidget* PaginasCampos() const { return FPaginas; }
  // The page control of the details of that name (the first one: the default place); nullptr when none.
  QTabWidget* PaginasDetalhes(const QString& ANome = {}) const;
  // The form of a detail, wherever it lies on this form.
  TnFrmCadastro* FormDetalhe(const QString& AClasse) const;
  // The error shown on a field by the last refused save; empty when none.
  const QString& ErroCampo(const QString& ACampo) const;

  // What the buttons do, with their errors shown; true when it ran through.
  bool Novo();
  bool Gravar();
  bool Cancelar();
  bool Excluir();
  // Reads the rows again, asking first when there is unsaved work (F5, "Atualizar"); true when it read.
  bool Atualizar();
  // Opens a link field's look-up and takes the chosen row's key.
  bool PesquisarLink(const QString& ACampo);
  // A consultation's paired module on the current row (a double click does the same).
  bool AbrirCadCons();

  // Before the window closes (Esc, its close button, the program closing): unsaved work of the module, its details
  // or a value typed and not yet taken asks "Descartar as alterações?"; "Sim" drops it, "Não" keeps the window open
  // with it. True to go on.
  bool PodeFechar();
  // The registration forms inside a window (the window itself when it is one, its details, a module embedded in a
  // dialog): whether they hold unsaved work (their modules' pending changes, a value typed and not yet taken; a batch
  // alteration's template is its dialog's), and that work dropped, the editors showing the rows as they were read.
  static bool TemTrabalhoNaoGravado(QWidget* AJanela);
  static void DescartarTrabalho(QWidget* AJanela);
  // A window of its own closes only once PodeFechar lets it; an embedded form never closes itself.
  void reject() override;

  // The first showing of a window of its own takes its size (the user's last, or the one its content needs) and is
  // kept inside the screen; hiding it keeps the user's size, position and splitters.
  void setVisible(bool AVisivel) override;
  // The height the form needs to show its grid with that many rows, its fields whole and, under them, its details
  // with five rows each.
  int AlturaNecessaria(int ALinhasGrade) const;
  // The rows of the grid the window's height leaves (what the tests of a laptop's screen check).
  int LinhasVisiveisGrade() const;
  // A detail keyed by its master's key alone: one row for its master (its grid needs a row, not five).
  bool UmaLinhaPorMestre() const;

protected:
  void resizeEvent(QResizeEvent* AEvento) override;
  // Esc in a detail's page undoes that detail's pending edit, the page staying as it was; otherwise it is the
  // window's (its question about unsaved work).
  void keyPressEvent(QKeyEvent* AEvento) override;

private:
  void Montar();
  void MontarBarra();
  void LigarBotao(QAction* AAcao, TnToolButtonCadastro* ABotao);
  void MontarCampos(QWidget* APainel);
  void DividirEmColunas(QFormLayout& ATopo);
  void MontarDetalhes(QSplitter* ADivisor);
  void MostrarValores();
  void AplicarEstados();
  void AplicarPaginas();
  void AplicarDetalhes();
  void Seguir(const QString& ACampo, TnAlteracaoCadastro AAlteracao);
  void AoEditar(const QString& ACampo, const QVariant& AValor);
  // What every action does first: the value being typed in the window's field with the focus is taken, or refused.
  bool ConfirmarEdicao();
  // A job changed tables: read again when the window reads one of them (at once, or after the unsaved work).
  void AoAlterarTabelas(const QSet<QString>& ATabelas);
  void AtualizarSeAvisado();
  bool Proteger(const std::function<void()>& AProc);
  void MostrarErro(const std::exception& AErro);
  void LimparErros();
  void DimensionarInicial();
  void DistribuirDivisor(int AAlturaDivisor);
  QList<int> AlturasLugares(bool AMostrada = false) const;
  int AlturaCampos() const;
  int AlturaBarra() const;
  int LinhasDesejadas() const;
  void DistribuirNaAltura(int AAlturaForm);
  void AjustarATela();
  QString ChaveJanela() const;
  bool RestaurarJanela();
  void GuardarJanela() const;
  void DefinirAutomatico(bool AAutomatico);
  // The fields shown cut by the window's layout: narrower than they show in, or past their panel's edge.
  int CamposCortados() const;
  void ConferirDivisoresRestaurados();

  TnDMClientDataSet& FDM;
  bool FEmbutido;
  TnVisaoGrid* FGrade = nullptr;
  QToolBar* FBarra = nullptr;
  QAction *FNovo = nullptr, *FGravar = nullptr, *FCancelar = nullptr, *FExcluir = nullptr, *FAtualizar = nullptr;
  QTabWidget* FPaginas = nullptr;
  QHash<QString, TnEditor*> FEditores;
  QHash<QString, QLabel*> FRotulos;
  QHash<QString, QLabel*> FDescricoes;
  QHash<QString, QString> FErros;
  QHash<QString, QAction*> FAcoesBotoes;
  QString FUltimaFalha, FUltimaFalhaCampo;  // the last message shown, and its field (upper-case) when it named one
  int FMostrando = 0;
  bool FPosicionada = false;
  struct TnPrivado;
  TnPrivado* F;
};
