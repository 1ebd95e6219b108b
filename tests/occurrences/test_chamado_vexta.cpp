// "Adicionar chamado Vexta" without a window, on SQLite and PostgreSQL, against a small HTTP server standing for the
// client portal: the service types and the portal's users (values of the query encoded, the key's checks), the
// ticket sent ("criarchamado": members in order, the zip of the attachments, each file once) and its occurrence, the
// local refusals that send nothing, the portal's refusals that write nothing, the occurrence that cannot be written
// after the portal took the ticket, the ticket-data step in a transaction of its own; and the category
// synchronisation dialog.
#include "app/Ndialogs_U.h"
#include "core/Nutil_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutilcompress_U.h"
#include "db/Nutildb_U.h"
#include "nFixturesEsporadica.h"
#include "nFixturesModulo.h"
#include "nServidorHttpTeste.h"
#include "nTesteBanco.h"
#include "occurrences/nKivDPAdicionarAtividadeVexta_U.h"
#include "occurrences/nKivDPVextaSincCategorias_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;
using namespace NkivAtividadeEsporadica;

using Nfixtures::Latin1;

// The @, + and & have their own meaning in a URL query: sent raw, the & would end the key's value
// early and the + could be read as a space. The log check at the end of
// RecusaDoPortalNaoGravaOcorrencia searches for a part of this text that encoding leaves as it is,
// so a new key needs that check changed too.
const QString kChave = QStringLiteral("Ch@ve+Secreta&1");
// kChave as it must stand in a query: @ gives %40, + gives %2B, & gives %26. It is written out,
// not computed, so the expected address does not depend on an encoder; change it together with
// kChave.
const QString kChaveCodificada = QStringLiteral("Ch%40ve%2BSecreta%261");

// The service types come in the reverse of their alphabetical order, so a list that shows
// "Admissão" first has been sorted by the program and not just copied from the answer.
const QByteArray kTipos = R"({"items":[
  {"Id":"CAT-PESSOAL","Description":"Pessoal","Categories":[
     {"Id":"SUB-FERIAS","Description":"Programação de Férias"},{"Id":"SUB-ADM","Description":"Admissão"}]},
  {"Id":"CAT-VAZIA","Description":"Sem tipos","Categories":[]}]})";
// Id and AccountId differ on purpose: the look-up holds the Id (U-1), while the ticket carries the
// AccountId (ACC-1). The list is a bare array here, without the "items" wrapper of the service
// types.
const QByteArray kUsuarios =
    R"([{"Id":"U-1","AccountId":"ACC-1","Name":"Fernanda Lima","Email":"fernanda@cliente.com.br"},
        {"Id":"U-2","AccountId":"ACC-2","Name":"Rui Souza","Email":"rui@cliente.com.br"}])";

// Each test starts with a portal that accepts everything. A test that needs another answer calls
// Definir again for the same path, and the later answer replaces the earlier one.
class KivChamadoVexta : public TnTesteDialogoEsporadico<TnKivDPAdicionarAtividadeVexta> {
protected:
  void SetUp() override {
    TnTesteDialogoEsporadico::SetUp();
    // The address given to the program ends in /api, so the paths registered and compared in the
    // tests begin with /api/. Tests call DefinirPortal again to change or blank the key.
    DefinirPortal(FServidor.Url(QStringLiteral("/api")), kChave);
    FServidor.Definir("/api/obetercategoriasubcateoriachamado", {200, kTipos, "application/json"});
    FServidor.Definir("/api/getusers", {200, kUsuarios, "application/json"});
    // The "success" member is the text "true", not a JSON boolean. On success callId ends up in
    // IDCHAMADO of the occurrence and downloadId in IDARQUIVOVEXTA of the file row.
    FServidor.Definir("/api/criarchamado",
                      {200, R"({"success":"true","callId":"CALL-9","downloadId":"D-77","message":""})", "application/json"});
  }
  void TearDown() override {
    // Destroyed before the base class tears down, so the next test does not meet the instance this
    // one used.
    Nutil::DestruirUtilitario<TnKivSincUtils>();
    TnTesteDialogoEsporadico::TearDown();
  }

  // Opens a look-up as the form does: its preparation fills it, the user leaves it on the row of ALinha.
  template <class T>
  void Escolher(const char* AParam, int ALinha, const QString& AValor) {
    T dc;
    dc.DataModuleCreate();
    P(AParam).OnPrepararLookUp(P(AParam), dc);
    // Row numbers count from 1. The row and AValor must name the same record, and nothing here
    // checks that they do: row 2 of the users goes with U-2.
    dc.nClientDataSet().SetRecNo(ALinha);
    P(AParam).SetAsString(AValor);
  }
  // Fills a form that can be sent, without attachments. The order matters at the end: the look-up
  // of portal users refuses to open without a configuration and a service type, and a later change
  // of the service type clears the chosen user.
  void Preencher() {
    // This date becomes the occurrence's DATAVENCIMENTOLEGAL. It differs from the test's current
    // day, 10/03/2026, so a mix-up with the ticket's DateReturn would show.
    Digitar(pDataAtividade, Data(2026, 3, 12));
    Digitar(pCodigoEmpresaConfiguracao, QStringLiteral("10"));
    Digitar(pCompetencia, Data(2026, 3, 1));
    // Two responsible users by code; the ticket carries their names, "Maria Aparecida" and "João
    // Carlos", in its Attendants.
    P(pCodigoUsuario).SetValoresMarcados({QStringLiteral("1"), QStringLiteral("2")});
    P(pAssunto).SetAsString(QStringLiteral("Férias de julho"));
    P(pInformacoes).SetAsString(QStringLiteral("Programar as férias coletivas."));
    // the index is by description: "Admissão" comes before "Programação de Férias"
    Escolher<TnKivDCTipoAtendimentoOZI>(pTipoAtendimentoOzi, 2, QStringLiteral("Programação de Férias"));
    Escolher<TnKivDCUSUARIOOZI>(pUsuarioOZI, 1, QStringLiteral("U-1"));
  }
  QString Arquivo(const QString& ANome, const QByteArray& AConteudo) {
    const QString caminho = QDir(FDir->path()).filePath(ANome);
    GravarArquivo(caminho, AConteudo);
    return caminho;
  }
  void Anexar(const QStringList& ACaminhos) {
    // The answer is queued first because the file dialog asks for it while the button's action
    // runs.
    FRoteiro->ResponderArquivos(ACaminhos);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(FDialogo->ToolButton(Latin1(TnKivDPAdicionarAtividadeEsporadica::BotaoAdicionarAnexo))->Executar());
  }
  void LimparAnexos() {
    TnClientDataSet& a = FDialogo->CdsAnexos();
    // Takes the first row until none is left instead of stepping forward, since each Delete moves
    // the cursor. An empty grid ends the loop at once.
    while (!a.IsEmpty()) {
      a.First();
      a.Delete();
    }
  }
  // Counts the ticket calls alone, so the requests that the look-ups of Preencher make do not
  // disturb the number. It adds up over the whole test, across dialogs.
  int Chamadas() const { return static_cast<int>(FServidor.Caminhos().count("/api/criarchamado")); }
  // The body of the first ticket call, or a null JSON value when none was sent. ordered_json keeps
  // the members as they arrived; the plain json type would sort them by name and hide a wrong
  // order.
  nlohmann::ordered_json CorpoEnviado() const {
    for (const TnPedidoHttpRecebido& p : FServidor.Pedidos())
      if (p.CaminhoSemConsulta() == "/api/criarchamado") return nlohmann::ordered_json::parse(p.Corpo.toStdString());
    return {};
  }
  // A text picture of the tables a call may write, taken before it and compared after. The IDs are
  // part of it, so a row removed and inserted again under a new ID also counts as a change.
  QString Tudo() {
    return Despejo({"select ID, OWNERID, IDTIPODOCUMENTOVEXTA from KIVOATIVIDADES order by ID",
                    "select FLUXOID, ATIVIDADEID from KIVOFLUXOATIVIDADES order by 1, 2",
                    "select ID, IDCHAMADO from KIVOATIVIDADEOCORRENCIAS order by ID",
                    "select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP order by 1, 2",
                    "select ID, NOME from KIVOARQUIVOS order by ID", "select OCORRENCIAID, ARQUIVOID from KIVOOCORRENCIAARQ"},
                   true);
  }

  // Google Test builds a new fixture object for every test, so the list of received requests
  // starts empty each time.
  TnServidorHttpTeste FServidor;
};

TEST_P(KivChamadoVexta, TiposEUsuariosDoPortal) {
  // a category with two service types gives two rows of it; one without gives none
  TnKivDCTipoAtendimentoOZI tipos;
  tipos.DataModuleCreate();
  tipos.CarregarRegistrosDoOzi();
  // The fields of a row are the service type's description, its category's description, the
  // category's id and the service type's own id.
  EXPECT_EQ(tipos.Linhas(), (QList<TnKivTipoAtendimentoOzi>{
                                {QStringLiteral("Admissão"), QStringLiteral("Pessoal"), QStringLiteral("CAT-PESSOAL"),
                                 QStringLiteral("SUB-ADM")},
                                {QStringLiteral("Programação de Férias"), QStringLiteral("Pessoal"),
                                 QStringLiteral("CAT-PESSOAL"), QStringLiteral("SUB-FERIAS")}}));
  // The request is a POST although it has no body: what the portal needs travels in the address.
  EXPECT_EQ(FServidor.Pedidos().last().Metodo, "POST");
  EXPECT_EQ(FServidor.Pedidos().last().Corpo, QByteArray());
  // The same object loads again, so rows left over from the first answer would be seen here. An
  // empty list is a valid answer and raises nothing.
  FServidor.Definir("/api/obetercategoriasubcateoriachamado", {200, R"({"items":[]})", "application/json"});
  tipos.CarregarRegistrosDoOzi();
  EXPECT_TRUE(tipos.Linhas().isEmpty());
  // With the member misspelt the list is missing, not empty, and that is an error: otherwise a
  // changed portal would look like one without service types.
  FServidor.Definir("/api/obetercategoriasubcateoriachamado", {200, R"({"itens":[]})", "application/json"});
  EXPECT_EQ(Erro([&] { tipos.CarregarRegistrosDoOzi(); }),
            QStringLiteral("Ocorreu um erro ao demonstrar os tipos de atendimento do OZI no grid \r\nResposta sem a lista "
                           "\"items\"."));

  // the users of a client for a category: both values as query values, encoded, the key last
  TnKivDCUSUARIOOZI usuarios;
  usuarios.DataModuleCreate();
  usuarios.CarregarRegistrosDoOzi(QStringLiteral("12&34"), QStringLiteral("SUB FÉRIAS=1"));
  // Both values hold characters that would break the query if sent raw. The & in 12&34 gives %26,
  // the space gives %20, the = gives %3D, and É gives two codes, %C3%89, because it takes two
  // bytes in UTF-8.
  EXPECT_EQ(QString::fromLatin1(FServidor.Pedidos().last().Caminho),
            QStringLiteral("/api/getusers?inscricaoFederal=12%2634&categoria=SUB%20F%C3%89RIAS%3D1&chaveAcesso=") +
                kChaveCodificada);
  EXPECT_EQ(usuarios.Linhas().size(), 2);
  // value(1) gives an empty record when the list is too short, so a wrong size fails the
  // comparison instead of stopping the program.
  EXPECT_EQ(usuarios.Linhas().value(1), (TnKivUsuarioOzi{QStringLiteral("U-2"), QStringLiteral("ACC-2"),
                                                         QStringLiteral("Rui Souza"), QStringLiteral("rui@cliente.com.br")}));
  FServidor.Definir("/api/getusers", {200, "[]", "application/json"});
  usuarios.CarregarRegistrosDoOzi(QStringLiteral("1"), QStringLiteral("2"));
  EXPECT_TRUE(usuarios.Linhas().isEmpty());

  // Without a key nothing is asked of the portal.
  const int pedidos = FServidor.Pedidos().size();
  // A key of blanks only counts as no key.
  DefinirPortal(FServidor.Url(QStringLiteral("/api")), QStringLiteral("  "));
  EXPECT_EQ(Erro([&] { tipos.CarregarRegistrosDoOzi(); }),
            QStringLiteral("Ocorreu um erro ao buscar os tipos de atendimento do OZI \r\nChave de acesso não especificada "
                           "no cadastro do usuário"));
  // The users' look-up gives the bare message, while the service types put a sentence of their own
  // before it.
  EXPECT_EQ(Erro([&] { usuarios.CarregarRegistrosDoOzi(QStringLiteral("1"), QStringLiteral("2")); }),
            QStringLiteral("Chave de acesso não especificada no cadastro do usuário"));
  EXPECT_EQ(FServidor.Pedidos().size(), pedidos);
}

TEST_P(KivChamadoVexta, UsuariosDoPortalPedemConfiguracaoETipo) {
  // The checks run in a fixed order: the configuration is asked for first, and the service type
  // only once a configuration is there.
  EXPECT_EQ(Erro([&] { FDialogo->PesquisarLookUp(P(pUsuarioOZI)); }), QString::fromUtf8(kMsgInformeConfiguracao));
  Digitar(pDataAtividade, Data(2026, 3, 12));
  Digitar(pCodigoEmpresaConfiguracao, QStringLiteral("10"));
  EXPECT_EQ(Erro([&] { FDialogo->PesquisarLookUp(P(pUsuarioOZI)); }), QString::fromUtf8(kMsgEscolhaTipoAtendimento));
  EXPECT_TRUE(FServidor.Pedidos().isEmpty());
  // the chosen service type and the configuration's registration go to the portal
  Escolher<TnKivDCTipoAtendimentoOZI>(pTipoAtendimentoOzi, 2, QStringLiteral("Programação de Férias"));
  Escolher<TnKivDCUSUARIOOZI>(pUsuarioOZI, 2, QStringLiteral("U-2"));
  // The categoria value is the id of the service type (SUB-FERIAS), not that of the category above
  // it (CAT-PESSOAL).
  EXPECT_TRUE(FServidor.Pedidos().last().Caminho.startsWith("/api/getusers?inscricaoFederal=12345678000195&categoria=SUB-FERIAS&"));
  EXPECT_EQ(FDialogo->ViewModel()->UsuarioOzi().AccountId, QStringLiteral("ACC-2"));
  // a new service type leaves no portal user of the old one
  P(pTipoAtendimentoOzi).SetAsString(QStringLiteral("Admissão"));
  // The portal listed that user for the earlier service type, so it may not belong to the new one.
  EXPECT_TRUE(P(pUsuarioOZI).IsNull());
  // IdCategoria holds the service type's id. Only the description was set above, without Escolher,
  // and the view model still has the matching id.
  EXPECT_EQ(FDialogo->ViewModel()->TipoAtendimento().IdCategoria, QStringLiteral("SUB-ADM"));
}

TEST_P(KivChamadoVexta, ChamadoEnviadoEOcorrenciaCriada) {
  Preencher();
  const QString a = Arquivo(QStringLiteral("Recibo.pdf"), "%PDF recibo");
  const QString b = Arquivo(QStringLiteral("Lista.txt"), "Ana\nRui\n");
  Anexar({a, b, a});  // the same file twice: shown and sent once
  // A second use of the button adds to the grid; b is already there, so nothing changes.
  Anexar({b});
  EXPECT_EQ(FDialogo->PathsAnexos(), (QStringList{b, a}));  // the grid's order is by name
  // the temporary folders of this test's own, so that what is left there is this call's
  const QString temporarios = QDir(FDir->path()).filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporarios));
  // qgetenv gives a null array for a variable that is not set and an empty one for a variable set
  // to nothing; the restoring below depends on that difference.
  const QByteArray tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", temporarios.toLocal8Bit());
  FDialogo->Executar();
  // Restored right after the call, before any check, so that a failure further down cannot leave
  // the variable changed for later tests.
  if (tmpdir.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", tmpdir);

  const nlohmann::ordered_json corpo = CorpoEnviado();
  QStringList membros;
  for (auto it = corpo.begin(); it != corpo.end(); ++it) membros << QString::fromStdString(it.key());
  EXPECT_EQ(membros, (QStringList{"Number", "Subject", "Description", "Attendants", "ClientFederalRegistration", "AccountId",
                                  "CategoryId", "AttachmentBase64String", "AttachmentName", "DateReturn"}));
  // Number travels as text. It is kept to be compared with the ID of the inserted occurrence.
  const qint64 numero = QString::fromStdString(corpo["Number"].get<std::string>()).toLongLong();
  EXPECT_EQ(corpo["Subject"], "Férias de julho");
  EXPECT_EQ(corpo["Attendants"], nlohmann::ordered_json::array({"Maria Aparecida", "João Carlos"}));
  EXPECT_EQ(corpo["ClientFederalRegistration"], "12345678000195");
  EXPECT_EQ(corpo["AccountId"], "ACC-1");
  EXPECT_EQ(corpo["CategoryId"], "SUB-FERIAS");
  EXPECT_EQ(corpo["DateReturn"], "10/03/2026 00:00:00");  // today, whatever the activity's date
  const QString nomeZip = QString::fromStdString(corpo["AttachmentName"].get<std::string>());
  // The name is "chamado", the day (10032026) and the time (101530), so an exact comparison works
  // only because the test's clock stands still.
  EXPECT_EQ(nomeZip, QStringLiteral("chamado10032026101530.zip"));
  // the zip holds both files once
  const QString zip = QDir(FDir->path()).filePath(QStringLiteral("recebido.zip"));
  // LerZip reads from a path, so the decoded attachment is written to disk first.
  GravarArquivo(zip, QByteArray::fromBase64(QByteArray::fromStdString(corpo["AttachmentBase64String"].get<std::string>())));
  EXPECT_EQ(Nutilcompress::LerZip(zip), (QList<QPair<QString, QByteArray>>{{"Lista.txt", "Ana\nRui\n"}, {"Recibo.pdf", "%PDF recibo"}}));

  // the occurrence got the id announced to the portal, the ticket and the portal's file
  EXPECT_EQ(Despejo({"select ID, IDCHAMADO, ASSUNTO, STATUSATEND, USUARIOABERTURAVEXTA, EMAIL, ORIGEMOCORRENCIA, "
                     "DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS"}),
            QStringLiteral("%1|CALL-9|Férias de julho|0|Fernanda Lima|fernanda@cliente.com.br|1|12/03/2026|\n--\n")
                .arg(numero));
  // The portal receives one zip, so there is a single file row under the zip's name, not one for
  // each attached file.
  EXPECT_EQ(Despejo({"select a.NOME, a.TAMANHO, a.IDARQUIVOVEXTA from KIVOARQUIVOS a join KIVOOCORRENCIAARQ oa on "
                     "oa.ARQUIVOID = a.ID"}),
            QStringLiteral("%1|0 bytes|D-77|\n--\n").arg(nomeZip));
  EXPECT_EQ(FRoteiro->Mensagens().last(), QString::fromUtf8(kMsgSucessoChamado));
  EXPECT_TRUE(FDialogo->Fechado());
  // the zip went with its private folder; nothing beside the program
  EXPECT_TRUE(QDir(temporarios).isEmpty()) << QDir(temporarios).entryList().join(u' ').toStdString();
  EXPECT_FALSE(QFile::exists(QDir(Nutil::PastaPrograma()).filePath(nomeZip)));
}

TEST_P(KivChamadoVexta, SemAnexosNaoHaMembrosDeAnexo) {
  Preencher();
  FDialogo->Executar();
  const nlohmann::ordered_json corpo = CorpoEnviado();
  // Without attachments the two members are left out altogether, not sent empty.
  EXPECT_FALSE(corpo.contains("AttachmentBase64String"));
  EXPECT_FALSE(corpo.contains("AttachmentName"));
  EXPECT_EQ(Contar("select count(*) from KIVOOCORRENCIAARQ"), 0);
  // a second call of the same activity on that date asks first
  NovoDialogo();
  // The new dialog works on the same database, so the occurrence of the first call is there to be
  // found, and the server still counts that call.
  Preencher();
  FRoteiro->ResponderBotao(QStringLiteral("Não"));
  FDialogo->Executar();
  EXPECT_EQ(FRoteiro->Registros().back().Texto, QString::fromUtf8(kMsgChamadoMesmaData));
  EXPECT_EQ(Chamadas(), 1);
  EXPECT_FALSE(FDialogo->Fechado());
  // After "Não" the dialog stays open with its fields, so the second try needs no new filling.
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  FDialogo->Executar();
  EXPECT_EQ(Chamadas(), 2);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 2);
}

TEST_P(KivChamadoVexta, RecusasLocaisNaoEnviamNada) {
  Preencher();
  const QString grande = QDir(FDir->path()).filePath(QStringLiteral("grande.pdf"));
  {
    QFile f(grande);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize gives the file its length without writing the content. One byte over the limit is the
    // smallest size that must be refused, and the block closes the file before the dialog looks at
    // it.
    ASSERT_TRUE(f.resize(kTamanhoMaximoAnexo + 1));
  }
  const QString exe = Arquivo(QStringLiteral("programa.exe"), "MZ");
  const QString pontoVirgula = Arquivo(QStringLiteral("a;b.pdf"), "%PDF");
  // One picture serves all the cases below, since none of them may write anything.
  const QString antes = Tudo();
  const struct {
    QStringList Arquivos;
    // An empty text means the normal key; a single blank is itself the key to be tried.
    const char* Chave;
    QString Mensagem;
  } casos[] = {
      {{grande}, "", QStringLiteral("Anexo não pode ultrapassar 20 MB")},
      {{exe}, "", QStringLiteral("Extensão do anexo inválida")},
      {{pontoVirgula}, "", QStringLiteral("Ocorreu uma falha ao executar a rotina. Favor conferir se a descrição do "
                                          "arquivo possui o caracter (;) ponto e vírgula ")},
      {{}, " ", QStringLiteral("Chave de acesso não especificada no cadastro do usuário")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Mensagem.toStdString());
    DefinirPortal(FServidor.Url(QStringLiteral("/api")), *c.Chave ? QString::fromLatin1(c.Chave) : kChave);
    // The dialog stays open after a refusal and keeps its attachments; without this the file of
    // the previous case would raise its own message again.
    LimparAnexos();
    if (!c.Arquivos.isEmpty()) Anexar(c.Arquivos);
    EXPECT_EQ(Erro([&] { FDialogo->Executar(); }), c.Mensagem);
    EXPECT_EQ(Chamadas(), 0);
    EXPECT_EQ(Tudo(), antes);
  }
  // exactly the limit goes
  DefinirPortal(FServidor.Url(QStringLiteral("/api")), kChave);
  {
    QFile f(grande);
    // Shortens the same file by one byte, to the largest size that is accepted.
    ASSERT_TRUE(f.resize(kTamanhoMaximoAnexo));
  }
  LimparAnexos();
  Anexar({grande});
  FDialogo->Executar();
  EXPECT_EQ(Chamadas(), 1);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 1);
}

TEST_P(KivChamadoVexta, RecusaDoPortalNaoGravaOcorrencia) {
  Preencher();
  const QString antes = Despejo({"select ID from KIVOATIVIDADEOCORRENCIAS", "select ID from KIVOARQUIVOS"});
  const QString msg = QString::fromUtf8(kMsgErroChamadoOzi);
  // Four ways of failing: a plain refusal, a success without a callId, a body that is not JSON,
  // and an HTTP 500. The user reads the same message for all of them.
  for (const TnRespostaHttpTeste& r :
       {TnRespostaHttpTeste{200, R"({"success":"false","message":"Categoria inválida","callId":""})", "application/json"},
        TnRespostaHttpTeste{200, R"({"success":"true"})", "application/json"},
        TnRespostaHttpTeste{200, "não é JSON", "text/plain"},
        TnRespostaHttpTeste{500, R"({"message":"GenericIdentity chave )" + kChave.toUtf8() + R"("})", "application/json"}}) {
    SCOPED_TRACE(r.Corpo.toStdString());
    FServidor.Definir("/api/criarchamado", r);
    EXPECT_EQ(Erro([&] { FDialogo->Executar(); }), msg);
    EXPECT_TRUE(FDialogo->ViewModel()->EncontrouErroAoExecutarProcesso());
    // Only occurrences and files are compared. The activity and flow copies made for the service
    // type belong to an earlier transaction and rightly stay after the portal's refusal.
    EXPECT_EQ(Despejo({"select ID from KIVOATIVIDADEOCORRENCIAS", "select ID from KIVOARQUIVOS"}), antes);
    EXPECT_FALSE(FDialogo->Fechado());
  }
  // the key never reaches the log
  EXPECT_FALSE(QString::fromUtf8(LerArquivo(Nutil::ArquivoLog())).contains(QStringLiteral("Secreta")));
}

TEST_P(KivChamadoVexta, OcorrenciaQueNaoGravaDepoisDoPortalNomeiaOChamado) {
  Preencher();
  // the id the call announces is taken meanwhile: the insert of the occurrence fails after the portal took the ticket
  const qint64 proximo = 1001;  // the fixture advanced the sequence to 1000
  // This row takes ID 1001, the next number of the sequence, so the dialog's own insert clashes
  // with it on the ID.
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, EDITADA, REABERTA, STATUS) values "
                      "(%1, 3001, 0, 0, 0)")
           .arg(proximo));
  const auto ocorrencias = [] {
    return Despejo({"select ID, IDCHAMADO from KIVOATIVIDADEOCORRENCIAS order by ID",
                    "select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP order by 1, 2",
                    "select ID, NOME from KIVOARQUIVOS order by ID", "select OCORRENCIAID, ARQUIVOID from KIVOOCORRENCIAARQ",
                    "select OCORRENCIAID from KIVOOCORRENCIACHECKLIST"},
                   true);
  };
  const QString antes = ocorrencias();
  const QString erro = Erro([&] { FDialogo->Executar(); });
  // Only the beginning is compared, because the text after the colon is the reason of the failed
  // write and can differ between the databases.
  EXPECT_TRUE(erro.startsWith(QStringLiteral("O chamado CALL-9 foi criado no OZI, mas a ocorrência não pôde ser gravada "
                                             "no Kivo: ")))
      << erro.toStdString();
  // The failed write must not send the ticket a second time.
  EXPECT_EQ(Chamadas(), 1);
  // The responsible users, checklist and files go back together with the occurrence; the row
  // inserted by the test is in both pictures.
  EXPECT_EQ(ocorrencias(), antes);
}

TEST_P(KivChamadoVexta, DadosDoChamadoEmTransacaoPropria) {
  // a flow copy without a manager: the template activity made for the service type goes with the failure
  Exec("delete from KIVOFLUXORESP where FLUXOID = 300");
  Preencher();
  const QString antes = Tudo();
  // This step runs before the portal is called, so its failure leaves no ticket behind.
  EXPECT_EQ(Erro([&] { FDialogo->Executar(); }), QStringLiteral("Fluxo 300 não possui revisor/gerente associado"));
  EXPECT_EQ(Tudo(), antes);
  EXPECT_EQ(Chamadas(), 0);
  // with its manager the copies are made once and stay for the next call
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (300, 1)");
  // With the portal refusing, no occurrence is written, and what is found afterwards comes from
  // the ticket-data step alone.
  FServidor.Definir("/api/criarchamado", {200, R"({"success":"false"})", "application/json"});
  EXPECT_EQ(Erro([&] { FDialogo->Executar(); }), QString::fromUtf8(kMsgErroChamadoOzi));
  // The template activity has no OWNERID; its copy points back to it through that column, which is
  // how the counts below tell them apart.
  const qint64 modelo = Numero("select ID from KIVOATIVIDADES where OWNERID is null and IDTIPODOCUMENTOVEXTA = 'SUB-FERIAS'");
  EXPECT_GT(modelo, 0);
  // Exactly one of each also shows that the failed first run left no half-made copies.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES where ATIVIDADEID = %1").arg(modelo)), 1);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where OWNERID = %1").arg(modelo)), 1);
  EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 0);
}

TEST_P(KivChamadoVexta, SincronizarCategorias) {
  // This path differs from that of the service types and the set-up gives it no answer.
  FServidor.Definir("/api/obetercategoriachamado",
                    {200, R"({"items":[{"Id":"CAT-PESSOAL","Description":"Pessoal e Folha"},{"Id":"CAT-NOVA","Description":"Nova"}]})",
                     "application/json"});
  TnKivDPVextaSincCategorias dialogo;
  dialogo.Configurar();
  // a dialog without parameters: its title and text say what OK does
  EXPECT_EQ(dialogo.Caption(), QStringLiteral("Vexta - Sincronizar Categorias"));
  EXPECT_FALSE(dialogo.TextoExplicativo().isEmpty());
  EXPECT_TRUE(dialogo.Params().empty());
  dialogo.Executar();
  EXPECT_EQ(Despejo({"select CODKVEXTACATEGORIA, DESCRICAO from KIVOVEXTACATEGORIA order by 1"}),
            QStringLiteral("CAT-NOVA|Nova|\nCAT-PESSOAL|Pessoal e Folha|\n--\n"));
  DefinirPortal(FServidor.Url(QStringLiteral("/api")), QString());
  // With this row gone, a synchronisation that ran without a key would bring it back and the count
  // below would be 2.
  Exec("delete from KIVOVEXTACATEGORIA where CODKVEXTACATEGORIA = 'CAT-NOVA'");
  EXPECT_EQ(Erro([&] { dialogo.Executar(); }), QStringLiteral("Chave de acesso não informada no cadastro do usuário logado"));
  EXPECT_EQ(Contar("select count(*) from KIVOVEXTACATEGORIA"), 1);
}

// Parameterised tests run only once they are instantiated, so the suite needs this line.
KIV_TESTE_BANCO(KivChamadoVexta);

}  // namespace
