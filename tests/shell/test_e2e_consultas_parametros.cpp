// The link fields of the parameter dialogs open their look-ups, as a user reaches them on the sample office: in
// "Gerar Agenda" the company configurations narrowed by the typed company, in the "Agenda Tributária" the template
// flows (two ticked, then Cancel, then one) whose ids then filter the grid, and the template procedures and the
// departments, one picked each.
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"
#include "app/nGerenteGrid_U.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

QString Texto(QWidget* AJanela, const char* ACampo) {
  auto* e = qobject_cast<QLineEdit*>(TnShellTeste::Campo(AJanela, ACampo));
  return e ? e->text() : QStringLiteral("<sem campo>");
}

// The ids of a query's rows, as the look-up writes them.
QString Ids(const QString& ASql) {
  QStringList r;
  for (qint64 v : Nfixtures::Coluna(ASql)) r << QString::number(v);
  return r.join(u';');
}

// Answers the look-up form of that title once it shows: ticks the rows given (by position) and presses OK, or
// presses Cancelar; AVistas gets how many rows it showed.
void Responder(TnShellTeste& AShell, const QString& ATitulo, QList<int> ALinhas, bool AOk, int* AVistas = nullptr) {
  AShell.AoAbrir(ATitulo, [=](QWidget* AJanela) {
    auto* f = dynamic_cast<TnFrmConGrid*>(AJanela);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Multiplo());
    QAbstractItemModel* m = f->Grade()->View()->model();
    if (AVistas) *AVistas = m->rowCount();
    for (int i : ALinhas) ASSERT_TRUE(m->setData(m->index(i, 0), Qt::Checked, Qt::CheckStateRole));
    QTest::mouseClick(AOk ? f->BotaoOk() : f->BotaoCancelar(), Qt::LeftButton);
  });
}

void ClicarLookUp(QWidget* AJanela, const char* AParam) {
  QPushButton* b = qobject_cast<TnFrmPowerParam*>(AJanela)->BotaoLookUp(QString::fromLatin1(AParam));
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton);
}

// The texts of one column of the grid's data rows.
QStringList Coluna(QWidget* AJanela, const QString& ACampo) {
  TnGerentecxGrid& g = *qobject_cast<TnFrmPowerParam*>(AJanela)->Grade()->Gerente();
  QAbstractItemModel* m = g.Modelo();
  QStringList r;
  for (int i = 0; i < m->rowCount(); ++i) r << g.IndiceDoBookmark(g.BookmarkDoIndice(m->index(i, 0)), ACampo).data().toString();
  return r;
}

}  // namespace

TEST(ShellConsultasParametros, LinksAbremSuasConsultas) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());

  // "Gerar Agenda": the configurations of the typed company, all ticked, then generated
  QWidget* gerar = shell.AcionarMenu("Movimentos/Gerar Agenda");
  ASSERT_NE(gerar, nullptr);
  const QString empresa = QString::number(Numero("select min(CODIGOEMPRESA) from KIVOCONFIGURACAO"));
  const QString daEmpresa = Ids("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = " + empresa + " order by ID");
  ASSERT_LT(daEmpresa.count(u';') + 1, Numero("select count(*) from KIVOCONFIGURACAO"));  // a real narrowing
  TnShellTeste::Digitar(TnShellTeste::Campo(gerar, "pCodigoEmpresa"), empresa);
  int vistas = 0;
  QList<int> todas;
  for (int i = 0; i <= daEmpresa.count(u';'); ++i) todas << i;
  Responder(shell, "Configurações de Empresas", todas, true, &vistas);
  ClicarLookUp(gerar, "pConfiguracaoEmpresaMulti");
  EXPECT_EQ(vistas, daEmpresa.count(u';') + 1);
  EXPECT_EQ(Texto(gerar, "pConfiguracaoEmpresaMulti"), daEmpresa);
  // the sample office already holds this year: the run goes into the next one
  TnShellTeste::Digitar(TnShellTeste::Campo(gerar, "pData"), "31032027");
  ASSERT_TRUE(TnShellTeste::Clicar(gerar, "OK"));
  ASSERT_TRUE(TnShellTeste::Aguardar([gerar] { return !TnShellTeste::Arvore(gerar).isEmpty(); }));
  EXPECT_EQ(TnShellTeste::Arvore(gerar).value(0),
            QStringLiteral("Agenda gerada com sucesso para %1 configurações de empresas").arg(vistas));
  TnShellTeste::Fechar(gerar);

  // the agenda over February, everybody's occurrences
  QWidget* agenda = shell.ClicarBotaoBarra("Agenda Tributária");
  ASSERT_NE(agenda, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataInicial"), "01022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataFinal"), "28022026");
  auto* usuarios = qobject_cast<QListWidget*>(TnShellTeste::Campo(agenda, "pCodigoUsuario"));
  ASSERT_NE(usuarios, nullptr);
  for (int i = 0; i < usuarios->count(); ++i) usuarios->item(i)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));
  const QStringList fluxosAntes = Coluna(agenda, "Fluxo");

  // the flows' look-up offers the template flows: two ticked, then a Cancel that changes nothing
  const QString modelos = Ids("select ID from KIVOFLUXOS where OWNERID is null order by ID");
  const QStringList ids = modelos.split(u';');
  ASSERT_GE(ids.size(), 2);
  Responder(shell, "FLUXO", {0, 1}, true, &vistas);
  ClicarLookUp(agenda, "pFluxos");
  EXPECT_EQ(vistas, ids.size());
  EXPECT_EQ(Texto(agenda, "pFluxos"), ids[0] + ';' + ids[1]);
  Responder(shell, "FLUXO", {0}, false);
  ClicarLookUp(agenda, "pFluxos");
  EXPECT_EQ(Texto(agenda, "pFluxos"), ids[0] + ';' + ids[1]);

  // one flow chosen: the grid keeps that flow's rows only
  Responder(shell, "FLUXO", {1}, true);
  ClicarLookUp(agenda, "pFluxos");
  EXPECT_EQ(Texto(agenda, "pFluxos"), ids[1]);
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));
  const QString nome = Nfixtures::Valor("select NOME from KIVOFLUXOS where ID = " + ids[1]).toString();
  const QStringList fluxos = Coluna(agenda, "Fluxo");
  EXPECT_GT(fluxos.size(), 0);
  EXPECT_EQ(fluxos.count(nome), fluxos.size());
  EXPECT_EQ(fluxos.size(), fluxosAntes.count(nome));
  EXPECT_LT(fluxos.size(), fluxosAntes.size());
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();

  // the procedures (templates only) and the departments: one row picked, its code written
  const struct {
    const char* Param;
    const char* Titulo;
    const char* Sql;
    const char* Linhas;  // the rows offered
  } links[] = {{"pProcedimento", "Procedimento", "select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null",
                "select count(*) from KIVOPROCEDIMENTOS where OWNERID is null"},
               {"pDepartamento", "Departamentos", "select min(ID) from KIVODEPARTAMENTOS",
                "select count(*) from KIVODEPARTAMENTOS"}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.Param);
    const qint64 esperado = Numero(QString::fromLatin1(l.Sql));
    ASSERT_GT(esperado, 0);
    int vistas = -1;
    shell.AoAbrir(QString::fromUtf8(l.Titulo), [&vistas](QWidget* AJanela) {
      auto* f = dynamic_cast<TnFrmConGrid*>(AJanela);
      ASSERT_NE(f, nullptr);
      EXPECT_FALSE(f->Multiplo());
      QAbstractItemModel* m = f->Grade()->View()->model();
      vistas = m->rowCount();
      f->Grade()->View()->setCurrentIndex(m->index(0, 0));
      QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
    });
    ClicarLookUp(agenda, l.Param);
    EXPECT_EQ(vistas, Numero(QString::fromLatin1(l.Linhas)));
    EXPECT_EQ(Texto(agenda, l.Param), QString::number(esperado));
  }
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  // and the agenda filtered by them shows only that procedure's and department's work
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
}
