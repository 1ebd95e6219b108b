// TnField: the value of a field in the current row, read and written in the field's type.
#include "db/nClientDataSetPrivado_U.h"

using namespace Nclientdataset;

// The dataset is kept as a plain pointer and used on each read, so a field must not be used after
// its dataset is gone.
TnField::TnField(TnClientDataSet* ADataSet, int AIndex, QString AName, TnFieldType AType, int ASize, bool ARequired)
    : Required(ARequired), FDataSet(ADataSet), FIndex(AIndex), FFieldName(std::move(AName)), FDataType(AType),
      FSize(ASize) {}

namespace {

// Rethrows a conversion failure as EnField, so the message carries the field's label and the
// caller can tell which field to point at.
QVariant ConverterCampo(const TnField& F, TnFieldType ATipo, const QVariant& V) {
  try {
    return nConverterValor(ATipo, V);
  } catch (const Exception& e) {
    throw EnField(F.FieldName(), QStringLiteral("Campo '%1': %2").arg(F.Rotulo(), e.Message()));
  }
}
}  // namespace

QVariant TnField::Value() const { return FDataSet->D().ValorCampo(FIndex); }

// Changes only the edit buffer; the stored row follows at Post. State, ReadOnly and conversion are
// checked in that order, before any handler runs.
void TnField::SetValue(const QVariant& AValue) {
  auto& d = FDataSet->D();
  if (!d.Editando())
    throw EnField(FFieldName, QStringLiteral("Não é possível alterar o campo '%1': o conjunto de dados não está em "
                                             "edição ou inclusão.")
                                  .arg(Rotulo()));
  if (ReadOnly) throw EnField(FFieldName, QStringLiteral("Campo '%1' é somente leitura.").arg(Rotulo()));
  const QVariant v = ConverterCampo(*this, FDataType, AValue);
  // The handler gets the value already converted, while the buffer still holds the old one, so
  // raising here rejects the change. OnChange runs only after the write.
  OnValidate(*this, v);
  d.Buffer[FIndex] = v;
  OnChange(*this);
}

// The provider compares this with Value to find the changed columns, and builds its WHERE from it.
QVariant TnField::OldValue() const { return FDataSet->D().ValorAntigo(FIndex); }

bool TnField::IsNull() const { return FDataSet->D().CampoNulo(FIndex); }

// Goes through SetValue, so a read-only field refuses it and both handlers run.
void TnField::Clear() { SetValue(QVariant()); }

// Chooses by the type the value actually holds, not by FDataType. Null gives an empty string, so
// use IsNull to tell the two apart. The format is fixed and ignores DisplayFormat: 3 May 2024 held
// as a date reads "03/05/2024", and true reads "1".
QString TnField::AsString() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (EhNulo(v)) return {};
  switch (v.typeId()) {
  case QMetaType::QString: return Ref<QString>(v);
  case QMetaType::Int: return QString::number(Ref<int>(v));
  case QMetaType::LongLong: return QString::number(Ref<qlonglong>(v));
  case QMetaType::Double: return TextoReal(Ref<double>(v));
  case QMetaType::Bool: return Ref<bool>(v) ? QStringLiteral("1") : QStringLiteral("0");
  case QMetaType::QDate: return Ref<QDate>(v).toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QDateTime: return TextoData(Ref<QDateTime>(v));
  case QMetaType::QByteArray: return QString::fromUtf8(Ref<QByteArray>(v));
  default: return v.toString();
  }
}

QString TnField::DisplayText() const { return TextoDoValor(FDataSet->D().ValorCampo(FIndex)); }

// Takes the value as an argument so the provider can format one that is not in the row, such as
// what another user stored. OnGetText, when set, replaces DisplayFormat altogether and also
// receives nulls.
QString TnField::TextoDoValor(const QVariant& AValor) const {
  if (OnGetText) return OnGetText(AValor);
  return nTextoExibicao(FDataType, AValor, DisplayFormat);
}

// A value already held as an int skips conversion. Null reads as 0, and one that cannot be
// converted raises EnField; the other typed readers follow the same pattern, except AsBoolean.
int TnField::AsInteger() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::Int) return Ref<int>(v);
  if (EhNulo(v)) return 0;
  return ConverterCampo(*this, TnFieldType::ftInteger, v).toInt();
}

qint64 TnField::AsLargeInt() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::LongLong) return Ref<qlonglong>(v);
  if (EhNulo(v)) return 0;
  return ConverterCampo(*this, TnFieldType::ftLargeint, v).toLongLong();
}

double TnField::AsFloat() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::Double) return Ref<double>(v);
  if (EhNulo(v)) return 0.0;
  return ConverterCampo(*this, TnFieldType::ftFloat, v).toDouble();
}

bool TnField::AsBoolean() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::Bool) return Ref<bool>(v);
  if (EhNulo(v)) return false;
  try {
    // Calls the converter directly, since the field name ConverterCampo adds to the error would be
    // thrown away below.
    return nConverterValor(TnFieldType::ftBoolean, v).toBool();
  } catch (const Exception&) {
    return false;  // any other text reads as false
  }
}

QDateTime TnField::AsDateTime() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::QDateTime) return Ref<QDateTime>(v);
  // Null gives an invalid QDateTime, so callers should test isValid; AsDate does the same with
  // QDate.
  if (EhNulo(v)) return {};
  return ConverterCampo(*this, TnFieldType::ftDateTime, v).toDateTime();
}

QDate TnField::AsDate() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::QDate) return Ref<QDate>(v);
  if (EhNulo(v)) return {};
  return ConverterCampo(*this, TnFieldType::ftDate, v).toDate();
}

QByteArray TnField::AsBytes() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::QByteArray) return Ref<QByteArray>(v);
  // Null and a stored empty array look alike here; IsNull separates them.
  if (EhNulo(v)) return {};
  return ConverterCampo(*this, TnFieldType::ftBlob, v).toByteArray();
}
