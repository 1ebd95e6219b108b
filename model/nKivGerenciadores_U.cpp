/*
 * Supplies write jobs with sequence ids fetched ahead and with a queue of SQL statements that runs
 * block by block. Ids collect in one growing list, and an index that only moves forward separates
 * those handed out from those waiting. Statements go into the block their number names, whatever
 * the order of the calls, and ExecutarSqls later walks the blocks from the lowest index up. A
 * maximum for a block has to be set before its first AddSql.
 */
#include "model/nKivGerenciadores_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {
constexpr int kTamanhoLoteIds = 500;
}

// ---- TnKivGerenciadorIds -----------------------------------------------------------------------------------------

TnKivGerenciadorIds::TnKivGerenciadorIds(QString ANomeGenerator, int AQtdeInicial)
    : FNomeGenerator(std::move(ANomeGenerator)) {
  if (FNomeGenerator.trimmed().isEmpty()) throw Exception(QStringLiteral("Nome do gerador de ids não informado."));
  // BuscarIds is virtual, but during construction the call reaches this class's version. A
  // subclass with its own source of ids should pass 0 here and load afterwards.
  CarregarIdsNovos(AQtdeInicial);
}

TnKivGerenciadorIds::~TnKivGerenciadorIds() = default;

QList<qint64> TnKivGerenciadorIds::BuscarIds(int AQtde) {
  return Nutilsequence::PegarProximasSequencesAsArray(FNomeGenerator, AQtde);
}

void TnKivGerenciadorIds::CarregarIdsNovos(int AQtde) {
  if (AQtde <= 0) return;
  for (const int tamanho : TnKivUtilitarios::SplitValues(AQtde, kTamanhoLoteIds)) {
    QList<qint64> ids = BuscarIds(tamanho);
    // A chunk of the wrong size is refused before the append, so a load that returns normally has
    // added exactly what was asked.
    if (ids.size() != tamanho)
      throw Exception(QStringLiteral("A sequência %1 devolveu %2 valores, %3 esperados.")
                          .arg(FNomeGenerator)
                          .arg(ids.size())
                          .arg(tamanho));
    TnKivUtilitarios::Ordenar(ids);
    FIdsCarregados.append(ids);  // earlier chunks stay usable when a later one fails
  }
}

qint64 TnKivGerenciadorIds::GetProxId() {
  // The load either adds one id or throws, so the index below is in range.
  if (FCurrentIx >= FIdsCarregados.size()) CarregarIdsNovos(1);
  return FIdsCarregados.at(FCurrentIx++);
}

void TnKivGerenciadorIds::GarantirQuantidadeChavesCriadas(int AQtde) {
  if (FIdsCarregados.isEmpty()) {
    CarregarIdsNovos(AQtde);
    return;
  }
  // Ids already handed out do not count: with 10 loaded and 7 used, a request for 5 fetches 2.
  const int disponiveis = QuantidadeDisponivel();
  if (disponiveis < AQtde) CarregarIdsNovos(AQtde - disponiveis);
}

qint64 TnKivGerenciadorIds::GetNovoId(const QString& ANomeGenerator) {
  TnKivGerenciadorIds g(ANomeGenerator, 1);
  return g.GetProxId();
}

// ---- TnKivGerenciadorBlockCommands -------------------------------------------------------------------------------

TnKivGerenciadorBlockCommands::TnKivGerenciadorBlockCommands() = default;
TnKivGerenciadorBlockCommands::~TnKivGerenciadorBlockCommands() = default;

void TnKivGerenciadorBlockCommands::DefinirMaximoComandosBloco(int ABlockIx, int AMax) {
  // A later maximum for the same block is ignored, and so is one given after the block exists,
  // because only its creation reads this table.
  if (!FDicMax.contains(ABlockIx)) FDicMax.insert(ABlockIx, AMax);
}

void TnKivGerenciadorBlockCommands::AddSql(int ABlockIx, const QString& ASql) {
  if (ABlockIx < 0) throw Exception(QStringLiteral("Índice de bloco inválido: %1.").arg(ABlockIx));
  // Indexes may be skipped: a first statement for block 10 makes eleven entries, of which 0 to 9
  // stay null. The reference below is taken after the resize, which can move the entries.
  if (static_cast<size_t>(ABlockIx) >= FCommandList.size()) FCommandList.resize(ABlockIx + 1);
  std::unique_ptr<TBlockCommand>& bloco = FCommandList[ABlockIx];
  if (!bloco) bloco = std::make_unique<TBlockCommand>(FDicMax.value(ABlockIx, 0));
  TnKivUtilitarios::GravarLog2(QStringLiteral("lote"),
                               TnKivUtilitarios::f({QStringLiteral("ix block: "), ABlockIx, QStringLiteral(", sql = "), ASql}));
  bloco->Add(ASql);
}

void TnKivGerenciadorBlockCommands::ExecutarSqls(InProgresso* AProgresso) {
  if (AProgresso) {
    // The total counts batch texts, not statements, and the loop advances once per text even when
    // it is empty, so the bar ends exactly at its total.
    AProgresso->IniciarParcial(QuantidadeTextosLote());
    AProgresso->Texto(QStringLiteral("Persistindo alterações no banco..."));
  }
  for (std::unique_ptr<TBlockCommand>& bloco : FCommandList) {
    if (!bloco) continue;
    for (const TBlock& texto : bloco->BlockList()) {
      if (!texto.Itens.isEmpty()) Nutildb::ExecutarBloco(texto);
      if (AProgresso) AProgresso->AvancarParcial(1);
    }
  }
  // Only a complete run empties the queue: after a failure the job rolls back, and nothing of it stands.
  for (std::unique_ptr<TBlockCommand>& bloco : FCommandList)
    if (bloco) bloco->Clear();
}

const TBlockCommand* TnKivGerenciadorBlockCommands::Bloco(int ABlockIx) const {
  // Null also comes back for an index inside the range whose block was skipped, so callers must
  // test the result.
  if (ABlockIx < 0 || static_cast<size_t>(ABlockIx) >= FCommandList.size()) return nullptr;
  return FCommandList[ABlockIx].get();
}

int TnKivGerenciadorBlockCommands::QuantidadeComandos() const {
  int n = 0;
  for (const auto& b : FCommandList)
    if (b) n += b->Count();
  return n;
}

int TnKivGerenciadorBlockCommands::QuantidadeTextosLote() const {
  int n = 0;
  for (const auto& b : FCommandList)
    if (b) n += static_cast<int>(b->BlockList().size());
  return n;
}
