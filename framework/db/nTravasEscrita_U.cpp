#include "db/nTravasEscrita_U.h"

#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

// What each connection's open transaction has locked: the deepest level, and the heads by table and key (a head
// held already may be locked again at any time: waiting on it is not possible). Forgotten when the transaction
// ends.
struct TnTravas {
  TnNivelTrava Nivel = TnNivelTrava::Nenhum;
  QSet<QString> Cabecas;
};
QHash<const TnDMConexao*, TnTravas>& Travas() {
  static QHash<const TnDMConexao*, TnTravas> t;
  return t;
}
// The connections whose order is free for now, with their scopes' count.
QHash<const TnDMConexao*, int>& OrdemLivre() {
  static QHash<const TnDMConexao*, int> o;
  return o;
}

QString ChaveCabeca(const QString& ATabela, qint64 AChave) { return ATabela.toUpper() + u'#' + QString::number(AChave); }

const char* NomeNivel(TnNivelTrava ANivel) {
  switch (ANivel) {
    case TnNivelTrava::Cabeca: return "registro principal (configuração)";
    case TnNivelTrava::Registros: return "registros (ocorrências)";
    case TnNivelTrava::Filhas: return "linhas dos registros";
    case TnNivelTrava::Nenhum: break;
  }
  return "nenhum";
}

QString ListaIn(const QString& AColuna, const QList<qint64>& AIds) {
  QStringList v;
  v.reserve(AIds.size());
  for (const qint64 id : AIds) v << QString::number(id);
  return AColuna + QStringLiteral(" in (") + v.join(u',') + u')';
}

}  // namespace

TnTravasEscrita::TnTravasEscrita(TnDMConexao* AConexao) : FCon(AConexao ? *AConexao : nDMConexao()) {
  if (!FCon.InTransaction())
    throw Exception(QStringLiteral("Registros só podem ser reservados para escrita dentro de uma transação."));
}

TnNivelTrava TnTravasEscrita::NivelAtual(const TnDMConexao& AConexao) {
  return Travas().value(&AConexao).Nivel;
}

void TnTravasEscrita::Avancar(TnNivelTrava ANivel, const QString& ATabela, const QList<qint64>& ACabecas) {
  TnTravas& t = Travas()[&FCon];
  const bool jaPresas = !ATabela.isEmpty() && std::all_of(ACabecas.begin(), ACabecas.end(), [&](qint64 AChave) {
    return t.Cabecas.contains(ChaveCabeca(ATabela, AChave));
  });
  if (ANivel < t.Nivel && !jaPresas && !OrdemLivre().contains(&FCon))
    throw Exception(QStringLiteral("Ordem de reserva de registros invertida: %1 pedido depois de %2 na mesma "
                                   "transação. Nada foi gravado.")
                        .arg(QString::fromUtf8(NomeNivel(ANivel)), QString::fromUtf8(NomeNivel(t.Nivel))));
  if (t.Nivel == TnNivelTrava::Nenhum) {
    const TnDMConexao* con = &FCon;
    FCon.AoTerminarTransacao([con] { Travas().remove(con); });
  }
  t.Nivel = std::max(t.Nivel, ANivel);
  for (const qint64 chave : ACabecas) t.Cabecas.insert(ChaveCabeca(ATabela, chave));
}

QString TnTravasEscrita::Clausula(TnNivelTrava ANivel, const QString& AOrdem) {
  Avancar(ANivel, {}, {});
  return QStringLiteral(" order by ") + AOrdem + FCon.Dialeto().ClausulaTravarRegistros();
}

std::unique_ptr<TnClientDataSet> TnTravasEscrita::TravarCabeca(const QString& ATabela, const QString& AColunaChave,
                                                               qint64 AChave, const QString& AColunas,
                                                               const QString& AMsgAusente) {
  Avancar(TnNivelTrava::Cabeca, ATabela, {AChave});
  const QString sql = QStringLiteral("select ") + AColunas + QStringLiteral(" from ") + ATabela +
                      QStringLiteral(" where ") + AColunaChave + QStringLiteral(" = ") + QString::number(AChave) +
                      FCon.Dialeto().ClausulaTravarRegistros();
  std::unique_ptr<TnClientDataSet> r = Nutildb::ExecutarSQL(sql, {}, &FCon);
  if (r->IsEmpty()) throw Exception(AMsgAusente);
  r->First();
  return r;
}

QList<qint64> TnTravasEscrita::TravarCabecas(const QString& ATabela, const QString& AColunaChave,
                                             const QList<qint64>& AChaves) {
  return TravarLista(TnNivelTrava::Cabeca, ATabela, AColunaChave, AChaves, {});
}

QList<qint64> TnTravasEscrita::TravarRegistros(const QString& ATabela, const QString& AColunaId,
                                               const QList<qint64>& AIds, const QString& ACondicao) {
  return TravarLista(TnNivelTrava::Registros, ATabela, AColunaId, AIds, ACondicao);
}

QList<qint64> TnTravasEscrita::TravarLista(TnNivelTrava ANivel, const QString& ATabela, const QString& AColuna,
                                           QList<qint64> AIds, const QString& ACondicao) {
  std::sort(AIds.begin(), AIds.end());
  AIds.erase(std::unique(AIds.begin(), AIds.end()), AIds.end());
  Avancar(ANivel, ANivel == TnNivelTrava::Cabeca ? ATabela : QString(), AIds);
  const QString clausula = QStringLiteral(" order by ") + AColuna + FCon.Dialeto().ClausulaTravarRegistros();
  QList<qint64> r;
  r.reserve(AIds.size());
  for (qsizetype i = 0; i < AIds.size(); i += ChavesPorComando) {
    QString sql = QStringLiteral("select ") + AColuna + QStringLiteral(" from ") + ATabela + QStringLiteral(" where ") +
                  ListaIn(AColuna, AIds.mid(i, ChavesPorComando));
    if (!ACondicao.trimmed().isEmpty()) sql += QStringLiteral(" and (") + ACondicao + u')';
    const std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(sql + clausula, {}, &FCon);
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsLargeInt();
  }
  return r;
}

TnTravasEscrita::TnOrdemLivreEscopo::TnOrdemLivreEscopo(TnDMConexao& AConexao) : FCon(AConexao) { ++OrdemLivre()[&FCon]; }

TnTravasEscrita::TnOrdemLivreEscopo::~TnOrdemLivreEscopo() {
  if (--OrdemLivre()[&FCon] <= 0) OrdemLivre().remove(&FCon);
}
