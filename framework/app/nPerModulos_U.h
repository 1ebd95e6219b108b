#pragma once
// TnPerModulos: the set of the suite's 192 modules. A class offers its menu actions to the hosts whose set meets its own.
#include <QByteArray>
#include <QList>
#include <QString>
#include <bitset>
#include <initializer_list>

// A member of the module set (0..191). One byte, as the write-off filter carries it.
using TnPerModulo = quint8;

inline constexpr int QuantidadeModulos = 192;
// This module's member of the set.
inline constexpr TnPerModulo ModuloKiv = 15;

class TnPerModulos {
public:
  TnPerModulos() = default;
  // Every member must lie in 0..191; anything else raises.
  TnPerModulos(std::initializer_list<int> AModulos);
  static TnPerModulos DeLista(const QList<int>& AModulos);

  bool Contem(int AModulo) const;
  TnPerModulos& Incluir(int AModulo);
  TnPerModulos& Excluir(int AModulo);
  bool Vazio() const { return FBits.none(); }
  int Quantidade() const { return static_cast<int>(FBits.count()); }
  // True when the two sets share at least one module.
  bool Intersecta(const TnPerModulos& AOutro) const { return (FBits & AOutro.FBits).any(); }
  QList<int> Membros() const;

  TnPerModulos operator&(const TnPerModulos& AOutro) const;
  TnPerModulos operator|(const TnPerModulos& AOutro) const;
  bool operator==(const TnPerModulos& AOutro) const { return FBits == AOutro.FBits; }

  // The stored form of the set: 24 bytes, member n in bit (n mod 8) of byte (n div 8).
  QByteArray ParaBytes() const;
  static TnPerModulos DeBytes(const QByteArray& ABytes);  // raises unless exactly 24 bytes

  // "{3, 15}", for messages and logs.
  QString ParaTexto() const;

private:
  static void ValidarModulo(int AModulo);
  std::bitset<QuantidadeModulos> FBits;
};
