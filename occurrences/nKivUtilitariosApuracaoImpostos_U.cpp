/*
 * Finds the agenda occurrences linked to a menu routine and action, and writes history notes on
 * them. Each filter becomes a condition in parentheses, the conditions are joined with "or", and
 * GetSqlBase places them in a single select used both by GetOcorrencias, which returns the rows,
 * and by the note writer. The two append opposite conditions on the responsible user: own or
 * unassigned occurrences for the first, the remaining ones for the second; the option
 * NaoLimitadaAoUsuario drops the condition in both. The note writer reads, locks and inserts in
 * one transaction whose body may run again, so it resets its results at the start of each run.
 */
#include "occurrences/nKivUtilitariosApuracaoImpostos_U.h"

#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutilpersonal_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Acao = TnKivBaixasAutomaticaAcao;

using Nutiltexto::Numero;
QString DataHora(const QDateTime& AValor) { return Nutil::ValorParaSQL(AValor, TnFieldType::ftDateTime); }

// The computed situation of an occurrence (0 pending, 1 overdue, 2 done on time, 3 done late), as the agenda has it.
const QString kStatus = QStringLiteral(
    "(case when ao.status <> 0 then (case when ao.status = 2 then 3 else 2 end) "
    "when ao.datafinalizacao is not null then (case when ao.datavencimentolegal < {CURRENT_DATE()} then 3 else 2 end) "
    "when ao.datavencimentolegal < {CURRENT_DATE()} then 1 else 0 end)");

const TnConfiguracaoUsuario& Usuario() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// The noted occurrences that still exist, their rows locked in ascending id order (as a movement locks them) until
// the notes' transaction ends: a calendar generation replacing an unmoved occurrence waits for its note and then
// keeps it, or removes it first and the note is not written.
QSet<qint64> TravarOcorrenciasNotadas(QList<qint64> AIds) {
  TnDMConexao& con = nDMConexao();
  // The result may hold fewer ids than AIds when rows are locked, because one deleted in the
  // meantime is not selected; the caller must leave out the notes of those. Where the dialect has
  // no row locks, the ids come back without a second read.
  if (!con.Dialeto().TravaRegistros()) return QSet<qint64>(AIds.begin(), AIds.end());  // the transaction holds everything
  const QString travar = TnTravasEscrita(&con).Clausula(TnNivelTrava::Registros, QStringLiteral("KIVOATIVIDADEOCORRENCIAS"),
                                                        QStringLiteral("ID"));
  // Sorted before the split, so that the order holds across batches too: 1200 ids are locked as
  // 500, 500 and 200, each batch starting above the last. Two writers that both climb through the
  // ids wait for each other instead of deadlocking.
  std::sort(AIds.begin(), AIds.end());
  QSet<qint64> r;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(AIds, 500)) {
    const auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where ") +
                                         TnKivUtilitarios::SqlIn(QStringLiteral("ID"), lote) + travar);
    for (ds->First(); !ds->Eof(); ds->Next()) r.insert(ds->Fields(0).AsLargeInt());
  }
  return r;
}

}  // namespace

// ---- the condition of a filter ------------------------------------------------------------------------------------

QString TnKivUtilitariosApuracaoImpostos::GetFiltroNomeInterno(const TFiltroBaixaAutomatica& AFiltro) {
  // Compared exactly: "FOLHA_1" is no pattern that "FOLHAX1" would match.
  return QStringLiteral("{UCASE(qm.nomeINTERNO)} = ") + Nutil::ValorParaSQL(AFiltro.NomeInterno.toUpper()) +
         QStringLiteral(" and qm.modulo=") + Numero(int(AFiltro.Modulo) + 1);
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroCodigoImposto(const TFiltroBaixaAutomatica& AFiltro) {
  // An empty text means "no condition", and GetFiltroImpostos removes it; the same holds for the
  // other optional conditions below. For tax 5, variation 2, a link with pesquisaavancada 0 passes
  // whatever its taxes are, while another link needs a joined tax row with both values.
  if (!AFiltro.CodigoImposto.HasValue) return {};
  // the variation's stored value counts whenever the tax has one
  return QStringLiteral("((qa.pesquisaavancada=0) or (ai.codigoimposto=") + Numero(AFiltro.CodigoImposto.Value) +
         QStringLiteral(" and ai.variacaoimposto=") + Numero(AFiltro.VariacaoImposto.Value) + QStringLiteral("))");
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroCompetenciaInicial(const TFiltroBaixaAutomatica& AFiltro) {
  if (!AFiltro.CompetenciaInicial.HasValue) return {};
  // Inclusive, as is the upper bound in GetFiltroCompetenciaFinal. The two are independent, so a
  // filter with just one of them leaves the other end open.
  return QStringLiteral("ao.competencia>=") + DataHora(AFiltro.CompetenciaInicial.Value);
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroCompetenciaFinal(const TFiltroBaixaAutomatica& AFiltro) {
  if (!AFiltro.CompetenciaFinal.HasValue) return {};
  return QStringLiteral("ao.competencia<=") + DataHora(AFiltro.CompetenciaFinal.Value);
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroDataVencimento(const TFiltroBaixaAutomatica& AFiltro) {
  if (!AFiltro.DataVencimento.HasValue) return {};
  // Like the tax, the due date counts only for links with pesquisaavancada other than 0. It is
  // compared for equality with the legal due date, not as a limit.
  return QStringLiteral("((qa.pesquisaavancada=0) or (ao.datavencimentolegal=") + DataHora(AFiltro.DataVencimento.Value) +
         QStringLiteral("))");
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroCodigoEmpresa(const TFiltroBaixaAutomatica& AFiltro) {
  if (!AFiltro.CodigoEmpresa.HasValue) return {};
  // Company and establishment are taken from the configuration row, which the select reaches from
  // the occurrence through activity, flow and procedure.
  return QStringLiteral("c.CODIGOEMPRESA=") + Numero(AFiltro.CodigoEmpresa.Value);
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroCodigoEstab(const TFiltroBaixaAutomatica& AFiltro) {
  if (!AFiltro.CodigoEstab.HasValue) return {};
  return QStringLiteral("c.CODIGOESTAB=") + Numero(AFiltro.CodigoEstab.Value);
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroImpostos(const TFiltroBaixaAutomatica& AFiltro) {
  QStringList pecas{GetFiltroNomeInterno(AFiltro),     GetFiltroCodigoImposto(AFiltro),
                    GetFiltroCompetenciaInicial(AFiltro), GetFiltroCompetenciaFinal(AFiltro),
                    GetFiltroDataVencimento(AFiltro),  GetFiltroCodigoEmpresa(AFiltro),
                    GetFiltroCodigoEstab(AFiltro)};
  // Absent conditions must go before the join, or the text would contain "and  and". The name
  // condition is always present, so a filter yields at least that one. The parentheses added at
  // the end keep its "and" chain together when several filters are joined with "or".
  pecas.removeIf([](const QString& APeca) { return APeca.trimmed().isEmpty(); });
  const QString r = pecas.join(QStringLiteral(" and "));
  return r.isEmpty() ? r : QStringLiteral("(") + r + QStringLiteral(")");
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroImpostos(const TnListaFiltrosBaixaAutomatica& AImpostoApurarList) {
  QStringList r;
  // The result has no parentheses around the whole, so whoever adds further conditions must put
  // them there, as GetSqlBase does.
  for (const TFiltroBaixaAutomatica& f : AImpostoApurarList) r << GetFiltroImpostos(f);
  return r.join(QStringLiteral(" or "));
}

QString TnKivUtilitariosApuracaoImpostos::GetFiltroOcorrenciaDoUsuarioLogado() {
  // True for occurrences with no responsible user or with this user in the comma-separated list.
  // Commas are put around both the list and the code so that whole codes are compared: user 7 is
  // found in "3,7" as ",3,7," but not in "3,17". The text is a bare chain of "or", so callers wrap
  // it in parentheses before combining or negating it.
  const int u = nDMConexao().GetCodigoUsuarioLogado();
  return QStringLiteral(" (ao.responsaveis is null) or ({LTRIM(ao.responsaveis)} = '') or (',' || ao.responsaveis || "
                        "',' like ") +
         Nutil::ValorParaSQL(QStringLiteral("%,%1,%").arg(u)) + QStringLiteral(")");
}

// ---- the query ----------------------------------------------------------------------------------------------------

QString TnKivUtilitariosApuracaoImpostos::GetSqlBase(Acao AAcao, const TnListaFiltrosBaixaAutomatica& AImpostoApurarList,
                                                     bool AModoLimpar, const QString& ACondicaoResponsavel) {
  // Without the outer parentheses, the conditions appended below would apply to the last filter
  // alone. AImpostoApurarList must hold at least one filter, since an empty list would leave "()"
  // in the where clause.
  QString onde = QStringLiteral("(") + GetFiltroImpostos(AImpostoApurarList) + QStringLiteral(")");
  // a link on "any action but execute" matches every action but execute
  if (AAcao == Acao::baExecutar)
    onde += QStringLiteral(" and (qa.acao=0)");
  else
    onde += QStringLiteral(" and (qa.acao in (6, %1))").arg(int(AAcao));
  // only concluded occurrences can be reopened
  if (AModoLimpar) onde += QStringLiteral(" and (ao.datafinalizacao is not null)");
  // Appended as it stands, so it must be empty or start with " and " and bring its own
  // parentheses. In the select below, the left join keeps links without taxes but repeats an
  // occurrence for each tax of its activity; no tax column is selected, so the grouping folds
  // those repeats into one row. An occurrence still comes back several times when it matches
  // several menu links or companies.
  onde += ACondicaoResponsavel;
  // The links belong to template activities: an occurrence of a company copy is found through its activity's owner.
  return QStringLiteral("select ao.id, a.nome a_nome, f.nome f_nome, ao.datavencimentolegal, ") + kStatus +
         QStringLiteral(
             " status, qa.acao qa_acao, qm.id qm_id, qm.modulo qm_modulo, qm.nomeinterno qm_nomeinterno, "
             "c.codigoempresa, e.nomeempresa, c.codigoestab, es.nomeestab, ao.competencia "
             "from kivoatividadeocorrencias ao "
             "join kivoatividades a on a.id=ao.atividadeid "
             "join kivoatividades aowner on aowner.id=a.ownerid "
             "join kivokorvanemenuativ qa on qa.atividadeid=aowner.id "
             "join kivokorvanemenu qm on qm.id=qa.korvanemenuid "
             "left join kivoatividadeimpostos ai on ai.atividadeid=aowner.id "
             "join kivofluxoatividades fa on fa.atividadeid=a.id "
             "join kivofluxos f on f.id=fa.fluxoid "
             "join kivoprocedimentofluxos pf on pf.fluxoid=f.id "
             "join kivoconfiguracao c on c.procedimentoid=pf.procedimentoid "
             "left join empresa e on e.codigoempresa=c.codigoempresa "
             "left join estab es on es.codigoempresa=c.codigoempresa and es.codigoestab=c.codigoestab "
             "where ") +
         onde +
         QStringLiteral(" group by ao.id, a.nome, f.nome, ao.datavencimentolegal, ao.status, ao.datafinalizacao, "
                        "qa.acao, qm.id, qm.modulo, qm.nomeinterno, c.codigoempresa, e.nomeempresa, c.codigoestab, "
                        "es.nomeestab, ao.competencia "
                        "order by ao.datavencimentolegal, ao.id, qm.id");
}

std::unique_ptr<TnClientDataSet> TnKivUtilitariosApuracaoImpostos::GetOcorrencias(
    Acao AAcao, const TnListaFiltrosBaixaAutomatica& AImpostoApurarList, bool AModoLimpar) {
  // Without the option, the user gets the occurrences assigned to him and the unassigned ones;
  // with it, the filters alone decide.
  const QString responsavel =
      Usuario().TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::NaoLimitadaAoUsuario)
          ? QString()
          : QStringLiteral(" and (") + GetFiltroOcorrenciaDoUsuarioLogado() + QStringLiteral(")");
  return Nutildb::ExecutarSQL(GetSqlBase(AAcao, AImpostoApurarList, AModoLimpar, responsavel));
}

// ---- texts --------------------------------------------------------------------------------------------------------

QString TnKivUtilitariosApuracaoImpostos::GetDescricaoAcao(Acao AAcao, bool AColocarArtigo) {
  // The feminine article suits every text but the e-mail one, which replaces it. An action without
  // a text of its own returns empty before any article is added.
  QString texto, artigo = QStringLiteral("a ");
  switch (AAcao) {
    case Acao::baExecutar: texto = QStringLiteral("execução"); break;
    case Acao::baImprimir: texto = QStringLiteral("impressão de relatório"); break;
    case Acao::baExportar: texto = QStringLiteral("exportação de relatório"); break;
    case Acao::baEnviarEmail:
      texto = QStringLiteral("envio de relatório para e-mail");
      artigo = QStringLiteral("o ");
      break;
    case Acao::baPublicarSulmi: texto = QStringLiteral("publicação de relatório para o sulmi"); break;
    case Acao::baPublicarBrisel: texto = QStringLiteral("publicação de relatório no Brisel"); break;
    default: return {};
  }
  return AColocarArtigo ? artigo + texto : texto;
}

QString TnKivUtilitariosApuracaoImpostos::GetDescricaoAcaoCompleta(Acao AAcao) {
  // The ending leads on to the routine's name, which TextoNota puts after it: "a execução da
  // rotina" for baExecutar, "a exportação de relatório através da rotina" for baExportar.
  return GetDescricaoAcao(AAcao, true) +
         (AAcao == Acao::baExecutar ? QStringLiteral(" da rotina") : QStringLiteral(" através da rotina"));
}

QString TnKivUtilitariosApuracaoImpostos::LimparIndicesPath(const QString& APath, bool AIgnorarPrimeiroStep) {
  QStringList passos = APath.split(u'\\');
  if (AIgnorarPrimeiroStep && !passos.isEmpty()) passos.removeFirst();
  QString r;
  bool primeiro = true;
  for (QString passo : passos) {
    passo = passo.trimmed();
    // The limit of 128 restricts the test to the digits 0 to 9, because isDigit() also accepts
    // digits of other scripts. A step that starts with a digit but has no blank, such as
    // "13Salario", stays whole.
    if (!passo.isEmpty() && passo.at(0).isDigit() && passo.at(0).unicode() < 128) {
      const int branco = passo.indexOf(u' ');
      if (branco >= 0) passo = passo.mid(branco);
    }
    // The separator depends on a flag and not on r being empty, so an empty first step still gets
    // its backslash after it.
    r += (primeiro ? QString() : QStringLiteral("\\")) + passo;
    primeiro = false;
  }
  return r;
}

QString TnKivUtilitariosApuracaoImpostos::CaptionAcao(const QString& ANomeInterno) {
  const TnAction* a = Nutilform::MainAction(Nutilform::NomeAction(ANomeInterno));
  // A routine without an action in the main form appears in the note under its internal name;
  // CaminhoAcao leaves the menu path empty in that case.
  return a ? a->Caption : ANomeInterno;
}

QString TnKivUtilitariosApuracaoImpostos::CaminhoAcao(const QString& ANomeInterno) {
  const TnAction* a = Nutilform::MainAction(Nutilform::NomeAction(ANomeInterno));
  return a ? LimparIndicesPath(a->Category, false) : QString();
}

void TnKivUtilitariosApuracaoImpostos::CriarNotaOcorrencias(Acao AAcao,
                                                            const TnListaFiltrosBaixaAutomatica& AImpostoApurarList,
                                                            bool AModoLimpar) {
  // A new writer for each call, as it keeps the user's name and the filters in its fields. The
  // number of notes written is dropped here.
  TnKivCriadorNotasOcorrenciasBaixasAutomaticas criador(AAcao, AImpostoApurarList, AModoLimpar);
  criador.Executar();
}

TnKivUtilitariosApuracaoImpostos& UtilitariosApuracaoImpostos() {
  return Nutil::CriarUtilitarios<TnKivUtilitariosApuracaoImpostos>();
}

// ---- the notes ----------------------------------------------------------------------------------------------------

TnKivCriadorNotasOcorrenciasBaixasAutomaticas::TnKivCriadorNotasOcorrenciasBaixasAutomaticas(
    Acao AAcao, TnListaFiltrosBaixaAutomatica AImpostoApurarList, bool AModoLimpar)
    : FAcao(AAcao), FImpostoApurarList(std::move(AImpostoApurarList)), FModoLimpar(AModoLimpar) {}

QString TnKivCriadorNotasOcorrenciasBaixasAutomaticas::TextoNota(const QString& ANomeInterno) const {
  using U = TnKivUtilitariosApuracaoImpostos;
  // The five texts go into a single arg() call, which replaces the markers in one pass; with
  // chained calls, a "%2" inside a user name or caption would be taken for a marker.
  return QStringLiteral("Usuário %1 efetuou %2 '%3' (Módulo %4, Menu %5) ")
      .arg(FNomeUsuario, U::GetDescricaoAcaoCompleta(FAcao), U::CaptionAcao(ANomeInterno),
           Nutilpersonal::STR_nPerModulo(Nutilpersonal::PegarModuloAtual()), U::CaminhoAcao(ANomeInterno));
}

int TnKivCriadorNotasOcorrenciasBaixasAutomaticas::Executar() {
  using U = TnKivUtilitariosApuracaoImpostos;
  const TnConfiguracaoUsuario& usuario = Usuario();
  // A user who has both options leaves no notes; one of them alone does not stop the writing.
  if (usuario.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentaPropriasOcorrencias) &&
      usuario.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::NaoLimitadaAoUsuario))
    return 0;
  // Needed before any SQL is built, since GetSqlBase requires at least one filter.
  if (FImpostoApurarList.empty()) return 0;
  TnDMConexao& con = nDMConexao();
  const int codigo = con.GetCodigoUsuarioLogado();
  FNomeUsuario = Nutildb::PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("NOMEUSUARIOCOMPL"),
                                          QStringLiteral("CODIGOUSUARIO=") + Numero(codigo))
                     .toString();
  // the notes go to the occurrences of other responsible users
  const QString responsavel = usuario.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::NaoLimitadaAoUsuario)
                                  ? QString()
                                  : QStringLiteral(" and (not(") + U::GetFiltroOcorrenciaDoUsuarioLogado() +
                                        QStringLiteral("))");
  TnKivConjunto<qint64> notadas;
  // The same text goes into every insert below, so it has to be an SQL expression that gives a new
  // id each time it is executed, not a number fetched once.
  const QString id = TnKivUtilitarios::ComandoProximaSeqConformeBanco(QStringLiteral("GLOCORRENCIAHISTORICOS"), false);
  int escritas = 0;
  NkivEscritores::NotasBaixa.EmTransacaoRepetindo([&] {
    // The body can run more than once, and what an earlier attempt gathered was rolled back with
    // it. Without this reset, the second run would find its occurrences already in notadas and
    // write nothing. The list of notes needs no reset, being local to the body.
    notadas = {};
    escritas = 0;
    std::vector<std::pair<qint64, QString>> notas;  // (occurrence, note), in the order found
    // The filters are split to limit the length of each "or" chain. One occurrence can match
    // filters of different batches, which is why notadas lives outside this loop.
    for (const auto& lote : TnKivUtilitarios::DividirEmLotes(FImpostoApurarList, U::TamanhoLote)) {
      const auto cds =
          Nutildb::ExecutarSQL(U::GetSqlBase(FAcao, TnListaFiltrosBaixaAutomatica(lote.begin(), lote.end()), FModoLimpar,
                                             responsavel));
      for (cds->First(); !cds->Eof(); cds->Next()) {
        const qint64 ocorrencia = cds->FieldByName(QStringLiteral("ID")).AsLargeInt();
        // One note per occurrence, taken from the first row found. Rows of the same occurrence are
        // ordered by menu id, so within a batch the lowest menu id supplies the routine named in
        // the note.
        if (notadas.EstaContido(ocorrencia)) continue;
        notas.emplace_back(ocorrencia,
                           TextoNota(cds->FieldByName(QStringLiteral("QM_NOMEINTERNO")).AsString()).left(4000));
        notadas.Adicionar(ocorrencia);
      }
    }
    // Locked only after every batch has been read, so that the ids can be taken in one ascending
    // sequence; locking batch by batch would follow the order of the filters.
    const QSet<qint64> existentes = TravarOcorrenciasNotadas(notadas.Itens());
    TAutoExecBlockCommand comandos(&con);
    for (const auto& [ocorrencia, nota] : notas) {
      // The occurrence was deleted between the select and the lock, and a history row for it would
      // point to nothing.
      if (!existentes.contains(ocorrencia)) continue;
      comandos.Add(QStringLiteral("INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                                  "NOTA, ATUALIZACAOCHECKLIST, DATAATUALIZACAO, USUARIOID) VALUES (") +
                   id + u',' + Nutil::ValorParaSQL(ocorrencia, TnFieldType::ftLargeint) + QStringLiteral(",2,") +
                   Nutil::ValorParaSQL(nota) + QStringLiteral(",'[]',") + DataHora(Nutil::Now()) + u',' +
                   Numero(codigo) + u')');
      ++escritas;
    }
    // The inserts are sent together, still inside the transaction, so the row locks hold until the
    // notes are committed. The count returned is that of the last run.
    comandos.Executar();
  });
  return escritas;
}
