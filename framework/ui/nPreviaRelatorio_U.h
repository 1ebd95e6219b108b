#pragma once
// The preview of a report: its pages one at a time, each laid out when the user reaches it (the first one at once,
// whatever the size of the report), while the pages are counted in the background between the user's clicks. The
// pages are those of the report's PDF (report/nPaginasRelatorio_U.h, A4). Page Up / Page Down turn the pages, Home
// and End go to the first and the last, Esc closes; "Imprimir" prints the report as the report's own button does.
// It may open on pages laid out from the report's first rows while the rest is still read (InPreviaRelatorio): the
// line beside the page number says how far the reading got, a page the rows read do not reach yet shows as soon as
// they do, and printing waits for the whole report.
#include <QDialog>
#include <QImage>
#include <memory>

class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;
class TnPaginasRelatorio;
struct TnDocumentoRelatorio;

namespace Nrelatorioui {
// Asks for the printer (Qt's print dialog) and prints the report with the progress frame over AJanela, which can
// cancel it between pages; false when the user gave it up. Raises what printing raises.
bool Imprimir(const TnDocumentoRelatorio& ADocumento, QWidget* AJanela);
}  // namespace Nrelatorioui

class TnFrmPreviaRelatorio : public QDialog {
  Q_OBJECT

public:
  // The document (and its datasets) must outlive the window. APaginas: the document's pages, prepared already (A4);
  // nullptr: prepared here.
  explicit TnFrmPreviaRelatorio(const TnDocumentoRelatorio& ADocumento, QWidget* AParent = nullptr,
                                std::unique_ptr<TnPaginasRelatorio> APaginas = {});
  ~TnFrmPreviaRelatorio() override;

  // The page shown, from 0; the pages laid out so far, and whether that is all of them.
  int PaginaAtual() const { return FPagina; }
  int Paginas() const;
  bool Contadas() const;
  // Its pages come from the report's first rows: the rest is still read.
  bool Lendo() const;
  // Shows page APagina (from 0), laying out the pages before it when they were not yet; beyond the last, the last.
  // Beyond the pages the first rows lay out, the page is shown once pages from more rows come (Aguardando).
  void IrPara(int APagina);
  void Imprimir();

  // Pages of the same document laid out from more rows, or from all of them: the page shown stays.
  void Atualizar(std::unique_ptr<TnPaginasRelatorio> APaginas);
  // A page asked for waits for rows not read yet.
  bool Aguardando() const { return FPaginaPedida >= 0; }
  // What the reading behind it is doing ("Lendo os dados do relatório... 1.500 linhas").
  void Andamento(const QString& ATexto);

protected:
  void keyPressEvent(QKeyEvent* AEvento) override;
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;
  void resizeEvent(QResizeEvent* AEvento) override;

private:
  // Counts a slice of pages (a few hundredths of a second), so that the window keeps answering meanwhile.
  void ContarMais();
  void Mostrar();
  // Mostrar when the page's width in the window is not the one drawn (the window's size settled).
  void MostrarNaLargura();
  double Escala() const;  // the page's pixels per dot of the layout
  void AtualizarRotulo();
  bool Navegar(int ATecla);
  void Ampliar(double AFator);

  const TnDocumentoRelatorio& FDocumento;
  std::unique_ptr<TnPaginasRelatorio> FPaginas;
  int FPagina = 0;
  int FPaginaPedida = -1;       // a page beyond those the rows read lay out, shown once they do
  bool FParaUltima = false;     // End pressed before the pages were counted: the last one once it is known
  bool FSemTotal = false;       // the page shown was drawn before the total was known
  double FZoom = 0;             // 0: the page's width fills the window
  QScrollArea* FRolagem = nullptr;
  QLabel* FFolha = nullptr;
  QImage FImagem;               // the page shown, drawn again in the same memory
  QSpinBox* FNumero = nullptr;
  QLabel* FTotal = nullptr;
  QLabel* FAndamento = nullptr;
  QString FTextoLeitura;        // the reading's last word, while the pages come from the first rows
  QWidget* FImprimir = nullptr;
  QTimer* FContagem = nullptr;
  QTimer* FDesenho = nullptr;   // the page drawn at the window's size, in a turn of its own
};
