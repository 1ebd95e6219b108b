// Rules of the registration data module that every catalogue screen relies on, on the permission-group fixture
// (nCadastroTeste.h): a link of two fields checked as a pair, the linked record's name read with the rows and kept in
// step, tool buttons enabled by the rows, a picker that never offers a member twice, the rows that go with a deleted
// group, and two desktops editing one record.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nProvider_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

namespace {

using namespace Ncadastroteste;
using Nfixtures::Exec;
using Nfixtures::Linhas;

// Look-ups answered by the test: the rows whose first key column is listed are marked and OK is pressed (nothing
// listed: cancelled). Notes what each look-up offered.
class TnConsultaRoteirizada : public InFormsCadastro {
public:
  QVariantList Marcar;
  QStringList Oferecidas;  // the first key column of the rows offered by the last look-up
  std::function<void()> AntesDoOk;  // what another desktop does while the look-up is open
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    TnClientDataSet& c = ADM.nClientDataSet();
    const QStringList chave = ADM.ChavePrimaria().split(u';');
    Oferecidas.clear();
    for (c.First(); !c.Eof(); c.Next()) {
      QStringList partes;
      for (const QString& k : chave) partes << c.FieldByName(k).AsString();
      Oferecidas << partes.join(u'/');
    }
    if (Marcar.isEmpty()) return false;
    TnGerentecxGrid& g = ADM.GerenteGrid();
    g.SetColunaSelecao(AMultiplo);
    TnBookmark escolhida = -1;
    for (c.First(); !c.Eof(); c.Next()) {
      QStringList partes;
      for (const QString& k : chave) partes << c.FieldByName(k).AsString();
      if (!Marcar.contains(QVariant(partes.join(u'/')))) continue;
      if (AMultiplo) g.SetSelecionado(c.GetBookmark(), true);
      else if (escolhida < 0) escolhida = c.GetBookmark();
    }
    // one row: the one the cursor is left on
    if (escolhida >= 0) c.GotoBookmark(escolhida);
    else c.First();
    if (AntesDoOk) AntesDoOk();
    return true;
  }
};

class CadastroRegras : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    CriarTabelasPermissao();
    GruposPermissao();
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Classes());
    InFormsCadastro::Definir(FForms);
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    InFormsCadastro::Definir(nullptr);
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  // A screen of groups of its own (a desktop), on group ACodigo.
  static std::unique_ptr<TnCadPermissaoTeste> Grupos(int ACodigo = 1) {
    auto dm = Nutilform::CriarDMNovoComo<TnCadPermissaoTeste>(QStringLiteral("TnCadPermissaoTeste"));
    dm->Configurar();
    EXPECT_TRUE(dm->nClientDataSet().Locate("CODIGO", {ACodigo}));
    return dm;
  }
  static TnDMClientDataSet& Detalhe(TnDMClientDataSet& ADM, const char* AClasse) {
    for (TnDMClientDataSet* d : ADM.Detalhes())
      if (d->ClassName() == QLatin1String(AClasse)) return *d;
    throw Exception(QStringLiteral("sem detalhe ") + QLatin1String(AClasse));
  }
  static QString Recusa(const std::function<void()>& AChamada, QString* ACampo = nullptr) {
    try {
      AChamada();
    } catch (const EnField& e) {
      if (ACampo) *ACampo = e.FieldName();
      return e.Message();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  // The values of a field over the module's rows, in order.
  static QStringList Valores(TnDMClientDataSet& ADM, const char* ACampo) {
    QStringList r;
    TnClientDataSet& c = ADM.nClientDataSet();
    const TnBookmark atual = c.GetBookmark();
    for (c.First(); !c.Eof(); c.Next()) r << c.FieldByName(ACampo).AsString();
    if (atual >= 0) c.GotoBookmark(atual);
    return r;
  }
  static QString Foto() {
    return Nfixtures::Despejo({"select CODIGO, NOME from CADP order by 1", "select CODIGO, USUARIO from CADPU order by 1, 2",
                               "select CODIGO, EMPRESA, FILIAL from CADPE order by 1, 2, 3",
                               "select CODIGO, EMPRESA, FILIAL, OBS from CADPEO order by 1, 2, 3"});
  }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  std::shared_ptr<TnConsultaRoteirizada> FForms = std::make_shared<TnConsultaRoteirizada>();
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
};
KIV_TESTE_BANCO(CadastroRegras);

// A company and establishment typed into a group's establishments are looked up as a pair: when both are typed, and
// again before the row is posted; one of them left empty is refused too. Nothing of a refused row is written.
TEST_P(CadastroRegras, ParDigitadoConferidoComoPar) {
  struct Caso {
    const char* Nome;
    QVariant Empresa, Filial;
    const char* Recusa;  // nullptr: saved
    const char* Campo;
  };
  const std::vector<Caso> casos = {
      {"par conhecido", 1, 2, nullptr, ""},
      {"par desconhecido", 999, 999, "Código '999/999' não encontrado em 'Filiais de Teste'.", "FILIAL"},
      {"empresa e filial de outra empresa", 2, 2, "Código '2/2' não encontrado em 'Filiais de Teste'.", "FILIAL"},
      {"filial vazia", 1, QVariant(), "Campo 'Filial' obrigatório.", "FILIAL"},
      {"empresa vazia", QVariant(), 1, "Campo 'Empresa' obrigatório.", "EMPRESA"},
  };
  auto grupos = Grupos(2);
  TnDMClientDataSet& filiais = Detalhe(*grupos, "TnCadPermFilialTeste");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString antes = Foto();
    QString campo;
    // typed as the user types: company first, then the establishment
    const QString recusa = Recusa(
        [&] {
          filiais.Novo();
          if (!c.Empresa.isNull()) filiais.DigitarValor("EMPRESA", c.Empresa);
          if (!c.Filial.isNull()) filiais.DigitarValor("FILIAL", c.Filial);
          filiais.Gravar();
        },
        &campo);
    if (!c.Recusa) {
      EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
      EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 2"), QStringList{"1|2"});
      continue;
    }
    EXPECT_EQ(recusa, QString::fromUtf8(c.Recusa));
    EXPECT_EQ(campo, c.Campo);
    EXPECT_EQ(Foto(), antes);
    filiais.Cancelar();
  }
  // a pair set without typing (by code, or in the grid) is checked before the row is posted, on the link's field
  filiais.Novo();
  filiais.FieldByName("EMPRESA").SetAsInteger(2);
  filiais.FieldByName("FILIAL").SetAsInteger(9);
  QString campo;
  EXPECT_EQ(Recusa([&] { filiais.Gravar(); }, &campo), "Código '2/9' não encontrado em 'Filiais de Teste'.");
  EXPECT_EQ(campo, "EMPRESA");
  filiais.Cancelar();
  EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 2"), QStringList{"1|2"});
}

// The linked record's name comes with the rows (one statement), follows a typed or picked code, and is never
// written.
TEST_P(CadastroRegras, NomeDoVinculoNaGradeLidoComAsLinhasEAcompanhaOCodigo) {
  auto grupos = Grupos(1);
  TnDMClientDataSet& usuarios = Detalhe(*grupos, "TnCadPermUsuarioTeste");
  TnDMClientDataSet& filiais = Detalhe(*grupos, "TnCadPermFilialTeste");
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Ana");
  EXPECT_EQ(filiais.FieldByName("NOMEFILIAL").AsString(), "Padaria Matriz");
  EXPECT_FALSE(usuarios.CampoEditavel("NOMEUSUARIO"));
  EXPECT_FALSE(usuarios.nClientDataSet().FieldByName("NOMEUSUARIO").InUpdate);

  usuarios.Novo();
  usuarios.DigitarValor("USUARIO", 3);
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Carla");
  usuarios.DigitarValor("USUARIO", 4);
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Davi");
  ASSERT_TRUE(usuarios.Gravar());
  filiais.Novo();
  filiais.DigitarValor("EMPRESA", 1);
  EXPECT_TRUE(filiais.FieldByName("NOMEFILIAL").IsNull());  // half a pair names nothing yet
  filiais.DigitarValor("FILIAL", 2);
  EXPECT_EQ(filiais.FieldByName("NOMEFILIAL").AsString(), "Padaria Centro");
  ASSERT_TRUE(filiais.Gravar());
  // picked from the look-up
  usuarios.Novo();
  FForms->Marcar = {"2"};
  ASSERT_TRUE(usuarios.PesquisarLink("USUARIO"));
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Bruno");
  ASSERT_TRUE(usuarios.Gravar());
  EXPECT_EQ(Linhas("select USUARIO from CADPU where CODIGO = 1 order by 1"), (QStringList{"1", "2", "4"}));
  // read again: each row with its name
  usuarios.Refresh();
  EXPECT_EQ(Valores(usuarios, "NOMEUSUARIO"), (QStringList{"Ana", "Bruno", "Davi"}));
}

// A button declared enabled while there are rows follows every change of the rows; a detail's picker waits for its
// master's row to be saved.
TEST_P(CadastroRegras, BotoesHabilitadosPelasLinhasEPeloMestreGravado) {
  Exec("DELETE FROM CADPEO");
  Exec("DELETE FROM CADPE");
  Exec("DELETE FROM CADPU");
  Exec("DELETE FROM CADP");
  auto grupos = Nutilform::CriarDMNovoComo<TnCadPermissaoTeste>(QStringLiteral("TnCadPermissaoTeste"));
  grupos->Configurar();
  TnDMClientDataSet& usuarios = Detalhe(*grupos, "TnCadPermUsuarioTeste");
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));  // an empty list
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  grupos->Novo();
  grupos->FieldByName("NOME").SetAsString("Primeiro");
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));  // the group is not saved yet
  ASSERT_TRUE(grupos->Gravar());
  EXPECT_TRUE(grupos->ToolButtonHabilitado("Duplicar"));
  EXPECT_TRUE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  grupos->nClientDataSet().Edit();
  grupos->FieldByName("NOME").SetAsString("Primeiro grupo");
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));  // a pending change
  ASSERT_TRUE(grupos->Gravar());
  EXPECT_TRUE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(grupos->Excluir());
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  // read again from the table
  Exec("INSERT INTO CADP (CODIGO, NOME) VALUES (9, 'Outro')");
  grupos->Refresh();
  EXPECT_TRUE(grupos->ToolButtonHabilitado("Duplicar"));
  // a button switched off stays off whatever the rows
  grupos->SetToolButtonHabilitado("Duplicar", false);
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));
}

// The picker offers only who is not in the group yet, adds the marked rows with their names and saves them; a
// cancelled look-up changes nothing; without the insert right there is no picker.
TEST_P(CadastroRegras, SeletorOfereceSoQuemNaoEstaNoGrupo) {
  auto grupos = Grupos(1);
  TnDMClientDataSet& usuarios = Detalhe(*grupos, "TnCadPermUsuarioTeste");
  TnDMClientDataSet& filiais = Detalhe(*grupos, "TnCadPermFilialTeste");
  TnToolButtonCadastro* inserir = usuarios.ToolButton("Inserir Usuários");
  ASSERT_NE(inserir, nullptr);
  EXPECT_EQ(inserir->Atalho, "Ctrl+F3");
  EXPECT_EQ(inserir->Direitos, TnDireitoCadastro::Inserir);

  const QString antes = Foto();
  inserir->Acao();  // cancelled
  EXPECT_EQ(FForms->Oferecidas, (QStringList{"2", "3", "4"}));
  EXPECT_EQ(Foto(), antes);

  FForms->Marcar = {"3", "4"};
  inserir->Acao();
  EXPECT_EQ(Linhas("select CODIGO, USUARIO from CADPU order by 1, 2"), (QStringList{"1|1", "1|3", "1|4", "2|2"}));
  EXPECT_EQ(Valores(usuarios, "NOMEUSUARIO"), (QStringList{"Ana", "Carla", "Davi"}));
  FForms->Marcar.clear();
  inserir->Acao();
  EXPECT_EQ(FForms->Oferecidas, QStringList{"2"});

  // establishments, by the pair
  FForms->Marcar = {"2/1"};
  filiais.ToolButton("Inserir Filiais")->Acao();
  EXPECT_EQ(FForms->Oferecidas, (QStringList{"1/2", "2/1"}));
  EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 1 order by 1, 2"), (QStringList{"1|1", "2|1"}));
  EXPECT_EQ(Valores(filiais, "NOMEFILIAL"), (QStringList{"Padaria Matriz", "Oficina"}));

  // a new group must be saved before members are picked for it
  grupos->Novo();
  grupos->FieldByName("NOME").SetAsString("Novo");
  EXPECT_EQ(Recusa([&] { inserir->Acao(); }), "Por favor, salve o registro principal antes de continuar");
  grupos->Cancelar();

  // a user without the insert right on the screen's action gets no picker
  TnActionList lista;
  TnAction& acao = lista.Criar(Nutilform::NomeAction("TnCadPermissaoTeste"));
  TnConfiguracaoUsuario staff;
  staff.Codigo = 7;
  staff.DefinirDireitoAction(acao.Name(), 1);
  TnUsuarioLogadoEscopo u(staff);
  auto semDireito = Nutilform::CriarDMNovoComo<TnCadPermissaoTeste>(QStringLiteral("TnCadPermissaoTeste"), &acao);
  semDireito->Configurar();
  EXPECT_EQ(Detalhe(*semDireito, "TnCadPermUsuarioTeste").ToolButton("Inserir Usuários"), nullptr);
}

// A pick is all or nothing: when one of the rows picked is refused, when it is posted (its establishment deleted by
// another desktop while the look-up was open) or when it is written (another desktop put the same member in
// meanwhile), none of the rows picked is written, none stays pending for the next save, and the user reads why.
TEST_P(CadastroRegras, SeletorGravaTudoOuNada) {
  struct Caso {
    const char* Nome;
    const char* Detalhe;
    TnDefSeletor Seletor;
    QVariantList Marcar;  // in the look-up's order: the refused one last
    const char* OutroDesktop;
    const char* Mensagem;  // its start
    const char* Membros;   // the group's members in the database
    QStringList Gravados;  // afterwards: only the other desktop's
  };
  const std::vector<Caso> casos = {
      {"recusada ao postar", "TnCadPermFilialTeste",
       {.Caption = "Inserir Filiais", .LookUp = "TnConFilialTeste", .Campos = "EMPRESA;FILIAL"}, {"1/2", "2/1"},
       "DELETE FROM CADE WHERE EMPRESA = 2 AND FILIAL = 1", "Código '2/1' não encontrado em 'Filiais de Teste'.",
       "select EMPRESA, FILIAL from CADPE where CODIGO = 1 order by 1, 2", {"1|1"}},
      {"recusada ao gravar", "TnCadPermUsuarioTeste",
       {.Caption = "Inserir Usuários", .LookUp = "TnConUsuarioTeste", .Campos = "USUARIO=CODIGO"}, {"3", "4"},
       "INSERT INTO CADPU (CODIGO, USUARIO) VALUES (1, 4)",
       "Outro usuário incluiu em 'Usuários do Grupo' um dos registros escolhidos (Usuário 4)",
       "select USUARIO from CADPU where CODIGO = 1 order by 1", {"1", "4"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto grupos = Grupos(1);
    TnDMClientDataSet& detalhe = Detalhe(*grupos, c.Detalhe);
    FForms->Marcar = c.Marcar;
    FForms->AntesDoOk = [&] { Exec(c.OutroDesktop); };
    const qsizetype mensagens = FDialogos->Mensagens().size();
    bool gravou = false;  // a refusal when posted raises; when written, the pick answers false
    const QString recusa = Recusa([&] { gravou = detalhe.Selecionar(c.Seletor); });
    FForms->AntesDoOk = {};
    EXPECT_FALSE(gravou);
    const QString lida = recusa.isEmpty() ? FDialogos->Mensagens().mid(mensagens).join(u' ') : recusa;
    EXPECT_TRUE(lida.startsWith(QString::fromUtf8(c.Mensagem))) << lida.toStdString();
    // nothing of the pick written, nothing of it left for the next save
    EXPECT_EQ(Linhas(c.Membros), c.Gravados);
    EXPECT_EQ(detalhe.nClientDataSet().ChangeCount(), 0);
    EXPECT_TRUE(detalhe.Gravar());
    EXPECT_EQ(Linhas(c.Membros), c.Gravados);
  }
}

// A deleted group takes its users, its establishments and the notes that only those owned, in the transaction of the
// delete: the next group, which may get the same code, starts empty. A failure in the last statement leaves
// everything as it was.
TEST_P(CadastroRegras, GrupoExcluidoLevaSeusDetalhesNaMesmaTransacao) {
  auto grupos = Grupos(1);
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(grupos->Excluir());
  EXPECT_EQ(Linhas("select CODIGO, NOME from CADP"), QStringList{"2|Pessoal"});
  EXPECT_EQ(Linhas("select CODIGO, USUARIO from CADPU"), QStringList{"2|2"});
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADPE"), 0);
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADPEO"), 0);
  EXPECT_EQ(Detalhe(*grupos, "TnCadPermUsuarioTeste").nClientDataSet().RecordCount(), 1);  // group 2's, read again
  // the next group (the highest plus one) starts with nobody
  ASSERT_TRUE(grupos->nClientDataSet().Locate("CODIGO", {2}));
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(grupos->Excluir());
  grupos->Novo();
  grupos->FieldByName("NOME").SetAsString("Novo");
  ASSERT_TRUE(grupos->Gravar());
  EXPECT_EQ(grupos->FieldByName("CODIGO").AsInteger(), 1);
  EXPECT_EQ(Detalhe(*grupos, "TnCadPermUsuarioTeste").nClientDataSet().RecordCount(), 0);
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADPU"), 0);

  // the last statement fails: nothing goes
  Exec("DELETE FROM CADP");
  GruposPermissao();
  auto falha = Grupos(1);
  falha->AddCascata({.Tabela = "CADNAOEXISTE", .Colunas = "CODIGO", .Chaves = "CODIGO"});
  const QString antes = Foto();
  FDialogos->ResponderBotao("Sim");
  EXPECT_FALSE(falha->Excluir());
  EXPECT_EQ(Foto(), antes);
  EXPECT_EQ(falha->nClientDataSet().RecordCount(), 2);  // the row is back on the screen
}

// Two desktops open the same group. Edits of different fields both stay; the later save of a field the other
// desktop changed meanwhile is refused on that field, writes nothing and keeps what was typed; a save over a row the
// other deleted is refused as before.
TEST_P(CadastroRegras, DoisDesktopsEditandoOMesmoRegistro) {
  auto a = Grupos(1);
  auto b = Grupos(1);
  // the same field: A saves first, B is refused
  a->nClientDataSet().Edit();
  a->FieldByName("NOME").SetAsString("Fiscal A");
  b->nClientDataSet().Edit();
  b->FieldByName("NOME").SetAsString("Fiscal B");
  ASSERT_TRUE(a->Gravar());
  QString campo;
  const QString recusa = Recusa([&] { b->Gravar(); }, &campo);
  EXPECT_TRUE(recusa.startsWith("Este registro foi alterado por outro usuário depois que foi aberto: "
                                "'Permissões de Teste', Grupo 1, campo 'Nome' (agora 'Fiscal A')."))
      << recusa.toStdString();
  EXPECT_EQ(campo, "NOME");
  EXPECT_EQ(Linhas("select NOME from CADP where CODIGO = 1"), QStringList{"Fiscal A"});
  EXPECT_EQ(b->FieldByName("NOME").AsString(), "Fiscal B");  // still on B's screen, pending
  EXPECT_GT(b->nClientDataSet().ChangeCount(), 0);
  EXPECT_TRUE(FDialogos->Mensagens().isEmpty());  // raised to the form, not answered by the reconcile

  // different fields of one row: both stay
  Exec("CREATE TABLE CADX (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), OBS VARCHAR(60))");
  Exec("INSERT INTO CADX (ID, NOME, OBS) VALUES (1, 'nome', 'obs')");
  struct TnCadX : TnDMClientDataSet {
    TnCadX() {
      DefinirModulo({.CommandText = "select ID, NOME, OBS from CADX order by ID", .Caption = "X"});
      AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::Integer, .Required = true});
      AddCampo({.FieldName = "NOME", .Size = 60});
      AddCampo({.FieldName = "OBS", .Size = 60});
    }
  };
  TnCadX x1, x2;
  x1.Configurar();
  x2.Configurar();
  x1.nClientDataSet().Edit();
  x1.FieldByName("NOME").SetAsString("nome de 1");
  x2.nClientDataSet().Edit();
  x2.FieldByName("OBS").SetAsString("obs de 2");
  ASSERT_TRUE(x1.Gravar());
  ASSERT_TRUE(x2.Gravar());
  EXPECT_EQ(Linhas("select NOME, OBS from CADX"), QStringList{"nome de 1|obs de 2"});
  // a field emptied by one desktop and typed by the other: refused as well
  x1.Refresh();
  x1.nClientDataSet().Edit();
  x1.FieldByName("OBS").Clear();
  ASSERT_TRUE(x1.Gravar());
  x2.nClientDataSet().Edit();
  x2.FieldByName("OBS").SetAsString("outra obs");
  EXPECT_TRUE(Recusa([&] { x2.Gravar(); }).contains("campo 'OBS' (agora vazio)"));
  EXPECT_EQ(Linhas("select NOME, OBS from CADX"), QStringList{"nome de 1|"});

  // a row the other desktop deleted
  x2.nClientDataSet().CancelUpdates();
  x2.Refresh();
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(x1.Excluir());
  x2.nClientDataSet().Edit();
  x2.FieldByName("NOME").SetAsString("sobre excluído");
  EXPECT_FALSE(x2.Gravar());
  EXPECT_EQ(FDialogos->Mensagens().constLast(), "Registro alterado ou excluído por outro usuário.");
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADX"), 0);
}

}  // namespace
