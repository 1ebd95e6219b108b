/*
 * Keeps one in-memory table of field entries, keyed by upper-case name, and converts values
 * between their stored form, the form an editor takes and the text a grid shows. The table is
 * built on first use and shared by the lookup and the registration functions, so an entry
 * registered at run time is found by later lookups. The conversions do not read the table: the
 * caller takes the editor kind from an entry, parses its option text once, and passes both in.
 * Emptiness, yes/no and list parsing each sit in one local helper, so editors and displayed text
 * read a stored value alike.
 */
#include "app/nDicionarioDados_U.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace {

using E = TnTipoEditor;

// Starts from a default entry, so whatever is not passed here stays empty or 0 and leaves the
// field its own declaration. Callers set the mask, options or numbering on the returned copy.
TnEntradaDicionarioDados Entrada(std::optional<E> AEditor, int ATamanho = 0, const QString& ACaption = {}) {
  TnEntradaDicionarioDados e;
  e.Editor = AEditor;
  e.Tamanho = ATamanho;
  e.Caption = ACaption;
  return e;
}

// An entry whose value is picked in a look-up: its class, the column giving the value, the column shown beside it.
TnEntradaDicionarioDados Link(TnEntradaDicionarioDados AEntrada, const QString& ALookUp, const QString& AChave,
                              const QString& AResultado) {
  // The entry came in by value, so only this copy changes. That lets calls nest:
  // Link(Entrada(...), ...) builds a complete entry in one expression.
  AEntrada.LookUp = ALookUp;
  AEntrada.LookUpChave = AChave;
  AEntrada.LookUpResultado = AResultado;
  return AEntrada;
}

// An id of the module's catalogue: 14 digits, its sequence and, where it exists, the look-up that lists it (by ID,
// showing its name).
TnEntradaDicionarioDados Id(const QString& ACaption, const QString& ASequencia, const QString& ALookUp = {},
                            const QString& AResultado = QStringLiteral("NOME")) {
  // Fourteen digits do not fit a 32-bit integer, so code handling these ids needs a 64-bit type,
  // as ValorParaEditor uses for E::Inteiro.
  TnEntradaDicionarioDados e = Entrada(E::Inteiro, 14, ACaption);
  e.NomeSequence = ASequencia;
  // Without a look-up class AResultado is ignored and the entry stays a plain integer, as for
  // CODKARQUIVO.
  return ALookUp.isEmpty() ? e : Link(e, ALookUp, QStringLiteral("ID"), AResultado);
}

// The table is a function-local static, so it is filled at the first call, whichever function
// makes it. It is returned by reference because Registrar changes it in place. Keys here must be
// written in upper case: lookups convert the name they get, and a lower-case key would never
// match.
QHash<QString, TnEntradaDicionarioDados>& Entradas() {
  static QHash<QString, TnEntradaDicionarioDados> d = [] {
    QHash<QString, TnEntradaDicionarioDados> r;
    TnEntradaDicionarioDados simNao = Entrada(E::SimNao, 1);
    simNao.NomesValores = QStringLiteral("Sim=1\nNão=0");
    r.insert(QStringLiteral("DICSIMNAO"), simNao);
    TnEntradaDicionarioDados data = Entrada(E::Data);
    data.Mascara = QStringLiteral("dd/MM/yyyy");
    r.insert(QStringLiteral("DICDATA"), data);
    // The hash stores copies, so these two names start equal, but replacing one later with
    // Registrar leaves the other as it is.
    r.insert(QStringLiteral("DICDATACX"), data);
    r.insert(QStringLiteral("DICDATAMESANO"), Entrada(E::MesAno));
    r.insert(QStringLiteral("DICINTERGER"), Entrada(E::Inteiro, 9));
    r.insert(QStringLiteral("DICINTEIRO"), Entrada(E::Inteiro, 9));
    r.insert(QStringLiteral("DICINTEIRO4"), Entrada(E::Inteiro, 4));
    r.insert(QStringLiteral("DICSTR250"), Entrada(E::Texto, 250));
    r.insert(QStringLiteral("DICTEXTO"), Entrada(E::Texto));
    r.insert(QStringLiteral("DICMEMO"), Entrada(E::Memo));
    TnEntradaDicionarioDados seq = Entrada(E::Inteiro, 9, QStringLiteral("Código"));
    seq.NumerarNoMestre = true;
    r.insert(QStringLiteral("SEQ"), seq);
    // the suite's users, companies and establishments (their look-ups belong to the suite's base module)
    r.insert(QStringLiteral("CODIGOUSUARIO"), Entrada(E::Inteiro, 4, QStringLiteral("Usuário")));
    r.insert(QStringLiteral("CODIGOEMPRESA"), Link(Entrada(E::Inteiro, 4, QStringLiteral("Empresa")),
                                                   QStringLiteral("TnDuvDCEmpresa"), QStringLiteral("CODIGOEMPRESA"),
                                                   QStringLiteral("NOMEEMPRESA")));
    r.insert(QStringLiteral("CODIGOESTAB"), Entrada(E::Inteiro, 4, QStringLiteral("Filial")));
    // the catalogue's ids
    r.insert(QStringLiteral("CODKATIVIDADE"),
             Id(QStringLiteral("Atividade"), QStringLiteral("GLATIVIDADES"), QStringLiteral("TnKivDCKIVOATIVIDADES")));
    r.insert(QStringLiteral("CODKFLUXO"),
             Id(QStringLiteral("Fluxo"), QStringLiteral("GLFLUXOS"), QStringLiteral("TnKivDCKIVOFLUXOS")));
    // The empty second argument leaves NomeSequence blank, so this id has a look-up but no
    // sequence for new values.
    r.insert(QStringLiteral("CODKCONFIGURACAO"),
             Id(QStringLiteral("Configuração Empresa"), {}, QStringLiteral("TnKivDCKIVOCONFIGURACAO"),
                QStringLiteral("NOMEESTAB")));
    r.insert(QStringLiteral("CODKPROCEDIMENTO"), Id(QStringLiteral("Procedimento"), QStringLiteral("GLPROCEDIMENTOS"),
                                                    QStringLiteral("TnKivDCProcedimento")));
    r.insert(QStringLiteral("CODKATIVIDADETIPO"), Id(QStringLiteral("Tipo"), QStringLiteral("GLATIVIDADETIPOS"),
                                                     QStringLiteral("TnKivDCATIVIDADETIPO")));
    r.insert(QStringLiteral("CODKAMBITO"), Id(QStringLiteral("Âmbito"), {}, QStringLiteral("TnKivDCAMBITO")));
    r.insert(QStringLiteral("CODKGRUPO"), Id(QStringLiteral("Grupo"), QStringLiteral("GLGRUPOS"), QStringLiteral("TnKivDCGrupo")));
    r.insert(QStringLiteral("CODKDEPARTAMENTO"), Id(QStringLiteral("Departamento"), QStringLiteral("GLDEPARTAMENTOS"),
                                                    QStringLiteral("TnKivDCDepartamento"), QStringLiteral("DESCRDPTOESCRIT")));
    r.insert(QStringLiteral("CODKARQUIVO"), Id(QStringLiteral("Arquivo"), QStringLiteral("GLARQUIVOS")));
    r.insert(QStringLiteral("CODKATIVIDADEOCORRENCIA"),
             Id(QStringLiteral("Ocorrência"), QStringLiteral("GLATIVIDADEOCORRENCIAS"),
                QStringLiteral("TnKivDCKIVOATIVIDADEOCORRENCIAS"), QStringLiteral("TITULO")));
    r.insert(QStringLiteral("CODKOCORRENCIAHISTORICO"),
             Id(QStringLiteral("Histórico"), QStringLiteral("GLOCORRENCIAHISTORICOS")));
    // the module's small codes: permission groups, the office settings row, help-desk categories
    r.insert(QStringLiteral("CODKGRUPOUSU"), Link(Entrada(E::Inteiro, 4, QStringLiteral("Grupo")),
                                                  QStringLiteral("TnKivDCGrupoUsu"), QStringLiteral("CODKGRUPOUSU"),
                                                  QStringLiteral("NOME")));
    r.insert(QStringLiteral("CODKESCRITORIOSETTING"), Entrada(E::Inteiro, 5, QStringLiteral("Configuração")));
    r.insert(QStringLiteral("CODKVEXTACATEGORIA"),
             Link(Entrada(E::Texto, 50, QStringLiteral("Categoria")), QStringLiteral("TnKivDCKIVOVEXTACATEGORIA"),
                  QStringLiteral("CODKVEXTACATEGORIA"), QStringLiteral("DESCRICAO")));
    TnEntradaDicionarioDados statusAtend = Entrada(E::Combo, 0, QStringLiteral("Status do Atendimento"));
    // The stored value follows the "=", so InterpretarOpcoes turns the second line into caption
    // "Em Analise" with value "1". Changing a number here changes which caption existing rows
    // show.
    statusAtend.NomesValores = QStringLiteral("Novo=0\nEm Analise=1\nConcluído=2\nCancelado=3");
    r.insert(QStringLiteral("KIVOSTATUSATEND"), statusAtend);
    // the suite's document searches and holiday tables
    r.insert(QStringLiteral("CODIGOPESQUISA"), Link(Entrada(E::Inteiro, 9, QStringLiteral("Pesquisa")),
                                                    QStringLiteral("TnKivDCPESQUISA"), QStringLiteral("CODIGOPESQUISA"),
                                                    QStringLiteral("NOME")));
    r.insert(QStringLiteral("CODIGOTABFERIADO"),
             Link(Entrada(E::Inteiro, 3, QStringLiteral("Tabela de Feriados")), QStringLiteral("TnDuvDCTabelaFeriado"),
                  QStringLiteral("CODIGOTABFERIADO"), QStringLiteral("DESCRTABELAFERIADO")));
    r.insert(QStringLiteral("CODIGOIMPOSTO"), Entrada(E::Inteiro, 9, QStringLiteral("Imposto")));
    r.insert(QStringLiteral("CATEGORIASULMI"), Entrada(E::Texto, 30));
    TnEntradaDicionarioDados dataHora = Entrada(E::DataHora);
    dataHora.Mascara = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    r.insert(QStringLiteral("DICDATAHORA"), dataHora);
    return r;
  }();
  return d;
}

// Tests the variant itself, not its text.
bool Vazio(const QVariant& AValor) { return !AValor.isValid() || AValor.isNull(); }

// Values that are not bool are compared as text: a number 1 becomes "1" and gives true, as do " s
// " and "True" after trimming and upper-casing. Any other text, such as "2", gives false.
bool SimNao(const QVariant& AValor) {
  if (Vazio(AValor)) return false;
  if (AValor.typeId() == QMetaType::Bool) return AValor.toBool();
  const QString t = AValor.toString().trimmed().toUpper();
  return t == QStringLiteral("1") || t == QStringLiteral("S") || t == QStringLiteral("T") || t == QStringLiteral("TRUE");
}

// Accepts both forms of a check list: the editor's QStringList, returned unchanged, and the stored
// text, split and trimmed. "1; ;3" gives "1" and "3".
QStringList Lista(const QVariant& AValor) {
  if (Vazio(AValor)) return {};
  if (AValor.typeId() == QMetaType::QStringList) return AValor.toStringList();
  QStringList r;
  for (const QString& p : AValor.toString().split(u';', Qt::SkipEmptyParts))
    if (!p.trimmed().isEmpty()) r << p.trimmed();
  return r;
}

}  // namespace

namespace Ndicionario {

// Returns a copy, so a caller's entry does not change when Registrar later replaces it. Spaces
// around the name are dropped: " dicdata " finds DICDATA.
std::optional<TnEntradaDicionarioDados> Entrada(const QString& ANome) {
  if (ANome.trimmed().isEmpty()) return std::nullopt;
  const auto it = Entradas().constFind(ANome.trimmed().toUpper());
  // Comparing iterators from two calls is valid because both calls return the same hash.
  if (it == Entradas().cend()) return std::nullopt;
  return *it;
}

void Registrar(const QString& ANome, const TnEntradaDicionarioDados& AEntrada) {
  // Normalises the name just as the lookup does; the two must stay in step or registered entries
  // would not be found.
  Entradas().insert(ANome.trimmed().toUpper(), AEntrada);
}

QList<TnOpcaoParametro> InterpretarOpcoes(const QString& ANomesValores) {
  static const QRegularExpression separadores(QStringLiteral("[;\\r\\n]"));
  QList<TnOpcaoParametro> r;
  for (const QString& item : ANomesValores.split(separadores, Qt::SkipEmptyParts)) {
    if (item.trimmed().isEmpty()) continue;
    // The last "=" separates caption from value, so a caption may contain one: "a=b=1" gives
    // caption "a=b" and value "1".
    const qsizetype igual = item.lastIndexOf('=');
    if (igual < 0) r << TnOpcaoParametro{item.trimmed(), item.trimmed()};
    else r << TnOpcaoParametro{item.left(igual).trimmed(), item.mid(igual + 1).trimmed()};
  }
  return r;
}

// The comparison is exact, including case, and the first match wins if two options share a value.
// With the KIVOSTATUSATEND options "2" gives "Concluído", while an unlisted "9" is shown as "9".
QString CaptionDoValor(const QList<TnOpcaoParametro>& AOpcoes, const QString& AValor) {
  for (const TnOpcaoParametro& o : AOpcoes)
    if (o.Valor == AValor) return o.Caption;
  return AValor;
}

QVariant ValorParaEditor(TnTipoEditor ATipo, const QVariant& AValor) {
  switch (ATipo) {
  case E::SimNao: return SimNao(AValor);
  case E::CheckList: return Lista(AValor);
  case E::Texto:
  case E::Memo:
  case E::Combo:
  case E::Link:
  // Empty becomes an empty QString instead of an invalid variant, which is what text-like editors
  // hold when blank.
  case E::LinkMulti: return Vazio(AValor) ? QString() : AValor.toString();
  // Null must stay an invalid variant here, since toLongLong would turn it into 0, a real value.
  case E::Inteiro: return Vazio(AValor) ? QVariant() : QVariant::fromValue<qlonglong>(AValor.toLongLong());
  case E::Decimal: return Vazio(AValor) ? QVariant() : QVariant(AValor.toDouble());
  case E::Data:
  case E::MesAno:
    if (Vazio(AValor)) return {};
    // A date-time loses its time of day here; other types go through QVariant's own conversion to
    // a date.
    return AValor.typeId() == QMetaType::QDateTime ? QVariant(AValor.toDateTime().date()) : QVariant(AValor.toDate());
  case E::DataHora: return Vazio(AValor) ? QVariant() : QVariant(AValor.toDateTime());
  case E::Grid: return {};
  }
  // The switch names every kind and has no default, so a compiler can warn when a new kind is
  // added without a case. This line serves only a value outside the enumeration.
  return AValor;
}

QVariant ValorDoEditor(TnTipoEditor ATipo, const QVariant& AValor) {
  switch (ATipo) {
  // Yes/no has no empty state on the way back: a null stored value loads as false and returns as
  // "0".
  case E::SimNao: return AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case E::CheckList: {
    const QStringList l = Lista(AValor);
    // Nothing checked is stored as an invalid variant, not as empty text; "1" and "3" checked give
    // "1;3". The separator must match the one Lista splits on.
    return l.isEmpty() ? QVariant() : QVariant(l.join(u';'));
  }
  default: return AValor;
  }
}

// No result and an empty text mean different things: nullopt tells the caller to show the value
// its own way, while an empty QString means there is nothing to show.
std::optional<QString> TextoExibicao(TnTipoEditor ATipo, const QList<TnOpcaoParametro>& AOpcoes, const QVariant& AValor) {
  switch (ATipo) {
  case E::SimNao:
    if (Vazio(AValor)) return QString();
    return SimNao(AValor) ? QStringLiteral("Sim") : QStringLiteral("Não");
  case E::Combo:
    if (Vazio(AValor)) return QString();
    return CaptionDoValor(AOpcoes, AValor.toString());
  case E::CheckList: {
    QStringList captions;
    // Each value is translated separately, in stored order: with the KIVOSTATUSATEND options "1;3"
    // reads "Em Analise, Cancelado". An empty list joins to an empty text.
    for (const QString& v : Lista(AValor)) captions << CaptionDoValor(AOpcoes, v);
    return captions.join(QStringLiteral(", "));
  }
  default: return std::nullopt;
  }
}

}  // namespace Ndicionario
