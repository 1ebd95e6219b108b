#pragma once
// Company configurations (KIVOCONFIGURACAO): which one is valid for an establishment on a day, the summary of the
// active ones with their copies for the batch alteration, and deactivation, reactivation and deletion. A stateless
// singleton reached through ConfiguracaoEmpresaDAO(). Queries run in the caller's transaction; the changes open
// their own and roll back whole on failure.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TnClientDataSet;

// What a deactivation did: how many occurrences it deleted, and those it would have deleted that another desktop
// moved while it ran (left whole).
struct TnKivResultadoDesativacao {
  int Removidas = 0;
  QList<qint64> Mantidas;
  // The warning that names those left; empty when none.
  QString Aviso() const;
};

class TnKivConfiguracaoEmpresaDAO {
public:
  // The tables a company configuration and its copies of the catalogue live in: what a job that makes or changes
  // configurations tells the open windows it changed (Nutiltabelas::AvisarAlteracao).
  static QStringList TabelasDaConfiguracao();
  // The configuration of the establishment valid on AData (activation and deactivation days both inclusive); the
  // out values are written only when one is found.
  bool GetCodigoProcedimentoConfiguracao(int AEmpresa, int AEstab, const QDate& AData, qint64& AConfiguracaoId,
                                         qint64& AProcedimentoId);
  // The establishment's configuration that is active (or else the first deactivated); -1 when it has none.
  qint64 GetCodigoConfiguracao(int AEmpresa, int AEstab);
  // One row per activity copy of each flow copy of each active configuration (a flow copy without activities gives
  // one row with null activity columns), ordered by configuration, procedure, flow and activity. Each non-blank
  // interval text ("1;3..5") restricts companies, establishments, template procedures (p.ownerid), template flows
  // (f.ownerid) and template activities (a.ownerid; then only the activities' rows, flows without them left out).
  // Columns: c_id, c_dataativacao, p_id, p_ownerid, p_nome, f_id, f_ownerid, f_nome, a_id, a_ownerid, a_nome,
  // es_codigoempresa, es_codigoestab, es_nomeestab, es_apelidoestab, es_nomefantasia, and temocorrencias: 1 when
  // the activity has occurrences, else 0 (always 0 without AComOcorrencias: a caller that does not need it does not
  // ask the occurrences).
  std::unique_ptr<TnClientDataSet> GetResumoConfiguracoesAtivas(const QString& AEmpresas, const QString& AEstabs,
                                                                const QString& AProcedimentos, const QString& AFluxos,
                                                                const QString& AAtividades = {},
                                                                bool AComOcorrencias = true);
  // DATAATIVACAO; an invalid date when the configuration or the value is missing.
  QDate PegarDataAtivacao(qint64 AConfiguracaoId);
  // Raises "Data deve ser posterior a dd/mm/yyyy" for a day before the activation. Sets the deactivation day and
  // deletes the configuration's occurrences due after it that are still open and were never edited, with their
  // checklist, responsible, search, file-link and history rows, and the stored files nothing links any more.
  // Beside other desktops: the configuration is written first (as the calendar's generation locks it before its
  // occurrences), then its occurrences are deleted through TnKivExclusaoOcorrencias, locked and checked again: one
  // another desktop moved since the deactivation began stays whole and is named in the result's warning.
  TnKivResultadoDesativacao DesativarConfiguracao(qint64 AConfiguracaoId, const QDate& ADataDesativacao);
  // Only the deactivated configuration with the latest activation of its establishment can be reactivated.
  bool PodeReativar(qint64 AConfiguracaoId);
  // Every check is made inside the reactivation's transaction, once the configuration is locked. One that PodeReativar
  // refuses there is refused with "Não é permitido reativar configurações antigas", unless the check before it
  // (APodiaAntes: what the caller's screen showed when it offered the reactivation; without it, PodeReativar as the
  // call begins) said it could be reactivated: then the change is another desktop's, and named ("A configuração n já
  // está ativa: outro usuário a reativou. Nada foi alterado.", or the active configuration another desktop created).
  // Nothing written on a refusal.
  void ReativarConfiguracao(qint64 AConfiguracaoId, std::optional<bool> APodiaAntes = std::nullopt);
  // Deletes the configuration with its procedure, flow and activity copies, their links and the copies' own rows
  // (periodicity, checklist, group, responsible users, taxes, file links; the flows' responsible users), then purges
  // the files nothing links any more. Its row is locked first and every check made under the lock: one with
  // occurrences (a generation that went first) is refused with MsgConfiguracaoComOcorrencias. An id that is not there
  // deletes nothing and raises nothing, unless it was there before (AExistiaAntes: what the caller's screen showed
  // when it offered the deletion; without it, whether it was there as the call began): then another desktop deleted
  // it, and it is named ("A configuração n não existe mais: outro usuário a excluiu. Nada foi excluído."). Nothing is
  // written on a refusal.
  void ExcluirConfiguracao(qint64 AConfiguracaoId, std::optional<bool> AExistiaAntes = std::nullopt);
  static inline const QString MsgConfiguracaoComOcorrencias =
      QStringLiteral("A configuração possui ocorrências geradas e não pode ser excluída.");

  static constexpr int TamanhoLoteExclusao = 200;  // ids per delete statement
};

TnKivConfiguracaoEmpresaDAO& ConfiguracaoEmpresaDAO();

// Deactivation and reactivation of one configuration; lives for one call.
class TnKivDesativadorConfiguracaoEmpresa {
public:
  TnKivResultadoDesativacao Desativar(qint64 AConfiguracaoEmpresaId, const QDate& ADataDesativacao);
  bool PodeReativar(qint64 AConfiguracaoEmpresaId);
  void Reativar(qint64 AConfiguracaoEmpresaId, std::optional<bool> APodiaAntes = std::nullopt);

private:
  void ValidarDataDesativacao();
  TnKivResultadoDesativacao GravarDesativacao();
  // The condition on an occurrence row (alias OC) that the deactivation deletes: open, never edited, legally due
  // after the day.
  QString CondicaoOcorrencia() const;
  // The configuration's occurrences that meet it now, ascending.
  QList<qint64> SelecionarOcorrencias() const;

  qint64 FConfiguracaoEmpresaId = 0;
  QDate FDataDesativacao;
};
