// The registration framework as the catalogue screens will use it, on the fixture task module (nCatalogoTeste.h)
// and a real database: a detail row refused while its master is new or changed; master and details saved in one
// transaction; items numbered within their master; checks refused in the order declared; the editor each field
// gets; options, pages and tool buttons switched at run time; link codes checked and described; one pick filling
// code and variation; "config" and "lote" instances beside the normal one; the model of a batch alteration owned
// by its caller.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "nCatalogoTeste.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

using namespace Ncatalogoteste;

namespace {

// The forms as a headless test sees them: a look-up "shown" positions its rows on the code asked for and answers OK
// (or Cancel); the modal form of a company copy runs what the test wants while it is "open".
class TnFormsTeste : public InFormsCadastro {
public:
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool) override {
    if (Escolha.isEmpty()) return false;
    return ADM.nClientDataSet().Locate(ADM.ChavePrimaria(), Escolha);
  }
  void MostrarModal(TnDMClientDataSet& ADM) override {
    if (AoMostrar) AoMostrar(ADM);
  }
  QVariantList Escolha;
  std::function<void(TnDMClientDataSet&)> AoMostrar;
};

class CadastroCatalogo : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    CriarTabelas();
    CriarExemplo();
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Classes());
    FForms = std::make_shared<TnFormsTeste>();
    InFormsCadastro::Definir(FForms);
    SabadoUtil() = false;
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    InFormsCadastro::Definir(nullptr);
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  TnCadTarefaTeste* Tarefas() {
    auto* dm = Nutilform::CriarDMComo<TnCadTarefaTeste>("TnCadTarefaTeste");
    dm->Configurar();
    return dm;
  }
  static TnDMClientDataSet* Detalhe(TnDMClientDataSet& ADM, const char* AClasse) {
    TnDMClientDataSet* d = TnDMClientDataSetHelper::FindDMDetail(ADM, QString::fromLatin1(AClasse));
    EXPECT_NE(d, nullptr) << AClasse;
    return d;
  }
  static QStringList Itens(qint64 ATarefa) {
    return Nfixtures::Linhas(
        QStringLiteral("select SEQ, NOME from TAREFAITEM where TAREFAID = %1 order by SEQ").arg(ATarefa));
  }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::shared_ptr<TnFormsTeste> FForms;
};
KIV_TESTE_BANCO(CadastroCatalogo);

TEST_P(CadastroCatalogo, DetalheRecusadoEnquantoOMestreENovoOuAlterado) {
  TnCadTarefaTeste* dm = Tarefas();
  TnDMClientDataSet* itens = Detalhe(*dm, "TnCadTarefaItemTeste");
  const QString msg = "Por favor, salve o registro principal antes de continuar";
  const auto recusa = [&] {
    try {
      itens->Novo();
      itens->Cancelar();
      return QString();
    } catch (const Exception& e) {
      return e.Message();
    }
  };
  dm->Novo();  // a new master
  dm->FieldByName("NOME").SetAsString("Nova");
  EXPECT_EQ(recusa(), msg);
  ASSERT_TRUE(dm->Gravar());
  EXPECT_EQ(recusa(), QString());  // stored: its items may come
  dm->nClientDataSet().Edit();  // a changed master
  dm->FieldByName("NOME").SetAsString("Nova 2");
  EXPECT_EQ(recusa(), msg);
  dm->Cancelar();
  EXPECT_EQ(recusa(), QString());
  // cancelling the new master leaves no item behind it
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFAITEM where TAREFAID not in (select ID from TAREFA)"), 0);

  // a batch alteration only gathers rows: its master never writes
  auto lote = Nutilform::CriarDMNovoComo<TnCadTarefaTeste>("TnCadTarefaTeste");
  lote->SetSufixo("lote");
  lote->Configurar();
  lote->nClientDataSet().Edit();
  lote->FieldByName("NOME").SetAsString("Lote");
  TnDMClientDataSet* itensLote = Detalhe(*lote, "TnCadTarefaItemTeste");
  EXPECT_NO_THROW(itensLote->Novo());
}

TEST_P(CadastroCatalogo, MestreEDetalhesGravadosNumaTransacao) {
  TnCadTarefaTeste* dm = Tarefas();
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  TnDMClientDataSet* itens = Detalhe(*dm, "TnCadTarefaItemTeste");
  TnDMClientDataSet* notas = Detalhe(*dm, "TnCadTarefaNotaTeste");
  const auto item = [&](const QString& ANome) {
    itens->Novo();
    itens->FieldByName("NOME").SetAsString(ANome);
    itens->nClientDataSet().Post();
  };
  // a failing item: the master's change and the note stay unwritten, and still pending
  item("Conferir notas");  // the name the task already has: the table refuses it
  notas->Novo();
  notas->FieldByName("TEXTO").SetAsString("lembrete");
  notas->nClientDataSet().Post();
  dm->nClientDataSet().Edit();
  dm->FieldByName("NOME").SetAsString("Apuração mensal");
  EXPECT_FALSE(dm->Gravar());
  EXPECT_EQ(FDialogos->Mensagens().value(0), "Este item já existe na tarefa.");
  EXPECT_EQ(Nfixtures::Valor("select NOME from TAREFA where ID = 1").toString(), QStringLiteral("Apuração"));
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFANOTA"), 0);
  EXPECT_EQ(Itens(1), QStringList{"1|Conferir notas"});
  EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 1);
  EXPECT_EQ(notas->nClientDataSet().ChangeCount(), 1);
  EXPECT_EQ(itens->nClientDataSet().ChangeCount(), 0);  // the refused row went, as the module's message says

  // saved again, from a detail's own button: the master's change and the note go together
  EXPECT_TRUE(notas->Gravar());
  EXPECT_EQ(Nfixtures::Valor("select NOME from TAREFA where ID = 1").toString(), QStringLiteral("Apuração mensal"));
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFANOTA where TAREFAID = 1"), 1);
  for (TnDMClientDataSet* m : {static_cast<TnDMClientDataSet*>(dm), itens, notas})
    EXPECT_EQ(m->nClientDataSet().ChangeCount(), 0);
  item("Transmitir");
  EXPECT_TRUE(itens->Gravar());
  EXPECT_EQ(Itens(1), (QStringList{"1|Conferir notas", "2|Transmitir"}));
}

// A detail reads the rows of the records its master reads: the company copy's item stays in the database, out of
// the screen of the templates; when the master reads another statement its details read again, and the items of a
// task saved from the screen are read with it.
TEST_P(CadastroCatalogo, DetalheLeOsRegistrosQueOMestreLe) {
  Nutildb::ExecutarSQLDireto("INSERT INTO TAREFAITEM (TAREFAID, SEQ, NOME) VALUES (2, 1, 'Calcular'), "
                             "(3, 1, 'Conferir notas da filial')");
  TnCadTarefaTeste* dm = Tarefas();
  TnDMClientDataSet* itens = Detalhe(*dm, "TnCadTarefaItemTeste");
  // every item read, whichever task is current
  const auto lidos = [&] {
    const TnClientDataSet& c = itens->nClientDataSet();
    const int nome = c.FieldByName("NOME").Index();
    QStringList r;
    for (TnBookmark bm = 0; c.BookmarkValid(bm); ++bm) r << c.ValorLinha(bm, nome).toString();
    r.sort();
    return r;
  };
  EXPECT_EQ(lidos(), (QStringList{"Calcular", "Conferir notas"}));
  dm->FetchRegistros("ID = 2");
  EXPECT_EQ(lidos(), QStringList{"Calcular"});
  EXPECT_EQ(itens->nClientDataSet().RecordCount(), 1);
  dm->Abrir();
  EXPECT_EQ(lidos(), (QStringList{"Calcular", "Conferir notas"}));

  dm->Novo();
  dm->FieldByName("NOME").SetAsString("Balancete");
  ASSERT_TRUE(dm->Gravar());
  const qint64 nova = dm->FieldByName("ID").AsLargeInt();
  itens->Novo();
  itens->FieldByName("NOME").SetAsString("Fechar o mês");
  ASSERT_TRUE(itens->Gravar());
  itens->Refresh();
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {nova}));
  ASSERT_EQ(itens->nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(itens->FieldByName("NOME").AsString(), QStringLiteral("Fechar o mês"));
  EXPECT_EQ(lidos(), (QStringList{"Calcular", "Conferir notas", QStringLiteral("Fechar o mês")}));
}

TEST_P(CadastroCatalogo, SeqNumeradoDentroDoMestre) {
  TnCadTarefaTeste* dm = Tarefas();
  TnDMClientDataSet* itens = Detalhe(*dm, "TnCadTarefaItemTeste");
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  QList<int> seqs;
  for (const char* n : {"Item a", "Item b"}) {
    itens->Novo();
    seqs << itens->FieldByName("SEQ").AsInteger();
    itens->FieldByName("NOME").SetAsString(n);
    itens->nClientDataSet().Post();
  }
  EXPECT_EQ(seqs, (QList<int>{2, 3}));  // after the stored 1, counting the pending ones
  ASSERT_TRUE(itens->Gravar());
  // the last one deleted but not yet written keeps its number taken
  itens->nClientDataSet().Last();
  itens->nClientDataSet().Delete();
  itens->Novo();
  EXPECT_EQ(itens->FieldByName("SEQ").AsInteger(), 4);
  itens->Cancelar();
  itens->nClientDataSet().CancelUpdates();
  // another task starts at 1
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
  itens->Novo();
  EXPECT_EQ(itens->FieldByName("SEQ").AsInteger(), 1);
}

TEST_P(CadastroCatalogo, RecusasNaOrdemDeclarada) {
  struct Caso {
    const char* Nome;
    QString Texto;
    int Minutos;
    const char* Campo;
    const char* Mensagem;
  };
  const std::vector<Caso> casos = {
      {"obrigatório antes de tudo", "", 60, "NOME", "Campo 'Nome' obrigatório."},
      {"nome repetido antes dos minutos", "folha", 60, "NOME", "Já existe tarefa com este nome."},
      {"minutos", "Nova", 60, "MINUTOS", "Valor inválido"},
  };
  TnCadTarefaTeste* dm = Tarefas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    dm->Novo();
    dm->FieldByName("NOME").SetAsString(c.Texto);
    dm->FieldByName("MINUTOS").SetAsInteger(c.Minutos);
    try {
      dm->Gravar();
      ADD_FAILURE() << "gravou";
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Campo);
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
    }
    dm->Cancelar();
  }
  dm->Novo();
  dm->FieldByName("NOME").SetAsString("Nova");
  dm->FieldByName("MINUTOS").SetAsInteger(59);
  EXPECT_TRUE(dm->Gravar());
}

TEST_P(CadastroCatalogo, EditorDeCadaCampoPeloDicionario) {
  TnCadTarefaTeste* dm = Tarefas();
  TnDMClientDataSet* itens = Detalhe(*dm, "TnCadTarefaItemTeste");
  TnDMClientDataSet* impostos = Detalhe(*dm, "TnCadTarefaImpostoTeste");
  struct Caso {
    TnDMClientDataSet* DM;
    const char* Campo;
    TnTipoEditor Tipo;
  };
  using E = TnTipoEditor;
  for (const Caso& c : {Caso{dm, "NOME", E::Texto}, Caso{dm, "TIPO", E::Combo}, Caso{dm, "INTERVALO", E::Inteiro},
                        Caso{dm, "DIASSEMANA", E::CheckList}, Caso{dm, "MESES", E::CheckList},
                        Caso{dm, "ATIVO", E::SimNao}, Caso{dm, "PESSOAID", E::Link}, Caso{itens, "SEQ", E::Inteiro},
                        Caso{impostos, "CODIGO", E::Link}, Caso{impostos, "VARIACAO", E::Inteiro}}) {
    SCOPED_TRACE(c.Campo);
    EXPECT_EQ(c.DM->TipoEditor(c.Campo), c.Tipo);
  }
  // the dictionary's entries, for a field that names them
  struct Entrada {
    const char* Nome;
    TnTipoEditor Tipo;
    int Tamanho;
  };
  for (const Entrada& e : {Entrada{"DICSIMNAO", E::SimNao, 1}, Entrada{"DICDATA", E::Data, 0},
                           Entrada{"DICSTR250", E::Texto, 250}, Entrada{"SEQ", E::Inteiro, 9},
                           Entrada{"CODIGOUSUARIO", E::Inteiro, 4}, Entrada{"codkatividade", E::Inteiro, 14}}) {
    SCOPED_TRACE(e.Nome);
    const auto en = Ndicionario::Entrada(e.Nome);
    ASSERT_TRUE(en.has_value());
    EXPECT_EQ(en->Editor, e.Tipo);
    EXPECT_EQ(en->Tamanho, e.Tamanho);
  }
  EXPECT_TRUE(Ndicionario::Entrada("SEQ")->NumerarNoMestre);
  EXPECT_EQ(Ndicionario::Entrada("CODKATIVIDADE")->LookUp, "TnKivDCKIVOATIVIDADES");
  EXPECT_FALSE(Ndicionario::Entrada("NAOEXISTE").has_value());
  // a field naming a dictionary entry takes its size, its look-up (unless it is the module's own key) and kind
  struct TnCadDicionarioTeste : TnDMClientDataSet {
    TnCadDicionarioTeste() {
      DefinirModulo({.CommandText = "select ID, ATIVIDADEID, DESCR from X"});
      AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .Definicao = {.Dicionario = "CODKATIVIDADE"}});
      AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt,
                .Definicao = {.Dicionario = "CODKATIVIDADE"}});
      AddCampo({.FieldName = "DESCR", .Definicao = {.Dicionario = "DICSTR250"}});
    }
  } dic;
  EXPECT_EQ(dic.TipoEditor("ID"), E::Inteiro);
  EXPECT_EQ(dic.TipoEditor("ATIVIDADEID"), E::Link);
  EXPECT_EQ(dic.LookUpCampo("ATIVIDADEID"), "TnKivDCKIVOATIVIDADES");
  EXPECT_EQ(dic.DefCampo("ATIVIDADEID").DisplayLabel, "Atividade");
  EXPECT_EQ(dic.nClientDataSet().FieldByName("DESCR").Size(), 250);
}

TEST_P(CadastroCatalogo, OpcoesEPaginasSeguemOTipoEAoEscritorio) {
  TnCadTarefaTeste* dm = Tarefas();
  const auto captions = [&](const char* ACampo) {
    QStringList r;
    for (const TnOpcaoParametro& o : dm->Opcoes(ACampo)) r << o.Caption;
    return r;
  };
  EXPECT_FALSE(captions("DIASSEMANA").contains(QStringLiteral("Sábado")));
  // what the grid and the reports show: captions, not codes
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  EXPECT_EQ(dm->FieldByName("TIPO").DisplayText(), "Semanal");
  EXPECT_EQ(dm->FieldByName("DIASSEMANA").DisplayText(), "Segunda, Quarta");
  EXPECT_EQ(dm->FieldByName("ATIVO").DisplayText(), "Sim");
  EXPECT_EQ(dm->ValorParaEditor("DIASSEMANA").toStringList(), (QStringList{"1", "3"}));
  EXPECT_EQ(dm->ValorParaEditor("ATIVO").toBool(), true);
  // the pages follow the kind
  EXPECT_EQ(dm->Paginas(), (QStringList{"Intervalo", "Semanal", "Mensal"}));
  EXPECT_FALSE(dm->AbasVisiveis());
  EXPECT_TRUE(dm->PaginaVisivel("Semanal"));
  EXPECT_FALSE(dm->PaginaVisivel("Mensal"));
  EXPECT_TRUE(dm->DefCampo("DIASSEMANA").Required);
  dm->nClientDataSet().Edit();
  dm->DigitarValor("TIPO", QStringLiteral("3"));
  EXPECT_TRUE(dm->PaginaVisivel("Mensal"));
  EXPECT_FALSE(dm->PaginaVisivel("Semanal"));
  EXPECT_FALSE(dm->DefCampo("DIASSEMANA").Required);
  EXPECT_FALSE(dm->EdEnabledField("DIASSEMANA"));
  EXPECT_TRUE(dm->EdEnabledField("MESES"));
  // leaving the kind moves on to the first field of its page
  dm->SairCampo("TIPO");
  EXPECT_EQ(dm->CampoFoco(), "DIAMES");
  // a check list typed as the user ticks it
  dm->DigitarValor("MESES", QStringList{"1", "12"});
  EXPECT_EQ(dm->FieldByName("MESES").AsString(), "1;12");
  dm->DigitarValor("ATIVO", false);
  EXPECT_EQ(dm->FieldByName("ATIVO").AsString(), "0");
  dm->Cancelar();
  // the office now counts Saturday: a screen set up again offers it
  SabadoUtil() = true;
  Nutilform::DestruirDM("TnCadTarefaTeste");
  dm = Tarefas();
  EXPECT_TRUE(captions("DIASSEMANA").contains(QStringLiteral("Sábado")));
  // options set for the current row only, from its after-scroll handler, say
  dm->SetNomesValores("TIPO", "Todos=0;Outro=9");
  EXPECT_EQ(captions("TIPO"), (QStringList{"Todos", "Outro"}));
}

TEST_P(CadastroCatalogo, BotaoDuplicarSoComLinhas) {
  TnCadTarefaTeste* dm = Tarefas();
  TnToolButtonCadastro* b = dm->ToolButton("Duplicar");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(dm->ToolButtonHabilitado(*b));
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
  b->Acao();
  EXPECT_EQ(dm->FieldByName("NOME").AsString(), QStringLiteral("Folha (cópia)"));
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFA where OWNERID is null"), 3);
  Nutildb::ExecutarSQLDireto("DELETE FROM TAREFAITEM");
  Nutildb::ExecutarSQLDireto("DELETE FROM TAREFA");
  dm->Refresh();
  EXPECT_FALSE(dm->ToolButtonHabilitado(*b));
  dm->Novo();
  dm->FieldByName("NOME").SetAsString("Primeira");
  ASSERT_TRUE(dm->Gravar());
  EXPECT_TRUE(dm->ToolButtonHabilitado(*b));
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(dm->Excluir());
  EXPECT_FALSE(dm->ToolButtonHabilitado(*b));
}

TEST_P(CadastroCatalogo, LinkConfereODigitadoEDescreve) {
  TnCadTarefaTeste* dm = Tarefas();
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  EXPECT_EQ(dm->DescricaoLink("PESSOAID"), "Ana");
  dm->DigitarValor("PESSOAID", QStringLiteral("2"));
  EXPECT_EQ(dm->DescricaoLink("PESSOAID"), "Bruno");
  try {
    dm->DigitarValor("PESSOAID", QStringLiteral("9"));
    ADD_FAILURE() << "aceitou";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "PESSOAID");
    EXPECT_EQ(e.Message(), QStringLiteral("Código '9' não encontrado em 'Pessoas'."));
  }
  EXPECT_EQ(dm->FieldByName("PESSOAID").AsInteger(), 2);  // the field kept its value
  dm->DigitarValor("PESSOAID", QString());  // emptied: no code to check
  EXPECT_TRUE(dm->FieldByName("PESSOAID").IsNull());
  EXPECT_EQ(dm->DescricaoLink("PESSOAID"), QString());
  dm->Cancelar();

  // one pick fills the code and its variation
  TnDMClientDataSet* impostos = Detalhe(*dm, "TnCadTarefaImpostoTeste");
  impostos->Novo();
  FForms->Escolha = {10, 1};
  ASSERT_TRUE(impostos->PesquisarLink("CODIGO"));
  EXPECT_EQ(impostos->FieldByName("CODIGO").AsInteger(), 10);
  EXPECT_EQ(impostos->FieldByName("VARIACAO").AsInteger(), 1);
  EXPECT_EQ(impostos->DescricaoLink("CODIGO"), "ICMS ST");
  FForms->Escolha.clear();  // cancelled: nothing changes
  EXPECT_FALSE(impostos->PesquisarLink("CODIGO"));
  EXPECT_EQ(impostos->FieldByName("VARIACAO").AsInteger(), 1);
  ASSERT_TRUE(impostos->Gravar());
  EXPECT_EQ(Nfixtures::Numero("select VARIACAO from TAREFAIMPOSTO where TAREFAID = 1 and CODIGO = 10"), 1);

  // the look-up prepared before it opens: only the people the task does not have yet
  Nutildb::ExecutarSQLDireto("INSERT INTO TAREFAPESSOA (TAREFAID, PESSOAID) VALUES (1, 1)");
  TnDMClientDataSet* pessoas = Detalhe(*dm, "TnCadTarefaPessoaTeste");
  pessoas->Refresh();
  ASSERT_EQ(pessoas->nClientDataSet().RecordCount(), 1);
  pessoas->Novo();
  FForms->Escolha = {1};  // Ana is no longer offered
  EXPECT_FALSE(pessoas->PesquisarLink("PESSOAID"));
  EXPECT_THROW(pessoas->DigitarValor("PESSOAID", QStringLiteral("1")), EnField);
  FForms->Escolha = {2};
  EXPECT_TRUE(pessoas->PesquisarLink("PESSOAID"));
  EXPECT_TRUE(pessoas->Gravar());
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFAPESSOA where TAREFAID = 1"), 2);
}

TEST_P(CadastroCatalogo, ConfigELoteAoLadoDaTelaNormal) {
  TnCadTarefaTeste* normal = Tarefas();
  TnDMClientDataSet* itensNormal = Detalhe(*normal, "TnCadTarefaItemTeste");
  ASSERT_TRUE(normal->nClientDataSet().Locate("ID", {1}));
  ASSERT_EQ(itensNormal->nClientDataSet().RecordCount(), 1);

  // a company copy, edited and saved in a new instance while the normal screen stays open
  {
    auto config = Nutilform::CriarDMNovoComo<TnCadTarefaTeste>("TnCadTarefaTeste");
    bool mostrou = false;
    FForms->AoMostrar = [&](TnDMClientDataSet& ADM) {
      mostrou = true;
      EXPECT_EQ(&ADM, config.get());
      EXPECT_TRUE(ADM.EhConfig());
      EXPECT_EQ(ADM.Nome(), "nCadTarefaTesteconfig");
      ASSERT_EQ(ADM.nClientDataSet().RecordCount(), 1);  // the copy alone
      EXPECT_EQ(ADM.FieldByName("ID").AsInteger(), 3);
      TnDMClientDataSet* itens = Detalhe(ADM, "TnCadTarefaItemTeste");
      EXPECT_NE(itens, itensNormal);  // details of its own
      EXPECT_EQ(itens->DmMaster(), &ADM);
      itens->Novo();
      itens->FieldByName("NOME").SetAsString("Item da filial");
      ADM.nClientDataSet().Edit();
      ADM.FieldByName("MINUTOS").SetAsInteger(15);
      EXPECT_TRUE(ADM.Gravar());
    };
    config->EditarRegistro(3);
    EXPECT_TRUE(mostrou);
  }  // the instance goes, and its details with it
  EXPECT_EQ(Itens(3), QStringList{"1|Item da filial"});
  EXPECT_EQ(Nfixtures::Numero("select MINUTOS from TAREFA where ID = 3"), 15);
  // the normal screen still browses and saves its own
  EXPECT_EQ(Nutilform::LocalizarDM("TnCadTarefaItemTeste"), itensNormal);
  EXPECT_EQ(itensNormal->DmMaster(), normal);
  normal->nClientDataSet().Next();
  EXPECT_EQ(itensNormal->nClientDataSet().RecordCount(), 0);
  normal->nClientDataSet().First();
  EXPECT_EQ(itensNormal->nClientDataSet().RecordCount(), 1);
  itensNormal->Novo();
  itensNormal->FieldByName("NOME").SetAsString("Segundo");
  EXPECT_TRUE(normal->Gravar());
  EXPECT_EQ(Itens(1), (QStringList{"1|Conferir notas", "2|Segundo"}));

  // a batch alteration beside it: edits gathered, nothing written, the normal screen untouched
  {
    auto lote = Nutilform::CriarDMNovoComo<TnCadTarefaTeste>("TnCadTarefaTeste");
    lote->SetSufixo("lote");
    lote->Configurar();
    EXPECT_TRUE(lote->EhLote());
    TnDMClientDataSet* itensLote = Detalhe(*lote, "TnCadTarefaItemTeste");
    EXPECT_TRUE(itensLote->EhLote());
    EXPECT_NE(itensLote, itensNormal);
    ASSERT_TRUE(lote->nClientDataSet().Locate("ID", {1}));
    lote->nClientDataSet().Edit();
    lote->FieldByName("NOME").SetAsString("Lote");
    itensLote->Novo();
    itensLote->FieldByName("NOME").SetAsString("Do lote");
    EXPECT_TRUE(lote->Gravar());
    // the model of the change is the caller's, and outlives the module
    TnKivObjetoAlteracao objeto = lote->GetObjetoParaAlteracao({});
    lote.reset();
    const TnKivAtividade* a = ModeloAlteracao<TnKivAtividade>(objeto);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Nome, "Lote");
    ASSERT_EQ(a->Checklists.size(), 3u);
    EXPECT_EQ(a->Checklists.back().Nome, "Do lote");
    EXPECT_EQ(ModeloAlteracao<TnKivFluxo>(objeto), nullptr);
  }
  EXPECT_EQ(Nfixtures::Valor("select NOME from TAREFA where ID = 1").toString(), QStringLiteral("Apuração"));
  EXPECT_EQ(Itens(1).size(), 2);
  EXPECT_EQ(Nutilform::LocalizarDM("TnCadTarefaItemTeste"), itensNormal);
  EXPECT_EQ(normal->nClientDataSet().RecordCount(), 2);
  // a live instance keeps its suffix; a configured one its mode
  EXPECT_THROW(normal->SetSufixo("lote"), Exception);
}

}  // namespace
