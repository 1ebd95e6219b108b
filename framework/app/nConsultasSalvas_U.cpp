/*
 * Keeps custom queries in the table CONSULTAPERSONALIZADA, where module and trimmed name find a
 * row and the definition is stored as JSON. Salvar writes the text ParaJson gives and Carregar
 * reads it back through DeJson, so a damaged definition raises on loading. Names are trimmed on
 * saving, loading and deleting alike, which keeps a name typed with stray spaces pointing at the
 * same row.
 */
#include "app/nConsultasSalvas_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"

namespace Nconsultapersonalizada {

QStringList ConsultasSalvas(int AModulo) {
  QStringList r;
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(
      QStringLiteral("select NOME from CONSULTAPERSONALIZADA where MODULO = :MODULO order by NOME"), {{"MODULO", AModulo}});
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsString();
  return r;
}

// Both refusals come before anything touches the database. The trimmed name is put in a copy of
// the query, so the name inside the JSON equals the one in the NOME column.
void Salvar(const TnConsultaPersonalizada& AConsulta) {
  const QString nome = AConsulta.Nome.trimmed();
  if (nome.isEmpty()) throw EnParam(QStringLiteral("pNome"), QStringLiteral("Informe o nome da consulta."));
  if (AConsulta.Tabelas.empty()) throw Exception(QStringLiteral("Inclua ao menos uma tabela na consulta."));
  TnConsultaPersonalizada c = AConsulta;
  c.Nome = nome;
  const QString json = c.ParaJson();
  const int usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo;
  nDMConexao().EmTransacao([&] {
    // Tries the update first and takes the number of rows changed as the answer to whether the
    // name exists.
    const int alteradas = Nutildb::ExecutarSQLDireto(
        QStringLiteral("update CONSULTAPERSONALIZADA set DEFINICAO = :DEFINICAO, CODIGOUSUARIO = :USUARIO, "
                       "DATAALTERACAO = :DATA where MODULO = :MODULO and NOME = :NOME"),
        {{"DEFINICAO", json}, {"USUARIO", usuario}, {"DATA", Nutil::Now()}, {"MODULO", c.Modulo}, {"NOME", nome}});
    // Leaves the lambda, not the transaction's caller: the row was replaced and keeps its CODIGO,
    // and no sequence number is spent on it.
    if (alteradas > 0) return;
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into CONSULTAPERSONALIZADA (CODIGO, MODULO, NOME, DEFINICAO, CODIGOUSUARIO, "
                       "DATAALTERACAO) values (:CODIGO, :MODULO, :NOME, :DEFINICAO, :USUARIO, :DATA)"),
        {{"CODIGO", Nutilsequence::PegarProximaSequence(QStringLiteral("GLCONSULTAPERSONALIZADA"))},
         {"MODULO", c.Modulo},
         {"NOME", nome},
         {"DEFINICAO", json},
         {"USUARIO", usuario},
         {"DATA", Nutil::Now()}});
  });
}

TnConsultaPersonalizada Carregar(int AModulo, const QString& ANome) {
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(
      QStringLiteral("select DEFINICAO from CONSULTAPERSONALIZADA where MODULO = :MODULO and NOME = :NOME"),
      {{"MODULO", AModulo}, {"NOME", ANome.trimmed()}});
  if (ds->IsEmpty()) throw Exception(QStringLiteral("Consulta personalizada '%1' não encontrada.").arg(ANome));
  ds->First();
  TnConsultaPersonalizada r = TnConsultaPersonalizada::DeJson(ds->Fields(0).AsString());
  // The row's key wins over the module and name written inside the JSON, so saving the loaded
  // query again goes back to the row it came from.
  r.Modulo = AModulo;
  r.Nome = ANome.trimmed();
  return r;
}

// A name the module does not have deletes nothing and raises nothing; the count of rows is not
// looked at.
void Excluir(int AModulo, const QString& ANome) {
  Nutildb::ExecutarSQLDireto(QStringLiteral("delete from CONSULTAPERSONALIZADA where MODULO = :MODULO and NOME = :NOME"),
                             {{"MODULO", AModulo}, {"NOME", ANome.trimmed()}});
}

}  // namespace Nconsultapersonalizada
