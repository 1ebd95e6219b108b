/*
 * Rewrites the history rows of an occurrence as text, for use as records or as rows of a master
 * and a detail dataset, and also links files and releases the dialogs' bundle. The history methods
 * work on the row where CdsHistorico stands, so the caller places the cursor; only
 * CriarRecHistoricos moves it. AddHistoricoMaster writes the history id as ID and
 * AddHistoricoItemAcao writes the same id as IDMASTER, which ties the two outputs together.
 * Checklist changes are stored as keys, so their names come from CdsChecklist, whose cursor moves
 * during the search.
 */
#include "agenda/nKivUtilitariosMovimentacaoAtividades_U.h"

#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nJson_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivUtilitarios_U.h"

#include <nlohmann/json.hpp>

using Nutiltexto::Latin1;

namespace {

// A mapper holds a null pointer for a column its query did not return. Every read passes through
// here, so such a column raises an error with its name instead of being dereferenced.
const TnField& Campo(const TnField* AField, const char* ANome) {
  if (!AField) throw Exception(QStringLiteral("Campo '%1' não encontrado.").arg(Latin1(ANome)));
  return *AField;
}
// #Nome turns the member name into the column name shown in the error, so the two cannot drift
// apart when a member is renamed.
#define KIV_CAMPO(Map, Nome) Campo((Map).Nome, #Nome)

// The mapper belongs to the dataset and reads its current row; the reference must not be kept
// after CdsHistorico is released.
TnMapperHistorico& MapHistorico(TnKivMovimentacaoOcorrenciaDados& ADados) {
  if (!ADados.CdsHistorico) throw Exception(QStringLiteral("O histórico da ocorrência não foi carregado."));
  return ADados.CdsHistorico->GetMapper<TnMapperHistorico>();
}

// Yes/no columns hold '1'/'0' (one character); a number 1 reads the same.
bool EhUm(const TnField& AField) { return !AField.IsNull() && AField.AsString().trimmed() == u'1'; }

}  // namespace

// ---- history records -----------------------------------------------------------------------------------------------

TnHistorico TnKivUtilitariosMovimentacaoAtividades::CriarRecHistorico(TnKivMovimentacaoOcorrenciaDados& ADados) {
  // Items are added in a fixed order: status, checklist, people, files, note, service state, due
  // dates. A row that records no change gives a record with an empty Itens.
  const TnMapperHistorico& m = MapHistorico(ADados);
  const TnField& cliente = KIV_CAMPO(m, NOMEUSUARIOCLIENTE);

  TnHistorico r;
  r.Id = KIV_CAMPO(m, Id).AsLargeInt();
  // NOMEUSUARIOCLIENTE decides the source of the row: when it is null an office user made the
  // change, otherwise the client's name replaces code and user name.
  if (cliente.IsNull())
    r.Usuario = KIV_CAMPO(m, USUARIOID).AsString() + QStringLiteral(" - ") + KIV_CAMPO(m, NOMEUSUARIO).AsString();
  else
    r.Usuario = cliente.AsString() + QStringLiteral(" (Korvane Ozi)");
  r.Data = KIV_CAMPO(m, DATAATUALIZACAO).AsDateTime();
  const auto add = [&r](const QString& AItem, const QString& AAcao) { r.Itens.push_back({AItem, AAcao}); };

  const TnField& tipo = KIV_CAMPO(m, MOVIMENTACAOTIPO);
  // Both null and mtNone mean that the movement left the status alone, so neither adds an item.
  if (!tipo.IsNull() && tipo.AsInteger() != int(TnKivMovimentacaoTipo::mtNone))
    add(QStringLiteral("Status"), QStringLiteral("Alterado para ") + DescrMovimentacaoTipo(tipo.AsInteger()));
  const TnField& statusDif = KIV_CAMPO(m, STATUSDIFERENTE);
  // This is independent of the movement type, so one row can give two "Status" items. A code other
  // than 0, 1 or 2 still adds one, reading "Marcado como " with nothing after it.
  if (statusDif.AsInteger() != 0)
    add(QStringLiteral("Status"), QStringLiteral("Marcado como ") + DescrOcorrenciaStatus(statusDif.AsInteger()));
  if (!KIV_CAMPO(m, ATUALIZACAOCHECKLIST).IsNull()) {
    // The same stored text is read twice, once for the ticked and once for the unticked items; a
    // side with no names adds no item.
    const QString marcados = GetItensCheckList(ADados, true);
    if (!marcados.isEmpty()) add(QStringLiteral("Itens Marcados no Checklist"), marcados);
    const QString desmarcados = GetItensCheckList(ADados, false);
    if (!desmarcados.isEmpty()) add(QStringLiteral("Itens Desmarcados no Checklist"), desmarcados);
  }
  // Tests for null only: an empty but non-null text still adds an item. The labels are narrow
  // literals with accents, hence fromUtf8.
  const auto addTexto = [&](const TnField& AField, const char* AItem) {
    if (!AField.IsNull()) add(QString::fromUtf8(AItem), AField.AsString());
  };
  addTexto(KIV_CAMPO(m, RESPONSAVEISMARCADOS), "Responsáveis incluídos");
  addTexto(KIV_CAMPO(m, RESPONSAVEISDESMARCADOS), "Responsáveis removidos");
  addTexto(KIV_CAMPO(m, ARQUIVOSINCLUIDOS), "Arquivos incluídos");
  addTexto(KIV_CAMPO(m, ARQUIVOSEXCLUIDOS), "Arquivos excluídos");
  const TnField& nota = KIV_CAMPO(m, NOTA);
  if (!nota.IsNull()) {
    // A note exchanged with the help-desk client is public; any other note stays inside the office.
    const bool comentarioVexta = EhUm(KIV_CAMPO(m, EHCOMENTARIOVEXTA));
    // A note gives two items. An internal note "ligar" becomes "Nota Privada" = "Sim" and "Nota" =
    // "[PRIVADO] ligar"; one exchanged with the client becomes "Não" and the plain text.
    add(QStringLiteral("Nota Privada"), comentarioVexta ? QStringLiteral("Não") : QStringLiteral("Sim"));
    add(QStringLiteral("Nota"), comentarioVexta ? nota.AsString() : QString(QStringLiteral("[PRIVADO] ") + nota.AsString()));
  }
  // The null test matters because 0 is a real state, "Novo".
  const TnField& statusAtend = KIV_CAMPO(m, StatusAtend);
  if (!statusAtend.IsNull())
    add(QStringLiteral("Situação Atendimento"), GetDescricaoStatusAtendimento(statusAtend.AsInteger()));
  addTexto(KIV_CAMPO(m, COMPLEMENTOSTATUS), "Complemento Situação");
  // Unlike addTexto, this also drops an empty text, so a due date stored as '' is not listed as a
  // change.
  const auto addNaoVazio = [&](const TnField& AField, const char* AItem) {
    if (!AField.IsNull() && !AField.AsString().isEmpty()) add(QString::fromUtf8(AItem), AField.AsString());
  };
  addNaoVazio(KIV_CAMPO(m, DATAVENCTOLEGAL), "Data Vencimento Legal");
  addNaoVazio(KIV_CAMPO(m, DATAVENCTOINTERNO), "Data Vencimento Interno");
  return r;
}

std::vector<TnHistorico> TnKivUtilitariosMovimentacaoAtividades::CriarRecHistoricos(
    TnKivMovimentacaoOcorrenciaDados& ADados) {
  std::vector<TnHistorico> r;
  // Called only for its check: it raises when the history was not loaded, before the pointer is
  // dereferenced below.
  MapHistorico(ADados);
  TnClientDataSet& cds = *ADados.CdsHistorico;
  r.reserve(size_t(cds.RecordCount()));
  // CriarRecHistorico reads the row the loop stands on. The cursor is left at the end, so a caller
  // that needs a current row must place it again; an error in one row ends the whole list.
  for (cds.First(); !cds.Eof(); cds.Next()) r.push_back(CriarRecHistorico(ADados));
  return r;
}

void TnKivUtilitariosMovimentacaoAtividades::AddHistoricoItemAcao(TnKivMovimentacaoOcorrenciaDados& ADados,
                                                                  TnClientDataSet& ACds) {
  // The record is complete before the first Append, so a history row that raises adds nothing to
  // ACds.
  const TnHistorico h = CriarRecHistorico(ADados);
  for (const TnHistoricoItem& item : h.Itens) {
    ACds.Append();
    ACds.FieldByName(QStringLiteral("IDMASTER")).SetAsLargeInt(h.Id);
    ACds.FieldByName(QStringLiteral("ITEM")).SetAsString(item.Item);
    ACds.FieldByName(QStringLiteral("ACAO")).SetAsString(item.Acao);
    ACds.Post();
  }
}

void TnKivUtilitariosMovimentacaoAtividades::AddHistoricoMaster(const TnMapperHistorico& AMapHistorico,
                                                                TnClientDataSet& ACds) {
  ACds.Append();
  ACds.FieldByName(QStringLiteral("ID")).SetAsLargeInt(KIV_CAMPO(AMapHistorico, Id).AsLargeInt());
  ACds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(MontarDescrHistoricoMaster(AMapHistorico));
  ACds.Post();
}

QString TnKivUtilitariosMovimentacaoAtividades::MontarDescrHistoricoMaster(const TnMapperHistorico& AMapHistorico) {
  const QDateTime data = KIV_CAMPO(AMapHistorico, DATAATUALIZACAO).AsDateTime();
  const QString dia = data.toString(QStringLiteral("dd/MM/yyyy"));
  const QString hora = data.toString(QStringLiteral("HH:mm"));
  const TnField& cliente = KIV_CAMPO(AMapHistorico, NOMEUSUARIOCLIENTE);
  // Only office users have a code to show. All values go into a single arg call, so a "%" sequence
  // inside a name stays as it is.
  if (cliente.IsNull())
    return QStringLiteral("Atualizado por %1 - %2 em %3 às %4")
        .arg(KIV_CAMPO(AMapHistorico, USUARIOID).AsString(), KIV_CAMPO(AMapHistorico, NOMEUSUARIO).AsString(), dia,
             hora);
  return QStringLiteral("Atualizado por %1 em %2 às %3").arg(cliente.AsString(), dia, hora);
}

QString TnKivUtilitariosMovimentacaoAtividades::GetItensCheckList(TnKivMovimentacaoOcorrenciaDados& ADados,
                                                                 bool AMarcado) {
  const TnMapperHistorico& m = MapHistorico(ADados);
  const TnField& atualizacao = KIV_CAMPO(m, ATUALIZACAOCHECKLIST);
  // "[]" is how the write-offs write "no item changed" (every note of theirs holds it).
  if (atualizacao.IsNull() || atualizacao.AsString().trimmed() == QStringLiteral("[]")) return {};
  const QVariant ocorrencia = KIV_CAMPO(m, ATIVIDADEOCORRENCIAID).AsLargeInt();
  // The stored values are "t" and "f". With the pairs (3, t) and (5, f), AMarcado true looks up
  // item 3 and false looks up item 5.
  const QString procurado = AMarcado ? QStringLiteral("t") : QStringLiteral("f");
  QString r;
  for (const QStringList& par : TnKivUtilitarios::GetKeyValuePairs(atualizacao.AsString())) {
    if (par.size() == 1 && par[0].trimmed().isEmpty()) continue;  // a stray ";"
    bool ok = false;
    const int seq = par[0].trimmed().toInt(&ok);
    // Keys are checked before the value is compared, so a bad key raises whichever side was asked
    // for, even without a CdsChecklist.
    if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(par[0]));
    // value(1) gives an empty text for a key without a value, which matches neither side.
    if (par.value(1) != procurado || !ADados.CdsChecklist) continue;
    // The occurrence id is part of the search, so an equal SEQ of another occurrence is not taken.
    if (ADados.CdsChecklist->Locate(QStringLiteral("OCORRENCIAID;SEQ"), {ocorrencia, seq}))
      r = Nutil::Add(r, ADados.CdsChecklist->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral(","));
  }
  return r;
}

QString TnKivUtilitariosMovimentacaoAtividades::GetIDsItensCheckListMarcados(const QString& AJsonCheckList) {
  const Njson::TnJson doc = Njson::Parse(AJsonCheckList);
  if (!doc.is_array()) return {};
  QString r;
  for (size_t i = 0; i < doc.size(); ++i) {
    const Njson::TnJson& item = doc[i];
    // The const operator[] of nlohmann needs an existing key, so contains has to come first.
    // Skipped elements still count in the position.
    if (!item.is_object() || !item.contains("Checked")) continue;
    // The text is lower-cased, so "True" counts too. With elements 0 and 2 ticked out of three the
    // result is "0, 2".
    if (Njson::ValorParaTexto(item["Checked"]).toLower() == QStringLiteral("true"))
      r = Nutil::Add(r, QString::number(i), QStringLiteral(", "));
  }
  return r;
}

// ---- texts of codes ------------------------------------------------------------------------------------------------

QString TnKivUtilitariosMovimentacaoAtividades::DescrMovimentacaoTipo(int ATipo) {
  switch (ATipo) {
  case 0: return QStringLiteral("Finalizada");
  case 1: return QStringLiteral("Reaberta");
  case 2: return QStringLiteral("Status Não alterado");
  default: return {};
  }
}

QString TnKivUtilitariosMovimentacaoAtividades::DescrOcorrenciaStatus(int ATipo) {
  // These codes differ from the agenda's STATUSBANCO: here 2 is concluded late, there 2 is
  // concluded on time. Do not pass one to the other's method.
  switch (ATipo) {
  case 1: return QStringLiteral("Concluído no prazo");
  case 2: return QStringLiteral("Concluído em atraso");
  default: return {};
  }
}

QString TnKivUtilitariosMovimentacaoAtividades::GetDescricaoStatusAtendimento(int AStatus) {
  // An unknown code gives a visible text here, while the two methods above give an empty one.
  switch (AStatus) {
  case 0: return QStringLiteral("Novo");
  case 1: return QStringLiteral("Em Análise");
  case 2: return QStringLiteral("Concluído");
  case 3: return QStringLiteral("Cancelado");
  case 4: return QStringLiteral("Respondido");
  case 5: return QStringLiteral("Feedback");
  default: return QStringLiteral("Valor Inválido");
  }
}

// ---- files and the movement bundle ---------------------------------------------------------------------------------

void TnKivUtilitariosMovimentacaoAtividades::AnexarArquivoOcorrencia(const QList<qint64>& AArquivoIds,
                                                                     qint64 AOcorrenciaId) {
  // One insert per file, in list order; an empty list runs nothing. If one fails, undoing the
  // earlier ones is left to the caller's transaction.
  for (qint64 arquivo : AArquivoIds)
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into KIVOOCORRENCIAARQ (  OCORRENCIAID , ARQUIVOID ) values ( %1 , %2 )")
            .arg(Nutil::ValorParaSQL(AOcorrenciaId), Nutil::ValorParaSQL(arquivo)));
}

void TnKivUtilitariosMovimentacaoAtividades::DesanexarArquivoOcorrenciaEDeletarSeNaoReferenciado(
    const QList<qint64>& AArquivoIds, qint64 AOcorrenciaId) {
  (void)AArquivoIds, (void)AOcorrenciaId;
}

void TnKivUtilitariosMovimentacaoAtividades::DestruirMovimentacaoOcorrenciaDados(
    TnKivMovimentacaoOcorrenciaDados& AObj) {
  // The holders belong to the datasets: they go with them.
  AObj.MapOcorrencias = nullptr;
  // Cleared before the datasets go, so the bundle at no time holds a pointer into a released one.
  AObj.MapChecklist = nullptr;
  AObj.MapHistoricos = nullptr;
  AObj.MapResponsaveis = nullptr;
  Nutildb::DestruirSQL(AObj.CdsOcorrencia);
  AObj.ArquivosAtividade.clear();
  AObj.ArquivosOcorrencia.clear();
  Nutildb::DestruirSQL(AObj.CdsHistorico);
  Nutildb::DestruirSQL(AObj.CdsChecklist);
  Nutildb::DestruirSQL(AObj.CdsResponsaveis);
}
