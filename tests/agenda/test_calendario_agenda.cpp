// The calendar days of the agenda's date editors: which days a month page shows, which style a day takes, how the
// kept days grow by whole months with one query for the months missing, and the due days of the logged user read
// from SQLite and PostgreSQL (holidays not consulted).
#include "agenda/nKivCalendarioAgenda_U.h"
#include "app/nUtilitarios_U.h"
#include "core/nException_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "nEscritorioAgendaTeste.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

using namespace NescritorioAgenda;
using T = TnKivAgendaTipoDiaCalendario;

TEST(KivCalendarioAgenda, PaginaDeSeisSemanas) {
  struct Caso {
    int Mes;
    Qt::DayOfWeek PrimeiroDia;
    QDate Inicio;
    QDate Fim;
  };
  const Caso casos[] = {
      // 1 March 2026 is a Sunday: the page starts a week earlier and shows three months
      {3, Qt::Sunday, Data(2, 22), Data(4, 4)},
      {4, Qt::Sunday, Data(3, 29), Data(5, 9)},  // 1 April is a Wednesday
      {4, Qt::Monday, Data(3, 30), Data(5, 10)},
      {2, Qt::Monday, Data(1, 26), Data(3, 8)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Mes * 10 + c.PrimeiroDia);
    const TnKivPaginaCalendario p = PaginaCalendario(2026, c.Mes, c.PrimeiroDia);
    EXPECT_EQ(p.Inicio, c.Inicio);
    EXPECT_EQ(p.Fim, c.Fim);
    EXPECT_EQ(p.Inicio.daysTo(p.Fim), 41);
    EXPECT_EQ(p.Inicio.dayOfWeek(), c.PrimeiroDia);
  }
}

// Due days win; then Sunday is invalid, Saturday as the office says, weekdays (holidays too) working days.
TEST(KivCalendarioAgenda, EstiloDoDia) {
  struct Caso {
    QDate Dia;
    bool Vencimento;
    bool SabadoUtil;
    T Esperado;
  };
  const Caso casos[] = {
      {Data(3, 10), false, false, T::tdcDiaUtil},           // Tuesday
      {Data(4, 3), false, false, T::tdcDiaUtil},            // a holiday on a Friday
      {Data(3, 10), true, false, T::tdcDiaComVencimento},
      {Data(3, 14), true, false, T::tdcDiaComVencimento},   // Saturday, office closed
      {Data(3, 14), false, false, T::tdcDiaInvalido},
      {Data(3, 14), false, true, T::tdcDiaUtil},
      {Data(3, 15), true, true, T::tdcDiaComVencimento},    // Sunday
      {Data(3, 15), false, true, T::tdcDiaInvalido},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Dia.toString(Qt::ISODate).toStdString() + (c.Vencimento ? " vencimento" : "") +
                 (c.SabadoUtil ? " sábado útil" : ""));
    EXPECT_EQ(ClassificarDia(c.Dia, c.Vencimento, c.SabadoUtil), c.Esperado);
  }
}

namespace {
// A query that records what it was asked and answers the due days given.
struct TnConsultaGravada {
  QList<QDate> Vencimentos;
  QList<QList<QDate>> Chamadas;
  QList<bool> Internos;
  TnKivConsultaVencimentos Funcao() {
    return [this](const QList<QDate>& AMeses, bool AInterno) {
      Chamadas << AMeses;
      Internos << AInterno;
      QList<QDate> r;
      for (const QDate& d : Vencimentos)
        for (const QDate& m : AMeses)
          if (d.year() == m.year() && d.month() == m.month()) r << d;
      return r;
    };
  }
};
}  // namespace

TEST(KivCalendarioAgenda, MesesInteirosUmaConsultaPelosQueFaltam) {
  TnConsultaGravada consulta;
  consulta.Vencimentos = {Data(2, 10), Data(3, 14), Data(4, 20)};
  int sabados = 0;
  TnKivDiasCalendarioAgenda dias(consulta.Funcao(), [&] {
    ++sabados;
    return false;
  });

  // 15 March to 10 April, nothing kept: one query for March and April, every day of both months.
  const TnKivDiasCalendario marAbr = dias.GetDicDatas(Data(3, 15), Data(4, 10), false);
  ASSERT_EQ(consulta.Chamadas.size(), 1);
  EXPECT_EQ(consulta.Chamadas[0], (QList<QDate>{Data(3, 1), Data(4, 1)}));
  EXPECT_EQ(marAbr.size(), 31 + 30);
  EXPECT_EQ(marAbr.firstKey(), Data(3, 1));
  EXPECT_EQ(marAbr.lastKey(), Data(4, 30));
  EXPECT_EQ(marAbr.value(Data(3, 14)), T::tdcDiaComVencimento);
  EXPECT_EQ(marAbr.value(Data(3, 21)), T::tdcDiaInvalido);
  EXPECT_EQ(marAbr.value(Data(4, 20)), T::tdcDiaComVencimento);
  EXPECT_EQ(sabados, 1);  // the office settings are read once per classification

  // February after March and April: one query for February alone.
  EXPECT_EQ(dias.GetPeriodosNaoCarregados(Data(2, 5), Data(4, 2)), QList<QDate>{Data(2, 1)});
  const TnKivDiasCalendario fev = dias.GetDicDatas(Data(2, 5), Data(2, 6), false);
  ASSERT_EQ(consulta.Chamadas.size(), 2);
  EXPECT_EQ(consulta.Chamadas[1], QList<QDate>{Data(2, 1)});
  EXPECT_EQ(fev.size(), 28);
  EXPECT_EQ(fev.value(Data(2, 10)), T::tdcDiaComVencimento);

  // A six-week page across February, March and April: all kept, no query.
  const TnKivPaginaCalendario pagina = PaginaCalendario(2026, 3);
  EXPECT_EQ(dias.GetDicDatas(pagina.Inicio, pagina.Fim, false).size(), 28 + 31 + 30);
  EXPECT_EQ(consulta.Chamadas.size(), 2);
  EXPECT_EQ(dias.GetDicDatasCarregadas().size(), 28 + 31 + 30);

  // The other due date: the kept days go and the months are asked again, by the internal due date.
  dias.GetDicDatas(Data(3, 1), Data(3, 31), true);
  ASSERT_EQ(consulta.Chamadas.size(), 3);
  EXPECT_EQ(consulta.Chamadas[2], QList<QDate>{Data(3, 1)});
  EXPECT_TRUE(consulta.Internos[2]);
  EXPECT_EQ(dias.GetDicDatasCarregadas().size(), 31);

  dias.RefreshDadosCalendario();
  EXPECT_TRUE(dias.GetDicDatasCarregadas().isEmpty());
  dias.GetDicDatas(Data(3, 1), Data(3, 1), true);
  EXPECT_EQ(consulta.Chamadas.size(), 4);
}

// A failure keeps nothing new: the month is asked again next time instead of being taken as loaded half done.
TEST(KivCalendarioAgenda, FalhaNaoDeixaMesPelaMetade) {
  TnConsultaGravada consulta;
  consulta.Vencimentos = {Data(3, 3)};
  bool semEscritorio = true;
  TnKivDiasCalendarioAgenda dias(consulta.Funcao(), [&]() -> bool {
    if (semEscritorio) throw Exception(QString::fromUtf8(kMsgEscritorioNaoConfigurado));
    return true;
  });
  EXPECT_THROW(dias.GetDicDatas(Data(3, 1), Data(3, 31), false), Exception);
  EXPECT_TRUE(dias.GetDicDatasCarregadas().isEmpty());

  semEscritorio = false;
  const TnKivDiasCalendario marco = dias.GetDicDatas(Data(3, 1), Data(3, 31), false);
  EXPECT_EQ(consulta.Chamadas.size(), 2);
  EXPECT_EQ(marco.value(Data(3, 3)), T::tdcDiaComVencimento);
  EXPECT_EQ(marco.value(Data(3, 7)), T::tdcDiaUtil);  // Saturday, now a working day
}

// ---- the due days in the database ------------------------------------------------------------------------------

class KivCalendarioAgendaBanco : public TnTesteBancoAgenda {};
KIV_TESTE_BANCO(KivCalendarioAgendaBanco);

TEST_P(KivCalendarioAgendaBanco, DiasComVencimentoDoUsuarioLogado) {
  struct Caso {
    int Usuario;
    bool Interno;
    QList<QDate> Meses;
    QList<QDate> Esperado;
  };
  // Bruno: his occurrences and those without responsible users that he may see, finished ones too; not Carla's
  // (4 March), not "21" (17 March), not company 20's without responsible users (18 March).
  const QList<QDate> legaisBruno{Data(3, 2), Data(3, 5), Data(3, 9), Data(3, 10), Data(3, 11), Data(3, 12), Data(3, 13),
                                 Data(3, 14), Data(3, 15), Data(3, 16), Data(3, 20), Data(3, 25)};
  const Caso casos[] = {
      {2, false, {Data(3, 1)}, legaisBruno},
      {2, false, {Data(2, 14), Data(3, 31)}, legaisBruno},  // any day stands for its month
      {2, true, {Data(2, 1), Data(3, 1)}, {Data(2, 27), Data(3, 8), Data(3, 10), Data(3, 13)}},
      {2, false, {Data(4, 1)}, {}},
      {2, false, {}, {}},
      {3, false, {Data(3, 1)}, {Data(3, 4), Data(3, 13)}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Usuario * 10 + c.Interno);
    TnUsuarioLogadoEscopo usuario(Usuario(c.Usuario));
    EXPECT_EQ(ConsultarDiasComVencimento(c.Meses, c.Interno), c.Esperado);
  }
}

TEST_P(KivCalendarioAgendaBanco, PaginaDeMarcoDoUsuario) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnKivDiasCalendarioAgenda dias;
  const TnKivPaginaCalendario pagina = PaginaCalendario(2026, 3);
  const TnKivDiasCalendario legal = dias.GetDicDatas(pagina.Inicio, pagina.Fim, false);
  struct Caso {
    QDate Dia;
    T Legal;
    T Interno;
  };
  const Caso casos[] = {
      {Data(3, 14), T::tdcDiaComVencimento, T::tdcDiaInvalido},  // Saturday with a legal due date
      {Data(3, 15), T::tdcDiaComVencimento, T::tdcDiaInvalido},  // Sunday
      {Data(3, 21), T::tdcDiaInvalido, T::tdcDiaInvalido},
      {Data(3, 8), T::tdcDiaInvalido, T::tdcDiaComVencimento},   // Sunday, internally due
      {Data(3, 9), T::tdcDiaComVencimento, T::tdcDiaUtil},
      {Data(3, 4), T::tdcDiaUtil, T::tdcDiaUtil},                // Carla's
      {Data(4, 3), T::tdcDiaUtil, T::tdcDiaUtil},                // the office's holiday
      {Data(2, 27), T::tdcDiaUtil, T::tdcDiaComVencimento},
  };
  const TnKivDiasCalendario interno = dias.GetDicDatas(pagina.Inicio, pagina.Fim, true);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Dia.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(legal.value(c.Dia), c.Legal);
    EXPECT_EQ(interno.value(c.Dia), c.Interno);
  }
}
