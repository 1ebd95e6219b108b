#pragma once
// TnKivUtilitariosArquivos: attachment records (TnKivArquivo) of new local files and of lists of files, and the
// one-line description the movement dialogs show under each file. Stateless; every operation is static.
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TnKivUtilitariosArquivos {
public:
  // The record of a local file about to be stored: its name, formatted size, path, the logged user (code, and his
  // name as both name and full name) and Nutil::Now(). The file must exist.
  static std::unique_ptr<TnKivArquivo> CriarArquivoNovo(const QString& AArquivoPath);
  // Stores the local file in KIVOARQUIVOS (caller's transaction) and returns its new id; an unreadable file raises.
  static qint64 InsertArquivo(const QString& AArquivoPath);
  // One record per element, in order, with only PathInserir (paths) or only Id (ids) set.
  static TnKivArquivoList CriarArquivoList(const QStringList& APaths);
  static TnKivArquivoList CriarArquivoList(const QList<qint64>& AIds);
  // "joao, 05/03/2024 14:30"; a file of a help-desk ticket that was not sent to the help desk (no help-desk id,
  // ticket id set) reads "[PRIVADO], joao, 05/03/2024 14:30".
  static QString MontarDescricaoArquivo(const TnKivArquivo& AArq);
};
