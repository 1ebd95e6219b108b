// Singletons kept by the framework: made once, destroyed newest first, self-registered ones not freed twice.
#include "app/nUtilitarios_U.h"
#include "core/nException_U.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList gEventos;

struct TnTesteUtilA {
  TnTesteUtilA() { gEventos << QStringLiteral("+A"); }
  ~TnTesteUtilA() { gEventos << QStringLiteral("-A"); }
};

// Uses A: A must be made first and must still exist while B goes away.
struct TnTesteUtilB {
  TnTesteUtilB() : A(Nutil::CriarUtilitarios<TnTesteUtilA>()) { gEventos << QStringLiteral("+B"); }
  ~TnTesteUtilB() { gEventos << (Nutil::PegarUtilitarios<TnTesteUtilA>() ? QStringLiteral("-B(A viva)") : QStringLiteral("-B(A morta)")); }
  TnTesteUtilA& A;
};

struct TnTesteUtilRecursivo {
  TnTesteUtilRecursivo() { Nutil::CriarUtilitarios<TnTesteUtilRecursivo>(); }
};

// Registers itself and leaves the keeper in its destructor, as the mapper singleton does.
struct TnTesteUtilProprio {
  ~TnTesteUtilProprio() {
    Nutil::DesregistrarUtilitarios(this);
    gEventos << QStringLiteral("-Proprio");
  }
};

class Utilitarios : public ::testing::Test {
protected:
  void SetUp() override {
    Nutil::DestruirUtilitarios();
    gEventos.clear();
  }
  void TearDown() override { Nutil::DestruirUtilitarios(); }
};

TEST_F(Utilitarios, CriadoUmaVezEDestruidoDoMaisNovoAoMaisAntigo) {
  TnTesteUtilB& b = Nutil::CriarUtilitarios<TnTesteUtilB>();
  EXPECT_EQ(&b, &Nutil::CriarUtilitarios<TnTesteUtilB>());
  EXPECT_EQ(&b.A, Nutil::PegarUtilitarios<TnTesteUtilA>());
  EXPECT_EQ(Nutil::QuantidadeUtilitarios(), 2);
  Nutil::DestruirUtilitarios();
  EXPECT_EQ(gEventos, (QStringList{QStringLiteral("+A"), QStringLiteral("+B"), QStringLiteral("-B(A viva)"), QStringLiteral("-A")}));
  EXPECT_EQ(Nutil::PegarUtilitarios<TnTesteUtilB>(), nullptr);
}

TEST_F(Utilitarios, CriacaoRecursivaFalhaSemDeixarNada) {
  EXPECT_THROW(Nutil::CriarUtilitarios<TnTesteUtilRecursivo>(), Exception);
  EXPECT_EQ(Nutil::PegarUtilitarios<TnTesteUtilRecursivo>(), nullptr);
  EXPECT_EQ(Nutil::QuantidadeUtilitarios(), 0);
}

TEST_F(Utilitarios, RegistradoPorSiMesmoEhLiberadoUmaSoVez) {
  TnTesteUtilProprio& p = Nutil::RegistrarUtilitarios(std::make_unique<TnTesteUtilProprio>());
  EXPECT_EQ(Nutil::PegarUtilitarios<TnTesteUtilProprio>(), &p);
  EXPECT_THROW(Nutil::RegistrarUtilitarios(std::make_unique<TnTesteUtilProprio>()), Exception);
  EXPECT_EQ(gEventos, QStringList{QStringLiteral("-Proprio")});  // the refused one was freed by its unique_ptr
  EXPECT_TRUE(Nutil::DestruirUtilitario<TnTesteUtilProprio>());
  EXPECT_EQ(gEventos.size(), 2);
  EXPECT_FALSE(Nutil::DestruirUtilitario<TnTesteUtilProprio>());
}

}  // namespace
