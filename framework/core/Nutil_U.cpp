#include "core/Nutil_U.h"

#include "core/nException_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QCoreApplication>

#include <ctime>

namespace {

// With TZ unset, the C library looks at /etc/localtime again (a stat call) on every local-time conversion, and every
// QDateTime in local time makes one: loading the agenda or moving thousands of occurrences spent a sixth of its time
// there. Naming the same file once keeps the machine's zone and lets the library read it once per process.
struct TnFusoHorarioLocal {
  TnFusoHorarioLocal() {
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
  }
} const kFusoHorarioLocal;

}  // namespace

namespace Nutil {

QString Add(const QString& AText, const QString& AItem, const QString& ASeparator, bool AIgnorarVazio) {
  if (AIgnorarVazio && AItem.isEmpty()) return AText;
  if (AText.isEmpty()) return AItem;
  return AText + ASeparator + AItem;
}

QStringList StrToStrArray(const QString& AText, const QString& ASeparator) {
  if (AText.isEmpty()) return {};
  return AText.split(ASeparator);
}

int VarToIntDef(const QVariant& AValue, int ADefault) {
  if (!AValue.isValid() || AValue.isNull()) return ADefault;
  bool ok = false;
  const int v = AValue.toString().trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

qint64 VarToInt64Def(const QVariant& AValue, qint64 ADefault) {
  if (!AValue.isValid() || AValue.isNull()) return ADefault;
  bool ok = false;
  const qint64 v = AValue.toString().trimmed().toLongLong(&ok);
  return ok ? v : ADefault;
}

QString VarToStr(const QVariant& AValue) {
  if (!AValue.isValid() || AValue.isNull()) return {};
  return AValue.toString();
}

QString LimparStrToInscricaoFederal(const QString& AText) {
  QString r;
  for (const QChar c : AText)
    if (c >= u'0' && c <= u'9') r += c;
  return r;
}

QString Citar(const QString& AValor, int AMaximo) {
  QString r;
  r.reserve(qMin<qsizetype>(AValor.size(), AMaximo) + 1);
  qsizetype i = 0;
  while (i < AValor.size()) {
    const QChar c = AValor.at(i);
    // a character outside the basic plane is two units: whole or not at all
    const bool par = c.isHighSurrogate() && i + 1 < AValor.size() && AValor.at(i + 1).isLowSurrogate();
    if (r.size() + (par ? 2 : 1) > AMaximo) break;
    if (par) {
      r += c;
      r += AValor.at(i + 1);
      i += 2;
      continue;
    }
    switch (c.category()) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph: r += u' '; break;
      default: r += c;
    }
    ++i;
  }
  if (i < AValor.size()) r += QChar(0x2026);
  return r;
}

int LimparStrToInteger(const QString& AText) {
  bool ok = false;
  const int r = LimparStrToInscricaoFederal(AText).toInt(&ok);
  if (!ok) throw Exception(QStringLiteral("'%1' não é um número inteiro válido.").arg(Citar(AText)));
  return r;
}

namespace {
QMutex gMutex;
std::function<QDateTime()> gRelogio;
QString gPastaPrograma, gPastaConfig, gPastaDados;

QString PastaDe(const QString& AOverride, const char* AEnv, QStandardPaths::StandardLocation ALocal) {
  QString pasta = AOverride;
  if (pasta.isEmpty()) pasta = qEnvironmentVariable(AEnv);
  if (pasta.isEmpty()) {
    pasta = QStandardPaths::writableLocation(ALocal);
    if (pasta.isEmpty()) pasta = QDir::homePath() + QStringLiteral("/.kiv");
  }
  QDir().mkpath(pasta);
  return pasta;
}

void AppendLine(const QString& AArquivo, const QString& ALinha) {
  QMutexLocker lock(&gMutex);
  QFile f(AArquivo);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;  // a log must never break the job that writes it
  QTextStream s(&f);
  s << ALinha << '\n';
}

QString Carimbo() { return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")); }

// Several programs may write one log (the embedded database's folder is shared by every start): the process id
// tells their lines apart.
QString CarimboProcesso() { return Carimbo() + u' ' + QString::number(QCoreApplication::applicationPid()); }
}  // namespace

QDateTime Now() {
  if (gRelogio) return gRelogio();
  return QDateTime::currentDateTime();
}

QDate DataAtual() { return Now().date(); }

void FixarRelogio(const QDateTime& AAgora) {
  if (!AAgora.isValid()) {
    gRelogio = nullptr;
    return;
  }
  gRelogio = [AAgora] { return AAgora; };
}

void DefinirRelogio(std::function<QDateTime()> ARelogio) { gRelogio = std::move(ARelogio); }

std::function<QDateTime()> Relogio() { return gRelogio; }

QString PastaPrograma() {
  if (!gPastaPrograma.isEmpty()) return gPastaPrograma;
  const QString env = qEnvironmentVariable("KIV_PROGRAM_DIR");
  if (!env.isEmpty()) return env;
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

QString PastaConfiguracao() { return PastaDe(gPastaConfig, "KIV_CONFIG_DIR", QStandardPaths::AppConfigLocation); }
QString PastaDados() { return PastaDe(gPastaDados, "KIV_DATA_DIR", QStandardPaths::AppDataLocation); }
void DefinirPastaPrograma(const QString& APasta) { gPastaPrograma = APasta; }
void DefinirPastaConfiguracao(const QString& APasta) { gPastaConfig = APasta; }
void DefinirPastaDados(const QString& APasta) { gPastaDados = APasta; }

bool ExisteArquivoPrograma(const QString& ANome) { return QFileInfo::exists(PastaPrograma() + '/' + ANome); }
bool EhUsoInterno() { return ExisteArquivoPrograma(QStringLiteral("prev")); }

QString ArquivoLog() { return PastaDados() + QStringLiteral("/nKiv.log"); }

void WriteLog(const QString& ASender, const QString& AText, int ANivel, const QString& AArquivo) {
  Q_UNUSED(ANivel);
  const QString arquivo = AArquivo.isEmpty() ? ArquivoLog() : AArquivo;
  QString linha = CarimboProcesso();
  if (!ASender.isEmpty()) linha += QStringLiteral(" [") + ASender + ']';
  AppendLine(arquivo, linha + ' ' + OcultarSegredos(AText));
}

QString ArquivoTrace(const QString& ANome) {
  QFile marcador(PastaPrograma() + QStringLiteral("/logar_") + ANome);
  if (!marcador.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString caminho = QString::fromUtf8(marcador.readLine()).trimmed();
  if (!caminho.isEmpty()) return caminho;
  return PastaDados() + '/' + ANome + QStringLiteral(".log");
}

bool TraceAtivo(const QString& ANome) { return ExisteArquivoPrograma(QStringLiteral("logar_") + ANome); }

void LogarTrace(const QString& ANome, const QString& ALinha) {
  const QString arquivo = ArquivoTrace(ANome);
  if (arquivo.isEmpty()) return;
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  AppendLine(arquivo, Carimbo() + ' ' + OcultarSegredos(ALinha));
}

QString OcultarSegredos(const QString& AText) {
  // A key naming a secret, as a word of its own (not the end of "fe_sendauth"), then "=" or ":" and the value. Only
  // the value goes: its quotes, the key and a "Bearer" before a token stay, and so does the rest of the text.
  static const QRegularExpression re(
      QStringLiteral(R"re((?<![A-Za-z0-9])((?:password|passwd|senha|pwd|chave|secret|token|api_?key|access_?key|key|)re"
                     R"re(auth|authorization)[A-Za-z_]*["']?\s*[=:]\s*(?:(?:Bearer|Basic)\s+)?))re"
                     R"re((?:"([^"]*)"|'([^']*)'|([^\s;&"',}]+)))re"),
      QRegularExpression::CaseInsensitiveOption);
  QString r;
  qsizetype inicio = 0;
  for (auto it = re.globalMatch(AText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    r += QStringView(AText).mid(inicio, m.capturedStart() - inicio);
    r += m.captured(1);
    if (m.capturedStart(2) >= 0) r += QStringLiteral("\"***\"");
    else if (m.capturedStart(3) >= 0) r += QStringLiteral("'***'");
    else r += QStringLiteral("***");
    inicio = m.capturedEnd();
  }
  r += QStringView(AText).mid(inicio);
  return r;
}

}  // namespace Nutil
