// The agenda query run against a small office on SQLite and PostgreSQL: which occurrences come back for each filter
// and each user, and the situation the database computes for them.
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QMap>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using TnIds = std::vector<qint64>;
using TnFiltro = TnKivAgendaFiltroServiceModel;

// The year is fixed here, so the whole table of occurrences is written with month and day alone.
// Cases in another year, such as 2027 or 9999, build their QDate directly.
QDate Data(int AMes, int ADia) { return QDate(2026, AMes, ADia); }
QDateTime DH(int AMes, int ADia, int AHora, int AMinuto = 0) { return QDateTime(Data(AMes, ADia), QTime(AHora, AMinuto)); }

// Today is 2026-03-10, mid-morning.
const QDateTime kAgora = DH(3, 10, 10);

// Users: 1 Ana (permission group "Fiscal": establishment 10/1 and template flow 100), 2 Bruno and 3 Carla (no
// group), 12 and 13 only appear in lists of responsible users.
TnConfiguracaoUsuario Usuario(int ACodigo, bool ATodosDireitos = false, quint16 ADireitos = 0) {
  // Only the code, the all-rights flag and the movement rights are set; the other fields keep the
  // defaults of the type. In the access cases bit 0x1 of ADireitos is the right to see occurrences
  // of other users.
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.TodosDireitos = ATodosDireitos;
  u.DireitosMovimentacao = ADireitos;
  return u;
}
// The flag gives the administrator full access, not the code: Usuario(0) without it is expected to
// see no occurrence at all.
const TnConfiguracaoUsuario kAdmin = Usuario(0, true);
const TnConfiguracaoUsuario kAna = Usuario(1);
const TnConfiguracaoUsuario kBruno = Usuario(2);
const TnConfiguracaoUsuario kCarla = Usuario(3);

// One row of KIVOATIVIDADEOCORRENCIAS plus the situation expected for it. The table below uses
// designated initializers, which C++ accepts only in declaration order, so moving a field here
// means reordering the entries that name it.
struct TnOcorrencia {
  qint64 Id = 0;
  // By default a row belongs to activity 5001, which leads over flow 101 and procedure 1001 to
  // establishment 10/1. Rows that leave it out are therefore inside Ana's permission group.
  qint64 Atividade = 5001;
  // Holds a time as well as a day because occurrence 10 is due at 08:00, two hours before the
  // fixed clock, and must still count as pending.
  QDateTime Legal;
  QDate Interno;
  QDateTime Finalizacao;
  // 0 leaves the situation to the dates. A forced 1 gives situation 2 (occurrence 9, finished
  // after its due date) and a forced 2 gives situation 3 (occurrence 8, finished before it).
  int Status = 0;
  // User codes joined by commas without spaces. An empty text is written as NULL, which means that
  // nobody is responsible, and such rows also pass the filter by responsible users.
  QString Responsaveis;
  bool Reaberta = false;
  QDate Competencia;
  QString NroChamado;
  int StatusAtend = -1;  // -1: none
  QDateTime Abertura;
  int Autor = -1;  // -1: none
  // Time spent on the work, not the moment it ended: the 03:45 of occurrence 6 comes back as 3
  // hours and 45 minutes in place of the estimate.
  QDateTime HoraConclusao;
  int Esperado = 0;  // STATUSBANCO on 2026-03-10
};

// Activities (all in company configurations): 5001 flow 101 and 5003 flow 103 (copies of template flow 100,
// department 1) and 6001 flow 201 (copy of 200, department 2), procedure 1001 of establishment 10/1; 5002 flow 102
// and 6002 flow 202 in procedure 1002 of establishment 20/1. Flow 103 lists Ana as responsible.
const std::vector<TnOcorrencia> kOcorrencias = {
    {.Id = 1, .Legal = DH(3, 20, 0), .Interno = Data(3, 12), .Competencia = Data(2, 1), .Esperado = 0},
    {.Id = 2, .Legal = DH(3, 10, 0), .Esperado = 0},
    {.Id = 3, .Legal = DH(3, 5, 0), .Competencia = Data(1, 1), .Esperado = 1},
    // finished the day before it was due: on time, although today lies after the due date
    {.Id = 4, .Legal = DH(3, 5, 0), .Finalizacao = DH(3, 4, 10), .Esperado = 2},
    // finished on the due day in the afternoon: still on time
    {.Id = 5, .Legal = DH(3, 5, 0), .Finalizacao = DH(3, 5, 15, 30), .Esperado = 2},
    {.Id = 6, .Legal = DH(3, 5, 0), .Finalizacao = DH(3, 6, 9), .HoraConclusao = DH(3, 6, 3, 45), .Esperado = 3},
    {.Id = 7, .Legal = DH(3, 20, 0), .Finalizacao = DH(3, 9, 11), .Esperado = 2},
    // a forced status wins over the dates
    {.Id = 8, .Legal = DH(3, 20, 0), .Finalizacao = DH(3, 9, 11), .Status = 2, .Esperado = 3},
    {.Id = 9, .Legal = DH(3, 5, 0), .Finalizacao = DH(3, 8, 11), .Status = 1, .Esperado = 2},
    // due today at a time already past: not overdue before the day is over
    {.Id = 10, .Legal = DH(3, 10, 8), .Esperado = 0},
    {.Id = 11, .Legal = DH(4, 2, 0), .Esperado = 0},
    {.Id = 20, .Atividade = 6001, .Legal = DH(3, 15, 0)},
    {.Id = 21, .Atividade = 5002, .Legal = DH(3, 15, 0)},
    {.Id = 22, .Atividade = 5002, .Legal = DH(3, 15, 0), .Responsaveis = "1"},
    {.Id = 23, .Atividade = 5002, .Legal = DH(3, 15, 0), .Responsaveis = "11,21"},
    {.Id = 24, .Legal = DH(3, 15, 0), .Responsaveis = "2"},
    {.Id = 25, .Atividade = 6002, .Legal = DH(3, 15, 0), .Responsaveis = "3,12"},
    {.Id = 26, .Legal = DH(3, 15, 0), .Responsaveis = "13"},
    {.Id = 28, .Atividade = 5003, .Legal = DH(3, 15, 0), .Responsaveis = "2"},
    {.Id = 30, .Legal = DH(3, 12, 0), .NroChamado = "4711", .StatusAtend = 1, .Abertura = DH(3, 2, 16, 45)},
    {.Id = 31, .Legal = DH(3, 12, 0), .NroChamado = "4712", .StatusAtend = 2, .Abertura = DH(3, 3, 8), .Autor = 1},
    {.Id = 32, .Legal = DH(3, 12, 0), .Reaberta = true},
};

// The ids come in table order and are compared with ids sorted by a QMap, so the table has to stay
// in ascending order of Id. A new row put in the wrong place would break the cases that expect
// every occurrence.
TnIds Todas() {
  TnIds r;
  for (const auto& o : kOcorrencias) r.push_back(o.Id);
  return r;
}

using Nfixtures::Exec;
using Nfixtures::Literal;
// The Opt overloads turn a field left at its default into NULL, so that the query meets real
// database nulls. An invalid date, an empty text and a negative number count as not set.
QString Opt(const QDateTime& AValor) { return AValor.isValid() ? Literal(AValor) : QStringLiteral("NULL"); }
QString Opt(const QDate& AValor) { return AValor.isValid() ? Literal(AValor) : QStringLiteral("NULL"); }
QString Opt(const QString& AValor) { return AValor.isEmpty() ? QStringLiteral("NULL") : Literal(AValor); }
// Only negative numbers become NULL; 0 is written as a value, which is why StatusAtend and Autor
// use -1 for none.
QString Opt(int AValor) { return AValor < 0 ? QStringLiteral("NULL") : QString::number(AValor); }

// Fixture for the tests that need a database. Each test starts with the same office and clock,
// changes an empty filter and lets Ids, Consultar or Contar build and run the query for a given
// user.
class KivConsultaAgenda : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // The expected situations hold for this day only. Fixing the clock in each SetUp also restores
    // it after the test that moves it from day to day.
    Nutil::FixarRelogio(kAgora);
    CriarEscritorio();
  }

  // Builds the chain the query has to follow: occurrence, activity, flow, procedure,
  // configuration, establishment. Owners are inserted before their copies and parents before the
  // rows that refer to them. The ids are repeated as plain numbers in the expected results, so
  // changing one here means changing it there too.
  static void CriarEscritorio() {
    // Each text is a complete VALUES list that goes into the statement unchanged, so it must be
    // valid SQL with its own quotes. The short name is what CONCLUIDOPOR returns, the full name is
    // what AUTORABERTURA returns.
    for (const char* u : {"0, 'admin', 'Administrador'", "1, 'ana', 'Ana Lima'", "2, 'bruno', 'Bruno Reis'",
                          "3, 'carla', 'Carla Dias'", "12, 'doze', 'Usuário Doze'", "13, 'treze', 'Usuário Treze'"})
      Exec(QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) VALUES (%1)").arg(u));
    Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (10, 'Alfa Comércio')");
    Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (20, 'Beta Serviços')");
    Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB, INSCRFEDERAL) "
         "VALUES (10, 1, 'Alfa Matriz', 'Alfa Comércio Ltda', 'ALFA', '11.222.333/0001-44')");
    Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB) "
         "VALUES (20, 1, 'Beta Matriz', 'Beta Serviços SA', 'BETA')");
    Exec("INSERT INTO KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) VALUES (1, 'Fiscal')");
    Exec("INSERT INTO KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) VALUES (2, 'Pessoal')");

    // Templates (no owner) and the copies of two company configurations.
    for (const char* p : {"1000, 'Padrão', NULL", "1001, 'Padrão', 1000", "1002, 'Padrão', 1000"})
      Exec(QStringLiteral("INSERT INTO KIVOPROCEDIMENTOS (ID, NOME, OWNERID) VALUES (%1)").arg(p));
    // Values are id, name, department, template and responsible users. The '1' on flow 103 is what
    // lets Ana see occurrence 28, which is assigned to user 2 alone; occurrence 24 is assigned the
    // same way in flow 101, which lists nobody, and stays hidden from her.
    for (const char* f : {"100, 'Apuração', 1, NULL, NULL", "200, 'Folha', 2, NULL, NULL", "101, 'Apuração', 1, 100, NULL",
                          "103, 'Apuração revisada', 1, 100, '1'", "201, 'Folha', 2, 200, NULL",
                          "102, 'Apuração', 1, 100, NULL", "202, 'Folha', 2, 200, NULL"})
      Exec(QStringLiteral("INSERT INTO KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID, RESPONSAVEIS) VALUES (%1)").arg(f));
    // Pairs of procedure and flow with their position. The template 1000 holds the template flows
    // and the procedures 1001 and 1002 hold the copies, so both ends of the chain can be reached
    // by template id or by copy id.
    for (const char* pf : {"1000, 100, 1", "1000, 200, 2", "1001, 101, 1", "1001, 103, 2", "1001, 201, 3",
                           "1002, 102, 1", "1002, 202, 2"})
      Exec(QStringLiteral("INSERT INTO KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) VALUES (%1)")
               .arg(pf));
    // The text supplies id, name and template; the rest is the same for each activity. The
    // estimate of 2 hours and 30 minutes is what the column test expects for an occurrence without
    // a conclusion time.
    for (const char* a : {"5000, 'DCTF', NULL", "6000, 'Folha mensal', NULL", "5001, 'DCTF', 5000",
                          "5003, 'DCTF retificadora', 5000", "6001, 'Folha mensal', 6000", "5002, 'DCTF', 5000",
                          "6002, 'Folha mensal', 6000"})
      Exec(QStringLiteral("INSERT INTO KIVOATIVIDADES (ID, NOME, OWNERID, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, "
                          "TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS) VALUES (%1, 1, '0', 2, 30)")
               .arg(a));
    for (const char* fa : {"100, 5000", "200, 6000", "101, 5001", "103, 5003", "201, 6001", "102, 5002", "202, 6002"}) {
      Exec(QStringLiteral("INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) VALUES (%1, 1)").arg(fa));
      // The activity id is the part after the comma: "101, 5001" gives " 5001", trimmed to "5001".
      // Each activity gets one row with group 0, the value the column test reads back as GRUPOID.
      Exec(QStringLiteral("INSERT INTO KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) VALUES (%1, 1, 0)")
               .arg(QString::fromLatin1(fa).section(',', 1).trimmed()));
    }
    // The configuration is what ties a procedure to an establishment. Through it the occurrences
    // of procedure 1001 belong to company 10 and those of 1002 to company 20.
    Exec("INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) VALUES (1, 10, 1, "
         "1001, " + Literal(Data(1, 1)) + ")");
    Exec("INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) VALUES (2, 20, 1, "
         "1002, " + Literal(Data(1, 1)) + ")");

    // Permission group "Fiscal": Ana, establishment 10/1, template flow 100. Group "Vazio" holds Carla only.
    Exec("INSERT INTO KIVOGRUPOUSU (CODKGRUPOUSU, NOME) VALUES (1, 'Fiscal')");
    Exec("INSERT INTO KIVOGRUPOUSU (CODKGRUPOUSU, NOME) VALUES (2, 'Vazio')");
    Exec("INSERT INTO KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) VALUES (1, 1)");
    Exec("INSERT INTO KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) VALUES (2, 3)");
    Exec("INSERT INTO KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 10, 1)");
    // The group names the template flow, not its copies. Flows 101 and 103 match because their
    // owner is 100, while flow 201 has owner 200, so occurrence 20 stays hidden from Ana although
    // its company is allowed.
    Exec("INSERT INTO KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) VALUES (1, 100)");

    // The values follow the column list by position, so a new column has to be added at the same
    // place in both. Rows with a ticket number also get a client name and e-mail, which the query
    // joins into USUARIOVEXTA; the others get two NULLs.
    for (const auto& o : kOcorrencias)
      Exec(QStringLiteral("INSERT INTO KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                          "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, STATUS, RESPONSAVEIS, REABERTA, COMPETENCIA, "
                          "NROCHAMADO, STATUSATEND, DATAABERTURA, USUARIOAUTOR, USUARIOABERTURAVEXTA, EMAIL, "
                          "HORACONCLUSAO) VALUES (") +
           QString::number(o.Id) + ", " + QString::number(o.Atividade) + ", " + Literal(QStringLiteral("Ocorrência %1").arg(o.Id)) +
           ", " + Opt(o.Legal) + ", " + Opt(o.Interno) + ", " + Opt(o.Finalizacao) + ", " + QString::number(o.Status) +
           ", " + Opt(o.Responsaveis) + ", " + (o.Reaberta ? "1" : "0") + ", " + Opt(o.Competencia) + ", " +
           Opt(o.NroChamado) + ", " + Opt(o.StatusAtend) + ", " + Opt(o.Abertura) + ", " + Opt(o.Autor) + ", " +
           (o.NroChamado.isEmpty() ? QStringLiteral("NULL, NULL") : QStringLiteral("'Cliente', 'cliente@exemplo.com'")) +
           ", " + Opt(o.HoraConclusao) + ")");

    // Finishing movements: occurrence 6 twice at the same moment (the later row counts), 32 finished and reopened.
    for (const auto& [id, ocorrencia, tipo, data, usuario] :
         std::vector<std::tuple<int, int, int, QDateTime, int>>{{1, 6, 0, DH(3, 6, 9), 3},
                                                                 {2, 6, 0, DH(3, 6, 9, 30), 1},
                                                                 {3, 6, 0, DH(3, 6, 9, 30), 2},
                                                                 {4, 6, 2, DH(3, 7, 9), 3},
                                                                 {5, 32, 0, DH(3, 1, 9), 3},
                                                                 {6, 32, 1, DH(3, 2, 9), 3},
                                                                 {7, 4, 0, DH(3, 4, 10), 1}})
      Exec(QStringLiteral("INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                          "DATAATUALIZACAO, USUARIOID) VALUES (%1, %2, %3, ")
               .arg(id)
               .arg(ocorrencia)
               .arg(tipo) +
           Literal(data) + ", " + QString::number(usuario) + ")");

    // Unread help-desk notice for Ana on ticket 4711; the one on 4712 she has read.
    const QString zero =
        Nutil::ValorParaSQL(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), TnFieldType::ftDateTime);
    // The ticket number links a notice to its occurrence: notice 1 to occurrence 30 and notice 2
    // to occurrence 31.
    Exec("INSERT INTO DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO, NROCHAMADOVEXTA) VALUES ('Q', 1, '4711')");
    Exec("INSERT INTO DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO, NROCHAMADOVEXTA) VALUES ('Q', 2, '4712')");
    // An unread notice holds the zero date 1899-12-30 00:00 as its reading time, not NULL, and the
    // query compares with exactly that value.
    Exec("INSERT INTO DVWAVISODESTIN (TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, DATAHORALEITURA) VALUES ('Q', 1, 1, " +
         zero + ")");
    Exec("INSERT INTO DVWAVISODESTIN (TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, DATAHORALEITURA) VALUES ('Q', 2, 1, " +
         Literal(DH(3, 4, 8)) + ")");
    // Notice 2 is read for Ana but unread for Bruno, so a query that ignored the user in the
    // recipient row would give both of them the same tickets.
    Exec("INSERT INTO DVWAVISODESTIN (TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, DATAHORALEITURA) VALUES ('Q', 2, 2, " +
         zero + ")");

    // Document searches of automatic write-offs: 4 filed on one search and without document on another (mixed),
    // 6 pending, 7 filed, 8 not yet on the portal.
    Exec("INSERT INTO PESQUISA (CODIGOPESQUISA, NOME) VALUES (10, 'Guia DARF')");
    Exec("INSERT INTO PESQUISA (CODIGOPESQUISA, NOME) VALUES (11, 'Recibo DCTF')");
    // Values are search, occurrence, document id and file state. An id with 'Filed' is a filed
    // document, an id without a state is pending, and no id at all means the document is not on
    // the portal yet.
    for (const char* p : {"10, 4, 'oz-1', 'Filed'", "11, 4, NULL, NULL", "10, 6, 'oz-2', NULL", "10, 7, 'oz-3', 'Filed'",
                          "11, 8, NULL, NULL"})
      Exec(QStringLiteral("INSERT INTO KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA, IDOZI, "
                          "STATUSARQUIVO) VALUES (%1)")
               .arg(p));
  }

  // Uses the cleaning function of the generator itself, so the tests start from the filter it
  // regards as empty and set only the fields they are about.
  static TnFiltro FiltroVazio() {
    TnFiltro f;
    TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(f);
    return f;
  }

  // Id -> STATUSBANCO of the rows the agenda query gives; an occurrence listed twice fails the test.
  static QMap<qint64, int> Consultar(const TnFiltro& AFiltro, const TnConfiguracaoUsuario& AUsuario,
                                     bool AAbsoluto = false) {
    // Must stand before the generator and live until the SQL is built, because the access
    // conditions are written for the logged-in user.
    TnUsuarioLogadoEscopo logado(AUsuario);
    // Rows are read through the second generator class, while Contar uses the first one. Tests
    // that call both therefore check that list and count agree across the two.
    TnKivGeradorSqlConsultaAgenda2 gerador(AFiltro, AAbsoluto);
    auto ds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
    QMap<qint64, int> r;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const qint64 id = ds->FieldByName("ID").AsLargeInt();
      // Checked before the insert, since QMap would silently replace the first entry and hide the
      // duplicate. Joins to rows that exist more than once, such as the finishing movements of
      // occurrence 6, could cause one.
      EXPECT_FALSE(r.contains(id)) << "ocorrência repetida: " << id;
      r.insert(id, ds->FieldByName("STATUSBANCO").AsInteger());
    }
    return r;
  }

  // The map keys come out in ascending order whatever order the database returns, so expected
  // lists have to be written in ascending order too.
  static TnIds Ids(const TnFiltro& AFiltro, const TnConfiguracaoUsuario& AUsuario = kAdmin, bool AAbsoluto = false) {
    const QMap<qint64, int> m = Consultar(AFiltro, AUsuario, AAbsoluto);
    return TnIds(m.keyBegin(), m.keyEnd());
  }

  // The count is a statement of its own, so it is run separately instead of counting the listed
  // rows. Its result is the first column of the single row.
  static int Contar(const TnFiltro& AFiltro, const TnConfiguracaoUsuario& AUsuario) {
    TnUsuarioLogadoEscopo logado(AUsuario);
    TnKivGeradorSqlConsultaAgenda gerador(AFiltro, false);
    auto ds = Nutildb::ExecutarSQL(gerador.BuildSqlCountOcorrencias());
    return ds->Fields(0).AsInteger();
  }
};

// ---------------------------------------------------------------------------------------------------------------
// The situation

TEST_P(KivConsultaAgenda, SituacaoCalculadaPeloBanco) {
  const QMap<qint64, int> linhas = Consultar(FiltroVazio(), kAdmin);
  // With duplicates caught in Consultar and no filter set, an equal size means that no occurrence
  // was lost in the joins.
  ASSERT_EQ(linhas.size(), int(kOcorrencias.size()));
  for (const auto& o : kOcorrencias) {
    SCOPED_TRACE("ocorrência " + std::to_string(o.Id));
    // The fallback is -1 because 0 is a real situation; a missing row would otherwise pass as
    // pending.
    EXPECT_EQ(linhas.value(o.Id, -1), o.Esperado);
  }
}

TEST_P(KivConsultaAgenda, SituacaoAoLongoDosDias) {
  // Occurrence 3 (open) and 4 (finished the day before), both due 2026-03-05, seen on several days: the finished
  // one stays on time for good; the open one turns overdue the day after its due date.
  struct Caso {
    QDateTime Agora;
    int Aberta, Concluida;
  };
  // The two middle cases mark the change: at 23:59 on March 5 occurrence 3 is still pending (0),
  // one minute later, at 00:00 on March 6, it is overdue (1). The case in 2027 shows that the
  // finished one keeps situation 2 however much time passes.
  for (const Caso& c : {Caso{DH(3, 4, 9), 0, 2}, Caso{DH(3, 5, 23, 59), 0, 2}, Caso{DH(3, 6, 0), 1, 2},
                        Caso{QDateTime(QDate(2027, 1, 1), QTime(12, 0)), 1, 2}}) {
    SCOPED_TRACE(c.Agora.toString(Qt::ISODate).toStdString());
    // Must come before the query is built, as the situation depends on the fixed clock. It
    // replaces the time set in SetUp.
    Nutil::FixarRelogio(c.Agora);
    TnFiltro f = FiltroVazio();
    f.OcorrenciaIds = QStringLiteral("3;4");
    const QMap<qint64, int> linhas = Consultar(f, kAdmin);
    EXPECT_EQ(linhas.value(3, -1), c.Aberta);
    EXPECT_EQ(linhas.value(4, -1), c.Concluida);
  }
}

TEST_P(KivConsultaAgenda, FiltroPorSituacao) {
  struct Caso {
    const char* Nome;
    bool Pendente, EmAtraso, NoPrazo, ConcluidaEmAtraso;
  };
  for (const Caso& c : {Caso{"pendentes", true, false, false, false}, Caso{"em atraso", false, true, false, false},
                        Caso{"concluídas no prazo", false, false, true, false},
                        Caso{"concluídas em atraso", false, false, false, true},
                        Caso{"pendentes e em atraso", true, true, false, false},
                        Caso{"todas", true, true, true, true}}) {
    SCOPED_TRACE(c.Nome);
    TnFiltro f = FiltroVazio();
    f.SituacaoPendente = c.Pendente;
    f.SituacaoEmAtraso = c.EmAtraso;
    f.SituacaoConcluidaNoPrazo = c.NoPrazo;
    f.SituacaoConcluidaEmAtraso = c.ConcluidaEmAtraso;
    // The position in this array is the value of STATUSBANCO: 0 pending, 1 overdue, 2 finished on
    // time, 3 finished late. Another order would pick the wrong rows below.
    const bool escolhida[] = {c.Pendente, c.EmAtraso, c.NoPrazo, c.ConcluidaEmAtraso};
    TnIds esperados;
    for (const auto& o : kOcorrencias)
      if (escolhida[o.Esperado]) esperados.push_back(o.Id);
    // For "em atraso" only occurrence 3 remains, for "concluídas em atraso" 6 and 8. Occurrence 8
    // gets there by its forced status, so the filter has to use the computed situation and not the
    // dates.
    EXPECT_EQ(Ids(f), esperados);
    EXPECT_EQ(Contar(f, kAdmin), int(esperados.size()));
  }
}

TEST_P(KivConsultaAgenda, ListaDeSituacoesNaOrdemDoFiltro) {
  TnUsuarioLogadoEscopo logado(kAdmin);
  TnFiltro f = FiltroVazio();
  f.SituacaoPendente = f.SituacaoEmAtraso = true;
  EXPECT_EQ(TnKivGeradorSqlConsultaAgenda(f, false).GetWhereSqlOcorrencias(true),
            QStringLiteral(" where (STATUSBANCO in (0,1))"));
  f.SituacaoConcluidaNoPrazo = f.SituacaoConcluidaEmAtraso = true;
  // The generator works on its own copy of the filter, so a new one is needed after the flags have
  // changed.
  TnKivGeradorSqlConsultaAgenda gerador(f, false);
  // The codes are listed in a fixed order, pending, finished late, finished on time, overdue, and
  // not by number. The comparison is on the exact text, so changing the order fails here although
  // the rows would be the same.
  EXPECT_EQ(gerador.GetWhereSqlOcorrencias(true), QStringLiteral(" where (STATUSBANCO in (0,3,2,1))"));
  EXPECT_TRUE(gerador.BuildSqlCountOcorrencias().contains(QStringLiteral("STATUSBANCO in (0,3,2,1)")));
  // Without the status join there is nothing to compare the situation with.
  EXPECT_EQ(gerador.GetWhereSqlOcorrencias(false), QString());
  // The write-off query is built from the same filter with all four situations chosen and must
  // still leave them out.
  EXPECT_FALSE(gerador.BuildSqlOcorrenciasBaixaAutomatica().contains(QStringLiteral("STATUSBANCO")));
}

// ---------------------------------------------------------------------------------------------------------------
// Access through permission groups and responsibility

TEST_P(KivConsultaAgenda, AcessoPorGruposDePermissaoEResponsaveis) {
  struct Caso {
    const char* Nome;
    TnConfiguracaoUsuario Usuario;
    TnIds Esperados;
  };
  // All rows of establishment 10/1 under flow 100 that have no responsible user, plus 22 and 28.
  // Number 22 lies in company 20 and comes in only because Ana is responsible for it.
  const TnIds anaGrupo{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 28, 30, 31, 32};
  const Caso casos[] = {
      {"administrador", kAdmin, Todas()},
      {"todos os direitos", Usuario(5, true), Todas()},
      // group: 10/1 and flow 100, plus 22 (responsible elsewhere) and 28 (reviewer of the flow); not 20 (flow
      // outside the group), 21/23/25 (company outside), 24/26 (assigned to others only), 23 ("11,21" is not 1)
      {"Ana", kAna, anaGrupo},
      // may see occurrences of other users: 24 and 26 join in; companies and flows still limit
      {"Ana com direito sobre terceiros", Usuario(1, false, 0x1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 24, 26, 28, 30, 31, 32}},
      {"Bruno sem grupo", kBruno, {24, 28}},
      {"Carla, grupo sem empresas nem fluxos", kCarla, {25}},
      {"usuário 12", Usuario(12), {25}},
      // code 0 without the flag is a user like any other: no group, responsible for nothing
      {"código 0 sem todos os direitos", Usuario(0, false), {}},
      {"código 0 sem todos os direitos, com direito sobre terceiros", Usuario(0, false, 0x1), {}},
  };
  // Each user is checked with an empty filter, so the access rules alone decide. Bruno gets 24 and
  // 28 because "2" is in their lists; Carla and user 12 both get 25, whose list is "3,12".
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Ids(FiltroVazio(), c.Usuario), c.Esperados);
    EXPECT_EQ(Contar(FiltroVazio(), c.Usuario), int(c.Esperados.size()));
  }
}

TEST_P(KivConsultaAgenda, FiltroVazioSemWhereParaQuemTemTodosOsDireitos) {
  TnFiltro f = FiltroVazio();
  {
    TnUsuarioLogadoEscopo logado(kAdmin);
    TnKivGeradorSqlConsultaAgenda gerador(f, false);
    EXPECT_EQ(gerador.GetWhereSqlOcorrencias(true), QString());
    // Nothing may follow the FROM part, neither a condition nor an ORDER BY.
    EXPECT_TRUE(gerador.BuildSqlOcorrencias().endsWith(gerador.GetFromSqlOcorrencias(true)));
  }
  {
    // Only the access piece: the three parts for user 2 and nothing else.
    TnUsuarioLogadoEscopo logado(kBruno);
    // An empty filter still gives a WHERE for a user without all rights. Its parts ask for an
    // allowed company, an allowed flow and the user's place among the responsible users.
    const QString where = TnKivGeradorSqlConsultaAgenda(f, false).GetWhereSqlOcorrencias(true);
    EXPECT_TRUE(where.startsWith(QStringLiteral(" where (")));
    EXPECT_TRUE(where.contains(QStringLiteral("PE.CODIGOEMPRESA IS NOT NULL")));
    EXPECT_TRUE(where.contains(QStringLiteral("PFO.fluxoid IS NOT NULL")));
    // The commas around the code make the match exact: '%,2,%' finds 2 in ",2," but not in ",12,"
    // or ",21,". In the same way "11,21" does not count as user 1.
    EXPECT_TRUE(where.contains(QStringLiteral("'%,2,%' ESCAPE '\\'")));
    // The absence of a date range and of a situation shows that an empty filter adds no condition
    // of its own.
    EXPECT_FALSE(where.contains(QStringLiteral("BETWEEN"), Qt::CaseInsensitive));
    EXPECT_FALSE(where.contains(QStringLiteral("STATUSBANCO")));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Filters

TEST_P(KivConsultaAgenda, Filtros) {
  struct Caso {
    const char* Nome;
    std::function<void(TnFiltro&)> Ajustar;
    TnIds Esperados;
    // False means that ids in the filter name templates: procedure 1002 is a copy and finds
    // nothing. True makes them name the copies, and the same filter finds 21, 22, 23 and 25. It
    // stands last so that most cases can leave it out.
    bool Absoluto = false;
  };
  using T = TnKivAgendaFiltroDataTipo;
  const TnIds todas = Todas();
  const std::vector<Caso> casos = {
      {"vencimento legal num dia", [](TnFiltro& f) { f.DataInicial = f.DataFinal = Data(3, 5); }, {3, 4, 5, 6, 9}},
      // 10 is due today at 08:00: the day counts, not the time
      {"vencimento hoje", [](TnFiltro& f) { f.DataInicial = f.DataFinal = Data(3, 10); }, {2, 10}},
      {"sem data final não filtra", [](TnFiltro& f) { f.DataInicial = Data(3, 1); }, todas},
      // typed as "no end": the day after it cannot be written, and nothing lies after it
      {"data final 31/12/9999",
       [](TnFiltro& f) {
         f.DataInicial = Data(3, 1);
         f.DataFinal = QDate(9999, 12, 31);
       },
       todas},
      {"competência final 31/12/9999",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroCompetencia;
         f.CompetenciaInicial = Data(2, 1);
         // Only occurrence 1 has a competence from February on. Most rows have none, and NULL
         // satisfies no comparison, so they drop out here, while the due date case above keeps
         // every row because each has a legal date.
         f.CompetenciaFinal = QDate(9999, 12, 31);
       },
       {1}},
      {"sem data inicial, só o limite superior", [](TnFiltro& f) { f.DataFinal = Data(3, 10); }, {2, 3, 4, 5, 6, 9, 10}},
      {"vencimento interno",
       [](TnFiltro& f) {
         // Only occurrence 1 has an internal date, March 12. Its legal date is March 20, so it
         // would not be found if the flag were ignored.
         f.FiltrarVencimentoInterno = true;
         f.DataInicial = Data(3, 11);
         f.DataFinal = Data(3, 13);
       },
       {1}},
      {"tipo vencimento legal",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::DataVencimentoLegal;
         f.FiltrarVencimentoInterno = true;  // the kind names the column
         // Occurrence 1 is due internally on this same day and must not appear, which shows that
         // the legal date is compared in spite of the flag.
         f.DataInicial = f.DataFinal = Data(3, 12);
       },
       {30, 31, 32}},
      {"tipo vencimento interno",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::DataVencimentoInterno;
         // The flag for the internal date is off here; the kind of date alone chooses the column.
         f.DataInicial = f.DataFinal = Data(3, 12);
       },
       {1}},
      {"próximos 2 dias",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroVencimentoProximosXDias;
         // Today is March 10 and two more days reach March 12, both ends included: 2 and 10 are
         // due on the first day, 30, 31 and 32 on the last.
         f.QuantidadeDias = 2;
         f.DataInicial = f.DataFinal = Data(1, 1);  // replaced by today .. today + 2
       },
       {2, 10, 30, 31, 32}},
      {"abertura do chamado",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroDataAberturaAtendimento;
         // Ticket 4711 was opened on this day at 16:45, so the final date has to cover the whole
         // day and not stop at midnight.
         f.DataInicial = f.DataFinal = Data(3, 2);
       },
       {30}},
      {"conclusão no dia, à tarde",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroDataConclusaoAtendimento;
         // Occurrence 5 was finished at 15:30 on this day. Occurrence 4, finished on March 4,
         // shows that the lower limit holds as well.
         f.DataInicial = f.DataFinal = Data(3, 5);
       },
       {5}},
      {"conclusão em dois dias",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroDataConclusaoAtendimento;
         f.DataInicial = Data(3, 8);
         // Occurrence 9 was finished on March 8, and 7 and 8 on March 9 at 11:00, so the last day
         // of a longer range also counts in full.
         f.DataFinal = Data(3, 9);
       },
       {7, 8, 9}},
      {"competência ignora as datas",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroCompetencia;
         f.CompetenciaInicial = Data(1, 1);
         f.CompetenciaFinal = Data(2, 28);
         // No row with competence January is due on March 20, so occurrence 3 would be lost if
         // this range were applied.
         f.DataInicial = f.DataFinal = Data(3, 20);
       },
       {1, 3}},
      {"competência com meses",
       [](TnFiltro& f) {
         f.TipoFiltroData = T::agendaFiltroCompetencia;
         f.CompetenciaInicial = Data(2, 1);
         f.CompetenciaFinal = Data(2, 1);
         // The competence range alone leaves occurrence 1. It is also due in March, so adding that
         // month must not remove it.
         f.Periodos = {Data(3, 31)};
       },
       {1}},
      {"meses de abril", [](TnFiltro& f) { f.Periodos = {Data(4, 15)}; }, {11}},
      {"fevereiro ou abril", [](TnFiltro& f) { f.Periodos = {Data(2, 1), Data(4, 30)}; }, {11}},
      {"departamento", [](TnFiltro& f) { f.DepartamentoId = 2; }, {20, 25}},
      {"lista de empresas vence a seleção digitada",
       [](TnFiltro& f) {
         f.AddCodigoEmpresa(20);
         // The two settings contradict each other on purpose. If the typed text were used, rows of
         // company 10 would come back instead of those of company 20.
         f.CodigoEmpresaIncl = QStringLiteral("10");
       },
       {21, 22, 23, 25}},
      {"empresas digitadas", [](TnFiltro& f) { f.CodigoEmpresaIncl = QStringLiteral("15..25"); }, {21, 22, 23, 25}},
      {"empresa e estabelecimento",
       [](TnFiltro& f) {
         f.CodigoEmpresaIncl = QStringLiteral("10");
         // Establishment 10/2 does not exist, so the empty result shows that company and
         // establishment must both match.
         f.AddCodigoEstab(2);
       },
       {}},
      {"procedimento modelo", [](TnFiltro& f) { f.ProcedimentoId = 1000; }, todas},
      {"procedimento digitado pela cópia não acha", [](TnFiltro& f) { f.ProcedimentoIncl = QStringLiteral("1002"); }, {}},
      {"procedimento pela cópia com id absoluto", [](TnFiltro& f) { f.ProcedimentoIncl = QStringLiteral("1002"); },
       {21, 22, 23, 25}, true},
      {"fluxo modelo", [](TnFiltro& f) { f.Fluxos = QStringLiteral("200"); }, {20, 25}},
      {"fluxo pela cópia com id absoluto", [](TnFiltro& f) { f.Fluxos = QStringLiteral(" 103 "); }, {28}, true},
      {"atividade modelo", [](TnFiltro& f) { f.Atividades = QStringLiteral("6000"); }, {20, 25}},
      // no responsible user at all, or 3 or 12 among them; "13" and "11,21" do not hold 3 or 12... nor "1"
      {"responsáveis 3 e 12",
       [](TnFiltro& f) { f.Funcionarios = {3, 12}; },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 25, 30, 31, 32}},
      {"responsável 1", [](TnFiltro& f) { f.Funcionarios = {1}; },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 30, 31, 32}},
      {"somente reabertas", [](TnFiltro& f) { f.SomenteReabertas = true; }, {32}},
      {"códigos de ocorrência", [](TnFiltro& f) { f.OcorrenciaIds = QStringLiteral("1; 3..5"); }, {1, 3, 4, 5}},
      {"situação do atendimento", [](TnFiltro& f) { f.StatusAtendimento = QStringLiteral("2"); }, {31}},
      {"filtros combinados",
       [](TnFiltro& f) {
         f.DataInicial = Data(3, 1);
         f.DataFinal = Data(3, 31);
         f.DepartamentoId = 1;
         f.AddCodigoEmpresa(10);
         // Takes out the pending and overdue rows of company 10 as well as 6 and 8, which were
         // finished late.
         f.SituacaoConcluidaNoPrazo = true;
         // Template 5000 stands for both 5001 and 5003. Occurrence 28 belongs to 5003 but is
         // pending, so the situation has already removed it.
         f.Atividades = QStringLiteral("5000");
       },
       {4, 5, 7, 9}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // A new filter for each case, so that settings of one case cannot reach the next.
    TnFiltro f = FiltroVazio();
    c.Ajustar(f);
    EXPECT_EQ(Ids(f, kAdmin, c.Absoluto), c.Esperados);
  }
}

TEST_P(KivConsultaAgenda, ProximosDiasNaoMudaOFiltroDoChamador) {
  TnUsuarioLogadoEscopo logado(kAdmin);
  TnFiltro f = FiltroVazio();
  f.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroVencimentoProximosXDias;
  f.QuantidadeDias = 5;
  TnKivGeradorSqlConsultaAgenda gerador(f, false);
  gerador.BuildSqlOcorrencias();
  EXPECT_EQ(gerador.Filtro().DataInicial, Data(3, 10));
  // March 10 plus 5 days. The range is written into the filter of the generator, where it can be
  // read after building.
  EXPECT_EQ(gerador.Filtro().DataFinal, Data(3, 15));
  // The caller's filter still has no dates. If it were changed, a filter kept for another day
  // would carry the old range along.
  EXPECT_FALSE(f.DataInicial.isValid());
}

TEST_P(KivConsultaAgenda, ChamadosNaoLidosSubstituemTodosOsFiltros) {
  TnFiltro f = FiltroVazio();
  // None of these settings fits occurrence 30, which belongs to company 10, is due on March 12, is
  // pending and was never reopened. It can only be found if the unread flag replaces them all.
  f.AddCodigoEmpresa(20);
  f.DataInicial = Data(4, 1);
  f.DataFinal = Data(4, 30);
  f.SituacaoConcluidaEmAtraso = true;
  f.SomenteReabertas = true;
  f.SomenteChamadosNaoLidos = true;
  // Ana has not read 4711; she has read 4712, which Bruno has not. Companies, dates, situations and access are
  // all ignored.
  EXPECT_EQ(Ids(f, kAna), (TnIds{30}));
  // Bruno has no group and is not responsible for occurrence 31, so the unread notice alone brings
  // it up.
  EXPECT_EQ(Ids(f, kBruno), (TnIds{31}));
  // Carla is no recipient of any notice, which gives an empty list and not a return to the other
  // filters.
  EXPECT_EQ(Ids(f, kCarla), TnIds{});

  TnUsuarioLogadoEscopo logado(kAna);
  const QString zero =
      Nutil::ValorParaSQL(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), TnFieldType::ftDateTime);
  // The exact text is compared, down to the spaces and the zero date in the form of the database
  // in use. No access condition is joined to it, although Ana does not have all rights.
  EXPECT_EQ(TnKivGeradorSqlConsultaAgenda(f, false).GetWhereSqlOcorrencias(true),
            QStringLiteral(" where KIVOATIVIDADEOCORRENCIAS.NROCHAMADO IN (select DISTINCT AV.NROCHAMADOVEXTA from "
                           "DVWAVISO AV JOIN DVWAVISODESTIN AVD ON AVD.TIPODVWAVISO=AV.TIPODVWAVISO AND "
                           "AVD.NUMERODVWAVISO=AV.NUMERODVWAVISO AND AVD.CODIGOUSUARIO=1 WHERE AV.TIPODVWAVISO='Q' "
                           "AND AVD.DATAHORALEITURA=") +
                zero + QStringLiteral(") "));
}

TEST_P(KivConsultaAgenda, SelecaoMalFormadaLevantaErro) {
  TnUsuarioLogadoEscopo logado(kAdmin);
  // Each function spoils a different text field. The other tests show what is accepted: numbers,
  // lists with semicolons, ranges such as "3..5", and blanks around a number. A blank between two
  // numbers, as in "10 20", is an error.
  const std::vector<std::function<void(TnFiltro&)>> ajustes = {
      [](TnFiltro& f) { f.OcorrenciaIds = QStringLiteral("1) or (1=1"); },
      [](TnFiltro& f) { f.StatusAtendimento = QStringLiteral("1;x"); },
      [](TnFiltro& f) { f.Atividades = QStringLiteral("5000'"); },
      [](TnFiltro& f) { f.Fluxos = QStringLiteral("1..%"); },
      [](TnFiltro& f) { f.ProcedimentoIncl = QStringLiteral("abc"); },
      [](TnFiltro& f) { f.CodigoEmpresaIncl = QStringLiteral("10 20"); },
      [](TnFiltro& f) { f.CodigoEstabIncl = QStringLiteral("_"); },
  };
  for (size_t i = 0; i < ajustes.size(); ++i) {
    SCOPED_TRACE(i);
    TnFiltro f = FiltroVazio();
    ajustes[i](f);
    TnKivGeradorSqlConsultaAgenda gerador(f, false);
    // Only the building of the SQL may throw. The generator is created outside the macro, so an
    // exception from its constructor would fail the test; with the exception raised here, no
    // statement reaches the database.
    EXPECT_THROW(gerador.BuildSqlOcorrencias(), Exception);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Columns

TEST_P(KivConsultaAgenda, ColunasDaLinha) {
  TnUsuarioLogadoEscopo logado(kAdmin);
  TnFiltro f = FiltroVazio();
  f.OcorrenciaIds = QStringLiteral("6;31;32;4");
  TnKivGeradorSqlConsultaAgenda gerador(f, false);
  auto ds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  // This is the full row of the first generator; the second one returns 41 columns. A column added
  // to the query has to be counted here too.
  EXPECT_EQ(ds->FieldCount(), 54);
  // Stops the test if a join doubles a row, which is most likely for occurrence 6 with its two
  // finishing movements at the same moment.
  ASSERT_EQ(ds->RecordCount(), 4);

  // An assertion, because after a failed search the checks below would read the fields of some
  // other row.
  ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), {31}));
  EXPECT_EQ(ds->FieldByName("AUTORABERTURA").AsString(), QStringLiteral("1 - Ana Lima"));
  EXPECT_EQ(ds->FieldByName("USUARIOVEXTA").AsString(), QStringLiteral("Cliente - cliente@exemplo.com"));
  EXPECT_EQ(ds->FieldByName("ATIVID").AsLargeInt(), 5001);
  // Ids come in pairs, the copy used by the company and the template it was made from: here 5001
  // and 5000, below 101 and 100 for the flow, and 1001 and 1000 for the procedure.
  EXPECT_EQ(ds->FieldByName("ATIVOWNERID").AsLargeInt(), 5000);
  EXPECT_EQ(ds->FieldByName("FLUXOID").AsLargeInt(), 101);
  EXPECT_EQ(ds->FieldByName("FLUXOOWNERID").AsLargeInt(), 100);
  EXPECT_EQ(ds->FieldByName("PROCID").AsLargeInt(), 1001);
  EXPECT_EQ(ds->FieldByName("PROCOWNERID").AsLargeInt(), 1000);
  EXPECT_EQ(ds->FieldByName("CONFID").AsLargeInt(), 1);
  EXPECT_EQ(ds->FieldByName("GRUPOID").AsLargeInt(), 0);
  EXPECT_EQ(ds->FieldByName("EMPCODIGOEMPRESA").AsInteger(), 10);
  EXPECT_EQ(ds->FieldByName("EMPNOMEESTABCOMPLETO").AsString(), QStringLiteral("Alfa Comércio Ltda"));
  EXPECT_EQ(ds->FieldByName("DEPARTDESCRDPTOESCRIT").AsString(), QStringLiteral("Fiscal"));
  EXPECT_EQ(ds->FieldByName("ATIVTEMPOESTIMADOHORAS").AsInteger(), 2);
  EXPECT_EQ(ds->FieldByName("ATIVTEMPOESTIMADOMINUTOS").AsInteger(), 30);
  // 0 because no document search is recorded for this occurrence; occurrence 4, which has two,
  // gives 1.
  EXPECT_EQ(ds->FieldByName("BAIXAAUTOMATICA").AsInteger(), 0);
  EXPECT_TRUE(ds->FieldByName("CONCLUIDOPOR").IsNull());

  // Two finishing rows at the same moment: one line, the later row's user. The time spent is the conclusion time.
  ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), {6}));
  // Movements 2 and 3 share 09:30 on March 6, so the higher id decides and names user 2. Movement
  // 4 is later still, but its type is 2 and only type 0 finishes an occurrence.
  EXPECT_EQ(ds->FieldByName("CONCLUIDOPOR").AsString(), QStringLiteral("bruno"));
  EXPECT_EQ(ds->FieldByName("ATIVTEMPOESTIMADOHORAS").AsInteger(), 3);
  EXPECT_EQ(ds->FieldByName("ATIVTEMPOESTIMADOMINUTOS").AsInteger(), 45);

  ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), {4}));
  EXPECT_EQ(ds->FieldByName("CONCLUIDOPOR").AsString(), QStringLiteral("ana"));
  EXPECT_EQ(ds->FieldByName("BAIXAAUTOMATICA").AsInteger(), 1);

  // Reopened: no conclusion user, although it was finished once.
  ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), {32}));
  // The history holds a movement of type 0 by user 3 on March 1 and one of type 1 on March 2. The
  // first must no longer be shown once the occurrence is open again.
  EXPECT_TRUE(ds->FieldByName("CONCLUIDOPOR").IsNull());
  EXPECT_EQ(ds->FieldByName("REABERTA").AsInteger(), 1);
}

TEST_P(KivConsultaAgenda, SituacaoDosDocumentos) {
  // One value per occurrence, also with two searches (a sub-select that gave a row per search would fail on
  // PostgreSQL): 4 mixed, 6 pending, 7 filed, 8 not on the portal yet, 1 without searches.
  TnUsuarioLogadoEscopo logado(kAdmin);
  TnFiltro f = FiltroVazio();
  f.OcorrenciaIds = QStringLiteral("1;4;6;7;8");
  TnKivGeradorSqlConsultaAgenda2 gerador(f, false);
  auto ds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  // The row of the second generator is shorter but carries STATUSDOCUMENTOS, which this test is
  // about.
  EXPECT_EQ(ds->FieldCount(), 41);
  // QVariant keeps NULL apart from 0, since 0 means that the documents are filed.
  QMap<qint64, QVariant> documentos;
  for (ds->First(); !ds->Eof(); ds->Next())
    documentos.insert(ds->FieldByName("ID").AsLargeInt(), ds->FieldByName("STATUSDOCUMENTOS").IsNull()
                                                              ? QVariant()
                                                              : QVariant(ds->FieldByName("STATUSDOCUMENTOS").AsInteger()));
  // Needed for the check of occurrence 1 as well: a missing key also gives an invalid QVariant, so
  // only the size proves that its row was there.
  ASSERT_EQ(documentos.size(), 5);
  EXPECT_FALSE(documentos.value(1).isValid());
  // One search is filed (0) and the other has no document yet (1). States that differ are not
  // ranked but give a value of their own, 3.
  EXPECT_EQ(documentos.value(4), QVariant(3));
  EXPECT_EQ(documentos.value(6), QVariant(2));
  EXPECT_EQ(documentos.value(7), QVariant(0));
  EXPECT_EQ(documentos.value(8), QVariant(1));
}

TEST_P(KivConsultaAgenda, DocumentosDaBaixaAutomatica) {
  // One line of the write-off list, that is one document of a search for an occurrence. Botoes
  // uses the codes 0 for filed, 1 for not on the portal and 2 for pending.
  struct Linha {
    qint64 Ocorrencia;
    QString Pesquisa;
    int Botoes;
    bool operator==(const Linha&) const = default;
  };
  auto consultar = [](const TnFiltro& AFiltro, const TnConfiguracaoUsuario& AUsuario) {
    TnUsuarioLogadoEscopo logado(AUsuario);
    TnKivGeradorSqlConsultaAgenda2 gerador(AFiltro, false);
    auto ds = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrenciasBaixaAutomatica());
    std::vector<Linha> r;
    for (ds->First(); !ds->Eof(); ds->Next())
      r.push_back({ds->FieldByName("CODKATIVIDADEOCORRENCIA").AsLargeInt(), ds->FieldByName("NOMEPESQUISA").AsString(),
                   ds->FieldByName("BOTOES").AsInteger()});
    // Sorting here makes the comparison independent of the order the database returns. Botoes is
    // not part of the key, which does no harm as long as lines with the same occurrence and search
    // also have the same state.
    std::sort(r.begin(), r.end(), [](const Linha& a, const Linha& b) {
      return std::tie(a.Ocorrencia, a.Pesquisa) < std::tie(b.Ocorrencia, b.Pesquisa);
    });
    return r;
  };
  TnFiltro f = FiltroVazio();
  // Only pending occurrences are asked for: the write-off list ignores situations.
  f.SituacaoPendente = true;
  // Occurrence 4 appears once per search, unlike in the agenda, where both are summed up in one
  // value. Numbers 4, 6, 7 and 8 are all finished, so they would vanish if the pending flag were
  // applied.
  const std::vector<Linha> esperadas = {{4, "Guia DARF", 0}, {4, "Recibo DCTF", 1}, {6, "Guia DARF", 2},
                                        {7, "Guia DARF", 0}, {8, "Recibo DCTF", 1}};
  EXPECT_TRUE(consultar(f, kAdmin) == esperadas);
  // The access rules still apply: Bruno sees none of these occurrences.
  EXPECT_TRUE(consultar(f, kBruno).empty());
  // The range includes both ends. Unlike the situations, the selection of occurrences does limit
  // this list.
  f.OcorrenciaIds = QStringLiteral("6..7");
  EXPECT_TRUE(consultar(f, kAdmin) == (std::vector<Linha>{{6, "Guia DARF", 2}, {7, "Guia DARF", 0}}));
  // A search listed twice with the same document is one row; another document of the search is a row of its own;
  // a state other than filed or pending shows as a document not on the portal.
  for (const char* p : {"10, 7, 'oz-3', 'Filed'", "10, 6, 'oz-4', 'Pending'", "11, 7, 'oz-5', 'Rejected'"})
    Exec(QStringLiteral("INSERT INTO KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA, IDOZI, "
                        "STATUSARQUIVO) VALUES (%1)")
             .arg(p));
  // The second 'oz-3' row for occurrence 7 is merged with the first. The new 'oz-4' gives
  // occurrence 6 a second line with the same code 2, as 'Pending' counts like a missing state, and
  // 'Rejected' becomes 1.
  EXPECT_TRUE(consultar(f, kAdmin) == (std::vector<Linha>{{6, "Guia DARF", 2},
                                                           {6, "Guia DARF", 2},
                                                           {7, "Guia DARF", 0},
                                                           {7, "Recibo DCTF", 1}}));
}

// Tests written with TEST_P run only when their suite is instantiated with parameters, so without
// this line none of the cases above would be executed.
KIV_TESTE_BANCO(KivConsultaAgenda);

// ---------------------------------------------------------------------------------------------------------------

TEST(KivFiltroAgendaVazio, LimpaOFiltroEMantemCompetenciaPeriodosEAtendimento) {
  // Fields get values that differ from the cleared ones; otherwise a field the function forgot
  // would look cleared. No database is needed, so this is a plain TEST outside the fixture.
  TnFiltro f;
  f.TipoFiltroData = TnKivAgendaFiltroDataTipo::DataVencimentoInterno;
  f.QuantidadeDias = 9;
  f.FiltrarVencimentoInterno = true;
  f.DataInicial = Data(1, 1);
  f.DataFinal = Data(1, 2);
  f.FiltrarCompetencia = true;
  f.CompetenciaInicial = Data(2, 1);
  f.CompetenciaFinal = Data(3, 1);
  f.Periodos = {Data(4, 1)};
  f.AddCodigoEmpresa(1);
  f.AddCodigoEstab(2);
  f.CodigoEmpresaIncl = f.CodigoEstabIncl = f.ProcedimentoIncl = QStringLiteral("1");
  f.ProcedimentoId = f.DepartamentoId = 7;
  f.Fluxos = f.Atividades = f.OcorrenciaIds = QStringLiteral("3");
  f.Funcionarios = {4};
  f.SituacaoPendente = f.SituacaoEmAtraso = f.SituacaoConcluidaNoPrazo = f.SituacaoConcluidaEmAtraso = true;
  f.SomenteReabertas = f.SomenteChamadosNaoLidos = true;
  f.StatusAtendimento = QStringLiteral("1;2");
  // Set to false because true is the cleared value of this flag, the reverse of the others.
  f.ExibirNotaPrivada = false;

  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(f);

  // Clearing picks the ordinary due date as the kind of date, so a filter that was set to internal
  // dates returns to the default column.
  EXPECT_EQ(f.TipoFiltroData, TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento);
  EXPECT_EQ(f.QuantidadeDias, 0);
  EXPECT_FALSE(f.FiltrarVencimentoInterno);
  EXPECT_FALSE(f.DataInicial.isValid());
  EXPECT_FALSE(f.DataFinal.isValid());
  EXPECT_TRUE(f.CodigoEmpresaList.isEmpty() && f.CodigoEstabList.isEmpty());
  EXPECT_TRUE(f.CodigoEmpresaIncl.isEmpty() && f.CodigoEstabIncl.isEmpty() && f.ProcedimentoIncl.isEmpty());
  EXPECT_EQ(f.ProcedimentoId, 0);
  EXPECT_EQ(f.DepartamentoId, 0);
  EXPECT_TRUE(f.Fluxos.isEmpty() && f.Atividades.isEmpty() && f.OcorrenciaIds.isEmpty() && f.Funcionarios.isEmpty());
  EXPECT_FALSE(f.SituacaoPendente || f.SituacaoEmAtraso || f.SituacaoConcluidaNoPrazo || f.SituacaoConcluidaEmAtraso);
  EXPECT_FALSE(f.SomenteReabertas || f.SomenteChamadosNaoLidos);
  EXPECT_TRUE(f.ExibirNotaPrivada);
  // kept
  EXPECT_TRUE(f.FiltrarCompetencia);
  // Whoever reuses a cleared filter has to reset competence, months and ticket states separately,
  // or they go on limiting the query.
  EXPECT_EQ(f.CompetenciaInicial, Data(2, 1));
  EXPECT_EQ(f.CompetenciaFinal, Data(3, 1));
  EXPECT_EQ(f.Periodos, QList<QDate>{Data(4, 1)});
  EXPECT_EQ(f.StatusAtendimento, QStringLiteral("1;2"));
}

TEST(KivFiltroAgendaVazio, SituacoesNaOrdemPendenteAtrasadaNoPrazoEmAtraso) {
  TnFiltro f;
  // No chosen situation gives an empty text, which means no condition at all: an empty filter
  // lists every situation, not none.
  EXPECT_EQ(TnKivGeradorSqlConsultaAgenda::SituacoesSelecionadasSql(f), QString());
  f.SituacaoEmAtraso = f.SituacaoConcluidaNoPrazo = true;
  // Finished on time (2) comes before overdue (1) although it was assigned second, so the order is
  // set by the function and not by the caller.
  EXPECT_EQ(TnKivGeradorSqlConsultaAgenda::SituacoesSelecionadasSql(f), QStringLiteral("2,1"));
  f.SituacaoPendente = f.SituacaoConcluidaEmAtraso = true;
  EXPECT_EQ(TnKivGeradorSqlConsultaAgenda::SituacoesSelecionadasSql(f), QStringLiteral("0,3,2,1"));
}

}  // namespace
