// Sporadic occurrences on a small office: the due dates (internal date by the office's Saturday setting alone, over
// holidays), the columns, files, responsible users, checklist and search rows of a new occurrence, a help-desk ticket
// inside the caller's transaction, every refusal of the check with its message, the rights filter of the check kept
// by the generation, removed files deleted only when nothing else links them, and a failure half-way leaving
// nothing.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivGeradorOcorrenciasEsporadicas_U.h"
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivModels_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace Nfixtures;

// Hands gtest a std::string so that a failed comparison prints readable UTF-8 text and can be set
// against plain literals.
std::string S(const QString& ATexto) { return ATexto.toStdString(); }

// Configuration 100 is company 10 with a 2025 holiday table; 101 is company 11, whose table stops
// at 2024.
constexpr qint64 kConf = 100, kConfSemFeriados = 101;
// A flow or activity of a configuration points to its template by a separate id: flow 600 comes
// from template 60, activity 800 from template 70. Group rights and search links are given on the
// template ids.
constexpr qint64 kFluxo = 600, kFluxoOutro = 601, kFluxoModelo = 60, kFluxoOutroModelo = 61;
// Atendimento allows Saturday and has two lead days; Visita does not allow Saturday and has one.
constexpr qint64 kAtendimento = 800, kVisita = 801, kPeriodica = 802, kOutra = 803, kAtendimentoB = 810;
constexpr qint64 kAtendimentoModelo = 70;
// Above the 32-bit range, so an id cut to int anywhere on the way would show. It also separates
// generated occurrences from the rows tests insert by hand with small ids such as 555 and 777.
constexpr qint64 kPrimeiroId = 6000000000LL;
constexpr int kAna = 7, kBeto = 8, kCaio = 9;

// The owner is the second parameter but the last column, so the arg calls follow the placeholders
// and not the signature. Flags are written as the characters '0' and '1', and the activity type is
// fixed at 1.
void Atividade(qint64 AId, qint64 AOwner, const QString& ANome, bool AEsporadico, bool ASabado, int APrazo) {
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY, "
                      "PRAZOINTERNO, OWNERID) values (%1, %2, 1, '%3', '%4', %5, %6)")
           .arg(AId)
           .arg(Literal(ANome))
           .arg(AEsporadico ? 1 : 0)
           .arg(ASabado ? 1 : 0)
           .arg(APrazo)
           .arg(AOwner));
}

// The user is set in two places, the user DAO and the connection; keep both in step. The name
// "ana" is what the opening user of an occurrence is later compared with.
void Logar(int ACodigo, bool ATodosDireitos = false) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.NomeUsuario = ACodigo == kAna ? QStringLiteral("ana") : QStringLiteral("usuario%1").arg(ACodigo);
  u.TodosDireitos = ATodosDireitos;
  ConfiguracaoUsuarioDAO().DefinirUsuarioLogado(u);
  nDMConexao().SetCodigoUsuarioLogado(ACodigo);
}

// The update goes straight to the table, past the DAO, so the DAO is told to refresh; otherwise a
// setting read for an earlier case could still be in use.
void EscritorioSabadoUtil(bool ASim) {
  Exec(QStringLiteral("update KIVOESCRITORIOSETTING set ISSATURDAYWORKINGDAY = '%1'").arg(ASim ? 1 : 0));
  ConfiguracaoEscritorioDAO().SetRefresh(true);
}

// Init comes first because it also sets the origin, which is then changed to isKIVO. The
// competence is deliberately a mid-month day, 15/02/2025, so a test can see that it is stored as
// given and not moved to the first of the month.
TnKivGeradorOcorrenciasEsporadicasRequest Request(const QList<qint64>& AAtividades, const QDate& AData,
                                                  qint64 AFluxo = kFluxo, qint64 AConf = kConf) {
  TnKivGeradorOcorrenciasEsporadicasRequest r;
  r.Init();
  r.AgendaItemOrigemOcorrencia = TnAgendaItemOrigemOcorrencia::isKIVO;
  r.EmpresaConfiguracaoId = AConf;
  r.FluxoId = AFluxo;
  r.AtividadeIdList = AAtividades;
  r.Data = AData;
  r.Competencia = Data(2025, 2, 15);
  return r;
}

// What every test counts to see that nothing was written.
int Escritos() {
  // Counts are never negative, so a sum of 0 means each table is empty. Occurrences count from
  // kPrimeiroId up, which leaves out rows a test inserted by hand; in the other four tables every
  // row counts, so a test that prepares files itself cannot expect 0 here.
  return Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID >= %1").arg(kPrimeiroId)) +
         Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP")) +
         Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST")) +
         Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAARQ")) +
         Contar(QStringLiteral("select count(*) from KIVOARQUIVOS"));
}

class EsporadicasTeste : public TnTesteBanco {
protected:
  // The base class goes first because all the rest writes to its database. The clock is fixed at
  // 10/03/2025 09:15:30, the exact opening time expected of a new occurrence.
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(QDateTime(Data(2025, 3, 10), QTime(9, 15, 30)));

    // Office: Good Friday, Tiradentes (Monday), Labour Day. Company 10: St Joseph (Wednesday 19/03). Company 11's
    // table holds only last year's holidays.
    Escritorio({Data(2025, 1, 1), Data(2025, 4, 18), Data(2025, 4, 21), Data(2025, 5, 1)});
    // The table number ties holidays to a company: 2 and 3 are the numbers handed to Configuracao
    // below for companies 10 and 11.
    TabelaFeriados(2, {Data(2025, 3, 19)});
    TabelaFeriados(3, {Data(2024, 3, 19)});

    Configuracao(kConf, 10, 2, Data(2025, 1, 1));
    // Each activity differs in what the check looks at: Visita refuses Saturday, ICMS is not
    // sporadic, and Outra is sporadic but sits in the other flow.
    Atividade(kAtendimento, kAtendimentoModelo, QStringLiteral("Atendimento"), true, true, 2);
    Atividade(kVisita, 71, QStringLiteral("Visita"), true, false, 1);
    Atividade(kPeriodica, 72, QStringLiteral("ICMS"), false, true, 0);
    Atividade(kOutra, 73, QStringLiteral("Outra"), true, true, 0);
    Fluxo(kConf, kFluxo, kFluxoModelo, {}, {kAtendimento, kVisita, kPeriodica});
    Fluxo(kConf, kFluxoOutro, kFluxoOutroModelo, {}, {kOutra});
    // ORDEM runs against SEQ here: item 1 gets 3 - 1 = 2 and item 2 gets 1. The later check for
    // ORDEM = SEQ on the occurrence therefore cannot pass by copying both columns as they are.
    for (int seq : {1, 2})
      Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, %2, 'Item %2', %3)")
               .arg(kAtendimento)
               .arg(seq)
               .arg(3 - seq));

    // The second configuration uses the same flow and activity templates as the first, so its
    // refusals come from the company or its holiday table and not from another catalogue.
    Configuracao(kConfSemFeriados, 11, 3, Data(2025, 1, 1));
    Atividade(kAtendimentoB, kAtendimentoModelo, QStringLiteral("Atendimento"), true, true, 0);
    Fluxo(kConfSemFeriados, 610, kFluxoModelo, {}, {kAtendimentoB});

    // Ana may work on the template flow in company 10 (and 11); Beto only in company 11; Caio has the flow through
    // one group and the establishment through another, which grants nothing.
    Grupo(1, {kAna}, {kFluxoModelo, kFluxoOutroModelo}, {10, 11});
    Grupo(2, {kBeto}, {kFluxoModelo}, {11});
    Grupo(3, {kCaio}, {kFluxoModelo}, {});
    Grupo(4, {kCaio}, {}, {10});

    // Leaves the sequence one short, so the first id taken is exactly kPrimeiroId and tests can
    // predict the ids that follow.
    AvancarSequencia(QStringLiteral("GLATIVIDADEOCORRENCIAS"), kPrimeiroId - 1);
    Logar(kAna);
  }
  void TearDown() override {
    // The verifier is static state that the search test sets, and the logged user is shared too.
    // Both are cleared so that no test inherits them, and the base class goes last, the reverse of
    // SetUp.
    TnPlomUtils::DefinirVerificador({});
    ConfiguracaoUsuarioDAO().LimparUsuarioLogado();
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // The QFile is closed by its destructor on return, so the content is on disk before the
  // generator reads the path.
  QString CriarArquivo(const QString& ANome, const QByteArray& AConteudo) const {
    const QString caminho = FDir->path() + u'/' + ANome;
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AConteudo);
    return caminho;
  }
};

// ---- due dates -----------------------------------------------------------------------------------------------------

struct TnCasoDatas {
  const char* Nome;
  bool SabadoUtil;
  // Both the date asked for and the legal due date expected back, which is stored unmoved.
  QDate Data;
  QDate InternoAtendimento;  // two lead days
  QDate InternoVisita;       // one lead day; the activity does not allow Saturday
};

TEST_P(EsporadicasTeste, VencimentoInternoPeloSabadoDoEscritorioEFeriados) {
  // Lead days are calendar days, and a day that is not a working one then moves back. From 22/04,
  // Atendimento lands on Sunday 20 and Visita on the Monday holiday 21; without Saturday both walk
  // back to Thursday 17, with it both stop at Saturday 19. Counting working days instead would put
  // Atendimento on the 16th in the first case.
  const TnCasoDatas casos[] = {
      // Tuesday after Tiradentes: back over Sunday, Saturday, Good Friday.
      {"sem sabado", false, Data(2025, 4, 22), Data(2025, 4, 17), Data(2025, 4, 17)},
      // The office's Saturday counts for both, whatever Visita's own flag says.
      {"com sabado", true, Data(2025, 4, 22), Data(2025, 4, 19), Data(2025, 4, 19)},
      // Two days back from Friday 21/03 is the company's holiday.
      {"feriado da empresa", false, Data(2025, 3, 21), Data(2025, 3, 18), Data(2025, 3, 20)},
  };
  for (const TnCasoDatas& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Each case must find just its own two rows. The sequence is not wound back, so the ids go on
    // rising and are compared with the returned list, not with constants.
    Exec(QStringLiteral("delete from KIVOATIVIDADEOCORRENCIAS"));
    EscritorioSabadoUtil(c.SabadoUtil);
    TnKivGeradorOcorrenciasEsporadicas ger;
    const auto req = Request({kAtendimento, kVisita}, c.Data);
    ASSERT_EQ(S(ger.Validar(req).Erro), "");
    const QList<qint64> ids = ger.GerarOcorrenciasEsporadicas(req, true);
    ASSERT_EQ(ids.size(), 2);
    // Ordering by activity gives 800 before 801, the same order as in the request, so row and
    // returned id can be compared by position.
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO "
                                                  "from KIVOATIVIDADEOCORRENCIAS order by ATIVIDADEID"));
    ASSERT_EQ(ds->RecordCount(), 2);
    ds->First();
    EXPECT_EQ(ds->Fields(0).AsLargeInt(), ids[0]);
    EXPECT_EQ(ds->Fields(1).AsLargeInt(), kAtendimento);
    EXPECT_EQ(ds->Fields(2).AsDate(), c.Data);
    EXPECT_EQ(ds->Fields(3).AsDate(), c.InternoAtendimento);
    ds->Next();
    EXPECT_EQ(ds->Fields(0).AsLargeInt(), ids[1]);
    EXPECT_EQ(ds->Fields(1).AsLargeInt(), kVisita);
    EXPECT_EQ(ds->Fields(3).AsDate(), c.InternoVisita);
  }
}

// ---- refusals --------------------------------------------------------------------------------------------------------

struct TnCasoValidacao {
  const char* Nome;
  int Usuario;
  bool TodosDireitos;
  bool SabadoUtil;
  TnKivGeradorOcorrenciasEsporadicasRequest Req;
  // A prefix is enough for the long messages; the full text is compared later, between the check
  // and the generation.
  const char* Erro;  // the message, or its beginning; "" = accepted
};

// Runs each request through the check alone and, where it is refused, through a second generator
// that was never asked to check.
TEST_P(EsporadicasTeste, ValidacaoResponde) {
  // Each refusal is set up so that no earlier one hides it. Sunday and the office holiday are
  // tried with Saturday allowed, to show that the setting does not open them. Visita's Saturday
  // refusal needs the office's Saturday on, or the date itself would be refused first. Flow 610
  // exists but belongs to configuration 101, not 100. Caio's last case repeats the request he was
  // refused, now with all rights.
  const TnCasoValidacao casos[] = {
      {"dia util", kAna, false, false, Request({kAtendimento, kVisita}, Data(2025, 3, 21)), ""},
      {"sem data", kAna, false, false, Request({kAtendimento}, QDate()), "Data da Atividade não informada"},
      {"sabado sem sabado no escritorio", kAna, false, false, Request({kAtendimento}, Data(2025, 4, 26)),
       "A data 26/04/2025 é feriado ou dia inválido"},
      {"domingo", kAna, false, true, Request({kAtendimento}, Data(2025, 4, 27)), "A data 27/04/2025 é feriado ou dia inválido"},
      {"feriado do escritorio", kAna, false, true, Request({kAtendimento}, Data(2025, 4, 21)),
       "A data 21/04/2025 é feriado ou dia inválido"},
      {"feriado da empresa", kAna, false, false, Request({kAtendimento}, Data(2025, 3, 19)),
       "A data 19/03/2025 é feriado ou dia inválido"},
      {"sabado permitido", kAna, false, true, Request({kAtendimento}, Data(2025, 4, 26)), ""},
      {"sabado nao permitido", kAna, false, true, Request({kAtendimento, kVisita}, Data(2025, 4, 26)),
       "As seguintes atividades não permitem ocorrências no sábado: \nVisita"},
      {"ano sem feriados no escritorio", kAna, false, false, Request({kAtendimento}, Data(2026, 3, 20)),
       "Não foi possível gerar a ocorrência: a tabela de feriados informada no menu Configurações"},
      {"ano sem feriados na empresa", kAna, false, false, Request({kAtendimentoB}, Data(2025, 3, 21), 610, kConfSemFeriados),
       "Não foi possível gerar a ocorrência: a tabela de feriados da empresa selecionada (Empresa 11, Filial 1)"},
      {"atividade periodica", kAna, false, false, Request({kPeriodica}, Data(2025, 3, 21)),
       "Atividades selecionadas não habilitadas para usuário logado"},
      {"atividade de outro fluxo", kAna, false, false, Request({kOutra}, Data(2025, 3, 21)),
       "Atividades selecionadas não habilitadas para usuário logado"},
      {"fluxo fora da configuracao", kAna, false, false, Request({kAtendimentoB}, Data(2025, 3, 21), 610),
       "Geração não autorizada para os parâmetros informados"},
      {"outra filial", kBeto, false, false, Request({kAtendimento}, Data(2025, 3, 21)),
       "Geração não autorizada para os parâmetros informados"},
      {"fluxo e filial em grupos diferentes", kCaio, false, false, Request({kAtendimento}, Data(2025, 3, 21)),
       "Geração não autorizada para os parâmetros informados"},
      {"todos os direitos", kCaio, true, false, Request({kAtendimento}, Data(2025, 3, 21)), ""},
  };
  for (const TnCasoValidacao& c : casos) {
    SCOPED_TRACE(c.Nome);
    // User and Saturday setting are shared state, so every case sets both again and does not
    // depend on the one before it.
    Logar(c.Usuario, c.TodosDireitos);
    EscritorioSabadoUtil(c.SabadoUtil);
    TnKivGeradorOcorrenciasEsporadicas ger;
    const QString erro = ger.Validar(c.Req).Erro;
    // An accepted case needs its own comparison: every string starts with "", so the prefix test
    // would let any refusal pass.
    if (*c.Erro == '\0')
      EXPECT_EQ(S(erro), "");
    else
      EXPECT_TRUE(erro.startsWith(QString::fromUtf8(c.Erro))) << S(erro);
    // Generating what the check refuses raises its message and writes nothing.
    if (!erro.isEmpty()) {
      // A fresh object, because the first one has already run the check. The message must come
      // from the check that the generation runs by itself.
      TnKivGeradorOcorrenciasEsporadicas outro;
      try {
        outro.GerarOcorrenciasEsporadicas(c.Req, true);
        ADD_FAILURE() << "gerou sem validação";
      } catch (const Exception& e) {
        EXPECT_EQ(S(e.Message()), S(erro));
      }
      // Holds through the whole loop because accepted cases are checked but never generated.
      EXPECT_EQ(Escritos(), 0);
    }
  }
}

TEST_P(EsporadicasTeste, GeracaoUsaAsAtividadesQueAValidacaoPermitiu) {
  // Validated with a periodic activity and one of another flow among the chosen: only Atendimento passes, and the
  // generation keeps to that even when handed the request as the caller built it.
  const auto req = Request({kPeriodica, kAtendimento, kOutra}, Data(2025, 3, 21));
  // The check accepts a mixed list as long as something is left, and drops the rest; a list with
  // nothing left is refused, as the validation cases show.
  TnKivGeradorOcorrenciasEsporadicas ger;
  ASSERT_EQ(S(ger.Validar(req).Erro), "");
  // The filtered list stays in the generator. The caller's req still holds all three activities,
  // and that is the one handed over next.
  EXPECT_EQ(ger.Request().AtividadeIdList, (QList<qint64>{kAtendimento}));
  EXPECT_EQ(ger.GerarOcorrenciasEsporadicas(req, true), (QList<qint64>{kPrimeiroId}));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), 1);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = %1").arg(kAtendimento)), 1);

  // Without a check of its own the generation runs it: the same filter, also for a user with all rights.
  Logar(kCaio, true);
  // All rights lift the restriction on flow and company, not the rule that the activity be
  // sporadic. The id kPrimeiroId + 1 also shows that the dropped activities used up no numbers.
  TnKivGeradorOcorrenciasEsporadicas semValidar;
  EXPECT_EQ(semValidar.GerarOcorrenciasEsporadicas(Request({kPeriodica, kVisita}, Data(2025, 3, 24)), true),
            (QList<qint64>{kPrimeiroId + 1}));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = %1").arg(kPeriodica)), 0);
}

// ---- what a new occurrence carries ------------------------------------------------------------------------------

TEST_P(EsporadicasTeste, OcorrenciaComArquivosResponsaveisChecklistEPesquisas) {
  // Files to remove: one still attached to an activity, one to an older occurrence, one nobody holds.
  TnKivArquivoInsertClass arquivos;
  qint64 doCatalogo = 0, daOutra = 0, solto = 0;
  {
    // The inner block ends the preparation scope as soon as the three files are in, so it does not
    // cover the generator's own writes.
    const TnPreparacaoTeste preparacao;
    doCatalogo = arquivos.InsertArquivoVexta(QStringLiteral("c1"), QStringLiteral("modelo.docx"));
    daOutra = arquivos.InsertArquivoVexta(QStringLiteral("c2"), QStringLiteral("recibo.pdf"));
    solto = arquivos.InsertArquivoVexta(QStringLiteral("c3"), QStringLiteral("rascunho.txt"));
  }
  Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)").arg(kAtendimento).arg(doCatalogo));
  // Id 555 lies far below kPrimeiroId, so this older occurrence cannot clash with a generated one.
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID) values (555, %1)").arg(kAtendimento));
  Exec(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (555, %1)").arg(daOutra));

  Exec(QStringLiteral("insert into PESQUISA (CODIGOPESQUISA, NOME) values (900, 'Guia')"));
  Exec(QStringLiteral("insert into PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA) values (900, '0', '1')"));
  // The search hangs on template 70, not on activity 800, so it can be found only through the
  // activity's owner. Visita's template 71 has none, which is why one search row is expected in
  // the end.
  Exec(QStringLiteral("insert into KIVOATIVIDADEPESQUISAPLOM (CODIGOPESQUISA, CODKATIVIDADE) values (900, %1)").arg(kAtendimentoModelo));
  TnPlomUtils::DefinirVerificador([] { return true; });

  auto req = Request({kAtendimento, kVisita}, Data(2025, 3, 21));
  // User 3 is repeated on purpose: the column must read "3,4", and a row per entry would give six
  // instead of four.
  req.Responsaveis = {3, 4, 3};
  req.Informacoes = QStringLiteral("Reunião com o cliente");
  req.ArquivosIncluidos = {CriarArquivo(QStringLiteral("ata.txt"), "ata"), CriarArquivo(QStringLiteral("foto.png"), "png!")};
  // All three are asked to be removed, but just the last has no other link.
  req.ArquivosExcluidos = {doCatalogo, daOutra, solto};
  TnKivGeradorOcorrenciasEsporadicas ger;
  ASSERT_EQ(S(ger.Validar(req).Erro), "");
  const QList<qint64> ids = ger.GerarOcorrenciasEsporadicas(req, true);
  ASSERT_EQ(ids, (QList<qint64>{kPrimeiroId, kPrimeiroId + 1}));

  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select * from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(kPrimeiroId));
  ASSERT_EQ(ds->RecordCount(), 1);
  auto campo = [&](const char* ANome) -> TnField& { return ds->FieldByName(QString::fromLatin1(ANome)); };
  // These stay null, not empty or zero, when the request brings no help-desk data.
  for (const char* nulo : {"TITULO", "DATAFINALIZACAO", "ASSUNTO", "STATUSATEND", "IDCHAMADO", "HORACONCLUSAO", "EMAIL"})
    EXPECT_TRUE(campo(nulo).IsNull()) << nulo;
  EXPECT_EQ(campo("DATAVENCIMENTOLEGAL").AsDate(), Data(2025, 3, 21));
  EXPECT_EQ(campo("COMPETENCIA").AsDate(), Data(2025, 2, 15));
  EXPECT_EQ(campo("EDITADA").AsInteger() + campo("REABERTA").AsInteger() + campo("STATUS").AsInteger(), 0);
  EXPECT_EQ(S(campo("INFORMACOES").AsString()), "Reunião com o cliente");
  EXPECT_EQ(S(campo("RESPONSAVEIS").AsString()), "3,4");
  // The call number is the occurrence's own id written as text.
  EXPECT_EQ(S(campo("NROCHAMADO").AsString()), "6000000000");
  EXPECT_EQ(S(campo("USUARIOABERTURAVEXTA").AsString()), "ana");
  EXPECT_EQ(campo("USUARIOAUTOR").AsInteger(), kAna);
  // isKIVO is stored as 1; the help-desk test expects 2.
  EXPECT_EQ(campo("ORIGEMOCORRENCIA").AsInteger(), 1);
  EXPECT_EQ(campo("DATAABERTURA").AsDateTime(), QDateTime(Data(2025, 3, 10), QTime(9, 15, 30)));

  // Both new files on both occurrences; the removed ones go only where nothing else holds them.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAARQ o join KIVOARQUIVOS a on a.ID = o.ARQUIVOID "
                                  "where a.NOME in ('ata.txt', 'foto.png') and ") +
                   QStringLiteral("o.OCORRENCIAID in (%1, %2)").arg(ids[0]).arg(ids[1])),
            4);
  // Two, not four: each file is stored once and linked to both occurrences.
  EXPECT_EQ(ger.ArquivosInseridos().size(), 2);
  for (const qint64 id : {doCatalogo, daOutra})
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOARQUIVOS where ID = %1").arg(id)), 1) << id;
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOARQUIVOS where ID = %1").arg(solto)), 0);
  // Asking to remove the file must not detach it from the older occurrence either.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAARQ where OCORRENCIAID = 555")), 1);

  // Responsible users once each; the checklist of Atendimento, unticked, ORDEM = SEQ; its template's search.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP where CODIGOUSUARIO in (3, 4) and ") +
                   QStringLiteral("OCORRENCIAID in (%1, %2)").arg(ids[0]).arg(ids[1])),
            4);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1 and "
                                  "ORDEM = SEQ and CHECKED = '0' and NOME in ('Item 1', 'Item 2')").arg(ids[0])),
            2);
  // The total equals Atendimento's two items, so Visita, which has no checklist, received none.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST")), 2);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAPESQUISA where CODKATIVIDADEOCORRENCIA = %1 "
                                  "and CODIGOPESQUISA = 900 and CONCLUIDO = '0'").arg(ids[0])),
            1);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAPESQUISA")), 1);
}

TEST_P(EsporadicasTeste, ChamadoDoHelpDeskNaTransacaoDoChamador) {
  TnKivGeradorOcorrenciasEsporadicasRequest req = Request({kAtendimento}, Data(2025, 3, 21));
  // A second Init undoes the isKIVO origin set by Request and leaves the help-desk one, so the
  // fields the test needs are filled in again below.
  req.Init();  // help desk
  req.EmpresaConfiguracaoId = kConf;
  req.FluxoId = kFluxo;
  req.AtividadeIdList = {kAtendimento};
  req.Data = Data(2025, 3, 21);
  req.Competencia = Data(2025, 3, 1);
  req.Responsaveis = {kAna};
  // A forced id takes the place of the sequence and also becomes the call number. It is valid with
  // a single activity only.
  req.IdForcar = 9000000001LL;
  req.TemDadosVexta = true;
  req.VextaAssunto = QStringLiteral("Erro na nota");
  req.VextaIdChamado = QStringLiteral("abc-123");
  req.VextaStatusAtend = 3;
  req.VextaHoraConclusao = QDateTime(Data(2025, 3, 21), QTime(17, 30, 15));
  // The apostrophe would break the insert if the name went into the SQL unescaped.
  req.VextaUsuarioAbertura = QStringLiteral("Cliente O'Brien");
  req.VextaEmailUsuarioAbertura = QStringLiteral("cliente@exemplo.com");
  req.VextaArquivoId = QStringLiteral("F-77");
  req.VextaArquivoNome = QStringLiteral("nota.pdf");
  // The ticket's file replaces local paths: this one does not exist and would fail if it were read.
  req.ArquivosIncluidos = {FDir->path() + QStringLiteral("/nao-existe.txt")};

  TnKivGeradorOcorrenciasEsporadicas ger;
  TnDMConexao& con = nDMConexao();
  const TnEscritorEscopo escritor(NkivEscritores::ChamadoNovo);  // the help desk's new ticket, its caller
  // The order matters: with false, the generator demands a transaction already open and throws
  // without one.
  con.StartTransaction();
  ASSERT_EQ(S(ger.Validar(req).Erro), "");
  EXPECT_EQ(ger.GerarOcorrenciasEsporadicas(req, false), (QList<qint64>{9000000001LL}));
  // The generator must leave the caller's transaction open; the commit is the caller's.
  EXPECT_TRUE(con.InTransaction());
  con.Commit();

  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select * from KIVOATIVIDADEOCORRENCIAS where NROCHAMADO = ") +
                                 Literal(QStringLiteral("9000000001")));
  ASSERT_EQ(ds->RecordCount(), 1);
  auto campo = [&](const char* ANome) -> TnField& { return ds->FieldByName(QString::fromLatin1(ANome)); };
  EXPECT_EQ(campo("ID").AsLargeInt(), 9000000001LL);
  EXPECT_EQ(S(campo("IDCHAMADO").AsString()), "abc-123");
  EXPECT_EQ(S(campo("ASSUNTO").AsString()), "Erro na nota");
  EXPECT_EQ(campo("STATUSATEND").AsInteger(), 3);
  EXPECT_EQ(campo("HORACONCLUSAO").AsDateTime(), QDateTime(Data(2025, 3, 21), QTime(17, 30, 15)));
  EXPECT_EQ(S(campo("USUARIOABERTURAVEXTA").AsString()), "Cliente O'Brien");
  EXPECT_EQ(S(campo("EMAIL").AsString()), "cliente@exemplo.com");
  // Ana is logged in, yet she is not recorded as author: the ticket's opening user comes from the
  // request.
  EXPECT_TRUE(campo("USUARIOAUTOR").IsNull());
  EXPECT_EQ(campo("ORIGEMOCORRENCIA").AsInteger(), 2);
  EXPECT_EQ(campo("COMPETENCIA").AsDate(), Data(2025, 3, 1));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOARQUIVOS a join KIVOOCORRENCIAARQ o on o.ARQUIVOID = a.ID "
                                  "where o.OCORRENCIAID = 9000000001 and a.NOME = 'nota.pdf' and a.IDARQUIVOVEXTA = 'F-77'")),
            1);
  // One file in all, the ticket's, so the local path left no row.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOARQUIVOS")), 1);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP where OCORRENCIAID = 9000000001")), 1);
}

// ---- nothing to do, misuse and failures --------------------------------------------------------------------------

TEST_P(EsporadicasTeste, NadaAGerarOuPedidoImpossivelNaoEscreve) {
  TnKivGeradorOcorrenciasEsporadicas ger;
  auto req = Request({kAtendimento, kVisita}, Data(2025, 3, 21));
  ASSERT_EQ(S(ger.Validar(req).Erro), "");
  // The ignore list is applied after the check, so a request that passed can still end with
  // nothing to generate.
  req.AtividadeIdListIgnorar = {kVisita, kAtendimento};
  EXPECT_TRUE(ger.GerarOcorrenciasEsporadicas(req, false).isEmpty());  // no transaction needed for nothing
  EXPECT_EQ(Escritos(), 0);

  // The generator is not checked again; these calls go on with the activities approved above.
  req.AtividadeIdListIgnorar.clear();
  req.IdForcar = 42;
  EXPECT_THROW(ger.GerarOcorrenciasEsporadicas(req, true), Exception);  // one forced id, two activities
  // Cleared so that the next exception comes from the absent transaction and not from the forced
  // id.
  req.IdForcar = 0;
  EXPECT_THROW(ger.GerarOcorrenciasEsporadicas(req, false), Exception);  // no caller's transaction
  EXPECT_EQ(Escritos(), 0);
  // No id was taken for any of them.
  EXPECT_EQ(Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADEOCORRENCIAS")), kPrimeiroId);
}

TEST_P(EsporadicasTeste, FalhaNoMeioNaoDeixaNada) {
  // The occurrences are written before the files: an unreadable path fails the job after them.
  for (const bool propria : {true, false}) {
    SCOPED_TRACE(propria ? "transação própria" : "transação do chamador");
    auto req = Request({kAtendimento, kVisita}, Data(2025, 3, 21));
    req.Responsaveis = {1};
    // The good file comes first, so that there may be a stored file to take back when the second
    // one cannot be read.
    req.ArquivosIncluidos = {CriarArquivo(QStringLiteral("ok.txt"), "ok"), FDir->path() + QStringLiteral("/sumiu.txt")};
    TnKivGeradorOcorrenciasEsporadicas ger;
    ASSERT_EQ(S(ger.Validar(req).Erro), "");
    TnDMConexao& con = nDMConexao();
    // the caller's transaction is the help desk's new ticket's
    std::optional<TnEscritorEscopo> chamado;
    if (!propria) {
      chamado.emplace(NkivEscritores::ChamadoNovo);
      con.StartTransaction();
      // Stands for the caller's own work in the same transaction. Id 777 is below kPrimeiroId, so
      // Escritos does not count it.
      Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID) values (777, %1)").arg(kVisita));
    }
    EXPECT_THROW(ger.GerarOcorrenciasEsporadicas(req, propria), Exception);
    if (!propria) {
      // Only the job's own level went back: the caller's work stays his to commit.
      EXPECT_TRUE(con.InTransaction());
      con.Commit();
      EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = 777")), 1);
    }
    // Covers both passes: with its own transaction the generator must have closed it while
    // failing, and with the caller's the commit above did.
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(Escritos(), 0);
  }
}

// gtest runs TEST_P bodies only for a suite that has been instantiated, so another fixture added
// here would need a line like this of its own.
KIV_TESTE_BANCO(EsporadicasTeste);

}  // namespace
