// The comparison files: an old-structure database and its conversion by hand to the new structure (the test's own
// database) give equal data lines in the nine pairs of files; the structure is told by the table of responsible
// users per activity; the folder's trailing separator makes no difference; the checklist reading; a missing folder.
#include "app/Ndialogs_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "nEstruturaAntiga.h"
#include "nFixturesModulo.h"
#include "tools/comparison/nKivDPGerarArqsComp_U.h"
#include "tools/comparison/nKivGeradorArqComp_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Nutiltexto::Latin1;

namespace {

using Nfixtures::Exec;

// Gives the file's lines without their "\r\n". A file that ends with the separator splits into one
// empty piece more, which is dropped: "a\r\nb\r\n" gives "a", "b" and "", and two lines come back.
// A lone line feed does not split a line. ADD_FAILURE marks the test as failed but does not stop
// it, so a missing file comes back as an empty list, and the caller has to check for that before
// it reads a header.
QStringList LinhasArquivo(const QString& ACaminho) {
  QFile f(ACaminho);
  // Opened without QIODevice::Text, so the "\r\n" that the split looks for reaches it unchanged on
  // every platform.
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no file " << ACaminho.toStdString();
    return {};
  }
  QStringList r = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
  return r;
}

// Stems of the file names: the tests add "_antes.txt" for the old structure and "_depois.txt" for
// the new one, so a changed spelling here shows up as a missing file.
const QStringList kAssuntos{"Ocorrencias",           "Periodicidades",           "Classificacoes_fluxos",
                            "Classificacoes_atividades", "Checklists_atividades", "Checklists_ocorrencias",
                            "Responsaveis_atividades", "Responsaveis_fluxos",     "Responsaveis_ocorrencias"};

// The same office in both structures: a template procedure (50) with two template flows (10 stored with owner 0 in
// the old structure, 11 with none), its copy (60) in configuration 1 with the flows' copies (20, 21), template
// activities 1 and 2 and their copies 3 and 4, their periodicities, checklists, order numbers and responsible users,
// and two occurrences.
void EscritorioAntigo() {
  // The week days are flags in a row of their own, which the periodicity points to. Sunday and
  // Saturday set here match the list '0;6' of the new structure, where Sunday counts as 0.
  Exec("insert into KIVODIASSEMANA (ID, DOMINGO, SEGUNDA, TERCA, QUARTA, QUINTA, SEXTA, SABADO) values (1, 1, 0, 0, 0, "
       "0, 0, 1)");
  // No day is set, so periodicity 2 has an empty list of week days; the converted rows of
  // activities 2 and 4 leave that column out.
  Exec("insert into KIVODIASSEMANA (ID, DOMINGO, SEGUNDA, TERCA, QUARTA, QUINTA, SEXTA, SABADO) values (2, 0, 0, 0, 0, "
       "0, 0, 0)");
  // day 10 of January, April and July; and the 5th working day (stored as 4) of March and December
  Exec("insert into KIVOPERIODICIDADES (ID, DIASEMANAID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, MESJANEIRO, MESABRIL, "
       "MESJULHO, MESMARCO, NODIAXUTILMESESDIAX) values (1, 1, 4, 10, 1, 1, 1, 0, NULL)");
  // Month flags become a list of month numbers in the new structure: March and December here are
  // '3;12' there. The working day is one lower here than there, 4 against 5, and the NULL of
  // periodicity 1 stands against a 1.
  Exec("insert into KIVOPERIODICIDADES (ID, DIASEMANAID, TIPOPERIODICIDADE, ACADAXDIASXDIAS, MESDIAUTILMARCO, "
       "MESDIAUTILDEZEMBRO, NODIAXUTILMESESDIAX) values (2, 2, 5, 0, 1, 1, 4)");
  // ADono goes into the statement as it is, so it may be a number or the word NULL; a null
  // AChecklist becomes an SQL NULL. The checklist is put in last because each chained arg searches
  // the whole text again, and a "%1" inside an earlier value would be replaced by a later one.
  const auto atividade = [](int AId, const char* ADono, int APeriodicidade, const char* AChecklist) {
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, OWNERID, PERIODICIDADEID, CHECKLIST, "
                        "ISSATURDAYWORKINGDAY) values (%1, 'Atividade %1', 1, %2, %3, %4, '0')")
             .arg(AId)
             .arg(Latin1(ADono))
             .arg(APeriodicidade)
             .arg(AChecklist ? Nfixtures::Literal(QString::fromUtf8(AChecklist)) : QStringLiteral("NULL")));
  };
  // The four activities cover the forms a checklist takes: items with an Id, an empty list, items
  // without Id, and NULL. The tick on "Enviar" has no counterpart in the new
  // KIVOATIVIDADECHECKLIST rows, which keep only the item's name and order.
  atividade(1, "0", 1, R"([{"Id":"0","Nome":"Conferir","Checked":"false"},{"Id":"1","Nome":"Enviar","Checked":"true"}])");
  atividade(2, "NULL", 2, "[]");
  atividade(3, "1", 1, R"([{"Nome":"Conferir","Checked":"false"},{"Nome":"Enviar","Checked":"false"}])");
  atividade(4, "2", 2, nullptr);
  Exec("insert into KIVOFLUXOS (ID, NOME, OWNERID) values (10, 'Apuração', 0)");
  Exec("insert into KIVOFLUXOS (ID, NOME, OWNERID) values (11, 'Folha', NULL)");
  Exec("insert into KIVOFLUXOS (ID, NOME, OWNERID) values (20, 'Apuração', 10)");
  Exec("insert into KIVOFLUXOS (ID, NOME, OWNERID) values (21, 'Folha', 11)");
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (50, 'Mensal', NULL)");
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (60, 'Mensal', 50)");
  // These links carry no order number; in the old structure it lies in KIVOCLASSIFICACOES, filled
  // below.
  for (const char* pf : {"50, 10", "50, 11", "60, 20", "60, 21"})
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID) values (%1)").arg(Latin1(pf)));
  for (const char* fa : {"10, 1", "10, 2", "20, 3", "20, 4"})
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID) values (%1)").arg(Latin1(fa)));
  // Rows of TIPO 1 order the flows of a procedure and rows of TIPO 0 the activities of a flow, the
  // column that does not apply being NULL. "1, 60, 21, NULL, 2" says that flow 21 is second in
  // procedure 60, which the new structure writes as the link "60, 21, 2".
  for (const char* c : {"1, 50, 10, NULL, 1", "1, 50, 11, NULL, 2", "1, 60, 20, NULL, 1", "1, 60, 21, NULL, 2",
                        "0, NULL, 10, 1, 1", "0, NULL, 10, 2, 2", "0, NULL, 20, 3, 1", "0, NULL, 20, 4, 2"})
    Exec(QStringLiteral("insert into KIVOCLASSIFICACOES (TIPO, PROCEDIMENTOID, FLUXOID, ATIVIDADEID, VALOR) values (%1)")
             .arg(Latin1(c)));
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                      "values (1, 1, 1, 60, %1)")
           .arg(Nfixtures::Literal(QDateTime(QDate(2024, 1, 1), QTime()))));
  // The ticks are there to tell the spellings apart: "true" counts as ticked, while "TRUE" and an
  // item with no Checked do not. The converted rows therefore hold '1', '0' and '0'.
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, RESPONSAVEIS, "
                      "CHECKLISTITENSMARCADOS) values (100, 3, 'Atividade 3', %1, '1,3', %2)")
           .arg(Nfixtures::Literal(QDateTime(QDate(2024, 1, 10), QTime())),
                Nfixtures::Literal(QStringLiteral(
                    R"([{"Nome":"Conferir","Checked":"true"},{"Nome":"Enviar","Checked":"TRUE"},{"Nome":"Arquivar"}])"))));
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, EDITADA, "
                      "INFORMACOES) values (101, 4, 'Atividade 4', %1, 1, 'duas\nlinhas')")
           .arg(Nfixtures::Literal(QDateTime(QDate(2024, 3, 8), QTime()))));
  // One table serves flows, activities and occurrences, with one of the first three columns
  // filled. The users of flow 10 and of occurrence 100 go in from the highest to the lowest, while
  // the converted rows go in the other way round, so equal files cannot come from the order of
  // insertion.
  for (const char* r : {"10, NULL, NULL, 2", "10, NULL, NULL, 1", "NULL, 3, NULL, 5", "NULL, NULL, 100, 3",
                        "NULL, NULL, 100, 1"})
    Exec(QStringLiteral("insert into KIVORESPONSAVEIS (FLUXOID, ATIVIDADEID, ATIVIDADEOCORRENCIAID, FUNCIONARIOID, TIPO) "
                        "values (%1, 0)")
             .arg(Latin1(r)));
}

// The same data converted by hand to the new structure.
void EscritorioNovo() {
  Exec("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (1, 'Fiscal')");
  // Periodicity 1 was shared by activities 1 and 3; here each activity has a row of its own, so
  // the same values are written twice.
  Exec("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES, "
       "NODIAXUTILMESESDIAX, REPETESECADAXSEMANASXDIAS) values (1, 4, 10, '1;4;7', 1, '0;6')");
  Exec("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, ACADAXDIASXDIAS, NODIAXUTILMESESDIAX, "
       "NODIAXUTILMESESMESES) values (2, 5, 0, 5, '3;12')");
  Exec("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES, "
       "NODIAXUTILMESESDIAX, REPETESECADAXSEMANASXDIAS) values (3, 4, 10, '1;4;7', 1, '0;6')");
  Exec("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, ACADAXDIASXDIAS, NODIAXUTILMESESDIAX, "
       "NODIAXUTILMESESMESES) values (4, 5, 0, 5, '3;12')");
  // The owners 0 and NULL of the old templates both become NULL; only the copies 3 and 4 point to
  // their templates 1 and 2.
  for (int id : {1, 2, 3, 4})
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, OWNERID, ISSATURDAYWORKINGDAY) values "
                        "(%1, 'Atividade %1', 1, %2, '0')")
             .arg(id)
             .arg(id == 3 ? QStringLiteral("1") : id == 4 ? QStringLiteral("2") : QStringLiteral("NULL")));
  for (const char* c : {"1, 1, 'Conferir', 1", "1, 2, 'Enviar', 2", "3, 1, 'Conferir', 1", "3, 2, 'Enviar', 2"})
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1)").arg(Latin1(c)));
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (10, 'Apuração', 1, NULL)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (11, 'Folha', 1, NULL)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (20, 'Apuração', 1, 10)");
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (21, 'Folha', 1, 11)");
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (50, 'Mensal', NULL)");
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (60, 'Mensal', 50)");
  for (const char* pf : {"50, 10, 1", "50, 11, 2", "60, 20, 1", "60, 21, 2"})
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1)")
             .arg(Latin1(pf)));
  for (const char* fa : {"10, 1, 1", "10, 2, 2", "20, 3, 1", "20, 4, 2"})
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1)")
             .arg(Latin1(fa)));
  Exec("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa 1')");
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 1, 'Matriz')");
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                      "values (1, 1, 1, 60, %1)")
           .arg(Nfixtures::Literal(QDateTime(QDate(2024, 1, 1), QTime()))));
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, RESPONSAVEIS) "
                      "values (100, 3, 'Atividade 3', %1, '1,3')")
           .arg(Nfixtures::Literal(QDateTime(QDate(2024, 1, 10), QTime()))));
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, EDITADA, "
                      "INFORMACOES) values (101, 4, 'Atividade 4', %1, 1, 'duas\nlinhas')")
           .arg(Nfixtures::Literal(QDateTime(QDate(2024, 3, 8), QTime()))));
  // The ticked items of occurrence 100, one row each instead of a JSON text; only "Conferir" is
  // ticked.
  for (const char* c : {"100, 1, 'Conferir', 1, '1'", "100, 2, 'Enviar', 2, '0'", "100, 3, 'Arquivar', 3, '0'"})
    Exec(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) values (%1)")
             .arg(Latin1(c)));
  // One table for each kind of owner replaces the three optional columns of KIVORESPONSAVEIS.
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (10, 1)");
  Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (10, 2)");
  Exec("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (3, 5)");
  Exec("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (100, 1)");
  Exec("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (100, 3)");
}

class KivArquivosComparacao : public TnTesteBanco {
protected:
  // Runs the dialog as the user does, into AFolder; its messages.
  static void Gerar(const QString& APasta, TnKivCompEstrutura AEsperada) {
    // A new dialog for each run, so the single message expected below belongs to this run alone.
    TnKivDPGerarArqsComp dp;
    dp.DataModuleCreate();
    dp.Param("pPasta").SetAsString(APasta);
    dp.Executar();
    EXPECT_EQ(dp.EstruturaBase(), AEsperada);
    // ASSERT_EQ leaves only this function, not the test that called it, and the check keeps
    // Mensagens()[0] from being read when there is no message.
    ASSERT_EQ(dp.Mensagens().size(), 1u);
    EXPECT_EQ(dp.Mensagens()[0].Texto, QStringLiteral("Geração de arquivos executada com sucesso"));
  }
};

TEST_P(KivArquivosComparacao, ParesComLinhasDeDadosIguais) {
  QTemporaryDir antes, depois;
  Nestruturaantiga::TnBancoAntigo antigo(GetParam().Tipo);
  // Usar points the test at the old database only while the lambda runs, so both the inserts and
  // the generation have to be inside it; what follows works on the test's own database.
  antigo.Usar([&] {
    EscritorioAntigo();
    // a trailing separator makes no difference
    Gerar(antes.path() + QDir::separator(), TnKivCompEstrutura::compAntes);
  });
  EscritorioNovo();
  Gerar(depois.path(), TnKivCompEstrutura::compDepois);

  // The header line is left out of the comparison and only the data lines have to match. Two files
  // with a header alone would be equal as well, which is why more than one line is asked for
  // first.
  for (const QString& assunto : kAssuntos) {
    SCOPED_TRACE(assunto.toStdString());
    const QStringList a = LinhasArquivo(QDir(antes.path()).filePath(assunto + QStringLiteral("_antes.txt")));
    const QStringList d = LinhasArquivo(QDir(depois.path()).filePath(assunto + QStringLiteral("_depois.txt")));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(d.isEmpty());
    EXPECT_GT(a.size(), 1) << "no data line";
    EXPECT_EQ(a.mid(1), d.mid(1));
  }
  // a few lines as they read
  const auto arquivo = [&](const QString& ANome) { return LinhasArquivo(QDir(antes.path()).filePath(ANome)); };
  // Activity 1 has 12 columns but 15 pieces, because its three months (1;4;7) add two separators
  // and its two week days (0;6) add one. Activity 2 has 13 pieces: its months 3;12 add one, and
  // the last ";" is followed by the empty list of week days.
  EXPECT_EQ(arquivo("Periodicidades_antes.txt"),
            (QStringList{"ATIVIDADEID;TIPOPERIODICIDADE;ACADAXDIASXDIAS;REPETESECADAXSEMANASXSEM;DIAXDIAYCADAXMESESDIAX;"
                         "DIAXDIAYCADAXMESESDIAY;DIAXDIAYCADAXMESESMES;CADAXDIASMESESXDIAS;CADAXDIASMESESXMESES;"
                         "NODIAXUTILMESESDIAX;NODIAXUTILMESESMESES;REPETESECADAXSEMANASXDIAS",
                         // empty values keep their separators after the first; lists of several numbers add more
                         "1;4;;;;;;10;1;4;7;1;;0;6", "2;5;0;;;;;;;5;3;12;", "3;4;;;;;;10;1;4;7;1;;0;6",
                         "4;5;0;;;;;;;5;3;12;"}));
  // Occurrence 101 has no checklist and so gives no line.
  EXPECT_EQ(arquivo("Checklists_ocorrencias_antes.txt"),
            (QStringList{"id ocorrencia;CHECKLIST", "100;Conferir;Marcado", "100;Enviar;Desmarcado",
                         "100;Arquivar;Desmarcado"}));
  // Template procedure 50 has no configuration and reads "principal"; its copy 60 starts with the
  // 1 of its configuration row. The last number is the order of the flow.
  EXPECT_EQ(arquivo("Classificacoes_fluxos_antes.txt").mid(1),
            (QStringList{"principal|50|10|1", "principal|50|11|2", "1|60|20|1", "1|60|21|2"}));
}

// Running twice writes the same files; a missing folder is refused on its parameter and nothing is written.
TEST_P(KivArquivosComparacao, RepetidoEPastaInexistente) {
  EscritorioNovo();
  QTemporaryDir pasta;
  Gerar(pasta.path(), TnKivCompEstrutura::compDepois);
  QStringList primeira;
  // The nine files are joined in the order of kAssuntos for both runs, so a second run that
  // appended to a file instead of replacing it would make the lists differ.
  for (const QString& a : kAssuntos) primeira << LinhasArquivo(QDir(pasta.path()).filePath(a + "_depois.txt"));
  Gerar(pasta.path(), TnKivCompEstrutura::compDepois);
  QStringList segunda;
  for (const QString& a : kAssuntos) segunda << LinhasArquivo(QDir(pasta.path()).filePath(a + "_depois.txt"));
  EXPECT_EQ(primeira, segunda);

  TnKivDPGerarArqsComp dp;
  const QString inexistente = pasta.filePath(QStringLiteral("nao_existe"));
  dp.Param("pPasta").SetAsString(inexistente);
  // EnParam is the exception that names the parameter at fault; one of another type is not caught
  // here and fails the test.
  try {
    dp.Executar();
    ADD_FAILURE() << "ran";
  } catch (const EnParam& e) {
    EXPECT_EQ(e.ParamName(), QStringLiteral("pPasta"));
    EXPECT_EQ(e.Message(), QStringLiteral("A pasta '%1' não existe.").arg(inexistente));
  }
  EXPECT_FALSE(QDir(inexistente).exists());
}

TEST(ArquivosComparacao, LeituraDoChecklist) {
  // An empty text and an empty list are valid and give no items, so Itens alone could not tell
  // them from a refusal; Erro does.
  struct Caso {
    const char* Nome;
    const char* Json;
    QStringList Itens;  // "text|1" ticked, "text|0" not; empty with AErro: raises
    bool Erro = false;
  };
  const std::vector<Caso> casos{
      {.Nome = "texto true", .Json = R"([{"Nome":"a","Checked":"true"}])", .Itens = {"a|1"}},
      {.Nome = "booleano", .Json = R"([{"Nome":"a","Checked":true},{"Nome":"b","Checked":false}])",
       .Itens = {"a|1", "b|0"}},
      {.Nome = "maiúsculas não", .Json = R"([{"Nome":"a","Checked":"True"}])", .Itens = {"a|0"}},
      {.Nome = "sem Checked", .Json = R"([{"Nome":"a"}])", .Itens = {"a|0"}},
      {.Nome = "vazio", .Json = "", .Itens = {}},
      {.Nome = "lista vazia", .Json = "[]", .Itens = {}},
      {.Nome = "não é lista", .Json = R"({"Nome":"a"})", .Itens = {}, .Erro = true},
      {.Nome = "não é JSON", .Json = "abc", .Itens = {}, .Erro = true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    if (c.Erro) {
      EXPECT_THROW(TnKivGeradorCompUtils::ParseChecklist(QString::fromUtf8(c.Json)), Exception);
      continue;
    }
    QStringList itens;
    for (const TnCompChecklist& i : TnKivGeradorCompUtils::ParseChecklist(QString::fromUtf8(c.Json)))
      itens << i.Texto + (i.Marcado ? "|1" : "|0");
    EXPECT_EQ(itens, c.Itens);
  }
  // The folder with and without its final separator has to give the same path, not one with a
  // doubled separator.
  EXPECT_EQ(NkivComparacao::CaminhoArquivo(QStringLiteral("/tmp/pasta/"), QStringLiteral("X")),
            NkivComparacao::CaminhoArquivo(QStringLiteral("/tmp/pasta"), QStringLiteral("X")));
}

// GoogleTest runs a TEST_P suite only once it is instantiated with its parameters, so a new
// fixture class needs a line of its own.
KIV_TESTE_BANCO(KivArquivosComparacao);

}  // namespace
