/*
 * Sets up ticket categories, their flow and group mappings and the office defaults, then sends a
 * JSON ticket through the help-desk hook and returns the occurrence id it answers with.
 * CriarChamadoExemplo checks its prerequisites before the first write, then does the rest inside
 * one EmTransacao call. The mappings and the integration flag have to be written before the hook
 * runs, since the ticket names one of those categories. TnComoAdministrador switches the user for
 * the hook call alone.
 */
#include "occurrences/nKivChamadoExemplo_U.h"

#include "app/Nkivutils_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "core/nJson_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <nlohmann/json.hpp>

namespace {

// User codes written as the group's members; they are not looked up first.
constexpr int kMaria = 1;
constexpr int kJoao = 2;
// The client expects the answer in about three weeks: the ticket's occurrence is not due soon on a first run.
constexpr int kDiasRetorno = 21;

using Nutildb::Literal;

void Exec(const QString& ASql) { Nutildb::ExecutarSQLDireto(ASql); }

// MIN(ID) gives a single value even when several rows share the name, and null when none does,
// which becomes 0. ATabela and AColuna go into the SQL as they are, so pass only fixed
// identifiers; ANome is quoted by Literal.
qint64 IdPorNome(const char* ATabela, const char* AColuna, const char* ANome) {
  return Nutil::VarToInt64Def(
      Nutildb::PegarValorCampo(QString::fromLatin1(ATabela), QStringLiteral("MIN(ID)"),
                               QString::fromLatin1(AColuna) + QStringLiteral(" = ") + Literal(QString::fromUtf8(ANome))),
      0);
}

// Restricted to rows without an owner, so a copy with the same name is not taken for the template.
// Returns 0 when there is none, which makes CriarChamadoExemplo stop before writing.
qint64 FluxoModelo(const char* ANome) {
  return Nutil::VarToInt64Def(Nutildb::PegarValorCampo(QStringLiteral("KIVOFLUXOS"), QStringLiteral("MIN(ID)"),
                                                       QStringLiteral("OWNERID is null and NOME = ") +
                                                           Literal(QString::fromUtf8(ANome))),
                              0);
}

// The suite's host calls the hook as the administrator, on the connection and in the application layer.
class TnComoAdministrador {
public:
  // The previous code is saved in the initialiser list, before the body overwrites it. The
  // administrator is also loaded there, while the connection still carries the former user.
  explicit TnComoAdministrador(TnDMConexao& AConexao)
      : FConexao(AConexao),
        FCodigoAnterior(AConexao.GetCodigoUsuarioLogado()),
        FUsuario(Nsuite::ParaConfiguracaoUsuario(Nsuite::CarregarUsuarioPorCodigo(AConexao, Nsuite::CodigoAdministrador))) {
    FConexao.SetCodigoUsuarioLogado(Nsuite::CodigoAdministrador);
  }
  // Runs on an exception as well, so a failing hook does not leave the connection under the
  // administrator's code. The body restores the code first; FUsuario ends its own scope
  // afterwards, as members are destroyed after the body.
  ~TnComoAdministrador() { FConexao.SetCodigoUsuarioLogado(FCodigoAnterior); }
  // A copy would restore the user code a second time, possibly after someone else had changed it.
  TnComoAdministrador(const TnComoAdministrador&) = delete;
  TnComoAdministrador& operator=(const TnComoAdministrador&) = delete;

private:
  TnDMConexao& FConexao;
  int FCodigoAnterior;
  TnUsuarioLogadoEscopo FUsuario;
};

// The ticket as the help desk sends it when a client of the office opens one.
QString CorpoChamado() {
  // Read from company 1, establishment 1, the same pair sent below as ContactCompanyId and
  // ContactSubsidiaryId; change them together.
  const QString inscricao = Nutil::LimparStrToInscricaoFederal(Nutil::VarToStr(Nutildb::PegarValorCampo(
      QStringLiteral("ESTAB"), QStringLiteral("INSCRFEDERAL"), QStringLiteral("CODIGOEMPRESA = 1 and CODIGOESTAB = 1"))));
  const QDateTime agora = Nutil::Now();
  const auto u = [](const QString& ATexto) { return ATexto.toStdString(); };
  // The nested braces become JSON objects because each inner list is a pair starting with a
  // string. The return date counts from today: a run on 10/06 asks for 01/07, 21 days later, at
  // 17:00.
  Njson::TnJson doc = {
      {"Operation", "Call.Create"},
      {"CallId", NkivExemplo::IdChamadoExemplo},
      {"CallStatus", "0"},
      {"AccountName", u(QStringLiteral("Fernanda Lima"))},
      {"AccountEmail", "fernanda.lima@paodourado.com.br"},
      {"DateFormat", u(agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))},
      {"ContactCompanyId", "1"},
      {"ContactSubsidiaryId", "1"},
      {"ContactFederalRegistration", u(inscricao)},
      {"Call",
       {{"CategoryOwnerId", NkivExemplo::IdCategoriaPessoal},
        {"CategoryOwnerDescription", u(QString::fromUtf8(NkivExemplo::DescricaoCategoriaPessoal))},
        {"CategoryId", NkivExemplo::IdTipoFerias},
        {"CategoryDescription", u(QString::fromUtf8(NkivExemplo::NomeTipoFerias))},
        {"Subject", u(QStringLiteral("Férias coletivas de julho"))},
        {"Description", u(QStringLiteral("Precisamos programar as férias coletivas da equipe da produção para julho, "
                                         "com o cálculo dos valores a pagar."))},
        {"DateReturnFormat", u(agora.date().addDays(kDiasRetorno).toString(QStringLiteral("dd/MM/yyyy")))},
        {"TimeReturnFormat", "17:00"}}}};
  return QString::fromStdString(doc.dump());
}

}  // namespace

namespace NkivExemplo {

qint64 CriarChamadoExemplo(TnDMConexao& AConexao) {
  // The SQL helpers here take no connection, so the transaction opened on AConexao covers their
  // writes only when it is the process connection.
  if (!Ndmconexao_u::Aberta() || &AConexao != &nDMConexao())
    throw Exception(QStringLiteral("O chamado de exemplo só pode ser criado na conexão principal do programa."));
  const std::shared_ptr<InKivSinc> hook = Nkivutils::KivSinc();
  const qint64 fluxoPessoal = FluxoModelo(NomeFluxoPessoal);
  const qint64 fluxoFiscal = FluxoModelo(NomeFluxoImpostos);
  const qint64 escritorio =
      Nutil::VarToInt64Def(Nutildb::PegarValorCampo(QStringLiteral("KIVOESCRITORIOSETTING"), QStringLiteral("MIN(ID)"), {}), 0);
  // Everything the ticket depends on is checked before any write, so returning 0 leaves the
  // database as it was.
  if (!hook || fluxoPessoal == 0 || fluxoFiscal == 0 || escritorio == 0) return 0;
  if (Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("KIVOVEXTACATEGORIA"), QStringLiteral("COUNT(*)"), {}), 0) > 0)
    return 0;

  qint64 ocorrencia = 0;
  AConexao.EmTransacao([&] {
    // The id is drawn up front because the member rows and both category mappings below refer to
    // it.
    const qint64 grupo = Nutilsequence::PegarProximaSequence(QStringLiteral("GLGRUPOS"));
    Exec(QStringLiteral("insert into KIVOGRUPOS (ID, NOME) values (%1, %2)")
             .arg(Literal(grupo, TnFieldType::ftLargeint), Literal(QString::fromUtf8(NomeGrupoAtendimento))));
    // One membership row per user, so this loop writes two.
    for (int usuario : {kMaria, kJoao})
      Exec(QStringLiteral("insert into KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) values (%1, %2)")
               .arg(Literal(grupo, TnFieldType::ftLargeint), Literal(usuario, TnFieldType::ftInteger)));

    // Each entry pairs a category with its template flow, and the loop turns it into three
    // inserts: the category, its flow and its group. Two entries make six rows, all pointing at
    // the same group and office.
    const struct {
      const char* Id;
      const char* Descricao;
      qint64 Fluxo;
    } categorias[] = {{IdCategoriaPessoal, DescricaoCategoriaPessoal, fluxoPessoal},
                      {IdCategoriaFiscal, DescricaoCategoriaFiscal, fluxoFiscal}};
    for (const auto& c : categorias) {
      const QString id = Literal(QString::fromLatin1(c.Id));
      // Both values go into one arg() call, which replaces the markers together; with chained
      // calls, a description containing %1 would itself be expanded.
      Exec(QStringLiteral("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values (%1, %2)")
               .arg(id, Literal(QString::fromUtf8(c.Descricao))));
      Exec(QStringLiteral("insert into KIVOSETTINGSCATEGFLUXO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKFLUXO) "
                          "values (%1, %2, %3)")
               .arg(Literal(escritorio, TnFieldType::ftLargeint), id, Literal(c.Fluxo, TnFieldType::ftLargeint)));
      Exec(QStringLiteral("insert into KIVOSETTINGSCATEGGRUPO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKGRUPO) "
                          "values (%1, %2, %3)")
               .arg(Literal(escritorio, TnFieldType::ftLargeint), id, Literal(grupo, TnFieldType::ftLargeint)));
    }
    // The scope and type of the template activities that tickets of a new service type make.
    const QString condicao = QStringLiteral(" where ID = ") + Literal(escritorio, TnFieldType::ftLargeint);
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set CODKAMBITO = %1, CODKATIVIDADETIPO = %2")
             .arg(Literal(IdPorNome("KIVOAMBITOTIPOS", "NOME", "Trabalhista"), TnFieldType::ftLargeint),
                  Literal(IdPorNome("KIVOATIVIDADETIPOS", "NOME", "Rotina Interna"), TnFieldType::ftLargeint)) +
         condicao);

    // The host hands the ticket over with the integration on; a new office keeps it off.
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = %1").arg(Literal(true, TnFieldType::ftBoolean)) + condicao);
    {
      // The block ends the administrator's scope before the flag is switched off, so the closing
      // update runs under the original user.
      TnComoAdministrador administrador(AConexao);
      const Njson::TnJson resposta = Njson::Parse(hook->Exec(CorpoChamado()));
      ocorrencia = Njson::LerInt64(resposta, QStringLiteral("codigo"));
    }
    // Reached only when the hook returns normally; after an exception it is the rollback that
    // takes the flag back.
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = %1").arg(Literal(false, TnFieldType::ftBoolean)) + condicao);
    // Throws instead of returning 0, because a normal return would keep the categories and
    // mappings without their ticket.
    if (ocorrencia == 0) throw Exception(QStringLiteral("Chamado de exemplo não criado."));
  });
  // The settings were changed by direct SQL, behind the DAO's back, so it is told to refresh. This
  // waits until the transaction has ended, and a failed run never gets here.
  if (auto* dao = Nutil::PegarUtilitarios<TnKivConfiguracaoEscritorioDAO>()) dao->SetRefresh(true);
  Nutil::WriteLog(QStringLiteral("NkivExemplo"), QStringLiteral("Chamado de exemplo criado."));
  return ocorrencia;
}

}  // namespace NkivExemplo
