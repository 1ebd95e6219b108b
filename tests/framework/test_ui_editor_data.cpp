// The date editor of the parameter form: what the user types becomes the parameter's value once confirmed, with or
// without the slashes; what is no date gets a Portuguese message on that field, keeps the typed text and stops OK;
// the calendar of an empty date opens on the current month.
#include "app/Ndialogs_U.h"
#include "core/Nutil_U.h"
#include "app/nDMPowerParam_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nFrmPowerParam_U.h"

#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TnDPDatas : public TnDMPowerParam {
public:
  TnDPDatas() {
    SetCaption(QStringLiteral("Datas"));
    AddParam({.Nome = QStringLiteral("pData"), .Caption = QStringLiteral("Data Limite"),
              .Tipo = TnTipoParametro::Data});
    AddParam({.Nome = QStringLiteral("pMes"), .Caption = QStringLiteral("Competência"),
              .Tipo = TnTipoParametro::MesAno});
  }
  void Executar() override {
    TnDMPowerParam::Executar();
    ++Execucoes;
  }
  int Execucoes = 0;
};

// Types into the editor as the user does and leaves it with Tab.
void Digitar(TnEditorData* AEditor, const QString& ATexto) {
  AEditor->setFocus();
  AEditor->selectAll();
  if (ATexto.isEmpty()) QTest::keyClick(AEditor, Qt::Key_Delete);
  QTest::keyClicks(AEditor, ATexto);
  QTest::keyClick(AEditor, Qt::Key_Tab);
  AEditor->Confirmar();  // leaving the field, also where the offscreen window has no focus to lose
}

}  // namespace

TEST(EditorData, TextoDigitadoViraDataOuMensagemNoCampo) {
  struct Caso {
    const char* Param;
    const char* Digitado;
    QDate Valor;             // expected value (unchanged when the text is refused)
    const char* Mensagem;    // nullptr: accepted
    const char* Mostrado;    // what the field shows afterwards
  };
  const QDate antes(2026, 1, 15);  // the value before each typing
  const QDate mesAntes(2026, 1, 1);
  const std::vector<Caso> casos{
      {"pData", "31/12/2027", {2027, 12, 31}, nullptr, "31/12/2027"},
      {"pData", "31122027", {2027, 12, 31}, nullptr, "31/12/2027"},
      {"pData", "1/2/2027", {2027, 2, 1}, nullptr, "01/02/2027"},
      {"pData", "", {}, nullptr, ""},
      {"pData", "29/02/2028", {2028, 2, 29}, nullptr, "29/02/2028"},
      {"pData", "29/02/2027", antes, "Data inválida: \"29/02/2027\" não existe no calendário.", "29/02/2027"},
      {"pData", "32122027", antes, "Data inválida: \"32122027\" não existe no calendário.", "32122027"},
      {"pData", "31/13/2027", antes, "Data inválida: \"31/13/2027\" não existe no calendário.", "31/13/2027"},
      {"pData", "31/12/27", antes,
       "Data incompleta: \"31/12/27\". Informe o dia, o mês e o ano com o ano de quatro dígitos (dd/mm/aaaa).",
       "31/12/27"},
      {"pData", "3112", antes,
       "Data incompleta: \"3112\". Informe o dia, o mês e o ano com o ano de quatro dígitos (dd/mm/aaaa).", "3112"},
      {"pData", "31/12/1899", antes, "Data fora do intervalo aceito: \"31/12/1899\". Informe um ano de 1900 a 9999.",
       "31/12/1899"},
      {"pData", "abc", antes, nullptr, "15/01/2026"},  // letters never reach the field: nothing typed
      {"pMes", "12/2027", {2027, 12, 1}, nullptr, "12/2027"},
      {"pMes", "122027", {2027, 12, 1}, nullptr, "12/2027"},
      {"pMes", "3/2027", {2027, 3, 1}, nullptr, "03/2027"},
      {"pMes", "13/2027", mesAntes, "Data inválida: \"13/2027\" não existe no calendário.", "13/2027"},
      {"pMes", "1227", mesAntes,
       "Data incompleta: \"1227\". Informe o mês e o ano com o ano de quatro dígitos (mm/aaaa).", "1227"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Param) + " <- " + c.Digitado);
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    TnDPDatas dm;
    dm.Param(QStringLiteral("pData")).SetAsDate(antes);
    dm.Param(QStringLiteral("pMes")).SetAsDate(mesAntes);
    TnFrmPowerParam* form = dm.CriarForm();
    form->show();
    auto* editor = qobject_cast<TnEditorData*>(form->Editor(QString::fromLatin1(c.Param)));
    ASSERT_NE(editor, nullptr);
    Digitar(editor, QString::fromUtf8(c.Digitado));
    TnParam& p = dm.Param(QString::fromLatin1(c.Param));
    EXPECT_EQ(p.IsNull() ? QDate() : p.GetAsDate(), c.Valor);
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.Mostrado));
    if (!c.Mensagem) {
      EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
      continue;
    }
    ASSERT_FALSE(roteiro->Mensagens().isEmpty());
    EXPECT_EQ(roteiro->Mensagens().constLast(), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(form->focusWidget(), editor);  // the message belongs to that field
    // OK refuses the text still there, with the same message, and the dialog's work does not run
    const qsizetype vistas = roteiro->Mensagens().size();
    EXPECT_FALSE(form->Executar());
    EXPECT_EQ(dm.Execucoes, 0);
    EXPECT_EQ(roteiro->Mensagens().size(), vistas + 1);
    EXPECT_EQ(roteiro->Mensagens().constLast(), QString::fromUtf8(c.Mensagem));
  }
}

// OK pressed straight after typing, without leaving the field, takes the typed date.
TEST(EditorData, OkSemSairDoCampoUsaODigitado) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnDPDatas dm;
  TnFrmPowerParam* form = dm.CriarForm();
  auto* editor = qobject_cast<TnEditorData*>(form->Editor(QStringLiteral("pData")));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("05032026"));
  EXPECT_TRUE(dm.Param(QStringLiteral("pData")).IsNull());
  EXPECT_TRUE(form->Executar()) << roteiro->Mensagens().join(u'\n').toStdString();
  EXPECT_EQ(dm.Execucoes, 1);
  EXPECT_EQ(dm.Param(QStringLiteral("pData")).GetAsDate(), QDate(2026, 3, 5));
}

TEST(EditorData, CalendarioDeDataVaziaAbreNoMesCorrente) {
  Nutil::FixarRelogio(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnDPDatas dm;
  TnFrmPowerParam* form = dm.CriarForm();
  form->show();
  auto* editor = qobject_cast<TnEditorData*>(form->Editor(QStringLiteral("pData")));
  ASSERT_NE(editor, nullptr);
  struct Caso {
    const char* Nome;
    QDate Valor;
    int Ano, Mes;
  };
  for (const Caso& c :
       {Caso{"vazia: o mês de hoje", {}, 2026, 6}, Caso{"com data: o seu mês", {2027, 12, 31}, 2027, 12}}) {
    SCOPED_TRACE(c.Nome);
    if (c.Valor.isValid()) dm.Param(QStringLiteral("pData")).SetAsDate(c.Valor);
    else dm.Param(QStringLiteral("pData")).Clear();
    editor->AbrirCalendario();
    ASSERT_NE(editor->Calendario(), nullptr);
    EXPECT_TRUE(editor->Calendario()->isVisible());
    EXPECT_EQ(editor->Calendario()->yearShown(), c.Ano);
    EXPECT_EQ(editor->Calendario()->monthShown(), c.Mes);
    editor->Calendario()->window()->hide();
  }
  // a day chosen in the calendar is the user's change
  dm.Param(QStringLiteral("pData")).Clear();
  editor->AbrirCalendario();
  Q_EMIT editor->Calendario()->clicked(QDate(2026, 6, 30));
  EXPECT_EQ(dm.Param(QStringLiteral("pData")).GetAsDate(), QDate(2026, 6, 30));
  EXPECT_EQ(editor->text(), QStringLiteral("30/06/2026"));
  EXPECT_FALSE(editor->Calendario()->isVisible());
  EXPECT_TRUE(roteiro->Mensagens().isEmpty());
  Nutil::FixarRelogio(QDateTime());
}
