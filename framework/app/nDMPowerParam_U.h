#pragma once
// Parameter dialogs. A TnDMPowerParam is a data module holding named parameters (caption, kind, options, value,
// enabled/visible/required), the dialog's tool buttons, its message list and message tree, and the dialog's logic
// (Executar and the change handlers). It runs without any window: tests and view models drive it directly, and
// the parameter item itself plays the part of the parameter's control (EdFindFieldControl). The form
// TnFrmPowerParam is generated from it, only when a window is wanted (CriarForm), and follows it live; the data
// module never includes it: the framework's widget part installs how forms are made (InFormsPowerParam).
//
// Life of a dialog: made by the class registry (or directly), parameters added in its constructor or in
// DataModuleCreate; Configurar runs AntesConfigurar and DepoisConfigurar once (CriarForm configures first when
// that has not happened yet); ConfigurarForm runs for each form made, for what needs widgets; Executar checks the
// required parameters (EnParam) and then does the dialog's work in the subclass's override.
#include "app/nDataModule_U.h"
#include "app/nDicionarioDados_U.h"
#include "core/nEvento_U.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class InProgresso;
class QAbstractItemModel;
class QObject;
class QWidget;
class TnClientDataSet;
class TnDMPowerParam;
class TnFrmPowerParam;
class TnGerentecxGrid;

enum class TnTipoParametro : quint8 {
  Texto,      // one line of text
  Inteiro,    // integer within Minimo..Maximo
  Data,       // a day
  MesAno,     // a month of a year (kept as its first day)
  SimNao,     // check box: 1 or 0, never null
  Combo,      // one of the options; the value is the option's value
  CheckList,  // any of the options; the value is the checked options' values joined by ";"
  Memo,       // several lines of text
  Link,       // one code, typed or chosen in a look-up
  LinkMulti,  // codes and ranges ("1;3;5..9"), typed or chosen in a look-up
  Grid        // a grid over a model the dialog gives; no value
};

// Kinds of the messages in the message list and tree, in this order (the dialogs use their ordinals).
enum class TnTipoMensagem : quint8 { tmErro, tmAlerta, tmConfirmacao, tmDica, tmInformacao, tmSucesso };

// How a value change reaches the change handlers.
enum class TnNotificacao : quint8 {
  Nunca,    // quiet: only the form follows
  SeMudou,  // the handlers run when the value really changed (the default)
  Sempre    // the handlers run even when the value stayed the same
};


// The definition of a parameter. Members left empty come from the dictionary entry, when one is named.
struct TnDefParametro {
  QString Nome{};                         // alias: "pData"
  QString Caption{};                       // label shown beside the control
  std::optional<TnTipoParametro> Tipo{};   // none: the dictionary's kind, else text
  QString Dicionario{};                    // dictionary entry: "DICDATA", "DICSIMNAO", "CODIGOEMPRESA"...
  QString Opcoes{};                        // "label=value" items separated by ";" or line breaks
  QVariant Padrao{};                       // initial value
  bool Obrigatorio = false;
  bool Habilitado = true;
  bool Visivel = true;
  QString LookUp{};                        // look-up class offered by the link kinds
  QString Filtro{};                        // base condition of that look-up
  QString Separador{};                     // a captioned separator shown before the parameter
  std::optional<qint64> Minimo{};          // integers; default 0
  std::optional<qint64> Maximo{};          // integers; default 999999999
  bool OcupaAltura = false;                // a long list that takes the height the window has left
  // What is typed here would be written (a note, a record's field): closing the window asks before dropping it, also
  // in a window whose other fields are only filters. None: a note (a memo) is, and in a window that asks before
  // discarding (SetPerguntarAoDescartar) every parameter is.
  std::optional<bool> Trabalho{};
};

// What a dictionary entry gives the parameters that name it.
struct TnEntradaDicionario {
  TnTipoParametro Tipo = TnTipoParametro::Texto;
  QString Caption{};
  QString Opcoes{};
  QString LookUp{};
  // Another entry whose codes, typed in a parameter of the same dialog, narrow this one's look-up to the rows of
  // those codes (the establishments of the typed companies); the look-up has a column of that entry's name.
  QString LookUpPor{};
  qint64 Minimo = 0;
  qint64 Maximo = 999999999;
};

// What changed, for the form that follows the data module.
enum class TnAlteracaoPowerParam : quint8 {
  Valor, Caption, Habilitado, Visivel, Obrigatorio, Opcoes, Modelo,  // of a parameter
  CaptionDialogo, Mensagens, ArvoreMensagens, ToolButtons, Acoes, Tabs, TabAtual, Foco, Fechar, TextoExplicativo
};

// A parameter: its definition and value. It stands for the parameter's control, so that dialogs and view models
// read and write values, options and states the same way with or without a window.
class TnParam {
public:
  TnParam(TnDMPowerParam& ADono, const TnDefParametro& ADef);
  TnParam(const TnParam&) = delete;
  TnParam& operator=(const TnParam&) = delete;

  TnDMPowerParam& Dono() const { return FDono; }
  const QString& Nome() const { return FNome; }
  TnTipoParametro Tipo() const { return FTipo; }
  const QString& Dicionario() const { return FDicionario; }
  const QString& Separador() const { return FSeparador; }
  bool OcupaAltura() const { return FOcupaAltura; }
  // What the user types here is work that closing must not drop unasked (TnDefParametro::Trabalho).
  bool Trabalho() const;
  qint64 Minimo() const { return FMinimo; }
  qint64 Maximo() const { return FMaximo; }
  // The caption, or the name when it has none (messages).
  QString CaptionOuNome() const;

  const QString& Caption() const { return FCaption; }
  bool Obrigatorio() const { return FObrigatorio; }
  bool Habilitado() const { return FHabilitado; }
  bool Visivel() const { return FVisivel; }
  void SetCaption(const QString& ACaption);
  void SetObrigatorio(bool AValor);
  void SetHabilitado(bool AValor);
  void SetVisivel(bool AValor);

  // ---- options (combo, check list) -------------------------------------------------------------------------------
  const QList<TnOpcaoParametro>& Opcoes() const { return FOpcoes; }
  // Replaces the options ("label=value" items separated by ";" or line breaks; an item without "=" is its own
  // value). Checked or chosen values that still exist stay; the others go, quietly.
  void SetOpcoes(const QString& ANomeValores);
  void SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes);
  // The position of the option with that value, -1 when none.
  int IndiceOpcao(const QString& AValor) const;
  static QList<TnOpcaoParametro> InterpretarOpcoes(const QString& ANomeValores);

  // ---- value -----------------------------------------------------------------------------------------------------
  // Null for an empty (blank) text, an empty date, no option chosen, nothing checked. Yes/no is never null.
  bool IsNull() const;
  // The value as kept: QString for texts, codes and combos; qlonglong for integers and yes/no; QDate for dates and
  // month-years; QStringList for check lists; invalid when null.
  QVariant Value() const { return FValor; }
  // 0 when null; a text that is not an integer raises EnParam.
  int GetAsInteger() const { return static_cast<int>(GetAsLargeInt()); }
  qint64 GetAsLargeInt() const;
  // Dates "dd/MM/yyyy", month-years "MM/yyyy", yes/no "1"/"0", check lists "v;v"; "" when null.
  QString GetAsString() const;
  // Invalid when null; a text that is not a date raises EnParam.
  QDate GetAsDate() const;
  bool GetAsBoolean() const { return GetAsLargeInt() == 1; }
  // Check lists: the checked values and their captions, in option order.
  QStringList GetValoresMarcados() const;
  QStringList GetOpcoesMarcadas() const;
  // What the control shows: the chosen option's caption for combos, GetAsString otherwise.
  QString TextoExibicao() const;

  // Every setter converts to the kind (a value that does not fit raises EnParam and changes nothing), lets the
  // form follow and, as ANotificar says, runs the dialog's change handlers.
  void SetValue(const QVariant& AValor, TnNotificacao ANotificar = TnNotificacao::SeMudou);
  void SetAsInteger(qint64 AValor, TnNotificacao ANotificar = TnNotificacao::SeMudou);
  void SetAsString(const QString& AValor, TnNotificacao ANotificar = TnNotificacao::SeMudou);
  void SetAsDate(const QDate& AValor, TnNotificacao ANotificar = TnNotificacao::SeMudou);
  void SetAsBoolean(bool AValor, TnNotificacao ANotificar = TnNotificacao::SeMudou);
  void SetValoresMarcados(const QStringList& AValores, TnNotificacao ANotificar = TnNotificacao::SeMudou);
  void Clear(TnNotificacao ANotificar = TnNotificacao::SeMudou);
  // The value converted to this parameter's kind, without storing it; raises EnParam when it does not fit.
  QVariant Converter(const QVariant& AValor) const;

  // ---- look-up (link kinds) --------------------------------------------------------------------------------------
  const QString& LookUp() const { return FLookUp; }
  void SetLookUp(const QString& AClasse) { FLookUp = AClasse; }
  const QString& Filtro() const { return FFiltro; }
  void SetFiltro(const QString& AFiltro) { FFiltro = AFiltro; }
  // Runs when the look-up asks for its condition, with the base filter; may replace it.
  std::function<void(TnParam& AParam, QString& AFiltro)> OnDepoisCriarFiltro;
  // The condition the look-up is to use: the base filter, after OnDepoisCriarFiltro.
  QString FiltroLookUp();
  // Runs on the look-up's data module once it is made, before it shows: a look-up that opens empty and is filled
  // through an operation of its own gets its rows here.
  std::function<void(TnParam& AParam, TnDataModule& ALookUp)> OnPrepararLookUp;
  // What the user is told when no look-up can be offered for this parameter.
  QString MensagemSemLookUp() const;
  // What the codes of a link parameter stand for, as its look-up names them (the column its dictionary entry
  // shows, else the look-up's first text column): "Padaria Pão Dourado" for one code, "1 - Padaria...; 3 - Clínica..."
  // for several (four at most, then how many more). Empty without a look-up, without codes or for unknown codes.
  QString DescricaoCodigos() const;

  // ---- grid ------------------------------------------------------------------------------------------------------
  QAbstractItemModel* Modelo() const { return FModelo; }
  void SetModelo(QAbstractItemModel* AModelo);  // not owned
  // A grid whose state (columns, row colours, current row) the dialog keeps in a grid manager (not owned): a form
  // made afterwards shows it through the grid widget bound to that manager instead of a plain table.
  TnGerentecxGrid* GerenteGrid() const { return FGerenteGrid; }
  void SetGerenteGrid(TnGerentecxGrid* AGerente);

private:
  void Avisar(TnAlteracaoPowerParam AAlteracao);
  [[noreturn]] void ErroValor(const QString& ATexto) const;
  // The look-up's condition before the dialog's own handler: the base filter, narrowed by the codes typed in the
  // parameter it follows.
  QString FiltroBase() const;

  TnDMPowerParam& FDono;
  QString FNome;
  TnTipoParametro FTipo;
  QString FDicionario;
  QString FCaption;
  QString FSeparador;
  bool FOcupaAltura = false;
  std::optional<bool> FTrabalho;
  bool FObrigatorio;
  bool FHabilitado;
  bool FVisivel;
  qint64 FMinimo;
  qint64 FMaximo;
  QList<TnOpcaoParametro> FOpcoes;
  QVariant FValor;
  QString FLookUp;
  QString FFiltro;
  QString FLookUpPor;
  QAbstractItemModel* FModelo = nullptr;
  TnGerentecxGrid* FGerenteGrid = nullptr;
};

// A button of the dialog's toolbar.
class TnToolButton {
public:
  TnToolButton(TnDMPowerParam& ADono, QString ACaption, QString AHint, QString AImagem, QString AAtalho,
               std::function<void()> AAcao);
  TnToolButton(const TnToolButton&) = delete;
  TnToolButton& operator=(const TnToolButton&) = delete;

  const QString& Caption() const { return FCaption; }
  const QString& Hint() const { return FHint; }
  const QString& Imagem() const { return FImagem; }  // image name (or the suite's image number as text)
  const QString& Atalho() const { return FAtalho; }  // "Ctrl+F3", "F11"
  bool Habilitado() const { return FHabilitado; }
  bool Visivel() const { return FVisivel; }
  void SetCaption(const QString& ACaption);
  void SetHint(const QString& AHint);
  void SetHabilitado(bool AValor);
  void SetVisivel(bool AValor);
  std::function<void()> Acao;
  // Runs the action as a click does; false (nothing run) while disabled, hidden or without action.
  bool Executar();

private:
  TnDMPowerParam& FDono;
  QString FCaption, FHint, FImagem, FAtalho;
  bool FHabilitado = true;
  bool FVisivel = true;
};

struct TnMensagem {
  TnTipoMensagem Tipo = TnTipoMensagem::tmInformacao;
  QString Texto;
};

struct TnNoMensagem {
  TnTipoMensagem Tipo = TnTipoMensagem::tmInformacao;
  QString Texto;
  TnNoMensagem* Pai = nullptr;
  std::vector<std::unique_ptr<TnNoMensagem>> Filhos;
};

class TnDMPowerParam : public TnDataModule {
public:
  using TnEventoParam = std::function<void(TnParam& AParam)>;
  // Asks the user for a look-up value: AValor comes with the current text and, on true, holds the choice.
  using TnLookUp = std::function<bool(TnParam& AParam, const QString& AFiltro, QString& AValor)>;
  using TnObservador = std::function<void(TnParam* AParam, TnAlteracaoPowerParam AAlteracao)>;

  TnDMPowerParam();
  ~TnDMPowerParam() override;

  // ---- parameters ------------------------------------------------------------------------------------------------
  // Adds a parameter at the end; a name already used (without regard to case) or a blank one raises.
  TnParam& AddParam(const TnDefParametro& ADef);
  // The parameter of that name (without regard to case); raises EnParam when there is none.
  TnParam& Param(const QString& ANome) const;
  // The parameter standing for the control of that name, or nullptr.
  TnParam* EdFindFieldControl(const QString& ANome) const;
  const std::vector<std::unique_ptr<TnParam>>& Params() const { return FParams; }
  int ParamCount() const { return static_cast<int>(FParams.size()); }

  void EdEnabledField(const QString& ANome, bool AValor) { Param(ANome).SetHabilitado(AValor); }
  bool EdEnabledField(const QString& ANome) const { return Param(ANome).Habilitado(); }
  void EdRequiredField(const QString& ANome, bool AValor) { Param(ANome).SetObrigatorio(AValor); }
  bool EdRequiredField(const QString& ANome) const { return Param(ANome).Obrigatorio(); }
  void EdVisibleField(const QString& ANome, bool AValor) { Param(ANome).SetVisivel(AValor); }
  bool EdVisibleField(const QString& ANome) const { return Param(ANome).Visivel(); }
  // Empties every visible parameter without running the change handlers.
  void LimparParams();

  // The dictionary of parameter kinds. Ships with DICSIMNAO, DICDATA, DICDATACX, DICDATAMESANO, DICINTEIRO,
  // DICINTEIRO4, DICTEXTO, DICMEMO, CODIGOEMPRESA, CODIGOESTAB, DICDIRETORIO (a folder) and DICARQUIVOABRIR (a file
  // to read); registering a name again replaces its entry.
  static void RegistrarDicionario(const QString& ANome, const TnEntradaDicionario& AEntrada);
  static std::optional<TnEntradaDicionario> EntradaDicionario(const QString& ANome);

  // ---- events ----------------------------------------------------------------------------------------------------
  // Run the dialog's handlers as the user's change, entering or leaving of that parameter does.
  void DoParamChange(TnParam& AParam);
  void DoParamEnter(TnParam& AParam);
  void DoParamExit(TnParam& AParam);
  // Called after the virtual handlers, for listeners that are not subclasses.
  TnEventoParam OnParamChange;
  TnEventoParam OnParamEnter;
  TnEventoParam OnParamExit;

  // ---- configuration and form ------------------------------------------------------------------------------------
  // AntesConfigurar and DepoisConfigurar, once per instance.
  void Configurar();
  bool Configurado() const { return FConfigurado; }
  // Configures (once), then makes the form, or gives the one that exists. The data module keeps a pointer and
  // destroys the form with itself; a Qt parent may own it as well. Raises when no widget part installed the forms.
  TnFrmPowerParam* CriarForm(QWidget* AParent = nullptr);
  TnFrmPowerParam* Form() const;
  void DestruirForm();
  // Opened from a menu: the dialog's form (CriarForm).
  QWidget* FormMenu(QWidget* AParent) override;
  // A progress frame over the form, for a long job the dialog runs; nullptr without a form.
  std::unique_ptr<InProgresso> CriarProgressoForm() const;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& ACaption);
  // A sentence or two above the parameters saying what the dialog does (one with few or no parameters would
  // otherwise show only OK and Fechar), or what it is about to work on; the form follows.
  void SetTextoExplicativo(const QString& ATexto);
  const QString& TextoExplicativo() const { return FTextoExplicativo; }
  // Asks the form to put the focus on the parameter's control (nothing without a form).
  void FocarParametro(const QString& ANome);
  // Closes the form, accepted; without a form it only records it (Fechado).
  void Fechar();
  bool Fechado() const { return FFechado; }
  // With no message to show, the form closes itself after a successful Executar.
  void SetFecharAposExecutar(bool AValor) { FFecharAposExecutar = AValor; }
  bool GetFecharAposExecutar() const { return FFecharAposExecutar; }
  // Closing the form (Esc, Fechar, the title bar) while it holds typed work that OK or Gravar did not take asks
  // "Descartar as alterações?" first; off for a window whose fields are only a query's filters.
  void SetPerguntarAoDescartar(bool AValor) { FPerguntarAoDescartar = AValor; }
  bool GetPerguntarAoDescartar() const { return FPerguntarAoDescartar; }
  // Off: Esc does not close the form (a working window the user keeps open); Fechar still does.
  void SetFecharComEsc(bool AValor) { FFecharComEsc = AValor; }
  bool GetFecharComEsc() const { return FFecharComEsc; }
  // The size its window opens at, at the least, where the screen has the room (a larger size the user left it at
  // stays); empty: the size its fields ask for.
  void SetTamanhoAbertura(int ALargura, int AAltura) { FTamanhoAbertura = {ALargura, AAltura}; }
  std::pair<int, int> GetTamanhoAbertura() const { return FTamanhoAbertura; }
  // Work of the dialog's own that closing would lose (besides what the user typed into the parameters).
  virtual bool TemTrabalhoNaoGravado() const { return false; }
  // Before a step that drops that work (closing, opening another record over it), with ADigitado: the user typed
  // into the parameters too. Asks "Descartar as alterações?" when there is something to lose; true to go on.
  bool PodeDescartar(bool ADigitado = false) const;
  // Asked when the user closes the form (Esc, Fechar, the title bar), before the question about typed work: false
  // keeps it open (a dialog that must be answered asks its own question here).
  virtual bool PodeFechar() { return true; }

  // ---- execution -------------------------------------------------------------------------------------------------
  // The framework's part: empties the message list and tree, refuses an empty required parameter that the user
  // can fill (visible and enabled) and a malformed code list, then ValidarDado. Subclasses override, call this
  // first and then do their work.
  virtual void Executar();

  // ---- save and cancel actions -----------------------------------------------------------------------------------
  void SetActionGravar(bool AValor);
  bool GetActionGravar() const { return FActionGravar; }
  void SetActionCancelar(bool AValor);
  bool GetActionCancelar() const { return FActionCancelar; }
  // Whether there is something to save: the save action is enabled only then.
  void SetTemAlteracao(bool AValor);
  bool GetTemAlteracao() const { return FTemAlteracao; }
  // The save action: empties the message list, then actGravarExecute; false when the action is absent or there
  // is nothing to save.
  bool Gravar();
  // The cancel action: actCancelarExecute; false when the action is absent.
  bool Cancelar();

  // ---- tool buttons ----------------------------------------------------------------------------------------------
  TnToolButton& CriarToolButton(const QString& ACaption, const QString& AHint, const QString& AImagem,
                                const QString& AAtalho, std::function<void()> AAcao);
  const std::vector<std::unique_ptr<TnToolButton>>& ToolButtons() const { return FToolButtons; }
  TnToolButton* ToolButton(const QString& ACaption) const;  // by caption, without regard to case

  // ---- messages --------------------------------------------------------------------------------------------------
  void Msg(const QString& ATexto) { Msg(TnTipoMensagem::tmInformacao, ATexto); }
  void Msg(TnTipoMensagem ATipo, const QString& ATexto);
  const std::vector<TnMensagem>& Mensagens() const { return FMensagens; }
  void LimparMensagens();
  void SetMsgExibir(bool AValor);
  bool GetMsgExibir() const { return FMsgExibir; }

  // Adds a node under APai (a root when null) and gives it back for its children.
  TnNoMensagem* MsgTree(TnTipoMensagem ATipo, const QString& ATexto, TnNoMensagem* APai = nullptr);
  const std::vector<std::unique_ptr<TnNoMensagem>>& ArvoreMensagens() const { return FArvore; }
  void LimparArvoreMensagens();
  void SetMsgTreeExibir(bool AValor);
  bool GetMsgTreeExibir() const { return FMsgTreeExibir; }

  // ---- look-up ---------------------------------------------------------------------------------------------------
  // Offers the look-up of a link parameter (the form's button): the system's folder or file chooser for DICDIRETORIO
  // and DICARQUIVOABRIR, else this dialog's OnLookUp, else the program's service. On a choice the value is set as
  // the user's change. False when nothing was chosen or no look-up exists.
  bool PesquisarLookUp(TnParam& AParam);
  TnLookUp OnLookUp;
  static void DefinirServicoLookUp(TnLookUp AServico);
  static bool TemServicoLookUp();

  // ---- the form follows through observers ------------------------------------------------------------------------
  [[nodiscard]] TnConexao Observar(TnObservador AObservador) { return FObservadores.Conectar(std::move(AObservador)); }
  void Avisar(TnParam* AParam, TnAlteracaoPowerParam AAlteracao) { FObservadores(AParam, AAlteracao); }

protected:
  // Before and after the set-up; DepoisConfigurar is the place for view models and handlers.
  virtual void AntesConfigurar() {}
  virtual void DepoisConfigurar() {}
  // For each form made, once its controls exist: what needs widgets (tab pages, extra panels).
  virtual void ConfigurarForm(TnFrmPowerParam& AForm) { (void)AForm; }
  // The dialog's own checks, after the required parameters.
  virtual void ValidarDado() {}
  // The dialog's handlers of its parameters' change, entering and leaving.
  virtual void npqPowerParamParamChange(TnParam& AParam) { (void)AParam; }
  virtual void npqPowerParamParamEnter(TnParam& AParam) { (void)AParam; }
  virtual void npqPowerParamParamExit(TnParam& AParam) { (void)AParam; }
  virtual void actGravarExecute() {}
  virtual void actCancelarExecute() {}
  // Runs after DepoisConfigurar (the variants hook their own set-up here).
  virtual void ConfiguracaoConcluida() {}

private:
  std::vector<std::unique_ptr<TnParam>> FParams;
  std::vector<std::unique_ptr<TnToolButton>> FToolButtons;
  std::vector<TnMensagem> FMensagens;
  std::vector<std::unique_ptr<TnNoMensagem>> FArvore;
  TnEvento<TnParam*, TnAlteracaoPowerParam> FObservadores;
  struct TnFormRef;
  std::unique_ptr<TnFormRef> FForm;
  QString FCaption;
  QString FTextoExplicativo;
  bool FConfigurado = false;
  bool FFechado = false;
  bool FFecharAposExecutar = false;
  bool FPerguntarAoDescartar = true;
  std::pair<int, int> FTamanhoAbertura{0, 0};
  bool FFecharComEsc = true;
  bool FActionGravar = false;
  bool FActionCancelar = false;
  bool FTemAlteracao = true;
  bool FMsgExibir = false;
  bool FMsgTreeExibir = false;
};

// How parameter forms are made. The framework's widget part installs it when it loads (ui/nFrmPowerParam_U.cpp), so
// that a data module asks for its form by this alone and runs where no widget may exist.
class InFormsPowerParam {
public:
  virtual ~InFormsPowerParam() = default;
  // A new form following ADM, a child of AParent when given.
  virtual TnFrmPowerParam* Criar(TnDMPowerParam& ADM, QWidget* AParent) = 0;
  // The form as the object whose destruction ends it (the data module watches it).
  virtual QObject* Objeto(TnFrmPowerParam& AForm) = 0;
  // A page of a tab dialog's form.
  virtual QWidget* PaginaTab(TnFrmPowerParam& AForm, int AIndice) = 0;
  // The framework's progress frame over the form.
  virtual std::unique_ptr<InProgresso> CriarProgresso(TnFrmPowerParam& AForm) = 0;
  // The form as the window a main window shows.
  virtual QWidget* Janela(TnFrmPowerParam& AForm) = 0;

  static void Definir(std::shared_ptr<InFormsPowerParam> AForms);
  static InFormsPowerParam* Instalado();
};

// What a module's widget part adds to the forms of one registered class (the contents of the dialog's own tab pages,
// panels beside the parameters, custom painting): it runs after the data module's ConfigurarForm, for each form
// made. The widget part keeps one of these for as long as its library is loaded, so that the data module never
// includes a widget. Matched by the instance's registered class name (ClassName), without regard to case: an
// instance that the registry did not make gets none.
class TnConfiguracaoFormClasse {
public:
  using TnConfigurar = std::function<void(TnDMPowerParam& ADM, TnFrmPowerParam& AForm)>;
  // A class that has one already raises "A classe '%1' já tem a configuração do formulário.".
  TnConfiguracaoFormClasse(const QString& AClasse, TnConfigurar AConfigurar);
  // Taken as the class's own type; an instance of that name and of another type raises when its form is made.
  template <class T>
  TnConfiguracaoFormClasse(const QString& AClasse, void (*AConfigurar)(T& ADM, TnFrmPowerParam& AForm))
      : TnConfiguracaoFormClasse(AClasse, [AConfigurar, AClasse](TnDMPowerParam& ADM, TnFrmPowerParam& AForm) {
          auto* dm = dynamic_cast<T*>(&ADM);
          if (!dm) ErroTipo(AClasse);
          AConfigurar(*dm, AForm);
        }) {}
  ~TnConfiguracaoFormClasse();
  TnConfiguracaoFormClasse(const TnConfiguracaoFormClasse&) = delete;
  TnConfiguracaoFormClasse& operator=(const TnConfiguracaoFormClasse&) = delete;

  // The configuration of that class; an empty function when it has none.
  static TnConfigurar Da(const QString& AClasse);

private:
  [[noreturn]] static void ErroTipo(const QString& AClasse);
  QString FChave;
};

// With tab pages: the parameters on the first tab ("Parâmetros"), the dialog's own pages after it.
class TnDMPowerParamTab : public TnDMPowerParam {
public:
  // Adds a page and gives its index (the parameters' page is 0).
  int CriarTab(const QString& ACaption);
  QStringList Tabs() const;  // captions, the parameters' page first
  int TabAtual() const { return FTabAtual; }
  // Shows that page; MudouTab and OnMudarTab run when it changes (the form's tab bar comes here too).
  void SetTabAtual(int AIndice);
  // The page's widget in the form, nullptr without a form.
  QWidget* PaginaTab(int AIndice) const;
  std::function<void(int AIndice)> OnMudarTab;
  void SetCaptionTabParametros(const QString& ACaption) { FCaptionParametros = ACaption; }

protected:
  virtual void MudouTab(int AIndice) { (void)AIndice; }

private:
  QString FCaptionParametros = QStringLiteral("Parâmetros");
  QStringList FTabs;
  int FTabAtual = 0;
};

// With a grid under the parameters (the dialog's results). The grid manager holds the grid's whole state without a
// window and is made on first request; each form shows it through a grid widget of its own, so its columns and
// layout live as long as the dialog.
class TnDMPowerParamcxGrid : public TnDMPowerParam {
public:
  TnDMPowerParamcxGrid();
  ~TnDMPowerParamcxGrid() override;

  TnGerentecxGrid* GetGerenteGrid();
  // What the grid shows (not owned): a client dataset, or any table model (the grid manager's SetDataSet and
  // SetModelo).
  void SetDataSetGrid(TnClientDataSet* ADataSet);
  void SetModeloGrid(QAbstractItemModel* AModelo);

protected:
  // The grid's set-up, after DepoisConfigurar.
  virtual void ConfigurarCxGrid() {}
  void ConfiguracaoConcluida() override { ConfigurarCxGrid(); }

private:
  std::unique_ptr<TnGerentecxGrid> FGerente;
};
