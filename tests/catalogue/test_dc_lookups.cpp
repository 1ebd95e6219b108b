// The look-ups of company configurations, flows and activities: their SQL (compared without white space), opening
// empty yet naming the codes asked for, refreshing, ids refused before any SQL is made, and their rows on the sample
// office for the administrator and for staff outside every permission group.
#include "app/nConfiguracaoUsuario_U.h"
#include "catalogue/nKivDCConsultas_U.h"
#include "catalogue/nKivDCLookups_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QRegularExpression>

namespace {

// Strips white space and folds case, so "pfu.CODIGOUSUARIO= 7" and "PFU.CODIGOUSUARIO=7" compare
// equal. The argument is taken by value because remove and the assignment-free chain work on that
// copy, leaving the caller's text intact.
QString SemEspacos(QString ASql) { return ASql.remove(QRegularExpression(QStringLiteral("\\s"))).toUpper(); }

// Builds the user a test logs in through TnUsuarioLogadoEscopo. The code is what the permission
// join compares with CODIGOUSUARIO.
TnConfiguracaoUsuario Usuario(int ACodigo, bool ATodos) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.TodosDireitos = ATodos;
  return u;
}

class DCLookups : public TnTesteBanco {
protected:
  // The order matters: the connection comes first, then the clock, then the office, then the
  // catalogue built on it. A failed ASSERT here ends SetUp, and GoogleTest then skips the test
  // body.
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Fixed before the sample is created, so that whatever it derives from the current date comes
    // out the same on each run.
    Nutil::FixarRelogio(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
    FConfig = Nfixtures::Numero("select min(ID) from KIVOCONFIGURACAO");
  }
  // Reads the names in the dataset's own order, so comparing two results also compares their
  // order. It moves the cursor and leaves it past the last row.
  static QStringList Nomes(TnDMClientDataSet& ADM) {
    QStringList r;
    TnClientDataSet& c = ADM.nClientDataSet();
    for (c.First(); !c.Eof(); c.Next()) r << c.FieldByName("NOME").AsString();
    return r;
  }
  // The lowest configuration id of the sample, read afresh for each test rather than written into
  // it as a number.
  qint64 FConfig = 0;
};
KIV_TESTE_BANCO(DCLookups);

TEST_P(DCLookups, SqlDosFiltros) {
  // The same staff user serves every case, and its code 7 reappears in the permission join below.
  // What separates the administrator's case from the staff one is therefore the flag passed to the
  // filter, not the user logged in.
  TnUsuarioLogadoEscopo staff(Usuario(7, false));
  const QString flx = "Select t_t.ID,t_t.NOME, t_t.OWNERID FROM KIVOFLUXOS t_t ";
  // Grouping by all selected columns keeps one row per flow when the joins match it several times,
  // for example through two activities or two permission groups.
  const QString grp = " group by T_T.ID,T_T.NOME,T_T.OWNERID  ORDER BY T_T.id";
  // The permission is looked up by OWNERID, the flow a copy was made from, so a group that holds
  // the template reaches its copies. A flow with a null OWNERID never matches this join.
  const QString perm = " join KIVOGRUPOUSUFLUXO pef on pef.fluxoid=t_t.OWNERID  join KIVOGRUPOUSUUSUARIO pfu on "
                       "pfu.CODKGRUPOUSU = pef.CODIGOGRUPOUSUARIO and pfu.CODIGOUSUARIO= 7";
  const QString atv = "Select t_t.ID,t_t.NOME, t_t.OWNERID FROM KIVOATIVIDADES t_t ";
  // The %1 marks where the permission join goes, between the procedure's join and the
  // configuration's. A case fills it with a blank or with perm; the position counts, since the
  // whole text is compared.
  const QString conf = " join kivoprocedimentofluxos pf on pf.fluxoid=t_t.id " + QStringLiteral("%1") +
                       " join kivoconfiguracao c on c.procedimentoid=pf.procedimentoid and c.id=42 join "
                       "kivofluxoatividades fa on fa.fluxoid=t_t.ID  join kivoatividades a on a.id=fa.atividadeid and "
                       "a.esporadico='1'";
  // Each case holds a function, not a finished text, so the SQL is built inside the loop under its
  // own trace. Every function makes a new look-up, and no filter carries over from the case
  // before.
  struct Caso {
    const char* Nome;
    std::function<QString()> Sql;
    QString Esperado;
  };
  // The blanks in the arguments are deliberate: " 42 " must come out as c.id=42, and a flow list
  // of " " must count as no list, leaving only the procedure's join. The interval case calls the
  // same FilterInterval as its expectation, so it pins where the condition goes, not how it is
  // written.
  const std::vector<Caso> casos = {
      {"configuração, administrador", [] { TnKivDCFluxo f; f.FiltrarConfiguracao("42", true, false); return f.SqlAtual(); },
       flx + conf.arg(" ") + grp},
      {"configuração, staff, chamado", [] { TnKivDCFluxo f; f.FiltrarConfiguracao(" 42 ", false, true); return f.SqlAtual(); },
       flx + conf.arg(perm) +
           " join kivoatividades ow on ow.id=a.ownerid and  OW.IDTIPODOCUMENTOVEXTA IS NOT NULL " + grp},
      {"procedimento", [] { TnKivDCFluxo f; f.FiltrarProc("3", false); return f.SqlAtual(); },
       flx + " join kivoprocedimentofluxos pf on pf.fluxoid=t_t.id and pf.procedimentoid= 3" + perm + grp},
      {"modelos do procedimento", [] { TnKivDCFluxo f; f.FiltrarProcOwner("3", false); return f.SqlAtual(); },
       flx + " join kivoprocedimentofluxos pf on pf.fluxoid=t_t.id and pf.procedimentoid= 3 where t_t.ownerid is null " + grp},
      {"modelos sem procedimento", [] { TnKivDCFluxo f; f.FiltrarProcOwner("", true); return f.SqlAtual(); },
       flx + " where t_t.ownerid is null " + grp},
      {"esporádicas", [] { TnKivDCAtividade a; a.FiltrarEsporadicas(101); return a.SqlAtual(); },
       atv + "  join kivofluxoatividades fa on fa.atividadeid=t_t.id and fa.fluxoid=101 where t_t.esporadico='1' ORDER BY t_t.ID"},
      {"chamado", [] { TnKivDCAtividade a; a.FiltrarVexta(101); return a.SqlAtual(); },
       atv + " join kivofluxoatividades fa on fa.atividadeid=t_t.id and fa.fluxoid=101 JOIN KIVOATIVIDADES OW ON "
             "OW.ID=T_T.OWNERID where OW.IDTIPODOCUMENTOVEXTA IS NOT NULL ORDER BY t_t.ID"},
      {"sem fluxos nem procedimento", [] { TnKivDCAtividade a; a.FiltrarOuOwner("", " "); return a.SqlAtual(); },
       atv + " where t_t.ownerid is null ORDER BY t_t.ID"},
      {"fluxo em branco com procedimento", [] { TnKivDCAtividade a; a.FiltrarOuOwner(" ", "12"); return a.SqlAtual(); },
       atv + " join kivofluxoatividades fa on fa.atividadeid=t_t.id  join kivoprocedimentofluxos pf on "
             "pf.fluxoid=fa.fluxoid and pf.procedimentoid=12 ORDER BY t_t.ID"},
      {"lista de fluxos", [] { TnKivDCAtividade a; a.FiltrarOuOwner("101;103..104", ""); return a.SqlAtual(); },
       atv + " join kivofluxoatividades fa on fa.atividadeid=t_t.id  and " +
           Nutilinclusao::FilterInterval("fa.fluxoid", "101;103..104") + " ORDER BY t_t.ID"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString sql = c.Sql();
    EXPECT_EQ(SemEspacos(sql), SemEspacos(c.Esperado));
    // Looks at the raw text because the pattern needs the white space. It also catches what the
    // comparison above can't: if FilterInterval returned nothing, the expected text would end in
    // the same dangling "and" and both would still match.
    EXPECT_FALSE(sql.contains(QRegularExpression("and\\s+ORDER", QRegularExpression::CaseInsensitiveOption)));
  }
}

TEST_P(DCLookups, IdsQueNaoSaoNumerosSaoRecusadosAntesDoSql) {
  // Covers plain text, an added condition, a second statement, one bad item in a list and a stray
  // bracket. An empty id is refused for a configuration, while FiltrarProcOwner and FiltrarOuOwner
  // accept one as "no procedure".
  const std::vector<std::function<void()>> chamadas = {
      [] { TnKivDCFluxo f; f.FiltrarConfiguracao("1 or 1=1", true, false); },
      [] { TnKivDCFluxo f; f.FiltrarConfiguracao("", true, false); },
      [] { TnKivDCFluxo f; f.FiltrarProc("1; drop table KIVOFLUXOS", true); },
      [] { TnKivDCFluxo f; f.FiltrarProcOwner("x", true); },
      [] { TnKivDCAtividade a; a.FiltrarOuOwner("1;x", ""); },
      [] { TnKivDCAtividade a; a.FiltrarOuOwner("", "3)"); },
  };
  for (size_t i = 0; i < chamadas.size(); ++i) {
    SCOPED_TRACE(i);
    const QString erro = Nfixtures::Erro(chamadas[i]);
    EXPECT_FALSE(erro.isEmpty());
  }
  // Reading the table after the "drop table" case shows that it still exists and still has rows.
  EXPECT_GT(Nfixtures::Numero("select count(*) from KIVOFLUXOS"), 0);
}

TEST_P(DCLookups, AbremVaziosEORefreshLembraOFiltro) {
  TnUsuarioLogadoEscopo adm(Usuario(0, true));
  TnKivDCFluxo fluxo;
  fluxo.DataModuleCreate();
  fluxo.Configurar();
  EXPECT_EQ(fluxo.nClientDataSet().RecordCount(), 0);
  // With no filter set yet, a refresh must leave the look-up empty rather than list every flow.
  fluxo.Refresh();
  EXPECT_EQ(fluxo.nClientDataSet().RecordCount(), 0);
  EXPECT_EQ(fluxo.ClasseFormConsulta, "TnFrmConGridInativo");

  TnKivDCEmpresaConfiguracao conf;
  conf.Configurar();
  EXPECT_EQ(conf.nClientDataSet().RecordCount(), 0);
  // Here the caller supplies the whole SELECT. Its joins are inner ones, so the count below
  // matches only while each configuration has its company and establishment.
  conf.Carregar("select c.ID ,e.codigoempresa ,e.nomeempresa ,es.codigoestab ,es.nomeestab ,es.apelidoestab "
                ",es.nomefantasia ,c.DATADESATIVACAO, c.procedimentoid from kivoconfiguracao c join empresa e on "
                "e.codigoempresa=c.CODIGOEMPRESA join estab es on es.codigoempresa=e.codigoempresa and "
                "es.codigoestab=c.codigoestab order by c.id");
  EXPECT_EQ(conf.nClientDataSet().RecordCount(), Nfixtures::Numero("select count(*) from KIVOCONFIGURACAO"));

  // the filter runs again on refresh and sees new rows...
  fluxo.FiltrarProcOwner("", true);
  const int modelos = fluxo.nClientDataSet().RecordCount();
  ASSERT_GT(modelos, 0);
  // The new flow has no OWNERID, which makes it a template and so a row of the filter set above:
  // one more after the refresh.
  Nfixtures::Exec("INSERT INTO KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) VALUES (90001, 'Novo modelo', 1)");
  fluxo.Refresh();
  EXPECT_EQ(fluxo.nClientDataSet().RecordCount(), modelos + 1);
  // ...but a filter that found nothing is forgotten
  TnKivDCAtividade atividade;
  // Flow 90001 was inserted a moment ago and has no activities, so this filter is sure to find
  // nothing.
  atividade.FiltrarEsporadicas(90001);
  EXPECT_EQ(atividade.nClientDataSet().RecordCount(), 0);
  const qint64 esporadica = Nfixtures::Numero("select min(ID) from KIVOATIVIDADES where OWNERID is null");
  // This link and the update after it make the earlier filter match one row. A look-up that still
  // remembered it would show 1 after the refresh, so the 0 below proves it was dropped.
  Nfixtures::Exec(QStringLiteral("INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) VALUES "
                                 "(90001, %1, 1)").arg(esporadica));
  Nfixtures::Exec(QStringLiteral("UPDATE KIVOATIVIDADES SET ESPORADICO = '1' WHERE ID = %1").arg(esporadica));
  atividade.Refresh();
  EXPECT_EQ(atividade.nClientDataSet().RecordCount(), 0);
  // Tells the two reasons for an empty result apart: no statement is kept, as opposed to one that
  // ran and found nothing.
  EXPECT_TRUE(atividade.SqlAtual().isEmpty());
}

// A look-up that opens empty still names the codes a field holds (the agenda's filters show the names under them),
// and the flows' look-up names each flow's department under a caller's condition on its own columns.
TEST_P(DCLookups, NomeiamOsCodigos) {
  TnUsuarioLogadoEscopo adm(Usuario(0, true));
  const QString modelos = QStringLiteral(" from KIVOFLUXOS where OWNERID is null");
  const qint64 primeiro = Nfixtures::Numero("select min(ID)" + modelos);
  TnKivDCFluxo fluxo;
  fluxo.Configurar();
  ASSERT_EQ(fluxo.nClientDataSet().RecordCount(), 0);
  fluxo.FetchRegistros(Nutilinclusao::FilterInterval("ID", QString::number(primeiro)));
  EXPECT_EQ(Nomes(fluxo), Nfixtures::Linhas("select NOME" + modelos + " and ID = " + QString::number(primeiro)));
  const qint64 atividade = Nfixtures::Numero("select min(ID) from KIVOATIVIDADES where OWNERID is null");
  TnKivDCAtividade atividades;
  atividades.Configurar();
  ASSERT_EQ(atividades.nClientDataSet().RecordCount(), 0);
  atividades.FetchRegistros(Nutilinclusao::FilterInterval("ID", QString::number(atividade)));
  EXPECT_EQ(Nomes(atividades), Nfixtures::Linhas("select NOME from KIVOATIVIDADES where ID = " + QString::number(atividade)));

  TnKivDCKIVOFLUXOS fluxos;
  fluxos.Configurar();
  // The condition says plain ID although flows and departments both have such a column. The
  // look-up has to apply it to the flow's.
  fluxos.FetchRegistros("ID not in (" + QString::number(primeiro) + ")");
  QStringList departamentos;
  TnClientDataSet& c = fluxos.nClientDataSet();
  for (c.First(); !c.Eof(); c.Next())
    departamentos << c.FieldByName("NOME").AsString() + '|' + c.FieldByName("NOMEDEPARTAMENTO").AsString();
  // Linhas joins the columns of a row with "|", the form built in the loop above. The order by
  // f.ID makes the look-up's row order part of the check.
  EXPECT_EQ(departamentos, Nfixtures::Linhas("select f.NOME, d.DESCRDPTOESCRIT from KIVOFLUXOS f join KIVODEPARTAMENTOS "
                                             "d on d.ID = f.DEPARTAMENTOID where f.OWNERID is null and f.ID <> " +
                                             QString::number(primeiro) + " order by f.ID"));
  // Without this, two empty lists would pass as equal.
  EXPECT_FALSE(departamentos.isEmpty());
}

// "Gerar Agenda" narrows the configurations' look-up by the chosen companies and establishments, naming the columns
// as the look-up shows them.
TEST_P(DCLookups, ConfiguracoesFiltradasPorEmpresaEFilial) {
  const qint64 empresa = Nfixtures::Numero("select CODIGOEMPRESA from KIVOCONFIGURACAO where ID = " + QString::number(FConfig));
  const qint64 estab = Nfixtures::Numero("select CODIGOESTAB from KIVOCONFIGURACAO where ID = " + QString::number(FConfig));
  TnKivDCKIVOCONFIGURACAO conf;
  conf.Configurar();
  // Unlike the flows and activities look-ups, this one lists all its rows as soon as it is
  // configured.
  EXPECT_EQ(conf.nClientDataSet().RecordCount(), Nfixtures::Numero("select count(*) from KIVOCONFIGURACAO"));
  conf.FetchRegistros(Nutilinclusao::FilterInterval("CODIGOEMPRESA", QString::number(empresa)));
  EXPECT_GT(conf.nClientDataSet().RecordCount(), 0);
  EXPECT_EQ(conf.nClientDataSet().RecordCount(),
            Nfixtures::Numero("select count(*) from KIVOCONFIGURACAO where CODIGOEMPRESA = " + QString::number(empresa)));
  conf.FetchRegistros(Nutilinclusao::FilterInterval("CODIGOEMPRESA", QString::number(empresa)) + " and " +
                      Nutilinclusao::FilterInterval("CODIGOESTAB", QString::number(estab)));
  // Company and establishment together must single out one configuration, so the sample can hold
  // just one for this pair.
  ASSERT_EQ(conf.nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(conf.nClientDataSet().FieldByName("ID").AsLargeInt(), FConfig);
  EXPECT_FALSE(conf.nClientDataSet().FieldByName("NOMEEMPRESA").AsString().isEmpty());
}

TEST_P(DCLookups, NoEscritorioExemploPorUsuario) {
  const QString id = QString::number(FConfig);
  // Kept outside the blocks because João's rows are compared with it later. Each block logs in its
  // own user for as long as its scope object lives.
  QStringList doAdm;
  {
    TnUsuarioLogadoEscopo adm(Usuario(0, true));
    TnKivDCFluxo f;
    f.FiltrarConfiguracao(id, true, false);
    doAdm = Nomes(f);
    EXPECT_FALSE(doAdm.isEmpty());
    // templates: the same rows whatever the flag
    TnKivDCFluxo m1, m2;
    m1.FiltrarProcOwner("", true);
    m2.FiltrarProcOwner("", false);
    EXPECT_EQ(Nomes(m1), Nomes(m2));
    // every template activity, and those of one procedure
    TnKivDCAtividade a;
    a.FiltrarOuOwner(" ", "");
    EXPECT_EQ(a.nClientDataSet().RecordCount(),
              Nfixtures::Numero("select count(*) from KIVOATIVIDADES where OWNERID is null"));
    const qint64 proc = Nfixtures::Numero("select PROCEDIMENTOID from KIVOCONFIGURACAO where ID = " + id);
    a.FiltrarOuOwner("", QString::number(proc));
    // Neither side removes duplicates: an activity used by two flows of the procedure counts twice
    // in the look-up and twice here.
    EXPECT_EQ(a.nClientDataSet().RecordCount(),
              Nfixtures::Numero(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES fa join KIVOPROCEDIMENTOFLUXOS "
                                               "pf on pf.FLUXOID = fa.FLUXOID where pf.PROCEDIMENTOID = %1").arg(proc)));
  }
  {
    // João is staff inside the sample's permission group: he sees what the administrator sees
    TnUsuarioLogadoEscopo joao(Usuario(2, false));
    TnKivDCFluxo f;
    f.FiltrarConfiguracao(id, false, false);
    // Holds while João's group covers the template of each flow the administrator sees; a flow
    // added to the sample without that permission breaks it.
    EXPECT_EQ(Nomes(f), doAdm);
  }
  {
    // staff outside every permission group sees none of the configuration's flows
    TnUsuarioLogadoEscopo fora(Usuario(7, false));
    TnKivDCFluxo f;
    f.FiltrarConfiguracao(id, false, false);
    // User 7 belongs to no group, so the inner join on the group's users drops every row.
    EXPECT_EQ(f.nClientDataSet().RecordCount(), 0);
  }
}

}  // namespace
