/*
 * Fills the database with small sets of rows through direct SQL and reads results back as plain
 * text or numbers that a test can compare. The builders share fixed codes and lean on one another:
 * Escritorio creates holiday table 1, Configuracao derives a procedure's ID from its own, and
 * Fluxo hangs its flow on that procedure, so Configuracao comes first. The inserts go through
 * Exec, which sets up the preparation state for each statement.
 */
#include "nFixturesModulo.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"
#include "nVerificacaoEscritas.h"

#include <QFile>
#include <gtest/gtest.h>

namespace Nfixtures {

// The test's own rows, written as another program or an older version would have: held to no writer of the
// registry.
void Exec(const QString& ASql) {
  // It must be a named object, so that it lasts until the statement below has run. An unnamed one
  // would be destroyed before it.
  const TnPreparacaoTeste preparacao;
  Nutildb::ExecutarSQLDireto(ASql);
}

QString Literal(const QVariant& AValor) { return Nutil::ValorParaSQL(AValor); }

QDate Data(int AAno, int AMes, int ADia) { return QDate(AAno, AMes, ADia); }

// Every value is followed by a bar and every query by a line "--", so a query without rows still
// leaves its mark. With nulls marked, a row of 1 and null gives "1|<null>|".
QString Despejo(std::initializer_list<const char*> AConsultas, bool AMarcarNulos) {
  QString r;
  for (const char* sql : AConsultas) {
    auto ds = Nutildb::ExecutarSQL(QString::fromUtf8(sql));
    for (ds->First(); !ds->Eof(); ds->Next()) {
      for (int i = 0; i < ds->FieldCount(); ++i) {
        const TnField& f = ds->Fields(i);
        r += (AMarcarNulos && f.IsNull() ? QStringLiteral("<null>") : f.AsString()) + u'|';
      }
      r += u'\n';
    }
    r += QStringLiteral("--\n");
  }
  return r;
}

// Bars stand only between values here: 1 and Ana give "1|Ana", without the closing bar that
// Despejo writes.
QStringList Linhas(const QString& ASql) {
  QStringList r;
  auto ds = Nutildb::ExecutarSQL(ASql);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList valores;
    for (int i = 0; i < ds->FieldCount(); ++i) valores << ds->Fields(i).AsString();
    r << valores.join(u'|');
  }
  return r;
}

// First column of the first row. No row gives an invalid value instead of an error.
QVariant Valor(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->IsEmpty() ? QVariant() : ds->Fields(0).Value();
}

// The -1 keeps "no row or no number" apart from a real count of 0.
int Contar(const QString& ASql) { return Nutil::VarToIntDef(Valor(ASql), -1); }

// Expects a row, as an aggregate gives: max(ID) over an empty table is one row with null, which
// becomes 0.
qint64 Numero(const QString& ASql) {
  auto d = Nutildb::ExecutarSQL(ASql);
  d->First();
  return d->Fields(0).IsNull() ? 0 : d->Fields(0).AsLargeInt();
}

QList<qint64> Coluna(const QString& ASql) {
  QList<qint64> r;
  auto d = Nutildb::ExecutarSQL(ASql);
  for (d->First(); !d->Eof(); d->Next()) r << d->Fields(0).AsLargeInt();
  return r;
}

void AvancarSequencia(const QString& ASequencia, qint64 AValor) {
  // The statement that sets a sequence differs between databases, so the connection's dialect
  // writes it.
  TnDMConexao& con = nDMConexao();
  con.ExecuteDirect(con.Dialeto().ComandoDefinirSequence(ASequencia, AValor));
}

// Empty text means that nothing was thrown. Only the program's own Exception is turned into text;
// another type goes on to the caller.
QString Erro(const std::function<void()>& AChamada) {
  try {
    AChamada();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

QByteArray LerArquivo(const QString& ACaminho) {
  QFile f(ACaminho);
  // The marker keeps a file that cannot be opened apart from an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

void GravarArquivo(const QString& ACaminho, const QByteArray& ABytes) {
  QFile f(ACaminho);
  // A failed ASSERT leaves only this function: the caller goes on unless it checks for the
  // failure. Opening for writing replaces earlier content.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ACaminho.toStdString();
  f.write(ABytes);
}

void DefinirPortal(const QString& AHost, const QString& AChave) {
  // Loaded first, so that saving keeps the settings that are not changed here.
  TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  cfg.PortalHost = AHost;
  cfg.PortalChaveAcesso = AChave;
  cfg.Salvar();
}

void TabelaFeriados(int ACodigo, const QList<QDate>& ADatas) {
  Exec(QStringLiteral("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (%1, 'Tabela %1')")
           .arg(ACodigo));
  for (const QDate& d : ADatas)
    Exec(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (%1, %2)").arg(ACodigo).arg(Literal(d)));
}

// Takes code 1 for its holiday table, so a test that adds further tables uses other codes.
void Escritorio(const QList<QDate>& AFeriados) {
  TabelaFeriados(1, AFeriados);
  Exec(QStringLiteral("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER) "
                      "values (1, '0', 1, 5)"));
}

// The procedure's ID is AConf plus 400, so configuration 10 gets procedure 410. The
// establishment's code is always 1.
void Configuracao(qint64 AConf, int AEmpresa, int ATabelaFeriados, const QDate& AAtivacao,
                  const TnEstabelecimentoTeste& AEstab) {
  // An empty optional name is stored as NULL, not as empty text.
  const auto textoOuNulo = [](const QString& ATexto) { return ATexto.isEmpty() ? QStringLiteral("NULL") : Literal(ATexto); };
  Exec(QStringLiteral("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (%1, 'Empresa %1')").arg(AEmpresa));
  Exec(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB, "
                      "CODIGOTABFERIADO) values (%1, 1, %2, %3, %4, %5)")
           .arg(AEmpresa)
           .arg(Literal(AEstab.Nome), textoOuNulo(AEstab.NomeCompleto), textoOuNulo(AEstab.Apelido))
           .arg(ATabelaFeriados));
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (%1, 'Contábil', 50)")
           .arg(AConf + 400));
  Exec(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                      "values (%1, %2, 1, %3, %4)")
           .arg(AConf)
           .arg(AEmpresa)
           .arg(AConf + 400)
           .arg(Literal(AAtivacao)));
}

void Fluxo(qint64 AConf, qint64 AFluxo, qint64 AOwner, const QVariant& AEncerraSeEm, const QList<qint64>& AAtividades) {
  Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, ENCERRASEEM, OWNERID) values "
                      "(%1, 'Fluxo %1', 1, %2, %3)")
           .arg(AFluxo)
           .arg(Literal(AEncerraSeEm))
           .arg(AOwner));
  // Repeats the sum made in Configuracao: AConf must be the same in both calls, or the flow hangs
  // on another procedure.
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 1)")
           .arg(AConf + 400)
           .arg(AFluxo));
  // The position in the list becomes the order, from 1: activities 70 and 30 get 1 and 2.
  int classif = 1;
  for (qint64 a : AAtividades)
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, %3)")
             .arg(AFluxo)
             .arg(a)
             .arg(classif++));
}

void AtividadeDia20(qint64 AId, const QStringList& AChecklist) {
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, APARTIRDE, "
                      "ISSATURDAYWORKINGDAY, STATUSVENCIMENTO, PRAZOINTERNO, OWNERID) values (%1, 'ICMS', 1, '0', %2, "
                      "'0', 1, 2, 70)")
           .arg(AId)
           .arg(Literal(Data(2026, 1, 1))));
  // Day 20 of all twelve months.
  Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, "
                      "CADAXDIASMESESXMESES) values (%1, 4, 20, '1;2;3;4;5;6;7;8;9;10;11;12')")
           .arg(AId));
  // SEQ and ORDEM get the same number, counted from 1. An empty list leaves the activity without a
  // checklist.
  for (qsizetype i = 0; i < AChecklist.size(); ++i)
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, %2, %3, %2)")
             .arg(AId)
             .arg(i + 1)
             .arg(Literal(AChecklist[i])));
  // User 1 is the one AnaComTodosDireitos describes.
  Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 1)").arg(AId));
}

// Only fills an object in memory: no user row is inserted.
TnConfiguracaoUsuario AnaComTodosDireitos() {
  TnConfiguracaoUsuario u;
  u.Codigo = 1;
  u.NomeUsuario = QStringLiteral("ana");
  u.TodosDireitos = true;
  u.DireitosMovimentacao = 0xFFFF;
  return u;
}

// The group's code goes under CODKGRUPOUSU in two tables and CODIGOGRUPOUSUARIO in the others.
// Companies are linked by establishment 1, the one Configuracao creates.
void Grupo(int ACodigo, const QList<int>& AUsuarios, const QList<qint64>& AFluxos, const QList<int>& AEmpresas) {
  Exec(QStringLiteral("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (%1, 'Grupo %1')").arg(ACodigo));
  for (int u : AUsuarios)
    Exec(QStringLiteral("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (%1, %2)")
             .arg(ACodigo)
             .arg(u));
  for (qint64 f : AFluxos)
    Exec(QStringLiteral("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (%1, %2)")
             .arg(ACodigo)
             .arg(f));
  for (int e : AEmpresas)
    Exec(QStringLiteral("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values "
                        "(%1, %2, 1)")
             .arg(ACodigo)
             .arg(e));
}

}  // namespace Nfixtures

namespace Nfixtures {
void ReabrirOcorrencias(const QList<qint64>& AIds) {
  // Without IDs the lists below would be "in ()", which is not standard SQL.
  if (AIds.isEmpty()) return;
  QStringList ids;
  for (qint64 id : AIds) ids << QString::number(id);
  // movement type 0 is the finishing
  Exec(QStringLiteral("delete from KIVOOCORRENCIAHISTORICOS where MOVIMENTACAOTIPO = 0 and ATIVIDADEOCORRENCIAID in (%1)")
           .arg(ids.join(u',')));
  // Undoes the other half of the finishing, after its history is deleted. Movements of other types
  // stay.
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set DATAFINALIZACAO = null, STATUS = 0 where ID in (%1)")
           .arg(ids.join(u',')));
}
}  // namespace Nfixtures
