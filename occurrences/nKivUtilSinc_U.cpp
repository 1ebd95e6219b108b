/*
 * Checks that a help-desk ticket can become an occurrence, finds the first working day from a
 * date, and answers the host application's ticket events. ValidarEGetDados runs the checks as a
 * chain: the office settings come first because their id is the key of the flow and group lookups,
 * and the first failure ends the chain with an exception. The hook tests for the administrator
 * before it hands a call to the action processor or to that chain. A constant at namespace scope
 * installs the hook in the framework's slot when the library loads and takes it out at unload.
 */
#include "occurrences/nKivUtilSinc_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivSincUtils_U.h"
#include "occurrences/nKivVextaProcessamentoAcoes_U.h"

namespace {

using Nutildb::Literal;

QString EmpresaFilial(int AEmpresa, int AEstab) {
  return QStringLiteral("Empresa %1 Filial %2").arg(AEmpresa).arg(AEstab);
}

// Used wherever ESTAB is read: an establishment is identified by company and establishment code
// together, so neither half is enough alone.
QString CondicaoEstab(int AEmpresa, int AEstab) {
  return QStringLiteral("CODIGOEMPRESA=") + Literal(AEmpresa, TnFieldType::ftInteger) + QStringLiteral(" AND CODIGOESTAB=") +
         Literal(AEstab, TnFieldType::ftInteger);
}

// The id a category maps to in one of the settings' category tables; a category without one is refused, naming
// what it lacks ("um fluxo", "um grupo").
qint64 IdDaCategoria(const QString& ATabela, const QString& AColuna, qint64 AEscritorioId, const QString& ACategoria,
                     const QString& ADescricao, const QString& AFalta) {
  // The category id is compared as text and the settings id as a large integer. A value that does
  // not convert to a number becomes 0, so 0 stands for "no link" and must not be the id of a real
  // flow or group.
  const qint64 id = Nutil::VarToInt64Def(
      Nutildb::PegarValorCampo(ATabela, AColuna,
                               QStringLiteral("CODKVEXTACATEGORIA=") + Literal(ACategoria, TnFieldType::ftString) +
                                   QStringLiteral(" AND ESCRITORIOSETTINGID=") + Literal(AEscritorioId, TnFieldType::ftLargeint)),
      0);
  if (id == 0)
    throw EVexta(QStringLiteral("Categoria '") + Nutil::Citar(ADescricao) + QStringLiteral("' não associada a ") + AFalta +
                 QStringLiteral(" nas configurações gerais do kivo"));
  return id;
}

}  // namespace

// ---- ticket-data checks --------------------------------------------------------------------------------------------

std::unique_ptr<TnKivConfiguracaoEscritorio> TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetConfiguracaoEscritorio()
    const {
  // The null test has to stay first, since the later tests read through the pointer. The
  // integration switch comes next: with it off, the user is told so before hearing about missing
  // fields.
  std::unique_ptr<TnKivConfiguracaoEscritorio> conf = ConfiguracaoEscritorioDAO().ConsultarConfiguracaoEscritorio(false);
  if (!conf) throw EVexta(QString::fromUtf8(kMsgEscritorioNaoConfigurado));
  if (!conf->ConfVexta.Integrar)
    throw EVexta(QStringLiteral("A integração Vexta está desativada na configuração de escritórios"));
  // A holiday table is missing either when there is no object or when the object has id 0; both
  // give the same message.
  if (!conf->TabelaFeriados || conf->TabelaFeriados->Id == 0)
    throw EVexta(QStringLiteral("Não há tabela de feriados informada na configuração de escritórios"));
  if (conf->ConfVexta.IdAmbito == 0) throw EVexta(QStringLiteral("Não há âmbito informado na configuração de escritórios"));
  if (conf->ConfVexta.IdTipoAtividade == 0)
    throw EVexta(QStringLiteral("Não há tipo de atividade informado na configuração de escritórios"));
  return conf;
}

qint64 TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetFluxo(qint64 AEscritorioId, const QString& ACategoriaMasterId,
                                                               const QString& ACategoriaMasterDescription) const {
  const qint64 fluxo = IdDaCategoria(QStringLiteral("KIVOSETTINGSCATEGFLUXO"), QStringLiteral("CODKFLUXO"), AEscritorioId,
                                     ACategoriaMasterId, ACategoriaMasterDescription, QStringLiteral("um fluxo"));
  // Called for its exception alone: the manager it returns is dropped here, but a flow for which
  // none can be obtained must not get past this check.
  ValidarEGetRespFluxo(fluxo);
  return fluxo;
}

qint64 TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetGrupo(qint64 AEscritorioId, const QString& ACategoriaMasterId,
                                                               const QString& ACategoriaMasterDescription) const {
  return IdDaCategoria(QStringLiteral("KIVOSETTINGSCATEGGRUPO"), QStringLiteral("CODKGRUPO"), AEscritorioId,
                       ACategoriaMasterId, ACategoriaMasterDescription, QStringLiteral("um grupo"));
}

int TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetRespFluxo(qint64 AIdFluxo) const {
  // EVexta derives from Exception, so its handler must come first. In the other order, an EVexta
  // or one of its subclasses would be caught by the general handler and rebuilt as a plain EVexta,
  // losing its type. For other exceptions only the message is carried over.
  try {
    return FluxosDAO().ValidarEGetRespFluxo(AIdFluxo);
  } catch (const EVexta&) {
    throw;
  } catch (const Exception& e) {
    throw EVexta(e.Message());
  }
}

void TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetIdProcedimentoDaConfiguracaoEmpresa(
    int ACodigoEmpresa, int ACodigoEstab, const QDate& AData, TnKivVextaDadosCriacaoChamado& ADados) const {
  // The lookup writes both ids straight into ADados and reports with its result whether a
  // configuration covers the date; on false the caller gets the exception and must not use the
  // ids.
  if (!ConfiguracaoEmpresaDAO().GetCodigoProcedimentoConfiguracao(ACodigoEmpresa, ACodigoEstab, AData,
                                                                  ADados.IdConfiguracao, ADados.IdProcedimento))
    throw EVexta(QStringLiteral("Empresa %1 filial %2 não possui configuração englobando a data %3")
                     .arg(ACodigoEmpresa)
                     .arg(ACodigoEstab)
                     .arg(AData.toString(QStringLiteral("dd/MM/yyyy"))));
}

int TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetIdTabelaFeriadoEmpresa(int ACodigoEmpresa, int ACodigoEstab) const {
  // This is the table linked to the establishment, separate from the one in the office settings. A
  // link that is blank or 0 counts as no table.
  const int tabela = Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(QStringLiteral("ESTAB"), QStringLiteral("CODIGOTABFERIADO"),
                               CondicaoEstab(ACodigoEmpresa, ACodigoEstab)),
      0);
  if (tabela == 0)
    throw Exception(EmpresaFilial(ACodigoEmpresa, ACodigoEstab) + QStringLiteral(": não há tabela de feriados vinculada"));
  return tabela;
}

QString TnKivVextaValidadorCriacaoOcorrencias::InscricaoFederalDigitos(int ACodigoEmpresa, int ACodigoEstab) {
  return Nutil::LimparStrToInscricaoFederal(Nutil::VarToStr(Nutildb::PegarValorCampo(
      QStringLiteral("ESTAB"), QStringLiteral("INSCRFEDERAL"), CondicaoEstab(ACodigoEmpresa, ACodigoEstab))));
}

void TnKivVextaValidadorCriacaoOcorrencias::ValidarInscricaoFederal(int ACodigoEmpresa, int ACodigoEstab,
                                                                    const QString& AIncricaoFederal) const {
  // Only the stored side is reduced to digits; the ticket's is merely trimmed and must arrive as
  // digits. With "12.345/0001" stored, "123450001" passes and "12.345/0001" is refused.
  // ValidarEGetDados does not make this check, so a caller that needs it calls it separately.
  const QString armazenada = InscricaoFederalDigitos(ACodigoEmpresa, ACodigoEstab);
  // Tested before the comparison, because an empty registration on both sides would otherwise
  // count as a match.
  if (armazenada.isEmpty()) throw EVexta(EmpresaFilial(ACodigoEmpresa, ACodigoEstab) + QStringLiteral(" inexistente"));
  const QString informada = AIncricaoFederal.trimmed();
  if (armazenada != informada)
    throw EVexta(EmpresaFilial(ACodigoEmpresa, ACodigoEstab) + QStringLiteral(" possui uma inscrição federal (") +
                 armazenada + QStringLiteral(") divergente da informada no Ozi (") + Nutil::Citar(informada) + QStringLiteral(")"));
}

std::unique_ptr<TnKivVextaDadosCriacaoChamado> TnKivVextaValidadorCriacaoOcorrencias::ValidarEGetDados(
    int ADiasVencimento, int ACodigoEmpresa, int ACodigoEstab, const QString& ACategoriaMasterId,
    const QString& ACategoriaMasterDescription) const {
  // Decides which company configuration applies; the other checks do not depend on the date. With
  // ADiasVencimento 0 the configuration must cover today, with 10 the day ten days from now.
  const QDate data = Nutil::DataAtual().addDays(ADiasVencimento);
  auto r = std::make_unique<TnKivVextaDadosCriacaoChamado>();
  // Stored in the result at once, so the result owns the settings; if a later check raises, the
  // unique_ptr frees everything gathered so far.
  r->ConfiguracaoEscritorio = ValidarEGetConfiguracaoEscritorio();
  const qint64 escritorio = r->ConfiguracaoEscritorio->Id;
  r->IdFluxo = ValidarEGetFluxo(escritorio, ACategoriaMasterId, ACategoriaMasterDescription);
  r->IdGrupo = ValidarEGetGrupo(escritorio, ACategoriaMasterId, ACategoriaMasterDescription);
  ValidarEGetIdProcedimentoDaConfiguracaoEmpresa(ACodigoEmpresa, ACodigoEstab, data, *r);
  r->IdTabelaFeriadoEmpresa = ValidarEGetIdTabelaFeriadoEmpresa(ACodigoEmpresa, ACodigoEstab);
  return r;
}

// ---- next working day ----------------------------------------------------------------------------------------------

QSet<QDate> TnKivDiaUtil::CarregarFeriados(const QDate& AInicio, const QDate& AFim) const {
  QSet<QDate> r;
  // Up to the start of the day after the window: a holiday stored with a time still counts for its day. A window
  // that ends on the last day of 9999 has no day after it, and no bound.
  const QString ate = AFim >= QDate(9999, 12, 31)
                          ? QString()
                          : QStringLiteral(" and fe.DATAFERIADO < ") + Literal(AFim.addDays(1), TnFieldType::ftDate);
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select distinct fe.DATAFERIADO from FERIADO fe where ") +
          TnKivUtilitarios::SqlIn(QStringLiteral("fe.CODIGOTABFERIADO"), FTabelaFeriadoList) +
          QStringLiteral(" and fe.DATAFERIADO >= ") + Literal(AInicio, TnFieldType::ftDate) + ate +
          QStringLiteral(" order by fe.DATAFERIADO"),
      [&r](TnClientDataSet& ADs) {
        // The time is cut off so that contains() in the search, which compares plain dates, finds
        // a holiday stored with an hour.
        if (!ADs.Fields(0).IsNull()) r.insert(ADs.Fields(0).AsDateTime().date());
      });
  return r;
}

QDate TnKivDiaUtil::ProcurarProximoDiaUtil(const QDateTime& AData, const QList<qint64>& ATabelaFeriadoList,
                                           bool ASabadoDiaUtil) {
  // Set anew on each call, because CarregarFeriados takes the tables from the object and not as a
  // parameter.
  FTabelaFeriadoList = ATabelaFeriadoList;
  FSabadoDiaUtil = ASabadoDiaUtil;
  // no date is kept past the last day of 9999: the search stops there
  const QDate ultimo(9999, 12, 31);
  QDate d = AData.date();
  while (d <= ultimo) {
    // Both ends belong to the window, so it spans up to 61 days: from 1 January 2024 it reaches 1
    // March, and the next one starts on 2 March, with no day skipped or read twice.
    const QDate fim = qMin(d.addDays(kDiasJanela), ultimo);
    const QSet<QDate> feriados = CarregarFeriados(d, fim);
    for (; d <= fim; d = d.addDays(1)) {
      const int dia = d.dayOfWeek();
      // Starting on Saturday 6 January 2024 with Saturdays off and Monday the 8th a holiday, the
      // loop passes over the 6th, 7th and 8th and returns Tuesday the 9th.
      if (dia == Qt::Sunday || (dia == Qt::Saturday && !FSabadoDiaUtil) || feriados.contains(d)) continue;
      return d;
    }
  }
  throw Exception(QStringLiteral("Não há dia útil a partir de %1 até 31/12/9999.")
                      .arg(AData.date().toString(QStringLiteral("dd/MM/yyyy"))));
}

// ---- the hook ------------------------------------------------------------------------------------------------------

QString TnKivSincAcao::Exec(const QString& ABody) {
  TnKivSincUtils::ValidarUsuarioAdmin();
  // A new processor for each call, so no state of one event reaches the next.
  TnKivVextaProcessadorAcoes processador;
  return processador.Exec(ABody);
}

void TnKivSincAcao::Validar(int ACodigoEmpresa, int ACodigoEstab, const QString& ACategoriaMasterId,
                            const QString& ACategoriaMasterDescription) {
  TnKivSincUtils::ValidarUsuarioAdmin();
  (void)VextaValidadorCriacaoOcorrencias().ValidarEGetDados(0, ACodigoEmpresa, ACodigoEstab, ACategoriaMasterId,
                                                            ACategoriaMasterDescription);
}

TnKivVextaValidadorCriacaoOcorrencias& VextaValidadorCriacaoOcorrencias() {
  return Nutil::CriarUtilitarios<TnKivVextaValidadorCriacaoOcorrencias>();
}

TnKivDiaUtil& DiaUtil() { return Nutil::CriarUtilitarios<TnKivDiaUtil>(); }

namespace {

// Weak, so that the framework's slot decides how long the hook lives and this is just a means of
// recognising it. The static is first built inside the constructor of gInstalacao, hence destroyed
// after it, and the uninstall can still use it.
std::weak_ptr<InKivSinc>& HookInstalado() {
  static std::weak_ptr<InKivSinc> h;
  return h;
}

// The hook lives from the library's load to its unload.
struct TnInstalacaoKivSinc {
  TnInstalacaoKivSinc() { NkivSinc::InstalarKivSinc(); }
  ~TnInstalacaoKivSinc() { NkivSinc::DesinstalarKivSinc(); }
  // A copy would uninstall the hook when destroyed, while the original is still in place.
  TnInstalacaoKivSinc(const TnInstalacaoKivSinc&) = delete;
  TnInstalacaoKivSinc& operator=(const TnInstalacaoKivSinc&) = delete;
};

const TnInstalacaoKivSinc gInstalacao;

}  // namespace

namespace NkivSinc {

void InstalarKivSinc() {
  auto hook = std::make_shared<TnKivSincAcao>();
  // Remembered before the move below, which leaves the local pointer empty.
  HookInstalado() = hook;
  Nkivutils::SetKivSinc(std::move(hook));
}

void DesinstalarKivSinc() {
  const std::shared_ptr<InKivSinc> atual = Nkivutils::KivSinc();
  // The null test matters: with the slot empty and the hook already gone, both sides would be null
  // and compare equal. If another library has replaced the hook, the pointers differ and the slot
  // is left as it is.
  if (atual && atual == HookInstalado().lock()) Nkivutils::LimparKivSinc();
  HookInstalado().reset();
}

}  // namespace NkivSinc
