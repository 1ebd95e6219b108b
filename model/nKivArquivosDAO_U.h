#pragma once
// Documents attached to activities and occurrences, stored whole in the database (KIVOARQUIVOS): storing them from
// disk or as references to files kept in the help-desk product, reading them back, and deleting those that no link
// names any more. Inserts and deletions run in the caller's transaction; only the purge may open one of its own.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QDateTime;
class TnKivArquivo;

// Stores files one after the other. Ids come from GLARQUIVOS; each insert returns the new id.
class TnKivArquivoInsertClass {
public:
  // A file from disk, for the logged user, now. A path that cannot be read raises and stores nothing.
  qint64 Insert(const QString& AArquivoPath);
  // The file the object describes (content from PathInserir, user from Usuario, date from Data); writes the new id
  // into its Id.
  qint64 Insert(TnKivArquivo& AArquivo);
  // A reference to a file kept in the help-desk product: content "1", size "0 bytes", user 0, now.
  qint64 InsertArquivoVexta(const QString& AId, const QString& ANome);

private:
  // The row of a file from disk (its bytes streamed from APath) or, with an empty path, of AConteudo.
  qint64 Inserir(const QString& ANome, const QString& APath, const QByteArray& AConteudo, int AUsuarioId,
                 const QDateTime& AData, const QString& AIdArquivoVexta);
};

class TnKivArquivosDAO {
public:
  TnKivArquivosDAO();
  ~TnKivArquivosDAO();
  TnKivArquivosDAO(const TnKivArquivosDAO&) = delete;
  TnKivArquivosDAO& operator=(const TnKivArquivosDAO&) = delete;

  void AddArquivo(TnKivArquivo& AArquivo);
  // Stores each file in order and sets its Id. On a failure the files stored before it stay in the caller's
  // transaction.
  void AddArquivos(const QList<TnKivArquivo*>& AArquivos);
  void AddArquivos(const std::vector<std::unique_ptr<TnKivArquivo>>& AArquivos);

  // Deletes every stored file that no link table names, except the files stored in the open transaction that no
  // link names yet (the job that stored them is about to link them). With ACriarTransacao in a transaction level
  // of its own (rolled back and raised again on failure), else in the caller's.
  void ExcluirArquivosNaoUsados(bool ACriarTransacao);
  // Deletes those of the given files that no link table names; nothing for an empty list.
  void RemoverArquivosSeNaoReferenciados(const QList<qint64>& AArquivoIdList);
  // The statements of RemoverArquivosSeNaoReferenciados, for a job that queues them after the deletes that free the
  // files (each reads the links when it runs).
  static QStringList SqlsRemoverArquivosSeNaoReferenciados(const QList<qint64>& AArquivoIdList);

  // The stored file with its content and the code of the user who stored it; empty when the id does not exist.
  std::unique_ptr<TnKivArquivo> GetArquivoCompleto(qint64 AId) const;
  // The content bytes; empty when the id does not exist.
  QByteArray GetConteudoArquivo(qint64 AId) const;
  // Writes the content into the file ADestino (replaced only once the whole content is there); false, no file
  // written, when the id does not exist. Memory stays a small part of the file's size.
  bool SalvarConteudoArquivo(qint64 AId, const QString& ADestino) const;

  // The files stored in the open transaction that the purge leaves alone while no link names them.
  QSet<qint64> ArquivosReservados();

  // The tables whose ARQUIVOID points at KIVOARQUIVOS.ID.
  static const QStringList& TabelasVinculo();

private:
  friend class TnKivArquivoInsertClass;
  void Reservar(qint64 AId);
  void ValidarReservas();

  // The reservations of the open transaction; emptied when it ends (the connection calls back through a weak
  // reference, so a DAO destroyed first is simply not reached).
  struct TnReservas {
    QString Conexao;  // connection whose transaction made them
    QSet<qint64> Ids;
  };
  std::shared_ptr<TnReservas> FReservas = std::make_shared<TnReservas>();
};

TnKivArquivosDAO& ArquivosDAO();

namespace NkivArquivos {
// A file size as users read it: "0 bytes", "512 bytes", "1,5 KB", "2,25 MB", "1,01 GB" (two decimals at most,
// decimal comma, trailing zeros dropped).
QString FileSizeFormatado(qint64 ATamanho);
// The largest file that may be attached: the setting "anexos/tamanhomaximo" (MB of 1,048,576 bytes), never beyond
// what the connected database keeps in one column.
qint64 TamanhoMaximo();
// Raises, naming the file, its size and the maximum, when the file at ACaminho is larger than TamanhoMaximo;
// returns its size.
qint64 ValidarTamanho(const QString& ACaminho);
}  // namespace NkivArquivos
