#pragma once
// The office the agenda benchmarks read: users, departments, a template procedure of 4 flows x 5 activities, and
// companies added one by one, each a copy of the procedure with 10 occurrences per activity (due dates over the
// year around the fixed clock, most past ones finished with their history row, one in ten with a document search),
// plus two permission groups (every company and flow; half of both). The catalogue benchmark gives the templates
// their detail rows and adds companies with their copy of the catalogue only.
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>

namespace Nbench {

constexpr int kFluxos = 4;             // template flows, one department each
constexpr int kAtividadesPorFluxo = 5;
constexpr int kOcorrenciasPorAtividade = 10;
constexpr int kUsuarioTodas = 5;       // groups with every company and flow
constexpr int kUsuarioMetade = 6;      // groups with half the companies and half the flows

class TnPreparado {
public:
  TnPreparado(QSqlDatabase& ABanco, const QString& ASql) : FQ(ABanco) {
    if (!FQ.prepare(ASql)) throw Exception(FQ.lastError().text());
  }
  void operator()(const QVariantList& AValores) {
    for (int i = 0; i < AValores.size(); ++i) FQ.bindValue(i, AValores[i]);
    if (!FQ.exec()) throw Exception(FQ.lastError().text() + " / " + FQ.lastQuery());
  }

private:
  QSqlQuery FQ;
};

// The catalogue rows of a procedure: the template's and each company's copy.
struct TnCatalogoPreparado {
  explicit TnCatalogoPreparado(QSqlDatabase& b)
      : procedimento(b, "INSERT INTO KIVOPROCEDIMENTOS (ID, NOME, OWNERID) VALUES (?, 'Padrão', ?)"),
        fluxo(b, "INSERT INTO KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID, RESPONSAVEIS) VALUES (?, ?, ?, ?, ?)"),
        procFluxo(b, "INSERT INTO KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) VALUES (?, ?, ?)"),
        atividade(b, "INSERT INTO KIVOATIVIDADES (ID, NOME, OWNERID, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, "
                     "TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS) VALUES (?, ?, ?, 1, '0', 1, 15)"),
        fluxoAtiv(b, "INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) VALUES (?, ?, ?)"),
        grupo(b, "INSERT INTO KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) VALUES (?, 1, 0)") {}
  TnPreparado procedimento, fluxo, procFluxo, atividade, fluxoAtiv, grupo;
};

// The office as a server's autovacuum leaves it once its rows are written: on PostgreSQL its tables vacuumed (the
// visibility map the index-only reads use) and its planner figures gathered, before anything is measured, so that
// no vacuum of the new rows runs beside the measures; the embedded database's figures only where AEmbutido.
inline void Assentar(TnDMConexao& ACon, bool AEmbutido) {
  if (ACon.Configuracao().Tipo == TnTipoBanco::PostgreSQL) ACon.ExecuteDirect(QStringLiteral("VACUUM ANALYZE"));
  else if (AEmbutido) ACon.ExecuteDirect(QStringLiteral("ANALYZE"));
}

inline QString Data(const QDate& AData, int AHora = 0) { return AData.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("%1:00:00").arg(AHora, 2, 10, QChar('0')); }

struct TnEscritorio {
  int Empresas = 0;
  qint64 IdHistorico = 0;
};

constexpr int kOcorrenciasPorEmpresa = kFluxos * kAtividadesPorFluxo * kOcorrenciasPorAtividade;

// Users, departments, the template procedure with its flows and activities, the search, the permission groups.
inline void CriarModelos(TnDMConexao& ACon) {
  ACon.EmTransacao([&] {
    QSqlDatabase& b = ACon.Banco();
    TnPreparado usuario(b, "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) VALUES (?, ?, ?)");
    for (int u = 0; u <= 20; ++u) usuario({u, QStringLiteral("usuario%1").arg(u), QStringLiteral("Usuário %1").arg(u)});
    TnPreparado departamento(b, "INSERT INTO KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) VALUES (?, ?)");
    for (int d = 1; d <= kFluxos; ++d) departamento({d, QStringLiteral("Departamento %1").arg(d)});
    TnCatalogoPreparado cat(b);
    ACon.ExecuteDirect(QStringLiteral("INSERT INTO PESQUISA (CODIGOPESQUISA, NOME) VALUES (1, 'Guia')"));
    // Templates: procedure 1, flows 1..4, activities 1..20.
    cat.procedimento({1, QVariant()});
    for (int f = 1; f <= kFluxos; ++f) {
      cat.fluxo({f, QStringLiteral("Fluxo %1").arg(f), f, QVariant(), QVariant()});
      cat.procFluxo({1, f, f});
      for (int a = 0; a < kAtividadesPorFluxo; ++a) {
        const int id = (f - 1) * kAtividadesPorFluxo + a + 1;
        cat.atividade({id, QStringLiteral("Atividade %1").arg(id), QVariant()});
        cat.fluxoAtiv({f, id, a + 1});
        cat.grupo({id});
      }
    }
    // Permission groups: 1 every establishment and template flow (user 5), 2 half of both (user 6).
    ACon.ExecuteDirect(QStringLiteral("INSERT INTO KIVOGRUPOUSU (CODKGRUPOUSU, NOME) VALUES (1, 'Todas')"));
    ACon.ExecuteDirect(QStringLiteral("INSERT INTO KIVOGRUPOUSU (CODKGRUPOUSU, NOME) VALUES (2, 'Metade')"));
    TnPreparado grupoUsuario(b, "INSERT INTO KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) VALUES (?, ?)");
    grupoUsuario({1, kUsuarioTodas});
    grupoUsuario({2, kUsuarioMetade});
    TnPreparado grupoFluxo(b, "INSERT INTO KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) VALUES (?, ?)");
    for (int f = 1; f <= kFluxos; ++f) {
      grupoFluxo({1, f});
      if (f <= kFluxos / 2) grupoFluxo({2, f});
    }
  });
}

// Companies AEscritorio.Empresas + 1 .. AEmpresas, each a copy of the template procedure with its occurrences,
// finishing history and searches; then the permission groups over the office as it now stands.
inline void AdicionarEmpresas(TnDMConexao& ACon, TnEscritorio& AEscritorio, int AEmpresas) {
  ACon.EmTransacao([&] {
    QSqlDatabase& b = ACon.Banco();
    TnPreparado empresa(b, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (?, ?)");
    TnPreparado estab(b, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB) "
                         "VALUES (?, 1, ?, ?, ?)");
    TnCatalogoPreparado cat(b);
    TnPreparado configuracao(b, "INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, "
                                "DATAATIVACAO) VALUES (?, ?, 1, ?, '2026-01-01 00:00:00')");
    TnPreparado ocorrencia(b, "INSERT INTO KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                              "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, STATUS, RESPONSAVEIS, COMPETENCIA, REABERTA, "
                              "EDITADA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
    TnPreparado historico(b, "INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                             "DATAATUALIZACAO, USUARIOID) VALUES (?, ?, 0, ?, ?)");
    TnPreparado pesquisa(b, "INSERT INTO KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA, IDOZI, "
                            "STATUSARQUIVO) VALUES (?, ?, ?, ?)");
    TnPreparado grupoEstab(b, "INSERT INTO KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) VALUES (?, ?, 1)");
    const QDate hoje = Nutil::DataAtual();
    for (int e = AEscritorio.Empresas + 1; e <= AEmpresas; ++e) {
      empresa({e, QStringLiteral("Empresa %1").arg(e)});
      estab({e, QStringLiteral("Matriz %1").arg(e), QStringLiteral("Empresa %1 Ltda").arg(e), QStringLiteral("E%1").arg(e)});
      const qint64 proc = 1000 + e;
      cat.procedimento({proc, 1});
      configuracao({e, e, proc});
      qint64 idOcorrencia = qint64(e - 1) * kOcorrenciasPorEmpresa;
      for (int f = 1; f <= kFluxos; ++f) {
        const qint64 fl = 10000 + qint64(e) * kFluxos + f;
        cat.fluxo({fl, QStringLiteral("Fluxo %1").arg(f), f, f, f == 1 ? QVariant(QStringLiteral("7")) : QVariant()});
        cat.procFluxo({proc, fl, f});
        for (int a = 0; a < kAtividadesPorFluxo; ++a) {
          const int modelo = (f - 1) * kAtividadesPorFluxo + a + 1;
          const qint64 at = 100000 + qint64(e) * 100 + modelo;
          cat.atividade({at, QStringLiteral("Atividade %1").arg(modelo), modelo});
          cat.fluxoAtiv({fl, at, a + 1});
          cat.grupo({at});
          for (int k = 0; k < kOcorrenciasPorAtividade; ++k) {
            ++idOcorrencia;
            // due dates over the year around today; those in the past mostly finished
            const QDate venc = hoje.addDays(-150 + int((idOcorrencia * 37) % 300));
            const bool finalizada = venc < hoje && idOcorrencia % 5 != 0;
            const QVariant fim = finalizada ? QVariant(Data(venc.addDays(int(idOcorrencia % 3) - 1), 14)) : QVariant();
            static const char* const resp[] = {nullptr, "5", "5,6", nullptr};
            const char* r = resp[idOcorrencia % 4];
            ocorrencia({idOcorrencia, at, QStringLiteral("Atividade %1 - %2").arg(modelo).arg(k + 1), Data(venc),
                        Data(venc.addDays(-3)), fim, idOcorrencia % 50 == 0 ? 2 : 0,
                        r ? QVariant(QString::fromLatin1(r)) : QVariant(),
                        Data(QDate(venc.year(), venc.month(), 1).addMonths(-1))});
            if (finalizada) historico({++AEscritorio.IdHistorico, idOcorrencia, fim, int(idOcorrencia % 20) + 1});
            if (idOcorrencia % 10 == 0)
              pesquisa({1, idOcorrencia, idOcorrencia % 20 ? QVariant(QStringLiteral("oz")) : QVariant(),
                        idOcorrencia % 30 ? QVariant(QStringLiteral("Filed")) : QVariant()});
          }
        }
      }
      grupoEstab({1, e});
    }
    // Group 2 sees the first half of the companies.
    ACon.ExecuteDirect(QStringLiteral("DELETE FROM KIVOGRUPOUSUESTAB WHERE CODIGOGRUPOUSUARIO = 2"));
    for (int e = 1; e <= AEmpresas / 2; ++e) grupoEstab({2, e});
  });
  AEscritorio.Empresas = AEmpresas;
  Assentar(ACon, true);
}

// The detail rows of the template catalogue that its screens show beside each record: each activity's periodicity
// (every day), two checklist items and a responsible user (the group's rows CriarModelos writes), a stored file
// linked to the first activity of each flow, and a reviewer of each flow.
inline void CompletarModelosCatalogo(TnDMConexao& ACon) {
  ACon.EmTransacao([&] {
    QSqlDatabase& b = ACon.Banco();
    TnPreparado periodo(b, "INSERT INTO KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) VALUES (?, 0)");
    TnPreparado checklist(b, "INSERT INTO KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) VALUES (?, ?, ?, ?)");
    TnPreparado responsavel(b, "INSERT INTO KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) VALUES (?, 1)");
    TnPreparado arquivo(b, "INSERT INTO KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) VALUES (?, ?, ?, "
                           "'2026-01-02 00:00:00', 1)");
    TnPreparado vinculo(b, "INSERT INTO KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) VALUES (?, ?)");
    TnPreparado revisor(b, "INSERT INTO KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) VALUES (?, 1)");
    for (int id = 1; id <= kFluxos * kAtividadesPorFluxo; ++id) {
      periodo({id});
      checklist({id, 1, QStringLiteral("Conferir"), 1});
      checklist({id, 2, QStringLiteral("Transmitir"), 2});
      responsavel({id});
    }
    for (int f = 1; f <= kFluxos; ++f) {
      const int primeira = (f - 1) * kAtividadesPorFluxo + 1;
      arquivo({f, QStringLiteral("guia %1.pdf").arg(f), QByteArray("pdf")});
      vinculo({primeira, f});
      revisor({f});
    }
  });
}

// Companies AEscritorio.Empresas + 1 .. AEmpresas with their configuration and their copy of the template catalogue
// (procedure, flows, activities and every detail row the templates have, with the ids AdicionarEmpresas gives them),
// without occurrences: each statement copies the templates' rows for every new company at once. The server's tables
// are vacuumed and its planner figures refreshed, as its autovacuum keeps them (Assentar); the embedded database gets
// none, as the program never gathers them there.
inline void AdicionarCopiasCatalogo(TnDMConexao& ACon, TnEscritorio& AEscritorio, int AEmpresas) {
  ACon.EmTransacao([&] {
    ACon.ExecuteDirect(QStringLiteral("CREATE TABLE KIVBENCHEMPRESAS (E INTEGER NOT NULL PRIMARY KEY)"));
    TnPreparado empresa(ACon.Banco(), "INSERT INTO KIVBENCHEMPRESAS (E) VALUES (?)");
    for (int e = AEscritorio.Empresas + 1; e <= AEmpresas; ++e) empresa({e});
    // the copy of template activity a of company e is 100000 + e*100 + a, of flow f 10000 + e*4 + f, of the
    // procedure 1000 + e
    const char* const kCopias[] = {
        "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) SELECT E, 'Empresa' FROM KIVBENCHEMPRESAS",
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB) SELECT E, 1, "
        "'Matriz', 'Empresa Ltda', 'E' FROM KIVBENCHEMPRESAS",
        "INSERT INTO KIVOPROCEDIMENTOS (ID, NOME, OWNERID) SELECT 1000 + E, 'Padrão', 1 FROM KIVBENCHEMPRESAS",
        "INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) SELECT E, E, 1, "
        "1000 + E, '2026-01-01 00:00:00' FROM KIVBENCHEMPRESAS",
        "INSERT INTO KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID, RESPONSAVEIS) SELECT 10000 + E * 4 + f.ID, f.NOME, "
        "f.DEPARTAMENTOID, f.ID, f.RESPONSAVEIS FROM KIVBENCHEMPRESAS, KIVOFLUXOS f WHERE f.OWNERID IS NULL",
        "INSERT INTO KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) SELECT 1000 + E, "
        "10000 + E * 4 + pf.FLUXOID, pf.CLASSIFICACAO FROM KIVBENCHEMPRESAS, KIVOPROCEDIMENTOFLUXOS pf WHERE "
        "pf.PROCEDIMENTOID = 1",
        "INSERT INTO KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) SELECT 10000 + E * 4 + r.FLUXOID, r.CODIGOUSUARIO FROM "
        "KIVBENCHEMPRESAS, KIVOFLUXORESP r WHERE r.FLUXOID <= 4",
        "INSERT INTO KIVOATIVIDADES (ID, NOME, OWNERID, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, TEMPOESTIMADOHORAS, "
        "TEMPOESTIMADOMINUTOS) SELECT 100000 + E * 100 + a.ID, a.NOME, a.ID, a.ATIVIDADETIPOID, "
        "a.ISSATURDAYWORKINGDAY, a.TEMPOESTIMADOHORAS, a.TEMPOESTIMADOMINUTOS FROM KIVBENCHEMPRESAS, KIVOATIVIDADES a "
        "WHERE a.OWNERID IS NULL",
        "INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) SELECT 10000 + E * 4 + fa.FLUXOID, "
        "100000 + E * 100 + fa.ATIVIDADEID, fa.CLASSIFICACAO FROM KIVBENCHEMPRESAS, KIVOFLUXOATIVIDADES fa WHERE "
        "fa.FLUXOID <= 4",
        "INSERT INTO KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) SELECT 100000 + E * 100 + p.ATIVIDADEID, "
        "p.TIPOPERIODICIDADE FROM KIVBENCHEMPRESAS, KIVOATIVIDADEPERIOD p WHERE p.ATIVIDADEID <= 100",
        "INSERT INTO KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) SELECT 100000 + E * 100 + c.ATIVIDADEID, "
        "c.SEQ, c.NOME, c.ORDEM FROM KIVBENCHEMPRESAS, KIVOATIVIDADECHECKLIST c WHERE c.ATIVIDADEID <= 100",
        "INSERT INTO KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) SELECT 100000 + E * 100 + g.CODATIVIDADE, g.SEQ, "
        "g.GRUPOID FROM KIVBENCHEMPRESAS, KIVOATIVIDADEGRUPO g WHERE g.CODATIVIDADE <= 100",
        "INSERT INTO KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) SELECT 100000 + E * 100 + r.ATIVIDADEID, "
        "r.CODIGOUSUARIO FROM KIVBENCHEMPRESAS, KIVOATIVIDADERESP r WHERE r.ATIVIDADEID <= 100",
        "INSERT INTO KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) SELECT 100000 + E * 100 + v.ATIVIDADEID, v.ARQUIVOID "
        "FROM KIVBENCHEMPRESAS, KIVOATIVIDADEARQ v WHERE v.ATIVIDADEID <= 100",
    };
    for (const char* sql : kCopias) ACon.ExecuteDirect(QString::fromUtf8(sql));
    ACon.ExecuteDirect(QStringLiteral("DROP TABLE KIVBENCHEMPRESAS"));
  });
  AEscritorio.Empresas = AEmpresas;
  Assentar(ACon, false);
}

// The office of AOcorrencias occurrences, written into the database of ACfg before the program opens it (the
// end-to-end harness starts it as nKiv starts), its due dates around the fixed clock AAgora, the program's folders in
// APasta; AMais writes what else a run needs, on the same connection, which then closes. On a server the program
// works as the suite user mapped to its role: the administrator.
inline void EscritorioParaOPrograma(const TnConfiguracaoBanco& ACfg, const QString& APasta, const QDateTime& AAgora,
                                    qint64 AOcorrencias, const std::function<void()>& AMais = {}) {
  Nutil::FixarRelogio(AAgora);
  Nutil::DefinirPastaPrograma(APasta);
  Nutil::DefinirPastaDados(APasta);
  TnDMConexao& con = Ndmconexao_u::Abrir(ACfg);
  Nschema::Atualizar(con);
  CriarModelos(con);
  TnEscritorio escritorio;
  AdicionarEmpresas(con, escritorio, int(std::max<qint64>(1, AOcorrencias / kOcorrenciasPorEmpresa)));
  if (ACfg.Tipo == TnTipoBanco::PostgreSQL)
    con.ExecuteDirect(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = current_user WHERE CODIGOUSUARIO = 0"));
  if (AMais) AMais();
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

// The agenda filter of the window with nothing chosen, and the companies given.
inline TnKivAgendaFiltroServiceModel FiltroAgenda(const QList<int>& AEmpresas = {}) {
  TnKivAgendaFiltroServiceModel f;
  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(f);
  f.CodigoEmpresaList = AEmpresas;
  return f;
}

}  // namespace Nbench
