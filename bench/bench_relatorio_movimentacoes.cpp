// "Histórico de movimentações das ocorrências" to PDF at a large office's size (bench/nBenchEscritorio.h, 200
// occurrences per company, every occurrence of the year in the report): the report as its "PDF" button runs it (its
// data step into its three datasets, then the pages drawn one at a time), against an independent floor that reads the
// same rows, with the report's own statement, through the database's own interface (SQLite's, or libpq on the
// server: no framework, no Qt driver) and draws the same kind of text lines straight onto a QPdfWriter with a
// QPainter, in the report's font, a new page when one is full: each occurrence's non-empty fields as
// "caption: value" lines, above its history rows a heading, each history row with an item line under its own
// heading. Sides alternate, the best of the repetitions counts.
// Also: the peak memory of the report's run (the process's VmHWM, reset before it), and the preview's first page:
// the report's data read, the time until the preview window has its first page drawn (the window made, not shown).
// Usage: bench_relatorio_movimentacoes [occurrences ...]      (default 1000 10000 40000)
#include "agenda/nKivGeradorSqlMovimentacao_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"
#include "ui/nPreviaRelatorio_U.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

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
  TnKivAgendaFiltroServiceModel filtro;
  TnKivUtilitariosAgenda::CriarFiltroVazio(filtro);
  r.CriarAgendaFiltro(filtro);
  return TnKivGeradorSqlMovimentacoesOcorrencias(filtro, false).BuildSqlOcorrencias();
}

// ---- the floor ----------------------------------------------------------------------------------------------------

// Rows of a statement, each value as text (null: nullptr), through the database's own interface.
using TnLinhaLida = std::function<void(const std::vector<const char*>& AValores)>;
using TnLeitor = std::function<void(const QByteArray& ASql, const QStringList& AColunas, const TnLinhaLida& ALinha)>;

TnLeitor LeitorSqlite(const QString& AArquivo) {
  return [AArquivo](const QByteArray& ASql, const QStringList& AColunas, const TnLinhaLida& ALinha) {
    sqlite3* banco = nullptr;
    if (sqlite3_open_v2(AArquivo.toUtf8().constData(), &banco, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw Exception(QStringLiteral("piso: %1").arg(QString::fromUtf8(sqlite3_errmsg(banco))));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(banco, ASql.constData(), int(ASql.size()), &st, nullptr) != SQLITE_OK)
      throw Exception(QStringLiteral("piso: %1").arg(QString::fromUtf8(sqlite3_errmsg(banco))));
    std::vector<int> indices;
    for (const QString& c : AColunas)
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        if (QString::fromUtf8(sqlite3_column_name(st, i)).compare(c, Qt::CaseInsensitive) == 0) indices.push_back(i);
    std::vector<const char*> valores(indices.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (size_t i = 0; i < indices.size(); ++i)
        valores[i] = reinterpret_cast<const char*>(sqlite3_column_text(st, indices[i]));
      ALinha(valores);
    }
    sqlite3_finalize(st);
    sqlite3_close(banco);
  };
}

TnLeitor LeitorPG(const QString& AEsquema) {
  return [AEsquema](const QByteArray& ASql, const QStringList& AColunas, const TnLinhaLida& ALinha) {
    PGconn* con = PQconnectdb((ConexaoPG() + QStringLiteral(" options='-c search_path=%1'").arg(AEsquema)).toUtf8());
    if (PQstatus(con) != CONNECTION_OK) throw Exception(QStringLiteral("piso: %1").arg(PQerrorMessage(con)));
    if (!PQsendQuery(con, ASql.constData()) || !PQsetSingleRowMode(con))
      throw Exception(QStringLiteral("piso: %1").arg(PQerrorMessage(con)));
    std::vector<int> indices;
    std::vector<const char*> valores;
    while (PGresult* r = PQgetResult(con)) {
      if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        if (indices.empty()) {
          for (const QString& c : AColunas) indices.push_back(PQfnumber(r, c.toLower().toUtf8().constData()));
          valores.resize(indices.size());
        }
        for (size_t i = 0; i < indices.size(); ++i)
          valores[i] = indices[i] < 0 || PQgetisnull(r, 0, indices[i]) ? nullptr : PQgetvalue(r, 0, indices[i]);
        ALinha(valores);
      } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        throw Exception(QStringLiteral("piso: %1").arg(PQresultErrorMessage(r)));
      }
      PQclear(r);
    }
    PQfinish(con);
  };
}

// The fields the report shows of each occurrence, in its order, and of each history row.
const QStringList kCamposOcorrencia{"ID",         "NOME_ATIVIDADE",        "NOME_FLUXO",      "NOMEEMPRESA",
                                    "DESCRDPTOESCRIT", "COMPETENCIA",       "DATAVENCIMENTOLEGAL", "DATAVENCIMENTOINTERNO",
                                    "STATUSBANCO", "DATAFINALIZACAO",       "CONCLUIDOPOR",    "RESPONSAVEIS",
                                    "ASSUNTO",    "STATUSATEND",           "COMPLEMENTOSTATUS", "INFORMACOES"};
const QStringList kCamposHistorico{"OH_ID", "OH_DATAATUALIZACAO", "OH_USUARIOID", "U_NOMEUSUARIO", "OH_MOVIMENTACAOTIPO"};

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

// ---- one size ----------------------------------------------------------------------------------------------------------

struct TnMedidaRelatorio {
  double Segundos = 1e100;
  qint64 Pico = 0, Acrescimo = 0;
  qint64 Bytes = 0;
};

void Tamanho(const TnBackend& ABackend, const TnLeitor& ALer, qint64 AOcorrencias, const QString& APasta,
             std::vector<std::pair<qint64, double>>& ACurva) {
  const int repeticoes = AOcorrencias <= 10000 ? 3 : 2;
  const QString arquivoRelatorio = APasta + QStringLiteral("/relatorio.pdf");
  const QString arquivoPiso = APasta + QStringLiteral("/piso.pdf");
  const QByteArray sql = Nutildb::TraduzirSQL(SqlDoRelatorio(), nDMConexao().Dialeto()).toUtf8();
  TnMedidaRelatorio relatorio;
  double piso = 1e100;
  TnResultadoPiso resultadoPiso;
  for (int i = 0; i < repeticoes; ++i) {
    {
      TnKivDPRelatMovimentacoesOcorrencias r;
      Parametros(r);
      const TnPicoDaTarefa m = MedirPico([&] {
        if (!r.GerarPdf(arquivoRelatorio)) throw Exception(QStringLiteral("o relatório não foi gravado"));
      });
      relatorio.Segundos = std::min(relatorio.Segundos, m.Segundos);
      relatorio.Pico = std::max(relatorio.Pico, m.Pico);
      relatorio.Acrescimo = std::max(relatorio.Acrescimo, m.Acrescimo);
      relatorio.Bytes = QFileInfo(arquivoRelatorio).size();
    }
    QElapsedTimer t;
    t.start();
    resultadoPiso = Piso(ALer, sql, arquivoPiso);
    piso = std::min(piso, t.nsecsElapsed() / 1e9);
  }
  // the preview's first page, once the report's data are there
  double previa = 1e100;
  int paginasConhecidas = 0;
  {
    TnKivDPRelatMovimentacoesOcorrencias r;
    Parametros(r);
    r.Executar();
    const TnDocumentoRelatorio documento = r.Documento();
    for (int i = 0; i < repeticoes; ++i) {
      QElapsedTimer t;
      t.start();
      TnFrmPreviaRelatorio janela(documento);
      previa = std::min(previa, t.nsecsElapsed() / 1e9);
      paginasConhecidas = janela.Paginas();
    }
  }
  ACurva.push_back({AOcorrencias, relatorio.Segundos});
  const char* s = ABackend.Sufixo();
  const long long n = AOcorrencias;
  std::printf("\n-- %lld ocorrências (melhor de %d)\n", n, repeticoes);
  std::printf("relatório em PDF (como o botão PDF)          %9.1f ms  %8.1f MB de PDF\n", relatorio.Segundos * 1e3,
              MB(relatorio.Bytes));
  std::printf("piso: leitura %s + QPdfWriter/QPainter %9.1f ms  (%lld linhas, %d páginas)\n",
              ABackend.PG() ? "libpq" : "sqlite3", piso * 1e3, static_cast<long long>(resultadoPiso.Linhas),
              resultadoPiso.Paginas);
  std::printf("razão relatório/piso, %lld ocorrências%s: %.2f (meta <= 2)\n", n, s, relatorio.Segundos / piso);
  std::printf("memória do relatório, %lld ocorrências%s: pico do processo %.0f MB, %.0f MB acima do que havia antes "
              "(meta: pico < 150 MB a 40.000)\n",
              n, s, MB(relatorio.Pico), MB(relatorio.Acrescimo));
  std::printf("prévia: primeira página, %lld ocorrências%s: %.1f ms (meta < 1 s a 40.000; %d página(s) dispostas)\n", n,
              s, previa * 1e3, paginasConhecidas);
  std::fflush(stdout);
}

void Medir(const TnBackend& ABackend, const std::vector<qint64>& ATamanhos) {
  TnBancoBench banco(ABackend, QStringLiteral("relmov"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarModelos(con);
  const TnLeitor ler = ABackend.PG() ? LeitorPG(banco.Cfg().Esquema) : LeitorSqlite(banco.Cfg().Caminho);
  TnEscritorio escritorio;
  std::vector<std::pair<qint64, double>> curva;
  for (const qint64 tamanho : ATamanhos) {
    const int empresas = int(std::max<qint64>(1, tamanho / kOcorrenciasPorEmpresa));
    AdicionarEmpresas(con, escritorio, empresas);
    Tamanho(ABackend, ler, qint64(empresas) * kOcorrenciasPorEmpresa, banco.Pasta(), curva);
  }
  for (size_t i = 1; i < curva.size(); ++i) {
    const double vezes = double(curva[i].first) / double(curva[i - 1].first);
    std::printf("crescimento de %lld para %lld ocorrências%s: %.1f vezes o tempo para %.0f vezes as ocorrências "
                "(meta: <= 11 para 10)\n",
                static_cast<long long>(curva[i - 1].first), static_cast<long long>(curva[i].first), ABackend.Sufixo(),
                curva[i].second / curva[i - 1].second, vezes);
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<qint64> tamanhos;
  for (int i = 1; i < argc; ++i) tamanhos.push_back(std::max<qint64>(kOcorrenciasPorEmpresa, atoll(argv[i])));
  if (tamanhos.empty()) tamanhos = {1000, 10000, 40000};
  std::sort(tamanhos.begin(), tamanhos.end());
  Nutil::FixarRelogio(QDateTime(kHoje, QTime(10, 0)));
  TnConfiguracaoUsuario u;
  u.Codigo = kUsuarioTodas;
  u.DireitosMovimentacao = 0xFFFF;
  TnUsuarioLogadoEscopo logado(u);
  return MedirNosBancos([&](const TnBackend& b) { Medir(b, tamanhos); });
}
