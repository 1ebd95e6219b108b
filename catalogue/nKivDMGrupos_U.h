#pragma once
// Responsible groups and users. A group (KIVOGRUPOS) lists users (KIVOGRUPOFUNCIONARIOS); an activity names one group
// (KIVOATIVIDADEGRUPO) and its own responsible users (KIVOATIVIDADERESP), kept in step: another group for an activity
// gives it the group's users, and a user added to or removed from a group is added to or removed from the activities
// of the group. Group 0, every new activity's, cannot be deleted.
#include "model/nKivDMCatalogo_U.h"

#include <QList>

class TnKivDMGrupo : public TnDMClientDataSet {
public:
  TnKivDMGrupo();
  void DepoisConfigurar() override;
  void nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) override;
  void nDataSetProviderAfterApplyUpdates(TnClientDataSet& ADataSet) override;
};

class TnKivDCGrupo : public TnDMClientDataSet {
public:
  TnKivDCGrupo();
  int PegarTipoObjeto() const override { return 2; }
};

class TnKivDMGrupoFuncionario : public TnDMClientDataSet {
public:
  TnKivDMGrupoFuncionario();
  QString ChavePrimaria() const override { return QStringLiteral("GRUPOID;USUARIOID"); }
  QString GetDetailKeys() const override { return QStringLiteral("GRUPOID"); }
  void DepoisConfigurar() override;
  void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) override;
  // The users picked in the suite's consultation (those not in the group yet) join the group and the responsible
  // users of its activities, in one transaction.
  void InserirUsuarios(qint64 AGrupoId);
};

class TnKivDCGrupoFuncionario : public TnDMClientDataSet {
public:
  TnKivDCGrupoFuncionario();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("GRUPOID;USUARIOID"); }
};

class TnKivDMAtividadeGrupo : public TnKivDMCatalogoBase {
public:
  TnKivDMAtividadeGrupo();
  QString ChavePrimaria() const override { return QStringLiteral("CODATIVIDADE;SEQ"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODATIVIDADE"); }
  void DepoisConfigurar() override;
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterEdit(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforePost(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(TnClientDataSet& ADataSet) override;

  static QList<int> GetFuncionariosDoGrupo(qint64 AGrupoId);
  // The responsible users of the activity become the group's users (saved with the group row).
  void SetarResponsaveisDoGrupo(qint64 AGrupoId);

private:
  qint64 FGrupoAntigo = 0;
  bool FDefinirResponsaveis = false;
};

class TnKivDMAtividadeResp : public TnDMClientDataSet {
public:
  TnKivDMAtividadeResp();
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;CODIGOUSUARIO"); }
  QString GetDetailKeys() const override { return QStringLiteral("ATIVIDADEID"); }
};

class TnKivDCAtividadeResp : public TnDMClientDataSet {
public:
  TnKivDCAtividadeResp();
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;CODIGOUSUARIO"); }
};
