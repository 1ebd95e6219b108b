#pragma once
// "Tipo Atendimentos - Ozi": the service types of the client portal (the sub-categories of its ticket categories),
// fetched on demand into an in-memory grid; nothing is stored in the database. The help-desk call dialog refills it
// each time the user opens it and keeps the row the user picked.
#include "app/nDMClientDataSet_U.h"

#include <QList>
#include <QString>

// One service type with its parent category.
struct TnKivTipoAtendimentoOzi {
  QString DescricaoCategoria;     // the service type
  QString DescricaoCategoriaPai;  // its category
  QString IdCategoriaPai;
  QString IdCategoria;
  bool operator==(const TnKivTipoAtendimentoOzi&) const = default;
};

class TnKivDCTipoAtendimentoOZI : public TnDMClientDataSet {
public:
  TnKivDCTipoAtendimentoOZI();

  QString ChavePrimaria() const override { return QStringLiteral("DESCRICAOCATEGORIA"); }
  int PegarTipoObjeto() const override { return 2; }
  // The rows come only from the portal.
  void Refresh() override {}
  void DataModuleCreate() override;
  // From the menu ("Utilitários"): the portal's service types fetched at once, so the window shows them; a failure
  // says why and opens nothing. "Atualizar" fetches them again.
  QWidget* FormMenu(QWidget* AParent) override;
  static inline const QString CaptionAtualizar = QStringLiteral("Atualizar");

  // POSTs to "obetercategoriasubcateoriachamado" and fills one row per sub-category of each category, in the
  // reply's order. A failure of the call raises "Ocorreu um erro ao buscar os tipos de atendimento do OZI " + CR LF +
  // its message; a reply not shaped as expected "Ocorreu um erro ao demonstrar os tipos de atendimento do OZI no
  // grid " + CR LF + the message (rows appended before it stay).
  void CarregarRegistrosDoOzi();
  // The row of the dataset's cursor.
  TnKivTipoAtendimentoOzi LinhaAtual();
  // Every row, in order.
  QList<TnKivTipoAtendimentoOzi> Linhas();
  const QString& Retorno() const { return FRetorno; }

private:
  void Preencher();
  QString FRetorno;  // the last reply
};
