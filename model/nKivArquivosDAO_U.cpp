/*
 * Stores attachments as rows of KIVOARQUIVOS, reads them back and deletes those that no link table
 * names. An insert checks the size, takes an id from the sequence, writes the row and then
 * reserves the id if a transaction is open. The purge first trims the reservations to files still
 * unlinked, then deletes the other unlinked rows. The reservations are the only state the DAO
 * keeps between calls, and they belong to one transaction of one connection.
 */
#include "model/nKivArquivosDAO_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>

using Nutiltexto::Latin1;

namespace {

constexpr int kTamanhoLoteIds = 500;  // keeps IN lists short

// Neither link table names the row of KIVOARQUIVOS written as AAlias. NOT EXISTS rather than NOT IN: one null
// ARQUIVOID in a link table would make "id not in (...)" unknown for every row and the purge would keep everything.
QString SemVinculo(const QString& AAlias) {
  // For the alias A the text is "not exists (select 1 from KIVOATIVIDADEARQ v where v.ARQUIVOID =
  // A.ID) and not exists (...)", with one condition for each link table. ID is qualified by the
  // alias because a bare ID inside the subquery could bind to a column of the link table.
  QString r;
  for (const QString& tabela : TnKivArquivosDAO::TabelasVinculo())
    r = Nutil::Add(r,
                   QStringLiteral("not exists (select 1 from ") + tabela + QStringLiteral(" v where v.ARQUIVOID = ") +
                       AAlias + QStringLiteral(".ID)"),
                   QStringLiteral(" and "));
  return r;
}

// "and ID not in (...)" over the ids, in short lists.
QString ForaDe(const QSet<qint64>& AIds) {
  // Sorted because a QSet has no fixed order: the same reservations then give the same SQL text.
  // 1,200 ids give three conditions, over 500, 500 and 200 ids. Each begins with " and ", so the
  // result can only follow another condition.
  QList<qint64> ids(AIds.begin(), AIds.end());
  std::sort(ids.begin(), ids.end());
  QString r;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(ids, kTamanhoLoteIds))
    r += QStringLiteral(" and not (") + TnKivUtilitarios::SqlIn(QStringLiteral("ID"), lote) + u')';
  return r;
}

// Drops the milliseconds: 10:15:30.789 becomes 10:15:30. The result is built from date and clock
// time alone, as local time.
QDateTime AoSegundo(const QDateTime& AData) {
  const QTime t = AData.time();
  return QDateTime(AData.date(), QTime(t.hour(), t.minute(), t.second()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TnKivArquivoInsertClass

qint64 TnKivArquivoInsertClass::Insert(const QString& AArquivoPath) {
  // The last argument, left empty, stores a null IDARQUIVOVEXTA.
  return Inserir(QFileInfo(AArquivoPath).fileName(), AArquivoPath, {}, nDMConexao().GetCodigoUsuarioLogado(),
                 Nutil::Now(), {});
}

qint64 TnKivArquivoInsertClass::Insert(TnKivArquivo& AArquivo) {
  // NOME and DATA are required: an object built without them takes the file's name and the current time.
  const QString nome = AArquivo.Nome.isEmpty() ? QFileInfo(AArquivo.PathInserir).fileName() : AArquivo.Nome;
  // Only a missing Usuario object falls back to the logged user; an object whose code is 0 is
  // stored as 0.
  const int usuario = AArquivo.Usuario ? AArquivo.Usuario->CodigoUsuario : nDMConexao().GetCodigoUsuarioLogado();
  const QDateTime data = AArquivo.Data.isValid() ? AArquivo.Data : Nutil::Now();
  // Id changes only after Inserir has returned, so an object whose insert raised keeps the Id it
  // had.
  AArquivo.Id = Inserir(nome, AArquivo.PathInserir, {}, usuario, data, AArquivo.IdAarquivoVexta);
  return AArquivo.Id;
}

qint64 TnKivArquivoInsertClass::InsertArquivoVexta(const QString& AId, const QString& ANome) {
  // The empty path sends Inserir down its bound-content branch and past the size check, as there
  // is no local file to measure.
  return Inserir(ANome, {}, QByteArrayLiteral("1"), 0, Nutil::Now(), AId);
}

qint64 TnKivArquivoInsertClass::Inserir(const QString& ANome, const QString& APath, const QByteArray& AConteudo,
                                        int AUsuarioId, const QDateTime& AData, const QString& AIdArquivoVexta) {
  // Checked again here, whoever picked the file: the picker's check is past, and the file may have grown.
  const qint64 tamanho = APath.isEmpty() ? 0 : NkivArquivos::ValidarTamanho(APath);
  // Taken after the size check, so a file refused for its size uses up no number of the sequence.
  const qint64 id = Nutilsequence::PegarProximaSequence(QStringLiteral("GLARQUIVOS"));
  // Both branches below write these same columns; only the way CONTEUDO is filled differs. NOME is
  // cut to 255 characters and TAMANHO to 100. TAMANHO is text for the reader, such as "1,5 KB", so
  // it cannot be summed or compared as a number. An empty reference becomes a typed null, not an
  // empty string.
  const std::vector<std::pair<QString, QVariant>> valores{
      {QStringLiteral("ID"), id},
      {QStringLiteral("NOME"), NkivModels::TruncarNomeArquivo(ANome, 255)},
      {QStringLiteral("TAMANHO"), (APath.isEmpty() ? QStringLiteral("0 bytes") : NkivArquivos::FileSizeFormatado(tamanho)).left(100)},
      {QStringLiteral("USUARIOID"), AUsuarioId},
      {QStringLiteral("DATA"), AoSegundo(AData)},
      {QStringLiteral("IDARQUIVOVEXTA"),
       AIdArquivoVexta.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(AIdArquivoVexta)}};
  if (!APath.isEmpty()) {
    // The bytes go from the file to the column in pieces: a file of hundreds of megabytes costs little memory.
    Nutildb::InserirComArquivo(QStringLiteral("KIVOARQUIVOS"), valores, QStringLiteral("CONTEUDO"), APath, tamanho);
  } else {
    // Column names, markers and parameters come from the same loop, so they cannot drift apart: ID
    // gives the marker ":pID" and the parameter "pID". A column added to the list above needs no
    // change here.
    TnParams parametros;
    QStringList colunas, marcadores;
    for (const auto& [coluna, valor] : valores) {
      colunas << coluna;
      marcadores << QStringLiteral(":p") + coluna;
      parametros.push_back({QStringLiteral("p") + coluna, valor});
    }
    // Bound, never pasted: the bytes reach the column as they are.
    parametros.push_back({QStringLiteral("pCONTEUDO"), AConteudo});
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOARQUIVOS (") + colunas.join(QStringLiteral(", ")) +
                                   QStringLiteral(", CONTEUDO) values (") + marcadores.join(QStringLiteral(", ")) +
                                   QStringLiteral(", :pCONTEUDO)"),
                               parametros);
  }
  // Last, so an insert that raised leaves no reservation behind. The id goes to the DAO that
  // ArquivosDAO() returns; a purge run on a separately built DAO would not know of it.
  ArquivosDAO().Reservar(id);
  return id;
}

// ---------------------------------------------------------------------------------------------------------------
// TnKivArquivosDAO

TnKivArquivosDAO::TnKivArquivosDAO() = default;
TnKivArquivosDAO::~TnKivArquivosDAO() = default;

const QStringList& TnKivArquivosDAO::TabelasVinculo() {
  // Histories keep file names as text, not ids: they hold no file.
  static const QStringList tabelas{QStringLiteral("KIVOATIVIDADEARQ"), QStringLiteral("KIVOOCORRENCIAARQ")};
  return tabelas;
}

void TnKivArquivosDAO::AddArquivo(TnKivArquivo& AArquivo) { AddArquivos(QList<TnKivArquivo*>{&AArquivo}); }

void TnKivArquivosDAO::AddArquivos(const QList<TnKivArquivo*>& AArquivos) {
  // Null entries in the list are skipped.
  TnKivArquivoInsertClass insert;
  for (TnKivArquivo* arquivo : AArquivos)
    if (arquivo) insert.Insert(*arquivo);
}

void TnKivArquivosDAO::AddArquivos(const std::vector<std::unique_ptr<TnKivArquivo>>& AArquivos) {
  AddArquivos(TnKivUtilitarios::ToArray(AArquivos));
}

void TnKivArquivosDAO::Reservar(qint64 AId) {
  TnDMConexao& con = nDMConexao();
  if (!con.InTransaction()) return;  // stored for good at once: nothing is "about to be linked"
  // The first reservation of a transaction also registers the callback that clears the set; the
  // next ones only add their id. If ValidarReservas empties the set before the transaction ends,
  // the next reservation registers a second callback, and clearing twice changes nothing. Ids left
  // from another connection are dropped here before the new one is added.
  if (FReservas->Ids.isEmpty() || FReservas->Conexao != con.NomeConexao()) {
    FReservas->Ids.clear();
    FReservas->Conexao = con.NomeConexao();
    // Committed, the files are linked or garbage; rolled back, they are gone: either way no longer reserved.
    con.AoTerminarTransacao([reservas = std::weak_ptr<TnReservas>(FReservas)] {
      if (const auto r = reservas.lock()) r->Ids.clear();
    });
  }
  FReservas->Ids.insert(AId);
}

void TnKivArquivosDAO::ValidarReservas() {
  // With nothing reserved, no query is sent.
  if (FReservas->Ids.isEmpty()) return;
  if (!Ndmconexao_u::Aberta() || FReservas->Conexao != nDMConexao().NomeConexao() || !nDMConexao().InTransaction()) {
    // Another connection's transaction (the process connection was replaced): its reservations are not ours.
    FReservas->Ids.clear();
    return;
  }
  // A linked file is the link's to keep; a file gone with a rolled-back level needs nothing.
  QList<qint64> ids(FReservas->Ids.begin(), FReservas->Ids.end());
  // Keeps only the ids that still have a row and no link. With 7, 8 and 9 reserved, 8 linked since
  // and 9 rolled back, only 7 remains.
  QSet<qint64> pendentes;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(ids, kTamanhoLoteIds)) {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select A.ID from KIVOARQUIVOS A where ") +
                                   TnKivUtilitarios::SqlIn(QStringLiteral("A.ID"), lote) + QStringLiteral(" and ") +
                                   SemVinculo(QStringLiteral("A")));
    for (ds->First(); !ds->Eof(); ds->Next()) pendentes.insert(ds->FieldByName(QStringLiteral("ID")).AsLargeInt());
  }
  // Replaced only after every batch has been read, so a query that raises leaves the former set
  // whole.
  FReservas->Ids = pendentes;
}

QSet<qint64> TnKivArquivosDAO::ArquivosReservados() {
  // Trimmed first, so a file linked since it was stored is no longer reported as reserved.
  ValidarReservas();
  return FReservas->Ids;
}

void TnKivArquivosDAO::ExcluirArquivosNaoUsados(bool ACriarTransacao) {
  auto excluir = [this] {
    ValidarReservas();
    // This delete has no alias, so the table's own name qualifies ID inside the subqueries. With
    // no reservation ForaDe adds nothing and every unlinked row goes.
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOARQUIVOS where ") + SemVinculo(QStringLiteral("KIVOARQUIVOS")) +
                               ForaDe(FReservas->Ids));
  };
  if (ACriarTransacao)
    nDMConexao().EmTransacao(excluir);
  else
    excluir();
}

void TnKivArquivosDAO::RemoverArquivosSeNaoReferenciados(const QList<qint64>& AArquivoIdList) {
  for (const QString& sql : SqlsRemoverArquivosSeNaoReferenciados(AArquivoIdList)) Nutildb::ExecutarSQLDireto(sql);
}

QStringList TnKivArquivosDAO::SqlsRemoverArquivosSeNaoReferenciados(const QList<qint64>& AArquivoIdList) {
  // The caller names the files: a reservation does not keep them.
  QStringList r;
  // Each statement carries its own link test, so a named file that is still attached elsewhere
  // stays. 501 ids give two statements, over 500 ids and 1 id.
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(AArquivoIdList, kTamanhoLoteIds))
    r << QStringLiteral("delete from KIVOARQUIVOS where ") + TnKivUtilitarios::SqlIn(QStringLiteral("ID"), lote) +
             QStringLiteral(" and ") + SemVinculo(QStringLiteral("KIVOARQUIVOS"));
  return r;
}

std::unique_ptr<TnKivArquivo> TnKivArquivosDAO::GetArquivoCompleto(qint64 AId) const {
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select ID, NOME, TAMANHO, USUARIOID, DATA, IDARQUIVOVEXTA from KIVOARQUIVOS where ID=") +
      Nutil::ValorParaSQL(AId));
  // A null pointer, not an empty object, tells the caller that the id does not exist.
  if (ds->IsEmpty()) return {};
  ds->First();
  auto r = std::make_unique<TnKivArquivo>();
  r->Id = AId;
  r->Nome = ds->FieldByName(QStringLiteral("NOME")).AsString();
  // A second query, which brings the whole content into memory. To copy a large file to disk,
  // SalvarConteudoArquivo avoids that.
  r->Conteudo = GetConteudoArquivo(AId);
  r->Tamanho = ds->FieldByName(QStringLiteral("TAMANHO")).AsString();
  // Only the user's code is filled in; a null USUARIOID becomes 0.
  r->Usuario = std::make_unique<TnKivUsuario>();
  r->Usuario->CodigoUsuario = Nutil::VarToIntDef(ds->FieldByName(QStringLiteral("USUARIOID")).Value(), 0);
  r->Data = ds->FieldByName(QStringLiteral("DATA")).AsDateTime();
  r->IdAarquivoVexta = ds->FieldByName(QStringLiteral("IDARQUIVOVEXTA")).AsString();
  return r;
}

QByteArray TnKivArquivosDAO::GetConteudoArquivo(qint64 AId) const {
  // Read in pieces into the one array: the content is held once.
  QByteArray r;
  // The buffer writes straight into r, so r must outlive it. The result of LerBlob is not needed
  // here: for an id without a row, r simply stays empty.
  QBuffer buffer(&r);
  buffer.open(QIODevice::WriteOnly);
  Nutildb::LerBlob(QStringLiteral("KIVOARQUIVOS"), QStringLiteral("CONTEUDO"), QStringLiteral("ID"), AId, buffer);
  return r;
}

bool TnKivArquivosDAO::SalvarConteudoArquivo(qint64 AId, const QString& ADestino) const {
  // QSaveFile writes to a temporary file and puts it in place at commit. Until then a file already
  // at ADestino keeps its old content, even if reading the column raises.
  QSaveFile destino(ADestino);
  if (!destino.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(ADestino), destino.errorString()));
  if (!Nutildb::LerBlob(QStringLiteral("KIVOARQUIVOS"), QStringLiteral("CONTEUDO"), QStringLiteral("ID"), AId, destino)) {
    // Drops the temporary file; an older file at ADestino is left untouched.
    destino.cancelWriting();
    return false;
  }
  // QSaveFile remembers write errors, so a disk that filled up while the pieces were being written
  // is reported here at the latest.
  if (!destino.commit())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(ADestino), destino.errorString()));
  return true;
}

TnKivArquivosDAO& ArquivosDAO() { return Nutil::CriarUtilitarios<TnKivArquivosDAO>(); }

namespace NkivArquivos {

QString FileSizeFormatado(qint64 ATamanho) {
  // A negative size is shown as "0 bytes".
  if (ATamanho < 1024) return QStringLiteral("%1 bytes").arg(qMax<qint64>(ATamanho, 0));
  static const char* const unidades[] = {"KB", "MB", "GB", "TB"};
  double valor = static_cast<double>(ATamanho);
  // Starts at -1 because the loop divides at least once: the first division moves u to 0, which is
  // KB. 1,536 bytes give 1.5 with u = 0, and 2,359,296 bytes give 2304, then 2.25 with u = 1. The
  // limit u < 3 stops at TB, the last unit in the table, so 2,048 TB is not divided again.
  int u = -1;
  do {
    valor /= 1024.0;
    ++u;
  } while (valor >= 1024.0 && u < 3);
  QLocale local(QLocale::Portuguese, QLocale::Brazil);
  // Without this option 1023.5 KB would appear as "1.023,5 KB".
  local.setNumberOptions(QLocale::OmitGroupSeparator);
  QString numero = local.toString(valor, 'f', 2);
  while (numero.endsWith(u'0')) numero.chop(1);
  // The two decimals are always written, so the loop above stops at the comma at the latest and
  // the zeros of the whole part survive: "10,00" becomes "10,", then "10".
  if (numero.endsWith(u',')) numero.chop(1);
  return numero + u' ' + Latin1(unidades[u]);
}

qint64 TamanhoMaximo() {
  constexpr qint64 kMB = 1024 * 1024;
  // Widened to 64 bits before multiplying: 4,096 MB is 4,294,967,296 bytes, too large for a 32-bit
  // int.
  const qint64 configurado = qint64(TnConfiguracoes::Carregar().AnexoTamanhoMaximoMB) * kMB;
  // The smaller limit wins: a setting of 100 MB on a database that keeps 50 MB in a column gives
  // 50 MB.
  return std::min(configurado, nDMConexao().Dialeto().TamanhoMaximoBlob());
}

qint64 ValidarTamanho(const QString& ACaminho) {
  // size() is 0 for a file that does not exist, so this function judges the size only, not whether
  // the file can be read.
  const QFileInfo info(ACaminho);
  const qint64 tamanho = info.size();
  const qint64 maximo = TamanhoMaximo();
  // A file of exactly the maximum size is accepted.
  if (tamanho <= maximo) return tamanho;
  // The message gives exact byte counts as well, because rounded sizes can look equal: with a
  // maximum of 10,485,760 bytes, a file one byte larger also reads "10 MB".
  const QLocale local(QLocale::Portuguese, QLocale::Brazil);
  throw Exception(QStringLiteral("O arquivo \"%1\" tem %2 (%3 bytes), mais que o tamanho máximo permitido para anexos: "
                                 "%4 (%5 bytes).")
                      .arg(info.fileName(), FileSizeFormatado(tamanho), local.toString(tamanho),
                           FileSizeFormatado(maximo), local.toString(maximo)));
}

}  // namespace NkivArquivos
