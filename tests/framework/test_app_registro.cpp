// Class registry: creation by name without regard to case, live instances per suffix, caller-owned instances,
// unregistering, and a library's class list.
#include "app/Nutilform_U.h"

#include <gtest/gtest.h>

namespace {

// These counters are shared by all instances of TnTesteAppDM in the process, so they mean
// something only after the fixture has reset them.
int gCriados = 0;
int gDestruidos = 0;

class TnTesteAppDM : public TnDataModule {
public:
  ~TnTesteAppDM() override { ++gDestruidos; }
  void DataModuleCreate() override {
    ++gCriados;
    // Keeps the name as it stood during set-up, which lets a test prove that naming comes before
    // DataModuleCreate.
    NomeNaCriacao = Nome();
  }
  QString NomeNaCriacao;
};

// A second, unrelated type, used for asking the registry for the wrong class and for checking that
// other classes' instances are left alone.
class TnTesteAppOutroDM : public TnDataModule {};

// Set-up that fails: the half-made instance must not stay behind as the live one.
class TnTesteAppDMFalha : public TnDataModule {
public:
  void DataModuleCreate() override { throw Exception(QStringLiteral("falhou na criação")); }
};

class RegistroClasses : public ::testing::Test {
protected:
  void SetUp() override { gCriados = gDestruidos = 0; }
  // Google Test builds a new fixture for each test, so both names are registered again every time.
  // That works only because the scope object unregisters them when it is destroyed; a leftover
  // name would be refused as a duplicate.
  Nutilform::TnRegistroClassesEscopo FClasses{{Nutilform::DefinirClasse<TnTesteAppDM>(QStringLiteral("TnTesteAppDM")),
                                               Nutilform::DefinirClasse<TnTesteAppOutroDM>(QStringLiteral("TnTesteAppOutroDM"))}};
};

TEST_F(RegistroClasses, CriarDMDaAMesmaInstanciaPorNomeESufixoSemDistinguirMaiusculas) {
  TnDataModule* a = Nutilform::CriarDM(QStringLiteral("tntesteappdm"));
  EXPECT_EQ(a, Nutilform::CriarDM(QStringLiteral("TNTESTEAPPDM")));
  EXPECT_EQ(a->ClassName(), QStringLiteral("TnTesteAppDM"));  // the registered spelling, not the asked one
  // The instance name is the class name without its leading T, followed by the suffix:
  // "TnTesteAppDM" with "lote" gives "nTesteAppDMlote".
  EXPECT_EQ(a->Nome(), QStringLiteral("nTesteAppDM"));

  TnDataModule* lote = Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("lote"));
  EXPECT_NE(lote, a);
  // The suffix is matched without regard to case as well, and the instance keeps the spelling it
  // was first created with.
  EXPECT_EQ(lote, Nutilform::CriarDM(QStringLiteral("tnTesteAppDm"), QStringLiteral("LOTE")));
  EXPECT_EQ(lote->Nome(), QStringLiteral("nTesteAppDMlote"));
  EXPECT_EQ(lote->Sufixo(), QStringLiteral("lote"));
  // This creates a third instance, which accounts for the count of 3 below: no suffix, "lote" and
  // "config".
  EXPECT_NE(Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("config")), lote);

  // DataModuleCreate ran once per instance, after the instance was named.
  EXPECT_EQ(gCriados, 3);
  // The cast is sound because this name was registered with TnTesteAppDM as its type.
  EXPECT_EQ(static_cast<TnTesteAppDM*>(lote)->NomeNaCriacao, QStringLiteral("nTesteAppDMlote"));
}

// CriarDM hands out a shared instance that the registry owns, while CriarDMNovo makes a separate
// one on each call and gives its ownership to the caller. InstanciaViva tells the two kinds apart.
TEST_F(RegistroClasses, CriarDMNovoDaInstanciaNovaDoChamador) {
  TnDataModule* viva = Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"));
  auto novo1 = Nutilform::CriarDMNovoComo<TnTesteAppDM>(QStringLiteral("tntesteappdm"));
  auto novo2 = Nutilform::CriarDMNovo(QStringLiteral("TnTesteAppDM"));
  EXPECT_NE(novo1.get(), viva);
  EXPECT_NE(novo1.get(), novo2.get());
  EXPECT_TRUE(viva->InstanciaViva());
  EXPECT_FALSE(novo1->InstanciaViva());
  // A caller's instance bears the same name as the live one, so the name alone does not identify
  // an instance.
  EXPECT_EQ(novo1->NomeNaCriacao, QStringLiteral("nTesteAppDM"));

  // Given the owning pointer, this frees the object and resets the pointer, so the caller is not
  // left with a dangling one.
  Nutilform::DestruirDMDefinitivo(novo1);
  EXPECT_EQ(novo1, nullptr);
  EXPECT_EQ(gDestruidos, 1);
  // Freeing a caller's instance leaves the live one alone, and the registry never frees the caller's.
  EXPECT_FALSE(Nutilform::DestruirDMDefinitivo(novo2.get()));
  // The look-up still finds the live instance although novo1 and novo2 were created later with the
  // same class and name.
  EXPECT_EQ(Nutilform::LocalizarDM(QStringLiteral("TnTesteAppDM")), viva);
}

TEST_F(RegistroClasses, DestruirDMLiberaAInstanciaEAProximaCriacaoFazOutra) {
  Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("SingleTon"));
  EXPECT_TRUE(Nutilform::DestruirDM(QStringLiteral("tntesteappdm"), QStringLiteral("singleton")));
  EXPECT_EQ(gDestruidos, 1);
  // LocalizarDM only searches: it answers nullptr instead of creating the instance as CriarDM
  // would.
  EXPECT_EQ(Nutilform::LocalizarDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("SingleTon")), nullptr);
  // A cleanup that runs on every path finds nothing left and must not raise.
  EXPECT_FALSE(Nutilform::DestruirDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("SingleTon")));
  // Destroying under a name that was never registered returns false, while creating under such a
  // name throws.
  EXPECT_FALSE(Nutilform::DestruirDM(QStringLiteral("TnNuncaRegistrada")));

  TnDataModule* outra = Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("SingleTon"));
  // The counter proves that a second object was made. Comparing addresses would not, since the
  // allocator may reuse the freed one.
  EXPECT_EQ(gCriados, 2);
  // Here the raw pointer is a live instance, so the registry frees it and returns true; outra
  // dangles from this point on.
  EXPECT_TRUE(Nutilform::DestruirDMDefinitivo(outra));
  EXPECT_EQ(gDestruidos, 2);
}

// Unregistering a class also ends its live instances, so pointers obtained earlier from CriarDM
// must not be used afterwards. That is why the first two results are not kept.
TEST_F(RegistroClasses, ClasseDesregistradaNaoPodeSerCriadaESuasInstanciasSaoDestruidas) {
  Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"));
  Nutilform::CriarDM(QStringLiteral("TnTesteAppDM"), QStringLiteral("lote"));
  TnDataModule* outra = Nutilform::CriarDM(QStringLiteral("TnTesteAppOutroDM"));

  Nutilform::nUnRegisterClass(QStringLiteral("TNTESTEAPPDM"));
  // Both instances went, the one without a suffix and "lote"; the name was matched in capitals.
  EXPECT_EQ(gDestruidos, 2);
  EXPECT_FALSE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppDM")));
  EXPECT_EQ(Nutilform::LocalizarDM(QStringLiteral("TnTesteAppOutroDM")), outra);

  // The message names the class as it was asked for.
  for (const QString& nome : {QStringLiteral("TnTesteAppDM"), QStringLiteral("tnTesteAppDM")}) {
    // Both ways of creating must fail alike. The lambdas hold nome by reference, which is fine
    // because they run within the same iteration.
    for (const auto& criar : std::vector<std::function<void()>>{
             [&] { Nutilform::CriarDM(nome); },
             [&] { Nutilform::CriarDMNovo(nome); },
         }) {
      try {
        criar();
        ADD_FAILURE() << "criou uma classe desregistrada";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message().toStdString(), QStringLiteral("Classe '%1' não registrada.").arg(nome).toStdString());
      }
    }
  }
  EXPECT_NO_THROW(Nutilform::nUnRegisterClass(QStringLiteral("TnTesteAppDM")));  // twice: nothing
}

TEST_F(RegistroClasses, RegistroDuplicadoETipoErradoSaoRecusados) {
  // Names differing only in case count as the same class, so this is refused even though the type
  // is another.
  EXPECT_THROW(Nutilform::nRegisterClass<TnTesteAppOutroDM>(QStringLiteral("TNTESTEAPPDM")), Exception);
  // The name is registered, but its class is not a TnTesteAppDM; the typed forms throw instead of
  // returning a wrongly cast pointer.
  EXPECT_THROW(Nutilform::CriarDMComo<TnTesteAppDM>(QStringLiteral("TnTesteAppOutroDM")), Exception);
  EXPECT_THROW(Nutilform::CriarDMNovoComo<TnTesteAppDM>(QStringLiteral("TnTesteAppOutroDM")), Exception);
  EXPECT_EQ(gCriados, 0);
}

// Stands outside the fixture and registers its own class, so the counters play no part here.
TEST(RegistroClassesFalha, CriacaoQueFalhaNaoDeixaInstanciaViva) {
  Nutilform::TnRegistroClassesEscopo classes{{Nutilform::DefinirClasse<TnTesteAppDMFalha>(QStringLiteral("TnTesteAppDMFalha"))}};
  // The count is compared with a starting figure, not with zero, so instances alive before this
  // test do not disturb it.
  const int vivos = Nutilform::QuantidadeDMVivos();
  EXPECT_THROW(Nutilform::CriarDM(QStringLiteral("TnTesteAppDMFalha"), QStringLiteral("x")), Exception);
  EXPECT_EQ(Nutilform::LocalizarDM(QStringLiteral("TnTesteAppDMFalha"), QStringLiteral("x")), nullptr);
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), vivos);
}

// A library's classes: units add at load, the load function registers all, the unload function unregisters them.
Nutilform::TnListaClasses& ClassesBibliotecaTeste() {
  // A function-local static is built on first call, so the list is ready when the unit objects
  // below add to it during static initialisation.
  static Nutilform::TnListaClasses lista;
  return lista;
}
// Objects in one source file are initialised in order of definition, so this unit's class comes
// first in the list, as the Nomes check expects.
const Nutilform::TnUnidadeClasses gUnidade1(ClassesBibliotecaTeste(),
                                            {Nutilform::DefinirClasse<TnTesteAppDM>(QStringLiteral("TnTesteAppBibA"))});
// The true marks TnTesteAppBibFica to stay registered when the library unloads. Two names may
// share one C++ type, since the registry tells classes apart by name.
const Nutilform::TnUnidadeClasses gUnidade2(
    ClassesBibliotecaTeste(), {Nutilform::DefinirClasse<TnTesteAppOutroDM>(QStringLiteral("TnTesteAppBibB")),
                               Nutilform::DefinirClasse<TnTesteAppOutroDM>(QStringLiteral("TnTesteAppBibFica"), true)});

TEST(ListaClassesBiblioteca, CarregarRegistraTudoEDescarregarMantemSoAsMarcadas) {
  ASSERT_EQ(ClassesBibliotecaTeste().Nomes(),
            (QStringList{QStringLiteral("TnTesteAppBibA"), QStringLiteral("TnTesteAppBibB"), QStringLiteral("TnTesteAppBibFica")}));
  ClassesBibliotecaTeste().RegistrarTodas();
  EXPECT_TRUE(Nutilform::ClasseRegistrada(QStringLiteral("tntesteappbiba")));
  EXPECT_TRUE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibB")));
  ClassesBibliotecaTeste().DesregistrarTodas();
  EXPECT_FALSE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibA")));
  EXPECT_FALSE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibB")));
  EXPECT_TRUE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibFica")));
  // DesregistrarTodas leaves the marked class behind, so it is removed by hand; otherwise the name
  // would leak into the next test, which expects it to be unregistered.
  Nutilform::nUnRegisterClass(QStringLiteral("TnTesteAppBibFica"));
}

TEST(ListaClassesBiblioteca, FalhaNoMeioDesfazOQueACargaRegistrou) {
  // Another library already holds the name of the second class: the load fails whole.
  Nutilform::TnRegistroClassesEscopo outra{{Nutilform::DefinirClasse<TnTesteAppDM>(QStringLiteral("TnTesteAppBibB"))}};
  // In list order TnTesteAppBibA comes before the taken name and TnTesteAppBibFica after it, so
  // the two checks below cover both sides of the collision.
  EXPECT_THROW(ClassesBibliotecaTeste().RegistrarTodas(), Exception);
  EXPECT_FALSE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibA")));
  EXPECT_FALSE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibFica")));
  // Undoing must be limited to what this load registered itself; removing every name in the list
  // would take away a class that belongs to someone else.
  EXPECT_TRUE(Nutilform::ClasseRegistrada(QStringLiteral("TnTesteAppBibB")));  // the other library's stays
}

}  // namespace
