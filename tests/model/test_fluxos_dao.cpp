// The flows' data access on a small catalogue: a procedure with three flows, a second procedure sharing two of them,
// an activity shared by two flows, reviewers and files. Deletion takes the flow with its links, its own activities
// and their rows, renumbers every procedure it was in without it, and is all or nothing; the queued statements
// delete activities in chunks of 100 and never with an empty list; reads return 64-bit ids in the flow's order.
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivGerenciadores_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDateTime>
#include <gtest/gtest.h>

using Nutiltexto::Latin1;

namespace {

// The flow and procedure ids are odd and lie above 2^53 (9007199254740992), where a double can
// hold only even integers. An id that passed through a double on its way would come back as a
// neighbour, and the comparisons below would fail.
constexpr qint64 kX = 9007199254741201LL;  // activities 301 (1), 202 (2); no reviewer
constexpr qint64 kY = kX + 2;              // activities 202 (1), 201 (2); reviewers 4 and 9
constexpr qint64 kZ = kX + 4;              // activity 401, which has an occurrence
constexpr qint64 kP = 9007199254741301LL;  // X 1, Y 2, Z 3
constexpr qint64 kP2 = kP + 2;             // Y 1, Z 2

// The test's own rows.
void Sql(const QString& ASql, const TnParams& AParams = {}) {
  // The guard lives for this one statement only, so the test's own rows are written under it while
  // the DAO calls run outside it.
  const TnPreparacaoTeste preparacao;
  Nutildb::ExecutarSQLDireto(ASql, AParams);
}
QString Lit(qint64 AId) { return QString::number(AId); }

// Each test starts from the same rows. Activity 202 belongs to both X and Y, 201 to Y alone, and
// 401 to Z alone, so deleting one flow shows both what must go and what must stay.
class KivFluxosDAO : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Dropped here and again in TearDown, so that no instance of the files DAO is carried from one
    // test to the next.
    Nutil::DestruirUtilitario<TnKivArquivosDAO>();
    for (const qint64 f : {kX, kY, kZ})
      Sql("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (" + Lit(f) + ", 'F', 1)");
    for (const int a : {201, 202, 301, 401})
      Sql("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (" + Lit(a) +
          ", 'A', 1, '0')");
    // The classification runs against the id order in X (301 before 202) and in Y (202 before
    // 201), so a read sorted by activity id would give a different list.
    Link(kX, 301, 1);
    Link(kX, 202, 2);
    Link(kY, 202, 1);
    Link(kY, 201, 2);
    Link(kZ, 401, 1);
    Proc(kP, kX, 1);
    Proc(kP, kY, 2);
    Proc(kP, kZ, 3);
    // Y is second in the first procedure and first in this one, so one deletion has to renumber
    // two procedures from different places.
    Proc(kP2, kY, 1);
    Proc(kP2, kZ, 2);
    // Reviewer 9 is inserted before 4, so a result of 4 comes from choosing the lowest code and
    // not the first row stored.
    Sql("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (" + Lit(kY) + ", 9), (" + Lit(kY) + ", 4)");
    Sql("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) values (201, 0), (202, 0)");
    Sql("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (601, 'a.txt', :C, '1 bytes', "
        ":D, 1)",
        {{"C", QByteArray("x")}, {"D", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    // File 601 is attached to activity 201 only. Once that activity is deleted nothing uses the
    // file, which is what lets the purge remove it.
    Sql("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (201, 601)");
    Sql("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID) values (1, 401)");
  }
  void TearDown() override {
    Nutil::DestruirUtilitario<TnKivArquivosDAO>();
    TnTesteBanco::TearDown();
  }

  static void Link(qint64 AFluxo, qint64 AAtiv, int AClassif) {
    Sql("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (" + Lit(AFluxo) + ", " +
        Lit(AAtiv) + ", " + Lit(AClassif) + ")");
  }
  static void Proc(qint64 AProc, qint64 AFluxo, int AClassif) {
    Sql("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (" + Lit(AProc) + ", " +
        Lit(AFluxo) + ", " + Lit(AClassif) + ")");
  }
  // "flow:classification" of the procedure, by classification.
  static QStringList Ordem(qint64 AProc) {
    // Ties in the classification are broken by flow id, so the text is the same on each run. On
    // the starting rows kP reads X:1, Y:2, Z:3.
    QStringList r;
    auto ds = Nutildb::ExecutarSQL("select FLUXOID, CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=" +
                                   Lit(AProc) + " order by CLASSIFICACAO, FLUXOID");
    for (ds->First(); !ds->Eof(); ds->Next())
      r << Lit(ds->FieldByName("FLUXOID").AsLargeInt()) + ':' + ds->FieldByName("CLASSIFICACAO").AsString();
    return r;
  }
  static int Contar(const QString& ATabela, const QString& ACondicao, TnDMConexao* ACon = nullptr) {
    // A count that cannot be read as an integer becomes -1, so it can't pass for the 0 that the
    // deletion tests expect.
    return Nutil::VarToIntDef(Nutildb::PegarValorCampo(ATabela, "count(*)", ACondicao, ACon), -1);
  }
  // Every statement queued in a block, in order.
  static QStringList Comandos(const TnKivGerenciadorBlockCommands& AGer, int ABloco) {
    // A block that has received no statement comes back as null and yields an empty list, so
    // callers can compare sizes without testing for it. The batches inside a block are flattened,
    // which hides how the statements were split.
    QStringList r;
    if (const TBlockCommand* b = AGer.Bloco(ABloco))
      for (const TBlock& t : b->BlockList()) r += t.Itens;
    return r;
  }
};
KIV_TESTE_BANCO(KivFluxosDAO);

const QString X = Lit(kX), Y = Lit(kY), Z = Lit(kZ);

// ---- reads ---------------------------------------------------------------------------------------------------------

TEST_P(KivFluxosDAO, AtividadesDosFluxosNaOrdemESemRepeticao) {
  EXPECT_EQ(FluxosDAO().GetAtividadesDoFluxo(kY), (QList<qint64>{202, 201}));  // by classification
  EXPECT_TRUE(FluxosDAO().GetAtividadesDoFluxo(kX + 100).isEmpty());
  struct Caso {
    QString Selecao;
    QList<qint64> Ids;
  };
  // Repeated activities keep their first place: X gives 301 and 202, Y's 202 is dropped and 201
  // added, then Z gives 401. The range X..Y also spans kX + 1, an id with no flow, which adds
  // nothing. A blank selection means every flow, while an id that matches none gives an empty
  // list.
  const Caso casos[] = {
      {"", {301, 202, 201, 401}},  // every flow; 202 once
      {"   ", {301, 202, 201, 401}},
      {Y, {202, 201}},
      {X + ";" + Z, {301, 202, 401}},
      {X + ".." + Y, {301, 202, 201}},
      {"1", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Selecao.toStdString());
    EXPECT_EQ(FluxosDAO().GetAtividadesDosFluxos(c.Selecao), c.Ids);
  }
  // Text that is neither ids nor ranges has to raise an exception instead of being taken as a
  // filter.
  EXPECT_THROW(FluxosDAO().GetAtividadesDosFluxos("1) or (1=1"), Exception);
}

TEST_P(KivFluxosDAO, RevisorDoFluxo) {
  EXPECT_EQ(FluxosDAO().ValidarEGetRespFluxo(kY), 4);  // the lowest of its reviewers
  // The exception is caught by hand because its text is checked too. The message must show all
  // sixteen digits of the id, and ADD_FAILURE covers the case where nothing is thrown.
  try {
    FluxosDAO().ValidarEGetRespFluxo(kX);
    ADD_FAILURE() << "fluxo sem revisor aceito";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Fluxo 9007199254741201 não possui revisor/gerente associado");
  }
}

TEST_P(KivFluxosDAO, ExclusaoBarradaPorOcorrencias) {
  struct Caso {
    qint64 Fluxo;
    const char* Motivo;
  };
  // An empty reason means the flow may be deleted. The same column gives both expectations: the
  // boolean check must be true exactly where the reason has text, as for Z, whose activity 401 has
  // an occurrence.
  const Caso casos[] = {{kZ, "Fluxo possui vínculos e não pode ser removido."}, {kX, ""}, {kY, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Fluxo);
    EXPECT_EQ(FluxosDAO().ExistemOcorrenciasFluxo(c.Fluxo), *c.Motivo != 0);
    EXPECT_EQ(FluxosDAO().ValidarExclusaoFluxo(c.Fluxo), QString::fromUtf8(c.Motivo));
  }
}

// ---- writes --------------------------------------------------------------------------------------------------------

TEST_P(KivFluxosDAO, ResponsaveisGravadosEmTransacaoPropria) {
  struct Caso {
    QList<int> Codigos;
    const char* Texto;
  };
  // The codes are stored in the order given, not sorted. Each case overwrites the one before, so
  // "7" also shows that the list is replaced and not extended, and the last case shows that an
  // empty list clears it.
  const Caso casos[] = {{{3, 1, 2}, "3,1,2"}, {{7}, "7"}, {{}, ""}};
  const TnEscritorEscopo escritor(NkivEscritores::CadastroFluxos);  // the reviewers saved on the flow screen
  for (const Caso& c : casos) {
    FluxosDAO().AtualizarResponsaveisDoFluxo(kX, c.Codigos);
    auto con = NovaConexao();  // committed: another connection sees it
    EXPECT_EQ(Nutil::VarToStr(Nutildb::PegarValorCampo("KIVOFLUXOS", "RESPONSAVEIS", "ID=" + X, con.get())),
              Latin1(c.Texto));
  }
  // After the empty list no flow may keep any text; the condition accepts a cleared column stored
  // either as null or as an empty string.
  EXPECT_EQ(Contar("KIVOFLUXOS", "RESPONSAVEIS is not null and RESPONSAVEIS <> ''"), 0);
}

TEST_P(KivFluxosDAO, RenumeracaoDoProcedimentoEmBlocoEscolhido) {
  // Multiplying by 10 gives X 10, Y 20, Z 30, and the next statement moves Z to 5. The order is
  // now Z, X, Y with gaps, so the renumbering has to follow the stored classification and not the
  // ids.
  Sql("update KIVOPROCEDIMENTOFLUXOS set CLASSIFICACAO=CLASSIFICACAO*10 where PROCEDIMENTOID=" + Lit(kP));
  Sql("update KIVOPROCEDIMENTOFLUXOS set CLASSIFICACAO=5 where FLUXOID=" + Z + " and PROCEDIMENTOID=" + Lit(kP));
  struct Caso {
    qint64 Ignorar;
    QStringList Ordem;
  };
  // With 0 no flow is skipped and the three become 1, 2, 3. With X ignored, Z and Y take 1 and 2
  // while X keeps its 10, as if its link were already gone.
  const Caso casos[] = {{0, {Z + ":1", X + ":2", Y + ":3"}}, {kX, {Z + ":1", Y + ":2", X + ":10"}}};
  const TnEscritorEscopo escritor(NkivEscritores::ExclusaoCopiaFluxo);  // as the deletion of a flow renumbers
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Ignorar);
    // Rolled back at the end of each pass, so that both cases start from 5, 10 and 20.
    nDMConexao().StartTransaction();
    TnKivGerenciadorBlockCommands ger;
    FluxosDAO().MontarSqlsAjustarClassificacoesFluxos(kP, ger, 7, c.Ignorar);
    // The statements must land in the block the caller chose, here 7, with one for each flow that
    // is renumbered: three, or two when X is left out.
    EXPECT_EQ(Comandos(ger, 0).size(), 0);
    EXPECT_EQ(Comandos(ger, 7).size(), c.Ignorar ? 2 : 3);
    EXPECT_EQ(Ordem(kP), (QStringList{Z + ":5", X + ":10", Y + ":20"}));  // read now, run later
    ger.ExecutarSqls();
    EXPECT_EQ(Ordem(kP), c.Ordem);
    nDMConexao().RollBack();
  }
}

// ---- deletion ------------------------------------------------------------------------------------------------------

TEST_P(KivFluxosDAO, ExclusaoLevaOFluxoComSuasLigacoesERenumeraCadaProcedimento) {
  const TnEscritorEscopo escritor(NkivEscritores::ExclusaoCopiaFluxo);
  FluxosDAO().ExcluirFluxo(kY);

  EXPECT_EQ(Ordem(kP), (QStringList{X + ":1", Z + ":2"}));
  EXPECT_EQ(Ordem(kP2), QStringList{Z + ":1"});
  EXPECT_EQ(Contar("KIVOFLUXOS", "ID=" + Y), 0);
  EXPECT_EQ(Contar("KIVOFLUXORESP", "FLUXOID=" + Y), 0);
  EXPECT_EQ(Contar("KIVOFLUXOATIVIDADES", "FLUXOID=" + Y), 0);
  // Its own activity goes with its rows and the file only it used; the one X still holds stays.
  EXPECT_EQ(Contar("KIVOATIVIDADES", "ID=201"), 0);
  EXPECT_EQ(Contar("KIVOATIVIDADEPERIOD", "ATIVIDADEID=201"), 0);
  EXPECT_EQ(Contar("KIVOATIVIDADEARQ", "ATIVIDADEID=201"), 0);
  EXPECT_EQ(Contar("KIVOARQUIVOS", "ID=601"), 0);
  EXPECT_EQ(Contar("KIVOATIVIDADES", "ID=202"), 1);
  EXPECT_EQ(Contar("KIVOATIVIDADEPERIOD", "ATIVIDADEID=202"), 1);
  EXPECT_EQ(Contar("KIVOFLUXOATIVIDADES", "FLUXOID=" + X), 2);
}

TEST_P(KivFluxosDAO, ExclusaoDoUltimoEDoPrimeiroFluxo) {
  const TnEscritorEscopo escritor(NkivEscritores::ExclusaoCopiaFluxo);
  // a flow whose activity has an occurrence is not deleted, whatever the screen saw before: nothing is renumbered
  try {
    FluxosDAO().ExcluirFluxo(kZ);
    ADD_FAILURE() << "excluiu um fluxo com ocorrências";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Não é possível excluir o fluxo selecionado: ") + TnKivFluxosDAO::MsgFluxoComVinculos);
  }
  EXPECT_EQ(Ordem(kP), (QStringList{X + ":1", Y + ":2", Z + ":3"}));
  // With the occurrence gone Z can be deleted, so the cases below can include the last flow of
  // both procedures.
  Sql("delete from KIVOATIVIDADEOCORRENCIAS");
  struct Caso {
    qint64 Fluxo;
    QStringList P, P2;
  };
  // X is not in the second procedure, so that one must stay as it was. Z is last in both, so its
  // removal leaves the remaining numbers unchanged.
  const Caso casos[] = {
      {kX, {Y + ":1", Z + ":2"}, {Y + ":1", Z + ":2"}},
      {kZ, {X + ":1", Y + ":2"}, {Y + ":1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Fluxo);
    // The deletion runs inside this outer transaction. The reads that follow see its result, and
    // RollBack then restores the rows for the next case, which works only if the deletion does not
    // commit on its own here.
    nDMConexao().StartTransaction();
    FluxosDAO().ExcluirFluxo(c.Fluxo);
    EXPECT_EQ(Ordem(kP), c.P);
    EXPECT_EQ(Ordem(kP2), c.P2);
    nDMConexao().RollBack();
  }
}

TEST_P(KivFluxosDAO, ExclusaoQueFalhaNaoDeixaNadaPelaMetade) {
  Sql("drop table KIVOOCORRENCIAARQ");  // the purge of files, after every delete, fails
  const TnEscritorEscopo escritor(NkivEscritores::ExclusaoCopiaFluxo);
  EXPECT_THROW(FluxosDAO().ExcluirFluxo(kY), Exception);
  // No transaction was opened by the test, so a depth of 0 shows that the failed deletion closed
  // the one it had started.
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
  EXPECT_EQ(Ordem(kP), (QStringList{X + ":1", Y + ":2", Z + ":3"}));
  EXPECT_EQ(Contar("KIVOFLUXOS", "ID=" + Y), 1);
  EXPECT_EQ(Contar("KIVOATIVIDADES", "ID=201"), 1);
  EXPECT_EQ(Contar("KIVOFLUXOATIVIDADES", "FLUXOID=" + Y), 2);
}

TEST_P(KivFluxosDAO, ComandosDeExclusaoEmLotesDeCemSemListaVazia) {
  // This flow has link rows only; neither it nor its activities 1001 to 1250 are stored. That is
  // enough because the statements are built and inspected here, never run.
  const qint64 grande = kX + 10;
  QStringList valores;
  for (int i = 1; i <= 250; ++i) valores << "(" + Lit(grande) + ", " + Lit(1000 + i) + ", " + Lit(i) + ")";
  Sql("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values " + valores.join(", "));

  struct Caso {
    qint64 Fluxo;
    QList<int> Lotes;  // ids per "delete from kivoatividades" statement
  };
  // 250 ids split into 100, 100 and 50, and a single id still gets its statement. A flow without
  // activities must produce no activity delete at all, not one with an empty list.
  const Caso casos[] = {{grande, {100, 100, 50}}, {kZ, {1}}, {kX + 100, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Fluxo);
    TnKivGerenciadorBlockCommands ger;
    FluxosDAO().MontarSqlsExclusaoFluxo(c.Fluxo, ger);
    QList<int> lotes;
    for (const QString& s : Comandos(ger, 1)) {
      EXPECT_FALSE(s.contains(QStringLiteral("in ()"))) << s.toStdString();
      // The number of ids is the number of commas plus one, which holds as long as the statement
      // has no comma outside its list. The prefix ends in "where" after the table name, so deletes
      // on the activities' other tables are not counted.
      if (s.startsWith(QStringLiteral("delete from kivoatividades where"))) lotes << s.count(u',') + 1;
    }
    EXPECT_EQ(lotes, c.Lotes);
    // The links go first and the flow last, each once.
    EXPECT_EQ(Comandos(ger, 0).size(), 1);
    EXPECT_EQ(Comandos(ger, 2).size(), 1);
    // Block 3 must hold the flow's own delete even when the flow has no links, since first()
    // requires a list that is not empty.
    EXPECT_TRUE(Comandos(ger, 3).first().startsWith(QStringLiteral("delete from kivofluxos where id=") + Lit(c.Fluxo)));
  }
}

}  // namespace
