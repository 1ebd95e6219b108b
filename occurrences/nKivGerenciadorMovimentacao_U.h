#pragma once
// TnKivGerenciadorMovimentacao: posts one chunk of a movement of help-desk tickets to the client portal (Korvane
// Ozi) while the movement's transaction is still open: uploads the files a help-desk comment adds, records their
// portal ids, sends the new state of every ticket of the chunk to "atualizarchamado" and returns the tickets the
// portal refused. Transport and upload failures raise (the portal client's errors); refusals come back as entries.
#include "model/nKivModels_U.h"
#include "occurrences/nKivMovOcorrenciaIndividualRequestGerador_U.h"

#include <QList>
#include <QString>

class TnKivGerenciadorMovimentacao {
public:
  // Uploads the comment files, posts the chunk and returns the refused tickets, in reply order; empty when the
  // chunk holds no ticket (nothing is sent then) or the portal accepted everything. The individual requests'
  // IdsArquivosOzi are rewritten; the files' rows in KIVOARQUIVOS keep only a reference to the portal copy.
  QList<TnKivMovimentacaoErro> Exec(TnKivMovOcorrenciaIndividualRequestList& AMovimentacao,
                                    const TnAcaoProgresso& AAcaoProgresso);

  // The JSON array posted to "atualizarchamado": one object per individual request with a ticket id, in list
  // order, members "id", "status", "ComplementStatus", "Comment" (help-desk comments only), "CommentDate",
  // "Attendants", "Files" and "DateReturn" (only with a new legal due date), every value a JSON string.
  QString MontarJsonAtualizacao(const TnKivMovOcorrenciaIndividualRequestList& AMovimentacao) const;
  // The refused tickets of a reply: every element whose "Success" reads "false". A reply that is not an array of
  // objects with "Success" (and "Id" and "Message" where refused) raises EVexta.
  static QList<TnKivMovimentacaoErro> LerRetornoAtualizacao(const QString& ARetorno);

  // True once the chunk was posted (and the portal answered): from then on the portal holds the movement.
  bool Enviou() const { return FEnviou; }

private:
  void ResolverArquivosIncluidos(TnKivMovOcorrenciaIndividualRequestList& AMovimentacao);
  static void AtualizarArquivoEnviado(qint64 AArquivoId, const QString& AIdArquivoOzi);

  TnAcaoProgresso FAcaoProgresso;
  bool FEnviou = false;
};
