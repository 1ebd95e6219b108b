// A calendar generation ("continue") and a movement of the same occurrence from two desktops at once, each a helper
// process of this test program or a second connection: the generation never removes an occurrence a movement has
// moved, so no history row is left pointing at nothing, and a movement never reports done what the generation
// removed. On PostgreSQL the waits are seen on the server (pg_stat_activity); on SQLite each writing transaction
// already holds the whole database, each helper says when it waits for it, and the same checks hold whatever the
// order.
// Then a job the database undoes for a clash with another desktop (here: a lock it waited on too long) is run again
// whole, and when the clash outlasts the runs again the user reads a Portuguese message that names the
// configuration, never the server's words, and nothing of the job is written.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

using namespace Nfixtures;

constexpr qint64 kConf = 100;
constexpr qint64 kAtividade = 700;
constexpr int kUsuario = 1;
const QDateTime kAgora(Data(2026, 3, 10), QTime(9, 0));
const QString kNotaDoOutro = QStringLiteral("movida pelo outro desktop");

TnKivGeradorAgendaRequest ContinuarAte(const QDate& ALimite) {
  TnKivGeradorAgendaRequest r;
  r.Configuracoes = QString::number(kConf);
  r.DataLimite = ALimite;
  r.ConformeDataFinalUltimaExec = true;
  return r;
}

void MoverComNota(qint64 AOcorrencia, TnKivMovimentadorOcorrenciasResponse* AResposta = nullptr) {
  TnKivMovOcorrenciasRequest pedido;
  pedido.OcorrenciaIdList = {AOcorrencia};
  pedido.Notas = kNotaDoOutro;
  const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);
  const TnKivMovimentadorOcorrenciasResponse r = TnKivMovimentadorOcorrencias().Movimentar(pedido, false, false);
  if (AResposta) *AResposta = r;
}

// A desktop of this test: the process connection to the test's database, the user with every right, the clock.
struct TnDesktop {
  TnDesktop() {
    Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
    Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
    Nutil::FixarRelogio(kAgora);
    Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
    nDMConexao().SetCodigoUsuarioLogado(kUsuario);
    AnunciarEsperaPelaTrava();
  }
  ~TnDesktop() {
    Nutil::DestruirUtilitarios();
    Ndmconexao_u::Fechar();
  }
  TnUsuarioLogadoEscopo Usuario{AnaComTodosDireitos()};
};

// "Gerar Agenda" of the configuration up to 31/12, continuing: prints "resumo <inserted> <error>".
int GerarEmOutroProcesso() {
  TnDesktop desktop;
  TnKivGeradorAgenda gerador(ContinuarAte(Data(2026, 12, 31)));
  const auto resumos = gerador.Gerar();
  for (const auto& r : resumos) std::printf("resumo %d %s\n", r.Quantidade, qPrintable(r.Erro));
  std::fflush(stdout);
  return resumos.size() == 1 && resumos[0].Erro.isEmpty() ? 0 : 1;
}
const TnRegistroProcessoTeste kGerar("gerar-continuando", GerarEmOutroProcesso);

// A movement of the occurrence KIV_TESTE_OCORRENCIA with a note: prints "ok", "removida" (the engine found it gone
// and wrote nothing) or "erro <message>".
int MoverEmOutroProcesso() {
  TnDesktop desktop;
  try {
    TnKivMovimentadorOcorrenciasResponse r;
    MoverComNota(qEnvironmentVariable("KIV_TESTE_OCORRENCIA").toLongLong(), &r);
    std::printf(r.TemOcorrenciasJaRemovidas ? "removida\n" : "ok\n");
  } catch (const std::exception& e) {
    std::printf("erro %s\n", e.what());
  }
  std::fflush(stdout);
  return 0;
}
const TnRegistroProcessoTeste kMover("mover-ocorrencia", MoverEmOutroProcesso);

// Another desktop in the middle of a job: holds the configuration's row and the occurrence's (the whole database on
// SQLite) until a line comes on its input, or with KIV_TESTE_LIBERAR until the test's job waits for them; prints
// "pronto" once it holds them.
int SegurarEmOutroProcesso() {
  TnDesktop desktop;
  TnDMConexao& con = nDMConexao();
  const TnEscritorEscopo geracao(NkivEscritores::Geracao);  // its locks, in its order
  con.StartTransaction();
  if (con.Dialeto().TravaRegistros()) {
    Nutildb::TravarRegistros(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID = %1").arg(kConf));
    Nutildb::TravarRegistros(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"),
                             QStringLiteral("ID = ") + qEnvironmentVariable("KIV_TESTE_OCORRENCIA"));
  }
  std::printf("pronto\n");
  std::fflush(stdout);
  if (!qEnvironmentVariable("KIV_TESTE_LIBERAR").isEmpty()) {
    AguardarQuemEspera();
  } else {
    std::string linha;
    std::getline(std::cin, linha);
  }
  con.RollBack();
  return 0;
}
const TnRegistroProcessoTeste kSegurar("segurar-registros", SegurarEmOutroProcesso);

// The line the helper printed that starts with one of APrefixos (other output, such as the driver's warnings, is
// skipped); empty when none came in time.
QString Linha(QProcess& AProcesso, std::initializer_list<const char*> APrefixos, int AMilissegundos = 60000) {
  QElapsedTimer espera;
  espera.start();
  while (espera.elapsed() < AMilissegundos) {
    while (AProcesso.canReadLine()) {
      const QByteArray linha = AProcesso.readLine();
      for (const char* p : APrefixos)
        if (linha.startsWith(p)) return QString::fromUtf8(linha).trimmed();
    }
    if (AProcesso.state() == QProcess::NotRunning && !AProcesso.canReadLine()) return {};
    AProcesso.waitForReadyRead(100);
  }
  return {};
}

class GeracaoDuranteMovimentacao : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgora);
    nDMConexao().SetCodigoUsuarioLogado(kUsuario);
    Escritorio({Data(2026, 1, 1), Data(2026, 4, 21), Data(2026, 5, 1), Data(2026, 9, 7), Data(2026, 11, 2), Data(2026, 12, 25)});
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (1, 'ana', 'Ana Lima')");
    Configuracao(kConf, 10, 1, Data(2026, 1, 1),
                 {QStringLiteral("Estab"), QStringLiteral("Padaria Central Ltda"), QStringLiteral("Centro")});
    // On day 20 of every month, with a checklist and a responsible user.
    AtividadeDia20(kAtividade, {"Apurar", "Transmitir"});
    Fluxo(kConf, 600, 60, {}, {kAtividade});
    // Generated up to December, then continued to June: the year stands, its last generation date is 30/06, and a
    // further continuation to December replaces the unmoved occurrences of July to December.
    for (const TnKivGeradorAgendaRequest& r : {ContinuarAte(Data(2026, 12, 31)), ContinuarAte(Data(2026, 6, 30))}) {
      TnKivGeradorAgenda gerador(r);
      for (const auto& resumo : gerador.Gerar()) ASSERT_EQ(resumo.Erro, QString());
    }
    ASSERT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 12);
    FSetembro = Numero(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL = %1")
                           .arg(Literal(Data(2026, 9, 21))));
    ASSERT_NE(FSetembro, 0);
    FAplicacao = QStringLiteral("kivgeracaomov_%1").arg(QCoreApplication::applicationPid());
    FAmbiente = AmbienteBancoTeste(FCfg);
    FAmbiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
    FAmbiente.insert(QStringLiteral("KIV_TESTE_OCORRENCIA"), QString::number(FSetembro));
    FAmbiente.insert(QStringLiteral("PGAPPNAME"), FAplicacao);
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  // Until the helper ANovo waits on a lock: on PostgreSQL until AQuantos helper sessions wait on a row lock, seen on
  // the server; on SQLite until ANovo says it waits for the database's write lock (AnunciarEsperaPelaTrava).
  // ANaoEsperar ends the wait early (a helper that is done).
  void AguardarEspera(int AQuantos, QProcess& ANovo, const std::function<bool()>& ANaoEsperar = {}) const {
    // Asked on a connection of its own, outside any transaction: inside one the server answers from the picture it
    // took at its first look, and this test's own connection may be in the middle of a movement.
    const std::unique_ptr<TnDMConexao> vigia = EhPG() ? NovaConexao() : nullptr;
    const auto esperando = [&] {
      if (!vigia) return ANovo.canReadLine() && ANovo.readLine().startsWith("esperando");
      return Nutil::VarToIntDef(
                 Nutildb::PegarValorCampo(QStringLiteral("pg_stat_activity"), QStringLiteral("count(*)"),
                                          QStringLiteral("application_name = ") + Nutil::ValorParaSQL(FAplicacao) +
                                              QStringLiteral(" and wait_event_type = 'Lock'"),
                                          vigia.get()),
                 -1) >= AQuantos;
    };
    QElapsedTimer espera;
    espera.start();
    while (espera.elapsed() < 60000) {
      if (ANaoEsperar && ANaoEsperar()) return;
      if (esperando()) return;
      if (vigia) QThread::msleep(20);
      else if (!ANovo.canReadLine()) ANovo.waitForReadyRead(20);
    }
    ADD_FAILURE() << AQuantos << " sessões não chegaram a esperar por um bloqueio";
  }

  // What must hold whatever the order the desktops went in.
  void ConferirConsistencia() const {
    EXPECT_EQ(Contar("select count(*) from KIVOOCORRENCIAHISTORICOS h where not exists (select 1 from "
                     "KIVOATIVIDADEOCORRENCIAS o where o.ID = h.ATIVIDADEOCORRENCIAID)"),
              0)
        << "histórico sem ocorrência";
    for (const char* filho : {"KIVOOCORRENCIACHECKLIST", "KIVOOCORRENCIARESP"})
      EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1 f where not exists (select 1 from "
                                      "KIVOATIVIDADEOCORRENCIAS o where o.ID = f.OCORRENCIAID)")
                           .arg(QString::fromLatin1(filho))),
                0)
          << filho;
    // One occurrence a month, the one of September moved or generated again.
    EXPECT_EQ(Linhas("select count(*) from KIVOATIVIDADEOCORRENCIAS group by ATIVIDADEID, DATAVENCIMENTOLEGAL "
                     "having count(*) <> 1"),
              QStringList());
    EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 12);
  }
  int NotasDoOutro() const {
    return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID = %1 and "
                                 "NOTA = %2")
                      .arg(FSetembro)
                      .arg(Literal(kNotaDoOutro)));
  }
  bool SetembroExiste() const {
    return Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(FSetembro)) == 1;
  }

  TnUsuarioLogadoEscopo FUsuario{AnaComTodosDireitos()};
  qint64 FSetembro = 0;
  QString FAplicacao;
  QProcessEnvironment FAmbiente;
};
KIV_TESTE_BANCO(GeracaoDuranteMovimentacao);

// Another connection holds a row of September's checklist; the generation starts and waits; a movement of
// September starts (and, before the mend, committed at once); the row is released. Whatever went first: a movement
// reported done is there with its history, and an occurrence the generation replaced was not reported moved.
TEST_P(GeracaoDuranteMovimentacao, ChecklistPresoGeracaoEMovimentacaoDaMesmaOcorrencia) {
  std::unique_ptr<TnDMConexao> outro = NovaConexao();
  outro->StartTransaction();
  {
    const TnPreparacaoTeste preparacao(outro.get());  // the row held, and nothing changed in it: the test's own
    outro->ExecuteDirect(
        QStringLiteral("update KIVOOCORRENCIACHECKLIST set NOME = NOME where OCORRENCIAID = %1 and SEQ = 1")
            .arg(FSetembro));
  }
  auto geracao = IniciarProcessoTeste(QStringLiteral("gerar-continuando"), FAmbiente);
  ASSERT_TRUE(geracao->waitForStarted());
  AguardarEspera(1, *geracao);
  auto movimento = IniciarProcessoTeste(QStringLiteral("mover-ocorrencia"), FAmbiente);
  ASSERT_TRUE(movimento->waitForStarted());
  AguardarEspera(2, *movimento, [&] { return movimento->state() == QProcess::NotRunning; });
  outro->RollBack();
  outro.reset();

  const QString resumo = Linha(*geracao, {"resumo "});
  const QString mover = Linha(*movimento, {"ok", "removida", "erro "});
  for (QProcess* p : {geracao.get(), movimento.get()}) {
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*p);
    EXPECT_TRUE(fim.Terminou && !fim.Caiu) << fim.Saida.toStdString();
    EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
  }
  EXPECT_TRUE(resumo.startsWith(QStringLiteral("resumo ")) && resumo.split(u' ').size() == 2) << resumo.toStdString();
  ConferirConsistencia();
  if (mover == QStringLiteral("ok")) {
    EXPECT_TRUE(SetembroExiste()) << "a movimentação foi dada como feita e a ocorrência sumiu";
    EXPECT_EQ(NotasDoOutro(), 1);
  } else {
    EXPECT_EQ(mover, QStringLiteral("removida"));
    EXPECT_FALSE(SetembroExiste());
  }
}

// A movement of September is open (its row written, not committed) when the generation starts; the generation
// waits on it, the movement commits: September survives with its history, the generation goes on without it and
// writes no second occurrence on its date.
TEST_P(GeracaoDuranteMovimentacao, OcorrenciaMovimentadaDuranteAGeracaoSobrevive) {
  TnDMConexao& con = nDMConexao();
  con.StartTransaction();
  MoverComNota(FSetembro);
  auto geracao = IniciarProcessoTeste(QStringLiteral("gerar-continuando"), FAmbiente);
  ASSERT_TRUE(geracao->waitForStarted());
  AguardarEspera(1, *geracao);
  con.Commit();

  const QString resumo = Linha(*geracao, {"resumo "});
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*geracao);
  EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();
  EXPECT_EQ(resumo, QStringLiteral("resumo 5")) << "julho a dezembro, menos setembro";
  ConferirConsistencia();
  EXPECT_TRUE(SetembroExiste());
  EXPECT_EQ(NotasDoOutro(), 1);
  EXPECT_EQ(Contar(QStringLiteral("select EDITADA from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(FSetembro)), 1);
}

// An occurrence with a history row is kept though nothing else marks it moved (a write-off's note on another
// user's occurrence writes only the history row): its row would otherwise point at nothing.
TEST_P(GeracaoDuranteMovimentacao, OcorrenciaComNotaNaoERemovida) {
  Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, "
                      "DATAATUALIZACAO, USUARIOID) values (1, %1, 2, 'Usuário Ana efetuou a execução da rotina', %2, 1)")
           .arg(FSetembro)
           .arg(Literal(kAgora)));
  TnKivGeradorAgenda gerador(ContinuarAte(Data(2026, 12, 31)));
  const auto resumos = gerador.Gerar();
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].Erro, QString());
  EXPECT_EQ(resumos[0].Quantidade, 5);
  ConferirConsistencia();
  EXPECT_TRUE(SetembroExiste());
}

// The job meets another desktop's transaction that holds what it needs longer than the database lets it wait
// (here a short wait is set for the test; a deadlock the server breaks is answered the same way). Released while
// the job is run again: it passes. Held throughout: the job is undone whole with a Portuguese message.
TEST_P(GeracaoDuranteMovimentacao, TrabalhoRefeitoEmConflitoDepoisMensagemEmPortugues) {
  struct Caso {
    const char* Nome;
    bool Geracao;
    bool Liberar;  // released once the job waits for it; false: held until the job is over
  };
  const QString mensagemGeracao =
      QStringLiteral("A geração da configuração (100) Empresa 10, Filial 1: Padaria Central Ltda Centro foi desfeita: "
                     "outro usuário alterava as mesmas ocorrências ao mesmo tempo, também nas 3 vezes em que ela foi "
                     "refeita. Nada foi gravado desta configuração; gere-a novamente.");
  for (const Caso& c : {Caso{"geração liberada a tempo", true, true}, Caso{"geração sempre presa", true, false},
                        Caso{"movimentação liberada a tempo", false, true},
                        Caso{"movimentação sempre presa", false, false}}) {
    SCOPED_TRACE(c.Nome);
    // the generation of an earlier case replaced the unmoved September
    FSetembro = Numero(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL = %1")
                           .arg(Literal(Data(2026, 9, 21))));
    TnDMConexao& con = nDMConexao();
    con.ExecuteDirect(EhPG() ? QStringLiteral("SET lock_timeout = '300ms'") : QStringLiteral("PRAGMA busy_timeout = 300"));
    const auto foto = [] {
      return Despejo({"select ID, EDITADA, DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS order by ID",
                      "select ID, ATIVIDADEOCORRENCIAID, NOTA from KIVOOCORRENCIAHISTORICOS order by ID",
                      "select ID, DATAFINALULTIMAGERACAO from KIVOATIVIDADES order by ID"});
    };
    const QString antes = foto();
    QProcessEnvironment ambiente = FAmbiente;
    ambiente.insert(QStringLiteral("KIV_TESTE_OCORRENCIA"), QString::number(FSetembro));
    const QString sinal = FDir->filePath(QStringLiteral("espera"));
    ambiente.insert(QStringLiteral("KIV_TESTE_SINAL"), sinal);
    if (c.Liberar) ambiente.insert(QStringLiteral("KIV_TESTE_LIBERAR"), QStringLiteral("1"));
    auto outro = IniciarProcessoTeste(QStringLiteral("segurar-registros"), ambiente);
    ASSERT_EQ(Linha(*outro, {"pronto"}), QStringLiteral("pronto"));

    QString erro;
    TnSinalEsperaEscopo espera(sinal);
    if (c.Geracao) {
      TnKivGeradorAgenda gerador(ContinuarAte(Data(2026, 12, 31)));
      const auto resumos = gerador.Gerar();
      ASSERT_EQ(resumos.size(), 1u);
      erro = resumos[0].Erro;
    } else {
      erro = Erro([&] { MoverComNota(FSetembro); });
    }
    outro->write("fim\n");
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*outro);
    EXPECT_TRUE(fim.Terminou && fim.Codigo == 0) << fim.Saida.toStdString();

    if (c.Liberar) {
      EXPECT_EQ(erro.toStdString(), "");
      EXPECT_NE(foto(), antes);
    } else {
      EXPECT_EQ(erro.toStdString(), (c.Geracao ? mensagemGeracao : QString::fromUtf8(MsgConflitoBanco)).toStdString());
      EXPECT_EQ(foto(), antes) << "um trabalho desfeito gravou algo";
    }
    ConferirConsistencia();
  }
}

}  // namespace
