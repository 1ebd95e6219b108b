#include "model/nKivExclusaoOcorrencias_U.h"

#include "app/nProgresso_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"
#include "db/nTabelaIds_U.h"
#include "model/nKivArquivosDAO_U.h"

#include <algorithm>

namespace {

using Nutiltexto::Latin1;

// What hangs on an occurrence, then the occurrence itself: (table, column naming the occurrence).
constexpr std::pair<const char*, const char*> kFilhas[] = {{"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID"},
                                                           {"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID"},
                                                           {"KIVOOCORRENCIARESP", "OCORRENCIAID"},
                                                           {"KIVOOCORRENCIAPESQUISA", "CODKATIVIDADEOCORRENCIA"},
                                                           {"KIVOOCORRENCIAARQ", "OCORRENCIAID"}};
constexpr std::pair<const char*, const char*> kOcorrencias{"KIVOATIVIDADEOCORRENCIAS", "ID"};

// AIds in parts of ATamanho ids (the last one shorter), without copying them.
std::vector<std::span<const qint64>> Partes(std::span<const qint64> AIds, qsizetype ATamanho) {
  std::vector<std::span<const qint64>> r;
  for (size_t i = 0; i < AIds.size(); i += size_t(ATamanho))
    r.push_back(AIds.subspan(i, std::min(AIds.size() - i, size_t(ATamanho))));
  return r;
}

}  // namespace

TnKivExclusaoOcorrencias::TnKivExclusaoOcorrencias(const QList<qint64>& AIds, const QString& ACondicao,
                                                   InProgresso& AProgresso, int ATamanhoLote, int ALotesPorFaixa)
    : FCon(nDMConexao()),
      FIds(TnTabelaIds::IdsOrdenados(AIds)),
      FCondicao(ACondicao),
      FProgresso(AProgresso),
      FTamanhoLote(std::max(1, ATamanhoLote)) {
  const TnIds todas(FIds.constData(), size_t(FIds.size()));
  FLotes = Partes(todas, FTamanhoLote);
  // the deletions go by ranges of several chunks of the list: each of their statements is one join
  FFaixas = Partes(todas, FTamanhoLote * std::max(1, ALotesPorFaixa));
}

TnKivExclusaoOcorrencias::~TnKivExclusaoOcorrencias() = default;

QStringList TnKivExclusaoOcorrencias::TabelasAlteradas() {
  QStringList r{Latin1(kOcorrencias.first)};
  for (const auto& [tabela, coluna] : kFilhas) r << Latin1(tabela);
  r << QStringLiteral("KIVOARQUIVOS");
  return r;
}

TnKivExclusaoOcorrencias::TnResultado TnKivExclusaoOcorrencias::Executar() {
  FProgresso.TextoTotal(QStringLiteral("Removendo ocorrências..."));
  FProgresso.IniciarTotal(int(FLotes.size() + (std::size(kFilhas) + 1) * FFaixas.size()));
  ReservarIds();
  LerArquivos();
  if (FCon.Dialeto().TravaRegistros()) {
    TravarConferindo();
    FProgresso.Texto(QStringLiteral("Excluindo ocorrências..."));
    ApagarFilhas();
    ApagarOcorrencias();
  } else {
    FProgresso.Texto(QStringLiteral("Excluindo ocorrências..."));
    ApagarConferindo();
    ApagarFilhas();
  }
  DescartarArquivos();
  // the last moment to change one's mind: nothing is committed yet
  VerificarCancelamento();
  return FResultado;
}

void TnKivExclusaoOcorrencias::ReservarIds() {
  FProgresso.Texto(QStringLiteral("Reservando as ocorrências..."));
  FEscolhidas = std::make_unique<TnTabelaIds>(QStringLiteral("KIVTMPEXCLUSAOESCOLHIDAS"));
  FPresas = std::make_unique<TnTabelaIds>(QStringLiteral("KIVTMPEXCLUSAOPRESAS"));
  FEscolhidas->Criar();
  FPresas->Criar();
  VerificarCancelamento();
  FEscolhidas->Incluir(
      TnIds(FIds.constData(), size_t(FIds.size())),
      [this] {
        FProgresso.AvancarTotal();
        VerificarCancelamento();
      },
      FTamanhoLote);
  FEscolhidas->Chavear();
  FApagaveis = FEscolhidas.get();
  VerificarCancelamento();
}

void TnKivExclusaoOcorrencias::LerArquivos() {
  // those an occurrence left still uses stay
  TnComandoPreparado q(QStringLiteral("select distinct ARQUIVOID from KIVOOCORRENCIAARQ where OCORRENCIAID in (") +
                       FEscolhidas->Ids() + u')');
  while (q.Proxima()) FArquivos << q.Inteiro(0);
}

void TnKivExclusaoOcorrencias::TravarConferindo() {
  // One statement locks them in ascending id order before any row is deleted; the lock reads the occurrence as it
  // stands, so one moved meanwhile no longer matches and stays.
  const QString travar = QStringLiteral("select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where ") +
                         (FCondicao.isEmpty() ? QString() : FCondicao + QStringLiteral(" AND ")) +
                         QStringLiteral("OC.ID in (") + FEscolhidas->Ids() + u')' +
                         TnTravasEscrita(&FCon).Clausula(TnNivelTrava::Registros,
                                                         QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("OC.ID"));
  qint64 travadas = 0;
  {
    TnComandoPreparado contar(QStringLiteral("select count(*) from (") + travar + QStringLiteral(") T"));
    if (contar.Proxima()) travadas = contar.Inteiro(0);
  }
  if (travadas == FIds.size()) return;
  // Not all of them as they were chosen: the locked ones into a table of their own (their locks held already, and one
  // that matches again by now locked too); those still there were changed by another desktop, the others are gone.
  FPresas->IncluirConsulta(travar);
  FPresas->Chavear();
  AcharAlteradas(*FPresas);
  FApagaveis = FPresas.get();
}

void TnKivExclusaoOcorrencias::ApagarConferindo() {
  // The whole database is this transaction's, nothing to lock row by row: the occurrences that still match go in
  // the pass that reads them.
  FResultado.Removidas = int(Apagar(kOcorrencias.first, kOcorrencias.second, *FEscolhidas, FCondicao));
  if (FResultado.Removidas == FIds.size()) return;
  // not all of them: the rows of those still there stay (those gone before have none to leave)
  FPresas->IncluirConsulta(
      QStringLiteral("select C.ID from ") + FEscolhidas->Nome() +
      QStringLiteral(" C where not exists (select 1 from KIVOATIVIDADEOCORRENCIAS OC where OC.ID = C.ID) "
                     "order by C.ID"));
  FPresas->Chavear();
  AcharAlteradas(*FPresas);
  FApagaveis = FPresas.get();
}

void TnKivExclusaoOcorrencias::ApagarFilhas() {
  for (const auto& [tabela, coluna] : kFilhas) Apagar(tabela, coluna, *FApagaveis);
}

void TnKivExclusaoOcorrencias::ApagarOcorrencias() {
  FResultado.Removidas = int(Apagar(kOcorrencias.first, kOcorrencias.second, *FApagaveis));
}

void TnKivExclusaoOcorrencias::DescartarArquivos() { ArquivosDAO().RemoverArquivosSeNaoReferenciados(FArquivos); }

qint64 TnKivExclusaoOcorrencias::Apagar(const char* ATabela, const char* AColuna, const TnTabelaIds& AIds,
                                        const QString& ACondicao) {
  // A server reads the range of the table's index beside that of the ids' when the range bounds its column too,
  // rather than the whole table for each range.
  const bool limitar = FCon.Dialeto().LimitarColunaPelaFaixaDeIds();
  const QString coluna = QStringLiteral("OC.") + Latin1(AColuna);
  TnComandoPreparado comando(QStringLiteral("delete from ") + Latin1(ATabela) + QStringLiteral(" as OC where ") +
                             (limitar ? coluna + QStringLiteral(" between ? and ? AND ") : QString()) + coluna + QStringLiteral(" in (") +
                             AIds.Ids() + QStringLiteral(" where ID between ? and ?)") +
                             (ACondicao.isEmpty() ? QString() : QStringLiteral(" AND ") + ACondicao));
  qint64 n = 0;
  for (const TnIds faixa : FFaixas) {
    VerificarCancelamento();
    for (int i = 0; i < (limitar ? 4 : 2); i += 2) {
      comando.DefinirInteiro(i, faixa.front());
      comando.DefinirInteiro(i + 1, faixa.back());
    }
    n += comando.Executar();
    FProgresso.AvancarTotal();
  }
  return n;
}

void TnKivExclusaoOcorrencias::AcharAlteradas(const TnTabelaIds& AApagaveis) {
  TnComandoPreparado q(
      QStringLiteral("select C.ID from ") + FEscolhidas->Nome() +
      QStringLiteral(" C join KIVOATIVIDADEOCORRENCIAS OC on OC.ID = C.ID where not exists (select 1 from ") +
      AApagaveis.Nome() + QStringLiteral(" T where T.ID = C.ID) order by C.ID"));
  while (q.Proxima()) FResultado.Alteradas << q.Inteiro(0);
}

void TnKivExclusaoOcorrencias::VerificarCancelamento() const {
  if (FProgresso.Cancelado()) throw EAbort();
}
