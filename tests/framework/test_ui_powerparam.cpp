// The generated form of a parameter dialog, following its data module both ways (the data module alone:
// test_app_powerparam.cpp).
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "nDialogoTeste.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace Ndialogoteste;

// What a control shows, in the parameter's own text form, so that control and parameter compare directly.
QString Mostrado(QWidget* AEditor) {
  // A date editor is read here too: it derives from QLineEdit, and qobject_cast accepts derived
  // classes. It therefore answers with its text, such as "31/03/2024".
  if (auto* e = qobject_cast<QLineEdit*>(AEditor)) return e->text();
  if (auto* e = qobject_cast<QPlainTextEdit*>(AEditor)) return e->toPlainText();
  // A spin box always holds a number, so its minimum plays the part of "no value" and reads as an
  // empty string. A parameter cleared by code then compares equal, while 15 reads as "15".
  if (auto* e = qobject_cast<QSpinBox*>(AEditor)) return e->value() == e->minimum() ? QString() : QString::number(e->value());
  if (auto* e = qobject_cast<QCheckBox*>(AEditor)) return e->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  // The item's data is compared, not its caption: the user sees "Sim" while the parameter holds
  // "1". With no current item the data is an invalid QVariant, which gives an empty string.
  if (auto* e = qobject_cast<QComboBox*>(AEditor)) return e->currentData().toString();
  if (auto* e = qobject_cast<QListWidget*>(AEditor)) {
    // The codes of the checked rows, joined in row order and not in the order they were checked:
    // with "2" checked, checking the first row gives "0;2". No checked row gives an empty string.
    QStringList r;
    for (int i = 0; i < e->count(); ++i)
      if (e->item(i)->checkState() == Qt::Checked) r << e->item(i)->data(Qt::UserRole).toString();
    return r.join(';');
  }
  // A visible marker and not an empty string, so that a control with no reading here cannot pass
  // for an empty parameter. The table view ends here, which is why grid parameters are left out of
  // the text comparison.
  return QStringLiteral("<sem leitura>");
}

// Replaces what a line shows by typing, confirmed with Enter.
void Redigitar(QWidget* AEditor, const QString& ATexto) {
  // With everything selected the first key replaces the old text; otherwise the new text would be
  // added to it. The cast is unchecked, so the caller must pass a QLineEdit or a class derived
  // from it.
  static_cast<QLineEdit*>(AEditor)->selectAll();
  QTest::keyClicks(AEditor, ATexto);
  QTest::keyClick(AEditor, Qt::Key_Return);
}

// Reads column 0 of the direct children only, in tree order; deeper levels are not visited. The
// item must not be null, so the caller first asserts how many top-level items the tree has.
QStringList Textos(const QTreeWidgetItem* AItem) {
  QStringList r;
  for (int i = 0; i < AItem->childCount(); ++i) r << AItem->child(i)->text(0);
  return r;
}

// One row per parameter, with the exact control class and the label expected. The row count is
// asserted against ParamCount, so a parameter added to the dialog needs a row here as well.
TEST(FrmPowerParam, UmControlePorParametroConformeOTipo) {
  struct Caso {
    const char* Param;
    const char* Classe;
    const char* Rotulo;
  };
  const std::vector<Caso> casos{
      {"pCodigoEmpresa", "QLineEdit", "Empresas"},  // caption from the dictionary
      {"pConfiguracao", "QLineEdit", "Configurações de empresas"},
      {"pConforme", "QComboBox", "Gerar a partir da data final"},
      {"pData", "TnEditorData", "Data Limite"},
      {"pOcorrencia", "QLineEdit", "Código de Ocorrência"},
      {"pDias", "QSpinBox", "Dias"},
      {"pCompetencia", "TnEditorData", "Competência"},
      {"pReabertas", "QCheckBox", "Somente Reabertas"},
      {"pSituacao", "QListWidget", "Status"},
      {"pNotas", "QPlainTextEdit", "Notas"},
      {"pItens", "QTableView", "Itens"},
      {"pNaoLidos", "QCheckBox", "Somente Não Lidos"},
  };
  TnDPTeste dm;
  TnFrmPowerParam* form = dm.CriarForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(dm.CriarForm(), form);  // one form at a time
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Gerar Agenda"));
  ASSERT_EQ(casos.size(), static_cast<size_t>(dm.ParamCount()));
  int visiveis = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Param);
    const QString nome = QString::fromLatin1(c.Param);
    QWidget* editor = form->Editor(nome);
    ASSERT_NE(editor, nullptr);
    // The exact class name is compared, not inheritance, so a date shown in a plain QLineEdit
    // would fail even though TnEditorData is one.
    EXPECT_STREQ(editor->metaObject()->className(), c.Classe);
    EXPECT_EQ(form->Rotulo(nome)->text(), QString::fromUtf8(c.Rotulo));
    // The form is not shown in this test, so isVisible would be false throughout. isVisibleTo
    // tells whether the control would appear once the form does.
    if (form->Controle(nome)->isVisibleTo(form)) ++visiveis;
    if (dm.Param(nome).Tipo() != TP::Grid) {
      EXPECT_EQ(Mostrado(editor), dm.Param(nome).GetAsString());
    }
    // Checked in both directions: a Link or LinkMulti parameter must have a look-up button, and
    // any other type must have none.
    const bool link = dm.Param(nome).Tipo() == TP::Link || dm.Param(nome).Tipo() == TP::LinkMulti;
    EXPECT_EQ(form->BotaoLookUp(nome) != nullptr, link);
  }
  EXPECT_EQ(visiveis, 11);  // pNaoLidos is hidden
  auto* combo = static_cast<QComboBox*>(form->Editor(QStringLiteral("pConforme")));
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Sim"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("Sim"));
  EXPECT_EQ(static_cast<QListWidget*>(form->Editor(QStringLiteral("pSituacao")))->count(), 3);
  // The label carries the required state as a dynamic property. A property that was not set reads
  // as false, so the optional parameter passes whether it is set to false or absent.
  EXPECT_TRUE(form->Rotulo(QStringLiteral("pData"))->property("obrigatorio").toBool());
  EXPECT_FALSE(form->Rotulo(QStringLiteral("pNotas"))->property("obrigatorio").toBool());
}

// Each row goes both ways on the same parameter: a value set by code must reach the control, then
// a user's edit must reach the parameter. The second half starts from what the first left, as in
// "OC-1" plus the key 9 giving "OC-19".
TEST(FrmPowerParam, MudancaPorCodigoEPeloControleDisparamOEventoUmaVez) {
  struct Caso {
    const char* Param;
    QVariant PorCodigo;
    const char* MostradoPorCodigo;
    std::function<void(QWidget*)> Editar;  // what the user does to the control
    const char* DepoisDaEdicao;
  };
  // Plain text lines are edited with a single key, giving a single change, and even the unfinished
  // "1;3.." is taken as the value. A date typed with eight keys also gives one change, because it
  // is taken on Enter and not key by key.
  const std::vector<Caso> casos{
      {"pOcorrencia", QStringLiteral("OC-1"), "OC-1",
       [](QWidget* w) { QTest::keyClick(w, Qt::Key_9); }, "OC-19"},
      {"pCodigoEmpresa", QStringLiteral("1;3..5"), "1;3..5",
       [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "1;3..",
      },
      {"pDias", 15, "15", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(30); }, "30"},
      {"pData", QDate(2024, 3, 31), "31/03/2024",
       [](QWidget* w) { Redigitar(w, "30042024"); }, "30/04/2024"},
      {"pCompetencia", QStringLiteral("03/2024"), "03/2024",
       [](QWidget* w) { Redigitar(w, "5/2024"); }, "05/2024"},
      {"pReabertas", true, "1", [](QWidget* w) { static_cast<QCheckBox*>(w)->click(); }, "0"},
      {"pConforme", QStringLiteral("0"), "0", [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(0); }, "1"},
      {"pSituacao", QStringLiteral("2"), "2",
       [](QWidget* w) { static_cast<QListWidget*>(w)->item(0)->setCheckState(Qt::Checked); }, "0;2"},
      {"pNotas", QStringLiteral("linha 1\nlinha 2"), "linha 1\nlinha 2",
       [](QWidget* w) { static_cast<QPlainTextEdit*>(w)->setPlainText(QStringLiteral("outra")); }, "outra"},
  };
  TnDPTeste dm;
  TnFrmPowerParam* form = dm.CriarForm();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Param);
    const QString nome = QString::fromLatin1(c.Param);
    TnParam& p = dm.Param(nome);
    QWidget* editor = form->Editor(nome);

    // Cleared before each half, so that the list compared below holds only that step's changes. An
    // echo from the control back to the parameter would show as a second entry.
    dm.Mudancas.clear();
    p.SetValue(c.PorCodigo);
    EXPECT_EQ(dm.Mudancas, QStringList{nome});  // once: the control's update does not come back
    EXPECT_EQ(Mostrado(editor), QString::fromUtf8(c.MostradoPorCodigo));

    dm.Mudancas.clear();
    c.Editar(editor);
    EXPECT_EQ(dm.Mudancas, QStringList{nome});
    EXPECT_EQ(p.GetAsString(), QString::fromUtf8(c.DepoisDaEdicao));
    // The control must show the parameter's normalised text and not the keys typed: "5/2024" has
    // become "05/2024" in both.
    EXPECT_EQ(Mostrado(editor), p.GetAsString());
  }

  // Emptying by code empties the control too.
  dm.Param(QStringLiteral("pDias")).Clear();
  // The spin box has gone back to its minimum, which Mostrado reads as empty.
  EXPECT_EQ(Mostrado(form->Editor(QStringLiteral("pDias"))), QString());
  dm.Param(QStringLiteral("pData")).Clear();
  EXPECT_EQ(Mostrado(form->Editor(QStringLiteral("pData"))), QString());
}

// The cases run in order on one dialog and one form, and each leaves its state to the next.
// "habilitar de novo" needs the case before it, and pDias stays hidden after "ocultar", so the
// later cases on it read the label's text, font and property, not its visibility.
TEST(FrmPowerParam, EstadosDoParametroSeguidosAoVivo) {
  struct Caso {
    const char* Nome;
    std::function<void(TnDPTeste&)> NoDM;
    std::function<bool(TnFrmPowerParam&)> NoForm;
  };
  const QString dias = QStringLiteral("pDias");
  // Declared before the dialog, so it is destroyed after it and the dialog does not outlive the
  // model it points to. Its three columns are what the grid case recognises it by.
  QStandardItemModel modelo(2, 3);
  const std::vector<Caso> casos{
      {"desabilitar", [&](TnDPTeste& d) { d.EdEnabledField(dias, false); },
       [&](TnFrmPowerParam& f) { return !f.Controle(dias)->isEnabled(); }},
      {"habilitar de novo", [&](TnDPTeste& d) { d.EdEnabledField(dias, true); },
       [&](TnFrmPowerParam& f) { return f.Controle(dias)->isEnabled(); }},
      {"ocultar", [&](TnDPTeste& d) { d.EdVisibleField(dias, false); },
       [&](TnFrmPowerParam& f) { return f.Controle(dias)->isHidden() && f.Rotulo(dias)->isHidden(); }},
      {"mostrar o oculto", [](TnDPTeste& d) { d.EdVisibleField(QStringLiteral("pNaoLidos"), true); },
       [](TnFrmPowerParam& f) { return f.Controle(QStringLiteral("pNaoLidos"))->isVisibleTo(&f); }},
      {"obrigatório", [&](TnDPTeste& d) { d.EdRequiredField(dias, true); },
       [&](TnFrmPowerParam& f) {
         return f.Rotulo(dias)->property("obrigatorio").toBool() && f.Rotulo(dias)->font().bold();
       }},
      {"caption", [&](TnDPTeste& d) { d.Param(dias).SetCaption(QStringLiteral("Próximos dias")); },
       [&](TnFrmPowerParam& f) { return f.Rotulo(dias)->text() == QStringLiteral("Próximos dias"); }},
      {"opções recarregadas",
       [](TnDPTeste& d) { d.Param(QStringLiteral("pSituacao")).SetOpcoes(QStringLiteral("Nova=9;Pendente=0")); },
       [](TnFrmPowerParam& f) {
         // Code 0 was in the first row and is now in the second. It must still be the checked one,
         // so the check follows the option's code and not its row.
         auto* l = static_cast<QListWidget*>(f.Editor(QStringLiteral("pSituacao")));
         return l->count() == 2 && l->item(1)->text() == QStringLiteral("Pendente") && Mostrado(l) == QStringLiteral("0");
       }},
      {"modelo da grade", [&](TnDPTeste& d) { d.Param(QStringLiteral("pItens")).SetModelo(&modelo); },
       [](TnFrmPowerParam& f) {
         auto* v = static_cast<QTableView*>(f.Editor(QStringLiteral("pItens")));
         return v->model() && v->model()->columnCount() == 3;
       }},
      {"caption do diálogo", [](TnDPTeste& d) { d.SetCaption(QStringLiteral("Outra")); },
       [](TnFrmPowerParam& f) { return f.windowTitle() == QStringLiteral("Outra"); }},
  };
  TnDPTeste dm;
  TnFrmPowerParam* form = dm.CriarForm();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Only the dialog is touched; the form is neither rebuilt nor refreshed by hand before it is
    // checked.
    c.NoDM(dm);
    EXPECT_TRUE(c.NoForm(*form));
  }
  dm.Param(QStringLiteral("pItens")).SetModelo(nullptr);
}

// Three runs of OK on one form: refused for lack of a required date, successful with messages, and
// failing inside the work. Message boxes are recorded by the scripted scope, so their count tells
// which outcomes interrupt the user.
TEST(FrmPowerParam, OkMostraOErroEFocaOParametroDepoisExibeAArvore) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnDPTeste dm;
  dm.SetMsgTreeExibir(true);
  dm.SetMsgExibir(true);
  dm.Trabalho = [](TnDPTeste& d) {
    // The node returned serves as the parent of later messages; a call without a parent makes a
    // top-level node. The work below therefore gives two roots, with one and two children, while
    // Msg goes to the separate flat list.
    TnNoMensagem* erros = d.MsgTree(TnTipoMensagem::tmErro, QStringLiteral("Não foi possível gerar a agenda para 1 configurações"));
    d.MsgTree(TnTipoMensagem::tmErro, QStringLiteral("7 - Conf  -  ERRO: sem feriados"), erros);
    TnNoMensagem* ok = d.MsgTree(TnTipoMensagem::tmSucesso, QStringLiteral("Agenda gerada com sucesso para 2 configurações"));
    d.MsgTree(TnTipoMensagem::tmInformacao, QStringLiteral("1 - A"), ok);
    d.MsgTree(TnTipoMensagem::tmInformacao, QStringLiteral("2 - B"), ok);
    d.Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Concluído"));
  };
  TnFrmPowerParam* form = dm.CriarForm();
  form->show();
  EXPECT_TRUE(form->ArvoreMensagens()->isHidden());

  // Focus starts on another field, so finding it on pData afterwards proves that the refusal moved
  // it.
  form->Editor(QStringLiteral("pOcorrencia"))->setFocus();
  form->BotaoOk()->click();
  EXPECT_EQ(dm.Execucoes, 0);
  ASSERT_EQ(roteiro->Registros().size(), 1u);
  EXPECT_EQ(roteiro->Registros()[0].TipoMensagem, TnMsgDlgType::mtError);
  EXPECT_EQ(roteiro->Registros()[0].Texto, QStringLiteral("O parâmetro 'Data Limite' é obrigatório."));
  // The form's own focusWidget is asked, which remembers the child that would get the focus even
  // when the window is not the active one.
  EXPECT_EQ(form->focusWidget(), form->Editor(QStringLiteral("pData")));
  EXPECT_TRUE(form->isVisible());

  dm.Param(QStringLiteral("pData")).SetAsDate(QDate(2024, 12, 31));
  form->BotaoOk()->click();
  EXPECT_EQ(dm.Execucoes, 1);
  // Still the one record from the refused run: a successful run reports inside the form and opens
  // no message box.
  EXPECT_EQ(roteiro->Registros().size(), 1u);
  QTreeWidget* arvore = form->ArvoreMensagens();
  EXPECT_FALSE(arvore->isHidden());
  ASSERT_EQ(arvore->topLevelItemCount(), 2);
  EXPECT_EQ(arvore->topLevelItem(0)->data(0, Qt::UserRole).toInt(), static_cast<int>(TnTipoMensagem::tmErro));
  EXPECT_EQ(Textos(arvore->topLevelItem(0)), QStringList{QStringLiteral("7 - Conf  -  ERRO: sem feriados")});
  EXPECT_EQ(Textos(arvore->topLevelItem(1)), (QStringList{QStringLiteral("1 - A"), QStringLiteral("2 - B")}));
  ASSERT_EQ(form->ListaMensagens()->count(), 1);
  EXPECT_EQ(form->ListaMensagens()->item(0)->text(), QStringLiteral("Concluído"));
  EXPECT_TRUE(form->isVisible());  // a process dialog stays open to show its outcome

  // A failure of the dialog's work is shown, and the next run starts with an empty tree.
  dm.Trabalho = [](TnDPTeste&) { throw Exception(QStringLiteral("Nenhuma das configurações do filtro foram ativadas.")); };
  form->BotaoOk()->click();
  ASSERT_EQ(roteiro->Registros().size(), 2u);
  EXPECT_EQ(roteiro->Registros()[1].Texto, QStringLiteral("Nenhuma das configurações do filtro foram ativadas."));
  // The two roots of the previous run are gone, so the tree has nothing to show and hides again.
  EXPECT_TRUE(arvore->isHidden());

  dm.Fechar();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST(FrmPowerParam, EntrarESairDoControleChegamAoDialogo) {
  TnDPTeste dm;
  TnFrmPowerParam* form = dm.CriarForm();
  form->show();
  // Entering and leaving are driven by real focus events, which Qt delivers only in an active
  // window. The wait of up to a minute leaves room for a slow window system.
  QApplication::setActiveWindow(form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form, 60000));
  // the form opens in its first field, where the user starts typing (not on OK)
  EXPECT_EQ(form->focusWidget(), form->Editor(QStringLiteral("pCodigoEmpresa")));
  form->Editor(QStringLiteral("pOcorrencia"))->setFocus(Qt::TabFocusReason);
  form->Editor(QStringLiteral("pDias"))->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(dm.Entradas,
            (QStringList{QStringLiteral("pCodigoEmpresa"), QStringLiteral("pOcorrencia"), QStringLiteral("pDias")}));
  // One exit fewer than the entries, because pDias still has the focus.
  EXPECT_EQ(dm.Saidas, (QStringList{QStringLiteral("pCodigoEmpresa"), QStringLiteral("pOcorrencia")}));
}

// Leaving a date typed without Enter: the leaving handler already sees the date (its editor takes it only when it
// handles the focus loss); a text that is no date is reported once and leaves the value as it was.
TEST(FrmPowerParam, SaidaDeUmaDataVeODigitado) {
  TnDPTeste dm;
  QStringList vistos;
  // Only pData is recorded: returning to it for the second text also leaves pDias, which would
  // otherwise add an entry.
  dm.OnParamExit = [&vistos](TnParam& AParam) {
    if (AParam.Nome() == QStringLiteral("pData")) vistos << AParam.GetAsString();
  };
  TnFrmPowerParam* form = dm.CriarForm();
  form->show();
  QApplication::setActiveWindow(form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form, 60000));
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  QWidget* data = form->Editor(QStringLiteral("pData"));
  // The first text is a real date typed without separators. The second names a day February does
  // not have, so the value stays at 31/12/2027 and the handler sees that same date twice, with one
  // message in all.
  for (const char* texto : {"31122027", "31/02/2027"}) {
    data->setFocus(Qt::TabFocusReason);
    static_cast<QLineEdit*>(data)->selectAll();
    QTest::keyClicks(data, QString::fromLatin1(texto));
    form->Editor(QStringLiteral("pDias"))->setFocus(Qt::TabFocusReason);
  }
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("31/12/2027"), QStringLiteral("31/12/2027")}));
  EXPECT_EQ(roteiro->Mensagens().size(), 1);
  EXPECT_EQ(dm.Param(QStringLiteral("pData")).GetAsString(), QStringLiteral("31/12/2027"));
}

TEST(FrmPowerParam, LookUpUsaOFiltroDoDialogoEGravaAEscolha) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnDPTeste dm;
  // The shape of the generation dialog's filter: the companies typed narrow the configurations offered.
  dm.Param(QStringLiteral("pConfiguracao")).OnDepoisCriarFiltro = [&dm](TnParam&, QString& AFiltro) {
    // The filter is built when the button is clicked, from the companies typed by then: "5" gives
    // "CODIGOEMPRESA in (5)". With none typed it stays empty, since an "in ()" without values is
    // not valid SQL.
    const QString empresas = dm.Param(QStringLiteral("pCodigoEmpresa")).GetAsString();
    AFiltro = empresas.isEmpty() ? QString() : QStringLiteral("CODIGOEMPRESA in (%1)").arg(empresas);
  };
  QString filtroVisto, valorVisto;
  // AValor works both ways: it arrives with the current value, "3", and leaves with the choice. It
  // must be copied before it is overwritten, and returning true is what accepts the choice.
  dm.OnLookUp = [&](TnParam&, const QString& AFiltro, QString& AValor) {
    filtroVisto = AFiltro;
    valorVisto = AValor;
    AValor = QStringLiteral("10;11");
    return true;
  };
  TnFrmPowerParam* form = dm.CriarForm();
  dm.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("5"));
  dm.Param(QStringLiteral("pConfiguracao")).SetAsString(QStringLiteral("3"));
  // The two assignments above were recorded as changes too; clearing leaves only the one made by
  // the look-up.
  dm.Mudancas.clear();
  form->BotaoLookUp(QStringLiteral("pConfiguracao"))->click();
  EXPECT_EQ(filtroVisto, QStringLiteral("CODIGOEMPRESA in (5)"));
  EXPECT_EQ(valorVisto, QStringLiteral("3"));
  EXPECT_EQ(dm.Param(QStringLiteral("pConfiguracao")).GetAsString(), QStringLiteral("10;11"));
  EXPECT_EQ(Mostrado(form->Editor(QStringLiteral("pConfiguracao"))), QStringLiteral("10;11"));
  EXPECT_EQ(dm.Mudancas, QStringList{QStringLiteral("pConfiguracao")});

  // Without any look-up the user is told so.
  dm.OnLookUp = {};
  form->BotaoLookUp(QStringLiteral("pCodigoEmpresa"))->click();
  EXPECT_EQ(roteiro->Mensagens(), QStringList{QStringLiteral("Não há pesquisa disponível para 'Empresas'.")});
}

TEST(FrmPowerParam, ToolButtonsEAcoesDeGravar) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnDPTeste dm;
  dm.SetActionGravar(true);
  TnFrmPowerParam* form = dm.CriarForm();
  int cliques = 0;
  // Made after the form, as a dialog's DepoisConfigurar may: the toolbar follows.
  TnToolButton& botao = dm.CriarToolButton(QStringLiteral("Definir data"), QStringLiteral("Definir data de ativação"),
                                           QStringLiteral("146"), QStringLiteral("F11"), [&] { ++cliques; });
  QAction* acao = form->AcaoToolButton(botao);
  ASSERT_NE(acao, nullptr);
  EXPECT_TRUE(form->BarraFerramentas()->actions().contains(acao));
  EXPECT_EQ(acao->shortcut(), QKeySequence(Qt::Key_F11));
  EXPECT_EQ(acao->toolTip(), QStringLiteral("Definir data de ativação (F11)"));  // where the user looks for it
  acao->trigger();
  EXPECT_EQ(cliques, 1);
  botao.SetHabilitado(false);
  EXPECT_FALSE(acao->isEnabled());
  // Disabling holds for a direct call as well: Executar refuses, returns false and leaves the
  // count at 1.
  EXPECT_FALSE(botao.Executar());
  EXPECT_EQ(cliques, 1);

  // A tool button's failure is shown, not thrown through the event loop.
  botao.SetHabilitado(true);
  // The function is replaced on the existing button, and the action made earlier runs the new one,
  // so it is read at each trigger and not kept from creation.
  botao.Acao = [] { throw Exception(QStringLiteral("Nenhuma empresa foi selecionada")); };
  acao->trigger();
  EXPECT_EQ(roteiro->Mensagens(), QStringList{QStringLiteral("Nenhuma empresa foi selecionada")});

  // Saving only while there is something to save.
  EXPECT_TRUE(form->AcaoGravar()->isVisible());
  EXPECT_FALSE(form->AcaoCancelar()->isVisible());
  dm.SetTemAlteracao(false);
  EXPECT_FALSE(form->AcaoGravar()->isEnabled());
  // Gravar itself refuses while nothing has changed, besides the action being disabled. The count
  // of 1 at the end shows that this call saved nothing.
  EXPECT_FALSE(form->Gravar());
  dm.SetTemAlteracao(true);
  EXPECT_TRUE(form->AcaoGravar()->isEnabled());
  form->AcaoGravar()->trigger();
  EXPECT_EQ(dm.Gravacoes, 1);
}

// A dialog with two pages: the base supplies "Parâmetros", and "Empresas" is added once the
// configuration is done. It keeps each page change it is told of and the page widget it was given.
class TnDPAbas : public TnDMPowerParamTab {
public:
  TnDPAbas() { AddParam({.Nome = QStringLiteral("pProcedimento"), .Caption = QStringLiteral("Procedimento"), .Tipo = TP::Inteiro, .Obrigatorio = true}); }
  QList<int> Mudou;
  QWidget* PaginaEmpresas = nullptr;

protected:
  void DepoisConfigurar() override { CriarTab(QStringLiteral("Empresas")); }
  // The page widgets exist by the time this runs; before there is a form PaginaTab gives null.
  void ConfigurarForm(TnFrmPowerParam&) override { PaginaEmpresas = PaginaTab(1); }
  void MudouTab(int AIndice) override {
    Mudou << AIndice;
    // Ties the change flag to the page, so the test can see the notification take effect: going to
    // page 1 sets it, going back to page 0 clears it.
    SetTemAlteracao(AIndice != 0);
  }
};

TEST(FrmPowerParam, AbasSeguemODialogoNosDoisSentidos) {
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnDPAbas dm;
  // Configured by hand to look at the pages before any form exists. CriarForm afterwards must not
  // configure again, or "Empresas" would appear twice and the count would not be 2.
  dm.Configurar();
  EXPECT_EQ(dm.Tabs(), (QStringList{QStringLiteral("Parâmetros"), QStringLiteral("Empresas")}));
  EXPECT_EQ(dm.PaginaTab(1), nullptr);  // no form yet
  TnFrmPowerParam* form = dm.CriarForm();
  ASSERT_NE(form->Abas(), nullptr);
  EXPECT_EQ(form->Abas()->count(), 2);
  ASSERT_NE(dm.PaginaEmpresas, nullptr);
  EXPECT_EQ(form->Abas()->widget(1), dm.PaginaEmpresas);

  form->Abas()->setCurrentIndex(1);  // the user
  EXPECT_EQ(dm.TabAtual(), 1);
  EXPECT_TRUE(dm.GetTemAlteracao());
  dm.SetTabAtual(0);  // the code
  EXPECT_EQ(form->Abas()->currentIndex(), 0);
  // One entry for each move, whether the user or the code made it; an echo between form and dialog
  // would repeat an index.
  EXPECT_EQ(dm.Mudou, (QList<int>{1, 0}));
  EXPECT_THROW(dm.SetTabAtual(2), Exception);

  // A refused parameter brings its page to the front.
  form->Abas()->setCurrentIndex(1);
  // The required pProcedimento is empty and sits on page 0 while page 1 is in front, so the
  // refusal has to change the page before the focus can be seen.
  form->BotaoOk()->click();
  EXPECT_EQ(form->Abas()->currentIndex(), 0);
  EXPECT_EQ(form->focusWidget(), form->Editor(QStringLiteral("pProcedimento")));
}

// Records the order of its two configuration steps. The model is set in the first, so it is
// already in place when ConfigurarCxGrid runs.
class TnDPGrade : public TnDMPowerParamcxGrid {
public:
  QStringList Ordem;
  QStandardItemModel Modelo{3, 2};

protected:
  void DepoisConfigurar() override {
    Ordem << QStringLiteral("DepoisConfigurar");
    Modelo.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("NOME")});
    SetModeloGrid(&Modelo);
  }
  void ConfigurarCxGrid() override { Ordem << QStringLiteral("ConfigurarCxGrid"); }
};

TEST(FrmPowerParam, GradeDoDialogoViveComODialogo) {
  TnDPGrade dm;
  TnFrmPowerParam* form = dm.CriarForm();
  EXPECT_EQ(dm.Ordem, (QStringList{QStringLiteral("DepoisConfigurar"), QStringLiteral("ConfigurarCxGrid")}));
  TnGerentecxGrid* gerente = dm.GetGerenteGrid();
  ASSERT_NE(gerente, nullptr);
  ASSERT_NE(form->Grade(), nullptr);
  EXPECT_EQ(form->Grade()->Gerente(), gerente);
  EXPECT_TRUE(form->isAncestorOf(form->Grade()));
  EXPECT_EQ(gerente->Modelo()->rowCount(), 3);

  // The form goes, the grid and its column state stay with the dialog and show in the next form.
  ASSERT_TRUE(gerente->ColumnIsVisible(QStringLiteral("NOME")));
  gerente->SetVisibleColumn(QStringLiteral("NOME"), false);
  dm.DestruirForm();
  EXPECT_EQ(dm.GetGerenteGrid(), gerente);
  // The manager has no parent here, so deleting the form did not take it along, and its hidden
  // column can pass to the next form.
  EXPECT_EQ(gerente->parent(), nullptr);
  TnFrmPowerParam* outro = dm.CriarForm();
  EXPECT_EQ(outro->Grade()->Gerente(), gerente);
  EXPECT_FALSE(gerente->ColumnIsVisible(QStringLiteral("NOME")));
  // The header is asked by the model's column number, which GetColuna gives for the name; this
  // checks the new view itself and not just the manager's record.
  EXPECT_TRUE(outro->Grade()->View()->header()->isSectionHidden(gerente->GetColuna(QStringLiteral("NOME"))->ColunaModelo()));
  EXPECT_EQ(dm.Ordem.size(), 2);  // configured once
}

// Either side may go first. A dialog destroyed first removes its form from the parent window; a
// parent destroyed first deletes the form, and the dialog must notice, report no form and be able
// to make another.
TEST(FrmPowerParam, FormDestruidoAntesOuDepoisDoDialogo) {
  {
    auto dm = std::make_unique<TnDPTeste>();
    QWidget janela;
    TnFrmPowerParam* form = dm->CriarForm(&janela);
    EXPECT_EQ(form->parentWidget(), &janela);
    dm.reset();  // the dialog goes first and takes its form along
    EXPECT_TRUE(janela.findChildren<TnFrmPowerParam*>().isEmpty());
  }
  TnDPTeste dm;
  {
    QWidget janela;
    dm.CriarForm(&janela);
  }  // the parent went first
  EXPECT_EQ(dm.Form(), nullptr);
  dm.Param(QStringLiteral("pDias")).SetAsInteger(3);  // nobody left to follow
  EXPECT_NE(dm.CriarForm(), nullptr);
}

// A grid parameter whose dialog keeps a grid manager is shown by the grid widget bound to it: the manager's columns,
// row colours and current row, the dataset's cursor following the view.
TEST(FrmPowerParam, GradeDeParametroPeloGerenteDaDialogo) {
  TnClientDataSet cds;
  // NOVO is not a visible column, yet the row colour depends on it.
  cds.Definir({{.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 20},
               {.Nome = "NOVO", .Tipo = TnFieldType::ftBoolean, .Visivel = false}});
  for (const auto& [nome, novo] : {std::pair{"a.txt", false}, std::pair{"b.txt", true}}) {
    cds.Append();
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromLatin1(nome));
    cds.FieldByName(QStringLiteral("NOVO")).SetAsBoolean(novo);
    cds.Post();
  }
  cds.Last();
  const TnBookmark bmNovo = cds.GetBookmark();
  // Back to the first row once the second is bookmarked, so the cursor must really move for the
  // last check to find "b.txt".
  cds.First();
  TnGerentecxGrid gerente(&cds);
  // The row is read through its bookmark, without moving the dataset's cursor, which the view
  // shares. An invalid QColor means no colour of its own; a row with NOVO true gets blue as its
  // text colour.
  gerente.SetCoresLinha({}, [&cds](TnBookmark ALinha) {
    return cds.ValorLinha(ALinha, cds.FieldByName(QStringLiteral("NOVO")).Index()).toBool() ? QColor(Qt::blue)
                                                                                            : QColor();
  });
  TnDPTeste dm;
  dm.Param(QStringLiteral("pItens")).SetGerenteGrid(&gerente);
  TnFrmPowerParam* form = dm.CriarForm();
  // With a manager the parameter's control is the whole grid widget, while its editor is the view
  // inside it, which bears the parameter's name.
  auto* grade = qobject_cast<TnVisaoGrid*>(form->Controle(QStringLiteral("pItens")));
  ASSERT_NE(grade, nullptr);
  EXPECT_EQ(grade->Gerente(), &gerente);
  EXPECT_EQ(form->Editor(QStringLiteral("pItens")), grade->View());
  EXPECT_EQ(grade->View()->objectName(), QStringLiteral("pItens"));
  const QModelIndex segunda = gerente.IndiceDoBookmark(bmNovo, QStringLiteral("NOME"));
  ASSERT_TRUE(segunda.isValid());
  EXPECT_EQ(segunda.data().toString(), QStringLiteral("b.txt"));
  EXPECT_EQ(segunda.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
  // Choosing a row in the view is enough to move the dataset: the cursor goes from "a.txt" to
  // "b.txt" with no call on the dataset itself.
  grade->View()->setCurrentIndex(segunda);
  EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("b.txt"));
  dm.DestruirForm();
}

}  // namespace
