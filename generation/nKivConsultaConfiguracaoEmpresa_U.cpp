/*
 * Loads one company configuration from the database into an object tree of procedure, flows and
 * activities, and keeps the permission groups that decide who may be responsible for those
 * activities. GetConfiguracao opens the main query and the checklist query, folds the joined rows
 * into flows and activities, fills in the responsible users, and last passes the tree through the
 * permission manager, which drops users without access. The manager is created on first use from
 * GetPermissoes and stays with the query object, as do its two datasets and their SQL. On the
 * writing side, the three Associar methods describe their tables to one shared routine, which
 * locks the group, checks the members and inserts those not yet there.
 */
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QHash>

namespace {

// The prefixes handed to the mappers match the column aliases of MontarSqlPrincipal (f_, a_ and
// AP_), so an alias and its prefix must change together.
const QString kPrefixosFluxo = QStringLiteral("MapperFluxos=f_");
const QString kPrefixosAtividade = QStringLiteral("MapperAtividades=A_;MapperPeriodicidades=AP_");

// The inner joins need the company and the establishment to exist; from the procedure's flows on,
// the joins are left joins, so a configuration without flows or activities still gives a row with
// its dates and company. The condition a.ownerid is not null sits in the join, not in the where: a
// linked template activity comes back with null a_ columns instead of removing the row.
QString MontarSqlPrincipal(const TnKivConsultaConfiguracaoEmpresaRequest& AReq) {
  QString sql = QStringLiteral(
      "select a.ID a_id, a.OWNERID a_OWNERID, a.NOME a_NOME, a.PRAZOINTERNO a_PRAZOINTERNO, "
      "a.ESPORADICO a_ESPORADICO, a.INFORMACOESCOMPLEMENTARES a_INFORMACOESCOMPLEMENTARES, "
      "a.APARTIRDE a_APARTIRDE, a.XMESESANTESVENCPERIOD a_XMESESANTESVENCPERIOD, a.ENCERRASEEM a_ENCERRASEEM, "
      "a.STATUSVENCIMENTO a_STATUSVENCIMENTO, a.ISSATURDAYWORKINGDAY a_ISSATURDAYWORKINGDAY, "
      "a.DATAFINALULTIMAGERACAO a_DATAFINALULTIMAGERACAO, "
      "em.CODIGOEMPRESA EM_CODIGOEMPRESA, em.NOMEEMPRESA EM_NOMEEMPRESA, "
      "es.CODIGOESTAB ES_CODIGOESTAB, es.NOMEESTAB ES_NOMEESTAB, es.NOMEESTABCOMPLETO ES_NOMEESTABCOMPLETO, "
      "es.NOMEFANTASIA ES_NOMEFANTASIA, es.APELIDOESTAB ES_APELIDOESTAB, es.CODIGOTABFERIADO ES_CODIGOTABFERIADO, "
      "f.id f_id, f.ownerid f_ownerid, f.nome f_nome, f.encerraseem f_encerraseem, "
      "per.TIPOPERIODICIDADE AP_TIPOPERIODICIDADE, per.ACADAXDIASXDIAS AP_ACADAXDIASXDIAS, "
      "per.REPETESECADAXSEMANASXSEM AP_REPETESECADAXSEMANASXSEM, "
      "per.DIAXDIAYCADAXMESESDIAX AP_DIAXDIAYCADAXMESESDIAX, per.DIAXDIAYCADAXMESESDIAY AP_DIAXDIAYCADAXMESESDIAY, "
      "per.DIAXDIAYCADAXMESESMES AP_DIAXDIAYCADAXMESESMES, per.CADAXDIASMESESXDIAS AP_CADAXDIASMESESXDIAS, "
      "per.CADAXDIASMESESXMESES AP_CADAXDIASMESESXMESES, per.NODIAXUTILMESESDIAX AP_NODIAXUTILMESESDIAX, "
      "per.NODIAXUTILMESESMESES AP_NODIAXUTILMESESMESES, "
      "per.REPETESECADAXSEMANASXDIAS AP_REPETESECADAXSEMANASXDIAS, "
      "c.dataativacao c_dataativacao, c.datadesativacao c_datadesativacao "
      "from KIVOCONFIGURACAO c "
      "join EMPRESA em on em.CODIGOEMPRESA = c.CODIGOEMPRESA "
      "join ESTAB es on es.CODIGOEMPRESA = c.CODIGOEMPRESA and es.CODIGOESTAB = c.CODIGOESTAB "
      "left join KIVOPROCEDIMENTOFLUXOS pf on pf.PROCEDIMENTOID = c.PROCEDIMENTOID "
      "left join KIVOFLUXOS f on f.id = pf.fluxoid "
      "left join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = f.id "
      "left join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID and a.ownerid is not null");
  // Added while the text still ends in the on clause of the KIVOATIVIDADES join. In the where
  // clause it would remove the configuration's only rows when the activity is not linked, and
  // GetConfiguracao would return null instead of a configuration without activities.
  if (AReq.TemAtividadeEspecifica) sql += QStringLiteral(" and a.ID=") + Nutil::ValorParaSQL(AReq.IdAtividadeEspecifica);
  // The order by f.id is needed by GetConfiguracao, which starts a new flow whenever the flow id
  // changes from one row to the next.
  sql += QStringLiteral(
      " left join KIVOATIVIDADEPERIOD per on per.ATIVIDADEID = a.ID "
      "where c.id=:pconf "
      "order by f.id, a.id");
  return sql;
}

// Reads the checklists of the whole configuration, even when the request names one activity;
// GetConfiguracao picks them by activity id. ORDEM sets the sequence in which the items end up in
// each activity's list.
const QString kSqlChecklist = QStringLiteral(
    "select ac.ATIVIDADEID, ac.NOME from KIVOATIVIDADECHECKLIST ac "
    "join KIVOATIVIDADES a on a.ID = ac.ATIVIDADEID "
    "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID "
    "join KIVOFLUXOS f on f.ID = fa.FLUXOID "
    "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = f.ID "
    "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
    "where c.ID = :pconf "
    "order by ac.ATIVIDADEID, ac.ORDEM");

// Visits the activities flow by flow and hands over the flow too, since the permission check
// depends on it. Does nothing when the configuration has no procedure object.
template <class F>
void ParaCadaAtividade(TnConfEmpresa& AConf, F AProc) {
  if (!AConf.Procedimento) return;
  for (auto& fluxo : AConf.Procedimento->Fluxos)
    for (auto& ativ : fluxo->Atividades) AProc(*fluxo, *ativ);
}

}  // namespace

// ---- TnKivPermissoesDAO ------------------------------------------------------------------------------------------

std::vector<TnKivGrupoUsu> TnKivPermissoesDAO::GetPermissoes() {
  // Reads the groups first and then their users, flows and establishments, one query per list, so
  // the number of queries does not grow with the number of groups.
  std::vector<TnKivGrupoUsu> grupos;
  // Group code to position in grupos. A position stays right while the vector grows; a pointer
  // would not survive its reallocation.
  QHash<int, size_t> indice;
  {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select CODKGRUPOUSU, NOME from KIVOGRUPOUSU order by CODKGRUPOUSU"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TnKivGrupoUsu g;
      g.Codigo = ds->FieldByName(QStringLiteral("CODKGRUPOUSU")).AsInteger();
      g.Nome = ds->FieldByName(QStringLiteral("NOME")).AsString();
      // Must come before the push_back: the size at this point is the position the group is about
      // to take, so the third group read is stored under 2.
      indice.insert(g.Codigo, grupos.size());
      grupos.push_back(std::move(g));
    }
  }
  // Without groups there is nothing to attach the lists to, so the three queries are skipped.
  if (grupos.empty()) return grupos;
  // The three lists in one pass each; rows of unknown groups are ignored.
  auto lerLista = [&](const QString& ASql, const std::function<void(TnKivGrupoUsu&, TnClientDataSet&)>& AProc) {
    auto ds = Nutildb::ExecutarSQL(ASql);
    // The group is read by position because its column is CODKGRUPOUSU in one table and
    // CODIGOGRUPOUSUARIO in the other two. Each select must therefore keep the group code first
    // and the member values after it.
    TnField& campoGrupo = ds->Fields(0);
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const auto it = indice.constFind(campoGrupo.AsInteger());
      if (it != indice.constEnd()) AProc(grupos[it.value()], *ds);
    }
  };
  lerLista(QStringLiteral("select CODKGRUPOUSU, CODIGOUSUARIO from KIVOGRUPOUSUUSUARIO order by CODKGRUPOUSU, CODIGOUSUARIO"),
           [](TnKivGrupoUsu& g, TnClientDataSet& ds) { g.Usuarios.append(ds.Fields(1).AsInteger()); });
  lerLista(QStringLiteral("select CODIGOGRUPOUSUARIO, FLUXOID from KIVOGRUPOUSUFLUXO order by CODIGOGRUPOUSUARIO, FLUXOID"),
           [](TnKivGrupoUsu& g, TnClientDataSet& ds) { g.Fluxos.append(ds.Fields(1).AsLargeInt()); });
  lerLista(QStringLiteral("select CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB from KIVOGRUPOUSUESTAB "
                          "order by CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB"),
           [](TnKivGrupoUsu& g, TnClientDataSet& ds) {
             // Company 12 with establishment 3 becomes "12-3".
             // FiltrarResponsaveisAtividadesConformePermissoes builds its key in the same form,
             // and the two are compared as text, so both must change together.
             g.EmpresasEstabs.append(QString::number(ds.Fields(1).AsInteger()) + '-' +
                                     QString::number(ds.Fields(2).AsInteger()));
           });
  return grupos;
}

namespace {

// A member list of a permission group and what its members must be.
struct TnListaGrupo {
  // Tabela receives the members, and ColunaGrupo is its column for the group code.
  QString Tabela, ColunaGrupo;
  QStringList Colunas;      // of Tabela, in the order of the selection's values
  QString Referencia;       // the table that holds the members, with the same columns
  QString FiltroReferencia; // further condition on it (alias r), or empty
  QString Membro;           // "Usuário", ... for the refusal
};

// Turns one selected value into an SQL literal by way of a number, so the text itself never enters
// the statement. Surrounding blanks are dropped and 0 is accepted; blank text, "1a" and "-1" raise
// an exception with the member's name.
QString LiteralMembro(const QString& ATexto, const QString& AMembro) {
  bool ok = false;
  const qint64 v = ATexto.trimmed().toLongLong(&ok);
  if (!ok || v < 0) throw Exception(QStringLiteral("%1 inválido na seleção: '%2'.").arg(AMembro, ATexto.trimmed()));
  return Nutil::ValorParaSQL(QVariant(v), TnFieldType::ftLargeint);
}

// Adds the selected members to a group, all or none. The selection becomes a derived table aux
// with columns c0, c1 and so on, used twice in one transaction: first to find members missing from
// the reference table, then to insert those the group does not have yet. Table and column names
// are joined into the SQL as they are, so AL must be built from constants, as its three callers
// do.
void Associar(int AGrupo, const QString& ASelecao, const TnListaGrupo& AL) {
  const QList<QStringList> linhas = TnKivUtilConsultas::ConverterSelecaoParaArray(ASelecao.trimmed());
  // An empty selection ends here, before the group is looked up, so it raises nothing even for a
  // group that does not exist.
  if (linhas.isEmpty()) return;
  const QString grupo = Nutil::ValorParaSQL(QVariant(AGrupo), TnFieldType::ftInteger);
  QStringList selects;
  for (const QStringList& l : linhas) {
    // Each row must have one value per column: the aliases c0, c1 are paired with AL.Colunas by
    // position, and a shorter row would also give the union selects of different widths.
    if (l.size() != AL.Colunas.size())
      throw Exception(QStringLiteral("%1 inválido na seleção: '%2'.").arg(AL.Membro, l.join(u',')));
    QString s = QStringLiteral("select ");
    for (int i = 0; i < l.size(); ++i)
      s += (i ? QStringLiteral(", ") : QString()) + LiteralMembro(l[i], AL.Membro) + QStringLiteral(" c") +
           QString::number(i);
    selects << s + u' ' + TnKivUtilitarios::TabelaDummy(true);
  }
  // A plain union, not union all, folds a member selected twice into one row. The not exists of
  // the insert could not do that, as it looks for members already in the table and not for twins
  // within aux.
  const QString aux = QStringLiteral("(") + selects.join(QStringLiteral(" union ")) + QStringLiteral(") aux");
  // The same aux columns are compared with the group's table (alias m) and with the reference
  // table (alias r). For establishments the second gives "r.CODIGOEMPRESA = aux.c0 and
  // r.CODIGOESTAB = aux.c1".
  QStringList igualMembro, igualRef, colunasAux;
  for (int i = 0; i < AL.Colunas.size(); ++i) {
    const QString c = QStringLiteral("aux.c") + QString::number(i);
    colunasAux << c;
    igualMembro << QStringLiteral("m.") + AL.Colunas[i] + QStringLiteral(" = ") + c;
    igualRef << QStringLiteral("r.") + AL.Colunas[i] + QStringLiteral(" = ") + c;
  }
  QString ref = igualRef.join(QStringLiteral(" and "));
  // With the filter inside the not exists, a member that exists but fails it counts as missing and
  // is refused in the same way.
  if (!AL.FiltroReferencia.isEmpty()) ref += QStringLiteral(" and ") + AL.FiltroReferencia;
  try {
    // Declared outside the lambda, so it lives through the whole transaction call.
    const TnEscritorEscopo escritor(NkivEscritores::IncluirMembrosGrupoPermissao);
    TnKivUtilitarios::EmTransacaoRepetindoNaChave([&] {
      // the group stays while its members go in: a delete of it waits, or went first and is named
      if (!TnKivPermissoesDAO::TravarGrupo(AGrupo))
        throw Exception(QStringLiteral("Grupo de permissões %1 não existe.").arg(AGrupo));
      // Collects every missing member before refusing, so that the user sees them all in one
      // message. The values of a member are joined with a slash: establishment 3 of company 12 is
      // shown as 12/3.
      QStringList faltam;
      auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ") + colunasAux.join(QStringLiteral(", ")) +
                                     QStringLiteral(" from ") + aux + QStringLiteral(" where not exists (select 1 from ") +
                                     AL.Referencia + QStringLiteral(" r where ") + ref + QStringLiteral(")"));
      for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList v;
        for (int i = 0; i < AL.Colunas.size(); ++i) v << ds->Fields(i).AsString();
        faltam << v.join(u'/');
      }
      // Raised before the insert, so one missing member keeps the whole selection out.
      if (!faltam.isEmpty())
        throw Exception(QStringLiteral("%1 não encontrado: %2. Nada foi incluído no grupo %3.")
                            .arg(AL.Membro, faltam.join(QStringLiteral(", ")))
                            .arg(AGrupo));
      // the members another desktop put in meanwhile are skipped too
      Nutildb::ExecutarSQLDireto(QStringLiteral("insert into ") + AL.Tabela + QStringLiteral(" (") + AL.ColunaGrupo +
                                 QStringLiteral(", ") + AL.Colunas.join(QStringLiteral(", ")) +
                                 QStringLiteral(") select ") + grupo + QStringLiteral(", ") +
                                 colunasAux.join(QStringLiteral(", ")) + QStringLiteral(" from ") + aux +
                                 QStringLiteral(" where not exists (select 1 from ") + AL.Tabela +
                                 QStringLiteral(" m where m.") + AL.ColunaGrupo + QStringLiteral(" = ") + grupo +
                                 QStringLiteral(" and ") + igualMembro.join(QStringLiteral(" and ")) +
                                 QStringLiteral(")"));
    });
  } catch (const EnDatabaseError& e) {
    // Only a key violation is turned into the message about another user; other database errors go
    // on unchanged.
    if (!e.EhViolacaoChave()) throw;
    throw Exception(QStringLiteral("Outro usuário incluía os mesmos membros no grupo de permissões %1 ao mesmo tempo; "
                                   "nada foi incluído. Tente novamente.")
                        .arg(AGrupo));
  }
}

}  // namespace

// Locks the group's row and tells whether there was one: an empty result means that no group has
// this code. Associar calls it inside its transaction and before its checks, so that the group is
// held until the members are in.
bool TnKivPermissoesDAO::TravarGrupo(int AGrupo) {
  // the head of the group's rows, keyed by its code
  return !TnTravasEscrita()
              .TravarOnde(TnNivelTrava::Cabeca, QStringLiteral("KIVOGRUPOUSU"), QStringLiteral("CODKGRUPOUSU"),
                          QStringLiteral("CODKGRUPOUSU = ") +
                              Nutil::ValorParaSQL(QVariant(AGrupo), TnFieldType::ftInteger))
              .isEmpty();
}

// A member here is a pair, and the selection must give the company first and the establishment
// second, following the order of Colunas.
void TnKivPermissoesDAO::AssociarEmpresas(int AGrupo, const QString& ASelecao) {
  Associar(AGrupo, ASelecao,
           {.Tabela = QStringLiteral("KIVOGRUPOUSUESTAB"),
            .ColunaGrupo = QStringLiteral("CODIGOGRUPOUSUARIO"),
            .Colunas = {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB")},
            .Referencia = QStringLiteral("ESTAB"),
            .FiltroReferencia = {},
            .Membro = QStringLiteral("Estabelecimento")});
}

// The reference is a subselect that renames ID to FLUXOID, because Associar uses the same column
// names on both sides of the comparison. A company's copy fails the OWNERID filter and is refused
// as "Fluxo modelo não encontrado".
void TnKivPermissoesDAO::AssociarFluxos(int AGrupo, const QString& ASelecao) {
  // template flows only: a company's copy is reached through its template
  Associar(AGrupo, ASelecao,
           {.Tabela = QStringLiteral("KIVOGRUPOUSUFLUXO"),
            .ColunaGrupo = QStringLiteral("CODIGOGRUPOUSUARIO"),
            .Colunas = {QStringLiteral("FLUXOID")},
            .Referencia = QStringLiteral("(select ID as FLUXOID, OWNERID from KIVOFLUXOS)"),
            .FiltroReferencia = QStringLiteral("r.OWNERID is null"),
            .Membro = QStringLiteral("Fluxo modelo")});
}

// In this table the group column is CODKGRUPOUSU, unlike the flow and establishment tables.
void TnKivPermissoesDAO::AssociarUsuarios(int AGrupo, const QString& ASelecao) {
  Associar(AGrupo, ASelecao,
           {.Tabela = QStringLiteral("KIVOGRUPOUSUUSUARIO"),
            .ColunaGrupo = QStringLiteral("CODKGRUPOUSU"),
            .Colunas = {QStringLiteral("CODIGOUSUARIO")},
            .Referencia = QStringLiteral("USUARIO"),
            .FiltroReferencia = {},
            .Membro = QStringLiteral("Usuário")});
}

// ---- TnKivPermissaoGerenciador -----------------------------------------------------------------------------------

TnKivPermissaoGerenciador::TnKivPermissaoGerenciador(std::vector<TnKivGrupoUsu> APermissoes)
    : FPermissoes(std::move(APermissoes)) {}

// Changes the configuration in place and returns the same object. The establishment key, the
// current flow and the current activity are kept in fields that the private checks read, so the
// key must be set before the walk and one manager cannot filter two configurations at once.
// Without a company the key is empty, no group matches, and every responsible list ends up empty.
TnConfEmpresa& TnKivPermissaoGerenciador::FiltrarResponsaveisAtividadesConformePermissoes(TnConfEmpresa& AConfEmpresa) {
  FConfEmpresa = &AConfEmpresa;
  FChaveEmpresa = AConfEmpresa.Empresa ? QString::number(AConfEmpresa.Empresa->EmpresaId) + '-' +
                                             QString::number(AConfEmpresa.Empresa->EstabId)
                                       : QString();
  ParaCadaAtividade(AConfEmpresa, [this](TnKivFluxo& AFluxo, TnKivAtividade& AAtiv) {
    FFluxo = &AFluxo;
    FAtiv = &AAtiv;
    FiltrarResponsaveisAtividade();
  });
  FFluxo = nullptr;
  FAtiv = nullptr;
  return AConfEmpresa;
}

// The pointers refer to elements of FPermissoes, so they must not outlive the manager.
QList<const TnKivGrupoUsu*> TnKivPermissaoGerenciador::GetPermissoesFuncionario(int ACodigoUsuario) const {
  QList<const TnKivGrupoUsu*> r;
  for (const TnKivGrupoUsu& g : FPermissoes)
    if (g.Usuarios.contains(ACodigoUsuario)) r.append(&g);
  return r;
}

// The user needs access to both the flow and the establishment, but the two may come from
// different groups: one group with the flow and another with the establishment are enough
// together. A user in no group has no access.
bool TnKivPermissaoGerenciador::UsuarioTemPermissao(int ACodigoUsuario) const {
  bool fluxo = false;
  bool empresa = false;
  for (const TnKivGrupoUsu* g : GetPermissoesFuncionario(ACodigoUsuario)) {
    fluxo = fluxo || GrupoPermiteFluxo(*g);
    empresa = empresa || GrupoPermiteEmpresa(*g);
    if (fluxo && empresa) return true;
  }
  return false;
}

bool TnKivPermissaoGerenciador::GrupoPermiteEmpresa(const TnKivGrupoUsu& AGrupo) const {
  return !FChaveEmpresa.isEmpty() && AGrupo.EmpresasEstabs.contains(FChaveEmpresa);
}

// Compares the OwnerId of the configuration's flow, not its own id, because AssociarFluxos puts
// template flows in the groups. A permission on template 7 thus covers the copies whose OwnerId is
// 7.
bool TnKivPermissaoGerenciador::GrupoPermiteFluxo(const TnKivGrupoUsu& AGrupo) const {
  return FFluxo && AGrupo.Fluxos.contains(FFluxo->OwnerId);
}

// Keeps the permitted users in their original order. An activity whose users all lack access stays
// in the configuration with an empty list.
void TnKivPermissaoGerenciador::FiltrarResponsaveisAtividade() {
  if (!FAtiv) return;
  QList<int> mantidos;
  for (const int usuario : FAtiv->Responsaveis)
    if (UsuarioTemPermissao(usuario)) mantidos.append(usuario);
  FAtiv->Responsaveis = mantidos;
}

// ---- TnKivConsultaConfiguracaoEmpresa ----------------------------------------------------------------------------

TnKivConsultaConfiguracaoEmpresa::TnKivConsultaConfiguracaoEmpresa() = default;

TnKivConsultaConfiguracaoEmpresa::~TnKivConsultaConfiguracaoEmpresa() {
  Nutildb::DestruirSQL(FCds);
  Nutildb::DestruirSQL(FCdsChecklist);
}

// Returns null when the configuration, its company or its establishment is not found. A
// configuration that exists but has no activity to show comes back with a procedure without flows.
std::unique_ptr<TnConfEmpresa> TnKivConsultaConfiguracaoEmpresa::GetConfiguracao(
    const TnKivConsultaConfiguracaoEmpresaRequest& AReq) {
  const TnParams params{{QStringLiteral("pconf"), AReq.IdConfiguracao}};
  // The SQL and the datasets are made on the first call and reused, with only the configuration id
  // as a parameter. The specific activity is written into the text, so calls on one object must
  // share the same choice of activity.
  if (!FCds) {
    FSql = MontarSqlPrincipal(AReq);
    FSqlChecklist = kSqlChecklist;
    FCds = std::make_unique<TnClientDataSet>();
    FCdsChecklist = std::make_unique<TnClientDataSet>();
  }
  Nutildb::AbrirSQL(*FCds, FSql, params);
  Nutildb::AbrirSQL(*FCdsChecklist, FSqlChecklist, params);

  TnClientDataSet& ds = *FCds;
  if (ds.IsEmpty()) return nullptr;
  ds.First();

  auto conf = std::make_unique<TnConfEmpresa>();
  conf->Id = AReq.IdConfiguracao;
  conf->DataAtivacao = ds.FieldByName(QStringLiteral("C_DATAATIVACAO")).AsDate();
  const TnField& desativacao = ds.FieldByName(QStringLiteral("C_DATADESATIVACAO"));
  conf->TemDataDesativacao = !desativacao.IsNull();
  if (conf->TemDataDesativacao) conf->DataDesativacao = desativacao.AsDate();

  conf->Empresa = std::make_unique<TnKivEmpresa>();
  conf->Empresa->EmpresaId = ds.FieldByName(QStringLiteral("EM_CODIGOEMPRESA")).AsInteger();
  conf->Empresa->EstabId = ds.FieldByName(QStringLiteral("ES_CODIGOESTAB")).AsInteger();
  conf->Empresa->Descricao = ds.FieldByName(QStringLiteral("ES_NOMEESTABCOMPLETO")).AsString() + ' ' +
                             ds.FieldByName(QStringLiteral("ES_APELIDOESTAB")).AsString();
  // An establishment without a holiday table is looked up with code 0.
  conf->Empresa->TabelaFeriados = TabelaFeriadosDAO().GetTabelaFeriados(
      Nutil::VarToInt64Def(ds.FieldByName(QStringLiteral("ES_CODIGOTABFERIADO")).Value(), 0));
  // Created even when no flow follows, since the loop below adds flows to it and ParaCadaAtividade
  // skips a configuration without it.
  conf->Procedimento = std::make_unique<TnKivProcedimento>();

  // The checklist of every activity, in dataset order, gathered in one walk.
  QHash<qint64, std::vector<TnKivAtividadeCheckListItem>> checklists;
  {
    TnClientDataSet& ck = *FCdsChecklist;
    TnField& campoAtiv = ck.FieldByName(QStringLiteral("ATIVIDADEID"));
    TnField& campoNome = ck.FieldByName(QStringLiteral("NOME"));
    for (ck.First(); !ck.Eof(); ck.Next()) {
      TnKivAtividadeCheckListItem item;
      item.Nome = campoNome.AsString();
      checklists[campoAtiv.AsLargeInt()].push_back(std::move(item));
    }
  }

  TnField& campoFluxo = ds.FieldByName(QStringLiteral("F_ID"));
  TnField& campoAtiv = ds.FieldByName(QStringLiteral("A_ID"));
  TnField& campoEsporadico = ds.FieldByName(QStringLiteral("A_ESPORADICO"));
  TnKivFluxo* fluxo = nullptr;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    // Nulls come from the left joins: a procedure without flows, a flow without activities, or an
    // activity the join left out. Skipping them here, before the flow is created, means that a
    // flow with no activity to show is not added at all.
    if (campoFluxo.IsNull() || campoAtiv.IsNull()) continue;
    const qint64 ativId = campoAtiv.AsLargeInt();
    // An activity asked for by id is accepted even when it is sporadic; in a request for the whole
    // configuration the sporadic ones are left out, and a null ESPORADICO counts as 0, not
    // sporadic.
    if (AReq.TemAtividadeEspecifica) {
      if (ativId != AReq.IdAtividadeEspecifica) continue;
    } else if (Nutil::VarToIntDef(campoEsporadico.Value(), 0) != 0) {
      continue;
    }
    // A new flow starts when the flow id changes. Rows (7,1), (7,4), (9,2) of flow and activity
    // give flow 7 with two activities and flow 9 with one; unsorted rows would create the same
    // flow more than once.
    if (!fluxo || fluxo->Id != campoFluxo.AsLargeInt()) {
      std::unique_ptr<TnKivFluxo> novo = Mappers().CdsToFluxo(ds, kPrefixosFluxo);
      if (!novo) throw Exception(QStringLiteral("Não foi possível ler o fluxo %1.").arg(campoFluxo.AsLargeInt()));
      // The procedure takes ownership, and the pointer to the added flow is kept to receive the
      // activities of the following rows.
      fluxo = &conf->Procedimento->AdicionarFluxo(std::move(novo));
    }
    std::unique_ptr<TnKivAtividade> ativ = Mappers().CdsToAtividade(ds, kPrefixosAtividade);
    if (!ativ) throw Exception(QStringLiteral("Não foi possível ler a atividade %1.").arg(ativId));
    if (AReq.TemResponsaveisEspecificos) ativ->Responsaveis = AReq.ResponsaveisEspecificos;
    // An activity without checklist rows gets an empty list. The value is a copy, so an activity
    // linked to two flows has its checklist under both.
    ativ->Checklists = checklists.value(ativ->Id);
    fluxo->AdicionarAtividade(std::move(ativ));
  }

  // The responsible users must be in place before the permission filter runs. Those given by the
  // request skip the loading but not the filter: one without access to the flow or the
  // establishment is removed as well.
  if (!AReq.TemResponsaveisEspecificos) CarregarResponsaveis(*conf);
  GetGerenciadorPermissoes().FiltrarResponsaveisAtividadesConformePermissoes(*conf);
  return conf;
}

// Reads the users of the whole configuration in one query and then hands them out by activity id.
// Each list is replaced, so an activity without rows ends up with an empty one.
void TnKivConsultaConfiguracaoEmpresa::CarregarResponsaveis(TnConfEmpresa& AConfEmpresa) {
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select ra.ATIVIDADEID, ra.CODIGOUSUARIO from KIVOATIVIDADERESP ra "
                     "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = ra.ATIVIDADEID "
                     "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                     "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
                     "where c.ID = ") +
      Nutil::ValorParaSQL(AConfEmpresa.Id) + QStringLiteral(" order by ra.ATIVIDADEID, ra.CODIGOUSUARIO"));
  QHash<qint64, QList<int>> porAtividade;
  TnField& campoAtiv = ds->FieldByName(QStringLiteral("ATIVIDADEID"));
  TnField& campoUsuario = ds->FieldByName(QStringLiteral("CODIGOUSUARIO"));
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QList<int>& usuarios = porAtividade[campoAtiv.AsLargeInt()];
    // An activity linked to two flows of the procedure comes twice through the join.
    const int usuario = campoUsuario.AsInteger();
    if (!usuarios.contains(usuario)) usuarios.append(usuario);
  }
  ParaCadaAtividade(AConfEmpresa, [&](TnKivFluxo&, TnKivAtividade& AAtiv) {
    AAtiv.Responsaveis = porAtividade.value(AAtiv.Id);
  });
  Nutildb::DestruirSQL(ds);
}

// The groups are read once per query object, so a change to the permissions made after the first
// configuration is not seen by later calls on the same object.
TnKivPermissaoGerenciador& TnKivConsultaConfiguracaoEmpresa::GetGerenciadorPermissoes() {
  if (!FGerPerms) FGerPerms = std::make_unique<TnKivPermissaoGerenciador>(TnKivPermissoesDAO::GetPermissoes());
  return *FGerPerms;
}

// ---- TnKivEmpresaDAO ---------------------------------------------------------------------------------------------

std::unique_ptr<TnKivEmpresa> TnKivEmpresaDAO::GetEmpresaDaConfiguracao(qint64 AConfiguracaoId) const {
  // Gets to the configuration through its activities, so one whose procedure has no linked
  // activity gives null even though it exists. The join repeats the same company and establishment
  // for each activity, which is why reading the first row is enough. Only the ids and the holiday
  // table are filled in; Descricao is not.
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select c.CODIGOEMPRESA, c.CODIGOESTAB, es.CODIGOTABFERIADO from KIVOATIVIDADES a "
                     "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID "
                     "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                     "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
                     "join ESTAB es on es.CODIGOEMPRESA = c.CODIGOEMPRESA and es.CODIGOESTAB = c.CODIGOESTAB "
                     "where c.ID = ") +
      Nutil::ValorParaSQL(AConfiguracaoId));
  if (ds->IsEmpty()) return nullptr;
  ds->First();
  auto empresa = std::make_unique<TnKivEmpresa>();
  empresa->EmpresaId = ds->FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger();
  empresa->EstabId = ds->FieldByName(QStringLiteral("CODIGOESTAB")).AsInteger();
  // Copied out before DestruirSQL, since the dataset's fields are not to be read after it.
  const qint64 tabela = Nutil::VarToInt64Def(ds->FieldByName(QStringLiteral("CODIGOTABFERIADO")).Value(), 0);
  Nutildb::DestruirSQL(ds);
  empresa->TabelaFeriados = TabelaFeriadosDAO().GetTabelaFeriados(tabela);
  return empresa;
}

TnKivEmpresaDAO& EmpresaDAO() { return Nutil::CriarUtilitarios<TnKivEmpresaDAO>(); }
