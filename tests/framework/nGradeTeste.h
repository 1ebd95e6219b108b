#pragma once
// What the grid tests share: a dataset of people and the grid's tree as text.
#include "app/nGerenteGrid_U.h"
#include "app/nGridModelos_U.h"
#include "db/nClientDataSet_U.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Ngradeteste {

// Row order deliberately unlike any sort below; three spellings of one name, and a duplicate "Álvaro".
inline std::unique_ptr<TnClientDataSet> CriarPessoas() {
  struct Linha {
    qint64 Id;
    QString Nome;
    QString Depto;
    int Idade;
    bool Ativo;
  };
  const std::vector<Linha> linhas = {
      {1, "Bruno", "Fiscal", 40, true},   {2, "Álvaro", "Contábil", 30, false}, {3, "alvaro", "Fiscal", 25, false},
      {4, "Alvaro", "Fiscal", 35, true},  {5, "Carla", "Contábil", 28, false},  {6, "Zeca", "Pessoal", 50, true},
      {7, "Álvaro", "Pessoal", 45, true},
  };
  auto ds = TnClientDataSet::Novo({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint, .Obrigatorio = true},
                                   {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 60, .Titulo = "Nome"},
                                   {.Nome = "DEPTO", .Tipo = TnFieldType::ftString, .Tamanho = 30, .Titulo = "Departamento"},
                                   {.Nome = "IDADE", .Tipo = TnFieldType::ftInteger},
                                   {.Nome = "ATIVO", .Tipo = TnFieldType::ftBoolean, .Titulo = "Ativo"}});
  for (const auto& l : linhas) ds->CarregarLinha({l.Id, l.Nome, l.Depto, l.Idade, l.Ativo});
  ds->FinalizarCarga();
  return ds;
}

// The grid's tree as text: a group row is "its text{children}", data rows are their IDs; siblings that are groups
// are separated by " | ", data rows by ",".
inline QString ArvoreQ(const TnGerentecxGrid& AGrid, const QModelIndex& APai = {}) {
  const QAbstractItemModel* m = AGrid.Modelo();
  const int colId = AGrid.GetColuna("id")->ColunaModelo();
  QStringList partes;
  bool grupos = false;
  for (int r = 0; r < m->rowCount(APai); ++r) {
    const QModelIndex i = m->index(r, 0, APai);
    if (i.data(TnPapelGrid::EhGrupo).toBool()) {
      grupos = true;
      partes << i.data().toString() + u'{' + ArvoreQ(AGrid, i) + u'}';
    } else {
      partes << m->index(r, colId, APai).data(Qt::EditRole).toString();
    }
  }
  return partes.join(grupos ? QStringLiteral(" | ") : QStringLiteral(","));
}
inline std::string Arvore(const TnGerentecxGrid& AGrid) { return ArvoreQ(AGrid).toStdString(); }

inline std::string Texto(const QStringList& ALista) { return ALista.join(';').toStdString(); }

inline TnBookmark BookmarkDoId(TnClientDataSet& ADs, qint64 AId) {
  EXPECT_TRUE(ADs.Locate("ID", {AId}));
  return ADs.GetBookmark();
}

using TnChaves = TnGerentecxGrid::TnChaves;

}  // namespace Ngradeteste
