// Two desktops on the catalogue's settings and permission groups at the same moment: this test program started
// twice as helper processes, each told by a line on its input what to do. Duplications of one group both end with
// a group of their own; pickers adding the same members both end with each member once; two desktops creating the
// office settings leave one row, the second told so in Portuguese. Never the database's own words.
// On PostgreSQL the test holds the table each job reads first until both desktops wait on it, so that they meet;
// on the embedded database each writing transaction holds the whole database, and the screens are opened first.
#include "catalogue/nKivDMEscritorioSetting_U.h"
#include "catalogue/nKivDMGrupoUsu_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "nCatalogoFixture.h"
#include "nProcessoTeste.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

const QStringList kRespostas{QStringLiteral("ok"), QStringLiteral("recusa "), QStringLiteral("erro ")};

// One desktop, the administrator, with the library's classes and the suite's consultations. Commands, one a line:
// "duplicar <group>" (the duplication as its menu entry runs it; "ok <new code>"), "usuarios <group> <selection>"
// (what the users' picker writes), "abrir-opcoes <days>" (the settings screen opened on an empty table and a new row
// typed), "gravar-opcoes" ("ok", or "recusa <message>" when the save is refused); "fim" ends. A failure answers
// "erro <message>".
int MesaDoCatalogo() {
  TnMesaCatalogo mesa;
  std::unique_ptr<TnDMClientDataSet> opcoes;
  std::string linha;
  while (std::getline(std::cin, linha) && linha != "fim") {
    const QStringList p = QString::fromStdString(linha).split(u' ', Qt::SkipEmptyParts);
    QString resposta;
    try {
      if (p.value(0) == QStringLiteral("duplicar")) {
        auto dp = Nutilform::CriarDMNovoComo<TnKivDPDuplicarGrupo>(QStringLiteral("TnKivDPDuplicarGrupo"));
        dp->Configurar();
        dp->Param(TnKivDPDuplicarGrupo::pGrupoAnterior).SetAsInteger(p.value(1).toInt());
        dp->Executar();
        resposta = QStringLiteral("ok ") + dp->Param(TnKivDPDuplicarGrupo::pCodigoGerado).GetAsString();
      } else if (p.value(0) == QStringLiteral("usuarios")) {
        TnKivPermissoesDAO::AssociarUsuarios(p.value(1).toInt(), p.value(2));
        resposta = QStringLiteral("ok");
      } else if (p.value(0) == QStringLiteral("abrir-opcoes")) {
        opcoes = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMKIVOESCRITORIOSETTING"));
        opcoes->Configurar();
        opcoes->Novo();
        opcoes->DigitarValor(QStringLiteral("DIASAVENCER"), QVariant::fromValue<qlonglong>(p.value(1).toLongLong()));
        resposta = QStringLiteral("ok");
      } else if (p.value(0) == QStringLiteral("gravar-opcoes")) {
        const qsizetype antes = mesa.Dialogos->Mensagens().size();
        resposta = opcoes->Gravar() ? QStringLiteral("ok")
                                    : QStringLiteral("recusa ") + mesa.Dialogos->Mensagens().mid(antes).join(u' ');
        opcoes.reset();
      } else {
        resposta = QStringLiteral("erro comando desconhecido: ") + QString::fromStdString(linha);
      }
    } catch (const std::exception& e) {
      resposta = QStringLiteral("erro ") + QString::fromUtf8(e.what());
    }
    std::printf("%s\n", resposta.simplified().toUtf8().constData());
    std::fflush(stdout);
  }
  return 0;
}
const TnRegistroProcessoTeste kRegistro("mesa-do-catalogo", MesaDoCatalogo);

// The server's or the driver's own words: never what a user reads.
bool MensagemDoBanco(const QString& AMensagem) {
  static const QRegularExpression ingles(
      QStringLiteral("\\b(ERROR|duplicate key|violates|UNIQUE constraint|database is locked|QPSQL|QSQLITE|Unable to)"),
      QRegularExpression::CaseInsensitiveOption);
  return ingles.match(AMensagem).hasMatch();
}

class CatalogoDuasMesas : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Padaria')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Matriz')");
    Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (11, 'Fiscal', 1)");
    Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME, DESCRICAO) values (3, 'Fiscal', 'Equipe fiscal')");
    Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (3, 3)");
    Exec("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (3, 11)");
    Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (3, 1, 1)");
    FAplicacao = QStringLiteral("kivcatalogo_%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
    ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
    ambiente.insert(QStringLiteral("PGAPPNAME"), FAplicacao);
    for (auto& m : FMesas) {
      m = IniciarProcessoTeste(QStringLiteral("mesa-do-catalogo"), ambiente);
      ASSERT_TRUE(m->waitForStarted());
    }
  }
  void TearDown() override {
    for (auto& m : FMesas) {
      if (!m) continue;
      m->write("fim\n");
      m->waitForBytesWritten(10000);
      const TnFimProcessoTeste fim = AguardarProcessoTeste(*m);
      EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();
    }
    TnTesteCatalogo::TearDown();
  }

  // The same command to both desktops at once, and their answers. On PostgreSQL ATabela is held until both wait on
  // it; then they go together.
  std::pair<QString, QString> AoMesmoTempo(const QString& AComando, const QString& ATabela) {
    std::unique_ptr<TnDMConexao> barreira;
    if (EhPG()) {
      barreira = NovaConexao();
      barreira->StartTransaction();
      barreira->ExecuteDirect(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(ATabela));
    }
    for (auto& m : FMesas) {
      m->write((AComando + u'\n').toUtf8());
      m->waitForBytesWritten(10000);
    }
    if (barreira) {
      EXPECT_EQ(AguardarSessoesEsperandoTrava(FAplicacao, 2), 2)
          << "as duas mesas não chegaram juntas a " << ATabela.toStdString();
      barreira->RollBack();
    }
    return {RespostaProcessoTeste(*FMesas[0], FSaidas[0], kRespostas),
            RespostaProcessoTeste(*FMesas[1], FSaidas[1], kRespostas)};
  }
  // One command to one desktop, and its answer.
  QString Pedir(int AMesa, const QString& AComando) {
    FMesas[AMesa]->write((AComando + u'\n').toUtf8());
    FMesas[AMesa]->waitForBytesWritten(10000);
    return RespostaProcessoTeste(*FMesas[AMesa], FSaidas[AMesa], kRespostas);
  }
  QString FAplicacao;
  std::unique_ptr<QProcess> FMesas[2];
  QByteArray FSaidas[2];
};
KIV_TESTE_BANCO(CatalogoDuasMesas);

// Six rounds of two desktops duplicating group 3 at once: twelve groups, each with a code of its own and the whole
// of group 3's lists.
TEST_P(CatalogoDuasMesas, DuplicacoesDoMesmoGrupoAoMesmoTempo) {
  std::set<qint64> novos;
  for (int rodada = 0; rodada < 6; ++rodada) {
    SCOPED_TRACE(rodada);
    const auto [a, b] = AoMesmoTempo(QStringLiteral("duplicar 3"), QStringLiteral("KIVOGRUPOUSU"));
    for (const QString& r : {a, b}) {
      EXPECT_TRUE(r.startsWith(QStringLiteral("ok "))) << r.toStdString() << "\n" << FSaidas[0].toStdString()
                                                      << FSaidas[1].toStdString();
      EXPECT_FALSE(MensagemDoBanco(r)) << r.toStdString();
      if (r.startsWith(QStringLiteral("ok "))) novos.insert(r.mid(3).toLongLong());
    }
  }
  EXPECT_EQ(novos.size(), 12u);
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOUSU"), 13);
  for (qint64 g : novos) EXPECT_EQ(MembrosDoGrupo(g), MembrosDoGrupo(3)) << g;
}

// Two desktops adding the same users to group 3 at once: both done, each user in the group once.
TEST_P(CatalogoDuasMesas, SeletoresDosMesmosMembrosAoMesmoTempo) {
  for (int rodada = 0; rodada < 6; ++rodada) {
    SCOPED_TRACE(rodada);
    Exec("delete from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = 3");
    const auto [a, b] = AoMesmoTempo(QStringLiteral("usuarios 3 0;3;7"), QStringLiteral("KIVOGRUPOUSU"));
    EXPECT_EQ(a, QStringLiteral("ok")) << FSaidas[0].toStdString();
    EXPECT_EQ(b, QStringLiteral("ok")) << FSaidas[1].toStdString();
    EXPECT_EQ(Linhas("select CODIGOUSUARIO from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = 3 order by 1"),
              (QStringList{"0", "3", "7"}));
  }
}

// Two desktops creating the office settings at once, each with the screen opened on an empty table: one row, the
// one the desktop that was done saved; the other desktop told so, nothing of it written.
TEST_P(CatalogoDuasMesas, OpcoesDoEscritorioCriadasEmDuasMesas) {
  for (int rodada = 0; rodada < 3; ++rodada) {
    SCOPED_TRACE(rodada);
    Exec("delete from KIVOESCRITORIOSETTING");
    ASSERT_EQ(Pedir(0, QStringLiteral("abrir-opcoes 10")), QStringLiteral("ok")) << FSaidas[0].toStdString();
    ASSERT_EQ(Pedir(1, QStringLiteral("abrir-opcoes 20")), QStringLiteral("ok")) << FSaidas[1].toStdString();
    const auto [a, b] = AoMesmoTempo(QStringLiteral("gravar-opcoes"), QStringLiteral("KIVOESCRITORIOSETTING"));
    const QString recusa = QStringLiteral("recusa ") + TnKivDMKIVOESCRITORIOSETTING::MsgCriadaPorOutroUsuario;
    EXPECT_TRUE((a == QStringLiteral("ok") && b == recusa) || (a == recusa && b == QStringLiteral("ok")))
        << a.toStdString() << "\n" << b.toStdString();
    EXPECT_EQ(Numero("select count(*) from KIVOESCRITORIOSETTING"), 1);
    EXPECT_EQ(Numero("select DIASAVENCER from KIVOESCRITORIOSETTING"), a == QStringLiteral("ok") ? 10 : 20);
  }
}

}  // namespace
