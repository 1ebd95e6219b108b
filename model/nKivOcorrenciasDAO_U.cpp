/*
 * Reads and writes occurrences, their files, responsible users, history and counters by composing
 * SQL text and running it through Nutildb. Agenda reads share one path: a filter model is filled,
 * a query builder turns it into SQL, and the caller gets a dataset, a reader or a count. Smaller
 * lookups write their SQL here and copy the rows into lists or objects.
 * GetMovimentacaoOcorrenciaDados joins several of these reads into one result. Only attaching and
 * detaching files change data, each inside a transaction. The methods keep no state between calls;
 * what a history read or a counter returns depends on the logged-in user.
 */
#include "model/nKivOcorrenciasDAO_U.h"

#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "model/nKivUtilitarios_U.h"

#include <algorithm>

namespace {

constexpr int kTamanhoLote = 500;  // keeps IN lists short

using Nutildb::Literal;

// "C >= day AND C < next day": a due date stored with a time of day still belongs to its day. The last day a date
// holds (31/12/9999) has no next day to write, and nothing lies after it.
QString NoDia(const QString& AColuna, const QDate& ADia) {
  const QString desde = AColuna + QStringLiteral(" >= ") + Literal(ADia, TnFieldType::ftDate);
  if (ADia >= QDate(9999, 12, 31)) return desde;
  // The upper bound is exclusive, so no last moment of the day has to be spelled out. For
  // 28/02/2024 it is 29/02/2024, and a value stored as 28/02 23:59:59 is still inside.
  return desde + QStringLiteral(" and ") + AColuna + QStringLiteral(" < ") +
         Literal(ADia.addDays(1), TnFieldType::ftDate);
}

// The file columns under the aliases of TnMapperArquivo.
const QString kCamposArquivo = QStringLiteral(
    "select a.id a_id , a.nome a_nome , a.tamanho a_tamanho , a.usuarioid a_usuarioid , a.data a_data , "
    "u.NOMEUSUARIOCOMPL u_NOMEUSUARIOCOMPL , u.nomeusuario U_nomeusuario ");

const TnConfiguracaoUsuario& UsuarioLogado() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

// Builds a new list and leaves the caller's untouched. With 5, 5, 7 the result holds 5 and 7, so
// the code after it handles each id once.
QList<qint64> SemRepeticao(const QList<qint64>& AIds) {
  QList<qint64> r;
  for (qint64 id : AIds) TnKivUtilitarios::AddSeNaoContem(r, id);
  return r;
}

// Ascending and without repetition: batches read one after the other still give one ascending result.
QList<qint64> Ordenados(const QList<qint64>& AIds) {
  // Repetition has to go before the list is cut into batches: an id present in two batches would
  // be read by two queries, and its row would show up twice in the joined result.
  QList<qint64> r = SemRepeticao(AIds);
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Files

void TnKivOcorrenciasDAO::AnexarArquivo(const QList<qint64>& AArquivoIds, qint64 AOcorrenciaId) {
  if (AArquivoIds.isEmpty()) return;
  // A repeated id would otherwise insert the same pair of occurrence and file twice.
  const QList<qint64> ids = SemRepeticao(AArquivoIds);
  // One transaction spans the whole loop, so the links of one call are kept together or not at
  // all.
  nDMConexao().EmTransacao([&] {
    for (qint64 id : ids)
      Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOOCORRENCIAARQ (  OCORRENCIAID , ARQUIVOID ) values ( ") +
                                 Literal(AOcorrenciaId) + QStringLiteral(" , ") + Literal(id) + QStringLiteral(" )"));
  });
}

void TnKivOcorrenciasDAO::DesanexarArquivo(const QList<qint64>& AArquivoIds, qint64 AOcorrenciaId) {
  if (AArquivoIds.isEmpty()) return;
  const QList<qint64> ids = SemRepeticao(AArquivoIds);
  // The order inside the transaction matters. The link rows go first, because the check for
  // remaining references would otherwise still find this occurrence's own rows and keep the files.
  nDMConexao().EmTransacao([&] {
    // Each delete names at most kTamanhoLote files: 1200 ids make three statements, for 500, 500
    // and 200. The occurrence condition is repeated in each one, so links of other occurrences are
    // left alone.
    for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(ids, kTamanhoLote))
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOOCORRENCIAARQ  where OCORRENCIAID=") +
                                 Literal(AOcorrenciaId) + QStringLiteral("  and ") +
                                 TnKivUtilitarios::SqlIn(QStringLiteral("arquivoid"), lote));
    // A file another occurrence or an activity still names stays.
    ArquivosDAO().RemoverArquivosSeNaoReferenciados(ids);
  });
}

TnKivArquivoList TnKivOcorrenciasDAO::GetArquivosAtividade(qint64 AAtividadeId) const {
  // kCamposArquivo ends in a space and has no "from", so each query continues it in its own way.
  // The join on USUARIO is an inner one: a file whose usuarioid matches no user is not returned.
  // This query does not select the two columns that only occurrences have, and GetArquivosFromCds
  // accepts their absence.
  return GetArquivos(kCamposArquivo +
                     QStringLiteral("from KIVOARQUIVOS a  join KIVOATIVIDADEARQ aa on aa.arquivoid=a.id  "
                                    "join USUARIO u on u.codigousuario=a.usuarioid  where aa.atividadeid=") +
                     Literal(AAtividadeId) + QStringLiteral(" order by a.id"));
}

TnKivArquivoList TnKivOcorrenciasDAO::GetArquivosOcorrencia(qint64 AOcorrenciaId) const {
  // The text starts with a comma because it extends the shared column list before the "from". The
  // extra join supplies idchamado, and it also means that link rows without an existing occurrence
  // yield no files.
  return GetArquivos(kCamposArquivo +
                     QStringLiteral(", a.IDARQUIVOVEXTA A_IDARQUIVOVEXTA , lao.idchamado U_IDCHAMADO "
                                    "from KIVOARQUIVOS a  join KIVOOCORRENCIAARQ aa on aa.arquivoid=a.id  "
                                    "join USUARIO u on u.codigousuario=a.usuarioid  "
                                    "join KIVOATIVIDADEOCORRENCIAS lao on aa.OCORRENCIAID=lao.ID  "
                                    "where aa.ocorrenciaid=") +
                     Literal(AOcorrenciaId) + QStringLiteral(" order by a.id"));
}

TnKivArquivoList TnKivOcorrenciasDAO::GetArquivos(const QString& ASql) const {
  auto ds = Nutildb::ExecutarSQL(ASql);
  // The mapper belongs to the dataset, so ds has to stay alive until the rows have been turned
  // into objects.
  return GetArquivosFromCds(*ds, ds->GetMapper<TnMapperArquivo>());
}

// AMap must be bound to ACds itself: the loop moves the dataset's cursor, and the values are read
// through the mapper's fields. One row becomes one object, in the dataset's order.
TnKivArquivoList TnKivOcorrenciasDAO::GetArquivosFromCds(TnClientDataSet& ACds, TnMapperArquivo& AMap) {
  // A null field pointer means that the query did not bring the column; the text is then empty.
  auto texto = [](const TnField* AField) { return AField ? AField->AsString() : QString(); };
  TnKivArquivoList r;
  // First() rewinds, so the result does not depend on where the caller left the cursor. Afterwards
  // the cursor stands at the end.
  for (ACds.First(); !ACds.Eof(); ACds.Next()) {
    auto arquivo = std::make_unique<TnKivArquivo>();
    if (AMap.A_ID) arquivo->Id = AMap.A_ID->AsLargeInt();
    arquivo->Nome = texto(AMap.A_NOME);
    arquivo->Tamanho = texto(AMap.A_TAMANHO);
    if (AMap.A_DATA) arquivo->Data = AMap.A_DATA->AsDateTime();
    arquivo->IdAarquivoVexta = texto(AMap.A_IDARQUIVOVEXTA);
    arquivo->IdChamado = texto(AMap.U_IDCHAMADO);
    // The user object is created even when the query has no user columns, so readers of the list
    // can follow Usuario without a null check. Its code falls back to 0 when the value is not a
    // number.
    arquivo->Usuario = std::make_unique<TnKivUsuario>();
    if (AMap.A_USUARIOID) arquivo->Usuario->CodigoUsuario = Nutil::VarToIntDef(AMap.A_USUARIOID->Value(), 0);
    arquivo->Usuario->NomeUsuario = texto(AMap.U_nomeusuario);
    arquivo->Usuario->NomeUsuarioCompleto = texto(AMap.U_NOMEUSUARIOCOMPL);
    r.push_back(std::move(arquivo));
  }
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Responsible users and tickets

QList<int> TnKivOcorrenciasDAO::GetResponsaveisOcorrencia(qint64 AIdOcorrencia) const {
  // An occurrence without responsible users gives an empty list. Sorting by code makes the order
  // repeatable between calls.
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select codigousuario from kivoocorrenciaresp where OCORRENCIAID=") +
                                 Literal(AIdOcorrencia) + QStringLiteral(" order by codigousuario"));
  QList<int> r;
  for (ds->First(); !ds->Eof(); ds->Next()) r.append(ds->Fields(0).AsInteger());
  return r;
}

// Returns one name for each pair of occurrence and responsible user, grouped by occurrence. There
// is no "distinct": a person responsible for two occurrences of the same ticket appears twice.
QStringList TnKivOcorrenciasDAO::GetResponsaveisChamado(const QString& ANumeroChamado) const {
  // NROCHAMADO is text: the number goes as a text literal (PostgreSQL refuses text = integer, and "0123" is not
  // ticket "123").
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select OCR.OcorrenciaId, u.NOMEUSUARIOCOMPL from kivoocorrenciaresp ocr "
                     "join usuario u on u.codigousuario=ocr.codigousuario "
                     "join kivoatividadeocorrencias ao on ao.id=ocr.ocorrenciaid where ao.nrochamado=") +
      Literal(ANumeroChamado) + QStringLiteral(" order by ocr.ocorrenciaid, ocr.codigousuario"));
  QStringList r;
  // The name is fetched by column name because the first column is the occurrence id.
  for (ds->First(); !ds->Eof(); ds->Next()) r.append(ds->FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString());
  return r;
}

void TnKivOcorrenciasDAO::CarregarRetornoCriadorOcorrencia(const QString& ANumeroChamado,
                                                           TRetornoCriadorOcorrencia& ARetorno) const {
  ARetorno.Codigo = ANumeroChamado;
  // The names are appended, whereas Codigo is overwritten. A record that already holds names keeps
  // them in front of the new ones.
  ARetorno.Responsaveis.append(GetResponsaveisChamado(ANumeroChamado));
}

// ---------------------------------------------------------------------------------------------------------------
// History, checklist and movement data

std::unique_ptr<TnClientDataSet> TnKivOcorrenciasDAO::GetHistoricos(qint64 AOcorrenciaId) const {
  const TnConfiguracaoUsuario& usuario = UsuarioLogado();
  QString restricao;
  // The all-rights flag does not stand in for this one.
  if (!usuario.TemDireito(TnDireitoMovimentacao::TodosHistoricos)) {
    // The code is searched with a comma on both sides, in a list that also gets one at each end.
    // "11,21" becomes ",11,21,": "%,21,%" matches and "%,1,%" does not. RTRIM is needed because
    // trailing blanks would separate the last code from its closing comma.
    const QString codigo = QString::number(usuario.Codigo);
    // A whole item of the list: user 1 is not responsible where the list reads "11,21".
    restricao = QStringLiteral(" and (h.usuarioid=") + codigo +
                QStringLiteral(" or (ao.idchamado is not null and ','||{RTRIM(ao.responsaveis)}||',' like ") +
                Literal(QString(QStringLiteral("%,") + codigo + QStringLiteral(",%"))) + QStringLiteral("))");
  }
  // EHCOMENTARIOVEXTA is CHAR(1): the default must be a text too.
  return Nutildb::ExecutarSQL(
      QStringLiteral(
          "select h.ID , h.ATIVIDADEOCORRENCIAID , h.MOVIMENTACAOTIPO , h.NOTA , h.ATUALIZACAOCHECKLIST , "
          "h.DATAATUALIZACAO , h.USUARIOID , h.RESPONSAVEISMARCADOS , h.RESPONSAVEISDESMARCADOS , "
          "h.ARQUIVOSINCLUIDOS , h.ARQUIVOSEXCLUIDOS , h.STATUSDIFERENTE , u.nomeusuario , h.STATUSATEND , "
          "COALESCE(h.EHCOMENTARIOVEXTA, '0') EHCOMENTARIOVEXTA , h.COMPLEMENTOSTATUS , h.NOMEUSUARIOCLIENTE , "
          "h.DATAVENCTOLEGAL , h.DATAVENCTOINTERNO  from KIVOOCORRENCIAHISTORICOS h  "
          "join usuario u on u.codigousuario=h.usuarioid  "
          "join kivoatividadeocorrencias ao on ao.id=h.atividadeocorrenciaid  "
          "where  h.ATIVIDADEOCORRENCIAID=:pOcorrenciaId ") +
          restricao + QStringLiteral("  order by h.DATAATUALIZACAO DESC, h.ID DESC "),
      {{QStringLiteral("pOcorrenciaId"), AOcorrenciaId}});
}

std::vector<TnKivCheckListItem> TnKivOcorrenciasDAO::GetChecklistDaAtividade(qint64 AAtividadeId) const {
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select NOME from KIVOATIVIDADECHECKLIST  where atividadeid=") +
                                 Literal(AAtividadeId) + QStringLiteral(" order by ordem, seq"));
  std::vector<TnKivCheckListItem> r;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    // Only the name is filled in. The checked marks belong to an occurrence and are read from
    // kivoocorrenciachecklist in GetMovimentacaoOcorrenciaDados.
    TnKivCheckListItem item;
    item.Nome = ds->Fields(0).AsString();
    r.push_back(item);
  }
  return r;
}

std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> TnKivOcorrenciasDAO::GetMovimentacaoOcorrenciaDados(
    qint64 AOcorrenciaId) const {
  TnKivAgendaFiltroServiceModel filtro;
  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(filtro);
  // Set after CriarFiltroVazio, which gives the filter its starting values; this id is the only
  // condition added to them.
  filtro.OcorrenciaIds = QString::number(AOcorrenciaId);

  auto dados = std::make_unique<TnKivMovimentacaoOcorrenciaDados>();
  dados->CdsOcorrencia = GetOcorrenciasCompletas(filtro);
  dados->CdsChecklist = Nutildb::ExecutarSQL(
      QStringLiteral("select OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED from kivoocorrenciachecklist where ocorrenciaid=") +
      Literal(AOcorrenciaId) + QStringLiteral(" order by OCORRENCIAID, SEQ"));
  TnClientDataSet& ocorrencia = *dados->CdsOcorrencia;
  // When the query finds nothing, the file lists stay empty but the object is still returned.
  // Callers therefore have to look at CdsOcorrencia, not at the pointer, to learn whether the
  // occurrence was found.
  if (!ocorrencia.IsEmpty()) {
    ocorrencia.First();
    const qint64 id = ocorrencia.FieldByName(QStringLiteral("ID")).AsLargeInt();
    // The activity id is known only from the occurrence row, so this read cannot move ahead of the
    // check.
    dados->ArquivosAtividade = GetArquivosAtividade(ocorrencia.FieldByName(QStringLiteral("ATIVID")).AsLargeInt());
    dados->ArquivosOcorrencia = GetArquivosOcorrencia(id);
  }
  // The history's join on the occurrence leaves it empty when the occurrence is gone.
  dados->CdsHistorico = GetHistoricos(AOcorrenciaId);
  dados->CdsResponsaveis = FuncionarioDAO().GetFuncionariosResponsaveisOcorrencia(AOcorrenciaId);
  // Comes last, once the four datasets have been assigned.
  dados->MapearDataSets();
  return dados;
}

// Sends the ids through the same agenda query as the complete list and returns those that come
// back. If 9, 3 and 7 go in and the query yields rows for 7 and 3, the result is 3, 7; the
// caller's order is not kept.
QList<qint64> TnKivOcorrenciasDAO::GetIdsAlcancados(const QList<qint64>& AIds) const {
  constexpr int kLote = 500;
  QList<qint64> r;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(AIds, kLote)) {
    TnKivAgendaFiltroServiceModel filtro;
    TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(filtro);
    QStringList codigos;
    for (const qint64 id : lote) codigos << QString::number(id);
    // The filter takes several ids as one text separated by semicolons, such as "3;7;9".
    filtro.OcorrenciaIds = codigos.join(u';');
    auto ds = GetOcorrenciasCompletas(filtro);
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName(QStringLiteral("ID")).AsLargeInt();
  }
  // std::unique drops only neighbouring equals, so the sort must come first: 7, 3, 7 becomes 3, 7,
  // 7 and then 3, 7. This covers ids repeated in the input as well as an occurrence returned in
  // more than one row.
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

// ---------------------------------------------------------------------------------------------------------------
// Agenda lists and counters

std::unique_ptr<TnClientDataSet> TnKivOcorrenciasDAO::GetOcorrencias(
    const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const {
  TnKivGeradorSqlConsultaAgenda2 gerador(AAgendaFiltro, false);
  return Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
}

std::unique_ptr<TnClientDataSet> TnKivOcorrenciasDAO::GetOcorrenciasCompletas(
    const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const {
  // Uses a different builder from GetOcorrencias, with the same filter model. Methods in this
  // class read the columns ID and ATIVID from this result by name, so the query must keep them.
  TnKivGeradorSqlConsultaAgenda gerador(AAgendaFiltro, false);
  return Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
}

std::unique_ptr<Nutildb::TnLeituraAntecipada> TnKivOcorrenciasDAO::LerOcorrenciasBaixaAutomatica(
    const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const {
  TnKivGeradorSqlConsultaAgenda2 gerador(AAgendaFiltro, false);
  return std::make_unique<Nutildb::TnLeituraAntecipada>(gerador.BuildSqlOcorrenciasBaixaAutomatica());
}

int TnKivOcorrenciasDAO::GetCount(const TnKivAgendaFiltroServiceModel& AAgendaFiltro) const {
  TnKivGeradorSqlConsultaAgenda gerador(AAgendaFiltro, false);
  auto ds = Nutildb::ExecutarSQL(gerador.BuildSqlCountOcorrencias());
  ds->First();
  // The count is the first column of the first row; a result without rows counts as 0.
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
}

// Common starting point of the three counters below: an otherwise empty filter limited to the
// logged-in user. Each counter then adds its own dates and situation.
TnKivAgendaFiltroServiceModel TnKivOcorrenciasDAO::FiltroSemaforo(bool AFiltrarVencimentoInterno) {
  TnKivAgendaFiltroServiceModel filtro;
  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(filtro);
  filtro.FiltrarVencimentoInterno = AFiltrarVencimentoInterno;
  filtro.Funcionarios.append(UsuarioLogado().Codigo);
  return filtro;
}

// The windows are whole days: the builder compares every moment of the first and the last day.
int TnKivOcorrenciasDAO::GetCountAtividadesDoDia(bool AFiltrarVencimentoInterno) const {
  TnKivAgendaFiltroServiceModel filtro = FiltroSemaforo(AFiltrarVencimentoInterno);
  const QDate hoje = Nutil::DataAtual();
  filtro.DataInicial = hoje;
  filtro.DataFinal = hoje;
  filtro.SituacaoPendente = true;
  return GetCount(filtro);
}

int TnKivOcorrenciasDAO::GetCountAtividadesEmAtraso(bool AFiltrarVencimentoInterno) const {
  TnKivAgendaFiltroServiceModel filtro = FiltroSemaforo(AFiltrarVencimentoInterno);
  // The window ends yesterday, so the three counters do not overlap. If today is 10 March, this
  // one reaches up to 9 March, GetCountAtividadesDoDia takes the 10th and
  // GetCountAtividadesAVencer starts on the 11th.
  filtro.DataFinal = Nutil::DataAtual().addDays(-1);
  filtro.SituacaoEmAtraso = true;
  return GetCount(filtro);
}

int TnKivOcorrenciasDAO::GetCountAtividadesAVencer(bool AFiltrarVencimentoInterno) const {
  const int diasVencer = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio()->DiasVencer;
  TnKivAgendaFiltroServiceModel filtro = FiltroSemaforo(AFiltrarVencimentoInterno);
  const QDate hoje = Nutil::DataAtual();
  filtro.DataInicial = hoje.addDays(1);
  // Today is not part of the count of days: on 10 March with DiasVencer 5 the window runs from 11
  // to 15 March. With 0 the end falls before the start, and the window holds no day.
  filtro.DataFinal = hoje.addDays(diasVencer);
  filtro.SituacaoPendente = true;
  return GetCount(filtro);
}

// ---------------------------------------------------------------------------------------------------------------
// Existence checks

bool TnKivOcorrenciasDAO::ConfiguracaoTemOcorrencias(qint64 AConfiguracaoId) const {
  // The joins lead from the configuration to its procedure, the procedure's flows, their
  // activities and finally the occurrences. They are passed where a table name goes, and the
  // constant 1 is selected because only the existence of a row matters.
  const QVariant v = Nutildb::PegarValorCampo(
      QStringLiteral("KIVOATIVIDADEOCORRENCIAS OC  JOIN KIVOFLUXOATIVIDADES FA ON FA.ATIVIDADEID=OC.ATIVIDADEID  "
                     "JOIN KIVOPROCEDIMENTOFLUXOS PF ON PF.FLUXOID=FA.FLUXOID  "
                     "JOIN KIVOCONFIGURACAO C ON C.PROCEDIMENTOID=PF.PROCEDIMENTOID"),
      QStringLiteral("1"), QStringLiteral("C.ID=") + Literal(AConfiguracaoId));
  // Without a matching row the value falls back to 0, which reads as false.
  return Nutil::VarToIntDef(v, 0) == 1;
}

std::vector<std::unique_ptr<TnKivAtividade>> TnKivOcorrenciasDAO::GetNomesAtividadesComOcorrenciasNaData(
    const QDate& AData, const QList<qint64>& AAtividadeIdList) const {
  std::vector<std::unique_ptr<TnKivAtividade>> r;
  if (AAtividadeIdList.isEmpty()) return r;
  // Sorted ids are cut into batches and each query sorts by a.id, so simply appending the rows
  // keeps the whole list ascending. Ids 1 to 1200 are read as 1 to 500, 501 to 1000 and 1001 to
  // 1200.
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(Ordenados(AAtividadeIdList), kTamanhoLote)) {
    // The "group by" reduces an activity with several occurrences due that day to a single row.
    // The day is compared with the legal due date, not the internal one.
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select a.id  , a.nome  from kivoatividadeocorrencias o  "
                                                  "join kivoatividades a on a.id=o.atividadeid  where ") +
                                   NoDia(QStringLiteral("o.datavencimentolegal"), AData) + QStringLiteral("  and ") +
                                   TnKivUtilitarios::SqlIn(QStringLiteral("a.id"), lote) +
                                   QStringLiteral("  group by a.id,a.nome order by a.id"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
      auto atividade = std::make_unique<TnKivAtividade>();
      atividade->Id = ds->Fields(0).AsLargeInt();
      atividade->Nome = ds->Fields(1).AsString();
      r.push_back(std::move(atividade));
    }
  }
  return r;
}

// Asks for a list of one activity; it comes back non-empty exactly when that activity has an
// occurrence with its legal due date on the day.
bool TnKivOcorrenciasDAO::ExisteOcorrenciaNaData(const QDate& AData, qint64 AIdAtividade) const {
  return !GetNomesAtividadesComOcorrenciasNaData(AData, {AIdAtividade}).empty();
}

QStringList TnKivOcorrenciasDAO::GetNomesAtividadesSemSabadoComoDiaUtil(const QList<qint64>& AAtividadeIdList) const {
  QStringList r;
  if (AAtividadeIdList.isEmpty()) return r;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(Ordenados(AAtividadeIdList), kTamanhoLote)) {
    // The comparison with false does not match a NULL flag, so an activity without a value there
    // is not listed. Names are not made unique: two activities with the same name give two
    // entries.
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select a.nome  from kivoatividades a  where ") +
                                   TnKivUtilitarios::SqlIn(QStringLiteral("a.id"), lote) +
                                   QStringLiteral("  and a.ISSATURDAYWORKINGDAY=") + Literal(false) +
                                   QStringLiteral(" order by a.id"));
    for (ds->First(); !ds->Eof(); ds->Next()) r.append(ds->Fields(0).AsString());
  }
  return r;
}

QDateTime TnKivOcorrenciasDAO::PegarDataUltimaOcorrenciaAtividade(qint64 AAtividadeId,
                                                                   const QDateTime& ADefault) const {
  const QVariant v = Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"),
                                              QStringLiteral("MAX(DATAVENCIMENTOLEGAL)"),
                                              QStringLiteral("ATIVIDADEID=") + Literal(AAtividadeId));
  // MAX over no rows still returns one row, holding NULL. An activity without occurrences, or with
  // no due date in them, therefore ends here with the caller's default.
  if (v.isNull() || !v.isValid()) return ADefault;
  // SQLite hands the stored text back; the dataset conversion reads both forms.
  return nConverterValor(TnFieldType::ftDateTime, v).toDateTime();
}

TnKivOcorrenciasDAO& OcorrenciasDAO() { return Nutil::CriarUtilitarios<TnKivOcorrenciasDAO>(); }
