#include "generation/nKivCriadorConfiguracao_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {
constexpr int kBlocoDependentes = 1;  // after the procedure copies the rows point at
}

TnKivCriadorConfiguracoesEmpresas::TnKivCriadorConfiguracoesEmpresas() = default;

// Members in reverse order: the duplicator goes before the batch it writes into.
TnKivCriadorConfiguracoesEmpresas::~TnKivCriadorConfiguracoesEmpresas() = default;

void TnKivCriadorConfiguracoesEmpresas::AdicionarFluxo(qint64 AFluxo, const QList<qint64>& AAtividades) {
  FFluxos.push_back(TnConfFluxo{AFluxo, AAtividades});
}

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
  nDMConexao().EmTransacao([this] { CriarConfiguracoes(); });
}

void TnKivCriadorConfiguracoesEmpresas::CriarDuplicador() {
  FDupProcedimento.reset();
  FGerenciadorBlockCommands = std::make_unique<TnKivGerenciadorBlockCommands>();
  FDupProcedimento = std::make_unique<TnKivDupProcedimento>(FGerenciadorBlockCommands.get());
  FDupProcedimento->SetProgresso(FProgresso);
}

void TnKivCriadorConfiguracoesEmpresas::CriarConfiguracoes() {
  // A missing template would copy nothing and leave configurations pointing at no procedure.
  if (Nutildb::PegarValorCampo(QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("ID"),
                               QStringLiteral("ID = ") + QString::number(FProcedimento))
          .isNull())
    throw Exception(QStringLiteral("Procedimento %1 não encontrado.").arg(FProcedimento));

  CriarDuplicador();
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
  FGerenciadorBlockCommands->ExecutarSqls(FProgresso);
}

void TnKivCriadorConfiguracoesEmpresas::AddSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao,
                                                                 qint64 AProcedimentoId) {
  FGerenciadorBlockCommands->AddSql(kBlocoDependentes, GetSqlInsertConfiguracao(AConfiguracao, AProcedimentoId));
}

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
