// The editor factory: one editor per kind of value, with the value in and out, read-only and the required mark, for
// parameters and for the typed fields of a client dataset alike.
#include "app/nDMPowerParam_U.h"
#include "db/nClientDataSet_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nEditores_U.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QApplication>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A date typed as the user types it, then confirmed as Enter or leaving the field would.
void Digitar(QWidget* AEditor, const char* ATexto) {
  // The cast is unchecked, so the widget must be the inner one of a Data or MesAno editor.
  auto* e = static_cast<TnEditorData*>(AEditor);
  // Typing starts from an empty field; text left from an earlier value would otherwise mix with
  // the new keys.
  e->clear();
  QTest::keyClicks(e, QString::fromLatin1(ATexto));
  // Keys alone do not make a date; this call turns the text into a value and reports it.
  e->Confirmar();
}

using TE = TnTipoEditor;

// Caption first, then the value the editor gives back. Values equal their row numbers, so row 2 of
// a combo yields "2".
const QList<TnOpcaoParametro> kOpcoes = {{"Pendente", "0"}, {"Em Atraso", "1"}, {"Concluída", "2"}};

// Holds the outer control, not the inner Editor(): in a link the field sits inside a control that
// also carries the search button. The editors made without a parent have no other owner here, so
// the result must be kept as long as the editor is used.
std::unique_ptr<QWidget> Dono(TnEditor* AEditor) { return std::unique_ptr<QWidget>(AEditor->Controle()); }

// The value with its type, so that 42 and "42" differ.
std::string Texto(const QVariant& AValor) {
  // An invalid variant gets its own mark, so "no value" differs from an empty string, which comes
  // out as "QString:".
  if (!AValor.isValid()) return "<vazio>";
  // QVariant::toString() gives nothing for a list of several items, so lists are joined by hand:
  // {"0", "2"} becomes "QStringList:0;2".
  const QString valor =
      AValor.typeId() == QMetaType::QStringList ? AValor.toStringList().join(u';') : AValor.toString();
  // The type name goes in front: qlonglong(42) gives "qlonglong:42" while the text gives
  // "QString:42".
  return QString(QString::fromLatin1(AValor.typeName()) + u':' + valor).toStdString();
}

}  // namespace

// Every kind shows what it is given without reporting it as the user's, gives it back in its own type, and empties.
TEST(Editores, ValorEntraESaiNoTipoDoEditor) {
  // Valor goes in through SetValor; Esperado and Vazio are compared with their types, so a right
  // value in the wrong type fails.
  struct Caso {
    TE Tipo;
    QVariant Valor;
    QVariant Esperado;  // what Valor() gives back
    QVariant Vazio;     // what an empty editor gives
  };
  // Emptiness depends on the kind: the text kinds give an empty string, numbers, dates and the
  // combo an invalid variant, the yes/no false, and the check list an empty list.
  const std::vector<Caso> casos = {
      {TE::Texto, QStringLiteral("DCTF"), QStringLiteral("DCTF"), QString()},
      {TE::Link, QStringLiteral("15"), QStringLiteral("15"), QString()},
      {TE::LinkMulti, QStringLiteral("1;3..5"), QStringLiteral("1;3..5"), QString()},
      {TE::Memo, QStringLiteral("linha 1\nlinha 2"), QStringLiteral("linha 1\nlinha 2"), QString()},
      {TE::Inteiro, qlonglong(42), qlonglong(42), QVariant()},
      {TE::Decimal, 12.5, 12.5, QVariant()},
      {TE::Data, QDate(2024, 2, 29), QDate(2024, 2, 29), QVariant()},
      {TE::MesAno, QDate(2024, 5, 17), QDate(2024, 5, 1), QVariant()},  // a month-year is its first day
      {TE::DataHora, QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15)), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15)),
       QVariant()},
      {TE::SimNao, true, true, false},
      {TE::Combo, QStringLiteral("1"), QStringLiteral("1"), QVariant()},
      {TE::CheckList, QStringList{"0", "2"}, QStringList{"0", "2"}, QStringList{}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.Tipo));
    TnEditor* e = Neditores::CriarEditor({.Tipo = c.Tipo, .Nome = "pCampo"});
    const auto dono = Dono(e);
    // Options are handed to all kinds alike; the Combo and CheckList cases take their values from
    // this list.
    e->SetOpcoes(kOpcoes);
    // Connected before the first SetValor, so the final count of zero covers both the filling and
    // the emptying.
    QSignalSpy editados(e, &TnEditor::ValorEditado);
    EXPECT_EQ(e->Editor()->objectName(), "pCampo");
    e->SetValor(c.Valor);
    EXPECT_EQ(Texto(e->Valor()), Texto(c.Esperado));
    // Emptied after holding a value, which shows that nothing of the earlier value stays behind.
    e->SetValor(QVariant());
    EXPECT_EQ(Texto(e->Valor()), Texto(c.Vazio));
    EXPECT_EQ(editados.count(), 0);
  }
}

// What the user does reaches ValorEditado once, in the kind's type.
TEST(Editores, EdicaoDoUsuarioChegaUmaVez) {
  // Editar receives the inner Qt widget and acts on it directly, past TnEditor, so the report has
  // to come from the widget's own signals.
  struct Caso {
    TE Tipo;
    std::function<void(QWidget*)> Editar;
    QVariant Esperado;
  };
  // Each action makes a single change, as one report is expected: one key for the text, one
  // confirmation for a date. An integer box at its minimum counts as empty, hence the invalid
  // variant there.
  const std::vector<Caso> casos = {
      {TE::Texto, [](QWidget* w) { QTest::keyClick(w, Qt::Key_9); }, QStringLiteral("9")},
      {TE::Inteiro, [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(30); }, qlonglong(30)},
      {TE::Inteiro, [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(static_cast<QSpinBox*>(w)->minimum()); },
       QVariant()},
      {TE::Data, [](QWidget* w) { Digitar(w, "30042024"); }, QDate(2024, 4, 30)},
      {TE::MesAno, [](QWidget* w) { Digitar(w, "04/2024"); }, QDate(2024, 4, 1)},
      {TE::SimNao, [](QWidget* w) { static_cast<QCheckBox*>(w)->click(); }, true},
      {TE::Combo, [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(2); }, QStringLiteral("2")},
      {TE::CheckList, [](QWidget* w) { static_cast<QListWidget*>(w)->item(1)->setCheckState(Qt::Checked); },
       QStringList{"1"}},
      {TE::Memo, [](QWidget* w) { static_cast<QPlainTextEdit*>(w)->setPlainText("nota"); }, QStringLiteral("nota")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.Tipo));
    TnEditor* e = Neditores::CriarEditor({.Tipo = c.Tipo, .Nome = "pCampo"});
    const auto dono = Dono(e);
    e->SetOpcoes(kOpcoes);
    // QSpinBox signals real changes only, so the box must first hold something other than its
    // minimum or that case would report nothing. Done before the spy exists, so this 5 is not
    // counted.
    if (c.Tipo == TE::Inteiro) e->SetValor(qlonglong(5));
    QSignalSpy editados(e, &TnEditor::ValorEditado);
    c.Editar(e->Editor());
    // Fatal on failure, because the next line reads the first report.
    ASSERT_EQ(editados.count(), 1);
    EXPECT_EQ(Texto(editados.at(0).at(0)), Texto(c.Esperado));
  }
}

TEST(Editores, SomenteLeituraEBotaoDePesquisa) {
  TnEditor* link = Neditores::CriarEditor({.Tipo = TE::LinkMulti, .Nome = "pEmpresas", .Dica = "ex.: 1;3;5..9"});
  const auto dono = Dono(link);
  ASSERT_NE(link->BotaoLookUp(), nullptr);
  EXPECT_EQ(link->BotaoLookUp()->objectName(), "btnLookUp_pEmpresas");
  EXPECT_EQ(static_cast<QLineEdit*>(link->Editor())->placeholderText(), "ex.: 1;3;5..9");
  EXPECT_TRUE(link->Controle()->isAncestorOf(link->Editor()));
  // The button does no search itself; it emits a request for whoever listens.
  QSignalSpy pedidos(link, &TnEditor::LookUpPedido);
  link->BotaoLookUp()->click();
  EXPECT_EQ(pedidos.count(), 1);
  // Read-only has to close both ways in: the field refuses typing and the button that could bring
  // a value is disabled.
  link->SetSomenteLeitura(true);
  EXPECT_TRUE(static_cast<QLineEdit*>(link->Editor())->isReadOnly());
  EXPECT_FALSE(link->BotaoLookUp()->isEnabled());

  TnEditor* lista = Neditores::CriarEditor({.Tipo = TE::CheckList, .SomenteLeitura = true});
  const auto donoLista = Dono(lista);
  // The options arrive after the editor became read-only, so items added later must come without a
  // user check box too.
  lista->SetOpcoes(kOpcoes);
  EXPECT_TRUE(lista->SomenteLeitura());
  EXPECT_FALSE(static_cast<QListWidget*>(lista->Editor())->item(0)->flags() & Qt::ItemIsUserCheckable);
  TnEditor* marca = Neditores::CriarEditor({.Tipo = TE::SimNao});
  const auto donoMarca = Dono(marca);
  marca->SetSomenteLeitura(true);
  // A check box has no read-only state in Qt, so the editor disables it instead.
  EXPECT_FALSE(marca->Editor()->isEnabled());
  TnEditor* numero = Neditores::CriarEditor({.Tipo = TE::Inteiro, .SomenteLeitura = true});
  const auto donoNumero = Dono(numero);
  EXPECT_TRUE(static_cast<QSpinBox*>(numero->Editor())->isReadOnly());
}

// The factory is a registry of kinds: a kind registered again is made the new way, and given back it is made as
// before. A code link confirms its value when the user leaves it, not at each key; every editor says it was left.
TEST(Editores, RegistroDeTiposECodigoConfirmadoAoSair) {
  EXPECT_TRUE(Neditores::TipoEditorRegistrado(TE::CheckList));
  int feitos = 0;
  // Registering returns the maker that was replaced, which is kept to put it back. The new maker
  // holds a reference to the local counter, so it must not stay registered after this test.
  auto original = Neditores::RegistrarTipoEditor(TE::Memo, [&feitos](const TnDefEditor& ADef, QWidget* AParent) {
    ++feitos;
    auto d = ADef;
    // The kind must change before calling the factory again: left as Memo, the call would come
    // back to this same maker without end.
    d.Tipo = TE::Texto;
    return Neditores::CriarEditor(d, AParent);  // a memo made as one line, by this registration
  });
  ASSERT_TRUE(original);
  TnEditor* e = Neditores::CriarEditor({.Tipo = TE::Memo, .Nome = "pObs"});
  const auto dono = Dono(e);
  EXPECT_EQ(feitos, 1);
  EXPECT_NE(qobject_cast<QLineEdit*>(e->Editor()), nullptr);
  // The registry is shared by the whole process, and other tests here expect a memo to be a
  // QPlainTextEdit.
  Neditores::RegistrarTipoEditor(TE::Memo, original);
  TnEditor* memo = Neditores::CriarEditor({.Tipo = TE::Memo});
  const auto donoMemo = Dono(memo);
  EXPECT_NE(qobject_cast<QPlainTextEdit*>(memo->Editor()), nullptr);

  // These two editors are children of the window, which destroys them, so they need no separate
  // owner.
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  TnEditor* codigo = Neditores::CriarEditor({.Tipo = TE::Link, .Nome = "PESSOAID", .ConfirmarAoSair = true}, &janela);
  // Gives Tab somewhere to go, so that the code field really loses the focus.
  TnEditor* outro = Neditores::CriarEditor({.Tipo = TE::Texto}, &janela);
  layout->addWidget(codigo->Controle());
  layout->addWidget(outro->Controle());
  janela.show();
  // Focus moves between widgets only in an active window, and the confirmation under test depends
  // on the focus leaving.
  QApplication::setActiveWindow(&janela);
  QSignalSpy editados(codigo, &TnEditor::ValorEditado);
  QSignalSpy saidas(codigo, &TnEditor::Saiu);
  codigo->Editor()->setFocus();
  QTest::keyClicks(codigo->Editor(), "12");
  EXPECT_EQ(editados.count(), 0);
  QTest::keyClick(codigo->Editor(), Qt::Key_Tab);
  ASSERT_EQ(editados.count(), 1);
  EXPECT_EQ(editados.at(0).at(0).toString(), "12");
  EXPECT_EQ(saidas.count(), 1);
  // The text now equals the value already confirmed, so leaving the field again must report
  // nothing and the count stays at 1.
  codigo->SetValor(QStringLiteral("12"));  // shown by the code: not the user's
  codigo->Editor()->setFocus();
  QTest::keyClick(codigo->Editor(), Qt::Key_Tab);
  EXPECT_EQ(editados.count(), 1);
}

TEST(Editores, MarcaDeObrigatorio) {
  QLabel rotulo("Data Limite");
  // The mark has three parts, bold font, property and hint; taking it off must undo all of them.
  Neditores::MarcarObrigatorio(rotulo, true);
  EXPECT_TRUE(rotulo.font().bold());
  EXPECT_TRUE(rotulo.property("obrigatorio").toBool());
  EXPECT_EQ(rotulo.toolTip(), "Obrigatório");
  Neditores::MarcarObrigatorio(rotulo, false);
  EXPECT_FALSE(rotulo.font().bold());
  EXPECT_FALSE(rotulo.property("obrigatorio").toBool());
  EXPECT_TRUE(rotulo.toolTip().isEmpty());
}

// A parameter's kind and limits choose its editor; its value goes in and the user's comes back through the
// parameter's own conversions.
TEST(Editores, ParametroDaOEditorEOValor) {
  TnDMPowerParam dm;
  // No Tipo is given: the dictionary entry decides the kind and the limit, here an integer up to
  // 9999.
  TnParam& dias = dm.AddParam({.Nome = "pDias", .Dicionario = "DICINTEIRO4"});
  // Options are written as caption=value pairs split by semicolons, so the default "1" picks "Em
  // Atraso".
  TnParam& situacao = dm.AddParam(
      {.Nome = "pSituacao", .Tipo = TnTipoParametro::CheckList, .Opcoes = "Pendente=0;Em Atraso=1", .Padrao = "1"});
  TnParam& empresas = dm.AddParam({.Nome = "pEmpresas", .Dicionario = "CODIGOEMPRESA"});
  const TnDefEditor d = Neditores::DefEditor(dias);
  EXPECT_EQ(d.Tipo, TE::Inteiro);
  EXPECT_EQ(d.Maximo, 9999);
  EXPECT_EQ(Neditores::DefEditor(situacao).Tipo, TE::CheckList);
  EXPECT_EQ(Neditores::DefEditor(empresas).Tipo, TE::LinkMulti);
  EXPECT_FALSE(Neditores::DefEditor(empresas).Dica.isEmpty());

  TnEditor* e = Neditores::CriarEditor(d);
  const auto dono = Dono(e);
  EXPECT_EQ(static_cast<QSpinBox*>(e->Editor())->maximum(), 9999);
  e->SetValor(Neditores::ValorParaEditor(dias));
  EXPECT_FALSE(e->Valor().isValid());  // an empty parameter shows blank
  Neditores::GravarValor(dias, qlonglong(12));
  EXPECT_EQ(dias.GetAsInteger(), 12);
  // The value is written past the editor, whose box would stop at 9999, so the parameter itself
  // must refuse 10000.
  EXPECT_THROW(Neditores::GravarValor(dias, qlonglong(10000)), EnParam);  // the parameter's limits hold
  Neditores::GravarValor(dias, QVariant());
  EXPECT_TRUE(dias.IsNull());
  // A check list parameter keeps its choices as one text and the editor takes a list: "1" becomes
  // {"1"}, and {"0", "1"} goes back as "0;1".
  EXPECT_EQ(Neditores::ValorParaEditor(situacao).toStringList(), QStringList{"1"});
  Neditores::GravarValor(situacao, QStringList{"0", "1"});
  EXPECT_EQ(situacao.GetAsString(), "0;1");
}

// The typed fields of a client dataset get their editors the same way: the current row's value in, the user's
// value written to the field.
TEST(Editores, CamposTipadosDoDataSet) {
  TnClientDataSet ds;
  ds.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint, .Obrigatorio = true},
              {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 40},
              {.Nome = "VALOR", .Tipo = TnFieldType::ftFloat},
              {.Nome = "ATIVO", .Tipo = TnFieldType::ftBoolean},
              {.Nome = "VENCIMENTO", .Tipo = TnFieldType::ftDate},
              {.Nome = "ALTERADO", .Tipo = TnFieldType::ftDateTime},
              {.Nome = "OBS", .Tipo = TnFieldType::ftMemo},
              {.Nome = "ARQUIVO", .Tipo = TnFieldType::ftBlob}});
  // The field's own flag must reach the editor definition, as the ID case checks.
  ds.FieldByName("ID").ReadOnly = true;
  struct Caso {
    QString Campo;
    TE Tipo;
    bool SomenteLeitura;
  };
  // ARQUIVO is read-only though its field was not marked so: a blob gets a text editor that the
  // user cannot change.
  const std::vector<Caso> casos = {
      {"ID", TE::Inteiro, true},       {"NOME", TE::Texto, false},  {"VALOR", TE::Decimal, false},
      {"ATIVO", TE::SimNao, false},    {"VENCIMENTO", TE::Data, false}, {"ALTERADO", TE::DataHora, false},
      {"OBS", TE::Memo, false},        {"ARQUIVO", TE::Texto, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Campo.toStdString());
    const TnDefEditor d = Neditores::DefEditor(ds.FieldByName(c.Campo));
    EXPECT_EQ(d.Tipo, c.Tipo);
    EXPECT_EQ(d.SomenteLeitura, c.SomenteLeitura);
    EXPECT_EQ(d.Nome, c.Campo);
  }
  EXPECT_EQ(Neditores::DefEditor(ds.FieldByName("NOME")).TamanhoMaximo, 40);

  // Field values are written into a row being inserted or edited, so this comes before the writes
  // and Post closes it.
  ds.Append();
  // The flag has served its purpose above; it is lifted so the required ID can be filled before
  // Post.
  ds.FieldByName("ID").ReadOnly = false;
  ds.FieldByName("ID").SetAsLargeInt(7);
  TnEditor* nome = Neditores::CriarEditor(Neditores::DefEditor(ds.FieldByName("NOME")));
  TnEditor* venc = Neditores::CriarEditor(Neditores::DefEditor(ds.FieldByName("VENCIMENTO")));
  TnEditor* ativo = Neditores::CriarEditor(Neditores::DefEditor(ds.FieldByName("ATIVO")));
  const auto d1 = Dono(nome), d2 = Dono(venc), d3 = Dono(ativo);
  EXPECT_EQ(static_cast<QLineEdit*>(nome->Editor())->maxLength(), 40);
  for (TnEditor* e : {nome, venc, ativo}) {
    // Copied into the lambda by value, since the loop variable is gone by the time the user edits.
    const QString campo = e->Def().Nome;
    // The value is shown before the connection is made, so filling the editor cannot write back to
    // the dataset.
    e->SetValor(Neditores::ValorParaEditor(ds.FieldByName(campo)));
    QObject::connect(e, &TnEditor::ValorEditado, e,
                     [&ds, campo](const QVariant& v) { Neditores::GravarValor(ds.FieldByName(campo), v); });
  }
  EXPECT_FALSE(venc->Valor().isValid());
  EXPECT_EQ(ativo->Valor(), QVariant(false));  // a null yes/no shows unchecked
  // This editor is neither left nor confirmed before Post, so its text must reach the field while
  // it is typed.
  QTest::keyClicks(nome->Editor(), "Fiscal");
  Digitar(venc->Editor(), "20/07/2024");
  static_cast<QCheckBox*>(ativo->Editor())->click();
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Fiscal");
  EXPECT_EQ(ds.FieldByName("VENCIMENTO").AsDate(), QDate(2024, 7, 20));
  EXPECT_TRUE(ds.FieldByName("ATIVO").AsBoolean());
  // an editor emptied by the user clears the field
  ds.Edit();
  // Emptying the widget is not enough for a date: Confirmar accepts the blank text and reports an
  // invalid value, which GravarValor stores as null.
  static_cast<QLineEdit*>(venc->Editor())->clear();
  ASSERT_TRUE(venc->Confirmar());
  ds.Post();
  EXPECT_TRUE(ds.FieldByName("VENCIMENTO").IsNull());
  // The second edit touched one field; the others of the row keep their values.
  EXPECT_EQ(Texto(Neditores::ValorParaEditor(ds.FieldByName("NOME"))), Texto(QStringLiteral("Fiscal")));
}
