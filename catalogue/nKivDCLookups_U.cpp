/*
 * Builds the SELECTs behind three look-ups of kind 2: company configurations, flows and
 * activities. The flow and activity methods turn their arguments into joins and conditions, set
 * them into a fixed SELECT and hand the text to Filtrar, while the configuration look-up loads a
 * SELECT written by its caller. Single ids that come as text pass through Id before they join a
 * statement. The fragments are plain text, so their order matters: joins first, then the where,
 * then the grouping or ordering.
 */
#include "catalogue/nKivDCLookups_U.h"

#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivPkPb_U.h"

#include <QRegularExpression>

namespace {

// Built with the program's static objects. It ties each class to the text name it is opened by, so
// a renamed class needs its text changed together with the callers that use it.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDCEmpresaConfiguracao>(QStringLiteral("TnKivDCEmpresaConfiguracao")),
     Nutilform::DefinirClasse<TnKivDCFluxo>(QStringLiteral("TnKivDCFluxo")),
     Nutilform::DefinirClasse<TnKivDCAtividade>(QStringLiteral("TnKivDCAtividade"))});

const QString FormConsulta = QStringLiteral("TnFrmConGridInativo");

// An id handed in as text: a 64-bit integer or a clear refusal; never raw text into SQL.
QString Id(const QString& ATexto, const QString& AOque) {
  // Surrounding spaces are dropped and the number is written out again: " 007 " becomes "7", while
  // "12a", "1;2" and an empty text raise the exception. What reaches the SQL is made from the
  // parsed number, not from the text received.
  bool ok = false;
  const qint64 v = ATexto.trimmed().toLongLong(&ok);
  if (!ok) throw Exception(QStringLiteral("%1 inválido: '%2'.").arg(AOque, ATexto));
  return QString::number(v);
}

}  // namespace

// ---- company configurations ----------------------------------------------------------------------------------------

TnKivDCEmpresaConfiguracao::TnKivDCEmpresaConfiguracao() {
  // The branch is joined by company alone, so a configuration of a company with three branches
  // comes back as three rows with the same ID; the branch fields tell them apart.
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "select c.ID ,e.codigoempresa ,e.nomeempresa ,es.codigoestab ,es.nomeestab ,"
                                    "es.apelidoestab ,es.nomefantasia ,c.DATADESATIVACAO, c.procedimentoid from "
                                    "kivoconfiguracao c join empresa e on e.codigoempresa=c.CODIGOEMPRESA join estab "
                                    "es on es.codigoempresa=e.codigoempresa order by c.id"),
                                .Caption = QStringLiteral("Configuração de Empresas"),
                                .Indexs = QStringLiteral("ID"),
                                .AbreVazio = true}));
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .Definicao = {.DadoEscala = 14}});
  AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Empresa", .Required = true});
  AddCampo({.FieldName = "NOMEEMPRESA", .Size = 50, .DisplayLabel = "Nome", .Required = true});
  AddCampo({.FieldName = "CODIGOESTAB", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Filial", .Required = true});
  AddCampo({.FieldName = "NOMEESTAB", .Size = 50, .DisplayLabel = "Nome", .Required = true});
  AddCampo({.FieldName = "APELIDOESTAB", .Size = 50, .DisplayLabel = "Apelido", .Required = true});
  AddCampo({.FieldName = "NOMEFANTASIA", .Size = 50, .DisplayLabel = "Nome Fantasia", .Required = true});
  AddCampo({.FieldName = "DATADESATIVACAO", .Tipo = TnTipoCampoCad::TimeStamp, .DisplayLabel = "Data Desativação",
            .Definicao = {.Dicionario = "DICDATA"}});
  AddCampo({.FieldName = "PROCEDIMENTOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Procedimento",
            .Required = true, .Visible = false, .Definicao = {.TipoControle = TnTipoControle::ntcLinkEdit}});
}

void TnKivDCEmpresaConfiguracao::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // Set after the base has done its own creation, so that this form class is the one that stands.
  ClasseFormConsulta = FormConsulta;
}

void TnKivDCEmpresaConfiguracao::Carregar(const QString& ASql) {
  // Closed first, so the fetch starts from no rows. Refresh does nothing in this class because the
  // SELECT is not kept; to see newer data the caller has to call Carregar again.
  nClientDataSet().Close();
  FetchRegistros2(ASql);
}

// ---- flows -----------------------------------------------------------------------------------------------------------

namespace {
// The select ends in a space and the grouping starts with one, so joins can be set between them.
// The grouping is what keeps a flow to one row, since those joins may match it several times,
// through two permission groups or through several activities.
const QString SelectFluxos = QStringLiteral("Select t_t.ID,t_t.NOME, t_t.OWNERID FROM KIVOFLUXOS t_t ");
const QString AgruparFluxos = QStringLiteral(" group by T_T.ID,T_T.NOME,T_T.OWNERID  ORDER BY T_T.id");
}  // namespace

TnKivDCFluxo::TnKivDCFluxo() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "Select t_t.ID,t_t.NOME, t_t.OWNERID FROM KIVOFLUXOS t_t ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("FLUXO"),
                                .Indexs = QStringLiteral("ID"),
                                .AbreVazio = true}));
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .Definicao = {.Dicionario = "KIVOCODIGOFLUXO", .DadoEscala = 14, .AutoIncrementar = true}});
  AddCampo({.FieldName = "NOME", .Size = 50, .DisplayLabel = "Fluxo", .Required = true});
  AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Fluxo Original",
            .Required = true, .Visible = false, .Definicao = {.TipoControle = TnTipoControle::ntcLinkEdit}});
}

// Permission is given to user groups on the original flow, so the join goes through OWNERID and
// not through the flow's own ID. A flow without an original has a null OWNERID, matches nothing
// and is left out. If user 7 belongs to two groups that both hold flow 40, each copy of flow 40
// comes back twice until AgruparFluxos merges the rows.
QString TnKivDCFluxo::JoinPermissao(bool AIsAdmin) {
  if (AIsAdmin) return QStringLiteral(" ");
  return QStringLiteral(" join KIVOGRUPOUSUFLUXO pef on pef.fluxoid=t_t.OWNERID  join KIVOGRUPOUSUUSUARIO pfu on "
                        "pfu.CODKGRUPOUSU = pef.CODIGOGRUPOUSUARIO and pfu.CODIGOUSUARIO= ") +
         Nutil::ValorParaSQL(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo, TnFieldType::ftInteger);
}

// Goes from the configuration to its procedure and from there to the flows, keeping those with at
// least one sporadic activity. A flow with three such activities gives three rows here and one
// after the grouping. The configuration is mandatory: Id refuses an empty text, whereas the
// procedure of the two methods below may be left blank.
void TnKivDCFluxo::FiltrarConfiguracao(const QString& AConfiguracaoId, bool AIsAdmin, bool AEhVexta) {
  QString sql = SelectFluxos + QStringLiteral(" join kivoprocedimentofluxos pf on pf.fluxoid=t_t.id ") +
                JoinPermissao(AIsAdmin) + QStringLiteral(" join kivoconfiguracao c on c.procedimentoid=pf.procedimentoid and c.id=") +
                Id(AConfiguracaoId, QStringLiteral("Código da configuração de empresa")) +
                QStringLiteral(" join kivofluxoatividades fa on fa.fluxoid=t_t.ID ") +
                QStringLiteral(" join kivoatividades a on a.id=fa.atividadeid and a.esporadico=") +
                Nutil::ValorParaSQL(true, TnFieldType::ftBoolean);
  // Narrows the activities already joined as "a", so it has to come after that join. The document
  // type is tested on the original activity, not on the copy.
  if (AEhVexta)
    sql += QStringLiteral(" join kivoatividades ow on ow.id=a.ownerid and  OW.IDTIPODOCUMENTOVEXTA IS NOT NULL ");
  Filtrar(sql + AgruparFluxos);
}

void TnKivDCFluxo::FiltrarProc(const QString& AProcedimentoId, bool AIsAdmin) {
  QString sql = SelectFluxos;
  // An empty procedure means none: every flow the user may see.
  if (!AProcedimentoId.trimmed().isEmpty())
    sql += QStringLiteral(" join kivoprocedimentofluxos pf on pf.fluxoid=t_t.id and pf.procedimentoid= ") +
           Id(AProcedimentoId, QStringLiteral("Código do procedimento"));
  // The permission join is added with or without a procedure, so leaving the procedure blank does
  // not widen what a common user sees.
  Filtrar(sql + JoinPermissao(AIsAdmin) + AgruparFluxos);
}

// Lists the original flows, those with no OWNERID. JoinPermissao would not work here: it matches
// on OWNERID, which is null in these rows, and the list would come back empty.
void TnKivDCFluxo::FiltrarProcOwner(const QString& AProcedimentoId, bool AIsAdmin) {
  (void)AIsAdmin;  // templates are not limited by permission groups
  QString sql = SelectFluxos;
  if (!AProcedimentoId.trimmed().isEmpty())
    sql += QStringLiteral(" join kivoprocedimentofluxos pf on pf.fluxoid=t_t.id and pf.procedimentoid= ") +
           Id(AProcedimentoId, QStringLiteral("Código do procedimento"));
  Filtrar(sql + QStringLiteral(" where t_t.ownerid is null ") + AgruparFluxos);
}

// ---- activities --------------------------------------------------------------------------------------------------------

TnKivDCAtividade::TnKivDCAtividade() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "Select t_t.ID,t_t.NOME, t_t.OWNERID FROM KIVOATIVIDADES t_t ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("ATIVIDADE"),
                                .Indexs = QStringLiteral("ID"),
                                .AbreVazio = true}));
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .Definicao = {.Dicionario = "KIVOCODIGOATIVIDADE", .DadoEscala = 14, .AutoIncrementar = true}});
  AddCampo({.FieldName = "NOME", .Size = 50, .DisplayLabel = "Atividade", .Required = true});
  AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade Original",
            .Required = true, .Visible = false, .Definicao = {.TipoControle = TnTipoControle::ntcLinkEdit}});
}

// Makes a filtered statement out of the module's own SELECT: keeps it up to the table alias and
// the space after it, drops its ordering, adds the condition and orders by ID again. It relies on
// the CommandText of the constructor holding the marker text, in any letter case, so a change to
// that SELECT must keep it. ACondicao may hold joins, a where, or both in that order.
QString TnKivDCAtividade::Moldura(const QString& ACondicao) const {
  const QString base = Modulo().CommandText;
  const QString marca = QStringLiteral("FROM KIVOATIVIDADES t_t");
  const int pos = static_cast<int>(base.indexOf(marca, 0, Qt::CaseInsensitive));
  return base.left(pos + marca.size() + 1) + QStringLiteral(" ") + ACondicao + QStringLiteral(" ORDER BY t_t.ID");
}

void TnKivDCAtividade::FiltrarEsporadicas(qint64 ACodigoFluxo) {
  Filtrar(Moldura(QStringLiteral(" join kivofluxoatividades fa on fa.atividadeid=t_t.id and fa.fluxoid=") +
                  Nutil::ValorParaSQL(QVariant::fromValue(ACodigoFluxo), TnFieldType::ftLargeint) +
                  QStringLiteral(" where t_t.esporadico=") + Nutil::ValorParaSQL(true, TnFieldType::ftBoolean)));
}

// The inner join to the original drops activities that have none; of the others, those whose
// original has a document type remain.
void TnKivDCAtividade::FiltrarVexta(qint64 ACodigoFluxo) {
  Filtrar(Moldura(QStringLiteral(" join kivofluxoatividades fa on fa.atividadeid=t_t.id and fa.fluxoid=") +
                  Nutil::ValorParaSQL(QVariant::fromValue(ACodigoFluxo), TnFieldType::ftLargeint) +
                  QStringLiteral(" JOIN KIVOATIVIDADES OW ON OW.ID=T_T.OWNERID where OW.IDTIPODOCUMENTOVEXTA IS NOT NULL")));
}

void TnKivDCAtividade::FiltrarOuOwner(const QString& ACodigoFluxoMulti, const QString& AProcedimentoId) {
  // Blank texts count as empty, so that no condition is left dangling.
  const QString fluxos = ACodigoFluxoMulti.trimmed();
  const QString proc = AProcedimentoId.trimmed();
  // With neither flow nor procedure the list falls back to the original activities, the same rows
  // that ShowOwner gives.
  if (fluxos.isEmpty() && proc.isEmpty()) {
    Filtrar(Moldura(QStringLiteral("where t_t.ownerid is null")));
    return;
  }
  // Starts with "and" because it continues the ON clause of the fa join, and for that reason it is
  // placed before the procedure join.
  const QString condFluxos =
      fluxos.isEmpty() ? QString() : QStringLiteral(" and ") + Nutilinclusao::FilterInterval(QStringLiteral("fa.fluxoid"), fluxos);
  // Reaches the procedure through the flow of the link, so it works with or without a flow list:
  // procedure 9 alone gives the activities of the flows of procedure 9.
  const QString condProc =
      proc.isEmpty() ? QString()
                     : QStringLiteral(" join kivoprocedimentofluxos pf on pf.fluxoid=fa.fluxoid and pf.procedimentoid=") +
                           Id(proc, QStringLiteral("Código do procedimento"));
  // Both texts go into one arg call, which fills the marks in a single pass, so a percent sign
  // inside the first text is not taken for a mark.
  Filtrar(Moldura(QStringLiteral(" join kivofluxoatividades fa on fa.atividadeid=t_t.id %1 %2 ").arg(condFluxos, condProc)));
}

void TnKivDCAtividade::ShowOwner(const QString& ACodigoFluxoMulti, const QString& AProcedimentoId) {
  (void)ACodigoFluxoMulti, (void)AProcedimentoId;
  Filtrar(Moldura(QStringLiteral("where t_t.ownerid is null")));
}
