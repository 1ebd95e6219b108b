#pragma once
// TnDMClientDataSet: the registration data module. A client dataset fed by a provider, described once in the
// subclass's constructor: the module (command text, caption, form kind, key, indexes), its typed fields with their
// Definicao block (dictionary, sequence, look-up, combo values, control kind, page, group, change and exit handlers)
// and, in DepoisConfigurar, its details and where they go. Everything a registration screen does lives here and runs
// without a window: new, save, cancel, delete, validation bound to the field in the order declared, duplicate keys
// answered by the module's own message, details linked by the master's key and saved with it in one transaction,
// link codes checked against their look-up, option lists, pages and tool buttons switched at run time. The forms (a
// record form, an editable grid, a read-only grid, the modal look-up) are generated from the declaration by the
// framework's widget part, which installs how they are made (InFormsCadastro).
//
// Modes, by instance suffix: "" normal; "config" one company copy; "lote" embedded in a batch alteration, which
// never writes to the database. A live instance (CriarDM) has its suffix from the registry; a new one (CriarDMNovo)
// takes its mode with DefinirSufixo before it is configured. Details carry their master's suffix: those of a live
// master are live instances of the registry, those of a new one belong to it, so that two instances of one class
// never share a detail.
//
// Fields bind to the command text's columns by name.
//
// Its code is cut by what it holds: the statements it reads (app/nSqlCadastro_U.h), the values and numbers of a new
// row (nNumeracaoCadastro_U.cpp), the saving (nGravacaoCadastro_U.cpp), the links (nVinculosCadastro_U.cpp), the
// picker (nSeletorCadastro_U.cpp) and the cascades (app/nCascataCadastro_U.h); this file keeps the declaration, the
// set-up and loading, the buttons and states, the details and the form.
#include "app/nCascataCadastro_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDataModule_U.h"
#include "app/nDicionarioDados_U.h"
#include "core/nEvento_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nProvider_U.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TnGerentecxGrid;
class TnDMClientDataSet;

// The layout of the generated form.
enum class TnTipoForm : quint8 {
  ntfCadastro,   // record form (no tab pages)
  ntfCadPage,    // record form with tab pages (NomePage) and group boxes (CaptionSeparador)
  ntfCadGrid,    // editable grid
  ntfCadCxGrid,  // editable grid (grouping grid)
  ntfConGrid     // read-only consultation grid
};

enum class TnTipoCampoCad : quint8 { LargeInt, Integer, SmallInt, String, FixedChar, Date, TimeStamp, Blob };

enum class TnTipoControle : quint8 { ntcPadrao, ntcComboBox, ntcMemo, ntcCheckListBox, ntcLinkEdit };

// The Definicao block of a field. Members left empty take the dictionary entry's (app/nDicionarioDados_U.h).
struct TnDefinicaoCampo {
  QString Dicionario{};      // data-dictionary entry: "DICSIMNAO" makes a check box, "DICDATA" a date, "SEQ" numbers
  int DadoEscala = 0;        // digits of ids (14)
  int DadoPrecisao = 0;
  int MaxLength = 0;         // characters; 0: the field's size
  QString NomeSequence{};    // named sequence giving new values
  bool AutoIncrementar = false;
  QString LinkKeyFields{};   // the fields of this module one pick fills ("CODIGOIMPOSTO;VARIACAOIMPOSTO"); empty: this
  QString LinkLookupCadastro{};     // class of the look-up that fills the field
  QString LinkLookupDataSetNome{};
  QString LinkLookupKeyFields{};    // the look-up's columns giving those values, in order; its key when empty
  QString LinkLookupResultField{};  // column shown beside the value
  QString NomesValores{};    // "caption=value" lines (combos, check lists)
  TnTipoControle TipoControle = TnTipoControle::ntcPadrao;
  QString CaptionSeparador{};  // group box holding this field and the next ones, up to the next box or page
  QString NomePage{};          // tab page of a page form; empty: above the pages
  QString Hint{};
  bool Enabled = true;
  // nClientDataSet<COLUMN>Change: after each change of the field's value, by the user or by code.
  std::function<void(TnField&)> OnChange{};
  // The user left the field's editor.
  std::function<void()> OnExit{};
  // Prepares or filters the link's look-up (its rows, its columns) before it opens or checks a typed code.
  std::function<void(TnDMClientDataSet&)> AntesLookUp{};
  // This column shows the description of that link field (its look-up's LinkLookupResultField): read with the rows
  // (a join in the command text), never written, filled again whenever the link's code changes. The grid shows it
  // beside the code; the record form shows it beside the code's editor.
  QString DescricaoDe{};
};

// A field of the module.
struct TnDefCampo {
  QString FieldName{};
  TnTipoCampoCad Tipo = TnTipoCampoCad::String;
  int Size = 0;                 // strings
  QString DisplayLabel{};
  QString Rotulo() const { return TnField::Rotulo(DisplayLabel, FieldName); }  // the caption, or else the name
  bool Required = false;
  bool Visible = true;
  bool ReadOnly = false;
  QVariant DefaultExpression{};
  QString EditFormat{};
  std::optional<qint64> MinValue{};
  std::optional<qint64> MaxValue{};
  QString ConstraintErrorMessage{};  // message of a failed min/max or custom constraint
  // Checked at its place among the module's checks (AddValidacao), before the row is posted.
  std::function<bool(const TnField&)> CustomConstraint{};
  bool InUpdate = true;  // false: not written (joined or computed columns)
  TnDefinicaoCampo Definicao{};
};

// The module.
struct TnDefModulo {
  QString CommandText{};
  QString Caption{};
  TnTipoForm TipoForm = TnTipoForm::ntfCadastro;
  QString CadCons{};       // the paired class: a DM names its DC, a DC its DM
  QString Tabela{};        // table written; empty: the one after FROM in the command text
  QString Indexs{};        // client-side index fields, ";"-separated
  QString OrdemCaption{};
  bool PodeAlterarChave = false;
  bool LogChanges = true;  // false: rows are read only (consultations and some details)
  // A look-up filled by an operation of its own (the filter of the screen that opens it): it opens with no rows, and
  // the rows of a condition (the codes a field names) are still read from its command text.
  bool AbreVazio = false;
};

// What changed, for the form that follows the module.
enum class TnAlteracaoCadastro : quint8 {
  Habilitado, Visivel, Obrigatorio, SomenteLeitura, Opcoes,  // of a field
  Botoes, Controles, ToolButtons, Caption, Foco, Fechar,
  Paginas,   // the field pages shown, the tab headers
  Detalhes   // the detail pages shown
};

enum class TnBotaoCadastro : quint8 { Novo, Gravar, Cancelar, Excluir };

// An item of a tool button's drop-down menu.
struct TnItemMenuCadastro {
  QString Caption;
  std::function<void()> Acao;
};

// A button of the module's tool bar (CriarToolButton). With Menu, a click drops the menu down under the button.
// Habilitado is switched at run time through SetToolButtonHabilitado; ComLinhas and ComMestreGravado are states the
// framework works out itself whenever the rows change (ToolButtonHabilitado). The form follows all three.
struct TnToolButtonCadastro {
  QString Caption, Hint, Imagem, Atalho;
  std::function<void()> Acao;
  std::vector<TnItemMenuCadastro> Menu;
  bool Habilitado = true;
  TnDireitos Direitos = 0;  // the rights it was offered under (any of these bits); 0: everyone
  bool ComLinhas = false;         // enabled only while the module's grid shows rows
  bool ComMestreGravado = false;  // enabled only while the master's current row is saved (a detail's button)
};

// A tool button declared whole (CriarToolButton), with the states the framework keeps for it.
struct TnDefToolButton {
  QString Caption{}, Hint{}, Imagem{}, Atalho{};
  std::function<void()> Acao{};
  TnDireitos Direitos = 0;  // offered only when the user's rights on the module's action hold one of these bits
  bool ComLinhas = false;
  bool ComMestreGravado = false;
};

// A picker on a detail (CriarSeletor): a look-up opened in multi-select, without the members the detail already
// holds; each row marked (the current one when none is) becomes a row of the detail, its columns mapped to the
// detail's fields, and the rows are saved at once. Offered with the insert right (TnDireitoCadastro::Inserir) and
// enabled while the master's row is saved.
struct TnDefSeletor {
  QString Caption{}, Hint{};
  QString Imagem = QStringLiteral("327");
  QString Atalho = QStringLiteral("Ctrl+F3");
  QString LookUp{};  // the look-up's class
  // The detail's fields filled, each from a column of the look-up: "FIELD=COLUMN;..." ("FIELD" alone: the column of
  // the same name). The fields among them that belong to the detail's key tell which members it already holds.
  QString Campos{};
  std::function<void(TnDMClientDataSet&)> AntesLookUp{};  // prepares or filters the look-up before it opens
  // Writes the picked rows itself instead of the detail's own save: it gets them as a look-up's selection text (the
  // values of Campos' columns joined by ",", in parentheses when more than one, rows joined by ";"); the detail is
  // read again afterwards.
  std::function<void(const QString& ASelecao)> Associar{};
};

// A place for details on the master's form (CriarPageControl): at the bottom of the form, with the height given, a
// page control with one page per detail or, LadoALado, the details beside one another.
struct TnPageControlCadastro {
  QString Nome;
  int Altura = 0;  // pixels; 0: it shares the form's room
  bool LadoALado = false;
  std::vector<TnDMClientDataSet*> Detalhes;  // in page order
};

// How registration forms are made; installed by the framework's widget part.
class InFormsCadastro {
public:
  virtual ~InFormsCadastro() = default;
  // AEmbutido: no window of its own, a part of AParent (a detail's page, a frame that embeds the module).
  virtual QWidget* Criar(TnDMClientDataSet& ADM, QWidget* AParent, bool AEmbutido) = 0;
  // The form as the object whose destruction ends it (the data module watches it).
  virtual QObject* Objeto(QWidget* AForm) = 0;
  // The module's grid as a modal look-up (TnFrmConGrid); true on OK. AMultiplo: rows can be marked.
  virtual bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) = 0;
  // The module's registration form, modally, until the user closes it.
  virtual void MostrarModal(TnDMClientDataSet& ADM) { (void)ADM; }
  static void Definir(std::shared_ptr<InFormsCadastro> AForms);
  static InFormsCadastro* Instalado();
};

class TnDMClientDataSet : public TnDataModule {
public:
  TnDMClientDataSet();
  ~TnDMClientDataSet() override;

  // ---- declaration -----------------------------------------------------------------------------------------------
  void DefinirModulo(const TnDefModulo& AModulo);
  const TnDefModulo& Modulo() const { return FModulo; }
  // Adds a field at the end; a name used twice raises. What the field leaves empty its dictionary entry fills
  // (caption, size, mask, sequence, enumerated captions); its constraints take their place among the checks.
  TnField& AddCampo(const TnDefCampo& ADef);
  const TnDefCampo& DefCampo(const QString& ANome) const;  // raises for an unknown name
  bool TemCampo(const QString& ANome) const;
  const QString& Caption() const { return FModulo.Caption; }
  void SetCaption(const QString& ACaption);
  TnTipoForm TipoForm() const { return FModulo.TipoForm; }
  // A check of the row before it is posted, at this place among the fields' constraints: the message of a refusal
  // (raised as EnField on ACampo), empty when the row passes. The first failure wins; the required fields are checked
  // before all of them and ValidarDado after.
  void AddValidacao(const QString& ACampo, std::function<QString()> AVerificar);
  // The query form class (look-ups name theirs, "TnFrmConGridInativo"); informational.
  QString ClasseFormConsulta;

  TnClientDataSet& nClientDataSet() { return *FCds; }
  const TnClientDataSet& nClientDataSet() const { return *FCds; }
  TnDataSetProvider& nDataSetProvider() { return *FProvider; }
  TnField& FieldByName(const QString& ANome) { return FCds->FieldByName(ANome); }
  // The grid state of the module's grid (forms bind their grid widget to it); its columns of combos, yes/no and
  // check lists edit with their own editor kind.
  TnGerentecxGrid& GerenteGrid();

  // ---- the hooks, in slot order ----------------------------------------------------------------------------------
  // Reads the rows again.
  virtual void Refresh();
  // 1 registration, 2 consultation.
  virtual int PegarTipoObjeto() const { return 1; }
  // A detail: its column holding the master's key.
  virtual QString GetDetailKeys() const { return {}; }
  virtual void AntesConfigurar() {}
  virtual void DepoisConfigurar() {}
  // After a field's editor was configured.
  virtual void ConfigurarCampo(TnField& AField) { (void)AField; }
  // Values of a new row: defaults, the master's key, and the number of every field declared AutoIncrementar or of
  // the dictionary's "SEQ": from its named sequence when it has one, else the highest number plus one within the
  // row's group (a detail's master, the rest of the key, or the whole table), shown now and taken again inside the
  // save's transaction, where two desktops never get the same (the details' rows follow the number).
  virtual void ConfigurarAutoValor();
  // Key columns, ";"-separated.
  virtual QString ChavePrimaria() const { return QStringLiteral("ID"); }
  // The current row's own checks before it is posted, after the declared ones; raise EnField to refuse it.
  virtual void ValidarDado() {}
  // Prepares SQLAtual() from the command text before the dataset opens; overrides call this first.
  virtual void PrepararSQL();

  // ---- dataset and provider events -------------------------------------------------------------------------------
  void DataModuleCreate() override;
  virtual void DataModuleDestroy() {}
  virtual void nClientDataSetNewRecord(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetAfterOpen(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetBeforeEdit(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetAfterEdit(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetBeforePost(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetAfterPost(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetAfterDelete(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetBeforeCancel(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetBeforeRefresh(TnClientDataSet& ADataSet) { (void)ADataSet; }
  virtual void nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) { (void)ADataSet; }
  // Each applied row, update kind 0 modify, 1 insert, 2 delete; the dataset sits on the row (OldValue readable).
  virtual void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) {
    (void)ADataSet, (void)AKind, (void)AApplied;
  }
  virtual void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) {
    (void)ADataSet, (void)AKind;
  }
  // After this module's changes were written (the transaction that wrote them is over): what follows from them
  // outside the dataset (details to read again).
  virtual void nDataSetProviderAfterApplyUpdates(TnClientDataSet& ADataSet) { (void)ADataSet; }

  // ---- mode ------------------------------------------------------------------------------------------------------
  // The mode of a new instance (CriarDMNovo), before it is configured: "lote" or "config". A live instance keeps the
  // suffix it is registered under; a configured one keeps its mode (both raise).
  void DefinirSufixo(const QString& ASufixo);
  bool EhLote() const;
  bool EhConfig() const;
  // Company-copy editing ("config"): a new instance takes the mode "config", loads the single row AId (the
  // templates' condition "ownerid is null" of the command text becomes "id=" and the id) and shows the form modally,
  // with the rights control of the module's action off meanwhile and back as it was on every path.
  void EditarRegistroConfiguracao(qint64 AId);

  // ---- set-up and loading ----------------------------------------------------------------------------------------
  // AntesConfigurar and DepoisConfigurar, once.
  void Configurar();
  bool Configurado() const { return FConfigurado; }
  // PrepararSQL, then the rows of SQLAtual(); the same again when open. A detail reads only the rows of its
  // master's rows: those whose GetDetailKeys hold a key of a row of the master's last statement, read once for all
  // of them (a detail that writes its rows, whose link columns are its table's); it reads them again when its master
  // reads another statement.
  void Abrir();
  bool Aberto() const { return FCds->Active(); }
  // The SQL the module reads (after PrepararSQL).
  QString& SQLAtual() { return FSQLAtual; }
  // The rows of the command text satisfying ACondicao (added before ORDER BY, with AND when it has a WHERE).
  void FetchRegistros(const QString& ACondicao);
  // The rows of exactly that SELECT.
  void FetchRegistros2(const QString& ASql);
  void EsvaziarDados();

  // ---- reading again ---------------------------------------------------------------------------------------------
  // A row of this module or of one of its details not written yet: one being edited, changes not applied.
  bool TemAlteracaoPendente() const;
  // Reads its rows and its details' again (F5, "Atualizar", a job that changed its tables) and goes back to the rows
  // it was on, by their keys. Pending changes are asked about first ("Descartar as alterações e ler os registros
  // novamente?": "Não" keeps them and reads nothing), or, without APerguntar, kept: nothing is read. True when it read.
  bool Atualizar(bool APerguntar = true);
  // Drops the unsaved work of this module and its details: the rows as they were read (a window closed over it, once
  // the user said so).
  void DescartarAlteracoes();
  // Undoes the current row's pending change (being edited, new, or changed and not written yet; in a batch
  // alteration only the edit in progress): Esc in a detail's editor. False when the row had none.
  bool DesfazerLinha();
  // The tables its rows and its details' come from (the FROM and JOIN of their command texts), upper-cased.
  QSet<QString> TabelasLidas() const;

  // ---- the form's buttons, headless ------------------------------------------------------------------------------
  // The logged user's rights on the module's action (everything without an action; a detail has its master's).
  TnDireitos Direitos() const;
  // Insertion needs the bit of value 8 (TnDireitoCadastro::Inserir) on the module's action.
  bool PodeInserir() const;
  // Editing and deleting stored rows need a right on the module's action (any bit); a user without one writes
  // nothing through the module. A batch alteration ("lote") never writes and is not asked.
  bool PodeAlterar() const;
  void Novo();
  // Validates, posts and writes to the database the pending changes of this module, of its master when this is a
  // detail saved with it, and of every detail saved with them, in one transaction: a refused row leaves none of them
  // written (the edits stay to be mended). A module in "lote", or while applying is blocked, writes nothing. A refused
  // row raises EnField (the edit stays); a database refusal is shown and that row reverted; false then.
  bool Gravar();
  void Cancelar();
  // Asks first when confirmation is on, naming the row ("Deseja realmente excluir o registro '63 - EFD-Reinf'?");
  // true when the row went.
  bool Excluir();
  // The current row as the user knows it: its code and its name.
  QString DescricaoRegistro() const;
  // Writes the pending changes as Gravar does, without posting first; the number of refused rows.
  int AplicarAlteracoes();

  // ---- fields: states, editors and values -------------------------------------------------------------------------
  void EdEnabledField(const QString& ANome, bool AValor);
  bool EdEnabledField(const QString& ANome) const;
  void EdEnabledField(TnField& AField, bool AValor) { EdEnabledField(AField.FieldName(), AValor); }
  void EdRequiredField(const QString& ANome, bool AValor);
  void EdRequiredField(TnField& AField, bool AValor) { EdRequiredField(AField.FieldName(), AValor); }
  void EdVisibleField(const QString& ANome, bool AValor);
  void EdVisibleField(TnField& AField, bool AValor) { EdVisibleField(AField.FieldName(), AValor); }
  void EdReadOnlyField(const QString& ANome, bool AValor);
  void EdReadOnlyField(TnField& AField, bool AValor) { EdReadOnlyField(AField.FieldName(), AValor); }
  // Whether the user may type in the field now (enabled, not read-only, not a stored key when keys are fixed).
  bool CampoEditavel(const QString& ANome) const;
  // Moves the focus to the field (the form follows, once the event that asked has run).
  void EdFocusedField(const QString& ANome);
  const QString& CampoFoco() const { return FCampoFoco; }

  // The editor the field gets: its control kind, else its own options or look-up, else its dictionary entry's kind,
  // else its type's.
  TnTipoEditor TipoEditor(const QString& ANome) const;
  // The options of a combo or check list, as declared or as set last.
  QList<TnOpcaoParametro> Opcoes(const QString& ANome) const;
  // Replaces the options at run time ("caption=value" lines or items separated by ";"), for the module or, from an
  // after-scroll handler, for the current row; the form's editor and the grid's captions follow.
  void SetNomesValores(const QString& ANome, const QString& ANomesValores);
  // The current row's value as the field's editor takes it (Ndicionario::ValorParaEditor).
  QVariant ValorParaEditor(const QString& ANome) const;
  // What the user typed or chose: the row goes into editing (a new one when the module is empty), a link's code is
  // checked against its look-up (an unknown code raises EnField, the field keeps its value; a link of several fields,
  // LinkKeyFields, once all of them hold a value, and again as a whole before the row is posted, where one of them
  // left empty beside the others is refused too), and the value is written (an empty editor clears the field).
  void DigitarValor(const QString& ANome, const QVariant& AValorEditor);
  // The user left the field's editor: its exit handler.
  void SairCampo(const QString& ANome);

  // ---- links -----------------------------------------------------------------------------------------------------
  // The look-up class of a link field (its own, or its dictionary entry's unless the field is a key of this
  // module); empty when it has none.
  QString LookUpCampo(const QString& ANome) const;
  // A new look-up of the field, configured and prepared by the field's AntesLookUp.
  std::unique_ptr<TnDMClientDataSet> CriarLookUp(const QString& ANome);
  // The look-up's LinkLookupResultField for the current row's code; empty without one or for an unknown code.
  QString DescricaoLink(const QString& ANome);
  // Opens the field's look-up modally; the row picked fills the field (or its LinkKeyFields). False on cancel.
  bool PesquisarLink(const QString& ANome);

  // ---- form states -----------------------------------------------------------------------------------------------
  void SetBotaoHabilitado(TnBotaoCadastro ABotao, bool AValor);
  bool BotaoHabilitado(TnBotaoCadastro ABotao) const;
  // The edit panel's controls and the tool bar as a whole: every field takes the value (EdEnabledField), the tool bar
  // and the form's buttons follow it. A field switched afterwards keeps its own value.
  void SetControlesHabilitados(bool AValor);
  bool ControlesHabilitados() const { return FControles; }
  // The two flags that block saving.
  void SetBloqueioAplicar(bool AValor);
  bool BloqueioAplicar1() const { return FBloqueio1; }
  bool BloqueioAplicar2() const { return FBloqueio2; }
  void SetConfirmarExclusao(bool AValor) { FConfirmarExclusao = AValor; }
  bool ConfirmarExclusao() const { return FConfirmarExclusao; }
  // A tool button, offered only when the user's rights on the module's action hold one of the bits of ADireitos
  // (TnDireitoCadastro; 0: to everyone); nullptr when not offered.
  TnToolButtonCadastro* CriarToolButton(const QString& ACaption, const QString& AHint, const QString& AImagem,
                                        const QString& AAtalho, std::function<void()> AAcao, TnDireitos ADireitos = 0);
  TnToolButtonCadastro* CriarToolButton(const TnDefToolButton& ADef);
  const std::vector<std::unique_ptr<TnToolButtonCadastro>>& ToolButtons() const { return FToolButtons; }
  TnToolButtonCadastro* ToolButton(const QString& ACaption) const;
  // Enables or disables a tool button (nothing for a button not offered).
  void SetToolButtonHabilitado(const QString& ACaption, bool AValor);
  // Whether the button can be pressed now: its own switch, and its declared states over the rows as they are.
  bool ToolButtonHabilitado(const TnToolButtonCadastro& ABotao) const;
  bool ToolButtonHabilitado(const QString& ACaption) const;
  // The master's current row is there and written (not new, no pending change); true for a module without master.
  bool MestreGravado() const;

  // A picker button on this detail (TnDefSeletor); nullptr when the user may not insert.
  TnToolButtonCadastro* CriarSeletor(const TnDefSeletor& ADef);
  // What the picker's button does; false when the look-up was cancelled, nothing was chosen or the rows were
  // refused. The rows added are saved at once, all or nothing: a row refused when it is posted or written (its
  // message shown) takes back every row of the pick, none written and none left pending.
  bool Selecionar(const TnDefSeletor& ADef);

  // ---- cascades --------------------------------------------------------------------------------------------------
  // Rows of other tables that go with a deleted row of this module, in the transaction of the delete, before it
  // (and after nDataSetProviderBeforeUpdateRecord, which may still read them); the details are read again once the
  // delete is written.
  void AddCascata(const TnDefCascata& ACascata);
  const std::vector<TnDefCascata>& Cascatas() const { return FCascatas; }

  // The tab pages of the fields (NomePage), in the order the fields first name them.
  QStringList Paginas() const;
  void SetPaginaVisivel(const QString& APagina, bool AValor);
  bool PaginaVisivel(const QString& APagina) const;
  // The tab headers of the field pages; hidden, only the visible page is seen.
  void SetAbasVisiveis(bool AValor);
  bool AbasVisiveis() const { return FAbasVisiveis; }

  // ---- look-up ---------------------------------------------------------------------------------------------------
  void SetEhLookUp(bool AValor) { FEhLookUp = AValor; }
  bool EhLookUp() const { return FEhLookUp; }
  // Shows the module's rows in the modal look-up form; true on OK.
  bool MostrarConsulta(bool AMultiplo);
  // Opens the paired module (CadCons) on the current row: its live instance, positioned on the key.
  TnDMClientDataSet* AbrirCadCons();

  // ---- details ---------------------------------------------------------------------------------------------------
  // A place for details on the form, at its bottom (page control of pages, or side by side).
  TnPageControlCadastro* CriarPageControl(const QString& ANome = {}, int AAltura = 0, bool ALadoALado = false);
  const std::vector<std::unique_ptr<TnPageControlCadastro>>& PageControls() const { return FPageControls; }
  // Creates (or finds) the detail of that class with this module's suffix, linked by AChavesMaster to its
  // GetDetailKeys, on a page of APai (none: the form's default place), and opens it. AGravarComMestre: its changes
  // are written with the master's (Gravar); otherwise it writes its own. Destroyed with this module.
  TnDMClientDataSet* CriarDetalhe(const QString& AClasse, const QString& AChavesMaster = QStringLiteral("ID"),
                                  TnPageControlCadastro* APai = nullptr, bool AGravarComMestre = true);
  const std::vector<TnDMClientDataSet*>& Detalhes() const { return FDetalhes; }
  TnDMClientDataSet* DmMaster() const { return FMaster; }
  bool GravaComMestre() const { return FGravarComMestre; }
  // The page of a detail shown or hidden (class name in any case).
  void SetDetalheVisivel(const QString& AClasse, bool AValor);
  bool DetalheVisivel(const QString& AClasse) const;

  // Rows this detail adds itself as what follows from its master's pending change (the users of a group just chosen)
  // or for display only: AProc runs without the refusal of rows under a new or changed master; such rows are saved
  // together with the master.
  void ExecutarComMestrePendente(const std::function<void()>& AProc);

  // ---- errors ----------------------------------------------------------------------------------------------------
  // The text of the last refused update (cleared by the callers that check it).
  QString MensagemErro;
  // A database refusal of a row while applying. Empty: the framework shows the database's message and reverts.
  std::function<TnReconcileAction(TnClientDataSet&, const EnDatabaseError&, TnUpdateKind)> OnReconcileError;
  // The framework's own answer: the database's message in an error dialog, the row reverted.
  static TnReconcileAction ReconciliarPadrao(const EnDatabaseError& AErro);

  // ---- form ------------------------------------------------------------------------------------------------------
  // The module's form as a window of its own.
  QWidget* CriarForm(QWidget* AParent = nullptr);
  // The module's form inside AParent, without a window (a detail's page, a frame embedding the module).
  QWidget* CriarFormEmbutido(QWidget* AParent);
  QWidget* Form() const;
  void DestruirForm();
  QWidget* FormMenu(QWidget* AParent) override;
  bool PegarEhShowModal() const override { return FShowModal; }
  void SetShowModal(bool AValor) { FShowModal = AValor; }

  [[nodiscard]] TnConexao Observar(std::function<void(const QString&, TnAlteracaoCadastro)> AObservador) {
    return FObservadores.Conectar(std::move(AObservador));
  }
  void Avisar(const QString& ACampo, TnAlteracaoCadastro AAlteracao) { FObservadores(ACampo, AAlteracao); }

private:
  friend class TnSelecaoSeletor;  // Selecionar's steps
  struct TnEstadoCampo {
    TnDefCampo Def;
    std::optional<TnEntradaDicionarioDados> Entrada;  // the dictionary entry it names
    bool Habilitado = true;
    std::optional<QString> NomesValores;  // set at run time
  };
  struct TnValidacao {
    QString Campo;
    std::function<QString()> Verificar;
  };
  TnEstadoCampo& Estado(const QString& ANome);
  const TnEstadoCampo* EstadoConst(const QString& ANome) const;
  void Validar();
  void PreencherSimNaoVazios();
  TnReconcileAction Reconciliar(TnClientDataSet& ADataSet, const EnDatabaseError& AErro, TnUpdateKind AKind);
  bool EhChave(const QString& ANome) const;
  QString Tabela() const;
  bool Escreve() const;
  void RecusarDetalheSemMestreGravado() const;
  static bool NumeroAutomatico(const TnEstadoCampo& AEstado);
  static bool NumeradoNaGravacao(const TnEstadoCampo& AEstado);
  QStringList GrupoDaNumeracao(const QString& ACampo) const;
  std::optional<QString> CondicaoDoGrupo(const QStringList& AGrupo) const;
  qint64 ProximoNumero(const QString& ACampo) const;
  void NumerarNaGravacao(TnClientDataSet& ADataSet);
  void RenumerarDetalhes(const QString& ACampo, const QVariant& AAntes, qint64 ANumero);
  void ConfigurarColunasGrade();
  QStringList CamposDoLink(const QString& ANome) const;
  QStringList ColunasDoLookUp(const QString& ANome, const TnDMClientDataSet& ALookUp) const;
  void ConferirLinks(const QString& ACampo, const QVariant& AValor, const QString& ARecusarEm);
  void LigarDescricoes();
  void AtualizarDescricao(const QString& ACampoDescricao);
  void ExcluirCascatas(TnClientDataSet& ADataSet);
  void ValidarLinksCompostos();
  bool LocalizarNoLookUp(const QString& ANome, TnDMClientDataSet& ALookUp, const QVariantList& AValores);
  TnDMClientDataSet& RaizGravacao();
  void ColetarGravacao(std::vector<TnDMClientDataSet*>& AModulos);
  int AplicarModulos(const std::vector<TnDMClientDataSet*>& AModulos);
  int AplicarSozinho();
  void AposAplicar();
  void EsquecerDetalhe(TnDMClientDataSet* ADetalhe);
  void LerDeNovo();
  QString SqlPeloMestre(const QString& ASql, bool& APelasChaves) const;
  std::optional<QStringList> ChavesDoMestre(const QString& AChaveMestre) const;

  TnDefModulo FModulo;
  std::unique_ptr<TnClientDataSet> FCds;
  std::unique_ptr<TnDataSetProvider> FProvider;
  std::unique_ptr<TnGerentecxGrid> FGerente;
  std::vector<TnEstadoCampo> FCampos;
  std::vector<TnValidacao> FValidacoes;
  std::vector<std::unique_ptr<TnToolButtonCadastro>> FToolButtons;
  std::vector<TnDefCascata> FCascatas;
  bool FExcluiuEmCascata = false;
  bool FDescricoesLigadas = false;
  QSet<QString> FDescricoesDoSeletor;  // the descriptions a picker fills itself, while it adds its rows
  std::vector<std::unique_ptr<TnPageControlCadastro>> FPageControls;
  std::vector<TnDMClientDataSet*> FDetalhes;
  std::vector<std::unique_ptr<TnDataModule>> FDetalhesProprios;  // the details of a new (caller-owned) instance
  TnDMClientDataSet* FMaster = nullptr;
  QString FChavesMaster;
  bool FGravarComMestre = true;
  QSet<QString> FDetalhesOcultos;  // class names, upper-cased
  QSet<QString> FPaginasOcultas;   // page names, upper-cased
  bool FAbasVisiveis = true;
  QHash<QString, QString> FDescricoes;  // link field and code -> description, until the rows are read again
  QString FSQLAtual;
  QString FSqlDoMestre;  // the master's statement a detail's rows were read for; empty: the command's own rows
  bool FPelasChavesDoMestre = false;  // read for the key values of the master's rows: read again as they change
  QString FCampoFoco;
  TnEvento<const QString&, TnAlteracaoCadastro> FObservadores;
  TnConexoes FConexoes;
  struct TnFormRef;
  std::unique_ptr<TnFormRef> FForm;
  bool FConfigurado = false;
  bool FNovo = true, FGravar = true, FCancelar = true, FExcluir = true;
  bool FControles = true;
  bool FBloqueio1 = false, FBloqueio2 = false;
  bool FConfirmarExclusao = true;
  bool FEhLookUp = false;
  bool FShowModal = false;
  bool FPermitirMestrePendente = false;
  std::optional<qint64> FIdConfig;
};
