#include "report/nDMRelatorio_U.h"

#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nPaginasRelatorio_U.h"
#include "report/nPreviaAntecipada_U.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <optional>
#include <utility>

using Nutiltexto::Latin1;

namespace {

// A file name from the report's caption: letters, digits and blanks as "_".
QString NomeArquivo(const QString& ACaption, const QString& AExtensao) {
  static const QRegularExpression invalido(QStringLiteral("[^\\p{L}\\p{N}]+"));
  QString nome = ACaption;
  nome.replace(invalido, QStringLiteral("_"));
  nome = nome.remove(QRegularExpression(QStringLiteral("^_+|_+$")));
  return (nome.isEmpty() ? QStringLiteral("relatorio") : nome) + u'.' + AExtensao;
}

// The office that issues the report (the suite's ESCRITORIO) and the user who does, by his full name; empty without a
// database (a report over data of its own) or without either.
QString NomeEscritorio() {
  if (!Ndmconexao_u::Aberta()) return {};
  return Nutildb::PegarValorCampo(QStringLiteral("ESCRITORIO"), QStringLiteral("NOMEESCRITORIO"),
                                  QStringLiteral("CODIGOESCRITORIO = (SELECT MIN(CODIGOESCRITORIO) FROM ESCRITORIO)"))
      .toString()
      .trimmed();
}

QString NomeEmissor() {
  const TnConfiguracaoUsuario& usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  if (!usuario.Logado()) return {};
  QString nome;
  if (Ndmconexao_u::Aberta())
    nome = Nutildb::PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("NOMEUSUARIOCOMPL"),
                                    QStringLiteral("CODIGOUSUARIO = ") + Nutil::ValorParaSQL(usuario.Codigo))
               .toString()
               .trimmed();
  return nome.isEmpty() ? usuario.NomeUsuario : nome;
}

// Rows between two looks of a watched read at the user's cancel; the text of the frame changes at most every tenth of
// a second (each change repaints it).
constexpr int kLinhasAcompanhamento = 500;
constexpr int kIntervaloTextoMs = 100;

}  // namespace

// One step of a run with its progress frame: shown over the report's window while the step runs and gone at its end,
// so that what comes between two steps (the file chooser) is not under it. Every read of the database in the step is
// heard: its rows counted on the frame, and the cancel button stops it (EAbort).
class TnDMRelatorio::TnEtapa {
public:
  explicit TnEtapa(TnDMRelatorio& ARelatorio) : FRelatorio(ARelatorio) {
    FRelatorio.FProgresso = FRelatorio.CriarProgressoForm();
    InProgresso* progresso = FRelatorio.FProgresso ? FRelatorio.FProgresso.get() : FRelatorio.FProgressoExterno;
    FRelatorio.FEtapa = progresso;
    if (!progresso) return;
    // the step's progress of the moment: a preview that opened while the rows are read takes over from the frame
    FLeitura.emplace(
        [&ARelatorio, ultimo = QElapsedTimer()](int ALinhas) mutable {
          InProgresso& progresso = ARelatorio.Progresso();
          if (!ultimo.isValid() || ultimo.elapsed() >= kIntervaloTextoMs) {
            ultimo.start();
            progresso.Texto(ALinhas == 0 ? QStringLiteral("Consultando o banco de dados...")
                                         : QStringLiteral("Lendo os dados do relatório... %1 linhas")
                                               .arg(QLocale().toString(ALinhas)));
          }
          if (progresso.Cancelado()) throw EAbort();
        },
        kLinhasAcompanhamento);
  }
  ~TnEtapa() {
    FLeitura.reset();
    FRelatorio.FEtapa = nullptr;
    FRelatorio.FProgresso.reset();
  }
  TnEtapa(const TnEtapa&) = delete;
  TnEtapa& operator=(const TnEtapa&) = delete;

  InProgresso* Progresso() const { return FRelatorio.FEtapa; }

private:
  TnDMRelatorio& FRelatorio;
  std::optional<Nutildb::TnAcompanhamentoLeituraEscopo> FLeitura;
};

TnDMRelatorio::TnDMRelatorio() : FDados(std::make_unique<TnClientDataSet>()) {
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  CriarToolButton(Latin1(BotaoVisualizar), QStringLiteral("Visualizar o relatório"), {}, QStringLiteral("F9"),
                  [this] { Visualizar(); });
  CriarToolButton(Latin1(BotaoImprimir), QStringLiteral("Imprimir o relatório"), {}, QStringLiteral("Ctrl+P"),
                  [this] { Imprimir(); });
  CriarToolButton(Latin1(BotaoPdf), QStringLiteral("Gravar o relatório em PDF"), {},
                  QStringLiteral("Ctrl+Shift+P"), [this] { GerarPdf(); });
  CriarToolButton(Latin1(BotaoCsv), QStringLiteral("Gravar os dados do relatório em CSV"), {},
                  QStringLiteral("Ctrl+Shift+C"), [this] { GerarCsv(); });
}

TnDMRelatorio::~TnDMRelatorio() = default;

void TnDMRelatorio::SetDados(std::unique_ptr<TnClientDataSet> ADados) {
  FDados = ADados ? std::move(ADados) : std::make_unique<TnClientDataSet>();
}

std::unique_ptr<TnClientDataSet> TnDMRelatorio::TomarDados() {
  return std::exchange(FDados, std::make_unique<TnClientDataSet>());
}

void TnDMRelatorio::Executar() {
  TnDMPowerParam::Executar();
  // the report's one issue time: every page of the preview, print and PDF made from this run reads it
  FEmissao = Nutil::Now();
  // OK on the window: the report is what the user wants to see
  InSaidaRelatorio* previa = FSaida == TnSaida::Visualizar || (FSaida == TnSaida::Padrao && Form())
                                 ? InSaidaRelatorio::Instalada()
                                 : nullptr;
  // the preview that opens on the first rows goes on every way out, before anything of the run
  const auto semAntecipada = qScopeGuard([this] { FAntecipada.reset(); });
  if (previa)
    FAntecipada = std::make_unique<TnPreviaAntecipada>(*previa, [this] { return Documento(); },
                                                       [this] {
                                                         FEtapa = FProgressoExterno;
                                                         FProgresso.reset();
                                                       });
  std::optional<TnDocumentoRelatorio> documento;
  std::unique_ptr<TnPaginasRelatorio> paginas;
  try {
    {
      // the rows, then the pages' preparation, under one frame: the preview opens on its first page at once
      const TnEtapa etapa(*this);
      GerarDados();
      if (previa && !FAntecipada->Previa()) {
        documento.emplace(Documento());
        paginas = std::make_unique<TnPaginasRelatorio>(*documento, etapa.Progresso());
      }
    }
    if (!previa) return;
    if (FAntecipada->Previa()) FAntecipada->Concluir();
    else previa->Visualizar(*documento, std::move(paginas));
  } catch (const EAbort&) {
    // the user closed the preview the rest of the run went on behind: that was all he wanted of it
    if (!FAntecipada || !FAntecipada->Fechada()) throw;
  }
}

void TnDMRelatorio::PrimeirasLinhasLidas() {
  if (!FAntecipada) return;
  FAntecipada->PrimeirasLinhasLidas(Progresso());
  if (InProgresso* previa = FAntecipada->Previa()) FEtapa = previa;
}

void TnDMRelatorio::ExecutarPara(TnSaida ASaida) {
  FSaida = ASaida;
  try {
    Executar();
  } catch (...) {
    FSaida = TnSaida::Padrao;
    throw;
  }
  FSaida = TnSaida::Padrao;
}

InProgresso& TnDMRelatorio::Progresso() { return FEtapa ? *FEtapa : FSemProgresso; }

TnDocumentoRelatorio TnDMRelatorio::Documento() {
  TnDocumentoRelatorio d;
  d.Escritorio = NomeEscritorio();
  d.Titulo = Caption();
  d.Emissor = NomeEmissor();
  if (FEmissao.isValid()) d.Emissao = FEmissao;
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
  ExecutarPara(TnSaida::Visualizar);
}

bool TnDMRelatorio::Imprimir() {
  InSaidaRelatorio* saida = InSaidaRelatorio::Instalada();
  if (!saida) throw Exception(QStringLiteral("Não há como imprimir o relatório nesta instalação; grave-o em PDF."));
  ExecutarPara(TnSaida::Outra);
  return saida->Imprimir(Documento());
}

QString TnDMRelatorio::PerguntarArquivo(const QString& AExtensao, const QString& AFiltro) {
  return Ndialogs::nSalvarArquivo(QStringLiteral("Gravar relatório"), AFiltro, NomeArquivo(Caption(), AExtensao));
}

bool TnDMRelatorio::GerarPdf(const QString& AArquivo) {
  ExecutarPara(TnSaida::Outra);
  const QString arquivo = AArquivo.isEmpty() ? PerguntarArquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"))
                                             : AArquivo;
  if (arquivo.isEmpty()) return false;
  const TnDocumentoRelatorio documento = Documento();
  if (!Gravar(arquivo, [&](InProgresso* AProgresso) { Nrelatorio::GerarPdf(documento, arquivo, AProgresso); }))
    return false;
  AvisarGravado(QStringLiteral("Relatório gravado em %1"), arquivo);
  return true;
}

bool TnDMRelatorio::GerarCsv(const QString& AArquivo) {
  ExecutarPara(TnSaida::Outra);
  const QString arquivo = AArquivo.isEmpty() ? PerguntarArquivo(QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"))
                                             : AArquivo;
  if (arquivo.isEmpty()) return false;
  const TnDocumentoRelatorio documento = Documento();
  if (!Gravar(arquivo, [&](InProgresso* AProgresso) { Nrelatorio::GerarCsv(documento, arquivo, AProgresso); }))
    return false;
  AvisarGravado(QStringLiteral("Dados gravados em %1"), arquivo);
  return true;
}

void TnDMRelatorio::AvisarGravado(const QString& ATexto, const QString& AArquivo) {
  Nutilrelatorio::AvisarArquivoGravado(*this, ATexto.arg(QDir::toNativeSeparators(AArquivo)), AArquivo);
}

bool TnDMRelatorio::Gravar(const QString& AArquivo, const std::function<void(InProgresso*)>& AGravar) {
  try {
    const TnEtapa etapa(*this);
    AGravar(etapa.Progresso());
  } catch (const EAbort&) {
    Ndialogs::nMessageDlg(QStringLiteral("Gravação cancelada: nada foi gravado em %1.").arg(QDir::toNativeSeparators(AArquivo)),
                          TnMsgDlgType::mtInformation, {});
    return false;
  }
  return true;
}
