/*
 * Keeps module numbers as bits of a fixed-size bitset and converts the set to and from lists,
 * bytes and text. Building from a list and changing a single member both pass through
 * ValidarModulo, so an out-of-range number raises before its bit is touched. The byte form is read
 * back with the same bit layout that wrote it.
 */
#include "app/nPerModulos_U.h"

#include "core/nException_U.h"

#include <QStringList>

TnPerModulos::TnPerModulos(std::initializer_list<int> AModulos) {
  for (int m : AModulos) Incluir(m);
}

TnPerModulos TnPerModulos::DeLista(const QList<int>& AModulos) {
  TnPerModulos r;
  for (int m : AModulos) r.Incluir(m);
  return r;
}

void TnPerModulos::ValidarModulo(int AModulo) {
  if (AModulo < 0 || AModulo >= QuantidadeModulos)
    throw Exception(QStringLiteral("Módulo %1 fora da faixa de módulos da suíte (0 a %2).")
                        .arg(AModulo)
                        .arg(QuantidadeModulos - 1));
}

bool TnPerModulos::Contem(int AModulo) const {
  // A number outside the range is simply not a member, so this answers false where Incluir and
  // Excluir raise.
  if (AModulo < 0 || AModulo >= QuantidadeModulos) return false;
  return FBits.test(static_cast<size_t>(AModulo));
}

TnPerModulos& TnPerModulos::Incluir(int AModulo) {
  ValidarModulo(AModulo);
  FBits.set(static_cast<size_t>(AModulo));
  return *this;
}

TnPerModulos& TnPerModulos::Excluir(int AModulo) {
  ValidarModulo(AModulo);
  FBits.reset(static_cast<size_t>(AModulo));
  return *this;
}

QList<int> TnPerModulos::Membros() const {
  QList<int> r;
  for (int i = 0; i < QuantidadeModulos; ++i)
    if (FBits.test(static_cast<size_t>(i))) r.append(i);
  return r;
}

TnPerModulos TnPerModulos::operator&(const TnPerModulos& AOutro) const {
  TnPerModulos r;
  r.FBits = FBits & AOutro.FBits;
  return r;
}

TnPerModulos TnPerModulos::operator|(const TnPerModulos& AOutro) const {
  TnPerModulos r;
  r.FBits = FBits | AOutro.FBits;
  return r;
}

QByteArray TnPerModulos::ParaBytes() const {
  QByteArray r(QuantidadeModulos / 8, '\0');
  // Module 15 goes to byte 15 / 8 = 1, bit 15 % 8 = 7, so the set {15} has 0x80 in its second
  // byte.
  for (int i = 0; i < QuantidadeModulos; ++i)
    if (FBits.test(static_cast<size_t>(i))) r[i / 8] = static_cast<char>(static_cast<quint8>(r[i / 8]) | (1u << (i % 8)));
  return r;
}

TnPerModulos TnPerModulos::DeBytes(const QByteArray& ABytes) {
  // The loop below indexes all 24 bytes, so the length must be checked first.
  if (ABytes.size() != QuantidadeModulos / 8)
    throw Exception(QStringLiteral("Conjunto de módulos inválido: esperados %1 bytes, recebidos %2.")
                        .arg(QuantidadeModulos / 8)
                        .arg(ABytes.size()));
  TnPerModulos r;
  for (int i = 0; i < QuantidadeModulos; ++i)
    if (static_cast<quint8>(ABytes[i / 8]) & (1u << (i % 8))) r.FBits.set(static_cast<size_t>(i));
  return r;
}

QString TnPerModulos::ParaTexto() const {
  QStringList partes;
  for (int m : Membros()) partes << QString::number(m);
  return QStringLiteral("{") + partes.join(QStringLiteral(", ")) + QStringLiteral("}");
}
