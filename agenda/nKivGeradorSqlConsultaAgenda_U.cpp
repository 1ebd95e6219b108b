#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QStringList>

namespace {

// What a notice manager writes as the reading time of a notice nobody has read: the zero date-time.
const QDateTime kDataHoraZero(QDate(1899, 12, 30), QTime(0, 0));

using Nutildb::Literal;

// Midnight of the day: the bound that makes "C >= dia" and "C < dia seguinte" whole-day comparisons, whatever time
// of day the column holds.
QString LiteralDia(const QDate& ADia) { return Literal(ADia, TnFieldType::ftDate); }

// "C >= first day AND C < the day after the last": every moment of both days belongs to the window. An invalid
// start is no lower bound; an invalid end no upper bound. The last day a date holds (31/12/9999, typed as "no end")
// has no day after it to write: every moment a column holds lies before that, so only an empty column is left out.
QString JanelaDias(const QString& AColuna, const QDate& AInicio, const QDate& AFim) {
  static const QDate ultimoDia(9999, 12, 31);
  QStringList partes;
  if (AInicio.isValid()) partes << AColuna + QStringLiteral(" >= ") + LiteralDia(AInicio);
  if (AFim.isValid())
    partes << AColuna + (AFim < ultimoDia ? QStringLiteral(" < ") + LiteralDia(AFim.addDays(1))
                                          : QStringLiteral(" IS NOT NULL"));
  return partes.join(QStringLiteral(" AND "));
}

// The comma list AListaSql holds the user code: ",a,b," LIKE "%,code,%". The pattern is a literal with its LIKE
// wildcards escaped.
QString ListaContemUsuario(const QString& AListaSql, int ACodigo, const QString& ALike = QStringLiteral("LIKE")) {
  return QStringLiteral("','||{RTRIM(") + AListaSql + QStringLiteral(")}||',' ") + ALike + ' ' +
         Literal(QString(QStringLiteral("%,") + Nutil::EscaparLike(QString::number(ACodigo)) + QStringLiteral(",%"))) +
         QStringLiteral(" ESCAPE '\\'");
}

QString SemResponsaveis() {
  return QStringLiteral("(KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS is null or "
                        "{LENGTH(KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS)} = 0)");
}

// Each non-empty part wrapped "(" ")" and joined with ASeparador.
QString Juntar(const QStringList& APartes, const QString& ASeparador) {
  QStringList r;
  for (const QString& p : APartes)
    if (!p.trimmed().isEmpty()) r << '(' + p + ')';
  return r.join(ASeparador);
}

// A day number (year * 1000 + day of the year) that both databases compute the same way from a date-time.
QString NumeroDia(const QString& AColuna) {
  return QStringLiteral("({EXTRACT(YEAR, ") + AColuna + QStringLiteral(")} * 1000 + {EXTRACT(DOY, ") + AColuna +
         QStringLiteral(")})");
}

const TnConfiguracaoUsuario& Usuario() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// Columns 1 to 40 of the agenda query, shared by both select lists.
QString CamposComuns() {
  return QStringLiteral(
      "KIVOATIVIDADEOCORRENCIAS.ID, KIVOATIVIDADEOCORRENCIAS.TITULO, KIVOATIVIDADEOCORRENCIAS.STATUS, "
      "TEMPSTATUS.STATUSBANCO, "
      "KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL, KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOINTERNO, "
      "KIVOATIVIDADEOCORRENCIAS.INFORMACOES, KIVOATIVIDADEOCORRENCIAS.DATAFINALIZACAO, "
      "KIVOATIVIDADEOCORRENCIAS.COMPETENCIA, KIVOATIVIDADEOCORRENCIAS.IDCHAMADO, KIVOATIVIDADEOCORRENCIAS.NROCHAMADO, "
      "KIVOATIVIDADEOCORRENCIAS.STATUSATEND, KIVOATIVIDADEOCORRENCIAS.USUARIOABERTURAVEXTA, "
      "KIVOATIVIDADEOCORRENCIAS.ASSUNTO, "
      "KIVOATIVIDADES.ID ATIVID, KIVOATIVIDADES.OWNERID ATIVOWNERID, KIVOATIVIDADES.NOME ATIVNOME, "
      "KIVOATIVIDADES.ESPORADICO ESPORADICO, "
      "CASE WHEN KIVOATIVIDADEOCORRENCIAS.HORACONCLUSAO IS NOT NULL "
      "THEN {EXTRACT(HOUR, KIVOATIVIDADEOCORRENCIAS.HORACONCLUSAO)} "
      "ELSE KIVOATIVIDADES.TEMPOESTIMADOHORAS END ATIVTEMPOESTIMADOHORAS, "
      "CASE WHEN KIVOATIVIDADEOCORRENCIAS.HORACONCLUSAO IS NOT NULL "
      "THEN {EXTRACT(MINUTE, KIVOATIVIDADEOCORRENCIAS.HORACONCLUSAO)} "
      "ELSE KIVOATIVIDADES.TEMPOESTIMADOMINUTOS END ATIVTEMPOESTIMADOMINUTOS, "
      "KIVOFLUXOATIVIDADES.CLASSIFICACAO CLASSIFICACAOATIV, KIVOPROCEDIMENTOFLUXOS.CLASSIFICACAO CLASSIFICACAOFLUXO, "
      "KIVOAMBITOTIPOS.NOME AMBNOME, KIVOFLUXOS.NOME FLUXONOME, "
      "KIVODEPARTAMENTOS.DESCRDPTOESCRIT DEPARTDESCRDPTOESCRIT, KIVOPROCEDIMENTOS.NOME PROCNOME, "
      "ESTAB.CODIGOEMPRESA EMPCODIGOEMPRESA, ESTAB.CODIGOESTAB EMPCODIGOESTAB, ESTAB.NOMEESTAB EMPNOMEESTAB, "
      "ESTAB.NOMEFANTASIA EMPNOMEFANTASIA, ESTAB.DATAENCERATIV EMPDATAENCERATIV, ESTAB.APELIDOESTAB EMPAPELIDOESTAB, "
      "ESTAB.NOMEESTABCOMPLETO EMPNOMEESTABCOMPLETO, "
      "KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS RESPONSAVEIS, ULTIMOCONLUIDO.CONCLUIDOPOR CONCLUIDOPOR, "
      "KIVOATIVIDADEOCORRENCIAS.ORIGEMOCORRENCIA ORIGEM, "
      "CASE WHEN USUARIO.CODIGOUSUARIO IS NOT NULL "
      "THEN {CONCAT(USUARIO.CODIGOUSUARIO, {CONCAT(' - ', USUARIO.NOMEUSUARIOCOMPL)})} "
      "ELSE {CONCAT(KIVOATIVIDADEOCORRENCIAS.USUARIOABERTURAVEXTA, {CONCAT(' - ', KIVOATIVIDADEOCORRENCIAS.EMAIL)})} "
      "END AUTORABERTURA, "
      "KIVOATIVIDADEOCORRENCIAS.DATAABERTURA DATAABERTURA, "
      "{CONCAT(KIVOATIVIDADEOCORRENCIAS.USUARIOABERTURAVEXTA, {CONCAT(' - ', KIVOATIVIDADEOCORRENCIAS.EMAIL)})} "
      "USUARIOVEXTA, "
      "CASE WHEN EXISTS(SELECT 1 FROM KIVOOCORRENCIAPESQUISA LOP "
      "WHERE LOP.CODKATIVIDADEOCORRENCIA = KIVOATIVIDADEOCORRENCIAS.ID) THEN 1 ELSE 0 END BAIXAAUTOMATICA");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TnKivGeradorSqlConsultaAgenda::TnKivGeradorSqlConsultaAgenda(const TnKivAgendaFiltroServiceModel& AAgendaFiltroService,
                                                             bool AFilterByAbsoluteId)
    : FAgendaFiltroServiceModel(AAgendaFiltroService), FFilterByAbsoluteId(AFilterByAbsoluteId) {}

void TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(TnKivAgendaFiltroServiceModel& AFiltro) {
  AFiltro.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  AFiltro.QuantidadeDias = 0;
  AFiltro.FiltrarVencimentoInterno = false;
  AFiltro.DataInicial = QDate();
  AFiltro.DataFinal = QDate();
  AFiltro.CodigoEmpresaList.clear();
  AFiltro.CodigoEmpresaIncl.clear();
  AFiltro.CodigoEstabIncl.clear();
  AFiltro.CodigoEstabList.clear();
  AFiltro.ProcedimentoId = 0;
  AFiltro.ProcedimentoIncl.clear();
  AFiltro.DepartamentoId = 0;
  AFiltro.Fluxos.clear();
  AFiltro.Atividades.clear();
  AFiltro.Funcionarios.clear();
  AFiltro.SituacaoPendente = false;
  AFiltro.SituacaoEmAtraso = false;
  AFiltro.SituacaoConcluidaNoPrazo = false;
  AFiltro.SituacaoConcluidaEmAtraso = false;
  AFiltro.SomenteReabertas = false;
  AFiltro.OcorrenciaIds.clear();
  AFiltro.SomenteChamadosNaoLidos = false;
  AFiltro.ExibirNotaPrivada = true;
}

QString TnKivGeradorSqlConsultaAgenda::SituacoesSelecionadasSql(const TnKivAgendaFiltroServiceModel& AFiltro) {
  QStringList r;
  if (AFiltro.SituacaoPendente) r << QString::number(int(TnAgendaItemStatus::isPendente));
  if (AFiltro.SituacaoConcluidaEmAtraso) r << QString::number(int(TnAgendaItemStatus::isConcluidaEmAtraso));
  if (AFiltro.SituacaoConcluidaNoPrazo) r << QString::number(int(TnAgendaItemStatus::isConcluidaNoPrazo));
  if (AFiltro.SituacaoEmAtraso) r << QString::number(int(TnAgendaItemStatus::isEmAtraso));
  return r.join(',');
}

QString TnKivGeradorSqlConsultaAgenda::ExpressaoStatusBanco(const QString& AAlias) {
  const QString o = AAlias + '.';
  const QString hoje = LiteralDia(Nutil::DataAtual());
  // Concluded: late only when the conclusion day lies after the legal due day. Finishing before the due moment
  // settles it cheaply; otherwise the two days are compared, since either column may carry a time of day.
  return QStringLiteral("CASE WHEN ") + o + QStringLiteral("STATUS <> ") + Literal(QStringLiteral("0")) +
         QStringLiteral(" THEN CASE WHEN ") + o + QStringLiteral("STATUS = 2 THEN 3 ELSE 2 END ") +
         QStringLiteral("ELSE CASE WHEN ") + o + QStringLiteral("DATAFINALIZACAO IS NOT NULL THEN ") +
         QStringLiteral("CASE WHEN ") + o + QStringLiteral("DATAFINALIZACAO < ") + o +
         QStringLiteral("DATAVENCIMENTOLEGAL THEN 2 WHEN ") + NumeroDia(o + QStringLiteral("DATAFINALIZACAO")) +
         QStringLiteral(" > ") + NumeroDia(o + QStringLiteral("DATAVENCIMENTOLEGAL")) +
         QStringLiteral(" THEN 3 ELSE 2 END ") + QStringLiteral("ELSE CASE WHEN ") + o +
         QStringLiteral("DATAVENCIMENTOLEGAL < ") + hoje + QStringLiteral(" THEN 1 ELSE 0 END END END");
}

void TnKivGeradorSqlConsultaAgenda::AjustarPeriodoProximosDias() {
  auto& f = FAgendaFiltroServiceModel;
  if (f.TipoFiltroData != TnKivAgendaFiltroDataTipo::agendaFiltroVencimentoProximosXDias) return;
  // Whole days: an occurrence due later today is still "in the next days".
  f.DataInicial = Nutil::DataAtual();
  f.DataFinal = f.DataInicial.addDays(f.QuantidadeDias);
}

QString TnKivGeradorSqlConsultaAgenda::ColunaSelecao() const {
  return FFilterByAbsoluteId ? QStringLiteral("ID") : QStringLiteral("OWNERID");
}

QString TnKivGeradorSqlConsultaAgenda::GetCamposSqlOcorrencias() const {
  return CamposComuns() +
         QStringLiteral(", ESTAB.INSCRFEDERAL EMPINSCRFEDERAL, ESTAB.CODIGOTABFERIADO EMPCODIGOTABFERIADO, "
                        "KIVOATIVIDADEOCORRENCIAS.EDITADA, KIVOATIVIDADEOCORRENCIAS.REABERTA, "
                        "KIVOATIVIDADEOCORRENCIAS.COMPLEMENTOSTATUS, "
                        "KIVOAMBITOTIPOS.ID AMBID, KIVOGRUPOS.ID GRUPOID, KIVOGRUPOS.NOME GRUPONOME, "
                        "KIVOFLUXOS.ID FLUXOID, KIVOFLUXOS.OWNERID FLUXOOWNERID, KIVODEPARTAMENTOS.ID DEPARTID, "
                        "KIVOPROCEDIMENTOS.ID PROCID, KIVOPROCEDIMENTOS.OWNERID PROCOWNERID, "
                        "KIVOCONFIGURACAO.ID CONFID ");
}

QString TnKivGeradorSqlConsultaAgenda::GetFromSqlOcorrencias(bool AComStatus) const {
  return GetFromSqlOcorrencias(AComStatus, true);
}

QString TnKivGeradorSqlConsultaAgenda::GetFromSqlOcorrencias(bool AComStatus, bool AComColunas) const {
  const QString u = QString::number(Usuario().Codigo);
  QString r = QStringLiteral(
      " FROM KIVOATIVIDADEOCORRENCIAS "
      "JOIN KIVOATIVIDADES ON KIVOATIVIDADES.ID = KIVOATIVIDADEOCORRENCIAS.ATIVIDADEID ");
  if (AComColunas) r += QStringLiteral("LEFT JOIN KIVOAMBITOTIPOS ON KIVOAMBITOTIPOS.ID = KIVOATIVIDADES.AMBITOTIPOID ");
  r += QStringLiteral(
      "LEFT JOIN KIVOATIVIDADEGRUPO ON KIVOATIVIDADEGRUPO.CODATIVIDADE = KIVOATIVIDADES.ID "
      "JOIN KIVOGRUPOS ON KIVOGRUPOS.ID = KIVOATIVIDADEGRUPO.GRUPOID "
      "JOIN KIVOFLUXOATIVIDADES ON KIVOFLUXOATIVIDADES.ATIVIDADEID = KIVOATIVIDADES.ID "
      "JOIN KIVOFLUXOS ON KIVOFLUXOS.ID = KIVOFLUXOATIVIDADES.FLUXOID "
      "JOIN KIVODEPARTAMENTOS ON KIVODEPARTAMENTOS.ID = KIVOFLUXOS.DEPARTAMENTOID "
      "JOIN KIVOPROCEDIMENTOFLUXOS ON KIVOPROCEDIMENTOFLUXOS.FLUXOID = KIVOFLUXOS.ID "
      "JOIN KIVOPROCEDIMENTOS ON KIVOPROCEDIMENTOS.ID = KIVOPROCEDIMENTOFLUXOS.PROCEDIMENTOID "
      "JOIN KIVOCONFIGURACAO ON KIVOCONFIGURACAO.PROCEDIMENTOID = KIVOPROCEDIMENTOS.ID "
      "JOIN EMPRESA ON EMPRESA.CODIGOEMPRESA = KIVOCONFIGURACAO.CODIGOEMPRESA "
      "JOIN ESTAB ON ESTAB.CODIGOEMPRESA = KIVOCONFIGURACAO.CODIGOEMPRESA "
      "AND ESTAB.CODIGOESTAB = KIVOCONFIGURACAO.CODIGOESTAB ");
  if (AComColunas)
    r += QStringLiteral("LEFT JOIN USUARIO ON USUARIO.CODIGOUSUARIO = KIVOATIVIDADEOCORRENCIAS.USUARIOAUTOR ");
  // The establishments and the template flows of the user's permission groups, one row each.
  r += QStringLiteral(
           "LEFT JOIN (SELECT AUX.CODIGOEMPRESA CODIGOEMPRESA, AUX.CODIGOESTAB CODIGOESTAB FROM KIVOGRUPOUSUESTAB AUX "
           "JOIN KIVOGRUPOUSUUSUARIO PF ON PF.CODKGRUPOUSU = AUX.CODIGOGRUPOUSUARIO WHERE PF.CODIGOUSUARIO = ") +
       u +
       QStringLiteral(" GROUP BY AUX.CODIGOEMPRESA, AUX.CODIGOESTAB) PE "
                      "ON PE.CODIGOEMPRESA = ESTAB.CODIGOEMPRESA AND PE.CODIGOESTAB = ESTAB.CODIGOESTAB "
                      "LEFT JOIN (SELECT AUX.FLUXOID FROM KIVOGRUPOUSUFLUXO AUX "
                      "JOIN KIVOGRUPOUSUUSUARIO PF ON PF.CODKGRUPOUSU = AUX.CODIGOGRUPOUSUARIO WHERE PF.CODIGOUSUARIO = ") +
       u + QStringLiteral(" GROUP BY AUX.FLUXOID) PFO ON PFO.FLUXOID = KIVOFLUXOS.OWNERID ");
  // The user of the latest finishing movement: one history row per occurrence (equal times go to the later row),
  // looked up by the occurrence's key, so the cost follows the rows listed and not the size of the history.
  if (AComColunas)
    r += QStringLiteral(
           "LEFT JOIN KIVOOCORRENCIAHISTORICOS ULTIMAFINALIZACAO ON ULTIMAFINALIZACAO.ID = "
           "(SELECT H.ID FROM KIVOOCORRENCIAHISTORICOS H WHERE H.ATIVIDADEOCORRENCIAID = KIVOATIVIDADEOCORRENCIAS.ID "
           "AND H.MOVIMENTACAOTIPO = 0 ORDER BY H.DATAATUALIZACAO DESC, H.ID DESC LIMIT 1) "
           "AND KIVOATIVIDADEOCORRENCIAS.REABERTA <> ") +
       Literal(true) +
       QStringLiteral(" LEFT JOIN (SELECT US.CODIGOUSUARIO, US.NOMEUSUARIO AS CONCLUIDOPOR FROM USUARIO US) ULTIMOCONLUIDO "
                      "ON ULTIMOCONLUIDO.CODIGOUSUARIO = ULTIMAFINALIZACAO.USUARIOID ");
  if (AComStatus)
    r += QStringLiteral("JOIN (SELECT KIVOATIVIDADEOCORRENCIAS2.ID, ") +
         ExpressaoStatusBanco(QStringLiteral("KIVOATIVIDADEOCORRENCIAS2")) +
         QStringLiteral(" STATUSBANCO FROM KIVOATIVIDADEOCORRENCIAS KIVOATIVIDADEOCORRENCIAS2) TEMPSTATUS "
                        "ON TEMPSTATUS.ID = KIVOATIVIDADEOCORRENCIAS.ID ");
  return r;
}

QString TnKivGeradorSqlConsultaAgenda::GetWhereSqlOcorrencias(bool AComStatus) const {
  const auto& f = FAgendaFiltroServiceModel;
  const TnConfiguracaoUsuario& usuario = Usuario();

  if (f.SomenteChamadosNaoLidos)
    return QStringLiteral(
               " where KIVOATIVIDADEOCORRENCIAS.NROCHAMADO IN (select DISTINCT AV.NROCHAMADOVEXTA from DVWAVISO AV "
               "JOIN DVWAVISODESTIN AVD ON AVD.TIPODVWAVISO=AV.TIPODVWAVISO AND "
               "AVD.NUMERODVWAVISO=AV.NUMERODVWAVISO AND AVD.CODIGOUSUARIO=") +
           Literal(usuario.Codigo) + QStringLiteral(" WHERE AV.TIPODVWAVISO='Q' AND AVD.DATAHORALEITURA=") +
           Literal(kDataHoraZero, TnFieldType::ftDateTime) + QStringLiteral(") ");

  const QString k = ColunaSelecao();
  QStringList pecas;

  // 1. occurrence ids
  if (!f.OcorrenciaIds.trimmed().isEmpty())
    pecas << Nutilinclusao::FilterInterval(QStringLiteral("KIVOATIVIDADEOCORRENCIAS.ID"), f.OcorrenciaIds);

  const QString colunaVencimento = f.FiltrarVencimentoInterno
                                       ? QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOINTERNO")
                                       : QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL");
  // 2. whole months
  {
    QStringList meses;
    for (const QDate& d : f.Periodos) {
      if (!d.isValid()) continue;
      const QDate primeiro(d.year(), d.month(), 1);
      meses << '(' + JanelaDias(colunaVencimento, primeiro, primeiro.addMonths(1).addDays(-1)) + ')';
    }
    pecas << meses.join(QStringLiteral(" or "));
  }

  // 3. date window
  using Tipo = TnKivAgendaFiltroDataTipo;
  if (f.TipoFiltroData != Tipo::agendaFiltroCompetencia && f.DataFinal.isValid()) {
    QString coluna;
    switch (f.TipoFiltroData) {
      case Tipo::agendaFiltroDataAberturaAtendimento:
        coluna = QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAABERTURA");
        break;
      case Tipo::agendaFiltroDataConclusaoAtendimento:
        coluna = QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAFINALIZACAO");
        break;
      case Tipo::DataVencimentoLegal: coluna = QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL"); break;
      case Tipo::DataVencimentoInterno:
        coluna = QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOINTERNO");
        break;
      default: coluna = colunaVencimento; break;
    }
    pecas << '(' + JanelaDias(coluna, f.DataInicial, f.DataFinal) + ')';
  }

  // 4, 5. competence
  if (f.TipoFiltroData == Tipo::agendaFiltroCompetencia) {
    if (f.CompetenciaInicial.isValid())
      pecas << '(' + JanelaDias(QStringLiteral("KIVOATIVIDADEOCORRENCIAS.COMPETENCIA"), f.CompetenciaInicial, {}) + ')';
    if (f.CompetenciaFinal.isValid())
      pecas << '(' + JanelaDias(QStringLiteral("KIVOATIVIDADEOCORRENCIAS.COMPETENCIA"), {}, f.CompetenciaFinal) + ')';
  }

  // 6. department
  if (f.DepartamentoId != 0)
    pecas << QStringLiteral("(KIVODEPARTAMENTOS.ID = ") + QString::number(f.DepartamentoId) + ')';

  // 7. companies and establishments: a list given by the caller wins over the typed selection
  {
    auto condicao = [](const QString& AColuna, const QList<int>& ALista, const QString& AIncl) -> QString {
      if (!ALista.isEmpty()) {
        QStringList codigos;
        for (int c : ALista) codigos << QString::number(c);
        return AColuna + QStringLiteral(" in (") + codigos.join(QStringLiteral(", ")) + ')';
      }
      if (!AIncl.trimmed().isEmpty()) return Nutilinclusao::FilterInterval(AColuna, AIncl);
      return {};
    };
    const QString empresas =
        Juntar({condicao(QStringLiteral("ESTAB.CODIGOEMPRESA"), f.CodigoEmpresaList, f.CodigoEmpresaIncl),
                condicao(QStringLiteral("ESTAB.CODIGOESTAB"), f.CodigoEstabList, f.CodigoEstabIncl)},
               QStringLiteral(" and "));
    if (!empresas.isEmpty()) pecas << '(' + empresas + ')';
  }

  // 8. procedure
  if (f.ProcedimentoId != 0)
    pecas << QStringLiteral("(KIVOPROCEDIMENTOS.") + k + QStringLiteral(" = ") + QString::number(f.ProcedimentoId) + ')';
  else if (!f.ProcedimentoIncl.trimmed().isEmpty())
    pecas << Nutilinclusao::FilterInterval(QStringLiteral("KIVOPROCEDIMENTOS.") + k, f.ProcedimentoIncl);

  // 9, 10. flows, activities
  if (!f.Fluxos.trimmed().isEmpty())
    pecas << Nutilinclusao::FilterInterval(QStringLiteral("KIVOFLUXOS.") + k, f.Fluxos);
  if (!f.Atividades.trimmed().isEmpty())
    pecas << Nutilinclusao::FilterInterval(QStringLiteral("KIVOATIVIDADES.") + k, f.Atividades);

  // 11. responsible users: nobody assigned, or one of the chosen users among the assigned
  if (!f.Funcionarios.isEmpty()) {
    QStringList lista;
    for (int n : f.Funcionarios)
      lista << '(' + ListaContemUsuario(QStringLiteral("KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS"), n,
                                        QStringLiteral("like")) + ')';
    pecas << Juntar({SemResponsaveis(), lista.join(QStringLiteral("or"))}, QStringLiteral(" or "));
  }

  // 12. situations
  if (AComStatus) {
    const QString situacoes = SituacoesSelecionadasSql(f);
    if (!situacoes.isEmpty()) pecas << QStringLiteral("STATUSBANCO in (") + situacoes + ')';
  }

  // 13. reopened only
  if (f.SomenteReabertas) pecas << QStringLiteral("(KIVOATIVIDADEOCORRENCIAS.REABERTA=") + Literal(true) + ')';

  // 14. access: the company and the flow through the user's permission groups, or the user among the responsible.
  // Only the all-rights flag lifts it (the suite gives it to the administrator); a user code alone does not.
  if (!usuario.TodosDireitos) {
    const int u = usuario.Codigo;
    const QString responsavel = ListaContemUsuario(QStringLiteral("KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS"), u);
    QString responsabilidade;
    if (!usuario.TemDireito(TnDireitoMovimentacao::VerOcorrenciasDeTerceiros))
      responsabilidade =
          Juntar({SemResponsaveis(), responsavel, ListaContemUsuario(QStringLiteral("kivofluxos.responsaveis"), u,
                                                                     QStringLiteral("like"))},
                 QStringLiteral(" or "));
    // the permission groups' look-ups first: they settle most rows before the text of the responsible users is read
    pecas << Juntar({responsabilidade,
                     Juntar({QStringLiteral("PE.CODIGOEMPRESA IS NOT NULL"), responsavel}, QStringLiteral(" or ")),
                     Juntar({QStringLiteral("PFO.fluxoid IS NOT NULL"), responsavel}, QStringLiteral(" or "))},
                    QStringLiteral(" and "));
  }

  // 15. help-desk service states
  if (!f.StatusAtendimento.trimmed().isEmpty())
    pecas << Nutilinclusao::FilterInterval(QStringLiteral("KIVOATIVIDADEOCORRENCIAS.STATUSATEND"), f.StatusAtendimento);

  const QString r = Juntar(pecas, QStringLiteral(" and "));
  return r.isEmpty() ? QString() : QStringLiteral(" where ") + r;
}

QString TnKivGeradorSqlConsultaAgenda::BuildSqlOcorrencias() {
  AjustarPeriodoProximosDias();
  return QStringLiteral("SELECT ") + GetCamposSqlOcorrencias() + GetFromSqlOcorrencias(true) +
         GetWhereSqlOcorrencias(true);
}

QString TnKivGeradorSqlConsultaAgenda::BuildSqlCountOcorrencias() {
  AjustarPeriodoProximosDias();
  // counts rows: the joins that only give grid columns are left out
  return QStringLiteral("SELECT count(*) c ") + GetFromSqlOcorrencias(true, false) + GetWhereSqlOcorrencias(true);
}

QString TnKivGeradorSqlConsultaAgenda::BuildSqlTotaisOcorrencias(const QString& AColunas, const QString& ATotais,
                                                                 const QString& AAgrupamento, bool AComSituacao) {
  AjustarPeriodoProximosDias();
  const bool situacao = AComSituacao || !SituacoesSelecionadasSql(FAgendaFiltroServiceModel).isEmpty();
  return QStringLiteral("WITH LINHAS AS ") + nDMConexao().Dialeto().ReunirLinhasParaAgrupar() +
         QStringLiteral(" (SELECT ") + AColunas + GetFromSqlOcorrencias(situacao, false) +
         GetWhereSqlOcorrencias(situacao) + QStringLiteral(") SELECT ") + ATotais +
         QStringLiteral(" FROM LINHAS GROUP BY ") + AAgrupamento;
}

// One row per occurrence, search name and document state. A row is its own group, so the button code is the row's
// own state (a "mixed" code 3 can never come of one state): DISTINCT does the grouping without aggregates. The joins
// that only give columns of the grid (left joins on a key, none in the WHERE) neither add nor drop rows and are left
// out, which spares a history look-up per document.
QString TnKivGeradorSqlConsultaAgenda::BuildSqlOcorrenciasBaixaAutomatica() {
  AjustarPeriodoProximosDias();
  return QStringLiteral(
             "SELECT DISTINCT LOP.CodKAtividadeOcorrencia, P.Nome NomePesquisa, LOP.IdOzi, LOP.StatusArquivo, "
             "case when LOP.IdOzi is null then 1 "
             "when LOP.StatusArquivo is null or LOP.StatusArquivo = 'Pending' then 2 "
             "when LOP.StatusArquivo = 'Filed' then 0 else 1 end Botoes ") +
         GetFromSqlOcorrencias(false, false) +
         QStringLiteral(" join KivoOcorrenciaPesquisa LOP on LOP.CodKAtividadeOcorrencia = KIVOATIVIDADEOCORRENCIAS.ID "
                        "join Pesquisa P on P.CodigoPesquisa = LOP.CodigoPesquisa ") +
         GetWhereSqlOcorrencias(false);
}

// ---------------------------------------------------------------------------------------------------------------

QString TnKivGeradorSqlConsultaAgenda2::GetCamposSqlOcorrencias() const {
  // Aggregated over all searches of the occurrence, so that the sub-select gives at most one row; without searches
  // it gives null. "More than one state" is MIN <> MAX, which needs no distinct set per row.
  return CamposComuns() +
         QStringLiteral(", (SELECT CASE WHEN COUNT(*) = 0 THEN NULL "
                        "WHEN (MIN(COALESCE(LOP.STATUSARQUIVO, 'A')) <> MAX(COALESCE(LOP.STATUSARQUIVO, 'A'))) THEN 3 "
                        "WHEN (MIN(LOP.IDOZI) IS NULL) THEN 1 "
                        "WHEN (MIN(LOP.STATUSARQUIVO) IS NULL) THEN 2 "
                        "WHEN (MIN(LOP.STATUSARQUIVO) = 'Filed') THEN 0 ELSE NULL END "
                        "FROM KIVOOCORRENCIAPESQUISA LOP "
                        "WHERE LOP.CODKATIVIDADEOCORRENCIA = KIVOATIVIDADEOCORRENCIAS.ID) STATUSDOCUMENTOS ");
}
