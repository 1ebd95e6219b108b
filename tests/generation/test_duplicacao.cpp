// Company copies of templates on a real database: what each copy holds and points at, order numbers, ids reserved
// in bulk, empty inputs, and jobs that fail half-way.
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadores_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Template ids above 2^32, so that every literal and every link is checked as a 64-bit number.
constexpr qint64 P = 5000000001;
// Cut to 32 bits, 5000000101 turns into 705032805 (4294967296 less), so an id narrowed on its way
// into a statement or back out no longer equals its constant and the comparison fails.
constexpr qint64 F1 = 5000000101;  // two activities
constexpr qint64 F2 = 5000000102;  // no activities
constexpr qint64 FVazio = 5000000103;  // a flow of nobody's procedure, for appending activities
constexpr qint64 A1 = 5000000201;  // periodicity, checklist, two responsible users, two groups, taxes, a file
constexpr qint64 A2 = 5000000202;  // periodicity only
constexpr qint64 ARQ = 5000000301;

using Nfixtures::AvancarSequencia;
using Nfixtures::Coluna;
using Nfixtures::Exec;
using Nfixtures::Numero;

// An integer's digits, as an id goes into a statement.
QString Digitos(qint64 v) { return QString::number(v); }

// Every row as "v|v|v", nulls as "<null>".
QStringList Linhas(const QString& ASql) {
  // Rows keep the order of the query, so a caller that expects more than one row has to put an
  // order by in its statement. A query without rows gives an empty list, which the tests read as
  // "nothing linked".
  QStringList r;
  auto d = Nutildb::ExecutarSQL(ASql);
  for (d->First(); !d->Eof(); d->Next()) {
    QStringList campos;
    // The null test comes before AsString so that a null column stays distinct from an empty text.
    // A copy that turned one into the other could otherwise pass the row-by-row comparisons.
    for (int i = 0; i < d->FieldCount(); ++i)
      campos << (d->Fields(i).IsNull() ? QStringLiteral("<null>") : d->Fields(i).AsString());
    r << campos.join(u'|');
  }
  return r;
}

// The fixture is one small tree: P holds F1 as number 1 and F2 as number 2, and F1 holds A1 as 1
// and A2 as 2. These template rows have a null OWNERID, while a copy carries its template's id
// there; the helpers below tell copies from templates by that column alone.
class KivDuplicacao : public TnTesteBanco {
protected:
  // Owners are inserted before the rows that refer to them: procedure, flows, their links,
  // activities, then what hangs on the activities. Keep that order when adding a row, since a
  // reference to an id not yet there may be refused.
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Copies get ids above 2^32 too.
    for (const char* seq : {"GLPROCEDIMENTOS", "GLFLUXOS", "GLATIVIDADES"}) AvancarSequencia(QString::fromLatin1(seq), 7000000000);

    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, INFORMACOES) values (%1, 'Fiscal mensal', 'Obrigações do mês')").arg(P));
    // Responsible users of a flow sit in two places, the text '5,6' in RESPONSAVEIS and the two
    // KIVOFLUXORESP rows below. A copy has to bring both, and the first test checks them
    // separately.
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, ENCERRASEEM, INFORMACOES, RESPONSAVEIS) values "
                        "(%1, 'Apuração', 7, %2, 'Apurar', '5,6')")
             .arg(Digitos(F1), Nutil::ValorParaSQL(QDate(2030, 12, 31))));
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Sem atividades', 7)").arg(F2));
    // No KIVOPROCEDIMENTOFLUXOS row is made for this flow here, so tests can link it or fill it
    // without disturbing the order numbers of P.
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Destino', 7)").arg(FVazio));
    Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 5)").arg(F1));
    Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 6)").arg(F1));
    // Both ids are passed as text because arg with two numbers would take the second one as a
    // field width and leave %2 in the statement. A single id, as in the lines above, can stay a
    // number.
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 1)").arg(Digitos(P), Digitos(F1)));
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 2)").arg(Digitos(P), Digitos(F2)));

    // DATAFINALULTIMAGERACAO is filled on purpose: the first test expects null in the copy, which
    // would prove nothing if the template had null as well. The other columns get values that
    // differ from null so that a column forgotten by the copy shows up.
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, AMBITOTIPOID, ESPORADICO, APARTIRDE, ENCERRASEEM, "
                        "ISSATURDAYWORKINGDAY, TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS, XMESESANTESVENCPERIOD, STATUSVENCIMENTO, "
                        "PRAZOINTERNO, INFORMACOESCOMPLEMENTARES, DATAFINALULTIMAGERACAO) values "
                        "(%1, 'ICMS', 3, 4, '0', %2, %3, '1', 2, 30, 1, 1, 5, 'Guia', %4)")
             .arg(Digitos(A1), Nutil::ValorParaSQL(QDate(2024, 1, 1)), Nutil::ValorParaSQL(QDate(2029, 12, 31)),
                  Nutil::ValorParaSQL(QDate(2024, 6, 30))));
    // Most columns stay null here, so copying A2 also exercises an activity that has hardly any
    // values.
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (%1, 'PIS', 3, '0')").arg(A2));
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 1)").arg(Digitos(F1), Digitos(A1)));
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 2)").arg(Digitos(F1), Digitos(A2)));

    Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES) "
                        "values (%1, 4, 20, '1;2;3')").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) values (%1, 0)").arg(A2));
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 1, 'Conferir', 1)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 2, 'Enviar', 2)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 5)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 7)").arg(A1));
    // Group 0 is a real value in this row, next to group 3 in the following one. The copy must
    // keep it as 0 and not treat it as absent.
    Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 0)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 2, 3)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (%1, 10, 0)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (%1, 11, 1)").arg(A1));
    // The content is held once in KIVOARQUIVOS and the activity only points to it through
    // KIVOATIVIDADEARQ. Copies add links, so the count of stored files must stay at 1.
    Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) values (%1, 'guia.pdf', %2, %3, 1)")
             .arg(Digitos(ARQ), Nutil::ValorParaSQL(QByteArray("pdf")), Nutil::ValorParaSQL(QDate(2024, 1, 1))));
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)").arg(Digitos(A1), Digitos(ARQ)));
  }

  // Flow copies of the procedure in order: (template, order number).
  QStringList FluxosDoProcedimento(qint64 AProcedimento) {
    // Templates and copies can be mixed in one procedure: a copy shows as "5000000101|1", a
    // directly linked template as "<null>|1". The inner join drops a link whose flow row is
    // missing, so a lost flow shows as a missing entry.
    return Linhas(QStringLiteral("select f.OWNERID, pf.CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f "
                                 "on f.ID = pf.FLUXOID where pf.PROCEDIMENTOID = %1 order by pf.CLASSIFICACAO")
                      .arg(AProcedimento));
  }
  // Activities of the flow in order: (template, order number).
  QStringList AtividadesDoFluxo(qint64 AFluxo) {
    return Linhas(QStringLiteral("select a.OWNERID, fa.CLASSIFICACAO from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a "
                                 "on a.ID = fa.ATIVIDADEID where fa.FLUXOID = %1 order by fa.CLASSIFICACAO")
                      .arg(AFluxo));
  }
  // The fixture inserts no row with OWNERID, so this count starts at 0 and equals the number of
  // copies the test itself has made.
  qint64 QtdeCopias(const QString& ATabela) {
    return Numero(QStringLiteral("select count(*) from %1 where OWNERID is not null").arg(ATabela));
  }
  qint64 QtdeLinhas(const QString& ATabela) { return Numero(QStringLiteral("select count(*) from %1").arg(ATabela)); }
  // Row counts of the tables a copy or a removal touches, in a fixed order so that two snapshots
  // compare position by position. Equal snapshots mean that no rows were added or lost on balance;
  // changed values inside a row go unnoticed here.
  QList<qint64> Contagens() {
    QList<qint64> r;
    for (const char* t : {"KIVOPROCEDIMENTOS", "KIVOFLUXOS", "KIVOATIVIDADES", "KIVOPROCEDIMENTOFLUXOS", "KIVOFLUXOATIVIDADES",
                          "KIVOFLUXORESP", "KIVOATIVIDADEPERIOD", "KIVOATIVIDADECHECKLIST", "KIVOATIVIDADERESP",
                          "KIVOATIVIDADEGRUPO", "KIVOATIVIDADEIMPOSTOS", "KIVOATIVIDADEARQ", "KIVOARQUIVOS"})
      r << QtdeLinhas(QString::fromLatin1(t));
    return r;
  }
};
KIV_TESTE_BANCO(KivDuplicacao);

// Columns a copy takes from its template, per table: the row of the template and of the copy must read the same.
const QString kColunasAtividade = QStringLiteral(
    "NOME, ATIVIDADETIPOID, AMBITOTIPOID, ESPORADICO, APARTIRDE, ENCERRASEEM, ISSATURDAYWORKINGDAY, TEMPOESTIMADOHORAS, "
    "TEMPOESTIMADOMINUTOS, XMESESANTESVENCPERIOD, STATUSVENCIMENTO, PRAZOINTERNO, INFORMACOESCOMPLEMENTARES");

// Follows two copies of the whole tree from the procedure down to the child rows. Values are
// compared with the template's row as read from the database instead of with literals, so nulls
// and date formats are the same on both sides.
TEST_P(KivDuplicacao, CopiaDoProcedimentoTrazFluxosEAtividadesComTudoQueAsAcompanha) {
  TnKivDupProcedimento dup;
  QList<qint64> copias;
  // Duplicar hands back the new ids while its statements are still queued, and ExecutarSqls writes
  // them. Both run inside one transaction, so a failure in the batch leaves no half copy.
  NkivEscritores::CriacaoConfiguracoes.EmTransacao([&] {
    copias = dup.Duplicar(P, 2, {TnConfFluxo{F1, {A1, A2}}, TnConfFluxo{F2, {}}});
    dup.ExecutarSqls();
  });

  // Fatal on purpose, because the next line reads the first element and would go out of range on
  // an empty list.
  ASSERT_EQ(copias.size(), 2);
  EXPECT_GT(copias[0], qint64(7000000000));
  EXPECT_EQ(QtdeCopias("KIVOPROCEDIMENTOS"), 2);
  EXPECT_EQ(QtdeCopias("KIVOFLUXOS"), 4);     // the flow without activities is copied as well
  // Two procedure copies times two activities in F1 and none in F2 give 4.
  EXPECT_EQ(QtdeCopias("KIVOATIVIDADES"), 4);
  EXPECT_EQ(QtdeLinhas("KIVOARQUIVOS"), 1);   // the stored file is shared, not copied

  for (qint64 proc : copias) {
    SCOPED_TRACE(proc);
    EXPECT_EQ(Linhas(QStringLiteral("select OWNERID, NOME, INFORMACOES from KIVOPROCEDIMENTOS where ID = %1").arg(proc)),
              QStringList{Digitos(P) + QStringLiteral("|Fiscal mensal|Obrigações do mês")});
    EXPECT_EQ(FluxosDoProcedimento(proc), (QStringList{Digitos(F1) + "|1", Digitos(F2) + "|2"}));

    // Duplicar returns procedure ids only, so the flow copies are found by way of the link table
    // and their OWNERID. That also proves the link points at the new flow and not at the template.
    const qint64 f1 = Numero(QStringLiteral("select f.ID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                            "where pf.PROCEDIMENTOID = %1 and f.OWNERID = %2").arg(Digitos(proc), Digitos(F1)));
    const qint64 f2 = Numero(QStringLiteral("select f.ID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                            "where pf.PROCEDIMENTOID = %1 and f.OWNERID = %2").arg(Digitos(proc), Digitos(F2)));
    const QString colunasFluxo = QStringLiteral("NOME, DEPARTAMENTOID, ENCERRASEEM, INFORMACOES, RESPONSAVEIS");
    EXPECT_EQ(Linhas(QStringLiteral("select %1 from KIVOFLUXOS where ID = %2").arg(colunasFluxo, Digitos(f1))),
              Linhas(QStringLiteral("select %1 from KIVOFLUXOS where ID = %2").arg(colunasFluxo, Digitos(F1))));
    EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOFLUXORESP where FLUXOID = %1 order by 1").arg(f1)),
              (QList<qint64>{5, 6}));
    EXPECT_EQ(AtividadesDoFluxo(f1), (QStringList{Digitos(A1) + "|1", Digitos(A2) + "|2"}));
    EXPECT_TRUE(AtividadesDoFluxo(f2).isEmpty());

    const qint64 a1 = Numero(QStringLiteral("select a.ID from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID "
                                            "where fa.FLUXOID = %1 and a.OWNERID = %2").arg(Digitos(f1), Digitos(A1)));
    // The column list leaves out ID and OWNERID, which must differ between copy and template, and
    // DATAFINALULTIMAGERACAO, which is checked on its own below.
    EXPECT_EQ(Linhas(QStringLiteral("select %1 from KIVOATIVIDADES where ID = %2").arg(kColunasAtividade, Digitos(a1))),
              Linhas(QStringLiteral("select %1 from KIVOATIVIDADES where ID = %2").arg(kColunasAtividade, Digitos(A1))));
    EXPECT_EQ(Linhas(QStringLiteral("select DATAFINALULTIMAGERACAO from KIVOATIVIDADES where ID = %1").arg(a1)),
              QStringList{QStringLiteral("<null>")});  // never generated

    // Each child table of the copy holds the template's rows under the new id.
    struct Filho {
      const char* Tabela;
      const char* Pai;
      const char* Colunas;
    };
    // The parent column is named per table because KIVOATIVIDADEGRUPO uses CODATIVIDADE where the
    // others use ATIVIDADEID. A new child table of activities needs an entry here, or its copy
    // goes unchecked.
    for (const Filho& t : {Filho{"KIVOATIVIDADEGRUPO", "CODATIVIDADE", "SEQ, GRUPOID"},
                           Filho{"KIVOATIVIDADECHECKLIST", "ATIVIDADEID", "SEQ, NOME, ORDEM"},
                           Filho{"KIVOATIVIDADERESP", "ATIVIDADEID", "CODIGOUSUARIO"},
                           Filho{"KIVOATIVIDADEIMPOSTOS", "ATIVIDADEID", "CODIGOIMPOSTO, VARIACAOIMPOSTO"},
                           Filho{"KIVOATIVIDADEARQ", "ATIVIDADEID", "ARQUIVOID"},
                           Filho{"KIVOATIVIDADEPERIOD", "ATIVIDADEID",
                                 "TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES, ACADAXDIASXDIAS"}}) {
      SCOPED_TRACE(t.Tabela);
      // Sorting by the first listed column is enough to fix the order, since within the rows of A1
      // that column has no repeated value in these tables.
      const QString sql = QStringLiteral("select %1 from %2 where %3 = %4 order by 1");
      const QString colunas = QString::fromLatin1(t.Colunas);
      const QStringList daCopia = Linhas(sql.arg(colunas, QString::fromLatin1(t.Tabela), QString::fromLatin1(t.Pai), Digitos(a1)));
      // Without this check two empty results would compare as equal, and a child table that was
      // never filled or never copied would pass.
      EXPECT_FALSE(daCopia.isEmpty());
      EXPECT_EQ(daCopia, Linhas(sql.arg(colunas, QString::fromLatin1(t.Tabela), QString::fromLatin1(t.Pai), Digitos(A1))));
    }
  }
  // Two groups of one template: each copied group row keeps its own key.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEGRUPO where CODATIVIDADE in (select ID from KIVOATIVIDADES "
                                  "where OWNERID = %1)").arg(A1)),
            4);
}

TEST_P(KivDuplicacao, IdsSaoReservadosDeUmaVezParaTodasAsCopias) {
  TnProgressoRegistrado progresso;
  TnKivDupProcedimento dup;
  dup.SetProgresso(&progresso);
  // 3 copies of 2 flows holding 4 and 1 activities.
  const QList<TnConfFluxo> fluxos{TnConfFluxo{F1, {A1, A2, A1, A2}}, TnConfFluxo{F2, {A1}}};
  // 3 copies times (4 + 1) activities gives 15, a number known before anything is written, which
  // is what lets the ids be fetched in one go.
  EXPECT_EQ(TnKivDupProcedimento::GetQuantidadeAtividades(3, fluxos), 15);
  QList<qint64> copias;
  NkivEscritores::CriacaoConfiguracoes.EmTransacao([&] {
    copias = dup.Duplicar(P, 3, fluxos);
    // Checked before ExecutarSqls: 3 copies times 2 flows loads 6 flow ids, and the activities
    // load 15. With 0 left available, the reservation matched the use exactly, neither short nor
    // wasteful.
    EXPECT_EQ(dup.DupFluxos().GerenciadorIds().QuantidadeCarregada(), 6);
    EXPECT_EQ(dup.DupFluxos().DupAtividades().GerenciadorIds().QuantidadeCarregada(), 15);
    EXPECT_EQ(dup.DupFluxos().DupAtividades().GerenciadorIds().QuantidadeDisponivel(), 0);
    dup.ExecutarSqls();
  });
  EXPECT_EQ(copias.size(), 3);
  // A set drops repeats, so a size of 3 shows that the copies got three different ids.
  EXPECT_EQ(QSet<qint64>(copias.begin(), copias.end()).size(), 3);
  // Progress advances by procedure copy, hence 3 and not the 15 activities; the position has to
  // reach the maximum.
  EXPECT_EQ(progresso.MaximoTotal, 3);
  EXPECT_EQ(progresso.PosicaoTotal, 3);
  EXPECT_TRUE(progresso.Textos.contains(QStringLiteral("Criando duplicações de procedimentos...")));
  EXPECT_EQ(QtdeCopias("KIVOATIVIDADES"), 15);
  for (qint64 proc : copias) {
    EXPECT_EQ(FluxosDoProcedimento(proc), (QStringList{Digitos(F1) + "|1", Digitos(F2) + "|2"}));
    const qint64 f1 = Numero(QStringLiteral("select f.ID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                            "where pf.PROCEDIMENTOID = %1 and f.OWNERID = %2").arg(Digitos(proc), Digitos(F1)));
    // A template listed twice is copied twice. The list A1, A2, A1, A2 becomes four separate
    // activities numbered 1 to 4, with nothing merged.
    EXPECT_EQ(AtividadesDoFluxo(f1), (QStringList{Digitos(A1) + "|1", Digitos(A2) + "|2", Digitos(A1) + "|3", Digitos(A2) + "|4"}));
  }
}

// The target procedure already holds one flow at number 7, so appended copies must go on from
// there and not from the number of flows, which would give 2.
TEST_P(KivDuplicacao, FluxosAnexadosEmOrdemDeModeloDepoisDoUltimoInclusiveSemAtividades) {
  constexpr qint64 destino = 5000000009;
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME) values (%1, 'Destino')").arg(destino));
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 7)")
           .arg(Digitos(destino), Digitos(FVazio)));

  // A flow that is not there (another desktop deleted it since the look-up showed it) is refused by name, and
  // nothing of the others is copied either.
  const QList<qint64> antes = Contagens();
  // The missing id stands last, after two valid flows. Equal counts afterwards therefore show that
  // F2 and F1 were not left behind by the failed call.
  EXPECT_EQ(Nfixtures::Erro([&] { UtilDuplicacao().DuplicarFluxosNoProcedimento(destino, {F2, F1, 999}, true); }),
            QStringLiteral("Fluxo 999 não encontrado para duplicação."));
  EXPECT_EQ(Contagens(), antes);

  // Asked for F2 before F1: copies follow the template ids, with activities 1..m.
  const QList<qint64> novos = UtilDuplicacao().DuplicarFluxosNoProcedimento(destino, {F2, F1}, true);
  ASSERT_EQ(novos.size(), 2);
  // The result follows the template ids and not the order asked for, so novos[0] is the copy of F1
  // although F2 came first in the list. Callers must not pair the result with their own list by
  // position.
  EXPECT_EQ(Numero(QStringLiteral("select OWNERID from KIVOFLUXOS where ID = %1").arg(novos[0])), F1);
  EXPECT_EQ(Numero(QStringLiteral("select OWNERID from KIVOFLUXOS where ID = %1").arg(novos[1])), F2);
  // FVazio is itself a template and shows as "<null>|7"; the copies take 7 + 1 = 8 and 7 + 2 = 9.
  EXPECT_EQ(FluxosDoProcedimento(destino),
            (QStringList{QStringLiteral("<null>|7"), Digitos(F1) + "|8", Digitos(F2) + "|9"}));
  EXPECT_EQ(AtividadesDoFluxo(novos[0]), (QStringList{Digitos(A1) + "|1", Digitos(A2) + "|2"}));
  EXPECT_TRUE(AtividadesDoFluxo(novos[1]).isEmpty());
}

TEST_P(KivDuplicacao, FluxoUnicoSemAtividadesDevolveSuaCopiaEInexistenteFalhaSemGravar) {
  const qint64 novo = UtilDuplicacao().DuplicarFluxoNoProcedimento(P, F2, true);
  EXPECT_EQ(Numero(QStringLiteral("select OWNERID from KIVOFLUXOS where ID = %1").arg(novo)), F2);
  // P already holds flows 1 and 2, so the single copy is appended as 3.
  EXPECT_EQ(Numero(QStringLiteral("select CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where FLUXOID = %1").arg(novo)), 3);

  const QList<qint64> antes = Contagens();
  try {
    // If no exception comes, FAIL on the next line ends the test at once; any other exception type
    // also fails it, since the handler takes Exception alone.
    UtilDuplicacao().DuplicarFluxoNoProcedimento(P, 999, true);
    FAIL() << "esperava erro";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Fluxo 999 não encontrado para duplicação."));
  }
  try {
    UtilDuplicacao().DuplicarAtividadeNoFluxo(F2, 999, true);
    FAIL() << "esperava erro";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Atividade 999 não encontrada para duplicação."));
  }
  EXPECT_EQ(Contagens(), antes);
  // A depth of 0 shows that the refused calls left no transaction open, which would swallow the
  // work of whoever uses the connection next.
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
}

// Copying and linking must number alike: from 1 in an empty flow, from 8 when the highest number
// is 7. Unlike the flow copies, activities keep the order asked for, so A2 comes before A1 in the
// expected lists.
TEST_P(KivDuplicacao, AtividadesNumeradasDepoisDaMaiorClassificacaoDoFluxo) {
  struct Caso {
    const char* Nome;
    int MaiorExistente;  // 0: the flow has none
    bool Copiar;         // copy templates, or link the existing activities
    QStringList Esperado;
  };
  const QString a1 = Digitos(A1), a2 = Digitos(A2);
  const QList<Caso> casos{
      {"copia em fluxo vazio", 0, true, {a2 + "|1", a1 + "|2"}},
      {"copia apos a 7", 7, true, {a2 + "|8", a1 + "|9"}},
      {"vinculo em fluxo vazio", 0, false, {a2 + "|1", a1 + "|2"}},
      {"vinculo apos a 7", 7, false, {a2 + "|8", a1 + "|9"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The cases share one flow and their rows stay in the database, so each round starts by
    // emptying its links.
    Exec(QStringLiteral("delete from KIVOFLUXOATIVIDADES where FLUXOID = %1").arg(FVazio));
    // Activity id 1 merely occupies order number 7. The query further down leaves it out with "<>
    // 1", and the left join there keeps links whose activity row is absent.
    if (c.MaiorExistente)
      Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, 1, %2)")
               .arg(Digitos(FVazio)).arg(c.MaiorExistente));
    if (c.Copiar) {
      const QList<qint64> novos = UtilDuplicacao().DuplicarAtividadesNoFluxo(FVazio, {A2, A1}, true);
      ASSERT_EQ(novos.size(), 2);
      EXPECT_EQ(Numero(QStringLiteral("select OWNERID from KIVOATIVIDADES where ID = %1").arg(novos[0])), A2);
    } else {
      // The scope object lives until the end of this branch, so the linking call below runs while
      // it is held. Moving the call out of the braces would change the conditions it runs under.
      const TnEscritorEscopo escritor(NkivEscritores::CadastroFluxos);  // "Inserir Atividades" of the flow screen
      UtilDuplicacao().AssociarAtividadesNoFluxo(FVazio, {A2, A1});
    }
    QStringList obtido;
    for (const QString& l : Linhas(QStringLiteral("select fa.ATIVIDADEID, fa.CLASSIFICACAO, a.OWNERID from KIVOFLUXOATIVIDADES fa "
                                                  "left join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID where fa.FLUXOID = %1 "
                                                  "and fa.ATIVIDADEID <> 1 order by fa.CLASSIFICACAO").arg(FVazio))) {
      const QStringList p = l.split(u'|');
      // For a copy the new id is not known beforehand, so the template id p[2] is compared. For a
      // link the activity itself is in the flow and its OWNERID is null, so p[0] is used instead.
      obtido << (c.Copiar ? p[2] : p[0]) + u'|' + p[1];  // a copy is told by its template
    }
    EXPECT_EQ(obtido, c.Esperado);
  }
}

TEST_P(KivDuplicacao, VinculoDeFluxosPorIntervaloPulaOsJaVinculados) {
  constexpr qint64 f3 = 5000000104;
  Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Novo', 7)").arg(f3));
  const TnEscritorEscopo escritor(NkivEscritores::CadastroProcedimentos);  // "Inserir Fluxos" of its screen
  // The text mixes a range and a single id, separated by a semicolon. F1 and F2 fall in the range
  // and are already linked, so they keep 1 and 2, and f3 gets 3 with no gap left for the skipped
  // ones.
  UtilDuplicacao().AssociarFluxosNoProcedimento(P, QStringLiteral("%1..%2; %3").arg(Digitos(F1), Digitos(F2), Digitos(f3)));
  EXPECT_EQ(Linhas(QStringLiteral("select FLUXOID, CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1 "
                                  "order by CLASSIFICACAO").arg(P)),
            (QStringList{Digitos(F1) + "|1", Digitos(F2) + "|2", Digitos(f3) + "|3"}));
  EXPECT_EQ(QtdeCopias("KIVOFLUXOS"), 0);  // linking copies nothing
  // A part that is not a number makes the call throw instead of being passed over.
  EXPECT_THROW(UtilDuplicacao().AssociarFluxosNoProcedimento(P, QStringLiteral("1;x")), Exception);
}

TEST_P(KivDuplicacao, EntradasVaziasNaoFazemNada) {
  const QList<qint64> antes = Contagens();
  // An empty list is a normal input: it returns an empty result and raises nothing. A text of
  // blanks counts as empty for the linking call below.
  EXPECT_TRUE(UtilDuplicacao().DuplicarAtividadesNoFluxo(F1, {}, true).isEmpty());
  EXPECT_TRUE(UtilDuplicacao().DuplicarFluxosNoProcedimento(P, {}, true).isEmpty());
  UtilDuplicacao().AssociarAtividadesNoFluxo(F1, {});
  UtilDuplicacao().AssociarFluxosNoProcedimento(P, QStringLiteral("   "));

  // The duplicators themselves neither query with an empty "in ()" nor queue anything.
  TnKivDupProcedimento dup;
  EXPECT_TRUE(dup.DuplicarFluxosContinuarClassifEAnexar(P, {}).isEmpty());
  EXPECT_TRUE(dup.DupFluxos().DuplicarAtividadesContinuarClassifEAnexar(F1, {}).isEmpty());
  dup.DupFluxos().AddSqlAssociacaoAtividade(F1, QList<qint64>{});
  dup.AddSqlAssociacaoFluxo(P, QString());
  // Zero copies is also legal, even with flows listed; it gives no ids and leaves the queue at 0
  // commands.
  EXPECT_TRUE(dup.Duplicar(P, 0, {TnConfFluxo{F1, {A1}}}).isEmpty());
  EXPECT_EQ(dup.GerenciadorBlockCommands().QuantidadeComandos(), 0);
  EXPECT_EQ(Contagens(), antes);
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
}

TEST_P(KivDuplicacao, DesassociarERemoverTiraTodosOsVinculosAntesDasAtividades) {
  TnKivDupFluxo dup;
  dup.DesassociarERemover(F1, {A1, A2});
  // The two blocks run in order: block 0 holds the link deletions, one per activity, and block 1
  // the activities with their child rows. Merging them or swapping them would delete activities
  // that links still point at.
  const TBlockCommand* b0 = dup.GerenciadorBlockCommands().Bloco(0);
  const TBlockCommand* b1 = dup.GerenciadorBlockCommands().Bloco(1);
  ASSERT_TRUE(b0 && b1);
  EXPECT_EQ(b0->Count(), 2);
  EXPECT_TRUE(b0->BlockList().front().Itens.front().startsWith(QStringLiteral("delete from kivofluxoatividades")));
  // the activity rows first, then what hangs on them
  const QStringList b1Itens = b1->BlockList().front().Itens;
  // Fatal, because the two checks below read the first two items; more than two means that
  // deletions of dependent rows follow the two activities.
  ASSERT_GT(b1Itens.size(), 2);
  EXPECT_TRUE(b1Itens[0].startsWith(QStringLiteral("delete from kivoatividades where id=")));
  EXPECT_TRUE(b1Itens[1].startsWith(QStringLiteral("delete from kivoatividades where id=")));
  NkivEscritores::AlteracaoLoteFluxos.EmTransacao([&] { dup.ExecutarSqls(); });
  EXPECT_TRUE(AtividadesDoFluxo(F1).isEmpty());
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where ID in (%1, %2)").arg(Digitos(A1), Digitos(A2))), 0);
}

// Removed activities leave none of their own rows, and none of the stored files only they linked, in the job's
// transaction; a file another activity still links stays, and so do the rows of the activities that stay.
TEST_P(KivDuplicacao, DesassociarERemoverLevaAsLinhasEOsArquivosDasAtividades) {
  constexpr qint64 ARQ2 = 5000000302;  // linked by A1 and by the activity that stays
  constexpr qint64 AFica = 5000000203;
  Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) values (%1, 'comum.pdf', %2, %3, 1)")
           .arg(Digitos(ARQ2), Nutil::ValorParaSQL(QByteArray("pdf")), Nutil::ValorParaSQL(QDate(2024, 1, 1))));
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (%1, 'Fica', 3, '0')").arg(AFica));
  for (qint64 a : {A1, AFica})
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)").arg(Digitos(a), Digitos(ARQ2)));
  Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 5)").arg(AFica));
  // Each text carries its table together with the parent column, so that "KIVOATIVIDADERESP where
  // ATIVIDADEID" plus " = 5000000201" forms the condition. This copes with the different column
  // name in KIVOATIVIDADEGRUPO.
  const auto linhasDe = [](qint64 AId) {
    qint64 r = 0;
    for (const char* t : {"KIVOATIVIDADEPERIOD where ATIVIDADEID", "KIVOATIVIDADECHECKLIST where ATIVIDADEID",
                          "KIVOATIVIDADEGRUPO where CODATIVIDADE", "KIVOATIVIDADERESP where ATIVIDADEID",
                          "KIVOATIVIDADEIMPOSTOS where ATIVIDADEID", "KIVOATIVIDADEARQ where ATIVIDADEID"})
      r += Numero(QStringLiteral("select count(*) from %1 = %2").arg(QString::fromLatin1(t), Digitos(AId)));
    return r;
  };
  // A1 has 11 such rows by now: 1 periodicity, 2 checklist items, 2 groups, 2 responsible users, 2
  // taxes and 2 file links. The check makes sure that reaching 0 later means something.
  ASSERT_GT(linhasDe(A1), 6);
  const qint64 daQueFica = linhasDe(AFica);

  // The failing round has to come first: it restores what it deleted, so the second round still
  // finds A1 and A2 to remove.
  for (bool falhar : {true, false}) {
    SCOPED_TRACE(falhar);
    const QList<qint64> antes = Contagens();
    TnKivDupFluxo dup;
    dup.DesassociarERemover(F1, {A1, A2});
    if (falhar) {
      // a job that fails after the batch: the rows and the files are all back
      EXPECT_THROW(NkivEscritores::AlteracaoLoteFluxos.EmTransacao([&] {
        dup.ExecutarSqls();
        // Runs after the deletions have been carried out and is expected to be refused by the
        // database, so the error arises at the latest moment and the whole batch has to be undone.
        Nutildb::ExecutarSQLDireto(QStringLiteral("update KIVOFLUXOS set NOME=null where ID=%1").arg(F1));
      }),
                   EnDatabaseError);
      EXPECT_EQ(Contagens(), antes);
      continue;
    }
    NkivEscritores::AlteracaoLoteFluxos.EmTransacao([&] { dup.ExecutarSqls(); });
    for (qint64 a : {A1, A2}) EXPECT_EQ(linhasDe(a), 0) << a;
    EXPECT_EQ(linhasDe(AFica), daQueFica);
    // The file linked by A1 alone is gone, while ARQ2 stays because AFica still links it.
    EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOARQUIVOS order by ID")), QList<qint64>{ARQ2});
  }
  // nothing listed: nothing queued, nothing read
  TnKivDupFluxo vazio;
  vazio.DesassociarERemover(F1, {});
  EXPECT_EQ(vazio.GerenciadorBlockCommands().QuantidadeComandos(), 0);
}

// The second activity copy collides with a row already holding its id: the first copy and every child row already
// written must go too.
TEST_P(KivDuplicacao, FalhaNoMeioDaCopiaDesfazTudo) {
  // Run once with the copy's own transaction and once inside the caller's, since the two differ in
  // who undoes the work.
  for (bool transacaoPropria : {true, false}) {
    SCOPED_TRACE(transacaoPropria);
    // The call uses up one value n, so the copy of A1 will get n + 1 (proximo) and the copy of A2
    // n + 2. Occupying proximo + 1 makes the second insert fail. It is read anew in each round
    // because the round before may have used ids.
    const qint64 proximo = Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADES")) + 1;
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (%1, 'Ocupa', 3, '0')")
             .arg(proximo + 1));
    // Taken after the occupying row is in, so that this row belongs to both snapshots.
    const QList<qint64> antes = Contagens();

    if (transacaoPropria) {
      EXPECT_THROW(UtilDuplicacao().DuplicarAtividadesNoFluxo(F2, {A1, A2}, true), EnDatabaseError);
    } else {
      // Without its own transaction the caller's decides: it is still open after the failure.
      const TnEscritorEscopo escritor(NkivEscritores::AdicaoAtividades);
      nDMConexao().StartTransaction();
      EXPECT_THROW(UtilDuplicacao().DuplicarAtividadesNoFluxo(F2, {A1, A2}, false), EnDatabaseError);
      // A depth of 1 shows that the failed call neither rolled back nor closed a transaction it
      // did not start. The RollBack below is the caller's duty.
      EXPECT_EQ(nDMConexao().Profundidade(), 1);
      nDMConexao().RollBack();
    }
    EXPECT_EQ(nDMConexao().Profundidade(), 0);
    EXPECT_EQ(Contagens(), antes);
    EXPECT_EQ(QtdeCopias("KIVOATIVIDADES"), 0);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEPERIOD where ATIVIDADEID = %1").arg(proximo)), 0);
    // The occupying row was inserted outside the failed transaction and survives it, so it is
    // removed by hand before the next round.
    Exec(QStringLiteral("delete from KIVOATIVIDADES where ID = %1").arg(proximo + 1));
  }
}

}  // namespace
