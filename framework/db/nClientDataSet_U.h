#pragma once
// TnClientDataSet: an in-memory table with typed fields, a cursor, edit states, a change log applied through a
// provider, switchable indexes, a text filter, master/detail links, bookmarks and a Qt item model for grids.
#include "core/nEvento_U.h"
#include "core/nException_U.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QAbstractItemModel;
class TnClientDataSet;

// A cell as a database's own reading gives it, before any QVariant is made of it: a null, a 64-bit integer, a
// real, UTF-8 text, or the text of a date or of a date and time without zone from a column of dates (valid until
// the reading moves on); Outra for what only a QVariant carries (bytes, zones, ...). Driver: the type of the
// QVariant the driver makes of the cell (QMetaType::Int or LongLong, QDate or QDateTime, ...).
struct TnCelulaLida {
  enum class TnTipo : quint8 { Nula, Inteiro, Real, Texto, Data, Outra };
  TnTipo Tipo = TnTipo::Outra;
  int Driver = 0;
  qint64 Inteiro = 0;
  double Real = 0;
  const char* Utf8 = nullptr;
  qsizetype Bytes = 0;
};

// The cells of one row being read, for TnClientDataSet::CarregarLinha: each as read, and as the QVariant the
// driver would give where the dataset takes the cell that way.
class InLinhaLida {
public:
  virtual ~InLinhaLida() = default;
  virtual TnCelulaLida Celula(int ACampo) const = 0;
  virtual QVariant Valor(int ACampo) const = 0;
};
class TnDataSetProvider;

enum class TnFieldType : quint8 {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftBoolean,  // stored as a one-character '1'/'0' column in the database
  ftDate,
  ftDateTime,
  ftMemo,
  ftBlob
};

// What a field type holds: a whole number, any number, a day (with or without its time).
inline bool nEhTipoInteiro(TnFieldType AType) {
  return AType == TnFieldType::ftSmallint || AType == TnFieldType::ftInteger || AType == TnFieldType::ftLargeint;
}
inline bool nEhTipoNumero(TnFieldType AType) { return nEhTipoInteiro(AType) || AType == TnFieldType::ftFloat; }
inline bool nEhTipoData(TnFieldType AType) { return AType == TnFieldType::ftDate || AType == TnFieldType::ftDateTime; }

enum class TnDataSetState : quint8 { dsInactive, dsBrowse, dsEdit, dsInsert };

class TnField {
public:
  TnField(TnClientDataSet* ADataSet, int AIndex, QString AName, TnFieldType AType, int ASize, bool ARequired);

  const QString& FieldName() const { return FFieldName; }
  TnFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  int Index() const { return FIndex; }
  TnClientDataSet* DataSet() const { return FDataSet; }

  bool Required = false;
  bool ReadOnly = false;
  bool Visible = true;
  QString DisplayLabel;   // caption of the grid column; the field name when empty
  // What a grid, a report, a form or a message calls the field: its caption, or else its name.
  QString Rotulo() const { return Rotulo(DisplayLabel, FFieldName); }
  static QString Rotulo(const QString& ADisplayLabel, const QString& AFieldName) {
    return ADisplayLabel.isEmpty() ? AFieldName : ADisplayLabel;
  }
  // What a grid sorts this field by, from its value (the value itself when empty): a text that stands for a
  // number ("3 dia(s) atrasado") sorts by that number.
  std::function<QVariant(const QVariant&)> ChaveOrdenacao;
  QString DisplayFormat;  // e.g. "dd/MM/yyyy" for dates
  int DisplayWidth = 0;
  // Key-flag of the provider: part of the key used in WHERE of updates and deletes.
  bool InKey = false;
  // Fields with InUpdate false are not written by the provider (calculated or joined columns).
  bool InUpdate = true;

  // Value of the current row (the edit buffer while editing or inserting).
  QVariant Value() const;
  void SetValue(const QVariant& AValue);
  QVariant OldValue() const;  // value before the current edit (null for an inserted row)
  bool IsNull() const;
  void Clear();

  QString AsString() const;  // dates dd/MM/yyyy[ HH:mm:ss], booleans "1"/"0", numbers plain
  QString DisplayText() const;  // formatted with DisplayFormat (or OnGetText), for grids and reports
  // The text shown for a value of this field, in any row.
  QString TextoDoValor(const QVariant& AValor) const;
  // The shown text of a value, when the stored one is a code (a combo's caption, "Sim" for "1").
  std::function<QString(const QVariant&)> OnGetText;
  int AsInteger() const;        // raises when the value does not fit 32 bits
  qint64 AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;  // '1', 'S', 'T', "true" and non-zero numbers are true
  QDateTime AsDateTime() const;  // also parses "yyyy-MM-dd HH:mm:ss" / "yyyy-MM-dd" texts from SQLite
  QDate AsDate() const;
  QByteArray AsBytes() const;

  void SetAsString(const QString& AValue) { SetValue(AValue); }
  void SetAsInteger(int AValue) { SetValue(AValue); }
  void SetAsLargeInt(qint64 AValue) { SetValue(AValue); }
  void SetAsFloat(double AValue) { SetValue(AValue); }
  void SetAsBoolean(bool AValue) { SetValue(AValue); }
  void SetAsDateTime(const QDateTime& AValue) { SetValue(AValue); }
  void SetAsDate(const QDate& AValue) { SetValue(AValue); }
  void SetAsBytes(const QByteArray& AValue) { SetValue(AValue); }

  // Events of the field: every handler connected runs, in the order connected (core/nEvento_U.h).
  TnEvento<TnField&> OnChange;
  TnEvento<TnField&, const QVariant&> OnValidate;  // raise to refuse the value

private:
  TnClientDataSet* FDataSet;
  int FIndex;
  QString FFieldName;
  TnFieldType FDataType;
  int FSize;
};

// Lifts a field's read-only flag while the code writes what the user may not type (a new row's number, an order
// column its manager keeps) and puts the flag back as it was on every exit, a failed write included.
class TnEscritaLiberadaEscopo {
public:
  explicit TnEscritaLiberadaEscopo(TnField& AField) : FField(AField), FAntes(AField.ReadOnly) { AField.ReadOnly = false; }
  ~TnEscritaLiberadaEscopo() { FField.ReadOnly = FAntes; }
  TnEscritaLiberadaEscopo(const TnEscritaLiberadaEscopo&) = delete;
  TnEscritaLiberadaEscopo& operator=(const TnEscritaLiberadaEscopo&) = delete;

private:
  TnField& FField;
  bool FAntes;
};

// Writes AValor into a read-only field of the current row as the code's own value (TnEscritaLiberadaEscopo).
inline void nGravarCampoLiberado(TnField& AField, const QVariant& AValor) {
  TnEscritaLiberadaEscopo liberado(AField);
  AField.SetValue(AValor);
}

// Converts a stored value to the field type's canonical QVariant (used by loaders and by SetValue).
// Raises Exception when a text or number cannot become the type (e.g. "abc" for an integer field).
QVariant nConverterValor(TnFieldType AType, const QVariant& AValue);
// Orders two values of a field type: null first, then by value (texts ordinal, optionally without case).
int nCompararValores(TnFieldType AType, const QVariant& A, const QVariant& B, bool ACaseInsensitive = false);
// The text of a value for display: DisplayFormat when given, else dates dd/MM/yyyy, booleans Sim/Não.
QString nTextoExibicao(TnFieldType AType, const QVariant& AValue, const QString& ADisplayFormat = {});

// A field of a load by columns (TnClientDataSet::CarregarColunas): where its cells come from.
struct TnCampoCarga {
  static constexpr int kMaxOrigens = 4;
  int Campo = -1;       // of the dataset being loaded
  QVector<int> Origem;  // fields of the source dataset
  // Without Valor: the cells of the one Origem field, as loaded values of Campo. With it: the value, read with the
  // source fixed on the row (FixarLinha), once for each distinct combination of the Origem cells (at most
  // kMaxOrigens; none: one value for every row), so it reads only those fields of the row.
  std::function<QVariant()> Valor;
  // Valor read for every row: the Origem cells seldom repeat (a key), a store of values would only grow.
  bool PorLinha = false;
  // Date-time Origem cells count by their day: Valor reads only their date.
  bool PorDia = false;
};

// One field of a dataset declared in code (TnClientDataSet::Definir), written so that a declaration reads like a
// table: {.Nome = "ID", .Tipo = TnFieldType::ftLargeint, .Titulo = "Código", .Visivel = false}.
struct TnCampoDeclarado {
  QString Nome{};
  TnFieldType Tipo = TnFieldType::ftString;
  int Tamanho = 0;
  QString Titulo{};  // caption of the grid column; the name when empty
  bool Visivel = true;
  int Largura = 0;  // display width; 0: the grid's own
  QString Formato{};  // display format, e.g. "MM/yyyy"
  bool Obrigatorio = false;
};

// State of a row in the change log.
enum class TnStatusLinha : quint8 { usUnmodified, usModified, usInserted, usDeleted };

using TnBookmark = qint64;  // stable id of a row inside its dataset

// A base for mapper objects that bind fields of one dataset once (TnClientDataSet::GetMapper<T>).
class TnMapCdsBase {
public:
  virtual ~TnMapCdsBase() = default;
  virtual void Mapear(TnClientDataSet& ADataSet) = 0;
};

class TnClientDataSet : public QObject {
  Q_OBJECT
public:
  explicit TnClientDataSet(QObject* AParent = nullptr);
  ~TnClientDataSet() override;

  // Definition. Fields are added before CreateDataSet/Open; field names are matched without regard to case.
  TnField& AddField(const QString& AName, TnFieldType AType, int ASize = 0, bool ARequired = false);
  void CreateDataSet();  // opens the dataset empty with the defined fields
  // The whole declaration of a dataset held in memory: adds the fields, sets the index (";"-separated names) and
  // opens it empty. Novo does it on a new dataset.
  void Definir(std::initializer_list<TnCampoDeclarado> ACampos, const QString& AIndice = {});
  static std::unique_ptr<TnClientDataSet> Novo(std::initializer_list<TnCampoDeclarado> ACampos, const QString& AIndice = {});
  void Esvaziar();       // open with no rows: the fields, index and filter stay as they were
  void Close();          // drops rows and state; keeps the field definitions
  void ClearFields();    // drops the field definitions (closed dataset only)
  bool Active() const;
  TnDataSetState State() const;

  // Loading (used by SQL execution and providers): rows enter as they are, without change log.
  void CarregarLinha(const QVector<QVariant>& AValores);
  // The same row from a database's own reading, its first ACampos fields: the same values as CarregarLinha of the
  // driver's QVariants, without making one for a cell the dataset stores as it comes (numbers, texts, dates).
  void CarregarLinha(const InLinhaLida& ALinha, int ACampos);
  void ReservarLinhas(int ALinhas);  // room for that many rows in all, when the loader knows the count
  void FinalizarCarga();  // after the last row: rebuilds indexes, positions on the first row
  // Opens the dataset with the rows loaded so far while more are still to come (a load in batches whose first rows
  // are worked on, or shown, while the rest is read): the rows shown before keep their places, the cursor its row
  // (the first when it had none), and the new rows join in the dataset's order. FinalizarCarga ends the load.
  void MostrarCarregadas();
  // Drops the last ALinhas rows loaded, as if they had not come (a load that read past where it should stop): the
  // rows before them keep their places. Only rows loaded in order, with no change pending.
  void DescartarUltimasCarregadas(int ALinhas);
  // Loading by columns, as CarregarLinha loads by rows: a row for each visible row of AOrigem, in its order, each
  // field of ACampos filled over all of them before the next (the fields not named stay null). Copied cells keep
  // their stored form (a text column shares the source's texts). AAcompanhar hears after each field and may raise
  // to stop; on any error the rows of this call go.
  void CarregarColunas(TnClientDataSet& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                       const std::function<void(int AFeitos, int ATotal)>& AAcompanhar = {});
  // The same, from a source given up: when this dataset starts empty and AOrigem shows all its rows in load order,
  // a field copied whole (its source field read by no other field of ACampos, stored alike, nothing to convert)
  // takes the source's cells instead of a copy of them. AOrigem ends closed; on an error nothing was taken.
  // With ALiberarLidas, each source field no field takes goes as soon as the last field that reads it is filled,
  // and its memory serves the fields filled after it (a large load touches that much less fresh memory); an error
  // then closes AOrigem too.
  void CarregarColunas(TnClientDataSet&& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                       const std::function<void(int AFeitos, int ATotal)>& AAcompanhar = {},
                       bool ALiberarLidas = false);

  // Fields
  int FieldCount() const;
  TnField& Fields(int AIndex);
  const TnField& Fields(int AIndex) const;
  TnField& FieldByName(const QString& AName);  // raises Exception "Campo '%1' não encontrado." when missing
  const TnField& FieldByName(const QString& AName) const;
  TnField* FindField(const QString& AName);
  QStringList FieldNames() const;

  // Cursor over the visible rows (filtered, in index order, limited by the master link)
  int RecordCount() const;
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int ARecNo);
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const;
  void First();
  void Last();
  void Next();
  void Prior();
  bool MoveBy(int ADistance);

  // Editing
  void Append();
  void Insert();
  void Edit();
  void Post();    // checks Required fields (EnField "Campo '%1' obrigatório.")
  void Cancel();
  void Delete();
  void CheckBrowseMode();  // posts a pending edit
  void RevertRecord();     // undoes the pending change of the current row
  TnStatusLinha UpdateStatus() const;  // of the current row

  // One value into one field of every visible row at once, as a loader writes (no change log, no event per row,
  // one notification): a grid's tick column checked or cleared as a whole.
  void PreencherCampo(const QString& ACampo, const QVariant& AValor);

  // Change log
  int ChangeCount() const;
  void MergeChangeLog();   // accepts the pending changes as the new original
  void CancelUpdates();    // undoes every pending change
  std::function<void(TnClientDataSet&)> AfterApply;

  // Provider link: applies the change log to the database (see TnDataSetProvider).
  void SetProvider(TnDataSetProvider* AProvider);
  TnDataSetProvider* Provider() const;
  int ApplyUpdates(int AMaxErrors = 0);  // returns the error count; raises when errors exceed AMaxErrors
  void Refresh();                        // reloads through the provider

  // Indexes: ";"-separated field names, ascending; switching keeps the current row.
  void SetIndexFieldNames(const QString& ANames);
  QString IndexFieldNames() const;
  bool FindKey(const QVariantList& AValues);  // over the current index fields
  bool Locate(const QString& AFields, const QVariantList& AValues, bool ACaseInsensitive = false,
              bool APartialKey = false);
  QVariant Lookup(const QString& AKeyFields, const QVariantList& AValues, const QString& AResultField);

  // Text filter: comparisons (=, <>, <, <=, >, >=, LIKE, IS NULL, IS NOT NULL) joined by AND/OR, with parentheses,
  // e.g. "STATUS = 1 and (NOME like 'A%' or ID >= 10)". Raises Exception on a malformed text.
  void SetFilter(const QString& AFilter);
  QString Filter() const;
  void SetFiltered(bool AFiltered);
  bool Filtered() const;
  std::function<bool(TnClientDataSet&)> OnFilterRecord;  // extra row filter, applied with Filtered

  // Master/detail: this dataset shows only the rows whose ADetailFields equal the master's AMasterFields.
  void SetMasterSource(TnClientDataSet* AMaster, const QString& AMasterFields, const QString& ADetailFields);
  TnClientDataSet* MasterSource() const;

  // Bookmarks
  TnBookmark GetBookmark() const;
  bool BookmarkValid(TnBookmark ABookmark) const;
  void GotoBookmark(TnBookmark ABookmark);

  // Controls: while disabled, no notification reaches the item model or the scroll events.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const;

  // Events: every handler connected runs, in the order connected; a "Before" handler raises to refuse the operation.
  // Conectar gives the handle that disconnects (core/nEvento_U.h); a form connects with itself as receiver.
  TnEvento<TnClientDataSet&> BeforePost, AfterPost, BeforeDelete, AfterDelete, BeforeInsert, AfterInsert, OnNewRecord,
      BeforeEdit, AfterEdit, BeforeCancel, AfterCancel, AfterScroll, AfterOpen, BeforeClose;

  // The item model for grids (one per dataset, owned by it).
  QAbstractItemModel* ItemModel();

  // One mapper object per dataset and mapper class, made on first request and kept by the dataset.
  template <class T>
  T& GetMapper() {
    auto it = FMappers.find(std::type_index(typeid(T)));
    if (it == FMappers.end()) {
      auto m = std::make_unique<T>();
      m->Mapear(*this);
      it = FMappers.emplace(std::type_index(typeid(T)), std::move(m)).first;
    }
    return static_cast<T&>(*it->second);
  }

  // Copies definition and visible rows of another dataset (no change log).
  void CopyFrom(const TnClientDataSet& AOther);

  // Change log access for providers. The rows in the order of their first change.
  QVector<TnBookmark> LinhasAlteradas() const;
  TnStatusLinha StatusLinha(TnBookmark ALinha) const;
  // Points the fields at any row (also a deleted one) without moving the cursor or firing events; SoltarLinha
  // returns to the cursor. Edit/Post work on the fixed row (a reconcile handler may mend it).
  void FixarLinha(TnBookmark ALinha);
  void SoltarLinha();
  TnBookmark LinhaFixada() const;  // -1 when none
  // Accepts (merges) or undoes the pending change of the rows given, then rebuilds the view once.
  void AceitarAlteracoes(const QVector<TnBookmark>& ALinhas);
  void DesfazerAlteracoes(const QVector<TnBookmark>& ALinhas);

  // Writes one cell of a row that is inserted and not yet written, as a loader writes (no edit state, no change log,
  // no event): the provider's hooks number a row while it is written. The order and the master link follow at once;
  // the details follow once the row is let go (SoltarLinha) when it is fixed.
  void EscreverValorLinha(TnBookmark ALinha, int ACampo, const QVariant& AValor);

  // Access for the item model: the visible rows (in order) and the stored value of any row.
  QVector<TnBookmark> LinhasVisiveis() const;
  QVariant ValorLinha(TnBookmark ALinha, int ACampo) const;
  // The visible rows summed by category: each distinct value of ACategoria with the sum of AValor's cells over its
  // rows (a null cell adds nothing), in no given order. A value stored outside its column's words (untyped or
  // loose cells) may come more than once; the caller adds those up by the value it compares.
  std::vector<std::pair<QVariant, double>> SomarPorCategoria(int ACategoria, int AValor) const;

  // Raw access for loaders, the item model and the provider
  struct Impl;
  Impl& D() { return *FImpl; }
  const Impl& D() const { return *FImpl; }

Q_SIGNALS:
  void DadosAlterados();  // rows, order or visibility changed
  void LinhaAlterada(int ALinhaVisivel);  // values of one visible row changed in place
  void CursorMovido();  // the current row changed (with AfterScroll)

private:
  friend class TnField;
  std::unique_ptr<Impl> FImpl;
  std::unordered_map<std::type_index, std::unique_ptr<TnMapCdsBase>> FMappers;
};

// Switches a dataset's controls off while the code walks or rewrites its rows (no grid repaints, no scroll events
// per row) and back on at the end of the scope, a failure included; the controls then catch up once.
class TnControlesDesligadosEscopo {
public:
  explicit TnControlesDesligadosEscopo(TnClientDataSet& ADataSet) : FDataSet(ADataSet) { ADataSet.DisableControls(); }
  ~TnControlesDesligadosEscopo() { FDataSet.EnableControls(); }
  TnControlesDesligadosEscopo(const TnControlesDesligadosEscopo&) = delete;
  TnControlesDesligadosEscopo& operator=(const TnControlesDesligadosEscopo&) = delete;

private:
  TnClientDataSet& FDataSet;
};
