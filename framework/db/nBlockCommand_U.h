#pragma once
// Command batches: statements queued and run exactly once each, in order, inside the caller's transaction.
#include <QString>
#include <QStringList>
#include <vector>

class TnDMConexao;

// One batch: the statements it holds.
struct TBlock {
  QStringList Itens;   // the statements one by one (what SQLite receives, one per call)
  bool TemEscapes = false;  // some statement holds a "{...}" escape for the dialect to translate
  // The statements joined, as one text (what PostgreSQL receives in one call). Built when asked for: a text of
  // hundreds of statements grown one statement at a time costs more than the embedded database takes to run them.
  QString Sql() const { return Itens.join(QStringLiteral(";\n")); }
};

// Groups statements into batches of at most AMaxPorBloco statements. How a batch runs is the connection's dialect's
// business, so the connection type is no argument here.
class TBlockCommand {
public:
  explicit TBlockCommand(int AMaxPorBloco = 500);
  virtual ~TBlockCommand() = default;

  void Add(const QString& ASql);
  int Count() const { return FTotal; }
  const std::vector<TBlock>& BlockList() const { return FBlocos; }
  void Clear();

  // Runs every queued batch on the connection, in order, and empties the queue.
  void Executar(TnDMConexao* AConexao = nullptr);

protected:
  int FMaxPorBloco;
  int FTotal = 0;
  std::vector<TBlock> FBlocos;
};

// Runs a batch as soon as it is full; Executar (or the destructor, when nothing failed) runs the rest.
class TAutoExecBlockCommand : public TBlockCommand {
public:
  explicit TAutoExecBlockCommand(TnDMConexao* AConexao, int AMaxPorBloco = 0);  // 0: the default size
  ~TAutoExecBlockCommand() override;

  void Add(const QString& ASql);
  void Executar();
  int Executados() const { return FExecutados; }

private:
  TnDMConexao* FConexao;
  int FExecutados = 0;
};

namespace Nutildb {
// Runs a batch text of ";"-separated statements on the connection, one call per statement where the driver needs it.
void ExecutarBloco(const TBlock& ABloco, TnDMConexao* AConexao = nullptr);
}
