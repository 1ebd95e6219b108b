/*
 * Keeps class definitions by name and makes data modules from them. Definitions, live instances,
 * the main action list and the per-module query runners share one static registry, reached through
 * Reg. Creation by name looks up the definition, runs a copy of its factory, stamps class name,
 * suffix and action on the result, and only then calls DataModuleCreate. Library lists register
 * their menu rows and classes as one step and undo it on failure. Factories, set-ups and
 * destructors may call back in here, so the code copies what it needs and takes iterators again
 * after running them.
 */
#include "app/Nutilform_U.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace Nutilform {

namespace Detalhe {
// The only door through which the registry writes the framework-owned members of an instance.
struct TnAcessoRegistro {
  static void Preparar(TnDataModule& ADM, const QString& AClasse, const QString& ASufixo, TnAction* AAction,
                       bool AViva) {
    ADM.FClassName = AClasse;
    // The instance name drops a leading capital T and appends the suffix: class TnPedido with
    // suffix _2 becomes nPedido_2. A class name without the T is used whole.
    ADM.FNome = (AClasse.startsWith(u'T') ? AClasse.mid(1) : AClasse) + ASufixo;
    ADM.FSufixo = ASufixo;
    ADM.FAction = AAction;
    // TrocarSufixo reads this flag: a live instance is stored under its suffix, so that suffix
    // must not change.
    ADM.FInstanciaViva = AViva;
  }
  static void TrocarAction(TnDataModule& ADM, TnAction* AAction) { ADM.FAction = AAction; }
};

void ErroTipo(const QString& ANome) {
  throw Exception(QStringLiteral("A classe '%1' não é do tipo esperado.").arg(ANome));
}
}  // namespace Detalhe

namespace {

struct TnClasse {
  QString Chave;  // upper-cased name
  TnDefinicaoClasse Definicao;
};

using TnChaveInstancia = std::pair<QString, QString>;  // upper-cased class name and suffix

// Members are destroyed in reverse order of declaration, which would free MainActions before
// Vivos; the destructor body therefore empties Vivos first.
struct TnRegistro {
  std::vector<TnClasse> Classes;
  std::map<TnChaveInstancia, std::unique_ptr<TnDataModule>> Vivos;
  std::array<TnFabricaDM, QuantidadeModulos> ActionPower;
  TnActionList MainActions;

  ~TnRegistro() {
    // Instances go before the classes' factories and the actions they may point at.
    while (!Vivos.empty()) {
      // The node leaves the map before its instance dies, so a destructor that searches the
      // registry no longer finds itself.
      auto no = Vivos.extract(Vivos.begin());
      no.mapped().reset();
    }
  }
};

TnRegistro& Reg() {
  static TnRegistro r;
  return r;
}

// The result points into the Classes vector: registering or unregistering a class can invalidate
// it, so callers must copy what they need before running foreign code.
const TnClasse* Procurar(const QString& ANome) {
  const QString chave = ANome.toUpper();
  for (const auto& c : Reg().Classes)
    if (c.Chave == chave) return &c;
  return nullptr;
}

const TnClasse& Exigir(const QString& ANome) {
  if (const TnClasse* c = Procurar(ANome)) return *c;
  throw Exception(QStringLiteral("Classe '%1' não registrada.").arg(ANome));
}

std::unique_ptr<TnDataModule> Fabricar(const TnClasse& AClasse) {
  // The factory is copied: a constructor may register or unregister classes and move the vector.
  TnFabricaDM fabrica = AClasse.Definicao.Fabrica;
  // Copied for the same reason as the factory: AClasse may dangle once the factory has run, and
  // the error text still needs the name.
  const QString nome = AClasse.Definicao.Nome;
  std::unique_ptr<TnDataModule> dm = fabrica();
  if (!dm) throw Exception(QStringLiteral("A classe '%1' não pôde ser criada.").arg(nome));
  return dm;
}

// Removes the instance from the registry before destroying it, so that its destructor finds a consistent registry.
void Destruir(std::map<TnChaveInstancia, std::unique_ptr<TnDataModule>>::iterator AIt) {
  auto no = Reg().Vivos.extract(AIt);
  no.mapped().reset();
}

// Guards the ActionPower array, whose operator[] does no range check of its own.
void ValidarModulo(TnPerModulo AModulo) {
  if (AModulo >= QuantidadeModulos)
    throw Exception(QStringLiteral("Módulo %1 fora da faixa de módulos da suíte (0 a %2).")
                        .arg(AModulo)
                        .arg(QuantidadeModulos - 1));
}

}  // namespace

void nRegisterClass(TnDefinicaoClasse ADefinicao) {
  if (ADefinicao.Nome.trimmed().isEmpty()) throw Exception(QStringLiteral("Classe sem nome não pode ser registrada."));
  if (!ADefinicao.Fabrica)
    throw Exception(QStringLiteral("Classe '%1' registrada sem construtor.").arg(ADefinicao.Nome));
  // The comparison ignores case, so TnPedido and TNPEDIDO count as the same class and the second
  // one raises.
  if (Procurar(ADefinicao.Nome)) throw Exception(QStringLiteral("Classe '%1' já registrada.").arg(ADefinicao.Nome));
  TnClasse c;
  // The key is taken before the move on the next line empties ADefinicao.
  c.Chave = ADefinicao.Nome.toUpper();
  c.Definicao = std::move(ADefinicao);
  Reg().Classes.push_back(std::move(c));
}

void nRegisterClass(const QString& ANome, TnFabricaDM AFabrica, TnGeradorActions AGerador) {
  TnDefinicaoClasse d;
  d.Nome = ANome;
  d.Fabrica = std::move(AFabrica);
  d.GerarPrincAction = std::move(AGerador);
  nRegisterClass(std::move(d));
}

void nUnRegisterClass(const QString& ANome) {
  const QString chave = ANome.toUpper();
  auto& classes = Reg().Classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (it->Chave != chave) continue;
    // One erase is enough, as nRegisterClass refuses duplicates. The definition goes before the
    // instances, so a destructor that asks for its own class by name gets an error, not a new
    // instance.
    classes.erase(it);
    break;
  }
  auto& vivos = Reg().Vivos;
  for (auto it = vivos.begin(); it != vivos.end();) {
    if (it->first.first == chave) {
      Destruir(it);
      it = vivos.begin();  // a destructor may have changed the map
    } else {
      ++it;
    }
  }
}

bool ClasseRegistrada(const QString& ANome) { return Procurar(ANome) != nullptr; }

QString NomeClasseRegistrada(const QString& ANome) { return Exigir(ANome).Definicao.Nome; }

QStringList ClassesRegistradas() {
  QStringList r;
  for (const auto& c : Reg().Classes) r << c.Definicao.Nome;
  return r;
}

TnDataModule* CriarDM(const QString& ANome, const QString& ASufixo, TnAction* AAction) {
  const TnClasse& classe = Exigir(ANome);
  // Both parts of the key are upper-cased, so suffixes a and A share one instance, which keeps the
  // spelling it was first made with.
  const TnChaveInstancia chave{classe.Chave, ASufixo.toUpper()};
  // An existing instance is returned as it stands: AAction is ignored and DataModuleCreate does
  // not run again.
  if (auto it = Reg().Vivos.find(chave); it != Reg().Vivos.end()) return it->second.get();

  // Copied before Fabricar, after which the reference to the class may no longer be valid.
  const QString nomeClasse = classe.Definicao.Nome;
  std::unique_ptr<TnDataModule> novo = Fabricar(classe);
  TnDataModule* dm = novo.get();
  Detalhe::TnAcessoRegistro::Preparar(*dm, nomeClasse, ASufixo, AAction, true);
  // Kept before DataModuleCreate: a set-up that asks for its own name and suffix gets this same instance.
  Reg().Vivos.emplace(chave, std::move(novo));
  try {
    dm->DataModuleCreate();
  } catch (...) {
    // The set-up may already have destroyed or replaced its own entry, so the key is looked up
    // again and the entry removed only if it still holds this very instance.
    if (auto it = Reg().Vivos.find(chave); it != Reg().Vivos.end() && it->second.get() == dm) Destruir(it);
    throw;
  }
  return dm;
}

// The instance never enters Vivos, so LocalizarDM cannot find it and the caller may change its
// suffix later. If DataModuleCreate raises, the local unique_ptr frees it.
std::unique_ptr<TnDataModule> CriarDMNovo(const QString& ANome, TnAction* AAction, const QString& ASufixo) {
  const TnClasse& classe = Exigir(ANome);
  const QString nomeClasse = classe.Definicao.Nome;
  std::unique_ptr<TnDataModule> dm = Fabricar(classe);
  Detalhe::TnAcessoRegistro::Preparar(*dm, nomeClasse, ASufixo, AAction, false);
  dm->DataModuleCreate();
  return dm;
}

TnDataModule* LocalizarDM(const QString& ANome, const QString& ASufixo) {
  auto it = Reg().Vivos.find({ANome.toUpper(), ASufixo.toUpper()});
  return it == Reg().Vivos.end() ? nullptr : it->second.get();
}

bool DestruirDM(const QString& ANome, const QString& ASufixo) {
  auto it = Reg().Vivos.find({ANome.toUpper(), ASufixo.toUpper()});
  if (it == Reg().Vivos.end()) return false;
  Destruir(it);
  return true;
}

// Searches by address alone and never dereferences ADM, so a pointer the registry does not keep,
// null included, just gives false.
bool DestruirDMDefinitivo(TnDataModule* ADM) {
  if (!ADM) return false;
  auto& vivos = Reg().Vivos;
  for (auto it = vivos.begin(); it != vivos.end(); ++it)
    if (it->second.get() == ADM) {
      Destruir(it);
      return true;
    }
  return false;
}

void DestruirTodosDM() {
  auto& vivos = Reg().Vivos;
  while (!vivos.empty()) Destruir(vivos.begin());
}

int QuantidadeDMVivos() { return static_cast<int>(Reg().Vivos.size()); }

void GerarActions(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos) {
  // A snapshot: a generator must not see classes registered or dropped while the menu is built.
  std::vector<std::pair<QString, TnGeradorActions>> geradores;
  for (const auto& c : Reg().Classes)
    if (c.Definicao.GerarPrincAction) geradores.emplace_back(c.Definicao.Nome, c.Definicao.GerarPrincAction);
  // Each generator receives the registered name of its class, which lets it find the row of menu
  // actions stored under that name.
  for (const auto& [nome, gerador] : geradores) gerador(AActionList, AOnExecute, AModulos, nome);
}

TnActionList& MainActionList() { return Reg().MainActions; }

void MontarMainActions(const TnPerModulos& AModulos, const TnOnExecute& AOnExecute) {
  // Live instances opened through a main action keep pointing at it; the rebuild frees the old actions, so each such
  // instance follows the new action of the same name, or is left without one when the new menu lacks it.
  TnActionList& lista = Reg().MainActions;
  std::vector<std::pair<TnDataModule*, QString>> apontados;
  for (const auto& [chave, dm] : Reg().Vivos) {
    TnAction* acao = dm->Action();
    // Compares addresses against the old list, so an instance opened through an action from
    // elsewhere keeps that action. The name is copied now because Clear frees the action holding
    // it.
    if (acao && std::any_of(lista.begin(), lista.end(), [acao](const auto& a) { return a.get() == acao; }))
      apontados.emplace_back(dm.get(), acao->Name());
  }
  // Runs after success and after failure alike, since the old actions are gone in both cases.
  // After a failure the search covers only the actions generated so far.
  const auto reapontar = [&] {
    for (const auto& [dm, nome] : apontados) Detalhe::TnAcessoRegistro::TrocarAction(*dm, lista.FindAction(nome));
  };
  lista.Clear();
  try {
    GerarActions(lista, AOnExecute, AModulos);
  } catch (...) {
    reapontar();
    throw;
  }
  reapontar();
}

TnAction* MainAction(const QString& ANome) { return Reg().MainActions.FindAction(ANome); }

void SetActionPowerInfo(TnPerModulo AModulo, TnFabricaDM AFabrica) {
  ValidarModulo(AModulo);
  Reg().ActionPower[AModulo] = std::move(AFabrica);
}

TnFabricaDM GetActionPowerInfo(TnPerModulo AModulo) {
  ValidarModulo(AModulo);
  return Reg().ActionPower[AModulo];
}

void LimparActionPowerInfo(TnPerModulo AModulo) {
  ValidarModulo(AModulo);
  Reg().ActionPower[AModulo] = nullptr;
}

void TnListaClasses::Adicionar(TnDefinicaoClasse ADefinicao) { FDefinicoes.push_back(std::move(ADefinicao)); }

void TnListaClasses::AdicionarAcoes(std::function<std::vector<TnAcoesClasse>()> AFonte) {
  FFontesAcoes.push_back(std::move(AFonte));
}

// Calls every source anew each time, in the order added; nothing is cached.
std::vector<TnAcoesClasse> TnListaClasses::Acoes() const {
  std::vector<TnAcoesClasse> r;
  for (const auto& fonte : FFontesAcoes) {
    std::vector<TnAcoesClasse> linhas = fonte();
    r.insert(r.end(), std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
  }
  return r;
}

void TnListaClasses::RegistrarTodas() {
  // The rows come first: a class asked for its actions as soon as it registers finds its row.
  const std::vector<TnAcoesClasse> linhas = Acoes();
  RegistrarAcoesClasses(linhas);
  FClassesDescritas.clear();
  for (const auto& l : linhas) FClassesDescritas << l.Classe;
  // Lists only the names this call registered. With A, B and C where B is already registered
  // elsewhere, B raises, A alone is taken back and the earlier B stays.
  std::vector<QString> feitos;
  try {
    for (const auto& d : FDefinicoes) {
      nRegisterClass(d);
      feitos.push_back(d.Nome);
    }
  } catch (...) {
    for (auto it = feitos.rbegin(); it != feitos.rend(); ++it) nUnRegisterClass(*it);
    RemoverAcoesClasses(FClassesDescritas);
    FClassesDescritas.clear();
    throw;
  }
}

// With A, B and C where only B is marked to stay, C and then A are unregistered, which also
// destroys their live instances, and B keeps its row.
void TnListaClasses::DesregistrarTodas() {
  QStringList ficam;
  for (auto it = FDefinicoes.rbegin(); it != FDefinicoes.rend(); ++it) {
    if (!it->ManterAoDescarregar)
      nUnRegisterClass(it->Nome);
    else
      ficam << it->Nome;
  }
  QStringList saem;
  for (const QString& c : std::as_const(FClassesDescritas))
    if (!ficam.contains(c, Qt::CaseInsensitive)) saem << c;
  RemoverAcoesClasses(saem);
  // Kept names stay on record, so a later call again leaves their rows in place.
  FClassesDescritas = ficam;
}

QStringList TnListaClasses::Nomes() const {
  QStringList r;
  for (const auto& d : FDefinicoes) r << d.Nome;
  return r;
}

TnUnidadeClasses::TnUnidadeClasses(TnListaClasses& ALista, std::initializer_list<TnDefinicaoClasse> ADefinicoes) {
  for (const auto& d : ADefinicoes) ALista.Adicionar(d);
}

TnUnidadeAcoes::TnUnidadeAcoes(TnListaClasses& ALista, std::function<std::vector<TnAcoesClasse>()> AFonte) {
  ALista.AdicionarAcoes(std::move(AFonte));
}

TnRegistroClassesEscopo::TnRegistroClassesEscopo(std::vector<TnDefinicaoClasse> ADefinicoes) {
  for (auto& d : ADefinicoes) FLista.Adicionar(std::move(d));
  // If this raises, the scope's destructor will not run; RegistrarTodas has by then taken back its
  // own registrations.
  FLista.RegistrarTodas();
}

TnRegistroClassesEscopo::~TnRegistroClassesEscopo() {
  // A scope leaves nothing behind, whatever the definitions say about library unload.
  for (const QString& nome : FLista.Nomes()) nUnRegisterClass(nome);
}

}  // namespace Nutilform

void TnDataModule::TrocarSufixo(const QString& ASufixo) {
  // Setting the same suffix is accepted even on a live instance; the comparison is case-sensitive,
  // so a change of case alone counts as a change.
  if (FSufixo == ASufixo) return;
  if (FInstanciaViva)
    throw Exception(QStringLiteral("A instância '%1' do registro mantém o sufixo '%2'.").arg(Nome(), FSufixo));
  // Rebuilds the instance name from the class name, so the new suffix replaces the old one and is
  // not added after it.
  Nutilform::Detalhe::TnAcessoRegistro::Preparar(*this, ClassName(), ASufixo, FAction, false);
}
