// Office settings and holiday tables: how a settings row reads (yes/no columns, the due-soon window, 64-bit codes),
// the cache and its refresh (a held object stays valid and unchanged when the cache moves on), the message for an
// office without settings, and the holiday dates of a table.
#include "app/nUtilitarios_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivModels_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Narrowed to 32 bits this would come back as 705032705, so an equality check on it fails if any
// step between the column and the field uses an int.
constexpr qint64 kCodigoGrande = 5000000001LL;  // beyond 32 bits

// Rows are written by direct SQL, past the DAO, so its cache learns nothing of them. A test that
// has already called GetConfiguracaoEscritorio must call SetRefresh(true) to see a later write.
class ConfiguracaoEscritorioDAOTeste : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();  // a fresh cache per test
  }
  void TearDown() override {
    // Goes before the base TearDown, the reverse of SetUp, so no settings read here reach a later
    // test. ObjetoGuardadoSobreviveAoRefresh has already destroyed the instance by then, so the
    // call must accept that there is none.
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    TnTesteBanco::TearDown();
  }

  // Replaces the office row whatever its ID. The values are QVariant so that a case can store text
  // such as 'S' or a null; AAmbito and ATipo are null unless given.
  static void GravarEscritorio(qint64 AId, const QVariant& ASabado, const QVariant& ATabela, const QVariant& ADias,
                               const QVariant& AVexta, const QVariant& AAmbito = {}, const QVariant& ATipo = {}) {
    const TnPreparacaoTeste preparacao;
    // No WHERE: the table must hold one row at most, since MudarDiasVencer updates without naming
    // an ID.
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOESCRITORIOSETTING"));
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER, "
                       "INTEGRARVEXTA, CODKAMBITO, CODKATIVIDADETIPO) values (:ID, :SAB, :TAB, :DIAS, :VEXTA, :AMB, :TIPO)"),
        {{"ID", AId}, {"SAB", ASabado}, {"TAB", ATabela}, {"DIAS", ADias}, {"VEXTA", AVexta}, {"AMB", AAmbito},
         {"TIPO", ATipo}});
  }
  static void MudarDiasVencer(int ADias) {
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto(QStringLiteral("update KIVOESCRITORIOSETTING set DIASAVENCER = %1").arg(ADias));
  }
  // A holiday table; a null date in ADatas stands for a holiday row without date.
  static void GravarTabelaFeriados(int ACodigo, const QString& ADescricao, const QList<QDate>& ADatas) {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (:C, :D)"),
                               {{"C", ACodigo}, {"D", ADescricao}});
    // Dates go in exactly as listed, unsorted and with repeats, so any order seen in a result
    // comes from the reading side. An invalid QDate is stored as NULL.
    for (const QDate& d : ADatas)
      Nutildb::ExecutarSQLDireto(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (:C, :D)"),
                                 {{"C", ACodigo}, {"D", d.isValid() ? QVariant(d) : QVariant()}});
  }
};

// ---- reading the row ------------------------------------------------------------------------------------------

struct TnCasoLinha {
  const char* Nome;
  QVariant Sabado, Dias, Vexta;
  bool SabadoEsperado;
  // Differs from Dias when that is 0 or null: both read as 1, while 5 and 30 pass unchanged.
  int DiasEsperado;
  bool VextaEsperado;
};

TEST_P(ConfiguracaoEscritorioDAOTeste, LinhaViraConfiguracao) {
  const TnCasoLinha casos[] = {
      {"sim, 0 dias", "1", 0, "1", true, 1, true},
      {"não, 5 dias", "0", 5, "0", false, 5, false},
      {"dias nulos", "1", QVariant(), "0", true, 1, false},
      // only 1 means yes: an old row's 'S' or '2' is no
      {"outros valores", "S", 30, "2", false, 30, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    GravarEscritorio(kCodigoGrande, c.Sabado, 3, c.Dias, c.Vexta, kCodigoGrande + 1, kCodigoGrande + 2);
    // The four cases share one DAO and none asks for a refresh, so this call has to read the table
    // each time rather than answer from the cache.
    const auto e = ConfiguracaoEscritorioDAO().ConsultarConfiguracaoEscritorio(false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Id, kCodigoGrande);
    EXPECT_EQ(e->IsSaturdayWorkingDay, c.SabadoEsperado);
    EXPECT_EQ(e->DiasVencer, c.DiasEsperado);
    EXPECT_EQ(e->ConfVexta.Integrar, c.VextaEsperado);
    // The offsets +1 and +2 keep the three codes distinct, so two columns read into each other's
    // field would show.
    EXPECT_EQ(e->ConfVexta.IdAmbito, kCodigoGrande + 1);
    EXPECT_EQ(e->ConfVexta.IdTipoAtividade, kCodigoGrande + 2);
    // The insert in GravarEscritorio names no column for this field, and it is still expected true
    // in every case.
    EXPECT_TRUE(e->BaixasAutomaticas);
  }
}

TEST_P(ConfiguracaoEscritorioDAOTeste, DatasDosFeriadosSoQuandoPedidas) {
  GravarTabelaFeriados(3, QStringLiteral("Nacional"), {QDate(2026, 4, 21), QDate(2026, 1, 1)});
  GravarEscritorio(1, "1", 3, 2, "1");

  const auto semDatas = ConfiguracaoEscritorioDAO().ConsultarConfiguracaoEscritorio(false);
  ASSERT_TRUE(semDatas && semDatas->TabelaFeriados);
  EXPECT_EQ(semDatas->TabelaFeriados->Id, 3);
  EXPECT_TRUE(semDatas->TabelaFeriados->Feriados.isEmpty());
  // Empty although "Nacional" is stored: with false, only the code from the settings row is filled
  // in and the holiday table itself is not read.
  EXPECT_TRUE(semDatas->TabelaFeriados->Descricao.isEmpty());

  // The read without dates just above must not be what this call serves, or the list would come
  // back empty.
  const auto comDatas = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
  ASSERT_TRUE(comDatas->TabelaFeriados);
  EXPECT_EQ(comDatas->TabelaFeriados->Id, 3);
  // April was stored before January; the dates come back ascending.
  EXPECT_EQ(comDatas->TabelaFeriados->Feriados, (QList<QDate>{QDate(2026, 1, 1), QDate(2026, 4, 21)}));
}

TEST_P(ConfiguracaoEscritorioDAOTeste, SemLinhaAvisaENaoGuardaNada) {
  // Without a row this call answers an empty pointer, while GetConfiguracaoEscritorio raises,
  // which is why its callers here use the result without a null check.
  EXPECT_FALSE(ConfiguracaoEscritorioDAO().ConsultarConfiguracaoEscritorio(true));
  try {
    ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
    FAIL() << "esperava a exceção";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().toStdString(),
              "Antes de continuar, por favor configure o escritório através do menu Configurações / Opções e "
              "Definições Gerais Kivo");
  }
  // Nothing was kept: once the office is configured the next call reads it, with no refresh asked.
  GravarEscritorio(1, "0", QVariant(), 4, "0");
  EXPECT_EQ(ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio()->DiasVencer, 4);
}

// ---- the cache ------------------------------------------------------------------------------------------------

TEST_P(ConfiguracaoEscritorioDAOTeste, CacheLeUmaVezPorRefresh) {
  GravarEscritorio(1, "0", QVariant(), 4, "0");
  auto& dao = ConfiguracaoEscritorioDAO();
  EXPECT_EQ(dao.GetConfiguracaoEscritorio()->DiasVencer, 4);

  // Changes the table only: the stored value is now 7 and the cached one still 4.
  MudarDiasVencer(7);
  EXPECT_EQ(dao.GetConfiguracaoEscritorio()->DiasVencer, 4) << "sem refresh vale o que está guardado";

  dao.SetRefresh(true);
  EXPECT_EQ(dao.GetConfiguracaoEscritorio()->DiasVencer, 7);
  // The read above consumed the flag. That is why the 9 written next stays unseen and 7 is still
  // returned.
  EXPECT_FALSE(dao.Refresh());
  MudarDiasVencer(9);
  EXPECT_EQ(dao.GetConfiguracaoEscritorio()->DiasVencer, 7) << "um refresh lê a tabela uma só vez";
}

TEST_P(ConfiguracaoEscritorioDAOTeste, ObjetoGuardadoSobreviveAoRefresh) {
  GravarTabelaFeriados(3, QStringLiteral("Nacional"), {QDate(2026, 1, 1), QDate(2026, 12, 25)});
  GravarEscritorio(1, "1", 3, 4, "1");
  auto& dao = ConfiguracaoEscritorioDAO();
  const std::shared_ptr<const TnKivConfiguracaoEscritorio> antes = dao.GetConfiguracaoEscritorio();
  // A raw pointer that owns nothing; it stays valid only because antes keeps the table alive.
  const TnKivTabelaFeriados* tabelaAntes = antes->TabelaFeriados.get();

  GravarEscritorio(1, "0", QVariant(), 9, "0");
  dao.SetRefresh(true);
  const auto depois = dao.GetConfiguracaoEscritorio();

  // A refresh has to build a new object. Filling the cached one in place would change DiasVencer
  // from 4 to 9 under whoever holds it.
  EXPECT_NE(antes.get(), depois.get());
  EXPECT_EQ(depois->DiasVencer, 9);
  // The holder's object is the one it got, whole: fields, holiday table and dates as read then.
  EXPECT_EQ(antes->DiasVencer, 4);
  EXPECT_TRUE(antes->IsSaturdayWorkingDay);
  EXPECT_TRUE(antes->ConfVexta.Integrar);
  // ASSERT rather than EXPECT, because tabelaAntes is dereferenced next.
  ASSERT_EQ(antes->TabelaFeriados.get(), tabelaAntes);
  EXPECT_EQ(tabelaAntes->Feriados, (QList<QDate>{QDate(2026, 1, 1), QDate(2026, 12, 25)}));

  // Neither does the singleton's end take it away.
  Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
  EXPECT_EQ(antes->DiasVencer, 4);
  EXPECT_EQ(antes->TabelaFeriados->Descricao.toStdString(), "Nacional");
}

// ---- holiday tables -------------------------------------------------------------------------------------------

struct TnCasoTabela {
  const char* Nome;
  qint64 Codigo;
  const char* Descricao;
  QList<QDate> Esperadas;
};

TEST_P(ConfiguracaoEscritorioDAOTeste, TabelaDeFeriados) {
  // Stored out of order, with a repeated date and a row without date.
  GravarTabelaFeriados(1, QStringLiteral("Municipal"),
                       {QDate(2026, 11, 20), QDate(), QDate(2026, 1, 25), QDate(2026, 11, 20)});
  GravarTabelaFeriados(2, QStringLiteral("Sem datas"), {});
  const TnCasoTabela casos[] = {
      {"datas em ordem, repetidas mantidas, nulas puladas", 1, "Municipal",
       {QDate(2026, 1, 25), QDate(2026, 11, 20), QDate(2026, 11, 20)}},
      {"tabela sem feriados", 2, "Sem datas", {}},
      {"tabela inexistente", 77, "", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    const auto t = TabelaFeriadosDAO().GetTabelaFeriados(c.Codigo);
    // Code 77 has no table, yet the result is an object carrying the requested Id, with empty
    // description and dates, not a null pointer.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Id, c.Codigo);
    EXPECT_EQ(t->Descricao.toStdString(), c.Descricao);
    EXPECT_EQ(t->Feriados, c.Esperadas);
  }
}

}  // namespace

// TEST_P bodies run only for an instantiated suite, so the fixture needs this line for its tests
// to run.
KIV_TESTE_BANCO(ConfiguracaoEscritorioDAOTeste);
