#pragma once
// The attachment list of a dialog over one occurrence or activity: the files already stored (the activity's and the
// occurrence's) and the local files the user picks. The user may mark stored files for removal and undo that, drop a
// new file again, and save a copy of any listed file; at the end the dialog asks which local paths are new and
// which stored files are to be detached. The manager knows its dialog only through InKivArquivosView, whose rows are
// keyed by the records' order numbers.
//
// Order numbers (Ordem) run 1, 2, 3 ... in the order the manager prepares or creates records and are never given
// twice, not even after a new record was dropped again.
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <QStringList>

// The dialog side of the list.
class InKivArquivosView {
public:
  virtual ~InKivArquivosView() = default;
  // Shows a row for the record (AEhNovo: a local file picked in this dialog).
  virtual void AddArquivoNaLista(const TnKivArquivo& AArq, bool AEhNovo) = 0;
  // Deletes the row of that order number, if any.
  virtual void RemoverArquivoPorOrdem(int AOrdem) = 0;
  // Refreshes the row of the record's order number from the record.
  virtual void AtualizarArquivo(const TnKivArquivo& AArquivo) = 0;
  // The order number of the record of the selected row; -1 when no row is selected.
  virtual int GetObjectArquivoSelecionado() = 0;
};

class TnKivGerenciadorArquivos {
public:
  // The view must outlive the manager.
  explicit TnKivGerenciadorArquivos(InKivArquivosView& AView);
  ~TnKivGerenciadorArquivos();
  TnKivGerenciadorArquivos(const TnKivGerenciadorArquivos&) = delete;
  TnKivGerenciadorArquivos& operator=(const TnKivGerenciadorArquivos&) = delete;

  // Copies of the given records, prepared in order: the next order number, the description (author, date and time;
  // "[PRIVADO]" for a ticket's file that is not on the portal) and APermitirRemover. The given list is left as it
  // is (it belongs to the movement data).
  TnKivArquivoList GetArquivos(const TnKivArquivoList& ADados, bool APermitirRemover);
  // Takes the records over, in order, and shows each (not as new).
  void AddArquivosNaLista(TnKivArquivoList AArquivos);

  // The multi-file chooser of the dialog service; each chosen path in order becomes a new record and a row. A path
  // already in the list (compared exactly: another case is another file) adds nothing. A file of 0 bytes stops the
  // pick with an error; the files of the same pick before it stay.
  void NotifAddArquivo();
  // Removal of the selected row: "Selecione um arquivo para exclusão." without a selection, then the confirmation.
  void RemoverArquivoSelecionado();
  // The same for a given record, from the confirmation on. A new record is dropped (row and record); a stored one is
  // marked for removal and its row refreshed. A record that may not be removed changes nothing.
  void RemoverArquivo(TnKivArquivo& AArquivo);
  // Undo of a removal mark on the selected row; a row not marked for removal changes nothing.
  void NotifReverterExclusaoArquivo();
  // Saves a copy of the selected file where the user says: a file on the client portal is downloaded from it (even
  // when a stored copy exists), a new file is copied from its path, a stored one from the database.
  void NotifSalvarArquivo();

  // The new record picked from that path (compared exactly); nullptr when none.
  TnKivArquivo* GetArquivoSelecionado(const QString& ANomeArquivo) const;
  // The record of that order number; nullptr when none.
  TnKivArquivo* GetArquivoPorOrdem(int AOrdem) const;

  // The paths of the new records, in list order.
  QStringList GetPathsArquivosNovos() const;
  // The ids of the stored records marked for removal, in list order.
  QList<qint64> GetIdsArquivosRemovidos() const;

  const TnKivArquivoList& Arquivos() const { return FArquivos; }
  int OrdemArquivoAtual() const { return FOrdemArquivoAtual; }

private:
  int ProximaOrdem() { return ++FOrdemArquivoAtual; }
  TnKivArquivo* ArquivoSelecionado() const;
  // A record for the local file, added to the list (raises for a file of 0 bytes).
  TnKivArquivo& CriarArquivoLocal(const QString& APath);

  InKivArquivosView& FView;
  TnKivArquivoList FArquivos;
  int FOrdemArquivoAtual = 0;
};
