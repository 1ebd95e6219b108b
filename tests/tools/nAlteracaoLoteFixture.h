/*
 * Fills the fresh database of the base fixture with a small, fully known set of rows, so that a
 * test can run a batch alteration and compare what it changed with what it had to leave alone.
 * SetUp writes the templates, clones them for each configuration with the program's own
 * duplication SQL, and then makes a few copies differ. Two readers turn rows into text for the
 * comparison.
 */
#pragma once
// One small office for the batch alterations, on a real database (SQLite, and PostgreSQL when the test script runs
// one). One template of each kind and its copies in three configurations: two active, one deactivated; one activity
// copy has an occurrence, another a stored file only it links.
//
//   template procedure 101 "Obrigações Mensais": flow 201
//   template flows 201 "Apuração" (activities 301, 302), 202 "Sem atividades" (none), 203 "Pessoal" (303)
//   template activities 301 "ICMS" (periodicity, checklist, responsible user 3, files 901 and 904), 302 "PIS",
//     303 "FGTS", 304 "DCTF" (in no flow; file 902)
//   configuration 1, company 1, active:       procedure 111, flow 211, activities 311 (of 301), 312 (of 302; file 903)
//   configuration 2, company 2, active:       procedure 121, flow 221, activities 321 (of 301), 322 (of 302; occurrence)
//   configuration 3, company 3, deactivated:  procedure 131, flow 231, activities 331 (of 301; without file 904), 332
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace Nalteracaolote {

// The digits place a row at sight in a dump: hundreds for the kind (1 procedure, 2 flow, 3
// activity, 9 file), tens for the configuration, 0 being a template or a file, and units for the
// item. So 322 is configuration 2's copy of activity 302.
constexpr qint64 P = 101;
constexpr qint64 F1 = 201, F2 = 202, F3 = 203;
constexpr qint64 A1 = 301, A2 = 302, A3 = 303, A4 = 304;
constexpr qint64 PC1 = 111, PC2 = 121, PC3 = 131;
constexpr qint64 FC1 = 211, FC2 = 221, FC3 = 231;
constexpr qint64 AC1a = 311, AC1b = 312, AC2a = 321, AC2b = 322, AC3a = 331, AC3b = 332;
constexpr qint64 ARQ1 = 901, ARQ2 = 902, ARQ3 = 903, ARQ4 = 904;

// The form of QString::arg that takes several values at once accepts strings only, so ids pass
// through here. It fills every place in one pass, whereas in chained calls a "%2" inside an
// inserted text would be filled by the next call.
inline QString Texto(qint64 AValor) { return QString::number(AValor); }

// The rows of the query as text, a line per row, values joined by "|", nulls as "<null>" and dates as days.
inline QStringList Ler(const QString& ASql) {
  QStringList r;
  auto ds = Nutildb::ExecutarSQL(ASql);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList valores;
    for (int i = 0; i < ds->FieldCount(); ++i) {
      const TnField& f = ds->Fields(i);
      // PostgreSQL reports unquoted column names in lower case and SQLite as they were written, so
      // the comparison below needs one case for both.
      const QString nome = f.FieldName().toUpper();
      // Nulls get a mark of their own so that a cleared column and an empty text read differently.
      // Selecting ID, NOME and APARTIRDE gives "304|DCTF|2025-03-01" for activity 304 and
      // "302|PIS|<null>" for 302.
      if (f.IsNull()) valores << QStringLiteral("<null>");
      else if (nome == QStringLiteral("APARTIRDE") || nome == QStringLiteral("ENCERRASEEM"))
        valores << f.AsDateTime().date().toString(Qt::ISODate);
      else valores << f.AsString().trimmed();
    }
    r << valores.join(u'|');
  }
  return r;
}

// Every row of the catalogue and of the stored files, to see that nothing changed.
inline QString Catalogo() {
  // Each query has an order, so the same rows give the same text whatever order the server stores
  // them in. Files are compared by id and name and occurrences by id and activity, so a change to
  // their other columns does not show here, nor does one to KIVOCONFIGURACAO.
  return Nfixtures::Despejo(
      {"select * from KIVOPROCEDIMENTOS order by ID", "select * from KIVOPROCEDIMENTOFLUXOS order by 1, 2",
       "select * from KIVOFLUXOS order by ID", "select * from KIVOFLUXORESP order by 1, 2",
       "select * from KIVOFLUXOATIVIDADES order by 1, 2", "select * from KIVOATIVIDADES order by ID",
       "select * from KIVOATIVIDADEPERIOD order by 1", "select * from KIVOATIVIDADECHECKLIST order by 1, 2",
       "select * from KIVOATIVIDADERESP order by 1, 2", "select * from KIVOATIVIDADEGRUPO order by 1, 2",
       "select * from KIVOATIVIDADEIMPOSTOS order by 1, 2, 3", "select * from KIVOATIVIDADEARQ order by 1, 2",
       "select ID, NOME from KIVOARQUIVOS order by ID", "select ID, ATIVIDADEID from KIVOATIVIDADEOCORRENCIAS order by ID"},
      true);
}

class TnTesteAlteracaoLote : public TnTesteBanco {
protected:
  void SetUp() override {
    // Must come first: it opens the connection and creates the tables that the inserts below write
    // to.
    TnTesteBanco::SetUp();
    using Nfixtures::Exec;
    // the copies a batch makes get ids of their own
    for (const char* s : {"GLPROCEDIMENTOS", "GLFLUXOS", "GLATIVIDADES"}) Nfixtures::AvancarSequencia(QString::fromLatin1(s), 10000);
    // User 3 is the responsible one of flow 201 and activity 301, and user 0 owns the stored
    // files. User 7 is linked to nothing, which leaves a test someone new to assign.
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (0, 'ADM', 'Administrador'), "
         "(3, 'MARIA', 'Maria Souza'), (7, 'JOAO', 'João Lima')");
    Exec("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (1, 'Fiscal'), (2, 'Pessoal')");
    Exec("insert into KIVOATIVIDADETIPOS (ID, NOME, OBRIGACAO) values (1, 'Obrigação', 0), (2, 'Rotina', 0)");
    Exec("insert into KIVOAMBITOTIPOS (ID, NOME) values (1, 'Federal'), (2, 'Estadual')");
    // No activity starts in group 5, since Atividade puts them in group 0, so setting it is a
    // visible change.
    Exec("insert into KIVOGRUPOS (ID, NOME) values (5, 'Fiscal')");
    for (int e : {1, 2, 3}) {
      Exec(QStringLiteral("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (%1, 'Empresa %1')").arg(e));
      Exec(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (%1, 1, 'Matriz %1')").arg(e));
    }
    for (const auto& [id, nome] : {std::pair{ARQ1, "roteiro.pdf"}, std::pair{ARQ2, "dctf.pdf"},
                                   std::pair{ARQ3, "so-da-copia.pdf"}, std::pair{ARQ4, "guia.pdf"}})
      Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) values (%1, '%2', %3, %4, 0)")
               .arg(Texto(id), QString::fromLatin1(nome), Nutil::ValorParaSQL(QByteArray("pdf")),
                    Nutil::ValorParaSQL(QDate(2024, 1, 1))));

    Atividade(A1, "ICMS", 1, "2", Nutil::ValorParaSQL(QDate(2024, 1, 1)));
    // Atividade has already inserted the periodicity row of kind 0, so this changes that row
    // instead of adding a second one.
    Exec(QStringLiteral("update KIVOATIVIDADEPERIOD set TIPOPERIODICIDADE=4, CADAXDIASMESESXDIAS=10, "
                        "CADAXDIASMESESXMESES='1;2;3' where ATIVIDADEID=%1").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 1, 'Importar', 1), "
                        "(%1, 2, 'Conferir', 2)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 3)").arg(A1));
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2), (%1, %3)")
             .arg(Texto(A1), Texto(ARQ1), Texto(ARQ4)));
    Exec(QStringLiteral("insert into KIVOATIVIDADEIMPOSTOS (ATIVIDADEID, CODIGOIMPOSTO, VARIACAOIMPOSTO) values (%1, 10, 1)").arg(A1));
    Atividade(A2, "PIS", 1, "1", "NULL");
    // Both optional values are null here. FGTS is linked only to flow 203, which no procedure
    // holds, so it gets no copies.
    Atividade(A3, "FGTS", 2, "NULL", "NULL");
    // Has a periodicity, a checklist and a file like ICMS but belongs to no flow: a full source of
    // values whose alteration has no copy to reach.
    Atividade(A4, "DCTF", 1, "1", Nutil::ValorParaSQL(QDate(2025, 3, 1)));
    Exec(QStringLiteral("update KIVOATIVIDADEPERIOD set TIPOPERIODICIDADE=5, NODIAXUTILMESESDIAX=15, "
                        "NODIAXUTILMESESMESES='1;2;3;4;5;6;7;8;9;10;11;12' where ATIVIDADEID=%1").arg(A4));
    Exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, 1, 'Transmitir', 1)").arg(A4));
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)")
             .arg(Texto(A4), Texto(ARQ2)));

    // The responsible user of flow 201 stands in two places, this RESPONSAVEIS text and the
    // KIVOFLUXORESP row below; change both together.
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, INFORMACOES, RESPONSAVEIS) values "
                        "(%1, 'Apuração', 1, 'Mensal', '3'), (%2, 'Sem atividades', 1, NULL, NULL), "
                        "(%3, 'Pessoal', 2, NULL, NULL)")
             .arg(Texto(F1), Texto(F2), Texto(F3)));
    Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 3)").arg(F1));
    Vincular(F1, {A1, A2});
    Vincular(F3, {A3});
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, INFORMACOES) values (%1, 'Obrigações Mensais', 'Rotina')").arg(P));
    Exec(
        QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 1)")
            .arg(Texto(P), Texto(F1)));

    // The templates must be complete by this point: a row given to 301 later would be missing from
    // 311, 321 and 331. The statements after these calls touch the copies and their configurations
    // only.
    Copia(1, 1, PC1, FC1, AC1a, AC1b);
    Copia(2, 2, PC2, FC2, AC2a, AC2b);
    Copia(3, 3, PC3, FC3, AC3a, AC3b);
    // STATUS stays 1, as Copia wrote it for all three; the date alone marks configuration 3 as
    // deactivated.
    Exec("update KIVOCONFIGURACAO set DATADESATIVACAO=" + Nutil::ValorParaSQL(QDate(2025, 6, 30)) + " where ID=3");
    // Copy 331 received files 901 and 904 from 301 and keeps only 901, so it already differs from
    // its template before a batch runs.
    Exec(QStringLiteral("delete from KIVOATIVIDADEARQ where ATIVIDADEID=%1 and ARQUIVOID=%2")
             .arg(Texto(AC3a), Texto(ARQ4)));
    // File 903 hangs on copy 312 alone, so removing that link leaves it without an owner, while
    // 901 is still held by the template and the other copies when one of them lets it go.
    Exec(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)")
             .arg(Texto(AC1b), Texto(ARQ3)));
    // Gives 322 an occurrence while 312, the same activity in configuration 1, has none, so one
    // batch over the copies of 302 meets both cases.
    Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, STATUS) "
                        "values (7001, %1, 'PIS', %2, 0)")
             .arg(Texto(AC2b), Nutil::ValorParaSQL(QDate(2026, 2, 25))));
  }

  // A template activity with its default periodicity (every day) and group 0.
  static void Atividade(qint64 AId, const char* ANome, int ATipo, const QString& AAmbito, const QString& AAPartirDe) {
    // AAmbito and AAPartirDe enter the SQL as they are, which lets a caller pass the word NULL; a
    // date must therefore come through ValorParaSQL. ANome is set between quotes as it is and must
    // not contain one.
    Nfixtures::Exec(
        QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, AMBITOTIPOID, ESPORADICO, APARTIRDE, "
                       "ISSATURDAYWORKINGDAY, TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS, XMESESANTESVENCPERIOD, "
                       "STATUSVENCIMENTO, PRAZOINTERNO, INFORMACOESCOMPLEMENTARES) values "
                       "(%1, '%2', %3, %4, '0', %5, '0', 1, 30, 1, 1, 2, 'Guia')")
            .arg(Texto(AId), QString::fromUtf8(ANome), Texto(ATipo), AAmbito, AAPartirDe));
    Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) values (%1, 0)").arg(AId));
    // This table calls the activity's id CODATIVIDADE, unlike the other activity tables, which
    // matters when a query joins them.
    Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (%1, 1, 0)").arg(AId));
  }
  static void Vincular(qint64 AFluxo, std::initializer_list<qint64> AAtividades) {
    // Positions follow the list from 1: {A1, A2} puts 301 first and 302 second. Each call starts
    // again at 1, so give a flow all its activities in one call.
    int classificacao = 0;
    for (qint64 a : AAtividades)
      Nfixtures::Exec(
          QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, %3)")
              .arg(Texto(AFluxo), Texto(a), Texto(++classificacao)));
  }
  // Configuration AConf of company AEmpresa (establishment 1) with its copies of the procedure, of flow F1 and of
  // its two activities, each with its own rows, as the configuration's creation copies them.
  static void Copia(qint64 AConf, int AEmpresa, qint64 AProc, qint64 AFluxo, qint64 AAtivA, qint64 AAtivB) {
    using Nfixtures::Exec;
    // The source is fixed, procedure 101 with flow 201. Using the program's own SQL keeps these
    // copies in line with what it really duplicates.
    Exec(TnKivDupProcedimento::GetSqlDuplicarProcedimento(P, AProc));
    Exec(TnKivDupFluxo::GetSqlDuplicarFluxo(F1, AFluxo));
    Exec(TnKivDupFluxo::GetSqlDuplicarResponsaveis(F1, AFluxo));
    Exec(TnKivDupProcedimento::GetSqlAssociacaoFluxo(AProc, AFluxo, 1));
    // The third value repeats the position Vincular gave the template. For configuration 2 this
    // makes 321 from 301 in place 1 and 322 from 302 in place 2.
    for (const auto& [origem, copia, classif] : {std::tuple{A1, AAtivA, 1}, std::tuple{A2, AAtivB, 2}}) {
      // The activity itself is copied first, because the rows of the other statements refer to its
      // new id. PIS has no responsible user, file, tax or checklist, so those have no source rows
      // for it.
      for (const QString& sql : {TnKivDupAtividade::GetSqlDuplicacaoAtividade(origem, copia),
                                 TnKivDupAtividade::GetSqlDuplicacaoResponsaveis(origem, copia),
                                 TnKivDupAtividade::GetSqlDuplicacaoGrupo(origem, copia),
                                 TnKivDupAtividade::GetSqlDuplicacaoArquivos(origem, copia),
                                 TnKivDupAtividade::GetSqlDuplicacaoPeriodicidade(origem, copia),
                                 TnKivDupAtividade::GetSqlDuplicacaoImpostos(origem, copia),
                                 TnKivDupAtividade::GetSqlDuplicacaoChecklist(origem, copia)})
        Exec(sql);
      Exec(TnKivDupFluxo::GetSqlAssociacaoAtividade(AFluxo, copia, classif));
    }
    // Comes last because it points at the procedure copied above. All three configurations begin
    // active from the same day.
    Exec(QStringLiteral(
             "insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, STATUS, DATAATIVACAO) "
             "values (%1, %2, 1, %3, 1, %4)")
             .arg(Texto(AConf), Texto(AEmpresa), Texto(AProc), Nutil::ValorParaSQL(QDate(2025, 1, 1))));
  }
};

}  // namespace Nalteracaolote
