/*
 * Reduces the office settings table to a single row as a numbered step of the catalogue schema.
 * The step reads the rows, takes the first as the one to keep, deletes the category mappings of
 * the others and then the others themselves, and logs what went.
 */
#include "catalogue/nKivSchemaCatalogo_U.h"

#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"

#include <QStringList>

using Nutiltexto::Latin1;

namespace Nkivschemacatalogo {

namespace {
const Nschema::TnPassoSchema gUmaConfiguracaoEscritorio(QStringLiteral("catalogue"), 3,
                                                        &ManterConfiguracaoEscritorioLida);
}

// Only ID is used here. The other columns, and the lack of an ORDER BY, keep the statement equal
// to the readers' own: with a different one the database might give another row first, and the
// settings in use would be deleted.
void ManterConfiguracaoEscritorioLida(TnDMConexao& AConexao) {
  // the readers' own statement, as they read the row: the first row it gives is the one the program used
  auto linhas = Nutildb::ExecutarSQL(QStringLiteral("select ID , ISSATURDAYWORKINGDAY , TABELAFERIADOID , DIASAVENCER , "
                                                    "INTEGRARVEXTA , CODKAMBITO , CODKATIVIDADETIPO , URLOZI from "
                                                    "KIVOESCRITORIOSETTING"),
                                     {}, &AConexao);
  // With no row or just one there is nothing to choose, and no log entry is written.
  if (linhas->RecordCount() < 2) return;
  linhas->First();
  const QString lida = Nutil::ValorParaSQL(linhas->FieldByName(QStringLiteral("ID")).Value(), TnFieldType::ftLargeint,
                                           AConexao.Dialeto());
  QStringList outras;
  for (linhas->Next(); !linhas->Eof(); linhas->Next()) outras << linhas->FieldByName(QStringLiteral("ID")).AsString();
  // Mappings go before the settings rows, so none is left pointing at a deleted row. If the read
  // gives 7, 3, 9, then 7 stays and the log names 3 and 9.
  for (const char* tabela : {"KIVOSETTINGSCATEGFLUXO", "KIVOSETTINGSCATEGGRUPO"})
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from %1 where ESCRITORIOSETTINGID <> %2")
                                   .arg(Latin1(tabela), lida),
                               {}, &AConexao);
  Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOESCRITORIOSETTING where ID <> ") + lida, {}, &AConexao);
  Nutil::WriteLog(QStringLiteral("Nkivschemacatalogo"),
                  QStringLiteral("Opções do escritório: mantida a linha %1, a que o programa lia; removidas as linhas %2, "
                                 "com seus mapeamentos de categorias.")
                      .arg(lida, outras.join(QStringLiteral(", "))));
}

}  // namespace Nkivschemacatalogo
