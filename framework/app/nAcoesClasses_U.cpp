/*
 * Stores menu rows by class name and builds a class's actions from its row. The rows sit in one
 * vector that registration, removal, lookup and building share without a lock.
 * GerarPrincActionTabela works on the row in place, so the AHerdadas callback it runs must not
 * change the table.
 */
#include "app/nAcoesClasses_U.h"

#include "core/Nutil_U.h"
#include "core/nException_U.h"

namespace Nutilform {

namespace {

std::vector<TnAcoesClasse>& Tabela() {
  static std::vector<TnAcoesClasse> t;
  return t;
}

bool ArquivoPrev() { return Nutil::ExisteArquivoPrograma(QStringLiteral("prev")); }

}  // namespace

void RegistrarAcoesClasses(const std::vector<TnAcoesClasse>& ALinhas) {
  QStringList novas;
  // The whole batch is checked before any row goes in, so an exception leaves the table as it was;
  // novas catches a class given twice in the same batch.
  for (const auto& l : ALinhas) {
    if (AcoesClasse(l.Classe) || novas.contains(l.Classe, Qt::CaseInsensitive))
      throw Exception(QStringLiteral("A classe '%1' já tem ações de menu descritas.").arg(l.Classe));
    novas << l.Classe;
  }
  Tabela().insert(Tabela().end(), ALinhas.begin(), ALinhas.end());
}

void RemoverAcoesClasses(const QStringList& AClasses) {
  std::erase_if(Tabela(), [&](const TnAcoesClasse& l) { return AClasses.contains(l.Classe, Qt::CaseInsensitive); });
}

// The pointer leads into the vector: registering or removing rows can leave it dangling, so it
// must not be kept.
const TnAcoesClasse* AcoesClasse(const QString& AClasse) {
  for (const auto& e : Tabela())
    if (e.Classe.compare(AClasse, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

QStringList ClassesComAcoes() {
  QStringList r;
  for (const auto& e : Tabela()) r << e.Classe;
  return r;
}

void GerarPrincActionTabela(const QString& AClasseTabela, TnActionList& AActionList, const TnOnExecute& AOnExecute,
                            const TnPerModulos& AModulos, const QString& ANomeClasse, const TnGerarHerdadas& AHerdadas) {
  const TnAcoesClasse* entrada = AcoesClasse(AClasseTabela);
  if (!entrada) throw Exception(QStringLiteral("A classe '%1' não tem ações de menu descritas.").arg(AClasseTabela));
  const QString nome = ANomeClasse.isEmpty() ? entrada->Classe : ANomeClasse;

  // Leaving here withholds the inherited actions too, unlike the prev guard below, which skips
  // only the class's own blocks.
  if (entrada->Guarda == TnGuardaAcoes::UsoInterno && !Nutil::EhUsoInterno()) return;

  bool intersecta = false;
  for (const auto& b : entrada->Blocos) intersecta = intersecta || b.Modulos.Intersecta(AModulos);
  if (AHerdadas && (entrada->Herdadas == TnAcoesHerdadas::Sempre ||
                    (entrada->Herdadas == TnAcoesHerdadas::QuandoIntersecta && intersecta)))
    AHerdadas(AActionList, AOnExecute, AModulos);

  for (const auto& b : entrada->Blocos) {
    if (!b.Modulos.Intersecta(AModulos)) continue;
    if (entrada->Guarda == TnGuardaAcoes::ArquivoPrev && !ArquivoPrev()) continue;
    TnAction* acao = AdicionarActionBloco(AActionList, AOnExecute, AModulos, nome, b);
    if (acao && entrada->Guarda == TnGuardaAcoes::MenuComArquivoPrev) acao->CriarMenu = ArquivoPrev();
  }
}

TnAcoesClassesEscopo::TnAcoesClassesEscopo(std::vector<TnAcoesClasse> ALinhas) {
  // If this raises, the destructor does not run, so rows that another owner registered under the
  // same names stay.
  RegistrarAcoesClasses(ALinhas);
  for (const auto& l : ALinhas) FClasses << l.Classe;
}

TnAcoesClassesEscopo::~TnAcoesClassesEscopo() { RemoverAcoesClasses(FClasses); }

}  // namespace Nutilform
