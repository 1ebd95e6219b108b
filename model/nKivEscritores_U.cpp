/*
 * Declares, as constants built at program start, what the operations on the KIVO tables lock and
 * write. A TnEscritor joins a name and a description to its locks (level and table, in order), the
 * tables it writes and, for a registration screen, the data module classes that save through it.
 * Small functions supply the table lists that several writers share, so a table added to one of
 * them reaches the writers built from it. AlteracaoLote picks a batch writer by table name, and
 * ParesForaDaTabela lists the writer pairs left out of the two-desk table, each with its reason.
 */
#include "model/nKivEscritores_U.h"

#include "core/Nutiltexto_U.h"

using Nutiltexto::Latin1;

namespace NkivEscritores {

namespace {

// The module's own tables are written by its registered writers only.
[[maybe_unused]] const bool kGuardadas = (Nescritores::GuardarTabelas(QStringLiteral("KIVO")), true);
// The stored files: every writer stores files of its own, under ids of its own, linked in the same transaction, and
// removes only those no link names; another desk's file, committed with its link, is never seen without it.
[[maybe_unused]] const bool kArquivos =
    (Nescritores::TabelaSemEncontro(QStringLiteral("KIVOARQUIVOS"),
                                    QStringLiteral("cada escritor grava arquivos novos, de ids seus, com o seu vínculo "
                                                   "na mesma transação, e só exclui os que nenhum vínculo cita")),
     true);

using N = TnNivelTrava;
// These names must stay above the lists and writers below. Constants of one source file are built
// from top to bottom, and the functions here read them during that phase: Geracao calls
// Ocorrencias(), which would use a QString not yet constructed if kOcorrencias came later.
const QString kConfiguracao = QStringLiteral("KIVOCONFIGURACAO");
const QString kOcorrencias = QStringLiteral("KIVOATIVIDADEOCORRENCIAS");

// What a generation, a deactivation or a clearing writes of occurrences.
QStringList Ocorrencias(QStringList AMais = {}) {
  // Seven tables, followed by what the caller adds. Geracao passes one and gets eight; ChamadoNovo
  // passes the twelve of Copias() and gets nineteen. The caller must not pass a table already
  // among the seven, since nothing here removes duplicates.
  return QStringList{kOcorrencias,
                     QStringLiteral("KIVOOCORRENCIACHECKLIST"),
                     QStringLiteral("KIVOOCORRENCIARESP"),
                     QStringLiteral("KIVOOCORRENCIAPESQUISA"),
                     QStringLiteral("KIVOOCORRENCIAHISTORICOS"),
                     QStringLiteral("KIVOOCORRENCIAARQ"),
                     QStringLiteral("KIVOARQUIVOS")} +
         AMais;
}
// What a movement writes of the occurrences it moves.
QStringList Movimento() {
  // The tables of Ocorrencias() less KIVOOCORRENCIAPESQUISA: six instead of seven. A movement that
  // starts to write that table needs it added here, which also widens the batch movement, the
  // settlement and the help desk writers built on this list.
  return {kOcorrencias,
          QStringLiteral("KIVOOCORRENCIAHISTORICOS"),
          QStringLiteral("KIVOOCORRENCIACHECKLIST"),
          QStringLiteral("KIVOOCORRENCIARESP"),
          QStringLiteral("KIVOOCORRENCIAARQ"),
          QStringLiteral("KIVOARQUIVOS")};
}
// The rows of an activity (template or company copy).
QStringList LinhasAtividade() {
  // Neither the link to a flow (KIVOFLUXOATIVIDADES) nor the stored files (KIVOARQUIVOS) is
  // included. Writers that need them append them: ExclusaoCopiaAtividade adds both,
  // AdicaoAtividades just the link, CadastroAtividades just the files.
  return {QStringLiteral("KIVOATIVIDADES"),         QStringLiteral("KIVOATIVIDADEPERIOD"),
          QStringLiteral("KIVOATIVIDADECHECKLIST"), QStringLiteral("KIVOATIVIDADEIMPOSTOS"),
          QStringLiteral("KIVOATIVIDADEARQ"),       QStringLiteral("KIVOATIVIDADERESP"),
          QStringLiteral("KIVOATIVIDADEGRUPO")};
}
// The rows of a company copy of the catalogue: procedure, flows, activities.
QStringList Copias() {
  // Five tables for the procedure, the flows and their links, plus the seven of an activity:
  // twelve. The list is returned by value, so a writer that appends with << changes its own
  // temporary and not what the next writer receives. KIVOCONFIGURACAO is left to the caller, as
  // CriacaoConfiguracoes shows.
  return QStringList{QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("KIVOPROCEDIMENTOFLUXOS"),
                     QStringLiteral("KIVOFLUXOS"), QStringLiteral("KIVOFLUXORESP"),
                     QStringLiteral("KIVOFLUXOATIVIDADES")} +
         LinhasAtividade();
}

// The templates a copier copies from, heads of their copies (model/nKivTravas_U.h): procedures, flows, activities.
const QList<TnTravaEscritor> kModelos{{N::Cabeca, QStringLiteral("KIVOPROCEDIMENTOS")},
                                      {N::Cabeca, QStringLiteral("KIVOFLUXOS")},
                                      {N::Cabeca, QStringLiteral("KIVOATIVIDADES")}};
// Four locks, the configuration first and then procedures, flows and activities as heads. The
// configuration leads because two writers on one configuration must meet there before either reads
// what it decides by; with the templates first, they would already hold locks when they met.
QList<TnTravaEscritor> ConfiguracaoEModelos() { return QList<TnTravaEscritor>{{N::Cabeca, kConfiguracao}} + kModelos; }

// The configuration comes before the occurrences, as in kGeracao. Keeping one order in both lists
// means a generation and a deactivation of the same configuration queue at its row, instead of
// each holding what the other waits for.
const QList<TnTravaEscritor> kConfiguracaoEOcorrencias{{N::Cabeca, kConfiguracao}, {N::Registros, kOcorrencias}};
// A generation's: it also marks the activity copies it generated (their last generation's end), by ascending id.
const QList<TnTravaEscritor> kGeracao{
    {N::Cabeca, kConfiguracao}, {N::Registros, kOcorrencias}, {N::Registros, QStringLiteral("KIVOATIVIDADES")}};

}  // namespace

// ---- the calendar ----

const TnEscritor Geracao({
    .Nome = QStringLiteral("gerar-agenda"),
    .Descricao = QStringLiteral("\"Gerar Agenda\" (uma transação por configuração)"),
    .Travas = kGeracao,
    .Tabelas = Ocorrencias({QStringLiteral("KIVOATIVIDADES")}),
});

// Locks and tables are declared apart. Here KIVOCONFIGURACAO is both locked and written, while
// Geracao locks it without listing it among its tables. A change that makes a writer update a row
// it so far only locked must therefore extend Tabelas too.
const TnEscritor Desativacao({
    .Nome = QStringLiteral("desativar-configuracao"),
    .Descricao = QStringLiteral("\"Desativar Configuração\""),
    .Travas = kConfiguracaoEOcorrencias,
    .Tabelas = Ocorrencias({kConfiguracao}),
});

// Just the configuration row is locked and written. No occurrence table is listed, unlike in the
// deactivation, so bringing occurrences back in this step would need both Ocorrencias() and the
// occurrence lock, placed after the configuration as in kConfiguracaoEOcorrencias.
const TnEscritor Reativacao({
    .Nome = QStringLiteral("reativar-configuracao"),
    .Descricao = QStringLiteral("\"Reativar configuração\""),
    .Travas = {{N::Cabeca, kConfiguracao}},
    .Tabelas = {kConfiguracao},
});

// The templates are held as heads while their copies are made, so they must be locked before they
// are read. No configuration lock is declared, although KIVOCONFIGURACAO is one of the thirteen
// tables written; AdicaoFluxos, which extends a configuration that already exists, takes that lock
// first.
const TnEscritor CriacaoConfiguracoes({
    .Nome = QStringLiteral("criar-configuracoes"),
    .Descricao = QStringLiteral("\"Configurar Empresas\""),
    .Travas = kModelos,
    .Tabelas = Copias() << kConfiguracao,
});

// Works downwards: the configuration as head, then its procedure, flow and activity copies as
// rows. The tables are the twelve of Copias() plus the configuration and the stored files, since
// removing activity copies can leave files that no link names. No occurrence table is among these
// fourteen, so a deletion that also had to clear occurrences would need wider lists.
const TnEscritor ExclusaoConfiguracao({
    .Nome = QStringLiteral("excluir-configuracao"),
    .Descricao = QStringLiteral("\"Excluir configuração\""),
    .Travas = {{N::Cabeca, kConfiguracao}, {N::Registros, QStringLiteral("KIVOPROCEDIMENTOS")},
               {N::Registros, QStringLiteral("KIVOFLUXOS")}, {N::Registros, QStringLiteral("KIVOATIVIDADES")}},
    .Tabelas = Copias() << kConfiguracao << QStringLiteral("KIVOARQUIVOS"),
});

// The narrowest of the three deletions: configuration, then activity rows, with nine tables. The
// link table is needed because the flow's link has to go with the copy, and the files because the
// copy may have held the last link to one of them.
const TnEscritor ExclusaoCopiaAtividade({
    .Nome = QStringLiteral("excluir-copia-atividade"),
    .Descricao = QStringLiteral("Exclusão de uma cópia de atividade (janela da configuração)"),
    .Travas = {{N::Cabeca, kConfiguracao}, {N::Registros, QStringLiteral("KIVOATIVIDADES")}},
    .Tabelas = LinhasAtividade() << QStringLiteral("KIVOFLUXOATIVIDADES") << QStringLiteral("KIVOARQUIVOS"),
});

// Takes flows before activities, the same downward order as ExclusaoConfiguracao without its
// procedure step. The activity rows are locked as well because a flow copy is deleted together
// with activities under it; a lock on the flow alone would leave them open to another writer.
const TnEscritor ExclusaoCopiaFluxo({
    .Nome = QStringLiteral("excluir-copia-fluxo"),
    .Descricao = QStringLiteral("Exclusão de uma cópia de fluxo (janela da configuração)"),
    .Travas = {{N::Cabeca, kConfiguracao}, {N::Registros, QStringLiteral("KIVOFLUXOS")},
               {N::Registros, QStringLiteral("KIVOATIVIDADES")}},
    .Tabelas = Copias() << QStringLiteral("KIVOARQUIVOS"),
});

// The flow copy already exists, so its own table is not listed: the writer adds activity rows and
// their links, eight tables in all. The configuration is still locked first, ahead of the
// templates the new rows are copied from.
const TnEscritor AdicaoAtividades({
    .Nome = QStringLiteral("adicionar-atividades"),
    .Descricao = QStringLiteral("\"Adicionar atividades\" a uma cópia de fluxo"),
    .Travas = ConfiguracaoEModelos(),
    .Tabelas = LinhasAtividade() << QStringLiteral("KIVOFLUXOATIVIDADES"),
});

// Uses the whole of Copias() where AdicaoAtividades uses a part, because an added flow brings its
// activities along and also needs a link to the procedure in KIVOPROCEDIMENTOFLUXOS.
const TnEscritor AdicaoFluxos({
    .Nome = QStringLiteral("adicionar-fluxos"),
    .Descricao = QStringLiteral("\"Adicionar fluxos\" ao procedimento de uma configuração"),
    .Travas = ConfiguracaoEModelos(),
    .Tabelas = Copias(),
});

// The change is confined to the two link tables, activities within flows and flows within the
// procedure, so the flow and activity rows themselves are neither written nor locked. The
// configuration row is the single lock, and puts two windows on one configuration in turn.
const TnEscritor ClassificacaoConfiguracao({
    .Nome = QStringLiteral("classificar-configuracao"),
    .Descricao = QStringLiteral("\"Classificação\" das atividades ou dos fluxos na janela da configuração"),
    .Travas = {{N::Cabeca, kConfiguracao}},
    .Tabelas = {QStringLiteral("KIVOFLUXOATIVIDADES"), QStringLiteral("KIVOPROCEDIMENTOFLUXOS")},
});

// Locks the configuration but no occurrence rows, since it adds occurrences rather than changing
// those that exist; Geracao needs both locks. Two desks adding the same activity on the same day
// leave two occurrences, and that is intended, as the reason in ParesForaDaTabela says.
const TnEscritor Esporadica({
    .Nome = QStringLiteral("atividade-esporadica"),
    .Descricao = QStringLiteral("\"Adicionar Atividade Esporádica\""),
    .Travas = {{N::Cabeca, kConfiguracao}},
    .Tabelas = Ocorrencias(),
});

// Takes no configuration lock, so movements under one configuration do not queue behind each other
// unless they touch the same occurrence. What is decided by the occurrence's state must be read
// after its row is locked, or another desk may change it in between.
const TnEscritor MovimentacaoOcorrencia({
    .Nome = QStringLiteral("movimentar-ocorrencia"),
    .Descricao = QStringLiteral("\"Movimentar Ocorrência\""),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = Movimento(),
});

// Same lock and same tables as the single movement, so the two meet on the occurrence rows they
// share. If one of them ever needs another table through Movimento(), the other receives it too.
const TnEscritor MovimentacaoLote({
    .Nome = QStringLiteral("movimentar-lote"),
    .Descricao = QStringLiteral("\"Movimentar ocorrências em lote\""),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = Movimento(),
});

// One writer covers the confirmation, the silent routine and the reopening, so its lists must suit
// all three: a table that just one of them needs still belongs here.
const TnEscritor ConfirmacaoBaixa({
    .Nome = QStringLiteral("confirmar-baixa"),
    .Descricao = QStringLiteral("\"Confirmar baixa de ocorrências de apuração de impostos\", também a de uma rotina "
                                "em modo silencioso, e a sua reabertura"),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = Movimento(),
});

// Only the history is written, yet the occurrence is locked: the note hangs on that row, and the
// lock keeps a movement or a clearing of the same occurrence from running at the same moment.
const TnEscritor NotasBaixa({
    .Nome = QStringLiteral("notas-baixa-automatica"),
    .Descricao = QStringLiteral("As notas de uma rotina de baixa automática no histórico das ocorrências de outros "
                                "responsáveis"),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = {QStringLiteral("KIVOOCORRENCIAHISTORICOS")},
});

// Uses Ocorrencias() and not Movimento(), because a clearing also has to reach
// KIVOOCORRENCIAPESQUISA, which a movement leaves alone. Unlike the deactivation it neither locks
// nor writes the configuration.
const TnEscritor LimpezaOcorrencias({
    .Nome = QStringLiteral("limpar-ocorrencias"),
    .Descricao = QStringLiteral("\"Limpar Ocorrências da Agenda\""),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = Ocorrencias(),
});

// ---- the help desk ----

const TnEscritor ChamadoNovo({
    .Nome = QStringLiteral("chamado-novo"),
    .Descricao = QStringLiteral("Atendimento, chamado novo (\"Call.Create\"), e o modelo da categoria que não tem um"),
    .Travas = ConfiguracaoEModelos(),
    .Tabelas = Ocorrencias(Copias()),
});

// A help desk call is kept as an occurrence, so a comment uses the lock and tables of a movement.
// It therefore takes its turn with a movement of that same occurrence made from the calendar.
const TnEscritor ChamadoComentario({
    .Nome = QStringLiteral("chamado-comentario"),
    .Descricao = QStringLiteral("Atendimento, comentário (\"Call.AddComment\")"),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = Movimento(),
});

// The lists equal those of ChamadoComentario, so a comment and a change of status on one call go
// through the same occurrence row, one after the other.
const TnEscritor ChamadoSituacao({
    .Nome = QStringLiteral("chamado-situacao"),
    .Descricao = QStringLiteral("Atendimento, situação e encerramento (\"Call.New\", \"Call.Answered\", \"Call.Closed\"...)"),
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = Movimento(),
});

// Travas is left out and keeps its default. The categories' registration screen,
// CadastroCategoriasAtendimento, writes this same table, also without a declared lock.
const TnEscritor SincronizacaoCategorias({
    .Nome = QStringLiteral("sincronizar-categorias"),
    .Descricao = QStringLiteral("\"Sincronizar Categorias\" do atendimento"),
    .Tabelas = {QStringLiteral("KIVOVEXTACATEGORIA")},
});

// ---- the batch alterations ("Alterar ... em Lote", "Gravar") ----

// The configurations of the copies, the template changed and those it copies in, then the copies, ascending id,
// with everything that hangs on them (one statement joins them: procedures' flows, flows' activities).
QList<TnTravaEscritor> TravasLote(const QString& ACopias) {
  // Seven locks: the four of ConfiguracaoEModelos(), the copies being altered, then the other two
  // catalogue tables as rows. For KIVOFLUXOS the last three are KIVOFLUXOS, KIVOPROCEDIMENTOS,
  // KIVOATIVIDADES. A table appears twice on purpose, once as a template head and once as copy
  // rows, because the two levels concern different rows.
  QList<TnTravaEscritor> r = ConfiguracaoEModelos() << TnTravaEscritor{N::Registros, ACopias};
  // The table already appended is skipped so that it is not listed twice at the row level. The
  // comparison is case-sensitive, unlike the one in AlteracaoLote, so callers must pass the name
  // in capitals; a lower-case name would match none of the three and give eight locks.
  for (const char* t : {"KIVOPROCEDIMENTOS", "KIVOFLUXOS", "KIVOATIVIDADES"})
    if (ACopias != Latin1(t)) r << TnTravaEscritor{N::Registros, QString::fromLatin1(t)};
  return r;
}

// The three batch writers share the same thirteen tables, Copias() plus the stored files, and
// differ in their locks alone. Here the last three are KIVOATIVIDADES, KIVOPROCEDIMENTOS,
// KIVOFLUXOS: the altered activities lead, and what joins them follows.
const TnEscritor AlteracaoLoteAtividades({
    .Nome = QStringLiteral("alteracao-lote-atividades"),
    .Descricao = QStringLiteral("\"Alterar Atividades em Lote\""),
    .Travas = TravasLote(QStringLiteral("KIVOATIVIDADES")),
    .Tabelas = Copias() << QStringLiteral("KIVOARQUIVOS"),
});

const TnEscritor AlteracaoLoteFluxos({
    .Nome = QStringLiteral("alteracao-lote-fluxos"),
    .Descricao = QStringLiteral("\"Alterar Fluxos em Lote\""),
    .Travas = TravasLote(QStringLiteral("KIVOFLUXOS")),
    .Tabelas = Copias() << QStringLiteral("KIVOARQUIVOS"),
});

// With procedures as the altered copies, the row locks come out in plain downward order:
// KIVOPROCEDIMENTOS, KIVOFLUXOS, KIVOATIVIDADES.
const TnEscritor AlteracaoLoteProcedimentos({
    .Nome = QStringLiteral("alteracao-lote-procedimentos"),
    .Descricao = QStringLiteral("\"Alterar Procedimentos em Lote\""),
    .Travas = TravasLote(QStringLiteral("KIVOPROCEDIMENTOS")),
    .Tabelas = Copias() << QStringLiteral("KIVOARQUIVOS"),
});

// Returns a reference to one of the constants above, never a copy, so the caller may keep it and
// compare its address, which is how ParesForaDaTabela identifies writers.
const TnEscritor& AlteracaoLote(const QString& ATabelaCopias) {
  if (ATabelaCopias.compare(QStringLiteral("KIVOFLUXOS"), Qt::CaseInsensitive) == 0) return AlteracaoLoteFluxos;
  if (ATabelaCopias.compare(QStringLiteral("KIVOPROCEDIMENTOS"), Qt::CaseInsensitive) == 0) return AlteracaoLoteProcedimentos;
  // The fallback for every other name, an empty or unknown one included, and not just for
  // KIVOATIVIDADES. A fourth kind of copy would silently run under the activities' writer until it
  // gets a test of its own above.
  return AlteracaoLoteAtividades;
}

// ---- the repair tools ----

const TnEscritor RecriarRegistrosOriginais({
    .Nome = QStringLiteral("recriar-registros-originais"),
    .Descricao = QStringLiteral("\"Ajustar estrutura de fluxos/atividades padrões\" (recria os modelos que faltam)"),
    // the copies it links to the templates it recreates, changed one by one
    .Travas = {{N::Registros, QStringLiteral("KIVOPROCEDIMENTOS")}, {N::Registros, QStringLiteral("KIVOFLUXOS")},
               {N::Registros, QStringLiteral("KIVOATIVIDADES")}},
    .Tabelas = Copias() + QStringList{QStringLiteral("KIVOPERIODICIDADES"), QStringLiteral("KIVORESPONSAVEIS"),
                                      QStringLiteral("KIVOCLASSIFICACOES")},
});

// No row is locked: the single entry has level Nenhum. The reason given in ParesForaDaTabela
// explains what keeps two runs apart, the turn to number (TravarNumeracao), which makes the second
// wait for the first.
const TnEscritor AjustarClassificacoes({
    .Nome = QStringLiteral("ajustar-classificacoes"),
    .Descricao = QStringLiteral("\"Ajustar Classificações de Atividades\" (estrutura antiga)"),
    .Travas = {{N::Nenhum, QStringLiteral("KIVOCLASSIFICACOES")}},
    .Tabelas = {QStringLiteral("KIVOCLASSIFICACOES"), QStringLiteral("KIVOFLUXOATIVIDADES")},
});

// ---- the permission groups ----

const TnEscritor CadastroGruposPermissao({
    .Nome = QStringLiteral("cadastro-grupos-permissao"),
    .Descricao = QStringLiteral("\"Grupos de Permissão\": \"Gravar\" e \"Excluir\""),
    .Travas = {{N::Nenhum, QStringLiteral("KIVOGRUPOUSU")}, {N::Cabeca, QStringLiteral("KIVOGRUPOUSU")}},
    .Tabelas = {QStringLiteral("KIVOGRUPOUSU"), QStringLiteral("KIVOGRUPOUSUUSUARIO"), QStringLiteral("KIVOGRUPOUSUFLUXO"),
                QStringLiteral("KIVOGRUPOUSUESTAB")},
    .Cadastros = {QStringLiteral("TnKivDMGrupoUsu"), QStringLiteral("TnKivDMKIVOGRUPOUSUUSUARIO"),
                  QStringLiteral("TnKivDMGrupoUsuFluxo"), QStringLiteral("TnKivDMGrupoUsuEstab")},
});

// Writes the three membership tables but not the group, whose row it locks as head.
// CadastroGruposPermissao takes the same head, so members are not added without regard to a
// deletion of their group. KIVOGRUPOUSU would have to join Tabelas if an insertion ever updated
// the group itself.
const TnEscritor IncluirMembrosGrupoPermissao({
    .Nome = QStringLiteral("incluir-membros-grupo-permissao"),
    .Descricao = QStringLiteral("\"Inserir Usuário\", \"Inserir Fluxos\" e \"Inserir Empresas\" de um grupo de permissões"),
    .Travas = {{N::Cabeca, QStringLiteral("KIVOGRUPOUSU")}},
    .Tabelas = {QStringLiteral("KIVOGRUPOUSUUSUARIO"), QStringLiteral("KIVOGRUPOUSUFLUXO"), QStringLiteral("KIVOGRUPOUSUESTAB")},
});

// Unlike the insertion of members, this creates a group, so KIVOGRUPOUSU is also written. The
// locks match those of CadastroGruposPermissao in content and order, the Nenhum entry before the
// head; keep the two lists alike.
const TnEscritor CopiaGrupoPermissoes({
    .Nome = QStringLiteral("duplicar-grupo-permissao"),
    .Descricao = QStringLiteral("\"Duplicar Permissões Fluxos e Empresas\""),
    .Travas = {{N::Nenhum, QStringLiteral("KIVOGRUPOUSU")}, {N::Cabeca, QStringLiteral("KIVOGRUPOUSU")}},
    .Tabelas = {QStringLiteral("KIVOGRUPOUSU"), QStringLiteral("KIVOGRUPOUSUUSUARIO"), QStringLiteral("KIVOGRUPOUSUFLUXO"),
                QStringLiteral("KIVOGRUPOUSUESTAB")},
});

// ---- the catalogue's screens ----

const TnEscritor CadastroAtividades({
    .Nome = QStringLiteral("cadastro-atividades"),
    .Descricao = QStringLiteral("\"Atividades\": \"Gravar\" e \"Excluir\" de modelos (e das cópias editadas ali)"),
    // a template being deleted, as a head of its copies; a row saved, at its own level
    .Travas = {{N::Cabeca, QStringLiteral("KIVOATIVIDADES")}, {N::Registros, QStringLiteral("KIVOATIVIDADES")}},
    .Tabelas = LinhasAtividade() << QStringLiteral("KIVOARQUIVOS"),
    .Cadastros = {QStringLiteral("TnKivDMKIVOATIVIDADES"), QStringLiteral("TnKivDMATIVIDADECHECKLIST"),
                  QStringLiteral("TnKivDMAtividadeImposto"), QStringLiteral("TnKivDMKivoAtividadePeriod"),
                  QStringLiteral("TnKivDMAtividadeArq"), QStringLiteral("TnKivDMArquivo"),
                  QStringLiteral("TnKivDMAtividadeGrupo"), QStringLiteral("TnKivDMAtividadeResp")},
});

// KIVOATIVIDADES is locked but not written: linking an activity adds a row to KIVOFLUXOATIVIDADES,
// and the head lock guards the activity meanwhile. KIVOFLUXOS appears at two levels because
// inserting activities holds the flow as a head, while saving a flow locks it as a row.
const TnEscritor CadastroFluxos({
    .Nome = QStringLiteral("cadastro-fluxos"),
    .Descricao = QStringLiteral("\"Fluxos\": \"Gravar\" e \"Excluir\""),
    // "Inserir Atividades": the flow, then the activities it links, as heads
    .Travas = {{N::Cabeca, QStringLiteral("KIVOFLUXOS")},
               {N::Cabeca, QStringLiteral("KIVOATIVIDADES")},
               {N::Registros, QStringLiteral("KIVOFLUXOS")}},
    .Tabelas = {QStringLiteral("KIVOFLUXOS"), QStringLiteral("KIVOFLUXORESP"), QStringLiteral("KIVOFLUXOATIVIDADES")},
    .Cadastros = {QStringLiteral("TnKivDMKIVOFLUXOS"), QStringLiteral("TnKivDMFluxoResp"),
                  QStringLiteral("TnKivDMFLUXOATIVIDADES")},
});

// The same pattern one level up: KIVOFLUXOS is locked for the link and not written, and
// KIVOPROCEDIMENTOS appears both as head and as row. The order runs from the owner to what it
// links, as in CadastroFluxos.
const TnEscritor CadastroProcedimentos({
    .Nome = QStringLiteral("cadastro-procedimentos"),
    .Descricao = QStringLiteral("\"Procedimentos\": \"Gravar\" e \"Excluir\""),
    // "Inserir Fluxos": the procedure, then the flows it links, as heads
    .Travas = {{N::Cabeca, QStringLiteral("KIVOPROCEDIMENTOS")},
               {N::Cabeca, QStringLiteral("KIVOFLUXOS")},
               {N::Registros, QStringLiteral("KIVOPROCEDIMENTOS")}},
    .Tabelas = {QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("KIVOPROCEDIMENTOFLUXOS")},
    .Cadastros = {QStringLiteral("TnKivDMKivoProcedimentos"), QStringLiteral("TnKivDMProcedimentoFluxo")},
});

// No lock is declared. Two desks on one record are kept apart by the check described in
// ParesForaDaTabela: the row saved is compared field by field with what the screen read. The other
// small registration screens without Travas follow the same rule.
const TnEscritor CadastroDepartamentos({
    .Nome = QStringLiteral("cadastro-departamentos"),
    .Descricao = QStringLiteral("\"Departamentos\": \"Gravar\" e \"Excluir\""),
    .Tabelas = {QStringLiteral("KIVODEPARTAMENTOS")},
    .Cadastros = {QStringLiteral("TnKivDMDepartamento")},
});

const TnEscritor CadastroAmbitos({
    .Nome = QStringLiteral("cadastro-ambitos"),
    .Descricao = QStringLiteral("\"Âmbitos\": \"Gravar\" e \"Excluir\""),
    .Tabelas = {QStringLiteral("KIVOAMBITOTIPOS")},
    .Cadastros = {QStringLiteral("TnKivDMAMBITO")},
});

const TnEscritor CadastroTiposAtividade({
    .Nome = QStringLiteral("cadastro-tipos-atividade"),
    .Descricao = QStringLiteral("\"Tipos de Atividade\": \"Gravar\" e \"Excluir\""),
    .Tabelas = {QStringLiteral("KIVOATIVIDADETIPOS")},
    .Cadastros = {QStringLiteral("TnKivDMATIVIDADETIPO")},
});

// KIVOATIVIDADERESP is also one of the activities' tables in LinhasAtividade(), and its module
// class belongs to CadastroAtividades. It is listed here because this writer changes it too, so a
// change to that table has to consider both screens.
const TnEscritor CadastroGrupos({
    .Nome = QStringLiteral("cadastro-grupos"),
    .Descricao = QStringLiteral("\"Grupos\" de funcionários: \"Gravar\", \"Excluir\" e \"Inserir Usuários\""),
    .Tabelas = {QStringLiteral("KIVOGRUPOS"), QStringLiteral("KIVOGRUPOFUNCIONARIOS"), QStringLiteral("KIVOATIVIDADERESP")},
    .Cadastros = {QStringLiteral("TnKivDMGrupo"), QStringLiteral("TnKivDMGrupoFuncionario")},
});

// The options are a single row that the database guards against being created twice; the two
// category tables hang beside it. That is why its entry in ParesForaDaTabela adds a second reason
// to the usual one.
const TnEscritor CadastroOpcoesEscritorio({
    .Nome = QStringLiteral("cadastro-opcoes-escritorio"),
    .Descricao = QStringLiteral("\"Opções e Definições Gerais Kivo\": \"Gravar\""),
    .Tabelas = {QStringLiteral("KIVOESCRITORIOSETTING"), QStringLiteral("KIVOSETTINGSCATEGFLUXO"),
                QStringLiteral("KIVOSETTINGSCATEGGRUPO")},
    .Cadastros = {QStringLiteral("TnKivDMKIVOESCRITORIOSETTING"), QStringLiteral("TnKivDMKIVOSETTINGSCATEGFLUXO"),
                  QStringLiteral("TnKivDMKIVOSETTINGSCATEGGRUPO")},
});

const TnEscritor CadastroCategoriasAtendimento({
    .Nome = QStringLiteral("cadastro-categorias-atendimento"),
    .Descricao = QStringLiteral("Categorias do atendimento: \"Gravar\" e \"Excluir\""),
    .Tabelas = {QStringLiteral("KIVOVEXTACATEGORIA")},
    .Cadastros = {QStringLiteral("TnKivDMKIVOVEXTACATEGORIA")},
});

const TnEscritor CadastroConfiguracoes({
    .Nome = QStringLiteral("cadastro-configuracoes"),
    .Descricao = QStringLiteral("\"Configurações de Empresas\", o registro que as consultas personalizadas leem: "
                                "\"Gravar\""),
    // the configuration row it saves, at the heads' level, where its update locks it
    .Travas = {{N::Cabeca, kConfiguracao}},
    .Tabelas = {kConfiguracao},
    .Cadastros = {QStringLiteral("TnKivDMKIVOCONFIGURACAO")},
});

const TnEscritor CadastroOcorrencias({
    .Nome = QStringLiteral("cadastro-ocorrencias"),
    .Descricao = QStringLiteral("\"Ocorrências de Atividades\" e os seus checklists, históricos, responsáveis e "
                                "documentos, os registros que as suas consultas abrem: \"Gravar\" e \"Excluir\""),
    // the occurrence row it saves, at the occurrences' level, where its update locks it
    .Travas = {{N::Registros, kOcorrencias}},
    .Tabelas = {kOcorrencias, QStringLiteral("KIVOOCORRENCIACHECKLIST"), QStringLiteral("KIVOOCORRENCIAHISTORICOS"),
                QStringLiteral("KIVOOCORRENCIARESP"), QStringLiteral("KIVOOCORRENCIAPESQUISA")},
    .Cadastros = {QStringLiteral("TnKivDMKIVOATIVIDADEOCORRENCIAS"), QStringLiteral("TnKivDMKIVOOCORRENCIACHECKLIST"),
                  QStringLiteral("TnKivDMKIVOOCORRENCIAHISTORICOS"), QStringLiteral("TnKivDMOcorrenciaResp"),
                  QStringLiteral("TnKivDMKIVOOCORRENCIAPESQUISA")},
});

const TnEscritor CadastroMenus({
    .Nome = QStringLiteral("cadastro-menus"),
    .Descricao = QStringLiteral("\"Menus Korvane\" e as atividades associadas a eles"),
    .Tabelas = {QStringLiteral("KIVOKORVANEMENU"), QStringLiteral("KIVOKORVANEMENUATIV")},
    .Cadastros = {QStringLiteral("TnKivDMKIVOKORVANEMENU"), QStringLiteral("TnKivDMKIVOKORVANEMENUATIV")},
});

// ---- the agenda ----

const TnEscritor ConfiguracaoAgenda({
    .Nome = QStringLiteral("configuracao-agenda"),
    .Descricao = QStringLiteral("Configurações salvas da agenda: gravar, excluir, renomear a pasta"),
    .Tabelas = {QStringLiteral("KIVOAGENDACONFIGURACAO"), QStringLiteral("KIVOAGENDACONFATIVIDADES"),
                QStringLiteral("KIVOAGENDACONFFLUXOS"), QStringLiteral("KIVOAGENDACONFIGFUNC"),
                QStringLiteral("KIVOAGENDACONFIGFUNCACESSO")},
});

// ---- a new database ----

const TnEscritor DadosExemplo({
    .Nome = QStringLiteral("dados-exemplo"),
    .Descricao = QStringLiteral("O escritório de exemplo de um banco novo: catálogo, agenda, atendimento"),
    .Travas = kGeracao,
    .Tabelas = Ocorrencias(Copias()) +
               QStringList{kConfiguracao,
                           QStringLiteral("KIVOESCRITORIOSETTING"),
                           QStringLiteral("KIVODEPARTAMENTOS"),
                           QStringLiteral("KIVOAMBITOTIPOS"),
                           QStringLiteral("KIVOATIVIDADETIPOS"),
                           QStringLiteral("KIVOGRUPOS"),
                           QStringLiteral("KIVOGRUPOFUNCIONARIOS"),
                           QStringLiteral("KIVOGRUPOUSU"),
                           QStringLiteral("KIVOGRUPOUSUUSUARIO"),
                           QStringLiteral("KIVOGRUPOUSUFLUXO"),
                           QStringLiteral("KIVOGRUPOUSUESTAB"),
                           QStringLiteral("KIVOVEXTACATEGORIA"),
                           QStringLiteral("KIVOSETTINGSCATEGFLUXO"),
                           QStringLiteral("KIVOSETTINGSCATEGGRUPO"),
                           QStringLiteral("KIVOAGENDACONFIGURACAO"),
                           QStringLiteral("KIVOAGENDACONFATIVIDADES"),
                           QStringLiteral("KIVOAGENDACONFFLUXOS"),
                           QStringLiteral("KIVOAGENDACONFIGFUNC"),
                           QStringLiteral("KIVOAGENDACONFIGFUNCACESSO"),
                           QStringLiteral("KIVOKORVANEMENU"),
                           QStringLiteral("KIVOKORVANEMENUATIV")},
    .SemOutraMesa = QStringLiteral("escrito com o banco novo, na mesma transação que o cria, antes que outra mesa o "
                                   "abra"),
});

// Gives the pairs of writers not run against each other, with the reason for each. A null second
// writer goes with reasons that leave the first one out as a whole, as for the repair tools. The
// list is built on the first call and lives until the program ends, so the reference stays valid.
const QList<TnParForaDaTabela>& ParesForaDaTabela() {
  // a registration screen beside itself: each row saved is held to what the screen read, field by field
  // (TnEscritaTabela), as the framework's test of two desks editing one record shows for every screen
  const QString mesmaTela = QStringLiteral(
      "a mesma tela em duas mesas: cada registro gravado é conferido campo a campo com o que a tela leu "
      "(TnEscritaTabela); o teste do framework de duas mesas editando um registro vale para todas as telas");
  // both lock the configuration row first, before anything they decide by: on one configuration the second waits
  // for the first's commit and reads what it wrote
  const QString outraConfiguracao = QStringLiteral(
      "as mesas da tabela trabalham em configurações diferentes (uma nunca gerada recebe fluxos e é excluída, a outra "
      "tem ocorrências); os dois travam antes a linha da configuração, e numa configuração só o segundo espera o "
      "primeiro e lê o que ele gravou");
  // Entries hold the addresses of the writers, so a writer must remain a single named constant; a
  // copy would not match. Each pair is written once, in one order. The ten entries with
  // outraConfiguracao are AdicaoFluxos and ExclusaoConfiguracao, each against the same five
  // writers.
  static const QList<TnParForaDaTabela> r{
      {&CadastroDepartamentos, &CadastroDepartamentos, mesmaTela},
      {&CadastroAmbitos, &CadastroAmbitos, mesmaTela},
      {&CadastroTiposAtividade, &CadastroTiposAtividade, mesmaTela},
      {&CadastroOpcoesEscritorio, &CadastroOpcoesEscritorio,
       mesmaTela + QStringLiteral("; e as opções, uma linha só, guardada pelo banco (a sua criação dupla tem teste "
                                  "próprio)")},
      {&CadastroMenus, &CadastroMenus, mesmaTela},
      {&CadastroCategoriasAtendimento, &CadastroCategoriasAtendimento, mesmaTela},
      // the copies of one configuration added to on the window of another: the configuration never generated is
      // the one flows are added to, and the one deleted
      {&AdicaoFluxos, &Esporadica, outraConfiguracao},
      {&AdicaoFluxos, &ClassificacaoConfiguracao, outraConfiguracao},
      {&AdicaoFluxos, &CriacaoConfiguracoes, outraConfiguracao},
      {&AdicaoFluxos, &ExclusaoCopiaFluxo, outraConfiguracao},
      {&AdicaoFluxos, &Reativacao, outraConfiguracao},
      {&ExclusaoConfiguracao, &Esporadica, outraConfiguracao},
      {&ExclusaoConfiguracao, &ClassificacaoConfiguracao, outraConfiguracao},
      {&ExclusaoConfiguracao, &CriacaoConfiguracoes, outraConfiguracao},
      {&ExclusaoConfiguracao, &ExclusaoCopiaFluxo, outraConfiguracao},
      {&ExclusaoConfiguracao, &Reativacao, outraConfiguracao},
      {&AlteracaoLoteProcedimentos, nullptr,
       QStringLiteral("o mesmo trabalho (TnKivAlteradorLoteAbstract::Aplicar: as configurações, os modelos e as cópias, "
                      "na mesma ordem, conferidas com a prévia) das alterações em lote de atividades e de fluxos, que a "
                      "tabela corre com cada escritor que encontram; deixada fora pelo tempo da tabela")},
      {&RecriarRegistrosOriginais, nullptr,
       QStringLiteral("ferramenta de reparo do administrador: numa transação só, cria com ids novos os modelos que "
                      "faltam às cópias e liga a eles só cópias sem modelo, que nenhuma tela mostra como modelo; deixada "
                      "fora pelo tempo da tabela (o seu teste é tests/tools/test_reparos_estrutura.cpp)")},
      {&AjustarClassificacoes, nullptr,
       QStringLiteral("ferramenta de reparo de bancos da estrutura antiga, que este programa não cria: o banco "
                      "da tabela, deste programa, não tem as suas tabelas; a vez de numerar (TravarNumeracao) põe duas "
                      "execuções em fila")},
      {&Esporadica, &Esporadica,
       QStringLiteral("duas ocorrências esporádicas de uma atividade no mesmo dia são duas que os usuários pediram (duas "
                      "admissões); a conferência de ocorrências repetidas da tabela não as distingue de uma geração "
                      "dupla. Cada uma trava a configuração antes de ler o que decide")},
      {&CadastroConfiguracoes, nullptr,
       QStringLiteral("um registro sem entrada no menu (aberto pela sua consulta; as consultas personalizadas só o "
                      "leem): a linha gravada é conferida campo a campo com o que a tela leu (TnEscritaTabela), e o "
                      "seu update espera quem trava a linha; depois de outro escritor que a mudou, a gravação é "
                      "recusada e nada é gravado. O teste do framework de duas mesas editando um registro vale para "
                      "todas as telas")},
      {&CadastroOcorrencias, nullptr,
       QStringLiteral("registros sem entrada no menu (abertos pelas suas consultas): cada linha gravada é conferida "
                      "campo a campo com o que a tela leu (TnEscritaTabela), e o seu update espera quem trava a linha; "
                      "depois de outro escritor que a mudou, a gravação é recusada e nada é gravado. O teste do "
                      "framework de duas mesas editando um registro vale para todas as telas")},
      {&ConfiguracaoAgenda, &ConfiguracaoAgenda,
       QStringLiteral("cada configuração salva é de um usuário: duas mesas gravam linhas novas, de ids seus, e só o "
                      "dono a altera ou exclui")},
  };
  return r;
}

}  // namespace NkivEscritores
