#include "db/nComandoPreparado_U.h"

#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QSqlError>
#include <QSqlQuery>

TnComandoPreparado::TnComandoPreparado(const QString& ASql, TnDMConexao* ACon)
    : FCon(ACon ? *ACon : nDMConexao()), FSql(ASql), FQuery(std::make_unique<QSqlQuery>(FCon.Banco())) {
  FQuery->setForwardOnly(true);
  if (!FQuery->prepare(FSql)) FCon.LevantarErro(FQuery->lastError(), FSql);
}

TnComandoPreparado::~TnComandoPreparado() = default;

void TnComandoPreparado::Definir(int AIndice, const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) {
    FQuery->bindValue(AIndice, AValor);
    return;
  }
  switch (AValor.metaType().id()) {
    case QMetaType::Bool: FQuery->bindValue(AIndice, AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0")); return;
    // The wall-clock text on both databases: a QDateTime would reach PostgreSQL as UTC with a zone.
    case QMetaType::QDate: {
      const QDate d = AValor.toDate();
      FQuery->bindValue(AIndice, d.isValid() ? QVariant(FormatarDataHoraSQL(d, QTime(0, 0)))
                                             : QVariant(QMetaType::fromType<QString>()));
      return;
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = AValor.toDateTime();
      FQuery->bindValue(AIndice, dt.date().isValid() ? QVariant(FormatarDataHoraSQL(dt.date(), dt.time()))
                                                     : QVariant(QMetaType::fromType<QString>()));
      return;
    }
    default: FQuery->bindValue(AIndice, AValor);
  }
}

int TnComandoPreparado::Executar() {
  if (!FQuery->exec()) FCon.LevantarErro(FQuery->lastError(), FSql);
  return FQuery->numRowsAffected();
}
