// Events whose handlers go away: a handle that disconnects when it goes, a receiver that takes its handlers along,
// either end going first, handlers that refuse, and handlers that come or go while the event fires. The last case
// is the one that made them: a form that dies before its data module leaves nothing behind on the dataset.
#include "core/nEvento_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

TEST(Eventos, OrdemEHandleQueDesconecta) {
  TnEvento<QStringList&> evento;
  QStringList vistos;
  {
    const TnConexao a = evento.Conectar([](QStringList& l) { l << "a"; });
    TnConexao b = evento.Conectar([](QStringList& l) { l << "b"; });
    TnConexao c = evento.Conectar([](QStringList& l) { l << "c"; });
    evento(vistos);
    EXPECT_EQ(vistos, (QStringList{"a", "b", "c"}));
    b.Desconectar();
    EXPECT_FALSE(b.Conectada());
    TnConexao movida = std::move(c);  // the handle moves, the handler stays
    EXPECT_FALSE(c.Conectada());
    vistos.clear();
    evento(vistos);
    EXPECT_EQ(vistos, (QStringList{"a", "c"}));
    EXPECT_EQ(evento.Quantidade(), 2);
  }
  vistos.clear();
  evento(vistos);
  EXPECT_TRUE(vistos.isEmpty());
  EXPECT_TRUE(evento.Vazio());
}

TEST(Eventos, ReceptorLevaSeusManipuladores) {
  TnEvento<int> evento;
  int soma = 0;
  auto receptor = std::make_unique<QObject>();
  evento.Conectar(receptor.get(), [&](int v) { soma += v; });
  evento(2);
  receptor.reset();
  evento(3);
  EXPECT_EQ(soma, 2);
  EXPECT_TRUE(evento.Vazio());
}

TEST(Eventos, QualquerPontaPodeIrPrimeiro) {
  TnConexao sobra;
  auto receptor = std::make_unique<QObject>();
  {
    TnEvento<> evento;
    sobra = evento.Conectar([] {});
    evento.Conectar(receptor.get(), [] {});
  }
  EXPECT_TRUE(sobra.Conectada());
  EXPECT_NO_THROW(sobra.Desconectar());  // the event went first: nothing to do
  EXPECT_NO_THROW(receptor.reset());
}

TEST(Eventos, ManipuladorQueRecusaParaOsSeguintes) {
  TnEvento<> evento;
  QStringList vistos;
  TnConexoes c;
  c.push_back(evento.Conectar([&] { vistos << "1"; }));
  c.push_back(evento.Conectar([] { throw Exception("recusado"); }));
  c.push_back(evento.Conectar([&] { vistos << "3"; }));
  EXPECT_THROW(evento(), Exception);
  EXPECT_EQ(vistos, QStringList{"1"});
}

// Handlers connected while the event fires run from the next firing on; one disconnected meanwhile does not run.
TEST(Eventos, ConectarEDesconectarDuranteODisparo) {
  TnEvento<> evento;
  QStringList vistos;
  std::optional<TnConexao> segundo, novo;
  const TnConexao primeiro = evento.Conectar([&] {
    vistos << "1";
    segundo.reset();
    if (!novo) novo = evento.Conectar([&] { vistos << "novo"; });
  });
  segundo = evento.Conectar([&] { vistos << "2"; });
  evento();
  EXPECT_EQ(vistos, QStringList{"1"});
  vistos.clear();
  evento();
  EXPECT_EQ(vistos, (QStringList{"1", "novo"}));
}

// A form subscribes to its data module's dataset and goes first: the dataset keeps working and nothing calls into
// the form that is gone. A "before" handler still refuses the operation.
TEST(Eventos, FormQueSaiAntesDoDataSetNaoDeixaManipulador) {
  TnClientDataSet ds;
  ds.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftInteger},
              {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 20}});
  int rolagens = 0, mudancas = 0;
  {
    QObject form;
    ds.AfterScroll.Conectar(&form, [&](TnClientDataSet&) { ++rolagens; });
    ds.FieldByName("NOME").OnChange.Conectar(&form, [&](TnField&) { ++mudancas; });
    ds.Append();
    ds.FieldByName("NOME").SetAsString("a");
    ds.Post();
  }
  const int antes = rolagens;
  EXPECT_EQ(mudancas, 1);
  ds.Append();
  ds.FieldByName("NOME").SetAsString("b");
  ds.Post();
  ds.First();
  EXPECT_EQ(rolagens, antes);
  EXPECT_EQ(mudancas, 1);

  const TnConexao recusa = ds.BeforePost.Conectar([](TnClientDataSet& d) {
    if (d.FieldByName("NOME").AsString().isEmpty()) throw EnField("NOME", "Nome obrigatório.");
  });
  ds.Append();
  EXPECT_THROW(ds.Post(), EnField);
  EXPECT_EQ(ds.State(), TnDataSetState::dsInsert);
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 2);
}
