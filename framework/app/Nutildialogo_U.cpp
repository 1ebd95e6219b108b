/*
 * Shows process dialogs through one replaceable display held in a function-local static.
 * ExibirModal takes whichever display is installed and hands it the data module and the options,
 * raising when there is none. A scope object wraps a plain function as a display, installs it, and
 * puts the former one back when it ends.
 */
#include "app/Nutildialogo_U.h"

#include "core/nException_U.h"

namespace {

std::shared_ptr<InExibicaoModal>& ExibicaoInstalada() {
  static std::shared_ptr<InExibicaoModal> e;
  return e;
}

class TnExibicaoFuncao : public InExibicaoModal {
public:
  explicit TnExibicaoFuncao(Nutildialogo::TnExibicaoModalEscopo::TnExibir AExibir) : FExibir(std::move(AExibir)) {}
  void ExibirModal(TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) override {
    if (FExibir) FExibir(ADM, AOpcoes);
  }

private:
  Nutildialogo::TnExibicaoModalEscopo::TnExibir FExibir;
};

}  // namespace

void InExibicaoModal::Definir(std::shared_ptr<InExibicaoModal> AExibicao) { ExibicaoInstalada() = std::move(AExibicao); }

std::shared_ptr<InExibicaoModal> InExibicaoModal::Instalada() { return ExibicaoInstalada(); }

namespace Nutildialogo {

void ExibirModal(TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) {
  // held for the call: a dialog that swaps the display while it shows does not pull it from under itself
  const std::shared_ptr<InExibicaoModal> exibicao = ExibicaoInstalada();
  if (!exibicao) throw Exception(QStringLiteral("Não há como exibir o diálogo '%1'.").arg(ADM.ClassName()));
  exibicao->ExibirModal(ADM, AOpcoes);
}

void Detalhe::ErroInterface(const QString& ANomeClasse) {
  throw Exception(QStringLiteral("A classe '%1' não é o diálogo esperado.").arg(ANomeClasse));
}

// FAnterior copies the current display before the body replaces it, so nested scopes restore the
// right one only when they end in reverse order.
TnExibicaoModalEscopo::TnExibicaoModalEscopo(TnExibir AExibir) : FAnterior(ExibicaoInstalada()) {
  ExibicaoInstalada() = std::make_shared<TnExibicaoFuncao>(std::move(AExibir));
}

TnExibicaoModalEscopo::~TnExibicaoModalEscopo() { ExibicaoInstalada() = std::move(FAnterior); }

}  // namespace Nutildialogo
