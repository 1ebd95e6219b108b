// Stored files: contents round-trip byte for byte on both databases (binary, empty, large), what each kind of
// insert writes, reading back, and the purge: it keeps every file a link names (also when a link table holds a
// null row), deletes the others, leaves alone a file stored in the open transaction that no link names yet (and only
// while that transaction lasts), and rolls back its own level on failure.
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivModels_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Nfixtures::Erro;

constexpr qint64 kIdGrande = 5000000001LL;  // beyond 32 bits
const QDateTime kAgora(QDate(2026, 3, 10), QTime(14, 30, 15));

class ArquivosDAOTeste : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitario<TnKivArquivosDAO>();
    Nutil::FixarRelogio(kAgora);
    nDMConexao().SetCodigoUsuarioLogado(7);
    // The store is no writer of its own: every writer stores and purges its files through it, inside its own
    // transaction, and is held to the registry there. Its own tests drive it bare, in and out of a transaction, as
    // a fixture would.
    FPreparacao.emplace();
  }
  void TearDown() override {
    FPreparacao.reset();
    Nutil::DestruirUtilitario<TnKivArquivosDAO>();
    TnTesteBanco::TearDown();
  }

  QString CriarArquivo(const QString& ANome, const QByteArray& AConteudo) {
    const QString caminho = FDir->path() + u'/' + ANome;
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AConteudo);
    return caminho;
  }
  // A stored file written directly, to give ids of any size.
  static void GravarDireto(qint64 AId) {
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values "
                       "(:ID, 'a.txt', :C, '1 bytes', :D, 1)"),
        {{"ID", AId}, {"C", QByteArray("x")}, {"D", kAgora}});
  }
  static void VincularAtividade(qint64 AArquivo, qint64 AAtividade = 1) {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)")
                                   .arg(AAtividade)
                                   .arg(AArquivo));
  }
  static void VincularOcorrencia(qint64 AArquivo, qint64 AOcorrencia = 1) {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (%1, %2)")
                                   .arg(AOcorrencia)
                                   .arg(AArquivo));
  }
  static void Desvincular(qint64 AArquivo) {
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOATIVIDADEARQ where ARQUIVOID = %1").arg(AArquivo));
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOOCORRENCIAARQ where ARQUIVOID = %1").arg(AArquivo));
  }
  static QSet<qint64> Ids() {
    QSet<qint64> r;
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOARQUIVOS"));
    for (ds->First(); !ds->Eof(); ds->Next()) r.insert(ds->Fields(0).AsLargeInt());
    return r;
  }

  std::optional<TnPreparacaoTeste> FPreparacao;
};

// ---- storing and reading ---------------------------------------------------------------------------------------

QByteArray Binario() {
  QByteArray b;
  for (int i = 0; i < 512; ++i) b.append(static_cast<char>(i % 256));  // every byte value, zeros included
  return b;
}

QByteArray Grande() {
  QByteArray b(3 * 1024 * 1024 / 2, Qt::Uninitialized);
  QRandomGenerator gerador(42);
  for (char& c : b) c = static_cast<char>(gerador.bounded(256));
  return b;
}

struct TnCasoConteudo {
  const char* Nome;
  QByteArray Conteudo;
  const char* Tamanho;
};

TEST_P(ArquivosDAOTeste, ArquivoDoDiscoIdaEVolta) {
  const TnCasoConteudo casos[] = {
      {"guia.txt", QByteArray("DARF 0561"), "9 bytes"},
      {"binário ç.bin", Binario(), "512 bytes"},
      {"vazio.txt", QByteArray(), "0 bytes"},
      {"grande.pdf", Grande(), "1,5 MB"},
  };
  TnKivArquivoInsertClass insert;
  QList<qint64> ids;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    const qint64 id = insert.Insert(CriarArquivo(QString::fromUtf8(c.Nome), c.Conteudo));
    ids.append(id);
    const auto a = ArquivosDAO().GetArquivoCompleto(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Id, id);
    EXPECT_EQ(a->Nome.toStdString(), c.Nome);
    EXPECT_EQ(a->Conteudo.size(), c.Conteudo.size());
    EXPECT_TRUE(a->Conteudo == c.Conteudo);
    EXPECT_TRUE(ArquivosDAO().GetConteudoArquivo(id) == c.Conteudo);
    EXPECT_EQ(a->Tamanho.toStdString(), c.Tamanho);
    ASSERT_TRUE(a->Usuario);
    EXPECT_EQ(a->Usuario->CodigoUsuario, 7);  // the logged user
    EXPECT_EQ(a->Data, kAgora);
    EXPECT_TRUE(a->IdAarquivoVexta.isEmpty());
  }
  for (int i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
}

TEST_P(ArquivosDAOTeste, ArquivoDescritoPeloObjeto) {
  TnKivArquivo a;
  a.Nome = QStringLiteral("contrato.pdf");
  a.PathInserir = CriarArquivo(QStringLiteral("original.pdf"), QByteArray(2048, 'z'));
  a.Data = QDateTime(QDate(2025, 12, 31), QTime(8, 0, 1));
  a.Usuario = std::make_unique<TnKivUsuario>();
  a.Usuario->CodigoUsuario = 3;
  a.IdAarquivoVexta = QStringLiteral("vx-1");

  ArquivosDAO().AddArquivo(a);
  ASSERT_NE(a.Id, 0);
  const auto lido = ArquivosDAO().GetArquivoCompleto(a.Id);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->Nome.toStdString(), "contrato.pdf");
  EXPECT_EQ(lido->Conteudo, QByteArray(2048, 'z'));
  EXPECT_EQ(lido->Tamanho.toStdString(), "2 KB");
  EXPECT_EQ(lido->Usuario->CodigoUsuario, 3);
  EXPECT_EQ(lido->Data, a.Data);
  EXPECT_EQ(lido->IdAarquivoVexta.toStdString(), "vx-1");
}

TEST_P(ArquivosDAOTeste, ReferenciaDoHelpDeskDepoisDeArquivoDoDisco) {
  TnKivArquivoInsertClass insert;
  insert.Insert(CriarArquivo(QStringLiteral("a.txt"), QByteArray(5000, 'a')));
  const qint64 id = insert.InsertArquivoVexta(QStringLiteral("dl-99"), QStringLiteral("print.png"));
  const auto a = ArquivosDAO().GetArquivoCompleto(id);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Nome.toStdString(), "print.png");
  EXPECT_EQ(a->Conteudo, QByteArray("1"));
  EXPECT_EQ(a->Tamanho.toStdString(), "0 bytes");
  EXPECT_EQ(a->Usuario->CodigoUsuario, 0);
  EXPECT_EQ(a->Data, kAgora);
  EXPECT_EQ(a->IdAarquivoVexta.toStdString(), "dl-99");
}

TEST_P(ArquivosDAOTeste, CaminhoIlegivelNaoGravaEMantemOsAnteriores) {
  TnKivArquivoInsertClass insert;
  EXPECT_THROW(insert.Insert(FDir->path() + QStringLiteral("/nao-existe.txt")), Exception);
  EXPECT_TRUE(Ids().isEmpty());

  std::vector<std::unique_ptr<TnKivArquivo>> lista;
  for (const char* nome : {"um.txt", "falta.txt", "tres.txt"}) {
    auto a = std::make_unique<TnKivArquivo>();
    a->Nome = QString::fromLatin1(nome);
    a->PathInserir = FDir->path() + u'/' + a->Nome;
    lista.push_back(std::move(a));
  }
  CriarArquivo(QStringLiteral("um.txt"), "1");
  CriarArquivo(QStringLiteral("tres.txt"), "3");
  nDMConexao().StartTransaction();
  EXPECT_THROW(ArquivosDAO().AddArquivos(lista), Exception);
  EXPECT_NE(lista[0]->Id, 0);
  EXPECT_EQ(lista[1]->Id, 0);
  EXPECT_EQ(lista[2]->Id, 0);
  EXPECT_EQ(Ids(), QSet<qint64>{lista[0]->Id}) << "o que foi gravado antes fica na transação de quem chamou";
  nDMConexao().RollBack();
}

// The stated maximum of an attachment ("anexos/tamanhomaximo" in kiv.ini, in MB): a file of exactly the maximum is
// stored whole and read back whole, through the file too; one byte more is refused before anything is written, with
// the file's name, its size and the maximum. A 2 GiB file (sparse: no disk spent) is refused by its size alone.
TEST_P(ArquivosDAOTeste, TamanhoMaximoNoLimiteEUmByteAcima) {
  constexpr qint64 kMB = 1024 * 1024;
  TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  EXPECT_EQ(cfg.AnexoTamanhoMaximoMB, 100) << "o padrão";
  EXPECT_EQ(NkivArquivos::TamanhoMaximo(), 100 * kMB);
  cfg.AnexoTamanhoMaximoMB = 1;
  cfg.Salvar();
  ASSERT_EQ(NkivArquivos::TamanhoMaximo(), kMB);

  const struct {
    const char* Nome;
    qint64 Tamanho;
    const char* Recusa;  // empty: stored
  } casos[] = {
      {"no-limite.bin", kMB, ""},
      {"um-byte-acima.bin", kMB + 1,
       "O arquivo \"um-byte-acima.bin\" tem 1 MB (1.048.577 bytes), mais que o tamanho máximo permitido para anexos: "
       "1 MB (1.048.576 bytes)."},
      {"um-byte-abaixo.bin", kMB - 1, ""},
  };
  TnKivArquivoInsertClass insert;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    QByteArray conteudo(qsizetype(c.Tamanho), Qt::Uninitialized);
    QRandomGenerator gerador(7);
    for (char& b : conteudo) b = static_cast<char>(gerador.bounded(256));
    const QString caminho = CriarArquivo(QString::fromLatin1(c.Nome), conteudo);
    const QSet<qint64> antes = Ids();
    if (*c.Recusa) {
      EXPECT_EQ(Erro([&] { insert.Insert(caminho); }), QString::fromUtf8(c.Recusa));
      EXPECT_EQ(Erro([&] { NkivArquivos::ValidarTamanho(caminho); }), QString::fromUtf8(c.Recusa));
      EXPECT_EQ(Ids(), antes);
      continue;
    }
    const qint64 id = insert.Insert(caminho);
    EXPECT_TRUE(ArquivosDAO().GetConteudoArquivo(id) == conteudo);
    const QString copia = FDir->path() + QStringLiteral("/copia.bin");
    ASSERT_TRUE(ArquivosDAO().SalvarConteudoArquivo(id, copia));
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == conteudo);
  }

  // Far beyond: a file of 2 GiB, the size that once passed through a 32-bit length and kept a few bytes.
  const QString enorme = FDir->path() + QStringLiteral("/enorme.iso");
  {
    QFile f(enorme);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(2048 * kMB));
  }
  const QSet<qint64> antes = Ids();
  EXPECT_EQ(Erro([&] { insert.Insert(enorme); }),
            QStringLiteral("O arquivo \"enorme.iso\" tem 2 GB (2.147.483.648 bytes), mais que o tamanho máximo "
                           "permitido para anexos: 1 MB (1.048.576 bytes)."));
  EXPECT_EQ(Ids(), antes);

  // A setting beyond what the database keeps in one column is held to the database's limit.
  cfg.AnexoTamanhoMaximoMB = 100000;
  cfg.Salvar();
  EXPECT_EQ(NkivArquivos::TamanhoMaximo(), nDMConexao().Dialeto().TamanhoMaximoBlob());
  EXPECT_LT(NkivArquivos::TamanhoMaximo(), 1000 * 1000 * 1000) << "SQLite guarda até 10^9 bytes num valor";
}

// A file that changes size between the check and the store, or cannot be read whole, leaves nothing behind, also
// inside the caller's transaction, which goes on.
TEST_P(ArquivosDAOTeste, ArquivoQueMudaDeTamanhoNaoGravaNada) {
  const QString caminho = CriarArquivo(QStringLiteral("cresce.txt"), QByteArray(1000, 'a'));
  nDMConexao().StartTransaction();
  const qint64 antes = TnKivArquivoInsertClass().Insert(CriarArquivo(QStringLiteral("antes.txt"), "antes"));
  EXPECT_TRUE(Erro([&] {
                Nutildb::InserirComArquivo(QStringLiteral("KIVOARQUIVOS"),
                                           {{QStringLiteral("ID"), 99}, {QStringLiteral("NOME"), QStringLiteral("x")},
                                            {QStringLiteral("TAMANHO"), QStringLiteral("1 KB")},
                                            {QStringLiteral("USUARIOID"), 1}, {QStringLiteral("DATA"), kAgora}},
                                           QStringLiteral("CONTEUDO"), caminho, 999);
              }).contains(QStringLiteral("mudou de tamanho")));
  EXPECT_EQ(Ids(), QSet<qint64>{antes});
  nDMConexao().Commit();
  EXPECT_EQ(Ids(), QSet<qint64>{antes});
  EXPECT_EQ(ArquivosDAO().GetConteudoArquivo(antes), QByteArray("antes"));
}

TEST_P(ArquivosDAOTeste, IdInexistenteOuGrande) {
  GravarDireto(kIdGrande);
  EXPECT_FALSE(ArquivosDAO().GetArquivoCompleto(kIdGrande + 1));
  EXPECT_TRUE(ArquivosDAO().GetConteudoArquivo(kIdGrande + 1).isEmpty());
  const auto a = ArquivosDAO().GetArquivoCompleto(kIdGrande);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Id, kIdGrande);
  EXPECT_EQ(ArquivosDAO().GetConteudoArquivo(kIdGrande), QByteArray("x"));
}

// ---- the purge ------------------------------------------------------------------------------------------------

// Files 1..4 and two beyond 32 bits, linked as named; the purge keeps exactly the linked ones.
struct TnCasoVinculo {
  qint64 Id;
  bool Atividade, Ocorrencia;
};
const TnCasoVinculo kVinculos[] = {
    {1, true, false}, {2, false, true}, {3, false, false}, {4, true, true}, {kIdGrande, false, false},
    {kIdGrande + 1, false, true},
};

TEST_P(ArquivosDAOTeste, PurgaMantemSoOsVinculados) {
  for (bool transacaoPropria : {false, true}) {
    SCOPED_TRACE(transacaoPropria ? "transação própria" : "transação de quem chama");
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOATIVIDADEARQ"));
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOOCORRENCIAARQ"));
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOARQUIVOS"));
    QSet<qint64> esperados;
    for (const auto& v : kVinculos) {
      GravarDireto(v.Id);
      if (v.Atividade) VincularAtividade(v.Id);
      if (v.Ocorrencia) VincularOcorrencia(v.Id);
      if (v.Atividade || v.Ocorrencia) esperados.insert(v.Id);
    }
    ArquivosDAO().ExcluirArquivosNaoUsados(transacaoPropria);
    EXPECT_EQ(Ids(), esperados);
  }
}

TEST_P(ArquivosDAOTeste, PurgaNaoParaPorVinculoNulo) {
  // An old database whose link column takes nulls, with one such row: "id not in (select arquivoid ...)" would
  // be unknown for every file and delete nothing.
  Nutildb::ExecutarSQLDireto(QStringLiteral("drop table KIVOOCORRENCIAARQ"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("create table KIVOOCORRENCIAARQ (OCORRENCIAID BIGINT, ARQUIVOID BIGINT)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (9, NULL)"));
  GravarDireto(1);
  GravarDireto(2);
  GravarDireto(3);
  VincularOcorrencia(2);
  ArquivosDAO().ExcluirArquivosNaoUsados(true);
  EXPECT_EQ(Ids(), (QSet<qint64>{2}));

  GravarDireto(4);
  ArquivosDAO().RemoverArquivosSeNaoReferenciados({2, 4});
  EXPECT_EQ(Ids(), (QSet<qint64>{2}));
}

// A file stored in the open transaction is about to be linked by the job that stored it: a purge inside that
// transaction leaves it alone until a link names it, and once the transaction is over it is garbage like any other.
TEST_P(ArquivosDAOTeste, PurgaPoupaArquivoNovoDaTransacaoAberta) {
  GravarDireto(kIdGrande);  // garbage from before
  TnDMConexao& con = nDMConexao();
  TnKivArquivoInsertClass insert;

  con.StartTransaction();
  const qint64 novo = insert.Insert(CriarArquivo(QStringLiteral("novo.txt"), "n"));
  const qint64 vinculado = insert.InsertArquivoVexta(QStringLiteral("v"), QStringLiteral("v.txt"));
  ArquivosDAO().ExcluirArquivosNaoUsados(false);
  EXPECT_EQ(Ids(), (QSet<qint64>{novo, vinculado})) << "o lixo antigo sai, os novos ficam";
  ArquivosDAO().ExcluirArquivosNaoUsados(true);  // a level of its own inside the same transaction
  EXPECT_EQ(Ids(), (QSet<qint64>{novo, vinculado}));

  // Once linked the link keeps it; unlinked again, it goes.
  VincularOcorrencia(vinculado);
  ArquivosDAO().ExcluirArquivosNaoUsados(false);
  EXPECT_EQ(ArquivosDAO().ArquivosReservados(), QSet<qint64>{novo});
  Desvincular(vinculado);
  ArquivosDAO().ExcluirArquivosNaoUsados(false);
  EXPECT_EQ(Ids(), QSet<qint64>{novo});
  con.Commit();

  // The transaction is over: nothing is about to be linked any more.
  EXPECT_TRUE(ArquivosDAO().ArquivosReservados().isEmpty());
  ArquivosDAO().ExcluirArquivosNaoUsados(true);
  EXPECT_TRUE(Ids().isEmpty());
}

TEST_P(ArquivosDAOTeste, ReservaAcabaComATransacao) {
  TnKivArquivoInsertClass insert;
  struct TnCaso {
    const char* Nome;
    bool Transacao;
    bool Confirmar;
  } casos[] = {{"fora de transação", false, false}, {"confirmada", true, true}, {"desfeita", true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    if (c.Transacao) nDMConexao().StartTransaction();
    insert.Insert(CriarArquivo(QStringLiteral("r.txt"), "r"));
    if (c.Transacao) {
      EXPECT_EQ(ArquivosDAO().ArquivosReservados().size(), 1);
      if (c.Confirmar) nDMConexao().Commit();
      else nDMConexao().RollBack();
    }
    EXPECT_TRUE(ArquivosDAO().ArquivosReservados().isEmpty());
    ArquivosDAO().ExcluirArquivosNaoUsados(false);
    EXPECT_TRUE(Ids().isEmpty());
  }
}

// A reservation belongs to the transaction that stored the file: once that one committed, a later transaction on
// the same connection (deleting the activity the file hangs on) purges it like any unlinked file.
TEST_P(ArquivosDAOTeste, ArquivoDeTransacaoAnteriorSaiComAAtividade) {
  TnDMConexao& con = nDMConexao();
  TnKivArquivoInsertClass insert;
  const auto anexar = [&](qint64 AAtividade) {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, "
                                              "ISSATURDAYWORKINGDAY) values (%1, 'A', 1, '0')")
                                   .arg(AAtividade));
    const qint64 id = insert.Insert(CriarArquivo(QStringLiteral("anexo.pdf"), "pdf"));
    VincularAtividade(id, AAtividade);
    return id;
  };
  struct TnCaso {
    const char* Nome;
    std::function<void(qint64)> Anexar;
  } casos[] = {
      {"transação própria", [&](qint64 a) { con.EmTransacao([&] { anexar(a); }); }},
      {"nível interno de outra transação",
       [&](qint64 a) { con.EmTransacao([&] { con.EmTransacao([&] { anexar(a); }); }); }},
      {"depois de uma purga na mesma transação", [&](qint64 a) {
         con.EmTransacao([&] {
           anexar(a);
           ArquivosDAO().ExcluirArquivosNaoUsados(false);
         });
       }},
  };
  qint64 atividade = 10;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    ++atividade;
    c.Anexar(atividade);
    ASSERT_EQ(Ids().size(), 1);
    // A new transaction on the same connection before the deletion: only its own files may be spared.
    con.EmTransacao([] {});
    AtividadesDAO().ExcluirAtividade(atividade);
    EXPECT_TRUE(Ids().isEmpty()) << "o arquivo da atividade excluída ficou no banco";
    EXPECT_EQ(Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADEARQ"), QStringLiteral("count(*)"), {}).toInt(), 0);
  }
}

TEST_P(ArquivosDAOTeste, PurgaComFalhaDesfazSoOProprioNivel) {
  GravarDireto(1);
  nDMConexao().StartTransaction();
  GravarDireto(2);
  Nutildb::ExecutarSQLDireto(QStringLiteral("drop table KIVOATIVIDADEARQ"));
  EXPECT_THROW(ArquivosDAO().ExcluirArquivosNaoUsados(true), EnDatabaseError);
  EXPECT_EQ(nDMConexao().Profundidade(), 1);
  EXPECT_EQ(Ids(), (QSet<qint64>{1, 2})) << "a transação de quem chamou continua utilizável";
  nDMConexao().RollBack();
}

TEST_P(ArquivosDAOTeste, RemoverSeNaoReferenciados) {
  for (const auto& v : kVinculos) {
    GravarDireto(v.Id);
    if (v.Atividade) VincularAtividade(v.Id);
    if (v.Ocorrencia) VincularOcorrencia(v.Id);
  }
  // Only the named files that nothing links go; file 3 is garbage but not named.
  ArquivosDAO().RemoverArquivosSeNaoReferenciados({1, 2, kIdGrande, kIdGrande + 1});
  EXPECT_EQ(Ids(), (QSet<qint64>{1, 2, 3, 4, kIdGrande + 1}));

  // An empty list runs no statement at all (it would fail here).
  Nutildb::ExecutarSQLDireto(QStringLiteral("drop table KIVOATIVIDADEARQ"));
  EXPECT_NO_THROW(ArquivosDAO().RemoverArquivosSeNaoReferenciados({}));
}

TEST(ArquivosTamanho, FileSizeFormatado) {
  const std::pair<qint64, const char*> casos[] = {
      {0, "0 bytes"},         {1023, "1023 bytes"},       {1024, "1 KB"},          {1536, "1,5 KB"},
      {1024 * 1000, "1000 KB"}, {1024 * 1024, "1 MB"},    {2359296, "2,25 MB"},    {1084479242, "1,01 GB"},
  };
  for (const auto& [tamanho, texto] : casos)
    EXPECT_EQ(NkivArquivos::FileSizeFormatado(tamanho).toStdString(), texto) << tamanho;
}

}  // namespace

KIV_TESTE_BANCO(ArquivosDAOTeste);
