#include "report/nRelatorio_U.h"

#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "report/nCsv_U.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QHash>
#include <QMultiHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QVector>
#include <cmath>

namespace {

QString Esc(const QString& ATexto) { return ATexto.toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>")); }

bool EhNumero(TnFieldType ATipo) {
  return ATipo == TnFieldType::ftSmallint || ATipo == TnFieldType::ftInteger || ATipo == TnFieldType::ftLargeint ||
         ATipo == TnFieldType::ftFloat;
}

QString Titulo(const TnField& ACampo) {
  return ACampo.DisplayLabel.isEmpty() ? ACampo.FieldName() : ACampo.DisplayLabel;
}

QString TituloColuna(TnClientDataSet& ADataSet, const TnColunaRelatorio& AColuna) {
  if (!AColuna.Titulo.isEmpty()) return AColuna.Titulo;
  return Titulo(ADataSet.FieldByName(AColuna.Campo));
}

QString TextoTotal(double AValor) {
  if (std::floor(AValor) == AValor && std::abs(AValor) < 1e15) return QString::number(static_cast<qint64>(AValor));
  return QString::number(AValor, 'f', 2);
}

// Walks the rows of one dataset with the fields fixed on each row, without moving the cursor; the row is let go on
// every way out.
class TnLinhaFixa {
public:
  TnLinhaFixa(TnClientDataSet& ADataSet, TnBookmark ALinha) : FDataSet(ADataSet) { FDataSet.FixarLinha(ALinha); }
  ~TnLinhaFixa() { FDataSet.SoltarLinha(); }
  TnLinhaFixa(const TnLinhaFixa&) = delete;
  TnLinhaFixa& operator=(const TnLinhaFixa&) = delete;

private:
  TnClientDataSet& FDataSet;
};

QString TextoCelula(TnClientDataSet& ADataSet, const TnColunaRelatorio& AColuna) {
  if (AColuna.Texto) return AColuna.Texto(ADataSet);
  const TnField& campo = ADataSet.FieldByName(AColuna.Campo);
  return campo.IsNull() ? QString() : campo.DisplayText();
}

QString TextoGrupo(const TnBandaRelatorio& ABanda, TnClientDataSet& ADataSet, int ANivel) {
  if (ABanda.TextoGrupo) return ABanda.TextoGrupo(ADataSet, ANivel);
  const TnField& campo = ADataSet.FieldByName(ABanda.Grupos.at(ANivel));
  return Titulo(campo) + QStringLiteral(": ") + (campo.IsNull() ? QString() : campo.DisplayText());
}

// The rows of a detail dataset by the text of their key.
using TnIndiceDetalhe = QMultiHash<QString, TnBookmark>;

TnIndiceDetalhe IndexarDetalhe(const TnBandaRelatorio& ABanda) {
  TnIndiceDetalhe r;
  TnClientDataSet& ds = *ABanda.DataSet;
  const int campo = ds.FieldByName(ABanda.CampoDetalhe).Index();
  // QMultiHash gives the rows of a key last first: inserted backwards, they come back in the dataset's order.
  const QVector<TnBookmark> linhas = ds.LinhasVisiveis();
  for (auto it = linhas.crbegin(); it != linhas.crend(); ++it)
    r.insert(ds.ValorLinha(*it, campo).toString(), *it);
  return r;
}

class TnGeradorHtml {
public:
  explicit TnGeradorHtml(QString& AHtml) : FHtml(AHtml) {}

  // ALinhas: the rows to print (a master row's details), or all the band's rows.
  void Banda(const TnBandaRelatorio& ABanda, const QVector<TnBookmark>* ALinhas, int AProfundidade) {
    if (!ABanda.DataSet) throw Exception(QStringLiteral("Banda de relatório sem conjunto de dados."));
    TnClientDataSet& ds = *ABanda.DataSet;
    const QVector<TnBookmark> todas = ALinhas ? QVector<TnBookmark>() : ds.LinhasVisiveis();
    const QVector<TnBookmark>& linhas = ALinhas ? *ALinhas : todas;
    if (!ABanda.Titulo.isEmpty())
      FHtml += QStringLiteral("<p style=\"margin-top:6px\"><b>%1</b></p>").arg(Esc(ABanda.Titulo));
    if (linhas.isEmpty()) {
      if (!ABanda.TextoVazio.isEmpty()) FHtml += QStringLiteral("<p><i>%1</i></p>").arg(Esc(ABanda.TextoVazio));
      return;
    }
    std::vector<TnIndiceDetalhe> indices;
    for (const TnBandaRelatorio& d : ABanda.Detalhes) indices.push_back(IndexarDetalhe(d));
    if (ABanda.Ficha)
      Fichas(ABanda, linhas, indices, AProfundidade);
    else
      Tabela(ABanda, linhas, indices, AProfundidade);
  }

private:
  void Detalhes(const TnBandaRelatorio& ABanda, const std::vector<TnIndiceDetalhe>& AIndices, int AProfundidade) {
    TnClientDataSet& ds = *ABanda.DataSet;
    for (size_t i = 0; i < ABanda.Detalhes.size(); ++i) {
      const QString chave = ds.FieldByName(ABanda.CampoMestre).Value().toString();
      const QList<TnBookmark> lista = AIndices[i].values(chave);
      const QVector<TnBookmark> linhas(lista.cbegin(), lista.cend());
      Banda(ABanda.Detalhes[i], &linhas, AProfundidade + 1);
    }
  }

  void Fichas(const TnBandaRelatorio& ABanda, const QVector<TnBookmark>& ALinhas,
              const std::vector<TnIndiceDetalhe>& AIndices, int AProfundidade) {
    TnClientDataSet& ds = *ABanda.DataSet;
    for (const TnBookmark linha : ALinhas) {
      // the details fix rows of their own datasets; this one stays fixed while its record and details print
      TnLinhaFixa fixa(ds, linha);
      FHtml += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"margin-top:8px\""
                              " bgcolor=\"#f2f2f2\">");
      for (const TnColunaRelatorio& c : ABanda.Colunas) {
        const QString texto = TextoCelula(ds, c);
        if (texto.trimmed().isEmpty()) continue;
        FHtml += QStringLiteral("<tr><td width=\"22%\"><b>%1:</b></td><td>%2</td></tr>")
                     .arg(Esc(TituloColuna(ds, c)), Esc(texto));
      }
      FHtml += QStringLiteral("</table>");
      if (!ABanda.Detalhes.empty()) {
        FHtml += QStringLiteral("<div style=\"margin-left:%1px\">").arg(16);
        Detalhes(ABanda, AIndices, AProfundidade);
        FHtml += QStringLiteral("</div>");
      }
    }
  }

  struct TnAcumulado {
    std::vector<double> Valores;
    void Zerar(size_t AColunas) { Valores.assign(AColunas, 0); }
  };

  void Tabela(const TnBandaRelatorio& ABanda, const QVector<TnBookmark>& ALinhas,
              const std::vector<TnIndiceDetalhe>& AIndices, int AProfundidade) {
    TnClientDataSet& ds = *ABanda.DataSet;
    const auto& colunas = ABanda.Colunas;
    const int n = static_cast<int>(colunas.size());
    bool temTotal = false;
    for (const auto& c : colunas) temTotal = temTotal || c.Total != TnTotalRelatorio::Nenhum;

    FHtml += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\"><thead><tr>");
    for (const auto& c : colunas) {
      const QString largura = c.Largura > 0 ? QStringLiteral(" width=\"%1%\"").arg(c.Largura) : QString();
      FHtml += QStringLiteral("<th%1 align=\"%2\" bgcolor=\"#d9d9d9\">%3</th>")
                   .arg(largura, Alinhamento(ds, c), Esc(TituloColuna(ds, c)));
    }
    FHtml += QStringLiteral("</tr></thead>");

    const int niveis = static_cast<int>(ABanda.Grupos.size());
    std::vector<int> camposGrupo;
    for (const QString& g : ABanda.Grupos) camposGrupo.push_back(ds.FieldByName(g).Index());
    std::vector<QString> valoresGrupo(niveis);
    std::vector<TnAcumulado> totaisGrupo(niveis);
    TnAcumulado geral;
    geral.Zerar(colunas.size());
    bool primeira = true;

    const auto fecharGrupos = [&](int ADesde) {
      if (!ABanda.TotalPorGrupo || !temTotal) return;
      for (int nivel = niveis - 1; nivel >= ADesde; --nivel) LinhaTotal(ABanda, ds, totaisGrupo[nivel], false);
    };

    for (const TnBookmark linha : ALinhas) {
      TnLinhaFixa fixa(ds, linha);
      int mudou = niveis;
      for (int nivel = 0; nivel < niveis; ++nivel) {
        const QString v = ds.ValorLinha(linha, camposGrupo[nivel]).toString();
        if (primeira || v != valoresGrupo[nivel]) {
          mudou = nivel;
          break;
        }
      }
      if (!primeira && mudou < niveis) fecharGrupos(mudou);
      for (int nivel = mudou; nivel < niveis; ++nivel) {
        valoresGrupo[nivel] = ds.ValorLinha(linha, camposGrupo[nivel]).toString();
        totaisGrupo[nivel].Zerar(colunas.size());
        FHtml += QStringLiteral("<tr><td colspan=\"%1\" bgcolor=\"%2\"><b>%3</b></td></tr>")
                     .arg(n)
                     .arg(nivel == 0 ? QStringLiteral("#ececec") : QStringLiteral("#f5f5f5"),
                          QString(QStringLiteral("&nbsp;&nbsp;")).repeated(nivel) + Esc(TextoGrupo(ABanda, ds, nivel)));
      }
      primeira = false;

      FHtml += QStringLiteral("<tr>");
      for (int i = 0; i < n; ++i) {
        const auto& c = colunas[i];
        FHtml += QStringLiteral("<td align=\"%1\">%2</td>").arg(Alinhamento(ds, c), Esc(TextoCelula(ds, c)));
        if (c.Total == TnTotalRelatorio::Nenhum) continue;
        const double v = c.Total == TnTotalRelatorio::Contagem ? 1.0 : ds.FieldByName(c.Campo).Value().toDouble();
        geral.Valores[i] += v;
        for (auto& t : totaisGrupo) t.Valores[i] += v;
      }
      FHtml += QStringLiteral("</tr>");
      if (!ABanda.Detalhes.empty()) {
        FHtml += QStringLiteral("<tr><td colspan=\"%1\"><div style=\"margin-left:16px\">").arg(n);
        Detalhes(ABanda, AIndices, AProfundidade);
        FHtml += QStringLiteral("</div></td></tr>");
      }
    }
    fecharGrupos(0);
    if (ABanda.TotalGeral && temTotal) LinhaTotal(ABanda, ds, geral, true);
    FHtml += QStringLiteral("</table>");
  }

  void LinhaTotal(const TnBandaRelatorio& ABanda, TnClientDataSet& ADataSet, const TnAcumulado& ATotais, bool AGeral) {
    FHtml += QStringLiteral("<tr>");
    // the label in the first column, before the total when that column has one
    const QString rotulo = Esc(AGeral ? ABanda.TextoTotalGeral : ABanda.TextoTotal);
    for (size_t i = 0; i < ABanda.Colunas.size(); ++i) {
      const auto& c = ABanda.Colunas[i];
      QString texto;
      if (c.Total != TnTotalRelatorio::Nenhum)
        texto = (i == 0 ? rotulo + u' ' : QString()) + TextoTotal(ATotais.Valores[i]);
      else if (i == 0)
        texto = rotulo;
      if (!texto.isEmpty()) texto = QStringLiteral("<b>%1</b>").arg(texto);
      FHtml += QStringLiteral("<td align=\"%1\" bgcolor=\"%2\">%3</td>")
                   .arg(Alinhamento(ADataSet, c), AGeral ? QStringLiteral("#d9d9d9") : QStringLiteral("#f5f5f5"),
                        texto);
    }
    FHtml += QStringLiteral("</tr>");
  }

  static QString Alinhamento(TnClientDataSet& ADataSet, const TnColunaRelatorio& AColuna) {
    switch (AColuna.Alinhamento) {
      case TnAlinhamentoRelatorio::Esquerda: return QStringLiteral("left");
      case TnAlinhamentoRelatorio::Direita: return QStringLiteral("right");
      case TnAlinhamentoRelatorio::Centro: return QStringLiteral("center");
      case TnAlinhamentoRelatorio::Automatico: break;
    }
    if (AColuna.Texto) return QStringLiteral("left");
    return EhNumero(ADataSet.FieldByName(AColuna.Campo).DataType()) ? QStringLiteral("right") : QStringLiteral("left");
  }

  QString& FHtml;
};

// A cell of the band's column: the field's kind decides (numbers and dates as they are); a text made by the column
// is text.
QString CelulaCsv(TnClientDataSet& ADataSet, const TnColunaRelatorio& AColuna) {
  if (AColuna.Texto) return Ncsv::Celula(AColuna.Texto(ADataSet));
  return Ncsv::CelulaCampo(ADataSet.FieldByName(AColuna.Campo));
}

// The lines of a band and of its details, each handed to ALinha as its cells; an empty list separates bands.
void LinhasCsvBanda(const TnBandaRelatorio& ABanda, const std::function<void(const QStringList&)>& ALinha,
                    const QString& AChave, bool APrimeira) {
  if (!ABanda.DataSet) throw Exception(QStringLiteral("Banda de relatório sem conjunto de dados."));
  TnClientDataSet& ds = *ABanda.DataSet;
  if (!APrimeira) ALinha({});
  QStringList cabecalho;
  if (!AChave.isEmpty()) cabecalho << Ncsv::Celula(Titulo(ds.FieldByName(AChave)));
  for (const QString& g : ABanda.Grupos) cabecalho << Ncsv::Celula(Titulo(ds.FieldByName(g)));
  for (const auto& c : ABanda.Colunas) cabecalho << Ncsv::Celula(TituloColuna(ds, c));
  ALinha(cabecalho);
  for (const TnBookmark linha : ds.LinhasVisiveis()) {
    TnLinhaFixa fixa(ds, linha);
    QStringList valores;
    if (!AChave.isEmpty()) valores << Ncsv::CelulaCampo(ds.FieldByName(AChave));
    for (const QString& g : ABanda.Grupos) valores << Ncsv::CelulaCampo(ds.FieldByName(g));
    for (const auto& c : ABanda.Colunas) valores << CelulaCsv(ds, c);
    ALinha(valores);
  }
  for (const TnBandaRelatorio& d : ABanda.Detalhes) LinhasCsvBanda(d, ALinha, d.CampoDetalhe, false);
}

void LinhasCsvDocumento(const TnDocumentoRelatorio& ADocumento,
                        const std::function<void(const QStringList&)>& ALinha) {
  bool primeira = true;
  for (const TnBandaRelatorio& b : ADocumento.Bandas) {
    LinhasCsvBanda(b, ALinha, {}, primeira);
    primeira = false;
  }
}

[[noreturn]] void ErroGravar(const QString& AArquivo, const QString& AMotivo) {
  throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1'. %2").arg(AArquivo, AMotivo).trimmed());
}

}  // namespace

namespace Nrelatorio {

QString GerarHtml(const TnDocumentoRelatorio& ADocumento) {
  QString html = QStringLiteral("<html><body>");
  html += QStringLiteral("<p style=\"font-size:14pt\"><b>%1</b></p>").arg(Esc(ADocumento.Titulo));
  if (!ADocumento.Subtitulo.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(Esc(ADocumento.Subtitulo));
  const QDateTime emissao = ADocumento.Emissao.isValid() ? ADocumento.Emissao : Nutil::Now();
  html += QStringLiteral("<p style=\"font-size:7pt\">Emitido em %1</p>")
              .arg(emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
  bool algum = false;
  for (const auto& [caption, valor] : ADocumento.Parametros) {
    if (valor.trimmed().isEmpty()) continue;
    if (!algum) html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    algum = true;
    html += QStringLiteral("<tr><td><i>%1:</i></td><td>%2</td></tr>").arg(Esc(caption), Esc(valor));
  }
  if (algum) html += QStringLiteral("</table>");
  html += QStringLiteral("<hr/>");
  TnGeradorHtml gerador(html);
  for (const TnBandaRelatorio& b : ADocumento.Bandas) gerador.Banda(b, nullptr, 0);
  html += QStringLiteral("</body></html>");
  return html;
}

std::unique_ptr<QTextDocument> CriarDocumento(const TnDocumentoRelatorio& ADocumento) {
  auto doc = std::make_unique<QTextDocument>();
  QFont fonte(QStringLiteral("DejaVu Sans"));
  fonte.setStyleHint(QFont::SansSerif);
  fonte.setPointSizeF(8.5);
  doc->setDefaultFont(fonte);
  doc->setMetaInformation(QTextDocument::DocumentTitle, ADocumento.Titulo);
  doc->setHtml(GerarHtml(ADocumento));
  return doc;
}

void Imprimir(const TnDocumentoRelatorio& ADocumento, QPagedPaintDevice& ADispositivo) {
  std::unique_ptr<QTextDocument> doc = CriarDocumento(ADocumento);
  // Laid out for the device itself, so that point sizes come out at its resolution.
  doc->documentLayout()->setPaintDevice(&ADispositivo);
  const QRect area = ADispositivo.pageLayout().paintRectPixels(ADispositivo.logicalDpiX());
  const double rodape = ADispositivo.logicalDpiY() * 0.3;  // a line under the text of each page
  const QSizeF pagina(area.width(), area.height() - rodape);
  doc->setPageSize(pagina);
  const int paginas = doc->pageCount();
  QPainter p;
  if (!p.begin(&ADispositivo)) throw Exception(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
  QFont fonteRodape = doc->defaultFont();
  fonteRodape.setPointSizeF(7);
  for (int i = 0; i < paginas; ++i) {
    if (i > 0) ADispositivo.newPage();
    p.save();
    p.translate(0, -i * pagina.height());
    QAbstractTextDocumentLayout::PaintContext contexto;
    contexto.clip = QRectF(0, i * pagina.height(), pagina.width(), pagina.height());
    // the layout draws whole frames (a shaded record cut by the page break) past the clip it is given
    p.setClipRect(contexto.clip);
    doc->documentLayout()->draw(&p, contexto);
    p.restore();
    p.setFont(fonteRodape);
    const QRectF linha(0, pagina.height(), pagina.width(), rodape);
    p.drawText(linha, Qt::AlignLeft | Qt::AlignBottom, ADocumento.Titulo);
    p.drawText(linha, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
  }
  p.end();
}

void GerarPdf(const TnDocumentoRelatorio& ADocumento, const QString& AArquivo) {
  QSaveFile arquivo(AArquivo);
  if (!arquivo.open(QIODevice::WriteOnly)) ErroGravar(AArquivo, arquivo.errorString());
  {
    QPdfWriter pdf(&arquivo);
    pdf.setTitle(ADocumento.Titulo);
    pdf.setCreator(QStringLiteral("KIV"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    pdf.setResolution(300);
    Imprimir(ADocumento, pdf);
  }
  if (!arquivo.commit()) ErroGravar(AArquivo, arquivo.errorString());
}

QStringList LinhasCsv(const TnDocumentoRelatorio& ADocumento) {
  QStringList r;
  LinhasCsvDocumento(ADocumento, [&r](const QStringList& ACelulas) { r << Ncsv::Linha(ACelulas); });
  return r;
}

void GerarCsv(const TnDocumentoRelatorio& ADocumento, const QString& AArquivo) {
  Ncsv::TnArquivoCsv arquivo(AArquivo);
  LinhasCsvDocumento(ADocumento, [&arquivo](const QStringList& ACelulas) {
    if (ACelulas.isEmpty())
      arquivo.EscreverLinhaVazia();
    else
      arquivo.EscreverLinha(ACelulas);
  });
  arquivo.Concluir();
}

}  // namespace Nrelatorio
