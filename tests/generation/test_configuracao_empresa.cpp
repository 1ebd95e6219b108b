// Company configurations on a real database: bulk creation with one procedure copy per establishment, which
// configuration is valid on a day, the summary of the active ones, deactivation with its trimming of open
// occurrences, reactivation and deletion, their messages, and jobs that fail half-way.
#include "app/nProgresso_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

// The template ids lie above 4294967295, the largest unsigned 32-bit value, so an id squeezed
// through a 32-bit integer on its way to or from the database would come out changed and its row
// would not be found.
constexpr qint64 P = 5000000001;
constexpr qint64 F1 = 5000000101;  // two activities
constexpr qint64 F2 = 5000000102;  // none
// A1 and A2 are consecutive on purpose of the summary test, which prints a copy's OWNERID minus
// A1: 0 stands for a copy of A1 and 1 for a copy of A2.
constexpr qint64 A1 = 5000000201;
constexpr qint64 A2 = 5000000202;

using Nfixtures::Coluna;
using Nfixtures::Exec;
using Nfixtures::Numero;
using Nutiltexto::Latin1;

// An integer's digits, as an id goes into a statement.
QString Digitos(qint64 v) { return QString::number(v); }
// The result is spliced without quotes, next to values such as the bare word NULL, so it has to be
// a complete SQL literal and not just the digits of the date.
QString DataSql(int a, int m, int d) { return Nutil::ValorParaSQL(QDate(a, m, d)); }

// Fixture with two companies and one set of templates. Templates are inserted without an OWNERID,
// while a copy carries its template's id there; every helper and count that separates the two
// relies on that column.
class KivConfiguracaoEmpresa : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Exec(QStringLiteral("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Alfa')"));
    Exec(QStringLiteral("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (2, 'Beta')"));
    // Establishment code 1 exists in both companies, so an establishment is identified only by the
    // pair of codes. The first element spells out std::tuple and thereby fixes the element type of
    // the list; the others convert to it. The names are UTF-8 literals, hence fromUtf8 for
    // "Depósito".
    for (const auto& [emp, estab, nome] : {std::tuple{1, 1, "Matriz"}, {1, 2, "Filial"}, {1, 3, "Depósito"}, {2, 1, "Beta"}})
      Exec(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, NOMEFANTASIA) values "
                          "(%1, %2, '%3', 'ap', 'fa')").arg(emp).arg(estab).arg(QString::fromUtf8(nome)));

    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME) values (%1, 'Fiscal')").arg(P));
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Apuração', 1)").arg(F1));
    // No row links the procedure to its flows or the flows to their activities. The tests give
    // that structure to the creator through AdicionarFluxo, so both link tables start empty and
    // each link row counted later belongs to a copy.
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Vazio', 1)").arg(F2));
    for (qint64 a : {A1, A2}) {
      // QString::arg replaces every occurrence of the marker, so the id also ends up in the name,
      // as in 'A5000000201'.
      Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (%1, 'A%1', 1, '0')").arg(a));
      Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) values (%1, 0)").arg(a));
    }
  }

  // Creates the configurations through the creator; returns their ids in the order of the establishments.
  QList<qint64> Criar(const QList<std::tuple<int, int, QDate>>& AEstabs, bool AComFluxos = true) {
    // Goes through the real creator instead of inserting rows, so the configurations come with
    // complete procedure copies. With AComFluxos false no flow is announced and the copies are
    // procedures alone. An exception from Executar leaves this method before any id is read.
    TnKivCriadorConfiguracoesEmpresas c;
    c.SetProcedimento(P);
    if (AComFluxos) {
      c.AdicionarFluxo(F1, {A1, A2});
      c.AdicionarFluxo(F2, {});
    }
    for (const auto& [emp, estab, data] : AEstabs) c.AdicionarEmpresa(emp, estab, data);
    c.Executar(nullptr);
    QList<qint64> r;
    // The highest id is the newest configuration, which matters when an establishment already had
    // one: a second call for 1/2 returns the new id and not the old. Naming the same establishment
    // twice in one call would return the newest id for both entries.
    for (const auto& [emp, estab, data] : AEstabs)
      r << Numero(QStringLiteral("select max(ID) from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and CODIGOESTAB = %2")
                      .arg(emp).arg(estab));
    return r;
  }

  // A configuration row of its own, with a procedure id that nothing needs to hold.
  void InserirConfiguracao(qint64 AId, int AEmp, int AEstab, const QString& AAtivacao, const QString& ADesativacao) {
    // The procedure id is ten times the configuration's, so configuration 21 points at procedure
    // 210 and a test can work out the expected procedure from the configuration alone. Both dates
    // arrive as SQL text: a literal from DataSql, or the word NULL for a configuration still
    // active.
    Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, DATAATIVACAO, "
                        "DATADESATIVACAO) values (%1, %2, %3, %4, 1, %5, %6)")
             .arg(Digitos(AId), Digitos(AEmp), Digitos(AEstab), Digitos(AId * 10), AAtivacao, ADesativacao));
  }

  // The activity copy of template AModelo in configuration AConfiguracao.
  qint64 CopiaAtividade(qint64 AConfiguracao, qint64 AModelo) {
    // Follows the links from the configuration to its procedure copy, that procedure's flows and
    // their activities, then picks the activity whose OWNERID is the template. It identifies one
    // row only while the configuration holds a single copy of AModelo. Because it needs the link
    // rows too, finding an id also shows that the chain is whole.
    return Numero(QStringLiteral("select a.ID from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on pf.PROCEDIMENTOID = "
                                 "c.PROCEDIMENTOID join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join KIVOATIVIDADES a "
                                 "on a.ID = fa.ATIVIDADEID where c.ID = %1 and a.OWNERID = %2").arg(Digitos(AConfiguracao), Digitos(AModelo)));
  }

  void InserirOcorrencia(qint64 AId, qint64 AAtividade, const QString& AVencimento, bool AFinalizada = false,
                         bool AEditada = false) {
    // An occurrence counts as open while DATAFINALIZACAO is NULL. The date given to a finished one
    // is arbitrary, since the tests depend only on its being filled.
    Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, EDITADA, DATAFINALIZACAO) "
                        "values (%1, %2, %3, %4, %5)")
             .arg(Digitos(AId), Digitos(AAtividade), AVencimento, AEditada ? "1" : "0", AFinalizada ? DataSql(2024, 5, 2) : "NULL"));
  }

  // The condition is pasted in as SQL. The default 1=1 keeps the where clause valid when the whole
  // table is to be counted.
  qint64 Qtde(const QString& ATabela, const QString& ACondicao = QStringLiteral("1=1")) {
    return Numero(QStringLiteral("select count(*) from %1 where %2").arg(ATabela, ACondicao));
  }
  // A stored file (content bound, as the DAO stores it) linked through ATabela to AOwner.
  void Arquivo(qint64 AId, const QString& ATabela = {}, const QString& AColuna = {}, qint64 AOwner = 0) {
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) "
                                              "values (:ID, 'a.pdf', :C, '1 bytes', :D, 1)"),
                               {{"ID", AId}, {"C", QByteArray("x")}, {"D", QDate(2024, 1, 1)}});
    // The owner column has a different name from one link table to the next (ATIVIDADEID,
    // OCORRENCIAID), so the caller supplies it, while ARQUIVOID is common to them. With ATabela
    // left empty the file is stored without a link.
    if (!ATabela.isEmpty())
      Exec(QStringLiteral("insert into %1 (%2, ARQUIVOID) values (%3, %4)").arg(ATabela, AColuna, Digitos(AOwner), Digitos(AId)));
  }
  // Rows of each child table whose parent row is gone, "TABLE.COLUMN: n" per table; empty when there are none.
  struct TnFilha {
    const char* Tabela;
    const char* Coluna;
    // Coluna is matched against the ID column of this table.
    const char* Pai;
  };
  // The text names the offending table, column and count, so comparing it with an empty string
  // makes a failed test say which rows were left behind. It returns std::string because GoogleTest
  // prints that legibly.
  std::string Orfas(std::initializer_list<TnFilha> AFilhas) {
    QStringList r;
    for (const TnFilha& f : AFilhas) {
      // A NULL in the child column is not reported while the parent table has rows, because "NULL
      // not in (...)" is then unknown rather than true. An empty parent table makes every child
      // row count as an orphan.
      const qint64 n = Numero(QStringLiteral("select count(*) from %1 where %2 not in (select ID from %3)")
                                  .arg(Latin1(f.Tabela), Latin1(f.Coluna), Latin1(f.Pai)));
      if (n) r << QStringLiteral("%1.%2: %3").arg(Latin1(f.Tabela), Latin1(f.Coluna)).arg(n);
    }
    return r.join(QStringLiteral("; ")).toStdString();
  }

  // A snapshot to compare before and after an operation; the order of the counts is fixed, and the
  // deletion test reads index 0 as the number of configurations. The first four skip templates,
  // the last three count whole tables. One establishment created by Criar with its flows gives {1,
  // 1, 2, 2, 2, 2, 4}: the 4 is two periodicity rows of the templates plus two of the copies.
  QList<qint64> Copias() {
    return {Qtde("KIVOCONFIGURACAO"), Qtde("KIVOPROCEDIMENTOS", "OWNERID is not null"),
            Qtde("KIVOFLUXOS", "OWNERID is not null"), Qtde("KIVOATIVIDADES", "OWNERID is not null"),
            Qtde("KIVOPROCEDIMENTOFLUXOS"), Qtde("KIVOFLUXOATIVIDADES"), Qtde("KIVOATIVIDADEPERIOD")};
  }
};
KIV_TESTE_BANCO(KivConfiguracaoEmpresa);

// ---- creation ----------------------------------------------------------------------------------------------------

TEST_P(KivConfiguracaoEmpresa, CadaEstabelecimentoGanhaSuaCopiaESuaDataDeAtivacao) {
  TnProgressoRegistrado progresso;
  // The creator is driven directly, not through Criar, because the progress object has to be
  // passed in. Only F1 is announced, which is why each copy below must have exactly one flow link
  // and two activity links.
  TnKivCriadorConfiguracoesEmpresas c;
  c.SetProcedimento(P);
  c.AdicionarFluxo(F1, {A1, A2});
  c.AdicionarEmpresa(1, 1, QDate(2024, 3, 1));
  c.AdicionarEmpresa(1, 2, QDate(2024, 3, 15));
  c.AdicionarEmpresa(2, 1, QDate(2024, 4, 1));
  c.Executar(&progresso);

  // The left join keeps a configuration whose procedure row is missing: it would still be among
  // the three rows and then fail on OWNERID, which points at the real cause. Ordering by ID puts
  // the rows in the order of creation, the order of the expected list.
  auto d = Nutildb::ExecutarSQL(QStringLiteral("select c.CODIGOEMPRESA, c.CODIGOESTAB, c.PROCEDIMENTOID, c.STATUS, c.DATAATIVACAO, "
                                               "c.DATADESATIVACAO, p.OWNERID from KIVOCONFIGURACAO c left join KIVOPROCEDIMENTOS p "
                                               "on p.ID = c.PROCEDIMENTOID order by c.ID"));
  const QList<std::tuple<int, int, QDate>> esperado{{1, 1, QDate(2024, 3, 1)}, {1, 2, QDate(2024, 3, 15)}, {2, 1, QDate(2024, 4, 1)}};
  // Fatal, since the loop below steps through the dataset once per expected row and would
  // otherwise read past its end.
  ASSERT_EQ(d->RecordCount(), 3);
  QList<qint64> procedimentos;
  d->First();
  for (const auto& [emp, estab, data] : esperado) {
    EXPECT_EQ(d->FieldByName("CODIGOEMPRESA").AsInteger(), emp);
    EXPECT_EQ(d->FieldByName("CODIGOESTAB").AsInteger(), estab);
    EXPECT_EQ(d->FieldByName("STATUS").AsInteger(), 1);
    EXPECT_EQ(d->FieldByName("DATAATIVACAO").AsDate(), data);
    EXPECT_TRUE(d->FieldByName("DATADESATIVACAO").IsNull());
    EXPECT_EQ(d->FieldByName("OWNERID").AsLargeInt(), P);  // points at a copy of the template
    procedimentos << d->FieldByName("PROCEDIMENTOID").AsLargeInt();
    d->Next();
  }
  // One copy each, handed out in the order the establishments were added.
  EXPECT_EQ(QSet<qint64>(procedimentos.begin(), procedimentos.end()).size(), 3);
  // is_sorted accepts equal neighbours, so it is the size of the set above that rules out two
  // configurations sharing one copy.
  EXPECT_TRUE(std::is_sorted(procedimentos.begin(), procedimentos.end()));
  for (qint64 proc : procedimentos) {
    EXPECT_EQ(Qtde("KIVOPROCEDIMENTOFLUXOS", QStringLiteral("PROCEDIMENTOID = %1").arg(proc)), 1);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = "
                                    "pf.FLUXOID where pf.PROCEDIMENTOID = %1").arg(proc)),
              2);
  }
  // The overall progress advances by establishment, not by row written: three establishments give
  // a maximum of 3, and the position has to reach it.
  EXPECT_EQ(progresso.MaximoTotal, 3);
  EXPECT_EQ(progresso.PosicaoTotal, 3);
  EXPECT_TRUE(progresso.Textos.contains(QStringLiteral("Criando configurações...")));
}

// Without flows the creator must still give each configuration a procedure copy of its own, hence
// 2 configurations and 2 procedures, and no flows, activities or links.
TEST_P(KivConfiguracaoEmpresa, SemFluxosCadaEstabelecimentoGanhaUmProcedimentoVazio) {
  const QList<qint64> ids = Criar({{1, 1, QDate(2024, 1, 1)}, {1, 2, QDate(2024, 1, 1)}}, false);
  EXPECT_EQ(ids.size(), 2);
  EXPECT_EQ(Copias(), (QList<qint64>{2, 2, 0, 0, 0, 0, 2}));  // 2 periodicity rows: the templates'
}

// Creation is all or nothing: whether the failure comes from the database half-way through the
// writes or from a missing template, the counts afterwards must equal those taken just before.
TEST_P(KivConfiguracaoEmpresa, FalhaNoMeioNaoDeixaCopiaNemConfiguracao) {
  struct Caso {
    const char* Nome;
    // Runs on the same database as the cases before it, so what an earlier case planted or removed
    // is still in effect.
    std::function<void()> Preparar;
    const char* Mensagem;  // empty: any database error
  };
  const QList<Caso> casos{
      // The second configuration row collides with one that already holds its id: block 0 and the first row of
      // block 1 already ran.
      {"segunda configuracao colide",
       [&] {
         // Drawing a value moves the sequence on, so the creator's first configuration gets the
         // next one. If the call returns 40, proximo is 41 and the planted row takes 42: the first
         // establishment's row, 41, goes in and the second collides. Establishment 9/9 is not
         // among those created, so only the id can clash.
         const qint64 proximo = Nutilsequence::PegarProximaSequence(QStringLiteral("GLCONFIGURACAO")) + 1;
         InserirConfiguracao(proximo + 1, 9, 9, DataSql(2020, 1, 1), QStringLiteral("NULL"));
       },
       ""},
      {"modelo inexistente", [&] { Exec(QStringLiteral("delete from KIVOPROCEDIMENTOS where ID = %1").arg(P)); },
       "Procedimento 5000000001 não encontrado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    c.Preparar();
    // Taken after the preparation, so the planted row is part of the expected state and does not
    // look like a leftover.
    const QList<qint64> antes = Copias();
    try {
      Criar({{1, 1, QDate(2024, 1, 1)}, {1, 2, QDate(2024, 1, 1)}, {1, 3, QDate(2024, 1, 1)}});
      ADD_FAILURE() << "esperava erro";
    } catch (const Exception& e) {
      // Tests the first character, which is the terminator when no message is expected. A key
      // collision is reported in the database's own words, so only the application's message is
      // compared literally.
      if (*c.Mensagem) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
      }
    }
    // Zero means that no transaction is still open. One left behind would enclose the next case,
    // and the count below would read uncommitted rows.
    EXPECT_EQ(nDMConexao().Profundidade(), 0);
    EXPECT_EQ(Copias(), antes);
  }
}

// ---- which configuration holds on a day --------------------------------------------------------------------------

TEST_P(KivConfiguracaoEmpresa, ConfiguracaoValidaNumDiaComLimitesInclusivos) {
  // Establishment 1/2 has two periods that touch, 20 ending on 31 May and 21 starting on 1 June,
  // so an error of one day at either limit would find the wrong configuration or none. 10 has no
  // end and must hold even in 2031; 30 ended before the day asked for.
  InserirConfiguracao(10, 1, 1, DataSql(2024, 3, 1), QStringLiteral("NULL"));
  InserirConfiguracao(20, 1, 2, DataSql(2024, 1, 1), DataSql(2024, 5, 31));
  InserirConfiguracao(21, 1, 2, DataSql(2024, 6, 1), QStringLiteral("NULL"));
  InserirConfiguracao(30, 1, 3, DataSql(2023, 1, 1), DataSql(2023, 6, 30));
  struct Caso {
    int Emp, Estab;
    QDate Dia;
    qint64 Esperado;  // -1: none
  };
  const QList<Caso> casos{
      {1, 1, QDate(2024, 2, 28), -1}, {1, 1, QDate(2024, 3, 1), 10}, {1, 1, QDate(2031, 1, 1), 10},
      {1, 2, QDate(2023, 12, 31), -1}, {1, 2, QDate(2024, 5, 31), 20}, {1, 2, QDate(2024, 6, 1), 21},
      {1, 3, QDate(2024, 1, 1), -1}, {2, 1, QDate(2024, 6, 1), -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.Emp).arg(c.Estab).arg(c.Dia.toString(Qt::ISODate)).toStdString());
    // -7 is neither an id used here nor the -1 of the table, so an output parameter that the
    // lookup overwrites without finding anything is noticed.
    qint64 conf = -7, proc = -7;
    EXPECT_EQ(ConfiguracaoEmpresaDAO().GetCodigoProcedimentoConfiguracao(c.Emp, c.Estab, c.Dia, conf, proc), c.Esperado > 0);
    EXPECT_EQ(conf, c.Esperado > 0 ? c.Esperado : -7);  // untouched when none holds
    EXPECT_EQ(proc, c.Esperado > 0 ? c.Esperado * 10 : -7);
  }
  // The proposal for an establishment is its active configuration, on both databases.
  EXPECT_EQ(ConfiguracaoEmpresaDAO().GetCodigoConfiguracao(1, 2), 21);
  // The only configuration of 1/3 is already deactivated and is still returned, whereas for 1/2
  // the active 21 wins over the older 20. An establishment with no configuration gives -1.
  EXPECT_EQ(ConfiguracaoEmpresaDAO().GetCodigoConfiguracao(1, 3), 30);
  EXPECT_EQ(ConfiguracaoEmpresaDAO().GetCodigoConfiguracao(2, 1), -1);
  EXPECT_EQ(ConfiguracaoEmpresaDAO().PegarDataAtivacao(20), QDate(2024, 1, 1));
  // An unknown id is answered with an invalid QDate, not with an exception, so a caller has to
  // check isValid.
  EXPECT_FALSE(ConfiguracaoEmpresaDAO().PegarDataAtivacao(99).isValid());
}

// ---- summary of the active configurations ------------------------------------------------------------------------

TEST_P(KivConfiguracaoEmpresa, ResumoDasConfiguracoesAtivasComFiltros) {
  const QList<qint64> ids = Criar({{1, 1, QDate(2024, 1, 1)}, {2, 1, QDate(2024, 1, 1)}, {1, 2, QDate(2024, 1, 1)}});
  // Takes 1/2 out of the summary. The two configurations left active have three rows each, F1 with
  // A1, F1 with A2 and F2 alone, which makes the 6 rows expected below.
  ConfiguracaoEmpresaDAO().DesativarConfiguracao(ids[2], QDate(2024, 2, 1));
  const qint64 a1 = CopiaAtividade(ids[0], A1);
  InserirOcorrencia(1, a1, DataSql(2024, 1, 10));
  InserirOcorrencia(2, a1, DataSql(2024, 2, 10));

  {
    // The second filter is a single space and must act like an empty one, that is, not restrict
    // anything.
    auto d = ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas("", " ", "", "");
    ASSERT_EQ(d->RecordCount(), 6);  // per active configuration: F1 with two activities, F2 alone
    QStringList linhas;
    for (d->First(); !d->Eof(); d->Next())
      linhas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(d->FieldByName("c_id").AsLargeInt() == ids[0] ? "c1" : "c2")
                    .arg(d->FieldByName("es_nomeestab").AsString())
                    .arg(d->FieldByName("f_ownerid").AsLargeInt() == F1 ? "F1" : "F2")
                    .arg(d->FieldByName("a_ownerid").IsNull() ? QStringLiteral("-") : Digitos(d->FieldByName("a_ownerid").AsLargeInt() - A1))
                    .arg(d->FieldByName("temocorrencias").AsInteger())
                    .arg(d->FieldByName("p_ownerid").AsLargeInt() == P ? "P" : "?");
    // whether the activity has occurrences (two here), not how many
    EXPECT_EQ(linhas, (QStringList{"c1 Matriz F1 0 1 P", "c1 Matriz F1 1 0 P", "c1 Matriz F2 - 0 P",
                                   "c2 Beta F1 0 0 P", "c2 Beta F1 1 0 P", "c2 Beta F2 - 0 P"}));
  }
  {
    // not asked: no activity has occurrences
    auto d = ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas("", "", "", "", "", false);
    ASSERT_EQ(d->RecordCount(), 6);
    for (d->First(); !d->Eof(); d->Next()) EXPECT_EQ(d->FieldByName("temocorrencias").AsInteger(), 0);
  }
  struct Caso {
    QString Empresas, Estabs, Procedimentos, Fluxos, Atividades;
    int Linhas;
  };
  // Filters take single values, ranges such as 1..2 and lists separated by semicolons. Procedures,
  // flows and activities are given by template id, not by the copy's. Company 1 alone has one
  // active configuration, so 3 rows; establishment 2 has only a deactivated one, so 0; F2 gives
  // one row in each of the two configurations, so 2.
  const QList<Caso> casos{
      {"1", "", "", "", "", 3}, {"1..2", "1", "", "", "", 6}, {"", "2", "", "", "", 0},
      {"", "", Digitos(P), "", "", 6}, {"", "", "1", "", "", 0}, {"", "", "", Digitos(F2), "", 2}, {"2", "", "", Digitos(F1), "", 2},
      // a template activity: its copies alone, the flow without activities left out
      {"", "", "", "", Digitos(A1), 2}, {"2", "", "", "", Digitos(A1), 1}, {"", "", "", Digitos(F2), Digitos(A1), 0},
      {"", "", "", "", Digitos(A1) + ";" + Digitos(A2), 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringList({c.Empresas, c.Estabs, c.Procedimentos, c.Fluxos, c.Atividades}).join(u'/').toStdString());
    EXPECT_EQ(ConfiguracaoEmpresaDAO()
                  .GetResumoConfiguracoesAtivas(c.Empresas, c.Estabs, c.Procedimentos, c.Fluxos, c.Atividades)
                  ->RecordCount(),
              c.Linhas);
  }
  // A list with one element that is not a number is refused as a whole; the valid 1 before it does
  // not save the call.
  EXPECT_THROW(ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas("1;x", "", "", ""), Exception);
}

// The summary against the plain join of the configuration's tables it stands for: the same rows, values and order,
// with several configurations per establishment (one deactivated), a procedure copy and a flow copy whose rows were
// lost (their configuration's rows, and that flow's, left out), a flow without activities and an occurrence.
TEST_P(KivConfiguracaoEmpresa, ResumoDasConfiguracoesAtivasIgualAJuncaoDasTabelas) {
  const QList<qint64> ids = Criar({{1, 1, QDate(2024, 1, 1)}, {2, 1, QDate(2024, 1, 1)}, {1, 2, QDate(2024, 1, 1)},
                                   {1, 3, QDate(2024, 1, 1)}});
  ConfiguracaoEmpresaDAO().DesativarConfiguracao(ids[2], QDate(2024, 2, 1));
  // 1/2 gets a second configuration after its first was deactivated. Criar reads the highest id,
  // so this is the new one; the check that follows makes sure of it, as the expected counts depend
  // on it.
  const qint64 nova = Criar({{1, 2, QDate(2024, 3, 1)}}).first();
  EXPECT_NE(nova, ids[2]);
  InserirOcorrencia(1, CopiaAtividade(ids[0], A1), DataSql(2024, 1, 10));
  // The configuration row and the flow links of 1/3 stay while the procedure they point at
  // disappears, so the inner join must drop all its rows.
  Exec(QStringLiteral("delete from KIVOPROCEDIMENTOS where ID = (select PROCEDIMENTOID from KIVOCONFIGURACAO where ID = %1)")
           .arg(Digitos(ids[3])));
  // Only the copy of F2 in company 2 goes; its link row stays and now leads nowhere. That
  // configuration keeps its two F1 rows.
  Exec(QStringLiteral("delete from KIVOFLUXOS where OWNERID = %1 and ID in (select FLUXOID from KIVOPROCEDIMENTOFLUXOS pf "
                      "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where c.ID = %2)")
           .arg(Digitos(F2), Digitos(ids[1])));

  struct Caso {
    QString Empresas, Estabs, Procedimentos, Fluxos, Atividades;
    bool ComOcorrencias;
    int Linhas;
  };
  // Without filters the rows are 3 for 1/1, 2 for 2/1 (F2 lost), 3 for the new configuration of
  // 1/2 and 0 for 1/3 (procedure lost): 8. Company 1 alone gives 3 + 3 = 6, establishment 1 in
  // both companies 3 + 2 = 5, and template A1 one row in each of the three, 3.
  const QList<Caso> casos{
      {"", "", "", "", "", true, 8},           {"1", "", "", "", "", true, 6},
      {"1..2", "1", "", "", "", true, 5},      {"", "2;3", "", "", "", false, 3},
      {"", "", Digitos(P), "", "", true, 8},   {"", "", "1", "", "", true, 0},
      {"", "", "", Digitos(F1), "", true, 6},  {"", "", "", Digitos(F2), "", false, 2},
      {"", "", "", "", Digitos(A1), true, 3},  {"1", "", Digitos(P), Digitos(F1), Digitos(A1) + ";" + Digitos(A2), true, 4},
      {"2", "", "", "", Digitos(A2), false, 1}, {"9", "", "", "", "", true, 0},
  };
  // Turns each row into text with field names and values, so names, column order, values and row
  // order are compared at once. Names are lowered because the letter case of a column is not part
  // of the comparison; NULL is written out so that it differs from an empty string.
  const auto linhas = [](TnClientDataSet& ADados) {
    QStringList r;
    for (ADados.First(); !ADados.Eof(); ADados.Next()) {
      QStringList valores;
      for (int i = 0; i < ADados.FieldCount(); ++i)
        valores << ADados.Fields(i).FieldName().toLower() + u'=' + (ADados.Fields(i).IsNull() ? QStringLiteral("null") : ADados.Fields(i).AsString());
      r << valores.join(u'|');
    }
    return r;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringList({c.Empresas, c.Estabs, c.Procedimentos, c.Fluxos, c.Atividades}).join(u'/').toStdString());
    QStringList condicoes{QStringLiteral("c.datadesativacao is null")};
    // Pairs each filter with the column it restricts. The last three compare ownerid, which is
    // what makes a template id select its copies. An empty filter adds no condition.
    for (const auto& [coluna, texto] : {std::pair{"es.codigoempresa", c.Empresas}, {"es.codigoestab", c.Estabs},
                                        {"p.ownerid", c.Procedimentos}, {"f.ownerid", c.Fluxos}, {"a.ownerid", c.Atividades}})
      if (!texto.isEmpty()) condicoes << Nutilinclusao::FilterInterval(QString::fromLatin1(coluna), texto);
    // The left join keeps a flow without activities as one row with null activity columns. Once
    // activities are asked for, such a row cannot match, so a plain join is enough.
    const QString juncao = c.Atividades.isEmpty() ? QStringLiteral("left join") : QStringLiteral("join");
    // The reference query. Its order is fully determined: a flow without activities contributes a
    // single row, so it makes no difference whether a database sorts NULL first or last in a.id.
    auto juncaoDasTabelas = Nutildb::ExecutarSQL(
        QStringLiteral(
            "select c.id c_id, c.dataativacao c_dataativacao, p.ID p_id, p.ownerid p_ownerid, p.nome p_nome, f.ID f_id, "
            "f.ownerid f_ownerid, f.NOME f_nome, a.id a_id, a.ownerid a_ownerid, a.nome a_nome, es.CODIGOEMPRESA "
            "es_CODIGOEMPRESA, es.CODIGOESTAB es_CODIGOESTAB, es.nomeestab es_nomeestab, es.APELIDOESTAB "
            "es_APELIDOESTAB, es.NOMEFANTASIA es_NOMEFANTASIA, %1 temocorrencias from KIVOFLUXOS f join "
            "kivoprocedimentofluxos pf on pf.fluxoid=f.id join kivoprocedimentos p on p.id=pf.procedimentoid join "
            "kivoconfiguracao c on c.procedimentoid=pf.procedimentoid join estab es on es.codigoempresa=c.CODIGOEMPRESA "
            "and es.codigoestab=c.codigoestab %2 KIVOFLUXOATIVIDADES fa on fa.fluxoid=f.id %2 kivoatividades a on "
            "a.id=fa.atividadeid where %3 order by c.id, p.id, f.id, a.id")
            .arg(c.ComOcorrencias ? QStringLiteral("case when exists (select 1 from kivoatividadeocorrencias oc where "
                                                   "oc.atividadeid = a.id) then 1 else 0 end")
                                  : QStringLiteral("0"),
                 juncao, condicoes.join(QStringLiteral(" and "))));
    auto resumo = ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas(c.Empresas, c.Estabs, c.Procedimentos, c.Fluxos,
                                                                        c.Atividades, c.ComOcorrencias);
    const QStringList esperadas = linhas(*juncaoDasTabelas);
    // Without this count, two queries that were both wrongly empty would agree and the case would
    // pass.
    EXPECT_EQ(esperadas.size(), c.Linhas);
    EXPECT_EQ(linhas(*resumo), esperadas);
  }
}

// ---- deactivation and reactivation -------------------------------------------------------------------------------

TEST_P(KivConfiguracaoEmpresa, DesativacaoApagaSoOcorrenciasAbertasIntocadasDepoisDoDia) {
  const QList<qint64> ids = Criar({{1, 1, QDate(2024, 3, 1)}, {1, 2, QDate(2024, 3, 1)}});
  // a1 and a2 both belong to the configuration being deactivated, so the trimming has to reach all
  // its activities. outra is a copy of the same template A1 in the other configuration and shows
  // that the selection goes by configuration, not by template.
  const qint64 a1 = CopiaAtividade(ids[0], A1), a2 = CopiaAtividade(ids[0], A2), outra = CopiaAtividade(ids[1], A1);
  InserirOcorrencia(1, a1, DataSql(2024, 5, 31));           // due on the day: stays
  InserirOcorrencia(2, a1, DataSql(2024, 6, 1));            // goes
  InserirOcorrencia(3, a2, DataSql(2024, 7, 15));           // goes
  InserirOcorrencia(4, a1, DataSql(2024, 6, 10), true);     // finished: stays
  InserirOcorrencia(5, a2, DataSql(2024, 6, 20), false, true);  // edited: stays
  InserirOcorrencia(6, outra, DataSql(2024, 6, 1));         // another configuration: stays

  ConfiguracaoEmpresaDAO().DesativarConfiguracao(ids[0], QDate(2024, 5, 31));
  EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS order by ID")), (QList<qint64>{1, 4, 5, 6}));
  auto d = Nutildb::ExecutarSQL(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(ids[0]));
  // Compared as date and time: the stored value must be midnight of the day given, without a time
  // of day.
  EXPECT_EQ(d->FieldByName("DATADESATIVACAO").AsDateTime(), QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
  EXPECT_TRUE(Nutildb::ExecutarSQL(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(ids[1]))
                  ->FieldByName("DATADESATIVACAO").IsNull());
}

// The occurrences the deactivation deletes take their own rows with them, and the files only they linked.
TEST_P(KivConfiguracaoEmpresa, DesativacaoNaoDeixaLinhasOrfas) {
  const QList<qint64> ids = Criar({{1, 1, QDate(2024, 3, 1)}, {1, 2, QDate(2024, 3, 1)}});
  const qint64 a1 = CopiaAtividade(ids[0], A1), outra = CopiaAtividade(ids[1], A1);
  InserirOcorrencia(1, a1, DataSql(2024, 6, 1));              // goes
  InserirOcorrencia(2, a1, DataSql(2024, 6, 10), true);       // finished: stays
  InserirOcorrencia(3, outra, DataSql(2024, 6, 1));           // another configuration: stays
  Exec(QStringLiteral("insert into PESQUISA (CODIGOPESQUISA, NOME) values (10, 'Guia')"));
  // All three occurrences get the same set of dependent rows, so the one deleted and the two kept
  // differ only in their own state. A history row reuses the occurrence's id as its own, and the
  // files get 101, 102 and 103.
  for (qint64 oc : {1, 2, 3}) {
    Exec(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM) values (%1, 1, 'Item', 1)").arg(oc));
    Exec(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (%1, 7)").arg(oc));
    Exec(QStringLiteral("insert into KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA) values (10, %1)").arg(oc));
    Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, DATAATUALIZACAO, "
                        "USUARIOID) values (%1, %1, 2, %2, 7)").arg(Digitos(oc), DataSql(2024, 5, 1)));
    Arquivo(100 + oc, QStringLiteral("KIVOOCORRENCIAARQ"), QStringLiteral("OCORRENCIAID"), oc);
  }

  ConfiguracaoEmpresaDAO().DesativarConfiguracao(ids[0], QDate(2024, 5, 31));
  EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS order by ID")), (QList<qint64>{2, 3}));
  EXPECT_EQ(Orfas({{"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID", "KIVOATIVIDADEOCORRENCIAS"},
                   {"KIVOOCORRENCIARESP", "OCORRENCIAID", "KIVOATIVIDADEOCORRENCIAS"},
                   {"KIVOOCORRENCIAPESQUISA", "CODKATIVIDADEOCORRENCIA", "KIVOATIVIDADEOCORRENCIAS"},
                   {"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID", "KIVOATIVIDADEOCORRENCIAS"},
                   {"KIVOOCORRENCIAARQ", "OCORRENCIAID", "KIVOATIVIDADEOCORRENCIAS"}}),
            "");
  // The orphan check alone would also pass if the deactivation emptied these tables; here the rows
  // of the surviving occurrences 2 and 3 must still be present.
  for (const char* tabela : {"KIVOOCORRENCIACHECKLIST", "KIVOOCORRENCIARESP", "KIVOOCORRENCIAARQ"})
    EXPECT_EQ(Coluna(QStringLiteral("select OCORRENCIAID from %1 order by 1").arg(Latin1(tabela))),
              (QList<qint64>{2, 3}))
        << tabela;
  // File 101 was linked only by the deleted occurrence 1, so its stored content goes too.
  EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOARQUIVOS order by ID")), (QList<qint64>{102, 103}));
}

// The limit is inclusive. With activation on 10 April, 9 April is refused with the activation date
// in the message, and 10 April is accepted, giving a configuration that is valid for one day.
TEST_P(KivConfiguracaoEmpresa, DesativacaoAntesDaAtivacaoERecusada) {
  const qint64 id = Criar({{1, 1, QDate(2024, 4, 10)}}).first();
  try {
    ConfiguracaoEmpresaDAO().DesativarConfiguracao(id, QDate(2024, 4, 9));
    FAIL() << "esperava erro";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Data deve ser posterior a 10/04/2024"));
  }
  // The refusal must come without effect: the configuration is still active.
  EXPECT_EQ(Qtde("KIVOCONFIGURACAO", "DATADESATIVACAO is null"), 1);
  ConfiguracaoEmpresaDAO().DesativarConfiguracao(id, QDate(2024, 4, 10));  // the activation day itself
  EXPECT_EQ(Qtde("KIVOCONFIGURACAO", "DATADESATIVACAO is null"), 0);
}

// The last day a date can hold is a day like the others: no day after it to delete occurrences of.
TEST_P(KivConfiguracaoEmpresa, DesativacaoNoUltimoDiaDoCalendario) {
  const qint64 id = Criar({{1, 1, QDate(2024, 4, 10)}}).first();
  InserirOcorrencia(1, CopiaAtividade(id, A1), DataSql(9999, 12, 31));  // due on the day: stays
  ConfiguracaoEmpresaDAO().DesativarConfiguracao(id, QDate(9999, 12, 31));
  EXPECT_EQ(Qtde("KIVOCONFIGURACAO", "DATADESATIVACAO is null"), 0);
  EXPECT_EQ(Qtde("KIVOATIVIDADEOCORRENCIAS", "ID = 1"), 1);
}

TEST_P(KivConfiguracaoEmpresa, SoAUltimaConfiguracaoDesativadaPodeSerReativada) {
  // Two situations side by side: in 1/2 the deactivated 20 was followed by 21, so 20 may not come
  // back, while in 1/3 the deactivated 30 is the latest and may.
  InserirConfiguracao(20, 1, 2, DataSql(2024, 1, 1), DataSql(2024, 5, 31));
  InserirConfiguracao(21, 1, 2, DataSql(2024, 6, 1), QStringLiteral("NULL"));
  InserirConfiguracao(30, 1, 3, DataSql(2024, 6, 1), DataSql(2024, 8, 1));
  const QString msg = QStringLiteral("Não é permitido reativar configurações antigas");
  struct Caso {
    const char* Nome;
    qint64 Id;
    bool Pode;
    QString Recusa;
    // Has three states: nullopt when the caller has no earlier view to report, true when
    // reactivation was on offer, false when it was not. Only true turns the general refusal into
    // one that mentions another user.
    std::optional<bool> PodiaAntes = std::nullopt;  // what the screen showed
  };
  // Another user is named only when the screen still offered the reactivation: an active one it showed deactivated
  // was reactivated by someone else, one no longer there deleted.
  for (const Caso& c : {Caso{"antiga", 20, false, msg}, Caso{"ativa", 21, false, msg},
                        Caso{"ativa que a tela mostrava desativada", 21, false,
                             QStringLiteral("A configuração 21 já está ativa: outro usuário a reativou. Nada foi "
                                            "alterado."),
                             true},
                        Caso{"ativa que a tela mostrava ativa", 21, false, msg, false},
                        Caso{"inexistente", 99, false, msg},
                        Caso{"excluida depois que a tela a mostrou", 99, false,
                             QStringLiteral("A configuração 99 não existe mais: outro usuário a excluiu. Nada foi "
                                            "alterado."),
                             true},
                        Caso{"ultima desativada", 30, true, {}}}) {
    SCOPED_TRACE(c.Nome);
    // For a missing id such as 99 the question is simply answered with false; it is
    // ReativarConfiguracao that raises.
    EXPECT_EQ(ConfiguracaoEmpresaDAO().PodeReativar(c.Id), c.Pode);
    // The permitted case is only asked about here. Reactivating 30 at this point would change the
    // list checked right after the loop, which must show that the refusals left 21 as the sole
    // active configuration.
    if (c.Pode) continue;
    try {
      ConfiguracaoEmpresaDAO().ReativarConfiguracao(c.Id, c.PodiaAntes);
      ADD_FAILURE() << "esperava erro";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(), c.Recusa.toStdString());
    }
  }
  EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOCONFIGURACAO where DATADESATIVACAO is null order by ID")), QList<qint64>{21});

  ConfiguracaoEmpresaDAO().ReativarConfiguracao(30);
  // Deactivating 21 and bringing it back shows that the latest configuration of 1/2 can be
  // reactivated although the older 20 exists.
  ConfiguracaoEmpresaDAO().DesativarConfiguracao(21, QDate(2024, 9, 1));
  ConfiguracaoEmpresaDAO().ReativarConfiguracao(21);
  EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOCONFIGURACAO where DATADESATIVACAO is null order by ID")),
            (QList<qint64>{21, 30}));
  // once more on the same desktop: its own reactivation is no other user's
  try {
    ConfiguracaoEmpresaDAO().ReativarConfiguracao(21);
    ADD_FAILURE() << "esperava erro";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().toStdString(), msg.toStdString());
  }
}

// ---- deletion ----------------------------------------------------------------------------------------------------

TEST_P(KivConfiguracaoEmpresa, ExclusaoLevaACopiaEDeixaOsOutros) {
  // 450 activity copies in one flow: deleted in several statements of at most 200 ids.
  TnKivCriadorConfiguracoesEmpresas c;
  c.SetProcedimento(P);
  // Parentheses build a list of 450 entries, all A1; braces would build one with the two elements
  // 450 and A1. Each entry yields its own copy. In batches of 200 that is 200, 200 and 50, so full
  // batches and a partial last one are both exercised.
  c.AdicionarFluxo(F1, QList<qint64>(450, A1));
  c.AdicionarFluxo(F2, {});
  c.AdicionarEmpresa(1, 1, QDate(2024, 1, 1));
  c.Executar();
  const QList<qint64> outra = Criar({{1, 2, QDate(2024, 1, 1)}});
  const qint64 id = Numero(QStringLiteral("select ID from KIVOCONFIGURACAO where CODIGOESTAB = 1"));
  const qint64 proc = Numero(QStringLiteral("select PROCEDIMENTOID from KIVOCONFIGURACAO where ID = %1").arg(id));
  // The procedure and flow ids are read beforehand, because the deletion removes the very links
  // that lead to them from the configuration.
  const QList<qint64> fluxos = Coluna(QStringLiteral("select FLUXOID from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1").arg(proc));
  ASSERT_EQ(fluxos.size(), 2);
  const QList<qint64> antes = Copias();

  // an id that never existed: nothing deleted, nothing raised, no transaction left open
  EXPECT_EQ(Nfixtures::Erro([] { ConfiguracaoEmpresaDAO().ExcluirConfiguracao(999); }), QString());
  EXPECT_EQ(Copias(), antes);
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
  // one the caller's screen showed, gone now: another desktop deleted it, and it is named
  EXPECT_EQ(Nfixtures::Erro([] { ConfiguracaoEmpresaDAO().ExcluirConfiguracao(999, true); }),
            QStringLiteral("A configuração 999 não existe mais: outro usuário a excluiu. Nada foi excluído."));
  EXPECT_EQ(Copias(), antes);
  EXPECT_EQ(nDMConexao().Profundidade(), 0);

  ConfiguracaoEmpresaDAO().ExcluirConfiguracao(id);
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
  EXPECT_EQ(Qtde("KIVOCONFIGURACAO", QStringLiteral("ID = %1").arg(id)), 0);
  EXPECT_EQ(Qtde("KIVOPROCEDIMENTOS", QStringLiteral("ID = %1").arg(proc)), 0);
  EXPECT_EQ(Qtde("KIVOPROCEDIMENTOFLUXOS", QStringLiteral("PROCEDIMENTOID = %1").arg(proc)), 0);
  EXPECT_EQ(Qtde("KIVOFLUXOS", QStringLiteral("ID in (%1, %2)").arg(Digitos(fluxos[0]), Digitos(fluxos[1]))), 0);
  EXPECT_EQ(Qtde("KIVOFLUXOATIVIDADES", QStringLiteral("FLUXOID in (%1, %2)").arg(Digitos(fluxos[0]), Digitos(fluxos[1]))), 0);
  // Only the other configuration's copies (2 activities, 2 flows) and the templates are left.
  EXPECT_EQ(Qtde("KIVOATIVIDADES", "OWNERID is not null"), 2);
  EXPECT_EQ(Qtde("KIVOFLUXOS", "OWNERID is not null"), 2);
  // The templates A1 and A2 themselves. Together with the count of copies above, this shows that
  // the deletion took the 450 copies and nothing else.
  EXPECT_EQ(Qtde("KIVOATIVIDADES", "OWNERID is null"), 2);
  // Looks the copy up through the link tables, so the other configuration must still have its
  // whole chain and not just its activity rows.
  EXPECT_GT(CopiaAtividade(outra[0], A1), 0);
  EXPECT_EQ(antes[0] - 1, Qtde("KIVOCONFIGURACAO"));
}

// The copies' own rows go with the copies, and so do the files that only they linked; the templates and the other
// configuration's copies keep theirs. A configuration with an occurrence is not deleted at all.
TEST_P(KivConfiguracaoEmpresa, ExclusaoNaoDeixaLinhasOrfas) {
  Exec(QStringLiteral("insert into KIVOGRUPOS (ID, NOME) values (5, 'Fiscal')"));
  // The dependent rows are attached to the templates before Criar runs, so that the creator copies
  // them; this is how the copies come to have a checklist of their own.
  for (qint64 a : {A1, A2}) {
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 1, 'Item', 1)").arg(a));
    Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 7)").arg(a));
    Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 5)").arg(a));
    Exec(QStringLiteral("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (%1, 3, 0)").arg(a));
  }
  Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 7)").arg(F1));
  Arquivo(900, QStringLiteral("KIVOATIVIDADEARQ"), QStringLiteral("ATIVIDADEID"), A1);  // the template's: copied along
  const QList<qint64> ids = Criar({{1, 1, QDate(2024, 1, 1)}, {1, 2, QDate(2024, 1, 1)}});
  const qint64 copia = CopiaAtividade(ids[0], A1);
  Arquivo(901, QStringLiteral("KIVOATIVIDADEARQ"), QStringLiteral("ATIVIDADEID"), copia);  // attached to the copy only
  // One occurrence on a copy is enough to block the first deletion attempt below.
  InserirOcorrencia(1, copia, DataSql(2024, 2, 1));
  // Each configuration has its own copy of F1, so OWNERID alone would match two flows; requiring
  // the activity copy inside it singles out the one in ids[0].
  const qint64 fluxoCopia = Numero(QStringLiteral("select ID from KIVOFLUXOS where OWNERID = %1 and ID in (select FLUXOID "
                                                  "from KIVOFLUXOATIVIDADES where ATIVIDADEID = %2)").arg(Digitos(F1), Digitos(copia)));
  // Makes sure that the flow copy has at least one such row. Without it the orphan check on
  // KIVOFLUXORESP would have nothing to find and would prove nothing.
  if (Qtde("KIVOFLUXORESP", QStringLiteral("FLUXOID = %1").arg(fluxoCopia)) == 0)  // the copies' reviewers, if not copied
    Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 7)").arg(fluxoCopia));
  // Counts rows whose activity is an existing copy. Rows of templates are left out, and so are
  // rows whose activity is gone; the latter are what Orfas looks for.
  const auto contar = [&](const char* ATabela, const char* AColuna) {
    return Numero(QStringLiteral("select count(*) from %1 where %2 in (select ID from KIVOATIVIDADES where OWNERID is not null)")
                      .arg(Latin1(ATabela), Latin1(AColuna)));
  };
  const qint64 checklistAntes = contar("KIVOATIVIDADECHECKLIST", "ATIVIDADEID");
  ASSERT_EQ(checklistAntes, 4);  // two copies in each configuration

  EXPECT_EQ(Nfixtures::Erro([&] { ConfiguracaoEmpresaDAO().ExcluirConfiguracao(ids[0]); }),
            TnKivConfiguracaoEmpresaDAO::MsgConfiguracaoComOcorrencias);
  // The refused deletion must not have removed anything on the way; the checklist rows stand for
  // the rest. The occurrence is then deleted so that the second attempt goes through.
  EXPECT_EQ(contar("KIVOATIVIDADECHECKLIST", "ATIVIDADEID"), checklistAntes);
  Exec(QStringLiteral("delete from KIVOATIVIDADEOCORRENCIAS"));

  ConfiguracaoEmpresaDAO().ExcluirConfiguracao(ids[0]);
  EXPECT_EQ(Orfas({{"KIVOATIVIDADEPERIOD", "ATIVIDADEID", "KIVOATIVIDADES"},
                   {"KIVOATIVIDADECHECKLIST", "ATIVIDADEID", "KIVOATIVIDADES"},
                   {"KIVOATIVIDADEGRUPO", "CODATIVIDADE", "KIVOATIVIDADES"},
                   {"KIVOATIVIDADERESP", "ATIVIDADEID", "KIVOATIVIDADES"},
                   {"KIVOATIVIDADEIMPOSTOS", "ATIVIDADEID", "KIVOATIVIDADES"},
                   {"KIVOATIVIDADEARQ", "ATIVIDADEID", "KIVOATIVIDADES"},
                   {"KIVOFLUXORESP", "FLUXOID", "KIVOFLUXOS"},
                   {"KIVOFLUXOATIVIDADES", "FLUXOID", "KIVOFLUXOS"},
                   {"KIVOPROCEDIMENTOFLUXOS", "PROCEDIMENTOID", "KIVOPROCEDIMENTOS"}}),
            "");
  // The other configuration's copies and the templates keep every row.
  EXPECT_EQ(contar("KIVOATIVIDADECHECKLIST", "ATIVIDADEID"), 2);
  // Two rows in each table, one for each of the two activity copies of the configuration that was
  // kept.
  EXPECT_EQ(contar("KIVOATIVIDADERESP", "ATIVIDADEID"), 2);
  EXPECT_EQ(contar("KIVOATIVIDADEPERIOD", "ATIVIDADEID"), 2);
  EXPECT_EQ(Qtde("KIVOATIVIDADECHECKLIST", QStringLiteral("ATIVIDADEID in (%1, %2)").arg(Digitos(A1), Digitos(A2))), 2);
  EXPECT_EQ(Qtde("KIVOFLUXORESP", QStringLiteral("FLUXOID = %1").arg(F1)), 1);
  // File 900 is linked by the template A1 and so outlives the deleted copy that also used it. File
  // 901 was linked by that copy alone and goes with it.
  EXPECT_EQ(Coluna(QStringLiteral("select ID from KIVOARQUIVOS order by ID")), QList<qint64>{900});
}

}  // namespace
