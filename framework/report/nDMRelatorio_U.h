#pragma once
// TnDMRelatorio: a report as a parameter dialog. Its parameters choose the rows; Executar checks them (the
// framework's part) and fills the report's in-memory datasets (GerarDados); the layout over those datasets
// (MontarLayout) gives the document that is previewed, printed or written to PDF and CSV. All of it runs without a
// window: the preview and the printer are the framework's widget part's (InSaidaRelatorio).
//
// On its form: OK runs the report and previews it; the tool buttons "Visualizar", "Imprimir", "PDF" and "CSV" run it
// and give it that way (PDF and CSV ask where to save, and end with a message naming the file that offers to open it
// or its folder). The report names in its heading the office (the suite's ESCRITORIO) and the user who issued it.
//
// With a window, each step of a run shows the framework's progress frame over it, with its cancel button: the data
// step (every read of the database is heard, rows counted, and a cancel stops the read at once; every loop of the
// report's own over rows goes through a TnLacoRelatorio (report/nDocumentoRelatorio_U.h), which moves the partial
// bar and hears the cancel every few rows) and the output (pages or rows done of all). A cancelled output leaves no
// file under the name chosen. A run without a window reports to the progress given to SetProgresso (a benchmark, a
// test), or to none.
//
// A report that prints its rows in the order it reads them may show its first page while the rest is read: its data
// step calls PrimeirasLinhasLidas after each batch (report/nPreviaAntecipada_U.h).
#include "app/nDMPowerParam_U.h"
#include "app/nProgresso_U.h"
#include "report/nRelatorio_U.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class TnPreviaAntecipada;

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

  // The document of the last run: the office and the user who issues it, the moment it was run (its issue time), the
  // caption as its title, the parameters used, the report's layout.
  TnDocumentoRelatorio Documento();
  // The filled parameters as the user sees them (caption, text), in their order.
  QList<QPair<QString, QString>> ParametrosUsados() const;
  // The rows the report prints (those of its main band; a report's other datasets are named cds... too). Never null:
  // empty, without fields, until the report gives it its rows, so that a layout can always name it.
  TnClientDataSet& cdsDados() const { return *FDados; }

  // The progress of the runs made without a window (not owned; nullptr: none): their steps, the rows read and the
  // rows of each loop, and the cancel, as the frame over the window shows them.
  void SetProgresso(InProgresso* AProgresso) { FProgressoExterno = AProgresso; }

  // Runs the report and gives it that way. PDF and CSV into the file given, or, with an empty name, into the one
  // the user picks (nothing done when he cancels); false when nothing was written or printed.
  void Visualizar();
  bool Imprimir();
  bool GerarPdf(const QString& AArquivo = {});
  bool GerarCsv(const QString& AArquivo = {});

protected:
  // Fills the report's datasets from the parameters; tells how far it got through Progresso and asks it, between
  // its own steps, whether the user cancelled (raising EAbort then).
  virtual void GerarDados() = 0;
  // The progress of the step running (nothing shows without a window).
  InProgresso& Progresso();
  // In the data step, after a batch of rows read: the report's datasets hold its first rows whole, in the order they
  // print (each row of a band of the document with the rows of its details and what its columns read), and more
  // are to come. When the run ends in the preview, it opens on them once they lay out its first page, and the rest
  // of the data step runs behind it, the preview being its progress (Progresso).
  void PrimeirasLinhasLidas();
  // The bands over those datasets (the title and parameters are filled already).
  virtual void MontarLayout(TnDocumentoRelatorio& ADocumento) = 0;
  // The report's rows: a dataset it declares in its constructor, or the rows its statement read, printed in place
  // (nullptr: empty again).
  void SetDados(std::unique_ptr<TnClientDataSet> ADados);
  // Takes the report's rows out (lent to what reads them through a dataset of its own), leaving them empty.
  std::unique_ptr<TnClientDataSet> TomarDados();

private:
  // Padrao: OK on the window, previewed when there is one; Visualizar: previewed; Outra: printed or written.
  enum class TnSaida : quint8 { Padrao, Visualizar, Outra };
  class TnEtapa;
  // Executar with the output given (Outra: without the preview); the datasets hold the run's rows afterwards.
  void ExecutarPara(TnSaida ASaida);
  QString PerguntarArquivo(const QString& AExtensao, const QString& AFiltro);
  // The message that ends a PDF or CSV (ATexto with the file's name); with a window, also asked with the buttons
  // that open the file or its folder.
  void AvisarGravado(const QString& ATexto, const QString& AArquivo);
  // Writes AArquivo with the output's progress; false, with a message, when the user cancelled it.
  bool Gravar(const QString& AArquivo, const std::function<void(InProgresso*)>& AGravar);
  std::unique_ptr<TnClientDataSet> FDados;
  QDateTime FEmissao;  // when the last run began
  TnSaida FSaida = TnSaida::Padrao;
  std::unique_ptr<TnPreviaAntecipada> FAntecipada;  // a run that ends in the preview, while it runs
  std::unique_ptr<InProgresso> FProgresso;  // the step's frame, while one runs
  InProgresso* FProgressoExterno = nullptr;
  InProgresso* FEtapa = nullptr;            // the progress of the step running
  TnProgressoNulo FSemProgresso;
};

