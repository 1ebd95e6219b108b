/*
 * Runs fixed queries over the office's tables and turns each broken rule they find into a
 * Portuguese sentence. ViolacoesEscritorio passes one list through six checks in turn; they only
 * read the database and append, so their order decides nothing but the order of the lines. Rows
 * arrive from Linhas as values joined by "|" and are taken apart by position, so the column order
 * of a select and the code that splits its rows must change together. DizOBanco stands apart: it
 * looks only at a message's text.
 */
#include "nInvariantesEscritorio.h"

#include "nFixturesModulo.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <tuple>
#include <utility>

namespace Nfixtures {

namespace {

// The grouping is done by the database: two occurrences of activity 7 on one due date give a
// single line ending in the count 2, not a line each.
void Repetidas(QStringList& AViolacoes) {
  for (const QString& d :
       Linhas("select ATIVIDADEID, DATAVENCIMENTOLEGAL, count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO is "
              "null group by ATIVIDADEID, DATAVENCIMENTOLEGAL having count(*) > 1"))
    AViolacoes << QStringLiteral("ocorrência repetida (atividade|vencimento|vezes): ") + d;
}

// RESPONSAVEIS against the links, and the last finishing or reopening of each history against the occurrence.
void ResponsaveisEHistoricos(QStringList& AViolacoes) {
  // Sets on both sides, so neither the order of the users nor a repeated one makes a difference:
  // the column "2, 1" agrees with links to 1 and 2.
  QHash<qint64, QSet<int>> vinculos;
  for (const QString& l : Linhas("select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP"))
    vinculos[l.section(u'|', 0, 0).toLongLong()].insert(l.section(u'|', 1).toInt());
  QHash<qint64, bool> finalizada;
  for (const QString& l : Linhas("select ID, RESPONSAVEIS, DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS")) {
    const QStringList c = l.split(u'|');
    QSet<int> coluna;
    // An empty column has to give an empty set, not user 0, or each occurrence without responsible
    // users would be reported.
    for (const QString& u : c[1].split(u',', Qt::SkipEmptyParts)) coluna.insert(u.trimmed().toInt());
    const qint64 id = c[0].toLongLong();
    // value() answers an empty set for an occurrence without links. Links whose occurrence does
    // not exist are not seen by this loop; LinhasDasOcorrencias counts those.
    if (coluna != vinculos.value(id))
      AViolacoes << QStringLiteral("ocorrência %1: RESPONSAVEIS \"%2\" difere dos vínculos").arg(id).arg(c[1]);
    finalizada.insert(id, !c[2].isEmpty());
  }
  // the last finishing (0) or reopening (1) in the history, by the order the rows were written
  QHash<qint64, int> ultimo;
  // Each insert replaces the one before it, so the ascending ID order is what leaves the last
  // movement in the hash: the rows 0, 1, 0 of one occurrence leave 0.
  for (const QString& l : Linhas("select ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where "
                                 "MOVIMENTACAOTIPO in (0, 1) order by ID"))
    ultimo.insert(l.section(u'|', 0, 0).toLongLong(), l.section(u'|', 1).toInt());
  // Finished must go with 0 and open with 1. A finished occurrence that has no such history row is
  // not judged here, and history without its occurrence is left to LinhasDasOcorrencias.
  for (auto it = ultimo.cbegin(); it != ultimo.cend(); ++it)
    if (finalizada.contains(it.key()) && finalizada.value(it.key()) != (it.value() == 0))
      AViolacoes << QStringLiteral("ocorrência %1: o último histórico diz %2 e ela está %3")
                        .arg(it.key())
                        .arg(it.value() == 0 ? QStringLiteral("concluída") : QStringLiteral("reaberta"),
                             finalizada.value(it.key()) ? QStringLiteral("concluída") : QStringLiteral("aberta"));
}

// Shares its name with the fixture that builds the office; the QStringList argument is what
// selects this one.
void Escritorio(QStringList& AViolacoes) {
  if (const int opcoes = Contar("select count(*) from KIVOESCRITORIOSETTING"); opcoes != 1)
    AViolacoes << QStringLiteral("%1 linhas de opções do escritório").arg(opcoes);
  // Only groups above one are returned, so an establishment whose configurations are all
  // deactivated passes.
  for (const QString& e : Linhas("select CODIGOEMPRESA, CODIGOESTAB, count(*) from KIVOCONFIGURACAO where "
                                 "DATADESATIVACAO is null group by CODIGOEMPRESA, CODIGOESTAB having count(*) > 1"))
    AViolacoes << QStringLiteral("configurações ativas (empresa|filial|quantas): ") + e;
  // The first entry gives the list its element type, a pair of const char*, and the braces after
  // it follow that type. The not exists also counts a member whose group column is null.
  for (const auto& [tabela, coluna] : {std::pair{"KIVOGRUPOUSUUSUARIO", "CODKGRUPOUSU"},
                                       {"KIVOGRUPOUSUFLUXO", "CODIGOGRUPOUSUARIO"},
                                       {"KIVOGRUPOUSUESTAB", "CODIGOGRUPOUSUARIO"}})
    if (const int orfaos = Contar(QStringLiteral("select count(*) from %1 m where not exists (select 1 from "
                                                 "KIVOGRUPOUSU g where g.CODKGRUPOUSU = m.%2)")
                                      .arg(Latin1(tabela), Latin1(coluna)));
        orfaos != 0)
      AViolacoes << QStringLiteral("%1 linhas de %2 sem grupo").arg(orfaos).arg(Latin1(tabela));
}

// The rows of an occurrence: a moved one keeps its activity's checklist, and none is left without its occurrence.
void LinhasDasOcorrencias(QStringList& AViolacoes) {
  // Occurrences neither edited nor with history are left out, so their checklist rows may be
  // absent. The two counts are subqueries rather than joins, which would multiply the items of one
  // table by those of the other.
  for (const QString& o : Linhas("select o.ID, (select count(*) from KIVOOCORRENCIACHECKLIST c where c.OCORRENCIAID = "
                                 "o.ID) ITENS, (select count(*) from KIVOATIVIDADECHECKLIST a where a.ATIVIDADEID = "
                                 "o.ATIVIDADEID) DAATIVIDADE from KIVOATIVIDADEOCORRENCIAS o where o.IDCHAMADO is null "
                                 "and (o.EDITADA = 1 or exists (select 1 from KIVOOCORRENCIAHISTORICOS h where "
                                 "h.ATIVIDADEOCORRENCIAID = o.ID))")) {
    const QStringList c = o.split(u'|');
    // Both values are counts written by the same query, so comparing their texts compares the
    // numbers. Only the quantity is checked: 2 items against 3 is reported, 3 different items
    // against 3 is not.
    if (c[1] != c[2])
      AViolacoes << QStringLiteral("ocorrência movimentada %1 com %2 de %3 itens do checklist").arg(c[0], c[1], c[2]);
  }
  // The column that points to the occurrence differs between these tables, so each table carries
  // its own; a table added here needs its exact column name.
  for (const auto& [tabela, coluna] : {std::pair{"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID"},
                                       {"KIVOOCORRENCIARESP", "OCORRENCIAID"},
                                       {"KIVOOCORRENCIAARQ", "OCORRENCIAID"},
                                       {"KIVOOCORRENCIAPESQUISA", "CODKATIVIDADEOCORRENCIA"},
                                       {"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID"}})
    if (const int orfaos = Contar(QStringLiteral("select count(*) from %1 f where not exists (select 1 from "
                                                 "KIVOATIVIDADEOCORRENCIAS o where o.ID = f.%2)")
                                      .arg(Latin1(tabela), Latin1(coluna)));
        orfaos != 0)
      AViolacoes << QStringLiteral("%1 linhas de %2 sem ocorrência").arg(orfaos).arg(Latin1(tabela));
}

// What a deactivation leaves: nothing open and unmoved after its day.
void Desativadas(QStringList& AViolacoes) {
  // The distinct count matters because an activity linked to two flows of the procedure comes out
  // of the joins twice. An occurrence due on the deactivation day itself passes, since the
  // comparison is strict.
  for (const QString& o : Linhas(
           "select c.ID, count(distinct o.ID) from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on "
           "pf.PROCEDIMENTOID = c.PROCEDIMENTOID join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join "
           "KIVOATIVIDADEOCORRENCIAS o on o.ATIVIDADEID = fa.ATIVIDADEID where c.DATADESATIVACAO is not null and "
           "o.DATAVENCIMENTOLEGAL > c.DATADESATIVACAO and o.DATAFINALIZACAO is null and o.EDITADA = 0 group by c.ID "
           "order by c.ID"))
    AViolacoes << QStringLiteral("configuração desativada %1 com %2 ocorrência(s) abertas e não movimentadas depois "
                                 "do dia da desativação")
                      .arg(o.section(u'|', 0, 0), o.section(u'|', 1));
}

// Every occurrence reaches its activity, a flow, a procedure and a configuration; every flow link names what exists.
void Catalogo(QStringList& AViolacoes) {
  // One chain is tested from activity to configuration, so a break at any link reports the
  // occurrence. Grouping keeps it short: 12 occurrences of one lost activity give one line with
  // the count 12.
  for (const QString& o : Linhas(
           "select o.ATIVIDADEID, count(*) from KIVOATIVIDADEOCORRENCIAS o where not exists (select 1 from "
           "KIVOATIVIDADES a join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = a.ID join KIVOFLUXOS f on f.ID = "
           "fa.FLUXOID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = f.ID join KIVOCONFIGURACAO c on "
           "c.PROCEDIMENTOID = pf.PROCEDIMENTOID where a.ID = o.ATIVIDADEID) group by o.ATIVIDADEID order by 1"))
    AViolacoes << QStringLiteral("%2 ocorrência(s) da atividade %1, que não está mais em nenhum fluxo de uma "
                                 "configuração")
                      .arg(o.section(u'|', 0, 0), o.section(u'|', 1));
  // In the message, the first arg fills %1 with the count and the second call fills %2 and %3 with
  // table and column; the parent table appears only in the query.
  for (const auto& [tabela, coluna, pai] : {std::tuple{"KIVOFLUXOATIVIDADES", "FLUXOID", "KIVOFLUXOS"},
                                            {"KIVOFLUXOATIVIDADES", "ATIVIDADEID", "KIVOATIVIDADES"},
                                            {"KIVOPROCEDIMENTOFLUXOS", "FLUXOID", "KIVOFLUXOS"},
                                            {"KIVOPROCEDIMENTOFLUXOS", "PROCEDIMENTOID", "KIVOPROCEDIMENTOS"}})
    if (const int orfaos = Contar(QStringLiteral("select count(*) from %1 v where not exists (select 1 from %3 p "
                                                 "where p.ID = v.%2)")
                                      .arg(Latin1(tabela), Latin1(coluna), Latin1(pai)));
        orfaos != 0)
      AViolacoes << QStringLiteral("%1 linhas de %2 cujo %3 não existe").arg(orfaos).arg(Latin1(tabela), Latin1(coluna));
  // An OWNERID of 0 counts as having no template, like null, so neither is looked up.
  for (const char* tabela : {"KIVOATIVIDADES", "KIVOFLUXOS", "KIVOPROCEDIMENTOS"})
    for (const QString& c : Linhas(QStringLiteral("select ID, OWNERID from %1 c where OWNERID is not null and OWNERID "
                                                  "<> 0 and not exists (select 1 from %1 m where m.ID = c.OWNERID) order by ID")
                                       .arg(Latin1(tabela))))
      AViolacoes << QStringLiteral("cópia de %1 sem o seu modelo (cópia|modelo): %2").arg(Latin1(tabela), c);
  // Null and empty categories are excluded first; otherwise the templates of a flow that have no
  // category would group together and be reported as repeated.
  for (const QString& c : Linhas("select FA.FLUXOID, A.IDTIPODOCUMENTOVEXTA, count(*) from KIVOATIVIDADES A join "
                                 "KIVOFLUXOATIVIDADES FA on FA.ATIVIDADEID = A.ID where A.OWNERID is null and "
                                 "A.IDTIPODOCUMENTOVEXTA is not null and A.IDTIPODOCUMENTOVEXTA <> '' group by FA.FLUXOID, "
                                 "A.IDTIPODOCUMENTOVEXTA having count(*) > 1"))
    AViolacoes << QStringLiteral("modelos repetidos de uma categoria do atendimento (fluxo|categoria|quantos): ") + c;
}

}  // namespace

// Nothing here ties the queries to one state of the database, so call it when the desks have
// finished writing; a write between two checks could show up as a fault.
QStringList ViolacoesEscritorio() {
  QStringList r;
  Repetidas(r);
  ResponsaveisEHistoricos(r);
  Escritorio(r);
  LinhasDasOcorrencias(r);
  Desativadas(r);
  Catalogo(r);
  return r;
}

bool DizOBanco(const QString& AMensagem) {
  // The word boundary stands only at the start, so "serializ" also catches "serialization", while
  // the Portuguese "erro ao gravar" does not match ERROR.
  static const QRegularExpression ingles(
      QStringLiteral("\\b(ERROR|FATAL|deadlock|duplicate key|violates|could not|database is locked|QPSQL|QSQLITE|"
                     "Unable to|serializ|constraint)"),
      QRegularExpression::CaseInsensitiveOption);
  return ingles.match(AMensagem).hasMatch();
}

}  // namespace Nfixtures
