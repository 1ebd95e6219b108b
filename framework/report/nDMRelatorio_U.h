#pragma once
// TnDMRelatorio: a report as a parameter dialog. Its parameters choose the rows; Executar checks them (the
// framework's part) and fills the report's in-memory datasets (GerarDados); the layout over those datasets
// (MontarLayout) gives the document that is previewed, printed or written to PDF and CSV. All of it runs without a
// window: the preview and the printer are the framework's widget part's (InSaidaRelatorio).
//
// On its form: OK runs the report and previews it; the tool buttons "Visualizar", "Imprimir", "PDF" and "CSV" run it
// and give it that way (PDF and CSV ask where to save).
#include "app/nDMPowerParam_U.h"
#include "report/nRelatorio_U.h"

#include <QList>
#include <QPair>
#include <QString>

class TnDMRelatorio : public TnDMPowerParam {
public:
  static constexpr const char* BotaoVisualizar = "Visualizar";
  static constexpr const char* BotaoImprimir = "Imprimir";
  static constexpr const char* BotaoPdf = "PDF";
  static constexpr const char* BotaoCsv = "CSV";

  TnDMRelatorio();
  ~TnDMRelatorio() override;

  // The framework's checks, then GerarDados. With a window and no other way asked for, the preview follows.
  void Executar() override;

  // The document of the last run: the caption as its title, the parameters used, the report's layout.
  TnDocumentoRelatorio Documento();
  // The filled parameters as the user sees them (caption, text), in their order.
  QList<QPair<QString, QString>> ParametrosUsados() const;

  // Runs the report and gives it that way. PDF and CSV into the file given, or, with an empty name, into the one
  // the user picks (nothing done when he cancels); false when nothing was written or printed.
  void Visualizar();
  bool Imprimir();
  bool GerarPdf(const QString& AArquivo = {});
  bool GerarCsv(const QString& AArquivo = {});

protected:
  // Fills the report's datasets from the parameters.
  virtual void GerarDados() = 0;
  // The bands over those datasets (the title and parameters are filled already).
  virtual void MontarLayout(TnDocumentoRelatorio& ADocumento) = 0;

private:
  enum class TnSaida : quint8 { Padrao, Outra };
  // Executar without the preview; the datasets hold the run's rows afterwards.
  void ExecutarSemVisualizar();
  QString PerguntarArquivo(const QString& AExtensao, const QString& AFiltro);
  TnSaida FSaida = TnSaida::Padrao;
};
