#pragma once
// The module's writers: every job that writes the calendar's or the catalogue's rows, each an entry of the one
// registry of writers (db/nTravasEscrita_U.h) with what it locks in the program's lock order and the tables it writes.
// The job opens its transaction through its entry (NkivEscritores::Geracao.EmTransacao(...), or a TnEscritorEscopo
// around a job that begins and ends its own). The race table draws its pairs from these entries, the eight-desk
// soak its kinds of work, and README's table of writers is checked against them; a pair of writers the race table
// leaves out is written down here with its reason (ParesForaDaTabela).
#include "db/nTravasEscrita_U.h"

#include <QList>
#include <QString>

namespace NkivEscritores {

// ---- the calendar ----
extern const TnEscritor Geracao;             // "Gerar Agenda"
extern const TnEscritor Desativacao;         // "Desativar configuração"
extern const TnEscritor Reativacao;          // "Reativar configuração"
extern const TnEscritor CriacaoConfiguracoes;  // "Configurar Empresas"
extern const TnEscritor ExclusaoConfiguracao;  // "Excluir configuração"
extern const TnEscritor ExclusaoCopiaAtividade;  // an activity copy deleted on the configuration window
extern const TnEscritor ExclusaoCopiaFluxo;      // a flow copy deleted on the configuration window
extern const TnEscritor AdicaoAtividades;        // "Adicionar atividades" to a flow copy
extern const TnEscritor AdicaoFluxos;            // "Adicionar fluxos" to the procedure copy
extern const TnEscritor ClassificacaoConfiguracao;  // "Classificação" of a configuration's flows or activities
extern const TnEscritor Esporadica;              // "Adicionar Atividade Esporádica"
extern const TnEscritor MovimentacaoOcorrencia;  // "Movimentar Ocorrência"
extern const TnEscritor MovimentacaoLote;        // "Movimentar ocorrências em lote"
extern const TnEscritor ConfirmacaoBaixa;        // "Confirmar baixa de ocorrências de apuração de impostos"
extern const TnEscritor NotasBaixa;              // a routine's write-off notes on the occurrences of other users
extern const TnEscritor LimpezaOcorrencias;      // "Limpar Ocorrências da Agenda"
// ---- the help desk ----
extern const TnEscritor ChamadoNovo;             // "Call.Create"
extern const TnEscritor ChamadoComentario;       // "Call.AddComment"
extern const TnEscritor ChamadoSituacao;         // "Call.New", "Call.Answered", "Call.Closed"...
extern const TnEscritor SincronizacaoCategorias; // the help desk's categories brought from the portal

// ---- the batch alterations ----
extern const TnEscritor AlteracaoLoteAtividades;     // "Alterar Atividades em Lote"
extern const TnEscritor AlteracaoLoteFluxos;         // "Alterar Fluxos em Lote"
extern const TnEscritor AlteracaoLoteProcedimentos;  // "Alterar Procedimentos em Lote"
// The batch alteration of the copies kept in ATabelaCopias.
const TnEscritor& AlteracaoLote(const QString& ATabelaCopias);
// ---- the repair tools ----
extern const TnEscritor RecriarRegistrosOriginais;  // the templates missing recreated from their copies
extern const TnEscritor AjustarClassificacoes;      // "Ajustar Classificações de Atividades"
// ---- the permission groups ----
extern const TnEscritor CadastroGruposPermissao;  // their screen
extern const TnEscritor IncluirMembrosGrupoPermissao;  // its pickers of users, flows and companies
extern const TnEscritor CopiaGrupoPermissoes;     // "Duplicar Permissões Fluxos e Empresas"

// ---- the catalogue's screens (their "Gravar" and "Excluir") ----
extern const TnEscritor CadastroAtividades;   // "Atividades": templates, and copies edited there, with their rows
extern const TnEscritor CadastroFluxos;       // "Fluxos"
extern const TnEscritor CadastroProcedimentos;  // "Procedimentos"
extern const TnEscritor CadastroDepartamentos;  // "Departamentos"
extern const TnEscritor CadastroAmbitos;        // "Âmbitos"
extern const TnEscritor CadastroTiposAtividade;  // "Tipos de Atividade"
extern const TnEscritor CadastroGrupos;         // "Grupos" of staff, with their members
extern const TnEscritor CadastroOpcoesEscritorio;  // "Opções e Definições Gerais Kivo"
extern const TnEscritor CadastroCategoriasAtendimento;  // the help desk's categories
extern const TnEscritor CadastroConfiguracoes;  // "Configurações de Empresas", the custom queries' source
extern const TnEscritor CadastroOcorrencias;  // "Ocorrências de Atividades" and its details, opened from their consultations
extern const TnEscritor CadastroMenus;          // "Menus Korvane" and the activities associated with them
// ---- the agenda ----
extern const TnEscritor ConfiguracaoAgenda;     // the agenda's saved configurations, their folders
// ---- a new database ----
extern const TnEscritor DadosExemplo;           // the sample office's catalogue, calendar and help desk

// One pair of writers the race table does not race, and why; Outro null: Um with every writer.
struct TnParForaDaTabela {
  const TnEscritor* Um = nullptr;
  const TnEscritor* Outro = nullptr;
  QString Motivo;
};
const QList<TnParForaDaTabela>& ParesForaDaTabela();

}  // namespace NkivEscritores
