#pragma once
// The menu descriptions of registered classes, in one table. A library fills its rows when it loads, before its
// classes register (TnListaClasses::AdicionarAcoes), and takes them back when it unloads. The framework's menu
// builder asks every registered class for its actions with the host's module set; a class with a row answers from
// it (Nutilform::DefinirClasse arranges that), so that no class writes its action blocks by hand.
//
// A row holds the class's blocks (module set, category path, caption, order and options: TnBlocoAction), its guard
// and whether its base class's actions come first. A block adds the action "act" + class name when its set meets the
// host's; the blocks of one class have disjoint sets, so a host gets at most one action per class.
#include "app/nAction_U.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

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

// The inherited GerarPrincAction of the class's framework base.
using TnGerarHerdadas =
    std::function<void(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos)>;

namespace Nutilform {

// Adds rows; a class already described (without regard to case) raises and adds none of them.
void RegistrarAcoesClasses(const std::vector<TnAcoesClasse>& ALinhas);
// Removes the rows of those classes; unknown names are ignored.
void RemoverAcoesClasses(const QStringList& AClasses);
// The row of a class (without regard to case); nullptr when the table has none.
const TnAcoesClasse* AcoesClasse(const QString& AClasse);
// The described classes, in the order their rows came.
QStringList ClassesComAcoes();

// GerarPrincAction of the row of AClasseTabela: the guard, then the inherited actions where the row asks for them,
// then each block in order. The actions are named "act" + ANomeClasse, the run-time class name (empty: the row's).
// A class without a row raises.
void GerarPrincActionTabela(const QString& AClasseTabela, TnActionList& AActionList, const TnOnExecute& AOnExecute,
                            const TnPerModulos& AModulos, const QString& ANomeClasse = {},
                            const TnGerarHerdadas& AHerdadas = {});

// Describes classes for its lifetime (tests).
class TnAcoesClassesEscopo {
public:
  explicit TnAcoesClassesEscopo(std::vector<TnAcoesClasse> ALinhas);
  ~TnAcoesClassesEscopo();
  TnAcoesClassesEscopo(const TnAcoesClassesEscopo&) = delete;
  TnAcoesClassesEscopo& operator=(const TnAcoesClassesEscopo&) = delete;

private:
  QStringList FClasses;
};

}  // namespace Nutilform
