/*
 * Turns the codes and raw fields of agenda occurrences into display texts and colours, and report
 * parameters into a filter and from there into SQL or a dataset. Cell values are built from one
 * mapped row, whose fields are read through a macro that raises when one is absent. Both report
 * queries go through CriarAgendaFiltroRelatorioPadrao, so a malformed date or number stops them
 * before any SQL is built. No state is kept between calls.
 */
#include "agenda/nKivUtilitariosAgenda_U.h"

#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QColor>

using Nutiltexto::Latin1;

namespace {

// These caption=code pairs serve both the option lists and the lookup of a caption by its code, so
// the two cannot drift apart; the order here is the order of the options.
const QString kOpcoesVextaOrigem = QStringLiteral("Não Informado=0;KIVO=1;Vexta=2");
const QString kOpcoesVextaStatusAtend =
    QStringLiteral("Novo=0;Em Análise=1;Respondido=4;Feedback=5;Concluído=2;Cancelado=3");
const QString kNaoInformado = QStringLiteral("Não informado");

// Guards the dereference: a row whose field pointer is null raises an error naming the column.
const TnField& Campo(const TnField* AField, const char* ANome) {
  if (!AField) throw Exception(QStringLiteral("Campo '%1' não encontrado.").arg(Latin1(ANome)));
  return *AField;
}
#define KIV_CAMPO(Row, Nome) Campo((Row).Nome, #Nome)

// Like the integer conversion users know from the rest of the suite: surrounding blanks allowed, nothing else.
int ParaInteiro(const QString& ATexto) {
  bool ok = false;
  const int v = ATexto.trimmed().toInt(&ok);
  if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(ATexto));
  return v;
}

// "0000" as the suite formats order numbers: at least four digits, the sign in front.
QString QuatroDigitos(qint64 AValor) {
  // Padding applies to the absolute value, so 7 gives 0007, -7 gives -0007, and 12345 keeps its
  // five digits.
  const QString d = QStringLiteral("%1").arg(AValor < 0 ? -AValor : AValor, 4, 10, QChar(u'0'));
  return AValor < 0 ? u'-' + d : d;
}

// Whole 24-hour spans between two wall-clock times, fractions dropped (a clock change does not shift a day).
qint64 DiasEntre(const QDateTime& A, const QDateTime& B) {
  // Relabelling the local date and time as UTC makes every day 24 hours long; times 57 hours apart
  // give 2, whichever of them comes first.
  const QDateTime a(A.date(), A.time(), Qt::UTC);
  const QDateTime b(B.date(), B.time(), Qt::UTC);
  return qAbs(a.msecsTo(b)) / (qint64(24) * 60 * 60 * 1000);
}

QString OpcoesEmLinhas(const QString& AOpcoes) {
  QString r = AOpcoes;
  return r.replace(u';', QStringLiteral("\r\n"));
}

// A blank text counts as no value, but a numeric 0 does count, so a parameter of 0 is applied.
bool TemValor(const QVariant& AValor) {
  if (AValor.isNull() || !AValor.isValid()) return false;
  if (AValor.typeId() == QMetaType::QString) return !AValor.toString().trimmed().isEmpty();
  return true;
}

QDate ParamData(const QString& ANome, const QVariant& AValor) {
  QDate d;
  if (AValor.typeId() == QMetaType::QDate) d = AValor.toDate();
  else if (AValor.typeId() == QMetaType::QDateTime) d = AValor.toDateTime().date();
  else {
    // The day-first form must match the whole text. Failing that, the first ten characters are
    // tried as an ISO date, which cuts off a time behind it; a day-first date followed by a time
    // fits neither form and raises.
    const QString t = AValor.toString().trimmed();
    d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t.left(10), Qt::ISODate);
  }
  if (!d.isValid()) throw EnParam(ANome, QStringLiteral("Data inválida: '%1'.").arg(AValor.toString()));
  return d;
}

qint64 ParamInteiro(const QString& ANome, const QVariant& AValor) {
  bool ok = false;
  const qint64 v = AValor.toString().trimmed().toLongLong(&ok);
  if (!ok) throw EnParam(ANome, QStringLiteral("'%1' não é um valor inteiro válido.").arg(AValor.toString()));
  return v;
}

}  // namespace

// ---- texts of codes ------------------------------------------------------------------------------------------------

QString TnKivUtilitariosAgenda::GetDescricaoStatus(int AStatus) {
  switch (AStatus) {
  case 0: return QStringLiteral("Pendente");
  case 1: return QStringLiteral("Em Atraso");
  case 2: return QStringLiteral("Concluída no Prazo");
  case 3: return QStringLiteral("Concluída em Atraso");
  default: return {};
  }
}

// Goes by the text, not the code, and ignores case; whatever matches none of the phrases, an empty
// text included, gets blue.
QColor TnKivUtilitariosAgenda::GetCorStatus(const QString& ATexto) {
  const QString t = ATexto.toUpper();
  // "Concluída em Atraso" also holds "EM ATRASO": it must be tested first.
  if (t.contains(QStringLiteral("DA EM ATRASO"))) return QColor(128, 128, 0);
  if (t.contains(QStringLiteral("EM ATRASO"))) return QColor(255, 0, 0);
  if (t.contains(QStringLiteral("NO PRAZO"))) return QColor(0, 128, 0);
  return QColor(0, 0, 255);
}

QString TnKivUtilitariosAgenda::GetDescricaoOrigem(int AOrigem) {
  switch (AOrigem) {
  case 0: return kNaoInformado;
  case 1: return QStringLiteral("Kivo");
  case 2: return QStringLiteral("Vexta");
  default: return {};
  }
}

QString TnKivUtilitariosAgenda::GetOpcoesVextaOrigem() { return OpcoesEmLinhas(kOpcoesVextaOrigem); }
QString TnKivUtilitariosAgenda::GetOpcoesVextaStatusAtend() { return OpcoesEmLinhas(kOpcoesVextaStatusAtend); }

// The caption stands left of the equals sign and is thus the key, so going from code to caption is
// a lookup by value: 1 leads to KIVO.
QString TnKivUtilitariosAgenda::GetDescricaoVextaOrigem(const QString& AOp) {
  return TnKivUtilitarios::GetKeyOfValue(AOp, TnKivUtilitarios::GetKeyValuePairs(kOpcoesVextaOrigem));
}

QString TnKivUtilitariosAgenda::GetDescricaoVextaStatusAtend(const QString& AOp) {
  return TnKivUtilitarios::GetKeyOfValue(AOp, TnKivUtilitarios::GetKeyValuePairs(kOpcoesVextaStatusAtend));
}

// ---- cell values ---------------------------------------------------------------------------------------------------

QString TnKivUtilitariosAgenda::MontarValorStatus(const TnMapperOcorrencias& ARow) {
  const TnField& f = KIV_CAMPO(ARow, statusbanco);
  // Null is tested first because 0 is a real status, Pendente, and a missing one has to stay
  // blank.
  return f.IsNull() ? QString() : GetDescricaoStatus(f.AsInteger());
}

QString TnKivUtilitariosAgenda::MontarValorOrigem(const TnMapperOcorrencias& ARow) {
  const TnField& f = KIV_CAMPO(ARow, ORIGEM);
  return f.IsNull() ? QString() : GetDescricaoOrigem(f.AsInteger());
}

QString TnKivUtilitariosAgenda::MontarValorRazaoSocial(const TnMapperOcorrencias& ARow) {
  return KIV_CAMPO(ARow, EMPNOMEESTABCOMPLETO).AsString() + QStringLiteral(" - ") +
         KIV_CAMPO(ARow, EMPAPELIDOESTAB).AsString();
}

QString TnKivUtilitariosAgenda::MontarValorClassificacao(const TnMapperOcorrencias& ARow) {
  // Flow 3 and activity 12 give 0003.0012.
  return QuatroDigitos(KIV_CAMPO(ARow, CLASSIFICACAOFLUXO).AsLargeInt()) + u'.' +
         QuatroDigitos(KIV_CAMPO(ARow, CLASSIFICACAOATIV).AsLargeInt());
}

QString TnKivUtilitariosAgenda::MontarValorTempoEstimado(const TnMapperOcorrencias& ARow) {
  return FormatarTempo(KIV_CAMPO(ARow, ATIVTEMPOESTIMADOHORAS).AsInteger(),
                       KIV_CAMPO(ARow, ATIVTEMPOESTIMADOMINUTOS).AsInteger());
}

QString TnKivUtilitariosAgenda::MontarValorVenceEm(const TnMapperOcorrencias& ARow) {
  const int status = KIV_CAMPO(ARow, statusbanco).AsInteger();
  if (status == int(TnAgendaItemStatus::isConcluidaNoPrazo) || status == int(TnAgendaItemStatus::isConcluidaEmAtraso))
    return {};
  const TnField& fVenc = KIV_CAMPO(ARow, DATAVENCIMENTOINTERNO);
  if (fVenc.IsNull()) return {};
  const QDateTime venc = fVenc.AsDateTime();
  const QDateTime agora = Nutil::Now();
  // Dates are compared before times, so that an item due at midnight today reads Hoje rather than
  // overdue.
  if (venc.date() == agora.date()) return QStringLiteral("Hoje");
  if (venc < agora) return QString::number(DiasEntre(agora, venc)) + QStringLiteral(" dia(s) atrasado");
  // Overdue by the legal due date while the internal one still lies ahead.
  if (status != int(TnAgendaItemStatus::isPendente)) return QStringLiteral("0");
  // The 1 makes up for the started day that DiasEntre drops: at 15:00, an item due at 00:00 two
  // dates later is 33 hours away, which gives 1 + 1 = 2.
  return QString::number(DiasEntre(agora, venc) + 1);
}

QString TnKivUtilitariosAgenda::MontarValorColaboradores(const TnMapperOcorrencias& ARow, TnClientDataSet& AUsuarios) {
  const QString texto = KIV_CAMPO(ARow, RESPONSAVEIS).AsString().trimmed();
  if (texto.isEmpty()) return kNaoInformado;
  // Each piece has to be an integer: "3, 5" passes, but the empty piece in "3,,5" raises.
  const QList<int> codigos = TnKivUtilitarios::Map(texto.split(u','), ParaInteiro);
  QString r;
  // Locate moves the caller's dataset to the user found, and the name is read from that row. Codes
  // without a user are skipped, so a list of unknown codes gives an empty text, not kNaoInformado.
  for (int codigo : codigos)
    if (AUsuarios.Locate(QStringLiteral("CODIGOUSUARIO"), {codigo}))
      r = Nutil::Add(r, AUsuarios.FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString(), QStringLiteral(", "));
  return r;
}

// Looks up no names: the field's own text is returned with each "user " taken out. Only a null
// field gives kNaoInformado; an empty text stays empty.
QString TnKivUtilitariosAgenda::MontarValorColaboradores(const TnMapperOcorrencias& ARow) {
  const TnField& f = KIV_CAMPO(ARow, RESPONSAVEIS);
  if (f.IsNull()) return kNaoInformado;
  return f.AsString().remove(QStringLiteral("user "));
}

// ---- times ---------------------------------------------------------------------------------------------------------

QString TnKivUtilitariosAgenda::FormatarTempo(int ATempoHoras, int ATempoMin) {
  // Hours are not split into days, and minutes appear only when nonzero: 26 and 30 give "26h
  // 30min", 2 and 0 give "2h".
  QString r = QString::number(ATempoHoras) + u'h';
  if (ATempoMin != 0) r += u' ' + QString::number(ATempoMin) + QStringLiteral("min");
  return r;
}

QString TnKivUtilitariosAgenda::FormatarTempo(const QString& ATempoStr) {
  // A dot before the first colon, or without any colon, marks days in front: "1.02:30" takes the
  // new form, "02:30:15.5" the old one, since its dot belongs to the seconds.
  const qsizetype ponto = ATempoStr.indexOf(u'.');
  const qsizetype doisPontos = ATempoStr.indexOf(u':');
  if (ponto >= 0 && (doisPontos < 0 || ponto < doisPontos)) return FormatarTempoStringNova(ATempoStr);
  return FormatarTempoStringAntiga(ATempoStr);
}

QString TnKivUtilitariosAgenda::FormatarTempoStringNova(const QString& ATempoStr) {
  const qsizetype ponto = ATempoStr.indexOf(u'.');
  if (ponto < 0) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(ATempoStr));
  const int dias = ParaInteiro(ATempoStr.left(ponto));
  const QStringList hm = ATempoStr.mid(ponto + 1).split(u':');
  if (hm.size() < 2) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(ATempoStr));
  // Days are folded into hours: "1.02:30" gives 1 * 24 + 2 = 26, shown as "26h 30min". Anything
  // after the minutes is ignored.
  return FormatarTempo(dias * 24 + ParaInteiro(hm[0]), ParaInteiro(hm[1]));
}

QString TnKivUtilitariosAgenda::FormatarTempoStringAntiga(const QString& ATempoStr) {
  // Seconds, when present, are not shown.
  const QStringList hm = ATempoStr.split(u':');
  if (hm.size() < 2) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(ATempoStr));
  return FormatarTempo(ParaInteiro(hm[0]), ParaInteiro(hm[1]));
}

// ---- filters and reports -------------------------------------------------------------------------------------------

void TnKivUtilitariosAgenda::CriarFiltroVazio(TnKivAgendaFiltroServiceModel& AFiltro) {
  // One empty filter for the whole module: the query builder owns it (the data access may include only the builder).
  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(AFiltro);
}

TnAgendaItemStatusArray TnKivUtilitariosAgenda::GetStatusSelecionados(const TnKivAgendaFiltroServiceModel& AFiltro) {
  TnAgendaItemStatusArray r;
  if (AFiltro.SituacaoPendente) r.append(TnAgendaItemStatus::isPendente);
  if (AFiltro.SituacaoConcluidaEmAtraso) r.append(TnAgendaItemStatus::isConcluidaEmAtraso);
  if (AFiltro.SituacaoConcluidaNoPrazo) r.append(TnAgendaItemStatus::isConcluidaNoPrazo);
  if (AFiltro.SituacaoEmAtraso) r.append(TnAgendaItemStatus::isEmAtraso);
  return r;
}

QString TnKivUtilitariosAgenda::GetStatusSelecionadosStr(const TnKivAgendaFiltroServiceModel& AFiltro) {
  return TnKivGeradorSqlConsultaAgenda::SituacoesSelecionadasSql(AFiltro);
}

QString TnKivUtilitariosAgenda::ValidarCodigoOcorrencia(const QString& AOcorrencia) {
  const QString r = AOcorrencia.trimmed();
  // Only the parse matters: a malformed selection must stop before any query is built.
  if (!r.isEmpty()) (void)Nutilinclusao::FilterInterval(QStringLiteral("campo"), r);
  return r;
}

TnKivAgendaFiltroServiceModel TnKivUtilitariosAgenda::CriarAgendaFiltroRelatorioPadrao(
    const TnKivLeitorParametro& AParametros) {
  TnKivAgendaFiltroServiceModel f;
  CriarFiltroVazio(f);
  f.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  f.FiltrarVencimentoInterno = false;
  // Applies a parameter only when it has a value; otherwise the filter keeps what was set before.
  // An empty reader function acts like one that finds no parameters.
  const auto ler = [&](const char* ANome, const auto& AAplicar) {
    const QString nome = Latin1(ANome);
    const QVariant v = AParametros ? AParametros(nome) : QVariant();
    if (TemValor(v)) AAplicar(nome, v);
  };
  ler("pDataInicial", [&](const QString& n, const QVariant& v) { f.DataInicial = ParamData(n, v); });
  ler("pDataFinal", [&](const QString& n, const QVariant& v) { f.DataFinal = ParamData(n, v); });
  // Cleared outside the reader call, so that without the parameter the list ends up empty whatever
  // CriarFiltroVazio put in it.
  f.CodigoEmpresaList.clear();
  ler("pCodigoEmpresa", [&](const QString& n, const QVariant& v) { f.AddCodigoEmpresa(int(ParamInteiro(n, v))); });
  f.CodigoEstabList.clear();
  ler("pCodigoEstab", [&](const QString& n, const QVariant& v) { f.AddCodigoEstab(int(ParamInteiro(n, v))); });
  ler("pProcedimento", [&](const QString& n, const QVariant& v) { f.ProcedimentoId = ParamInteiro(n, v); });
  ler("pFluxos", [&](const QString&, const QVariant& v) { f.Fluxos = v.toString(); });
  ler("pAtividades", [&](const QString&, const QVariant& v) { f.Atividades = v.toString(); });
  ler("pResponsaveis", [&](const QString&, const QVariant& v) {
    f.Funcionarios = FuncionarioDAO().GetCodigosUsuarios(v.toString());
  });
  // Once given, this parameter sets all four flags: "0,3" selects pending and completed late and
  // turns the other two off. When absent, the flags stay as CriarFiltroVazio left them.
  ler("pSituacao", [&](const QString&, const QVariant& v) {
    const QString s = v.toString();
    f.SituacaoPendente = TnKivUtilitarios::InStr(QStringLiteral("0"), s);
    f.SituacaoEmAtraso = TnKivUtilitarios::InStr(QStringLiteral("1"), s);
    f.SituacaoConcluidaNoPrazo = TnKivUtilitarios::InStr(QStringLiteral("2"), s);
    f.SituacaoConcluidaEmAtraso = TnKivUtilitarios::InStr(QStringLiteral("3"), s);
  });
  f.SomenteReabertas = false;
  f.OcorrenciaIds.clear();
  return f;
}

std::unique_ptr<TnClientDataSet> TnKivUtilitariosAgenda::ConsultarAgendaRelatorioPadrao(
    const TnKivLeitorParametro& AParametros) {
  // The filter is held in a local that outlives the builder; the dataset returned belongs to the
  // caller.
  const TnKivAgendaFiltroServiceModel filtro = CriarAgendaFiltroRelatorioPadrao(AParametros);
  TnKivGeradorSqlConsultaAgenda2 gerador(filtro, false);
  return Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
}

QString TnKivUtilitariosAgenda::SqlTotaisRelatorioPadrao(const TnKivLeitorParametro& AParametros,
                                                        const QString& AColunas, const QString& ATotais,
                                                        const QString& AAgrupamento, bool AComSituacao) {
  // Starts from the same filter as the listing, but returns only the SQL text; running it is left
  // to the caller.
  TnKivGeradorSqlConsultaAgenda gerador(CriarAgendaFiltroRelatorioPadrao(AParametros), false);
  return gerador.BuildSqlTotaisOcorrencias(AColunas, ATotais, AAgrupamento, AComSituacao);
}

// ---- form chores ---------------------------------------------------------------------------------------------------

QString TnKivUtilitariosAgenda::GetOpcoesChecklistFuncionarios() {
  std::unique_ptr<TnClientDataSet> usuarios = FuncionarioDAO().GetFuncionarios(false);
  // The text has to be complete before the dataset it is read from is released.
  const QString r = TnKivUtilitarios::GetNomeValores(*usuarios, QStringLiteral("CODIGOUSUARIO"),
                                                     QStringLiteral("NOMEUSUARIOCOMPL"));
  Nutildb::DestruirSQL(usuarios);
  return r;
}
