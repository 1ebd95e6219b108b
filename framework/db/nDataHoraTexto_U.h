#pragma once
// The date texts the databases and the framework write, read without a detour through QDateTime's parser: the
// client dataset reads them from the driver's texts, the prepared command straight from SQLite's UTF-8 bytes.
#include <QDate>
#include <QStringView>
#include <QTime>

namespace Ndatahoratexto {

// N decimal digits at S[I], I moved past them; -1 when one is missing or not a digit.
template <class C>
int Digitos(const C* S, qsizetype ATamanho, qsizetype& I, int N) {
  if (I + N > ATamanho) return -1;
  int v = 0;
  for (int k = 0; k < N; ++k) {
    const unsigned d = unsigned(S[I + k]) - unsigned('0');
    if (d > 9) return -1;
    v = v * 10 + int(d);
  }
  I += N;
  return v;
}

// "yyyy-MM-dd[( |T)HH:mm[:ss[.zzz]]]" and "dd/MM/yyyy[ HH:mm[:ss]]" in the ATamanho characters at S (UTF-16
// units or UTF-8 bytes); false on anything else.
template <class C>
bool Ler(const C* S, qsizetype ATamanho, QDate& AData, QTime& AHora) {
  qsizetype i = 0;
  int a, m, d;
  if (ATamanho >= 10 && S[4] == C('-') && S[7] == C('-')) {
    a = Digitos(S, ATamanho, i, 4);
    ++i;
    m = Digitos(S, ATamanho, i, 2);
    ++i;
    d = Digitos(S, ATamanho, i, 2);
  } else if (ATamanho >= 10 && S[2] == C('/') && S[5] == C('/')) {
    d = Digitos(S, ATamanho, i, 2);
    ++i;
    m = Digitos(S, ATamanho, i, 2);
    ++i;
    a = Digitos(S, ATamanho, i, 4);
  } else {
    return false;
  }
  if (a < 0 || m < 0 || d < 0) return false;
  AData = QDate(a, m, d);
  if (!AData.isValid()) return false;
  AHora = QTime(0, 0);
  if (i == ATamanho) return true;
  if (S[i] != C(' ') && S[i] != C('T')) return false;
  ++i;
  const int h = Digitos(S, ATamanho, i, 2);
  if (h < 0 || i >= ATamanho || S[i] != C(':')) return false;
  ++i;
  const int mi = Digitos(S, ATamanho, i, 2);
  int se = 0, ms = 0;
  if (mi < 0) return false;
  if (i < ATamanho && S[i] == C(':')) {
    ++i;
    se = Digitos(S, ATamanho, i, 2);
    if (se < 0) return false;
    if (i < ATamanho && (S[i] == C('.') || S[i] == C(','))) {
      ++i;
      // Milliseconds from the first three digits, the finer ones dropped.
      int digitos = 0;
      for (; i < ATamanho && unsigned(S[i]) - unsigned('0') <= 9; ++i, ++digitos)
        if (digitos < 3) ms = ms * 10 + int(unsigned(S[i]) - unsigned('0'));
      if (digitos == 0) return false;
      for (int k = digitos; k < 3; ++k) ms *= 10;
    }
  }
  if (i != ATamanho) return false;
  AHora = QTime(h, mi, se, ms);
  return AHora.isValid();
}

inline bool Ler(QStringView S, QDate& AData, QTime& AHora) { return Ler(S.utf16(), S.size(), AData, AHora); }

}  // namespace Ndatahoratexto
