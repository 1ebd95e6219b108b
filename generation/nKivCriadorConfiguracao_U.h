#pragma once
// Creates company configurations in bulk: one copy of a template procedure (with the chosen flows and activities)
// per establishment and one KIVOCONFIGURACAO row pointing at it, all in one transaction. The caller sets the
// procedure, adds the flows and the establishments, then calls Executar once.
#include "model/nKivModels_U.h"

#include <QDate>
#include <QList>
#include <memory>
#include <vector>

class InProgresso;
class TnKivDupProcedimento;
class TnKivGerenciadorBlockCommands;

class TnKivCriadorConfiguracoesEmpresas {
public:
  TnKivCriadorConfiguracoesEmpresas();
  ~TnKivCriadorConfiguracoesEmpresas();
  TnKivCriadorConfiguracoesEmpresas(const TnKivCriadorConfiguracoesEmpresas&) = delete;
  TnKivCriadorConfiguracoesEmpresas& operator=(const TnKivCriadorConfiguracoesEmpresas&) = delete;

  void SetProcedimento(qint64 AProcedimento) { FProcedimento = AProcedimento; }
  // The flows of each copy, in the order added; each with its activities in the order given.
  void AdicionarFluxo(qint64 AFluxo, const QList<qint64>& AAtividades);
  // Establishment i gets copy i, active from AData.
  void AdicionarEmpresa(int AEmpresa, int AEstab, const QDate& AData);
  // Creates every configuration; on any failure rolls everything back and raises again. Raises without writing
  // when the template procedure does not exist. AProgresso may be null.
  void Executar(InProgresso* AProgresso = nullptr);

  qint64 Procedimento() const { return FProcedimento; }
  const QList<TnConfFluxo>& Fluxos() const { return FFluxos; }
  const std::vector<std::unique_ptr<TnConfEmpresa>>& Empresas() const { return FEmpresas; }

  // The insert of one configuration row; its id is drawn by the database when the statement runs.
  static QString GetSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao, qint64 AProcedimentoId);

private:
  void CriarDuplicador();
  void CriarConfiguracoes();
  void AddSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao, qint64 AProcedimentoId);

  qint64 FProcedimento = 0;
  QList<TnConfFluxo> FFluxos;
  std::vector<std::unique_ptr<TnConfEmpresa>> FEmpresas;
  InProgresso* FProgresso = nullptr;  // not owned
  std::unique_ptr<TnKivGerenciadorBlockCommands> FGerenciadorBlockCommands;
  std::unique_ptr<TnKivDupProcedimento> FDupProcedimento;  // writes into FGerenciadorBlockCommands
};
