/*
 * Reads activities with their periodicity, taxes, checklists and responsible users, and changes or
 * deletes them. Some queries return several rows for one activity; the readers that build objects
 * from them start a new object when the id changes, which works only while the rows arrive sorted
 * by activity. Methods with a transaction flag either open a level of their own or run in the
 * caller's. Deletion depends most on order: locks, checks, links, renumbering, the activity, its
 * dependent rows and last the unused files.
 */
#include "model/nKivAtividadesDAO_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <limits>

using Nutiltexto::Latin1;

namespace {

using Nutiltexto::Numero;

// The eleven periodicity columns of KIVOATIVIDADEPERIOD under table alias AAlias, each aliased APrefixo + name.
QString ColunasPeriodicidade(const QString& AAlias, const QString& APrefixo) {
  // The prefix must be the one named in the mapper text that reads the columns, as in
  // "MapperPeriodicidades=AP_". With alias AP and prefix AP_ the first column is
  // "AP.TIPOPERIODICIDADE AP_TIPOPERIODICIDADE"; with both empty it is the bare name.
  static const char* const kColunas[] = {"TIPOPERIODICIDADE",      "ACADAXDIASXDIAS",       "REPETESECADAXSEMANASXSEM",
                                         "REPETESECADAXSEMANASXDIAS", "DIAXDIAYCADAXMESESDIAX", "DIAXDIAYCADAXMESESDIAY",
                                         "DIAXDIAYCADAXMESESMES",  "CADAXDIASMESESXDIAS",   "CADAXDIASMESESXMESES",
                                         "NODIAXUTILMESESDIAX",    "NODIAXUTILMESESMESES"};
  QStringList r;
  for (const char* c : kColunas) {
    const QString coluna = Latin1(c);
    r << (AAlias.isEmpty() ? coluna : AAlias + u'.' + coluna) + (APrefixo.isEmpty() ? QString() : u' ' + APrefixo + coluna);
  }
  return r.join(QStringLiteral(", "));
}

// Columns and joins shared by the activities of a flow and of a procedure (the FROM part begins with FA).
// The names of the type, scope and responsible user are looked up by their keys for each row rather than joined:
// with seven tables joined, the server spent longer choosing the order of the joins than reading a flow's few rows,
// and the longer the larger the office's catalogue. One row per activity and responsible user, as a join gives.
QString SelectAtividadesFluxo() {
  // The aliases A, AP and R exist only once JoinsAtividadesFluxo is appended, and FA must come
  // from the caller's FROM. The name lookups give null when no row has the key, so the activity's
  // row is kept.
  return QStringLiteral(" SELECT FA.FLUXOID  ,FA.ATIVIDADEID, A.NOME A_NOME, "
                        "(SELECT ATI.NOME FROM KIVOATIVIDADETIPOS ATI WHERE ATI.ID = A.ATIVIDADETIPOID) ATI_NOME, "
                        "(SELECT AM.NOME FROM KIVOAMBITOTIPOS AM WHERE AM.ID = A.AMBITOTIPOID) AM_NOME, "
                        "A.ESPORADICO A_ESPORADICO, AP.ATIVIDADEID AP_ATIVIDADEID, ") +
         ColunasPeriodicidade(QStringLiteral("AP"), QStringLiteral("AP_")) +
         QStringLiteral(", (SELECT U.NOMEUSUARIOCOMPL FROM USUARIO U WHERE U.CODIGOUSUARIO = R.CODIGOUSUARIO) "
                        "NOMEUSUARIOCOMPL ");
}

QString JoinsAtividadesFluxo() {
  // Left joins, so that an activity without periodicity or responsible user still appears.
  // KIVOATIVIDADERESP multiplies the rows: an activity with three responsible users comes back
  // three times.
  return QStringLiteral(
      " LEFT JOIN KIVOATIVIDADES A ON A.ID = FA.ATIVIDADEID"
      " LEFT JOIN KIVOATIVIDADEPERIOD AP ON AP.ATIVIDADEID = A.ID"
      " LEFT JOIN KIVOATIVIDADERESP R ON R.ATIVIDADEID = A.ID ");
}

// A tax text as an integer literal; anything else is refused before it reaches SQL.
QString LiteralInteiro(const QString& ATexto, qint64 AMin, qint64 AMax, const QString& AMensagem) {
  // Spaces around the number are accepted: " 12 " gives 12. An empty text, "12a" or a number
  // outside the range raises with the original text in the message.
  bool ok = false;
  const qint64 v = ATexto.trimmed().toLongLong(&ok);
  if (!ok || v < AMin || v > AMax) throw Exception(AMensagem.arg(ATexto));
  return Nutil::ValorParaSQL(QVariant(v), TnFieldType::ftLargeint);
}

}  // namespace

const QString TnKivAtividadesDAO::MsgAtividadeComVinculos =
    QStringLiteral("Atividade possui vínculos e não pode ser removida.");

namespace NkivCatalogoDAO {

// Without a level of its own the job runs directly in the caller's transaction, and an exception
// from it reaches the caller, who must undo the work.
void ExecutarTransacao(bool AProprio, const std::function<void()>& AJob) {
  if (AProprio)
    nDMConexao().EmTransacao(AJob);
  else
    AJob();
}

QStringList SqlsExclusaoDependentesAtividades(const QList<qint64>& AAtividadeIds) {
  if (AAtividadeIds.isEmpty()) return {};
  // Table and key column go in pairs because kivoatividadegrupo calls its key codatividade, unlike
  // the others.
  static const char* const kTabelas[][2] = {{"kivoatividadeperiod", "atividadeid"},
                                            {"kivoatividadechecklist", "atividadeid"},
                                            {"kivoatividadegrupo", "codatividade"},
                                            {"kivoatividaderesp", "atividadeid"},
                                            {"kivoatividadeimpostos", "atividadeid"},
                                            {"kivoatividadearq", "atividadeid"}};
  QStringList r;
  // The "not in" condition limits each delete to activities that no longer exist. The statements
  // must therefore run after the delete from kivoatividades; run before it, they would remove
  // nothing for these ids.
  for (const auto& t : kTabelas)
    r << QStringLiteral("delete from ") + Latin1(t[0]) + QStringLiteral(" where ") +
             TnKivUtilitarios::SqlIn(Latin1(t[1]), AAtividadeIds) + QStringLiteral(" and ") +
             Latin1(t[1]) + QStringLiteral(" not in (select id from kivoatividades)");
  return r;
}

}  // namespace NkivCatalogoDAO

void TnKivAtividadesDAO::AdicionarImpostos(qint64 AAtividadeId, const QList<QStringList>& AImpostos) {
  // With no pairs the subquery below would be empty and the SQL invalid.
  if (AImpostos.isEmpty()) return;
  QStringList linhas;
  for (const QStringList& par : AImpostos) {
    // value() gives an empty text when the pair is too short, so an incomplete pair ends in the
    // same message as a bad number.
    const QString codigo = LiteralInteiro(par.value(0), 0, std::numeric_limits<qint32>::max(),
                                          QStringLiteral("Código de imposto inválido: '%1'."));
    // The upper limit is that of a 16-bit integer, 32,767, while the code above may use 32 bits.
    const QString variacao = LiteralInteiro(par.value(1), 0, std::numeric_limits<qint16>::max(),
                                            QStringLiteral("Variação de imposto inválida: '%1'."));
    // One select per pair. They are joined by "union", not "union all", because the "not exists"
    // test sees only rows already in the table: the pair 5 and 1 given twice must become one row
    // before it is inserted.
    linhas << QStringLiteral("select ") + Nutil::ValorParaSQL(AAtividadeId) + QStringLiteral(" atividadeid, ") + codigo +
                  QStringLiteral(" codigoimposto, ") + variacao + QStringLiteral(" variacaoimposto ") +
                  TnKivUtilitarios::TabelaDummy(true);
  }
  // Inserts only the pairs not linked yet (MERGE ... WHEN NOT MATCHED, written so that both databases run it).
  const QString sql =
      QStringLiteral("insert into kivoatividadeimpostos (atividadeid, codigoimposto, variacaoimposto) "
                     "select aux.atividadeid, aux.codigoimposto, aux.variacaoimposto from (") +
      linhas.join(QStringLiteral(" union ")) +
      QStringLiteral(") aux where not exists (select 1 from kivoatividadeimpostos ai where "
                     "aux.atividadeid=ai.atividadeid and aux.codigoimposto=ai.codigoimposto and "
                     "aux.variacaoimposto=ai.variacaoimposto)");
  // Every pair has been checked by now, so an invalid one raises before a transaction is opened
  // and nothing is inserted.
  nDMConexao().EmTransacao([&] { Nutildb::ExecutarSQLDireto(sql); });
}

// Renumbers the flow's activities 1, 2, 3 and so on without changing their order. It opens no
// transaction; ExcluirAtividade calls it inside its own.
void TnKivAtividadesDAO::AjustarClassificacoesAtividades(qint64 AFluxoId) {
  TnDMConexao& con = nDMConexao();
  TAutoExecBlockCommand bloco(&con, 0);
  int k = 0;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select atividadeid from kivofluxoatividades where fluxoid=") + Numero(AFluxoId) +
          QStringLiteral(" order by classificacao, atividadeid"),
      [&](TnClientDataSet& ds) {
        // Positions 2, 5 and 5 for activities 30, 40 and 12 become 1 for 30, 2 for 12 and 3 for
        // 40: equal positions are settled by the activity id. An empty flow adds no statement.
        bloco.Add(QStringLiteral("update kivofluxoatividades set classificacao=") + Numero(++k) +
                  QStringLiteral(" where fluxoid=") + Numero(AFluxoId) + QStringLiteral(" and atividadeid=") +
                  Numero(ds.FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt()));
      });
  bloco.Executar();
}

// Reads the activities whose OWNERID is null, keyed by id. The inner join on the type leaves out
// an activity whose type has no row, while a missing scope, periodicity or tax does not exclude
// it.
TnKivAtividadeDic TnKivAtividadesDAO::GetAtividadesOwner() {
  const QString sql =
      QStringLiteral(
          " select A.ID A_ID , A.AMBITOTIPOID A_AMBITOTIPOID, A.ATIVIDADETIPOID A_ATIVIDADETIPOID, A.OWNERID A_OWNERID,"
          " A.PRAZOINTERNO A_PRAZOINTERNO, A.ESPORADICO A_ESPORADICO, A.NOME A_NOME, A.APARTIRDE A_APARTIRDE,"
          " A.INFORMACOESCOMPLEMENTARES A_INFORMACOESCOMPLEMENTARES, A.ENCERRASEEM A_ENCERRASEEM,"
          " A.STATUSVENCIMENTO A_STATUSVENCIMENTO, A.ISSATURDAYWORKINGDAY A_ISSATURDAYWORKINGDAY,"
          " A.XMESESANTESVENCPERIOD A_XMESESANTESVENCPERIOD, A.TEMPOESTIMADOHORAS A_TEMPOESTIMADOHORAS,"
          " A.TEMPOESTIMADOMINUTOS A_TEMPOESTIMADOMINUTOS, ") +
      ColunasPeriodicidade(QStringLiteral("P"), QStringLiteral("P_")) +
      QStringLiteral(
          ", AM.NOME AM_NOME, AAT.NOME AAT_NOME, I.CODIGOIMPOSTO I_CODIGOIMPOSTO, I.VARIACAOIMPOSTO VARIACAOIMPOSTO,"
          " I.DESCRIMPOSTO i_DESCRIMPOSTO"
          " from KIVOATIVIDADES A"
          " left join KIVOATIVIDADEPERIOD P on P.ATIVIDADEID = A.ID"
          " left join KIVOAMBITOTIPOS AM on AM.ID = A.AMBITOTIPOID"
          " inner join KIVOATIVIDADETIPOS AAT on AAT.ID = A.ATIVIDADETIPOID"
          " left join KIVOATIVIDADEIMPOSTOS AI on AI.ATIVIDADEID = A.ID"
          " left join IMPOSTO I on I.CODIGOIMPOSTO = AI.CODIGOIMPOSTO and I.VARIACAOIMPOSTO = AI.VARIACAOIMPOSTO"
          " where A.OWNERID is null"
          " order by A_ID, i_DESCRIMPOSTO");
  TnKivAtividadeDic r;
  // Points at the object the dictionary owns. Moving the unique_ptr into the map does not move the
  // object, so the pointer remains valid for the rows that follow.
  TnKivAtividade* atual = nullptr;
  TnKivUtilitarios::ExecSql(sql, [&](TnClientDataSet& ds) {
    const qint64 id = ds.FieldByName(QStringLiteral("A_ID")).AsLargeInt();
    // A new id starts a new activity; further rows with the same id only add a tax. This relies on
    // the order by A_ID: if an activity's rows were apart, the second group would replace the
    // object already stored, along with its taxes.
    if (!atual || atual->Id != id) {
      std::unique_ptr<TnKivAtividade> ativ = Mappers().CdsToAtividade(ds, QStringLiteral("MapperAtividades=A_"));
      ativ->Periodicidade = Mappers().CdsToAtividadePeriod(ds, QStringLiteral("MapperPeriodicidades=P_"));
      const TnField& ambito = ds.FieldByName(QStringLiteral("AM_NOME"));
      if (!ambito.IsNull()) ativ->Ambito = ambito.AsString();
      ativ->Tipo = ds.FieldByName(QStringLiteral("AAT_NOME")).AsString();
      atual = ativ.get();
      r[id] = std::move(ativ);
    }
    const TnField& imposto = ds.FieldByName(QStringLiteral("I_DESCRIMPOSTO"));
    // The second sort key puts the taxes in order of description. Descriptions X and Y on two rows
    // give "X, Y"; an activity without taxes has one row with a null here and keeps an empty text.
    if (!imposto.IsNull()) atual->ImpostosDescricao = Nutil::Add(atual->ImpostosDescricao, imposto.AsString(), QStringLiteral(", "));
  });
  return r;
}

// Writes only the type, every day; the other ten periodicity columns are left to the database's
// defaults.
void TnKivAtividadesDAO::CriarPeriodicidadePadrao(qint64 AAtividadeId, bool ACriarTransacao) {
  NkivCatalogoDAO::ExecutarTransacao(ACriarTransacao, [&] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into kivoatividadeperiod(atividadeid, tipoperiodicidade) values (") +
                               Numero(AAtividadeId) + QStringLiteral(", ") +
                               Numero(static_cast<int>(TnKivTipoPeriodicidade::tprTodosDias)) + u')');
  });
}

void TnKivAtividadesDAO::ExcluirAtividade(qint64 AAtividadeId) {
  nDMConexao().EmTransacao([&] {
    // The configurations it is in first, as "Gerar Agenda" locks them: a generation under way is waited for, and
    // what it wrote decides; a check made before the transaction only warned the screen.
    TnTravasEscrita travas;
    NkivTravas::TravarConfiguracoesDaAtividade(travas, AAtividadeId);
    // Repeated after the locks are held, since another user may have deleted the activity while
    // this one waited. An invalid value means that no row was found.
    if (!Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADES"), QStringLiteral("ID"),
                                  QStringLiteral("ID=") + Numero(AAtividadeId))
             .isValid())
      throw Exception(QStringLiteral("A atividade %1 não existe mais: outro usuário a excluiu. Nada foi excluído.")
                          .arg(AAtividadeId));
    // An occurrence blocks the deletion. The exception leaves the job before anything has been
    // deleted.
    if (ExistemOcorrenciasAtividade(AAtividadeId))
      throw Exception(QStringLiteral("Não é possível excluir a atividade selecionada: ") + MsgAtividadeComVinculos);
    // Every flow it is in gets renumbered, not only the first one found.
    QList<qint64> fluxos;
    // Read before the links are deleted; afterwards this query would find no flow to renumber.
    TnKivUtilitarios::ExecSql(
        QStringLiteral("select distinct fluxoid from kivofluxoatividades where atividadeid=") + Numero(AAtividadeId),
        [&](TnClientDataSet& ds) { fluxos << ds.FieldByName(QStringLiteral("FLUXOID")).AsLargeInt(); });
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivofluxoatividades where atividadeid=") + Numero(AAtividadeId));
    // Closes the gap the activity leaves: positions 1, 2 and 3 without the second become 1 and 2.
    for (const qint64 fluxo : fluxos) AjustarClassificacoesAtividades(fluxo);
    // Must come before the dependent deletes, whose condition spares the rows of any activity
    // still in this table.
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoatividades where id=") + Numero(AAtividadeId));
    for (const QString& sql : NkivCatalogoDAO::SqlsExclusaoDependentesAtividades({AAtividadeId}))
      Nutildb::ExecutarSQLDireto(sql);
    // Last, because the activity's files lose their links only with the kivoatividadearq rows
    // deleted just above. With false it runs in this same transaction, so a failure here undoes
    // the whole deletion.
    ArquivosDAO().ExcluirArquivosNaoUsados(false);
  });
}

bool TnKivAtividadesDAO::ExistemOcorrenciasAtividade(qint64 AAtividadeId) {
  // Asks for the constant 1 instead of a column: any matching row gives 1, and no row gives an
  // invalid value that the next line turns into 0.
  const QVariant v = Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("1"),
                                              QStringLiteral("ATIVIDADEID=") + Numero(AAtividadeId));
  return Nutil::VarToIntDef(v, 0) != 0;
}

// Null when the id does not exist. Periodicity, responsible users and the names of type and scope
// are not read here. The mapper text ends in "null" because these columns carry no prefix.
std::unique_ptr<TnKivAtividade> TnKivAtividadesDAO::Get(qint64 AId) {
  std::unique_ptr<TnKivAtividade> r;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select ID , AMBITOTIPOID , ATIVIDADETIPOID , OWNERID , PRAZOINTERNO , ESPORADICO , NOME , "
                     "APARTIRDE , INFORMACOESCOMPLEMENTARES , ENCERRASEEM , STATUSVENCIMENTO , ISSATURDAYWORKINGDAY , "
                     "TEMPOESTIMADOHORAS , TEMPOESTIMADOMINUTOS from KIVOATIVIDADES  where id=") +
          Numero(AId),
      [&](TnClientDataSet& ds) { r = Mappers().CdsToAtividade(ds, QStringLiteral("MapperAtividades=null")); });
  return r;
}

TnKivAtividadeList TnKivAtividadesDAO::GetAtividadesDoFluxo(qint64 AFluxoId) {
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(
      SelectAtividadesFluxo() + QStringLiteral(" FROM KIVOFLUXOATIVIDADES FA ") + JoinsAtividadesFluxo() +
      QStringLiteral(" WHERE FA.FLUXOID = ") + Numero(AFluxoId) + QStringLiteral(" ORDER BY FA.FLUXOID, FA.ATIVIDADEID"));
  // Sorts again in memory to bring the responsible users into name order inside each activity. The
  // activity id must stay ahead of the name, or the comparison with the last object below would
  // split an activity in two.
  ds->SetIndexFieldNames(QStringLiteral("FLUXOID;ATIVIDADEID;NOMEUSUARIOCOMPL"));
  TnKivAtividadeList r;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const qint64 id = ds->FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt();
    // Only the last object is compared, which is enough while equal ids are adjacent. An activity
    // with two responsible users gives two rows, one object and two names.
    if (r.empty() || r.back()->Id != id) {
      auto ativ = std::make_unique<TnKivAtividade>();
      ativ->Id = id;
      ativ->Nome = ds->FieldByName(QStringLiteral("A_NOME")).AsString();
      ativ->Tipo = ds->FieldByName(QStringLiteral("ATI_NOME")).AsString();
      ativ->Ambito = ds->FieldByName(QStringLiteral("AM_NOME")).AsString();
      ativ->Esporadico = ds->FieldByName(QStringLiteral("A_ESPORADICO")).AsInteger() == 1;
      ativ->Periodicidade = Mappers().CdsToAtividadePeriod(*ds, QStringLiteral("MapperPeriodicidades=AP_"));
      r.push_back(std::move(ativ));
    }
    // Runs for every row, the one that created the object included. An activity without a
    // responsible user also adds one entry, taken from the null name.
    r.back()->ResponsaveisNomes << ds->FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString();
  }
  return r;
}

// Returns the raw rows, not folded into objects: an activity repeats for each responsible user and
// for each flow of the procedure that contains it.
std::unique_ptr<TnClientDataSet> TnKivAtividadesDAO::GetAtividadesDoProcedimento(qint64 AProcedimentoId,
                                                                                qint64 AFluxoId) {
  QString sql = SelectAtividadesFluxo() +
                QStringLiteral(" FROM KIVOPROCEDIMENTOFLUXOS PF JOIN KIVOFLUXOATIVIDADES FA ON FA.FLUXOID = PF.FLUXOID ") +
                JoinsAtividadesFluxo() + QStringLiteral(" WHERE PF.PROCEDIMENTOID = ") + Numero(AProcedimentoId);
  // Zero or a negative flow id means all flows of the procedure.
  if (AFluxoId > 0) sql += QStringLiteral(" and pf.fluxoid=") + Numero(AFluxoId);
  sql += QStringLiteral(" ORDER BY FA.FLUXOID, FA.ATIVIDADEID");
  return Nutildb::ExecutarSQL(sql);
}

TnKivAtividadeList TnKivAtividadesDAO::GetAtividadesNaoEsporadicasSemPeriodicidade(const QString& AAtividadeIdList) {
  TnKivAtividadeList r;
  const QString filtro = Nutilinclusao::FilterInterval(QStringLiteral("id"), AAtividadeIdList);
  if (filtro.isEmpty()) return r;  // no activity asked for: no "where  and"
  // Only ID and NOME are selected, so nothing else in the returned objects comes from the
  // database.
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select id, nome from kivoatividades a where ") + filtro +
          QStringLiteral(" and a.id not in (select atividadeid from kivoatividadeperiod) order by a.id"),
      [&](TnClientDataSet& ds) { r.push_back(Mappers().CdsToAtividade(ds, QStringLiteral("MapperAtividades=null"))); });
  return r;
}

// The items come in the order of ORDEM, but only their names are filled in. An activity without a
// checklist gives an empty vector.
std::vector<TnKivAtividadeCheckListItem> TnKivAtividadesDAO::GetChecklistsAtividade(qint64 AAtividadeId) {
  std::vector<TnKivAtividadeCheckListItem> r;
  TnKivUtilitarios::ExecSql(QStringLiteral("select nome from kivoatividadechecklist where atividadeid=") +
                                Numero(AAtividadeId) + QStringLiteral(" order by ordem"),
                            [&](TnClientDataSet& ds) {
                              TnKivAtividadeCheckListItem item;
                              item.Nome = ds.FieldByName(QStringLiteral("NOME")).AsString();
                              r.push_back(item);
                            });
  return r;
}

std::unique_ptr<TnKivPeriodicidade> TnKivAtividadesDAO::GetPeriodicidadeAtividade(qint64 AAtividadeId) {
  std::unique_ptr<TnClientDataSet> ds =
      Nutildb::ExecutarSQL(QStringLiteral("select ATIVIDADEID, ") + ColunasPeriodicidade({}, {}) +
                           QStringLiteral(" from KIVOATIVIDADEPERIOD where ATIVIDADEID=") + Numero(AAtividadeId));
  // Null means that the activity has no periodicity row, so the result must be tested before use.
  if (ds->IsEmpty()) return nullptr;
  ds->First();
  return Mappers().CdsToAtividadePeriod(*ds, QStringLiteral("MapperPeriodicidades=null"));
}

QString TnKivAtividadesDAO::ValidarExclusaoAtividade(qint64 AAtividadeId) {
  // An empty text means that no occurrence was found at this moment. ExcluirAtividade asks again
  // under its locks, so this answer serves to warn, not to decide.
  return ExistemOcorrenciasAtividade(AAtividadeId) ? MsgAtividadeComVinculos : QString();
}

void TnKivAtividadesDAO::VincularGrupoPadrao(qint64 AAtividadeId, bool ACriarTransacao) {
  // Both inserts share one job, so with ACriarTransacao a failure of the second also undoes the
  // first. Without it, that is up to the caller's transaction.
  NkivCatalogoDAO::ExecutarTransacao(ACriarTransacao, [&] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into kivoatividadegrupo(codatividade, seq, grupoid) values (") +
                               Numero(AAtividadeId) + QStringLiteral(", 1, 0)"));
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into kivoatividaderesp(atividadeid, codigousuario) values (") +
                               Numero(AAtividadeId) + QStringLiteral(", 0)"));
  });
}

TnKivAtividadesDAO& AtividadesDAO() { return Nutil::CriarUtilitarios<TnKivAtividadesDAO>(); }
