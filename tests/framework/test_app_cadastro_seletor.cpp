// The picker of a detail of the registration data module, on the permission-group fixture (nCadastroRegrasTeste.h):
// it never offers a member twice, and a pick is saved all or nothing.
#include "app/nAction_U.h"
#include "nCadastroRegrasTeste.h"

namespace {

using namespace Ncadastroregrasteste;
using Nfixtures::Exec;
using Nfixtures::Linhas;

class CadastroSeletor : public TnTesteCadastroRegras {};
KIV_TESTE_BANCO(CadastroSeletor);

// The picker offers only who is not in the group yet, adds the marked rows with their names and saves them; a
// cancelled look-up changes nothing; without the insert right there is no picker.
TEST_P(CadastroSeletor, SeletorOfereceSoQuemNaoEstaNoGrupo) {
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
TEST_P(CadastroSeletor, SeletorGravaTudoOuNada) {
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

}  // namespace
