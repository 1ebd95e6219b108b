// The preview and the printer of the framework's reports (InSaidaRelatorio), installed when the framework loads.
// Both draw the report's pages as the PDF does (report/nPaginasRelatorio_U.h): the preview one page at a time
// (ui/nPreviaRelatorio_U.h), the printer in the page size Qt's print dialog gives, with the progress frame. A file
// written is opened through the desktop (QDesktopServices).
#include "app/Ndialogs_U.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nPaginasRelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "ui/nPreviaRelatorio_U.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

class TnSaidaRelatorioJanela : public InSaidaRelatorio {
public:
  void Visualizar(const TnDocumentoRelatorio& ADocumento, std::unique_ptr<TnPaginasRelatorio> APaginas) override {
    TnFrmPreviaRelatorio previa(ADocumento, QApplication::activeWindow(), std::move(APaginas));
    previa.exec();
  }

  bool Imprimir(const TnDocumentoRelatorio& ADocumento) override {
    return Nrelatorioui::Imprimir(ADocumento, QApplication::activeWindow());
  }

  void Abrir(const QString& ACaminho) override {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(ACaminho))) return;
    Ndialogs::nMessageDlg(QStringLiteral("Não foi possível abrir %1: esta máquina não tem um programa que o abra.")
                              .arg(QDir::toNativeSeparators(ACaminho)),
                          TnMsgDlgType::mtWarning, {});
  }
};

const bool gSaidaInstalada = [] {
  InSaidaRelatorio::Definir(std::make_shared<TnSaidaRelatorioJanela>());
  return true;
}();

}  // namespace
