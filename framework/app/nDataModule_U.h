#pragma once
// The base of every class created by name: data modules, parameter dialogs, look-ups, reports. The class registry
// (Nutilform) makes them, names them and calls DataModuleCreate once they are named.
#include "app/nAction_U.h"  // TnOnExecute and TnPerModulos in the GerarPrincAction signature

#include <QString>

class QWidget;

namespace Nutilform::Detalhe {
struct TnAcessoRegistro;
}

class TnComponente {
public:
  TnComponente() = default;
  virtual ~TnComponente() = default;
  TnComponente(const TnComponente&) = delete;
  TnComponente& operator=(const TnComponente&) = delete;

  // Instance name: the class name without its leading "T", then the instance suffix ("nKivDMFLUXOATIVIDADESlote").
  const QString& Nome() const { return FNome; }
  void SetNome(const QString& ANome) { FNome = ANome; }
  // The name the class was registered under; empty for an object not made by the registry.
  const QString& ClassName() const { return FClassName; }

private:
  friend struct Nutilform::Detalhe::TnAcessoRegistro;
  QString FNome;
  QString FClassName;
};

class TnDataModule : public TnComponente {
public:
  // "" for CriarDMNovo and for CriarDM without suffix.
  const QString& Sufixo() const { return FSufixo; }
  // The menu action the module was opened through, when there was one. Actions live in lists that outlive the
  // modules they open; when the main menu is rebuilt, a live instance (CriarDM) follows the new action of the same
  // name, or gets none when the new menu lacks it.
  TnAction* Action() const { return FAction; }
  // True while the registry keeps this instance (CriarDM); false for one owned by its caller (CriarDMNovo).
  bool InstanciaViva() const { return FInstanciaViva; }

  // Runs once after the registry built and named the instance; the place for set-up that needs the name.
  virtual void DataModuleCreate() {}

  // Opening from a menu or a toolbar button (the main window, after CriarDM): a module with a window gives it here,
  // made on the first call and kept by the module, and the main window shows it, modally when PegarEhShowModal; a
  // module without one (nullptr, the default) runs ExecutarJob instead.
  virtual QWidget* FormMenu(QWidget* AParent) {
    (void)AParent;
    return nullptr;
  }
  virtual bool PegarEhShowModal() const { return false; }
  // The job of a module without a window; one that changes data asks the user first. Default: nothing.
  virtual void ExecutarJob() {}

  // A registered class's menu actions. Classes hide this with their own static function, with or without the class
  // name as fourth argument; the registry finds whichever the class declares. The default adds nothing.
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    (void)AActionList, (void)AOnExecute, (void)AModulos, (void)ANomeClasse;
  }

protected:
  // The mode of an instance its caller owns, taken before it is set up (a live instance is known by its suffix in
  // the registry and keeps it: raises). The name follows ("nKivDMFLUXOATIVIDADESlote").
  void TrocarSufixo(const QString& ASufixo);

private:
  friend struct Nutilform::Detalhe::TnAcessoRegistro;
  QString FSufixo;
  TnAction* FAction = nullptr;
  bool FInstanciaViva = false;
};
