/*
 * Previews and applies a batch change from a template flow to its copies. The preview walks the
 * rows of the active configurations, gives one result per copy flow, and keeps in
 * FAtividadesCopias which activities each copy holds and which template they came from. Building
 * the statements relies on that map, so the preview must have run on the same object for the same
 * flows. Statements are gathered in two TnKivDupFluxo objects: the one holding the removals runs
 * first, then the one with everything else. Renumbering comes last because it reads back the links
 * that both have written.
 */
#include "tools/batch/nKivAlteradorLoteFluxo_U.h"

#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QScopeGuard>

namespace {

// Block for updates and deletes, and also for the template's own links, which must follow the
// delete queued before them. The reviewers' insert goes to block 1.
constexpr int kBlocoAlteracoes = 0;

using U = TnKivUtilitarios;

using Nutiltexto::Numero;

}  // namespace

// Only the beginning of the text: the preview appends the names of the blocked activities,
// separated by commas.
const QString TnKivAlteradorLoteFluxo::MsgAtividadesComVinculos =
    QStringLiteral("As seguintes atividades não poderão ser removidas do fluxo pois possuem vínculos: ");

// Constructor and destructor are defined here because the header only declares TnKivDupFluxo, and
// a unique_ptr needs the complete type to destroy what it holds.
TnKivAlteradorLoteFluxo::TnKivAlteradorLoteFluxo() = default;
TnKivAlteradorLoteFluxo::~TnKivAlteradorLoteFluxo() = default;

// ---- preview ------------------------------------------------------------------------------------------------------

QList<TnKivAlteracaoValidacao> TnKivAlteradorLoteFluxo::DoValidacao(const TnKivAlteracaoLoteValidacaoRequest& AReq) {
  const TnKivFluxo& modelo = Modelo<TnKivFluxo>(AReq.Object_);
  const TnKivAlteracaoLoteFiltros& f = AReq.Filtros;
  // the flow filter is this template: the rows are the activities of its copies
  std::unique_ptr<TnClientDataSet> cds =
      ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas(f.Empresas, f.Estabs, f.Procedimentos, Numero(modelo.Id));
  const bool remover = Escolhido(AReq.NomesSelecionados, QStringLiteral("Atividades_remover"));
  const bool sobrescrever = Escolhido(AReq.NomesSelecionados, QStringLiteral("Atividades_sobrescrever"));
  // An activity with owner 0 came from no template activity, so it counts as outside the model:
  // "Atividades_remover" leaves it alone and "Atividades_sobrescrever" takes it out.
  const auto noModelo = [&modelo](qint64 AOwner) { return AOwner != 0 && modelo.LocalizarAtividade(AOwner) != nullptr; };

  // Emptied on each preview, so flows of an earlier one cannot leak into the statements.
  FAtividadesCopias.clear();
  QList<TnKivAlteracaoValidacao> r;
  QString bloqueadas;
  // Closes the flow whose rows have just ended: r.last() is still that flow, because this runs
  // before the next one is appended. With nothing blocked the row keeps its initial success.
  const auto fechar = [&] {
    if (r.isEmpty() || bloqueadas.isEmpty()) return;
    r.last().Sucesso = false;
    r.last().Observacoes = MsgAtividadesComVinculos + bloqueadas;
  };
  qint64 atual = 0;
  // One row per activity, and the rows of a flow must come together: a change of f_id is what
  // starts a new result, and a flow met again later would get a second row and have its activity
  // list emptied.
  for (cds->First(); !cds->Eof(); cds->Next()) {
    const qint64 fluxo = cds->FieldByName(QStringLiteral("f_id")).AsLargeInt();
    if (fluxo != atual) {
      fechar();
      atual = fluxo;
      bloqueadas.clear();
      r << TnKivAlteracaoValidacao{.Id = fluxo,
                                   .Empresa = TnKivUtilAlteradorLote::MontarDescricaoEmpresa(*cds),
                                   .Sucesso = true,
                                   .Registro = cds->FieldByName(QStringLiteral("f_nome")).AsString(),
                                   .Observacoes = {}};
      // Registered before any activity is seen, so that a flow without activities also has an
      // entry, with an empty list.
      FAtividadesCopias.insert(fluxo, {});
    }
    const TnField& atividade = cds->FieldByName(QStringLiteral("a_id"));
    if (atividade.IsNull()) continue;  // a copy flow without activities
    const qint64 owner = cds->FieldByName(QStringLiteral("a_ownerid")).AsLargeInt();
    FAtividadesCopias[fluxo] << TnAtividadeCopia{atividade.AsLargeInt(), owner};
    // Whether the activity would leave the copy. With a model of 10 and 11 and a copy holding
    // copies of 10 and 12, removing takes out the copy of 10, while overwriting takes out the copy
    // of 12. "Atividades_incluir" takes nothing out, so it plays no part here.
    const bool sai = (remover && noModelo(owner)) || (sobrescrever && !noModelo(owner));
    if (sai && cds->FieldByName(QStringLiteral("temocorrencias")).AsInteger() > 0)
      bloqueadas = Nutil::Add(bloqueadas, cds->FieldByName(QStringLiteral("a_nome")).AsString(), QStringLiteral(", "));
  }
  // The last flow has no following row to close it.
  fechar();
  return r;
}

// ---- statements ----------------------------------------------------------------------------------------------------

void TnKivAlteradorLoteFluxo::AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) {
  // Points into the request's object, so it is valid during this call only; the guard below clears
  // it on any exit, exceptions included.
  FFluxo = &Modelo<TnKivFluxo>(AReq.Object_);
  FValidacoes = AReq.Validacoes;
  FModelo.clear();
  // Repeated activities are kept once, otherwise a copy could receive the same template activity
  // twice.
  for (const auto& a : FFluxo->Atividades) U::AddSeNaoContem(FModelo, a->Id);
  FDupFluxos = std::make_unique<TnKivDupFluxo>();
  FDupFluxosRemover = std::make_unique<TnKivDupFluxo>();
  const auto limpar = qScopeGuard([this] {
    FDupFluxos.reset();
    FDupFluxosRemover.reset();
    FFluxo = nullptr;
  });

  const QStringList& nomes = AReq.NomesSelecionados;
  AddSqlCampos(nomes);
  if (Escolhido(nomes, QStringLiteral("Atividades_remover"))) AddSqlAtividadesRemover();
  if (Escolhido(nomes, QStringLiteral("Atividades_sobrescrever"))) AddSqlAtividadesSobrescrever();
  if (Escolhido(nomes, QStringLiteral("Atividades_incluir"))) AddSqlAtividadesIncluir();
  if (Escolhido(nomes, QStringLiteral("Responsaveis"))) AddSqlResponsaveis();
  VerificarCancelamento();
  // The removals run before the new copies and links. Cancellation is checked between the stages,
  // not inside them.
  FDupFluxosRemover->ExecutarSqls();
  VerificarCancelamento();
  FDupFluxos->ExecutarSqls();
  VerificarCancelamento();
  // Done whatever data was chosen. It needs the links already written, since it numbers what it
  // reads from the table.
  AjustarClassificacoesFluxoAtividades();
}

QStringList TnKivAlteradorLoteFluxo::ConsultasEstado(const QStringList& ANomes) const {
  // "Responsaveis" has a column here and also a table of its own, read by the next query, because
  // applying it writes both places.
  static const std::pair<const char*, const char*> kColunas[] = {{"Nome", "NOME"},
                                                                 {"Departamento", "DEPARTAMENTOID"},
                                                                 {"EncerraseEm", "ENCERRASEEM"},
                                                                 {"Informacoes", "INFORMACOES"},
                                                                 {"Responsaveis", "RESPONSAVEIS"}};
  QStringList colunas;
  for (const auto& [nome, coluna] : kColunas)
    if (Escolhido(ANomes, QString::fromLatin1(nome))) colunas << QString::fromLatin1(coluna);
  QStringList r;
  // Queries here share one shape: C0 is the copy flow's id, C1 the watched data joined as text,
  // and %1 is left open for the ids. Data that was not chosen is not read.
  if (!colunas.isEmpty())
    r << QStringLiteral("select ID C0, ") + TextoColunas(colunas) + QStringLiteral(" C1 from KIVOFLUXOS where ID in (%1)");
  if (Escolhido(ANomes, QStringLiteral("Responsaveis")))
    r << QStringLiteral("select FLUXOID C0, ") + TextoColunas({QStringLiteral("CODIGOUSUARIO")}) +
             QStringLiteral(" C1 from KIVOFLUXORESP where FLUXOID in (%1)");
  // the statements are built from the activities the preview read (their templates, and which have occurrences)
  if (Escolhido(ANomes, QStringLiteral("Atividades_incluir")) || Escolhido(ANomes, QStringLiteral("Atividades_remover")) ||
      Escolhido(ANomes, QStringLiteral("Atividades_sobrescrever")))
    r << QStringLiteral("select FA.FLUXOID C0, ") +
             TextoColunas({QStringLiteral("FA.ATIVIDADEID"), QStringLiteral("A.OWNERID"),
                           QStringLiteral("case when exists (select 1 from KIVOATIVIDADEOCORRENCIAS OC where "
                                          "OC.ATIVIDADEID = FA.ATIVIDADEID) then 1 else 0 end")}) +
             QStringLiteral(" C1 from KIVOFLUXOATIVIDADES FA join KIVOATIVIDADES A on A.ID = FA.ATIVIDADEID where "
                            "FA.FLUXOID in (%1)");
  return r;
}

NkivTravas::TnModelos TnKivAlteradorLoteFluxo::ModelosCopiados(const TnKivObjetoAlteracao& AObject,
                                                              const QStringList& ANomes) const {
  // Removing copies nothing from the template activities, so it alone names no models.
  if (!Escolhido(ANomes, QStringLiteral("Atividades_incluir")) && !Escolhido(ANomes, QStringLiteral("Atividades_sobrescrever")))
    return {};
  NkivTravas::TnModelos r;
  for (const auto& a : Modelo<TnKivFluxo>(&AObject).Atividades) r.Atividades << a->Id;
  return r;
}

void TnKivAlteradorLoteFluxo::AddSqlCampos(const QStringList& ANomes) {
  const TnKivFluxo& f = *FFluxo;
  const QStringList atribuicoes = AtribuicoesEscolhidas(
      ANomes,
      {
          {"Nome",
           [&]() -> QString { return QStringLiteral("nome=") + Nutil::ValorParaSQL(f.Nome, TnFieldType::ftString); }},
          {"Departamento",
           [&]() -> QString {
             // No department is written as id 0, not as null.
             return QStringLiteral("DEPARTAMENTOID=") + Numero(f.Departamento ? f.Departamento->Id : 0);
           }},
          {"EncerraseEm",
           [&]() -> QString {
             // A missing or invalid date is written as null, which clears the date the copies had.
             return QStringLiteral("ENCERRASEEM=") +
                    (f.EncerraseEm.HasValue() && f.EncerraseEm.Data().isValid()
                         ? Nutil::ValorParaSQL(f.EncerraseEm.Data(), TnFieldType::ftDate)
                         : QStringLiteral("null"));
           }},
          {"Informacoes",
           [&]() -> QString {
             return QStringLiteral("INFORMACOES=") + Nutil::ValorParaSQL(f.Informacoes, TnFieldType::ftString);
           }},
          {"Responsaveis",
           [&]() -> QString {
             // The column holds the reviewers' codes as one text: 3 and 7 become 3,7. The rows of
             // kivofluxoresp are written apart, in AddSqlResponsaveis.
             return QStringLiteral("RESPONSAVEIS=") +
                    Nutil::ValorParaSQL(U::Join(QStringLiteral(","), f.Responsaveis, QStringLiteral("%d")),
                                        TnFieldType::ftString);
           }},
      });
  // Without a chosen column the UPDATE would have an empty SET.
  if (atribuicoes.isEmpty()) return;
  const QString id = Numero(f.Id);
  // The three texts go in a single arg call, which fills all the places in one pass. Chained calls
  // would also replace a "%2" typed in the flow's name or information.
  FDupFluxos->GerenciadorBlockCommands().AddSql(
      kBlocoAlteracoes, QStringLiteral("UPDATE KIVOFLUXOS SET %1 WHERE %2 or %3")
                            .arg(atribuicoes.join(QStringLiteral(", ")), QStringLiteral("id=") + id,
                                 QStringLiteral("((") + TnKivUtilAlteradorLote::GetFiltroId(QStringLiteral("id"), FValidacoes) +
                                     QStringLiteral(") or (id = ") + id + QStringLiteral("))")));
}

void TnKivAlteradorLoteFluxo::AddSqlAtividadesRemover() {
  // with no activity named nothing leaves: neither the copies nor the template lose any
  if (FModelo.isEmpty()) return;
  // The copies to delete come from the preview's map, by their template: for model activities 10
  // and 11, a copy flow holding only a copy of 10 loses just that one.
  for (const TnKivAlteracaoValidacao& v : FValidacoes)
    if (const QList<qint64> copias = GetAtividadesFromOwners(v.Id, FModelo); !copias.isEmpty())
      FDupFluxosRemover->DesassociarERemover(v.Id, copias);
  // the template activities stay in the catalogue; only their links to the template flow go
  FDupFluxos->GerenciadorBlockCommands().AddSql(
      kBlocoAlteracoes, QStringLiteral("delete from kivofluxoatividades where fluxoid=") + Numero(FFluxo->Id) +
                            QStringLiteral(" and ") + U::SqlIn(QStringLiteral("atividadeid"), FModelo));
}

// The difference is worked out by template id, so a copy whose template is in the model stays as
// it is and is not made again. An empty model takes out every activity of the copies and every
// link of the template.
void TnKivAlteradorLoteFluxo::AddSqlAtividadesSobrescrever() {
  for (const TnKivAlteracaoValidacao& v : FValidacoes) {
    const QList<qint64> owners = Owners(v.Id);
    // Owner 0 is never in FModelo, so activities without a template leave too, in agreement with
    // the preview's check.
    if (const QList<qint64> sair = GetAtividadesFromOwners(v.Id, U::Exceto(owners, FModelo)); !sair.isEmpty())
      FDupFluxosRemover->DesassociarERemover(v.Id, sair);
    DuplicarAtividadesNoFluxo(v.Id, U::Exceto(FModelo, owners));
  }
  // the template's links rebuilt in the model's order (renumbered 1..n afterwards)
  FDupFluxos->GerenciadorBlockCommands().AddSql(
      kBlocoAlteracoes, QStringLiteral("delete from kivofluxoatividades where fluxoid=") + Numero(FFluxo->Id));
  const QList<qint64> ordenadas = AtividadesOrdenadas();
  // Queued in the same block as the delete above and after it, or the delete would wipe the new
  // links.
  for (int i = 0; i < ordenadas.size(); ++i) AddSqlVinculoTemplate(ordenadas[i], i);
}

void TnKivAlteradorLoteFluxo::AddSqlAtividadesIncluir() {
  for (const TnKivAlteracaoValidacao& v : FValidacoes) DuplicarAtividadesNoFluxo(v.Id, U::Exceto(FModelo, Owners(v.Id)));
  // the template's missing links, after the ones it has
  QList<qint64> vinculadas;
  // Read at once, while the statements are still only queued, so it shows the template's links as
  // they were before this batch.
  U::ExecSql(QStringLiteral("select atividadeid from kivofluxoatividades where fluxoid=") + Numero(FFluxo->Id) +
                 QStringLiteral(" order by 1"),
             [&](TnClientDataSet& ds) { vinculadas << ds.FieldByName(QStringLiteral("atividadeid")).AsLargeInt(); });
  const QList<qint64> ordenadas = AtividadesOrdenadas();
  // The position is taken from the whole ordered list, so gaps may appear: with 5, 8 and 9 in
  // order and 8 already linked, 5 gets 900000 and 9 gets 900002. Renumbering closes them.
  for (int i = 0; i < ordenadas.size(); ++i)
    if (!vinculadas.contains(ordenadas[i])) AddSqlVinculoTemplate(ordenadas[i], i);
}

// Replaces the reviewers' rows of the copies and the template: old rows deleted in block 0, new
// ones inserted in block 1.
void TnKivAlteradorLoteFluxo::AddSqlResponsaveis() {
  const QString id = Numero(FFluxo->Id);
  TnKivGerenciadorBlockCommands& ger = FDupFluxos->GerenciadorBlockCommands();
  ger.AddSql(kBlocoAlteracoes, QStringLiteral("delete from kivofluxoresp where ") +
                                   TnKivUtilAlteradorLote::GetFiltroId(QStringLiteral("fluxoid"), FValidacoes) +
                                   QStringLiteral(" or fluxoid=") + id);
  // An empty list stops after the delete, leaving the flows with no reviewers.
  if (FFluxo->Responsaveis.isEmpty()) return;
  // Crosses the flows with the chosen users, so 3 flows and 2 users give 6 rows. A code that does
  // not exist in usuario gives none.
  ger.AddSql(1, QStringLiteral("insert into kivofluxoresp(fluxoid, codigousuario) select a.id, u.codigousuario d from "
                               "kivofluxos a,usuario u where (") +
                    TnKivUtilAlteradorLote::GetFiltroId(QStringLiteral("a.id"), FValidacoes) +
                    QStringLiteral(" or a.id=") + id + QStringLiteral(") and ") +
                    U::SqlIn(QStringLiteral("u.codigousuario"), FFluxo->Responsaveis));
}

void TnKivAlteradorLoteFluxo::AjustarClassificacoesFluxoAtividades() {
  QList<qint64> fluxos = TnKivUtilAlteradorLote::Ids(FValidacoes);
  // The template is renumbered too, and its id means the "in" list below is never empty.
  fluxos << FFluxo->Id;
  TAutoExecBlockCommand bloco(&nDMConexao());
  for (const QList<qint64>& lote : U::DividirEmLotes(fluxos, TamanhoLoteClassificacao)) {
    qint64 atual = 0;
    int classificacao = 0;
    U::ExecSql(QStringLiteral("select fluxoid, atividadeid, classificacao from kivofluxoatividades where fluxoid in (%1) "
                              "order by fluxoid, classificacao")
                   .arg(U::Join(QStringLiteral(", "), lote, QStringLiteral("%d"))),
               [&](TnClientDataSet& ds) {
                 const qint64 fluxo = ds.FieldByName(QStringLiteral("fluxoid")).AsLargeInt();
                 // The count restarts with each flow, which works because the query sorts by flow
                 // first. Numbers 1, 3, 900000 and 900001 become 1, 2, 3 and 4.
                 if (fluxo != atual) {
                   atual = fluxo;
                   classificacao = 0;
                 }
                 bloco.Add(QStringLiteral("update kivofluxoatividades set classificacao=%1 where fluxoid=%2 and "
                                          "atividadeid=%3")
                               .arg(++classificacao)
                               .arg(fluxo)
                               .arg(ds.FieldByName(QStringLiteral("atividadeid")).AsLargeInt()));
               });
  }
  bloco.Executar();
}

// ---- helpers -------------------------------------------------------------------------------------------------------

QList<qint64> TnKivAlteradorLoteFluxo::Owners(qint64 AFluxo) const {
  QList<qint64> r;
  // A flow the preview did not register gives an empty list, and callers would then treat the
  // whole model as missing from it.
  for (const TnAtividadeCopia& a : FAtividadesCopias.value(AFluxo)) r << a.OwnerId;
  return r;
}

QList<qint64> TnKivAlteradorLoteFluxo::GetAtividadesFromOwners(qint64 AFluxo, const QList<qint64>& AOwners) const {
  QList<qint64> r;
  for (const TnAtividadeCopia& a : FAtividadesCopias.value(AFluxo))
    if (AOwners.contains(a.OwnerId)) r << a.Id;
  return r;
}

void TnKivAlteradorLoteFluxo::DuplicarAtividadesNoFluxo(qint64 AFluxo, const QList<qint64>& AAtividades) {
  if (AAtividades.isEmpty()) return;
  // The ids given are of template activities. Keys for that many new activities are ensured before
  // the duplication starts.
  FDupFluxos->GarantirQuantidadeChavesCriadasAtividades(static_cast<int>(AAtividades.size()));
  FDupFluxos->DuplicarAtividadesContinuarClassifEAnexar(AFluxo, AAtividades);
}

QList<qint64> TnKivAlteradorLoteFluxo::AtividadesOrdenadas() const {
  std::vector<const TnKivAtividade*> atividades;
  for (const auto& a : FFluxo->Atividades) atividades.push_back(a.get());
  // Sorts pointers, leaving the model's own list untouched; FModelo, by contrast, keeps the list's
  // order. A repeated activity keeps its first position.
  U::Ordenar(atividades, [](const TnKivAtividade* A, const TnKivAtividade* B) {
    return A->Classificacao < B->Classificacao;
  });
  QList<qint64> r;
  for (const TnKivAtividade* a : atividades) U::AddSeNaoContem(r, a->Id);
  return r;
}

void TnKivAlteradorLoteFluxo::AddSqlVinculoTemplate(qint64 AAtividade, int APosicao) {
  FDupFluxos->GerenciadorBlockCommands().AddSql(
      kBlocoAlteracoes, QStringLiteral("insert into kivofluxoatividades (fluxoid, atividadeid, classificacao) values "
                                       "(%1, %2, %3)")
                            .arg(FFluxo->Id)
                            .arg(AAtividade)
                            .arg(ClassificacaoProvisoria + APosicao));
}
