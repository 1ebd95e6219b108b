#pragma once
// A small office for the traffic light and the calendar days, on the shared fixtures: today is Tuesday 2026-03-10;
// Saturday is no working day, 5 days to due, Friday 2026-04-03 a holiday. Company 10 (configuration 1, activity 5001
// in flow 101, copy of template flow 100) and company 20 (configuration 2, activity 6001 in flow 201). Bruno (2) is
// staff in the permission group of company 10 and flow 100; Carla (3) belongs to no group; Ana (1) has all rights.
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QDateTime>
#include <QString>

namespace NescritorioAgenda {

inline const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15));
inline QDate Data(int AMes, int ADia) { return QDate(2026, AMes, ADia); }

inline TnConfiguracaoUsuario Usuario(int ACodigo, bool ATodosDireitos = false) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.TodosDireitos = ATodosDireitos;
  return u;
}

struct TnOcorrenciaAgenda {
  int Id;
  qint64 Atividade;
  QDate Legal;
  QDate Interno;
  QString Responsaveis;  // "" nobody
  bool Concluida;
};

// Occurrences of company 10 (5001) unless said otherwise. By the legal due date Bruno has overdue 1, 2, 15, 21;
// due today 4 (5 is finished); due soon (11 to 15 March) 6, 7, 12, 13, 16; by the internal one overdue 15 (10 is
// internally late but legally pending), today 9, due soon 11. Carla sees only 3 (overdue) and 12 (due soon).
inline const TnOcorrenciaAgenda kOcorrenciasAgenda[] = {
    {1, 5001, Data(3, 9), {}, "2", false},
    {2, 5001, Data(3, 5), {}, "", false},
    {3, 5001, Data(3, 4), {}, "3", false},
    {4, 5001, Data(3, 10), {}, "2", false},
    {5, 5001, Data(3, 10), {}, "2", true},
    {6, 5001, Data(3, 12), {}, "2", false},
    {7, 5001, Data(3, 15), {}, "", false},  // a Sunday
    {8, 5001, Data(3, 16), {}, "", false},
    {9, 5001, Data(3, 20), Data(3, 10), "2", false},
    {10, 5001, Data(3, 20), Data(3, 8), "2", false},
    {11, 5001, Data(3, 25), Data(3, 13), "2", false},
    {12, 5001, Data(3, 13), {}, "2,3", false},
    {13, 5001, Data(3, 14), {}, "12,2", false},  // a Saturday
    {14, 5001, Data(3, 17), {}, "21", false},    // "2" is no whole item of it
    {15, 5001, Data(3, 2), Data(2, 27), "2", false},
    {16, 5001, Data(3, 11), {}, "2", false},
    {20, 6001, Data(3, 18), {}, "", false},  // company 20: outside Bruno's group
    {21, 6001, Data(3, 9), {}, "2", false},  // outside his group, but his
};

inline void InserirOcorrencia(const TnOcorrenciaAgenda& o) {
  using Nfixtures::Literal;
  const auto data = [](const QDate& d) { return d.isValid() ? Literal(d) : QStringLiteral("NULL"); };
  Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                                 "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, RESPONSAVEIS) values (%1, %2, 'oc', %3, %4, "
                                 "%5, %6)")
                      .arg(o.Id)
                      .arg(o.Atividade)
                      .arg(data(o.Legal), data(o.Interno),
                           o.Concluida ? Literal(QDateTime(o.Legal, QTime(9, 0))) : QStringLiteral("NULL"),
                           o.Responsaveis.isEmpty() ? QStringLiteral("NULL") : Literal(o.Responsaveis)));
}

inline void CriarEscritorioAgenda() {
  using Nfixtures::Exec;
  for (const char* u : {"0, 'admin', 'Administrador'", "1, 'ana', 'Ana Lima'", "2, 'bruno', 'Bruno Reis'",
                        "3, 'carla', 'Carla Dias'"})
    Exec(QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (%1)").arg(u));
  Nfixtures::Escritorio({QDate(2026, 4, 3)});
  Exec("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (1, 'Fiscal')");
  Nfixtures::Configuracao(1, 10, 1, QDate(2026, 1, 1));
  Nfixtures::Configuracao(2, 20, 1, QDate(2026, 1, 1));
  for (const char* a : {"5001, 'DCTF', 5000", "6001, 'Folha', 6000"}) {
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, OWNERID, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) "
                        "values (%1, 1, '0')")
             .arg(a));
    Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 0)")
             .arg(QString::fromLatin1(a).section(',', 0, 0)));
  }
  Nfixtures::Fluxo(1, 101, 100, QVariant(), {5001});
  Nfixtures::Fluxo(2, 201, 200, QVariant(), {6001});
  Nfixtures::Grupo(1, {2}, {100}, {10});
  for (const TnOcorrenciaAgenda& o : kOcorrenciasAgenda) InserirOcorrencia(o);
}

// The database tests of the agenda: this office, the clock at kAgora, the office settings read afresh.
class TnTesteBancoAgenda : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    Nutil::FixarRelogio(kAgora);
    CriarEscritorioAgenda();
  }
  void TearDown() override {
    Nutil::FixarRelogio(QDateTime());
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    TnTesteBanco::TearDown();
  }
};

}  // namespace NescritorioAgenda
