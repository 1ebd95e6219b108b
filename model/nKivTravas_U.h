#pragma once
// The calendar's families of rows in the one lock order of the program (db/nTravasEscrita_U.h): a company
// configuration is the head every writer of its catalogue copies and of its occurrences locks first ("Gerar Agenda",
// a deactivation, a reactivation, the deletion of a copy or of the configuration); its occurrences come next, by
// ascending id, and their rows last. Every writer of these rows locks through here.
// The catalogue's templates (rows without owner) are heads too, of their copies: a writer that copies a template, or
// changes one in a batch, locks it after the configurations it locks and before anything below them, procedures
// first, then flows, then activities, each by ascending id; the deletion of a template on its screen locks its row
// and reads its uses again under the lock.
#include "db/nTravasEscrita_U.h"

#include <QDate>
#include <QList>
#include <QString>

namespace NkivTravas {

// A configuration as read under its lock.
struct TnConfiguracaoTravada {
  qint64 Id = 0;
  qint64 Procedimento = 0;
  int Empresa = 0;
  int Estab = 0;
  QDate Ativacao;
  QDate Desativacao;  // invalid while active
  bool Ativa() const { return !Desativacao.isValid(); }
};

// "A configuração 12 não existe mais: outro usuário a excluiu." followed by a blank and AFim when it is given.
QString MsgConfiguracaoExcluida(qint64 AId, const QString& AFim = {});

// The configuration's row locked and read; raises AMsgAusente (MsgConfiguracaoExcluida when empty) when it is gone.
TnConfiguracaoTravada TravarConfiguracao(TnTravasEscrita& ATravas, qint64 AId, const QString& AMsgAusente = {});
// The configurations locked in ascending order; those there.
QList<qint64> TravarConfiguracoes(TnTravasEscrita& ATravas, const QList<qint64>& AIds);
// The configurations whose procedure holds the activity copy, or the flow copy, locked in ascending order; those
// there. A copy in no configuration locks nothing.
QList<qint64> TravarConfiguracoesDaAtividade(TnTravasEscrita& ATravas, qint64 AAtividadeId);
QList<qint64> TravarConfiguracoesDoFluxo(TnTravasEscrita& ATravas, qint64 AFluxoId);
QList<qint64> TravarConfiguracoesDoProcedimento(TnTravasEscrita& ATravas, qint64 AProcedimentoId);
// The occurrences locked by ascending id; those still there.
QList<qint64> TravarOcorrencias(TnTravasEscrita& ATravas, const QList<qint64>& AIds, const QString& ACondicao = {});

// The templates a writer copies from. A copy and the deletion of its template never both happen: the copier waits
// for a deletion under way and then finds the template gone, or the deletion waits for the copy and then finds it.
struct TnModelos {
  QList<qint64> Procedimentos, Fluxos, Atividades;
  // also the activities the flows hold, read under the flows' locks (a flow copied whole)
  bool AtividadesDosFluxos = false;
};
// Locks them in the order above. One gone raises, naming the first: "Procedimento n não encontrado.", "Fluxo n não
// encontrado para duplicação." or "Atividade n não encontrada para duplicação.".
void TravarModelos(TnTravasEscrita& ATravas, const TnModelos& AModelos);

}  // namespace NkivTravas
