/*
 * Turns a writer's intent (change this activity, copy these flows) into row locks taken through
 * the caller's TnTravasEscrita. The searches by activity, flow or procedure first read the
 * configuration ids with an ordinary query and then pass them to the shared function that locks
 * configurations. Nothing is kept here between calls: every lock is requested through the object
 * the caller passes in.
 */
#include "model/nKivTravas_U.h"

#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"

#include <QStringList>
#include <algorithm>

namespace NkivTravas {

namespace {

using Nutiltexto::Numero;

// The configurations whose procedure holds a flow, joined from AJuncao (which names the flow as PF.FLUXOID).
QList<qint64> ConfiguracoesDe(const QString& AJuncao) {
  // The select is distinct because the join gives one row per matching flow: when flows 1 and 2 of
  // a procedure both hold the activity, its configuration 12 would otherwise come twice.
  QList<qint64> r;
  const auto ds = Nutildb::ExecutarSQL(QStringLiteral("select distinct C.ID from KIVOCONFIGURACAO C join "
                                                      "KIVOPROCEDIMENTOFLUXOS PF on PF.PROCEDIMENTOID = C.PROCEDIMENTOID ") +
                                       AJuncao + QStringLiteral(" order by C.ID"));
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsLargeInt();
  return r;
}

}  // namespace

QString MsgConfiguracaoExcluida(qint64 AId, const QString& AFim) {
  // AFim is joined after arg has run, so a percent sign in it stays as written.
  const QString r = QStringLiteral("A configuração %1 não existe mais: outro usuário a excluiu.").arg(AId);
  return AFim.isEmpty() ? r : r + u' ' + AFim;
}

TnConfiguracaoTravada TravarConfiguracao(TnTravasEscrita& ATravas, qint64 AId, const QString& AMsgAusente) {
  // The fields below are read without a test for an empty result, which relies on TravarCabeca
  // raising the message it is given when the row is gone.
  const auto ds = ATravas.TravarCabeca(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"), AId,
                                       QStringLiteral("ID, PROCEDIMENTOID, CODIGOEMPRESA, CODIGOESTAB, DATAATIVACAO, "
                                                      "DATADESATIVACAO"),
                                       AMsgAusente.isEmpty() ? MsgConfiguracaoExcluida(AId) : AMsgAusente);
  TnConfiguracaoTravada r;
  r.Id = AId;
  r.Procedimento = ds->FieldByName(QStringLiteral("PROCEDIMENTOID")).AsLargeInt();
  r.Empresa = ds->FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger();
  r.Estab = ds->FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger();
  r.Ativacao = ds->FieldByName(QStringLiteral("DATAATIVACAO")).AsDate();
  // A null date leaves Desativacao as the invalid QDate that Ativa() tests for, so the null test
  // must come before the conversion.
  if (const TnField& d = ds->FieldByName(QStringLiteral("DATADESATIVACAO")); !d.IsNull()) r.Desativacao = d.AsDate();
  return r;
}

QList<qint64> TravarConfiguracoes(TnTravasEscrita& ATravas, const QList<qint64>& AIds) {
  return ATravas.TravarCabecas(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"), AIds);
}

QList<qint64> TravarConfiguracoesDaAtividade(TnTravasEscrita& ATravas, qint64 AAtividadeId) {
  // These ids are read before their rows are locked, and a configuration may be deleted in
  // between; go by the returned list, not by this one.
  const QList<qint64> ids = ConfiguracoesDe(QStringLiteral("join KIVOFLUXOATIVIDADES FA on FA.FLUXOID = PF.FLUXOID "
                                                           "where FA.ATIVIDADEID = ") +
                                            Numero(AAtividadeId));
  return TravarConfiguracoes(ATravas, ids);
}

QList<qint64> TravarConfiguracoesDoFluxo(TnTravasEscrita& ATravas, qint64 AFluxoId) {
  const QList<qint64> ids = ConfiguracoesDe(QStringLiteral("where PF.FLUXOID = ") + Numero(AFluxoId));
  return TravarConfiguracoes(ATravas, ids);
}

QList<qint64> TravarConfiguracoesDoProcedimento(TnTravasEscrita& ATravas, qint64 AProcedimentoId) {
  QList<qint64> ids;
  // Asks the configurations directly, since ConfiguracoesDe joins the procedure's flows and would
  // miss a procedure that has none.
  const auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOCONFIGURACAO where PROCEDIMENTOID = ") +
                                       Numero(AProcedimentoId) + QStringLiteral(" order by ID"));
  for (ds->First(); !ds->Eof(); ds->Next()) ids << ds->Fields(0).AsLargeInt();
  return TravarConfiguracoes(ATravas, ids);
}

QList<qint64> TravarOcorrencias(TnTravasEscrita& ATravas, const QList<qint64>& AIds, const QString& ACondicao) {
  return ATravas.TravarRegistros(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("ID"), AIds, ACondicao);
}

void TravarModelos(TnTravasEscrita& ATravas, const TnModelos& AModelos) {
  // AMensagem names the first id of AIds (ascending) that is not there
  const auto travar = [&ATravas](const char* ATabela, QList<qint64> AIds, const char* AMensagem) {
    // Sorting comes first because std::unique drops only neighbours: 7, 3, 7 becomes 3, 7, 7 and
    // then 3, 7. AIds is a copy, so the caller's lists keep their order.
    std::sort(AIds.begin(), AIds.end());
    AIds.erase(std::unique(AIds.begin(), AIds.end()), AIds.end());
    const QList<qint64> presos = ATravas.TravarCabecas(QString::fromLatin1(ATabela), QStringLiteral("ID"), AIds);
    // With 3, 7, 9 asked for and 3, 9 locked, this raises for 7. An empty list raises nothing.
    for (const qint64 id : AIds)
      if (!presos.contains(id)) throw Exception(QString::fromUtf8(AMensagem).arg(id));
  };
  travar("KIVOPROCEDIMENTOS", AModelos.Procedimentos, "Procedimento %1 não encontrado.");
  travar("KIVOFLUXOS", AModelos.Fluxos, "Fluxo %1 não encontrado para duplicação.");
  QList<qint64> atividades = AModelos.Atividades;
  // Runs after the flows are locked, as the header requires. The test for an empty list also
  // avoids an "in ()" without values, which is not valid SQL.
  if (AModelos.AtividadesDosFluxos && !AModelos.Fluxos.isEmpty()) {
    QStringList fluxos;
    for (const qint64 f : AModelos.Fluxos) fluxos << Numero(f);
    const auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID in (") +
                                         fluxos.join(u',') + u')');
    // An activity shared by two flows, or also listed by the caller, is appended again here;
    // travar removes the repeats.
    for (ds->First(); !ds->Eof(); ds->Next()) atividades << ds->Fields(0).AsLargeInt();
  }
  travar("KIVOATIVIDADES", atividades, "Atividade %1 não encontrada para duplicação.");
}

}  // namespace NkivTravas
