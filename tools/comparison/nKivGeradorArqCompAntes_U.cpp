// The nine comparison files of the old structure ("_antes"): its flag columns written as the number lists the new
// structure stores, its JSON checklists one item a line, its order numbers read from the shared order table, so
// that each data line equals the line the new structure gives for the same data.
#include "tools/comparison/nKivGeradorArqComp_U.h"

#include "core/Nutil_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QStringList>

namespace NkivComparacaoAntes {

namespace {

using Utils = TnKivGeradorCompUtils;

// A file written as the framework's export of one query.
class TnGeradorExportacao : public TnGeradorArq {
public:
  // Both literals are read as Latin-1, which suits the plain ASCII names and queries given below;
  // a UTF-8 accent in one of them would come out as two wrong characters.
  TnGeradorExportacao(const char* ANome, const char* ASql)
      : FNome(QString::fromLatin1(ANome)), FSql(QString::fromLatin1(ASql)) {}
  QString GetNomeArquivo() const override { return FNome; }
  // The derived classes add no code of their own for writing: the columns, rows and order of their
  // files are settled by the select they pass to the constructor.
  void Gerar(InGravadorArquivo& AGravador) override { Utils::GravarCds(AGravador, FSql); }

private:
  QString FNome, FSql;
};

// Supplies just the file name; the contents are left entirely to Utils::GravarOcorrencias.
class TnKivGeradorArqCompOcorrencias : public TnGeradorArq {
public:
  QString GetNomeArquivo() const override { return QStringLiteral("Ocorrencias_antes"); }
  void Gerar(InGravadorArquivo& AGravador) override { Utils::GravarOcorrencias(AGravador); }
};

// The numbers (from AInicio, in the columns' order) of the flag columns that are set: "1;4;7".
QString ListaFlags(TnClientDataSet& ACds, const char* const* AColunas, int AQuantidade, int AInicio) {
  // The number comes from the column's place in AColunas, not from its name, so reordering one of
  // the arrays changes the file. With AInicio 1, the first and fourth columns set give "1;4"; with
  // AInicio 0, the same places give "0;3". No column set gives an empty text.
  QString r;
  for (int i = 0; i < AQuantidade; ++i) {
    const TnField& f = ACds.FieldByName(QString::fromLatin1(AColunas[i]));
    // Null counts as not set, and any number other than 0 as set.
    if (!f.IsNull() && f.AsLargeInt() != 0) r = Nutil::Add(r, QString::number(AInicio + i), QStringLiteral(";"));
  }
  return r;
}

// Writes one line for each activity, not for each periodicity: two activities that share a
// periodicity give two lines that differ only in the id. The joins are inner ones, so an activity
// without a periodicity, or whose periodicity has no weekday row, gives no line.
class TnKivGeradorArqCompPeriodicidades : public TnGeradorArq {
public:
  QString GetNomeArquivo() const override { return QStringLiteral("Periodicidades_antes"); }
  void Gerar(InGravadorArquivo& AGravador) override {
    // Calendar order matters here and in mesesUteis: the place in the array plus 1 is the month
    // number written, MESJANEIRO giving 1 and MESDEZEMBRO 12.
    static const char* const meses[] = {"MESJANEIRO",  "MESFEVEREIRO", "MESMARCO",    "MESABRIL",
                                        "MESMAIO",     "MESJUNHO",     "MESJULHO",    "MESAGOSTO",
                                        "MESSETEMBRO", "MESOUTUBRO",   "MESNOVEMBRO", "MESDEZEMBRO"};
    // The select returns these columns in another order, which does no harm because ListaFlags
    // finds each one by name.
    static const char* const mesesUteis[] = {"MESDIAUTILJANEIRO", "MESDIAUTILFEVEREIRO", "MESDIAUTILMARCO",
                                             "MESDIAUTILABRIL",   "MESDIAUTILMAIO",      "MESDIAUTILJUNHO",
                                             "MESDIAUTILJULHO",   "MESDIAUTILAGOSTO",    "MESDIAUTILSETEMBRO",
                                             "MESDIAUTILOUTUBRO", "MESDIAUTILNOVEMBRO",  "MESDIAUTILDEZEMBRO"};
    // These are the aliases the select gives to the weekday table's columns. They are numbered
    // from 0, so d_DOMINGO gives 0 and d_SABADO 6.
    static const char* const dias[] = {"d_DOMINGO", "d_SEGUNDA", "d_TERCA", "d_QUARTA",
                                       "d_QUINTA",  "d_SEXTA",   "d_SABADO"};
    // The columns copied as they are. They must stay the first eight names of the header line, in
    // the same order, since the values are joined by position.
    static const char* const diretas[] = {"atividadeid",
                                          "TIPOPERIODICIDADE",
                                          "ACADAXDIASXDIAS",
                                          "REPETESECADAXSEMANASXSEM",
                                          "DIAXDIAYCADAXMESESDIAX",
                                          "DIAXDIAYCADAXMESESDIAY",
                                          "DIAXDIAYCADAXMESESMES",
                                          "CADAXDIASMESESXDIAS"};
    // Twelve names for the twelve values of a line: the eight copied columns, the month list, the
    // working day, the working-day month list and the weekday list. A value added below needs its
    // name here at the same place. The header is written before the query runs, so it is there
    // even when no row comes back.
    AGravador.Gravar(Utils::Juntar({"ATIVIDADEID", "TIPOPERIODICIDADE", "ACADAXDIASXDIAS", "REPETESECADAXSEMANASXSEM",
                                    "DIAXDIAYCADAXMESESDIAX", "DIAXDIAYCADAXMESESDIAY", "DIAXDIAYCADAXMESESMES",
                                    "CADAXDIASMESESXDIAS", "CADAXDIASMESESXMESES", "NODIAXUTILMESESDIAX",
                                    "NODIAXUTILMESESMESES", "REPETESECADAXSEMANASXDIAS"}));
    // Unlike the callbacks of the checklist classes, this one has no loop over the rows: it writes
    // a single line per call, from the row the data set stands on.
    TnKivUtilitarios::ExecSql(
        QStringLiteral(
            "select a.id atividadeid , P.DIASEMANAID , P.TIPOPERIODICIDADE , P.ACADAXDIASXDIAS , "
            "P.REPETESECADAXSEMANASXSEM , P.DIAXDIAYCADAXMESESDIAX , P.DIAXDIAYCADAXMESESDIAY , "
            "P.DIAXDIAYCADAXMESESMES "
            ", P.CADAXDIASMESESXDIAS , P.MESJANEIRO , P.MESFEVEREIRO , P.MESMARCO , P.MESABRIL , P.MESMAIO , "
            "P.MESJUNHO , P.MESJULHO , P.MESAGOSTO , P.MESSETEMBRO , P.MESOUTUBRO , P.MESNOVEMBRO , P.MESDEZEMBRO , "
            "P.MESDIAUTILABRIL , P.NODIAXUTILMESESDIAX , P.MESDIAUTILAGOSTO , P.MESDIAUTILJANEIRO , "
            "P.MESDIAUTILDEZEMBRO , P.MESDIAUTILMARCO , P.MESDIAUTILFEVEREIRO , P.MESDIAUTILJULHO , P.MESDIAUTILMAIO "
            ", P.MESDIAUTILJUNHO , P.MESDIAUTILNOVEMBRO , P.MESDIAUTILSETEMBRO , P.MESDIAUTILOUTUBRO , d.DOMINGO "
            "d_DOMINGO , d.SEGUNDA d_SEGUNDA , d.TERCA d_TERCA , d.QUARTA d_QUARTA , d.QUINTA d_QUINTA , d.SEXTA "
            "d_SEXTA , d.SABADO d_SABADO from KIVOPERIODICIDADES P join KIVODIASSEMANA d on d.id=p.DIASEMANAID join "
            "kivoatividades a on a.periodicidadeid=p.id order by a.id "),
        [&AGravador](TnClientDataSet& ACds) {
          QStringList valores;
          for (const char* c : diretas) {
            const TnField& f = ACds.FieldByName(QString::fromLatin1(c));
            // A null becomes an empty value, so it stays distinct from a stored 0.
            valores << (f.IsNull() ? QString() : f.AsString());
          }
          valores << ListaFlags(ACds, meses, 12, 1);
          // the old column counts the working day from 0, the new one from 1; null reads as 0
          const TnField& diaUtil = ACds.FieldByName(QStringLiteral("NODIAXUTILMESESDIAX"));
          // So null and 0 both give 1, and a stored 4 gives 5; this value is never empty, unlike
          // the copied columns.
          valores << QString::number((diaUtil.IsNull() ? 0 : diaUtil.AsLargeInt()) + 1);
          valores << ListaFlags(ACds, mesesUteis, 12, 1);
          // Weekdays start at 0 where the months start at 1: Monday and Friday set give "1;5".
          valores << ListaFlags(ACds, dias, 7, 0);
          AGravador.Gravar(Utils::Juntar(valores));
        });
  }
};

// Takes the checklist text of each activity apart and repeats the activity's id before each item,
// so an activity 7 with two items gives two lines that begin with 7. A checklist that yields no
// items leaves no trace in the file.
class TnKivGeradorArqCompChecklistsAtividades : public TnGeradorArq {
public:
  QString GetNomeArquivo() const override { return QStringLiteral("Checklists_atividades_antes"); }
  void Gerar(InGravadorArquivo& AGravador) override {
    AGravador.Gravar(Utils::Juntar({"ATIVIDADEID", "CHECKLIST"}));
    TnKivUtilitarios::ExecSqlSimples(
        QStringLiteral("select id, checklist from kivoatividades order by id"), [&AGravador](TnClientDataSet& ACds) {
          // The fields are read by position, 0 for the id and 1 for the checklist, so the column
          // order of the select above must not change. The items keep the order ParseChecklist
          // returns them in.
          for (ACds.First(); !ACds.Eof(); ACds.Next())
            for (const TnCompChecklist& item : Utils::ParseChecklist(ACds.Fields(1).AsString()))
              AGravador.Gravar(Utils::Juntar({ACds.Fields(0).AsString(), item.Texto}));
        });
  }
};

// Works like the activities' checklists, but reads the items stored with each occurrence and also
// writes whether the item was ticked, as a word after its text.
class TnKivGeradorArqCompChecklistsOcorrencias : public TnGeradorArq {
public:
  QString GetNomeArquivo() const override { return QStringLiteral("Checklists_ocorrencias_antes"); }
  void Gerar(InGravadorArquivo& AGravador) override {
    AGravador.Gravar(Utils::Juntar({"id ocorrencia", "CHECKLIST"}));
    TnKivUtilitarios::ExecSqlSimples(
        QStringLiteral("select id, CHECKLISTITENSMARCADOS from kivoatividadeocorrencias order by id"),
        [&AGravador](TnClientDataSet& ACds) {
          // Here too the position counts: field 0 is the occurrence's id, field 1 the stored
          // items.
          for (ACds.First(); !ACds.Eof(); ACds.Next())
            for (const TnCompChecklist& item : Utils::ParseChecklist(ACds.Fields(1).AsString()))
              AGravador.Gravar(
                  Utils::Juntar({ACds.Fields(0).AsString(), item.Texto,
                                 item.Marcado ? QStringLiteral("Marcado") : QStringLiteral("Desmarcado")}));
        });
  }
};

// the derived tables carry an alias: PostgreSQL refuses one without
class TnKivGeradorArqCompClassificacoesFluxos : public TnGeradorExportacao {
public:
  // The first half of the union takes flows that have an owner and gives one row for each
  // configuration of a procedure holding the flow; the second takes flows without an owner and
  // writes 'principal' in place of the configuration. A flow with ownerid null is thus found only
  // by the second half, one with ownerid 12 only by the first. The cast makes the configuration id
  // text, so that both halves have the same column type, and UNION drops rows that are equal in
  // every column.
  TnKivGeradorArqCompClassificacoesFluxos()
      : TnGeradorExportacao(
            "Classificacoes_fluxos_antes",
            "select * from (  SELECT CAST(C.ID AS VARCHAR(14)) CONFIGURACAO  ,cl.procedimentoid  ,cl.fluxoid  "
            ",CL.VALOR "
            "CLASSIFICACAO FROM KIVOCLASSIFICACOES CL  JOIN kivofluxos f ON f.ID=CL.fluxoid  JOIN "
            "KIVOPROCEDIMENTOFLUXOS PF "
            "ON PF.FLUXOID=CL.FLUXOID  JOIN KIVOCONFIGURACAO C ON C.PROCEDIMENTOID=PF.PROCEDIMENTOID  WHERE "
            "CL.procedimentoid IS NOT NULL  and f.ownerid is not null   UNION   SELECT 'principal' CONFIGURACAO  "
            ",cl.procedimentoid  ,cl.fluxoid  ,CL.VALOR CLASSIFICACAO FROM KIVOCLASSIFICACOES CL  JOIN kivofluxos f ON "
            "f.ID=CL.fluxoid  WHERE CL.procedimentoid IS NOT NULL  and (f.ownerid is null or f.ownerid=0)   ) CLASSIFS "
            "order by procedimentoid, fluxoid, CLASSIFICACAO") {}
};

class TnKivGeradorArqCompClassificacoesAtividades : public TnGeradorExportacao {
public:
  // Built like the flows' query, with the activity's owner deciding the half. The first half also
  // requires the activity to be still linked to the classification's flow in kivofluxoatividades;
  // the 'principal' half does not ask for that link. If the flow's procedure has configurations 3
  // and 5, an owned activity's classification comes out twice, once with each id.
  TnKivGeradorArqCompClassificacoesAtividades()
      : TnGeradorExportacao(
            "Classificacoes_atividades_antes",
            " select * from (  SELECT CAST(C.ID AS VARCHAR(14)) CONFIGURACAO  ,cl.fluxoid  ,CL.ATIVIDADEID  ,CL.VALOR "
            "CLASSIFICACAO FROM KIVOCLASSIFICACOES CL  join kivofluxoatividades fa on fa.atividadeid=cl.atividadeid "
            "and "
            "fa.fluxoid=cl.fluxoid  JOIN KIVOATIVIDADES A ON A.ID=CL.ATIVIDADEID  JOIN KIVOPROCEDIMENTOFLUXOS PF ON "
            "PF.FLUXOID=CL.FLUXOID  JOIN KIVOCONFIGURACAO C ON C.PROCEDIMENTOID=PF.PROCEDIMENTOID  WHERE "
            "CL.ATIVIDADEID IS "
            "NOT NULL  and a.ownerid is not null    UNION    SELECT 'principal' configuracao  ,cl.fluxoid  "
            ",CL.ATIVIDADEID  "
            ",CL.VALOR CLASSIFICACAO FROM KIVOCLASSIFICACOES CL  JOIN KIVOATIVIDADES A ON A.ID=CL.ATIVIDADEID  WHERE "
            "CL.ATIVIDADEID IS NOT NULL  and (a.ownerid is null or a.ownerid=0)    ) CLASSIFS  order by fluxoid, "
            "atividadeid, CLASSIFICACAO") {}
};

// KIVORESPONSAVEIS holds the people responsible for activities, flows and occurrences in one
// table, and the column that is filled tells which kind a row is. This class and the two after it
// each take the rows where their own column is not null.
class TnKivGeradorArqCompResponsaveisAtividades : public TnGeradorExportacao {
public:
  // Sorting by both columns fixes the order of several people on one activity, which the database
  // would otherwise be free to change from one run to the next.
  TnKivGeradorArqCompResponsaveisAtividades()
      : TnGeradorExportacao("Responsaveis_atividades_antes",
                            "select ATIVIDADEID , FUNCIONARIOID from KIVORESPONSAVEIS where ATIVIDADEID is not null "
                            "order by ATIVIDADEID , "
                            "FUNCIONARIOID") {}
};

class TnKivGeradorArqCompResponsaveisFluxos : public TnGeradorExportacao {
public:
  // The employee is the second sort key here as well, so people on the same flow come in a fixed
  // order.
  TnKivGeradorArqCompResponsaveisFluxos()
      : TnGeradorExportacao("Responsaveis_fluxos_antes",
                            "select FLUXOID , FUNCIONARIOID from KIVORESPONSAVEIS where FLUXOID is not null order by "
                            "FLUXOID , FUNCIONARIOID") {}
};

class TnKivGeradorArqCompResponsaveisOcorrencias : public TnGeradorExportacao {
public:
  // The id written is that of the occurrence, not of its activity, so the same person can appear
  // once for each occurrence of one activity.
  TnKivGeradorArqCompResponsaveisOcorrencias()
      : TnGeradorExportacao("Responsaveis_ocorrencias_antes",
                            "select ATIVIDADEOCORRENCIAID , FUNCIONARIOID from KIVORESPONSAVEIS where "
                            "ATIVIDADEOCORRENCIAID is not null order "
                            "by ATIVIDADEOCORRENCIAID , FUNCIONARIOID") {}
};

}  // namespace

}  // namespace NkivComparacaoAntes

// Makes a new set of generators at each call and hands their ownership to the caller. Building
// them reads nothing from the database: the queries run when Gerar is called on each one. A new
// file of the old structure has to be added here, or its class is never used.
std::vector<std::unique_ptr<TnGeradorArq>> TnGeradorAntesConversao::GetGeradores() {
  using namespace NkivComparacaoAntes;
  std::vector<std::unique_ptr<TnGeradorArq>> r;
  r.push_back(std::make_unique<TnKivGeradorArqCompOcorrencias>());
  r.push_back(std::make_unique<TnKivGeradorArqCompPeriodicidades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompClassificacoesFluxos>());
  r.push_back(std::make_unique<TnKivGeradorArqCompClassificacoesAtividades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompChecklistsAtividades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompChecklistsOcorrencias>());
  r.push_back(std::make_unique<TnKivGeradorArqCompResponsaveisAtividades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompResponsaveisFluxos>());
  r.push_back(std::make_unique<TnKivGeradorArqCompResponsaveisOcorrencias>());
  return r;
}
