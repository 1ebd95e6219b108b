#pragma once
// Zip files: the attachments of a help-desk call travel to the client portal zipped.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Nutilcompress {

// Adds the files AArquivos (names relative to APasta) to the zip AArquivoZip, each under its name without folder;
// the zip is created when it does not exist and added to when it does. A file that cannot be read, or a zip that
// cannot be written, raises Exception; the zip may then hold the files added before.
void CompressLista(const QStringList& AArquivos, const QString& APasta, const QString& AArquivoZip);

// The entries of a zip, in the order stored: name and content. Raises Exception when it cannot be read.
QList<QPair<QString, QByteArray>> LerZip(const QString& AArquivoZip);

}  // namespace Nutilcompress
