/*
 * Settles or reopens the occurrences that belong to a tax routine, either silently or after the
 * user has confirmed them in a grid. A callback builds a dialog with its action and filters; the
 * dialog writes notes, loads the matching occurrences and goes on to Executar, directly or from
 * the window. The in-memory dataset FCds carries each row's state between loading, detail editing
 * and movement, and FModoLimpar decides throughout whether the request finishes or reopens.
 * Checklists are loaded only when needed, and the movement runs in one transaction, checked
 * against the states that were read at loading.
 */
#include "occurrences/nKivDPConfirmarApuracaoImpostos_U.h"

#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Controlebaixasautomaticas_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutilpersonal_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "core/nJson_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivDPEditarOcorrenciaBaixa_U.h"
#include "occurrences/nKivMovOcorrenciaIndividualRequestGerador_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "occurrences/nKivUtilitariosApuracaoImpostos_U.h"
#include "occurrences/nKivUtilitariosJson_U.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

using U = TnKivUtilitariosApuracaoImpostos;

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPConfirmarApuracaoImpostos>(
                                               TnKivDPConfirmarApuracaoImpostos::NomeClasse)});

// The callbacks are the library's while it is loaded.
const bool gInstalacao =
    (NkivPkPb::RegistrarInstalacao(&NkivBaixasAutomaticas::InstalarCallbacks,
                                   &NkivBaixasAutomaticas::DesinstalarCallbacks),
     true);

const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");

QString TextoDoCampo(const TnClientDataSet& ACds, const char* ACampo) { return ACds.FieldByName(QString::fromLatin1(ACampo)).AsString(); }

// "1 - Padaria Pão Dourado": the code the office knows and the name beside it (the code alone without a name).
QString CodigoENome(const TnClientDataSet& ACds, const char* ACodigo, const char* ANome) {
  // A name made of blanks counts as missing, so code 1 with the name "  " gives "1" and not "1 -
  // ".
  const QString codigo = TextoDoCampo(ACds, ACodigo), nome = TextoDoCampo(ACds, ANome).trimmed();
  return nome.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + nome;
}

// The checklist items an array ticks: their "Id" as numbers, in array order.
QList<int> ItensMarcados(const QString& AChecklist) {
  QList<int> r;
  if (AChecklist.trimmed().isEmpty()) return r;
  const Njson::TnJson itens = Njson::Parse(AChecklist);
  // [{"Id":"1","Checked":"true"},{"Id":"2","Checked":"false"}] gives the list 1. The value is
  // compared as text in lower case, so "True" counts as ticked, and an item without "Checked"
  // counts as not ticked.
  for (const Njson::TnJson& item : itens) {
    const auto marcado = item.find("Checked");
    if (marcado == item.end() || Njson::ValorParaTexto(*marcado).toLower() != QStringLiteral("true")) continue;
    r << Njson::LerCaminho(item, QStringLiteral("Id")).toInt();
  }
  return r;
}

}  // namespace

TnKivDPConfirmarApuracaoImpostos::TnKivDPConfirmarApuracaoImpostos() : FCds(std::make_unique<TnClientDataSet>()) {
  SetCaption(QStringLiteral("Confirmar baixas de ocorrências de apuração de impostos"));
  using F = TnFieldType;
  // Besides the columns shown, a row carries working fields: CONCLUIDA is the state found at
  // loading, CONCLUIR what is to be done, CHECKLISTORIGINAL the checklist as stored and CHECKLIST
  // as it should become. CARREGOUDADOSADICIONAIS tells whether the two checklists have been read.
  // ID is the key that Posicionar searches.
  FCds->Definir({{.Nome = "SELECIONADO", .Tipo = F::ftBoolean, .Titulo = "   "},
                 {.Nome = "ID", .Tipo = F::ftLargeint, .Titulo = "Código"},
                 {.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Atividade"},
                 {.Nome = "FLUXO", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Fluxo"},
                 {.Nome = "EMPRESA", .Tipo = F::ftString, .Tamanho = 120, .Titulo = "Empresa"},
                 {.Nome = "ESTABELECIMENTO", .Tipo = F::ftString, .Tamanho = 120, .Titulo = "Estabelecimento"},
                 {.Nome = "COMPETENCIA", .Tipo = F::ftDate, .Titulo = "Competência", .Formato = "MM/yyyy"},
                 {.Nome = "VENCIMENTOLEGAL", .Tipo = F::ftDate, .Titulo = "Vencimento Legal"},
                 {.Nome = "STATUS", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Status"},
                 {.Nome = "CONCLUIDA", .Tipo = F::ftBoolean},
                 {.Nome = "CONCLUIR", .Tipo = F::ftString, .Tamanho = 10, .Titulo = "Concluir"},
                 {.Nome = "NOTA", .Tipo = F::ftMemo},
                 {.Nome = "CHECKLIST", .Tipo = F::ftMemo},
                 {.Nome = "CARREGOUDADOSADICIONAIS", .Tipo = F::ftBoolean},
                 {.Nome = "ATUALIZOUDADOSADICIONAIS", .Tipo = F::ftBoolean},
                 {.Nome = "CHECKLISTORIGINAL", .Tipo = F::ftMemo},
                 {.Nome = "NOMEINTERNO", .Tipo = F::ftString, .Tamanho = 200}},
                QStringLiteral("ID"));
  // The grid gets a plain pointer and FCds stays the owner, so the destructor must take the window
  // down before the members go.
  SetDataSetGrid(FCds.get());
  CriarToolButton(CaptionEditarDetalhes, CaptionEditarDetalhes, QStringLiteral("195"), QStringLiteral("F11"),
                  [this] { EditarDetalhes(); });
  SetFecharAposExecutar(true);
  SetPerguntarAoDescartar(false);
}

TnKivDPConfirmarApuracaoImpostos::~TnKivDPConfirmarApuracaoImpostos() {
  // the window goes before the datasets it shows
  DestruirForm();
}

// A filter whose NomeInterno has no menu action is dropped without a message, and its occurrences
// are neither noted nor listed.
void TnKivDPConfirmarApuracaoImpostos::AddFiltro(const TFiltroBaixaAutomatica& AFiltro) {
  if (Nutilform::MainAction(Nutilform::NomeAction(AFiltro.NomeInterno))) FImpostoApurarList.push_back(AFiltro);
}

// The mode has to be set before the request starts, since the notes, the query, the captions and
// the movement all read it.
void TnKivDPConfirmarApuracaoImpostos::ChamarIntegrarApuracao() {
  FModoLimpar = false;
  InicializarIntegracao();
}

void TnKivDPConfirmarApuracaoImpostos::ChamarLimparApuracao() {
  FModoLimpar = true;
  InicializarIntegracao();
}

void TnKivDPConfirmarApuracaoImpostos::ConfigurarCxGrid() {
  // The constructor's caption is replaced because only now is the mode known.
  SetCaption(QStringLiteral("Confirmar ") + (FModoLimpar ? QStringLiteral("reabertura") : QStringLiteral("baixa")) +
             QStringLiteral(" de ocorrências de apuração de impostos"));
  TnGerentecxGrid& g = *GetGerenteGrid();
  g.SetMostrarOcultarAgrupamento(false);
  g.SetExibirNavigator(true);
  g.SetPodeOrdenarCampos(true);
  g.SetVisibleColumns(
      QStringLiteral("SELECIONADO;ID;EMPRESA;ESTABELECIMENTO;COMPETENCIA;ATIVIDADE;FLUXO;VENCIMENTOLEGAL;STATUS;CONCLUIR"));
  // The tick is the one cell the user can edit in the grid; "Concluir" changes through the detail
  // editor, which also keeps note and checklist.
  for (TnGerenteColuna* c : g.Colunas()) c->SetReadOnly(c->FieldName().toUpper() != QStringLiteral("SELECIONADO"));
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("CONCLUIR")))
    c->SetCaption(FModoLimpar ? QStringLiteral("Reabrir") : QStringLiteral("Concluir"));
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("ATIVIDADE"))) c->SetLargura(260);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("FLUXO"))) c->SetLargura(160);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("EMPRESA"))) c->SetLargura(200);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("ESTABELECIMENTO"))) c->SetLargura(160);
  FGerenciadorSelecionador = std::make_unique<TnKivGerenciadorSelecionador>();
  FGerenciadorSelecionador->Configurar(&g, FCds.get(), QStringLiteral("SELECIONADO"));
}

// ---- a request ----------------------------------------------------------------------------------------------------

void TnKivDPConfirmarApuracaoImpostos::InicializarIntegracao() {
  // without the office's settings nothing happens at all
  if (Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("KIVOESCRITORIOSETTING"), QStringLiteral("1"), {}), 0) != 1)
    return;
  // Only a stored 0 makes the request silent. An empty setting falls back to 1, so the user is
  // asked to confirm.
  const QVariant conferir = Nutildb::PegarValorCampo(QStringLiteral("KIVOESCRITORIOSETTING"),
                                                     QStringLiteral("CONFERIRATIVSBAIXASAUTOMATICAS"), {});
  FSilentMode = Nutil::VarToIntDef(conferir, 1) == 0;
  // Closing is free until a window is about to be shown, so the silent run and the early returns
  // never meet the closing question.
  FPermitirFechar = true;
  // The notes are written before the user's option is tested, so a user who may not move
  // occurrences still leaves them; what he is spared is the movement below.
  TnKivUtilitarios::ExecutarComMensagem(
      FParentControl, QStringLiteral("Inserindo notas em ocorrências..."),
      [this] { U::CriarNotaOcorrencias(FAcao, FImpostoApurarList, FModoLimpar); }, FSilentMode);
  if (!ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().TemOpcaoBaixaAutomatica(
          TnOpcaoBaixaAutomatica::MovimentaPropriasOcorrencias))
    return;
  Configurar();
  CarregarOcorrencias();
  // With nothing to confirm the request ends here, and Executar does not raise its "nothing
  // selected" error.
  if (FCds->IsEmpty()) return;
  if (FSilentMode) {
    Executar();
    return;
  }
  // From here on closing the window asks first, until Executar has finished its work and lifts
  // this again.
  FPermitirFechar = false;
  Nutildialogo::ExibirModal(*this, {.Largura = 1000, .Altura = 600, .FracaoLarguraPrincipal = 0, .NomeForm = {}});
}

// Queries the filters in batches and copies the results into FCds, one row per occurrence.
// carregadas spans all batches: if occurrence 15 matches a filter in the first batch and another
// in the second, the first one's row stays and the second is skipped. The ids are collected
// alongside, because the states read at the end must cover exactly the rows listed.
void TnKivDPConfirmarApuracaoImpostos::CarregarOcorrencias() {
  TnKivConjunto<qint64> carregadas;
  QList<qint64> ids;
  FCds->Esvaziar();
  for (const auto& lote : TnKivUtilitarios::DividirEmLotes(FImpostoApurarList, U::TamanhoLote)) {
    const auto cds = U::GetOcorrencias(FAcao, TnListaFiltrosBaixaAutomatica(lote.begin(), lote.end()), FModoLimpar);
    // The scope ends with each batch, so the grid's controls come on again even when a row raises.
    TnControlesDesligadosEscopo controles(*FCds);
    for (cds->First(); !cds->Eof(); cds->Next()) {
      const qint64 id = cds->FieldByName(QStringLiteral("ID")).AsLargeInt();
      if (carregadas.EstaContido(id)) continue;
      FCds->Append();
      FCds->FieldByName(QStringLiteral("ID")).SetAsLargeInt(id);
      FCds->FieldByName(QStringLiteral("ATIVIDADE")).SetAsString(TextoDoCampo(*cds, "A_NOME"));
      FCds->FieldByName(QStringLiteral("FLUXO")).SetAsString(TextoDoCampo(*cds, "F_NOME"));
      FCds->FieldByName(QStringLiteral("EMPRESA")).SetAsString(CodigoENome(*cds, "CODIGOEMPRESA", "NOMEEMPRESA"));
      FCds->FieldByName(QStringLiteral("ESTABELECIMENTO")).SetAsString(CodigoENome(*cds, "CODIGOESTAB", "NOMEESTAB"));
      // An occurrence without a competence keeps the field null rather than getting a made-up
      // date.
      if (!cds->FieldByName(QStringLiteral("COMPETENCIA")).IsNull())
        FCds->FieldByName(QStringLiteral("COMPETENCIA"))
            .SetValue(cds->FieldByName(QStringLiteral("COMPETENCIA")).AsDateTime().date());
      FCds->FieldByName(QStringLiteral("VENCIMENTOLEGAL"))
          .SetValue(cds->FieldByName(QStringLiteral("DATAVENCIMENTOLEGAL")).AsDateTime().date());
      const int situacao = cds->FieldByName(QStringLiteral("STATUS")).AsInteger();
      FCds->FieldByName(QStringLiteral("STATUS")).SetAsString(TnKivUtilitariosAgenda::GetDescricaoStatus(situacao));
      // concluded on time or late
      const bool concluida = situacao >= 2;
      FCds->FieldByName(QStringLiteral("CONCLUIDA")).SetAsBoolean(concluida);
      FCds->FieldByName(QStringLiteral("CARREGOUDADOSADICIONAIS")).SetAsBoolean(false);
      FCds->FieldByName(QStringLiteral("ATUALIZOUDADOSADICIONAIS")).SetAsBoolean(false);
      FCds->FieldByName(QStringLiteral("NOMEINTERNO")).SetAsString(TextoDoCampo(*cds, "QM_NOMEINTERNO"));
      // Finished work is not finished again: a concluded occurrence comes "Não" (the user may set it to "Sim", and
      // then only its checklist and note change). A reopening lists only concluded ones, each "Sim".
      FCds->FieldByName(QStringLiteral("CONCLUIR")).SetAsString(FModoLimpar || !concluida ? kSim : kNao);
      // Every row starts ticked, so a silent run, where nobody can tick anything, moves all of
      // them.
      FCds->FieldByName(QStringLiteral("SELECIONADO")).SetAsBoolean(true);
      FCds->Post();
      carregadas.Adicionar(id);
      ids << id;
    }
  }
  FCds->First();
  // what the user is shown: an occurrence found otherwise when the rows are moved was moved by someone else since
  FEstadosExibidos = TnKivMovOcorrenciaIndividualRequestGerador::LerEstados(ids);
}

// Moves the shared cursor to the occurrence. The field reads and edits that follow act on that
// row, so a false result has to stop them.
bool TnKivDPConfirmarApuracaoImpostos::Posicionar(qint64 AId) { return FCds->Locate(QStringLiteral("ID"), {AId}); }

QList<qint64> TnKivDPConfirmarApuracaoImpostos::IdsSelecionados() {
  // A tick still being edited is settled first; otherwise the walk could miss what the user just
  // clicked.
  FCds->CheckBrowseMode();
  QList<qint64> r;
  // An empty dataset has no row to return to, which -1 marks; the test after the loop then skips
  // the jump.
  const TnBookmark atual = FCds->IsEmpty() ? -1 : FCds->GetBookmark();
  for (FCds->First(); !FCds->Eof(); FCds->Next())
    if (FCds->FieldByName(QStringLiteral("SELECIONADO")).AsBoolean())
      r << FCds->FieldByName(QStringLiteral("ID")).AsLargeInt();
  if (atual >= 0 && FCds->BookmarkValid(atual)) FCds->GotoBookmark(atual);
  return r;
}

// Reads the checklists of rows that do not have them yet. The flag per row matters beyond speed:
// EditarDetalhes stores edited checklists in CHECKLIST, and reading the row again at movement time
// would overwrite them.
void TnKivDPConfirmarApuracaoImpostos::CarregarChecklists(const QList<qint64>& AIds) {
  QList<qint64> faltam;
  for (qint64 id : AIds)
    if (Posicionar(id) && !FCds->FieldByName(QStringLiteral("CARREGOUDADOSADICIONAIS")).AsBoolean()) faltam << id;
  // The guard is declared before the controls scope and so runs after it: the controls are on
  // again when the cursor goes to the first row, also after an exception.
  const auto primeira = qScopeGuard([this] { FCds->First(); });
  TnControlesDesligadosEscopo controles(*FCds);
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(faltam, U::TamanhoLote)) {
    // One query serves the whole batch, with one result row per checklist item. The join leaves
    // out occurrences without items; the loop below goes through the ids and not the result, so
    // those get their empty texts too.
    const auto cds = Nutildb::ExecutarSQL(
        QStringLiteral("select OC.ID OC_ID, A.NOME A_NOME, CH.SEQ CH_SEQ, CH.NOME CH_NOME, CH.CHECKED CH_CHECKED "
                       "from KIVOATIVIDADEOCORRENCIAS OC join KIVOATIVIDADES A on A.ID=OC.ATIVIDADEID "
                       "join KIVOOCORRENCIACHECKLIST CH on CH.OCORRENCIAID=OC.ID where ") +
        TnKivUtilitarios::SqlIn(QStringLiteral("OC.ID"), lote) + QStringLiteral(" order by OC.ID, CH.SEQ"));
    for (qint64 id : lote) {
      QStringList itens;
      for (cds->First(); !cds->Eof(); cds->Next()) {
        // The result holds the items of all occurrences in the batch, so it is walked once per id
        // and the others' items are passed over.
        if (cds->FieldByName(QStringLiteral("OC_ID")).AsLargeInt() != id) continue;
        Njson::TnJson item = Njson::TnJson::object();
        item["Id"] = Njson::ParaUtf8(TextoDoCampo(*cds, "CH_SEQ"));
        // Written as the texts "true" and "false", not as JSON booleans, the same form in which
        // ticking every item sets the attribute below.
        item["Checked"] = TextoDoCampo(*cds, "CH_CHECKED").trimmed() == QStringLiteral("1") ? "true" : "false";
        item["Nome"] = Njson::ParaUtf8(TextoDoCampo(*cds, "CH_NOME"));
        itens << Njson::Escrever(item, false);
      }
      // an occurrence without checklist items keeps both texts empty
      const QString original = itens.isEmpty() ? QString() : u'[' + itens.join(QStringLiteral(", ")) + u']';
      Posicionar(id);
      FCds->Edit();
      FCds->FieldByName(QStringLiteral("CHECKLISTORIGINAL")).SetAsString(original);
      // a write-off ticks every item of what it finishes; a concluded occurrence keeps its checklist as it is
      const bool marcarTodos =
          !FModoLimpar && !original.isEmpty() && !FCds->FieldByName(QStringLiteral("CONCLUIDA")).AsBoolean();
      // For an unfinished occurrence with one open item, CHECKLISTORIGINAL keeps "false" while
      // CHECKLIST gets "true". That difference is what the movement later records as the checklist
      // change.
      FCds->FieldByName(QStringLiteral("CHECKLIST"))
          .SetAsString(!marcarTodos
                           ? original
                           : UtilitariosJson().SetarValorAtribJson(original, QStringLiteral("Checked"),
                                                                   QStringLiteral("true")));
      // Set for rows without items as well, or they would be queried again on each call.
      FCds->FieldByName(QStringLiteral("CARREGOUDADOSADICIONAIS")).SetAsBoolean(true);
      FCds->Post();
    }
  }
}

// ---- movement -----------------------------------------------------------------------------------------------------

QString TnKivDPConfirmarApuracaoImpostos::TextoAutomatico(const QString& ANomeInterno) const {
  // The five values are filled in by one call to arg, in a single pass, so a "%1" inside a menu
  // caption stays as it is. Chained calls would replace it.
  return QStringLiteral("Atividade %1 automaticamente n%2: \"%3\" (módulo %4, menu %5)")
      .arg(FModoLimpar ? QStringLiteral("reaberta") : QStringLiteral("baixada"), U::GetDescricaoAcaoCompleta(FAcao),
           U::CaptionAcao(ANomeInterno), Nutilpersonal::STR_nPerModulo(Nutilpersonal::PegarModuloAtual()),
           U::CaminhoAcao(ANomeInterno));
}

// Joins the user's note and the automatic text within TamanhoNota. With an automatic text of 200
// characters and the separator's 4, the user's part may have 3796. Lengths count UTF-16 units, so
// a character outside the basic plane takes two.
QString TnKivDPConfirmarApuracaoImpostos::MontarNota(const QString& ANotaUsuario, const QString& ATextoAutomatico) {
  // NOTA holds 4000 characters (the server refuses more): the automatic text stays whole, the user's part gives way
  if (ANotaUsuario.trimmed().isEmpty()) return ATextoAutomatico.left(TamanhoNota);
  const QString separador = QStringLiteral("\r\n\r\n");
  const qsizetype espaco = TamanhoNota - ATextoAutomatico.size() - separador.size();
  // When the automatic text and the separator already fill the field, the user's note is left out
  // completely.
  if (espaco <= 0) return ATextoAutomatico.left(TamanhoNota);
  QString usuario = ANotaUsuario.left(espaco);
  // a surrogate pair is not cut in half
  if (!usuario.isEmpty() && usuario.back().isHighSurrogate()) usuario.chop(1);
  return usuario + separador + ATextoAutomatico;
}

QString TnKivDPConfirmarApuracaoImpostos::NotaUsuario(const QString& ANotaUsuario) {
  QString nota = ANotaUsuario.left(TamanhoNota);
  // Only a note that fills the limit can have been cut, so a shorter one is not examined. If the
  // cut fell inside a surrogate pair, its first half goes too, leaving one unit less than the
  // limit.
  if (nota.size() == TamanhoNota && nota.back().isHighSurrogate()) nota.chop(1);
  return nota;
}

// Turns the given rows into movement requests and carries them out together. The checklists come
// first, since each request compares the stored one with the wanted one. Rows that someone else
// has changed since loading are not moved; they come back in deixadas and are reported at the end.
void TnKivDPConfirmarApuracaoImpostos::EfetuarMovimentacaoOcorrencias(const QList<qint64>& AIds) {
  TnKivUtilitarios::ExecutarComMensagem(FParentControl,
                                        QStringLiteral("Carregando dados das ocorrências para movimentação..."),
                                        [this, &AIds] { CarregarChecklists(AIds); }, FSilentMode);
  QList<qint64> deixadas;
  TnKivUtilitarios::ExecutarComMensagem(
      FParentControl, QStringLiteral("Movimentando ocorrências..."),
      [this, &AIds, &deixadas] {
        // Time and user are read once, so every occurrence of the run carries the same finishing
        // and update time.
        const QDateTime agora = Nutil::Now();
        const int usuario = nDMConexao().GetCodigoUsuarioLogado();
        TnKivMovOcorrenciaIndividualRequestList movimentar;
        for (qint64 id : AIds) {
          if (!Posicionar(id)) continue;
          // In a write-off, a pending row with "Sim" is finished, a concluded row with "Sim" gets
          // checklist and automatic note only, and "Não" leaves status and date alone. In a
          // reopening, "Sim" reopens and "Não" again changes at most note and checklist.
          const bool sim = TextoDoCampo(*FCds, "CONCLUIR") == kSim;
          // Finished work keeps its finishing date and status: a concluded row set to "Sim" gets only its checklist
          // and note, and nothing is reopened.
          const bool finalizar = sim && !FModoLimpar && !FCds->FieldByName(QStringLiteral("CONCLUIDA")).AsBoolean();
          auto m = std::make_unique<TnKivMovOcorrenciaIndividualRequest>();
          m->Id = id;
          const QString checklist = TextoDoCampo(*FCds, "CHECKLIST");
          m->ChecklistMarcados = ItensMarcados(checklist);
          m->Historico = std::make_unique<TnKivOcorrenciaHistorico>();
          TnKivOcorrenciaHistorico& h = *m->Historico;
          h.AtualizacaoCheckList =
              UtilitariosJson().GetAtualizacaoChecklistOcorrencia2(TextoDoCampo(*FCds, "CHECKLISTORIGINAL"), checklist);
          // "[]" is the text for no difference between the two checklists; then the items are not
          // marked for change.
          m->AlterarChecklistItensMarcados = h.AtualizacaoCheckList != QStringLiteral("[]");
          m->AlterarResponsaveis = false;
          if (finalizar) {
            m->AlterarDataFinalizacao = true;
            m->DataFinalizacao = agora;
            m->AlterarStatus = true;
            // concluded by date, as an ordinary finish on this day
            m->Status = TnKivMovOcorrenciaIndividualRequestGerador::StatusConcluido(
                TnKivOcorrenciaStatusForcado::osdPadrao, agora,
                FCds->FieldByName(QStringLiteral("VENCIMENTOLEGAL")).AsDateTime().date());
            h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
          } else if (sim && FModoLimpar) {
            // The first flag says the finishing date is to change and the second that it becomes
            // null; a reopened occurrence has none.
            m->AlterarDataFinalizacao = m->DataFinalizacaoNull = true;
            m->AlterarReaberta = m->Reaberta = true;
            m->AlterarStatus = true;
            m->Status = TnKivOcorrenciaStatusForcado::osdPadrao;
            h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtReaberta;
          } else {
            // Reached by "Não" in both modes and by a concluded row set to "Sim" in a write-off:
            // the history entry then records no movement.
            h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
          }
          // The automatic text says the routine settled the row: never on a row the user set to "Não", which gets
          // only his note; one with neither a note nor a checklist change is left alone.
          if (sim) {
            h.Nota = MontarNota(TextoDoCampo(*FCds, "NOTA"), TextoAutomatico(TextoDoCampo(*FCds, "NOMEINTERNO")));
          } else {
            h.Nota = NotaUsuario(TextoDoCampo(*FCds, "NOTA"));
            // The request is still owned by m, so leaving the iteration here discards it.
            if (h.Nota.trimmed().isEmpty() && !m->AlterarChecklistItensMarcados) continue;
          }
          m->AlterarEditada = m->Editada = true;
          h.AtividadeOcorrenciaId = id;
          h.DataAtualizacao = agora;
          h.UsuarioId = usuario;
          movimentar.push_back(std::move(m));
        }
        // If every row was left alone, no transaction is opened.
        if (movimentar.empty()) return;
        // One transaction covers all the requests, so an exception while moving one of them undoes
        // the others as well.
        NkivEscritores::ConfirmacaoBaixa.EmTransacao([&] {
          TnKivMovimentadorOcorrencias movimentador;
          // locked in id order and checked against what the grid showed, as the movement dialogs do
          deixadas = movimentador.MovimentarListaExibida(movimentar, FEstadosExibidos);
        });
      },
      FSilentMode);
  // Kept in a member so that the result can still be read after the run, also when it is empty.
  FOcorrenciasDeixadas = deixadas;
  if (deixadas.isEmpty()) return;
  const QString msg = MensagemOcorrenciasAlteradas(deixadas);
  // nothing was shown in silent mode: the log keeps it
  if (FSilentMode)
    Nutil::WriteLog(QStringLiteral("TnKivDPConfirmarApuracaoImpostos"), msg);
  else
    TnKivUtilitarios::ShowMessageAlert(msg);
}

// Moves the ticked rows and closes the dialog. If the movement raises, the two last lines are not
// reached: the window stays open and still asks before closing.
void TnKivDPConfirmarApuracaoImpostos::Executar() {
  TnDMPowerParamcxGrid::Executar();
  const QList<qint64> ids = IdsSelecionados();
  // A run with no row ticked is an error, not a success without effect, and the dialog stays open
  // for the user to tick one.
  if (ids.isEmpty()) throw Exception(MensagemSemSelecao);
  EfetuarMovimentacaoOcorrencias(ids);
  // Lifted before closing, so that PodeFechar does not ask whether to leave when the work is done.
  FPermitirFechar = true;
  Fechar();
}

// The question is asked only while closing is not free; otherwise the right side is not evaluated
// and no prompt appears.
bool TnKivDPConfirmarApuracaoImpostos::PodeFechar() {
  return FPermitirFechar || TnKivUtilitarios::PromptConfirmar(PerguntaSair);
}

// Opens the detail editor on the ticked rows and copies its answers back into FCds. Nothing is
// written to the database here; the changes take effect when Executar moves the rows.
void TnKivDPConfirmarApuracaoImpostos::EditarDetalhes() {
  const QList<qint64> ids = IdsSelecionados();
  if (ids.isEmpty()) throw Exception(MensagemSemSelecao);
  auto editor = Nutilform::CriarDMNovoComo<TnKivDPEditarOcorrenciaBaixa>(QStringLiteral("TnKivDPEditarOcorrenciaBaixa"));
  if (FModoLimpar) editor->SetModoLimpar();
  editor->Configurar();
  // The checklists must be in the rows before they are handed to the editor below, and rows edited
  // earlier keep their edited text.
  CarregarChecklists(ids);
  for (qint64 id : ids)
    if (Posicionar(id)) editor->AddChecklist(id, TextoDoCampo(*FCds, "ATIVIDADE"), TextoDoCampo(*FCds, "CHECKLIST"));
  // One row shows its own status and note. Several rows may differ in both, so the batch mode
  // starts from none of their values.
  if (ids.size() == 1 && Posicionar(ids.first()))
    editor->SetModoIndividual(TextoDoCampo(*FCds, "CONCLUIR") == kSim, TextoDoCampo(*FCds, "NOTA"));
  else
    editor->SetModoLote();
  Nutildialogo::ExibirModal(*editor, {.Largura = 720, .Altura = 600, .FracaoLarguraPrincipal = 0, .NomeForm = {}});
  // On cancel the rows keep their status, note and checklist; the checklists loaded above stay
  // loaded.
  if (!editor->FOK()) return;
  const auto primeira = qScopeGuard([this] { FCds->First(); });
  TnControlesDesligadosEscopo controles(*FCds);
  for (qint64 id : ids) {
    if (!Posicionar(id)) continue;
    FCds->Edit();
    // Status and note are copied only if the user chose to change them. With three rows and only
    // the note altered, each keeps its own "Sim" or "Não" and gets the same note. The checklist is
    // taken back per occurrence in any case.
    if (editor->FAlterarStatus()) FCds->FieldByName(QStringLiteral("CONCLUIR")).SetAsString(editor->FConcluir() ? kSim : kNao);
    if (editor->FAlterarNota()) FCds->FieldByName(QStringLiteral("NOTA")).SetAsString(editor->FNota());
    FCds->FieldByName(QStringLiteral("CHECKLIST")).SetAsString(editor->GetChecklist(id));
    FCds->FieldByName(QStringLiteral("ATUALIZOUDADOSADICIONAIS")).SetAsBoolean(true);
    FCds->Post();
  }
}

// ---- the callbacks --------------------------------------------------------------------------------------------------

namespace {

// A dialog of its own per request, freed whatever happens.
void Atender(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao, bool AReabrir) {
  // The local owner frees the dialog when the function returns or raises, so no mode, filter or
  // row passes from one request to the next. Action and filters go in before the request starts,
  // because it reads both at once.
  auto dm = Nutilform::CriarDMNovoComo<TnKivDPConfirmarApuracaoImpostos>(TnKivDPConfirmarApuracaoImpostos::NomeClasse);
  dm->SetAcao(AAcao);
  for (const TFiltroBaixaAutomatica& f : AListaFiltros) dm->AddFiltro(f);
  if (AReabrir)
    dm->ChamarLimparApuracao();
  else
    dm->ChamarIntegrarApuracao();
}

}  // namespace

void TConfirmarApuracaoImpostosSingleton::OnBaixarOcorrencias(const TnListaFiltrosBaixaAutomatica& AListaFiltros,
                                                              TnKivBaixasAutomaticaAcao AAcao) {
  Atender(AListaFiltros, AAcao, false);
}

void TConfirmarApuracaoImpostosSingleton::OnReabrirOcorrencias(const TnListaFiltrosBaixaAutomatica& AListaFiltros,
                                                               TnKivBaixasAutomaticaAcao AAcao) {
  Atender(AListaFiltros, AAcao, true);
}

// The handler object comes from CriarUtilitarios and is returned by reference, so callers do not
// own it. It does no more than choose between finishing and reopening.
TConfirmarApuracaoImpostosSingleton& ConfirmarApuracaoImpostosSingleton() {
  return Nutil::CriarUtilitarios<TConfirmarApuracaoImpostosSingleton>();
}

namespace NkivBaixasAutomaticas {

void InstalarCallbacks() {
  (void)gInstalacao;
  TnControleAcaoOcorrencia& c = Controlebaixasautomaticas::ControleAcaoOCorrencia();
  // The lambdas capture nothing and fetch the handler when called, so installing them creates
  // neither the handler nor a dialog.
  c.OnBaixarOcorrencias = [](const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao) {
    ConfirmarApuracaoImpostosSingleton().OnBaixarOcorrencias(AListaFiltros, AAcao);
  };
  c.OnReabrirOcorrencias = [](const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao) {
    ConfirmarApuracaoImpostosSingleton().OnReabrirOcorrencias(AListaFiltros, AAcao);
  };
}

// Clears the control object, so that it keeps no lambda whose code belongs to this library after
// the library is unloaded.
void DesinstalarCallbacks() { Controlebaixasautomaticas::LimparControleAcaoOcorrencia(); }

}  // namespace NkivBaixasAutomaticas
