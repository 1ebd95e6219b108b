// TnTravasEscrita on a real database: the one lock order of the program kept by every writer's transaction (a head
// after the rows under it refused before its statement runs, unless the transaction holds that head already, or a
// scope frees the order), each transaction starting afresh; the heads and rows locked come back as they stand, those
// gone left out, a head gone refused with the writer's own message; nothing locked outside a transaction. What
// another desk meets at those locks is the race table's (tests/corridas), with the writers themselves.
// And the registry of writers the suite holds the program to: a write to a guarded table outside a registered
// writer, or to a table, or a lock, its entry does not name, and a row changed out of the lock order, each found.
#include "core/nException_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QScopeGuard>
#include <functional>

using Nutiltexto::Latin1;

namespace {

class TravasEscritaTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    for (const char* sql : {"create table TCABECA (ID bigint primary key, NOME varchar(20))",
                            "create table TREGISTRO (ID bigint primary key, CABECA bigint, ABERTO integer)",
                            "insert into TCABECA (ID, NOME) values (1, 'um'), (2, 'dois')",
                            "insert into TREGISTRO (ID, CABECA, ABERTO) values (10, 1, 1), (11, 1, 0), (12, 2, 1)"})
      nDMConexao().ExecuteDirect(QString::fromLatin1(sql));
  }
  static QString Erro(const std::function<void()>& AChamada) {
    try {
      AChamada();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
};
KIV_TESTE_BANCO(TravasEscritaTest);

const QString kCabeca = QStringLiteral("TCABECA"), kRegistro = QStringLiteral("TREGISTRO"), kId = QStringLiteral("ID");

TEST_P(TravasEscritaTest, UmaOrdemPorTransacao) {
  const QString invertida = QStringLiteral("Ordem de reserva de registros invertida: registro principal (configuração) "
                                           "pedido depois de registros (ocorrências) na mesma transação. Nada foi "
                                           "gravado.");
  struct Caso {
    const char* Nome;
    std::function<void(TnTravasEscrita&)> Travar;
    QString Erro;
  };
  const auto cabeca = [](qint64 AId) {
    return [AId](TnTravasEscrita& T) { T.TravarCabeca(kCabeca, kId, AId, kId, QStringLiteral("sumiu")); };
  };
  const auto registros = [](TnTravasEscrita& T) { T.TravarRegistros(kRegistro, kId, {12, 10}); };
  const Caso casos[] = {
      {"cabeça, registros, linhas", [&](TnTravasEscrita& T) {
         cabeca(1)(T);
         registros(T);
         T.Clausula(TnNivelTrava::Filhas, kRegistro, kId);
       }, {}},
      {"registros sem cabeça", registros, {}},
      {"cabeça depois dos registros", [&](TnTravasEscrita& T) {
         registros(T);
         cabeca(1)(T);
       }, invertida},
      {"cabeça já presa, de novo depois dos registros", [&](TnTravasEscrita& T) {
         cabeca(1)(T);
         registros(T);
         cabeca(1)(T);
       }, {}},
      {"outra cabeça depois dos registros", [&](TnTravasEscrita& T) {
         cabeca(1)(T);
         registros(T);
         T.TravarCabecas(kCabeca, kId, {1, 2});
       }, invertida},
      {"cabeça por comando próprio depois dos registros", [&](TnTravasEscrita& T) {
         registros(T);
         T.Clausula(TnNivelTrava::Cabeca, kCabeca, kId);
       }, invertida},
      {"duas cabeças em ordem, em dois pedidos", [&](TnTravasEscrita& T) {
         cabeca(1)(T);
         cabeca(2)(T);
       }, {}},
      {"duas cabeças fora de ordem, em dois pedidos", [&](TnTravasEscrita& T) {
         cabeca(2)(T);
         cabeca(1)(T);
       }, QStringLiteral("Ordem de reserva de registros invertida: TCABECA 1 pedido depois de TCABECA 2 na mesma "
                         "transação. Nada foi gravado.")},
      {"registros abaixo dos já presos, em outro pedido", [&](TnTravasEscrita& T) {
         T.TravarRegistros(kRegistro, kId, {12});
         T.TravarRegistros(kRegistro, kId, {11});
       }, QStringLiteral("Ordem de reserva de registros invertida: TREGISTRO 11 pedido depois de TREGISTRO 12 na mesma "
                         "transação. Nada foi gravado.")},
      {"registros já presos, de novo", [&](TnTravasEscrita& T) {
         registros(T);
         T.TravarRegistros(kRegistro, kId, {10});
         T.TravarRegistros(kRegistro, kId, {10, 12});
       }, {}},
      {"registros de uma condição, depois um acima deles", [&](TnTravasEscrita& T) {
         EXPECT_EQ(T.TravarOnde(TnNivelTrava::Registros, kRegistro, kId, QStringLiteral("CABECA = 1")),
                   (QList<qint64>{10, 11}));
         T.TravarRegistros(kRegistro, kId, {12});
       }, {}},
      {"registros de uma condição, depois um abaixo deles", [&](TnTravasEscrita& T) {
         T.TravarOnde(TnNivelTrava::Registros, kRegistro, kId, QStringLiteral("ID = 12"));
         T.TravarRegistros(kRegistro, kId, {10});
       }, QStringLiteral("Ordem de reserva de registros invertida: TREGISTRO 10 pedido depois de TREGISTRO 12 na mesma "
                         "transação. Nada foi gravado.")},
      {"ordem livre", [&](TnTravasEscrita& T) {
         const TnTravasEscrita::TnOrdemLivreEscopo livre(nDMConexao());
         registros(T);
         cabeca(2)(T);
       }, {}},
  };
  TnDMConexao& con = nDMConexao();
  // each refusal is also handed to the check of the writers, for a job that would turn it into a message
  const auto restaurar = qScopeGuard([] { VerificarEscritasNosTestes(); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    QStringList falhas;
    Nescritores::VerificarEscritas([&](const QString& AFalha) { falhas << AFalha; });
    EXPECT_EQ(Erro([&] {
                con.EmTransacao([&] {
                  TnTravasEscrita travas;
                  c.Travar(travas);
                });
              }),
              c.Erro);
    EXPECT_EQ(falhas, c.Erro.isEmpty() ? QStringList() : QStringList{c.Erro});
    EXPECT_EQ(con.Profundidade(), 0);
    EXPECT_EQ(TnTravasEscrita::NivelAtual(con), TnNivelTrava::Nenhum) << "a transação seguinte começa do zero";
  }
}

TEST_P(TravasEscritaTest, LeSobATravaOQueEstaLa) {
  TnDMConexao& con = nDMConexao();
  EXPECT_EQ(Erro([] { TnTravasEscrita travas; }),
            QStringLiteral("Registros só podem ser reservados para escrita dentro de uma transação."));
  con.EmTransacao([&] {
    TnTravasEscrita travas;
    const auto cabeca = travas.TravarCabeca(kCabeca, kId, 2, QStringLiteral("ID, NOME"), QStringLiteral("sumiu"));
    EXPECT_EQ(cabeca->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("dois"));
    EXPECT_EQ(Erro([&] { travas.TravarCabeca(kCabeca, kId, 3, kId, QStringLiteral("A cabeça 3 não existe mais.")); }),
              QStringLiteral("A cabeça 3 não existe mais."));
  });
  con.EmTransacao([&] {
    TnTravasEscrita travas;
    EXPECT_EQ(travas.TravarCabecas(kCabeca, kId, {2, 3, 1, 2}), (QList<qint64>{1, 2}));
    // ascending, each once; the condition read on the row as it stands
    EXPECT_EQ(travas.TravarRegistros(kRegistro, kId, {12, 99, 10, 11, 10}, QStringLiteral("ABERTO = 1")),
              (QList<qint64>{10, 12}));
  });
}

TEST(EscritasDoComando, TabelasEIdsDeCadaComando) {
  using T = Nescritores::TnEscritaComando::TnTipo;
  struct Caso {
    const char* Sql;
    QStringList Tabelas;  // "I:TABLE" / "U:TABLE 1,2" / "D:TABLE"
  };
  const auto texto = [](const QList<Nescritores::TnEscritaComando>& AEscritas) {
    QStringList r;
    for (const auto& e : AEscritas) {
      QStringList ids;
      for (qint64 id : e.Ids) ids << QString::number(id);
      r << QStringLiteral("%1:%2%3")
               .arg(Latin1(e.Tipo == T::Insercao ? "I" : e.Tipo == T::Alteracao ? "U" : "D"), e.Tabela,
                    ids.isEmpty() ? QString() : u' ' + ids.join(u','));
    }
    return r;
  };
  const Caso casos[] = {
      {"select ID from KIVOCONFIGURACAO where ID = 1 for update", {}},
      {"insert into kivoatividades (ID) values (1)", {"I:KIVOATIVIDADES"}},
      {"INSERT OR IGNORE INTO main.KIVOFLUXOS (ID) select 1", {"I:KIVOFLUXOS"}},
      {"update KIVOCONFIGURACAO set DATADESATIVACAO = null where ID = 12", {"U:KIVOCONFIGURACAO 12"}},
      {"update KIVOATIVIDADEOCORRENCIAS o set STATUS = 1 where o.ID in (7, 3,7)", {"U:KIVOATIVIDADEOCORRENCIAS 3,7"}},
      {"update KIVOATIVIDADEOCORRENCIAS set STATUS = 1 where ID = 3 or ID = 9", {"U:KIVOATIVIDADEOCORRENCIAS"}},
      {"delete from kivoatividades where id=5", {"D:KIVOATIVIDADES 5"}},
      {"delete from KIVOFLUXOATIVIDADES where FLUXOID = 5", {"D:KIVOFLUXOATIVIDADES"}},
      {"insert into T (A) values (1) on conflict (A) do update set B = 2", {"I:T"}},
      {"insert into KIVOOCORRENCIAHISTORICOS (NOTA) values ('delete from KIVOCONFIGURACAO where id = 1')",
       {"I:KIVOOCORRENCIAHISTORICOS"}},
      {"delete from A where ID = 1; update B set N = 2 where ID = 3", {"D:A 1", "U:B 3"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Sql);
    EXPECT_EQ(texto(Nescritores::EscritasDoComando(QString::fromUtf8(c.Sql))), c.Tabelas);
  }
}

TEST_P(TravasEscritaTest, EscritasPresasAoRegistro) {
  {
    const TnPreparacaoTeste preparacao;  // guarded already when the process ran this test on another database
    for (const char* sql : {"create table TGUARDACAB (ID bigint primary key, N integer)",
                            "create table TGUARDAREG (ID bigint primary key, N integer)",
                            "insert into TGUARDACAB (ID, N) values (1, 0)",
                            "insert into TGUARDAREG (ID, N) values (10, 0), (12, 0)"})
      nDMConexao().ExecuteDirect(QString::fromLatin1(sql));
  }
  Nescritores::GuardarTabelas(QStringLiteral("TGUARDA"));
  const TnEscritor escritor({.Nome = QStringLiteral("teste-guardado"),
                             .Descricao = QStringLiteral("Teste"),
                             .Travas = {{TnNivelTrava::Cabeca, QStringLiteral("TGUARDACAB")},
                                        {TnNivelTrava::Registros, QStringLiteral("TGUARDAREG")}},
                             .Tabelas = {QStringLiteral("TGUARDAREG")}});
  const TnEscritor semTravas({.Nome = QStringLiteral("teste-sem-travas"),
                              .Descricao = QStringLiteral("Teste"),
                              .Tabelas = {QStringLiteral("TGUARDAREG")}});
  EXPECT_EQ(Nescritores::PorNome(QStringLiteral("Teste-Guardado")), &escritor);
  EXPECT_EQ(Nescritores::NivelDaTabela(QStringLiteral("tguardareg")), TnNivelTrava::Registros);
  const auto alterar = [](qint64 AId, const char* ATabela = "TGUARDAREG") {
    nDMConexao().ExecuteDirect(QStringLiteral("update %1 set N = N + 1 where ID = %2").arg(Latin1(ATabela)).arg(AId));
  };
  struct Caso {
    const char* Nome;
    std::function<void()> Job;
    QString Falha;  // the start of the one fault found; empty: none
  };
  const Caso casos[] = {
      {"no seu escritor", [&] { escritor.EmTransacao([&] { alterar(10); }); }, {}},
      {"fora de um escritor", [&] { nDMConexao().EmTransacao([&] { alterar(10); }); },
       QStringLiteral("TGUARDAREG escrita fora de um escritor registrado")},
      {"numa tabela que a entrada não diz", [&] { escritor.EmTransacao([&] { alterar(1, "TGUARDACAB"); }); },
       QStringLiteral("o escritor teste-guardado escreve TGUARDACAB, o que a sua entrada no registro não diz")},
      {"uma trava que a entrada não diz",
       [&] {
         semTravas.EmTransacao([&] {
           TnTravasEscrita(nullptr).TravarCabeca(QStringLiteral("TGUARDACAB"), kId, 1, kId, QStringLiteral("sumiu"));
         });
       },
       QStringLiteral("o escritor teste-sem-travas trava TGUARDACAB (registro principal (configuração)), o que a sua "
                      "entrada no registro não diz")},
      {"a linha alterada é presa no seu nível",
       [&] {
         escritor.EmTransacao([&] {
           alterar(12);
           TnTravasEscrita(nullptr).TravarCabeca(QStringLiteral("TGUARDACAB"), kId, 1, kId, QStringLiteral("sumiu"));
         });
       },
       QStringLiteral("Ordem de reserva de registros invertida: registro principal (configuração) pedido depois de "
                      "registros (ocorrências)")},
      {"linhas alteradas fora de ordem",
       [&] {
         escritor.EmTransacao([&] {
           alterar(12);
           alterar(10);
         });
       },
       QStringLiteral("Ordem de reserva de registros invertida: TGUARDAREG 10 pedido depois de TGUARDAREG 12")},
      {"a preparação de um teste",
       [&] {
         const TnPreparacaoTeste preparacao;
         nDMConexao().EmTransacao([&] { alterar(10); });
       },
       {}},
  };
  const auto restaurar = qScopeGuard([] { VerificarEscritasNosTestes(); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    QStringList falhas;
    Nescritores::VerificarEscritas([&](const QString& AFalha) { falhas << AFalha; });
    try {
      c.Job();
    } catch (const Exception&) {
      // the order's refusal: its fault is recorded too, for a job that turns it into a message
    }
    ASSERT_EQ(falhas.size(), c.Falha.isEmpty() ? 0 : 1) << falhas.join(u'\n').toStdString();
    if (!c.Falha.isEmpty()) EXPECT_TRUE(falhas[0].startsWith(c.Falha)) << falhas[0].toStdString();
    EXPECT_EQ(nDMConexao().Profundidade(), 0);
  }
}

}  // namespace
