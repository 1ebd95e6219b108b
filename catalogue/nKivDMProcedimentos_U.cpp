/*
 * Sets up the procedure form, its read-only listing, the flow links kept under a procedure and the
 * grid of activities under those links. Control runs downwards: the procedure creates the links
 * detail, which creates the activities grid and fills it through CarregarAtividadesDoFluxo
 * whenever the current link may have changed. That load skips a grid that already holds rows, so
 * code that makes the shown activities stale has to call LimparGridAtividades first. Batch mode
 * (EhLote) takes other paths: flows are only gathered in the dataset, and the check before a
 * delete is skipped.
 */
#include "catalogue/nKivDMProcedimentos_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

// Runs when the library is loaded and ties each class to the name by which it is asked for as
// text, as CadCons and kGridAtividades do. A new module in this file needs its own entry here.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKivoProcedimentos>(QStringLiteral("TnKivDMKivoProcedimentos")),
     Nutilform::DefinirClasse<TnKivDCKivoProcedimentos>(QStringLiteral("TnKivDCKivoProcedimentos")),
     Nutilform::DefinirClasse<TnKivDMProcedimentoFluxo>(QStringLiteral("TnKivDMProcedimentoFluxo")),
     Nutilform::DefinirClasse<TnKivDCAtividadesProcedimentoFluxo>(QStringLiteral("TnKivDCAtividadesProcedimentoFluxo"))});

// Shared by the form and the listing, so both show the same rows. A copy carries the id of its
// original in OWNERID and is kept out by the null test; UsosProcedimento looks for those same
// copies before a delete.
const QString kSqlProcedimentos = QStringLiteral(
    "select t_t.id, t_t.nome, t_t.informacoes, t_t.ownerid from kivoprocedimentos t_t where t_t.ownerid is null "
    "ORDER BY ID");
const QString kFluxos = QStringLiteral("TnKivDMPROCEDIMENTOFLUXO");
const QString kGridAtividades = QStringLiteral("TnKivDCAtividadesProcedimentoFluxo");


// One field list for both modules. ACadastro is true for the form, which draws new ids from the
// sequence and checks the name; the listing passes false and gets neither.
void CamposProcedimento(TnDMClientDataSet& ADM, bool ACadastro) {
  ADM.AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
                .ReadOnly = true,
                .Definicao = {.Dicionario = "CODKPROCEDIMENTO", .DadoEscala = 14,
                              .NomeSequence = ACadastro ? "GLPROCEDIMENTOS" : "", .AutoIncrementar = ACadastro}});
  ADM.AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Nome ", .Required = true});
  // The check keeps a reference to ADM, not a copy, so it reads the values current when it runs.
  // It is registered on that same module and must not be handed to anything that outlives it.
  if (ACadastro)
    ADM.AddValidacao(QStringLiteral("NOME"),
                     [&ADM] { return Nkivcadastros::NomeRepetido(ADM, QStringLiteral("KIVOPROCEDIMENTOS")); });
  ADM.AddCampo({.FieldName = "INFORMACOES", .Size = 4000, .DisplayLabel = "Informações",
                .Definicao = {.TipoControle = TnTipoControle::ntcMemo}});
  ADM.AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Procedimento Original",
                .Visible = false});
}

}  // namespace

// ---- procedures ---------------------------------------------------------------------------------------------------------

TnKivDMKivoProcedimentos::TnKivDMKivoProcedimentos() {
  // The form and the listing name each other in CadCons, so renaming either class means changing
  // the other module's definition too.
  DefinirModulo({.CommandText = kSqlProcedimentos,
                 .Caption = QStringLiteral("Procedimento"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCKivoProcedimentos"),
                 .Indexs = QStringLiteral("ID")});
  CamposProcedimento(*this, true);
  // its flow links go with it (the flows stay in the catalogue)
  AddCascata({.Tabela = "KIVOPROCEDIMENTOFLUXOS", .Colunas = "PROCEDIMENTOID"});
}

// The links detail is created with PROCEDIMENTOID as its detail key, matched to this module's ID.
// The cast gives null if the detail is not of the expected class, and the first load is then
// skipped.
void TnKivDMKivoProcedimentos::DepoisConfigurar() {
  auto* fluxos = dynamic_cast<TnKivDMProcedimentoFluxo*>(
      CriarDetalhe(kFluxos, QStringLiteral("ID"), CriarPageControl(QStringLiteral("pgcProcedimento"), 360), true));
  // linked now to this procedure's current row: the grid below shows its first flow's activities
  if (fluxos) fluxos->CarregarAtividadesDoFluxo();
}

namespace {

const QString kMsgProcedimentoUsado = QStringLiteral("O procedimento não pode ser excluído porque é usado por");

// Returns one phrase for each kind of use found, and an empty list when the procedure is free to
// go. For id 12 the test is OWNERID=12. Flow links are not counted as a use, since the cascade set
// in the constructor removes them.
QStringList UsosProcedimento(qint64 AId) {
  QStringList usos;
  if (Nkivcadastros::Existe(QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("OWNERID=") + QString::number(AId)))
    usos << QStringLiteral("cópias nas configurações de empresas");
  return usos;
}

}  // namespace

// First of two checks, made before the row leaves the dataset so that the user hears at once.
// Batch mode skips it, as its rows are working data.
void TnKivDMKivoProcedimentos::nClientDataSetBeforeDelete(TnClientDataSet&) {
  if (EhLote()) return;
  Nkivcadastros::RecusarExclusao(kMsgProcedimentoUsado,
                                 UsosProcedimento(FieldByName(QStringLiteral("ID")).AsLargeInt()));
}

// Repeats the check when the delete is written, because a copy may have been made since
// nClientDataSetBeforeDelete ran. Inserts and changes pass straight through.
void TnKivDMKivoProcedimentos::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                                  bool&) {
  if (AKind != TnUpdateKind::ukDelete) return;
  const qint64 id = ADataSet.FieldByName(QStringLiteral("ID")).AsLargeInt();
  // The uses are handed over as a function rather than a ready list, so they can be looked up at
  // the moment of writing. The id is captured by value and does not depend on the dataset's
  // current row.
  Nkivcadastros::RecusarExclusaoNaGravacao(QStringLiteral("KIVOPROCEDIMENTOS"), id, kMsgProcedimentoUsado,
                                           [id] { return UsosProcedimento(id); });
}

// Each entry is a list of key=value pairs parted by semicolons. Plain data name the field they
// change, while the three flow operations name the links detail and share one group.
QStringList TnKivDMKivoProcedimentos::GetNomesDadosAlteraveis() {
  return {QStringLiteral("dado=Nome;fieldcds=NOME"), QStringLiteral("dado=Informacoes;fieldcds=INFORMACOES"),
          QStringLiteral("dado=Fluxos_incluir;label=Fluxos (incluir);detalhe=TnKivDMProcedimentoFluxo;grupo=Fluxos"),
          QStringLiteral("dado=Fluxos_remover;label=Fluxos (remover);detalhe=TnKivDMProcedimentoFluxo;grupo=Fluxos"),
          QStringLiteral("dado=Fluxos_sobrescrever;label=Fluxos (sobrescrever);detalhe=TnKivDMProcedimentoFluxo;"
                         "grupo=Fluxos")};
}

// Builds the whole object whatever list of data is passed in. The caller owns the result, which
// holds values copied from the current row and stays valid when the dataset moves.
TnKivObjetoAlteracao TnKivDMKivoProcedimentos::GetObjetoParaAlteracao(const QStringList&) {
  auto p = std::make_unique<TnKivProcedimento>();
  p->Id = FieldByName(QStringLiteral("ID")).AsLargeInt();
  p->Nome = FieldByName(QStringLiteral("NOME")).AsString();
  p->Informacoes = FieldByName(QStringLiteral("INFORMACOES")).AsString();
  // Flows carry only their id here; their other members keep their defaults. Without the links
  // detail the list stays empty.
  if (TnDMClientDataSet* f = FindDMDetail(kFluxos))
    TnKivUtilitarios::ExecCds(f->nClientDataSet(), [&](TnClientDataSet& ds) {
      auto fl = std::make_unique<TnKivFluxo>();
      fl->Id = ds.FieldByName(QStringLiteral("FLUXOID")).AsLargeInt();
      p->Fluxos.push_back(std::move(fl));
    });
  return p;
}

TnKivDCKivoProcedimentos::TnKivDCKivoProcedimentos() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlProcedimentos,
                                .Caption = QStringLiteral("Procedimento"),
                                .CadCons = QStringLiteral("TnKivDMKivoProcedimentos"),
                                .Indexs = QStringLiteral("ID")}));
  CamposProcedimento(*this, false);
}

// ---- flows of a procedure --------------------------------------------------------------------------------------------

TnKivDMProcedimentoFluxo::TnKivDMProcedimentoFluxo() {
  // The inner join limits the links to template procedures, while the left join keeps a link whose
  // flow is not found, with an empty name. Tabela is given because the statement reads three
  // tables and only the links are to be written. The index, not the statement's ORDER BY, puts the
  // rows in CLASSIFICACAO order.
  DefinirModulo({.CommandText = QStringLiteral(
                     "select t_t.procedimentoid, t_t.fluxoid, f.NOME as NOMEFLUXO, t_t.classificacao from "
                     "kivoprocedimentofluxos t_t join kivoprocedimentos p on p.id=t_t.procedimentoid left join "
                     "kivofluxos f on f.id=t_t.fluxoid where p.ownerid is null order by t_t.procedimentoid, t_t.fluxoid"),
                 .Caption = QStringLiteral("Fluxos do procedimento"),
                 .TipoForm = TnTipoForm::ntfCadCxGrid,
                 .Tabela = QStringLiteral("KIVOPROCEDIMENTOFLUXOS"),
                 .Indexs = QStringLiteral("PROCEDIMENTOID;CLASSIFICACAO")});
  AddCampo({.FieldName = "PROCEDIMENTOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Procedimento",
            .Required = true, .Visible = false, .Definicao = {.DadoEscala = 14}});
  // a template flow, typed or picked: an unknown code or a company's copy is refused on the field, and the name
  // follows the code typed
  AddCampo({.FieldName = "FLUXOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Fluxo", .Required = true,
            .Definicao = {.Dicionario = "CODKFLUXO", .DadoEscala = 14, .LinkLookupCadastro = "TnKivDCKIVOFLUXOS",
                          .LinkLookupResultField = "NOME"}});
  AddCampo({.FieldName = "NOMEFLUXO", .Size = 255, .DisplayLabel = "Nome", .Definicao = {.DescricaoDe = "FLUXOID"}});
  AddCampo({.FieldName = "CLASSIFICACAO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Ordem", .Required = true,
            .EditFormat = "0000", .Definicao = {.Dicionario = "DICINTERGER"}});
  // The key is PROCEDIMENTOID;FLUXOID, so a flow can be linked to a procedure only once; this is
  // the message for a second try.
  TnKivErrorHandler(*this, QStringLiteral("Este fluxo já foi adicionado no procedimento selecionado"));
}

TnKivDMProcedimentoFluxo::~TnKivDMProcedimentoFluxo() = default;

// The grid has to be created before anything that loads it, since CarregarAtividadesDoFluxo does
// nothing while GridAtividades finds no grid. The closing call then fills it for the row already
// current.
void TnKivDMProcedimentoFluxo::DepoisConfigurar() {
  using namespace Nkivcadastros;
  // the activities of the selected flow, below the flows; filled here, never saved
  CriarDetalhe(kGridAtividades, QStringLiteral("PROCEDIMENTOID;FLUXOID"),
               CriarPageControl(QStringLiteral("pgcAtividadesFluxo"), 150), false);
  // Moving to another procedure also changes the current link, so the procedure's scroll triggers
  // the load as well as this dataset's own.
  if (TnDMClientDataSet* m = DmMaster())
    FConexaoMestre = m->nClientDataSet().AfterScroll.Conectar([this](TnClientDataSet&) { CarregarAtividadesDoFluxo(); });
  CriarToolButton(QStringLiteral("Inserir Fluxos"), QStringLiteral("Inserir Fluxos"), QStringLiteral("327"),
                  QStringLiteral("Ctrl+F3"), [this] { InserirFluxos(); }, DireitoInserir);
  if (EhLote())
    CriarToolButton(QStringLiteral("Remover todos os fluxos"), QStringLiteral("Remover todos os fluxos"),
                    QStringLiteral("168"), QStringLiteral("Ctrl+Shift+F3"), [this] { RemoverTodosFluxos(); });
  // The ordering manager exists only for a user with at least one of these rights;
  // GerenciadorClassificacao() returns null for others.
  if (Direitos() & (DireitoInserir | DireitoClassificar | TnDireitoCadastro::Alterar)) {
    FGerClassif =
        std::make_unique<TnKivGerenciadorClassificacaoDM>(*this, QStringLiteral("FLUXOID"), QStringLiteral("CLASSIFICACAO"));
    FGerClassif->Init();
  }
  EdReadOnlyField(QStringLiteral("CLASSIFICACAO"), false);
  CarregarAtividadesDoFluxo();
}

TnDMClientDataSet* TnKivDMProcedimentoFluxo::GridAtividades() const {
  return TnDMClientDataSetHelper::FindDMDetail(const_cast<TnKivDMProcedimentoFluxo&>(*this), kGridAtividades);
}

// Proposes the next order number from the links saved in the database: if the highest is 7 the new
// row gets 8, and with no links MAX is null and the row gets 1. PROCEDIMENTOID is expected to be
// filled already; without it the query uses 0.
void TnKivDMProcedimentoFluxo::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  const QVariant proc = ADataSet.FieldByName(QStringLiteral("PROCEDIMENTOID")).Value();
  const QVariant max = Nutildb::PegarValorCampo(
      QStringLiteral("KIVOPROCEDIMENTOFLUXOS"), QStringLiteral("MAX(CLASSIFICACAO)"),
      QStringLiteral("PROCEDIMENTOID=") + Nutil::ValorParaSQL(proc.isValid() ? proc : QVariant(0), TnFieldType::ftLargeint));
  nGravarCampoLiberado(ADataSet.FieldByName(QStringLiteral("CLASSIFICACAO")),
                       (max.isValid() && !max.isNull() ? max.toLongLong() : 0) + 1);
}

// Scrolls can arrive while the module is still being set up, before the grid exists, so they are
// ignored until then.
void TnKivDMProcedimentoFluxo::nClientDataSetAfterScroll(TnClientDataSet&) {
  if (Configurado()) CarregarAtividadesDoFluxo();
}

// In normal mode a newly posted link has no activities on show yet and they are read now. In batch
// mode the grid is emptied instead.
void TnKivDMProcedimentoFluxo::nClientDataSetAfterPost(TnClientDataSet&) {
  if (EhLote()) LimparGridAtividades();
  else CarregarAtividadesDoFluxo();
}

// Emptying the grid here is what lets nClientDataSetAfterRefresh read the activities again; with
// rows left in it the load would return early.
void TnKivDMProcedimentoFluxo::nClientDataSetBeforeRefresh(TnClientDataSet&) { LimparGridAtividades(); }

// the row current after a refresh may be the one shown before: its activities are read again
void TnKivDMProcedimentoFluxo::nClientDataSetAfterRefresh(TnClientDataSet&) { CarregarAtividadesDoFluxo(); }

// Called from many events, so it must be cheap and harmless to repeat: it returns unless there is
// a grid, a current link at rest in browse state and no rows shown for it. While a link is being
// typed its FLUXOID may still change, so nothing is read.
void TnKivDMProcedimentoFluxo::CarregarAtividadesDoFluxo() {
  TnDMClientDataSet* grid = GridAtividades();
  const TnClientDataSet& c = nClientDataSet();
  if (!grid || !c.Active() || c.IsEmpty() || c.State() != TnDataSetState::dsBrowse) return;
  TnClientDataSet& g = grid->nClientDataSet();
  // the grid shows the current flow's rows only: a flow read once is not read again
  if (!g.Active() || !g.IsEmpty()) return;
  const qint64 fluxo = c.FieldByName(QStringLiteral("FLUXOID")).AsLargeInt();
  TnKivAtividadeList atividades = AtividadesDAO().GetAtividadesDoFluxo(fluxo);
  // Each text goes through Cortar with the size of its own field, so a long value fits its column:
  // 100 for ATIVIDADE and RESPONSAVEIS, 50 for TIPO and AMBITO, 150 for FREQUENCIA.
  const auto texto = [&g](const char* ACampo, const QString& AValor) {
    TnField& f = g.FieldByName(QString::fromLatin1(ACampo));
    f.SetAsString(Nkivcadastros::Cortar(AValor, f.Size()));
  };
  TnControlesDesligadosEscopo controles(g);
  try {
    grid->ExecutarComMestrePendente([&] {
      for (const auto& a : atividades) {
        g.Append();
        // FLUXOID and PROCEDIMENTOID are not set in this loop; they are the grid's detail keys and
        // belong to the link with the current flow row.
        g.FieldByName(QStringLiteral("ATIVIDADEID")).SetAsLargeInt(a->Id);
        texto("ATIVIDADE", a->Nome);
        texto("TIPO", a->Tipo);
        texto("AMBITO", a->Ambito);
        // Sporadic wins over a periodicity when an activity has both, and one with neither gets an
        // empty frequency.
        texto("FREQUENCIA", a->Esporadico ? QStringLiteral("Esporádica")
                            : a->Periodicidade ? TnKivUtilitariosAtividades::MontarFrequencia(*a->Periodicidade)
                                               : QString());
        // Empty names are dropped before joining, so that "A", "" and "B" give "A, B" and not "A,
        // , B".
        QStringList nomes = a->ResponsaveisNomes;
        nomes.removeAll(QString());
        texto("RESPONSAVEIS", nomes.join(QStringLiteral(", ")));
        g.Post();
      }
    });
    // The appended rows are folded into the base data, so the grid has no pending changes to save.
    // The cursor then goes back to the first activity.
    g.MergeChangeLog();
    g.First();
  } catch (...) {
    // A half-filled row is cancelled so that the grid does not stay in insert state, and the error
    // still reaches the caller.
    if (g.State() == TnDataSetState::dsInsert) g.Cancel();
    throw;
  }
}

void TnKivDMProcedimentoFluxo::LimparGridAtividades() {
  if (TnDMClientDataSet* grid = GridAtividades()) grid->EsvaziarDados();
}

void TnKivDMProcedimentoFluxo::HabilitarGridAtividades() {
  if (TnDMClientDataSet* grid = GridAtividades()) {
    grid->nClientDataSet().EnableControls();
    grid->SetControlesHabilitados(true);
  }
}

void TnKivDMProcedimentoFluxo::DesabilitarGridAtividades() {
  if (TnDMClientDataSet* grid = GridAtividades()) {
    grid->nClientDataSet().DisableControls();
    grid->SetControlesHabilitados(false);
  }
}

// Deletes the rows with the controls off, then empties the grid by hand, so that activities of a
// removed link do not stay on show.
void TnKivDMProcedimentoFluxo::RemoverTodosFluxos() {
  TnClientDataSet& c = nClientDataSet();
  TnKivUtilitarios::DisableAndExecCds(c, [&] { Nkivcadastros::ExcluirTodas(c); });
  LimparGridAtividades();
}

// Adds flows in one of two ways: normal mode writes the links directly and refreshes, while batch
// mode only appends rows to this dataset.
void TnKivDMProcedimentoFluxo::InserirFluxos() {
  TnDMClientDataSet* mestre = DmMaster();
  if (!mestre) return;
  // a procedure still being typed is saved first; without a procedure there is nothing to add to
  const TnDataSetState s = mestre->nClientDataSet().State();
  // The links need the id of a saved procedure. If saving fails or is refused, nothing is added.
  if (s == TnDataSetState::dsInsert || s == TnDataSetState::dsEdit) {
    if (!mestre->Gravar()) return;
  }
  if (!TnDMClientDataSetHelper::CanInsertDetails(*mestre)) return;
  const qint64 proc = mestre->FieldByName(QStringLiteral("ID")).AsLargeInt();
  TnClientDataSet& c = nClientDataSet();
  if (!EhLote()) {
    const QString escolha = TnKivUtilConsultas::ConsultarFluxosForaDoProcedimento(proc);
    if (escolha.trimmed().isEmpty()) return;
    // Held until the return below, so it covers both the linking and the refresh.
    const TnEscritorEscopo escritor(NkivEscritores::CadastroProcedimentos);
    UtilDuplicacao().AssociarFluxosNoProcedimento(proc, escolha);
    // The links were written outside this dataset, so it has to be read again to show them. The
    // refresh events also renew the activities grid.
    TnKivUtilitarios::DisableAndExecCds(c, [this] { Refresh(); });
    return;
  }
  // a batch alteration gathers the flows in the grid, each once; nothing is written
  const QString escolha = TnKivUtilConsultas::ConsultarDCModal(QStringLiteral("TnKivDCKIVOFLUXOS"), QStringLiteral("ID"),
                                                               QString());
  if (escolha.trimmed().isEmpty()) return;
  // The look-up here offers flows already gathered too, so each id is searched for first. With 12
  // in the grid, a choice of "12; ;30" skips 12 as present, skips the blank piece and appends 30.
  TnKivUtilitarios::DisableAndExecCds(c, [&] {
    for (const QString& peca : escolha.split(u';', Qt::SkipEmptyParts)) {
      if (peca.trimmed().isEmpty()) continue;
      const qint64 id = peca.trimmed().toLongLong();
      if (c.Locate(QStringLiteral("PROCEDIMENTOID;FLUXOID"), {proc, id})) continue;
      c.Append();
      c.FieldByName(QStringLiteral("FLUXOID")).SetAsLargeInt(id);
      c.Post();
    }
  });
}

// The statement is there for its column types. The cast lengths match the Size of the fields
// below, which is also where the filling code cuts its texts, so change them together.
// PROCEDIMENTOID is FLUXOID under another name, which gives the key column its type.
TnKivDCAtividadesProcedimentoFluxo::TnKivDCAtividadesProcedimentoFluxo() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "select t_t.FLUXOID, t_t.ATIVIDADEID, cast('' as varchar(100)) ATIVIDADE, "
                                    "cast('' as varchar(50)) TIPO, cast('' as varchar(50)) AMBITO, cast('' as "
                                    "varchar(150)) FREQUENCIA, cast('' as varchar(100)) RESPONSAVEIS, t_t.FLUXOID "
                                    "PROCEDIMENTOID from KIVOFLUXOATIVIDADES t_t where 1=0"),
                                .Caption = QStringLiteral("Atividades do fluxo")}));
  AddCampo({.FieldName = "FLUXOID", .Tipo = TnTipoCampoCad::LargeInt, .Visible = false});
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código"});
  AddCampo({.FieldName = "ATIVIDADE", .Size = 100, .DisplayLabel = "Atividade"});
  AddCampo({.FieldName = "TIPO", .Size = 50, .DisplayLabel = "Tipo"});
  AddCampo({.FieldName = "AMBITO", .Size = 50, .DisplayLabel = "Âmbito"});
  AddCampo({.FieldName = "FREQUENCIA", .Size = 150, .DisplayLabel = "Frequência"});
  AddCampo({.FieldName = "RESPONSAVEIS", .Size = 100, .DisplayLabel = "Responsáveis Execução"});
  AddCampo({.FieldName = "PROCEDIMENTOID", .Tipo = TnTipoCampoCad::LargeInt, .Visible = false});
}
