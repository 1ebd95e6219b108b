#pragma once
// JSON documents of the portal and the help desk, over nlohmann's ordered_json: the portal compares documents as
// text, so members keep the order they were written in. Code that builds or walks a document includes
// <nlohmann/json.hpp> itself; this header only names the type.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Njson {

using TnJson = nlohmann::ordered_json;

// Text <-> the UTF-8 that nlohmann keeps in its strings.
std::string ParaUtf8(const QString& ATexto);
QString DeUtf8(const std::string& ATexto);

// Parses a document. Malformed or empty text raises Exception("JSON inválido: ...").
TnJson Parse(const QString& ATexto);
TnJson ParseUtf8(const QByteArray& ATexto);

// The value at a "/"-separated path ("Call/Subject", "items/0/Id"): each step is a member name of an object or an
// index of an array; empty steps are skipped, an empty path is the document itself. nullptr when a step is missing.
const TnJson* Localizar(const TnJson& ADoc, const QString& ACaminho);

// A value as text: strings as they are, numbers and yes/no as JSON writes them, null as empty, objects and arrays
// as compact JSON.
QString ValorParaTexto(const TnJson& AValor);

// The text at a path, trimmed. A missing step, a JSON null and the text "null" all read as empty.
QString LerCaminho(const TnJson& ADoc, const QString& ACaminho);
// Typed reads: ADefault when the value is empty (as LerCaminho sees it) or does not convert. Integers and
// decimals accept JSON numbers and numeric strings ("12", "1.5"); yes/no accepts true/false (any case), 1/0.
qint64 LerInt64(const TnJson& ADoc, const QString& ACaminho, qint64 ADefault = 0);
bool LerBool(const TnJson& ADoc, const QString& ACaminho, bool ADefault = false);
double LerDouble(const TnJson& ADoc, const QString& ACaminho, double ADefault = 0.0);

// Sets the value at a path, creating the objects on the way. A step into an array must be an existing index or
// the array's size (appends); a step through a value that is neither object nor null raises an Exception.
// A new member goes to the end of its object; an existing one keeps its place.
void DefinirCaminho(TnJson& ADoc, const QString& ACaminho, const TnJson& AValor);
// Typed setters, named apart so that a literal never lands on the wrong overload (const char* -> bool).
void DefinirTexto(TnJson& ADoc, const QString& ACaminho, const QString& AValor);
void DefinirInt64(TnJson& ADoc, const QString& ACaminho, qint64 AValor);
void DefinirBool(TnJson& ADoc, const QString& ACaminho, bool AValor);
void DefinirDouble(TnJson& ADoc, const QString& ACaminho, double AValor);

// Compact text, no blanks. AEscaparNaoAscii writes every non-ASCII character as \uXXXX (surrogate pairs beyond
// the BMP); otherwise the text stays raw UTF-8.
QString Escrever(const TnJson& ADoc, bool AEscaparNaoAscii = false);
std::string EscreverUtf8(const TnJson& ADoc, bool AEscaparNaoAscii = false);

}  // namespace Njson
