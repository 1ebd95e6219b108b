/*
 * Defines the registration and consultation modules through which the framework edits and lists
 * searches, their identifiers, documents and values, the processing types, and the searches tied
 * to occurrences. A constructor hands the framework a statement, a caption and index columns, then
 * adds its fields; most pairs share one statement constant and one Campos function, so both forms
 * show the same columns. Modules refer to one another by class name in text, which is resolved
 * through the registration at the top. The search consultation stands apart: its statement is
 * built at run time and rebuilt at each preparation, because a desktop installation shows two
 * columns that a cloud one lacks.
 */
#include "catalogue/nKivDMPesquisa_U.h"

#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"

namespace {

// Runs during static initialisation, before the statement constants further down get their values,
// since objects in one unit are initialised in order of declaration. Registration must therefore
// not construct any of these modules: its CommandText could still be empty. The quoted names are
// the ones used by CadCons and LinkLookupCadastro; the compiler doesn't compare them, so a renamed
// class has to be changed in all these places together.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMPESQUISA>(QStringLiteral("TnKivDMPESQUISA")),
     Nutilform::DefinirClasse<TnKivDCPESQUISA>(QStringLiteral("TnKivDCPESQUISA")),
     Nutilform::DefinirClasse<TnKivDMPESQUISAKIVO>(QStringLiteral("TnKivDMPESQUISAKIVO")),
     Nutilform::DefinirClasse<TnKivDMPESQUISAMENU>(QStringLiteral("TnKivDMPESQUISAMENU")),
     Nutilform::DefinirClasse<TnKivDCPESQUISAMENU>(QStringLiteral("TnKivDCPESQUISAMENU")),
     Nutilform::DefinirClasse<TnKivDMPesquisaIdentificador>(QStringLiteral("TnKivDMPesquisaIdentificador")),
     Nutilform::DefinirClasse<TnKivDCPesquisaIdentificador>(QStringLiteral("TnKivDCPesquisaIdentificador")),
     Nutilform::DefinirClasse<TnKivDMPesquisaDocumento>(QStringLiteral("TnKivDMPesquisaDocumento")),
     Nutilform::DefinirClasse<TnKivDCPesquisaDocumento>(QStringLiteral("TnKivDCPesquisaDocumento")),
     Nutilform::DefinirClasse<TnKivDMPesquisaDocumentoValor>(QStringLiteral("TnKivDMPesquisaDocumentoValor")),
     Nutilform::DefinirClasse<TnKivDCPesquisaDocumentoValor>(QStringLiteral("TnKivDCPesquisaDocumentoValor")),
     Nutilform::DefinirClasse<TnKivDMTipoProcessamento>(QStringLiteral("TnKivDMTipoProcessamento")),
     Nutilform::DefinirClasse<TnKivDCTipoProcessamento>(QStringLiteral("TnKivDCTipoProcessamento")),
     Nutilform::DefinirClasse<TnKivDMTipoProcessamentoCampo>(QStringLiteral("TnKivDMTipoProcessamentoCampo")),
     Nutilform::DefinirClasse<TnKivDCTipoProcessamentoCampo>(QStringLiteral("TnKivDCTipoProcessamentoCampo")),
     Nutilform::DefinirClasse<TnKivDMKIVOOCORRENCIAPESQUISA>(QStringLiteral("TnKivDMKIVOOCORRENCIAPESQUISA")),
     Nutilform::DefinirClasse<TnKivDCKIVOOCORRENCIAPESQUISA>(QStringLiteral("TnKivDCKIVOOCORRENCIAPESQUISA"))});

using T = TnTipoCampoCad;

// Builds a field whose type the caller chooses and sets no Size. It also serves for numbers of
// different widths, SmallInt and Integer alike, so the type passed should follow the table's
// column.
TnDefCampo Numero(const char* ANome, T ATipo, const char* ALabel, bool ARequerido, const char* AHint = "") {
  return {.FieldName = ANome, .Tipo = ATipo, .DisplayLabel = ALabel, .Required = ARequerido,
          .Definicao = {.Hint = AHint}};
}

// Leaves Tipo at the default of TnDefCampo and gives only the length, so ATamanho is the number of
// characters the field is declared with, for example 200 for a search's NOME.
TnDefCampo Texto(const char* ANome, int ATamanho, const char* ALabel, bool ARequerido, const char* AHint = "") {
  return {.FieldName = ANome, .Size = ATamanho, .DisplayLabel = ALabel, .Required = ARequerido,
          .Definicao = {.Hint = AHint}};
}

// A "1"/"0" flag of the suite's searches.
TnDefCampo Flag(const char* ANome, const char* ALabel, bool ARequerido, QVariant APadrao = {}) {
  // The constraint compares text, so exactly "1" and "0" pass; "S", "2" or an empty text make it
  // return false. An omitted APadrao is an invalid QVariant, meaning no default is declared,
  // whereas a caller passing "1" has new rows begin as yes.
  return {
      .FieldName = ANome,
      .Tipo = T::FixedChar,
      .Size = 1,
      .DisplayLabel = ALabel,
      .Required = ARequerido,
      .DefaultExpression = std::move(APadrao),
      .ConstraintErrorMessage = QStringLiteral("Valor lógico inválido!"),
      .CustomConstraint =
          [](const TnField& F) { return F.AsString() == QStringLiteral("1") || F.AsString() == QStringLiteral("0"); },
      .Definicao = {.Dicionario = "DICSIMNAO", .Hint = "Valor lógico"}};
}

// The search a row belongs to, picked among the searches.
TnDefCampo Pesquisa(bool ARequerido, const char* ALabel = "Pesquisa") {
  // The row stores the code while the look-up shows NOME, both taken from the search consultation.
  // That consultation must keep selecting CODIGOPESQUISA and NOME, or the link in the forms using
  // this field has nothing to match or display.
  return {.FieldName = "CODIGOPESQUISA", .Tipo = T::Integer, .DisplayLabel = ALabel, .Required = ARequerido,
          .Definicao = {.Dicionario = "CODIGOPESQUISA", .LinkLookupCadastro = "TnKivDCPESQUISA",
                        .LinkLookupKeyFields = "CODIGOPESQUISA", .LinkLookupResultField = "NOME",
                        .TipoControle = TnTipoControle::ntcLinkEdit}};
}

// How a found document is matched to an occurrence: its own options, over the dictionary's yes/no.
TnDefCampo Criterio(bool ARequerido) {
  // Flag can't be used here even though the column is also a single character: its constraint
  // accepts "0" and "1" alone, and this field has a third option. Choosing "Ano" stores "2",
  // "Competência" stores "1" and "Data Vencimento" stores "0".
  return {.FieldName = "CRITERIOBUSCAOCORRENCIA", .Tipo = T::FixedChar, .Size = 1,
          .DisplayLabel = "Critério de Busca da Ocorrência", .Required = ARequerido,
          .Definicao = {.Dicionario = "DICSIMNAO", .NomesValores = "Data Vencimento=0;Competência=1;Ano=2",
                        .TipoControle = TnTipoControle::ntcComboBox}};
}

// The group's code is text of up to 10 characters, not a number. It is optional, which is why the
// search consultation reaches the group's table by a left join. Shared by the registration and the
// consultation of searches so that both offer the same look-up.
TnDefCampo GrupoImposto() {
  return {.FieldName = "CODIGOGRUPOIMPOSTO", .Size = 10, .DisplayLabel = "Grupo de Impostos",
          .Definicao = {.LinkLookupCadastro = "TnDuvDCImpostoGrupo", .LinkLookupKeyFields = "CODIGOGRUPOIMPOSTO",
                        .LinkLookupResultField = "DESCRGRUPOIMPOSTO", .TipoControle = TnTipoControle::ntcLinkEdit}};
}

// ---- statements --------------------------------------------------------------------------------------------------------

const QString kSqlPesquisa = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.CODIGOCATEGORIA,t_t.NOME,t_t.HOMOLOGADO,t_t.GUID,t_t.RELACIONAREMPRESA,"
    "t_t.EHGUIAKIVO,t_t.TIPOINTERPRETACAO,t_t.CODIGOGRUPOIMPOSTO,t_t.CODIGOIMPOSTO,t_t.DATAHORAHOMOLOGADO from "
    "PESQUISA t_t ORDER BY t_t.CODIGOPESQUISA");
// One row of settings is selected per PESQUISAKIVO record; the search consultation joins the same
// table to show these two settings beside the search's name.
const QString kSqlPesquisaKivo = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.CRITERIOBUSCAOCORRENCIA,t_t.PESQUISAATIVA from PESQUISAKIVO t_t ORDER BY "
    "t_t.CODIGOPESQUISA");
// The order repeats the index columns the menu modules declare, CODIGOPESQUISA then SEQ, so a
// search's menus stay together and in sequence. The other statements here follow the same rule; a
// change to an index needs the same change in its ORDER BY.
const QString kSqlMenus = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.SEQ,t_t.MENUKORVANE from PESQUISAMENU t_t ORDER BY t_t.CODIGOPESQUISA,t_t.SEQ");
// TIPOIDENTIFICADOR comes before SEQ in the order, so rows (7,1,1), (7,1,2) and (7,2,1) come out
// in that sequence: the numbering is read within a type of identifier, not across the whole
// search.
const QString kSqlIdentificadores = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.TIPOIDENTIFICADOR,t_t.SEQ,t_t.TIPOVALOR,t_t.EXPRESSAO,t_t.OPCOES,t_t.COORDENADAS "
    "from PESQUISAIDENTIFICADOR t_t ORDER BY t_t.CODIGOPESQUISA,t_t.TIPOIDENTIFICADOR,t_t.SEQ");
const QString kSqlDocumentos = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.SEQDOCUMENTO,t_t.CODIGOTIPOPROC,t_t.CODIGOHISTCTB,t_t.STATUS from "
    "PESQUISADOCUMENTO t_t ORDER BY t_t.CODIGOPESQUISA,t_t.SEQDOCUMENTO");
// Adds a third level below the search and its document: SEQVALOR orders the values inside one
// SEQDOCUMENTO. ORDEM is an ordinary column here and has no part in the sorting.
const QString kSqlValores = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.SEQDOCUMENTO,t_t.SEQVALOR,t_t.DESCRICAO,t_t.TIPOVALOR,t_t.EXPRESSAO,t_t.OPCOES,"
    "t_t.ORDEM,t_t.TIPOBUSCA,t_t.COORDENADAS from PESQUISADOCUMENTOVALOR t_t ORDER BY t_t.CODIGOPESQUISA,"
    "t_t.SEQDOCUMENTO,t_t.SEQVALOR");
const QString kSqlTipos = QStringLiteral(
    "Select t_t.CODIGOTIPOPROC,t_t.DESCRICAO from TIPOPROCESSAMENTO t_t ORDER BY t_t.CODIGOTIPOPROC");
const QString kSqlCampos = QStringLiteral(
    "Select t_t.CODIGOTIPOPROC,t_t.SEQPROCCAMPO,t_t.NOME,t_t.DESCRICAO,t_t.TIPOVALOR,t_t.TIPOBUSCA,t_t.VALORPADRAO,"
    "t_t.REQUERIDO from TIPOPROCESSAMENTOCAMPO t_t ORDER BY t_t.CODIGOTIPOPROC,t_t.SEQPROCCAMPO");
// CONCLUIDO sits between the search and the occurrence in both the order and the index, so a
// search's "0" rows are listed before its "1" rows, and occurrences are sorted within each of
// those groups.
const QString kSqlOcorrencias = QStringLiteral(
    "Select t_t.CODIGOPESQUISA,t_t.CONCLUIDO,t_t.CODKATIVIDADEOCORRENCIA,t_t.IDOZI,t_t.STATUSARQUIVO from "
    "KIVOOCORRENCIAPESQUISA t_t ORDER BY t_t.CODIGOPESQUISA,t_t.CONCLUIDO,t_t.CODKATIVIDADEOCORRENCIA");

// ---- fields ------------------------------------------------------------------------------------------------------------

void CamposPesquisa(TnDMClientDataSet& ADM) {
  // These fields mirror the columns of kSqlPesquisa and serve the registration alone. The
  // consultation declares its own shorter set, because its statement brings columns from joined
  // tables; a new column of PESQUISA that both should show has to be added in both places.
  ADM.AddCampo(Numero("CODIGOPESQUISA", T::Integer, "Código", true));
  ADM.AddCampo(Numero("CODIGOCATEGORIA", T::Integer, "Categoria", false));
  ADM.AddCampo(Texto("NOME", 200, "Nome", false));
  ADM.AddCampo(Texto("HOMOLOGADO", 100, "Homologado", false));
  ADM.AddCampo(Texto("GUID", 100, "GUID", false));
  ADM.AddCampo(Texto("RELACIONAREMPRESA", 100, "Relacionar Empresa", false));
  // The default is the text "1", not a number or a boolean, because the flag's constraint compares
  // text.
  ADM.AddCampo(Flag("EHGUIAKIVO", "É Guia Kivo", false, QStringLiteral("1")));
  ADM.AddCampo(Numero("TIPOINTERPRETACAO", T::SmallInt, "Tipo de Interpretação", false));
  ADM.AddCampo(GrupoImposto());
  ADM.AddCampo({.FieldName = "CODIGOIMPOSTO", .Tipo = T::Integer, .Definicao = {.Dicionario = "CODIGOIMPOSTO"}});
  // Hidden from the user, since its value comes from ConfigurarAutoValor. The field must stay
  // declared even though it isn't shown, as that method fetches it by name.
  ADM.AddCampo({.FieldName = "DATAHORAHOMOLOGADO", .Tipo = T::TimeStamp, .DisplayLabel = "Data Hora de Homologação",
                .Visible = false, .Definicao = {.Dicionario = "DICDATAHORA", .Hint = "Data Hora de Homologação"}});
}

// Used by both menu modules over the same statement, so a column added to kSqlMenus needs its
// field only here.
void CamposMenu(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Pesquisa(true));
  ADM.AddCampo({.FieldName = "SEQ", .Tipo = T::Integer, .DisplayLabel = "Sequência", .Required = true,
                .Definicao = {.Dicionario = "SEQ"}});
  ADM.AddCampo(Texto("MENUKORVANE", 300, "Menu Korvane", false));
}

void CamposIdentificador(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Pesquisa(true, "Código Pesquisa"));
  // Together with the search and SEQ this forms the index of identifiers, which is why all three
  // are required, while the expression, options and coordinates may be left blank.
  ADM.AddCampo(Numero("TIPOIDENTIFICADOR", T::SmallInt, "Ipo Identificador", true));
  ADM.AddCampo(Numero("SEQ", T::SmallInt, "Sequência", true));
  ADM.AddCampo(Numero("TIPOVALOR", T::SmallInt, "Tipo Valor", true));
  ADM.AddCampo(Texto("EXPRESSAO", 200, "Expressão", false));
  ADM.AddCampo(Texto("OPCOES", 50, "Opções", false));
  ADM.AddCampo(Texto("COORDENADAS", 100, "Coordenadas", false));
}

// The processing type a row names, picked among the types.
TnDefCampo TipoProc(const char* ALabel, const char* AHint, T ATipo) {
  // The numeric type is a parameter because the two users differ: a search's document declares the
  // code as SmallInt, a processing type's field as Integer. The look-up takes CODIGOTIPOPROC and
  // DESCRICAO from the processing types' consultation, so both columns must remain in kSqlTipos.
  return {.FieldName = "CODIGOTIPOPROC", .Tipo = ATipo, .DisplayLabel = ALabel, .Required = true,
          .Definicao = {.LinkLookupCadastro = "TnKivDCTipoProcessamento", .LinkLookupKeyFields = "CODIGOTIPOPROC",
                        .LinkLookupResultField = "DESCRICAO", .Hint = AHint}};
}

void CamposDocumento(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Pesquisa(true, "Código Pesquisa"));
  ADM.AddCampo(Numero("SEQDOCUMENTO", T::SmallInt, "Sequência", true));
  // Required although it is not part of the index: a document can't be registered without naming
  // its processing type. The accounting history below, by contrast, is optional.
  ADM.AddCampo(TipoProc("Código Tipo Processamento", "", T::SmallInt));
  ADM.AddCampo(Numero("CODIGOHISTCTB", T::SmallInt, "Código Histórico CTB", false));
  ADM.AddCampo(Numero("STATUS", T::SmallInt, "Status", true));
}

void CamposValor(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Pesquisa(true, "Código Pesquisa"));
  // Repeats the document's own SEQDOCUMENTO, which with the search's code says which document the
  // value belongs to. For search 7, document 2, the third value is indexed as 7;2;3.
  ADM.AddCampo(Numero("SEQDOCUMENTO", T::SmallInt, "Sequência", true));
  ADM.AddCampo(Numero("SEQVALOR", T::SmallInt, "Sequência Valor", true));
  ADM.AddCampo(Texto("DESCRICAO", 100, "Descrição", true));
  ADM.AddCampo(Numero("TIPOVALOR", T::SmallInt, "Tipo Valor", true));
  ADM.AddCampo(Texto("EXPRESSAO", 500, "Expressão", false));
  ADM.AddCampo(Texto("OPCOES", 50, "Opções", false));
  ADM.AddCampo(Numero("ORDEM", T::SmallInt, "Ordem", true));
  ADM.AddCampo(Numero("TIPOBUSCA", T::SmallInt, "Tipo Busca", true));
  ADM.AddCampo(Texto("COORDENADAS", 100, "Coordenadas", false));
}

void CamposTipo(TnDMClientDataSet& ADM) {
  // Serves the registration and the consultation alike. The code is entered by the user, as the
  // hint asks, and is the sole index column; DESCRICAO is what TipoProc's look-up shows in its
  // place.
  ADM.AddCampo(Numero("CODIGOTIPOPROC", T::Integer, "Código Tipo de Processamento", true,
                      "Informe o código do tipo de processamento"));
  ADM.AddCampo(Texto("DESCRICAO", 100, "Descrição", true, "Descrição do tipo de processamento"));
}

void CamposCampo(TnDMClientDataSet& ADM) {
  ADM.AddCampo(TipoProc("Código Tipo Processamento", "Código tipo de processamento", T::Integer));
  ADM.AddCampo(Numero("SEQPROCCAMPO", T::SmallInt, "Sequência", true, "Seguência do campo"));
  ADM.AddCampo(Texto("NOME", 100, "Nome", true, "Nome do campo"));
  ADM.AddCampo(Texto("DESCRICAO", 100, "Descrição", true, "Descrição do campo"));
  ADM.AddCampo(Numero("TIPOVALOR", T::SmallInt, "Tipo Valor", true, "Tipo do valor"));
  ADM.AddCampo(Numero("TIPOBUSCA", T::SmallInt, "Tipo Busca", true, "Tipo de busca"));
  ADM.AddCampo(Texto("VALORPADRAO", 1000, "Valor Padrão", false, "Valor padrão"));
  // Flag sets a general hint and takes no other, so the definition is kept in a variable and its
  // hint replaced before it is added. The constraint and the yes/no dictionary from Flag remain in
  // force.
  TnDefCampo requerido = Flag("REQUERIDO", "Requerido", true);
  requerido.Definicao.Hint = QStringLiteral("Se o campo for requerido");
  ADM.AddCampo(requerido);
}

// One field list for both forms, with AConsulta changing the flag's label and the occurrence's
// visibility. None of these fields is marked required, although three of them make up the index.
void CamposOcorrenciaPesquisa(TnDMClientDataSet& ADM, bool AConsulta) {
  ADM.AddCampo(Pesquisa(false));
  ADM.AddCampo(Flag("CONCLUIDO", AConsulta ? "Concluído?" : "Concluído", false, QStringLiteral("1")));
  // The occurrence's code goes from 1 to 99999999999999, the largest number of 14 digits, which
  // matches DadoEscala. That is far beyond a 32-bit integer, hence LargeInt. The column can be
  // seen in the registration and is hidden in the consultation.
  ADM.AddCampo({.FieldName = "CODKATIVIDADEOCORRENCIA", .Tipo = T::LargeInt, .DisplayLabel = "Ocorrência",
                .Visible = !AConsulta, .MinValue = 1, .MaxValue = 99999999999999,
                .Definicao = {.Dicionario = "CODKATIVIDADEOCORRENCIA", .DadoEscala = 14}});
  ADM.AddCampo({.FieldName = "IDOZI", .Size = 100, .DisplayLabel = "Código OZI", .Visible = false});
  ADM.AddCampo(Texto("STATUSARQUIVO", 100, "Status do Arquivo", false));
}

}  // namespace

// ---- searches ----------------------------------------------------------------------------------------------------------

TnKivDMPESQUISA::TnKivDMPESQUISA() {
  // CadCons pairs this registration with its consultation, which names this class back in the same
  // way. The statement reads PESQUISA alone, without the joins of the consultation, so the rows
  // edited here are the table's own.
  DefinirModulo({.CommandText = kSqlPesquisa,
                 .Caption = QStringLiteral("Pesquisa"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCPESQUISA"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA"),
                 .PodeAlterarChave = true});
  CamposPesquisa(*this);
}

// Stamps the current date and time on a row that has none. The inherited values are set first, so
// the null test sees their result, and a date already present is kept: a row stamped last month
// doesn't move to today when this runs again.
void TnKivDMPESQUISA::ConfigurarAutoValor() {
  TnDMClientDataSet::ConfigurarAutoValor();
  TnField& f = FieldByName(QStringLiteral("DATAHORAHOMOLOGADO"));
  if (f.IsNull()) f.SetAsDateTime(Nutil::Now());
}

// Builds the list of searches with their settings, tax group and, on a desktop installation, the
// activity data. Left joins keep a search that has no row in the other tables; its joined columns
// just come back null. The column list is held in one variable used by both SELECT and GROUP BY,
// so the two can't drift apart. A search with three menus yields three identical joined rows,
// which grouping reduces to one.
QString TnKivDCPESQUISA::MontarSQL(bool ANuvem) {
  QString colunas = QStringLiteral("P.CODIGOPESQUISA, P.NOME, P.CODIGOGRUPOIMPOSTO, IG.DESCRGRUPOIMPOSTO, "
                                   "P.CODIGOIMPOSTO, PL.CRITERIOBUSCAOCORRENCIA, PL.PESQUISAATIVA ");
  // The list is extended before the statement is assembled, so the two columns enter the grouping
  // as well: on a desktop, a search linked to two different activities shows as two rows, while in
  // the cloud form it stays a single one. The pieces are joined as plain text, so the space
  // closing each one has to be kept.
  if (!ANuvem) colunas += QStringLiteral(", QI.CATEGORIASULMI, QI.CODKATIVIDADE ");
  // grouped by every column shown: the rows the menu join multiplies fold into one
  return QStringLiteral("SELECT ") + colunas + QStringLiteral("FROM PESQUISA P ") +
         QStringLiteral("LEFT JOIN PESQUISAKIVO PL ON P.CODIGOPESQUISA=PL.CODIGOPESQUISA ") +
         QStringLiteral("LEFT JOIN IMPOSTOGRUPO IG ON IG.CODIGOGRUPOIMPOSTO = P.CODIGOGRUPOIMPOSTO ") +
         QStringLiteral("LEFT JOIN PESQUISAMENU PM ON PM.CODIGOPESQUISA = P.CODIGOPESQUISA ") +
         QStringLiteral("LEFT JOIN KIVOATIVIDADEPESQUISAPLOM QI ON QI.CODIGOPESQUISA = P.CODIGOPESQUISA ") +
         QStringLiteral("GROUP BY ") + colunas + QStringLiteral("ORDER BY P.CODIGOPESQUISA");
}

TnKivDCPESQUISA::TnKivDCPESQUISA() {
  // Starts from the cloud form of the statement, which matches the fields declared below; the
  // installation is not consulted until PrepararSQL. Tabela is given explicitly, as this statement
  // reads several tables and PESQUISA is the one the module stands for.
  DefinirModulo(ModuloConsulta({.CommandText = MontarSQL(true),
                                .Caption = QStringLiteral("Pesquisa"),
                                .CadCons = QStringLiteral("TnKivDMPESQUISA"),
                                .Tabela = QStringLiteral("PESQUISA"),
                                .Indexs = QStringLiteral("CODIGOPESQUISA")}));
  AddCampo(Numero("CODIGOPESQUISA", T::Integer, "Código", false));
  AddCampo(Texto("NOME", 200, "Nome", false));
  AddCampo(GrupoImposto());
  AddCampo(Texto("DESCRGRUPOIMPOSTO", 100, "Descrição do Grupo", false));
  AddCampo({.FieldName = "CODIGOIMPOSTO", .Tipo = T::Integer, .Definicao = {.Dicionario = "CODIGOIMPOSTO"}});
  // Optional here and required in the registration of the settings: a search without a
  // PESQUISAKIVO row reaches this list through the left join with null in this column and in
  // PESQUISAATIVA.
  AddCampo(Criterio(false));
  AddCampo(Flag("PESQUISAATIVA", "Pesquisa Ativa", false));
}

// Chooses the statement for the installation each time the query is prepared, and completes the
// fields to match it. The inherited preparation goes first, so the assignment that follows
// replaces whatever statement it left.
void TnKivDCPESQUISA::PrepararSQL() {
  TnDMClientDataSet::PrepararSQL();
  const bool nuvem = Nutil::EhCloud();
  // Must come before the early return: the statement is set at every preparation, whereas the
  // fields are added once. On a second desktop preparation CATEGORIASULMI is already there, so the
  // statement is renewed and no field is added twice.
  SQLAtual() = MontarSQL(nuvem);
  // a cloud installation has neither column; a desktop one declares them once, before the first opening
  if (nuvem || TemCampo(QStringLiteral("CATEGORIASULMI"))) return;
  // This field is the one the check above looks for, and it stands for both. The two must be added
  // together, or a later preparation would return early with the second still absent.
  AddCampo({.FieldName = "CATEGORIASULMI", .Size = 30, .DisplayLabel = "Sulmi",
            .Definicao = {.Dicionario = "CATEGORIASULMI", .DadoEscala = 30, .Hint = "Publicação Automática no Sulmi"}});
  // Like an occurrence's code, the activity's is declared LargeInt with a scale of 14, too wide
  // for a 32-bit integer.
  AddCampo({.FieldName = "CODKATIVIDADE", .Tipo = T::LargeInt, .DisplayLabel = "Kivo",
            .Definicao = {.Dicionario = "CODKATIVIDADE", .DadoEscala = 14, .LinkKeyFields = "CODKATIVIDADE",
                          .Hint = "Baixa Automática da Atividade no Kivo"}});
}

// Keeps the settings of a search in their own table, indexed by the search's code alone. Both
// settings are required, and a new row starts active through the default "1"; the criterion has no
// default, so the user has to choose it.
TnKivDMPESQUISAKIVO::TnKivDMPESQUISAKIVO() {
  DefinirModulo({.CommandText = kSqlPesquisaKivo,
                 .Caption = QStringLiteral("Pesquisa Kivo"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCPESQUISAKIVO"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA"),
                 .PodeAlterarChave = true});
  AddCampo(Pesquisa(true));
  AddCampo(Criterio(true));
  AddCampo(Flag("PESQUISAATIVA", "Pesquisa Ativa", true, QStringLiteral("1")));
}

TnKivDMPESQUISAMENU::TnKivDMPESQUISAMENU() {
  DefinirModulo({.CommandText = kSqlMenus,
                 .Caption = QStringLiteral("Menus da Pesquisa"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCPESQUISAMENU"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA;SEQ"),
                 .PodeAlterarChave = true});
  CamposMenu(*this);
}

// Reads the same statement and fields as the registration, passing its settings through
// ModuloConsulta rather than stating a form type itself.
TnKivDCPESQUISAMENU::TnKivDCPESQUISAMENU() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlMenus,
                                .Caption = QStringLiteral("Menus da Pesquisa"),
                                .CadCons = QStringLiteral("TnKivDMPESQUISAMENU"),
                                .Indexs = QStringLiteral("CODIGOPESQUISA;SEQ")}));
  CamposMenu(*this);
}

// ---- identifiers, documents, values --------------------------------------------------------------------------------------

TnKivDMPesquisaIdentificador::TnKivDMPesquisaIdentificador() {
  // The index follows kSqlIdentificadores' order. Unlike the registrations of searches and menus,
  // this one doesn't set PodeAlterarChave, so the framework's default decides whether the key can
  // be edited.
  DefinirModulo({.CommandText = kSqlIdentificadores,
                 .Caption = QStringLiteral("Cadastra Pesquisa Identificador"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCPesquisaIdentificador"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA;TIPOIDENTIFICADOR;SEQ")});
  CamposIdentificador(*this);
}

TnKivDCPesquisaIdentificador::TnKivDCPesquisaIdentificador() {
  // Names no CadCons, unlike the consultations of searches and menus: the link is declared from
  // the registration's side only. The same holds for the consultations of documents, values and
  // processing types.
  DefinirModulo(ModuloConsulta({.CommandText = kSqlIdentificadores,
                                .Caption = QStringLiteral("Consulta Pesquisa Identificador"),
                                .Indexs = QStringLiteral("CODIGOPESQUISA;TIPOIDENTIFICADOR;SEQ")}));
  CamposIdentificador(*this);
}

TnKivDMPesquisaDocumento::TnKivDMPesquisaDocumento() {
  // Two index columns place a document under its search; the values registered further down repeat
  // both and add SEQVALOR.
  DefinirModulo({.CommandText = kSqlDocumentos,
                 .Caption = QStringLiteral("Cadastro Pesquisa Documento"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCPesquisaDocumento"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO")});
  CamposDocumento(*this);
}

TnKivDCPesquisaDocumento::TnKivDCPesquisaDocumento() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlDocumentos,
                                .Caption = QStringLiteral("Consulta Pesquisa Documento"),
                                .Indexs = QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO")}));
  CamposDocumento(*this);
}

TnKivDMPesquisaDocumentoValor::TnKivDMPesquisaDocumentoValor() {
  DefinirModulo({.CommandText = kSqlValores,
                 .Caption = QStringLiteral("Cadastro Pesquisa Documento Valor"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCPesquisaDocumentoValor"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO;SEQVALOR")});
  CamposValor(*this);
}

TnKivDCPesquisaDocumentoValor::TnKivDCPesquisaDocumentoValor() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlValores,
                                .Caption = QStringLiteral("Consulta Pesquisa Documento Valor"),
                                .Indexs = QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO;SEQVALOR")}));
  CamposValor(*this);
}

// ---- processing types --------------------------------------------------------------------------------------------------

TnKivDMTipoProcessamento::TnKivDMTipoProcessamento() {
  // Other modules reach these types through the consultation named in CadCons, since TipoProc's
  // look-up uses that same class name.
  DefinirModulo({.CommandText = kSqlTipos,
                 .Caption = QStringLiteral("Cadastro Tipo Processamento"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCTipoProcessamento"),
                 .Indexs = QStringLiteral("CODIGOTIPOPROC")});
  CamposTipo(*this);
}

TnKivDCTipoProcessamento::TnKivDCTipoProcessamento() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlTipos,
                                .Caption = QStringLiteral("Consulta Tipo de Processamento"),
                                .Indexs = QStringLiteral("CODIGOTIPOPROC")}));
  CamposTipo(*this);
}

TnKivDMTipoProcessamentoCampo::TnKivDMTipoProcessamentoCampo() {
  // The fields of a processing type are indexed by the type's code and a sequence within it, so
  // type 4 can have fields 4;1 and 4;2 while type 5 begins again at 5;1.
  DefinirModulo({.CommandText = kSqlCampos,
                 .Caption = QStringLiteral("Cadastro Tipo de Processamento Campo"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCTipoProcessamentoCampo"),
                 .Indexs = QStringLiteral("CODIGOTIPOPROC;SEQPROCCAMPO")});
  CamposCampo(*this);
}

TnKivDCTipoProcessamentoCampo::TnKivDCTipoProcessamentoCampo() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlCampos,
                                .Caption = QStringLiteral("Consulta Tipo Processamento Campo"),
                                .Indexs = QStringLiteral("CODIGOTIPOPROC;SEQPROCCAMPO")}));
  CamposCampo(*this);
}

// ---- searches of occurrences ---------------------------------------------------------------------------------------------

TnKivDMKIVOOCORRENCIAPESQUISA::TnKivDMKIVOOCORRENCIAPESQUISA() {
  // Sets PodeAlterarChave with an index that includes CONCLUIDO: marking a row as concluded
  // changes one of its index columns, for example from 7;0;120 to 7;1;120.
  DefinirModulo({.CommandText = kSqlOcorrencias,
                 .Caption = QStringLiteral("Pesquisas da ocorrência"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCKIVOOCORRENCIAPESQUISA"),
                 .Indexs = QStringLiteral("CODIGOPESQUISA;CONCLUIDO;CODKATIVIDADEOCORRENCIA"),
                 .PodeAlterarChave = true});
  CamposOcorrenciaPesquisa(*this, false);
}

TnKivDCKIVOOCORRENCIAPESQUISA::TnKivDCKIVOOCORRENCIAPESQUISA() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlOcorrencias,
                                .Caption = QStringLiteral("Pesquisas da ocorrência"),
                                .CadCons = QStringLiteral("TnKivDMKIVOOCORRENCIAPESQUISA"),
                                .Indexs = QStringLiteral("CODIGOPESQUISA;CONCLUIDO;CODKATIVIDADEOCORRENCIA")}));
  // Passing true hides the occurrence's code and words the flag as a question; the statement still
  // selects the code, so it remains available to the index.
  CamposOcorrenciaPesquisa(*this, true);
}
