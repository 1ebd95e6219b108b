// The sample occurrences a new embedded database gets over the sample catalogue, on SQLite and PostgreSQL: one moved
// twice (history, a checklist ticked in part, responsible users, an attached file), one that concludes automatically
// (a document-search row, the agenda's automatic-conclusion flag); nothing written a second time; a failure of this
// part undoes the whole sample.
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "agenda/nKivFarolAgenda_U.h"
#include "nFixturesMovimentacao.h"
#include "tools/nKivFiltrosAgendaExemplo_U.h"

namespace {

using namespace Nfixtures;

class KivOcorrenciasExemplo : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgoraExemplo);
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }
};

}  // namespace

TEST_P(KivOcorrenciasExemplo, DuasOcorrenciasComHistoricoArquivoEPesquisa) {
  ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
  // the two admissions come first, before the generated calendar
  const QList<qint64> ids = Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS order by ID"));
  ASSERT_GT(ids.size(), 2);
  const qint64 movimentada = ids[0], automatica = ids[1];

  auto hist = Nutildb::ExecutarSQL(QStringLiteral("select MOVIMENTACAOTIPO, ATUALIZACAOCHECKLIST, USUARIOID, "
                                                  "RESPONSAVEISMARCADOS, ARQUIVOSINCLUIDOS from "
                                                  "KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 order by ID")
                                       .arg(movimentada));
  QStringList linhas;
  for (hist->First(); !hist->Eof(); hist->Next())
    linhas << QStringLiteral("%1|%2|%3|%4")
                  .arg(hist->Fields(0).AsString(), hist->Fields(1).AsString(), hist->Fields(2).AsString(),
                       hist->Fields(4).AsString().isEmpty() ? QStringLiteral("-") : QStringLiteral("arquivo"));
  EXPECT_EQ(linhas, (QStringList{"2|1=t|1|-", "2|2=t|1|arquivo"}));
  EXPECT_EQ(Coluna(QStringLiteral("select SEQ from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and CHECKED='1' "
                                  "order by SEQ")
                       .arg(movimentada)),
            (QList<qint64>{1, 2}));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1").arg(movimentada)), 3);
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1 order by 1")
                       .arg(movimentada)),
            (QList<qint64>{1, 2}));
  auto arquivo = Nutildb::ExecutarSQL(QStringLiteral("select A.NOME, A.CONTEUDO, A.USUARIOID from KIVOOCORRENCIAARQ L "
                                                     "join KIVOARQUIVOS A on A.ID = L.ARQUIVOID where L.OCORRENCIAID=%1")
                                          .arg(movimentada));
  ASSERT_EQ(arquivo->RecordCount(), 1);
  EXPECT_EQ(arquivo->Fields(0).AsString(), QString::fromUtf8(NkivExemplo::NomeArquivoFichaRegistro));
  EXPECT_TRUE(arquivo->Fields(1).AsBytes().startsWith("Ficha de registro de empregado"));
  EXPECT_EQ(arquivo->Fields(2).AsInteger(), 1);

  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1")
                       .arg(automatica)),
            0);
  EXPECT_EQ(Valor(QStringLiteral("select p.NOME from KIVOOCORRENCIAPESQUISA op join PESQUISA p on "
                                 "p.CODIGOPESQUISA=op.CODIGOPESQUISA where op.CODKATIVIDADEOCORRENCIA=%1 and "
                                 "op.CONCLUIDO='0'")
                      .arg(automatica))
                .toString(),
            QString::fromUtf8(NkivExemplo::NomePesquisaAdmissao));
  TnUsuarioLogadoEscopo maria(UsuarioExemplo(1, true, kTodosBits, 0x7));  // the agenda query is the user's
  for (const qint64 id : ids.mid(0, 2)) {
    auto dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(id);
    ASSERT_EQ(dados->CdsOcorrencia->RecordCount(), 1);
    EXPECT_EQ(dados->MapOcorrencias->BaixaAutomatica->AsInteger(), id == automatica ? 1 : 0);
    EXPECT_EQ(dados->MapOcorrencias->ATIVNOME->AsString(), QString::fromUtf8(NkivExemplo::NomeAtividadeAdmissao));
    EXPECT_EQ(dados->MapOcorrencias->ORIGEM->AsInteger(), 1);
    EXPECT_EQ(dados->MapOcorrencias->statusbanco->AsInteger(), 0);  // pending
  }
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1").arg(automatica)),
            (QList<qint64>{2}));
  EXPECT_EQ(nDMConexao().GetCodigoUsuarioLogado(), 0);  // Maria only for the job

  // A second time nothing is written.
  const QString antes = FotoMovimentacao();
  const NkivExemplo::TnOcorrenciasExemplo de_novo = NkivExemplo::CriarOcorrenciasExemplo(nDMConexao());
  EXPECT_EQ(de_novo.Movimentada, 0);
  EXPECT_FALSE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
  EXPECT_EQ(FotoMovimentacao(), antes);
}

namespace {

// What the agenda shows at once on a sample office made with the clock on AHoje: the year generated for every
// configuration, a job finished on time, one late and one reopened (each with its history), João's job overdue and
// his job of today, two saved filters in one folder, and João's traffic-light counters above zero (the due-soon one
// too when AAVencer). ASubstitutas: how many of the finished and reopened jobs are admissions standing in.
void VerificarAgendaExemplo(const QDate& AHoje, bool AAVencer, int ASubstitutas) {
  Nutil::FixarRelogio(QDateTime(AHoje, QTime(10, 15, 30)));
  ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
  const QDate hoje = AHoje;
  const QString periodica = QStringLiteral(
      "select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID "
      "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
      "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where a.ESPORADICO = '0' and c.ID = %1 %2");
  // from the start of the year to the end of the month a year ahead
  const QDate alem = QDate(hoje.year(), hoje.month(), 1).addMonths(13);
  const QString foraDoAno = QStringLiteral("and (o.DATAVENCIMENTOLEGAL < %1 or o.DATAVENCIMENTOLEGAL >= %2)")
                                .arg(Nutil::ValorParaSQL(QDate(hoje.year(), 1, 1), TnFieldType::ftDate),
                                     Nutil::ValorParaSQL(alem, TnFieldType::ftDate));
  const QString ultimoMes = QStringLiteral("and o.DATAVENCIMENTOLEGAL >= %1 and o.DATAVENCIMENTOLEGAL < %2")
                                .arg(Nutil::ValorParaSQL(alem.addMonths(-1), TnFieldType::ftDate),
                                     Nutil::ValorParaSQL(alem, TnFieldType::ftDate));
  const QList<qint64> configuracoes =
      Coluna(QStringLiteral("select ID from KIVOCONFIGURACAO where DATADESATIVACAO is null"));
  ASSERT_EQ(configuracoes.size(), 4);
  for (const qint64 c : configuracoes) {
    EXPECT_GT(Contar(periodica.arg(c).arg(QString())), 12) << c;  // at least the monthly ones of the year
    EXPECT_EQ(Contar(periodica.arg(c).arg(foraDoAno)), 0) << c;
    EXPECT_GT(Contar(periodica.arg(c).arg(ultimoMes)), 0) << c;  // the monthly ones a year ahead
  }
  // the client the office no longer serves: deactivated on its first day, nothing generated
  for (const qint64 c : Coluna(QStringLiteral("select ID from KIVOCONFIGURACAO where DATADESATIVACAO is not null")))
    EXPECT_EQ(Contar(periodica.arg(c).arg(QString())), 0) << c;

  TnUsuarioLogadoEscopo maria(UsuarioExemplo(1, true, kTodosBits, 0x7));  // the agenda query is the user's
  auto situacao = [](qint64 AId) {
    auto dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(AId);
    return dados->CdsOcorrencia->RecordCount() == 1 ? dados->MapOcorrencias->statusbanco->AsInteger() : -1;
  };
  auto historico = [](qint64 AId) {
    return Coluna(QStringLiteral("select MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where "
                                 "ATIVIDADEOCORRENCIAID = %1 order by ID")
                      .arg(AId));
  };
  // finished today: one late, one on time, João's, each with its finishing history row last
  const QList<qint64> concluidas = Coluna(
      QStringLiteral("select o.ID from KIVOATIVIDADEOCORRENCIAS o join KIVOOCORRENCIARESP r on r.OCORRENCIAID = o.ID "
                     "where o.DATAFINALIZACAO >= %1 and r.CODIGOUSUARIO = 2 order by o.DATAVENCIMENTOLEGAL")
          .arg(Nutil::ValorParaSQL(hoje, TnFieldType::ftDate)));
  ASSERT_EQ(concluidas.size(), 2);
  EXPECT_EQ(situacao(concluidas[0]), 3);  // concluded late
  EXPECT_EQ(situacao(concluidas[1]), 2);  // concluded on time
  for (const qint64 id : concluidas) {
    ASSERT_FALSE(historico(id).isEmpty()) << id;
    EXPECT_EQ(historico(id).last(), 0) << id;
  }
  // reopened: open again, finished and reopened in its history
  const QList<qint64> reabertas = Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where REABERTA = 1"));
  ASSERT_EQ(reabertas.size(), 1);
  EXPECT_TRUE(Valor(QStringLiteral("select DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS where ID = %1")
                        .arg(reabertas[0]))
                  .isNull());
  EXPECT_EQ(historico(reabertas[0]).mid(historico(reabertas[0]).size() - 2), (QList<qint64>{0, 1}));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on "
                                  "a.ID = o.ATIVIDADEID where a.ESPORADICO = '1' and (o.DATAFINALIZACAO is not null "
                                  "or o.REABERTA = 1)")),
            ASubstitutas);

  // João's admission overdue and his admission of today, open, their due dates moved on record
  for (const auto& [dia, esperada] : {std::pair{hoje.addDays(-2), 1}, std::pair{hoje, 0}}) {
    SCOPED_TRACE(dia.toString(Qt::ISODate).toStdString());
    const QList<qint64> ids = Coluna(
        QStringLiteral("select o.ID from KIVOATIVIDADEOCORRENCIAS o join KIVOOCORRENCIARESP r on r.OCORRENCIAID = o.ID "
                       "join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID where a.ESPORADICO = '1' and r.CODIGOUSUARIO = 2 "
                       "and o.DATAFINALIZACAO is null and o.DATAVENCIMENTOLEGAL >= %1 and o.DATAVENCIMENTOLEGAL < %2 "
                       "and o.DATAVENCIMENTOINTERNO >= %1 and o.DATAVENCIMENTOINTERNO < %2")
            .arg(Nutil::ValorParaSQL(dia, TnFieldType::ftDate), Nutil::ValorParaSQL(dia.addDays(1), TnFieldType::ftDate)));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(situacao(ids[0]), esperada);
    EXPECT_EQ(historico(ids[0]), (QList<qint64>{2}));
  }

  // The office's past: of the generated jobs due before today, all but a handful were finished before today, each
  // on a day its history tells, most on time and some late; what falls due from today on is pending (but the one
  // finished on time above).
  const QString geradas = QStringLiteral(
      "from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID where a.ESPORADICO = '0' and ");
  const QString antesDeHoje = QStringLiteral("o.DATAVENCIMENTOLEGAL < %1").arg(Nutil::ValorParaSQL(hoje, TnFieldType::ftDate));
  const int passadas = Contar(QStringLiteral("select count(*) ") + geradas + antesDeHoje);
  const int emAtraso = Contar(QStringLiteral("select count(*) ") + geradas + antesDeHoje + " and o.DATAFINALIZACAO is null");
  // (less the one finished late today, above)
  const int naoMovidas =
      passadas - Contar(QStringLiteral("select count(*) ") + geradas + antesDeHoje +
                        QStringLiteral(" and o.DATAFINALIZACAO >= %1").arg(Nutil::ValorParaSQL(hoje, TnFieldType::ftDate)));
  EXPECT_EQ(emAtraso, std::min(naoMovidas, NkivExemplo::OcorrenciasEmAtrasoExemplo)) << passadas;
  const QString concluidaAntes = QStringLiteral("o.DATAFINALIZACAO is not null and o.DATAFINALIZACAO < %1")
                                     .arg(Nutil::ValorParaSQL(hoje, TnFieldType::ftDate));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) ") + geradas + concluidaAntes), naoMovidas - emAtraso);
  if (passadas > 40) {
    // the forced status kept by the movement: 1 on time, 2 late
    EXPECT_GT(Contar(QStringLiteral("select count(*) ") + geradas + concluidaAntes + " and o.STATUS = 1"),
              Contar(QStringLiteral("select count(*) ") + geradas + concluidaAntes + " and o.STATUS = 2"));
    EXPECT_GT(Contar(QStringLiteral("select count(*) ") + geradas + concluidaAntes + " and o.STATUS = 2"), 0);
  }
  // each finished on the day of its finishing history row
  EXPECT_EQ(Contar(QStringLiteral("select count(*) ") + geradas + concluidaAntes +
                   " and not exists (select 1 from KIVOOCORRENCIAHISTORICOS h where h.ATIVIDADEOCORRENCIAID = o.ID "
                   "and h.MOVIMENTACAOTIPO = 0 and h.DATAATUALIZACAO = o.DATAFINALIZACAO)"),
            0);
  EXPECT_LE(Contar(QStringLiteral("select count(*) ") + geradas +
                   QStringLiteral("o.DATAVENCIMENTOLEGAL >= %1 and o.DATAFINALIZACAO is not null")
                       .arg(Nutil::ValorParaSQL(hoje, TnFieldType::ftDate))),
            1);

  // three saved filters in one folder, seen by João and by the administrator who starts the sample office first
  for (const int usuario : {2, 0}) {
    SCOPED_TRACE(usuario);
    const auto arvore = AgendaConfiguracaoDAO().GetArvoreConfiguracoesResumo(usuario);
    ASSERT_EQ(arvore.size(), 1u);
    EXPECT_EQ(arvore.begin()->first, QString::fromUtf8(NkivExemplo::PastaFiltrosExemplo));
    QStringList nomes;
    for (const auto& c : arvore.begin()->second) nomes << c->DESCRICAO;
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QString::fromUtf8(NkivExemplo::FiltroConcluidasNoAno),
                                  QString::fromUtf8(NkivExemplo::FiltroPendenciasDoMes),
                                  QString::fromUtf8(NkivExemplo::FiltroProximosDias)}));
  }

  // João's traffic light, by either due date
  TnUsuarioLogadoEscopo joao(UsuarioExemplo(2, false, 0));
  nDMConexao().SetCodigoUsuarioLogado(2);
  for (const bool interno : {false, true}) {
    SCOPED_TRACE(interno);
    EXPECT_GT(ContarFarol(TnKivContadorFarol::EmAtraso, interno), 0);
    EXPECT_GT(ContarFarol(TnKivContadorFarol::DoDia, interno), 0);
    if (AAVencer) EXPECT_GT(ContarFarol(TnKivContadorFarol::AVencer, interno), 0);
  }
  nDMConexao().SetCodigoUsuarioLogado(0);
}

}  // namespace

TEST_P(KivOcorrenciasExemplo, AgendaDoAnoComMovimentosFiltrosEFarol) {
  VerificarAgendaExemplo(kAgoraExemplo.date(), true, 0);
  // each of the staff, the administrator too (the DCTFWeb he transmits with Maria), has a generated job overdue
  for (const int usuario : {0, 1, 2})
    EXPECT_GT(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = "
                                    "o.ATIVIDADEID join KIVOOCORRENCIARESP r on r.OCORRENCIAID = o.ID where "
                                    "a.ESPORADICO = '0' and o.DATAFINALIZACAO is null and r.CODIGOUSUARIO = %1 and "
                                    "o.DATAVENCIMENTOLEGAL < %2")
                         .arg(usuario)
                         .arg(Nutil::ValorParaSQL(kAgoraExemplo.date(), TnFieldType::ftDate))),
              0)
        << usuario;
}

// At the start of the year the calendar holds no job already due: an admission with the wanted due date stands in,
// so every situation is there on any day (a Sunday 3 January). At its end (a Friday 31 December) the next year's
// jobs are there already, a year ahead, and nothing needs to stand in.
TEST_P(KivOcorrenciasExemplo, AgendaDoAnoNoInicioDoAno) { VerificarAgendaExemplo(QDate(2027, 1, 3), false, 1); }
TEST_P(KivOcorrenciasExemplo, AgendaDoAnoNoFimDoAno) { VerificarAgendaExemplo(QDate(2027, 12, 31), true, 0); }

// The sample goes in whole or not at all: a failing occurrence part takes the catalogue with it.
TEST_P(KivOcorrenciasExemplo, FalhaDesfazOCatalogoTambem) {
  Exec(QStringLiteral("drop table KIVOOCORRENCIAPESQUISA"));
  EXPECT_FALSE(Erro([] { NkivExemplo::CriarDadosExemplo(nDMConexao()); }).isEmpty());
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
  for (const char* t : {"KIVOATIVIDADES", "KIVOCONFIGURACAO", "KIVOATIVIDADEOCORRENCIAS", "KIVOOCORRENCIAHISTORICOS",
                        "KIVOARQUIVOS", "PESQUISA"})
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0) << t;
}

KIV_TESTE_BANCO(KivOcorrenciasExemplo);
