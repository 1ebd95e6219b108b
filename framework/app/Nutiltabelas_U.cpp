/*
 * Passes the names of changed tables to the observers connected to one shared event. The names are
 * trimmed, upper-cased and reduced to a set before the event fires, so an observer can compare
 * them directly with what TabelasDoSql returns.
 */
#include "app/Nutiltabelas_U.h"

#include "core/Nutil_U.h"

#include <QRegularExpression>
#include <exception>

namespace Nutiltabelas {

namespace {

TnEvento<const QSet<QString>&>& Evento() {
  static TnEvento<const QSet<QString>&> e;
  return e;
}

}  // namespace

void AvisarAlteracao(const QStringList& ATabelas) {
  QSet<QString> tabelas;
  for (const QString& t : ATabelas)
    if (!t.trimmed().isEmpty()) tabelas.insert(t.trimmed().toUpper());
  if (tabelas.isEmpty()) return;
  Evento()(tabelas);
}

TnConexao Observar(std::function<void(const QSet<QString>& ATabelas)> AObservador) {
  return Evento().Conectar([obs = std::move(AObservador)](const QSet<QString>& ATabelas) {
    // each listener on its own: a window that cannot read again leaves the others theirs
    try {
      obs(ATabelas);
    } catch (const std::exception& e) {
      Nutil::WriteLog(QStringLiteral("Nutiltabelas"),
                      QStringLiteral("Aviso de tabelas alteradas: %1").arg(QString::fromUtf8(e.what())));
    }
  });
}

QSet<QString> TabelasDoSql(const QString& ASql) {
  // Takes the one plain name right after each from or join: "from a join b" gives A and B, and
  // "from (select * from c)" gives C.
  static const QRegularExpression re(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QSet<QString> r;
  for (auto it = re.globalMatch(ASql); it.hasNext();) r.insert(it.next().captured(1).toUpper());
  return r;
}

}  // namespace Nutiltabelas
