/*
 * Gathers the helpers the module shares: text lists and SQL conditions, loops over datasets, a
 * duplicate check, dates, dialogs, repeated jobs, trace logs and file copies. Most are independent
 * functions that report a failure by raising Exception with a message for the user. What they
 * share are three hooks in file-level variables, filled by DefinirContextoSuite and
 * DefinirFabricaProgresso; until then their readers use a default. The trace log also links two
 * calls through a marker file: CriarArqLog2 writes the log's path into it and GravarLog2 reads the
 * path back for each message.
 */
#include "model/nKivUtilitarios_U.h"

#include "app/Ndialogs_U.h"
#include "app/nDataModule_U.h"
#include "app/nPerModulos_U.h"
#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivModels_U.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The identifiers that ExisteRegistroComMesmaDescricao writes into its SQL come from code, never from users; anything
// that is not a plain (optionally qualified) name is refused rather than pasted.
void ValidarIdentificador(const QString& ANome) {
  // The pattern is anchored at both ends and allows one dot at most: "KIVOFLUXOS" and
  // "DONO.KIVOFLUXOS" pass, while "A.B.C", "1A" and a name with a space or a quote are refused.
  static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$]*(\.[A-Za-z_][A-Za-z0-9_$]*)?$)"));
  if (!re.match(ANome).hasMatch())
    throw Exception(QStringLiteral("Nome de tabela ou coluna inválido: '%1'.").arg(ANome));
}

// Puts one value into a message template: "%s" and "%d" take it, "%%" is a percent sign. A "%d" refuses a value that
// is not an integer, and a template that asks for more than one value is refused (the call and the template disagree).
QString Formatar(const QString& ATemplate, const QString& AValor, bool AInteiro) {
  // The value is appended whole and never scanned again, so a "%" inside it stays as it is. The
  // template "%d%%" with 5 gives "5%".
  QString r;
  r.reserve(ATemplate.size() + AValor.size());
  bool usado = false;
  for (qsizetype i = 0; i < ATemplate.size(); ++i) {
    const QChar c = ATemplate.at(i);
    if (c != u'%') {
      r += c;
      continue;
    }
    // A "%" that ends the template has no character after it; the null QChar matches none of the
    // accepted ones and ends in the format error below.
    const QChar p = i + 1 < ATemplate.size() ? ATemplate.at(i + 1) : QChar();
    ++i;
    if (p == u'%') {
      r += u'%';
      continue;
    }
    if ((p != u's' && p != u'd') || usado)
      throw Exception(QStringLiteral("Formato inválido para um valor: '%1'.").arg(ATemplate));
    // Callers that hold a real integer pass AInteiro as true and skip this conversion; a text is
    // checked here but goes in as it was written.
    if (p == u'd' && !AInteiro) {
      bool ok = false;
      AValor.toLongLong(&ok);
      if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(AValor));
    }
    r += AValor;
    usado = true;
  }
  return r;
}

// Nutil::Add in place: a list of thousands of ids is joined in one pass, not copied again for each one.
void Acrescentar(QString& ATexto, const QString& AItem, const QString& ASep) {
  if (!ATexto.isEmpty()) ATexto += ASep;
  ATexto += AItem;
}

// One body for the int and qint64 lists. The texts come from QString::number, so Formatar is told
// that they are integers and does not parse them again.
template <class TList>
QString JoinInteiros(const QString& ASep, const TList& AValores, const QString& ATemplate) {
  QString r;
  for (const auto v : AValores) Acrescentar(r, Formatar(ATemplate, QString::number(v), true), ASep);
  return r;
}

// SQL does not accept an empty "in ()". This condition is false for every row, so an empty list
// selects nothing and the statement around it stays valid.
const QString kInCondicaoVazia = QStringLiteral("(1=0)");

// Looks at the stored type, not at the content: a text "12", a double and a bool are not integers
// here. Join and SqlIn then decide by the text of such a value.
bool EhInteiro(const QVariant& AValor) {
  switch (AValor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

// Hooks set from outside. While they are empty, the module number falls back to ModuloKiv, a
// global value reads as blank and the progress message becomes a TnProgressoNulo.
std::function<int()> gModuloAtual;
std::function<QString(const QString&)> gValorGlobal;
TnFabricaProgressoMensagem gFabricaProgresso;

// The presence of this file in the program folder is what turns the trace called ANome on.
// CriarArqLog2 and GravarLog2 do nothing without it.
QString ArquivoMarcadorTrace(const QString& ANome) {
  return QDir(Nutil::PastaPrograma()).filePath(QStringLiteral("logar_") + ANome);
}

// A file filter as the module writes it, pairs of description and patterns separated by "|" ("desc|*.a;*.b|..."), to
// the form the dialog service takes ("desc (*.a *.b);;...").
QString FiltroParaQt(const QString& AFiltro) {
  const QStringList partes = AFiltro.split(u'|');
  QStringList r;
  for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
    QString padrao = partes[i + 1];
    padrao.replace(u';', u' ');
    r << partes[i] + QStringLiteral(" (") + padrao + u')';
  }
  return r.join(QStringLiteral(";;"));
}

}  // namespace

// ---- key=value lists ---------------------------------------------------------------------------------------------

QList<QStringList> TnKivUtilitarios::GetKeyValuePairs(const QString& AKeyValues) {
  // "a=1;b=2" becomes [a,1] and [b,2]. An element without "=" is a list of one part, so GetValue
  // finds it as a key but has no value to return for it.
  QList<QStringList> r;
  for (const QString& elemento : Nutil::StrToStrArray(AKeyValues, QStringLiteral(";")))
    r.push_back(elemento.split(u'='));
  return r;
}

QString TnKivUtilitarios::GetValue(const QString& AValue, int AIx, int AIxReturn, const QList<QStringList>& AKeyValues) {
  // Compares without regard to case, and the first match ends the search: when that pair lacks the
  // part asked for, the answer is empty even if a later pair would have it. A pair too short to
  // hold AIx is passed over.
  const QString procurado = AValue.toUpper();
  for (const QStringList& par : AKeyValues) {
    if (AIx < 0 || AIx >= par.size()) continue;
    if (par[AIx].toUpper() != procurado) continue;
    return AIxReturn >= 0 && AIxReturn < par.size() ? par[AIxReturn] : QString();
  }
  return {};
}

QString TnKivUtilitarios::GetValueOfKey(const QString& AKey, const QList<QStringList>& AKeyValues) {
  return GetValue(AKey, 0, 1, AKeyValues);
}

QString TnKivUtilitarios::GetValueOfKey(const QString& AKey, const QString& AKeyValues, const QString& ADefault) {
  const QString v = GetValueOfKey(AKey, GetKeyValuePairs(AKeyValues));
  // A key that is present with an empty value gets the default too, just like a missing key.
  return v.isEmpty() ? ADefault : v;
}

QString TnKivUtilitarios::GetKeyOfValue(const QString& AValue, const QList<QStringList>& AKeyValues) {
  // The same search with the parts swapped: it looks in part 1 and returns part 0. When several
  // keys have the value, the first one wins.
  return GetValue(AValue, 1, 0, AKeyValues);
}

// ---- codes, arrays and small texts -------------------------------------------------------------------------------

bool TnKivUtilitarios::InStr(const QString& ACampo, const QString& ACampos) {
  // The separators around both texts make only whole names match: ";AB;" is not found in
  // ";ABC;D;", but it is in ";X;AB;".
  const QString lista = u';' + ACampos.toUpper() + u';';
  return lista.contains(QString(u';' + ACampo.toUpper() + u';'));
}

bool TnKivUtilitarios::InArray(const QString& AItem, const QStringList& AArray) { return AArray.contains(AItem); }
bool TnKivUtilitarios::InArray(int AItem, const QList<int>& AArray) { return AArray.contains(AItem); }
bool TnKivUtilitarios::InArray(qint64 AItem, const QList<qint64>& AArray) { return AArray.contains(AItem); }

bool TnKivUtilitarios::InArray(const QDateTime& AItem, const QList<QDateTime>& AArray) {
  // Only the day counts: 10:00 and 18:30 of the same date are equal here, unlike a plain contains
  // on QDateTime.
  for (const QDateTime& d : AArray)
    if (d.date() == AItem.date()) return true;
  return false;
}

bool TnKivUtilitarios::InArray(const QDate& AItem, const QList<QDate>& AArray) { return AArray.contains(AItem); }

bool TnKivUtilitarios::TemDatasDoAno(const QList<QDateTime>& ADatas, const QDateTime& ADataDoAno) {
  for (const QDateTime& d : ADatas)
    if (d.date().year() == ADataDoAno.date().year()) return true;
  return false;
}

bool TnKivUtilitarios::TemDatasDoAno(const QList<QDate>& ADatas, const QDate& ADataDoAno) {
  for (const QDate& d : ADatas)
    if (d.year() == ADataDoAno.year()) return true;
  return false;
}

QList<qint64> TnKivUtilitarios::StrToLargeIntArray(const QString& AStr) {
  // A typo such as "1..9999999999" must not exhaust memory.
  constexpr qint64 kMaxIntervalo = 1000000;
  // Raises on a text that is not an integer instead of letting it become 0, which would pass for a
  // real code.
  const auto converter = [](const QString& ATexto) {
    bool ok = false;
    const qint64 v = ATexto.toLongLong(&ok);
    if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido.").arg(ATexto));
    return v;
  };
  // "1;3..5" gives 1, 3, 4, 5. Order and repeated values are kept, and empty elements are skipped.
  QList<qint64> r;
  for (const QString& elemento : Nutil::StrToStrArray(AStr, QStringLiteral(";"))) {
    if (elemento.isEmpty()) continue;
    const QStringList partes = elemento.split(QStringLiteral(".."));
    const qint64 inicio = converter(partes[0]);
    if (partes.size() == 1) {
      r.push_back(inicio);
      continue;
    }
    const qint64 fim = converter(partes[1]);
    // "1..1000000" has a difference of 999999 and still passes with a million values; one more
    // raises. The limit is for each interval, not for the whole text. A reversed interval such as
    // "5..3" passes this test and adds nothing, because the loop below never starts.
    if (fim >= inicio && fim - inicio >= kMaxIntervalo)
      throw Exception(QStringLiteral("Intervalo '%1' grande demais.").arg(elemento));
    for (qint64 v = inicio; v <= fim; ++v) r.push_back(v);
  }
  return r;
}

QList<int> TnKivUtilitarios::SplitValues(int ATotal, int ASize) {
  // Must come first: with a size of zero the loop below would never reduce the rest and would not
  // end.
  ValidarTamanhoLote(ASize);
  QList<int> r;
  int resto = ATotal;
  // 10 in lots of 4 gives 4, 4, 2. When the total divides evenly, as 8 by 4, the last full lot is
  // added after the loop, so no lot of zero appears. A total of zero or less gives an empty list.
  while (ASize < resto) {
    r.push_back(ASize);
    resto -= ASize;
  }
  if (resto > 0) r.push_back(resto);
  return r;
}

QString TnKivUtilitarios::f(std::initializer_list<QVariant> AArray) {
  QString r;
  for (const QVariant& v : AArray) r += Nutil::VarToStr(v);
  return r;
}

void TnKivUtilitarios::ValidarTamanhoLote(int ASize) {
  if (ASize <= 0) throw Exception(QStringLiteral("O tamanho do lote deve ser maior que zero."));
}

// ---- joins and SQL IN lists --------------------------------------------------------------------------------------

QString TnKivUtilitarios::Join(const QString& ASep, const QList<qint64>& AValores, const QString& ATemplate) {
  return JoinInteiros(ASep, AValores, ATemplate);
}

QString TnKivUtilitarios::Join(const QString& ASep, const QList<int>& AValores, const QString& ATemplate) {
  return JoinInteiros(ASep, AValores, ATemplate);
}

QString TnKivUtilitarios::Join(const QString& ASep, const QStringList& AValores, const QString& ATemplate) {
  // Empty texts are formatted and joined like the others, unlike in the QVariantList version,
  // which leaves them out.
  QString r;
  for (const QString& v : AValores) Acrescentar(r, Formatar(ATemplate, v, false), ASep);
  return r;
}

QString TnKivUtilitarios::Join(const QString& ASep, const QVariantList& AValores, const QString& ATemplate) {
  QString r;
  for (const QVariant& v : AValores) {
    // Null and blank values are skipped before the separator is added, so they leave no gap: {1,
    // "", " 2 "} with "," and "%d" gives "1,2".
    const QString texto = Nutil::VarToStr(v).trimmed();
    if (texto.isEmpty()) continue;
    Acrescentar(r, Formatar(ATemplate, texto, EhInteiro(v)), ASep);
  }
  return r;
}

QString TnKivUtilitarios::SqlIn(const QString& ACampo, const QList<qint64>& AValores) {
  // {3,5} for the field ID gives "ID in (3,5)". ACampo is written as it comes, so it has to be a
  // column name or expression from code, not a value somebody typed.
  if (AValores.isEmpty()) return kInCondicaoVazia;
  return ACampo + QStringLiteral(" in (") + Join(QStringLiteral(","), AValores, QStringLiteral("%d")) + u')';
}

QString TnKivUtilitarios::SqlIn(const QString& ACampo, const QList<int>& AValores) {
  if (AValores.isEmpty()) return kInCondicaoVazia;
  return ACampo + QStringLiteral(" in (") + Join(QStringLiteral(","), AValores, QStringLiteral("%d")) + u')';
}

QString TnKivUtilitarios::SqlIn(const QString& ACampo, const QVariantList& AValores) {
  QString lista;
  for (const QVariant& v : AValores) {
    // Null and blank values are left out, since "in" never matches a null. If none remains, the
    // condition is the false one, not an empty list.
    if (!v.isValid() || v.isNull()) continue;
    QString item;
    if (EhInteiro(v)) {
      item = v.toString();
    } else {
      // The trimmed text is tried as an integer first: " 007 " goes in as 7 without quotes, "A7"
      // as a text literal. A value of another type, such as a date, is passed to ValorParaSQL with
      // its own type so that it is written as that type.
      const QString texto = v.toString().trimmed();
      if (texto.isEmpty()) continue;
      bool ok = false;
      const qint64 n = texto.toLongLong(&ok);
      // Anything that is not an integer goes in as a literal: a value is never pasted into the statement.
      item = ok ? QString::number(n) : Nutil::ValorParaSQL(v.typeId() == QMetaType::QString ? QVariant(texto) : v);
    }
    lista = Nutil::Add(lista, item, QStringLiteral(","));
  }
  if (lista.isEmpty()) return kInCondicaoVazia;
  return ACampo + QStringLiteral(" in (") + lista + u')';
}

// ---- datasets and queries ----------------------------------------------------------------------------------------

void TnKivUtilitarios::ExecSql(const QString& ASql, const std::function<void(TnClientDataSet&)>& AProc,
                               const std::function<void()>& AProcSemRegistros, const TnParamsSql& AParams) {
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(ASql, AParams);
  // With no rows AProcSemRegistros takes the place of the loop, which then ends at once. AProc
  // must leave the cursor on its row, because the loop moves on from wherever it stands.
  if (ds->IsEmpty() && AProcSemRegistros) AProcSemRegistros();
  for (ds->First(); !ds->Eof(); ds->Next()) AProc(*ds);
}

void TnKivUtilitarios::ExecSqlSimples(const QString& ASql, const std::function<void(TnClientDataSet&)>& AProc,
                                      const TnParamsSql& AParams) {
  // AProc is called once, even for an empty result, and does its own walking. The dataset is
  // destroyed on return, so no reference to it may be kept.
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(ASql, AParams);
  AProc(*ds);
}

void TnKivUtilitarios::ExecCds(TnClientDataSet& ACds, const std::function<void(TnClientDataSet&)>& AProc) {
  // Declared before the controls scope, so it runs after that scope has ended, also when AProc
  // raises. A dataset left closed or in the middle of an edit is not moved, because moving would
  // act on the pending row.
  const auto primeira = qScopeGuard([&ACds] {
    if (ACds.Active() && ACds.State() == TnDataSetState::dsBrowse) ACds.First();
  });
  TnControlesDesligadosEscopo controles(ACds);
  for (ACds.First(); !ACds.Eof(); ACds.Next()) AProc(ACds);
}

void TnKivUtilitarios::ExecSelecionados(TnClientDataSet& ACds, const std::function<bool()>& AFunc,
                                        const QString& ANomeCampo) {
  TnControlesDesligadosEscopo controles(ACds);
  // AFunc gets no argument and reads the marked row through the dataset's cursor. Its false answer
  // stops the walk and leaves the cursor on that row; otherwise the cursor ends after the last
  // one.
  for (ACds.First(); !ACds.Eof(); ACds.Next()) {
    if (!ACds.FieldByName(ANomeCampo).AsBoolean()) continue;
    if (!AFunc()) break;
  }
}

void TnKivUtilitarios::DisableAndExecCds(TnClientDataSet& ACds, const std::function<void()>& AProc) {
  // The scope object ends with the method, so it is left on the error path too when AProc raises.
  TnControlesDesligadosEscopo controles(ACds);
  AProc();
}

bool TnKivUtilitarios::FieldExistsAndNotNull(TnClientDataSet& ACds, const QString& AFieldName) {
  // FindField gives a null pointer for an unknown name, so a column the query did not bring
  // answers false instead of raising.
  const TnField* campo = ACds.FindField(AFieldName);
  return campo && !campo->IsNull();
}

QString TnKivUtilitarios::GetNomeValores(TnClientDataSet& ACds, const QString& ACampoValor,
                                         const QString& ACampoDescricao) {
  // Writes the description before the value, one pair per line: "Ana=5", then "Rui=7". The cursor
  // is left after the last row.
  QString r;
  for (ACds.First(); !ACds.Eof(); ACds.Next())
    r = Nutil::Add(r, ACds.FieldByName(ACampoDescricao).AsString() + u'=' + ACds.FieldByName(ACampoValor).AsString(),
                   QStringLiteral("\r\n"));
  return r;
}

QString TnKivUtilitarios::GetValoresParaComboBox(TnClientDataSet& ACds, const QString& ACampo) {
  QString r;
  for (ACds.First(); !ACds.Eof(); ACds.Next()) r = Nutil::Add(r, ACds.FieldByName(ACampo).AsString(), QStringLiteral(";"));
  return r;
}

// ---- duplicate description check ---------------------------------------------------------------------------------

bool TnKivUtilitarios::ExisteRegistroComMesmaDescricao(const QString& ATabela, const QString& ACampo,
                                                       const QString& AValor, const QStringList& APKNomes,
                                                       const QStringList& APKValores) {
  // The three kinds of name are pasted into the SQL, so they are checked before the first query is
  // built. The values go through ValorParaSQL or are rewritten as numbers.
  ValidarIdentificador(ATabela);
  ValidarIdentificador(ACampo);
  if (APKNomes.isEmpty() || APKNomes.size() != APKValores.size())
    throw Exception(QStringLiteral("Informe as colunas da chave e os seus valores."));
  for (const QString& n : APKNomes) ValidarIdentificador(n);

  // The database's UCASE is Unicode-correct, so the value is upper-cased the same way here.
  const QString condDescricao =
      QStringLiteral("{UCASE(%1)} = %2").arg(ACampo, Nutil::ValorParaSQL(AValor.toUpper()));
  // First question: does any row, the current one included, hold this description without regard
  // to case?
  const bool existe = Nutil::VarToIntDef(Nutildb::PegarValorCampo(ATabela, QStringLiteral("1"), condDescricao), 0) == 1;

  // One blank or zero part is enough to treat the whole key as new. There is then no own row to
  // discount, so any row found is a duplicate.
  for (const QString& v : APKValores) {
    const QString t = v.trimmed();
    if (t.isEmpty() || t == QStringLiteral("0")) return existe;  // a record not yet saved
  }
  QString condChave;
  for (qsizetype i = 0; i < APKNomes.size(); ++i) {
    const QString valor = APKValores[i].trimmed();
    bool ok = false;
    const qint64 n = valor.toLongLong(&ok);
    // A numeric part is rewritten from its parsed value, so "007" becomes 7 without quotes; other
    // parts become text literals. For two columns this gives "A=7 and B='X'".
    condChave = Nutil::Add(condChave, APKNomes[i] + u'=' + (ok ? QString::number(n) : Nutil::ValorParaSQL(valor)),
                           QStringLiteral(" and "));
  }
  // Counts the current record itself with that description. If record 5 already holds "ABC",
  // checking it again counts 1 and the answer is false. If record 6 is to take "ABC", it counts 0
  // and the answer is true.
  const int qtde = Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(ATabela, QStringLiteral("count(*)"), condChave + QStringLiteral(" and ") + condDescricao), 0);
  // The description exists, and the current record is not (one of) the rows that hold it.
  return existe && qtde != 1;
}

void TnKivUtilitarios::ValidarRegistroComMesmaDescricao(const QString& ATabela, const QString& ACampo,
                                                        const TnField& ACampoDescricao, qint64 AChaveRegistroAtual) {
  // Works for tables whose key is the single column ID; a key of 0 stands for a new record. The
  // error carries the field's name along with the message.
  if (ExisteRegistroComMesmaDescricao(ATabela, ACampo, ACampoDescricao.AsString(), {QStringLiteral("ID")},
                                      {QString::number(AChaveRegistroAtual)}))
    throw EnField(ACampoDescricao.FieldName(), QStringLiteral("Já existe registro com a mesma descrição"));
}

// ---- dialect, checklist JSON and dates ---------------------------------------------------------------------------

QString TnKivUtilitarios::TabelaDummy(bool AColocarFrom) { return TabelaDummy(Ndmconexao_u::PegarTipoCon(), AColocarFrom); }

QString TnKivUtilitarios::TabelaDummy(int ATipoCon, bool AColocarFrom) {
  QString tabela;
  // The names carry a space on each side so that they can be joined to other SQL: type 2 with
  // AColocarFrom gives " from  dual ".
  if (ATipoCon == 0) tabela = QStringLiteral(" rdb$database ");
  else if (ATipoCon == 2) tabela = QStringLiteral(" dual ");
  else return {};  // PostgreSQL and SQLite select constants without FROM
  return AColocarFrom ? QStringLiteral(" from ") + tabela : tabela;
}

QString TnKivUtilitarios::ComandoProximaSeqConformeBanco(const QString& ANomeSeq, bool AAlias) {
  // The parentheses make the command usable as a value inside another statement; the alias "id"
  // follows them for use as a select column.
  QString r = u'(' + Nutilsequence::GetGenCommand(ANomeSeq) + u')';
  if (AAlias) r += QStringLiteral(" id");
  return r;
}

QString TnKivUtilitarios::MontarCheckListJson(const std::vector<TnKivAtividadeCheckListItem>& AChecklists) {
  return NkivModels::MontarCheckListJson(AChecklists);
}

QString TnKivUtilitarios::GetMesDescricao(const QDate& ADate) {
  static const QStringList meses{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                 QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                 QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                 QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
  // Must come before the index: month() of an invalid date is 0, which would read position -1 of
  // the list.
  if (!ADate.isValid()) throw Exception(QStringLiteral("Data inválida."));
  return meses[ADate.month() - 1];
}

QString TnKivUtilitarios::GetPeriodoDescricao(const QDate& ADate) {
  return GetMesDescricao(ADate) + QStringLiteral(" de ") + QString::number(ADate.year());
}

QDateTime TnKivUtilitarios::CreateDate(int AAno, int AMes, int ADia) {
  const QDate d(AAno, AMes, ADia);
  if (!d.isValid())
    throw Exception(QStringLiteral("Data inválida: %1/%2/%3.").arg(ADia, 2, 10, QChar(u'0')).arg(AMes, 2, 10, QChar(u'0')).arg(AAno));
  // startOfDay gives the first moment that exists on that day, which is not midnight in a time
  // zone whose clock jumps forward at midnight.
  return d.startOfDay();
}

QVariantList TnKivUtilitarios::GetPeriodoInicialFinalSelecao() {
  // The result has two elements in every case, start and end. An invalid QVariant means no limit
  // was read on that side, so callers can index both without checking the size.
  QVariantList r{QVariant(), QVariant()};
  const int modulo = gModuloAtual ? gModuloAtual() : int(ModuloKiv);
  QString nomeInicio, nomeFim;
  if (modulo == 4) {
    nomeInicio = QStringLiteral("gDATAMOVFIS_MAIORIGUAL");
    nomeFim = QStringLiteral("gDATAMOVFIS_MENORIGUAL");
  } else if (modulo == 7) {
    nomeInicio = QStringLiteral("gDATAMOVFIN_MAIORIGUAL");
    nomeFim = QStringLiteral("gDATAMOVFIN_MENORIGUAL");
  } else {
    // The other modules have no period among the global values, so both sides stay empty.
    return r;
  }
  const auto ler = [](const QString& ANome) -> QVariant {
    const QString texto = gValorGlobal ? gValorGlobal(ANome).trimmed() : QString();
    if (texto.isEmpty()) return {};
    const QString dia = texto.section(u' ', 0, 0);  // a time part, when present, is dropped
    // The first format that gives a real date wins: "01/02/2024 10:30" is 1 February and
    // "2024-02-01" is the same day. A text that fits neither raises and names the global value,
    // instead of passing for an open period.
    for (const QString& fmt : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
      const QDate d = QDate::fromString(dia, fmt);
      if (d.isValid()) return d;
    }
    throw Exception(QStringLiteral("'%1' não é uma data válida (%2).").arg(texto, ANome));
  };
  r[0] = ler(nomeInicio);
  r[1] = ler(nomeFim);
  return r;
}

void TnKivUtilitarios::DefinirContextoSuite(std::function<int()> AModuloAtual,
                                            std::function<QString(const QString&)> AValorGlobal) {
  // Replaces both hooks at once; passing an empty function brings back the default described at
  // their declaration.
  gModuloAtual = std::move(AModuloAtual);
  gValorGlobal = std::move(AValorGlobal);
}

// ---- dialogs -----------------------------------------------------------------------------------------------------

namespace {
// The order matters: the confirmations compare the answer with 0, the position of "Sim". Swapping
// the texts would turn each yes into a no.
const QStringList& BotoesSimNao() {
  static const QStringList b{QStringLiteral("Sim"), QStringLiteral("Não")};
  return b;
}
}  // namespace

bool TnKivUtilitarios::PromptConfirmar(const QString& AMsg) {
  return Ndialogs::nMessageDlg(AMsg, TnMsgDlgType::mtConfirmation, BotoesSimNao(), 0) == 0;
}

bool TnKivUtilitarios::PromptAlertConfirmar(const QString& AMsg) {
  return Ndialogs::nMessageDlg(AMsg, TnMsgDlgType::mtWarning, BotoesSimNao(), 0) == 0;
}

void TnKivUtilitarios::ShowMessageError(const QString& AMsg) {
  Ndialogs::nMessageDlg(AMsg, TnMsgDlgType::mtError, {QStringLiteral("OK")}, 0);
}

void TnKivUtilitarios::ShowMessageAlert(const QString& AMsg) {
  Ndialogs::nMessageDlg(AMsg, TnMsgDlgType::mtWarning, {QStringLiteral("OK")}, 0);
}

void TnKivUtilitarios::ShowMessageSuccess(const QString& AMsg) {
  Ndialogs::nMessageDlg(AMsg, TnMsgDlgType::mtConfirmation, {QStringLiteral("OK")}, 0);
}

void TnKivUtilitarios::ShowMessageInformation(const QString& AMsg) {
  Ndialogs::nMessageDlg(AMsg, TnMsgDlgType::mtInformation, {QStringLiteral("OK")}, 0);
}

// ---- jobs and logs -----------------------------------------------------------------------------------------------

void TnKivUtilitarios::EmTransacaoRepetindoNaChave(const std::function<void()>& AJob, int ATentativas) {
  // AJob can run more than once, so it must bear being repeated from the start: what it changes
  // outside the database is not undone between attempts.
  TnDMConexao& con = nDMConexao();
  for (int tentativa = 1;; ++tentativa) {
    try {
      con.EmTransacaoRepetindo(AJob);
      return;
    } catch (const EnDatabaseError& e) {
      // Repeats only after a key violation, when a new run can see the row the other transaction
      // saved. Inside an outer transaction the error goes up, since only its owner can start
      // again. With ATentativas 3, the first and second failures are repeated and the third is
      // raised; a value of 1 or less runs the job once.
      if (!e.EhViolacaoChave() || con.InTransaction() || tentativa >= ATentativas) throw;
      Nutil::WriteLog(QStringLiteral("TnKivUtilitarios"),
                      QStringLiteral("Chave gravada por outra transação (%1); a tarefa é refeita (vez %2 de %3).")
                          .arg(e.TextoBanco())
                          .arg(tentativa + 1)
                          .arg(ATentativas));
    }
  }
}

void TnKivUtilitarios::ExecutarComMensagem(QWidget* AParent, const QString& AMensagem,
                                           const std::function<void()>& AProc, bool AOcultarMensagem) {
  if (AOcultarMensagem) {
    AProc();
    return;
  }
  std::unique_ptr<InProgresso> progresso = gFabricaProgresso ? gFabricaProgresso(AParent) : nullptr;
  // Covers both a missing factory and one that returns nothing, so the lines below can use the
  // object without a test.
  if (!progresso) progresso = std::make_unique<TnProgressoNulo>();
  progresso->Texto(AMensagem);
  AProc();  // the frame leaves with `progresso`, also when AProc raises
}

void TnKivUtilitarios::DefinirFabricaProgresso(TnFabricaProgressoMensagem AFabrica) {
  gFabricaProgresso = std::move(AFabrica);
}

void TnKivUtilitarios::CriarArqLog2(const QString& ANome) {
  const QString marcador = ArquivoMarcadorTrace(ANome);
  // The marker is never created from nothing here: somebody puts it in the program folder to ask
  // for the trace.
  if (!QFileInfo::exists(marcador)) return;
  const QString caminho =
      PegarCriarPastaTemp() + ANome + Nutil::Now().toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt");
  // Truncating drops the path of the previous trace, so from here on GravarLog2 writes to the new
  // file, whose name carries the time down to the second.
  QFile f(marcador);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(marcador, f.errorString()));
  f.write(caminho.toUtf8());
}

void TnKivUtilitarios::GravarLog2(const QString& ANome, const QString& AMsg) {
  QFile marcador(ArquivoMarcadorTrace(ANome));
  if (!marcador.exists()) return;
  if (!marcador.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(marcador.fileName(), marcador.errorString()));
  const QString caminho = QString::fromUtf8(marcador.readAll()).trimmed();
  // A marker that is still empty means CriarArqLog2 has not run since it was put there, and the
  // message is dropped.
  if (!caminho.isEmpty()) GravarLog(caminho, AMsg);
}

void TnKivUtilitarios::GravarLog(const QString& ANomeArq, const QString& AMsg) {
  // A blank name turns logging off without an error; a file that cannot be opened raises.
  if (ANomeArq.trimmed().isEmpty()) return;
  QFile f(ANomeArq);
  // Opened and closed for each message, so earlier lines are already handed over if the program
  // stops. Text mode turns the "\n" into the platform's line ending.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    throw Exception(QStringLiteral("Não foi possível gravar o log %1: %2").arg(ANomeArq, f.errorString()));
  // The message passes through OcultarSegredos before it reaches the file, so text written by
  // another route would miss that step.
  const QString linha = Nutil::Now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(":  ") +
                        Nutil::OcultarSegredos(AMsg) + u'\n';
  f.write(linha.toUtf8());
}

QString TnKivUtilitarios::PegarCriarPastaTemp() {
  const QString pasta = QDir(Nutil::PastaDados()).filePath(QStringLiteral("temp"));
  // mkpath also succeeds when the folder already exists. The result ends with "/", and
  // CriarArqLog2 relies on that to append the file name directly.
  if (!QDir().mkpath(pasta)) throw Exception(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
  return pasta + u'/';
}

// ---- files -------------------------------------------------------------------------------------------------------

QByteArray TnKivUtilitarios::GetConteudoArquivo(const QString& ANomeArquivo) {
  QFile f(ANomeArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(ANomeArquivo, f.errorString()));
  return f.readAll();
}

void TnKivUtilitarios::SalvarEmArquivo(const QByteArray& b, const QString& nomeArq) {
  QFile f(nomeArq);
  // Writes straight into the target: its old content is gone once the open succeeds. CopiarArquivo
  // keeps the old file until the end instead.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(nomeArq, f.errorString()));
  if (f.write(b) != b.size())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nomeArq, f.errorString()));
}

void TnKivUtilitarios::CopiarArquivo(const QString& AOrigem, const QString& ADestino) {
  QFile origem(AOrigem);
  if (!origem.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(AOrigem, origem.errorString()));
  // QSaveFile writes to a temporary file and puts it in the place of the target only at commit.
  // Each raise before that leaves an existing target as it was.
  QSaveFile destino(ADestino);
  if (!destino.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(ADestino, destino.errorString()));
  // Copies in pieces of 256 KiB, so memory use does not grow with the file: 600 KiB goes as 256,
  // 256 and 88.
  QByteArray pedaco(256 * 1024, Qt::Uninitialized);
  for (qint64 n; (n = origem.read(pedaco.data(), pedaco.size())) > 0;)
    if (destino.write(pedaco.constData(), n) != n) break;
  // read ends the loop both at the end of the file and on an error, so the source is asked which
  // it was before the commit; otherwise a partial copy would replace the target.
  if (origem.error() != QFileDevice::NoError)
    throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(AOrigem, origem.errorString()));
  if (destino.error() != QFileDevice::NoError || !destino.commit())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(ADestino, destino.errorString()));
}

QString TnKivUtilitarios::NomeArquivoSemPasta(const QString& ANome) {
  // Cuts at both kinds of slash on every platform, since a stored name may come from another
  // system: "C:\docs\a.pdf" gives "a.pdf". A name that ends in a slash, "." and ".." all give an
  // empty text.
  static const QRegularExpression separadores(QStringLiteral("[/\\\\]"));
  QString nome = ANome.section(separadores, -1).trimmed();
  if (nome == QStringLiteral(".") || nome == QStringLiteral("..")) nome.clear();
  return nome;
}

void TnKivUtilitarios::SalvarNovoArquivoPrompt(const QString& ANome, const QByteArray& AConteudo) {
  // Empty content opens no dialog and gives no message.
  if (AConteudo.isEmpty()) return;
  SalvarArquivoPrompt(ANome, [&AConteudo](const QString& ADestino) { SalvarEmArquivo(AConteudo, ADestino); });
}

void TnKivUtilitarios::SalvarArquivoPrompt(const QString& ANome,
                                           const std::function<void(const QString& ADestino)>& AGravar) {
  // A stored name came from outside: the dialog is offered its last part only.
  const QString nome = NomeArquivoSemPasta(ANome);
  // Only the part after the last dot counts: "dados.tar.gz" gives "gz".
  const QString sufixo = QFileInfo(nome).suffix();
  const QString extensao = sufixo.isEmpty() ? QString() : u'.' + sufixo;
  QString filtro = QStringLiteral("PDF|*.pdf|Jpeg|*.jpg;*.jpeg|Bitmap|*.bmp|Todos|*.*");
  // The file's own extension goes first in the list of types: "a.xml" puts ".xml|*.xml" before the
  // PDF entry. FiltroParaQt then converts the whole text.
  if (!extensao.isEmpty()) filtro = extensao + QStringLiteral("|*") + extensao + u'|' + filtro;
  QString caminho = Ndialogs::nSalvarArquivo(QStringLiteral("Salvar o arquivo "), FiltroParaQt(filtro), nome);
  // An empty path means the user cancelled, and AGravar is not called.
  if (caminho.isEmpty()) return;
  // The file's own extension is the default one, as a typed name without extension gets it.
  if (!extensao.isEmpty() && QFileInfo(caminho).suffix().isEmpty()) caminho += extensao;
  AGravar(caminho);
}

QStringList TnKivUtilitarios::ProcurarArquivos() {
  return Ndialogs::nAbrirArquivos(QStringLiteral("Selecionar Arquivos"),
                                  FiltroParaQt(QStringLiteral("Todos|*.*|Arquivo Texto(*.txt)|*.txt")), QString());
}

// ---- test automation ---------------------------------------------------------------------------------------------

bool TnKivUtilitarios::ModoTestComplete() { return Nutil::ExisteArquivoPrograma(QStringLiteral("nkiv.TestComplete")); }

QString TnKivUtilitarios::NomeFormTestComplete(const QString& AClassName, const QString& ASufixo) {
  // Drops the first letter of the class name: "TnKivFluxo" with the suffix "2" gives
  // "frmnKivFluxo_modal2". Test scripts look forms up by this name, so a change here breaks them.
  return QStringLiteral("frm") + AClassName.mid(1) + QStringLiteral("_modal") + ASufixo;
}

void TnKivUtilitarios::PrepararParaTestComplete(const TnComponente& ADM, QObject* AForm, const QString& ASufixo) {
  if (!AForm) return;
  AForm->setObjectName(NomeFormTestComplete(ADM.ClassName(), ASufixo));
}

// ---- forms and data modules --------------------------------------------------------------------------------------

namespace {
// Holds the procedure of an event handler for as long as its owner lives.
class TNotifyEventWrapper : public QObject {
public:
  // The owner becomes the QObject parent, which deletes this object together with itself. Qt
  // requires parent and child to live in the same thread.
  TNotifyEventWrapper(QObject* AOwner, std::function<void()> AProc) : QObject(AOwner), FProc(std::move(AProc)) {}
  void Event(QObject*) { FProc(); }

private:
  std::function<void()> FProc;
};
}  // namespace

TnNotifyEvent TnKivUtilitarios::ProcToNotifyEvent(QObject* AOwner, std::function<void()> AProc) {
  // Without a parent nothing would delete the wrapper, so a null owner is refused.
  if (!AOwner) throw Exception(QStringLiteral("Dono do evento não informado."));
  // The returned event holds a QPointer, which turns null when the owner deletes the wrapper. An
  // event that fires later then does nothing instead of calling into a destroyed object.
  QPointer<TNotifyEventWrapper> w = new TNotifyEventWrapper(AOwner, std::move(AProc));
  return [w](QObject* ASender) {
    if (w) w->Event(ASender);
  };
}

void TnKivUtilitarios::ValidarDMMasterNaoInserindo(const TnClientDataSet& AMaster) {
  // Only a record still being inserted is refused, because detail rows need a saved master to
  // refer to; a master in edit already exists and passes.
  if (AMaster.State() == TnDataSetState::dsInsert)
    throw Exception(QStringLiteral("Por favor, salve o registro principal antes de continuar"));
}

// ---- the singleton -----------------------------------------------------------------------------------------------

TnKivUtilitarios& Utilitarios() { return Nutil::CriarUtilitarios<TnKivUtilitarios>(); }
