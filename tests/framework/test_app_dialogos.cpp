// The scripted dialog service: records every dialog and answers from its queue, in order.
#include "app/Ndialogs_U.h"
#include "core/nException_U.h"

#include <gtest/gtest.h>

namespace {

// Answers are positions in these lists, so the order matters: here "Sim" is 0 and "Não" is 1.
const QStringList SimNao{QStringLiteral("Sim"), QStringLiteral("Não")};
const QStringList TresBotoes{QStringLiteral("Ignorar"), QStringLiteral("Gerar todas"), QStringLiteral("Cancelar")};

// Shows where an answer comes from: first the queue, one entry per dialog, then the fixed answer
// if one is set, and last the default passed by the caller.
TEST(DialogosRoteirizados, RespondeDaFilaEmOrdemEDepoisOPadrao) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // A caption is matched without regard to case and turned into its position, so this answers 1
  // for SimNao.
  roteiro->ResponderBotao(QStringLiteral("não"));
  roteiro->ResponderBotao(2);
  roteiro->ResponderBotao(-1);  // closed by the window's button

  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Confirma?"), TnMsgDlgType::mtConfirmation, SimNao, 0), 1);
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Já existem"), TnMsgDlgType::mtConfirmation, TresBotoes, 0), 2);
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Já existem"), TnMsgDlgType::mtConfirmation, TresBotoes, 0), -1);
  EXPECT_EQ(roteiro->RespostasPendentes(), 0);
  // Empty queue: the dialog's own default, or the fixed answer when one is set.
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Padrão"), TnMsgDlgType::mtWarning, SimNao, 1), 1);
  // The fixed answer wins over the default given in the call: the next dialog passes 1 and gets 0.
  roteiro->DefinirRespostaPadrao(0);
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Fixa"), TnMsgDlgType::mtWarning, SimNao, 1), 0);
  Ndialogs::nShowMessage(QStringLiteral("Pronto"));
  // A dialog given no buttons gets a single "OK", so answer 0 is in range; the record checked
  // below shows it.
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Sem botões"), TnMsgDlgType::mtError, {}, 0), 0);

  const auto& r = roteiro->Registros();
  // An ASSERT, since the indexes below would read past the end of a shorter list. The seven are
  // six message dialogs and one nShowMessage, which is recorded too though it asks nothing.
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0].TipoMensagem, TnMsgDlgType::mtConfirmation);
  EXPECT_EQ(r[0].Texto, QStringLiteral("Confirma?"));
  EXPECT_EQ(r[0].Botoes, SimNao);
  EXPECT_EQ(r[0].Resposta, 1);
  EXPECT_EQ(r[5].Tipo, TnTipoDialogo::ShowMessage);
  EXPECT_EQ(r[6].Botoes, QStringList{QStringLiteral("OK")});
  EXPECT_EQ(roteiro->Mensagens(),
            (QStringList{QStringLiteral("Confirma?"), QStringLiteral("Já existem"), QStringLiteral("Já existem"),
                         QStringLiteral("Padrão"), QStringLiteral("Fixa"), QStringLiteral("Pronto"), QStringLiteral("Sem botões")}));
}

// A pop-up menu takes a button's answer (by caption or index); an empty queue dismisses it. A day is typed.
TEST(DialogosRoteirizados, MenuEData) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  const QStringList itens{QStringLiteral("Mover para o início"), QStringLiteral("Mover para cima")};
  roteiro->ResponderBotao(QStringLiteral("mover para cima"));
  roteiro->ResponderBotao(0);
  // Menu items play the part of buttons: the caption gives position 1, the index 0 is used as it
  // is, and the empty queue then gives -1, as for a menu closed without a choice.
  EXPECT_EQ(Ndialogs::nEscolherMenu(itens), 1);
  EXPECT_EQ(Ndialogs::nEscolherMenu(itens), 0);
  EXPECT_EQ(Ndialogs::nEscolherMenu(itens), -1);
  EXPECT_EQ(roteiro->Registros().back().Tipo, TnTipoDialogo::Menu);
  EXPECT_EQ(roteiro->Registros().back().Botoes, itens);
  // A caption the menu does not have raises an error instead of counting as a dismissal, so a test
  // notices when an item is renamed or missing.
  roteiro->ResponderBotao(QStringLiteral("Mover para baixo"));
  EXPECT_THROW(Ndialogs::nEscolherMenu(itens), Exception);

  struct Caso {
    const char* Nome;
    QString Texto;
    // An invalid date marks a text that must be refused.
    QDate Esperada;
  };
  for (const Caso& c : {Caso{"com barras", "31/01/2026", QDate(2026, 1, 31)}, Caso{"sem barras", "01022026", QDate(2026, 2, 1)},
                        Caso{"dia e mês curtos", "1/2/2026", QDate(2026, 2, 1)}, Caso{"inexistente", "31/02/2026", {}},
                        Caso{"texto", "amanhã", {}}}) {
    SCOPED_TRACE(c.Nome);
    // Drops what the earlier cases recorded, so that front() below is this case's own question.
    roteiro->Limpar();
    roteiro->ResponderTexto(c.Texto);
    // A known starting date, so the checks can tell a refused answer, which must leave it as it
    // was, from an accepted one.
    QDate d(2020, 5, 5);
    const bool ok = Ndialogs::nInputQueryData(QStringLiteral("Data"), QStringLiteral("Informe a data"), d);
    EXPECT_EQ(ok, c.Esperada.isValid());
    EXPECT_EQ(d, c.Esperada.isValid() ? c.Esperada : QDate(2020, 5, 5));
    // the question shows the date it had; a text that is no date is refused with a message and asked for again,
    // with what was typed (cancelled here, the queue being empty)
    EXPECT_EQ(roteiro->Registros().front().Tipo, TnTipoDialogo::InputQuery);
    EXPECT_EQ(roteiro->Registros().front().Inicial, QStringLiteral("05/05/2020"));
    // Only the refusal counts as a message here; the question itself is not listed by Mensagens().
    // A refused text therefore leaves three records: question, message, question again.
    EXPECT_EQ(roteiro->Mensagens().size(), c.Esperada.isValid() ? 0 : 1);
    if (!c.Esperada.isValid()) {
      EXPECT_EQ(roteiro->Registros().back().Tipo, TnTipoDialogo::InputQuery);
      EXPECT_EQ(roteiro->Registros().back().Inicial, c.Texto);
    }
  }
  roteiro->Limpar();
  // With no starting date and an empty queue, the cancelled question must leave the variable
  // invalid instead of filling in a day.
  QDate d;
  EXPECT_FALSE(Ndialogs::nInputQueryData(QStringLiteral("Data"), QStringLiteral("Informe a data"), d));
  EXPECT_FALSE(d.isValid());
}

// A walk over every screen declines every confirmation without knowing where the "Não" button sits.
TEST(DialogosRoteirizados, RespostaPadraoPeloCaption) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // The caption is looked up in each dialog as it opens, so the same setting gives 1 for SimNao
  // and 0 when "Não" comes first.
  roteiro->DefinirRespostaPadrao(QStringLiteral("não"));
  roteiro->ResponderBotao(QStringLiteral("Sim"));  // the queue still comes first
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Primeira"), TnMsgDlgType::mtConfirmation, SimNao, 1), 0);
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Sim ou não"), TnMsgDlgType::mtConfirmation, SimNao, 0), 1);
  const QStringList naoPrimeiro{QStringLiteral("Não"), QStringLiteral("Sim")};
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Não ou sim"), TnMsgDlgType::mtConfirmation, naoPrimeiro, 1), 0);
  // without that button: the dialog's own default
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Três"), TnMsgDlgType::mtConfirmation, TresBotoes, 2), 2);
  // An empty caption switches the rule off: the last dialog has a "Não" at 1 but answers its own
  // default, 0.
  roteiro->DefinirRespostaPadrao(QString());
  EXPECT_EQ(Ndialogs::nMessageDlg(QStringLiteral("Desligada"), TnMsgDlgType::mtConfirmation, SimNao, 0), 0);
}

// A script that does not fit the dialog must raise an error, not fall back to some answer, or a
// test could pass while answering the wrong question.
TEST(DialogosRoteirizados, RoteiroQueNaoCombinaComODialogoFalha) {
  struct Caso {
    const char* Nome;
    std::function<void(TnDialogosRoteirizados&)> Preparar;
  };
  // With two buttons only 0 and 1 are valid indexes, so both 2 and 5 are out of range. Strict mode
  // turns the usual fallback on an empty queue into an error.
  const std::vector<Caso> casos{
      {"botão inexistente", [](TnDialogosRoteirizados& d) { d.ResponderBotao(QStringLiteral("Talvez")); }},
      {"índice fora", [](TnDialogosRoteirizados& d) { d.ResponderBotao(2); }},
      {"texto para mensagem", [](TnDialogosRoteirizados& d) { d.ResponderTexto(QStringLiteral("x")); }},
      {"fila vazia no modo estrito", [](TnDialogosRoteirizados& d) { d.DefinirEstrito(true); }},
      {"padrão fixo fora", [](TnDialogosRoteirizados& d) { d.DefinirRespostaPadrao(5); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // A new script for each case, so that a leftover answer, strict mode or fixed answer does not
    // reach the next one.
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    // Outside the EXPECT_THROW on purpose: an answer that does not fit is accepted when queued or
    // set, and fails only when a dialog uses it.
    c.Preparar(*roteiro);
    EXPECT_THROW(Ndialogs::nMessageDlg(QStringLiteral("Confirma?"), TnMsgDlgType::mtConfirmation, SimNao, 0), Exception);
    EXPECT_EQ(roteiro->Registros().size(), 1u);  // recorded all the same, for the failure report
  }
}

TEST(DialogosRoteirizados, EntradaDeTextoEEscolhaDeArquivos) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // Text and file answers share one queue, so they must be queued in the order the dialogs below
  // open.
  roteiro->ResponderTexto(QStringLiteral("Minha configuração"));
  roteiro->CancelarEntrada();
  roteiro->ResponderArquivo(QStringLiteral("/tmp/a.pdf"));
  roteiro->ResponderArquivos({QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/b.pdf")});
  roteiro->ResponderArquivo(QString());  // cancelled

  QString valor = QStringLiteral("anterior");
  EXPECT_TRUE(Ndialogs::nInputQuery(QStringLiteral("Salvar"), QStringLiteral("Descrição"), valor));
  EXPECT_EQ(valor, QStringLiteral("Minha configuração"));
  EXPECT_FALSE(Ndialogs::nInputQuery(QStringLiteral("Salvar"), QStringLiteral("Descrição"), valor));
  EXPECT_EQ(valor, QStringLiteral("Minha configuração"));  // untouched on cancel
  EXPECT_EQ(Ndialogs::nAbrirArquivo(QStringLiteral("Anexar")), QStringLiteral("/tmp/a.pdf"));
  EXPECT_EQ(Ndialogs::nAbrirArquivos(QStringLiteral("Anexar")).size(), 2);
  // An empty path stands for a cancelled choice, and the suggested name "a.pdf" is not returned in
  // its place.
  EXPECT_EQ(Ndialogs::nSalvarArquivo(QStringLiteral("Salvar"), {}, QStringLiteral("a.pdf")), QString());
  // Empty queue: cancelled; a path where text is expected is a script error.
  EXPECT_EQ(Ndialogs::nSelecionarPasta(QStringLiteral("Pasta")), QString());
  roteiro->ResponderArquivo(QStringLiteral("/tmp"));
  EXPECT_THROW(Ndialogs::nInputQuery(QStringLiteral("Salvar"), QStringLiteral("Descrição"), valor), Exception);
  roteiro->ResponderArquivos({QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")});
  // Two paths do not fit a dialog that opens one file. This also shows that the mismatched answer
  // before it left the queue: had "/tmp" still been first, this call would have accepted it and
  // not thrown.
  EXPECT_THROW(Ndialogs::nAbrirArquivo(QStringLiteral("Anexar")), Exception);
}

// The scope swaps the global dialog service for a script and puts the earlier one back when it
// ends, so a test's answers do not leak into the next.
TEST(DialogosRoteirizados, EscopoDevolveOServicoAnterior) {
  auto antes = Ndialogs::Servico();
  {
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    EXPECT_EQ(Ndialogs::Roteiro(), &*roteiro);
    Ndialogs::nShowMessage(QStringLiteral("dentro"));
    EXPECT_EQ(roteiro->Mensagens(), QStringList{QStringLiteral("dentro")});
  }
  EXPECT_EQ(Ndialogs::Servico(), antes);
}

}  // namespace
