// The traffic light: what each counter stands for, the counters of the logged user on SQLite and PostgreSQL (only
// picking "Interno" or "Legal" counts them), and what a counter click writes into the agenda's filter: dates, not
// date-times, and nothing at all when the office settings are missing.
#include "agenda/nKivFarolAgenda_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "nDialogoAgendaTeste.h"
#include "nEscritorioAgendaTeste.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

using namespace NescritorioAgenda;
using namespace NkivAgendaParametros;
using C = TnKivContadorFarol;
using Nutiltexto::Latin1;

// Checks the counters at three depths, from a plain function up to the database. SelecaoFarol
// turns a counter, a reference day and a number of days into a date range and a situation.
// AplicarClique writes that range into a dialog's parameters, with the count and the days supplied
// by lambdas so no database is needed. The last tests build the counter without lambdas and
// compare its texts with the occurrences of a test database. Each test that depends on the logged
// user sets it through a scope object before the counter is used.
TEST(KivFarolAgenda, SelecaoDeCadaContador) {
  struct Caso {
    C Contador;
    int DiasVencer;
    QDate Inicial;
    QDate Final;
    const char* Situacao;
  };
  // With 10 March as the reference and 5 days, due soon starts the day after, 11 March, and ends
  // at 10 + 5 = 15 March. Overdue has no start and ends the day before, 9 March. With 0 days the
  // end, 10 March, falls before the start.
  const Caso casos[] = {
      {C::AVencer, 5, Data(3, 11), Data(3, 15), "0"},
      {C::AVencer, 0, Data(3, 11), Data(3, 10), "0"},  // no window at all: counts nothing
      {C::DoDia, 5, Data(3, 10), Data(3, 10), "0"},
      {C::EmAtraso, 5, QDate(), Data(3, 9), "1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.Contador));
    const TnKivSelecaoFarol s = SelecaoFarol(c.Contador, Data(3, 10), c.DiasVencer);
    EXPECT_EQ(s.DataInicial, c.Inicial);
    EXPECT_EQ(s.DataFinal, c.Final);
    EXPECT_EQ(s.Situacao, Latin1(c.Situacao));
  }
}

// Clicks write the counter's selection over whatever the user had filtered, by the picked due date.
TEST(KivFarolAgenda, CliqueReescreveOFiltro) {
  struct Caso {
    C Contador;
    int Item;  // picked before the click; -1 none
    QVariant Inicial;
    QVariant Final;
    const char* Situacao;
    const char* Vencimento;
  };
  const Caso casos[] = {
      {C::EmAtraso, -1, QVariant(), QVariant(Data(3, 9)), "1", "0"},
      {C::DoDia, TnKivFarolAgenda::kItemInterno, QVariant(Data(3, 10)), QVariant(Data(3, 10)), "0", "1"},
      {C::AVencer, TnKivFarolAgenda::kItemLegal, QVariant(Data(3, 11)), QVariant(Data(3, 17)), "0", "0"},
  };
  Nutil::FixarRelogio(kAgora);
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.Contador));
    TnDialogoAgendaTeste d;
    // These values all differ from what the click should leave, so a parameter it forgets to write
    // or clear shows up below.
    d.P(pOpcaoFiltroDatas).SetAsString("2");
    d.P(pCompetenciaInicial).SetAsDate(Data(1, 1));
    d.P(pDataInicial).SetAsDate(Data(1, 1));
    d.P(pCodigoEmpresa).SetAsString("10");
    d.P(pOcorrencia).SetAsString("7");
    d.P(pSituacao).SetAsString("2;3");
    d.P(pSomenteAtividadesReabertas).SetAsString("1");
    d.P(pSomenteChamadosNaoLidos).SetAsString("1");
    // The second lambda gives the days of the due soon window: 10 March + 7 = 17 March, the end
    // expected in the last case.
    TnKivFarolAgenda farol([](C, bool) { return 0; }, [] { return 7; });
    // The pick comes before the click because pVencimento must follow it: 1 for kItemInterno, 0
    // for kItemLegal, and also 0 when nothing is picked.
    farol.EscolherVencimento(c.Item, d.View.get());

    farol.AplicarClique(c.Contador, *d.View);
    EXPECT_EQ(d.P(pDataInicial).Value(), c.Inicial);
    EXPECT_EQ(d.P(pDataFinal).Value(), c.Final);
    EXPECT_EQ(d.View->GetValorParametroAsDateTime(Latin1(pDataFinal)).time(), QTime(0, 0));
    EXPECT_EQ(d.P(pSituacao).GetAsString(), Latin1(c.Situacao));
    EXPECT_EQ(d.P(pVencimento).GetAsString(), Latin1(c.Vencimento));
    // The filter started on 2, by competence; the click returns it to 0, the kind that goes with
    // the pDataInicial and pDataFinal it has written.
    EXPECT_EQ(d.P(pOpcaoFiltroDatas).GetAsString(), "0");
    EXPECT_EQ(d.P(pSomenteAtividadesReabertas).GetAsString(), "0");
    EXPECT_EQ(d.P(pCodigoUsuario).GetAsString(), "2");
    for (const char* p : {pCompetenciaInicial, pCodigoEmpresa, pOcorrencia}) EXPECT_TRUE(d.P(p).IsNull()) << p;
    EXPECT_EQ(d.P(pSomenteChamadosNaoLidos).GetAsString(), "1");  // hidden: not the user's filter
  }
  // A null date-time replaces the fixed one, so this test's clock does not carry over to later
  // tests.
  Nutil::FixarRelogio(QDateTime());
}

TEST(KivFarolAgenda, SemConfiguracaoDoEscritorioOCliqueNaoMexeNoFiltro) {
  TnDialogoAgendaTeste d;
  d.P(pCodigoEmpresa).SetAsString("10");
  // The days lambda throws only when called, so building the counter succeeds and the failure
  // belongs to the click.
  TnKivFarolAgenda farol([](C, bool) { return 0; },
                         []() -> int { throw Exception(QString::fromUtf8(kMsgEscritorioNaoConfigurado)); });
  EXPECT_THROW(farol.AplicarClique(C::AVencer, *d.View), Exception);
  EXPECT_EQ(d.P(pCodigoEmpresa).GetAsString(), "10");
  // Still the dialog's starting value; a click that wrote before asking for the days would have
  // left "0" here.
  EXPECT_EQ(d.P(pSituacao).GetAsString(), "0;1");
  // Today's range does not use the days, so this click goes through without the settings.
  EXPECT_NO_THROW(farol.AplicarClique(C::DoDia, *d.View));
}

// ---- the counts -------------------------------------------------------------------------------------------------

class KivFarolAgendaBanco : public TnTesteBancoAgenda {
protected:
  static QString Textos(const TnKivFarolAgenda& AFarol) {
    return AFarol.Texto(C::EmAtraso) + u'|' + AFarol.Texto(C::AVencer) + u'|' + AFarol.Texto(C::DoDia);
  }
};
KIV_TESTE_BANCO(KivFarolAgendaBanco);

TEST_P(KivFarolAgendaBanco, ContadoresDoUsuarioLogado) {
  struct Caso {
    int Usuario;
    int Item;
    const char* Textos;  // overdue | due soon | today
  };
  // The last case ends in 0 rather than a dash: a counter that was counted and found nothing reads
  // differently from one not yet counted.
  const Caso casos[] = {
      {2, TnKivFarolAgenda::kItemLegal, "4|5|1"},
      {2, TnKivFarolAgenda::kItemInterno, "1|1|1"},
      {3, TnKivFarolAgenda::kItemLegal, "1|1|0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Usuario * 10 + c.Item);
    TnUsuarioLogadoEscopo usuario(Usuario(c.Usuario));
    TnDialogoAgendaTeste d;
    TnKivFarolAgenda farol;
    EXPECT_EQ(Textos(farol), "-|-|-");
    EXPECT_EQ(farol.ItemVencimento(), -1);
    // Before a pick the number is already 0, so only the text tells that nothing was counted.
    EXPECT_EQ(farol.Valor(C::EmAtraso), 0);
    farol.EscolherVencimento(c.Item, d.View.get());
    EXPECT_EQ(Textos(farol), Latin1(c.Textos));
    EXPECT_EQ(farol.ItemVencimento(), c.Item);
    EXPECT_EQ(d.P(pVencimento).GetAsString(), c.Item == TnKivFarolAgenda::kItemInterno ? "1" : "0");
  }
}

// Only a pick counts again: not the window's execution, not a counter click, not new occurrences.
TEST_P(KivFarolAgendaBanco, SoAEscolhaDoVencimentoAtualiza) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnDialogoAgendaTeste d;
  TnKivFarolAgenda farol;
  int avisos = 0;
  QObject::connect(&farol, &TnKivFarolAgenda::Atualizado, [&] { ++avisos; });
  d.DP.Executar();
  EXPECT_EQ(Textos(farol), "-|-|-");

  farol.EscolherVencimento(TnKivFarolAgenda::kItemLegal, d.View.get());
  EXPECT_EQ(avisos, 1);
  // Due on 10 March, this occurrence raises today's counter from 1 to 2, but only once something
  // counts again.
  InserirOcorrencia({30, 5001, Data(3, 10), {}, "2", false});
  d.DP.Executar();
  farol.AplicarClique(C::DoDia, *d.View);
  EXPECT_EQ(Textos(farol), "4|5|1");
  EXPECT_EQ(avisos, 1);

  // A recount here would already show the new occurrence, so the unchanged text proves that an
  // unknown item counts nothing.
  farol.EscolherVencimento(5, d.View.get());  // no such item
  EXPECT_EQ(Textos(farol), "4|5|1");
  // Picking the item that is already picked must still count again.
  farol.EscolherVencimento(TnKivFarolAgenda::kItemLegal, d.View.get());
  EXPECT_EQ(Textos(farol), "4|5|2");
}
