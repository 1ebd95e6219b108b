// The company-configuration dialogs in the running program, on the sample office: opened from their menus (and
// from the main window's and the maintenance dialog's toolbars), filled and pressed with QTest, the tables read
// afterwards. The README's pictures of both dialogs are taken here too, on request.
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivDPCriarConfiguracoesEmpresas_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditorData_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Coluna;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;
using TnCriar = TnKivDPCriarConfiguracoesEmpresas;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kMenuCriar = QStringLiteral("Configurações/Criar Configurações de Empresas");

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

TnVisaoGrid* Grade(QWidget* AJanela, const char* ANome) {
  return AJanela ? AJanela->findChild<TnVisaoGrid*>(QString::fromLatin1(ANome)) : nullptr;
}

// The cell of the grid's row whose ACampo holds AValor, in the view's model.
QModelIndex Celula(TnVisaoGrid& AGrade, const QString& AChave, const QVariant& AValor, const QString& ACampo) {
  TnGerentecxGrid& g = *AGrade.Gerente();
  TnClientDataSet& cds = *g.DataSet();
  if (!cds.Locate(AChave, {AValor})) return {};
  return g.IndiceDoBookmark(cds.GetBookmark(), ACampo);
}

// The selection check of a row, as a click on it does.
void Marcar(TnVisaoGrid& AGrade, const QModelIndex& ACelula, bool AMarcar) {
  ASSERT_TRUE(ACelula.isValid());
  ASSERT_TRUE(AGrade.View()->model()->setData(ACelula, AMarcar ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

// A date typed into the cell's editor, as the user does: the editor opened, the digits, Enter.
void DigitarData(TnVisaoGrid& AGrade, const QModelIndex& ACelula, const QString& ATexto) {
  ASSERT_TRUE(ACelula.isValid());
  QTreeView* v = AGrade.View();
  v->setFocus();
  v->setCurrentIndex(ACelula);
  v->edit(ACelula);
  QApplication::processEvents();
  auto* editor = v->viewport()->findChild<TnEditorData*>();
  ASSERT_NE(editor, nullptr) << "a célula não abriu o editor de data";
  QTest::keyClicks(editor, ATexto);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

std::unique_ptr<TnShellTeste> Iniciar(const QString& ALogin = {}) {
  auto shell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Agora = kAgora, .Usuario = ALogin});
  EXPECT_TRUE(shell->Iniciar()) << Textos(shell->Dialogos().Mensagens()).toStdString();
  return shell;
}

qint64 ProcedimentoModelo() { return Numero(QStringLiteral("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null")); }

}  // namespace

TEST(ConfiguracoesPrograma, CriaConfiguracoesDeDuasFiliaisPeloMenu) {
  auto shell = Iniciar();
  // a new client's branch; the sample's clinic unit lost its configuration in January
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) values (1, 2, 'Padaria Pão Dourado - "
       "Loja 2', 'LOJA 2')");
  QWidget* janela = shell->AcionarMenu(kMenuCriar);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Criar Configurações de Empresas"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  auto* abas = janela->findChild<QTabWidget*>();
  ASSERT_NE(abas, nullptr);
  EXPECT_EQ(abas->tabText(abas->currentIndex()), QStringLiteral("Empresas"));
  TnVisaoGrid* empresas = Grade(janela, "GradeEmpresas");
  TnVisaoGrid* atividades = Grade(janela, "GradeAtividades");
  ASSERT_TRUE(empresas && atividades && Grade(janela, "GradeFluxos"));
  ASSERT_EQ(empresas->View()->model()->rowCount(), 2);

  // the template procedure typed into its field on this tab: its flows and activities, all ticked
  const qint64 procedimento = ProcedimentoModelo();
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, TnCriar::pProcedimento), QString::number(procedimento));
  ASSERT_GT(atividades->View()->model()->rowCount(), 1) << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnClientDataSet& ativs = *atividades->Gerente()->DataSet();
  ativs.Last();
  const qint64 desmarcada = ativs.FieldByName("CODIGOATIVIDADE").AsLargeInt();
  Marcar(*atividades, Celula(*atividades, "CODIGOATIVIDADE", desmarcada, "SELECIONADO"), false);

  // the clinic unit ticked and dated with F11; the branch's date typed in its cell, which ticks it
  TnClientDataSet& ests = *empresas->Gerente()->DataSet();
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {3, 2}));
  Marcar(*empresas, empresas->Gerente()->IndiceDoBookmark(ests.GetBookmark(), "SELECIONADO"), true);
  shell->Dialogos().ResponderTexto(QStringLiteral("01/04/2026"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, TnCriar::CaptionDefinirData));
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {1, 2}));
  DigitarData(*empresas, empresas->Gerente()->IndiceDoBookmark(ests.GetBookmark(), "DATA"), QStringLiteral("01032026"));
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {1, 2}));
  EXPECT_TRUE(ests.FieldByName("SELECIONADO").AsBoolean());

  shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Gravar")) << Textos(shell->Dialogos().Mensagens()).toStdString();
  auto* mensagens = janela->findChild<QListWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(mensagens, nullptr);
  ASSERT_EQ(mensagens->count(), 1) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_EQ(mensagens->item(0)->text(), QStringLiteral("Concluído"));
  EXPECT_EQ(empresas->View()->model()->rowCount(), 0);

  EXPECT_EQ(Linhas("select CODIGOEMPRESA, CODIGOESTAB, STATUS from KIVOCONFIGURACAO where DATADESATIVACAO is null "
                   "and ((CODIGOEMPRESA = 1 and CODIGOESTAB = 2) or CODIGOEMPRESA = 3) order by 1, 2"),
            (QStringList{"1|2|1", "3|1|1", "3|2|1"}));
  for (const auto& [estab, dia] : {std::pair{QStringLiteral("CODIGOEMPRESA = 1 and CODIGOESTAB = 2"), QDate(2026, 3, 1)},
                                   std::pair{QStringLiteral("CODIGOEMPRESA = 3 and CODIGOESTAB = 2"), QDate(2026, 4, 1)}}) {
    SCOPED_TRACE(estab.toStdString());
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select DATAATIVACAO, PROCEDIMENTOID from KIVOCONFIGURACAO where ") +
                                   estab + QStringLiteral(" and DATADESATIVACAO is null"));
    ASSERT_FALSE(ds->IsEmpty());
    EXPECT_EQ(ds->Fields(0).AsDate(), dia);
    const qint64 copia = ds->Fields(1).AsLargeInt();
    // the copy of the template with its flows; the unticked activity left out
    EXPECT_EQ(Numero(QStringLiteral("select OWNERID from KIVOPROCEDIMENTOS where ID = %1").arg(copia)), procedimento);
    const QList<qint64> modelos = Coluna(QStringLiteral(
        "select a.OWNERID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join "
        "KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID where pf.PROCEDIMENTOID = %1").arg(copia));
    EXPECT_FALSE(modelos.contains(desmarcada));
    EXPECT_EQ(modelos.size(), Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES "
                                                    "fa on fa.FLUXOID = pf.FLUXOID where pf.PROCEDIMENTOID = %1")
                                         .arg(procedimento)) - 1);
  }
  TnShellTeste::Fechar(janela);
  EXPECT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelasAbertas().isEmpty(); }));
}

// A staff member without the screen's right finds its entry greyed; Maria, with every right, opens it and lists what
// her groups reach.
TEST(ConfiguracoesPrograma, CriacaoPeloDireitoDaTela) {
  {
    auto joao = Iniciar(QStringLiteral("JOAO"));
    QAction* item = joao->ItemMenu(kMenuCriar);
    ASSERT_NE(item, nullptr) << Textos(joao->CaminhosMenu()).toStdString();
    EXPECT_FALSE(item->isEnabled());
  }
  auto maria = Iniciar(QStringLiteral("MARIA"));
  QWidget* janela = maria->AcionarMenu(kMenuCriar);
  ASSERT_NE(janela, nullptr);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  TnVisaoGrid* empresas = Grade(janela, "GradeEmpresas");
  ASSERT_NE(empresas, nullptr);
  ASSERT_EQ(empresas->View()->model()->rowCount(), 1);
  TnClientDataSet& ests = *empresas->Gerente()->DataSet();
  ests.First();
  EXPECT_EQ(ests.FieldByName("RAZAOSOCIAL").AsString(), QStringLiteral("Clínica Vida Plena - Unidade Jardins - VIDA PLENA JARDINS"));
  EXPECT_EQ(ests.FieldByName("DATAULTIMADESATIV").AsDate(), QDate(2026, 1, 1));
  TnShellTeste::Fechar(janela);
}
