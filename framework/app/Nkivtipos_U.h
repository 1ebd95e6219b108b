#pragma once
// Types the suite's other modules pass to this one: the automatic write-off filter and action codes.
#include "app/nPerModulos_U.h"

#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

namespace Nkivtipos {
// A value with a has-value flag. The value stays readable without the flag, as the write-off readers rely on
// (the tax variation is read whenever the tax code has a value).
template <class T>
struct TnNullable {
  T Value{};
  bool HasValue = false;

  TnNullable() = default;
  TnNullable(T AValue) : Value(std::move(AValue)), HasValue(true) {}  // NOLINT: a plain value is a present value
  static TnNullable Null() { return {}; }
  void Clear() {
    Value = T{};
    HasValue = false;
  }
  T ValueOr(T ADefault) const { return HasValue ? Value : ADefault; }
  bool operator==(const TnNullable&) const = default;
};
}  // namespace Nkivtipos

// The kind of routine that ran; the codes are also the ACAO column of the activity-menu links.
enum class TnKivBaixasAutomaticaAcao : quint8 {
  baExecutar = 0,
  baImprimir = 1,
  baExportar = 2,
  baEnviarEmail = 3,
  baPublicarSulmi = 4,
  baPublicarBrisel = 5,
  baTodasExcetoExecutar = 6  // only as a link value: any action but execute
};

// One routine run for one company, as the calling module fills it.
struct TFiltroBaixaAutomatica {
  QString NomeInterno;  // internal name of the menu action that ran; its main action is "act" + this name
  Nkivtipos::TnNullable<int> CodigoEmpresa;
  Nkivtipos::TnNullable<int> CodigoEstab;
  Nkivtipos::TnNullable<int> CodigoImposto;
  Nkivtipos::TnNullable<int> VariacaoImposto;
  Nkivtipos::TnNullable<QDateTime> DataVencimento;
  Nkivtipos::TnNullable<QDateTime> CompetenciaInicial;
  Nkivtipos::TnNullable<QDateTime> CompetenciaFinal;
  TnPerModulo Modulo = 0;  // module of the menu action; the menu table stores it plus 1
};

using TnListaFiltrosBaixaAutomatica = std::vector<TFiltroBaixaAutomatica>;
