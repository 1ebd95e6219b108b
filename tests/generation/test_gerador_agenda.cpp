// The calendar generator on a small office: occurrences with their due dates, competence, checklist, responsible
// users and summary; moved occurrences kept and unmoved ones regenerated; a run continued from the last generation
// gives the due dates of one run; a failing configuration rolled back alone while the others commit; the cancel
// between configurations; the selection of configurations; the holiday-table checks; the document-search rows;
// batches larger than one statement; ids with gaps; configurations with nothing to generate.
#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "generation/nKivGeradorOcorrenciasValidacao_U.h"
#include "model/nKivModels_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

using namespace Nfixtures;

// Configurations, activities and users of the fixture office.
constexpr qint64 kConf = 100, kConfB = 101, kConfC = 102;
constexpr qint64 kIcms = 700, kDctf = 701, kSemanal = 702, kEsporadica = 703, kFolha = 704, kQuinzenal = 705;
constexpr qint64 kAtivB = 710, kAtivC = 720;
constexpr qint64 kFluxoFiscalModelo = 60, kFluxoPessoalModelo = 61;
constexpr int kUsuarioLogado = 7;
constexpr qint64 kPrimeiroId = 6000000000LL;

const QDate kLimite = Data(2025, 6, 30);

// Holidays: the office's national ones; company 10's municipal ones; companies 11 and 12 share a third table.
const QList<QDate> kFeriadosEscritorio = {Data(2024, 12, 25), Data(2025, 1, 1),  Data(2025, 3, 3),  Data(2025, 3, 4),
                                          Data(2025, 4, 18),  Data(2025, 4, 21), Data(2025, 5, 1),  Data(2025, 9, 7),
                                          Data(2025, 10, 12), Data(2025, 11, 2), Data(2025, 11, 15), Data(2025, 12, 25)};
const QList<QDate> kFeriadosEmpresa10 = {Data(2025, 1, 20), Data(2025, 2, 17)};
const QList<QDate> kFeriadosEmpresas11e12 = {Data(2025, 6, 13)};

// The periodicity columns (null where the kind reads nothing).
struct TnPeriodo {
  int Tipo = 0;
  QVariant ACada = {}, Semanas = {}, DiasSemana = {}, DiaMes = {}, Meses = {}, DiaUtil = {}, MesesUteis = {};
};
const QString kTodosOsMeses = QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12");
TnPeriodo Diaria() { return {}; }
TnPeriodo ACadaDias(int ADias) { return {.Tipo = 1, .ACada = ADias}; }
TnPeriodo Semanal(int ASemanas, const QString& ADias) { return {.Tipo = 2, .Semanas = ASemanas, .DiasSemana = ADias}; }
TnPeriodo DiaDosMeses(int ADia) { return {.Tipo = 4, .DiaMes = ADia, .Meses = kTodosOsMeses}; }
TnPeriodo DiaUtilDosMeses(int ADia) { return {.Tipo = 5, .DiaUtil = ADia, .MesesUteis = kTodosOsMeses}; }

struct TnAtiv {
  qint64 Id;
  qint64 Owner;
  QString Nome;
  TnPeriodo Periodo;
  int Status = 1;  // 0 bring forward, 1 put off, 2 drop
  int Prazo = 0;
  int XMeses = 0;
  QDate Inicio = Data(2025, 1, 1);
  bool Esporadico = false;
};

void Atividade(const TnAtiv& A) {
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, APARTIRDE, "
                      "ISSATURDAYWORKINGDAY, XMESESANTESVENCPERIOD, STATUSVENCIMENTO, PRAZOINTERNO, "
                      "INFORMACOESCOMPLEMENTARES, OWNERID) values (%1, %2, 1, %3, %4, '0', %5, %6, %7, %8, %9)")
           .arg(Literal(A.Id), Literal(A.Nome), QString::fromLatin1(A.Esporadico ? "'1'" : "'0'"), Literal(A.Inicio))
           .arg(A.XMeses)
           .arg(A.Status)
           .arg(A.Prazo)
           .arg(Literal(QString(QStringLiteral("Info de ") + A.Nome)), Literal(A.Owner)));
  if (A.Esporadico) return;
  const TnPeriodo& p = A.Periodo;
  Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, ACADAXDIASXDIAS, "
                      "REPETESECADAXSEMANASXSEM, REPETESECADAXSEMANASXDIAS, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES, "
                      "NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES) values (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
           .arg(Literal(A.Id))
           .arg(p.Tipo)
           .arg(Literal(p.ACada), Literal(p.Semanas), Literal(p.DiasSemana), Literal(p.DiaMes), Literal(p.Meses), Literal(p.DiaUtil), Literal(p.MesesUteis)));
}

// The establishment the summaries name: company 10 is the bakery downtown, the others their own "Ltda".
Nfixtures::TnEstabelecimentoTeste Estab(int AEmpresa) {
  if (AEmpresa == 10) return {QStringLiteral("Estab"), QStringLiteral("Padaria Central Ltda"), QStringLiteral("Centro")};
  return {QStringLiteral("Estab"), QStringLiteral("Empresa %1 Ltda").arg(AEmpresa), QStringLiteral("Matriz")};
}

void Checklist(qint64 AAtiv, const QStringList& AItens) {
  int seq = 1;
  for (const QString& nome : AItens) {
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, %2, %3, %4)")
             .arg(AAtiv)
             .arg(seq)
             .arg(Literal(nome))
             .arg(static_cast<int>(AItens.size()) - seq + 1));
    ++seq;
  }
}

void Responsaveis(qint64 AAtiv, const QList<int>& AUsuarios) {
  for (int u : AUsuarios)
    Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, %2)").arg(AAtiv).arg(u));
}

struct TnOcorrencia {
  qint64 Id = 0;
  qint64 Atividade = 0;
  QDate Legal, Interno, Competencia;
  bool operator==(const TnOcorrencia& o) const {
    return std::tie(Atividade, Legal, Interno, Competencia) == std::tie(o.Atividade, o.Legal, o.Interno, o.Competencia);
  }
};

std::ostream& operator<<(std::ostream& os, const TnOcorrencia& o) {
  return os << o.Atividade << ' ' << o.Legal.toString(Qt::ISODate).toStdString() << '/'
            << o.Interno.toString(Qt::ISODate).toStdString() << '/' << o.Competencia.toString(Qt::ISODate).toStdString();
}

std::vector<TnOcorrencia> Ocorrencias(const QString& ACondicao = QStringLiteral("1=1")) {
  std::vector<TnOcorrencia> r;
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, "
                                                "COMPETENCIA from KIVOATIVIDADEOCORRENCIAS where ") +
                                 ACondicao + QStringLiteral(" order by ATIVIDADEID, DATAVENCIMENTOLEGAL"));
  for (ds->First(); !ds->Eof(); ds->Next())
    r.push_back({ds->Fields(0).AsLargeInt(), ds->Fields(1).AsLargeInt(), ds->Fields(2).AsDate(), ds->Fields(3).AsDate(),
                 ds->Fields(4).AsDate()});
  return r;
}

std::vector<TnOcorrencia> DaAtividade(qint64 AAtiv) { return Ocorrencias(QStringLiteral("ATIVIDADEID = %1").arg(AAtiv)); }

QList<QDate> Legais(qint64 AAtiv) {
  QList<QDate> r;
  for (const auto& o : DaAtividade(AAtiv)) r << o.Legal;
  return r;
}

class GeradorAgendaTeste : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(QDateTime(Data(2025, 1, 10), QTime(9, 0)));
    nDMConexao().SetCodigoUsuarioLogado(kUsuarioLogado);

    Escritorio(kFeriadosEscritorio);
    TabelaFeriados(2, kFeriadosEmpresa10);
    TabelaFeriados(3, kFeriadosEmpresas11e12);

    // Configuration 100: mixed kinds in two flows; the second flow ends on 31 March.
    Configuracao(kConf, 10, 2, Data(2025, 1, 1), Estab(10));
    Atividade({kIcms, 70, QStringLiteral("ICMS"), DiaDosMeses(20), 1, 2, 1});
    Atividade({kDctf, 71, QStringLiteral("DCTF"), DiaUtilDosMeses(5), 1, 1, 0});
    Atividade({kSemanal, 72, QStringLiteral("Conferência"), Semanal(1, QStringLiteral("1")), 0});
    Atividade({kEsporadica, 73, QStringLiteral("Atendimento"), Diaria(), 1, 0, 0, Data(2025, 1, 1), true});
    Atividade({kFolha, 74, QStringLiteral("Folha"), DiaDosMeses(5), 0});
    Atividade({kQuinzenal, 75, QStringLiteral("Quinzenal"), ACadaDias(15), 2, 0, 0, Data(2025, 1, 2)});
    Fluxo(kConf, 600, kFluxoFiscalModelo, {}, {kIcms, kDctf, kSemanal, kEsporadica, kQuinzenal});
    Fluxo(kConf, 601, kFluxoPessoalModelo, Data(2025, 3, 31), {kFolha});
    Checklist(kIcms, {QStringLiteral("Apurar"), QStringLiteral("Transmitir")});
    Checklist(kFolha, {QStringLiteral("Calcular")});
    Responsaveis(kIcms, {1, 2, 3});
    Responsaveis(kFolha, {1});

    // Configurations 101 and 102: one monthly activity each.
    Configuracao(kConfB, 11, 3, Data(2025, 1, 1), Estab(11));
    Atividade({kAtivB, 70, QStringLiteral("ICMS 11"), DiaDosMeses(15), 1});
    Fluxo(kConfB, 610, kFluxoFiscalModelo, {}, {kAtivB});
    Checklist(kAtivB, {QStringLiteral("Apurar")});
    Configuracao(kConfC, 12, 3, Data(2025, 1, 1), Estab(12));
    Atividade({kAtivC, 71, QStringLiteral("DCTF 12"), DiaUtilDosMeses(5), 1});
    Fluxo(kConfC, 620, kFluxoFiscalModelo, {}, {kAtivC});

    // 1 may work everywhere; 2 has the flows but not these establishments; 3 has the fiscal flow through one
    // group and the establishment through another.
    Grupo(1, {1}, {kFluxoFiscalModelo, kFluxoPessoalModelo}, {10, 11, 12});
    Grupo(2, {2}, {kFluxoFiscalModelo}, {99});
    Grupo(3, {3}, {kFluxoFiscalModelo}, {});
    Grupo(4, {3}, {}, {10});

    // Occurrence ids beyond 32 bits.
    AvancarSequencia(QStringLiteral("GLATIVIDADEOCORRENCIAS"), kPrimeiroId - 1);
  }
  void TearDown() override {
    TnPlomUtils::DefinirVerificador({});
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  static TnKivGeradorAgendaRequest Request(const QString& AConfiguracoes, const QDate& ALimite = kLimite,
                                           bool AContinuar = false) {
    TnKivGeradorAgendaRequest r;
    r.Configuracoes = AConfiguracoes;
    r.DataLimite = ALimite;
    r.ConformeDataFinalUltimaExec = AContinuar;
    return r;
  }
  static std::vector<TnKivResumoGeracaoAgenda> Gerar(const TnKivGeradorAgendaRequest& AReq) {
    TnKivGeradorAgenda gerador(AReq);
    return gerador.Gerar();
  }
};

// ---- the occurrences of one configuration ------------------------------------------------------------------------

TEST_P(GeradorAgendaTeste, GeraOcorrenciasComDatasChecklistEResponsaveis) {
  const auto resumos = Gerar(Request(QStringLiteral("100")));
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].IdConf, kConf);
  EXPECT_EQ(resumos[0].Erro, QString());
  EXPECT_EQ(resumos[0].DescricaoConfiguracao, QStringLiteral("(100) Empresa 10, Filial 1: Padaria Central Ltda Centro"));
  EXPECT_EQ(resumos[0].Quantidade, 48);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), 48);
  EXPECT_EQ(Nutil::VarToInt64Def(Valor(QStringLiteral("select min(ID) from KIVOATIVIDADEOCORRENCIAS")), 0), kPrimeiroId);
  EXPECT_EQ(Nutil::VarToInt64Def(Valor(QStringLiteral("select max(ID) from KIVOATIVIDADEOCORRENCIAS")), 0), kPrimeiroId + 47);

  // Day 20, put off over the company's holiday (20/01) and Easter (20/04 Sunday, 21/04 Tiradentes); internal two
  // days before, brought back over weekends and Good Friday; competence one month before the raw date.
  const std::vector<TnOcorrencia> icms = {
      {0, kIcms, Data(2025, 1, 21), Data(2025, 1, 17), Data(2024, 12, 1)}, {0, kIcms, Data(2025, 2, 20), Data(2025, 2, 18), Data(2025, 1, 1)},
      {0, kIcms, Data(2025, 3, 20), Data(2025, 3, 18), Data(2025, 2, 1)},  {0, kIcms, Data(2025, 4, 22), Data(2025, 4, 17), Data(2025, 3, 1)},
      {0, kIcms, Data(2025, 5, 20), Data(2025, 5, 16), Data(2025, 4, 1)},  {0, kIcms, Data(2025, 6, 20), Data(2025, 6, 18), Data(2025, 5, 1)}};
  EXPECT_EQ(DaAtividade(kIcms), icms);
  // Fifth working day of each month, counting the office's holidays (01/01, carnival, 01/05).
  const std::vector<TnOcorrencia> dctf = {
      {0, kDctf, Data(2025, 1, 8), Data(2025, 1, 7), Data(2025, 1, 1)},  {0, kDctf, Data(2025, 2, 7), Data(2025, 2, 6), Data(2025, 2, 1)},
      {0, kDctf, Data(2025, 3, 11), Data(2025, 3, 10), Data(2025, 3, 1)}, {0, kDctf, Data(2025, 4, 7), Data(2025, 4, 4), Data(2025, 4, 1)},
      {0, kDctf, Data(2025, 5, 8), Data(2025, 5, 7), Data(2025, 5, 1)},  {0, kDctf, Data(2025, 6, 6), Data(2025, 6, 5), Data(2025, 6, 1)}};
  EXPECT_EQ(DaAtividade(kDctf), dctf);
  // Brought forward from Sunday 05/01; nothing after the flow's end on 31/03.
  EXPECT_EQ(Legais(kFolha), (QList<QDate>{Data(2025, 1, 3), Data(2025, 2, 5), Data(2025, 3, 5)}));
  // Every 15 days from 02/01; dates on a non-working day are dropped.
  EXPECT_EQ(Legais(kQuinzenal), (QList<QDate>{Data(2025, 1, 2), Data(2025, 1, 17), Data(2025, 3, 18), Data(2025, 4, 2),
                                              Data(2025, 4, 17), Data(2025, 5, 2), Data(2025, 6, 16)}));
  // Mondays, brought forward over holidays: 20/01 and 17/02 (company), 03/03 (carnival), 21/04 (to Thursday 17/04).
  const QList<QDate> semanal = Legais(kSemanal);
  EXPECT_EQ(semanal.size(), 26);
  for (const QDate& d : {Data(2025, 1, 17), Data(2025, 2, 14), Data(2025, 2, 28), Data(2025, 4, 17), Data(2025, 6, 30)})
    EXPECT_TRUE(semanal.contains(d)) << d.toString(Qt::ISODate).toStdString();
  for (const QDate& d : {Data(2025, 1, 20), Data(2025, 2, 17), Data(2025, 3, 3), Data(2025, 4, 21)})
    EXPECT_FALSE(semanal.contains(d)) << d.toString(Qt::ISODate).toStdString();
  EXPECT_TRUE(DaAtividade(kEsporadica).empty());

  // The columns a generated occurrence carries.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where TITULO is null and "
                                  "DATAFINALIZACAO is null and EDITADA = 0 and REABERTA = 0 and STATUS = 0 and "
                                  "USUARIOAUTOR = %1 and ORIGEMOCORRENCIA = 1")
                       .arg(kUsuarioLogado)),
            48);
  EXPECT_EQ(Valor(QStringLiteral("select min(INFORMACOES) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = %1").arg(kIcms)).toString(),
            QStringLiteral("Info de ICMS"));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = %1 and "
                                  "RESPONSAVEIS = '1,3'").arg(kIcms)),
            6);

  // Checklist: the activity's items (ORDEM = SEQ), unticked; responsible users after the permission filter.
  auto ck = Nutildb::ExecutarSQL(QStringLiteral(
      "select c.SEQ, c.NOME, c.ORDEM, c.CHECKED, count(*) from KIVOOCORRENCIACHECKLIST c join KIVOATIVIDADEOCORRENCIAS o "
      "on o.ID = c.OCORRENCIAID group by c.SEQ, c.NOME, c.ORDEM, c.CHECKED order by c.NOME"));
  std::vector<std::tuple<int, QString, int, QString, int>> itens;
  for (ck->First(); !ck->Eof(); ck->Next())
    itens.emplace_back(ck->Fields(0).AsInteger(), ck->Fields(1).AsString(), ck->Fields(2).AsInteger(),
                       ck->Fields(3).AsString(), ck->Fields(4).AsInteger());
  const std::vector<std::tuple<int, QString, int, QString, int>> esperados = {
      {1, QStringLiteral("Apurar"), 1, QStringLiteral("0"), 6},
      {1, QStringLiteral("Calcular"), 1, QStringLiteral("0"), 3},
      {2, QStringLiteral("Transmitir"), 2, QStringLiteral("0"), 6}};
  EXPECT_EQ(itens, esperados);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP r join KIVOATIVIDADEOCORRENCIAS o on "
                                  "o.ID = r.OCORRENCIAID where o.ATIVIDADEID = %1 and r.CODIGOUSUARIO in (1, 3)").arg(kIcms)),
            12);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP")), 12 + 3);

  // Every periodic activity generated up to the limit date; the sporadic one untouched.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where DATAFINALULTIMAGERACAO = %1").arg(Literal(kLimite))), 5);
  EXPECT_TRUE(Valor(QStringLiteral("select DATAFINALULTIMAGERACAO from KIVOATIVIDADES where ID = %1").arg(kEsporadica)).isNull());
}

TEST_P(GeradorAgendaTeste, IdsSeguemAsAtividadesEAsDatasQualquerQueSejaAOrdemDeGravacao) {
  // The rows go to the database in due-date order, across activities; the ids stay those of the generated order:
  // activity after activity (as the flows list them), each activity's dates ascending, one id after the other.
  Gerar(Request(QStringLiteral("100")));
  qint64 proximo = kPrimeiroId;
  for (const qint64 ativ : {kIcms, kDctf, kSemanal, kQuinzenal, kFolha}) {
    const auto ocorrencias = DaAtividade(ativ);  // by due date
    ASSERT_FALSE(ocorrencias.empty()) << ativ;
    for (const TnOcorrencia& o : ocorrencias) EXPECT_EQ(o.Id, proximo++) << o;
  }
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), proximo - kPrimeiroId);
}

TEST_P(GeradorAgendaTeste, MovidasFicamENaoMovidasSaoRegeradas) {
  Gerar(Request(QStringLiteral("100")));
  const auto antes = DaAtividade(kIcms);
  ASSERT_EQ(antes.size(), 6u);
  const qint64 concluida = antes[1].Id;  // 20/02
  const qint64 editada = antes[2].Id;    // 20/03, moved by a user to 25/03
  const qint64 intocada = antes[3].Id;   // 22/04
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set DATAFINALIZACAO = %1 where ID = %2").arg(Literal(Data(2025, 2, 19))).arg(concluida));
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set EDITADA = 1, DATAVENCIMENTOLEGAL = %1 where ID = %2")
           .arg(Literal(Data(2025, 3, 25)))
           .arg(editada));
  // An open occurrence of the sporadic activity is nobody's to remove.
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, EDITADA, REABERTA, "
                      "STATUS) values (99001, %1, %2, 0, 0, 0)")
           .arg(kEsporadica)
           .arg(Literal(Data(2025, 2, 10))));

  const auto resumos = Gerar(Request(QStringLiteral("100")));
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].Erro, QString());
  EXPECT_EQ(resumos[0].Quantidade, 47);  // all but the finished one's date

  const auto depois = DaAtividade(kIcms);
  QList<QDate> legais;
  for (const auto& o : depois) legais << o.Legal;
  EXPECT_EQ(legais, (QList<QDate>{Data(2025, 1, 21), Data(2025, 2, 20), Data(2025, 3, 20), Data(2025, 3, 25), Data(2025, 4, 22),
                                  Data(2025, 5, 20), Data(2025, 6, 20)}));
  EXPECT_EQ(depois[1].Id, concluida);
  EXPECT_EQ(depois[3].Id, editada);
  EXPECT_NE(depois[2].Id, editada);  // 20/03 generated again beside the moved one
  EXPECT_NE(depois[4].Id, intocada);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(intocada)), 0);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = 99001")), 1);
  // The removed occurrences took their children along; the kept ones still have theirs.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1").arg(intocada)), 0);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP where OCORRENCIAID = %1").arg(intocada)), 0);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1").arg(concluida)), 2);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST c where not exists (select 1 from "
                                  "KIVOATIVIDADEOCORRENCIAS o where o.ID = c.OCORRENCIAID)")),
            0);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1").arg(depois[4].Id)), 2);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), 47 + 2 + 1);
}

// ---- continuing from the last generation ------------------------------------------------------------------------

TEST_P(GeradorAgendaTeste, ContinuarDaUltimaGeracaoDaAsDatasDeUmaSoExecucao) {
  // One run up to the end.
  Gerar(Request(QStringLiteral("100")));
  const auto umaSo = Ocorrencias();
  ASSERT_EQ(umaSo.size(), 48u);

  // First limits around weekends and holidays, where a date is put off past the limit or brought forward before it.
  const QDate limites[] = {Data(2025, 1, 17), Data(2025, 1, 18), Data(2025, 1, 19), Data(2025, 1, 20), Data(2025, 3, 2),
                           Data(2025, 3, 3),  Data(2025, 4, 19), Data(2025, 4, 20), Data(2025, 4, 21), Data(2025, 5, 31)};
  for (const QDate& a : limites) {
    SCOPED_TRACE(a.toString(Qt::ISODate).toStdString());
    Exec(QStringLiteral("delete from KIVOOCORRENCIACHECKLIST"));
    Exec(QStringLiteral("delete from KIVOOCORRENCIARESP"));
    Exec(QStringLiteral("delete from KIVOATIVIDADEOCORRENCIAS"));
    Exec(QStringLiteral("update KIVOATIVIDADES set DATAFINALULTIMAGERACAO = NULL"));
    Gerar(Request(QStringLiteral("100"), a));
    const auto primeira = Ocorrencias();
    const auto resumos = Gerar(Request(QStringLiteral("100"), kLimite, true));
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].Erro, QString());
    EXPECT_EQ(Ocorrencias(), umaSo);
    EXPECT_EQ(static_cast<size_t>(resumos[0].Quantidade), umaSo.size() - primeira.size());
    // What the first run wrote was left alone.
    for (const auto& o : primeira)
      EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(o.Id)), 1) << o;
  }
}

// ---- failures, cancel and selection ------------------------------------------------------------------------------

TEST_P(GeradorAgendaTeste, FalhaNumaConfiguracaoDesfazSoEla) {
  // Configuration 101 already has an unmoved occurrence, which its generation removes first; a checklist item
  // that the database refuses makes it fail late, after its removals, inserts and date updates were sent.
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, EDITADA, REABERTA, "
                      "STATUS) values (99002, %1, %2, 0, 0, 0)")
           .arg(kAtivB)
           .arg(Literal(Data(2025, 1, 15))));
  Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 9, 'FALHA', 9)").arg(kAtivB));
  if (EhPG()) {
    Exec(QStringLiteral("create function kiv_falha() returns trigger as $$ begin raise exception 'falha provocada'; "
                        "end $$ language plpgsql"));
    Exec(QStringLiteral("create trigger kiv_falha before insert on KIVOOCORRENCIACHECKLIST for each row "
                        "when (new.NOME = 'FALHA') execute function kiv_falha()"));
  } else {
    Exec(QStringLiteral("create trigger kiv_falha before insert on KIVOOCORRENCIACHECKLIST when new.NOME = 'FALHA' "
                        "begin select raise(abort, 'falha provocada'); end"));
  }

  TnKivGeradorAgendaRequest req;  // by company: all three
  req.DataLimite = kLimite;
  const auto resumos = Gerar(req);
  ASSERT_EQ(resumos.size(), 3u);
  EXPECT_EQ(resumos[0].IdConf, kConf);
  EXPECT_EQ(resumos[0].Erro, QString());
  EXPECT_EQ(resumos[0].Quantidade, 48);
  EXPECT_EQ(resumos[1].IdConf, kConfB);
  EXPECT_TRUE(resumos[1].Erro.contains(QStringLiteral("falha provocada"))) << resumos[1].Erro.toStdString();
  EXPECT_EQ(resumos[1].Quantidade, 0);
  EXPECT_EQ(resumos[1].DescricaoConfiguracao, QStringLiteral("(101) Empresa 11, Filial 1: Empresa 11 Ltda Matriz"));
  EXPECT_EQ(resumos[2].IdConf, kConfC);
  EXPECT_EQ(resumos[2].Erro, QString());
  EXPECT_EQ(resumos[2].Quantidade, 6);

  // 101 as before; 100 and 102 committed.
  const auto b = DaAtividade(kAtivB);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].Id, 99002);
  EXPECT_TRUE(Valor(QStringLiteral("select DATAFINALULTIMAGERACAO from KIVOATIVIDADES where ID = %1").arg(kAtivB)).isNull());
  EXPECT_EQ(DaAtividade(kAtivC).size(), 6u);
  EXPECT_EQ(Ocorrencias().size(), 48u + 1u + 6u);
  EXPECT_FALSE(nDMConexao().InTransaction());
}

TEST_P(GeradorAgendaTeste, CancelamentoParaEntreConfiguracoes) {
  struct TnCaso {
    const char* Nome;
    bool PeloCallback;
    size_t Geradas;
  };
  for (const TnCaso& c : {TnCaso{"callback", true, 1}, TnCaso{"botão do progresso", false, 2}}) {
    SCOPED_TRACE(c.Nome);
    Exec(QStringLiteral("delete from KIVOOCORRENCIACHECKLIST"));
    Exec(QStringLiteral("delete from KIVOOCORRENCIARESP"));
    Exec(QStringLiteral("delete from KIVOATIVIDADEOCORRENCIAS"));
    TnKivGeradorAgendaRequest req;
    req.DataLimite = kLimite;
    TnKivGeradorAgenda gerador(req);
    auto progresso = std::make_shared<TnProgressoRegistrado>();
    gerador.SetProgresso(progresso);
    int perguntas = 0;
    if (c.PeloCallback) {
      gerador.Cancelar = [&perguntas] { return ++perguntas > 1; };
    } else {
      progresso->AoAvancarTotal = [](TnProgressoRegistrado& p, int APosicao) {
        if (APosicao == 2) p.Cancelar();
      };
    }
    const auto resumos = gerador.Gerar();
    ASSERT_EQ(resumos.size(), c.Geradas);
    EXPECT_EQ(resumos[0].IdConf, kConf);
    EXPECT_EQ(resumos[0].Quantidade, 48);
    EXPECT_EQ(DaAtividade(kAtivB).size(), c.Geradas >= 2 ? 6u : 0u);
    EXPECT_TRUE(DaAtividade(kAtivC).empty());
    EXPECT_EQ(progresso->MaximoTotal, 3);
    EXPECT_EQ(progresso->PosicaoTotal, static_cast<int>(c.Geradas));
    // the overall line: the run, then each configuration; the steps keep to their own line
    EXPECT_EQ(progresso->TextosTotal.value(0), QStringLiteral("Gerando agenda..."));
    EXPECT_TRUE(progresso->TextosTotal.contains(QStringLiteral("(100) Empresa 10, Filial 1: Padaria Central Ltda Centro")));
    EXPECT_FALSE(progresso->Textos.contains(QStringLiteral("Gerando agenda...")));
    EXPECT_TRUE(progresso->Textos.contains(QStringLiteral("Obtendo dados da configuração...")));
    EXPECT_EQ(gerador.ConfiguracoesNaoGeradas(), 3 - static_cast<int>(c.Geradas));
  }
}

TEST_P(GeradorAgendaTeste, SelecaoDasConfiguracoes) {
  // A newer configuration of establishment 12-1 (the old one ended the day before), activated after the limit
  // date: by company that establishment is left out altogether; by id the old one is still chosen. Neither query
  // looks at the deactivation.
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (503, 'Novo', 50)"));
  Exec(QStringLiteral("update KIVOCONFIGURACAO set DATADESATIVACAO = %1 where ID = %2").arg(Literal(Data(2025, 6, 30))).arg(kConfC));
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                      "values (103, 12, 1, 503, %1)").arg(Literal(Data(2025, 7, 1))));
  Exec(QStringLiteral("update KIVOCONFIGURACAO set DATADESATIVACAO = %1 where ID = %2").arg(Literal(Data(2025, 3, 31))).arg(kConfB));
  struct TnCaso {
    const char* Nome;
    QString Empresas, Estabs, Configuracoes;
    QList<qint64> Esperadas;
  };
  const TnCaso casos[] = {
      {"todas por empresa", {}, {}, {}, {kConf, kConfB}},
      {"faixa de empresas", QStringLiteral("11..12"), {}, {}, {kConfB}},
      {"empresa e filial", QStringLiteral("10"), QStringLiteral("1"), {}, {kConf}},
      {"ids com faixa", QStringLiteral("10"), {}, QStringLiteral("101..103"), {kConfB, kConfC}},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivGeradorAgendaRequest req;
    req.CodigoEmpresaMulti = c.Empresas;
    req.CodigoEstabMulti = c.Estabs;
    req.Configuracoes = c.Configuracoes;
    req.DataLimite = kLimite;
    TnKivGeradorAgenda gerador(req);
    EXPECT_EQ(gerador.GetConfiguracaoIdList(), c.Esperadas);
  }
  // The deactivated configuration ends its occurrences at its deactivation day, but its activity is still marked
  // as generated up to the limit date.
  const auto resumos = Gerar(Request(QStringLiteral("101")));
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(Legais(kAtivB), (QList<QDate>{Data(2025, 1, 15), Data(2025, 2, 17), Data(2025, 3, 17)}));
  EXPECT_EQ(Valor(QStringLiteral("select DATAFINALULTIMAGERACAO from KIVOATIVIDADES where ID = %1").arg(kAtivB)).toDate(), kLimite);

  for (const QString& nenhuma : {QStringLiteral("999"), QStringLiteral("103")}) {
    TnKivGeradorAgenda gerador(Request(nenhuma));
    try {
      gerador.Gerar();
      ADD_FAILURE() << "sem exceção para " << nenhuma.toStdString();
    } catch (const TnKivGeracaoAgendaException& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Nenhuma das configurações do filtro foram ativadas a partir da data informada."));
    }
  }
}

// ---- holiday tables ----------------------------------------------------------------------------------------------

TEST_P(GeradorAgendaTeste, TabelasDeFeriadosSemOAnoDaGeracao) {
  // Company 12's table has no holiday in 2026: that configuration fails alone.
  Exec(QStringLiteral("update ESTAB set CODIGOTABFERIADO = 4 where CODIGOEMPRESA = 12"));
  TabelaFeriados(4, {Data(2024, 12, 25)});
  TabelaFeriados(5, {Data(2026, 1, 1)});
  Exec(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (1, %1)").arg(Literal(Data(2026, 1, 1))));
  Exec(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (2, %1)").arg(Literal(Data(2026, 1, 20))));
  Exec(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (3, %1)").arg(Literal(Data(2026, 6, 13))));
  const auto resumos = Gerar(Request(QStringLiteral("100..102"), Data(2026, 1, 31)));
  ASSERT_EQ(resumos.size(), 3u);
  EXPECT_EQ(resumos[0].Erro, QString());
  EXPECT_EQ(resumos[1].Erro, QString());
  EXPECT_TRUE(resumos[2].Erro.startsWith(QStringLiteral(
      "Não foi possível gerar a ocorrência: a tabela de feriados da empresa Empresa 12 Ltda Matriz (Empresa 12, "
      "Filial 1) não possui os feriados do ano da data da atividade.\n")))
      << resumos[2].Erro.toStdString();
  EXPECT_TRUE(DaAtividade(kAtivC).empty());

  // The office's table decides for the whole run, before anything is written.
  struct TnCaso {
    const char* Nome;
    QVariant Tabela;
    QString Inicio;
  };
  const TnCaso casos[] = {
      {"sem tabela", QVariant(), QStringLiteral("Para gerar a agenda, é necessário indicar uma Tabela de Feriados.")},
      {"sem feriados do ano", 4, QStringLiteral("Não foi possível gerar a ocorrência: a tabela de feriados informada")},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set TABELAFERIADOID = %1").arg(Literal(c.Tabela)));
    Nutil::DestruirUtilitarios();
    const int antes = Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS"));
    try {
      Gerar(Request(QStringLiteral("100..102"), Data(2026, 1, 31)));
      ADD_FAILURE() << "sem exceção";
    } catch (const TnKivGeracaoAgendaException& e) {
      EXPECT_TRUE(e.Message().startsWith(c.Inicio)) << e.Message().toStdString();
    }
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS")), antes);
  }

  // Described by the check itself: one holiday of the year is enough; a company without a name is "selecionada".
  TnKivEmpresa empresa;
  empresa.EmpresaId = 5;
  empresa.EstabId = 2;
  empresa.TabelaFeriados = std::make_unique<TnKivTabelaFeriados>();
  empresa.TabelaFeriados->Feriados = {Data(2025, 12, 31)};
  EXPECT_EQ(TnKivGeradorOcorrenciasValidacao::ValidarDadosEmpresa(&empresa, Data(2025, 1, 1)), QString());
  EXPECT_TRUE(TnKivGeradorOcorrenciasValidacao::ValidarDadosEmpresa(&empresa, Data(2026, 1, 1))
                  .contains(QStringLiteral("da empresa selecionada (Empresa 5, Filial 2)")));
}

// ---- document searches -------------------------------------------------------------------------------------------

TEST_P(GeradorAgendaTeste, PesquisasDasNovasOcorrencias) {
  // Searches are configured on the template (70 = ICMS); only active ones give rows.
  Exec(QStringLiteral("insert into PESQUISA (CODIGOPESQUISA, NOME) values (900, 'Guia ICMS')"));
  Exec(QStringLiteral("insert into PESQUISA (CODIGOPESQUISA, NOME) values (901, 'Recibo')"));
  Exec(QStringLiteral("insert into PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA) values (900, '0', '1')"));
  Exec(QStringLiteral("insert into PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA) values (901, '0', '0')"));
  Exec(QStringLiteral("insert into KIVOATIVIDADEPESQUISAPLOM (CODIGOPESQUISA, CODKATIVIDADE) values (900, 70)"));
  Exec(QStringLiteral("insert into KIVOATIVIDADEPESQUISAPLOM (CODIGOPESQUISA, CODKATIVIDADE) values (901, 70)"));
  for (const bool ativa : {false, true}) {
    SCOPED_TRACE(ativa ? "integração ativa" : "integração inativa");
    TnPlomUtils::DefinirVerificador([ativa] { return ativa; });
    Gerar(Request(QStringLiteral("100..101")));
    // ICMS of configuration 100 and its copy in 101 (same template): 6 + 6 occurrences.
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAPESQUISA p join KIVOATIVIDADEOCORRENCIAS o "
                                    "on o.ID = p.CODKATIVIDADEOCORRENCIA where p.CODIGOPESQUISA = 900 and "
                                    "p.CONCLUIDO = '0' and o.ATIVIDADEID in (%1, %2)").arg(kIcms).arg(kAtivB)),
              ativa ? 12 : 0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAPESQUISA")), ativa ? 12 : 0);
  }
  // Regenerating removed the rows of the occurrences it replaced: no row points at a missing occurrence.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAPESQUISA p where not exists (select 1 from "
                                  "KIVOATIVIDADEOCORRENCIAS o where o.ID = p.CODKATIVIDADEOCORRENCIA)")),
            0);
  // Nothing to add for no occurrence, nor while the integration is off.
  TnDMConexao& con = nDMConexao();
  TAutoExecBlockCommand bloco(&con);
  TnKivGeradorOcorrenciasValidacao::AddSqlInsertOcorrenciaPesquisa({}, bloco);
  EXPECT_EQ(bloco.Count(), 0);
  TnPlomUtils::DefinirVerificador({});
  TnKivGeradorOcorrenciasValidacao::AddSqlInsertOcorrenciaPesquisa({1, 2}, bloco);
  EXPECT_EQ(bloco.Count(), 0);
}

// ---- sizes -------------------------------------------------------------------------------------------------------

TEST_P(GeradorAgendaTeste, MuitasOcorrenciasPassamDeUmComando) {
  // A daily activity over five years: more occurrences, checklist ids and removals than one statement holds.
  Atividade({800, 80, QStringLiteral("Caixa"), Diaria(), 2, 0, 0, Data(2021, 1, 1)});
  Fluxo(kConfC, 621, kFluxoFiscalModelo, {}, {800});
  Checklist(800, {QStringLiteral("Conferir")});
  Responsaveis(800, {1, 3});  // 3 lacks establishment 12: filtered out
  Exec(QStringLiteral("update KIVOCONFIGURACAO set DATAATIVACAO = %1 where ID = %2").arg(Literal(Data(2021, 1, 1))).arg(kConfC));
  Exec(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (3, %1)").arg(Literal(Data(2025, 12, 31))));
  const QDate limite = Data(2025, 12, 31);
  QList<QDate> feriados = kFeriadosEscritorio;
  feriados << kFeriadosEmpresas11e12 << Data(2025, 12, 31);
  int uteis = 0;
  for (QDate d = Data(2021, 1, 1); d <= limite; d = d.addDays(1))
    if (d.dayOfWeek() < 6 && !feriados.contains(d)) ++uteis;
  ASSERT_GT(uteis, std::max({TnKivGeradorAgendaConf::LinhasPorInsertOcorrencias, TnKivGeradorAgendaConf::IdsPorComando,
                             TnKivGeradorAgendaConf::LinhasPorInsertResponsaveis}));

  for (int execucao = 0; execucao < 2; ++execucao) {
    SCOPED_TRACE(execucao);
    const auto resumos = Gerar(Request(QStringLiteral("102"), limite));
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].Erro, QString());
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = 800")), uteis);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST c join KIVOATIVIDADEOCORRENCIAS o "
                                    "on o.ID = c.OCORRENCIAID where o.ATIVIDADEID = 800")),
              uteis);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP r join KIVOATIVIDADEOCORRENCIAS o "
                                    "on o.ID = r.OCORRENCIAID where o.ATIVIDADEID = 800 and r.CODIGOUSUARIO = 1")),
              uteis);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIARESP")), uteis);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST")), uteis);
  }
}

// The rows of a query, each as one text, for comparing what two runs wrote.
QStringList Linhas(const QString& ASql) {
  QStringList r;
  auto ds = Nutildb::ExecutarSQL(ASql);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList colunas;
    for (int i = 0; i < ds->FieldCount(); ++i) colunas << ds->Fields(i).AsString();
    r << colunas.join(u'|');
  }
  return r;
}

TEST_P(GeradorAgendaTeste, IdsComLacunasGravamOsMesmosFilhos) {
  // The children of a configuration's new occurrences are copied by range when its ids are consecutive and by list
  // when another session took values of the sequence in between: both write the same rows.
  Atividade({800, 70, QStringLiteral("Caixa"), Diaria(), 2, 0, 0, Data(2021, 1, 1)});
  Fluxo(kConfC, 621, kFluxoFiscalModelo, {}, {800});
  Checklist(800, {QStringLiteral("Conferir"), QStringLiteral("Arquivar")});
  Responsaveis(800, {1, 3});
  Exec(QStringLiteral("update KIVOCONFIGURACAO set DATAATIVACAO = %1 where ID = %2").arg(Literal(Data(2021, 1, 1))).arg(kConfC));
  Exec(QStringLiteral("insert into PESQUISA (CODIGOPESQUISA, NOME) values (900, 'Guia')"));
  Exec(QStringLiteral("insert into PESQUISAKIVO (CODIGOPESQUISA, CRITERIOBUSCAOCORRENCIA, PESQUISAATIVA) values (900, '0', '1')"));
  Exec(QStringLiteral("insert into KIVOATIVIDADEPESQUISAPLOM (CODIGOPESQUISA, CODKATIVIDADE) values (900, 70)"));
  TnPlomUtils::DefinirVerificador([] { return true; });
  const QString ocorrencia = QStringLiteral("o.ATIVIDADEID, o.DATAVENCIMENTOLEGAL");
  const auto filhos = [&] {
    return Linhas(QStringLiteral("select %1, c.SEQ, c.NOME, c.ORDEM, c.CHECKED from KIVOOCORRENCIACHECKLIST c "
                                 "join KIVOATIVIDADEOCORRENCIAS o on o.ID = c.OCORRENCIAID order by 1, 2, 3").arg(ocorrencia)) +
           Linhas(QStringLiteral("select %1, r.CODIGOUSUARIO from KIVOOCORRENCIARESP r "
                                 "join KIVOATIVIDADEOCORRENCIAS o on o.ID = r.OCORRENCIAID order by 1, 2, 3").arg(ocorrencia)) +
           Linhas(QStringLiteral("select %1, p.CODIGOPESQUISA, p.CONCLUIDO from KIVOOCORRENCIAPESQUISA p "
                                 "join KIVOATIVIDADEOCORRENCIAS o on o.ID = p.CODKATIVIDADEOCORRENCIA order by 1, 2, 3")
                      .arg(ocorrencia));
  };
  const QString faixa = QStringLiteral(
      "select max(o.ID) - min(o.ID) + 1 - count(*) from KIVOATIVIDADEOCORRENCIAS o where o.ATIVIDADEID in (800, %1)")
                            .arg(kAtivC);

  std::map<bool, QStringList> escritos;
  for (const bool lacunas : {false, true}) {
    SCOPED_TRACE(lacunas ? "com lacunas" : "consecutivos");
    if (lacunas) {
      // Every fetch of ids leaves one value out, as another desktop taking one in between.
      if (EhPG())
        Exec(QStringLiteral("alter sequence GLATIVIDADEOCORRENCIAS increment by 2"));
      else
        Exec(QStringLiteral("create trigger LACUNA after update on NSEQUENCES begin update NSEQUENCES set "
                            "VALOR = VALOR + 1 where NOME = new.NOME; end"));
    }
    const auto resumos = Gerar(Request(QStringLiteral("102"), Data(2025, 12, 31)));
    ASSERT_EQ(resumos.size(), 1u);
    EXPECT_EQ(resumos[0].Erro, QString());
    ASSERT_GT(resumos[0].Quantidade, 2 * TnKivGeradorAgendaConf::IdsPorComando);  // more than one fetch of ids
    EXPECT_EQ(Contar(faixa) > 0, lacunas);
    escritos[lacunas] = filhos();
  }
  // Two checklist items, responsible user 1 (3 lacks establishment 12) and the search, for each daily occurrence.
  const int diarias = Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ATIVIDADEID = 800"));
  EXPECT_EQ(escritos[false].size(), 4 * diarias);
  EXPECT_EQ(escritos[true], escritos[false]);
}

TEST_P(GeradorAgendaTeste, ConfiguracaoSemNadaAGerar) {
  // A procedure with only a sporadic activity, and one without flows: no statement with an empty list is sent.
  Configuracao(104, 14, 3, Data(2025, 1, 1), Estab(14));
  Atividade({740, 73, QStringLiteral("Atendimento 14"), Diaria(), 1, 0, 0, Data(2025, 1, 1), true});
  Fluxo(104, 640, kFluxoFiscalModelo, {}, {740});
  Configuracao(105, 15, 3, Data(2025, 1, 1), Estab(15));
  const auto resumos = Gerar(Request(QStringLiteral("104;105")));
  ASSERT_EQ(resumos.size(), 2u);
  for (const auto& r : resumos) {
    EXPECT_EQ(r.Erro, QString()) << r.IdConf;
    EXPECT_EQ(r.Quantidade, 0);
  }
  // A limit date before every due date: nothing inserted, but the unmoved occurrences still go and the activities
  // are marked.
  Gerar(Request(QStringLiteral("100")));
  const auto resumo = Gerar(Request(QStringLiteral("100"), Data(2025, 1, 2)));
  ASSERT_EQ(resumo.size(), 1u);
  EXPECT_EQ(resumo[0].Erro, QString());
  EXPECT_EQ(resumo[0].Quantidade, 1);  // the every-15-days activity on 02/01
  EXPECT_EQ(Ocorrencias().size(), 1u);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where DATAFINALULTIMAGERACAO = %1").arg(Literal(Data(2025, 1, 2)))), 5);
}

TEST_P(GeradorAgendaTeste, TraceDoTempoDaGeracao) {
  // The marker beside the program switches the trace on; each run starts a file of its own.
  QFile marcador(QDir(Nutil::PastaPrograma()).filePath(QStringLiteral("logar_tempo_geracao")));
  ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
  marcador.close();
  Gerar(Request(QStringLiteral("100..101")));
  ASSERT_TRUE(marcador.open(QIODevice::ReadOnly));
  const QString arquivo = QString::fromUtf8(marcador.readAll()).trimmed();
  marcador.close();
  QFile log(arquivo);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << arquivo.toStdString();
  const QString texto = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(texto.contains(QStringLiteral("configuração 100: 48 ocorrências, 0 removidas"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("configuração 101: 6 ocorrências"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("geração de 2 configurações em"))) << texto.toStdString();
}

KIV_TESTE_BANCO(GeradorAgendaTeste);

}  // namespace
