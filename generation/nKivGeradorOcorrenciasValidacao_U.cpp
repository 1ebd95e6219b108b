/*
 * Checks that the holiday tables cover a date's year and creates the document-search rows of new
 * occurrences. The two checks answer with a message for the user, or an empty text when generation
 * may go on. The two insert methods share one insert-select that differs only in its filter on
 * occurrence ids: one adds it to the caller's block for a list, the other executes it at once for
 * a range. Both need the occurrence rows to be in the table when the statement runs.
 */
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"

#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nComandoPreparado_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {
// Long id lists are cut so that no statement grows without bound.
constexpr int kIdsPorComandoPesquisa = 1000;
}  // namespace

QString TnKivGeradorOcorrenciasValidacao::ValidarDadosEscritorio(const QDate& ADataLimite) {
  const auto conf = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
  // A table with Id 0 counts as no table. This case has its own message because the user must
  // choose a table, whereas the next one concerns the dates inside it.
  if (!conf->TabelaFeriados || conf->TabelaFeriados->Id == 0)
    return QStringLiteral(
        "Para gerar a agenda, é necessário indicar uma Tabela de Feriados. Por favor, acesse o menu Configurações");
  if (!TnKivUtilitarios::TemDatasDoAno(conf->TabelaFeriados->Feriados, ADataLimite))
    return QStringLiteral(
        "Não foi possível gerar a ocorrência: a tabela de feriados informada no menu Configurações > Opções e "
        "Definições Gerais do Kivo não foi informada ou não possui os feriados do ano da data da geração. Por favor, "
        "informe outra tabela ou acesse o módulo \"Dornel\" (menu Cadastros/Tabelas de Feriados) para lançar os "
        "feriados faltantes.");
  return {};
}

// A null company, a company without a table and a table without dates in that year all end in the
// same message; a null company is shown with 0 for both numbers.
QString TnKivGeradorOcorrenciasValidacao::ValidarDadosEmpresa(const TnKivEmpresa* AEmpresa, const QDate& ADataLimite) {
  if (AEmpresa && AEmpresa->TabelaFeriados &&
      TnKivUtilitarios::TemDatasDoAno(AEmpresa->TabelaFeriados->Feriados, ADataLimite))
    return {};
  const QString descricao = AEmpresa && !AEmpresa->Descricao.isEmpty() ? AEmpresa->Descricao : QStringLiteral("selecionada");
  return QStringLiteral("Não foi possível gerar a ocorrência: a tabela de feriados da empresa ") + descricao +
         QStringLiteral(" (Empresa %1, Filial %2) não possui os feriados do ano da data da atividade.")
             .arg(AEmpresa ? AEmpresa->EmpresaId : 0)
             .arg(AEmpresa ? AEmpresa->EstabId : 0) +
         QStringLiteral("\n") +
         QStringLiteral("Por favor, acesse o módulo \"Dornel\" para lançar os feriados faltantes, através do menu "
                        "Cadastros/Tabelas de Feriados.") +
         QStringLiteral("\n") +
         QStringLiteral("Você também pode informar outra tabela de feriados para esta empresa, acessando o cadastro "
                        "da filial no menu Cadastros \\ Empresas e Filiais \\ Matriz / Filiais. ");
}

namespace {

// The search rows of the new occurrences: one per active search configured on the template of each occurrence's
// activity; the yes/no columns are one-character texts. AFiltroOcorrencias restricts ao.id. "+ao.atividadeid" keeps
// the occurrences' activity index out of the plan, so that the new occurrences are found by id instead of through
// every activity of the office.
QString SqlInsertOcorrenciaPesquisa(const QString& AFiltroOcorrencias) {
  // Searches hang on the template, hence the join by a.ownerid and not a.id. An activity whose
  // template has two active searches and one inactive gets two rows, each starting with concluido
  // '0'.
  return QStringLiteral(
             "insert into KIVOOCORRENCIAPESQUISA (codkatividadeocorrencia, codigopesquisa, concluido) "
             "select ao.id, ap.codigopesquisa, '0' from KIVOATIVIDADEPESQUISAPLOM ap "
             "join PESQUISA p on p.codigopesquisa = ap.codigopesquisa "
             "join PESQUISAKIVO pl on pl.codigopesquisa = ap.codigopesquisa "
             "join KIVOATIVIDADES a on a.ownerid = ap.codkatividade "
             "join KIVOATIVIDADEOCORRENCIAS ao on +ao.atividadeid = a.id "
             "where ") +
         AFiltroOcorrencias + QStringLiteral(" and pl.PESQUISAATIVA = ") +
         Nutil::ValorParaSQL(true, TnFieldType::ftBoolean);
}

}  // namespace

// Adds statements without executing the block, which remains the caller's task. A list of 2500 ids
// becomes three statements, for 1000, 1000 and 500 ids.
void TnKivGeradorOcorrenciasValidacao::AddSqlInsertOcorrenciaPesquisa(const QList<qint64>& AOcorrenciaIdList,
                                                                      TAutoExecBlockCommand& ABlock) {
  if (AOcorrenciaIdList.isEmpty() || !TnPlomUtils::Ativo()) return;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(AOcorrenciaIdList, kIdsPorComandoPesquisa))
    ABlock.Add(SqlInsertOcorrenciaPesquisa(TnKivUtilitarios::SqlIn(QStringLiteral("ao.id"), lote)));
}

// Both ends are included, so 5 to 5 covers one occurrence, and a minimum above the maximum writes
// nothing. The statement does not skip occurrences that already have search rows, so the range
// must hold new ones only.
void TnKivGeradorOcorrenciasValidacao::InserirOcorrenciaPesquisaFaixa(qint64 AIdMin, qint64 AIdMax) {
  if (AIdMin > AIdMax || !TnPlomUtils::Ativo()) return;
  TnComandoPreparado cmd(SqlInsertOcorrenciaPesquisa(QStringLiteral("ao.id between ? and ?")));
  cmd.Definir(0, AIdMin);
  cmd.Definir(1, AIdMax);
  cmd.Executar();
}
