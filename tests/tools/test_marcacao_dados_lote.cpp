// The click rules of a batch alteration's check list, without widgets: the descriptors of the three catalogue modules
// and a made-up list with "dadohabilitar", clicks, "Marcar Todos", "Desmarcar Todos", "Inverter Seleção", and what
// each check asks of the module (in order).
#include "core/nException_U.h"
#include "tools/batch/nKivMarcacaoDadosLote_U.h"

#include <gtest/gtest.h>

namespace {

// Records what the rules ask of the module: "+dado" / "-dado".
class TnAlvoRegistrado : public InKivAlvoMarcacaoLote {
public:
  void AplicarMarcacao(const TnKivDescritorDado& ADado, bool AMarcado) override {
    Pedidos << (AMarcado ? u'+' : u'-') + ADado.Dado;
  }
  QStringList Pedidos;
};

const QStringList kFluxo = {
    "dado=Nome;fieldcds=NOME",
    "dado=Departamento;label=Departamento;fieldcds=DEPARTAMENTOID",
    "dado=Atividades_incluir;label=Atividades (incluir);detalhe=TnKivDMFLUXOATIVIDADES;grupo=Atividades",
    "dado=Atividades_remover;label=Atividades (remover);detalhe=TnKivDMFLUXOATIVIDADES;grupo=Atividades",
    "dado=Atividades_sobrescrever;label=Atividades (sobrescrever);detalhe=TnKivDMFLUXOATIVIDADES;grupo=Atividades",
    "dado=Responsaveis;label=Responsáveis;detalhe=TnKivDMFluxoResp"};

QString Marcados(const TnKivMarcacaoDadosLote& AM) { return AM.NomesSelecionados().join(u','); }

class MarcacaoDadosLote : public ::testing::Test {
protected:
  void SetUp() override {
    FMarcacao.SetAlvo(&FAlvo);
    FConexao = FMarcacao.Alterado.Conectar([this](int AIndice) { FAvisos << AIndice; });
  }
  TnAlvoRegistrado FAlvo;
  TnKivMarcacaoDadosLote FMarcacao;
  QList<int> FAvisos;
  TnConexao FConexao;
};

TEST_F(MarcacaoDadosLote, ListaComCaptionsEHabilitacao) {
  FMarcacao.Preencher(
      kFluxo, [](const TnKivDescritorDado& d) { return d.FieldCds == "NOME" ? QStringLiteral("Nome ") : QString(); },
      [](const TnKivDescritorDado& d) { return d.FieldCds != "DEPARTAMENTOID"; });
  ASSERT_EQ(FMarcacao.Quantidade(), 6);
  EXPECT_EQ(FMarcacao.Itens()[0].Caption, "Nome");  // the field's label, trimmed
  EXPECT_EQ(FMarcacao.Itens()[1].Caption, "Departamento");
  EXPECT_FALSE(FMarcacao.Itens()[1].Habilitado);
  EXPECT_EQ(FMarcacao.Itens()[2].Caption, "Atividades (incluir)");
  EXPECT_EQ(FAvisos, QList<int>{-1});
  // without a label nor a field label: the datum
  FMarcacao.Preencher({"dado=Checklist;detalhe=X"});
  EXPECT_EQ(FMarcacao.Itens()[0].Caption, "Checklist");
  EXPECT_THROW(FMarcacao.Preencher({"dado"}), Exception);
}

TEST_F(MarcacaoDadosLote, CliquesDoGrupoDeixamUmSo) {
  FMarcacao.Preencher(kFluxo);
  FMarcacao.Clicar(2, true);
  FMarcacao.Clicar(0, true);
  EXPECT_EQ(Marcados(FMarcacao), "Nome,Atividades_incluir");
  // another of the group: the first is unchecked in the list only (the detail they share stays enabled)
  FMarcacao.Clicar(3, true);
  EXPECT_EQ(Marcados(FMarcacao), "Nome,Atividades_remover");
  EXPECT_EQ(FAlvo.Pedidos, (QStringList{"+Atividades_incluir", "+Nome", "+Atividades_remover"}));
  // unchecking a field entry makes its field read-only again
  FMarcacao.Clicar(0, false);
  EXPECT_EQ(FAlvo.Pedidos.last(), "-Nome");
  EXPECT_EQ(Marcados(FMarcacao), "Atividades_remover");
  FMarcacao.Clicar(99, true);  // no such entry: nothing
  FMarcacao.Clicar(-1, true);
  EXPECT_EQ(FAlvo.Pedidos.size(), 4);
}

TEST_F(MarcacaoDadosLote, MarcarDesmarcarEInverter) {
  struct Caso {
    const char* Nome;
    std::function<void(TnKivMarcacaoDadosLote&)> Antes;
    std::function<void(TnKivMarcacaoDadosLote&)> Acao;
    const char* Marcados;
  };
  const std::vector<Caso> casos = {
      {"marcar todos: do grupo só o último", {}, [](TnKivMarcacaoDadosLote& m) { m.MarcarTodos(); },
       "Nome,Departamento,Atividades_sobrescrever,Responsaveis"},
      {"marcar todos com um do grupo já marcado", [](TnKivMarcacaoDadosLote& m) { m.Clicar(2, true); },
       [](TnKivMarcacaoDadosLote& m) { m.MarcarTodos(); }, "Nome,Departamento,Atividades_sobrescrever,Responsaveis"},
      {"desmarcar todos", [](TnKivMarcacaoDadosLote& m) { m.MarcarTodos(); },
       [](TnKivMarcacaoDadosLote& m) { m.DesmarcarTodos(); }, ""},
      {"inverter a partir de nada", {}, [](TnKivMarcacaoDadosLote& m) { m.InverterSelecao(); },
       "Nome,Departamento,Atividades_sobrescrever,Responsaveis"},
      {"inverter: cada um a seu tempo",
       [](TnKivMarcacaoDadosLote& m) {
         m.Clicar(0, true);
         m.Clicar(3, true);
       },
       [](TnKivMarcacaoDadosLote& m) { m.InverterSelecao(); },
       // Nome off; incluir on; remover (unchecked by incluir) on again, unchecking incluir; sobrescrever on
       "Departamento,Atividades_sobrescrever,Responsaveis"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    FMarcacao.Preencher(kFluxo);
    if (c.Antes) c.Antes(FMarcacao);
    c.Acao(FMarcacao);
    EXPECT_EQ(Marcados(FMarcacao), c.Marcados);
  }
  // an entry the user cannot click is left alone
  FMarcacao.Preencher(kFluxo, {}, [](const TnKivDescritorDado& d) { return d.Dado != "Nome"; });
  FAlvo.Pedidos.clear();
  FMarcacao.MarcarTodos();
  EXPECT_FALSE(FMarcacao.NomesSelecionados().contains("Nome"));
  EXPECT_FALSE(FAlvo.Pedidos.contains("+Nome"));
  // after "Desmarcar Todos" the shared detail is switched off once, by the one entry still checked
  FAlvo.Pedidos.clear();
  FMarcacao.DesmarcarTodos();
  EXPECT_EQ(FAlvo.Pedidos, (QStringList{"-Departamento", "-Atividades_sobrescrever", "-Responsaveis"}));
}

TEST_F(MarcacaoDadosLote, DadoHabilitarMarcaEDesmarcaJunto) {
  FMarcacao.Preencher({"dado=A;fieldcds=A", "dado=B;fieldcds=B;dadohabilitar=A", "dado=C;fieldcds=C;dadohabilitar=B",
                       "dado=D;fieldcds=D;dadohabilitar=E", "dado=E;fieldcds=E;dadohabilitar=D"});
  // checking C checks B, which checks A
  FMarcacao.Clicar(2, true);
  EXPECT_EQ(Marcados(FMarcacao), "A,B,C");
  EXPECT_EQ(FAlvo.Pedidos, (QStringList{"+C", "+B", "+A"}));
  // unchecking A unchecks those that depend on it, and theirs
  FMarcacao.Clicar(0, false);
  EXPECT_EQ(Marcados(FMarcacao), "");
  EXPECT_EQ(FAlvo.Pedidos.mid(3), (QStringList{"-A", "-B", "-C"}));
  // two that name each other stop after one round
  FMarcacao.Clicar(3, true);
  EXPECT_EQ(Marcados(FMarcacao), "D,E");
  FMarcacao.Clicar(4, false);
  EXPECT_EQ(Marcados(FMarcacao), "");
}

}  // namespace
