/*
 * A filter text becomes a tree in three stages, so that evaluating a row needs no parsing or name
 * lookup. Tokenizar cuts the text into tokens, TnParserFiltro builds TnNoFiltro nodes from them,
 * and VincularNo then fills in field indexes, comparison types and converted literals inside that
 * same tree. AvaliarNo walks the finished tree for each row and reads field values through a
 * callback. TnFiltroDataSet owns the tree and fixes the order: construct, Vincular, then Avaliar.
 * Errors in the text or in the binding are raised through Invalido.
 */
#include "db/nDataSetFiltro_U.h"

#include "core/Nutiltexto_U.h"

#include <vector>

using Nutiltexto::Latin1;

namespace {

enum class TnOpFiltro : quint8 {
  E,
  Ou,
  Nao,
  Igual,
  Diferente,
  Menor,
  MenorIgual,
  Maior,
  MaiorIgual,
  Like,
  NotLike,
  EhNulo,
  NaoEhNulo,
  Em,
  NaoEm
};

// A default operand is neither a field nor a value, which is how the right side stays for IS NULL
// and IN. Literal is kept untouched by binding and Valor is derived from it.
struct TnOperandoFiltro {
  bool EhCampo = false;
  QString Nome;     // field name as written
  int Campo = -1;   // bound index
  QVariant Literal; // as written: QString, qlonglong, double, bool or null
  QVariant Valor;   // the literal converted to the compared type
};

enum class TnTokenTipo : quint8 { Fim, Ident, Texto, Numero, Operador, AbreP, FechaP, Virgula };

struct TnToken {
  TnTokenTipo Tipo = TnTokenTipo::Fim;
  QString Texto;
  QVariant Valor;
  int Pos = 0;
};

// The noreturn mark is relied on: Comparacao and ConverterLiteral end in a call to this with no
// return after it.
[[noreturn]] void Invalido(const QString& ADetalhe) {
  throw Exception(QStringLiteral("Filtro inválido: %1").arg(ADetalhe));
}

}  // namespace

// AND and OR use A and B, NOT uses A alone, and the other operators are leaves that use Esq with
// either Dir or Lista. It sits outside the anonymous namespace because the header declares it for
// FRaiz.
struct TnNoFiltro {
  TnOpFiltro Op = TnOpFiltro::E;
  std::unique_ptr<TnNoFiltro> A, B;
  TnOperandoFiltro Esq, Dir;
  std::vector<TnOperandoFiltro> Lista;  // IN (...)
  TnFieldType Tipo = TnFieldType::ftUnknown;  // type the comparison runs in
  bool ConverterDir = false;                  // right side is a field of another type
};

namespace {

std::vector<TnToken> Tokenizar(const QString& S) {
  std::vector<TnToken> r;
  const int n = S.size();
  int i = 0;
  // Tells a sign from a stray minus: in "A = -1" the minus follows an operator and starts a
  // number, while in "A -1" it follows an operand and is refused as an unexpected symbol, since
  // there is no arithmetic.
  auto operandoAntes = [&r]() {
    if (r.empty()) return false;
    const auto t = r.back().Tipo;
    return t == TnTokenTipo::Ident || t == TnTokenTipo::Texto || t == TnTokenTipo::Numero ||
           t == TnTokenTipo::FechaP;
  };
  while (i < n) {
    const QChar c = S[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    TnToken t;
    t.Pos = i + 1;
    if (c == u'(' || c == u')' || c == u',') {
      t.Tipo = c == u'(' ? TnTokenTipo::AbreP : c == u')' ? TnTokenTipo::FechaP : TnTokenTipo::Virgula;
      t.Texto = c;
      ++i;
    } else if (c == u'\'') {
      QString v;
      ++i;
      bool fechou = false;
      while (i < n) {
        if (S[i] == u'\'') {
          // A doubled quote stands for one quote inside the text: 'D''Agua' yields D'Agua. It must
          // be tested before the closing quote is accepted, or the text would end at the first of
          // the pair.
          if (i + 1 < n && S[i + 1] == u'\'') {
            v += u'\'';
            i += 2;
            continue;
          }
          ++i;
          fechou = true;
          break;
        }
        v += S[i++];
      }
      if (!fechou) Invalido(QStringLiteral("texto sem aspa de fechamento na posição %1.").arg(t.Pos));
      t.Tipo = TnTokenTipo::Texto;
      t.Texto = v;
      t.Valor = v;
    } else if (c.isDigit() || (c == u'-' && i + 1 < n && S[i + 1].isDigit() && !operandoAntes()) ||
               (c == u'.' && i + 1 < n && S[i + 1].isDigit())) {
      const int ini = i;
      if (c == u'-') ++i;
      bool decimal = false;
      // Only one decimal point is taken. "1.2.3" gives the number 1.2 and then .3 as a second
      // number, which the parser refuses because no operator stands between them.
      while (i < n && (S[i].isDigit() || (S[i] == u'.' && !decimal))) {
        if (S[i] == u'.') decimal = true;
        ++i;
      }
      // A letter glued to the digits is an error instead of the start of a name, so 12abc is
      // refused, and so is exponent notation such as 1e5.
      if (i < n && (S[i].isLetter() || S[i] == u'_'))
        Invalido(QStringLiteral("número mal formado na posição %1.").arg(t.Pos));
      t.Tipo = TnTokenTipo::Numero;
      t.Texto = S.mid(ini, i - ini);
      bool ok = false;
      if (decimal) {
        t.Valor = t.Texto.toDouble(&ok);
      } else {
        // A whole number too large for 64 bits, such as 9223372036854775808, falls back to double
        // and may lose its last digits.
        const qlonglong v = t.Texto.toLongLong(&ok);
        t.Valor = ok ? QVariant(v) : QVariant(t.Texto.toDouble(&ok));
      }
      if (!ok) Invalido(QStringLiteral("número mal formado na posição %1.").arg(t.Pos));
    } else if (c.isLetter() || c == u'_') {
      const int ini = i;
      while (i < n && (S[i].isLetterOrNumber() || S[i] == u'_' || S[i] == u'.' || S[i] == u'$')) ++i;
      t.Tipo = TnTokenTipo::Ident;
      t.Texto = S.mid(ini, i - ini);
    } else if (c == u'[' || c == u'"') {
      const QChar fim = c == u'[' ? u']' : u'"';
      const int fimPos = S.indexOf(fim, i + 1);
      if (fimPos < 0) Invalido(QStringLiteral("nome de campo sem fechamento na posição %1.").arg(t.Pos));
      t.Tipo = TnTokenTipo::Ident;
      t.Texto = S.mid(i + 1, fimPos - i - 1);
      // EhPalavra takes any valid Valor on an Ident as this mark, so [IN] = 1 compares a field
      // called IN.
      t.Valor = true;  // quoted: never a keyword
      i = fimPos + 1;
    } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
      QString op = c;
      // This also joins "==" into one token, which Comparacao later refuses as an unknown
      // operator.
      if (i + 1 < n && (S[i + 1] == u'=' || (c == u'<' && S[i + 1] == u'>'))) op += S[i + 1];
      if (op == QStringLiteral("!")) Invalido(QStringLiteral("símbolo inesperado '!' na posição %1.").arg(t.Pos));
      i += op.size();
      t.Tipo = TnTokenTipo::Operador;
      t.Texto = op == QStringLiteral("!=") ? QStringLiteral("<>") : op;
    } else {
      Invalido(QStringLiteral("símbolo inesperado '%1' na posição %2.").arg(c).arg(t.Pos));
    }
    r.push_back(std::move(t));
  }
  // The closing token lets Atual index without a bounds check: no parser method advances past Fim.
  // Its position is one past the text.
  TnToken fim;
  fim.Pos = n + 1;
  r.push_back(fim);
  return r;
}

// Recursive descent with one method per precedence level: Ou calls E, E calls Nao, and Nao calls
// Comparacao, so OR binds loosest and NOT tightest. FI only moves forward, so one parser serves
// one call of Analisar.
class TnParserFiltro {
public:
  explicit TnParserFiltro(std::vector<TnToken> ATokens) : FT(std::move(ATokens)) {}

  std::unique_ptr<TnNoFiltro> Analisar() {
    auto no = Ou();
    // A complete condition followed by anything else is an error; without this test "A = 1 B = 2"
    // would silently filter by the first half.
    if (Atual().Tipo != TnTokenTipo::Fim)
      Invalido(QStringLiteral("'%1' inesperado na posição %2.").arg(Atual().Texto).arg(Atual().Pos));
    return no;
  }

private:
  const TnToken& Atual() const { return FT[FI]; }
  bool EhPalavra(const TnToken& T, const char* APalavra) const {
    return T.Tipo == TnTokenTipo::Ident && !T.Valor.isValid() &&
           T.Texto.compare(Latin1(APalavra), Qt::CaseInsensitive) == 0;
  }
  // Consumes the token only on a match, so callers can try one keyword after another.
  bool Palavra(const char* APalavra) {
    if (EhPalavra(Atual(), APalavra)) {
      ++FI;
      return true;
    }
    return false;
  }
  void Esperar(TnTokenTipo ATipo, const char* ADescricao) {
    if (Atual().Tipo != ATipo) {
      if (Atual().Tipo == TnTokenTipo::Fim)
        Invalido(QStringLiteral("esperado %1 no fim.").arg(Latin1(ADescricao)));
      Invalido(QStringLiteral("esperado %1 na posição %2.").arg(Latin1(ADescricao)).arg(Atual().Pos));
    }
    ++FI;
  }

  std::unique_ptr<TnNoFiltro> Binario(TnOpFiltro AOp, std::unique_ptr<TnNoFiltro> A, std::unique_ptr<TnNoFiltro> B) {
    auto no = std::make_unique<TnNoFiltro>();
    no->Op = AOp;
    no->A = std::move(A);
    no->B = std::move(B);
    return no;
  }

  // Builds to the left: X OR Y OR Z becomes (X OR Y) OR Z. In X OR Y AND Z the call to E takes the
  // whole Y AND Z as the right branch.
  std::unique_ptr<TnNoFiltro> Ou() {
    auto no = E();
    while (Palavra("OR")) no = Binario(TnOpFiltro::Ou, std::move(no), E());
    return no;
  }
  std::unique_ptr<TnNoFiltro> E() {
    auto no = Nao();
    while (Palavra("AND")) no = Binario(TnOpFiltro::E, std::move(no), Nao());
    return no;
  }
  // NOT takes just the next condition, so NOT A = 1 AND B = 2 reads as (NOT A = 1) AND B = 2. A
  // parenthesis here opens a whole condition and never a single value, so (A) = 1 is refused.
  std::unique_ptr<TnNoFiltro> Nao() {
    if (Palavra("NOT")) return Binario(TnOpFiltro::Nao, Nao(), nullptr);
    if (Atual().Tipo == TnTokenTipo::AbreP) {
      ++FI;
      auto no = Ou();
      Esperar(TnTokenTipo::FechaP, "')'");
      return no;
    }
    return Comparacao();
  }

  // Reads one value or field name and steps past it. The reserved words are refused here unless
  // quoted, so a missing operand, as in "A = AND B = 1", is reported where it happens.
  TnOperandoFiltro Operando() {
    const TnToken& t = Atual();
    TnOperandoFiltro o;
    switch (t.Tipo) {
    case TnTokenTipo::Texto:
    case TnTokenTipo::Numero:
      o.Literal = t.Valor;
      break;
    case TnTokenTipo::Ident:
      if (EhPalavra(t, "NULL")) {
        o.Literal = QVariant();
      } else if (EhPalavra(t, "TRUE") || EhPalavra(t, "FALSE")) {
        o.Literal = EhPalavra(t, "TRUE");
      } else if (EhPalavra(t, "AND") || EhPalavra(t, "OR") || EhPalavra(t, "NOT") || EhPalavra(t, "LIKE") ||
                 EhPalavra(t, "IS") || EhPalavra(t, "IN")) {
        Invalido(QStringLiteral("'%1' inesperado na posição %2.").arg(t.Texto).arg(t.Pos));
      } else {
        o.EhCampo = true;
        o.Nome = t.Texto;
      }
      break;
    case TnTokenTipo::Fim:
      Invalido(QStringLiteral("fim inesperado do texto."));
    default:
      Invalido(QStringLiteral("'%1' inesperado na posição %2.").arg(t.Texto).arg(t.Pos));
    }
    ++FI;
    return o;
  }

  std::unique_ptr<TnNoFiltro> Comparacao() {
    auto no = std::make_unique<TnNoFiltro>();
    no->Esq = Operando();
    // This reference stays on the token right after the left operand even when FI moves on, so the
    // final error points there.
    const TnToken& t = Atual();
    if (t.Tipo == TnTokenTipo::Operador) {
      const QString op = t.Texto;
      ++FI;
      // The last branch uses a comma expression so that the throwing call still has the type the
      // conditional needs.
      no->Op = op == QStringLiteral("=") ? TnOpFiltro::Igual
             : op == QStringLiteral("<>") ? TnOpFiltro::Diferente
             : op == QStringLiteral("<") ? TnOpFiltro::Menor
             : op == QStringLiteral("<=") ? TnOpFiltro::MenorIgual
             : op == QStringLiteral(">") ? TnOpFiltro::Maior
             : op == QStringLiteral(">=") ? TnOpFiltro::MaiorIgual
                           : (Invalido(QStringLiteral("operador '%1' desconhecido.").arg(op)), TnOpFiltro::Igual);
      no->Dir = Operando();
      return no;
    }
    if (Palavra("IS")) {
      const bool nao = Palavra("NOT");
      if (!Palavra("NULL")) Invalido(QStringLiteral("esperado NULL após IS na posição %1.").arg(Atual().Pos));
      no->Op = nao ? TnOpFiltro::NaoEhNulo : TnOpFiltro::EhNulo;
      return no;
    }
    // An infix NOT is valid only before LIKE or IN; the NOT of a whole condition was already taken
    // by Nao.
    const bool nao = Palavra("NOT");
    if (Palavra("LIKE")) {
      no->Op = nao ? TnOpFiltro::NotLike : TnOpFiltro::Like;
      no->Dir = Operando();
      return no;
    }
    if (Palavra("IN")) {
      no->Op = nao ? TnOpFiltro::NaoEm : TnOpFiltro::Em;
      Esperar(TnTokenTipo::AbreP, "'('");
      // At least one value is required, since Operando refuses the closing parenthesis of "IN ()".
      // A trailing comma fails the same way.
      for (;;) {
        TnOperandoFiltro o = Operando();
        if (o.EhCampo) Invalido(QStringLiteral("a lista de IN aceita só valores ('%1').").arg(o.Nome));
        no->Lista.push_back(std::move(o));
        if (Atual().Tipo == TnTokenTipo::Virgula) {
          ++FI;
          continue;
        }
        Esperar(TnTokenTipo::FechaP, "')'");
        break;
      }
      return no;
    }
    if (t.Tipo == TnTokenTipo::Fim) Invalido(QStringLiteral("operador de comparação esperado no fim."));
    Invalido(QStringLiteral("operador de comparação esperado na posição %1 ('%2').").arg(t.Pos).arg(t.Texto));
  }

  std::vector<TnToken> FT;
  size_t FI = 0;
};

// Gives LIKE a text to match. Dates take year-first form, so the pattern '2024-03%' finds every
// day of March 2024; milliseconds are dropped.
QString ComoTexto(TnFieldType ATipo, const QVariant& V) {
  if (V.typeId() == QMetaType::QString) return *static_cast<const QString*>(V.constData());
  if (ATipo == TnFieldType::ftDate) return V.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (ATipo == TnFieldType::ftDateTime) return V.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return nConverterValor(TnFieldType::ftString, V).toString();
}

bool EhNulo(const QVariant& V) { return !V.isValid() || V.isNull(); }

void VincularOperando(TnOperandoFiltro& O, const std::function<int(const QString&)>& AAcharCampo) {
  if (!O.EhCampo) return;
  O.Campo = AAcharCampo(O.Nome);
  if (O.Campo < 0) Invalido(QStringLiteral("campo '%1' não encontrado.").arg(O.Nome));
}

// A null literal stays null without conversion. A conversion failure is raised again as a filter
// error naming the field, which is blank when the left side is a literal.
QVariant ConverterLiteral(TnFieldType ATipo, const QVariant& ALiteral, const QString& ACampo) {
  if (EhNulo(ALiteral)) return {};
  try {
    return nConverterValor(ATipo, ALiteral);
  } catch (const Exception&) {
    Invalido(QStringLiteral("valor '%1' incompatível com o campo '%2'.").arg(ALiteral.toString(), ACampo));
  }
}

// Works in place and can run again on the same tree: the names and the literals as written are
// kept, and indexes, types and converted values are computed anew from them.
void VincularNo(TnNoFiltro& N, const std::function<int(const QString&)>& AAcharCampo,
                const std::function<TnFieldType(int)>& ATipoCampo) {
  switch (N.Op) {
  case TnOpFiltro::E:
  case TnOpFiltro::Ou:
    VincularNo(*N.A, AAcharCampo, ATipoCampo);
    VincularNo(*N.B, AAcharCampo, ATipoCampo);
    return;
  case TnOpFiltro::Nao:
    VincularNo(*N.A, AAcharCampo, ATipoCampo);
    return;
  default:
    break;
  }
  VincularOperando(N.Esq, AAcharCampo);
  VincularOperando(N.Dir, AAcharCampo);
  // A literal on the left is compared in the type of the field on the right: swap so the field leads.
  if (!N.Esq.EhCampo && N.Dir.EhCampo &&
      (N.Op == TnOpFiltro::Igual || N.Op == TnOpFiltro::Diferente || N.Op == TnOpFiltro::Menor ||
       N.Op == TnOpFiltro::MenorIgual || N.Op == TnOpFiltro::Maior || N.Op == TnOpFiltro::MaiorIgual)) {
    // The operator is mirrored, not negated: 5 < IDADE becomes IDADE > 5, and 5 <= IDADE becomes
    // IDADE >= 5. Equality reads the same both ways. LIKE is left out because its sides are text
    // and pattern, not interchangeable.
    std::swap(N.Esq, N.Dir);
    switch (N.Op) {
    case TnOpFiltro::Menor: N.Op = TnOpFiltro::Maior; break;
    case TnOpFiltro::MenorIgual: N.Op = TnOpFiltro::MaiorIgual; break;
    case TnOpFiltro::Maior: N.Op = TnOpFiltro::Menor; break;
    case TnOpFiltro::MaiorIgual: N.Op = TnOpFiltro::MenorIgual; break;
    default: break;
    }
  }
  if (N.Esq.EhCampo) {
    N.Tipo = ATipoCampo(N.Esq.Campo);
  } else {
    // Two literals: numbers compare as numbers, anything else as text.
    const auto num = [](const QVariant& V) {
      return V.typeId() == QMetaType::LongLong || V.typeId() == QMetaType::Double;
    };
    // So 10 > 9 runs as ftFloat and '10' > 9 as ftString. With IN the right operand is empty, so a
    // literal on the left is compared with the list as text.
    N.Tipo = num(N.Esq.Literal) && num(N.Dir.Literal) ? TnFieldType::ftFloat : TnFieldType::ftString;
    N.Esq.Valor = EhNulo(N.Esq.Literal) ? QVariant() : nConverterValor(N.Tipo, N.Esq.Literal);
  }
  const bool like = N.Op == TnOpFiltro::Like || N.Op == TnOpFiltro::NotLike;
  // A pattern stays text whatever the field's type; '2024%' could not become a date.
  const TnFieldType tipoDir = like ? TnFieldType::ftString : N.Tipo;
  const QString nomeRef = N.Esq.EhCampo ? N.Esq.Nome : QString();
  if (N.Dir.EhCampo) {
    // LIKE needs no conversion flag, as ComoTexto turns both sides into text during evaluation.
    N.ConverterDir = !like && ATipoCampo(N.Dir.Campo) != N.Tipo;
  } else if (N.Op != TnOpFiltro::EhNulo && N.Op != TnOpFiltro::NaoEhNulo) {
    N.Dir.Valor = ConverterLiteral(tipoDir, N.Dir.Literal, nomeRef);
  }
  for (auto& o : N.Lista) o.Valor = ConverterLiteral(N.Tipo, o.Literal, nomeRef);
}

// The result is plain true or false, with no third state for null. On a row where A is null, A = 1
// and A <> 1 are both false, while NOT (A = 1) is true.
bool AvaliarNo(const TnNoFiltro& N, const TnFiltroDataSet::TnLeitor& V) {
  switch (N.Op) {
  case TnOpFiltro::E:
    return AvaliarNo(*N.A, V) && AvaliarNo(*N.B, V);
  case TnOpFiltro::Ou:
    return AvaliarNo(*N.A, V) || AvaliarNo(*N.B, V);
  case TnOpFiltro::Nao:
    return !AvaliarNo(*N.A, V);
  default:
    break;
  }
  const auto valor = [&V](const TnOperandoFiltro& O) -> QVariant {
    if (!O.EhCampo) return O.Valor;
    return V(O.Campo);
  };
  const QVariant a = valor(N.Esq);
  if (N.Op == TnOpFiltro::EhNulo) return EhNulo(a);
  if (N.Op == TnOpFiltro::NaoEhNulo) return !EhNulo(a);
  if (EhNulo(a)) return false;  // comparisons with null are false, as in SQL
  // A null on the left has already returned false, for NOT IN too. Null entries in the list are
  // skipped, so 2 passes NOT IN (1, NULL).
  if (N.Op == TnOpFiltro::Em || N.Op == TnOpFiltro::NaoEm) {
    bool achou = false;
    for (const auto& o : N.Lista)
      if (!EhNulo(o.Valor) && nCompararValores(N.Tipo, a, o.Valor) == 0) {
        achou = true;
        break;
      }
    // For NOT IN the left part is false, so the comparison yields the opposite of achou.
    return (N.Op == TnOpFiltro::Em) == achou;
  }
  const QVariant b0 = valor(N.Dir);
  if (EhNulo(b0)) return false;
  if (N.Op == TnOpFiltro::Like || N.Op == TnOpFiltro::NotLike) {
    const bool casou = nCasarLike(ComoTexto(N.Tipo, a), ComoTexto(TnFieldType::ftString, b0));
    return (N.Op == TnOpFiltro::Like) == casou;
  }
  QVariant convertido;
  const QVariant* b = &b0;
  // The right field's value changes with each row, so it cannot be converted at binding as a
  // literal is. A value that does not convert makes the row fail under every operator, <>
  // included.
  if (N.ConverterDir) {
    try {
      convertido = nConverterValor(N.Tipo, b0);
    } catch (const Exception&) {
      return false;
    }
    b = &convertido;
  }
  const int c = nCompararValores(N.Tipo, a, *b);
  switch (N.Op) {
  case TnOpFiltro::Igual: return c == 0;
  case TnOpFiltro::Diferente: return c != 0;
  case TnOpFiltro::Menor: return c < 0;
  case TnOpFiltro::MenorIgual: return c <= 0;
  case TnOpFiltro::Maior: return c > 0;
  case TnOpFiltro::MaiorIgual: return c >= 0;
  default: return false;
  }
}

}  // namespace

// A blank text leaves FRaiz null, which makes Vazio true and lets every row pass.
TnFiltroDataSet::TnFiltroDataSet(const QString& ATexto) {
  if (ATexto.trimmed().isEmpty()) return;
  TnParserFiltro p(Tokenizar(ATexto));
  FRaiz = p.Analisar();
}

// Defined here because unique_ptr needs the complete TnNoFiltro to delete it, and the header only
// declares that type.
TnFiltroDataSet::~TnFiltroDataSet() = default;

void TnFiltroDataSet::Vincular(const std::function<int(const QString&)>& AAcharCampo,
                               const std::function<TnFieldType(int)>& ATipoCampo) {
  if (FRaiz) VincularNo(*FRaiz, AAcharCampo, ATipoCampo);
  // Set last, so a first binding that throws leaves the filter marked as unbound.
  FVinculado = true;
}

bool TnFiltroDataSet::Avaliar(const QVector<QVariant>& AValores) const {
  // A row shorter than the field list reads as null. Only the upper end is checked, which relies
  // on Vincular having replaced the initial -1 in Campo.
  return Avaliar([&AValores](int ACampo) { return ACampo < AValores.size() ? AValores[ACampo] : QVariant(); });
}

bool TnFiltroDataSet::Avaliar(const TnLeitor& AValor) const { return !FRaiz || AvaliarNo(*FRaiz, AValor); }

// Walks both strings once and remembers only the last %. On a mismatch that % absorbs one more
// character and matching resumes after it. With "abcbd" and "%bd", the b at index 1 matches but c
// is not d, so the % grows until it covers "abc" and "bd" fits.
bool nCasarLike(QStringView ATexto, QStringView APadrao, bool ACaseInsensitive) {
  const qsizetype n = ATexto.size(), m = APadrao.size();
  qsizetype i = 0, p = 0, estrela = -1, marca = 0;
  const auto igual = [ACaseInsensitive](QChar a, QChar b) {
    return a == b || (ACaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
  };
  while (i < n) {
    // The wildcard is tested before plain equality; otherwise a % in the text would match it as an
    // ordinary character and the wildcard would be lost. No escape exists for a literal % or _.
    if (p < m && APadrao[p] == u'%') {
      estrela = p++;
      marca = i;
    } else if (p < m && (APadrao[p] == u'_' || igual(APadrao[p], ATexto[i]))) {
      ++i;
      ++p;
    } else if (estrela >= 0) {
      p = estrela + 1;
      i = ++marca;
    } else {
      return false;
    }
  }
  while (p < m && APadrao[p] == u'%') ++p;
  // With the text used up, only trailing % signs may remain: "abc" passes "abc%" but not "abc_",
  // which still needs a character. An empty text passes an empty pattern or one made of % alone.
  return p == m;
}
