#include "suite/nDuvConsultas_U.h"

TnDuvDCImposto::TnDuvDCImposto() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.CODIGOIMPOSTO, t_t.VARIACAOIMPOSTO, t_t.DESCRIMPOSTO from "
                                               "IMPOSTO t_t order by t_t.CODIGOIMPOSTO, t_t.VARIACAOIMPOSTO"),
                 .Caption = QStringLiteral("Impostos"),
                 .TipoForm = TnTipoForm::ntfConGrid,
                 .Indexs = QStringLiteral("CODIGOIMPOSTO;VARIACAOIMPOSTO"),
                 .LogChanges = false});
  AddCampo({.FieldName = "CODIGOIMPOSTO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Imposto"});
  AddCampo({.FieldName = "VARIACAOIMPOSTO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Variação"});
  AddCampo({.FieldName = "DESCRIMPOSTO", .Size = 100, .DisplayLabel = "Descrição"});
}

TnDuvDCUsuario::TnDuvDCUsuario() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.CODIGOUSUARIO, t_t.NOMEUSUARIO, t_t.NOMEUSUARIOCOMPL from "
                                               "USUARIO t_t order by t_t.CODIGOUSUARIO"),
                 .Caption = QStringLiteral("Usuários"),
                 .TipoForm = TnTipoForm::ntfConGrid,
                 .Indexs = QStringLiteral("CODIGOUSUARIO"),
                 .LogChanges = false});
  AddCampo({.FieldName = "CODIGOUSUARIO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Código"});
  AddCampo({.FieldName = "NOMEUSUARIO", .Size = 30, .DisplayLabel = "Usuário"});
  AddCampo({.FieldName = "NOMEUSUARIOCOMPL", .Size = 100, .DisplayLabel = "Nome"});
}

namespace Nsuite {

std::vector<Nutilform::TnDefinicaoClasse> ClassesConsultasSuite() {
  return {Nutilform::DefinirClasse<TnDuvDCImposto>(QStringLiteral("TnDuvDCImposto")),
          Nutilform::DefinirClasse<TnDuvDCUsuario>(QStringLiteral("TnDuvDCUsuario"))};
}

}  // namespace Nsuite
