#pragma once
// What must hold in an office's database whatever several desks did to it at once, in whatever order: the checks
// the tests of concurrent desks make after their work (plain SQL on the process connection). One line per fault
// found, each naming what it found; none when all holds.
#include <QString>
#include <QStringList>

namespace Nfixtures {

// - no (activity, legal due date) twice among the calendar's occurrences (tickets aside);
// - RESPONSAVEIS of each occurrence names exactly its responsible links;
// - the last finishing or reopening in each history agrees with the occurrence;
// - one row of office settings; at most one active configuration per establishment; no group member without its
//   group;
// - a moved occurrence (edited, or with a history row) keeps as many checklist items as its activity has;
// - no checklist, responsible, file, search or history row without its occurrence;
// - no open, unmoved occurrence of a deactivated configuration due after its deactivation day;
// - every occurrence's activity is in a flow of a procedure some configuration uses, and every flow link names a
//   flow and an activity that exist;
// - no company copy of an activity, flow or procedure without its template; one template activity per help-desk
//   category in a template flow.
QStringList ViolacoesEscritorio();

// The server's or the driver's own words in a message (English, an error code's text): never what a user reads.
bool DizOBanco(const QString& AMensagem);

}  // namespace Nfixtures
