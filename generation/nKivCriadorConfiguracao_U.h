#pragma once
// Creates company configurations in bulk: one copy of a template procedure (with the chosen flows and activities)
// per establishment and one KIVOCONFIGURACAO row pointing at it, all in one transaction. The caller sets the
// procedure, adds the flows and the establishments, then calls Executar once.
//
// An establishment has at most one active configuration: one that has it already (or is listed twice) is refused,
// naming it, before anything is written. Two desktops creating at once for the same establishment meet at the
// database's unique index of active configurations: the second waits for the first, is refused the same way and
// writes nothing.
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
  // when the template procedure does not exist, or when an establishment has an active configuration already.
  // AProgresso may be null.
  void Executar(InProgresso* AProgresso = nullptr);

  qint64 Procedimento() const { return FProcedimento; }
  const QList<TnConfFluxo>& Fluxos() const { return FFluxos; }
  const std::vector<std::unique_ptr<TnConfEmpresa>>& Empresas() const { return FEmpresas; }

  // The insert of one configuration row; its id is drawn by the database when the statement runs.
  static QString GetSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao, qint64 AProcedimentoId);
  // "Já existe uma configuração ativa para a filial ..." for the establishments of the list that have one (or are
  // listed more than once); empty when none.
  QString EstabelecimentosJaConfigurados() const;

private:
  void CriarDuplicador();
  void RecusarJaConfigurados() const;
  void CriarConfiguracoes();
  void AddSqlInsertConfiguracao(const TnConfEmpresa& AConfiguracao, qint64 AProcedimentoId);

  qint64 FProcedimento = 0;
  QList<TnConfFluxo> FFluxos;
  std::vector<std::unique_ptr<TnConfEmpresa>> FEmpresas;
  InProgresso* FProgresso = nullptr;  // not owned
  std::unique_ptr<TnKivGerenciadorBlockCommands> FGerenciadorBlockCommands;
  std::unique_ptr<TnKivDupProcedimento> FDupProcedimento;  // writes into FGerenciadorBlockCommands
};
