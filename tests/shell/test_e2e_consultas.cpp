// "Gerador de Consultas" as the office's staff use it, in the program on the sample office, as the administrator and
// as João: a condition taken out on its own, "Limpar" asking first, the result's columns and the CSV's header in
// the catalogue's words; and a query or an export cancelled from the progress frame, the grid left as it was and no
// file written, in the configurator and in the runner of a saved query.
#include "app/nDPConfiguradorConsultaPersonalizada_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kGerador = QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas");

struct Caso {
  const char* Nome;
  QString Usuario;  // empty: the administrator
};
const Caso kUsuarios[] = {{.Nome = "administrador", .Usuario = {}}, {.Nome = "João", .Usuario = QStringLiteral("JOAO")}};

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

bool Escolher(QWidget* AJanela, const char* AParam, const QString& AValor) {
  auto* combo = qobject_cast<QComboBox*>(TnShellTeste::Campo(AJanela, QString::fromLatin1(AParam)));
  if (!combo) return false;
  int i = combo->findData(AValor);
  if (i < 0) i = combo->findText(AValor);
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  QCoreApplication::processEvents();
  return true;
}

QStringList ListaMensagens(QWidget* AJanela) {
  QStringList r;
  if (auto* l = AJanela->findChild<QListWidget*>(QStringLiteral("ListaMensagens")))
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

// The query every test starts with: the occurrences, with a condition on the status and two on the code.
void ConsultaDeOcorrencias(QWidget* AJanela) {
  TnVisaoGrid* catalogo = Grade(AJanela, "pCatalogo");
  ASSERT_NE(catalogo, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Ocorrências")));
  ASSERT_TRUE(TnShellTeste::Clicar(AJanela, QStringLiteral("Incluir Tabela")));
  for (const auto& [campo, operador, valor] :
       {std::tuple{"T1.STATUS", "maior ou igual a", "0"}, std::tuple{"T1.ID", "diferente de", "-1"},
        std::tuple{"T1.ID", "maior que", "0"}}) {
    ASSERT_TRUE(Escolher(AJanela, "pCondCampo", QString::fromLatin1(campo)));
    ASSERT_TRUE(Escolher(AJanela, "pCondOperador", QString::fromUtf8(operador)));
    TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, QStringLiteral("pCondValor")), QString::fromLatin1(valor));
    ASSERT_TRUE(TnShellTeste::Clicar(AJanela, QStringLiteral("Incluir Condição")));
  }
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

}  // namespace

TEST(ShellConsultas, GeradorComoOUsuarioEspera) {
  for (const Caso& caso : kUsuarios) {
    SCOPED_TRACE(caso.Nome);
    TnShellTeste shell({.Agora = kAgora, .Usuario = caso.Usuario});
    ASSERT_TRUE(shell.Iniciar());
    QWidget* janela = shell.AcionarMenu(kGerador);
    ASSERT_NE(janela, nullptr);
    auto& dp = dynamic_cast<TnDPConfiguradorConsultaPersonalizada&>(qobject_cast<TnFrmPowerParam*>(janela)->DM());
    ConsultaDeOcorrencias(janela);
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
    ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Exportar")));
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
}

// A query or an export cancelled from the progress frame: the grid keeps the rows it showed, no file is written,
// the window says so and answers again.
TEST(ShellConsultas, CancelarDeixaAGradeComoEstavaESemArquivo) {
  for (const Caso& caso : kUsuarios) {
    SCOPED_TRACE(caso.Nome);
    TnShellTeste shell({.Agora = kAgora, .Usuario = caso.Usuario});
    ASSERT_TRUE(shell.Iniciar());
    QWidget* janela = shell.AcionarMenu(kGerador);
    ASSERT_NE(janela, nullptr);
    ConsultaDeOcorrencias(janela);
    ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
    const int linhas = LinhasResultado(janela);
    ASSERT_GT(linhas, 0);
    // a narrower query, cancelled: the grid still shows the first one's rows
    ASSERT_TRUE(Escolher(janela, "pCondCampo", QStringLiteral("T1.ID")));
    ASSERT_TRUE(Escolher(janela, "pCondOperador", QStringLiteral("menor que")));
    TnShellTeste::Digitar(TnShellTeste::Campo(janela, QStringLiteral("pCondValor")), QStringLiteral("0"));
    ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Incluir Condição")));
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
    shell.Dialogos().ResponderArquivo(csv);
    {
      TnCancelarAoMostrar cancelar;
      ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Exportar")));
      EXPECT_TRUE(cancelar.Cancelou);
    }
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(ListaMensagens(janela).contains(QStringLiteral("Exportação cancelada: nenhum arquivo foi gravado.")));

    // and it answers again: the narrower query runs, and is exported
    ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("OK")));
    EXPECT_EQ(LinhasResultado(janela), 0);
    shell.Dialogos().ResponderArquivo(csv);
    ASSERT_TRUE(TnShellTeste::Clicar(janela, QStringLiteral("Exportar")));
    EXPECT_TRUE(QFile::exists(csv));

    // the runner of a saved query: the sample's, run once, then cancelled
    ASSERT_TRUE(Escolher(janela, "pConsultaSalva", QStringLiteral("Atividades dos fluxos modelo")));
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
}
