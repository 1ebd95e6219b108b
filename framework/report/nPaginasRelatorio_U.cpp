#include "report/nPaginasRelatorio_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "report/nDocumentoRelatorio_U.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kDpi = TnPaginasRelatorio::PontosPorPolegada;
constexpr double Pt(double APontos) { return APontos * kDpi / 72.0; }
constexpr double Mm(double AMilimetros) { return AMilimetros * kDpi / 25.4; }

constexpr double kMargemMm = 12;             // of the sheet, on every side
constexpr double kMargem = Mm(kMargemMm);
constexpr double kRodape = 0.3 * kDpi;       // the page's foot: the title, the issue time and the page number
constexpr double kFolgaH = Pt(1.5);          // a cell's text from its sides
constexpr double kFolgaV = Pt(1);            // and from its top and bottom
constexpr double kRecuoDetalhe = Pt(12);     // the rows of a row's details stand in by this much
constexpr double kRecuoNivel = Pt(6);        // each inner group's heading, by this much more
constexpr double kAntesDaFicha = Pt(6);      // space above each record
constexpr double kAntesDaBanda = Pt(4.5);    // and above a band's title
constexpr double kLarguraRotulo = 0.22;      // share of a record's width its captions take

enum TnFonte : quint8 { fNormal, fNegrito, fItalico, fTitulo, fPequena, fEscritorio, fQuantidade };

// The report's fonts at the layout's resolution. Sized in dots, so that a text measures the same on every device
// and the pages of the preview are those of the PDF and the printer.
class TnTipografia {
public:
  TnTipografia() {
    const auto fonte = [](double APontos, bool ANegrito, bool AItalico) {
      QFont f(QStringLiteral("DejaVu Sans"));
      f.setStyleHint(QFont::SansSerif);
      f.setPixelSize(qRound(Pt(APontos)));
      f.setBold(ANegrito);
      f.setItalic(AItalico);
      f.setHintingPreference(QFont::PreferNoHinting);
      return f;
    };
    FFontes = {fonte(8.5, false, false), fonte(8.5, true, false), fonte(8.5, false, true), fonte(14, true, false),
               fonte(7, false, false),   fonte(10, true, false)};
    for (const QFont& f : FFontes) FMetricas.emplace_back(f);
  }

  const QFont& Fonte(TnFonte AFonte) const { return FFontes[AFonte]; }
  const QFontMetricsF& Metrica(TnFonte AFonte) const { return FMetricas[size_t(AFonte)]; }
  double Passo(TnFonte AFonte) const { return Metrica(AFonte).lineSpacing(); }
  // Measuring a text shapes it, the dearest step of laying a page out; a report repeats its captions, names and dates
  // on every page, and its pages are laid out twice (counted, then drawn): each text is measured once. The widths
  // kept are bounded, for a report of a year's rows.
  double Avanco(TnFonte AFonte, const QString& ATexto) const {
    QHash<QString, double>& medidos = FAvancos[AFonte];
    if (const auto i = medidos.constFind(ATexto); i != medidos.cend()) return *i;
    if (medidos.size() >= kAvancosGuardados) medidos.clear();
    const double avanco = Metrica(AFonte).horizontalAdvance(ATexto);
    medidos.insert(ATexto, avanco);
    return avanco;
  }

  // A text in one line: no line break of its own and not wider than the room.
  static bool TemQuebra(const QString& ATexto) {
    return ATexto.contains(u'\n') || ATexto.contains(u'\r') || ATexto.contains(QChar::LineSeparator);
  }
  // The text as QTextLayout breaks it: its own line breaks as line separators.
  static QString ParaLayout(QString ATexto) {
    ATexto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ATexto.replace(u'\r', u'\n');
    ATexto.replace(u'\n', QChar::LineSeparator);
    return ATexto;
  }
  // Lays out a text that wraps in ALargura, each line a line step below the one before; its line count.
  int Quebrar(QTextLayout& ALayout, TnFonte AFonte, double ALargura, Qt::Alignment AAlinhamento) const {
    QTextOption opcao(AAlinhamento);
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ALayout.setTextOption(opcao);
    ALayout.beginLayout();
    int n = 0;
    for (QTextLine linha = ALayout.createLine(); linha.isValid(); linha = ALayout.createLine()) {
      linha.setLineWidth(ALargura);
      linha.setPosition(QPointF(0, n * Passo(AFonte)));
      ++n;
    }
    ALayout.endLayout();
    return std::max(n, 1);
  }

private:
  static constexpr qsizetype kAvancosGuardados = 8192;  // a font's

  std::array<QFont, fQuantidade> FFontes;
  std::vector<QFontMetricsF> FMetricas;
  mutable std::array<QHash<QString, double>, fQuantidade> FAvancos;
};

// ---- what a page holds ----------------------------------------------------------------------------------------------

struct TnCelula {
  QString Texto;
  double X = 0, Largura = 0;  // from the item's left
  Qt::Alignment Alinhamento = Qt::AlignLeft;
  TnFonte Fonte = fNormal;
  int Linhas = 1;
  double Avanco = 0;  // the text's width, when it takes one line
};

// One line of the layout: a paragraph, a table row, a heading, a record's line, a total, a rule.
struct TnItem {
  double X = 0, Largura = 0;  // from the text area's left
  double Margem = 0;          // blank above it, left out at the top of a page
  double Altura = 0;
  double Passo = 0;           // of its lines, where a part of it may end on a page
  QColor Fundo;
  bool Regua = false;
  bool ManterComProximo = false;  // a heading: on the same page as what it heads
  std::vector<TnCelula> Celulas;

  void Iniciar(double AX, double ALargura, double AMargem = 0) {
    X = AX;
    Largura = ALargura;
    Margem = AMargem;
    Altura = Passo = 0;
    Fundo = QColor();
    Regua = ManterComProximo = false;
    Celulas.clear();
  }
  TnCelula& Celula(const QString& ATexto, double AX, double ALargura, TnFonte AFonte = fNormal,
                   Qt::Alignment AAlinhamento = Qt::AlignLeft) {
    TnCelula& c = Celulas.emplace_back();
    c.Texto = ATexto;
    c.X = AX;
    c.Largura = ALargura;
    c.Fonte = AFonte;
    c.Alinhamento = AAlinhamento;
    return c;
  }
};

// ---- the bands, prepared once -----------------------------------------------------------------------------------------

QString TextoTotal(double AValor) {
  if (std::floor(AValor) == AValor && std::abs(AValor) < 1e15) return QString::number(static_cast<qint64>(AValor));
  return QString::number(AValor, 'f', 2);
}

struct TnColunaPreparada {
  const TnColunaRelatorio* Definicao = nullptr;
  int Campo = -1;
  QString Titulo;
  double X = 0, Largura = 0;  // from the band's left
  Qt::Alignment Alinhamento = Qt::AlignLeft;
};

// Some rows of a band, in order: a band's own, or a detail band's of one master row.
struct TnTrechoLinhas {
  const TnBookmark* Inicio = nullptr;
  int Tamanho = 0;
  int size() const { return Tamanho; }
  bool isEmpty() const { return Tamanho == 0; }
  TnBookmark at(int AIndice) const { return Inicio[AIndice]; }
};

// A detail band's rows ordered by the key of their master row (in the dataset's order within a key), with the keys
// beside them: the rows of a master row are found by a binary search, without a list per key. An integer key is
// kept as a number, any other as its text.
class TnIndiceDetalhe {
public:
  void Montar(TnClientDataSet& ADataSet, int ACampo, QVector<TnBookmark> ALinhas, InProgresso* AProgresso) {
    FLinhas = std::move(ALinhas);
    FInteiro = nEhTipoInteiro(ADataSet.Fields(ACampo).DataType());
    TnProgressoNulo semProgresso;
    TnLacoRelatorio laco(AProgresso ? *AProgresso : semProgresso, QStringLiteral("Preparando as páginas do relatório..."),
                         FLinhas.size());
    if (FInteiro) Ordenar(ADataSet, ACampo, laco, FInteiros, [](const QVariant& v) { return v.toLongLong(); });
    else Ordenar(ADataSet, ACampo, laco, FTextos, [](const QVariant& v) { return v.toString(); });
  }
  TnTrechoLinhas Linhas(const QVariant& AChave) const {
    if (AChave.isNull()) return {};
    return FInteiro ? Trecho(FInteiros, AChave.toLongLong()) : Trecho(FTextos, AChave.toString());
  }

private:
  template <class T, class F>
  void Ordenar(TnClientDataSet& ADataSet, int ACampo, TnLacoRelatorio& ALaco, std::vector<T>& AChaves, F AChave) {
    AChaves.reserve(size_t(FLinhas.size()));
    for (const TnBookmark linha : FLinhas) {
      ALaco.Passo();
      AChaves.push_back(AChave(ADataSet.ValorLinha(linha, ACampo)));
    }
    // a query's details usually come in the order of their master: then nothing is sorted
    if (std::is_sorted(AChaves.begin(), AChaves.end())) return;
    std::vector<int> ordem(AChaves.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = int(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&AChaves](int a, int b) { return AChaves[size_t(a)] < AChaves[size_t(b)]; });
    std::vector<T> chaves(AChaves.size());
    QVector<TnBookmark> linhas(FLinhas.size());
    for (size_t i = 0; i < ordem.size(); ++i) {
      chaves[i] = std::move(AChaves[size_t(ordem[i])]);
      linhas[qsizetype(i)] = FLinhas[ordem[i]];
    }
    AChaves = std::move(chaves);
    FLinhas = std::move(linhas);
  }
  template <class T>
  TnTrechoLinhas Trecho(const std::vector<T>& AChaves, const T& AChave) const {
    const auto [de, ate] = std::equal_range(AChaves.begin(), AChaves.end(), AChave);
    if (de == ate) return {};
    return {FLinhas.constData() + (de - AChaves.begin()), int(ate - de)};
  }

  QVector<TnBookmark> FLinhas;
  bool FInteiro = false;
  std::vector<qint64> FInteiros;
  std::vector<QString> FTextos;
};

struct TnBandaPreparada {
  const TnBandaRelatorio* Definicao = nullptr;
  TnClientDataSet* DataSet = nullptr;
  double Recuo = 0, Largura = 0;
  std::vector<TnColunaPreparada> Colunas;
  std::vector<int> CamposGrupo;
  bool TemTotal = false;
  int CampoMestre = -1;
  std::vector<std::unique_ptr<TnBandaPreparada>> Detalhes;
  QVector<TnBookmark> Linhas;  // a band of the document: its rows
  TnIndiceDetalhe PorChave;    // a detail band: its rows by the key of their master row

  bool Ficha() const { return Definicao->Ficha; }
  int Niveis() const { return int(CamposGrupo.size()); }
  int NumColunas() const { return int(Colunas.size()); }
  TnTrechoLinhas Todas() const { return {Linhas.constData(), int(Linhas.size())}; }
};

// Shares of the width: a column's percent, and what the percents leave shared among the columns without one.
void Distribuir(std::vector<TnColunaPreparada>& AColunas, double ALargura) {
  double fixas = 0;
  int livres = 0;
  for (const TnColunaPreparada& c : AColunas) {
    if (c.Definicao->Largura > 0) fixas += c.Definicao->Largura;
    else ++livres;
  }
  // percents over the whole (or leaving nothing to the free columns) are taken as proportions
  const double escala = fixas <= 0 ? 0 : (livres == 0 ? 100.0 / fixas : std::min(1.0, 90.0 / fixas));
  const double resto = livres == 0 ? 0 : (100.0 - fixas * escala) / livres;
  double x = 0;
  for (TnColunaPreparada& c : AColunas) {
    c.X = x;
    c.Largura = ALargura * (c.Definicao->Largura > 0 ? c.Definicao->Largura * escala : resto) / 100.0;
    x += c.Largura;
  }
}

std::unique_ptr<TnBandaPreparada> Preparar(const TnBandaRelatorio& ABanda, double ARecuo, double ALargura,
                                           bool ADetalhe, InProgresso* AProgresso) {
  if (!ABanda.DataSet) throw Exception(QStringLiteral("Banda de relatório sem conjunto de dados."));
  auto b = std::make_unique<TnBandaPreparada>();
  TnClientDataSet& ds = *ABanda.DataSet;
  b->Definicao = &ABanda;
  b->DataSet = &ds;
  b->Recuo = ARecuo;
  b->Largura = ALargura;
  for (const TnColunaRelatorio& c : ABanda.Colunas) {
    TnColunaPreparada& p = b->Colunas.emplace_back();
    p.Definicao = &c;
    const TnField& campo = ds.FieldByName(c.Campo);
    p.Campo = campo.Index();
    p.Titulo = c.Titulo.isEmpty() ? campo.Rotulo() : c.Titulo;
    switch (c.Alinhamento) {
      case TnAlinhamentoRelatorio::Esquerda: p.Alinhamento = Qt::AlignLeft; break;
      case TnAlinhamentoRelatorio::Direita: p.Alinhamento = Qt::AlignRight; break;
      case TnAlinhamentoRelatorio::Centro: p.Alinhamento = Qt::AlignHCenter; break;
      case TnAlinhamentoRelatorio::Automatico:
        // a text the column makes is text, whatever the field it reads
        p.Alinhamento = !c.Texto && nEhTipoNumero(campo.DataType()) ? Qt::AlignRight : Qt::AlignLeft;
        break;
    }
    b->TemTotal = b->TemTotal || c.Total != TnTotalRelatorio::Nenhum;
  }
  Distribuir(b->Colunas, ALargura);
  for (const QString& g : ABanda.Grupos) b->CamposGrupo.push_back(ds.FieldByName(g).Index());
  if (!ADetalhe) {
    b->Linhas = Nrelatorio::LinhasDaBanda(ABanda, false, AProgresso);
  } else {
    // once per report: each master row finds its details by key
    b->PorChave.Montar(ds, ds.FieldByName(ABanda.CampoDetalhe).Index(), Nrelatorio::LinhasDaBanda(ABanda, true, AProgresso),
                       AProgresso);
  }
  if (!ABanda.Detalhes.empty()) {
    b->CampoMestre = ds.FieldByName(ABanda.CampoMestre).Index();
    for (const TnBandaRelatorio& d : ABanda.Detalhes)
      b->Detalhes.push_back(Preparar(d, ARecuo + kRecuoDetalhe, ALargura - kRecuoDetalhe, true, AProgresso));
  }
  return b;
}

QString TextoCelula(TnClientDataSet& ADataSet, const TnColunaPreparada& AColuna) {
  if (AColuna.Definicao->Texto) return AColuna.Definicao->Texto(ADataSet);
  const TnField& campo = ADataSet.Fields(AColuna.Campo);
  return campo.IsNull() ? QString() : campo.DisplayText();
}

// ---- where the layout stands --------------------------------------------------------------------------------------

// What a band prints next. A table: its title, its header, then per row the totals of the groups it closes, the
// headings of those it opens, the row and its details; after the last row the groups' and the band's totals. A
// record band: per row its lines and its details.
enum class TnFase : quint8 {
  Titulo,
  Vazio,
  Cabecalho,
  ProximaLinha,
  FecharGrupos,
  AbrirGrupos,
  Linha,
  Ficha,
  Detalhes,
  FecharFim,
  TotalGeral,
  Fim
};

struct TnQuadro {
  const TnBandaPreparada* Banda = nullptr;
  TnTrechoLinhas Linhas;
  int Linha = -1;  // the row being printed
  TnFase Fase = TnFase::Titulo;
  int Sub = 0;     // the group level, the record's column or the detail band the phase is at
  int Nivel = 0;   // the first group level the row changes
  int LinhasFicha = 0;  // lines of the record printed
  std::vector<QString> Grupos;  // the open groups' values
  std::vector<double> Totais;   // per group level and, last, the band's: one value per column
};

struct TnEstado {
  int Cabecalho = 0;  // the next line of the document's heading
  int Banda = 0;      // the document's band being printed
  std::vector<TnQuadro> Pilha;  // that band, and the detail bands open under its rows
  double Feito = 0;   // the part of the next item shown on earlier pages (an item taller than a page)
};

// The rows the layout stands on, fixed in their datasets while a line's texts are read (a column's text may read
// the master's row), let go on every way out.
class TnLinhasFixas {
public:
  explicit TnLinhasFixas(const TnEstado& AEstado) {
    for (const TnQuadro& q : AEstado.Pilha) {
      if (q.Linha < 0 || q.Linha >= q.Linhas.size()) continue;
      q.Banda->DataSet->FixarLinha(q.Linhas.at(q.Linha));
      FFixados.append(q.Banda->DataSet);
    }
  }
  ~TnLinhasFixas() {
    for (auto it = FFixados.rbegin(); it != FFixados.rend(); ++it) (*it)->SoltarLinha();
  }
  TnLinhasFixas(const TnLinhasFixas&) = delete;
  TnLinhasFixas& operator=(const TnLinhasFixas&) = delete;

private:
  QVarLengthArray<TnClientDataSet*, 4> FFixados;
};

}  // namespace

// ---- the layout ---------------------------------------------------------------------------------------------------

struct TnPaginasRelatorio::Impl {
  const TnDocumentoRelatorio& Documento;
  QSizeF Area;
  double AlturaTexto = 0;
  TnTipografia Tipos;
  std::vector<TnItem> Cabecalho;
  std::vector<std::unique_ptr<TnBandaPreparada>> Bandas;
  std::vector<TnEstado> Inicios;  // where each page laid out starts
  TnEstado Proxima;               // where the next page to lay out starts
  bool Fim = false;
  TnItem Item, Seguinte;          // the lines being placed, kept to reuse their room
  // From the first rows: the layout may not stand on the last row of the document's first band (nor past it), and
  // it came there (the page that did is not laid out).
  bool Primeiras = false;
  bool NoLimite = false;

  Impl(const TnDocumentoRelatorio& ADocumento, InProgresso* AProgresso, bool APrimeiras)
      : Documento(ADocumento), Area(AreaA4()), AlturaTexto(Area.height() - kRodape), Primeiras(APrimeiras) {
    MontarCabecalho();
    for (const TnBandaRelatorio& b : ADocumento.Bandas) Bandas.push_back(Preparar(b, 0, Area.width(), false, AProgresso));
  }

  // Heights of an item's cells and of the item, as its texts wrap in their columns.
  void Medir(TnItem& AItem) const {
    double maior = 0;
    for (TnCelula& c : AItem.Celulas) {
      const double largura = c.Largura - 2 * kFolgaH;
      c.Linhas = 1;
      c.Avanco = 0;
      if (!c.Texto.isEmpty()) {
        if (!TnTipografia::TemQuebra(c.Texto)) c.Avanco = Tipos.Avanco(c.Fonte, c.Texto);
        if (TnTipografia::TemQuebra(c.Texto) || c.Avanco > largura) {
          QTextLayout layout(TnTipografia::ParaLayout(c.Texto), Tipos.Fonte(c.Fonte));
          c.Linhas = Tipos.Quebrar(layout, c.Fonte, largura, c.Alinhamento);
        }
      }
      const double passo = Tipos.Passo(c.Fonte);
      AItem.Passo = std::max(AItem.Passo, passo);
      maior = std::max(maior, c.Linhas * passo);
    }
    if (!AItem.Regua) AItem.Altura = maior + 2 * kFolgaV;
  }

  void MontarCabecalho() {
    const auto paragrafo = [this](const QString& ATexto, TnFonte AFonte, double AMargem) {
      TnItem& i = Cabecalho.emplace_back();
      i.Iniciar(0, Area.width(), AMargem);
      i.Celula(ATexto, 0, Area.width(), AFonte);
      Medir(i);
    };
    if (!Documento.Escritorio.isEmpty()) paragrafo(Documento.Escritorio, fEscritorio, 0);
    paragrafo(Documento.Titulo, fTitulo, Documento.Escritorio.isEmpty() ? 0 : Pt(2));
    if (!Documento.Subtitulo.isEmpty()) paragrafo(Documento.Subtitulo, fNormal, Pt(2));
    QString emitido = Emitido();
    if (!Documento.Emissor.isEmpty()) emitido += QStringLiteral(" por ") + Documento.Emissor;
    if (!emitido.isEmpty()) paragrafo(emitido, fPequena, Pt(2));
    // the parameters in two columns: the captions as wide as the widest
    double rotulo = 0;
    for (const auto& [caption, valor] : Documento.Parametros)
      if (!valor.trimmed().isEmpty()) rotulo = std::max(rotulo, Tipos.Avanco(fItalico, caption + u':'));
    rotulo += 2 * kFolgaH + Pt(3);
    bool primeiro = true;
    for (const auto& [caption, valor] : Documento.Parametros) {
      if (valor.trimmed().isEmpty()) continue;
      TnItem& i = Cabecalho.emplace_back();
      i.Iniciar(0, Area.width(), primeiro ? Pt(3) : 0);
      i.Celula(caption + u':', 0, rotulo, fItalico);
      i.Celula(valor, rotulo, Area.width() - rotulo);
      Medir(i);
      primeiro = false;
    }
    TnItem& regua = Cabecalho.emplace_back();
    regua.Iniciar(0, Area.width(), Pt(2));
    regua.Regua = true;
    regua.Altura = Pt(8);
  }

  // ---- the lines of a band

  void ItemTitulo(TnItem& AItem, const TnBandaPreparada& ABanda) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura, kAntesDaBanda);
    AItem.Celula(ABanda.Definicao->Titulo, 0, ABanda.Largura, fNegrito);
    AItem.ManterComProximo = true;
    Medir(AItem);
  }

  void ItemVazio(TnItem& AItem, const TnBandaPreparada& ABanda) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura, Pt(2));
    AItem.Celula(ABanda.Definicao->TextoVazio, 0, ABanda.Largura, fItalico);
    Medir(AItem);
  }

  void ItemCabecalho(TnItem& AItem, const TnBandaPreparada& ABanda) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura, Pt(1));
    AItem.Fundo = QColor(0xd9, 0xd9, 0xd9);
    AItem.ManterComProximo = true;
    for (const TnColunaPreparada& c : ABanda.Colunas) AItem.Celula(c.Titulo, c.X, c.Largura, fNegrito, c.Alinhamento);
    Medir(AItem);
  }

  void ItemGrupo(TnItem& AItem, const TnBandaPreparada& ABanda, int ANivel) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura);
    AItem.Fundo = ANivel == 0 ? QColor(0xec, 0xec, 0xec) : QColor(0xf5, 0xf5, 0xf5);
    AItem.ManterComProximo = true;
    TnClientDataSet& ds = *ABanda.DataSet;
    const TnBandaRelatorio& d = *ABanda.Definicao;
    QString texto;
    if (d.TextoGrupo) {
      texto = d.TextoGrupo(ds, ANivel);
    } else {
      const TnField& campo = ds.Fields(ABanda.CamposGrupo[size_t(ANivel)]);
      texto = campo.Rotulo() + QStringLiteral(": ") + (campo.IsNull() ? QString() : campo.DisplayText());
    }
    const double recuo = ANivel * kRecuoNivel;
    AItem.Celula(texto, recuo, ABanda.Largura - recuo, fNegrito);
    Medir(AItem);
  }

  void ItemLinha(TnItem& AItem, const TnBandaPreparada& ABanda) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura);
    for (const TnColunaPreparada& c : ABanda.Colunas)
      AItem.Celula(TextoCelula(*ABanda.DataSet, c), c.X, c.Largura, fNormal, c.Alinhamento);
    Medir(AItem);
  }

  void ItemFicha(TnItem& AItem, const TnBandaPreparada& ABanda, const TnColunaPreparada& AColuna, const QString& ATexto,
                 bool APrimeira) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura, APrimeira ? kAntesDaFicha : 0);
    AItem.Fundo = QColor(0xf2, 0xf2, 0xf2);
    const double rotulo = ABanda.Largura * kLarguraRotulo;
    AItem.Celula(AColuna.Titulo + u':', 0, rotulo, fNegrito);
    AItem.Celula(ATexto, rotulo, ABanda.Largura - rotulo);
    Medir(AItem);
  }

  // The label in the first column, before its total when that column has one.
  void ItemTotal(TnItem& AItem, const TnBandaPreparada& ABanda, const double* AValores, bool AGeral) const {
    AItem.Iniciar(ABanda.Recuo, ABanda.Largura);
    AItem.Fundo = AGeral ? QColor(0xd9, 0xd9, 0xd9) : QColor(0xf5, 0xf5, 0xf5);
    const QString rotulo = AGeral ? ABanda.Definicao->TextoTotalGeral : ABanda.Definicao->TextoTotal;
    for (int i = 0; i < ABanda.NumColunas(); ++i) {
      const TnColunaPreparada& c = ABanda.Colunas[size_t(i)];
      QString texto;
      if (c.Definicao->Total != TnTotalRelatorio::Nenhum)
        texto = (i == 0 ? rotulo + u' ' : QString()) + TextoTotal(AValores[i]);
      else if (i == 0)
        texto = rotulo;
      AItem.Celula(texto, c.X, c.Largura, fNegrito, c.Alinhamento);
    }
    Medir(AItem);
  }

  // ---- walking the bands

  static TnQuadro NovoQuadro(const TnBandaPreparada& ABanda, TnTrechoLinhas ALinhas) {
    TnQuadro q;
    q.Banda = &ABanda;
    q.Linhas = ALinhas;
    q.Grupos.resize(size_t(ABanda.Niveis()));
    q.Totais.assign(size_t((ABanda.Niveis() + 1) * ABanda.NumColunas()), 0.0);
    return q;
  }

  // Whether, from the first rows, the layout would need the band's rows up to AAte (the count), or what follows them,
  // where the band is the document's and that reaches its last row read: NoLimite then.
  bool AlemDasPrimeiras(const TnEstado& AEstado, const TnQuadro& AQuadro, int AAte) {
    if (!Primeiras || &AQuadro != &AEstado.Pilha.front() || AAte < AQuadro.Linhas.size()) return false;
    NoLimite = true;
    return true;
  }

  static TnFase DepoisDoTitulo(const TnQuadro& AQuadro) {
    if (AQuadro.Linhas.isEmpty()) return TnFase::Vazio;
    return AQuadro.Banda->Ficha() ? TnFase::ProximaLinha : TnFase::Cabecalho;
  }

  // The next item of the layout into AItem; false at the end of the document. Steps that print nothing (a new row, a
  // band without title, empty record lines) are passed here, so the state stands on the item afterwards and a
  // second call gives the same one.
  bool Atual(TnEstado& AEstado, TnItem& AItem) {
    for (;;) {
      if (AEstado.Cabecalho < int(Cabecalho.size())) {
        AItem = Cabecalho[size_t(AEstado.Cabecalho)];
        return true;
      }
      if (AEstado.Pilha.empty()) {
        if (AEstado.Banda >= int(Bandas.size())) return false;
        const TnBandaPreparada& b = *Bandas[size_t(AEstado.Banda)];
        AEstado.Pilha.push_back(NovoQuadro(b, b.Todas()));
      }
      TnQuadro& q = AEstado.Pilha.back();
      const TnBandaPreparada& b = *q.Banda;
      const TnBandaRelatorio& d = *b.Definicao;
      switch (q.Fase) {
        case TnFase::Titulo:
          if (!d.Titulo.isEmpty()) {
            ItemTitulo(AItem, b);
            return true;
          }
          q.Fase = DepoisDoTitulo(q);
          continue;
        case TnFase::Vazio:
          if (AlemDasPrimeiras(AEstado, q, 0)) return false;
          if (!d.TextoVazio.isEmpty()) {
            ItemVazio(AItem, b);
            return true;
          }
          q.Fase = TnFase::Fim;
          continue;
        case TnFase::Cabecalho:
          ItemCabecalho(AItem, b);
          return true;
        case TnFase::ProximaLinha: {
          if (AlemDasPrimeiras(AEstado, q, q.Linha + 2)) return false;
          if (q.Linha + 1 >= q.Linhas.size()) {
            q.Fase = b.Ficha() ? TnFase::Fim : TnFase::FecharFim;
            q.Sub = b.Niveis() - 1;
            continue;
          }
          ++q.Linha;
          if (b.Ficha()) {
            q.Fase = TnFase::Ficha;
            q.Sub = q.LinhasFicha = 0;
            continue;
          }
          const TnBookmark linha = q.Linhas.at(q.Linha);
          q.Nivel = b.Niveis();
          for (int n = 0; n < b.Niveis(); ++n)
            if (q.Linha == 0 || b.DataSet->ValorLinha(linha, b.CamposGrupo[size_t(n)]).toString() != q.Grupos[size_t(n)]) {
              q.Nivel = n;
              break;
            }
          const bool fecha = q.Linha > 0 && q.Nivel < b.Niveis() && d.TotalPorGrupo && b.TemTotal;
          q.Fase = fecha ? TnFase::FecharGrupos : TnFase::AbrirGrupos;
          q.Sub = fecha ? b.Niveis() - 1 : q.Nivel;
          continue;
        }
        case TnFase::FecharGrupos:
          if (q.Sub < q.Nivel) {
            q.Fase = TnFase::AbrirGrupos;
            q.Sub = q.Nivel;
            continue;
          }
          ItemTotal(AItem, b, &q.Totais[size_t(q.Sub * b.NumColunas())], false);
          return true;
        case TnFase::AbrirGrupos:
          if (q.Sub >= b.Niveis()) {
            q.Fase = TnFase::Linha;
            continue;
          }
          {
            const TnLinhasFixas fixas(AEstado);
            ItemGrupo(AItem, b, q.Sub);
          }
          return true;
        case TnFase::Linha: {
          const TnLinhasFixas fixas(AEstado);
          ItemLinha(AItem, b);
          return true;
        }
        case TnFase::Ficha: {
          const TnLinhasFixas fixas(AEstado);
          for (; q.Sub < b.NumColunas(); ++q.Sub) {
            const TnColunaPreparada& c = b.Colunas[size_t(q.Sub)];
            const QString texto = TextoCelula(*b.DataSet, c);
            if (texto.trimmed().isEmpty()) continue;
            ItemFicha(AItem, b, c, texto, q.LinhasFicha == 0);
            return true;
          }
          q.Fase = TnFase::Detalhes;
          q.Sub = 0;
          continue;
        }
        case TnFase::Detalhes: {
          if (q.Sub >= int(b.Detalhes.size())) {
            q.Fase = TnFase::ProximaLinha;
            continue;
          }
          const TnBandaPreparada& detalhe = *b.Detalhes[size_t(q.Sub)];
          const TnTrechoLinhas linhas = detalhe.PorChave.Linhas(b.DataSet->ValorLinha(q.Linhas.at(q.Linha), b.CampoMestre));
          ++q.Sub;
          // q is not to be touched after this: the stack may move
          AEstado.Pilha.push_back(NovoQuadro(detalhe, linhas));
          continue;
        }
        case TnFase::FecharFim:
          if (!d.TotalPorGrupo || !b.TemTotal || q.Sub < 0) {
            q.Fase = TnFase::TotalGeral;
            continue;
          }
          ItemTotal(AItem, b, &q.Totais[size_t(q.Sub * b.NumColunas())], false);
          return true;
        case TnFase::TotalGeral:
          if (d.TotalGeral && b.TemTotal) {
            ItemTotal(AItem, b, &q.Totais[size_t(b.Niveis() * b.NumColunas())], true);
            return true;
          }
          q.Fase = TnFase::Fim;
          continue;
        case TnFase::Fim:
          AEstado.Pilha.pop_back();
          if (AEstado.Pilha.empty()) ++AEstado.Banda;
          continue;
      }
    }
  }

  // Past the item Atual gave: a row's values join the totals, an opened group starts its own.
  void Avancar(TnEstado& AEstado) const {
    AEstado.Feito = 0;
    if (AEstado.Cabecalho < int(Cabecalho.size())) {
      ++AEstado.Cabecalho;
      return;
    }
    TnQuadro& q = AEstado.Pilha.back();
    const TnBandaPreparada& b = *q.Banda;
    switch (q.Fase) {
      case TnFase::Titulo: q.Fase = DepoisDoTitulo(q); break;
      case TnFase::Vazio: q.Fase = TnFase::Fim; break;
      case TnFase::Cabecalho: q.Fase = TnFase::ProximaLinha; break;
      case TnFase::FecharGrupos:
      case TnFase::FecharFim: --q.Sub; break;
      case TnFase::AbrirGrupos: {
        q.Grupos[size_t(q.Sub)] = b.DataSet->ValorLinha(q.Linhas.at(q.Linha), b.CamposGrupo[size_t(q.Sub)]).toString();
        const auto inicio = q.Totais.begin() + q.Sub * b.NumColunas();
        std::fill(inicio, inicio + b.NumColunas(), 0.0);
        ++q.Sub;
        break;
      }
      case TnFase::Linha: {
        const TnBookmark linha = q.Linhas.at(q.Linha);
        for (int i = 0; i < b.NumColunas(); ++i) {
          const TnColunaPreparada& c = b.Colunas[size_t(i)];
          if (c.Definicao->Total == TnTotalRelatorio::Nenhum) continue;
          const double v = c.Definicao->Total == TnTotalRelatorio::Contagem ? 1.0
                                                                             : b.DataSet->ValorLinha(linha, c.Campo).toDouble();
          for (int n = 0; n <= b.Niveis(); ++n) q.Totais[size_t(n * b.NumColunas() + i)] += v;
        }
        q.Fase = TnFase::Detalhes;
        q.Sub = 0;
        break;
      }
      case TnFase::Ficha:
        ++q.Sub;
        ++q.LinhasFicha;
        break;
      case TnFase::TotalGeral: q.Fase = TnFase::Fim; break;
      case TnFase::ProximaLinha:
      case TnFase::Detalhes:
      case TnFase::Fim: break;  // never stand on an item
    }
  }

  // The height of the items a heading keeps on its page: what follows it, up to the first that is no heading.
  double AlturaSeguintes(const TnEstado& AEstado) {
    TnEstado adiante = AEstado;
    Avancar(adiante);
    double r = 0;
    for (int i = 0; i < 3 && Atual(adiante, Seguinte); ++i) {
      r += Seguinte.Margem + Seguinte.Altura;
      if (!Seguinte.ManterComProximo) break;
      Avancar(adiante);
    }
    return r;
  }

  // A table whose rows the page goes on with: its column headings come again at the top.
  static bool ContinuaTabela(const TnQuadro& AQuadro) {
    if (AQuadro.Banda->Ficha()) return false;
    switch (AQuadro.Fase) {
      case TnFase::Titulo:
      case TnFase::Vazio:
      case TnFase::Cabecalho:
      case TnFase::Fim: return false;
      default: return true;
    }
  }

  // Lays out one page from AEstado, which then stands where the next page begins; draws it with APintor when given.
  // False when the document ends on this page.
  bool Pagina(TnEstado& AEstado, QPainter* APintor, int ANumero, int ATotal) {
    double y = 0;
    if (APintor) {
      APintor->setPen(Qt::black);
      APintor->setBrush(Qt::NoBrush);
    }
    for (const TnQuadro& q : AEstado.Pilha) {
      if (!ContinuaTabela(q)) continue;
      ItemCabecalho(Seguinte, *q.Banda);
      if (APintor) Desenhar(*APintor, Seguinte, y, 0, Seguinte.Altura);
      y += Seguinte.Altura;
    }
    bool vazia = true;
    while (Atual(AEstado, Item)) {
      const double margem = vazia ? 0 : Item.Margem;
      const double altura = margem + Item.Altura - AEstado.Feito;
      const double exigida = altura + (Item.ManterComProximo && !vazia ? AlturaSeguintes(AEstado) : 0);
      if (!vazia && y + exigida > AlturaTexto) break;
      if (y + altura > AlturaTexto) {
        // Taller than what a page holds: the lines that fit here, the rest at the top of the next page.
        const double espaco = AlturaTexto - y - margem;
        const double passo = Item.Passo > 0 ? Item.Passo : espaco;
        double ate = kFolgaV + std::floor((AEstado.Feito + espaco - kFolgaV) / passo) * passo;
        if (ate <= AEstado.Feito) ate = AEstado.Feito + std::max(espaco, passo);
        if (APintor) Desenhar(*APintor, Item, y + margem, AEstado.Feito, ate - AEstado.Feito);
        AEstado.Feito = ate;
        break;
      }
      if (APintor) Desenhar(*APintor, Item, y + margem, AEstado.Feito, Item.Altura - AEstado.Feito);
      y += altura;
      vazia = false;
      Avancar(AEstado);
    }
    if (APintor) Rodape(*APintor, ANumero, ATotal);
    return Atual(AEstado, Item);
  }

  // ---- drawing

  // The part of AItem from ADesde, AAltura high, at AY of the page.
  void Desenhar(QPainter& APintor, const TnItem& AItem, double AY, double ADesde, double AAltura) const {
    const double topo = AY - ADesde;
    const QRectF visivel(AItem.X, AY, AItem.Largura, AAltura);
    const bool parte = ADesde > 0 || AAltura < AItem.Altura;
    if (parte) {
      APintor.save();
      APintor.setClipRect(visivel);
    }
    if (AItem.Fundo.isValid()) APintor.fillRect(visivel, AItem.Fundo);
    if (AItem.Regua) {
      APintor.save();
      APintor.setPen(QPen(QColor(0x80, 0x80, 0x80), Pt(0.5)));
      APintor.drawLine(QPointF(AItem.X, topo + AItem.Altura / 2), QPointF(AItem.X + AItem.Largura, topo + AItem.Altura / 2));
      APintor.restore();
    }
    for (const TnCelula& c : AItem.Celulas) DesenharCelula(APintor, c, AItem.X, topo);
    if (parte) APintor.restore();
  }

  void DesenharCelula(QPainter& APintor, const TnCelula& ACelula, double AX, double ATopo) const {
    if (ACelula.Texto.isEmpty()) return;
    const double x = AX + ACelula.X + kFolgaH;
    const double largura = ACelula.Largura - 2 * kFolgaH;
    const double topo = ATopo + kFolgaV;
    APintor.setFont(Tipos.Fonte(ACelula.Fonte));
    if (ACelula.Linhas == 1 && !TnTipografia::TemQuebra(ACelula.Texto)) {
      double inicio = x;
      if (ACelula.Alinhamento & Qt::AlignRight) inicio = x + largura - ACelula.Avanco;
      else if (ACelula.Alinhamento & Qt::AlignHCenter) inicio = x + (largura - ACelula.Avanco) / 2;
      APintor.drawText(QPointF(inicio, topo + Tipos.Metrica(ACelula.Fonte).ascent()), ACelula.Texto);
      return;
    }
    QTextLayout layout(TnTipografia::ParaLayout(ACelula.Texto), Tipos.Fonte(ACelula.Fonte));
    Tipos.Quebrar(layout, ACelula.Fonte, largura, ACelula.Alinhamento);
    layout.draw(&APintor, QPointF(x, topo));
  }

  // "Emitido em" with the document's issue time, in the heading and in every page's foot; empty without one.
  QString Emitido() const {
    if (!Documento.Emissao.isValid()) return {};
    return QStringLiteral("Emitido em %1").arg(Documento.Emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
  }

  // The title on the left, cut where it would reach the issue time and the page's number on the right.
  void Rodape(QPainter& APintor, int ANumero, int ATotal) const {
    APintor.setFont(Tipos.Fonte(fPequena));
    const QRectF linha(0, AlturaTexto, Area.width(), kRodape);
    QString direita = ATotal > 0 ? QStringLiteral("Página %1 de %2").arg(ANumero).arg(ATotal)
                                 : QStringLiteral("Página %1 de …").arg(ANumero);
    if (const QString emitido = Emitido(); !emitido.isEmpty()) direita = emitido + QStringLiteral(" - ") + direita;
    const QFontMetricsF& metrica = Tipos.Metrica(fPequena);
    const double livre = Area.width() - metrica.horizontalAdvance(direita) - Pt(12);
    APintor.drawText(linha, Qt::AlignLeft | Qt::AlignBottom, metrica.elidedText(Documento.Titulo, Qt::ElideRight, livre));
    APintor.drawText(linha, Qt::AlignRight | Qt::AlignBottom, direita);
  }
};

// ---- the pages --------------------------------------------------------------------------------------------------------

QPageLayout TnPaginasRelatorio::Folha() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm), QPageLayout::Millimeter);
}

QSizeF TnPaginasRelatorio::AreaA4() { return QSizeF(Mm(210) - 2 * kMargem, Mm(297) - 2 * kMargem); }

void TnPaginasRelatorio::PosicionarPintor(QPainter& APintor, const QPagedPaintDevice& ADispositivo) {
  // in inches of the device's sheet; its painter starts at the top left of what it prints
  const QRectF pintavel = ADispositivo.pageLayout().paintRect(QPageLayout::Inch);
  const QSizeF area = AreaA4() / kDpi;
  QRectF destino(QPointF(kMargem, kMargem) / kDpi, area);
  double escala = 1;
  constexpr double kFolga = 1e-6;  // the millimetres of a layout read back in inches
  if (!pintavel.adjusted(-kFolga, -kFolga, kFolga, kFolga).contains(destino)) {
    escala = std::min({1.0, pintavel.width() / area.width(), pintavel.height() / area.height()});
    destino = QRectF(pintavel.left() + (pintavel.width() - area.width() * escala) / 2, pintavel.top(),
                     area.width() * escala, area.height() * escala);
  }
  const double dpiX = ADispositivo.logicalDpiX(), dpiY = ADispositivo.logicalDpiY();
  APintor.translate((destino.left() - pintavel.left()) * dpiX, (destino.top() - pintavel.top()) * dpiY);
  APintor.scale(escala * dpiX / kDpi, escala * dpiY / kDpi);
}

TnPaginasRelatorio::TnPaginasRelatorio(const TnDocumentoRelatorio& ADocumento, InProgresso* AProgresso,
                                       TnLinhas ALinhas)
    : D(std::make_unique<Impl>(ADocumento, AProgresso, ALinhas == TnLinhas::Primeiras)) {}

TnPaginasRelatorio::~TnPaginasRelatorio() = default;

bool TnPaginasRelatorio::Contar(int APaginas) {
  for (int i = 0; i < APaginas && !D->Fim && !D->NoLimite; ++i) {
    TnEstado inicio = D->Proxima;
    const bool mais = D->Pagina(D->Proxima, nullptr, 0, 0);
    if (D->NoLimite) {
      // a page that needs rows not read yet: laid out again from more rows
      D->Proxima = std::move(inicio);
      break;
    }
    D->Inicios.push_back(std::move(inicio));
    if (!mais) D->Fim = true;
  }
  return !D->Fim && !D->NoLimite;
}

int TnPaginasRelatorio::ContarTodas(InProgresso* AProgresso) {
  while (Contar(1)) {
    if (!AProgresso || Paginas() % 20 != 0) continue;
    AProgresso->Texto(QStringLiteral("Contando as páginas do relatório... %1").arg(Paginas()));
    if (AProgresso->Cancelado()) throw EAbort();
  }
  return Paginas();
}

bool TnPaginasRelatorio::Contadas() const { return D->Fim; }

bool TnPaginasRelatorio::DasPrimeirasLinhas() const { return D->Primeiras; }

bool TnPaginasRelatorio::NasPrimeirasLinhas() const { return D->NoLimite; }

int TnPaginasRelatorio::Paginas() const { return int(D->Inicios.size()); }

bool TnPaginasRelatorio::Desenhar(int AIndice, QPainter& APintor) {
  if (AIndice < 0) return false;
  while (AIndice >= Paginas() && Contar(1)) {
  }
  if (AIndice >= Paginas()) return false;
  TnEstado estado = D->Inicios[size_t(AIndice)];
  APintor.save();
  D->Pagina(estado, &APintor, AIndice + 1, D->Fim ? Paginas() : 0);
  APintor.restore();
  return true;
}
