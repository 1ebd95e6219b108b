#include "occurrences/nKivOcorrenciasExemplo_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "generation/nKivGeradorOcorrenciasEsporadicas_U.h"
#include "model/nKivModels_U.h"
#include "occurrences/nKivChamadoExemplo_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Maria may do everything; João works the calendar; the administrator transmits a declaration with Maria (the
// suite's sample office).
constexpr int kAdministrador = 0;
constexpr int kMaria = 1;
constexpr int kJoao = 2;
// Days ahead of today from which the two due dates are sought (the first working day), so that both show as pending
// on a first run.
constexpr int kDiasMovimentada = 3;
constexpr int kDiasBaixaAutomatica = 7;
constexpr int kDiasProcura = 30;

// The sample catalogue runs this part after it, in its transaction (generation may not call occurrences itself).
void RegistrarNoCatalogo() {
  NkivExemplo::RegistrarEtapaExemplo([](TnDMConexao& AConexao) {
    NkivExemplo::CriarOcorrenciasExemplo(AConexao);
    // after them: these occurrences start only on a module that holds none
    NkivExemplo::CriarChamadoExemplo(AConexao);
  });
}
const bool gRegistrado = (RegistrarNoCatalogo(), true);

using Nutildb::Literal;

// What a sample occurrence hangs on: a configuration, the flow copy and the activity copy in it.
struct TnAlvo {
  qint64 Configuracao = 0;
  qint64 Fluxo = 0;
  qint64 Atividade = 0;
};

// The copy of the admission activity in the configuration of that establishment; empty when the catalogue lacks it.
TnAlvo Alvo(int AEmpresa, int AEstab) {
  TnAlvo r;
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select c.ID CONFIGURACAO, fa.FLUXOID FLUXO, a.ID ATIVIDADE from KIVOCONFIGURACAO c "
                     "join KIVOPROCEDIMENTOFLUXOS pf on pf.PROCEDIMENTOID = c.PROCEDIMENTOID "
                     "join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID "
                     "join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID "
                     "where c.CODIGOEMPRESA = %1 and c.CODIGOESTAB = %2 and a.NOME = %3 order by c.ID")
          .arg(Literal(AEmpresa, TnFieldType::ftInteger), Literal(AEstab, TnFieldType::ftInteger),
               Literal(QString::fromUtf8(NkivExemplo::NomeAtividadeAdmissao))));
  if (ds->IsEmpty()) return r;
  ds->First();
  r.Configuracao = ds->Fields(0).AsLargeInt();
  r.Fluxo = ds->Fields(1).AsLargeInt();
  r.Atividade = ds->Fields(2).AsLargeInt();
  return r;
}

// A sporadic occurrence on the first day from today + ADias that the generator accepts (a working day).
qint64 CriarOcorrencia(const TnAlvo& AAlvo, int ADias, int AResponsavel, const QString& AInformacoes) {
  TnKivGeradorOcorrenciasEsporadicasRequest req;
  req.EmpresaConfiguracaoId = AAlvo.Configuracao;
  req.FluxoId = AAlvo.Fluxo;
  req.AtividadeIdList = {AAlvo.Atividade};
  req.Responsaveis = {AResponsavel};
  req.Informacoes = AInformacoes;
  req.AgendaItemOrigemOcorrencia = TnAgendaItemOrigemOcorrencia::isKIVO;
  TnKivGeradorOcorrenciasEsporadicas gerador;
  QString erro;
  for (int d = ADias; d < ADias + kDiasProcura; ++d) {
    req.Data = Nutil::DataAtual().addDays(d);
    req.Competencia = QDate(req.Data.year(), req.Data.month(), 1);
    erro = gerador.Validar(req).Erro;
    if (erro.isEmpty()) {
      const QList<qint64> ids = gerador.GerarOcorrenciasEsporadicas(req, false);
      if (ids.size() != 1) break;
      return ids.first();
    }
  }
  throw Exception(QStringLiteral("Ocorrência de exemplo não criada: ") + erro);
}

void Movimentar(TnKivMovOcorrenciasRequest& ARequest) {
  TnKivMovimentadorOcorrencias movimentador;
  movimentador.Movimentar(ARequest, false, true);
}

// Maria's admission job, half done.
void MovimentarAdmissao(qint64 AId) {
  TnKivMovOcorrenciasRequest primeira;
  primeira.OcorrenciaIdList = {AId};
  primeira.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
  primeira.Notas = QStringLiteral("Documentos da Ana Beatriz recebidos do cliente; conferência iniciada.");
  primeira.AlterarChecklist = true;
  primeira.CheckListItensMarcados = {1};
  primeira.AlterarResponsaveis = true;
  primeira.Responsaveis = {kMaria, kJoao};
  Movimentar(primeira);

  QTemporaryDir pasta;
  if (!pasta.isValid()) throw Exception(QStringLiteral("Pasta temporária indisponível para o arquivo de exemplo."));
  const QString caminho = pasta.filePath(QString::fromUtf8(NkivExemplo::NomeArquivoFichaRegistro));
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo de exemplo ") + caminho);
  arquivo.write(QStringLiteral("Ficha de registro de empregado\n"
                               "Nome: Ana Beatriz Souza\n"
                               "Cargo: Auxiliar administrativa\n"
                               "Admissão: a combinar com o cliente\n")
                    .toUtf8());
  arquivo.close();

  TnKivMovOcorrenciasRequest segunda;
  segunda.OcorrenciaIdList = {AId};
  segunda.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
  segunda.Notas = QStringLiteral("Evento S-2200 enviado ao eSocial; falta registrar o contrato de trabalho.");
  segunda.AlterarChecklist = true;
  segunda.CheckListItensMarcados = {1, 2};
  segunda.ArquivosIncluidos = {caminho};
  Movimentar(segunda);
}

// The search the messaging integration files for this admission, not concluded yet.
void AdicionarPesquisa(qint64 AId) {
  const int codigo =
      Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("PESQUISA"), QStringLiteral("MAX(CODIGOPESQUISA)"), {}), 0) +
      1;
  Nutildb::ExecutarSQLDireto(QStringLiteral("insert into PESQUISA (CODIGOPESQUISA, NOME, EHGUIAKIVO) values (%1, %2, %3)")
                                 .arg(Literal(codigo, TnFieldType::ftInteger),
                                      Literal(QString::fromUtf8(NkivExemplo::NomePesquisaAdmissao)),
                                      Literal(true, TnFieldType::ftBoolean)));
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("insert into PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA) values "
                     "(%1, '0', %2)")
          .arg(Literal(codigo, TnFieldType::ftInteger), Literal(true, TnFieldType::ftBoolean)));
  // how the suite recognises the document: one identifier, the document it yields, and its processing type
  const int tipo = Nutil::VarToIntDef(
                       Nutildb::PegarValorCampo(QStringLiteral("TIPOPROCESSAMENTO"), QStringLiteral("MAX(CODIGOTIPOPROC)"), {}),
                       0) +
                   1;
  Nutildb::ExecutarSQLDireto(QStringLiteral("insert into TIPOPROCESSAMENTO (CODIGOTIPOPROC, DESCRICAO) values (%1, %2)")
                                 .arg(Literal(tipo, TnFieldType::ftInteger), Literal(QStringLiteral("Contrato de trabalho"))));
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("insert into PESQUISAIDENTIFICADOR (CODIGOPESQUISA, TIPOIDENTIFICADOR, SEQ, TIPOVALOR, EXPRESSAO) "
                     "values (%1, 1, 1, 1, %2)")
          .arg(Literal(codigo, TnFieldType::ftInteger), Literal(QStringLiteral("CONTRATO DE TRABALHO"))));
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("insert into PESQUISADOCUMENTO (CODIGOPESQUISA, SEQDOCUMENTO, CODIGOTIPOPROC, STATUS) values "
                     "(%1, 1, %2, 1)")
          .arg(Literal(codigo, TnFieldType::ftInteger), Literal(tipo, TnFieldType::ftInteger)));
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("insert into KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CONCLUIDO, CODKATIVIDADEOCORRENCIA) values "
                     "(%1, %2, %3)")
          .arg(Literal(codigo, TnFieldType::ftInteger), Literal(false, TnFieldType::ftBoolean), Literal(AId, TnFieldType::ftLargeint)));
}

// The calendar of every configuration, as "Gerar Agenda" with blank codes would make it, from the start of the
// current year to the end of the month a year ahead: the next months' work is there whatever day of the year the
// office starts on (mid-December included), before anyone runs "Gerar Agenda".
void GerarCalendarioAteUmAnoAFrente() {
  TnKivGeradorAgendaRequest req;
  const QDate hoje = Nutil::DataAtual();
  req.DataLimite = QDate(hoje.year(), hoje.month(), 1).addMonths(13).addDays(-1);
  TnKivGeradorAgenda gerador(req);
  for (const TnKivResumoGeracaoAgenda& resumo : gerador.Gerar())
    if (!resumo.Erro.isEmpty()) throw Exception(QStringLiteral("Agenda de exemplo não gerada: ") + resumo.Erro);
}

// The first open generated occurrence of João whose legal and internal due dates satisfy ACondicao (on "o"), in
// due-date order (ADecrescente: the latest first); 0 when there is none.
qint64 GeradaDoJoao(const QString& ACondicao, bool ADecrescente = false) {
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select o.ID from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID "
                     "join KIVOOCORRENCIARESP r on r.OCORRENCIAID = o.ID "
                     "where a.ESPORADICO = %1 and o.DATAFINALIZACAO is null and o.EDITADA = 0 and r.CODIGOUSUARIO = %2 "
                     "and %3 order by o.DATAVENCIMENTOLEGAL %4, o.ID")
          .arg(Literal(false, TnFieldType::ftBoolean), Literal(kJoao, TnFieldType::ftInteger), ACondicao,
               ADecrescente ? QStringLiteral("desc") : QStringLiteral("asc")));
  if (ds->IsEmpty()) return 0;
  ds->First();
  return ds->Fields(0).AsLargeInt();
}

// An admission for João due on ADia (legal and internal due date), whatever day today is: made on the next working
// day by the sporadic generator, then its due dates moved by the engine as the dialog would.
qint64 AdmissaoDoJoaoComVencimento(const TnAlvo& AAlvo, const QDate& ADia, const QString& AInformacoes) {
  const qint64 id = CriarOcorrencia(AAlvo, 0, kJoao, AInformacoes);
  TnKivMovOcorrenciasRequest prazo;
  prazo.OcorrenciaIdList = {id};
  prazo.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
  prazo.Notas = QStringLiteral("Prazo combinado com o cliente.");
  prazo.DataVenctoLegal = ADia;
  prazo.DataVenctoInterno = ADia;
  Movimentar(prazo);
  return id;
}

void Finalizar(qint64 AId, const QString& ANotas) {
  TnKivMovOcorrenciasRequest req;
  req.OcorrenciaIdList = {AId};
  req.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
  req.Notas = ANotas;
  Movimentar(req);
}

void Reabrir(qint64 AId, const QString& ANotas) {
  TnKivMovOcorrenciasRequest req;
  req.OcorrenciaIdList = {AId};
  req.MovimentacaoTipo = TnKivMovimentacaoTipo::mtReaberta;
  req.Notas = ANotas;
  Movimentar(req);
}

// The generated calendar with a little life in it: one job done before its dates, one done after its legal due date,
// one done and reopened, and João's job overdue and his job of today.
void MovimentarCalendario(NkivExemplo::TnOcorrenciasExemplo& AR, const TnAlvo& AAdmissao) {
  const QDate hoje = Nutil::DataAtual();
  const QString amanha = Literal(hoje.addDays(1), TnFieldType::ftDate);
  const QString ontem = Literal(hoje.addDays(-1), TnFieldType::ftDate);
  // Finished now: on time only when both due dates are still ahead; late when the legal one has passed. Early in
  // January or late in December the year may hold none: an admission with the wanted dates stands in.
  AR.ConcluidaNoPrazo = GeradaDoJoao(
      QStringLiteral("o.DATAVENCIMENTOLEGAL >= %1 and o.DATAVENCIMENTOINTERNO >= %1").arg(amanha));
  if (AR.ConcluidaNoPrazo == 0)
    AR.ConcluidaNoPrazo = AdmissaoDoJoaoComVencimento(AAdmissao, hoje.addDays(2),
                                                      QStringLiteral("Admissão de Paulo Henrique Dias, motorista."));
  Finalizar(AR.ConcluidaNoPrazo, QStringLiteral("Concluída com antecedência; guia enviada ao cliente."));

  AR.ConcluidaForaPrazo = GeradaDoJoao(QStringLiteral("o.DATAVENCIMENTOLEGAL <= %1").arg(ontem));
  if (AR.ConcluidaForaPrazo == 0)
    AR.ConcluidaForaPrazo = AdmissaoDoJoaoComVencimento(AAdmissao, hoje.addDays(-3),
                                                        QStringLiteral("Admissão de Renata Alves, recepcionista."));
  Finalizar(AR.ConcluidaForaPrazo, QStringLiteral("Concluída com atraso: o cliente enviou os documentos depois do prazo."));

  AR.Reaberta = GeradaDoJoao(QStringLiteral("o.DATAVENCIMENTOLEGAL >= %1 and o.DATAVENCIMENTOINTERNO >= %1").arg(amanha),
                             true);
  if (AR.Reaberta == 0)
    AR.Reaberta = AdmissaoDoJoaoComVencimento(AAdmissao, hoje.addDays(5),
                                              QStringLiteral("Admissão de Felipe Moura, estoquista."));
  Finalizar(AR.Reaberta, QStringLiteral("Concluída."));
  Reabrir(AR.Reaberta, QStringLiteral("Reaberta: o cliente mandou uma nota fiscal que faltava."));

  AR.EmAtraso = AdmissaoDoJoaoComVencimento(AAdmissao, hoje.addDays(-2),
                                            QStringLiteral("Admissão de Juliana Rocha, assistente de vendas."));
  AR.DoDia = AdmissaoDoJoaoComVencimento(AAdmissao, hoje, QStringLiteral("Admissão de Marcos Vinícius Teixeira, "
                                                                         "auxiliar de produção."));
}

// How the office worked its calendar until today: of the generated jobs due before today that nobody moved, all
// but a handful were finished, most on their internal due date, every fifth a few days after its legal one; each on
// that day, so that its finishing date and its history tell so. Left overdue: the latest job of each of the staff
// (so that each one's traffic light shows it) and the latest ones up to OcorrenciasEmAtrasoExemplo. Jobs due from
// today on stay pending.
void ConcluirTrabalhoPassado() {
  const QString passadas =
      QStringLiteral("from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID where a.ESPORADICO "
                     "= %1 and o.DATAFINALIZACAO is null and o.EDITADA = 0 and o.DATAVENCIMENTOLEGAL < %2")
          .arg(Literal(false, TnFieldType::ftBoolean), Literal(Nutil::DataAtual(), TnFieldType::ftDate));
  const QString ordem = QStringLiteral(" order by o.DATAVENCIMENTOLEGAL desc, o.ID");
  QSet<qint64> abertas;
  for (const int usuario : {kAdministrador, kMaria, kJoao}) {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select o.ID ") + passadas +
                                   QStringLiteral(" and exists (select 1 from KIVOOCORRENCIARESP r where r.OCORRENCIAID "
                                                  "= o.ID and r.CODIGOUSUARIO = %1)")
                                       .arg(Literal(usuario, TnFieldType::ftInteger)) +
                                   ordem);
    if (!ds->IsEmpty()) abertas.insert(ds->Fields(0).AsLargeInt());
  }
  const QDate hoje = Nutil::DataAtual();
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select o.ID, o.DATAVENCIMENTOLEGAL, o.DATAVENCIMENTOINTERNO ") + passadas +
                                 ordem);
  std::map<QDate, QList<qint64>> porDia;
  int k = 0;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const qint64 id = ds->Fields(0).AsLargeInt();
    if (abertas.contains(id)) continue;
    if (abertas.size() < NkivExemplo::OcorrenciasEmAtrasoExemplo) {
      abertas.insert(id);
      continue;
    }
    const QDate legal = ds->Fields(1).AsDateTime().date();
    const QDate interno = ds->Fields(2).IsNull() ? legal : ds->Fields(2).AsDateTime().date();
    QDate dia = std::min(legal, interno);
    if (++k % 5 == 0 && legal.addDays(1 + k % 3) < hoje) dia = legal.addDays(1 + k % 3);
    porDia[dia] << id;
  }
  // each on its day: the engine dates the finishing and its history by the clock
  const std::function<QDateTime()> relogio = Nutil::Relogio();
  const auto relogioDeVolta = qScopeGuard([&relogio] { Nutil::DefinirRelogio(relogio); });
  for (const auto& [dia, ids] : porDia) {
    Nutil::FixarRelogio(QDateTime(dia, QTime(17, 30)));
    TnKivMovOcorrenciasRequest req;
    req.OcorrenciaIdList = ids;
    req.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
    Movimentar(req);
  }
}

// Logs Maria in for the job, on the connection and in the application layer, and puts things back afterwards.
class TnComoMaria {
public:
  explicit TnComoMaria(TnDMConexao& AConexao)
      : FConexao(AConexao),
        FCodigoAnterior(AConexao.GetCodigoUsuarioLogado()),
        FUsuario(Nsuite::ParaConfiguracaoUsuario(Nsuite::CarregarUsuarioPorCodigo(AConexao, kMaria))) {
    FConexao.SetCodigoUsuarioLogado(kMaria);
  }
  ~TnComoMaria() { FConexao.SetCodigoUsuarioLogado(FCodigoAnterior); }
  TnComoMaria(const TnComoMaria&) = delete;
  TnComoMaria& operator=(const TnComoMaria&) = delete;

private:
  TnDMConexao& FConexao;
  int FCodigoAnterior;
  TnUsuarioLogadoEscopo FUsuario;
};

}  // namespace

namespace NkivExemplo {

TnOcorrenciasExemplo CriarOcorrenciasExemplo(TnDMConexao& AConexao) {
  (void)gRegistrado;
  // The generator and the engine work on the process connection: another one would split the job in two.
  if (!Ndmconexao_u::Aberta() || &AConexao != &nDMConexao())
    throw Exception(QStringLiteral("As ocorrências de exemplo só podem ser criadas na conexão principal do programa."));
  TnOcorrenciasExemplo r;
  if (Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("COUNT(*)"), {}),
                         0) > 0)
    return r;
  const TnAlvo movimentada = Alvo(1, 1);
  const TnAlvo automatica = Alvo(2, 1);
  if (movimentada.Atividade == 0 || automatica.Atividade == 0) return r;

  AConexao.EmTransacao([&] {
    TnComoMaria maria(AConexao);
    r.Movimentada = CriarOcorrencia(movimentada, kDiasMovimentada, kMaria,
                                    QStringLiteral("Admissão de Ana Beatriz Souza, auxiliar administrativa."));
    MovimentarAdmissao(r.Movimentada);
    r.BaixaAutomatica = CriarOcorrencia(automatica, kDiasBaixaAutomatica, kJoao,
                                        QStringLiteral("Admissão de Carlos Eduardo Lima, vendedor externo."));
    AdicionarPesquisa(r.BaixaAutomatica);
    GerarCalendarioAteUmAnoAFrente();
    MovimentarCalendario(r, movimentada);
    ConcluirTrabalhoPassado();
  });
  Nutil::WriteLog(QStringLiteral("NkivExemplo"), QStringLiteral("Ocorrências de exemplo criadas."));
  return r;
}

}  // namespace NkivExemplo
