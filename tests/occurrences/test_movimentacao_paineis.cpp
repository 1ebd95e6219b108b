// The header and the history tab of "Movimentar Ocorrência" as state, without a window: which rows of the header show
// for which texts, and the history's updates with the items of the selected one.
#include "db/nClientDataSet_U.h"
#include "occurrences/nKivMovimentacaoHistoricos_U.h"
#include "occurrences/nKivMovimentarOcorrenciaHeader_U.h"

#include <functional>
#include <gtest/gtest.h>

TEST(KivMovimentacaoPaineis, LinhasDoCabecalho) {
  using H = TnKivMovimentarOcorrenciaHeader;
  // A case is a setter to apply and a predicate over the header it leaves. Both are std::function,
  // so captureless lambdas fit into one table and the loop below needs no branches.
  struct TnCaso {
    const char* Nome;
    std::function<void(H&)> Definir;
    std::function<bool(const H&)> Esperado;
  };
  // Blank and empty texts are tried apart because the rows treat them differently: a subject of
  // three spaces hides its row, while an opening date of one space still shows.
  const TnCaso casos[] = {
      {"assunto em branco: sem linha, mas o grupo vira Mensagem", [](H& h) { h.SetAssunto("   "); },
       [](const H& h) { return !h.Assunto.Visivel && h.CaptionInformacoes == "Mensagem" && h.AssuntoHint == "   "; }},
      {"assunto", [](H& h) { h.SetAssunto("Guia"); }, [](const H& h) { return h.Assunto.Visivel && h.Assunto.Valor == "Guia"; }},
      {"concluido por em branco", [](H& h) { h.SetConcluidoPor(" "); }, [](const H& h) { return !h.ConcluidoPor.Visivel; }},
      // opening date, author and situation: only an empty text hides them
      {"abertura em branco", [](H& h) { h.SetDataAbertura(" "); }, [](const H& h) { return h.DataAbertura.Visivel; }},
      {"abertura vazia", [](H& h) { h.SetDataAbertura(""); }, [](const H& h) { return !h.DataAbertura.Visivel; }},
      {"autor vazio", [](H& h) { h.SetUsuarioAbertura(""); }, [](const H& h) { return !h.UsuarioAbertura.Visivel; }},
      {"situacao vazia", [](H& h) { h.SetStatusAtend(""); }, [](const H& h) { return !h.StatusAtendimento.Visivel; }},
      {"informacoes em branco", [](H& h) { h.SetInformacoes(" \n"); }, [](const H& h) { return !h.InformacoesVisivel; }},
      {"chamado esconde o status", [](H& h) { h.SetNumeroChamado("123"); }, [](const H& h) { return !h.Status.Visivel; }},
      {"sem chamado mostra o status", [](H& h) { h.SetNumeroChamado(""); }, [](const H& h) { return h.Status.Visivel; }},
      {"hora de conclusao", [](H& h) { h.SetHoraConclusao("14h 5min"); },
       [](const H& h) {
         // The conclusion time borrows the estimated time's caption and value. The value has its
         // own visibility flag, which goes up while the row's Visivel stays false, so both flags
         // are checked.
         return h.TempoEstimado.Caption == "Hora Conclusão:" && h.TempoEstimado.Valor == "14h 5min" &&
                h.TempoEstimadoValorVisivel && !h.TempoEstimado.Visivel && h.FHoraConclusao == "14h 5min";
       }},
      {"hora de conclusao vazia", [](H& h) { h.SetHoraConclusao(""); }, [](const H& h) { return !h.TempoEstimadoValorVisivel; }},
      {"baixa automatica", [](H& h) { h.SetBaixaAutomatica(true); }, [](const H& h) { return h.BaixaAutomatica; }},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // A new header for each case keeps one setter's effect out of the next. The two expectations
    // before Definir fix the starting state, from which the blank-subject case turns "Informações"
    // into "Mensagem".
    H h;
    EXPECT_FALSE(h.BaixaAutomatica);
    EXPECT_EQ(h.CaptionInformacoes, QStringLiteral("Informações"));
    c.Definir(h);
    EXPECT_TRUE(c.Esperado(h));
  }
  EXPECT_EQ(H::AvisoBaixaAutomatica(),
            QStringLiteral("Atenção: Esta atividade está configurada para ser concluída automaticamente!"));
}

TEST(KivMovimentacaoPaineis, HistoricoComItensDaAtualizacaoSelecionada) {
  // An empty list must still leave two datasets that can be asked whether they are empty.
  TnKivMovimentacaoHistoricos vazio;
  vazio.AddHistoricos({});
  EXPECT_TRUE(vazio.CdsHistorico().IsEmpty());
  EXPECT_TRUE(vazio.CdsHistoricoItem().IsEmpty());

  TnKivMovimentacaoHistoricos h;
  const QDateTime quando(QDate(2026, 3, 10), QTime(9, 30));
  // The ids do not fit in 32 bits, so a narrowing on the way into the dataset would show. The
  // first update has two items and the second has none.
  h.AddHistoricos({{40000000000002LL, quando, "1 - MARIA", {{"Status", "Alterado para Finalizada"}, {"Nota", "ok"}}},
                   {40000000000001LL, quando.addDays(-1), "2 - JOAO", {}}});
  ASSERT_EQ(h.CdsHistorico().RecordCount(), 2);
  // Loading leaves the cursor on the first update, and the items read below belong to it without
  // any call to First.
  EXPECT_EQ(h.CdsHistorico().RecNo(), 1);
  EXPECT_EQ(h.CdsHistorico().FieldByName("ID").AsLargeInt(), 40000000000002LL);
  EXPECT_EQ(h.CdsHistorico().FieldByName("DATA").AsDateTime(), quando);
  ASSERT_EQ(h.CdsHistoricoItem().RecordCount(), 2);
  h.CdsHistoricoItem().First();
  EXPECT_EQ(h.CdsHistoricoItem().FieldByName("ITEM").AsString(), QStringLiteral("Status"));
  // An item row repeats the description of its update here; its own name stands in ITEM.
  EXPECT_EQ(h.CdsHistoricoItem().FieldByName("DESCRICAO").AsString(), QStringLiteral("1 - MARIA"));
  // An update without items: its row and no items.
  h.CdsHistorico().Next();
  EXPECT_EQ(h.CdsHistorico().FieldByName("DESCRICAO").AsString(), QStringLiteral("2 - JOAO"));
  // Moving the history cursor is enough to change the items: nothing is called between Next and
  // this check.
  EXPECT_TRUE(h.CdsHistoricoItem().IsEmpty());
  EXPECT_EQ(h.CdsHistorico().FieldByName("DATA").DisplayLabel, QStringLiteral("Data/hora"));
  EXPECT_EQ(h.CdsHistoricoItem().FieldByName("ACAO").DisplayLabel, QStringLiteral("Ação"));
}
