// "Gerador de Consultas" as the office's staff use it, in the program on the sample office, as the administrator and
// as João: a condition taken out on its own, "Limpar" asking first, the result's columns and the CSV's header in
// the catalogue's words, the saved file offered to open; a query or an export cancelled from the progress frame,
// the grid left as it was and no file written, in the configurator and in the runner of a saved query; a query not
// saved kept until the user answers "Descartar as alterações?"; and a result past kiv.ini's bound, exported whole.
#include "app/nDPConfiguradorConsultaPersonalizada_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include "core/nConfiguracoes_U.h"
#include "report/Nutilrelatorio_U.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kGerador = QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas");

struct Caso {
  const char* Nome;
  QString Usuario;  // empty: the administrator
};
const Caso kUsuarios[] = {{.Nome = "Administrador", .Usuario = {}}, {.Nome = "Joao", .Usuario = QStringLiteral("JOAO")}};

TnVisaoGrid* Grade(QWidget* AJanela, const char* AParam) {
  for (QWidget* w = TnShellTeste::Campo(AJanela, QString::fromLatin1(AParam)); w; w = w->parentWidget())
    if (auto* g = qobject_cast<TnVisaoGrid*>(w)) return g;
  return nullptr;
}

// The result grid of a parameter dialog.
TnVisaoGrid* Resultado(QWidget* AJanela) {
  auto* form = qobject_cast<TnFrmPowerParam*>(AJanela);
  return form ? form->Grade() : nullptr;
}
int LinhasResultado(QWidget* AJanela) {
  TnVisaoGrid* g = Resultado(AJanela);
  return g ? g->View()->model()->rowCount() : -1;
}
QStringList Cabecalhos(TnVisaoGrid* AGrade) {
  QStringList r;
  QAbstractItemModel* m = AGrade->View()->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (!AGrade->View()->isColumnHidden(c)) r << m->headerData(c, Qt::Horizontal).toString();
  return r;
}

QStringList ListaMensagens(QWidget* AJanela) {
  QStringList r;
  if (auto* l = AJanela->findChild<QListWidget*>(QStringLiteral("ListaMensagens")))
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

// A condition typed in and included, as the user does.
void IncluirCondicao(QWidget* AJanela, const char* ACampo, const char* AOperador, const char* AValor) {
  ASSERT_TRUE(TnShellTeste::Escolher(AJanela, QStringLiteral("pCondCampo"), QString::fromLatin1(ACampo)));
  ASSERT_TRUE(TnShellTeste::Escolher(AJanela, QStringLiteral("pCondOperador"), QString::fromUtf8(AOperador)));
  TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, QStringLiteral("pCondValor")), QString::fromLatin1(AValor));
  ASSERT_TRUE(TnShellTeste::Clicar(AJanela, QStringLiteral("Incluir Condição")));
}

// The configurator opened from its menu with the query every test starts with: the occurrences, with a condition on
// the status and two on the code. Null when it did not open.
QWidget* GeradorComConsulta(TnShellTeste& AShell) {
  QWidget* janela = AShell.AcionarMenu(kGerador);
  TnVisaoGrid* catalogo = janela ? Grade(janela, "pCatalogo") : nullptr;
  if (!catalogo || !TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Ocorrências")) ||
      !TnShellTeste::Clicar(janela, QStringLiteral("Incluir Tabela")))
    return nullptr;
  IncluirCondicao(janela, "T1.STATUS", "maior ou igual a", "0");
  IncluirCondicao(janela, "T1.ID", "diferente de", "-1");
  IncluirCondicao(janela, "T1.ID", "maior que", "0");
  return janela;
}

// Cancels from the progress frame the moment it shows over the window, for as long as it lives.
class TnCancelarAoMostrar : public QObject {
public:
  TnCancelarAoMostrar() { qApp->installEventFilter(this); }
  ~TnCancelarAoMostrar() override { qApp->removeEventFilter(this); }
  bool Cancelou = false;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::Show)
      if (auto* p = dynamic_cast<TnFraProgresso*>(AObjeto)) {
        p->Cancelar();
        Cancelou = true;
      }
    return QObject::eventFilter(AObjeto, AEvento);
  }
};

// "Exportar" into ACsv, cancelled from the progress frame the moment it shows: no file is left in its folder.
void ExportarCancelado(TnShellTeste& AShell, QWidget* AJanela, const QString& ACsv) {
  AShell.Dialogos().ResponderArquivo(ACsv);
  TnCancelarAoMostrar cancelar;
  ASSERT_TRUE(TnShellTeste::Clicar(AJanela, QStringLiteral("Exportar")));
  EXPECT_TRUE(cancelar.Cancelou);
  EXPECT_TRUE(QFileInfo(ACsv).dir().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The program started as the user of the case, "Gerador de Consultas" open with the query of the occurrences.
class ShellConsultas : public ::testing::TestWithParam<Caso> {
protected:
  void SetUp() override {
    FShell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Agora = kAgora, .Usuario = GetParam().Usuario});
    ASSERT_TRUE(FShell->Iniciar());
    FJanela = GeradorComConsulta(*FShell);
    ASSERT_NE(FJanela, nullptr);
  }
  std::unique_ptr<TnShellTeste> FShell;
  QWidget* FJanela = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Usuarios, ShellConsultas, ::testing::ValuesIn(kUsuarios),
                         [](const ::testing::TestParamInfo<Caso>& AInfo) { return std::string(AInfo.param.Nome); });

}  // namespace

TEST_P(ShellConsultas, GeradorComoOUsuarioEspera) {
  TnShellTeste& shell = *FShell;
  QWidget* janela = FJanela;
  auto& dp = dynamic_cast<TnDPConfiguradorConsultaPersonalizada&>(qobject_cast<TnFrmPowerParam*>(janela)->DM());
  ASSERT_EQ(dp.Consulta().Condicoes.size(), 3u);

  // the second condition chosen in its grid and taken out; the others stay, in their order
  TnVisaoGrid* condicoes = Grade(janela, "pCondicoes");
  ASSERT_NE(condicoes, nullptr);
  EXPECT_TRUE(Cabecalhos(condicoes).contains(QStringLiteral("Campo")));
  ASSERT_TRUE(TnShellTeste::ClicarLinha(condicoes, QStringLiteral("-1")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Remover Condição")));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  ASSERT_EQ(dp.Consulta().Condicoes.size(), 2u);
  EXPECT_EQ(dp.Consulta().Condicoes[0].Campo, QStringLiteral("STATUS"));
  EXPECT_EQ(dp.Consulta().Condicoes[1].Valor, QStringLiteral("0"));
  EXPECT_EQ(condicoes->View()->model()->rowCount(), 2);

  // run: the columns in the catalogue's words, as the CSV's header
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  EXPECT_GT(LinhasResultado(janela), 0);
  const QStringList cabecalhos = Cabecalhos(Resultado(janela));
  EXPECT_TRUE(cabecalhos.contains(QStringLiteral("Data Vencimento Legal"))) << cabecalhos.join(u'|').toStdString();
  EXPECT_FALSE(cabecalhos.join(u'|').contains(QStringLiteral("DATAVENCIMENTOLEGAL")));
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("ocorrencias.csv"));
  shell.Dialogos().ResponderArquivo(csv);
  shell.Dialogos().ResponderBotao(QStringLiteral("OK"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Exportar")));
  // the file named, and offered to open as a report's is
  EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Resultado gravado em ") + QDir::toNativeSeparators(csv));
  EXPECT_EQ(shell.Dialogos().Registros().back().Botoes,
            (QStringList{Nutilrelatorio::BotaoAbrirArquivo, Nutilrelatorio::BotaoAbrirPasta, "OK"}));
  const QString cabecalhoCsv = QString::fromUtf8(Nfixtures::LerArquivo(csv)).section(u'\r', 0, 0).remove(QChar(0xFEFF));
  EXPECT_TRUE(cabecalhoCsv.contains(QStringLiteral(";Data Vencimento Legal;"))) << cabecalhoCsv.toStdString();
  EXPECT_FALSE(cabecalhoCsv.contains(QStringLiteral("DATAVENCIMENTOLEGAL"))) << cabecalhoCsv.toStdString();

  // "Limpar" asks: "Não" keeps the query, "Sim" starts again
  const size_t antes = shell.Dialogos().Registros().size();
  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Limpar")));
  ASSERT_EQ(shell.Dialogos().Registros().size(), antes + 1);
  EXPECT_TRUE(shell.Dialogos().Registros().back().Texto.startsWith(QStringLiteral("Limpar a consulta?")));
  EXPECT_EQ(dp.Consulta().Condicoes.size(), 2u);
  EXPECT_EQ(condicoes->View()->model()->rowCount(), 2);
  shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Limpar")));
  EXPECT_TRUE(dp.Consulta().Tabelas.empty());
  EXPECT_EQ(condicoes->View()->model()->rowCount(), 0);
}

// A query or an export cancelled from the progress frame: the grid keeps the rows it showed, no file is written,
// the window says so and answers again.
TEST_P(ShellConsultas, CancelarDeixaAGradeComoEstavaESemArquivo) {
  TnShellTeste& shell = *FShell;
  QWidget* janela = FJanela;
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
  const int linhas = LinhasResultado(janela);
  ASSERT_GT(linhas, 0);
  // a narrower query, cancelled: the grid still shows the first one's rows
  IncluirCondicao(janela, "T1.ID", "menor que", "0");
  {
    TnCancelarAoMostrar cancelar;
    ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
    EXPECT_TRUE(cancelar.Cancelou);
  }
  EXPECT_EQ(shell.Dialogos().Mensagens().value(shell.Dialogos().Mensagens().size() - 1),
            QStringLiteral("Operação cancelada pelo usuário."));
  EXPECT_TRUE(ListaMensagens(janela).contains(QStringLiteral("Consulta cancelada: a grade continua como estava.")))
      << ListaMensagens(janela).join(u'\n').toStdString();
  EXPECT_EQ(LinhasResultado(janela), linhas);

  // the export cancelled: no file of that name
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("cancelada.csv"));
  ExportarCancelado(shell, janela, csv);
  EXPECT_TRUE(ListaMensagens(janela).contains(QStringLiteral("Exportação cancelada: nenhum arquivo foi gravado.")));

  // and it answers again: the narrower query runs, and is exported
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
  EXPECT_EQ(LinhasResultado(janela), 0);
  shell.Dialogos().ResponderArquivo(csv);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Exportar")));
  EXPECT_TRUE(QFile::exists(csv));

  // the runner of a saved query: the sample's, run once, then cancelled
  ASSERT_TRUE(
      TnShellTeste::Escolher(janela, QStringLiteral("pConsultaSalva"), QStringLiteral("Atividades dos fluxos modelo")));
  int antes = -1, depois = -1;
  bool cancelou = false;
  shell.AoAbrir(QStringLiteral("Consulta Personalizada - Atividades dos fluxos modelo"), [&](QWidget* AExecutor) {
    EXPECT_TRUE(TnShellTeste::Clicar(AExecutor, QStringLiteral("OK")));
    antes = LinhasResultado(AExecutor);
    {
      TnCancelarAoMostrar cancelar;
      TnShellTeste::Digitar(TnShellTeste::Campo(AExecutor, QStringLiteral("pConsulta1")), QStringLiteral("nada assim"));
      EXPECT_TRUE(TnShellTeste::Clicar(AExecutor, QStringLiteral("OK")));
      cancelou = cancelar.Cancelou;
    }
    depois = LinhasResultado(AExecutor);
    TnShellTeste::Fechar(AExecutor);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Executar Salva")));
  EXPECT_TRUE(cancelou);
  EXPECT_GT(antes, 0);
  EXPECT_EQ(depois, antes);
}

// The query built and not saved is typed work: Esc, "Fechar", the window's close and "Abrir" ask "Descartar as
// alterações?", and "Não" keeps the window with the query; once saved it closes without a question. Along the way, each new
// condition's operator starts on "igual a", and "Salvar" without a name brings the name's field into view.
TEST_P(ShellConsultas, ConsultaNaoSalvaNaoSeFechaSemPerguntar) {
  TnShellTeste& shell = *FShell;
  // held so that a close that destroys the window is seen, never read through a freed pointer
  QPointer<QWidget> janela = FJanela;
  auto& dp = dynamic_cast<TnDPConfiguradorConsultaPersonalizada&>(qobject_cast<TnFrmPowerParam*>(janela)->DM());
  auto* operador = qobject_cast<QComboBox*>(TnShellTeste::Campo(janela, QStringLiteral("pCondOperador")));
  ASSERT_NE(operador, nullptr);
  EXPECT_EQ(operador->currentText(), QStringLiteral("igual a"));  // the last one included was "maior que"

  const struct {
    const char* Nome;
    std::function<void()> Fechar;
  } formas[] = {
      {"Esc", [janela] { QTest::keyClick(janela, Qt::Key_Escape); }},
      {"Fechar", [janela] { TnShellTeste::Clicar(janela, QStringLiteral("Fechar")); }},
      {"a janela fechada", [janela] { TnShellTeste::Fechar(janela); }},
  };
  for (const auto& f : formas) {
    SCOPED_TRACE(f.Nome);
    const size_t antes = shell.Dialogos().Registros().size();
    shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
    f.Fechar();
    ASSERT_EQ(shell.Dialogos().Registros().size(), antes + 1);
    EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Descartar as alterações?"));
    ASSERT_TRUE(janela && janela->isVisible());
    EXPECT_EQ(dp.Consulta().Condicoes.size(), 3u);
  }

  // nor does "Abrir" put a saved query over it
  ASSERT_TRUE(
      TnShellTeste::Escolher(janela, QStringLiteral("pConsultaSalva"), QStringLiteral("Atividades dos fluxos modelo")));
  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Abrir")));
  EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Descartar as alterações?"));
  EXPECT_EQ(dp.Consulta().Condicoes.size(), 3u);

  // "Salvar" without a name: the name's field comes into view, whatever the scrolling
  QWidget* nome = TnShellTeste::Campo(janela, QStringLiteral("pNome"));
  ASSERT_NE(nome, nullptr);
  for (QWidget* w = nome->parentWidget(); w; w = w->parentWidget())
    if (auto* rolagem = qobject_cast<QScrollArea*>(w)) rolagem->ensureWidgetVisible(TnShellTeste::Campo(janela, "pCatalogo"));
  ASSERT_TRUE(nome->visibleRegion().isEmpty()) << "o nome cabe na janela sem rolar";
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Salvar")));
  EXPECT_EQ(shell.Dialogos().Mensagens().value(shell.Dialogos().Mensagens().size() - 1),
            QStringLiteral("Informe o nome da consulta."));
  EXPECT_FALSE(nome->visibleRegion().isEmpty());

  // saved: nothing to lose, closed without a question
  TnShellTeste::Digitar(nome, QStringLiteral("Ocorrencias por codigo"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Salvar")));
  const size_t antes = shell.Dialogos().Registros().size();
  EXPECT_TRUE(TnShellTeste::Fechar(janela));
  EXPECT_EQ(shell.Dialogos().Registros().size(), antes);

  // a saved query opened and run, its columns' own titles kept, is nothing to lose either
  janela = shell.AcionarMenu(kGerador);
  ASSERT_NE(janela, nullptr);
  ASSERT_TRUE(
      TnShellTeste::Escolher(janela, QStringLiteral("pConsultaSalva"), QStringLiteral("Atividades dos fluxos modelo")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Abrir")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
  EXPECT_TRUE(Cabecalhos(Resultado(janela)).contains(QStringLiteral("Atividade")));
  const size_t aberta = shell.Dialogos().Registros().size();
  EXPECT_TRUE(TnShellTeste::Fechar(janela));
  EXPECT_EQ(shell.Dialogos().Registros().size(), aberta);
}

// A result past kiv.ini's "consultas/limitelinhas" stops there: the grid shows the first rows and the window says so;
// the export writes every row, under the progress frame, and a cancel leaves no file.
TEST_P(ShellConsultas, ResultadoAlemDoLimiteExportadoInteiro) {
  TnShellTeste& shell = *FShell;
  QWidget* janela = FJanela;
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
  const int todas = LinhasResultado(janela);
  ASSERT_GT(todas, 5);
  QSettings(TnConfiguracoes::ArquivoIni(), QSettings::IniFormat).setValue("consultas/limitelinhas", 5);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
  EXPECT_EQ(LinhasResultado(janela), 5);
  EXPECT_TRUE(ListaMensagens(janela).join(u'\n').contains(QStringLiteral("A consulta tem mais de 5 registros")))
      << ListaMensagens(janela).join(u'\n').toStdString();

  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("todas.csv"));
  ExportarCancelado(shell, janela, csv);
  shell.Dialogos().ResponderArquivo(csv);
  shell.Dialogos().ResponderBotao(QStringLiteral("OK"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Exportar")));
  const QStringList linhas = QString::fromUtf8(Nfixtures::LerArquivo(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(linhas.size(), todas + 1);  // and the header
}
