// Automatic write-offs without a window, on the sample office (SQLite and PostgreSQL): the terms of a filter's
// condition and the texts as tables of cases; exact internal names ("FOLHA_1" never matches "FOLHAX1"); the logged
// user's condition ("1" is not responsible for "12,21"); the notes (one per occurrence across chunks of 30, none for
// a user with options 0 and 1); then the callbacks as the suite drives them: silent mode, the grid as the user
// works it (a row unticked, one set to "Não", an item unticked), concluded rows that come "Não" and keep their date
// and status also when set to "Sim", the user's note of 4000 characters, an occurrence another desktop moved while
// the grid was open, a failure that keeps the notes, closing with "Não" and "Sim", and no callback once unloaded.
#include "app/Controlebaixasautomaticas_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilpersonal_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "nFixturesMovimentacao.h"
#include "occurrences/nKivDPConfirmarApuracaoImpostos_U.h"
#include "occurrences/nKivDPEditarOcorrenciaBaixa_U.h"
#include "occurrences/nKivUtilitariosApuracaoImpostos_U.h"
#include "suite/nSuiteRotinasSubstitutas_U.h"

namespace {

using namespace Nfixtures;
using U = TnKivUtilitariosApuracaoImpostos;
using Acao = TnKivBaixasAutomaticaAcao;
using TnDP = TnKivDPConfirmarApuracaoImpostos;

const QString kICMS = QStringLiteral("TnDPApuracaoICMSSubstituta");
constexpr int kModuloFiscal = 4;
constexpr int kJoao = 2;

QDateTime Dia(int AAno, int AMes, int ADia) { return QDateTime(QDate(AAno, AMes, ADia), QTime(0, 0)); }

TFiltroBaixaAutomatica Filtro(const QString& ANome = kICMS, int AEmpresa = 1, int ADe = 1, int AAte = 6) {
  TFiltroBaixaAutomatica f;
  f.NomeInterno = ANome;
  f.Modulo = kModuloFiscal;
  f.CodigoEmpresa = AEmpresa;
  f.CompetenciaInicial = Dia(2026, ADe, 1);
  f.CompetenciaFinal = Dia(2026, AAte, 1);
  return f;
}

// The occurrences of the company copies of a template, company 1, competences January to June 2026.
QList<qint64> DoTemplate(const char* ANome) {
  return Coluna(QStringLiteral(
                    "select distinct ao.ID from KIVOATIVIDADEOCORRENCIAS ao join KIVOATIVIDADES a on a.ID=ao.ATIVIDADEID "
                    "join KIVOATIVIDADES t on t.ID=a.OWNERID join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID=a.ID "
                    "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID=fa.FLUXOID join KIVOCONFIGURACAO c on "
                    "c.PROCEDIMENTOID=pf.PROCEDIMENTOID where t.NOME=%1 and c.CODIGOEMPRESA=1 and ao.COMPETENCIA "
                    "between %2 and %3 order by 1")
                    .arg(Literal(QString::fromUtf8(ANome)), Literal(Dia(2026, 1, 1)), Literal(Dia(2026, 6, 1))));
}
QList<qint64> ICMS() { return DoTemplate("ICMS - Apuração e Recolhimento"); }
QList<qint64> DCTFWeb() { return DoTemplate("DCTFWeb - Transmissão"); }

int Notas(qint64 AId) {
  return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                               "MOVIMENTACAOTIPO=2 and NOTA like 'Usuário %%'")
                    .arg(AId));
}
int TotalNotas() {
  return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where NOTA like 'Usuário %%efetuou%%'"));
}

class KivBaixasAutomaticas : public TnEscritorioExemploTeste {
protected:
  void SetUp() override {
    TnEscritorioExemploTeste::SetUp();
    Nsuite::InstalarPacoteSubstituto(QStringLiteral("nDuvPkPbImp"));
    Nsuite::InstalarPacoteSubstituto(QStringLiteral("nDuvPkPbFer"));
    Nutilform::MontarMainActions(TnPerModulos{ModuloKiv}, {});
    NkivBaixasAutomaticas::InstalarCallbacks();
    // the sample office finished its past jobs; these tests write off jobs still open
    Nfixtures::ReabrirOcorrencias(ICMS() + DCTFWeb());
  }
  void TearDown() override {
    Nutilform::MainActionList().Clear();
    Nsuite::DesinstalarPacoteSubstituto(QStringLiteral("nDuvPkPbFer"));
    Nsuite::DesinstalarPacoteSubstituto(QStringLiteral("nDuvPkPbImp"));
    TnEscritorioExemploTeste::TearDown();
  }
  void LogarJoao(quint8 AOpcoes = 0x1) {
    Logar(UsuarioExemplo(kJoao, false, Bit(TnDireitoMovimentacao::Concluir) | Bit(TnDireitoMovimentacao::Reabrir), AOpcoes));
  }
  static void ConferirSilencioso(bool ASilencioso) {
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set CONFERIRATIVSBAIXASAUTOMATICAS = %1")
             .arg(ASilencioso ? QStringLiteral("'0'") : QStringLiteral("'1'")));
  }

  Nutilform::TnRegistroClassesEscopo FClassesBaixas{
      {Nutilform::DefinirClasse<TnDP>(TnDP::NomeClasse),
       Nutilform::DefinirClasse<TnKivDPEditarOcorrenciaBaixa>(QStringLiteral("TnKivDPEditarOcorrenciaBaixa"))}};
};

// Unticks the first checklist item of the editor's current group, as the user does in its grid.
void DesmarcarPrimeiroItem(TnClientDataSet& AItens) {
  AItens.First();
  AItens.Edit();
  AItens.FieldByName("CHECKED").SetAsBoolean(false);
  AItens.Post();
}

}  // namespace

TEST(KivBaixasTextos, CaminhosEAcoes) {
  struct CasoCaminho {
    const char* Caminho;
    bool Ignorar;
    const char* Esperado;
  };
  for (const CasoCaminho& c : {CasoCaminho{"01 Cadastros\\Configurações", false, " Cadastros\\Configurações"},
                               {"Impostos\\01 Movimentos", true, " Movimentos"},
                               {"01 Movimentos\\02 Apuração", false, " Movimentos\\ Apuração"},
                               {"90Rotinas\\ 5 Livros ", false, "90Rotinas\\ Livros"},
                               {"", false, ""}}) {
    SCOPED_TRACE(c.Caminho);
    EXPECT_EQ(U::LimparIndicesPath(QString::fromUtf8(c.Caminho), c.Ignorar), QString::fromUtf8(c.Esperado));
  }
  struct CasoAcao {
    Acao A;
    const char* Completa;
  };
  for (const CasoAcao& c : {CasoAcao{Acao::baExecutar, "a execução da rotina"},
                            {Acao::baImprimir, "a impressão de relatório através da rotina"},
                            {Acao::baEnviarEmail, "o envio de relatório para e-mail através da rotina"},
                            {Acao::baPublicarBrisel, "a publicação de relatório no Brisel através da rotina"},
                            {Acao::baTodasExcetoExecutar, " através da rotina"}}) {
    SCOPED_TRACE(int(c.A));
    EXPECT_EQ(U::GetDescricaoAcaoCompleta(c.A), QString::fromUtf8(c.Completa));
  }
  EXPECT_EQ(U::GetDescricaoAcao(Acao::baExportar, false), QStringLiteral("exportação de relatório"));

  TnKivConjunto<qint64> conjunto;
  for (qint64 v : {5, 3, 5, 7, 3}) conjunto.Adicionar(v);
  EXPECT_EQ(conjunto.Itens(), (QList<qint64>{5, 3, 7}));
}

TEST(KivBaixasTextos, NotaCabeEm4000ComOTextoAutomaticoInteiro) {
  const QString automatico = QStringLiteral("Atividade baixada automaticamente na execução da rotina: \"X\"");
  struct Caso {
    QString Usuario;
    QString Esperado;
  };
  const QString longa(TnDP::TamanhoNota, u'n');
  for (const Caso& c : {Caso{{}, automatico}, Caso{QStringLiteral("  "), automatico},
                        Caso{QStringLiteral("Conferido"), QStringLiteral("Conferido\r\n\r\n") + automatico},
                        Caso{longa, longa.left(TnDP::TamanhoNota - automatico.size() - 4) + QStringLiteral("\r\n\r\n") +
                                        automatico}}) {
    const QString nota = TnDP::MontarNota(c.Usuario, automatico);
    EXPECT_EQ(nota, c.Esperado);
    EXPECT_LE(nota.size(), TnDP::TamanhoNota);
  }
}

TEST_P(KivBaixasAutomaticas, PecasDoFiltro) {
  TFiltroBaixaAutomatica f = Filtro(QStringLiteral("Folha_1"), 7, 3, 3);
  f.Modulo = 2;
  f.CodigoEstab = 2;
  f.CodigoImposto = 12;
  f.VariacaoImposto.Value = 3;  // read whenever the tax has a value
  f.DataVencimento = Dia(2026, 4, 20);
  const QString dt = Nutil::ValorParaSQL(Dia(2026, 3, 1), TnFieldType::ftDateTime);
  struct Caso {
    QString Peca, Esperado;
  };
  for (const Caso& c :
       {Caso{U::GetFiltroNomeInterno(f), "{UCASE(qm.nomeINTERNO)} = 'FOLHA_1' and qm.modulo=3"},
        {U::GetFiltroCodigoImposto(f), "((qa.pesquisaavancada=0) or (ai.codigoimposto=12 and ai.variacaoimposto=3))"},
        {U::GetFiltroCompetenciaInicial(f), "ao.competencia>=" + dt},
        {U::GetFiltroCompetenciaFinal(f), "ao.competencia<=" + dt},
        {U::GetFiltroDataVencimento(f), "((qa.pesquisaavancada=0) or (ao.datavencimentolegal=" +
                                            Nutil::ValorParaSQL(Dia(2026, 4, 20), TnFieldType::ftDateTime) + "))"},
        {U::GetFiltroCodigoEmpresa(f), "c.CODIGOEMPRESA=7"},
        {U::GetFiltroCodigoEstab(f), "c.CODIGOESTAB=2"}})
    EXPECT_EQ(c.Peca, c.Esperado);
  // only the menu term when nothing else has a value
  TFiltroBaixaAutomatica so;
  so.NomeInterno = QStringLiteral("x");
  so.VariacaoImposto = 9;
  EXPECT_EQ(U::GetFiltroImpostos(so), "({UCASE(qm.nomeINTERNO)} = 'X' and qm.modulo=1)");
  EXPECT_EQ(U::GetFiltroImpostos(TnListaFiltrosBaixaAutomatica{so, so}),
            "({UCASE(qm.nomeINTERNO)} = 'X' and qm.modulo=1) or ({UCASE(qm.nomeINTERNO)} = 'X' and qm.modulo=1)");
  // action 0 takes links on execute only; any other, links on it or on "all but execute"
  EXPECT_TRUE(U::GetSqlBase(Acao::baExecutar, {so}, false).contains("(qa.acao=0) %s "));
  EXPECT_TRUE(U::GetSqlBase(Acao::baEnviarEmail, {so}, true)
                  .contains("(qa.acao in (6, 3)) and (ao.datafinalizacao is not null) %s "));
}

TEST_P(KivBaixasAutomaticas, NomesInternosComparadosExatamente) {
  // a menu whose name holds LIKE's wildcards, linked to the ICMS template
  Exec(QStringLiteral("insert into KIVOKORVANEMENU (ID, MODULO, NOMEINTERNO, PERMITIRPESQUISAAVANCADA) values "
                      "(900, 5, 'FOLHA_1', '0')"));
  Exec(QStringLiteral("insert into KIVOKORVANEMENUATIV (KORVANEMENUID, ATIVIDADEID, ACAO, PESQUISAAVANCADA) select 900, "
                      "ID, 0, 0 from KIVOATIVIDADES where OWNERID is null and NOME = 'ICMS - Apuração e Recolhimento'"));
  LogarJoao(0x3);
  for (const auto& [nome, acha] : {std::pair{"FOLHAX1", false}, {"FOLHA%", false}, {"folha_1", true}}) {
    SCOPED_TRACE(nome);
    const auto cds = U::GetOcorrencias(Acao::baExecutar, {Filtro(QString::fromUtf8(nome))}, false);
    EXPECT_EQ(cds->RecordCount() > 0, acha);
  }
}

TEST_P(KivBaixasAutomaticas, UsuarioUmNaoEResponsavelPor12e21) {
  const qint64 id = ICMS().value(0);
  ASSERT_NE(id, 0);
  nDMConexao().SetCodigoUsuarioLogado(1);
  for (const auto& [resp, dele] : {std::pair{"12,21", false}, {"21,1", true}, {"1", true}, {"", true}, {"2", false}}) {
    SCOPED_TRACE(resp);
    Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set RESPONSAVEIS = %1 where ID = %2")
             .arg(QString(resp).isEmpty() ? QStringLiteral("NULL") : Literal(QString::fromUtf8(resp)))
             .arg(id));
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS ao where ao.ID = %1 and (%2)")
                         .arg(id)
                         .arg(U::GetFiltroOcorrenciaDoUsuarioLogado())),
              dele ? 1 : 0);
  }
}

TEST_P(KivBaixasAutomaticas, NotasUmaPorOcorrenciaEmLotesDe30) {
  const QList<qint64> icms = ICMS(), dctf = DCTFWeb();
  ASSERT_FALSE(icms.isEmpty());
  ASSERT_FALSE(dctf.isEmpty());
  // 31 filters: two chunks, each matching the same occurrences
  const TnListaFiltrosBaixaAutomatica filtros(31, Filtro());
  struct Caso {
    quint8 Opcoes;
    bool NotaICMS;  // João is responsible for ICMS, not for DCTFWeb
    bool NotaDCTF;
  };
  for (const Caso& c : {Caso{0x3, false, false}, Caso{0x1, false, true}, Caso{0x0, false, true}, Caso{0x2, true, true}}) {
    SCOPED_TRACE(int(c.Opcoes));
    Exec(QStringLiteral("delete from KIVOOCORRENCIAHISTORICOS where NOTA like 'Usuário %%efetuou%%'"));
    LogarJoao(c.Opcoes);
    TnKivCriadorNotasOcorrenciasBaixasAutomaticas(Acao::baExecutar, filtros, false).Executar();
    for (qint64 id : icms) EXPECT_EQ(Notas(id), c.NotaICMS ? 1 : 0) << id;
    for (qint64 id : dctf) EXPECT_EQ(Notas(id), c.NotaDCTF ? 1 : 0) << id;
    EXPECT_EQ(TotalNotas(), (c.NotaICMS ? icms.size() : 0) + (c.NotaDCTF ? dctf.size() : 0));
  }
  const QString nota = Valor(QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 "
                                            "and NOTA like 'Usuário %%'")
                                 .arg(dctf.first()))
                           .toString();
  EXPECT_EQ(nota, QStringLiteral("Usuário João Carlos Pereira efetuou a execução da rotina 'Apuração do ICMS (rotina "
                                 "substituta)' (Módulo Kivo, Menu  Rotinas Substitutas) "));
  // nothing for an empty list or an action the links do not name
  Exec(QStringLiteral("delete from KIVOOCORRENCIAHISTORICOS where NOTA like 'Usuário %%efetuou%%'"));
  EXPECT_EQ(TnKivCriadorNotasOcorrenciasBaixasAutomaticas(Acao::baExecutar, {}, false).Executar(), 0);
  EXPECT_EQ(TnKivCriadorNotasOcorrenciasBaixasAutomaticas(Acao::baImprimir, filtros, false).Executar(), 0);
}

TEST_P(KivBaixasAutomaticas, SilenciosoMoveTudoSemJanela) {
  ConferirSilencioso(true);
  const QList<qint64> icms = ICMS();
  ASSERT_GE(icms.size(), 2);
  // one of them without checklist items
  Exec(QStringLiteral("delete from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1").arg(icms.first()));
  LogarJoao();
  Nutildialogo::TnExibicaoModalEscopo semJanela([](TnDataModule&, const TnOpcoesDialogo&) {
    ADD_FAILURE() << "o modo silencioso não mostra janela";
  });
  // the same filter twice: each occurrence once
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro(), Filtro()}, Acao::baExecutar));
  for (qint64 id : icms) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID=%1 and DATAFINALIZACAO "
                                    "is not null and STATUS in (1, 2)").arg(id)), 1);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                                    "MOVIMENTACAOTIPO=0 and NOTA like 'Atividade baixada automaticamente%%'").arg(id)),
              1);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and "
                                    "CHECKED<>'1'").arg(id)), 0);
  }
  // due in the past on 10/03/2026: late; due later: on time
  EXPECT_EQ(Linhas(QStringLiteral("select distinct STATUS from KIVOATIVIDADEOCORRENCIAS where ID in (%1) and "
                                  "DATAVENCIMENTOLEGAL < %2 order by 1")
                       .arg(TnKivUtilitarios::Join(",", icms, "%d"), Literal(Dia(2026, 3, 10)))),
            QStringList{"2"});
  EXPECT_EQ(Linhas(QStringLiteral("select distinct STATUS from KIVOATIVIDADEOCORRENCIAS where ID in (%1) and "
                                  "DATAVENCIMENTOLEGAL > %2 order by 1")
                       .arg(TnKivUtilitarios::Join(",", icms, "%d"), Literal(Dia(2026, 3, 10)))),
            QStringList{"1"});
  for (qint64 id : DCTFWeb()) EXPECT_EQ(Notas(id), 1);

  // a user without option 0 gets the notes only
  Exec(QStringLiteral("delete from KIVOOCORRENCIAHISTORICOS where NOTA like 'Usuário %%efetuou%%'"));
  const char* const ocorrencias = "select ID, DATAFINALIZACAO, STATUS, REABERTA from KIVOATIVIDADEOCORRENCIAS order by ID";
  const QString antes = Despejo({ocorrencias});
  LogarJoao(0x0);
  ASSERT_TRUE(Controlebaixasautomaticas::ReabrirOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_EQ(TotalNotas(), 0);  // the reopening finds only concluded occurrences: João's, his own
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_EQ(TotalNotas(), DCTFWeb().size());
  EXPECT_EQ(Despejo({ocorrencias}), antes);
}

TEST_P(KivBaixasAutomaticas, FiltroSemAcaoEDescartadoESemConfiguracaoNadaAcontece) {
  LogarJoao();
  auto dp = Nutilform::CriarDMNovoComo<TnDP>(TnDP::NomeClasse);
  dp->AddFiltro(Filtro(QStringLiteral("TnDPRotinaQueNaoExiste")));
  dp->AddFiltro(Filtro());
  ASSERT_EQ(dp->Filtros().size(), 1u);
  EXPECT_EQ(dp->Filtros().front().NomeInterno, kICMS);

  const QString antes = FotoMovimentacao();
  Nutildialogo::TnExibicaoModalEscopo semJanela([](TnDataModule&, const TnOpcoesDialogo&) { ADD_FAILURE(); });
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro(QStringLiteral("TnDPRotinaQueNaoExiste"))},
                                                              Acao::baExecutar));
  EXPECT_EQ(FotoMovimentacao(), antes);
  // without the office settings, nothing at all
  Exec(QStringLiteral("delete from KIVOSETTINGSCATEGFLUXO"));
  Exec(QStringLiteral("delete from KIVOSETTINGSCATEGGRUPO"));
  Exec(QStringLiteral("delete from KIVOESCRITORIOSETTING"));
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_EQ(FotoMovimentacao(), antes);
}

TEST_P(KivBaixasAutomaticas, GradeComoOUsuarioATrabalha) {
  ConferirSilencioso(false);
  const QList<qint64> icms = ICMS();
  ASSERT_GE(icms.size(), 5);
  const qint64 desmarcada = icms[0], nao = icms[1], concluida = icms[2], comNota = icms[3], concluidaSim = icms[4];
  // two already concluded on time, on 06/01/2026: finished work is not finished again
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set DATAFINALIZACAO = %1, STATUS = 1 where ID in (%2, %3)")
           .arg(Literal(QDateTime(QDate(2026, 1, 6), QTime(9, 30))))
           .arg(concluida)
           .arg(concluidaSim));
  const char* const estado = "select DATAFINALIZACAO, STATUS, REABERTA from KIVOATIVIDADEOCORRENCIAS where ID=%1";
  const QStringList concluidaAntes = Linhas(QString::fromLatin1(estado).arg(concluida));
  const QStringList concluidaSimAntes = Linhas(QString::fromLatin1(estado).arg(concluidaSim));
  const QStringList checklistConcluida =
      Linhas(QStringLiteral("select SEQ, CHECKED from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 order by SEQ")
                 .arg(concluida));
  LogarJoao();
  int janelas = 0;
  Nutildialogo::TnExibicaoModalEscopo usuario([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
    if (auto* editor = dynamic_cast<TnKivDPEditarOcorrenciaBaixa*>(&ADM)) {
      using E = TnKivDPEditarOcorrenciaBaixa;
      // one row: the switches hidden and on, its choice and note shown
      EXPECT_FALSE(editor->EdVisibleField(E::pAlterarConcluir));
      EXPECT_TRUE(editor->Param(E::pAlterarNota).GetAsBoolean());
      if (editor->CdsChecklistMaster().FieldByName("ID").AsLargeInt() == concluidaSim) {
        // a concluded row comes "Não", its checklist as it stands; set to "Sim" with a note
        EXPECT_FALSE(editor->Param(E::pConcluirOcorrencia).GetAsBoolean());
        editor->Param(E::pConcluirOcorrencia).SetAsBoolean(true);
        editor->Param(E::pNota).SetAsString(QStringLiteral("Conferido de novo"));
        editor->Executar();
        return;
      }
      EXPECT_TRUE(editor->Param(E::pConcluirOcorrencia).GetAsBoolean());
      editor->Param(E::pConcluirOcorrencia).SetAsBoolean(false);
      editor->Param(E::pNota).SetAsString(QStringLiteral("Aguardando o cliente"));
      // the first item unticked
      DesmarcarPrimeiroItem(editor->CdsChecklistDetail());
      editor->Executar();
      return;
    }
    auto& dp = dynamic_cast<TnDP&>(ADM);
    ++janelas;
    TnClientDataSet& g = dp.Ocorrencias();
    EXPECT_EQ(g.RecordCount(), icms.size());  // two filters, each occurrence once
    EXPECT_EQ(dp.Caption(), QStringLiteral("Confirmar baixa de ocorrências de apuração de impostos"));
    // each row names its company, establishment and competence; a concluded one comes "Não"
    for (g.First(); !g.Eof(); g.Next()) {
      SCOPED_TRACE(g.FieldByName("ID").AsLargeInt());
      EXPECT_TRUE(g.FieldByName("EMPRESA").AsString().startsWith(QStringLiteral("1 - ")));
      EXPECT_GT(g.FieldByName("ESTABELECIMENTO").AsString().size(), 4);
      EXPECT_EQ(g.FieldByName("COMPETENCIA").DisplayText().size(), 7);  // MM/yyyy
      const qint64 id = g.FieldByName("ID").AsLargeInt();
      EXPECT_EQ(g.FieldByName("CONCLUIR").AsString(),
                id == concluida || id == concluidaSim ? QStringLiteral("Não") : QStringLiteral("Sim"));
      EXPECT_TRUE(g.FieldByName("SELECIONADO").AsBoolean());
    }
    // closing asks; "Não" keeps the window
    FRoteiro->ResponderBotao(QStringLiteral("Não"));
    EXPECT_FALSE(dp.PodeFechar());
    EXPECT_EQ(FRoteiro->Mensagens().last(), TnDP::PerguntaSair);
    const auto selecionar = [&g](const std::function<bool(qint64)>& ASelecionado) {
      for (g.First(); !g.Eof(); g.Next()) {
        g.Edit();
        g.FieldByName("SELECIONADO").SetAsBoolean(ASelecionado(g.FieldByName("ID").AsLargeInt()));
        g.Post();
      }
    };
    // F11 on one row at a time: one set to "Não" with a note and an item unticked, a concluded one set to "Sim"
    ASSERT_NE(dp.ToolButton(TnDP::CaptionEditarDetalhes), nullptr);
    EXPECT_EQ(dp.ToolButton(TnDP::CaptionEditarDetalhes)->Atalho(), QStringLiteral("F11"));
    for (qint64 linha : {nao, concluidaSim}) {
      selecionar([linha](qint64 AId) { return AId == linha; });
      dp.EditarDetalhes();
    }
    ASSERT_TRUE(g.Locate("ID", {nao}));
    EXPECT_EQ(g.FieldByName("CONCLUIR").AsString(), QStringLiteral("Não"));
    ASSERT_TRUE(g.Locate("ID", {concluidaSim}));
    EXPECT_EQ(g.FieldByName("CONCLUIR").AsString(), QStringLiteral("Sim"));
    // a note of 4000 characters on another row
    ASSERT_TRUE(g.Locate("ID", {comNota}));
    g.Edit();
    g.FieldByName("NOTA").SetAsString(QString(4000, u'x'));
    g.Post();
    selecionar([desmarcada](qint64 AId) { return AId != desmarcada; });
    dp.Executar();
  });
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro(), Filtro()}, Acao::baExecutar));
  EXPECT_EQ(janelas, 1);

  const auto finalizada = [](qint64 AId) {
    return Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID=%1 and DATAFINALIZACAO is not "
                                 "null").arg(AId)) == 1;
  };
  const auto historicos = [](qint64 AId) {
    return Linhas(QStringLiteral("select MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 "
                                 "and USUARIOID=2 order by ID").arg(AId));
  };
  const auto nota = [](qint64 AId) {
    return Valor(QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                                "USUARIOID=2").arg(AId)).toString();
  };
  EXPECT_FALSE(finalizada(desmarcada));
  EXPECT_TRUE(historicos(desmarcada).isEmpty());
  // "Não": not finished; a history row with the user's note alone (no automatic text) and the checklist
  EXPECT_FALSE(finalizada(nao));
  EXPECT_EQ(historicos(nao), QStringList{"2"});
  EXPECT_EQ(nota(nao), QStringLiteral("Aguardando o cliente"));
  EXPECT_EQ(Marcados(nao).size(), 2);  // three items, the first unticked
  EXPECT_FALSE(Marcados(nao).contains(
      int(Numero(QStringLiteral("select min(SEQ) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1").arg(nao)))));
  // concluded and left "Não": nothing written at all, its date, status and checklist as they were
  EXPECT_TRUE(historicos(concluida).isEmpty());
  EXPECT_EQ(Linhas(QString::fromLatin1(estado).arg(concluida)), concluidaAntes);
  EXPECT_EQ(Linhas(QStringLiteral("select SEQ, CHECKED from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 order by SEQ")
                       .arg(concluida)),
            checklistConcluida);
  // concluded and set to "Sim": its finishing date and status kept, nothing reopened; the note with the automatic text
  EXPECT_EQ(historicos(concluidaSim), QStringList{"2"});
  EXPECT_EQ(Linhas(QString::fromLatin1(estado).arg(concluidaSim)), concluidaSimAntes);
  EXPECT_TRUE(nota(concluidaSim).startsWith(QStringLiteral("Conferido de novo\r\n\r\nAtividade baixada automaticamente")));
  // the note fits, the automatic text whole
  EXPECT_EQ(nota(comNota).size(), TnDP::TamanhoNota);
  EXPECT_TRUE(nota(comNota).endsWith(QStringLiteral("(módulo Kivo, menu  Rotinas Substitutas)")));
  EXPECT_TRUE(finalizada(comNota));
}

// Another desktop moves one of the listed occurrences while the grid is open: OK moves the others, leaves that one
// as the other desktop left it (no automatic note on it) and names it.
TEST_P(KivBaixasAutomaticas, OutroDesktopMovimentouEnquantoAGradeEstavaAberta) {
  ConferirSilencioso(false);
  const QList<qint64> icms = ICMS();
  ASSERT_GE(icms.size(), 2);
  LogarJoao();
  Nutildialogo::TnExibicaoModalEscopo usuario([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
    auto& dp = dynamic_cast<TnDP&>(ADM);
    MovimentarPorOutroDesktop({icms.first()}, TnKivMovimentacaoTipo::mtFinalizada, {});
    dp.Executar();
    EXPECT_EQ(dp.OcorrenciasDeixadas(), QList<qint64>{icms.first()});
  });
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_EQ(FRoteiro->Mensagens().last(), MensagemOcorrenciasAlteradas({icms.first()}));
  // the other desktop's finish alone, without the automatic note
  EXPECT_EQ(Linhas(QStringLiteral("select MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 "
                                  "and USUARIOID=2 order by ID").arg(icms.first())),
            QStringList{"0"});
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                                  "NOTA like 'Atividade baixada%%'").arg(icms.first())),
            0);
  for (qint64 id : icms.mid(1))
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID=%1 and DATAFINALIZACAO is "
                                    "not null").arg(id)),
              1)
        << id;
}

// Several rows in "Editar detalhes da ocorrência": both switches off, the conclusion and the note disabled until
// switched on; OK with nothing switched changes only the checklists; closing it changes nothing.
TEST_P(KivBaixasAutomaticas, DetalhesDeVariasOcorrencias) {
  ConferirSilencioso(false);
  LogarJoao();
  int editores = 0;
  QString checklistDepois, outroDepois;
  Nutildialogo::TnExibicaoModalEscopo usuario([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
    if (auto* editor = dynamic_cast<TnKivDPEditarOcorrenciaBaixa*>(&ADM)) {
      using E = TnKivDPEditarOcorrenciaBaixa;
      if (++editores == 2) return;  // closed without OK
      EXPECT_TRUE(editor->EdVisibleField(E::pAlterarConcluir));
      EXPECT_FALSE(editor->Param(E::pAlterarConcluir).GetAsBoolean());
      EXPECT_FALSE(editor->Param(E::pAlterarNota).GetAsBoolean());
      EXPECT_FALSE(editor->EdEnabledField(E::pConcluirOcorrencia));
      EXPECT_FALSE(editor->EdEnabledField(E::pNota));
      editor->Param(E::pAlterarNota).SetAsBoolean(true);
      EXPECT_TRUE(editor->EdEnabledField(E::pNota));
      EXPECT_TRUE(editor->EdRequiredField(E::pNota));
      editor->Param(E::pAlterarNota).SetAsBoolean(false);
      EXPECT_GE(editor->CdsChecklistMaster().RecordCount(), 2);
      editor->CdsChecklistMaster().First();
      DesmarcarPrimeiroItem(editor->CdsChecklistDetail());
      editor->Executar();
      return;
    }
    auto& dp = dynamic_cast<TnDP&>(ADM);
    TnClientDataSet& g = dp.Ocorrencias();
    ASSERT_GE(g.RecordCount(), 2);
    const auto checklist = [&g](int ALinha) -> QString {
      g.SetRecNo(ALinha);
      return g.FieldByName("CHECKLIST").AsString() + u'|' + g.FieldByName("CONCLUIR").AsString() + u'|' +
             g.FieldByName("NOTA").AsString();
    };
    dp.EditarDetalhes();
    checklistDepois = checklist(1);
    outroDepois = checklist(2);
    dp.EditarDetalhes();  // closed without OK: nothing changes
    EXPECT_EQ(checklist(1), checklistDepois);
    EXPECT_EQ(checklist(2), outroDepois);
    FRoteiro->ResponderBotao(QStringLiteral("Sim"));
    EXPECT_TRUE(dp.PodeFechar());
  });
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_EQ(editores, 2);
  // the first occurrence's first item unticked; the others all ticked; conclusion and note as they were
  EXPECT_TRUE(checklistDepois.contains(QStringLiteral("\"Checked\":false")));
  EXPECT_TRUE(checklistDepois.endsWith(QStringLiteral("|Sim|")));
  EXPECT_FALSE(outroDepois.contains(QStringLiteral("\"Checked\":false")));
  EXPECT_TRUE(outroDepois.endsWith(QStringLiteral("|Sim|")));
}

TEST_P(KivBaixasAutomaticas, FecharComSimNaoMoveNadaEFalhaMantemAsNotas) {
  ConferirSilencioso(false);
  LogarJoao();
  const QString antes = Despejo({"select ID, DATAFINALIZACAO, STATUS from KIVOATIVIDADEOCORRENCIAS order by ID"});
  {
    Nutildialogo::TnExibicaoModalEscopo fechar([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
      auto& dp = dynamic_cast<TnDP&>(ADM);
      FRoteiro->ResponderBotao(QStringLiteral("Sim"));
      EXPECT_TRUE(dp.PodeFechar());
      // nothing selected: refused
      TnClientDataSet& g = dp.Ocorrencias();
      for (g.First(); !g.Eof(); g.Next()) {
        g.Edit();
        g.FieldByName("SELECIONADO").SetAsBoolean(false);
        g.Post();
      }
      EXPECT_EQ(Erro([&] { dp.Executar(); }), TnDP::MensagemSemSelecao);
      EXPECT_EQ(Erro([&] { dp.EditarDetalhes(); }), TnDP::MensagemSemSelecao);
    });
    ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  }
  EXPECT_EQ(Despejo({"select ID, DATAFINALIZACAO, STATUS from KIVOATIVIDADEOCORRENCIAS order by ID"}), antes);
  const int notas = TotalNotas();
  EXPECT_EQ(notas, DCTFWeb().size());

  // a movement that fails inside its transaction rolls back whole; the notes of the request stay
  Nutildialogo::TnExibicaoModalEscopo falha([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
    auto& dp = dynamic_cast<TnDP&>(ADM);
    Exec(QStringLiteral("ALTER TABLE KIVOOCORRENCIAHISTORICOS RENAME COLUMN NOTA TO NOTA_X"));
    EXPECT_NE(Erro([&] { dp.Executar(); }), QString());
    Exec(QStringLiteral("ALTER TABLE KIVOOCORRENCIAHISTORICOS RENAME COLUMN NOTA_X TO NOTA"));
  });
  ASSERT_TRUE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_EQ(Despejo({"select ID, DATAFINALIZACAO, STATUS from KIVOATIVIDADEOCORRENCIAS order by ID"}), antes);
  EXPECT_EQ(TotalNotas(), 2 * notas);
}

TEST_P(KivBaixasAutomaticas, SemCallbacksDepoisDeDescarregar) {
  // what the library's finalisation runs
  NkivPkPb::DesinstalarTodas();
  EXPECT_FALSE(Controlebaixasautomaticas::ControleAcaoOCorrencia().OnBaixarOcorrencias);
  EXPECT_FALSE(Controlebaixasautomaticas::ControleAcaoOCorrencia().OnReabrirOcorrencias);
  // the calling module carries on without write-offs
  EXPECT_FALSE(Controlebaixasautomaticas::BaixarOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  EXPECT_FALSE(Controlebaixasautomaticas::ReabrirOcorrenciaKivo({Filtro()}, Acao::baExecutar));
  NkivPkPb::InstalarTodas();
  EXPECT_TRUE(Controlebaixasautomaticas::ControleAcaoOCorrencia().OnBaixarOcorrencias);
  // the process as the other tests find it: the callbacks alone, not the library's other registrations (its reports'
  // names would send a report of another test to the library's class)
  NkivPkPb::DesinstalarTodas();
  NkivBaixasAutomaticas::InstalarCallbacks();
}

KIV_TESTE_BANCO(KivBaixasAutomaticas);
