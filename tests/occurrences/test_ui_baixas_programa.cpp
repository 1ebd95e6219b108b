// Automatic write-offs as Maria meets them in the running program, on the sample office: she runs the stand-in ICMS
// routine over months whose jobs are partly done already. Finished work is left as it was (its finishing date, its
// status, no history row), the rest is finished; and while the confirmation is open another desktop moves one of its
// occurrences: OK leaves that one as the other desktop left it and names it.
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nShellTeste.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Contar;
using Nfixtures::Linhas;

const QDateTime kAgora(QDate(2026, 3, 10), QTime(9, 0));
const QString kRotina = QStringLiteral("Rotinas Substitutas/Apuração do ICMS (rotina substituta)");
const QString kConfirmar = QStringLiteral("Confirmar baixa de ocorrências de apuração de impostos");

// The routine run from its menu over company 1, from month ADe to AAte of 2026.
void Rodar(TnShellTeste& AShell, int ADe, int AAte) {
  QWidget* rotina = AShell.AcionarMenu(kRotina);
  ASSERT_NE(rotina, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pEmpresa"), "1");
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pCompetenciaInicial"), QStringLiteral("%1").arg(ADe, 2, 10, QChar('0')) + "2026");
  TnShellTeste::Digitar(TnShellTeste::Campo(rotina, "pCompetenciaFinal"), QStringLiteral("%1").arg(AAte, 2, 10, QChar('0')) + "2026");
  ASSERT_TRUE(TnShellTeste::Clicar(rotina, "OK"));
  TnShellTeste::Fechar(rotina);
}

// The confirmation's rows: id -> (what "Concluir" says, the status shown).
QHash<qint64, QPair<QString, QString>> LinhasConfirmacao(QWidget* AJanela) {
  QHash<qint64, QPair<QString, QString>> r;
  TnClientDataSet& g = *qobject_cast<TnFrmPowerParam*>(AJanela)->Grade()->Gerente()->DataSet();
  for (g.First(); !g.Eof(); g.Next())
    r.insert(g.FieldByName("ID").AsLargeInt(), {g.FieldByName("CONCLUIR").AsString(), g.FieldByName("STATUS").AsString()});
  return r;
}

QString Estado(qint64 AId) {
  return Linhas(QStringLiteral("select DATAFINALIZACAO, STATUS, REABERTA from KIVOATIVIDADEOCORRENCIAS where ID=%1")
                    .arg(AId))
      .join(u';');
}

int HistoricosDe(qint64 AId, int AUsuario) {
  return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                               "USUARIOID=%2")
                    .arg(AId)
                    .arg(AUsuario));
}

}  // namespace

TEST(KivBaixasNoPrograma, MariaBaixaMesesComOcorrenciasJaConcluidas) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  QHash<qint64, QString> antes;  // the concluded ones, as they stood
  QList<qint64> pendentes;
  bool abriu = false;
  shell.AoAbrir(kConfirmar, [&](QWidget* AJanela) {
    abriu = true;
    const auto fechar = qScopeGuard([&shell, AJanela] {
      if (!AJanela->isVisible()) return;
      shell.Dialogos().ResponderBotao("Sim");
      TnShellTeste::Fechar(AJanela);
    });
    const auto linhas = LinhasConfirmacao(AJanela);
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
      SCOPED_TRACE(it.key());
      const bool concluida = it.value().second.startsWith(QStringLiteral("Concluída"));
      // finished work comes "Não"; the rest "Sim"
      EXPECT_EQ(it.value().first, concluida ? QStringLiteral("Não") : QStringLiteral("Sim"));
      if (concluida) antes.insert(it.key(), Estado(it.key()));
      else pendentes << it.key();
    }
    ASSERT_TRUE(TnShellTeste::Clicar(AJanela, "OK"));
  });
  Rodar(shell, 1, 3);
  ASSERT_TRUE(abriu);
  ASSERT_FALSE(antes.isEmpty());  // January's and February's jobs were done on the sample's days
  ASSERT_FALSE(pendentes.isEmpty());
  for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
    SCOPED_TRACE(it.key());
    EXPECT_EQ(Estado(it.key()), it.value());
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                                    "NOTA like 'Atividade baixada automaticamente%%'")
                         .arg(it.key())),
              0);
  }
  for (qint64 id : pendentes) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID=%1 and DATAFINALIZACAO is "
                                    "not null").arg(id)),
              1);
    EXPECT_EQ(HistoricosDe(id, 1), 1);
  }
}

// Two programs on one database: the confirmation open in this one, another desktop (a second process) finishes one
// of its pending occurrences; OK moves the others and names that one, which keeps only the other desktop's movement.
TEST(KivBaixasNoPrograma, OutroDesktopMovimentaUmaOcorrenciaDaConfirmacaoAberta) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  qint64 outra = 0;
  QList<qint64> pendentes;
  shell.AoAbrir(kConfirmar, [&](QWidget* AJanela) {
    const auto fechar = qScopeGuard([&shell, AJanela] {
      if (!AJanela->isVisible()) return;
      shell.Dialogos().ResponderBotao("Sim");
      TnShellTeste::Fechar(AJanela);
    });
    const auto linhas = LinhasConfirmacao(AJanela);
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
      if (it.value().first == QStringLiteral("Sim")) pendentes << it.key();
    ASSERT_GE(pendentes.size(), 2);
    std::sort(pendentes.begin(), pendentes.end());
    outra = pendentes.first();
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("KIV_TESTE_BANCO"), QDir(shell.PastaDados()).filePath(QStringLiteral("kiv.db")));
    ambiente.insert(QStringLiteral("KIV_TESTE_OCORRENCIA"), QString::number(outra));
    auto processo = IniciarProcessoTeste(QStringLiteral("concluir-em-outro-desktop"), ambiente);
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*processo);
    ASSERT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();
    ASSERT_TRUE(TnShellTeste::Clicar(AJanela, "OK"));
  });
  Rodar(shell, 3, 3);
  ASSERT_GT(outra, 0);
  EXPECT_TRUE(shell.Dialogos().Mensagens().contains(MensagemOcorrenciasAlteradas({outra})))
      << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  // the other desktop's movement alone
  EXPECT_EQ(HistoricosDe(outra, 1), 0);
  EXPECT_EQ(Linhas(QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                                  "USUARIOID=2").arg(outra)),
            QStringList{QStringLiteral("Concluída no outro desktop.")});
  for (qint64 id : pendentes.mid(1)) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID=%1 and DATAFINALIZACAO is "
                                    "not null").arg(id)),
              1);
    EXPECT_EQ(HistoricosDe(id, 1), 1);
  }
}
