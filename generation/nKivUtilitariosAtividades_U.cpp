/*
 * Turns a periodicity into the Portuguese sentence shown to users and checks whether its
 * parameters are consistent. Both jobs switch on TipoPeriodicidade, and each kind reads its own
 * group of fields, so values left in the fields of another kind have no effect. A check answers
 * with a text: empty means accepted, otherwise it is one message, even when several values are
 * wrong. The filter of activity ids also asks AtividadesDAO for the activities to drop and shows
 * the warning itself before it returns the remaining ids.
 */
#include "generation/nKivUtilitariosAtividades_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivIncrementadores_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QSet>

// The checks return these texts as their result, so none may be empty: a caller would take that
// for a consistent periodicity. The limits in the wording repeat those coded in the checks below,
// here the 5 of ValidarConsistenciaPeriodicidadeIntervaloDias; change both together.
const QString TnKivUtilitariosAtividades::MsgQuantidadeDias =
    QStringLiteral("Quantidade de dias deve ser maior ou igual a 5");
const QString TnKivUtilitariosAtividades::MsgDoDia =
    QStringLiteral("Valor do campo \"Do Dia\" deve ser entre 1 e 31");
const QString TnKivUtilitariosAtividades::MsgAteODia =
    QStringLiteral("Valor do campo \"Até o Dia\" deve ser entre 1 e 31");
const QString TnKivUtilitariosAtividades::MsgDiaInicioForaDatas =
    QStringLiteral("Dia de início não englobado pelas datas de início e fim da atividade");
const QString TnKivUtilitariosAtividades::MsgSelecioneMes =
    QStringLiteral("Selecione pelo menos um mês na Periodicidade selecionada");
const QString TnKivUtilitariosAtividades::MsgDias = QStringLiteral("Valor do campo \"Dias\" deve ser entre 1 e 31");
const QString TnKivUtilitariosAtividades::MsgDiaUtil =
    QStringLiteral("O dia útil informado deve estar entre 1 e 28");

namespace {

// ANomes holds the names of codes 1 to AQuantidade, and AOutro stands for every other number. With
// the weekday table "1;3;7" gives "Segunda, Quarta, Domingo", and a 0 would read Domingo too. An
// empty list gives an empty text.
QString Nomes(const QString& ACodigos, const QString* ANomes, int AQuantidade, const QString& AOutro) {
  QString r;
  // The range test must come before the indexing: a code such as 0 or 40 would otherwise read
  // outside ANomes.
  for (int codigo : NkivSerieDatas::ListaInteiros(ACodigos))
    r = Nutil::Add(r, (codigo >= 1 && codigo <= AQuantidade) ? ANomes[codigo - 1] : AOutro, QStringLiteral(", "));
  return r;
}

bool Entre(int AValor, int AMin, int AMax) { return AValor >= AMin && AValor <= AMax; }

}  // namespace

QString TnKivUtilitariosAtividades::MontarFrequencia(const TnKivPeriodicidade& APeriodicidade) {
  const TnKivPeriodicidade& p = APeriodicidade;
  // There is no default branch: tprTodosDias leaves the switch and reaches the return at the end,
  // as would a value that matches no case.
  switch (p.TipoPeriodicidade) {
    case TnKivTipoPeriodicidade::tprIntervaloDias:
      return QStringLiteral("A cada %1 dias").arg(p.ACadaXDiasXDias);
    case TnKivTipoPeriodicidade::tprSemanal:
      // Each arg call fills the lowest marker still in the text, so the calls must keep the order
      // of %1, %2 and %3.
      return QStringLiteral("Repete-se a cada %1 semana(s) %2")
          .arg(p.RepeteseCadaXSemanasXSem)
          .arg(MontarDescricaoDiasSemanas(p.RepeteseCadaXSemanasXDias));
    case TnKivTipoPeriodicidade::tprFaixaDias:
      return QStringLiteral("Entre os dias %1 e %2 a cada %3 mês(es)")
          .arg(p.DiaXDiaYCadaXMesesDiaX)
          .arg(p.DiaXDiaYCadaXMesesDiaY)
          .arg(p.DiaXDiaYCadaXMesesMes);
    case TnKivTipoPeriodicidade::tprEmDiaEspecifico:
      return QStringLiteral("No dia %1 de %2")
          .arg(p.CadaXDiasMesesXDias)
          .arg(MontarDescricaoMeses(p.CadaXDiasMesesXMeses));
    case TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico:
      return QStringLiteral("No %1º dia útil de %2")
          .arg(p.NoDiaXUtilMesesDiaX)
          .arg(MontarDescricaoMeses(p.NoDiaXUtilMesesMeses));
    case TnKivTipoPeriodicidade::tprTodosDias:
      break;
  }
  return QStringLiteral("Todos os dias");
}

QString TnKivUtilitariosAtividades::MontarFrequencia(TnClientDataSet& ACds) {
  const TnField* esporadico = ACds.FindField(QStringLiteral("A_ESPORADICO"));
  // Tested before the periodicity, so a sporadic row reads "Esporádica" whatever its AP_ columns
  // hold. A dataset without the column, or a value that is no number, counts as not sporadic.
  if (esporadico && Nutil::VarToIntDef(esporadico->Value(), 0) == 1) return QStringLiteral("Esporádica");
  const auto periodicidade = Mappers().CdsToAtividadePeriod(ACds, QStringLiteral("MapperPeriodicidades=AP_"));
  // When the mapper yields no object, the sentence describes a default-constructed
  // TnKivPeriodicidade and so depends on that class's initial values.
  return MontarFrequencia(periodicidade ? *periodicidade : TnKivPeriodicidade());
}

QString TnKivUtilitariosAtividades::MontarDescricaoDiasSemanas(const QString& ACodigosDiasSemanas) {
  static const QString kDias[] = {QStringLiteral("Segunda"), QStringLiteral("Terça"),  QStringLiteral("Quarta"),
                                  QStringLiteral("Quinta"),  QStringLiteral("Sexta"),  QStringLiteral("Sábado")};
  // The 6 must equal the number of names in kDias, because Nomes indexes the table up to it.
  return Nomes(ACodigosDiasSemanas, kDias, 6, QStringLiteral("Domingo"));
}

QString TnKivUtilitariosAtividades::MontarDescricaoMeses(const QString& ACodigosMeses) {
  static const QString kMeses[] = {
      QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),    QStringLiteral("Abril"),
      QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"),    QStringLiteral("Agosto"),
      QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro")};
  // December is not in the table but passed as the fallback: "1;12" gives "Janeiro, Dezembro". The
  // 11 must equal the number of names in kMeses.
  return Nomes(ACodigosMeses, kMeses, 11, QStringLiteral("Dezembro"));
}

QString TnKivUtilitariosAtividades::MontarMensagemAtividadesNaoEsporadicasSemPeriocidicidade(
    const std::vector<std::unique_ptr<TnKivAtividade>>& AAtividades) {
  // Without this exit an empty list would still produce the heading and the closing advice, with
  // no activity between them.
  if (AAtividades.empty()) return QString();
  QString r = QStringLiteral("As atividades abaixo não puderam ser incluídas pois não possuem periodicidade "
                             "definida: \n");
  // Null entries are skipped. The name is filled in last, so a percent sign followed by a digit in
  // it is not taken for a marker.
  for (const auto& a : AAtividades)
    if (a) r += u'\n' + QStringLiteral("%1 - %2").arg(a->Id).arg(a->Nome);
  r += QStringLiteral("\n\nPor favor, defina as periodicidades no menu Cadastros/Atividades");
  return r;
}

QString TnKivUtilitariosAtividades::ValidarAtividadesComPeriodicidadeERetornarCorretas(
    const QString& AAtividadeIdList) {
  if (AAtividadeIdList.trimmed().isEmpty()) return QString();
  const auto semPeriodicidade = AtividadesDAO().GetAtividadesNaoEsporadicasSemPeriodicidade(AAtividadeIdList);
  // A set of ids, so that the list can be walked once in its own order below: "10;20;30" with 20
  // lacking a periodicity becomes "10;30". If every id is excluded the result is empty, just as
  // for a blank list.
  QSet<qint64> excluir;
  for (const auto& a : semPeriodicidade)
    if (a) excluir.insert(a->Id);
  // The warning is shown from here, so calling this method has a visible effect besides its
  // result.
  if (!semPeriodicidade.empty())
    TnKivUtilitarios::ShowMessageAlert(MontarMensagemAtividadesNaoEsporadicasSemPeriocidicidade(semPeriodicidade));
  QString r;
  for (qint64 id : Nutilinclusao::StrToIntArray(AAtividadeIdList))
    if (!excluir.contains(id)) r = Nutil::Add(r, QString::number(id), QStringLiteral(";"));
  return r;
}

QString TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidade(const TnKivAtividade& AAtividade) {
  // Must precede the switch, which dereferences Periodicidade.
  if (AAtividade.Esporadico || !AAtividade.Periodicidade) return QString();
  switch (AAtividade.Periodicidade->TipoPeriodicidade) {
    case TnKivTipoPeriodicidade::tprIntervaloDias:
      return ValidarConsistenciaPeriodicidadeIntervaloDias(AAtividade);
    case TnKivTipoPeriodicidade::tprFaixaDias:
      return ValidarConsistenciaPeriodicidadeFaixaDias(AAtividade);
    case TnKivTipoPeriodicidade::tprEmDiaEspecifico:
      return ValidarConsistenciaPeriodicidadeDiaEspecifico(AAtividade);
    case TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico:
      return ValidarConsistenciaPeriodicidadeEmDiaUtil(AAtividade);
    // Every day and weekly land here, and so would a kind added to the enum later: it would pass
    // unchecked until it gets a case of its own.
    default:
      return QString();
  }
}

QString TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidadeIntervaloDias(const TnKivAtividade& AAtividade) {
  // The checks are public and can be called without the dispatcher, so each one repeats the null
  // test. Esporadico is tested in the dispatcher alone.
  if (!AAtividade.Periodicidade) return QString();
  return AAtividade.Periodicidade->ACadaXDiasXDias < 5 ? MsgQuantidadeDias : QString();
}

QString TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidadeFaixaDias(const TnKivAtividade& AAtividade) {
  if (!AAtividade.Periodicidade) return QString();
  const TnKivPeriodicidade& p = *AAtividade.Periodicidade;
  // The days are checked before the dates, since the start day is used below to build a date.
  if (!Entre(p.DiaXDiaYCadaXMesesDiaX, 1, 31)) return MsgDoDia;
  if (!Entre(p.DiaXDiaYCadaXMesesDiaY, 1, 31)) return MsgAteODia;
  const QDate inicio = AAtividade.APartirDe;
  const QDate fim = AAtividade.EncerraseEm;
  // The comparison with the activity's dates needs both ends; with either one absent or invalid,
  // the day ranges alone decide.
  if (!AAtividade.TemAPartirDe || !inicio.isValid() || !AAtividade.TemEncerraseEm || !fim.isValid()) return QString();
  // A start day the month does not have (31 in April) stands for the month's last day, as in the series.
  QDate primeiro = NkivSerieDatas::CriarDataLimitada(inicio.year(), inicio.month(), p.DiaXDiaYCadaXMesesDiaX);
  // The start day may already have passed in the first month. With a start of 20 April and day 10,
  // 10 April is too early, so 10 May is taken; an end of 5 May then gives MsgDiaInicioForaDatas,
  // while 10 May itself is accepted. Going through addMonths also carries December into January of
  // the next year.
  if (primeiro < inicio) {
    const QDate mesSeguinte = inicio.addMonths(1);
    primeiro = NkivSerieDatas::CriarDataLimitada(mesSeguinte.year(), mesSeguinte.month(), p.DiaXDiaYCadaXMesesDiaX);
  }
  return primeiro > fim ? MsgDiaInicioForaDatas : QString();
}

QString TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidadeDiaEspecifico(const TnKivAtividade& AAtividade) {
  if (!AAtividade.Periodicidade) return QString();
  const TnKivPeriodicidade& p = *AAtividade.Periodicidade;
  QString r;
  if (p.CadaXDiasMesesXMeses.trimmed().isEmpty()) r = MsgSelecioneMes;
  // Runs after the month test and overwrites its message: with no month and day 40 the user sees
  // MsgDias first, and MsgSelecioneMes once the day is right.
  if (!Entre(p.CadaXDiasMesesXDias, 1, 31)) r = MsgDias;
  return r;
}

QString TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidadeEmDiaUtil(const TnKivAtividade& AAtividade) {
  if (!AAtividade.Periodicidade) return QString();
  const TnKivPeriodicidade& p = *AAtividade.Periodicidade;
  // The day is reported before the missing months, the same precedence as in the specific-day
  // check.
  if (!Entre(p.NoDiaXUtilMesesDiaX, 1, 28)) return MsgDiaUtil;
  if (p.NoDiaXUtilMesesMeses.trimmed().isEmpty()) return MsgSelecioneMes;
  return QString();
}
