#pragma once
// A small office for the reports and tools, on SQLite and PostgreSQL: three users, two companies, one template
// procedure with two flows and three activities, its copies in the configurations of both companies (the second
// company's copy only of the first flow and activity), one copy of an activity without a template, and occurrences
// in January and April 2024 in the four computed situations, with responsible users; today is 20/04/2024 and the
// logged user has every right unless a test says otherwise.
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "report/nDMRelatorio_U.h"
#include "report/nRelatorio_U.h"
#include "suite/nDuvConsultas_U.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace Nrelatoriosteste {

// Ids above 32 bits where the reports must keep them whole.
constexpr qint64 kProcModelo = 50, kFluxoApuracao = 110, kFluxoFolha = 111;
constexpr qint64 kIcms = 200, kIss = 201, kFolha = 202;
constexpr qint64 kConfPadaria = 10, kConfMercado = 20;
constexpr qint64 kProcPadaria = 410, kProcMercado = 420;
constexpr qint64 kFluxoPadaria = 1010, kFluxoFolhaPadaria = 1011, kFluxoMercado = 1020;
constexpr qint64 kIcmsPadaria = 6000000001LL, kIssPadaria = 6000000002LL, kFolhaPadaria = 6000000003LL,
                 kAvulsaPadaria = 6000000004LL, kIcmsMercado = 6000000005LL;

// The rows of a dataset in its order, the named fields joined by "|".
inline QStringList Linhas(TnClientDataSet& ACds, const QStringList& ACampos) {
  QStringList r;
  for (ACds.First(); !ACds.Eof(); ACds.Next()) {
    QStringList v;
    for (const QString& c : ACampos) v << ACds.FieldByName(c).AsString();
    r << v.join(u'|');
  }
  return r;
}

// The rows of one band of the report's CSV, as it prints them (0 the first band; an empty line parts the bands), the
// cells under the headings named joined by "|".
inline QStringList BandaCsv(TnDMRelatorio& ARelatorio, int ABanda, const QStringList& AColunas) {
  QList<QStringList> bandas{{}};
  for (const QString& linha : Nrelatorio::LinhasCsv(ARelatorio.Documento())) {
    if (linha.isEmpty()) bandas.append(QStringList());
    else bandas.last() << linha;
  }
  const QStringList linhas = bandas.value(ABanda);
  if (linhas.isEmpty()) return {QStringLiteral("<sem banda>")};
  const QStringList cabecalho = linhas.first().split(u';');
  QStringList r;
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const QStringList celulas = linhas[i].split(u';');
    QStringList v;
    for (const QString& c : AColunas) v << celulas.value(cabecalho.indexOf(c), QStringLiteral("<sem coluna>"));
    r << v.join(u'|');
  }
  return r;
}

inline QString DataSql(int AMes, int ADia, int AHora = 0) {
  return Nfixtures::Literal(QDateTime(QDate(2024, AMes, ADia), QTime(AHora, 0)));
}

class TnTesteRelatorios : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
    LogarComo(1, true);
    using Nfixtures::Exec;
    Exec("insert into ESCRITORIO (CODIGOESCRITORIO, NOMEESCRITORIO) values (1, 'Horizonte Contabilidade')");
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (1, 'ana', 'Ana Lima')");
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (3, 'caio', 'Caio Reis')");
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (5, 'davi', 'Davi Melo')");
    Exec("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (1, 'Fiscal')");
    Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Padaria Pão Bom')");
    Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (2, 'Mercado Sol')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, NOMEFANTASIA, INSCRFEDERAL) values "
         "(1, 1, 'Padaria Central', 'Central', 'Pão Bom', '12.345.678/0001-90')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) values (2, 1, 'Mercado Matriz', "
         "'98.765.432/0001-10')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (2, 2, 'Mercado Filial')");

    // templates
    Procedimento(kProcModelo, "Fiscal mensal", 0);
    Fluxo(kFluxoApuracao, "Apuração", 0, kProcModelo, 1);
    Fluxo(kFluxoFolha, "Folha", 0, kProcModelo, 2);
    Atividade(kIcms, "ICMS", 0, kFluxoApuracao, 1);
    Atividade(kIss, "ISS", 0, kFluxoApuracao, 2);
    Atividade(kFolha, "Folha de pagamento", 0, kFluxoFolha, 1);
    // the bakery's copy of all of it, and one activity of its own
    Procedimento(kProcPadaria, "Fiscal mensal", kProcModelo);
    Fluxo(kFluxoPadaria, "Apuração", kFluxoApuracao, kProcPadaria, 1);
    Fluxo(kFluxoFolhaPadaria, "Folha", kFluxoFolha, kProcPadaria, 2);
    Atividade(kIcmsPadaria, "ICMS", kIcms, kFluxoPadaria, 1);
    Atividade(kIssPadaria, "ISS", kIss, kFluxoPadaria, 2);
    Atividade(kFolhaPadaria, "Folha de pagamento", kFolha, kFluxoFolhaPadaria, 1);
    Atividade(kAvulsaPadaria, "Avulsa", 0, kFluxoPadaria, 3);
    // the market's copy of the first flow
    Procedimento(kProcMercado, "Fiscal mensal", kProcModelo);
    Fluxo(kFluxoMercado, "Apuração", kFluxoApuracao, kProcMercado, 1);
    Atividade(kIcmsMercado, "ICMS", kIcms, kFluxoMercado, 1);
    Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                        "values (%1, 1, 1, %2, %3)")
             .arg(kConfPadaria)
             .arg(kProcPadaria)
             .arg(DataSql(1, 1)));
    Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                        "values (%1, 2, 1, %2, %3)")
             .arg(kConfMercado)
             .arg(kProcMercado)
             .arg(DataSql(1, 1)));
  }

  void TearDown() override {
    FUsuario.reset();
    Nutil::FixarRelogio({});
    TnTesteBanco::TearDown();
  }

  void LogarComo(int ACodigo, bool ATodosDireitos) {
    FUsuario.reset();
    TnConfiguracaoUsuario u;
    u.Codigo = ACodigo;
    u.NomeUsuario = QStringLiteral("usuario%1").arg(ACodigo);
    u.TodosDireitos = ATodosDireitos;
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(u);
  }

  static void Procedimento(qint64 AId, const char* ANome, qint64 ADono) {
    Nfixtures::Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (%1, %2, %3)")
                        .arg(AId)
                        .arg(Nfixtures::Literal(QString::fromUtf8(ANome)), Dono(ADono)));
  }
  static void Fluxo(qint64 AId, const char* ANome, qint64 ADono, qint64 AProcedimento, int AOrdem) {
    Nfixtures::Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (%1, %2, 1, %3)")
                        .arg(AId)
                        .arg(Nfixtures::Literal(QString::fromUtf8(ANome)), Dono(ADono)));
    Nfixtures::Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values "
                                   "(%1, %2, %3)")
                        .arg(AProcedimento)
                        .arg(AId)
                        .arg(AOrdem));
  }
  static void Atividade(qint64 AId, const char* ANome, qint64 ADono, qint64 AFluxo, int AOrdem) {
    Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, "
                                   "OWNERID) values (%1, %2, 1, '0', %3)")
                        .arg(AId)
                        .arg(Nfixtures::Literal(QString::fromUtf8(ANome)), Dono(ADono)));
    Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 0)").arg(AId));
    Nfixtures::Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values "
                                   "(%1, %2, %3)")
                        .arg(AFluxo)
                        .arg(AId)
                        .arg(AOrdem));
  }
  // An occurrence: its legal due date (and internal, three days before), finishing day or none, responsible users.
  static void Ocorrencia(qint64 AId, qint64 AAtividade, const QDate& AVencimento, const QDate& AFinalizacao,
                         const char* AResponsaveis) {
    const auto dia = [](const QDate& d) { return d.isValid() ? Nfixtures::Literal(d.startOfDay()) : QStringLiteral("NULL"); };
    Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                                   "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, RESPONSAVEIS) values (%1, %2, 'Titulo', %3, "
                                   "%4, %5, %6)")
                        .arg(AId)
                        .arg(AAtividade)
                        .arg(dia(AVencimento), dia(AVencimento.addDays(-3)), dia(AFinalizacao),
                             AResponsaveis ? Nfixtures::Literal(QString::fromUtf8(AResponsaveis)) : QStringLiteral("NULL")));
  }

  // The agenda reports' occurrences: January and April, the four situations, responsible users (9 is no user).
  static void OcorrenciasDoPeriodo() {
    const auto d = [](int AMes, int ADia) { return QDate(2024, AMes, ADia); };
    Ocorrencia(101, kIcmsPadaria, d(1, 15), d(1, 10), "1,3");  // on time
    Ocorrencia(102, kIcmsPadaria, d(1, 15), d(1, 20), "1");    // late
    Ocorrencia(103, kIcmsMercado, d(1, 15), {}, "3,9");        // overdue; 9 is no user
    Ocorrencia(104, kIssPadaria, d(1, 31), {}, nullptr);       // overdue, nobody responsible
    Ocorrencia(105, kIcmsPadaria, d(4, 2), d(4, 1), "5");      // on time
    Ocorrencia(106, kFolhaPadaria, d(4, 30), {}, "1");         // pending
    Ocorrencia(107, kAvulsaPadaria, d(4, 30), {}, " 3 ,");     // pending, an activity without template
  }

  // The movements report's occurrences: one moved twice (a private note, then the finishing with a public
  // comment), one without history, one of the market with an unknown responsible code, one outside January.
  static constexpr qint64 kMovida = 5000000101LL, kParada = 102, kMercado = 103;
  static constexpr qint64 kHistNota = 8000000001LL, kHistFinal = 8000000002LL;
  static void OcorrenciasMovimentadas() {
    Ocorrencia(kMovida, kIcmsPadaria, QDate(2024, 1, 15), QDate(2024, 1, 10), "1,3");
    Ocorrencia(kParada, kIssPadaria, QDate(2024, 1, 15), {}, nullptr);
    Ocorrencia(kMercado, kIcmsMercado, QDate(2024, 1, 20), {}, "3,9");
    Ocorrencia(104, kIcmsPadaria, QDate(2024, 2, 15), {}, "1");
    const auto historico = [](qint64 AId, int ATipo, int ADia, int AUsuario, const char* ANota, const char* AVexta) {
      Nfixtures::Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, "
                                     "MOVIMENTACAOTIPO, NOTA, DATAATUALIZACAO, USUARIOID, EHCOMENTARIOVEXTA) values "
                                     "(%1, %2, %3, %4, %5, %6, %7)")
                          .arg(AId)
                          .arg(kMovida)
                          .arg(ATipo)
                          .arg(Nfixtures::Literal(QString::fromUtf8(ANota)), DataSql(1, ADia, 10))
                          .arg(AUsuario)
                          .arg(Nfixtures::Literal(QString::fromLatin1(AVexta))));
    };
    historico(kHistNota, 2, 8, 1, "conferido", "0");
    historico(kHistFinal, 0, 10, 3, "enviado ao cliente", "1");
  }

  // A report's period.
  template <class T>
  static void Periodo(T& ARelatorio, QDate AInicio = QDate(2024, 1, 1), QDate AFim = QDate(2024, 4, 30)) {
    ARelatorio.Param("pDataInicial").SetAsDate(AInicio);
    ARelatorio.Param("pDataFinal").SetAsDate(AFim);
  }

private:
  static QString Dono(qint64 ADono) { return ADono ? QString::number(ADono) : QStringLiteral("NULL"); }
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};

// The same office with the module installed as the program installs it: the suite's user groups and establishments
// from its base library, the module's classes registered.
class TnTesteRelatoriosModulo : public TnTesteRelatorios {
protected:
  void SetUp() override {
    TnTesteRelatorios::SetUp();
    FSuite = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Nsuite::ClassesConsultasSuite());
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    NkivPkPb::InstalarTodas();
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    NkivPkPb::DesinstalarTodas();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    FSuite.reset();
    TnTesteRelatorios::TearDown();
  }
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;
};

}  // namespace Nrelatoriosteste
