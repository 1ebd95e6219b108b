#pragma once
// Opening a process dialog from another screen, always the same way (AbrirDialogo): a new instance made by its
// registered class name (CriarDMNovo) and taken as the interface the caller knows; the caller's prepare step hands
// it its data (SetDados) before any form exists; the form made, sized and shown modally; the caller's read step
// takes the answer (the view model's flag); the instance destroyed in every case, also when a step raises. The
// opening screen includes the interface only, never the dialog: the dialog may live in another subsystem.
//
// Showing modally needs widgets: the framework's widget part installs the real display when it loads
// (InExibicaoModal); tests without widgets put in their own for a scope (TnExibicaoModalEscopo) and answer for the
// user there.
#include "app/Nutilform_U.h"

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// How the dialog's window is shown. Sizes are asked for and never exceed the screen's free area.
struct TnOpcoesDialogo {
  int Largura = 0;  // 0: the form's own
  int Altura = 0;   // 0: the form's own
  // More than 0: the width is this part of the main window's (3/4 gives 0.75), the dialog centred on the main
  // window; Largura is then not used.
  double FracaoLarguraPrincipal = 0;
  // The form's object name (a test-automation tool finds modal forms by it); empty keeps the form's own.
  QString NomeForm;
};

class InExibicaoModal {
public:
  virtual ~InExibicaoModal() = default;
  // Makes ADM's window (FormMenu), names and sizes it as AOpcoes says, shows it modally over the active window and
  // returns once it closed. A class without a window runs its job instead, as a menu does.
  virtual void ExibirModal(TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) = 0;

  static void Definir(std::shared_ptr<InExibicaoModal> AExibicao);
  static std::shared_ptr<InExibicaoModal> Instalada();
};

namespace Nutildialogo {

// The installed display; raises "Não há como exibir o diálogo '%1'." when there is none.
void ExibirModal(TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes = {});

namespace Detalhe {
[[noreturn]] void ErroInterface(const QString& ANomeClasse);
}

// Opens the class ANomeClasse as a dialog of interface TInterface: APreparar(dialog) before the form, the modal
// show, then ALer(dialog), whose result is returned (ALer may return nothing). A class that is not registered raises
// the registry's "Classe '%1' não registrada."; one that does not implement TInterface raises "A classe '%1' não é
// o diálogo esperado." before anything is shown.
template <class TInterface, class TPreparar, class TLer>
auto AbrirDialogo(const QString& ANomeClasse, TPreparar&& APreparar, TLer&& ALer, const TnOpcoesDialogo& AOpcoes = {}) {
  std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(ANomeClasse);  // freed on every way out
  auto* dialogo = dynamic_cast<TInterface*>(dm.get());
  if (!dialogo) Detalhe::ErroInterface(ANomeClasse);
  std::forward<TPreparar>(APreparar)(*dialogo);
  ExibirModal(*dm, AOpcoes);
  if constexpr (std::is_void_v<std::invoke_result_t<TLer, TInterface&>>) {
    std::forward<TLer>(ALer)(*dialogo);
    Nutilform::DestruirDMDefinitivo(dm);
  } else {
    auto resposta = std::forward<TLer>(ALer)(*dialogo);
    Nutilform::DestruirDMDefinitivo(dm);
    return resposta;
  }
}

// The same for an interface that names its class (TInterface::NomeClasse).
template <class TInterface, class TPreparar, class TLer>
auto AbrirDialogo(TPreparar&& APreparar, TLer&& ALer, const TnOpcoesDialogo& AOpcoes = {}) {
  return AbrirDialogo<TInterface>(QString::fromLatin1(TInterface::NomeClasse), std::forward<TPreparar>(APreparar),
                                  std::forward<TLer>(ALer), AOpcoes);
}

// Puts in AExibir as the modal display for the scope and the previous one back afterwards (tests: AExibir stands
// for the user, working on the data module as the window would).
class TnExibicaoModalEscopo {
public:
  using TnExibir = std::function<void(TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes)>;
  explicit TnExibicaoModalEscopo(TnExibir AExibir);
  ~TnExibicaoModalEscopo();
  TnExibicaoModalEscopo(const TnExibicaoModalEscopo&) = delete;
  TnExibicaoModalEscopo& operator=(const TnExibicaoModalEscopo&) = delete;

private:
  std::shared_ptr<InExibicaoModal> FAnterior;
};

}  // namespace Nutildialogo
