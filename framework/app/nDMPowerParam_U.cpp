/*
 * Holds a parameter dialog's state without its window: typed parameters, tool buttons, messages
 * and tabs live here, and the form is built on demand by an installed factory. A value enters
 * through TnParam::SetValue, is converted to the storage form of its type, is announced with
 * Avisar, and may then reach the dialog's change handlers. Parameters take their defaults from a
 * process-wide dictionary of named entries, read once at construction. Creating the form runs
 * Configurar first, and Executar clears old messages and checks the parameters before ValidarDado.
 * The dialog owns its parameters and buttons, while the form may also be destroyed by its parent.
 */
#include "app/nDMPowerParam_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMClientDataSet_U.h"

#include "app/nConfiguracaoFormEscopo_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>

namespace {

// These bounds apply when neither the parameter's definition nor a dictionary entry supplies one.
constexpr qint64 kMinimoPadrao = 0;
constexpr qint64 kMaximoPadrao = 999999999;

// The table is built on first use, so it is ready even when another unit registers an entry during
// static initialisation. Keys must be upper case, because EntradaDicionario and
// RegistrarDicionario upper-case the name before touching the table.
QHash<QString, TnEntradaDicionario>& Dicionario() {
  static QHash<QString, TnEntradaDicionario> d = [] {
    QHash<QString, TnEntradaDicionario> r;
    auto add = [&r](const char* ANome, TnTipoParametro ATipo, const QString& ACaption = {}, const QString& AOpcoes = {},
                    qint64 AMax = kMaximoPadrao, const QString& ALookUp = {}, const QString& ALookUpPor = {}) {
      TnEntradaDicionario e;
      e.Tipo = ATipo;
      e.Caption = ACaption;
      e.Opcoes = AOpcoes;
      e.Maximo = AMax;
      e.LookUp = ALookUp;
      e.LookUpPor = ALookUpPor;
      r.insert(QString::fromLatin1(ANome), e);
    };
    add("DICSIMNAO", TnTipoParametro::Combo, {}, QStringLiteral("Sim=1;Não=0"));
    add("DICDATA", TnTipoParametro::Data);
    add("DICDATACX", TnTipoParametro::Data);
    add("DICDATAMESANO", TnTipoParametro::MesAno);
    add("DICINTEIRO", TnTipoParametro::Inteiro);
    // This entry narrows the maximum to 9999; a definition with its own Maximo still overrides it.
    add("DICINTEIRO4", TnTipoParametro::Inteiro, {}, {}, 9999);
    add("DICTEXTO", TnTipoParametro::Texto);
    add("DICMEMO", TnTipoParametro::Memo);
    // the suite's consultations of companies and establishments, each giving its own code; the establishments
    // offered are those of the companies typed
    add("CODIGOEMPRESA", TnTipoParametro::LinkMulti, QStringLiteral("Empresas"), {}, kMaximoPadrao,
        QStringLiteral("TnDuvDCEmpresa"));
    add("CODIGOESTAB", TnTipoParametro::LinkMulti, QStringLiteral("Filiais"), {}, kMaximoPadrao,
        QStringLiteral("TnDuvDCEstab"), QStringLiteral("CODIGOEMPRESA"));
    // a folder or a file of this machine, typed or picked in the system's chooser (PesquisarLookUp)
    add("DICDIRETORIO", TnTipoParametro::Link, QStringLiteral("Pasta"));
    add("DICARQUIVOABRIR", TnTipoParametro::Link, QStringLiteral("Arquivo"));
    return r;
  }();
  return d;
}

// One factory serves the whole process; it stays null until InFormsPowerParam::Definir installs
// one.
std::shared_ptr<InFormsPowerParam>& FormsInstalados() {
  static std::shared_ptr<InFormsPowerParam> f;
  return f;
}

TnDMPowerParam::TnLookUp& ServicoLookUp() {
  static TnDMPowerParam::TnLookUp s;
  return s;
}

// Tries the formats in order and returns an invalid date when none fits, leaving the error to the
// caller. Slashed dates are read day first, so "5/3/2024" is 5 March. A time is accepted and
// dropped: "2024-03-05 14:30:00" gives 5 March 2024.
QDate LerData(const QString& ATexto) {
  static const char* const formatos[] = {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                                         "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz"};
  for (const char* f : formatos) {
    const QDateTime dt = QDateTime::fromString(ATexto, QString::fromLatin1(f));
    if (dt.isValid()) return dt.date();
    const QDate d = QDate::fromString(ATexto, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return {};
}

// A text without a day gets day 1, so "03/2024" becomes 1 March 2024. A full date is accepted
// through LerData and keeps its day here; Converter is what moves it to the first of the month.
QDate LerMesAno(const QString& ATexto) {
  for (const char* f : {"MM/yyyy", "M/yyyy", "yyyy-MM"}) {
    const QDate d = QDate::fromString(ATexto, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return LerData(ATexto);
}

// Converter parses values of these types as text; others go through their own QVariant conversion.
bool EhTexto(const QVariant& AValor) {
  const int t = AValor.typeId();
  return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

}  // namespace

// ---- TnParam ---------------------------------------------------------------------------------------------------

TnParam::TnParam(TnDMPowerParam& ADono, const TnDefParametro& ADef) : FDono(ADono), FNome(ADef.Nome.trimmed()) {
  const std::optional<TnEntradaDicionario> e =
      ADef.Dicionario.isEmpty() ? std::nullopt : TnDMPowerParam::EntradaDicionario(ADef.Dicionario);
  FDicionario = ADef.Dicionario;
  // With neither an explicit type nor a known dictionary entry, the parameter is plain text. An
  // unknown dictionary name raises no error here.
  FTipo = ADef.Tipo ? *ADef.Tipo : (e ? e->Tipo : TnTipoParametro::Texto);
  FCaption = !ADef.Caption.isEmpty() ? ADef.Caption : (e ? e->Caption : QString());
  FSeparador = ADef.Separador;
  FOcupaAltura = ADef.OcupaAltura;
  FTrabalho = ADef.Trabalho;
  FObrigatorio = ADef.Obrigatorio;
  FHabilitado = ADef.Habilitado;
  FVisivel = ADef.Visivel;
  FMinimo = ADef.Minimo ? *ADef.Minimo : (e ? e->Minimo : kMinimoPadrao);
  FMaximo = ADef.Maximo ? *ADef.Maximo : (e ? e->Maximo : kMaximoPadrao);
  FLookUp = !ADef.LookUp.isEmpty() ? ADef.LookUp : (e ? e->LookUp : QString());
  FFiltro = ADef.Filtro;
  // Comes from the dictionary alone: a definition that replaces LookUp still follows the entry's
  // LookUpPor.
  FLookUpPor = e ? e->LookUpPor : QString();
  // A definition's options replace the entry's as a whole; the two lists are not merged.
  FOpcoes = InterpretarOpcoes(!ADef.Opcoes.isEmpty() ? ADef.Opcoes : (e ? e->Opcoes : QString()));
  // Must stay last, because Converter reads the type, limits, options and caption set above. A
  // default that does not suit the type throws from this constructor, so AddParam then adds
  // nothing.
  FValor = Converter(ADef.Padrao);
}

// A caption of spaces counts as missing, so messages to the user always have something to call the
// parameter by, unless the name is empty too.
QString TnParam::CaptionOuNome() const { return FCaption.trimmed().isEmpty() ? FNome : FCaption; }

void TnParam::Avisar(TnAlteracaoPowerParam AAlteracao) { FDono.Avisar(this, AAlteracao); }

// Ends in a throw and never returns. Callers depend on that: after it, the Combo case of Converter
// would otherwise run on into CheckList.
void TnParam::ErroValor(const QString& ATexto) const {
  throw EnParam(FNome, QStringLiteral("Valor inválido para o parâmetro '%1': \"%2\".").arg(CaptionOuNome(), ATexto));
}

// As in the setters below, an equal value returns before Avisar, so repeating a setting produces
// no notice.
void TnParam::SetCaption(const QString& ACaption) {
  if (FCaption == ACaption) return;
  FCaption = ACaption;
  Avisar(TnAlteracaoPowerParam::Caption);
}

void TnParam::SetObrigatorio(bool AValor) {
  if (FObrigatorio == AValor) return;
  FObrigatorio = AValor;
  Avisar(TnAlteracaoPowerParam::Obrigatorio);
}

void TnParam::SetHabilitado(bool AValor) {
  if (FHabilitado == AValor) return;
  FHabilitado = AValor;
  Avisar(TnAlteracaoPowerParam::Habilitado);
}

void TnParam::SetVisivel(bool AValor) {
  if (FVisivel == AValor) return;
  FVisivel = AValor;
  Avisar(TnAlteracaoPowerParam::Visivel);
}

QList<TnOpcaoParametro> TnParam::InterpretarOpcoes(const QString& ANomeValores) {
  return Ndicionario::InterpretarOpcoes(ANomeValores);
}

// Compares stored values exactly, case included, and returns -1 when no option matches. Matching
// by caption is done in Converter, not here.
int TnParam::IndiceOpcao(const QString& AValor) const {
  for (int i = 0; i < FOpcoes.size(); ++i)
    if (FOpcoes.at(i).Valor == AValor) return i;
  return -1;
}

void TnParam::SetOpcoes(const QString& ANomeValores) { SetOpcoes(InterpretarOpcoes(ANomeValores)); }

// Replaces the options and then drops any stored choice they no longer offer. Such a loss is
// announced with Avisar but does not go through DoParamChange, so the dialog's change handlers do
// not run for it.
void TnParam::SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes) {
  if (FOpcoes == AOpcoes) return;
  FOpcoes = AOpcoes;
  // A chosen value keeps its place only while an option still offers it.
  QVariant novo = FValor;
  if (FTipo == TnTipoParametro::CheckList) {
    const QStringList marcados = GetValoresMarcados();
    QStringList mantidos;
    // Walking the options rather than the marks puts the kept values in option order and removes
    // repeats: marks 3, 1 with options 1, 2, 3 become 1, 3.
    for (const TnOpcaoParametro& o : FOpcoes)
      if (marcados.contains(o.Valor) && !mantidos.contains(o.Valor)) mantidos << o.Valor;
    // An empty selection is stored as an invalid QVariant, not as an empty list, because IsNull
    // tests validity.
    novo = mantidos.isEmpty() ? QVariant() : QVariant(mantidos);
  } else if (FTipo == TnTipoParametro::Combo && FValor.isValid() && IndiceOpcao(FValor.toString()) < 0) {
    novo = QVariant();
  }
  // The options are announced before the value, so during this notice FValor still holds the old
  // choice.
  Avisar(TnAlteracaoPowerParam::Opcoes);
  if (novo != FValor) {
    FValor = novo;
    Avisar(TnAlteracaoPowerParam::Valor);
  }
}

// Turns any accepted input into one storage form per type: string for texts, links and combos,
// qlonglong for Inteiro and SimNao, QDate for dates, QStringList for check lists. It changes
// nothing itself and throws EnParam on a bad value, so a failed SetValue leaves the previous value
// in place.
QVariant TnParam::Converter(const QVariant& AValor) const {
  // Text made of spaces is not empty at this point. The text types keep it as typed, while the
  // numeric, date and combo cases trim and treat it as no value.
  const bool vazio = !AValor.isValid() || AValor.isNull() || (EhTexto(AValor) && AValor.toString().isEmpty());
  switch (FTipo) {
    case TnTipoParametro::Texto:
    case TnTipoParametro::Memo:
    case TnTipoParametro::Link:
    case TnTipoParametro::LinkMulti: {
      if (vazio) return {};
      // A list is joined in the form the code parameters use as text: "1" and "2" become "1;2".
      if (AValor.typeId() == QMetaType::QStringList) return AValor.toStringList().join(';');
      return AValor.toString();
    }
    case TnTipoParametro::Inteiro: {
      if (vazio || (EhTexto(AValor) && AValor.toString().trimmed().isEmpty())) return {};
      bool ok = false;
      // Text must be a whole number after trimming: "12a", or digits beyond 64 bits, leaves ok
      // false and raises the error.
      const qint64 n = EhTexto(AValor) ? AValor.toString().trimmed().toLongLong(&ok) : AValor.toLongLong(&ok);
      if (!ok) ErroValor(AValor.toString());
      // Both ends are allowed: with limits 0 and 9999, 9999 passes and 12000 throws. A maximum
      // below the minimum turns the range check off.
      if (FMaximo >= FMinimo && (n < FMinimo || n > FMaximo))
        throw EnParam(FNome, QStringLiteral("O parâmetro '%1' aceita valores de %2 a %3.")
                                 .arg(CaptionOuNome())
                                 .arg(FMinimo)
                                 .arg(FMaximo));
      return QVariant::fromValue<qlonglong>(n);
    }
    case TnTipoParametro::Data:
    case TnTipoParametro::MesAno: {
      if (vazio) return {};
      // Stays invalid for a type that is neither date nor text, such as a number, and so ends in
      // ErroValor below.
      QDate d;
      if (AValor.typeId() == QMetaType::QDate) d = AValor.toDate();
      else if (AValor.typeId() == QMetaType::QDateTime) d = AValor.toDateTime().date();
      else if (EhTexto(AValor)) {
        const QString t = AValor.toString().trimmed();
        if (t.isEmpty()) return {};
        d = FTipo == TnTipoParametro::MesAno ? LerMesAno(t) : LerData(t);
      }
      if (!d.isValid()) ErroValor(AValor.toString());
      // Every day of a month is stored as its first, so 17/03/2024 becomes 01/03/2024 and choosing
      // another day of March is no change to SetValue.
      if (FTipo == TnTipoParametro::MesAno) d = QDate(d.year(), d.month(), 1);
      return d;
    }
    case TnTipoParametro::SimNao: {
      // A yes/no parameter has no empty state: nothing means 0, which is also what Clear leaves.
      if (vazio) return QVariant::fromValue<qlonglong>(0);
      if (AValor.typeId() == QMetaType::Bool) return QVariant::fromValue<qlonglong>(AValor.toBool() ? 1 : 0);
      if (EhTexto(AValor)) {
        const QString t = AValor.toString().trimmed().toUpper();
        static const QStringList sim{QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("SIM"),
                                     QStringLiteral("T"), QStringLiteral("TRUE")};
        // The empty entry catches text made only of spaces, which trimming reduces to nothing.
        static const QStringList nao{QString(), QStringLiteral("0"), QStringLiteral("N"), QStringLiteral("NÃO"),
                                     QStringLiteral("NAO"), QStringLiteral("F"), QStringLiteral("FALSE")};
        if (sim.contains(t)) return QVariant::fromValue<qlonglong>(1);
        if (nao.contains(t)) return QVariant::fromValue<qlonglong>(0);
        ErroValor(AValor.toString());
      }
      bool ok = false;
      const qint64 n = AValor.toLongLong(&ok);
      // Numbers other than 0 and 1 are refused, not read as yes.
      if (!ok || (n != 0 && n != 1)) ErroValor(AValor.toString());
      return QVariant::fromValue<qlonglong>(n);
    }
    case TnTipoParametro::Combo: {
      if (vazio) return {};
      const QString t = AValor.toString().trimmed();
      if (t.isEmpty()) return {};
      // Until options are known, any text is accepted; SetOpcoes later removes it if no option has
      // that value. A match on value comes before one on caption, so an option's value wins over
      // another option's equal caption.
      if (FOpcoes.isEmpty() || IndiceOpcao(t) >= 0) return t;
      // A caption chooses its option too (a value typed as the user reads it).
      for (const TnOpcaoParametro& o : FOpcoes)
        if (o.Caption.compare(t, Qt::CaseInsensitive) == 0) return o.Valor;
      ErroValor(t);
    }
    case TnTipoParametro::CheckList: {
      if (vazio) return {};
      // One entry per line works as well as semicolons. The pair CR LF yields an empty piece,
      // which the loop below skips.
      static const QRegularExpression separadores(QStringLiteral("[;\\r\\n]"));
      QStringList itens;
      if (AValor.typeId() == QMetaType::QStringList || AValor.typeId() == QMetaType::QVariantList)
        itens = AValor.toStringList();
      else
        itens = AValor.toString().split(separadores);
      QStringList valores;
      for (const QString& i : itens) {
        const QString v = i.trimmed();
        if (!v.isEmpty() && !valores.contains(v)) valores << v;
      }
      // With options known, only their values count, in their order; before the options arrive all are kept.
      if (!FOpcoes.isEmpty()) {
        QStringList ordenados;
        for (const TnOpcaoParametro& o : FOpcoes)
          if (valores.contains(o.Valor) && !ordenados.contains(o.Valor)) ordenados << o.Valor;
        valores = ordenados;
      }
      return valores.isEmpty() ? QVariant() : QVariant(valores);
    }
    case TnTipoParametro::Grid:
      // A grid keeps its content in a model or manager, so any value given to it is discarded.
      return {};
  }
  return {};
}

// Decides whether Executar rejects a required parameter. SimNao and Grid are never null, so
// marking them required has no effect there, and a text of spaces counts as null although it is
// stored.
bool TnParam::IsNull() const {
  switch (FTipo) {
    case TnTipoParametro::SimNao:
    case TnTipoParametro::Grid: return false;
    case TnTipoParametro::Texto:
    case TnTipoParametro::Memo:
    case TnTipoParametro::Link:
    case TnTipoParametro::LinkMulti: return !FValor.isValid() || FValor.toString().trimmed().isEmpty();
    default: return !FValor.isValid();
  }
}

// No value reads as 0. Otherwise the text must be a single whole number: a list holding "5" gives
// 5, while "5;6" throws.
qint64 TnParam::GetAsLargeInt() const {
  if (!FValor.isValid()) return 0;
  switch (FTipo) {
    case TnTipoParametro::Inteiro:
    case TnTipoParametro::SimNao: return FValor.toLongLong();
    case TnTipoParametro::Data:
    case TnTipoParametro::MesAno:
    // Only a filled date reaches this throw; an empty date, like a grid, has already returned 0
    // above.
    case TnTipoParametro::Grid: ErroValor(GetAsString());
    default: {
      const QString t = GetAsString().trimmed();
      if (t.isEmpty()) return 0;
      bool ok = false;
      const qint64 n = t.toLongLong(&ok);
      if (!ok) ErroValor(t);
      return n;
    }
  }
}

// The formats match what Converter reads back: LerData takes dd/MM/yyyy, LerMesAno takes MM/yyyy,
// and check lists split at semicolons. Change one side only together with the other.
QString TnParam::GetAsString() const {
  if (!FValor.isValid()) return FTipo == TnTipoParametro::SimNao ? QStringLiteral("0") : QString();
  switch (FTipo) {
    case TnTipoParametro::Data: return FValor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TnTipoParametro::MesAno: return FValor.toDate().toString(QStringLiteral("MM/yyyy"));
    case TnTipoParametro::CheckList: return FValor.toStringList().join(';');
    default: return FValor.toString();
  }
}

// An empty value gives an invalid date without error; a filled non-date parameter must hold text
// that LerData understands, or it throws.
QDate TnParam::GetAsDate() const {
  if (!FValor.isValid()) return {};
  if (FTipo == TnTipoParametro::Data || FTipo == TnTipoParametro::MesAno) return FValor.toDate();
  const QString t = GetAsString().trimmed();
  if (t.isEmpty()) return {};
  const QDate d = LerData(t);
  if (!d.isValid()) ErroValor(t);
  return d;
}

// Types other than CheckList return their single value as a one-item list, which lets
// GetOpcoesMarcadas serve a Combo too.
QStringList TnParam::GetValoresMarcados() const {
  if (!FValor.isValid()) return {};
  if (FTipo == TnTipoParametro::CheckList) return FValor.toStringList();
  return {GetAsString()};
}

// Captions come out in option order, and a value that no option offers contributes nothing.
QStringList TnParam::GetOpcoesMarcadas() const {
  QStringList r;
  const QStringList valores = GetValoresMarcados();
  for (const TnOpcaoParametro& o : FOpcoes)
    if (valores.contains(o.Valor)) r << o.Caption;
  return r;
}

// A Combo value without a matching option is shown as stored. A check list has no such fallback:
// before its options arrive, its display text is empty even with values kept.
QString TnParam::TextoExibicao() const {
  if (FTipo == TnTipoParametro::Combo && FValor.isValid()) {
    const int i = IndiceOpcao(FValor.toString());
    if (i >= 0) return FOpcoes.at(i).Caption;
  }
  if (FTipo == TnTipoParametro::CheckList) return GetOpcoesMarcadas().join(QStringLiteral("; "));
  return GetAsString();
}

// All the value setters and Clear pass through here. Conversion comes first, so an exception
// leaves both the value and the notices untouched. The new value is stored and announced before
// the handlers run, so a handler reading the parameter sees it.
void TnParam::SetValue(const QVariant& AValor, TnNotificacao ANotificar) {
  const QVariant novo = Converter(AValor);
  const bool mudou = novo != FValor;
  if (mudou) {
    FValor = novo;
    Avisar(TnAlteracaoPowerParam::Valor);
  }
  // ANotificar governs only the handlers: with Nunca a changed value is still announced through
  // Avisar above. Sempre runs them even when the value stayed the same.
  if (ANotificar == TnNotificacao::Sempre || (ANotificar == TnNotificacao::SeMudou && mudou)) FDono.DoParamChange(*this);
}

void TnParam::SetAsInteger(qint64 AValor, TnNotificacao ANotificar) {
  SetValue(QVariant::fromValue<qlonglong>(AValor), ANotificar);
}

void TnParam::SetAsString(const QString& AValor, TnNotificacao ANotificar) { SetValue(AValor, ANotificar); }

void TnParam::SetAsDate(const QDate& AValor, TnNotificacao ANotificar) {
  // An invalid date clears the parameter instead of raising the error Converter gives for one.
  SetValue(AValor.isValid() ? QVariant(AValor) : QVariant(), ANotificar);
}

void TnParam::SetAsBoolean(bool AValor, TnNotificacao ANotificar) {
  SetValue(QVariant::fromValue<qlonglong>(AValor ? 1 : 0), ANotificar);
}

void TnParam::SetValoresMarcados(const QStringList& AValores, TnNotificacao ANotificar) {
  SetValue(AValores.isEmpty() ? QVariant() : QVariant(AValores), ANotificar);
}

void TnParam::Clear(TnNotificacao ANotificar) { SetValue(QVariant(), ANotificar); }

// Adds the caller's hook to FiltroBase; the hook receives the filter by reference and may rewrite
// it. DescricaoCodigos uses FiltroBase directly, so conditions added by the hook do not limit the
// names it finds.
QString TnParam::FiltroLookUp() {
  QString filtro = FiltroBase();
  if (OnDepoisCriarFiltro) OnDepoisCriarFiltro(*this, filtro);
  return filtro;
}

QString TnParam::FiltroBase() const {
  QString filtro = FFiltro;
  // the codes typed in the dialog's parameter of the entry this look-up follows (a malformed list is refused there)
  if (!FLookUpPor.isEmpty())
    for (const auto& p : FDono.Params())
      if (p.get() != this && p->Dicionario().compare(FLookUpPor, Qt::CaseInsensitive) == 0 &&
          !p->GetAsString().trimmed().isEmpty()) {
        const QString condicao = Nutilinclusao::FilterInterval(FLookUpPor.toUpper(), p->GetAsString());
        // The parentheses keep an "or" inside the parameter's own filter from escaping the added
        // condition: "A or B" joined with C becomes "(A or B) and C".
        filtro = filtro.trimmed().isEmpty() ? condicao : QStringLiteral("(%1) and %2").arg(filtro, condicao);
        break;
      }
  return filtro;
}

// Names the typed codes by running the look-up's own query in a temporary data module. Each call
// creates and reads a new module, so it costs a query, and whatever goes wrong gives an empty text
// instead of an error.
QString TnParam::DescricaoCodigos() const {
  if ((FTipo != TnTipoParametro::Link && FTipo != TnTipoParametro::LinkMulti) || FLookUp.trimmed().isEmpty() ||
      GetAsString().trimmed().isEmpty() || !Nutilform::ClasseRegistrada(FLookUp))
    return {};
  try {
    // Owns the module until the function returns; lookUp and the data set reference below point
    // into it and must not outlive it.
    const std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(FLookUp);
    auto* lookUp = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!lookUp) return {};
    lookUp->Configurar();
    TnClientDataSet& c = lookUp->nClientDataSet();
    // the column the code is, and the one that names it
    const std::optional<TnEntradaDicionarioDados> entrada = Ndicionario::Entrada(FDicionario);
    // The dictionary's key and result columns describe its own look-up. When the definition chose
    // another one, they do not apply, and the key falls back to the first field of that look-up's
    // primary key.
    const bool mesmaConsulta = entrada && entrada->LookUp.compare(FLookUp, Qt::CaseInsensitive) == 0;
    QString chave = mesmaConsulta && !entrada->LookUpChave.isEmpty() ? entrada->LookUpChave
                                                                       : lookUp->ChavePrimaria().section(u';', 0, 0);
    // among the rows the look-up would offer (an establishment of the companies typed)
    const QString base = FiltroBase().trimmed();
    const QString codigos = Nutilinclusao::FilterInterval(chave, GetAsString());
    lookUp->FetchRegistros(base.isEmpty() ? codigos : QStringLiteral("(%1) and %2").arg(base, codigos));
    if (!c.FindField(chave)) return {};
    // otherwise the first text the look-up shows after the code (an establishment's name, not its company's before
    // it), or before it when none follows
    QString nome = mesmaConsulta && c.FindField(entrada->LookUpResultado) ? entrada->LookUpResultado : QString();
    int posChave = 0;
    while (posChave < c.FieldCount() && c.Fields(posChave).FieldName().compare(chave, Qt::CaseInsensitive) != 0)
      ++posChave;
    // Starts after the key column and wraps around without returning to it: with 4 columns and the
    // key at position 1, it tries 2, 3 and then 0.
    for (int k = 1; nome.isEmpty() && k < c.FieldCount(); ++k) {
      const TnField& f = c.Fields((posChave + k) % c.FieldCount());
      if (f.DataType() == TnFieldType::ftString && f.Visible) nome = f.FieldName();
    }
    if (nome.isEmpty() || c.IsEmpty()) return {};
    // With several codes each name is preceded by its code, since the list alone would not show
    // which name belongs to which.
    const bool varios = FTipo == TnTipoParametro::LinkMulti;
    QStringList nomes;
    constexpr int kMaximo = 4;
    for (c.First(); !c.Eof() && nomes.size() < kMaximo; c.Next())
      nomes << (varios ? c.FieldByName(chave).AsString() + QStringLiteral(" - ") : QString()) +
                   c.FieldByName(nome).AsString().trimmed();
    QString r = nomes.join(QStringLiteral("; "));
    // Only four names are listed and the rest are counted: 6 rows end in "(e mais 2)".
    if (c.RecordCount() > kMaximo) r += QStringLiteral(" (e mais %1)").arg(c.RecordCount() - kMaximo);
    return r;
  } catch (const std::exception&) {
    return {};  // a text that is no list of codes, a look-up that cannot be read: nothing named
  }
}

QString TnParam::MensagemSemLookUp() const {
  return QStringLiteral("Não há pesquisa disponível para '%1'.").arg(CaptionOuNome());
}

void TnParam::SetModelo(QAbstractItemModel* AModelo) {
  if (FModelo == AModelo) return;
  FModelo = AModelo;
  Avisar(TnAlteracaoPowerParam::Modelo);
}

// Uses the same notice as SetModelo, so whoever receives it has to look at both the model and the
// manager.
void TnParam::SetGerenteGrid(TnGerentecxGrid* AGerente) {
  if (FGerenteGrid == AGerente) return;
  FGerenteGrid = AGerente;
  Avisar(TnAlteracaoPowerParam::Modelo);
}

// ---- TnToolButton ----------------------------------------------------------------------------------------------

TnToolButton::TnToolButton(TnDMPowerParam& ADono, QString ACaption, QString AHint, QString AImagem, QString AAtalho,
                           std::function<void()> AAcao)
    : Acao(std::move(AAcao)),
      FDono(ADono),
      FCaption(std::move(ACaption)),
      FHint(std::move(AHint)),
      FImagem(std::move(AImagem)),
      FAtalho(std::move(AAtalho)) {}

// Sends a notice even for an equal caption, as SetHint does, while the two state setters below
// skip it. No button is passed along, so the receiver cannot tell from the notice which one
// changed.
void TnToolButton::SetCaption(const QString& ACaption) {
  FCaption = ACaption;
  FDono.Avisar(nullptr, TnAlteracaoPowerParam::ToolButtons);
}

void TnToolButton::SetHint(const QString& AHint) {
  FHint = AHint;
  FDono.Avisar(nullptr, TnAlteracaoPowerParam::ToolButtons);
}

void TnToolButton::SetHabilitado(bool AValor) {
  if (FHabilitado == AValor) return;
  FHabilitado = AValor;
  FDono.Avisar(nullptr, TnAlteracaoPowerParam::ToolButtons);
}

void TnToolButton::SetVisivel(bool AValor) {
  if (FVisivel == AValor) return;
  FVisivel = AValor;
  FDono.Avisar(nullptr, TnAlteracaoPowerParam::ToolButtons);
}

// Rechecks the button's state at the moment of use, so a caller that does not look at it first
// cannot run a disabled or hidden button. False means that nothing was run.
bool TnToolButton::Executar() {
  if (!FHabilitado || !FVisivel || !Acao) return false;
  Acao();
  return true;
}

// ---- TnDMPowerParam --------------------------------------------------------------------------------------------

struct TnDMPowerParam::TnFormRef {
  QPointer<QObject> Objeto;  // goes null when the form is destroyed, by us or by its parent
  // Valid only while Objeto is not null; this raw pointer is not cleared when the form dies, so
  // read it through TnDMPowerParam::Form.
  TnFrmPowerParam* Form = nullptr;
};

// Replaces the previous factory. Installing null leaves no forms, and CriarForm then throws.
void InFormsPowerParam::Definir(std::shared_ptr<InFormsPowerParam> AForms) { FormsInstalados() = std::move(AForms); }

InFormsPowerParam* InFormsPowerParam::Instalado() { return FormsInstalados().get(); }

namespace {
// A registration held in a static object calls this from its constructor, so the table is
// completed before that object and destroyed after it, and the destructor can still remove its
// entry.
QHash<QString, TnConfiguracaoFormClasse::TnConfigurar>& ConfiguracoesForm() {
  static QHash<QString, TnConfiguracaoFormClasse::TnConfigurar> c;  // upper-cased class name
  return c;
}
}  // namespace

TnConfiguracaoFormClasse::TnConfiguracaoFormClasse(const QString& AClasse, TnConfigurar AConfigurar)
    : FChave(AClasse.trimmed().toUpper()) {
  if (FChave.isEmpty() || !AConfigurar)
    throw Exception(QStringLiteral("Configuração de formulário sem classe ou sem conteúdo."));
  // A class has at most one configuration, compared without regard to case. The throw also
  // protects the first one: an object whose constructor fails gets no destructor call, so the
  // existing entry is not removed.
  if (ConfiguracoesForm().contains(FChave))
    throw Exception(QStringLiteral("A classe '%1' já tem a configuração do formulário.").arg(AClasse));
  ConfiguracoesForm().insert(FChave, std::move(AConfigurar));
}

TnConfiguracaoFormClasse::~TnConfiguracaoFormClasse() { ConfiguracoesForm().remove(FChave); }

// Returns a copy, so the configuration can be run even if its registration is removed meanwhile.
// An unknown or empty class gives an empty function.
TnConfiguracaoFormClasse::TnConfigurar TnConfiguracaoFormClasse::Da(const QString& AClasse) {
  if (AClasse.isEmpty()) return {};
  return ConfiguracoesForm().value(AClasse.trimmed().toUpper());
}

// Takes the class's configuration out of the table for the life of this object, so forms created
// meanwhile go without it; the destructor puts it back. FChave must be declared before
// FConfigurar, whose initialiser uses it.
Nutilform::TnSemConfiguracaoFormEscopo::TnSemConfiguracaoFormEscopo(const QString& AClasse)
    : FChave(AClasse.trimmed().toUpper()), FConfigurar(ConfiguracoesForm().take(FChave)) {}

Nutilform::TnSemConfiguracaoFormEscopo::~TnSemConfiguracaoFormEscopo() {
  if (FConfigurar) ConfiguracoesForm().insert(FChave, std::move(FConfigurar));
}

void TnConfiguracaoFormClasse::ErroTipo(const QString& AClasse) {
  throw Exception(QStringLiteral("A classe '%1' não é do tipo que o seu formulário espera.").arg(AClasse));
}

TnDMPowerParam::TnDMPowerParam() : FForm(std::make_unique<TnFormRef>()) {}

TnDMPowerParam::~TnDMPowerParam() { DestruirForm(); }

// Names are unique without regard to case or surrounding spaces. Each parameter is held by
// pointer, so the returned reference stays valid as the list grows. No notice is sent, unlike in
// CriarToolButton.
TnParam& TnDMPowerParam::AddParam(const TnDefParametro& ADef) {
  const QString nome = ADef.Nome.trimmed();
  if (nome.isEmpty()) throw Exception(QStringLiteral("Parâmetro sem nome."));
  if (EdFindFieldControl(nome)) throw Exception(QStringLiteral("O parâmetro '%1' já existe.").arg(nome));
  FParams.push_back(std::make_unique<TnParam>(*this, ADef));
  return *FParams.back();
}

TnParam* TnDMPowerParam::EdFindFieldControl(const QString& ANome) const {
  const QString nome = ANome.trimmed();
  for (const auto& p : FParams)
    if (p->Nome().compare(nome, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

// For names that must exist: it throws where EdFindFieldControl returns null.
TnParam& TnDMPowerParam::Param(const QString& ANome) const {
  if (TnParam* p = EdFindFieldControl(ANome)) return *p;
  throw EnParam(ANome, QStringLiteral("Parâmetro '%1' não encontrado.").arg(ANome));
}

// Hidden parameters keep their values. The others are emptied, not returned to their defaults, and
// Nunca keeps the change handlers from running for each one.
void TnDMPowerParam::LimparParams() {
  for (const auto& p : FParams)
    if (p->Visivel()) p->Clear(TnNotificacao::Nunca);
}

// An existing entry of the same name is replaced; parameters created before the call keep what
// they copied.
void TnDMPowerParam::RegistrarDicionario(const QString& ANome, const TnEntradaDicionario& AEntrada) {
  Dicionario().insert(ANome.trimmed().toUpper(), AEntrada);
}

std::optional<TnEntradaDicionario> TnDMPowerParam::EntradaDicionario(const QString& ANome) {
  const auto it = Dicionario().constFind(ANome.trimmed().toUpper());
  if (it == Dicionario().cend()) return std::nullopt;
  return *it;
}

// The dialog's own method runs before the outside callback, so the callback sees whatever that
// method adjusted. Entering and leaving a parameter follow the same order.
void TnDMPowerParam::DoParamChange(TnParam& AParam) {
  npqPowerParamParamChange(AParam);
  if (OnParamChange) OnParamChange(AParam);
}

void TnDMPowerParam::DoParamEnter(TnParam& AParam) {
  npqPowerParamParamEnter(AParam);
  if (OnParamEnter) OnParamEnter(AParam);
}

void TnDMPowerParam::DoParamExit(TnParam& AParam) {
  npqPowerParamParamExit(AParam);
  if (OnParamExit) OnParamExit(AParam);
}

void TnDMPowerParam::Configurar() {
  if (FConfigurado) return;
  // Marked first: a set-up step that asks for the form must not configure again.
  FConfigurado = true;
  AntesConfigurar();
  DepoisConfigurar();
  ConfiguracaoConcluida();
}

// Returns the live form if there is one, in which case AParent is ignored; otherwise it builds and
// configures a new one.
TnFrmPowerParam* TnDMPowerParam::CriarForm(QWidget* AParent) {
  InFormsPowerParam* forms = InFormsPowerParam::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o diálogo '%1'.").arg(Caption()));
  // Comes before the check for an existing form, because a set-up step may itself ask for the
  // form; the check then finds that form instead of building a second.
  Configurar();
  if (TnFrmPowerParam* f = Form()) return f;
  FFechado = false;
  FForm->Form = forms->Criar(*this, AParent);  // owned by FForm (and by AParent, when given)
  // Set before the configuration steps, since Form() reports no form until this pointer is filled.
  FForm->Objeto = forms->Objeto(*FForm->Form);
  ConfigurarForm(*FForm->Form);
  // The configuration registered for the class runs after the dialog's own, so it has the last
  // word on the form.
  if (const TnConfiguracaoFormClasse::TnConfigurar daClasse = TnConfiguracaoFormClasse::Da(ClassName()))
    daClasse(*this, *FForm->Form);
  return FForm->Form;
}

QWidget* TnDMPowerParam::FormMenu(QWidget* AParent) {
  TnFrmPowerParam* f = CriarForm(AParent);
  // The factory needs no null check here: CriarForm has already thrown if there is none.
  return InFormsPowerParam::Instalado()->Janela(*f);
}

TnFrmPowerParam* TnDMPowerParam::Form() const { return FForm && FForm->Objeto ? FForm->Form : nullptr; }

// Deleting the object turns the guarded pointer null, so a second call, such as the one from the
// base destructor, does nothing.
void TnDMPowerParam::DestruirForm() {
  if (FForm && FForm->Objeto) delete FForm->Objeto.data();
}

std::unique_ptr<InProgresso> TnDMPowerParam::CriarProgressoForm() const {
  TnFrmPowerParam* f = Form();
  return f ? InFormsPowerParam::Instalado()->CriarProgresso(*f) : nullptr;
}

void TnDMPowerParam::SetTextoExplicativo(const QString& ATexto) {
  if (FTextoExplicativo == ATexto) return;
  FTextoExplicativo = ATexto;
  Avisar(nullptr, TnAlteracaoPowerParam::TextoExplicativo);
}

void TnDMPowerParam::SetCaption(const QString& ACaption) {
  if (FCaption == ACaption) return;
  FCaption = ACaption;
  Avisar(nullptr, TnAlteracaoPowerParam::CaptionDialogo);
}

// An unknown name throws from Param before any notice is sent.
void TnDMPowerParam::FocarParametro(const QString& ANome) { Avisar(&Param(ANome), TnAlteracaoPowerParam::Foco); }

void TnDMPowerParam::Fechar() {
  // Set before the notice so that its receiver already finds the dialog marked as closed;
  // CriarForm resets it when it builds a new form.
  FFechado = true;
  Avisar(nullptr, TnAlteracaoPowerParam::Fechar);
}

// Clears the results of the last run, checks parameters in the order they were added and stops at
// the first failure. ValidarDado runs only when all of them pass.
void TnDMPowerParam::Executar() {
  LimparMensagens();
  LimparArvoreMensagens();
  for (const auto& p : FParams) {
    // Only what the user can fill is required of him.
    if (!p->Visivel() || !p->Habilitado()) continue;
    if (p->Obrigatorio() && p->IsNull())
      throw EnParam(p->Nome(), QStringLiteral("O parâmetro '%1' é obrigatório.").arg(p->CaptionOuNome()));
    if (p->Tipo() == TnTipoParametro::LinkMulti && !p->IsNull()) {
      try {
        // Only the parsing matters: the column name is a dummy and the resulting filter is
        // discarded. A malformed list is thus reported here under the parameter's name, before any
        // query uses it.
        Nutilinclusao::FilterInterval(QStringLiteral("X"), p->GetAsString());
      } catch (const Exception& e) {
        throw EnParam(p->Nome(), QStringLiteral("Parâmetro '%1': %2").arg(p->CaptionOuNome(), e.Message()));
      }
    }
  }
  ValidarDado();
}

void TnDMPowerParam::SetActionGravar(bool AValor) {
  FActionGravar = AValor;
  Avisar(nullptr, TnAlteracaoPowerParam::Acoes);
}

void TnDMPowerParam::SetActionCancelar(bool AValor) {
  FActionCancelar = AValor;
  Avisar(nullptr, TnAlteracaoPowerParam::Acoes);
}

void TnDMPowerParam::SetTemAlteracao(bool AValor) {
  if (FTemAlteracao == AValor) return;
  FTemAlteracao = AValor;
  Avisar(nullptr, TnAlteracaoPowerParam::Acoes);
}

// An explicit setting in the definition wins over the rule below, in either direction.
bool TnParam::Trabalho() const {
  // a search or a filter is not work; a note, or a field of a window that writes what is typed, is
  return FTrabalho.value_or(FTipo == TnTipoParametro::Memo || FDono.GetPerguntarAoDescartar());
}

// Asks the user only when something would be lost: text just typed in the form, or unsaved work
// the dialog reports. True means the caller may go on.
bool TnDMPowerParam::PodeDescartar(bool ADigitado) const {
  if (!ADigitado && !TemTrabalhoNaoGravado()) return true;
  return Ndialogs::ConfirmarDescarte();
}

// Needs both the action enabled and a pending change; false means nothing was attempted.
// FTemAlteracao is not reset here, and only the message list is cleared, not the message tree.
bool TnDMPowerParam::Gravar() {
  if (!FActionGravar || !FTemAlteracao) return false;
  LimparMensagens();
  actGravarExecute();
  return true;
}

bool TnDMPowerParam::Cancelar() {
  if (!FActionCancelar) return false;
  actCancelarExecute();
  return true;
}

// Buttons are held by pointer, so the returned reference survives later additions.
TnToolButton& TnDMPowerParam::CriarToolButton(const QString& ACaption, const QString& AHint, const QString& AImagem,
                                              const QString& AAtalho, std::function<void()> AAcao) {
  FToolButtons.push_back(std::make_unique<TnToolButton>(*this, ACaption, AHint, AImagem, AAtalho, std::move(AAcao)));
  Avisar(nullptr, TnAlteracaoPowerParam::ToolButtons);
  return *FToolButtons.back();
}

// Finds the first button by its current caption, so a button renamed with SetCaption is no longer
// found under the old one.
TnToolButton* TnDMPowerParam::ToolButton(const QString& ACaption) const {
  for (const auto& b : FToolButtons)
    if (b->Caption().compare(ACaption, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

void TnDMPowerParam::Msg(TnTipoMensagem ATipo, const QString& ATexto) {
  FMensagens.push_back(TnMensagem{ATipo, ATexto});
  Avisar(nullptr, TnAlteracaoPowerParam::Mensagens);
}

void TnDMPowerParam::LimparMensagens() {
  if (FMensagens.empty()) return;
  FMensagens.clear();
  Avisar(nullptr, TnAlteracaoPowerParam::Mensagens);
}

void TnDMPowerParam::SetMsgExibir(bool AValor) {
  FMsgExibir = AValor;
  Avisar(nullptr, TnAlteracaoPowerParam::Mensagens);
}

// Without a parent the node becomes a root; otherwise the parent owns it. The returned pointer can
// serve as parent for further nodes, but only until LimparArvoreMensagens, which Executar calls at
// its start.
TnNoMensagem* TnDMPowerParam::MsgTree(TnTipoMensagem ATipo, const QString& ATexto, TnNoMensagem* APai) {
  auto no = std::make_unique<TnNoMensagem>();
  no->Tipo = ATipo;
  no->Texto = ATexto;
  no->Pai = APai;
  // Taken before the move below, which leaves the owning pointer empty.
  TnNoMensagem* r = no.get();
  (APai ? APai->Filhos : FArvore).push_back(std::move(no));
  Avisar(nullptr, TnAlteracaoPowerParam::ArvoreMensagens);
  return r;
}

void TnDMPowerParam::LimparArvoreMensagens() {
  if (FArvore.empty()) return;
  FArvore.clear();
  Avisar(nullptr, TnAlteracaoPowerParam::ArvoreMensagens);
}

void TnDMPowerParam::SetMsgTreeExibir(bool AValor) {
  FMsgTreeExibir = AValor;
  Avisar(nullptr, TnAlteracaoPowerParam::ArvoreMensagens);
}

// Lets the user pick a value and stores it through SetAsString, so it is converted and announced
// like a typed one. False means that no value was chosen or that no look-up service exists; the
// parameter is then unchanged.
bool TnDMPowerParam::PesquisarLookUp(TnParam& AParam) {
  const QString dicionario = AParam.Dicionario().trimmed().toUpper();
  if (dicionario == QStringLiteral("DICDIRETORIO") || dicionario == QStringLiteral("DICARQUIVOABRIR")) {
    const QString atual = AParam.GetAsString().trimmed();
    const QString escolha = dicionario == QStringLiteral("DICDIRETORIO")
                                ? Ndialogs::nSelecionarPasta(AParam.CaptionOuNome(), atual)
                                : Ndialogs::nAbrirArquivo(AParam.CaptionOuNome(), {}, atual);
    if (escolha.isEmpty()) return false;
    AParam.SetAsString(escolha);
    return true;
  }
  // The dialog's own handler takes precedence over the service shared by all dialogs.
  const TnLookUp& servico = OnLookUp ? OnLookUp : ServicoLookUp();
  if (!servico) return false;
  const QString filtro = AParam.FiltroLookUp();
  // Passed in as the current value and replaced by the service with the chosen one; it is stored
  // only when the service returns true.
  QString valor = AParam.GetAsString();
  if (!servico(AParam, filtro, valor)) return false;
  AParam.SetAsString(valor);
  return true;
}

void TnDMPowerParam::DefinirServicoLookUp(TnLookUp AServico) { ServicoLookUp() = std::move(AServico); }

// Reports the shared service alone; a dialog with its own OnLookUp can search even when this is
// false.
bool TnDMPowerParam::TemServicoLookUp() { return static_cast<bool>(ServicoLookUp()); }

// ---- TnDMPowerParamTab -----------------------------------------------------------------------------------------

int TnDMPowerParamTab::CriarTab(const QString& ACaption) {
  // The size after the addition is the new tab's index, because page 0 is the parameters page that
  // Tabs() puts first: the first tab created gets 1.
  FTabs << ACaption;
  Avisar(nullptr, TnAlteracaoPowerParam::Tabs);
  return static_cast<int>(FTabs.size());
}

QStringList TnDMPowerParamTab::Tabs() const { return QStringList{FCaptionParametros} + FTabs; }

void TnDMPowerParamTab::SetTabAtual(int AIndice) {
  // The upper bound is included for the same reason: with 2 created tabs, indexes 0 to 2 are
  // valid.
  if (AIndice < 0 || AIndice > FTabs.size())
    throw Exception(QStringLiteral("Página %1 inexistente no diálogo.").arg(AIndice));
  if (FTabAtual == AIndice) return;
  // Stored before the notice and the handlers, so a call back with the same index returns at once
  // instead of looping.
  FTabAtual = AIndice;
  Avisar(nullptr, TnAlteracaoPowerParam::TabAtual);
  MudouTab(AIndice);
  if (OnMudarTab) OnMudarTab(AIndice);
}

QWidget* TnDMPowerParamTab::PaginaTab(int AIndice) const {
  TnFrmPowerParam* f = Form();
  return f ? InFormsPowerParam::Instalado()->PaginaTab(*f, AIndice) : nullptr;
}

// ---- TnDMPowerParamcxGrid --------------------------------------------------------------------------------------

TnDMPowerParamcxGrid::TnDMPowerParamcxGrid() = default;

// Members of this class are destroyed before the base destructor runs, so leaving the form to the
// base would destroy FGerente while the form still used it.
TnDMPowerParamcxGrid::~TnDMPowerParamcxGrid() {
  DestruirForm();  // its grid widget shows the manager: it goes first
}

// Created on first request, so a data set or model can be assigned before any form exists. This
// object keeps ownership of the returned manager.
TnGerentecxGrid* TnDMPowerParamcxGrid::GetGerenteGrid() {
  if (!FGerente) FGerente = std::make_unique<TnGerentecxGrid>();
  return FGerente.get();
}

void TnDMPowerParamcxGrid::SetDataSetGrid(TnClientDataSet* ADataSet) { GetGerenteGrid()->SetDataSet(ADataSet); }

void TnDMPowerParamcxGrid::SetModeloGrid(QAbstractItemModel* AModelo) { GetGerenteGrid()->SetModelo(AModelo); }
