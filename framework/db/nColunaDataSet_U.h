#pragma once
// How the client dataset (db/nClientDataSet_U.h) stores its rows: by column, a word and a flag byte per cell. Only
// its own units include it. Kept inline: every read, write, sort and search of a cell goes through it.
#include "db/nValoresCampo_U.h"

#include "core/nVetorBlocos_U.h"

#include <QHash>
#include <QVector>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <vector>

namespace Nclientdataset {

// Rows are stored by column: one 64-bit word per cell (integers, booleans, doubles, dates as a packed day and
// time, texts as an index into the column's pool of texts) and one flag byte per cell. A value that does not fit
// its column (an invalid date, a date-time in another zone, a type the field does not convert to) goes to the
// column's list of loose values; blob and untyped columns keep one QVariant per row.
inline constexpr quint8 kCelulaNula = 1;
inline constexpr quint8 kCelulaSolta = 2;  // the word is an index into TnColuna::Soltos

enum class TnArmazem : quint8 { Inteiro, Real, Logico, Data, DataHora, Texto, Variante };

inline TnArmazem ArmazemDe(TnFieldType ATipo) {
  switch (ATipo) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo: return TnArmazem::Texto;
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger:
  case TnFieldType::ftLargeint: return TnArmazem::Inteiro;
  case TnFieldType::ftFloat: return TnArmazem::Real;
  case TnFieldType::ftBoolean: return TnArmazem::Logico;
  case TnFieldType::ftDate: return TnArmazem::Data;
  case TnFieldType::ftDateTime: return TnArmazem::DataHora;
  case TnFieldType::ftBlob:
  case TnFieldType::ftUnknown: break;
  }
  return TnArmazem::Variante;
}

inline constexpr qint64 kMsDia = 86400000;
inline constexpr qint64 kDiaJulianoMaximo = 100000000000;  // far beyond any date a row holds; x kMsDia fits 63 bits

// A wall-clock moment as day number and milliseconds of the day: ordered as the moments, turned into a local
// QDateTime only when read.
inline bool EmpacotarDataHora(const QDate& AData, const QTime& AHora, qint64& AValor) {
  const qint64 jd = AData.toJulianDay();
  if (jd <= -kDiaJulianoMaximo || jd >= kDiaJulianoMaximo || !AHora.isValid()) return false;
  AValor = jd * kMsDia + AHora.msecsSinceStartOfDay();
  return true;
}

// A local date-time as its packed value; false for any other (invalid, UTC, with an offset or a zone), which stays
// as it is.
inline bool EmpacotarLocal(const QDateTime& ADataHora, qint64& AValor) {
  return ADataHora.isValid() && ADataHora.timeSpec() == Qt::LocalTime &&
         EmpacotarDataHora(ADataHora.date(), ADataHora.time(), AValor);
}

inline QDateTime DesempacotarDataHora(qint64 AValor) {
  qint64 jd = AValor / kMsDia;
  qint64 ms = AValor % kMsDia;
  if (ms < 0) {
    ms += kMsDia;
    --jd;
  }
  return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// The last local date-times built from packed values, by value: building one asks the system for the local
// time zone (microseconds each), and agenda dates repeat. Like the cursor, not for reads from several threads.
struct TnCacheDataHora {
  static constexpr size_t N = 256;
  std::array<qint64, N> Chaves;
  std::array<QDateTime, N> Valores;
  TnCacheDataHora() { Chaves.fill(std::numeric_limits<qint64>::min()); }  // never a packed value

  QDateTime Ler(qint64 AValor) {
    const size_t h = size_t((quint64(AValor) * 0x9E3779B97F4A7C15ULL) >> 56);
    if (Chaves[h] != AValor) {
      Valores[h] = DesempacotarDataHora(AValor);
      Chaves[h] = AValor;
    }
    return Valores[h];
  }
};

template <class T>
int Ordem(const T& x, const T& y) {
  return x < y ? -1 : (y < x ? 1 : 0);
}

struct TnColuna {
  TnFieldType Campo = TnFieldType::ftUnknown;
  TnArmazem Armazem = TnArmazem::Variante;

  // In blocks: a load of any size adds rows without moving the ones it holds.
  TnVetorBlocos<qint64> Dados;        // typed columns
  TnVetorBlocos<quint8> Marcas;       // typed columns: kCelulaNula / kCelulaSolta
  TnVetorBlocos<QVariant> Variantes;  // Variante columns
  std::vector<QVariant> Soltos;     // values of typed cells that do not fit the column
  std::vector<qint64> SoltosLivres;

  // Pool of texts: index 0 is the null text. Texts repeat (companies, titles, flows): each distinct one is kept
  // once while the column keeps finding repeats; a column of mostly distinct texts stops looking them up.
  QVector<QString> Textos;
  QHash<QString, qint64> IndiceTextos;
  bool Internar = true;

  mutable std::unique_ptr<TnCacheDataHora> Datas;  // DataHora columns, made on the first read

  explicit TnColuna(TnFieldType ATipo) : Campo(ATipo), Armazem(ArmazemDe(ATipo)) {
    if (Armazem == TnArmazem::Texto) Textos.push_back(QString());
  }

  size_t Tamanho() const { return Armazem == TnArmazem::Variante ? Variantes.size() : Dados.size(); }

  void Reservar(size_t N) {
    if (Armazem == TnArmazem::Variante) {
      Variantes.reserve(N);
    } else {
      Dados.reserve(N);
      Marcas.reserve(N);
    }
  }

  void Acrescentar() {
    if (Armazem == TnArmazem::Variante) {
      Variantes.emplace_back();
    } else {
      Dados.push_back(0);
      Marcas.push_back(kCelulaNula);
    }
  }

  // Room for N cells in all, the new ones null (a load by columns writes them in place).
  void Redimensionar(size_t N) {
    if (Armazem == TnArmazem::Variante) {
      Variantes.resize(N);
    } else {
      Dados.resize(N, 0);
      Marcas.resize(N, kCelulaNula);
    }
  }

  // Back to the first N cells.
  void Truncar(size_t N) {
    if (Armazem == TnArmazem::Variante) {
      if (Variantes.size() > N) Variantes.resize(N);
      return;
    }
    for (size_t s = N; s < Dados.size(); ++s) LiberarSolto(s);
    if (Dados.size() > N) {
      Dados.resize(N);
      Marcas.resize(N);
    }
  }

  void RemoverUltima() {
    if (Armazem == TnArmazem::Variante) {
      Variantes.pop_back();
    } else {
      LiberarSolto(Dados.size() - 1);
      Dados.pop_back();
      Marcas.pop_back();
    }
  }

  bool Nula(size_t S) const {
    if (Armazem == TnArmazem::Variante) return EhNulo(Variantes[S]);
    if (Marcas[S] & kCelulaNula) return true;
    return (Marcas[S] & kCelulaSolta) && EhNulo(Soltos[size_t(Dados[S])]);
  }

  // A typed word can be read directly (not null, not loose).
  bool Direta(size_t S) const { return Armazem != TnArmazem::Variante && Marcas[S] == 0; }

  qint64 Internado(const QString& ATexto) {
    if (ATexto.isNull()) return 0;
    if (Internar) {
      const auto it = IndiceTextos.constFind(ATexto);
      if (it != IndiceTextos.cend()) return it.value();
    }
    const qint64 i = Textos.size();
    Textos.push_back(ATexto);
    if (Internar) {
      IndiceTextos.insert(ATexto, i);
      // Mostly distinct texts: looking them up costs more than it saves.
      if ((i & 4095) == 0 && i > 4096 && size_t(i) * 2 > Dados.size()) {
        Internar = false;
        IndiceTextos = {};
      }
    }
    return i;
  }

  void LiberarSolto(size_t S) {
    if (!(Marcas[S] & kCelulaSolta)) return;
    Soltos[size_t(Dados[S])] = QVariant();
    SoltosLivres.push_back(Dados[S]);
    Marcas[S] = kCelulaNula;
  }

  void GravarSolto(size_t S, const QVariant& AValor) {
    if (Marcas[S] & kCelulaSolta) {
      Soltos[size_t(Dados[S])] = AValor;
      return;
    }
    qint64 i;
    if (!SoltosLivres.empty()) {
      i = SoltosLivres.back();
      SoltosLivres.pop_back();
      Soltos[size_t(i)] = AValor;
    } else {
      i = qint64(Soltos.size());
      Soltos.push_back(AValor);
    }
    Dados[S] = i;
    Marcas[S] = kCelulaSolta;
  }

  void GravarPalavra(size_t S, qint64 AValor) {
    LiberarSolto(S);
    Dados[S] = AValor;
    Marcas[S] = 0;
  }

  void GravarNulo(size_t S) {
    if (Armazem == TnArmazem::Variante) {
      Variantes[S] = QVariant();
      return;
    }
    LiberarSolto(S);
    Marcas[S] = kCelulaNula;
  }

  // Stores a value already in the field's type (nConverterValor); anything else is kept as it is, loose.
  void Gravar(size_t S, const QVariant& AValor) {
    if (Armazem == TnArmazem::Variante) {
      Variantes[S] = AValor;
      return;
    }
    if (EhNulo(AValor)) {
      GravarNulo(S);
      return;
    }
    const int id = AValor.typeId();
    switch (Armazem) {
    case TnArmazem::Inteiro:
      if (Campo == TnFieldType::ftLargeint ? id == QMetaType::LongLong : id == QMetaType::Int)
        return GravarPalavra(S, Campo == TnFieldType::ftLargeint ? Ref<qlonglong>(AValor) : Ref<int>(AValor));
      break;
    case TnArmazem::Real:
      if (id == QMetaType::Double) return GravarPalavra(S, std::bit_cast<qint64>(Ref<double>(AValor)));
      break;
    case TnArmazem::Logico:
      if (id == QMetaType::Bool) return GravarPalavra(S, Ref<bool>(AValor) ? 1 : 0);
      break;
    case TnArmazem::Data:
      if (id == QMetaType::QDate) {
        const QDate& d = Ref<QDate>(AValor);
        qint64 p;
        if (d.isValid() && EmpacotarDataHora(d, QTime(0, 0), p)) return GravarPalavra(S, d.toJulianDay());
      }
      break;
    case TnArmazem::DataHora:
      if (id == QMetaType::QDateTime) {
        qint64 p;
        if (EmpacotarLocal(Ref<QDateTime>(AValor), p)) return GravarPalavra(S, p);
      }
      break;
    case TnArmazem::Texto:
      if (id == QMetaType::QString) return GravarPalavra(S, Internado(Ref<QString>(AValor)));
      break;
    case TnArmazem::Variante: break;
    }
    GravarSolto(S, AValor);
  }

  QVariant Ler(size_t S) const {
    if (Armazem == TnArmazem::Variante) return Variantes[S];
    const quint8 m = Marcas[S];
    if (m & kCelulaNula) return {};
    if (m & kCelulaSolta) return Soltos[size_t(Dados[S])];
    const qint64 v = Dados[S];
    switch (Armazem) {
    case TnArmazem::Inteiro:
      if (Campo == TnFieldType::ftLargeint) return QVariant(qlonglong(v));
      return QVariant(int(v));
    case TnArmazem::Real: return QVariant(std::bit_cast<double>(v));
    case TnArmazem::Logico: return QVariant(v != 0);
    case TnArmazem::Data: return QVariant(QDate::fromJulianDay(v));
    case TnArmazem::DataHora:
      if (!Datas) Datas = std::make_unique<TnCacheDataHora>();
      return QVariant(Datas->Ler(v));
    case TnArmazem::Texto: return QVariant(Textos[v]);
    case TnArmazem::Variante: break;
    }
    return {};
  }

  // The text of a direct text cell (no copy); null for any other cell.
  const QString* Texto(size_t S) const {
    if (Armazem != TnArmazem::Texto || Marcas[S] != 0) return nullptr;
    return &Textos[Dados[S]];
  }

  // Orders two cells as nCompararValores orders their values.
  int Comparar(size_t A, size_t B) const {
    if (Armazem == TnArmazem::Variante || ((Marcas[A] | Marcas[B]) & kCelulaSolta))
      return nCompararValores(Campo, Ler(A), Ler(B));
    const bool na = Marcas[A] & kCelulaNula, nb = Marcas[B] & kCelulaNula;
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    const qint64 x = Dados[A], y = Dados[B];
    switch (Armazem) {
    case TnArmazem::Real: return Ordem(std::bit_cast<double>(x), std::bit_cast<double>(y));
    case TnArmazem::Texto: return x == y ? 0 : QString::compare(Textos[x], Textos[y], Qt::CaseSensitive);
    default: return Ordem(x, y);
    }
  }

  // Orders a cell against a value already in the field's type (a search key).
  int Comparar(size_t S, const QVariant& AValor) const {
    if (Direta(S) && !EhNulo(AValor)) {
      const qint64 x = Dados[S];
      const int id = AValor.typeId();
      switch (Armazem) {
      case TnArmazem::Inteiro:
        if (id == QMetaType::LongLong) return Ordem(x, qint64(Ref<qlonglong>(AValor)));
        if (id == QMetaType::Int) return Ordem(x, qint64(Ref<int>(AValor)));
        break;
      case TnArmazem::Real:
        if (id == QMetaType::Double) return Ordem(std::bit_cast<double>(x), Ref<double>(AValor));
        break;
      case TnArmazem::Logico:
        if (id == QMetaType::Bool) return Ordem(x != 0, Ref<bool>(AValor));
        break;
      case TnArmazem::Data:
        if (id == QMetaType::QDate && Ref<QDate>(AValor).isValid())
          return Ordem(x, Ref<QDate>(AValor).toJulianDay());
        break;
      case TnArmazem::DataHora:
        if (id == QMetaType::QDateTime) {
          qint64 p;
          if (EmpacotarLocal(Ref<QDateTime>(AValor), p)) return Ordem(x, p);
        }
        break;
      case TnArmazem::Texto:
        if (id == QMetaType::QString) return QString::compare(Textos[x], Ref<QString>(AValor), Qt::CaseSensitive);
        break;
      default: break;
      }
    }
    return nCompararValores(Campo, Ler(S), AValor);
  }

  // Moves the cell S of AOrigem to the end of this column (same field type).
  void AcrescentarDe(const TnColuna& AOrigem, size_t S) {
    Acrescentar();
    const size_t n = Tamanho() - 1;
    if (Armazem == TnArmazem::Variante) {
      Variantes[n] = AOrigem.Variantes[S];
    } else if (AOrigem.Marcas[S] == 0) {
      Dados[n] = AOrigem.Dados[S];
      Marcas[n] = 0;
    } else if (AOrigem.Marcas[S] & kCelulaSolta) {
      GravarSolto(n, AOrigem.Soltos[size_t(AOrigem.Dados[S])]);
    }
  }
};

}  // namespace Nclientdataset
