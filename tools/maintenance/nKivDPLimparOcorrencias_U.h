#pragma once
// "Limpar Ocorrências da Agenda": deletes generated occurrences in bulk, chosen by legal due date, companies,
// establishments, configurations, template flows and activities and an occurrence-code range, by default only those
// nobody moved. An occurrence of a help-desk ticket is never touched. It selects the occurrences once (each once),
// warns with their number and, on "Sim", deletes them with everything that hangs on them (histories, checklist,
// responsible users, document searches, attachment links, and the stored files no other row uses) in one
// transaction. It acts regardless of the user's activity permissions; the warning says so.
//
// Beside other desktops (the deletion is TnKivExclusaoOcorrencias'): the occurrences counted are locked in ascending
// id order (the order in which movements and the calendar's generation lock them) before any row is deleted, and the
// conditions on the occurrence itself are read again under the lock. One another desktop moved after the count (or
// whose due date it moved out of the period) is left as that desktop left it and named in the result; nothing is
// deleted by a condition read before the lock.
// The deletion shows the progress frame with its bar; cancelling it undoes the whole deletion and says so.
//
// Also here: "Teste" (TnKivDPTemplate), a small dialog of the internal installation with a file and two texts,
// whose run does nothing of its own.
#include "app/nDMPowerParam_U.h"
#include "model/nKivExclusaoOcorrencias_U.h"

#include <QList>
#include <QString>
#include <memory>

class InProgresso;

class TnKivDPLimparOcorrencias : public TnDMPowerParam {
public:
  static inline const QString MsgCancelada =
      QStringLiteral("Limpeza cancelada pelo usuário: nenhuma ocorrência foi excluída.");

  // What a deletion did: how many occurrences went, and those counted that another desktop changed meanwhile
  // (left as they were).
  using TnResultado = TnKivExclusaoOcorrencias::TnResultado;

  TnKivDPLimparOcorrencias();

  void DataModuleCreate() override;
  void Executar() override;

  // The occurrences the parameters select, each once, in ascending id. With a progress, its cancel button stops the
  // reading (EAbort).
  QList<qint64> SelecionarOcorrencias(InProgresso* AProgresso = nullptr) const;
  // Deletes those of AIds that still match the parameters once locked, with their rows, in one transaction; the rest
  // is left. With a progress, its bar advances a step per chunk of TamanhoLote occurrences and its cancel button,
  // heard between chunks, undoes everything (EAbort).
  TnResultado Excluir(const QList<qint64>& AIds, InProgresso* AProgresso = nullptr) const;

  // Occurrences per statement that hands the counted ones to the database (and per step of the progress bar
  // while they are reserved; they are then locked by one statement); the deletions go by ranges of LotesPorFaixa
  // of those chunks, a step of the bar each per table.
  static inline int TamanhoLote = 10000;
  static constexpr int LotesPorFaixa = 5;

protected:
  // The progress frame over the dialog's window (none without a window).
  virtual std::unique_ptr<InProgresso> CriarProgresso() const;
  void DepoisConfigurar() override;
  // The occurrence-code range: an initial code above the final one is refused.
  void ValidarDado() override;

private:
  void FiltrarConfiguracoes(QString& AFiltro) const;
  void FiltrarAtividades(QString& AFiltro) const;
  // The conditions on the occurrence row alone (alias OC): read again under the lock.
  QString CondicaoOcorrencia() const;
  // Those on the catalogue and the configuration it belongs to; empty when none.
  QString CondicaoCatalogo() const;
};

class TnKivDPTemplate : public TnDMPowerParam {
public:
  TnKivDPTemplate();
  void Executar() override;
};
