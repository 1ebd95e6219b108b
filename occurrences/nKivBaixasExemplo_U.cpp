/*
 * Seeds an empty menu table with one row for each action in the suite's list, then ties template
 * activities to the ICMS routine's row. CriarBaixasExemplo is handed to the sample registration
 * during static initialisation, so the step is entered without a direct call here. Menus come
 * first because a link needs the menu id noted in that loop, and both loops share one EmTransacao
 * call.
 */
#include "occurrences/nKivBaixasExemplo_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "suite/nSuiteRotinasSubstitutas_U.h"

namespace {

const bool gRegistrado =
    (NkivExemplo::RegistrarEtapaExemplo([](TnDMConexao& AConexao) { NkivExemplo::CriarBaixasExemplo(AConexao); }), true);

// Only rows with a null OWNERID match, which keeps company copies of the same name out. The caller
// reads 0 as not found.
qint64 Template(TnDMConexao& AConexao, const char* ANome) {
  return Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADES"), QStringLiteral("ID"),
                                  QStringLiteral("OWNERID is null and NOME = ") + Nutil::ValorParaSQL(QString::fromUtf8(ANome)),
                                  &AConexao)
      .toLongLong();
}

}  // namespace

namespace NkivExemplo {

int CriarBaixasExemplo(TnDMConexao& AConexao) {
  (void)gRegistrado;
  // One existing menu is enough to return 0, so a repeated run adds nothing.
  if (Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("KIVOKORVANEMENU"), QStringLiteral("COUNT(*)"), {},
                                                  &AConexao),
                         0) > 0)
    return 0;
  int escritos = 0;
  qint64 menuICMS = 0;
  AConexao.EmTransacao([&] {
    for (const TnAcaoSuiteSubstituta& a : Nsuite::AcoesSuiteSubstitutas()) {
      // The counter serves as row id and as result: the third action gets ID 3, and three actions
      // return 3. Numbering from 1 relies on the table being empty.
      const qint64 id = ++escritos;
      // the ICMS routine's links may also ask for the tax and the due date
      const bool avancada = a.NomeInterno == QStringLiteral("TnDPApuracaoICMSSubstituta");
      if (avancada) menuICMS = id;
      // MODULO holds the enumeration ordinal plus one, so ordinal 2 is stored as 3; readers must
      // subtract it again.
      Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO KIVOKORVANEMENU (ID, MODULO, NOMEINTERNO, "
                                                "PERMITIRPESQUISAAVANCADA) VALUES (:ID, :MODULO, :NOME, :AVANCADA)"),
                                 {{QStringLiteral("ID"), id},
                                  {QStringLiteral("MODULO"), int(a.Modulo) + 1},
                                  {QStringLiteral("NOME"), a.NomeInterno},
                                  {QStringLiteral("AVANCADA"), avancada ? QStringLiteral("1") : QStringLiteral("0")}},
                                 &AConexao);
    }
    for (const char* nome : {NomeAtividadeLinkICMS, NomeAtividadeLinkDCTFWeb}) {
      const qint64 atividade = Template(AConexao, nome);
      // A missing menu or template skips only that link; the menus already inserted stay.
      if (!menuICMS || !atividade) continue;
      Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO KIVOKORVANEMENUATIV (KORVANEMENUID, ATIVIDADEID, ACAO, "
                                                "PESQUISAAVANCADA) VALUES (:MENU, :ATIVIDADE, 0, 0)"),
                                 {{QStringLiteral("MENU"), menuICMS}, {QStringLiteral("ATIVIDADE"), atividade}}, &AConexao);
    }
  });
  return escritos;
}

}  // namespace NkivExemplo
