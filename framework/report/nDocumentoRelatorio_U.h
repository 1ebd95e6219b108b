#pragma once
// What a report prints, as data: its result datasets and a layout over them (title, the parameters it ran with,
// bands of rows with their group headings, columns and totals, detail bands under each row), and the loop a report
// walks its rows with. Nothing here draws or writes: the pages (report/nPaginasRelatorio_U.h) and the outputs
// (report/nRelatorio_U.h) take a document and give it a shape.
#include "core/Nutil_U.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class InProgresso;
class TnClientDataSet;

enum class TnAlinhamentoRelatorio : quint8 { Automatico, Esquerda, Direita, Centro };

// What a column adds up at the end of each group and of the band.
enum class TnTotalRelatorio : quint8 { Nenhum, Soma, Contagem };

struct TnColunaRelatorio {
  QString Campo{};                 // field of the band's dataset
  QString Titulo{};                // header; empty: the field's DisplayLabel, else its name
  int Largura = 0;                 // share of the page's width, in percent; 0: what the others leave
  TnAlinhamentoRelatorio Alinhamento = TnAlinhamentoRelatorio::Automatico;  // automatic: numbers to the right
  TnTotalRelatorio Total = TnTotalRelatorio::Nenhum;
  // The cell's text from the row (the dataset fixed on it); empty: the field's display text.
  std::function<QString(TnClientDataSet& ADataSet)> Texto{};
};

// A band: the rows of one dataset. A band with groups shows a heading whenever a group field changes value (the
// dataset's order must keep each group's rows together) and, with TotalPorGrupo, a total line after each group.
// A record band (Ficha) prints each row as "caption: value" lines instead of a table row. Detail bands print, after
// each row, the rows of their dataset whose CampoDetalhe equals the row's CampoMestre, in the dataset's order; a row
// whose CampoDetalhe is null belongs to no row. A band with CampoUnico prints the first of each run of rows with the
// same value there: the report reads in place a query that repeats a record on each of its detail rows (the same
// dataset may then be the band and its detail).
struct TnBandaRelatorio {
  TnClientDataSet* DataSet = nullptr;  // not owned
  QString Titulo{};                    // a heading above the band; empty: none
  QStringList Grupos{};                // group fields, outermost first
  // The heading of a group level from its first row, and its cell in the CSV; empty: the field's caption and its
  // display text (in the CSV, the field's value).
  std::function<QString(TnClientDataSet& ADataSet, int ANivel)> TextoGrupo{};
  std::vector<TnColunaRelatorio> Colunas{};
  bool Ficha = false;
  bool TotalPorGrupo = false;
  bool TotalGeral = false;
  QString TextoTotal = QStringLiteral("Total");
  QString TextoTotalGeral = QStringLiteral("Total Geral");
  QString TextoVazio{};  // printed when the band has no row; empty: nothing
  // Detail bands (CampoMestre of this band, CampoDetalhe of theirs).
  QString CampoMestre{};
  QString CampoDetalhe{};
  QString CampoUnico{};
  std::vector<TnBandaRelatorio> Detalhes{};
};

struct TnDocumentoRelatorio {
  QString Escritorio{};  // the office that issues it, above the title; empty: none
  QString Titulo{};
  QString Subtitulo{};
  QString Emissor{};     // who issued it, after the issue time; empty: nobody named
  // The parameters the report ran with, as the user sees them (caption, text); the empty ones are left out.
  QList<QPair<QString, QString>> Parametros{};
  // The issue time, "Emitido em" in the heading and in every page's foot: the moment the report was run
  // (TnDMRelatorio), else the document's making; one for all its pages and outputs. Invalid: none printed.
  QDateTime Emissao = Nutil::Now();
  std::vector<TnBandaRelatorio> Bandas{};
};

// A loop over rows of a report (its data step's, or the preparation of its pages): it shows its text and its rows on
// the partial bar and, every kLinhas rows, moves the bar and asks whether the user cancelled, raising EAbort then.
// Passo() after each row costs a count; kLinhas rows of any work a report does per row take well under a tenth of a
// second at a large office, so the cancel is heard and the window repainted within that.
//   TnLacoRelatorio laco(Progresso(), QStringLiteral("Descrevendo as situações..."), cds.RecordCount());
//   for (cds.First(); !cds.Eof(); cds.Next()) { laco.Passo(); ... }
class TnLacoRelatorio {
public:
  static constexpr int kLinhas = 256;
  TnLacoRelatorio(InProgresso& AProgresso, const QString& ATexto, qint64 ALinhas);
  void Passo() {
    if (++FDesdeUltima == kLinhas) Ouvir();
  }

private:
  void Ouvir();
  InProgresso& FProgresso;
  int FDesdeUltima = 0;
};

namespace Nrelatorio {

// The rows a band prints, as bookmarks of its dataset in the dataset's order: its visible rows, only the first of each
// run of the same CampoUnico, and of a detail band (ADetalhe) only those whose CampoDetalhe is not null. The walk is
// a TnLacoRelatorio on AProgresso when given.
QVector<qint64> LinhasDaBanda(const TnBandaRelatorio& ABanda, bool ADetalhe, InProgresso* AProgresso = nullptr);

}  // namespace Nrelatorio
