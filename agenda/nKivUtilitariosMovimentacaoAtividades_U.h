#pragma once
// TnKivUtilitariosMovimentacaoAtividades: the history rows of an occurrence (KIVOOCORRENCIAHISTORICOS) as readable
// records, a header line and item/action pairs; the texts of movement types, forced statuses and help-desk service
// states; the link of stored files to an occurrence; and the early release of the movement dialogs' bundle.
// Stateless; every operation is static.
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <vector>

class TnClientDataSet;
class TnKivMovimentacaoOcorrenciaDados;
class TnMapperHistorico;

class TnKivUtilitariosMovimentacaoAtividades {
public:
  // The record of the current row of ADados.CdsHistorico: user "code - name", or "client (Korvane Ozi)" for a row
  // from the help desk, and one item per change the row records. A checklist key that is not an integer raises.
  static TnHistorico CriarRecHistorico(TnKivMovimentacaoOcorrenciaDados& ADados);
  // One record per history row, in the dataset's order.
  static std::vector<TnHistorico> CriarRecHistoricos(TnKivMovimentacaoOcorrenciaDados& ADados);
  // Appends one row per item of the current history row to ACds (fields IDMASTER, ITEM, ACAO); the history id is
  // written whole, so IDMASTER must hold 64-bit values.
  static void AddHistoricoItemAcao(TnKivMovimentacaoOcorrenciaDados& ADados, TnClientDataSet& ACds);
  // Appends the current history row's id and header line to ACds (fields ID, DESCRICAO).
  static void AddHistoricoMaster(const TnMapperHistorico& AMapHistorico, TnClientDataSet& ACds);
  // "Atualizado por 12 - joao em 05/03/2024 às 14:30", or "Atualizado por Maria em ..." for a help-desk row.
  static QString MontarDescrHistoricoMaster(const TnMapperHistorico& AMapHistorico);
  // Names of the checklist items the current history row ticked (AMarcado) or unticked, joined by ",", in the
  // row's order; items missing from CdsChecklist are skipped.
  static QString GetItensCheckList(TnKivMovimentacaoOcorrenciaDados& ADados, bool AMarcado);
  // The 0-based positions of the elements of a JSON checklist whose "Checked" reads "true", joined by ", ".
  static QString GetIDsItensCheckListMarcados(const QString& AJsonCheckList);

  // MOVIMENTACAOTIPO: 0 "Finalizada", 1 "Reaberta", 2 "Status Não alterado"; else empty.
  static QString DescrMovimentacaoTipo(int ATipo);
  // STATUSDIFERENTE: 1 "Concluído no prazo", 2 "Concluído em atraso"; else empty.
  static QString DescrOcorrenciaStatus(int ATipo);
  // STATUSATEND: 0 "Novo", 1 "Em Análise", 2 "Concluído", 3 "Cancelado", 4 "Respondido", 5 "Feedback"; else
  // "Valor Inválido".
  static QString GetDescricaoStatusAtendimento(int AStatus);

  // Links the stored files to the occurrence (one KIVOOCORRENCIAARQ row each), in the caller's transaction.
  static void AnexarArquivoOcorrencia(const QList<qint64>& AArquivoIds, qint64 AOcorrenciaId);
  // Detaching is the movement engine's job (it also purges unreferenced files); this stays for its callers.
  static void DesanexarArquivoOcorrenciaEDeletarSeNaoReferenciado(const QList<qint64>& AArquivoIds,
                                                                  qint64 AOcorrenciaId);
  // Releases the datasets and file lists the bundle holds (and clears its holders); the bundle itself stays.
  static void DestruirMovimentacaoOcorrenciaDados(TnKivMovimentacaoOcorrenciaDados& AObj);
};
