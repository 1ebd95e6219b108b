// The activities' data access on a small catalogue: what each read returns (templates with periodicity, names and
// taxes; a flow's activities with their responsible users; checklists), what each write leaves in the tables
// (taxes added only once and only as numbers, default periodicity and group, renumbering), and the deletion with
// its links, which is all or nothing. Ids lie beyond 2^53 so that no 32-bit or floating read survives.
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// This is 2^53 + 1, and the other large ids here are odd too, so a double cannot hold them: read
// as floating point, this one would come back as ...992 and miss its row.
constexpr qint64 kA = 9007199254740993LL;  // DCTF: template with scope, periodicity, taxes, responsible users
constexpr qint64 kB = kA + 2;              // GIA: sporadic template without scope, periodicity or tax
constexpr qint64 kSemTipo = kA + 4;        // template whose type row is missing
constexpr qint64 kCopia = kA + 6;          // company copy of A
constexpr qint64 kFluxo = 9007199254741001LL;       // A and B
constexpr qint64 kFluxoOrdem = 9007199254741003LL;  // five activities in order
constexpr qint64 kFluxoOutro = 9007199254741005LL;  // shares activity 104 with kFluxoOrdem
constexpr qint64 kProc = 9007199254741101LL;
const QDateTime kData(QDate(2026, 1, 1), QTime(0, 0));

// The test's own rows.
void Sql(const QString& ASql, const TnParams& AParams = {}) {
  // The object has to live until the statement has run, so it is a named local and not a
  // temporary.
  const TnPreparacaoTeste preparacao;
  Nutildb::ExecutarSQLDireto(ASql, AParams);
}

// Goes from qint64 straight to decimal digits, so an id keeps its last digit on the way into SQL
// text and into the expected strings.
QString Lit(qint64 AId) { return QString::number(AId); }

// The rows are inserted again for each test under fixed ids, so tests may change or delete them,
// but the base class must hand over tables that do not hold them yet. Changing a row here shifts
// the counts, orders and id lists expected further down.
class KivAtividadesDAO : public TnTesteBanco {
protected:
  void SetUp() override {
    // The base comes first because the inserts below need its database.
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitario<TnKivArquivosDAO>();
    Sql("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values "
        "(1, 'ana', 'Ana Souza'), (2, 'bia', 'Beatriz Lima')");
    Sql("insert into KIVOATIVIDADETIPOS (ID, NOME) values (1, 'Obrigação')");
    Sql("insert into KIVOAMBITOTIPOS (ID, NOME) values (1, 'Federal')");
    Sql("insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO) values "
        "(10, 0, 'PIS'), (20, 0, 'COFINS'), (20, 1, 'COFINS Importacao'), (30, 0, 'IRPJ')");
    // The scope goes in as SQL text and the sporadic flag as a value, which is why "1" and "NULL"
    // are both strings.
    Ativ(kA, "DCTF", 1, "1", "0", kData);
    Ativ(kB, "GIA", 1, "NULL", "1");
    // Type 99 is never inserted into KIVOATIVIDADETIPOS, so a read that joins the type loses this
    // row.
    Ativ(kSemTipo, "Sem tipo", 99, "NULL", "0");
    Ativ(kCopia, "DCTF", 1, "1", "0", {}, kA);
    // The only periodicity row of the fixture. Reads of other activities show what happens when
    // there is none, and the deletion test counts on exactly one row remaining.
    Sql("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES) "
        "values (" + Lit(kA) + ", 4, 15, '1;4;7;10')");
    // Code 20 goes in before 10, so the ascending "COFINS, PIS" expected later cannot be mere
    // insertion order; the names sort that way although the codes do not.
    Sql("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values "
        "(" + Lit(kA) + ", 20, 0), (" + Lit(kA) + ", 10, 0)");
    // User 2 is inserted before user 1, while the flow read is expected to name Ana (1) first.
    Sql("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (" + Lit(kA) + ", 2), (" + Lit(kA) + ", 1)");
    // SEQ and ORDEM run in opposite directions, so a read sorted by the wrong column returns the
    // two items swapped.
    Sql("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values "
        "(" + Lit(kA) + ", 1, 'Conferir', 2), (" + Lit(kA) + ", 2, 'Enviar', 1)");
    // B has the lower classification and A the lower id, which lets the flow test tell the two
    // orders apart.
    Sql("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values "
        "(" + Lit(kFluxo) + ", " + Lit(kB) + ", 1), (" + Lit(kFluxo) + ", " + Lit(kA) + ", 2)");
    // A..E = 101..105, numbered with gaps; 104 sits in a second flow too.
    for (int i = 1; i <= 5; ++i) {
      // The name follows the number: i = 1 gives 101 "A" and i = 5 gives 105 "E".
      Ativ(100 + i, QString(QChar('A' + i - 1)), 1, "1", "0");
      // Classifications become 10, 20, 30, 40 and 50. The gaps make a renumbering visible, since
      // an untouched flow still shows the tens.
      Link(kFluxoOrdem, 100 + i, i * 10);
    }
    Link(kFluxoOutro, 104, 1);
    Link(kFluxoOutro, kCopia, 2);
    // kFluxoOutro is left out of the procedure on purpose: the read by procedure must return
    // nothing for it although it has activities.
    Sql("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values "
        "(" + Lit(kProc) + ", " + Lit(kFluxo) + ", 1), (" + Lit(kProc) + ", " + Lit(kFluxoOrdem) + ", 2)");
  }
  // Mirrors SetUp: the file access object goes first, while what the base set up is still there.
  void TearDown() override {
    Nutil::DestruirUtilitario<TnKivArquivosDAO>();
    TnTesteBanco::TearDown();
  }

  // Inserts one activity. AAmbito is spliced into the statement so that "NULL" works as a literal;
  // the other arguments are bound. An invalid date and an owner of 0 are stored as null, so a call
  // without an owner makes a template and not a copy.
  static void Ativ(qint64 AId, const QString& ANome, int ATipo, const QString& AAmbito, const QString& AEsporadico,
                   const QDateTime& AAPartirDe = {}, qint64 AOwner = 0) {
    Sql("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, AMBITOTIPOID, ESPORADICO, ISSATURDAYWORKINGDAY, "
        "APARTIRDE, OWNERID) values (:ID, :NOME, :TIPO, " + AAmbito + ", :ESP, '0', :APARTIRDE, :OWNER)",
        {{"ID", AId}, {"NOME", ANome}, {"TIPO", ATipo}, {"ESP", AEsporadico},
         {"APARTIRDE", AAPartirDe.isValid() ? QVariant(AAPartirDe) : QVariant()},
         {"OWNER", AOwner ? QVariant(AOwner) : QVariant()}});
  }
  static void Link(qint64 AFluxo, qint64 AAtiv, int AClassif) {
    Sql("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (" + Lit(AFluxo) + ", " +
        Lit(AAtiv) + ", " + Lit(AClassif) + ")");
  }
  // One byte of content is enough, as the deletion test looks only at whether the row is still
  // there. The content is bound because it is binary.
  static void Arquivo(qint64 AId) {
    Sql("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (:ID, 'a.txt', :C, '1 bytes', "
        ":D, 1)",
        {{"ID", AId}, {"C", QByteArray("x")}, {"D", kData}});
  }
  // "id:classification" of the flow's links, by classification.
  static QStringList Ordem(qint64 AFluxo) {
    // Equal classifications fall back to the id, so the result is the same on each run even when a
    // test creates a tie.
    QStringList r;
    auto ds = Nutildb::ExecutarSQL("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=" +
                                   Lit(AFluxo) + " order by CLASSIFICACAO, ATIVIDADEID");
    for (ds->First(); !ds->Eof(); ds->Next())
      r << Lit(ds->FieldByName("ATIVIDADEID").AsLargeInt()) + ':' + ds->FieldByName("CLASSIFICACAO").AsString();
    return r;
  }
  static int Contar(const QString& ATabela, const QString& ACondicao, TnDMConexao* ACon = nullptr) {
    // A value that is not an integer becomes -1, so it can never pass for the count of 0 that many
    // checks expect. Passing a second connection counts what has been committed.
    return Nutil::VarToIntDef(Nutildb::PegarValorCampo(ATabela, "count(*)", ACondicao, ACon), -1);
  }
};
KIV_TESTE_BANCO(KivAtividadesDAO);

// ---- reads ---------------------------------------------------------------------------------------------------------

TEST_P(KivAtividadesDAO, AtividadesModeloComPeriodicidadeNomesEImpostos) {
  const TnKivAtividadeDic d = AtividadesDAO().GetAtividadesOwner();
  QList<qint64> ids;
  for (const auto& [id, a] : d) ids << id;
  // Copies and an activity without its type row stay out; the rest ascending by id.
  EXPECT_EQ(ids, (QList<qint64>{101, 102, 103, 104, 105, kA, kB}));

  const TnKivAtividade& a = *d.at(kA);
  EXPECT_EQ(a.Id, kA);
  EXPECT_EQ(a.Nome, "DCTF");
  EXPECT_EQ(a.Ambito, "Federal");
  EXPECT_EQ(a.Tipo, "Obrigação");
  EXPECT_EQ(a.ImpostosDescricao, "COFINS, PIS");  // ascending, each once
  EXPECT_TRUE(a.TemAPartirDe);
  EXPECT_EQ(a.APartirDe, kData.date());
  ASSERT_TRUE(a.Periodicidade);
  EXPECT_EQ(a.Periodicidade->TipoPeriodicidade, TnKivTipoPeriodicidade::tprEmDiaEspecifico);
  EXPECT_EQ(a.Periodicidade->CadaXDiasMesesXDias, 15);
  EXPECT_EQ(a.Periodicidade->CadaXDiasMesesXMeses, "1;4;7;10");

  const TnKivAtividade& b = *d.at(kB);
  // B has neither scope nor tax rows, yet it must still be listed, with empty texts in their
  // place.
  EXPECT_TRUE(b.Esporadico);
  EXPECT_EQ(b.Ambito, "");
  EXPECT_EQ(b.ImpostosDescricao, "");
  ASSERT_TRUE(b.Periodicidade);  // no row: every day, zero parameters
  EXPECT_EQ(b.Periodicidade->TipoPeriodicidade, TnKivTipoPeriodicidade::tprTodosDias);
  EXPECT_EQ(b.Periodicidade->CadaXDiasMesesXMeses, "");
}

TEST_P(KivAtividadesDAO, AtividadePorId) {
  auto a = AtividadesDAO().Get(kA);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Id, kA);
  EXPECT_EQ(a->Nome, "DCTF");
  EXPECT_EQ(a->AtividadeTipoId, 1);
  EXPECT_EQ(a->AmbitoId, 1);
  EXPECT_TRUE(a->TemAPartirDe);
  // The read by id leaves the periodicity unset although A has a row for it;
  // GetPeriodicidadeAtividade fetches it separately.
  EXPECT_FALSE(a->Periodicidade);
  // Unlike the list of templates, the read by id also finds company copies.
  EXPECT_EQ(AtividadesDAO().Get(kCopia)->OwnerId, kA);
  // The null scope comes back as 0.
  EXPECT_EQ(AtividadesDAO().Get(kB)->AmbitoId, 0);
  // kA + 1 lies between A and B and belongs to no row. An unknown id gives a null result, not an
  // exception.
  EXPECT_FALSE(AtividadesDAO().Get(kA + 1));
}

TEST_P(KivAtividadesDAO, AtividadesDoFluxoComResponsaveis) {
  const TnKivAtividadeList l = AtividadesDAO().GetAtividadesDoFluxo(kFluxo);
  ASSERT_EQ(l.size(), 2u);
  const TnKivAtividade& a = *l[0];  // by id, not by classification
  EXPECT_EQ(a.Id, kA);
  EXPECT_EQ(a.Nome, "DCTF");
  EXPECT_EQ(a.Tipo, "Obrigação");
  EXPECT_EQ(a.Ambito, "Federal");
  EXPECT_FALSE(a.Esporadico);
  // Two responsible users still make one activity with two names, whereas the read by procedure
  // repeats the row for each user.
  EXPECT_EQ(a.ResponsaveisNomes, (QStringList{"Ana Souza", "Beatriz Lima"}));
  ASSERT_TRUE(a.Periodicidade);
  EXPECT_EQ(a.Periodicidade->CadaXDiasMesesXDias, 15);
  const TnKivAtividade& b = *l[1];
  EXPECT_EQ(b.Id, kB);
  EXPECT_TRUE(b.Esporadico);
  EXPECT_EQ(b.ResponsaveisNomes, QStringList{""});  // no responsible user: one empty name
  // kFluxo + 100 is the same number as kProc, a procedure with flows of its own, so mistaking one
  // kind of id for the other would return rows here.
  EXPECT_TRUE(AtividadesDAO().GetAtividadesDoFluxo(kFluxo + 100).empty());
}

TEST_P(KivAtividadesDAO, AtividadesDoProcedimentoPorFluxo) {
  struct Caso {
    // 0 asks for the activities of each flow in the procedure.
    qint64 Fluxo;
    QStringList Linhas;  // FLUXOID:ATIVIDADEID, one per responsible user
  };
  const QString f = Lit(kFluxo), o = Lit(kFluxoOrdem);
  // A appears twice because it has two responsible users; B and 101 to 105 have none and still
  // give one row each. The rows are expected by flow and then by activity id, so B follows A
  // despite its lower classification.
  const Caso casos[] = {
      {0, {f + ":" + Lit(kA), f + ":" + Lit(kA), f + ":" + Lit(kB), o + ":101", o + ":102", o + ":103", o + ":104",
           o + ":105"}},
      {kFluxo, {f + ":" + Lit(kA), f + ":" + Lit(kA), f + ":" + Lit(kB)}},
      {kFluxoOutro, {}},  // not in the procedure
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Fluxo);
    auto ds = AtividadesDAO().GetAtividadesDoProcedimento(kProc, c.Fluxo);
    QStringList linhas;
    for (ds->First(); !ds->Eof(); ds->Next())
      linhas << Lit(ds->FieldByName("FLUXOID").AsLargeInt()) + ':' + Lit(ds->FieldByName("ATIVIDADEID").AsLargeInt());
    EXPECT_EQ(linhas, c.Linhas);
  }
}

TEST_P(KivAtividadesDAO, AtividadesSemPeriodicidadeDaSelecao) {
  struct Caso {
    QString Selecao;
    QList<qint64> Ids;
  };
  // An empty or blank selection means no activity, not the whole table. The range runs from ...993
  // to ...999 and covers A, B, the one without a type and the copy; A drops out because it has a
  // periodicity row. B is sporadic and is still expected, so the missing row is what decides here.
  const Caso casos[] = {
      {"", {}},
      {"  ", {}},
      {Lit(kA) + ";" + Lit(kB), {kB}},
      {Lit(kA) + ".." + Lit(kCopia), {kB, kSemTipo, kCopia}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Selecao.toStdString());
    QList<qint64> ids;
    for (const auto& a : AtividadesDAO().GetAtividadesNaoEsporadicasSemPeriodicidade(c.Selecao)) ids << a->Id;
    EXPECT_EQ(ids, c.Ids);
  }
  // Text that is not a list or range of ids is refused with an exception instead of giving an
  // empty result.
  EXPECT_THROW(AtividadesDAO().GetAtividadesNaoEsporadicasSemPeriodicidade("1; drop table KIVOATIVIDADES"), Exception);
  EXPECT_EQ(AtividadesDAO().GetAtividadesNaoEsporadicasSemPeriodicidade(Lit(kB))[0]->Nome, "GIA");
}

TEST_P(KivAtividadesDAO, ChecklistEPeriodicidadeGuardadas) {
  const auto itens = AtividadesDAO().GetChecklistsAtividade(kA);
  ASSERT_EQ(itens.size(), 2u);
  // The numeric members are expected as 0 although the stored SEQ and ORDEM are 1 and 2: the order
  // of the list is what carries the sequence.
  EXPECT_EQ(itens[0], (TnKivAtividadeCheckListItem{0, "Enviar", 0}));  // by ORDEM
  EXPECT_EQ(itens[1], (TnKivAtividadeCheckListItem{0, "Conferir", 0}));
  EXPECT_TRUE(AtividadesDAO().GetChecklistsAtividade(kB).empty());

  auto p = AtividadesDAO().GetPeriodicidadeAtividade(kA);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->TipoPeriodicidade, TnKivTipoPeriodicidade::tprEmDiaEspecifico);
  EXPECT_EQ(p->CadaXDiasMesesXMeses, "1;4;7;10");
  // Without a row this read returns null, while the template list fills in an every-day default.
  // Callers have to handle both.
  EXPECT_FALSE(AtividadesDAO().GetPeriodicidadeAtividade(kB));
}

TEST_P(KivAtividadesDAO, ExclusaoBarradaPorOcorrencias) {
  Sql("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID) values (1, " + Lit(kA) + ")");
  EXPECT_TRUE(AtividadesDAO().ExistemOcorrenciasAtividade(kA));
  // The refusal comes back as text, and an empty text means the activity may go. One occurrence
  // row is enough to refuse.
  EXPECT_EQ(AtividadesDAO().ValidarExclusaoAtividade(kA), "Atividade possui vínculos e não pode ser removida.");
  EXPECT_FALSE(AtividadesDAO().ExistemOcorrenciasAtividade(kB));
  EXPECT_EQ(AtividadesDAO().ValidarExclusaoAtividade(kB), "");
}

// ---- writes --------------------------------------------------------------------------------------------------------

TEST_P(KivAtividadesDAO, ImpostosSoOsQueFaltamESoComoNumeros) {
  struct Caso {
    const char* Nome;
    QList<QStringList> Impostos;
    const char* Erro;          // empty: no failure
    QStringList Resultado;     // the activity's pairs afterwards
  };
  const QStringList inicial{"10/0", "20/0"};
  // Declared outside the loop so that it covers the call in each case; the tests that write
  // through the data access name a writer in this way or through EmTransacao.
  const TnEscritorEscopo escritor(NkivEscritores::CadastroAtividades);  // the activity screen's taxes
  // In the first case 10/0 is already linked and adds nothing, " 20 " is trimmed, and 20/1 counts
  // as new beside 20/0 because the variation is part of the pair: two pairs become four. In the
  // failing lists with a valid 30/0 in front, that pair must not be stored either, so one bad
  // entry refuses the whole list.
  const Caso casos[] = {
      {"novos e já ligados", {{"30", "0"}, {"10", "0"}, {" 20 ", "1"}}, "", {"10/0", "20/0", "20/1", "30/0"}},
      {"par repetido na lista", {{"30", "0"}, {"30", "0"}}, "", {"10/0", "20/0", "30/0"}},
      {"lista vazia", {}, "", inicial},
      {"código com SQL", {{"30", "0"}, {"10); delete from KIVOATIVIDADES; --", "0"}},
       "Código de imposto inválido: '10); delete from KIVOATIVIDADES; --'.", inicial},
      {"código vazio", {{"", "0"}}, "Código de imposto inválido: ''.", inicial},
      {"variação não numérica", {{"30", "x"}}, "Variação de imposto inválida: 'x'.", inicial},
      {"sem variação", {{"30"}}, "Variação de imposto inválida: ''.", inicial},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The successful cases commit their taxes, so the starting pairs are restored before each
    // case.
    Sql("delete from KIVOATIVIDADEIMPOSTOS where ATIVIDADEID=" + Lit(kA));
    Sql("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values "
        "(" + Lit(kA) + ", 20, 0), (" + Lit(kA) + ", 10, 0)");
    try {
      AtividadesDAO().AdicionarImpostos(kA, c.Impostos);
      // Reached only when nothing was thrown, so a case that expects an error fails here. The
      // catch covers the opposite: an unexpected exception is compared with an empty text.
      EXPECT_STREQ(c.Erro, "");
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Erro));
    }
    // Read by a second connection: what the own transaction committed.
    auto con = NovaConexao();
    auto ds = Nutildb::ExecutarSQL("select CODIGOIMPOSTO, VARIACAOIMPOSTO from KIVOATIVIDADEIMPOSTOS where ATIVIDADEID=" +
                                       Lit(kA) + " order by 1, 2",
                                   {}, con.get());
    QStringList pares;
    for (ds->First(); !ds->Eof(); ds->Next())
      pares << ds->FieldByName("CODIGOIMPOSTO").AsString() + '/' + ds->FieldByName("VARIACAOIMPOSTO").AsString();
    EXPECT_EQ(pares, c.Resultado);
    // Four large ids plus 101 to 105 make nine. A smaller number would mean that the delete hidden
    // in the tax code had run.
    EXPECT_EQ(Contar("KIVOATIVIDADES", "1=1"), 9);
  }
}

TEST_P(KivAtividadesDAO, PadroesDaNovaAtividadeComOuSemTransacaoPropria) {
  const qint64 nova = kA + 100;
  const TnEscritorEscopo escritor(NkivEscritores::CadastroAtividades);  // a new activity saved on its screen
  // Own transaction: committed at once, a second connection sees it.
  AtividadesDAO().CriarPeriodicidadePadrao(nova, true);
  AtividadesDAO().VincularGrupoPadrao(nova, true);
  auto con = NovaConexao();
  // The default is -1 because the expected value is 0; with 0 as default a missing row would look
  // like a correct one.
  EXPECT_EQ(Nutil::VarToIntDef(Nutildb::PegarValorCampo("KIVOATIVIDADEPERIOD", "TIPOPERIODICIDADE",
                                                       "ATIVIDADEID=" + Lit(nova), con.get()),
                               -1),
            0);  // every day
  // The default link consists of two rows, this group row and a responsible user 0, and the
  // rollback checks below depend on there being two inserts.
  EXPECT_EQ(Contar("KIVOATIVIDADEGRUPO", "CODATIVIDADE=" + Lit(nova) + " and SEQ=1 and GRUPOID=0", con.get()), 1);
  EXPECT_EQ(Contar("KIVOATIVIDADERESP", "ATIVIDADEID=" + Lit(nova) + " and CODIGOUSUARIO=0", con.get()), 1);
  con.reset();

  // The caller's transaction: its rollback takes them away.
  const qint64 outra = kA + 102;
  nDMConexao().StartTransaction();
  AtividadesDAO().CriarPeriodicidadePadrao(outra, false);
  AtividadesDAO().VincularGrupoPadrao(outra, false);
  // With false the calls leave the depth at the caller's single level, so the rollback on the next
  // line reaches both their writes.
  EXPECT_EQ(nDMConexao().Profundidade(), 1);
  nDMConexao().RollBack();
  EXPECT_EQ(Contar("KIVOATIVIDADEPERIOD", "ATIVIDADEID=" + Lit(outra)), 0);
  EXPECT_EQ(Contar("KIVOATIVIDADEGRUPO", "CODATIVIDADE=" + Lit(outra)), 0);

  // A failing second insert takes the first one back with it.
  const qint64 terceira = kA + 104;
  // Puts the responsible user's row in place beforehand, so that the group insert succeeds and the
  // one after it collides.
  Sql("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (" + Lit(terceira) + ", 0)");
  EXPECT_THROW(AtividadesDAO().VincularGrupoPadrao(terceira, true), Exception);
  EXPECT_EQ(Contar("KIVOATIVIDADEGRUPO", "CODATIVIDADE=" + Lit(terceira)), 0);
  // The failed call must also close the transaction it opened; a level left open would swallow
  // later commits.
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
}

TEST_P(KivAtividadesDAO, RenumeracaoDaOrdemDoFluxo) {
  // 102 drops from 20 and 104 from 40 to the same value, ahead of 101 at 10, so keeping the old
  // order would give a different result.
  Sql("update KIVOFLUXOATIVIDADES set CLASSIFICACAO=7 where FLUXOID=" + Lit(kFluxoOrdem) + " and ATIVIDADEID in (102, 104)");
  // as the deletion of an activity copy renumbers its flows
  NkivEscritores::ExclusaoCopiaAtividade.EmTransacao(
      [] { AtividadesDAO().AjustarClassificacoesAtividades(kFluxoOrdem); });
  // 102 and 104 tie at 7 and keep their id order; 101 (10) comes before, 103 and 105 after.
  EXPECT_EQ(Ordem(kFluxoOrdem), (QStringList{"102:1", "104:2", "101:3", "103:4", "105:5"}));
}

// ---- deletion ------------------------------------------------------------------------------------------------------

TEST_P(KivAtividadesDAO, ExclusaoRenumeraOsFluxosEmQueEstava) {
  struct Caso {
    qint64 Atividade;
    QStringList Ordem, Outro;
  };
  // This flow is numbered 1 and 2 from the start, so its numbers change only when its first
  // activity leaves.
  const QStringList outroInicial{"104:1", Lit(kCopia) + ":2"};
  const TnEscritorEscopo escritor(NkivEscritores::ExclusaoCopiaAtividade);
  // Removing 102 closes the gap and turns 10, 30, 40, 50 into 1, 2, 3, 4. The copy is not in
  // kFluxoOrdem, which therefore keeps its tens: flows without the deleted activity are not
  // renumbered.
  const Caso casos[] = {
      {102, {"101:1", "103:2", "104:3", "105:4"}, outroInicial},  // B out of A..E
      {101, {"102:1", "103:2", "104:3", "105:4"}, outroInicial},
      {105, {"101:1", "102:2", "103:3", "104:4"}, outroInicial},
      {104, {"101:1", "102:2", "103:3", "105:4"}, {Lit(kCopia) + ":1"}},  // in two flows: both renumbered
      {kCopia, {"101:10", "102:20", "103:30", "104:40", "105:50"}, {"104:1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Atividade);
    nDMConexao().StartTransaction();  // as the maintenance dialog calls it
    AtividadesDAO().ExcluirAtividade(c.Atividade);
    // Read on the connection that holds the open transaction, since the deletion is never
    // committed here.
    EXPECT_EQ(Ordem(kFluxoOrdem), c.Ordem);
    EXPECT_EQ(Ordem(kFluxoOutro), c.Outro);
    EXPECT_EQ(Contar("KIVOATIVIDADES", "ID=" + Lit(c.Atividade)), 0);
    // Brings the fixture back, so each case starts from the full set of links and the order of the
    // cases does not matter.
    nDMConexao().RollBack();
  }
}

TEST_P(KivAtividadesDAO, ExclusaoDaUnicaAtividadeEDasLinhasDela) {
  const qint64 u = kA + 200, fluxo = kFluxo + 200;
  Ativ(u, "Única", 1, "1", "0");
  Link(fluxo, u, 1);
  {
    // The inner block ends the preparation before the deletion runs, so that the deletion is
    // carried out under its own writer alone.
    const TnPreparacaoTeste preparacao;
    AtividadesDAO().CriarPeriodicidadePadrao(u, false);
    AtividadesDAO().VincularGrupoPadrao(u, false);
    AtividadesDAO().AdicionarImpostos(u, {{"10", "0"}});
  }
  Sql("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (" + Lit(u) + ", 1, 'x', 1)");
  Arquivo(501);  // only the activity refers to it
  Arquivo(502);  // an occurrence refers to it too
  Sql("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (" + Lit(u) + ", 501), (" + Lit(u) + ", 502)");
  // This reference makes the difference between the two files: 501 must go with the activity and
  // 502 must stay.
  Sql("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (1, 502)");

  NkivEscritores::ExclusaoCopiaAtividade.EmTransacao([&] { AtividadesDAO().ExcluirAtividade(u); });

  // The flow loses its last activity, so the renumbering has no rows to work on and must cope with
  // that.
  EXPECT_EQ(Ordem(fluxo), QStringList{});
  // The key column travels with the table name because KIVOATIVIDADEGRUPO calls it CODATIVIDADE
  // and the main table ID. A new table that refers to activities belongs in this list as well.
  for (const auto& [tabela, coluna] : {std::pair{"KIVOATIVIDADES", "ID"}, {"KIVOATIVIDADEPERIOD", "ATIVIDADEID"},
                                       {"KIVOATIVIDADECHECKLIST", "ATIVIDADEID"}, {"KIVOATIVIDADEGRUPO", "CODATIVIDADE"},
                                       {"KIVOATIVIDADERESP", "ATIVIDADEID"}, {"KIVOATIVIDADEIMPOSTOS", "ATIVIDADEID"},
                                       {"KIVOATIVIDADEARQ", "ATIVIDADEID"}})
    EXPECT_EQ(Contar(tabela, QString::fromLatin1(coluna) + "=" + Lit(u)), 0) << tabela;
  EXPECT_EQ(Contar("KIVOARQUIVOS", "ID=501"), 0);
  EXPECT_EQ(Contar("KIVOARQUIVOS", "ID=502"), 1);
  // Nothing of the other activities went with it.
  EXPECT_EQ(Contar("KIVOATIVIDADEPERIOD", "1=1"), 1);
  // The two responsible users of A from the fixture; a delete without the activity's condition
  // would take them too.
  EXPECT_EQ(Contar("KIVOATIVIDADERESP", "1=1"), 2);
}

TEST_P(KivAtividadesDAO, ExclusaoQueFalhaNaoDeixaNadaPelaMetade) {
  Sql("drop table KIVOOCORRENCIAARQ");  // the last step, the purge of files, fails
  const TnEscritorEscopo escritor(NkivEscritores::ExclusaoCopiaAtividade);
  // Taken before the attempts and compared after both, because the links and their renumbering
  // have to return to the tens.
  const QStringList antes = Ordem(kFluxoOrdem);

  EXPECT_THROW(AtividadesDAO().ExcluirAtividade(102), Exception);
  // With no transaction around it, the deletion opens its own and has to leave none behind when it
  // fails.
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
  EXPECT_EQ(Ordem(kFluxoOrdem), antes);
  EXPECT_EQ(Contar("KIVOATIVIDADES", "ID=102"), 1);

  // Inside a caller's transaction only its own level goes back; the caller's work stays and can commit.
  nDMConexao().StartTransaction();
  // A change made by the caller before the failing call, used below to show that it survives.
  Sql("update KIVOATIVIDADES set NOME='mantida' where ID=101");
  EXPECT_THROW(AtividadesDAO().ExcluirAtividade(102), Exception);
  // Still 1: had the deletion rolled back the caller's level as well, the commit would have
  // nothing to store and the new name would be lost.
  EXPECT_EQ(nDMConexao().Profundidade(), 1);
  nDMConexao().Commit();
  EXPECT_EQ(Nutildb::PegarValorCampo("KIVOATIVIDADES", "NOME", "ID=101").toString(), "mantida");
  // Checked after the commit, so a half-done deletion left in the caller's transaction would now
  // be permanent and show up here.
  EXPECT_EQ(Ordem(kFluxoOrdem), antes);
  EXPECT_EQ(Contar("KIVOATIVIDADES", "ID=102"), 1);
}

}  // namespace
