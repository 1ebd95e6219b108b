#pragma once
// The small table the client dataset's tests share (test_clientdataset*.cpp): its rows in an order that differs from
// every index the tests set, and the IDs a walk over them meets.
#include "db/nClientDataSet_U.h"

#include <QDate>
#include <QVariant>
#include <memory>
#include <vector>

namespace Nclientdatasetteste {

struct TnLinhaTeste {
  qint64 Id;
  QString Nome;
  int Grupo;
  QDate Data;
  QVariant Ativo;
};

// ID, NOME, GRUPO, DATA, ATIVO, VALOR: a small table whose order differs from every index used below.
inline std::unique_ptr<TnClientDataSet> CriarClientes(const std::vector<TnLinhaTeste>& ALinhas = {
                                                   {3, "Carla", 2, QDate(2024, 3, 10), true},
                                                   {1, "ana", 1, QDate(2024, 1, 5), false},
                                                   {5, "Bruno", 2, QDate(2023, 12, 31), true},
                                                   {2, "Álvaro", 1, QDate(2024, 1, 5), QVariant()},
                                                   {4, "Ana Maria", 3, QDate(), true},
                                               }) {
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField("ID", TnFieldType::ftLargeint, 0, true);
  ds->AddField("NOME", TnFieldType::ftString, 60).DisplayLabel = "Nome do cliente";
  ds->AddField("GRUPO", TnFieldType::ftInteger);
  ds->AddField("DATA", TnFieldType::ftDate);
  ds->AddField("ATIVO", TnFieldType::ftBoolean);
  ds->AddField("VALOR", TnFieldType::ftFloat);
  for (const auto& l : ALinhas)
    ds->CarregarLinha({l.Id, l.Nome, l.Grupo, l.Data.isValid() ? QVariant(l.Data) : QVariant(), l.Ativo, QVariant()});
  ds->FinalizarCarga();
  return ds;
}

// The IDs of the visible rows in cursor order (the cursor ends on the last row).
inline std::vector<qint64> Ids(TnClientDataSet& ADs) {
  std::vector<qint64> r;
  for (ADs.First(); !ADs.Eof(); ADs.Next()) r.push_back(ADs.FieldByName("id").AsLargeInt());
  return r;
}

}  // namespace Nclientdatasetteste
