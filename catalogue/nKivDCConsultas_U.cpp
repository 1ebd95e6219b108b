/*
 * Defines the read-only look-ups over flows, activities, company configurations and menus, and
 * registers their classes by name when the library loads. Each constructor first hands its SQL,
 * caption and index to DefinirModulo, then declares one field for each selected column under the
 * same name, so a column renamed in the SQL must be renamed in its AddCampo too. One look-up goes
 * further: its query returns four blank text columns, which are filled in memory from the
 * activities DAO after each open or refresh.
 */
#include "catalogue/nKivDCConsultas_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

// Built during static initialisation, so the classes are registered without an explicit call. Each
// string must stay equal to its class name, and a new look-up class needs its own entry here. The
// modules named in CadCons further down are not in this list.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDCKIVOFLUXOS>(QStringLiteral("TnKivDCKIVOFLUXOS")),
     Nutilform::DefinirClasse<TnKivDCKIVOATIVIDADES>(QStringLiteral("TnKivDCKIVOATIVIDADES")),
     Nutilform::DefinirClasse<TnKivDCAtividadeDetalhado>(QStringLiteral("TnKivDCAtividadeDetalhado")),
     Nutilform::DefinirClasse<TnKivDCKIVOCONFIGURACAO>(QStringLiteral("TnKivDCKIVOCONFIGURACAO")),
     Nutilform::DefinirClasse<TnKivDCKivoAtividadesOwner>(QStringLiteral("TnKivDCKivoAtividadesOwner")),
     Nutilform::DefinirClasse<TnKivDMKIVOKORVANEMENU>(QStringLiteral("TnKivDMKIVOKORVANEMENU"))});

// The usual key column of these look-ups. The configuration and menu look-ups declare theirs in
// full, since one adds a dictionary name and the other is read-only.
TnDefCampo Id(const QString& ANome = QStringLiteral("ID")) {
  return {.FieldName = ANome, .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = QStringLiteral("Código"),
          .Required = true, .Definicao = {.DadoEscala = 14}};
}

// A visible, optional text column; ATamanho is the field's size in the dataset, so any code that
// writes to the field must cut its text to fit.
TnDefCampo Texto(const QString& ANome, const QString& ALabel, int ATamanho) {
  return {.FieldName = ANome, .Tipo = TnTipoCampoCad::String, .Size = ATamanho, .DisplayLabel = ALabel};
}

}  // namespace

// Lists only the flows without an owner, that is, the templates. The left join keeps a flow whose
// department is empty or missing: it appears with a blank NOMEDEPARTAMENTO, where an inner join
// would drop it.
TnKivDCKIVOFLUXOS::TnKivDCKIVOFLUXOS() {
  // The department by its name; the join inside a derived table, so that a caller's condition names the columns as
  // the look-up shows them ("ID not in (...)"), never ambiguously between the flow and its department.
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "select t_t.* from (select f.ID, f.NOME, f.DEPARTAMENTOID, d.DESCRDPTOESCRIT "
                                    "NOMEDEPARTAMENTO, f.INFORMACOES, f.OWNERID, f.RESPONSAVEIS, f.ENCERRASEEM from "
                                    "kivofluxos f left join kivodepartamentos d on d.ID = f.DEPARTAMENTOID where "
                                    "f.ownerid is null) t_t order by t_t.ID"),
                                .Caption = QStringLiteral("Fluxos"),
                                .CadCons = QStringLiteral("TnKivDMKIVOFLUXOS"),
                                .Indexs = QStringLiteral("ID")}));
  AddCampo(Id());
  AddCampo(Texto(QStringLiteral("NOME"), QStringLiteral("Nome "), 255));
  // Hidden columns stay in the dataset but out of the grid, so the user sees the department's name
  // and not its code.
  AddCampo({.FieldName = "DEPARTAMENTOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código do Departamento",
            .Visible = false});
  AddCampo(Texto(QStringLiteral("NOMEDEPARTAMENTO"), QStringLiteral("Departamento"), 100));
  AddCampo(Texto(QStringLiteral("INFORMACOES"), QStringLiteral("Informações"), 4000));
  // Null in every row, because the query keeps only flows whose ownerid is null.
  AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Fluxo Original",
            .Visible = false});
  AddCampo({.FieldName = "RESPONSAVEIS", .Size = 1000, .DisplayLabel = "Responsáveis", .Visible = false});
  AddCampo({.FieldName = "ENCERRASEEM", .Tipo = TnTipoCampoCad::Date, .DisplayLabel = "Encerra-se em"});
}

// The short list of activity templates: copies, which have an OWNERID, are left out, and nothing
// but the code and name is read.
TnKivDCKIVOATIVIDADES::TnKivDCKIVOATIVIDADES() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "select t_t.ID, t_t.NOME from KIVOATIVIDADES t_t where t_t.OWNERID is null "
                                    "ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("Atividades"),
                                .CadCons = QStringLiteral("TnKivDMKIVOATIVIDADES"),
                                .Indexs = QStringLiteral("ID")}));
  AddCampo(Id());
  AddCampo(Texto(QStringLiteral("NOME"), QStringLiteral("Atividade"), 255));
}

TnKivDCAtividadeDetalhado::TnKivDCAtividadeDetalhado() {
  // The casts create blank columns wide enough for the texts PreencherColunas writes later. Their
  // widths, the field sizes below and the cut lengths used there (150 or 255) must change
  // together.
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "select id, nome, cast('' as varchar(150)) tipo, cast('' as varchar(150)) "
                                    "ambito, cast('' as varchar(255)) frequencia, cast('' as varchar(255)) impostos "
                                    "from kivoatividades where ownerid is null ORDER BY ID"),
                                .Caption = QStringLiteral("Atividades"),
                                .CadCons = QStringLiteral("TnKivDMKIVOATIVIDADES"),
                                .Indexs = QStringLiteral("ID")}));
  AddCampo(Id());
  AddCampo(Texto(QStringLiteral("NOME"), QStringLiteral("Nome "), 255));
  AddCampo(Texto(QStringLiteral("TIPO"), QStringLiteral("Tipo "), 150));
  AddCampo(Texto(QStringLiteral("AMBITO"), QStringLiteral("Âmbito"), 150));
  AddCampo(Texto(QStringLiteral("FREQUENCIA"), QStringLiteral("Frequência"), 255));
  AddCampo(Texto(QStringLiteral("IMPOSTOS"), QStringLiteral("Impostos "), 255));
}

void TnKivDCAtividadeDetalhado::nClientDataSetAfterOpen(TnClientDataSet&) { PreencherColunas(); }

// A refresh reads the rows from the query again, which brings the four columns back blank, so they
// are filled once more. A closed dataset has no rows to edit and is skipped.
void TnKivDCAtividadeDetalhado::nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) {
  if (ADataSet.Active()) PreencherColunas();
}

// Completes the rows with texts that the query does not compute. The activities are loaded once
// into a dictionary keyed by ID, and ExecCds then runs the lambda over the dataset's rows, each
// finding its activity by that key.
void TnKivDCAtividadeDetalhado::PreencherColunas() {
  TnClientDataSet& c = nClientDataSet();
  const TnKivAtividadeDic atividades = AtividadesDAO().GetAtividadesOwner();
  const auto texto = Nkivcadastros::Cortar;
  // the rows are filled in memory only: a consultation never writes
  TnKivUtilitarios::ExecCds(c, [&](TnClientDataSet& ds) {
    const auto it = atividades.find(ds.FieldByName(QStringLiteral("ID")).AsLargeInt());
    // An activity missing from the dictionary keeps its row, with the four columns blank.
    if (it == atividades.end()) return;
    const TnKivAtividade& a = *it->second;
    ds.Edit();
    // Sporadic wins over any periodicity: an activity with both shows "Esporádico". Without
    // either, the text is empty, and the test on Periodicidade also keeps a null one from being
    // dereferenced.
    ds.FieldByName(QStringLiteral("FREQUENCIA"))
        .SetAsString(texto(a.Esporadico ? QStringLiteral("Esporádico")
                           : a.Periodicidade ? TnKivUtilitariosAtividades::MontarFrequencia(*a.Periodicidade)
                                             : QString(),
                           255));
    ds.FieldByName(QStringLiteral("AMBITO")).SetAsString(texto(a.Ambito, 150));
    ds.FieldByName(QStringLiteral("TIPO")).SetAsString(texto(a.Tipo, 150));
    ds.FieldByName(QStringLiteral("IMPOSTOS")).SetAsString(texto(a.ImpostosDescricao, 255));
    ds.Post();
  });
  // Takes the edits into the dataset's base data, so they no longer count as pending changes that
  // a later update could try to send to the database.
  c.MergeChangeLog();
}

// The establishment is joined on company and code together. Suppose companies 1 and 2 both have an
// establishment 1: joined on the code alone, a configuration of company 1 would appear twice, once
// with the other company's establishment name.
TnKivDCKIVOCONFIGURACAO::TnKivDCKIVOCONFIGURACAO() {
  // Every configuration, active or not, that has its procedure copy, company and establishment (inner joins). The
  // joins inside a derived table, so that a caller's condition names the columns as the look-up shows them
  // ("CODIGOEMPRESA in (1)"), never ambiguously between the configuration, the company and the establishment.
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "select t_t.* from (select c.ID, c.CODIGOEMPRESA, e.NOMEEMPRESA, c.CODIGOESTAB, "
                                    "es.NOMEESTAB, es.APELIDOESTAB, c.PROCEDIMENTOID, c.DATAATIVACAO, "
                                    "c.DATADESATIVACAO, p.NOME PROCEDIMENTO from KIVOCONFIGURACAO c join "
                                    "KIVOPROCEDIMENTOS p on p.ID = c.PROCEDIMENTOID join EMPRESA e on e.CODIGOEMPRESA "
                                    "= c.CODIGOEMPRESA join ESTAB es on es.CODIGOEMPRESA = c.CODIGOEMPRESA and "
                                    "es.CODIGOESTAB = c.CODIGOESTAB) t_t ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("Configurações de Empresas"),
                                .Indexs = QStringLiteral("ID")}));
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .Definicao = {.Dicionario = "CODKCONFIGURACAO", .DadoEscala = 14}});
  AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Empresa", .Required = true});
  AddCampo(Texto(QStringLiteral("NOMEEMPRESA"), QStringLiteral("Nome"), 100));
  AddCampo({.FieldName = "CODIGOESTAB", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Filial", .Required = true});
  AddCampo(Texto(QStringLiteral("NOMEESTAB"), QStringLiteral("Nome"), 100));
  AddCampo(Texto(QStringLiteral("APELIDOESTAB"), QStringLiteral("Apelido"), 30));
  AddCampo({.FieldName = "PROCEDIMENTOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Procedimento",
            .Required = true, .Definicao = {.DadoEscala = 14}});
  AddCampo({.FieldName = "DATAATIVACAO", .Tipo = TnTipoCampoCad::Date, .DisplayLabel = "Data Ativação",
            .Required = true});
  // Unlike the activation date, this one is not required: a configuration may have no end date.
  AddCampo({.FieldName = "DATADESATIVACAO", .Tipo = TnTipoCampoCad::Date, .DisplayLabel = "Data Desativação"});
  AddCampo(Texto(QStringLiteral("PROCEDIMENTO"), QStringLiteral("Nome Procedimento"), 255));
}

// The type is an inner join and the scope a left join, so an activity without a scope is listed
// with a blank AMBITO, while one without a type does not appear at all. Here both texts come
// straight from the joined tables, with no filling after the open.
TnKivDCKivoAtividadesOwner::TnKivDCKivoAtividadesOwner() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "SELECT t_t.ID,t_t.ID ATIVIDADEID,t_t.NOME,AM.NOME AMBITO,ATT.NOME TIPO FROM "
                                    "KIVOATIVIDADES t_t LEFT join KIVOAMBITOTIPOS AM ON AM.ID=T_T.AMBITOTIPOID JOIN "
                                    "KIVOATIVIDADETIPOS ATT ON ATT.ID=T_T.ATIVIDADETIPOID WHERE T_T.OWNERID is null "
                                    "ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("Atividades"),
                                .Indexs = QStringLiteral("ID")}));
  AddCampo(Id());
  // The same value as ID under a second name: activity 7 shows 7 in both columns.
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade"});
  AddCampo(Texto(QStringLiteral("NOME"), QStringLiteral("Nome"), 255));
  AddCampo(Texto(QStringLiteral("AMBITO"), QStringLiteral("Âmbito"), 255));
  AddCampo(Texto(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 255));
}

TnKivDMKIVOKORVANEMENU::TnKivDMKIVOKORVANEMENU() {
  // the suite fills the table; here it is only read
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "Select t_t.ID,t_t.MODULO,t_t.NOMEINTERNO,t_t.PERMITIRPESQUISAAVANCADA "
                                    "from KIVOKORVANEMENU t_t ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("Menus Korvane"),
                                .Indexs = QStringLiteral("ID")}));
  // Every field of this look-up is marked ReadOnly, in keeping with a table that is only read
  // here; a column added later needs the same mark.
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .ReadOnly = true, .Definicao = {.DadoEscala = 14}});
  AddCampo({.FieldName = "MODULO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Módulo", .ReadOnly = true});
  AddCampo({.FieldName = "NOMEINTERNO", .Size = 100, .DisplayLabel = "Nome Interno", .ReadOnly = true});
  AddCampo({.FieldName = "PERMITIRPESQUISAAVANCADA", .Tipo = TnTipoCampoCad::FixedChar, .Size = 1,
            .DisplayLabel = "Permitir Pesquisa Avançada", .Required = true, .ReadOnly = true,
            .Definicao = {.Dicionario = "DICSIMNAO"}});
}
