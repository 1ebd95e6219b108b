#pragma once
// The text of a PDF as a reader sees it: pdftotext (poppler-utils, in the package list) in layout mode, so that a
// row's cells stay on one line. A file that is not a readable PDF fails the test that asked.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

inline QString SaidaPoppler(const QString& APrograma, const QStringList& AArgumentos) {
  QProcess p;
  p.start(APrograma, AArgumentos);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << APrograma.toStdString() << " failed on " << AArgumentos.join(u' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the PDF, or of its page APagina (from 1) alone.
inline QString TextoPdf(const QString& AArquivo, int APagina = 0) {
  QStringList argumentos{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
  if (APagina > 0) argumentos << QStringLiteral("-f") << QString::number(APagina) << QStringLiteral("-l") << QString::number(APagina);
  return SaidaPoppler(QStringLiteral("pdftotext"), argumentos << AArquivo << QStringLiteral("-"));
}

// The pages of the PDF, as its reader counts them (pdfinfo, of the same package); 0 when it cannot be read.
inline int NumeroPaginasPdf(const QString& AArquivo) {
  for (const QString& l : SaidaPoppler(QStringLiteral("pdfinfo"), {AArquivo}).split(u'\n'))
    if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
  return 0;
}

// The lines of a text with their runs of blanks made one, empty lines left out: cells read "a b c" whatever the
// column widths. Ligatures the font draws ("ﬂ" in "fluxo") read as their letters.
inline QStringList LinhasTexto(const QString& ATexto) {
  QStringList r;
  for (QString l : ATexto.normalized(QString::NormalizationForm_KC).split(u'\n')) {
    l = l.simplified();
    if (!l.isEmpty()) r << l;
  }
  return r;
}

inline QStringList LinhasPdf(const QString& AArquivo, int APagina = 0) { return LinhasTexto(TextoPdf(AArquivo, APagina)); }

// The lines of each page (pdftotext ends every page with a form feed).
inline QList<QStringList> PaginasPdf(const QString& AArquivo) {
  QList<QStringList> r;
  QStringList paginas = TextoPdf(AArquivo).split(u'\f');
  if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  for (const QString& p : paginas) r << LinhasTexto(p);
  return r;
}
