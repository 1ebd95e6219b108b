// The model types: the ordinals the tables store, the defaults the loaders and movements rely on, the checklist
// JSON an occurrence starts from (and that it follows an edited checklist), the history entry's emptiness rule,
// the column cuts of a sporadic request, the configuration tree, and the nullable date.
#include "core/nException_U.h"
#include "core/nNullable_U.h"
#include "model/nKivModels_U.h"

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>

namespace {

// ---- byte enumerations: columns hold the ordinal, so a reordered member would silently change stored data

template <class E>
constexpr int Ord(E AValor) {
  // Stops the build if an enumeration is declared with any underlying type other than quint8, so
  // every type passed through Ord below is held to one byte.
  static_assert(std::is_same_v<std::underlying_type_t<E>, quint8>, "byte enumeration");
  return static_cast<int>(AValor);
}

// Membro is only the text printed on failure; Ordinal is what the code has now and Esperado what
// the stored rows count on.
struct TnCasoOrdinal {
  const char* Membro;
  int Ordinal;
  int Esperado;
};

TEST(ModelsEnumeracoes, OrdinaisGravadosNasColunas) {
  // New members belong at the end of their enumeration, with a new line here. Inserting one before
  // tsvPosterga, for example, would move it from 1 to 2, and rows already stored with 1 would read
  // as something else.
  const TnCasoOrdinal casos[] = {
      {"tprTodosDias", Ord(TnKivTipoPeriodicidade::tprTodosDias), 0},
      {"tprIntervaloDias", Ord(TnKivTipoPeriodicidade::tprIntervaloDias), 1},
      {"tprSemanal", Ord(TnKivTipoPeriodicidade::tprSemanal), 2},
      {"tprFaixaDias", Ord(TnKivTipoPeriodicidade::tprFaixaDias), 3},
      {"tprEmDiaEspecifico", Ord(TnKivTipoPeriodicidade::tprEmDiaEspecifico), 4},
      {"tprEmDiaUtilEspecifico", Ord(TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico), 5},
      {"tsvAntecipa", Ord(TnKivStatusVencimento::tsvAntecipa), 0},
      {"tsvPosterga", Ord(TnKivStatusVencimento::tsvPosterga), 1},
      {"tsvNenhum", Ord(TnKivStatusVencimento::tsvNenhum), 2},
      {"mtFinalizada", Ord(TnKivMovimentacaoTipo::mtFinalizada), 0},
      {"mtReaberta", Ord(TnKivMovimentacaoTipo::mtReaberta), 1},
      {"mtNone", Ord(TnKivMovimentacaoTipo::mtNone), 2},
      {"osdPadrao", Ord(TnKivOcorrenciaStatusForcado::osdPadrao), 0},
      {"osdConcluidaDentroPrazo", Ord(TnKivOcorrenciaStatusForcado::osdConcluidaDentroPrazo), 1},
      {"osdConcluidaForaPrazo", Ord(TnKivOcorrenciaStatusForcado::osdConcluidaForaPrazo), 2},
      {"isPendente", Ord(TnAgendaItemStatus::isPendente), 0},
      {"isEmAtraso", Ord(TnAgendaItemStatus::isEmAtraso), 1},
      {"isConcluidaNoPrazo", Ord(TnAgendaItemStatus::isConcluidaNoPrazo), 2},
      {"isConcluidaEmAtraso", Ord(TnAgendaItemStatus::isConcluidaEmAtraso), 3},
      {"isNaoInformado", Ord(TnAgendaItemOrigemOcorrencia::isNaoInformado), 0},
      {"isKIVO", Ord(TnAgendaItemOrigemOcorrencia::isKIVO), 1},
      {"isVEXTA", Ord(TnAgendaItemOrigemOcorrencia::isVEXTA), 2},
      {"tdcDiaUtil", Ord(TnKivAgendaTipoDiaCalendario::tdcDiaUtil), 0},
      {"tdcDiaComVencimento", Ord(TnKivAgendaTipoDiaCalendario::tdcDiaComVencimento), 1},
      {"tdcDiaInvalido", Ord(TnKivAgendaTipoDiaCalendario::tdcDiaInvalido), 2},
      {"agendaFiltroDataVencimento", Ord(TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento), 0},
      {"agendaFiltroVencimentoProximosXDias", Ord(TnKivAgendaFiltroDataTipo::agendaFiltroVencimentoProximosXDias), 1},
      {"agendaFiltroCompetencia", Ord(TnKivAgendaFiltroDataTipo::agendaFiltroCompetencia), 2},
      {"agendaFiltroDataAberturaAtendimento", Ord(TnKivAgendaFiltroDataTipo::agendaFiltroDataAberturaAtendimento), 3},
      {"agendaFiltroDataConclusaoAtendimento", Ord(TnKivAgendaFiltroDataTipo::agendaFiltroDataConclusaoAtendimento), 4},
      {"DataVencimentoLegal", Ord(TnKivAgendaFiltroDataTipo::DataVencimentoLegal), 5},
      {"DataVencimentoInterno", Ord(TnKivAgendaFiltroDataTipo::DataVencimentoInterno), 6},
  };
  // A failure does not stop the loop, so one run names every member that moved.
  for (const auto& c : casos) EXPECT_EQ(c.Ordinal, c.Esperado) << c.Membro;
}

// ---- defaults: loaders fill only what the row holds and movements rely on the rest being "nothing"

TEST(ModelsPadroes, AtividadeNovaNaoTemNada) {
  const TnKivAtividade a;
  EXPECT_EQ(a.Id, 0);
  EXPECT_EQ(a.OwnerId, 0);
  EXPECT_EQ(a.Periodicidade, nullptr);
  EXPECT_TRUE(a.Responsaveis.isEmpty());
  EXPECT_TRUE(a.ResponsaveisNomes.isEmpty());
  EXPECT_TRUE(a.Checklists.empty());
  EXPECT_TRUE(a.Arquivos.isEmpty());
  // The five flags are checked in one expression; a failure says that one of them is set but not
  // which.
  EXPECT_FALSE(a.Esporadico || a.TemAPartirDe || a.TemEncerraseEm || a.IsSaturdayWorkingDay ||
               a.TemDataFinalUltimaGeracao);
  EXPECT_FALSE(a.APartirDe.isValid());
  EXPECT_FALSE(a.EncerraseEm.isValid());
  // The default is the member with ordinal 0, tsvAntecipa, and not tsvNenhum. An activity whose
  // row lacks the column therefore does have a due-date rule.
  EXPECT_EQ(a.StatusVencimento, TnKivStatusVencimento::tsvAntecipa);
}

TEST(ModelsPadroes, ObjetosDaArvoreComecamVazios) {
  const TnKivFluxo f;
  EXPECT_TRUE(f.EncerraseEm.IsNull());
  // A new flow has no department. CdsToFluxo makes one even for a null column, so a null pointer
  // here means the flow was not loaded that way.
  EXPECT_EQ(f.Departamento, nullptr);
  EXPECT_TRUE(f.Atividades.empty());

  const TnConfEmpresa c;
  EXPECT_EQ(c.Empresa, nullptr);
  EXPECT_EQ(c.Procedimento, nullptr);
  EXPECT_FALSE(c.TemDataDesativacao);

  const TnKivConfiguracaoEscritorio e;
  EXPECT_EQ(e.TabelaFeriados, nullptr);
  EXPECT_FALSE(e.BaixasAutomaticas);
  EXPECT_FALSE(e.ConfVexta.Integrar);

  const TnKivArquivo arq;
  EXPECT_EQ(arq.Usuario, nullptr);
  EXPECT_FALSE(arq.Data.isValid());
}

TEST(ModelsPadroes, PedidoDeMovimentacaoSemDatasNovas) {
  const TnKivMovOcorrenciasRequest r;
  // A new request finishes occurrences: the default is mtFinalizada, ordinal 0, and not mtNone. A
  // caller that wants another movement, or none, has to set it.
  EXPECT_EQ(r.MovimentacaoTipo, TnKivMovimentacaoTipo::mtFinalizada);
  EXPECT_EQ(r.ManutencaoStatus, TnKivOcorrenciaStatusForcado::osdPadrao);
  // Null stands for "no new date", so a request left as it is carries no change of either due
  // date.
  EXPECT_TRUE(r.DataVenctoLegal.IsNull());
  EXPECT_TRUE(r.DataVenctoInterno.IsNull());
  EXPECT_FALSE(r.AcaoProgresso);

  const TnKivMovOcorrenciaIndividualRequest i;
  EXPECT_EQ(i.Historico, nullptr);
  EXPECT_TRUE(i.ArquivosIncluidos.empty());
  EXPECT_TRUE(i.DataVenctoLegal.IsNull());
}

// ---- checklist JSON

TnKivAtividadeCheckListItem Item(int AId, const QString& ANome, int AOrdem) {
  // Id and Ordem are filled although the JSON leaves both out; the expected texts below prove that
  // they do not leak into it.
  TnKivAtividadeCheckListItem item;
  item.Id = AId;
  item.Nome = ANome;
  item.Ordem = AOrdem;
  return item;
}

struct TnCasoJson {
  const char* Caso;
  std::vector<TnKivAtividadeCheckListItem> Itens;
  QString Esperado;
};

TEST(ModelsCheckListJson, TextoExato) {
  // The text is compared character by character. Each item carries the strings "0" and "false", no
  // spaces inside the braces, and a comma with a space between items. The expected values are raw
  // strings, so \" and \n there are two characters each, while in the item names they are one.
  const TnCasoJson casos[] = {
      {"sem itens", {}, QStringLiteral("[]")},
      {"dois itens, id do catalogo nao vai",
       {Item(7, QStringLiteral("A"), 1), Item(9, QStringLiteral("B"), 2)},
       QStringLiteral(R"([{"Id":"0","Checked":"false","Nome":"A"}, {"Id":"0","Checked":"false","Nome":"B"}])")},
      {"acentos como estao, aspas e barra escapadas",
       {Item(1, QStringLiteral("Conferir \"GUIA\" de apuração\\ICMS"), 1)},
       QStringLiteral(R"([{"Id":"0","Checked":"false","Nome":"Conferir \"GUIA\" de apuração\\ICMS"}])")},
      {"quebra de linha e tabulacao", {Item(1, QStringLiteral("a\nb\tc"), 1)},
       QStringLiteral(R"([{"Id":"0","Checked":"false","Nome":"a\nb\tc"}])")},
  };
  for (const auto& c : casos) EXPECT_EQ(NkivModels::MontarCheckListJson(c.Itens), c.Esperado) << c.Caso;
}

// The JSON must follow the list as it is at each call: filled, edited and emptied.
TEST(ModelsCheckListJson, AtividadeSegueChecklistEditado) {
  TnKivAtividade a;
  EXPECT_EQ(a.CheckListJson(), QStringLiteral("[]"));

  a.Checklists.push_back(Item(0, QStringLiteral("Conferir"), 1));
  EXPECT_EQ(a.CheckListJson(), QStringLiteral(R"([{"Id":"0","Checked":"false","Nome":"Conferir"}])"));

  // An edit in place keeps the number of items at one. A text kept from the earlier call and
  // renewed only when the size changes would still say "Conferir".
  a.Checklists[0].Nome = QStringLiteral("Transmitir");
  EXPECT_EQ(a.CheckListJson(), QStringLiteral(R"([{"Id":"0","Checked":"false","Nome":"Transmitir"}])"));

  a.Checklists.clear();
  EXPECT_EQ(a.CheckListJson(), QStringLiteral("[]"));
}

TEST(ModelsCheckListJson, AtividadeMovidaLevaOChecklist) {
  TnKivAtividade a;
  a.Checklists.push_back(Item(0, QStringLiteral("X"), 1));
  (void)a.CheckListJson();
  // The JSON was asked for before the move, so any text remembered from then holds only X. After Y
  // is added to the new object, its JSON must equal one built afresh from both items.
  TnKivAtividade b = std::move(a);
  b.Checklists.push_back(Item(0, QStringLiteral("Y"), 2));
  EXPECT_EQ(b.CheckListJson(), NkivModels::MontarCheckListJson(b.Checklists));
}

// ---- history entry

TnKivOcorrenciaHistorico HistoricoVazio() {
  // An entry that counts as empty has to be prepared, as a default one does not. The spaces around
  // [] and the blank note and names are there because EhVazio must ignore surrounding blanks.
  TnKivOcorrenciaHistorico h;
  h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
  h.AtualizacaoCheckList = QStringLiteral("  []  ");
  h.Nota = QStringLiteral("   ");
  h.ResponsaveisMarcados = QStringLiteral(" ");
  return h;
}

TEST(ModelsHistorico, EhVazio) {
  // Either default is enough to make the entry non-empty: mtFinalizada counts as a movement, and
  // an empty checklist text is not the same as []. Both also appear alone in the cases below.
  EXPECT_FALSE(TnKivOcorrenciaHistorico().EhVazio()) << "novo: tipo finalizada e checklist \"\"";
  EXPECT_TRUE(HistoricoVazio().EhVazio());

  struct TnCaso {
    const char* Caso;
    std::function<void(TnKivOcorrenciaHistorico&)> Alterar;
  };
  // Each case changes a single member of an otherwise empty entry, so a member that EhVazio
  // forgets to look at fails under its own name. A new member that should count needs a case here.
  const TnCaso casos[] = {
      {"reaberta", [](auto& h) { h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtReaberta; }},
      {"finalizada", [](auto& h) { h.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada; }},
      {"nota", [](auto& h) { h.Nota = QStringLiteral("ok"); }},
      {"checklist vazio em vez de []", [](auto& h) { h.AtualizacaoCheckList.clear(); }},
      {"checklist alterado", [](auto& h) { h.AtualizacaoCheckList = QStringLiteral("3=t"); }},
      {"responsavel marcado", [](auto& h) { h.ResponsaveisMarcados = QStringLiteral("ana"); }},
      {"responsavel desmarcado", [](auto& h) { h.ResponsaveisDesmarcados = QStringLiteral("rui"); }},
      {"status de atendimento", [](auto& h) { h.StatusAtendimento = QStringLiteral("2"); }},
      {"arquivo incluido", [](auto& h) { h.ArquivosIncluidos = QStringLiteral("a.pdf"); }},
      {"arquivo excluido", [](auto& h) { h.ArquivosExcluidos = QStringLiteral("b.pdf"); }},
      {"status forcado", [](auto& h) { h.TemStatusDiferente = true; }},
  };
  for (const auto& c : casos) {
    // Built again for each case; otherwise the first change would keep the entry non-empty and
    // hide the later ones.
    TnKivOcorrenciaHistorico h = HistoricoVazio();
    c.Alterar(h);
    EXPECT_FALSE(h.EhVazio()) << c.Caso;
  }
}

// ---- sporadic request

TEST(ModelsEsporadicas, AjustarValoresCortaNasLargurasDasColunas) {
  TnKivGeradorOcorrenciasEsporadicasRequest r;
  // The texts are longer than their limits: 300 against 255, 101 against 100, 4001 against 4000.
  // The file name has 252 + 4 = 256 characters, one over its 255.
  r.VextaAssunto = QString(300, u'a');
  r.VextaUsuarioAbertura = QString(101, u'u');
  r.Informacoes = QString(4001, u'i');
  r.VextaArquivoNome = QString(252, u'n') + QStringLiteral(".pdf");  // 256
  r.AjustarValores();
  EXPECT_EQ(r.VextaAssunto.size(), 255);
  EXPECT_EQ(r.VextaUsuarioAbertura.size(), 100);
  EXPECT_EQ(r.Informacoes, QString(4000, u'i'));
  EXPECT_EQ(r.VextaArquivoNome.size(), 255);
  // The cut comes out of the stem, not the end: 251 letters plus ".pdf" make 255, and the file
  // keeps its type.
  EXPECT_TRUE(r.VextaArquivoNome.endsWith(QStringLiteral(".pdf")));

  TnKivGeradorOcorrenciasEsporadicasRequest curto;
  // Exactly at the limit, with no extension: the name must come back whole, which guards against
  // cutting one too early.
  curto.VextaArquivoNome = QString(255, u'n');
  curto.Informacoes = QStringLiteral("nota");
  curto.AjustarValores();
  EXPECT_EQ(curto.VextaArquivoNome, QString(255, u'n'));
  EXPECT_EQ(curto.Informacoes, QStringLiteral("nota"));
}

TEST(ModelsEsporadicas, TruncarNomeArquivo) {
  struct TnCaso {
    const char* Caso;
    QString Nome;
    int Maximo;
    QString Esperado;
  };
  const QString rosto = QStringLiteral("\U0001F600");  // one character, two UTF-16 units
  // With limit 10, ".pdf" takes 4 and leaves 6 for the stem: "relato.pdf". An extension that does
  // not fit, or a dot in first place, gives a plain cut from the left. In the last case the name
  // has 8 units and the limit is 7; ".txt" leaves 3, which would keep half of the two-unit
  // character, so that half is dropped too and the result has only 6.
  const TnCaso casos[] = {
      {"cabe", QStringLiteral("relatorio.pdf"), 20, QStringLiteral("relatorio.pdf")},
      {"mantem extensao", QStringLiteral("relatorio.pdf"), 10, QStringLiteral("relato.pdf")},
      {"sem extensao", QStringLiteral("relatorio"), 5, QStringLiteral("relat")},
      {"extensao maior que o limite", QStringLiteral("a.extensaolonga"), 6, QStringLiteral("a.exte")},
      {"ponto no inicio nao e extensao", QStringLiteral(".configuracao"), 4, QStringLiteral(".con")},
      {"nao parte par substituto", QStringLiteral("ab") + rosto + QStringLiteral(".txt"), 7,
       QStringLiteral("ab.txt")},
  };
  for (const auto& c : casos) EXPECT_EQ(NkivModels::TruncarNomeArquivo(c.Nome, c.Maximo), c.Esperado) << c.Caso;
}

TEST(ModelsEsporadicas, InitLimpaPedidoEMarcaOrigemChamado) {
  // Every member that Init must clear gets a value first, so a member it skips shows up
  // afterwards.
  TnKivGeradorOcorrenciasEsporadicasRequest r;
  r.IdForcar = 5;
  r.EmpresaConfiguracaoId = 6;
  r.FluxoId = 7;
  r.Data = QDate(2024, 3, 1);
  r.Competencia = QDate(2024, 2, 1);
  r.AtividadeIdList = {1, 2};
  r.AtividadeIdListIgnorar = {3};
  r.Responsaveis = {4};
  r.Informacoes = QStringLiteral("x");
  r.TemDadosVexta = true;
  r.VextaAssunto = QStringLiteral("assunto");
  r.ArquivosIncluidos = QStringList{QStringLiteral("/tmp/a.txt")};
  r.Init();
  // The ids were 5, 6 and 7, so the sum is 0 only when all three were cleared.
  EXPECT_EQ(r.IdForcar + r.EmpresaConfiguracaoId + r.FluxoId, 0);
  EXPECT_FALSE(r.Data.isValid());
  EXPECT_FALSE(r.Competencia.isValid());
  EXPECT_TRUE(r.AtividadeIdList.isEmpty() && r.AtividadeIdListIgnorar.isEmpty() && r.Responsaveis.isEmpty());
  EXPECT_TRUE(r.Informacoes.isEmpty());
  EXPECT_FALSE(r.TemDadosVexta);
  // Init does not go back to isNaoInformado: it marks the request as coming from isVEXTA, even
  // though TemDadosVexta is false. Callers with another origin must set it after Init.
  EXPECT_EQ(r.AgendaItemOrigemOcorrencia, TnAgendaItemOrigemOcorrencia::isVEXTA);
  // Ticket texts and files are the caller's business.
  EXPECT_EQ(r.VextaAssunto, QStringLiteral("assunto"));
  EXPECT_EQ(r.ArquivosIncluidos.size(), 1);
}

// ---- configuration tree

std::unique_ptr<TnKivAtividade> NovaAtividade(qint64 AId) {
  auto a = std::make_unique<TnKivAtividade>();
  a->Id = AId;
  // The periodicity gives the activity a child of its own, so the move test below can look one
  // level deeper.
  a->Periodicidade = std::make_unique<TnKivPeriodicidade>();
  return a;
}

TEST(ModelsArvore, ConfiguracaoPossuiProcedimentoFluxosEAtividades) {
  auto conf = std::make_unique<TnConfEmpresa>();
  conf->Empresa = std::make_unique<TnKivEmpresa>();
  conf->Empresa->TabelaFeriados = std::make_unique<TnKivTabelaFeriados>();
  conf->Procedimento = std::make_unique<TnKivProcedimento>();

  // Flow 10 gets activities 11 and 12, flow 20 gets 21 and 22. The searches below rely on these
  // ids.
  for (qint64 idFluxo : {10, 20}) {
    auto f = std::make_unique<TnKivFluxo>();
    f->Id = idFluxo;
    // The flow is handed over, so f is empty from here on. Further work goes through the returned
    // reference, which must be the flow stored in the tree, or the activities added next would be
    // lost.
    TnKivFluxo& fluxo = conf->Procedimento->AdicionarFluxo(std::move(f));
    fluxo.AdicionarAtividade(NovaAtividade(idFluxo + 1));
    fluxo.AdicionarAtividade(NovaAtividade(idFluxo + 2));
  }

  TnKivProcedimento& p = *conf->Procedimento;
  EXPECT_EQ(p.QuantidadeAtividades(), 4);
  ASSERT_NE(p.LocalizarFluxo(20), nullptr);
  // The search returns a plain pointer to the object the tree owns. The caller must not delete it,
  // and an unknown id gives null.
  EXPECT_EQ(p.LocalizarFluxo(20), p.Fluxos[1].get());
  EXPECT_EQ(p.LocalizarFluxo(30), nullptr);
  EXPECT_EQ(p.LocalizarAtividade(22), p.Fluxos[1]->Atividades[1].get());
  // Activity 22 is in the second flow. The procedure searches all of its flows, a flow only its
  // own activities.
  EXPECT_EQ(p.Fluxos[0]->LocalizarAtividade(22), nullptr) << "a busca do fluxo fica no fluxo";
  EXPECT_EQ(p.LocalizarAtividade(99), nullptr);

  // Moving the root keeps every child where it was; what the tree handed out stays valid.
  TnKivAtividade* atividade = p.LocalizarAtividade(11);
  // The children are held through unique_ptr, so the move passes on the pointers and the objects
  // stay at their addresses. Resetting conf then destroys only the emptied root, and the pointer
  // taken before stays good as long as outra lives.
  TnConfEmpresa outra = std::move(*conf);
  conf.reset();
  EXPECT_EQ(outra.Procedimento->LocalizarAtividade(11), atividade);
  EXPECT_NE(atividade->Periodicidade, nullptr);
}

// ---- nullable date

TEST(ModelsNullable, NuloEValor) {
  TnNullableDateTime n;
  EXPECT_TRUE(n.IsNull());
  // Reading a null does not throw; it yields an invalid date. Callers must ask IsNull first if the
  // difference matters.
  EXPECT_FALSE(n.Value().isValid()) << "o valor de um nulo é a data zero";

  const QDateTime quando(QDate(2024, 5, 10), QTime(14, 30));
  n = quando;
  EXPECT_FALSE(n.IsNull());
  EXPECT_EQ(n.Value(), quando);
  EXPECT_EQ(static_cast<QDateTime>(n), quando);

  // A plain date converts to midnight of that day, and Data gives the date part back.
  TnNullableDateTime dia = QDate(2024, 5, 10);
  EXPECT_EQ(dia.Value(), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
  EXPECT_EQ(dia.Data(), QDate(2024, 5, 10));

  n.Clear();
  EXPECT_TRUE(n.IsNull());
  // Equality accepts nulls on either side: two nulls are equal and a null differs from a value.
  // Only the ordering operators throw, as the next test shows.
  EXPECT_EQ(n, TnNullableDateTime::Null());
  EXPECT_NE(n, dia);
}

TEST(ModelsNullable, OrdenarComNuloLevantaExcecao) {
  const TnNullableDateTime nulo;
  const TnNullableDateTime antes = QDate(2024, 1, 1);
  const TnNullableDateTime depois = QDate(2024, 1, 2);
  // With two values the ordering is the usual one, which shows that the exceptions below come from
  // the null and not from the operators themselves.
  EXPECT_TRUE(antes < depois);
  EXPECT_TRUE(depois >= antes);

  // The null stands on the left, on the right and on both sides, across all four ordering
  // operators. Even nulo >= nulo throws, although the two are equal. The comparisons sit in
  // lambdas so that each one runs inside the try block below.
  const std::function<bool()> comparacoes[] = {
      [&] { return nulo < antes; }, [&] { return antes < nulo; },  [&] { return nulo <= antes; },
      [&] { return antes > nulo; }, [&] { return nulo >= nulo; },
  };
  for (const auto& comparar : comparacoes) {
    try {
      comparar();
      // Reached only when the comparison returned. It records the failure without leaving the
      // loop, so the remaining operators are still tried.
      ADD_FAILURE() << "comparar um nulo deveria levantar";
    } catch (const Exception& e) {
      // The message is compared as well as the type, so another Exception thrown on the way does
      // not pass for the expected one.
      EXPECT_EQ(e.Message(), QStringLiteral("Nullable: Não pode operar com valor SNull."));
    }
  }
}

}  // namespace
