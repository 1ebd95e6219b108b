/*
 * Declares lookup and registration modules as data: each constructor hands its SQL, caption, form
 * kind and index to DefinirModulo, then describes the selected columns one by one with AddCampo.
 * The function at the end pairs classes with their names, so that they can be handed over as one
 * list. A column's name is repeated as plain text in the select, the order by, the index and the
 * field, and the compiler checks none of them against the others.
 */
#include "suite/nDuvConsultas_U.h"

namespace {

// Shared by the modules that only show a grid: it names no Tabela and sets LogChanges to false.
// Designated initializers must follow the order in which TnDefModulo declares its members, so a
// new one has to go in its place.
TnDefModulo Consulta(const QString& ASql, const QString& ACaption, const QString& AIndices) {
  return {.CommandText = ASql,
          .Caption = ACaption,
          .TipoForm = TnTipoForm::ntfConGrid,
          .Indexs = AIndices,
          .LogChanges = false};
}

}  // namespace

TnDuvDCImposto::TnDuvDCImposto() {
  // The literals are joined as they stand, so the space that ends a piece counts: without it this
  // would read "fromIMPOSTO". The index lists its columns in the sequence of the order by, giving
  // (5, 1), (5, 2), (6, 1).
  DefinirModulo(Consulta(QStringLiteral("select t_t.CODIGOIMPOSTO, t_t.VARIACAOIMPOSTO, t_t.DESCRIMPOSTO from "
                                        "IMPOSTO t_t order by t_t.CODIGOIMPOSTO, t_t.VARIACAOIMPOSTO"),
                         QStringLiteral("Impostos"), QStringLiteral("CODIGOIMPOSTO;VARIACAOIMPOSTO")));
  AddCampo({.FieldName = "CODIGOIMPOSTO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Imposto"});
  AddCampo({.FieldName = "VARIACAOIMPOSTO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Variação"});
  // Text columns give a Size and leave Tipo at its default; the numeric ones do the reverse.
  AddCampo({.FieldName = "DESCRIMPOSTO", .Size = 100, .DisplayLabel = "Descrição"});
}

TnDuvDCImpostoGrupo::TnDuvDCImpostoGrupo() {
  DefinirModulo(Consulta(QStringLiteral("select t_t.CODIGOGRUPOIMPOSTO, t_t.DESCRGRUPOIMPOSTO from IMPOSTOGRUPO t_t "
                                        "order by t_t.CODIGOGRUPOIMPOSTO"),
                         QStringLiteral("Grupos de Impostos"), QStringLiteral("CODIGOGRUPOIMPOSTO")));
  // Unlike the other codes here, this one is declared with a length and no numeric type.
  AddCampo({.FieldName = "CODIGOGRUPOIMPOSTO", .Size = 10, .DisplayLabel = "Grupo"});
  AddCampo({.FieldName = "DESCRGRUPOIMPOSTO", .Size = 100, .DisplayLabel = "Descrição"});
}

// The select names its columns instead of taking them all, so showing another one needs both a
// column there and an AddCampo here.
TnDuvDCUsuario::TnDuvDCUsuario() {
  DefinirModulo(Consulta(QStringLiteral("select t_t.CODIGOUSUARIO, t_t.NOMEUSUARIO, t_t.NOMEUSUARIOCOMPL from "
                                        "USUARIO t_t order by t_t.CODIGOUSUARIO"),
                         QStringLiteral("Usuários"), QStringLiteral("CODIGOUSUARIO")));
  AddCampo({.FieldName = "CODIGOUSUARIO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Código"});
  AddCampo({.FieldName = "NOMEUSUARIO", .Size = 30, .DisplayLabel = "Usuário"});
  AddCampo({.FieldName = "NOMEUSUARIOCOMPL", .Size = 100, .DisplayLabel = "Nome"});
}

TnDuvDCEmpresa::TnDuvDCEmpresa() {
  DefinirModulo(Consulta(QStringLiteral("select t_t.CODIGOEMPRESA, t_t.NOMEEMPRESA from EMPRESA t_t "
                                        "order by t_t.CODIGOEMPRESA"),
                         QStringLiteral("Empresas"), QStringLiteral("CODIGOEMPRESA")));
  AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Empresa"});
  AddCampo({.FieldName = "NOMEEMPRESA", .Size = 100, .DisplayLabel = "Nome"});
}

// The inner join leaves out an ESTAB row whose company is not in EMPRESA. As the outer select is
// f.*, the derived table's list alone decides which columns come back. Branch numbers may repeat
// between companies, so order and index start with the company: (1, 1), (1, 2), (2, 1).
TnDuvDCEstabEmpresa::TnDuvDCEstabEmpresa() {
  // The joins inside a derived table: a caller's condition names the columns as the consultation shows them.
  DefinirModulo(Consulta(
      QStringLiteral("select f.* from (select es.CODIGOEMPRESA, e.NOMEEMPRESA, es.CODIGOESTAB, es.NOMEESTAB, "
                     "es.APELIDOESTAB from ESTAB es join EMPRESA e on e.CODIGOEMPRESA = es.CODIGOEMPRESA) f "
                     "order by f.CODIGOEMPRESA, f.CODIGOESTAB"),
      QStringLiteral("Estabelecimentos"), QStringLiteral("CODIGOEMPRESA;CODIGOESTAB")));
  AddCampo({.FieldName = "CODIGOEMPRESA", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Empresa"});
  AddCampo({.FieldName = "NOMEEMPRESA", .Size = 100, .DisplayLabel = "Nome Empresa"});
  AddCampo({.FieldName = "CODIGOESTAB", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Filial"});
  AddCampo({.FieldName = "NOMEESTAB", .Size = 100, .DisplayLabel = "Nome Filial"});
  AddCampo({.FieldName = "APELIDOESTAB", .Size = 30, .DisplayLabel = "Apelido"});
}

TnDuvDCTabelaFeriado::TnDuvDCTabelaFeriado() {
  DefinirModulo(Consulta(QStringLiteral("select t_t.CODIGOTABFERIADO, t_t.DESCRTABELAFERIADO from TABELAFERIADO t_t "
                                        "order by t_t.CODIGOTABFERIADO"),
                         QStringLiteral("Tabelas de Feriados"), QStringLiteral("CODIGOTABFERIADO")));
  // The code's column is shortened to TABFERIADO while the description's is not; both spellings
  // must stay as the select has them.
  AddCampo({.FieldName = "CODIGOTABFERIADO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Tabela"});
  AddCampo({.FieldName = "DESCRTABELAFERIADO", .Size = 100, .DisplayLabel = "Descrição"});
}

// Built without Consulta because it differs in what that fixes: the form is ntfCadGrid, a Tabela
// is named and LogChanges keeps its default.
TnDuvDMGrupoUsuario::TnDuvDMGrupoUsuario() {
  DefinirModulo({.CommandText = QStringLiteral("select t_t.CODIGOGRUPOUSUARIO, t_t.DESCRGRUPOUSUARIO from GRUPOUSUARIO t_t "
                                               "order by t_t.CODIGOGRUPOUSUARIO"),
                 .Caption = QStringLiteral("Grupos de Usuários"),
                 .TipoForm = TnTipoForm::ntfCadGrid,
                 .Tabela = QStringLiteral("GRUPOUSUARIO"),
                 .Indexs = QStringLiteral("CODIGOGRUPOUSUARIO")});
  // Required is set on both fields of this module, and on none of the grid lookups above.
  AddCampo({.FieldName = "CODIGOGRUPOUSUARIO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Grupo",
            .Required = true});
  AddCampo({.FieldName = "DESCRGRUPOUSUARIO", .Size = 100, .DisplayLabel = "Descrição", .Required = true});
}

namespace Nsuite {

// The name is a separate literal that nothing here ties to the template argument, so renaming a
// class means changing both. A new module needs its own entry in this list.
std::vector<Nutilform::TnDefinicaoClasse> ClassesConsultasSuite() {
  return {Nutilform::DefinirClasse<TnDuvDCImposto>(QStringLiteral("TnDuvDCImposto")),
          Nutilform::DefinirClasse<TnDuvDCImpostoGrupo>(QStringLiteral("TnDuvDCImpostoGrupo")),
          Nutilform::DefinirClasse<TnDuvDCUsuario>(QStringLiteral("TnDuvDCUsuario")),
          Nutilform::DefinirClasse<TnDuvDCEmpresa>(QStringLiteral("TnDuvDCEmpresa")),
          Nutilform::DefinirClasse<TnDuvDCEstabEmpresa>(QStringLiteral("TnDuvDCEstabEmpresa")),
          Nutilform::DefinirClasse<TnDuvDCEstab>(QStringLiteral("TnDuvDCEstab")),
          Nutilform::DefinirClasse<TnDuvDCTabelaFeriado>(QStringLiteral("TnDuvDCTabelaFeriado")),
          Nutilform::DefinirClasse<TnDuvDMGrupoUsuario>(QStringLiteral("TnDuvDMGrupoUsuario"))};
}

}  // namespace Nsuite
