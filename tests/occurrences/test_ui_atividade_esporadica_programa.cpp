// "Adicionar Atividade Esporádica" and "Adicionar chamado Vexta" in the running program, on the sample office: opened
// from the agenda's buttons (at three quarters of the main window's width, centred on it) and from their menu, typed
// into and confirmed with QTest, the database read afterwards; the help-desk call against a small HTTP server standing
// for the client portal; "Utilitários/Vexta - Sincronizar Categorias"; and the README's picture, on request.
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/Nutilcompress_U.h"
#include "nFixturesModulo.h"
#include "nServidorHttpTeste.h"
#include "nShellTeste.h"
#include "occurrences/nKivAdicionarAtividadeEsporadicaViewModel_U.h"
#include "occurrences/nKivChamadoExemplo_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Nfixtures::Coluna;
using Nfixtures::Exec;
using Nfixtures::Numero;
using Nfixtures::Valor;
using namespace NkivAtividadeEsporadica;

// Tuesday 10/03/2026, 10:15:30.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));
// The same text is the caption of the toolbar button that opens the agenda and the title its
// window is found by, so AbrirPelaAgenda uses it for both.
const QString kTituloAgenda = QStringLiteral("Agenda Tributária");
const QString kTituloEsporadica = QStringLiteral("Adicionar Atividade Esporádica");
const QString kTituloChamado = QStringLiteral("Adicionar chamado Vexta");
// The plus and the ampersand both have a meaning in a URL's query, so the key reaches the portal
// whole only when it is percent-encoded; the ticket test checks the encoded form.
const QString kChave = QStringLiteral("Chave+Secreta&1");

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }
using Nfixtures::Utf8;
using Nfixtures::Latin1;

// What the sample office holds for company 1, establishment 1.
struct TnAlvo {
  qint64 Configuracao = 0;
  qint64 Fluxo = 0;      // the copy of "Departamento Pessoal"
  qint64 Admissao = 0;   // the copy of "Admissão de Funcionário" in it
  qint64 Ferias = 0;     // the copy of the sample ticket's service type in it
};

// Each test calls this after Iniciar, as the ids come from the database by query and not from
// constants. The order matters: both activities are looked up within the configuration, and the
// flow through the admission activity.
TnAlvo Alvo() {
  TnAlvo r;
  r.Configuracao = Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
  // The joins go from the activity to its flow, to the procedure holding that flow, to the
  // configuration. Searching by name alone could also find an activity of the same name outside
  // this configuration. The first arg fills %1 with the id, the second fills %2 with the name.
  const QString atividade = QStringLiteral(
      "select a.ID from KIVOATIVIDADES a join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID join KIVOPROCEDIMENTOFLUXOS "
      "pf on pf.FLUXOID = fa.FLUXOID join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where c.ID = %1 and "
      "a.NOME = '%2'");
  r.Admissao = Numero(atividade.arg(r.Configuracao).arg(QStringLiteral("Admissão de Funcionário")));
  r.Ferias = Numero(atividade.arg(r.Configuracao).arg(Utf8(NkivExemplo::NomeTipoFerias)));
  r.Fluxo = Numero(QStringLiteral("select FLUXOID from KIVOFLUXOATIVIDADES where ATIVIDADEID = %1").arg(r.Admissao));
  return r;
}

// AData has the day-month-year form that the tests type into the date field, so "19032026" counts
// the occurrences legally due on 19 March 2026.
int OcorrenciasNaData(qint64 AAtividade, const char* AData) {
  return static_cast<int>(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = %1 and "
                                                "DATAVENCIMENTOLEGAL = %2")
                                     .arg(AAtividade)
                                     .arg(Nfixtures::Literal(QDate::fromString(QString::fromLatin1(AData), "ddMMyyyy")))));
}

void Digitar(QWidget* AJanela, const char* ACampo, const QString& ATexto) {
  QWidget* campo = TnShellTeste::Campo(AJanela, QString::fromLatin1(ACampo));
  // A fatal assertion returns from this helper alone: the calling test records the failure and
  // goes on with its next line.
  ASSERT_NE(campo, nullptr) << ACampo;
  TnShellTeste::Digitar(campo, ATexto);
}

// The parameter as the dialog holds it.
QString Valor(QWidget* AJanela, const char* AParam) {
  // The cast gives null for a window of another class, and the marker text then makes the
  // comparison fail with a readable value instead of ending the run.
  auto* form = qobject_cast<TnFrmPowerParam*>(AJanela);
  return form ? form->DM().Param(QString::fromLatin1(AParam)).GetAsString() : QStringLiteral("<sem form>");
}

// Answers the look-up form of that title once it shows: the row showing ATexto, then OK.
void EscolherNaConsulta(TnShellTeste& AShell, const QString& ATitulo, const QString& ATexto, int* AVistas = nullptr) {
  // Call this before the click that opens the look-up, since the handler has to be in place by
  // then. It runs after this function has returned, so the texts are captured by copy; the int
  // behind AVistas must still exist at that moment.
  AShell.AoAbrir(ATitulo, [=](QWidget* AJanela) {
    auto* f = dynamic_cast<TnFrmConGrid*>(AJanela);
    ASSERT_NE(f, nullptr);
    // The rows are counted before one is picked, so the caller learns how many the look-up
    // offered.
    if (AVistas) *AVistas = f->Grade()->View()->model()->rowCount();
    // A missing row is reported without leaving the handler, so OK is still pressed.
    EXPECT_TRUE(TnShellTeste::ClicarLinha(f->Grade(), ATexto)) << ATexto.toStdString();
    QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
  });
}

// Callers read the parameter right after this returns, so a look-up that is expected to open needs
// its answer registered with EscolherNaConsulta first.
void ClicarLookUp(QWidget* AJanela, const char* AParam) {
  QPushButton* b = qobject_cast<TnFrmPowerParam*>(AJanela)->BotaoLookUp(QString::fromLatin1(AParam));
  ASSERT_NE(b, nullptr) << AParam;
  QTest::mouseClick(b, Qt::LeftButton);
}

// The sample office as a user starts it, logged in as ALogin (empty: the administrator).
std::unique_ptr<TnShellTeste> Iniciar(const QString& ALogin = {}) {
  auto shell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Agora = kAgora});
  if (!ALogin.isEmpty()) {
    // The login is saved before the program is started, so that it starts as that user; the rest
    // of the loaded configuration stays as it was.
    TnConfiguracoes c = TnConfiguracoes::Carregar();
    c.UsuarioEmbutido = ALogin;
    c.Salvar();
  }
  // A fatal assertion cannot be used in a function that returns a value, so a failed start is
  // recorded here, with the messages shown so far, and the shell is returned all the same.
  EXPECT_TRUE(shell->Iniciar()) << Textos(shell->Dialogos().Mensagens()).toStdString();
  return shell;
}

// Opens the agenda and, from its button, the dialog of that title; ADialogo runs while it is open (modal).
void AbrirPelaAgenda(TnShellTeste& AShell, const char* ABotao, const QString& ATitulo,
                     const std::function<void(QWidget*)>& ADialogo) {
  // A test may call this several times: an agenda that is still open is used again, and the
  // toolbar button is pressed only when there is none.
  QWidget* agenda = AShell.JanelaPorTitulo(kTituloAgenda);
  if (!agenda) agenda = AShell.ClicarBotaoBarra(kTituloAgenda);
  ASSERT_NE(agenda, nullptr);
  bool abriu = false;
  // The handler is registered before the button is pressed, because the dialog is modal and has to
  // be driven from inside. It captures by reference, so it must run before this function returns.
  AShell.AoAbrir(ATitulo, [&](QWidget* AJanela) {
    abriu = true;
    // A fatal assertion inside ADialogo leaves only ADialogo, so the closing steps below still run
    // and the dialog does not stay open over the rest of the test.
    ADialogo(AJanela);
    // what the test typed and did not confirm is discarded when the dialog asks
    AShell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
    // A dialog that was confirmed with success has already closed itself; this is for those left
    // open, as after "Cancelar" or a refused ticket.
    if (AJanela->isVisible()) TnShellTeste::Fechar(AJanela);
    // The standing answer is meant for the closing alone. Left at "Sim", it could answer a later
    // question that the test wants to answer itself.
    AShell.Dialogos().DefinirRespostaPadrao(QString());
  });
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, QString::fromUtf8(ABotao)));
  // Both conditions are needed: the window is also absent before it has opened, and abriu is
  // already true while the dialog is still being used.
  EXPECT_TRUE(TnShellTeste::Aguardar([&] { return abriu && !AShell.JanelaPorTitulo(ATitulo); }));
}

}  // namespace

TEST(KivAtividadeEsporadicaNoPrograma, PeloBotaoDaAgendaConferenciasECriacao) {
  auto shell = Iniciar();
  const TnAlvo alvo = Alvo();
  ASSERT_GT(alvo.Ferias, 0);
  // The counts expected further down are totals, such as 1 and then 2, so they hold only if
  // neither activity has an occurrence on this date at the start.
  ASSERT_EQ(OcorrenciasNaData(alvo.Admissao, "19032026"), 0);
  ASSERT_EQ(OcorrenciasNaData(alvo.Ferias, "19032026"), 0);

  AbrirPelaAgenda(*shell, "Adicionar atividade esporádica", kTituloEsporadica, [&](QWidget* j) {
    // the agenda's size: 550 high, three quarters of the main window wide, centred on it
    const QWidget& principal = shell->Janela();
    EXPECT_EQ(j->height(), 550);
    // The multiplication comes first and the division drops the fraction: a main window 1366 wide
    // gives 4098 / 4, so 1024.
    EXPECT_EQ(j->width(), principal.width() * 3 / 4);
    // The tolerance is the horizontal and vertical distances added up: 6 across and 4 down still
    // pass, 6 and 5 do not.
    EXPECT_LE((j->frameGeometry().center() - principal.frameGeometry().center()).manhattanLength(), 10);

    // the four checks, in order, as the fields are filled one by one
    const struct {
      // Null in the first step: nothing is typed, and OK is pressed on the dialog as it opened.
      const char* Campo;
      QString Texto;
      const char* Mensagem;
    } passos[] = {{nullptr, {}, kMsgDataNaoInformada},
                  {pDataAtividade, QStringLiteral("19032026"), kMsgConfiguracaoNaoInformada},
                  {pCodigoEmpresaConfiguracao, QString::number(alvo.Configuracao), kMsgFluxoNaoInformado},
                  {pFluxo, QString::number(alvo.Fluxo), kMsgAtividadesNaoInformadas}};
    // What one step types stays for the next, so each OK gets past the checks already met and
    // stops at the following one. Changing the order of the steps changes the message expected.
    for (const auto& p : passos) {
      if (p.Campo) Digitar(j, p.Campo, p.Texto);
      // Only the messages added by this click are compared, as a whole list, so a second message
      // after the expected one would fail too.
      const int antes = shell->Dialogos().Mensagens().size();
      ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
      EXPECT_EQ(shell->Dialogos().Mensagens().mid(antes), QStringList{Utf8(p.Mensagem)});
    }
    Digitar(j, pAtividades, QString::number(alvo.Admissao));
    Digitar(j, pCompetencia, QStringLiteral("032026"));
    Digitar(j, pInformacoes, QStringLiteral("Contratar Pedro"));  // typed keys: plain ASCII
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgSucessoEsporadicas));
    // After a success the dialog closes by itself; waiting for it here shows that the closing did
    // not come from AbrirPelaAgenda.
    EXPECT_TRUE(TnShellTeste::Aguardar([j] { return !j->isVisible(); }));
  });
  EXPECT_EQ(OcorrenciasNaData(alvo.Admissao, "19032026"), 1);
  EXPECT_EQ(Valor("select INFORMACOES from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = " +
                  QString::number(alvo.Admissao) + " and INFORMACOES = 'Contratar Pedro'")
                .toString(),
            QStringLiteral("Contratar Pedro"));

  // Both activities on the same date: the admission is listed; "Cancelar", "Ignorar" and "Gerar todas" in turn.
  const QString admissao = QStringLiteral("%1 - Admissão de Funcionário").arg(alvo.Admissao);
  // The question lists an activity as its id, a dash and its name; these two strings are compared
  // with its lines character by character.
  const QString ferias = QStringLiteral("%1 - %2").arg(alvo.Ferias).arg(Utf8(NkivExemplo::NomeTipoFerias));
  const struct {
    const char* Resposta;
    // The totals on 19 March after each round, carried over from the one before. The admission
    // starts at 1 from the dialog above. "Cancelar" adds nothing (1 and 0), "Ignorar" creates only
    // the missing activity (1 and 1), and "Gerar todas" creates both again (2 and 2).
    int Admissoes;
    int Ferias;
    // The activities that already exist when the question is asked. The third round lists both,
    // because "Ignorar" created the second one in the round before.
    QStringList Listadas;
  } casos[] = {{"Cancelar", 1, 0, {admissao}}, {"Ignorar", 1, 1, {admissao}}, {"Gerar todas", 2, 2, {admissao, ferias}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Resposta);
    AbrirPelaAgenda(*shell, "Adicionar atividade esporádica", kTituloEsporadica, [&](QWidget* j) {
      Digitar(j, pDataAtividade, QStringLiteral("19032026"));
      Digitar(j, pCodigoEmpresaConfiguracao, QString::number(alvo.Configuracao));
      Digitar(j, pFluxo, QString::number(alvo.Fluxo));
      // Several activities go into the one field as ids separated by a semicolon.
      Digitar(j, pAtividades, QStringLiteral("%1;%2").arg(alvo.Admissao).arg(alvo.Ferias));
      Digitar(j, pCompetencia, QStringLiteral("032026"));
      // The answer is set before OK is pressed, as the question comes up while that click is still
      // being handled.
      shell->Dialogos().ResponderBotao(QString::fromUtf8(c.Resposta));
      ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
      // "Cancelar" leaves the dialog open with what was typed
      if (QString::fromUtf8(c.Resposta) == QStringLiteral("Cancelar")) {
        EXPECT_TRUE(j->isVisible());
        EXPECT_EQ(Valor(j, pAtividades), QStringLiteral("%1;%2").arg(alvo.Admissao).arg(alvo.Ferias));
      }
    });
    const auto& registros = shell->Dialogos().Registros();
    // The search runs from the newest record backwards: questions of earlier rounds are still in
    // the list, and closing the dialog may have added others after this one. Having three buttons
    // is what tells the question apart.
    const auto pergunta = std::find_if(registros.rbegin(), registros.rend(),
                                       [](const TnDialogoRegistrado& d) { return d.Botoes.size() == 3; });
    // This has to be fatal, because the iterator is dereferenced in the next lines.
    ASSERT_NE(pergunta, registros.rend());
    // The text is compared exactly, line ends included: two carriage returns after the heading,
    // then a carriage return and line feed between activities.
    EXPECT_EQ(pergunta->Texto, QStringLiteral("As atividades abaixo já existem na data informada: \r\r") +
                                   c.Listadas.join(QStringLiteral("\r\n")));
    EXPECT_EQ(pergunta->Botoes, (QStringList{"Ignorar", "Gerar todas", "Cancelar"}));
    EXPECT_EQ(OcorrenciasNaData(alvo.Admissao, "19032026"), c.Admissoes);
    EXPECT_EQ(OcorrenciasNaData(alvo.Ferias, "19032026"), c.Ferias);
  }
  // "Ignorar" when the only activity chosen is already there: nothing created, said so, the dialog still open
  AbrirPelaAgenda(*shell, "Adicionar atividade esporádica", kTituloEsporadica, [&](QWidget* j) {
    Digitar(j, pDataAtividade, QStringLiteral("19032026"));
    Digitar(j, pCodigoEmpresaConfiguracao, QString::number(alvo.Configuracao));
    Digitar(j, pFluxo, QString::number(alvo.Fluxo));
    Digitar(j, pAtividades, QString::number(alvo.Admissao));
    Digitar(j, pCompetencia, QStringLiteral("032026"));
    shell->Dialogos().ResponderBotao(QStringLiteral("Ignorar"));
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    // The message is the fixed text followed by the activity that was passed over, in the same id
    // and name form as in the question.
    EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgNenhumaEsporadicaCriada) + admissao);
    EXPECT_TRUE(j->isVisible());
  });
  EXPECT_EQ(OcorrenciasNaData(alvo.Admissao, "19032026"), 2);
  // A dialog whose data module outlived its window would raise this count, after all the openings
  // and closings above.
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), 1);  // the agenda alone
}

TEST(KivAtividadeEsporadicaNoPrograma, PeloMenuUtilitarios) {
  auto shell = Iniciar();
  const TnAlvo alvo = Alvo();
  // each entry of "Utilitários" names the dialog it opens
  QAction* esporadica = shell->Janela().MenuAction(QStringLiteral("actTnKivDPAdicionarAtividadeEsporadica"));
  QAction* vexta = shell->Janela().MenuAction(QStringLiteral("actTnKivDPAdicionarAtividadeVexta"));
  ASSERT_NE(esporadica, nullptr);
  ASSERT_NE(vexta, nullptr);
  // An action's text may carry an ampersand marking its shortcut letter, which is not part of the
  // title.
  EXPECT_EQ(esporadica->text().remove(u'&'), kTituloEsporadica);
  EXPECT_EQ(vexta->text().remove(u'&'), kTituloChamado);
  for (const char* caminho : {"Utilitários/Tipo Atendimentos - Ozi", "Utilitários/Vexta - Sincronizar Categorias"})
    EXPECT_NE(shell->ItemMenu(QString::fromUtf8(caminho)), nullptr) << caminho;
  // the portal's users of one client and service type: only the call dialog has them to ask for
  EXPECT_EQ(shell->ItemMenu(QStringLiteral("Utilitários/Usuários OZI")), nullptr);

  // Opened from the menu, the dialog is driven from the test's own body and not from a handler, so
  // the test first waits for its window to appear.
  esporadica->trigger();
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelaPorTitulo(kTituloEsporadica) != nullptr; }));
  QWidget* j = shell->JanelaPorTitulo(kTituloEsporadica);
  Digitar(j, pDataAtividade, QStringLiteral("20032026"));
  Digitar(j, pCodigoEmpresa, QStringLiteral("1"));
  Digitar(j, pCodigoEstab, QStringLiteral("1"));
  EXPECT_EQ(Valor(j, pCodigoEmpresaConfiguracao), QString::number(alvo.Configuracao));  // chosen by the two codes
  // the flow's look-up offers the configuration's flows that hold sporadic activities
  int vistas = 0;
  EscolherNaConsulta(*shell, QStringLiteral("FLUXO"), QString::number(alvo.Fluxo), &vistas);
  ClicarLookUp(j, pFluxo);
  EXPECT_EQ(Valor(j, pFluxo), QString::number(alvo.Fluxo));
  // Exactly one flow is offered; a higher number would mean that the look-up no longer narrows the
  // list to this configuration.
  EXPECT_EQ(vistas, 1);
  Digitar(j, pAtividades, QString::number(alvo.Admissao));
  Digitar(j, pCompetencia, QStringLiteral("032026"));
  ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
  EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgSucessoEsporadicas));
  EXPECT_EQ(OcorrenciasNaData(alvo.Admissao, "20032026"), 1);
}

// João, a member of staff without all rights: the dialog opens for him and offers the configurations of his
// permission group (the sample's reaches every establishment), and his occurrence is written.
TEST(KivAtividadeEsporadicaNoPrograma, FuncionarioCriaPeloMenu) {
  auto shell = Iniciar(QStringLiteral("JOAO"));
  // Without this check the test could pass with a user who has all rights, and would then say
  // nothing about permission groups.
  ASSERT_FALSE(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().TodosDireitos);
  const TnAlvo alvo = Alvo();
  QAction* acao = shell->Janela().MenuAction(QStringLiteral("actTnKivDPAdicionarAtividadeEsporadica"));
  ASSERT_NE(acao, nullptr);
  acao->trigger();
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelaPorTitulo(kTituloEsporadica) != nullptr; }));
  QWidget* j = shell->JanelaPorTitulo(kTituloEsporadica);
  // The date is typed before the look-up is opened, because the configurations it offers are those
  // valid on that day.
  Digitar(j, pDataAtividade, QStringLiteral("20032026"));
  int vistas = 0;
  EscolherNaConsulta(*shell, QStringLiteral("Configuração de Empresas"), QString::number(alvo.Configuracao), &vistas);
  ClicarLookUp(j, pCodigoEmpresaConfiguracao);
  // the configurations valid on that day: not the one the office deactivated in January
  EXPECT_EQ(vistas, Numero(QStringLiteral("select count(*) from KIVOCONFIGURACAO where DATADESATIVACAO is null or "
                                          "DATADESATIVACAO >= %1").arg(Nfixtures::Literal(QDate(2026, 3, 20)))));
  // This proves that the sample has a configuration to leave out; if all were active, the
  // comparison above would also pass without any filtering.
  EXPECT_LT(vistas, Numero("select count(*) from KIVOCONFIGURACAO"));
  EXPECT_EQ(Valor(j, pCodigoEmpresaConfiguracao), QString::number(alvo.Configuracao));
  Digitar(j, pFluxo, QString::number(alvo.Fluxo));
  Digitar(j, pAtividades, QString::number(alvo.Admissao));
  Digitar(j, pCompetencia, QStringLiteral("032026"));
  ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
  EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgSucessoEsporadicas)) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_EQ(OcorrenciasNaData(alvo.Admissao, "20032026"), 1);
  // The newest occurrence is taken by its highest ID, which is the one just confirmed; its author
  // has to be the user logged in.
  EXPECT_EQ(Numero("select USUARIOAUTOR from KIVOATIVIDADEOCORRENCIAS where ID = (select max(ID) from "
                   "KIVOATIVIDADEOCORRENCIAS)"),
            2);
}

namespace {

// The portal of the sample office: its service types and the client's users; AResposta answers "criarchamado".
void Portal(TnServidorHttpTeste& AServidor, const QByteArray& AResposta) {
  // One category with two types below it; the test of the menu's list counts on these two. The
  // three values are filled in by a single arg call, so a percent sign inside one of them is not
  // taken for a marker.
  const QByteArray tipos = QStringLiteral(R"({"items":[{"Id":"%1","Description":"Departamento Pessoal","Categories":[
      {"Id":"%2","Description":"%3"},{"Id":"SUB-RESCISAO","Description":"Rescisão"}]}]})")
                               .arg(Utf8(NkivExemplo::IdCategoriaPessoal), Utf8(NkivExemplo::IdTipoFerias),
                                    Utf8(NkivExemplo::NomeTipoFerias))
                               .toUtf8();
  AServidor.Definir("/api/obetercategoriasubcateoriachamado", {200, tipos, "application/json"});
  AServidor.Definir("/api/getusers", {200, R"([{"Id":"U-1","AccountId":"ACC-1","Name":"Fernanda Lima","Email":"f@pao.com.br"}])",
                                      "application/json"});
  // Calling Portal again on the same server gives this path a new answer, which is how the ticket
  // test turns from acceptance to refusal.
  AServidor.Definir("/api/criarchamado", {200, AResposta, "application/json"});
}

}  // namespace

TEST(KivAtividadeEsporadicaNoPrograma, ChamadoVextaPelaAgenda) {
  auto shell = Iniciar();
  TnServidorHttpTeste servidor;
  Nfixtures::DefinirPortal(servidor.Url(QStringLiteral("/api")), kChave);
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '1'");
  Portal(servidor, R"({"success":"true","callId":"CALL-1","downloadId":"D-1"})");
  const TnAlvo alvo = Alvo();
  // The folder is deleted with this object, so it must live until the received zip has been read
  // back at the end.
  QTemporaryDir pasta;
  const QString anexo = QDir(pasta.path()).filePath(QStringLiteral("Lista de férias.txt"));
  Nfixtures::GravarArquivo(anexo, "Ana 01/07 a 20/07\n");
  // Counted before any ticket is sent; the later checks compare with this number plus one.
  const int ocorrencias = static_cast<int>(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS"));

  AbrirPelaAgenda(*shell, "Adicionar Atendimento Vexta", kTituloChamado, [&](QWidget* j) {
    EXPECT_EQ(j->height(), 550);
    EXPECT_EQ(j->width(), shell->Janela().width() * 3 / 4);
    auto* form = qobject_cast<TnFrmPowerParam*>(j);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Rotulo(Latin1(pCodigoUsuario))->text(), QStringLiteral("Colaborador Responsável"));
    EXPECT_EQ(form->Rotulo(Latin1(pArquivoOzi))->text(), QStringLiteral("Anexos do Chamado"));
    // The form has controls for the flow and the activities but hides them here. isVisibleTo asks
    // whether the control would show if the dialog did, so the result does not depend on the state
    // of the main window.
    EXPECT_FALSE(form->Controle(Latin1(pFluxo))->isVisibleTo(j));
    EXPECT_FALSE(form->Controle(Latin1(pAtividades))->isVisibleTo(j));

    Digitar(j, pDataAtividade, QStringLiteral("19032026"));
    Digitar(j, pCodigoEmpresaConfiguracao, QString::number(alvo.Configuracao));
    Digitar(j, pCompetencia, QStringLiteral("032026"));
    Digitar(j, pAssunto, QStringLiteral("Ferias de julho"));
    // the portal's users need the service type first
    ClicarLookUp(j, pUsuarioOZI);
    EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgEscolhaTipoAtendimento));
    EscolherNaConsulta(*shell, QStringLiteral("Tipo Atendimentos - Ozi"), Utf8(NkivExemplo::NomeTipoFerias));
    ClicarLookUp(j, pTipoAtendimentoOzi);
    // This look-up comes after the one for the service type, since the chosen type goes into the
    // request for the users.
    EscolherNaConsulta(*shell, QStringLiteral("Usuários OZI"), QStringLiteral("Fernanda Lima"));
    ClicarLookUp(j, pUsuarioOZI);
    EXPECT_EQ(Valor(j, pUsuarioOZI), QStringLiteral("U-1"));
    // The same file is chosen twice on purpose: the zip read back below must hold it once.
    shell->Dialogos().ResponderArquivos({anexo, anexo});
    ASSERT_TRUE(TnShellTeste::Clicar(j, "Adicionar Anexo"));
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgSucessoChamado)) << Textos(shell->Dialogos().Mensagens()).toStdString();
  });

  // the portal got the service types, the users of the client's registration for the type, and the ticket
  EXPECT_EQ(servidor.Caminhos(), (QList<QByteArray>{"/api/obetercategoriasubcateoriachamado", "/api/getusers", "/api/criarchamado"}));
  // The plus must arrive as %2B and the ampersand as %26, or the portal would read a space and the
  // start of another parameter. QString::arg replaces only the lowest marker, %1, so the two codes
  // stay as written; a second arg call would damage them.
  EXPECT_EQ(QString::fromLatin1(servidor.Pedidos()[1].Caminho),
            QStringLiteral("/api/getusers?inscricaoFederal=11222333000181&categoria=%1&chaveAcesso=Chave%2BSecreta%261")
                .arg(Utf8(NkivExemplo::IdTipoFerias)));
  // The ordered type keeps the members as they came in the request. The plain json type sorts them
  // by name, and the check of their order below would then mean nothing.
  const nlohmann::ordered_json corpo = nlohmann::ordered_json::parse(servidor.Pedidos()[2].Corpo.toStdString());
  QStringList membros;
  for (auto it = corpo.begin(); it != corpo.end(); ++it) membros << QString::fromStdString(it.key());
  EXPECT_EQ(membros, (QStringList{"Number", "Subject", "Description", "Attendants", "ClientFederalRegistration", "AccountId",
                                  "CategoryId", "AttachmentBase64String", "AttachmentName", "DateReturn"}));
  EXPECT_EQ(corpo["CategoryId"], NkivExemplo::IdTipoFerias);
  // This is the day of the test's clock, 10 March, without its time of 10:15:30, and not the 19
  // March typed as the activity's date.
  EXPECT_EQ(corpo["DateReturn"], "10/03/2026 00:00:00");
  const QString zip = QDir(pasta.path()).filePath(QStringLiteral("recebido.zip"));
  // The attachment travels as base64 text inside the JSON; it is decoded and written to disk
  // because LerZip takes a path.
  Nfixtures::GravarArquivo(zip, QByteArray::fromBase64(QByteArray::fromStdString(corpo["AttachmentBase64String"].get<std::string>())));
  // The whole list is compared: one entry, its accented name intact, without the folder it came
  // from.
  EXPECT_EQ(Nutilcompress::LerZip(zip), (QList<QPair<QString, QByteArray>>{{"Lista de férias.txt", "Ana 01/07 a 20/07\n"}}));
  // the occurrence: the id sent as "Number", the ticket's id, the portal's file
  const qint64 numero = QString::fromStdString(corpo["Number"].get<std::string>()).toLongLong();
  // The number sent to the portal must be the ID of the row written here, since that is what ties
  // the ticket to its occurrence.
  EXPECT_EQ(Valor(QStringLiteral("select IDCHAMADO from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(numero)).toString(),
            QStringLiteral("CALL-1"));
  // The file's portal id is on the file's own row, reached from the occurrence through the link
  // table.
  EXPECT_EQ(Valor(QStringLiteral("select a.IDARQUIVOVEXTA from KIVOARQUIVOS a join KIVOOCORRENCIAARQ oa on oa.ARQUIVOID = "
                                 "a.ID where oa.OCORRENCIAID = %1")
                      .arg(numero))
                .toString(),
            QStringLiteral("D-1"));
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS"), ocorrencias + 1);

  // A refusal of the portal: its one sentence, no occurrence; the key shows nowhere.
  Portal(servidor, R"({"success":"false","message":"Token inválido Chave+Secreta&1"})");
  AbrirPelaAgenda(*shell, "Adicionar Atendimento Vexta", kTituloChamado, [&](QWidget* j) {
    Digitar(j, pDataAtividade, QStringLiteral("20032026"));
    Digitar(j, pCodigoEmpresaConfiguracao, QString::number(alvo.Configuracao));
    Digitar(j, pCompetencia, QStringLiteral("032026"));
    Digitar(j, pAssunto, QStringLiteral("Outro"));
    EscolherNaConsulta(*shell, QStringLiteral("Tipo Atendimentos - Ozi"), Utf8(NkivExemplo::NomeTipoFerias));
    ClicarLookUp(j, pTipoAtendimentoOzi);
    EscolherNaConsulta(*shell, QStringLiteral("Usuários OZI"), QStringLiteral("Fernanda Lima"));
    ClicarLookUp(j, pUsuarioOZI);
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    // The portal's refusal repeats the access key, so its text must not be shown; the user gets
    // the fixed sentence alone.
    EXPECT_EQ(shell->Dialogos().Mensagens().last(), Utf8(kMsgErroChamadoOzi));
    EXPECT_TRUE(j->isVisible());
  });
  // Still one more than at the start, and that one belongs to the accepted ticket.
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS"), ocorrencias + 1);
  // This covers the messages of the whole test, the accepted ticket included. The word searched
  // for has no character that URL encoding changes, so the key is found in its encoded form as
  // well.
  for (const QString& m : shell->Dialogos().Mensagens()) EXPECT_FALSE(m.contains(QStringLiteral("Secreta"))) << m.toStdString();
  // The log is searched too, as a failed request could have been written there with its address or
  // answer.
  EXPECT_FALSE(QString::fromUtf8(Nfixtures::LerArquivo(Nutil::ArquivoLog())).contains(QStringLiteral("Secreta")));
}

TEST(KivAtividadeEsporadicaNoPrograma, SincronizarCategoriasPeloMenu) {
  auto shell = Iniciar();
  TnServidorHttpTeste servidor;
  // The answers set up by Portal do not serve here: the synchronization asks another path, which
  // returns the categories without their types.
  servidor.Definir("/api/obetercategoriachamado",
                   {200, R"({"items":[{"Id":"CAT-NOVA","Description":"Contábil"}]})", "application/json"});
  const qint64 quantas = Numero("select count(*) from KIVOVEXTACATEGORIA");

  // without the user's key: the message, nothing asked, nothing written
  Nfixtures::DefinirPortal(servidor.Url(QStringLiteral("/api")), QString());
  QWidget* j = shell->AcionarMenu("Utilitários/Vexta - Sincronizar Categorias");
  ASSERT_NE(j, nullptr);
  // it says what it does, at a size the text reads in
  EXPECT_EQ(j->windowTitle(), QStringLiteral("Vexta - Sincronizar Categorias"));
  auto* texto = j->findChild<QLabel*>(QStringLiteral("TextoExplicativo"));
  ASSERT_NE(texto, nullptr);
  EXPECT_TRUE(texto->isVisible());
  EXPECT_TRUE(texto->text().startsWith(QStringLiteral("Busca no portal do cliente")));
  EXPECT_GE(j->width(), 400);
  // The label must be tall enough for two lines of its font, so a line height of 17 asks for at
  // least 34; less would cut the explanation.
  EXPECT_GE(texto->height(), texto->fontMetrics().height() * 2);
  ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
  EXPECT_EQ(shell->Dialogos().Mensagens().last(), QStringLiteral("Chave de acesso não informada no cadastro do usuário logado"));
  // The key is checked before any request is made, so the server must have received nothing.
  EXPECT_TRUE(servidor.Pedidos().isEmpty());
  EXPECT_EQ(Numero("select count(*) from KIVOVEXTACATEGORIA"), quantas);

  Nfixtures::DefinirPortal(servidor.Url(QStringLiteral("/api")), kChave);
  // The same dialog is confirmed again without being reopened, so the key has to be read at each
  // OK and not once when the window opens.
  ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
  EXPECT_EQ(Numero("select count(*) from KIVOVEXTACATEGORIA"), quantas + 1);
  EXPECT_EQ(Valor("select DESCRICAO from KIVOVEXTACATEGORIA where CODKVEXTACATEGORIA = 'CAT-NOVA'").toString(),
            QStringLiteral("Contábil"));
}

// "Tipo Atendimentos - Ozi" from the menu shows the portal's service types at once; without the user's key it says
// why and opens nothing.
TEST(KivAtividadeEsporadicaNoPrograma, TiposDeAtendimentoPeloMenu) {
  auto shell = Iniciar();
  TnServidorHttpTeste servidor;
  // No ticket is sent in this test, so the answer given for one does not matter.
  Portal(servidor, "{}");
  Nfixtures::DefinirPortal(servidor.Url(QStringLiteral("/api")), QString());
  // AcionarMenu is expected to give null here: a message comes up in place of a window.
  EXPECT_EQ(shell->AcionarMenu("Utilitários/Tipo Atendimentos - Ozi"), nullptr);
  EXPECT_TRUE(shell->Dialogos().Mensagens().last().startsWith(
      QStringLiteral("Ocorreu um erro ao buscar os tipos de atendimento do OZI")))
      << shell->Dialogos().Mensagens().last().toStdString();

  Nfixtures::DefinirPortal(servidor.Url(QStringLiteral("/api")), kChave);
  QWidget* j = shell->AcionarMenu("Utilitários/Tipo Atendimentos - Ozi");
  ASSERT_NE(j, nullptr);
  // From the menu the list comes up as a registration form, with its own tool buttons; the call
  // dialog's look-up of the same title is handled as a TnFrmConGrid.
  auto* form = qobject_cast<TnFrmCadastro*>(j);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(j->windowTitle(), QStringLiteral("Tipo Atendimentos - Ozi"));
  // One row for each type; the category above them has no row of its own.
  EXPECT_EQ(form->Grade()->View()->model()->rowCount(), 2);
  EXPECT_TRUE(TnShellTeste::ClicarLinha(form->Grade(), Utf8(NkivExemplo::NomeTipoFerias)));
  ASSERT_NE(form->AcaoToolButton(QStringLiteral("Atualizar")), nullptr);
  const int pedidos = servidor.Pedidos().size();
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Atualizar"));
  // Refreshing asks the portal again, exactly once, and does not reuse the list already loaded.
  EXPECT_EQ(servidor.Pedidos().size(), pedidos + 1);
  // The rows are replaced and not added to, or there would be four.
  EXPECT_EQ(form->Grade()->View()->model()->rowCount(), 2);
  TnShellTeste::Fechar(j);
}

// The README's picture of the sporadic dialog (KIV_SCREENSHOT_DIR; scripts/capturas.sh runs it under xvfb-run).
TEST(KivAtividadeEsporadicaNoPrograma, CapturaDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  // Without the variable the test counts as skipped, so an ordinary run writes no picture.
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  auto shell = Iniciar();
  const TnAlvo alvo = Alvo();
  AbrirPelaAgenda(*shell, "Adicionar atividade esporádica", kTituloEsporadica, [&](QWidget* j) {
    Digitar(j, pDataAtividade, QStringLiteral("19032026"));
    Digitar(j, pCodigoEmpresaConfiguracao, QString::number(alvo.Configuracao));
    Digitar(j, pFluxo, QString::number(alvo.Fluxo));
    Digitar(j, pAtividades, QString::number(alvo.Admissao));
    Digitar(j, pCompetencia, QStringLiteral("032026"));
    // This text has accents, which the simulated keys cannot type, so it is set directly on the
    // parameter.
    qobject_cast<TnFrmPowerParam*>(j)->DM().Param(Latin1(pInformacoes)).SetAsString(
        QStringLiteral("Admissão de Pedro Alves, auxiliar de produção."));
    // The condition is never true, so the full time passes and pending painting is done before the
    // picture is taken.
    TnShellTeste::Aguardar([] { return false; }, 300);
    // OK is never pressed: AbrirPelaAgenda closes the dialog afterwards and discards what was
    // typed.
    EXPECT_TRUE(j->grab().save(QDir(pasta).filePath("atividade-esporadica.png")));
  });
}
