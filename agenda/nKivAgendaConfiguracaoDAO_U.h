#pragma once
// The saved filter configurations of the agenda window (KIVOAGENDACONFIGURACAO) with their four link lists:
// activities, flows, responsible users of the filter and the users who see the configuration.
//
// A user sees a configuration exactly when a KIVOAGENDACONFIGFUNCACESSO row links it to him; the owner
// (FUNCIONARIOID, the user who built it) has no access of his own beyond such a row. The store therefore never
// writes a configuration without access rows: an empty access list is saved as the owner alone.
//
// Stateless singleton reached through AgendaConfiguracaoDAO(). Every writing operation runs in a transaction level
// of its own on the process connection and rolls it back and re-raises on failure. The link rows of a configuration
// go with its row (the tables cascade the delete). Objects handed out belong to the caller.
#include "model/nKivModels_U.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class TAutoExecBlockCommand;

using TnKivAgendaConfiguracaoList = std::vector<std::unique_ptr<TnKivAgendaConfiguracao>>;

class TnKivAgendaConfiguracaoDAO {
public:
  // Edit when AConf has an ID, else Create. Returns the ID.
  qint64 Save(TnKivAgendaConfiguracao& AConf);
  // Inserts the configuration and its link rows and gives AConf its new ID (left 0 when the insert fails).
  qint64 Create(TnKivAgendaConfiguracao& AConf);
  // Updates the row (never its owner) and replaces every link row. A configuration deleted meanwhile raises
  // "Configuração de agenda N não encontrada." and writes nothing.
  qint64 Edit(TnKivAgendaConfiguracao& AConf);

  // The pieces of Create and Edit, queued on the caller's batch.
  void CriarAgendaConfiguracaoBasica(TAutoExecBlockCommand& ABatch, TnKivAgendaConfiguracao& AConf);
  void EditarAgendaConfiguracaoBasica(TAutoExecBlockCommand& ABatch, const TnKivAgendaConfiguracao& AConf);
  void CriarAssociacoes(TAutoExecBlockCommand& ABatch, const TnKivAgendaConfiguracao& AConf);
  void DeletarAssociacoes(TAutoExecBlockCommand& ABatch, const TnKivAgendaConfiguracao& AConf);

  // Deletes the configuration with its link rows.
  void Deletar(qint64 AId);
  // Removes the logged user's access; the configuration (with its link rows) goes when nobody is left.
  void DeletarLigacaoComUserLogado(qint64 AId);
  // Renames the folder ANomeNovo for the configurations the logged user sees whose folder is exactly ANomeAntigo
  // (no wildcards, letter case counts). Folders of the same name seen only by other users stay.
  void EditarPasta(const QString& ANomeAntigo, const QString& ANomeNovo);

  // The row without its link lists; nothing when there is none.
  std::unique_ptr<TnKivAgendaConfiguracao> GetConfiguracao(qint64 AId) const;
  // Appends the four link lists (each ascending, without repeats) and returns AConf.
  TnKivAgendaConfiguracao& PreencherDadosVinculados(TnKivAgendaConfiguracao& AConf) const;
  std::unique_ptr<TnKivAgendaConfiguracao> GetConfiguracaoCompleta(qint64 AId) const;
  // The configurations ACodigoUsuario sees, holding only ID, DESCRICAO, PASTA and FUNCIONARIOID, by folder (then
  // description).
  TnKivAgendaConfiguracaoList GetConfiguracoesResumo(int ACodigoUsuario) const;
  // The same grouped by folder name.
  std::map<QString, TnKivAgendaConfiguracaoList> GetArvoreConfiguracoesResumo(int ACodigoUsuario) const;
};

// The singleton, made on first use and kept by the framework.
TnKivAgendaConfiguracaoDAO& AgendaConfiguracaoDAO();
