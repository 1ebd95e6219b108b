// TnTravasEscrita on a real database: the one lock order of the program kept by every writer's transaction (a head
// after the rows under it refused before its statement runs, unless the transaction holds that head already, or a
// scope frees the order), each transaction starting afresh; the heads and rows locked come back as they stand, those
// gone left out, a head gone refused with the writer's own message; nothing locked outside a transaction. What
// another desk meets at those locks is the race table's (tests/corridas), with the writers themselves.
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "nTesteBanco.h"

#include <functional>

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
         T.Clausula(TnNivelTrava::Filhas, kId);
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
         T.Clausula(TnNivelTrava::Cabeca, kId);
       }, invertida},
      {"ordem livre", [&](TnTravasEscrita& T) {
         const TnTravasEscrita::TnOrdemLivreEscopo livre(nDMConexao());
         registros(T);
         cabeca(2)(T);
       }, {}},
  };
  TnDMConexao& con = nDMConexao();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Erro([&] {
                con.EmTransacao([&] {
                  TnTravasEscrita travas;
                  c.Travar(travas);
                });
              }),
              c.Erro);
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
    EXPECT_EQ(travas.TravarCabecas(kCabeca, kId, {2, 3, 1, 2}), (QList<qint64>{1, 2}));
    // ascending, each once; the condition read on the row as it stands
    EXPECT_EQ(travas.TravarRegistros(kRegistro, kId, {12, 99, 10, 11, 10}, QStringLiteral("ABERTO = 1")),
              (QList<qint64>{10, 12}));
  });
}

}  // namespace
