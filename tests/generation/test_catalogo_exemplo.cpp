// The sample catalogue over the suite's sample office: the real generator, run as "Gerar Agenda" runs it with no
// filter, gives every establishment its calendar with the due dates of the office's holidays and weekends; the
// configurations are genuine copies; a second call, or any catalogue row already present, writes nothing; a failure
// half-way leaves nothing behind inside the caller's transaction.
#include "app/Nutilform_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "generation/nKivDPGerarAgenda_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QDate>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Nfixtures::Data;

qint64 Numero(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  ds->First();
  return ds->Fields(0).IsNull() ? 0 : ds->Fields(0).AsLargeInt();
}

// The module's tables that the sample writes (the generated occurrences aside).
const QStringList kTabelas = {"KIVOESCRITORIOSETTING", "KIVOAMBITOTIPOS",       "KIVOATIVIDADETIPOS",
                              "KIVODEPARTAMENTOS",     "KIVOPROCEDIMENTOS",     "KIVOPROCEDIMENTOFLUXOS",
                              "KIVOFLUXOS",            "KIVOFLUXORESP",         "KIVOFLUXOATIVIDADES",
                              "KIVOATIVIDADES",        "KIVOATIVIDADEPERIOD",   "KIVOATIVIDADECHECKLIST",
                              "KIVOATIVIDADEGRUPO",    "KIVOATIVIDADERESP",     "KIVOATIVIDADEIMPOSTOS",
                              "KIVOGRUPOUSU",          "KIVOGRUPOUSUUSUARIO",   "KIVOGRUPOUSUFLUXO",
                              "KIVOGRUPOUSUESTAB",     "KIVOCONFIGURACAO"};

std::map<QString, qint64> Contagens() {
  std::map<QString, qint64> r;
  for (const QString& t : kTabelas) r[t] = Numero(QStringLiteral("select count(*) from ") + t);
  return r;
}

qint64 TotalLinhas() {
  qint64 total = 0;
  for (const auto& [tabela, n] : Contagens()) total += n;
  return total;
}

// (company, establishment) -> activity name -> legal due dates, ascending.
using TnAgenda = std::map<std::pair<int, int>, std::map<QString, QList<QDate>>>;

TnAgenda Agenda(const QString& AColunaData = QStringLiteral("o.DATAVENCIMENTOLEGAL")) {
  TnAgenda r;
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select c.CODIGOEMPRESA, c.CODIGOESTAB, a.NOME, %1 from KIVOATIVIDADEOCORRENCIAS o "
                     "join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID "
                     "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID "
                     "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                     "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
                     "order by c.CODIGOEMPRESA, c.CODIGOESTAB, a.NOME, o.DATAVENCIMENTOLEGAL")
          .arg(AColunaData));
  for (ds->First(); !ds->Eof(); ds->Next())
    r[{ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger()}][ds->Fields(2).AsString()] << ds->Fields(3).AsDate();
  return r;
}

// The establishments with a calendar; the sample's fifth one, the client the office no longer serves, has its
// configuration deactivated on the day it began: nothing of it is generated.
const std::vector<std::pair<int, int>> kEstabsExemplo = {{1, 1}, {2, 1}, {2, 2}, {3, 1}};
const std::pair<int, int> kEstabEncerrado = {Nsuite::EmpresaEncerradaExemplo, Nsuite::EstabEncerradoExemplo};

qint64 ConfiguracaoEncerrada() {
  return Numero(QStringLiteral("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and CODIGOESTAB = %2")
                    .arg(kEstabEncerrado.first)
                    .arg(kEstabEncerrado.second));
}

class KivCatalogoExemplo : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    // 2026: 10/01 is a Saturday, 25/01 a Sunday, 07/02 and 07/03 Saturdays, carnival on 16 and 17/02.
    Nutil::FixarRelogio(QDateTime(Data(2026, 2, 10), QTime(9, 0)));
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  static std::vector<TnKivResumoGeracaoAgenda> GerarAte(const QDate& ALimite) {
    TnKivGeradorAgendaRequest req;  // no filter: every establishment, as the dialog's defaults
    req.DataLimite = ALimite;
    TnKivGeradorAgenda gerador(req);
    return gerador.Gerar();
  }
};

}  // namespace

TEST_P(KivCatalogoExemplo, GerarAgendaDaOsVencimentosDeCadaEstabelecimento) {
  ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));

  const auto resumos = GerarAte(Data(2026, 3, 31));
  ASSERT_EQ(resumos.size(), kEstabsExemplo.size() + 1);
  for (const auto& r : resumos) {
    EXPECT_EQ(r.Erro, QString()) << r.DescricaoConfiguracao.toStdString();
    EXPECT_EQ(r.Quantidade, r.IdConf == ConfiguracaoEncerrada() ? 0 : 35) << r.DescricaoConfiguracao.toStdString();
  }

  struct Caso {
    const char* Atividade;
    QList<QDate> Legais;
  };
  const std::vector<Caso> casos = {
      // day 10 put off: Saturday 10/01 goes to Monday 12/01
      {"ICMS - Apuração e Recolhimento", {Data(2026, 1, 12), Data(2026, 2, 10), Data(2026, 3, 10)}},
      // day 25 brought forward: Sunday 25/01 comes to Friday 23/01
      {"PIS/COFINS - Apuração e Recolhimento", {Data(2026, 1, 23), Data(2026, 2, 25), Data(2026, 3, 25)}},
      // 15th working day, counting 01/01 and carnival as holidays
      {"DCTFWeb - Transmissão", {Data(2026, 1, 22), Data(2026, 2, 24), Data(2026, 3, 20)}},
      // day 7 brought forward from the Saturdays of February and March
      {"FGTS - Recolhimento", {Data(2026, 1, 7), Data(2026, 2, 6), Data(2026, 3, 6)}},
      {"Folha de Pagamento", {Data(2026, 1, 8), Data(2026, 2, 6), Data(2026, 3, 6)}},
      {"DEFIS - Declaração Anual do Simples Nacional", {Data(2026, 3, 31)}},
      {"Admissão de Funcionário", {}},  // sporadic: never generated
  };
  const TnAgenda agenda = Agenda();
  ASSERT_EQ(agenda.size(), kEstabsExemplo.size());
  for (const auto& estab : kEstabsExemplo) {
    SCOPED_TRACE(QStringLiteral("%1-%2").arg(estab.first).arg(estab.second).toStdString());
    ASSERT_TRUE(agenda.count(estab));
    const auto& atividades = agenda.at(estab);
    EXPECT_EQ(atividades.size(), 9u);
    for (const Caso& c : casos) {
      const auto it = atividades.find(QString::fromUtf8(c.Atividade));
      EXPECT_EQ(it == atividades.end() ? QList<QDate>() : it->second, c.Legais) << c.Atividade;
    }
    EXPECT_EQ(atividades.at(QStringLiteral("Conferência Semanal do Ponto")).size(), 13);  // the Fridays of the quarter
  }

  // Internal due dates: two days before, brought back over the weekend (12/01 -> 10/01 Saturday -> 09/01).
  const TnAgenda internos = Agenda(QStringLiteral("o.DATAVENCIMENTOINTERNO"));
  EXPECT_EQ(internos.at({2, 2}).at(QStringLiteral("ICMS - Apuração e Recolhimento")),
            (QList<QDate>{Data(2026, 1, 9), Data(2026, 2, 6), Data(2026, 3, 6)}));
  // Competence of the previous month; the yearly return in December of the previous year.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on "
                                  "a.ID = o.ATIVIDADEID where a.NOME like 'DEFIS%' and o.COMPETENCIA = ") +
                   Nutil::ValorParaSQL(Data(2025, 12, 1))),
            4);
  // The staff's permission group keeps the responsible users on the occurrences, with their checklist.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on "
                                  "a.ID = o.ATIVIDADEID where a.NOME like 'ICMS%' and o.RESPONSAVEIS = '1,2'")),
            12);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST k join KIVOATIVIDADEOCORRENCIAS o on "
                                  "o.ID = k.OCORRENCIAID join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID "
                                  "where a.NOME like 'ICMS%'")),
            36);
}

// Each establishment has its own copy of the template procedure, flows and activities (ids from the sequences),
// pointing back at the template; the templates carry what the registration would give them.
// "Gerar Agenda" on the sample office as the menu opens it (by class name, the limit date its only entry), on each
// backend: the office's server runs the same dialog the end-to-end tests drive on the embedded database.
TEST_P(KivCatalogoExemplo, DialogoGerarAgendaNoEscritorioDeExemplo) {
  ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
  Nutilform::TnRegistroClassesEscopo registro(
      {Nutilform::DefinirClasse<TnKivDPGerarAgenda>(QStringLiteral("TnKivDPGerarAgenda"))});
  auto dialogo = Nutilform::CriarDMNovoComo<TnKivDPGerarAgenda>(QStringLiteral("TnKivDPGerarAgenda"));
  dialogo->Param(QString::fromLatin1(TnKivDPGerarAgenda::pData)).SetAsDate(Data(2026, 3, 31));
  dialogo->Executar();

  ASSERT_EQ(dialogo->ArvoreMensagens().size(), 2u);
  // the deactivated configuration has nothing to generate
  const TnNoMensagem& vazias = *dialogo->ArvoreMensagens().front();
  EXPECT_EQ(vazias.Tipo, TnTipoMensagem::tmAlerta);
  ASSERT_EQ(vazias.Filhos.size(), 1u);
  EXPECT_TRUE(vazias.Filhos.front()->Texto.startsWith(QString::number(ConfiguracaoEncerrada()) + QStringLiteral(" - ")))
      << vazias.Filhos.front()->Texto.toStdString();
  const TnNoMensagem& sucesso = *dialogo->ArvoreMensagens().back();
  EXPECT_EQ(sucesso.Tipo, TnTipoMensagem::tmSucesso);
  EXPECT_EQ(sucesso.Texto, QStringLiteral("Agenda gerada com sucesso para 4 configurações de empresas"));
  ASSERT_EQ(sucesso.Filhos.size(), 4u);
  for (const auto& filho : sucesso.Filhos)
    EXPECT_TRUE(filho->Texto.endsWith(QStringLiteral("  -  Quantidade Ocorrências Geradas: 35")))
        << filho->Texto.toStdString();
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), 4 * 35);
}

TEST_P(KivCatalogoExemplo, ConfiguracoesSaoCopiasDoProcedimentoModelo) {
  ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));

  const qint64 modelo = Numero(QStringLiteral("select ID from KIVOPROCEDIMENTOS where OWNERID is null"));
  EXPECT_EQ(Nutildb::PegarValorCampo("KIVOPROCEDIMENTOS", "NOME", "OWNERID is null").toString(),
            QString::fromUtf8(NkivExemplo::NomeProcedimentoExemplo));
  auto ds = Nutildb::ExecutarSQL(QStringLiteral(
      "select c.CODIGOEMPRESA, c.CODIGOESTAB, c.DATAATIVACAO, c.STATUS, p.OWNERID from KIVOCONFIGURACAO c "
      "join KIVOPROCEDIMENTOS p on p.ID = c.PROCEDIMENTOID order by c.CODIGOEMPRESA, c.CODIGOESTAB"));
  std::vector<std::pair<int, int>> estabs;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    estabs.emplace_back(ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger());
    EXPECT_EQ(ds->Fields(2).AsDate(), Data(2026, 1, 1));
    EXPECT_EQ(ds->Fields(3).AsInteger(), 1);
    EXPECT_EQ(ds->Fields(4).AsLargeInt(), modelo);
  }
  std::vector<std::pair<int, int>> todos = kEstabsExemplo;
  todos.push_back(kEstabEncerrado);
  EXPECT_EQ(estabs, todos);
  // the one the office no longer serves, deactivated on its first day; the others active
  EXPECT_EQ(Numero("select count(*) from KIVOCONFIGURACAO where DATADESATIVACAO is null"), 4);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOCONFIGURACAO where ID = %1 and DATADESATIVACAO = DATAATIVACAO")
                       .arg(ConfiguracaoEncerrada())),
            1);

  // 2 template flows + 5 x 2 copies; 10 template activities + 5 x 10 copies, each copy once.
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOS where OWNERID is null"), 2);
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOS where OWNERID is not null"), 10);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES where OWNERID is null"), 10);
  EXPECT_EQ(Numero("select count(distinct ID) from KIVOATIVIDADES where OWNERID is not null"), 50);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES where OWNERID is null and ESPORADICO = '1'"), 1);
  EXPECT_EQ(Numero("select count(distinct TIPOPERIODICIDADE) from KIVOATIVIDADEPERIOD"), 4);
  // every activity has a checklist of two or three items, responsible users and its default group
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES a where (select count(*) from KIVOATIVIDADECHECKLIST k "
                   "where k.ATIVIDADEID = a.ID) not in (2, 3) or not exists (select 1 from KIVOATIVIDADERESP r "
                   "where r.ATIVIDADEID = a.ID) or not exists (select 1 from KIVOATIVIDADEGRUPO g where "
                   "g.CODATIVIDADE = a.ID)"),
            0);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES where ATIVIDADETIPOID not in (select ID from "
                   "KIVOATIVIDADETIPOS) or AMBITOTIPOID not in (select ID from KIVOAMBITOTIPOS)"),
            0);
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOS where DEPARTAMENTOID not in (select ID from KIVODEPARTAMENTOS)"), 0);

  // The settings the generator reads: the sample holiday table, Saturday not a working day.
  EXPECT_EQ(Numero("select count(*) from KIVOESCRITORIOSETTING where ISSATURDAYWORKINGDAY = '0' and "
                   "TABELAFERIADOID = 1 and INTEGRARVEXTA = '0' and DIASAVENCER > 0"),
            1);

  // The ids came from the named sequences: the next value of each is above every id written.
  for (const auto& [sequencia, tabela] : std::vector<std::pair<QString, QString>>{{"GLATIVIDADES", "KIVOATIVIDADES"},
                                                                                  {"GLFLUXOS", "KIVOFLUXOS"},
                                                                                  {"GLPROCEDIMENTOS", "KIVOPROCEDIMENTOS"},
                                                                                  {"GLCONFIGURACAO", "KIVOCONFIGURACAO"},
                                                                                  {"GLAMBITOTIPOS", "KIVOAMBITOTIPOS"},
                                                                                  {"GLATIVIDADETIPOS", "KIVOATIVIDADETIPOS"},
                                                                                  {"GLDEPARTAMENTOS", "KIVODEPARTAMENTOS"}})
    EXPECT_GT(Nutilsequence::PegarProximaSequence(sequencia), Numero(QStringLiteral("select max(ID) from ") + tabela))
        << sequencia.toStdString();
}

TEST_P(KivCatalogoExemplo, SegundaChamadaNaoEscreveNada) {
  ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
  const auto antes = Contagens();
  EXPECT_FALSE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
  EXPECT_EQ(Contagens(), antes);
}

// Any catalogue row of the office's own means the catalogue is not new: the sample stays out of it.
TEST_P(KivCatalogoExemplo, CatalogoJaPreenchidoOuSemTabelaDeFeriadosNaoRecebeOExemplo) {
  const std::vector<std::pair<const char*, QStringList>> casos = {
      {"configurações do escritório",
       {"insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID) values (7, '1', 1)"}},
      {"só um tipo de atividade", {"insert into KIVOATIVIDADETIPOS (ID, NOME) values (7, 'Outro')"}},
      {"só um grupo de permissão", {"insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (7, 'Grupo')"}},
      {"sem a tabela de feriados de exemplo",
       {"delete from FERIADO where CODIGOTABFERIADO = 1", "delete from TABELAFERIADO where CODIGOTABFERIADO = 1"}},
  };
  for (const auto& [nome, sqls] : casos) {
    SCOPED_TRACE(nome);
    nDMConexao().StartTransaction();
    {
      const TnPreparacaoTeste preparacao;  // the office's own rows
      for (const QString& sql : sqls) Nutildb::ExecutarSQLDireto(sql);
    }
    const qint64 linhas = TotalLinhas();
    EXPECT_FALSE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
    EXPECT_EQ(TotalLinhas(), linhas);
    nDMConexao().RollBack();
  }
  EXPECT_EQ(TotalLinhas(), 0);
}

// A failure half-way (here the permission group, after the activities) undoes the sample's own level only: the
// caller's transaction goes on and can commit its own work.
TEST_P(KivCatalogoExemplo, FalhaNoMeioDesfazSoONivelDoExemplo) {
  TnDMConexao& con = nDMConexao();
  con.ExecuteDirect(QStringLiteral("drop table KIVOGRUPOUSUESTAB"));
  con.StartTransaction();
  // a table the sample neither writes nor looks at: the caller's own rows
  const auto doChamador = [](const char* ASql) {
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto(QString::fromUtf8(ASql));
  };
  doChamador("insert into KIVOKORVANEMENU (ID, MODULO, NOMEINTERNO) values (900, 16, 'Antes')");
  EXPECT_THROW(NkivExemplo::CriarCatalogoExemplo(con), Exception);
  doChamador("insert into KIVOKORVANEMENU (ID, MODULO, NOMEINTERNO) values (901, 16, 'Depois')");
  con.Commit();
  EXPECT_EQ(Numero("select count(*) from KIVOKORVANEMENU"), 2);
  for (const char* tabela : {"KIVODEPARTAMENTOS", "KIVOATIVIDADES", "KIVOFLUXOS", "KIVOPROCEDIMENTOS", "KIVOESCRITORIOSETTING",
                             "KIVOATIVIDADETIPOS", "KIVOGRUPOUSU", "KIVOCONFIGURACAO"})
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from ") + tabela), 0) << tabela;
}

TEST_P(KivCatalogoExemplo, SoNaConexaoDoProcesso) {
  auto outra = NovaConexao();
  EXPECT_THROW(NkivExemplo::CriarCatalogoExemplo(*outra), Exception);
  EXPECT_EQ(TotalLinhas(), 0);
}

KIV_TESTE_BANCO(KivCatalogoExemplo);
