#include "occurrences/nKivMovOcorrenciaIndividualRequestGerador_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDialeto_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

// The stored state of one occurrence, read once from the chunk's query.
struct TnLinhaOcorrencia {
  qint64 Id = 0;
  QDate DiaVencimentoLegal;                  // what the status rule compares
  TnNullableDateTime DataVencimentoLegal;   // only where the request gives a new one
  TnNullableDateTime DataVencimentoInterno;
  bool Finalizada = false;  // DATAFINALIZACAO is not null
  int Status = 0;
  QString IdChamado;
  QString StatusAtend;
  QString ComplementoStatus;
  bool Esporadico = false;
};

// The chunk's queries are read forward only, straight from the driver: a client dataset per query would cost more
// than the query.
template <class F>
void Ler(const QString& ASql, F&& ALinha) {
  TnDMConexao& con = nDMConexao();
  const QString sql = Nutildb::TraduzirSQL(ASql, con.Dialeto());
  QSqlQuery q = con.Executar(sql, [&sql](QSqlQuery& AQuery) { return AQuery.exec(sql); });
  while (con.Proxima(q, sql)) ALinha(q);
}

bool Nulo(const QVariant& AValor) { return !AValor.isValid() || AValor.isNull(); }

TnNullableDateTime LerData(const TnComandoPreparado& AConsulta, int AColuna) {
  if (AConsulta.Nulo(AColuna)) return {};
  return TnNullableDateTime(AConsulta.DataHora(AColuna));
}

QString LerTexto(const QVariant& AValor) { return Nulo(AValor) ? QString() : nConverterValor(TnFieldType::ftString, AValor).toString(); }

// Where each id is bound to its own placeholder, a list longer than this (never a movement's chunk) goes as one
// JSON text instead, well inside the database's limit of placeholders.
constexpr qsizetype kMaximoMarcadoresIds = 1000;

// The ids as the JSON rows the dialect's row select reads ("[[7],[8]]").
QString IdsJson(const QList<qint64>& AIds) {
  QString r;
  r.reserve(AIds.size() * 18 + 2);
  r += u'[';
  for (qsizetype i = 0; i < AIds.size(); ++i) {
    if (i) r += u',';
    r += u'[';
    r += QString::number(AIds[i]);
    r += u']';
  }
  return r + u']';
}

}  // namespace

TnKivLeiturasPreparadas::TnKivLeiturasPreparadas() = default;
TnKivLeiturasPreparadas::~TnKivLeiturasPreparadas() = default;

TnComandoPreparado& TnKivLeiturasPreparadas::Consulta(const QString& ASql) {
  auto it = FConsultas.find(ASql);
  if (it != FConsultas.end()) return *it->second;
  TnDMConexao& con = nDMConexao();
  auto q = std::make_unique<TnComandoPreparado>(Nutildb::TraduzirSQL(ASql, con.Dialeto()), &con);
  return *FConsultas.emplace(ASql, std::move(q)).first->second;
}

namespace {

// A list of AQuantidade placeholders (each AMarcador), rounded up to whole hundreds so that every chunk runs the same
// statement; the places left over are bound to null, which no id equals.
QString MarcadoresEmCentenas(qsizetype AQuantidade, const QString& AMarcador, int& ATotal) {
  ATotal = std::max(1, int((AQuantidade + 99) / 100)) * 100;
  QString lista;
  lista.reserve(ATotal * (AMarcador.size() + 1));
  for (int i = 0; i < ATotal; ++i) {
    if (i) lista += u',';
    lista += AMarcador;
  }
  return lista;
}

// Hands each row of AQ to ALinha. A row that fails to convert must not leave the kept statement in the middle of
// its result.
template <class F>
void Percorrer(TnComandoPreparado& AQ, F&& ALinha) {
  struct TnFim {
    TnComandoPreparado& Q;
    ~TnFim() { Q.Encerrar(); }
  } fim{AQ};
  while (AQ.Proxima()) ALinha(AQ);
}

// Runs "AAntes in (<ids>) ADepois", the ids bound, and hands each row to ALinha. With ALeituras the statement stays
// prepared there for the next call.
template <class F>
void LerIds(const QList<qint64>& AIds, TnKivLeiturasPreparadas* ALeituras, const QString& AAntes,
            const QString& ADepois, F&& ALinha) {
  TnDMConexao& con = nDMConexao();
  TnKivLeiturasPreparadas local;
  TnKivLeiturasPreparadas& leituras = ALeituras ? *ALeituras : local;
  TnComandoPreparado* q;
  if (TnComandoPreparado::VinculoDireto(&con) && AIds.size() <= kMaximoMarcadoresIds) {
    // one placeholder an id
    int marcadores = 0;
    const QString lista = MarcadoresEmCentenas(AIds.size(), QStringLiteral("?"), marcadores);
    q = &leituras.Consulta(AAntes + QStringLiteral(" in (") + lista + u')' + ADepois);
    for (int i = 0; i < marcadores; ++i)
      if (i < AIds.size()) q->DefinirInteiro(i, AIds[i]);
      else q->DefinirNulo(i);
  } else {
    q = &leituras.Consulta(AAntes + QStringLiteral(" in (select C0 from (") +
                           con.Dialeto().SelectLinhasJson({QStringLiteral("BIGINT")}) + QStringLiteral(") IDS)") +
                           ADepois);
    q->Definir(0, IdsJson(AIds));
  }
  Percorrer(*q, std::forward<F>(ALinha));
}

// The rows of AColunas from ATabelas (its first table aliased LO) for the ids, LO.ID naming the id: on SQLite the
// ids go as a list of bound VALUES rows joined to LO by its key, in their own order and each once (an IN list would
// cost an index built of the ids for every chunk), elsewhere through LerIds.
template <class F>
void LerOcorrenciasIds(const QList<qint64>& AIds, TnKivLeiturasPreparadas* ALeituras, const QString& AColunas,
                       const QString& ATabelas, F&& ALinha) {
  TnDMConexao& con = nDMConexao();
  if (!TnComandoPreparado::VinculoDireto(&con) || AIds.size() > kMaximoMarcadoresIds) {
    LerIds(AIds, ALeituras, QStringLiteral("select ") + AColunas + QStringLiteral(" from ") + ATabelas +
                                QStringLiteral(" where LO.ID"),
           QString(), std::forward<F>(ALinha));
    return;
  }
  TnKivLeiturasPreparadas local;
  TnKivLeiturasPreparadas& leituras = ALeituras ? *ALeituras : local;
  // the rows left over hold null and join nothing
  int marcadores = 0;
  const QString lista = MarcadoresEmCentenas(AIds.size(), QStringLiteral("(?)"), marcadores);
  // CROSS JOIN keeps the ids outside: one key lookup per id.
  TnComandoPreparado& q = leituras.Consulta(QStringLiteral("select ") + AColunas + QStringLiteral(" from (values ") +
                                            lista + QStringLiteral(") V cross join ") + ATabelas +
                                            QStringLiteral(" where LO.ID = V.column1"));
  int k = 0;
  // Ascending ids, the usual chunk, hold no id twice: only another order needs the ids it has seen.
  if (std::adjacent_find(AIds.begin(), AIds.end(), std::greater_equal<qint64>()) == AIds.end()) {
    for (qint64 id : AIds) q.DefinirInteiro(k++, id);
  } else {
    QSet<qint64> vistos;
    vistos.reserve(AIds.size());
    for (qint64 id : AIds)
      if (!vistos.contains(id)) {
        vistos.insert(id);
        q.DefinirInteiro(k++, id);
      }
  }
  while (k < marcadores) q.DefinirNulo(k++);
  Percorrer(q, std::forward<F>(ALinha));
}

}  // namespace

void TnKivMovOcorrenciaIndividualRequestGerador::TravarOcorrencias(const QList<qint64>& AIds,
                                                                   TnKivLeiturasPreparadas* ALeituras) {
  TnDMConexao& con = nDMConexao();
  if (!con.Dialeto().TravaRegistros() || AIds.isEmpty()) return;
  if (!con.InTransaction())
    throw Exception(QStringLiteral("As ocorrências só podem ser reservadas dentro de uma transação."));
  // Rows are locked in the order the statement hands them out: ascending ids.
  LerIds(AIds, ALeituras, QStringLiteral("select LO.ID from KIVOATIVIDADEOCORRENCIAS LO where LO.ID"),
         TnTravasEscrita(&con).Clausula(TnNivelTrava::Registros, QStringLiteral("KIVOATIVIDADEOCORRENCIAS"),
                                                  QStringLiteral("LO.ID")), [](const TnComandoPreparado&) {});
}

QHash<qint64, TnKivEstadoOcorrencia> TnKivMovOcorrenciaIndividualRequestGerador::LerEstados(
    const QList<qint64>& AIds, TnKivLeiturasPreparadas* ALeituras) {
  QHash<qint64, TnKivEstadoOcorrencia> r;
  if (AIds.isEmpty()) return r;
  LerIds(AIds, ALeituras,
         QStringLiteral("select O.ID, O.STATUS, O.DATAFINALIZACAO, (select max(H.ID) from KIVOOCORRENCIAHISTORICOS H "
                        "where H.ATIVIDADEOCORRENCIAID = O.ID) from KIVOATIVIDADEOCORRENCIAS O where O.ID"),
         QString(), [&r](const TnComandoPreparado& q) {
           TnKivEstadoOcorrencia e;
           e.Status = int(q.Inteiro(1));
           e.DataFinalizacao = LerData(q, 2);
           e.UltimoHistoricoId = q.Inteiro(3);
           r.insert(q.Inteiro(0), e);
         });
  return r;
}

// What the chunk's queries found: the occurrences in database order, their checklists and responsible users, the
// names of the wanted users and of the files the request detaches.
struct TnKivMovOcorrenciaIndividualRequestGerador::TnEstado {
  std::vector<TnLinhaOcorrencia> Ocorrencias;
  QHash<qint64, QList<QPair<int, bool>>> Checklists;  // occurrence -> (SEQ, ticked), ascending SEQ
  QHash<qint64, QList<int>> Responsaveis;             // occurrence -> codes of existing users linked now
  QHash<int, QString> NomesUsuarios;                  // code -> NOMEUSUARIO of wanted and linked users
  QString NomesArquivosExcluidos;
  // The same for every occurrence of the movement, worked out once per chunk.
  QString NomesArquivosIncluidos;
  QString ResponsaveisStr;
  int UsuarioId = 0;
};

TnKivMovOcorrenciaIndividualRequestGerador::TnKivMovOcorrenciaIndividualRequestGerador(
    const TnKivMovOcorrenciasRequest& ARequest, TnKivLeiturasPreparadas* ALeituras)
    : FRequest(ARequest), FLeituras(ALeituras) {}

TnKivMovOcorrenciaIndividualRequestGerador::~TnKivMovOcorrenciaIndividualRequestGerador() = default;

QString TnKivMovOcorrenciaIndividualRequestGerador::MontarAtualizacaoChecklist(QList<int> AMarcados,
                                                                              QList<int> ADesmarcados) {
  std::sort(AMarcados.begin(), AMarcados.end());
  std::sort(ADesmarcados.begin(), ADesmarcados.end());
  QStringList itens;
  itens.reserve(AMarcados.size() + ADesmarcados.size());
  for (int seq : AMarcados) itens << QString::number(seq) + QStringLiteral("=t");
  for (int seq : ADesmarcados) itens << QString::number(seq) + QStringLiteral("=f");
  return itens.join(u';');
}

TnKivOcorrenciaStatusForcado TnKivMovOcorrenciaIndividualRequestGerador::StatusConcluido(
    TnKivOcorrenciaStatusForcado AManutencaoStatus, const QDateTime& ADataNow, const QDate& ADataVencimentoLegal) {
  if (AManutencaoStatus != TnKivOcorrenciaStatusForcado::osdPadrao) return AManutencaoStatus;
  // Only days count: finishing at any hour of the due day is on time.
  if (ADataVencimentoLegal.isValid() && ADataNow.date() > ADataVencimentoLegal)
    return TnKivOcorrenciaStatusForcado::osdConcluidaForaPrazo;
  return TnKivOcorrenciaStatusForcado::osdConcluidaDentroPrazo;
}

void TnKivMovOcorrenciaIndividualRequestGerador::CarregarEstado() {
  FEstado = std::make_unique<TnEstado>();
  TnEstado& e = *FEstado;
  const QList<qint64>& ids = FRequest.OcorrenciaIdList;
  if (ids.isEmpty()) return;
  QStringList incluidos;
  for (const QString& path : FRequest.ArquivosIncluidos) incluidos << QFileInfo(path).fileName();
  e.NomesArquivosIncluidos = incluidos.join(u',');
  if (FRequest.AlterarResponsaveis)
    e.ResponsaveisStr = TnKivUtilitarios::Join(QStringLiteral(","), FRequest.Responsaveis, QStringLiteral("%d"));
  e.UsuarioId = nDMConexao().GetCodigoUsuarioLogado();

  // One query for the occurrences and one for their checklists; the checklist of each occurrence is picked out in
  // memory instead of filtering the dataset once per occurrence.
  e.Ocorrencias.reserve(size_t(ids.size()));
  // Whether the activity is sporadic matters only to a new legal due date, and each old due date only to a new one
  // (the history records the change); the status rule needs only the legal due day.
  const bool novaLegal = FRequest.DataVenctoLegal.HasValue();
  const bool novoInterno = FRequest.DataVenctoInterno.HasValue();
  LerOcorrenciasIds(ids, FLeituras,
                    QStringLiteral("LO.ID, LO.DATAVENCIMENTOLEGAL, ") +
                        (novoInterno ? QStringLiteral("LO.DATAVENCIMENTOINTERNO") : QStringLiteral("null")) +
                        QStringLiteral(", LO.DATAFINALIZACAO, LO.STATUS, LO.IDCHAMADO, LO.STATUSATEND, "
                                       "LO.COMPLEMENTOSTATUS, ") +
                        (novaLegal ? QStringLiteral("LA.ESPORADICO") : QStringLiteral("null")),
                    novaLegal ? QStringLiteral("KIVOATIVIDADEOCORRENCIAS LO left join KIVOATIVIDADES LA on "
                                                "LO.ATIVIDADEID = LA.ID")
                               : QStringLiteral("KIVOATIVIDADEOCORRENCIAS LO"),
      [&](const TnComandoPreparado& q) {
        TnLinhaOcorrencia l;
        l.Id = q.Inteiro(0);
        if (novaLegal) {
          l.DataVencimentoLegal = LerData(q, 1);
          l.DiaVencimentoLegal = l.DataVencimentoLegal.Data();
        } else {
          l.DiaVencimentoLegal = q.Data(1);
        }
        l.DataVencimentoInterno = LerData(q, 2);
        l.Finalizada = !q.Nulo(3);
        l.Status = int(q.Inteiro(4));
        l.IdChamado = q.Texto(5);
        l.StatusAtend = q.Texto(6).trimmed();
        l.ComplementoStatus = q.Texto(7);
        l.Esporadico = q.Logico(8);
        e.Ocorrencias.push_back(std::move(l));
      });
  if (e.Ocorrencias.empty()) return;
  // The chunk's order, whatever order the database chose: the portal receives the tickets as they were asked for.
  // Ascending ids, the usual chunk, mostly come back in that order already.
  const bool naOrdem = qsizetype(e.Ocorrencias.size()) == ids.size() &&
                       std::equal(e.Ocorrencias.begin(), e.Ocorrencias.end(), ids.begin(),
                                  [](const TnLinhaOcorrencia& l, qint64 id) { return l.Id == id; });
  if (!naOrdem) {
    QHash<qint64, int> posicao;
    for (int i = int(ids.size()) - 1; i >= 0; --i) posicao.insert(ids[i], i);
    std::stable_sort(e.Ocorrencias.begin(), e.Ocorrencias.end(), [&](const TnLinhaOcorrencia& a, const TnLinhaOcorrencia& b) {
      return posicao[a.Id] < posicao[b.Id];
    });
  }

  if (!FRequest.EstadosExibidos.isEmpty()) {
    // Read after the movement locked the rows: what another desktop wrote before is here, and nothing changes now.
    const QHash<qint64, TnKivEstadoOcorrencia> atuais = LerEstados(ids, FLeituras);
    std::erase_if(e.Ocorrencias, [&](const TnLinhaOcorrencia& l) {
      const auto exibido = FRequest.EstadosExibidos.constFind(l.Id);
      if (exibido == FRequest.EstadosExibidos.cend() || atuais.value(l.Id) == *exibido) return false;
      if (!FAlteradas.contains(l.Id)) FAlteradas << l.Id;
      return true;
    });
    if (e.Ocorrencias.empty()) return;
  }

  // The checklists count only where the movement ticks and unticks their items.
  if (FRequest.AlterarChecklist)
    LerIds(ids, FLeituras, QStringLiteral("select OCORRENCIAID, SEQ, CHECKED FROM KIVOOCORRENCIACHECKLIST WHERE ocorrenciaid"),
           QStringLiteral(" order by OCORRENCIAID, SEQ"),
        [&](const TnComandoPreparado& q) { e.Checklists[q.Inteiro(0)].append({int(q.Inteiro(1)), q.Logico(2)}); });

  if (FRequest.AlterarResponsaveis) {
    // The links of the whole chunk at once. Only links to existing users count, as a user that no longer exists
    // can be neither shown nor unlinked by name.
    LerIds(ids, FLeituras, QStringLiteral("select R.OCORRENCIAID, R.CODIGOUSUARIO, U.NOMEUSUARIO from KIVOOCORRENCIARESP R join USUARIO U "
                          "on U.CODIGOUSUARIO = R.CODIGOUSUARIO where R.OCORRENCIAID"),
           QStringLiteral(" order by R.OCORRENCIAID, R.CODIGOUSUARIO"),
        [&](const TnComandoPreparado& q) {
          const int codigo = int(q.Inteiro(1));
          e.Responsaveis[q.Inteiro(0)].append(codigo);
          e.NomesUsuarios.insert(codigo, q.Texto(2));
        });
    if (!FRequest.Responsaveis.isEmpty())
      Ler(QStringLiteral("select CODIGOUSUARIO, NOMEUSUARIO from USUARIO where ") +
              TnKivUtilitarios::SqlIn(QStringLiteral("CODIGOUSUARIO"), FRequest.Responsaveis),
          [&](const QSqlQuery& q) { e.NomesUsuarios.insert(q.value(0).toInt(), LerTexto(q.value(1))); });
  }

  if (!FRequest.ArquivosExcluidos.isEmpty()) {
    // The same files leave every occurrence of the movement: their names are read once.
    QHash<qint64, QString> nomes;
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select id, nome from kivoarquivos where ") +
                                   TnKivUtilitarios::SqlIn(QStringLiteral("id"), FRequest.ArquivosExcluidos) +
                                   QStringLiteral(" order by id"));
    for (ds->First(); !ds->Eof(); ds->Next()) nomes.insert(ds->Fields(0).AsLargeInt(), ds->Fields(1).AsString());
    QStringList r;
    for (qint64 id : FRequest.ArquivosExcluidos)
      if (nomes.contains(id)) r << nomes.value(id);
    e.NomesArquivosExcluidos = r.join(u',');
  }
}

TnKivMovOcorrenciaIndividualRequestList TnKivMovOcorrenciaIndividualRequestGerador::Executar() {
  FDataNow = Nutil::Now();
  FExibirMsgDataLegal = false;
  FAlteradas.clear();
  TnKivMovOcorrenciaIndividualRequestList lista;
  CarregarEstado();
  lista.reserve(FEstado->Ocorrencias.size());
  for (int i = 0; i < int(FEstado->Ocorrencias.size()); ++i) {
    auto ind = CriarIndividualRequest(i);
    CriarHistorico(*ind, i);
    lista.push_back(std::move(ind));
  }
  return lista;
}

std::unique_ptr<TnKivMovOcorrenciaIndividualRequest> TnKivMovOcorrenciaIndividualRequestGerador::CriarIndividualRequest(
    int ALinha) {
  const TnLinhaOcorrencia& l = FEstado->Ocorrencias[size_t(ALinha)];
  const TnKivMovOcorrenciasRequest& req = FRequest;
  auto r = std::make_unique<TnKivMovOcorrenciaIndividualRequest>();
  r->Id = l.Id;
  // Every movement marks the occurrence as edited.
  r->AlterarEditada = true;
  r->Editada = true;

  if (req.EhAtualizacaoStatus) {
    r->StatusAtendimento = req.StatusAtendimento;
  } else {
    switch (req.MovimentacaoTipo) {
      case TnKivMovimentacaoTipo::mtFinalizada:
        r->AlterarDataFinalizacao = true;
        r->DataFinalizacao = FDataNow;
        break;
      case TnKivMovimentacaoTipo::mtReaberta:
        r->AlterarDataFinalizacao = true;
        r->DataFinalizacaoNull = true;
        break;
      case TnKivMovimentacaoTipo::mtNone: break;
    }
    const bool reabre = req.MovimentacaoTipo == TnKivMovimentacaoTipo::mtReaberta;
    // A finished occurrence that is not reopened keeps its status and its help-desk state.
    if (!l.Finalizada || reabre) {
      r->AlterarStatus = true;
      r->Status = !l.Finalizada && req.MovimentacaoTipo == TnKivMovimentacaoTipo::mtFinalizada
                      ? StatusConcluido(req.ManutencaoStatus, FDataNow, l.DiaVencimentoLegal)
                      : TnKivOcorrenciaStatusForcado::osdPadrao;
      r->StatusAtendimento = req.StatusAtendimento;
      r->ComplementoStatus = req.ComplementoStatus;
    }
  }
  if (req.MovimentacaoTipo == TnKivMovimentacaoTipo::mtReaberta) {
    r->AlterarReaberta = true;
    r->Reaberta = true;
  }

  if (req.AlterarChecklist) {
    r->AlterarChecklistItensMarcados = true;
    r->ChecklistMarcados = req.CheckListItensMarcados;
  }

  if (req.AlterarResponsaveis) {
    r->AlterarResponsaveis = true;
    const QList<int> agora = FEstado->Responsaveis.value(l.Id);
    for (int codigo : req.Responsaveis)
      if (FEstado->NomesUsuarios.contains(codigo) && !agora.contains(codigo) && !r->ResponsaveisIncluidos.contains(codigo))
        r->ResponsaveisIncluidos << codigo;
    for (int codigo : agora)  // ascending: the query orders the links by user code
      if (!req.Responsaveis.contains(codigo)) r->ResponsaveisExcluidos << codigo;
    r->ResponsaveisStr = FEstado->ResponsaveisStr;
  }

  for (const QString& path : req.ArquivosIncluidos) {
    auto a = std::make_unique<TnKivArquivo>();
    a->PathInserir = path;
    r->ArquivosIncluidos.push_back(std::move(a));
  }
  for (qint64 id : req.ArquivosExcluidos) {
    auto a = std::make_unique<TnKivArquivo>();
    a->Id = id;
    r->ArquivosExcluidos.push_back(std::move(a));
  }

  r->IdChamado = l.IdChamado;
  r->EhComentarioVexta = req.EhComentarioVexta;
  r->Nota = req.Notas;
  r->NomeUsuarioCliente = req.NomeUsuarioCliente;

  r->DataVenctoInterno = req.DataVenctoInterno;
  // Only a sporadic occurrence takes a new legal due date; the others keep theirs and the caller is told.
  if (l.Esporadico) r->DataVenctoLegal = req.DataVenctoLegal;
  else if (req.DataVenctoLegal.HasValue()) FExibirMsgDataLegal = true;
  return r;
}

void TnKivMovOcorrenciaIndividualRequestGerador::CriarHistorico(TnKivMovOcorrenciaIndividualRequest& AInd, int ALinha) {
  const TnLinhaOcorrencia& l = FEstado->Ocorrencias[size_t(ALinha)];
  const TnKivMovOcorrenciasRequest& req = FRequest;
  auto h = std::make_unique<TnKivOcorrenciaHistorico>();
  h->AtividadeOcorrenciaId = l.Id;
  h->MovimentacaoTipo = req.MovimentacaoTipo;
  h->Nota = req.Notas;

  h->DataVenctoLegal = AInd.DataVenctoLegal;
  h->DataVenctoInterno = req.DataVenctoInterno;
  h->DataVenctoLegalOld = l.DataVencimentoLegal;
  h->DataVenctoInternoOld = l.DataVencimentoInterno;

  // Left empty (not "[]") when the checklist is not part of the movement, so that the entry is never taken for
  // an empty one and every moved occurrence gets its history row.
  if (AInd.AlterarChecklistItensMarcados) {
    QList<int> marcados, desmarcados;
    for (const auto& [seq, ticado] : FEstado->Checklists.value(l.Id)) {
      const bool querTicado = AInd.ChecklistMarcados.contains(seq);
      if (!ticado && querTicado) marcados << seq;
      else if (ticado && !querTicado) desmarcados << seq;
    }
    h->AtualizacaoCheckList = MontarAtualizacaoChecklist(marcados, desmarcados);
  }

  if (AInd.AlterarStatus) {
    const TnKivOcorrenciaStatusForcado concluido =
        StatusConcluido(req.ManutencaoStatus, FDataNow, l.DiaVencimentoLegal);
    if (l.Status != 0 && int(concluido) != l.Status) {
      h->TemStatusDiferente = true;
      h->StatusDiferente = AInd.Status;
    }
  }

  h->DataAtualizacao = FDataNow;
  h->UsuarioId = FEstado->UsuarioId;

  if (req.AlterarResponsaveis) {
    const auto nomes = [this](const QList<int>& ACodigos) {
      QStringList r;
      for (int codigo : ACodigos)
        if (FEstado->NomesUsuarios.contains(codigo)) r << FEstado->NomesUsuarios.value(codigo);
      return r.join(QStringLiteral(", "));
    };
    h->ResponsaveisMarcados = nomes(AInd.ResponsaveisIncluidos);
    h->ResponsaveisDesmarcados = nomes(AInd.ResponsaveisExcluidos);
  }

  h->ArquivosIncluidos = FEstado->NomesArquivosIncluidos;
  h->ArquivosExcluidos = FEstado->NomesArquivosExcluidos;

  // The help-desk columns belong to tickets only.
  if (!l.IdChamado.isEmpty()) {
    h->EhComentarioVexta = req.EhComentarioVexta;
    if (AInd.StatusAtendimento.trimmed() != l.StatusAtend) h->StatusAtendimento = AInd.StatusAtendimento;
    if (AInd.ComplementoStatus != l.ComplementoStatus) h->ComplementoStatus = AInd.ComplementoStatus;
    if (!req.NomeUsuarioCliente.isEmpty()) h->NomeUsuarioCliente = req.NomeUsuarioCliente;
  }
  AInd.Historico = std::move(h);
}
