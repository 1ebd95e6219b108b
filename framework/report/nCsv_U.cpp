/*
 * Turns values into CSV cells and lines and writes them to a file that gets its name only on
 * commit. Celula and CelulaCampo do the escaping cell by cell, while Linha only joins, so a raw
 * value holding ";" passed to EscreverLinha would split into two cells. A failed open and a failed
 * commit both end in ErroGravar.
 */
#include "report/nCsv_U.h"

#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QSaveFile>

namespace {

[[noreturn]] void ErroGravar(const QString& AArquivo, const QString& AMotivo) {
  throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1'. %2").arg(AArquivo, AMotivo).trimmed());
}

bool ComecaComoFormula(const QString& ATexto) {
  if (ATexto.isEmpty()) return false;
  switch (ATexto.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
      return true;
    default:
      return false;
  }
}

Ncsv::TnTipoCelula TipoDoCampo(TnFieldType ATipo) {
  switch (ATipo) {
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint:
    case TnFieldType::ftFloat:
      return Ncsv::TnTipoCelula::Numero;
    case TnFieldType::ftDate:
    case TnFieldType::ftDateTime:
      return Ncsv::TnTipoCelula::Data;
    default:
      return Ncsv::TnTipoCelula::Texto;
  }
}

}  // namespace

namespace Ncsv {

QString Celula(const QString& ATexto, TnTipoCelula ATipo) {
  // The apostrophe goes in before the quoting below, so it lands inside the quotes: the text
  // =A1;B1 becomes "'=A1;B1".
  QString texto = ATipo == TnTipoCelula::Texto && ComecaComoFormula(ATexto) ? u'\'' + ATexto : ATexto;
  if (texto.contains(u';') || texto.contains(u'"') || texto.contains(u'\n') || texto.contains(u'\r'))
    return u'"' + texto.replace(u'"', QStringLiteral("\"\"")) + u'"';
  return texto;
}

QString CelulaCampo(const TnField& ACampo) {
  if (ACampo.IsNull()) return {};
  // Passing the field's kind keeps a number such as -5 from getting the apostrophe that the same
  // characters get as text.
  return Celula(ACampo.DisplayText(), TipoDoCampo(ACampo.DataType()));
}

QString Linha(const QStringList& ACelulas) { return ACelulas.join(u';'); }

TnArquivoCsv::TnArquivoCsv(const QString& AArquivo)
    : FArquivo(AArquivo), FSaida(std::make_unique<QSaveFile>(AArquivo)) {
  if (!FSaida->open(QIODevice::WriteOnly)) ErroGravar(FArquivo, FSaida->errorString());
  FSaida->write("\xEF\xBB\xBF");
}

TnArquivoCsv::~TnArquivoCsv() = default;  // QSaveFile drops its temporary file when it was not committed

void TnArquivoCsv::EscreverLinha(const QStringList& ACelulas) {
  FSaida->write(Linha(ACelulas).toUtf8());
  FSaida->write("\r\n");
}

void TnArquivoCsv::EscreverLinhaVazia() { FSaida->write("\r\n"); }

void TnArquivoCsv::Concluir() {
  // The writes above are not checked one by one: QSaveFile remembers a failed write, and commit
  // then returns false.
  if (!FSaida->commit()) ErroGravar(FArquivo, FSaida->errorString());
}

}  // namespace Ncsv
