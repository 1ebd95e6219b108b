#pragma once
// What the client dataset's own units (db/nClientDataSet_U.cpp and the units beside it) share about a cell's value:
// whether it is null, the type a field type holds it as, its text. Only they include it: everyone else converts,
// orders and shows values through nConverterValor, nCompararValores and nTextoExibicao (db/nClientDataSet_U.h).
#include "db/nClientDataSet_U.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Nclientdataset {

inline bool EhNulo(const QVariant& V) { return !V.isValid() || V.isNull(); }

template <class T>
const T& Ref(const QVariant& V) {
  return *static_cast<const T*>(V.constData());
}

inline int TipoCanonico(TnFieldType ATipo) {
  switch (ATipo) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo: return QMetaType::QString;
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger: return QMetaType::Int;
  case TnFieldType::ftLargeint: return QMetaType::LongLong;
  case TnFieldType::ftFloat: return QMetaType::Double;
  case TnFieldType::ftBoolean: return QMetaType::Bool;
  case TnFieldType::ftDate: return QMetaType::QDate;
  case TnFieldType::ftDateTime: return QMetaType::QDateTime;
  case TnFieldType::ftBlob: return QMetaType::QByteArray;
  case TnFieldType::ftUnknown: break;
  }
  return QMetaType::UnknownType;
}

inline QString TextoDe(const QVariant& V) {
  if (V.typeId() == QMetaType::QString) return Ref<QString>(V);
  if (V.typeId() == QMetaType::QByteArray) return QString::fromUtf8(Ref<QByteArray>(V));
  return V.toString();
}

inline QString TextoData(const QDateTime& ADt) {
  if (ADt.time() == QTime(0, 0)) return ADt.date().toString(QStringLiteral("dd/MM/yyyy"));
  return ADt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

inline QString TextoReal(double ADouble) { return QString::number(ADouble, 'g', 15); }

}  // namespace Nclientdataset
