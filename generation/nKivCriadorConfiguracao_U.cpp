/*
 * Creates one configuration per establishment from a single template procedure. The caller fills
 * the lists of flows and establishments; Executar then opens the transaction in which
 * CriarConfiguracoes locks the templates, checks for active configurations, copies the procedure
 * and queues the configuration rows. The duplicator and the row inserts share one command batch,
 * sent at the end. The check for active configurations runs twice at most: before writing, and
 * again after a key violation, to turn the database error into a message with names.
 */
#include "generation/nKivCriadorConfiguracao_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QPair>
#include <QSet>
#include <QStringList>

namespace {
constexpr int kBlocoDependentes = 1;  // after the procedure copies the rows point at
}

// Constructor and destructor are defined here because the header only forward-declares two of the
// classes held by unique_ptr.
TnKivCriadorConfiguracoesEmpresas::TnKivCriadorConfiguracoesEmpresas() = default;

// Members in reverse order: the duplicator goes before the batch it writes into.
TnKivCriadorConfiguracoesEmpresas::~TnKivCriadorConfiguracoesEmpresas() = default;

void TnKivCriadorConfiguracoesEmpresas::AdicionarFluxo(qint64 AFluxo, const QList<qint64>& AAtividades) {
  FFluxos.push_back(TnConfFluxo{AFluxo, AAtividades});
}

// The position in FEmpresas matters: CriarConfiguracoes pairs establishment i with copy i.
void TnKivCriadorConfiguracoesEmpresas::AdicionarEmpresa(int AEmpresa, int AEstab, const QDate& AData) {
  auto conf = std::make_unique<TnConfEmpresa>();
  conf->Empresa = std::make_unique<TnKivEmpresa>();
  conf->Empresa->EmpresaId = AEmpresa;
  conf->Empresa->EstabId = AEstab;
  conf->DataAtivacao = AData;
  FEmpresas.push_back(std::move(conf));
}

void TnKivCriadorConfiguracoesEmpresas::Executar(InProgresso* AProgresso) {
  FProgresso = AProgresso;
  try {
    NkivEscritores::CriacaoConfiguracoes.EmTransacao([this] { CriarConfiguracoes(); });
  } catch (const EnDatabaseError& e) {
    // another desktop configured one of them meanwhile: its row is committed now, and named
    if (!e.EhViolacaoChave()) throw;
    // This reads outside the transaction that failed, so it finds the other desktop's committed
    // row.
    const QString motivo = EstabelecimentosJaConfigurados();
    // No listed establishment explains the violation, so the clash was on some other key and the
    // original error goes on.
    if (motivo.isEmpty()) throw;
    throw Exception(motivo);
  }
}

// Walks the list in the order given and collects each refused establishment once. With (12,1),
// (12,2), (12,1) listed and only (12,2) active, the first (12,1) passes, (12,2) is refused as
// active and the second (12,1) as repeated; a third (12,1) would be skipped because recusadas
// holds it.
QString TnKivCriadorConfiguracoesEmpresas::EstabelecimentosJaConfigurados() const {
  QSet<QPair<int, int>> ativas, vistas, recusadas;
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from KIVOCONFIGURACAO where DATADESATIVACAO is null"),
      [&](TnClientDataSet& q) { ativas.insert({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()}); });
  QList<QPair<int, int>> ordem;
  for (const auto& e : FEmpresas) {
    const QPair<int, int> chave{e->Empresa->EmpresaId, e->Empresa->EstabId};
    const bool repetida = vistas.contains(chave);
    vistas.insert(chave);
    if ((repetida || ativas.contains(chave)) && !recusadas.contains(chave)) {
      recusadas.insert(chave);
      ordem << chave;
    }
  }
  if (ordem.isEmpty()) return {};
  QStringList nomes;
  for (const auto& [empresa, estab] : ordem) {
    const QString nome = Nutildb::PegarValorCampo(QStringLiteral("ESTAB"), QStringLiteral("NOMEESTAB"),
                                                  QStringLiteral("CODIGOEMPRESA = %1 and CODIGOESTAB = %2")
                                                      .arg(Nutil::ValorParaSQL(empresa), Nutil::ValorParaSQL(estab)))
                             .toString();
    // The name goes in last, so a percent sign inside it can't be taken for one of the earlier
    // placeholders.
    nomes << QStringLiteral("empresa %1, filial %2%3")
                 .arg(empresa)
                 .arg(estab)
                 .arg(nome.isEmpty() ? QString() : QStringLiteral(" (") + nome + u')');
  }
  return (nomes.size() == 1 ? QStringLiteral("Já existe uma configuração ativa para a %1. Desative-a antes de criar outra.")
                            : QStringLiteral("Já existe uma configuração ativa para: %1. Desative-as antes de criar outras."))
      .arg(nomes.join(QStringLiteral("; ")));
}

void TnKivCriadorConfiguracoesEmpresas::RecusarJaConfigurados() const {
  const QString motivo = EstabelecimentosJaConfigurados();
  if (!motivo.isEmpty()) throw Exception(motivo);
}

void TnKivCriadorConfiguracoesEmpresas::CriarDuplicador() {
  // The old duplicator holds a pointer to the old batch, so it goes before the batch is replaced.
  FDupProcedimento.reset();
  FGerenciadorBlockCommands = std::make_unique<TnKivGerenciadorBlockCommands>();
  FDupProcedimento = std::make_unique<TnKivDupProcedimento>(FGerenciadorBlockCommands.get());
  FDupProcedimento->SetProgresso(FProgresso);
}

void TnKivCriadorConfiguracoesEmpresas::CriarConfiguracoes() {
  // The templates copied from, locked as their deletion locks them: one deleted meanwhile is refused by name (a
  // missing one would leave configurations pointing at no procedure, or copies without their template), and a
  // deletion that comes after finds the copies.
  NkivTravas::TnModelos modelos{.Procedimentos = {FProcedimento}};
  for (const TnConfFluxo& f : FFluxos) {
    modelos.Fluxos << f.Fluxo;
    modelos.Atividades << f.Atividades;
  }
  TnTravasEscrita travas;
  NkivTravas::TravarModelos(travas, modelos);
  // Checked inside the transaction and before the duplicator exists, so a refusal leaves nothing
  // queued.
  RecusarJaConfigurados();

  // A new batch for each run of this method, so no statement of an earlier attempt can be sent
  // again.
  CriarDuplicador();
  // One copy per establishment: three establishments ask for three procedure ids, and the loop
  // below gives id 0 to establishment 0, and so on.
  const QList<qint64> procedimentos =
      FDupProcedimento->Duplicar(FProcedimento, static_cast<int>(FEmpresas.size()), FFluxos);
  if (FProgresso) {
    FProgresso->IniciarTotal(static_cast<int>(FEmpresas.size()));
    FProgresso->Texto(QStringLiteral("Criando configurações..."));
  }
  for (qsizetype i = 0; i < procedimentos.size(); ++i) {
    AddSqlInsertConfiguracao(*FEmpresas[static_cast<size_t>(i)], procedimentos[i]);
    if (FProgresso) FProgresso->AvancarTotal(1);
  }
  // The configuration rows have only been queued so far; this sends them, after the procedure
  // copies they refer to.
  FGerenciadorBlockCommands->ExecutarSqls(FProgresso);
}

void TnKivCriadorConfiguracoesEmpresas::AddSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao,
                                                                 qint64 AProcedimentoId) {
  FGerenciadorBlockCommands->AddSql(kBlocoDependentes, GetSqlInsertConfiguracao(AConfiguracao, AProcedimentoId));
}

// The id is an SQL expression, not a value, so no id is known here. For establishment 12-1 and
// procedure copy 345 the values are that expression, 12, 1, 345, status 1 and the activation date.
QString TnKivCriadorConfiguracoesEmpresas::GetSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao,
                                                                   qint64 AProcedimentoId) {
  return QStringLiteral("insert into KIVOCONFIGURACAO ( id, CODIGOEMPRESA , CODIGOESTAB , PROCEDIMENTOID , STATUS , "
                        "DATAATIVACAO ) values ( %1, %2 , %3 , %4 , %5 , %6 )")
      .arg(TnKivUtilitarios::ComandoProximaSeqConformeBanco(QStringLiteral("GLCONFIGURACAO"), false))
      .arg(AConfiguracao.Empresa->EmpresaId)
      .arg(AConfiguracao.Empresa->EstabId)
      .arg(AProcedimentoId)
      .arg(1)
      .arg(Nutil::ValorParaSQL(AConfiguracao.DataAtivacao));
}
