// The notice manager on SQLite and PostgreSQL: notices and their unread recipients, marking read by number for one
// user and only for help-desk notices, numbers given as text that never reach SQL raw, the retry when another
// writer takes the number (bounded, and inside the caller's transaction on PostgreSQL), marking from another
// thread, the ticket notice of the portal client, and the slot the library fills at load.
#include "app/Igerenciadoraviso_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"
#include "occurrences/nKivGerenciadorAviso_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));

// The test's own rows.
void Exec(const QString& ASql, TnDMConexao* ACon = nullptr) {
  const TnPreparacaoTeste preparacao(ACon);
  Nutildb::ExecutarSQLDireto(ASql, {}, ACon);
}

TnAvisoRecord Aviso(const QString& AChamado, QList<int> ADestinatarios) {
  TnAvisoRecord a;
  a.DataHora = QDateTime(QDate(2026, 3, 9), QTime(8, 30, 5));
  a.Texto = QStringLiteral("Chamado nº %1 - Apuração").arg(AChamado);
  a.Assunto = QStringLiteral("Apuração");
  a.NumeroChamado = AChamado;
  a.CodigoUsuario = 4;
  a.Destinatarios = std::move(ADestinatarios);
  return a;
}

// (type, number, user) -> read?  of every recipient row
using TnLeituras = std::map<std::tuple<QString, int, int>, bool>;

TnLeituras Leituras() {
  TnLeituras r;
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, DATAHORALEITURA from DVWAVISODESTIN"));
  for (ds->First(); !ds->Eof(); ds->Next())
    r[{ds->FieldByName(QStringLiteral("TIPODVWAVISO")).AsString(),
       ds->FieldByName(QStringLiteral("NUMERODVWAVISO")).AsInteger(),
       ds->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger()}] =
        ds->FieldByName(QStringLiteral("DATAHORALEITURA")).AsDateTime() != TnKivGerenciadorAvisos::DataHoraNaoLido();
  return r;
}

int Contar(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->Fields(0).AsInteger();
}

class GerenciadorAviso : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(kAgora);
  }
  TnKivGerenciadorAvisos FGerenciador;
};

TEST_P(GerenciadorAviso, RegistraAvisoComDestinatariosNaoLidosNumeradoPorTipo) {
  // A notice of another type does not count for the help-desk numbering.
  Exec(QStringLiteral("insert into DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO) values ('X', 7)"));

  TnAvisoRecord primeiro = Aviso(QStringLiteral("4711"), {3, 5, 3});
  primeiro.Assunto = QString(300, u'a');  // wider than the column: PostgreSQL would refuse it whole
  FGerenciador.RegistrarAviso(primeiro);
  FGerenciador.RegistrarAviso(Aviso(QStringLiteral("4712"), {}));

  auto ds = Nutildb::ExecutarSQL(QStringLiteral(
      "select NUMERODVWAVISO, DATAHORA, TEXTOAVISO, ASSUNTO, CODIGOUSUARIO, NUMEROATENDIMENTO, NROCHAMADOVEXTA "
      "from DVWAVISO where TIPODVWAVISO = 'Q' order by NUMERODVWAVISO"));
  ASSERT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NUMERODVWAVISO")).AsInteger(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("DATAHORA")).AsDateTime(), primeiro.DataHora);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("TEXTOAVISO")).AsString(), primeiro.Texto);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ASSUNTO")).AsString(), QString(200, u'a'));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger(), 4);
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("NUMEROATENDIMENTO")).IsNull());
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NROCHAMADOVEXTA")).AsString(), QStringLiteral("4711"));
  ds->Next();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NUMERODVWAVISO")).AsInteger(), 2);

  // One unread row per recipient (the repeated one once); the notice without recipients has none.
  const TnLeituras esperado{{{QStringLiteral("Q"), 1, 3}, false}, {{QStringLiteral("Q"), 1, 5}, false}};
  EXPECT_EQ(Leituras(), esperado);
  // The agenda finds unread tickets by comparing with the zero literal.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISODESTIN where DATAHORALEITURA = ") +
                   Nutil::ValorParaSQL(TnKivGerenciadorAvisos::DataHoraNaoLido(), TnFieldType::ftDateTime)),
            2);
}

TEST_P(GerenciadorAviso, MarcaLidoSoOsNumerosDoUsuarioEDoTipoDeChamado) {
  for (int i = 1; i <= 3; ++i) FGerenciador.RegistrarAviso(Aviso(QString::number(4700 + i), {1, 2}));
  // Notice 1 of another type, with the same user as recipient.
  Exec(QStringLiteral("insert into DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO) values ('X', 1)"));
  Exec(QStringLiteral("insert into DVWAVISODESTIN (TIPODVWAVISO, NUMERODVWAVISO, CODIGOUSUARIO, DATAHORALEITURA) "
                      "values ('X', 1, 1, ") +
       Nutil::ValorParaSQL(TnKivGerenciadorAvisos::DataHoraNaoLido(), TnFieldType::ftDateTime) + ')');

  FGerenciador.MarcarComoLido(1, QStringLiteral(" 1 ,, 3"));
  FGerenciador.MarcarComoLido(2, QList<int>{2});

  const TnLeituras esperado{
      {{QStringLiteral("Q"), 1, 1}, true},  {{QStringLiteral("Q"), 1, 2}, false}, {{QStringLiteral("Q"), 2, 1}, false},
      {{QStringLiteral("Q"), 2, 2}, true},  {{QStringLiteral("Q"), 3, 1}, true},  {{QStringLiteral("Q"), 3, 2}, false},
      {{QStringLiteral("X"), 1, 1}, false}};
  EXPECT_EQ(Leituras(), esperado);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISODESTIN where DATAHORALEITURA = ") +
                   Nutil::ValorParaSQL(kAgora, TnFieldType::ftDateTime)),
            3);

  // Text that is not a list of numbers is refused before anything is written.
  for (const char* texto : {"1;2", "1 or 1=1", "2) or (1=1", "3,x"}) {
    EXPECT_THROW(FGerenciador.MarcarComoLido(2, QString::fromLatin1(texto)), Exception) << texto;
  }
  EXPECT_EQ(Leituras(), esperado);
}

TEST_P(GerenciadorAviso, MarcaCentoEVinteAvisosEmPartesNumaTransacao) {
  QStringList numeros;
  for (int i = 1; i <= 120; ++i) {
    FGerenciador.RegistrarAviso(Aviso(QString::number(i), {7, 8}));
    numeros << QString::number(i);
  }
  FGerenciador.MarcarComoLido(7, numeros.join(u','));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISODESTIN where CODIGOUSUARIO = 7 and "
                                  "DATAHORALEITURA = ") +
                   Nutil::ValorParaSQL(kAgora, TnFieldType::ftDateTime)),
            120);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISODESTIN where CODIGOUSUARIO = 8 and "
                                  "DATAHORALEITURA = ") +
                   Nutil::ValorParaSQL(TnKivGerenciadorAvisos::DataHoraNaoLido(), TnFieldType::ftDateTime)),
            120);
  EXPECT_FALSE(nDMConexao().InTransaction());
}

TEST_P(GerenciadorAviso, MarcarDeOutraThreadRodaNaThreadPrincipal) {
  FGerenciador.RegistrarAviso(Aviso(QStringLiteral("1"), {1}));
  // The reading time is taken inside the database job: the clock tells on which thread that job ran.
  std::atomic<QThread*> threadDoJob = nullptr;
  Nutil::DefinirRelogio([&] {
    threadDoJob = QThread::currentThread();
    return kAgora;
  });
  std::exception_ptr erro;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      FGerenciador.MarcarComoLido(1, QStringLiteral("1"));
    } catch (...) {
      erro = std::current_exception();
    }
  }));
  thread->start();
  while (!thread->wait(5)) QCoreApplication::processEvents();
  if (erro) {
    try {
      std::rethrow_exception(erro);
    } catch (const Exception& e) {
      FAIL() << e.what();
    }
  }
  EXPECT_EQ(threadDoJob.load(), QThread::currentThread());
  EXPECT_EQ(Leituras(), (TnLeituras{{{QStringLiteral("Q"), 1, 1}, true}}));
}

// Another writer takes the number read, before our insert, AVezes times.
class TnGerenciadorDisputado : public TnKivGerenciadorAvisos {
public:
  TnGerenciadorDisputado(TnDMConexao* AOutro, int AVezes) : FOutro(AOutro), FVezes(AVezes) {}
  int Leituras = 0;

protected:
  int ProximoNumero() override {
    const int n = TnKivGerenciadorAvisos::ProximoNumero();
    ++Leituras;
    if (FVezes-- > 0)
      Exec(QStringLiteral("insert into DVWAVISO (TIPODVWAVISO, NUMERODVWAVISO, TEXTOAVISO) values ('Q', %1, 'outro')")
               .arg(n),
           FOutro);
    return n;
  }

private:
  TnDMConexao* FOutro;
  int FVezes;
};

TEST_P(GerenciadorAviso, NumeroTomadoPorOutroEscritorTentaDeNovoComLimite) {
  struct TnCaso {
    const char* Nome;
    bool OutraConexao;        // another desktop; otherwise a writer inside our own open transaction
    bool TransacaoChamador;   // the caller holds a transaction (the help-desk handlers do)
  };
  std::vector<TnCaso> casos{{"outra estação", true, false}, {"dentro da transação do chamador", false, true}};
  // Only PostgreSQL lets another connection write while ours holds a transaction.
  if (EhPG()) casos.push_back({"outra estação com transação aberta", true, true});

  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Exec(QStringLiteral("delete from DVWAVISODESTIN"));
    Exec(QStringLiteral("delete from DVWAVISO"));
    std::unique_ptr<TnDMConexao> outra = c.OutraConexao ? NovaConexao() : nullptr;
    TnDMConexao& con = nDMConexao();
    if (c.TransacaoChamador) con.StartTransaction();

    // Taken twice: the third number read is ours, with its recipients.
    TnGerenciadorDisputado disputado(outra.get(), 2);
    disputado.RegistrarAviso(Aviso(QStringLiteral("4711"), {9}));
    EXPECT_EQ(disputado.Leituras, 3);

    // Taken every time: a clear error after the limit, and the caller's transaction still works.
    TnGerenciadorDisputado semSaida(outra.get(), 1000);
    try {
      semSaida.RegistrarAviso(Aviso(QStringLiteral("4712"), {9}));
      ADD_FAILURE() << "sem exceção";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("tentativas"))) << e.what();
    }
    EXPECT_EQ(semSaida.Leituras, TnKivGerenciadorAvisos::MaxTentativasRegistro);
    if (c.TransacaoChamador) {
      EXPECT_EQ(con.Profundidade(), 1);
      con.Commit();
    }

    EXPECT_EQ(Contar(QStringLiteral("select NUMERODVWAVISO from DVWAVISO where NROCHAMADOVEXTA = '4711'")), 3);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISO where NROCHAMADOVEXTA = '4712'")), 0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISO where TEXTOAVISO = 'outro'")),
              2 + TnKivGerenciadorAvisos::MaxTentativasRegistro);
    EXPECT_EQ(Leituras(), (TnLeituras{{{QStringLiteral("Q"), 3, 9}, false}}));
  }
}

TEST_P(GerenciadorAviso, AvisoDeChamadoLevaONomeDaAtividadeDaOcorrencia) {
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) "
                      "values (10, 'Apuração ICMS', 1, '0')"));
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, IDCHAMADO) values (100, 10, 'abc-1')"));

  struct TnCaso {
    const char* IdChamado;
    const char* Numero;
    bool Novo;
    const char* Texto;
    const char* Assunto;
  };
  const TnCaso casos[] = {
      {"abc-1", "77", true, "Chamado nº 77 - Apuração ICMS - Novo!", "Apuração ICMS - Novo!"},
      {"abc-1", "78", false, "Chamado nº 78 - Apuração ICMS", "Apuração ICMS"},
      {"sem-ocorrencia'", "79", false, "Chamado nº 79 - ", ""},  // no occurrence yet: still a notice
  };
  for (const TnCaso& c : casos)
    SincUtils().GravarAviso(QString::fromUtf8(c.IdChamado), QString::fromUtf8(c.Numero), {5, 6}, c.Novo);

  auto ds = Nutildb::ExecutarSQL(QStringLiteral(
      "select NUMERODVWAVISO, DATAHORA, TEXTOAVISO, ASSUNTO, CODIGOUSUARIO, NROCHAMADOVEXTA from DVWAVISO "
      "order by NUMERODVWAVISO"));
  ASSERT_EQ(ds->RecordCount(), 3);
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Numero);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TEXTOAVISO")).AsString(), QString::fromUtf8(c.Texto));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ASSUNTO")).AsString(), QString::fromUtf8(c.Assunto));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NROCHAMADOVEXTA")).AsString(), QString::fromUtf8(c.Numero));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger(), 0);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DATAHORA")).AsDateTime(), kAgora);
    ds->Next();
  }
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from DVWAVISODESTIN where CODIGOUSUARIO in (5, 6)")), 6);
}

KIV_TESTE_BANCO(GerenciadorAviso);

TEST(GerenciadorAvisoSlot, BibliotecaInstalaEDesinstalaSoOSeu) {
  // Loading the library installed the module's manager.
  ASSERT_NE(dynamic_cast<TnKivGerenciadorAvisos*>(Igerenciadoraviso::FGerenciadorAviso().get()), nullptr);

  int cliques = 0;
  Igerenciadoraviso::FGerenciadorAviso()->SetOnClickBallon([&](QObject*) { ++cliques; });
  Igerenciadoraviso::FGerenciadorAviso()->GetOnClickBallon()(nullptr);
  EXPECT_EQ(cliques, 1);

  Nkivgerenciadoraviso::DesinstalarGerenciadorAviso();
  EXPECT_EQ(Igerenciadoraviso::FGerenciadorAviso(), nullptr);

  // Another library's manager is not ours to remove.
  class TnOutro : public IGerenciadorAviso {
  public:
    void MarcarComoLido(int, const QList<int>&) override {}
    void MarcarComoLido(int, const QString&) override {}
    void RegistrarAviso(const TnAvisoRecord&) override {}
    void SetOnClickBallon(TnNotifyEvent) override {}
    TnNotifyEvent GetOnClickBallon() const override { return {}; }
  };
  auto outro = std::make_shared<TnOutro>();
  Igerenciadoraviso::SetGerenciadorAviso(outro);
  Nkivgerenciadoraviso::DesinstalarGerenciadorAviso();
  EXPECT_EQ(Igerenciadoraviso::FGerenciadorAviso(), outro);
  Nkivgerenciadoraviso::InstalarGerenciadorAviso();
}

}  // namespace
