/*
 * Reads and changes flows and their links to activities and procedures, and deletes a flow with
 * what belongs to it. Deletion runs in one transaction: the flow's configurations are locked, its
 * existence and its occurrences are checked, statements are collected into numbered blocks, and
 * the blocks are then executed together. The methods that build those statements write nothing
 * themselves, so whatever they read is the state before the deletion. The lookups return ids in
 * classification order, and the check for occurrences serves both the screen's early warning and
 * the deletion itself.
 */
#include "model/nKivFluxosDAO_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QSet>

namespace {
using Nutiltexto::Numero;

// The ids come back in the order of the query, repeats included; a query without rows gives an
// empty list.
QList<qint64> LerIds(const QString& ASql, const QString& ACampo) {
  QList<qint64> r;
  TnKivUtilitarios::ExecSql(ASql, [&](TnClientDataSet& ds) { r << ds.FieldByName(ACampo).AsLargeInt(); });
  return r;
}
}  // namespace

const QString TnKivFluxosDAO::MsgFluxoComVinculos = QStringLiteral("Fluxo possui vínculos e não pode ser removido.");

// The whole list replaces the old one as a single comma-separated text, so users 3 and 7 are
// stored as "3,7". Rows of kivofluxoresp, which ValidarEGetRespFluxo reads, are not touched here.
void TnKivFluxosDAO::AtualizarResponsaveisDoFluxo(qint64 AFluxoId, const QList<int>& AResponsaveis) {
  const QString texto = TnKivUtilitarios::Join(QStringLiteral(","), AResponsaveis, QStringLiteral("%d"));
  nDMConexao().EmTransacao([&] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("update kivofluxos set responsaveis=") + Nutil::ValorParaSQL(texto) +
                               QStringLiteral(" where id=") + Numero(AFluxoId));
  });
}

void TnKivFluxosDAO::ExcluirFluxo(qint64 AFluxoId) {
  nDMConexao().EmTransacao([&] {
    // The configurations it is in first, as "Gerar Agenda" locks them: a generation under way is waited for, and
    // what it wrote decides; a check made before the transaction only warned the screen.
    TnTravasEscrita travas;
    NkivTravas::TravarConfiguracoesDoFluxo(travas, AFluxoId);
    if (!Nutildb::PegarValorCampo(QStringLiteral("KIVOFLUXOS"), QStringLiteral("ID"), QStringLiteral("ID=") + Numero(AFluxoId))
             .isValid())
      throw Exception(QStringLiteral("O fluxo %1 não existe mais: outro usuário o excluiu. Nada foi excluído.").arg(AFluxoId));
    // Both checks throw before any statement is collected or executed, so a refused deletion has
    // changed no row.
    if (ExistemOcorrenciasFluxo(AFluxoId))
      throw Exception(QStringLiteral("Não é possível excluir o fluxo selecionado: ") + MsgFluxoComVinculos);
    // A flow may sit in several procedures; each of them is renumbered without it.
    const QList<qint64> procedimentos =
        LerIds(QStringLiteral("select distinct procedimentoid from kivoprocedimentofluxos where fluxoid=") + Numero(AFluxoId),
               QStringLiteral("PROCEDIMENTOID"));
    TnKivGerenciadorBlockCommands ger;
    MontarSqlsExclusaoFluxo(AFluxoId, ger);
    // The flow's links are still in the table while these statements are built, because the
    // deletions run only in ExecutarSqls; the flow is therefore passed as the one to leave out.
    for (const qint64 proc : procedimentos)
      MontarSqlsAjustarClassificacoesFluxos(proc, ger, kBlocoClassificacaoExclusao, AFluxoId);
    ger.ExecutarSqls();
    // Has to come after ExecutarSqls: until the rows are gone, the files they use still count as
    // used.
    ArquivosDAO().ExcluirArquivosNaoUsados(false);
  });
}

// The activities are read now, since block 0 removes the links that name them. The flow's own row
// goes in the last block, after its links to activities and procedures.
void TnKivFluxosDAO::MontarSqlsExclusaoFluxo(qint64 AFluxoId, TnKivGerenciadorBlockCommands& AGerBlock) {
  const QList<qint64> atividades = GetAtividadesDoFluxo(AFluxoId);
  AGerBlock.AddSql(0, QStringLiteral("delete from kivofluxoatividades where fluxoid=") + Numero(AFluxoId));
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(atividades, kLoteExclusaoAtividades)) {
    // Block 0 ran before: an activity still linked elsewhere belongs to another flow too and stays.
    AGerBlock.AddSql(1, QStringLiteral("delete from kivoatividades where ") + TnKivUtilitarios::SqlIn(QStringLiteral("id"), lote) +
                             QStringLiteral(" and not exists (select 1 from kivofluxoatividades fa where "
                                            "fa.atividadeid=kivoatividades.id)"));
    for (const QString& sql : NkivCatalogoDAO::SqlsExclusaoDependentesAtividades(lote)) AGerBlock.AddSql(1, sql);
  }
  AGerBlock.AddSql(2, QStringLiteral("delete from kivoprocedimentofluxos where fluxoid=") + Numero(AFluxoId));
  AGerBlock.AddSql(3, QStringLiteral("delete from kivofluxos where id=") + Numero(AFluxoId));
  AGerBlock.AddSql(3, QStringLiteral("delete from kivofluxoresp where fluxoid=") + Numero(AFluxoId));
}

// Numbers the procedure's flows from 1 without gaps, keeping their present order, with the flow id
// deciding ties. With flows 10, 20 and 30 and 20 ignored, 10 gets 1 and 30 gets 2.
void TnKivFluxosDAO::MontarSqlsAjustarClassificacoesFluxos(qint64 AProcedimentoId,
                                                           TnKivGerenciadorBlockCommands& AGerBlock, int AIxBlock,
                                                           qint64 AFluxoIgnorar) {
  const QList<qint64> fluxos =
      LerIds(QStringLiteral("select fluxoid from kivoprocedimentofluxos where procedimentoid=") + Numero(AProcedimentoId) +
                 QStringLiteral(" order by classificacao, fluxoid"),
             QStringLiteral("FLUXOID"));
  int k = 0;
  for (const qint64 fluxo : fluxos) {
    // Zero ignores no flow. The counter advances only for flows that are kept, so the skipped one
    // leaves no gap.
    if (AFluxoIgnorar != 0 && fluxo == AFluxoIgnorar) continue;
    AGerBlock.AddSql(AIxBlock, QStringLiteral("update kivoprocedimentofluxos set classificacao=") + Numero(++k) +
                                     QStringLiteral(" where fluxoid=") + Numero(fluxo) +
                                     QStringLiteral(" and procedimentoid=") + Numero(AProcedimentoId));
  }
}

// Occurrences are found through the activity, not the flow: if activity 5 is linked to flows 1 and
// 2, one occurrence of it makes this true for both.
bool TnKivFluxosDAO::ExistemOcorrenciasFluxo(qint64 AFluxoId) {
  const QVariant v = Nutildb::PegarValorCampo(
      QStringLiteral("KIVOATIVIDADEOCORRENCIAS oc  join kivofluxoatividades fa on fa.atividadeid=oc.atividadeid  "),
      QStringLiteral("1"), QStringLiteral("fa.fluxoID=") + Numero(AFluxoId));
  return Nutil::VarToIntDef(v, 0) != 0;
}

QList<qint64> TnKivFluxosDAO::GetAtividadesDoFluxo(qint64 AFluxoId) {
  return LerIds(QStringLiteral("select atividadeid from kivofluxoatividades where fluxoid=") + Numero(AFluxoId) +
                    QStringLiteral(" order by classificacao, atividadeid"),
                QStringLiteral("ATIVIDADEID"));
}

// A blank list means every flow, not none. An activity shared by flows is returned once, at its
// first position: flow 1 with 5 and 8 and flow 2 with 8 and 9 give 5, 8, 9.
QList<qint64> TnKivFluxosDAO::GetAtividadesDosFluxos(const QString& AFluxoIdList) {
  QString condicao;
  if (!AFluxoIdList.trimmed().isEmpty()) {
    const QString filtro = Nutilinclusao::FilterInterval(QStringLiteral("FLUXOID"), AFluxoIdList);
    if (!filtro.isEmpty()) condicao = QStringLiteral(" where ") + filtro;
  }
  QList<qint64> r;
  QSet<qint64> vistos;
  for (const qint64 id : LerIds(QStringLiteral("select atividadeid from kivofluxoatividades ") + condicao +
                                    QStringLiteral(" order by fluxoid, classificacao, atividadeid"),
                                QStringLiteral("ATIVIDADEID")))
    if (!vistos.contains(id)) {
      vistos.insert(id);
      r << id;
    }
  return r;
}

int TnKivFluxosDAO::ValidarEGetRespFluxo(qint64 AIdFluxo) {
  const QVariant v = Nutildb::PegarValorCampo(QStringLiteral("KIVOFLUXORESP"), QStringLiteral("min(CODIGOUSUARIO)"),
                                              QStringLiteral("FLUXOID=") + Numero(AIdFluxo));
  // An aggregate without rows yields null, which is how a flow with nobody associated is noticed.
  // With users 12 and 7 the result is 7.
  if (v.isNull())
    throw Exception(QStringLiteral("Fluxo ") + Numero(AIdFluxo) + QStringLiteral(" não possui revisor/gerente associado"));
  return Nutil::VarToIntDef(v, 0);
}

// An empty text means no occurrence was found. Nothing is locked here, so the answer may be
// outdated by the time of deletion, and ExcluirFluxo checks again under its locks.
QString TnKivFluxosDAO::ValidarExclusaoFluxo(qint64 AFluxoId) {
  return ExistemOcorrenciasFluxo(AFluxoId) ? MsgFluxoComVinculos : QString();
}

TnKivFluxosDAO& FluxosDAO() { return Nutil::CriarUtilitarios<TnKivFluxosDAO>(); }
