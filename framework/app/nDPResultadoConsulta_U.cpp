#include "app/nDPResultadoConsulta_U.h"

#include "app/Ndialogs_U.h"
#include "app/nExportacaoConsulta_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nProgresso_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "report/Nutilrelatorio_U.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <map>

namespace {

// Rows read between two looks at the frame, and the least time between two of its texts: each text repaints the
// frame, and the cancel button is heard with them.
constexpr int kLinhasAcompanhamento = 200;
constexpr int kIntervaloAcompanhamentoMs = 100;

// The progress frame over the window while a job of the result runs (none without a window): its texts, at most
// ten a second, and its cancel button, which makes the next text raise EAbort.
class TnAcompanhamento {
public:
  explicit TnAcompanhamento(std::unique_ptr<InProgresso> AProgresso) : FProgresso(std::move(AProgresso)) {
    if (FProgresso) FProgresso->IniciarTotal(0);
  }
  bool Ativo() const { return FProgresso != nullptr; }
  void operator()(const QString& ATexto) {
    if (!FProgresso || (FUltimo.isValid() && FUltimo.elapsed() < kIntervaloAcompanhamentoMs)) return;
    FUltimo.start();
    FProgresso->Texto(ATexto);
    if (FProgresso->Cancelado()) throw EAbort();
  }

private:
  std::unique_ptr<InProgresso> FProgresso;
  QElapsedTimer FUltimo;
};

// Each column's width in letters: its caption and the longest text of the first rows, by field name. Read before
// the grid shows the rows: walking them then moves no grid's current row.
std::map<QString, qsizetype> LetrasPorCampo(TnClientDataSet& ACds) {
  constexpr int kAmostra = 200;
  std::map<QString, qsizetype> letras;
  for (int i = 0; i < ACds.FieldCount(); ++i) {
    const TnField& f = ACds.Fields(i);
    letras[f.FieldName().toUpper()] = f.Rotulo().size();
  }
  int n = 0;
  for (ACds.First(); !ACds.Eof() && n < kAmostra; ACds.Next(), ++n)
    for (int i = 0; i < ACds.FieldCount(); ++i) {
      qsizetype& maior = letras[ACds.Fields(i).FieldName().toUpper()];
      maior = std::max(maior, ACds.Fields(i).DisplayText().size());
    }
  ACds.First();
  return letras;
}

// Each column as wide as its letters (no font here: an average letter), within bounds, so that a result reads
// without widening every column by hand.
void AplicarLarguras(TnGerentecxGrid& AGrade, const std::map<QString, qsizetype>& ALetras) {
  constexpr int kPorLetra = 7, kMargem = 16, kMinima = 50, kMaxima = 320;
  for (TnGerenteColuna* c : AGrade.Colunas()) {
    const auto l = ALetras.find(c->FieldName().toUpper());
    if (l != ALetras.end())
      c->SetLargura(std::clamp(static_cast<int>(l->second) * kPorLetra + kMargem, kMinima, kMaxima));
  }
}

}  // namespace

TnDPResultadoConsulta::TnDPResultadoConsulta() : FCdsResultado(std::make_unique<TnClientDataSet>()) {}

TnDPResultadoConsulta::~TnDPResultadoConsulta() = default;

qint64 TnDPResultadoConsulta::LimiteLinhas() { return TnConfiguracoes::Carregar().ConsultaLimiteLinhas; }

void TnDPResultadoConsulta::CarregarResultado(TnConsultaExecutada AExecucao) {
  TnAcompanhamento acompanhar(CriarProgressoForm());
  std::unique_ptr<TnClientDataSet> linhas;
  bool cortado = false;
  try {
    acompanhar(QStringLiteral("Executando a consulta..."));
    // the read is heard while it runs (before its first row too, where the database allows): the rows come into a
    // dataset of their own, and the grid's stays as it is until they are all there
    const Nutildb::TnAcompanhamentoLeituraEscopo leitura(
        acompanhar.Ativo() ? std::function<void(int)>([&acompanhar](int ALinhas) {
          acompanhar(ALinhas == 0 ? QStringLiteral("Executando a consulta...")
                                  : QStringLiteral("Lendo registros... %1").arg(ALinhas));
        })
                           : std::function<void(int)>(),
        kLinhasAcompanhamento);
    linhas = AExecucao.Construtor->Executar(AExecucao.Consulta, AExecucao.Valores, LimiteLinhas(), &cortado);
  } catch (const EAbort&) {
    Msg(TnTipoMensagem::tmAlerta, QStringLiteral("Consulta cancelada: a grade continua como estava."));
    throw;
  }
  FExecutada = std::make_unique<TnConsultaExecutada>(std::move(AExecucao));
  MostrarResultado(std::move(linhas), cortado);
}

void TnDPResultadoConsulta::MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas, bool ACortado) {
  const std::map<QString, qsizetype> letras = LetrasPorCampo(*ALinhas);
  // the grid goes from the old rows to the new at once (a grid without columns between them lays out twice), and
  // the old rows go once no grid shows them
  const std::unique_ptr<TnClientDataSet> anteriores = std::exchange(FCdsResultado, std::move(ALinhas));
  FCortado = ACortado;
  SetDataSetGrid(FCdsResultado.get());
  AplicarLarguras(*GetGerenteGrid(), letras);
  if (!ACortado) {
    Msg(TnTipoMensagem::tmInformacao, QStringLiteral("%1 registro(s) encontrado(s).").arg(FCdsResultado->RecordCount()));
    return;
  }
  Msg(TnTipoMensagem::tmAlerta,
      QStringLiteral("A consulta tem mais de %1 registros: a grade mostra os primeiros %1 (limite \"consultas/"
                     "limitelinhas\" do kiv.ini). Para obter todos, use \"Exportar\": o arquivo CSV recebe o "
                     "resultado inteiro.")
          .arg(QLocale().toString(FCdsResultado->RecordCount())));
}

bool TnDPResultadoConsulta::Exportar(const QString& AArquivo) {
  if (!FCdsResultado->Active() || FCdsResultado->FieldCount() == 0)
    throw Exception(QStringLiteral("Execute a consulta (OK) antes de exportar o resultado."));
  const QString arquivo =
      AArquivo.isEmpty() ? Ndialogs::nSalvarArquivo(QStringLiteral("Exportar resultado"), QStringLiteral("CSV (*.csv)"),
                                                    QStringLiteral("consulta.csv"))
                         : AArquivo;
  if (arquivo.isEmpty()) return false;
  TnAcompanhamento acompanhar(CriarProgressoForm());
  try {
    if (FCortado && FExecutada) {
      // the grid holds the first rows only: the query runs again, its rows going to the file as they come
      const Nutildb::TnAcompanhamentoLeituraEscopo leitura(
          acompanhar.Ativo() ? std::function<void(int)>([&acompanhar](int ALinhas) {
            acompanhar(QStringLiteral("Gravando o arquivo... %1 registros").arg(ALinhas));
          })
                             : std::function<void(int)>(),
          kLinhasAcompanhamento);
      Nconsultapersonalizada::ExportarCsvPorLotes(
          *FCdsResultado, arquivo, [this](const Nconsultapersonalizada::TnEscritaLote& AEscrever) {
            FExecutada->Construtor->Percorrer(FExecutada->Consulta, FExecutada->Valores, AEscrever);
          });
    } else {
      const int total = FCdsResultado->RecordCount();
      Nconsultapersonalizada::ExportarCsv(*FCdsResultado, arquivo, [&acompanhar, total](int AFeitas) {
        acompanhar(QStringLiteral("Gravando o arquivo... %1 de %2 registros").arg(AFeitas).arg(total));
      });
    }
  } catch (const EAbort&) {
    Msg(TnTipoMensagem::tmAlerta, QStringLiteral("Exportação cancelada: nenhum arquivo foi gravado."));
    throw;
  }
  Nutilrelatorio::AvisarArquivoGravado(
      *this, QStringLiteral("Resultado gravado em %1").arg(QDir::toNativeSeparators(arquivo)), arquivo);
  return true;
}
