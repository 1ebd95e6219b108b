/*
 * Packs files from a folder into a zip and reads a zip back into memory, through QuaZip. Writing
 * opens the archive once, streams each file into an entry of its own and closes the archive last;
 * reading walks the entries in order. Failures they detect are raised as Exception, and nothing
 * already added is rolled back.
 */
#include "core/Nutilcompress_U.h"

#include "core/nException_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace Nutilcompress {

void CompressLista(const QStringList& AArquivos, const QString& APasta, const QString& AArquivoZip) {
  QuaZip zip(AArquivoZip);
  const bool existe = QFileInfo::exists(AArquivoZip);
  if (!zip.open(existe ? QuaZip::mdAdd : QuaZip::mdCreate))
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo compactado %1 (erro %2).")
                        .arg(QDir::toNativeSeparators(AArquivoZip))
                        .arg(zip.getZipError()));
  for (const QString& nome : AArquivos) {
    const QString caminho = QDir(APasta).filePath(nome);
    QFile origem(caminho);
    if (!origem.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(caminho), origem.errorString()));
    QuaZipFile destino(&zip);
    // Only the last part of the path is stored: "sub/a.pdf" becomes "a.pdf".
    if (!destino.open(QIODevice::WriteOnly, QuaZipNewInfo(QFileInfo(caminho).fileName(), caminho)))
      throw Exception(QStringLiteral("Não foi possível acrescentar %1 ao arquivo compactado.")
                          .arg(QDir::toNativeSeparators(caminho)));
    // In pieces: an attachment may be large.
    while (!origem.atEnd()) {
      // A file of 150000 bytes goes in as 65536, 65536 and 18928, so memory use does not grow with
      // its size.
      const QByteArray pedaco = origem.read(1 << 16);
      if (destino.write(pedaco) != pedaco.size())
        throw Exception(QStringLiteral("Não foi possível acrescentar %1 ao arquivo compactado.")
                            .arg(QDir::toNativeSeparators(caminho)));
    }
    // Closing finishes the entry, so its error code is read only afterwards.
    destino.close();
    if (destino.getZipError() != 0)
      throw Exception(QStringLiteral("Não foi possível acrescentar %1 ao arquivo compactado.")
                          .arg(QDir::toNativeSeparators(caminho)));
  }
  // The zip's central directory is written on close; an error here means the archive is incomplete
  // even though each entry succeeded.
  zip.close();
  if (zip.getZipError() != 0)
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo compactado %1.").arg(QDir::toNativeSeparators(AArquivoZip)));
}

QList<QPair<QString, QByteArray>> LerZip(const QString& AArquivoZip) {
  QuaZip zip(AArquivoZip);
  if (!zip.open(QuaZip::mdUnzip))
    throw Exception(QStringLiteral("Não foi possível ler o arquivo compactado %1.").arg(QDir::toNativeSeparators(AArquivoZip)));
  QList<QPair<QString, QByteArray>> r;
  for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
    // Opens whichever entry the archive is positioned on, so it is closed before the loop moves to
    // the next.
    QuaZipFile entrada(&zip);
    if (!entrada.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Não foi possível ler o arquivo compactado %1.").arg(QDir::toNativeSeparators(AArquivoZip)));
    r.append({zip.getCurrentFileName(), entrada.readAll()});
    entrada.close();
  }
  return r;
}

}  // namespace Nutilcompress
