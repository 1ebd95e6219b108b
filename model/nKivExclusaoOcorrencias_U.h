#pragma once
// TnKivExclusaoOcorrencias: deletes chosen occurrences with everything that hangs on them (histories, checklist,
// responsible users, document searches, file links, and the stored files nothing else uses any more), beside other
// desktops. The occurrences were chosen by a condition on their own row (open, never moved...) read before: those
// that no longer meet it once locked (another desktop moved them meanwhile) are left whole, as that desktop left them,
// and named in the result; nothing is deleted by a condition read before the lock. "Limpar Ocorrências da Agenda" and
// a configuration's deactivation delete through it.
//
// It runs in the caller's transaction, step after step: the chosen ids handed to the database as a table of the
// session; the stored files they use read; where rows are locked one by one (a server), those still meeting the
// condition locked by one statement in ascending id order (the order of movements and of the calendar's generation,
// so that none of them waits on another in a circle), the others of the list found, the child rows deleted and then
// the occurrences, a range of ids a statement; where the transaction holds the whole database from its begin
// (SQLite), the occurrences still meeting the condition deleted first, in the pass that reads them, and then what hung
// on those gone; last, the stored files nothing links any more. The progress advances a step per chunk of ids handed
// over and per range deleted from each table; its cancel, heard between them, raises EAbort and leaves the rollback
// to the caller.
//
//   nDMConexao().EmTransacao([&] {
//     const auto r = TnKivExclusaoOcorrencias(ids, QStringLiteral("OC.EDITADA=0"), progresso).Executar();
//   });
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

class InProgresso;
class TnDMConexao;
class TnTabelaIds;

class TnKivExclusaoOcorrencias {
public:
  struct TnResultado {
    int Removidas = 0;
    QList<qint64> Alteradas;  // chosen, still there, no longer meeting the condition: left as they are
  };

  // AIds in any order, repeats allowed; ACondicao on the occurrence row alone (alias OC), none when empty.
  // ATamanhoLote ids a statement hand them over; the deletions go by ranges of ALotesPorFaixa of those chunks.
  TnKivExclusaoOcorrencias(const QList<qint64>& AIds, const QString& ACondicao, InProgresso& AProgresso,
                           int ATamanhoLote = 10000, int ALotesPorFaixa = 5);
  ~TnKivExclusaoOcorrencias();
  TnKivExclusaoOcorrencias(const TnKivExclusaoOcorrencias&) = delete;
  TnKivExclusaoOcorrencias& operator=(const TnKivExclusaoOcorrencias&) = delete;

  // Inside the caller's transaction; once.
  TnResultado Executar();

  // The occurrences' table and those of the rows that hang on them: what the open windows are told changed.
  static QStringList TabelasAlteradas();

private:
  using TnIds = std::span<const qint64>;

  void ReservarIds();
  void LerArquivos();
  // server: those still meeting the condition locked; the others found
  void TravarConferindo();
  // SQLite: those still meeting the condition deleted; the others found
  void ApagarConferindo();
  void ApagarFilhas();
  void ApagarOcorrencias();
  void DescartarArquivos();

  // The rows of ATabela whose AColuna names an occurrence of AIds (and that meet ACondicao), a range of ids a
  // statement; how many went.
  qint64 Apagar(const char* ATabela, const char* AColuna, const TnTabelaIds& AIds, const QString& ACondicao = {});
  // Those of the chosen ones still there that are not in AApagaveis: changed by another desktop since they were
  // chosen.
  void AcharAlteradas(const TnTabelaIds& AApagaveis);
  void VerificarCancelamento() const;

  TnDMConexao& FCon;
  const QList<qint64> FIds;  // ascending, each once
  QString FCondicao;
  InProgresso& FProgresso;
  qsizetype FTamanhoLote;
  std::vector<TnIds> FLotes, FFaixas;
  std::unique_ptr<TnTabelaIds> FEscolhidas, FPresas;
  const TnTabelaIds* FApagaveis = nullptr;  // what the deletions go by
  QList<qint64> FArquivos;
  TnResultado FResultado;
};
