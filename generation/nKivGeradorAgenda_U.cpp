#include "generation/nKivGeradorAgenda_U.h"

#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"
#include "generation/nKivIncrementadores_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace {

const QString kTraceTempo = QStringLiteral("tempo_geracao");
const QString kTraceLote = QStringLiteral("lote");
const QString kSequenceOcorrencias = QStringLiteral("GLATIVIDADEOCORRENCIAS");

const char* const kMsgNenhumaConfiguracao =
    "Nenhuma das configurações do filtro foram ativadas a partir da data informada.";

// (activity, legal due date as a Julian day): the pair by which a generated occurrence is known to exist.
using TnChaveOcorrencia = std::pair<qint64, qint64>;

TnChaveOcorrencia Chave(const TnKivOcorrenciaInserir& AOcorrencia) {
  return {AOcorrencia.AtividadeId, AOcorrencia.DataVencimentoLegal.toJulianDay()};
}

QString Mensagem(const std::exception& AErro) {
  if (const auto* e = dynamic_cast<const Exception*>(&AErro)) return e->Message();
  return QString::fromUtf8(AErro.what());
}

constexpr qint64 kSemDia = std::numeric_limits<qint64>::min();

// The day of a date column as the driver hands it (a date-time on PostgreSQL, the text the program wrote on SQLite,
// "yyyy-MM-dd HH:mm:ss"); kSemDia for null.
qint64 DiaJuliano(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return kSemDia;
  switch (AValor.metaType().id()) {
    case QMetaType::QDateTime: return AValor.toDateTime().date().toJulianDay();
    case QMetaType::QDate: return AValor.toDate().toJulianDay();
    default: break;
  }
  const QString texto = AValor.toString();
  const auto digitos = [&texto](int AInicio, int AQuantos) {
    int v = 0;
    for (int i = AInicio; i < AInicio + AQuantos; ++i) {
      const QChar c = texto.at(i);
      if (!c.isDigit()) return -1;
      v = v * 10 + c.digitValue();
    }
    return v;
  };
  if (texto.size() >= 10 && texto.at(4) == u'-' && texto.at(7) == u'-') {
    const QDate d(digitos(0, 4), digitos(5, 2), digitos(8, 2));
    if (d.isValid()) return d.toJulianDay();
  }
  const QDateTime dt = QDateTime::fromString(texto.trimmed(), Qt::ISODate);
  if (!dt.isValid()) throw Exception(QStringLiteral("Data de vencimento inválida no banco: %1").arg(texto));
  return dt.date().toJulianDay();
}

// Joins the ids of a list as the SQL IN list of ACampo (never "in ()": the callers skip empty lists).
QString In(const QString& ACampo, const QList<qint64>& AIds) { return TnKivUtilitarios::SqlIn(ACampo, AIds); }

}  // namespace

// Date literals repeat across rows (a year has 365 of them): each is written once per configuration, as an SQL
// literal and as the text bound to a prepared statement.
struct TnKivGeradorAgendaConf::TnCacheLiterais {
  QHash<qint64, QString> Datas;
  QHash<qint64, QVariant> Vinculos;
};

// What the configuration's existing occurrences say: which pairs stay (moved, finished, sporadic or before the
// last generation) and must not be inserted again.
struct TnKivGeradorAgendaConf::TnExistentes {
  QSet<TnChaveOcorrencia> Mantidas;
};

// The prepared statements of the writes, on the connection they were prepared on. The occurrences' statements by
// rows per statement (a full group, or the rest of a configuration: at most LinhasPorInsertOcorrencias of them);
// the responsible users' full group and the last rest.
struct TnKivGeradorAgendaConf::TnComandos {
  TnDMConexao* Con = nullptr;
  std::map<int, std::unique_ptr<TnComandoPreparado>> Ocorrencias;
  std::unique_ptr<TnComandoPreparado> ResponsaveisCheio;
  std::unique_ptr<TnComandoPreparado> ResponsaveisResto;
  int LinhasResponsaveisResto = 0;
  std::unique_ptr<TnComandoPreparado> ChecklistFaixa;
};

// ---- TnKivGeradorAgendaConf --------------------------------------------------------------------------------------

TnKivGeradorAgendaConf::TnKivGeradorAgendaConf() = default;
TnKivGeradorAgendaConf::~TnKivGeradorAgendaConf() = default;

void TnKivGeradorAgendaConf::Texto(const QString& ATexto) {
  if (FProgresso) FProgresso->Texto(ATexto);
}

const QString& TnKivGeradorAgendaConf::LiteralData(const QDate& AData) {
  const qint64 jd = AData.isValid() ? AData.toJulianDay() : std::numeric_limits<qint64>::min();
  auto it = FLiterais->Datas.find(jd);
  if (it == FLiterais->Datas.end()) it = FLiterais->Datas.insert(jd, Nutil::ValorParaSQL(AData));
  return it.value();
}

QVariant TnKivGeradorAgendaConf::ValorData(const QDate& AData) {
  // The text TnComandoPreparado binds for a date; null for no date.
  if (!AData.isValid()) return {};
  const qint64 jd = AData.toJulianDay();
  auto it = FLiterais->Vinculos.find(jd);
  if (it == FLiterais->Vinculos.end()) it = FLiterais->Vinculos.insert(jd, FormatarDataHoraSQL(AData, QTime(0, 0)));
  return it.value();
}

void TnKivGeradorAgendaConf::Gerar(const TnKivGeradorAgendaConfRequest& ARequest, InProgresso* AProgresso) {
  if (ARequest.ConfiguracaoId == 0)
    throw Exception(QStringLiteral("Configuração de empresa não informada para a geração."));
  FRequest = ARequest;
  FProgresso = AProgresso;
  FConfiguracao.reset();
  TnKivUtilitarios::GravarLog2(kTraceLote, QStringLiteral("inicio configuração: %1").arg(FRequest.ConfiguracaoId));
  Texto(QStringLiteral("Iniciando geração..."));

  const auto limpar = [this] {
    FGerenciadorBlockCommands.reset();
    FGerenciadorIds.reset();
    TnKivUtilitarios::GravarLog2(kTraceLote, QStringLiteral("fim"));
  };
  const auto falhou = [this, &limpar] {
    FQuantidade = 0;
    FQuantidadeRemovidas = 0;
    // A failed configuration prepares its statements afresh: nothing of a broken run is reused.
    FComandos.reset();
    limpar();
  };
  TnDMConexao& con = nDMConexao();
  try {
    // Where the server still breaks a deadlock or a serialization failure by undoing this configuration's
    // transaction, the configuration is generated again from the start, a few times, before the run reports it.
    con.RepetirEmConflito([this, &con](int ATentativa) {
      Iniciar(ATentativa > 1);
      NkivEscritores::Geracao.EmTransacao([this] { Processar(); }, &con);
    });
  } catch (const EnDatabaseError& e) {
    falhou();
    if (!e.EhConflito()) throw;
    LerConfiguracaoParaNomear();
    throw EnDatabaseError(
        QStringLiteral("A geração da configuração %1 foi desfeita: outro usuário alterava as mesmas ocorrências ao "
                       "mesmo tempo, também nas %2 vezes em que ela foi refeita. Nada foi gravado desta configuração; "
                       "gere-a novamente.")
            .arg(FConfiguracao ? TnKivGeradorAgenda::GetDescricaoConfiguracao(*FConfiguracao)
                               : QStringLiteral("(%1)").arg(FRequest.ConfiguracaoId))
            .arg(TnDMConexao::TentativasConflito - 1),
        e.Tipo(), e.TextoBanco());
  } catch (...) {
    falhou();
    throw;
  }
  limpar();
}

void TnKivGeradorAgendaConf::Iniciar(bool ARefazendo) {
  FQuantidade = 0;
  FQuantidadeRemovidas = 0;
  FOcorrencias.clear();
  FIdsRemover.clear();
  FLiterais = std::make_unique<TnCacheLiterais>();
  FExistentes = std::make_unique<TnExistentes>();
  if (ARefazendo || !FComandos || FComandos->Con != &nDMConexao()) {
    FComandos = std::make_unique<TnComandos>();
    FComandos->Con = &nDMConexao();
  }
  FGerenciadorBlockCommands = std::make_unique<TnKivGerenciadorBlockCommands>();
  // Block 0 carries the removals by long id lists: few statements per database call keep the texts moderate.
  FGerenciadorBlockCommands->DefinirMaximoComandosBloco(0, 10);
  FGerenciadorBlockCommands->DefinirMaximoComandosBloco(1, ComandosPorLoteBloco1);
  // Ids reserved by an undone run may have gone back with it (the embedded database's sequence table): fetched anew.
  FGerenciadorIds = std::make_unique<TnKivGerenciadorIds>(kSequenceOcorrencias);
}

void TnKivGeradorAgendaConf::Processar() {
  QElapsedTimer t;
  t.start();
  LerConfiguracao();
  {
    // The office's table is read from the kept settings; the pointer lives only while the dates are copied.
    const auto escritorio = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
    FDatasFeriados = NkivSerieDatas::DatasFeriados(*FConfiguracao, escritorio->TabelaFeriados.get());
  }
  MontarOcorrencias();
  const qint64 tMontar = t.restart();
  ConsultarOcorrenciasExistentes();
  TravarOcorrenciasNaoMovimentadas();
  RemoverOcorrenciasNaoMovimentadas();
  AtribuirIds();
  CriarSqls();
  const qint64 tSqls = t.restart();
  ExecutarSqls();
  const qint64 tGravar = t.elapsed();
  FQuantidade = static_cast<int>(FOcorrencias.size());
  FQuantidadeRemovidas = static_cast<int>(FIdsRemover.size());
  TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("configuração %1: %2 ocorrências, %3 removidas; datas %4 ms, "
                                                           "comandos %5 ms, gravação %6 ms")
                                                .arg(FConfiguracao->Id)
                                                .arg(FQuantidade)
                                                .arg(FQuantidadeRemovidas)
                                                .arg(tMontar)
                                                .arg(tSqls)
                                                .arg(tGravar));
}

void TnKivGeradorAgendaConf::LerConfiguracao() {
  // One run at a time per configuration: another desktop generating it, deactivating it or deleting one of its
  // copies holds its row until that transaction ends; this run waits there and then reads the configuration as the
  // other left it (its deactivation day cuts the dates, a deleted copy is not generated) and the occurrences the
  // other wrote, so no (activity, due date) goes in twice and nothing is written for what is gone.
  Texto(QStringLiteral("Aguardando outras gerações desta configuração..."));
  const qint64 id = FRequest.ConfiguracaoId;
  TnTravasEscrita travas;
  NkivTravas::TravarConfiguracao(travas, id, QStringLiteral("A configuração %1 foi excluída durante a geração.").arg(id));
  Texto(QStringLiteral("Obtendo dados da configuração..."));
  if (!FConsulta) FConsulta = std::make_unique<TnKivConsultaConfiguracaoEmpresa>();
  TnKivConsultaConfiguracaoEmpresaRequest req;
  req.IdConfiguracao = id;
  FConfiguracao = FConsulta->GetConfiguracao(req);
  if (!FConfiguracao)
    throw Exception(QStringLiteral("A configuração %1 não foi encontrada (ou sua empresa/filial não está cadastrada).")
                        .arg(id));
  if (FRequest.AoLer) FRequest.AoLer(*FConfiguracao);
}

void TnKivGeradorAgendaConf::LerConfiguracaoParaNomear() {
  // The clash came before the read under the lock: read now, with nothing held, only to name the configuration.
  if (FConfiguracao || nDMConexao().InTransaction()) return;
  try {
    if (!FConsulta) FConsulta = std::make_unique<TnKivConsultaConfiguracaoEmpresa>();
    TnKivConsultaConfiguracaoEmpresaRequest req;
    req.IdConfiguracao = FRequest.ConfiguracaoId;
    FConfiguracao = FConsulta->GetConfiguracao(req);
  } catch (const Exception& e) {
    TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("configuração %1 não lida para a mensagem: %2")
                                                  .arg(FRequest.ConfiguracaoId)
                                                  .arg(e.Message()));
  }
}

void TnKivGeradorAgendaConf::MontarOcorrencias() {
  Texto(QStringLiteral("Processando dados das ocorrências..."));
  const TnConfEmpresa& conf = *FConfiguracao;
  if (!conf.Procedimento) return;
  TnAtividadeOcorrenciasBuilder builder(NkivSerieDatas::EscritorioSabadoUtil());
  // An activity linked to two flows of the procedure would give its dates twice: the first flow keeps them.
  QSet<TnChaveOcorrencia> geradas;
  for (const auto& fluxo : conf.Procedimento->Fluxos) {
    for (const auto& ativ : fluxo->Atividades) {
      if (ativ->Esporadico) continue;
      const TnKivGerarOcorrenciaRequest req = NkivSerieDatas::CriarRequestAtividade(
          *ativ, conf, FRequest.DateEnd, FRequest.ConformeDataFinalUltimaExec, FDatasFeriados);
      TnKivOcorrenciaInserirList lista = builder.Build(req);
      NkivSerieDatas::FiltrarOcorrenciasPeriodo(lista, conf, *fluxo, FRequest.DateEnd);
      for (auto& ocorrencia : lista) {
        if (!ocorrencia->TemDataVencimentoLegal || !ocorrencia->DataVencimentoLegal.isValid()) continue;
        if (geradas.contains(Chave(*ocorrencia))) continue;
        geradas.insert(Chave(*ocorrencia));
        FOcorrencias.push_back(std::move(ocorrencia));
      }
    }
  }
}

void TnKivGeradorAgendaConf::ConsultarOcorrenciasExistentes() {
  Texto(QStringLiteral("Removendo ocorrências não movimentadas..."));
  // Unmoved: open, never edited, of a periodic activity and, when continuing, after the activity's last
  // generation date. Yes/no columns are one-character texts.
  QString naoMovimentada = QStringLiteral("a.ESPORADICO = ") + Nutil::ValorParaSQL(false, TnFieldType::ftBoolean) +
                           QStringLiteral(" and ao.DATAFINALIZACAO is null and ao.EDITADA = 0");
  if (FRequest.ConformeDataFinalUltimaExec)
    naoMovimentada += QStringLiteral(
        " and (a.DATAFINALULTIMAGERACAO is null or ao.DATAVENCIMENTOLEGAL > a.DATAFINALULTIMAGERACAO)");

  // Besides the rows to remove, only those on a generated date can collide with a new occurrence.
  QString condicao = naoMovimentada;
  if (!FOcorrencias.empty()) {
    QDate menor = FOcorrencias.front()->DataVencimentoLegal;
    QDate maior = menor;
    for (const auto& o : FOcorrencias) {
      menor = std::min(menor, o->DataVencimentoLegal);
      maior = std::max(maior, o->DataVencimentoLegal);
    }
    condicao = QStringLiteral("(") + naoMovimentada + QStringLiteral(") or (ao.DATAVENCIMENTOLEGAL >= ") +
               LiteralData(menor) + QStringLiteral(" and ao.DATAVENCIMENTOLEGAL <= ") + LiteralData(maior) +
               QStringLiteral(")");
  }

  const QString sql =
      QStringLiteral("select ao.ID, ao.ATIVIDADEID, ao.DATAVENCIMENTOLEGAL, case when ") + naoMovimentada +
      QStringLiteral(" then 1 else 0 end REMOVER from KIVOATIVIDADEOCORRENCIAS ao "
                     "join KIVOATIVIDADES a on a.ID = ao.ATIVIDADEID "
                     "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID "
                     "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                     "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
                     "where c.ID = ") +
      Nutil::ValorParaSQL(FConfiguracao->Id) + QStringLiteral(" and (") + condicao + QStringLiteral(")");

  // Read forward once, straight from the cursor: a regeneration reads every occurrence of the configuration, and
  // only the day of each date matters.
  QSet<qint64> remover;
  TnDMConexao& con = nDMConexao();
  QSqlQuery q = con.Executar(sql, [&sql](QSqlQuery& AQuery) { return AQuery.exec(sql); });
  while (con.Proxima(q, sql)) {
    const qint64 id = q.value(0).toLongLong();
    if (q.value(3).toInt() == 1) {
      // An activity linked to two flows comes twice through the join.
      if (!remover.contains(id)) {
        remover.insert(id);
        FIdsRemover.append(id);
      }
    } else if (const qint64 dia = DiaJuliano(q.value(2)); dia != kSemDia) {
      FExistentes->Mantidas.insert({q.value(1).toLongLong(), dia});
    }
  }

  if (!FExistentes->Mantidas.isEmpty())
    std::erase_if(FOcorrencias, [this](const std::unique_ptr<TnKivOcorrenciaInserir>& o) {
      return FExistentes->Mantidas.contains(Chave(*o));
    });
}

void TnKivGeradorAgendaConf::TravarOcorrenciasNaoMovimentadas() {
  // The occurrences to replace were read without a lock, and another desktop may be moving one of them right now
  // (a movement holds the rows of its occurrences from its first read to its commit). Each is locked here, in
  // ascending id order as a movement locks them, before any child row is touched, so that neither job ever waits
  // on the other in a circle; the lock reads the condition again on the row as it stands, so an occurrence moved
  // meanwhile is left out. One that has a history row is kept too: something was written about it (a write-off's
  // note leaves the occurrence itself unchanged), and removing it would leave the row pointing at nothing. What is
  // left out survives, keeps its (activity, legal due date), and the generation goes on without it.
  if (FIdsRemover.isEmpty()) return;
  std::sort(FIdsRemover.begin(), FIdsRemover.end());
  TnDMConexao& con = nDMConexao();
  TnTravasEscrita travas;
  const QString travar = travas.Clausula(TnNivelTrava::Registros, QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("ID"));
  QList<qint64> travadas;
  if (!con.Dialeto().TravaRegistros()) {
    // The embedded database: the writing transaction has held the whole database since before the read.
    travadas = FIdsRemover;
  } else {
    travadas.reserve(FIdsRemover.size());
    for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(FIdsRemover, IdsPorComando)) {
      const QString sql = QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where ") + In(QStringLiteral("ID"), lote) +
                          QStringLiteral(" and EDITADA = 0 and DATAFINALIZACAO is null") + travar;
      QSqlQuery q = con.Executar(sql, [&sql](QSqlQuery& AQuery) { return AQuery.exec(sql); });
      while (con.Proxima(q, sql)) travadas.append(q.value(0).toLongLong());
    }
  }
  // Read after the locks were granted: a note committed while this run waited for its occurrence is seen.
  QSet<qint64> comHistorico;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(travadas, IdsPorComando)) {
    const QString sql = QStringLiteral("select distinct ATIVIDADEOCORRENCIAID from KIVOOCORRENCIAHISTORICOS where ") +
                        In(QStringLiteral("ATIVIDADEOCORRENCIAID"), lote);
    QSqlQuery q = con.Executar(sql, [&sql](QSqlQuery& AQuery) { return AQuery.exec(sql); });
    while (con.Proxima(q, sql)) comHistorico.insert(q.value(0).toLongLong());
  }
  if (travadas.size() == FIdsRemover.size() && comHistorico.isEmpty()) return;

  const QSet<qint64> removiveis(travadas.begin(), travadas.end());
  QList<qint64> mantidas;
  for (const qint64 id : std::as_const(FIdsRemover))
    if (!removiveis.contains(id) || comHistorico.contains(id)) mantidas.append(id);
  travadas.removeIf([&comHistorico](qint64 AId) { return comHistorico.contains(AId); });
  FIdsRemover = travadas;
  TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("configuração %1: %2 ocorrências movimentadas durante a "
                                                           "geração ou com histórico foram mantidas")
                                                .arg(FConfiguracao->Id)
                                                .arg(mantidas.size()));
  // Where they stand now (a movement may have changed a legal due date): no new occurrence goes on their dates.
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(mantidas, IdsPorComando)) {
    const QString sql = QStringLiteral("select ATIVIDADEID, DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS where ") +
                        In(QStringLiteral("ID"), lote);
    QSqlQuery q = con.Executar(sql, [&sql](QSqlQuery& AQuery) { return AQuery.exec(sql); });
    while (con.Proxima(q, sql))
      if (const qint64 dia = DiaJuliano(q.value(1)); dia != kSemDia)
        FExistentes->Mantidas.insert({q.value(0).toLongLong(), dia});
  }
  std::erase_if(FOcorrencias, [this](const std::unique_ptr<TnKivOcorrenciaInserir>& o) {
    return FExistentes->Mantidas.contains(Chave(*o));
  });
}

void TnKivGeradorAgendaConf::RemoverOcorrenciasNaoMovimentadas() {
  // Only the occurrences locked above, still unmoved: they take their generated children with them, and nothing
  // else points at them.
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(FIdsRemover, IdsPorComando)) {
    FGerenciadorBlockCommands->AddSql(
        0, QStringLiteral("delete from KIVOOCORRENCIACHECKLIST where ") + In(QStringLiteral("OCORRENCIAID"), lote));
    FGerenciadorBlockCommands->AddSql(
        0, QStringLiteral("delete from KIVOOCORRENCIARESP where ") + In(QStringLiteral("OCORRENCIAID"), lote));
    FGerenciadorBlockCommands->AddSql(0, QStringLiteral("delete from KIVOOCORRENCIAPESQUISA where ") +
                                             In(QStringLiteral("CODKATIVIDADEOCORRENCIA"), lote));
    FGerenciadorBlockCommands->AddSql(
        0, QStringLiteral("delete from KIVOATIVIDADEOCORRENCIAS where ") + In(QStringLiteral("ID"), lote));
  }
}

void TnKivGeradorAgendaConf::AtribuirIds() {
  FIdsConsecutivos = false;
  if (FOcorrencias.empty()) return;
  FGerenciadorIds->GarantirQuantidadeChavesCriadas(static_cast<int>(FOcorrencias.size()));
  for (auto& o : FOcorrencias) o->Id = FGerenciadorIds->GetProxId();
  // The ids come from this run's reservation of the sequence, each once: when they fill a range, every id in it is
  // a new occurrence of this configuration, and the children can be copied by range instead of by listing the ids.
  // Another session taking values between two reservations leaves gaps, and the lists stay.
  const auto [menor, maior] = std::minmax_element(FOcorrencias.begin(), FOcorrencias.end(),
                                                  [](const auto& A, const auto& B) { return A->Id < B->Id; });
  FIdMin = (*menor)->Id;
  FIdMax = (*maior)->Id;
  FIdsConsecutivos = FIdMax - FIdMin + 1 == static_cast<qint64>(FOcorrencias.size());
}

void TnKivGeradorAgendaConf::CriarSqls() {
  if (!FIdsConsecutivos) CriarSqlInsertChecklist();
  CriarSqlAtualizarDataFinalUltimaGeracao();
}

void TnKivGeradorAgendaConf::InserirOcorrencias() {
  if (FOcorrencias.empty()) return;
  static const QString cabecalho = QStringLiteral(
      "insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, EDITADA, "
      "REABERTA, INFORMACOES, STATUS, RESPONSAVEIS, COMPETENCIA, USUARIOAUTOR, ORIGEMOCORRENCIA) values ");
  constexpr int kMarcadores = 9;  // per row: EDITADA, REABERTA and STATUS are written in the text
  // Title and finishing date stay null by omission. Texts are bound never null: an empty text is what the
  // catalogue holds.
  const auto texto = [](const QString& AValor) { return AValor.isNull() ? QStringLiteral("") : AValor; };
  const auto comando = [](int ALinhas) {
    QString sql = cabecalho;
    const QString linha = QStringLiteral("(?, ?, ?, ?, 0, 0, ?, 0, ?, ?, ?, ?)");
    for (int i = 0; i < ALinhas; ++i) {
      if (i > 0) sql += u',';
      sql += linha;
    }
    return sql;
  };
  const int usuario = nDMConexao().GetCodigoUsuarioLogado();
  const int origem = static_cast<int>(TnAgendaItemOrigemOcorrencia::isKIVO);
  const int total = static_cast<int>(FOcorrencias.size());
  // The responsible users' text, joined once per run of rows of one activity.
  std::vector<QString> respTextos(FOcorrencias.size());
  for (size_t i = 0; i < FOcorrencias.size(); ++i) {
    const TnKivOcorrenciaInserir& o = *FOcorrencias[i];
    const bool igual = i > 0 && FOcorrencias[i - 1]->AtividadeId == o.AtividadeId &&
                       FOcorrencias[i - 1]->Responsaveis == o.Responsaveis;
    respTextos[i] = igual ? respTextos[i - 1]
                          : TnKivUtilitarios::Join(QStringLiteral(","), o.Responsaveis, QStringLiteral("%d"));
  }
  // Written in order of legal due date (then id), not activity by activity: each activity's dates span the year,
  // and rows in that order would land all over the due-date indexes, row after row. Once those indexes outgrow the
  // processor's caches, every such jump costs more the larger the office's table; in date order consecutive rows
  // go to the same index pages. The ids and the rows are the same either way.
  std::vector<int> ordem(FOcorrencias.size());
  for (int i = 0; i < total; ++i) ordem[static_cast<size_t>(i)] = i;
  std::sort(ordem.begin(), ordem.end(), [this](int A, int B) {
    const TnKivOcorrenciaInserir& a = *FOcorrencias[static_cast<size_t>(A)];
    const TnKivOcorrenciaInserir& b = *FOcorrencias[static_cast<size_t>(B)];
    if (a.DataVencimentoLegal != b.DataVencimentoLegal) return a.DataVencimentoLegal < b.DataVencimentoLegal;
    return a.Id < b.Id;
  });
  // One statement prepared for the full groups of rows, one more for the rest: the database parses two texts
  // per configuration, however many rows it has, and none again for the next configurations of the run.
  for (int ini = 0; ini < total; ini += LinhasPorInsertOcorrencias) {
    const int linhas = std::min(LinhasPorInsertOcorrencias, total - ini);
    std::unique_ptr<TnComandoPreparado>& cmd = FComandos->Ocorrencias[linhas];
    if (!cmd) cmd = std::make_unique<TnComandoPreparado>(comando(linhas));
    for (int k = 0; k < linhas; ++k) {
      const size_t i = static_cast<size_t>(ordem[static_cast<size_t>(ini + k)]);
      const TnKivOcorrenciaInserir& o = *FOcorrencias[i];
      const QString& respTexto = respTextos[i];
      const int b = k * kMarcadores;
      cmd->Definir(b, o.Id);
      cmd->Definir(b + 1, o.AtividadeId);
      cmd->Definir(b + 2, ValorData(o.DataVencimentoLegal));
      cmd->Definir(b + 3, o.TemDataVencimentoInterno ? ValorData(o.DataVencimentoInterno) : QVariant());
      cmd->Definir(b + 4, texto(o.Informacoes));
      cmd->Definir(b + 5, texto(respTexto));
      cmd->Definir(b + 6, ValorData(o.Competencia));
      cmd->Definir(b + 7, usuario);
      cmd->Definir(b + 8, origem);
    }
    cmd->Executar();
  }
}

QString TnKivGeradorAgendaConf::SqlInsertChecklist(const QString& AFiltroOcorrencias) {
  // "+oc.ATIVIDADEID" keeps the occurrences' activity index out of the plan: the new occurrences are found by id,
  // and SQLite, left to itself, walks every checklist item of the office into every activity's occurrences.
  return QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                        "select oc.ID, ach.SEQ, ach.NOME, ach.SEQ, ") +
         Nutil::ValorParaSQL(false, TnFieldType::ftBoolean) +
         QStringLiteral(" from KIVOATIVIDADEOCORRENCIAS oc "
                        "join KIVOATIVIDADECHECKLIST ach on ach.ATIVIDADEID = +oc.ATIVIDADEID where ") +
         AFiltroOcorrencias;
}

void TnKivGeradorAgendaConf::InserirChecklistFaixa() {
  // The join leaves out the activities without items.
  std::unique_ptr<TnComandoPreparado>& cmd = FComandos->ChecklistFaixa;
  if (!cmd) cmd = std::make_unique<TnComandoPreparado>(SqlInsertChecklist(QStringLiteral("oc.ID between ? and ?")));
  cmd->Definir(0, FIdMin);
  cmd->Definir(1, FIdMax);
  cmd->Executar();
}

void TnKivGeradorAgendaConf::CriarSqlInsertChecklist() {
  // The checklist is copied from the catalogue rows inside the database; only activities with items need it.
  if (!FConfiguracao->Procedimento) return;
  QSet<qint64> comChecklist;
  for (const auto& fluxo : FConfiguracao->Procedimento->Fluxos)
    for (const auto& ativ : fluxo->Atividades)
      if (!ativ->Checklists.empty()) comChecklist.insert(ativ->Id);
  QList<qint64> ids;
  for (const auto& o : FOcorrencias)
    if (comChecklist.contains(o->AtividadeId)) ids.append(o->Id);
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(ids, IdsPorComando))
    FGerenciadorBlockCommands->AddSql(1, SqlInsertChecklist(In(QStringLiteral("oc.ID"), lote)));
}

void TnKivGeradorAgendaConf::InserirResponsaveis() {
  // (occurrence, user) pairs; a user listed twice would break the key: each counts once.
  std::vector<std::pair<qint64, int>> pares;
  for (const auto& o : FOcorrencias) {
    const size_t inicio = pares.size();
    for (const int u : o->Responsaveis) {
      const bool repetido = std::any_of(pares.begin() + static_cast<std::ptrdiff_t>(inicio), pares.end(),
                                        [u](const auto& APar) { return APar.second == u; });
      if (!repetido) pares.emplace_back(o->Id, u);
    }
  }
  if (pares.empty()) return;
  const auto comando = [](int ALinhas) {
    QString sql = QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values ");
    for (int i = 0; i < ALinhas; ++i) sql += i == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(",(?, ?)");
    return sql;
  };
  // As the occurrences: one statement for the full groups of rows, one more for the rest (kept while the next
  // configurations end with as many rows).
  const int total = static_cast<int>(pares.size());
  for (int ini = 0; ini < total; ini += LinhasPorInsertResponsaveis) {
    const int linhas = std::min(LinhasPorInsertResponsaveis, total - ini);
    const bool cheio = linhas == LinhasPorInsertResponsaveis;
    std::unique_ptr<TnComandoPreparado>& cmd = cheio ? FComandos->ResponsaveisCheio : FComandos->ResponsaveisResto;
    if (!cheio && FComandos->LinhasResponsaveisResto != linhas) {
      cmd.reset();
      FComandos->LinhasResponsaveisResto = linhas;
    }
    if (!cmd) cmd = std::make_unique<TnComandoPreparado>(comando(linhas));
    for (int k = 0; k < linhas; ++k) {
      const auto& [ocorrencia, usuario] = pares[static_cast<size_t>(ini + k)];
      cmd->Definir(2 * k, ocorrencia);
      cmd->Definir(2 * k + 1, usuario);
    }
    cmd->Executar();
  }
}

QList<qint64> TnKivGeradorAgendaConf::GetIdsAtividadesNaoEsporadicas() const {
  QList<qint64> ids;
  if (!FConfiguracao->Procedimento) return ids;
  for (const auto& fluxo : FConfiguracao->Procedimento->Fluxos)
    for (const auto& ativ : fluxo->Atividades)
      if (!ativ->Esporadico && !ids.contains(ativ->Id)) ids.append(ativ->Id);
  return ids;
}

void TnKivGeradorAgendaConf::CriarSqlAtualizarDataFinalUltimaGeracao() {
  // Every periodic activity is generated up to the limit date, whether or not it produced an occurrence.
  const QString data = LiteralData(FRequest.DateEnd);
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(GetIdsAtividadesNaoEsporadicas(), IdsPorComando))
    FGerenciadorBlockCommands->AddSql(1, QStringLiteral("update KIVOATIVIDADES set DATAFINALULTIMAGERACAO = ") + data +
                                             QStringLiteral(" where ") + In(QStringLiteral("ID"), lote));
}

void TnKivGeradorAgendaConf::ExecutarSqls() {
  // The new rows go in first, with ids of their own; the queued statements remove the old unmoved rows by id (and
  // copy the checklists of the new ones when their ids leave gaps); then the children of the new rows.
  InserirOcorrencias();
  FGerenciadorBlockCommands->ExecutarSqls(FProgresso);
  if (FOcorrencias.empty()) return;
  if (FIdsConsecutivos) InserirChecklistFaixa();
  InserirResponsaveis();
  if (FIdsConsecutivos) {
    TnKivGeradorOcorrenciasValidacao::InserirOcorrenciaPesquisaFaixa(FIdMin, FIdMax);
    return;
  }
  QList<qint64> ids;
  ids.reserve(static_cast<qsizetype>(FOcorrencias.size()));
  for (const auto& o : FOcorrencias) ids.append(o->Id);
  TnDMConexao& con = nDMConexao();
  TAutoExecBlockCommand bloco(&con);
  TnKivGeradorOcorrenciasValidacao::AddSqlInsertOcorrenciaPesquisa(ids, bloco);
  bloco.Executar();
}

// ---- TnKivGeradorAgenda ------------------------------------------------------------------------------------------

TnKivGeradorAgenda::TnKivGeradorAgenda(TnKivGeradorAgendaRequest ARequest) : FRequest(std::move(ARequest)) {}

TnKivGeradorAgenda::~TnKivGeradorAgenda() = default;

void TnKivGeradorAgenda::SetProgresso(std::shared_ptr<InProgresso> AProgresso) { FProgresso = std::move(AProgresso); }

InProgresso& TnKivGeradorAgenda::Progresso() {
  if (!FProgresso) FProgresso = std::make_shared<TnProgressoNulo>();
  return *FProgresso;
}

bool TnKivGeradorAgenda::CancelamentoPedido() const {
  return (Cancelar && Cancelar()) || (FProgresso && FProgresso->Cancelado());
}

void TnKivGeradorAgenda::VerificarErro(const QString& AErro) {
  if (!AErro.trimmed().isEmpty()) throw TnKivGeracaoAgendaException(AErro);
}

QString TnKivGeradorAgenda::GetSqlConfiguracoesPorId() const {
  return QStringLiteral("select ID from KIVOCONFIGURACAO where DATAATIVACAO <= ") +
         Nutil::ValorParaSQL(FRequest.DataLimite) + QStringLiteral(" and ") +
         Nutilinclusao::FilterInterval(QStringLiteral("ID"), FRequest.Configuracoes) + QStringLiteral(" order by ID");
}

QString TnKivGeradorAgenda::GetSqlConfiguracoesPorEmpresa() const {
  QString sql = QStringLiteral(
                    "select c.ID from KIVOCONFIGURACAO c join (select CODIGOEMPRESA, CODIGOESTAB, "
                    "max(DATAATIVACAO) DATAATIVACAO from KIVOCONFIGURACAO group by CODIGOEMPRESA, CODIGOESTAB) aux "
                    "on aux.CODIGOEMPRESA = c.CODIGOEMPRESA and aux.CODIGOESTAB = c.CODIGOESTAB "
                    "and aux.DATAATIVACAO = c.DATAATIVACAO where c.DATAATIVACAO <= ") +
                Nutil::ValorParaSQL(FRequest.DataLimite);
  if (!FRequest.CodigoEmpresaMulti.trimmed().isEmpty())
    sql += QStringLiteral(" and ") + Nutilinclusao::FilterInterval(QStringLiteral("c.CODIGOEMPRESA"), FRequest.CodigoEmpresaMulti);
  if (!FRequest.CodigoEstabMulti.trimmed().isEmpty())
    sql += QStringLiteral(" and ") + Nutilinclusao::FilterInterval(QStringLiteral("c.CODIGOESTAB"), FRequest.CodigoEstabMulti);
  return sql + QStringLiteral(" order by c.ID");
}

QList<qint64> TnKivGeradorAgenda::GetConfiguracaoIdList() {
  Progresso().Texto(QStringLiteral("Obtendo lista de configurações..."));
  if (!FRequest.DataLimite.isValid()) throw TnKivGeracaoAgendaException(QStringLiteral("Informe a data limite da geração."));
  const QString sql =
      FRequest.Configuracoes.trimmed().isEmpty() ? GetSqlConfiguracoesPorEmpresa() : GetSqlConfiguracoesPorId();
  QList<qint64> ids;
  TnKivUtilitarios::ExecSql(sql, [&ids](TnClientDataSet& ADs) {
    const qint64 id = ADs.Fields(0).AsLargeInt();
    if (!ids.contains(id)) ids.append(id);
  });
  if (ids.isEmpty()) throw TnKivGeracaoAgendaException(QString::fromUtf8(kMsgNenhumaConfiguracao));
  VerificarErro(TnKivGeradorOcorrenciasValidacao::ValidarDadosEscritorio(FRequest.DataLimite));
  return ids;
}

QString TnKivGeradorAgenda::GetDescricaoConfiguracao(const TnConfEmpresa& AConfiguracao) {
  const TnKivEmpresa* e = AConfiguracao.Empresa.get();
  return QStringLiteral("(%1) Empresa %2, Filial %3: %4")
      .arg(AConfiguracao.Id)
      .arg(e ? e->EmpresaId : 0)
      .arg(e ? e->EstabId : 0)
      .arg(e ? e->Descricao : QString());
}

TnKivResumoGeracaoAgenda TnKivGeradorAgenda::GerarConfiguracao(qint64 AId) {
  TnKivResumoGeracaoAgenda resumo;
  resumo.IdConf = AId;
  InProgresso& progresso = Progresso();
  try {
    progresso.IniciarParcial(0);
    progresso.TextoTotal(QStringLiteral("..."));
    TnKivGeradorAgendaConfRequest req;
    req.ConfiguracaoId = AId;
    req.DateEnd = FRequest.DataLimite;
    req.ConformeDataFinalUltimaExec = FRequest.ConformeDataFinalUltimaExec;
    // The configuration is read under its lock, inside its transaction: what another desktop did to it before
    // this run got there (a deactivation, a deleted copy) is what is generated from.
    req.AoLer = [&](const TnConfEmpresa& AConf) {
      resumo.DescricaoConfiguracao = GetDescricaoConfiguracao(AConf);
      progresso.TextoTotal(resumo.DescricaoConfiguracao);
      progresso.Texto(QStringLiteral("Validando dados..."));
      VerificarErro(TnKivGeradorOcorrenciasValidacao::ValidarDadosEmpresa(AConf.Empresa.get(), FRequest.DataLimite));
    };
    // Inside a run the configurations share one generator and its prepared statements.
    std::unique_ptr<TnKivGeradorAgendaConf> avulso;
    TnKivGeradorAgendaConf& geradorConf =
        FGeradorConf ? *FGeradorConf : *(avulso = std::make_unique<TnKivGeradorAgendaConf>());
    geradorConf.Gerar(req, &progresso);
    resumo.Quantidade = geradorConf.Quantidade();
    AtualizarEstatisticas(resumo.Quantidade);
  } catch (const std::exception& e) {
    // The configuration's transaction is already rolled back; the run goes on with the next one.
    resumo.Quantidade = 0;
    resumo.Erro = Mensagem(e);
    if (resumo.Erro.trimmed().isEmpty()) resumo.Erro = QStringLiteral("Erro desconhecido ao gerar a configuração.");
    TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("configuração %1: erro %2").arg(AId).arg(resumo.Erro));
  }
  progresso.AvancarTotal(1);
  progresso.IniciarParcial(0);
  return resumo;
}

void TnKivGeradorAgenda::AtualizarEstatisticas(int AInseridas) {
  // Each time the run has grown what it inserted fourfold (from the first threshold on): a handful of refreshes
  // however large the run, each reading a bounded sample of the tables. What the removals and copies need (the
  // children per occurrence, the ids unique) holds as a proportion of the rows once sampled; only the rows per
  // activity age in between, and a plan keeps to its indexes while they are a few times off.
  FInseridasNaGeracao += AInseridas;
  if (FInseridasNaGeracao < FProximaAtualizacaoEstatisticas) return;
  FProximaAtualizacaoEstatisticas =
      std::max(FInseridasNaGeracao, OcorrenciasParaAtualizarEstatisticas) * FatorAtualizacaoEstatisticas;
  TnDMConexao& con = nDMConexao();
  // Only the columns the generator's own statements select by (the removals by occurrence, the copies by id range,
  // the read of a configuration's occurrences by activity and due date): the other columns' figures cost most of
  // the refresh on the wide occurrence table and wait for autovacuum.
  const QStringList comandos = con.Dialeto().ComandosAtualizarEstatisticas(
      {{QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("ID"), QStringLiteral("ATIVIDADEID"),
        QStringLiteral("DATAVENCIMENTOLEGAL")},
       {QStringLiteral("KIVOOCORRENCIACHECKLIST"), QStringLiteral("OCORRENCIAID")},
       {QStringLiteral("KIVOOCORRENCIARESP"), QStringLiteral("OCORRENCIAID")},
       {QStringLiteral("KIVOOCORRENCIAPESQUISA"), QStringLiteral("CODKATIVIDADEOCORRENCIA")}});
  if (comandos.isEmpty()) return;
  try {
    con.EmTransacao([&] {
      for (const QString& c : comandos) con.ExecuteDirect(c);
    });
  } catch (const Exception& e) {
    // Only the speed of the next configurations depends on it: the configuration just generated stands.
    TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("estatísticas não atualizadas: %1").arg(e.Message()));
  }
}

std::vector<TnKivResumoGeracaoAgenda> TnKivGeradorAgenda::Gerar() {
  std::vector<TnKivResumoGeracaoAgenda> resumos;
  TnKivUtilitarios::CriarArqLog2(kTraceTempo);
  QElapsedTimer t;
  t.start();
  const QList<qint64> ids = GetConfiguracaoIdList();
  InProgresso& progresso = Progresso();
  progresso.IniciarTotal(static_cast<int>(ids.size()));
  progresso.TextoTotal(QStringLiteral("Gerando agenda..."));
  FNaoGeradas = 0;
  FGeradorConf = std::make_unique<TnKivGeradorAgendaConf>();
  // The statements prepared for the run go with it, also when it ends by an exception.
  struct TnFimGeracao {
    std::unique_ptr<TnKivGeradorAgendaConf>& Gerador;
    ~TnFimGeracao() { Gerador.reset(); }
  } fim{FGeradorConf};
  for (const qint64 id : ids) {
    // The cancel button is read between configurations only: one in progress runs to its end.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    if (CancelamentoPedido()) {
      TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("geração cancelada antes da configuração %1").arg(id));
      FNaoGeradas = static_cast<int>(ids.size() - static_cast<qsizetype>(resumos.size()));
      break;
    }
    resumos.push_back(GerarConfiguracao(id));
  }
  TnKivUtilitarios::GravarLog2(kTraceTempo, QStringLiteral("geração de %1 configurações em %2 ms")
                                                .arg(resumos.size())
                                                .arg(t.elapsed()));
  return resumos;
}
