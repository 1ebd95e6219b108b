#pragma once
// Database fixture: every test written on TnTesteBanco runs once per backend (SQLite always; PostgreSQL when the
// test script exported KIV_TEST_PG). Each run gets a fresh database: a temporary SQLite file, or a schema of its own
// on the PostgreSQL server, dropped afterwards.
#include "core/nConfiguracoes_U.h"
#include "db/nDMConexao_U.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct TnBackendTeste {
  std::string Nome;  // "SQLite" or "PostgreSQL"
  TnTipoBanco Tipo = TnTipoBanco::SQLite;
};
// The backend's name in test names and failures.
inline void PrintTo(const TnBackendTeste& ABackend, std::ostream* AOut) { *AOut << ABackend.Nome; }

std::vector<TnBackendTeste> BackendsTeste();
std::string NomeBackendTeste(const ::testing::TestParamInfo<TnBackendTeste>& AInfo);

// Configuration of a fresh, empty database of the backend (the caller owns ADir for SQLite).
TnConfiguracaoBanco CriarBancoTeste(TnTipoBanco ATipo, const QString& APastaTemp);
void DescartarBancoTeste(const TnConfiguracaoBanco& ACfg);
// The same database handed to a helper process (nProcessoTeste.h) through its environment, and read back there.
QProcessEnvironment AmbienteBancoTeste(const TnConfiguracaoBanco& ACfg);
TnConfiguracaoBanco BancoTesteDoAmbiente();

class TnTesteBanco : public ::testing::TestWithParam<TnBackendTeste> {
protected:
  void SetUp() override;
  void TearDown() override;
  // Modules whose schema is created before the test; override for a bare database.
  virtual QStringList ModulosSchema() const;
  bool EhPG() const { return GetParam().Tipo == TnTipoBanco::PostgreSQL; }
  // A second connection to the same database (for tests across connections).
  std::unique_ptr<TnDMConexao> NovaConexao() const;

  std::unique_ptr<QTemporaryDir> FDir;
  TnConfiguracaoBanco FCfg;
};

#define KIV_TESTE_BANCO(Suite) \
  INSTANTIATE_TEST_SUITE_P(Banco, Suite, ::testing::ValuesIn(BackendsTeste()), NomeBackendTeste)

// Temporary program/config/data folders and a fixed clock for tests that touch files or time.
class TnAmbienteTeste {
public:
  TnAmbienteTeste();
  ~TnAmbienteTeste();
  QString Pasta() const { return FDir.path(); }

private:
  QTemporaryDir FDir;
};

// An empty list as a default one: Qt 6.4 compares two empty lists of plain values with a memcmp over a null pointer
// when only one of them holds storage (undefined behaviour, which the sanitized run stops on).
template <class T>
QList<T> SemVazio(const QList<T>& ALista) {
  return ALista.isEmpty() ? QList<T>() : ALista;
}
