#include "model/nKivTravas_U.h"

#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"

namespace NkivTravas {

namespace {

using Nutiltexto::Numero;

// The configurations whose procedure holds a flow, joined from AJuncao (which names the flow as PF.FLUXOID).
QList<qint64> ConfiguracoesDe(const QString& AJuncao) {
  QList<qint64> r;
  const auto ds = Nutildb::ExecutarSQL(QStringLiteral("select distinct C.ID from KIVOCONFIGURACAO C join "
                                                      "KIVOPROCEDIMENTOFLUXOS PF on PF.PROCEDIMENTOID = C.PROCEDIMENTOID ") +
                                       AJuncao + QStringLiteral(" order by C.ID"));
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsLargeInt();
  return r;
}

}  // namespace

QString MsgConfiguracaoExcluida(qint64 AId, const QString& AFim) {
  const QString r = QStringLiteral("A configuração %1 não existe mais: outro usuário a excluiu.").arg(AId);
  return AFim.isEmpty() ? r : r + u' ' + AFim;
}

TnConfiguracaoTravada TravarConfiguracao(TnTravasEscrita& ATravas, qint64 AId, const QString& AMsgAusente) {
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
  if (const TnField& d = ds->FieldByName(QStringLiteral("DATADESATIVACAO")); !d.IsNull()) r.Desativacao = d.AsDate();
  return r;
}

QList<qint64> TravarConfiguracoes(TnTravasEscrita& ATravas, const QList<qint64>& AIds) {
  return ATravas.TravarCabecas(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"), AIds);
}

QList<qint64> TravarConfiguracoesDaAtividade(TnTravasEscrita& ATravas, qint64 AAtividadeId) {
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
  const auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOCONFIGURACAO where PROCEDIMENTOID = ") +
                                       Numero(AProcedimentoId) + QStringLiteral(" order by ID"));
  for (ds->First(); !ds->Eof(); ds->Next()) ids << ds->Fields(0).AsLargeInt();
  return TravarConfiguracoes(ATravas, ids);
}

QList<qint64> TravarOcorrencias(TnTravasEscrita& ATravas, const QList<qint64>& AIds, const QString& ACondicao) {
  return ATravas.TravarRegistros(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("ID"), AIds, ACondicao);
}

}  // namespace NkivTravas
