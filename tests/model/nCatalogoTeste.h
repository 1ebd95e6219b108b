/*
 * Builds a small task schema in the database, fills it with sample rows and declares the data
 * modules that edit them. The modules find each other by class-name strings, so the definitions
 * returned by Classes() have to be known to the program before the task module creates its details
 * or opens a look-up. CriarTabelas comes first, then CriarExemplo when rows are wanted, then the
 * modules. In the task module nearly all behaviour turns on TIPO: a change of value, a scroll and
 * the end of the configuration all lead to AplicarTipo, which sets the fields and the visible
 * page.
 */
#pragma once
// A fixture screen declared as a catalogue screen is: a task (TAREFA) with a kind whose fields lie on a page of their
// own (tab headers hidden), week days and months as check lists, a person picked through a look-up with its name
// beside the code, a yes/no, a "Duplicar" button enabled only while there are tasks, and four details on one page
// control: items numbered within the task ("SEQ"), notes, taxes picked as code and variation together, and people.
// It takes part in company-copy editing ("config") and batch alteration ("lote") through the catalogue's shared
// layer. Shared by the data-module tests and the screen tests.
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nPerModulos_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivModels_U.h"

#include <QStringList>
#include <vector>

namespace Ncatalogoteste {

// Expects a database without these tables, as plain CREATE statements fail on a name that exists.
// Only TAREFA and TAREFANOTA get a sequence; the other task tables are keyed by the task plus a
// number, a tax or a person.
inline void CriarTabelas() {
  // No foreign keys are declared, so a detail row is tied to its task by the value of TAREFAID
  // alone. The unique index refuses a repeated item name within one task, while two tasks may each
  // have an item of the same name.
  const QStringList ddl = {
      "CREATE TABLE TSTPESSOA (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL)",
      "CREATE TABLE TSTIMPOSTO (CODIGO INTEGER NOT NULL, VARIACAO SMALLINT NOT NULL, DESCR VARCHAR(60) NOT NULL, "
      "PRIMARY KEY (CODIGO, VARIACAO))",
      "CREATE TABLE TAREFA (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, TIPO INTEGER NOT NULL, "
      "INTERVALO INTEGER, DIASSEMANA VARCHAR(50), DIAMES INTEGER, MESES VARCHAR(50), ATIVO CHAR(1) NOT NULL, "
      "PESSOAID BIGINT, MINUTOS INTEGER NOT NULL, OWNERID BIGINT)",
      "CREATE TABLE TAREFAITEM (TAREFAID BIGINT NOT NULL, SEQ INTEGER NOT NULL, NOME VARCHAR(60) NOT NULL, "
      "PRIMARY KEY (TAREFAID, SEQ))",
      "CREATE UNIQUE INDEX TAREFAITEM_NOME ON TAREFAITEM (TAREFAID, NOME)",
      "CREATE TABLE TAREFANOTA (ID BIGINT NOT NULL PRIMARY KEY, TAREFAID BIGINT NOT NULL, TEXTO VARCHAR(200) NOT NULL)",
      "CREATE TABLE TAREFAIMPOSTO (TAREFAID BIGINT NOT NULL, CODIGO INTEGER NOT NULL, VARIACAO SMALLINT NOT NULL, "
      "PRIMARY KEY (TAREFAID, CODIGO, VARIACAO))",
      "CREATE TABLE TAREFAPESSOA (TAREFAID BIGINT NOT NULL, PESSOAID BIGINT NOT NULL, PRIMARY KEY (TAREFAID, PESSOAID))",
  };
  for (const QString& c : ddl) Nutildb::ExecutarSQLDireto(c);
  Nutilsequence::CriarSequence(QStringLiteral("GLTAREFA"));
  Nutilsequence::CriarSequence(QStringLiteral("GLTAREFANOTA"));
}

// The sample rows: two people, two taxes with two variations of one, one task of each of two kinds with an item,
// and a company copy of the first.
inline void CriarExemplo() {
  // Task 1 is weekly (TIPO 2) on days '1;3', which the check list shows as Segunda and Quarta;
  // task 2 runs every 7 days and is inactive. Task 3 has OWNERID 1, so the task module's "ownerid
  // is null" leaves it out and the screen lists two tasks.
  const QStringList dml = {
      "INSERT INTO TSTPESSOA (ID, NOME) VALUES (1, 'Ana'), (2, 'Bruno')",
      "INSERT INTO TSTIMPOSTO (CODIGO, VARIACAO, DESCR) VALUES (10, 0, 'ICMS'), (10, 1, 'ICMS ST'), (20, 0, 'ISS')",
      "INSERT INTO TAREFA (ID, NOME, TIPO, INTERVALO, DIASSEMANA, ATIVO, PESSOAID, MINUTOS) VALUES "
      "(1, 'Apuração', 2, NULL, '1;3', '1', 1, 30), (2, 'Folha', 1, 7, NULL, '0', NULL, 0)",
      "INSERT INTO TAREFA (ID, NOME, TIPO, ATIVO, MINUTOS, OWNERID) VALUES (3, 'Apuração da filial', 0, '1', 0, 1)",
      "INSERT INTO TAREFAITEM (TAREFAID, SEQ, NOME) VALUES (1, 1, 'Conferir notas')",
  };
  for (const QString& c : dml) Nutildb::ExecutarSQLDireto(c);
  // One call for each task row inserted above with a literal id. A fourth row would need a fourth
  // call, or the first task created by a test would take an id already in use and break the
  // primary key.
  Nutilsequence::PegarProximaSequence(QStringLiteral("GLTAREFA"));  // 1 to 3 are taken
  Nutilsequence::PegarProximaSequence(QStringLiteral("GLTAREFA"));
  Nutilsequence::PegarProximaSequence(QStringLiteral("GLTAREFA"));
}

// The office's setting that the week days follow (Saturday a working day).
inline bool& SabadoUtil() {
  // Being a static inside an inline function, it is one flag for the whole test program, handed
  // out by reference so that a test can set it. The value outlasts the test, so whoever turns it
  // on has to turn it off again.
  static bool s = false;
  return s;
}

class TnConPessoaTeste : public TnDMClientDataSet {
public:
  TnConPessoaTeste() {
    // The table is selected without an alias because SoPessoasNovas adds a condition that names
    // TSTPESSOA.ID.
    DefinirModulo({.CommandText = "select ID, NOME from TSTPESSOA order by ID",
                   .Caption = "Pessoas",
                   .TipoForm = TnTipoForm::ntfConGrid,
                   .LogChanges = false});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código"});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome"});
  }
  int PegarTipoObjeto() const override { return 2; }
};

class TnConImpostoTeste : public TnDMClientDataSet {
public:
  TnConImpostoTeste() {
    DefinirModulo({.CommandText = "select CODIGO, VARIACAO, DESCR from TSTIMPOSTO order by CODIGO, VARIACAO",
                   .Caption = "Impostos do cadastro",
                   .TipoForm = TnTipoForm::ntfConGrid,
                   .LogChanges = false});
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Imposto"});
    AddCampo({.FieldName = "VARIACAO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Variação"});
    AddCampo({.FieldName = "DESCR", .Size = 60, .DisplayLabel = "Descrição"});
  }
  int PegarTipoObjeto() const override { return 2; }
  // The code alone does not identify a tax: in the sample rows code 10 is both 'ICMS' (variation
  // 0) and 'ICMS ST' (variation 1).
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO;VARIACAO"); }
};

// Items of a task, numbered within it.
class TnCadTarefaItemTeste : public TnDMClientDataSet {
public:
  TnCadTarefaItemTeste() {
    DefinirModulo({.CommandText = "select TAREFAID, SEQ, NOME from TAREFAITEM order by TAREFAID, SEQ",
                   .Caption = "Itens",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "TAREFAID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false});
    // Read-only because the number is given within the task and not typed; it is half of the
    // primary key.
    AddCampo({.FieldName = "SEQ", .Tipo = TnTipoCampoCad::Integer, .Required = true, .ReadOnly = true,
              .Definicao = {.Dicionario = "SEQ"}});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Item", .Required = true});
    // An empty string means the value is accepted. Spaces at the ends do not count: " ab " has two
    // letters left and is refused, "abc" passes. The trimming is for the count only and does not
    // change the field.
    AddValidacao("NOME", [this] {
      return FieldByName("NOME").AsString().trimmed().size() < 3 ? QStringLiteral("O item precisa de ao menos três letras.")
                                                                 : QString();
    });
    // Nothing in this module searches for a repeated name; the refusal comes from the unique index
    // on TAREFAID and NOME, and this is the text that goes with it.
    TnKivErrorHandler(*this, QStringLiteral("Este item já existe na tarefa."));
  }
  // SEQ starts over in each task, so it identifies an item only together with TAREFAID.
  QString ChavePrimaria() const override { return QStringLiteral("TAREFAID;SEQ"); }
  // The detail's side of the link to the task. The master's side is the "ID" passed to
  // CriarDetalhe, and the two lists have to correspond.
  QString GetDetailKeys() const override { return QStringLiteral("TAREFAID"); }
};

class TnCadTarefaNotaTeste : public TnDMClientDataSet {
public:
  TnCadTarefaNotaTeste() {
    DefinirModulo({.CommandText = "select ID, TAREFAID, TEXTO from TAREFANOTA order by ID",
                   .Caption = "Notas",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    // Unlike the other details, a note has an id of its own, drawn from GLTAREFANOTA, so TAREFAID
    // is here only the link to the task and no part of the key.
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
              .Definicao = {.NomeSequence = "GLTAREFANOTA", .AutoIncrementar = true}});
    AddCampo({.FieldName = "TAREFAID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false});
    AddCampo({.FieldName = "TEXTO", .Size = 200, .DisplayLabel = "Nota", .Required = true,
              .Definicao = {.TipoControle = TnTipoControle::ntcMemo}});
  }
  QString GetDetailKeys() const override { return QStringLiteral("TAREFAID"); }
};

// Taxes: one pick fills the code and its variation.
class TnCadTarefaImpostoTeste : public TnDMClientDataSet {
public:
  TnCadTarefaImpostoTeste() {
    DefinirModulo({.CommandText = "select TAREFAID, CODIGO, VARIACAO from TAREFAIMPOSTO order by TAREFAID, CODIGO",
                   .Caption = "Impostos",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "TAREFAID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false});
    // The two key lists are paired by position, so they need the same fields in the same order.
    // Picking 'ICMS ST' writes 10 to CODIGO and 1 to VARIACAO, and DESCR supplies the text shown.
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Imposto", .Required = true,
              .Definicao = {.LinkKeyFields = "CODIGO;VARIACAO",
                            .LinkLookupCadastro = "TnConImpostoTeste",
                            .LinkLookupKeyFields = "CODIGO;VARIACAO",
                            .LinkLookupResultField = "DESCR"}});
    AddCampo({.FieldName = "VARIACAO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Variação",
              .Required = true});
  }
  // With the variation in the key, a task may hold 10/0 and 10/1 side by side, but not 10/0 twice.
  QString ChavePrimaria() const override { return QStringLiteral("TAREFAID;CODIGO;VARIACAO"); }
  QString GetDetailKeys() const override { return QStringLiteral("TAREFAID"); }
};

class TnCadTarefaPessoaTeste : public TnDMClientDataSet {
public:
  TnCadTarefaPessoaTeste() {
    DefinirModulo({.CommandText = "select TAREFAID, PESSOAID from TAREFAPESSOA order by TAREFAID, PESSOAID",
                   .Caption = "Pessoas",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "TAREFAID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false});
    // The hook runs before the look-up is used and receives the look-up's own module, which
    // SoPessoasNovas then narrows for the current task.
    AddCampo({.FieldName = "PESSOAID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Pessoa", .Required = true,
              .Definicao = {.LinkLookupCadastro = "TnConPessoaTeste",
                            .LinkLookupResultField = "NOME",
                            .AntesLookUp = [this](TnDMClientDataSet& ALookUp) { SoPessoasNovas(ALookUp); }}});
  }
  QString ChavePrimaria() const override { return QStringLiteral("TAREFAID;PESSOAID"); }
  // The look-up offers only the people the task does not have yet.
  void SoPessoasNovas(TnDMClientDataSet& ALookUp) {
    const TnField& tarefa = FieldByName("TAREFAID");
    // Without a task there is nothing to compare with, and the look-up is left as it was.
    if (tarefa.IsNull()) return;
    // The condition is evaluated in the database, against the rows already written to
    // TAREFAPESSOA. If task 1 has Ana (1) there, only Bruno (2) is offered.
    ALookUp.FetchRegistros(QStringLiteral("not exists (select 1 from TAREFAPESSOA tp where tp.PESSOAID = TSTPESSOA.ID "
                                          "and tp.TAREFAID = %1)")
                               .arg(Nutil::ValorParaSQL(tarefa.Value(), tarefa.DataType())));
  }
  QString GetDetailKeys() const override { return QStringLiteral("TAREFAID"); }
};

// The task: the page of its kind, the first field of the kind focused when the kind is left.
class TnCadTarefaTeste : public TnKivDMCatalogo<TnKivConfiguracaoCatalogo, TnKivHabilitacaoCatalogo,
                                                TnKivAlteracaoLoteCatalogo> {
public:
  TnCadTarefaTeste() {
    // The filter on ownerid keeps company copies out of the list. A task inserted by other means
    // appears here only if its OWNERID is null, which Duplicar relies on.
    DefinirModulo({.CommandText = "select ID, NOME, TIPO, INTERVALO, DIASSEMANA, DIAMES, MESES, ATIVO, PESSOAID, "
                                  "MINUTOS, OWNERID from TAREFA where ownerid is null order by ID",
                   .Caption = "Tarefas",
                   .TipoForm = TnTipoForm::ntfCadPage,
                   .Indexs = "ID"});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
              .ReadOnly = true, .Definicao = {.DadoEscala = 14, .NomeSequence = "GLTAREFA", .AutoIncrementar = true}});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome", .Required = true,
              .Definicao = {.CaptionSeparador = "Identificação"}});
    // the name first: "the first failure wins"
    AddValidacao("NOME", [this] { return NomeRepetido() ? QStringLiteral("Já existe tarefa com este nome.") : QString(); });
    // The numbers after "=" are what is stored, and CamposDoTipo and the page test in AplicarTipo
    // depend on them: 1, 2 and 3 are the kinds with a page. The default 0 lets a new task start
    // with no further field required.
    AddCampo({.FieldName = "TIPO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Tipo", .Required = true,
              .DefaultExpression = 0,
              .Definicao = {.NomesValores = "Todos os dias=0\nIntervalo de dias=1\nSemanal=2\nMensal=3",
                            .CaptionSeparador = "Periodicidade",
                            .OnChange = [this](TnField&) { AplicarTipo(); },
                            .OnExit = [this] { SairTipo(); }}});
    // The pages are first named in the order Intervalo, Semanal, Mensal, the order of kinds 1, 2
    // and 3. AplicarTipo matches page to kind by position, so a new page placed between them would
    // shift the others.
    AddCampo({.FieldName = "INTERVALO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "A cada (dias)",
              .Definicao = {.NomePage = "Intervalo"}});
    // No list of values here: it depends on the office's setting and is given in AntesConfigurar.
    // The chosen values are kept as text joined by semicolons, as in '1;3'.
    AddCampo({.FieldName = "DIASSEMANA", .Size = 50, .DisplayLabel = "Dias da Semana",
              .Definicao = {.TipoControle = TnTipoControle::ntcCheckListBox, .NomePage = "Semanal"}});
    AddCampo({.FieldName = "DIAMES", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Dia",
              .Definicao = {.NomePage = "Mensal"}});
    // With all twelve months chosen the text "1;2;...;12" takes 15 digits and 11 separators, 26
    // characters, well within the 50 of the column.
    AddCampo({.FieldName = "MESES", .Size = 50, .DisplayLabel = "Meses",
              .Definicao = {.NomesValores = "Janeiro=1\nFevereiro=2\nMarço=3\nAbril=4\nMaio=5\nJunho=6\nJulho=7\n"
                                            "Agosto=8\nSetembro=9\nOutubro=10\nNovembro=11\nDezembro=12",
                            .TipoControle = TnTipoControle::ntcCheckListBox,
                            .NomePage = "Mensal"}});
    AddCampo({.FieldName = "ATIVO", .Tipo = TnTipoCampoCad::FixedChar, .Size = 1, .DisplayLabel = "Ativa",
              .Required = true, .DefaultExpression = "1",
              .Definicao = {.Dicionario = "DICSIMNAO", .CaptionSeparador = "Execução"}});
    AddCampo({.FieldName = "PESSOAID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Responsável",
              .Definicao = {.LinkLookupCadastro = "TnConPessoaTeste", .LinkLookupResultField = "NOME"}});
    // The column does not take nulls, so the default 0 spares a new task from failing on it, and
    // it lies within the range of 0 to 59.
    AddCampo({.FieldName = "MINUTOS", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Minutos", .Required = true,
              .DefaultExpression = 0, .MinValue = 0, .MaxValue = 59, .ConstraintErrorMessage = "Valor inválido"});
    AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .Visible = false});
  }

  // SabadoUtil() is read when this hook runs, so a test has to set it before the module is
  // configured; a later change does not reach a list already built.
  void AntesConfigurar() override {
    // the week days follow the office: Saturday only when it is a working day
    SetNomesValores("DIASSEMANA", QStringLiteral("Segunda=1;Terça=2;Quarta=3;Quinta=4;Sexta=5") +
                                      (SabadoUtil() ? QStringLiteral(";Sábado=6") : QString()));
  }
  void DepoisConfigurar() override {
    // With no headers to click, the page shown is decided by TIPO through AplicarTipo.
    SetAbasVisiveis(false);
    TnPageControlCadastro* pc = CriarPageControl(QStringLiteral("pgcTarefa"), 260);
    // Each detail is created from its class name and tied to the task's ID. FindDMDetail and the
    // batch alteration look up the items by the same name, so a renamed class has to be changed in
    // those places and in Classes().
    for (const char* d : {"TnCadTarefaItemTeste", "TnCadTarefaNotaTeste", "TnCadTarefaImpostoTeste",
                          "TnCadTarefaPessoaTeste"})
      CriarDetalhe(QString::fromLatin1(d), QStringLiteral("ID"), pc);
    CriarToolButton(
        {.Caption = "Duplicar", .Hint = "Duplicar a tarefa", .Atalho = "Ctrl+Shift+D", .Acao = [this] { Duplicar(); },
         .ComLinhas = true});
    // Scrolls that came before the configuration ended were ignored by the handler below, so the
    // state for the current task is set here once.
    AplicarTipo();
  }
  void nClientDataSetAfterScroll(TnClientDataSet&) override {
    // The dataset may scroll while fields and pages are still being set up, and AplicarTipo needs
    // both.
    if (Configurado()) AplicarTipo();
  }

  // The fields of a kind: on its page, enabled and required; the others disabled and optional.
  static QStringList CamposDoTipo(int ATipo) {
    // The first name of each list is the one SairTipo focuses, so DIAMES stands before MESES. Kind
    // 0 and any unknown number give an empty list: no field required and no page shown.
    switch (ATipo) {
    case 1: return {"INTERVALO"};
    case 2: return {"DIASSEMANA"};
    case 3: return {"DIAMES", "MESES"};
    default: return {};
    }
  }
  // Works out everything from the current TIPO and keeps no memory of the previous one, so it can
  // be called any number of times and from any of the hooks with the same result.
  void AplicarTipo() {
    const TnClientDataSet& c = nClientDataSet();
    // A closed or empty dataset has no record to read TIPO from and is treated as kind 0.
    const int tipo = c.Active() && !c.IsEmpty() ? FieldByName("TIPO").AsInteger() : 0;
    const QStringList campos = CamposDoTipo(tipo);
    // All four fields are visited, not just those of the kind, so that the previous kind lets go
    // of its own: from 2 to 3, DIASSEMANA becomes optional and disabled while DIAMES and MESES
    // become required and enabled.
    for (const QString f : {"INTERVALO", "DIASSEMANA", "DIAMES", "MESES"}) {
      EdRequiredField(f, campos.contains(f));
      EdEnabledFieldVerificarInterface(f, campos.contains(f));
    }
    const QStringList paginas = Paginas();
    // Pages count from 0 and kinds with a page from 1: for TIPO 2 only index 1, Semanal, is shown.
    // TIPO 0 matches no index and hides them all.
    for (int i = 0; i < paginas.size(); ++i) SetPaginaVisivel(paginas[i], tipo == i + 1);
  }
  void SairTipo() {
    // For kind 0 the list is empty and the focus goes on in its usual way.
    const QStringList campos = CamposDoTipo(FieldByName("TIPO").AsInteger());
    if (!campos.isEmpty()) EdFocusedField(campos.first());
  }
  // Copies the row as it stands in the database, under a new id, without its items, notes, taxes
  // or people. OWNERID is not among the columns, so the copy is null there and shows up in the
  // list.
  void Duplicar() {
    const qint64 id = Nutilsequence::PegarProximaSequence(QStringLiteral("GLTAREFA"));
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO TAREFA (ID, NOME, TIPO, INTERVALO, DIASSEMANA, DIAMES, MESES, "
                                              "ATIVO, PESSOAID, MINUTOS) SELECT %1, NOME || ' (cópia)', TIPO, "
                                              "INTERVALO, DIASSEMANA, DIAMES, MESES, ATIVO, PESSOAID, MINUTOS FROM "
                                              "TAREFA WHERE ID = %2")
                                   .arg(id)
                                   .arg(FieldByName("ID").AsLargeInt()));
    // The row was inserted behind the dataset's back, so it has to be read again before Locate can
    // find the new id and leave the user on the copy.
    Refresh();
    nClientDataSet().Locate("ID", {id});
  }

  // The first entry ties a datum to a field of the task, the second to a whole detail, by its
  // class name.
  QStringList GetNomesDadosAlteraveis() override {
    return {QStringLiteral("dado=Nome;fieldcds=NOME"), QStringLiteral("dado=Itens;label=Itens;detalhe=TnCadTarefaItemTeste")};
  }
  // The task as an activity: its name and its items as the checklist.
  TnKivObjetoAlteracao GetObjetoParaAlteracao(const QStringList&) override {
    auto a = std::make_unique<TnKivAtividade>();
    a->Id = FieldByName("ID").AsLargeInt();
    a->Nome = FieldByName("NOME").AsString();
    // Relies on DepoisConfigurar having created the detail, as the result is used without a test
    // for null.
    TnClientDataSet& itens = FindDMDetail(QStringLiteral("TnCadTarefaItemTeste"))->nClientDataSet();
    // Walks the detail's own dataset, not a copy, so its cursor moves. For sample task 1 the list
    // gets one entry, "Conferir notas" with number 1.
    for (itens.First(); !itens.Eof(); itens.Next())
      a->Checklists.push_back({0, itens.FieldByName("NOME").AsString(), itens.FieldByName("SEQ").AsInteger()});
    // Leaves the items on the first row instead of past the end; the row that was current before
    // the loop is not restored.
    itens.First();
    return a;
  }

protected:
  // When the shared layer applies its enabling rules, those of the kind go through the same
  // method, so the two cannot drift apart.
  void AplicarRegrasHabilitacao() override { AplicarTipo(); }

private:
  bool NomeRepetido() {
    // Both sides are in capitals, so "folha" clashes with 'Folha'. The task's own id is excluded,
    // or saving it again would clash with itself; a task without an id yet has nothing to exclude.
    // There is no filter on OWNERID, so names of company copies count too.
    const QString cond = QStringLiteral("{UCASE(NOME)} = ") +
                         Nutil::ValorParaSQL(FieldByName("NOME").AsString().toUpper(), TnFieldType::ftString) +
                         (FieldByName("ID").IsNull() ? QString()
                                                     : QStringLiteral(" and ID <> ") + FieldByName("ID").AsString());
    // Asks for the constant 1 and not for a column, so a valid value means that a row was found,
    // whatever the row contains.
    return Nutildb::PegarValorCampo(QStringLiteral("TAREFA"), QStringLiteral("1"), cond).isValid();
  }
};

// The strings have to equal the names used in CriarDetalhe, LinkLookupCadastro and FindDMDetail.
// The task stays first, as ClassesComMenu takes the front element.
inline std::vector<Nutilform::TnDefinicaoClasse> Classes() {
  return {Nutilform::DefinirClasse<TnCadTarefaTeste>(QStringLiteral("TnCadTarefaTeste")),
          Nutilform::DefinirClasse<TnCadTarefaItemTeste>(QStringLiteral("TnCadTarefaItemTeste")),
          Nutilform::DefinirClasse<TnCadTarefaNotaTeste>(QStringLiteral("TnCadTarefaNotaTeste")),
          Nutilform::DefinirClasse<TnCadTarefaImpostoTeste>(QStringLiteral("TnCadTarefaImpostoTeste")),
          Nutilform::DefinirClasse<TnCadTarefaPessoaTeste>(QStringLiteral("TnCadTarefaPessoaTeste")),
          Nutilform::DefinirClasse<TnConPessoaTeste>(QStringLiteral("TnConPessoaTeste")),
          Nutilform::DefinirClasse<TnConImpostoTeste>(QStringLiteral("TnConImpostoTeste"))};
}

// A menu entry of the tests ("01 Cadastros\90 Testes"), as a screen test gives its classes before the program
// builds its menu.
inline Nutilform::TnGeradorActions MenuTeste(const QString& ACaption, int AOrdem) {
  // Captures by value because the function returned is called after MenuTeste has ended, when a
  // reference to the caption could be dangling.
  return [ACaption, AOrdem](TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString& n) {
    TnBlocoAction b;
    b.Modulos = TnPerModulos{15};
    b.Categoria = QStringLiteral("01 Cadastros\\90 Testes");
    b.Caption = ACaption;
    b.Ordem = AOrdem;
    Nutilform::AdicionarActionBloco(l, e, m, n, b);
  };
}

// The same with the task's menu entry ("Tarefas").
inline std::vector<Nutilform::TnDefinicaoClasse> ClassesComMenu() {
  std::vector<Nutilform::TnDefinicaoClasse> r = Classes();
  // Only the front definition, the task, gets a menu entry; the details and look-ups are reached
  // through it.
  r.front().GerarPrincAction = MenuTeste(QStringLiteral("Tarefas"), 10);
  return r;
}

}  // namespace Ncatalogoteste
