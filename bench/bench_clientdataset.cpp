// The client dataset over 100,000 rows: loading, index switches, a filter, 1000 FindKey and a walk, against
// the plain baseline of filling a std::vector<QVector<QVariant>> with the same values and sorting it once.
#include "db/nClientDataSet_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? atoi(argv[1]) : 100000;
  // IDs run from n down to 1, so the baseline sort and the ID index both have to reverse the load
  // order; with n = 100000, row 0 gets ID 100000 and GRUPO 0.
  auto linha = [](int i, int n) -> QVector<QVariant> {
    return {qlonglong(n - i), i % 97, QStringLiteral("Nome %1").arg(i % 1000),
            QStringLiteral("2024-01-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0'))};
  };
  QElapsedTimer t;
  t.start();
  std::vector<QVector<QVariant>> base;
  base.reserve(n);
  for (int i = 0; i < n; ++i) base.push_back(linha(i, n));
  std::stable_sort(base.begin(), base.end(),
                   [](const auto& a, const auto& b) { return a[0].toLongLong() < b[0].toLongLong(); });
  const double msBase = t.nsecsElapsed() / 1e6;

  // Building the rows is timed here too, as it was for the baseline, so that cost sits on both
  // sides of the ratio.
  t.restart();
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftLargeint);
  ds.AddField("GRUPO", TnFieldType::ftInteger);
  ds.AddField("NOME", TnFieldType::ftString);
  ds.AddField("DATA", TnFieldType::ftDateTime);
  for (int i = 0; i < n; ++i) ds.CarregarLinha(linha(i, n));
  ds.FinalizarCarga();
  ds.SetIndexFieldNames("GRUPO;NOME");
  // ID must be the last index chosen, because the FindKey calls below pass a single ID value.
  ds.SetIndexFieldNames("ID");
  // The LIKE part matches 11 of the 1000 names: 99 and 990 to 999.
  ds.SetFilter("GRUPO = 5 or NOME like 'Nome 99%'");
  ds.SetFiltered(true);
  ds.SetFiltered(false);
  // Keys go from 97 to 97000, so they all exist only when n is at least 97000.
  for (int i = 1; i <= 1000; ++i) ds.FindKey({qlonglong(i * 97)});
  // With the filter off the sum is n(n+1)/2, 5000050000 by default, too large for 32 bits.
  qint64 soma = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) soma += ds.FieldByName("ID").AsLargeInt();
  const double msCds = t.nsecsElapsed() / 1e6;
  std::printf("linhas: %d (soma %lld)\n", n, static_cast<long long>(soma));
  std::printf("vetor + ordenacao: %.1f ms\n", msBase);
  std::printf("conjunto de dados (carga, 2 indices, filtro, 1000 FindKey, percurso): %.1f ms\n", msCds);
  std::printf("razao conjunto/vetor: %.1f\n", msCds / msBase);
  return 0;
}
