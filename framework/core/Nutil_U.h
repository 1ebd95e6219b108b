#pragma once
// Text, lists, dates, the clock, folders, the log and the opt-in traces.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace Nutil {

// Appends AItem to AText, with ASeparator only between items. With AIgnorarVazio an empty item is skipped.
QString Add(const QString& AText, const QString& AItem, const QString& ASeparator, bool AIgnorarVazio = false);
// Splits on ASeparator; an empty text gives an empty list. Items are kept as they are (not trimmed).
QStringList StrToStrArray(const QString& AText, const QString& ASeparator = QStringLiteral(";"));
// The value as an integer, or ADefault when it is null, empty or not a number.
int VarToIntDef(const QVariant& AValue, int ADefault);
qint64 VarToInt64Def(const QVariant& AValue, qint64 ADefault);
QString VarToStr(const QVariant& AValue);
// The digits of a text, in order ("12.345.678/0001-90" gives "12345678000190"); a federal registration as the
// suite compares it.
QString LimparStrToInscricaoFederal(const QString& AText);
// The digits of a text as an integer ("00012" and "12" give 12); a text without digits, or with more than an
// integer holds, raises Exception naming the text.
int LimparStrToInteger(const QString& AText);

// The clock. Tests fix it; everything that asks for "now" or "today" goes through here.
QDateTime Now();
QDate DataAtual();
void FixarRelogio(const QDateTime& AAgora);  // an invalid value returns to the system clock
void DefinirRelogio(std::function<QDateTime()> ARelogio);
// The clock set now (empty: the system's), to put back after a job that ran on a clock of its own.
std::function<QDateTime()> Relogio();

// Folders. The program folder holds the switch files; configuration and data live in the user's folders.
// Each can be overridden (tests, portable installs): by the setter or by KIV_PROGRAM_DIR, KIV_CONFIG_DIR, KIV_DATA_DIR.
QString PastaPrograma();
QString PastaConfiguracao();
QString PastaDados();
void DefinirPastaPrograma(const QString& APasta);
void DefinirPastaConfiguracao(const QString& APasta);
void DefinirPastaDados(const QString& APasta);
// True when a file of that name lies in the program folder.
bool ExisteArquivoPrograma(const QString& ANome);
// Internal-use installation: the marker "prev" beside the program.
bool EhUsoInterno();
// A cloud installation of the suite (setting suite/nuvem of kiv.ini, "1"; off by default): some catalogue views
// leave out what only a desktop installation keeps.
bool EhCloud();

// The framework's log: one line per call, "dd/MM/yyyy HH:mm:ss.zzz <process id> [sender] text", in
// <data folder>/nKiv.log.
void WriteLog(const QString& ASender, const QString& AText, int ANivel = -1, const QString& AArquivo = {});
QString ArquivoLog();

// Opt-in traces: a file "logar_" + name beside the program switches the trace on; its first line is the path of
// the trace's log file (empty: "<name>.log" in the data folder). Each line written begins with date and time.
bool TraceAtivo(const QString& ANome);
QString ArquivoTrace(const QString& ANome);
void LogarTrace(const QString& ANome, const QString& ALinha);

// Hides the value of anything that looks like a secret before a text reaches a log (password=..., chave=..., keys in
// URLs, "Authorization: Bearer ..."), leaving the rest of the text as it was.
QString OcultarSegredos(const QString& AText);

}  // namespace Nutil
