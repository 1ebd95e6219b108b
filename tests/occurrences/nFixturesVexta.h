#pragma once
// A small office for the help desk, on the process connection: the administrator, Maria and João; the office
// settings with the integration on (scope 7, activity type 8, holiday table 1); company 12 with its establishment 1
// (registration 12.345.678/0001-95, holiday table 2) and configuration 10 from 01/01/2026 (procedure copy 410); the
// template flow 200 "Atendimento" reviewed by Maria; the master category "CAT-PESSOAL" mapped to that flow and to the
// group 30 (Maria and João); a permission group granting the flow and the establishment to both. No flow copy and no
// template activity yet: the first ticket makes them. The logged user is the administrator, now is 10/03/2026.
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/nDMConexao_U.h"
#include "nFixturesModulo.h"
#include "nFixturesOcorrencias.h"

#include <QString>
#include <functional>
#include <ostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace Nfixtures {

inline constexpr int kEmpresaVexta = 12;
inline constexpr qint64 kConfVexta = 10;
inline constexpr qint64 kProcVexta = 410;  // the configuration's procedure copy
inline constexpr qint64 kFluxoVexta = 200;  // the template flow of the category
inline constexpr qint64 kGrupoVexta = 30;
inline const QString kInscricaoVexta = QStringLiteral("12345678000195");
inline const QString kCategoriaVexta = QStringLiteral("CAT-PESSOAL");
inline const QString kTipoVexta = QStringLiteral("SUB-FERIAS");

inline void EscritorioVexta(const QList<QDate>& AFeriadosEscritorio = {}, const QList<QDate>& AFeriadosEmpresa = {}) {
  Usuarios({"0, 'ADMIN', 'Administrador'", "1, 'MARIA', 'Maria Aparecida'", "2, 'JOAO', 'João Carlos'"});
  // New Year in both tables: the sporadic generator asks for holidays of the date's year.
  Escritorio(QList<QDate>{Data(2026, 1, 1)} + AFeriadosEscritorio);
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '1', CODKAMBITO = 7, CODKATIVIDADETIPO = 8");
  Exec("insert into KIVOAMBITOTIPOS (ID, NOME) values (7, 'Trabalhista')");
  Exec("insert into KIVOATIVIDADETIPOS (ID, NOME) values (8, 'Rotina Interna')");
  TabelaFeriados(2, QList<QDate>{Data(2026, 1, 1)} + AFeriadosEmpresa);
  Configuracao(kConfVexta, kEmpresaVexta, 2, Data(2026, 1, 1));
  Exec(QStringLiteral("update ESTAB set INSCRFEDERAL = '12.345.678/0001-95' where CODIGOEMPRESA = %1").arg(kEmpresaVexta));
  Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, RESPONSAVEIS) values (%1, 'Atendimento', 1, '1')")
           .arg(kFluxoVexta));
  Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 1)").arg(kFluxoVexta));
  Exec(QStringLiteral("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values (%1, 'Pessoal')")
           .arg(Literal(kCategoriaVexta)));
  Exec(QStringLiteral("insert into KIVOSETTINGSCATEGFLUXO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKFLUXO) values "
                      "(1, %1, %2)")
           .arg(Literal(kCategoriaVexta))
           .arg(kFluxoVexta));
  Exec(QStringLiteral("insert into KIVOGRUPOS (ID, NOME) values (%1, 'Atendimento')").arg(kGrupoVexta));
  Exec(QStringLiteral("insert into KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) values (%1, 1)").arg(kGrupoVexta));
  Exec(QStringLiteral("insert into KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) values (%1, 2)").arg(kGrupoVexta));
  Exec(QStringLiteral("insert into KIVOSETTINGSCATEGGRUPO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, CODKGRUPO) values "
                      "(1, %1, %2)")
           .arg(Literal(kCategoriaVexta))
           .arg(kGrupoVexta));
  Grupo(1, {1, 2}, {kFluxoVexta}, {kEmpresaVexta});
  // the ids the module takes stay clear of the fixture's
  for (const char* s : {"GLATIVIDADES", "GLFLUXOS", "GLATIVIDADEOCORRENCIAS", "GLARQUIVOS"}) AvancarSequencia(QString::fromLatin1(s), 1000);
}

// The administrator (all rights), on the connection and in the application layer, and the fixed clock.
class TnAdministradorVexta {
public:
  TnAdministradorVexta() : FUsuario(Usuario(0)) {
    nDMConexao().SetCodigoUsuarioLogado(0);
    Nutil::FixarRelogio(kAgora);
  }
  static TnConfiguracaoUsuario Usuario(int ACodigo, bool ATodosDireitos = true) {
    TnConfiguracaoUsuario u;
    u.Codigo = ACodigo;
    u.NomeUsuario = ACodigo == 0 ? QStringLiteral("ADMIN") : QStringLiteral("U%1").arg(ACodigo);
    u.TodosDireitos = ATodosDireitos;
    u.DireitosMovimentacao = 0xFFFF;
    return u;
  }

private:
  TnUsuarioLogadoEscopo FUsuario;
};

// A new ticket of company 12 in the category, due 17/03/2026; AAjuste changes it before it is written.
inline QString ChamadoNovo(const QString& ACallId, const std::function<void(nlohmann::ordered_json&)>& AAjuste = {}) {
  nlohmann::ordered_json j = {
      {"Operation", "Call.Create"},
      {"CallId", ACallId.toStdString()},
      {"CallStatus", "0"},
      {"AccountName", "Fernanda Lima"},
      {"AccountEmail", "fernanda@cliente.com.br"},
      {"DateFormat", "09/03/2026 15:20:00"},
      {"ContactCompanyId", "00012"},
      {"ContactSubsidiaryId", "1"},
      {"ContactFederalRegistration", kInscricaoVexta.toStdString()},
      {"Call",
       {{"CategoryOwnerId", kCategoriaVexta.toStdString()},
        {"CategoryOwnerDescription", "Pessoal"},
        {"CategoryId", kTipoVexta.toStdString()},
        {"CategoryDescription", "Programação de Férias"},
        {"Subject", "Férias de julho"},
        {"Description", "Programar as férias coletivas."},
        {"DateReturnFormat", "17/03/2026"},
        {"TimeReturnFormat", "17:00"},
        {"DownloadId", ""},
        {"DownloadName", ""}}}};
  if (AAjuste) AAjuste(j);
  return QString::fromStdString(j.dump());
}

// Another event of the ticket.
inline QString EventoChamado(const char* AOperacao, const QString& ACallId,
                             const std::function<void(nlohmann::ordered_json&)>& AAjuste = {}) {
  nlohmann::ordered_json j = {{"Operation", AOperacao},
                              {"CallId", ACallId.toStdString()},
                              {"CallNumber", "4711"},
                              {"CallStatus", "1"},
                              {"AccountName", "Fernanda Lima"},
                              {"DateFormat", "10/03/2026 09:30:00"}};
  if (AAjuste) AAjuste(j);
  return QString::fromStdString(j.dump());
}

}  // namespace Nfixtures
