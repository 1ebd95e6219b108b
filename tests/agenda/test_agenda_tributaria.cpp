// The agenda window without widgets: the filter its parameters make (and the malformed texts refused before any
// query), the rows it loads, who may move which occurrence (the permission queries in batches of 100), the movement
// dialogs it opens by name and what they receive, and the saved filters through its menu.
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "agenda/nKivAgendaParametros_U.h"
#include "agenda/nKivAgendaTributariaViewModel_U.h"
#include "agenda/nKivCriarEditarAgendaConfiguracaoViewModel_U.h"
#include "agenda/nKivDPCriarEditarAgendaConfiguracao_U.h"
#include "agenda/nKivDPKivoAgenda_U.h"
#include "agenda/nKivGerenciadorConfiguracaoAgenda_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nGridModelos_U.h"
#include "catalogue/nKivDCLookups_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivDialogosMovimentacao_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "nEscritorioAgendaTeste.h"
#include "nTesteBanco.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace NescritorioAgenda;
using namespace NkivAgendaParametros;
using Nutiltexto::Latin1;

namespace {

// Stand-ins of the movement dialogs of the other subsystem, registered under their names: they record what the
// agenda hands them and answer as the user would.
struct TnRegistroDialogos {
  // Ids passed to the batch dialog, in the order received; they stay after the dialog is gone,
  // because the record lives outside it.
  QList<qint64> IdsLote;
  qint64 IdIndividual = 0;
  QStringList Abertos;
  QList<TnOpcoesDialogo> Opcoes;
  bool Mover = false;
  int Destruidos = 0;
};
TnRegistroDialogos gDialogos;

class TnDialogoIndividualTeste : public TnDMPowerParam, public InKivDPMovimentarOcorrencia {
public:
  // Counted so that a test can tell that the dialog was released after it closed, not merely
  // hidden.
  ~TnDialogoIndividualTeste() override { ++gDialogos.Destruidos; }
  void SetDados(TnKivMovimentacaoOcorrenciaDados* ADados) override { FDados = ADados; }
  bool FOk() const override { return gDialogos.Mover; }
  TnKivMovimentacaoOcorrenciaDados* FDados = nullptr;
};
class TnDialogoLoteTeste : public TnDMPowerParam, public InKivDPMovimentarOcorrenciasLote {
public:
  // The ids are copied into the global record here, before the dialog is shown, so the display
  // hook has nothing to read from this class.
  void SetDados(const QList<qint64>& AIds) override { gDialogos.IdsLote = AIds; }
  bool FOK() const override { return gDialogos.Mover; }
};

// The agenda window as the registry makes it, configured, over the office of nEscritorioAgendaTeste.h.
struct TnAgendaTeste {
  // Declared before DP, and members are destroyed in reverse order, so the registered classes, the
  // scripted answers and the display hook all outlive the window that uses them.
  Nutilform::TnRegistroClassesEscopo Registro{{
      Nutilform::DefinirClasse<TnDialogoIndividualTeste>(QStringLiteral("TnKivDPMovimentarOcorrencia")),
      Nutilform::DefinirClasse<TnDialogoLoteTeste>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote")),
  }};
  Ndialogs::TnDialogosRoteirizadosEscopo Dialogos;
  // the framework's opener shows the dialogs here: they record what they received
  Nutildialogo::TnExibicaoModalEscopo Exibicao{[](TnDataModule& ADialogo, const TnOpcoesDialogo& AOpcoes) {
    gDialogos.Abertos << ADialogo.ClassName();
    gDialogos.Opcoes << AOpcoes;
    // Just the single dialog carries a dataset. Its Id is read at display time, which requires
    // SetDados to have run before the dialog is shown; a null FDados would crash here.
    if (auto* d = dynamic_cast<TnDialogoIndividualTeste*>(&ADialogo))
      gDialogos.IdIndividual = d->FDados->CdsOcorrencia->FieldByName(QStringLiteral("Id")).AsLargeInt();
  }};
  TnKivDPKivoAgenda DP;

  // Every window starts from an empty dialog record and the same period, 1 to 31 March, so a test
  // changes only the parameters it is about.
  TnAgendaTeste() {
    gDialogos = {};
    DP.Configurar();
    P(pDataInicial).SetAsDate(Data(3, 1));
    P(pDataFinal).SetAsDate(Data(3, 31));
  }
  TnParam& P(const char* ANome) { return DP.Param(Latin1(ANome)); }
  TnKivAgendaTributariaViewModel& VM() { return *DP.ViewModel(); }
  // Ids in the dataset's current order. The walk moves the shared cursor and leaves it past the
  // last row, so a test that needs a current row must call FindKey afterwards.
  QList<qint64> Ids() {
    QList<qint64> r;
    TnClientDataSet& ds = DP.DataSetGrid();
    for (ds.First(); !ds.Eof(); ds.Next()) r << ds.FieldByName(QStringLiteral("Id")).AsLargeInt();
    return r;
  }
  // Ticks rows through Edit and Post, as an edit in the grid would, so whatever the window does on
  // a changed row runs too. A missing id ends this method at the ASSERT, leaving the later ids
  // unticked, but the calling test goes on.
  void Marcar(const QList<qint64>& AIds) {
    TnClientDataSet& ds = DP.DataSetGrid();
    for (qint64 id : AIds) {
      ASSERT_TRUE(ds.FindKey({id})) << id;
      ds.Edit();
      ds.FieldByName(QStringLiteral("Selecionado")).SetAsBoolean(true);
      ds.Post();
    }
  }
};

}  // namespace

// ---- on the database ------------------------------------------------------------------------------------------------

class KivAgendaTributariaBanco : public TnTesteBancoAgenda {};
KIV_TESTE_BANCO(KivAgendaTributariaBanco);

// ---- the filter of the parameters ------------------------------------------------------------------------------------

TEST_P(KivAgendaTributariaBanco, FiltroDosParametros) {
  using Tipo = TnKivAgendaFiltroDataTipo;
  // Preencher changes the parameters of a fresh window and Conferir examines the filter made from
  // them; what a case leaves alone keeps its default.
  struct Caso {
    const char* Nome;
    std::function<void(TnAgendaTeste&)> Preencher;
    std::function<void(const TnKivAgendaFiltroServiceModel&)> Conferir;
  };
  const Caso casos[] = {
      {"padrao", [](TnAgendaTeste&) {},
       [](const TnKivAgendaFiltroServiceModel& f) {
         // The defaults are the open situations, pending and overdue; both kinds of concluded
         // occurrence have to be asked for.
         EXPECT_TRUE(f.SituacaoPendente);
         EXPECT_TRUE(f.SituacaoEmAtraso);
         EXPECT_FALSE(f.SituacaoConcluidaNoPrazo);
         EXPECT_FALSE(f.SituacaoConcluidaEmAtraso);
         EXPECT_EQ(f.TipoFiltroData, Tipo::agendaFiltroDataVencimento);
         EXPECT_EQ(f.DataInicial, Data(3, 1));
         EXPECT_EQ(f.DataFinal, Data(3, 31));
         EXPECT_EQ(f.Funcionarios, QList<int>{2});  // the logged user starts checked
         EXPECT_FALSE(f.FiltrarVencimentoInterno);
       }},
      {"sem situacao", [](TnAgendaTeste& t) { t.P(pSituacao).SetAsString(""); },
       [](const TnKivAgendaFiltroServiceModel& f) {
         EXPECT_FALSE(f.SituacaoPendente || f.SituacaoEmAtraso || f.SituacaoConcluidaNoPrazo ||
                      f.SituacaoConcluidaEmAtraso);
       }},
      {"empresa", [](TnAgendaTeste& t) { t.P(pCodigoEmpresa).SetAsString("5"); },
       [](const TnKivAgendaFiltroServiceModel& f) {
         // One plain code goes into the integer list and leaves the inclusion text empty. The next
         // case shows the opposite split, so a code travels in one of the two forms, not in both.
         EXPECT_EQ(f.CodigoEmpresaList, QList<int>{5});
         EXPECT_TRUE(f.CodigoEmpresaIncl.isEmpty());
       }},
      // a list of codes, as the look-up ticks them and the hint offers, goes whole into the inclusion text
      {"empresas e filiais em lista",
       [](TnAgendaTeste& t) {
         // The outer blanks are part of the case: " 2;3 " must reach the filter as "2;3".
         t.P(pCodigoEmpresa).SetAsString(" 2;3 ");
         t.P(pCodigoEstab).SetAsString("1;5..9");
       },
       [](const TnKivAgendaFiltroServiceModel& f) {
         EXPECT_TRUE(f.CodigoEmpresaList.isEmpty() && f.CodigoEstabList.isEmpty());
         EXPECT_EQ(f.CodigoEmpresaIncl, "2;3");
         EXPECT_EQ(f.CodigoEstabIncl, "1;5..9");
       }},
      {"competencia com datas",
       [](TnAgendaTeste& t) {
         // The value "2" switches the date filter to the competence. The March due dates set by
         // the constructor are left in place on purpose, to show that they are still carried.
         t.P(pOpcaoFiltroDatas).SetAsString("2");
         t.P(pCompetenciaInicial).SetAsDate(Data(1, 1));
         t.P(pCompetenciaFinal).SetAsDate(Data(2, 1));
       },
       [](const TnKivAgendaFiltroServiceModel& f) {
         EXPECT_EQ(f.TipoFiltroData, Tipo::agendaFiltroCompetencia);
         EXPECT_EQ(f.DataInicial, Data(3, 1));  // still carried; only the competence filters
         EXPECT_EQ(f.CompetenciaInicial, Data(1, 1));
         EXPECT_EQ(f.CompetenciaFinal, Data(2, 1));
       }},
      {"interno, ocorrencias, fluxos, reabertas e chamados",
       [](TnAgendaTeste& t) {
         t.P(pVencimento).SetAsString("1");
         t.P(pOcorrencia).SetAsString(" 1;3..5 ");
         t.P(pFluxos).SetAsString("101");
         // Situations are a list of codes: 2 is concluded on time and 3 concluded late, so "2;3"
         // replaces the default pair and turns pending off.
         t.P(pSituacao).SetAsString("2;3");
         t.P(pSomenteAtividadesReabertas).SetAsString("1");
         t.P(pSomenteChamadosNaoLidos).SetAsString("1");
         t.P(pCodigoUsuario).SetAsString("1;3");
       },
       [](const TnKivAgendaFiltroServiceModel& f) {
         EXPECT_TRUE(f.FiltrarVencimentoInterno);
         EXPECT_EQ(f.OcorrenciaIds, "1;3..5");
         EXPECT_EQ(f.Fluxos, "101");
         EXPECT_FALSE(f.SituacaoPendente);
         EXPECT_TRUE(f.SituacaoConcluidaNoPrazo && f.SituacaoConcluidaEmAtraso);
         EXPECT_TRUE(f.SomenteReabertas);
         EXPECT_TRUE(f.SomenteChamadosNaoLidos);
         EXPECT_EQ(f.Funcionarios, (QList<int>{1, 3}));
       }},
  };
  // Logged in before any window is built, because the employee parameter starts from this user;
  // the default case expects exactly {2}.
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnAgendaTeste t;
    c.Preencher(t);
    // The filter is built straight from the parameters, without running Executar, so these cases
    // load no rows into the grid.
    c.Conferir(t.VM().CriarAgendaFiltro());
  }
}

// The look-ups of the link filters follow what is chosen so far: the template flows, of the chosen procedure; the
// template activities, or those of the chosen flows or procedure. A look-up of another class is left alone.
TEST_P(KivAgendaTributariaBanco, ConsultasDosLinksSeguemOsFiltros) {
  using Nfixtures::Exec;
  for (const char* p : {"50, 'Modelo A'", "51, 'Modelo B'"})
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME) values (%1)").arg(p));
  // Each text is flow, procedure, activity. Splitting "100, 50, 5000" at the commas leaves a blank
  // before the second and third numbers, which does no harm where they are pasted into the SQL as
  // numbers.
  for (const char* f : {"100, 50, 5000", "200, 51, 6000"}) {
    const QStringList v = QString::fromLatin1(f).split(u',');
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Modelo %1', 1)").arg(v[0]));
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 1)")
             .arg(v[1], v[0]));
    // Inserted without an OWNERID, unlike the extra activities of the company test below, which
    // name the activity they come from. The number also goes into the quoted name, blank included,
    // but only ids are compared.
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (%1, "
                        "'Modelo %1', 1, '0')")
             .arg(v[2]));
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 1)")
             .arg(v[0], v[2]));
  }
  // Joins the ids in the order the look-up returns them, so the expected texts fix the order as
  // well as the content. A look-up that was not opened gives an empty text instead of an error.
  const auto ids = [](TnDMClientDataSet& ADM) {
    QStringList r;
    TnClientDataSet& c = ADM.nClientDataSet();
    for (c.First(); c.Active() && !c.Eof(); c.Next()) r << c.FieldByName(QStringLiteral("ID")).AsString();
    return r.join(u';');
  };
  TnUsuarioLogadoEscopo usuario(Usuario(0, true));
  TnAgendaTeste t;
  struct Caso {
    const char* Procedimento;
    const char* Fluxos;
    const char* FluxosVistos;
    const char* AtividadesVistas;
  };
  // Procedure 50 is linked to flow 100 alone, whose activity is 5000, so it narrows both look-ups.
  // Choosing flow 200 narrows the activities to 6000 but leaves both flows on offer, so that
  // another flow can still be added.
  for (const Caso& c : {Caso{"", "", "100;200", "5000;6000"}, Caso{"50", "", "100", "5000"},
                        Caso{"", "200", "100;200", "6000"}}) {
    SCOPED_TRACE(std::string(c.Procedimento) + "/" + c.Fluxos);
    // The window is shared by the three cases, so both parameters are written every time;
    // otherwise procedure 50 would still filter the third case.
    t.P(pProcedimento).SetAsString(QString::fromLatin1(c.Procedimento));
    t.P(pFluxos).SetAsString(QString::fromLatin1(c.Fluxos));
    TnKivDCFluxo fluxos;
    TnKivDCAtividade atividades;
    t.DP.FiltrarConsultaFluxos(fluxos);
    t.DP.FiltrarConsultaAtividades(atividades);
    EXPECT_EQ(ids(fluxos), c.FluxosVistos);
    EXPECT_EQ(ids(atividades), c.AtividadesVistas);
  }
  // An activity look-up handed to the flow filter: it must come back without a statement, as the
  // method changes look-ups of its own class only.
  TnKivDCAtividade outra;
  t.DP.FiltrarConsultaFluxos(outra);
  EXPECT_TRUE(outra.SqlAtual().isEmpty());
}

// A malformed selection is refused with a message naming its parameter, before any query: the grid keeps its rows.
TEST_P(KivAgendaTributariaBanco, SelecaoMalFormadaRecusadaAntesDaConsulta) {
  // Inicio is the beginning of the expected message, the part that names the parameter; the
  // wording after it is left free.
  struct Caso {
    const char* Parametro;
    const char* Texto;
    const char* Inicio;
  };
  // The malformed forms are a word among codes, a range with no upper end, and a hyphen where ".."
  // is expected. "1;;x" has both an empty piece and a letter, so it does not tell which of the two
  // is refused.
  const Caso casos[] = {
      {pOcorrencia, "12;abc", "Código de Ocorrência: "},
      {pOcorrencia, "5..", "Código de Ocorrência: "},
      {pFluxos, "1;;x", "Parâmetro 'Fluxos': "},
      {pAtividades, "7-9", "Parâmetro 'Atividades': "},
      {pCodigoEmpresa, "2;x", "Parâmetro 'Empresas': "},
      {pCodigoEstab, "1..", "Parâmetro 'Filiais': "},
  };
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Parametro) + " " + c.Texto);
    TnAgendaTeste t;
    TnClientDataSet& ds = t.DP.DataSetGrid();
    // A marker row that no query would return. If Executar emptied or reloaded the grid before
    // checking the selection, id 77 would be gone at the end of the case.
    ds.Append();
    ds.FieldByName(QStringLiteral("Id")).SetAsLargeInt(77);
    ds.Post();
    t.P(c.Parametro).SetAsString(QString::fromLatin1(c.Texto));
    try {
      t.DP.Executar();
      // Reached only when Executar accepts the text. An exception of another type is not caught
      // below and fails the test by itself.
      ADD_FAILURE() << "aceitou";
    } catch (const EnParam& e) {
      // The exception carries the parameter's own name, while the message uses the caption the
      // user sees, so the two are checked separately.
      EXPECT_EQ(e.ParamName(), Latin1(c.Parametro));
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Inicio))) << e.Message().toStdString();
    }
    EXPECT_EQ(t.Ids(), QList<qint64>{77});
  }
}


TEST_P(KivAgendaTributariaBanco, CarregaAsLinhasDoFiltro) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  t.DP.Executar();
  // Bruno's pending and overdue occurrences of March that he may see (company 20 only where he is responsible)
  EXPECT_EQ(t.Ids(), (QList<qint64>{1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 21}));
  // Occurrence 1 stands for the columns that are worked out on loading: situation text,
  // responsible names, and the fallback shown when a row has no scope.
  TnClientDataSet& ds = t.DP.DataSetGrid();
  ASSERT_TRUE(ds.FindKey({qint64(1)}));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Status")).AsString(), "Em Atraso");
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Colaboradores")).AsString(), "Bruno Reis");
  // The column holds the occurrence's own id, not a flag.
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Movimentar")).AsLargeInt(), 1);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(), 1);
  EXPECT_FALSE(ds.FieldByName(QStringLiteral("Selecionado")).AsBoolean());
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Ambito")).AsString(), "Sem Âmbito");

  // Overdue occurrences of company 10 only. The same window is executed again, so the shorter list
  // also shows that a load replaces the earlier rows instead of adding to them.
  t.P(pSituacao).SetAsString("1");
  t.P(pCodigoEmpresa).SetAsString("10");
  t.DP.Executar();
  EXPECT_EQ(t.Ids(), (QList<qint64>{1, 2, 15}));
  EXPECT_FALSE(t.DP.PinSelecionado());
}

// The companies and establishments the look-ups tick and the hints offer ("2;3", "1;5..9") select exactly the rows
// of those companies and establishments: two companies more (30 and 31, one occurrence each) beside 10 and 20.
TEST_P(KivAgendaTributariaBanco, ListasDeEmpresasEFiliaisSelecionamAsLinhasDelas) {
  using Nfixtures::Exec;
  // One more company with a configuration, an activity and an occurrence of its own, so that lists
  // and ranges have something to tell apart beyond 10 and 20.
  struct TnEmpresaExtra {
    int Conf, Empresa;
    qint64 Atividade;
    int Ocorrencia;
  };
  const TnEmpresaExtra extras[] = {{3, 30, 7001, 30}, {4, 31, 8001, 31}};
  // The expected ids are worked out from the same records that are inserted, so an occurrence
  // added to the office's table enters the expectation without touching the cases.
  QList<TnOcorrenciaAgenda> ocorrencias(std::begin(kOcorrenciasAgenda), std::end(kOcorrenciasAgenda));
  // An occurrence is tied to its company only through its activity. One whose activity is not in
  // this map counts as company 0, which no case expects, so a new activity in the office needs an
  // entry here.
  QMap<qint64, int> empresaDaAtividade{{5001, 10}, {6001, 20}};
  for (const TnEmpresaExtra& e : extras) {
    Nfixtures::Configuracao(e.Conf, e.Empresa, 1, Data(1, 1));
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, OWNERID, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values "
                        "(%1, 'Extra', %2, 1, '0')")
             .arg(e.Atividade)
             .arg(e.Atividade - 1));
    Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 0)").arg(e.Atividade));
    // For configuration 3 this makes flow 301 with 300 as its counterpart (3 * 100 + 1 and 3 *
    // 100), holding activity 7001; configuration 4 gets 401 and 400, so the numbers do not
    // collide.
    Nfixtures::Fluxo(e.Conf, e.Conf * 100 + 1, e.Conf * 100, QVariant(), {e.Atividade});
    ocorrencias << TnOcorrenciaAgenda{e.Ocorrencia, e.Atividade, Data(3, 18), {}, "", false};
    InserirOcorrencia(ocorrencias.last());
    empresaDaAtividade[e.Atividade] = e.Empresa;
  }
  struct Caso {
    const char* Empresas;
    const char* Filiais;
    QSet<int> EmpresasVistas;  // every occurrence of these companies, and none other
  };
  // The range with blanks, " 20 .. 31 ", takes in 20, 30 and 31. "1..9;32..99" stops just short of
  // 10 and starts just after 31, so it catches an end that is off by one. The establishments here
  // are numbered 1, so "2..9" leaves nothing although the companies match.
  const Caso casos[] = {
      {"10", "", {10}},
      {"20;30", "", {20, 30}},
      {" 20 .. 31 ", "", {20, 30, 31}},
      {"10;31", "1", {10, 31}},
      {"1..9;32..99", "", {}},
      {"", "1;5..9", {10, 20, 30, 31}},
      {"10..30", "2..9", {}},
  };
  // User 2 would see company 20 only where he is responsible, which would hide rows for a reason
  // other than the lists under test.
  TnUsuarioLogadoEscopo usuario(Usuario(0, true));
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Empresas) + " / " + c.Filiais);
    TnAgendaTeste t;
    // All four situations are asked for, so that no row of a chosen company is missing because of
    // its state.
    t.P(pSituacao).SetAsString("0;1;2;3");
    t.P(pCodigoUsuario).SetAsString("");
    t.P(pCodigoEmpresa).SetAsString(QString::fromLatin1(c.Empresas));
    t.P(pCodigoEstab).SetAsString(QString::fromLatin1(c.Filiais));
    t.DP.Executar();
    QList<qint64> esperadas;
    // Filters the records in memory by the same rule the statement should apply. The sort that
    // follows matches the grid, whose rows are in id order.
    for (const TnOcorrenciaAgenda& o : ocorrencias)
      if (c.EmpresasVistas.contains(empresaDaAtividade.value(o.Atividade))) esperadas << o.Id;
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(t.Ids(), esperadas);
  }
}

// The grid over the loaded rows: sorted by a column (ties by id) and grouped by situation exactly as the rows say,
// and the dataset's rows in id order whatever order the statement gave them in.
TEST_P(KivAgendaTributariaBanco, GradeOrdenaEAgrupaAsLinhasCarregadas) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  t.P(pSituacao).SetAsString("0;1;2;3");
  t.DP.Executar();
  TnClientDataSet& ds = t.DP.DataSetGrid();
  const QList<qint64> ids = t.Ids();
  // With fewer rows the sorting and grouping checks below would prove little, so the test stops
  // here if the office's data shrinks.
  ASSERT_GT(ids.size(), 5);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // Filling the dataset must not count as editing: freshly loaded rows leave no pending changes.
  EXPECT_EQ(ds.ChangeCount(), 0);
  struct TnLinhaGrade {
    QString Razao, Status;
    qint64 Id;
  };
  std::vector<TnLinhaGrade> esperadas;
  QMap<QString, int> porStatus;
  // Read before the grid is sorted or grouped, so the expectation comes from the dataset alone.
  // The situations are counted in the same pass for the grouping check.
  for (ds.First(); !ds.Eof(); ds.Next()) {
    esperadas.push_back({ds.FieldByName(QStringLiteral("RazaoSocial")).AsString(),
                         ds.FieldByName(QStringLiteral("Status")).AsString(),
                         ds.FieldByName(QStringLiteral("Id")).AsLargeInt()});
    ++porStatus[esperadas.back().Status];
  }
  // Descending by company name, but equal names stay in ascending id order: the direction of the
  // column does not turn the tie-break around. The grid's own comparison is used, so both sides
  // agree on what counts as equal.
  std::stable_sort(esperadas.begin(), esperadas.end(), [](const TnLinhaGrade& A, const TnLinhaGrade& B) {
    const int c = Nutilgrid::CompararValores(A.Razao, B.Razao);
    return c != 0 ? c > 0 : A.Id < B.Id;
  });
  TnGerentecxGrid& g = *t.DP.GetGerenteGrid();
  g.SetOrdenacao({{QStringLiteral("RAZAOSOCIAL"), Qt::DescendingOrder}});
  QAbstractItemModel* m = g.Modelo();
  ASSERT_EQ(m->rowCount(), int(esperadas.size()));
  for (int r = 0; r < m->rowCount(); ++r) {
    // The bookmark leads from the visible row to its record, and from there to the Id cell, so the
    // check does not depend on which column is shown first.
    const TnBookmark b = g.BookmarkDoIndice(m->index(r, 0));
    EXPECT_EQ(g.IndiceDoBookmark(b, QStringLiteral("Id")).data(Qt::EditRole).toLongLong(), esperadas[size_t(r)].Id) << r;
  }
  // a sorted value edited in place moves its row
  ASSERT_TRUE(ds.FindKey({esperadas.back().Id}));
  // The row in last place gets a name meant to sort after the others; in descending order it must
  // jump to the first place without SetOrdenacao being called again.
  ds.Edit();
  ds.FieldByName(QStringLiteral("RazaoSocial")).SetAsString(QStringLiteral("zzz"));
  ds.Post();
  EXPECT_EQ(g.IndiceDoBookmark(g.BookmarkDoIndice(m->index(0, 0)), QStringLiteral("Id")).data(Qt::EditRole).toLongLong(),
            esperadas.back().Id);

  // From here the top rows of the model are groups and the records are their children. The company
  // name edited above does not matter, since the groups are made from the situation.
  g.SetAgrupamento({QStringLiteral("STATUS")});
  QMap<QString, int> grupos;
  for (int r = 0; r < m->rowCount(); ++r) {
    const QModelIndex grupo = m->index(r, 0);
    // Keyed by the group's value, so a situation split into two groups would keep only the last
    // count and fail against porStatus. The total the group announces must equal its number of
    // children.
    grupos[grupo.data(TnPapelGrid::ValorGrupo).toString()] = m->rowCount(grupo);
    EXPECT_EQ(grupo.data(TnPapelGrid::TotalGrupo).toInt(), m->rowCount(grupo));
  }
  EXPECT_EQ(grupos, porStatus);
}

// Each grid column of each row is what the statement's row says of it (filled a column at a time, each computed
// text once per distinct value), for every situation, with and without write-off documents.
TEST_P(KivAgendaTributariaBanco, ColunasDaGradeComoALinhaDaConsulta) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  t.P(pSituacao).SetAsString("0;1;2;3");
  const TnKivAgendaFiltroServiceModel filtro = t.VM().CriarAgendaFiltro();
  auto baixas = OcorrenciasDAO().LerOcorrenciasBaixaAutomatica(filtro)->Resultado();
  // Starts with occurrence 4 because a document for it is added by hand below; the real write-offs
  // of the period are then joined to it. The last check in the loop relies on this set.
  QSet<qint64> documentadas{4};
  for (baixas->First(); !baixas->Eof(); baixas->Next()) documentadas << baixas->Fields(0).AsLargeInt();
  // A copy is handed to the window, which takes ownership of it, and it gains one row with just
  // the occurrence id filled, enough to mark that occurrence as having a document.
  auto comDocumento = std::make_unique<TnClientDataSet>();
  comDocumento->CopyFrom(*baixas);
  comDocumento->Append();
  comDocumento->Fields(0).SetAsLargeInt(4);
  comDocumento->Post();
  t.DP.CarregarOcorrencias(OcorrenciasDAO().GetOcorrencias(filtro), std::move(comDocumento));
  // The window received its own result set, so the same filter is run again to have a second one
  // to walk as reference.
  auto consulta = OcorrenciasDAO().GetOcorrencias(filtro);
  // The mapper's fields follow the cursor of this result: each Next in the loop changes what row
  // reads, so nothing taken from it may be expected to survive the step.
  TnMapperOcorrencias& row = consulta->GetMapper<TnMapperOcorrencias>();
  TnClientDataSet& ds = t.DP.DataSetGrid();
  ASSERT_EQ(ds.RecordCount(), consulta->RecordCount());
  QSet<int> situacoes;
  int concluidas = 0;
  // Two ways of reading a grid cell: valor keeps the type and the null, texto gives the displayed
  // text. The nullable columns go through valor, where a null that turned into 0 would show.
  const auto valor = [&ds](const char* ACampo) { return ds.FieldByName(QString::fromLatin1(ACampo)).Value(); };
  const auto texto = [&ds](const char* ACampo) { return ds.FieldByName(QString::fromLatin1(ACampo)).AsString(); };
  for (consulta->First(); !consulta->Eof(); consulta->Next()) {
    const qint64 id = row.Id->AsLargeInt();
    SCOPED_TRACE(id);
    ASSERT_TRUE(ds.FindKey({id}));
    situacoes << row.statusbanco->AsInteger();
    EXPECT_EQ(valor("Movimentar").toLongLong(), id);
    EXPECT_EQ(valor("Quantidade"), QVariant(1));
    EXPECT_EQ(valor("Selecionado"), QVariant(false));
    for (const auto& [campo, origem] : std::vector<std::pair<const char*, TnField*>>{
             {"Atividade", row.ATIVNOME}, {"Fluxo", row.FLUXONOME}, {"Procedimento", row.PROCNOME},
             {"Departamento", row.DEPARTDESCRDPTOESCRIT}, {"Assunto", row.Assunto}, {"Informacoes", row.Informacoes},
             {"ConcluidoPor", row.ConcluidoPor}, {"NroChamado", row.NroChamado}, {"UsuarioVexta", row.USUARIOVEXTA},
             {"AutorAbertura", row.AUTORABERTURA}})
      EXPECT_EQ(texto(campo), origem->AsString()) << campo;
    EXPECT_EQ(valor("CodigoEmpresa"), QVariant(row.EMPCODIGOEMPRESA->AsInteger()));
    EXPECT_EQ(valor("CodigoEstab"), QVariant(row.EMPCODIGOESTAB->AsInteger()));
    // A null service status must stay null, since 0 would be read as a status of its own.
    EXPECT_EQ(valor("StatusAtend"), row.StatusAtend->IsNull() ? QVariant() : QVariant(row.StatusAtend->AsInteger()));
    for (const auto& [campo, origem] : std::vector<std::pair<const char*, TnField*>>{
             {"VencInterno", row.DATAVENCIMENTOINTERNO}, {"VencLegal", row.DATAVENCIMENTOLEGAL},
             {"Competencia", row.Competencia}})
      EXPECT_EQ(valor(campo), origem->IsNull() ? QVariant() : QVariant(origem->AsDate())) << campo;
    EXPECT_EQ(valor("DataAbertura"), row.DATAABERTURA->IsNull() ? QVariant() : QVariant(row.DATAABERTURA->AsDateTime()));
    // The expected texts come from the same functions, called here row by row. This proves that
    // filling by column and reusing a computed text puts each one on its proper row, not that the
    // wording is right.
    EXPECT_EQ(texto("Status"), TnKivUtilitariosAgenda::MontarValorStatus(row));
    EXPECT_EQ(texto("Origem"), TnKivUtilitariosAgenda::MontarValorOrigem(row));
    EXPECT_EQ(texto("VenceEm"), TnKivUtilitariosAgenda::MontarValorVenceEm(row));
    EXPECT_EQ(texto("RazaoSocial"), TnKivUtilitariosAgenda::MontarValorRazaoSocial(row));
    EXPECT_EQ(texto("TempoEstimado"), TnKivUtilitariosAgenda::MontarValorTempoEstimado(row));
    EXPECT_EQ(texto("ClassifOcorrencia"), TnKivUtilitariosAgenda::MontarValorClassificacao(row));
    EXPECT_EQ(texto("Colaboradores"), TnKivUtilitariosAgenda::MontarValorColaboradores(row, t.VM().GetCdsUsuarios()));
    // Hours and minutes are stored apart and joined here in minutes: 1 hour and 30 minutes give
    // 90.
    EXPECT_EQ(valor("MinutosEstimados").toInt(),
              row.ATIVTEMPOESTIMADOHORAS->AsInteger() * 60 + row.ATIVTEMPOESTIMADOMINUTOS->AsInteger());
    // A name made of blanks counts as missing; any other name is shown as stored, without
    // trimming.
    EXPECT_EQ(texto("Ambito"), row.AMBNOME->AsString().trimmed().isEmpty() ? "Sem Âmbito" : row.AMBNOME->AsString());
    EXPECT_EQ(texto("BaixaAutomatica"), row.BaixaAutomatica->AsInteger() == 1 ? "Automática" : "Manual");
    // Both conditions are needed: status 2 alone does not give a month when the finishing date is
    // null. An occurrence finished on 5 March 2026 would show "03/2026".
    const bool noPrazo = row.statusbanco->AsInteger() == 2 && !row.DATAFINALIZACAO->IsNull();
    concluidas += noPrazo;
    EXPECT_EQ(texto("PeriodoConclusaoNoPrazo"),
              noPrazo ? row.DATAFINALIZACAO->AsDateTime().toString("MM/yyyy") : QString());
    // The cell holds the occurrence's id when there is a document and null when there is none, so
    // it tells both whether to show buttons and whose documents they are.
    EXPECT_EQ(valor("StatusDocumentos"), documentadas.contains(id) ? QVariant(id) : QVariant());
  }
  // Guards against an empty proof: the loop would also pass with no rows, or with none that reach
  // the branch of the concluded ones.
  EXPECT_GE(situacoes.size(), 3);  // the office's March lacks one of the four
  EXPECT_GT(concluidas, 0);
}

// Without the right to move others' occurrences the batch keeps the user's own and those of nobody, asking 100 ids at
// a time; with it the selection passes untouched and nothing is asked.
TEST_P(KivAgendaTributariaBanco, OcorrenciasPermitidasEmLotesDe100) {
  // Responsibility goes by the remainder of id / 3: 0 is nobody's, 1 is user 2's and 2 is user
  // 3's. Of the 250 ids from 1000 to 1249, 83, 84 and 83 fall in each group.
  for (int id = 1000; id < 1250; ++id)
    InserirOcorrencia({id, 5001, Data(3, 20), {}, id % 3 == 0 ? "" : (id % 3 == 1 ? "2" : "3"), false});
  QList<qint64> ids;
  // Handed over in descending order, so that the ascending result expected further down cannot
  // come from the input. With the missing id there are 251 of them, hence batches of 100, 100 and
  // 51.
  for (int id = 1249; id >= 1000; --id) ids << id;
  ids << 999999;  // deleted meanwhile
  struct Caso {
    TnConfiguracaoUsuario Usuario;
    QList<int> Lotes;
    int Permitidas;
  };
  TnConfiguracaoUsuario comDireito = Usuario(3);
  // Same user as in the second case, so this right makes the whole difference between 166 ids and
  // 251.
  comDireito.DireitosMovimentacao = 0x40;
  // User 2 keeps 84 of his own and 83 of nobody's, 167; user 3 keeps 83 and 83, 166. The users who
  // may move everything get back all 251, even the id that no longer exists, because nothing is
  // looked up for them.
  const Caso casos[] = {
      {Usuario(2), {100, 100, 51}, 167},  // own (id % 3 == 1) and nobody's (id % 3 == 0)
      {Usuario(3), {100, 100, 51}, 166},
      {comDireito, {}, 251},
      {Usuario(1, true), {}, 251},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Usuario.Codigo);
    TnUsuarioLogadoEscopo usuario(c.Usuario);
    TnAgendaTeste t;
    QList<int> lotes;
    // The query function is passed in, so the test sees each statement and still runs it for real.
    const QList<qint64> r = t.VM().FiltrarOcorrenciasPermitidas(ids, [&lotes](const QString& ASql) {
      // A list of 100 ids holds 99 commas and the selected columns add one, so the number of
      // commas equals the number of ids. Another column in the select would upset this count.
      lotes << ASql.count(u',') + 1 - 1;  // "id, responsaveis" holds one comma
      return Nutildb::ExecutarSQL(ASql);
    });
    EXPECT_EQ(lotes, c.Lotes);
    EXPECT_EQ(r.size(), c.Permitidas);
    // With the right to move others' occurrences the ids come back in the order given, here
    // descending, so the checks below do not apply.
    if (c.Lotes.isEmpty()) continue;
    EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
    // For user 2 the forbidden remainder is 2, the ids of user 3; for user 3 it is 1.
    for (qint64 id : r) EXPECT_NE(id % 3, c.Usuario.Codigo == 2 ? 2 : 1) << id;
    EXPECT_FALSE(r.contains(999999));
  }
}

TEST_P(KivAgendaTributariaBanco, MovimentacaoPelosDialogosRegistrados) {
  // Bruno sees others' occurrences, but has no right to move them
  TnConfiguracaoUsuario bruno = Usuario(2);
  bruno.DireitosMovimentacao = 1u << TnDireitoMovimentacao::VerOcorrenciasDeTerceiros;
  TnUsuarioLogadoEscopo usuario(bruno);
  TnAgendaTeste t;
  // The employee filter starts on the logged user, so it is cleared to bring the occurrences of
  // others, such as 3 and 14, into the grid.
  t.P(pCodigoUsuario).Clear();
  t.DP.Executar();
  ASSERT_TRUE(t.Ids().contains(3) && t.Ids().contains(14) && t.Ids().contains(12)) << t.Ids().size();

  // nothing ticked
  t.VM().MovimentarOcorrencias();
  EXPECT_EQ(t.Dialogos->Mensagens().value(0), "Selecione pelo menos uma ocorrência");
  EXPECT_TRUE(gDialogos.Abertos.isEmpty());

  // three ticked, one of another user: the batch dialog gets the two he may move
  t.Marcar({3, 2, 1});
  t.VM().MovimentarOcorrencias();
  // Occurrence 3 is left out as another user's, and the ids arrive in ascending order although
  // they were ticked as 3, 2, 1.
  EXPECT_EQ(gDialogos.IdsLote, (QList<qint64>{1, 2}));
  ASSERT_EQ(gDialogos.Abertos, QStringList{"TnKivDPMovimentarOcorrenciasLote"});
  EXPECT_EQ(gDialogos.Opcoes[0].Largura, 640);
  EXPECT_EQ(gDialogos.Opcoes[0].Altura, 380);
  // The form name is "frm", the class name without its leading T, and "_modal".
  EXPECT_EQ(gDialogos.Opcoes[0].NomeForm, "frmnKivDPMovimentarOcorrenciasLote_modal");

  // only others' occurrences ticked: the alert, no dialog
  gDialogos = {};
  // Occurrences 1 and 2 are still ticked from the step before and he may move them, so without
  // this the batch dialog would open again.
  t.DP.MarcarTodos(false);
  t.Marcar({3, 14});
  t.VM().MovimentarOcorrencias();
  EXPECT_TRUE(gDialogos.Abertos.isEmpty());
  EXPECT_TRUE(t.Dialogos->Mensagens().contains("Você não tem permissão para editar as ocorrências selecionadas"));

  // a double click on another's occurrence is refused; on his own the single dialog opens with its data
  for (const char* r : {"3, 3", "12, 2", "12, 3"})
    Nfixtures::Exec(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (%1)").arg(r));
  // The double click works on the dataset's current row, so the cursor is placed first. The rows
  // just inserted make user 3 the sole responsible for occurrence 3, while occurrence 12 is shared
  // by users 2 and 3.
  ASSERT_TRUE(t.DP.DataSetGrid().FindKey({qint64(3)}));
  EXPECT_EQ(Nfixtures::Erro([&t] { t.VM().NotifDblClickGrid(); }),
            "Você não tem permissão para editar atividades de terceiros.");
  EXPECT_TRUE(gDialogos.Abertos.isEmpty());
  ASSERT_TRUE(t.DP.DataSetGrid().FindKey({qint64(12)}));
  // The dialog now answers that the user confirmed, which is the path that reloads the grid
  // afterwards.
  gDialogos.Mover = true;
  t.VM().NotifDblClickGrid();
  EXPECT_EQ(gDialogos.IdIndividual, 12);
  EXPECT_EQ(gDialogos.Abertos.last(), "TnKivDPMovimentarOcorrencia");
  EXPECT_EQ(gDialogos.Opcoes.last().Largura, 0);  // the dialog sizes itself
  EXPECT_EQ(gDialogos.Destruidos, 1);              // and is gone
  EXPECT_EQ(t.DP.GetOcorrenciaAtual(), 12);  // refreshed and back on the row

  // a deleted occurrence: the message, no dialog
  gDialogos = {};
  // Deleted behind the window's back: the row is still in the loaded grid, so only a fresh look at
  // the database can notice it.
  Nfixtures::Exec("delete from KIVOATIVIDADEOCORRENCIAS where ID = 2");
  t.VM().MovimentarOcorrenciaIndividual(2);
  EXPECT_TRUE(gDialogos.Abertos.isEmpty());
  EXPECT_TRUE(t.Dialogos->Mensagens().contains("Não é possível alterar esta ocorrência pois ela já foi removida."));
}

// The sporadic-activity and help-desk buttons open their dialogs by name once a library registers them: three
// quarters of the main window wide, 550 high, named for test automation. Until then the button only says so.
TEST_P(KivAgendaTributariaBanco, DialogosDeAtividadePeloNome) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  // Neither dialog is registered yet, so asking for it ends in a message with the class name
  // instead of an exception.
  t.VM().AddAtivEsporadica();
  EXPECT_TRUE(gDialogos.Abertos.isEmpty());
  EXPECT_EQ(t.Dialogos->Mensagens().value(0),
            "A tela \"TnKivDPAdicionarAtividadeEsporadica\" ainda não está disponível neste sistema.");

  // A bare data module under each name is enough, since the test looks at how the dialogs are
  // opened and not at what they do.
  Nutilform::TnRegistroClassesEscopo registro({
      Nutilform::DefinirClasse<TnDMPowerParam>(QStringLiteral("TnKivDPAdicionarAtividadeEsporadica")),
      Nutilform::DefinirClasse<TnDMPowerParam>(QStringLiteral("TnKivDPAdicionarAtividadeVexta")),
  });
  t.VM().AddAtivEsporadica();
  t.VM().AddAtivVexta();
  ASSERT_EQ(gDialogos.Abertos,
            (QStringList{"TnKivDPAdicionarAtividadeEsporadica", "TnKivDPAdicionarAtividadeVexta"}));
  // The width is a fraction of the main window while the height is fixed, unlike the movement
  // dialogs, whose width is a number of pixels or left to the dialog.
  for (const TnOpcoesDialogo& o : gDialogos.Opcoes) {
    EXPECT_EQ(o.Altura, 550);
    EXPECT_DOUBLE_EQ(o.FracaoLarguraPrincipal, 0.75);
  }
  EXPECT_EQ(gDialogos.Opcoes[0].NomeForm, "frmnKivDPAdicionarAtividadeEsporadica_modal");
  EXPECT_EQ(gDialogos.Opcoes[1].NomeForm, "frmnKivDPAdicionarAtividadeVexta_modal");
  // Still the one message from before the registration: opening the two dialogs added none.
  EXPECT_EQ(t.Dialogos->Mensagens().size(), 1);
}

// Ticking all through the header checks it; unticking one row clears it; ticking them back one by one does not.
TEST_P(KivAgendaTributariaBanco, PinDeSelecaoDeTodos) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  t.DP.Executar();
  TnGerenteColuna* col = t.DP.GetGerenteGrid()->GetColuna(QStringLiteral("SELECIONADO"));
  // The handler is called directly, as a click on the header would do.
  col->OnCliqueCabecalho();
  EXPECT_TRUE(t.DP.PinSelecionado());
  EXPECT_EQ(t.DP.GetOcorrenciasSelecionadas().size(), t.Ids().size());
  TnClientDataSet& ds = t.DP.DataSetGrid();
  ASSERT_TRUE(ds.FindKey({qint64(4)}));
  // The row is edited in the dataset and not through the header, so the pin has to be cleared by
  // the change of the row itself.
  ds.Edit();
  ds.FieldByName(QStringLiteral("Selecionado")).SetAsBoolean(false);
  ds.Post();
  EXPECT_FALSE(t.DP.PinSelecionado());
  t.Marcar({4});
  EXPECT_FALSE(t.DP.PinSelecionado());
  // The pin is off although every row is ticked, so this click ticks all again and turns it on;
  // the next one finds it on and unticks them all.
  col->OnCliqueCabecalho();
  EXPECT_TRUE(t.DP.PinSelecionado());
  col->OnCliqueCabecalho();
  EXPECT_TRUE(t.DP.GetOcorrenciasSelecionadas().isEmpty());
  // the "Movimentar" column stays last whatever the user moves
  TnGerentecxGrid& g = *t.DP.GetGerenteGrid();
  // Asking for the first position must leave the column where it was.
  g.MoverColuna(*g.GetColuna(QStringLiteral("MOVIMENTAR")), 0);
  EXPECT_EQ(g.GetVisibleColumns().last(), "MOVIMENTAR");
}

// The saved filters through the window's menu: create (the dialog answers as the user), load back with the grouping
// levels in their order, delete after confirming.
TEST_P(KivAgendaTributariaBanco, FiltrosSalvosPeloMenu) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  Nutilform::TnRegistroClassesEscopo registro({Nutilform::DefinirClasse<TnKivDPCriarEditarAgendaConfiguracao>(
      QStringLiteral("TnKivDPCriarEditarAgendaConfiguracao"))});
  TnOpcoesDialogo opcoes;
  // Takes the place of the fixture's display hook, so gDialogos records nothing in this test. It
  // plays the user: fills in description and folder and runs the dialog, all while it counts as
  // open.
  Nutildialogo::TnExibicaoModalEscopo exibicao([&opcoes](TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) {
    opcoes = AOpcoes;
    auto& dialogo = dynamic_cast<TnDMPowerParam&>(ADM);
    dialogo.Configurar();
    dialogo.Param(QStringLiteral("pDescricao")).SetAsString("Atrasadas");
    dialogo.Param(QStringLiteral("pPasta")).SetAsString("Fiscal");
    dialogo.Executar();
  });
  // Follows a path of captions down the menu and returns a copy of the last item, without its
  // sub-items. When the last caption is not found the result is an empty item, which the check
  // after the deletion depends on.
  const auto item = [&t](const QStringList& ACaminho) -> TnKivItemMenuConfiguracao {
    const std::vector<TnKivItemMenuConfiguracao>* itens = &t.DP.MenuConfiguracoes();
    for (int i = 0; i < ACaminho.size(); ++i)
      for (const auto& it : *itens)
        if (it.Caption == ACaminho[i]) {
          if (i == ACaminho.size() - 1) return {it.Caption, it.Acao, it.Habilitado, it.Configuracao, {}};
          itens = &it.Itens;
          // Needed because itens now points to the next level while the inner loop still walks the
          // old one; leaving it lets the next caption be looked for among the sub-items.
          break;
        }
    return {};
  };
  TnGerentecxGrid& g = *t.DP.GetGerenteGrid();
  // The state to be saved: one situation, one company and two grouping levels, whose order must
  // come back as well.
  t.P(pSituacao).SetAsString("1");
  t.P(pCodigoEmpresa).SetAsString("10");
  g.SetAgrupamento({QStringLiteral("STATUS"), QStringLiteral("FLUXO")});
  EXPECT_FALSE(item({"Salvar Filtro Selecionado..."}).Habilitado);
  t.DP.ExecutarItemMenu(item({"Criar Filtro Novo..."}));
  EXPECT_EQ(opcoes.Largura, 672);
  EXPECT_EQ(opcoes.Altura, 206);
  EXPECT_EQ(opcoes.NomeForm, "frmnKivDPCriarEditarAgendaConfiguracao_modal");
  EXPECT_EQ(Nfixtures::Numero("select count(*) from KIVOAGENDACONFIGURACAO where DESCRICAO = 'Atrasadas' and "
                              "PASTA = 'Fiscal' and FUNCIONARIOID = 2"),
            1);
  EXPECT_TRUE(t.Dialogos->Mensagens().contains("Configuracao salva com sucesso"));
  // Creating a filter also selects it, so it can now be saved over; before the creation the same
  // item was disabled.
  EXPECT_TRUE(item({"Salvar Filtro Selecionado..."}).Habilitado);

  // Everything that was saved is changed first, otherwise loading the filter could do nothing and
  // the checks would still pass.
  t.P(pSituacao).SetAsString("0;1;2");
  t.P(pCodigoEmpresa).Clear();
  g.SetAgrupamento({});
  const TnKivItemMenuConfiguracao carregar = item({"Fiscal", "Atrasadas", "Carregar Filtro"});
  // Stops the test if the path was not found, before an empty item is executed.
  ASSERT_EQ(carregar.Acao, TnKivAcaoMenuConfiguracao::AplicarConf);
  t.DP.ExecutarItemMenu(carregar);
  EXPECT_EQ(t.P(pSituacao).GetAsString(), "1");
  EXPECT_EQ(t.P(pCodigoEmpresa).GetAsString(), "10");
  EXPECT_EQ(g.Agrupamento().join(u';').toUpper(), "STATUS;FLUXO");

  // The answer is prepared in advance, because the deletion asks for confirmation inside the call
  // that follows.
  t.Dialogos->ResponderBotao(QStringLiteral("Sim"));
  t.DP.ExecutarItemMenu(item({"Fiscal", "Atrasadas", "Excluir"}));
  EXPECT_EQ(Nfixtures::Numero("select count(*) from KIVOAGENDACONFIGURACAO"), 0);
  // The folder was held in the menu by its only filter, so it disappears along with it.
  EXPECT_EQ(item({"Fiscal"}).Caption, QString());
  EXPECT_FALSE(t.VM().GetPermitirAlterarFiltros());
}

// The create / edit dialog made by its name alone, as its menu action does: nothing to save into, it says so and
// writes nothing.
TEST_P(KivAgendaTributariaBanco, DialogoDeFiltroSemConfiguracaoNaoGrava) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  Nutilform::TnRegistroClassesEscopo registro({Nutilform::DefinirClasse<TnKivDPCriarEditarAgendaConfiguracao>(
      QStringLiteral("TnKivDPCriarEditarAgendaConfiguracao"))});
  // The dialog is made directly from its registered name, skipping the agenda window that would
  // otherwise hand it a configuration to save into.
  auto dm = Nutilform::CriarDMNovoComo<TnKivDPCriarEditarAgendaConfiguracao>(
      QStringLiteral("TnKivDPCriarEditarAgendaConfiguracao"));
  dm->Configurar();
  dm->Param(QStringLiteral("pDescricao")).SetAsString("Sem dono");
  dm->Param(QStringLiteral("pPasta")).SetAsString("Fiscal");
  EXPECT_EQ(Nfixtures::Erro([&dm] { dm->Executar(); }),
            QString::fromUtf8(NkivCriarEditarAgendaConfiguracao::kMsgSemConfiguracao));
  // After the refusal the dialog must not report a confirmed result, or its caller would go on as
  // if the filter had been saved.
  EXPECT_FALSE(dm->FOK());
  EXPECT_EQ(Nfixtures::Numero("select count(*) from KIVOAGENDACONFIGURACAO"), 0);
}

// The write-off documents of a row: at most ten buttons, each with its hint; a document opens at the portal with the
// access key in its address only; one without its portal id names the search and its state, never the key.
TEST_P(KivAgendaTributariaBanco, DocumentosDaBaixaAutomatica) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAmbienteTeste ambiente;
  Nfixtures::DefinirPortal(QStringLiteral("portal.exemplo"), QStringLiteral("chave-secreta-123"));
  TnAgendaTeste t;
  // Stands in for the result of the write-off query, with the columns that the window reads by
  // name and that doc below fills by position, so their order matters here.
  auto baixas = TnClientDataSet::Novo({{.Nome = "CodKAtividadeOcorrencia", .Tipo = TnFieldType::ftLargeint},
                                       {.Nome = "NomePesquisa", .Tipo = TnFieldType::ftString, .Tamanho = 200},
                                       {.Nome = "IdOzi", .Tipo = TnFieldType::ftString, .Tamanho = 200},
                                       {.Nome = "StatusArquivo", .Tipo = TnFieldType::ftString, .Tamanho = 200},
                                       {.Nome = "Botoes", .Tipo = TnFieldType::ftLargeint}});
  const auto doc = [&baixas](qint64 AOcorrencia, const QString& ANome, const QVariant& AIdOzi) {
    baixas->Append();
    baixas->Fields(0).SetAsLargeInt(AOcorrencia);
    baixas->Fields(1).SetAsString(ANome);
    baixas->Fields(2).SetValue(AIdOzi);
    baixas->Fields(3).SetAsString(QStringLiteral("Publicado"));
    baixas->Fields(4).SetAsLargeInt(2);
    baixas->Post();
  };
  doc(1, "DCTF recibo", "ozi-1");
  doc(4, "Guia antes", "g-a");  // the documents of one occurrence keep their order among the others'
  doc(1, "DCTF declaração", "ozi-2");
  // The third document of occurrence 1, index 2, has a null portal id; it is the one refused
  // further down.
  doc(1, "DCTF sem id", QVariant());
  // With "Guia antes" this makes 12 documents for occurrence 4, two over the limit of buttons.
  for (int i = 0; i < 11; ++i) doc(4, QStringLiteral("Guia %1").arg(i), QStringLiteral("g%1").arg(i));
  TnKivAgendaFiltroServiceModel filtro = t.VM().CriarAgendaFiltro();
  t.DP.CarregarOcorrencias(OcorrenciasDAO().GetOcorrencias(filtro), std::move(baixas));

  TnClientDataSet& ds = t.DP.DataSetGrid();
  ASSERT_TRUE(ds.FindKey({qint64(1)}));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("StatusDocumentos")).AsLargeInt(), 1);
  ASSERT_TRUE(ds.FindKey({qint64(2)}));
  EXPECT_TRUE(ds.FieldByName(QStringLiteral("StatusDocumentos")).IsNull());
  const QList<TnKivDocumentoAgenda> docs = t.DP.DocumentosOcorrencia(1);
  // Documents without a portal id are listed too; they are refused only when opened.
  ASSERT_EQ(docs.size(), 3);
  EXPECT_EQ(docs[1].Hint, "DCTF declaração\r\nPublicado\r\n\r\nClique para ver o documento.");
  EXPECT_EQ(t.DP.DocumentosOcorrencia(4).size(), TnKivDPKivoAgenda::kMaxDocumentos);
  // The limit keeps the first documents, not the last: "Guia antes" was added before all the
  // others of occurrence 4, and "Guia 0" follows it even though rows of occurrence 1 lie between
  // them.
  EXPECT_EQ(t.DP.DocumentosOcorrencia(4).value(0).NomePesquisa, "Guia antes");
  EXPECT_EQ(t.DP.DocumentosOcorrencia(4).value(1).NomePesquisa, "Guia 0");
  EXPECT_TRUE(t.DP.DocumentosOcorrencia(2).isEmpty());

  QStringList abertas;
  // Catches the address instead of starting a browser, so the test can look at what would have
  // been opened.
  t.DP.OnAbrirUrl = [&abertas](const QString& AUrl) { abertas << AUrl; };
  // The second argument is the position in the occurrence's own list, from 0: index 1 is the
  // second document, "ozi-2".
  t.DP.AbrirDocumentoBaixaAutomatica(1, 1);
  ASSERT_EQ(abertas.size(), 1);
  EXPECT_TRUE(abertas[0].startsWith("https://portal.exemplo/documento?")) << abertas[0].toStdString();
  EXPECT_TRUE(abertas[0].contains("id=ozi-2"));
  EXPECT_TRUE(abertas[0].contains("chaveAcesso=chave-secreta-123"));
  try {
    t.DP.AbrirDocumentoBaixaAutomatica(1, 2);
    ADD_FAILURE() << "abriu um documento sem id";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "IdOzi");
    // The exact text is compared, so anything added to it, such as the invitation to click or the
    // access key, would fail here.
    EXPECT_EQ(e.Message(), "DCTF sem id\r\nPublicado\r\n");
  }
  // The refused document opened nothing; the only address is still that of the first call.
  EXPECT_EQ(abertas.size(), 1);
  Nfixtures::DefinirPortal(QStringLiteral("portal.exemplo"), QString());
  const QString erro = Nfixtures::Erro([&t] { t.DP.AbrirDocumentoBaixaAutomatica(1, 0); });
  EXPECT_EQ(erro, "Chave de acesso não informada no cadastro do usuário logado");
}

// The calendars' days follow the due-date kind: changing "Vencimento" drops the classified days, and the next page
// marks the internal due days.
TEST_P(KivAgendaTributariaBanco, VencimentoTrocadoReclassificaOsDias) {
  TnUsuarioLogadoEscopo usuario(Usuario(2));
  TnAgendaTeste t;
  using Tipo = TnKivAgendaTipoDiaCalendario;
  // Classifies each day of the period and keeps the result, which the check below finds among the
  // loaded days.
  TnKivDiasCalendario dias = t.VM().GetDicDatas(Data(3, 1), Data(3, 31));
  EXPECT_EQ(dias.value(Data(3, 9)), Tipo::tdcDiaComVencimento);  // occurrence 1, legally due
  EXPECT_EQ(dias.value(Data(3, 8)), Tipo::tdcDiaInvalido);       // a Sunday
  EXPECT_FALSE(t.VM().Calendario().GetDicDatasCarregadas().isEmpty());
  t.P(pVencimento).SetAsString("1");
  // Setting the parameter is enough to drop the classified days, with no Executar in between;
  // otherwise the calendar would go on showing legal due dates.
  EXPECT_TRUE(t.VM().Calendario().GetDicDatasCarregadas().isEmpty());
  dias = t.VM().GetDicDatas(Data(3, 1), Data(3, 31));
  // A due date outranks the weekend: the same Sunday was an invalid day under the legal due date.
  EXPECT_EQ(dias.value(Data(3, 8)), Tipo::tdcDiaComVencimento);  // occurrence 10, internally due on that Sunday
  // Occurrence 1 no longer marks this day, which falls back to an ordinary working day.
  EXPECT_EQ(dias.value(Data(3, 9)), Tipo::tdcDiaUtil);
}
