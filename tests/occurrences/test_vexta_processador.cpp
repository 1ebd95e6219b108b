// The help-desk hook and its action processor on SQLite and PostgreSQL, over the small office of nFixturesVexta.h:
// dispatch by exact operation, a new ticket (template activity, copies, occurrence, answer, notice), the same ticket
// again, comments (files, an unreadable date, long texts), a finish, a status change, an unknown ticket, the
// integration off, a user other than the administrator, the hook's Validar, and a failure that leaves no row.
#include "app/Nkivutils_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "nFixturesVexta.h"
#include "nTesteBanco.h"
#include "occurrences/nKivSincUtils_U.h"
#include "occurrences/nKivUtilSinc_U.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;

const QString kChamado = QStringLiteral("7f0c2a9e-1111-4b6e-8d2a-9c1b0e4d5f60");

// Everything a ticket may write, to compare before and after a refusal.
QString Foto() {
  return Despejo({"select ID, NOME, OWNERID, ESPORADICO, IDTIPODOCUMENTOVEXTA from KIVOATIVIDADES order by ID",
                  "select FLUXOID, ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES order by 1, 2",
                  "select ID, OWNERID from KIVOFLUXOS order by ID",
                  "select PROCEDIMENTOID, FLUXOID from KIVOPROCEDIMENTOFLUXOS order by 1, 2",
                  "select ATIVIDADEID, TIPOPERIODICIDADE from KIVOATIVIDADEPERIOD order by 1",
                  "select CODATIVIDADE, SEQ, GRUPOID from KIVOATIVIDADEGRUPO order by 1, 2",
                  "select ID, IDCHAMADO, STATUSATEND, DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS order by ID",
                  "select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP order by 1, 2",
                  "select ID, NOTA, STATUSATEND from KIVOOCORRENCIAHISTORICOS order by ID",
                  "select ID, NOME from KIVOARQUIVOS order by ID",
                  "select NUMERODVWAVISO, TEXTOAVISO from DVWAVISO order by 1"},
                 true);
}

// Hands an event to the hook, as the suite's host does.
QString Entregar(const QString& ABody) { return Nkivutils::KivSinc()->Exec(ABody); }

class KivVextaProcessador : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    FAdmin = std::make_unique<TnAdministradorVexta>();
    EscritorioVexta();
  }
  void TearDown() override {
    FAdmin.reset();
    TnTesteBanco::TearDown();
  }

  // The occurrence of the first ticket, made through the hook.
  qint64 CriarChamado(const QString& ACallId = kChamado) {
    const nlohmann::ordered_json r = nlohmann::ordered_json::parse(Entregar(ChamadoNovo(ACallId)).toStdString());
    return QString::fromStdString(r.at("codigo").get<std::string>()).toLongLong();
  }

  std::unique_ptr<TnAdministradorVexta> FAdmin;
};

TEST_P(KivVextaProcessador, DespachaSomenteOsNomesExatos) {
  const qint64 id = CriarChamado();
  const QString antes = Foto();
  // Letter-case variants and other values do nothing and answer nothing.
  for (const char* op : {"call.create", "CALL.CREATE", "Call.create", "Call.Analysis", "Call.Unknown", "", " "}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(Entregar(ChamadoNovo(QStringLiteral("outro"), [&](nlohmann::ordered_json& j) { j["Operation"] = op; })), QString());
    EXPECT_EQ(Entregar(EventoChamado(op, kChamado)), QString());
  }
  EXPECT_EQ(Foto(), antes);

  // The product's own spelling is the status operation; each status name only changes the service status.
  const struct {
    const char* Operacao;
    const char* Status;
  } casos[] = {{"Call.Analyis", "1"}, {"Call.Answered", "4"}, {"Call.New", "0"}, {"Call.Lapsed", "5"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Operacao);
    const int avisos = Contar("select count(*) from DVWAVISO");
    EXPECT_EQ(Entregar(EventoChamado(c.Operacao, kChamado, [&](nlohmann::ordered_json& j) { j["CallStatus"] = c.Status; })),
              QString());
    EXPECT_EQ(Valor(QStringLiteral("select STATUSATEND from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(id)).toString(),
              QString::fromLatin1(c.Status));
    EXPECT_TRUE(Valor(QStringLiteral("select DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(id)).isNull());
    EXPECT_EQ(Contar("select count(*) from DVWAVISO"), avisos);  // no notice
  }
}

TEST_P(KivVextaProcessador, ChamadoNovoCriaModeloCopiasOcorrenciaRespostaEAviso) {
  const QString resposta = Entregar(ChamadoNovo(kChamado));

  // the template activity of the category, at the end of the template flow
  const qint64 modelo = Numero("select ID from KIVOATIVIDADES where OWNERID is null and IDTIPODOCUMENTOVEXTA = 'SUB-FERIAS'");
  ASSERT_GT(modelo, 1000);
  EXPECT_EQ(Despejo({"select NOME, ESPORADICO, AMBITOTIPOID, ATIVIDADETIPOID, STATUSVENCIMENTO, ISSATURDAYWORKINGDAY, "
                     "PRAZOINTERNO from KIVOATIVIDADES where OWNERID is null"}),
            QStringLiteral("Programação de Férias|1|7|8|2|0|0|\n--\n"));
  EXPECT_EQ(Numero(QStringLiteral("select CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID = %1 and ATIVIDADEID = %2")
                       .arg(kFluxoVexta)
                       .arg(modelo)),
            1);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEPERIOD where ATIVIDADEID = %1").arg(modelo)), 1);
  // the flow copy in the configuration's procedure, holding the activity copy
  const qint64 fluxo = Numero(QStringLiteral("select f.ID from KIVOFLUXOS f join KIVOPROCEDIMENTOFLUXOS pf on "
                                             "pf.FLUXOID = f.ID where f.OWNERID = %1 and pf.PROCEDIMENTOID = %2")
                                  .arg(kFluxoVexta)
                                  .arg(kProcVexta));
  ASSERT_GT(fluxo, 0);
  const qint64 copia = Numero(QStringLiteral("select a.ID from KIVOATIVIDADES a join KIVOFLUXOATIVIDADES fa on "
                                             "fa.ATIVIDADEID = a.ID where fa.FLUXOID = %1 and a.OWNERID = %2")
                                  .arg(fluxo)
                                  .arg(modelo));
  ASSERT_GT(copia, 0);

  // the occurrence: due on the return date (a Tuesday), the ticket's data, the group's users as responsible
  const qint64 id = Numero(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = %1").arg(Literal(kChamado)));
  ASSERT_GT(id, 0);
  EXPECT_EQ(Despejo({"select ATIVIDADEID, DATAVENCIMENTOLEGAL, COMPETENCIA, ASSUNTO, INFORMACOES, STATUSATEND, "
                     "USUARIOABERTURAVEXTA, EMAIL, HORACONCLUSAO, ORIGEMOCORRENCIA, NROCHAMADO from "
                     "KIVOATIVIDADEOCORRENCIAS"}),
            QStringLiteral("%1|17/03/2026|01/03/2026|Férias de julho|Programar as férias coletivas.|0|"
                           "Fernanda Lima|fernanda@cliente.com.br|17/03/2026 17:00:00|2|%2|\n--\n")
                .arg(copia)
                .arg(id));
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID = %1 order by 1").arg(id)),
            (QList<qint64>{1, 2}));

  // the answer the host reads, and the notice to the responsible users
  EXPECT_EQ(resposta, QStringLiteral(R"({"codigo":"%1","responsaveis":["Maria Aparecida","João Carlos"]})").arg(id));
  EXPECT_EQ(Despejo({"select TEXTOAVISO, ASSUNTO, NROCHAMADOVEXTA from DVWAVISO"}),
            QStringLiteral("Chamado nº %1 - Programação de Férias - Novo!|Programação de Férias - Novo!|%1|\n--\n").arg(id));
  EXPECT_EQ(Coluna("select CODIGOUSUARIO from DVWAVISODESTIN order by 1"), (QList<qint64>{1, 2}));
}

TEST_P(KivVextaProcessador, MesmoChamadoDeNovoNaoCriaNadaERespondeOMesmoCodigo) {
  const qint64 id = CriarChamado();
  const QString antes = Despejo({"select ID, NOME from KIVOATIVIDADES order by ID", "select ID from KIVOFLUXOS order by ID",
                                 "select ID from KIVOATIVIDADEOCORRENCIAS order by ID"});
  EXPECT_EQ(CriarChamado(), id);
  EXPECT_EQ(Despejo({"select ID, NOME from KIVOATIVIDADES order by ID", "select ID from KIVOFLUXOS order by ID",
                     "select ID from KIVOATIVIDADEOCORRENCIAS order by ID"}),
            antes);
  // a second notice, to nobody
  EXPECT_EQ(Contar("select count(*) from DVWAVISO"), 2);
  EXPECT_EQ(Contar("select count(*) from DVWAVISODESTIN"), 2);

  // Another ticket of the same category finds the template and the copies: only its occurrence is new.
  const int atividades = Contar("select count(*) from KIVOATIVIDADES");
  const int fluxos = Contar("select count(*) from KIVOFLUXOS");
  EXPECT_NE(CriarChamado(QStringLiteral("outro-chamado")), id);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADES"), atividades);
  EXPECT_EQ(Contar("select count(*) from KIVOFLUXOS"), fluxos);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 2);
}

TEST_P(KivVextaProcessador, ComentarioGravaArquivosHistoricoEAviso) {
  const qint64 id = CriarChamado();
  Entregar(EventoChamado("Call.AddComment", kChamado, [](nlohmann::ordered_json& j) {
    j["AccountName"] = std::string(150, 'a');
    j["CallComment"] = {{"Text", std::string(4990, 'x') + "0123456789"},
                        {"Downloads", {{{"Filename", "Recibo.pdf"}, {"Id", "F-1"}}, {{"Filename", "Folha.xml"}, {"Id", "F-2"}}}}};
  }));
  // the files as references to the help desk's, linked to the occurrence
  EXPECT_EQ(Despejo({"select a.NOME, a.TAMANHO, a.IDARQUIVOVEXTA, a.USUARIOID from KIVOARQUIVOS a join KIVOOCORRENCIAARQ "
                     "oa on oa.ARQUIVOID = a.ID order by a.ID"}),
            QStringLiteral("Recibo.pdf|0 bytes|F-1|0|\nFolha.xml|0 bytes|F-2|0|\n--\n"));
  // one history row: a comment of the client, the service status left as it was (null, never '')
  EXPECT_EQ(Despejo({"select ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, DATAATUALIZACAO, USUARIOID, ARQUIVOSINCLUIDOS, "
                     "EHCOMENTARIOVEXTA, STATUSATEND, STATUSDIFERENTE from KIVOOCORRENCIAHISTORICOS"},
                    true),
            QStringLiteral("%1|2|10/03/2026 09:30:00|0|Recibo.pdf, Folha.xml|1|<null>|<null>|\n--\n").arg(id));
  EXPECT_EQ(Valor("select NOTA from KIVOOCORRENCIAHISTORICOS").toString(), QString(4000, u'x'));
  EXPECT_EQ(Valor("select NOMEUSUARIOCLIENTE from KIVOOCORRENCIAHISTORICOS").toString(), QString(100, u'a'));
  // the notice of the comment, to the occurrence's responsible users
  EXPECT_EQ(Valor("select TEXTOAVISO from DVWAVISO where NUMERODVWAVISO = (select max(NUMERODVWAVISO) from DVWAVISO)")
                .toString(),
            QStringLiteral("Chamado nº 4711 - Programação de Férias"));
  EXPECT_EQ(Contar("select count(*) from DVWAVISODESTIN"), 4);

  // Without downloads: the history row alone, no file; a date that does not read is now, and the log names it.
  Entregar(EventoChamado("Call.AddComment", kChamado, [](nlohmann::ordered_json& j) {
    j["DateFormat"] = "2026-03-10T09:30";
    j["CallComment"] = {{"Text", "Obrigada!"}, {"Downloads", nlohmann::ordered_json::array()}};
  }));
  EXPECT_EQ(Contar("select count(*) from KIVOARQUIVOS"), 2);
  EXPECT_EQ(Despejo({"select DATAATUALIZACAO, ARQUIVOSINCLUIDOS from KIVOOCORRENCIAHISTORICOS where NOTA = 'Obrigada!'"}),
            QStringLiteral("10/03/2026 10:15:30||\n--\n"));
  EXPECT_TRUE(QString::fromUtf8(LerArquivo(Nutil::ArquivoLog())).contains(QStringLiteral("\"2026-03-10T09:30\"")));
}

TEST_P(KivVextaProcessador, FinalizacaoEAtualizacaoDeStatus) {
  const qint64 id = CriarChamado();
  Entregar(EventoChamado("Call.Closed", kChamado, [](nlohmann::ordered_json& j) { j["CallStatus"] = "2"; }));
  EXPECT_EQ(Despejo({"select STATUSATEND, DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS"}),
            QStringLiteral("2|10/03/2026 10:15:30|\n--\n"));
  EXPECT_EQ(Despejo({"select MOVIMENTACAOTIPO, STATUSATEND, NOMEUSUARIOCLIENTE, EHCOMENTARIOVEXTA from "
                     "KIVOOCORRENCIAHISTORICOS"}),
            QStringLiteral("0|2|Fernanda Lima|0|\n--\n"));
  EXPECT_EQ(Valor("select TEXTOAVISO from DVWAVISO where NUMERODVWAVISO = (select max(NUMERODVWAVISO) from DVWAVISO)")
                .toString(),
            QStringLiteral("Chamado nº 4711 - Programação de Férias"));

  // A cancelled ticket of another occurrence finishes it too, with its status.
  const qint64 outro = CriarChamado(QStringLiteral("cancelado"));
  Entregar(EventoChamado("Call.Cancel", QStringLiteral("cancelado"), [](nlohmann::ordered_json& j) { j["CallStatus"] = "3"; }));
  EXPECT_EQ(Valor(QStringLiteral("select STATUSATEND from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(outro)).toInt(), 3);
  EXPECT_FALSE(Valor(QStringLiteral("select DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(outro)).isNull());
  EXPECT_EQ(Valor(QStringLiteral("select STATUSATEND from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(id)).toInt(), 2);
}

TEST_P(KivVextaProcessador, RecusasNaoGravamNada) {
  CriarChamado();
  const QString antes = Foto();
  const struct {
    const char* Caso;
    QString Corpo;
    QString Mensagem;
  } casos[] = {
      {"chamado desconhecido", EventoChamado("Call.AddComment", QStringLiteral("nao-existe"),
                                             [](nlohmann::ordered_json& j) { j["CallComment"] = {{"Text", "x"}}; }),
       QStringLiteral("Chamado nº 4711 (id nao-existe) não foi encontrado no Kivo")},
      {"status de chamado desconhecido", EventoChamado("Call.Answered", QStringLiteral("nao-existe")),
       QStringLiteral("Chamado nº 4711 (id nao-existe) não foi encontrado no Kivo")},
      {"finalização sem número", EventoChamado("Call.Closed", kChamado, [](nlohmann::ordered_json& j) { j.erase("CallNumber"); }),
       QStringLiteral("Parâmetro \"CallNumber\" não especificado")},
      {"comentário vazio", EventoChamado("Call.AddComment", kChamado,
                                         [](nlohmann::ordered_json& j) { j["CallComment"] = {{"Text", "null"}}; }),
       QStringLiteral("Parâmetro \"CallComment/Text\" não especificado")},
      {"inscrição com pontuação", ChamadoNovo(QStringLiteral("novo"), [](nlohmann::ordered_json& j) {
         j["ContactFederalRegistration"] = "12.345.678/0001-95";
       }),
       QStringLiteral("Empresa 12 Filial 1 possui uma inscrição federal (12345678000195) divergente da informada no Ozi "
                      "(12.345.678/0001-95)")},
      {"filial inexistente", ChamadoNovo(QStringLiteral("novo"), [](nlohmann::ordered_json& j) { j["ContactSubsidiaryId"] = "2"; }),
       QStringLiteral("Empresa 12 Filial 2 inexistente")},
      {"categoria sem fluxo", ChamadoNovo(QStringLiteral("novo"), [](nlohmann::ordered_json& j) {
         j["Call"]["CategoryOwnerId"] = "OUTRA";
         j["Call"]["CategoryOwnerDescription"] = "Outra";
       }),
       QStringLiteral("Categoria 'Outra' não associada a um fluxo nas configurações gerais do kivo")},
      {"não é JSON", QStringLiteral("<xml/>"), QString()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Caso);
    const QString erro = Erro([&] { Entregar(c.Corpo); });
    if (c.Mensagem.isEmpty()) EXPECT_FALSE(erro.isEmpty());
    else EXPECT_EQ(erro, c.Mensagem);
    EXPECT_EQ(Foto(), antes);
  }

  // The integration switched off refuses a new ticket before it touches anything.
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '0'");
  EXPECT_EQ(Erro([] { Entregar(ChamadoNovo(QStringLiteral("novo"))); }),
            QStringLiteral("A integração Vexta está desativada na configuração de escritórios"));
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '1'");
  EXPECT_EQ(Foto(), antes);
}

// A value from outside is quoted in a refusal or a log line, never repeated whole: a field of 10 MB, or one full of
// control characters, gives a short message on one line, and nothing is written.
TEST_P(KivVextaProcessador, ValoresHostisCitadosEmPoucosCaracteres) {
  CriarChamado();
  const QString antes = Foto();
  const std::string enorme(10 * 1024 * 1024, 'x');
  const std::string controles = "47\n11\r\t\x1b[31mvermelho\x07\x7f" + std::string(300, '\x01');
  using Json = nlohmann::ordered_json;
  struct Caso {
    const char* Nome;
    QString Corpo;
    QString Inicio;  // the message's own words, before the quoted value
  };
  const Caso casos[] = {
      {"id do chamado", EventoChamado("Call.AddComment", QString::fromStdString(enorme),
                                      [](Json& j) { j["CallComment"] = {{"Text", "x"}}; }),
       QStringLiteral("Chamado nº 4711 (id xxx")},
      {"número do chamado", EventoChamado("Call.Closed", QStringLiteral("nao-existe"), [&](Json& j) { j["CallNumber"] = enorme; }),
       QStringLiteral("Chamado nº xxx")},
      {"controles no número", EventoChamado("Call.Answered", QStringLiteral("nao-existe"),
                                             [&](Json& j) { j["CallNumber"] = controles; }),
       QStringLiteral("Chamado nº 47 11")},
      {"status", ChamadoNovo(QStringLiteral("novo"), [&](Json& j) { j["CallStatus"] = enorme; }),
       QStringLiteral("Parâmetro \"CallStatus\" inválido: \"xxx")},
      {"empresa", ChamadoNovo(QStringLiteral("novo"), [&](Json& j) { j["ContactCompanyId"] = enorme; }),
       QStringLiteral("Parâmetro \"ContactCompanyId\" inválido: \"xxx")},
      {"data de retorno", ChamadoNovo(QStringLiteral("novo"), [&](Json& j) { j["Call"]["DateReturnFormat"] = enorme; }),
       QStringLiteral("Data do Korvane Ozi inválida: \"xxx")},
      {"inscrição federal", ChamadoNovo(QStringLiteral("novo"), [&](Json& j) { j["ContactFederalRegistration"] = controles; }),
       QStringLiteral("Empresa 12 Filial 1 possui uma inscrição federal")},
      {"categoria", ChamadoNovo(QStringLiteral("novo"), [&](Json& j) {
         j["Call"]["CategoryOwnerId"] = "OUTRA";
         j["Call"]["CategoryOwnerDescription"] = enorme;
       }),
       QStringLiteral("Categoria 'xxx")},
  };
  const auto semControles = [](const QString& ATexto) {
    return std::none_of(ATexto.begin(), ATexto.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString erro = Erro([&] { Entregar(c.Corpo); });
    EXPECT_TRUE(erro.startsWith(c.Inicio)) << erro.left(300).toStdString();
    EXPECT_LE(erro.size(), 300);
    EXPECT_TRUE(semControles(erro)) << erro.toStdString();
    EXPECT_EQ(Foto(), antes);
  }

  // a comment whose date does not read is taken, dated now; the log's line names the date in a few characters
  Entregar(EventoChamado("Call.AddComment", kChamado, [&](Json& j) {
    j["DateFormat"] = enorme;
    j["CallComment"] = {{"Text", "Obrigada!"}};
  }));
  const QStringList log = QString::fromUtf8(LerArquivo(Nutil::ArquivoLog())).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.back().contains(QStringLiteral("data do comentário \"xxx"))) << log.back().left(300).toStdString();
  EXPECT_LE(log.back().size(), 300);
}

TEST_P(KivVextaProcessador, FalhaDepoisDasCopiasNaoDeixaLinhas) {
  const QString antes = Foto();
  // Everything checked and copied before the status turns out unreadable: the whole ticket is undone.
  EXPECT_EQ(Erro([] { Entregar(ChamadoNovo(kChamado, [](nlohmann::ordered_json& j) { j["CallStatus"] = "novo"; })); }),
            QStringLiteral("Parâmetro \"CallStatus\" inválido: \"novo\""));
  EXPECT_EQ(Foto(), antes);
  // The same when the sporadic generator refuses (the return date falls in a year without holidays).
  EXPECT_FALSE(Erro([] {
                 Entregar(ChamadoNovo(kChamado, [](nlohmann::ordered_json& j) { j["Call"]["DateReturnFormat"] = "15/03/2027"; }));
               }).isEmpty());
  EXPECT_EQ(Foto(), antes);
}

TEST_P(KivVextaProcessador, SomenteOAdministradorUsaOGancho) {
  const QString antes = Foto();
  nDMConexao().SetCodigoUsuarioLogado(2);
  const QString msg = QStringLiteral("O aplicativo nSarvo deve ser inicializado pelo usuário Administrador");
  // refused before the body is read
  EXPECT_EQ(Erro([] { Entregar(QStringLiteral("isto não é JSON")); }), msg);
  EXPECT_EQ(Erro([] { Entregar(ChamadoNovo(kChamado)); }), msg);
  EXPECT_EQ(Erro([] { Nkivutils::KivSinc()->Validar(kEmpresaVexta, 1, kCategoriaVexta, QStringLiteral("Pessoal")); }), msg);
  EXPECT_EQ(Foto(), antes);
}

TEST_P(KivVextaProcessador, ValidarConfereSemGravar) {
  EXPECT_EQ(Erro([] { Nkivutils::KivSinc()->Validar(kEmpresaVexta, 1, kCategoriaVexta, QStringLiteral("Pessoal")); }),
            QString());
  // In the reverse order of the checks: each case breaks one more thing, and the message is that check's.
  const struct {
    int Empresa;
    QString Categoria;
    const char* Ajuste;
    QString Mensagem;
  } casos[] = {
      {kEmpresaVexta, QStringLiteral("OUTRA"), "",
       QStringLiteral("Categoria 'Pessoal' não associada a um fluxo nas configurações gerais do kivo")},
      {99, kCategoriaVexta, "", QStringLiteral("Empresa 99 filial 1 não possui configuração englobando a data 10/03/2026")},
      {kEmpresaVexta, kCategoriaVexta, "update ESTAB set CODIGOTABFERIADO = null",
       QStringLiteral("Empresa 12 Filial 1: não há tabela de feriados vinculada")},
      {kEmpresaVexta, kCategoriaVexta, "delete from KIVOSETTINGSCATEGGRUPO",
       QStringLiteral("Categoria 'Pessoal' não associada a um grupo nas configurações gerais do kivo")},
      {kEmpresaVexta, kCategoriaVexta, "delete from KIVOFLUXORESP",
       QStringLiteral("Fluxo 200 não possui revisor/gerente associado")},
      {kEmpresaVexta, kCategoriaVexta, "update KIVOESCRITORIOSETTING set CODKATIVIDADETIPO = null",
       QStringLiteral("Não há tipo de atividade informado na configuração de escritórios")},
      {kEmpresaVexta, kCategoriaVexta, "update KIVOESCRITORIOSETTING set CODKAMBITO = null",
       QStringLiteral("Não há âmbito informado na configuração de escritórios")},
      {kEmpresaVexta, kCategoriaVexta, "update KIVOESCRITORIOSETTING set TABELAFERIADOID = null",
       QStringLiteral("Não há tabela de feriados informada na configuração de escritórios")},
      {kEmpresaVexta, kCategoriaVexta, "update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '0'",
       QStringLiteral("A integração Vexta está desativada na configuração de escritórios")},
      {kEmpresaVexta, kCategoriaVexta, "delete from KIVOESCRITORIOSETTING",
       QStringLiteral("Antes de continuar, por favor configure o escritório através do menu Configurações / Opções e "
                      "Definições Gerais Kivo")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Mensagem.toStdString());
    if (*c.Ajuste) Nfixtures::Exec(QString::fromLatin1(c.Ajuste));
    EXPECT_EQ(Erro([&] { Nkivutils::KivSinc()->Validar(c.Empresa, 1, c.Categoria, QStringLiteral("Pessoal")); }), c.Mensagem);
  }
  // nothing written by any of them
  EXPECT_EQ(Despejo({"select count(*) from KIVOATIVIDADES", "select count(*) from KIVOFLUXOS",
                     "select count(*) from KIVOATIVIDADEOCORRENCIAS", "select count(*) from DVWAVISO"}),
            QStringLiteral("0|\n--\n1|\n--\n0|\n--\n0|\n--\n"));
}

KIV_TESTE_BANCO(KivVextaProcessador);

// ---- the hook's slot -----------------------------------------------------------------------------------------------

TEST(KivSincGancho, InstaladoPelaBibliotecaERetiradoSoOProprio) {
  // The library filled the slot when it loaded.
  ASSERT_NE(dynamic_cast<TnKivSincAcao*>(Nkivutils::KivSinc().get()), nullptr);
  NkivSinc::DesinstalarKivSinc();
  EXPECT_EQ(Nkivutils::KivSinc(), nullptr);
  // another library's hook is not ours to remove
  class TnOutro : public InKivSinc {
  public:
    QString Exec(const QString&) override { return {}; }
    void Validar(int, int, const QString&, const QString&) override {}
  };
  auto outro = std::make_shared<TnOutro>();
  Nkivutils::SetKivSinc(outro);
  NkivSinc::DesinstalarKivSinc();
  EXPECT_EQ(Nkivutils::KivSinc(), outro);
  NkivSinc::InstalarKivSinc();
  EXPECT_NE(dynamic_cast<TnKivSincAcao*>(Nkivutils::KivSinc().get()), nullptr);
}

}  // namespace
