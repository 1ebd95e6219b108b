#include "catalogue/nKivDMAmbitoTipo_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "model/nKivPkPb_U.h"

namespace {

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
  if (AValidar)
    ADM.AddValidacao(QStringLiteral("NOME"), [&ADM, ATabela] { return Nkivcadastros::NomeRepetido(ADM, ATabela); });
}

TnDefModulo Cadastro(const QString& ASql, const QString& ACaption, const QString& ACadCons) {
  return {.CommandText = ASql, .Caption = ACaption, .TipoForm = TnTipoForm::ntfCadGrid, .CadCons = ACadCons,
          .Indexs = QStringLiteral("ID")};
}

TnDefModulo Consulta(const QString& ASql, const QString& ACaption, const QString& ACadCons) {
  return {.CommandText = ASql, .Caption = ACaption, .TipoForm = TnTipoForm::ntfConGrid, .CadCons = ACadCons,
          .Indexs = QStringLiteral("NOME"), .LogChanges = false};
}

}  // namespace

TnKivDMAMBITO::TnKivDMAMBITO() {
  DefinirModulo(Cadastro(kSqlAmbitos, QStringLiteral("Âmbitos"), QStringLiteral("TnKivDCAMBITO")));
  IdENome(*this, "CODKAMBITO", "GLAMBITOTIPOS", QStringLiteral("KIVOAMBITOTIPOS"), true);
}

TnKivDCAMBITO::TnKivDCAMBITO() {
  DefinirModulo(Consulta(kSqlAmbitos, QStringLiteral("Âmbitos"), QStringLiteral("TnKivDMAMBITO")));
  IdENome(*this, "CODKAMBITO", "", QStringLiteral("KIVOAMBITOTIPOS"), false);
}

TnKivDMATIVIDADETIPO::TnKivDMATIVIDADETIPO() {
  DefinirModulo(Cadastro(kSqlTipos, QStringLiteral("Tipos de atividades"), QStringLiteral("TnKivDCATIVIDADETIPO")));
  IdENome(*this, "CODKATIVIDADETIPO", "GLATIVIDADETIPOS", QStringLiteral("KIVOATIVIDADETIPOS"), true);
  AddCampo({.FieldName = "OBRIGACAO", .Tipo = TnTipoCampoCad::SmallInt, .Required = true, .Visible = false});
}

void TnKivDMATIVIDADETIPO::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  ADataSet.FieldByName(QStringLiteral("OBRIGACAO")).SetAsInteger(0);
}

TnKivDCATIVIDADETIPO::TnKivDCATIVIDADETIPO() {
  DefinirModulo(Consulta(kSqlTipos, QStringLiteral("Tipos de atividades"), QStringLiteral("TnKivDMATIVIDADETIPO")));
  IdENome(*this, "CODKATIVIDADETIPO", "", QStringLiteral("KIVOATIVIDADETIPOS"), false);
  AddCampo({.FieldName = "OBRIGACAO", .Tipo = TnTipoCampoCad::SmallInt, .Visible = false});
}
