/*
 * Sends one chunk of ticket movements to the portal in a single post and turns the reply into a
 * list of refusals. Exec fixes the order: uploads come first because the JSON quotes the ids they
 * leave in IdsArquivosOzi, then the text is built and posted, and the reply is read last. Requests
 * with an empty IdChamado are passed over at each of these steps. FEnviou tells a failure before
 * the post completed from one that happened while reading the answer.
 */
#include "occurrences/nKivGerenciadorMovimentacao_U.h"

#include "core/Nutil_U.h"
#include "core/nJson_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QHash>
#include <nlohmann/json.hpp>

namespace {

using Njson::TnJson;

// Day first on a 24-hour clock and without a time zone: 5 March at 14:07:09 begins "05/03" and
// ends "14:07:09".
const QString kFormatoDataPortal = QStringLiteral("dd/MM/yyyy HH:mm:ss");

TnJson Texto(const QString& AValor) { return TnJson(Njson::ParaUtf8(AValor)); }

// Pieces that are not integers, or do not fit an int, are dropped silently: " 7,x,,12" gives 7 and
// 12. Order and repetitions are kept.
QList<int> Codigos(const QString& AResponsaveisStr) {
  QList<int> r;
  for (const QString& c : AResponsaveisStr.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int codigo = c.trimmed().toInt(&ok);
    if (ok) r << codigo;
  }
  return r;
}

// Never returns, so callers can go on using the value they have just checked without a branch of
// their own.
[[noreturn]] void RespostaInvalida(const QString& ARetorno) {
  throw EVexta(QStringLiteral("O Korvane Ozi respondeu de forma inesperada à atualização do chamado; a movimentação "
                              "não foi gravada. Resposta recebida: ") +
               Nutil::OcultarSegredos(ARetorno.left(500)));
}

}  // namespace

QList<TnKivMovimentacaoErro> TnKivGerenciadorMovimentacao::Exec(TnKivMovOcorrenciaIndividualRequestList& AMovimentacao,
                                                                const TnAcaoProgresso& AAcaoProgresso) {
  FAcaoProgresso = AAcaoProgresso;
  // Cleared at the start so that a reused object does not report the post of an earlier chunk.
  FEnviou = false;
  ResolverArquivosIncluidos(AMovimentacao);
  const QString json = MontarJsonAtualizacao(AMovimentacao);
  // No request had a ticket id; FEnviou stays false because nothing was posted.
  if (json == QStringLiteral("[]")) return {};
  const QString retorno = SincUtils().ChamarWSOziPost(QStringLiteral("atualizarchamado"), json);
  // Set before the reply is read: an unreadable reply raises on the next line, yet the portal has
  // already received the chunk.
  FEnviou = true;
  return LerRetornoAtualizacao(retorno);
}

void TnKivGerenciadorMovimentacao::ResolverArquivosIncluidos(TnKivMovOcorrenciaIndividualRequestList& AMovimentacao) {
  for (const auto& ind : AMovimentacao) {
    // Only a comment of a ticket reaches the client; files of anything else stay in the office.
    if (!ind->EhComentarioVexta || ind->IdChamado.isEmpty()) continue;
    ind->IdsArquivosOzi.clear();
    for (const auto& arq : ind->ArquivosIncluidos) {
      QString idOzi;
      const auto enviar = [&] { idOzi = SincUtils().EnviarArquivoParaOzi(arq->PathInserir); };
      // The action must have run by the time FAcaoProgresso returns, since it writes idOzi by
      // reference and the id is used right after.
      if (FAcaoProgresso) FAcaoProgresso(QStringLiteral("Enviado arquivos anexados ao Korvane Ozi..."), enviar);
      else enviar();
      ind->IdsArquivosOzi << idOzi;
      AtualizarArquivoEnviado(arq->Id, idOzi);
    }
  }
}

void TnKivGerenciadorMovimentacao::AtualizarArquivoEnviado(qint64 AArquivoId, const QString& AIdArquivoOzi) {
  // The content now lives on the portal; the row keeps a reference. Should the update fail, the file simply keeps
  // its content here. It runs in a savepoint of its own: on PostgreSQL a failed statement would otherwise abort the
  // whole movement's transaction.
  try {
    nDMConexao().EmTransacao([&] {
      // Conteudo shrinks to a single byte, and the null test leaves alone a row that already
      // refers to a portal copy.
      Nutildb::ExecutarSQLDireto(QStringLiteral("Update KivoArquivos set IdArquivoVexta=") +
                                 Nutil::ValorParaSQL(AIdArquivoOzi, TnFieldType::ftString) +
                                 QStringLiteral(", Conteudo=") +
                                 Nutil::ValorParaSQL(QByteArray("1"), TnFieldType::ftBlob) +
                                 QStringLiteral(", Tamanho=") + Nutil::ValorParaSQL(QStringLiteral("0 bytes")) +
                                 QStringLiteral(" where id=") + Nutil::ValorParaSQL(AArquivoId) +
                                 QStringLiteral(" and IdArquivoVexta is null"));
    });
  } catch (const Exception& e) {
    // Logged without raising: the upload succeeded and its id is already in IdsArquivosOzi, so the
    // ticket can still be posted with the file.
    Nutil::WriteLog(QStringLiteral("TnKivGerenciadorMovimentacao"),
                    QStringLiteral("Arquivo %1 enviado ao Korvane Ozi (id %2) manteve o conteúdo no banco: %3")
                        .arg(AArquivoId)
                        .arg(AIdArquivoOzi, e.Message()));
  }
}

QString TnKivGerenciadorMovimentacao::MontarJsonAtualizacao(
    const TnKivMovOcorrenciaIndividualRequestList& AMovimentacao) const {
  // The attendants of every ticket of the chunk in one query.
  QList<int> todos;
  for (const auto& ind : AMovimentacao)
    if (!ind->IdChamado.isEmpty())
      for (int c : Codigos(ind->ResponsaveisStr)) TnKivUtilitarios::AddSeNaoContem(todos, c);
  QHash<int, QString> nomes;
  if (!todos.isEmpty()) {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select CODIGOUSUARIO, NOMEUSUARIO from USUARIO where ") +
                                   TnKivUtilitarios::SqlIn(QStringLiteral("CODIGOUSUARIO"), todos));
    for (ds->First(); !ds->Eof(); ds->Next()) nomes.insert(ds->Fields(0).AsInteger(), ds->Fields(1).AsString());
  }

  // Taken once, so every ticket of the chunk carries the same CommentDate.
  const QString agora = Nutil::Now().toString(kFormatoDataPortal);
  TnJson doc = TnJson::array();
  for (const auto& ind : AMovimentacao) {
    if (ind->IdChamado.isEmpty()) continue;
    TnJson o = TnJson::object();
    o["id"] = Texto(ind->IdChamado);
    o["status"] = Texto(ind->StatusAtendimento);
    o["ComplementStatus"] = Texto(ind->ComplementoStatus);
    if (ind->EhComentarioVexta) o["Comment"] = Texto(ind->Nota);
    o["CommentDate"] = Texto(agora);
    TnJson atendentes = TnJson::array();
    // Codes without a USUARIO row are skipped: "7,12" with only 12 found sends one name. With no
    // names the member still goes out, as an empty array.
    for (int c : Codigos(ind->ResponsaveisStr))
      if (nomes.contains(c)) atendentes.push_back(Texto(nomes.value(c)));
    o["Attendants"] = std::move(atendentes);
    TnJson arquivos = TnJson::array();
    for (const QString& id : ind->IdsArquivosOzi) arquivos.push_back(Texto(id));
    o["Files"] = std::move(arquivos);
    if (ind->DataVenctoLegal.HasValue()) o["DateReturn"] = Texto(ind->DataVenctoLegal.Value().toString(kFormatoDataPortal));
    doc.push_back(std::move(o));
  }
  return Njson::Escrever(doc, false);
}

// One malformed element rejects the whole reply, including refusals already collected. A reply
// with one "true" and one "false" element returns a single entry, and an empty array returns none.
QList<TnKivMovimentacaoErro> TnKivGerenciadorMovimentacao::LerRetornoAtualizacao(const QString& ARetorno) {
  TnJson doc;
  try {
    doc = Njson::Parse(ARetorno);
  } catch (const Exception&) {
    RespostaInvalida(ARetorno);
  }
  if (!doc.is_array()) RespostaInvalida(ARetorno);
  QList<TnKivMovimentacaoErro> r;
  for (const TnJson& e : doc) {
    if (!e.is_object() || !e.contains("Success")) RespostaInvalida(ARetorno);
    // Compared as exact text; any value other than "false" counts as accepted, and such an element
    // needs neither Id nor Message.
    if (Njson::ValorParaTexto(e["Success"]) != QStringLiteral("false")) continue;
    if (!e.contains("Id") || !e.contains("Message")) RespostaInvalida(ARetorno);
    r.append({Njson::ValorParaTexto(e["Id"]), Njson::ValorParaTexto(e["Message"])});
  }
  return r;
}
