#pragma once
// The framework's report runner. A library registers the classes of its reports (registered classes of the class
// registry, descendants of TnDMRelatorio) while it is loaded; the main window lists them in its "Relatórios" menu
// and a screen opens one by name with "name=value" parameters. The preview and the printer are widgets: the
// framework's widget part installs them (InSaidaRelatorio); without them a report still writes PDF and CSV.
#include "app/nProgresso_U.h"

#include <QString>
#include <QStringList>
#include <memory>

class TnDataModule;
class TnDMPowerParam;
class TnPaginasRelatorio;
struct TnDocumentoRelatorio;

// A preview opened while the report's rows are still read (InSaidaRelatorio::AbrirPrevia): it shows the pages laid out
// from the rows read so far, and is meanwhile the progress of the run behind it: its texts show on the preview, and
// the user's closing it is the cancel.
class InPreviaRelatorio : public InProgresso {
public:
  // Pages of the same document laid out from more of its rows, or (TnLinhas::Todas) from all of them, the last given.
  virtual void Atualizar(std::unique_ptr<TnPaginasRelatorio> APaginas) = 0;
  // Whether the user waits for a page beyond those the rows read lay out.
  virtual bool Aguardando() const = 0;
  // Once it has the pages of all the rows: runs until the user closes it.
  virtual void Exibir() = 0;
  // The user closed it (Cancelado then says so to the run behind it).
  virtual bool Fechada() const = 0;
};

class InSaidaRelatorio {
public:
  virtual ~InSaidaRelatorio() = default;
  // Shows the document in a preview window (which can print it) until the user closes it. APaginas: its pages,
  // prepared already under the run's progress frame (report/nPaginasRelatorio_U.h); nullptr: the preview prepares
  // them.
  virtual void Visualizar(const TnDocumentoRelatorio& ADocumento, std::unique_ptr<TnPaginasRelatorio> APaginas) = 0;
  // Opens the preview over pages laid out from the report's first rows (TnLinhas::Primeiras), their first page
  // shown, and returns while it shows; nullptr where a preview only shows a whole report.
  virtual std::unique_ptr<InPreviaRelatorio> AbrirPrevia(const TnDocumentoRelatorio& ADocumento,
                                                         std::unique_ptr<TnPaginasRelatorio> APaginas);
  // Asks for the printer and prints; false when the user cancelled.
  virtual bool Imprimir(const TnDocumentoRelatorio& ADocumento) = 0;
  // Opens a file the report wrote in the program the desktop has for it, or a folder in the file manager.
  virtual void Abrir(const QString& ACaminho) = 0;

  static void Definir(std::shared_ptr<InSaidaRelatorio> ASaida);
  static InSaidaRelatorio* Instalada();
};

namespace Nutilrelatorio {

// A registered class that is a report (without regard to case); a name registered twice stays once. ANomes: other
// names the report is opened by (a screen that names it as the suite did, "nKivRRMovimentacoesOcorrencias").
// AExemplo: "name=value" of each parameter the report requires, with values of the sample office, as CriarRelatorio
// takes them: what a test over every report (or a benchmark) fills in.
void RegistrarRelatorio(const QString& AClasse, const QStringList& ANomes = {}, const QStringList& AExemplo = {});
void RemoverRelatorio(const QString& AClasse);
// The example values of a report (a class or another name of one) registered now.
QStringList ParametrosExemplo(const QString& ANome);
// The class a report name stands for: the class of that other name, or the name itself.
QString ClasseDoRelatorio(const QString& ANome);
// Whether a report of that name (a class or another name of one) can be opened now: its class is registered.
bool Existe(const QString& ANome);
// The reports whose class is registered now, in the order registered.
QStringList Relatorios();
bool EhRelatorio(const QString& AClasse);

// A new instance of the report of that name (a class or another name of one), its parameters set from "name=value" entries
// without running its change handlers; entries for parameters it does not have are left aside. Raises the registry's
// "Classe '%1' não registrada." for an unknown name.
std::unique_ptr<TnDataModule> CriarRelatorio(const QString& ANome, const QStringList& AParametros = {});

// The message that ends a file the user asked a dialog to write (ATexto names it): among the dialog's messages and,
// with its window open, asked with BotaoAbrirArquivo, BotaoAbrirPasta and "OK", the first two opening the file or
// its folder on the desktop. A report's PDF and CSV and a custom query's export end so.
inline constexpr const char* BotaoAbrirArquivo = "Abrir o arquivo";
inline constexpr const char* BotaoAbrirPasta = "Abrir a pasta";
void AvisarArquivoGravado(TnDMPowerParam& ADialogo, const QString& ATexto, const QString& AArquivo);

// Registers reports for its lifetime (a library's load and unload, tests).
class TnRelatoriosEscopo {
public:
  explicit TnRelatoriosEscopo(QStringList AClasses);
  ~TnRelatoriosEscopo();
  TnRelatoriosEscopo(const TnRelatoriosEscopo&) = delete;
  TnRelatoriosEscopo& operator=(const TnRelatoriosEscopo&) = delete;

private:
  QStringList FClasses;
};

}  // namespace Nutilrelatorio
