#include "tools/nKivFiltrosAgendaExemplo_U.h"

#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "model/nKivModels_U.h"

namespace {

// Maria may do everything; João works the calendar; the administrator starts the sample office first.
constexpr int kAdministrador = 0;
constexpr int kMaria = 1;
constexpr int kJoao = 2;

// Order does not matter against the other parts: the filters hang on users only.
const bool gRegistrado =
    (NkivExemplo::RegistrarEtapaExemplo([](TnDMConexao& AConexao) { NkivExemplo::CriarFiltrosAgendaExemplo(AConexao); }),
     true);

// João's filter, seen by everyone of the sample office, in the sample folder; the columns the agenda shows by default, by stored name.
TnKivAgendaConfiguracao Filtro(const char* ADescricao) {
  TnKivAgendaConfiguracao c;
  c.DESCRICAO = QString::fromUtf8(ADescricao);
  c.PASTA = QString::fromUtf8(NkivExemplo::PastaFiltrosExemplo);
  c.OPCAOFILTRODATA = 0;  // between two dates
  c.FUNCIONARIOID = kJoao;
  c.FuncionariosAcesso = {kJoao, kMaria, kAdministrador};
  c.COLUNAVISIVELLIST = {QStringLiteral("SELECIONADO"), QStringLiteral("STATUS"),     QStringLiteral("VENCLEGAL:asc"),
                         QStringLiteral("VENCINTERNO"), QStringLiteral("ATIVIDADE"),  QStringLiteral("RAZAOSOCIAL"),
                         QStringLiteral("COMPETENCIA"), QStringLiteral("COLABORADORES"), QStringLiteral("MOVIMENTAR")};
  return c;
}

}  // namespace

namespace NkivExemplo {

void CriarFiltrosAgendaExemplo(TnDMConexao& AConexao) {
  (void)gRegistrado;
  if (!Ndmconexao_u::Aberta() || &AConexao != &nDMConexao())
    throw Exception(QStringLiteral("Os filtros de exemplo só podem ser criados na conexão principal do programa."));
  if (Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("KIVOAGENDACONFIGURACAO"), QStringLiteral("COUNT(*)"), {}),
                         0) > 0)
    return;
  const QDate hoje = Nutil::DataAtual();

  // What is still open this month, João's, grouped by situation.
  TnKivAgendaConfiguracao pendencias = Filtro(FiltroPendenciasDoMes);
  pendencias.DATAINICIAL = QDate(hoje.year(), hoje.month(), 1);
  pendencias.DATAFINAL = pendencias.DATAINICIAL.addMonths(1).addDays(-1);
  pendencias.SITUACAOPENDENTE = true;
  pendencias.SITUACAOEMATRASO = true;
  pendencias.Funcionarios = {kJoao};
  pendencias.COLUNAAGRUPAMENTOLIST = {QStringLiteral("STATUS")};

  // What the office finished this year, on time or late, by flow and activity.
  TnKivAgendaConfiguracao concluidas = Filtro(FiltroConcluidasNoAno);
  concluidas.DATAINICIAL = QDate(hoje.year(), 1, 1);
  concluidas.DATAFINAL = QDate(hoje.year(), 12, 31);
  concluidas.SITUACAOCONCLUIDANOPRAZO = true;
  concluidas.SITUACAOCONCLUIDAEMATRASO = true;
  concluidas.COLUNAAGRUPAMENTOLIST = {QStringLiteral("FLUXO"), QStringLiteral("ATIVIDADE")};

  // What falls due from today on, by the day count: right on any day the office opens it.
  TnKivAgendaConfiguracao proximos = Filtro(FiltroProximosDias);
  proximos.OPCAOFILTRODATA = 1;  // the next days
  proximos.QTDEDIASLISTARATIVSVENCIMENTO = DiasFiltroProximosDias;
  proximos.SITUACAOPENDENTE = true;
  proximos.SITUACAOEMATRASO = true;

  AConexao.EmTransacao([&] {
    AgendaConfiguracaoDAO().Create(pendencias);
    AgendaConfiguracaoDAO().Create(concluidas);
    AgendaConfiguracaoDAO().Create(proximos);
  });
  Nutil::WriteLog(QStringLiteral("NkivExemplo"), QStringLiteral("Filtros da agenda de exemplo criados."));
}

}  // namespace NkivExemplo
