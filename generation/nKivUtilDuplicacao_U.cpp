/*
 * Copies template activities, flows and procedures into new rows that keep their source's key in
 * OWNERID, and links existing ones, by queuing SQL text and running it together. The procedure
 * duplicator copies flows through the flow duplicator, which copies activities through the
 * activity one; those built by default share one command queue. A copy draws its new key first, so
 * rows that refer to it can be queued before it exists, and queued SQL waits for ExecutarSqls.
 * Block 0 must take effect before block 1. The entry points at the end lock the target, then the
 * templates or linked records, and queue and run inside one transaction.
 */
#include "generation/nKivUtilDuplicacao_U.h"

#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QSet>

namespace {

constexpr int kBlocoPrincipal = 0;    // procedures, flows, activities, unlinking deletes
constexpr int kBlocoDependentes = 1;  // rows that point at block 0 rows

using Nutiltexto::Numero;

// INSERT ... SELECT of one row of ATabela: the new key, OWNERID = the source key, the listed columns copied.
QString SqlCopiaLinha(const QString& ATabela, const QString& AColunas, qint64 AIdOrigem, qint64 AIdNovo) {
  // Copying row 10 to key 57 gives "select 57 , ID , ... where ID = 10", so the source's ID lands
  // in OWNERID. Both uses of %2 take the same list, which keeps target and source columns aligned.
  // A column missing from the list is not copied, so a new table column has to be added to the
  // caller's list. A source that no longer exists inserts no row and raises no SQL error.
  return QStringLiteral("insert into %1 ( ID , OWNERID , %2 ) select %3 , ID , %2 from %1 where ID = %4")
      .arg(ATabela, AColunas, Numero(AIdNovo), Numero(AIdOrigem));
}

// INSERT ... SELECT of every child row of the source: the parent column takes the new id, the listed columns are
// copied (their own keys included, so that rows keep apart).
QString SqlCopiaFilhos(const QString& ATabela, const QString& AColunaPai, const QString& AColunas, qint64 AIdOrigem,
                       qint64 AIdNovo) {
  // One statement copies however many children the source has, and none when it has none. The
  // parent column must stay out of AColunas, since it is already named and filled with AIdNovo.
  return QStringLiteral("insert into %1 ( %2 , %3 ) select %4 , %3 from %1 where %2 = %5")
      .arg(ATabela, AColunaPai, AColunas, Numero(AIdNovo), Numero(AIdOrigem));
}

// Highest position used under one parent; callers add 1 to continue the numbering.
int MaxClassificacao(const QString& ATabela, const QString& AColunaPai, qint64 AIdPai) {
  // MAX over no rows is null and falls to the default 0, so the first link of an empty parent gets
  // position 1. This reads stored rows: links still waiting in the queue do not count, so a second
  // batch for the same parent must be queued after the first has been run.
  return Nutil::VarToIntDef(Nutildb::PegarValorCampo(ATabela, QStringLiteral("MAX(CLASSIFICACAO)"),
                                                     AColunaPai + QStringLiteral(" = ") + Numero(AIdPai)),
                            0);
}

// Runs AJob in a transaction of its own when asked, AEscritor's (it is that writer's whole job then), else in the
// caller's.
template <class F>
void EmTransacaoSe(bool ACriarTransacao, const TnEscritor& AEscritor, F&& AJob) {
  if (ACriarTransacao)
    AEscritor.EmTransacao(std::forward<F>(AJob));
  else
    AJob();
}

}  // namespace

// ---- TnKivDupRegistro --------------------------------------------------------------------------------------------

TnKivDupRegistro::TnKivDupRegistro(std::unique_ptr<TnKivGerenciadorIds> AGerenciadorIds,
                                   TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands)
    : FGerenciadorIds(std::move(AGerenciadorIds)), FGerenciadorBlockCommands(AGerenciadorBlockCommands) {
  // A manager passed in is borrowed and must outlive this object; without one the object creates
  // and owns its own. FGerenciadorBlockCommands is the pointer used in both cases, so the other
  // methods need not know which it is.
  if (!FGerenciadorBlockCommands) {
    FGerenciadorBlockCommandsProprio = std::make_unique<TnKivGerenciadorBlockCommands>();
    FGerenciadorBlockCommands = FGerenciadorBlockCommandsProprio.get();
  }
}

TnKivDupRegistro::~TnKivDupRegistro() = default;

void TnKivDupRegistro::CriarChaves(int AQtde) { FGerenciadorIds->CarregarIdsNovos(AQtde); }

// Lets a caller ask for the keys of a whole batch before DuplicarRegistro draws them one at a
// time.
void TnKivDupRegistro::GarantirQuantidadeChavesCriadas(int AQtde) { FGerenciadorIds->GarantirQuantidadeChavesCriadas(AQtde); }

// Returns the key of a row that is so far only queued. Callers use it at once to queue links to
// the copy, but cannot read the copy from the database until ExecutarSqls has run.
qint64 TnKivDupRegistro::DuplicarRegistro(qint64 AIdOrigem) {
  const qint64 novo = FGerenciadorIds->GetProxId();
  AddSqlDuplicacao(AIdOrigem, novo);
  return novo;
}

// The plain record queues nothing. The activity, flow and procedure versions call this first and
// then add their own statements.
void TnKivDupRegistro::AddSqlDuplicacao(qint64, qint64) {}

// Runs the whole queue, including what nested duplicators sharing the same manager have added, so
// one call on the outermost duplicator is enough. The entry points below call it inside their
// transaction, while the locks are held.
void TnKivDupRegistro::ExecutarSqls() { FGerenciadorBlockCommands->ExecutarSqls(nullptr); }

void TnKivDupRegistro::AddSql(int ABlockIx, const QString& ASql) { FGerenciadorBlockCommands->AddSql(ABlockIx, ASql); }

// ---- TnKivDupAtividade -------------------------------------------------------------------------------------------

TnKivDupAtividade::TnKivDupAtividade(TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands)
    : TnKivDupRegistro(std::make_unique<TnKivGerenciadorIds>(QStringLiteral("GLATIVIDADES"), 0),
                       AGerenciadorBlockCommands) {}

// The activity row goes to block 0 and its children to block 1, because the children carry the new
// activity's key and need that row to be there first.
void TnKivDupAtividade::AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo) {
  TnKivDupRegistro::AddSqlDuplicacao(AIdOrigem, AIdNovo);
  AddSql(kBlocoPrincipal, GetSqlDuplicacaoAtividade(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicacaoResponsaveis(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicacaoGrupo(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicacaoArquivos(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicacaoPeriodicidade(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicacaoImpostos(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicacaoChecklist(AIdOrigem, AIdNovo));
}

// Queues the delete of the activity row alone. It goes to block 1, the reverse of the copy, so
// that the flow link pointing at the activity can be deleted before it in block 0;
// DesassociarERemover queues the deletes of the other dependent rows.
void TnKivDupAtividade::Remover(qint64 AAtividadeId) {
  AddSql(kBlocoDependentes, QStringLiteral("delete from kivoatividades where id=") + Nutil::ValorParaSQL(AAtividadeId));
}

QString TnKivDupAtividade::GetSqlDuplicacaoAtividade(qint64 AIdOrigem, qint64 AIdNovo) {
  // DATAFINALULTIMAGERACAO stays empty: the copy was never generated.
  return SqlCopiaLinha(QStringLiteral("KIVOATIVIDADES"),
                       QStringLiteral("AMBITOTIPOID , ATIVIDADETIPOID , PRAZOINTERNO , ESPORADICO , NOME , APARTIRDE , "
                                      "INFORMACOESCOMPLEMENTARES , ENCERRASEEM , TEMPOESTIMADOHORAS , "
                                      "TEMPOESTIMADOMINUTOS , STATUSVENCIMENTO , ISSATURDAYWORKINGDAY , "
                                      "XMESESANTESVENCPERIOD"),
                       AIdOrigem, AIdNovo);
}

QString TnKivDupAtividade::GetSqlDuplicacaoResponsaveis(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaFilhos(QStringLiteral("KIVOATIVIDADERESP"), QStringLiteral("ATIVIDADEID"),
                        QStringLiteral("CODIGOUSUARIO"), AIdOrigem, AIdNovo);
}

QString TnKivDupAtividade::GetSqlDuplicacaoGrupo(qint64 AIdOrigem, qint64 AIdNovo) {
  // Each group row keeps its own SEQ: (CODATIVIDADE, SEQ) is the key, so one constant SEQ would collide as soon
  // as the template has two groups.
  return SqlCopiaFilhos(QStringLiteral("KIVOATIVIDADEGRUPO"), QStringLiteral("CODATIVIDADE"),
                        QStringLiteral("SEQ , GRUPOID"), AIdOrigem, AIdNovo);
}

// Copies the link, not the file: template and copy then share the same ARQUIVOID. Removing one of
// them must therefore leave a file that the other still links.
QString TnKivDupAtividade::GetSqlDuplicacaoArquivos(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaFilhos(QStringLiteral("KIVOATIVIDADEARQ"), QStringLiteral("ATIVIDADEID"), QStringLiteral("ARQUIVOID"),
                        AIdOrigem, AIdNovo);
}

// The columns of all kinds of periodicity are copied whatever TIPOPERIODICIDADE says, so no case
// per kind is needed here.
QString TnKivDupAtividade::GetSqlDuplicacaoPeriodicidade(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaFilhos(QStringLiteral("KIVOATIVIDADEPERIOD"), QStringLiteral("ATIVIDADEID"),
                        QStringLiteral("TIPOPERIODICIDADE , ACADAXDIASXDIAS , REPETESECADAXSEMANASXSEM , "
                                       "DIAXDIAYCADAXMESESDIAX , DIAXDIAYCADAXMESESDIAY , DIAXDIAYCADAXMESESMES , "
                                       "CADAXDIASMESESXDIAS , CADAXDIASMESESXMESES , NODIAXUTILMESESDIAX , "
                                       "NODIAXUTILMESESMESES , REPETESECADAXSEMANASXDIAS"),
                        AIdOrigem, AIdNovo);
}

QString TnKivDupAtividade::GetSqlDuplicacaoImpostos(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaFilhos(QStringLiteral("KIVOATIVIDADEIMPOSTOS"), QStringLiteral("ATIVIDADEID"),
                        QStringLiteral("CODIGOIMPOSTO , VARIACAOIMPOSTO"), AIdOrigem, AIdNovo);
}

// SEQ and ORDEM are copied as they are, so the items stay distinct and in the same order under the
// new activity.
QString TnKivDupAtividade::GetSqlDuplicacaoChecklist(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaFilhos(QStringLiteral("KIVOATIVIDADECHECKLIST"), QStringLiteral("ATIVIDADEID"),
                        QStringLiteral("SEQ , NOME , ORDEM"), AIdOrigem, AIdNovo);
}

// ---- TnKivDupFluxo -----------------------------------------------------------------------------------------------

TnKivDupFluxo::TnKivDupFluxo(TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands, TnKivDupAtividade* ADupAtividades)
    : TnKivDupRegistro(std::make_unique<TnKivGerenciadorIds>(QStringLiteral("GLFLUXOS"), 0), AGerenciadorBlockCommands),
      FDupAtividades(ADupAtividades) {
  // The default activity duplicator is given this object's manager, which the base constructor has
  // already set, so flows and activities land in one queue. An activity duplicator passed in must
  // use the same manager too, or ExecutarSqls on this object would leave its statements unrun.
  if (!FDupAtividades) {
    FDupAtividadesProprio = std::make_unique<TnKivDupAtividade>(&GerenciadorBlockCommands());
    FDupAtividades = FDupAtividadesProprio.get();
  }
}

TnKivDupFluxo::~TnKivDupFluxo() = default;

// Covers the flow row and its responsible users. The activities are not copied here; Duplicar and
// the methods that attach activities add them.
void TnKivDupFluxo::AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo) {
  TnKivDupRegistro::AddSqlDuplicacao(AIdOrigem, AIdNovo);
  AddSql(kBlocoPrincipal, GetSqlDuplicarFluxo(AIdOrigem, AIdNovo));
  AddSql(kBlocoDependentes, GetSqlDuplicarResponsaveis(AIdOrigem, AIdNovo));
}

// Copies the activities listed in AConfFluxo, without looking up what the stored flow holds. Their
// copies are numbered afresh from 1: a flow with activities 4 and 9 gives a new flow whose copies
// stand at positions 1 and 2.
qint64 TnKivDupFluxo::Duplicar(const TnConfFluxo& AConfFluxo) {
  const qint64 novo = DuplicarRegistro(AConfFluxo.Fluxo);
  DuplicarAtividadesEAnexar(novo, AConfFluxo.Atividades, 1);
  return novo;
}

// The result runs parallel to AAtividades: entry i is the copy of activity i, and an id listed
// twice is copied twice. Positions run on from APrimeiraClassif, so three activities starting at 4
// take 4, 5 and 6. The flow may itself still be queued, as it is when Duplicar calls this.
QList<qint64> TnKivDupFluxo::DuplicarAtividadesEAnexar(qint64 AFluxoId, const QList<qint64>& AAtividades,
                                                      int APrimeiraClassif) {
  QList<qint64> r;
  if (AAtividades.isEmpty()) return r;
  FDupAtividades->GarantirQuantidadeChavesCriadas(static_cast<int>(AAtividades.size()));
  r.reserve(AAtividades.size());
  for (qsizetype i = 0; i < AAtividades.size(); ++i) {
    const qint64 novo = FDupAtividades->DuplicarRegistro(AAtividades[i]);
    r << novo;
    AddSqlAssociacaoAtividade(AFluxoId, novo, APrimeiraClassif + static_cast<int>(i));
  }
  return r;
}

// Appends after the links already stored: with a highest position of 3, two copies take 4 and 5.
// The flow should be locked by the caller, since the highest position is read here and used later.
QList<qint64> TnKivDupFluxo::DuplicarAtividadesContinuarClassifEAnexar(qint64 AFluxoId,
                                                                      const QList<qint64>& AAtividades) {
  if (AAtividades.isEmpty()) return {};
  return DuplicarAtividadesEAnexar(AFluxoId, AAtividades, GetMaxClassificacao(AFluxoId) + 1);
}

// Goes to block 1 because the flow, the activity or both may be new rows still waiting in block 0.
void TnKivDupFluxo::AddSqlAssociacaoAtividade(qint64 AFluxoId, qint64 AAtividadeId, int AClassificacao) {
  AddSql(kBlocoDependentes, GetSqlAssociacaoAtividade(AFluxoId, AAtividadeId, AClassificacao));
}

// Links existing activities without copying them. It does not look for links that are already
// there or for repeated ids; AssociarAtividadesNoFluxo filters its list before calling.
void TnKivDupFluxo::AddSqlAssociacaoAtividade(qint64 AFluxoId, const QList<qint64>& AAtividades) {
  if (AAtividades.isEmpty()) return;
  const int max = GetMaxClassificacao(AFluxoId);
  for (qsizetype i = 0; i < AAtividades.size(); ++i)
    AddSqlAssociacaoAtividade(AFluxoId, AAtividades[i], max + 1 + static_cast<int>(i));
}

// Passes the request on, so that the procedure duplicator, which holds just the flow duplicator,
// can ask for activity keys as well.
void TnKivDupFluxo::GarantirQuantidadeChavesCriadasAtividades(int AQtde) {
  FDupAtividades->GarantirQuantidadeChavesCriadas(AQtde);
}

// Queues the removal of the activities together with their links to this flow; the deletes happen
// when the caller runs ExecutarSqls. The file lookup, in contrast, queries at once, while the link
// rows still exist.
void TnKivDupFluxo::DesassociarERemover(qint64 AFluxoId, const QList<qint64>& AAtividades) {
  if (AAtividades.isEmpty()) return;
  // the files they link, read before anything goes: those nothing else links go with them
  QList<qint64> arquivos;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select distinct arquivoid from kivoatividadearq where ") +
          TnKivUtilitarios::SqlIn(QStringLiteral("atividadeid"), AAtividades),
      [&](TnClientDataSet& ds) { arquivos << ds.FieldByName(QStringLiteral("ARQUIVOID")).AsLargeInt(); });
  for (qint64 atividade : AAtividades) {
    // The link points at the activity, so its delete sits in block 0 and that of the activity,
    // queued by Remover, in block 1.
    AddSql(kBlocoPrincipal, QStringLiteral("delete from kivofluxoatividades where fluxoid=") +
                                Nutil::ValorParaSQL(AFluxoId) + QStringLiteral(" and atividadeid=") +
                                Nutil::ValorParaSQL(atividade));
    FDupAtividades->Remover(atividade);
  }
  // after the rows: each removes only the rows of activities that are gone
  for (const QString& sql : NkivCatalogoDAO::SqlsExclusaoDependentesAtividades(AAtividades)) AddSql(kBlocoDependentes, sql);
  for (const QString& sql : TnKivArquivosDAO::SqlsRemoverArquivosSeNaoReferenciados(arquivos))
    AddSql(kBlocoDependentes, sql);
}

QString TnKivDupFluxo::GetSqlAssociacaoAtividade(qint64 AFluxoId, qint64 AAtividadeId, int AClassificacao) {
  return QStringLiteral("insert into KIVOFLUXOATIVIDADES (  FLUXOID , ATIVIDADEID , CLASSIFICACAO ) values ( %1 , %2 , %3 )")
      .arg(Numero(AFluxoId), Numero(AAtividadeId), Numero(AClassificacao));
}

QString TnKivDupFluxo::GetSqlDuplicarFluxo(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaLinha(QStringLiteral("KIVOFLUXOS"),
                       QStringLiteral("DEPARTAMENTOID , NOME , INFORMACOES , ENCERRASEEM , RESPONSAVEIS"), AIdOrigem,
                       AIdNovo);
}

QString TnKivDupFluxo::GetSqlDuplicarResponsaveis(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaFilhos(QStringLiteral("KIVOFLUXORESP"), QStringLiteral("FLUXOID"), QStringLiteral("CODIGOUSUARIO"),
                        AIdOrigem, AIdNovo);
}

int TnKivDupFluxo::GetMaxClassificacao(qint64 AFluxoId) {
  return MaxClassificacao(QStringLiteral("KIVOFLUXOATIVIDADES"), QStringLiteral("FLUXOID"), AFluxoId);
}

// ---- TnKivDupProcedimento ----------------------------------------------------------------------------------------

TnKivDupProcedimento::TnKivDupProcedimento(TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands,
                                           TnKivDupFluxo* ADupFluxos)
    : TnKivDupRegistro(std::make_unique<TnKivGerenciadorIds>(QStringLiteral("GLPROCEDIMENTOS"), 0),
                       AGerenciadorBlockCommands),
      FDupFluxos(ADupFluxos) {
  // As in the flow duplicator, the default one is built on this object's manager. Procedure, flows
  // and activities then share one queue, run by a single ExecutarSqls.
  if (!FDupFluxos) {
    FDupFluxosProprio = std::make_unique<TnKivDupFluxo>(&GerenciadorBlockCommands());
    FDupFluxos = FDupFluxosProprio.get();
  }
}

TnKivDupProcedimento::~TnKivDupProcedimento() = default;

// Queues the procedure row alone; its flows are copied and linked by Duplicar.
void TnKivDupProcedimento::AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo) {
  TnKivDupRegistro::AddSqlDuplicacao(AIdOrigem, AIdNovo);
  AddSql(kBlocoPrincipal, GetSqlDuplicarProcedimento(AIdOrigem, AIdNovo));
}

// Queues AQtde copies of the procedure, each with its own copies of the flows and activities in
// AFluxos, and returns the new procedure keys. The keys for all three levels are asked for before
// the loop. A quantity of zero or less gives an empty list and queues nothing.
QList<qint64> TnKivDupProcedimento::Duplicar(qint64 AProcedimentoId, int AQtde, const QList<TnConfFluxo>& AFluxos) {
  QList<qint64> r;
  if (AQtde <= 0) return r;
  FDupFluxos->GarantirQuantidadeChavesCriadas(static_cast<int>(AFluxos.size()) * AQtde);
  FDupFluxos->GarantirQuantidadeChavesCriadasAtividades(static_cast<int>(GetQuantidadeAtividades(AQtde, AFluxos)));
  GarantirQuantidadeChavesCriadas(AQtde);
  // Progress is optional, and it counts copies queued, not rows written: it reaches the total
  // before ExecutarSqls has run.
  if (FProgresso) {
    FProgresso->IniciarTotal(AQtde);
    FProgresso->Texto(QStringLiteral("Criando duplicações de procedimentos..."));
  }
  r.reserve(AQtde);
  for (int copia = 0; copia < AQtde; ++copia) {
    const qint64 procedimento = DuplicarRegistro(AProcedimentoId);
    r << procedimento;
    // FDupFluxos->Duplicar queues the flow with its activities and returns the key that the link
    // needs. Positions start again at 1 for every copy of the procedure, in the order of AFluxos.
    for (qsizetype i = 0; i < AFluxos.size(); ++i)
      AddSqlAssociacaoFluxo(procedimento, FDupFluxos->Duplicar(AFluxos[i]), static_cast<int>(i) + 1);
    if (FProgresso) FProgresso->AvancarTotal(1);
  }
  return r;
}

// The flows to copy come from a query, so the result follows ascending flow id, not the order of
// AFluxos. An id given twice is copied once, and an id that does not exist is left out, so the
// result can be shorter than the request or empty.
QList<qint64> TnKivDupProcedimento::DuplicarFluxosContinuarClassifEAnexar(qint64 AProcedimentoId,
                                                                         const QList<qint64>& AFluxos) {
  QList<qint64> r;
  if (AFluxos.isEmpty()) return r;
  int classif = GetMaxClassificacao(AProcedimentoId) + 1;

  // From the flows themselves, so that a flow without activities is copied too; its row has no activity.
  QList<TnConfFluxo> fluxos;
  int qtdeAtividades = 0;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("SELECT f.ID FLUXOID, fa.ATIVIDADEID, fa.CLASSIFICACAO FROM KIVOFLUXOS f "
                     "LEFT JOIN KIVOFLUXOATIVIDADES fa ON fa.FLUXOID = f.ID WHERE ") +
          TnKivUtilitarios::SqlIn(QStringLiteral("f.ID"), AFluxos) +
          QStringLiteral(" ORDER BY f.ID, fa.ATIVIDADEID, fa.CLASSIFICACAO"),
      [&](TnClientDataSet& d) {
        const qint64 fluxo = d.FieldByName(QStringLiteral("FLUXOID")).AsLargeInt();
        // A new entry starts when the flow id changes, which relies on the query ordering by f.ID
        // first. Rows (10, 4), (10, 9), (12, null) give flow 10 with activities 4 and 9, flow 12
        // with none, and a qtdeAtividades of 2.
        if (fluxos.isEmpty() || fluxos.last().Fluxo != fluxo) fluxos.push_back(TnConfFluxo{fluxo, {}});
        const TnField& atividade = d.FieldByName(QStringLiteral("ATIVIDADEID"));
        if (!atividade.IsNull()) {
          fluxos.last().Atividades << atividade.AsLargeInt();
          ++qtdeAtividades;
        }
      });

  FDupFluxos->GarantirQuantidadeChavesCriadas(static_cast<int>(fluxos.size()));
  FDupFluxos->GarantirQuantidadeChavesCriadasAtividades(qtdeAtividades);
  r.reserve(fluxos.size());
  for (const TnConfFluxo& f : fluxos) {
    const qint64 novo = FDupFluxos->Duplicar(f);
    r << novo;
    // The position moves on once per copied flow: a procedure whose highest position is 2 receives
    // them at 3, 4 and so on.
    AddSqlAssociacaoFluxo(AProcedimentoId, novo, classif++);
  }
  return r;
}

void TnKivDupProcedimento::AddSqlAssociacaoFluxo(qint64 AProcedimentoId, qint64 AFluxoId, int AClassificacao) {
  AddSql(kBlocoDependentes, GetSqlAssociacaoFluxo(AProcedimentoId, AFluxoId, AClassificacao));
}

// Links existing flows chosen by an interval text, without copying them. Flows already linked to
// the procedure are excluded by the query, and the rest are appended in ascending id. A text that
// yields no condition links nothing.
void TnKivDupProcedimento::AddSqlAssociacaoFluxo(qint64 AProcedimentoId, const QString& AFluxosIntervalo) {
  const QString condicao = Nutilinclusao::FilterInterval(QStringLiteral("id"), AFluxosIntervalo);
  if (condicao.isEmpty()) return;
  int classif = GetMaxClassificacao(AProcedimentoId) + 1;
  // The condition stands in its own parentheses, so that an OR inside it cannot bypass the test
  // that leaves out flows already linked.
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select id from kivofluxos where (id not in (select fluxoid from kivoprocedimentofluxos where "
                     "PROCEDIMENTOID=") +
          Numero(AProcedimentoId) + QStringLiteral(")) and (") + condicao + QStringLiteral(") order by id"),
      [&](TnClientDataSet& d) {
        AddSqlAssociacaoFluxo(AProcedimentoId, d.FieldByName(QStringLiteral("id")).AsLargeInt(), classif++);
      });
}

QString TnKivDupProcedimento::GetSqlDuplicarProcedimento(qint64 AIdOrigem, qint64 AIdNovo) {
  return SqlCopiaLinha(QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("NOME , INFORMACOES"), AIdOrigem, AIdNovo);
}

QString TnKivDupProcedimento::GetSqlAssociacaoFluxo(qint64 AProcedimentoId, qint64 AFluxoId, int AClassificacao) {
  return QStringLiteral(
             "insert into KIVOPROCEDIMENTOFLUXOS (  PROCEDIMENTOID , FLUXOID , CLASSIFICACAO ) values ( %1 , %2 , %3 )")
      .arg(Numero(AProcedimentoId), Numero(AFluxoId), Numero(AClassificacao));
}

int TnKivDupProcedimento::GetMaxClassificacao(qint64 AProcedimentoId) {
  return MaxClassificacao(QStringLiteral("KIVOPROCEDIMENTOFLUXOS"), QStringLiteral("PROCEDIMENTOID"), AProcedimentoId);
}

// Every copy of the procedure gets its own copies of the activities, hence the multiplication:
// flows with 3 and 2 activities and an AQtde of 2 need 10 activity keys.
qint64 TnKivDupProcedimento::GetQuantidadeAtividades(int AQtde, const QList<TnConfFluxo>& AFluxos) {
  qint64 n = 0;
  for (const TnConfFluxo& f : AFluxos) n += f.Atividades.size();
  return n * AQtde;
}

// ---- TnKivUtilDuplicacao -----------------------------------------------------------------------------------------

void TnKivUtilDuplicacao::AssociarAtividadesNoFluxo(qint64 AFluxoId, const QList<qint64>& AAtividades) {
  // Links existing activities to a flow, all or none: the checks that can refuse the request come
  // before ExecutarSqls, so a missing flow or activity raises before any link is written.
  if (AAtividades.isEmpty()) return;
  TnKivDupFluxo dup;
  nDMConexao().EmTransacao([&] {
    // The flow first, as its deletion locks it: one another desktop deleted since the screen read it gets no link
    // (its deletion took its links with it), and a deletion that comes after finds the links. What is read below
    // is read under that lock.
    TnTravasEscrita travas;
    if (travas.TravarCabecas(QStringLiteral("KIVOFLUXOS"), QStringLiteral("ID"), {AFluxoId}).isEmpty())
      throw Exception(QStringLiteral("O fluxo %1 não existe mais: outro usuário o excluiu. Nada foi incluído.").arg(AFluxoId));
    // The activities next, as their deletion locks them: one deleted meanwhile is refused, never linked after its
    // deletion; a deletion that comes after finds the link.
    QList<qint64> ordenadas = AAtividades;
    // The sort serves std::unique, which drops only neighbouring duplicates, and makes overlapping
    // requests ask for their common rows in the same ascending order. It works on a copy because
    // AAtividades must keep the caller's order for the numbering below.
    std::sort(ordenadas.begin(), ordenadas.end());
    ordenadas.erase(std::unique(ordenadas.begin(), ordenadas.end()), ordenadas.end());
    const QList<qint64> presas = travas.TravarCabecas(QStringLiteral("KIVOATIVIDADES"), QStringLiteral("ID"), ordenadas);
    const QSet<qint64> existentes(presas.cbegin(), presas.cend());
    QSet<qint64> noFluxo;
    TnKivUtilitarios::ExecSql(QStringLiteral("select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID = ") +
                                  Numero(AFluxoId),
                              [&](TnClientDataSet& ADs) { noFluxo.insert(ADs.Fields(0).AsLargeInt()); });
    QList<qint64> novas;
    // Walks the caller's list, so new links are numbered in the order asked. With activity 5
    // already linked, a request for 9, 5, 7, 9 leaves 9 and 7 in novas; the second 9 is skipped
    // because the first was added to noFluxo.
    for (const qint64 id : AAtividades) {
      if (!existentes.contains(id))
        throw Exception(QStringLiteral("A atividade %1 não existe mais: outro usuário a excluiu. Nada foi incluído.").arg(id));
      // one another desktop linked meanwhile stays as it is; one asked twice is linked once
      if (!noFluxo.contains(id)) {
        noFluxo.insert(id);
        novas << id;
      }
    }
    // Reads the highest position inside the transaction, after the flow was locked, so the numbers
    // continue from what is stored at that moment. An empty novas queues nothing.
    dup.AddSqlAssociacaoAtividade(AFluxoId, novas);
    dup.ExecutarSqls();
  });
}

void TnKivUtilDuplicacao::AssociarFluxosNoProcedimento(qint64 AProcedimentoId, const QString& AFluxosIntervalo) {
  // A blank interval, or one that yields no condition, returns before a transaction is opened or a
  // row locked.
  if (AFluxosIntervalo.trimmed().isEmpty()) return;
  const QString condicao = Nutilinclusao::FilterInterval(QStringLiteral("ID"), AFluxosIntervalo);
  if (condicao.isEmpty()) return;
  TnKivDupProcedimento dup;
  nDMConexao().EmTransacao([&] {
    // The procedure, then the flows, as their deletions lock them: a flow deleted meanwhile is not linked after its
    // deletion, and a deletion that comes after finds the link.
    TnTravasEscrita travas;
    if (travas.TravarCabecas(QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("ID"), {AProcedimentoId}).isEmpty())
      throw Exception(QStringLiteral("O procedimento %1 não existe mais: outro usuário o excluiu. Nada foi incluído.")
                          .arg(AProcedimentoId));
    QList<qint64> fluxos;
    // Collects for locking the flows that match the interval, including those already linked.
    // Which of them get a link is decided afterwards by AddSqlAssociacaoFluxo, whose own query
    // runs once these locks have been requested.
    TnKivUtilitarios::ExecSql(QStringLiteral("select ID from KIVOFLUXOS where ") + condicao + QStringLiteral(" order by ID"),
                              [&](TnClientDataSet& ADs) { fluxos << ADs.Fields(0).AsLargeInt(); });
    travas.TravarCabecas(QStringLiteral("KIVOFLUXOS"), QStringLiteral("ID"), fluxos);
    dup.AddSqlAssociacaoFluxo(AProcedimentoId, AFluxosIntervalo);
    dup.ExecutarSqls();
  });
}

// Copies the activities into the flow and returns the new keys in the order of AAtividades. With
// ACriarTransacao false the caller must already be in a transaction, and the copies last only if
// that transaction is committed.
QList<qint64> TnKivUtilDuplicacao::DuplicarAtividadesNoFluxo(qint64 AFluxoId, const QList<qint64>& AAtividades,
                                                            bool ACriarTransacao) {
  QList<qint64> r;
  if (AAtividades.isEmpty()) return r;
  TnKivDupFluxo dup;
  EmTransacaoSe(ACriarTransacao, NkivEscritores::AdicaoAtividades, [&] {
    // The configurations of the flow first, as "Gerar Agenda" and the deletion of the flow lock them: a flow
    // another desktop deleted meanwhile gets no copy linked to it.
    TnTravasEscrita travas;
    NkivTravas::TravarConfiguracoesDoFluxo(travas, AFluxoId);
    // The lock above is on the configurations, not on the flow's row, so the row is looked up
    // separately; no value means that the flow is gone.
    if (!Nutildb::PegarValorCampo(QStringLiteral("KIVOFLUXOS"), QStringLiteral("ID"), QStringLiteral("ID = ") + Numero(AFluxoId))
             .isValid())
      throw Exception(QStringLiteral("O fluxo %1 não existe mais: outro usuário o excluiu. Nada foi incluído.").arg(AFluxoId));
    // The templates next, as their deletion locks them: one deleted meanwhile is refused, never copied into a copy
    // without its template; a deletion that comes after finds the copy.
    NkivTravas::TravarModelos(travas, {.Atividades = AAtividades});
    r = dup.DuplicarAtividadesContinuarClassifEAnexar(AFluxoId, AAtividades);
    dup.ExecutarSqls();
  });
  return r;
}

qint64 TnKivUtilDuplicacao::DuplicarAtividadeNoFluxo(qint64 AFluxoId, qint64 AAtividadeId, bool ACriarTransacao) {
  // Taking the first entry is sound because a list of one activity gives exactly one key; a
  // failure leaves by exception instead.
  return DuplicarAtividadesNoFluxo(AFluxoId, {AAtividadeId}, ACriarTransacao).first();
}

// Copies the flows, with their activities, into the procedure. The returned keys follow ascending
// source flow id, so they cannot be paired with AFluxos by index.
QList<qint64> TnKivUtilDuplicacao::DuplicarFluxosNoProcedimento(qint64 AProcedimentoId, const QList<qint64>& AFluxos,
                                                               bool ACriarTransacao) {
  QList<qint64> r;
  if (AFluxos.isEmpty()) return r;
  TnKivDupProcedimento dup;
  EmTransacaoSe(ACriarTransacao, NkivEscritores::AdicaoFluxos, [&] {
    // The configuration of the procedure first, as its deletion locks it: a procedure deleted meanwhile with its
    // configuration gets no flow linked to it.
    TnTravasEscrita travas;
    NkivTravas::TravarConfiguracoesDoProcedimento(travas, AProcedimentoId);
    if (!Nutildb::PegarValorCampo(QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("ID"),
                                  QStringLiteral("ID = ") + Numero(AProcedimentoId))
             .isValid())
      throw Exception(QStringLiteral("O procedimento %1 não existe mais: outro usuário excluiu a sua configuração. Nada "
                                     "foi incluído.")
                          .arg(AProcedimentoId));
    // The template flows and their activities next, as their deletion locks them: one deleted meanwhile is refused
    // by name, never left out in silence nor copied without its template.
    NkivTravas::TravarModelos(travas, {.Fluxos = AFluxos, .AtividadesDosFluxos = true});
    // The flows and activities to copy are read in here, after their templates were locked, and so
    // is the procedure's highest position.
    r = dup.DuplicarFluxosContinuarClassifEAnexar(AProcedimentoId, AFluxos);
    dup.ExecutarSqls();
  });
  return r;
}

qint64 TnKivUtilDuplicacao::DuplicarFluxoNoProcedimento(qint64 AProcedimentoId, qint64 AFluxoId, bool ACriarTransacao) {
  const QList<qint64> r = DuplicarFluxosNoProcedimento(AProcedimentoId, {AFluxoId}, ACriarTransacao);
  // Unlike the activity version, the list can be empty, since the flows come from a query that may
  // not find the id. In that case no copy was queued, so there is nothing to undo.
  if (r.isEmpty()) throw Exception(QStringLiteral("Fluxo %1 não encontrado para duplicação.").arg(AFluxoId));
  return r.first();
}

// Gives a reference the caller does not own. The methods above build a new duplicator for every
// call, so no queued SQL carries over from one to the next.
TnKivUtilDuplicacao& UtilDuplicacao() { return Nutil::CriarUtilitarios<TnKivUtilDuplicacao>(); }
