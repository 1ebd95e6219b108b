/*
 * Rewrites SQL text by locating keywords with regular expressions and inserting conditions at
 * those places, without parsing the statement. NoNivelDeFora decides whether a match counts, and
 * PosicaoOrderBy, ComCondicao and NomeNaConsulta rest on it. SqlPeloMestre and SqlPelosValores
 * first ask NomeNaConsulta how the table is named, give up with an empty text when it is not
 * found, and hand their finished condition to ComCondicao.
 */
#include "app/nSqlCadastro_U.h"

#include <QRegularExpression>

namespace {

// Whether APos lies at the top level of a statement: outside parentheses and quoted text.
bool NoNivelDeFora(const QString& ASql, qsizetype APos) {
  int nivel = 0;
  QChar aspas;
  for (qsizetype i = 0; i < APos && i < ASql.size(); ++i) {
    const QChar c = ASql[i];
    // While a quote is open only the same quote character ends it, so parentheses and the other
    // kind of quote inside it are not counted.
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();  // a doubled quote closes and opens again
    } else if (c == u'\'' || c == u'"') {
      aspas = c;
    } else if (c == u'(') {
      ++nivel;
    } else if (c == u')') {
      --nivel;
    }
  }
  return nivel == 0 && aspas.isNull();
}

// Where ARe matches at the top level of the statement, the first place or the last; -1 when it does not.
qsizetype PosicaoNoNivelDeFora(const QString& ASql, const QRegularExpression& ARe, bool AUltima) {
  qsizetype r = -1;
  for (auto it = ARe.globalMatch(ASql); it.hasNext();) {
    const qsizetype pos = it.next().capturedStart();
    if (!NoNivelDeFora(ASql, pos)) continue;
    r = pos;
    if (!AUltima) break;
  }
  return r;
}

}  // namespace

namespace Nsqlcadastro {

bool NaLista(const QString& ANome, const QString& ALista) {
  for (const QString& c : ALista.split(u';', Qt::SkipEmptyParts))
    if (c.trimmed().compare(ANome, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QStringList Nomes(const QString& ALista) {
  QStringList r;
  // SkipEmptyParts drops only zero-length pieces; the trimmed test also drops the blank one in "A;
  // ;B".
  for (const QString& c : ALista.split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) r << c.trimmed();
  return r;
}

qsizetype PosicaoOrderBy(const QString& ASql) {
  static const QRegularExpression re(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
  const qsizetype pos = PosicaoNoNivelDeFora(ASql, re, true);
  // With no ORDER BY the length lets callers use left(pos) and mid(pos) unchanged: the whole text
  // and nothing.
  return pos < 0 ? ASql.size() : pos;
}

QString ComCondicao(const QString& ASql, const QString& ACondicao) {
  static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
  const qsizetype pos = PosicaoOrderBy(ASql);
  const QString antes = ASql.left(pos);
  // WHERE is looked for only in the part before the ORDER BY. The parentheses keep an OR inside
  // ACondicao together: "A=1 or B=2" joins an existing WHERE as "and (A=1 or B=2)".
  const QString juncao =
      PosicaoNoNivelDeFora(antes, where, false) >= 0 ? QStringLiteral(" and (") : QStringLiteral(" where (");
  return antes + juncao + ACondicao + QStringLiteral(") ") + ASql.mid(pos);
}

QString NomeNaConsulta(const QString& ASql, const QString& ATabela) {
  // Built on each call because the pattern contains the table name, escaped so that its characters
  // match literally.
  const QRegularExpression re(
      QStringLiteral("\\b(?:from|join)\\s+%1\\b(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?")
          .arg(QRegularExpression::escape(ATabela)),
      QRegularExpression::CaseInsensitiveOption);
  static const QStringList kNaoSaoApelidos = {
      QStringLiteral("where"), QStringLiteral("left"),  QStringLiteral("right"),   QStringLiteral("inner"),
      QStringLiteral("outer"), QStringLiteral("full"),  QStringLiteral("cross"),   QStringLiteral("join"),
      QStringLiteral("on"),    QStringLiteral("order"), QStringLiteral("group"),   QStringLiteral("having"),
      QStringLiteral("union"), QStringLiteral("limit"), QStringLiteral("natural"), QStringLiteral("using")};
  for (auto it = re.globalMatch(ASql); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!NoNivelDeFora(ASql, m.capturedStart())) continue;
    const QString apelido = m.captured(1);
    // The optional alias group also captures a keyword that follows the table: "from T c" gives
    // "c", while "from T where" captures "where" and so gives T itself.
    return apelido.isEmpty() || kNaoSaoApelidos.contains(apelido, Qt::CaseInsensitive) ? ATabela : apelido;
  }
  return {};
}

QString TabelaDoComando(const QString& ASql) {
  static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(ASql).captured(1).toUpper();
}

QString SqlPeloMestre(const QString& ASql, const QString& ATabela, const QString& ASqlMestre,
                      const QStringList& AChaves, const QStringList& AChavesMestre) {
  const QString mestre = ASqlMestre.trimmed();
  // The keys are paired by position, so the lists must be equally long, and with no key there
  // would be nothing to compare.
  if (mestre.isEmpty() || AChaves.isEmpty() || AChaves.size() != AChavesMestre.size()) return {};
  const QString tabela = NomeNaConsulta(ASql, ATabela);
  if (tabela.isEmpty()) return {};
  QStringList colunas, chaves;
  for (qsizetype i = 0; i < AChaves.size(); ++i) {
    colunas << tabela + u'.' + AChaves[i].trimmed();
    chaves << QStringLiteral("mestre_.") + AChavesMestre[i].trimmed();
  }
  // One key gives "i.ID in (select mestre_.ID from (...) mestre_)"; two keys need a row value,
  // "(i.A, i.B) in (select mestre_.A, mestre_.B ...)".
  const QString lista = colunas.size() == 1 ? colunas.first() : u'(' + colunas.join(QStringLiteral(", ")) + u')';
  return ComCondicao(ASql, lista + QStringLiteral(" in (select ") + chaves.join(QStringLiteral(", ")) +
                               QStringLiteral(" from (") + mestre.left(PosicaoOrderBy(mestre)) +
                               QStringLiteral(") mestre_)"));
}

QString SqlPelosValores(const QString& ASql, const QString& ATabela, const QString& AChave, const QStringList& AValores) {
  const QString tabela = NomeNaConsulta(ASql, ATabela);
  if (tabela.isEmpty()) return {};
  // Standard SQL does not accept an empty IN list, so no values becomes a condition that is false
  // for every row.
  return ComCondicao(ASql, AValores.isEmpty() ? QStringLiteral("1=0")
                                              : tabela + u'.' + AChave.trimmed() + QStringLiteral(" in (") +
                                                    AValores.join(QStringLiteral(", ")) + u')');
}

QString SqlDaCopia(const QString& ASql, qint64 AId) {
  static const QRegularExpression modelos(QStringLiteral("\\bownerid\\s+is\\s+null\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString r = ASql;
  // A qualifier before the column survives: with AId 42, "t.ownerid is null" becomes "t.id=42".
  return r.replace(modelos, QStringLiteral("id=") + QString::number(AId));
}

}  // namespace Nsqlcadastro
