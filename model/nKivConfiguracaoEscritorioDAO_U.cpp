/*
 * Turns the office settings row and the holiday table it points to into model objects.
 * GetConfiguracaoEscritorio answers from a kept object and goes to ConsultarConfiguracaoEscritorio
 * only when nothing is kept or a refresh was asked for. GetUrlOzi runs its own lighter query each
 * time the connection is open, so it neither uses nor fills the kept object. The holiday reader
 * keeps no state.
 */
#include "model/nKivConfiguracaoEscritorioDAO_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivModels_U.h"

const char* const kMsgEscritorioNaoConfigurado =
    "Antes de continuar, por favor configure o escritório através do menu Configurações / Opções e Definições "
    "Gerais Kivo";

const QString TnKivConfiguracaoEscritorioDAO::MsgUrlOziNaoInformada =
    QStringLiteral("Url do Korvane Ozi não informada na tela Configurações / Opções e Definições Gerais Kivo");

TnKivConfiguracaoEscritorioDAO::TnKivConfiguracaoEscritorioDAO() = default;
TnKivConfiguracaoEscritorioDAO::~TnKivConfiguracaoEscritorioDAO() = default;

std::shared_ptr<const TnKivConfiguracaoEscritorio> TnKivConfiguracaoEscritorioDAO::GetConfiguracaoEscritorio() {
  if (!FConfiguracaoEscritorio || FRefresh) {
    // Only our reference goes: whoever still holds the old settings keeps a valid object.
    FConfiguracaoEscritorio.reset();
    // The flag falls before the query. If the query raises, the kept pointer is already empty, and
    // that alone makes the next call read again.
    FRefresh = false;
    FConfiguracaoEscritorio = ConsultarConfiguracaoEscritorio(true);
  }
  if (!FConfiguracaoEscritorio) throw Exception(QString::fromUtf8(kMsgEscritorioNaoConfigurado));
  return FConfiguracaoEscritorio;
}

std::unique_ptr<TnKivConfiguracaoEscritorio> TnKivConfiguracaoEscritorioDAO::ConsultarConfiguracaoEscritorio(
    bool ACarregarDatasFeriados) const {
  auto ds = Nutildb::ExecutarSQL(QStringLiteral(
      "select ID , ISSATURDAYWORKINGDAY , TABELAFERIADOID , DIASAVENCER , INTEGRARVEXTA , CODKAMBITO , "
      "CODKATIVIDADETIPO , URLOZI from KIVOESCRITORIOSETTING"));
  if (ds->IsEmpty()) return {};
  ds->First();
  // Yes/no columns count only when they hold 1: 'S', 'T' or blanks of an old row read as no.
  auto sim = [&](const char* ACampo) { return Nutil::VarToIntDef(ds->FieldByName(QString::fromLatin1(ACampo)).Value(), 0) == 1; };
  // A value that does not convert to a number gives 0, so the code below must be able to take 0
  // for each of these columns.
  auto inteiro = [&](const char* ACampo) {
    return Nutil::VarToInt64Def(ds->FieldByName(QString::fromLatin1(ACampo)).Value(), 0);
  };

  auto r = std::make_unique<TnKivConfiguracaoEscritorio>();
  r->Id = inteiro("ID");
  r->IsSaturdayWorkingDay = sim("ISSATURDAYWORKINGDAY");
  r->DiasVencer = static_cast<int>(inteiro("DIASAVENCER"));
  // Zero days, stored or coming from an unreadable value, becomes 1; a negative number passes
  // through unchanged.
  if (r->DiasVencer == 0) r->DiasVencer = 1;
  const qint64 tabela = inteiro("TABELAFERIADOID");
  // The light read saves the second query; the object is still created, so TabelaFeriados is not
  // null for the caller.
  if (ACarregarDatasFeriados) {
    r->TabelaFeriados = TabelaFeriadosDAO().GetTabelaFeriados(tabela);
  } else {
    r->TabelaFeriados = std::make_unique<TnKivTabelaFeriados>();
    r->TabelaFeriados->Id = tabela;
  }
  // Not a column of the row: each settings object gets true here.
  r->BaixasAutomaticas = true;
  r->ConfVexta.Integrar = sim("INTEGRARVEXTA");
  r->ConfVexta.IdAmbito = inteiro("CODKAMBITO");
  r->ConfVexta.IdTipoAtividade = inteiro("CODKATIVIDADETIPO");
  r->UrlOzi = ds->FieldByName(QStringLiteral("URLOZI")).AsString().trimmed();
  return r;
}

QString TnKivConfiguracaoEscritorioDAO::GetUrlOzi() const {
  // Without an open connection the query is skipped and the local configuration answers. The same
  // happens when URLOZI holds only blanks, since it was trimmed to an empty text.
  if (Ndmconexao_u::Aberta()) {
    const std::unique_ptr<TnKivConfiguracaoEscritorio> escritorio = ConsultarConfiguracaoEscritorio(false);
    if (escritorio && !escritorio->UrlOzi.isEmpty()) return escritorio->UrlOzi;
  }
  return TnConfiguracoes::Carregar().PortalHost.trimmed();
}

std::unique_ptr<TnKivTabelaFeriados> TnKivTabelaFeriadosDAO::GetTabelaFeriados(qint64 ACodigoTabFeriados) const {
  auto r = std::make_unique<TnKivTabelaFeriados>();
  r->Id = ACodigoTabFeriados;
  // The left join returns one row with a null date for a table that has no holidays, so its
  // description can still be read; the loop below then skips that row and Feriados stays empty.
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select T.CODIGOTABFERIADO , T.DESCRTABELAFERIADO , F.DATAFERIADO from TABELAFERIADO T "
                     "left join FERIADO F ON F.CODIGOTABFERIADO=T.CODIGOTABFERIADO where T.CODIGOTABFERIADO=") +
      Nutil::ValorParaSQL(ACodigoTabFeriados) + QStringLiteral(" order by F.DATAFERIADO"));
  if (!ds->IsEmpty()) {
    ds->First();
    r->Descricao = ds->FieldByName(QStringLiteral("DESCRTABELAFERIADO")).AsString();
  }
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const TnField& data = ds->FieldByName(QStringLiteral("DATAFERIADO"));
    if (!data.IsNull()) r->Feriados.append(data.AsDate());
  }
  return r;
}

TnKivConfiguracaoEscritorioDAO& ConfiguracaoEscritorioDAO() {
  return Nutil::CriarUtilitarios<TnKivConfiguracaoEscritorioDAO>();
}

TnKivTabelaFeriadosDAO& TabelaFeriadosDAO() { return Nutil::CriarUtilitarios<TnKivTabelaFeriadosDAO>(); }
