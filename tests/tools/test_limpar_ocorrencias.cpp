// "Limpar Ocorrências da Agenda" on a real database: which occurrences the parameters select (help-desk tickets
// never, moved ones only on request, templates of flows and activities finding their copies, each occurrence counted
// once), the range check, the answer "Não" that changes nothing, and "Sim" deleting each occurrence with everything
// that hangs on it in one transaction, the stored files only when nothing else uses them. Then the clearing beside
// another desktop (a helper process of this program) that moves one of the counted occurrences while the clearing
// waits for it, and a clearing cancelled from its progress frame.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesRelatorios.h"
#include "nProcessoTeste.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include <QScopeGuard>
#include <QThread>
#include <utility>
#include <cstdio>

using Nutiltexto::Latin1;

namespace {

using namespace Nrelatoriosteste;
using Nfixtures::Coluna;
using Nfixtures::Contar;
using Nfixtures::Exec;

const QString kNotaDoOutro = QStringLiteral("movida pelo outro desktop");

// Another desktop: moves occurrence KIV_TESTE_OCORRENCIA (a note, checklist item 2 ticked) and keeps the movement
// open, written but not committed, until the test's job waits for it; prints "pronto" once it is written and "ok"
// after the commit (or "erro <message>").
int MoverSegurandoEmOutroProcesso() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::FixarRelogio(QDateTime(QDate(2024, 4, 20), QTime(9, 30)));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  nDMConexao().SetCodigoUsuarioLogado(1);
  int codigo = 0;
  {
    const TnConfiguracaoUsuario u = Nfixtures::AnaComTodosDireitos();
    TnUsuarioLogadoEscopo usuario(u);
    codigo = EscreverESegurarTransacao([] {
      TnKivMovOcorrenciasRequest pedido;
      pedido.OcorrenciaIdList = {qEnvironmentVariable("KIV_TESTE_OCORRENCIA").toLongLong()};
      pedido.Notas = kNotaDoOutro;
      pedido.AlterarChecklist = true;
      pedido.CheckListItensMarcados = {2};
      const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);
      TnKivMovimentadorOcorrencias().Movimentar(pedido, false, false);
    });
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return codigo;
}
const TnRegistroProcessoTeste kMover("limpeza-mover-segurando", MoverSegurandoEmOutroProcesso);

// The scripted dialogs, with a step of the test run when the clearing's warning is shown (between its count and
// its deletion), before the queued answer.
class TnDialogosComPasso : public TnDialogosRoteirizados {
public:
  int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons, int ADefault) override {
    if (AoAvisar && AMensagem.startsWith(QStringLiteral("Atenção! Ao executar"))) std::exchange(AoAvisar, {})();
    return TnDialogosRoteirizados::nMessageDlg(AMensagem, ATipo, AButtons, ADefault);
  }
  std::function<void()> AoAvisar;
};

// Installs a service for the scope, and the previous one back afterwards.
class TnServicoEscopo {
public:
  explicit TnServicoEscopo(std::shared_ptr<TnServicoDialogos> AServico) : FAnterior(Ndialogs::Servico()) {
    Ndialogs::DefinirServico(std::move(AServico));
  }
  ~TnServicoEscopo() { Ndialogs::DefinirServico(FAnterior); }
  TnServicoEscopo(const TnServicoEscopo&) = delete;
  TnServicoEscopo& operator=(const TnServicoEscopo&) = delete;

private:
  std::shared_ptr<TnServicoDialogos> FAnterior;
};

// Rows of the occurrences' tables that point at no occurrence, by table.
QStringList Orfas() {
  QStringList r;
  for (const auto& [tabela, coluna] : {std::pair{"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID"},
                                       std::pair{"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID"},
                                       std::pair{"KIVOOCORRENCIARESP", "OCORRENCIAID"},
                                       std::pair{"KIVOOCORRENCIAPESQUISA", "CODKATIVIDADEOCORRENCIA"},
                                       std::pair{"KIVOOCORRENCIAARQ", "OCORRENCIAID"}})
    if (const int n = Contar(QStringLiteral("select count(*) from %1 f where not exists (select 1 from "
                                            "KIVOATIVIDADEOCORRENCIAS o where o.ID = f.%2)")
                                 .arg(Latin1(tabela), Latin1(coluna)));
        n > 0)
      r << QStringLiteral("%1: %2").arg(Latin1(tabela)).arg(n);
  return r;
}

class KivLimparOcorrencias : public TnTesteRelatorios {
protected:
  void SetUp() override {
    TnTesteRelatorios::SetUp();
    // the bakery's ICMS also stands in the payroll flow: its occurrences are reached twice by the selection
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 9)")
             .arg(kFluxoFolhaPadaria)
             .arg(kIcmsPadaria));
    Ocorrencias();
  }

  // The occurrences of March (and one of April), with what hangs on them; again from nothing when called again.
  static void Ocorrencias() {
    for (const char* tabela : {"KIVOATIVIDADEOCORRENCIAS", "KIVOOCORRENCIACHECKLIST", "KIVOOCORRENCIARESP",
                               "KIVOOCORRENCIAPESQUISA", "KIVOOCORRENCIAARQ", "KIVOOCORRENCIAHISTORICOS", "KIVOATIVIDADEARQ",
                               "KIVOARQUIVOS"})
      Exec(QStringLiteral("delete from %1").arg(Latin1(tabela)));
    // a movement's history rows take ids of their own, beyond the one written here
    Nfixtures::AvancarSequencia(QStringLiteral("GLOCORRENCIAHISTORICOS"), 1000);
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
               .arg(Nfixtures::Literal(QByteArray("conteudo")), DataSql(3, 1)));
    Exec("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (201, 900)");
    Exec("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (205, 901)");
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, 901)").arg(kFolhaPadaria));
    Exec(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                        "DATAATUALIZACAO, USUARIOID) values (1, 201, 2, %1, 1)")
             .arg(DataSql(3, 5)));
    // the market's ICMS with a checklist of three items, none ticked yet
    for (int seq : {1, 2, 3})
      Exec(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) values (204, "
                          "%1, 'Item %1', %1, '0')")
               .arg(seq));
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
    // each occurrence once, whichever flows reach it
    EXPECT_EQ(dp.SelecionarOcorrencias(), c.Selecionadas);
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
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1").arg(Latin1(tabela))), 0) << tabela;
  EXPECT_EQ(Contar("select count(*) from KIVOOCORRENCIAPESQUISA"), 0);
  EXPECT_EQ(Coluna("select ID from KIVOARQUIVOS order by ID"), QList<qint64>{901});

  // nothing left to delete
  dp.Executar();
  EXPECT_EQ(dp.Mensagens().back().Texto, QStringLiteral("Não constam ocorrências para os filtros informados"));
}

// The deletion goes by the list it is given, whatever was counted since (by another dialog of the same session, whose
// work tables are the same) or before (a larger list): it deletes those, nothing else.
TEST_P(KivLimparOcorrencias, ExcluiAsDadasMesmoDepoisDeOutraContagem) {
  struct Caso {
    const char* Nome;
    bool OutraContagem;
    QList<qint64> Dadas;
    int Removidas;
    QList<qint64> Restantes;
  };
  const std::vector<Caso> casos{
      {.Nome = "a contagem, depois a de outro diálogo", .OutraContagem = true, .Dadas = {}, .Removidas = 2,
       .Restantes = {202, 203, 204, 206}},
      {.Nome = "uma lista própria, menor que a contagem", .OutraContagem = false, .Dadas = {205}, .Removidas = 1,
       .Restantes = {201, 202, 203, 204, 206}},
      // ids that follow one another go to the server as a run (first, last), once put in order
      {.Nome = "ids seguidos, fora de ordem e repetidos", .OutraContagem = false, .Dadas = {205, 204, 205},
       .Removidas = 2,
       .Restantes = {201, 202, 203, 206}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Ocorrencias();
    TnKivDPLimparOcorrencias dp;
    dp.Configurar();
    Marco(dp);
    dp.Param("pCodigoEmpresaMulti").SetAsString(QStringLiteral("1"));
    const QList<qint64> contadas = dp.SelecionarOcorrencias();
    ASSERT_EQ(contadas, (QList<qint64>{201, 205}));
    if (c.OutraContagem) {
      TnKivDPLimparOcorrencias outro;
      outro.Configurar();
      Marco(outro);
      outro.Param("pCodigoEmpresaMulti").SetAsString(QStringLiteral("2"));
      ASSERT_EQ(outro.SelecionarOcorrencias(), QList<qint64>{204});
    }
    const TnKivDPLimparOcorrencias::TnResultado r = dp.Excluir(c.Dadas.isEmpty() ? contadas : c.Dadas);
    EXPECT_EQ(r.Removidas, c.Removidas);
    EXPECT_TRUE(r.Alteradas.isEmpty());
    EXPECT_EQ(Coluna("select ID from KIVOATIVIDADEOCORRENCIAS order by ID"), c.Restantes);
    EXPECT_EQ(Orfas(), QStringList());
  }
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

// The dialog whose progress frame is cancelled at a given step of the deletion's bar (0: while selecting).
class TnLimparCancelada : public TnKivDPLimparOcorrencias {
public:
  explicit TnLimparCancelada(int APasso) : FPasso(APasso) {}
  mutable int Maximo = 0;

protected:
  std::unique_ptr<InProgresso> CriarProgresso() const override {
    auto p = std::make_unique<TnProgressoRegistrado>();
    if (FPasso == 0) p->Cancelar();
    p->AoAvancarTotal = [this](TnProgressoRegistrado& AProgresso, int APosicao) {
      Maximo = AProgresso.MaximoTotal;
      if (APosicao == FPasso) AProgresso.Cancelar();
    };
    return p;
  }

private:
  int FPasso;
};

// Cancelled at any step, before the count, between the locks, between the deletions, after the last one: nothing
// is deleted and the dialog says so. One occurrence a lock, so that the bar has several steps: the three occurrences
// locked one by one, then one range of deletions for each of the six tables (their rows, then the occurrences).
TEST_P(KivLimparOcorrencias, CanceladaNaoExcluiNada) {
  const int tamanho = std::exchange(TnKivDPLimparOcorrencias::TamanhoLote, 1);
  const auto restaurar = qScopeGuard([tamanho] { TnKivDPLimparOcorrencias::TamanhoLote = tamanho; });
  for (int passo : {1, 3, 4, 9, 0}) {
    SCOPED_TRACE(passo);
    Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
    dialogos->ResponderBotao(QStringLiteral("Sim"));
    TnLimparCancelada dp(passo);
    dp.DataModuleCreate();
    Marco(dp);
    const QString antes = Nfixtures::FotoMovimentacao();
    dp.Executar();
    ASSERT_EQ(dp.Mensagens().size(), 1u);
    EXPECT_EQ(dp.Mensagens()[0].Texto, TnKivDPLimparOcorrencias::MsgCancelada);
    EXPECT_EQ(dp.Mensagens()[0].Tipo, TnTipoMensagem::tmAlerta);
    EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
    if (passo > 0) {
      EXPECT_EQ(dp.Maximo, 9);
    }
    // cancelled while selecting: not even asked
    EXPECT_EQ(dialogos->RespostasPendentes(), passo == 0 ? 1 : 0);
  }
}

// Another desktop moves one of the counted occurrences (ticks an item, writes a note) after the count and is still
// at it when "Sim" is answered: the clearing waits for it. Only unmoved ones asked: the moved occurrence stays whole,
// with its three checklist items, the one just ticked included, and its history, and the result names it. Every
// occurrence asked: it goes, with the history the movement wrote. Either way no row is left pointing at nothing.
TEST_P(KivLimparOcorrencias, OutroDesktopMovimentaUmaDasContadas) {
  struct Caso {
    const char* Nome;
    const char* SomenteSemMovimento;
    bool MovidaFica;
    QString Removidas;
    QList<qint64> Restantes;
  };
  const std::vector<Caso> casos{
      {.Nome = "somente sem movimento: a movida fica, inteira", .SomenteSemMovimento = "1", .MovidaFica = true,
       .Removidas = QStringLiteral("2 ocorrência(s) removida(s) com sucesso"), .Restantes = {202, 203, 204, 206}},
      {.Nome = "todas: a movida vai com o seu histórico", .SomenteSemMovimento = "0", .MovidaFica = false,
       .Removidas = QStringLiteral("4 ocorrência(s) removida(s) com sucesso"), .Restantes = {203, 206}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Ocorrencias();
    QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
    ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
    ambiente.insert(QStringLiteral("KIV_TESTE_OCORRENCIA"), QStringLiteral("204"));
    const QString sinal = FDir->filePath(QStringLiteral("espera"));
    ambiente.insert(QStringLiteral("KIV_TESTE_SINAL"), sinal);
    std::unique_ptr<QProcess> outro;
    QByteArray saida;
    auto dialogos = std::make_shared<TnDialogosComPasso>();
    dialogos->AoAvisar = [&] {
      outro = IniciarProcessoTeste(QStringLiteral("limpeza-mover-segurando"), ambiente);
      ASSERT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("pronto"), QStringLiteral("erro ")}),
                QStringLiteral("pronto"))
          << saida.toStdString();
    };
    dialogos->ResponderBotao(QStringLiteral("Sim"));
    TnServicoEscopo escopo(dialogos);

    TnKivDPLimparOcorrencias dp;
    dp.DataModuleCreate();
    Marco(dp);
    dp.Param("pSomenteSemMovimento").SetAsString(QString::fromLatin1(c.SomenteSemMovimento));
    {
      TnSinalEsperaEscopo espera(sinal);
      dp.Executar();
    }
    ASSERT_NE(outro, nullptr);
    EXPECT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("ok"), QStringLiteral("erro ")}), QStringLiteral("ok"))
        << saida.toStdString();
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*outro);
    EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();

    QStringList mensagens;
    for (const auto& m : dp.Mensagens()) mensagens << m.Texto;
    QStringList esperadas{c.Removidas};
    if (c.MovidaFica)
      esperadas << QStringLiteral("Atenção: 1 ocorrência(s) foram movimentadas ou alteradas por outro usuário depois "
                                  "da contagem e não foram excluídas: 204.");
    EXPECT_EQ(mensagens, esperadas);
    EXPECT_EQ(Coluna("select ID from KIVOATIVIDADEOCORRENCIAS order by ID"), c.Restantes);
    if (c.MovidaFica) {
      EXPECT_EQ(Nfixtures::Linhas("select SEQ, CHECKED from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = 204 order by SEQ"),
                (QStringList{"1|0", "2|1", "3|0"}));
      EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID = 204 "
                                      "and NOTA = %1")
                           .arg(Nfixtures::Literal(kNotaDoOutro))),
                1);
    }
    EXPECT_EQ(Orfas(), QStringList());
  }
}

}  // namespace
