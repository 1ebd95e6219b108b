// The "Gerar Agenda" dialog: its registration and menu action, the request it builds and the look-up filter of the
// configurations; then runs on the sample office with a template procedure copied to its establishments (one
// establishment without holidays of the year, one configuration with an empty procedure): the summary tree with its
// three groups, the continuation from the last generation, the office settings read afresh, the run that cannot
// start, a cancelled run. The dialog as a window: test_ui_dp_gerar_agenda.cpp.
#include "nFixturesGerarAgenda.h"

#include <gtest/gtest.h>

namespace {

// A plain value copy of a message node: trees built from it compare with == and print on failure,
// and an expected tree can be written as nested braces. The default for Filhos lets a leaf leave
// its children out.
struct TnNo {
  TnTipoMensagem Tipo;
  QString Texto;
  std::vector<TnNo> Filhos = {};
  // Compares Tipo, Texto and then Filhos, member by member and down the levels, so the order of
  // groups and the order of lines inside a group both count.
  bool operator==(const TnNo&) const = default;
};

// GoogleTest finds this by the argument's type and uses it to print both trees when a comparison
// fails. Each child starts a new line with the same four spaces at every depth.
std::ostream& operator<<(std::ostream& os, const TnNo& ANo) {
  os << '[' << static_cast<int>(ANo.Tipo) << "] " << ANo.Texto.toStdString();
  for (const TnNo& f : ANo.Filhos) os << "\n    " << f;
  return os;
}

// Copies the nodes level by level, ending at nodes without children. The result owns its texts, so
// it stays valid after the dialog clears or rebuilds its own tree.
std::vector<TnNo> Arvore(const std::vector<std::unique_ptr<TnNoMensagem>>& ANos) {
  std::vector<TnNo> r;
  for (const auto& n : ANos) r.push_back({n->Tipo, n->Texto, Arvore(n->Filhos)});
  return r;
}

// ---- without a database ------------------------------------------------------------------------------------------

TEST(KivDPGerarAgendaDialogo, RegistradoNaBibliotecaComSuaAcaoDeMenu) {
  // Asked before `registro` exists, so the class name has to be in the library without that
  // object.
  EXPECT_TRUE(NkivPkPb::ClassesDaBiblioteca().Nomes().contains(kClasse));

  TnRegistroDialogo registro;
  // The action is expected whenever ModuloKiv is in the list, alone or among others, and absent
  // for a list without it.
  for (const auto& [modulos, comAcao] : {std::pair{TnPerModulos{ModuloKiv}, true}, {TnPerModulos{3, ModuloKiv, 40}, true},
                                         {TnPerModulos{0, 1, 2, 12}, false}}) {
    SCOPED_TRACE(modulos.ParaTexto().toStdString());
    TnActionList lista;
    Nutilform::GerarActions(lista, {}, modulos);
    TnAction* a = lista.FindAction(QStringLiteral("actTnKivDPGerarAgenda"));
    ASSERT_EQ(a != nullptr, comAcao);
    // Null is the right result for the list without the module, so there are no fields to look at.
    // A wrong null has already left the test at the ASSERT above.
    if (!a) continue;
    EXPECT_EQ(a->Category, QStringLiteral("01 Movimentos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar Agenda"));
    EXPECT_EQ(a->Ordem, 20);
    EXPECT_TRUE(a->CriarMenu);
  }

  const auto dp = CriarDialogo();
  EXPECT_EQ(dp->Caption(), QStringLiteral("Gerar Agenda"));
  EXPECT_TRUE(dp->GetMsgTreeExibir());
  QStringList nomes;
  for (const auto& p : dp->Params()) nomes << p->Nome();
  // Compares the names in sequence, so moving a parameter fails here as much as renaming one.
  EXPECT_EQ(nomes, (QStringList{"pCodigoEmpresa", "pCodigoEstab", "pConfiguracaoEmpresaMulti",
                                "pConformeDataFinalUltimaExec", "pData"}));
  // Read before anything sets it, so "1" is the default: a new dialog continues from the last
  // generation.
  EXPECT_EQ(dp->Param(Latin1(TnDP::pConformeDataFinalUltimaExec)).GetAsString(), QStringLiteral("1"));
  EXPECT_TRUE(dp->Param(Latin1(TnDP::pConformeDataFinalUltimaExec)).Obrigatorio());
  EXPECT_TRUE(dp->Param(Latin1(TnDP::pData)).Obrigatorio());
  EXPECT_EQ(dp->Param(Latin1(TnDP::pData)).Tipo(), TnTipoParametro::Data);
  for (const char* codigos : {TnDP::pCodigoEmpresa, TnDP::pCodigoEstab, TnDP::pConfiguracaoEmpresaMulti})
    EXPECT_EQ(dp->Param(Latin1(codigos)).Tipo(), TnTipoParametro::LinkMulti) << codigos;
}

TEST(KivDPGerarAgendaDialogo, RequisicaoEFiltroDasConfiguracoes) {
  TnRegistroDialogo registro;
  struct TnCaso {
    QString Empresas, Estabs, Configuracoes, Conforme;
    QString Filtro;  // of the configuration look-up
  };
  // Single codes and ranges give different SQL: "1;3..5" becomes an equality OR a BETWEEN, while
  // "2;4", with single codes only, becomes IN (2,4). The company and establishment parts are
  // joined by "and", and an empty text adds no part. The typed configurations never enter the
  // filter, as the "7" of the third case shows. The ids of the last case don't fit in 32 bits.
  const std::vector<TnCaso> casos = {
      {"", "", "", "1", ""},
      {"1;3..5", "", "", "0", "(CODIGOEMPRESA = 1 OR CODIGOEMPRESA BETWEEN 3 AND 5)"},
      {"", "2", "7", "1", "(CODIGOESTAB = 2)"},
      {"2;4", "1..2", "6000000001;6000000003", "0", "(CODIGOEMPRESA IN (2,4)) and (CODIGOESTAB BETWEEN 1 AND 2)"},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Filtro.toStdString());
    // A new dialog for each case, so no value is carried over from the case before.
    const auto dp = CriarDialogo();
    dp->Configurar();
    dp->Param(Latin1(TnDP::pCodigoEmpresa)).SetAsString(c.Empresas);
    dp->Param(Latin1(TnDP::pCodigoEstab)).SetAsString(c.Estabs);
    dp->Param(Latin1(TnDP::pConfiguracaoEmpresaMulti)).SetAsString(c.Configuracoes);
    dp->Param(Latin1(TnDP::pConformeDataFinalUltimaExec)).SetAsString(c.Conforme);
    dp->Param(Latin1(TnDP::pData)).SetAsDate(QDate(2025, 6, 30));

    // The three lists must reach the request as typed, with "1;3..5" not expanded; only the "0" or
    // "1" of the continuation turns into a bool.
    const TnKivGeradorAgendaRequest r = dp->GetRequest();
    EXPECT_EQ(r.CodigoEmpresaMulti, c.Empresas);
    EXPECT_EQ(r.CodigoEstabMulti, c.Estabs);
    EXPECT_EQ(r.Configuracoes, c.Configuracoes);
    EXPECT_EQ(r.DataLimite, QDate(2025, 6, 30));
    EXPECT_EQ(r.ConformeDataFinalUltimaExec, c.Conforme == QStringLiteral("1"));

    // The look-up's own condition gives way to the typed companies and establishments.
    TnParam& conf = dp->Param(Latin1(TnDP::pConfiguracaoEmpresaMulti));
    // In the first case nothing is typed and the expected filter is empty, so "STATUS = 1" must
    // not come back even then.
    conf.SetFiltro(QStringLiteral("STATUS = 1"));
    EXPECT_EQ(conf.FiltroLookUp(), c.Filtro);
  }
}

TEST(KivDPGerarAgendaDialogo, ResumoEmTresGruposNaOrdemDosResumos) {
  TnRegistroDialogo registro;
  const auto dp = CriarDialogo();
  // One summary for each way of being sorted: 12 and 15 carry an error; 13 has a count of zero and
  // an error of blanks only, which counts as no error; 11 and 14 have occurrences. The error of 12
  // holds both kinds of line break, and each must come out as one space.
  const std::vector<TnKivResumoGeracaoAgenda> resumos = {
      {11, 4, QStringLiteral("(11) Empresa 1, Filial 1: A"), {}},
      {12, 0, QStringLiteral("(12) Empresa 1, Filial 2: B"), QStringLiteral("Falhou\r\nna linha dois\ne três")},
      {13, 0, QStringLiteral("(13) Empresa 2, Filial 1: C"), QStringLiteral("  ")},
      {14, 1, QStringLiteral("(14) Empresa 3, Filial 1: D"), {}},
      {15, 0, QStringLiteral("(15) Empresa 4, Filial 1: E"), QStringLiteral("Sem feriados")},
  };
  dp->ExibirResumo(resumos);
  using T = TnTipoMensagem;
  // The groups come as error, alert, success, though the first summary given is a success; inside
  // a group the order given is kept. The error and success titles count their members (12 and 15
  // make 2, 11 and 14 make 2), while the alert title has no count.
  const std::vector<TnNo> esperado = {
      {T::tmErro, "Não foi possível gerar a agenda para 2 configurações de empresas",
       {{T::tmErro, "12 - (12) Empresa 1, Filial 2: B  -  ERRO:Falhou na linha dois e três"},
        {T::tmErro, "15 - (15) Empresa 4, Filial 1: E  -  ERRO:Sem feriados"}}},
      {T::tmAlerta,
       "As seguintes configurações não possuem ocorrências a serem geradas no período informado. Por favor, verifique "
       "a periodicidade das atividades ou informe outra data limite para a geração.",
       {{T::tmInformacao, "13 - (13) Empresa 2, Filial 1: C"}}},
      {T::tmSucesso, "Agenda gerada com sucesso para 2 configurações de empresas",
       {{T::tmInformacao, "11 - (11) Empresa 1, Filial 1: A  -  Quantidade Ocorrências Geradas: 4"},
        {T::tmInformacao, "14 - (14) Empresa 3, Filial 1: D  -  Quantidade Ocorrências Geradas: 1"}}},
  };
  EXPECT_EQ(Arvore(dp->ArvoreMensagens()), esperado);

  // Only the groups that have members.
  dp->LimparArvoreMensagens();
  dp->ExibirResumo({resumos[0], resumos[3]});
  // Stops the test on another size, since the next line reads element 0.
  ASSERT_EQ(dp->ArvoreMensagens().size(), 1u);
  EXPECT_EQ(dp->ArvoreMensagens()[0]->Tipo, T::tmSucesso);
  dp->LimparArvoreMensagens();
  dp->ExibirResumo({});
  EXPECT_TRUE(dp->ArvoreMensagens().empty());
}

KIV_TESTE_BANCO(KivDPGerarAgenda);

// The three empty lists select every configuration of the sample office, so one run yields all
// three groups.
TEST_P(KivDPGerarAgenda, GeraOEscritorioInteiroEMostraOsTresGrupos) {
  const auto dp = CriarDialogo();
  Preencher(*dp, {}, {}, {});
  dp->Executar();

  // The space at the end belongs to the message: the tree must show it untrimmed.
  const QString erroEmpresa3 =
      QStringLiteral("Não foi possível gerar a ocorrência: a tabela de feriados da empresa Clínica Vida Plena Serviços "
                     "Médicos S/S VIDA PLENA (Empresa 3, Filial 1) não possui os feriados do ano da data da atividade. "
                     "Por favor, acesse o módulo \"Dornel\" para lançar os feriados faltantes, através do menu "
                     "Cadastros/Tabelas de Feriados. Você também pode informar outra tabela de feriados para esta "
                     "empresa, acessando o cadastro da filial no menu Cadastros \\ Empresas e Filiais \\ Matriz / Filiais. ");
  // Starts a line with the id the database gave the configuration. One arg() fills both %1, so id
  // 57 would give "57 - (57) ". AResto is appended after that, so its own characters are never
  // taken as place markers.
  const auto linha = [this](const char* AChave, const char* AResto) -> QString {
    const qint64 id = Conf(AChave);
    return QStringLiteral("%1 - (%1) ").arg(id) + QString::fromUtf8(AResto);
  };
  using T = TnTipoMensagem;
  const std::vector<TnNo> esperado = {
      {T::tmErro, "Não foi possível gerar a agenda para 1 configurações de empresas",
       {{T::tmErro, linha("3/1", "Empresa 3, Filial 1: Clínica Vida Plena Serviços Médicos S/S VIDA PLENA  -  ERRO:") +
                        erroEmpresa3}}},
      {T::tmAlerta,
       "As seguintes configurações não possuem ocorrências a serem geradas no período informado. Por favor, verifique "
       "a periodicidade das atividades ou informe outra data limite para a geração.",
       {{T::tmInformacao, linha("2/2", "Empresa 2, Filial 2: Comercial Horizonte de Materiais de Construção Ltda - "
                                       "Filial Campinas HORIZONTE CAMPINAS")}}},
      {T::tmSucesso, "Agenda gerada com sucesso para 2 configurações de empresas",
       {{T::tmInformacao, linha("1/1", "Empresa 1, Filial 1: Padaria Pão Dourado Ltda PAO DOURADO  -  Quantidade "
                                       "Ocorrências Geradas: 6")},
        {T::tmInformacao, linha("2/1", "Empresa 2, Filial 1: Comercial Horizonte de Materiais de Construção Ltda - "
                                       "Matriz HORIZONTE MATRIZ  -  Quantidade Ocorrências Geradas: 6")}}},
  };
  EXPECT_EQ(Arvore(dp->ArvoreMensagens()), esperado);

  // What the tree says is what the database holds; the failing configuration left nothing behind.
  EXPECT_EQ(Ocorrencias(Conf("1/1")), 6);
  EXPECT_EQ(Ocorrencias(Conf("2/1")), 6);
  EXPECT_EQ(Ocorrencias(Conf("3/1")), 0);
  // With 6, 6 and 0 counted above, a total of 12 also shows that 2/2, the one under the alert, has
  // no rows.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), 12);
}

// Compares only the group types and the configuration ids in them; the texts are checked in the
// test above.
TEST_P(KivDPGerarAgenda, OsParametrosEscolhemAsConfiguracoes) {
  using T = TnTipoMensagem;
  using G = std::vector<std::pair<TnTipoMensagem, QList<qint64>>>;
  struct TnCaso {
    const char* Nome;
    QString Empresas, Estabs, Confs;
    G Esperado;
  };
  // The last case names 2/1 before 1/1 and still expects 1/1 first, so the groups don't follow the
  // order of typing.
  const std::vector<TnCaso> casos = {
      {"uma empresa", "2", "", "", {{T::tmAlerta, {Conf("2/2")}}, {T::tmSucesso, {Conf("2/1")}}}},
      {"um estabelecimento de todas", "", "1", "",
       {{T::tmErro, {Conf("3/1")}}, {T::tmSucesso, {Conf("1/1"), Conf("2/1")}}}},
      // Typed configurations take the place of companies and establishments; all succeed: one group only.
      {"configurações", "3", "2", Confs({"2/1", "1/1"}), {{T::tmSucesso, {Conf("1/1"), Conf("2/1")}}}},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const auto dp = CriarDialogo();
    // "0" starts over. The cases share one database and 2/1 is in all of them: if the later runs
    // continued from the earlier ones, 2/1 would have nothing left to generate and would move to
    // the alert group.
    Preencher(*dp, c.Empresas, c.Estabs, c.Confs, QStringLiteral("0"));
    dp->Executar();
    EXPECT_EQ(Grupos(*dp), c.Esperado);
  }
}

// Three runs of one dialog. The range "1..2" leaves out company 3, so there is no error group.
// Each run must show its own groups only, not add them to those of the run before.
TEST_P(KivDPGerarAgenda, ContinuarDaUltimaGeracaoOuRecomecar) {
  const auto dp = CriarDialogo();
  Preencher(*dp, QStringLiteral("1..2"), {}, {});
  dp->Executar();
  // The success group comes last, so back() is the one holding the configurations that generated
  // something.
  ASSERT_EQ(Grupos(*dp).back().second, (QList<qint64>{Conf("1/1"), Conf("2/1")}));

  // Continuing from the end of the last run up to the same day leaves nothing to generate.
  dp->Executar();
  using T = TnTipoMensagem;
  using G = std::vector<std::pair<TnTipoMensagem, QList<qint64>>>;
  EXPECT_EQ(Grupos(*dp), (G{{T::tmAlerta, {Conf("1/1"), Conf("2/1"), Conf("2/2")}}}));
  // Starting over regenerates the untouched occurrences; one month more adds its two.
  dp->Param(Latin1(TnDP::pConformeDataFinalUltimaExec)).SetAsString(QStringLiteral("0"));
  dp->Param(Latin1(TnDP::pData)).SetAsDate(QDate(2025, 4, 30));
  dp->Executar();
  EXPECT_EQ(Grupos(*dp), (G{{T::tmAlerta, {Conf("2/2")}}, {T::tmSucesso, {Conf("1/1"), Conf("2/1")}}}));
  // The count covers the six regenerated occurrences and the two of the added month. Filhos[0] is
  // 1/1, the first in the group.
  EXPECT_TRUE(dp->ArvoreMensagens().back()->Filhos[0]->Texto.endsWith(QStringLiteral("Geradas: 8")));
  // The table holds 8 and not 14: the regenerated occurrences replaced the six of the first run.
  EXPECT_EQ(Ocorrencias(Conf("1/1")), 8);
}

TEST_P(KivDPGerarAgenda, RunQueNaoComecaNaoMontaArvore) {
  const auto dp = CriarDialogo();
  Preencher(*dp, {}, {}, Confs({"1/1"}));
  dp->Executar();
  // The tree has to be filled first, or finding it empty after the refused run would prove
  // nothing.
  ASSERT_FALSE(dp->ArvoreMensagens().empty());

  // Required parameters are refused before anything runs.
  dp->Param(Latin1(TnDP::pData)).Clear();
  EXPECT_THROW(dp->Executar(), EnParam);
  EXPECT_TRUE(dp->ArvoreMensagens().empty());

  // No configuration selected.
  Preencher(*dp, {}, {}, QStringLiteral("999999"));
  EXPECT_THROW(dp->Executar(), TnKivGeracaoAgendaException);
  EXPECT_TRUE(dp->ArvoreMensagens().empty());

  // The office's holiday table changed since the last run: the settings are read again, and the run refused.
  Sql(QStringLiteral("update KIVOESCRITORIOSETTING set TABELAFERIADOID = 9"));
  // The same configuration that ran at the start of this test, so the changed holiday table is
  // what makes the difference.
  Preencher(*dp, {}, {}, Confs({"1/1"}));
  // A try block and not EXPECT_THROW, because the message is checked too. ADD_FAILURE catches a
  // run that ends without an exception.
  try {
    dp->Executar();
    ADD_FAILURE() << "esperava a recusa da tabela de feriados do escritório";
  } catch (const TnKivGeracaoAgendaException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("não possui os feriados do ano da data da geração")))
        << e.Message().toStdString();
  }
  EXPECT_TRUE(dp->ArvoreMensagens().empty());
}

// Cancels the run once the first configuration is done, as the frame's cancel button does.
class TnDPCancelado : public TnDP {
protected:
  std::shared_ptr<InProgresso> CriarProgresso() override {
    auto p = std::make_shared<TnProgressoRegistrado>();
    // The callback gets the progress object as an argument instead of capturing p; a captured p
    // would make the object hold itself and never be freed.
    p->AoAvancarTotal = [](TnProgressoRegistrado& AProgresso, int) { AProgresso.Cancelar(); };
    return p;
  }
};

// Two configurations are chosen and the run is cancelled after the first, the one with the lower
// id, hence std::min. Unlike a refused run, a cancelled one returns normally and builds a tree.
TEST_P(KivDPGerarAgenda, RunCanceladoMostraOQueFoiFeitoAntes) {
  // Built directly and not by CriarDialogo(), so DataModuleCreate is called here, before Preencher
  // sets the parameters.
  TnDPCancelado dp;
  dp.DataModuleCreate();
  Preencher(dp, {}, {}, Confs({"2/1", "1/1"}));
  dp.Executar();
  using G = std::vector<std::pair<TnTipoMensagem, QList<qint64>>>;
  // the summary opens saying the run was cancelled and what it left out
  EXPECT_EQ(Grupos(dp), (G{{TnTipoMensagem::tmAlerta, {}}, {TnTipoMensagem::tmSucesso, {std::min(Conf("1/1"), Conf("2/1"))}}}));
  // Two chosen less one done gives the 1 in this text. The notice is a group without children,
  // placed before the success group.
  EXPECT_EQ(dp.ArvoreMensagens().front()->Texto,
            QStringLiteral("Geração cancelada: 1 configuração de empresa não foi gerada."));
  // The six occurrences of the finished configuration stay in the database; cancelling doesn't
  // undo them, and the other configuration wrote none.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), 6);
}

}  // namespace
