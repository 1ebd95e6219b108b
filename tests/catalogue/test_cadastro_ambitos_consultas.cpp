// Scopes, activity types and the three consultations of the template activities on a real database: names unique
// without regard to letter case, a new type's OBRIGACAO, and what each consultation lists and fills in (scope and
// type names, the periodicity text, "Esporádico", the taxes in alphabetical order; never a company copy).
#include "catalogue/nKivDCConsultas_U.h"
#include "db/Nutilsequence_U.h"
#include "nCatalogoFixture.h"

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Numero;

namespace {

class CadastroAmbitosConsultas : public TnTesteCatalogo {};
KIV_TESTE_BANCO(CadastroAmbitosConsultas);

TEST_P(CadastroAmbitosConsultas, NomesUnicosSemDistinguirMaiusculas) {
  Exec("insert into KIVOAMBITOTIPOS (ID, NOME) values (2, 'Municipal')");
  // new rows take ids past those written above
  for (const char* s : {"GLAMBITOTIPOS", "GLATIVIDADETIPOS"})
    for (int i = 0; i < 2; ++i) Nutilsequence::PegarProximaSequence(QString::fromLatin1(s));
  struct Caso {
    const char* Classe;
    const char* Tabela;
    qint64 Outro;  // a row whose name is taken in other letter case
    const char* Repetido;
  };
  for (const Caso& c : {Caso{"TnKivDMAMBITO", "KIVOAMBITOTIPOS", 2, "FEDERAL"},
                        Caso{"TnKivDMATIVIDADETIPO", "KIVOATIVIDADETIPOS", 2, "obrigação"}}) {
    SCOPED_TRACE(c.Classe);
    auto* dm = Abrir(c.Classe);
    // a new row with a name taken: refused on NOME, nothing written
    dm->Novo();
    dm->FieldByName("NOME").SetAsString(QString::fromUtf8(c.Repetido));
    QString campo;
    EXPECT_EQ(Recusa([&] { dm->Gravar(); }, &campo), "Já existe registro com a mesma descrição");
    EXPECT_EQ(campo, "NOME");
    dm->Cancelar();
    const qint64 antes = Numero(QStringLiteral("select count(*) from %1").arg(c.Tabela));
    // another row renamed to it: refused; its own name in other letter case: saved
    ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {c.Outro}));
    dm->nClientDataSet().Edit();
    dm->FieldByName("NOME").SetAsString(QString::fromUtf8(c.Repetido));
    EXPECT_EQ(Recusa([&] { dm->Gravar(); }), "Já existe registro com a mesma descrição");
    dm->Cancelar();
    ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
    dm->nClientDataSet().Edit();
    dm->FieldByName("NOME").SetAsString(QString::fromUtf8(c.Repetido));
    EXPECT_EQ(Recusa([&] { EXPECT_TRUE(dm->Gravar()); }), "");
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from %1").arg(c.Tabela)), antes);
  }
  // a new type: its id from the sequence, OBRIGACAO 0
  auto* tipos = Abrir("TnKivDMATIVIDADETIPO");
  tipos->Novo();
  tipos->FieldByName("NOME").SetAsString("Envio");
  ASSERT_TRUE(tipos->Gravar());
  EXPECT_EQ(Numero("select OBRIGACAO from KIVOATIVIDADETIPOS where NOME='Envio'"), 0);
}

TEST_P(CadastroAmbitosConsultas, ConsultasDasAtividadesModelo) {
  Atividade(1, "Apuração");
  Atividade(2, "Admissão");
  Atividade(3, "Sem tipo");
  Atividade(4, "Cópia da Apuração", "0", 1);
  Exec("update KIVOATIVIDADES set AMBITOTIPOID=1 where ID=1");
  Exec("update KIVOATIVIDADES set ESPORADICO='1' where ID=2");
  Exec("update KIVOATIVIDADES set ATIVIDADETIPOID=99 where ID=3");
  Exec("update KIVOATIVIDADEPERIOD set TIPOPERIODICIDADE=1, ACADAXDIASXDIAS=7 where ATIVIDADEID=1");
  Exec("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (1, 20, 1), (1, 10, 1)");
  const auto linhas = [](TnDMClientDataSet& ADM, const QStringList& ACampos) {
    QStringList r;
    TnClientDataSet& c = ADM.nClientDataSet();
    for (c.First(); !c.Eof(); c.Next()) {
      QStringList l;
      for (const QString& f : ACampos) l << c.FieldByName(f).AsString();
      r << l.join(u'|');
    }
    return r;
  };
  auto* detalhado = Abrir("TnKivDCAtividadeDetalhado");
  EXPECT_EQ(linhas(*detalhado, {"ID", "TIPO", "AMBITO", "FREQUENCIA", "IMPOSTOS"}),
            (QStringList{QStringLiteral("1|Obrigação|Federal|A cada 7 dias|ICMS, ISS"),
                         QStringLiteral("2|Obrigação||Esporádico|"), "3||||"}));
  EXPECT_EQ(detalhado->nClientDataSet().ChangeCount(), 0);
  // a refresh fills the columns again
  Exec("update KIVOATIVIDADES set AMBITOTIPOID=null where ID=1");
  detalhado->Refresh();
  detalhado->nClientDataSet().First();
  EXPECT_EQ(detalhado->FieldByName("AMBITO").AsString(), "");
  EXPECT_EQ(detalhado->FieldByName("FREQUENCIA").AsString(), "A cada 7 dias");
  // a template whose type row is missing: listed without its texts, and left out by the owner consultation's join
  EXPECT_EQ(linhas(*Abrir("TnKivDCKivoAtividadesOwner"), {"ID", "TIPO"}),
            (QStringList{QStringLiteral("1|Obrigação"), QStringLiteral("2|Obrigação")}));
  EXPECT_EQ(linhas(*Abrir("TnKivDCKIVOATIVIDADES"), {"ID"}), (QStringList{"1", "2", "3"}));
}

}  // namespace
