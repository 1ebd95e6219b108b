// The saved-filter manager over a dialog declared as the agenda window: a configuration built from the filter
// parameters and the grid (visible columns left to right with their sorting, grouping in level order, the names
// earlier versions stored), applied back to a dialog left in another state, and the whole loop through the store
// on SQLite and PostgreSQL.
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "agenda/nKivGerenciadorConfiguracaoAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/nException_U.h"
#include "nDialogoAgendaTeste.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

using namespace NkivAgendaParametros;

namespace {

TnConfiguracaoUsuario Usuario(int ACodigo) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  return u;
}

struct TnAgenda : TnDialogoAgendaTeste {
  TnKivGerenciadorConfiguracaoAgenda Gerenciador{DP, View};

  // A filter and a layout a user could have built: grouped by STATUS and then by ATIVIDADE (which stands before
  // STATUS among the columns), ATIVIDADE sorted descending, ID ascending, VENCLEGAL shown after ID.
  void Preencher() {
    P(pVencimento).SetAsString("1");
    P(pDataInicial).SetAsDate(QDate(2026, 3, 1));
    P(pDataFinal).SetAsDate(QDate(2026, 3, 31));
    P(pCompetenciaInicial).SetAsDate(QDate(2025, 12, 1));
    P(pQuantidadeDias).SetAsInteger(7);
    P(pCodigoEmpresa).SetAsString("10");
    P(pCodigoEstab).SetAsString("2");
    P(pProcedimento).SetAsString("5000000001");
    P(pDepartamento).SetAsString("3");
    P(pSituacao).SetAsString("0;3");
    P(pSomenteAtividadesReabertas).SetAsString("1");
    P(pCodigoUsuario).SetAsString("1;3");
    P(pAtividades).SetAsString("6000000001;6000000003..6000000004");
    P(pFluxos).SetAsString("7");
    P(pOcorrencia).SetAsString("1..20");
    P(pStatusAtendimento).SetAsString("1;5");
    View->SetVisibleColumn("VENCLEGAL", true);
    View->SetColumnPosition("VENCLEGAL", 2);
    View->SetGroupColumn("STATUS", true);
    View->SetGroupColumn("ATIVIDADE", true);
    View->SetSortDirectionColumn("ATIVIDADE", "desc");
    View->SetSortDirectionColumn("ID", "asc");
  }
};

const QStringList kVisiveisPreenchidos{"ColCheckBox",
                                       "Id:asc",
                                       "VencimentoLegal",
                                       "Atividade.Nome:desc",
                                       "FluxoDescricao",
                                       "ResponsavelExecucaoListDescr",
                                       "Empresa.DescricaoPadrao",
                                       "StatusDescription",
                                       "VencimentoEmDescription",
                                       "Classificacao",
                                       "STATUSDOCUMENTOS",
                                       "ColAcoes"};

}  // namespace

class KivGerenciadorConfiguracaoAgenda : public ::testing::Test {
protected:
  TnUsuarioLogadoEscopo FUsuario{Usuario(4)};
};

TEST_F(KivGerenciadorConfiguracaoAgenda, ConfiguracaoDosParametrosEDaGrade) {
  TnAgenda a;
  a.Preencher();
  EXPECT_EQ(a.View->GetGroupColumns(), (QStringList{"ATIVIDADE", "STATUS"}));  // column order
  EXPECT_EQ(NiveisAgrupamentoGrid(a.DP), (QStringList{"STATUS", "ATIVIDADE"}));  // level order

  const auto c = a.Gerenciador.BuildConfiguracao();
  EXPECT_EQ(c->ID, 0);
  EXPECT_TRUE(c->DESCRICAO.isEmpty() && c->PASTA.isEmpty() && c->FuncionariosAcesso.isEmpty());
  EXPECT_EQ(c->FUNCIONARIOID, 4);
  EXPECT_EQ(c->OPCAOFILTRODATA, 0);
  EXPECT_EQ(c->DATAINICIAL, QDate(2026, 3, 1));
  EXPECT_EQ(c->DATAFINAL, QDate(2026, 3, 31));
  EXPECT_EQ(c->QTDEDIASLISTARATIVSVENCIMENTO, 7);
  EXPECT_EQ(c->EMPRESAID, 10);
  EXPECT_EQ(c->ESTABID, 2);
  EXPECT_EQ(c->PROCEDIMENTOID, 5000000001LL);
  EXPECT_EQ(c->DEPARTAMENTOID, 3);
  EXPECT_TRUE(c->SITUACAOPENDENTE);
  EXPECT_FALSE(c->SITUACAOEMATRASO);
  EXPECT_FALSE(c->SITUACAOCONCLUIDANOPRAZO);
  EXPECT_TRUE(c->SITUACAOCONCLUIDAEMATRASO);
  EXPECT_TRUE(c->SOMENTEATVIDADESREABERTAS);
  EXPECT_TRUE(c->FILTRARVENCIMENTOINTERNO);
  EXPECT_EQ(c->Funcionarios, (QList<int>{1, 3}));
  EXPECT_EQ(c->Atividades, (QList<qint64>{6000000001LL, 6000000003LL, 6000000004LL}));
  EXPECT_EQ(c->Fluxos, QList<qint64>{7});
  EXPECT_EQ(c->CODIGOOCORRENCIA, "1..20");
  EXPECT_EQ(c->COLUNAAGRUPAMENTOLIST, (QStringList{"StatusDescription", "Atividade.Nome"}));
  EXPECT_EQ(c->COLUNAVISIVELLIST, kVisiveisPreenchidos);
  const bool atendimento[] = {c->STATUSATENDNOVO, c->STATUSATENDEMANALISE, c->STATUSATENDCONCLUIDO,
                              c->STATUSATENDCANCELADO, c->STATUSATENDRESPONDIDO, c->STATUSATENDPRESCRITO};
  EXPECT_EQ(QList<bool>(std::begin(atendimento), std::end(atendimento)),
            (QList<bool>{false, true, false, false, false, true}));

  // By competence the dates come from the competence parameters.
  a.P(pOpcaoFiltroDatas).SetAsString("2");
  a.P(pCompetenciaFinal).SetAsDate(QDate(2026, 2, 14));
  const auto porCompetencia = a.Gerenciador.BuildConfiguracao();
  EXPECT_EQ(porCompetencia->OPCAOFILTRODATA, 2);
  EXPECT_EQ(porCompetencia->DATAINICIAL, QDate(2025, 12, 1));
  EXPECT_EQ(porCompetencia->DATAFINAL, QDate(2026, 2, 1));

  // The filter takes lists of companies and establishments; a saved configuration keeps one of each, so a list is
  // refused naming its field, and nothing is built.
  for (const auto& [param, caption] : {std::pair{pCodigoEmpresa, "Empresas"}, std::pair{pCodigoEstab, "Filiais"}}) {
    SCOPED_TRACE(param);
    a.P(param).SetAsString("2;5..9");
    try {
      (void)a.Gerenciador.BuildConfiguracao();
      ADD_FAILURE() << "salvou uma lista";
    } catch (const EnParam& e) {
      EXPECT_EQ(e.ParamName(), Latin1(param));
      EXPECT_EQ(e.Message(), QStringLiteral("Um filtro salvo guarda um código só em '%1', e este tem \"2;5..9\". "
                                            "Deixe um código para salvá-lo.")
                                 .arg(Latin1(caption)));
    }
    a.P(param).SetAsString(" 7 ");
    EXPECT_EQ(param == pCodigoEmpresa ? a.Gerenciador.BuildConfiguracao()->EMPRESAID
                                      : a.Gerenciador.BuildConfiguracao()->ESTABID,
              7);
  }

  // A malformed list is the parameter's error, not an empty filter.
  a.P(pAtividades).SetAsString("12;abc");
  EXPECT_THROW(a.Gerenciador.BuildConfiguracao(), Exception);
}

TEST_F(KivGerenciadorConfiguracaoAgenda, AplicarDevolveParametrosColunasGruposEOrdenacao) {
  TnAgenda origem;
  origem.Preencher();
  const auto c = origem.Gerenciador.BuildConfiguracao();

  // Another window left in another state: other filter, other columns, other grouping and sorting.
  TnAgenda destino;
  destino.P(pVencimento).SetAsString("0");
  destino.P(pOcorrencia).SetAsString("99");
  destino.P(pSituacao).SetAsString("1;2");
  destino.P(pCompetenciaFinal).SetAsDate(QDate(2024, 5, 1));
  destino.View->SetGroupColumn("FLUXO", true);
  destino.View->SetGroupColumn("ATIVIDADE", true);
  destino.View->SetSortDirectionColumn("FLUXO", "asc");
  destino.View->SetSortDirectionColumn("ID", "desc");
  destino.View->SetVisibleColumn("PROCEDIMENTO", true);
  destino.View->SetSortDirectionColumn("PROCEDIMENTO", "desc");  // a column the saved filter does not show
  destino.View->SetColumnPosition("MOVIMENTAR", 0);
  QStringList alterados;
  destino.DP.OnParamChange = [&](TnParam& AParam) { alterados << AParam.Nome(); };

  destino.Gerenciador.AplicarConfiguracao(*c);
  // Every parameter written through the window's change handling.
  for (const char* p : {pVencimento, pOpcaoFiltroDatas, pDataInicial, pDataFinal, pSituacao, pCodigoUsuario,
                        pStatusAtendimento})
    EXPECT_TRUE(alterados.contains(Latin1(p))) << p;
  EXPECT_EQ(destino.P(pVencimento).GetAsString(), "1");
  EXPECT_EQ(destino.P(pOpcaoFiltroDatas).GetAsString(), "0");
  EXPECT_EQ(destino.P(pDataInicial).Value(), QVariant(QDate(2026, 3, 1)));
  EXPECT_EQ(destino.P(pDataFinal).Value(), QVariant(QDate(2026, 3, 31)));
  EXPECT_EQ(destino.P(pCompetenciaFinal).GetAsDate(), QDate(2024, 5, 1));  // not the filter's kind: untouched
  EXPECT_EQ(destino.P(pQuantidadeDias).GetAsInteger(), 7);
  EXPECT_EQ(destino.P(pCodigoEmpresa).GetAsString(), "10");
  EXPECT_EQ(destino.P(pCodigoEstab).GetAsString(), "2");
  EXPECT_EQ(destino.P(pProcedimento).GetAsString(), "5000000001");
  EXPECT_EQ(destino.P(pDepartamento).GetAsString(), "3");
  EXPECT_EQ(destino.P(pSituacao).GetAsString(), "0;3");
  EXPECT_EQ(destino.P(pSomenteAtividadesReabertas).GetAsString(), "1");
  EXPECT_EQ(destino.P(pCodigoUsuario).GetAsString(), "1;3");
  EXPECT_EQ(destino.P(pAtividades).GetAsString(), "6000000001;6000000003;6000000004");
  EXPECT_EQ(destino.P(pFluxos).GetAsString(), "7");
  EXPECT_EQ(destino.P(pOcorrencia).GetAsString(), "1..20");
  EXPECT_EQ(destino.P(pStatusAtendimento).GetAsString(), "1;5");

  EXPECT_EQ(destino.View->GetVisibleColumns(), origem.View->GetVisibleColumns());
  EXPECT_EQ(NiveisAgrupamentoGrid(destino.DP), (QStringList{"STATUS", "ATIVIDADE"}));
  EXPECT_EQ(destino.View->GetSortDirectionColumn("ATIVIDADE"), "desc");
  EXPECT_EQ(destino.View->GetSortDirectionColumn("ID"), "asc");
  EXPECT_EQ(destino.View->GetSortDirectionColumn("VENCLEGAL"), "");
  EXPECT_EQ(destino.View->GetSortDirectionColumn("FLUXO"), "");  // listed without direction: sort removed
  EXPECT_FALSE(destino.View->ColumnIsVisible("PROCEDIMENTO"));
  // the saved sort whole, in its order, and nothing of the one the window had
  EXPECT_EQ(destino.View->GetSortDirectionColumn("PROCEDIMENTO"), "");
  QStringList ordem;
  for (const auto& [coluna, direcao] : destino.DP.GetGerenteGrid()->Ordenacao()) ordem << coluna.toUpper();
  EXPECT_EQ(ordem, (QStringList{"ID", "ATIVIDADE"}));

  // Built again, the applied window gives the same configuration.
  const auto deNovo = destino.Gerenciador.BuildConfiguracao();
  EXPECT_EQ(deNovo->COLUNAVISIVELLIST, c->COLUNAVISIVELLIST);
  EXPECT_EQ(deNovo->COLUNAAGRUPAMENTOLIST, c->COLUNAAGRUPAMENTOLIST);
  EXPECT_EQ(deNovo->Atividades, c->Atividades);
}

TEST_F(KivGerenciadorConfiguracaoAgenda, CasosDaAplicacao) {
  struct Caso {
    const char* Nome;
    QStringList Visiveis;
    int OpcaoData;
    QStringList VisiveisEsperadas;
    QList<std::pair<QString, int>> Posicoes;  // column and its index among all columns
  };
  const std::vector<Caso> casos = {
      // A name the grid no longer has is skipped; the others keep their list position plus one.
      {"coluna que não existe mais", {"Id", "ColunaAntiga", "FluxoDescricao"}, 0,
       {"SELECIONADO", "ID", "FLUXO"}, {{"SELECIONADO", 0}, {"ID", 1}, {"FLUXO", 3}}},
      // SELECIONADO stands first even when the stored list does not name it.
      {"sem a seleção", {"STATUS", "VENCLEGAL"}, 0, {"SELECIONADO", "STATUS", "VENCLEGAL"},
       {{"SELECIONADO", 0}, {"STATUS", 1}, {"VENCLEGAL", 2}}},
      // Grid names are taken as they are, in any case.
      {"nomes da grade", {"procedimento", "ColAcoes"}, 2, {"SELECIONADO", "PROCEDIMENTO", "MOVIMENTAR"},
       {{"PROCEDIMENTO", 1}, {"MOVIMENTAR", 2}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnAgenda a;
    a.P(pDataInicial).SetAsDate(QDate(2026, 1, 5));
    a.P(pCompetenciaInicial).SetAsDate(QDate(2025, 1, 1));
    TnKivAgendaConfiguracao conf;
    conf.OPCAOFILTRODATA = c.OpcaoData;
    conf.COLUNAVISIVELLIST = c.Visiveis;
    a.Gerenciador.AplicarConfiguracao(conf);
    EXPECT_EQ(a.View->GetVisibleColumns(), c.VisiveisEsperadas);
    for (const auto& [coluna, indice] : c.Posicoes) EXPECT_EQ(a.Index(coluna), indice) << coluna.toStdString();
    // Zeros and empty lists clear their parameters; the date kind decides which dates are written.
    for (const char* p : {pQuantidadeDias, pCodigoEmpresa, pCodigoEstab, pProcedimento, pDepartamento, pSituacao,
                          pCodigoUsuario, pAtividades, pFluxos, pOcorrencia, pStatusAtendimento})
      EXPECT_TRUE(a.P(p).IsNull()) << p;
    EXPECT_TRUE(a.P(pDataInicial).IsNull());
    EXPECT_EQ(a.P(pCompetenciaInicial).IsNull(), c.OpcaoData == 2);
  }
}

TEST_F(KivGerenciadorConfiguracaoAgenda, NomesArmazenados) {
  TnAgenda a;
  a.View->SetSortDirectionColumn("ATIVIDADE", "desc");
  a.View->SetSortDirectionColumn("PROCEDIMENTO", "asc");
  struct Caso {
    QString Grade;
    QString SemDirecao;
    QString ComDirecao;
  };
  const std::vector<Caso> casos = {{"ATIVIDADE", "Atividade.Nome", "Atividade.Nome:desc"},
                                   {"VENCLEGAL", "VencimentoLegal", "VencimentoLegal"},
                                   {"PROCEDIMENTO", "PROCEDIMENTO", "PROCEDIMENTO:asc"},
                                   {"SELECIONADO", "ColCheckBox", "ColCheckBox"},
                                   {"TEMPOESTIMADO", "TempoEstimadoDescr", "TempoEstimadoDescr"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Grade.toStdString());
    EXPECT_EQ(a.Gerenciador.NomeArmazenado(c.Grade, false), c.SemDirecao);
    EXPECT_EQ(a.Gerenciador.NomeArmazenado(c.Grade, true), c.ComDirecao);
  }
  EXPECT_EQ(a.Gerenciador.NomeGrid("Atividade.Nome"), "ATIVIDADE");
  EXPECT_EQ(a.Gerenciador.NomeGrid("atividade.nome"), "ATIVIDADE");
  EXPECT_EQ(a.Gerenciador.NomeGrid("Id"), "Id");  // the grid has it under that name
  EXPECT_EQ(a.Gerenciador.NomeGrid("ColunaAntiga"), "");
}

// ---- through the store ---------------------------------------------------------------------------------------

class KivConfiguracaoAgendaNoBanco : public TnTesteBanco {};
KIV_TESTE_BANCO(KivConfiguracaoAgendaNoBanco);

// Grouped by STATUS and then ATIVIDADE, saved, loaded into a fresh window: grouped by STATUS and then ATIVIDADE.
TEST_P(KivConfiguracaoAgendaNoBanco, FiltroSalvoVoltaComOsGruposNaOrdem) {
  TnUsuarioLogadoEscopo usuario(Usuario(4));
  qint64 id = 0;
  {
    TnAgenda a;
    a.Preencher();
    auto c = a.Gerenciador.BuildConfiguracao();
    c->DESCRICAO = QStringLiteral("Minha semana");
    c->PASTA = QStringLiteral("Fiscal");
    id = AgendaConfiguracaoDAO().Save(*c);
  }
  TnAgenda nova;
  nova.View->SetGroupColumn("ATIVIDADE", true);
  nova.View->SetGroupColumn("STATUS", true);
  const auto lida = AgendaConfiguracaoDAO().GetConfiguracaoCompleta(id);
  ASSERT_TRUE(lida);
  EXPECT_EQ(lida->FuncionariosAcesso, QList<int>{4});  // saved with nobody ticked: its owner sees it
  nova.Gerenciador.AplicarConfiguracao(*lida);
  EXPECT_EQ(NiveisAgrupamentoGrid(nova.DP), (QStringList{"STATUS", "ATIVIDADE"}));
  EXPECT_EQ(nova.Gerenciador.BuildConfiguracao()->COLUNAVISIVELLIST, kVisiveisPreenchidos);
  EXPECT_EQ(nova.P(pAtividades).GetAsString(), "6000000001;6000000003;6000000004");
}
