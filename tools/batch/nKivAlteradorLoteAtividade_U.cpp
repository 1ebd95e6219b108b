/*
 * Carries the chosen data of an activity template onto its copies, as the activity kind of the
 * batch protocol that the base class drives. DoValidacao lists the copies for the preview, and
 * ConsultasEstado says which columns are compared between preview and writing, so it has to cover
 * what the AddSql methods write. AddSqlAlteracao runs inside the base's transaction: it stores the
 * target ids, lets each AddSql method queue its statements, then executes them together. Those
 * methods share FAtividade, FAlvos and FGerBlock, which AddSqlAlteracao sets up first, so they
 * cannot be called on their own.
 */
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"

#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QScopeGuard>

using Nutiltexto::Latin1;

namespace {

constexpr int kBlocoAlteracoes = 0;  // updates and deletes
// A child row is replaced by deleting and inserting under the same activity id; an insert that ran
// before its delete would be wiped by it.
constexpr int kBlocoInclusoes = 1;   // inserts, after every delete

using Nutil::ValorParaSQL;

using Nutiltexto::Numero;
using Nutildb::Literal;
// Both the flag and a valid date are needed. The result is SQL text ready to follow "APartirDe=",
// with null unquoted.
QString Data(bool ATem, const QDate& AValor) {
  // a template without the date gives the copies none: null, never a zero date
  return ATem && AValor.isValid() ? ValorParaSQL(AValor, TnFieldType::ftDate) : QStringLiteral("null");
}

}  // namespace

TnKivAlteradorLoteAtividade::TnKivAlteradorLoteAtividade() = default;
TnKivAlteradorLoteAtividade::~TnKivAlteradorLoteAtividade() = default;

// A missing model or one of another kind raises MsgSemModelo here, before any query runs.
QList<TnKivAlteracaoValidacao> TnKivAlteradorLoteAtividade::DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) {
  const TnKivAtividade& modelo = Modelo<TnKivAtividade>(AReq.Object_);
  const TnKivAlteracaoLoteFiltros& f = AReq.Filtros;
  // the template's copies alone, read from them: the preview grows with the copies, not with the office; an
  // activity copy never fails, whatever occurrences it has
  std::unique_ptr<TnClientDataSet> cds = ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas(
      f.Empresas, f.Estabs, f.Procedimentos, f.Fluxos, Numero(modelo.Id), false);
  QList<TnKivAlteracaoValidacao> r;
  r.reserve(cds->RecordCount());
  // The fields are looked up once, ahead of the loop; each reads the row the cursor stands on, so
  // the same references serve every copy.
  const TnField& id = cds->FieldByName(QStringLiteral("a_id"));
  const TnField& nome = cds->FieldByName(QStringLiteral("a_nome"));
  const TnField& fluxo = cds->FieldByName(QStringLiteral("f_nome"));
  for (cds->First(); !cds->Eof(); cds->Next())
    r << TnKivAlteracaoValidacao{.Id = id.AsLargeInt(),
                                 .Empresa = TnKivUtilAlteradorLote::MontarDescricaoEmpresa(*cds),
                                 .Sucesso = true,
                                 .Registro = nome.AsString() + QStringLiteral(" (Fluxo: ") + fluxo.AsString() + u')',
                                 .Observacoes = {}};
  return r;
}

// The names and columns here mirror those of AddSqlCampos and of the child table inserts. A column
// written there but absent here would let another desktop's edit of it be overwritten without the
// question being asked. A name added to one side needs its counterpart on the other.
QStringList TnKivAlteradorLoteAtividade::ConsultasEstado(const QStringList& ANomes) const {
  // the activity's own columns that the chosen names write
  static const std::pair<const char*, QStringList> kColunas[] = {
      {"Nome", {"NOME"}},
      {"Ambito", {"AMBITOTIPOID"}},
      {"AtividadeTipo", {"ATIVIDADETIPOID"}},
      {"StatusVencimento", {"STATUSVENCIMENTO"}},
      {"APartirDe", {"APARTIRDE"}},
      {"EncerraseEm", {"ENCERRASEEM"}},
      {"XMESESANTESVENCPERIOD", {"XMESESANTESVENCPERIOD"}},
      {"IsSaturdayWorkingDay", {"ISSATURDAYWORKINGDAY"}},
      {"InformacoesComplementares", {"INFORMACOESCOMPLEMENTARES"}},
      {"PrazoInterno", {"PRAZOINTERNO"}},
      {"TempoEstimado", {"TEMPOESTIMADOHORAS", "TEMPOESTIMADOMINUTOS"}}};
  QStringList colunas;
  for (const auto& [nome, cols] : kColunas)
    if (Escolhido(ANomes, QString::fromLatin1(nome))) colunas << cols;
  // Fills in the key, columns and table but leaves a "%1" for the copy ids, which LerEstados
  // supplies: %4 is replaced by the text "%1". All four go in a single arg call, as a chained one
  // would take that new "%1" for its own. With key ATIVIDADEID the result ends in "where
  // ATIVIDADEID in (%1)".
  const auto consulta = [](const char* ATabela, const char* AChave, const QStringList& AColunas) {
    return QStringLiteral("select %1 C0, %2 C1 from %3 where %1 in (%4)")
        .arg(Latin1(AChave), TextoColunas(AColunas), Latin1(ATabela), QStringLiteral("%1"));
  };
  QStringList r;
  // With no own column chosen the select would have an empty C1, so the query is left out; the
  // base's own query still notices a deleted copy.
  if (!colunas.isEmpty()) r << consulta("KIVOATIVIDADES", "ID", colunas);
  if (Escolhido(ANomes, QStringLiteral("Periodicidade")))
    r << consulta("KIVOATIVIDADEPERIOD", "ATIVIDADEID",
                  {"TIPOPERIODICIDADE", "ACADAXDIASXDIAS", "REPETESECADAXSEMANASXSEM", "DIAXDIAYCADAXMESESDIAX",
                   "DIAXDIAYCADAXMESESDIAY", "DIAXDIAYCADAXMESESMES", "CADAXDIASMESESXDIAS", "CADAXDIASMESESXMESES",
                   "NODIAXUTILMESESDIAX", "NODIAXUTILMESESMESES", "REPETESECADAXSEMANASXDIAS"});
  // This one name writes to two tables, the users and the group, so both are read.
  if (Escolhido(ANomes, QStringLiteral("Responsaveis"))) {
    r << consulta("KIVOATIVIDADERESP", "ATIVIDADEID", {"CODIGOUSUARIO"});
    r << consulta("KIVOATIVIDADEGRUPO", "CODATIVIDADE", {"SEQ", "GRUPOID"});
  }
  if (Escolhido(ANomes, QStringLiteral("Checklist")))
    r << consulta("KIVOATIVIDADECHECKLIST", "ATIVIDADEID", {"SEQ", "NOME", "ORDEM"});
  if (Escolhido(ANomes, QStringLiteral("Arquivos"))) r << consulta("KIVOATIVIDADEARQ", "ATIVIDADEID", {"ARQUIVOID"});
  return r;
}

void TnKivAlteradorLoteAtividade::AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) {
  FAtividade = &Modelo<TnKivAtividade>(AReq.Object_);
  // the template takes the same statements as its copies
  QList<qint64> alvos = TnKivUtilAlteradorLote::Ids(AReq.Validacoes);
  // The template is a target even when no copy is left to change, so the target list is never
  // empty. Copies 12 and 15 of template 3 make the targets 12, 15 and 3.
  alvos << FAtividade->Id;
  // FAlvos is a subquery over the session's table, not a list of ids. LerEstados used the same
  // table for the copies alone, and this call replaces its contents; another GuardarIds before
  // ExecutarSqls would silently change the targets of every queued statement.
  FAlvos = GuardarIds(alvos);
  FGerBlock = std::make_unique<TnKivGerenciadorBlockCommands>();
  // Runs on a cancel or a database error too. FAtividade points into the caller's model and must
  // not outlive the call, and Aplicar may call this method again after a conflict, which has to
  // start with an empty queue.
  const auto limpar = qScopeGuard([this] {
    FGerBlock.reset();
    FAtividade = nullptr;
  });

  const QStringList& nomes = AReq.NomesSelecionados;
  // Called without a test because it filters the names itself; the others each answer to one name.
  AddSqlCampos(nomes);
  if (Escolhido(nomes, QStringLiteral("Periodicidade"))) AddSqlPeriodicidade();
  if (Escolhido(nomes, QStringLiteral("Responsaveis"))) AddSqlResponsaveis();
  if (Escolhido(nomes, QStringLiteral("Checklist"))) AddSqlChecklist();
  if (Escolhido(nomes, QStringLiteral("Arquivos"))) AddSqlArquivos();
  VerificarCancelamento();
  // A cancel before or after this raises EAbort, which leaves the transaction uncommitted.
  FGerBlock->ExecutarSqls(&Progresso());
  VerificarCancelamento();
  // Comes after the queued statements have run, since only then do the rows of KIVOATIVIDADEARQ
  // show which files the activities still use.
  ArquivosDAO().ExcluirArquivosNaoUsados(false);
}

// The field name varies with the table, as the activity's id is "id", "atividadeid" or
// "codatividade". For "id" the text is "id in (select ID from ...)".
QString TnKivAlteradorLoteAtividade::CondicaoAlvos(const QString& ACampo) const {
  return ACampo + QStringLiteral(" in (") + FAlvos + u')';
}

void TnKivAlteradorLoteAtividade::AddSqlCampos(const QStringList& ANomes) {
  const TnKivAtividade& a = *FAtividade;
  const QStringList atribuicoes = AtribuicoesEscolhidas(ANomes, {
      {"Nome", [&]() -> QString { return QStringLiteral("nome=") + Literal(a.Nome, TnFieldType::ftString); }},
      {"Ambito",
       [&]() -> QString {
         // An id of 0 means no scope and is stored as null; 7 gives "ambitotipoid=7".
         return QStringLiteral("ambitotipoid=") + (a.AmbitoId == 0 ? QStringLiteral("null") : Numero(a.AmbitoId));
       }},
      {"AtividadeTipo", [&]() -> QString { return QStringLiteral("atividadetipoid=") + Numero(a.AtividadeTipoId); }},
      {"StatusVencimento",
       [&]() -> QString { return QStringLiteral("statusvencimento=") + Numero(static_cast<int>(a.StatusVencimento)); }},
      {"APartirDe", [&]() -> QString { return QStringLiteral("APartirDe=") + Data(a.TemAPartirDe, a.APartirDe); }},
      {"EncerraseEm", [&]() -> QString { return QStringLiteral("EncerraseEm=") + Data(a.TemEncerraseEm, a.EncerraseEm); }},
      {"XMESESANTESVENCPERIOD",
       [&]() -> QString { return QStringLiteral("XMESESANTESVENCPERIOD=") + Numero(a.XMesesAntesVencPeriod); }},
      {"IsSaturdayWorkingDay",
       [&]() -> QString {
         return QStringLiteral("IsSaturdayWorkingDay=") + ValorParaSQL(a.IsSaturdayWorkingDay, TnFieldType::ftBoolean);
       }},
      {"InformacoesComplementares",
       [&]() -> QString { return QStringLiteral("InformacoesComplementares=") + Literal(a.InformacoesComplementares, TnFieldType::ftString); }},
      {"PrazoInterno", [&]() -> QString { return QStringLiteral("PrazoInterno=") + Numero(a.PrazoInterno); }},
      {"TempoEstimado",
       [&]() -> QString {
         // One name sets two columns, so the comma is part of the assignment and the later join
         // still gives a valid list.
         return QStringLiteral("TEMPOESTIMADOHORAS=") + Numero(a.TempoEstimadoHoras) +
                QStringLiteral(",TEMPOESTIMADOMINUTOS=") + Numero(a.TempoEstimadoMinutos);
       }},
  });
  // An update with nothing after "set" would be invalid SQL. This happens when only child data,
  // such as the checklist, was chosen.
  if (atribuicoes.isEmpty()) return;
  // Both texts go in by one arg call, so a "%2" inside the template's name or notes stays as
  // typed.
  FGerBlock->AddSql(kBlocoAlteracoes, QStringLiteral("update kivoatividades set %1 where %2")
                                          .arg(atribuicoes.join(u','), CondicaoAlvos(QStringLiteral("id"))));
}

// Deleting and inserting, rather than updating, also serves a copy that had no periodicity row.
void TnKivAlteradorLoteAtividade::AddSqlPeriodicidade() {
  FGerBlock->AddSql(kBlocoAlteracoes,
                    QStringLiteral("delete from kivoatividadeperiod where ") + CondicaoAlvos(QStringLiteral("atividadeid")));
  // a template without a periodicity row leaves its copies without one too
  const TnKivPeriodicidade* p = FAtividade->Periodicidade.get();
  if (!p) return;
  // Positional: the order must match the column list of the insert below, after ATIVIDADEID.
  const QStringList valores = {Numero(static_cast<int>(p->TipoPeriodicidade)),
                               Numero(p->ACadaXDiasXDias),
                               Numero(p->RepeteseCadaXSemanasXSem),
                               Numero(p->DiaXDiaYCadaXMesesDiaX),
                               Numero(p->DiaXDiaYCadaXMesesDiaY),
                               Numero(p->DiaXDiaYCadaXMesesMes),
                               Numero(p->CadaXDiasMesesXDias),
                               Literal(p->CadaXDiasMesesXMeses, TnFieldType::ftString),
                               Numero(p->NoDiaXUtilMesesDiaX),
                               Literal(p->NoDiaXUtilMesesMeses, TnFieldType::ftString),
                               Literal(p->RepeteseCadaXSemanasXDias, TnFieldType::ftString)};
  // Selecting from kivoatividades yields one row per target that exists, in a single statement
  // however many copies there are.
  FGerBlock->AddSql(kBlocoInclusoes,
                    QStringLiteral(" insert into KIVOATIVIDADEPERIOD (  ATIVIDADEID , TIPOPERIODICIDADE , ACADAXDIASXDIAS , "
                                   "REPETESECADAXSEMANASXSEM , DIAXDIAYCADAXMESESDIAX , DIAXDIAYCADAXMESESDIAY , "
                                   "DIAXDIAYCADAXMESESMES , CADAXDIASMESESXDIAS , CADAXDIASMESESXMESES , "
                                   "NODIAXUTILMESESDIAX , NODIAXUTILMESESMESES , REPETESECADAXSEMANASXDIAS ) select a.id, ") +
                        valores.join(QStringLiteral(", ")) + QStringLiteral(" from kivoatividades a where ") +
                        CondicaoAlvos(QStringLiteral("a.id")));
}

void TnKivAlteradorLoteAtividade::AddSqlResponsaveis() {
  FGerBlock->AddSql(kBlocoAlteracoes,
                    QStringLiteral("delete from KIVOATIVIDADERESP where ") + CondicaoAlvos(QStringLiteral("atividadeid")));
  // without a responsible user the targets lose theirs and keep their group
  if (FAtividade->Responsaveis.isEmpty()) return;
  // The join without a link between the tables pairs each target with each responsible user: 3
  // targets and 2 users give 6 rows. A code absent from usuario gives none.
  FGerBlock->AddSql(kBlocoInclusoes,
                    QStringLiteral("insert into KIVOATIVIDADERESP(atividadeid, codigousuario) select a.id, "
                                   "u.codigousuario d from kivoatividades a,usuario u where ") +
                        CondicaoAlvos(QStringLiteral("a.id")) + QStringLiteral(" and ") +
                        TnKivUtilitarios::SqlIn(QStringLiteral("u.codigousuario"), FAtividade->Responsaveis));
  FGerBlock->AddSql(kBlocoAlteracoes, QStringLiteral("update kivoatividadegrupo set grupoid = ") +
                                          Numero(FAtividade->RespGrupo) + QStringLiteral(" where ") +
                                          CondicaoAlvos(QStringLiteral("codatividade")));
}

void TnKivAlteradorLoteAtividade::AddSqlChecklist() {
  // in the order of the items, renumbered from 1; their own ids and orders are not written
  std::vector<TnKivAtividadeCheckListItem> itens = FAtividade->Checklists;
  // Sorts a local copy, so the model keeps its own order.
  TnKivUtilitarios::Ordenar(itens, [](const TnKivAtividadeCheckListItem& A, const TnKivAtividadeCheckListItem& B) {
    return A.Ordem < B.Ordem;
  });
  FGerBlock->AddSql(kBlocoAlteracoes, QStringLiteral("delete from kivoatividadechecklist where ") +
                                          CondicaoAlvos(QStringLiteral("atividadeid")));
  // One insert per item, each covering all the targets. Items with Ordem 5, 2 and 9 are written as
  // 2, 1 and 3, in both SEQ and ORDEM.
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const QString posicao = Numero(static_cast<qint64>(i) + 1);
    FGerBlock->AddSql(kBlocoInclusoes,
                      QStringLiteral("insert into KIVOATIVIDADECHECKLIST (  ATIVIDADEID , SEQ , NOME , ORDEM ) select "
                                     "a.id , %1 , %2 , %1 from kivoatividades a where %3")
                          .arg(posicao, Literal(itens[i].Nome, TnFieldType::ftString), CondicaoAlvos(QStringLiteral("id"))));
  }
}

// The targets end with exactly the template's files; a template without files leaves them with
// none. Only the links are written here, one insert per file.
void TnKivAlteradorLoteAtividade::AddSqlArquivos() {
  FGerBlock->AddSql(kBlocoAlteracoes,
                    QStringLiteral("delete from kivoatividadearq where ") + CondicaoAlvos(QStringLiteral("atividadeid")));
  for (const qint64 arquivo : FAtividade->Arquivos)
    FGerBlock->AddSql(kBlocoInclusoes, QStringLiteral("insert into KIVOATIVIDADEARQ (  ATIVIDADEID , arquivoid ) select "
                                                      "a.id , %1 from kivoatividades a where %2")
                                           .arg(Numero(arquivo), CondicaoAlvos(QStringLiteral("id"))));
}
