#include "report/nDMRelatorio_U.h"

#include "app/Ndialogs_U.h"
#include "core/nException_U.h"
#include "report/Nutilrelatorio_U.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// A file name from the report's caption: letters, digits and blanks as "_".
QString NomeArquivo(const QString& ACaption, const QString& AExtensao) {
  static const QRegularExpression invalido(QStringLiteral("[^\\p{L}\\p{N}]+"));
  QString nome = ACaption;
  nome.replace(invalido, QStringLiteral("_"));
  nome = nome.remove(QRegularExpression(QStringLiteral("^_+|_+$")));
  return (nome.isEmpty() ? QStringLiteral("relatorio") : nome) + u'.' + AExtensao;
}

}  // namespace

TnDMRelatorio::TnDMRelatorio() {
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  CriarToolButton(QLatin1String(BotaoVisualizar), QStringLiteral("Visualizar o relatório"), {}, QStringLiteral("F9"),
                  [this] { Visualizar(); });
  CriarToolButton(QLatin1String(BotaoImprimir), QStringLiteral("Imprimir o relatório"), {}, QStringLiteral("Ctrl+P"),
                  [this] { Imprimir(); });
  CriarToolButton(QLatin1String(BotaoPdf), QStringLiteral("Gravar o relatório em PDF"), {},
                  QStringLiteral("Ctrl+Shift+P"), [this] { GerarPdf(); });
  CriarToolButton(QLatin1String(BotaoCsv), QStringLiteral("Gravar os dados do relatório em CSV"), {},
                  QStringLiteral("Ctrl+Shift+C"), [this] { GerarCsv(); });
}

TnDMRelatorio::~TnDMRelatorio() = default;

void TnDMRelatorio::Executar() {
  TnDMPowerParam::Executar();
  GerarDados();
  // OK on the window: the report is what the user wants to see
  if (FSaida == TnSaida::Padrao && Form() && InSaidaRelatorio::Instalada())
    InSaidaRelatorio::Instalada()->Visualizar(Documento());
}

void TnDMRelatorio::ExecutarSemVisualizar() {
  FSaida = TnSaida::Outra;
  try {
    Executar();
  } catch (...) {
    FSaida = TnSaida::Padrao;
    throw;
  }
  FSaida = TnSaida::Padrao;
}

TnDocumentoRelatorio TnDMRelatorio::Documento() {
  TnDocumentoRelatorio d;
  d.Titulo = Caption();
  d.Parametros = ParametrosUsados();
  MontarLayout(d);
  return d;
}

QList<QPair<QString, QString>> TnDMRelatorio::ParametrosUsados() const {
  QList<QPair<QString, QString>> r;
  for (const auto& p : Params()) {
    if (!p->Visivel() || p->IsNull() || p->Tipo() == TnTipoParametro::Grid) continue;
    const QString texto = p->Tipo() == TnTipoParametro::CheckList ? p->GetOpcoesMarcadas().join(QStringLiteral(", "))
                                                                   : p->TextoExibicao();
    if (!texto.trimmed().isEmpty()) r.append({p->CaptionOuNome(), texto});
  }
  return r;
}

void TnDMRelatorio::Visualizar() {
  InSaidaRelatorio* saida = InSaidaRelatorio::Instalada();
  if (!saida) throw Exception(QStringLiteral("Não há como visualizar o relatório nesta instalação; grave-o em PDF."));
  ExecutarSemVisualizar();
  saida->Visualizar(Documento());
}

bool TnDMRelatorio::Imprimir() {
  InSaidaRelatorio* saida = InSaidaRelatorio::Instalada();
  if (!saida) throw Exception(QStringLiteral("Não há como imprimir o relatório nesta instalação; grave-o em PDF."));
  ExecutarSemVisualizar();
  return saida->Imprimir(Documento());
}

QString TnDMRelatorio::PerguntarArquivo(const QString& AExtensao, const QString& AFiltro) {
  return Ndialogs::nSalvarArquivo(QStringLiteral("Gravar relatório"), AFiltro, NomeArquivo(Caption(), AExtensao));
}

bool TnDMRelatorio::GerarPdf(const QString& AArquivo) {
  ExecutarSemVisualizar();
  const QString arquivo = AArquivo.isEmpty() ? PerguntarArquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"))
                                             : AArquivo;
  if (arquivo.isEmpty()) return false;
  Nrelatorio::GerarPdf(Documento(), arquivo);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Relatório gravado em %1").arg(QDir::toNativeSeparators(arquivo)));
  return true;
}

bool TnDMRelatorio::GerarCsv(const QString& AArquivo) {
  ExecutarSemVisualizar();
  const QString arquivo = AArquivo.isEmpty() ? PerguntarArquivo(QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"))
                                             : AArquivo;
  if (arquivo.isEmpty()) return false;
  Nrelatorio::GerarCsv(Documento(), arquivo);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Dados gravados em %1").arg(QDir::toNativeSeparators(arquivo)));
  return true;
}
