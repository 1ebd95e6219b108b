/*
 * Maintains group membership and the users responsible for a group's activities, and reads user
 * codes, names and rows. The overloads taking text or a single code convert it to a list and call
 * the list version, which builds one statement for the whole set and runs it through EmTransacao.
 * Membership and responsibility are separate tables changed by separate methods, and neither kind
 * calls the other, so a caller that wants both must ask for both.
 */
#include "model/nKivUsuariosDAO_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

// The codes as a derived table with the column CODUSU, one row per distinct code.
QString LinhasUsuarios(const QList<int>& AUsuarios) {
  QString r;
  // The plain union is what removes repeats: codes 3, 5, 3 give the rows 3 and 5. The not exists
  // of the inserts could not do it, because it sees the table as it was before the statement and
  // would let both rows for 3 through. An empty list gives an empty text, which is why the callers
  // test for it first.
  for (int codigo : AUsuarios)
    r = Nutil::Add(r,
                   QStringLiteral(" select ") + Nutil::ValorParaSQL(codigo) + QStringLiteral(" codusu ") +
                       TnKivUtilitarios::TabelaDummy(true),
                   QStringLiteral(" union "));
  return r;
}

// Selection text that yields no codes becomes an empty list, on which the list versions return
// without running a statement.
QList<int> Codigos(const QString& ASelecao) {
  QList<int> r;
  for (qint64 codigo : Nutilinclusao::StrToIntArray(ASelecao)) r.append(static_cast<int>(codigo));
  return r;
}

}  // namespace

// The statements stand in for MERGE ... WHEN NOT MATCHED THEN INSERT, which neither database translates: an
// INSERT ... SELECT of the pairs that do not exist yet does the same.
void TnKivFuncionarioDAO::AddFuncionariosEmGrupo(qint64 AGrupoId, const QList<int>& AUsuarios) {
  // Without codes the derived table would be empty parentheses, which is not valid SQL.
  if (AUsuarios.isEmpty()) return;
  const QString grupo = Nutil::ValorParaSQL(AGrupoId);
  // For group 4 that already has user 3, the codes 3 and 5 insert only the pair 4, 5, so repeating
  // a call adds nothing.
  const QString sql =
      QStringLiteral("insert into KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) select ") + grupo +
      QStringLiteral(", atemp.codusu from (") + LinhasUsuarios(AUsuarios) +
      QStringLiteral(" ) atemp where not exists (select 1 from KIVOGRUPOFUNCIONARIOS ar where ar.USUARIOID = "
                     "atemp.codusu and ar.GRUPOID = ") +
      grupo + u')';
  nDMConexao().EmTransacao([&] { Nutildb::ExecutarSQLDireto(sql); });
}

void TnKivFuncionarioDAO::AddFuncionariosEmGrupo(qint64 AGrupoId, const QString& AUsuarios) {
  AddFuncionariosEmGrupo(AGrupoId, Codigos(AUsuarios));
}

// The join on 1=1 pairs every activity of the group with every code: activities 10 and 11 with
// users 3 and 5 make four pairs, and if user 3 is already responsible for activity 10, three rows
// are inserted. Only activities in the group at the time of the call are reached.
void TnKivFuncionarioDAO::AddResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, const QList<int>& AUsuarioIdList) {
  if (AUsuarioIdList.isEmpty()) return;
  // distinct: an activity may name the same group in more than one row.
  const QString sql =
      QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) select distinct a.ID, usutemp.codusu "
                     "from KIVOATIVIDADES a join KIVOATIVIDADEGRUPO ag on ag.CODATIVIDADE = a.ID join (") +
      LinhasUsuarios(AUsuarioIdList) + QStringLiteral(") usutemp on 1=1 where ag.GRUPOID = ") +
      Nutil::ValorParaSQL(AGrupoId) +
      QStringLiteral(" and not exists (select 1 from KIVOATIVIDADERESP ar where ar.ATIVIDADEID = a.ID and "
                     "ar.CODIGOUSUARIO = usutemp.codusu)");
  nDMConexao().EmTransacao([&] { Nutildb::ExecutarSQLDireto(sql); });
}

void TnKivFuncionarioDAO::AddResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, int AUsuarioId) {
  AddResponsaveisEmAtividadesDoGrupo(AGrupoId, QList<int>{AUsuarioId});
}

void TnKivFuncionarioDAO::AddResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, const QString& AUsuarioIdList) {
  AddResponsaveisEmAtividadesDoGrupo(AGrupoId, Codigos(AUsuarioIdList));
}

// Rows are matched by user and activity alone, whatever put them there. A user also loses an
// activity of this group that belongs to a second group as well, while his activities outside this
// group stay.
void TnKivFuncionarioDAO::RemoverResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, const QList<int>& AUsuarioIdList) {
  // No users means nothing to remove; the statement is never built with an empty user list.
  if (AUsuarioIdList.isEmpty()) return;
  const QString sql =
      QStringLiteral("delete from KIVOATIVIDADERESP where ") +
      TnKivUtilitarios::SqlIn(QStringLiteral("CODIGOUSUARIO"), AUsuarioIdList) +
      QStringLiteral(" and ATIVIDADEID in (select a.ID from KIVOATIVIDADES a join KIVOATIVIDADEGRUPO ag on "
                     "ag.CODATIVIDADE = a.ID where ag.GRUPOID = ") +
      Nutil::ValorParaSQL(AGrupoId) + u')';
  nDMConexao().EmTransacao([&] { Nutildb::ExecutarSQLDireto(sql); });
}

void TnKivFuncionarioDAO::RemoverResponsaveisEmAtividadesDoGrupo(qint64 AGrupoId, int AUsuarioId) {
  RemoverResponsaveisEmAtividadesDoGrupo(AGrupoId, QList<int>{AUsuarioId});
}

// Unlike Codigos, which only converts the text, this looks the selection up in USUARIO, so the
// answer holds only codes that have a row there. The query sets no order.
QList<int> TnKivFuncionarioDAO::GetCodigosUsuarios(const QString& ACodigoUsuarioInclusion) const {
  const QString filtro = Nutilinclusao::FilterInterval(QStringLiteral("CODIGOUSUARIO"), ACodigoUsuarioInclusion);
  QList<int> r;
  // A blank condition would leave the where with nothing after it, so it answers with no users
  // instead of running.
  if (filtro.trimmed().isEmpty()) return r;
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select CODIGOUSUARIO from USUARIO where ") + filtro);
  for (ds->First(); !ds->Eof(); ds->Next()) r.append(ds->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger());
  return r;
}

std::unique_ptr<TnClientDataSet> TnKivFuncionarioDAO::GetFuncionarios(bool ASomenteAtivos) const {
  // Without ASomenteAtivos every user comes back. With it, a user whose DATABAIXAUSUARIO is still
  // in the future counts as active until that moment passes. The rows come in no set order.
  QString sql = QStringLiteral("SELECT CODIGOUSUARIO ,NOMEUSUARIO ,NOMEUSUARIOCOMPL FROM USUARIO ");
  if (ASomenteAtivos)
    sql += QStringLiteral(" where DATABAIXAUSUARIO is null or DATABAIXAUSUARIO > ") + Nutil::ValorParaSQL(Nutil::Now());
  return Nutildb::ExecutarSQL(sql);
}

QStringList TnKivFuncionarioDAO::GetFuncionariosNomes(const QString& AUsuarios, bool APegarNomeCompleto) const {
  const QString filtro = Nutilinclusao::FilterInterval(QStringLiteral("CODIGOUSUARIO"), AUsuarios);
  QStringList r;
  // As in GetCodigosUsuarios, a blank condition gives an empty list, not everybody.
  if (filtro.trimmed().isEmpty()) return r;
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT ") +
                                 (APegarNomeCompleto ? QStringLiteral("NOMEUSUARIOCOMPL") : QStringLiteral("NOMEUSUARIO")) +
                                 QStringLiteral(" FROM USUARIO where ") + filtro);
  // Read by position because the selected column depends on APegarNomeCompleto. With no order by,
  // the names cannot be matched to the codes of AUsuarios by their place in the list.
  for (ds->First(); !ds->Eof(); ds->Next()) r.append(ds->Fields(0).AsString());
  return r;
}

std::unique_ptr<TnClientDataSet> TnKivFuncionarioDAO::GetFuncionariosResponsaveisOcorrencia(qint64 ACodigoValor) const {
  // The inner join leaves out a responsible code that has no row in USUARIO; an occurrence without
  // responsible users gives an empty dataset.
  return Nutildb::ExecutarSQL(
      QStringLiteral("select U.CODIGOUSUARIO , U.NOMEUSUARIO , U.NOMEUSUARIOCOMPL from USUARIO U join "
                     "KIVOOCORRENCIARESP R ON R.CODIGOUSUARIO=U.CODIGOUSUARIO WHERE R.OCORRENCIAID=") +
      Nutil::ValorParaSQL(ACodigoValor) + QStringLiteral(" order by U.CODIGOUSUARIO"));
}

TnKivFuncionarioDAO& FuncionarioDAO() { return Nutil::CriarUtilitarios<TnKivFuncionarioDAO>(); }
