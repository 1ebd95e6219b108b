#pragma once
// The menu actions of the suite's other modules, as their stand-in libraries (suite/pacotes) offer them, and two
// stand-in routines that ask for automatic write-offs.
//
// Each stand-in library of a module fills that module's slot of the rights builder (Nutildireitousuario) with a few
// actions, a report (TnActionPower) or a process, each with caption and category, named as the suite names them:
// the module's enumeration name, "_act" and the action's internal name ("nPerFiscal_actTnDPApuracaoICMSSubstituta").
// The activity-menu links of the module read them to build their tree.
//
// Two of those actions are routines registered in this program with a menu item of their own, under "Rotinas
// Substitutas": "Apuração do ICMS (rotina substituta)", a process of the fiscal module, and "Resumo da Folha
// (relatório substituto)", a report of the payroll module. They stand in for the suite's real routines: they do no
// work of their own, only pass the company and the competences typed to the write-off callbacks
// (Controlebaixasautomaticas), as a real routine does when it ends, so that the confirmation of the write-offs can
// be met as users meet it.
#include "app/nDMPowerParam_U.h"
#include "app/nPerModulos_U.h"

#include <QString>
#include <vector>

struct TnAcaoSuiteSubstituta {
  QString Pacote;       // the stand-in library that offers it
  TnPerModulo Modulo;   // its module
  QString NomeInterno;  // the internal name: the main action is "act" + this
  QString Caption;
  QString Categoria;
  bool Relatorio = false;  // a report action (print, export, mail, publish come with it)
  bool Registrada = false;  // a routine registered with a menu item in this program
};

namespace Nsuite {

// Every stand-in action, by library.
const std::vector<TnAcaoSuiteSubstituta>& AcoesSuiteSubstitutas();
// The module of a stand-in library; -1 for a library of no module of its own (components, this module's).
int ModuloPacote(const QString& APacote);
// What a stand-in library does when it loads: fills its module's slot and registers its routines; and when it
// unloads: clears them.
void InstalarPacoteSubstituto(const QString& APacote);
void DesinstalarPacoteSubstituto(const QString& APacote);

}  // namespace Nsuite

// A stand-in routine: company, establishment and competences, then the write-off callbacks.
class TnDPRotinaSubstituta : public TnDMPowerParam {
public:
  static inline const QString pEmpresa = QStringLiteral("pEmpresa");
  static inline const QString pEstab = QStringLiteral("pEstab");
  static inline const QString pCompetenciaInicial = QStringLiteral("pCompetenciaInicial");
  static inline const QString pCompetenciaFinal = QStringLiteral("pCompetenciaFinal");

  void Executar() override;

protected:
  explicit TnDPRotinaSubstituta(const TnAcaoSuiteSubstituta& AAcao);
  // The action code passed to the callbacks, and whether the routine's result is undone (reopen).
  virtual int Acao() const = 0;
  virtual bool Desfazer() const { return false; }

private:
  TnAcaoSuiteSubstituta FAcao;
};

// The fiscal module's ICMS calculation: "execute"; "Desfazer a apuração" asks for the reopening.
class TnDPApuracaoICMSSubstituta : public TnDPRotinaSubstituta {
public:
  static inline const QString pDesfazer = QStringLiteral("pDesfazer");
  TnDPApuracaoICMSSubstituta();
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos);

protected:
  int Acao() const override { return 0; }
  bool Desfazer() const override;
};

// The payroll module's summary report: printed, exported, mailed or published, as chosen.
class TnDPRelatFolhaSubstituto : public TnDPRotinaSubstituta {
public:
  static inline const QString pAcao = QStringLiteral("pAcao");
  TnDPRelatFolhaSubstituto();
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos);

protected:
  int Acao() const override;
};
