// Custom queries on a real database: the module's catalogue (21 tables in 8 groups), a query built in the
// configurator by its actions (tables, link, columns, conditions), its SQL and rows; values always bound (a value
// that looks like SQL stays a value), names only plain identifiers; queries saved by name and run by the module's
// runner with a parameter; and a user without every right reaching only what his permission groups reach.
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConsultasSalvas_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nPerModulos_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesRelatorios.h"
#include "suite/nDuvConsultas_U.h"
#include "tools/queries/nKivConsultaPersonalizada_U.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace Nrelatoriosteste;
using Nutiltexto::Latin1;

// The rows as text, the fields in column order joined by "|", as in "Apuração|200". The rows come
// in the data set's present order, so callers that compare several rows set an index first where
// the order matters. It moves the data set's own cursor and leaves it at the end; a caller that
// needs a current row has to place it again.
QStringList Linhas(TnClientDataSet& ACds) {
  QStringList r;
  for (ACds.First(); !ACds.Eof(); ACds.Next()) {
    QStringList v;
    for (int i = 0; i < ACds.FieldCount(); ++i) v << ACds.Fields(i).AsString();
    r << v.join(u'|');
  }
  return r;
}

// The helpers work the dialog through its grid and parameters, as the user would, instead of
// filling the definition. Aliases follow the order of inclusion, T1 and then T2, so the names in a
// test's parameters depend on the order of its calls.
class KivConsultaPersonalizada : public TnTesteRelatoriosModulo {
protected:

  // The catalogue's table of that caption chosen in its grid and included.
  static void IncluirTabela(TnKivDPConfiguradorConsultaPersonalizada& ADp, const char* ACaption) {
    // Locate moves only the data set; passing its bookmark to the grid makes the same row the
    // grid's current one, which is the choice that IncluirTabela acts on.
    TnClientDataSet& cat = ADp.CdsCatalogo();
    ASSERT_TRUE(cat.Locate(QStringLiteral("TABELA"), {QString::fromUtf8(ACaption)}));
    ADp.GradeCatalogo().SetBookmarkAtual(cat.GetBookmark());
    ADp.IncluirTabela();
  }

  // Fluxos (T1) with their activities (T2), linked by the flow's id.
  static void FluxosEAtividades(TnKivDPConfiguradorConsultaPersonalizada& ADp) {
    IncluirTabela(ADp, "Fluxos");
    IncluirTabela(ADp, "Atividades do Fluxo");
    // Both ends of the link are set before LigarTabela is called; the statement then reads "JOIN
    // KIVOFLUXOATIVIDADES T2 ON T2.FLUXOID = T1.ID".
    ADp.Param("pLigar").SetAsString(QStringLiteral("T1.ID"));
    ADp.Param("pCom").SetAsString(QStringLiteral("T2.FLUXOID"));
    ADp.LigarTabela();
  }
};

TEST_P(KivConsultaPersonalizada, CatalogoDoModulo) {
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  const TnCatalogoConsultaPersonalizada& cat = dp.Catalogo();
  // The same 15 is the module number under which this module's queries are saved and looked up, as
  // in ConsultasSalvas(15) and the MODULO column.
  EXPECT_EQ(cat.TipoAction(), 15);
  ASSERT_EQ(cat.Entradas().size(), 21u);
  EXPECT_EQ(cat.Grupos(), (QStringList{"Grupos Funcionários", "Atividades", "Fluxos", "Procedimentos",
                                       "Agenda Tributária", "Permissões Funcionários", "Empresa",
                                       "Configurações Empresa"}));
  // Entries are read by position, so this also fixes the order in which the tables are registered.
  EXPECT_EQ(cat.Entradas()[19].Secao, QStringLiteral("Cadastro"));
  EXPECT_EQ(cat.Entradas()[2].Campos, (QStringList{"TEMPOESTIMADOHORAS", "TEMPOESTIMADOMINUTOS"}));
  EXPECT_EQ(dp.CdsCatalogo().RecordCount(), 21);
  // the tables of the registrations this library and the suite's stand-ins have
  EXPECT_EQ(cat.NomeTabela(QStringLiteral("TnKivDMKivoatividades")), QStringLiteral("KIVOATIVIDADES"));
  EXPECT_TRUE(cat.TemCampo(QStringLiteral("TnKivDMKivoatividades"), QStringLiteral("TEMPOESTIMADOHORAS")));
  EXPECT_EQ(cat.NomeTabela(QStringLiteral("TnDUVDCEstab")), QStringLiteral("ESTAB"));
  // the consultation's joined company name is no column of the table
  EXPECT_TRUE(cat.TemCampo(QStringLiteral("TnDUVDCEstab"), QStringLiteral("NOMEESTAB")));
  EXPECT_FALSE(cat.TemCampo(QStringLiteral("TnDUVDCEstab"), QStringLiteral("NOMEEMPRESA")));
  EXPECT_EQ(cat.NomeTabela(QStringLiteral("TnDuvDMGrupoUsuario")), QStringLiteral("GRUPOUSUARIO"));
}

// One query is taken through its whole life: built, shown as SQL, run, exported, saved, run again
// with another value, and opened in a second configurator. Each stage uses the state left by the
// one before it, so the order of the blocks matters.
TEST_P(KivConsultaPersonalizada, MontadaPorAcoesExecutadaESalva) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  // a second table must be linked before a third comes in, and before the query runs
  {
    IncluirTabela(dp, "Fluxos");
    // The catalogue's grid is still on "Fluxos", so the same table comes in a second time, as T2
    // and without a link. That is enough for the next inclusion and for the SQL to be refused.
    dp.IncluirTabela();
    EXPECT_THROW(dp.IncluirTabela(), Exception);
    EXPECT_THROW(dp.ActMostrarSQLExecute(), Exception);
    // The answer has to be waiting before Limpar is called, because Limpar asks for confirmation
    // when the query holds something.
    dialogos->ResponderBotao(QStringLiteral("Sim"));
    dp.Limpar();
  }
  FluxosEAtividades(dp);
  // Columns are marked by alias and field, the same form that the fields of links and conditions
  // take.
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.NOME"), QStringLiteral("T2.ATIVIDADEID")});
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.OWNERID"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("8"));  // empty: the templates
  dp.IncluirCondicao();
  // a value that looks like SQL is only a value
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.NOME"));
  // The operators are chosen by their number as text: "0" is equal, "6" contains and "8" is empty.
  dp.Param("pCondOperador").SetAsString(QStringLiteral("0"));
  dp.Param("pCondValor").SetAsString(QStringLiteral("x' or '1'='1"));
  dp.IncluirCondicao();
  dp.Executar();
  // No flow bears that text as its name. Had it become part of the statement, the "or" would have
  // been true for every row and the result would not be empty.
  EXPECT_TRUE(dp.CdsResultado().IsEmpty());
  EXPECT_EQ(Nfixtures::Contar("select count(*) from KIVOFLUXOS"), 5);  // nothing touched

  dp.RemoverUltimaTabela();  // the link and the activity column go with it; the conditions on T1 stay
  // Both conditions are on T1, so they outlive T2, and Limpar has something to ask about further
  // down.
  EXPECT_EQ(dp.Consulta().Condicoes.size(), 2u);
  EXPECT_TRUE(dp.Consulta().Ligacoes.empty());
  EXPECT_EQ(dp.Param("pColunas").GetValoresMarcados(), QStringList{QStringLiteral("T1.NOME")});
  dialogos->ResponderBotao(QStringLiteral("Sim"));
  dp.Limpar();
  FluxosEAtividades(dp);
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.NOME"), QStringLiteral("T2.ATIVIDADEID")});
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.OWNERID"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("8"));
  dp.IncluirCondicao();
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.NOME"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("6"));  // contains, asked when run
  dp.Param("pCondValor").SetAsString(QStringLiteral("apura"));
  // With a question, the value typed is kept as the starting value, and the runner asks for it
  // under this caption.
  dp.Param("pCondPergunta").SetAsString(QStringLiteral("Fluxo"));
  dp.IncluirCondicao();
  dp.ActMostrarSQLExecute();
  // The text shown has its values written in place. "Contains" ignores case by comparing capitals
  // on both sides, so "apura" becomes '%APURA%', and the ESCAPE clause lets a "%" or "_" that was
  // typed stand for itself.
  EXPECT_EQ(dp.Param("pSQL").GetAsString(),
            QStringLiteral("SELECT T1.NOME T1_NOME, T2.ATIVIDADEID T2_ATIVIDADEID FROM KIVOFLUXOS T1 JOIN "
                           "KIVOFLUXOATIVIDADES T2 ON T2.FLUXOID = T1.ID WHERE T1.OWNERID IS NULL AND {UCASE(T1.NOME)} "
                           "LIKE '%APURA%' ESCAPE '\\'"));
  dp.Executar();
  // Only the template flow gives rows, one for each of its two activities; the copies with the
  // same name have an owner and fall out at T1.OWNERID IS NULL.
  EXPECT_EQ(Linhas(dp.CdsResultado()),
            (QStringList{QStringLiteral("Apuração|%1").arg(kIcms), QStringLiteral("Apuração|%1").arg(kIss)}));
  // With two tables in the query, the title adds the table's caption to the column's, so equal
  // captions can be told apart.
  EXPECT_EQ(dp.CdsResultado().FieldByName(QStringLiteral("T1_NOME")).DisplayLabel, QStringLiteral("Nome (Fluxos)"));

  // exported, saved, run by the module's runner with another value
  QTemporaryDir dir;
  ASSERT_TRUE(dp.Exportar(dir.filePath(QStringLiteral("r.csv"))));
  EXPECT_TRUE(Nfixtures::LerArquivo(dir.filePath(QStringLiteral("r.csv"))).contains("Apuração;200"));
  EXPECT_THROW(dp.SalvarConsulta(), EnParam);  // no name
  dp.Param("pNome").SetAsString(QStringLiteral("Fluxos modelo"));
  dp.SalvarConsulta();
  // Saving twice under one name must leave a single entry, which the next line checks.
  dp.SalvarConsulta();  // the same name replaces it
  EXPECT_EQ(Nconsultapersonalizada::ConsultasSalvas(15), QStringList{QStringLiteral("Fluxos modelo")});
  // The starting -1 tells a runner that never opened from one that found no rows. The scope object
  // takes the place of the modal display, so it has to exist before ExecutarSalva opens the
  // runner.
  int linhas = -1;
  Nutildialogo::TnExibicaoModalEscopo exibicao([&linhas](TnDataModule& ADM, const TnOpcoesDialogo&) {
    auto& executor = dynamic_cast<TnDPConsultaPersonalizada&>(ADM);
    // The first condition with a question becomes the parameter pConsulta1, with the question as
    // its caption and the saved value already filled in.
    EXPECT_EQ(executor.Param(QStringLiteral("pConsulta1")).Caption(), QStringLiteral("Fluxo"));
    EXPECT_EQ(executor.Param(QStringLiteral("pConsulta1")).GetAsString(), QStringLiteral("apura"));
    executor.Param(QStringLiteral("pConsulta1")).SetAsString(QStringLiteral("folha"));
    executor.Executar();
    linhas = executor.CdsResultado().RecordCount();
  });
  dp.Param("pConsultaSalva").SetAsString(QStringLiteral("Fluxos modelo"));
  dp.ExecutarSalva();
  EXPECT_EQ(linhas, 1);

  // opened again in a new configurator
  TnKivDPConfiguradorConsultaPersonalizada outro;
  outro.Configurar();
  outro.Param("pConsultaSalva").SetAsString(QStringLiteral("Fluxos modelo"));
  outro.AbrirConsulta();
  EXPECT_EQ(outro.Consulta().Tabelas.size(), 2u);
  EXPECT_EQ(outro.Param("pNome").GetAsString(), QStringLiteral("Fluxos modelo"));
  // Two rows again, so the "folha" typed in the runner served only that run and the saved
  // definition still holds "apura".
  outro.Executar();
  EXPECT_EQ(outro.CdsResultado().RecordCount(), 2);
}

// Bad values and names stop before anything runs, with a message on the value's parameter.
TEST_P(KivConsultaPersonalizada, ValoresENomesRecusados) {
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  FluxosEAtividades(dp);
  struct Caso {
    const char* Campo;
    const char* Operador;
    const char* Valor;
  };
  // One bad value for each kind of column: a word for a number, a day that February does not have,
  // and nothing at all for a text.
  for (const Caso& c : std::vector<Caso>{{"T1.ID", "0", "dez"}, {"T1.ENCERRASEEM", "2", "31/02/2024"}, {"T1.NOME", "0", ""}}) {
    SCOPED_TRACE(c.Campo);
    dp.Param("pCondCampo").SetAsString(QString::fromLatin1(c.Campo));
    dp.Param("pCondOperador").SetAsString(QString::fromLatin1(c.Operador));
    dp.Param("pCondValor").SetAsString(QString::fromLatin1(c.Valor));
    try {
      dp.IncluirCondicao();
      ADD_FAILURE() << "taken";
    } catch (const EnParam& e) {
      EXPECT_EQ(e.ParamName(), QStringLiteral("pCondValor"));
    }
  }
  // A refused condition leaves nothing behind in the definition.
  EXPECT_TRUE(dp.Consulta().Condicoes.empty());
  // a saved definition that names something else than an identifier is refused when built
  TnConsultaPersonalizada c = dp.Consulta();
  // The change is made on a copy, so the dialog's own query stays whole; the copy goes straight to
  // the builder, past the checks of the dialog's parameters.
  c.Tabelas[0].Tabela = QStringLiteral("KIVOFLUXOS; drop table USUARIO");
  TnParams params;
  EXPECT_THROW(TnConstrutorConsultaPersonalizada(dp.Catalogo()).MontarSql(c, params), Exception);
  // Here the JSON itself has the wrong shape, a number where the list of tables belongs, and it is
  // refused while being read, before there is a definition to build.
  EXPECT_THROW(TnConsultaPersonalizada::DeJson(QStringLiteral("{\"Tabelas\": 3}")), Exception);
}

// Without every right, occurrences and configurations keep to the user's permission groups.
TEST_P(KivConsultaPersonalizada, PermissoesDoUsuario) {
  Ocorrencia(301, kIcmsPadaria, QDate(2024, 4, 25), {}, nullptr);
  Ocorrencia(302, kIcmsMercado, QDate(2024, 4, 25), {}, nullptr);
  // The group gives user 5 the flow of the first arguments, but only one company, so occurrence
  // 302 and configuration 20 are out of his reach.
  Nfixtures::Grupo(1, {5}, {kFluxoApuracao}, {1});  // user 5: the bakery only
  TnConsultaPersonalizada ocorrencias;
  ocorrencias.Tabelas = {{QStringLiteral("T1"), QStringLiteral("TnKivDMKIVOATIVIDADEOCORRENCIAS"),
                          QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("Ocorrências")}};
  ocorrencias.Colunas = {{QStringLiteral("T1"), QStringLiteral("ID"), QStringLiteral("Ocorrência")}};
  TnConsultaPersonalizada configuracoes;
  configuracoes.Tabelas = {{QStringLiteral("T1"), QStringLiteral("TnKivDMKIVOCONFIGURACAO"),
                            QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("Configurações Empresa")}};
  configuracoes.Colunas = {{QStringLiteral("T1"), QStringLiteral("ID"), QStringLiteral("Configuração")}};
  // The same two definitions run in both cases and only the rights of user 5 change, so a
  // difference in the rows can come from nothing else.
  struct Caso {
    const char* Nome;
    bool TodosDireitos;
    QStringList Ocorrencias, Configuracoes;
  };
  const std::vector<Caso> casos{
      {.Nome = "todos os direitos", .TodosDireitos = true, .Ocorrencias = {"301", "302"}, .Configuracoes = {"10", "20"}},
      {.Nome = "grupos do usuário", .TodosDireitos = false, .Ocorrencias = {"301"}, .Configuracoes = {"10"}},
  };
  TnCatalogoConsultaPersonalizada catalogo;
  TnKivDPConfiguradorConsultaPersonalizada::RegistrarCatalogo(catalogo);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    LogarComo(5, c.TodosDireitos);
    // The definitions ask for no order, so the result is indexed by T1_ID, the name made of alias
    // and column, before its rows are compared with the sorted lists.
    auto executar = [&catalogo](const TnConsultaPersonalizada& AConsulta) {
      auto cds = TnKivConstrutorConsultaPersonalizada(catalogo).Executar(AConsulta);
      cds->SetIndexFieldNames(QStringLiteral("T1_ID"));
      return Linhas(*cds);
    };
    EXPECT_EQ(executar(ocorrencias), c.Ocorrencias);
    EXPECT_EQ(executar(configuracoes), c.Configuracoes);
  }
}

// A saved definition is only text, which anyone who may write the table of saved queries may have written: one that
// names a table or a column the catalogue does not offer is refused, naming it, before anything runs, by the runner,
// by "Abrir" and by the builder. What the catalogue offers still keeps to the user's permission groups.
TEST_P(KivConsultaPersonalizada, DefinicaoSalvaSoComOCatalogo) {
  // A real user row, so a query that did reach USUARIO would have something to show.
  Nfixtures::Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, LOGINBANCO) values (2, 'JOAO', "
                  "'João Souza', 'joao')");
  Ocorrencia(301, kIcmsPadaria, QDate(2024, 4, 25), {}, nullptr);
  Ocorrencia(302, kIcmsMercado, QDate(2024, 4, 25), {}, nullptr);
  Nfixtures::Grupo(1, {2}, {kFluxoApuracao}, {1});  // João: the bakery only
  LogarComo(2, false);
  // Writes one table entry of the JSON by hand. The class and the table are given apart, which
  // lets a case put the name of one table under the class of another.
  const auto tabela = [](const char* AAlias, const char* AClasse, const char* ATabela) {
    return QStringLiteral(R"({"Alias": "%1", "ClasseDM": "%2", "Tabela": "%3", "Caption": "x"})")
        .arg(Latin1(AAlias), Latin1(AClasse), Latin1(ATabela));
  };
  const QString ocorrencias = tabela("T1", "TnKivDMKIVOATIVIDADEOCORRENCIAS", "KIVOATIVIDADEOCORRENCIAS");
  const QString fluxos = tabela("T1", "TnKivDMKIVOFLUXOS", "KIVOFLUXOS");
  // The four lists are JSON fragments placed between brackets; a field that a case leaves out
  // becomes an empty list, "[]".
  struct Caso {
    const char* Nome;
    QString Tabelas, Ligacoes, Colunas, Condicoes;
    QString Recusa;  // empty: runs
  };
  // Each place where a definition can name something has its case: the table alone, the table
  // under a known class, a linked table, a chosen column, a condition and a link. The last case is
  // the same kind of hand-written text with only known names, and it has to run.
  const std::vector<Caso> casos{
      {.Nome = "tabela fora do catálogo",
       .Tabelas = tabela("T1", "TnDuvDMUsuario", "USUARIO"),
       .Colunas = R"({"Alias": "T1", "Campo": "LOGINBANCO"})",
       .Recusa = "A consulta usa a tabela 'USUARIO', que o catálogo de consultas não oferece."},
      {.Nome = "tabela trocada sob um cadastro do catálogo",
       .Tabelas = tabela("T1", "TnKivDMKIVOFLUXOS", "USUARIO"),
       .Colunas = R"({"Alias": "T1", "Campo": "NOMEUSUARIO"})",
       .Recusa = "A consulta usa a tabela 'USUARIO', que o catálogo de consultas não oferece."},
      {.Nome = "tabela trocada na ligação",
       .Tabelas = fluxos + u',' + tabela("T2", "TnKivDMGrupo", "USUARIO"),
       .Ligacoes = R"({"AliasA": "T1", "CampoA": "ID", "AliasB": "T2", "CampoB": "CODIGOUSUARIO"})",
       .Recusa = "A consulta usa a tabela 'USUARIO', que o catálogo de consultas não oferece."},
      {.Nome = "coluna da tabela que o catálogo não oferece",
       .Tabelas = ocorrencias,
       .Colunas = R"({"Alias": "T1", "Campo": "USUARIOAUTOR"})",
       .Recusa = "A consulta usa a coluna 'USUARIOAUTOR' da tabela 'KIVOATIVIDADEOCORRENCIAS', que o catálogo de "
                 "consultas não oferece."},
      {.Nome = "coluna fora do catálogo numa condição",
       .Tabelas = ocorrencias,
       .Condicoes = R"({"Alias": "T1", "Campo": "USUARIOAUTOR", "Operador": 9})",
       .Recusa = "A consulta usa a coluna 'USUARIOAUTOR' da tabela 'KIVOATIVIDADEOCORRENCIAS', que o catálogo de "
                 "consultas não oferece."},
      {.Nome = "coluna fora do catálogo na ligação",
       .Tabelas = fluxos + u',' + tabela("T2", "TnKivDMFLUXOATIVIDADES", "KIVOFLUXOATIVIDADES"),
       .Ligacoes = R"({"AliasA": "T1", "CampoA": "SENHA", "AliasB": "T2", "CampoB": "FLUXOID"})",
       .Recusa = "A consulta usa a coluna 'SENHA' da tabela 'KIVOFLUXOS', que o catálogo de consultas não oferece."},
      {.Nome = "apelido repetido",
       .Tabelas = ocorrencias + u',' + tabela("T1", "TnKivDMKIVOFLUXOS", "KIVOFLUXOS"),
       .Recusa = "O apelido 'T1' é dado a mais de uma tabela da consulta."},
      {.Nome = "o que o catálogo oferece, nos grupos do usuário", .Tabelas = ocorrencias,
       .Colunas = R"({"Alias": "T1", "Campo": "ID"})"},
  };
  int codigo = 100;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString nome = QString::fromUtf8(c.Nome);
    // Written straight into the table instead of by SalvarConsulta, so the definition gets to the
    // readers exactly as written. The code grows before its use, giving 101, 102 and so on.
    Nfixtures::Exec(QStringLiteral("insert into CONSULTAPERSONALIZADA (CODIGO, MODULO, NOME, DEFINICAO) values (%1, 15, "
                                   "%2, %3)")
                        .arg(++codigo)
                        .arg(Nfixtures::Literal(nome), Nfixtures::Literal(QStringLiteral(R"({"Tabelas": [%1], "Ligacoes": [%2],
                             "Colunas": [%3], "Condicoes": [%4]})")
                                                                 .arg(c.Tabelas, c.Ligacoes, c.Colunas, c.Condicoes))));
    // the runner, as "Executar Salva" opens it
    QStringList linhas{QStringLiteral("<não executada>")};
    // The lambda stands in for the runner's window. On a refusal, linhas is never assigned and
    // keeps its starting text, which tells "did not run" from "ran and found nothing".
    Nutildialogo::TnExibicaoModalEscopo exibicao([&linhas](TnDataModule& ADM, const TnOpcoesDialogo&) {
      auto& executor = dynamic_cast<TnDPConsultaPersonalizada&>(ADM);
      executor.Executar();
      linhas = Linhas(executor.CdsResultado());
    });
    // Erro gives the message of the exception, or an empty text when there was none, so one
    // comparison covers both the refusals and the case that runs.
    const QString erro = Nfixtures::Erro([&] { Nconsultapersonalizada::ExecutarConsultaSalva(15, nome); });
    EXPECT_EQ(erro, c.Recusa);
    // Occurrence 302 is in the database too; getting 301 alone shows that the permission groups
    // still apply to a definition written by hand.
    EXPECT_EQ(linhas, c.Recusa.isEmpty() ? QStringList{QStringLiteral("301")} : QStringList{"<não executada>"});
    // "Abrir" of the configurator, and the builder itself
    TnKivDPConfiguradorConsultaPersonalizada dp;
    dp.Configurar();
    dp.Param("pConsultaSalva").SetAsString(nome);
    EXPECT_EQ(Nfixtures::Erro([&] { dp.AbrirConsulta(); }), c.Recusa);
    // A refused opening leaves the configurator without tables, while an accepted one fills it.
    EXPECT_EQ(dp.Consulta().Tabelas.empty(), !c.Recusa.isEmpty());
    // Loading does not check the names against the catalogue and is expected to succeed for every
    // case; the refusal comes from MontarSql.
    const TnConsultaPersonalizada definicao = Nconsultapersonalizada::Carregar(15, nome);
    TnParams params;
    EXPECT_EQ(Nfixtures::Erro([&] { TnKivConstrutorConsultaPersonalizada(dp.Catalogo()).MontarSql(definicao, params); }),
              c.Recusa);
  }
}

// The export keeps texts that a spreadsheet would run as formulas as texts, the header too.
TEST_P(KivConsultaPersonalizada, ExportacaoGuardaFormulasComoTexto) {
  // One text for each of the four first characters covered: "=", "+", "-" and "@".
  const char* const hostis[] = {"=HYPERLINK(\"http://x\")", "+SOMA(A1)", "-2+3", "@ALGO"};
  qint64 id = 900;
  for (const char* h : hostis) Fluxo(++id, h, 0, kProcModelo, int(id - 900) + 2);
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  IncluirTabela(dp, "Fluxos");
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.ID"), QStringLiteral("T1.NOME")});
  // Operators 2 and 4 are "greater than" and "less than". The two conditions hold together, so ids
  // above 900 and below 1000 leave just the four flows added here, 901 to 904.
  for (const auto& [operador, valor] : {std::pair{"2", "900"}, std::pair{"4", "1000"}}) {  // between the two
    dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.ID"));
    dp.Param("pCondOperador").SetAsString(QString::fromLatin1(operador));
    dp.Param("pCondValor").SetAsString(QString::fromLatin1(valor));
    dp.IncluirCondicao();
  }
  dp.Executar();
  // The index is set before the export, and the lines of the file are expected in that order.
  dp.CdsResultado().SetIndexFieldNames(QStringLiteral("T1_ID"));
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("hostis.csv"));
  ASSERT_TRUE(dp.Exportar(arquivo));
  // The byte order mark at the start is taken out first, otherwise it would be part of the first
  // column's title.
  const QStringList linhas = QString::fromUtf8(Nfixtures::LerArquivo(arquivo)).remove(QChar(0xFEFF)).split(
      QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // An apostrophe in front makes each of these a text. The first one also holds quotation marks,
  // so by the usual CSV rule the field is enclosed in quotes and those inside it are doubled; the
  // others need no enclosing.
  EXPECT_EQ(linhas, (QStringList{QStringLiteral("Código;Nome"), QStringLiteral("901;\"'=HYPERLINK(\"\"http://x\"\")\""),
                                 QStringLiteral("902;'+SOMA(A1)"), QStringLiteral("903;'-2+3"),
                                 QStringLiteral("904;'@ALGO")}));
}

// What users expect of the configurator: a condition taken out on its own (the one chosen in the grid), "Limpar"
// asking before it discards the query ("Não" keeps it), and the result's columns (and the CSV's header) titled with
// the catalogue's captions, not with column names.
TEST_P(KivConsultaPersonalizada, GeradorComoOUsuarioEspera) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  Ocorrencia(301, kIcmsPadaria, QDate(2024, 4, 25), {}, nullptr);
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  // From here on, a question with no scripted answer counts as an error, so the Limpar that
  // follows also proves that an empty query asks nothing.
  dialogos->DefinirEstrito(true);  // nothing asked unless scripted
  dp.Limpar();                     // an empty query: nothing to lose, nothing asked
  IncluirTabela(dp, "Ocorrências");
  // Three conditions on the same column that differ only in their value, so taking out the wrong
  // one would show.
  for (const char* valor : {"300", "301", "302"}) {
    dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.ID"));
    dp.Param("pCondOperador").SetAsString(QStringLiteral("1"));  // different from
    dp.Param("pCondValor").SetAsString(QString::fromLatin1(valor));
    dp.IncluirCondicao();
  }
  // Reads the values from the definition, not from the grid, so it shows what was removed from the
  // query itself whatever the grid's order.
  const auto valores = [&dp] {
    QStringList r;
    for (const TnCondicaoConsulta& c : dp.Consulta().Condicoes) r << c.Valor;
    return r;
  };
  // the grid names the column as the combos do
  TnGerentecxGrid& condicoes = *dp.Param("pCondicoes").GerenteGrid();
  TnClientDataSet& linhas = *condicoes.DataSet();
  linhas.First();
  EXPECT_EQ(linhas.FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("T1 Ocorrências: Ocorrência de Atividade"));
  // the one of the grid's current row, whatever place the user sorted it to
  condicoes.ClicarCabecalho(condicoes.GetColuna(QStringLiteral("VALOR"))->ColunaModelo());
  condicoes.ClicarCabecalho(condicoes.GetColuna(QStringLiteral("VALOR"))->ColunaModelo());  // descending
  // The row is found by its value and then made the grid's current one; RemoverCondicao has to map
  // that row back to its place in the definition, which is not the row's number once the grid is
  // sorted.
  ASSERT_TRUE(linhas.Locate(QStringLiteral("VALOR"), {QStringLiteral("301")}));
  condicoes.SetBookmarkAtual(linhas.GetBookmark());
  dp.RemoverCondicao();
  EXPECT_EQ(valores(), (QStringList{"300", "302"}));
  dp.Executar();
  // Occurrence 301 was excluded by the condition just removed. No column was marked, so the whole
  // table comes, with the id first; value(0) gives an empty text when there are no rows, and the
  // comparison then fails without reading past the end.
  EXPECT_EQ(Linhas(dp.CdsResultado()).value(0).section(u'|', 0, 0), QStringLiteral("301"));  // no longer left out
  // every column of the table, titled by the catalogue; the CSV's header the same
  EXPECT_EQ(dp.CdsResultado().FieldByName(QStringLiteral("T1_DATAVENCIMENTOLEGAL")).DisplayLabel,
            QStringLiteral("Data Vencimento Legal"));
  QTemporaryDir dir;
  ASSERT_TRUE(dp.Exportar(dir.filePath(QStringLiteral("r.csv"))));
  // The header is everything up to the first carriage return. Looking for the caption with a ";"
  // on both sides makes sure that it is a whole title and not part of a longer one.
  const QString cabecalho = QString::fromUtf8(Nfixtures::LerArquivo(dir.filePath(QStringLiteral("r.csv")))).section(u'\r', 0, 0);
  EXPECT_TRUE(cabecalho.contains(QStringLiteral(";Data Vencimento Legal;"))) << cabecalho.toStdString();
  EXPECT_FALSE(cabecalho.contains(QStringLiteral("DATAVENCIMENTOLEGAL"))) << cabecalho.toStdString();

  // "Limpar" asks; "Não" keeps the query as it was
  dialogos->ResponderBotao(QStringLiteral("Não"));
  // With "Não", the tables and the two conditions left must all still be there.
  dp.Limpar();
  EXPECT_EQ(valores(), (QStringList{"300", "302"}));
  EXPECT_EQ(dp.Consulta().Tabelas.size(), 1u);
  ASSERT_FALSE(dialogos->Registros().empty());
  EXPECT_EQ(dialogos->Registros().back().Texto,
            QStringLiteral("Limpar a consulta? As tabelas, ligações, colunas e condições incluídas serão descartadas "
                           "(uma consulta salva continua salva)."));
  dialogos->ResponderBotao(QStringLiteral("Sim"));
  dp.Limpar();
  EXPECT_TRUE(dp.Consulta().Tabelas.empty());
  EXPECT_TRUE(dp.Consulta().Condicoes.empty());
  // Each scripted answer was used, so both calls of Limpar on the filled query did ask.
  EXPECT_EQ(dialogos->RespostasPendentes(), 0);
}

// A condition on a date or a number finds what the user means by what he types: the operators offered are those of
// the field's type ("igual a" first, "entre" with its end in "Até"); a query saved with a text operator on one still
// finds the rows whose date reads as typed (31/12/2026); and the last day a date holds, 31/12/9999, is a day like the
// others, its refusal quoting nothing nobody typed.
TEST_P(KivConsultaPersonalizada, DatasENumerosComoOUsuarioEscreve) {
  // Two occurrences on the last day of 2026, one earlier in the same month and one on the last day
  // a date can hold; the ids expected below follow from these four dates.
  Ocorrencia(301, kIcmsPadaria, QDate(2026, 12, 31), {}, nullptr);
  Ocorrencia(302, kIcmsMercado, QDate(2026, 12, 31), {}, nullptr);
  Ocorrencia(303, kIcmsPadaria, QDate(2026, 12, 15), {}, nullptr);
  Ocorrencia(304, kIssPadaria, QDate(9999, 12, 31), {}, nullptr);
  TnCatalogoConsultaPersonalizada catalogo;
  TnKivDPConfiguradorConsultaPersonalizada::RegistrarCatalogo(catalogo);
  TnConsultaPersonalizada consulta;
  consulta.Tabelas = {{"T1", "TnKivDMKIVOATIVIDADEOCORRENCIAS", "KIVOATIVIDADEOCORRENCIAS", "Ocorrências"}};
  consulta.Colunas = {{"T1", "ID", {}}};
  using O = TnOperadorConsulta;
  // These cases give the builder the definition directly, because the configurator does not offer
  // text operators for a date while a saved query may hold one.
  struct Caso {
    const char* Nome;
    const char* Campo;
    O Operador;
    const char* Valor;
    const char* ValorFinal;
    QStringList Ids;
  };
  const QStringList todas{"301", "302", "303", "304"};
  // Text operators compare with the date as it is read: "12/2026" is found in 31/12/2026 and in
  // 15/12/2026, giving 301, 302 and 303. "Between" includes both ends, and nothing comes after
  // 31/12/9999, so "greater than" it gives no rows instead of an error. On the number, "30" starts
  // all four ids.
  const std::vector<Caso> casos{
      {"igual a", "DATAVENCIMENTOLEGAL", O::Igual, "31/12/2026", "", {"301", "302"}},
      {"começa com, salva assim", "DATAVENCIMENTOLEGAL", O::ComecaCom, "31/12/2026", "", {"301", "302"}},
      {"contém o mês, salva assim", "DATAVENCIMENTOLEGAL", O::Contem, "12/2026", "", {"301", "302", "303"}},
      {"entre", "DATAVENCIMENTOLEGAL", O::Entre, "01/12/2026", "30/12/2026", {"303"}},
      {"igual a 31/12/9999", "DATAVENCIMENTOLEGAL", O::Igual, "31/12/9999", "", {"304"}},
      {"maior que 31/12/9999", "DATAVENCIMENTOLEGAL", O::Maior, "31/12/9999", "", {}},
      {"menor ou igual a 31/12/9999", "DATAVENCIMENTOLEGAL", O::MenorIgual, "31/12/9999", "", todas},
      {"diferente de 31/12/9999", "DATAVENCIMENTOLEGAL", O::Diferente, "31/12/9999", "", {"301", "302", "303"}},
      {"entre até 31/12/9999", "DATAVENCIMENTOLEGAL", O::Entre, "31/12/2026", "31/12/9999", {"301", "302", "304"}},
      {"número entre", "ID", O::Entre, "302", "303", {"302", "303"}},
      {"número começa com, salvo assim", "ID", O::ComecaCom, "30", "", todas},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnConsultaPersonalizada q = consulta;
    q.Condicoes = {{.Alias = "T1", .Campo = c.Campo, .Operador = c.Operador, .Valor = c.Valor, .ValorFinal = c.ValorFinal}};
    QStringList ids;
    // The rows are read inside the lambda, so an error in building, running or reading appears as
    // its message and not as an empty result, which is what one of the cases expects.
    EXPECT_EQ(Nfixtures::Erro([&] {
                auto cds = TnKivConstrutorConsultaPersonalizada(catalogo).Executar(q);
                cds->SetIndexFieldNames(QStringLiteral("T1_ID"));
                ids = Linhas(*cds);
              }),
              QString());
    EXPECT_EQ(ids, c.Ids);
  }

  // the configurator offers a date's operators, each condition starting from "igual a"
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  IncluirTabela(dp, "Ocorrências");
  const auto operadores = [&dp] {
    QStringList r;
    for (const TnOpcaoParametro& o : dp.Param("pCondOperador").Opcoes()) r << o.Caption;
    return r;
  };
  // The field comes first because the list of operators is made for its type; "contains" and
  // "starts with" are missing for a date.
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.DATAVENCIMENTOLEGAL"));
  EXPECT_EQ(operadores(), (QStringList{"igual a", "diferente de", "maior que", "maior ou igual a", "menor que",
                                       "menor ou igual a", "entre", "está vazio", "não está vazio"}));
  // A value outside the options on offer is refused when it is set, before any condition is added.
  EXPECT_THROW(dp.Param("pCondOperador").SetAsString(QStringLiteral("7")), EnParam);  // "começa com"
  // The parameter takes the option's caption as well as its number.
  dp.Param("pCondOperador").SetAsString(QStringLiteral("entre"));
  dp.Param("pCondValor").SetAsString(QStringLiteral("01/12/2026"));
  try {
    dp.IncluirCondicao();
    ADD_FAILURE() << "entre sem fim";
  } catch (const EnParam& e) {
    EXPECT_EQ(e.ParamName(), QStringLiteral("pCondValorFinal"));
  }
  // Only the end of the range is filled in here: the refusal above kept the field, the operator
  // and the first value, so the condition can be completed without typing them again.
  dp.Param("pCondValorFinal").SetAsString(QStringLiteral("31/12/9999"));
  dp.Param("pCondPergunta").SetAsString(QStringLiteral("Vencimento"));
  dp.IncluirCondicao();
  // After a condition goes in, the operator is back to the first option, so the next one does not
  // start from "entre".
  EXPECT_EQ(dp.Param("pCondOperador").GetAsString(), QStringLiteral("0"));
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.TITULO"));
  EXPECT_TRUE(operadores().contains(QStringLiteral("começa com")));
  dp.Executar();
  // The range from 01/12/2026 to 31/12/9999 takes in all four occurrences, its last day included.
  EXPECT_EQ(dp.CdsResultado().RecordCount(), 4);
  // saved, its range asked by the runner under two captions
  dp.Param("pNome").SetAsString(QStringLiteral("Vencidas no intervalo"));
  dp.SalvarConsulta();
  QStringList perguntas;
  int linhas = -1;
  Nutildialogo::TnExibicaoModalEscopo exibicao([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
    auto& executor = dynamic_cast<TnDPConsultaPersonalizada&>(ADM);
    // A range that is asked for takes two parameters, one for each end, the second with "(até)"
    // added to the caption.
    for (const char* p : {"pConsulta1", "pConsulta2"}) perguntas << executor.Param(QString::fromLatin1(p)).Caption();
    // The start keeps its saved value, so the range becomes 01/12/2026 to 15/12/2026, and only
    // occurrence 303, which falls on the last day, is in it.
    executor.Param(QStringLiteral("pConsulta2")).SetAsString(QStringLiteral("15/12/2026"));
    executor.Executar();
    linhas = executor.CdsResultado().RecordCount();
  });
  Nconsultapersonalizada::ExecutarConsultaSalva(15, QStringLiteral("Vencidas no intervalo"));
  EXPECT_EQ(perguntas, (QStringList{"Vencimento", "Vencimento (até)"}));
  EXPECT_EQ(linhas, 1);
  // a date nobody can mean is refused as it was typed
  TnConsultaPersonalizada q = consulta;
  // The year has five digits, and the message has to show the text as typed, not a date worked out
  // from it.
  q.Condicoes = {{.Alias = "T1", .Campo = "DATAVENCIMENTOLEGAL", .Operador = O::Igual, .Valor = "31/12/10000"}};
  EXPECT_EQ(Nfixtures::Erro([&] { TnKivConstrutorConsultaPersonalizada(catalogo).Executar(q); }),
            QStringLiteral("'31/12/10000' não é uma data válida para 'DATAVENCIMENTOLEGAL'."));
}

// A query that gives more rows than kiv.ini's "consultas/limitelinhas" stops reading there: the grid keeps the first
// rows and says so; the export reads every row again, a batch at a time, straight into the file.
TEST_P(KivConsultaPersonalizada, ResultadoAlemDoLimiteExportadoInteiro) {
  for (qint64 id = 301; id <= 307; ++id) Ocorrencia(id, kIcmsPadaria, QDate(2024, 4, int(id - 300)), {}, nullptr);
  // The temporary QSettings is destroyed at the end of the statement and writes the file then, so
  // the value is there when the dialog reads the limit.
  QSettings(TnConfiguracoes::ArquivoIni(), QSettings::IniFormat).setValue("consultas/limitelinhas", 3);
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  IncluirTabela(dp, "Ocorrências");
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.ID")});
  dp.Executar();
  // Seven occurrences match and the limit is 3: the grid stops at 3, and ResultadoCortado tells
  // that there were more.
  EXPECT_EQ(dp.CdsResultado().RecordCount(), 3);
  EXPECT_TRUE(dp.ResultadoCortado());
  ASSERT_FALSE(dp.Mensagens().empty());
  EXPECT_TRUE(dp.Mensagens().back().Texto.startsWith(
      QStringLiteral("A consulta tem mais de 3 registros: a grade mostra os primeiros 3")))
      << dp.Mensagens().back().Texto.toStdString();
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("todas.csv"));
  // The file has to hold the seven rows and not the three of the grid, so the export cannot be
  // taken from CdsResultado.
  ASSERT_TRUE(dp.Exportar(arquivo));
  QStringList linhas = QString::fromUtf8(Nfixtures::LerArquivo(arquivo)).remove(QChar(0xFEFF)).split(
      QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.takeFirst(), QStringLiteral("Ocorrência de Atividade"));
  // Sorted because the query asks for no order; the test is about which rows come out, not about
  // their sequence.
  linhas.sort();
  EXPECT_EQ(linhas, (QStringList{"301", "302", "303", "304", "305", "306", "307"}));
  // within the bound, all of it and nothing said
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.ID"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("menor que"));
  dp.Param("pCondValor").SetAsString(QStringLiteral("304"));
  dp.IncluirCondicao();
  // Ids below 304 are exactly three, as many as the limit. Reaching the limit is not going past
  // it, so nothing is cut and the usual message appears.
  dp.Executar();
  EXPECT_EQ(dp.CdsResultado().RecordCount(), 3);
  EXPECT_FALSE(dp.ResultadoCortado());
  EXPECT_EQ(dp.Mensagens().back().Texto, QStringLiteral("3 registro(s) encontrado(s)."));
}

// Whatever kiv.ini holds for the bound, the query runs and the grid holds at most the bound read: the largest whole
// number (once one more than it overflowed into a negative LIMIT), numbers past 64 bits, nothing, text, zero and
// below.
TEST_P(KivConsultaPersonalizada, LimiteDeLinhasDoIniEmQualquerForma) {
  for (qint64 id = 301; id <= 305; ++id) Ocorrencia(id, kIcmsPadaria, QDate(2024, 4, int(id - 300)), {}, nullptr);
  constexpr qint64 padrao = TnConfiguracoes::ConsultaLimiteLinhasPadrao, maximo = TnConfiguracoes::ConsultaLimiteLinhasMaximo;
  struct Caso {
    const char* Nome;
    QVariant Valor;  // invalid: not in the file
    qint64 Limite;
  };
  // What is not a whole number above zero falls back to the default: absent, zero, negative, text
  // or a fraction. What is too large comes down to the maximum, even with more digits than 64 bits
  // hold. Blanks around a number are ignored, so " 2 " is 2.
  const Caso casos[] = {
      {.Nome = "ausente", .Valor = {}, .Limite = padrao},
      {.Nome = "zero", .Valor = QStringLiteral("0"), .Limite = padrao},
      {.Nome = "negativo", .Valor = QStringLiteral("-5"), .Limite = padrao},
      {.Nome = "o menor negativo", .Valor = QStringLiteral("-9223372036854775808"), .Limite = padrao},
      {.Nome = "texto", .Valor = QStringLiteral("muitas"), .Limite = padrao},
      {.Nome = "fracao", .Valor = QStringLiteral("2.5"), .Limite = padrao},
      {.Nome = "pequeno", .Valor = QStringLiteral(" 2 "), .Limite = 2},
      {.Nome = "o maximo", .Valor = QString::number(maximo), .Limite = maximo},
      {.Nome = "um alem do maximo", .Valor = QString::number(maximo + 1), .Limite = maximo},
      {.Nome = "o maior inteiro", .Valor = QStringLiteral("9223372036854775807"), .Limite = maximo},
      {.Nome = "alem de 64 bits", .Valor = QStringLiteral("99999999999999999999999"), .Limite = maximo},
  };
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  IncluirTabela(dp, "Ocorrências");
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.ID")});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    {
      // The block ends the life of the QSettings object and so writes the file before the limit is
      // read below.
      QSettings ini(TnConfiguracoes::ArquivoIni(), QSettings::IniFormat);
      if (c.Valor.isValid()) ini.setValue("consultas/limitelinhas", c.Valor);
      else ini.remove("consultas/limitelinhas");
    }
    EXPECT_EQ(TnDPResultadoConsulta::LimiteLinhas(), c.Limite);
    EXPECT_EQ(Nfixtures::Erro([&] { dp.Executar(); }), QString());
    // There are five occurrences, so the small limit of 2 leaves two rows and counts as cut, while
    // a limit of five or more gives all five.
    EXPECT_EQ(dp.CdsResultado().RecordCount(), std::min<qint64>(c.Limite, 5));
    EXPECT_EQ(dp.ResultadoCortado(), c.Limite < 5);
  }
}

KIV_TESTE_BANCO(KivConsultaPersonalizada);

// The builder alone, without a database: a catalogue whose tables are described in place of their registrations,
// a definition, and the statement with its bound values; whatever the catalogue does not offer is refused, naming it.
TEST(ConstrutorConsultaPersonalizada, MontaSqlSoDoCatalogoSemBanco) {
  TnCatalogoConsultaPersonalizada cat;
  cat.AddTabela(QStringLiteral("TnDMFluxos"), QStringLiteral("Fluxos"), QStringLiteral("GERAL"), {},
                QStringLiteral("Fluxos"), QStringLiteral("kivofluxos"));
  // Registered without a table name; the description below gives it, as a registration would.
  cat.AddTabela(QStringLiteral("TnDMFluxoAtividades"), QStringLiteral("Fluxos"), QStringLiteral("GERAL"), {},
                QStringLiteral("Atividades do Fluxo"), {});
  cat.DescreverTabela(QStringLiteral("TnDMFluxos"), QStringLiteral("KIVOFLUXOS"),
                      {{"ID", "Código", TnFieldType::ftLargeint},
                       {"NOME", "Nome", TnFieldType::ftString},
                       {"ENCERRASEEM", "Encerra em", TnFieldType::ftDateTime}});
  // ATIVIDADEID has no caption here, so the column's own name has to serve as its title further
  // down.
  cat.DescreverTabela(QStringLiteral("TnDMFluxoAtividades"), QStringLiteral("KIVOFLUXOATIVIDADES"),
                      {{"FLUXOID", "Fluxo", TnFieldType::ftLargeint}, {"ATIVIDADEID", "", TnFieldType::ftLargeint}});
  TnConsultaPersonalizada c;
  // The second entry leaves its table name empty and has "?" as caption. The builder takes both
  // from the catalogue, so KIVOFLUXOATIVIDADES appears in the statement and "Atividades do Fluxo"
  // in the titles.
  c.Tabelas = {{"T1", "TnDMFluxos", "KIVOFLUXOS", "Fluxos"}, {"T2", "TnDMFluxoAtividades", "", "?"}};
  // The last value makes this a LEFT JOIN, so flows without activities stay in the result.
  c.Ligacoes = {{"T1", "ID", "T2", "FLUXOID", true}};
  TnCondicaoConsulta nome{.Alias = "T1", .Campo = "NOME", .Operador = TnOperadorConsulta::Contem, .Valor = "apu",
                          .Parametro = "Fluxo"};
  TnCondicaoConsulta encerra{.Alias = "T1", .Campo = "ENCERRASEEM", .Operador = TnOperadorConsulta::Menor,
                             .Valor = "01/05/2024"};
  // the definition's type is not the column's: the value is bound as the catalogue's column
  TnCondicaoConsulta id{.Alias = "t1", .Campo = "id", .Tipo = TnFieldType::ftString, .Valor = "12"};
  c.Condicoes = {nome, encerra, id};
  const TnConstrutorConsultaPersonalizada construtor(cat);
  TnParams params;
  // The function gives the value of a condition that has a question, by the question's name.
  // "folha_" therefore takes the place of the saved "apu" and, in capitals and with its wildcard
  // escaped, is bound as "%FOLHA\_%".
  const QString sql = construtor.MontarSql(c, params, [](const QString& AParametro) {
    return AParametro == QStringLiteral("Fluxo") ? QStringLiteral("folha_") : QString();
  });
  // No column was chosen, so every described column of both tables is listed. A condition on a day
  // uses up two numbers even when its operator reads one of them, which is why the id gets :pc4
  // and :pc3 is not in the text. Alias and field are matched without regard to case and written as
  // the definition has them, "t1.id".
  EXPECT_EQ(sql.toStdString(),
            "SELECT T1.ID T1_ID, T1.NOME T1_NOME, T1.ENCERRASEEM T1_ENCERRASEEM, T2.FLUXOID T2_FLUXOID, "
            "T2.ATIVIDADEID T2_ATIVIDADEID FROM KIVOFLUXOS T1 LEFT JOIN KIVOFLUXOATIVIDADES T2 ON T2.FLUXOID = T1.ID "
            "WHERE {UCASE(T1.NOME)} LIKE :pc1 ESCAPE '\\' AND T1.ENCERRASEEM < :pc2 AND t1.id = :pc4");
  // the day's bounds are both bound, whichever the operator reads
  EXPECT_EQ(params, (TnParams{{":pc1", QStringLiteral("%FOLHA\\_%")},
                              {":pc2", QDate(2024, 5, 1)},
                              {":pc3", QDate(2024, 5, 2)},
                              {":pc4", qlonglong(12)}}));
  // every column of both tables, titled by the catalogue (and by the table, the query having two)
  QStringList titulos;
  for (const auto& col : construtor.ColunasResultado(c)) titulos << col.Nome + u'=' + col.Titulo;
  EXPECT_EQ(titulos, (QStringList{"T1_ID=Código (Fluxos)", "T1_NOME=Nome (Fluxos)", "T1_ENCERRASEEM=Encerra em (Fluxos)",
                                  "T2_FLUXOID=Fluxo (Atividades do Fluxo)",
                                  "T2_ATIVIDADEID=ATIVIDADEID (Atividades do Fluxo)"}));
  // one table: the column's caption alone; a title chosen stays
  TnConsultaPersonalizada uma;
  // With a single table there is nothing to tell apart, so the caption stands without the table's
  // name.
  uma.Tabelas = {c.Tabelas[0]};
  uma.Colunas = {{"T1", "NOME", ""}, {"T1", "ID", "Número"}};
  titulos.clear();
  for (const auto& col : construtor.ColunasResultado(uma)) titulos << col.Nome + u'=' + col.Titulo;
  EXPECT_EQ(titulos, (QStringList{"T1_NOME=Nome", "T1_ID=Número"}));

  // Each case changes one thing in a copy of the definition that was built above, so the refusal
  // can only come from that change.
  struct Caso {
    const char* Nome;
    std::function<void(TnConsultaPersonalizada&)> Mudar;
    const char* Recusa;
  };
  // A refused table is named by its table name, or by its class when the definition leaves that
  // empty. A repeated alias is found whatever its case, since "t1" clashes with "T1", and the
  // message quotes it as written.
  const std::vector<Caso> casos{
      {.Nome = "cadastro fora do catálogo",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Tabelas[1] = {"T2", "TnDuvDMUsuario", "USUARIO", "Usuários"}; },
       .Recusa = "A consulta usa a tabela 'USUARIO', que o catálogo de consultas não oferece."},
      {.Nome = "cadastro sem tabela, fora do catálogo",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Tabelas[1] = {"T2", "TnDuvDMUsuario", "", "Usuários"}; },
       .Recusa = "A consulta usa a tabela 'TnDuvDMUsuario', que o catálogo de consultas não oferece."},
      {.Nome = "outra tabela sob um cadastro do catálogo",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Tabelas[0].Tabela = "USUARIO"; },
       .Recusa = "A consulta usa a tabela 'USUARIO', que o catálogo de consultas não oferece."},
      {.Nome = "coluna escolhida fora do catálogo",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Colunas = {{"T1", "SENHA", "x"}}; },
       .Recusa = "A consulta usa a coluna 'SENHA' da tabela 'KIVOFLUXOS', que o catálogo de consultas não oferece."},
      {.Nome = "coluna da ligação fora do catálogo",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Ligacoes[0].CampoB = "OWNERID"; },
       .Recusa = "A consulta usa a coluna 'OWNERID' da tabela 'KIVOFLUXOATIVIDADES', que o catálogo de consultas não "
                 "oferece."},
      {.Nome = "coluna da condição fora do catálogo",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Condicoes[1].Campo = "NOME) OR (1=1"; },
       .Recusa = "A consulta usa a coluna 'NOME) OR (1=1' da tabela 'KIVOFLUXOS', que o catálogo de consultas não "
                 "oferece."},
      {.Nome = "apelido repetido",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Tabelas[1].Alias = "t1"; },
       .Recusa = "O apelido 't1' é dado a mais de uma tabela da consulta."},
      {.Nome = "tabela que não está na consulta",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Condicoes[0].Alias = "T9"; },
       .Recusa = "A tabela 'T9' não faz parte da consulta."},
      {.Nome = "tabela sem ligação",
       .Mudar = [](TnConsultaPersonalizada& C) { C.Ligacoes.clear(); },
       .Recusa = "A tabela 'Atividades do Fluxo' (T2) não está ligada às anteriores: escolha os campos em \"Ligar\" e "
                 "\"Com\" e pressione \"Ligar Tabela\"."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.Nome);
    TnConsultaPersonalizada mudada = c;
    k.Mudar(mudada);
    TnParams p;
    try {
      construtor.MontarSql(mudada, p);
      ADD_FAILURE() << "montada";
    } catch (const Exception& e) {
      // The whole message is compared, so a case that is refused for another reason fails too.
      EXPECT_EQ(e.Message(), QString::fromUtf8(k.Recusa));
    }
  }

  // Each operator, on a text, a day and a number: the condition it writes and the values it binds, or its refusal.
  using O = TnOperadorConsulta;
  const QDate maio(2024, 5, 1);
  // Condicao is only the part after WHERE; the rest of the statement is the same for every case
  // and is added in the loop.
  struct Resultado {
    const char* Nome;
    const char* Campo;
    O Operador;
    const char* Valor;
    const char* ValorFinal;
    const char* Condicao;  // nullptr: refused
    TnParams Valores;      // bound, or the refusal's message as the only value
  };
  // A column of days may hold a time, so "equal to 01/05/2024" is from that day up to but not
  // including the next, and "greater than" starts at 02/05/2024. A range to 31/05/2024 ends before
  // 01/06/2024, while one of numbers uses "<=". The last day has no next one: only one value is
  // bound, "up to it" becomes IS NOT NULL and "after it" becomes 1 = 0. Texts lose the blanks
  // around them, so " " counts as no value.
  const std::vector<Resultado> resultados{
      {"texto vazio", "NOME", O::Vazio, "", "", "T1.NOME IS NULL", {}},
      {"dia não vazio", "ENCERRASEEM", O::NaoVazio, "", "", "T1.ENCERRASEEM IS NOT NULL", {}},
      {"texto contém, curingas como texto", "NOME", O::Contem, "50%_a", "",
       "{UCASE(T1.NOME)} LIKE :pc1 ESCAPE '\\'", {{":pc1", QStringLiteral("%50\\%\\_A%")}}},
      {"texto começa com", "NOME", O::ComecaCom, "ab", "", "{UCASE(T1.NOME)} LIKE :pc1 ESCAPE '\\'",
       {{":pc1", QStringLiteral("AB%")}}},
      {"dia começa com, como o usuário o escreve", "ENCERRASEEM", O::ComecaCom, "2024-05-01", "",
       "SUBSTR(CAST(T1.ENCERRASEEM AS VARCHAR(19)), 9, 2) || '/' || SUBSTR(CAST(T1.ENCERRASEEM AS VARCHAR(19)), 6, 2) "
       "|| '/' || SUBSTR(CAST(T1.ENCERRASEEM AS VARCHAR(19)), 1, 4) LIKE :pc1 ESCAPE '\\'",
       {{":pc1", QStringLiteral("01/05/2024%")}}},
      {"número contém", "ID", O::Contem, "12", "", "CAST(T1.ID AS VARCHAR(40)) LIKE :pc1 ESCAPE '\\'",
       {{":pc1", QStringLiteral("%12%")}}},
      {"dia igual", "ENCERRASEEM", O::Igual, "01/05/2024", "",
       "(T1.ENCERRASEEM >= :pc1 AND T1.ENCERRASEEM < :pc2)", {{":pc1", maio}, {":pc2", maio.addDays(1)}}},
      {"dia diferente", "ENCERRASEEM", O::Diferente, "01/05/2024", "",
       "(T1.ENCERRASEEM < :pc1 OR T1.ENCERRASEEM >= :pc2)", {{":pc1", maio}, {":pc2", maio.addDays(1)}}},
      {"dia maior", "ENCERRASEEM", O::Maior, "01/05/2024", "", "T1.ENCERRASEEM >= :pc2",
       {{":pc1", maio}, {":pc2", maio.addDays(1)}}},
      {"dia maior ou igual", "ENCERRASEEM", O::MaiorIgual, "01/05/2024", "", "T1.ENCERRASEEM >= :pc1",
       {{":pc1", maio}, {":pc2", maio.addDays(1)}}},
      {"dia menor", "ENCERRASEEM", O::Menor, "01/05/2024", "", "T1.ENCERRASEEM < :pc1",
       {{":pc1", maio}, {":pc2", maio.addDays(1)}}},
      {"dia menor ou igual", "ENCERRASEEM", O::MenorIgual, "01/05/2024", "", "T1.ENCERRASEEM < :pc2",
       {{":pc1", maio}, {":pc2", maio.addDays(1)}}},
      {"dias entre", "ENCERRASEEM", O::Entre, "01/05/2024", "31/05/2024",
       "(T1.ENCERRASEEM >= :pc1 AND T1.ENCERRASEEM < :pc2)", {{":pc1", maio}, {":pc2", QDate(2024, 6, 1)}}},
      {"menor ou igual ao último dia", "ENCERRASEEM", O::MenorIgual, "31/12/9999", "", "T1.ENCERRASEEM IS NOT NULL",
       {{":pc1", QDate(9999, 12, 31)}}},
      {"maior que o último dia", "ENCERRASEEM", O::Maior, "31/12/9999", "", "1 = 0", {{":pc1", QDate(9999, 12, 31)}}},
      {"número igual", "ID", O::Igual, "12", "", "T1.ID = :pc1", {{":pc1", qlonglong(12)}}},
      {"número diferente", "ID", O::Diferente, "12", "", "T1.ID <> :pc1", {{":pc1", qlonglong(12)}}},
      {"número maior", "ID", O::Maior, "12", "", "T1.ID > :pc1", {{":pc1", qlonglong(12)}}},
      {"número maior ou igual", "ID", O::MaiorIgual, "12", "", "T1.ID >= :pc1", {{":pc1", qlonglong(12)}}},
      {"número menor", "ID", O::Menor, "12", "", "T1.ID < :pc1", {{":pc1", qlonglong(12)}}},
      {"número menor ou igual", "ID", O::MenorIgual, "12", "", "T1.ID <= :pc1", {{":pc1", qlonglong(12)}}},
      {"números entre", "ID", O::Entre, "10", "20", "(T1.ID >= :pc1 AND T1.ID <= :pc2)",
       {{":pc1", qlonglong(10)}, {":pc2", qlonglong(20)}}},
      {"texto igual", "NOME", O::Igual, " Folha ", "", "T1.NOME = :pc1", {{":pc1", QStringLiteral("Folha")}}},
      {"sem valor", "NOME", O::Contem, " ", "", nullptr, {{"", QStringLiteral("Informe o valor de 'NOME'.")}}},
      {"entre sem fim", "ID", O::Entre, "10", "", nullptr, {{"", QStringLiteral("Informe o valor de 'ID (até)'.")}}},
      {"número que não é número", "ID", O::Menor, "dez", "", nullptr,
       {{"", QStringLiteral("'dez' não é um valor inteiro válido para 'ID'.")}}},
      {"dia que não é dia", "ENCERRASEEM", O::Igual, "32/01/2024", "", nullptr,
       {{"", QStringLiteral("'32/01/2024' não é uma data válida para 'ENCERRASEEM'.")}}},
      {"dias ao contrário", "ENCERRASEEM", O::Entre, "01/05/2024", "30/04/2024", nullptr,
       {{"", QStringLiteral("O fim do intervalo de 'ENCERRASEEM' (30/04/2024) é anterior ao início (01/05/2024).")}}},
  };
  for (const Resultado& r : resultados) {
    SCOPED_TRACE(r.Nome);
    TnConsultaPersonalizada q;
    q.Tabelas = {c.Tabelas[0]};
    q.Colunas = {{"T1", "ID", ""}};
    q.Condicoes = {{.Alias = "T1", .Campo = r.Campo, .Operador = r.Operador, .Valor = r.Valor, .ValorFinal = r.ValorFinal}};
    TnParams p;
    QString sql;
    // The statement is kept outside the lambda, as Erro gives back only the message; on a refusal
    // it stays empty and is not looked at.
    const QString recusa = Nfixtures::Erro([&] { sql = construtor.MontarSql(q, p); });
    if (!r.Condicao) {
      EXPECT_EQ(recusa, r.Valores.at(0).second.toString());
      continue;
    }
    EXPECT_EQ(recusa, QString());
    EXPECT_EQ(sql, QStringLiteral("SELECT T1.ID T1_ID FROM KIVOFLUXOS T1 WHERE ") + QString::fromUtf8(r.Condicao));
    // The names, the values and their order all have to match, including a bound value that the
    // condition does not read.
    EXPECT_EQ(p, r.Valores);
  }
}

}  // namespace
