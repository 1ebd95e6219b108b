#pragma once
// The files of an activity: the links (KIVOATIVIDADEARQ) to stored files (KIVOARQUIVOS). "Novo" picks several files
// from disk, stores them and links them, all in one transaction; "Salvar Arquivo" writes the linked file back to
// disk; a link is only added or deleted, never edited, and a deleted link takes with it the stored file that nothing
// else uses. The stored files' content is never read with the rows, only when one is saved to disk.
#include "model/nKivDMCatalogo_U.h"

#include <QList>
#include <QStringList>

class TnKivDMAtividadeArq : public TnKivDMCatalogoBase {
public:
  TnKivDMAtividadeArq();
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;ARQUIVOID"); }
  QString GetDetailKeys() const override { return QStringLiteral("ATIVIDADEID"); }
  void DepoisConfigurar() override;
  void nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeEdit(TnClientDataSet& ADataSet) override;
  void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) override;

  // Asks for the files and adds them (nothing when the dialog is cancelled).
  void actAdicionarArquivo();
  // The linked file of the current row, saved where the user says.
  void SalvarArquivo();

private:
  // Stores the files of the paths; their new ids in the paths' order. The caller's transaction.
  QList<qint64> GravarArquivos(const QStringList& APaths);
  bool FInsercaoAutomatica = false;
};

// The stored files; a file is stored from an activity or an occurrence, never typed in here.
class TnKivDMArquivo : public TnDMClientDataSet {
public:
  TnKivDMArquivo();
  void DepoisConfigurar() override { SetBotaoHabilitado(TnBotaoCadastro::Novo, false); }
};

class TnKivDCArquivo : public TnDMClientDataSet {
public:
  TnKivDCArquivo();
  int PegarTipoObjeto() const override { return 2; }
};

class TnKivDCAtividadeArq : public TnDMClientDataSet {
public:
  TnKivDCAtividadeArq();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;ARQUIVOID"); }
};
