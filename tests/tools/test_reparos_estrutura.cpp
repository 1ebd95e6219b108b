// The repairs of the old structure on a database of it: deleted template flows and activities recreated from their
// smallest-id copy under the id the copies carry, with its responsible users, files, a periodicity of its own and the
// template flows' links (never a link to a template flow of owner 0 or none); the logs of each run under names of
// their own in the user's temporary folder; the order numbers missing in a flow; a failing statement undoing it all,
// with no log left behind; the adjustment of order numbers on a database without the old structure.
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "nEstruturaAntiga.h"
#include "nFixturesModulo.h"
#include "tools/maintenance/nKivDPRecriarRegistrosOriginais_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Nfixtures::Coluna;
using Nfixtures::Despejo;
using Nfixtures::Exec;
using Nfixtures::Linhas;

// Template flow 10 and template activity 1 were deleted; their copies remain.
void EstruturaSemModelos() {
  Exec("insert into KIVODIASSEMANA (ID, DOMINGO, SABADO) values (7, 1, 1)");
  Exec("insert into KIVOPERIODICIDADES (ID, DIASEMANAID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, MESJANEIRO) values "
       "(30, 7, 4, 10, 1)");
  Exec("insert into KIVOPERIODICIDADES (ID, DIASEMANAID, TIPOPERIODICIDADE) values (31, 7, 1)");
  // flow 10's copies 20 and 22; flow 12 is a template stored with owner 0
  Exec("insert into KIVOFLUXOS (ID, DEPARTAMENTOID, OWNERID, NOME, INFORMACOES, RESPONSAVEIS) values "
       "(20, 1, 10, 'Apuração', 'da cópia 20', '1,2')");
  Exec("insert into KIVOFLUXOS (ID, DEPARTAMENTOID, OWNERID, NOME) values (22, 1, 10, 'Apuração (outra)')");
  Exec("insert into KIVOFLUXOS (ID, DEPARTAMENTOID, OWNERID, NOME) values (12, 1, 0, 'Modelo')");
  // activity 1's copies 3 and 5; activity 6 is a template stored with owner 0
  Exec("insert into KIVOATIVIDADES (ID, NOME, OWNERID, PERIODICIDADEID, PRAZOLEGAL, ATIVO, CHECKLIST, GRUPOID, "
       "ISSATURDAYWORKINGDAY) values (3, 'ICMS', 1, 30, 10, 1, '[]', 4, '0')");
  Exec("insert into KIVOATIVIDADES (ID, NOME, OWNERID, PERIODICIDADEID, ISSATURDAYWORKINGDAY) values (5, 'ICMS "
       "(outra)', 1, 31, '0')");
  Exec("insert into KIVOATIVIDADES (ID, NOME, OWNERID, ISSATURDAYWORKINGDAY) values (6, 'Modelo', 0, '0')");
  for (const char* fa : {"20, 3", "12, 3", "22, 5"})
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID) values (%1)").arg(QLatin1String(fa)));
  for (const char* r : {"20, NULL, 7", "NULL, 3, 8", "NULL, 5, 9"})
    Exec(QStringLiteral("insert into KIVORESPONSAVEIS (FLUXOID, ATIVIDADEID, FUNCIONARIOID, TIPO) values (%1, 0)")
             .arg(QLatin1String(r)));
  Exec("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (3, 700)");
}

class KivReparosEstrutura : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    TnConfiguracaoUsuario u;
    u.Codigo = 2;
    u.TodosDireitos = true;
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(u);
    FAntigo = std::make_unique<Nestruturaantiga::TnBancoAntigo>(GetParam().Tipo);
  }
  void TearDown() override {
    FAntigo.reset();
    FUsuario.reset();
    TnTesteBanco::TearDown();
  }
  TnAmbienteTeste FAmbiente;  // the user's temporary folder lies in a data folder of the test's own
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
  std::unique_ptr<Nestruturaantiga::TnBancoAntigo> FAntigo;
};

TEST_P(KivReparosEstrutura, RecriaModelosDasCopias) {
  FAntigo->Usar([] {
    EstruturaSemModelos();
    TnKivDPRecriarRegistrosOriginais dp;
    dp.DataModuleCreate();
    dp.Executar();

    // flow 10 from its smallest copy (20), a template again (owner 0), with the copy's responsible users
    EXPECT_EQ(Linhas("select ID, DEPARTAMENTOID, OWNERID, NOME, INFORMACOES, RESPONSAVEIS from KIVOFLUXOS where ID=10"),
              QStringList{"10|1|0|Apuração|da cópia 20|1,2"});
    EXPECT_EQ(Linhas("select FLUXOID, FUNCIONARIOID from KIVORESPONSAVEIS where FLUXOID=10"), QStringList{"10|7"});
    // activity 1 from copy 3: a periodicity of its own equal to 3's, its responsible users, its file, and the link
    // to the template of the flow 3 stands in (20's template 10); none to flow 12's owner 0
    const QList<qint64> periodicidade = Coluna("select PERIODICIDADEID from KIVOATIVIDADES where ID=1");
    ASSERT_EQ(periodicidade.size(), 1);
    EXPECT_NE(periodicidade[0], 30);
    EXPECT_EQ(Linhas(QStringLiteral("select DIASEMANAID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, MESJANEIRO from "
                                    "KIVOPERIODICIDADES where ID=%1")
                         .arg(periodicidade[0])),
              QStringList{"7|4|10|1"});
    EXPECT_EQ(Linhas("select NOME, OWNERID, PRAZOLEGAL, ATIVO, CHECKLIST, GRUPOID from KIVOATIVIDADES where ID=1"),
              QStringList{"ICMS|0|10|1|[]|4"});
    EXPECT_EQ(Linhas("select ATIVIDADEID, FUNCIONARIOID from KIVORESPONSAVEIS where ATIVIDADEID=1"), QStringList{"1|8"});
    EXPECT_EQ(Linhas("select ATIVIDADEID, ARQUIVOID from KIVOATIVIDADEARQ where ATIVIDADEID=1"), QStringList{"1|700"});
    EXPECT_EQ(Linhas("select FLUXOID, ATIVIDADEID from KIVOFLUXOATIVIDADES where ATIVIDADEID=1"), QStringList{"10|1"});

    // the logs of this run, in the user's own folder, each named by the message
    ASSERT_EQ(dp.Mensagens().size(), 2u);
    EXPECT_TRUE(dp.LogFluxos().startsWith(Nutil::PegarDirTemp()));
    EXPECT_NE(dp.LogFluxos(), Nutil::PegarDirTemp() + QStringLiteral("fluxos_recriados.txt"));
    EXPECT_EQ(dp.Mensagens()[0].Texto, QStringLiteral("Log fluxos recriados: ") + QDir::toNativeSeparators(dp.LogFluxos()));
    EXPECT_EQ(dp.Mensagens()[1].Texto,
              QStringLiteral("Log atividades recriadas: ") + QDir::toNativeSeparators(dp.LogAtividades()));
    EXPECT_EQ(Nfixtures::LerArquivo(dp.LogFluxos()), QByteArray("OWNERID|MID\r\n10|20\r\n"));
    const QString primeiroLog = dp.LogFluxos();

    // again: nothing missing, nothing changed; a new flow log, no activity log and no message pointing to the old one
    const QString antes = Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOATIVIDADES order by ID",
                                   "select * from KIVOFLUXOATIVIDADES order by 1, 2"});
    dp.Executar();
    EXPECT_EQ(Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOATIVIDADES order by ID",
                       "select * from KIVOFLUXOATIVIDADES order by 1, 2"}),
              antes);
    EXPECT_NE(dp.LogFluxos(), primeiroLog);
    EXPECT_TRUE(dp.LogAtividades().isEmpty());
    ASSERT_EQ(dp.Mensagens().size(), 1u);
    EXPECT_EQ(Nfixtures::LerArquivo(dp.LogFluxos()), QByteArray("OWNERID|MID\r\n"));
  });
}

TEST_P(KivReparosEstrutura, FalhaDesfazTudo) {
  FAntigo->Usar([] {
    EstruturaSemModelos();
    // the statements of the second batch fail: the flows of the first go back too
    Exec("drop table KIVORESPONSAVEIS");
    const QString antes = Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOATIVIDADES order by ID",
                                   "select * from KIVOPERIODICIDADES order by ID"});
    TnKivDPRecriarRegistrosOriginais dp;
    EXPECT_THROW(dp.Executar(), Exception);
    EXPECT_EQ(Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOATIVIDADES order by ID",
                       "select * from KIVOPERIODICIDADES order by ID"}),
              antes);
    // and no log claims the flows and activities it did not recreate
    EXPECT_TRUE(dp.LogFluxos().isEmpty());
    EXPECT_TRUE(dp.LogAtividades().isEmpty());
    EXPECT_EQ(QDir(Nutil::PegarDirTemp()).entryList(QDir::Files), QStringList());
  });
}

TEST_P(KivReparosEstrutura, AjustaClassificacoes) {
  FAntigo->Usar([] {
    for (const char* fa : {"40, 9", "40, 3", "40, 7", "40, 1", "41, 8", "41, 2"})
      Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID) values (%1)").arg(QLatin1String(fa)));
    // flow 40 holds 1, 2 and 5 (activity 7 numbered); 3 and 9 have none; flow 41 has no row at all
    for (const char* c : {"0, 40, 1, 1", "0, 40, 100, 2", "0, 40, 7, 5", "1, 40, NULL, 99"})
      Exec(QStringLiteral("insert into KIVOCLASSIFICACOES (TIPO, FLUXOID, ATIVIDADEID, VALOR) values (%1)")
               .arg(QLatin1String(c)));
    TnKivDPUtilAjustarClassifs dp;
    dp.Executar();
    EXPECT_EQ(Linhas("select FLUXOID, ATIVIDADEID, VALOR from KIVOCLASSIFICACOES where TIPO=0 order by 1, 3"),
              (QStringList{"40|1|1", "40|100|2", "40|7|5", "40|3|6", "40|9|7", "41|2|1", "41|8|2"}));
    dp.Executar();  // nothing missing now
    EXPECT_EQ(Nfixtures::Contar("select count(*) from KIVOCLASSIFICACOES"), 8);
  });
}

// A database of this program (the new structure keeps the order beside each link, and has no order table): the
// adjustment says so in Portuguese and changes nothing, instead of the database's error.
TEST_P(KivReparosEstrutura, AjustarClassificacoesSemEstruturaAntiga) {
  ASSERT_FALSE(Nutildb::TabelaExiste(QStringLiteral("KIVOCLASSIFICACOES")));
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (40, 'Apuração', 1)");
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (9, 'ICMS', 1, '0')");
  Exec("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (40, 9, 3)");
  const auto foto = [] { return Despejo({"select * from KIVOFLUXOATIVIDADES order by 1, 2"}); };
  const QString antes = foto();
  TnKivDPUtilAjustarClassifs dp;
  dp.Executar();
  ASSERT_EQ(dp.Mensagens().size(), 1u);
  EXPECT_EQ(dp.Mensagens()[0].Texto, TnKivDPUtilAjustarClassifs::MsgSemEstruturaAntiga);
  EXPECT_EQ(dp.Mensagens()[0].Tipo, TnTipoMensagem::tmAlerta);
  EXPECT_EQ(foto(), antes);
}

// This program's own structure, with copies whose templates another desktop deleted while they were copied (a
// template procedure, flow and activity gone, their company copies left): each template is recreated from its
// copy, without owner, with the copy's own rows, holding and joined as the copy is; a second run changes nothing.
TEST_P(KivReparosEstrutura, RecriaModelosNaEstruturaDoPrograma) {
  ASSERT_TRUE(Nutildb::TabelaExiste(QStringLiteral("KIVOATIVIDADERESP")));
  // the templates that stay: procedure 1 with flow 10, which holds activity 100
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (1, 'Fiscal')");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (10, 'Apuração', 1)");
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (100, 'ICMS', 1, '0')");
  // the copies: procedure 2 (of 3, gone), flows 20 (of 10) and 21 (of 11, gone), activities 200 (of 100) and 201 (of
  // 101, gone), 201 in both flows
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, INFORMACOES, OWNERID) values (2, 'Procedimento da empresa', 'cópia', 3)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (20, 'Apuração', 1, 10)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, RESPONSAVEIS, OWNERID) values (21, 'Folha', 2, '7', 11)");
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, OWNERID) values "
       "(200, 'ICMS', 1, '0', 100)");
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, PRAZOINTERNO, OWNERID) values "
       "(201, 'Férias', 1, '1', 3, 101)");
  for (const char* pf : {"2, 20, 1", "2, 21, 2"})
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1)")
             .arg(QLatin1String(pf)));
  for (const char* fa : {"20, 200, 1", "20, 201, 2", "21, 201, 1", "10, 100, 1"})
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1)")
             .arg(QLatin1String(fa)));
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (21, 7)");
  Exec("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS) values (201, 4, 10)");
  Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (201, 1, 'Conferir', 1)");
  Exec("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (201, 8)");
  const auto catalogo = [] {
    return Despejo({"select ID, NOME, INFORMACOES, OWNERID from KIVOPROCEDIMENTOS order by ID",
                    "select ID, NOME, DEPARTAMENTOID, RESPONSAVEIS, OWNERID from KIVOFLUXOS order by ID",
                    "select ID, NOME, ISSATURDAYWORKINGDAY, PRAZOINTERNO, OWNERID from KIVOATIVIDADES order by ID",
                    "select * from KIVOPROCEDIMENTOFLUXOS order by 1, 2", "select * from KIVOFLUXOATIVIDADES order by 1, 2",
                    "select * from KIVOFLUXORESP order by 1, 2", "select * from KIVOATIVIDADEPERIOD order by 1",
                    "select ATIVIDADEID, NOME from KIVOATIVIDADECHECKLIST order by 1",
                    "select * from KIVOATIVIDADERESP order by 1, 2"});
  };

  TnKivDPRecriarRegistrosOriginais dp;
  dp.DataModuleCreate();
  dp.Executar();
  EXPECT_EQ(Linhas("select ID, NOME, INFORMACOES, OWNERID from KIVOPROCEDIMENTOS where ID = 3"),
            QStringList{"3|Procedimento da empresa|cópia|"});
  EXPECT_EQ(Linhas("select ID, NOME, DEPARTAMENTOID, RESPONSAVEIS, OWNERID from KIVOFLUXOS where ID = 11"),
            QStringList{"11|Folha|2|7|"});
  EXPECT_EQ(Linhas("select ID, NOME, ISSATURDAYWORKINGDAY, PRAZOINTERNO, OWNERID from KIVOATIVIDADES where ID = 101"),
            QStringList{"101|Férias|1|3|"});
  // the copy's own rows
  EXPECT_EQ(Linhas("select CODIGOUSUARIO from KIVOFLUXORESP where FLUXOID = 11"), QStringList{"7"});
  EXPECT_EQ(Linhas("select TIPOPERIODICIDADE, CADAXDIASMESESXDIAS from KIVOATIVIDADEPERIOD where ATIVIDADEID = 101"),
            QStringList{"4|10"});
  EXPECT_EQ(Linhas("select NOME from KIVOATIVIDADECHECKLIST where ATIVIDADEID = 101"), QStringList{"Conferir"});
  EXPECT_EQ(Linhas("select CODIGOUSUARIO from KIVOATIVIDADERESP where ATIVIDADEID = 101"), QStringList{"8"});
  // the procedure holds the templates of its copy's flows, in their order; the activity joins the templates of the
  // flows its copy stands in (after what flow 10 holds); the recreated flow holds it
  EXPECT_EQ(Linhas("select FLUXOID, CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = 3 order by 2"),
            (QStringList{"10|1", "11|2"}));
  EXPECT_EQ(Linhas("select FLUXOID, ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID in (10, 11) "
                   "order by 1, 3"),
            (QStringList{"10|100|1", "10|101|3", "11|101|1"}));
  // nothing else changed; the logs name what was recreated
  EXPECT_EQ(Nfixtures::Contar("select count(*) from KIVOFLUXOATIVIDADES"), 6);
  ASSERT_EQ(dp.Mensagens().size(), 3u);
  EXPECT_EQ(Nfixtures::LerArquivo(dp.LogProcedimentos()), QByteArray("OWNERID|MID\r\n3|2\r\n"));
  EXPECT_EQ(Nfixtures::LerArquivo(dp.LogFluxos()), QByteArray("OWNERID|MID\r\n11|21\r\n"));
  EXPECT_EQ(Nfixtures::LerArquivo(dp.LogAtividades()), QByteArray("OWNERID|MID\r\n101|201\r\n"));

  const QString depois = catalogo();
  dp.Executar();
  EXPECT_EQ(catalogo(), depois);
  EXPECT_TRUE(dp.LogProcedimentos().isEmpty());
  EXPECT_TRUE(dp.LogAtividades().isEmpty());
}

// A statement the database refuses on this program's structure: nothing changed, and the user reads in Portuguese
// what could not be done, never the database's words.
TEST_P(KivReparosEstrutura, RecusaNaEstruturaDoProgramaEmPortugues) {
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, OWNERID) values "
       "(201, 'Férias', 1, '1', 101)");
  Exec("drop table KIVOATIVIDADECHECKLIST");
  const QString antes = Despejo({"select * from KIVOATIVIDADES order by ID"});
  TnKivDPRecriarRegistrosOriginais dp;
  EXPECT_EQ(Nfixtures::Erro([&] { dp.Executar(); }), TnKivDPRecriarRegistrosOriginais::MsgNaoRecriados);
  EXPECT_EQ(Despejo({"select * from KIVOATIVIDADES order by ID"}), antes);
  EXPECT_EQ(QDir(Nutil::PegarDirTemp()).entryList(QDir::Files), QStringList());
}

KIV_TESTE_BANCO(KivReparosEstrutura);

}  // namespace
