/*
 * Turns local paths or stored ids into attachment records, stores a new file through the files DAO
 * and words the caption of a record. InsertArquivo has CriarArquivoNovo build the whole record
 * first, so a bad path raises before the DAO is reached. The list builders touch neither disk nor
 * database: they set a path or an id and leave the rest of the record at its defaults.
 */
#include "agenda/nKivUtilitariosArquivos_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"

#include <QFileInfo>

std::unique_ptr<TnKivArquivo> TnKivUtilitariosArquivos::CriarArquivoNovo(const QString& AArquivoPath) {
  const QFileInfo info(AArquivoPath);
  // isFile is false for a folder as well as for a missing path, so both raise here, before any
  // record is built.
  if (!info.isFile()) throw Exception(QStringLiteral("Arquivo não encontrado: %1").arg(AArquivoPath));
  auto r = std::make_unique<TnKivArquivo>();
  r->Nome = info.fileName();
  r->Tamanho = NkivArquivos::FileSizeFormatado(info.size());
  r->PathInserir = AArquivoPath;
  r->Usuario = std::make_unique<TnKivUsuario>();
  r->Usuario->CodigoUsuario = nDMConexao().GetCodigoUsuarioLogado();
  const QString nome = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().NomeUsuario;
  r->Usuario->NomeUsuario = nome;
  r->Usuario->NomeUsuarioCompleto = nome;
  r->Data = Nutil::Now();
  return r;
}

qint64 TnKivUtilitariosArquivos::InsertArquivo(const QString& AArquivoPath) {
  const std::unique_ptr<TnKivArquivo> arquivo = CriarArquivoNovo(AArquivoPath);
  ArquivosDAO().AddArquivo(*arquivo);
  // CriarArquivoNovo does not set Id; it is read only after AddArquivo has had the record by
  // reference.
  return arquivo->Id;
}

TnKivArquivoList TnKivUtilitariosArquivos::CriarArquivoList(const QStringList& APaths) {
  TnKivArquivoList r;
  r.reserve(size_t(APaths.size()));
  for (const QString& path : APaths) {
    r.push_back(std::make_unique<TnKivArquivo>());
    r.back()->PathInserir = path;
  }
  return r;
}

TnKivArquivoList TnKivUtilitariosArquivos::CriarArquivoList(const QList<qint64>& AIds) {
  TnKivArquivoList r;
  r.reserve(size_t(AIds.size()));
  for (qint64 id : AIds) {
    r.push_back(std::make_unique<TnKivArquivo>());
    r.back()->Id = id;
  }
  return r;
}

QString TnKivUtilitariosArquivos::MontarDescricaoArquivo(const TnKivArquivo& AArq) {
  // A record without a user leaves the name empty: ", 05/03/2024 14:30". One arg call with all
  // three texts keeps a "%2" inside a user name from being taken for a placeholder.
  QString r = QStringLiteral("%1, %2 %3").arg(AArq.Usuario ? AArq.Usuario->NomeUsuario : QString(),
                                              AArq.Data.toString(QStringLiteral("dd/MM/yyyy")),
                                              AArq.Data.toString(QStringLiteral("HH:mm")));
  // A file of a help-desk occurrence that never went to the help desk is seen only inside the office.
  if (AArq.IdAarquivoVexta.isEmpty() && !AArq.IdChamado.isEmpty()) r = QStringLiteral("[PRIVADO], ") + r;
  return r;
}
