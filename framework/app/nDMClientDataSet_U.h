#pragma once
// TnDMClientDataSet: the registration data module. A client dataset fed by a provider, described once in the
// subclass's constructor: the module (command text, caption, form kind, key, indexes), its typed fields with their
// Definicao block (dictionary, sequence, look-up, combo values, control kind, page, group) and, in DepoisConfigurar,
// its details. Everything a registration screen does lives here and runs without a window: new, save, cancel,
// delete, validation bound to the field, duplicate keys answered by the module's own message, details linked by the
// master's key. The forms (a record form, an editable grid, a read-only grid, the modal look-up) are generated from
// the declaration by the framework's widget part, which installs how they are made (InFormsCadastro).
//
// Modes, by instance suffix: "" normal; "config" one company copy; "lote" embedded in a batch alteration, which
// never writes to the database.
//
// Fields are declared in the order of the command text's columns.
#include "app/nDataModule_U.h"
#include "core/nEvento_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nProvider_U.h"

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

// The Definicao block of a field.
struct TnDefinicaoCampo {
  QString Dicionario{};      // data-dictionary entry: "DICSIMNAO" makes a check box, "DICDATA" a date...
  int DadoEscala = 0;        // digits of ids (14)
  int DadoPrecisao = 0;
  int MaxLength = 0;         // characters; 0: the field's size
  QString NomeSequence{};    // named sequence giving new values
  bool AutoIncrementar = false;
  QString LinkKeyFields{};
  QString LinkLookupCadastro{};     // class of the look-up that fills the field
  QString LinkLookupDataSetNome{};
  QString LinkLookupKeyFields{};    // column of the look-up's rows taken as value; "ID" when empty
  QString LinkLookupResultField{};  // column shown beside the value
  QString NomesValores{};    // "caption=value" lines (combos)
  TnTipoControle TipoControle = TnTipoControle::ntcPadrao;
  QString CaptionSeparador{};  // group box opened above the field
  QString NomePage{};          // tab page of a page form
  QString Hint{};
  bool Enabled = true;
};

// A field of the module.
struct TnDefCampo {
  QString FieldName{};
  TnTipoCampoCad Tipo = TnTipoCampoCad::String;
  int Size = 0;                 // strings
  QString DisplayLabel{};
  bool Required = false;
  bool Visible = true;
  bool ReadOnly = false;
  QVariant DefaultExpression{};
  QString EditFormat{};
  std::optional<qint64> MinValue{};
  std::optional<qint64> MaxValue{};
  QString ConstraintErrorMessage{};  // message of a failed min/max or custom constraint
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
};

// What changed, for the form that follows the module.
enum class TnAlteracaoCadastro : quint8 {
  Habilitado, Visivel, Obrigatorio, SomenteLeitura,  // of a field
  Botoes, Controles, ToolButtons, Caption, Foco, Fechar
};

enum class TnBotaoCadastro : quint8 { Novo, Gravar, Cancelar, Excluir };

// An item of a tool button's drop-down menu.
struct TnItemMenuCadastro {
  QString Caption;
  std::function<void()> Acao;
};

// A button of the module's tool bar (CriarToolButton). With Menu, a click drops the menu down under the button.
struct TnToolButtonCadastro {
  QString Caption, Hint, Imagem, Atalho;
  std::function<void()> Acao;
  std::vector<TnItemMenuCadastro> Menu;
  bool Habilitado = true;
};

// How registration forms are made; installed by the framework's widget part.
class InFormsCadastro {
public:
  virtual ~InFormsCadastro() = default;
  virtual QWidget* Criar(TnDMClientDataSet& ADM, QWidget* AParent) = 0;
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
  // Adds a field at the end (the command text's next column); a name used twice raises.
  TnField& AddCampo(const TnDefCampo& ADef);
  const TnDefCampo& DefCampo(const QString& ANome) const;  // raises for an unknown name
  bool TemCampo(const QString& ANome) const;
  const QString& Caption() const { return FModulo.Caption; }
  void SetCaption(const QString& ACaption);
  TnTipoForm TipoForm() const { return FModulo.TipoForm; }
  // The query form class (look-ups name theirs, "TnFrmConGridInativo"); informational.
  QString ClasseFormConsulta;

  TnClientDataSet& nClientDataSet() { return *FCds; }
  const TnClientDataSet& nClientDataSet() const { return *FCds; }
  TnDataSetProvider& nDataSetProvider() { return *FProvider; }
  TnField& FieldByName(const QString& ANome) { return FCds->FieldByName(ANome); }
  // The grid state of the module's grid (forms bind their grid widget to it).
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
  // Values of a new row: defaults, sequences, the master's key.
  virtual void ConfigurarAutoValor();
  // Key columns, ";"-separated.
  virtual QString ChavePrimaria() const { return QStringLiteral("ID"); }
  // The current row's own checks before it is posted; raise EnField to refuse it.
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

  // ---- set-up and loading ----------------------------------------------------------------------------------------
  // AntesConfigurar and DepoisConfigurar, once.
  void Configurar();
  bool Configurado() const { return FConfigurado; }
  // PrepararSQL, then the rows of SQLAtual(); the same again when open.
  void Abrir();
  bool Aberto() const { return FCds->Active(); }
  // The SQL the module reads (after PrepararSQL).
  QString& SQLAtual() { return FSQLAtual; }
  // The rows of the command text satisfying ACondicao (added before ORDER BY, with AND when it has a WHERE).
  void FetchRegistros(const QString& ACondicao);
  // The rows of exactly that SELECT.
  void FetchRegistros2(const QString& ASql);
  void EsvaziarDados();

  // ---- the form's buttons, headless ------------------------------------------------------------------------------
  // The logged user's rights on the module's action (everything without an action).
  TnDireitos Direitos() const;
  // Insertion needs rights bit 8 on the module's action.
  bool PodeInserir() const;
  void Novo();
  // Validates, posts and writes to the database (not in "lote", nor while applying is blocked). A refused row
  // raises EnField (the edit stays); a database refusal is shown and the row reverted; false then.
  bool Gravar();
  void Cancelar();
  // Asks first when confirmation is on; true when the row went.
  bool Excluir();
  // Writes the pending changes; the number of refused rows.
  int AplicarAlteracoes();
  bool EhLote() const;
  bool EhConfig() const;
  // Company-copy editing ("config"): loads the single row AId (the templates' condition "ownerid is null" of the
  // command text becomes "id=" and the id) and shows the form modally, with the rights control of the module's action
  // off meanwhile and back as it was on every path.
  void EditarRegistroConfiguracao(qint64 AId);

  // ---- field and form states -------------------------------------------------------------------------------------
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
  void EdFocusedField(const QString& ANome);
  const QString& CampoFoco() const { return FCampoFoco; }

  void SetBotaoHabilitado(TnBotaoCadastro ABotao, bool AValor);
  bool BotaoHabilitado(TnBotaoCadastro ABotao) const;
  // The edit panel and tool bar as a whole.
  void SetControlesHabilitados(bool AValor);
  bool ControlesHabilitados() const { return FControles; }
  // The two flags that block saving.
  void SetBloqueioAplicar(bool AValor);
  bool BloqueioAplicar1() const { return FBloqueio1; }
  bool BloqueioAplicar2() const { return FBloqueio2; }
  void SetConfirmarExclusao(bool AValor) { FConfirmarExclusao = AValor; }
  bool ConfirmarExclusao() const { return FConfirmarExclusao; }
  // A tool button; AInsercao: offered only with the insertion right.
  TnToolButtonCadastro* CriarToolButton(const QString& ACaption, const QString& AHint, const QString& AImagem,
                                        const QString& AAtalho, std::function<void()> AAcao, bool AInsercao = false);
  const std::vector<std::unique_ptr<TnToolButtonCadastro>>& ToolButtons() const { return FToolButtons; }
  TnToolButtonCadastro* ToolButton(const QString& ACaption) const;

  // ---- look-up ---------------------------------------------------------------------------------------------------
  void SetEhLookUp(bool AValor) { FEhLookUp = AValor; }
  bool EhLookUp() const { return FEhLookUp; }
  // Shows the module's rows in the modal look-up form; true on OK.
  bool MostrarConsulta(bool AMultiplo);
  // Opens the paired module (CadCons) on the current row: its live instance, positioned on the key.
  TnDMClientDataSet* AbrirCadCons();

  // ---- details ---------------------------------------------------------------------------------------------------
  // Creates (or finds) the live detail of that class with this module's suffix, linked by AChavesMaster to its
  // GetDetailKeys, and opens it. Destroyed with this module.
  TnDMClientDataSet* CriarDetalhe(const QString& AClasse, const QString& AChavesMaster = QStringLiteral("ID"));
  const std::vector<TnDMClientDataSet*>& Detalhes() const { return FDetalhes; }
  TnDMClientDataSet* DmMaster() const { return FMaster; }

  // ---- errors ----------------------------------------------------------------------------------------------------
  // The text of the last refused update (cleared by the callers that check it).
  QString MensagemErro;
  // A database refusal of a row while applying. Empty: the framework shows the database's message and reverts.
  std::function<TnReconcileAction(TnClientDataSet&, const EnDatabaseError&, TnUpdateKind)> OnReconcileError;
  // The framework's own answer: the database's message in an error dialog, the row reverted.
  static TnReconcileAction ReconciliarPadrao(const EnDatabaseError& AErro);

  // ---- form ------------------------------------------------------------------------------------------------------
  QWidget* CriarForm(QWidget* AParent = nullptr);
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
  struct TnEstadoCampo {
    TnDefCampo Def;
    bool Habilitado = true;
  };
  TnEstadoCampo& Estado(const QString& ANome);
  const TnEstadoCampo* EstadoConst(const QString& ANome) const;
  void Validar();
  TnReconcileAction Reconciliar(TnClientDataSet& ADataSet, const EnDatabaseError& AErro, TnUpdateKind AKind);
  bool EhChave(const QString& ANome) const;
  QString Tabela() const;

  TnDefModulo FModulo;
  std::unique_ptr<TnClientDataSet> FCds;
  std::unique_ptr<TnDataSetProvider> FProvider;
  std::unique_ptr<TnGerentecxGrid> FGerente;
  std::vector<TnEstadoCampo> FCampos;
  std::vector<std::unique_ptr<TnToolButtonCadastro>> FToolButtons;
  std::vector<TnDMClientDataSet*> FDetalhes;
  std::vector<QString> FClassesDetalhes;
  TnDMClientDataSet* FMaster = nullptr;
  QString FChavesMaster;
  QString FSQLAtual;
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
  std::optional<qint64> FIdConfig;
};
