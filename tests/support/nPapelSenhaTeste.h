#pragma once
// Roles that must give a password, on the test script's PostgreSQL server: it makes the members of the role kivsenha
// authenticate by password (scram-sha-256) and trusts everyone else.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QRandomGenerator>
#include <QString>

// A new login role of that password, member of kivsenha, on AAdm's server; empty when the server has no kivsenha.
inline QString CriarPapelComSenha(TnDMConexao& AAdm, const QString& APrefixo, const QString& ASenha) {
  if (Nutildb::PegarValorCampo(QStringLiteral("pg_roles"), QStringLiteral("1"), QStringLiteral("rolname = 'kivsenha'"),
                               &AAdm)
          .isNull())
    return {};
  const QString papel = APrefixo + QString::number(QRandomGenerator::global()->bounded(100000000));
  AAdm.ExecuteDirect(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE kivsenha")
                         .arg(papel, Nutil::ValorParaSQL(ASenha, TnFieldType::ftString, AAdm.Dialeto())));
  return papel;
}

// Ends the role's sessions and drops it with what it owns; failures are left to the test's own checks.
inline void DescartarPapel(const TnConfiguracaoBanco& AAdm, const QString& APapel) {
  if (APapel.isEmpty()) return;
  try {
    TnDMConexao adm(AAdm);
    adm.ExecuteDirect(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(APapel));
    adm.ExecuteDirect(QStringLiteral("DROP OWNED BY %1").arg(APapel));
    adm.ExecuteDirect(QStringLiteral("DROP ROLE %1").arg(APapel));
  } catch (const Exception&) {
  }
}
