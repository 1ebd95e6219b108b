// The modal look-ups: the selection text of the marked rows (the current row when none is marked), the conditions of
// the catalogue look-ups, the data module destroyed on every path; and the select-all header of a check-box column.
#include "app/Ndialogs_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivInterfaces_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QRegularExpression>

using namespace Ncadastroteste;

namespace {

// The look-up form as a test answers it: marks the rows it is told (by NOME) and presses OK, or cancels.
class TnConsultaRoteirizada : public InFormsCadastro {
public:
  // Names are matched exactly against NOME, and one that matches no row is ignored. Left empty, no
  // row is marked and the look-up falls back to the current row.
  QStringList Marcar;
  // Returned only after the rows have been marked, so a cancelled look-up still leaves marks
  // behind that the caller must not turn into a result.
  bool Ok = true;
  QString Sql;  // what the module had loaded when shown
  // Counts across calls; a test that checks it sets it back to zero before each look-up.
  int Vezes = 0;
  bool Multiplo = false;
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  // Stands in for the modal form: records how it was called, marks the requested rows through the
  // grid as a user would, and returns the scripted answer at once.
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    ++Vezes;
    Multiplo = AMultiplo;
    Sql = ADM.nClientDataSet().property("nSQL").toString();
    TnGerentecxGrid& g = ADM.GerenteGrid();
    // Follows the caller's flag, so a single-choice look-up gets no selection column.
    g.SetColunaSelecao(AMultiplo);
    TnClientDataSet& c = ADM.nClientDataSet();
    for (c.First(); !c.Eof(); c.Next())
      if (Marcar.contains(c.FieldByName("NOME").AsString())) g.SetSelecionado(c.GetBookmark(), true);
    // The walk ends past the last row. Going back to the first makes it the current row, which is
    // the answer when nothing is marked: ID 5 for the three rows of the fixture.
    c.First();
    return Ok;
  }
};

// Live instances of the counted module: zero after a look-up means the module it created was
// destroyed, also when the look-up ended in an exception.
int gVivos = 0;
// Adds nothing to the base module but the count, and is registered under its own name so that a
// look-up can create it from that text.
class TnConContadaTeste : public TnConCadTeste {
public:
  TnConContadaTeste() { ++gVivos; }
  ~TnConContadaTeste() override { --gVivos; }
};

class UtilConsultas : public TnTesteBanco {
protected:
  // No schema module is asked for; SetUp makes the tables these tests use.
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    CriarTabelas();
    // The gaps between the ids matter: "ID > 6" drops Ana and leaves Rui (7) as the first row, and
    // ID 8 stays free for the test of a missing record.
    Nutildb::ExecutarSQLDireto("INSERT INTO CADM (ID, NOME, CODIGO, ATIVO) VALUES (5, 'Ana', 1, '1'), (7, 'Rui', 2, '1'), "
                               "(9, 'Bia', 3, '0')");
    // The counted class is added to the usual test classes, and the scope object keeps the whole
    // list registered until TearDown resets it.
    auto cls = Classes();
    cls.push_back(Nutilform::DefinirClasse<TnConContadaTeste>(QStringLiteral("TnConContadaTeste")));
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(cls);
    FAnterior = InFormsCadastro::Instalado();
    // The fixture keeps its own shared pointer to the double, so a test can script it before a
    // call and read afterwards what it recorded.
    InFormsCadastro::Definir(FForms);
  }
  // Undoes SetUp in reverse: first the form double, then the class registrations, and the database
  // of the base fixture last.
  void TearDown() override {
    InFormsCadastro::Definir(nullptr);
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  std::shared_ptr<TnConsultaRoteirizada> FForms = std::make_shared<TnConsultaRoteirizada>();
  InFormsCadastro* FAnterior = nullptr;
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
};
KIV_TESTE_BANCO(UtilConsultas);

TEST_P(UtilConsultas, TextoDaSelecao) {
  struct Caso {
    const char* Nome;
    QStringList Marcar;
    bool Ok;
    const char* Campos;
    const char* Condicao;
    // One field gives bare values joined by ";". Several fields wrap each row in parentheses with
    // commas between its values, as in "(5,Ana);(7,Rui)".
    const char* Esperado;
  };
  const std::vector<Caso> casos = {
      {"nada marcado: a linha atual", {}, true, "ID", "", "5"},
      {"três marcadas, dois campos", {"Ana", "Rui", "Bia"}, true, "ID;NOME", "", "(5,Ana);(7,Rui);(9,Bia)"},
      {"uma marcada", {"Rui"}, true, "NOME", "", "Rui"},
      {"com condição", {}, true, "ID", "ID > 6", "7"},
      {"cancelada", {"Ana"}, false, "ID", "", ""},
  };
  // The double is shared by the cases, so both the marks and the answer are set again on each
  // pass.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    FForms->Marcar = c.Marcar;
    FForms->Ok = c.Ok;
    EXPECT_EQ(TnKivUtilConsultas::ConsultarDCModal("TnConContadaTeste", c.Campos, QString::fromUtf8(c.Condicao)),
              QString::fromUtf8(c.Esperado));
    // This entry point opens the form for multiple choice whatever the number of rows marked in
    // the end.
    EXPECT_TRUE(FForms->Multiplo);
    EXPECT_EQ(gVivos, 0);  // destroyed after the look-up
  }
  // a failing fetch reaches the caller, and the module goes all the same
  EXPECT_THROW(TnKivUtilConsultas::ConsultarDCModal("TnConContadaTeste", "ID", "COLUNA_QUE_NAO_EXISTE = 1"),
               std::exception);
  EXPECT_EQ(gVivos, 0);
  // An unregistered class raises here, while the parameter route in the next test turns the same
  // situation into a message.
  EXPECT_THROW(TnKivUtilConsultas::ConsultarDCModal("TnClasseQueNaoExiste", "ID", ""), Exception);
}

// A parameter dialog's link field through the look-up service: several rows for a code list, one otherwise, the
// dialog's filter and preparation applied, Cancel and an unregistered class leaving the value as it was.
TEST_P(UtilConsultas, LinkDeParametroAbreSuaConsulta) {
  // Records the messages meant for the user, so that a case can compare their text.
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnDMPowerParam dp;
  // The parameter dialog reaches the look-up service only through this hook.
  dp.OnLookUp = &TnKivUtilConsultas::ConsultarParametro;
  using T = TnTipoParametro;
  dp.AddParam({.Nome = "pVarios", .Tipo = T::LinkMulti, .LookUp = "TnConContadaTeste"});
  // The filter leaves IDs 7 and 9. With no row marked the current one is taken, hence the expected
  // value "7".
  dp.AddParam({.Nome = "pUm", .Tipo = T::Link, .LookUp = "TnConContadaTeste", .Filtro = "ID > 6"});
  dp.AddParam({.Nome = "pPreparado", .Tipo = T::LinkMulti, .LookUp = "TnConContadaTeste"});
  // The caption is what the message quotes to the user, not the parameter or class name.
  dp.AddParam({.Nome = "pSemClasse", .Caption = "Sem Classe", .Tipo = T::Link, .LookUp = "TnClasseQueNaoExiste"});
  // the dialog fills a look-up that would open with every row
  int preparacoes = 0;
  // Loads just Bia's row before the form is shown, so the unmarked look-up yields her ID, 9.
  dp.Param("pPreparado").OnPrepararLookUp = [&](TnParam&, TnDataModule& ALookUp) {
    ++preparacoes;
    dynamic_cast<TnDMClientDataSet&>(ALookUp).FetchRegistros("NOME = 'Bia'");
  };
  struct Caso {
    const char* Nome;
    const char* Param;
    QStringList Marcar;
    bool Ok;
    bool Escolheu;
    const char* Valor;     // the parameter's value afterwards
    int Multiplo;          // -1: the form was not shown
    const char* Mensagem;  // what the user was told
  };
  // The order counts: the parameters keep their values between cases, so the cancelled case
  // expects the "5;7" that the first one stored.
  const std::vector<Caso> casos = {
      {"dois marcados numa lista", "pVarios", {"Ana", "Rui"}, true, true, "5;7", 1, ""},
      {"cancelada: nada muda", "pVarios", {"Bia"}, false, false, "5;7", 1, ""},
      {"um código, com o filtro do diálogo", "pUm", {}, true, true, "7", 0, ""},
      {"preparada pelo diálogo", "pPreparado", {}, true, true, "9", 1, ""},
      {"classe não registrada", "pSemClasse", {}, true, false, "", -1,
       "Não há pesquisa disponível para 'Sem Classe'."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Drops the messages of the previous case; otherwise they would be joined into this
    // comparison.
    dialogos->Limpar();
    FForms->Marcar = c.Marcar;
    FForms->Ok = c.Ok;
    FForms->Vezes = 0;
    TnParam& p = dp.Param(c.Param);
    EXPECT_EQ(dp.PesquisarLookUp(p), c.Escolheu);
    EXPECT_EQ(p.GetAsString(), QString::fromUtf8(c.Valor));
    EXPECT_EQ(FForms->Vezes, c.Multiplo < 0 ? 0 : 1);
    if (c.Multiplo >= 0) EXPECT_EQ(FForms->Multiplo, c.Multiplo == 1);
    EXPECT_EQ(dialogos->Mensagens().join(u'|'), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(gVivos, 0);
  }
  // Of the five look-ups only the one for pPreparado has a preparation, and it ran a single time.
  EXPECT_EQ(preparacoes, 1);
}

TEST_P(UtilConsultas, FiltroDesligadoDuranteALeituraERestaurado) {
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnConCadTeste");
  dm->Configurar();
  TnClientDataSet& c = dm->nClientDataSet();
  TnGerentecxGrid& g = dm->GerenteGrid();
  g.SetColunaSelecao(true);
  // All three rows are marked while no filter is on; the filter set next then hides two of them.
  for (c.First(); !c.Eof(); c.Next()) g.SetSelecionado(c.GetBookmark(), true);
  c.SetFilter("ID = 5");
  c.SetFiltered(true);
  // The hidden rows are still returned, which is possible only if the filter is off during the
  // reading. The two checks below show it back on, with one visible row.
  EXPECT_EQ(TnKivUtilConsultas::GetValoresSelecionados(*dm, "NOME"), "Ana;Rui;Bia");
  EXPECT_TRUE(c.Filtered());
  EXPECT_EQ(c.RecordCount(), 1);
}

TEST(UtilConsultasTexto, ConversaoECondicoes) {
  using L = QList<QStringList>;
  EXPECT_EQ(TnKivUtilConsultas::ConverterSelecaoParaArray("(5,Ana);(7,Rui)"), (L{{"5", "Ana"}, {"7", "Rui"}}));
  EXPECT_EQ(TnKivUtilConsultas::ConverterSelecaoParaArray("5;7"), (L{{"5"}, {"7"}}));
  // Empty text means no rows at all, not one row holding an empty value.
  EXPECT_EQ(TnKivUtilConsultas::ConverterSelecaoParaArray(""), L{});
  // With no ids to exclude there is no condition, since "not in ()" would not be valid SQL.
  EXPECT_EQ(TnKivUtilConsultas::CondicaoAtividadesExceto({}), "");
  EXPECT_EQ(TnKivUtilConsultas::CondicaoAtividadesExceto({3, 4}), " id not in (3,4)");
}

TEST_P(UtilConsultas, CondicoesDoCatalogo) {
  // The comparison is exact, so the doubled spaces around "not" and "in" are part of the expected
  // text.
  EXPECT_EQ(TnKivUtilConsultas::CondicaoAtividadesAssociacao(12, true),
            "ID  in (select FA.atividadeid from KIVOFLUXOATIVIDADES FA where FA.FLUXOID=12)");
  EXPECT_EQ(TnKivUtilConsultas::CondicaoAtividadesAssociacao(12, false),
            "ID  not  in (select FA.atividadeid from KIVOFLUXOATIVIDADES FA where FA.FLUXOID=12)");
  EXPECT_EQ(TnKivUtilConsultas::CondicaoFluxosAssociacao(3, false),
            "ID  not  in (select pf.fluxoid from kivoprocedimentofluxos pf where pf.procedimentoid=3)");
  EXPECT_TRUE(TnKivUtilConsultas::ExisteRegistro("CADM", "ID = 7"));
  EXPECT_FALSE(TnKivUtilConsultas::ExisteRegistro("CADM", "ID = 8"));
}

TEST(DescritorDado, TextoDeIdaEVolta) {
  const TnKivDescritorDado d{"pPeriodicidade", "Periodicidade", "", "TnKivDMKivoAtividadePeriod", "g1", "pPrazo"};
  // The empty third value is left out of the text altogether instead of being written as a key
  // with nothing after it.
  EXPECT_EQ(d.Texto(), "dado=pPeriodicidade;label=Periodicidade;detalhe=TnKivDMKivoAtividadePeriod;grupo=g1;"
                       "dadohabilitar=pPrazo");
  EXPECT_EQ(TnKivDescritorDado::Ler(d.Texto()), d);
  // Keys are read without regard to case, and an unknown one such as "outra" is skipped. A piece
  // with no "=" raises, as the next check shows.
  EXPECT_EQ(TnKivDescritorDado::Ler("DADO=x;outra=1;fieldcds=NOME").FieldCds, "NOME");
  EXPECT_THROW(TnKivDescritorDado::Ler("dado"), Exception);
}

TEST(Selecionador, CabecalhoMarcaTudoDesmarcaTudoEUmaLinhaDesmarcadaVoltaOCabecalho) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftInteger},
               {.Nome = "SELECIONADO", .Tipo = TnFieldType::ftString, .Tamanho = 1}});
  for (int i = 1; i <= 3; ++i) {
    cds.Append();
    cds.FieldByName("ID").SetAsInteger(i);
    cds.FieldByName("SELECIONADO").SetAsString("0");
    cds.Post();
  }
  TnGerentecxGrid grade(&cds);
  TnKivGerenciadorSelecionador sel;
  sel.Configurar(&grade, &cds, "SELECIONADO");
  // Reads the marks in row order as one string, "101" meaning that only the second row is
  // unmarked. The walk moves the cursor, so a test must position it again before editing.
  const auto marcados = [&] {
    QString r;
    for (cds.First(); !cds.Eof(); cds.Next()) r += cds.FieldByName("SELECIONADO").AsString();
    return r;
  };
  // Starts from a middle row: the header click must reach every row, not just those from the
  // cursor onwards.
  cds.SetRecNo(2);
  TnGerenteColuna* col = grade.GetColuna("SELECIONADO");
  ASSERT_NE(col, nullptr);
  // Configurar must have attached the handler to the column; calling an empty std::function would
  // throw.
  ASSERT_TRUE(col->OnCliqueCabecalho);
  col->OnCliqueCabecalho();
  EXPECT_EQ(marcados(), "111");
  EXPECT_TRUE(sel.PinSelecionado());
  col->OnCliqueCabecalho();
  EXPECT_EQ(marcados(), "000");
  // The third click marks everything again, so clearing row 2 by hand gives "101" and must also
  // switch the header's state off.
  col->OnCliqueCabecalho();
  cds.SetRecNo(2);
  cds.Edit();
  cds.FieldByName("SELECIONADO").SetAsString("0");
  cds.Post();
  EXPECT_FALSE(sel.PinSelecionado());
  EXPECT_EQ(marcados(), "101");
  // the header's own handler takes over when set
  int cliques = 0;
  sel.OnChangePin = [&] { ++cliques; };
  col->OnCliqueCabecalho();
  EXPECT_EQ(cliques, 1);
  EXPECT_EQ(marcados(), "101");
}

}  // namespace
