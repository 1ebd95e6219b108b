// The rules of "Movimentar Ocorrência" as tables of cases, without a database: the rights predicates over the
// all-rights flag and the movement bits, the help-desk status options with both notions of ticket (IDCHAMADO set,
// and origin 2), and the status value proposed once the options change (4 and 5 stored propose "2" on finishing;
// the combo never holds a value it does not offer).
#include "app/nConfiguracaoUsuario_U.h"
#include "occurrences/nKivMovimentarOcorrenciaViewModel_U.h"

#include <gtest/gtest.h>

namespace {

using TnDireitosOc = TnKivDireitosMovimentarOcorrencia;
using TnVm = TnKivMovimentarOcorrenciaViewModel;

constexpr quint16 B(int ABit) { return quint16(1u << ABit); }

TnConfiguracaoUsuario Usuario(bool ATodos, quint16 ABits) {
  TnConfiguracaoUsuario u;
  u.Codigo = 3;
  u.TodosDireitos = ATodos;
  u.DireitosMovimentacao = ABits;
  return u;
}

std::string Texto(const TnDireitosOc& d) {
  std::string r;
  for (const auto& [nome, valor] : {std::pair{"checklist", d.AlterarChecklist}, {"resp", d.AlterarResponsaveis},
                                    {"concluir", d.Concluir}, {"reabrir", d.Reabrir},
                                    {"legal", d.AlterarVencimentoLegal}, {"interno", d.AlterarVencimentoInterno},
                                    {"notas", d.Notas}, {"status", d.ManutencaoStatus}})
    if (valor) r += std::string(nome) + ' ';
  return r;
}

}  // namespace

TEST(KivMovimentarOcorrenciaRegras, DireitosDoUsuarioSobreAOcorrencia) {
  struct TnCaso {
    const char* Nome;
    bool Todos;
    quint16 Bits;
    bool Chamado, Finalizada, Esporadica;
    const char* Esperado;
  };
  const TnCaso casos[] = {
      // The all-rights flag stands in for bits 7 to 11 only.
      {"todos, aberta", true, 0, false, false, true, "checklist resp concluir "},
      {"todos, finalizada", true, 0, false, true, false, "checklist resp reabrir "},
      {"todos e bits 2 5 14 15, esporadica", true, B(2) | B(5) | B(14) | B(15), false, false, true,
       "checklist resp concluir legal interno notas status "},
      // The legal due date only of sporadic occurrences.
      {"bit 14, regular", false, B(14), false, false, false, ""},
      {"bit 14, esporadica", false, B(14), false, false, true, "legal "},
      // Finishing a ticket takes bit 10; any other occurrence bit 9.
      {"bit 9, chamado", false, B(9), true, false, false, ""},
      {"bit 10, chamado", false, B(10), true, false, false, "concluir "},
      {"bit 10, regular", false, B(10), false, false, false, ""},
      {"bit 9, regular", false, B(9), false, false, false, "concluir "},
      {"bit 9, finalizada", false, B(9), false, true, false, ""},
      {"bit 11, aberta", false, B(11), false, false, false, ""},
      {"bit 11, finalizada", false, B(11), false, true, false, "reabrir "},
      {"bits 7 8", false, B(7) | B(8), false, false, false, "checklist resp "},
      {"bit 15", false, B(15), false, false, false, "interno "},
      {"bits 2 5", false, B(2) | B(5), false, false, false, "notas status "},
      {"nada", false, 0, true, true, true, ""},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Texto(TnDireitosOc::Calcular(Usuario(c.Todos, c.Bits), c.Chamado, c.Finalizada, c.Esporadica)),
              std::string(c.Esperado));
  }
}

TEST(KivMovimentarOcorrenciaRegras, OpcoesDeSituacaoDoAtendimento) {
  const QStringList abertas{"Novo=0", "Em Analise=1", "Respondido=4", "Feedback=5"};
  const QStringList fechamento{"Concluir Atendimento=2", "Cancelar Atendimento=3"};
  EXPECT_EQ(TnVm::OpcoesStatusAbertas(), abertas);  // "Analise" as the help desk writes it
  EXPECT_EQ(TnVm::OpcoesStatusFechamento(), fechamento);

  struct TnCaso {
    const char* Nome;
    TnKivEstadoOpcoesStatus Estado;
    QStringList Opcoes;
    std::optional<bool> Reabrir;
    bool Status;
    std::optional<bool> Manutencao;
    std::optional<int> ValorManutencao;
  };
  using E = TnKivEstadoOpcoesStatus;
  const std::vector<TnCaso> casos = {
      // A ticket of this module (IDCHAMADO set, origin 1) being finished: the closing list; forcing a status is
      // enabled only for the help desk's own tickets.
      {"chamado, concluindo", E{true, "1", false, "0", false, true, 0, false}, fechamento, {}, false, false, {}},
      {"chamado, nao concluindo", E{true, "0", false, "0", false, true, 0, false}, abertas, {}, false, {}, {}},
      // Without the suggestion (the first lay-out of a finished ticket) only the help desk's own tickets close.
      {"chamado, concluir sem sugestao", E{true, "1", false, "0", false, false, 0, false}, abertas, {}, false, {}, {}},
      // Tickets that came from the help desk (origin 2): reopening follows the right; status and complement enabled.
      {"vexta, concluindo", E{true, "1", false, "0", true, false, 0, true}, fechamento, true, true, true, {}},
      {"vexta, nao concluindo", E{true, "0", false, "0", true, true, 0, false}, abertas, false, true, {}, 1},
      {"vexta, reabrindo", E{false, "0", true, "1", true, true, 2, true}, abertas, true, true, {}, 1},
      {"vexta, finalizada sem reabrir", E{false, "0", true, "0", true, true, 2, true}, fechamento, true, true, true, {}},
      {"chamado, reabrindo", E{false, "0", true, "1", false, true, 3, false}, abertas, {}, false, {}, 0},
      {"chamado, finalizada sem reabrir", E{false, "0", true, "0", false, true, 3, false}, fechamento, {}, false, false,
       {}},
      // Neither visible: the stored situation decides.
      {"sem direitos, concluida no prazo", E{false, "0", false, "0", false, true, 2, false}, fechamento, {}, false, {}, 0},
      {"sem direitos, concluida em atraso", E{false, "0", false, "0", true, true, 3, false}, fechamento, false, true, {},
       1},
      {"sem direitos, pendente", E{false, "0", false, "0", false, true, 0, false}, abertas, {}, false, {}, 0},
      {"sem direitos, em atraso", E{false, "0", false, "0", false, true, 1, false}, abertas, {}, false, {}, 0},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TnKivDecisaoOpcoesStatus d = TnKivDecisaoOpcoesStatus::Decidir(c.Estado);
    EXPECT_EQ(d.Opcoes, c.Opcoes);
    EXPECT_EQ(d.HabilitarReabrir, c.Reabrir);
    EXPECT_EQ(d.HabilitarStatus, c.Status);
    EXPECT_EQ(d.HabilitarManutencaoStatus, c.Manutencao);
    EXPECT_EQ(d.ManutencaoStatus, c.ValorManutencao);
  }
}

TEST(KivMovimentarOcorrenciaRegras, ValorPropostoDaSituacao) {
  const QStringList abertas = TnVm::OpcoesStatusAbertas();
  const QStringList fechamento = TnVm::OpcoesStatusFechamento();
  struct TnCaso {
    const char* Nome;
    bool Concluindo;
    QString Anterior, Armazenado;
    QStringList Opcoes;
    QString Esperado;
  };
  const TnCaso casos[] = {
      {"novo, concluindo", true, "0", "0", fechamento, "2"},
      {"em analise, concluindo", true, "1", "1", fechamento, "2"},
      // "Respondido" and "Feedback" are no way to close a ticket either.
      {"respondido, concluindo", true, "4", "4", fechamento, "2"},
      {"feedback, concluindo", true, "5", "5", fechamento, "2"},
      {"cancelar escolhido, concluindo", true, "3", "1", fechamento, "3"},
      {"sem valor, concluindo", true, "", "", fechamento, "2"},
      // Not finishing: back to what is stored.
      {"desmarcou concluir", false, "2", "4", abertas, "4"},
      {"desmarcou, armazenado vazio", false, "2", "", abertas, ""},
      // A finished ticket reopened: its stored "2" is not an open option; the user chooses.
      {"reabrindo concluido", false, "2", "2", abertas, ""},
      {"finalizado sem reabrir", false, "3", "3", fechamento, "3"},
      {"anterior ainda valido", false, "5", "9", abertas, "5"},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString v = TnVm::ValorStatusAtendimento(c.Concluindo, c.Anterior, c.Armazenado, c.Opcoes);
    EXPECT_EQ(v, c.Esperado);
    bool oferecido = v.isEmpty();
    for (const QString& o : c.Opcoes) oferecido = oferecido || o.endsWith(u'=' + v);
    EXPECT_TRUE(oferecido);
  }
}
