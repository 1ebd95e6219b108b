/*
 * Previews and applies a batch change from a template procedure to its copies: its name, its
 * information and its list of flows. The preview joins two readings, the copies that have flows
 * and those left with none, and orders them by configuration. Applying reads afresh the flows each
 * copy holds, compares them by template id with the model's list, and queues deletions in
 * FGerRemover and the rest mainly in FDupProcedimento. The deletions run first, then the
 * additions; renumbering and the clearing of unused stored files depend on both being done.
 */
#include "tools/batch/nKivAlteradorLoteProcedimento_U.h"

#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Block that the statements queued directly in this code go to, including the renumbering.
constexpr int kBlocoAlteracoes = 0;

using U = TnKivUtilitarios;

using Nutiltexto::Numero;

// A preview row with the configuration it came from, to keep the configurations' order.
struct TnValidacaoConfiguracao {
  qint64 Configuracao = 0;
  TnKivAlteracaoValidacao Validacao;
};

}  // namespace

// Completed by the preview with the ids of the template flows, not their names.
const QString TnKivAlteradorLoteProcedimento::MsgFluxosComVinculos =
    QStringLiteral("Os seguintes fluxos possuem vínculos: ");

TnKivAlteradorLoteProcedimento::TnKivAlteradorLoteProcedimento() = default;
TnKivAlteradorLoteProcedimento::~TnKivAlteradorLoteProcedimento() = default;

// ---- preview ------------------------------------------------------------------------------------------------------

QList<TnKivAlteracaoValidacao> TnKivAlteradorLoteProcedimento::DoValidacao(
    const TnKivAlteracaoLoteValidacaoRequest& AReq) {
  const TnKivProcedimento& modelo = Modelo<TnKivProcedimento>(AReq.Object_);
  const TnKivAlteracaoLoteFiltros& f = AReq.Filtros;
  const QStringList& nomes = AReq.NomesSelecionados;
  const bool incluir = Escolhido(nomes, QStringLiteral("Fluxos_incluir"));
  const bool remover = Escolhido(nomes, QStringLiteral("Fluxos_remover"));
  const bool sobrescrever = Escolhido(nomes, QStringLiteral("Fluxos_sobrescrever"));
  QList<qint64> modeloIds;
  for (const auto& fl : modelo.Fluxos) modeloIds << fl->Id;

  std::vector<TnValidacaoConfiguracao> linhas;
  std::unique_ptr<TnClientDataSet> cds =
      ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas(f.Empresas, f.Estabs, Numero(modelo.Id), {});
  qint64 atual = 0;
  for (cds->First(); !cds->Eof(); cds->Next()) {
    const qint64 procedimento = cds->FieldByName(QStringLiteral("p_id")).AsLargeInt();
    // The summary has several rows for one copy; the first one gives the result and the others are
    // skipped. This needs the rows of a copy to come together.
    if (procedimento == atual) continue;
    atual = procedimento;
    // the flows of this copy whose activities have occurrences: they may not leave it
    QString observacoes;
    // Adding flows takes none out, so with "Fluxos_incluir" chosen the occurrences are not looked
    // at.
    if (!incluir) {
      QList<qint64> comOcorrencias;
      // The scan below moves the same cursor the outer loop uses. Without the return to this mark,
      // the result would take its configuration, company and name from the next copy, or from past
      // the end.
      const TnBookmark marca = cds->GetBookmark();
      for (; !cds->Eof() && cds->FieldByName(QStringLiteral("p_id")).AsLargeInt() == procedimento; cds->Next())
        if (cds->FieldByName(QStringLiteral("temocorrencias")).AsInteger() > 0)
          U::AddSeNaoContem(comOcorrencias, cds->FieldByName(QStringLiteral("f_ownerid")).AsLargeInt());
      cds->GotoBookmark(marca);
      // Ids compared here are of template flows. With occurrences in 12 and 20 and a model of 12
      // and 15, removing is blocked by 12 and overwriting by 20. If neither was chosen the list
      // stays empty and the copy passes.
      QList<qint64> bloqueados;
      if (remover)
        bloqueados = U::Filtrar(modeloIds, [&](qint64 AId) { return comOcorrencias.contains(AId); });
      else if (sobrescrever)
        bloqueados = U::Exceto(comOcorrencias, modeloIds);
      if (!bloqueados.isEmpty())
        observacoes = MsgFluxosComVinculos + U::Join(QStringLiteral(","), bloqueados, QStringLiteral("%d"));
    }
    // Read from the copy's first row, to which the cursor has returned; one blocked flow is enough
    // to fail the copy.
    linhas.push_back({cds->FieldByName(QStringLiteral("c_id")).AsLargeInt(),
                      {.Id = procedimento,
                       .Empresa = TnKivUtilAlteradorLote::MontarDescricaoEmpresa(*cds),
                       .Sucesso = observacoes.isEmpty(),
                       .Registro = cds->FieldByName(QStringLiteral("p_nome")).AsString(),
                       .Observacoes = observacoes}});
  }

  // A copy left without any flow has no row in the summary (which starts from the flows); it is still a copy to
  // change, or a batch that emptied it would lose it for every batch after.
  QString condicoes;
  // The same company and establishment filters given to the summary, applied by hand to the second
  // query; a blank filter adds no condition.
  for (const auto& [coluna, texto] : {std::pair{QStringLiteral("es.codigoempresa"), f.Empresas},
                                      std::pair{QStringLiteral("es.codigoestab"), f.Estabs}})
    if (!texto.trimmed().isEmpty())
      condicoes += QStringLiteral(" and ") + Nutilinclusao::FilterInterval(coluna, texto);
  // Only configurations still active and copies of this template. The "not exists" keeps out
  // copies that have flows, so none is listed by both readings.
  U::ExecSql(QStringLiteral("select c.id c_id, p.id p_id, p.nome p_nome, es.codigoempresa es_codigoempresa, "
                            "es.codigoestab es_codigoestab, es.nomeestab es_nomeestab from kivoconfiguracao c "
                            "join kivoprocedimentos p on p.id=c.procedimentoid join estab es on "
                            "es.codigoempresa=c.codigoempresa and es.codigoestab=c.codigoestab where "
                            "c.datadesativacao is null and p.ownerid=") +
                 Numero(modelo.Id) +
                 QStringLiteral(" and not exists (select 1 from kivoprocedimentofluxos pf where "
                                "pf.procedimentoid=p.id)") +
                 condicoes + QStringLiteral(" order by c.id, p.id"),
             [&](TnClientDataSet& ds) {
               // Has no flow that could leave, so it passes without a check.
               linhas.push_back({ds.FieldByName(QStringLiteral("c_id")).AsLargeInt(),
                                 {.Id = ds.FieldByName(QStringLiteral("p_id")).AsLargeInt(),
                                  .Empresa = TnKivUtilAlteradorLote::MontarDescricaoEmpresa(ds),
                                  .Sucesso = true,
                                  .Registro = ds.FieldByName(QStringLiteral("p_nome")).AsString(),
                                  .Observacoes = {}}});
             });
  // Puts the copies without flows back among the others by configuration. Being stable, it keeps
  // the reading order inside a configuration, with rows of the summary first.
  std::stable_sort(linhas.begin(), linhas.end(), [](const TnValidacaoConfiguracao& A, const TnValidacaoConfiguracao& B) {
    return A.Configuracao < B.Configuracao;
  });
  QList<TnKivAlteracaoValidacao> r;
  for (const TnValidacaoConfiguracao& l : linhas) r << l.Validacao;
  return r;
}

// ---- statements ----------------------------------------------------------------------------------------------------

void TnKivAlteradorLoteProcedimento::AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) {
  // Points into the request's object, so it is valid only during this call; the guard below clears
  // it even when an exception ends the work.
  FProcedimento = &Modelo<TnKivProcedimento>(AReq.Object_);
  FCopias = TnKivUtilAlteradorLote::Ids(AReq.Validacoes);
  FModelo.clear();
  // A flow repeated in the model counts once, or a copy could receive it twice.
  for (const auto& fl : FProcedimento->Fluxos) U::AddSeNaoContem(FModelo, fl->Id);
  FDupProcedimento = std::make_unique<TnKivDupProcedimento>();
  FGerRemover = std::make_unique<TnKivGerenciadorBlockCommands>();
  const auto limpar = qScopeGuard([this] {
    FDupProcedimento.reset();
    FGerRemover.reset();
    FFluxosExistentes.clear();
    FProcedimento = nullptr;
  });

  // Must come before the methods below, which decide from this map what is missing and what
  // leaves. It is not reloaded, so they all see the copies as they were before the batch.
  CarregarFluxosExistentes();
  const QStringList& nomes = AReq.NomesSelecionados;
  AddSqlCampos(nomes);
  const bool remover = Escolhido(nomes, QStringLiteral("Fluxos_remover"));
  const bool sobrescrever = Escolhido(nomes, QStringLiteral("Fluxos_sobrescrever"));
  if (Escolhido(nomes, QStringLiteral("Fluxos_incluir"))) AddSqlFluxosIncluir();
  if (remover) AddSqlFluxosRemover();
  if (sobrescrever) AddSqlFluxosSobrescrever();
  VerificarCancelamento();
  // Flows that leave are deleted before the new ones are written.
  FGerRemover->ExecutarSqls(&Progresso());
  VerificarCancelamento();
  FDupProcedimento->ExecutarSqls();
  VerificarCancelamento();
  // Only a departure can leave holes in the numbering. Adding alone appends after the last number,
  // so it needs no renumbering.
  if (remover || sobrescrever) AjustarClassificacoesFluxos();
  // Comes last because it is the deletions that can leave a stored file without use.
  ArquivosDAO().ExcluirArquivosNaoUsados(false);
}

QStringList TnKivAlteradorLoteProcedimento::ConsultasEstado(const QStringList& ANomes) const {
  QStringList colunas;
  // Only the columns that AddSqlCampos can write are watched, and of these only the chosen ones.
  for (const auto& [nome, coluna] : {std::pair{"Nome", "NOME"}, std::pair{"Informacoes", "INFORMACOES"}})
    if (Escolhido(ANomes, QString::fromLatin1(nome))) colunas << QString::fromLatin1(coluna);
  QStringList r;
  // C0 is the copy's id and C1 the watched data joined as text; %1 is left open for the ids. The
  // query on the flows, further down, has the same shape.
  if (!colunas.isEmpty())
    r << QStringLiteral("select ID C0, ") + TextoColunas(colunas) +
             QStringLiteral(" C1 from KIVOPROCEDIMENTOS where ID in (%1)");
  // the statements are built from the flows the copy holds (their templates, and which have occurrences)
  if (Escolhido(ANomes, QStringLiteral("Fluxos_incluir")) || Escolhido(ANomes, QStringLiteral("Fluxos_remover")) ||
      Escolhido(ANomes, QStringLiteral("Fluxos_sobrescrever")))
    r << QStringLiteral("select PF.PROCEDIMENTOID C0, ") +
             TextoColunas({QStringLiteral("PF.FLUXOID"), QStringLiteral("F.OWNERID"),
                           QStringLiteral("case when exists (select 1 from KIVOFLUXOATIVIDADES FA join "
                                          "KIVOATIVIDADEOCORRENCIAS OC on OC.ATIVIDADEID = FA.ATIVIDADEID where "
                                          "FA.FLUXOID = PF.FLUXOID) then 1 else 0 end")}) +
             QStringLiteral(" C1 from KIVOPROCEDIMENTOFLUXOS PF join KIVOFLUXOS F on F.ID = PF.FLUXOID where "
                            "PF.PROCEDIMENTOID in (%1)");
  return r;
}

NkivTravas::TnModelos TnKivAlteradorLoteProcedimento::ModelosCopiados(const TnKivObjetoAlteracao& AObject,
                                                                     const QStringList& ANomes) const {
  // Removal alone copies nothing from the template flows, so there are no models to name.
  if (!Escolhido(ANomes, QStringLiteral("Fluxos_incluir")) && !Escolhido(ANomes, QStringLiteral("Fluxos_sobrescrever")))
    return {};
  // A flow is copied together with its activities, so these are asked for as well as the flows
  // listed.
  NkivTravas::TnModelos r{.AtividadesDosFluxos = true};
  for (const auto& f : Modelo<TnKivProcedimento>(&AObject).Fluxos) r.Fluxos << f->Id;
  return r;
}

// Maps each copy procedure to pairs of its own flow and the template flow it came from. A copy
// without flows gets no entry, which the readers take as an empty list.
void TnKivAlteradorLoteProcedimento::CarregarFluxosExistentes() {
  FFluxosExistentes.clear();
  U::ExecSql(QStringLiteral("select pf.procedimentoid, f.id fluxoid, f.ownerid idfluxooriginal from "
                            "kivoprocedimentofluxos pf join kivofluxos f on f.id=pf.fluxoid  where %1 ")
                 .arg(U::SqlIn(QStringLiteral("procedimentoid"), FCopias)),
             [this](TnClientDataSet& ds) {
               FFluxosExistentes[ds.FieldByName(QStringLiteral("procedimentoid")).AsLargeInt()]
                   << TnFluxoCopia{ds.FieldByName(QStringLiteral("fluxoid")).AsLargeInt(),
                                   ds.FieldByName(QStringLiteral("idfluxooriginal")).AsLargeInt()};
             });
}

void TnKivAlteradorLoteProcedimento::AddSqlCampos(const QStringList& ANomes) {
  const TnKivProcedimento& p = *FProcedimento;
  const QStringList atribuicoes = AtribuicoesEscolhidas(
      ANomes, {{"Nome", [&]() -> QString { return QStringLiteral("nome=") + Nutil::ValorParaSQL(p.Nome, TnFieldType::ftString); }},
               {"Informacoes", [&]() -> QString {
                  return QStringLiteral("informacoes=") + Nutil::ValorParaSQL(p.Informacoes, TnFieldType::ftString);
                }}});
  // Without a chosen column the update would have an empty SET.
  if (atribuicoes.isEmpty()) return;
  QList<qint64> alvos = FCopias;
  // The template receives the same values, so that it and the copies stay alike.
  alvos << FProcedimento->Id;
  // Both texts go in one arg call, so a "%2" typed in the name or the information is not taken for
  // a place to fill.
  FDupProcedimento->GerenciadorBlockCommands().AddSql(
      kBlocoAlteracoes, QStringLiteral("update kivoprocedimentos set %1 where %2")
                            .arg(atribuicoes.join(u','), U::SqlIn(QStringLiteral("id"), alvos)));
}

// The copies receive duplicates of the missing flows, while the template is linked to the model's
// flows themselves.
void TnKivAlteradorLoteProcedimento::AddSqlFluxosIncluir() {
  DuplicarFaltantes();
  VincularNovosNoTemplate();
}

void TnKivAlteradorLoteProcedimento::AddSqlFluxosRemover() {
  // with no flow named nothing leaves
  if (FModelo.isEmpty()) return;
  // The whole copy flow is deleted, not just its link, since it belongs to that copy; compare the
  // template below.
  for (const qint64 p : FCopias)
    for (const qint64 fluxo : FluxosCopia(p, true)) FluxosDAO().MontarSqlsExclusaoFluxo(fluxo, *FGerRemover);
  // the template flows stay in the catalogue; only their links to the template go
  FGerRemover->AddSql(kBlocoAlteracoes, QStringLiteral("delete from kivoprocedimentofluxos  where procedimentoid=") +
                                            Numero(FProcedimento->Id) + QStringLiteral(" and fluxoid in (") +
                                            U::Join(QStringLiteral(", "), FModelo, QStringLiteral("%d")) + u')');
}

// Afterwards the model is the whole list. With a model of 12 and 15 and a copy made from 12 and
// 20, the copy of 20 is deleted, the copy of 12 is kept as it is and 15 is duplicated. An empty
// model deletes every flow of the copies and unlinks every flow of the template.
void TnKivAlteradorLoteProcedimento::AddSqlFluxosSobrescrever() {
  for (const qint64 p : FCopias)
    for (const qint64 fluxo : FluxosCopia(p, false)) FluxosDAO().MontarSqlsExclusaoFluxo(fluxo, *FGerRemover);
  DuplicarFaltantes();
  VincularNovosNoTemplate();
  // Links added just above are of model flows, so they cannot fall in this list, whether or not
  // they are already written.
  const QList<qint64> sair = U::Exceto(FluxosAtuaisTemplate(), FModelo);
  // Avoids a delete with an empty "in ()", which is not valid SQL.
  if (sair.isEmpty()) return;
  FGerRemover->AddSql(kBlocoAlteracoes, QStringLiteral("delete from kivoprocedimentofluxos  where procedimentoid=") +
                                            Numero(FProcedimento->Id) + QStringLiteral(" and fluxoid in (") +
                                            U::Join(QStringLiteral(", "), sair, QStringLiteral("%d")) + u')');
}

// Uses a manager of its own because the other two have already run by the time this is called.
void TnKivAlteradorLoteProcedimento::AjustarClassificacoesFluxos() {
  // the copy procedures only: the template keeps its numbers
  TnKivGerenciadorBlockCommands ger;
  for (const qint64 p : FCopias) FluxosDAO().MontarSqlsAjustarClassificacoesFluxos(p, ger, kBlocoAlteracoes);
  ger.ExecutarSqls();
}

// ---- helpers -------------------------------------------------------------------------------------------------------

QList<qint64> TnKivAlteradorLoteProcedimento::FluxosFaltantes(qint64 AProcedimento) const {
  QList<qint64> originais;
  for (const TnFluxoCopia& f : FFluxosExistentes.value(AProcedimento)) originais << f.Original;
  // Compared by template id: with a model of 12 and 15 and a copy made from 12, the result is 15.
  // A copy without flows lacks the whole model.
  return U::Exceto(FModelo, originais);
}

// Gives ids of the copy's own flows, ready to delete: those made from model flows when ADoModelo
// is true, the remaining ones when it is false. The two answers together cover all the flows of
// the copy.
QList<qint64> TnKivAlteradorLoteProcedimento::FluxosCopia(qint64 AProcedimento, bool ADoModelo) const {
  QList<qint64> r;
  for (const TnFluxoCopia& f : FFluxosExistentes.value(AProcedimento))
    if (FModelo.contains(f.Original) == ADoModelo) r << f.Fluxo;
  return r;
}

void TnKivAlteradorLoteProcedimento::DuplicarFaltantes() {
  for (const qint64 p : FCopias)
    if (const QList<qint64> faltam = FluxosFaltantes(p); !faltam.isEmpty())
      FDupProcedimento->DuplicarFluxosContinuarClassifEAnexar(p, faltam);
}

void TnKivAlteradorLoteProcedimento::VincularNovosNoTemplate() {
  // Flows the template already has keep their link and their number.
  const QList<qint64> novos = U::Exceto(FModelo, FluxosAtuaisTemplate());
  if (novos.isEmpty()) return;
  // Continues after the highest number in use: with 4 as the highest, two new flows get 5 and 6. A
  // template without links has a null maximum, read as 0, so numbering starts at 1.
  int classificacao =
      Nutil::VarToIntDef(
          Nutildb::PegarValorCampo(QStringLiteral("kivoprocedimentofluxos"), QStringLiteral("Max(classificacao)"),
                                   QStringLiteral("procedimentoid=") + Numero(FProcedimento->Id)),
          0) +
      1;
  for (const qint64 fluxo : novos) FDupProcedimento->AddSqlAssociacaoFluxo(FProcedimento->Id, fluxo, classificacao++);
}

QList<qint64> TnKivAlteradorLoteProcedimento::FluxosAtuaisTemplate() const {
  QList<qint64> r;
  // Reads the table at the moment of the call, so links that are queued but not yet executed do
  // not appear.
  U::ExecSql(
      QStringLiteral("select fluxoid from kivoprocedimentofluxos where procedimentoid=") + Numero(FProcedimento->Id),
      [&](TnClientDataSet& ds) { r << ds.FieldByName(QStringLiteral("fluxoid")).AsLargeInt(); });
  return r;
}
