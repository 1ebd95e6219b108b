#pragma once
// The menu actions of the library's registered classes. Each class answers the framework's GerarPrincAction from
// its entry in one table: blocks of module set, category path, caption, order and options, plus the guards of the
// maintenance tools and of the internal entries. A block adds the action "act" + class name when its set meets the
// host's; the blocks of one class have disjoint sets, so a host gets at most one action per class.
//
// A class hooks in with
//   static void GerarPrincAction(TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString& n) {
//     Nkivacoesmenu::GerarPrincAction(QStringLiteral("TnKivDMKIVOFLUXOS"), l, e, m, n);
//   }
#include "app/nAction_U.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Nkivacoesmenu {

// When a class adds its actions at all.
enum class TnGuardaAcoes : quint8 {
  Nenhuma,
  UsoInterno,          // only in an internal-use installation; asked before any block
  ArquivoPrev,         // only with the file "prev" beside the program; asked after the set test
  MenuComArquivoPrev,  // always; the menu item only with the file "prev"
};

// Whether the base class's actions come first.
enum class TnAcoesHerdadas : quint8 {
  Nenhuma,
  Sempre,            // before the class's own, whatever the sets
  QuandoIntersecta,  // only when a block of the class meets the host's set
};

struct TnAcoesClasse {
  QString Classe;
  std::vector<TnBlocoAction> Blocos;  // empty: the class adds no action
  TnGuardaAcoes Guarda = TnGuardaAcoes::Nenhuma;
  TnAcoesHerdadas Herdadas = TnAcoesHerdadas::Nenhuma;
};

// The module sets the table names.
TnPerModulos S15();  // this module
TnPerModulos S12();  // look-ups and dialogs shared with eleven other modules
TnPerModulos S11();  // the document-search catalogue
TnPerModulos S4();
TnPerModulos S2();

// Every class with a menu description, in table order.
const std::vector<TnAcoesClasse>& TabelaAcoes();
// The entry of a class (without regard to case); nullptr when the table has none.
const TnAcoesClasse* AcoesClasse(const QString& AClasse);
QStringList ClassesComAcoes();

// The inherited GerarPrincAction of the class's framework base.
using TnGerarHerdadas =
    std::function<void(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos)>;

// GerarPrincAction of the table entry AClasseTabela: the guard, then the inherited actions where the entry asks for
// them, then each block in order. The actions are named "act" + ANomeClasse, the run-time class name (empty: the
// table's name). A class missing from the table raises: every registered class must be described.
void GerarPrincAction(const QString& AClasseTabela, TnActionList& AActionList, const TnOnExecute& AOnExecute,
                      const TnPerModulos& AModulos, const QString& ANomeClasse = {},
                      const TnGerarHerdadas& AHerdadas = {});

}  // namespace Nkivacoesmenu
