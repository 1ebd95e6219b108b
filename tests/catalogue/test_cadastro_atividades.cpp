// The activity catalogue's modules on a real database: the defaults written with a new activity (or not at all),
// the checks of the activity and of its periodicity in their order, the periodicity's page and fields by kind, the
// checklist's order numbers and names, taxes and files, the groups that keep the responsible users in step, the
// modes "config" and "lote", and the deletes that other rows refuse.
#include "catalogue/nKivDMAtividadeArq_U.h"
#include "catalogue/nKivDMAtividadeChecklist_U.h"
#include "catalogue/nKivDMAtividadePeriod_U.h"
#include "catalogue/nKivDMAtividades_U.h"
#include "catalogue/nKivDMGrupos_U.h"
#include "catalogue/nKivDCConsultas_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutilsequence_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivModels_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "nCatalogoFixture.h"
#include "nProcessoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

class CadastroAtividades : public TnTesteCatalogo {
protected:
  TnKivDMKIVOATIVIDADES* Atividades() { return Abrir<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES"); }
  // A new activity with what is required filled in.
  static void Preencher(TnKivDMKIVOATIVIDADES& ADM, const QString& ANome) {
    ADM.Novo();
    ADM.FieldByName("NOME").SetAsString(ANome);
    ADM.FieldByName("ATIVIDADETIPOID").SetAsLargeInt(1);
    ADM.FieldByName("ISSATURDAYWORKINGDAY").SetAsString("0");
    ADM.FieldByName("APARTIRDE").SetAsDate(QDate(2026, 1, 1));
  }
};
KIV_TESTE_BANCO(CadastroAtividades);

TEST_P(CadastroAtividades, InclusaoGravaOsPadroesComAAtividade) {
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  Preencher(*dm, "Apuração do ICMS");
  // a new row starts periodic, with the defaults of a new activity
  EXPECT_EQ(dm->FieldByName("ESPORADICO").AsString(), "0");
  EXPECT_EQ(dm->FieldByName("STATUSVENCIMENTO").AsInteger(), 0);
  EXPECT_TRUE(dm->EdEnabledField("APARTIRDE"));
  EXPECT_TRUE(dm->DefCampo("APARTIRDE").Required);
  ASSERT_TRUE(dm->Gravar());
  const qint64 id = dm->FieldByName("ID").AsLargeInt();
  const QString i = QString::number(id);
  EXPECT_EQ(Linhas("select TIPOPERIODICIDADE from KIVOATIVIDADEPERIOD where ATIVIDADEID=" + i), QStringList{"0"});
  EXPECT_EQ(Linhas("select SEQ, GRUPOID from KIVOATIVIDADEGRUPO where CODATIVIDADE=" + i), QStringList{"1|0"});
  EXPECT_EQ(Linhas("select CODIGOUSUARIO from KIVOATIVIDADERESP where ATIVIDADEID=" + i), QStringList{"0"});
  // the details show the rows written with it
  EXPECT_EQ(Detalhe(*dm, "TnKivDMKivoAtividadePeriod")->nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(Detalhe(*dm, "TnKivDMAtividadeGrupo")->FieldByName("GRUPOID").AsLargeInt(), 0);

  // a default that cannot be written takes the activity back with it: nothing of it stays
  const qint64 proxima = Nutilsequence::PegarProximaSequence("GLATIVIDADES") + 1;
  Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 5)").arg(proxima));
  Preencher(*dm, "Folha de pagamento");
  bool gravou = true;
  try {
    gravou = dm->Gravar();
  } catch (const Exception&) {
    gravou = false;
  }
  EXPECT_FALSE(gravou);
  const QString p = QString::number(proxima);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES where ID=" + p), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEPERIOD where ATIVIDADEID=" + p), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADERESP where ATIVIDADEID=" + p), 0);
  EXPECT_EQ(Linhas("select GRUPOID from KIVOATIVIDADEGRUPO where CODATIVIDADE=" + p), QStringList{"5"});
}

TEST_P(CadastroAtividades, ValidacoesNaOrdemAPrimeiraFalhaVence) {
  Atividade(1, "Apuração");
  Atividade(2, "DCTF mensal", "3");  // kind 3, with its range below
  Exec("update KIVOATIVIDADEPERIOD set DIAXDIAYCADAXMESESDIAX=25, DIAXDIAYCADAXMESESDIAY=28, DIAXDIAYCADAXMESESMES=1 "
       "where ATIVIDADEID=2");
  Atividade(3, "Cópia da filial", "0", 1);
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  struct Caso {
    const char* Nome;
    qint64 Linha;
    const char* Texto;
    int Horas, Minutos, Prazo;
    QDate Inicio, Fim;
    const char* Campo;
    const char* Mensagem;
  };
  const QDate jan26(2024, 1, 26), fev20(2024, 2, 20), mar1(2024, 3, 1);
  const std::vector<Caso> casos = {
      {"nome de uma cópia, outra caixa", 1, "CÓPIA DA FILIAL", -1, 60, -1, {}, {}, "NOME",
       "Já existe registro com a mesma descrição"},
      {"minutos antes das horas", 1, "Apuração", -1, 60, -1, {}, {}, "TEMPOESTIMADOMINUTOS", "Valor inválido"},
      {"minutos negativos", 1, "Apuração", 0, -1, 0, {}, {}, "TEMPOESTIMADOMINUTOS", "Valor inválido"},
      {"horas", 1, "Apuração", -1, 59, -1, {}, {}, "TEMPOESTIMADOHORAS", "Valor Inválido"},
      {"prazo interno", 1, "Apuração", 0, 0, -1, {}, {}, "PRAZOINTERNO", "Valor Inválido"},
      {"datas contra a periodicidade gravada", 2, "DCTF mensal", 0, 0, 0, jan26, fev20, "APARTIRDE",
       "Dia de início não englobado pelas datas de início e fim da atividade"},
      {"o próprio nome, minutos 59, horas 0", 1, "apuração", 0, 59, 0, {}, {}, "", ""},
      {"o fim que engloba o dia 25", 2, "DCTF mensal", 0, 0, 0, jan26, mar1, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {c.Linha}));
    dm->nClientDataSet().Edit();
    dm->FieldByName("NOME").SetAsString(QString::fromUtf8(c.Texto));
    dm->FieldByName("TEMPOESTIMADOHORAS").SetAsInteger(c.Horas);
    dm->FieldByName("TEMPOESTIMADOMINUTOS").SetAsInteger(c.Minutos);
    dm->FieldByName("PRAZOINTERNO").SetAsInteger(c.Prazo);
    dm->FieldByName("APARTIRDE").SetAsDate(c.Inicio.isValid() ? c.Inicio : QDate(2026, 1, 1));
    if (c.Fim.isValid()) dm->FieldByName("ENCERRASEEM").SetAsDate(c.Fim);
    QString campo;
    const QString msg = Recusa([&] { dm->Gravar(); }, &campo);
    EXPECT_EQ(msg, QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(campo, QString::fromLatin1(c.Campo));
    dm->Cancelar();
    dm->nClientDataSet().CancelUpdates();
  }
  EXPECT_EQ(Linhas("select NOME from KIVOATIVIDADES where ID=2"), QStringList{"DCTF mensal"});
  // a sporadic activity is saved without any periodicity check
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
  dm->nClientDataSet().Edit();
  dm->FieldByName("ESPORADICO").SetAsString("1");
  dm->FieldByName("APARTIRDE").SetAsDate(jan26);
  dm->FieldByName("ENCERRASEEM").SetAsDate(fev20);
  EXPECT_TRUE(dm->Gravar());
}

TEST_P(CadastroAtividades, EsporadicoDesligaDatasEPeriodicidade) {
  Atividade(1, "Apuração", "2");
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  auto* per = dynamic_cast<TnKivDMKivoAtividadePeriod*>(Detalhe(*dm, "TnKivDMKivoAtividadePeriod"));
  ASSERT_NE(per, nullptr);
  EXPECT_TRUE(per->EdEnabledField("REPETESECADAXSEMANASXDIAS"));
  dm->nClientDataSet().Edit();
  dm->DigitarValor("ESPORADICO", true);
  EXPECT_FALSE(dm->EdEnabledField("APARTIRDE"));
  EXPECT_FALSE(dm->DefCampo("APARTIRDE").Required);
  EXPECT_FALSE(dm->EdEnabledField("ENCERRASEEM"));
  EXPECT_TRUE(per->GetDisabled());
  // every column of the detail stays off, also after a scroll
  per->ConfigurarCamposTipo();
  for (const char* c : {"TIPOPERIODICIDADE", "REPETESECADAXSEMANASXSEM", "REPETESECADAXSEMANASXDIAS"})
    EXPECT_FALSE(per->EdEnabledField(c)) << c;
  dm->DigitarValor("ESPORADICO", false);
  EXPECT_FALSE(per->GetDisabled());
  EXPECT_TRUE(per->EdEnabledField("REPETESECADAXSEMANASXDIAS"));
  EXPECT_TRUE(dm->EdEnabledField("APARTIRDE"));
  // the generation's date cannot be typed in normal mode
  EXPECT_FALSE(dm->EdEnabledField("DATAFINALULTIMAGERACAO"));
  EXPECT_TRUE(dm->EdEnabledField("ESPORADICO"));
}

TEST_P(CadastroAtividades, PeriodicidadePorTipo) {
  Atividade(1, "Apuração", "2");
  Exec("update KIVOATIVIDADES set APARTIRDE='2024-01-26 00:00:00', ENCERRASEEM='2024-02-20 00:00:00' where ID=1");
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  auto* per = dynamic_cast<TnKivDMKivoAtividadePeriod*>(Detalhe(*dm, "TnKivDMKivoAtividadePeriod"));
  ASSERT_NE(per, nullptr);
  // week days without Saturday (the office does not work on Saturdays)
  QStringList dias;
  for (const TnOpcaoParametro& o : per->Opcoes("REPETESECADAXSEMANASXDIAS")) dias << o.Caption;
  EXPECT_EQ(dias, (QStringList{"Segunda", "Terça", "Quarta", "Quinta", "Sexta"}));
  EXPECT_EQ(per->Paginas(), (QStringList{"Intervalo de dias", "Semanal", "Em dia específico", "Faixa de dias",
                                          "Em dia útil específico"}));
  EXPECT_FALSE(per->AbasVisiveis());
  EXPECT_TRUE(per->PaginaVisivel("Semanal"));
  // from kind 2 to kind 5: its page, its fields required and enabled, the week days off, the focus on its first field
  per->nClientDataSet().Edit();
  per->DigitarValor("TIPOPERIODICIDADE", QStringLiteral("5"));
  EXPECT_FALSE(per->PaginaVisivel("Semanal"));
  EXPECT_TRUE(per->PaginaVisivel("Em dia útil específico"));
  EXPECT_TRUE(per->DefCampo("NODIAXUTILMESESDIAX").Required);
  EXPECT_TRUE(per->DefCampo("NODIAXUTILMESESMESES").Required);
  EXPECT_FALSE(per->DefCampo("REPETESECADAXSEMANASXDIAS").Required);
  EXPECT_FALSE(per->EdEnabledField("REPETESECADAXSEMANASXDIAS"));
  per->SairCampo("TIPOPERIODICIDADE");
  EXPECT_EQ(per->CampoFoco(), "NODIAXUTILMESESDIAX");
  per->Cancelar();

  // the checks of each kind, on the field they speak of; kind 3 "Do dia" 31 in February is its last day
  struct Caso {
    const char* Nome;
    int Tipo;
    std::vector<std::pair<const char*, QVariant>> Valores;
    const char* Inicio;
    const char* Fim;
    const char* Campo;
    const char* Mensagem;
  };
  const std::vector<Caso> casos = {
      {"4 dias", 1, {{"ACADAXDIASXDIAS", 4}}, "2024-01-26", "2024-02-20", "ACADAXDIASXDIAS",
       "Quantidade de dias deve ser maior ou igual a 5"},
      {"5 dias", 1, {{"ACADAXDIASXDIAS", 5}}, "2024-01-26", "2024-02-20", "", ""},
      {"do dia 0", 3, {{"DIAXDIAYCADAXMESESDIAX", 0}, {"DIAXDIAYCADAXMESESDIAY", 40}, {"DIAXDIAYCADAXMESESMES", 1}},
       "2024-01-26", "2024-02-20", "DIAXDIAYCADAXMESESDIAX", "Valor do campo \"Do Dia\" deve ser entre 1 e 31"},
      {"até o dia 40", 3, {{"DIAXDIAYCADAXMESESDIAX", 5}, {"DIAXDIAYCADAXMESESDIAY", 40}, {"DIAXDIAYCADAXMESESMES", 1}},
       "2024-01-26", "2024-02-20", "DIAXDIAYCADAXMESESDIAY", "Valor do campo \"Até o Dia\" deve ser entre 1 e 31"},
      {"dia 25 fora das datas", 3,
       {{"DIAXDIAYCADAXMESESDIAX", 25}, {"DIAXDIAYCADAXMESESDIAY", 28}, {"DIAXDIAYCADAXMESESMES", 1}}, "2024-01-26",
       "2024-02-20", "DIAXDIAYCADAXMESESDIAX", "Dia de início não englobado pelas datas de início e fim da atividade"},
      {"dia 31 de fevereiro é o dia 29", 3,
       {{"DIAXDIAYCADAXMESESDIAX", 31}, {"DIAXDIAYCADAXMESESDIAY", 31}, {"DIAXDIAYCADAXMESESMES", 1}}, "2024-02-10",
       "2024-02-29", "", ""},
      {"dia 31 de fevereiro depois do fim", 3,
       {{"DIAXDIAYCADAXMESESDIAX", 31}, {"DIAXDIAYCADAXMESESDIAY", 31}, {"DIAXDIAYCADAXMESESMES", 1}}, "2024-02-10",
       "2024-02-28", "DIAXDIAYCADAXMESESDIAX", "Dia de início não englobado pelas datas de início e fim da atividade"},
      {"dia 40", 4, {{"CADAXDIASMESESXDIAS", 40}, {"CADAXDIASMESESXMESES", "1;12"}}, "2024-01-26", "2024-02-20",
       "CADAXDIASMESESXDIAS", "Valor do campo \"Dias\" deve ser entre 1 e 31"},
      // no month ticked: the months are required on that kind, before any other check
      {"sem mês", 4, {{"CADAXDIASMESESXDIAS", 40}, {"CADAXDIASMESESXMESES", " "}}, "2024-01-26", "2024-02-20",
       "CADAXDIASMESESXMESES", "Campo 'Meses' obrigatório."},
      {"ordinal 29", 5, {{"NODIAXUTILMESESDIAX", 29}, {"NODIAXUTILMESESMESES", "3"}}, "2024-01-26", "2024-02-20",
       "NODIAXUTILMESESDIAX", "O dia útil informado deve estar entre 1 e 28"},
      {"ordinal sem meses", 5, {{"NODIAXUTILMESESDIAX", 29}, {"NODIAXUTILMESESMESES", ""}}, "2024-01-26",
       "2024-02-20", "NODIAXUTILMESESMESES", "Campo 'Meses' obrigatório."},
      {"ordinal 28 em março", 5, {{"NODIAXUTILMESESDIAX", 28}, {"NODIAXUTILMESESMESES", "3"}}, "2024-01-26",
       "2024-02-20", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Exec(QStringLiteral("update KIVOATIVIDADES set APARTIRDE='%1 00:00:00', ENCERRASEEM='%2 00:00:00' where ID=1")
             .arg(c.Inicio, c.Fim));
    per->nClientDataSet().Edit();
    per->FieldByName("TIPOPERIODICIDADE").SetAsInteger(c.Tipo);
    for (const auto& [campo, valor] : c.Valores) per->FieldByName(campo).SetValue(valor);
    QString campo;
    EXPECT_EQ(Recusa([&] { per->Gravar(); }, &campo), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(campo, QString::fromLatin1(c.Campo));
    per->Cancelar();
    per->nClientDataSet().CancelUpdates();
  }
}

// A value typed (and refused) under one kind does not stay in the row once the kind changes: only the new kind's
// fields keep a value, on the form and in the table.
TEST_P(CadastroAtividades, TrocaDeTipoLimpaOsCamposDoTipoAnterior) {
  Atividade(1, "Apuração", "2");
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  auto* per = dynamic_cast<TnKivDMKivoAtividadePeriod*>(Detalhe(*dm, "TnKivDMKivoAtividadePeriod"));
  ASSERT_NE(per, nullptr);
  per->nClientDataSet().Edit();
  per->DigitarValor("TIPOPERIODICIDADE", QStringLiteral("1"));
  per->DigitarValor("ACADAXDIASXDIAS", 4);
  EXPECT_EQ(Recusa([&] { per->Gravar(); }), "Quantidade de dias deve ser maior ou igual a 5");
  per->DigitarValor("TIPOPERIODICIDADE", QStringLiteral("3"));
  EXPECT_TRUE(per->FieldByName("ACADAXDIASXDIAS").IsNull());
  per->DigitarValor("DIAXDIAYCADAXMESESDIAX", 10);
  per->DigitarValor("DIAXDIAYCADAXMESESDIAY", 12);
  per->DigitarValor("DIAXDIAYCADAXMESESMES", 1);
  // back to "Todos os dias": nothing of kinds 1 and 3 is kept
  per->DigitarValor("TIPOPERIODICIDADE", QStringLiteral("0"));
  for (const char* c : {"ACADAXDIASXDIAS", "DIAXDIAYCADAXMESESDIAX", "DIAXDIAYCADAXMESESDIAY", "DIAXDIAYCADAXMESESMES",
                        "REPETESECADAXSEMANASXSEM", "REPETESECADAXSEMANASXDIAS"})
    EXPECT_TRUE(per->FieldByName(c).IsNull()) << c;
  ASSERT_TRUE(per->Gravar());
  EXPECT_EQ(Linhas("select TIPOPERIODICIDADE, ACADAXDIASXDIAS, DIAXDIAYCADAXMESESDIAX, REPETESECADAXSEMANASXDIAS "
                   "from KIVOATIVIDADEPERIOD where ATIVIDADEID=1"),
            QStringList{"0|||"});
}

TEST_P(CadastroAtividades, SemEscritorioNaoAbre) {
  Exec("delete from KIVOESCRITORIOSETTING");
  const QString msg = Recusa([&] { Atividades(); });
  EXPECT_TRUE(msg.startsWith("Antes de continuar, por favor configure o escritório")) << msg.toStdString();
  // once the office is set up, the same screen opens, with Saturday among the week days
  Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER) values (1, '1', 1, 5)");
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  QStringList dias;
  for (const TnOpcaoParametro& o : Detalhe(*dm, "TnKivDMKivoAtividadePeriod")->Opcoes("REPETESECADAXSEMANASXDIAS"))
    dias << o.Caption;
  EXPECT_EQ(dias.value(5), QStringLiteral("Sábado"));
  EXPECT_EQ(dm->Detalhes().size(), 4u);
}

TEST_P(CadastroAtividades, ChecklistOrdemENomes) {
  Atividade(1, "Apuração");
  Atividade(2, "Folha");
  Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (1, 1, 'Conferir', 1), "
       "(1, 2, 'Enviar', 2), (1, 3, 'AÇÃO', 7)");
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  TnDMClientDataSet* ck = Detalhe(*dm, "TnKivDMATIVIDADECHECKLIST");
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
  ck->Novo();
  EXPECT_EQ(ck->FieldByName("ORDEM").AsInteger(), 1);  // the first item of an activity
  ck->Cancelar();
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  ck->Novo();
  EXPECT_EQ(ck->FieldByName("ORDEM").AsInteger(), 8);  // after 1, 2 and 7
  // "ação" and "AÇÃO" are one name, stored or pending
  ck->FieldByName("NOME").SetAsString(QStringLiteral("ação"));
  QString campo;
  EXPECT_EQ(Recusa([&] { ck->nClientDataSet().Post(); }, &campo),
            QStringLiteral("Já existe um item com este nome para a atividade"));
  EXPECT_EQ(campo, "NOME");
  ck->FieldByName("NOME").SetAsString(QStringLiteral("Transmitir"));
  ck->nClientDataSet().Post();
  ck->Novo();
  ck->FieldByName("NOME").SetAsString(QStringLiteral("TRANSMITIR"));
  EXPECT_FALSE(Recusa([&] { ck->nClientDataSet().Post(); }).isEmpty());
  ck->Cancelar();
  ASSERT_TRUE(ck->Gravar());
  EXPECT_EQ(Linhas("select ORDEM, NOME from KIVOATIVIDADECHECKLIST where ATIVIDADEID=1 order by ORDEM"),
            (QStringList{"1|Conferir", "2|Enviar", "3|AÇÃO", "4|Transmitir"}));  // kept 1..n by the order manager
  // its own unchanged name passes; the same name under another activity passes
  ASSERT_TRUE(ck->nClientDataSet().Locate("SEQ", {2}));
  ck->nClientDataSet().Edit();
  ck->FieldByName("NOME").SetAsString("Enviar");
  EXPECT_TRUE(ck->Gravar());
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {2}));
  ck->Novo();
  ck->FieldByName("NOME").SetAsString("Enviar");
  EXPECT_TRUE(ck->Gravar());
  EXPECT_EQ(Linhas("select SEQ, ORDEM from KIVOATIVIDADECHECKLIST where ATIVIDADEID=2"), QStringList{"1|1"});
}

TEST_P(CadastroAtividades, ImpostosEscolhidosUmaVez) {
  Atividade(1, "Apuração");
  Exec("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (1, 10, 1)");
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  EXPECT_EQ(TnDMClientDataSetHelper::FindDMDetail(*dm, "TnKivDMAtividadeImposto"), nullptr);  // not one of its pages
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  // opened under an activity, as the framework opens it
  auto* imp = dynamic_cast<TnKivDMAtividadeImposto*>(dm->CriarDetalhe("TnKivDMAtividadeImposto"));
  ASSERT_NE(imp, nullptr);
  ASSERT_NE(imp->ToolButton("Inserir Impostos"), nullptr);
  FForms->Marcar = {10, 20};  // one the activity has, one it has not
  imp->InserirImpostos();
  EXPECT_EQ(FForms->Classes.value(0), "TnDuvDCImposto");
  EXPECT_EQ(Linhas("select CODIGOIMPOSTO, VARIACAOIMPOSTO from KIVOATIVIDADEIMPOSTOS where ATIVIDADEID=1 order by 1"),
            (QStringList{"10|1", "20|1"}));
  EXPECT_EQ(imp->nClientDataSet().RecordCount(), 2);
  FForms->Marcar.clear();  // closed without a choice
  imp->InserirImpostos();
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEIMPOSTOS"), 2);
  // a code out of range is refused on its field
  imp->Novo();
  imp->FieldByName("CODIGOIMPOSTO").SetAsInteger(0);
  imp->FieldByName("VARIACAOIMPOSTO").SetAsInteger(1);
  QString campo;
  EXPECT_EQ(Recusa([&] { imp->nClientDataSet().Post(); }, &campo), QStringLiteral("Código do imposto inválido!"));
  EXPECT_EQ(campo, "CODIGOIMPOSTO");
  imp->Cancelar();
}

TEST_P(CadastroAtividades, ArquivosEscolhidosGravadosEVinculadosJuntos) {
  Atividade(1, "Apuração");
  QTemporaryDir dir;
  QStringList paths;
  for (const char* n : {"guia.pdf", "recibo.txt", "nota.xml"}) {
    paths << dir.filePath(QString::fromLatin1(n));
    Nfixtures::GravarArquivo(paths.last(), QByteArray("conteudo de ") + n);
  }
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  auto* arq = dynamic_cast<TnKivDMAtividadeArq*>(Detalhe(*dm, "TnKivDMAtividadeArq"));
  ASSERT_NE(arq, nullptr);
  EXPECT_FALSE(arq->EdEnabledField("ARQUIVOID"));
  EXPECT_EQ(Recusa([&] { arq->SalvarArquivo(); }), "Selecione um arquivo para salvar em disco");
  // New asks for the files; cancelled, nothing is stored and no row is left
  FDialogos->ResponderArquivos({});
  EXPECT_EQ(Recusa([&] { arq->Novo(); }), "");
  EXPECT_EQ(arq->nClientDataSet().State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(Numero("select count(*) from KIVOARQUIVOS"), 0);
  // three picked: three stored with ascending ids and linked in that order, in one go
  FDialogos->ResponderArquivos(paths);
  EXPECT_EQ(Recusa([&] { arq->Novo(); }), "");  // the new row's silent end: the form shows nothing
  EXPECT_EQ(Linhas("select a.NOME, a.TAMANHO from KIVOATIVIDADEARQ l join KIVOARQUIVOS a on a.ID=l.ARQUIVOID where "
                   "l.ATIVIDADEID=1 order by a.ID"),
            (QStringList{"guia.pdf|20 bytes", "recibo.txt|22 bytes", "nota.xml|20 bytes"}));
  EXPECT_EQ(arq->nClientDataSet().RecordCount(), 3);
  EXPECT_EQ(arq->nClientDataSet().ChangeCount(), 0);
  // a link is never edited: silently
  EXPECT_EQ(Recusa([&] { arq->nClientDataSet().Edit(); }), "");
  EXPECT_EQ(arq->nClientDataSet().State(), TnDataSetState::dsBrowse);
  // a file that cannot be read stores nothing and links nothing
  FDialogos->ResponderArquivos({paths[0], dir.filePath("nao-existe.pdf")});
  EXPECT_FALSE(Recusa([&] { arq->actAdicionarArquivo(); }).isEmpty());
  EXPECT_EQ(Numero("select count(*) from KIVOARQUIVOS"), 3);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEARQ"), 3);
  // saved back to disk
  const QString destino = dir.filePath("copia.pdf");
  arq->nClientDataSet().First();
  FDialogos->ResponderArquivo(destino);
  arq->SalvarArquivo();
  EXPECT_EQ(Nfixtures::LerArquivo(destino), QByteArray("conteudo de guia.pdf"));
  // deleting the only link of a file removes the stored file; one an occurrence also links stays
  const qint64 guia = arq->FieldByName("ARQUIVOID").AsLargeInt();
  arq->nClientDataSet().Next();
  const qint64 recibo = arq->FieldByName("ARQUIVOID").AsLargeInt();
  Exec(QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) values (99, %1)").arg(recibo));
  arq->SetConfirmarExclusao(false);
  arq->nClientDataSet().First();
  ASSERT_TRUE(arq->Excluir());
  ASSERT_TRUE(arq->nClientDataSet().Locate("ARQUIVOID", {recibo}));
  ASSERT_TRUE(arq->Excluir());
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOARQUIVOS where ID=%1").arg(guia)), 0);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOARQUIVOS where ID=%1").arg(recibo)), 1);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEARQ"), 1);
}

// The stored files of an activity follow the stated maximum of an attachment: a pick with one file above it stores
// and links none. A file stored empty is linked, and has nothing to save: the save dialog does not open.
TEST_P(CadastroAtividades, ArquivosAcimaDoMaximoEArquivoVazio) {
  constexpr qint64 kMB = 1024 * 1024;
  TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  cfg.AnexoTamanhoMaximoMB = 1;
  cfg.Salvar();
  Atividade(1, "Apuração");
  QTemporaryDir dir;
  const QString pequeno = dir.filePath("pequeno.txt"), grande = dir.filePath("grande.bin"),
                vazio = dir.filePath("vazio.txt");
  Nfixtures::GravarArquivo(pequeno, "ok");
  Nfixtures::GravarArquivo(grande, QByteArray(kMB + 1, 'x'));
  Nfixtures::GravarArquivo(vazio, QByteArray());
  TnKivDMKIVOATIVIDADES* dm = Atividades();
  ASSERT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
  auto* arq = dynamic_cast<TnKivDMAtividadeArq*>(Detalhe(*dm, "TnKivDMAtividadeArq"));
  ASSERT_NE(arq, nullptr);
  FDialogos->ResponderArquivos({pequeno, grande});
  EXPECT_TRUE(Recusa([&] { arq->actAdicionarArquivo(); }).contains("grande.bin"));
  EXPECT_EQ(Numero("select count(*) from KIVOARQUIVOS"), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEARQ"), 0);
  FDialogos->ResponderArquivos({vazio});
  arq->actAdicionarArquivo();
  ASSERT_EQ(arq->nClientDataSet().RecordCount(), 1);
  const QString destino = dir.filePath("copia.txt");
  FDialogos->ResponderArquivo(destino);
  arq->SalvarArquivo();
  EXPECT_FALSE(QFileInfo::exists(destino));
}

}  // namespace

namespace {

// Two screens add an item to the same activity's checklist at the same moment: both are shown the same next number
// and place, both save, each item with a number and a place of its own; no key is refused.
TEST_P(CadastroAtividades, DuasTelasIncluindoItemNoMesmoChecklistGravamAsDuas) {
  Atividade(1, "Apuração");
  Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (1, 1, 'Conferir', 1), "
       "(1, 2, 'Enviar', 2)");
  std::vector<std::unique_ptr<TnKivDMKIVOATIVIDADES>> telas;
  for (const char* item : {"Revisar", "Arquivar"}) {
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES");
    dm->Configurar();
    EXPECT_TRUE(dm->nClientDataSet().Locate("ID", {1}));
    TnDMClientDataSet* ck = Detalhe(*dm, "TnKivDMATIVIDADECHECKLIST");
    ck->Novo();
    ck->FieldByName("NOME").SetAsString(item);
    EXPECT_EQ(ck->FieldByName("SEQ").AsInteger(), 3);
    telas.push_back(std::move(dm));
  }
  for (auto& dm : telas) EXPECT_TRUE(Detalhe(*dm, "TnKivDMATIVIDADECHECKLIST")->Gravar());
  EXPECT_TRUE(FDialogos->Mensagens().isEmpty()) << FDialogos->Mensagens().join(u'\n').toStdString();
  EXPECT_EQ(Linhas("select SEQ, NOME from KIVOATIVIDADECHECKLIST where ATIVIDADEID=1 order by SEQ"),
            (QStringList{"1|Conferir", "2|Enviar", "3|Revisar", "4|Arquivar"}));
  EXPECT_EQ(Linhas("select ORDEM, NOME from KIVOATIVIDADECHECKLIST where ATIVIDADEID=1 order by ORDEM, SEQ"),
            (QStringList{"1|Conferir", "2|Enviar", "3|Revisar", "4|Arquivar"}));
}

}  // namespace

namespace {

// One desktop on the activities screen, on activity 1: at "novo" starts a checklist item (answers "numero <shown>"),
// at "gravar" saves it (answers "ok <number>" or "erro <message>"); ends at "fim".
int IncluirItemDeChecklistEmOutroProcesso() {
  int falhas = 0;
  {
    TnMesaCatalogo mesa;
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES");
    dm->Configurar();
    dm->nClientDataSet().Locate("ID", {1});
    TnDMClientDataSet* ck = TnDMClientDataSetHelper::FindDMDetail(*dm, "TnKivDMATIVIDADECHECKLIST");
    std::string linha;
    int n = 0;
    while (std::getline(std::cin, linha) && linha != "fim") {
      try {
        if (linha == "novo") {
          ck->Novo();
          ck->FieldByName("NOME").SetAsString(QStringLiteral("%1 %2").arg(qEnvironmentVariable("KIV_TESTE_LADO")).arg(++n));
          std::printf("numero %d\n", ck->FieldByName("SEQ").AsInteger());
        } else if (ck->Gravar()) {
          std::printf("ok %d\n", ck->FieldByName("SEQ").AsInteger());
        } else {
          ++falhas;
          std::printf("erro %s\n", mesa.Dialogos->Mensagens().join(u' ').simplified().toUtf8().constData());
        }
      } catch (const std::exception& e) {
        ++falhas;
        std::printf("erro %s\n", QString::fromUtf8(e.what()).simplified().toUtf8().constData());
      }
      std::fflush(stdout);
    }
    dm.reset();
  }
  return falhas == 0 ? 0 : 1;
}
const TnRegistroProcessoTeste kRegistroChecklist("incluir-item-checklist", IncluirItemDeChecklistEmOutroProcesso);

// Two desktops add an item to the same activity's checklist at the same moment, round after round: both are shown
// the same number, both save, every item with a number of its own. On PostgreSQL the checklist table is held until
// both saves wait on it, so that they write at the same moment; on SQLite each writing transaction holds the whole
// database.
TEST_P(CadastroAtividades, DoisDesktopsIncluindoItensNoMesmoChecklistAoMesmoTempo) {
  Atividade(1, "Apuração");
  Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (1, 1, 'Conferir', 1)");
  const QString aplicacao = QStringLiteral("kivchecklist_%1").arg(QCoreApplication::applicationPid());
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("PGAPPNAME"), aplicacao);
  QProcessEnvironment ambienteA = ambiente, ambienteB = ambiente;
  ambienteA.insert(QStringLiteral("KIV_TESTE_LADO"), QStringLiteral("A"));
  ambienteB.insert(QStringLiteral("KIV_TESTE_LADO"), QStringLiteral("B"));
  auto a = IniciarProcessoTeste(QStringLiteral("incluir-item-checklist"), ambienteA);
  auto b = IniciarProcessoTeste(QStringLiteral("incluir-item-checklist"), ambienteB);
  ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
  const QStringList respostas{QStringLiteral("numero "), QStringLiteral("ok "), QStringLiteral("erro ")};
  QByteArray saidaA, saidaB;
  const auto enviar = [&](const char* ALinha) {
    for (QProcess* p : {a.get(), b.get()}) {
      p->write(ALinha);
      p->waitForBytesWritten(10000);
    }
  };
  constexpr int kRodadas = 3;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    SCOPED_TRACE(rodada);
    enviar("novo\n");
    EXPECT_EQ(RespostaProcessoTeste(*a, saidaA, respostas), RespostaProcessoTeste(*b, saidaB, respostas));
    std::unique_ptr<TnDMConexao> barreira;
    if (EhPG()) {
      barreira = NovaConexao();
      barreira->StartTransaction();
      barreira->ExecuteDirect(QStringLiteral("LOCK TABLE KIVOATIVIDADECHECKLIST IN ACCESS EXCLUSIVE MODE"));
    }
    enviar("gravar\n");
    if (barreira) {
      QElapsedTimer espera;
      espera.start();
      int esperando = 0;
      while ((esperando = SessoesEsperandoTrava(aplicacao)) < 2 && espera.elapsed() < 60000) QThread::msleep(20);
      EXPECT_EQ(esperando, 2) << "os dois desktops não chegaram juntos à gravação";
      barreira->RollBack();
    }
    const QString okA = RespostaProcessoTeste(*a, saidaA, respostas), okB = RespostaProcessoTeste(*b, saidaB, respostas);
    EXPECT_TRUE(okA.startsWith("ok ")) << saidaA.toStdString();
    EXPECT_TRUE(okB.startsWith("ok ")) << saidaB.toStdString();
  }
  enviar("fim\n");
  for (QProcess* p : {a.get(), b.get()}) {
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*p);
    EXPECT_TRUE(fim.Terminou && !fim.Caiu) << fim.Saida.toStdString();
    EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
  }
  EXPECT_EQ(Nfixtures::Coluna("select SEQ from KIVOATIVIDADECHECKLIST where ATIVIDADEID=1 order by SEQ"),
            (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
