// Loading a company configuration whole: company and establishment with their holiday table, flows and activities
// in id order (templates, sporadic activities and empty flows left out), periodicity and checklist, and the
// responsible users cut down by the permission groups (flow and establishment may come from different groups).
// Ids beyond 32 bits throughout. Also the company of a configuration as the sporadic generation reads it.
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "model/nKivModels_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDate>
#include <gtest/gtest.h>

using Nutiltexto::Latin1;

namespace {

// Cut to 32 bits, this base would turn into 705032704, so an id narrowed anywhere between the
// tables and the loaded objects stops matching both its rows and the constants compared below.
constexpr qint64 kB = 5000000000LL;  // every id of the fixture lies beyond 32 bits
constexpr qint64 kConf1 = kB + 100, kConf2 = kB + 101, kConfVazia = kB + 102;
constexpr qint64 kProc1 = kB + 500, kProc2 = kB + 501, kProcVazio = kB + 502;
constexpr qint64 kFluxoFiscal = kB + 600, kFluxoPessoal = kB + 601, kFluxoEsporadico = kB + 602, kFluxo2 = kB + 610;
// Ids of the flow templates. They appear only as OWNERID of the flow copies and in the groups'
// flow lists; no KIVOFLUXOS row is inserted for them. A permission on a flow is therefore matched
// through the copy's owner, not through the copy's own id.
constexpr qint64 kFluxoFiscalModelo = kB + 60, kFluxoPessoalModelo = kB + 61, kFluxoEsporadicoModelo = kB + 62;
// kAtivEsporadica sits just below kAtivIcms (699 against 700), so if the load let it through it
// would come first in id order and shift every index the tests use on the fiscal flow.
constexpr qint64 kAtivIcms = kB + 700, kAtivDctf = kB + 701, kAtivEsporadica = kB + 699, kAtivSemanal = kB + 702,
                 kAtivSoEsporadica = kB + 703, kAtivModelo = kB + 70, kAtivConf2 = kB + 710;

// The test's own rows.
void Sql(const QString& ASql) {
  // The guard lives until the function returns, so it covers this single statement and nothing the
  // test runs afterwards.
  const TnPreparacaoTeste preparacao;
  Nutildb::ExecutarSQLDireto(ASql);
}
using Nfixtures::Literal;

// Every activity gets the same fixed values (Saturday as a working day, one month ahead, due
// status 1, internal term 2, start on 1 January 2025), and the first test reads them back, so
// changing them here changes its expectations. AOwner is a QVariant so that a null one can mark
// the row as a template.
void Atividade(qint64 AId, const QVariant& AOwner, const QString& ANome, bool AEsporadico,
               const QString& APeriodicidade = {}) {
  Sql(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, APARTIRDE, ISSATURDAYWORKINGDAY, "
                     "XMESESANTESVENCPERIOD, STATUSVENCIMENTO, PRAZOINTERNO, INFORMACOESCOMPLEMENTARES, OWNERID, "
                     "DATAFINALULTIMAGERACAO) values (%1, %2, 1, %3, %4, '1', 1, 1, 2, 'Guia no portal', %5, %6)")
          .arg(Literal(AId), Literal(ANome), QString::fromLatin1(AEsporadico ? "'1'" : "'0'"), Literal(QDate(2025, 1, 1)), Literal(AOwner),
               Literal(QDate(2025, 1, 31))));
  // APeriodicidade goes into the statement as raw SQL: seven comma-separated values, from
  // TIPOPERIODICIDADE to REPETESECADAXSEMANASXDIAS, with NULL for those that do not apply. An
  // activity created without it has no periodicity row at all.
  if (!APeriodicidade.isEmpty())
    Sql(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, "
                       "CADAXDIASMESESXMESES, NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES, REPETESECADAXSEMANASXSEM, "
                       "REPETESECADAXSEMANASXDIAS) values (%1, %2)")
            .arg(Literal(AId), APeriodicidade));
}

// AOwner is a plain number, so each flow made here is a copy of some template. Leaving AFim out
// passes a null QVariant, which the load shows as a null EncerraseEm.
void Fluxo(qint64 AId, qint64 AOwner, const QString& ANome, const QVariant& AFim = {}) {
  Sql(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, ENCERRASEEM, OWNERID) values (%1, %2, 1, %3, %4)")
          .arg(Literal(AId), Literal(ANome), Literal(AFim), Literal(AOwner)));
}

// AClassif is the position within the flow. The tests expect the loaded activities in id order, so
// this value does not decide the order they compare.
void Vincular(qint64 AFluxo, qint64 AAtividade, int AClassif) {
  Sql(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, %3)")
          .arg(Literal(AFluxo), Literal(AAtividade))
          .arg(AClassif));
}

// AFluxos takes template ids and AEstabs takes company and establishment pairs. The lists are
// independent, and an empty one inserts nothing, which lets a group grant just the flow half or
// just the establishment half of a permission.
void Grupo(int ACodigo, const QList<int>& AUsuarios, const QList<qint64>& AFluxos, const QList<QPair<int, int>>& AEstabs) {
  Sql(QStringLiteral("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (%1, 'Grupo %1')").arg(ACodigo));
  for (int u : AUsuarios)
    Sql(QStringLiteral("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (%1, %2)").arg(ACodigo).arg(u));
  for (qint64 f : AFluxos)
    Sql(QStringLiteral("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (%1, %2)").arg(ACodigo).arg(f));
  for (const auto& [e, s] : AEstabs)
    Sql(QStringLiteral("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (%1, %2, %3)")
            .arg(ACodigo)
            .arg(e)
            .arg(s));
}

// Seeds one company with two establishments and three configurations. kConf1 is the rich one,
// kConf2 checks the optional fields, and kConfVazia points to a procedure that has no flows.
class ConsultaConfiguracaoTeste : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Done after the base class has set up and repeated before it tears down, so the utilities
    // held by Nutil are not carried from one test into the next.
    Nutil::DestruirUtilitarios();
    Sql(QStringLiteral("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (7, 'Municipal')"));
    // Two holidays in table 7, which only establishment 1 refers to. Establishment 2 gets null for
    // both the table and the short name, to exercise the fallbacks for missing values.
    Sql(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (7, %1)").arg(Literal(QDate(2025, 1, 25))));
    Sql(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (7, %1)").arg(Literal(QDate(2025, 11, 20))));
    Sql(QStringLiteral("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (10, 'Padaria')"));
    Sql(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB, "
                       "CODIGOTABFERIADO) values (10, 1, 'Padaria', 'Padaria Central Ltda', 'Centro', 7)"));
    Sql(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB, "
                       "CODIGOTABFERIADO) values (10, 2, 'Padaria', 'Padaria Filial', NULL, NULL)"));
    // Only the first element has to spell out std::pair; the braced ones take its type. All three
    // procedures name the same owner, and kProcVazio is given no flow link further down.
    for (const auto& [id, owner] : {std::pair{kProc1, kB + 50}, {kProc2, kB + 50}, {kProcVazio, kB + 50}})
      Sql(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (%1, 'Contábil', %2)").arg(Literal(id), Literal(owner)));
    // DATADESATIVACAO is left out and so stays null, which the load reports as TemDataDesativacao
    // being false.
    Sql(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                       "values (%1, 10, 1, %2, %3)")
            .arg(Literal(kConf1), Literal(kProc1), Literal(QDate(2025, 1, 1))));
    Sql(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO, "
                       "DATADESATIVACAO) values (%1, 10, 2, %2, %3, %4)")
            .arg(Literal(kConf2), Literal(kProc2), Literal(QDate(2025, 2, 1)), Literal(QDate(2025, 9, 30))));
    // an older configuration of the same establishment, deactivated (one is active at a time)
    Sql(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO, "
                       "DATADESATIVACAO) values (%1, 10, 1, %2, %3, %4)")
            .arg(Literal(kConfVazia), Literal(kProcVazio), Literal(QDate(2024, 1, 1)), Literal(QDate(2024, 12, 31))));

    // Procedure 1 lists its flows out of id order; the load follows the ids.
    Fluxo(kFluxoPessoal, kFluxoPessoalModelo, QStringLiteral("Pessoal"), QDate(2025, 12, 31));
    Fluxo(kFluxoFiscal, kFluxoFiscalModelo, QStringLiteral("Fiscal"));
    Fluxo(kFluxoEsporadico, kFluxoEsporadicoModelo, QStringLiteral("Esporádicos"));
    // This copy shares its template with kFluxoFiscal, so a group that holds that one template
    // grants the flow in both establishments' procedures.
    Fluxo(kFluxo2, kFluxoFiscalModelo, QStringLiteral("Fiscal filial"));
    int classif = 1;
    // The positions 1, 2 and 3 go to ids ending in 601, 600 and 602. Ordering by CLASSIFICACAO
    // would put Pessoal first, whereas the test expects Fiscal, so the two orders can be told
    // apart.
    for (qint64 f : {kFluxoPessoal, kFluxoFiscal, kFluxoEsporadico})
      Sql(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, %3)")
              .arg(Literal(kProc1), Literal(f))
              .arg(classif++));
    Sql(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 1)")
            .arg(Literal(kProc2), Literal(kFluxo2)));

    // Periodicity type 4, day 20, months 1, 2 and 3; the four NULLs belong to the working-day and
    // weekly kinds.
    const QString mensal = QStringLiteral("4, 20, '1;2;3', NULL, NULL, NULL, NULL");
    Atividade(kAtivIcms, kAtivModelo, QStringLiteral("ICMS"), false, mensal);
    Atividade(kAtivDctf, kB + 71, QStringLiteral("DCTF"), false, QStringLiteral("5, NULL, NULL, 5, '1;4;7;10', NULL, NULL"));
    Atividade(kAtivEsporadica, kB + 72, QStringLiteral("Atendimento"), true);
    Atividade(kAtivSemanal, kB + 73, QStringLiteral("Ponto"), false, QStringLiteral("2, NULL, NULL, NULL, NULL, 2, '1;3'"));
    Atividade(kAtivSoEsporadica, kB + 74, QStringLiteral("Visita"), true);
    // The null owner is what makes this row a template. Its id is also the OWNERID of both ICMS
    // copies, one per establishment.
    Atividade(kAtivModelo, QVariant(), QStringLiteral("ICMS (modelo)"), false, mensal);
    Atividade(kAtivConf2, kAtivModelo, QStringLiteral("ICMS filial"), false, mensal);
    Vincular(kFluxoFiscal, kAtivDctf, 2);
    Vincular(kFluxoFiscal, kAtivIcms, 1);
    Vincular(kFluxoFiscal, kAtivEsporadica, 3);
    Vincular(kFluxoFiscal, kAtivModelo, 4);  // a template linked by mistake is never loaded as a copy
    Vincular(kFluxoPessoal, kAtivSemanal, 1);
    // The only activity of this flow is sporadic. An ordinary load drops it and then the flow,
    // which is left empty; a request for this activity by id brings both back.
    Vincular(kFluxoEsporadico, kAtivSoEsporadica, 1);
    Vincular(kFluxo2, kAtivConf2, 1);

    // SEQ and ORDEM run against each other: Apurar is 1 in SEQ but 2 in ORDEM. The load must
    // follow ORDEM and return Conferir first.
    Sql(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 1, 'Apurar', 2)").arg(Literal(kAtivIcms)));
    Sql(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 2, 'Conferir', 1)").arg(Literal(kAtivIcms)));
    // Inserted in descending order while the test expects 1 and then 3, so the loaded list cannot
    // simply repeat the insertion order.
    for (int u : {4, 3, 2, 1})
      Sql(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, %2)").arg(Literal(kAtivIcms)).arg(u));
    for (int u : {1, 3})
      Sql(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, %2)").arg(Literal(kAtivSemanal)).arg(u));
    Sql(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 1)").arg(Literal(kAtivConf2)));

    // User 1: one group grants both; user 2: flow granted, establishment of another company; user 3: the flow in
    // one group and the establishment in another; user 4: in no group.
    Grupo(1, {1}, {kFluxoFiscalModelo, kFluxoPessoalModelo}, {{10, 1}, {10, 2}});
    Grupo(2, {2}, {kFluxoFiscalModelo}, {{11, 1}});
    Grupo(3, {3}, {kFluxoFiscalModelo}, {});
    Grupo(4, {3}, {}, {{10, 1}});
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  // The query object comes from the caller so that one test can run several loads on the same
  // instance. The request sets only the configuration id, leaving the specific activity and the
  // given users at their defaults. The caller owns the result, which is null for an unknown id.
  static std::unique_ptr<TnConfEmpresa> Carregar(TnKivConsultaConfiguracaoEmpresa& AConsulta, qint64 AId) {
    TnKivConsultaConfiguracaoEmpresaRequest req;
    req.IdConfiguracao = AId;
    return AConsulta.GetConfiguracao(req);
  }
};

// Keeps the order of the load, so one comparison with an expected list checks both which
// activities came through and how they were sorted.
QList<qint64> IdsAtividades(const TnKivFluxo& AFluxo) {
  QList<qint64> r;
  for (const auto& a : AFluxo.Atividades) r << a->Id;
  return r;
}

TEST_P(ConsultaConfiguracaoTeste, CarregaConfiguracaoInteira) {
  TnKivConsultaConfiguracaoEmpresa consulta;
  const auto conf = Carregar(consulta, kConf1);
  // ASSERT rather than EXPECT wherever a pointer or an index is used next: a failure ends the test
  // there instead of dereferencing null or reading past the end.
  ASSERT_TRUE(conf);
  EXPECT_EQ(conf->Id, kConf1);
  EXPECT_EQ(conf->DataAtivacao, QDate(2025, 1, 1));
  EXPECT_FALSE(conf->TemDataDesativacao);
  ASSERT_TRUE(conf->Empresa);
  EXPECT_EQ(conf->Empresa->EmpresaId, 10);
  EXPECT_EQ(conf->Empresa->EstabId, 1);
  // The description is the full name, a blank and the short name: "Padaria Central Ltda" plus
  // "Centro".
  EXPECT_EQ(conf->Empresa->Descricao, QStringLiteral("Padaria Central Ltda Centro"));
  ASSERT_TRUE(conf->Empresa->TabelaFeriados);
  EXPECT_EQ(conf->Empresa->TabelaFeriados->Id, 7);
  EXPECT_EQ(conf->Empresa->TabelaFeriados->Feriados, (QList<QDate>{QDate(2025, 1, 25), QDate(2025, 11, 20)}));

  // Flows by id; the flow holding only a sporadic activity is absent; the template and the sporadic copy too.
  ASSERT_TRUE(conf->Procedimento);
  ASSERT_EQ(conf->Procedimento->Fluxos.size(), 2u);
  // These references point into conf and stay valid only while it is alive.
  const TnKivFluxo& fiscal = *conf->Procedimento->Fluxos[0];
  const TnKivFluxo& pessoal = *conf->Procedimento->Fluxos[1];
  EXPECT_EQ(fiscal.Id, kFluxoFiscal);
  EXPECT_EQ(fiscal.OwnerId, kFluxoFiscalModelo);
  EXPECT_TRUE(fiscal.EncerraseEm.IsNull());
  EXPECT_EQ(pessoal.Id, kFluxoPessoal);
  EXPECT_EQ(pessoal.EncerraseEm.Data(), QDate(2025, 12, 31));
  // Four activities are linked to this flow and two remain: 699 falls out as sporadic and the
  // template because it has no owner.
  EXPECT_EQ(IdsAtividades(fiscal), (QList<qint64>{kAtivIcms, kAtivDctf}));
  EXPECT_EQ(IdsAtividades(pessoal), (QList<qint64>{kAtivSemanal}));

  const TnKivAtividade& icms = *fiscal.Atividades[0];
  EXPECT_EQ(icms.OwnerId, kAtivModelo);
  EXPECT_FALSE(icms.Esporadico);
  EXPECT_EQ(icms.PrazoInterno, 2);
  EXPECT_EQ(icms.XMesesAntesVencPeriod, 1);
  EXPECT_EQ(icms.StatusVencimento, TnKivStatusVencimento::tsvPosterga);
  EXPECT_TRUE(icms.IsSaturdayWorkingDay);
  EXPECT_TRUE(icms.TemAPartirDe);
  EXPECT_EQ(icms.APartirDe, QDate(2025, 1, 1));
  EXPECT_FALSE(icms.TemEncerraseEm);
  EXPECT_TRUE(icms.TemDataFinalUltimaGeracao);
  EXPECT_EQ(icms.DataFinalUltimaGeracao, QDate(2025, 1, 31));
  EXPECT_EQ(icms.InformacoesComplementares, QStringLiteral("Guia no portal"));
  ASSERT_TRUE(icms.Periodicidade);
  // Type 4 of the periodicity row comes back as this value, and type 5 on DCTF as
  // tprEmDiaUtilEspecifico.
  EXPECT_EQ(icms.Periodicidade->TipoPeriodicidade, TnKivTipoPeriodicidade::tprEmDiaEspecifico);
  EXPECT_EQ(icms.Periodicidade->CadaXDiasMesesXDias, 20);
  EXPECT_EQ(icms.Periodicidade->CadaXDiasMesesXMeses, QStringLiteral("1;2;3"));
  ASSERT_EQ(icms.Checklists.size(), 2u);  // in the checklist's own order
  EXPECT_EQ(icms.Checklists[0].Nome, QStringLiteral("Conferir"));
  EXPECT_EQ(icms.Checklists[1].Nome, QStringLiteral("Apurar"));
  // 2 has the flow but not the establishment, 4 is in no group; 3 has them through two groups.
  EXPECT_EQ(icms.Responsaveis, (QList<int>{1, 3}));

  const TnKivAtividade& dctf = *fiscal.Atividades[1];
  ASSERT_TRUE(dctf.Periodicidade);
  EXPECT_EQ(dctf.Periodicidade->TipoPeriodicidade, TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico);
  EXPECT_EQ(dctf.Periodicidade->NoDiaXUtilMesesDiaX, 5);
  EXPECT_EQ(dctf.Periodicidade->NoDiaXUtilMesesMeses, QStringLiteral("1;4;7;10"));
  EXPECT_TRUE(dctf.Checklists.empty());
  // DCTF has no rows in the checklist and responsible tables, so both lists come back empty rather
  // than failing the load.
  EXPECT_TRUE(dctf.Responsaveis.isEmpty());

  const TnKivAtividade& semanal = *pessoal.Atividades[0];
  EXPECT_EQ(semanal.Periodicidade->RepeteseCadaXSemanasXSem, 2);
  EXPECT_EQ(semanal.Periodicidade->RepeteseCadaXSemanasXDias, QStringLiteral("1;3"));
  EXPECT_EQ(semanal.Responsaveis, (QList<int>{1}));  // 3's flow group does not hold this flow's template
}

// Loads one configuration after another with a single query object, so anything kept from kConf1,
// such as its holidays, flows or users, would show up in the later results.
TEST_P(ConsultaConfiguracaoTeste, MesmaConsultaServeOutraConfiguracao) {
  TnKivConsultaConfiguracaoEmpresa consulta;
  ASSERT_TRUE(Carregar(consulta, kConf1));
  const auto conf2 = Carregar(consulta, kConf2);
  ASSERT_TRUE(conf2);
  EXPECT_EQ(conf2->Empresa->EstabId, 2);
  EXPECT_EQ(conf2->Empresa->Descricao, QStringLiteral("Padaria Filial "));  // empty short name: one blank
  // A null holiday table still gives an object, with id 0 and no dates, so readers of Empresa do
  // not meet a null pointer here.
  EXPECT_EQ(conf2->Empresa->TabelaFeriados->Id, 0);
  EXPECT_TRUE(conf2->Empresa->TabelaFeriados->Feriados.isEmpty());
  EXPECT_TRUE(conf2->TemDataDesativacao);
  EXPECT_EQ(conf2->DataDesativacao, QDate(2025, 9, 30));
  ASSERT_EQ(conf2->Procedimento->Fluxos.size(), 1u);
  EXPECT_EQ(IdsAtividades(*conf2->Procedimento->Fluxos[0]), (QList<qint64>{kAtivConf2}));
  // Group 1 grants user 1 both halves: the template of kFluxo2 and establishment 2.
  EXPECT_EQ(conf2->Procedimento->Fluxos[0]->Atividades[0]->Responsaveis, (QList<int>{1}));

  // A configuration whose procedure has no flow still loads; an unknown one gives nothing.
  const auto vazia = Carregar(consulta, kConfVazia);
  ASSERT_TRUE(vazia);
  EXPECT_TRUE(vazia->Procedimento->Fluxos.empty());
  EXPECT_FALSE(Carregar(consulta, kB + 999));
}

TEST_P(ConsultaConfiguracaoTeste, SemGruposDePermissaoNinguemFicaResponsavel) {
  // KIVOGRUPOUSU goes last, after the tables that refer to its codes. The rows in
  // KIVOATIVIDADERESP stay, so the empty lists come from the permission filter and not from
  // missing users.
  for (const char* t : {"KIVOGRUPOUSUUSUARIO", "KIVOGRUPOUSUFLUXO", "KIVOGRUPOUSUESTAB", "KIVOGRUPOUSU"})
    Sql(QStringLiteral("delete from ") + Latin1(t));
  TnKivConsultaConfiguracaoEmpresa consulta;
  const auto conf = Carregar(consulta, kConf1);
  ASSERT_TRUE(conf);
  for (const auto& f : conf->Procedimento->Fluxos)
    for (const auto& a : f->Atividades) EXPECT_TRUE(a->Responsaveis.isEmpty()) << a->Id;
}

// Asks for a single activity, with or without a list of users in the request. Exactly one flow
// with one activity must come back, whichever of the flows holds it.
TEST_P(ConsultaConfiguracaoTeste, AtividadeEspecificaEResponsaveisDados) {
  struct TnCaso {
    const char* Nome;
    qint64 Atividade;
    bool ComResponsaveis;
    QList<int> Responsaveis;
    qint64 FluxoEsperado;
    QList<int> ResponsaveisEsperados;
  };
  // In the first case 4, 3, 1, 2 are given: 4 is in no group and 2 lacks the establishment, which
  // leaves 3, 1. In the third, user 1 is dropped because no group holds the template of the
  // sporadic flow.
  const TnCaso casos[] = {
      // given users still pass the permission filter, in the order given
      {"periódica com responsáveis dados", kAtivIcms, true, {4, 3, 1, 2}, kFluxoFiscal, {3, 1}},
      {"periódica com os seus", kAtivIcms, false, {}, kFluxoFiscal, {1, 3}},
      // a sporadic activity is loaded when asked for by id
      {"esporádica", kAtivSoEsporadica, true, {1}, kFluxoEsporadico, {}},
      {"esporádica do fluxo fiscal", kAtivEsporadica, true, {1, 3}, kFluxoFiscal, {1, 3}},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivConsultaConfiguracaoEmpresa consulta;
    TnKivConsultaConfiguracaoEmpresaRequest req;
    req.IdConfiguracao = kConf1;
    req.TemAtividadeEspecifica = true;
    req.IdAtividadeEspecifica = c.Atividade;
    req.TemResponsaveisEspecificos = c.ComResponsaveis;
    req.ResponsaveisEspecificos = c.Responsaveis;
    const auto conf = consulta.GetConfiguracao(req);
    ASSERT_TRUE(conf);
    ASSERT_EQ(conf->Procedimento->Fluxos.size(), 1u);
    const TnKivFluxo& f = *conf->Procedimento->Fluxos[0];
    EXPECT_EQ(f.Id, c.FluxoEsperado);
    ASSERT_EQ(f.Atividades.size(), 1u);
    EXPECT_EQ(f.Atividades[0]->Id, c.Atividade);
    EXPECT_EQ(f.Atividades[0]->Responsaveis, c.ResponsaveisEsperados);
  }
}

TEST_P(ConsultaConfiguracaoTeste, EmpresaDaConfiguracao) {
  const auto empresa = EmpresaDAO().GetEmpresaDaConfiguracao(kConf1);
  ASSERT_TRUE(empresa);
  EXPECT_EQ(empresa->EmpresaId, 10);
  EXPECT_EQ(empresa->EstabId, 1);
  // Unlike GetConfiguracao, this reader leaves the description empty, although it does bring the
  // holiday table.
  EXPECT_TRUE(empresa->Descricao.isEmpty());
  ASSERT_TRUE(empresa->TabelaFeriados);
  EXPECT_EQ(empresa->TabelaFeriados->Feriados.size(), 2);
  // No activity in the procedure: nothing to tell the company by.
  EXPECT_FALSE(EmpresaDAO().GetEmpresaDaConfiguracao(kConfVazia));
  EXPECT_FALSE(EmpresaDAO().GetEmpresaDaConfiguracao(kB + 999));
}

// TEST_P bodies run only once their suite is instantiated, which this macro does for the class.
KIV_TESTE_BANCO(ConsultaConfiguracaoTeste);

}  // namespace
