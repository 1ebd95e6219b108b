#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivGerenciadorMovimentacao_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QHash>
#include <exception>
#include <limits>

namespace {

const QString kFormatoDataCurta = QStringLiteral("dd/MM/yyyy");

// Widths of the history columns that hold texts the engine puts together (lists of names, checklist marks): a long
// list is cut rather than refused by the database.
constexpr int kLarguraListas = 4000;
constexpr int kLarguraChecklist = 3000;

// A text column: an empty text is stored as null, so that readers see "nothing recorded" the same way on every
// database.
QString Texto(const QString& AValor, int ALargura = 0) {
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

// Occurrence ids gathered by the change they take (a SET text, a list of ticked items, a file, a user), groups in
// the order of their first occurrence.
struct TnGrupos {
  std::vector<std::pair<QString, QList<qint64>>> Itens;
  QHash<QString, size_t> Indices;

  void Adicionar(const QString& AChave, qint64 AId) {
    const auto it = Indices.constFind(AChave);
    if (it != Indices.constEnd()) {
      Itens[*it].second << AId;
      return;
    }
    Indices.insert(AChave, Itens.size());
    Itens.push_back({AChave, {AId}});
  }
};

// "COL=<id>" for one id, "COL in (<ids>)" for more.
QString CondicaoIds(const QString& AColuna, const QList<qint64>& AIds) {
  if (AIds.size() == 1) return AColuna + u'=' + Nutil::ValorParaSQL(AIds.first());
  QStringList ids;
  ids.reserve(AIds.size());
  for (qint64 id : AIds) ids << QString::number(id);
  return AColuna + QStringLiteral(" in (") + ids.join(u',') + u')';
}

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
    }
  } fim{*this};

  const bool verificarDireitos = !AIgnorarTransacao;
  if (verificarDireitos) ValidarDireitos(ARequest);
  if (FIntegrarOzi) ValidarIntegracaoVexta();
  FBlockCommand.reset();

  TnDMConexao& con = nDMConexao();
  if (!AIgnorarTransacao) con.StartTransaction(1, true, false);
  try {
    const QList<QList<qint64>> lotes = TnKivUtilitarios::DividirEmLotes(ARequest.OcorrenciaIdList, TamanhoLote);
    for (const QList<qint64>& lote : lotes) {
      ARequest.OcorrenciaIdList = lote;
      TnKivMovOcorrenciaIndividualRequestGerador gerador(ARequest);
      TnKivMovOcorrenciaIndividualRequestList lista = gerador.Executar();
      if (qsizetype(lista.size()) != lote.size()) r.TemOcorrenciasJaRemovidas = true;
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
    // The portal already holds what the database could not keep: say so, whatever went wrong.
    try {
      throw;
    } catch (const EnDatabaseError& e) {
      throw EnDatabaseError(MensagemOziJaAtualizado(e.Message()), e.Tipo(), e.TextoBanco());
    } catch (const Exception& e) {
      throw Exception(MensagemOziJaAtualizado(e.Message()));
    }
  }
  return r;
}

void TnKivMovimentadorOcorrencias::MovimentarLista(TnKivMovOcorrenciaIndividualRequestList& AList,
                                                   const TnAcaoProgresso& AAcaoProgresso) {
  FAtualizacaoRequestList = &AList;
  FAcaoProgresso = AAcaoProgresso;
  FBlockCommand.reset();
  try {
    InserirArquivosIncluidos();
    ExecutarBlocoSql();
  } catch (...) {
    // The self-executing batch would run what it still holds when it is freed, outside the transaction that is
    // being rolled back: a failed chunk keeps its batch, but empty.
    if (FBlockCommand) FBlockCommand->Clear();
    throw;
  }
}

void TnKivMovimentadorOcorrencias::InserirArquivosIncluidos() {
  // Stored at once, before any statement of the batch, so that the link statements can name the new ids.
  TnKivArquivoInsertClass insert;
  for (const auto& ind : *FAtualizacaoRequestList)
    for (const auto& arq : ind->ArquivosIncluidos) arq->Id = insert.Insert(arq->PathInserir);
}

void TnKivMovimentadorOcorrencias::ExecutarBlocoSql() {
  TnDMConexao& con = nDMConexao();
  // A movement posted to the portal keeps every statement queued until the portal has answered.
  FBlockCommand = std::make_unique<TAutoExecBlockCommand>(&con, FIntegrarOzi ? std::numeric_limits<int>::max() : 0);
  TAutoExecBlockCommand& b = *FBlockCommand;
  const TnKivMovOcorrenciaIndividualRequestList& lista = *FAtualizacaoRequestList;

  // A movement asks the same of every occurrence of a chunk, so rows that take the same change share one
  // statement: the chunk costs a handful of statements instead of several per occurrence.
  TnGrupos atualizacoes, checklists, arquivosExcluidos, responsaveisExcluidos;
  QStringList arquivosIncluidos, historicos, responsaveisIncluidos;
  QList<const TnKivOcorrenciaHistorico*> comHistorico;
  for (const auto& ind : lista) {
    const QString id = Nutil::ValorParaSQL(ind->Id);
    if (const QString set = MontarSetOcorrencia(*ind); !set.isEmpty()) atualizacoes.Adicionar(set, ind->Id);
    if (ind->AlterarChecklistItensMarcados)
      checklists.Adicionar(TnKivUtilitarios::Join(QStringLiteral(","), ind->ChecklistMarcados, QStringLiteral("%d")),
                           ind->Id);
    for (const auto& arq : ind->ArquivosExcluidos) arquivosExcluidos.Adicionar(Nutil::ValorParaSQL(arq->Id), ind->Id);
    for (const auto& arq : ind->ArquivosIncluidos)
      arquivosIncluidos << u'(' + id + QStringLiteral(", ") + Nutil::ValorParaSQL(arq->Id) + u')';
    if (ind->Historico && !ind->Historico->EhVazio()) comHistorico << ind->Historico.get();
    for (int codigo : ind->ResponsaveisExcluidos) responsaveisExcluidos.Adicionar(Nutil::ValorParaSQL(codigo), ind->Id);
    for (int codigo : ind->ResponsaveisIncluidos)
      responsaveisIncluidos << u'(' + id + QStringLiteral(", ") + Nutil::ValorParaSQL(codigo) + u')';
  }
  // History ids fetched for the whole chunk at once rather than one sequence call per row.
  const QList<qint64> idsHistorico =
      Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLOCORRENCIAHISTORICOS"), int(comHistorico.size()));
  for (qsizetype i = 0; i < comHistorico.size(); ++i)
    historicos << u'(' + ValoresHistorico(*comHistorico[i], Nutil::ValorParaSQL(idsHistorico[i])) + u')';

  for (const auto& [set, ids] : atualizacoes.Itens)
    b.Add(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS SET ") + set + QStringLiteral(" WHERE ") +
          CondicaoIds(QStringLiteral("ID"), ids));
  for (const auto& [marcados, ids] : checklists.Itens)
    for (const QString& sql : SqlsChecklist(marcados, CondicaoIds(QStringLiteral("ocorrenciaid"), ids))) b.Add(sql);
  for (const auto& [arquivo, ids] : arquivosExcluidos.Itens)
    b.Add(QStringLiteral("delete from KIVOOCORRENCIAARQ where ARQUIVOID=") + arquivo + QStringLiteral(" and ") +
          CondicaoIds(QStringLiteral("OCORRENCIAID"), ids));
  if (!arquivosIncluidos.isEmpty())
    b.Add(QStringLiteral("insert into KIVOOCORRENCIAARQ(OCORRENCIAID, ARQUIVOID) values ") +
          arquivosIncluidos.join(QStringLiteral(", ")));
  if (!historicos.isEmpty())
    b.Add(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (") + kColunasHistorico + QStringLiteral(") values ") +
          historicos.join(QStringLiteral(", ")));
  for (const auto& [codigo, ids] : responsaveisExcluidos.Itens)
    b.Add(QStringLiteral("delete from kivoocorrenciaresp where codigousuario=") + codigo + QStringLiteral(" and ") +
          CondicaoIds(QStringLiteral("ocorrenciaid"), ids));
  if (!responsaveisIncluidos.isEmpty())
    b.Add(QStringLiteral("insert into kivoocorrenciaresp (ocorrenciaid, codigousuario) values ") +
          responsaveisIncluidos.join(QStringLiteral(", ")));

  if (FIntegrarOzi) AtualizarOzi();
  b.Executar();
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
  const QString checklist = h.AtualizacaoCheckList.trimmed() == QLatin1String("[]") ? QString() : h.AtualizacaoCheckList;
  const QStringList valores{
      AId,
      Nutil::ValorParaSQL(h.AtividadeOcorrenciaId),
      QString::number(int(h.MovimentacaoTipo)),
      Texto(h.Nota),
      Texto(checklist, kLarguraChecklist),
      Nutil::ValorParaSQL(h.DataAtualizacao, TnFieldType::ftDateTime),
      Nutil::ValorParaSQL(h.UsuarioId),
      Texto(h.ResponsaveisMarcados, kLarguraListas),
      Texto(h.ResponsaveisDesmarcados, kLarguraListas),
      Texto(h.ArquivosIncluidos, kLarguraListas),
      Texto(h.ArquivosExcluidos, kLarguraListas),
      h.TemStatusDiferente ? QString::number(int(h.StatusDiferente)) : QStringLiteral("null"),
      Nutil::ValorParaSQL(h.EhComentarioVexta),
      // A small-integer column: an unchanged (empty) service status is null, a code its integer.
      Nutil::ValorParaSQL(h.StatusAtendimento, TnFieldType::ftSmallint),
      Texto(h.ComplementoStatus),
      Texto(h.NomeUsuarioCliente),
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
