/*
 * Runs a movement dialog in a fixed order: create the module, hand it the data, show its form
 * modally, read its flag while the module still lives. An unregistered class or one without the
 * expected interface gives false before any form is made, the same answer as a dialog closed
 * without moving anything.
 */
#include "model/nKivDialogosMovimentacao_U.h"

#include "app/Nutilform_U.h"

#include <QDialog>
#include <memory>
#include <utility>

namespace {

// A new instance of that class as the interface, or nothing (not registered, or of another kind).
template <class TInterface>
std::pair<std::unique_ptr<TnDataModule>, TInterface*> Criar() {
  const QString nome = QString::fromLatin1(TInterface::NomeClasse);
  if (!Nutilform::ClasseRegistrada(nome)) return {};
  std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(nome);
  auto* dialogo = dynamic_cast<TInterface*>(dm.get());
  if (!dialogo) return {};
  // The interface pointer points into the module that travels with it, and dies with it.
  return {std::move(dm), dialogo};
}

void MostrarModal(TnDataModule& ADM, QWidget* AParent) {
  QWidget* janela = ADM.FormMenu(AParent);
  if (auto* d = qobject_cast<QDialog*>(janela)) d->exec();
}

}  // namespace

bool NkivDialogosMovimentacao::MovimentarOcorrencia(TnKivMovimentacaoOcorrenciaDados& ADados, QWidget* AParent) {
  auto [dm, dialogo] = Criar<InKivDPMovimentarOcorrencia>();
  if (!dialogo) return false;
  dialogo->SetDados(&ADados);
  MostrarModal(*dm, AParent);
  return dialogo->FOk();
}

bool NkivDialogosMovimentacao::MovimentarOcorrenciasLote(const QList<qint64>& AOcorrenciaIdList, QWidget* AParent) {
  auto [dm, dialogo] = Criar<InKivDPMovimentarOcorrenciasLote>();
  if (!dialogo) return false;
  dialogo->SetDados(AOcorrenciaIdList);
  MostrarModal(*dm, AParent);
  return dialogo->FOK();
}
