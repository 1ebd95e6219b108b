// The preview and the printer of the framework's reports (InSaidaRelatorio), installed when the framework loads.
// Both draw the report's pages as the PDF does (report/nPaginasRelatorio_U.h): the preview one page at a time
// (ui/nPreviaRelatorio_U.h), opened at the end of the data step or, for a report that says its first rows are read,
// while the rest is read (report/nPreviaAntecipada_U.h); the printer in the page size Qt's print dialog gives, with
// the progress frame. A file written is opened through the desktop (QDesktopServices).
#include "app/Ndialogs_U.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nPaginasRelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "ui/nPreviaRelatorio_U.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QUrl>

namespace {

// Often enough for the window and its closing, rarely enough not to slow the reading behind it (the progress frame's
// pace).
constexpr qint64 kIntervaloEventosMs = 30;

// The preview opened while the rows are read: shown at once, modal as the progress frame it takes over from; the run
// behind it lets the event loop run when it asks for the cancel, which is the user's closing the window.
class TnPreviaAberta : public InPreviaRelatorio {
public:
  TnPreviaAberta(const TnDocumentoRelatorio& ADocumento, std::unique_ptr<TnPaginasRelatorio> APaginas)
      : FJanela(std::make_unique<TnFrmPreviaRelatorio>(ADocumento, QApplication::activeWindow(), std::move(APaginas))) {
    QObject::connect(FJanela.get(), &QDialog::finished, FJanela.get(), [this] { FFechada = true; });
    FJanela->setWindowModality(Qt::ApplicationModal);
    FJanela->show();
    FRelogio.start();
  }

  void IniciarTotal(int) override {}
  void AvancarTotal(int) override {}
  void IniciarParcial(int) override {}
  void AvancarParcial(int) override {}
  void Texto(const QString& ATexto) override { FJanela->Andamento(ATexto); }
  bool Cancelado() const override {
    if (FRelogio.elapsed() >= kIntervaloEventosMs) {
      FRelogio.restart();
      QCoreApplication::processEvents();
    }
    return FFechada;
  }

  void Atualizar(std::unique_ptr<TnPaginasRelatorio> APaginas) override { FJanela->Atualizar(std::move(APaginas)); }
  bool Aguardando() const override { return FJanela->Aguardando(); }
  void Exibir() override {
    if (FFechada) return;
    QEventLoop laco;
    QObject::connect(FJanela.get(), &QDialog::finished, &laco, &QEventLoop::quit);
    laco.exec();
  }
  bool Fechada() const override { return FFechada; }

private:
  std::unique_ptr<TnFrmPreviaRelatorio> FJanela;
  bool FFechada = false;
  mutable QElapsedTimer FRelogio;
};

class TnSaidaRelatorioJanela : public InSaidaRelatorio {
public:
  void Visualizar(const TnDocumentoRelatorio& ADocumento, std::unique_ptr<TnPaginasRelatorio> APaginas) override {
    TnFrmPreviaRelatorio previa(ADocumento, QApplication::activeWindow(), std::move(APaginas));
    previa.exec();
  }

  std::unique_ptr<InPreviaRelatorio> AbrirPrevia(const TnDocumentoRelatorio& ADocumento,
                                                 std::unique_ptr<TnPaginasRelatorio> APaginas) override {
    return std::make_unique<TnPreviaAberta>(ADocumento, std::move(APaginas));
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
