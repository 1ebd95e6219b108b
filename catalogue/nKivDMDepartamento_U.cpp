/*
 * Sets up an editable grid of departments and two look-ups, one of departments and one of
 * procedures. Their constructors give the framework a query, a caption and an index, and then
 * declare a field for each selected column; the look-ups pass their definition through
 * ModuloConsulta first. The two department modules share one query and one field builder, so a
 * column change has to be made in both of those together.
 */
#include "catalogue/nKivDMDepartamento_U.h"

#include "app/Nutilform_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"

namespace {

// The modules name one another by these strings in CadCons, so a renamed class needs its string
// changed here and there.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMDepartamento>(QStringLiteral("TnKivDMDepartamento")),
     Nutilform::DefinirClasse<TnKivDCDepartamento>(QStringLiteral("TnKivDCDepartamento")),
     Nutilform::DefinirClasse<TnKivDCProcedimento>(QStringLiteral("TnKivDCProcedimento"))});

const QString kSqlDepartamentos =
    QStringLiteral("Select t_t.ID,t_t.DESCRDPTOESCRIT from KIVODEPARTAMENTOS t_t ORDER BY t_t.ID");
// The look-ups' query form: the framework's grid of rows to pick.
const QString kFormConsulta = QStringLiteral("TnFrmConGridInativo");

// With ACadastro true the ID numbers itself from GLDEPARTAMENTOS; with false the sequence name is
// empty and auto-increment is off, since a look-up creates no rows.
void CamposDepartamento(TnDMClientDataSet& ADM, bool ACadastro) {
  ADM.AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
                .ReadOnly = true,
                .Definicao = {.Dicionario = "CODKDEPARTAMENTO", .DadoEscala = 14,
                              .NomeSequence = ACadastro ? "GLDEPARTAMENTOS" : "", .AutoIncrementar = ACadastro}});
  ADM.AddCampo({.FieldName = "DESCRDPTOESCRIT", .Size = 4000, .DisplayLabel = "Nome", .Required = true});
}

}  // namespace

TnKivDMDepartamento::TnKivDMDepartamento() {
  DefinirModulo({.CommandText = kSqlDepartamentos,
                 .Caption = QStringLiteral("Departamentos"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCDepartamento"),
                 .Indexs = QStringLiteral("ID")});
  CamposDepartamento(*this, true);
}

TnKivDCDepartamento::TnKivDCDepartamento() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlDepartamentos,
                                .Caption = QStringLiteral("Departamentos"),
                                .CadCons = QStringLiteral("TnKivDMDepartamento"),
                                .Indexs = QStringLiteral("ID")}));
  CamposDepartamento(*this, false);
}

void TnKivDCDepartamento::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  // Assigned after the base's creation step, so this value is the one that stands when creation
  // ends.
  ClasseFormConsulta = kFormConsulta;
}

TnKivDCProcedimento::TnKivDCProcedimento() {
  DefinirModulo(ModuloConsulta({.CommandText = QStringLiteral(
                                    "Select t_t.ID,t_t.NOME,t_t.OWNERID from KIVOPROCEDIMENTOS t_t "
                                    "ORDER BY t_t.ID"),
                                .Caption = QStringLiteral("Procedimento"),
                                .Indexs = QStringLiteral("ID")}));
  AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
            .Definicao = {.Dicionario = "KIVOCODIGOPROCEDIMENTO", .DadoEscala = 14}});
  // as wide as the column: a long name is shown whole
  AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Procedimento", .Required = true});
  // Hidden from the user but still selected, so the value travels with each row.
  AddCampo({.FieldName = "OWNERID", .Tipo = TnTipoCampoCad::LargeInt, .Visible = false});
}

void TnKivDCProcedimento::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  ClasseFormConsulta = kFormConsulta;
}
