/*
 * Turns one agenda filter into the SQL text of the movements report and of its checklist rows;
 * running it is left to the caller. The movements class adds history and author to the base joins,
 * then extends the base query with a starting id, the order and a row limit. The checklist class
 * assembles its own statement from the inherited FROM and WHERE. Both work on the filter copy held
 * by the base class.
 */
#include "agenda/nKivGeradorSqlMovimentacao_U.h"

#include "db/Nutildb_U.h"

namespace {
// EHCOMENTARIOVEXTA is a one-character yes/no column.
QString TextoZero() { return Nutil::ValorParaSQL(QStringLiteral("0")); }
}  // namespace

QString TnKivGeradorSqlMovimentacoesOcorrencias::GetCamposSqlOcorrencias() const {
  // TEMPSTATUS.STATUSBANCO needs the join that the FROM adds only with AComStatus. The OH_ prefix
  // keeps the movement's ID, STATUSATEND and COMPLEMENTOSTATUS apart from the occurrence's own.
  // COALESCE makes a null flag '0', even for an occurrence without movements.
  return QStringLiteral(
             "KIVOATIVIDADEOCORRENCIAS.ID, KIVOATIVIDADEOCORRENCIAS.TITULO, KIVOATIVIDADES.NOME NOME_ATIVIDADE, "
             "KIVOATIVIDADEOCORRENCIAS.ATIVIDADEID, KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL, "
             "KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOINTERNO, KIVOATIVIDADEOCORRENCIAS.EDITADA, "
             "KIVOATIVIDADEOCORRENCIAS.REABERTA, KIVOATIVIDADEOCORRENCIAS.INFORMACOES, "
             "KIVOATIVIDADEOCORRENCIAS.DATAFINALIZACAO, TEMPSTATUS.STATUSBANCO, "
             "KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS, KIVOATIVIDADEOCORRENCIAS.COMPETENCIA, "
             "ESTAB.NOMEESTAB NOMEEMPRESA, KIVOFLUXOS.NOME NOME_FLUXO, KIVOATIVIDADEOCORRENCIAS.STATUS, "
             "KIVOATIVIDADEOCORRENCIAS.COMPLEMENTOSTATUS, "
             "OH.ID OH_ID, OH.ATIVIDADEOCORRENCIAID OH_ATIVIDADEOCORRENCIAID, OH.MOVIMENTACAOTIPO OH_MOVIMENTACAOTIPO, "
             "OH.ATUALIZACAOCHECKLIST OH_ATUALIZACAOCHECKLIST, OH.NOTA OH_NOTA, OH.USUARIOID OH_USUARIOID, "
             "OH.DATAATUALIZACAO OH_DATAATUALIZACAO, OH.RESPONSAVEISMARCADOS OH_RESPONSAVEISMARCADOS, "
             "OH.RESPONSAVEISDESMARCADOS OH_RESPONSAVEISDESMARCADOS, OH.ARQUIVOSINCLUIDOS OH_ARQUIVOSINCLUIDOS, "
             "OH.ARQUIVOSEXCLUIDOS OH_ARQUIVOSEXCLUIDOS, OH.STATUSDIFERENTE OH_STATUSDIFERENTE, "
             "COALESCE(OH.EHCOMENTARIOVEXTA, ") +
         TextoZero() +
         QStringLiteral(
             ") OH_EHCOMENTARIOVEXTA, OH.STATUSATEND OH_STATUSATEND, OH.COMPLEMENTOSTATUS OH_COMPLEMENTOSTATUS, "
             "OH.NOMEUSUARIOCLIENTE OH_NOMEUSUARIOCLIENTE, OH.DATAVENCTOLEGAL OH_DATAVENCTOLEGAL, "
             "OH.DATAVENCTOINTERNO OH_DATAVENCTOINTERNO, "
             "U.NOMEUSUARIO U_NOMEUSUARIO, "
             "KIVOATIVIDADEOCORRENCIAS.ASSUNTO, KIVOATIVIDADEOCORRENCIAS.DATAABERTURA, KIVOATIVIDADEOCORRENCIAS.EMAIL, "
             "KIVOATIVIDADEOCORRENCIAS.NROCHAMADO, KIVOATIVIDADEOCORRENCIAS.STATUSATEND, "
             "KIVOATIVIDADEOCORRENCIAS.USUARIOABERTURAVEXTA, ULTIMOCONLUIDO.CONCLUIDOPOR, "
             "KIVODEPARTAMENTOS.DESCRDPTOESCRIT, "
             // A text here, unlike the 0/1 column of the agenda: the report prints it as it comes.
             "CASE WHEN KIVOATIVIDADEOCORRENCIAS.DATAFINALIZACAO IS NOT NULL AND EXISTS(SELECT 1 FROM "
             "KIVOOCORRENCIAPESQUISA LOP WHERE LOP.CODKATIVIDADEOCORRENCIA = KIVOATIVIDADEOCORRENCIAS.ID) "
             "THEN 'Sim' ELSE 'Não' END BAIXAAUTOMATICA ");
}

QString TnKivGeradorSqlMovimentacoesOcorrencias::GetFromSqlOcorrencias(bool AComStatus) const {
  QString r = TnKivGeradorSqlConsultaAgenda::GetFromSqlOcorrencias(AComStatus) +
              QStringLiteral(" LEFT JOIN KIVOOCORRENCIAHISTORICOS OH "
                             " ON OH.ATIVIDADEOCORRENCIAID = KIVOATIVIDADEOCORRENCIAS.ID ");
  // Without private notes only the comments exchanged with the help desk are joined; the occurrence stays.
  if (!FAgendaFiltroServiceModel.ExibirNotaPrivada)
    r += QStringLiteral(" AND OH.EHCOMENTARIOVEXTA <> ") + TextoZero() + u' ';
  // Must come after the optional AND, which extends the ON of the history join and would otherwise
  // restrict this one. The left join keeps movements that have no matching user.
  r += QStringLiteral(" LEFT JOIN USUARIO U  ON U.CODIGOUSUARIO = OH.USUARIOID ");
  return r;
}

// The latest movement first; of two in the same second, the one written last (the higher id), whatever the database.
QString TnKivGeradorSqlMovimentacoesOcorrencias::BuildSqlOcorrencias() {
  QString r = TnKivGeradorSqlConsultaAgenda::BuildSqlOcorrencias();
  // The base text ends in its WHERE clause or, without one, in the joins, which decides between
  // "where" and "and". The base build runs first because it may move the next-days window that the
  // clause reads.
  if (DesdeOcorrencia > 0)
    r += (GetWhereSqlOcorrencias(true).isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) +
         QStringLiteral("KIVOATIVIDADEOCORRENCIAS.ID >= ") + QString::number(DesdeOcorrencia);
  r += QStringLiteral(" order by KIVOATIVIDADEOCORRENCIAS.ID, OH.DATAATUALIZACAO desc, OH.ID desc");
  // Counts joined rows, not occurrences: one with five movements uses five, and the last may be
  // cut short. As the starting id is inclusive, a read from that id gets all its movements.
  if (LimiteLinhas > 0) r += QStringLiteral(" LIMIT ") + QString::number(LimiteLinhas);
  return r;
}

QString TnKivGeradorSqlChecklists::BuildSqlOcorrencias() {
  // The base build is not called here, so the window has to be set before the WHERE is built. The
  // FROM is the agenda's own, without history, which would repeat each checklist row per movement.
  // The inner join leaves out occurrences without a checklist.
  AjustarPeriodoProximosDias();
  return QStringLiteral("SELECT CH.OCORRENCIAID, CH.SEQ, CH.NOME, CH.ORDEM, CH.CHECKED ") +
         GetFromSqlOcorrencias(true) +
         QStringLiteral(" JOIN kivoocorrenciachecklist CH ON CH.OCORRENCIAID=KIVOATIVIDADEOCORRENCIAS.ID ") +
         GetWhereSqlOcorrencias(true);
}
