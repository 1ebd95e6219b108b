// One active configuration per establishment: the creator refuses, naming it, an establishment that has one (or is
// listed twice) and writes nothing; two creators in two processes at once leave one configuration and one copy; a
// reactivation while another desktop configures the same establishment, or reactivates the same configuration (at
// the same moment or a moment before), leaves one of them done and the other refused in Portuguese; a database that
// already holds several active configurations of one establishment is upgraded to the one activated last, and the
// index then refuses another.
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

using Nutiltexto::Latin1;

namespace {

using namespace Nfixtures;

// The first column of the first row as a day (dates come back as text from the embedded database).
QDate Dia(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->IsEmpty() ? QDate() : ds->Fields(0).AsDate();
}

constexpr qint64 kProcedimento = 5000000001;
constexpr qint64 kFluxo = 5000000101;
constexpr qint64 kAtividade = 5000000201;
const QString kRecusa = QStringLiteral(
    "Já existe uma configuração ativa para a empresa 5, filial 1 (Loja Cinco). Desative-a antes de criar outra.");

void Catalogo() {
  Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (5, 'Cinco')");
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (5, 1, 'Loja Cinco'), (5, 2, 'Loja Seis')");
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME) values (%1, 'Fiscal')").arg(kProcedimento));
  Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Apuração', 1)").arg(kFluxo));
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values "
                      "(%1, 'DCTF', 1, '0')").arg(kAtividade));
  Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 1)")
           .arg(kFluxo)
           .arg(kAtividade));
}

// The creator as the dialog runs it, for the establishments given (company 5).
void Criar(const QList<int>& AEstabs, const QDate& AData = QDate(2026, 3, 1)) {
  TnKivCriadorConfiguracoesEmpresas c;
  c.SetProcedimento(kProcedimento);
  c.AdicionarFluxo(kFluxo, {kAtividade});
  for (int estab : AEstabs) c.AdicionarEmpresa(5, estab, AData);
  c.Executar(nullptr);
}

QString Foto() {
  return Despejo({"select CODIGOEMPRESA, CODIGOESTAB, DATAATIVACAO, DATADESATIVACAO from KIVOCONFIGURACAO order by ID",
                  "select count(*) from KIVOPROCEDIMENTOS", "select count(*) from KIVOFLUXOS",
                  "select count(*) from KIVOATIVIDADES"});
}

// A helper process: one creation for establishment 5/1, as a second desktop. Prints "recusado: <message>" and ends
// with 2 when it is refused; 0 when it created.
int CriarEmOutroProcesso() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  int r = 0;
  try {
    Criar({1});
  } catch (const Exception& e) {
    std::printf("recusado: %s\n", qPrintable(e.Message()));
    r = 2;
  }
  std::fflush(stdout);
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return r;
}
const TnRegistroProcessoTeste kRegistro("criar-configuracao", CriarEmOutroProcesso);

// A helper process as a desktop that reactivates a configuration ("reativar <id>" in KIV_TESTE_ACAO) or configures
// establishment 5/1 on 01/03/2026 ("criar"): says "pronto" once connected (a reactivation's screen showing the
// configuration by then), acts at the line "vai", answers "ok" or "recusa <message>"; on SQLite it says "esperando"
// when it finds the database's write lock taken.
int MesaDeConfiguracao() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  AnunciarEsperaPelaTrava();
  const QStringList acao = qEnvironmentVariable("KIV_TESTE_ACAO").split(u' ');
  const bool reativar = acao.value(0) == QStringLiteral("reativar");
  const qint64 id = acao.value(1).toLongLong();
  const bool mostrava = reativar && ConfiguracaoEmpresaDAO().PodeReativar(id);
  std::printf("pronto\n");
  std::fflush(stdout);
  std::string linha;
  std::getline(std::cin, linha);
  try {
    if (reativar) ConfiguracaoEmpresaDAO().ReativarConfiguracao(id, mostrava);
    else Criar({1});
    std::printf("ok\n");
  } catch (const std::exception& e) {
    std::printf("recusa %s\n", QString::fromUtf8(e.what()).simplified().toUtf8().constData());
  }
  std::fflush(stdout);
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return 0;
}
const TnRegistroProcessoTeste kRegistroMesa("mesa-de-configuracao", MesaDeConfiguracao);

class ConfiguracaoAtivaUnica : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Catalogo();
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }
  // PostgreSQL: the helpers' sessions waiting on a lock, asked outside any transaction.
  static int Esperando(const QString& AAplicacao) {
    return Nutil::VarToIntDef(
        Nutildb::PegarValorCampo(QStringLiteral("pg_stat_activity"), QStringLiteral("count(*)"),
                                 QStringLiteral("application_name = ") + Nutil::ValorParaSQL(AAplicacao) +
                                     QStringLiteral(" and wait_event_type = 'Lock'")),
        -1);
  }
};
KIV_TESTE_BANCO(ConfiguracaoAtivaUnica);

TEST_P(ConfiguracaoAtivaUnica, SegundaCriacaoParaAMesmaFilialERecusadaSemGravarNada) {
  Criar({1});
  struct Caso {
    const char* Nome;
    QList<int> Estabs;
    QString Mensagem;
  };
  const Caso casos[] = {
      {"já configurada", {1}, kRecusa},
      {"uma livre e uma configurada", {2, 1}, kRecusa},
      {"a mesma duas vezes", {2, 2},
       QStringLiteral("Já existe uma configuração ativa para a empresa 5, filial 2 (Loja Seis). Desative-a antes de "
                      "criar outra.")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString antes = Foto();
    EXPECT_EQ(Erro([&] { Criar(c.Estabs); }), c.Mensagem);
    EXPECT_EQ(Foto(), antes);
  }
  // once deactivated, the establishment takes a new one
  Exec(QStringLiteral("update KIVOCONFIGURACAO set DATADESATIVACAO = %1").arg(Literal(QDate(2026, 3, 31))));
  Criar({1}, QDate(2026, 4, 1));
  EXPECT_EQ(Contar("select count(*) from KIVOCONFIGURACAO where CODIGOESTAB = 1 and DATADESATIVACAO is null"), 1);
  EXPECT_EQ(Contar("select count(*) from KIVOCONFIGURACAO where CODIGOESTAB = 1"), 2);
}

// The index alone, as a second desktop meets it: a row written around the creator is refused by the database.
TEST_P(ConfiguracaoAtivaUnica, IndiceRecusaSegundaAtiva) {
  Criar({1});
  EXPECT_THROW(Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, "
                                   "DATAATIVACAO) values (99, 5, 1, %1, 1, %2)")
                        .arg(kProcedimento)
                        .arg(Literal(QDate(2026, 5, 1)))),
               EnDatabaseError);
  // deactivated ones are history and may be many
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, "
                      "DATAATIVACAO, DATADESATIVACAO) values (98, 5, 1, %1, 1, %2, %2), (97, 5, 1, %1, 1, %2, %2)")
           .arg(kProcedimento)
           .arg(Literal(QDate(2025, 5, 1))));
  EXPECT_EQ(Contar("select count(*) from KIVOCONFIGURACAO where CODIGOESTAB = 1"), 3);
}

TEST_P(ConfiguracaoAtivaUnica, DoisCriadoresEmDoisProcessosUmGravaOutroERecusado) {
  const QString aplicacao = QStringLiteral("kivcriacao_%1").arg(QCoreApplication::applicationPid());
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("PGAPPNAME"), aplicacao);

  // PostgreSQL: both look, find nothing active and then wait to write their row, so that they meet at the index
  std::unique_ptr<TnDMConexao> barreira;
  if (EhPG()) {
    barreira = NovaConexao();
    barreira->StartTransaction();
    barreira->ExecuteDirect(QStringLiteral("LOCK TABLE KIVOCONFIGURACAO IN SHARE MODE"));
  }
  auto a = IniciarProcessoTeste(QStringLiteral("criar-configuracao"), ambiente);
  auto b = IniciarProcessoTeste(QStringLiteral("criar-configuracao"), ambiente);
  ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
  if (barreira) {
    QElapsedTimer espera;
    espera.start();
    int esperando = 0;
    while ((esperando = Esperando(aplicacao)) < 2 && espera.elapsed() < 60000) QThread::msleep(50);
    EXPECT_EQ(esperando, 2) << "os dois criadores não chegaram juntos à gravação";
    barreira->RollBack();
  }
  const TnFimProcessoTeste fimA = AguardarProcessoTeste(*a), fimB = AguardarProcessoTeste(*b);
  barreira.reset();

  QList<int> codigos;
  for (const TnFimProcessoTeste* fim : {&fimA, &fimB}) {
    EXPECT_TRUE(fim->Terminou && !fim->Caiu) << fim->Saida.toStdString();
    codigos << fim->Codigo;
  }
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (QList<int>{0, 2})) << fimA.Saida.toStdString() << fimB.Saida.toStdString();
  const QByteArray saida = fimA.Saida + fimB.Saida;
  EXPECT_TRUE(saida.contains(("recusado: " + kRecusa).toUtf8())) << saida.toStdString();
  EXPECT_EQ(Contar("select count(*) from KIVOCONFIGURACAO"), 1);
  // the refused one left no copy behind
  EXPECT_EQ(Contar("select count(*) from KIVOPROCEDIMENTOS where OWNERID is not null"), 1);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADES where OWNERID is not null"), 1);
}

// Configuration 10 of establishment 5/1, deactivated.
void ConfiguracaoDesativada() {
  Exec("delete from KIVOCONFIGURACAO");
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, "
                      "DATAATIVACAO, DATADESATIVACAO) values (10, 5, 1, %1, 1, %2, %3)")
           .arg(kProcedimento)
           .arg(Literal(QDate(2025, 1, 1)), Literal(QDate(2025, 12, 31))));
}
const QString kJaAtiva = QStringLiteral("A configuração 10 já está ativa: outro usuário a reativou. Nada foi alterado.");

// Another desktop reactivated configuration 10 a moment ago, while this one still showed it deactivated: this one is
// told it is active already, and nothing changes.
TEST_P(ConfiguracaoAtivaUnica, ReativadaPorOutraMesaHaPoucoJaEstaAtiva) {
  ConfiguracaoDesativada();
  // this desktop's screen offers the reactivation
  const bool mostrava = ConfiguracaoEmpresaDAO().PodeReativar(10);
  ASSERT_TRUE(mostrava);
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("KIV_TESTE_ACAO"), QStringLiteral("reativar 10"));
  auto mesa = IniciarProcessoTeste(QStringLiteral("mesa-de-configuracao"), ambiente);
  QByteArray saida;
  ASSERT_EQ(RespostaProcessoTeste(*mesa, saida, {QStringLiteral("pronto")}), QStringLiteral("pronto")) << saida.toStdString();
  mesa->write("vai\n");
  mesa->waitForBytesWritten(10000);
  ASSERT_EQ(RespostaProcessoTeste(*mesa, saida, {QStringLiteral("ok"), QStringLiteral("recusa ")}), QStringLiteral("ok"))
      << saida.toStdString();
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*mesa);
  EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();

  const QString antes = Foto();
  EXPECT_EQ(Erro([&] { ConfiguracaoEmpresaDAO().ReativarConfiguracao(10, mostrava); }).toStdString(), kJaAtiva.toStdString());
  EXPECT_EQ(Foto(), antes);
  // the screen read again hides the button; pressed anyway, the rule's words, as on a desktop that reactivated it
  EXPECT_EQ(Erro([] { ConfiguracaoEmpresaDAO().ReativarConfiguracao(10); }).toStdString(),
            "Não é permitido reativar configurações antigas");
  EXPECT_EQ(Foto(), antes);
}

// Configuration 10 reactivated on one desktop while another configures the establishment anew, or reactivates it too,
// the two let go at the same moment, several times: each time one of them is done and the other refused in
// Portuguese (a reactivation naming the configuration that is active when it came while it was on its way); the
// establishment has one active configuration.
TEST_P(ConfiguracaoAtivaUnica, ReativacaoEnquantoOutraMesaConfiguraAMesmaFilial) {
  const QString aplicacao = QStringLiteral("kivreativacao_%1").arg(QCoreApplication::applicationPid());
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("PGAPPNAME"), aplicacao);
  const QStringList respostas{QStringLiteral("ok"), QStringLiteral("recusa ")};
  struct Caso {
    const char* Nome;
    const char* Outra;  // what the second desktop does
  };
  for (const Caso& c : {Caso{"a outra mesa configura a filial", "criar"}, Caso{"a outra mesa reativa a mesma", "reativar 10"}}) {
    for (int rodada = 0; rodada < 5; ++rodada) {
      SCOPED_TRACE(QStringLiteral("%1, rodada %2").arg(Latin1(c.Nome)).arg(rodada).toStdString());
      ConfiguracaoDesativada();
      QProcessEnvironment reativa = ambiente, outra = ambiente;
      reativa.insert(QStringLiteral("KIV_TESTE_ACAO"), QStringLiteral("reativar 10"));
      outra.insert(QStringLiteral("KIV_TESTE_ACAO"), Latin1(c.Outra));
      std::unique_ptr<QProcess> mesas[] = {IniciarProcessoTeste(QStringLiteral("mesa-de-configuracao"), reativa),
                                           IniciarProcessoTeste(QStringLiteral("mesa-de-configuracao"), outra)};
      QByteArray saidas[2];
      for (int i = 0; i < 2; ++i)
        ASSERT_EQ(RespostaProcessoTeste(*mesas[i], saidas[i], {QStringLiteral("pronto")}), QStringLiteral("pronto"))
            << saidas[i].toStdString();
      // both wait to write: on the server for the table, on the embedded database for its write lock
      std::unique_ptr<TnDMConexao> barreira = NovaConexao();
      barreira->StartTransaction();
      if (EhPG()) barreira->ExecuteDirect(QStringLiteral("LOCK TABLE KIVOCONFIGURACAO IN ACCESS EXCLUSIVE MODE"));
      for (auto& m : mesas) {
        m->write("vai\n");
        m->waitForBytesWritten(10000);
      }
      if (EhPG()) {
        EXPECT_EQ(AguardarSessoesEsperandoTrava(aplicacao, 2), 2) << "as duas mesas não chegaram juntas às configurações";
      } else {
        for (int i = 0; i < 2; ++i)
          EXPECT_EQ(RespostaProcessoTeste(*mesas[i], saidas[i], {QStringLiteral("esperando")}, 60000),
                    QStringLiteral("esperando"))
              << "a mesa " << i << " não chegou à trava do banco: " << saidas[i].toStdString();
      }
      barreira->RollBack();
      barreira.reset();
      QString r[2];
      for (int i = 0; i < 2; ++i) r[i] = RespostaProcessoTeste(*mesas[i], saidas[i], respostas);
      for (auto& m : mesas) {
        const TnFimProcessoTeste fim = AguardarProcessoTeste(*m);
        EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();
      }
      const bool primeira = r[0] == QStringLiteral("ok"), segunda = r[1] == QStringLiteral("ok");
      EXPECT_NE(primeira, segunda) << r[0].toStdString() << "\n" << r[1].toStdString();
      const qint64 ativa = Numero("select ID from KIVOCONFIGURACAO where DATADESATIVACAO is null");
      EXPECT_EQ(Contar("select count(*) from KIVOCONFIGURACAO where DATADESATIVACAO is null"), 1);
      const QString recusa = primeira ? r[1] : r[0];
      if (Latin1(c.Outra) != QStringLiteral("criar")) {
        EXPECT_EQ(ativa, 10);
        EXPECT_EQ(recusa, QStringLiteral("recusa ") + kJaAtiva);
      } else if (primeira) {
        EXPECT_EQ(ativa, 10);
        EXPECT_EQ(recusa, QStringLiteral("recusa ") + kRecusa);
      } else if (segunda) {
        // named when the other desktop's configuration came after the button was pressed; the rule's own words when
        // it came before
        const QStringList recusas{QStringLiteral("recusa A configuração 10 não pode ser reativada: a empresa 5, filial "
                                                 "1 (Loja Cinco) já tem uma configuração ativa, a %1, criada por outro "
                                                 "usuário. Nada foi alterado.")
                                      .arg(ativa),
                                  QStringLiteral("recusa Não é permitido reativar configurações antigas")};
        EXPECT_TRUE(recusas.contains(recusa)) << recusa.toStdString();
      }
    }
  }
}

// A database of a program that let two active configurations of one establishment be created.
class ConfiguracaoAtivaUnicaAtualizacao : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override {
    QStringList m = Nschema::ModulosDisponiveis();
    for (const char* modulo : {"generation", "occurrences", "agenda", "catalogue", "tools"})
      m.removeAll(QString::fromLatin1(modulo));
    return m;
  }
};
KIV_TESTE_BANCO(ConfiguracaoAtivaUnicaAtualizacao);

TEST_P(ConfiguracaoAtivaUnicaAtualizacao, FicaAtivaAUltimaAtivadaEAsOutrasDesativadasNaAtivacaoDela) {
  QList<QPair<QString, QList<Nschema::TnSecaoSchema>>> anteriores;
  anteriores.append({QStringLiteral("generation"), Nschema::LerSchemaModulo(QStringLiteral("generation")).mid(0, 2)});
  Nschema::Aplicar(nDMConexao(), anteriores);
  ASSERT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("generation")), 2);
  const auto conf = [](qint64 AId, int AEstab, const QDate& AAtivacao, const QVariant& ADesativacao = {}) {
    Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, "
                        "DATAATIVACAO, DATADESATIVACAO) values (%1, 5, %2, 1, 1, %3, %4)")
             .arg(AId)
             .arg(AEstab)
             .arg(Literal(AAtivacao), Literal(ADesativacao)));
  };
  // establishment 1: three active, two of them activated on the same day; establishment 2: one active, one old
  conf(1, 1, QDate(2024, 1, 1));
  conf(2, 1, QDate(2025, 6, 1));
  conf(3, 1, QDate(2025, 6, 1));
  conf(4, 1, QDate(2023, 1, 1), QDate(2023, 12, 31));
  conf(5, 2, QDate(2024, 1, 1));
  conf(6, 2, QDate(2022, 1, 1), QDate(2022, 12, 31));

  EXPECT_TRUE(Nschema::Atualizar(nDMConexao()));
  EXPECT_EQ(Linhas("select ID, DATADESATIVACAO from KIVOCONFIGURACAO where DATADESATIVACAO is null order by ID"),
            (QStringList{QStringLiteral("3|"), QStringLiteral("5|")}));
  // the others on the day the one that stays was activated; the old ones as they were
  for (const auto& [id, dia] : {std::pair{1, QDate(2025, 6, 1)}, std::pair{2, QDate(2025, 6, 1)},
                                std::pair{4, QDate(2023, 12, 31)}, std::pair{6, QDate(2022, 12, 31)}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Dia(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(id)), dia);
  }
  EXPECT_THROW(conf(7, 2, QDate(2026, 1, 1)), EnDatabaseError);
}

}  // namespace
