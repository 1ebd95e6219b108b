// The catalogue as an office's staff uses it, through the real program on the sample office, as Maria: a value
// refused under one periodicity kind does not survive a change of kind; a link of an activity to a suite menu is
// added from "Cadastros" without the internal "prev" file, its menu picked and shown by its path; the flow screen's
// detail grids show names beside codes, and a typed activity that is no template is refused on its field.
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

using Ncadastrotela::Campo;
using Ncadastrotela::Clicar;

class CatalogoEscritorio : public ::testing::Test {
protected:
  void SetUp() override {
    FShell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Usuario = QStringLiteral("MARIA")});
    ASSERT_TRUE(FShell->Iniciar()) << FShell->Dialogos().Mensagens().join('\n').toStdString();
  }
  void TearDown() override { FShell.reset(); }
  TnFrmCadastro* Abrir(const QString& ACaminho) {
    return dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(ACaminho));
  }
  // The texts of a grid's column of that caption, row by row.
  static QStringList Coluna(TnVisaoGrid* AGrade, const QString& ACaption) {
    QAbstractItemModel* m = AGrade->Gerente()->Modelo();
    QStringList r;
    for (int c = 0; c < m->columnCount(); ++c) {
      if (m->headerData(c, Qt::Horizontal).toString().trimmed() != ACaption) continue;
      for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, c).data().toString();
    }
    return r;
  }
  std::unique_ptr<TnShellTeste> FShell;
};

TEST_F(CatalogoEscritorio, TrocaDoTipoDePeriodicidadeLimpaOsValoresDoTipoAnterior) {
  TnFrmCadastro* j = Abrir(QStringLiteral("Cadastros/Atividades"));
  ASSERT_NE(j, nullptr);
  const qint64 id = j->DM().FieldByName("ID").AsLargeInt();
  ASSERT_GT(id, 0);
  QTabWidget* paginas = j->PaginasDetalhes("pgcAtividade");
  ASSERT_NE(paginas, nullptr);
  paginas->setCurrentIndex(0);
  QCoreApplication::processEvents();
  TnFrmCadastro* per = j->FormDetalhe("TnKivDMKivoAtividadePeriod");
  ASSERT_NE(per, nullptr);
  auto* tipo = qobject_cast<QComboBox*>(Campo(per, "TIPOPERIODICIDADE"));
  ASSERT_NE(tipo, nullptr);
  const auto escolher = [tipo](int AIndice) {
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Home);
    for (int k = 0; k < AIndice; ++k) QTest::keyClick(tipo, Qt::Key_Down);
    QCoreApplication::processEvents();
  };
  // "Intervalo de dias" every 4 days: refused, the value kept on the form
  escolher(1);
  TnShellTeste::Digitar(Campo(per, "ACADAXDIASXDIAS"), "4");
  ASSERT_TRUE(Clicar(per, "Gravar"));
  EXPECT_NE(Linhas(QStringLiteral("select ACADAXDIASXDIAS from KIVOATIVIDADEPERIOD where ATIVIDADEID=%1").arg(id)),
            QStringList{"4"});
  EXPECT_TRUE(FShell->Dialogos().Mensagens().contains("Quantidade de dias deve ser maior ou igual a 5"))
      << FShell->Dialogos().Mensagens().join('\n').toStdString();
  // back to "Todos os dias": saved without the other kind's value
  escolher(0);
  EXPECT_TRUE(per->DM().FieldByName("ACADAXDIASXDIAS").IsNull());
  ASSERT_TRUE(Clicar(per, "Gravar"));
  EXPECT_EQ(Linhas(QStringLiteral("select TIPOPERIODICIDADE, ACADAXDIASXDIAS, REPETESECADAXSEMANASXSEM, "
                                  "DIAXDIAYCADAXMESESDIAX, CADAXDIASMESESXDIAS, NODIAXUTILMESESDIAX from "
                                  "KIVOATIVIDADEPERIOD where ATIVIDADEID=%1")
                       .arg(id)),
            QStringList{"0|||||"});
}

TEST_F(CatalogoEscritorio, LigacaoDeAtividadeAoMenuPeloCadastro) {
  EXPECT_EQ(FShell->ItemMenu("Utilitários/Kivo/Associar Atividades com Menus Korvane"), nullptr);  // no "prev"
  TnFrmCadastro* j = Abrir(QStringLiteral("Cadastros/Associação de Atividades com Menus Korvane"));
  ASSERT_NE(j, nullptr);
  // the sample's two links, each with its menu's path
  const QString icms = QStringLiteral("Rotinas Substitutas / Apuração do ICMS (rotina substituta) "
                                      "(TnDPApuracaoICMSSubstituta)");
  const QStringList caminhos = Coluna(j->Grade(), QStringLiteral("Caminho do Menu"));
  ASSERT_EQ(caminhos.size(), 2);
  for (const QString& c : caminhos) EXPECT_TRUE(c.endsWith(icms)) << c.toStdString();

  const qint64 folha = Numero("select ID from KIVOKORVANEMENU where NOMEINTERNO='TnDPRelatFolhaSubstituto'");
  const qint64 das = Numero("select ID from KIVOATIVIDADES where OWNERID is null and NOME='Simples Nacional - DAS'");
  ASSERT_GT(folha, 0);
  ASSERT_GT(das, 0);
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "KORVANEMENUID"), QString::number(folha));
  EXPECT_TRUE(j->DescricaoLink("KORVANEMENUID")->text().endsWith(
      QStringLiteral("Resumo da Folha (relatório substituto) (TnDPRelatFolhaSubstituto)")))
      << j->DescricaoLink("KORVANEMENUID")->text().toStdString();
  // a report: the new link is settled by every action but "Executar"
  EXPECT_EQ(j->DM().FieldByName("ACAO").AsInteger(), 6);
  TnShellTeste::Digitar(Campo(j, "ATIVIDADEID"), QString::number(das));
  ASSERT_TRUE(Clicar(j, "Gravar")) << FShell->Dialogos().Mensagens().join('\n').toStdString();
  EXPECT_EQ(Linhas(QStringLiteral("select KORVANEMENUID, ACAO, PESQUISAAVANCADA from KIVOKORVANEMENUATIV where "
                                  "ATIVIDADEID=%1").arg(das)),
            QStringList{QStringLiteral("%1|6|0").arg(folha)});
  EXPECT_EQ(Coluna(j->Grade(), QStringLiteral("Caminho do Menu")).size(), 3);

  // a menu of no row of the suite's menus: refused on its field, nothing written
  const int antes = int(Numero("select count(*) from KIVOKORVANEMENUATIV"));
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "KORVANEMENUID"), QStringLiteral("9999"));
  EXPECT_TRUE(FShell->Dialogos().Mensagens().last().contains(QStringLiteral("9999")))
      << FShell->Dialogos().Mensagens().last().toStdString();
  Clicar(j, "Cancelar");
  EXPECT_EQ(Numero("select count(*) from KIVOKORVANEMENUATIV"), antes);
}

TEST_F(CatalogoEscritorio, FluxoMostraNomesERecusaAtividadeQueNaoEModelo) {
  TnFrmCadastro* j = Abrir(QStringLiteral("Cadastros/Fluxos"));
  ASSERT_NE(j, nullptr);
  const qint64 fluxo = j->DM().FieldByName("ID").AsLargeInt();
  ASSERT_GT(fluxo, 0);
  QTabWidget* paginas = j->PaginasDetalhes("pgcFluxo");
  ASSERT_NE(paginas, nullptr);
  paginas->setCurrentIndex(0);
  QCoreApplication::processEvents();
  TnFrmCadastro* atividades = j->FormDetalhe("TnKivDMFLUXOATIVIDADES");
  ASSERT_NE(atividades, nullptr);
  // each activity by its name, in the flow's order
  const QStringList nomes = Linhas(QStringLiteral("select a.NOME from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on "
                                                  "a.ID = fa.ATIVIDADEID where fa.FLUXOID = %1 order by fa.CLASSIFICACAO")
                                       .arg(fluxo));
  ASSERT_FALSE(nomes.isEmpty());
  EXPECT_EQ(Coluna(atividades->Grade(), QStringLiteral("Nome")), nomes);
  const QString antes = Nfixtures::Despejo({"select * from KIVOFLUXOATIVIDADES order by 1, 2"});
  const qint64 copia = Numero("select min(ID) from KIVOATIVIDADES where OWNERID is not null");
  ASSERT_GT(copia, 0);
  for (const QString& codigo : {QStringLiteral("999999"), QString::number(copia)}) {
    SCOPED_TRACE(codigo.toStdString());
    ASSERT_TRUE(Clicar(atividades, "Novo"));
    TnShellTeste::Digitar(Campo(atividades, "ATIVIDADEID"), codigo);
    EXPECT_EQ(FShell->Dialogos().Mensagens().last(),
              QStringLiteral("Código '%1' não encontrado em 'Atividades'.").arg(codigo));
    Clicar(atividades, "Gravar");
    Clicar(atividades, "Cancelar");
  }
  EXPECT_EQ(Nfixtures::Despejo({"select * from KIVOFLUXOATIVIDADES order by 1, 2"}), antes);

  // the reviewers by name too
  paginas->setCurrentIndex(1);
  QCoreApplication::processEvents();
  TnFrmCadastro* revisores = j->FormDetalhe("TnKivDMFluxoResp");
  ASSERT_NE(revisores, nullptr);
  const QStringList revisoresNomes =
      Linhas(QStringLiteral("select u.NOMEUSUARIOCOMPL from KIVOFLUXORESP r join USUARIO u on u.CODIGOUSUARIO = "
                            "r.CODIGOUSUARIO where r.FLUXOID = %1 order by r.CODIGOUSUARIO")
                 .arg(fluxo));
  ASSERT_FALSE(revisoresNomes.isEmpty());
  EXPECT_EQ(Coluna(revisores->Grade(), QStringLiteral("Nome")), revisoresNomes);
}

}  // namespace
