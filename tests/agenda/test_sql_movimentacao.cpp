// The movements report's two queries run on a real database: occurrences joined to their history rows (newest
// first, private notes hidden on request, one row for an occurrence without history) and the checklist rows of the
// filtered occurrences.
#include "agenda/nKivGeradorSqlMovimentacao_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <gtest/gtest.h>

namespace {

using Nfixtures::Utf8;

// Ids above 32 bits on purpose.
constexpr qint64 kAtividade = 7000000001LL;
constexpr qint64 kFinalizada = 5000000001LL;  // finished, three history rows, a document search
constexpr qint64 kSemHistorico = 5000000002LL;
constexpr qint64 kComChecklist = 5000000003LL;  // four checklist items, one private note
constexpr qint64 kHistFinalizacao = 8000000001LL;
constexpr qint64 kHistComentario = 8000000002LL;
// The flag of this row is stored as NULL, neither '0' nor '1', so the tests see how both the join
// and the displayed value treat it.
constexpr qint64 kHistSemFlag = 8000000003LL;

// Each test starts from the same rows: one activity with three occurrences, chosen so that one has
// several history rows, one has none and one has a single private note beside its checklist.
class KivSqlMovimentacao : public TnTesteBanco {
protected:
  // The base set-up has to come first, since everything below writes to the test's database.
  void SetUp() override {
    TnTesteBanco::SetUp();
    TnConfiguracaoUsuario u;
    u.Codigo = 12;
    u.NomeUsuario = "joao";
    u.TodosDireitos = true;
    // Held in a member, not a local, so that the login lasts through the test body; TearDown
    // releases it before the base closes down.
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(u);
    // The clock stands before both due dates, 22 and 25 March, so an unfinished occurrence counts
    // as pending (status 0) on whatever day the tests run.
    Nutil::FixarRelogio(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));

    const TnPreparacaoTeste preparacao;
    const auto exec = [](const QString& ASql) { Nutildb::ExecutarSQLDireto(ASql); };
    // Gives a finished SQL literal for a day of March 2024 at a whole hour; the statements insert
    // it as it is, without adding quotes.
    const auto data = [](int ADia, int AHora = 0) {
      return Nutil::ValorParaSQL(QDateTime(QDate(2024, 3, ADia), QTime(AHora, 0)));
    };
    exec("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) VALUES (12, 'joao', 'João Prado')");
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Padaria')");
    // The establishment's name differs from the company's on purpose: the report's NOMEEMPRESA
    // column must show "Padaria Central", not "Padaria".
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Padaria Central')");
    exec("INSERT INTO KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) VALUES (1, 'Fiscal')");
    exec(QStringLiteral("INSERT INTO KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, OWNERID) "
                        "VALUES (%1, 'Apurar ICMS', 1, '0', 100)")
             .arg(kAtividade));
    exec(QStringLiteral("INSERT INTO KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) VALUES (%1, 1, 0)").arg(kAtividade));
    // In these rows only the flow carries a department, so the report's "Fiscal" has to be reached
    // through flow 10.
    exec("INSERT INTO KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) VALUES (10, 'Mensal', 1, 110)");
    exec(QStringLiteral("INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) VALUES (10, %1, 1)")
             .arg(kAtividade));
    exec("INSERT INTO KIVOPROCEDIMENTOS (ID, NOME, OWNERID) VALUES (20, 'Fiscal mensal', 120)");
    exec("INSERT INTO KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) VALUES (20, 10, 1)");
    // An occurrence names just its activity. Its company is found through this chain:
    // configuration 30 ties establishment 1/1 to procedure 20, which holds flow 10, which holds
    // the activity. Leave out one link and the occurrences have no establishment to show.
    exec(QStringLiteral("INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                        "VALUES (30, 1, 1, 20, %1)")
             .arg(data(1)));

    // AFinalizacao is pasted into the statement unquoted, so it must be a literal from data() or
    // the word NULL. The due dates are fixed: legal on the 25th, internal on the 22nd.
    const auto ocorrencia = [&](qint64 AId, const QString& AFinalizacao) {
      exec(QStringLiteral("INSERT INTO KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                          "DATAVENCIMENTOINTERNO, DATAFINALIZACAO) VALUES (%1, %2, 'ICMS', %3, %4, %5)")
               .arg(AId)
               .arg(kAtividade)
               .arg(data(25), data(22), AFinalizacao));
    };
    // Finished on the 18th, ahead of both due dates, which makes it "concluded on time" (status
    // 2).
    ocorrencia(kFinalizada, data(18, 10));
    ocorrencia(kSemHistorico, "NULL");
    ocorrencia(kComChecklist, "NULL");
    // Only the finished occurrence has a search row; BAIXAAUTOMATICA reads "Sim" for it and "Não"
    // for the occurrence without history.
    exec(QStringLiteral("INSERT INTO KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA) VALUES (1, %1)")
             .arg(kFinalizada));

    // AComentario is a raw SQL fragment, either a quoted flag or NULL, whereas ANota is plain text
    // that ValorParaSQL turns into a literal. The last three values go in through one arg call, so
    // a percent sign inside a note could not be mistaken for a placeholder.
    const auto historico = [&](qint64 AId, qint64 AOcorrencia, int ATipo, const QString& ADataAt, const char* ANota,
                               const char* AComentario) {
      exec(QStringLiteral("INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, "
                          "DATAATUALIZACAO, USUARIOID, EHCOMENTARIOVEXTA) VALUES (%1, %2, %3, %4, %5, 12, %6)")
               .arg(AId)
               .arg(AOcorrencia)
               .arg(ATipo)
               .arg(Nutil::ValorParaSQL(Utf8(ANota)), ADataAt, QString::fromLatin1(AComentario)));
    };
    // Ids and dates disagree on purpose. Newest first gives the 19th, the 18th and the 17th, that
    // is ids ending in 2, 1, 3, an order that sorting by id in either direction cannot produce.
    historico(kHistFinalizacao, kFinalizada, 0, data(18, 10), "conferido", "'0'");
    historico(kHistComentario, kFinalizada, 2, data(19, 8), "guia enviada", "'1'");
    historico(kHistSemFlag, kFinalizada, 2, data(17, 15), "rascunho", "NULL");
    historico(8000000004LL, kComChecklist, 2, data(19, 9), "interna", "'0'");
    // arg replaces every %2 at once, so the number fills SEQ, the name and ORDEM alike. CHECKED is
    // seq % 2: items 1 and 3 are ticked, 2 and 4 are not.
    for (int seq = 1; seq <= 4; ++seq)
      exec(QStringLiteral("INSERT INTO KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                          "VALUES (%1, %2, 'Item %2', %2, '%3')")
               .arg(kComChecklist)
               .arg(seq)
               .arg(seq % 2));
    // A fifth item on the finished occurrence, so that a filter by situation changes the number of
    // checklist rows.
    exec(QStringLiteral("INSERT INTO KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                        "VALUES (%1, 1, 'Conferir', 1, '1')")
             .arg(kFinalizada));
  }
  void TearDown() override {
    FUsuario.reset();
    TnTesteBanco::TearDown();
  }

  // CriarFiltroVazio leaves ExibirNotaPrivada true, so the caller's choice must be assigned after
  // it or it would be lost.
  static TnKivAgendaFiltroServiceModel Filtro(bool AExibirNotaPrivada) {
    TnKivAgendaFiltroServiceModel f;
    TnKivUtilitariosAgenda::CriarFiltroVazio(f);
    f.ExibirNotaPrivada = AExibirNotaPrivada;
    return f;
  }

  // "occurrence:history id" per row, in the query's order (history id 0 for none).
  static QStringList Linhas(TnClientDataSet& ACds) {
    // Moves the dataset's own cursor to the end; a test that reads fields afterwards has to call
    // First() again. A null OH_ID reads as 0.
    QStringList r;
    for (ACds.First(); !ACds.Eof(); ACds.Next())
      r << QString::number(ACds.FieldByName("ID").AsLargeInt()) + u':' +
               QString::number(ACds.FieldByName("OH_ID").AsLargeInt());
    return r;
  }
  static QString Linha(qint64 AOcorrencia, qint64 AHistorico) {
    return QString::number(AOcorrencia) + u':' + QString::number(AHistorico);
  }

  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};

TEST_P(KivSqlMovimentacao, MovimentacoesComNotasPrivadas) {
  TnKivGeradorSqlMovimentacoesOcorrencias gerador(Filtro(true), false);
  auto cds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  // Three rows for the finished occurrence, one for the one without history and one for the
  // private note: five in all, with an occurrence's rows kept together.
  EXPECT_EQ(Linhas(*cds), (QStringList{Linha(kFinalizada, kHistComentario), Linha(kFinalizada, kHistFinalizacao),
                                       Linha(kFinalizada, kHistSemFlag), Linha(kSemHistorico, 0),
                                       Linha(kComChecklist, 8000000004LL)}));

  cds->First();
  EXPECT_EQ(cds->FieldByName("NOME_ATIVIDADE").AsString(), "Apurar ICMS");
  EXPECT_EQ(cds->FieldByName("NOMEEMPRESA").AsString(), "Padaria Central");
  EXPECT_EQ(cds->FieldByName("NOME_FLUXO").AsString(), "Mensal");
  EXPECT_EQ(cds->FieldByName("DESCRDPTOESCRIT").AsString(), "Fiscal");
  EXPECT_EQ(cds->FieldByName("STATUSBANCO").AsInteger(), 2);  // finished before its legal due date
  EXPECT_EQ(cds->FieldByName("OH_NOTA").AsString(), "guia enviada");
  EXPECT_EQ(cds->FieldByName("OH_EHCOMENTARIOVEXTA").AsString(), "1");
  EXPECT_EQ(cds->FieldByName("U_NOMEUSUARIO").AsString(), "joao");
  EXPECT_EQ(cds->FieldByName("CONCLUIDOPOR").AsString(), "joao");
  EXPECT_EQ(cds->FieldByName("BAIXAAUTOMATICA").AsString(), "Sim");
  // Two steps from the first row lead to the oldest history row, the one whose flag is NULL.
  cds->Next();
  cds->Next();
  EXPECT_EQ(cds->FieldByName("OH_ID").AsLargeInt(), kHistSemFlag);
  EXPECT_EQ(cds->FieldByName("OH_EHCOMENTARIOVEXTA").AsString(), "0");  // null shown as 0
  cds->Next();
  // The occurrence's own columns are filled while the columns drawn from history are null, as an
  // outer join leaves them.
  EXPECT_EQ(cds->FieldByName("ID").AsLargeInt(), kSemHistorico);
  for (const char* campo : {"OH_ID", "OH_NOTA", "OH_DATAATUALIZACAO", "U_NOMEUSUARIO", "CONCLUIDOPOR"})
    EXPECT_TRUE(cds->FieldByName(Utf8(campo)).IsNull()) << campo;
  EXPECT_EQ(cds->FieldByName("BAIXAAUTOMATICA").AsString(), QStringLiteral("Não"));
  EXPECT_EQ(cds->FieldByName("STATUSBANCO").AsInteger(), 0);
}

// The note condition must belong to the join. Placed on the whole result it would also drop the
// checklist occurrence, whose single history row is private; here that occurrence stays, with
// history id 0.
TEST_P(KivSqlMovimentacao, SemNotasPrivadasSoOsComentariosDoAtendimento) {
  TnKivGeradorSqlMovimentacoesOcorrencias gerador(Filtro(false), false);
  auto cds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  // Rows whose comment flag is 0 or null leave the join; the occurrences stay.
  EXPECT_EQ(Linhas(*cds), (QStringList{Linha(kFinalizada, kHistComentario), Linha(kSemHistorico, 0), Linha(kComChecklist, 0)}));
}

TEST_P(KivSqlMovimentacao, MovimentacoesSeguemOFiltroDaAgenda) {
  TnKivAgendaFiltroServiceModel f = Filtro(true);
  // The situation picks occurrences, not history rows: the finished one comes back with all three
  // of its movements.
  f.SituacaoConcluidaNoPrazo = true;
  TnKivGeradorSqlMovimentacoesOcorrencias concluidas(f, false);
  auto cds = Nutildb::ExecutarSQL(concluidas.BuildSqlOcorrencias());
  EXPECT_EQ(Linhas(*cds), (QStringList{Linha(kFinalizada, kHistComentario), Linha(kFinalizada, kHistFinalizacao),
                                       Linha(kFinalizada, kHistSemFlag)}));

  // Started afresh, because the situation set above would exclude this unfinished occurrence.
  f = Filtro(true);
  f.OcorrenciaIds = QString::number(kSemHistorico);
  TnKivGeradorSqlMovimentacoesOcorrencias porId(f, false);
  cds = Nutildb::ExecutarSQL(porId.BuildSqlOcorrencias());
  EXPECT_EQ(Linhas(*cds), QStringList{Linha(kSemHistorico, 0)});

  // from an occurrence on, and the first rows alone, in the same order
  f = Filtro(true);
  TnKivGeradorSqlMovimentacoesOcorrencias desde(f, false);
  // The starting id is inclusive: 5000000002 itself is returned and 5000000001 is left out.
  desde.DesdeOcorrencia = kSemHistorico;
  cds = Nutildb::ExecutarSQL(desde.BuildSqlOcorrencias());
  EXPECT_EQ(Linhas(*cds), (QStringList{Linha(kSemHistorico, 0), Linha(kComChecklist, 8000000004LL)}));
  f.SituacaoConcluidaNoPrazo = true;
  TnKivGeradorSqlMovimentacoesOcorrencias primeiras(f, false);
  // The limit counts result rows, not occurrences. It cuts inside the finished occurrence, keeping
  // the movements of the 19th and 18th and dropping the 17th.
  primeiras.LimiteLinhas = 2;
  cds = Nutildb::ExecutarSQL(primeiras.BuildSqlOcorrencias());
  EXPECT_EQ(Linhas(*cds), (QStringList{Linha(kFinalizada, kHistComentario), Linha(kFinalizada, kHistFinalizacao)}));

  // Text that is not a list of ids is refused while the SQL is being built, before a query can
  // run.
  f.OcorrenciaIds = "1' or '1'='1";
  TnKivGeradorSqlMovimentacoesOcorrencias malformado(f, false);
  EXPECT_THROW(malformado.BuildSqlOcorrencias(), Exception);
}

TEST_P(KivSqlMovimentacao, ChecklistsDasOcorrenciasFiltradas) {
  TnKivAgendaFiltroServiceModel f = Filtro(true);
  f.OcorrenciaIds = QString::number(kComChecklist);
  TnKivGeradorSqlChecklists gerador(f, false);
  auto cds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  // Indexed here so that the comparison below does not depend on the order in which the query
  // returns the items.
  cds->SetIndexFieldNames("SEQ");
  QStringList linhas;
  for (cds->First(); !cds->Eof(); cds->Next()) {
    EXPECT_EQ(cds->FieldByName("OCORRENCIAID").AsLargeInt(), kComChecklist);
    linhas << cds->FieldByName("NOME").AsString() + u'|' + cds->FieldByName("ORDEM").AsString() + u'|' +
                  cds->FieldByName("CHECKED").AsString();
  }
  EXPECT_EQ(linhas, (QStringList{"Item 1|1|1", "Item 2|2|0", "Item 3|3|1", "Item 4|4|0"}));

  // Every filtered occurrence's items, whatever its history; an occurrence without items gives none.
  TnKivGeradorSqlChecklists todas(Filtro(true), false);
  // Four items of one occurrence plus one of the finished occurrence; the third has none and adds
  // no row.
  cds = Nutildb::ExecutarSQL(todas.BuildSqlOcorrencias());
  EXPECT_EQ(cds->RecordCount(), 5);

  f = Filtro(true);
  f.SituacaoPendente = true;
  TnKivGeradorSqlChecklists pendentes(f, false);
  // The finished occurrence's item drops out, leaving 5 - 1 = 4.
  cds = Nutildb::ExecutarSQL(pendentes.BuildSqlOcorrencias());
  EXPECT_EQ(cds->RecordCount(), 4);
}

TEST_P(KivSqlMovimentacao, RelatorioPadraoConsultaAAgenda) {
  // Stands in for the report's parameter form; an invalid QVariant means the parameter was not
  // given. The one-day range is the legal due date, the 25th, and not the internal one, so it also
  // shows which date is compared and that both ends count.
  const auto leitor = [](const QString& n) {
    if (n == "pDataInicial") return QVariant(QDate(2024, 3, 25));
    if (n == "pDataFinal") return QVariant(QDate(2024, 3, 25));
    if (n == "pSituacao") return QVariant("0");
    return QVariant();
  };
  auto cds = TnKivUtilitariosAgenda::ConsultarAgendaRelatorioPadrao(leitor);
  QList<qint64> ids;
  for (cds->First(); !cds->Eof(); cds->Next()) ids << cds->FieldByName("ID").AsLargeInt();
  // The order of the rows is not under test, so the ids are sorted before comparing.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QList<qint64>{kSemHistorico, kComChecklist}));
}

// The TEST_P bodies above run only when their suite is instantiated with parameters.
KIV_TESTE_BANCO(KivSqlMovimentacao);

}  // namespace
