#pragma once
// The suite's users as this module sees them (lists, codes and names from a selection, the responsible users of an
// occurrence) and the module's employee groups: a group lists users, and every activity linked to the group has
// them as responsible users, which the group registration keeps in step through this object.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TnClientDataSet;

class TnKivFuncionarioDAO {
public:
  // Users already in the group stay; the others are added (a code repeated in the list counts once). Each runs in
  // a transaction level of its own; an empty list does nothing. The texts are selections such as "1;3..5".
  void AddFuncionariosEmGrupo(qint64 AGrupoId, const QList<int>& AUsuarios);
  void AddFuncionariosEmGrupo(qint64 AGrupoId, const QString& AUsuarios);
  // Every activity linked to the group gets every given user as a responsible user, unless that pair exists.
  void AddResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, const QList<int>& AUsuarioIdList);
  void AddResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, int AUsuarioId);
  void AddResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, const QString& AUsuarioIdList);
  // The users stop being responsible for every activity of the group, whatever made them responsible.
  void RemoverResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, const QList<int>& AUsuarioIdList);
  void RemoverResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, int AUsuarioId);

  // The codes of USUARIO that the selection names, in query order; a blank selection names nobody and a malformed
  // one raises.
  QList<int> GetCodigosUsuarios(const QString& ACodigoUsuarioInclusion) const;
  // CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL of every user, or of those who have not left by now.
  std::unique_ptr<TnClientDataSet> GetFuncionarios(bool ASomenteAtivos) const;
  // The login names (full names when asked) of the selected users that exist, in query order.
  QStringList GetFuncionariosNomes(const QString& AUsuarios, bool APegarNomeCompleto) const;
  // The responsible users of the occurrence (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) by ascending code.
  std::unique_ptr<TnClientDataSet> GetFuncionariosResponsaveisOcorrencia(qint64 ACodigoValor) const;
};

TnKivFuncionarioDAO& FuncionarioDAO();
