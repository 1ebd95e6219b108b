#include "tools/reports/nKivRelatoriosRegistro_U.h"

#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "report/Nutilrelatorio_U.h"

namespace NkivRelatorios {

std::unique_ptr<TnClientDataSet> NovoDataSet(std::initializer_list<TnDefCampoRelatorio> ACampos,
                                             const QString& AIndice) {
  auto cds = std::make_unique<TnClientDataSet>();
  for (const auto& [nome, tipo, tamanho, titulo] : ACampos)
    cds->AddField(QString::fromLatin1(nome), tipo, tamanho).DisplayLabel = QString::fromUtf8(titulo);
  cds->CreateDataSet();
  if (!AIndice.isEmpty()) cds->SetIndexFieldNames(AIndice);
  return cds;
}

void Esvaziar(TnClientDataSet& ACds) {
  const QString indice = ACds.IndexFieldNames();
  ACds.Close();
  ACds.CreateDataSet();
  ACds.SetIndexFieldNames(indice);
}

TnUnidadeRelatorios::TnUnidadeRelatorios(const QStringList& AClasses, const QStringList& ANomes) {
  NkivPkPb::RegistrarInstalacao(
      [AClasses, ANomes] {
        for (const QString& c : AClasses) Nutilrelatorio::RegistrarRelatorio(c, c == AClasses.first() ? ANomes : QStringList{});
      },
      [AClasses] {
        for (const QString& c : AClasses) Nutilrelatorio::RemoverRelatorio(c);
      });
}

}  // namespace NkivRelatorios
