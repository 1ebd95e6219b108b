#pragma once
// The floors' reading: the rows of a statement through the database's own interface (SQLite's, or libpq on the
// server: no framework, no Qt driver), on a connection of their own, each value as the database's text.
#include "core/nException_U.h"
#include "nBenchComum.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace Nbench {

// Rows of a statement, each value as text (null: nullptr), through the database's own interface.
using TnLinhaLida = std::function<void(const std::vector<const char*>& AValores)>;
using TnLeitor = std::function<void(const QByteArray& ASql, const QStringList& AColunas, const TnLinhaLida& ALinha)>;

// ASessao: statements the connection runs first (the program's page cache and temporary store, for a floor that
// reads as much as the program does).
inline TnLeitor LeitorSqlite(const QString& AArquivo, const QList<QByteArray>& ASessao = {}) {
  return [AArquivo, ASessao](const QByteArray& ASql, const QStringList& AColunas, const TnLinhaLida& ALinha) {
    sqlite3* banco = nullptr;
    if (sqlite3_open_v2(AArquivo.toUtf8().constData(), &banco, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw Exception(QStringLiteral("piso: %1").arg(QString::fromUtf8(sqlite3_errmsg(banco))));
    for (const QByteArray& comando : ASessao)
      if (sqlite3_exec(banco, comando.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Exception(QStringLiteral("piso: %1").arg(QString::fromUtf8(sqlite3_errmsg(banco))));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(banco, ASql.constData(), int(ASql.size()), &st, nullptr) != SQLITE_OK)
      throw Exception(QStringLiteral("piso: %1").arg(QString::fromUtf8(sqlite3_errmsg(banco))));
    std::vector<int> indices;
    for (const QString& c : AColunas)
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        if (QString::fromUtf8(sqlite3_column_name(st, i)).compare(c, Qt::CaseInsensitive) == 0) indices.push_back(i);
    std::vector<const char*> valores(indices.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (size_t i = 0; i < indices.size(); ++i)
        valores[i] = reinterpret_cast<const char*>(sqlite3_column_text(st, indices[i]));
      ALinha(valores);
    }
    sqlite3_finalize(st);
    sqlite3_close(banco);
  };
}

inline TnLeitor LeitorPG(const QString& AEsquema) {
  return [AEsquema](const QByteArray& ASql, const QStringList& AColunas, const TnLinhaLida& ALinha) {
    PGconn* con = PQconnectdb((ConexaoPG() + QStringLiteral(" options='-c search_path=%1'").arg(AEsquema)).toUtf8());
    if (PQstatus(con) != CONNECTION_OK) throw Exception(QStringLiteral("piso: %1").arg(PQerrorMessage(con)));
    if (!PQsendQuery(con, ASql.constData()) || !PQsetSingleRowMode(con))
      throw Exception(QStringLiteral("piso: %1").arg(PQerrorMessage(con)));
    std::vector<int> indices;
    std::vector<const char*> valores;
    while (PGresult* r = PQgetResult(con)) {
      if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        if (indices.empty()) {
          for (const QString& c : AColunas) indices.push_back(PQfnumber(r, c.toLower().toUtf8().constData()));
          valores.resize(indices.size());
        }
        for (size_t i = 0; i < indices.size(); ++i)
          valores[i] = indices[i] < 0 || PQgetisnull(r, 0, indices[i]) ? nullptr : PQgetvalue(r, 0, indices[i]);
        ALinha(valores);
      } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        throw Exception(QStringLiteral("piso: %1").arg(PQresultErrorMessage(r)));
      }
      PQclear(r);
    }
    PQfinish(con);
  };
}

// The reader of the backend's database (the SQLite file, or the schema on the server); ASessaoSqlite as for
// LeitorSqlite.
inline TnLeitor Leitor(const TnBackend& ABackend, const TnBancoBench& ABanco,
                       const QList<QByteArray>& ASessaoSqlite = {}) {
  return ABackend.PG() ? LeitorPG(ABanco.Cfg().Esquema) : LeitorSqlite(ABanco.Cfg().Caminho, ASessaoSqlite);
}

}  // namespace Nbench
