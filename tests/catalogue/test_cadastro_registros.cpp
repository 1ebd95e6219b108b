// The small registrations and consultations on a real database: the module's named rights in its slot; company
// configurations' STATUS shown as a character and written back as the number; a search's criterion (0, 1, 2)
// through its own options; the search consultation's desktop-only columns declared once; departments numbered by
// their sequence; the configuration consultation leaving out configurations whose procedure copy is gone.
#include "app/Nutildireitousuario_U.h"
#include "catalogue/nKivDMPesquisa_U.h"
#include "catalogue/nKivDireitoUsuario_U.h"
#include "core/nConfiguracoes_U.h"
#include "nCatalogoFixture.h"

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;
using Nfixtures::Valor;

namespace {

// Every TEST_P case below starts from these rows on top of the base fixture's: one company with
// two establishments, two procedures and two configurations. Counts expected in the cases, such as
// the single row of the configuration consultation, depend on them, so a row added here can break
// a case that never mentions it.
class CadastroRegistros : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Padaria')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) values (1, 1, 'Matriz', 'MTZ'), "
         "(1, 2, 'Filial', 'FIL')");
    Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (5, 'Mensal'), (6, 'Cópia')");
    // Configuration 2 names procedure 99, which the insert above does not create. That gap is
    // deliberate: the configuration consultation must drop this row and keep configuration 1,
    // whose procedure 6 exists.
    Exec("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, DATAATIVACAO) values "
         "(1, 1, 1, 6, 1, '2026-01-01 00:00:00'), (2, 1, 2, 99, 0, '2026-01-01 00:00:00')");
  }
};
KIV_TESTE_BANCO(CadastroRegistros);

// Needs no database, so it is a plain TEST. The framework's actions are generated first and their
// count becomes the offset, so the check on the seven added rights holds however many the
// framework has.
TEST(DireitosNomeados, OSlotDoModuloDaOsSeteDireitosAposOsDoFramework) {
  TnActionList lista;
  TnKivPermissoes::nKivDoGerarPrincAction(lista);
  const int doFramework = lista.Count();
  Nkivdireitousuario::GerarPrincActionDireitos(lista);
  ASSERT_EQ(lista.Count(), doFramework + 7);
  const QString empresas = QStringLiteral("01 Configurações\\Manutenção Configurações da Empresa");
  // Names and captions are parallel lists: entry i of both describes the action at doFramework +
  // i, so a right added or moved has to change at the same place in each.
  const QStringList nomes = {"empresas_Editar", "empresas_AdicionarFluxoAtividade", "empresas_DesativarProcedimento",
                             "empresas_EditarFluxoAtividade", "empresas_ExcluirFluxoAtividade",
                             "empresas_ExcluirConfiguracao", "baixas_automaticas_PermitirBaixarManualmente"};
  const QStringList captions = {"Editar", "Adicionar Fluxo e Atividade", "Desativar Procedimento",
                                "Editar Fluxo e Atividade", "Excluir Fluxo e Atividade", "Excluir Configuração",
                                "Permitir Baixar Manualmente uma Ocorrência Configurada como Baixa Automática"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(nomes[i].toStdString());
    const TnAction& a = lista[doFramework + i];
    EXPECT_EQ(a.Name(), nomes[i]);
    EXPECT_EQ(a.Caption, captions[i]);
    // The first six rights (i = 0 to 5) share the company configuration category; the seventh, i =
    // 6, stands alone under automatic settlements.
    EXPECT_EQ(a.Category, i < 6 ? empresas : QStringLiteral("01 Baixas Automáticas"));
    EXPECT_EQ(a.Ordem, 1);
    EXPECT_EQ(a.Tag, 3);
  }
  // in the slot while the library is loaded, and out of it when it goes
  NkivPkPb::InstalarTodas();
  TnActionList doSlot;
  // EXPECT rather than ASSERT from here on: a failed check does not leave the function, so the
  // uninstall below still runs and the slot is not left filled for later tests.
  EXPECT_TRUE(Nutildireitousuario::CriarActions(ModuloKiv, doSlot));
  EXPECT_EQ(doSlot.Count(), lista.Count());
  NkivPkPb::DesinstalarTodas();
  EXPECT_FALSE(Nutildireitousuario::CriarActions(ModuloKiv, doSlot));
}

// Takes STATUS both ways: read as the character "1", edited as a yes/no, checked in the table by
// plain SQL, then read again as "0".
TEST_P(CadastroRegistros, StatusDaConfiguracaoIdaEVolta) {
  auto* c = Abrir("TnKivDMKIVOCONFIGURACAO");
  ASSERT_TRUE(c->nClientDataSet().Locate("ID", {1}));
  EXPECT_EQ(c->FieldByName("STATUS").AsString(), "1");
  EXPECT_EQ(c->TipoEditor("STATUS"), TnTipoEditor::SimNao);
  c->DigitarValor("STATUS", false);
  ASSERT_TRUE(c->Gravar());
  // a number in the table on both databases
  EXPECT_EQ(Numero("select STATUS + 1 from KIVOCONFIGURACAO where ID = 1"), 1);
  // SQLite would turn a text '0' into a number for the addition above, so that check alone could
  // pass there with text stored; typeof shows how the value is really kept. The function is
  // SQLite's, hence the test for PostgreSQL.
  if (!EhPG()) EXPECT_EQ(Valor("select typeof(STATUS) from KIVOCONFIGURACAO where ID = 1").toString(), "integer");
  c->Refresh();
  ASSERT_TRUE(c->nClientDataSet().Locate("ID", {1}));
  EXPECT_EQ(c->FieldByName("STATUS").AsString(), "0");
}

TEST_P(CadastroRegistros, CriterioDaPesquisaPorSuasOpcoes) {
  Exec("insert into PESQUISA (CODIGOPESQUISA, NOME) values (4, 'DARF')");
  auto* k = Abrir("TnKivDMPESQUISAKIVO");
  // its own options win over the dictionary's yes/no
  EXPECT_EQ(k->TipoEditor("CRITERIOBUSCAOCORRENCIA"), TnTipoEditor::Combo);
  EXPECT_EQ(k->Opcoes("CRITERIOBUSCAOCORRENCIA").size(), 3);
  k->Novo();
  k->DigitarValor("CODIGOPESQUISA", QStringLiteral("4"));
  k->DigitarValor("CRITERIOBUSCAOCORRENCIA", QStringLiteral("2"));
  ASSERT_TRUE(k->Gravar());
  // PESQUISAATIVA was never typed, so its 1 comes from the new record's own default; the 2 is the
  // criterion typed above.
  EXPECT_EQ(Linhas("select CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA from PESQUISAKIVO"), QStringList{"2|1"});
  // The field keeps the code 2 while its display text is the label of the matching option.
  EXPECT_EQ(k->nClientDataSet().FieldByName("CRITERIOBUSCAOCORRENCIA").DisplayText(), "Ano");
}

TEST_P(CadastroRegistros, ConsultaDePesquisasDeclaraAsColunasUmaVez) {
  Exec("insert into PESQUISA (CODIGOPESQUISA, NOME) values (4, 'DARF'), (5, 'GPS')");
  // Search 4 has three menu rows and search 5 none, and only search 4 gets a settings row below. A
  // plain join to the menus would list search 4 three times, and an inner join to either table
  // would lose search 5; the expected count of 2 catches both.
  Exec("insert into PESQUISAMENU (CODIGOPESQUISA, SEQ, MENUKORVANE) values (4, 1, 'a'), (4, 2, 'b'), (4, 3, 'c')");
  Exec("insert into PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA) values (4, '1', '1')");
  auto* p = Abrir("TnKivDCPESQUISA");
  // Taken before the list is refreshed and opened again, so columns declared a second time would
  // show as a higher count.
  const int campos = p->nClientDataSet().FieldCount();
  EXPECT_TRUE(p->TemCampo("CATEGORIASULMI"));
  EXPECT_TRUE(p->TemCampo("CODKATIVIDADE"));
  // a search run from three menus is listed once; one without this module's settings too
  EXPECT_EQ(p->nClientDataSet().RecordCount(), 2);
  p->Refresh();
  p->Abrir();
  EXPECT_EQ(p->nClientDataSet().FieldCount(), campos);
  EXPECT_EQ(p->nClientDataSet().RecordCount(), 2);
  // a cloud installation declares neither
  EXPECT_FALSE(TnKivDCPESQUISA::MontarSQL(true).contains("CATEGORIASULMI"));
  EXPECT_TRUE(TnKivDCPESQUISA::MontarSQL(false).contains("CATEGORIASULMI"));
}

TEST_P(CadastroRegistros, PesquisaNovaRecebeADataDeHomologacao) {
  auto* p = Abrir("TnKivDMPESQUISA");
  p->Novo();
  p->DigitarValor("CODIGOPESQUISA", QStringLiteral("9"));
  p->DigitarValor("NOME", QStringLiteral("DAS"));
  ASSERT_TRUE(p->Gravar());
  // Only the presence of a value is checked, since the date was not typed and depends on when the
  // test runs.
  EXPECT_FALSE(Valor("select DATAHORAHOMOLOGADO from PESQUISA where CODIGOPESQUISA = 9").isNull());
}

TEST_P(CadastroRegistros, DepartamentoNumeradoPelaSequencia) {
  // Without this step the sequence could hand out 1 again and the new department would collide
  // with the existing row.
  Nfixtures::AvancarSequencia("GLDEPARTAMENTOS", 1);  // the fixture's department 1 was written directly
  auto* d = Abrir("TnKivDMDepartamento");
  d->Novo();
  // The number is already there after Novo, before anything is saved, and the user cannot change
  // it.
  EXPECT_FALSE(d->FieldByName("ID").IsNull());
  EXPECT_FALSE(d->CampoEditavel("ID"));
  QString campo;
  // The refused save leaves the new record in edit, so typing the missing description is enough
  // for the second Gravar to succeed.
  EXPECT_FALSE(Recusa([&] { d->Gravar(); }, &campo).isEmpty());
  EXPECT_EQ(campo, "DESCRDPTOESCRIT");
  d->DigitarValor("DESCRDPTOESCRIT", QStringLiteral("Contábil"));
  ASSERT_TRUE(d->Gravar());
  EXPECT_EQ(Numero("select count(*) from KIVODEPARTAMENTOS where DESCRDPTOESCRIT = 'Contábil'"), 1);
}

TEST_P(CadastroRegistros, ConsultaDeConfiguracoesSoComProcedimento) {
  auto* c = Abrir("TnKivDCKIVOCONFIGURACAO");
  // Of the two configurations set up, only number 1 remains; the fields below are read without a
  // Locate because it is the sole row.
  EXPECT_EQ(c->nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(c->FieldByName("APELIDOESTAB").AsString(), "MTZ");
  EXPECT_EQ(c->FieldByName("PROCEDIMENTOID").AsLargeInt(), 6);
  EXPECT_EQ(c->FieldByName("PROCEDIMENTO").AsString(), "Cópia");
}

}  // namespace

namespace {

// The member grids and the settings read the linked names with their rows, beside the codes.
TEST_P(CadastroRegistros, GradesMostramNomesAoLadoDosCodigos) {
  // The activity, flow and category come before the rows that link to them. The other linked
  // names, such as the users, the tax, group 0 and the holiday table, are not inserted here and
  // come from the base fixture.
  Atividade(100, QStringLiteral("Apuracao ICMS"));
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (11, 'Fiscal mensal', 1)");
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (11, 3)");
  Exec("insert into KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) values (0, 7)");
  Exec("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (100, 3)");
  Exec("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (100, 10, 1)");
  Exec("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (11, 100, 1)");
  Exec("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (5, 11, 1)");
  Exec("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values ('CAT-1', 'Contabil')");
  Exec("insert into KIVOSETTINGSCATEGFLUXO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKFLUXO) values (1, 'CAT-1', 11)");
  Exec("insert into KIVOSETTINGSCATEGGRUPO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKGRUPO) values (1, 'CAT-1', 0)");
  struct Caso {
    const char* Classe;
    const char* Campo;
    const char* Nome;
  };
  // One class may appear more than once, with a different name column each time. The expected name
  // is that of the first row, so an extra row sorting ahead of it would change the result.
  const Caso casos[] = {
      {"TnKivDMFluxoResp", "NOMEUSUARIOCOMPL", "Maria Souza"},
      {"TnKivDMGRUPOFUNCIONARIO", "NOMEUSUARIOCOMPL", "João Lima"},
      {"TnKivDMAtividadeResp", "NOMEUSUARIOCOMPL", "Maria Souza"},
      {"TnKivDMAtividadeImposto", "DESCRIMPOSTO", "ICMS"},
      {"TnKivDMFLUXOATIVIDADES", "NOMEATIVIDADE", "Apuracao ICMS"},
      {"TnKivDMProcedimentoFluxo", "NOMEFLUXO", "Fiscal mensal"},
      {"TnKivDMKIVOSETTINGSCATEGFLUXO", "DESCRICAOCATEGORIA", "Contabil"},
      {"TnKivDMKIVOSETTINGSCATEGFLUXO", "NOMEFLUXO", "Fiscal mensal"},
      {"TnKivDMKIVOSETTINGSCATEGGRUPO", "NOMEGRUPO", "Padrão"},
      {"TnKivDMKIVOESCRITORIOSETTING", "DESCRTABELAFERIADO", "Feriados"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Classe) + "." + c.Campo);
    // Each module is created on its own, not as a detail of a master, so its query must bring the
    // names by itself. Configurar comes first, and Refresh runs only if that left the dataset
    // closed.
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(c.Classe));
    dm->Configurar();
    if (!dm->nClientDataSet().Active()) dm->Refresh();
    TnClientDataSet& cds = dm->nClientDataSet();
    // An empty dataset would make the name comparison meaningless, so the test stops here; the
    // cases after it are then not run.
    ASSERT_GT(cds.RecordCount(), 0);
    cds.First();
    // Field names are plain ASCII, but expected names such as "João Lima" hold UTF-8 bytes; read
    // as Latin-1, the "ã" would become two characters and never match.
    EXPECT_EQ(cds.FieldByName(QString::fromLatin1(c.Campo)).AsString(), QString::fromUtf8(c.Nome));
  }
}

}  // namespace
