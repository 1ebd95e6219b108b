// "Adicionar Atividade Esporádica" without a window, on SQLite and PostgreSQL: the configurations a user without all
// rights is offered, the codes the date, configuration and flow keep or clear, the four checks of an execution in
// order, and the occurrences created with the answers to the list of activities that already have one on the date.
#include "app/Ndialogs_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "nFixturesEsporadica.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "occurrences/nKivDPAdicionarAtividadeEsporadica_U.h"

#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;
using namespace NkivAtividadeEsporadica;

using Nfixtures::Latin1;

class KivAtividadeEsporadica : public TnTesteDialogoEsporadico<TnKivDPAdicionarAtividadeEsporadica> {
protected:
  void Preencher(const QString& AAtividades, const QDate& AData = Data(2026, 3, 12)) {
    Digitar(pDataAtividade, AData);
    Digitar(pCodigoEmpresaConfiguracao, QStringLiteral("10"));
    Digitar(pFluxo, QString::number(kFluxoCopiaVexta));
    Digitar(pAtividades, AAtividades);
    Digitar(pCompetencia, Data(2026, 3, 1));
    P(pCodigoUsuario).SetValoresMarcados({QStringLiteral("2")});
    P(pInformacoes).SetAsString(QStringLiteral("Admissão de Ana"));
  }
  QString Ocorrencias() {
    return Despejo({"select ATIVIDADEID, DATAVENCIMENTOLEGAL, COMPETENCIA, INFORMACOES, ORIGEMOCORRENCIA, IDCHAMADO from "
                    "KIVOATIVIDADEOCORRENCIAS order by ATIVIDADEID, ID",
                    "select r.CODIGOUSUARIO from KIVOOCORRENCIARESP r order by 1"},
                   true);
  }

};

TEST_P(KivAtividadeEsporadica, ConfiguracoesDosGruposDoUsuarioUmaVezCada) {
  P(pDataAtividade).SetAsDate(Data(2026, 3, 12));
  const auto configuracoes = [&] {
    TnKivDCEmpresaConfiguracao dc;
    FDialogo->ViewModel()->FiltrarConfiguracoes(dc, false);
    QList<qint64> r;
    for (dc.nClientDataSet().First(); !dc.nClientDataSet().Eof(); dc.nClientDataSet().Next())
      r << dc.nClientDataSet().FieldByName(QStringLiteral("ID")).AsLargeInt();
    return r;
  };
  EXPECT_EQ(configuracoes(), (QList<qint64>{kConfVexta, kConfOutraEmpresa}));
  // João, in two groups that both grant company 12, and in none that grants company 13
  Grupo(2, {2}, {kFluxoVexta}, {kEmpresaVexta});
  TnUsuarioLogadoEscopo joao(TnAdministradorVexta::Usuario(2, false));
  EXPECT_EQ(configuracoes(), (QList<qint64>{kConfVexta}));
  // a configuration not yet active on the day is not offered
  Exec("update KIVOCONFIGURACAO set DATAATIVACAO = " + Literal(Data(2026, 3, 13)) + " where ID = 10");
  EXPECT_EQ(configuracoes(), QList<qint64>());
}

TEST_P(KivAtividadeEsporadica, CodigosQueADataEAsEscolhasNaoPermitemSaoLimpos) {
  Preencher(QStringLiteral("3001;3002"));
  // a new flow clears the activities; a new configuration the flow too
  P(pFluxo).SetAsString(QStringLiteral("300"), TnNotificacao::Sempre);
  EXPECT_TRUE(P(pAtividades).IsNull());
  Digitar(pAtividades, QStringLiteral("3001"));
  P(pCodigoEmpresaConfiguracao).SetAsString(QStringLiteral("10"), TnNotificacao::Sempre);
  EXPECT_TRUE(P(pFluxo).IsNull());
  EXPECT_TRUE(P(pAtividades).IsNull());
  // entering the activities without a valid flow, or the flow without a valid configuration, is refused there
  EXPECT_EQ(Erro([&] { FDialogo->DoParamEnter(P(pAtividades)); }), QStringLiteral("Informe um fluxo válido"));
  Digitar(pCodigoEmpresaConfiguracao, QStringLiteral("99"));
  EXPECT_TRUE(P(pCodigoEmpresaConfiguracao).IsNull());  // a code the look-up does not hold goes
  EXPECT_EQ(Erro([&] { FDialogo->DoParamEnter(P(pFluxo)); }), QStringLiteral("Informe uma configuração de empresa válida"));

  // the company and the establishment choose the configuration
  Digitar(pCodigoEmpresa, 12);
  Digitar(pCodigoEstab, 1);
  EXPECT_EQ(P(pCodigoEmpresaConfiguracao).GetAsString(), QStringLiteral("10"));
  Digitar(pFluxo, QStringLiteral("300"));
  Digitar(pAtividades, QStringLiteral("3001"));
  // a date before the configuration's activation clears all three when the date is left
  Digitar(pDataAtividade, Data(2025, 12, 31));
  EXPECT_TRUE(P(pCodigoEmpresaConfiguracao).IsNull());
  EXPECT_TRUE(P(pFluxo).IsNull());
  EXPECT_TRUE(P(pAtividades).IsNull());
  // without a date the configuration cannot be entered
  P(pDataAtividade).Clear();
  EXPECT_EQ(Erro([&] { FDialogo->DoParamEnter(P(pCodigoEmpresaConfiguracao)); }),
            QStringLiteral("Informe uma data de atividade"));
}

TEST_P(KivAtividadeEsporadica, QuatroConferenciasEmOrdem) {
  const QString antes = Ocorrencias();
  const struct {
    std::function<void()> Preparar;
    const char* Mensagem;
  } passos[] = {
      {[] {}, kMsgDataNaoInformada},
      {[&] { Digitar(pDataAtividade, Data(2026, 3, 12)); }, kMsgConfiguracaoNaoInformada},
      {[&] { Digitar(pCodigoEmpresaConfiguracao, QStringLiteral("10")); }, kMsgFluxoNaoInformado},
      {[&] { Digitar(pFluxo, QStringLiteral("300")); }, kMsgAtividadesNaoInformadas},
  };
  for (const auto& p : passos) {
    p.Preparar();
    EXPECT_EQ(Erro([&] { FDialogo->Executar(); }), QString::fromUtf8(p.Mensagem));
  }
  // then the framework's own: the competence is required
  Digitar(pAtividades, QStringLiteral("3001"));
  EXPECT_EQ(Erro([&] { FDialogo->Executar(); }), QStringLiteral("O parâmetro 'Competência' é obrigatório."));
  EXPECT_EQ(Ocorrencias(), antes);
  EXPECT_FALSE(FDialogo->Fechado());
}

TEST_P(KivAtividadeEsporadica, AtividadesJaExistentesNaData) {
  Preencher(QStringLiteral("3001"));
  FDialogo->Executar();
  EXPECT_TRUE(FDialogo->Fechado());
  EXPECT_EQ(FRoteiro->Mensagens().last(), QString::fromUtf8(kMsgSucessoEsporadicas));
  EXPECT_EQ(Ocorrencias(), QStringLiteral("3001|12/03/2026|01/03/2026|Admissão de Ana|1|<null>|\n--\n2|\n--\n"));

  // Three activities of which one has an occurrence on the date: the list, then the answers.
  const QString lista = QStringLiteral("As atividades abaixo já existem na data informada: \r\r3001 - Admissão");
  const struct {
    const char* Resposta;
    int Novas;
  } casos[] = {{"Cancelar", 0}, {"Ignorar", 2}, {"Gerar todas", 3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Resposta);
    Exec("delete from KIVOOCORRENCIARESP where OCORRENCIAID in (select ID from KIVOATIVIDADEOCORRENCIAS where "
         "ATIVIDADEID <> 3001)");
    Exec("delete from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID <> 3001");
    const int antes = Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS");
    FDialogo = std::make_unique<TnKivDPAdicionarAtividadeEsporadica>();
    FDialogo->Configurar();
    Preencher(QStringLiteral("3001;3002;3003"));
    FRoteiro->ResponderBotao(QString::fromUtf8(c.Resposta));
    FDialogo->Executar();
    const TnDialogoRegistrado& pergunta = FRoteiro->Registros().at(FRoteiro->Registros().size() - (c.Novas ? 2 : 1));
    EXPECT_EQ(pergunta.Texto, lista);
    EXPECT_EQ(pergunta.Botoes, (QStringList{"Ignorar", "Gerar todas", "Cancelar"}));
    EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), antes + c.Novas);
    EXPECT_EQ(FDialogo->Fechado(), c.Novas > 0);
  }
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = 3001"), 2);

  // "Ignorar" when every chosen activity is already there: nothing created, said so with the list, the dialog open;
  // when some are created, the success names the ones left out.
  const int antes = Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS");
  FDialogo = std::make_unique<TnKivDPAdicionarAtividadeEsporadica>();
  FDialogo->Configurar();
  Preencher(QStringLiteral("3001"));
  FRoteiro->ResponderBotao(QStringLiteral("Ignorar"));
  FDialogo->Executar();
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), antes);
  EXPECT_EQ(FRoteiro->Mensagens().last(), QString::fromUtf8(kMsgNenhumaEsporadicaCriada) + "3001 - Admissão");
  EXPECT_EQ(FRoteiro->Registros().back().TipoMensagem, TnMsgDlgType::mtWarning);
  EXPECT_FALSE(FDialogo->Fechado());
  Exec("delete from KIVOOCORRENCIARESP where OCORRENCIAID in (select ID from KIVOATIVIDADEOCORRENCIAS where "
       "ATIVIDADEID = 3002)");
  Exec("delete from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = 3002");
  Digitar(pAtividades, QStringLiteral("3001;3002"));
  FRoteiro->ResponderBotao(QStringLiteral("Ignorar"));
  FDialogo->Executar();
  EXPECT_EQ(FRoteiro->Mensagens().last(), QString::fromUtf8(kMsgSucessoEsporadicas) + "\r\n\r\n" +
                                              QString::fromUtf8(kMsgEsporadicasIgnoradas) + "3001 - Admissão");
  EXPECT_TRUE(FDialogo->Fechado());
}

KIV_TESTE_BANCO(KivAtividadeEsporadica);

}  // namespace
