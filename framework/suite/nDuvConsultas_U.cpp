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

TnDuvDMGrupoUsuario::TnDuvDMGrupoUsuario() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.CODIGOGRUPOUSUARIO, t_t.DESCRGRUPOUSUARIO from GRUPOUSUARIO t_t "
                                               "order by t_t.CODIGOGRUPOUSUARIO"),
                 .Caption = QStringLiteral("Grupos de Usuários"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .Tabela = QStringLiteral("GRUPOUSUARIO"),
                 .Indexs = QStringLiteral("CODIGOGRUPOUSUARIO")});
  AddCampo({.FieldName = "CODIGOGRUPOUSUARIO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Grupo",
            .Required = true});
  AddCampo({.FieldName = "DESCRGRUPOUSUARIO", .Size = 100, .DisplayLabel = "Descrição", .Required = true});
}

TnDUVDCEstab::TnDUVDCEstab() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.CODIGOEMPRESA, t_t.CODIGOESTAB, t_t.NOMEESTAB, "
                                               "t_t.NOMEESTABCOMPLETO, t_t.NOMEFANTASIA, t_t.APELIDOESTAB, "
                                               "t_t.INSCRFEDERAL, t_t.DATAENCERATIV from ESTAB t_t order by "
                                               "t_t.CODIGOEMPRESA, t_t.CODIGOESTAB"),
                 .Caption = QStringLiteral("Estabelecimentos"),
                 .TipoForm = TnTipoForm::ntfConGrid,
                 .Tabela = QStringLiteral("ESTAB"),
                 .Indexs = QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"),
                 .LogChanges = false});
  AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Empresa"});
  AddCampo({.FieldName = "CODIGOESTAB", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Filial"});
  AddCampo({.FieldName = "NOMEESTAB", .Size = 100, .DisplayLabel = "Nome"});
  AddCampo({.FieldName = "NOMEESTABCOMPLETO", .Size = 150, .DisplayLabel = "Razão Social"});
  AddCampo({.FieldName = "NOMEFANTASIA", .Size = 100, .DisplayLabel = "Nome Fantasia"});
  AddCampo({.FieldName = "APELIDOESTAB", .Size = 30, .DisplayLabel = "Apelido"});
  AddCampo({.FieldName = "INSCRFEDERAL", .Size = 18, .DisplayLabel = "Inscrição Federal"});
  AddCampo({.FieldName = "DATAENCERATIV", .Tipo = TnTipoCampoCad::TimeStamp, .DisplayLabel = "Encerramento"});
}

namespace Nsuite {

std::vector<Nutilform::TnDefinicaoClasse> ClassesConsultasSuite() {
  return {Nutilform::DefinirClasse<TnDuvDCImposto>(QStringLiteral("TnDuvDCImposto")),
          Nutilform::DefinirClasse<TnDuvDCUsuario>(QStringLiteral("TnDuvDCUsuario")),
          Nutilform::DefinirClasse<TnDuvDMGrupoUsuario>(QStringLiteral("TnDuvDMGrupoUsuario")),
          Nutilform::DefinirClasse<TnDUVDCEstab>(QStringLiteral("TnDUVDCEstab"))};
}

}  // namespace Nsuite
