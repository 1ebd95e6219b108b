/*
 * Builds two in-memory datasets joined as master and detail, puts a read-only grid over each, and
 * fills them from history records. The constructor fixes columns, link and sorting once;
 * AddHistoricos then turns each record into a master row plus its item rows and finally moves the
 * focus through the master grid. Rows are appended without clearing, so a second call adds to what
 * the first one loaded.
 */
#include "occurrences/nKivMovimentacaoHistoricos_U.h"

#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"

#include <QAbstractItemModel>

TnKivMovimentacaoHistoricos::TnKivMovimentacaoHistoricos()
    : FCdsHistorico(std::make_unique<TnClientDataSet>()), FCdsHistoricoItem(std::make_unique<TnClientDataSet>()) {
  using F = TnFieldType;
  FCdsHistorico->Definir({{.Nome = "ID", .Tipo = F::ftLargeint, .Visivel = false},
                          {.Nome = "DATA", .Tipo = F::ftDateTime, .Titulo = "Data/hora"},
                          {.Nome = "DESCRICAO", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Usuário"}});
  FCdsHistoricoItem->Definir({{.Nome = "ID", .Tipo = F::ftLargeint, .Visivel = false},
                              {.Nome = "DATA", .Tipo = F::ftDateTime, .Visivel = false},
                              {.Nome = "DESCRICAO", .Tipo = F::ftString, .Tamanho = 100, .Visivel = false},
                              {.Nome = "ITEM", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Item", .Largura = 150},
                              {.Nome = "ACAO", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Ação", .Largura = 500}});
  // The detail follows the master's current row by ID, so both definitions must keep that field
  // even though neither grid shows it.
  FCdsHistoricoItem->SetMasterSource(FCdsHistorico.get(), QStringLiteral("ID"), QStringLiteral("ID"));

  FGradeHistorico = std::make_unique<TnGerentecxGrid>(FCdsHistorico.get());
  TnGerentecxGrid& g = *FGradeHistorico;
  g.SetGridReadOnly(true);
  g.SetMostrarOcultarAgrupamento(false);
  g.SetOrdenacao({{QStringLiteral("DATA"), Qt::DescendingOrder}});
  // AddHistoricos takes view row 0 as the newest update, which holds only while the descending
  // DATA order stays in place.
  g.SetPodeOrdenarCampos(false);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("DATA"))) c->SetLargura(140);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("DESCRICAO"))) c->SetLargura(170);

  FGradeItens = std::make_unique<TnGerentecxGrid>(FCdsHistoricoItem.get());
  TnGerentecxGrid& i = *FGradeItens;
  i.SetGridReadOnly(true);
  i.SetMostrarOcultarAgrupamento(false);
  i.SetPodeOrdenarCampos(false);
  if (TnGerenteColuna* c = i.GetColuna(QStringLiteral("ITEM"))) c->SetLargura(150);
  if (TnGerenteColuna* c = i.GetColuna(QStringLiteral("ACAO"))) c->SetLargura(500);
}

TnKivMovimentacaoHistoricos::~TnKivMovimentacaoHistoricos() {
  // the grids first, then the detail: it points at its master
  FGradeItens.reset();
  FGradeHistorico.reset();
  FCdsHistoricoItem.reset();
  FCdsHistorico.reset();
}

void TnKivMovimentacaoHistoricos::AddHistoricos(const std::vector<TnHistorico>& AHistoricos) {
  TnClientDataSet& master = *FCdsHistorico;
  TnClientDataSet& detalhe = *FCdsHistoricoItem;
  {
    // The inner block ends these guards before the row is chosen below, so positioning happens
    // with both displays active again.
    TnControlesDesligadosEscopo controlesMaster(master), controlesDetalhe(detalhe);
    for (const TnHistorico& h : AHistoricos) {
      master.Append();
      master.FieldByName(QStringLiteral("ID")).SetAsLargeInt(h.Id);
      master.FieldByName(QStringLiteral("DATA")).SetAsDateTime(h.Data);
      master.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(h.Usuario);
      master.Post();
      for (const TnHistoricoItem& i : h.Itens) {
        detalhe.Append();
        // The record's Id is written again here as the link key; records sharing an Id would share
        // their items.
        detalhe.FieldByName(QStringLiteral("ID")).SetAsLargeInt(h.Id);
        detalhe.FieldByName(QStringLiteral("DATA")).SetAsDateTime(h.Data);
        detalhe.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(h.Usuario);
        detalhe.FieldByName(QStringLiteral("ITEM")).SetAsString(i.Item);
        detalhe.FieldByName(QStringLiteral("ACAO")).SetAsString(i.Acao);
        detalhe.Post();
      }
    }
  }
  if (master.IsEmpty()) return;
  master.First();
  // the grid shows the newest update first: that one is focused
  TnGerentecxGrid& g = *FGradeHistorico;
  // Dataset order and view order can differ: for records dated the 1st, 5th and 3rd, First stands
  // on the 1st, while view row 0 is the 5th. A negative bookmark leaves the master where First put
  // it.
  const TnBookmark primeira = g.BookmarkDoIndice(g.Modelo()->index(0, 0));
  if (primeira >= 0) g.SetBookmarkAtual(primeira);
}
