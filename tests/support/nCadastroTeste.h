/*
 * Declares small modules whose constructors give each its query, columns and lookups, and creates
 * the tables those queries read. Modules refer to one another by class name as text, for details,
 * lookups, pickers and paired screens, so the list built by Classes() has to hold the names they
 * use. The tables must exist before a module reads them, and the permission tables before their
 * sample groups. The master's hooks write to one list shared by the whole process.
 */
#pragma once
// Fixture registration modules over small tables of their own: a page master (CADM) with a grid detail (CADD) and a
// sub-detail (CADS), and a grid with an order column (CADO). Shared by the data-module tests and the screen tests.
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nPerModulos_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"

#include <QStringList>
#include <vector>

namespace Ncadastroteste {

// Plain CREATE statements, so the database must not have these tables yet. No foreign key is
// declared: MESTREID and DETALHEID tie the rows together only through the modules' detail keys.
inline void CriarTabelas() {
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "CREATE TABLE CADM (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, CODIGO INTEGER, "
      "ATIVO CHAR(1) DEFAULT '1' NOT NULL, OBS VARCHAR(200), PAIID BIGINT, OWNERID BIGINT)"));
  // A repeated CODIGO is refused by the database, since the master module declares only a range
  // for that field. Two records with number 5 each pass the range, and the second fails when it is
  // written.
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE UNIQUE INDEX CADM_CODIGO ON CADM (CODIGO)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "CREATE TABLE CADD (ID BIGINT NOT NULL PRIMARY KEY, MESTREID BIGINT NOT NULL, DESCR VARCHAR(60) NOT NULL)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "CREATE TABLE CADS (ID BIGINT NOT NULL PRIMARY KEY, DETALHEID BIGINT NOT NULL, TEXTO VARCHAR(60))"));
  // The order column refuses 1000 and more: a stray "largest number" never reaches the table.
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "CREATE TABLE CADO (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, "
      "ORDEM INTEGER NOT NULL CHECK (ORDEM > 0 AND ORDEM < 1000 AND ORDEM <> 13))"));
  Nutilsequence::CriarSequence(QStringLiteral("GLCADM"));
  // Items and sub-items both name GLCADD, so they draw from one counter: an ID handed to an item
  // is not handed to a sub-item, and either table can show gaps. CADO has no sequence, and its
  // module asks for the ID instead.
  Nutilsequence::CriarSequence(QStringLiteral("GLCADD"));
}

// What the hooks saw, for the tests.
struct TnRegistroHooks {
  // One line for each hook call, in call order, such as "antes 1 Ana" for a record of kind 1 named
  // Ana. Nothing here empties the list, so a test that compares all of it has to clear it first.
  QStringList Eventos;
};
// The static inside an inline function is a single object for every source file that includes this
// header, so the module writes and the test reads the same list. It lives until the process ends,
// across tests.
inline TnRegistroHooks& Hooks() {
  static TnRegistroHooks r;
  return r;
}

// The last level of the chain: it creates no detail of its own.
class TnCadSubTeste : public TnDMClientDataSet {
public:
  TnCadSubTeste() {
    DefinirModulo({.CommandText = "select ID, DETALHEID, TEXTO from CADS order by ID",
                   .Caption = "Sub",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
              .Definicao = {.NomeSequence = "GLCADD", .AutoIncrementar = true}});
    // Hidden because it is the link to the owning item, not something to type. It still has to be
    // in the query and in the fields, as GetDetailKeys names it.
    AddCampo({.FieldName = "DETALHEID", .Tipo = TnTipoCampoCad::LargeInt, .Visible = false});
    AddCampo({.FieldName = "TEXTO", .Size = 60, .DisplayLabel = "Texto"});
  }
  QString GetDetailKeys() const override { return QStringLiteral("DETALHEID"); }
};

class TnCadDetalheTeste : public TnDMClientDataSet {
public:
  TnCadDetalheTeste() {
    // MESTREID is selected though it is not shown: the detail key can only work on a column that
    // the query brings.
    DefinirModulo({.CommandText = "select ID, MESTREID, DESCR from CADD order by ID",
                   .Caption = "Itens",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
              .Definicao = {.NomeSequence = "GLCADD", .AutoIncrementar = true}});
    AddCampo({.FieldName = "MESTREID", .Tipo = TnTipoCampoCad::LargeInt, .Visible = false});
    AddCampo({.FieldName = "DESCR", .Size = 60, .DisplayLabel = "Descrição", .Required = true});
  }
  QString GetDetailKeys() const override { return QStringLiteral("MESTREID"); }
  // Each level creates only its direct child, so the master names the items and the items name
  // this one. The text must match a name given in Classes(), which the compiler does not check.
  void DepoisConfigurar() override { CriarDetalhe(QStringLiteral("TnCadSubTeste")); }
};

class TnCadMestreTeste : public TnDMClientDataSet {
public:
  TnCadMestreTeste() {
    // OWNERID exists in the table but is not read here. The consultation named in CadCons names
    // this module back, so renaming either class means changing both texts.
    DefinirModulo({.CommandText = "select ID, NOME, CODIGO, ATIVO, OBS, PAIID from CADM order by ID",
                   .Caption = "Cadastro de Teste",
                   .TipoForm = TnTipoForm::ntfCadPage,
                   .CadCons = "TnConCadTeste"});
    // Read-only because the value comes from the GLCADM sequence. The field is also required, so a
    // record cannot do without that number.
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
              .ReadOnly = true, .Definicao = {.DadoEscala = 14, .NomeSequence = "GLCADM", .AutoIncrementar = true}});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome", .Required = true,
              .Definicao = {.NomePage = "Geral"}});
    // Both limits belong to the range: 1 and 999 pass, 0 and 1000 bring the message. The field is
    // not required and the column takes null, so a record may have no number.
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Número", .MinValue = 1,
              .MaxValue = 999, .ConstraintErrorMessage = "O número deve estar entre 1 e 999.",
              .Definicao = {.NomePage = "Geral"}});
    // Repeats the column's own default of '1'. The database applies its default only when an
    // INSERT leaves the column out, so the field needs a value of its own when it is sent.
    AddCampo({.FieldName = "ATIVO", .Tipo = TnTipoCampoCad::FixedChar, .Size = 1, .DisplayLabel = "Ativo",
              .Required = true, .DefaultExpression = "1",
              .Definicao = {.Dicionario = "DICSIMNAO", .NomePage = "Geral"}});
    AddCampo({.FieldName = "OBS", .Size = 200, .DisplayLabel = "Observação",
              .Definicao = {.TipoControle = TnTipoControle::ntcMemo, .CaptionSeparador = "Outros",
                            .NomePage = "Complemento"}});
    // The lookup reads CADM too, so a record's principal is a row of the same table. It is
    // optional: a record without one keeps null.
    AddCampo({.FieldName = "PAIID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Principal",
              .Definicao = {.LinkLookupCadastro = "TnConCadTeste", .LinkLookupKeyFields = "ID",
                            .TipoControle = TnTipoControle::ntcLinkEdit, .NomePage = "Complemento"}});
  }
  void DepoisConfigurar() override { CriarDetalhe(QStringLiteral("TnCadDetalheTeste")); }
  // The name is trimmed and compared without regard to case, so " Proibido " is refused while
  // "proibido 2" passes. The exception carries the field name, which ties the message to NOME.
  void ValidarDado() override {
    if (FieldByName("NOME").AsString().trimmed().compare("proibido", Qt::CaseInsensitive) == 0)
      throw EnField("NOME", "Este nome não pode ser usado.");
  }
  // Only observes: AApplied is left as it came, so the hook does not claim to have written the
  // record itself.
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override {
    (void)AApplied;
    // The name is filled in last, so a name that contains a percent sign and a digit is not taken
    // for a place still to fill.
    Hooks().Eventos << QStringLiteral("antes %1 %2").arg(static_cast<int>(AKind)).arg(ADataSet.FieldByName("NOME").AsString());
  }
  // Writes to the same list as the hook before the update, so a test can read how the two calls
  // interleave over several records.
  void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) override {
    Hooks().Eventos << QStringLiteral("depois %1 %2").arg(static_cast<int>(AKind)).arg(ADataSet.FieldByName("NOME").AsString());
  }
};

// The consultation paired with the master.
class TnConCadTeste : public TnDMClientDataSet {
public:
  TnConCadTeste() {
    DefinirModulo({.CommandText = "select ID, NOME from CADM order by ID",
                   .Caption = "Consulta de Teste",
                   .TipoForm = TnTipoForm::ntfConGrid,
                   .CadCons = "TnCadMestreTeste",
                   .LogChanges = false});
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código"});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome"});
  }
  // The three consultations here return 2, while the modules that edit keep the base class's
  // answer.
  int PegarTipoObjeto() const override { return 2; }
};

// A grid whose rows carry an order column.
class TnCadOrdemTeste : public TnDMClientDataSet {
public:
  TnCadOrdemTeste() {
    // The rows are read by ORDEM and the index names the same column, so both orders agree.
    DefinirModulo({.CommandText = "select ID, NOME, ORDEM from CADO order by ORDEM",
                   .Caption = "Ordem de Teste",
                   .TipoForm = TnTipoForm::ntfCadGrid,
                   .Indexs = "ORDEM"});
    // No automatic number is declared, so whoever inserts a row must supply the ID.
    AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome", .Required = true});
    // The field declares no range, so the table's CHECK is what refuses a bad order. Values 12 and
    // 14 are stored, while 0, 13 and 1000 pass the required test and fail in the database.
    AddCampo({.FieldName = "ORDEM", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Ordem", .Required = true});
  }
};

// ---- a permission group, as the catalogue's screens of that kind are declared -------------------------------------
// A group (code: the highest plus one) with its users and its establishments (company and establishment, a pair
// looked up together), each detail showing the names beside the codes (read in the same statement), a picker each,
// the details' rows going with a deleted group (and the notes that only an establishment row owns), and a button
// enabled while there are groups.

inline void CriarTabelasPermissao() {
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADU (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADE (EMPRESA INTEGER NOT NULL, FILIAL INTEGER NOT NULL, "
                                            "NOME VARCHAR(60) NOT NULL, PRIMARY KEY (EMPRESA, FILIAL))"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADP (CODIGO SMALLINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL)"));
  // The pair is the key: a user may belong to several groups, but only once to each.
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADPU (CODIGO SMALLINT NOT NULL, USUARIO INTEGER NOT NULL, "
                                            "PRIMARY KEY (CODIGO, USUARIO))"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADPE (CODIGO SMALLINT NOT NULL, EMPRESA INTEGER NOT NULL, "
                                            "FILIAL INTEGER NOT NULL, PRIMARY KEY (CODIGO, EMPRESA, FILIAL))"));
  // It has no key, so one establishment of a group may have several notes. With no foreign key
  // either, the database would keep the notes of a deleted row: removing them is up to the cascade
  // declared in the group's module.
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADPEO (CODIGO SMALLINT NOT NULL, EMPRESA INTEGER NOT NULL, "
                                            "FILIAL INTEGER NOT NULL, OBS VARCHAR(60))"));
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "INSERT INTO CADU (CODIGO, NOME) VALUES (1, 'Ana'), (2, 'Bruno'), (3, 'Carla'), (4, 'Davi')"));
  // Branch 1 exists in companies 1 and 2, so a lookup by FILIAL alone could not tell 'Padaria
  // Matriz' from 'Oficina'. Both columns are needed to find a name.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO CADE (EMPRESA, FILIAL, NOME) VALUES (1, 1, 'Padaria Matriz'), "
                                            "(1, 2, 'Padaria Centro'), (2, 1, 'Oficina')"));
}

// Group 1 "Fiscal" with Ana and Padaria Matriz (and a note on it), group 2 "Pessoal" with Bruno.
inline void GruposPermissao() {
  // Needs CriarTabelasPermissao first, for the tables and for the users and establishments these
  // rows point to. The next group's code after these two is 3.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO CADP (CODIGO, NOME) VALUES (1, 'Fiscal'), (2, 'Pessoal')"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO CADPU (CODIGO, USUARIO) VALUES (1, 1), (2, 2)"));
  // Only group 1 has an establishment and a note. Deleting it has rows to remove at both levels of
  // the cascade, and the user row of group 2 must remain.
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO CADPE (CODIGO, EMPRESA, FILIAL) VALUES (1, 1, 1)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO CADPEO (CODIGO, EMPRESA, FILIAL, OBS) VALUES (1, 1, 1, 'nota')"));
}

class TnConUsuarioTeste : public TnDMClientDataSet {
public:
  TnConUsuarioTeste() {
    DefinirModulo({.CommandText = "select CODIGO, NOME from CADU order by CODIGO",
                   .Caption = "Usuários de Teste",
                   .TipoForm = TnTipoForm::ntfConGrid,
                   .LogChanges = false});
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Código"});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome"});
  }
  int PegarTipoObjeto() const override { return 2; }
  // CADU has no ID column, so the key is named here. The modules that do not override this all
  // read a table with an ID.
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO"); }
};

class TnConFilialTeste : public TnDMClientDataSet {
public:
  TnConFilialTeste() {
    DefinirModulo({.CommandText = "select EMPRESA, FILIAL, NOME from CADE order by EMPRESA, FILIAL",
                   .Caption = "Filiais de Teste",
                   .TipoForm = TnTipoForm::ntfConGrid,
                   .LogChanges = false});
    AddCampo({.FieldName = "EMPRESA", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Empresa"});
    AddCampo({.FieldName = "FILIAL", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Filial"});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome"});
  }
  int PegarTipoObjeto() const override { return 2; }
  // A key of two columns, separated by a semicolon, in the same order as the query's.
  QString ChavePrimaria() const override { return QStringLiteral("EMPRESA;FILIAL"); }
};

class TnCadPermUsuarioTeste : public TnDMClientDataSet {
public:
  TnCadPermUsuarioTeste() {
    // The left join keeps a member whose user is not in CADU, with an empty name. An inner join
    // would hide that row from the grid although it is still in the table.
    DefinirModulo({.CommandText = "select p.CODIGO, p.USUARIO, u.NOME as NOMEUSUARIO from CADPU p "
                                  "left join CADU u on u.CODIGO = p.USUARIO order by p.CODIGO, p.USUARIO",
                   .Caption = "Usuários do Grupo",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::SmallInt, .Visible = false});
    AddCampo({.FieldName = "USUARIO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Usuário", .Required = true,
              .Definicao = {.LinkLookupCadastro = "TnConUsuarioTeste", .LinkLookupResultField = "NOME"}});
    // Comes from CADU through the join and is not a column of CADPU, so it can be shown but not
    // written. DescricaoDe ties it to the code it describes.
    AddCampo({.FieldName = "NOMEUSUARIO", .Size = 60, .DisplayLabel = "Nome", .Definicao = {.DescricaoDe = "USUARIO"}});
  }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO;USUARIO"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODIGO"); }
  void DepoisConfigurar() override {
    // The detail's field is on the left and the picker's on the right: choosing Carla, code 3,
    // puts 3 in USUARIO. The pair must be spelt out because CODIGO exists on both sides, and here
    // it is the group.
    CriarSeletor({.Caption = "Inserir Usuários", .LookUp = "TnConUsuarioTeste", .Campos = "USUARIO=CODIGO"});
  }
};

class TnCadPermFilialTeste : public TnDMClientDataSet {
public:
  TnCadPermFilialTeste() {
    DefinirModulo({.CommandText = "select p.CODIGO, p.EMPRESA, p.FILIAL, e.NOME as NOMEFILIAL from CADPE p left join "
                                  "CADE e on e.EMPRESA = p.EMPRESA and e.FILIAL = p.FILIAL "
                                  "order by p.CODIGO, p.EMPRESA, p.FILIAL",
                   .Caption = "Filiais do Grupo",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::SmallInt, .Visible = false});
    // The link is declared once, on EMPRESA, and covers both columns: the pair (1, 2) finds
    // 'Padaria Centro'. FILIAL therefore has no lookup of its own.
    AddCampo({.FieldName = "EMPRESA", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Empresa", .Required = true,
              .Definicao = {.LinkKeyFields = "EMPRESA;FILIAL",
                            .LinkLookupCadastro = "TnConFilialTeste",
                            .LinkLookupKeyFields = "EMPRESA;FILIAL",
                            .LinkLookupResultField = "NOME"}});
    AddCampo({.FieldName = "FILIAL", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Filial", .Required = true});
    AddCampo({.FieldName = "NOMEFILIAL", .Size = 60, .DisplayLabel = "Nome", .Definicao = {.DescricaoDe = "EMPRESA"}});
  }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO;EMPRESA;FILIAL"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODIGO"); }
  void DepoisConfigurar() override {
    // The names are the same on both sides, so no equals sign is needed, unlike in the users'
    // picker.
    CriarSeletor({.Caption = "Inserir Filiais", .LookUp = "TnConFilialTeste", .Campos = "EMPRESA;FILIAL"});
  }
};

class TnCadPermissaoTeste : public TnDMClientDataSet {
public:
  TnCadPermissaoTeste() {
    DefinirModulo({.CommandText = "select CODIGO, NOME from CADP order by CODIGO",
                   .Caption = "Permissões de Teste",
                   .TipoForm = TnTipoForm::ntfCadastro});
    // No sequence is named, so the code is the highest in use plus one. It is read-only for that
    // reason.
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Grupo", .Required = true,
              .ReadOnly = true, .Definicao = {.AutoIncrementar = true}});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome", .Required = true});
    AddCascata({.Tabela = "CADPU", .Colunas = "CODIGO", .Chaves = "CODIGO"});
    // The notes hang on the CADPE row, not on the group, so they are found by all three columns.
    // Deleting group 1 reaches row (1, 1, 1) and, through those values, the note 'nota'. The
    // values come from the CADPE rows, so they must be known before those rows are gone.
    AddCascata({.Tabela = "CADPE",
                .Colunas = "CODIGO",
                .Chaves = "CODIGO",
                .Dependentes = {{.Tabela = "CADPEO", .Colunas = "CODIGO;EMPRESA;FILIAL",
                                 .Chaves = "CODIGO;EMPRESA;FILIAL"}}});
  }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO"); }
  void DepoisConfigurar() override {
    // Created before the details because both receive it as the place to sit in.
    TnPageControlCadastro* pc = CriarPageControl(QStringLiteral("pgcPermissao"), 240);
    CriarDetalhe(QStringLiteral("TnCadPermUsuarioTeste"), QStringLiteral("CODIGO"), pc);
    CriarDetalhe(QStringLiteral("TnCadPermFilialTeste"), QStringLiteral("CODIGO"), pc);
    // The action holds this module's pointer, so it must not run after the module is destroyed. It
    // copies no group: it only counts the calls for a test to read.
    CriarToolButton({.Caption = "Duplicar", .Acao = [this] { ++Duplicacoes; }, .ComLinhas = true});
  }
  int Duplicacoes = 0;
};

// Each entry pairs a type with the text the other modules use for it. A new module that is named
// in a detail, lookup or picker has to be added here too.
inline std::vector<Nutilform::TnDefinicaoClasse> Classes() {
  return {Nutilform::DefinirClasse<TnCadMestreTeste>(QStringLiteral("TnCadMestreTeste")),
          Nutilform::DefinirClasse<TnCadDetalheTeste>(QStringLiteral("TnCadDetalheTeste")),
          Nutilform::DefinirClasse<TnCadSubTeste>(QStringLiteral("TnCadSubTeste")),
          Nutilform::DefinirClasse<TnConCadTeste>(QStringLiteral("TnConCadTeste")),
          Nutilform::DefinirClasse<TnCadOrdemTeste>(QStringLiteral("TnCadOrdemTeste")),
          Nutilform::DefinirClasse<TnConUsuarioTeste>(QStringLiteral("TnConUsuarioTeste")),
          Nutilform::DefinirClasse<TnConFilialTeste>(QStringLiteral("TnConFilialTeste")),
          Nutilform::DefinirClasse<TnCadPermUsuarioTeste>(QStringLiteral("TnCadPermUsuarioTeste")),
          Nutilform::DefinirClasse<TnCadPermFilialTeste>(QStringLiteral("TnCadPermFilialTeste")),
          Nutilform::DefinirClasse<TnCadPermissaoTeste>(QStringLiteral("TnCadPermissaoTeste"))};
}

// The same classes with menu actions of their own ("01 Cadastros" of this module), as a screen test registers them
// before the program builds its menu.
inline std::vector<Nutilform::TnDefinicaoClasse> ClassesComMenu() {
  std::vector<Nutilform::TnDefinicaoClasse> r = Classes();
  const auto menu = [](const char* ACaption, int AOrdem) {
    // The caption is copied into the returned function, which runs later, when the menu is built,
    // and not while this list is made. Converting from UTF-8 keeps the accents of "Permissões".
    return [caption = QString::fromUtf8(ACaption), AOrdem](TnActionList& l, const TnOnExecute& e,
                                                           const TnPerModulos& m, const QString& n) {
      TnBlocoAction b;
      b.Modulos = TnPerModulos{15};
      b.Categoria = QStringLiteral("01 Cadastros\\90 Testes");
      b.Caption = caption;
      b.Ordem = AOrdem;
      Nutilform::AdicionarActionBloco(l, e, m, n, b);
    };
  };
  // Taken by reference, so that the action is set in the list that is returned. Classes are
  // matched by name, and those not listed stay as Classes() gave them, the details among them.
  for (auto& d : r) {
    if (d.Nome == QStringLiteral("TnCadMestreTeste")) d.GerarPrincAction = menu("Cadastro de Teste", 1);
    if (d.Nome == QStringLiteral("TnConCadTeste")) d.GerarPrincAction = menu("Consulta de Teste", 2);
    if (d.Nome == QStringLiteral("TnCadOrdemTeste")) d.GerarPrincAction = menu("Ordem de Teste", 3);
    if (d.Nome == QStringLiteral("TnCadPermissaoTeste")) d.GerarPrincAction = menu("Permissões de Teste", 4);
  }
  return r;
}

}  // namespace Ncadastroteste
