#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTabelaIds_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivGerenciadorMovimentacao_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <map>

using Nutiltexto::Latin1;

namespace {

const QString kFormatoDataCurta = QStringLiteral("dd/MM/yyyy");

// Widths of the history columns that hold texts the engine puts together (lists of names, checklist marks): a long
// list is cut rather than refused by the database.
constexpr int kLarguraListas = 4000;
constexpr int kLarguraChecklist = 3000;

// Ids named by one statement (a chunk's worth).
constexpr int kIdsPorComando = 100;

// A text column: an empty text is stored as null, so that readers see "nothing recorded" the same way on every
// database.
QString LiteralOuNulo(const QString& AValor, int ALargura = 0) {
  if (AValor.isEmpty()) return QStringLiteral("null");
  return Nutil::ValorParaSQL(ALargura > 0 ? AValor.left(ALargura) : AValor, TnFieldType::ftString);
}

// "De <old> para <new>" of a due-date change.
QString TextoMudancaData(const TnNullableDateTime& AAntiga, const TnNullableDateTime& ANova) {
  if (ANova.IsNull()) return QStringLiteral("null");
  const QString antiga = AAntiga.IsNull() ? QString() : AAntiga.Value().toString(kFormatoDataCurta);
  const QString texto = QStringLiteral("De ") + antiga + QStringLiteral(" para ") + ANova.Value().toString(kFormatoDataCurta);
  return Nutil::ValorParaSQL(texto, TnFieldType::ftString);
}

const TnConfiguracaoUsuario& UsuarioLogado() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado(); }

void ExigirDireito(int ABit, const QString& AMensagem) {
  if (!UsuarioLogado().TemDireito(ABit)) throw Exception(AMensagem);
}

const QString kColunasHistorico = QStringLiteral(
    "ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, ATUALIZACAOCHECKLIST, DATAATUALIZACAO, USUARIOID, "
    "RESPONSAVEISMARCADOS, RESPONSAVEISDESMARCADOS, ARQUIVOSINCLUIDOS, ARQUIVOSEXCLUIDOS, STATUSDIFERENTE, "
    "EHCOMENTARIOVEXTA, STATUSATEND, COMPLEMENTOSTATUS, NOMEUSUARIOCLIENTE, DATAVENCTOLEGAL, DATAVENCTOINTERNO");

// The session's work tables of a chunk and the kinds of (occurrence, value) pairs it links and unlinks.
const QString kTmpOcorrencias = QStringLiteral("KIVTMPMOVOCORRENCIAS");
const QString kTmpPares = QStringLiteral("KIVTMPMOVPARES");
enum TnTipoPar { ptArquivoExcluido = 1, ptArquivoIncluido, ptResponsavelExcluido, ptResponsavelIncluido };

QString MensagemOziJaAtualizado(const QString& AErro) {
  return QStringLiteral("O chamado já foi atualizado no Korvane Ozi, mas a movimentação não pôde ser gravada no banco "
                        "de dados e foi desfeita. Confira o chamado no Korvane Ozi antes de movimentar a ocorrência "
                        "novamente.\r\n\r\nErro: ") +
         AErro;
}

}  // namespace

TnKivMovimentadorOcorrencias::TnKivMovimentadorOcorrencias() = default;

TnKivMovimentadorOcorrencias::~TnKivMovimentadorOcorrencias() = default;

// ---- rights ------------------------------------------------------------------------------------------------------

void TnKivMovimentadorOcorrencias::ValidarDireitos(const TnKivMovOcorrenciasRequest& ARequest) {
  if (ARequest.MovimentacaoTipo == TnKivMovimentacaoTipo::mtReaberta)
    ExigirDireito(TnDireitoMovimentacao::Reabrir, QStringLiteral("Usuário sem permissão para reabrir ocorrências."));
  if (ARequest.AlterarChecklist)
    ExigirDireito(TnDireitoMovimentacao::Checklist,
                  QStringLiteral("Usuário sem permissão para alterar o checklist das ocorrências."));
  if (ARequest.AlterarResponsaveis)
    ExigirDireito(TnDireitoMovimentacao::Responsaveis,
                  QStringLiteral("Usuário sem permissão para alterar os responsáveis das ocorrências."));
  if (!ARequest.Notas.trimmed().isEmpty())
    ExigirDireito(TnDireitoMovimentacao::Notas,
                  QStringLiteral("Usuário sem permissão para incluir notas nas ocorrências."));
  if (ARequest.DataVenctoLegal.HasValue())
    ExigirDireito(TnDireitoMovimentacao::VencimentoLegal,
                  QStringLiteral("Usuário sem permissão para alterar a data de vencimento legal das ocorrências."));
  if (ARequest.DataVenctoInterno.HasValue())
    ExigirDireito(TnDireitoMovimentacao::VencimentoInterno,
                  QStringLiteral("Usuário sem permissão para alterar a data de vencimento interno das ocorrências."));
}

void TnKivMovimentadorOcorrencias::ValidarDireitoConclusao(const TnKivMovOcorrenciaIndividualRequestList& AList) {
  for (const auto& ind : AList) {
    if (!ind->Historico || ind->Historico->MovimentacaoTipo != TnKivMovimentacaoTipo::mtFinalizada) continue;
    if (ind->IdChamado.isEmpty())
      ExigirDireito(TnDireitoMovimentacao::Concluir, QStringLiteral("Usuário sem permissão para concluir ocorrências."));
    else
      ExigirDireito(TnDireitoMovimentacao::ConcluirChamado,
                    QStringLiteral("Usuário sem permissão para concluir ocorrências de chamados do Korvane Vexta."));
  }
}

// ---- movement ----------------------------------------------------------------------------------------------------

void TnKivMovimentadorOcorrencias::ValidarIntegracaoVexta() const {
  const auto conf = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
  if (!conf->ConfVexta.Integrar)
    throw EVexta(QStringLiteral("Não é possível movimentar esta ocorrência pois a mesma corresponde a um chamado do "
                                "Vexta e a integração com o Korvane Ozi está desativada no momento. "));
}

QString MensagemOcorrenciasAlteradas(const QList<qint64>& AIds, const QString& AFim) {
  // A long list is cut: the user opens the screen again to see them all anyway.
  constexpr int kMaximoNomeadas = 20;
  QStringList nomeadas;
  for (qint64 id : AIds.mid(0, kMaximoNomeadas)) nomeadas << QString::number(id);
  if (AIds.size() > kMaximoNomeadas) nomeadas << QStringLiteral("e mais %1").arg(AIds.size() - kMaximoNomeadas);
  const QString lista = nomeadas.join(QStringLiteral(", "));
  const QString inicio =
      AIds.size() == 1
          ? QStringLiteral("Atenção: a ocorrência %1 foi movimentada por outro usuário depois que esta tela foi aberta "
                           "e não foi alterada.")
                .arg(lista)
          : QStringLiteral("Atenção: %1 ocorrências foram movimentadas por outro usuário depois que esta tela foi "
                           "aberta e não foram alteradas: %2.")
                .arg(AIds.size())
                .arg(lista);
  return AFim.isEmpty() ? inicio : inicio + u' ' + AFim;
}

TnKivMovimentadorOcorrenciasResponse TnKivMovimentadorOcorrencias::Movimentar(TnKivMovOcorrenciasRequest& ARequest,
                                                                              bool AEhVexta, bool AIgnorarTransacao) {
  TnKivMovimentadorOcorrenciasResponse r;
  FIntegrarOzi = AEhVexta && !ARequest.EhAtualizacaoStatus;
  FOziAtualizado = false;
  // A later direct MovimentarLista must not post this movement's portal state.
  struct TnFimMovimento {
    TnKivMovimentadorOcorrencias& M;
    ~TnFimMovimento() {
      M.FIntegrarOzi = false;
      M.FAtualizacaoRequestList = nullptr;
      M.FEmMovimento = false;
      M.FComandos.reset();
    }
  } fim{*this};
  FEmMovimento = true;

  const bool verificarDireitos = !AIgnorarTransacao;
  if (verificarDireitos) ValidarDireitos(ARequest);
  if (FIntegrarOzi) ValidarIntegracaoVexta();

  TnDMConexao& con = nDMConexao();
  const QList<qint64> todas = ARequest.OcorrenciaIdList;
  const auto movimentar = [&] {
    r = {};
    ARequest.OcorrenciaIdList = todas;
    FComandos.reset();
    if (!AIgnorarTransacao) con.StartTransaction(1, true, false);
    try {
      const QList<QList<qint64>> lotes = TnKivUtilitarios::DividirEmLotes(todas, TamanhoLote);
      TnKivLeiturasPreparadas leituras;
      // Every row of the movement before the first chunk is read: what a chunk computes from its read is what it
      // writes, and no other desktop can change it in between.
      TnKivMovOcorrenciaIndividualRequestGerador::TravarOcorrencias(todas, &leituras);
      for (const QList<qint64>& lote : lotes) {
        ARequest.OcorrenciaIdList = lote;
        TnKivMovOcorrenciaIndividualRequestGerador gerador(ARequest, &leituras);
        TnKivMovOcorrenciaIndividualRequestList lista = gerador.Executar();
        const QList<qint64>& alteradas = gerador.OcorrenciasAlteradas();
        if (!alteradas.isEmpty() && ARequest.RecusarSeAlterada) throw Exception(MsgOcorrenciaMovimentadaPorOutro);
        r.OcorrenciasAlteradas << alteradas;
        if (qsizetype(lista.size()) + alteradas.size() != lote.size()) r.TemOcorrenciasJaRemovidas = true;
        if (gerador.ExibirMsgDataLegal()) r.ExibirMsgDataLegal = true;
        if (verificarDireitos) ValidarDireitoConclusao(lista);
        MovimentarLista(lista, ARequest.AcaoProgresso);
        FAtualizacaoRequestList = nullptr;
      }
      ArquivosDAO().ExcluirArquivosNaoUsados(false);
      if (!AIgnorarTransacao) con.Commit(1);
    } catch (...) {
      if (!AIgnorarTransacao) {
        try {
          con.RollBack(1);
        } catch (const Exception& e) {
          // The movement's own error is the one to show; a failed rollback only goes to the log.
          Nutil::WriteLog(QStringLiteral("TnKivMovimentadorOcorrencias"), e.Message());
        }
      }
      if (!FOziAtualizado) throw;
      // The portal already holds what the database could not keep: say so, whatever went wrong, and never run the
      // movement again on its own (the portal would get it twice).
      try {
        throw;
      } catch (const EnDatabaseError& e) {
        throw EnDatabaseError(MensagemOziJaAtualizado(e.Message()),
                              e.EhConflito() ? TnTipoErroBanco::Outro : e.Tipo(), e.TextoBanco());
      } catch (const Exception& e) {
        throw Exception(MensagemOziJaAtualizado(e.Message()));
      }
    }
  };
  // Within the caller's transaction the caller's job is the one to run again; on its own, a movement the database
  // undid for a clash with another desktop's transaction (a deadlock it broke) is run again whole, from its locks.
  if (AIgnorarTransacao) movimentar();
  else con.RepetirEmConflito([&](int) { movimentar(); });
  return r;
}

void TnKivMovimentadorOcorrencias::MovimentarLista(TnKivMovOcorrenciaIndividualRequestList& AList,
                                                   const TnAcaoProgresso& AAcaoProgresso) {
  FAtualizacaoRequestList = &AList;
  FAcaoProgresso = AAcaoProgresso;
  // A direct call keeps its prepared statements only for itself; a movement keeps them for all its chunks.
  struct TnFimLista {
    TnKivMovimentadorOcorrencias& M;
    ~TnFimLista() {
      if (!M.FEmMovimento) M.FComandos.reset();
    }
  } fim{*this};
  InserirArquivosIncluidos();
  ExecutarBlocoSql();
}

QList<qint64> TnKivMovimentadorOcorrencias::MovimentarListaExibida(
    TnKivMovOcorrenciaIndividualRequestList& AList, const QHash<qint64, TnKivEstadoOcorrencia>& AEstadosExibidos) {
  QList<qint64> ids;
  ids.reserve(qsizetype(AList.size()));
  for (const auto& ind : AList) ids << ind->Id;
  TnKivLeiturasPreparadas leituras;
  TnKivMovOcorrenciaIndividualRequestGerador::TravarOcorrencias(ids, &leituras);
  // Read after the lock: what another desktop wrote before is here, and nothing changes until the commit.
  const QHash<qint64, TnKivEstadoOcorrencia> atuais = TnKivMovOcorrenciaIndividualRequestGerador::LerEstados(ids, &leituras);
  QList<qint64> deixadas;
  std::erase_if(AList, [&](const std::unique_ptr<TnKivMovOcorrenciaIndividualRequest>& AInd) {
    const auto atual = atuais.constFind(AInd->Id);
    const auto exibido = AEstadosExibidos.constFind(AInd->Id);
    const bool alterada = atual == atuais.cend() || (exibido != AEstadosExibidos.cend() && !(*atual == *exibido));
    if (alterada && !deixadas.contains(AInd->Id)) deixadas << AInd->Id;
    return alterada;
  });
  if (!AList.empty()) MovimentarLista(AList);
  return deixadas;
}

void TnKivMovimentadorOcorrencias::InserirArquivosIncluidos() {
  // Stored at once, before any statement of the batch, so that the link statements can name the new ids.
  TnKivArquivoInsertClass insert;
  for (const auto& ind : *FAtualizacaoRequestList)
    for (const auto& arq : ind->ArquivosIncluidos) arq->Id = insert.Insert(arq->PathInserir);
}

// ---- writing a chunk ---------------------------------------------------------------------------------------------

namespace {

// A column of the occurrence update and its value, bound as the literal formatter would write it.
struct TnItemSet {
  const char* Coluna;
  QVariant Valor;
};

// The service status is a code: it must read as an integer, or the movement stops here (before anything is posted
// or written).
QVariant Inteiro(const QString& ATexto) {
  const QString literal = Nutil::ValorParaSQL(ATexto, TnFieldType::ftSmallint);
  return literal == QStringLiteral("NULL") ? QVariant() : QVariant(literal.toLongLong());
}

// A text bound as a text: an empty one stays an empty text, as its literal was.
QVariant TextoNaoNulo(const QString& AValor) { return AValor.isNull() ? QVariant(QStringLiteral("")) : QVariant(AValor); }

// A history text column: an empty text is null.
QVariant TextoHistorico(const QString& AValor, int ALargura = 0) {
  if (AValor.isEmpty()) return {};
  return ALargura > 0 ? AValor.left(ALargura) : AValor;
}

QVariant MudancaData(const TnNullableDateTime& AAntiga, const TnNullableDateTime& ANova) {
  if (ANova.IsNull()) return {};
  const QString antiga = AAntiga.IsNull() ? QString() : AAntiga.Value().toString(kFormatoDataCurta);
  return QString(QStringLiteral("De ") + antiga + QStringLiteral(" para ") + ANova.Value().toString(kFormatoDataCurta));
}

// The columns the occurrence update of one individual request sets, but its status.
std::vector<TnItemSet> ItensSet(const TnKivMovOcorrenciaIndividualRequest& AReq) {
  std::vector<TnItemSet> r;
  if (AReq.AlterarEditada) r.push_back({"EDITADA", AReq.Editada ? 1 : 0});
  if (AReq.AlterarReaberta) r.push_back({"REABERTA", AReq.Reaberta ? 1 : 0});
  if (AReq.AlterarDataFinalizacao)
    r.push_back({"DATAFINALIZACAO", AReq.DataFinalizacaoNull ? QVariant() : QVariant(AReq.DataFinalizacao)});
  if (AReq.AlterarResponsaveis) r.push_back({"RESPONSAVEIS", TextoNaoNulo(AReq.ResponsaveisStr)});
  if (!AReq.StatusAtendimento.isEmpty()) r.push_back({"STATUSATEND", Inteiro(AReq.StatusAtendimento)});
  if (!AReq.ComplementoStatus.isEmpty()) r.push_back({"COMPLEMENTOSTATUS", AReq.ComplementoStatus});
  if (AReq.DataVenctoLegal.HasValue()) r.push_back({"DATAVENCIMENTOLEGAL", QVariant(AReq.DataVenctoLegal.Value())});
  if (AReq.DataVenctoInterno.HasValue())
    r.push_back({"DATAVENCIMENTOINTERNO", QVariant(AReq.DataVenctoInterno.Value())});
  return r;
}

// A value as the text that tells it apart from any other value of its column in a grouping key: dates by their day
// and millisecond numbers (no formatting, no time zone), null as a character no text holds.
void AcrescentarChave(QString& AChave, const QVariant& AValor) {
  if (AValor.isNull()) {
    AChave += u'\x1d';
  } else if (AValor.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = AValor.toDateTime();
    AChave += QString::number(dt.date().toJulianDay());
    AChave += u'.';
    AChave += QString::number(dt.time().msecsSinceStartOfDay());
  } else {
    AChave += AValor.toString();
  }
}

// What tells two updates apart: their columns and values, and whether they set the status.
QString ChaveSet(const std::vector<TnItemSet>& AItens, bool AStatus) {
  QString r = AStatus ? QStringLiteral("S") : QStringLiteral("-");
  for (const TnItemSet& i : AItens) {
    r += u'\x1e';
    r += Latin1(i.Coluna);
    r += u'\x1f';
    AcrescentarChave(r, i.Valor);
  }
  return r;
}

// The wall-clock day and time, as the keys write them.
bool MesmaDataHora(const QDateTime& A, const QDateTime& B) { return A.date() == B.date() && A.time() == B.time(); }

// Whether two values are told apart the way their grouping keys tell them apart, without building the keys.
bool MesmoValor(const QVariant& A, const QVariant& B) {
  const bool na = A.isNull(), nb = B.isNull();
  if (na || nb) return na == nb;
  if (A.typeId() == B.typeId()) {
    switch (A.typeId()) {
      case QMetaType::QDateTime:
        return MesmaDataHora(*static_cast<const QDateTime*>(A.constData()), *static_cast<const QDateTime*>(B.constData()));
      case QMetaType::QString: return *static_cast<const QString*>(A.constData()) == *static_cast<const QString*>(B.constData());
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Bool: return A.toLongLong() == B.toLongLong();
      default: break;
    }
  }
  QString a, b;
  AcrescentarChave(a, A);
  AcrescentarChave(b, B);
  return a == b;
}

bool MesmosItens(const std::vector<TnItemSet>& A, const std::vector<TnItemSet>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (qstrcmp(A[i].Coluna, B[i].Coluna) != 0 || !MesmoValor(A[i].Valor, B[i].Valor)) return false;
  return true;
}

bool MesmosValores(const QVariantList& A, const QVariantList& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (!MesmoValor(A[i], B[i])) return false;
  return true;
}

bool MesmaDataNula(const TnNullableDateTime& A, const TnNullableDateTime& B) {
  return A.IsNull() == B.IsNull() && (A.IsNull() || MesmaDataHora(A.Value(), B.Value()));
}

// Whether two requests set the same columns to the same values and both set the status or neither, field by field
// (cheaper than ItensSet). Requests told apart here may still fall in one group.
bool MesmoSet(const TnKivMovOcorrenciaIndividualRequest& A, const TnKivMovOcorrenciaIndividualRequest& B) {
  return A.AlterarEditada == B.AlterarEditada && (!A.AlterarEditada || A.Editada == B.Editada) &&
         A.AlterarReaberta == B.AlterarReaberta && (!A.AlterarReaberta || A.Reaberta == B.Reaberta) &&
         A.AlterarDataFinalizacao == B.AlterarDataFinalizacao &&
         (!A.AlterarDataFinalizacao ||
          (A.DataFinalizacaoNull == B.DataFinalizacaoNull &&
           (A.DataFinalizacaoNull || MesmaDataHora(A.DataFinalizacao, B.DataFinalizacao)))) &&
         A.AlterarStatus == B.AlterarStatus && A.AlterarResponsaveis == B.AlterarResponsaveis &&
         (!A.AlterarResponsaveis || A.ResponsaveisStr == B.ResponsaveisStr) &&
         A.StatusAtendimento == B.StatusAtendimento && A.ComplementoStatus == B.ComplementoStatus &&
         MesmaDataNula(A.DataVenctoLegal, B.DataVenctoLegal) && MesmaDataNula(A.DataVenctoInterno, B.DataVenctoInterno);
}

// Texts compared as ==, shared or empty ones told equal without reading them: a chunk's entries mostly hold the
// request's own texts.
bool MesmoTexto(const QString& A, const QString& B) {
  return A.size() == B.size() && (A.isEmpty() || A.constData() == B.constData() || A == B);
}

// Whether two history entries give the same values, their ids apart, field by field (cheaper than the values
// themselves). An old due date counts only beside a new one, as the change text holds it only then.
bool MesmoHistorico(const TnKivOcorrenciaHistorico& A, const TnKivOcorrenciaHistorico& B) {
  const auto mesmaMudanca = [](const TnNullableDateTime& AAntiga, const TnNullableDateTime& ANova,
                               const TnNullableDateTime& BAntiga, const TnNullableDateTime& BNova) {
    return MesmaDataNula(ANova, BNova) && (ANova.IsNull() || MesmaDataNula(AAntiga, BAntiga));
  };
  return A.MovimentacaoTipo == B.MovimentacaoTipo && A.UsuarioId == B.UsuarioId &&
         A.EhComentarioVexta == B.EhComentarioVexta && A.TemStatusDiferente == B.TemStatusDiferente &&
         (!A.TemStatusDiferente || A.StatusDiferente == B.StatusDiferente) &&
         MesmaDataHora(A.DataAtualizacao, B.DataAtualizacao) && MesmoTexto(A.Nota, B.Nota) &&
         MesmoTexto(A.AtualizacaoCheckList, B.AtualizacaoCheckList) &&
         MesmoTexto(A.ResponsaveisMarcados, B.ResponsaveisMarcados) &&
         MesmoTexto(A.ResponsaveisDesmarcados, B.ResponsaveisDesmarcados) &&
         MesmoTexto(A.ArquivosIncluidos, B.ArquivosIncluidos) && MesmoTexto(A.ArquivosExcluidos, B.ArquivosExcluidos) &&
         MesmoTexto(A.StatusAtendimento, B.StatusAtendimento) && MesmoTexto(A.ComplementoStatus, B.ComplementoStatus) &&
         MesmoTexto(A.NomeUsuarioCliente, B.NomeUsuarioCliente) &&
         mesmaMudanca(A.DataVenctoLegalOld, A.DataVenctoLegal, B.DataVenctoLegalOld, B.DataVenctoLegal) &&
         mesmaMudanca(A.DataVenctoInternoOld, A.DataVenctoInterno, B.DataVenctoInternoOld, B.DataVenctoInterno);
}

// The eighteen values of a history row, its id given, as the literal formatter would write them.
QVariantList ValoresHistoricoVinculados(const TnKivOcorrenciaHistorico& h, qint64 AId) {
  // "[]" is how the write-off notes say "checklist untouched": stored as nothing recorded, like an empty text.
  const QString checklist = h.AtualizacaoCheckList.trimmed() == QStringLiteral("[]") ? QString() : h.AtualizacaoCheckList;
  return {AId,
          h.AtividadeOcorrenciaId,
          int(h.MovimentacaoTipo),
          TextoHistorico(h.Nota),
          TextoHistorico(checklist, kLarguraChecklist),
          h.DataAtualizacao.date().isValid() ? QVariant(h.DataAtualizacao) : QVariant(),
          h.UsuarioId,
          TextoHistorico(h.ResponsaveisMarcados, kLarguraListas),
          TextoHistorico(h.ResponsaveisDesmarcados, kLarguraListas),
          TextoHistorico(h.ArquivosIncluidos, kLarguraListas),
          TextoHistorico(h.ArquivosExcluidos, kLarguraListas),
          h.TemStatusDiferente ? QVariant(int(h.StatusDiferente)) : QVariant(),
          h.EhComentarioVexta,
          Inteiro(h.StatusAtendimento),
          TextoHistorico(h.ComplementoStatus),
          TextoHistorico(h.NomeUsuarioCliente),
          MudancaData(h.DataVenctoLegalOld, h.DataVenctoLegal),
          MudancaData(h.DataVenctoInternoOld, h.DataVenctoInterno)};
}

// What a chunk writes, worked out from its requests before anything is written.
struct TnPlanoLote {
  // An occurrence update: its columns and values, and whether it sets the status (each occurrence its own).
  struct TnGrupoSet {
    std::vector<TnItemSet> Itens;
    bool Status = false;
  };
  // Per occurrence of the chunk; -1: none (no status set, no update, no checklist change, no history row).
  struct TnLinha {
    qint64 Id;
    int Status = -1, Grupo = -1, GrupoChecklist = -1, GrupoHistorico = -1;
    qint64 OcorrenciaHistorico = 0;
  };
  // A file or responsible user an occurrence loses or gains.
  struct TnPar {
    qint64 Ocorrencia, Valor;
    int Tipo;
  };
  std::vector<TnGrupoSet> GruposSet;
  QStringList GruposChecklist;  // ticked SEQs joined by ","
  // History rows that differ only in their ids share one group, its values (all but the two ids) bound once.
  std::vector<QVariantList> GruposHistorico;
  std::vector<TnLinha> Linhas;
  std::vector<TnPar> Pares;
  int ComHistorico = 0;

  // The ids of the rows whose AChave is AValor, in the chunk's order.
  std::vector<qint64> IdsOnde(int TnLinha::*AChave, int AValor) const {
    std::vector<qint64> r;
    for (const TnLinha& l : Linhas)
      if (l.*AChave == AValor) r.push_back(l.Id);
    return r;
  }
  bool TemPar(int ATipo) const {
    return std::any_of(Pares.begin(), Pares.end(), [ATipo](const TnPar& p) { return p.Tipo == ATipo; });
  }
};

// The plan of a chunk: its requests grouped by the update, checklist marks and history values they share, and the
// links each occurrence loses and gains. A value the database would refuse (a service status that is not a code)
// raises here.
TnPlanoLote PlanejarLote(const TnKivMovOcorrenciaIndividualRequestList& ALista) {
  TnPlanoLote p;
  p.Linhas.reserve(ALista.size());
  QHash<QString, int> indiceSet, indiceChecklist, indiceHistorico;
  // Neighbouring rows mostly fall in the same group: the last one is compared first, before any key is built.
  int ultimoSet = -1, ultimoHistorico = -1;
  const TnKivOcorrenciaHistorico* historicoAnterior = nullptr;  // the entry whose values made group ultimoHistorico
  // The request whose update made group grupoAnterior (-1: it updated nothing).
  const TnKivMovOcorrenciaIndividualRequest* setAnterior = nullptr;
  int grupoAnterior = -1;
  for (const auto& ind : ALista) {
    TnPlanoLote::TnLinha l{ind->Id};
    if (!setAnterior || !MesmoSet(*setAnterior, *ind)) {
      setAnterior = ind.get();
      grupoAnterior = -1;
      std::vector<TnItemSet> itens = ItensSet(*ind);
      if (!itens.empty() || ind->AlterarStatus) {
        const TnPlanoLote::TnGrupoSet* ultimo = ultimoSet >= 0 ? &p.GruposSet[size_t(ultimoSet)] : nullptr;
        if (!ultimo || ultimo->Status != ind->AlterarStatus || !MesmosItens(ultimo->Itens, itens)) {
          const QString chave = ChaveSet(itens, ind->AlterarStatus);
          auto it = indiceSet.constFind(chave);
          if (it == indiceSet.constEnd()) {
            it = indiceSet.insert(chave, int(p.GruposSet.size()));
            p.GruposSet.push_back({std::move(itens), ind->AlterarStatus});
          }
          ultimoSet = *it;
        }
        grupoAnterior = ultimoSet;
      }
    }
    if (grupoAnterior >= 0) {
      l.Grupo = grupoAnterior;
      if (ind->AlterarStatus) l.Status = int(ind->Status);
    }
    if (ind->AlterarChecklistItensMarcados) {
      const QString marcados = TnKivUtilitarios::Join(QStringLiteral(","), ind->ChecklistMarcados, QStringLiteral("%d"));
      auto it = indiceChecklist.constFind(marcados);
      if (it == indiceChecklist.constEnd()) {
        it = indiceChecklist.insert(marcados, int(p.GruposChecklist.size()));
        p.GruposChecklist << marcados;
      }
      l.GrupoChecklist = *it;
    }
    if (ind->Historico && !ind->Historico->EhVazio() && historicoAnterior &&
        MesmoHistorico(*historicoAnterior, *ind->Historico)) {
      l.OcorrenciaHistorico = ind->Historico->AtividadeOcorrenciaId;
      l.GrupoHistorico = ultimoHistorico;
      ++p.ComHistorico;
    } else if (ind->Historico && !ind->Historico->EhVazio()) {
      historicoAnterior = ind->Historico.get();
      QVariantList valores = ValoresHistoricoVinculados(*ind->Historico, 0);
      l.OcorrenciaHistorico = ind->Historico->AtividadeOcorrenciaId;
      valores.remove(0, 2);  // the ids go per row
      if (ultimoHistorico < 0 || !MesmosValores(p.GruposHistorico[size_t(ultimoHistorico)], valores)) {
        QString chave;
        for (const QVariant& v : valores) {
          AcrescentarChave(chave, v);
          chave += u'\x1f';
        }
        auto it = indiceHistorico.constFind(chave);
        if (it == indiceHistorico.constEnd()) {
          it = indiceHistorico.insert(chave, int(p.GruposHistorico.size()));
          p.GruposHistorico.push_back(std::move(valores));
        }
        ultimoHistorico = *it;
      }
      l.GrupoHistorico = ultimoHistorico;
      ++p.ComHistorico;
    }
    p.Linhas.push_back(std::move(l));
    for (const auto& arq : ind->ArquivosExcluidos) p.Pares.push_back({ind->Id, arq->Id, ptArquivoExcluido});
    for (const auto& arq : ind->ArquivosIncluidos) p.Pares.push_back({ind->Id, arq->Id, ptArquivoIncluido});
    for (int codigo : std::as_const(ind->ResponsaveisExcluidos))
      p.Pares.push_back({ind->Id, codigo, ptResponsavelExcluido});
    for (int codigo : std::as_const(ind->ResponsaveisIncluidos))
      p.Pares.push_back({ind->Id, codigo, ptResponsavelIncluido});
  }
  return p;
}

}  // namespace

// The chunk's statements, prepared once per movement and run again for every chunk with its values bound; the
// movement's work tables; and the steps that write a chunk's plan with them.
struct TnKivMovimentadorOcorrencias::TnComandos {
  std::map<QString, std::unique_ptr<TnComandoPreparado>> Preparados;
  // The chunk's occurrences (with the status and the groups each takes and its history row) and the (occurrence,
  // file or user) pairs it links and unlinks: the set statements join them.
  std::unique_ptr<TnTabelaIds> Ocorrencias, Pares;
  std::map<std::pair<int, int>, QString> Listas;  // placeholder lists by (entries, values an entry)
  bool PorListas = false;  // the chunk's statements name their occurrences in lists of bound ids

  TnComandoPreparado& Comando(const QString& ASql) {
    auto it = Preparados.find(ASql);
    if (it == Preparados.end()) it = Preparados.emplace(ASql, std::make_unique<TnComandoPreparado>(ASql)).first;
    return *it->second;
  }

  // Runs AAntes + a list of placeholders + ADepois over AChaves, in slices of at most kIdsPorComando entries of
  // ALargura values each ("?" for an id, "(?, ?)" for a pair), AValores bound first. The list has one of a few
  // lengths, so that the next chunk runs the statement prepared for this one; the places a short slice leaves over
  // hold null, which no id equals.
  void PorLista(const QString& AAntes, const QString& ADepois, const QVariantList& AValores,
                const std::vector<qint64>& AChaves, int ALargura = 1) {
    const int entradas = int(AChaves.size()) / ALargura;
    QString entrada = QStringLiteral("?");
    if (ALargura > 1) {
      entrada = QStringLiteral("(?");
      for (int i = 1; i < ALargura; ++i) entrada += QStringLiteral(", ?");
      entrada += u')';
    }
    for (int ini = 0; ini < entradas; ini += kIdsPorComando) {
      const int k = std::min(kIdsPorComando, entradas - ini);
      int tamanho = kIdsPorComando;
      for (int t : {10, 25, 50})
        if (k <= t) {
          tamanho = t;
          break;
        }
      QString& lista = Listas[{tamanho, ALargura}];
      if (lista.isEmpty()) {
        lista.reserve(tamanho * (entrada.size() + 1));
        for (int i = 0; i < tamanho; ++i) {
          if (i) lista += u',';
          lista += entrada;
        }
      }
      TnComandoPreparado& cmd = Comando(AAntes + lista + ADepois);
      int p = 0;
      for (const QVariant& v : AValores) cmd.Definir(p++, v);
      const size_t base = size_t(ini) * size_t(ALargura);
      for (int i = 0; i < tamanho * ALargura; ++i)
        if (i < k * ALargura) cmd.DefinirInteiro(p++, AChaves[base + size_t(i)]);
        else cmd.DefinirNulo(p++);
      cmd.Executar();
    }
  }

  // AJson's rows into a work table: made, keyed, at the movement's first chunk and emptied for the next ones (the
  // statements prepared over it stay).
  static void Carregar(std::unique_ptr<TnTabelaIds>& ATabela, const QString& ANome,
                       const QList<TnTabelaIds::TnColuna>& AColunas, TnTabelaIds::TnChave AChave, const QString& AJson) {
    if (!ATabela) {
      ATabela = std::make_unique<TnTabelaIds>(ANome, AColunas, AChave);
      ATabela->Criar(true);
    } else {
      ATabela->Esvaziar();
    }
    ATabela->IncluirLinhas(AJson);
  }

  // ---- the steps of a chunk, in the order they run (Escrever)

  // Writes a chunk's plan: the occurrence rows and their checklists, the files they lose and gain, their history
  // rows, the responsible users they lose and gain.
  void Escrever(const TnPlanoLote& APlano) {
    // On SQLite (the connection that binds values itself) each statement names its occurrences in a list of bound
    // ids, and the history rows come from a VALUES list of bound pairs (SQLite's columns column1, column2): SQLite
    // binds a value for little, and a work table would cost the rows written into it and read back. Elsewhere the
    // chunk's rows reach the database as one JSON text in a work table that the statements join.
    PorListas = TnComandoPreparado::VinculoDireto();
    // History ids for the whole chunk at once, from the sequence.
    const QList<qint64> idsHistorico =
        Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLOCORRENCIAHISTORICOS"), APlano.ComHistorico);
    if (!PorListas) CarregarOcorrencias(APlano, idsHistorico);
    CarregarPares(APlano);
    AtualizarOcorrencias(APlano);
    MarcarChecklists(APlano);
    ExcluirPares(APlano, QStringLiteral("KIVOOCORRENCIAARQ"), QStringLiteral("ARQUIVOID"), ptArquivoExcluido);
    IncluirPares(APlano, QStringLiteral("KIVOOCORRENCIAARQ"), QStringLiteral("ARQUIVOID"), ptArquivoIncluido);
    InserirHistoricos(APlano, idsHistorico);
    ExcluirPares(APlano, QStringLiteral("KIVOOCORRENCIARESP"), QStringLiteral("CODIGOUSUARIO"), ptResponsavelExcluido);
    IncluirPares(APlano, QStringLiteral("KIVOOCORRENCIARESP"), QStringLiteral("CODIGOUSUARIO"), ptResponsavelIncluido);
  }

  // The chunk's occurrences, with the status and the groups each takes and its history row, into the work table:
  // one JSON text (a placeholder per value costs more to bind than the statement costs to run).
  void CarregarOcorrencias(const TnPlanoLote& APlano, const QList<qint64>& AIdsHistorico) {
    const auto inteiro = [](QString& ATexto, qint64 AValor, bool ANulo) {
      if (ANulo) ATexto += QStringLiteral("null");
      else ATexto += QString::number(AValor);
    };
    QString json;
    json.reserve(qsizetype(APlano.Linhas.size()) * 48 + 2);
    json += u'[';
    int h = 0;
    for (size_t i = 0; i < APlano.Linhas.size(); ++i) {
      const TnPlanoLote::TnLinha& l = APlano.Linhas[i];
      json += i ? QStringLiteral(",[") : QStringLiteral("[");
      json += QString::number(l.Id);
      json += u',';
      inteiro(json, l.Status, l.Status < 0);
      json += u',';
      inteiro(json, l.Grupo, l.Grupo < 0);
      json += u',';
      inteiro(json, l.GrupoChecklist, l.GrupoChecklist < 0);
      json += u',';
      const bool semHistorico = l.GrupoHistorico < 0;
      inteiro(json, semHistorico ? 0 : AIdsHistorico[h++], semHistorico);
      json += u',';
      inteiro(json, l.OcorrenciaHistorico, semHistorico);
      json += u',';
      inteiro(json, l.GrupoHistorico, semHistorico);
      json += u']';
    }
    json += u']';
    static const QList<TnTabelaIds::TnColuna> kColunas = {
        {QStringLiteral("STATUS"), QStringLiteral("INTEGER")},        {QStringLiteral("GRUPO"), QStringLiteral("INTEGER")},
        {QStringLiteral("GRUPOCK"), QStringLiteral("INTEGER")},       {QStringLiteral("HISTID"), QStringLiteral("BIGINT")},
        {QStringLiteral("HISTOCORRENCIA"), QStringLiteral("BIGINT")}, {QStringLiteral("GRUPOHIST"), QStringLiteral("INTEGER")}};
    Carregar(Ocorrencias, kTmpOcorrencias, kColunas, TnTabelaIds::TnChave::Unica, json);
  }

  // The (occurrence, file or user) pairs the chunk links and unlinks, into their work table (the occurrence as ID,
  // once for each of its pairs).
  void CarregarPares(const TnPlanoLote& APlano) {
    if (APlano.Pares.empty()) return;
    QString json;
    json.reserve(qsizetype(APlano.Pares.size()) * 24 + 2);
    json += u'[';
    for (const TnPlanoLote::TnPar& p : APlano.Pares) {
      json += json.size() > 1 ? QStringLiteral(",[") : QStringLiteral("[");
      json += QString::number(p.Ocorrencia) + u',' + QString::number(p.Valor) + u',' + QString::number(p.Tipo) + u']';
    }
    json += u']';
    static const QList<TnTabelaIds::TnColuna> kColunas = {{QStringLiteral("VALOR"), QStringLiteral("BIGINT")},
                                                          {QStringLiteral("TIPO"), QStringLiteral("INTEGER")}};
    Carregar(Pares, kTmpPares, kColunas, TnTabelaIds::TnChave::Nenhuma, json);
  }

  // " in (select ID from <work table> where ": the occurrences of the work table the statement joins.
  static QString DaCarga() { return QStringLiteral(" in (select ID from ") + kTmpOcorrencias + QStringLiteral(" where "); }

  // The occurrence rows, one statement per update group.
  void AtualizarOcorrencias(const TnPlanoLote& APlano) {
    for (int g = 0; g < int(APlano.GruposSet.size()); ++g) {
      const TnPlanoLote::TnGrupoSet& grupo = APlano.GruposSet[size_t(g)];
      QStringList sets;
      QVariantList valores;
      for (const TnItemSet& i : grupo.Itens) {
        sets << Latin1(i.Coluna) + QStringLiteral("=?");
        valores << i.Valor;
      }
      if (PorListas) {
        if (!grupo.Status) {
          PorLista(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set ") + sets.join(u',') +
                       QStringLiteral(" where ID in ("),
                   QStringLiteral(")"), valores, APlano.IdsOnde(&TnPlanoLote::TnLinha::Grupo, g));
          continue;
        }
        std::vector<qint64> idsStatus;  // id, status, ...
        for (const TnPlanoLote::TnLinha& l : APlano.Linhas)
          if (l.Grupo == g) {
            idsStatus.push_back(l.Id);
            idsStatus.push_back(l.Status);
          }
        // One statement whatever the statuses (finishing takes on time and late): the occurrences joined to a VALUES
        // list of bound (id, status) pairs; unlike an IN list, or a CASE over one, it builds no index per chunk.
        PorLista(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set ") + sets.join(u',') +
                     (sets.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("STATUS=V.column2 from (values "),
                 QStringLiteral(") V where KIVOATIVIDADEOCORRENCIAS.ID = V.column1"), valores, idsStatus, 2);
        continue;
      }
      if (grupo.Status)
        sets << QStringLiteral("STATUS=(select t.STATUS from ") + kTmpOcorrencias +
                    QStringLiteral(" t where t.ID=KIVOATIVIDADEOCORRENCIAS.ID)");
      TnComandoPreparado& up = Comando(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set ") + sets.join(u',') +
                                       QStringLiteral(" where ID") + DaCarga() + QStringLiteral("GRUPO=?)"));
      int k = 0;
      for (const QVariant& v : valores) up.Definir(k++, v);
      up.Definir(k, g);
      up.Executar();
    }
  }

  // The checklist marks, one statement per group of ticked items.
  void MarcarChecklists(const TnPlanoLote& APlano) {
    for (int g = 0; g < int(APlano.GruposChecklist.size()); ++g) {
      // CHECKED is a one-character yes/no column.
      const QString& marcados = APlano.GruposChecklist[g];
      const QString sim = Nutil::ValorParaSQL(true), nao = Nutil::ValorParaSQL(false);
      const QString valor = marcados.isEmpty() ? nao
                                               : QStringLiteral("case when seq in (") + marcados +
                                                     QStringLiteral(") then ") + sim + QStringLiteral(" else ") + nao +
                                                     QStringLiteral(" end");
      const QString antes = QStringLiteral("update kivoocorrenciachecklist set checked=") + valor +
                            QStringLiteral(" where ocorrenciaid");
      if (PorListas) {
        PorLista(antes + QStringLiteral(" in ("), QStringLiteral(")"), {},
                 APlano.IdsOnde(&TnPlanoLote::TnLinha::GrupoChecklist, g));
        continue;
      }
      TnComandoPreparado& up = Comando(antes + DaCarga() + QStringLiteral("GRUPOCK=?)"));
      up.Definir(0, g);
      up.Executar();
    }
  }

  // The links of ATabela (occurrence, AColunaValor) that the pairs of kind ATipo take away.
  void ExcluirPares(const TnPlanoLote& APlano, const QString& ATabela, const QString& AColunaValor, int ATipo) {
    if (!APlano.TemPar(ATipo)) return;
    const QString tipo = QString::number(ATipo);
    Comando(QStringLiteral("delete from ") + ATabela + QStringLiteral(" where OCORRENCIAID in (select ID from ") +
            kTmpPares + QStringLiteral(" where TIPO=") + tipo + QStringLiteral(") and exists (select 1 from ") +
            kTmpPares + QStringLiteral(" p where p.TIPO=") + tipo + QStringLiteral(" and p.ID=") + ATabela +
            QStringLiteral(".OCORRENCIAID and p.VALOR=") + ATabela + u'.' + AColunaValor + u')')
        .Executar();
  }

  // The links of ATabela (occurrence, AColunaValor) that the pairs of kind ATipo add.
  void IncluirPares(const TnPlanoLote& APlano, const QString& ATabela, const QString& AColunaValor, int ATipo) {
    if (!APlano.TemPar(ATipo)) return;
    Comando(QStringLiteral("insert into ") + ATabela + QStringLiteral(" (OCORRENCIAID, ") + AColunaValor +
            QStringLiteral(") select ID, VALOR from ") + kTmpPares + QStringLiteral(" where TIPO=") +
            QString::number(ATipo))
        .Executar();
  }

  // The history: one row per occurrence that has one, its id taken from the sequence for the whole chunk at once;
  // one statement per group of equal values.
  void InserirHistoricos(const TnPlanoLote& APlano, const QList<qint64>& AIdsHistorico) {
    if (APlano.GruposHistorico.empty()) return;
    // The columns after the two ids, by type (a SELECT list does not take them from the table).
    static const char* const kTipos[] = {"INTEGER", "VARCHAR",  "VARCHAR", "TIMESTAMP", "INTEGER", "VARCHAR",
                                         "VARCHAR", "VARCHAR",  "VARCHAR", "INTEGER",   "CHAR(1)", "SMALLINT",
                                         "VARCHAR", "VARCHAR",  "VARCHAR", "VARCHAR"};
    const TnDialeto& dialeto = nDMConexao().Dialeto();
    QString marcadores;
    for (const char* tipo : kTipos) marcadores += QStringLiteral(", ") + dialeto.MarcadorTipado(Latin1(tipo));
    const QString insercao = QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (") + kColunasHistorico +
                             QStringLiteral(") select ");
    // Each row's history id and occurrence, in the chunk's order.
    std::vector<std::pair<qint64, qint64>> paresHistorico;
    if (PorListas) {
      int h = 0;
      for (const TnPlanoLote::TnLinha& l : APlano.Linhas)
        if (l.GrupoHistorico >= 0) paresHistorico.push_back({AIdsHistorico[h++], l.OcorrenciaHistorico});
    }
    for (int g = 0; g < int(APlano.GruposHistorico.size()); ++g) {
      const QVariantList& valores = APlano.GruposHistorico[size_t(g)];
      if (PorListas) {
        std::vector<qint64> ids;  // history id, occurrence, ...
        int h = 0;
        for (const TnPlanoLote::TnLinha& l : APlano.Linhas) {
          if (l.GrupoHistorico < 0) continue;
          const auto& [idHistorico, ocorrencia] = paresHistorico[size_t(h++)];
          if (l.GrupoHistorico != g) continue;
          ids.push_back(idHistorico);
          ids.push_back(ocorrencia);
        }
        // The pairs a short list leaves over hold null, and give no row.
        PorLista(insercao + QStringLiteral("column1, column2") + marcadores + QStringLiteral(" from (values "),
                 QStringLiteral(") where column1 is not null"), valores, ids, 2);
        continue;
      }
      TnComandoPreparado& ins = Comando(insercao + QStringLiteral("HISTID, HISTOCORRENCIA") + marcadores +
                                        QStringLiteral(" from ") + kTmpOcorrencias + QStringLiteral(" where GRUPOHIST=?"));
      int k = 0;
      for (const QVariant& v : valores) ins.Definir(k++, v);
      ins.Definir(k, g);
      ins.Executar();
    }
  }
};

void TnKivMovimentadorOcorrencias::ExecutarBlocoSql() {
  // Everything the chunk writes is worked out first: a value the database would refuse (a service status that is
  // not a code) stops the movement before the portal hears of it.
  const TnPlanoLote plano = PlanejarLote(*FAtualizacaoRequestList);
  if (FIntegrarOzi) AtualizarOzi();
  if (plano.Linhas.empty()) return;
  if (!FComandos) FComandos = std::make_unique<TnComandos>();
  FComandos->Escrever(plano);
}

void TnKivMovimentadorOcorrencias::AtualizarOzi() {
  TnKivGerenciadorMovimentacao gerenciador;
  const QList<TnKivMovimentacaoErro> erros = gerenciador.Exec(*FAtualizacaoRequestList, FAcaoProgresso);
  if (!erros.isEmpty()) throw EVexta(MontarMensagemErrosOzi(erros));
  if (gerenciador.Enviou()) FOziAtualizado = true;
}

QString TnKivMovimentadorOcorrencias::MontarMensagemErrosOzi(const QList<TnKivMovimentacaoErro>& AErros) {
  QStringList linhas;
  for (const TnKivMovimentacaoErro& e : AErros)
    linhas << QStringLiteral("ID: \"") + e.Id + QStringLiteral("\" Erro: \"") + e.Erro + u'"';
  return QStringLiteral("Movimentação cancelada. Houveram erros ao atualizar a movimentação no Ozi: \r\n\r\n") +
         linhas.join(QStringLiteral("\r\n"));
}

// ---- statements --------------------------------------------------------------------------------------------------

QString TnKivMovimentadorOcorrencias::MontarSetOcorrencia(const TnKivMovOcorrenciaIndividualRequest& AReq) {
  QStringList itens;
  // EDITADA and REABERTA are small integers: 1 / 0, never the quoted yes/no text.
  if (AReq.AlterarEditada) itens << QStringLiteral("EDITADA=") + (AReq.Editada ? u'1' : u'0');
  if (AReq.AlterarReaberta) itens << QStringLiteral("REABERTA=") + (AReq.Reaberta ? u'1' : u'0');
  if (AReq.AlterarDataFinalizacao)
    itens << QStringLiteral("DATAFINALIZACAO=") +
                 (AReq.DataFinalizacaoNull ? QStringLiteral("null") : Nutil::ValorParaSQL(AReq.DataFinalizacao));
  if (AReq.AlterarStatus) itens << QStringLiteral("STATUS=") + QString::number(int(AReq.Status));
  if (AReq.AlterarResponsaveis)
    itens << QStringLiteral("RESPONSAVEIS=") + Nutil::ValorParaSQL(AReq.ResponsaveisStr, TnFieldType::ftString);
  // The service status is a code: it must read as an integer, or the movement stops here.
  if (!AReq.StatusAtendimento.isEmpty())
    itens << QStringLiteral("STATUSATEND=") + Nutil::ValorParaSQL(AReq.StatusAtendimento, TnFieldType::ftSmallint);
  if (!AReq.ComplementoStatus.isEmpty())
    itens << QStringLiteral("COMPLEMENTOSTATUS=") + Nutil::ValorParaSQL(AReq.ComplementoStatus, TnFieldType::ftString);
  if (AReq.DataVenctoLegal.HasValue())
    itens << QStringLiteral("DATAVENCIMENTOLEGAL=") +
                 Nutil::ValorParaSQL(AReq.DataVenctoLegal.Value(), TnFieldType::ftDateTime);
  if (AReq.DataVenctoInterno.HasValue())
    itens << QStringLiteral("DATAVENCIMENTOINTERNO=") +
                 Nutil::ValorParaSQL(AReq.DataVenctoInterno.Value(), TnFieldType::ftDateTime);
  return itens.join(u',');
}

QString TnKivMovimentadorOcorrencias::MontarSqlUpdateOcorrencia(const TnKivMovOcorrenciaIndividualRequest& AReq) {
  const QString set = MontarSetOcorrencia(AReq);
  if (set.isEmpty()) return {};
  return QStringLiteral("update KIVOATIVIDADEOCORRENCIAS SET ") + set + QStringLiteral(" WHERE ID=") +
         Nutil::ValorParaSQL(AReq.Id);
}

QStringList TnKivMovimentadorOcorrencias::SqlsChecklist(const QString& AMarcados, const QString& ACondicao) {
  // CHECKED is a one-character yes/no column.
  const QString sim = Nutil::ValorParaSQL(true), nao = Nutil::ValorParaSQL(false);
  if (AMarcados.isEmpty())
    return {QStringLiteral("update kivoocorrenciachecklist set checked=") + nao + QStringLiteral(" where ") + ACondicao};
  return {QStringLiteral("update kivoocorrenciachecklist set checked=") + sim + QStringLiteral(" where ") + ACondicao +
              QStringLiteral(" and seq in(") + AMarcados + u')',
          QStringLiteral("update kivoocorrenciachecklist set checked=") + nao + QStringLiteral(" where ") + ACondicao +
              QStringLiteral(" and seq not in(") + AMarcados + u')'};
}

QStringList TnKivMovimentadorOcorrencias::MontarSqlsChecklist(const TnKivMovOcorrenciaIndividualRequest& AReq) {
  return SqlsChecklist(TnKivUtilitarios::Join(QStringLiteral(","), AReq.ChecklistMarcados, QStringLiteral("%d")),
                       QStringLiteral("ocorrenciaid=") + Nutil::ValorParaSQL(AReq.Id));
}

QString TnKivMovimentadorOcorrencias::ValoresHistorico(const TnKivOcorrenciaHistorico& AHistorico, const QString& AId) {
  const TnKivOcorrenciaHistorico& h = AHistorico;
  // "[]" is how the write-off notes say "checklist untouched": stored as nothing recorded, like an empty text.
  const QString checklist = h.AtualizacaoCheckList.trimmed() == QStringLiteral("[]") ? QString() : h.AtualizacaoCheckList;
  const QStringList valores{
      AId,
      Nutil::ValorParaSQL(h.AtividadeOcorrenciaId),
      QString::number(int(h.MovimentacaoTipo)),
      LiteralOuNulo(h.Nota),
      LiteralOuNulo(checklist, kLarguraChecklist),
      Nutil::ValorParaSQL(h.DataAtualizacao, TnFieldType::ftDateTime),
      Nutil::ValorParaSQL(h.UsuarioId),
      LiteralOuNulo(h.ResponsaveisMarcados, kLarguraListas),
      LiteralOuNulo(h.ResponsaveisDesmarcados, kLarguraListas),
      LiteralOuNulo(h.ArquivosIncluidos, kLarguraListas),
      LiteralOuNulo(h.ArquivosExcluidos, kLarguraListas),
      h.TemStatusDiferente ? QString::number(int(h.StatusDiferente)) : QStringLiteral("null"),
      Nutil::ValorParaSQL(h.EhComentarioVexta),
      // A small-integer column: an unchanged (empty) service status is null, a code its integer.
      Nutil::ValorParaSQL(h.StatusAtendimento, TnFieldType::ftSmallint),
      LiteralOuNulo(h.ComplementoStatus),
      LiteralOuNulo(h.NomeUsuarioCliente),
      TextoMudancaData(h.DataVenctoLegalOld, h.DataVenctoLegal),
      TextoMudancaData(h.DataVenctoInternoOld, h.DataVenctoInterno),
  };
  return valores.join(QStringLiteral(", "));
}

QString TnKivMovimentadorOcorrencias::MontarSqlInsertHistorico(const TnKivOcorrenciaHistorico& AHistorico) {
  return QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (") + kColunasHistorico + QStringLiteral(") values (") +
         ValoresHistorico(AHistorico,
                          TnKivUtilitarios::ComandoProximaSeqConformeBanco(QStringLiteral("GLOCORRENCIAHISTORICOS"), false)) +
         u')';
}
