/*
 * Declares the modules for the occurrences of activities, their checklists, histories and
 * responsible users, and for the configurations of companies. It is nearly all declaration: a
 * constructor hands DefinirModulo the select, caption and index, and then adds the fields, mostly
 * through a Campos function shared by the registration module and its query counterpart. The small
 * builders at the top keep fields of one kind alike, and the AConsulta flag marks what differs in
 * a query. The select and the field list are written apart, so a column has to be added to or
 * removed from both.
 */
#include "catalogue/nKivDMOcorrencias_U.h"

#include "app/Nutilform_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"

namespace {

// Built during static initialisation. The strings are the names the CadCons entries of the
// constructors use to pair a registration with its query, so both must be changed together.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKIVOATIVIDADEOCORRENCIAS>(QStringLiteral("TnKivDMKIVOATIVIDADEOCORRENCIAS")),
     Nutilform::DefinirClasse<TnKivDCKIVOATIVIDADEOCORRENCIAS>(QStringLiteral("TnKivDCKIVOATIVIDADEOCORRENCIAS")),
     Nutilform::DefinirClasse<TnKivDMKIVOOCORRENCIACHECKLIST>(QStringLiteral("TnKivDMKIVOOCORRENCIACHECKLIST")),
     Nutilform::DefinirClasse<TnKivDCKIVOOCORRENCIACHECKLIST>(QStringLiteral("TnKivDCKIVOOCORRENCIACHECKLIST")),
     Nutilform::DefinirClasse<TnKivDMKIVOOCORRENCIAHISTORICOS>(QStringLiteral("TnKivDMKIVOOCORRENCIAHISTORICOS")),
     Nutilform::DefinirClasse<TnKivDCKIVOOCORRENCIAHISTORICOS>(QStringLiteral("TnKivDCKIVOOCORRENCIAHISTORICOS")),
     Nutilform::DefinirClasse<TnKivDMKIVOCONFIGURACAO>(QStringLiteral("TnKivDMKIVOCONFIGURACAO")),
     Nutilform::DefinirClasse<TnKivDMOcorrenciaResp>(QStringLiteral("TnKivDMOcorrenciaResp")),
     Nutilform::DefinirClasse<TnKivDCOcorrenciaResp>(QStringLiteral("TnKivDCOcorrenciaResp"))});

using T = TnTipoCampoCad;

// A required 64-bit code tied to a dictionary entry. The result is a copy that callers may alter:
// Chave makes it read-only and CamposResp hides it.
TnDefCampo Id(const char* ANome, const char* ALabel, const char* ADicionario) {
  return {.FieldName = ANome, .Tipo = T::LargeInt, .DisplayLabel = ALabel, .Required = true,
          .Definicao = {.Dicionario = ADicionario, .DadoEscala = 14}};
}

// The row's own id: from its dictionary entry's sequence in a registration, never typed.
TnDefCampo Chave(const char* ANome, const char* ALabel, const char* ADicionario, bool AConsulta) {
  TnDefCampo c = Id(ANome, ALabel, ADicionario);
  c.ReadOnly = true;
  // A query creates no rows and so has no use for a new number; the field stays read-only in both
  // kinds of form.
  c.Definicao.AutoIncrementar = !AConsulta;
  return c;
}

// A field made with AVisivel false is still part of the dataset, so code can read it although the
// form does not show it.
TnDefCampo Texto(const char* ANome, const char* ALabel, int ATamanho, bool AVisivel = true) {
  return {.FieldName = ANome, .Size = ATamanho, .DisplayLabel = ALabel, .Visible = AVisivel};
}

// The type is TimeStamp whichever dictionary entry is used; the entry is what differs.
// DATAABERTURA is the one caller that replaces the default, with DICDATAHORA.
TnDefCampo Data(const char* ANome, const char* ALabel, bool ARequerido = false,
                const char* ADicionario = "DICDATA") {
  return {.FieldName = ANome, .Tipo = T::TimeStamp, .DisplayLabel = ALabel, .Required = ARequerido,
          .Definicao = {.Dicionario = ADicionario}};
}

// AValores pairs what the user sees with what is stored, split by semicolons: with "Sim=1;Não=0"
// picking Sim stores 1. ATipo has to suit the stored values and the column.
TnDefCampo Opcoes(const char* ANome, const char* ALabel, T ATipo, const char* AValores, bool ARequerido) {
  return {.FieldName = ANome, .Tipo = ATipo, .DisplayLabel = ALabel, .Required = ARequerido,
          .Definicao = {.NomesValores = AValores, .TipoControle = TnTipoControle::ntcComboBox}};
}

// For flags held as one character of text. Flags held as numbers, such as EDITADA, go through
// Opcoes instead.
TnDefCampo SimNao(const char* ANome, const char* ALabel, bool ARequerido) {
  return {.FieldName = ANome, .Tipo = T::FixedChar, .Size = 1, .DisplayLabel = ALabel, .Required = ARequerido,
          .Definicao = {.Dicionario = "DICSIMNAO"}};
}

// ---- occurrences -----------------------------------------------------------------------------------------------------

const QString kSqlOcorrencias = QStringLiteral(
    "Select t_t.ID,t_t.ATIVIDADEID,t_t.TITULO,t_t.DATAVENCIMENTOLEGAL,t_t.DATAVENCIMENTOINTERNO,t_t.EDITADA,"
    "t_t.REABERTA,t_t.INFORMACOES,t_t.DATAFINALIZACAO,t_t.STATUS,t_t.RESPONSAVEIS,t_t.COMPETENCIA,t_t.IDCHAMADO,"
    "t_t.ASSUNTO,t_t.STATUSATEND,t_t.NROCHAMADO,t_t.COMPLEMENTOSTATUS,t_t.HORACONCLUSAO,t_t.EMAIL,"
    "t_t.USUARIOABERTURAVEXTA,t_t.DATAABERTURA from KIVOATIVIDADEOCORRENCIAS t_t ORDER BY t_t.ID");

// AConsulta changes nothing here but the numbering of ID; the rest of the list is the same in both
// forms and follows the columns of kSqlOcorrencias.
void CamposOcorrencia(TnDMClientDataSet& ADM, bool AConsulta) {
  // Shared by EDITADA and REABERTA, which are SmallInt columns and so cannot use SimNao, whose
  // field is a FixedChar.
  const char* simNao = "Sim=1;Não=0";
  ADM.AddCampo(Chave("ID", "Ocorrência de Atividade", "CODKATIVIDADEOCORRENCIA", AConsulta));
  // an occurrence belongs to a company copy: no look-up of templates checks it
  ADM.AddCampo({.FieldName = "ATIVIDADEID", .Tipo = T::LargeInt, .DisplayLabel = "Atividade", .Required = true,
                .Definicao = {.DadoEscala = 14}});
  ADM.AddCampo(Texto("TITULO", "Título", 255));
  ADM.AddCampo(Data("DATAVENCIMENTOLEGAL", "Data Vencimento Legal"));
  ADM.AddCampo(Data("DATAVENCIMENTOINTERNO", "Data Vencimento Interno"));
  ADM.AddCampo(Opcoes("EDITADA", "Editada ", T::SmallInt, simNao, true));
  ADM.AddCampo(Opcoes("REABERTA", "Reaberta ", T::SmallInt, simNao, true));
  ADM.AddCampo({.FieldName = "INFORMACOES", .Size = 4000, .DisplayLabel = "Informações",
                .Definicao = {.TipoControle = TnTipoControle::ntcMemo}});
  ADM.AddCampo(Data("DATAFINALIZACAO", "Data Finalização"));
  // The stored numbers tell how an occurrence ended: 1 within the deadline, 2 after it, 0 for
  // neither. They are unrelated to the numbers of MOVIMENTACAOTIPO in the histories.
  ADM.AddCampo(Opcoes("STATUS", "Status ", T::Integer, "Padrão=0;Concluído no Prazo=1;Concluído Fora do Prazo=2",
                      true));
  // A hidden text column of the occurrence itself, apart from the KIVOOCORRENCIARESP rows that
  // TnKivDMOcorrenciaResp edits.
  ADM.AddCampo(Texto("RESPONSAVEIS", "Responsáveis", 1000, false));
  ADM.AddCampo(Data("COMPETENCIA", "Competência"));
  ADM.AddCampo(Texto("IDCHAMADO", "Id do Chamado", 255));
  ADM.AddCampo(Texto("ASSUNTO", "Assunto", 255));
  // Caption and values are not given here but left to the dictionary entry; the history form lists
  // its own values for its column of the same name.
  ADM.AddCampo({.FieldName = "STATUSATEND", .Tipo = T::SmallInt, .Definicao = {.Dicionario = "KIVOSTATUSATEND"}});
  ADM.AddCampo(Texto("NROCHAMADO", "Número do Chamado", 50, false));
  ADM.AddCampo(Texto("COMPLEMENTOSTATUS", "Complemento do Status", 100));
  // Written out instead of using Data, which would attach a date dictionary entry to a column
  // meant for the hour.
  ADM.AddCampo({.FieldName = "HORACONCLUSAO", .Tipo = T::TimeStamp, .DisplayLabel = "Hora Conclusão"});
  ADM.AddCampo(Texto("EMAIL", "E-mail", 150));
  ADM.AddCampo(Texto("USUARIOABERTURAVEXTA", "Usuário Abertura Vexta", 100));
  ADM.AddCampo(Data("DATAABERTURA", "Data Abertura", false, "DICDATAHORA"));
}

// ---- checklists ------------------------------------------------------------------------------------------------------

const QString kSqlChecklist = QStringLiteral(
    "Select t_t.OCORRENCIAID,t_t.SEQ,t_t.NOME,t_t.ORDEM,t_t.CHECKED from KIVOOCORRENCIACHECKLIST t_t "
    "ORDER BY t_t.OCORRENCIAID,t_t.SEQ");

// A line is identified by its occurrence and SEQ, the pair both modules give as index. ORDEM is a
// separate value: the select sorts by SEQ, so changing ORDEM does not move a line in it.
void CamposChecklist(TnDMClientDataSet& ADM) {
  ADM.AddCampo(Id("OCORRENCIAID", "Checklist de Ocorrência", "CODKATIVIDADEOCORRENCIA"));
  ADM.AddCampo({.FieldName = "SEQ", .Tipo = T::Integer, .DisplayLabel = "Sequência", .Required = true,
                .Definicao = {.Dicionario = "SEQ"}});
  ADM.AddCampo({.FieldName = "NOME", .Size = 250, .DisplayLabel = "Nome", .Required = true,
                .Definicao = {.Dicionario = "DICSTR250"}});
  ADM.AddCampo({.FieldName = "ORDEM", .Tipo = T::SmallInt, .DisplayLabel = "Ordem", .Required = true});
  ADM.AddCampo(SimNao("CHECKED", "Marcado", true));
}

// ---- histories -------------------------------------------------------------------------------------------------------

QString SqlHistoricos(bool AConsulta) {
  // The common part ends in a comma and the last part begins with a space, so a branch must supply
  // at least one column and no trailing comma. With true the list closes as
  // "ATUALIZACAOCHECKLIST,t_t.DATAVENCTOLEGAL,t_t.DATAVENCTOINTERNO from". The two branches must
  // name the same columns as the two branches at the end of CamposHistorico.
  return QStringLiteral("Select t_t.ID,t_t.ATIVIDADEOCORRENCIAID,t_t.MOVIMENTACAOTIPO,t_t.NOTA,t_t.DATAATUALIZACAO,"
                        "t_t.RESPONSAVEISMARCADOS,t_t.RESPONSAVEISDESMARCADOS,t_t.STATUSDIFERENTE,t_t.USUARIOID,"
                        "t_t.ARQUIVOSINCLUIDOS,t_t.ARQUIVOSEXCLUIDOS,t_t.ATUALIZACAOCHECKLIST,") +
         (AConsulta ? QStringLiteral("t_t.DATAVENCTOLEGAL,t_t.DATAVENCTOINTERNO")
                    : QStringLiteral("t_t.EHCOMENTARIOVEXTA,t_t.STATUSATEND")) +
         QStringLiteral(" from KIVOOCORRENCIAHISTORICOS t_t ORDER BY t_t.ID");
}

// Must be called with the same AConsulta as SqlHistoricos, or fields would be declared that the
// select does not bring.
void CamposHistorico(TnDMClientDataSet& ADM, bool AConsulta) {
  // the query form's hidden columns carry no captions
  const auto oculto = [AConsulta](const char* ALabel) { return AConsulta ? "" : ALabel; };
  ADM.AddCampo(Chave("ID", "Histórico de Ocorrência", "CODKOCORRENCIAHISTORICO", AConsulta));
  ADM.AddCampo(Id("ATIVIDADEOCORRENCIAID", "Ocorrência da Atividade", "CODKATIVIDADEOCORRENCIA"));
  // Zero means finished, not "no movement": an entry that neither finishes nor reopens the
  // occurrence has to store 2.
  ADM.AddCampo(Opcoes("MOVIMENTACAOTIPO", "Movimentação", T::Integer, "Finalizada=0;Reaberta=1;Nenhum=2", true));
  ADM.AddCampo({.FieldName = "NOTA", .Size = 4000, .DisplayLabel = "Nota ",
                .Definicao = {.TipoControle = TnTipoControle::ntcMemo}});
  ADM.AddCampo(Data("DATAATUALIZACAO", "Data Atualização", true));
  ADM.AddCampo(Texto("RESPONSAVEISMARCADOS", oculto("Responsáveis Marcados"), 4000, false));
  ADM.AddCampo(Texto("RESPONSAVEISDESMARCADOS", oculto("Responsáveis Desmarcados"), 4000, false));
  ADM.AddCampo({.FieldName = "STATUSDIFERENTE", .Tipo = T::Integer, .DisplayLabel = oculto("Status definido"),
                .Visible = false});
  // No caption is given, so it is left to the dictionary entry; the lookup turns the stored code
  // into the user's full name.
  ADM.AddCampo({.FieldName = "USUARIOID", .Tipo = T::SmallInt, .Required = true,
                .Definicao = {.Dicionario = "CODIGOUSUARIO", .LinkLookupCadastro = "TnDuvDCUsuario",
                              .LinkLookupResultField = "NOMEUSUARIOCOMPL"}});
  ADM.AddCampo(Texto("ARQUIVOSINCLUIDOS", oculto("Arquivos Incluídos"), 4000, false));
  ADM.AddCampo(Texto("ARQUIVOSEXCLUIDOS", oculto("Arquivos Excluídos"), 4000, false));
  // Hidden, and without a caption in both forms, so it does not need oculto.
  ADM.AddCampo(Texto("ATUALIZACAOCHECKLIST", "", 3000, false));
  if (AConsulta) {
    // Due dates are text of up to 50 characters in the histories, while the occurrence keeps its
    // own as TimeStamp; comparing the two needs a conversion.
    ADM.AddCampo(Texto("DATAVENCTOLEGAL", "", 50, false));
    ADM.AddCampo(Texto("DATAVENCTOINTERNO", "", 50, false));
  } else {
    TnDefCampo vexta = SimNao("EHCOMENTARIOVEXTA", "É Comentário Vexta", false);
    // The field is optional, but the default gives a new row 0 rather than leaving it null.
    vexta.DefaultExpression = QStringLiteral("0");
    vexta.Definicao.Hint = QStringLiteral("É um comentário feito pelo Vexta");
    ADM.AddCampo(vexta);
    ADM.AddCampo(Opcoes("STATUSATEND", "Status do Atendimento", T::SmallInt,
                        "Novo=0;Em Analise=1;Concluído=2;Cancelado=3", false));
  }
}

// ---- responsible users -----------------------------------------------------------------------------------------------

const QString kSqlResp =
    QStringLiteral("Select t_t.OCORRENCIAID,t_t.CODIGOUSUARIO from KIVOOCORRENCIARESP t_t ORDER BY "
                   "t_t.OCORRENCIAID,t_t.CODIGOUSUARIO");

// The occurrence is hidden because it would repeat in every row of one occurrence's list; it
// remains required, being half of the key.
void CamposResp(TnDMClientDataSet& ADM) {
  TnDefCampo ocorrencia = Id("OCORRENCIAID", "Ocorrência", "CODKATIVIDADEOCORRENCIA");
  ocorrencia.Visible = false;
  ADM.AddCampo(ocorrencia);
  ADM.AddCampo({.FieldName = "CODIGOUSUARIO", .Tipo = T::SmallInt, .Required = true,
                .Definicao = {.Dicionario = "CODIGOUSUARIO", .MaxLength = 4, .LinkLookupCadastro = "TnDuvDCUsuario",
                              .LinkLookupResultField = "NOMEUSUARIOCOMPL"}});
}

}  // namespace

TnKivDMKIVOATIVIDADEOCORRENCIAS::TnKivDMKIVOATIVIDADEOCORRENCIAS() {
  DefinirModulo({.CommandText = kSqlOcorrencias,
                 .Caption = QStringLiteral("Ocorrências de Atividades"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCKIVOATIVIDADEOCORRENCIAS"),
                 .Indexs = QStringLiteral("ID")});
  // With false the ID is numbered by the registration; the query module below passes true over the
  // same select.
  CamposOcorrencia(*this, false);
}

TnKivDCKIVOATIVIDADEOCORRENCIAS::TnKivDCKIVOATIVIDADEOCORRENCIAS() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlOcorrencias,
                                .Caption = QStringLiteral("Ocorrências de Atividades"),
                                .CadCons = QStringLiteral("TnKivDMKIVOATIVIDADEOCORRENCIAS"),
                                .Indexs = QStringLiteral("ID")}));
  CamposOcorrencia(*this, true);
}

TnKivDMKIVOOCORRENCIACHECKLIST::TnKivDMKIVOOCORRENCIACHECKLIST() {
  DefinirModulo({.CommandText = kSqlChecklist,
                 .Caption = QStringLiteral("Checklist de Ocorrências"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCKIVOOCORRENCIACHECKLIST"),
                 .Indexs = QStringLiteral("OCORRENCIAID;SEQ")});
  CamposChecklist(*this);
}

TnKivDCKIVOOCORRENCIACHECKLIST::TnKivDCKIVOOCORRENCIACHECKLIST() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlChecklist,
                                .Caption = QStringLiteral("Checklist de Ocorrências"),
                                .CadCons = QStringLiteral("TnKivDMKIVOOCORRENCIACHECKLIST"),
                                .Indexs = QStringLiteral("OCORRENCIAID;SEQ")}));
  CamposChecklist(*this);
}

TnKivDMKIVOOCORRENCIAHISTORICOS::TnKivDMKIVOOCORRENCIAHISTORICOS() {
  // The flag given here and the one given to CamposHistorico below go together: false selects
  // EHCOMENTARIOVEXTA and STATUSATEND, which only the registration declares.
  DefinirModulo({.CommandText = SqlHistoricos(false),
                 .Caption = QStringLiteral("Históricos de Ocorrências"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCKIVOOCORRENCIAHISTORICOS"),
                 .Indexs = QStringLiteral("ID")});
  CamposHistorico(*this, false);
}

TnKivDCKIVOOCORRENCIAHISTORICOS::TnKivDCKIVOOCORRENCIAHISTORICOS() {
  // The true variant brings the two due-date texts in place of the comment flag and the service
  // status.
  DefinirModulo(ModuloConsulta({.CommandText = SqlHistoricos(true),
                                .Caption = QStringLiteral("Históricos de Ocorrências"),
                                .CadCons = QStringLiteral("TnKivDMKIVOOCORRENCIAHISTORICOS"),
                                .Indexs = QStringLiteral("ID")}));
  CamposHistorico(*this, true);
}

TnKivDMKIVOCONFIGURACAO::TnKivDMKIVOCONFIGURACAO() {
  // The cast makes STATUS arrive as one character of text, which is what the FixedChar field made
  // by SimNao below expects; dropping it would hand that field the column's own type.
  DefinirModulo({.CommandText = QStringLiteral("Select t_t.ID,t_t.PROCEDIMENTOID,cast(t_t.STATUS as varchar(1)) STATUS,"
                                               "t_t.DATAATIVACAO,t_t.DATADESATIVACAO,t_t.CODIGOEMPRESA,t_t.CODIGOESTAB "
                                               "from KIVOCONFIGURACAO t_t ORDER BY t_t.ID"),
                 .Caption = QStringLiteral("Configurações de Empresas"),
                 .TipoForm = TnTipoForm::ntfCadastro,
                 .CadCons = QStringLiteral("TnKivDCKIVOCONFIGURACAO"),
                 .Indexs = QStringLiteral("ID")});
  // Written out instead of using Chave, because this key names its sequence, GLCONFIGURACAO, which
  // Chave has no parameter for.
  AddCampo({.FieldName = "ID", .Tipo = T::LargeInt, .DisplayLabel = "Código", .Required = true, .ReadOnly = true,
            .Definicao = {.Dicionario = "CODKCONFIGURACAO", .DadoEscala = 14, .NomeSequence = "GLCONFIGURACAO",
                          .AutoIncrementar = true}});
  AddCampo(Id("PROCEDIMENTOID", "Procedimento", "CODKPROCEDIMENTO"));
  AddCampo(SimNao("STATUS", "Status ", true));
  AddCampo(Data("DATAATIVACAO", "Data Ativação", true));
  AddCampo(Data("DATADESATIVACAO", "Data Desativação"));
  // The company has no lookup of its own. The lookup of CODIGOESTAB covers both key fields, since
  // an establishment code is identified together with its company: establishment 1 of company 2 is
  // not establishment 1 of company 3.
  AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = T::SmallInt, .Required = true,
            .Definicao = {.Dicionario = "CODIGOEMPRESA"}});
  // the establishment is picked with its company
  AddCampo({.FieldName = "CODIGOESTAB", .Tipo = T::SmallInt, .Required = true,
            .Definicao = {.Dicionario = "CODIGOESTAB", .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB",
                          .LinkLookupCadastro = "TnDuvDCEstabEmpresa",
                          .LinkLookupKeyFields = "CODIGOEMPRESA;CODIGOESTAB", .LinkLookupResultField = "NOMEESTAB"}});
}

TnKivDMOcorrenciaResp::TnKivDMOcorrenciaResp() {
  DefinirModulo({.CommandText = kSqlResp,
                 .Caption = QStringLiteral("Responsáveis"),
                 .TipoForm = TnTipoForm::ntfCadCxGrid,
                 .CadCons = QStringLiteral("TnKivDCOcorrenciaResp"),
                 .Indexs = QStringLiteral("OCORRENCIAID;CODIGOUSUARIO")});
  CamposResp(*this);
}

TnKivDCOcorrenciaResp::TnKivDCOcorrenciaResp() {
  // Has its own text instead of kSqlResp: the same columns without the order by, so the select
  // promises no row order. A new column has to go into both texts as well as into CamposResp.
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "Select t_t.OCORRENCIAID,t_t.CODIGOUSUARIO from KIVOOCORRENCIARESP t_t"),
                                .Caption = QStringLiteral("Responsáveis"),
                                .CadCons = QStringLiteral("TnKivDMOcorrenciaResp"),
                                .Indexs = QStringLiteral("OCORRENCIAID;CODIGOUSUARIO")}));
  CamposResp(*this);
}
