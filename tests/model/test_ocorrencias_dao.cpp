// The occurrence data access on a small office, on SQLite and PostgreSQL: files of activities and occurrences,
// attaching and detaching (a detached file goes only when nothing else names it; a failing attach undoes itself
// whole), responsible users of occurrences and tickets (the ticket number compared as text), the history and who
// sees which rows, the movement data of one occurrence, the agenda lists, the traffic-light counts on a fixed clock
// and the existence checks. Occurrence, history and file ids lie beyond 32 bits.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QSet>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using Nutiltexto::Latin1;

namespace {

// Every date in these tests falls in 2026, so a case gives only month and day; the one exception
// is the far end of the calendar in the existence checks.
QDate Data(int AMes, int ADia) { return QDate(2026, AMes, ADia); }
QDateTime DH(int AMes, int ADia, int AHora = 0) { return QDateTime(Data(AMes, ADia), QTime(AHora, 0)); }

// Today is 2026-03-10, mid-morning.
const QDateTime kAgora = DH(3, 10, 10);

// The three bases differ as well as being large: id 30 is 30000000000030 as an occurrence and
// 40000000000030 as a history, so an id passed to the wrong kind of lookup matches no row instead
// of matching by chance.
constexpr qint64 kOc = 30000000000000LL;    // occurrence ids
constexpr qint64 kHist = 40000000000000LL;  // history ids
constexpr qint64 kArq = 50000000000000LL;   // stored file ids
qint64 IdOcorrencia(int n) { return kOc + n; }
qint64 IdHistorico(int n) { return kHist + n; }
qint64 IdArquivo(int n) { return kArq + n; }

using Nfixtures::Exec;
using Nfixtures::Literal;
// An invalid date stands for "not set" and is written as SQL NULL, which lets a row of the table
// below leave out the dates it does not have.
QString Opt(const QDateTime& AValor) { return AValor.isValid() ? Literal(AValor) : QStringLiteral("NULL"); }
// An empty text becomes NULL, never an empty string in the column. "0" is not empty and is stored
// as it stands, which the history flags depend on.
QString Opt(const QString& AValor) { return AValor.isEmpty() ? QStringLiteral("NULL") : Literal(AValor); }

// One row of KIVOATIVIDADEOCORRENCIAS. The designated initialisers below name only what a case
// needs; the rest keeps these defaults, so an omitted field means activity 5001, or NULL for a
// date or a text.
struct TnOcorrencia {
  int N = 0;
  qint64 Atividade = 5001;
  QDateTime Legal{};
  QDateTime Interno{};
  QDateTime Finalizacao{};
  QString Responsaveis{};
  QString IdChamado{};
  QString NroChamado{};
};

// Activity 5001 "DCTF" (Saturday not a working day) and 5002 "Folha" (Saturday a working day) in flow 101 of
// configuration 1; 5009 in flow 102 of configuration 2 has no occurrence.
const std::vector<TnOcorrencia> kOcorrencias = {
    // traffic light, by the legal due date
    {.N = 1, .Legal = DH(3, 10), .Responsaveis = "1"},
    {.N = 2, .Atividade = 5002, .Legal = DH(3, 10, 8)},  // nobody responsible; due today at a time of day
    {.N = 3, .Legal = DH(3, 10), .Responsaveis = "2"},
    {.N = 14, .Legal = DH(3, 10), .Responsaveis = "2"},
    {.N = 4, .Legal = DH(3, 10), .Finalizacao = DH(3, 10, 9), .Responsaveis = "1"},
    {.N = 5, .Legal = DH(3, 9), .Interno = DH(3, 7), .Responsaveis = "1"},
    {.N = 6, .Legal = DH(2, 1), .Responsaveis = "11,21"},  // "1" is no whole item of it
    {.N = 7, .Legal = DH(3, 5), .Finalizacao = DH(3, 6, 9), .Responsaveis = "1"},
    {.N = 8, .Legal = DH(3, 11)},
    {.N = 9, .Legal = DH(3, 15)},
    {.N = 10, .Legal = DH(3, 16)},
    // by the internal due date
    {.N = 11, .Atividade = 5002, .Legal = DH(3, 20), .Interno = DH(3, 10)},
    {.N = 12, .Atividade = 5002, .Legal = DH(3, 20), .Interno = DH(3, 8)},  // internally late, still pending
    {.N = 13, .Atividade = 5002, .Legal = DH(3, 25), .Interno = DH(3, 12)},
    // tickets and movement data
    {.N = 30, .Legal = DH(4, 10), .Responsaveis = "13,3", .IdChamado = "T-30", .NroChamado = "123"},
    {.N = 31, .Legal = DH(4, 10), .Responsaveis = "2", .IdChamado = "T-31", .NroChamado = "0123"},
    {.N = 32, .Atividade = 5002, .Legal = DH(4, 10), .Responsaveis = "2"},
};

// The "all rights" flag and the movement rights are set apart from each other, because the history
// test needs a user who has the first without the second.
TnConfiguracaoUsuario Usuario(int ACodigo, bool ATodosDireitos, quint16 ADireitos = 0) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.TodosDireitos = ATodosDireitos;
  u.DireitosMovimentacao = ADireitos;
  return u;
}
// The enumerator is the position of the bit, not its value, so it has to be shifted before it can
// go into DireitosMovimentacao.
constexpr quint16 kVerTodosHistoricos = 1u << TnDireitoMovimentacao::TodosHistoricos;

class OcorrenciasDAOTeste : public TnTesteBanco {
protected:
  // The base set-up comes first because the steps after it write to the database. The settings DAO
  // is shared and is dropped here so that nothing read by an earlier test survives, and the clock
  // is fixed before anything can depend on today's date.
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    Nutil::FixarRelogio(kAgora);
    Logar(Usuario(1, true));
    CriarEscritorio();
  }
  // Undoes the set-up in reverse: the logged-in user and the settings DAO go while the base
  // fixture is still up, and the base is torn down last.
  void TearDown() override {
    FUsuario.reset();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    TnTesteBanco::TearDown();
  }

  // The old scope is ended before the new one is built. A plain assignment would construct the new
  // scope first and destroy the old one after it, so the two would overlap and the old one's
  // ending would come last.
  void Logar(const TnConfiguracaoUsuario& AUsuario) {
    FUsuario.reset();
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(AUsuario);
  }

  // Replaces the single settings row, whatever it held. The refresh mark makes the DAO read the
  // table again; without it a count could still use the previous number of days.
  static void DefinirDiasVencer(int ADias) {
    Exec("delete from KIVOESCRITORIOSETTING");
    Exec(QStringLiteral("insert into KIVOESCRITORIOSETTING (ID, DIASAVENCER) values (1, %1)").arg(ADias));
    ConfiguracaoEscritorioDAO().SetRefresh(true);
  }

  // The preparation scope marks these inserts as a fixture's set-up, since they run under no
  // registered writer. It lasts until the function returns, so everything the set-up writes has to
  // stay inside it.
  static void CriarEscritorio() {
    const TnPreparacaoTeste preparacao;
    // The codes 1, 3 and 13 are chosen to collide as text: "13,3" contains the character 1 but not
    // user 1, which exposes a search by substring in the list of responsible users.
    for (const char* u : {"0, 'admin', 'Administrador'", "1, 'ana', 'Ana Lima'", "2, 'bruno', 'Bruno Reis'",
                          "3, 'carla', 'Carla Dias'", "13, 'treze', 'Usuário Treze'"})
      Exec(QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (%1)").arg(u));
    Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (10, 'Alfa Comércio')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB) "
         "values (10, 1, 'Alfa Matriz', 'Alfa Comércio Ltda', 'ALFA')");
    Exec("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (1, 'Fiscal')");
    Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (1001, 'Padrão')");
    Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (1002, 'Outro')");
    // Both flows carry the same name and department, so only the id tells them apart. A query that
    // joined by name would credit configuration 2 with the occurrences of configuration 1.
    Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (101, 'Apuração', 1)");
    Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (102, 'Apuração', 1)");
    Exec("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (1001, 101, 1)");
    Exec("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (1002, 102, 1)");
    // Each tuple gives the activity's id, its name, the Saturday flag as the text '0' or '1', and
    // the flow it belongs to.
    for (const auto& [id, nome, sabado, fluxo] : std::vector<std::tuple<int, const char*, const char*, int>>{
             {5001, "DCTF", "0", 101}, {5002, "Folha", "1", 101}, {5009, "Sem ocorrências", "0", 102}}) {
      Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) "
                          "values (%1, '%2', 1, '%3')")
               .arg(id)
               .arg(QString::fromUtf8(nome), Latin1(sabado)));
      Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 1)")
               .arg(fluxo)
               .arg(id));
      Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 0)").arg(id));
    }
    // the establishment's configuration and an older one of it, deactivated: one active at a time
    for (int conf : {1, 2})
      Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO, "
                          "DATADESATIVACAO) values (%1, 10, 1, %2, ")
               .arg(conf)
               .arg(1000 + conf) +
           Literal(Data(1, 1)) + ", " + (conf == 1 ? QStringLiteral("NULL") : Literal(Data(1, 1))) + ")");
    // SEQ and ORDEM run in opposite directions on purpose: by SEQ "Transmitir" comes first, by
    // ORDEM "Conferir" does. The result therefore shows which column a query sorts by.
    Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (5001, 1, 'Transmitir', 2)");
    Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (5001, 2, 'Conferir', 1)");

    // Each entry becomes one row with id kOc + N. RESPONSAVEIS here is only the text column; the
    // link rows to users are a separate table, filled next for three occurrences.
    for (const auto& o : kOcorrencias)
      Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                          "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, RESPONSAVEIS, IDCHAMADO, NROCHAMADO) values (") +
           QString::number(IdOcorrencia(o.N)) + ", " + QString::number(o.Atividade) + ", " +
           Literal(QStringLiteral("Ocorrência %1").arg(o.N)) + ", " + Opt(o.Legal) + ", " + Opt(o.Interno) + ", " +
           Opt(o.Finalizacao) + ", " + Opt(o.Responsaveis) + ", " + Opt(o.IdChamado) + ", " + Opt(o.NroChamado) + ")");
    // Only 30, 31 and 32 get link rows. Occurrence 1 names user 1 in its text column and has none
    // here, so a method reading the links finds nobody for it.
    for (const auto& [n, usuario] : std::vector<std::pair<int, int>>{{30, 3}, {30, 13}, {31, 2}, {32, 2}})
      Exec(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (%1, %2)")
               .arg(IdOcorrencia(n))
               .arg(usuario));
    // SEQ 2 is inserted before SEQ 1, so a query that forgot its ordering would probably return
    // them the wrong way round and fail the movement test.
    Exec(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) values "
                        "(%1, 2, 'Conferir', 1, '1')")
             .arg(IdOcorrencia(30)));
    Exec(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) values "
                        "(%1, 1, 'Transmitir', 2, '0')")
             .arg(IdOcorrencia(30)));

    // Histories: 1..3 on the ticket occurrence 30 (3 by the help desk, user 0), 4..5 on the plain occurrence 32.
    for (const auto& [n, ocorrencia, usuario, data, comentario] :
         std::vector<std::tuple<int, int, int, QDateTime, QString>>{{1, 30, 1, DH(3, 1, 9), {}},
                                                                    {2, 30, 3, DH(3, 2, 9), "1"},
                                                                    {3, 30, 0, DH(3, 3, 9), "0"},
                                                                    {4, 32, 1, DH(3, 1, 9), "0"},
                                                                    {5, 32, 2, DH(3, 2, 9), "0"}})
      Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                          "DATAATUALIZACAO, USUARIOID, EHCOMENTARIOVEXTA) values (%1, %2, 2, ")
               .arg(IdHistorico(n))
               .arg(IdOcorrencia(ocorrencia)) +
           Literal(data) + ", " + QString::number(usuario) + ", " + Opt(comentario) + ")");

    // Files: 1 of activity 5001; 2 (kept in the help desk) and 4 of occurrence 30; 3 stored, linked to nothing.
    for (const auto& [n, nome, usuario, vexta] : std::vector<std::tuple<int, const char*, int, QString>>{
             {1, "guia.pdf", 1, {}}, {2, "recibo.pdf", 3, "vx-9"}, {3, "extra.txt", 1, {}}, {4, "livro.xml", 2, {}}})
      Nutildb::ExecutarSQLDireto(
          QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID, IDARQUIVOVEXTA) "
                         "values (:ID, :NOME, :C, '1 bytes', :D, :U, :V)"),
          {{"ID", IdArquivo(n)},
           {"NOME", QString::fromUtf8(nome)},
           {"C", QByteArray("x")},
           {"D", DH(3, n, 14)},
           {"U", usuario},
           {"V", vexta.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(vexta)}});
    // File 1 hangs on an activity and on no occurrence. This is the link that must keep it in the
    // store when someone detaches it from an occurrence.
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (5001, %1)").arg(IdArquivo(1)));
    for (int n : {2, 4})
      Exec(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (%1, %2)").arg(IdOcorrencia(30)).arg(IdArquivo(n)));

    Exec("insert into PESQUISA (CODIGOPESQUISA, NOME) values (1, 'Guia DARF')");
    // Occurrence 1 is the only one with a search attached, so it is the only one the automatic
    // settlement list can return.
    Exec(QStringLiteral("insert into KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CONCLUIDO, CODKATIVIDADEOCORRENCIA) "
                        "values (1, '1', %1)")
             .arg(IdOcorrencia(1)));
    // Five days is the starting horizon for "due soon": with today on 10 March it reaches 15
    // March. The traffic-light test sets its own for each case.
    DefinirDiasVencer(5);
  }

  // Keeps the order of the list, so comparing the result also checks the order in which the files
  // came back.
  static QList<qint64> IdsArquivos(const TnKivArquivoList& AArquivos) {
    QList<qint64> r;
    for (const auto& a : AArquivos) r << a->Id;
    return r;
  }
  // Reads the store itself, whatever the links say, to tell a file that was deleted from one that
  // was merely detached. A set is enough, since the order does not matter here.
  static QSet<qint64> ArquivosGuardados() {
    QSet<qint64> r;
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOARQUIVOS"));
    for (ds->First(); !ds->Eof(); ds->Next()) r.insert(ds->Fields(0).AsLargeInt());
    return r;
  }
  // Walks the dataset from the first row and leaves the cursor at the end, so a caller that wants
  // to read fields afterwards must call First again.
  static QList<qint64> Ids(TnClientDataSet& ADs) {
    QList<qint64> r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) r << ADs.FieldByName(QStringLiteral("ID")).AsLargeInt();
    return r;
  }

  TnKivOcorrenciasDAO& Dao() { return OcorrenciasDAO(); }

  // Keeps the current user logged in for as long as it lives; Logar replaces it and TearDown
  // releases it.
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};

// ---- files ---------------------------------------------------------------------------------------------------

TEST_P(OcorrenciasDAOTeste, ArquivosDaAtividadeEDaOcorrencia) {
  const TnKivArquivoList atividade = Dao().GetArquivosAtividade(5001);
  // An ASSERT, because the next line takes element 0 and would read outside an empty list.
  ASSERT_EQ(atividade.size(), 1u);
  const TnKivArquivo& guia = *atividade[0];
  EXPECT_EQ(guia.Id, IdArquivo(1));
  EXPECT_EQ(guia.Nome, "guia.pdf");
  EXPECT_EQ(guia.Tamanho, "1 bytes");
  EXPECT_EQ(guia.Data, DH(3, 1, 14));
  EXPECT_TRUE(guia.IdChamado.isEmpty());
  // The column is NULL for this file and reads as an empty text.
  EXPECT_TRUE(guia.IdAarquivoVexta.isEmpty());
  ASSERT_TRUE(guia.Usuario);
  EXPECT_EQ(guia.Usuario->CodigoUsuario, 1);
  EXPECT_EQ(guia.Usuario->NomeUsuario, "ana");
  EXPECT_EQ(guia.Usuario->NomeUsuarioCompleto, "Ana Lima");

  const TnKivArquivoList ocorrencia = Dao().GetArquivosOcorrencia(IdOcorrencia(30));
  EXPECT_EQ(IdsArquivos(ocorrencia), (QList<qint64>{IdArquivo(2), IdArquivo(4)}));
  // The ticket id belongs to the occurrence and is repeated on each of its files; the activity's
  // file above has none.
  for (const auto& a : ocorrencia) EXPECT_EQ(a->IdChamado, "T-30");
  EXPECT_EQ(ocorrencia[0]->IdAarquivoVexta, "vx-9");
  EXPECT_EQ(ocorrencia[0]->Usuario->NomeUsuarioCompleto, "Carla Dias");
  EXPECT_TRUE(ocorrencia[1]->IdAarquivoVexta.isEmpty());

  EXPECT_TRUE(Dao().GetArquivosOcorrencia(IdOcorrencia(32)).empty());
}

TEST_P(OcorrenciasDAOTeste, DesanexarApagaSoOArquivoQueNadaMaisNomeia) {
  // Names the registered writer under which the DAO's writes count. Outside such a scope the write
  // check would fail the test.
  const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);  // an occurrence's files, as it is moved
  Dao().AnexarArquivo({IdArquivo(3), IdArquivo(4), IdArquivo(3)}, IdOcorrencia(32));  // an id repeated in the list links once
  EXPECT_EQ(IdsArquivos(Dao().GetArquivosOcorrencia(IdOcorrencia(32))), (QList<qint64>{IdArquivo(3), IdArquivo(4)}));

  // 4 is still linked to occurrence 30, 1 to an activity (and never to 32): only 3 leaves the store.
  Dao().DesanexarArquivo({IdArquivo(3), IdArquivo(4), IdArquivo(1)}, IdOcorrencia(32));
  EXPECT_TRUE(Dao().GetArquivosOcorrencia(IdOcorrencia(32)).empty());
  EXPECT_EQ(IdsArquivos(Dao().GetArquivosOcorrencia(IdOcorrencia(30))), (QList<qint64>{IdArquivo(2), IdArquivo(4)}));
  // Detaching removed all the links 32 had, yet only file 3 left the store: 4 is still held by
  // occurrence 30 and 1 by activity 5001.
  EXPECT_EQ(ArquivosGuardados(), (QSet<qint64>{IdArquivo(1), IdArquivo(2), IdArquivo(4)}));

  // The last link of 4 goes: so does the file.
  Dao().DesanexarArquivo({IdArquivo(4)}, IdOcorrencia(30));
  EXPECT_EQ(ArquivosGuardados(), (QSet<qint64>{IdArquivo(1), IdArquivo(2)}));
}

TEST_P(OcorrenciasDAOTeste, ListasVaziasNaoExecutamNada) {
  // Without a connection any statement would raise.
  std::unique_ptr<TnDMConexao> conexao = Ndmconexao_u::Retirar();
  EXPECT_NO_THROW(Dao().AnexarArquivo({}, IdOcorrencia(32)));
  EXPECT_NO_THROW(Dao().DesanexarArquivo({}, IdOcorrencia(32)));
  EXPECT_TRUE(Dao().GetNomesAtividadesComOcorrenciasNaData(Data(3, 10), {}).empty());
  EXPECT_TRUE(Dao().GetNomesAtividadesSemSabadoComoDiaUtil({}).isEmpty());
  // The connection goes back so that the tear-down finds it. The checks above are EXPECTs, which
  // carry on after a failure, so a failed one does not skip this line.
  Ndmconexao_u::Definir(std::move(conexao));
}

TEST_P(OcorrenciasDAOTeste, AnexarQueFalhaDesfazSoOProprioNivel) {
  TnDMConexao& con = nDMConexao();
  const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);
  // Opens the outer level, depth 1, so that the DAO's own transaction runs nested inside the
  // caller's.
  con.StartTransaction();
  Dao().AnexarArquivo({IdArquivo(1)}, IdOcorrencia(31));  // earlier work of the caller's transaction
  // 3 is new for occurrence 30, 2 is linked already: the key refuses it and the link of 3 goes with it.
  EXPECT_THROW(Dao().AnexarArquivo({IdArquivo(3), IdArquivo(2)}, IdOcorrencia(30)), EnDatabaseError);
  // Still 1: the failing call closed the level it had opened and left the caller's transaction
  // open and usable.
  EXPECT_EQ(con.Profundidade(), 1);
  EXPECT_EQ(IdsArquivos(Dao().GetArquivosOcorrencia(IdOcorrencia(30))), (QList<qint64>{IdArquivo(2), IdArquivo(4)}));
  con.Commit();
  // The link made before the failure survives the commit, which shows that the undoing stopped at
  // the inner level.
  EXPECT_EQ(IdsArquivos(Dao().GetArquivosOcorrencia(IdOcorrencia(31))), (QList<qint64>{IdArquivo(1)}));
}

// ---- responsible users and tickets ---------------------------------------------------------------------------

TEST_P(OcorrenciasDAOTeste, ResponsaveisDaOcorrenciaEDoChamado) {
  EXPECT_EQ(Dao().GetResponsaveisOcorrencia(IdOcorrencia(30)), (QList<int>{3, 13}));
  // Occurrence 1 has "1" in its text column but no link rows, and the answer is empty: the method
  // goes by the links.
  EXPECT_TRUE(Dao().GetResponsaveisOcorrencia(IdOcorrencia(1)).isEmpty());

  // The number is text: "0123" is another ticket, and a quote stays inside the literal.
  const std::vector<std::pair<QString, QStringList>> casos = {
      {"123", {"Carla Dias", "Usuário Treze"}},
      {"0123", {"Bruno Reis"}},
      {"999", {}},
      {"1' or '1'='1", {}},
  };
  for (const auto& [numero, nomes] : casos)
    EXPECT_EQ(Dao().GetResponsaveisChamado(numero), nomes) << numero.toStdString();

  // Starts with an old code and a name already in the list, to show that loading replaces the code
  // but appends the names.
  TRetornoCriadorOcorrencia retorno(QStringLiteral("velho"), {QStringLiteral("Já estava")});
  Dao().CarregarRetornoCriadorOcorrencia(QStringLiteral("123"), retorno);
  EXPECT_EQ(retorno.Codigo, "123");
  EXPECT_EQ(retorno.Responsaveis, (QStringList{"Já estava", "Carla Dias", "Usuário Treze"}));
}

// ---- history and checklist ----------------------------------------------------------------------------------

TEST_P(OcorrenciasDAOTeste, HistoricoVisivelConformeODireito) {
  struct Caso {
    const char* Nome;
    TnConfiguracaoUsuario Usuario;
    int Ocorrencia;
    QList<qint64> Esperado;  // newest first
  };
  // The rule behind the expected rows: a user sees their own entries, and sees all of them with
  // the right's bit or when responsible for an occurrence that has a ticket. User 2 is responsible
  // for 32, but 32 has no ticket, so only entry 5, their own, is left.
  const std::vector<Caso> casos = {
      {"responsável pelo chamado vê tudo", Usuario(3, false), 30, {IdHistorico(3), IdHistorico(2), IdHistorico(1)}},
      {"\"1\" não é item de \"13,3\"", Usuario(1, false), 30, {IdHistorico(1)}},
      {"todos os direitos não substituem o bit", Usuario(1, true), 30, {IdHistorico(1)}},
      {"com o bit vê tudo", Usuario(1, false, kVerTodosHistoricos), 30, {IdHistorico(3), IdHistorico(2), IdHistorico(1)}},
      {"sem chamado, ser responsável não basta", Usuario(2, false), 32, {IdHistorico(5)}},
      {"com o bit, sem chamado", Usuario(2, false, kVerTodosHistoricos), 32, {IdHistorico(5), IdHistorico(4)}},
  };
  for (const Caso& c : casos) {
    // The query filters by whoever is logged in, so the login has to change before each call.
    Logar(c.Usuario);
    auto ds = Dao().GetHistoricos(IdOcorrencia(c.Ocorrencia));
    EXPECT_EQ(Ids(*ds), c.Esperado) << c.Nome;
  }

  Logar(Usuario(1, false, kVerTodosHistoricos));
  auto ds = Dao().GetHistoricos(IdOcorrencia(30));
  // The mapper's fields are bound to the dataset and read its current row, so the loop moves the
  // dataset and reads through the same pointers each time.
  TnMapperHistorico& map = ds->GetMapper<TnMapperHistorico>();
  ASSERT_TRUE(map.EHCOMENTARIOVEXTA && map.NOMEUSUARIO && map.Id);
  QStringList comentarios, usuarios;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    comentarios << map.EHCOMENTARIOVEXTA->AsString();
    usuarios << map.NOMEUSUARIO->AsString();
  }
  EXPECT_EQ(comentarios, (QStringList{"0", "1", "0"}));  // the null flag of row 1 reads "0"
  // From the newest entry to the oldest: entry 3 by user 0, entry 2 by user 3, entry 1 by user 1.
  EXPECT_EQ(usuarios, (QStringList{"admin", "carla", "ana"}));
}

TEST_P(OcorrenciasDAOTeste, ChecklistDaAtividadeNaOrdem) {
  const std::vector<TnKivCheckListItem> itens = Dao().GetChecklistDaAtividade(5001);
  ASSERT_EQ(itens.size(), 2u);
  // Sorted by ORDEM, where "Conferir" has 1, although its SEQ is 2.
  EXPECT_EQ(itens[0].Nome, "Conferir");
  EXPECT_EQ(itens[1].Nome, "Transmitir");
  // These come from the activity's template, not from an occurrence, so they arrive without an id,
  // unticked and unchanged.
  for (const auto& i : itens) EXPECT_TRUE(i.Id == 0 && !i.Checked && !i.Alterado);
  EXPECT_TRUE(Dao().GetChecklistDaAtividade(5002).empty());
}

TEST_P(OcorrenciasDAOTeste, DadosDaMovimentacao) {
  // The bit is needed for the three history entries expected below; user 1 without it would get
  // entry 1 alone.
  Logar(Usuario(1, true, kVerTodosHistoricos));
  auto dados = Dao().GetMovimentacaoOcorrenciaDados(IdOcorrencia(30));
  ASSERT_TRUE(dados->MapOcorrencias && dados->MapChecklist && dados->MapHistoricos && dados->MapResponsaveis);
  ASSERT_EQ(dados->CdsOcorrencia->RecordCount(), 1);
  EXPECT_EQ(dados->MapOcorrencias->Id->AsLargeInt(), IdOcorrencia(30));
  EXPECT_EQ(dados->MapOcorrencias->ATIVID->AsLargeInt(), 5001);

  QStringList checklist;
  for (dados->CdsChecklist->First(); !dados->CdsChecklist->Eof(); dados->CdsChecklist->Next())
    checklist << dados->MapChecklist->SEQ->AsString() + '=' + dados->MapChecklist->NOME->AsString() + '/' +
                     dados->MapChecklist->CHECKED->AsString();
  // Unlike the activity's template, the occurrence's own checklist comes by SEQ here; by ORDEM
  // "Conferir" would be first. The tick of each item comes along.
  EXPECT_EQ(checklist, (QStringList{"1=Transmitir/0", "2=Conferir/1"}));

  // The activity's files are found through the occurrence, which belongs to activity 5001, so the
  // caller passes only the occurrence's id.
  ASSERT_EQ(IdsArquivos(dados->ArquivosAtividade), (QList<qint64>{IdArquivo(1)}));
  EXPECT_TRUE(dados->ArquivosAtividade[0]->IdChamado.isEmpty());
  ASSERT_EQ(IdsArquivos(dados->ArquivosOcorrencia), (QList<qint64>{IdArquivo(2), IdArquivo(4)}));
  EXPECT_EQ(dados->ArquivosOcorrencia[1]->IdChamado, "T-30");

  EXPECT_EQ(Ids(*dados->CdsHistorico), (QList<qint64>{IdHistorico(3), IdHistorico(2), IdHistorico(1)}));
  QList<int> responsaveis;
  for (dados->CdsResponsaveis->First(); !dados->CdsResponsaveis->Eof(); dados->CdsResponsaveis->Next())
    responsaveis << dados->MapResponsaveis->CODIGOUSUARIO->AsInteger();
  EXPECT_EQ(responsaveis, (QList<int>{3, 13}));

  // An occurrence that is gone: every part empty, nothing raised.
  auto nenhum = Dao().GetMovimentacaoOcorrenciaDados(IdOcorrencia(999));
  EXPECT_TRUE(nenhum->CdsOcorrencia->IsEmpty());
  EXPECT_TRUE(nenhum->CdsChecklist->IsEmpty());
  EXPECT_TRUE(nenhum->CdsHistorico->IsEmpty());
  EXPECT_TRUE(nenhum->CdsResponsaveis->IsEmpty());
  EXPECT_TRUE(nenhum->ArquivosAtividade.empty() && nenhum->ArquivosOcorrencia.empty());
}

// ---- agenda lists and the traffic light ----------------------------------------------------------------------

TEST_P(OcorrenciasDAOTeste, ListasDaAgenda) {
  TnKivAgendaFiltroServiceModel filtro;
  // Several ids travel in one text, separated by semicolons.
  filtro.OcorrenciaIds = QStringLiteral("%1;%2").arg(IdOcorrencia(1)).arg(IdOcorrencia(30));

  auto lista = Dao().GetOcorrencias(filtro);
  EXPECT_EQ(lista->RecordCount(), 2);
  EXPECT_NE(lista->FindField(QStringLiteral("STATUSDOCUMENTOS")), nullptr);
  auto completas = Dao().GetOcorrenciasCompletas(filtro);
  EXPECT_EQ(completas->RecordCount(), 2);
  EXPECT_NE(completas->FindField(QStringLiteral("CONFID")), nullptr);
  // The count takes the same filter as the two lists and must agree with them.
  EXPECT_EQ(Dao().GetCount(filtro), 2);

  auto baixas = Dao().LerOcorrenciasBaixaAutomatica(filtro)->Resultado();
  // The filter names two occurrences but one row returns: 30 has no search attached.
  ASSERT_EQ(baixas->RecordCount(), 1);
  EXPECT_EQ(baixas->FieldByName(QStringLiteral("CODKATIVIDADEOCORRENCIA")).AsLargeInt(), IdOcorrencia(1));
  EXPECT_EQ(baixas->FieldByName(QStringLiteral("NOMEPESQUISA")).AsString(), "Guia DARF");
}

TEST_P(OcorrenciasDAOTeste, ContagensDoSemaforo) {
  // An unscoped enum, so the failure message can print it as a number.
  enum Contagem { DoDia, EmAtraso, AVencer };
  struct Caso {
    int Usuario;
    Contagem Tipo;
    bool Interno;
    int DiasVencer;
    int Esperado;
  };
  // Ana (1): due today 1 and 2 (3 and 14 are Bruno's, 4 is finished); overdue 5 (6 is "11,21", 7 finished); due
  // from tomorrow to today + 5: 8 and 9, with 6 days also 10. By the internal date: 11 today, 5 overdue (12 is
  // internally late but legally pending), 13 due soon.
  const std::vector<Caso> casos = {
      {1, DoDia, false, 5, 2},   {1, EmAtraso, false, 5, 1}, {1, AVencer, false, 5, 2},
      {1, AVencer, false, 6, 3}, {1, DoDia, true, 5, 1},     {1, EmAtraso, true, 5, 1},
      {1, AVencer, true, 5, 1},  {2, DoDia, false, 5, 3},
  };
  // The last case is Bruno's view of today: 3 and 14 are his, and 2, with nobody responsible,
  // counts for everyone, which gives 3. Ana's 1 is left out.
  for (const Caso& c : casos) {
    Logar(Usuario(c.Usuario, true));
    DefinirDiasVencer(c.DiasVencer);
    // No count can be -1, so a case that reached no branch would fail instead of passing by
    // accident.
    int n = -1;
    switch (c.Tipo) {
      case DoDia: n = Dao().GetCountAtividadesDoDia(c.Interno); break;
      case EmAtraso: n = Dao().GetCountAtividadesEmAtraso(c.Interno); break;
      case AVencer: n = Dao().GetCountAtividadesAVencer(c.Interno); break;
    }
    EXPECT_EQ(n, c.Esperado) << "usuário " << c.Usuario << ", contagem " << c.Tipo << ", interno " << c.Interno
                             << ", dias " << c.DiasVencer;
  }
}

TEST_P(OcorrenciasDAOTeste, AVencerSemConfiguracaoDoEscritorio) {
  Exec("delete from KIVOESCRITORIOSETTING");
  // Without the refresh the DAO could go on using the settings row read before the delete, and the
  // missing configuration would go unnoticed.
  ConfiguracaoEscritorioDAO().SetRefresh(true);
  try {
    Dao().GetCountAtividadesAVencer(false);
    FAIL() << "sem configuração do escritório";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8(kMsgEscritorioNaoConfigurado));
  }
  // Today's count needs no horizon of days, so it works without the office's settings: occurrences
  // 1 and 2.
  EXPECT_EQ(Dao().GetCountAtividadesDoDia(false), 2);
}

// ---- existence checks ---------------------------------------------------------------------------------------

TEST_P(OcorrenciasDAOTeste, VerificacoesDeExistencia) {
  // The path goes from configuration to procedure to flow to activity: 1 leads to 1001, 101 and
  // activities 5001 and 5002, which have occurrences; 2 leads to 1002, 102 and 5009, which has
  // none. An unknown configuration answers false and raises nothing.
  EXPECT_TRUE(Dao().ConfiguracaoTemOcorrencias(1));
  EXPECT_FALSE(Dao().ConfiguracaoTemOcorrencias(2));
  EXPECT_FALSE(Dao().ConfiguracaoTemOcorrencias(99));

  // The ids go in unsorted, with 5002 twice and 5009 without occurrences; what comes out is sorted
  // by id, with no repeats and without 5009.
  const auto atividades = Dao().GetNomesAtividadesComOcorrenciasNaData(Data(3, 10), {5009, 5002, 5001, 5002});
  ASSERT_EQ(atividades.size(), 2u);
  EXPECT_EQ(atividades[0]->Id, 5001);
  EXPECT_EQ(atividades[0]->Nome, "DCTF");
  EXPECT_EQ(atividades[1]->Id, 5002);
  // Long lists go in several statements and still come back once each, by id.
  QList<qint64> muitas{5002};
  // The 1200 ids in between match no activity. With 5002 at the start and 5001 at the end, the two
  // hits sit far apart, so the results must be put in order across the statements and not just
  // within each one.
  for (qint64 id = 1; id <= 1200; ++id) muitas << id;
  muitas << 5001;
  const auto deMuitas = Dao().GetNomesAtividadesComOcorrenciasNaData(Data(3, 10), muitas);
  ASSERT_EQ(deMuitas.size(), 2u);
  EXPECT_EQ(deMuitas[0]->Id, 5001);
  EXPECT_EQ(deMuitas[1]->Id, 5002);

  // The legal due date alone counts, any time of its day; the last day a date holds is a day like the others.
  const std::vector<std::tuple<QDate, qint64, bool>> casos = {{Data(3, 10), 5002, true},
                                                              {Data(3, 12), 5002, false},
                                                              {Data(3, 25), 5002, true},
                                                              {Data(3, 10), 5009, false},
                                                              {QDate(9999, 12, 31), 5002, false}};
  // Occurrence 2 is legally due on 10 March at 08:00, so that day answers true for 5002. 12 March
  // is only the internal date of occurrence 13, so it answers false, while its legal date, 25
  // March, answers true.
  for (const auto& [data, atividade, esperado] : casos)
    EXPECT_EQ(Dao().ExisteOcorrenciaNaData(data, atividade), esperado)
        << data.toString(Qt::ISODate).toStdString() << " " << atividade;

  // Folha works on Saturdays and drops out, leaving only DCTF.
  EXPECT_EQ(Dao().GetNomesAtividadesSemSabadoComoDiaUtil({5001, 5002}), QStringList{"DCTF"});

  // The latest legal due date among the occurrences of 5001 is 10 April, held by 30 and 31.
  EXPECT_EQ(Dao().PegarDataUltimaOcorrenciaAtividade(5001), DH(4, 10));
  EXPECT_FALSE(Dao().PegarDataUltimaOcorrenciaAtividade(5009).isValid());
  // With no occurrence to take a date from, the method returns the caller's default, or an invalid
  // date when none is given.
  EXPECT_EQ(Dao().PegarDataUltimaOcorrenciaAtividade(5009, DH(1, 1)), DH(1, 1));
}

// Bodies written with TEST_P run only once their suite is instantiated with parameters, which this
// does for the whole fixture.
KIV_TESTE_BANCO(OcorrenciasDAOTeste);

}  // namespace
