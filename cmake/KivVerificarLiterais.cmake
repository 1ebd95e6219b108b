# The check of how the source writes text, run by the build before a part compiles (KivCamadas.cmake):
#   cmake -DLISTA=<file listing the files> [-DRAIZ=<source root>] [-DCARIMBO=<stamp written when all is well>]
#         -P KivVerificarLiterais.cmake
# A string literal made text is QStringLiteral("..."), whatever it holds, and a character is u'x' (README, "Layers").
# Refused, outside comments and outside the text of literals:
#   - QLatin1String, QLatin1StringView and QLatin1Char in any use: a literal is QStringLiteral("..."), a character
#     u'x', a const char* that is no literal (an entry of a table, a parameter) Latin1(x) or Utf8(x)
#     (core/Nutiltexto_U.h);
#   - QString::fromLatin1, fromUtf8 or fromLocal8Bit of a literal, QString("..."), and Latin1 or Utf8 of a literal;
#   - a literal with an encoding prefix (u"...", u8"...", U"...", L"...") and the user-defined literals "..."_L1,
#     "..."_s, "..."_qs;
#   - a character (u'x', 'x') as the last argument of arg(): there it is no fill character but a number
#     (arg(1, 4, 10, u'0') calls arg(double, int, char, int)); the fill is QChar(u'0');
#   - in QStringLiteral, a byte escape above ASCII ("\xC3\xA9", "\303\251"): there each is one character, so UTF-8
#     spelt byte by byte is read wrong; the character is written as it is, or as \u00e9 / \U0001F600.
# A bare "..." stays where the code takes a C string or bytes, and where a text parameter or member takes it as it
# stands. Each fault is printed as "<file>:<line>: <text>: <why>"; any fault fails the run.
cmake_minimum_required(VERSION 3.25)

if(NOT LISTA OR NOT EXISTS "${LISTA}")
  message(FATAL_ERROR "literals: the list of files to check (LISTA) is missing")
endif()
file(STRINGS "${LISTA}" arquivos)

# What a file must hold to be looked at closely (most files hold none of it).
set(fim "[ \t\r\n]*")
string(CONCAT suspeito "QLatin1|(QString${fim}(::${fim}from[A-Za-z0-9]+${fim})?|Latin1|Utf8)\\(${fim}[uUL8R]*\""
       "|(^|[^A-Za-z0-9_])(u8|u|U|L)R?\"|\"_(L1|s|qs)([^A-Za-z0-9_]|$)"
       "|\\\\(x[89A-Fa-f][0-9A-Fa-f]|[23][0-7][0-7])|\\.arg${fim}\\([^;]*,${fim}[uUL8]*'")

# The faults, on the code of a line whose comments are gone and whose literals are emptied (u"abc" is u"",
# 'x' is '', and one holding a byte escape above ASCII ""~): each regular expression, then "|" and its reason.
set(espaco "[ \t]*")
set(literal "(u8|u|U|L)?R?\"\"~?")
set(antes "(^|[^A-Za-z0-9_])")
set(comoTexto "a literal made text is QStringLiteral(\"...\")")
set(regras
    "${antes}QLatin1(String|StringView|Char)([^A-Za-z0-9_]|$)|QLatin1String is not written: a literal is \
QStringLiteral(\"...\"), a character u'x', a const char* Latin1(x) or Utf8(x) (core/Nutiltexto_U.h)"
    "${antes}QString${espaco}::${espaco}from(Latin1|Utf8|Local8Bit)${espaco}\\(${espaco}${literal}|${comoTexto}"
    "(^|[^A-Za-z0-9_:])QString${espaco}\\(${espaco}${literal}|${comoTexto}"
    "(^|[^A-Za-z0-9_.>])(Latin1|Utf8)${espaco}\\(${espaco}${literal}|Latin1 and Utf8 are for a const char* that is \
no literal: ${comoTexto}"
    "${antes}(u8|u|U|L)R?\"\"|a literal has no encoding prefix: ${comoTexto}"
    "\"\"~?_(L1|s|qs)([^A-Za-z0-9_]|$)|${comoTexto}"
    "\\.arg${espaco}\\(([^()]|\\([^()]*\\))*,${espaco}(u8|u|U|L)?''${espaco}\\)|a character as arg()'s fill is taken \
for a number: write QChar(u'x')"
    "${antes}QStringLiteral${espaco}\\(${espaco}(\"\"~?${espaco})*\"\"~|in QStringLiteral a byte escape is one \
character, not a byte of UTF-8: write the character itself, or \\u00e9, \\U0001F600")

# Masks one line: drops its comments and empties its literals, carrying an open block comment or raw string to the
# next line (EM: "" or "comentario" or "cru:<delimiter>").
function(mascarar_linha linha em saida_linha saida_em)
  set(r "")
  set(resto "${linha}")
  while(TRUE)
    if(em)
      # inside a block comment or a raw string: up to its end, which may be on a later line
      if(em MATCHES "^cru:(.*)$")
        set(fecha ")${CMAKE_MATCH_1}\"")
      else()
        set(fecha "*/")
      endif()
      string(FIND "${resto}" "${fecha}" p)
      if(p LESS 0)
        set(resto "")
        break()
      endif()
      string(LENGTH "${fecha}" n)
      math(EXPR p "${p} + ${n}")
      string(SUBSTRING "${resto}" ${p} -1 resto)
      if(em MATCHES "^cru:")
        string(APPEND r "\"\"")
      endif()
      set(em "")
    endif()
    # the first place where a comment or a literal starts
    if(NOT resto MATCHES "^([^\"'/]|/[^/*\"']|/$)*")
      break()
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" p)
    string(SUBSTRING "${resto}" 0 ${p} antes)
    string(SUBSTRING "${resto}" ${p} -1 resto)
    string(APPEND r "${antes}")
    if(resto STREQUAL "")
      break()
    endif()
    if(resto MATCHES "^//")
      set(resto "")
      break()
    elseif(resto MATCHES "^/\\*")
      string(SUBSTRING "${resto}" 2 -1 resto)
      set(em "comentario")
    elseif(resto MATCHES "^\"" AND antes MATCHES "R$" AND resto MATCHES "^\"([^()\\\\ ]*)\\(")
      # a raw string: up to )<delimiter>"
      set(delim "${CMAKE_MATCH_1}")
      string(LENGTH "\"${delim}(" n)
      string(SUBSTRING "${resto}" ${n} -1 resto)
      set(em "cru:${delim}")
    elseif(resto MATCHES "^\"(([^\"\\\\]|\\\\.)*)\"?")
      string(LENGTH "${CMAKE_MATCH_0}" n)
      set(dentro "${CMAKE_MATCH_1}")
      string(SUBSTRING "${resto}" ${n} -1 resto)
      string(APPEND r "\"\"")
      # a byte escape above ASCII (UTF-8 spelt byte by byte) leaves a mark: "" becomes ""~
      string(REPLACE "\\\\" "" dentro "${dentro}")
      if(dentro MATCHES "\\\\(x[89A-Fa-f][0-9A-Fa-f]|[23][0-7][0-7])")
        string(APPEND r "~")
      endif()
    elseif(resto MATCHES "^'" AND antes MATCHES "[0-9A-Fa-f]$" AND NOT antes MATCHES "(^|[^A-Za-z0-9_])(u8|u|U|L)$")
      # a digit separator (1'000)
      string(SUBSTRING "${resto}" 1 -1 resto)
      string(APPEND r "'")
    elseif(resto MATCHES "^'(([^'\\\\]|\\\\.)*)'?")
      string(LENGTH "${CMAKE_MATCH_0}" n)
      string(SUBSTRING "${resto}" ${n} -1 resto)
      string(APPEND r "''")
    else()
      # a lone quote cannot happen in code that compiles
      string(SUBSTRING "${resto}" 1 -1 resto)
    endif()
  endwhile()
  set(${saida_linha} "${r}" PARENT_SCOPE)
  set(${saida_em} "${em}" PARENT_SCOPE)
endfunction()

set(faltas "")
set(nFaltas 0)
foreach(arquivo IN LISTS arquivos)
  if(NOT EXISTS "${arquivo}")
    continue()
  endif()
  file(READ "${arquivo}" conteudo)
  if(NOT conteudo MATCHES "${suspeito}")
    continue()
  endif()
  set(nome "${arquivo}")
  if(RAIZ)
    file(RELATIVE_PATH nome "${RAIZ}" "${arquivo}")
  endif()
  # line by line (a ";" of the code must not split the list); a literal on the line after its "(" is joined to it
  string(REPLACE "\\" "<KIV-BARRA>" conteudo "${conteudo}")
  string(REPLACE ";" "<KIV-PONTOEVIRGULA>" conteudo "${conteudo}")
  string(REPLACE "[" "<KIV-ABRE>" conteudo "${conteudo}")
  string(REPLACE "]" "<KIV-FECHA>" conteudo "${conteudo}")
  string(REPLACE "\n" ";" linhas "${conteudo}")
  set(em "")
  set(numero 0)
  set(anterior "")
  set(numeroAnterior 0)
  foreach(linha IN LISTS linhas)
    math(EXPR numero "${numero} + 1")
    string(REPLACE "<KIV-BARRA>" "\\" linha "${linha}")
    string(REPLACE "<KIV-PONTOEVIRGULA>" ";" linha "${linha}")
    string(REPLACE "<KIV-ABRE>" "[" linha "${linha}")
    string(REPLACE "<KIV-FECHA>" "]" linha "${linha}")
    mascarar_linha("${linha}" "${em}" codigo em)
    string(REPLACE ";" "," codigo "${codigo}")
    # a call left open at the end of the line goes on with the next one
    set(juntas "${anterior} ${codigo}")
    foreach(regra IN LISTS regras)
      string(FIND "${regra}" "|" corte REVERSE)
      string(SUBSTRING "${regra}" 0 ${corte} expressao)
      math(EXPR corte "${corte} + 1")
      string(SUBSTRING "${regra}" ${corte} -1 motivo)
      if(codigo MATCHES "${expressao}")
        string(STRIP "${linha}" texto)
        string(APPEND faltas "\n  ${nome}:${numero}: ${texto}: ${motivo}")
        math(EXPR nFaltas "${nFaltas} + 1")
        break()
      elseif(anterior AND juntas MATCHES "${expressao}")
        string(APPEND faltas "\n  ${nome}:${numeroAnterior}: ${anteriorTexto}: ${motivo}")
        math(EXPR nFaltas "${nFaltas} + 1")
        break()
      endif()
    endforeach()
    if(codigo MATCHES "\\([ \t]*$")
      set(anterior "${codigo}")
      set(numeroAnterior ${numero})
      string(STRIP "${linha}" anteriorTexto)
    else()
      set(anterior "")
    endif()
  endforeach()
endforeach()

if(nFaltas GREATER 0)
  message(FATAL_ERROR "literals: ${nFaltas} literal(s) written another way; text from a literal is "
                      "QStringLiteral(\"...\") (README, \"Layers\"):${faltas}")
endif()
if(CARIMBO)
  file(WRITE "${CARIMBO}" "ok\n")
endif()
