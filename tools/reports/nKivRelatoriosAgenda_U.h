#pragma once
// The reports over the tax calendar's occurrences, read through the agenda's report query (its filter and the user's
// access rules): "Atividades Por Período" (per activity and day, grouped by month), "Atividades Por Funcionários"
// (per responsible user and activity), "Atividades Por Situação" (per template activity and computed situation) and
// "Atividades Por Empresa" (one establishment: a header, then its occurrences by flow and activity). The four counts
// always mean, by the computed situation: 0 pending (QTDEPENDENTES), 1 overdue (QTDEATRASO), 2 done on time
// (QTDECONCLUIDASNOPRAZO), 3 done late (QTDECONCLUIDASFORADOPRAZO).
//
// The three reports that print only totals have the database count (the agenda's report query grouped, its access
// rules and filters the same): a year of a large office's occurrences never comes into the program, only the totals.
// An activity's name, where its occurrences count together (the copies of one template), is the first of their
// names in alphabetical order.
#include "report/nDMRelatorio_U.h"

#include <QVariant>
#include <memory>

class TnClientDataSet;

// What the agenda-based reports share: reading their parameters for the agenda's report query.
class TnKivDPRelatAgenda : public TnDMRelatorio {
public:
  ~TnKivDPRelatAgenda() override;

protected:
  // The report's filled parameter of that name, as the agenda's report query reads it; null when the report has none
  // or it is empty.
  QVariant LerParametro(const QString& ANome) const;
  std::unique_ptr<TnClientDataSet> ConsultarOcorrencias() const;
  // The statement of totals over the same occurrences: AColunas of each, ATotais grouped by AAgrupamento over them;
  // the computed situation (TEMPSTATUS.STATUSBANCO) among AColunas only with AComSituacao
  // (TnKivGeradorSqlConsultaAgenda::BuildSqlTotaisOcorrencias).
  QString SqlTotais(const QString& AColunas, const QString& ATotais, const QString& AAgrupamento,
                    bool AComSituacao) const;
  // The standard parameters in their positions: company, establishment (one each), procedure, dates, situation,
  // flows, activities and responsible users, each only when asked for.
  struct TnParametrosPadrao {
    bool Procedimento = true;
    bool DatasObrigatorias = false;
    bool EmpresaObrigatoria = false;
    bool Situacao = false;
    bool Responsaveis = false;
  };
  void CriarParametros(const TnParametrosPadrao& AQuais);
};

class TnKivDPRelatAtividadesPorPeriodo : public TnKivDPRelatAgenda {
public:
  TnKivDPRelatAtividadesPorPeriodo();
  ~TnKivDPRelatAtividadesPorPeriodo() override;
  // The statement the report runs for its parameters, its rows (cdsDados, printed in place, in the order of the
  // days): the occurrences counted per ATIVIDADE and day (ANO, MES, DIA) as TOTAL, and the month as PERIODO (yyyymm).
  QString MontarSql() const;

protected:
  void GerarDados() override;
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;
};

class TnKivDPRelatRelacaoAtivsPorFuncionarios : public TnKivDPRelatAgenda {
public:
  TnKivDPRelatRelacaoAtivsPorFuncionarios();
  ~TnKivDPRelatRelacaoAtivsPorFuncionarios() override;
  // Its rows (cdsDados): FUNCIONARIO, ATIVIDADE and the four counts of the occurrences that user is responsible for;
  // by user, then activity.

protected:
  void GerarDados() override;
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;
};

class TnKivDPRelatRelacaoAtivsPorSituacao : public TnKivDPRelatAgenda {
public:
  TnKivDPRelatRelacaoAtivsPorSituacao();
  ~TnKivDPRelatRelacaoAtivsPorSituacao() override;
  // Its rows (cdsDados): ID (the template activity; 0 for activities without one), ATIVIDADE and the four counts.

protected:
  void GerarDados() override;
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;
};

class TnKivDPRelatSituacaoAtivPorEmpresa : public TnKivDPRelatAgenda {
public:
  TnKivDPRelatSituacaoAtivPorEmpresa();
  ~TnKivDPRelatSituacaoAtivPorEmpresa() override;
  // One row for an establishment that exists: names, codes and its procedures ("Nenhum procedimento configurado para
  // esta empresa" without configuration; a deactivated one with "(Desativado em dd/mm/yyyy)").
  TnClientDataSet& cdsCabecalho() const { return *FCabecalho; }
  // Its rows (cdsDados), the occurrences: FLUXO, ATIVIDADE, SITUACAO (text) and SITUACAOIX (the computed situation).

protected:
  void GerarDados() override;
  void MontarLayout(TnDocumentoRelatorio& ADocumento) override;

private:
  void GerarCabecalho();
  void GerarOcorrencias();
  std::unique_ptr<TnClientDataSet> FCabecalho;
};
