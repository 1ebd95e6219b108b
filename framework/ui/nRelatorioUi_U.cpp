// The preview and the printer of the framework's reports (InSaidaRelatorio), installed when the framework loads.
// Both draw the same document as the PDF does (Nrelatorio::Imprimir), onto the printer Qt gives.
#include "report/Nutilrelatorio_U.h"
#include "report/nRelatorio_U.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

class TnSaidaRelatorioJanela : public InSaidaRelatorio {
public:
  void Visualizar(const TnDocumentoRelatorio& ADocumento) override {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(ADocumento.Titulo);
    QPrintPreviewDialog previa(&impressora, QApplication::activeWindow());
    previa.setObjectName(QStringLiteral("PreviaRelatorio"));
    previa.setWindowTitle(QStringLiteral("Visualização - %1").arg(ADocumento.Titulo));
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
                     [&ADocumento](QPrinter* AImpressora) { Nrelatorio::Imprimir(ADocumento, *AImpressora); });
    previa.exec();
  }

  bool Imprimir(const TnDocumentoRelatorio& ADocumento) override {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(ADocumento.Titulo);
    QPrintDialog dialogo(&impressora, QApplication::activeWindow());
    dialogo.setObjectName(QStringLiteral("ImprimirRelatorio"));
    dialogo.setWindowTitle(QStringLiteral("Imprimir - %1").arg(ADocumento.Titulo));
    if (dialogo.exec() != QDialog::Accepted) return false;
    Nrelatorio::Imprimir(ADocumento, impressora);
    return true;
  }
};

const bool gSaidaInstalada = [] {
  InSaidaRelatorio::Definir(std::make_shared<TnSaidaRelatorioJanela>());
  return true;
}();

}  // namespace
