// Permission groups on a real database: a group duplicated with its users, flows and establishments into the
// highest code plus one, in one transaction (a missing group, or a failure half-way, writes nothing); the duplicate
// button of the group screen, enabled while there are groups; a deleted group taking its members with it; a user row
// without a user refused on its field.
#include "catalogue/nKivDMGrupoUsu_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "nCatalogoFixture.h"

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

class CadastroPermissoes : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Padaria'), (2, 'Oficina')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Matriz'), (1, 2, 'Filial'), "
         "(2, 1, 'Matriz')");
    Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (11, 'Fiscal', 1), (12, 'Pessoal', 1)");
  }
  // Groups 3 (with members) and 7 (the highest, empty).
  static void DoisGrupos() {
    Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME, DESCRICAO) values (3, 'Fiscal', 'Equipe fiscal'), "
         "(7, 'Vazio', null)");
    Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (3, 3), (3, 7)");
    Exec("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (3, 11), (3, 12)");
    Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (3, 1, 1), (3, 2, 1)");
  }
  static int Total() {
    return int(Numero("select (select count(*) from KIVOGRUPOUSU) + (select count(*) from KIVOGRUPOUSUUSUARIO) + "
                      "(select count(*) from KIVOGRUPOUSUFLUXO) + (select count(*) from KIVOGRUPOUSUESTAB)"));
  }
  // Runs the duplication of that code as its own menu entry does; the message of its refusal ("" when none).
  QString Duplicar(int AGrupo, qint64* ANovo = nullptr, QStringList* AArvore = nullptr) {
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPDuplicarGrupo>("TnKivDPDuplicarGrupo");
    dp->Configurar();
    dp->Param(TnKivDPDuplicarGrupo::pGrupoAnterior).SetAsInteger(AGrupo);
    const QString r = Recusa([&] { dp->Executar(); });
    if (ANovo) *ANovo = dp->Param(TnKivDPDuplicarGrupo::pCodigoGerado).GetAsLargeInt();
    if (AArvore)
      for (const auto& no : dp->ArvoreMensagens()) *AArvore << no->Texto;
    return r;
  }
};
KIV_TESTE_BANCO(CadastroPermissoes);

TEST_P(CadastroPermissoes, DuplicaOGrupoNoMaiorCodigoMaisUm) {
  DoisGrupos();
  const QStringList antes = MembrosDoGrupo(3);
  qint64 novo = 0;
  QStringList arvore;
  EXPECT_EQ(Duplicar(3, &novo, &arvore), "");
  EXPECT_EQ(novo, 8);
  EXPECT_EQ(arvore, QStringList{TnKivDPDuplicarGrupo::MsgSucesso});
  EXPECT_EQ(MembrosDoGrupo(8), antes);
  EXPECT_EQ(MembrosDoGrupo(3), antes);
  EXPECT_EQ(antes, (QStringList{"G:Fiscal|Equipe fiscal", "U:3", "U:7", "F:11", "F:12", "E:1|1", "E:2|1"}));
}

TEST_P(CadastroPermissoes, GrupoInexistenteOuFalhaNaoGravaNada) {
  struct Caso {
    const char* Nome;
    bool ComGrupos;
    int Grupo;
    std::vector<const char*> Preparo;  // extra statements before the run
    bool Falha;                        // refused by the database half-way (the error entry in the message tree)
  };
  const Caso casos[] = {
      {.Nome = "grupo que não existe", .ComGrupos = true, .Grupo = 5, .Preparo = {}, .Falha = false},
      {.Nome = "tabela vazia", .ComGrupos = false, .Grupo = 1, .Preparo = {}, .Falha = false},
      // the establishments' table refuses the new code: the third statement fails
      {.Nome = "falha no terceiro comando",
       .ComGrupos = true,
       .Grupo = 3,
       .Preparo = {"drop table KIVOGRUPOUSUESTAB",
                   "create table KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO integer not null check (CODIGOGRUPOUSUARIO < 8), "
                   "CODIGOEMPRESA integer not null, CODIGOESTAB integer not null, primary key (CODIGOGRUPOUSUARIO, "
                   "CODIGOEMPRESA, CODIGOESTAB))",
                   "insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (3, 1, 1)"},
       .Falha = true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Exec("delete from KIVOGRUPOUSUESTAB");
    Exec("delete from KIVOGRUPOUSUFLUXO");
    Exec("delete from KIVOGRUPOUSUUSUARIO");
    Exec("delete from KIVOGRUPOUSU");
    if (c.ComGrupos) DoisGrupos();
    for (const char* sql : c.Preparo) Exec(sql);
    const int total = Total();
    const QStringList orfaos = MembrosDoGrupo(8);
    QStringList arvore;
    const QString recusa = Duplicar(c.Grupo, nullptr, &arvore);
    EXPECT_FALSE(recusa.isEmpty());
    if (!c.Falha) EXPECT_TRUE(recusa.contains(QString::number(c.Grupo))) << recusa.toStdString();
    EXPECT_EQ(arvore, c.Falha ? QStringList{TnKivDPDuplicarGrupo::MsgErro} : QStringList{});
    EXPECT_EQ(Total(), total);
    EXPECT_EQ(MembrosDoGrupo(8), orfaos);
  }
}

// Member rows under the next code whose group is gone (left by anything: an older program, a failed job): the copy
// numbers its group past them, with exactly the copied group's members, and leaves them as they are.
TEST_P(CadastroPermissoes, CopiaNumeradaDepoisDeMembrosSemGrupo) {
  DoisGrupos();
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (8, 3), (9, 7)");
  Exec("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (8, 11)");
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (10, 2, 1)");
  const QStringList orfaos{MembrosDoGrupo(8).join(u' '), MembrosDoGrupo(9).join(u' '), MembrosDoGrupo(10).join(u' ')};
  qint64 novo = 0;
  EXPECT_EQ(Duplicar(3, &novo), "");
  EXPECT_EQ(novo, 11);
  EXPECT_EQ(MembrosDoGrupo(11), MembrosDoGrupo(3));
  EXPECT_EQ((QStringList{MembrosDoGrupo(8).join(u' '), MembrosDoGrupo(9).join(u' '), MembrosDoGrupo(10).join(u' ')}),
            orfaos);
}

// A group's code has four digits: with group 9999 in place, neither a duplication nor a new group is written, and
// the user reads why; 9998 leaves room for one, which is made and named.
TEST_P(CadastroPermissoes, CodigoDeQuatroDigitos) {
  DoisGrupos();
  Exec("update KIVOGRUPOUSU set CODKGRUPOUSU = 9998 where CODKGRUPOUSU = 7");
  auto* g = Abrir<TnKivDMGrupoUsu>("TnKivDMGrupoUsu");
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {3}));
  FDialogos->ResponderBotao("Sim");
  g->DuplicarGrupo();
  EXPECT_EQ(FDialogos->Mensagens().last(), "Grupo de Permissão 9999 criado com sucesso");
  EXPECT_EQ(MembrosDoGrupo(9999), MembrosDoGrupo(3));

  const QString semCodigo = QStringLiteral("Não há código para mais um grupo de permissões: o código tem no máximo "
                                           "quatro dígitos (até 9999). Nada foi gravado.");
  const int total = Total();
  QStringList arvore;
  EXPECT_EQ(Duplicar(3, nullptr, &arvore), semCodigo);
  EXPECT_EQ(arvore, QStringList{TnKivDPDuplicarGrupo::MsgErro});
  EXPECT_EQ(Total(), total);
  EXPECT_EQ(MembrosDoGrupo(10000), QStringList());
  // the screen's button: refused, no message of success, no group
  FDialogos->Limpar();
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {3}));
  EXPECT_EQ(Recusa([&] { g->DuplicarGrupo(); }), semCodigo);
  EXPECT_FALSE(FDialogos->Mensagens().join(u' ').contains("criado com sucesso"));
  // a new group on the screen
  g->Novo();
  g->FieldByName("NOME").SetAsString("Mais uma");
  QString campo;
  EXPECT_EQ(Recusa([&] { g->Gravar(); }, &campo), semCodigo);
  EXPECT_EQ(campo, "CODKGRUPOUSU");
  g->Cancelar();
  EXPECT_EQ(Total(), total);
}

TEST_P(CadastroPermissoes, BotaoDuplicarDaTelaDoGrupo) {
  DoisGrupos();
  auto* g = Abrir<TnKivDMGrupoUsu>("TnKivDMGrupoUsu");
  ASSERT_NE(g->ToolButton(TnKivDMGrupoUsu::CaptionDuplicar), nullptr);
  EXPECT_TRUE(g->ToolButtonHabilitado(TnKivDMGrupoUsu::CaptionDuplicar));
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {3}));
  // "Não": nothing
  FDialogos->ResponderBotao("Não");
  g->DuplicarGrupo();
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOUSU"), 2);
  // "Sim": group 8 made, shown, told
  FDialogos->Limpar();
  FDialogos->ResponderBotao("Sim");
  g->DuplicarGrupo();
  EXPECT_EQ(MembrosDoGrupo(8), MembrosDoGrupo(3));
  EXPECT_EQ(g->FieldByName("CODKGRUPOUSU").AsInteger(), 8);
  EXPECT_EQ(FDialogos->Mensagens().last(), "Grupo de Permissão 8 criado com sucesso");
  for (const char* d : {"TnKivDMKIVOGRUPOUSUUSUARIO", "TnKivDMGrupoUsuFluxo", "TnKivDMGrupoUsuEstab"})
    EXPECT_EQ(Detalhe(*g, d)->nClientDataSet().RecordCount(), 2) << d;
}

TEST_P(CadastroPermissoes, ExcluirOGrupoLevaSeusMembros) {
  DoisGrupos();
  auto* g = Abrir<TnKivDMGrupoUsu>("TnKivDMGrupoUsu");
  g->SetConfirmarExclusao(false);
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {7}));
  ASSERT_TRUE(g->Excluir());
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {3}));
  ASSERT_TRUE(g->Excluir());
  EXPECT_EQ(Total(), 0);
  // with no group left the duplicate button is off
  EXPECT_FALSE(g->ToolButtonHabilitado(TnKivDMGrupoUsu::CaptionDuplicar));
  // the first group posted switches it on again
  g->Novo();
  g->FieldByName("NOME").SetAsString("Nova");
  ASSERT_TRUE(g->Gravar());
  EXPECT_TRUE(g->ToolButtonHabilitado(TnKivDMGrupoUsu::CaptionDuplicar));
}

// The highest group deleted with its members: the next group, given the same code, starts with none.
TEST_P(CadastroPermissoes, NovoGrupoNoCodigoDoExcluidoComecaVazio) {
  DoisGrupos();
  ASSERT_EQ(Duplicar(3), "");
  auto* g = Abrir<TnKivDMGrupoUsu>("TnKivDMGrupoUsu");
  g->SetConfirmarExclusao(false);
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {8}));
  ASSERT_TRUE(g->Excluir());
  g->Novo();
  g->FieldByName("NOME").SetAsString("Nova equipe");
  ASSERT_TRUE(g->Gravar());
  EXPECT_EQ(g->FieldByName("CODKGRUPOUSU").AsInteger(), 8);
  EXPECT_EQ(MembrosDoGrupo(8), QStringList{"G:Nova equipe|"});
  for (const char* d : {"TnKivDMKIVOGRUPOUSUUSUARIO", "TnKivDMGrupoUsuFluxo", "TnKivDMGrupoUsuEstab"})
    EXPECT_EQ(Detalhe(*g, d)->nClientDataSet().RecordCount(), 0) << d;
  EXPECT_EQ(MembrosDoGrupo(3).size(), 7);
}

// The three pickers of a group: each offers only those not yet in it, writes the rows picked at once, and the member
// grids show the names beside the codes (read with the rows, and filled as the rows are picked).
TEST_P(CadastroPermissoes, SeletoresOferecemSoQuemNaoEstaNoGrupoEMostramNomes) {
  DoisGrupos();
  // a third template flow, and a company's copy of it (never offered: a copy is reached through its template)
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (13, 'Contabil', 1, null), "
       "(14, 'Contabil da Padaria', 1, 13)");
  auto* g = Abrir<TnKivDMGrupoUsu>("TnKivDMGrupoUsu");
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {3}));
  struct Caso {
    const char* Nome;
    const char* Detalhe;
    QString Botao;
    QVariantList Marcar;  // by the look-up's first key column; members among them are not offered
    const char* CampoNome;
    QStringList Nomes;  // of the detail's rows after the pick, in order
  };
  const Caso casos[] = {
      {.Nome = "usuários",
       .Detalhe = "TnKivDMKIVOGRUPOUSUUSUARIO",
       .Botao = TnKivDMKIVOGRUPOUSUUSUARIO::CaptionInserir,
       .Marcar = {0, 3},
       .CampoNome = "NOMEUSUARIOCOMPL",
       .Nomes = {"Administrador", "Maria Souza", QString::fromUtf8("João Lima")}},
      {.Nome = "fluxos",
       .Detalhe = "TnKivDMGrupoUsuFluxo",
       .Botao = TnKivDMGrupoUsuFluxo::CaptionInserir,
       .Marcar = {12, 13, 14},
       .CampoNome = "NOMEFLUXO",
       .Nomes = {"Fiscal", "Pessoal", "Contabil"}},
      // company 1 marks both its establishments; (1, 1) is a member already
      {.Nome = "estabelecimentos",
       .Detalhe = "TnKivDMGrupoUsuEstab",
       .Botao = TnKivDMGrupoUsuEstab::CaptionInserir,
       .Marcar = {1},
       .CampoNome = "NOMEESTAB",
       .Nomes = {"Matriz", "Filial", "Matriz"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnDMClientDataSet* d = Detalhe(*g, c.Detalhe);
    ASSERT_NE(d->ToolButton(c.Botao), nullptr);
    FForms->Marcar = c.Marcar;
    d->ToolButton(c.Botao)->Acao();
    QStringList nomes;
    TnClientDataSet& cds = d->nClientDataSet();
    for (cds.First(); !cds.Eof(); cds.Next()) nomes << cds.FieldByName(c.CampoNome).AsString();
    EXPECT_EQ(nomes, c.Nomes);
    EXPECT_EQ(cds.ChangeCount(), 0);
    // read again: the same names come with the rows
    d->Refresh();
    QStringList lidos;
    for (cds.First(); !cds.Eof(); cds.Next()) lidos << cds.FieldByName(c.CampoNome).AsString();
    EXPECT_EQ(lidos, c.Nomes);
  }
  EXPECT_EQ(MembrosDoGrupo(3), (QStringList{"G:Fiscal|Equipe fiscal", "U:0", "U:3", "U:7", "F:11", "F:12", "F:13", "E:1|1",
                                     "E:1|2", "E:2|1"}));
  // cancelled: nothing
  FForms->Marcar.clear();
  Detalhe(*g, "TnKivDMKIVOGRUPOUSUUSUARIO")->ToolButton(TnKivDMKIVOGRUPOUSUUSUARIO::CaptionInserir)->Acao();
  EXPECT_EQ(MembrosDoGrupo(3).size(), 10);
}

// The members written from a look-up's selection: those the group holds are skipped; an unknown group or member, a
// company's copy of a flow, or a selection that is not codes is refused naming it, with nothing written.
TEST_P(CadastroPermissoes, AssociarMembrosPelaSelecao) {
  DoisGrupos();
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (13, 'Contabil', 1, null), "
       "(14, 'Contabil da Padaria', 1, 13)");
  using D = TnKivPermissoesDAO;
  struct Caso {
    const char* Nome;
    std::function<void()> Rodar;
    const char* Recusa;  // part of the refusal; "" when it writes
    QStringList Membros;
  };
  const Caso casos[] = {
      {"usuários, um já no grupo", [] { D::AssociarUsuarios(3, "0;3"); }, "",
       {"G:Fiscal|Equipe fiscal", "U:0", "U:3", "U:7", "F:11", "F:12", "E:1|1", "E:2|1"}},
      {"fluxo modelo", [] { D::AssociarFluxos(3, "13"); }, "",
       {"G:Fiscal|Equipe fiscal", "U:0", "U:3", "U:7", "F:11", "F:12", "F:13", "E:1|1", "E:2|1"}},
      {"estabelecimentos em pares", [] { D::AssociarEmpresas(3, "(1,1);(1,2)"); }, "",
       {"G:Fiscal|Equipe fiscal", "U:0", "U:3", "U:7", "F:11", "F:12", "F:13", "E:1|1", "E:1|2", "E:2|1"}},
      {"seleção vazia", [] { D::AssociarUsuarios(3, "  "); }, "", {}},
      {"cópia de fluxo", [] { D::AssociarFluxos(3, "12;14"); }, "14", {}},
      {"estabelecimento desconhecido", [] { D::AssociarEmpresas(3, "(2,1);(9,9)"); }, "9/9", {}},
      {"usuário desconhecido", [] { D::AssociarUsuarios(3, "999"); }, "999", {}},
      {"grupo que não existe", [] { D::AssociarUsuarios(5, "0"); }, "5", {}},
      {"texto que não é código", [] { D::AssociarUsuarios(3, "1 or 1=1"); }, "1 or 1=1", {}},
      {"par incompleto", [] { D::AssociarEmpresas(3, "(2)"); }, "2", {}},
  };
  QStringList atual = MembrosDoGrupo(3);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const int total = Total();
    const QString recusa = Recusa(c.Rodar);
    if (*c.Recusa) {
      EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.Recusa))) << recusa.toStdString();
      EXPECT_EQ(Total(), total);
      EXPECT_EQ(MembrosDoGrupo(3), atual);
    } else {
      EXPECT_EQ(recusa, "");
      if (!c.Membros.isEmpty()) atual = c.Membros;
      EXPECT_EQ(MembrosDoGrupo(3), atual);
    }
  }
}

TEST_P(CadastroPermissoes, UsuarioDoGrupoPrecisaDeUsuario) {
  DoisGrupos();
  auto* g = Abrir<TnKivDMGrupoUsu>("TnKivDMGrupoUsu");
  ASSERT_TRUE(g->nClientDataSet().Locate("CODKGRUPOUSU", {7}));
  TnDMClientDataSet* u = Detalhe(*g, "TnKivDMKIVOGRUPOUSUUSUARIO");
  u->Novo();
  QString campo;
  EXPECT_FALSE(Recusa([&] { u->Gravar(); }, &campo).isEmpty());
  EXPECT_EQ(campo, "CODIGOUSUARIO");
  u->Cancelar();
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = 7"), 0);
}

}  // namespace
