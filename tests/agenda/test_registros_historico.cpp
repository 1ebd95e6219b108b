// History records of an occurrence read from the database (headers, item texts, checklist names, 64-bit ids), the
// release of the movement bundle, the link of files to an occurrence, and the attachment records.
#include "agenda/nKivUtilitariosArquivos_U.h"
#include "agenda/nKivUtilitariosMovimentacaoAtividades_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivMappers_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QFile>
#include <gtest/gtest.h>

using UM = TnKivUtilitariosMovimentacaoAtividades;
using UA = TnKivUtilitariosArquivos;

namespace {

using Nfixtures::Utf8;

// Cut to 32 bits this would become 705032704, so a narrowing anywhere on the way makes the
// comparisons fail. The history ids are built from it and are just as large.
constexpr qint64 kOcorrencia = 5000000000LL;  // above 32 bits on purpose

// Flattens the items into pairs, so one comparison checks texts, order and the absence of extra
// items.
std::vector<std::pair<QString, QString>> Itens(const TnHistorico& AHist) {
  std::vector<std::pair<QString, QString>> r;
  for (const TnHistoricoItem& i : AHist.Itens) r.emplace_back(i.Item, i.Acao);
  return r;
}

class KivRegistrosHistorico : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Lives until the end of the method and so covers both direct inserts; Historico creates its
    // own for the same kind of write.
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) VALUES "
                               "(12, 'joao', 'João Prado'), (0, 'admin', 'Administrador')");
    // Checklist of the occurrence: item 5 no longer exists; another occurrence has an item 3 of its own.
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, "
                                              "CHECKED) VALUES (%1, 3, 'A', 1, '1'), (%1, 9, 'B', 2, '0'), "
                                              "(%2, 3, 'Outro', 1, '0')")
                                   .arg(kOcorrencia)
                                   .arg(kOcorrencia + 1));
  }

  // AOutras and AValores extend the column and value lists. Each is empty or starts with a comma,
  // and both must name the same number of entries in the same order. Text values bring their own
  // quotes.
  void Historico(qint64 AId, int ATipo, const char* AHora, const QString& AOutras, const QString& AValores,
                 int AUsuario = 12) {
    const TnPreparacaoTeste preparacao;
    // The markers are filled in ascending order: %1 takes the extra columns and %7 the extra
    // values. As the values go in last, a percent sign inside them is not mistaken for a marker.
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                       "DATAATUALIZACAO, USUARIOID%1) VALUES (%2, %3, %4, %5, %6%7)")
            .arg(AOutras)
            .arg(AId)
            .arg(kOcorrencia)
            .arg(ATipo)
            .arg(Nutil::ValorParaSQL(QDateTime::fromString(Utf8(AHora), "yyyy-MM-dd HH:mm")))
            .arg(AUsuario)
            .arg(AValores));
  }

  // The bundle as the movement dialog loads it: history newest first, with the moving user's name.
  void Carregar() {
    // The LEFT JOIN keeps a history row even if its user no longer exists. The descending date
    // order decides the order of the records built from it.
    FDados.CdsHistorico = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT H.*, U.NOMEUSUARIO FROM KIVOOCORRENCIAHISTORICOS H LEFT JOIN USUARIO U ON "
                       "U.CODIGOUSUARIO = H.USUARIOID WHERE H.ATIVIDADEOCORRENCIAID = %1 ORDER BY H.DATAATUALIZACAO "
                       "DESC")
            .arg(kOcorrencia));
    // Loads the checklists of all occurrences, so an item number alone is ambiguous: item 3 is "A"
    // here and "Outro" in the next occurrence. The index on both fields lets an item be found
    // within its own occurrence.
    FDados.CdsChecklist = Nutildb::ExecutarSQL("SELECT * FROM KIVOOCORRENCIACHECKLIST");
    FDados.CdsChecklist->SetIndexFieldNames("OCORRENCIAID;SEQ");
    // Has to follow the loading, because the mappers work on the data sets assigned above. A test
    // that assigns further sets calls it again.
    FDados.MapearDataSets();
  }

  TnKivMovimentacaoOcorrenciaDados FDados;
};

TEST_P(KivRegistrosHistorico, RegistrosDoHistorico) {
  // Finished, with a help-desk comment and checklist changes (item 5 is gone).
  Historico(kOcorrencia + 11, 0, "2024-03-05 14:30", ", NOTA, EHCOMENTARIOVEXTA, ATUALIZACAOCHECKLIST",
            ", 'Enviado ao cliente', '1', '3=t;5=f;9=t'");
  // A change without new state: forced status, responsible users, files, a private note, due dates.
  Historico(kOcorrencia + 12, 2, "2024-03-06 08:05",
            ", STATUSDIFERENTE, NOTA, EHCOMENTARIOVEXTA, RESPONSAVEISMARCADOS, RESPONSAVEISDESMARCADOS, "
            "ARQUIVOSINCLUIDOS, ARQUIVOSEXCLUIDOS, DATAVENCTOLEGAL, DATAVENCTOINTERNO",
            ", 2, 'conferir guia', '0', 'Ana', 'Rui', 'guia.pdf', 'velho.pdf', 'De 10/03/2024 para 12/03/2024', ''");
  // From the help desk: the client's name, a service state, no note.
  Historico(kOcorrencia + 13, 2, "2024-03-07 17:45", ", NOMEUSUARIOCLIENTE, STATUSATEND, COMPLEMENTOSTATUS",
            ", 'Maria', 4, 'aguardando retorno'", 0);
  // Reopened, unticking; a note without the comment flag is private.
  Historico(kOcorrencia + 14, 1, "2024-03-08 10:00", ", ATUALIZACAOCHECKLIST, NOTA", ", '9=f;5=f;3=t', 'refazer'");
  // The rows were inserted oldest first and come back newest first, so h[0] is the record ending
  // in 14 and h[3] the one ending in 11.
  Carregar();

  const std::vector<TnHistorico> h = UM::CriarRecHistoricos(FDados);
  ASSERT_EQ(h.size(), 4u);
  using V = std::vector<std::pair<QString, QString>>;

  EXPECT_EQ(h[0].Id, kOcorrencia + 14);
  EXPECT_EQ(h[0].Usuario, "12 - joao");
  EXPECT_EQ(h[0].Data, QDateTime(QDate(2024, 3, 8), QTime(10, 0)));
  // From '9=f;5=f;3=t', item 3 is ticked and gives "A", 9 is unticked and gives "B", and 5 has no
  // checklist row and is dropped without an error. The comment flag was not set, so the note
  // counts as private and gets the prefix.
  EXPECT_EQ(Itens(h[0]), (V{{"Status", "Alterado para Reaberta"},
                            {"Itens Marcados no Checklist", "A"},
                            {"Itens Desmarcados no Checklist", "B"},
                            {"Nota Privada", "Sim"},
                            {"Nota", "[PRIVADO] refazer"}}));

  // The client's name takes the place of the code and name of user 0. Movement type 2 without a
  // forced status adds no "Status" item, and without a note there is no "Nota Privada" item
  // either.
  EXPECT_EQ(h[1].Usuario, "Maria (Korvane Ozi)");
  EXPECT_EQ(Itens(h[1]), (V{{QStringLiteral("Situação Atendimento"), "Respondido"},
                            {QStringLiteral("Complemento Situação"), "aguardando retorno"}}));

  EXPECT_EQ(h[2].Usuario, "12 - joao");
  // The forced status 2 supplies the text although the movement type says nothing changed. The
  // empty internal due date adds no item. The order of the items is fixed by the builder: the note
  // comes after the people and files, though its column was listed before them.
  EXPECT_EQ(Itens(h[2]), (V{{"Status", QStringLiteral("Marcado como Concluído em atraso")},
                            {QStringLiteral("Responsáveis incluídos"), "Ana"},
                            {QStringLiteral("Responsáveis removidos"), "Rui"},
                            {QStringLiteral("Arquivos incluídos"), "guia.pdf"},
                            {QStringLiteral("Arquivos excluídos"), "velho.pdf"},
                            {"Nota Privada", "Sim"},
                            {"Nota", "[PRIVADO] conferir guia"},
                            {"Data Vencimento Legal", "De 10/03/2024 para 12/03/2024"}}));

  EXPECT_EQ(h[3].Id, kOcorrencia + 11);
  // Items 3 and 9 of '3=t;5=f;9=t' are joined as "A,B". The only unticked one, 5, no longer
  // exists, so the whole "Itens Desmarcados" item is missing. With the comment flag at 1 the note
  // is not private and has no prefix.
  EXPECT_EQ(Itens(h[3]), (V{{"Status", "Alterado para Finalizada"},
                            {"Itens Marcados no Checklist", "A,B"},
                            {"Nota Privada", QStringLiteral("Não")},
                            {"Nota", "Enviado ao cliente"}}));

  // Headers, on the rows as the cursor stands.
  TnClientDataSet& cds = *FDados.CdsHistorico;
  // The header is built from the current row, so the cursor is placed explicitly after the records
  // above were built from the same data set.
  cds.First();
  EXPECT_EQ(UM::MontarDescrHistoricoMaster(*FDados.MapHistoricos), QStringLiteral("Atualizado por 12 - joao em 08/03/2024 às 10:00"));
  cds.Next();
  // The header shows the bare client name, without the suffix that the record's Usuario carries.
  EXPECT_EQ(UM::MontarDescrHistoricoMaster(*FDados.MapHistoricos),
            QStringLiteral("Atualizado por Maria em 07/03/2024 às 17:45"));
}

TEST_P(KivRegistrosHistorico, LinhasDoRelatorioGuardamOIdInteiro) {
  Historico(kOcorrencia + 11, 0, "2024-03-05 14:30", ", NOTA, EHCOMENTARIOVEXTA", ", 'ok', '1'");
  Carregar();
  TnClientDataSet master, itens;
  // The id field must be a 64-bit type, as the ids stored in it do not fit in 32 bits.
  master.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint},
                  {.Nome = "DESCRICAO", .Tipo = TnFieldType::ftString, .Tamanho = 200}});
  itens.Definir({{.Nome = "IDMASTER", .Tipo = TnFieldType::ftLargeint},
                 {.Nome = "ITEM", .Tipo = TnFieldType::ftString, .Tamanho = 100},
                 {.Nome = "ACAO", .Tipo = TnFieldType::ftString, .Tamanho = 4000}});

  // Adds one line for the current history row; the next call adds that row's items, linked to it
  // through IDMASTER.
  UM::AddHistoricoMaster(*FDados.MapHistoricos, master);
  UM::AddHistoricoItemAcao(FDados, itens);
  ASSERT_EQ(master.RecordCount(), 1);
  EXPECT_EQ(master.FieldByName("ID").AsLargeInt(), kOcorrencia + 11);
  EXPECT_EQ(master.FieldByName("DESCRICAO").AsString(),
            QStringLiteral("Atualizado por 12 - joao em 05/03/2024 às 14:30"));
  // Status, private flag and note: each item of the record becomes a line of its own.
  ASSERT_EQ(itens.RecordCount(), 3);
  QStringList linhas;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    EXPECT_EQ(itens.FieldByName("IDMASTER").AsLargeInt(), kOcorrencia + 11);
    linhas << itens.FieldByName("ITEM").AsString() + "|" + itens.FieldByName("ACAO").AsString();
  }
  EXPECT_EQ(linhas, (QStringList{"Status|Alterado para Finalizada", QStringLiteral("Nota Privada|Não"), "Nota|ok"}));

  // Lacks DESCRICAO, so filling it must raise an error instead of leaving the text out.
  TnClientDataSet semCampo;
  semCampo.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint}});
  EXPECT_THROW(UM::AddHistoricoMaster(*FDados.MapHistoricos, semCampo), Exception);
}

TEST_P(KivRegistrosHistorico, ChaveDeChecklistInvalidaLevantaErro) {
  // The first pair is valid, but the key x is not a number. Unlike an item that was deleted, which
  // is skipped, a malformed key makes the whole record fail.
  Historico(kOcorrencia + 11, 2, "2024-03-05 14:30", ", ATUALIZACAOCHECKLIST", ", '3=t;x=t'");
  Carregar();
  EXPECT_THROW(UM::CriarRecHistorico(FDados), Exception);
}

// The write-offs write "[]" for "no checklist change" (every note on another user's occurrence does): the history
// shows the note, and the movement dialog opens over the occurrence.
TEST_P(KivRegistrosHistorico, NotaDeBaixaSemAlteracaoDeChecklist) {
  Historico(kOcorrencia + 11, 2, "2024-03-05 14:30", ", ATUALIZACAOCHECKLIST, NOTA", ", '[]', 'Ana efetuou a rotina'");
  Carregar();
  using V = std::vector<std::pair<QString, QString>>;
  // The "[]" must be recognised before the text is split into key and value pairs, or it would
  // fail like the invalid key in the test above. Only the note and its private flag remain.
  EXPECT_EQ(Itens(UM::CriarRecHistorico(FDados)), (V{{"Nota Privada", "Sim"}, {"Nota", "[PRIVADO] Ana efetuou a rotina"}}));
}

TEST_P(KivRegistrosHistorico, ComentarioSemAlteracaoDeStatusNaoTemItemStatus) {
  // Status 0 means no forced status, and the only checklist change concerns the deleted item 5, so
  // nothing is left to show.
  Historico(kOcorrencia + 11, 2, "2024-03-05 14:30", ", STATUSDIFERENTE, ATUALIZACAOCHECKLIST", ", 0, '5=t'");
  Carregar();
  EXPECT_TRUE(UM::CriarRecHistorico(FDados).Itens.empty());
}

TEST_P(KivRegistrosHistorico, DestruirDadosDaMovimentacao) {
  Carregar();
  // Any query will do for these two sets: the test checks only that sets, mappers and file lists
  // are released, and reads no field of them.
  FDados.CdsOcorrencia = Nutildb::ExecutarSQL("SELECT * FROM USUARIO");
  FDados.CdsResponsaveis = Nutildb::ExecutarSQL("SELECT * FROM USUARIO");
  FDados.MapearDataSets();
  FDados.ArquivosAtividade = UA::CriarArquivoList(QList<qint64>{1, 2});
  FDados.ArquivosOcorrencia = UA::CriarArquivoList(QStringList{"/tmp/a.txt"});
  UM::DestruirMovimentacaoOcorrenciaDados(FDados);
  // The operands are joined with "or", so a single pointer left behind is enough to fail the
  // check.
  EXPECT_FALSE(FDados.CdsOcorrencia || FDados.CdsHistorico || FDados.CdsChecklist || FDados.CdsResponsaveis);
  EXPECT_FALSE(FDados.MapOcorrencias || FDados.MapHistoricos || FDados.MapChecklist || FDados.MapResponsaveis);
  EXPECT_TRUE(FDados.ArquivosAtividade.empty() && FDados.ArquivosOcorrencia.empty());
  UM::DestruirMovimentacaoOcorrenciaDados(FDados);  // twice is harmless
}

TEST_P(KivRegistrosHistorico, AnexarArquivosNaOcorrencia) {
  // an occurrence's files, as its movement links them
  NkivEscritores::MovimentacaoOcorrencia.EmTransacao([] {
    // One id is above 32 bits and one is small, in descending order; the query below sorts them,
    // so 7 comes first.
    UM::AnexarArquivoOcorrencia({6000000001LL, 7}, kOcorrencia);
    // An empty list is accepted and adds no link, which the count of two confirms.
    UM::AnexarArquivoOcorrencia({}, kOcorrencia);
  });
  auto cds = Nutildb::ExecutarSQL("SELECT OCORRENCIAID, ARQUIVOID FROM KIVOOCORRENCIAARQ ORDER BY ARQUIVOID");
  ASSERT_EQ(cds->RecordCount(), 2);
  EXPECT_EQ(cds->FieldByName("ARQUIVOID").AsLargeInt(), 7);
  cds->Next();
  EXPECT_EQ(cds->FieldByName("ARQUIVOID").AsLargeInt(), 6000000001LL);
  EXPECT_EQ(cds->FieldByName("OCORRENCIAID").AsLargeInt(), kOcorrencia);
}

TEST_P(KivRegistrosHistorico, ArquivoNovoEGravado) {
  // The accents and the apostrophes are deliberate: the name must come through the file system and
  // the SQL insert unchanged.
  const QString path = FDir->filePath(QStringLiteral("relatório 'março'.txt"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 1536 bytes are 1.5 times 1024, which gives "1,5 KB" with a decimal comma.
  f.write(QByteArray(1536, 'x'));
  // Closing writes out the buffered bytes; until then the size on disk could be smaller than 1536.
  f.close();
  // No full name is set here, so the expected full name is the short one, even though the USUARIO
  // row for code 12 holds "João Prado".
  TnConfiguracaoUsuario usuario;
  usuario.Codigo = 12;
  usuario.NomeUsuario = "joao";
  TnUsuarioLogadoEscopo escopo(usuario);
  // The user code is kept in two places, the logged user's scope and the connection, and both are
  // set to 12 so that they agree.
  nDMConexao().SetCodigoUsuarioLogado(12);
  // A fixed clock makes the comparison with Now() exact. The ten seconds are kept in Data but do
  // not appear in the description.
  Nutil::FixarRelogio(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 10)));

  const auto arq = UA::CriarArquivoNovo(path);
  EXPECT_EQ(arq->Nome, QStringLiteral("relatório 'março'.txt"));
  EXPECT_EQ(arq->Tamanho, "1,5 KB");
  EXPECT_EQ(arq->PathInserir, path);
  ASSERT_TRUE(arq->Usuario);
  EXPECT_EQ(arq->Usuario->CodigoUsuario, 12);
  EXPECT_EQ(arq->Usuario->NomeUsuario, "joao");
  EXPECT_EQ(arq->Usuario->NomeUsuarioCompleto, "joao");
  EXPECT_EQ(arq->Data, Nutil::Now());
  EXPECT_EQ(UA::MontarDescricaoArquivo(*arq), "joao, 05/03/2024 14:30");

  qint64 id = 0;
  // The id is captured by reference, because it is needed after the transaction has ended to read
  // the row back.
  NkivEscritores::MovimentacaoOcorrencia.EmTransacao([&] { id = UA::InsertArquivo(path); });
  auto cds = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME, TAMANHO, USUARIOID FROM KIVOARQUIVOS WHERE ID = %1").arg(id));
  ASSERT_EQ(cds->RecordCount(), 1);
  EXPECT_EQ(cds->FieldByName("NOME").AsString(), QStringLiteral("relatório 'março'.txt"));
  EXPECT_EQ(cds->FieldByName("USUARIOID").AsInteger(), 12);
  // The error about the absent file must pass through EmTransacao to the caller and not be
  // swallowed there.
  EXPECT_THROW(NkivEscritores::MovimentacaoOcorrencia.EmTransacao(
                   [&] { UA::InsertArquivo(FDir->filePath("nao-existe.txt")); }),
               Exception);
}

KIV_TESTE_BANCO(KivRegistrosHistorico);

// ---- without a database -------------------------------------------------------------------------------------------

TEST(KivRegistrosTextos, TextosDosCodigos) {
  struct Caso {
    int Codigo;
    const char* Movimentacao;
    const char* Status;
    const char* Atendimento;
  };
  // Codes 3 to 6 and -1 test the edges of each list. Outside their range the movement and status
  // texts are empty, while the service state answers "Valor Inválido". Status 0 is empty as well,
  // since it stands for no forced status.
  const Caso casos[] = {{0, "Finalizada", "", "Novo"},
                        {1, "Reaberta", "Concluído no prazo", "Em Análise"},
                        {2, "Status Não alterado", "Concluído em atraso", "Concluído"},
                        {3, "", "", "Cancelado"},
                        {4, "", "", "Respondido"},
                        {5, "", "", "Feedback"},
                        {6, "", "", "Valor Inválido"},
                        {-1, "", "", "Valor Inválido"}};
  for (const Caso& c : casos) {
    EXPECT_EQ(UM::DescrMovimentacaoTipo(c.Codigo), Utf8(c.Movimentacao)) << c.Codigo;
    EXPECT_EQ(UM::DescrOcorrenciaStatus(c.Codigo), Utf8(c.Status)) << c.Codigo;
    EXPECT_EQ(UM::GetDescricaoStatusAtendimento(c.Codigo), Utf8(c.Atendimento)) << c.Codigo;
  }
}

TEST(KivRegistrosTextos, PosicoesMarcadasDoChecklistJson) {
  // The result holds zero-based positions in the array, not the Id values, which most entries here
  // do not even have. Positions 0, 2 and 3 count as ticked, so the text "true" in either case and
  // the boolean are accepted; the empty object at 4 counts as unticked.
  EXPECT_EQ(UM::GetIDsItensCheckListMarcados(
                R"([{"Id":"0","Checked":"true","Nome":"a"},{"Checked":"false"},{"Checked":true},{"Checked":"TRUE"},{}])"),
            "0, 2, 3");
  EXPECT_EQ(UM::GetIDsItensCheckListMarcados("[]"), "");
  // An empty array is a valid checklist with nothing ticked, but text that breaks off must raise
  // an error and not pass for an empty one.
  EXPECT_THROW(UM::GetIDsItensCheckListMarcados("[{"), Exception);
}

TEST(KivRegistrosTextos, DescricaoDoArquivo) {
  struct Caso {
    const char* IdVexta;
    const char* IdChamado;
    const char* Esperado;
  };
  // The private mark needs both conditions: a value in IdChamado and none in IdAarquivoVexta. Only
  // the second row meets them.
  const Caso casos[] = {{"", "", "ana, 01/02/2024 07:09"},
                        {"", "77", "[PRIVADO], ana, 01/02/2024 07:09"},
                        {"f-1", "77", "ana, 01/02/2024 07:09"},
                        {"f-1", "", "ana, 01/02/2024 07:09"}};
  TnKivArquivo a;
  a.Usuario = std::make_unique<TnKivUsuario>();
  a.Usuario->NomeUsuario = "ana";
  // The 59 seconds show that the time is cut to the minute, not rounded: the text must say 07:09
  // and not 07:10.
  a.Data = QDateTime(QDate(2024, 2, 1), QTime(7, 9, 59));
  for (const Caso& c : casos) {
    a.IdAarquivoVexta = Utf8(c.IdVexta);
    a.IdChamado = Utf8(c.IdChamado);
    EXPECT_EQ(UA::MontarDescricaoArquivo(a), Utf8(c.Esperado)) << c.IdVexta << "/" << c.IdChamado;
  }
}

TEST(KivRegistrosTextos, ListasDeArquivos) {
  const TnKivArquivoList porCaminho = UA::CriarArquivoList(QStringList{"/a/x.pdf", "/b/y.txt"});
  ASSERT_EQ(porCaminho.size(), 2u);
  EXPECT_EQ(porCaminho[1]->PathInserir, "/b/y.txt");
  EXPECT_EQ(porCaminho[1]->Id, 0);
  // A list built from paths carries only the path. Name and id stay unset, so the paths need not
  // exist on disk.
  EXPECT_TRUE(porCaminho[1]->Nome.isEmpty());
  const TnKivArquivoList porId = UA::CriarArquivoList(QList<qint64>{9000000000LL, 3});
  ASSERT_EQ(porId.size(), 2u);
  EXPECT_EQ(porId[0]->Id, 9000000000LL);
  EXPECT_TRUE(porId[0]->PathInserir.isEmpty());
  // The type is written out because a bare pair of braces would fit both overloads, the one for
  // paths and the one for ids.
  EXPECT_TRUE(UA::CriarArquivoList(QStringList{}).empty());
}

}  // namespace
