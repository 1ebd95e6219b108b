// The office settings on a real database: one row ("Novo" only while the table is empty, "Excluir" never); a new row
// starts without the help desk; the integration switched on requires its three fields and shows the category
// mappings; a save is what the next reader of the settings gets; the flags' and ids' constraints refused on their
// field; a category mapped only to a flow with a reviewer; the table holding one row, and a database where two
// desktops once wrote two keeping the one the program read.
#include "app/nUtilitarios_U.h"
#include "catalogue/nKivDMEscritorioSetting_U.h"
#include "core/Nutiltexto_U.h"
#include "db/nSchema_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivModels_U.h"
#include "nCatalogoFixture.h"

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Numero;
using Nutiltexto::Latin1;

namespace {

class CadastroEscritorio : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '0'");  // as a new office has it
  }
  const QStringList FIntegracao = {"CODKAMBITO", "CODKATIVIDADETIPO", "INTERVALOAVISOS"};
  void EsperarIntegracao(TnDMClientDataSet& ADM, bool AIntegrando) {
    for (const QString& c : FIntegracao) {
      SCOPED_TRACE(c.toStdString());
      EXPECT_EQ(ADM.EdEnabledField(c), AIntegrando);
      EXPECT_EQ(ADM.DefCampo(c).Required, AIntegrando);
    }
    EXPECT_EQ(ADM.DetalheVisivel("TnKivDMKIVOSETTINGSCATEGFLUXO"), AIntegrando);
    EXPECT_EQ(ADM.DetalheVisivel("TnKivDMKIVOSETTINGSCATEGGRUPO"), AIntegrando);
  }
};
KIV_TESTE_BANCO(CadastroEscritorio);

TEST_P(CadastroEscritorio, UmaLinhaSoNovaComATabelaVazia) {
  Exec("delete from KIVOESCRITORIOSETTING");
  auto* e = Abrir("TnKivDMKIVOESCRITORIOSETTING");
  EXPECT_TRUE(e->BotaoHabilitado(TnBotaoCadastro::Novo));
  EXPECT_FALSE(e->BotaoHabilitado(TnBotaoCadastro::Excluir));
  e->Novo();
  // a new office starts without the help desk, the other flags on
  EXPECT_EQ(e->FieldByName("INTEGRARVEXTA").AsString(), "0");
  EXPECT_EQ(e->FieldByName("ISSATURDAYWORKINGDAY").AsString(), "1");
  EXPECT_FALSE(e->BotaoHabilitado(TnBotaoCadastro::Novo));
  EsperarIntegracao(*e, false);
  e->Cancelar();
  EXPECT_TRUE(e->BotaoHabilitado(TnBotaoCadastro::Novo));
}

TEST_P(CadastroEscritorio, IntegracaoExigeSeusCamposEGravarRecarregaAsOpcoes) {
  auto* e = Abrir("TnKivDMKIVOESCRITORIOSETTING");
  EXPECT_FALSE(e->BotaoHabilitado(TnBotaoCadastro::Novo));
  EXPECT_FALSE(e->BotaoHabilitado(TnBotaoCadastro::Excluir));
  EsperarIntegracao(*e, false);
  // read (and kept) before the save
  EXPECT_EQ(ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio()->DiasVencer, 5);
  e->DigitarValor("INTEGRARVEXTA", QStringLiteral("1"));
  EsperarIntegracao(*e, true);
  QString campo;
  EXPECT_FALSE(Recusa([&] { e->Gravar(); }, &campo).isEmpty());
  EXPECT_TRUE(FIntegracao.contains(campo)) << campo.toStdString();
  EXPECT_EQ(Numero("select count(*) from KIVOESCRITORIOSETTING where INTEGRARVEXTA = '1'"), 0);
  e->DigitarValor("CODKAMBITO", QStringLiteral("1"));
  e->DigitarValor("CODKATIVIDADETIPO", QStringLiteral("2"));
  e->DigitarValor("INTERVALOAVISOS", QVariant::fromValue<qlonglong>(10));
  e->DigitarValor("DIASAVENCER", QVariant::fromValue<qlonglong>(0));
  ASSERT_TRUE(e->Gravar());
  const auto escritorio = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
  EXPECT_TRUE(escritorio->ConfVexta.Integrar);
  EXPECT_EQ(escritorio->ConfVexta.IdAmbito, 1);
  EXPECT_EQ(escritorio->DiasVencer, 1);  // 0 reads as 1
  // switched off again: not required, the mappings hidden
  e->DigitarValor("INTEGRARVEXTA", QStringLiteral("0"));
  EsperarIntegracao(*e, false);
}

TEST_P(CadastroEscritorio, RestricoesNoSeuCampo) {
  struct Caso {
    const char* Nome;
    const char* Campo;
    QVariant Valor;
    const char* Mensagem;
  };
  const Caso casos[] = {
      {"sábado fora de 1/0", "ISSATURDAYWORKINGDAY", QStringLiteral("S"), "Valor lógico inválido!"},
      {"âmbito zero", "CODKAMBITO", QVariant::fromValue<qlonglong>(0), "Código de âmbito inválido!"},
      {"tipo zero", "CODKATIVIDADETIPO", QVariant::fromValue<qlonglong>(0), "Código de tipo de atividade inválido!"},
  };
  auto* e = Abrir("TnKivDMKIVOESCRITORIOSETTING");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    e->nClientDataSet().Edit();
    e->FieldByName(c.Campo).SetValue(c.Valor);
    QString campo;
    EXPECT_EQ(Recusa([&] { e->Gravar(); }, &campo), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(campo, c.Campo);
    e->Cancelar();
  }
  EXPECT_EQ(Nfixtures::Linhas("select ISSATURDAYWORKINGDAY, CODKAMBITO, CODKATIVIDADETIPO from KIVOESCRITORIOSETTING"),
            QStringList{"0||"});
}

TEST_P(CadastroEscritorio, CategoriaSoComFluxoQueTemRevisor) {
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '1', CODKAMBITO = 1, CODKATIVIDADETIPO = 1, INTERVALOAVISOS = 5");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (11, 'Fiscal', 1), (12, 'Pessoal', 1)");
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (11, 3)");
  Exec("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values ('C1', 'Fiscal'), ('C2', 'Pessoal')");
  auto* e = Abrir("TnKivDMKIVOESCRITORIOSETTING");
  TnDMClientDataSet* f = Detalhe(*e, "TnKivDMKIVOSETTINGSCATEGFLUXO");
  f->Novo();
  EXPECT_EQ(f->FieldByName("ESCRITORIOSETTINGID").AsLargeInt(), 1);
  f->DigitarValor("CODKVEXTACATEGORIA", QStringLiteral("C2"));
  f->DigitarValor("CODKFLUXO", QStringLiteral("12"));
  QString campo;
  EXPECT_EQ(Recusa([&] { f->Gravar(); }, &campo), "Fluxo 12 não possui revisor/gerente associado");
  EXPECT_EQ(campo, "CODKFLUXO");
  f->DigitarValor("CODKFLUXO", QStringLiteral("11"));
  ASSERT_TRUE(f->Gravar());
  EXPECT_EQ(Nfixtures::Linhas("select CODKVEXTACATEGORIA, CODKFLUXO from KIVOSETTINGSCATEGFLUXO"), QStringList{"C2|11"});
  // the reviewer leaves: saving the mapping again is refused
  Exec("delete from KIVOFLUXORESP");
  f->nClientDataSet().Edit();
  f->FieldByName("CODKFLUXO").SetAsLargeInt(11);
  EXPECT_EQ(Recusa([&] { f->Gravar(); }), "Fluxo 11 não possui revisor/gerente associado");
  f->Cancelar();
}

// The table holds one row: a second, written past the screen, is refused by the database.
TEST_P(CadastroEscritorio, TabelaGuardaUmaLinhaSo) {
  EXPECT_THROW(Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, INTEGRARVEXTA) values (2, '1', '0')"),
               EnDatabaseError);
  EXPECT_EQ(Numero("select count(*) from KIVOESCRITORIOSETTING"), 1);
}

// A database of a program that let two desktops create the settings at once: it opens, and keeps the row the program
// read (here the one written first, whose id is the higher), with its category mappings; the other row goes with its
// mappings, and the table then holds one row.
class EscritorioAtualizacao : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override {
    QStringList m = Nschema::ModulosDisponiveis();
    m.removeAll(QStringLiteral("catalogue"));
    m.removeAll(QStringLiteral("tools"));
    return m;
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }
};
KIV_TESTE_BANCO(EscritorioAtualizacao);

TEST_P(EscritorioAtualizacao, DuasLinhasFicaALidaPeloPrograma) {
  Nschema::Aplicar(nDMConexao(),
                   {{QStringLiteral("catalogue"), Nschema::LerSchemaModulo(QStringLiteral("catalogue")).mid(0, 2)}});
  ASSERT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("catalogue")), 2);
  Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, DIASAVENCER, INTEGRARVEXTA) values (2, '0', 20, '1')");
  Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, DIASAVENCER, INTEGRARVEXTA) values (1, '1', 10, '0')");
  for (const char* t : {"KIVOSETTINGSCATEGFLUXO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKFLUXO)",
                        "KIVOSETTINGSCATEGGRUPO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKGRUPO)"})
    Exec(QStringLiteral("insert into %1 values (2, 'A', 11), (1, 'B', 12)").arg(Latin1(t)));
  const qint64 lida = ConfiguracaoEscritorioDAO().ConsultarConfiguracaoEscritorio(false)->Id;
  ASSERT_EQ(lida, 2);

  EXPECT_TRUE(Nschema::Atualizar(nDMConexao()));
  EXPECT_EQ(Nfixtures::Linhas("select ID, ISSATURDAYWORKINGDAY, DIASAVENCER, INTEGRARVEXTA from KIVOESCRITORIOSETTING"),
            QStringList{"2|0|20|1"});
  for (const char* t : {"KIVOSETTINGSCATEGFLUXO", "KIVOSETTINGSCATEGGRUPO"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Nfixtures::Linhas(QStringLiteral("select ESCRITORIOSETTINGID, CODKVEXTACATEGORIA from %1")
                                    .arg(Latin1(t))),
              QStringList{"2|A"});
  }
  const auto escritorio = ConfiguracaoEscritorioDAO().ConsultarConfiguracaoEscritorio(false);
  EXPECT_EQ(escritorio->Id, lida);
  EXPECT_EQ(escritorio->DiasVencer, 20);
  EXPECT_THROW(Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, INTEGRARVEXTA) values (3, '1', '0')"),
               EnDatabaseError);
  // opened again: nothing left to do
  EXPECT_FALSE(Nschema::Atualizar(nDMConexao()));
}

}  // namespace
