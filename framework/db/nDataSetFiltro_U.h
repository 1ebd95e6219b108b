#pragma once
// The text filter of TnClientDataSet: parsed once when set, bound to the field indexes, then evaluated per row on the
// stored values (no positioning, no copies).
#include "db/nClientDataSet_U.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct TnNoFiltro;

class TnFiltroDataSet {
public:
  // Parses the text; raises Exception "Filtro inválido: ..." on a malformed one.
  explicit TnFiltroDataSet(const QString& ATexto);
  ~TnFiltroDataSet();
  TnFiltroDataSet(const TnFiltroDataSet&) = delete;
  TnFiltroDataSet& operator=(const TnFiltroDataSet&) = delete;

  // Resolves field names (AAcharCampo gives the index or -1) and converts literals to the compared field's type.
  // Raises Exception "Filtro inválido: ..." on an unknown field or a literal the field cannot hold.
  void Vincular(const std::function<int(const QString&)>& AAcharCampo,
                const std::function<TnFieldType(int)>& ATipoCampo);
  bool Vinculado() const { return FVinculado; }
  bool Vazio() const { return !FRaiz; }

  // True when the row passes. Only after Vincular.
  bool Avaliar(const QVector<QVariant>& AValores) const;
  // The same over a row read through AValor (the value of a field by index; null beyond the row).
  using TnLeitor = std::function<QVariant(int)>;
  bool Avaliar(const TnLeitor& AValor) const;

private:
  std::unique_ptr<TnNoFiltro> FRaiz;
  bool FVinculado = false;
};

// LIKE with % (any run) and _ (one character).
bool nCasarLike(QStringView ATexto, QStringView APadrao, bool ACaseInsensitive = false);
