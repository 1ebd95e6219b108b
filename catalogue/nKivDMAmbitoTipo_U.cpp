/*
 * Sets up the registration and the consultation of two small name catalogues, scopes and activity
 * types. Each pair shares one SELECT and names its counterpart through CadCons, and the four
 * classes take their ID and NOME fields from IdENome. The registrations add the check for repeated
 * names; the consultations, of kind 2, do without it.
 */
#include "catalogue/nKivDMAmbitoTipo_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"

namespace {

// Registration and consultation refer to each other by these texts, so the CadCons values below
// have to name classes listed here.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMAMBITO>(QStringLiteral("TnKivDMAMBITO")),
     Nutilform::DefinirClasse<TnKivDCAMBITO>(QStringLiteral("TnKivDCAMBITO")),
     Nutilform::DefinirClasse<TnKivDMATIVIDADETIPO>(QStringLiteral("TnKivDMATIVIDADETIPO")),
     Nutilform::DefinirClasse<TnKivDCATIVIDADETIPO>(QStringLiteral("TnKivDCATIVIDADETIPO"))});

const QString kSqlAmbitos = QStringLiteral("Select t_t.ID,t_t.NOME from KIVOAMBITOTIPOS t_t ORDER BY t_t.ID");
const QString kSqlTipos = QStringLiteral("Select t_t.ID,t_t.NOME,t_t.OBRIGACAO from KIVOATIVIDADETIPOS t_t ORDER BY t_t.ID");

// ID from the table's sequence, a name unique over the table.
void IdENome(TnDMClientDataSet& ADM, const char* ADicionario, const char* ASequencia, const QString& ATabela,
             bool AValidar) {
  ADM.AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
                .ReadOnly = true,
                .Definicao = {.Dicionario = ADicionario, .NomeSequence = ASequencia, .AutoIncrementar = true}});
  ADM.AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Nome ", .Required = true});
  // The check holds the module by reference, so it must not run once the module is gone. It holds
  // the table name by value, because ATabela refers to a temporary of the constructor's call.
  if (AValidar)
    ADM.AddValidacao(QStringLiteral("NOME"), [&ADM, ATabela] { return Nkivcadastros::NomeRepetido(ADM, ATabela); });
}

}  // namespace

TnKivDMAMBITO::TnKivDMAMBITO() {
  DefinirModulo({.CommandText = kSqlAmbitos,
                 .Caption = QStringLiteral("Âmbitos"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCAMBITO"),
                 .Indexs = QStringLiteral("ID")});
  IdENome(*this, "CODKAMBITO", "GLAMBITOTIPOS", QStringLiteral("KIVOAMBITOTIPOS"), true);
}

TnKivDCAMBITO::TnKivDCAMBITO() {
  // Same rows as the registration, but indexed by name instead of by ID.
  DefinirModulo(ModuloConsulta({.CommandText = kSqlAmbitos,
                                .Caption = QStringLiteral("Âmbitos"),
                                .CadCons = QStringLiteral("TnKivDMAMBITO"),
                                .Indexs = QStringLiteral("NOME")}));
  IdENome(*this, "CODKAMBITO", "", QStringLiteral("KIVOAMBITOTIPOS"), false);
}

TnKivDMATIVIDADETIPO::TnKivDMATIVIDADETIPO() {
  DefinirModulo({.CommandText = kSqlTipos,
                 .Caption = QStringLiteral("Tipos de atividades"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .CadCons = QStringLiteral("TnKivDCATIVIDADETIPO"),
                 .Indexs = QStringLiteral("ID")});
  IdENome(*this, "CODKATIVIDADETIPO", "GLATIVIDADETIPOS", QStringLiteral("KIVOATIVIDADETIPOS"), true);
  // Required yet hidden: the user has no place to fill it in, so nClientDataSetNewRecord has to
  // supply the value.
  AddCampo({.FieldName = "OBRIGACAO", .Tipo = TnTipoCampoCad::SmallInt, .Required = true, .Visible = false});
}

// Starts a new type with OBRIGACAO at 0, so the required field that the form does not show already
// has a value when the row is saved.
void TnKivDMATIVIDADETIPO::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  ADataSet.FieldByName(QStringLiteral("OBRIGACAO")).SetAsInteger(0);
}

TnKivDCATIVIDADETIPO::TnKivDCATIVIDADETIPO() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlTipos,
                                .Caption = QStringLiteral("Tipos de atividades"),
                                .CadCons = QStringLiteral("TnKivDMATIVIDADETIPO"),
                                .Indexs = QStringLiteral("NOME")}));
  IdENome(*this, "CODKATIVIDADETIPO", "", QStringLiteral("KIVOATIVIDADETIPOS"), false);
  // Not required here, as the consultation merely carries the value along with the row.
  AddCampo({.FieldName = "OBRIGACAO", .Tipo = TnTipoCampoCad::SmallInt, .Visible = false});
}
