// The module's own tables (KIVO...): every subsystem's schema creates on both databases, each table takes the rows
// the module writes, link keys refuse repeated pairs and applying the schema again changes nothing.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QByteArray>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The module folders in the order their schemas are applied; "tools" defines no table of its own.
const QStringList kModulos{QStringLiteral("model"), QStringLiteral("generation"), QStringLiteral("occurrences"),
                           QStringLiteral("agenda"), QStringLiteral("catalogue")};

// One row of one table, naming every column. In Valores ":ID" takes the key (the next value of Sequence, or
// the fixed Id when the table has no sequence), ":DATA" a date-time and ":CONTEUDO" some bytes.
struct TnLinha {
  // Put straight into SQL text by Inserir and Contar, since a table name cannot be a bound
  // parameter. It must stay a constant of this table of rows.
  const char* Tabela;
  // Null means the table draws no key from a sequence, and Inserir then uses Id as it stands. When
  // it is set, Id is ignored, which is why those rows carry 0.
  const char* Sequence;
  qint64 Id;
  // Comma-separated, with the key column first: PrimeiraColuna takes that one for the WHERE
  // clause. The number of names is also compared with the number of fields read back, so every
  // name counts.
  const char* Colunas;
  // SQL literals and placeholders in the order of Colunas. The date check pairs the two lists by
  // position after a plain split on commas, so a quoted comma may appear only after the first
  // :DATA, as '1,2' does in KIVOATIVIDADEOCORRENCIAS.
  const char* Valores;
};

// Inserted from top to bottom, so a row that depends on another goes below it. A sequence serving
// a row that others refer to by a fixed number must not be drawn from beforehand, or the number
// would no longer match.
const TnLinha kLinhas[] = {
    // model
    {"KIVOARQUIVOS", "GLARQUIVOS", 0, "ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID, IDARQUIVOVEXTA",
     ":ID, 'guia.pdf', :CONTEUDO, '3 bytes', :DATA, 1, NULL"},
    {"KIVOOCORRENCIAARQ", nullptr, 71, "OCORRENCIAID, ARQUIVOID", ":ID, 1"},
    // generation
    {"KIVOATIVIDADEOCORRENCIAS", "GLATIVIDADEOCORRENCIAS", 0,
     "ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, EDITADA, REABERTA, INFORMACOES, "
     "DATAFINALIZACAO, STATUS, RESPONSAVEIS, COMPETENCIA, IDCHAMADO, ASSUNTO, STATUSATEND, NROCHAMADO, "
     "COMPLEMENTOSTATUS, HORACONCLUSAO, EMAIL, USUARIOABERTURAVEXTA, DATAABERTURA, USUARIOAUTOR, ORIGEMOCORRENCIA",
     ":ID, 5, NULL, :DATA, :DATA, '0', '0', 'DCTF mensal', NULL, 0, '1,2', :DATA, 'c-9', 'Assunto', 1, '123', "
     "'Aguardando', :DATA, 'cliente@exemplo.com.br', 'Cliente', :DATA, 1, 2"},
    {"KIVOOCORRENCIACHECKLIST", nullptr, 72, "OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED", ":ID, 1, 'Conferir', 1, '1'"},
    {"KIVOOCORRENCIARESP", nullptr, 73, "OCORRENCIAID, CODIGOUSUARIO", ":ID, 2"},
    {"KIVOOCORRENCIAPESQUISA", nullptr, 74, "CODKATIVIDADEOCORRENCIA, CODIGOPESQUISA, CONCLUIDO, IDOZI, STATUSARQUIVO",
     ":ID, 10, '0', 'oz-1', 'Filed'"},
    {"KIVOCONFIGURACAO", "GLCONFIGURACAO", 0,
     "ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, DATAATIVACAO, DATADESATIVACAO",
     ":ID, 1, 2, 3, 1, :DATA, NULL"},
    // occurrences
    {"KIVOOCORRENCIAHISTORICOS", "GLOCORRENCIAHISTORICOS", 0,
     "ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, ATUALIZACAOCHECKLIST, DATAATUALIZACAO, USUARIOID, "
     "RESPONSAVEISMARCADOS, RESPONSAVEISDESMARCADOS, ARQUIVOSINCLUIDOS, ARQUIVOSEXCLUIDOS, STATUSDIFERENTE, "
     "EHCOMENTARIOVEXTA, STATUSATEND, COMPLEMENTOSTATUS, NOMEUSUARIOCLIENTE, DATAVENCTOLEGAL, DATAVENCTOINTERNO",
     ":ID, 5, 0, 'Entregue', '[]', :DATA, 1, 'Ana', '', 'guia.pdf', '', NULL, '0', 2, '', 'Cliente', "
     "'De 10/03/2026 para 12/03/2026', NULL"},
    {"KIVOVEXTACATEGORIA", nullptr, 0, "CODKVEXTACATEGORIA, DESCRICAO", "'cat-7', 'Folha de pagamento'"},
    {"KIVOKORVANEMENUATIV", nullptr, 75, "KORVANEMENUID, ATIVIDADEID, ACAO, PESQUISAAVANCADA", ":ID, 5, 6, 1"},
    // agenda
    {"KIVOAGENDACONFIGURACAO", "GLAGENDACONFIGURACAO", 0,
     "ID, DESCRICAO, PASTA, OPCAOFILTRODATA, DATAINICIAL, DATAFINAL, QTDEDIASLISTARATIVSVENCIMENTO, CODIGOEMPRESA, "
     "CODIGOESTAB, DEPARTAMENTOID, PROCEDIMENTOID, SITUACAOPENDENTE, SITUACAOEMATRASO, SITUACAOCONCLUIDANOPRAZO, "
     "SITUACAOCONCLUIDAEMATRASO, SOMENTEATVIDADESREABERTAS, COLUNAAGRUPAMENTOLIST, COLUNAVISIVELLIST, "
     "FILTRARVENCIMENTOINTERNO, CODIGOOCORRENCIA, FUNCIONARIOID, STATUSATENDNOVO, STATUSATENDEMANALISE, "
     "STATUSATENDCONCLUIDO, STATUSATENDCANCELADO, STATUSATENDRESPONDIDO, STATUSATENDPRESCRITO",
     ":ID, 'Vencendo', 'Fiscal', 1, NULL, NULL, 7, NULL, NULL, NULL, NULL, '1', '1', '0', '0', '0', 'FLUXO', "
     "'ID:asc;ATIVIDADE;VENCLEGAL:desc', '0', '1..20', 1, '0', '0', '0', '0', '0', '0'"},
    // The link rows of a saved configuration need its row (1, the first value of its sequence).
    {"KIVOAGENDACONFATIVIDADES", nullptr, 1, "AGENDACONFIGURACAOID, ATIVIDADEID", ":ID, 5"},
    {"KIVOAGENDACONFFLUXOS", nullptr, 1, "AGENDACONFIGURACAOID, FLUXOID", ":ID, 6"},
    {"KIVOAGENDACONFIGFUNC", "GLAGENDACONFIGURACAOFUNC", 0, "ID, AGENDACONFIGURACAOID, FUNCIONARIOID", ":ID, 1, 2"},
    {"KIVOAGENDACONFIGFUNCACESSO", "GLAGENDACONFIGFUNCACESSO", 0, "ID, AGENDACONFIGURACAOID, FUNCIONARIOID",
     ":ID, 1, 2"},
    // catalogue
    {"KIVOATIVIDADES", "GLATIVIDADES", 0,
     "ID, NOME, ATIVIDADETIPOID, AMBITOTIPOID, ESPORADICO, APARTIRDE, ENCERRASEEM, ISSATURDAYWORKINGDAY, "
     "TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS, XMESESANTESVENCPERIOD, STATUSVENCIMENTO, PRAZOINTERNO, "
     "INFORMACOESCOMPLEMENTARES, OWNERID, DATAFINALULTIMAGERACAO, IDTIPODOCUMENTOVEXTA",
     ":ID, 'DCTF', 1, NULL, '0', :DATA, NULL, '1', 2, 30, 1, 0, 3, 'Declaração', NULL, NULL, NULL"},
    {"KIVOATIVIDADEPERIOD", nullptr, 78,
     "ATIVIDADEID, TIPOPERIODICIDADE, ACADAXDIASXDIAS, REPETESECADAXSEMANASXSEM, REPETESECADAXSEMANASXDIAS, "
     "DIAXDIAYCADAXMESESDIAX, DIAXDIAYCADAXMESESDIAY, DIAXDIAYCADAXMESESMES, CADAXDIASMESESXDIAS, "
     "CADAXDIASMESESXMESES, NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES",
     ":ID, 4, NULL, NULL, NULL, NULL, NULL, NULL, 15, '1;2;3;4;5;6;7;8;9;10;11;12', NULL, NULL"},
    {"KIVOATIVIDADECHECKLIST", nullptr, 79, "ATIVIDADEID, SEQ, NOME, ORDEM", ":ID, 1, 'Conferir', 1"},
    {"KIVOATIVIDADEIMPOSTOS", nullptr, 80, "ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO", ":ID, 3, 0"},
    {"KIVOATIVIDADEARQ", nullptr, 81, "ATIVIDADEID, ARQUIVOID", ":ID, 1"},
    {"KIVOGRUPOS", "GLGRUPOS", 0, "ID, NOME", ":ID, 'Fiscal'"},
    {"KIVOGRUPOFUNCIONARIOS", nullptr, 82, "GRUPOID, USUARIOID", ":ID, 2"},
    {"KIVOATIVIDADEGRUPO", nullptr, 83, "CODATIVIDADE, SEQ, GRUPOID", ":ID, 1, 0"},
    {"KIVOATIVIDADERESP", nullptr, 84, "ATIVIDADEID, CODIGOUSUARIO", ":ID, 0"},
    {"KIVOAMBITOTIPOS", "GLAMBITOTIPOS", 0, "ID, NOME", ":ID, 'Federal'"},
    {"KIVOATIVIDADETIPOS", "GLATIVIDADETIPOS", 0, "ID, NOME, OBRIGACAO", ":ID, 'Obrigação acessória', 0"},
    {"KIVODEPARTAMENTOS", "GLDEPARTAMENTOS", 0, "ID, DESCRDPTOESCRIT", ":ID, 'Fiscal'"},
    {"KIVOFLUXOS", "GLFLUXOS", 0, "ID, NOME, DEPARTAMENTOID, ENCERRASEEM, INFORMACOES, OWNERID, RESPONSAVEIS",
     ":ID, 'Apuração mensal', 1, NULL, NULL, NULL, '2,3'"},
    {"KIVOFLUXORESP", nullptr, 85, "FLUXOID, CODIGOUSUARIO", ":ID, 2"},
    {"KIVOFLUXOATIVIDADES", nullptr, 86, "FLUXOID, ATIVIDADEID, CLASSIFICACAO", ":ID, 5, 1"},
    {"KIVOPROCEDIMENTOS", "GLPROCEDIMENTOS", 0, "ID, NOME, INFORMACOES, OWNERID", ":ID, 'Lucro presumido', NULL, 4"},
    {"KIVOPROCEDIMENTOFLUXOS", nullptr, 87, "PROCEDIMENTOID, FLUXOID, CLASSIFICACAO", ":ID, 6, 1"},
    {"KIVOESCRITORIOSETTING", nullptr, 1,
     "ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER, CONFERIRATIVSBAIXASAUTOMATICAS, INTEGRARVEXTA, "
     "CODKAMBITO, CODKATIVIDADETIPO, INTERVALOAVISOS",
     ":ID, '0', 1, 5, '1', '1', 1, 1, 15"},
    {"KIVOSETTINGSCATEGFLUXO", nullptr, 88, "ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKFLUXO", ":ID, 'cat-7', 6"},
    {"KIVOSETTINGSCATEGGRUPO", nullptr, 89, "ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKGRUPO", ":ID, 'cat-7', 0"},
    {"KIVOKORVANEMENU", nullptr, 90, "ID, MODULO, NOMEINTERNO, PERMITIRPESQUISAAVANCADA",
     ":ID, 16, 'TnKivDPKivoAgenda', '1'"},
    {"KIVOGRUPOUSU", nullptr, 91, "CODKGRUPOUSU, NOME, DESCRICAO", ":ID, 'Equipe fiscal', NULL"},
    {"KIVOGRUPOUSUUSUARIO", nullptr, 92, "CODKGRUPOUSU, CODIGOUSUARIO", ":ID, 2"},
    {"KIVOGRUPOUSUFLUXO", nullptr, 93, "CODIGOGRUPOUSUARIO, FLUXOID", ":ID, 6"},
    {"KIVOGRUPOUSUESTAB", nullptr, 94, "CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB", ":ID, 1, 2"},
    {"KIVOATIVIDADEPESQUISAPLOM", nullptr, 95, "CODKATIVIDADE, CODIGOPESQUISA, CATEGORIASULMI", ":ID, 10, 'Fiscal'"},
};

// Whole seconds, with no milliseconds, so that the value read back can be compared for equality
// without depending on how finely a date-time column keeps fractions.
const QDateTime kData(QDate(2026, 3, 10), QTime(14, 30, 5));
// The length is given because the text holds a zero byte: four characters, then 0x00 and 0xff,
// make 6. Without it the array would end at the zero and the test would miss content cut there.
const QByteArray kConteudo("%PDF\x00\xff", 6);

// Decodes as UTF-8 because some rows hold accented text, such as 'Declaração'.
QString Texto(const char* AValor) { return QString::fromUtf8(AValor); }
// For "OCORRENCIAID, ARQUIVOID" this gives OCORRENCIAID, the column that receives :ID in the rows
// that have that placeholder.
QString PrimeiraColuna(const TnLinha& ALinha) { return Texto(ALinha.Colunas).section(',', 0, 0).trimmed(); }

// COUNT(*) yields one row even for an empty table, so the first field can be read without checking
// for the end of the data.
int Contar(const QString& ATabela) {
  return Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM ") + ATabela)->Fields(0).AsInteger();
}

// Inserts the row and returns its key.
qint64 Inserir(const TnLinha& ALinha) {
  // Each call with a sequence uses up one of its values, so inserting the same entry twice in one
  // database would give two keys. An entry with a fixed Id would repeat its key instead.
  const qint64 id = ALinha.Sequence ? Nutilsequence::PegarProximaSequence(Texto(ALinha.Sequence)) : ALinha.Id;
  const QString valores = Texto(ALinha.Valores);
  TnParams params;
  // Only the placeholders present in the text get a parameter; KIVOVEXTACATEGORIA has none of the
  // three and binds nothing. The search is case-sensitive and includes the colon, so
  // 'ID:asc;ATIVIDADE;VENCLEGAL:desc' is not taken for a placeholder.
  if (valores.contains(QStringLiteral(":ID"))) params.push_back({QStringLiteral("ID"), id});
  // A single entry serves every occurrence of the name: KIVOATIVIDADEOCORRENCIAS has :DATA in five
  // columns and all of them receive kData.
  if (valores.contains(QStringLiteral(":DATA"))) params.push_back({QStringLiteral("DATA"), kData});
  if (valores.contains(QStringLiteral(":CONTEUDO"))) params.push_back({QStringLiteral("CONTEUDO"), kConteudo});
  const TnPreparacaoTeste preparacao;  // the test's own row, to see what the schema makes of it
  // The three texts go to one arg call, which replaces the markers in a single pass. Chained calls
  // would treat a percent sign and digit inside an inserted value as another marker.
  Nutildb::ExecutarSQLDireto(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Texto(ALinha.Tabela), Texto(ALinha.Colunas), valores),
      params);
  return id;
}

}  // namespace

// Takes the schema list of the base fixture unchanged, so its tests start with the module's tables
// in place; SchemaArquivosVersao1 below overrides that list to start from an older layout.
class SchemaModulo : public TnTesteBanco {};
KIV_TESTE_BANCO(SchemaModulo);

// Walks kModulos while remembering the last position found, which must grow strictly. Other
// modules may stand in between, since only the relative order is checked, starting from
// "framework" at position 0.
TEST_P(SchemaModulo, CriaCadaModuloEmOrdemNaUltimaVersao) {
  const QStringList disponiveis = Nschema::ModulosDisponiveis();
  int anterior = disponiveis.indexOf(QStringLiteral("framework"));
  ASSERT_EQ(anterior, 0);
  for (const QString& m : kModulos) {
    SCOPED_TRACE(m.toStdString());
    const int pos = disponiveis.indexOf(m);
    // A missing module fails here too: indexOf gives -1, which is never greater than the previous
    // position. The assertion ends the test, so the version lookup below is not reached for a
    // module that does not exist.
    ASSERT_GT(pos, anterior) << "esquema ausente ou fora de ordem";
    anterior = pos;
    // The last section read for the module stands for its newest version, so adding a section to a
    // schema needs no change in this test.
    EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), m), Nschema::LerSchemaModulo(m).last().Versao);
  }
}

// Writes each entry of kLinhas and reads the same columns back, checking the row count, the column
// count, the first date and the file bytes. A column renamed or dropped in a schema makes the
// INSERT or the SELECT fail under the table's name.
TEST_P(SchemaModulo, CadaTabelaRecebeALinhaQueOModuloGrava) {
  for (const TnLinha& l : kLinhas) {
    SCOPED_TRACE(l.Tabela);
    const qint64 id = Inserir(l);
    // Each table holds only this row, except the groups, which start with group 0.
    const bool porChave = Texto(l.Valores).contains(QStringLiteral(":ID"));
    // The filter is needed for KIVOGRUPOS, where group 0 and the new row would give two records. A
    // row without :ID has no key value to look for, so its whole table is read and must hold just
    // that row.
    auto ds = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT %1 FROM %2").arg(Texto(l.Colunas), Texto(l.Tabela)) +
            (porChave ? QStringLiteral(" WHERE %1 = :ID").arg(PrimeiraColuna(l)) : QString()),
        porChave ? TnParams{{QStringLiteral("ID"), id}} : TnParams{});
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldCount(), Texto(l.Colunas).split(',').size());
    // A key drawn from a sequence has to be above zero; for the groups, this also keeps it apart
    // from the existing group 0.
    if (l.Sequence) {
      EXPECT_GT(id, 0);
    }
    // Only the first date column is compared. In KIVOATIVIDADEOCORRENCIAS the first :DATA is at
    // index 3, which gives DATAVENCIMENTOLEGAL.
    if (Texto(l.Valores).contains(QStringLiteral(":DATA"))) {
      const QString colunaData = [&] {
        const QStringList cols = Texto(l.Colunas).split(',');
        const QStringList vals = Texto(l.Valores).split(',');
        // Reading with value(i) gives an empty text past the end of the list, so a row with fewer
        // values than columns does not index out of range.
        for (int i = 0; i < cols.size(); ++i)
          if (vals.value(i).trimmed() == QStringLiteral(":DATA")) return cols[i].trimmed();
        return QString();
      }();
      // An empty name from the lambda would mean that no piece equals :DATA exactly; the column
      // name in the message shows which pairing was made.
      EXPECT_EQ(ds->FieldByName(colunaData).AsDateTime(), kData) << colunaData.toStdString();
    }
  }
  // No filter is needed because the loop left a single row in this table. The comparison covers
  // the zero byte and 0xff, which a text conversion on the way would cut or change.
  auto arq = Nutildb::ExecutarSQL(QStringLiteral("SELECT CONTEUDO FROM KIVOARQUIVOS"));
  EXPECT_EQ(arq->Fields(0).AsBytes(), kConteudo);
  // Ids drawn later for the same table are larger: the sequences are independent and ascending.
  const qint64 a = Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADES"));
  const qint64 b = Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADES"));
  // Only the order is required, not consecutive values, so a sequence that skips numbers still
  // passes.
  EXPECT_GT(b, a);
}

// Each case inserts a row without the columns it then selects, so the values read come from the
// schema's defaults. The cases share one database, and those that select without a WHERE depend on
// their table holding a single row.
TEST_P(SchemaModulo, ColunasOmitidasRecebemOsPadroes) {
  struct Caso {
    // Null when the row to read was already put there by the schema, as with group 0.
    const char* Insert;
    const char* Select;
    // The selected columns as text, in SELECT order and joined by a bar: EDITADA, REABERTA and
    // STATUS all at zero read "0|0|0".
    const char* Esperado;
  };
  const Caso casos[] = {
      {"INSERT INTO KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID) VALUES (1, 5)",
       "SELECT EDITADA, REABERTA, STATUS FROM KIVOATIVIDADEOCORRENCIAS WHERE ID = 1", "0|0|0"},
      {"INSERT INTO KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM) VALUES (1, 1, 'Conferir', 1)",
       "SELECT CHECKED FROM KIVOOCORRENCIACHECKLIST WHERE OCORRENCIAID = 1", "0"},
      {"INSERT INTO KIVOOCORRENCIAPESQUISA (CODKATIVIDADEOCORRENCIA, CODIGOPESQUISA) VALUES (1, 10)",
       "SELECT CONCLUIDO FROM KIVOOCORRENCIAPESQUISA WHERE CODKATIVIDADEOCORRENCIA = 1", "1"},
      {"INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
       "VALUES (1, 1, 1, 1, '2026-01-01 00:00:00')",
       "SELECT STATUS FROM KIVOCONFIGURACAO WHERE ID = 1", "1"},
      {"INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, DATAATUALIZACAO, "
       "USUARIOID) VALUES (1, 1, 2, '2026-01-01 00:00:00', 0)",
       "SELECT EHCOMENTARIOVEXTA FROM KIVOOCORRENCIAHISTORICOS WHERE ID = 1", "0"},
      {"INSERT INTO KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) VALUES (1, 'A', 1, '0')",
       "SELECT ESPORADICO, TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS, XMESESANTESVENCPERIOD, STATUSVENCIMENTO, "
       "PRAZOINTERNO FROM KIVOATIVIDADES WHERE ID = 1",
       "0|0|0|0|0|0"},
      {"INSERT INTO KIVOESCRITORIOSETTING (ID) VALUES (1)",
       "SELECT ISSATURDAYWORKINGDAY, CONFERIRATIVSBAIXASAUTOMATICAS, INTEGRARVEXTA FROM KIVOESCRITORIOSETTING", "1|1|1"},
      {"INSERT INTO KIVOKORVANEMENUATIV (KORVANEMENUID, ATIVIDADEID, PESQUISAAVANCADA) VALUES (1, 1, 0)",
       "SELECT ACAO FROM KIVOKORVANEMENUATIV", "0"},
      // The default responsible group that every new activity joins exists beforehand.
      {nullptr, "SELECT ID FROM KIVOGRUPOS", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Select);
    const TnPreparacaoTeste preparacao;
    if (c.Insert) Nutildb::ExecutarSQLDireto(Texto(c.Insert));
    auto ds = Nutildb::ExecutarSQL(Texto(c.Select));
    ASSERT_EQ(ds->RecordCount(), 1);
    QStringList valores;
    // Reading all fields as text lets one comparison serve both numeric columns and one-character
    // flags.
    for (int i = 0; i < ds->FieldCount(); ++i) valores << ds->Fields(i).AsString();
    EXPECT_EQ(valores.join('|'), Texto(c.Esperado));
  }
}

// Runs each statement twice and expects the second to fail on the key. As the two rows are equal
// in every column, this proves that some key refuses the pair but not which columns form it.
TEST_P(SchemaModulo, LigacaoRepetidaEhViolacaoDeChave) {
  // The registrations and the merges of the module rely on the key refusing a second identical link.
  const char* const ligacoes[] = {
      "INSERT INTO KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) VALUES (1, 2)",
      "INSERT INTO KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) VALUES (1, 2)",
      "INSERT INTO KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM) VALUES (1, 1, 'x', 1)",
      "INSERT INTO KIVOKORVANEMENUATIV (KORVANEMENUID, ATIVIDADEID, ACAO, PESQUISAAVANCADA) VALUES (1, 2, 0, 0)",
      "INSERT INTO KIVOATIVIDADEPERIOD (ATIVIDADEID) VALUES (1)",
      "INSERT INTO KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) VALUES (1, 1, 'x', 1)",
      "INSERT INTO KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) VALUES (1, 2, 0)",
      "INSERT INTO KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) VALUES (1, 2)",
      "INSERT INTO KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) VALUES (1, 2)",
      "INSERT INTO KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) VALUES (1, 1, 0)",
      "INSERT INTO KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) VALUES (1, 2)",
      "INSERT INTO KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) VALUES (1, 2)",
      "INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) VALUES (1, 2, 1)",
      "INSERT INTO KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) VALUES (1, 2, 1)",
      "INSERT INTO KIVOSETTINGSCATEGFLUXO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKFLUXO) VALUES (1, 'c', 2)",
      "INSERT INTO KIVOSETTINGSCATEGGRUPO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKGRUPO) VALUES (1, 'c', 2)",
      "INSERT INTO KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) VALUES ('c', 'x')",
      "INSERT INTO KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) VALUES (1, 2)",
      "INSERT INTO KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) VALUES (1, 2)",
      "INSERT INTO KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 2, 3)",
  };
  for (const char* sql : ligacoes) {
    SCOPED_TRACE(sql);
    const TnPreparacaoTeste preparacao;
    // Outside the try block on purpose: an error in the first insert is a broken statement or
    // schema, and must not be mistaken for the expected refusal.
    Nutildb::ExecutarSQLDireto(Texto(sql));
    try {
      nDMConexao().EmTransacao([&] { Nutildb::ExecutarSQLDireto(Texto(sql)); });
      // Reached only when the second insert raises nothing. It records the failure without leaving
      // the loop, so the remaining links are still tried.
      ADD_FAILURE() << "a segunda ligação igual foi aceita";
    } catch (const EnDatabaseError& e) {
      // Being a database error is not enough, because a missing column would raise one as well;
      // the error has to be classed as a key violation.
      EXPECT_TRUE(e.EhViolacaoChave()) << e.Message().toStdString();
    }
  }
}

TEST_P(SchemaModulo, ColunasAceitamOsValoresComoOModuloEscreve) {
  // Generation copies the checklist writing a bare 0 into the one-character flag, the movement engine marks
  // items with bare 1/0 and the occurrence flags with the true/false literals; the sporadic insert writes the
  // occurrence id into the ticket-number text. Both databases must take those values as written.
  const QString verdadeiro = Nutil::ValorParaSQL(true);
  // The order matters, since each command uses rows of the earlier ones: two checklist items for
  // activity 5, occurrence 9 selected from that activity, the items copied to the occurrence with
  // 0, item 2 set to 1, and last the occurrence's own flags and status.
  const QString comandos[] = {
      QStringLiteral("INSERT INTO KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) VALUES (5, 1, 'A', 1)"),
      QStringLiteral("INSERT INTO KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) VALUES (5, 2, 'B', 2)"),
      QStringLiteral("INSERT INTO KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, EDITADA, REABERTA, STATUS, "
                     "RESPONSAVEIS, NROCHAMADO) SELECT 9, 5, ") +
          Nutil::ValorParaSQL(false) + ", " + Nutil::ValorParaSQL(false) +
          QStringLiteral(", 0, CAST('1,2' AS VARCHAR(1000)) , 9 FROM KIVOATIVIDADES WHERE ID = 5"),
      QStringLiteral("INSERT INTO KIVOOCORRENCIACHECKLIST(OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) SELECT OC.ID, "
                     "ACH.SEQ, ACH.NOME, ACH.SEQ, 0 FROM KIVOATIVIDADEOCORRENCIAS OC JOIN KIVOATIVIDADECHECKLIST ACH "
                     "ON OC.ATIVIDADEID = ACH.ATIVIDADEID WHERE OC.ID IN (9)"),
      QStringLiteral("update kivoocorrenciachecklist set checked=1 where ocorrenciaid=9 and seq in(2)"),
      QStringLiteral("update KIVOATIVIDADEOCORRENCIAS SET EDITADA=") + verdadeiro + ",REABERTA=" + verdadeiro +
          QStringLiteral(",STATUS=2 WHERE ID=9"),
  };
  // the statements as the module writes them, but the rows are the test's own
  const TnPreparacaoTeste preparacao;
  // Has to come before the commands: the occurrence is inserted by a SELECT over activity 5, and
  // without that row it would insert nothing and raise no error.
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "INSERT INTO KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) VALUES (5, 'A', 1, '0')"));
  for (const QString& c : comandos) {
    SCOPED_TRACE(c.toStdString());
    // Stops at the first refusal, because the later commands would work on rows that were never
    // written.
    ASSERT_NO_THROW(Nutildb::ExecutarSQLDireto(c));
  }
  auto ck = Nutildb::ExecutarSQL(
      QStringLiteral("SELECT CHECKED FROM KIVOOCORRENCIACHECKLIST WHERE OCORRENCIAID = 9 ORDER BY SEQ"));
  QStringList marcados;
  for (ck->First(); !ck->Eof(); ck->Next()) marcados << ck->Fields(0).AsString();
  // Both items were copied with 0 and the update touched only SEQ 2, so in SEQ order the flags
  // read 0 and then 1.
  EXPECT_EQ(marcados, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
  // The filter is itself part of the check: REABERTA is compared with a bare 1 and EDITADA with
  // the true literal, and the single record found shows that both ways of writing the flag match
  // what was stored.
  auto oc = Nutildb::ExecutarSQL(QStringLiteral(
      "SELECT EDITADA, REABERTA, STATUS, NROCHAMADO FROM KIVOATIVIDADEOCORRENCIAS WHERE REABERTA = 1 AND "
      "EDITADA = ") + verdadeiro);
  ASSERT_EQ(oc->RecordCount(), 1);
  EXPECT_EQ(oc->FieldByName(QStringLiteral("STATUS")).AsInteger(), 2);
  // The command wrote the number 9 without quotes into a text column, and it must come back as
  // plain "9".
  EXPECT_EQ(oc->FieldByName(QStringLiteral("NROCHAMADO")).AsString(), QStringLiteral("9"));
}

// Fills every table first, so that a schema step run again would show up as a changed row count, a
// repeated default row or a sequence set back.
TEST_P(SchemaModulo, AplicarDeNovoNaoMudaNada) {
  for (const TnLinha& l : kLinhas) Inserir(l);
  QList<int> antes;
  for (const TnLinha& l : kLinhas) antes << Contar(Texto(l.Tabela));
  // Drawn before the second application to be compared with the value drawn after it; a sequence
  // created anew would return a number not above this one.
  const qint64 ultimo = Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADEOCORRENCIAS"));

  // False reports that there was nothing to apply, while the upgrade test further down expects
  // true from the same call.
  EXPECT_FALSE(Nschema::Atualizar(nDMConexao()));

  QList<int> depois;
  for (const TnLinha& l : kLinhas) depois << Contar(Texto(l.Tabela));
  EXPECT_EQ(depois, antes);
  // Two rows are group 0 from the schema and 'Fiscal' from kLinhas.
  EXPECT_EQ(Contar(QStringLiteral("KIVOGRUPOS")), 2);  // group 0 was not written twice
  for (const QString& m : kModulos)
    EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), m), Nschema::LerSchemaModulo(m).last().Versao) << m.toStdString();
  EXPECT_GT(Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADEOCORRENCIAS")), ultimo);
}

// ---- an old database ------------------------------------------------------------------------------------------

namespace {
// A database whose stored files are still in the first version's layout, the content amid the row.
class SchemaArquivosVersao1 : public TnTesteBanco {
protected:
  // Leaves "model" out and keeps the other modules in their order, so the test can apply that
  // module's sections itself, one version at a time.
  QStringList ModulosSchema() const override {
    QStringList m = Nschema::ModulosDisponiveis();
    m.removeAll(QStringLiteral("model"));
    return m;
  }
};
KIV_TESTE_BANCO(SchemaArquivosVersao1);
}  // namespace

TEST_P(SchemaArquivosVersao1, AtualizarGuardaCadaArquivoByteAByteComOConteudoPorUltimo) {
  const QList<Nschema::TnSecaoSchema> secoes = Nschema::LerSchemaModulo(QStringLiteral("model"));
  // With fewer than two sections there would be no later version to upgrade to, and the test would
  // prove nothing.
  ASSERT_GE(secoes.size(), 2);
  // Only the first section is applied; the next line confirms that the database then reports
  // version 1.
  Nschema::Aplicar(nDMConexao(), {{QStringLiteral("model"), secoes.mid(0, 1)}});
  ASSERT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("model")), 1);

  // every byte value, the help-desk product's marker, one byte, and a few MiB that span many pages
  QByteArray todos;
  for (int i = 0; i < 256; ++i) todos.append(char(i));
  // 3 MiB and 17 bytes, 3145745 in all, so the size is not a round multiple of a page. The array
  // starts uninitialized, and the loop below sets each of its bytes.
  QByteArray grande(3 * 1024 * 1024 + 17, Qt::Uninitialized);
  // Multiplying by 131 alone would repeat every 256 bytes. Adding i / 4099 shifts the pattern
  // block by block: byte 3 is 137, while byte 4099, which would otherwise be equal, is 138. A
  // block lost or swapped during the upgrade therefore changes the content.
  for (qsizetype i = 0; i < grande.size(); ++i) grande[i] = char((i * 131 + i / 4099) & 0xff);
  struct Caso {
    qint64 Id;
    QByteArray Conteudo;
    // Left empty for files without this id; its toString then gives an empty text, which is what
    // the check after the upgrade expects from the column.
    QVariant Vexta;
  };
  // The single zero byte checks that content is carried by its length, since code treating it as
  // text would see an empty value.
  const Caso casos[] = {{1, todos, {}}, {2, QByteArray("1"), QStringLiteral("oz-9")}, {3, QByteArray(1, '\0'), {}},
                        {4, grande, {}}};
  for (const Caso& c : casos) {
    const TnPreparacaoTeste preparacao;  // stored as the first version stored them
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("INSERT INTO KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID, IDARQUIVOVEXTA) "
                       "VALUES (:ID, :NOME, :CONTEUDO, :TAMANHO, :DATA, 1, :VEXTA)"),
        {{QStringLiteral("ID"), c.Id},
         {QStringLiteral("NOME"), QStringLiteral("arquivo%1.bin").arg(c.Id)},
         {QStringLiteral("CONTEUDO"), c.Conteudo},
         {QStringLiteral("TAMANHO"), QStringLiteral("%1 bytes").arg(c.Conteudo.size())},
         {QStringLiteral("DATA"), kData},
         {QStringLiteral("VEXTA"), c.Vexta}});
  }

  // True means that sections were applied; the version check that follows shows that the upgrade
  // went through to the last one and did not stop midway.
  ASSERT_TRUE(Nschema::Atualizar(nDMConexao()));
  EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("model")), secoes.last().Versao);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Id);
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME, TAMANHO, DATA, USUARIOID, IDARQUIVOVEXTA, CONTEUDO "
                                                  "FROM KIVOARQUIVOS WHERE ID = %1").arg(c.Id));
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("arquivo%1.bin").arg(c.Id));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TAMANHO")).AsString(), QStringLiteral("%1 bytes").arg(c.Conteudo.size()));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DATA")).AsDateTime(), kData);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("IDARQUIVOVEXTA")).AsString(), c.Vexta.toString());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both values on a mismatch, which
    // for the large file means megabytes of output.
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("CONTEUDO")).AsBytes() == c.Conteudo);
  }
  // nothing follows the content in the row
  auto linha = Nutildb::ExecutarSQL(QStringLiteral("SELECT * FROM KIVOARQUIVOS WHERE ID = 1"));
  // The name is put in upper case because databases differ in the case they report for unquoted
  // column names.
  EXPECT_EQ(linha->Fields(linha->FieldCount() - 1).FieldName().toUpper(), QStringLiteral("CONTEUDO"));
  // The same four files as before: moving the content neither lost nor duplicated a row.
  EXPECT_EQ(Contar(QStringLiteral("KIVOARQUIVOS")), 4);
}
