#pragma once
// Loading one company configuration whole, before anything is generated for it: the configuration row with its
// company, establishment and holiday table, the procedure copy with its flows, every non-sporadic activity of each
// flow with periodicity and checklist, and the responsible users of each activity reduced to those whom the
// office's permission groups entitle to that flow and that establishment.
//
// Also here: the permission filter of responsible users (TnKivPermissaoGerenciador over the permission groups that
// TnKivPermissoesDAO reads) and TnKivEmpresaDAO, which reads only the company and holiday table of a configuration.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnConfEmpresa;
class TnKivAtividade;
class TnKivEmpresa;
class TnKivFluxo;

struct TnKivConsultaConfiguracaoEmpresaRequest {
  qint64 IdConfiguracao = 0;        // KIVOCONFIGURACAO.ID
  bool TemAtividadeEspecifica = false;
  qint64 IdAtividadeEspecifica = 0;  // a company copy; loaded even when sporadic
  bool TemResponsaveisEspecificos = false;
  QList<int> ResponsaveisEspecificos;  // given to every loaded activity (they still pass the permission filter)
};

// A permission group (KIVOGRUPOUSU with its lists): the template flows, the establishments ("company-estab", such
// as "12-1") and the users it holds.
struct TnKivGrupoUsu {
  int Codigo = 0;
  QString Nome;
  QList<qint64> Fluxos;
  QStringList EmpresasEstabs;
  QList<int> Usuarios;
};

class TnKivPermissoesDAO {
public:
  // Every permission group with its three lists (lists in ascending order).
  static std::vector<TnKivGrupoUsu> GetPermissoes();
  // Puts the members picked in a look-up into group AGrupo, in one transaction. The selection is the look-up's
  // answer: "(company,estab);(company,estab)" for establishments, "id;id" for template flows and users. Members the
  // group already holds are skipped; a group or a member that does not exist (or a flow that is a company's copy) is
  // refused, naming it, and nothing is written.
  // Another desktop adding the same members at once takes turns with this one (the group is locked while its members
  // go in); a clash the database still reports runs the job again, and one that remains is refused in words.
  static void AssociarEmpresas(int AGrupo, const QString& ASelecao);
  static void AssociarFluxos(int AGrupo, const QString& ASelecao);
  static void AssociarUsuarios(int AGrupo, const QString& ASelecao);
  // Locks group AGrupo until the open transaction ends (whoever adds members to it, copies or deletes it takes turns
  // on it); false when no such group exists (any more).
  static bool TravarGrupo(int AGrupo);
};

// Keeps a responsible user of an activity only when one of his groups grants the activity's flow (by its template
// flow) and one of his groups (not necessarily the same) grants the configuration's establishment.
class TnKivPermissaoGerenciador {
public:
  explicit TnKivPermissaoGerenciador(std::vector<TnKivGrupoUsu> APermissoes);

  // Filters the responsible users of every activity in place and returns the same configuration.
  TnConfEmpresa& FiltrarResponsaveisAtividadesConformePermissoes(TnConfEmpresa& AConfEmpresa);
  // The groups that list the user.
  QList<const TnKivGrupoUsu*> GetPermissoesFuncionario(int ACodigoUsuario) const;
  // Against the configuration and flow being filtered.
  bool UsuarioTemPermissao(int ACodigoUsuario) const;
  bool GrupoPermiteEmpresa(const TnKivGrupoUsu& AGrupo) const;
  bool GrupoPermiteFluxo(const TnKivGrupoUsu& AGrupo) const;
  // The current activity keeps, in order, the users UsuarioTemPermissao lets through.
  void FiltrarResponsaveisAtividade();

  const std::vector<TnKivGrupoUsu>& Permissoes() const { return FPermissoes; }

private:
  std::vector<TnKivGrupoUsu> FPermissoes;
  const TnConfEmpresa* FConfEmpresa = nullptr;
  const TnKivFluxo* FFluxo = nullptr;
  TnKivAtividade* FAtiv = nullptr;
  QString FChaveEmpresa;  // "company-estab" of FConfEmpresa
};

// One query object serves a whole generation run: it keeps its two datasets open between calls and reads the
// permission groups once.
class TnKivConsultaConfiguracaoEmpresa {
public:
  TnKivConsultaConfiguracaoEmpresa();
  ~TnKivConsultaConfiguracaoEmpresa();
  TnKivConsultaConfiguracaoEmpresa(const TnKivConsultaConfiguracaoEmpresa&) = delete;
  TnKivConsultaConfiguracaoEmpresa& operator=(const TnKivConsultaConfiguracaoEmpresa&) = delete;

  // The configuration with everything the generation needs; nullptr when it has no row. The caller owns it.
  // Flows come in ascending id, activities in ascending id inside their flow. The first call fixes the statement
  // text (also the specific-activity condition); later calls run it again with the new configuration id.
  std::unique_ptr<TnConfEmpresa> GetConfiguracao(const TnKivConsultaConfiguracaoEmpresaRequest& AReq);
  // Replaces the responsible users of every activity by those stored for it (one statement for the whole
  // configuration).
  void CarregarResponsaveis(TnConfEmpresa& AConfEmpresa);
  // The permission filter, made (and the groups read) on first use.
  TnKivPermissaoGerenciador& GetGerenciadorPermissoes();

private:
  std::unique_ptr<TnKivPermissaoGerenciador> FGerPerms;
  std::unique_ptr<TnClientDataSet> FCdsChecklist;
  std::unique_ptr<TnClientDataSet> FCds;
  QString FSql;
  QString FSqlChecklist;
};

class TnKivEmpresaDAO {
public:
  // The company, establishment and holiday table of a configuration whose procedure has at least one activity;
  // nullptr otherwise. Descricao stays empty.
  std::unique_ptr<TnKivEmpresa> GetEmpresaDaConfiguracao(qint64 AConfiguracaoId) const;
};

TnKivEmpresaDAO& EmpresaDAO();
