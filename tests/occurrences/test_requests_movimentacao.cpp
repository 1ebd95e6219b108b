// The individual movement requests, derived from a movement request and the stored state of a chunk of occurrences
// on SQLite and PostgreSQL: what each kind of movement changes (finishing date, status by the dates or forced,
// reopening, the help-desk state), the checklist change text (ticked first, ascending), responsible users added,
// removed and named (unknown codes dropped), files, the legal due date for sporadic occurrences only, the ticket-only
// history columns, deleted ids; and the checklist JSON operations of the automatic write-off dialog.
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nFixturesOcorrencias.h"
#include "nTesteBanco.h"
#include "occurrences/nKivMovOcorrenciaIndividualRequestGerador_U.h"
#include "occurrences/nKivUtilitariosJson_U.h"

#include <QHash>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace Nfixtures;
using Gerador = TnKivMovOcorrenciaIndividualRequestGerador;
using TnStatus = TnKivOcorrenciaStatusForcado;
using TnTipo = TnKivMovimentacaoTipo;

// ---- checklist JSON of the write-off dialog ------------------------------------------------------------------------

TEST(KivUtilitariosJson, AtualizacaoChecklistEntreDoisEstados) {
  // Starting state for most cases: 3 and 9 not ticked, 5 ticked. Checked is a text here, and the
  // cases below also try capitals and real JSON booleans.
  const QString original =
      QStringLiteral(R"([{"Id":"3","Checked":"false","Nome":"A"},{"Id":"5","Checked":"true","Nome":"B"},)"
                     R"({"Id":"9","Checked":"false","Nome":"Ç"}])");
  struct TnCaso {
    const char* Nome;
    QString Original;
    QString Atual;
    QString Esperado;
  };
  // "No change" is the text "[]", not an empty one. In the second case 3 goes from false to TRUE
  // (3=t), 5 from true to false (5=f) and 9 from false to true (9=t), listed in the order of the
  // items, unlike the generator's text, which puts the ticked ones first. The original state
  // leads, so item 2, found only in the current one, is left out.
  const TnCaso casos[] = {
      {"nada mudou", original, original, "[]"},
      {"marca e desmarca, na ordem dos itens", original,
       QStringLiteral(R"([{"Id":"3","Checked":"TRUE","Nome":"A"},{"Id":"5","Checked":"false","Nome":"B"},)"
                      R"({"Id":"9","Checked":"true","Nome":"Ç"}])"),
       "3=t;5=f;9=t"},
      {"valores JSON sim/não valem como os textos", original,
       QStringLiteral(R"([{"Id":"3","Checked":false},{"Id":"5","Checked":true},{"Id":"9","Checked":true}])"), "9=t"},
      {"ocorrência sem checklist", "", "  ", "[]"},
      {"itens a mais no atual não contam", QStringLiteral(R"([{"Id":"1","Checked":"false"}])"),
       QStringLiteral(R"([{"Id":"1","Checked":"false"},{"Id":"2","Checked":"true"}])"), "[]"},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(UtilitariosJson().GetAtualizacaoChecklistOcorrencia2(c.Original, c.Atual), c.Esperado);
  }
  // The current state must cover the original one; texts that are no checklist are refused.
  for (const auto& [a, b] : std::vector<std::pair<QString, QString>>{
           {original, QStringLiteral(R"([{"Id":"3","Checked":"true"}])")},
           {QStringLiteral(R"({"Id":"3"})"), QStringLiteral("[]")},
           {QStringLiteral("[1,2]"), QStringLiteral("[1,2]")},
           {QStringLiteral("[{"), QStringLiteral("[]")}}) {
    SCOPED_TRACE(a.toStdString());
    // In the first pair the current state has only item 3, so 5 and 9 cannot be compared. The
    // others are an object instead of a list, a list of plain numbers and JSON that does not
    // parse.
    EXPECT_THROW(UtilitariosJson().GetAtualizacaoChecklistOcorrencia2(a, b), Exception);
  }
  // These tests have no fixture to tidy up after them, so the shared utility is destroyed by hand.
  Nutil::DestruirUtilitario<TnKivUtilitariosJson>();
}

TEST(KivUtilitariosJson, SetarValorDeUmAtributoEmTodosOsItens) {
  // Compact, members in place (a missing one at the end), non-ASCII text as it is, "," between elements.
  EXPECT_EQ(UtilitariosJson().SetarValorAtribJson(
                QStringLiteral(R"([{"Id":"1", "Checked":"false", "Nome":"Apuração"}, {"Id":"2","Nome":"Guia \"X\""}])"),
                QStringLiteral("Checked"), QStringLiteral("true")),
            QStringLiteral(R"([{"Id":"1","Checked":"true","Nome":"Apuração"},{"Id":"2","Nome":"Guia \"X\"","Checked":"true"}])"));
  EXPECT_EQ(UtilitariosJson().SetarValorAtribJson(QStringLiteral("[]"), QStringLiteral("Checked"), QStringLiteral("true")),
            QStringLiteral("[]"));
  // An empty text counts as an empty list and comes back as "[]", so the result is valid JSON even
  // for an occurrence without a checklist. An object, as below, is refused.
  EXPECT_EQ(UtilitariosJson().SetarValorAtribJson(QString(), QStringLiteral("Checked"), QStringLiteral("true")),
            QStringLiteral("[]"));
  EXPECT_THROW(UtilitariosJson().SetarValorAtribJson(QStringLiteral(R"({"Id":"1"})"), QStringLiteral("Checked"),
                                                     QStringLiteral("true")),
               Exception);
}

// The first list holds the items that get ticked and the second those that lose their tick. Each
// is sorted by itself, so {5, 3} and {2} give 3=t;5=t;2=f, with 2 last although it is the lowest.
// With nothing in either list the text is empty, not "[]".
TEST(KivGeradorIndividual, TextoDeChecklistMarcadosPrimeiroEmOrdem) {
  EXPECT_EQ(Gerador::MontarAtualizacaoChecklist({5, 3}, {2}), QStringLiteral("3=t;5=t;2=f"));
  EXPECT_EQ(Gerador::MontarAtualizacaoChecklist({}, {7, 1}), QStringLiteral("1=f;7=f"));
  EXPECT_EQ(Gerador::MontarAtualizacaoChecklist({}, {}), QString());
}

TEST(KivGeradorIndividual, StatusConcluidoPelasDatasOuForcado) {
  const QDate vence(2026, 3, 10);
  struct TnCaso {
    const char* Nome;
    TnStatus Forcado;
    QDateTime Agora;
    QDate Vencimento;
    TnStatus Esperado;
  };
  // Only the days are compared: 23:59:59 on 10 March is still in time for a due date of 10 March,
  // and midnight on the 11th is late. Without a due date nothing can be late. A forced status wins
  // in both directions: in time although nine days late, and late although finished on the day.
  const TnCaso casos[] = {
      {"no dia, a qualquer hora", TnStatus::osdPadrao, QDateTime(vence, QTime(23, 59, 59)), vence,
       TnStatus::osdConcluidaDentroPrazo},
      {"um dia depois", TnStatus::osdPadrao, QDateTime(vence.addDays(1), QTime(0, 0)), vence,
       TnStatus::osdConcluidaForaPrazo},
      {"antes", TnStatus::osdPadrao, QDateTime(vence.addDays(-3), QTime(9, 0)), vence,
       TnStatus::osdConcluidaDentroPrazo},
      {"sem vencimento", TnStatus::osdPadrao, kAgora, QDate(), TnStatus::osdConcluidaDentroPrazo},
      {"forçado no prazo vence as datas", TnStatus::osdConcluidaDentroPrazo, QDateTime(vence.addDays(9), QTime(8, 0)),
       vence, TnStatus::osdConcluidaDentroPrazo},
      {"forçado em atraso vence as datas", TnStatus::osdConcluidaForaPrazo, QDateTime(vence, QTime(8, 0)), vence,
       TnStatus::osdConcluidaForaPrazo},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Gerador::StatusConcluido(c.Forcado, c.Agora, c.Vencimento), c.Esperado);
  }
}

// ---- the generator on a database -----------------------------------------------------------------------------------

class KivGeradorIndividualBanco : public TnTesteBanco {
protected:
  // The clock is fixed so that dates written by the generator can be compared exactly and due
  // dates around 10 March fall on a known side of it. User 7 is the one expected in the history
  // rows. The tests use the codes 44 and 77 as unknown users, so they must not be added here.
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(kAgora);
    nDMConexao().SetCodigoUsuarioLogado(7);
    Usuarios({"5, 'eva', 'Eva Souza'", "7, 'gil', 'Gil Lopes'", "9, 'ivo', 'Ivo Dias'", "12, 'lia', 'Lia Reis'"});
    AtividadesDasOcorrencias(QStringLiteral("Esporádica"));
  }

  // Runs the generator and returns its list; the flag of the legal due date in AExibir.
  static TnKivMovOcorrenciaIndividualRequestList Gerar(const TnKivMovOcorrenciasRequest& ARequest,
                                                       bool* AExibir = nullptr) {
    // The flag is a result of the run, so it is read after Executar. A caller that does not care
    // about it passes no pointer.
    Gerador g(ARequest);
    auto lista = g.Executar();
    if (AExibir) *AExibir = g.ExibirMsgDataLegal();
    return lista;
  }
};

TEST_P(KivGeradorIndividualBanco, CadaTipoDeMovimentacaoAlteraOQueDeve) {
  const QDateTime finalizada(QDate(2026, 3, 2), QTime(9, 0));
  // 1 open, due yesterday (late); 2 finished on time; 3 open ticket; 4 finished ticket with its state.
  Ocorrencia({.N = 1, .Legal = QDate(2026, 3, 9)});
  // The stored status is 1 for concluded in time and 2 for concluded late. This one was finished
  // on 2 March for a due date of 9 March, hence 1. Number 4 below was finished on the same day for
  // a due date of 1 March, hence 2.
  Ocorrencia({.N = 2, .Legal = QDate(2026, 3, 9), .Finalizacao = finalizada, .Status = 1});
  Ocorrencia({.N = 3, .Legal = QDate(2026, 3, 10), .IdChamado = "T-3", .StatusAtend = "1", .Complemento = "novo"});
  Ocorrencia({.N = 4, .Legal = QDate(2026, 3, 1), .Finalizacao = finalizada, .Status = 2, .IdChamado = "T-4",
              .StatusAtend = "2", .Complemento = "fim"});

  // The first fields are expected on the individual request, the ones after "history" on its
  // history row. They differ on purpose: the request can carry a help-desk state that the history
  // leaves out because the occurrence is no ticket.
  struct TnEsperado {
    int N;
    bool AlterarDataFinalizacao, DataFinalizacaoNull;
    bool AlterarStatus;
    TnStatus Status;
    bool AlterarReaberta;
    QString StatusAtendimento, ComplementoStatus;
    // history
    bool TemStatusDiferente;
    TnStatus StatusDiferente;
    QString HistStatusAtend, HistComplemento;
  };
  struct TnCaso {
    const char* Nome;
    TnTipo Tipo;
    // When set, the movement is only about the help-desk state: no case with it changes the
    // occurrence's own status, and the complement asked for does not reach the result.
    bool EhAtualizacaoStatus;
    std::vector<TnEsperado> Esperados;
  };
  const QString s = QStringLiteral("3"), c = QStringLiteral("aguardando");
  // The rows are filled by position, in the order of the fields of TnEsperado, so a new field
  // there shifts the values here. When finishing, 1 is late because it was due on the 9th, while
  // 3, due on the 10th, is in time. Both requests carry the help-desk state, but only 3 is a
  // ticket and has it in its history.
  const TnCaso casos[] = {
      {"concluir",
       TnTipo::mtFinalizada,
       false,
       {{1, true, false, true, TnStatus::osdConcluidaForaPrazo, false, s, c, false, {}, {}, {}},
        // already finished: only the finishing date; status and help-desk state kept
        {2, true, false, false, TnStatus::osdPadrao, false, {}, {}, false, {}, {}, {}},
        {3, true, false, true, TnStatus::osdConcluidaDentroPrazo, false, s, c, false, {}, s, c},
        {4, true, false, false, TnStatus::osdPadrao, false, {}, {}, false, {}, {}, {}}}},
      {"reabrir",
       TnTipo::mtReaberta,
       false,
       {{1, true, true, true, TnStatus::osdPadrao, true, s, c, false, {}, {}, {}},
        // stored 1, concluded today would be 2 (late): recorded as changed, to the default status
        {2, true, true, true, TnStatus::osdPadrao, true, s, c, true, TnStatus::osdPadrao, {}, {}},
        {3, true, true, true, TnStatus::osdPadrao, true, s, c, false, {}, s, c},
        // stored 2 and concluded today 2: nothing to record
        {4, true, true, true, TnStatus::osdPadrao, true, s, c, false, {}, s, c}}},
      {"nenhuma",
       TnTipo::mtNone,
       false,
       {{1, false, false, true, TnStatus::osdPadrao, false, s, c, false, {}, {}, {}},
        {2, false, false, false, TnStatus::osdPadrao, false, {}, {}, false, {}, {}, {}},
        {3, false, false, true, TnStatus::osdPadrao, false, s, c, false, {}, s, c},
        {4, false, false, false, TnStatus::osdPadrao, false, {}, {}, false, {}, {}, {}}}},
      {"só o status do atendimento",
       TnTipo::mtNone,
       true,
       {{1, false, false, false, TnStatus::osdPadrao, false, s, {}, false, {}, {}, {}},
        {2, false, false, false, TnStatus::osdPadrao, false, s, {}, false, {}, {}, {}},
        {3, false, false, false, TnStatus::osdPadrao, false, s, {}, false, {}, s, {}},
        // the stored state changes even on a finished ticket; the complement differs from the stored one
        {4, false, false, false, TnStatus::osdPadrao, false, s, {}, false, {}, s, {}}}},
  };
  for (const TnCaso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    // All kinds of movement run over the same four stored occurrences, so the expected values hold
    // only as long as Gerar reads and does not write.
    TnKivMovOcorrenciasRequest req = Pedido({1, 2, 3, 4}, caso.Tipo);
    req.StatusAtendimento = s;
    req.ComplementoStatus = c;
    req.EhAtualizacaoStatus = caso.EhAtualizacaoStatus;
    const auto lista = Gerar(req);
    ASSERT_EQ(lista.size(), 4u);
    for (const TnEsperado& e : caso.Esperados) {
      SCOPED_TRACE(e.N);
      const TnKivMovOcorrenciaIndividualRequest* r = nullptr;
      // Looked up by id, so that this test does not depend on the order of the list. The pointer
      // is borrowed from the list, which lives until the end of this case.
      for (const auto& x : lista)
        if (x->Id == IdOcorrencia(e.N)) r = x.get();
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->AlterarEditada && r->Editada);
      EXPECT_EQ(r->AlterarDataFinalizacao, e.AlterarDataFinalizacao);
      EXPECT_EQ(r->DataFinalizacaoNull, e.DataFinalizacaoNull);
      // Reopening sets both flags, which means that the date is to be cleared, so there is no date
      // to compare. Only finishing carries the fixed time.
      if (r->AlterarDataFinalizacao && !r->DataFinalizacaoNull) {
        EXPECT_EQ(r->DataFinalizacao, kAgora);
      }
      EXPECT_EQ(r->AlterarStatus, e.AlterarStatus);
      // Compared even when the status is not to be changed. It must then still hold the default
      // value, so that no leftover status travels with the request.
      EXPECT_EQ(r->Status, e.Status);
      EXPECT_EQ(r->AlterarReaberta, e.AlterarReaberta);
      // The value is expected to equal its flag: a reopened occurrence is marked as such, and no
      // kind of movement here asks for the mark to be taken off.
      EXPECT_EQ(r->Reaberta, e.AlterarReaberta);
      EXPECT_EQ(r->StatusAtendimento, e.StatusAtendimento);
      EXPECT_EQ(r->ComplementoStatus, e.ComplementoStatus);
      ASSERT_TRUE(r->Historico);
      const TnKivOcorrenciaHistorico& h = *r->Historico;
      EXPECT_EQ(h.AtividadeOcorrenciaId, IdOcorrencia(e.N));
      EXPECT_EQ(h.MovimentacaoTipo, caso.Tipo);
      EXPECT_EQ(h.DataAtualizacao, kAgora);
      EXPECT_EQ(h.UsuarioId, 7);
      // The next value is compared without looking at this flag, so a request that records no
      // different status must also leave it at the zero value that {} stands for in the table.
      EXPECT_EQ(h.TemStatusDiferente, e.TemStatusDiferente);
      EXPECT_EQ(h.StatusDiferente, e.StatusDiferente);
      EXPECT_EQ(h.StatusAtendimento, e.HistStatusAtend);
      EXPECT_EQ(h.ComplementoStatus, e.HistComplemento);
      // Never empty: every moved occurrence gets its history row.
      EXPECT_EQ(h.AtualizacaoCheckList, QString());
      EXPECT_FALSE(h.EhVazio());
    }
  }
}

TEST_P(KivGeradorIndividualBanco, StatusConcluidoRegistradoQuandoDifereDoGuardado) {
  // Finishing an open occurrence whose stored STATUS is non-zero (forced earlier) records the new status.
  Ocorrencia({.N = 1, .Legal = QDate(2026, 3, 9), .Status = 1});  // would be late now: 2
  Ocorrencia({.N = 2, .Legal = QDate(2026, 3, 9), .Status = 2});  // the same: nothing recorded
  Ocorrencia({.N = 3, .Legal = QDate(2026, 3, 9)});               // stored 0: nothing recorded
  TnKivMovOcorrenciasRequest req = Pedido({1, 2, 3}, TnTipo::mtFinalizada);
  const auto lista = Gerar(req);
  ASSERT_EQ(lista.size(), 3u);
  for (const auto& r : lista) {
    // Taking the base off the id gives back the small number used in the test, which makes a
    // failure easier to trace.
    SCOPED_TRACE(r->Id - kOc);
    EXPECT_EQ(r->Status, TnStatus::osdConcluidaForaPrazo);
    // All three become late (2). Number 1 held 1, which differs, so its history records the
    // change. Number 2 already held 2, and number 3 held 0, which does not count as an earlier
    // conclusion.
    EXPECT_EQ(r->Historico->TemStatusDiferente, r->Id == IdOcorrencia(1));
    if (r->Id == IdOcorrencia(1)) {
      EXPECT_EQ(r->Historico->StatusDiferente, TnStatus::osdConcluidaForaPrazo);
    }
  }
}

TEST_P(KivGeradorIndividualBanco, ChecklistTextoDaMudanca) {
  Ocorrencia({.N = 1});
  Checklist(1, {{2, true}, {3, false}, {5, false}, {8, true}});
  Ocorrencia({.N = 2});
  Checklist(2, {{1, true}, {4, true}});
  Ocorrencia({.N = 3});  // no checklist at all
  struct TnCaso {
    const char* Nome;
    QList<int> Marcados;
    QString Texto1, Texto2, Texto3;
  };
  // The list is the full set wanted, not a list of changes. For the first occurrence, with 2 and 8
  // ticked, {5, 8, 3} adds 3 and 5, leaves 8 unmentioned and drops 2: 3=t;5=t;2=f. The second one
  // has none of these items, so it loses its ticks on 1 and 4. Codes an occurrence does not have,
  // such as 99, leave no trace in its text.
  const TnCaso casos[] = {
      {"marca 3 e 5, desmarca 2", {5, 8, 3}, "3=t;5=t;2=f", "1=f;4=f", ""},
      {"exatamente os já marcados", {8, 2}, "", "1=f;4=f", ""},
      {"nenhum marcado", {}, "2=f;8=f", "1=f;4=f", ""},
      {"itens que a ocorrência não tem não contam", {1, 4, 99}, "2=f;8=f", "", ""},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivMovOcorrenciasRequest req = Pedido({1, 2, 3}, TnTipo::mtNone);
    req.AlterarChecklist = true;
    req.CheckListItensMarcados = c.Marcados;
    const auto lista = Gerar(req);
    ASSERT_EQ(lista.size(), 3u);
    for (const auto& r : lista) {
      EXPECT_TRUE(r->AlterarChecklistItensMarcados);
      // The request keeps the list as asked, in the same order and with codes the occurrence
      // lacks. Only the history text is worked out per occurrence.
      EXPECT_EQ(r->ChecklistMarcados, c.Marcados);
    }
    // Collected by id first, so that each text is compared with the right occurrence whatever its
    // place in the list.
    QHash<qint64, QString> textos;
    for (const auto& r : lista) textos[r->Id] = r->Historico->AtualizacaoCheckList;
    EXPECT_EQ(textos[IdOcorrencia(1)], c.Texto1);
    EXPECT_EQ(textos[IdOcorrencia(2)], c.Texto2);
    EXPECT_EQ(textos[IdOcorrencia(3)], c.Texto3);
  }
  // Without the checklist in the movement nothing is marked and the text stays empty.
  const auto lista = Gerar(Pedido({1}, TnTipo::mtNone));
  EXPECT_FALSE(lista[0]->AlterarChecklistItensMarcados);
  EXPECT_EQ(lista[0]->Historico->AtualizacaoCheckList, QString());
}

TEST_P(KivGeradorIndividualBanco, ResponsaveisIncluidosRemovidosENomeados) {
  Ocorrencia({.N = 1});
  Responsaveis(1, {9, 12});
  Ocorrencia({.N = 2});  // nobody responsible
  Ocorrencia({.N = 3});
  Responsaveis(3, {5, 44});  // 44 is no user: neither shown nor unlinked
  TnKivMovOcorrenciasRequest req = Pedido({1, 2, 3}, TnTipo::mtNone);
  req.AlterarResponsaveis = true;
  req.Responsaveis = {5, 77, 9, 5};  // 77 is no user; 5 asked twice
  const auto lista = Gerar(req);
  ASSERT_EQ(lista.size(), 3u);
  struct TnEsperado {
    QList<int> Incluidos, Excluidos;
    QString Marcados, Desmarcados;
  };
  // The known users asked for are 5 and 9. The first occurrence has 9 and 12, so 5 comes in, 12
  // goes out and 9 is not mentioned. The third has 5 already and only gains 9. The history shows
  // the short user names instead of the codes.
  const QHash<qint64, TnEsperado> esperados{
      {IdOcorrencia(1), {{5}, {12}, "eva", "lia"}},
      {IdOcorrencia(2), {{5, 9}, {}, "eva, ivo", ""}},
      {IdOcorrencia(3), {{9}, {}, "ivo", ""}},
  };
  for (const auto& r : lista) {
    SCOPED_TRACE(r->Id - kOc);
    // On a const QHash this operator returns a copy, and binding it to a const reference keeps
    // that copy alive until the end of the loop body.
    const TnEsperado& e = esperados[r->Id];
    EXPECT_TRUE(r->AlterarResponsaveis);
    EXPECT_EQ(r->ResponsaveisStr, QStringLiteral("5,77,9,5"));  // the column keeps what was asked
    EXPECT_EQ(r->ResponsaveisIncluidos, e.Incluidos);
    EXPECT_EQ(r->ResponsaveisExcluidos, e.Excluidos);
    EXPECT_EQ(r->Historico->ResponsaveisMarcados, e.Marcados);
    EXPECT_EQ(r->Historico->ResponsaveisDesmarcados, e.Desmarcados);
  }
  // Without the responsible users in the movement nothing of them changes.
  const auto sem = Gerar(Pedido({1}, TnTipo::mtNone));
  EXPECT_FALSE(sem[0]->AlterarResponsaveis);
  EXPECT_TRUE(sem[0]->ResponsaveisExcluidos.isEmpty());
  // Removing everybody: the current ones in code order.
  TnKivMovOcorrenciasRequest vazio = Pedido({1}, TnTipo::mtNone);
  // The flag tells two empty lists apart: with it, an empty list means that nobody stays
  // responsible; without it, as in the request before, the responsible users are left alone.
  vazio.AlterarResponsaveis = true;
  const auto nenhum = Gerar(vazio);
  // The brackets around the list are needed because the macro would otherwise take the comma
  // inside the braces as the start of another argument.
  EXPECT_EQ(nenhum[0]->ResponsaveisExcluidos, (QList<int>{9, 12}));
  EXPECT_EQ(nenhum[0]->ResponsaveisStr, QString());
  EXPECT_EQ(nenhum[0]->Historico->ResponsaveisDesmarcados, QStringLiteral("ivo, lia"));
}

TEST_P(KivGeradorIndividualBanco, ArquivosIncluidosEExcluidos) {
  Ocorrencia({.N = 1});
  Ocorrencia({.N = 2});
  // The stored files have the ids 70 and 60, and the request names 70 first. Names fetched in
  // ascending id order would therefore come out the wrong way round in the history.
  Exec("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (70, 'velho.pdf', " +
       Literal(QByteArray("x")) + ", '1 bytes', " + Literal(kAgora) + ", 1)");
  Exec("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (60, 'antigo.txt', " +
       Literal(QByteArray("y")) + ", '1 bytes', " + Literal(kAgora) + ", 1)");
  TnKivMovOcorrenciasRequest req = Pedido({1, 2}, TnTipo::mtNone);
  req.ArquivosIncluidos = {QStringLiteral("/tmp/a/guia.pdf"), QStringLiteral("/tmp/b/recibo.xml")};
  req.ArquivosExcluidos = {70, 99, 60};  // 99 is no stored file
  const auto lista = Gerar(req);
  ASSERT_EQ(lista.size(), 2u);
  for (const auto& r : lista) {
    ASSERT_EQ(r->ArquivosIncluidos.size(), 2u);
    EXPECT_EQ(r->ArquivosIncluidos[1]->PathInserir, QStringLiteral("/tmp/b/recibo.xml"));
    // The unknown id 99 stays among the files to delete, so 60 is still at position 2, but it has
    // no name to show and leaves no gap in the history text.
    ASSERT_EQ(r->ArquivosExcluidos.size(), 3u);
    EXPECT_EQ(r->ArquivosExcluidos[2]->Id, 60);
    // The history keeps only the file names, while the request above keeps the full path needed to
    // read the file. Names are joined by a bare comma, unlike the user names, which have a space
    // after it.
    EXPECT_EQ(r->Historico->ArquivosIncluidos, QStringLiteral("guia.pdf,recibo.xml"));
    EXPECT_EQ(r->Historico->ArquivosExcluidos, QStringLiteral("velho.pdf,antigo.txt"));  // the request's order
  }
}

TEST_P(KivGeradorIndividualBanco, VencimentoLegalSoDeOcorrenciaEsporadica) {
  // The three differ in their activity: 5001 exists but is not sporadic, 5002 is sporadic and 5999
  // does not exist. Only this first one has an internal due date, so it alone can show an old
  // value for it.
  Ocorrencia({.N = 1, .Atividade = 5001, .Legal = QDate(2026, 3, 20), .Interno = QDate(2026, 3, 18)});
  Ocorrencia({.N = 2, .Atividade = 5002, .Legal = QDate(2026, 3, 21)});
  Ocorrencia({.N = 3, .Atividade = 5999, .Legal = QDate(2026, 3, 22)});  // its activity is gone: not sporadic
  const QDateTime novoLegal(QDate(2026, 4, 1), QTime(0, 0)), novoInterno(QDate(2026, 3, 30), QTime(0, 0));

  TnKivMovOcorrenciasRequest req = Pedido({1, 2, 3}, TnTipo::mtNone);
  req.DataVenctoLegal = novoLegal;
  req.DataVenctoInterno = novoInterno;
  bool exibir = false;
  const auto lista = Gerar(req, &exibir);
  // One occurrence that cannot take the new legal date is enough to set the flag, even though
  // number 2 in the same request does take it.
  EXPECT_TRUE(exibir);
  ASSERT_EQ(lista.size(), 3u);
  for (const auto& r : lista) {
    SCOPED_TRACE(r->Id - kOc);
    const bool esporadica = r->Id == IdOcorrencia(2);
    // An occurrence that is not sporadic gets a null date, meaning no change, instead of an error.
    // The internal date has no such limit and goes to all three.
    EXPECT_EQ(r->DataVenctoLegal, esporadica ? TnNullableDateTime(novoLegal) : TnNullableDateTime());
    EXPECT_EQ(r->DataVenctoInterno, TnNullableDateTime(novoInterno));
    EXPECT_EQ(r->Historico->DataVenctoLegal, r->DataVenctoLegal);
    EXPECT_EQ(r->Historico->DataVenctoInterno, TnNullableDateTime(novoInterno));
  }
  for (const auto& r : lista)
    if (r->Id == IdOcorrencia(1)) {
      // The old values are those stored before the movement. Number 1 records its old legal date
      // although its legal date is not changed.
      EXPECT_EQ(r->Historico->DataVenctoLegalOld.Data(), QDate(2026, 3, 20));
      EXPECT_EQ(r->Historico->DataVenctoInternoOld.Data(), QDate(2026, 3, 18));
    } else if (r->Id == IdOcorrencia(2)) {
      // There was no internal date before, so the old value is null and not some default date.
      EXPECT_TRUE(r->Historico->DataVenctoInternoOld.IsNull());
    }

  // Only sporadic occurrences asked: no message.
  req = Pedido({2}, TnTipo::mtNone);
  req.DataVenctoLegal = novoLegal;
  // The variable still holds true from the run above, so false here shows that the flag was worked
  // out again for this request.
  Gerar(req, &exibir);
  EXPECT_FALSE(exibir);
}

TEST_P(KivGeradorIndividualBanco, ColunasDeAtendimentoSoParaChamados) {
  Ocorrencia({.N = 1});
  Ocorrencia({.N = 2, .IdChamado = "T-2", .StatusAtend = "0"});
  TnKivMovOcorrenciasRequest req = Pedido({1, 2}, TnTipo::mtNone);
  req.Notas = QStringLiteral("retorno ao cliente");
  req.EhComentarioVexta = true;
  req.StatusAtendimento = QStringLiteral("4");
  req.ComplementoStatus = QStringLiteral("aguardando");
  req.NomeUsuarioCliente = QStringLiteral("Maria");
  const auto lista = Gerar(req);
  ASSERT_EQ(lista.size(), 2u);
  for (const auto& r : lista) {
    // The second occurrence has a ticket id and the first has none, and that alone decides which
    // history columns are filled.
    const bool chamado = r->Id == IdOcorrencia(2);
    SCOPED_TRACE(chamado);
    EXPECT_EQ(r->IdChamado, chamado ? QStringLiteral("T-2") : QString());
    // The individual request carries what was asked; the portal post picks the tickets.
    EXPECT_TRUE(r->EhComentarioVexta);
    EXPECT_EQ(r->Nota, QStringLiteral("retorno ao cliente"));
    const TnKivOcorrenciaHistorico& h = *r->Historico;
    EXPECT_EQ(h.Nota, QStringLiteral("retorno ao cliente"));
    // The note above goes to both histories, but the help-desk columns stay empty for an
    // occurrence without a ticket, although its request carries the same values.
    EXPECT_EQ(h.EhComentarioVexta, chamado);
    EXPECT_EQ(h.StatusAtendimento, chamado ? QStringLiteral("4") : QString());
    EXPECT_EQ(h.ComplementoStatus, chamado ? QStringLiteral("aguardando") : QString());
    EXPECT_EQ(h.NomeUsuarioCliente, chamado ? QStringLiteral("Maria") : QString());
  }
}

TEST_P(KivGeradorIndividualBanco, IdsRemovidosNaoGeramPedido) {
  Ocorrencia({.N = 1});
  Ocorrencia({.N = 3});
  // Number 2 was never stored, and 3 is asked for twice. The missing one is skipped without an
  // error, so the caller cannot expect one result per id asked for.
  const auto lista = Gerar(Pedido({1, 2, 3, 3}, TnTipo::mtFinalizada));
  ASSERT_EQ(lista.size(), 2u);  // one per row found; a repeated id is one row
  QList<qint64> ids;
  // Sorted because this part is only about which occurrences come back. The order is checked
  // separately below.
  for (const auto& r : lista) ids << r->Id;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (QList<qint64>{IdOcorrencia(1), IdOcorrencia(3)}));
  // An empty request gives an empty list and does not fail on a query without ids.
  EXPECT_TRUE(Gerar(Pedido({}, TnTipo::mtFinalizada)).empty());

  // In the order asked for, whatever order the database reads them in, and for a list of any length.
  const auto idsDe = [](const TnKivMovOcorrenciaIndividualRequestList& ALista) {
    QList<qint64> r;
    for (const auto& i : ALista) r << i->Id;
    return r;
  };
  // The result follows the request, not the ids: 3 comes before 1, and 2 simply falls out.
  EXPECT_EQ(idsDe(Gerar(Pedido({3, 2, 1}, TnTipo::mtFinalizada))), (QList<qint64>{IdOcorrencia(3), IdOcorrencia(1)}));
  // More than a hundred ids with one repeated far from its first place: each row once, where first asked for.
  QList<int> media{3};
  for (int n = 150; n >= 1; --n) media << n;
  EXPECT_EQ(idsDe(Gerar(Pedido(media, TnTipo::mtFinalizada))), (QList<qint64>{IdOcorrencia(3), IdOcorrencia(1)}));
  // Counts down from 1500 to 1 without repeats. Only 3 and 1 are stored, so they must come back in
  // that order even if a list of this length is read in several pieces.
  QList<int> longa;
  for (int n = 1500; n >= 2; --n) longa << n;
  longa << 1;
  EXPECT_EQ(idsDe(Gerar(Pedido(longa, TnTipo::mtFinalizada))), (QList<qint64>{IdOcorrencia(3), IdOcorrencia(1)}));
}

// The tests declared with TEST_P above need this instantiation to run. The plain TEST cases at the
// top of the file use no database and do not depend on it.
KIV_TESTE_BANCO(KivGeradorIndividualBanco);

}  // namespace
