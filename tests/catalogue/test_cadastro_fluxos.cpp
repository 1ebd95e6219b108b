// Flows and procedures on a real database: reviewers mirrored into KIVOFLUXOS.RESPONSAVEIS, activities and flows
// added (at once in normal mode, gathered once each in "lote"), the order of a new link, the procedure's activities
// grid following the selected flow through a connection that leaves nothing behind, the three descriptor lists and
// the models of a batch alteration, "lote" rows written nowhere, "config" with the reviewers only, the deletes that
// other rows refuse (also when the use appears after the first check), and the insertion buttons against the user's
// rights.
#include "catalogue/nKivDMAtividadeChecklist_U.h"
#include "catalogue/nKivDMAtividades_U.h"
#include "catalogue/nKivDMFluxos_U.h"
#include "catalogue/nKivDMProcedimentos_U.h"
#include "db/nTravasEscrita_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivModels_U.h"
#include "nCatalogoFixture.h"

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

class CadastroFluxos : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    Atividade(1, "Apuração");
    Atividade(2, "Folha");
    Atividade(3, "Sem periodicidade", "");
    Atividade(4, "Admissão");
    Exec("update KIVOATIVIDADES set ESPORADICO='1' where ID=4");
    Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (10, 'Fiscal', 1), (11, 'Pessoal', 1)");
    Exec("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (10, 1, 4), (11, 2, 1), "
         "(11, 4, 2)");
    Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (20, 'Obrigações Mensais')");
    Exec("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (20, 10, 3)");
  }
  TnKivDMKIVOFLUXOS* Fluxos() { return Abrir<TnKivDMKIVOFLUXOS>("TnKivDMKIVOFLUXOS"); }
  // The whole catalogue as text, to show that nothing was written.
  static QString Catalogo() {
    return Nfixtures::Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOFLUXOATIVIDADES order by 1, 2",
                               "select * from KIVOFLUXORESP order by 1, 2", "select * from KIVOPROCEDIMENTOS order by ID",
                               "select * from KIVOPROCEDIMENTOFLUXOS order by 1, 2",
                               "select * from KIVOATIVIDADES order by ID", "select * from KIVOARQUIVOS order by ID"});
  }
};
KIV_TESTE_BANCO(CadastroFluxos);

TEST_P(CadastroFluxos, RevisoresReescrevemResponsaveis) {
  TnKivDMKIVOFLUXOS* f = Fluxos();
  ASSERT_TRUE(f->nClientDataSet().Locate("ID", {10}));
  TnDMClientDataSet* rev = Detalhe(*f, "TnKivDMFluxoResp");
  for (int u : {7, 3}) {
    rev->Novo();
    rev->DigitarValor("CODIGOUSUARIO", QString::number(u));
    rev->nClientDataSet().Post();
  }
  ASSERT_TRUE(rev->Gravar());
  EXPECT_EQ(Linhas("select RESPONSAVEIS from KIVOFLUXOS where ID=10"), QStringList{"3,7"});
  EXPECT_EQ(f->FieldByName("RESPONSAVEIS").AsString(), "3,7");
  // the flow saved afterwards keeps what the reviewers wrote
  f->nClientDataSet().Edit();
  f->FieldByName("INFORMACOES").SetAsString("Mensal");
  ASSERT_TRUE(f->Gravar());
  EXPECT_EQ(Linhas("select RESPONSAVEIS, INFORMACOES from KIVOFLUXOS where ID=10"), QStringList{"3,7|Mensal"});
  // every reviewer removed: the empty list
  rev->SetConfirmarExclusao(false);
  while (!rev->nClientDataSet().IsEmpty()) ASSERT_TRUE(rev->Excluir());
  EXPECT_EQ(Nfixtures::Valor("select RESPONSAVEIS from KIVOFLUXOS where ID=10").toString(), "");
}

TEST_P(CadastroFluxos, NomeUnicoEDepartamento) {
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (12, 'Cópia Contábil', 1, 10)");
  TnKivDMKIVOFLUXOS* f = Fluxos();
  struct Caso {
    const char* Nome;
    qint64 Departamento;
    const char* Campo;
    const char* Mensagem;
  };
  for (const Caso& c : {Caso{"CÓPIA CONTÁBIL", 1, "NOME", "Já existe registro com a mesma descrição"},
                        Caso{"pessoal", 1, "NOME", "Já existe registro com a mesma descrição"},
                        Caso{"Contábil", 9, "DEPARTAMENTOID", "Departamento não encontrado."}}) {
    SCOPED_TRACE(c.Nome);
    f->Novo();
    f->FieldByName("NOME").SetAsString(QString::fromUtf8(c.Nome));
    f->FieldByName("DEPARTAMENTOID").SetAsLargeInt(c.Departamento);
    QString campo;
    EXPECT_EQ(Recusa([&] { f->Gravar(); }, &campo), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(campo, c.Campo);
    f->Cancelar();
  }
  ASSERT_TRUE(f->nClientDataSet().Locate("ID", {10}));
  f->nClientDataSet().Edit();
  f->FieldByName("NOME").SetAsString("Fiscal");
  EXPECT_TRUE(f->Gravar());
}

TEST_P(CadastroFluxos, InserirAtividadesNoFluxo) {
  TnKivDMKIVOFLUXOS* f = Fluxos();
  ASSERT_TRUE(f->nClientDataSet().Locate("ID", {10}));
  auto* fa = dynamic_cast<TnKivDMFLUXOATIVIDADES*>(Detalhe(*f, "TnKivDMFLUXOATIVIDADES"));
  ASSERT_NE(fa, nullptr);
  // the consultation offers those not in the flow; one without periodicity is dropped after a warning
  FForms->Marcar = {4, 3, 2};
  fa->InserirAtividades();
  EXPECT_TRUE(FForms->Sql.contains("not")) << FForms->Sql.toStdString();
  EXPECT_TRUE(FDialogos->Mensagens().join(' ').contains("Sem periodicidade"));
  EXPECT_EQ(Linhas("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=10 order by 2"),
            (QStringList{"1|4", "2|5", "4|6"}));
  EXPECT_EQ(fa->nClientDataSet().RecordCount(), 3);
  // cancelled: nothing
  FForms->Marcar.clear();
  fa->InserirAtividades();
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID=10"), 3);
  // a link typed twice: the module's own message, nothing written
  fa->Novo();
  fa->FieldByName("ATIVIDADEID").SetAsLargeInt(1);
  EXPECT_EQ(Recusa([&] { fa->Gravar(); }), "");  // shown once, by the module
  EXPECT_EQ(FDialogos->Mensagens().constLast(), QStringLiteral("Esta atividade já foi adicionada no fluxo selecionado"));
  EXPECT_EQ(fa->nClientDataSet().ChangeCount(), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID=10"), 3);
  // a new flow must be saved first
  f->Novo();
  EXPECT_EQ(Recusa([&] { fa->InserirAtividades(); }), "Por favor, salve o registro principal antes de continuar");
  f->Cancelar();
}

TEST_P(CadastroFluxos, LoteNaoGravaEListaCadaAtividadeUmaVez) {
  TnKivDMKIVOFLUXOS* normal = Fluxos();  // the screen open beside the batch alteration
  ASSERT_TRUE(normal->nClientDataSet().Locate("ID", {11}));
  const QString antes = Catalogo();
  auto lote = Nutilform::CriarDMNovoComo<TnKivDMKIVOFLUXOS>("TnKivDMKIVOFLUXOS");
  lote->SetSufixo("lote");
  lote->Configurar();
  EXPECT_EQ(lote->GetNomesDadosAlteraveis().size(), 8);
  EXPECT_EQ(lote->GetNomesDadosAlteraveis().value(4),
            "dado=Atividades_incluir;label=Atividades (incluir);detalhe=TnKivDMFLUXOATIVIDADES;grupo=Atividades");
  ASSERT_TRUE(lote->nClientDataSet().Locate("ID", {11}));
  auto* fa = dynamic_cast<TnKivDMFLUXOATIVIDADES*>(lote->FindDMDetail("TnKivDMFLUXOATIVIDADES"));
  ASSERT_NE(fa, nullptr);
  EXPECT_NE(fa, Detalhe(*normal, "TnKivDMFLUXOATIVIDADES"));
  ASSERT_NE(fa->ToolButton("Remover todas as atividades"), nullptr);
  EXPECT_EQ(fa->AtividadesInseridas(), (QList<qint64>{2, 4}));  // after the scroll
  // an activity the grid lists is not offered, and one typed again goes silently
  FForms->Marcar = {1, 2};
  fa->InserirAtividades();
  EXPECT_TRUE(FForms->Sql.contains("not in")) << FForms->Sql.toStdString();
  EXPECT_EQ(fa->nClientDataSet().RecordCount(), 3);
  fa->Novo();
  fa->FieldByName("ATIVIDADEID").SetAsLargeInt(2);
  EXPECT_EQ(Recusa([&] { fa->nClientDataSet().Post(); }), "");
  EXPECT_EQ(fa->nClientDataSet().RecordCount(), 3);
  // the model of the change: id and order of each activity, the reviewers
  TnKivObjetoAlteracao obj = lote->GetObjetoParaAlteracao({});
  TnKivFluxo* modelo = ModeloAlteracao<TnKivFluxo>(obj);
  ASSERT_NE(modelo, nullptr);
  EXPECT_EQ(modelo->Id, 11);
  ASSERT_EQ(modelo->Atividades.size(), 3u);
  EXPECT_EQ(modelo->Atividades[2]->Id, 1);
  // everything removed; any activity may come again
  fa->RemoverTodasAtividades();
  EXPECT_TRUE(fa->nClientDataSet().IsEmpty());
  EXPECT_TRUE(fa->AtividadesInseridas().isEmpty());
  FForms->Marcar = {2};
  fa->InserirAtividades();
  EXPECT_EQ(fa->nClientDataSet().RecordCount(), 1);
  lote->nClientDataSet().Edit();
  lote->FieldByName("NOME").SetAsString("Lote");
  EXPECT_TRUE(lote->Gravar());
  lote.reset();
  EXPECT_EQ(Catalogo(), antes);
  // the normal screen's details still work
  EXPECT_EQ(Detalhe(*normal, "TnKivDMFLUXOATIVIDADES")->nClientDataSet().RecordCount(), 2);
}

TEST_P(CadastroFluxos, ConfigMostraSoOsRevisores) {
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (12, 'Fiscal - filial', 1, 10)");
  TnKivDMKIVOFLUXOS* normal = Fluxos();
  auto copia = Nutilform::CriarDMNovoComo<TnKivDMKIVOFLUXOS>("TnKivDMKIVOFLUXOS");
  FForms->AoMostrar = [&](TnDMClientDataSet& ADM) {
    EXPECT_EQ(ADM.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(ADM.FieldByName("ID").AsLargeInt(), 12);
    EXPECT_EQ(TnDMClientDataSetHelper::FindDMDetail(ADM, "TnKivDMFLUXOATIVIDADES"), nullptr);
    EXPECT_NE(TnDMClientDataSetHelper::FindDMDetail(ADM, "TnKivDMFluxoResp"), nullptr);
    EXPECT_FALSE(ADM.BotaoHabilitado(TnBotaoCadastro::Novo));
    EXPECT_FALSE(ADM.BotaoHabilitado(TnBotaoCadastro::Excluir));
  };
  copia->EditarRegistro(12);
  copia.reset();
  ASSERT_TRUE(normal->nClientDataSet().Locate("ID", {10}));
  EXPECT_EQ(Detalhe(*normal, "TnKivDMFLUXOATIVIDADES")->nClientDataSet().RecordCount(), 1);
}

TEST_P(CadastroFluxos, ProcedimentoFluxosEAtividadesDoFluxo) {
  auto* p = Abrir<TnKivDMKivoProcedimentos>("TnKivDMKivoProcedimentos");
  auto* pf = dynamic_cast<TnKivDMProcedimentoFluxo*>(Detalhe(*p, "TnKivDMProcedimentoFluxo"));
  ASSERT_NE(pf, nullptr);
  TnClientDataSet& grade = pf->GridAtividades()->nClientDataSet();
  EXPECT_EQ(grade.RecordCount(), 1);
  EXPECT_EQ(grade.FieldByName("ATIVIDADE").AsString(), QStringLiteral("Apuração"));
  EXPECT_EQ(grade.FieldByName("FREQUENCIA").AsString(), "Todos os dias");
  // a new link of a procedure whose highest stored order is 3 starts with 4
  pf->Novo();
  EXPECT_EQ(pf->FieldByName("CLASSIFICACAO").AsInteger(), 4);
  pf->Cancelar();
  // the other flow picked: linked after the last order; its activities once selected (a sporadic one "Esporádica")
  FForms->Marcar = {11};
  pf->InserirFluxos();
  EXPECT_EQ(Linhas("select FLUXOID, CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=20 order by 2"),
            (QStringList{"10|3", "11|4"}));
  ASSERT_TRUE(pf->nClientDataSet().Locate("FLUXOID", {11}));
  EXPECT_EQ(grade.RecordCount(), 2);
  grade.Last();
  EXPECT_EQ(grade.FieldByName("FREQUENCIA").AsString(), QStringLiteral("Esporádica"));
  ASSERT_TRUE(pf->nClientDataSet().Locate("FLUXOID", {10}));
  EXPECT_EQ(grade.RecordCount(), 1);
  // back to a flow whose activities are loaded: nothing read again
  ASSERT_TRUE(pf->nClientDataSet().Locate("FLUXOID", {11}));
  Exec("delete from KIVOFLUXOATIVIDADES where FLUXOID=10");
  ASSERT_TRUE(pf->nClientDataSet().Locate("FLUXOID", {10}));
  EXPECT_EQ(grade.RecordCount(), 1);
  // typed twice: the module's message
  pf->Novo();
  pf->FieldByName("FLUXOID").SetAsLargeInt(11);
  EXPECT_EQ(Recusa([&] { pf->Gravar(); }), "");
  EXPECT_EQ(FDialogos->Mensagens().constLast(), QStringLiteral("Este fluxo já foi adicionado no procedimento selecionado"));
  EXPECT_EQ(Numero("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=20"), 2);
  // the model of a batch alteration: the flows in the detail's order, ids only
  TnKivObjetoAlteracao obj = p->GetObjetoParaAlteracao({});
  TnKivProcedimento* modelo = ModeloAlteracao<TnKivProcedimento>(obj);
  ASSERT_NE(modelo, nullptr);
  ASSERT_EQ(modelo->Fluxos.size(), 2u);
  EXPECT_EQ(p->GetNomesDadosAlteraveis().size(), 5);
  // the detail follows the procedure through a connection of its own: gone with it, nothing stays on the master
  const int antes = p->nClientDataSet().AfterScroll.Quantidade();
  ASSERT_TRUE(Nutilform::DestruirDM("TnKivDMProcedimentoFluxo"));
  EXPECT_EQ(p->nClientDataSet().AfterScroll.Quantidade(), antes - 1);
  p->nClientDataSet().First();
}

TEST_P(CadastroFluxos, InserirFluxosNumProcedimentoNovoGravaOProcedimentoAntes) {
  auto* p = Abrir<TnKivDMKivoProcedimentos>("TnKivDMKivoProcedimentos");
  auto* pf = dynamic_cast<TnKivDMProcedimentoFluxo*>(Detalhe(*p, "TnKivDMProcedimentoFluxo"));
  ASSERT_NE(pf, nullptr);
  p->Novo();
  p->FieldByName("NOME").SetAsString("Trimestrais");
  // the consultation cancelled: the procedure is stored, no flow
  pf->InserirFluxos();
  const qint64 id = Numero("select ID from KIVOPROCEDIMENTOS where NOME='Trimestrais'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=%1").arg(id)), 0);
  // a procedure without flows yet takes the two picked, in order
  FForms->Marcar = {10, 11};
  pf->InserirFluxos();
  EXPECT_EQ(Linhas(QStringLiteral("select FLUXOID, CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=%1 "
                                  "order by 2")
                       .arg(id)),
            (QStringList{"10|1", "11|2"}));
  EXPECT_EQ(pf->nClientDataSet().RecordCount(), 2);
}

TEST_P(CadastroFluxos, ProcedimentoEmLoteNaoGrava) {
  const QString antes = Catalogo();
  auto lote = Nutilform::CriarDMNovoComo<TnKivDMKivoProcedimentos>("TnKivDMKivoProcedimentos");
  lote->SetSufixo("lote");
  lote->Configurar();
  auto* pf = dynamic_cast<TnKivDMProcedimentoFluxo*>(lote->FindDMDetail("TnKivDMProcedimentoFluxo"));
  ASSERT_NE(pf, nullptr);
  FForms->Marcar = {10, 11};
  pf->InserirFluxos();
  EXPECT_EQ(pf->nClientDataSet().RecordCount(), 2);  // 10 was listed: not twice
  pf->RemoverTodosFluxos();
  EXPECT_TRUE(pf->nClientDataSet().IsEmpty());
  EXPECT_TRUE(pf->Gravar());
  lote.reset();
  EXPECT_EQ(Catalogo(), antes);
}

TEST_P(CadastroFluxos, ExclusaoRecusadaEnquantoUsada) {
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (10, 3), (11, 3)");
  Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (1, 'Todos')");
  Exec("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (1, 11)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (13, 'Livre', 1)");
  Exec("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (13, 1, 1)");
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (13, 7)");
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (21, 'Cópia', 20)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (14, 'Cópia Pessoal', 1, 11)");
  Atividade(30, "Cópia Apuração", "0", 1);
  const QString antes = Catalogo();
  struct Caso {
    const char* Classe;
    qint64 Id;
    const char* Mensagem;
  };
  for (const Caso& c : {
           Caso{"TnKivDMKIVOFLUXOS", 10, "O fluxo não pode ser excluído porque é usado por: procedimentos."},
           Caso{"TnKivDMKIVOFLUXOS", 11,
                "O fluxo não pode ser excluído porque é usado por: cópias nas configurações de empresas, grupos de "
                "permissões."},
           Caso{"TnKivDMKIVOATIVIDADES", 1,
                "A atividade não pode ser excluída porque é usada por: cópias nas configurações de empresas, fluxos."},
           Caso{"TnKivDMKivoProcedimentos", 20,
                "O procedimento não pode ser excluído porque é usado por: cópias nas configurações de empresas."}}) {
    SCOPED_TRACE(c.Classe);
    auto* dm = Abrir(c.Classe);
    dm->SetConfirmarExclusao(false);
    ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {c.Id}));
    EXPECT_EQ(Recusa([&] { dm->Excluir(); }), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 0);
  }
  EXPECT_EQ(Catalogo(), antes);
  // a flow nothing uses goes with its activity links and reviewers; the activity stays
  auto* f = Abrir("TnKivDMKIVOFLUXOS");
  ASSERT_TRUE(f->nClientDataSet().Locate("ID", {13}));
  ASSERT_TRUE(f->Excluir());
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOS where ID=13"), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID=13"), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXORESP where FLUXOID=13"), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES where ID=1"), 1);
  // an activity nothing uses goes with its own rows
  Atividade(31, "Avulsa");
  Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (31, 1, 'x', 1)");
  auto* a = Abrir("TnKivDMKIVOATIVIDADES");
  a->Refresh();
  ASSERT_TRUE(a->nClientDataSet().Locate("ID", {31}));
  ASSERT_TRUE(a->Excluir());
  for (const char* t : {"KIVOATIVIDADEPERIOD", "KIVOATIVIDADECHECKLIST"})
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from %1 where ATIVIDADEID=31").arg(t)), 0) << t;
}

// A copy or a link made by another desktop after the first check is found again by the delete's own transaction:
// the refusal is shown, the row stays, on the screen and in the table.
TEST_P(CadastroFluxos, ExclusaoConfereOsUsosDeNovoAoGravar) {
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (13, 'Livre', 1)");
  Atividade(31, "Avulsa");
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (22, 'Avulso')");
  struct Caso {
    const char* Classe;
    qint64 Id;
    const char* Tabela;
    const char* Uso;
    const char* Mensagem;
  };
  for (const Caso& c :
       {Caso{"TnKivDMKIVOFLUXOS", 13, "KIVOFLUXOS",
             "insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (20, 13, 9)",
             "O fluxo não pode ser excluído porque é usado por: procedimentos."},
        Caso{"TnKivDMKIVOATIVIDADES", 31, "KIVOATIVIDADES",
             "insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY, OWNERID) "
             "values (32, 'Cópia Avulsa', 1, '0', '0', 31)",
             "A atividade não pode ser excluída porque é usada por: cópias nas configurações de empresas."},
        Caso{"TnKivDMKivoProcedimentos", 22, "KIVOPROCEDIMENTOS",
             "insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (23, 'Cópia Avulso', 22)",
             "O procedimento não pode ser excluído porque é usado por: cópias nas configurações de empresas."}}) {
    SCOPED_TRACE(c.Classe);
    auto* dm = Abrir(c.Classe);
    dm->Refresh();
    dm->SetConfirmarExclusao(false);
    ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {c.Id}));
    // after the module's own check, before the delete's transaction
    TnConexao outroDesktop = dm->nClientDataSet().AfterDelete.Conectar([&c](TnClientDataSet&) { Exec(c.Uso); });
    EXPECT_FALSE(dm->Excluir());
    outroDesktop.Desconectar();
    EXPECT_EQ(FDialogos->Mensagens().last(), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 0);
    EXPECT_TRUE(dm->nClientDataSet().Locate("ID", {c.Id}));
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from %1 where ID=%2").arg(c.Tabela).arg(c.Id)), 1);
  }
  EXPECT_EQ(Numero("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID=10"), 1);
}

// A flow's activities and a procedure's flows are templates: a code typed that names nothing, or names a company's
// copy, is refused on its field and nothing is written; the grids show each link's name beside its code, as the
// reviewers' grid shows the user's.
TEST_P(CadastroFluxos, VinculosSoComModelosMostradosPeloNome) {
  Atividade(12, "Apuração (cópia)", "0", 1);
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (13, 'Fiscal (cópia)', 1, 10)");
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (10, 3)");
  const QString antes = Catalogo();
  TnKivDMKIVOFLUXOS* f = Fluxos();
  ASSERT_TRUE(f->nClientDataSet().Locate("ID", {10}));
  TnDMClientDataSet* fa = Detalhe(*f, "TnKivDMFLUXOATIVIDADES");
  TnDMClientDataSet* rev = Detalhe(*f, "TnKivDMFluxoResp");
  ASSERT_TRUE(fa && rev);
  EXPECT_EQ(fa->FieldByName("NOMEATIVIDADE").AsString(), QStringLiteral("Apuração"));
  EXPECT_EQ(rev->FieldByName("NOMEUSUARIOCOMPL").AsString(), QStringLiteral("Maria Souza"));

  TnDMClientDataSet* pf = Detalhe(*Abrir("TnKivDMKivoProcedimentos"), "TnKivDMProcedimentoFluxo");
  ASSERT_NE(pf, nullptr);
  EXPECT_EQ(pf->FieldByName("NOMEFLUXO").AsString(), "Fiscal");
  struct Caso {
    const char* Nome;
    TnDMClientDataSet* Dm;
    const char* Campo;
    const char* Codigo;
    const char* Mensagem;
  };
  for (const Caso& c : {Caso{"atividade que não existe", fa, "ATIVIDADEID", "999", "Código '999' não encontrado em 'Atividades'."},
                        Caso{"cópia de uma empresa", fa, "ATIVIDADEID", "12", "Código '12' não encontrado em 'Atividades'."},
                        Caso{"fluxo que não existe", pf, "FLUXOID", "999", "Código '999' não encontrado em 'Fluxos'."},
                        Caso{"fluxo de uma empresa", pf, "FLUXOID", "13", "Código '13' não encontrado em 'Fluxos'."}}) {
    SCOPED_TRACE(c.Nome);
    c.Dm->Novo();
    QString campo;
    EXPECT_EQ(Recusa([&] { c.Dm->DigitarValor(c.Campo, QString::fromLatin1(c.Codigo)); }, &campo),
              QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(campo, c.Campo);
    EXPECT_TRUE(c.Dm->FieldByName(c.Campo).IsNull());
    c.Dm->Cancelar();
  }
  EXPECT_EQ(Catalogo(), antes);

  // a template typed: its name follows the code, and is not written anywhere
  fa->Novo();
  fa->DigitarValor("ATIVIDADEID", QStringLiteral("2"));
  EXPECT_EQ(fa->FieldByName("NOMEATIVIDADE").AsString(), "Folha");
  ASSERT_TRUE(fa->Gravar());
  EXPECT_EQ(Linhas("select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID=10 order by 1"),
            (QStringList{"1", "2"}));
}

// "Inserir Atividades" on a screen that still shows a flow another desktop deleted, or with an activity another
// desktop deleted or linked since the look-up: the gone one is named and nothing is written, the linked one stays.
TEST_P(CadastroFluxos, InserirAtividadesNoQueOutroUsuarioMudou) {
  TnKivDMKIVOFLUXOS* f = Fluxos();
  ASSERT_TRUE(f->nClientDataSet().Locate("ID", {11}));
  auto* fa = dynamic_cast<TnKivDMFLUXOATIVIDADES*>(Detalhe(*f, "TnKivDMFLUXOATIVIDADES"));
  ASSERT_NE(fa, nullptr);
  Exec("delete from KIVOFLUXOATIVIDADES where FLUXOID=11");
  Exec("delete from KIVOFLUXOS where ID=11");
  const QString antes = Catalogo();
  FForms->Marcar = {1};
  EXPECT_EQ(Recusa([&] { fa->InserirAtividades(); }),
            "O fluxo 11 não existe mais: outro usuário o excluiu. Nada foi incluído.");
  EXPECT_EQ(Catalogo(), antes);

  // as the screen runs it once the user picked
  const TnEscritorEscopo escritor(NkivEscritores::CadastroFluxos);
  EXPECT_EQ(Recusa([] { UtilDuplicacao().AssociarAtividadesNoFluxo(10, {2, 99}); }),
            "A atividade 99 não existe mais: outro usuário a excluiu. Nada foi incluído.");
  EXPECT_EQ(Catalogo(), antes);
  UtilDuplicacao().AssociarAtividadesNoFluxo(10, {1, 2});
  EXPECT_EQ(Linhas("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=10 order by 2"),
            (QStringList{"1|4", "2|5"}));
}

TEST_P(CadastroFluxos, BotoesDeInclusaoPelosDireitos) {
  struct Botao {
    const char* Classe;
    const char* Caption;
  };
  const std::vector<Botao> botoes = {{"TnKivDMAtividadeImposto", "Inserir Impostos"},
                                     {"TnKivDMGrupoFuncionario", "Inserir Usuários"},
                                     {"TnKivDMFLUXOATIVIDADES", "Inserir Atividades"},
                                     {"TnKivDMProcedimentoFluxo", "Inserir Fluxos"},
                                     {"TnKivDMKIVOGRUPOUSUUSUARIO", "Inserir Usuário"},
                                     {"TnKivDMGrupoUsuFluxo", "Inserir Fluxos"},
                                     {"TnKivDMGrupoUsuEstab", "Inserir Empresas"}};
  for (const TnDireitos direitos : {8u, 56u, 256u}) {
    SCOPED_TRACE(direitos);
    TnConfiguracaoUsuario u;
    u.Codigo = 7;
    for (const Botao& b : botoes) u.DefinirDireitoAction(QStringLiteral("act") + b.Classe, direitos);
    u.DefinirDireitoAction("actTnKivDMATIVIDADECHECKLIST", direitos);
    TnUsuarioLogadoEscopo usuario(u);
    for (const Botao& b : botoes) {
      SCOPED_TRACE(b.Classe);
      auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(b.Classe));
      dm->Configurar();
      EXPECT_EQ(dm->ToolButton(QString::fromUtf8(b.Caption)) != nullptr, (direitos & 8) != 0);
    }
    // the order managers: the checklist's with 8, 16 or 32; its button with 16
    auto ck = Nutilform::CriarDMNovoComo<TnKivDMATIVIDADECHECKLIST>("TnKivDMATIVIDADECHECKLIST");
    ck->Configurar();
    EXPECT_EQ(ck->GerenciadorClassificacao() != nullptr, direitos != 256);
    EXPECT_EQ(ck->ToolButton(QStringLiteral("Classificação")) != nullptr, direitos == 56);
  }
}

}  // namespace
