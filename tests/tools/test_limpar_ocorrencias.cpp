// "Limpar Ocorrências da Agenda" on a real database: which occurrences the parameters select (help-desk tickets
// never, moved ones only on request, templates of flows and activities finding their copies, each occurrence counted
// once), the range check, the answer "Não" that changes nothing, and "Sim" deleting each occurrence with everything
// that hangs on it in one transaction, the stored files only when nothing else uses them.
#include "app/Ndialogs_U.h"
#include "core/nException_U.h"
#include "nFixturesRelatorios.h"
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

namespace {

using namespace Nrelatoriosteste;
using Nfixtures::Coluna;
using Nfixtures::Contar;
using Nfixtures::Exec;

class KivLimparOcorrencias : public TnTesteRelatorios {
protected:
  void SetUp() override {
    TnTesteRelatorios::SetUp();
    // the bakery's ICMS also stands in the payroll flow: its occurrences are reached twice by the selection
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 9)")
             .arg(kFluxoFolhaPadaria)
             .arg(kIcmsPadaria));
    Ocorrencia(201, kIcmsPadaria, QDate(2024, 3, 10), {}, "1");
    Ocorrencia(202, kIssPadaria, QDate(2024, 3, 12), {}, nullptr);
    Exec("update KIVOATIVIDADEOCORRENCIAS set EDITADA=1 where ID=202");
    Ocorrencia(203, kIcmsPadaria, QDate(2024, 3, 15), {}, nullptr);
    Exec("update KIVOATIVIDADEOCORRENCIAS set IDCHAMADO='T-77' where ID=203");
    Ocorrencia(204, kIcmsMercado, QDate(2024, 3, 10), {}, nullptr);
    Ocorrencia(205, kFolhaPadaria, QDate(2024, 3, 20), {}, nullptr);
    Ocorrencia(206, kIcmsPadaria, QDate(2024, 4, 10), {}, nullptr);  // outside March
    // what hangs on 201 and 205; file 901 is also the activity's, so it stays
    Exec("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) values (201, 1, 'Item', 1, '1')");
    Exec("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (201, 1)");
    Exec("insert into KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA) values (1, 201)");
    for (int arquivo : {900, 901})
      Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) values (%1, 'a.txt', %2, %3, 1)")
               .arg(arquivo)
               .arg(Nfixtures::L(QByteArray("conteudo")), DataSql(3, 1)));
    Exec("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (201, 900)");
    Exec("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (205, 901)");
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, 901)").arg(kFolhaPadaria));
    Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                        "DATAATUALIZACAO, USUARIOID) values (1, 201, 2, %1, 1)")
             .arg(DataSql(3, 5)));
  }

  static void Marco(TnKivDPLimparOcorrencias& ADp) {
    ADp.Param("pDataInicial").SetAsDate(QDate(2024, 3, 1));
    ADp.Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
    ADp.Param("pCodigoEmpresaMulti").SetAsString(QStringLiteral("1..2"));
    ADp.Param("pCodigoEstabMulti").SetAsString(QStringLiteral("1"));
  }
};

TEST_P(KivLimparOcorrencias, Selecao) {
  struct Caso {
    const char* Nome;
    std::vector<std::pair<const char*, QString>> Parametros;
    QList<qint64> Selecionadas;
  };
  const std::vector<Caso> casos{
      {.Nome = "somente sem movimento (padrão); nunca um chamado", .Parametros = {}, .Selecionadas = {201, 204, 205}},
      {.Nome = "também as movimentadas", .Parametros = {{"pSomenteSemMovimento", "0"}},
       .Selecionadas = {201, 202, 204, 205}},
      {.Nome = "uma empresa", .Parametros = {{"pCodigoEmpresaMulti", "2"}}, .Selecionadas = {204}},
      {.Nome = "uma configuração", .Parametros = {{"pCodigoConfiguracaoMulti", QString::number(kConfPadaria)}},
       .Selecionadas = {201, 205}},
      {.Nome = "fluxo modelo: as cópias", .Parametros = {{"pCodigoFluxoMulti", QString::number(kFluxoFolha)}},
       .Selecionadas = {201, 205}},
      {.Nome = "atividade modelo: as cópias", .Parametros = {{"pCodigoAtividadeMulti", QString::number(kIcms)}},
       .Selecionadas = {201, 204}},
      {.Nome = "código inicial e final iguais",
       .Parametros = {{"pCodigoOcorrenciaInicial", "204"}, {"pCodigoOcorrenciaFinal", "204"}},
       .Selecionadas = {204}},
      {.Nome = "nenhuma", .Parametros = {{"pCodigoEmpresaMulti", "3"}}, .Selecionadas = {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivDPLimparOcorrencias dp;
    dp.Configurar();
    Marco(dp);
    for (const auto& [nome, valor] : c.Parametros) dp.Param(QString::fromLatin1(nome)).SetAsString(valor);
    QList<qint64> ids = Coluna(QStringLiteral("select distinct ID from (") + dp.SelecaoOcorrencias() +
                               QStringLiteral(") S order by ID"));
    EXPECT_EQ(ids, c.Selecionadas);
    // each occurrence counted once, whichever flows reach it
    EXPECT_EQ(dp.ContarOcorrencias(), c.Selecionadas.size());
  }
}

TEST_P(KivLimparOcorrencias, FaixaDeCodigosInvertida) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnKivDPLimparOcorrencias dp;
  Marco(dp);
  dp.Param("pCodigoOcorrenciaInicial").SetAsInteger(11);
  dp.Param("pCodigoOcorrenciaFinal").SetAsInteger(10);
  try {
    dp.Executar();
    ADD_FAILURE() << "ran";
  } catch (const EnParam& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Código de ocorrência inicial deve ser inferior ao código de ocorrência final"));
  }
  EXPECT_TRUE(dialogos->Registros().empty());
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 6);
}

TEST_P(KivLimparOcorrencias, NaoDepoisSim) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnKivDPLimparOcorrencias dp;
  dp.DataModuleCreate();
  Marco(dp);
  const QString antes = Nfixtures::FotoMovimentacao();
  dialogos->ResponderBotao(QStringLiteral("Não"));
  dp.Executar();
  ASSERT_EQ(dialogos->Registros().size(), 1u);
  EXPECT_TRUE(dialogos->Registros()[0].Texto.startsWith(
      QStringLiteral("Atenção! Ao executar essa rotina, serão excluídas 3 ocorrências de acordo com os parâmetros")));
  EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
  EXPECT_TRUE(dp.Mensagens().empty());

  dialogos->ResponderBotao(QStringLiteral("Sim"));
  dp.Executar();
  ASSERT_EQ(dp.Mensagens().size(), 1u);
  EXPECT_EQ(dp.Mensagens()[0].Texto, QStringLiteral("3 ocorrência(s) removida(s) com sucesso"));
  EXPECT_EQ(Coluna("select ID from KIVOATIVIDADEOCORRENCIAS order by ID"), (QList<qint64>{202, 203, 206}));
  for (const char* tabela : {"KIVOOCORRENCIACHECKLIST", "KIVOOCORRENCIARESP", "KIVOOCORRENCIAARQ",
                             "KIVOOCORRENCIAHISTORICOS"})
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))), 0) << tabela;
  EXPECT_EQ(Contar("select count(*) from KIVOOCORRENCIAPESQUISA"), 0);
  EXPECT_EQ(Coluna("select ID from KIVOARQUIVOS order by ID"), QList<qint64>{901});

  // nothing left to delete
  dp.Executar();
  EXPECT_EQ(dp.Mensagens().back().Texto, QStringLiteral("Não constam ocorrências para os filtros informados"));
}

// A failing statement takes back the whole deletion.
TEST_P(KivLimparOcorrencias, FalhaDesfazTudo) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnKivDPLimparOcorrencias dp;
  Marco(dp);
  const QString antes = Nfixtures::FotoMovimentacao();
  // the last statement (the stored files' purge) fails: their table is renamed away under the job
  dialogos->ResponderBotao(QStringLiteral("Sim"));
  Exec("alter table KIVOARQUIVOS rename to KIVOARQUIVOSFORA");
  EXPECT_THROW(dp.Executar(), Exception);
  Exec("alter table KIVOARQUIVOSFORA rename to KIVOARQUIVOS");
  EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
}

KIV_TESTE_BANCO(KivLimparOcorrencias);

}  // namespace
