// The movement engine on SQLite and PostgreSQL: finishing, reopening and editing one and many occurrences with their
// history rows, checklist marks and change text, responsible users, stored, linked, unlinked and purged files, due
// dates (legal only for sporadic occurrences), chunks of 100, occurrences deleted meanwhile, service status and
// complement written as literals, empty service status stored as null, a failure half-way leaving nothing, the
// rights of the logged user; and the post of help-desk tickets to the client portal against a small HTTP server on
// 127.0.0.1: the uploads of a comment's files, the exact JSON, refusals and portal errors undoing the movement, and
// a database failure after the portal accepted saying so.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesOcorrencias.h"
#include "nServidorHttpTeste.h"
#include "nTesteBanco.h"
#include "occurrences/nKivGerenciadorMovimentacao_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace Nfixtures;
using TnTipo = TnKivMovimentacaoTipo;
using TnStatus = TnKivOcorrenciaStatusForcado;

// ---- the office ----------------------------------------------------------------------------------------------------

TnConfiguracaoUsuario Usuario(bool ATodos, quint16 ABits) {
  // The code is 1, the same as the row 'ana' that SetUp inserts, so history rows written under
  // this user are expected with USUARIOID 1. ABits is a mask of movement rights by bit number;
  // DireitosDoUsuarioLogado tries them one by one.
  TnConfiguracaoUsuario u;
  u.Codigo = 1;
  u.NomeUsuario = QStringLiteral("ana");
  u.TodosDireitos = ATodos;
  u.DireitosMovimentacao = ABits;
  return u;
}

// Fixture of the tests below. It holds the state they share: a local HTTP server playing the
// portal, the scope of the logged user and the scope of the writer, all renewed for each test
// because GoogleTest builds a new fixture object every time.
class KivMovimentador : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Drops the shared instance an earlier test may have left, so that this test does not start
    // with settings from another database.
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    // With the clock fixed, dates can be compared exactly, and the due dates chosen in the tests
    // decide the outcome: finishing what was due on 9 March gives STATUS 2, and on 10 March or
    // later STATUS 1.
    Nutil::FixarRelogio(kAgora);
    // Both the flag and the bits are needed, because the all-rights flag alone does not allow
    // notes or due dates.
    Logar(Usuario(true, 0xFFFF));
    nDMConexao().SetCodigoUsuarioLogado(1);
    // Codes 5, 9 and 12 are the responsible users of the tests. The history names them by login
    // (eva, ivo, lia), while the links and the RESPONSAVEIS column hold the codes.
    Usuarios({"1, 'ana', 'Ana Lima'", "5, 'eva', 'Eva Souza'", "9, 'ivo', 'Ivo Dias'", "12, 'lia', 'Lia Reis'"});
    AtividadesDasOcorrencias(QStringLiteral("Chamado"));
    // The integration starts switched on; otherwise a ticket moved with AEhVexta set would be
    // refused before anything reached the server.
    Exec("insert into KIVOESCRITORIOSETTING (ID, DIASAVENCER, INTEGRARVEXTA) values (1, 5, '1')");
    // The base path ends in /api, which is why the tests register answers under /api/upload/ and
    // /api/atualizarchamado.
    DefinirPortal(FServidor.Url(QStringLiteral("/api")), QStringLiteral("chave-teste"));
    // what each test moves, the engine moves as the movement of a list of occurrences does in the program
    FEscritor.emplace(NkivEscritores::MovimentacaoLote);
  }

  void TearDown() override {
    // The scopes opened in SetUp end before the utilities and the base class are taken down, in
    // the reverse of the order they were entered.
    FEscritor.reset();
    FUsuario.reset();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    // The portal utility goes too, so that an instance used with this test's server is not handed
    // to the next test.
    Nutil::DestruirUtilitario<TnKivSincUtils>();
    TnTesteBanco::TearDown();
  }

  void Logar(const TnConfiguracaoUsuario& AUsuario) {
    // The old scope must end before the new one starts. Assigning make_unique directly would
    // construct the new scope first and run the old one's destructor after it.
    FUsuario.reset();
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(AUsuario);
  }

  // Occurrences of this suite fall due yesterday unless told otherwise.
  static void Ocorrencia(TnOcorrenciaTeste o) {
    // The date is filled in only when the test gave none. The qualified call below is needed
    // because this method hides the fixture function of the same name and would otherwise call
    // itself.
    if (!o.Legal.isValid()) o.Legal = QDate(2026, 3, 9);
    Nfixtures::Ocorrencia(o);
  }

  // Stores a file of three bytes and links it to the given occurrences. An empty list leaves a
  // file without links, which is what ListaVaziaSoRemoveArquivosSemUso needs.
  static void ArquivoGuardado(qint64 AId, const QString& ANome, const QList<int>& AOcorrencias) {
    Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (%1, %2, %3, "
                        "'3 bytes', %4, 1)")
             .arg(AId)
             .arg(Literal(ANome), Literal(QByteArray("abc")), Literal(kAgora)));
    for (int n : AOcorrencias)
      Exec(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (%1, %2)").arg(IdOcorrencia(n)).arg(AId));
  }

  // Writes the file into the test's own folder and returns its path. The QFile is closed when the
  // method returns, so the engine reads complete content; calling again with the same name
  // replaces the file, as the portal failure loop does.
  QString ArquivoLocal(const QString& ANome, const QByteArray& AConteudo) const {
    const QString caminho = FDir->path() + u'/' + ANome;
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(AConteudo);
    return caminho;
  }

  // Uses a new engine for each movement, so nothing carries over between calls; tests that need an
  // engine to survive build their own. The request is taken by non-const reference because the
  // engine changes its id list, which MuitasOcorrenciasEmLotesDeCem checks.
  static TnKivMovimentadorOcorrenciasResponse Movimentar(TnKivMovOcorrenciasRequest& ARequest, bool AEhVexta = false,
                                                         bool AIgnorarTransacao = false) {
    TnKivMovimentadorOcorrencias m;
    return m.Movimentar(ARequest, AEhVexta, AIgnorarTransacao);
  }

  static std::unique_ptr<TnClientDataSet> Linha(int AN) {
    auto ds = Nutildb::ExecutarSQL(
        QStringLiteral("select * from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(IdOcorrencia(AN)));
    // EXPECT rather than ASSERT, since a GoogleTest ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(ds->RecordCount(), 1);
    return ds;
  }
  // Ordering by ID lists the rows as they were numbered by the sequence, so the first record is
  // the oldest movement and Last reaches the newest.
  static std::unique_ptr<TnClientDataSet> Historicos(int AN) {
    return Nutildb::ExecutarSQL(
        QStringLiteral("select * from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 order by ID").arg(IdOcorrencia(AN)));
  }
  // The sort by SEQ makes the result independent of the order in which a request names the items:
  // asking for {5, 3} reads back as {3, 5}.
  static QList<int> Marcados(int AN) {
    QList<int> r;
    auto ds = Nutildb::ExecutarSQL(
        QStringLiteral("select SEQ, CHECKED from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 order by SEQ").arg(IdOcorrencia(AN)));
    for (ds->First(); !ds->Eof(); ds->Next())
      if (ds->Fields(1).AsBoolean()) r << ds->Fields(0).AsInteger();
    return r;
  }
  // Reads the link table, not the RESPONSAVEIS text of the occurrence; the two are stored apart
  // and ChecklistResponsaveisArquivosENota compares both.
  static QList<int> Resp(int AN) {
    QList<int> r;
    auto ds = Nutildb::ExecutarSQL(
        QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1 order by 1").arg(IdOcorrencia(AN)));
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsInteger();
    return r;
  }
  // Goes through the link to the stored file, so a name appears only while both the link and the
  // file row exist.
  static QStringList ArquivosLigados(int AN) {
    QStringList r;
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select A.NOME from KIVOOCORRENCIAARQ L join KIVOARQUIVOS A on "
                                                  "A.ID = L.ARQUIVOID where L.OCORRENCIAID=%1 order by A.NOME")
                                       .arg(IdOcorrencia(AN)));
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsString();
    return r;
  }

  // Constructed with the fixture, before SetUp runs, so its address is there when DefinirPortal
  // asks for it. The list of received requests starts empty in each test.
  TnServidorHttpTeste FServidor;
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
  // Optional because the scope has to begin at the end of SetUp and end at the start of TearDown,
  // not with the life of the fixture object.
  std::optional<TnEscritorEscopo> FEscritor;
};

// ---- one occurrence --------------------------------------------------------------------------------------------------

TEST_P(KivMovimentador, ConcluirReabrirOuNenhumaNaOcorrenciaENoHistorico) {
  const QDateTime antes(QDate(2026, 3, 2), QTime(9, 0));
  Ocorrencia({.N = 1});                                                                    // open, due yesterday
  Ocorrencia({.N = 2, .Finalizacao = antes, .Status = 1, .IdChamado = "T-2", .StatusAtend = "2"});  // finished ticket
  Ocorrencia({.N = 3, .Legal = QDate(2026, 3, 20), .Reaberta = true});                     // open, reopened before

  // An invalid Finalizacao or QVariant stands for a null column. The plain int fields are compared
  // directly.
  struct TnCaso {
    const char* Nome;
    int N;
    TnTipo Tipo;
    // occurrence afterwards
    QDateTime Finalizacao;
    int Status;
    int Reaberta;
    QVariant StatusAtend;
    QVariant Complemento;
    // history
    QVariant StatusDiferente;
    QVariant HistStatusAtend;
    QVariant HistComplemento;
  };
  // The quote, the semicolon and the comment marks would break a statement that pasted the text in
  // unquoted. It has to read back from the row exactly as given.
  const QString complemento = QStringLiteral("D'Ávila; aguardando');--");
  const TnCaso casos[] = {
      // A regular occurrence takes no help-desk state in its history, whatever the request says.
      {"concluir em atraso", 1, TnTipo::mtFinalizada, kAgora, 2, 0, 3, complemento, {}, {}, {}},
      // Stored 1, concluded now 2: the change of status is recorded (as the default status it gets).
      {"reabrir um chamado", 2, TnTipo::mtReaberta, {}, 0, 1, 3, complemento, 0, 3, complemento},
      // Neither finishing date nor REABERTA is touched.
      {"nenhuma", 3, TnTipo::mtNone, {}, 0, 1, 3, complemento, {}, {}, {}},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivMovOcorrenciasRequest req = Pedido({c.N}, c.Tipo);
    req.StatusAtendimento = QStringLiteral("3");
    req.ComplementoStatus = complemento;
    const auto resp = Movimentar(req);
    EXPECT_FALSE(resp.TemOcorrenciasJaRemovidas);
    EXPECT_FALSE(resp.ExibirMsgDataLegal);
    // The engine opened its own transaction here, since AIgnorarTransacao is false, and must have
    // closed it by the time it returns.
    EXPECT_FALSE(nDMConexao().InTransaction());

    auto oc = Linha(c.N);
    EXPECT_EQ(oc->FieldByName("EDITADA").AsInteger(), 1);
    EXPECT_EQ(oc->FieldByName("REABERTA").AsInteger(), c.Reaberta);
    EXPECT_EQ(oc->FieldByName("DATAFINALIZACAO").IsNull(), !c.Finalizacao.isValid());
    if (c.Finalizacao.isValid()) {
      EXPECT_EQ(oc->FieldByName("DATAFINALIZACAO").AsDateTime(), c.Finalizacao);
    }
    EXPECT_EQ(oc->FieldByName("STATUS").AsInteger(), c.Status);
    EXPECT_EQ(oc->FieldByName("STATUSATEND").Value().toInt(), c.StatusAtend.toInt());
    EXPECT_EQ(oc->FieldByName("COMPLEMENTOSTATUS").AsString(), c.Complemento.toString());

    auto h = Historicos(c.N);
    // Each case moves a different occurrence, so a single row is exactly what this movement wrote.
    ASSERT_EQ(h->RecordCount(), 1);
    EXPECT_EQ(h->FieldByName("MOVIMENTACAOTIPO").AsInteger(), int(c.Tipo));
    EXPECT_EQ(h->FieldByName("DATAATUALIZACAO").AsDateTime(), kAgora);
    EXPECT_EQ(h->FieldByName("USUARIOID").AsInteger(), 1);
    EXPECT_EQ(h->FieldByName("EHCOMENTARIOVEXTA").AsString(), QStringLiteral("0"));
    // Null is checked apart from the number because the reopened ticket expects 0 itself, which
    // must not be confused with "no change of status".
    EXPECT_EQ(h->FieldByName("STATUSDIFERENTE").IsNull(), c.StatusDiferente.isNull());
    if (!c.StatusDiferente.isNull()) {
      EXPECT_EQ(h->FieldByName("STATUSDIFERENTE").AsInteger(), c.StatusDiferente.toInt());
    }
    // An unchanged service status is null in the small-integer column, never an empty text.
    EXPECT_EQ(h->FieldByName("STATUSATEND").IsNull(), c.HistStatusAtend.isNull());
    if (!c.HistStatusAtend.isNull()) {
      EXPECT_EQ(h->FieldByName("STATUSATEND").AsInteger(), c.HistStatusAtend.toInt());
    }
    // For the two regular occurrences the expected QVariant is null and its text is empty, so this
    // also checks that the complement stayed out of their history.
    EXPECT_EQ(h->FieldByName("COMPLEMENTOSTATUS").AsString(), c.HistComplemento.toString());
    // What the request did not ask to change has to be null in the history, so that a reader can
    // tell "not touched" from a recorded value.
    for (const char* vazio : {"NOTA", "ATUALIZACAOCHECKLIST", "RESPONSAVEISMARCADOS", "RESPONSAVEISDESMARCADOS",
                              "ARQUIVOSINCLUIDOS", "ARQUIVOSEXCLUIDOS", "NOMEUSUARIOCLIENTE", "DATAVENCTOLEGAL",
                              "DATAVENCTOINTERNO"})
      EXPECT_TRUE(h->FieldByName(QString::fromLatin1(vazio)).IsNull()) << vazio;
  }
}

TEST_P(KivMovimentador, ChecklistResponsaveisArquivosENota) {
  Ocorrencia({.N = 1});
  // Item 2 starts ticked and 3 and 5 unticked. The request below asks for 5 and 3, so all three
  // change.
  Checklist(1, {{2, true}, {3, false}, {5, false}});
  Responsaveis(1, {9, 12});
  Ocorrencia({.N = 2});
  Checklist(2, {{1, true}, {4, true}});
  ArquivoGuardado(70, QStringLiteral("velho.pdf"), {1, 2});   // linked to both
  ArquivoGuardado(71, QStringLiteral("so_um.pdf"), {1});      // linked to 1 only: purged once unlinked
  ArquivoGuardado(72, QStringLiteral("de_outra.pdf"), {2});  // not in the movement
  const QString guia = ArquivoLocal(QStringLiteral("guia.pdf"), QByteArray("%PDF-1", 6));
  const QString recibo = ArquivoLocal(QStringLiteral("recibo.xml"), QByteArray("<r/>"));

  TnKivMovOcorrenciasRequest req = Pedido({1}, TnTipo::mtNone);
  req.AlterarChecklist = true;
  req.CheckListItensMarcados = {5, 3};
  req.AlterarResponsaveis = true;
  // From {9, 12} to {5, 9}: user 9 stays and is not mentioned in the history, 5 is recorded as
  // marked (eva) and 12 as unmarked (lia).
  req.Responsaveis = {5, 9};
  req.Notas = QStringLiteral("conferido com o cliente");
  req.ArquivosIncluidos = {guia, recibo};
  req.ArquivosExcluidos = {70, 71};
  Movimentar(req);

  EXPECT_EQ(Marcados(1), (QList<int>{3, 5}));
  EXPECT_EQ(Resp(1), (QList<int>{5, 9}));
  // The column repeats the links as a comma-separated text in code order, and has to follow them
  // in the same movement.
  EXPECT_EQ(Linha(1)->FieldByName("RESPONSAVEIS").AsString(), QStringLiteral("5,9"));
  // Both old links are gone and both local files are linked. Occurrence 2, checked next, shares
  // file 70 but was not in the request, so its links must stand.
  EXPECT_EQ(ArquivosLigados(1), (QStringList{"guia.pdf", "recibo.xml"}));
  EXPECT_EQ(ArquivosLigados(2), (QStringList{"de_outra.pdf", "velho.pdf"}));
  // 71 no longer named by any link: purged; 70 still linked to 2.
  EXPECT_EQ(Contar("select count(*) from KIVOARQUIVOS where ID=71"), 0);
  EXPECT_EQ(Contar("select count(*) from KIVOARQUIVOS where ID=70"), 1);
  auto novo = Nutildb::ExecutarSQL("select CONTEUDO, TAMANHO, USUARIOID from KIVOARQUIVOS where NOME='guia.pdf'");
  // Without the portal the stored content is the file's own bytes; compare
  // ComentarioDeChamadoEnviaArquivosEJsonAoPortal, where an uploaded file keeps a placeholder.
  EXPECT_EQ(novo->FieldByName("CONTEUDO").AsBytes(), QByteArray("%PDF-1", 6));
  EXPECT_EQ(novo->FieldByName("USUARIOID").AsInteger(), 1);

  auto h = Historicos(1);
  ASSERT_EQ(h->RecordCount(), 1);
  // The change text lists the newly ticked items first, then the unticked ones: 3 and 5 go to t,
  // and 2, which the request left out, goes to f.
  EXPECT_EQ(h->FieldByName("ATUALIZACAOCHECKLIST").AsString(), QStringLiteral("3=t;5=t;2=f"));
  EXPECT_EQ(h->FieldByName("RESPONSAVEISMARCADOS").AsString(), QStringLiteral("eva"));
  EXPECT_EQ(h->FieldByName("RESPONSAVEISDESMARCADOS").AsString(), QStringLiteral("lia"));
  EXPECT_EQ(h->FieldByName("ARQUIVOSINCLUIDOS").AsString(), QStringLiteral("guia.pdf,recibo.xml"));
  // velho.pdf (70) stands before so_um.pdf (71), so the names are not sorted alphabetically. The
  // name of file 71 is kept although its row was purged in the same movement.
  EXPECT_EQ(h->FieldByName("ARQUIVOSEXCLUIDOS").AsString(), QStringLiteral("velho.pdf,so_um.pdf"));
  EXPECT_EQ(h->FieldByName("NOTA").AsString(), QStringLiteral("conferido com o cliente"));

  // A checklist movement with no item marked unticks everything; ticking what is ticked records nothing.
  TnKivMovOcorrenciasRequest nenhum = Pedido({2}, TnTipo::mtNone);
  nenhum.AlterarChecklist = true;
  Movimentar(nenhum);
  EXPECT_TRUE(Marcados(2).isEmpty());
  EXPECT_EQ(Historicos(2)->FieldByName("ATUALIZACAOCHECKLIST").AsString(), QStringLiteral("1=f;4=f"));
  TnKivMovOcorrenciasRequest iguais = Pedido({1}, TnTipo::mtNone);
  iguais.AlterarChecklist = true;
  iguais.CheckListItensMarcados = {3, 5};
  Movimentar(iguais);
  auto h2 = Historicos(1);
  ASSERT_EQ(h2->RecordCount(), 2);
  // The second movement's row is the last one. It exists, since a movement of the same state is
  // still history, but its checklist text is null.
  h2->Last();
  EXPECT_TRUE(h2->FieldByName("ATUALIZACAOCHECKLIST").IsNull());
  EXPECT_EQ(Marcados(1), (QList<int>{3, 5}));
}

TEST_P(KivMovimentador, VencimentoLegalSoDaEsporadicaETextosDeMudanca) {
  // Activity 5001 is a regular one and 5002 is sporadic, which decides whether the legal due date
  // may change. Occurrence 2 has no internal due date, for the change text tested at the end.
  Ocorrencia({.N = 1, .Atividade = 5001, .Legal = QDate(2026, 3, 20), .Interno = QDate(2026, 3, 18)});
  Ocorrencia({.N = 2, .Atividade = 5002, .Legal = QDate(2026, 3, 21)});
  TnKivMovOcorrenciasRequest req = Pedido({1, 2}, TnTipo::mtNone);
  req.DataVenctoLegal = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
  req.DataVenctoInterno = QDateTime(QDate(2026, 3, 30), QTime(0, 0));
  const auto resp = Movimentar(req);
  // One occurrence that could not take the legal date is enough to raise the flag, even though the
  // other one in the same request took it.
  EXPECT_TRUE(resp.ExibirMsgDataLegal);

  EXPECT_EQ(Linha(1)->FieldByName("DATAVENCIMENTOLEGAL").AsDate(), QDate(2026, 3, 20));
  EXPECT_EQ(Linha(2)->FieldByName("DATAVENCIMENTOLEGAL").AsDate(), QDate(2026, 4, 1));
  EXPECT_EQ(Linha(1)->FieldByName("DATAVENCIMENTOINTERNO").AsDate(), QDate(2026, 3, 30));
  EXPECT_EQ(Linha(2)->FieldByName("DATAVENCIMENTOINTERNO").AsDate(), QDate(2026, 3, 30));
  auto h1 = Historicos(1);
  // The refused legal date leaves no text either, so the history does not claim a change that the
  // row never got.
  EXPECT_TRUE(h1->FieldByName("DATAVENCTOLEGAL").IsNull());
  EXPECT_EQ(h1->FieldByName("DATAVENCTOINTERNO").AsString(), QStringLiteral("De 18/03/2026 para 30/03/2026"));
  auto h2 = Historicos(2);
  EXPECT_EQ(h2->FieldByName("DATAVENCTOLEGAL").AsString(), QStringLiteral("De 21/03/2026 para 01/04/2026"));
  // There was no earlier internal date, so the old part is empty and two spaces stand between "De"
  // and "para".
  EXPECT_EQ(h2->FieldByName("DATAVENCTOINTERNO").AsString(), QStringLiteral("De  para 30/03/2026"));
}

// ---- many occurrences ------------------------------------------------------------------------------------------------

TEST_P(KivMovimentador, OcorrenciasDiferentesNoMesmoLote) {
  // Occurrences that take the same change share statements: each must still end with its own state.
  Ocorrencia({.N = 1});
  // This checklist has no item 3. The request ticks 1 and 3, and the movement must not create the
  // missing item: only 1 ends up ticked and 2 is cleared.
  Checklist(1, {{1, false}, {2, true}});
  Responsaveis(1, {9});
  Ocorrencia({.N = 2, .Finalizacao = QDateTime(QDate(2026, 3, 2), QTime(9, 0)), .Status = 1});
  Checklist(2, {{1, true}, {3, false}});
  Responsaveis(2, {5, 12});
  Ocorrencia({.N = 3, .Legal = QDate(2026, 3, 30)});
  ArquivoGuardado(70, QStringLiteral("velho.pdf"), {1, 3});
  ArquivoGuardado(71, QStringLiteral("outro.pdf"), {2});

  // The ids are given backwards, so an engine that paired occurrences with changes by position
  // instead of by id would mix them up.
  TnKivMovOcorrenciasRequest req = Pedido({3, 2, 1}, TnTipo::mtFinalizada);
  req.AlterarChecklist = true;
  req.CheckListItensMarcados = {1, 3};
  req.AlterarResponsaveis = true;
  req.Responsaveis = {5};
  req.ArquivosIncluidos = {ArquivoLocal(QStringLiteral("novo.pdf"), "n")};
  // File 70 is linked to 1 and 3, both in this movement. Once both links are removed no one names
  // it, so the file itself is purged, as checked further down.
  req.ArquivosExcluidos = {70};
  Movimentar(req);

  EXPECT_EQ(Marcados(1), (QList<int>{1}));
  EXPECT_EQ(Marcados(2), (QList<int>{1, 3}));
  EXPECT_EQ(Resp(1), (QList<int>{5}));
  EXPECT_EQ(Resp(2), (QList<int>{5}));
  EXPECT_EQ(Resp(3), (QList<int>{5}));
  EXPECT_EQ(ArquivosLigados(1), QStringList{"novo.pdf"});
  // outro.pdf was not in the list of files to remove, so its link survives next to the new one.
  EXPECT_EQ(ArquivosLigados(2), (QStringList{"novo.pdf", "outro.pdf"}));
  EXPECT_EQ(ArquivosLigados(3), QStringList{"novo.pdf"});
  EXPECT_EQ(Contar("select count(*) from KIVOARQUIVOS where ID=70"), 0);
  EXPECT_EQ(Contar("select count(*) from KIVOARQUIVOS where NOME='novo.pdf'"), 3);  // one stored file per occurrence
  // 1 late, 3 on time, 2 already finished keeps its status and finishing gets the new time.
  EXPECT_EQ(Linha(1)->FieldByName("STATUS").AsInteger(), 2);
  EXPECT_EQ(Linha(2)->FieldByName("STATUS").AsInteger(), 1);
  EXPECT_EQ(Linha(3)->FieldByName("STATUS").AsInteger(), 1);
  for (int n : {1, 2, 3}) EXPECT_EQ(Linha(n)->FieldByName("DATAFINALIZACAO").AsDateTime(), kAgora) << n;
  // Only differences are recorded: item 1 of occurrence 2 was already ticked, leaving "3=t", and
  // occurrence 3 has no checklist at all.
  const QHash<int, QString> checklist{{1, "1=t;2=f"}, {2, "3=t"}, {3, ""}};
  // Occurrence 2 goes from {5, 12} to {5}, so only lia is unmarked; occurrence 3 had no one to
  // unmark.
  const QHash<int, QString> desmarcados{{1, "ivo"}, {2, "lia"}, {3, ""}};
  for (int n : {1, 2, 3}) {
    auto h = Historicos(n);
    ASSERT_EQ(h->RecordCount(), 1) << n;
    EXPECT_EQ(h->FieldByName("ATUALIZACAOCHECKLIST").AsString(), checklist[n]) << n;
    EXPECT_EQ(h->FieldByName("RESPONSAVEISDESMARCADOS").AsString(), desmarcados[n]) << n;
    // The files the movement takes away, named for every occurrence of it.
    EXPECT_EQ(h->FieldByName("ARQUIVOSEXCLUIDOS").AsString(), QStringLiteral("velho.pdf")) << n;
  }
  // History ids come from the sequence, one per row.
  EXPECT_EQ(Contar("select count(distinct ID) from KIVOOCORRENCIAHISTORICOS"), 3);
}

TEST_P(KivMovimentador, ListaMontadaPeloChamadorNaoEnviaAoPortal) {
  // The write-off confirmation builds its own lists; an entry that records nothing gets no history row.
  Ocorrencia({.N = 1, .IdChamado = "T-1"});
  Ocorrencia({.N = 2});
  Checklist(2, {{1, false}});
  FServidor.Definir("/api/atualizarchamado", {200, "[]"});
  // The same engine object is used for both calls on purpose, because the test is about state that
  // the first one could leave behind.
  TnKivMovimentadorOcorrencias m;
  TnKivMovOcorrenciasRequest antes = Pedido({1}, TnTipo::mtNone);
  m.Movimentar(antes, true, false);  // posts: the engine's portal state must not leak into MovimentarLista
  ASSERT_EQ(FServidor.Pedidos().size(), 1);

  TnKivMovOcorrenciaIndividualRequestList lista;
  for (int n : {1, 2}) {
    // The list owns its entries and each entry owns its history, so both are built as unique_ptr
    // and moved in.
    auto ind = std::make_unique<TnKivMovOcorrenciaIndividualRequest>();
    ind->Id = IdOcorrencia(n);
    ind->IdChamado = n == 1 ? QStringLiteral("T-1") : QString();
    // An Alterar flag says that a column is to be written and the matching field says with what,
    // so the two are set together.
    ind->AlterarEditada = ind->Editada = true;
    ind->AlterarDataFinalizacao = true;
    ind->DataFinalizacao = kAgora;
    // Both entries carry a list of ticked items, but only entry 2 has the flag, and only its
    // checklist may be touched.
    ind->AlterarChecklistItensMarcados = n == 2;
    ind->ChecklistMarcados = {1};
    ind->Historico = std::make_unique<TnKivOcorrenciaHistorico>();
    ind->Historico->AtividadeOcorrenciaId = IdOcorrencia(n);
    // Entry 1 records no movement type, note or change, so it gets no row. Entry 2 is a finishing
    // movement, which is worth a row even with no other text.
    ind->Historico->MovimentacaoTipo = n == 1 ? TnTipo::mtNone : TnTipo::mtFinalizada;
    ind->Historico->AtualizacaoCheckList = QStringLiteral("[]");
    ind->Historico->DataAtualizacao = kAgora;
    lista.push_back(std::move(ind));
  }
  // The caller opens the transaction around MovimentarLista.
  nDMConexao().EmTransacao([&] { m.MovimentarLista(lista); });
  // Still the one request from before, although entry 1 carries a ticket id.
  EXPECT_EQ(FServidor.Pedidos().size(), 1);
  EXPECT_EQ(Historicos(1)->RecordCount(), 1);  // only the earlier movement's row
  auto h = Historicos(2);
  ASSERT_EQ(h->RecordCount(), 1);
  EXPECT_TRUE(h->FieldByName("ATUALIZACAOCHECKLIST").IsNull());  // "[]": no checklist change recorded
  EXPECT_EQ(Marcados(2), QList<int>{1});
  // Leaving out the history row does not leave out the update: the finishing date of entry 1 is
  // written all the same.
  EXPECT_EQ(Linha(1)->FieldByName("DATAFINALIZACAO").AsDateTime(), kAgora);
}

TEST_P(KivMovimentador, ComandosDeUmaOcorrencia) {
  TnKivMovOcorrenciaIndividualRequest r;
  r.Id = IdOcorrencia(1);
  // With no column to change the result is an empty text, not an update with an empty SET list,
  // which would be invalid SQL.
  EXPECT_EQ(TnKivMovimentadorOcorrencias::MontarSqlUpdateOcorrencia(r), QString());
  r.AlterarEditada = r.Editada = true;
  r.AlterarReaberta = r.Reaberta = true;
  // DataFinalizacaoNull asks for a null to be written. Without the Alterar flag the column would
  // be left out of the statement, which is a different thing.
  r.AlterarDataFinalizacao = r.DataFinalizacaoNull = true;
  // The status itself is not set, so its default goes into the statement as STATUS=0.
  r.AlterarStatus = true;
  // The complement has no flag: a text being present is enough to write it. Its quote comes out
  // doubled in the SQL literal.
  r.ComplementoStatus = QStringLiteral("O'Neil");
  EXPECT_EQ(TnKivMovimentadorOcorrencias::MontarSqlUpdateOcorrencia(r),
            QStringLiteral("update KIVOATIVIDADEOCORRENCIAS SET EDITADA=1,REABERTA=1,DATAFINALIZACAO=null,STATUS=0,"
                           "COMPLEMENTOSTATUS='O''Neil' WHERE ID=30000000000001"));
  // An empty list needs a statement of its own, without a condition on seq, because "not in()"
  // with nothing inside is not portable SQL.
  r.ChecklistMarcados = {};
  EXPECT_EQ(TnKivMovimentadorOcorrencias::MontarSqlsChecklist(r),
            QStringList{"update kivoocorrenciachecklist set checked='0' where ocorrenciaid=30000000000001"});
  // With items there are two statements, one to tick the named items and one to untick the rest,
  // and the numbers keep the order of the list.
  r.ChecklistMarcados = {4, 2};
  EXPECT_EQ(TnKivMovimentadorOcorrencias::MontarSqlsChecklist(r),
            (QStringList{"update kivoocorrenciachecklist set checked='1' where ocorrenciaid=30000000000001 and seq in(4,2)",
                         "update kivoocorrenciachecklist set checked='0' where ocorrenciaid=30000000000001 and seq not "
                         "in(4,2)"}));
  // The single-row history insert takes its id from the sequence inside the statement, and runs as it is.
  Ocorrencia({.N = 1});
  TnKivOcorrenciaHistorico h;
  h.AtividadeOcorrenciaId = IdOcorrencia(1);
  h.MovimentacaoTipo = TnTipo::mtNone;
  h.DataAtualizacao = kAgora;
  h.UsuarioId = 1;
  h.EhComentarioVexta = true;
  // The same text is run twice. It must produce two rows rather than a duplicate key, which works
  // because the id is drawn when the statement runs and not when it is built.
  Exec(TnKivMovimentadorOcorrencias::MontarSqlInsertHistorico(h));
  Exec(TnKivMovimentadorOcorrencias::MontarSqlInsertHistorico(h));
  auto ds = Historicos(1);
  ASSERT_EQ(ds->RecordCount(), 2);
  // The sequence of a new test database starts at 1, which FalhaNoMeioNaoDeixaNada also relies on
  // to plant a colliding id.
  EXPECT_EQ(ds->FieldByName("ID").AsLargeInt(), 1);
  EXPECT_EQ(ds->FieldByName("EHCOMENTARIOVEXTA").AsString(), QStringLiteral("1"));
  // The service status was never set on this history, so the statement has to write null and not
  // an empty text.
  EXPECT_TRUE(ds->FieldByName("STATUSATEND").IsNull());
  // Entries are joined by CRLF without one at the end, and the texts go in as they came: the
  // quotes inside the second message are not escaped.
  EXPECT_EQ(TnKivMovimentadorOcorrencias::MontarMensagemErrosOzi({{"1", "a"}, {"2", "b \"c\""}}),
            QStringLiteral("Movimentação cancelada. Houveram erros ao atualizar a movimentação no Ozi: \r\n\r\n"
                           "ID: \"1\" Erro: \"a\"\r\nID: \"2\" Erro: \"b \"c\"\""));
}

TEST_P(KivMovimentador, MuitasOcorrenciasEmLotesDeCem) {
  // Odd numbers fall due on 9 March and even ones on 10 March, the day of the fixed clock.
  // Finishing on the due day itself counts as on time, hence 125 rows of each status below.
  for (int n = 1; n <= 250; ++n) Ocorrencia({.N = n, .Legal = n % 2 ? QDate(2026, 3, 9) : QDate(2026, 3, 10)});
  TnKivMovOcorrenciasRequest req;
  for (int n = 1; n <= 251; ++n) req.OcorrenciaIdList << IdOcorrencia(n);  // 251 was never there
  req.MovimentacaoTipo = TnTipo::mtFinalizada;
  const auto resp = Movimentar(req);
  EXPECT_TRUE(resp.TemOcorrenciasJaRemovidas);
  // The 251 ids are worked through as 100, 100 and 51, and the request is left holding the last
  // part, 201 to 251. A caller that needs the full list afterwards has to keep its own copy.
  ASSERT_EQ(req.OcorrenciaIdList.size(), 51);  // the last chunk
  EXPECT_EQ(req.OcorrenciaIdList.first(), IdOcorrencia(201));

  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAFINALIZACAO is not null and EDITADA=1"), 250);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where STATUS=2"), 125);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where STATUS=1"), 125);
  // The finishing type is stored as 0, so a count of 250 also shows that the missing occurrence
  // got no history row.
  EXPECT_EQ(Contar("select count(*) from KIVOOCORRENCIAHISTORICOS where MOVIMENTACAOTIPO=0"), 250);
  EXPECT_EQ(Contar("select count(distinct ATIVIDADEOCORRENCIAID) from KIVOOCORRENCIAHISTORICOS"), 250);

  // Exactly 100 ids, all there: nothing reported.
  TnKivMovOcorrenciasRequest cem;
  // Exactly one full chunk, the boundary where an extra empty chunk or a wrong count would report
  // a missing occurrence.
  for (int n = 1; n <= 100; ++n) cem.OcorrenciaIdList << IdOcorrencia(n);
  cem.MovimentacaoTipo = TnTipo::mtReaberta;
  EXPECT_FALSE(Movimentar(cem).TemOcorrenciasJaRemovidas);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where REABERTA=1"), 100);
}

TEST_P(KivMovimentador, ListaVaziaSoRemoveArquivosSemUso) {
  // No occurrence is linked to this file, so the clean-up at the end of a movement has something
  // to remove.
  ArquivoGuardado(80, QStringLiteral("orfao.pdf"), {});
  TnKivMovOcorrenciasRequest req = Pedido({}, TnTipo::mtFinalizada);
  const auto resp = Movimentar(req);
  EXPECT_FALSE(resp.TemOcorrenciasJaRemovidas);
  EXPECT_FALSE(resp.ExibirMsgDataLegal);
  // The purge does not depend on the occurrences moved: it runs for an empty list too and takes
  // any stored file without a link.
  EXPECT_EQ(Contar("select count(*) from KIVOARQUIVOS"), 0);
  EXPECT_FALSE(nDMConexao().InTransaction());
}

TEST_P(KivMovimentador, FalhaNoMeioNaoDeixaNada) {
  // 150 occurrences make two chunks, 100 and 50, so the first is completely written when the
  // second one fails.
  for (int n = 1; n <= 150; ++n) {
    Ocorrencia({.N = n});
    Checklist(n, {{1, false}});
  }
  Responsaveis(1, {12});
  ArquivoGuardado(70, QStringLiteral("velho.pdf"), {1});
  // The history id the second chunk reaches is taken already: its insert fails after the first chunk was written.
  Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                      "DATAATUALIZACAO, USUARIOID) values (150, 1, 2, %1, 1)")
           .arg(Literal(kAgora)));
  // The picture is taken after the planted history row, so that row belongs to the expected state
  // in both runs.
  const QString antes = Nfixtures::FotoMovimentacao();
  const QString arquivo = ArquivoLocal(QStringLiteral("novo.pdf"), QByteArray("novo"));

  // The request is built anew for each run, because the engine shortens the id list of the one it
  // is given.
  const auto pedido = [&] {
    TnKivMovOcorrenciasRequest req;
    for (int n = 1; n <= 150; ++n) req.OcorrenciaIdList << IdOcorrencia(n);
    req.MovimentacaoTipo = TnTipo::mtFinalizada;
    req.AlterarChecklist = true;
    req.CheckListItensMarcados = {1};
    req.AlterarResponsaveis = true;
    req.Responsaveis = {5};
    req.ArquivosIncluidos = {arquivo};
    req.ArquivosExcluidos = {70};
    return req;
  };
  // The engine's own transaction, and the caller's (the engine leaves the rollback to the caller).
  for (const bool ignorarTransacao : {false, true}) {
    SCOPED_TRACE(ignorarTransacao);
    TnKivMovOcorrenciasRequest req = pedido();
    if (ignorarTransacao) nDMConexao().StartTransaction();
    EXPECT_THROW(Movimentar(req, false, ignorarTransacao), EnDatabaseError);
    if (ignorarTransacao) {
      // Depth 1 means that the caller's transaction is still open: on failure the engine neither
      // rolled it back nor closed it. The rollback that follows is what undoes the first chunk.
      EXPECT_EQ(nDMConexao().Profundidade(), 1);
      nDMConexao().RollBack();
    }
    EXPECT_FALSE(nDMConexao().InTransaction());
    // The comparison covers the stored file, the links and the purge as well as the rows, since
    // all of them belong to the one transaction.
    EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
  }
}

// ---- literals and rights ---------------------------------------------------------------------------------------------

TEST_P(KivMovimentador, StatusDeAtendimentoSoComoInteiro) {
  // Both kinds are tried because the status takes different ways: a ticket writes it to the
  // occurrence and to the history, a regular one to the occurrence alone.
  Ocorrencia({.N = 1, .IdChamado = "T-1", .StatusAtend = "1"});
  Ocorrencia({.N = 2});  // regular: the row takes the status, the history does not
  const QString antes = Nfixtures::FotoMovimentacao();
  for (const int n : {1, 2})
    for (const char* status : {"2 or 1=1", "2, COMPLEMENTOSTATUS='x'", "2; delete from USUARIO", "dois"}) {
      // Each text contains something that SQL could run or that is no number, such as a condition,
      // a second assignment or a second statement. All must stop at the conversion to an integer.
      SCOPED_TRACE(status);
      TnKivMovOcorrenciasRequest req = Pedido({n}, TnTipo::mtNone);
      req.StatusAtendimento = QString::fromUtf8(status);
      {
        TnKivMovimentadorOcorrencias motor;  // freed after the failure, with nothing in flight
        // Erro hands back the message of the exception, or an empty text when nothing was thrown,
        // which DireitosDoUsuarioLogado uses to mean "allowed".
        const QString m = Erro([&] { motor.Movimentar(req, false, false); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Valor inválido para um número inteiro"))) << n << m.toStdString();
      }
      EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
    }
  TnKivMovOcorrenciasRequest req = Pedido({1}, TnTipo::mtNone);
  // Blanks around a number are accepted, and what is stored is the number 4 in both tables.
  req.StatusAtendimento = QStringLiteral(" 4 ");
  Movimentar(req);
  EXPECT_EQ(Linha(1)->FieldByName("STATUSATEND").AsInteger(), 4);
  EXPECT_EQ(Historicos(1)->FieldByName("STATUSATEND").AsInteger(), 4);
}

TEST_P(KivMovimentador, DireitosDoUsuarioLogado) {
  Ocorrencia({.N = 1});                         // regular, open
  Ocorrencia({.N = 2, .IdChamado = "T-2"});     // ticket, open
  Ocorrencia({.N = 3, .Finalizacao = kAgora});  // finished
  // As the cases show, bit 9 finishes regular occurrences and bit 10 tickets, neither standing in
  // for the other. Bits 2, 14 and 15 together allow a note and both due dates.
  constexpr quint16 bit2 = 1u << 2, bit9 = 1u << 9, bit10 = 1u << 10, bit14 = 1u << 14, bit15 = 1u << 15;
  struct TnCaso {
    const char* Nome;
    bool Todos;
    quint16 Bits;
    int N;
    std::function<void(TnKivMovOcorrenciasRequest&)> Montar;
    QString Erro;  // empty: allowed
  };
  // The inner lambda captures the type by value, since t is gone once the outer one has returned.
  const auto tipo = [](TnTipo t) { return [t](TnKivMovOcorrenciasRequest& r) { r.MovimentacaoTipo = t; }; };
  const auto nota = [](TnKivMovOcorrenciasRequest& r) { r.Notas = QStringLiteral("obs"); };
  const auto legal = [](TnKivMovOcorrenciasRequest& r) { r.DataVenctoLegal = kAgora; };
  const auto interno = [](TnKivMovOcorrenciasRequest& r) { r.DataVenctoInterno = kAgora; };
  const auto checklist = [](TnKivMovOcorrenciasRequest& r) { r.AlterarChecklist = true; };
  const auto resp = [](TnKivMovOcorrenciasRequest& r) {
    r.AlterarResponsaveis = true;
    r.Responsaveis = {5};
  };
  const QString semConcluir = QStringLiteral("Usuário sem permissão para concluir ocorrências.");
  const TnCaso casos[] = {
      // The all-rights flag stands in for checklist, responsible users, finishing and reopening ...
      {"todos: concluir", true, 0, 1, tipo(TnTipo::mtFinalizada), {}},
      {"todos: concluir chamado", true, 0, 2, tipo(TnTipo::mtFinalizada), {}},
      {"todos: reabrir", true, 0, 3, tipo(TnTipo::mtReaberta), {}},
      {"todos: checklist", true, 0, 1, checklist, {}},
      {"todos: responsáveis", true, 0, 1, resp, {}},
      // ... but not for notes and due dates.
      {"todos: nota", true, 0, 1, nota, "Usuário sem permissão para incluir notas nas ocorrências."},
      {"todos: vencimento legal", true, 0, 1, legal,
       "Usuário sem permissão para alterar a data de vencimento legal das ocorrências."},
      {"todos: vencimento interno", true, 0, 1, interno,
       "Usuário sem permissão para alterar a data de vencimento interno das ocorrências."},
      {"bits de nota e datas", false, bit2 | bit14 | bit15, 1,
       [&](TnKivMovOcorrenciasRequest& r) {
         // The three changes go in one request, so the case passes only if none of the three
         // rights is missing.
         nota(r);
         legal(r);
         interno(r);
       },
       {}},
      // Finishing a ticket needs its own bit.
      {"bit 9: concluir", false, bit9, 1, tipo(TnTipo::mtFinalizada), {}},
      {"bit 9: concluir chamado", false, bit9, 2, tipo(TnTipo::mtFinalizada),
       "Usuário sem permissão para concluir ocorrências de chamados do Korvane Vexta."},
      {"bit 10: concluir chamado", false, bit10, 2, tipo(TnTipo::mtFinalizada), {}},
      {"bit 10: concluir", false, bit10, 1, tipo(TnTipo::mtFinalizada), semConcluir},
      {"bit 9: reabrir", false, bit9, 3, tipo(TnTipo::mtReaberta), "Usuário sem permissão para reabrir ocorrências."},
      {"nenhum: checklist", false, 0, 1, checklist,
       "Usuário sem permissão para alterar o checklist das ocorrências."},
      {"nenhum: responsáveis", false, 0, 1, resp,
       "Usuário sem permissão para alterar os responsáveis das ocorrências."},
      {"nenhum: só a movimentação", false, 0, 1, tipo(TnTipo::mtNone), {}},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Logar(Usuario(c.Todos, c.Bits));
    // The type starts as mtNone, which needs no right by itself. What a case adds is therefore the
    // only thing that can be refused.
    TnKivMovOcorrenciasRequest req = Pedido({c.N}, TnTipo::mtNone);
    c.Montar(req);
    // Allowed cases leave their changes in place: occurrence 3 is already reopened when "bit 9:
    // reabrir" asks again. The count and the picture are therefore taken anew for each case.
    const int historicos = Contar("select count(*) from KIVOOCORRENCIAHISTORICOS");
    const QString antes = Nfixtures::FotoMovimentacao();
    // An allowed case has an empty Erro, which matches the empty text returned when nothing is
    // thrown; a refused one must give the exact message.
    EXPECT_EQ(Erro([&] { Movimentar(req); }), c.Erro);
    if (c.Erro.isEmpty())
      EXPECT_EQ(Contar("select count(*) from KIVOOCORRENCIAHISTORICOS"), historicos + 1);
    else
      EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
  }
  // A caller that holds the transaction (the help-desk processor) moves on the system's behalf.
  Logar(Usuario(false, 0));
  TnKivMovOcorrenciasRequest req = Pedido({2}, TnTipo::mtFinalizada);
  req.Notas = QStringLiteral("encerrado pelo cliente");
  nDMConexao().EmTransacao([&] { Movimentar(req, false, true); });
  EXPECT_FALSE(Linha(2)->FieldByName("DATAFINALIZACAO").IsNull());
}

// ---- the client portal -----------------------------------------------------------------------------------------------

TEST_P(KivMovimentador, IntegracaoDesligadaRecusaChamadoAntesDeTudo) {
  // SetUp switched the integration on, so it is switched off here before anything is moved.
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA='0'");
  Ocorrencia({.N = 1, .IdChamado = "T-1", .StatusAtend = "1"});
  const QString antes = Nfixtures::FotoMovimentacao();
  TnKivMovOcorrenciasRequest req = Pedido({1}, TnTipo::mtFinalizada);
  // The refusal depends on AEhVexta being true and on the occurrence having a ticket id; the
  // message is compared whole, including its trailing space.
  EXPECT_EQ(Erro([&] { Movimentar(req, true); }),
            QStringLiteral("Não é possível movimentar esta ocorrência pois a mesma corresponde a um chamado do Vexta e "
                           "a integração com o Korvane Ozi está desativada no momento. "));
  EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);

  // A status-only update of the help desk neither checks the switch nor posts.
  TnKivMovOcorrenciasRequest status = Pedido({1}, TnTipo::mtNone);
  // This flag is what sets the request apart from the refused one, as the integration is still off
  // and the occurrence is the same ticket.
  status.EhAtualizacaoStatus = true;
  status.StatusAtendimento = QStringLiteral("4");
  nDMConexao().EmTransacao([&] { Movimentar(status, true, true); });
  EXPECT_EQ(Linha(1)->FieldByName("STATUSATEND").AsInteger(), 4);
  // A status update carries no movement type, so the ticket takes the new status and stays open.
  EXPECT_TRUE(Linha(1)->FieldByName("DATAFINALIZACAO").IsNull());
  EXPECT_TRUE(FServidor.Pedidos().isEmpty());
}

TEST_P(KivMovimentador, ComentarioDeChamadoEnviaArquivosEJsonAoPortal) {
  Ocorrencia({.N = 7, .Legal = QDate(2026, 3, 12), .IdChamado = "T-7", .StatusAtend = "1"});
  Responsaveis(7, {12});
  // The portal answers an upload with the id of its copy as a JSON string. The id reappears
  // without those quotes in "Files" and in IDARQUIVOVEXTA.
  FServidor.Definir("/api/upload/guia.pdf", {200, "\"501\""});
  FServidor.Definir("/api/upload/recibo.xml", {200, "\"502\""});
  FServidor.Definir("/api/atualizarchamado", {200, R"([{"Success":"true","Id":"T-7","Message":""}])"});

  TnKivMovOcorrenciasRequest req = Pedido({7}, TnTipo::mtFinalizada);
  req.StatusAtendimento = QStringLiteral("2");
  req.ComplementoStatus = QStringLiteral("resolvido \"já\"");
  req.Notas = QStringLiteral("Guia enviada");
  // This flag makes the movement a comment for the client, so the note and the files are sent. The
  // next test leaves it unset and both stay in the office.
  req.EhComentarioVexta = true;
  req.AlterarResponsaveis = true;
  // Given as 9, 5 on purpose: the portal gets the user names in the order of the request (ivo,
  // eva), while the links read back by code as 5, 9.
  req.Responsaveis = {9, 5};
  req.ArquivosIncluidos = {ArquivoLocal(QStringLiteral("guia.pdf"), "PDF"),
                           ArquivoLocal(QStringLiteral("recibo.xml"), "<r/>")};
  QStringList progresso;
  // The engine hands over the text and the work together, so the callback has to run AProc itself;
  // without that call the file would not be uploaded.
  req.AcaoProgresso = [&](const QString& ATexto, const std::function<void()>& AProc) {
    progresso << ATexto;
    AProc();
  };
  Movimentar(req, true);

  // The uploads come first because the update names the ids they return.
  EXPECT_EQ(FServidor.Caminhos(),
            (QList<QByteArray>{"/api/upload/guia.pdf", "/api/upload/recibo.xml", "/api/atualizarchamado"}));
  // One text for each of the two uploads; the final post reports no progress of its own.
  EXPECT_EQ(progresso, QStringList(2, QStringLiteral("Enviado arquivos anexados ao Korvane Ozi...")));
  // The whole body is compared as text, which fixes the key order, the escaping of the quotes in
  // the complement and the date format. There is no "DateReturn", as the request changes no legal
  // due date.
  EXPECT_EQ(QString::fromUtf8(FServidor.Pedidos().last().Corpo),
            QStringLiteral(R"([{"id":"T-7","status":"2","ComplementStatus":"resolvido \"já\"","Comment":"Guia enviada",)"
                           R"("CommentDate":"10/03/2026 10:15:30","Attendants":["ivo","eva"],"Files":["501","502"]}])"));

  // The uploaded files keep only a reference to the portal's copy.
  auto arq = Nutildb::ExecutarSQL("select NOME, CONTEUDO, TAMANHO, IDARQUIVOVEXTA from KIVOARQUIVOS order by NOME");
  ASSERT_EQ(arq->RecordCount(), 2);
  for (const auto& [nome, id] : std::vector<std::pair<QString, QString>>{{"guia.pdf", "501"}, {"recibo.xml", "502"}}) {
    ASSERT_TRUE(arq->Locate("NOME", {nome}));
    // A placeholder of one byte takes the place of the content and the size reads "0 bytes", so
    // the size column must not be used to judge an uploaded file.
    EXPECT_EQ(arq->FieldByName("CONTEUDO").AsBytes(), QByteArray("1"));
    EXPECT_EQ(arq->FieldByName("TAMANHO").AsString(), QStringLiteral("0 bytes"));
    EXPECT_EQ(arq->FieldByName("IDARQUIVOVEXTA").AsString(), id);
  }
  EXPECT_EQ(ArquivosLigados(7), (QStringList{"guia.pdf", "recibo.xml"}));
  auto oc = Linha(7);
  EXPECT_FALSE(oc->FieldByName("DATAFINALIZACAO").IsNull());
  EXPECT_EQ(oc->FieldByName("STATUSATEND").AsInteger(), 2);
  auto h = Historicos(7);
  EXPECT_EQ(h->FieldByName("EHCOMENTARIOVEXTA").AsString(), QStringLiteral("1"));
  EXPECT_EQ(h->FieldByName("STATUSATEND").AsInteger(), 2);
  EXPECT_EQ(Resp(7), (QList<int>{5, 9}));
}

TEST_P(KivMovimentador, AtualizacaoDeChamadoSemComentario) {
  // A sporadic ticket, whose new legal due date is accepted and therefore sent on as "DateReturn".
  Ocorrencia({.N = 8, .Atividade = 5002, .Legal = QDate(2026, 3, 12), .IdChamado = "T-8"});
  Ocorrencia({.N = 9, .IdChamado = "T-9"});  // not sporadic: its legal due date stays
  FServidor.Definir("/api/atualizarchamado", {200, "[]"});
  TnKivMovOcorrenciasRequest req = Pedido({8, 9}, TnTipo::mtNone);
  req.Notas = QStringLiteral("nota interna");  // private: not sent
  req.ArquivosIncluidos = {ArquivoLocal(QStringLiteral("interno.pdf"), "x")};
  req.DataVenctoLegal = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
  Movimentar(req, true);

  // Both tickets travel in a single post, as two elements of one array.
  ASSERT_EQ(FServidor.Caminhos(), QList<QByteArray>{"/api/atualizarchamado"});  // no upload
  // Without a comment the "Comment" key is left out altogether, whereas the unchanged status and
  // the lists are sent empty. Only T-8 carries "DateReturn"; T-9 refused the date.
  EXPECT_EQ(QString::fromUtf8(FServidor.Pedidos()[0].Corpo),
            QStringLiteral(R"([{"id":"T-8","status":"","ComplementStatus":"","CommentDate":"10/03/2026 10:15:30",)"
                           R"("Attendants":[],"Files":[],"DateReturn":"01/04/2026 00:00:00"},)"
                           R"({"id":"T-9","status":"","ComplementStatus":"","CommentDate":"10/03/2026 10:15:30",)"
                           R"("Attendants":[],"Files":[]}])"));
  auto arq = Nutildb::ExecutarSQL("select CONTEUDO, IDARQUIVOVEXTA from KIVOARQUIVOS");
  // Nothing was uploaded, so the file keeps its real content and has no portal id.
  EXPECT_EQ(arq->FieldByName("CONTEUDO").AsBytes(), QByteArray("x"));
  EXPECT_TRUE(arq->FieldByName("IDARQUIVOVEXTA").IsNull());
}

TEST_P(KivMovimentador, SemChamadoNoLoteNadaEEnviado) {
  Ocorrencia({.N = 1});
  TnKivMovOcorrenciasRequest req = Pedido({1}, TnTipo::mtFinalizada);
  // The request is marked as a comment and carries a file, and the call is made with AEhVexta set.
  // The missing ticket id alone has to keep everything local.
  req.EhComentarioVexta = true;
  req.ArquivosIncluidos = {ArquivoLocal(QStringLiteral("a.pdf"), "a")};
  Movimentar(req, true);
  EXPECT_TRUE(FServidor.Pedidos().isEmpty());
  EXPECT_FALSE(Linha(1)->FieldByName("DATAFINALIZACAO").IsNull());
  EXPECT_EQ(ArquivosLigados(1), QStringList{"a.pdf"});
}

TEST_P(KivMovimentador, PortalRecusaOuFalhaDesfazAMovimentacao) {
  Ocorrencia({.N = 7, .IdChamado = "T-7", .StatusAtend = "1"});
  Responsaveis(7, {12});
  // The upload succeeds in all cases, so the failure comes at the later post, when the portal
  // already holds a copy of the file.
  FServidor.Definir("/api/upload/guia.pdf", {200, "\"501\""});
  // The message is a predicate because the cases differ in what can be known: the refusal has a
  // fixed text, while the other two wrap whatever the portal answered.
  struct TnCaso {
    const char* Nome;
    TnRespostaHttpTeste Resposta;
    std::function<bool(const QString&)> Mensagem;
  };
  const TnCaso casos[] = {
      {"chamado recusado",
       {200, R"([{"Success":"true","Id":"T-1","Message":""},{"Success":"false","Id":"T-7","Message":"Chamado encerrado"}])"},
       [](const QString& m) {
         // The portal accepted T-1 and refused T-7 in the same answer. One refusal cancels the
         // movement, and the message lists the refused entry alone.
         return m == QStringLiteral("Movimentação cancelada. Houveram erros ao atualizar a movimentação no Ozi: "
                                    "\r\n\r\nID: \"T-7\" Erro: \"Chamado encerrado\"");
       }},
      {"erro do portal", {500, "serviço indisponível"},
       [](const QString& m) { return m.contains(QStringLiteral("serviço indisponível")); }},
      {"resposta ilegível", {200, "<html>ok</html>"},
       [](const QString& m) {
         // Status 200 is not enough: a body that cannot be read as the expected answer counts as a
         // failure, and the message quotes it to help find the cause.
         return m.startsWith(QStringLiteral("O Korvane Ozi respondeu de forma inesperada")) &&
                m.contains(QStringLiteral("<html>ok</html>"));
       }},
  };
  const QString antes = Nfixtures::FotoMovimentacao();
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The answer is replaced for each case on the same path; the picture taken before the loop
    // stays valid because each failure must restore it.
    FServidor.Definir("/api/atualizarchamado", c.Resposta);
    TnKivMovOcorrenciasRequest req = Pedido({7}, TnTipo::mtFinalizada);
    req.StatusAtendimento = QStringLiteral("2");
    req.Notas = QStringLiteral("Guia enviada");
    req.EhComentarioVexta = true;
    req.AlterarResponsaveis = true;
    req.Responsaveis = {9};
    req.ArquivosIncluidos = {ArquivoLocal(QStringLiteral("guia.pdf"), "PDF")};
    {
      // The engine outlives the failure, as when a dialog keeps it: freeing it later must write nothing.
      TnKivMovimentadorOcorrencias motor;
      const QString m = Erro([&] { motor.Movimentar(req, true, false); });
      EXPECT_TRUE(c.Mensagem(m)) << m.toStdString();
    }
    // Confirms that the movement failed at the update and not earlier at the upload, which would
    // make the following checks prove less.
    EXPECT_EQ(FServidor.Pedidos().last().CaminhoSemConsulta(), QByteArray("/api/atualizarchamado"));
    EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);  // also the stored file is gone
    EXPECT_FALSE(nDMConexao().InTransaction());
  }
}

TEST_P(KivMovimentador, BancoFalhaDepoisQueOPortalAceitou) {
  Ocorrencia({.N = 7, .IdChamado = "T-7", .StatusAtend = "1"});
  FServidor.Definir("/api/atualizarchamado", {200, R"([{"Success":"true","Id":"T-7","Message":""}])"});
  // The history ids the next movements get are taken (PostgreSQL does not give back a value a rollback used): the
  // batch fails after the portal took the movement.
  for (int id = 1; id <= 5; ++id)
    Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                        "DATAATUALIZACAO, USUARIOID) values (%1, 1, 2, %2, 1)")
             .arg(id)
             .arg(Literal(kAgora)));
  // Includes the planted history rows, which have to survive the rollback along with the ticket's
  // old state.
  const QString antes = Nfixtures::FotoMovimentacao();
  TnKivMovOcorrenciasRequest req = Pedido({7}, TnTipo::mtFinalizada);
  req.StatusAtendimento = QStringLiteral("2");
  // A plain try is used instead of Erro because the type matters too: the added explanation must
  // not hide that this is a key violation from code that asks EhViolacaoChave.
  try {
    Movimentar(req, true);
    ADD_FAILURE() << "sem exceção";
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.EhViolacaoChave());
    // Only the beginning is compared, as the database's own text may follow and differs between
    // the two databases.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
        "O chamado já foi atualizado no Korvane Ozi, mas a movimentação não pôde ser gravada no banco de dados e foi "
        "desfeita.")))
        << e.what();
  }
  // The post happened and cannot be taken back by a rollback, which is why the message has to say
  // that the portal is already updated.
  EXPECT_EQ(FServidor.Caminhos(), QList<QByteArray>{"/api/atualizarchamado"});
  EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);

  // The same failure with nothing posted keeps the database's own message.
  Exec("update KIVOATIVIDADEOCORRENCIAS set IDCHAMADO=null");
  // Without its ticket id the same request posts nothing, so claiming that the portal was updated
  // would be untrue. The planted ids reach up to 5 so that this second attempt collides as well.
  const QString m = Erro([&] { Movimentar(req, true); });
  EXPECT_FALSE(m.isEmpty());
  EXPECT_FALSE(m.contains(QStringLiteral("Korvane Ozi"))) << m.toStdString();
  EXPECT_EQ(FServidor.Pedidos().size(), 1);
}

// Gives the parameterised suite its databases; without an instantiation GoogleTest has no
// parameter to run the TEST_P bodies with.
KIV_TESTE_BANCO(KivMovimentador);

}  // namespace
