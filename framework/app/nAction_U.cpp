/*
 * Resolves the rights of menu actions, runs their handlers, keeps them in a list and builds them
 * from a class's description blocks. AdicionarActionBloco creates the action in the list first and
 * then fills it in, so a name already present raises before anything is set. GetDireito asks for
 * the logged user anew at each call; no rights are cached in the action.
 */
#include "app/nAction_U.h"

#include "core/nException_U.h"

QString TnAction::NomeClasse() const {
  // actTnFoo gives TnFoo; the prefix is matched in any case and the rest keeps its own.
  if (FName.startsWith(QStringLiteral("act"), Qt::CaseInsensitive)) return FName.mid(3);
  return {};
}

TnDireitos TnAction::GetDireito() const {
  const auto& usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  // Tested before FControlaDireito, so a scope that switches rights control off does not open an
  // administrator's action to other users.
  if (SomenteAdministrador) return usuario.EhAdministrador() ? DireitosTodos : 0;
  if (!FControlaDireito) return DireitosTodos;
  if (usuario.EhAdministrador()) return DireitosTodos;
  return usuario.DireitoAction(FName);
}

bool TnAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(*this);
  return true;
}

TnActionList::~TnActionList() = default;

TnAction& TnActionList::Adicionar(std::unique_ptr<TnAction> AAction) {
  if (!AAction) throw Exception(QStringLiteral("Ação nula não pode ser adicionada à lista."));
  if (AAction->Name().isEmpty()) throw Exception(QStringLiteral("Ação sem nome não pode ser adicionada à lista."));
  if (FindAction(AAction->Name()))
    throw Exception(QStringLiteral("Já existe uma ação com o nome '%1'.").arg(AAction->Name()));
  FActions.push_back(std::move(AAction));
  // The vector holds pointers, so this reference stays valid as the list grows, until the action
  // is removed or the list cleared.
  return *FActions.back();
}

TnAction* TnActionList::FindAction(const QString& AName) const {
  for (const auto& a : FActions)
    if (a->Name().compare(AName, Qt::CaseInsensitive) == 0) return a.get();
  return nullptr;
}

bool TnActionList::Remover(const QString& AName) {
  for (auto it = FActions.begin(); it != FActions.end(); ++it)
    if ((*it)->Name().compare(AName, Qt::CaseInsensitive) == 0) {
      // Destroys the action, so pointers got from FindAction must be dropped first.
      FActions.erase(it);
      return true;
    }
  return false;
}

void TnActionList::Clear() { FActions.clear(); }

TnControleDireitoEscopo::TnControleDireitoEscopo(TnAction* AAction, bool AControla) : FAction(AAction) {
  if (!FAction) return;
  // The earlier value is kept rather than assumed true, so nested scopes each give back what they
  // found. The action has to outlive the scope, which holds a plain pointer.
  FAnterior = FAction->GetControlaDireito();
  FAction->SetControlaDireito(AControla);
}

TnControleDireitoEscopo::~TnControleDireitoEscopo() {
  if (FAction) FAction->SetControlaDireito(FAnterior);
}

namespace Nutilform {

TnAction* AdicionarActionBloco(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse, const TnBlocoAction& ABloco) {
  if (!ABloco.Modulos.Intersecta(AModulos)) return nullptr;
  TnAction& a = AActionList.Criar(NomeAction(ANomeClasse));
  a.SetCategory(ABloco.Categoria);
  a.Caption = ABloco.Caption;
  a.Hint = ABloco.Hint;
  a.OnExecute = AOnExecute;
  a.Ordem = ABloco.Ordem;
  a.CriarMenu = ABloco.CriarMenu;
  a.OpcaoA = ABloco.OpcaoA;
  a.OpcaoB = ABloco.OpcaoB;
  a.OpcaoC = ABloco.OpcaoC;
  a.OpcaoD = ABloco.OpcaoD;
  a.SetControlaDireito(ABloco.ControlaDireito);
  a.ImageIndex = ABloco.ImageIndex;
  a.ImageName = ABloco.ImageName;
  return &a;
}

void AdicionarActionsBlocos(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                            const QString& ANomeClasse, const std::vector<TnBlocoAction>& ABlocos) {
  for (const auto& b : ABlocos) AdicionarActionBloco(AActionList, AOnExecute, AModulos, ANomeClasse, b);
}

}  // namespace Nutilform
