#pragma once
// The program's one CSV writer: what a report's "CSV" and a custom query's "Exportar" give a spreadsheet.
// Lines of ";"-separated cells, UTF-8 with a BOM (so spreadsheets take the accents), CRLF line ends; a cell holding
// ";", a quote or a line break is quoted, its quotes doubled.
//
// A spreadsheet runs a cell that begins with "=", "+", "-" or "@" (and, in some, a tab or a carriage return) as a
// formula. Text comes from staff and from the help-desk portal, so a text cell that begins so gets a leading
// apostrophe, which spreadsheets show as text and hide; numbers and dates are written as they are.
//
// The file is written under a temporary name and takes the chosen one only when Concluir succeeds: an export that
// fails or is given up (the writer destroyed before Concluir) leaves nothing under that name.
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;
class TnField;

namespace Ncsv {

enum class TnTipoCelula : quint8 { Texto, Numero, Data };

// One cell, quoted where it must be; text is made safe as above.
QString Celula(const QString& ATexto, TnTipoCelula ATipo = TnTipoCelula::Texto);
// A field's display text as a cell of its kind (numbers and dates untouched); null: an empty cell.
QString CelulaCampo(const TnField& ACampo);
// Cells already made by Celula, joined into one line (without its line end).
QString Linha(const QStringList& ACelulas);

class TnArquivoCsv {
public:
  // Raises "Não foi possível gravar o arquivo '%1'. <reason>" when the file cannot be written.
  explicit TnArquivoCsv(const QString& AArquivo);
  ~TnArquivoCsv();
  TnArquivoCsv(const TnArquivoCsv&) = delete;
  TnArquivoCsv& operator=(const TnArquivoCsv&) = delete;

  // Cells made by Celula / CelulaCampo.
  void EscreverLinha(const QStringList& ACelulas);
  // An empty line (between the bands of a report).
  void EscreverLinhaVazia();
  // The file takes its name; raises as the constructor does.
  void Concluir();

private:
  QString FArquivo;
  std::unique_ptr<QSaveFile> FSaida;
};

}  // namespace Ncsv
