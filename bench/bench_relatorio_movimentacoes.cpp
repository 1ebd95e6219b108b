// "Histórico de movimentações das ocorrências" at a large office's size (bench/nBenchEscritorio.h, 200 occurrences
// per company, every occurrence of the year in the report), on the paths a user takes:
// - "Visualizar" clicked on the report's window (offscreen) until the preview has painted its first page, with the
//   progress frame over the window as the program shows it: a report of a few thousand rows reads them all and
//   prepares its pages first, a larger one shows the pages of its first rows while the rest is read behind the
//   preview. The preview stays open until it holds the pages of every row (the data step's end). Also the longest
//   stretch without the event loop running in all that (a timer that ticks every 10 ms, the longest gap between its
//   ticks: what the user waits for a repaint, a page or the cancel) and the process's peak memory in the click
//   (VmHWM, reset before it), with what it held before.
// - the report as its "PDF" button runs it (the data step, then the pages drawn one at a time), against an
//   independent floor that reads the same rows, with the report's own statement, through the database's own
//   interface (SQLite's, or libpq on the server: no framework, no Qt driver) and draws the same kind of text lines
//   straight onto a QPdfWriter with a QPainter, in the report's font, a new page when one is full: each occurrence's
//   non-empty fields as "caption: value" lines, above its history rows a heading, each history row with an item line
//   under its own heading. Sides take turns going first, the best of the repetitions counts; up to 40,000
//   occurrences (a PDF of a whole large office takes a quarter of an hour).
// Every figure has its target; the run ends with 2, naming them, when one misses it (nBenchComum.h).
// Usage: bench_relatorio_movimentacoes [occurrences ...]      (default 1000 10000 40000 400000)
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "nBenchLeitor.h"
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nPreviaRelatorio_U.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QLabel>
#include <QPdfWriter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using Nutiltexto::Latin1;

namespace {

using namespace Nbench;

const QDate kHoje(2026, 6, 15);

// ---- the report -------------------------------------------------------------------------------------------------------

void Parametros(TnKivDPRelatMovimentacoesOcorrencias& ARelatorio) {
  ARelatorio.Param(QStringLiteral("pDataInicial")).SetAsDate(kHoje.addDays(-200));
  ARelatorio.Param(QStringLiteral("pDataFinal")).SetAsDate(kHoje.addDays(200));
}

QString SqlDoRelatorio() {
  TnKivDPRelatMovimentacoesOcorrencias r;
  Parametros(r);
  return r.MontarSql();
}

// ---- the floor ----------------------------------------------------------------------------------------------------

// The fields the report shows of each occurrence, in its order, and of each history row.
const QStringList kCamposOcorrencia{"OCORRENCIA",      "NOME_ATIVIDADE",        "NOME_FLUXO",      "NOMEEMPRESA",
                                    "DESCRDPTOESCRIT", "COMPETENCIA",           "DATAVENCIMENTOLEGAL", "DATAVENCIMENTOINTERNO",
                                    "STATUSBANCO",     "DATAFINALIZACAO",       "CONCLUIDOPOR",    "RESPONSAVEIS",
                                    "ASSUNTO",         "OCORRENCIASTATUSATEND", "OCORRENCIACOMPLEMENTOSTATUS", "INFORMACOES"};
const QStringList kCamposHistorico{"ID", "DATAATUALIZACAO", "USUARIOID", "NOMEUSUARIO", "MOVIMENTACAOTIPO"};

struct TnResultadoPiso {
  int Paginas = 0;
  qint64 Linhas = 0;
};

// Reads the report's rows and draws their lines onto a PDF.
TnResultadoPiso Piso(const TnLeitor& ALer, const QByteArray& ASql, const QString& AArquivo) {
  TnResultadoPiso r;
  QPdfWriter pdf(AArquivo);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
  pdf.setResolution(1200);
  QPainter p(&pdf);
  QFont fonte(QStringLiteral("DejaVu Sans"));
  fonte.setPixelSize(142);
  QFont negrito = fonte;
  negrito.setBold(true);
  const QFontMetricsF m(fonte);
  const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
  const double passo = m.lineSpacing() + 33, base = m.ascent();
  const double largura = area.width(), altura = area.height() - 360;
  double y = 0;
  const auto linha = [&](const QFont& AFonte, std::initializer_list<std::pair<double, QString>> ACelulas) {
    if (y + passo > altura) {
      pdf.newPage();
      ++r.Paginas;
      y = 0;
    }
    p.setFont(AFonte);
    for (const auto& [x, texto] : ACelulas) p.drawText(QPointF(x * largura, y + base), texto);
    y += passo;
    ++r.Linhas;
  };
  QStringList colunas = kCamposOcorrencia + kCamposHistorico;
  QByteArray anterior;
  ALer(ASql, colunas, [&](const std::vector<const char*>& v) {
    if (!v[0] || anterior != v[0]) {
      anterior = v[0] ? QByteArray(v[0]) : QByteArray();
      for (int i = 0; i < kCamposOcorrencia.size(); ++i)
        if (v[size_t(i)] && *v[size_t(i)])
          linha(fonte, {{0.0, kCamposOcorrencia[i] + u':'}, {0.22, QString::fromUtf8(v[size_t(i)])}});
      if (v[size_t(kCamposOcorrencia.size())])
        linha(negrito, {{0.05, QStringLiteral("Nº")}, {0.1, QStringLiteral("Data")}, {0.3, QStringLiteral("Movimentado por")},
                        {0.55, QStringLiteral("Movimentação")}});
    }
    const size_t h = size_t(kCamposOcorrencia.size());
    if (!v[h]) return;
    linha(fonte, {{0.05, QStringLiteral("1")},
                  {0.1, QString::fromUtf8(v[h + 1])},
                  {0.3, QString::fromUtf8(v[h + 2] ? v[h + 2] : "") + QStringLiteral(" - ") + QString::fromUtf8(v[h + 3] ? v[h + 3] : "")},
                  {0.55, QString::fromUtf8(v[h + 4] ? v[h + 4] : "")}});
    linha(negrito, {{0.1, QStringLiteral("Item")}, {0.4, QStringLiteral("Ação")}});
    linha(fonte, {{0.1, QStringLiteral("Status")}, {0.4, QStringLiteral("Alterado para Finalizada")}});
  });
  p.end();
  r.Paginas += 1;
  return r;
}

// ---- the preview from the click --------------------------------------------------------------------------------------

struct TnMedidaPrevia {
  double Segundos = 0;      // from the click to the first page painted
  double Todas = 0;         // from the click to the preview holding the pages of every row
  double MaiorTrecho = 0;   // the longest gap of the event loop in all that
  QString PassoDoTrecho;    // the progress frame's (or the preview's) text when that gap began
  qint64 Pico = 0, Acrescimo = 0;
  int Paginas = 0;          // laid out when the first one was painted
  bool Antecipada = false;  // the preview opened while the rows were still read
};

// "Visualizar" clicked on the report's window; the preview is closed once it holds the pages of every row.
TnMedidaPrevia MedirPrevia() {
  TnKivDPRelatMovimentacoesOcorrencias r;
  Parametros(r);
  TnFrmPowerParam* janela = r.CriarForm();
  janela->show();
  QAction* visualizar = nullptr;
  for (QAction* a : janela->findChildren<QAction*>())
    if (QString(a->text()).remove(u'&') == Latin1(TnDMRelatorio::BotaoVisualizar)) visualizar = a;
  if (!visualizar) throw Exception(QStringLiteral("o relatório não tem o botão Visualizar"));
  QCoreApplication::processEvents();

  TnMedidaPrevia m;
  QElapsedTimer relogio, tique;
  bool pintou = false, fim = false;
  QPointer<TnFrmPreviaRelatorio> previa;
  // the event loop's ticks: the longest gap between two of them, until the preview holds every row's pages
  QTimer batida;
  batida.setInterval(10);
  QString passo;  // the frame's or the preview's text at the last tick
  const auto textoDoPasso = [&previa]() -> QString {
    if (previa) {
      if (auto* andamento = previa->findChild<QLabel*>(QStringLiteral("AndamentoPrevia")))
        return QStringLiteral("prévia: ") + andamento->text();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      QList<TnFraProgresso*> frames = w->findChildren<TnFraProgresso*>();
      if (auto* f = qobject_cast<TnFraProgresso*>(w)) frames << f;
      for (TnFraProgresso* f : frames)
        if (f->isVisible()) return f->TextoTotal() + QStringLiteral(" / ") + f->TextoParcial();
    }
    return QStringLiteral("(sem o quadro de progresso)");
  };
  const auto trecho = [&] {
    if (!fim && tique.nsecsElapsed() / 1e9 > m.MaiorTrecho) {
      m.MaiorTrecho = tique.nsecsElapsed() / 1e9;
      m.PassoDoTrecho = passo;
    }
  };
  QObject::connect(&batida, &QTimer::timeout, [&] {
    trecho();
    passo = textoDoPasso();
    tique.restart();
    // every row read and its pages in the preview: the window closed
    if (!fim && pintou && previa && !previa->Lendo()) {
      fim = true;
      m.Todas = relogio.nsecsElapsed() / 1e9;
      QTimer::singleShot(0, previa, &QDialog::reject);
    }
  });
  // the preview's first page painted: the time taken
  struct TnFiltroPintura : QObject {
    std::function<void(QObject*)> AoPintar;
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
      // the sheet painted with a page on it
      if (AEvento->type() == QEvent::Paint && AObjeto->objectName() == QStringLiteral("Folha"))
        if (auto* folha = qobject_cast<QLabel*>(AObjeto); folha && !folha->pixmap().isNull()) AoPintar(AObjeto);
      return false;
    }
  } filtro;
  filtro.AoPintar = [&](QObject* AFolha) {
    if (pintou) return;
    pintou = true;
    m.Segundos = relogio.nsecsElapsed() / 1e9;
    trecho();
    previa = qobject_cast<TnFrmPreviaRelatorio*>(qobject_cast<QWidget*>(AFolha)->window());
    if (previa) {
      m.Paginas = previa->Paginas();
      m.Antecipada = previa->Lendo();
    }
  };
  qApp->installEventFilter(&filtro);
  QEventLoop laco;
  QTimer::singleShot(0, [&] {
    malloc_trim(0);
    const qint64 antes = Residente();
    ZerarPicoResidente();
    batida.start();
    tique.start();
    relogio.start();
    visualizar->trigger();
    batida.stop();
    m.Pico = PicoResidente();
    m.Acrescimo = m.Pico - antes;
    laco.quit();
  });
  laco.exec();
  qApp->removeEventFilter(&filtro);
  if (!pintou) throw Exception(QStringLiteral("a prévia não pintou a primeira página"));
  return m;
}

// ---- one size ----------------------------------------------------------------------------------------------------------

constexpr qint64 kMaiorPdf = 40000;  // a PDF of more takes too long for a benchmark

struct TnMedidaRelatorio {
  double Segundos = 1e100;
  qint64 Pico = 0, Acrescimo = 0;
  qint64 Bytes = 0;
};

// The PDF against its floor; the time of the PDF.
double MedirPdf(const TnBackend& ABackend, const TnLeitor& ALer, qint64 AOcorrencias, const QString& APasta) {
  const int repeticoes = AOcorrencias <= 10000 ? 3 : 2;
  const QString arquivoRelatorio = APasta + QStringLiteral("/relatorio.pdf");
  const QString arquivoPiso = APasta + QStringLiteral("/piso.pdf");
  const QByteArray sql = Nutildb::TraduzirSQL(SqlDoRelatorio(), nDMConexao().Dialeto()).toUtf8();
  TnMedidaRelatorio relatorio;
  double piso = 1e100;
  TnResultadoPiso resultadoPiso;
  for (int i = 0; i < repeticoes; ++i) {
    const auto medirRelatorio = [&] {
      TnKivDPRelatMovimentacoesOcorrencias r;
      Parametros(r);
      const TnPicoDaTarefa m = MedirPico([&] {
        if (!r.GerarPdf(arquivoRelatorio)) throw Exception(QStringLiteral("o relatório não foi gravado"));
      });
      relatorio.Segundos = std::min(relatorio.Segundos, m.Segundos);
      relatorio.Pico = std::max(relatorio.Pico, m.Pico);
      relatorio.Acrescimo = std::max(relatorio.Acrescimo, m.Acrescimo);
      relatorio.Bytes = QFileInfo(arquivoRelatorio).size();
    };
    // the report first in odd rounds, the floor first in even ones
    if (i % 2 == 0) medirRelatorio();
    QElapsedTimer t;
    t.start();
    resultadoPiso = Piso(ALer, sql, arquivoPiso);
    piso = std::min(piso, t.nsecsElapsed() / 1e9);
    if (i % 2 == 1) medirRelatorio();
  }
  const char* s = ABackend.Sufixo();
  const long long n = AOcorrencias;
  std::printf("relatório em PDF (como o botão PDF)          %9.1f ms  %8.1f MB de PDF (melhor de %d)\n",
              relatorio.Segundos * 1e3, MB(relatorio.Bytes), repeticoes);
  std::printf("piso: leitura %s + QPdfWriter/QPainter %9.1f ms  (%lld linhas, %d páginas)\n",
              ABackend.PG() ? "libpq" : "sqlite3", piso * 1e3, static_cast<long long>(resultadoPiso.Linhas),
              resultadoPiso.Paginas);
  Figura(QStringLiteral("razão PDF/piso, %1 ocorrências%2").arg(n).arg(s), relatorio.Segundos / piso, AteNoMaximo(2));
  Figura(QStringLiteral("memória do PDF, %1 ocorrências%2: pico do processo").arg(n).arg(s), MB(relatorio.Pico),
         AteNoMaximo(AOcorrencias <= kMaiorPdf ? 150 : 1e9), QStringLiteral(" MB"),
         QStringLiteral("%1 MB acima do que havia antes").arg(MB(relatorio.Acrescimo), 0, 'f', 0), 0);
  return relatorio.Segundos;
}

void Tamanho(const TnBackend& ABackend, const TnLeitor& ALer, qint64 AOcorrencias, const QString& APasta,
             std::vector<std::pair<qint64, double>>& ACurva) {
  const char* s = ABackend.Sufixo();
  const long long n = AOcorrencias;
  std::printf("\n-- %lld ocorrências\n", n);
  std::fflush(stdout);
  // the click, twice: the best time, the worst gap and peak
  TnMedidaPrevia previa;
  previa.Segundos = previa.Todas = 1e100;
  for (int i = 0; i < 2; ++i) {
    const TnMedidaPrevia m = MedirPrevia();
    previa.Segundos = std::min(previa.Segundos, m.Segundos);
    previa.Todas = std::min(previa.Todas, m.Todas);
    if (m.MaiorTrecho > previa.MaiorTrecho) {
      previa.MaiorTrecho = m.MaiorTrecho;
      previa.PassoDoTrecho = m.PassoDoTrecho;
    }
    previa.Pico = std::max(previa.Pico, m.Pico);
    previa.Acrescimo = std::max(previa.Acrescimo, m.Acrescimo);
    previa.Paginas = m.Paginas;
    previa.Antecipada = m.Antecipada;
  }
  // a second whatever the size: a large report shows the pages of its first rows while the rest is read
  Figura(QStringLiteral("prévia: do clique em Visualizar à primeira página, %1 ocorrências%2").arg(n).arg(s),
         previa.Segundos, AteNoMaximo(1), QStringLiteral(" s"),
         QStringLiteral("%1 página(s) dispostas%2; todas as linhas lidas em %3 s")
             .arg(previa.Paginas)
             .arg(previa.Antecipada ? QStringLiteral(", lidas as primeiras linhas") : QString())
             .arg(previa.Todas, 0, 'f', 2));
  Figura(QStringLiteral("prévia: maior intervalo sem o laço de eventos, %1 ocorrências%2").arg(n).arg(s),
         previa.MaiorTrecho, AteNoMaximo(0.2), QStringLiteral(" s"), previa.PassoDoTrecho.isEmpty() ? QStringLiteral("logo depois do clique")
                                        : QStringLiteral("depois de \"%1\"").arg(previa.PassoDoTrecho));
  // what the rows take: about a kilobyte an occurrence with its history, over what the program held
  Figura(QStringLiteral("prévia: memória acima do que havia antes, %1 ocorrências%2").arg(n).arg(s),
         MB(previa.Acrescimo), AteNoMaximo(std::max(64.0, AOcorrencias / 1000.0)), QStringLiteral(" MB"),
         QStringLiteral("pico do processo %1 MB").arg(MB(previa.Pico), 0, 'f', 0), 0);
  if (AOcorrencias <= kMaiorPdf) ACurva.push_back({AOcorrencias, MedirPdf(ABackend, ALer, AOcorrencias, APasta)});
  std::fflush(stdout);
}

void Medir(const TnBackend& ABackend, const std::vector<qint64>& ATamanhos) {
  TnBancoBench banco(ABackend, QStringLiteral("relmov"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarModelos(con);
  const TnLeitor ler = Leitor(ABackend, banco);
  TnEscritorio escritorio;
  std::vector<std::pair<qint64, double>> curva;
  for (const qint64 tamanho : ATamanhos) {
    const int empresas = int(std::max<qint64>(1, tamanho / kOcorrenciasPorEmpresa));
    QElapsedTimer t;
    t.start();
    AdicionarEmpresas(con, escritorio, empresas);
    std::printf("\nescritório: %d empresas (acrescentado em %.1f s)\n", empresas, t.nsecsElapsed() / 1e9);
    Tamanho(ABackend, ler, qint64(empresas) * kOcorrenciasPorEmpresa, banco.Pasta(), curva);
  }
  for (size_t i = 1; i < curva.size(); ++i) {
    const double vezes = double(curva[i].first) / double(curva[i - 1].first);
    Figura(QStringLiteral("PDF: crescimento de %1 para %2 ocorrências%3 (%4 vezes as ocorrências)")
               .arg(curva[i - 1].first)
               .arg(curva[i].first)
               .arg(ABackend.Sufixo())
               .arg(vezes, 0, 'f', 0),
           curva[i].second / curva[i - 1].second, AteNoMaximo(vezes * 1.1), QStringLiteral(" vezes o tempo"));
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  PrepararTelaOffscreen();
  QApplication app(argc, argv);
  std::vector<qint64> tamanhos;
  for (int i = 1; i < argc; ++i) tamanhos.push_back(std::max<qint64>(kOcorrenciasPorEmpresa, atoll(argv[i])));
  if (tamanhos.empty()) tamanhos = {1000, 10000, 40000, 400000};
  std::sort(tamanhos.begin(), tamanhos.end());
  Nutil::FixarRelogio(QDateTime(kHoje, QTime(10, 0)));
  TnConfiguracaoUsuario u;
  u.Codigo = kUsuarioTodas;
  u.DireitosMovimentacao = 0xFFFF;
  TnUsuarioLogadoEscopo logado(u);
  return MedirNosBancos([&](const TnBackend& b) { Medir(b, tamanhos); });
}
