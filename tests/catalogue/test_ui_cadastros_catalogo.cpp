// The catalogue's screens as a user reaches them: the real program on a fresh embedded database (the sample
// office), each screen opened from its menu, typed into with QTest, the tables read back. An activity with its
// periodicity on its kind's page, two checklist items and a file picked in the file dialog; a flow with two
// activities reordered with the order menu and one deleted; a procedure with two flows whose activities grid
// follows the flow selected; a company copy edited in "config" beside the open activities screen.
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "catalogue/nKivDMAtividades_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

using Ncadastrotela::Campo;
using Ncadastrotela::Clicar;

// Clicks the row whose cell under the column of that caption shows ATexto (a code may show in other columns too).
bool ClicarLinhaDaColuna(TnVisaoGrid* AGrade, const QString& AColuna, const QString& ATexto) {
  QTreeView* v = AGrade->View();
  QAbstractItemModel* m = v->model();
  for (int c = 0; c < m->columnCount(); ++c) {
    if (m->headerData(c, Qt::Horizontal).toString().trimmed() != AColuna) continue;
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, c).data().toString() == ATexto) {
        QCoreApplication::processEvents();
        v->scrollTo(m->index(r, c));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(r, c)).center());
        return true;
      }
  }
  return false;
}

// The item of a tool button's drop-down menu, chosen as the user chooses it.
bool EscolherNoMenu(TnFrmCadastro* AForm, const QString& ABotao, const QString& AItem) {
  QAction* b = AForm->AcaoToolButton(ABotao);
  if (!b || !b->menu()) return false;
  for (QAction* a : b->menu()->actions())
    if (a->text() == AItem) {
      a->trigger();
      QCoreApplication::processEvents();
      return true;
    }
  return false;
}

// Answers the look-up of that title once it shows: ticks the rows of those ids, OK.
void Responder(TnShellTeste& AShell, const QString& ATitulo, const QList<qint64>& AIds) {
  QVariantList ids;
  for (const qint64 id : AIds) ids << id;
  Ncadastrotela::ResponderConsulta(AShell, ATitulo, ids);
}

class CadastrosCatalogoTela : public ::testing::Test {
protected:
  void SetUp() override {
    FShell = std::make_unique<TnShellTeste>();
    ASSERT_TRUE(FShell->Iniciar());
  }
  void TearDown() override { FShell.reset(); }
  TnFrmCadastro* Abrir(const QString& ACaption) {
    QString caminho;
    for (const QString& c : FShell->CaminhosMenu())
      if (c.startsWith(QStringLiteral("Cadastros/")) && c.endsWith(u'/' + ACaption)) caminho = c;
    EXPECT_FALSE(caminho.isEmpty()) << FShell->CaminhosMenu().join(", ").toStdString();
    return dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(caminho));
  }
  // The detail's form, its page shown first.
  static TnFrmCadastro* Pagina(TnFrmCadastro* AForm, const char* APaginas, int AIndice, const char* AClasse) {
    QTabWidget* t = AForm->PaginasDetalhes(QString::fromLatin1(APaginas));
    if (!t) return nullptr;
    t->setCurrentIndex(AIndice);
    QCoreApplication::processEvents();
    return AForm->FormDetalhe(QString::fromLatin1(AClasse));
  }
  std::unique_ptr<TnShellTeste> FShell;
};

TEST_F(CadastrosCatalogoTela, AtividadeComPeriodicidadeChecklistEArquivo) {
  TnFrmCadastro* j = Abrir("Atividades");
  ASSERT_NE(j, nullptr);
  QTabWidget* paginas = j->PaginasDetalhes("pgcAtividade");
  ASSERT_NE(paginas, nullptr);
  QStringList abas;
  for (int i = 0; i < paginas->count(); ++i) abas << paginas->tabText(i);
  EXPECT_EQ(abas, (QStringList{"Periodicidade", "Checklist", "Responsáveis", "Arquivos"}));

  const qint64 tipo = Numero("select min(ID) from KIVOATIVIDADETIPOS");
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "NOME"), QStringLiteral("Balancete trimestral"));
  TnShellTeste::Digitar(Campo(j, "ATIVIDADETIPOID"), QString::number(tipo));
  QTest::mouseClick(Campo(j, "ISSATURDAYWORKINGDAY"), Qt::LeftButton, {}, QPoint(5, 5));
  TnShellTeste::Digitar(Campo(j, "APARTIRDE"), "01012026");
  ASSERT_TRUE(Clicar(j, "Gravar"));
  const qint64 id = Numero(QStringLiteral("select ID from KIVOATIVIDADES where NOME=%1")
                               .arg(Nfixtures::Literal(QStringLiteral("Balancete trimestral"))));
  ASSERT_GT(id, 0) << FShell->Dialogos().Mensagens().join('\n').toStdString();
  const QString i = QString::number(id);
  EXPECT_EQ(Linhas("select ISSATURDAYWORKINGDAY, ESPORADICO from KIVOATIVIDADES where ID=" + i), QStringList{"1|0"});

  // the periodicity: kind 3 on its page, the other pages and the tab headers hidden
  TnFrmCadastro* per = Pagina(j, "pgcAtividade", 0, "TnKivDMKivoAtividadePeriod");
  ASSERT_NE(per, nullptr);
  auto* tipoPer = qobject_cast<QComboBox*>(Campo(per, "TIPOPERIODICIDADE"));
  ASSERT_NE(tipoPer, nullptr);
  tipoPer->setFocus();
  for (int k = 0; k < 3; ++k) QTest::keyClick(tipoPer, Qt::Key_Down);
  QTabWidget* pagPer = per->PaginasCampos();
  ASSERT_NE(pagPer, nullptr);
  EXPECT_FALSE(pagPer->tabBar()->isVisible());
  QStringList visiveis;
  for (int k = 0; k < pagPer->count(); ++k)
    if (pagPer->isTabVisible(k)) visiveis << pagPer->tabText(k);
  EXPECT_EQ(visiveis, QStringList{QStringLiteral("Em dia específico")});
  TnShellTeste::Digitar(Campo(per, "DIAXDIAYCADAXMESESDIAX"), "10");
  TnShellTeste::Digitar(Campo(per, "DIAXDIAYCADAXMESESDIAY"), "20");
  TnShellTeste::Digitar(Campo(per, "DIAXDIAYCADAXMESESMES"), "3");
  ASSERT_TRUE(Clicar(per, "Gravar"));
  EXPECT_EQ(Linhas("select TIPOPERIODICIDADE, DIAXDIAYCADAXMESESDIAX, DIAXDIAYCADAXMESESDIAY, DIAXDIAYCADAXMESESMES "
                   "from KIVOATIVIDADEPERIOD where ATIVIDADEID=" + i),
            QStringList{"3|10|20|3"});

  // two checklist items, in order
  TnFrmCadastro* ck = Pagina(j, "pgcAtividade", 1, "TnKivDMATIVIDADECHECKLIST");
  ASSERT_NE(ck, nullptr);
  for (const char* item : {"Conferir saldos", "Enviar ao cliente"}) {
    ASSERT_TRUE(Clicar(ck, "Novo"));
    TnShellTeste::Digitar(Campo(ck, "NOME"), QString::fromLatin1(item));
    ASSERT_TRUE(Clicar(ck, "Gravar"));
  }
  EXPECT_EQ(Linhas("select ORDEM, NOME from KIVOATIVIDADECHECKLIST where ATIVIDADEID=" + i + " order by ORDEM"),
            (QStringList{"1|Conferir saldos", "2|Enviar ao cliente"}));

  // the default group and responsible user came with it
  EXPECT_EQ(Linhas("select GRUPOID from KIVOATIVIDADEGRUPO where CODATIVIDADE=" + i), QStringList{"0"});

  // a file picked in the file dialog: stored and linked
  QTemporaryDir dir;
  const QString caminho = dir.filePath("balancete.pdf");
  Nfixtures::GravarArquivo(caminho, QByteArray("%PDF-1.4 balancete"));
  TnFrmCadastro* arq = Pagina(j, "pgcAtividade", 3, "TnKivDMAtividadeArq");
  ASSERT_NE(arq, nullptr);
  FShell->Dialogos().ResponderArquivos({caminho});
  ASSERT_TRUE(Clicar(arq, "Novo"));
  EXPECT_EQ(Linhas("select a.NOME, a.TAMANHO from KIVOATIVIDADEARQ l join KIVOARQUIVOS a on a.ID=l.ARQUIVOID where "
                   "l.ATIVIDADEID=" + i),
            QStringList{"balancete.pdf|18 bytes"});
  EXPECT_EQ(arq->DM().nClientDataSet().RecordCount(), 1);
}

TEST_F(CadastrosCatalogoTela, FluxoComDuasAtividadesReordenadasEUmaExcluida) {
  const QList<qint64> ativs = Nfixtures::Coluna(
      "select a.ID from KIVOATIVIDADES a join KIVOATIVIDADEPERIOD p on p.ATIVIDADEID=a.ID where a.OWNERID is null and "
      "a.ESPORADICO='0' order by a.ID");
  ASSERT_GE(ativs.size(), 2);
  const qint64 depto = Numero("select min(ID) from KIVODEPARTAMENTOS");
  TnFrmCadastro* j = Abrir("Fluxos");
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "NOME"), QStringLiteral("Contabil trimestral"));
  TnShellTeste::Digitar(Campo(j, "DEPARTAMENTOID"), QString::number(depto));
  ASSERT_TRUE(Clicar(j, "Gravar"));
  const qint64 fluxo = Numero(QStringLiteral("select ID from KIVOFLUXOS where NOME=%1")
                                  .arg(Nfixtures::Literal(QStringLiteral("Contabil trimestral"))));
  ASSERT_GT(fluxo, 0) << FShell->Dialogos().Mensagens().join('\n').toStdString();
  const QString f = QString::number(fluxo);

  TnFrmCadastro* fa = Pagina(j, "pgcFluxo", 0, "TnKivDMFLUXOATIVIDADES");
  ASSERT_NE(fa, nullptr);
  Responder(*FShell, "Atividades", {ativs[0], ativs[1]});
  ASSERT_TRUE(Clicar(fa, "Inserir Atividades"));
  const QString primeira = QString::number(ativs[0]), segunda = QString::number(ativs[1]);
  EXPECT_EQ(Linhas("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=" + f + " order by 2"),
            (QStringList{primeira + "|1", segunda + "|2"}));
  // the second one moved up with the order menu
  ASSERT_TRUE(ClicarLinhaDaColuna(fa->Grade(), "Atividade", segunda));
  ASSERT_TRUE(EscolherNoMenu(fa, QStringLiteral("Classificação"), "Mover para cima"));
  EXPECT_EQ(Linhas("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=" + f + " order by 2"),
            (QStringList{segunda + "|1", primeira + "|2"}));
  // the first one deleted, after the question
  ASSERT_TRUE(ClicarLinhaDaColuna(fa->Grade(), "Atividade", primeira));
  FShell->Dialogos().ResponderBotao("Sim");
  ASSERT_TRUE(Clicar(fa, "Excluir"));
  EXPECT_EQ(Linhas("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=" + f),
            QStringList{segunda + "|1"});

  // a reviewer on its page writes the flow's list
  TnFrmCadastro* rev = Pagina(j, "pgcFluxo", 1, "TnKivDMFluxoResp");
  ASSERT_NE(rev, nullptr);
  ASSERT_TRUE(Clicar(rev, "Novo"));
  TnShellTeste::Digitar(Campo(rev, "CODIGOUSUARIO"), "2");
  ASSERT_TRUE(Clicar(rev, "Gravar"));
  EXPECT_EQ(Linhas("select RESPONSAVEIS from KIVOFLUXOS where ID=" + f), QStringList{"2"});
}

TEST_F(CadastrosCatalogoTela, ProcedimentoComDoisFluxosEAsAtividadesDoFluxo) {
  const QList<qint64> fluxos = Nfixtures::Coluna(
      "select f.ID from KIVOFLUXOS f where f.OWNERID is null and exists (select 1 from KIVOFLUXOATIVIDADES fa where "
      "fa.FLUXOID=f.ID) order by f.ID");
  ASSERT_GE(fluxos.size(), 2);
  TnFrmCadastro* j = Abrir("Procedimento");
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "NOME"), QStringLiteral("Obrigacoes trimestrais"));
  ASSERT_TRUE(Clicar(j, "Gravar"));
  const qint64 proc = Numero(QStringLiteral("select ID from KIVOPROCEDIMENTOS where NOME=%1")
                                 .arg(Nfixtures::Literal(QStringLiteral("Obrigacoes trimestrais"))));
  ASSERT_GT(proc, 0) << FShell->Dialogos().Mensagens().join('\n').toStdString();

  TnFrmCadastro* pf = j->FormDetalhe("TnKivDMProcedimentoFluxo");
  ASSERT_NE(pf, nullptr);
  Responder(*FShell, "Fluxos", {fluxos[0], fluxos[1]});
  ASSERT_TRUE(Clicar(pf, "Inserir Fluxos"));
  EXPECT_EQ(Linhas(QStringLiteral("select FLUXOID, CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=%1 "
                                  "order by 2")
                       .arg(proc)),
            (QStringList{QString::number(fluxos[0]) + "|1", QString::number(fluxos[1]) + "|2"}))
      << FShell->Dialogos().Mensagens().join('\n').toStdString();
  // the activities grid below follows the flow selected
  TnFrmCadastro* grade = pf->FormDetalhe("TnKivDCAtividadesProcedimentoFluxo");
  ASSERT_NE(grade, nullptr);
  for (const qint64 fl : fluxos.mid(0, 2)) {
    SCOPED_TRACE(fl);
    ASSERT_TRUE(ClicarLinhaDaColuna(pf->Grade(), "Fluxo", QString::number(fl)));
    const QStringList esperadas =
        Linhas(QStringLiteral("select a.NOME from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on a.ID=fa.ATIVIDADEID "
                              "where fa.FLUXOID=%1 order by a.ID")
                   .arg(fl));
    EXPECT_EQ(grade->Grade()->View()->model()->rowCount(), esperadas.size());
    for (const QString& nome : esperadas) EXPECT_TRUE(TnShellTeste::ClicarLinha(grade->Grade(), nome)) << nome.toStdString();
  }
}

// The office's staff: Maria (every right of the module) opens the catalogue's screens and the permission groups from
// their menus with their insert buttons; João (the calendar's four screens) finds their menu entries greyed, and
// nothing opens.
TEST(CadastrosCatalogoEquipe, MariaAbreAsTelasEJoaoNao) {
  struct Tela {
    const char* Caminho;
    const char* Detalhe;
    const char* Botao;
  };
  const Tela telas[] = {{"Cadastros/Atividades", "TnKivDMATIVIDADECHECKLIST", "Classificação"},
                        {"Cadastros/Fluxos", "TnKivDMFLUXOATIVIDADES", "Inserir Atividades"},
                        {"Cadastros/Procedimento", "TnKivDMProcedimentoFluxo", "Inserir Fluxos"},
                        {"Configurações/Permissões Fluxos e Empresas", "TnKivDMKIVOGRUPOUSUUSUARIO", "Inserir Usuário"},
                        {"Configurações/Permissões Fluxos e Empresas", "TnKivDMGrupoUsuFluxo", "Inserir Fluxos"},
                        {"Configurações/Permissões Fluxos e Empresas", "TnKivDMGrupoUsuEstab", "Inserir Empresas"}};
  for (const char* login : {"MARIA", "JOAO"}) {
    SCOPED_TRACE(login);
    TnShellTeste shell({.Usuario = QString::fromLatin1(login)});
    ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
    const bool maria = QString::fromLatin1(login) == QStringLiteral("MARIA");
    for (const Tela& t : telas) {
      SCOPED_TRACE(t.Caminho);
      QAction* item = shell.ItemMenu(QString::fromUtf8(t.Caminho));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->isEnabled(), maria);
      auto* j = dynamic_cast<TnFrmCadastro*>(shell.AcionarMenu(QString::fromUtf8(t.Caminho)));
      if (!maria) {
        EXPECT_EQ(j, nullptr);
        continue;
      }
      ASSERT_NE(j, nullptr);
      EXPECT_TRUE(Clicar(j, QStringLiteral("Novo")));
      ASSERT_TRUE(Clicar(j, QStringLiteral("Cancelar")));
      TnFrmCadastro* d = j->FormDetalhe(QString::fromLatin1(t.Detalhe));
      ASSERT_NE(d, nullptr);
      EXPECT_NE(d->AcaoToolButton(QString::fromUtf8(t.Botao)), nullptr);
      TnShellTeste::Fechar(j);
      ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));
    }
  }
}

TEST_F(CadastrosCatalogoTela, CopiaEmConfigAoLadoDaTelaAberta) {
  const qint64 copia = Numero("select min(ID) from KIVOATIVIDADES where OWNERID is not null");
  ASSERT_GT(copia, 0);
  TnFrmCadastro* normal = Abrir("Atividades");
  ASSERT_NE(normal, nullptr);
  bool editou = false;
  FShell->AoAbrir("Atividades", [&](QWidget* w) {
    auto* f = dynamic_cast<TnFrmCadastro*>(w);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f, normal);
    EXPECT_EQ(f->DM().nClientDataSet().RecordCount(), 1);
    EXPECT_FALSE(f->Editor("ESPORADICO")->Editor()->isEnabled());
    TnShellTeste::Digitar(Campo(f, "PRAZOINTERNO"), "3");
    EXPECT_TRUE(Clicar(f, "Gravar"));
    editou = true;
    TnShellTeste::Fechar(f);
  });
  {
    auto config = Nutilform::CriarDMNovoComo<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES");
    config->EditarRegistro(copia);
  }
  EXPECT_TRUE(editou);
  EXPECT_EQ(Numero(QStringLiteral("select PRAZOINTERNO from KIVOATIVIDADES where ID=%1").arg(copia)), 3);
  // the open screen's details are its own, and still work
  const qint64 atual = normal->DM().FieldByName("ID").AsLargeInt();
  TnFrmCadastro* ck = Pagina(normal, "pgcAtividade", 1, "TnKivDMATIVIDADECHECKLIST");
  ASSERT_NE(ck, nullptr);
  ASSERT_TRUE(Clicar(ck, "Novo"));
  TnShellTeste::Digitar(Campo(ck, "NOME"), "Revisar");
  ASSERT_TRUE(Clicar(ck, "Gravar"));
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADECHECKLIST where ATIVIDADEID=%1 and NOME='Revisar'")
                       .arg(atual)),
            1);
}

// The README's pictures of the three screens over the sample office (scripts/capturas.sh), as the administrator
// opens them: the activities on the ICMS activity with its files page, the flows on "Fiscal" with its activities,
// the procedure with its flows and the activities of the first one.
TEST_F(CadastrosCatalogoTela, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  const auto capturar = [&](QWidget* AJanela, const char* AArquivo) {
    AJanela->resize(1100, 740);
    TnShellTeste::Aguardar([] { return false; }, 300);
    EXPECT_TRUE(AJanela->grab().save(QDir(pasta).filePath(QString::fromLatin1(AArquivo))));
  };
  TnFrmCadastro* a = Abrir("Atividades");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->DM().nClientDataSet().Locate(
      "ID", {Numero(QStringLiteral("select min(ATIVIDADEID) from KIVOATIVIDADEARQ l join KIVOATIVIDADES t on "
                                   "t.ID=l.ATIVIDADEID where t.OWNERID is null"))}));
  ASSERT_NE(Pagina(a, "pgcAtividade", 3, "TnKivDMAtividadeArq"), nullptr);
  capturar(a, "cadastro-atividades.png");
  TnShellTeste::Fechar(a);

  TnFrmCadastro* f = Abrir("Fluxos");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(Pagina(f, "pgcFluxo", 0, "TnKivDMFLUXOATIVIDADES"), nullptr);
  capturar(f, "cadastro-fluxos.png");
  TnShellTeste::Fechar(f);

  TnFrmCadastro* p = Abrir("Procedimento");
  ASSERT_NE(p, nullptr);
  capturar(p, "cadastro-procedimento.png");
  TnShellTeste::Fechar(p);
}

}  // namespace
