// The registration data module on a real database, over fixture modules: creation by name, modes by suffix, details
// linked and destroyed with their master, field locking, the provider's hooks, refusals bound to their field and a
// duplicate key answered with the module's own message.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivInterfaces_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

using namespace Ncadastroteste;

namespace {

// A master that locks its fields as a whole and keeps NUMERO (CODIGO) closed for its own reasons.
class TnCadTravavelTeste : public TnCadMestreTeste, public InKivControleHabilitacaoCampos {
public:
  void SetDisabled(bool AValor) override { FDisabled = AValor; }
  bool GetDisabled() const override { return FDisabled; }
  void RestoreEnabledFields() override { EdEnabledField(QStringLiteral("CODIGO"), false); }

private:
  bool FDisabled = false;
};

class CadastroDM : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    CriarTabelas();
    Nutildb::ExecutarSQLDireto("INSERT INTO CADM (ID, NOME, CODIGO, ATIVO) VALUES (1, 'Alfa', 10, '1'), (2, 'Beta', 20, '1')");
    Nutildb::ExecutarSQLDireto("INSERT INTO CADD (ID, MESTREID, DESCR) VALUES (11, 1, 'a1'), (12, 1, 'a2'), (21, 2, 'b1')");
    Nutildb::ExecutarSQLDireto("INSERT INTO CADS (ID, DETALHEID, TEXTO) VALUES (111, 11, 's')");
    Nutilsequence::PegarProximaSequence("GLCADM");
    Nutilsequence::PegarProximaSequence("GLCADM");
    auto cls = Classes();
    cls.push_back(Nutilform::DefinirClasse<TnCadTravavelTeste>(QStringLiteral("TnCadTravavelTeste")));
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(cls);
    Hooks().Eventos.clear();
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  static QStringList Nomes() {
    QStringList r;
    auto ds = Nutildb::ExecutarSQL("SELECT NOME FROM CADM ORDER BY ID");
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName("NOME").AsString();
    return r;
  }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
};
KIV_TESTE_BANCO(CadastroDM);

TEST_P(CadastroDM, CriadoPeloNomeEmQualquerCaixaComDetalhesLigados) {
  for (const QString& nome : {QStringLiteral("TnCadMestreTeste"), QStringLiteral("tncadmestreTESTE")}) {
    SCOPED_TRACE(nome.toStdString());
    auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>(nome);
    EXPECT_EQ(dm->ClassName(), "TnCadMestreTeste");
    dm->Configurar();
    ASSERT_EQ(dm->nClientDataSet().RecordCount(), 2);
    TnDMClientDataSet* det = TnDMClientDataSetHelper::FindDMDetail(*dm, " tncaddetalheteste ");
    ASSERT_NE(det, nullptr);
    EXPECT_EQ(det->DmMaster(), dm);
    EXPECT_EQ(det->nClientDataSet().RecordCount(), 2);  // Alfa's items
    dm->nClientDataSet().Next();
    EXPECT_EQ(det->nClientDataSet().RecordCount(), 1);  // Beta's
    EXPECT_EQ(TnDMClientDataSetHelper::FindDMDetail(*dm, "TnCadSubTeste"), nullptr);  // found by its own master
    ASSERT_NE(TnDMClientDataSetHelper::FindDMDetail(*det, "TnCadSubTeste"), nullptr);
    Nutilform::DestruirDM(nome);
    // the master took its details and theirs with it
    EXPECT_EQ(Nutilform::LocalizarDM("TnCadDetalheTeste"), nullptr);
    EXPECT_EQ(Nutilform::LocalizarDM("TnCadSubTeste"), nullptr);
  }
}

TEST_P(CadastroDM, LoteENormalVivosJuntosSemSeIncomodar) {
  auto* normal = Nutilform::CriarDMComo<TnDMClientDataSet>("TnCadMestreTeste");
  auto* lote = Nutilform::CriarDMComo<TnDMClientDataSet>("TnCadMestreTeste", "lote");
  normal->Configurar();
  lote->Configurar();
  ASSERT_NE(normal, lote);
  auto* detNormal = Nutilform::LocalizarDM("TnCadDetalheTeste");
  auto* detLote = Nutilform::LocalizarDM("TnCadDetalheTeste", "lote");
  ASSERT_NE(detNormal, nullptr);
  ASSERT_NE(detLote, nullptr);
  EXPECT_NE(detNormal, detLote);
  EXPECT_NE(Nutilform::LocalizarDM("TnCadSubTeste", "lote"), nullptr);
  // a batch alteration gathers the choice and never writes
  lote->Novo();
  lote->FieldByName("NOME").SetAsString("Lote");
  EXPECT_TRUE(lote->Gravar());
  EXPECT_EQ(Nomes(), (QStringList{"Alfa", "Beta"}));
  // destroying the batch master leaves the normal instances alone
  Nutilform::DestruirDM("TnCadMestreTeste", "lote");
  EXPECT_EQ(Nutilform::LocalizarDM("TnCadDetalheTeste", "lote"), nullptr);
  EXPECT_EQ(Nutilform::LocalizarDM("TnCadSubTeste", "lote"), nullptr);
  EXPECT_EQ(Nutilform::LocalizarDM("TnCadDetalheTeste"), detNormal);
  normal->Novo();
  normal->FieldByName("NOME").SetAsString("Gama");
  EXPECT_TRUE(normal->Gravar());
  EXPECT_EQ(Nomes(), (QStringList{"Alfa", "Beta", "Gama"}));
}

TEST_P(CadastroDM, SetEnabledGeralDevolveAsRegrasDoModuloPorUltimo) {
  auto* dm = Nutilform::CriarDMComo<TnCadTravavelTeste>("TnCadTravavelTeste");
  dm->Configurar();
  auto* det = TnDMClientDataSetHelper::FindDMDetail(*dm, "TnCadDetalheTeste");
  ASSERT_NE(det, nullptr);

  TnDMClientDataSetHelper::SetEnabledGeral(*dm, false);
  EXPECT_TRUE(dm->GetDisabled());
  EXPECT_FALSE(dm->EdEnabledField("NOME"));
  EXPECT_FALSE(det->EdEnabledField("DESCR"));
  EXPECT_FALSE(det->ControlesHabilitados());
  // a locked module ignores field and button switches
  TnDMClientDataSetHelper::SetEnabledFields(*dm, true, "nome;codigo", true);
  TnDMClientDataSetHelper::SetEnableButtonNew(*dm, false);
  EXPECT_FALSE(dm->EdEnabledField("NOME"));
  EXPECT_TRUE(dm->BotaoHabilitado(TnBotaoCadastro::Novo) || !dm->ControlesHabilitados());

  TnDMClientDataSetHelper::SetEnabledGeral(*dm, true);
  EXPECT_FALSE(dm->GetDisabled());
  EXPECT_TRUE(dm->EdEnabledField("NOME"));
  EXPECT_FALSE(dm->EdEnabledField("CODIGO"));  // the module's own rule, applied last
  EXPECT_TRUE(det->EdEnabledField("DESCR"));
  EXPECT_TRUE(det->ControlesHabilitados());

  // value true on NOME;CODIGO with inversion: those two on, every other field off
  TnDMClientDataSetHelper::SetEnabledFields(*dm, true, "NOME;codigo", true);
  EXPECT_TRUE(dm->EdEnabledField("NOME"));
  EXPECT_TRUE(dm->EdEnabledField("CODIGO"));
  EXPECT_FALSE(dm->EdEnabledField("ATIVO"));
  EXPECT_FALSE(dm->EdEnabledField("OBS"));
  TnDMClientDataSetHelper::SetEnableAllFields(*dm, true);
  for (const char* c : {"ID", "NOME", "CODIGO", "ATIVO", "OBS"}) EXPECT_TRUE(dm->EdEnabledField(c)) << c;
}

TEST_P(CadastroDM, HooksDoProvedorRecebemInclusaoAlteracaoEExclusao) {
  auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>("TnCadMestreTeste");
  dm->Configurar();
  dm->Novo();
  EXPECT_EQ(dm->FieldByName("ID").AsLargeInt(), 3);  // from its sequence
  EXPECT_EQ(dm->FieldByName("ATIVO").AsString(), "1");  // its default
  dm->FieldByName("NOME").SetAsString("Gama");
  ASSERT_TRUE(dm->Gravar());
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  dm->nClientDataSet().Edit();
  dm->FieldByName("NOME").SetAsString("Alfa2");
  ASSERT_TRUE(dm->Gravar());
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(dm->Excluir());
  EXPECT_EQ(FDialogos->Mensagens().value(0), "Deseja realmente excluir o registro '2 - Beta'?");
  EXPECT_EQ(Hooks().Eventos, (QStringList{"antes 1 Gama", "depois 1 Gama", "antes 0 Alfa2", "depois 0 Alfa2",
                                          "antes 2 Beta", "depois 2 Beta"}));
  EXPECT_EQ(Nomes(), (QStringList{"Alfa2", "Gama"}));
  // declining the question keeps the row
  FDialogos->ResponderBotao("Não");
  EXPECT_FALSE(dm->Excluir());
  EXPECT_EQ(Nomes().size(), 2);
}

TEST_P(CadastroDM, RecusaNoCampoMantemAEdicao) {
  struct Caso {
    const char* Nome;
    QString Texto;
    QVariant Codigo;
    const char* Campo;
    const char* Mensagem;
  };
  const std::vector<Caso> casos = {
      {"obrigatório vazio", "  ", 5, "NOME", "Campo 'Nome' obrigatório."},
      {"abaixo do mínimo", "Gama", 0, "CODIGO", "O número deve estar entre 1 e 999."},
      {"acima do máximo", "Gama", 1000, "CODIGO", "O número deve estar entre 1 e 999."},
      {"recusado pelo módulo", "Proibido", 5, "NOME", "Este nome não pode ser usado."},
  };
  auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>("TnCadMestreTeste");
  dm->Configurar();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    dm->Novo();
    dm->FieldByName("NOME").SetAsString(c.Texto);
    dm->FieldByName("CODIGO").SetValue(c.Codigo);
    try {
      dm->Gravar();
      ADD_FAILURE() << "gravou";
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Campo);
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
    }
    // the user's edit is still there, unposted
    EXPECT_EQ(dm->nClientDataSet().State(), TnDataSetState::dsInsert);
    EXPECT_EQ(dm->FieldByName("NOME").AsString(), c.Texto);
    dm->Cancelar();
  }
  EXPECT_EQ(Nomes(), (QStringList{"Alfa", "Beta"}));
  // a stored key stays
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  dm->nClientDataSet().Edit();
  EXPECT_FALSE(dm->CampoEditavel("ID"));
  dm->Cancelar();
}

TEST_P(CadastroDM, ChaveDuplicadaMostraAMensagemDoModuloEDesfazALinha) {
  struct Caso {
    const char* Nome;
    bool ComHandler;
    const char* Mensagem;  // nullptr: the database's
  };
  for (const Caso& c : {Caso{"com handler", true, "Este número já foi cadastrado."}, Caso{"sem handler", false, nullptr}}) {
    SCOPED_TRACE(c.Nome);
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnCadMestreTeste");
    dm->Configurar();
    std::optional<TnKivErrorHandler> handler;
    if (c.ComHandler) handler.emplace(*dm, QString::fromUtf8(c.Mensagem));
    FDialogos->Limpar();
    dm->Novo();
    dm->FieldByName("NOME").SetAsString("Repetido");
    dm->FieldByName("CODIGO").SetAsInteger(10);  // Alfa's
    EXPECT_FALSE(dm->Gravar());
    ASSERT_EQ(FDialogos->Mensagens().size(), 1);
    if (c.Mensagem) EXPECT_EQ(FDialogos->Mensagens().value(0), QString::fromUtf8(c.Mensagem));
    else EXPECT_FALSE(FDialogos->Mensagens().value(0).isEmpty());
    EXPECT_FALSE(dm->MensagemErro.isEmpty());
    // the rejected row is gone from the dataset as from the table
    EXPECT_EQ(dm->nClientDataSet().RecordCount(), 2);
    EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 0);
    EXPECT_EQ(Nomes(), (QStringList{"Alfa", "Beta"}));
    // an edit to an existing number reverts to the stored values
    ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
    dm->nClientDataSet().Edit();
    dm->FieldByName("CODIGO").SetAsInteger(10);
    EXPECT_FALSE(dm->Gravar());
    EXPECT_EQ(dm->FieldByName("CODIGO").AsInteger(), 20);
  }
}

TEST_P(CadastroDM, InsercaoSoComODireitoOitoDaAcao) {
  TnActionList lista;
  TnAction& acao = lista.Criar(Nutilform::NomeAction("TnCadMestreTeste"));
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnCadMestreTeste", &acao);
  dm->Configurar();
  struct Caso {
    TnDireitos Direitos;
    bool Insere;  // the bit of value 8, alone or among the editing rights
  };
  for (const Caso& c : {Caso{0, false}, Caso{8, true}, Caso{56, true}, Caso{16 | 32, false}, Caso{256, false}}) {
    SCOPED_TRACE(c.Direitos);
    TnConfiguracaoUsuario staff;
    staff.Codigo = 7;
    staff.DefinirDireitoAction(acao.Name(), c.Direitos);
    TnUsuarioLogadoEscopo u(staff);
    EXPECT_EQ(dm->PodeInserir(), c.Insere);
    EXPECT_EQ(dm->BotaoHabilitado(TnBotaoCadastro::Novo), c.Insere);
    const QString botao = QStringLiteral("Adicionar %1").arg(c.Direitos);
    EXPECT_EQ(dm->CriarToolButton(botao, "", "", "", [] {}, TnDireitoCadastro::Inserir) != nullptr, c.Insere);
    if (c.Insere) {
      dm->Novo();
      dm->Cancelar();
    } else {
      EXPECT_THROW(dm->Novo(), Exception);
    }
  }
  // a button's own mask: any of its bits offers it
  TnConfiguracaoUsuario staff;
  staff.Codigo = 7;
  staff.DefinirDireitoAction(acao.Name(), 16);
  TnUsuarioLogadoEscopo u(staff);
  EXPECT_NE(dm->CriarToolButton("Ordem", "", "", "", [] {}, 8 | 16 | 32), nullptr);
  EXPECT_EQ(dm->CriarToolButton("Remover", "", "", "", [] {}, 32), nullptr);
  EXPECT_NE(dm->CriarToolButton("Ver", "", "", "", [] {}), nullptr);  // no mask: everyone
}

// Editing and deleting a stored row take a right on the module's action, any bit of it; without one, nothing is
// written through the module, and deleting is refused before its question.
TEST_P(CadastroDM, AlteracaoEExclusaoSoComAlgumDireitoNaAcao) {
  TnActionList lista;
  TnAction& acao = lista.Criar(Nutilform::NomeAction("TnCadMestreTeste"));
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnCadMestreTeste", &acao);
  dm->Configurar();
  ASSERT_FALSE(dm->nClientDataSet().IsEmpty());
  for (const auto& [direitos, altera] : {std::pair<TnDireitos, bool>{0, false}, {1, true}, {8, true}, {32, true},
                                         {256, true}}) {
    SCOPED_TRACE(direitos);
    TnConfiguracaoUsuario staff;
    staff.Codigo = 7;
    staff.DefinirDireitoAction(acao.Name(), direitos);
    TnUsuarioLogadoEscopo u(staff);
    EXPECT_EQ(dm->PodeAlterar(), altera);
    EXPECT_EQ(dm->BotaoHabilitado(TnBotaoCadastro::Excluir), altera);
    EXPECT_EQ(dm->CampoEditavel("NOME"), altera);
    if (altera) {
      dm->nClientDataSet().Edit();
      dm->Cancelar();
      continue;
    }
    const size_t perguntas = FDialogos->Registros().size();
    EXPECT_THROW(dm->nClientDataSet().Edit(), Exception);
    EXPECT_THROW(dm->DigitarValor("NOME", "Outro"), Exception);
    EXPECT_THROW(dm->Excluir(), Exception);
    EXPECT_EQ(FDialogos->Registros().size(), perguntas);
  }
  EXPECT_EQ(Nomes(), (QStringList{"Alfa", "Beta"}));
}

TEST_P(CadastroDM, CanInsertDetailsPedeUmMestre) {
  Nutildb::ExecutarSQLDireto("DELETE FROM CADM");
  auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>("TnCadMestreTeste");
  dm->Configurar();
  EXPECT_FALSE(TnDMClientDataSetHelper::CanInsertDetails(*dm));
  EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 0);
  dm->Novo();
  dm->FieldByName("NOME").SetAsString("Novo");
  EXPECT_TRUE(TnDMClientDataSetHelper::CanInsertDetails(*dm));  // the master posted first
  EXPECT_EQ(Nomes(), QStringList{"Novo"});
  auto* det = TnDMClientDataSetHelper::FindDMDetail(*dm, "TnCadDetalheTeste");
  det->Novo();
  EXPECT_EQ(det->FieldByName("MESTREID").AsLargeInt(), dm->FieldByName("ID").AsLargeInt());
}

// A master whose after-apply hook notes the transaction depth it runs at, and whose set-up fails while told to.
class TnCadAposAplicarTeste : public TnCadMestreTeste {
public:
  static inline bool FalharAoConfigurar = false;
  void AntesConfigurar() override {
    if (FalharAoConfigurar) throw Exception("ainda não");
  }
  void nDataSetProviderAfterApplyUpdates(TnClientDataSet&) override {
    Hooks().Eventos << QStringLiteral("aplicado, transação %1").arg(nDMConexao().Profundidade());
  }
};

// Rows a detail adds itself as what follows from its master's pending change are taken, and saved with the master,
// while the user's own rows are still refused under a new master; the after-apply hook runs once the transaction is
// over; a set-up that failed is tried again whole.
TEST_P(CadastroDM, LinhasQueSeguemOMestrePendenteEDepoisDeAplicar) {
  Nutilform::TnRegistroClassesEscopo classe(
      {Nutilform::DefinirClasse<TnCadAposAplicarTeste>(QStringLiteral("TnCadAposAplicarTeste"))});
  TnCadAposAplicarTeste::FalharAoConfigurar = true;
  auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>("TnCadAposAplicarTeste");
  EXPECT_THROW(dm->Configurar(), Exception);
  TnCadAposAplicarTeste::FalharAoConfigurar = false;
  dm->Configurar();
  ASSERT_NE(TnDMClientDataSetHelper::FindDMDetail(*dm, "TnCadDetalheTeste"), nullptr);
  TnDMClientDataSet& det = *TnDMClientDataSetHelper::FindDMDetail(*dm, "TnCadDetalheTeste");
  dm->Novo();
  dm->FieldByName("NOME").SetAsString("Delta");
  EXPECT_THROW(det.Novo(), Exception);
  det.ExecutarComMestrePendente([&] {
    det.nClientDataSet().Append();
    det.FieldByName("DESCR").SetAsString("segue o mestre");
    det.nClientDataSet().Post();
  });
  EXPECT_THROW(det.Novo(), Exception);  // the permission ended with the job
  Hooks().Eventos.clear();
  ASSERT_TRUE(dm->Gravar());
  EXPECT_EQ(Nfixtures::Linhas("SELECT m.NOME, d.DESCR FROM CADD d JOIN CADM m ON m.ID = d.MESTREID WHERE m.NOME = 'Delta'"),
            QStringList{"Delta|segue o mestre"});
  EXPECT_EQ(Hooks().Eventos, (QStringList{"antes 1 Delta", "depois 1 Delta", "aplicado, transação 0"}));
  Nutilform::DestruirTodosDM();  // before its class goes
}

// Templates only; a company copy is opened by its id.
class TnCadModelosTeste : public TnDMClientDataSet {
public:
  TnCadModelosTeste() {
    DefinirModulo({.CommandText = "select ID, NOME from CADM where OWNERID IS NULL order by ID", .Caption = "Modelos"});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true});
    AddCampo({.FieldName = "NOME", .Size = 60, .Required = true});
  }
};

// The modal form as a test sees it: records what the module held and the action's rights control meanwhile.
class TnFormsModalTeste : public InFormsCadastro {
public:
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet&, bool) override { return false; }
  void MostrarModal(TnDMClientDataSet& ADM) override {
    Ids.clear();
    TnClientDataSet& c = ADM.nClientDataSet();
    for (c.First(); !c.Eof(); c.Next()) Ids << c.FieldByName("ID").AsLargeInt();
    ControlaDireito = Acao && Acao->GetControlaDireito();
    if (Falhar) throw Exception("falhou");
  }
  QList<qint64> Ids;
  TnAction* Acao = nullptr;
  bool ControlaDireito = true;
  bool Falhar = false;
};

TEST_P(CadastroDM, EdicaoDaCopiaDaEmpresaComODireitoDesligadoSoDuranteELigadoDepois) {
  Nutildb::ExecutarSQLDireto("INSERT INTO CADM (ID, NOME, ATIVO, OWNERID) VALUES (30, 'Cópia', '1', 1)");
  auto forms = std::make_shared<TnFormsModalTeste>();
  InFormsCadastro::Definir(forms);
  TnActionList lista;
  TnAction& acao = lista.Criar("actTnCadModelosTeste");
  forms->Acao = &acao;
  Nutilform::TnRegistroClassesEscopo cls({Nutilform::DefinirClasse<TnCadModelosTeste>("TnCadModelosTeste")});
  for (bool falhar : {false, true}) {
    SCOPED_TRACE(falhar);
    forms->Falhar = falhar;
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnCadModelosTeste", &acao);
    if (falhar) EXPECT_THROW(dm->EditarRegistroConfiguracao(30), Exception);
    else dm->EditarRegistroConfiguracao(30);
    EXPECT_EQ(forms->Ids, QList<qint64>{30});
    EXPECT_FALSE(forms->ControlaDireito);
    EXPECT_TRUE(acao.GetControlaDireito());  // back on every path
    EXPECT_TRUE(dm->EhConfig());
  }
  InFormsCadastro::Definir(nullptr);
}

}  // namespace

namespace {

// Declared in another order than its SELECT, in other letter case; ALTERNATIVA asks for what the command brings.
class TnCadOrdemColunasTeste : public TnDMClientDataSet {
public:
  explicit TnCadOrdemColunasTeste(QString ASql = "select ID, nome, OBS from CADM order by ID") {
    DefinirModulo({.CommandText = ASql, .Caption = "Colunas"});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true});
    AddCampo({.FieldName = "OBS", .Size = 200});
    AddCampo({.FieldName = "Nome", .Size = 60, .Required = true});
  }
};

// A condition for FetchRegistros joins the command's own WHERE and goes before its own ORDER BY, whatever a
// subquery of the command holds.
TEST_P(CadastroDM, CondicaoJuntaAoWhereEAntesDoOrderByDoProprioComando) {
  Nutildb::ExecutarSQLDireto("UPDATE CADM SET OBS = 'obs' WHERE ID = 1");
  struct Caso {
    const char* Nome;
    const char* Sql;
  };
  const Caso casos[] = {
      {"sem WHERE", "select ID, nome, OBS from CADM order by ID"},
      {"com WHERE", "select ID, nome, OBS from CADM where ATIVO = '1' order by ID"},
      {"WHERE só numa subconsulta", "select ID, nome, (select max(x.OBS) from CADM x where x.ID = CADM.ID) OBS from "
                                    "CADM order by ID"},
      {"ORDER BY só numa tabela derivada", "select t.ID, t.nome, t.OBS from (select ID, NOME, OBS from CADM order by "
                                           "NOME) t"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnCadOrdemColunasTeste dm(QString::fromUtf8(c.Sql));
    dm.Configurar();
    ASSERT_EQ(dm.nClientDataSet().RecordCount(), 2);
    dm.FetchRegistros("ID = 2");
    ASSERT_EQ(dm.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(dm.FieldByName("NOME").AsString(), "Beta");
  }
}

TEST_P(CadastroDM, CamposLigadosAsColunasPeloNomeNaoPelaPosicao) {
  Nutildb::ExecutarSQLDireto("UPDATE CADM SET OBS = 'obs alfa' WHERE ID = 1");
  TnCadOrdemColunasTeste dm;
  dm.Configurar();
  ASSERT_TRUE(dm.nClientDataSet().Locate("ID", {1}));
  EXPECT_EQ(dm.FieldByName("NOME").AsString(), "Alfa");
  EXPECT_EQ(dm.FieldByName("OBS").AsString(), "obs alfa");
  dm.nClientDataSet().Edit();
  dm.FieldByName("OBS").SetAsString("nova obs");
  ASSERT_TRUE(dm.Gravar());
  EXPECT_EQ(Nfixtures::Valor("select NOME from CADM where ID = 1").toString(), "Alfa");
  EXPECT_EQ(Nfixtures::Valor("select OBS from CADM where ID = 1").toString(), "nova obs");

  struct Caso {
    const char* Sql;
    const char* Trecho;  // what the refusal names: the field or column, and the other side's list
    const char* Lista;
  };
  for (const Caso& c : {Caso{"select ID, NOME from CADM", "'OBS'", "(ID, NOME)"},
                        Caso{"select ID, NOME, OBS, CODIGO from CADM", "'CODIGO'", "(ID, OBS, NOME)"}}) {
    SCOPED_TRACE(c.Sql);
    TnCadOrdemColunasTeste errado(QString::fromLatin1(c.Sql));
    try {
      errado.Configurar();
      ADD_FAILURE() << "abriu";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Trecho))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Lista))) << e.Message().toStdString();
    }
  }
}

}  // namespace
