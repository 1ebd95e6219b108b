#include "occurrences/nKivMovimentacaoHistoricos_U.h"

#include "db/nClientDataSet_U.h"

TnKivMovimentacaoHistoricos::TnKivMovimentacaoHistoricos()
    : FCdsHistorico(std::make_unique<TnClientDataSet>()), FCdsHistoricoItem(std::make_unique<TnClientDataSet>()) {
  FCdsHistorico->AddField(QStringLiteral("ID"), TnFieldType::ftLargeint);
  FCdsHistorico->AddField(QStringLiteral("DATA"), TnFieldType::ftDateTime).DisplayLabel = QStringLiteral("Data/hora");
  FCdsHistorico->AddField(QStringLiteral("DESCRICAO"), TnFieldType::ftString, 100).DisplayLabel =
      QStringLiteral("Usuário");
  FCdsHistorico->CreateDataSet();

  FCdsHistoricoItem->AddField(QStringLiteral("ID"), TnFieldType::ftLargeint);
  FCdsHistoricoItem->AddField(QStringLiteral("DATA"), TnFieldType::ftDateTime).Visible = false;
  FCdsHistoricoItem->AddField(QStringLiteral("DESCRICAO"), TnFieldType::ftString, 100).Visible = false;
  TnField& item = FCdsHistoricoItem->AddField(QStringLiteral("ITEM"), TnFieldType::ftString, 100);
  item.DisplayLabel = QStringLiteral("Item");
  item.DisplayWidth = 150;
  TnField& acao = FCdsHistoricoItem->AddField(QStringLiteral("ACAO"), TnFieldType::ftString, 4000);
  acao.DisplayLabel = QStringLiteral("Ação");
  acao.DisplayWidth = 500;
  FCdsHistoricoItem->CreateDataSet();
  FCdsHistoricoItem->SetMasterSource(FCdsHistorico.get(), QStringLiteral("ID"), QStringLiteral("ID"));
  FCdsHistorico->FindField(QStringLiteral("ID"))->Visible = false;
  FCdsHistoricoItem->FindField(QStringLiteral("ID"))->Visible = false;
}

TnKivMovimentacaoHistoricos::~TnKivMovimentacaoHistoricos() {
  // the detail goes first: it points at its master
  FCdsHistoricoItem.reset();
  FCdsHistorico.reset();
}

void TnKivMovimentacaoHistoricos::AddHistoricos(const std::vector<TnHistorico>& AHistoricos) {
  TnClientDataSet& master = *FCdsHistorico;
  TnClientDataSet& detalhe = *FCdsHistoricoItem;
  master.DisableControls();
  detalhe.DisableControls();
  try {
    for (const TnHistorico& h : AHistoricos) {
      master.Append();
      master.FieldByName(QStringLiteral("ID")).SetAsLargeInt(h.Id);
      master.FieldByName(QStringLiteral("DATA")).SetAsDateTime(h.Data);
      master.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(h.Usuario);
      master.Post();
      for (const TnHistoricoItem& i : h.Itens) {
        detalhe.Append();
        detalhe.FieldByName(QStringLiteral("ID")).SetAsLargeInt(h.Id);
        detalhe.FieldByName(QStringLiteral("DATA")).SetAsDateTime(h.Data);
        detalhe.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(h.Usuario);
        detalhe.FieldByName(QStringLiteral("ITEM")).SetAsString(i.Item);
        detalhe.FieldByName(QStringLiteral("ACAO")).SetAsString(i.Acao);
        detalhe.Post();
      }
    }
  } catch (...) {
    detalhe.EnableControls();
    master.EnableControls();
    throw;
  }
  detalhe.EnableControls();
  master.EnableControls();
  if (!master.IsEmpty()) master.First();
}
