#pragma once
// TnNullableDateTime: a date-time that may be absent, as the module keeps optional due dates and end dates.
// A default-constructed value is null. The value stays readable without looking at the flag (a null reads as an
// invalid QDateTime, the "no date" of this system), because the movement code copies old and new due dates around
// and only tests IsNull where it writes them. Ordering a null is a programming error and raises.
#include "core/nException_U.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class TnNullableDateTime {
public:
  TnNullableDateTime() = default;
  // Assigning a value gives a present value, even an invalid QDateTime (as a zero date did): callers that read a
  // column test it for null before they assign.
  TnNullableDateTime(const QDateTime& AValue) : FValue(AValue), FHasValue(true) {}  // NOLINT: a value converts
  TnNullableDateTime(const QDate& AValue) : FValue(AValue.startOfDay()), FHasValue(true) {}  // NOLINT: a day converts

  static TnNullableDateTime Null() { return {}; }

  bool IsNull() const noexcept { return !FHasValue; }
  bool HasValue() const noexcept { return FHasValue; }
  // The stored value whatever the flag says; invalid for a value that was never set.
  const QDateTime& Value() const noexcept { return FValue; }
  // The day of the stored value (invalid when there is none).
  QDate Data() const { return FValue.date(); }
  explicit operator QDateTime() const { return FValue; }

  void Clear() {
    FValue = QDateTime();
    FHasValue = false;
  }

  // Two nulls are equal; a null is never equal to a value.
  friend bool operator==(const TnNullableDateTime& A, const TnNullableDateTime& B) {
    if (A.FHasValue != B.FHasValue) return false;
    return !A.FHasValue || A.FValue == B.FValue;
  }
  friend bool operator!=(const TnNullableDateTime& A, const TnNullableDateTime& B) { return !(A == B); }

  friend bool operator<(const TnNullableDateTime& A, const TnNullableDateTime& B) {
    ValidarOperandos(A, B);
    return A.FValue < B.FValue;
  }
  friend bool operator<=(const TnNullableDateTime& A, const TnNullableDateTime& B) {
    ValidarOperandos(A, B);
    return A.FValue <= B.FValue;
  }
  friend bool operator>(const TnNullableDateTime& A, const TnNullableDateTime& B) {
    ValidarOperandos(A, B);
    return A.FValue > B.FValue;
  }
  friend bool operator>=(const TnNullableDateTime& A, const TnNullableDateTime& B) {
    ValidarOperandos(A, B);
    return A.FValue >= B.FValue;
  }

private:
  static void ValidarOperandos(const TnNullableDateTime& A, const TnNullableDateTime& B) {
    if (!A.FHasValue || !B.FHasValue)
      throw Exception(QStringLiteral("Nullable: Não pode operar com valor SNull."));
  }

  QDateTime FValue;
  bool FHasValue = false;
};
