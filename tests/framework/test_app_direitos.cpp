// Rights of the logged user: the all-rights flag stands in only for bits 7 to 11 of the movement word; the named
// rights keep the values stored in the suite's rights words.
#include "app/nConfiguracaoUsuario_U.h"
#include "core/nException_U.h"

#include <gtest/gtest.h>

namespace {

// The flag and the word are combined bit by bit: a right holds when its bit is set in the word, or
// when the flag is on and the bit is from 7 to 11. Bits 6 and 12 are tried as the neighbours just
// outside that range.
TEST(DireitosUsuario, TodosDireitosCobreSoOsBits7a11) {
  namespace D = TnDireitoMovimentacao;
  struct Caso {
    bool Todos;
    quint16 Palavra;
    // A position from 0 to 15, not a mask: 0x200 is bit 9, so it grants Concluir and nothing else.
    int Bit;
    bool Esperado;
  };
  const std::vector<Caso> casos{
      // the flag alone
      {true, 0, D::TodosHistoricos, false}, {true, 0, D::Notas, false}, {true, 0, D::ManutencaoStatus, false},
      {true, 0, 6, false}, {true, 0, D::Checklist, true}, {true, 0, D::Responsaveis, true},
      {true, 0, D::Concluir, true}, {true, 0, D::ConcluirChamado, true}, {true, 0, D::Reabrir, true},
      {true, 0, 12, false}, {true, 0, D::VencimentoLegal, false}, {true, 0, D::VencimentoInterno, false},
      // the word alone, and the two together
      {false, 0x4, D::Notas, true}, {false, 0x4, D::Checklist, false}, {false, 0x200, D::Concluir, true},
      {false, 0x200, D::Reabrir, false}, {false, 0x8000, D::VencimentoInterno, true},
      {true, 0x4000, D::VencimentoLegal, true}, {true, 0x4000, D::Notas, false},
      // the stored values of the two rights the queries read: 0x1 other users' occurrences, 0x2 every history
      {true, 0, D::VerOcorrenciasDeTerceiros, false}, {false, 0x1, D::VerOcorrenciasDeTerceiros, true},
      {false, 0x2, D::VerOcorrenciasDeTerceiros, false}, {false, 0x2, D::TodosHistoricos, true},
      {false, 0x1, D::TodosHistoricos, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "todos=" << c.Todos << " palavra=0x" << std::hex << c.Palavra << std::dec
                                    << " bit=" << c.Bit);
    TnConfiguracaoUsuario u;
    u.Codigo = 5;
    u.TodosDireitos = c.Todos;
    u.DireitosMovimentacao = c.Palavra;
    EXPECT_EQ(u.TemDireito(c.Bit), c.Esperado);
  }
  TnConfiguracaoUsuario u;
  // The word has 16 bits, so 16 and -1 name no right; they raise an error instead of quietly
  // answering false.
  EXPECT_THROW(u.TemDireito(16), Exception);
  EXPECT_THROW(u.TemDireito(-1), Exception);
}

// The flag is on throughout, yet only what is set in the other two words is granted.
TEST(DireitosUsuario, EmpresasEOpcoesDeBaixaNaoVemDoTodosDireitos) {
  TnConfiguracaoUsuario u;
  u.TodosDireitos = true;
  // Company rights are masks joined with "|", while the options on the next line are bit positions
  // that have to be shifted first. Mixing the two would test the wrong bit.
  u.DireitosEmpresas = TnDireitoEmpresa::Editar | TnDireitoEmpresa::ExcluirConfiguracao;
  u.OpcoesBaixaAutomatica = 1u << TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente;
  EXPECT_TRUE(u.TemDireitoEmpresa(TnDireitoEmpresa::Editar));
  EXPECT_TRUE(u.TemDireitoEmpresa(TnDireitoEmpresa::ExcluirConfiguracao));
  EXPECT_FALSE(u.TemDireitoEmpresa(TnDireitoEmpresa::AdicionarFluxoAtividade));
  // A combined mask asks for all its rights at once: Editar is held but DesativarProcedimento is
  // not, so the answer is false.
  EXPECT_FALSE(u.TemDireitoEmpresa(TnDireitoEmpresa::Editar | TnDireitoEmpresa::DesativarProcedimento));
  EXPECT_FALSE(u.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentaPropriasOcorrencias));
  EXPECT_TRUE(u.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente));
}

TEST(DireitosUsuario, UsuarioLogadoEscopoDevolveOAnterior) {
  // Nobody may be logged in beforehand; otherwise the checks after the block would prove nothing
  // about the scope.
  ASSERT_FALSE(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Logado());
  {
    TnConfiguracaoUsuario admin;
    // Code 0 is a real user here, the administrator, so it cannot be used to mean that nobody is
    // logged in.
    admin.Codigo = 0;
    admin.NomeUsuario = QStringLiteral("ADMIN");
    TnUsuarioLogadoEscopo escopo(admin);
    EXPECT_TRUE(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().EhAdministrador());
  }
  EXPECT_FALSE(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Logado());
  // With the scope gone, the state of having no user must not pass for the administrator.
  EXPECT_FALSE(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().EhAdministrador());
}

}  // namespace
