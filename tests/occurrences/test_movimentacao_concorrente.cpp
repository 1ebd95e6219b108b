// Two desktops batch-moving overlapping selections at the same moment, round after round: this test program started
// twice as helper processes, each told by a line on its input when to move. Desktop A finishes the first 200
// occurrences, makes users 1 and 2 responsible and ticks items 1 and 2; desktop B reopens the last 200, makes users 2
// and 3 responsible and ticks items 2 and 3; the middle 100 are moved by both every round. Afterwards every
// occurrence's RESPONSAVEIS equals its links, and its history, read in order, replays from the starting state to
// exactly what the tables hold, one row per movement of each desktop.
// On PostgreSQL the test holds the occurrence table before every round until both desktops wait on it, so that they
// read at the same moment; on SQLite each writing transaction already holds the whole database.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesOcorrencias.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

using namespace Nfixtures;

constexpr int kOcorrencias = 300;
constexpr int kRodadas = 4;

// What each desktop asks for, every round.
TnKivMovOcorrenciasRequest PedidoDoLado(const QString& ALado) {
  const bool a = ALado == QStringLiteral("A");
  TnKivMovOcorrenciasRequest r;
  for (int n = a ? 0 : 100; n < (a ? 200 : 300); ++n) r.OcorrenciaIdList << IdOcorrencia(n);
  r.MovimentacaoTipo = a ? TnKivMovimentacaoTipo::mtFinalizada : TnKivMovimentacaoTipo::mtReaberta;
  r.AlterarResponsaveis = true;
  r.Responsaveis = a ? QList<int>{1, 2} : QList<int>{2, 3};
  r.AlterarChecklist = true;
  r.CheckListItensMarcados = a ? QList<int>{1, 2} : QList<int>{2, 3};
  r.Notas = ALado;
  return r;
}

// One desktop: moves its selection at each "mover" line of its input and answers "ok" or "erro <message>"; ends at
// "fim" or at the end of its input.
int MoverOcorrenciasEmOutroProcesso() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  nDMConexao().SetCodigoUsuarioLogado(1);
  const QString lado = qEnvironmentVariable("KIV_TESTE_LADO");
  int falhas = 0;
  {
    TnUsuarioLogadoEscopo usuario(AnaComTodosDireitos());
    std::string linha;
    while (std::getline(std::cin, linha) && linha != "fim") {
      try {
        TnKivMovOcorrenciasRequest pedido = PedidoDoLado(lado);
        const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoLote);
        TnKivMovimentadorOcorrencias().Movimentar(pedido, false, false);
        std::printf("ok\n");
      } catch (const std::exception& e) {
        ++falhas;
        std::printf("erro %s\n", QString::fromUtf8(e.what()).simplified().toUtf8().constData());
      }
      std::fflush(stdout);
    }
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return falhas == 0 ? 0 : 1;
}
const TnRegistroProcessoTeste kRegistro("mover-ocorrencias", MoverOcorrenciasEmOutroProcesso);

// The desktop's answer to one round: its "ok" or "erro ..." line (other output, such as the driver's warnings, is
// skipped); empty when none came in time.
QString Resposta(QProcess& AProcesso, QByteArray& ASaida) {
  QElapsedTimer espera;
  espera.start();
  while (espera.elapsed() < 120000) {
    while (AProcesso.canReadLine()) {
      const QByteArray linha = AProcesso.readLine();
      ASaida += linha;
      if (linha.startsWith("ok") || linha.startsWith("erro ")) return QString::fromUtf8(linha).trimmed();
    }
    if (AProcesso.state() == QProcess::NotRunning) return {};
    AProcesso.waitForReadyRead(200);
  }
  return {};
}

class MovimentacaoConcorrente : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Usuarios({"1, 'ana', 'Ana Lima'", "2, 'bia', 'Bia Souza'", "3, 'caio', 'Caio Dias'"});
    AtividadesDasOcorrencias(QStringLiteral("Chamado"));
    nDMConexao().EmTransacao([] {
      for (int n = 0; n < kOcorrencias; ++n) {
        Ocorrencia({.N = n, .Legal = QDate(2026, 3, 9)});
        Checklist(n, {{1, false}, {2, false}, {3, false}});
        Responsaveis(n, {1});
      }
      Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set RESPONSAVEIS = '1'"));
    });
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  // PostgreSQL: the desktops' sessions waiting on a lock, asked outside any transaction.
  static int Esperando(const QString& AAplicacao) {
    return Nutil::VarToIntDef(
        Nutildb::PegarValorCampo(QStringLiteral("pg_stat_activity"), QStringLiteral("count(*)"),
                                 QStringLiteral("application_name = ") + Nutil::ValorParaSQL(AAplicacao) +
                                     QStringLiteral(" and wait_event_type = 'Lock'")),
        -1);
  }

  // The occurrences whose tables and history disagree, each with what is wrong (none: an empty list).
  static QStringList Inconsistentes() {
    struct TnEstado {
      QSet<QString> Responsaveis{QStringLiteral("ana")};
      QSet<int> Marcados;
      bool Finalizada = false;
      int MovimentosA = 0, MovimentosB = 0;
      QStringList Erros;
    };
    QHash<qint64, TnEstado> estados;
    auto historico = Nutildb::ExecutarSQL(QStringLiteral(
        "select ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, RESPONSAVEISMARCADOS, RESPONSAVEISDESMARCADOS, "
        "ATUALIZACAOCHECKLIST, NOTA, ID from KIVOOCORRENCIAHISTORICOS order by ID"));
    for (historico->First(); !historico->Eof(); historico->Next()) {
      TnEstado& e = estados[historico->Fields(0).AsLargeInt()];
      const QString linha = QStringLiteral("histórico %1: ").arg(historico->Fields(6).AsLargeInt());
      e.Finalizada = historico->Fields(1).AsInteger() == int(TnKivMovimentacaoTipo::mtFinalizada);
      for (const QString& nome : historico->Fields(2).AsString().split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (e.Responsaveis.contains(nome)) e.Erros << linha + nome + QStringLiteral(" marcado de novo");
        e.Responsaveis.insert(nome);
      }
      for (const QString& nome : historico->Fields(3).AsString().split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (!e.Responsaveis.contains(nome)) e.Erros << linha + nome + QStringLiteral(" desmarcado sem estar marcado");
        e.Responsaveis.remove(nome);
      }
      for (const QString& item : historico->Fields(4).AsString().split(u';', Qt::SkipEmptyParts)) {
        const int seq = item.section(u'=', 0, 0).toInt();
        const bool marca = item.section(u'=', 1) == QStringLiteral("t");
        if (e.Marcados.contains(seq) == marca) e.Erros << linha + QStringLiteral("item %1 já estava assim").arg(item);
        if (marca) e.Marcados.insert(seq);
        else e.Marcados.remove(seq);
      }
      (historico->Fields(5).AsString() == QStringLiteral("A") ? e.MovimentosA : e.MovimentosB)++;
    }

    QStringList r;
    for (int n = 0; n < kOcorrencias; ++n) {
      TnEstado& e = estados[IdOcorrencia(n)];
      if (e.MovimentosA != (n < 200 ? kRodadas : 0) || e.MovimentosB != (n >= 100 ? kRodadas : 0))
        e.Erros << QStringLiteral("%1 movimentos de A e %2 de B no histórico").arg(e.MovimentosA).arg(e.MovimentosB);
      const QStringList links = [&] {
        QStringList nomes;
        auto ds = Nutildb::ExecutarSQL(QStringLiteral("select U.NOMEUSUARIO from KIVOOCORRENCIARESP R join USUARIO U on "
                                                      "U.CODIGOUSUARIO = R.CODIGOUSUARIO where R.OCORRENCIAID = %1 "
                                                      "order by R.CODIGOUSUARIO")
                                           .arg(IdOcorrencia(n)));
        for (ds->First(); !ds->Eof(); ds->Next()) nomes << ds->Fields(0).AsString();
        return nomes;
      }();
      QList<qint64> codigos = Coluna(
          QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID = %1 order by 1").arg(IdOcorrencia(n)));
      QStringList textoCodigos;
      for (qint64 c : codigos) textoCodigos << QString::number(c);
      const QString coluna =
          Nutil::VarToStr(Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("RESPONSAVEIS"),
                                                   QStringLiteral("ID = %1").arg(IdOcorrencia(n))));
      if (coluna != textoCodigos.join(u','))
        e.Erros << QStringLiteral("RESPONSAVEIS \"%1\" com vínculos %2").arg(coluna, textoCodigos.join(u','));
      if (QSet<QString>(links.begin(), links.end()) != e.Responsaveis)
        e.Erros << QStringLiteral("vínculos %1, histórico leva a %2")
                       .arg(links.join(u','), QStringList(e.Responsaveis.begin(), e.Responsaveis.end()).join(u','));
      QSet<int> marcados;
      for (qint64 seq : Coluna(QStringLiteral("select SEQ from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1 and "
                                              "CHECKED = '1'")
                                   .arg(IdOcorrencia(n))))
        marcados.insert(int(seq));
      if (marcados != e.Marcados) e.Erros << QStringLiteral("checklist diferente do histórico");
      const bool finalizada = Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = %1 and "
                                                    "DATAFINALIZACAO is not null")
                                         .arg(IdOcorrencia(n))) == 1;
      if (finalizada != e.Finalizada) e.Erros << QStringLiteral("finalização diferente do histórico");
      if (!e.Erros.isEmpty()) r << QStringLiteral("ocorrência %1: ").arg(n) + e.Erros.join(QStringLiteral("; "));
    }
    return r;
  }
};
KIV_TESTE_BANCO(MovimentacaoConcorrente);

TEST_P(MovimentacaoConcorrente, DuasMovimentacoesEmLoteAoMesmoTempoFicamConsistentes) {
  const QString aplicacao = QStringLiteral("kivmovimento_%1").arg(QCoreApplication::applicationPid());
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("PGAPPNAME"), aplicacao);
  QProcessEnvironment ambienteA = ambiente, ambienteB = ambiente;
  ambienteA.insert(QStringLiteral("KIV_TESTE_LADO"), QStringLiteral("A"));
  ambienteB.insert(QStringLiteral("KIV_TESTE_LADO"), QStringLiteral("B"));
  auto a = IniciarProcessoTeste(QStringLiteral("mover-ocorrencias"), ambienteA);
  auto b = IniciarProcessoTeste(QStringLiteral("mover-ocorrencias"), ambienteB);
  ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
  QByteArray saidaA, saidaB;

  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    SCOPED_TRACE(rodada);
    std::unique_ptr<TnDMConexao> barreira;
    if (EhPG()) {
      barreira = NovaConexao();
      barreira->StartTransaction();
      barreira->ExecuteDirect(QStringLiteral("LOCK TABLE KIVOATIVIDADEOCORRENCIAS IN ACCESS EXCLUSIVE MODE"));
    }
    for (QProcess* p : {a.get(), b.get()}) {
      p->write("mover\n");
      p->waitForBytesWritten(10000);
    }
    if (barreira) {
      QElapsedTimer espera;
      espera.start();
      int esperando = 0;
      while ((esperando = Esperando(aplicacao)) < 2 && espera.elapsed() < 60000) QThread::msleep(20);
      EXPECT_EQ(esperando, 2) << "os dois desktops não chegaram juntos às ocorrências";
      barreira->RollBack();
    }
    EXPECT_EQ(Resposta(*a, saidaA), QStringLiteral("ok")) << saidaA.toStdString();
    EXPECT_EQ(Resposta(*b, saidaB), QStringLiteral("ok")) << saidaB.toStdString();
  }
  for (QProcess* p : {a.get(), b.get()}) {
    p->write("fim\n");
    p->waitForBytesWritten(10000);
  }
  for (QProcess* p : {a.get(), b.get()}) {
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*p);
    EXPECT_TRUE(fim.Terminou && !fim.Caiu) << fim.Saida.toStdString();
    EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
  }

  const QStringList inconsistentes = Inconsistentes();
  EXPECT_TRUE(inconsistentes.isEmpty()) << inconsistentes.size() << " ocorrências inconsistentes, por exemplo:\n"
                                        << inconsistentes.mid(0, 5).join(u'\n').toStdString();
}

}  // namespace
