#pragma once
// The text of a PDF as a reader sees it: pdftotext (poppler-utils, in the package list) in layout mode, so that a
// row's cells stay on one line. A file that is not a readable PDF fails the test that asked.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

inline QString TextoPdf(const QString& AArquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                        AArquivo, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed on " << AArquivo.toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The lines of the text with their runs of blanks made one, empty lines left out: cells read "a b c" whatever the
// column widths. Ligatures the font draws ("ﬂ" in "fluxo") read as their letters.
inline QStringList LinhasPdf(const QString& AArquivo) {
  QStringList r;
  for (QString l : TextoPdf(AArquivo).normalized(QString::NormalizationForm_KC).split(u'\n')) {
    l = l.simplified();
    if (!l.isEmpty()) r << l;
  }
  return r;
}
