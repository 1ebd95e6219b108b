#pragma once
// "These tables changed": a job that rewrites rows behind the screens' backs (a batch alteration, the clearing of
// occurrences, a company configuration made or changed) says so once its transaction committed, and every open
// window over one of those tables reads its rows again. The jobs raise it without knowing who listens; the
// registration and consultation windows listen, each for as long as it lives. Nothing here holds a widget.
//
// Example:
//   nDMConexao().EmTransacao([&] { ... });
//   Nutiltabelas::AvisarAlteracao({QStringLiteral("KIVOATIVIDADES"), QStringLiteral("KIVOATIVIDADEPERIOD")});
#include "core/nEvento_U.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace Nutiltabelas {

// After the commit of the job that wrote them: the tables' names, in any case. Runs the listeners at once, in the
// order they connected; a listener that fails does not stop the others (its failure is logged).
void AvisarAlteracao(const QStringList& ATabelas);
// Listens until the handle goes; the names come upper-cased.
[[nodiscard]] TnConexao Observar(std::function<void(const QSet<QString>& ATabelas)> AObservador);

// The tables an SQL text reads (the names after FROM and JOIN), upper-cased.
QSet<QString> TabelasDoSql(const QString& ASql);

}  // namespace Nutiltabelas
