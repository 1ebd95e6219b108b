// A stand-in for one of the suite's other module libraries. The program loads the suite's libraries by file name in
// a fixed order; these stand-ins give it real files to load in that order and register nothing.
//
// KIV_PACOTES_RECUSADOS (names separated by ";", without regard to case or extension) makes the named stand-ins
// refuse to initialise, so that the handling of a library that fails to load can be tried on real files.
#include "core/nException_U.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#ifndef NPACOTE_NOME
#error "NPACOTE_NOME: the stand-in's library name"
#endif

namespace {

QString NomeBase(QString ANome) {
  ANome = ANome.trimmed();
  if (ANome.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) ANome.chop(4);
  return ANome;
}

}  // namespace

extern "C" Q_DECL_EXPORT void nKivInicializarPacote() {
  const QString proprio = QStringLiteral(NPACOTE_NOME);
  const QStringList recusados = qEnvironmentVariable("KIV_PACOTES_RECUSADOS").split(u';', Qt::SkipEmptyParts);
  for (const QString& r : recusados)
    if (NomeBase(r).compare(proprio, Qt::CaseInsensitive) == 0)
      throw Exception(QStringLiteral("O pacote %1 recusou a inicialização (KIV_PACOTES_RECUSADOS).").arg(proprio));
}

extern "C" Q_DECL_EXPORT void nKivFinalizarPacote() {}
