#pragma once
// Permission groups ("Fluxos e Empresas por Funcionários", menu "Permissões Fluxos e Empresas"): a group
// (KIVOGRUPOUSU) ties users (KIVOGRUPOUSUUSUARIO) to template flows (KIVOGRUPOUSUFLUXO) and establishments
// (KIVOGRUPOUSUESTAB). They are the module's access filter: a user reaches an establishment, and a template flow with
// every company copy of it, only through a group that holds him and it. A group's code is the highest plus one; a
// deleted group takes its members with it, so the next group of that code starts empty.
//
// "Duplicar Grupo de Permissões" copies the current group with its three lists into a new group
// (TnKivDPDuplicarGrupo, also its own menu entry, where the code is typed).
#include "app/nDMClientDataSet_U.h"
#include "app/nDMPowerParam_U.h"

class TnKivDMGrupoUsu : public TnDMClientDataSet {
public:
  static inline const QString CaptionDuplicar = QStringLiteral("Duplicar Grupo de Permissões");
  // A group's code has four digits at most: a new group (saved or duplicated) past it is refused, nothing written.
  static constexpr qint64 CodigoMaximo = 9999;

  TnKivDMGrupoUsu();
  QString ChavePrimaria() const override { return QStringLiteral("CODKGRUPOUSU"); }
  void DepoisConfigurar() override;
  // A deleted group is locked before its members go, so that a picker or a duplication of it at the same moment
  // either finishes first (its members go too) or finds the group gone; one another desktop deleted already is
  // refused. A new group's code, given at the save, is checked against the maximum.
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;
  // The duplicate button (enabled while there are groups): asks, duplicates the current group and shows the new one.
  void DuplicarGrupo();
};

class TnKivDCGrupoUsu : public TnDMClientDataSet {
public:
  TnKivDCGrupoUsu();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODKGRUPOUSU"); }
};

// The users of a group. Each member list has its picker, offering only those not yet in the group. A member row is
// written only while its group is there (locked until the row is in): none is left under a group another desktop
// deleted.
class TnKivDMKIVOGRUPOUSUUSUARIO : public TnDMClientDataSet {
public:
  static inline const QString CaptionInserir = QStringLiteral("Inserir Usuário");
  TnKivDMKIVOGRUPOUSUUSUARIO();
  void DepoisConfigurar() override;
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;
  QString ChavePrimaria() const override { return QStringLiteral("CODKGRUPOUSU;CODIGOUSUARIO"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODKGRUPOUSU"); }
};

class TnKivDCKIVOGRUPOUSUUSUARIO : public TnDMClientDataSet {
public:
  TnKivDCKIVOGRUPOUSUUSUARIO();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODKGRUPOUSU;CODIGOUSUARIO"); }
};

// The template flows of a group.
class TnKivDMGrupoUsuFluxo : public TnDMClientDataSet {
public:
  static inline const QString CaptionInserir = QStringLiteral("Inserir Fluxos");
  TnKivDMGrupoUsuFluxo();
  void DepoisConfigurar() override;
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOUSUARIO;FLUXOID"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODIGOGRUPOUSUARIO"); }
};

class TnKivDCGrupoUsuFluxo : public TnDMClientDataSet {
public:
  TnKivDCGrupoUsuFluxo();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOUSUARIO;FLUXOID"); }
};

// The establishments of a group.
class TnKivDMGrupoUsuEstab : public TnDMClientDataSet {
public:
  static inline const QString CaptionInserir = QStringLiteral("Inserir Empresas");
  TnKivDMGrupoUsuEstab();
  void DepoisConfigurar() override;
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOUSUARIO;CODIGOEMPRESA;CODIGOESTAB"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODIGOGRUPOUSUARIO"); }
};

class TnKivDCGrupoUsuEstab : public TnDMClientDataSet {
public:
  TnKivDCGrupoUsuEstab();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOUSUARIO;CODIGOEMPRESA;CODIGOESTAB"); }
};

// "Duplicar Permissões Fluxos e Empresas": the group of "pGrupoAnterior" copied, with its users, flows and
// establishments, into a new group whose code (the highest plus one, read in the same transaction, of the groups and
// of the codes their member lists carry) comes back in "pCodigoGerado". A code that names no group is refused and nothing is written; any failure leaves no row of the
// new group.
class TnKivDPDuplicarGrupo : public TnDMPowerParam {
public:
  static inline const QString pGrupoAnterior = QStringLiteral("pGrupoAnterior");
  static inline const QString pCodigoGerado = QStringLiteral("pCodigoGerado");
  static inline const QString MsgSucesso = QStringLiteral(" Grupo duplicado com sucesso!");
  static inline const QString MsgErro = QStringLiteral("Ocorreu um erro ao duplicar o grupo!");

  TnKivDPDuplicarGrupo();
  void DataModuleCreate() override;
  void Executar() override;
};
