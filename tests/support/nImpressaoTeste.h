#pragma once
// How a failure prints Qt's texts: a QString as its text in quotes, a QStringList as its texts in braces. Without
// these GoogleTest walks a QString as a list of QChar and prints each as bytes ("2-byte object <41-00>").
// Every test program takes this header before its sources (tests/CMakeLists.txt, with the precompiled headers), so no
// test file declares its own.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& ATexto, std::ostream* AOut) { *AOut << '"' << ATexto.toStdString() << '"'; }

inline void PrintTo(const QStringList& ATextos, std::ostream* AOut) {
  *AOut << '{';
  for (qsizetype i = 0; i < ATextos.size(); ++i) {
    if (i > 0) *AOut << ", ";
    PrintTo(ATextos[i], AOut);
  }
  *AOut << '}';
}
