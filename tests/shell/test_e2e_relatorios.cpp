// Reports, custom queries and the clearing tool as the office's staff reach them in the program, on the sample office:
// a report from the "Relatórios" menu written to PDF (the file the user picks, read back as text); the movements
// report from "Movimentar Ocorrência" as the agenda opens it; the clearing tool answered "Não" and then "Sim"; a
// custom query built by clicks, saved and run through the module's runner with a parameter.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutiltexto_U.h"
#include "nFixturesModulo.h"
#include "nPdfTeste.h"
#include "nProcessoTeste.h"
#include "nShellTeste.h"
#include "app/nDataModule_U.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nDMRelatorio_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nPreviaRelatorio_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;
using Nutiltexto::Latin1;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

// The message that ends a PDF.
QString Gravado(const QString& APdf) {
  return QStringLiteral("Relatório gravado em ") + QDir::toNativeSeparators(APdf);
}

TnVisaoGrid* Grade(QWidget* AJanela, const char* AParam) {
  for (QWidget* w = TnShellTeste::Campo(AJanela, AParam); w; w = w->parentWidget())
    if (auto* g = qobject_cast<TnVisaoGrid*>(w)) return g;
  return nullptr;
}

// Chooses the option of a combo parameter whose value (or caption) is AValor, as the user picks it.
bool Escolher(QWidget* AJanela, const char* AParam, const QString& AValor) {
  return TnShellTeste::Escolher(AJanela, QString::fromLatin1(AParam), AValor);
}

// The reports the menu "Relatórios" lists, by their titles in its order.
QStringList RelatoriosDoMenu(const TnShellTeste& AShell) {
  QStringList r;
  for (const QString& c : AShell.CaminhosMenu())
    if (c.startsWith(QStringLiteral("Relatórios/"))) r << c.mid(11);
  return r;
}

// The reports of the registry (what the menu lists), by title: their classes.
QMap<QString, QString> RelatoriosRegistrados() {
  QMap<QString, QString> r;
  for (const QString& classe : Nutilrelatorio::Relatorios()) {
    const std::unique_ptr<TnDataModule> dm = Nutilrelatorio::CriarRelatorio(classe);
    if (auto* relatorio = dynamic_cast<TnDMRelatorio*>(dm.get())) r.insert(relatorio->Caption(), classe);
  }
  return r;
}

// A parameter's value as a user types it: a date's digits (its field writes the slashes).
QString ComoDigitado(const QString& AValor) {
  static const QRegularExpression data(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
  return data.match(AValor).hasMatch() ? QString(AValor).remove(u'/') : AValor;
}

QString TextoMemo(QWidget* AJanela, const char* AParam) {
  QWidget* w = TnShellTeste::Campo(AJanela, AParam);
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  return QStringLiteral("<sem campo>");
}

}  // namespace

// The menu "Relatórios" lists every report of the module's registry, each under its own title, in the order of the
// titles.
TEST(ShellRelatorios, MenuRelatoriosAteOPdf) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  const QStringList relatorios = RelatoriosDoMenu(shell);
  QStringList registrados = RelatoriosRegistrados().keys();
  ASSERT_FALSE(registrados.isEmpty());
  const QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
  std::sort(registrados.begin(), registrados.end(), [&ordem](const QString& a, const QString& b) { return ordem.compare(a, b) < 0; });
  EXPECT_EQ(relatorios, registrados);

  QWidget* janela = shell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31032026");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("periodo.pdf"));
  shell.Dialogos().ResponderArquivo(pdf);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
  EXPECT_EQ(shell.Dialogos().Mensagens(), QStringList{Gravado(pdf)});
  const QStringList linhas = LinhasPdf(pdf);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.value(0), QString::fromUtf8(Nsuite::NomeEscritorioExemplo));
  EXPECT_EQ(linhas.value(1), QStringLiteral("Atividades Por Período"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Janeiro de 2026")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Fevereiro de 2026")));
  EXPECT_LT(linhas.indexOf(QStringLiteral("Janeiro de 2026")), linhas.indexOf(QStringLiteral("Março de 2026")));
  // the total of the report is every occurrence of the period Maria may see (every one: she sees the others')
  const qint64 total = Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= "
                              "'2026-01-01' and DATAVENCIMENTOLEGAL < '2026-04-01'");
  EXPECT_TRUE(linhas.contains(QStringLiteral("Total Geral %1").arg(total))) << Textos(linhas).toStdString();
}

// Every report of the menu, for the office's administrator of the module and for a staff user with few rights: it
// opens, its required parameters filled as a user types them (with the values its registration gives as an example,
// of the sample office, which every staff member's groups reach), and "PDF" writes a file headed by the office's
// name, its title and the issue time with the user's full name.
TEST(ShellRelatorios, CadaRelatorioDoMenuDaUmPdfAMariaEAJoao) {
  for (const char* usuario : {"MARIA", "JOAO"}) {
    SCOPED_TRACE(usuario);
    TnShellTeste shell({.Agora = kAgora, .Usuario = QString::fromLatin1(usuario)});
    ASSERT_TRUE(shell.Iniciar());
    const qint64 codigo = Numero(QStringLiteral("select CODIGOUSUARIO from USUARIO where NOMEUSUARIO = '%1'")
                                     .arg(QString::fromLatin1(usuario)));
    const QString nome =
        Nfixtures::Valor(QStringLiteral("select NOMEUSUARIOCOMPL from USUARIO where CODIGOUSUARIO = %1").arg(codigo))
            .toString();
    const QString emitidoPor = QStringLiteral(" por ") + nome;
    const QStringList relatorios = RelatoriosDoMenu(shell);
    const QMap<QString, QString> classes = RelatoriosRegistrados();
    ASSERT_FALSE(relatorios.isEmpty());
    QTemporaryDir dir;
    for (const QString& relatorio : relatorios) {
      SCOPED_TRACE(relatorio.toStdString());
      QAction* item = shell.ItemMenu(QStringLiteral("Relatórios/") + relatorio);
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->isEnabled());
      QWidget* janela = shell.AcionarMenu(QStringLiteral("Relatórios/") + relatorio);
      ASSERT_NE(janela, nullptr);
      EXPECT_TRUE(TnShellTeste::ForaDaTela(janela).isEmpty()) << TnShellTeste::ForaDaTela(janela).join(", ").toStdString();
      // the report's own example of its required parameters, typed as a user types them
      for (const QString& entrada : Nutilrelatorio::ParametrosExemplo(classes.value(relatorio))) {
        const QString nome = entrada.section(u'=', 0, 0), valor = entrada.section(u'=', 1);
        QWidget* campo = TnShellTeste::Campo(janela, qPrintable(nome));
        ASSERT_NE(campo, nullptr) << entrada.toStdString();
        TnShellTeste::Digitar(campo, ComoDigitado(valor));
      }
      const QString pdf = dir.filePath(QString::number(relatorios.indexOf(relatorio)) + QStringLiteral(".pdf"));
      shell.Dialogos().ResponderArquivo(pdf);
      const qsizetype antes = shell.Dialogos().Mensagens().size();
      ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
      EXPECT_EQ(shell.Dialogos().Mensagens().mid(antes), QStringList{Gravado(pdf)});
      const QStringList linhas = LinhasPdf(pdf);
      EXPECT_EQ(linhas.value(0), QString::fromUtf8(Nsuite::NomeEscritorioExemplo)) << Textos(linhas).toStdString();
      EXPECT_EQ(linhas.value(1), relatorio) << Textos(linhas).toStdString();
      EXPECT_TRUE(linhas.value(2).startsWith(QStringLiteral("Emitido em ")) && linhas.value(2).endsWith(emitidoPor))
          << Textos(linhas).toStdString();
      TnShellTeste::Fechar(janela);
    }
  }
}

namespace {

// The movements report of the whole year: the sample office's busiest report, many pages.
QWidget* MovimentacoesDoAno(TnShellTeste& AShell) {
  QWidget* janela = AShell.AcionarMenu(QStringLiteral("Relatórios/Histórico de movimentações das ocorrências"));
  if (!janela) return nullptr;
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31122026");
  return janela;
}

// The progress frame over the user's window, followed from inside the run: whenever it shows and whenever its bar
// moves, its bar's position and its text are kept, and its cancel button is pressed once ACancelar says so.
class TnVigiaProgresso : public QObject {
public:
  explicit TnVigiaProgresso(std::function<bool(const TnFraProgresso&)> ACancelar = {}) : FCancelar(std::move(ACancelar)) {
    qApp->installEventFilter(this);
  }
  QList<int> Posicoes;  // of the bar while it counted pages
  int Maximo = 0;
  QStringList Textos;
  bool Cancelou = false;

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::Show)
      if (auto* p = dynamic_cast<TnFraProgresso*>(AObjeto)) Seguir(*p);
    return false;
  }

private:
  void Seguir(TnFraProgresso& AFrame) {
    if (!FSeguidos.contains(&AFrame)) {
      FSeguidos.insert(&AFrame);
      connect(&AFrame, &QObject::destroyed, this, [this](QObject* AObjeto) { FSeguidos.remove(AObjeto); });
      const QList<QProgressBar*> barras = AFrame.findChildren<QProgressBar*>();
      if (!barras.isEmpty())
        connect(barras.first(), &QProgressBar::valueChanged, this, [this, &AFrame] { Olhar(AFrame); });
    }
    Olhar(AFrame);
  }
  void Olhar(const TnFraProgresso& AFrame) {
    const QString texto = AFrame.TextoTotal();
    if (Textos.isEmpty() || Textos.last() != texto) Textos << texto;
    if (texto.startsWith(QStringLiteral("Página ")) && (Posicoes.isEmpty() || Posicoes.last() != AFrame.PosicaoTotal())) {
      Posicoes << AFrame.PosicaoTotal();
      Maximo = AFrame.MaximoTotal();
    }
    if (!Cancelou && FCancelar && FCancelar(AFrame)) {
      const_cast<TnFraProgresso&>(AFrame).Cancelar();
      Cancelou = true;
    }
  }
  std::function<bool(const TnFraProgresso&)> FCancelar;
  QSet<QObject*> FSeguidos;
};

}  // namespace

// "PDF" of a long report: the frame over the window counts the pages as they are written, its bar moving to the
// last; its cancel button stops the writing part-way, says so and leaves no file; the window answers again. Cancelled
// while the data are read, the report asks for no file at all.
TEST(ShellRelatorios, PdfLongoComProgressoECancelamento) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = MovimentacoesDoAno(shell);
  ASSERT_NE(janela, nullptr);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("movimentacoes.pdf"));

  // to the end: the bar goes through the pages
  {
    TnVigiaProgresso vigia;
    shell.Dialogos().ResponderArquivo(pdf);
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList linhas = LinhasPdf(pdf);
    const QRegularExpression rodape(QStringLiteral("Página \\d+ de (\\d+)$"));
    const int paginas = rodape.match(linhas.last()).captured(1).toInt();
    ASSERT_GT(paginas, 5) << Textos(linhas).toStdString();
    EXPECT_EQ(vigia.Maximo, paginas);
    ASSERT_GE(vigia.Posicoes.size(), 3) << Textos(vigia.Textos).toStdString();
    EXPECT_TRUE(std::is_sorted(vigia.Posicoes.cbegin(), vigia.Posicoes.cend()));
    EXPECT_TRUE(vigia.Textos.contains(QStringLiteral("Página 1 de %1").arg(paginas))) << Textos(vigia.Textos).toStdString();
    QFile::remove(pdf);
  }
  // cancelled at its third page
  {
    TnVigiaProgresso vigia([](const TnFraProgresso& AP) {
      return AP.TextoTotal().startsWith(QStringLiteral("Página ")) && AP.PosicaoTotal() >= 3;
    });
    shell.Dialogos().ResponderArquivo(pdf);
    const size_t antes = shell.Dialogos().Registros().size();
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
    EXPECT_TRUE(vigia.Cancelou);
    EXPECT_LT(vigia.Posicoes.last(), vigia.Maximo);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(shell.Dialogos().Registros().size(), antes + 2);  // the file chosen, then the message
    EXPECT_EQ(shell.Dialogos().Registros().back().Texto,
              QStringLiteral("Gravação cancelada: nada foi gravado em %1.").arg(QDir::toNativeSeparators(pdf)));
    EXPECT_TRUE(janela->isVisible());
  }
  // cancelled while the data are read (the frame's first showing): no file is asked for
  {
    TnVigiaProgresso vigia([](const TnFraProgresso&) { return true; });
    const size_t antes = shell.Dialogos().Registros().size();
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
    EXPECT_TRUE(vigia.Cancelou) << Textos(vigia.Textos).toStdString();
    ASSERT_EQ(shell.Dialogos().Registros().size(), antes + 1);
    EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Operação cancelada pelo usuário."));
  }
  // and the window answers again: the whole file
  shell.Dialogos().ResponderArquivo(pdf);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
  EXPECT_TRUE(QFile::exists(pdf));
}

namespace {

// Run as a helper process on a 1366x768 screen: "Visualizar" of the movements report of the year, as Maria and as
// João. The preview opens at its first page, whole on the screen; Page Down / Page Up turn the pages, End goes to
// the last once they are counted, Home back to the first, Esc closes. Each problem is printed; their number is the
// result.
int PreviaNoNotebook() {
  QStringList problemas;
  for (const char* usuario : {"MARIA", "JOAO"}) {
    TnShellTeste shell({.Agora = kAgora, .Usuario = QString::fromLatin1(usuario)});
    if (!shell.Iniciar()) return 90;
    const auto problema = [&](const QString& ATexto) { problemas << QString::fromLatin1(usuario) + u' ' + ATexto; };
    if (shell.Janela().screen()->size() != QSize(1366, 768)) problema(QStringLiteral("tela de outro tamanho"));
    QWidget* janela = MovimentacoesDoAno(shell);
    if (!janela) return 91;
    bool abriu = false;
    shell.AoAbrir(QStringLiteral("Visualização - Histórico de movimentações das ocorrências"), [&](QWidget* AJanela) {
      abriu = true;
      auto* previa = qobject_cast<TnFrmPreviaRelatorio*>(AJanela);
      if (!previa) return problema(QStringLiteral("a prévia não é a janela de páginas"));
      problemas << TnShellTeste::ForaDaTela(previa);
      const auto pagina = [&](int AEsperada, const char* AQuando) {
        if (previa->PaginaAtual() != AEsperada)
          problema(QStringLiteral("%1: página %2, esperada %3").arg(Latin1(AQuando)).arg(previa->PaginaAtual()).arg(AEsperada));
      };
      pagina(0, "ao abrir");
      QTest::keyClick(previa, Qt::Key_PageDown);
      pagina(1, "Page Down");
      QTest::keyClick(previa, Qt::Key_PageDown);
      pagina(2, "Page Down de novo");
      QTest::keyClick(previa, Qt::Key_PageUp);
      pagina(1, "Page Up");
      QTest::keyClick(previa, Qt::Key_End);
      if (!TnShellTeste::Aguardar([&] { return previa->Contadas() && previa->PaginaAtual() == previa->Paginas() - 1; }))
        problema(QStringLiteral("End não chegou à última página"));
      if (previa->Paginas() < 6) problema(QStringLiteral("só %1 páginas").arg(previa->Paginas()));
      auto* total = previa->findChild<QLabel*>(QStringLiteral("TotalPaginas"));
      if (!total || total->text() != QStringLiteral("de %1").arg(previa->Paginas()))
        problema(QStringLiteral("total: %1").arg(total ? total->text() : QStringLiteral("<sem rótulo>")));
      QTest::keyClick(previa, Qt::Key_Home);
      pagina(0, "Home");
      QTest::keyClick(previa, Qt::Key_Escape);
      if (!TnShellTeste::Aguardar([&] { return !previa->isVisible(); })) problema(QStringLiteral("Esc não fechou"));
    });
    if (!TnShellTeste::Clicar(janela, "Visualizar")) problema(QStringLiteral("sem Visualizar"));
    if (!abriu) problema(QStringLiteral("a prévia não abriu"));
    for (const QString& m : shell.Dialogos().Mensagens()) problema(QStringLiteral("mensagem: ") + m);
  }
  for (const QString& p : problemas) std::fprintf(stderr, "%s\n", qPrintable(p));
  return int(problemas.size());
}
const TnRegistroProcessoTeste gPrevia("PreviaNoNotebook", PreviaNoNotebook);

}  // namespace

TEST(ShellRelatorios, PreviaFolheiaNumNotebook) {
  auto processo = IniciarProcessoTeste(QStringLiteral("PreviaNoNotebook"), [] {
    QProcessEnvironment e;
    e.insert(QStringLiteral("KIV_TELA_TESTE"), QStringLiteral("1366x768"));
    return e;
  }());
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*processo, 240000);
  ASSERT_TRUE(fim.Terminou) << fim.Saida.toStdString();
  EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
}

TEST(ShellRelatorios, MovimentacoesDaOcorrenciaPelaMovimentacao) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  // the sample's admission moved twice, with its history
  const qint64 id = Numero("select min(ID) from KIVOATIVIDADEOCORRENCIAS");
  QWidget* agenda = shell.ClicarBotaoBarra(QStringLiteral("Agenda Tributária"));
  ASSERT_NE(agenda, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pOcorrencia"), QString::number(id));
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataInicial"), "");
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataFinal"), "");
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("movimentacoes.pdf"));
  bool abriuRelatorio = false;
  shell.AoAbrir(QStringLiteral("Movimentar Ocorrência"), [&](QWidget* AMovimentacao) {
    auto* menu = AMovimentacao->findChild<QMenu*>(QStringLiteral("MenuRelatorios"));
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == QStringLiteral("nKivRRMovimentacoesOcorrencias")) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Histórico de movimentações das ocorrências"));
    shell.AoAbrir(QStringLiteral("Histórico de movimentações das ocorrências"), [&](QWidget* ARelatorio) {
      abriuRelatorio = true;
      shell.Dialogos().ResponderArquivo(pdf);
      EXPECT_TRUE(TnShellTeste::Clicar(ARelatorio, "PDF"));
      TnShellTeste::Fechar(ARelatorio);
    });
    item->trigger();
    TnShellTeste::Fechar(AMovimentacao);
  });
  auto* form = qobject_cast<TnFrmPowerParam*>(agenda);
  ASSERT_NE(form, nullptr);
  TnGerentecxGrid& g = *form->Grade()->Gerente();
  QTreeView* view = form->Grade()->View();
  const QModelIndex celula = g.IndiceDoBookmark(g.BookmarkDoIndice(view->model()->index(0, 0)), "ATIVIDADE");
  const QPoint ponto = view->visualRect(celula).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ponto);
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return abriuRelatorio; }));
  EXPECT_EQ(shell.Dialogos().Mensagens(), QStringList{Gravado(pdf)});
  const QStringList linhas = LinhasPdf(pdf);
  EXPECT_TRUE(linhas.contains(QStringLiteral("Ocorrência: %1").arg(id))) << Textos(linhas).toStdString();
  EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^Ocorrência: "))).size(), 1);
  // its two movements, the latest first
  EXPECT_TRUE(Textos(linhas).contains(QRegularExpression(QStringLiteral("\n1 \\d\\d/\\d\\d/\\d{4}"))));
  EXPECT_TRUE(Textos(linhas).contains(QRegularExpression(QStringLiteral("\n2 \\d\\d/\\d\\d/\\d{4}"))));
}

TEST(ShellRelatorios, LimparOcorrenciasNaoDepoisSim) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Utilitários/Limpar Ocorrências da Agenda"));
  ASSERT_NE(janela, nullptr);
  const QString periodo = QStringLiteral("DATAVENCIMENTOLEGAL >= '2026-11-01' and DATAVENCIMENTOLEGAL < '2026-12-01'");
  const qint64 antes = Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo);
  ASSERT_GT(antes, 0);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01112026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "30112026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEmpresaMulti"), "1..999");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEstabMulti"), "1..999");

  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  ASSERT_EQ(shell.Dialogos().Registros().size(), 1u);
  EXPECT_TRUE(shell.Dialogos().Registros()[0].Texto.contains(QStringLiteral("serão excluídas %1 ocorrências").arg(antes)));
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo), antes);

  shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID not in (select ID from "
                   "KIVOATIVIDADEOCORRENCIAS)"),
            0);
  EXPECT_EQ(Numero("select count(*) from KIVOOCORRENCIARESP where OCORRENCIAID not in (select ID from "
                   "KIVOATIVIDADEOCORRENCIAS)"),
            0);
  auto* lista = janela->findChild<QWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(lista, nullptr);
  EXPECT_TRUE(lista->isVisible());
}

TEST(ShellRelatorios, ConsultaPersonalizadaPorCliques) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas"));
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(TnShellTeste::ForaDaTela(janela).isEmpty()) << TnShellTeste::ForaDaTela(janela).join(", ").toStdString();
  TnVisaoGrid* catalogo = Grade(janela, "pCatalogo");
  ASSERT_NE(catalogo, nullptr);
  EXPECT_EQ(catalogo->View()->model()->rowCount(), 21);

  // flows, then the activities of the flow, linked by the flow's id
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Fluxos")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Tabela"));
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Atividades do Fluxo")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Tabela"));
  ASSERT_TRUE(Escolher(janela, "pLigar", QStringLiteral("T1.ID")));
  ASSERT_TRUE(Escolher(janela, "pCom", QStringLiteral("T2.FLUXOID")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Ligar Tabela"));
  // templates only, and the flow's name asked when it runs
  ASSERT_TRUE(Escolher(janela, "pCondCampo", QStringLiteral("T1.OWNERID")));
  ASSERT_TRUE(Escolher(janela, "pCondOperador", QStringLiteral("está vazio")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Condição"));
  ASSERT_TRUE(Escolher(janela, "pCondCampo", QStringLiteral("T1.NOME")));
  ASSERT_TRUE(Escolher(janela, "pCondOperador", QStringLiteral("contém")));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCondValor"), "Impostos");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCondPergunta"), "Fluxo");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Condição"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Mostrar SQL"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  const QString sql = TextoMemo(janela, "pSQL");
  EXPECT_TRUE(sql.contains(QStringLiteral("FROM KIVOFLUXOS T1 JOIN KIVOFLUXOATIVIDADES T2 ON T2.FLUXOID = T1.ID")))
      << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral("T1.OWNERID IS NULL"))) << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral("LIKE '%IMPOSTOS%'"))) << sql.toStdString();

  // run here: the template flow of taxes, each of its activities
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const qint64 atividades = Numero("select count(*) from KIVOFLUXOATIVIDADES FA join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                                   "where F.OWNERID is null and upper(F.NOME) like '%IMPOSTOS%'");
  ASSERT_GT(atividades, 0);
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();

  // saved, then run by the module's runner with another value for its parameter
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pNome"), "Fluxos e atividades");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Salvar"));
  EXPECT_EQ(Numero("select count(*) from CONSULTAPERSONALIZADA where MODULO = 15 and NOME = 'Fluxos e atividades'"), 1);
  ASSERT_TRUE(Escolher(janela, "pConsultaSalva", QStringLiteral("Fluxos e atividades")));
  int linhas = -1;
  shell.AoAbrir(QStringLiteral("Consulta Personalizada - Fluxos e atividades"), [&linhas](QWidget* AExecutor) {
    TnShellTeste::Digitar(TnShellTeste::Campo(AExecutor, "pConsulta1"), "Pessoal");
    EXPECT_TRUE(TnShellTeste::Clicar(AExecutor, "OK"));
    auto* form = qobject_cast<TnFrmPowerParam*>(AExecutor);
    linhas = form && form->Grade() ? form->Grade()->View()->model()->rowCount() : -1;
    TnShellTeste::Fechar(AExecutor);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Executar Salva"));
  EXPECT_EQ(linhas, Numero("select count(*) from KIVOFLUXOATIVIDADES FA join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                           "where F.OWNERID is null and upper(F.NOME) like '%PESSOAL%'"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// The README's pictures: "Gerador de Consultas" with a query run, a report's preview, and page 1 of an agenda report
// and of the movements report (pdftoppm).
TEST(ShellRelatorios, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  const auto pagina1 = [&pasta](const QString& APdf, const QString& ANome) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-singlefile"), APdf,
                                          QDir(pasta).filePath(ANome)});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
  };
  QTemporaryDir dir;

  // the configurator with the sample's saved query opened and run
  QWidget* gerador = shell.AcionarMenu(QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas"));
  ASSERT_NE(gerador, nullptr);
  gerador->resize(1300, 900);
  ASSERT_TRUE(Escolher(gerador, "pConsultaSalva", QStringLiteral("Atividades dos fluxos modelo")));
  ASSERT_TRUE(TnShellTeste::Clicar(gerador, "Abrir"));
  ASSERT_TRUE(TnShellTeste::Clicar(gerador, "OK"));
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(gerador->grab().save(QDir(pasta).filePath("gerador-consultas.png")));
  TnShellTeste::Fechar(gerador);

  // an agenda report: its preview, and its PDF's first page
  QWidget* relatorio = shell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Situação"));
  ASSERT_NE(relatorio, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(relatorio, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(relatorio, "pDataFinal"), "31032026");
  shell.AoAbrir(QStringLiteral("Visualização - Atividades Por Situação"), [&pasta](QWidget* APrevia) {
    APrevia->resize(1000, 760);
    TnShellTeste::Aguardar([] { return false; }, 500);
    EXPECT_TRUE(APrevia->grab().save(QDir(pasta).filePath("relatorio-previa.png")));
    TnShellTeste::Fechar(APrevia);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(relatorio, "Visualizar"));
  const QString agenda = dir.filePath(QStringLiteral("agenda.pdf"));
  shell.Dialogos().ResponderArquivo(agenda);
  ASSERT_TRUE(TnShellTeste::Clicar(relatorio, "PDF"));
  pagina1(agenda, QStringLiteral("relatorio-agenda"));
  TnShellTeste::Fechar(relatorio);

  // the movements report of the sample's first weeks
  QWidget* movimentos = shell.AcionarMenu(QStringLiteral("Relatórios/Histórico de movimentações das ocorrências"));
  ASSERT_NE(movimentos, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(movimentos, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(movimentos, "pDataFinal"), "10022026");
  const QString historico = dir.filePath(QStringLiteral("movimentos.pdf"));
  shell.Dialogos().ResponderArquivo(historico);
  ASSERT_TRUE(TnShellTeste::Clicar(movimentos, "PDF"));
  pagina1(historico, QStringLiteral("relatorio-movimentacoes"));
  EXPECT_EQ(shell.Dialogos().Mensagens(), (QStringList{Gravado(agenda), Gravado(historico)}));
}

// João runs a query over the company configurations: only those of the establishments his permission groups reach,
// one of which the office took out of his group for this test.
TEST(ShellRelatorios, ConsultaDeJoaoSoComSeusGrupos) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("JOAO")});
  ASSERT_TRUE(shell.Iniciar());
  const qint64 fora = Numero("select min(CODIGOEMPRESA) from KIVOCONFIGURACAO");
  Nfixtures::Exec(QStringLiteral("delete from KIVOGRUPOUSUESTAB where CODIGOEMPRESA = %1 and CODIGOGRUPOUSUARIO in "
                                 "(select CODKGRUPOUSU from KIVOGRUPOUSUUSUARIO where CODIGOUSUARIO = 2)")
                      .arg(fora));
  const qint64 dele = Numero(QStringLiteral("select count(*) from KIVOCONFIGURACAO where CODIGOEMPRESA <> %1").arg(fora));
  ASSERT_GT(dele, 0);
  ASSERT_GT(Numero("select count(*) from KIVOCONFIGURACAO"), dele);

  QWidget* janela = shell.AcionarMenu(QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas"));
  ASSERT_NE(janela, nullptr);
  TnVisaoGrid* catalogo = Grade(janela, "pCatalogo");
  ASSERT_NE(catalogo, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Configurações Empresa"), false));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Tabela"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Grade(), nullptr);
  EXPECT_EQ(form->Grade()->View()->model()->rowCount(), dele);
}

// The internal tools appear only with the file "prev" beside the program; the comparison files of this (new) structure
// go to the folder typed, and a folder that does not exist is refused on its parameter, nothing written.
TEST(ShellRelatorios, FerramentasInternasSoComPrev) {
  const QStringList internas{"KIVO - Gerador Arquivos Para Comparação", "Ajustar estrutura de fluxos/atividades padrões",
                             "Ajustar Classificações de Atividades", "Teste"};
  const auto caminho = [](const TnShellTeste& AShell, const QString& AFolha) {
    for (const QString& c : AShell.CaminhosMenu())
      if (c.endsWith(u'/' + AFolha)) return c;
    return QString();
  };
  {
    TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
    ASSERT_TRUE(shell.Iniciar());
    for (const QString& f : internas) EXPECT_TRUE(caminho(shell, f).isEmpty()) << f.toStdString();
    EXPECT_FALSE(caminho(shell, QStringLiteral("Limpar Ocorrências da Agenda")).isEmpty());
  }
  TnShellTeste shell({.ArquivosPrograma = {QStringLiteral("prev")}, .Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  for (const QString& f : internas) EXPECT_FALSE(caminho(shell, f).isEmpty()) << f.toStdString();
  QWidget* janela = shell.AcionarMenu(caminho(shell, internas[0]));
  ASSERT_NE(janela, nullptr);
  QTemporaryDir dir;
  const QString inexistente = dir.filePath(QStringLiteral("nao-existe"));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pPasta"), inexistente);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().contains(QStringLiteral("A pasta '%1' não existe.").arg(inexistente)))
      << Textos(shell.Dialogos().Mensagens()).toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pPasta"), dir.path());
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const QStringList arquivos = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(arquivos.size(), 9) << Textos(arquivos).toStdString();
  EXPECT_EQ(arquivos.filter(QStringLiteral("_depois.txt")).size(), 9) << Textos(arquivos).toStdString();
  auto* lista = janela->findChild<QListWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(lista, nullptr);
  QStringList mensagens;
  for (int i = 0; i < lista->count(); ++i) mensagens << lista->item(i)->text();
  EXPECT_TRUE(mensagens.contains(QStringLiteral("Geração de arquivos executada com sucesso"))) << Textos(mensagens).toStdString();
}

// What the program asks the desktop to open (a file or a folder), taken here in place of the desktop's programs.
class TnAberturasDesktop : public QObject {
  Q_OBJECT
public:
  TnAberturasDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Abrir"); }
  ~TnAberturasDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  TnAberturasDesktop(const TnAberturasDesktop&) = delete;
  TnAberturasDesktop& operator=(const TnAberturasDesktop&) = delete;

  QStringList Caminhos;

public Q_SLOTS:
  void Abrir(const QUrl& AUrl) { Caminhos << AUrl.toLocalFile(); }
};

// Saving a PDF or a CSV ends with a message that names the file and offers to open it or its folder; OK opens nothing.
TEST(ShellRelatorios, ArquivoGravadoAbreOArquivoOuAPasta) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("JOAO")});
  ASSERT_TRUE(shell.Iniciar());
  TnAberturasDesktop desktop;
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31032026");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("periodo.pdf"));
  const QString csv = dir.filePath(QStringLiteral("periodo.csv"));
  struct Caso {
    const char* Nome;
    const char* Botao;
    const char* Saida;
    QString Arquivo;
    QString Mensagem;
    QStringList Abertos;
  };
  const Caso casos[] = {
      {.Nome = "PDF, abrir o arquivo", .Botao = Nutilrelatorio::BotaoAbrirArquivo, .Saida = "PDF", .Arquivo = pdf,
       .Mensagem = Gravado(pdf), .Abertos = {pdf}},
      {.Nome = "CSV, abrir a pasta", .Botao = Nutilrelatorio::BotaoAbrirPasta, .Saida = "CSV", .Arquivo = csv,
       .Mensagem = QStringLiteral("Dados gravados em ") + QDir::toNativeSeparators(csv), .Abertos = {dir.path()}},
      {.Nome = "PDF, OK", .Botao = "OK", .Saida = "PDF", .Arquivo = pdf, .Mensagem = Gravado(pdf), .Abertos = {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    desktop.Caminhos.clear();
    shell.Dialogos().ResponderArquivo(c.Arquivo);
    shell.Dialogos().ResponderBotao(QString::fromLatin1(c.Botao));
    ASSERT_TRUE(TnShellTeste::Clicar(janela, c.Saida));
    EXPECT_EQ(shell.Dialogos().RespostasPendentes(), 0);
    const TnDialogoRegistrado& fim = shell.Dialogos().Registros().back();
    EXPECT_EQ(fim.Texto, c.Mensagem);
    EXPECT_EQ(fim.Botoes, (QStringList{Nutilrelatorio::BotaoAbrirArquivo, Nutilrelatorio::BotaoAbrirPasta, "OK"}));
    EXPECT_TRUE(QFileInfo::exists(c.Arquivo));
    EXPECT_EQ(desktop.Caminhos, c.Abertos);
  }
}

#include "test_e2e_relatorios.moc"
