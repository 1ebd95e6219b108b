# The check of the layers, as CTest runs it (tests/CMakeLists.txt):
#   cmake -DCASO=inclusoes|impressao|literais|build -DFONTES=<source root> -DPASTA=<scratch folder>
#         [-DGERADOR=<generator>] [-DCOMPILADOR=<C++ compiler>] [-DQt6_DIR=<dir>] -P test_camadas.cmake
# "inclusoes": the checker over a table of includes, in a data part and in a ui part.
# "impressao": Qt Print Support's dialogs, and the other Qt modules made of widgets, in every spelling, with the
# widget headers the build lists from the Qt installed here: refused in a data part, taken in a ui part.
# "literais": the check of literals over a table of lines: a literal made text another way than QStringLiteral("...")
# is refused, naming the file and the line; the same words in a comment or inside a literal's text are not.
# "build": a small project whose data folder is built with kiv_modulo, and a test program checked as the tests are;
# a widget header or a "../" include in the unit, or a "../" include in the test, fails the build, naming the file,
# and taking it out builds again; so does a literal written another way in the unit, named with its line.
cmake_minimum_required(VERSION 3.25)

set(falhas "")
macro(falhar texto)
  list(APPEND falhas "${texto}")
endmacro()

file(REMOVE_RECURSE "${PASTA}")
file(MAKE_DIRECTORY "${PASTA}")

if(CASO STREQUAL "inclusoes")
  # the widget headers, as the build lists them
  file(WRITE "${PASTA}/proibidos.txt" "QWidget\nQDialog\nqwidget.h\nQChartView\n")
  # include line | in a ui part? | refused?
  set(casos
      "#include <QtWidgets/QWidget>|0|1"
      "#include <QtWidgets>|0|1"
      "#include <QDialog>|0|1"
      "#  include <qwidget.h>|0|1"
      "#include <QtCharts/QChart>|0|1"
      "#include \"../model/nKivModels_U.h\"|0|1"
      "#include \"agenda/../model/nKivModels_U.h\"|0|1"
      "#include \"ui/nFrmPowerParam_U.h\"|0|1"
      "#include \"agenda/ui/nKivFrmAgenda_U.h\"|0|1"
      "#include <QAction>|0|0"
      "#include <QtGui/QColor>|0|0"
      "#include \"model/nKivModels_U.h\"|0|0"
      "#include \"app/nDMPowerParam_U.h\"|0|0"
      "#include \"agenda/nKivGuia_U.h\"|0|0"
      "#include <QWidget>|1|0"
      "#include \"ui/nFrmPowerParam_U.h\"|1|0"
      "#include \"../model/nKivModels_U.h\"|1|1")
  set(n 0)
  foreach(caso IN LISTS casos)
    string(REPLACE "|" ";" partes "${caso}")
    list(GET partes 0 linha)
    list(GET partes 1 ui)
    list(GET partes 2 recusa)
    math(EXPR n "${n} + 1")
    set(arquivo "${PASTA}/pasta/unidade${n}_U.cpp")
    file(WRITE "${arquivo}" "// unit ${n}\n${linha}\n\nint f${n}() { return ${n}; }\n")
    file(WRITE "${PASTA}/lista${n}.txt" "${arquivo}\n")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -DLISTA=${PASTA}/lista${n}.txt -DPROIBIDOS=${PASTA}/proibidos.txt -DRAIZ=${PASTA}
              -DUI=${ui} -P ${FONTES}/cmake/KivVerificarInclusoes.cmake
      RESULT_VARIABLE rc OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
    if(recusa)
      if(rc EQUAL 0)
        falhar("accepted, should refuse (ui=${ui}): ${linha}")
      elseif(NOT saida MATCHES "pasta/unidade${n}_U.cpp")
        falhar("refused without naming the file (ui=${ui}): ${linha}\n${saida}")
      endif()
    elseif(NOT rc EQUAL 0)
      falhar("refused, should accept (ui=${ui}): ${linha}\n${saida}")
    endif()
  endforeach()

elseif(CASO STREQUAL "impressao")
  # the list as the build writes it, from this machine's Qt
  file(WRITE "${PASTA}/projeto/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(proibidos LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Core)
include(${FONTES}/cmake/KivCamadas.cmake)
")
  set(opcoes -S "${PASTA}/projeto" -B "${PASTA}/projeto/build")
  if(Qt6_DIR)
    list(APPEND opcoes "-DQt6_DIR=${Qt6_DIR}")
  endif()
  if(COMPILADOR)
    list(APPEND opcoes "-DCMAKE_CXX_COMPILER=${COMPILADOR}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${opcoes} RESULT_VARIABLE rc OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
  set(proibidos "${PASTA}/projeto/build/camadas/proibidos.txt")
  if(NOT rc EQUAL 0 OR NOT EXISTS "${proibidos}")
    message(FATAL_ERROR "the list of widget headers was not written:\n${saida}")
  endif()
  file(STRINGS "${proibidos}" nomes)
  foreach(nome QPrintDialog QPrintPreviewDialog QPrintPreviewWidget QPageSetupDialog qprintdialog.h QWidget QDialog)
    if(NOT nome IN_LIST nomes)
      falhar("the widget headers listed miss ${nome}")
    endif()
  endforeach()
  foreach(nome QPrinter QAction QPdfWriter)
    if(nome IN_LIST nomes)
      falhar("the widget headers listed take ${nome}, which is no widget")
    endif()
  endforeach()
  # include line | in a ui part? | refused?
  set(casos
      "#include <QtPrintSupport/QPrintDialog>|0|1"
      "#include <QPrintDialog>|0|1"
      "#include <qprintdialog.h>|0|1"
      "#include <QtPrintSupport/qprintpreviewdialog.h>|0|1"
      "#include <QtPrintSupport>|0|1"
      "#include <QtOpenGLWidgets/QOpenGLWidget>|0|1"
      "#include <QtSvgWidgets>|0|1"
      "#include <QtWidgets/QDialog>|0|1"
      "#include <QtPrintSupport/QPrinter>|0|0"
      "#include <QPrinter>|0|0"
      "#include <QtGui/QPdfWriter>|0|0"
      "#include <QtPrintSupport/QPrintDialog>|1|0"
      "#include <QPrintPreviewDialog>|1|0")
  set(n 0)
  foreach(caso IN LISTS casos)
    string(REPLACE "|" ";" partes "${caso}")
    list(GET partes 0 linha)
    list(GET partes 1 ui)
    list(GET partes 2 recusa)
    math(EXPR n "${n} + 1")
    set(arquivo "${PASTA}/relatorios/unidade${n}_U.cpp")
    file(WRITE "${arquivo}" "// unit ${n}\n${linha}\n\nint f${n}() { return ${n}; }\n")
    file(WRITE "${PASTA}/lista${n}.txt" "${arquivo}\n")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -DLISTA=${PASTA}/lista${n}.txt -DPROIBIDOS=${proibidos} -DRAIZ=${PASTA} -DUI=${ui}
              -P ${FONTES}/cmake/KivVerificarInclusoes.cmake
      RESULT_VARIABLE rc OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
    if(recusa)
      if(rc EQUAL 0)
        falhar("accepted, should refuse (ui=${ui}): ${linha}")
      elseif(NOT saida MATCHES "relatorios/unidade${n}_U.cpp")
        falhar("refused without naming the file (ui=${ui}): ${linha}\n${saida}")
      endif()
    elseif(NOT rc EQUAL 0)
      falhar("refused, should accept (ui=${ui}): ${linha}\n${saida}")
    endif()
  endforeach()

elseif(CASO STREQUAL "literais")
  # the unit's text (bracketed: it holds quotes and ";") and the line refused, 0 when the unit is accepted
  set(n 0)
  function(caso linha texto)
    math(EXPR i "${n} + 1")
    set(n ${i} PARENT_SCOPE)
    set(texto${i} "${texto}" PARENT_SCOPE)
    set(linha${i} ${linha} PARENT_SCOPE)
  endfunction()
  caso(2 [=[QString a = QLatin1String("x");]=])
  caso(2 [=[bool b = s == QLatin1String("x") || s.startsWith(QLatin1String("y"));]=])
  caso(2 [=[QString a = QLatin1StringView("x");]=])
  caso(2 [=[QString a = QString::fromUtf8("ação");]=])
  caso(2 [=[QString a = QString::fromLatin1 ( "x" "y" );]=])
  caso(2 [=[QString a = QString("x").arg(1);]=])
  caso(2 [=[QString a = Latin1("select 1");]=])
  caso(2 [=[QString a = Nutiltexto::Utf8("ação");]=])
  caso(2 [=[bool b = s == u"x";]=])
  caso(2 [=[QString a = s + u8"x";]=])
  caso(2 [=[QChar c = QLatin1Char('x');]=])
  caso(2 [=[QString a = QLatin1String(kTabela[i]);]=])
  caso(2 [=[void f(QLatin1String ANome);]=])
  caso(3 [=[int z = 0;
QString a = Latin1(
    "select 1");]=])
  caso(2 [=[QString a = QString::fromUtf8(R"(x)");]=])
  caso(2 [=[auto a = "x"_L1;]=])
  caso(3 [=[/* a comment
*/ QString a = QStringLiteral("x") + QLatin1String("y");]=])
  caso(2 [=[QString a = QStringLiteral("\xF0\x9F\x98\x80");]=])
  caso(2 [=[QString a = QStringLiteral("a" "\303\251");]=])
  caso(2 [=[QString a = QString::fromUtf8("\xC3\xA9");]=])
  caso(2 [=[QString a = QStringLiteral("%1").arg(n, 4, 10, u'0');]=])
  caso(2 [=[QString a = QStringLiteral("%1 %2").arg(f(n), 4, 10, '0').arg(m);]=])
  caso(0 [=[QString a = QStringLiteral("x");]=])
  caso(0 [=[QString a = QStringLiteral("%1 %2").arg(n, 4, 10, QChar(u'0')).arg(l.join(u',')).replace(u'.', u',');]=])
  caso(0 [=[QString a = QStringLiteral("\U0001F600 \u00e9 \\xF0 \x41 \101 é");  // QStringLiteral("\xF0")]=])
  caso(0 [=[QString a = QStringLiteral("QLatin1String(\"x\") u\"y\" Latin1(\"z\")");]=])
  caso(0 [=[QString a = QStringLiteral("x");  // not QLatin1String("x"), nor Latin1("x")]=])
  caso(0 [=[/* Latin1("x") */ QString a = QStringLiteral("x");]=])
  caso(0 [=[/* QLatin1String("x")
   u"y" QString("z")
*/ int z = 0;]=])
  caso(0 [=[QString a = Latin1(kTabela[i]) + Utf8(ATexto) + QString::fromUtf8(bytes) + QString(3, u'x');]=])
  caso(0 [=[QChar c = u'x'; QChar d = u'"'; int m = 1'000'000;]=])
  caso(0 [=[QString a = QStringLiteral(R"(u"x" QLatin1String("y"))") + QStringLiteral(R"re(")re");]=])
  caso(0 [=[const char* t[] = {"a", "b;c"}; QByteArray b = QByteArrayLiteral("x"); f("x");]=])
  caso(0 [=[QString menu = QStringLiteral("menu"); bool b = menu == QString();]=])
  foreach(i RANGE 1 ${n})
    set(arquivo "${PASTA}/literais/unidade${i}_U.cpp")
    file(WRITE "${arquivo}" "// unit ${i}\n${texto${i}}\n")
    file(WRITE "${PASTA}/lista${i}.txt" "${arquivo}\n")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -DLISTA=${PASTA}/lista${i}.txt -DRAIZ=${PASTA}
              -P ${FONTES}/cmake/KivVerificarLiterais.cmake
      RESULT_VARIABLE rc OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
    if(linha${i})
      if(rc EQUAL 0)
        falhar("accepted, should refuse: ${texto${i}}")
      elseif(NOT saida MATCHES "literais/unidade${i}_U.cpp:${linha${i}}: ")
        falhar("refused without naming the file and line ${linha${i}}: ${texto${i}}\n${saida}")
      endif()
    elseif(NOT rc EQUAL 0)
      falhar("refused, should accept: ${texto${i}}\n${saida}")
    endif()
  endforeach()

elseif(CASO STREQUAL "build")
  set(projeto "${PASTA}/projeto")
  file(MAKE_DIRECTORY "${projeto}/dados")
  file(WRITE "${projeto}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(camadas LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
include(${FONTES}/cmake/KivCamadas.cmake)
# the framework's part without widgets, as the module's folders see it
add_library(nLumoBase INTERFACE)
target_link_libraries(nLumoBase INTERFACE Qt6::Core Qt6::Gui)
kiv_modulo(camadas_dados dados)
# a test program, checked as tests/CMakeLists.txt checks the tests of widgets
add_library(camadas_teste OBJECT teste/test_ui_unidade.cpp)
target_link_libraries(camadas_teste PRIVATE Qt6::Core)
kiv_verificar_camadas(camadas_teste UI \${CMAKE_CURRENT_SOURCE_DIR}/teste/test_ui_unidade.cpp)
")
  string(CONCAT limpo "#include \"dados/nUnidade_U.h\"\n#include <QString>\n\n"
         "int Unidade() { return QStringLiteral(\"ok\").size(); }\n")
  file(WRITE "${projeto}/dados/nUnidade_U.h" "#pragma once\nint Unidade();\n")
  file(WRITE "${projeto}/dados/nUnidade_U.cpp" "${limpo}")
  file(MAKE_DIRECTORY "${projeto}/teste")
  set(testeLimpo "#include <QString>\n\nint Teste() { return QStringLiteral(\"ok\").size(); }\n")
  file(WRITE "${projeto}/teste/test_ui_unidade.cpp" "${testeLimpo}")
  set(opcoes -S "${projeto}" -B "${projeto}/build" -DCMAKE_BUILD_TYPE=Release)
  if(GERADOR)
    list(APPEND opcoes -G "${GERADOR}")
  endif()
  if(COMPILADOR)
    list(APPEND opcoes "-DCMAKE_CXX_COMPILER=${COMPILADOR}")
  endif()
  if(Qt6_DIR)
    list(APPEND opcoes "-DQt6_DIR=${Qt6_DIR}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${opcoes} RESULT_VARIABLE rc OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the scratch project did not configure:\n${saida}")
  endif()

  # the unit's text, step by step, and whether the build should fail (texts hold ";": no list)
  set(texto1 "${limpo}")
  set(falha1 0)
  set(texto2 "#include <QDialog>\n${limpo}")
  set(falha2 1)
  set(texto3 "#include <QtWidgets/QWidget>\n${limpo}")
  set(falha3 1)
  set(texto4 "#include \"../fora_U.h\"\n${limpo}")
  set(falha4 1)
  set(texto5 "${limpo}")
  set(falha5 0)
  foreach(i RANGE 1 5)
    file(WRITE "${projeto}/dados/nUnidade_U.cpp" "${texto${i}}")
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${projeto}/build" RESULT_VARIABLE rc OUTPUT_VARIABLE saida
                    ERROR_VARIABLE saida)
    string(REGEX MATCH "#include[^\n]*" primeira "${texto${i}}")
    if(falha${i})
      if(rc EQUAL 0)
        falhar("the build passed with ${primeira}")
      elseif(NOT saida MATCHES "dados/nUnidade_U.cpp: ${primeira}: ")
        falhar("the build failed without the layers naming the file for ${primeira}:\n${saida}")
      endif()
    elseif(NOT rc EQUAL 0)
      falhar("step ${i}: the clean unit did not build:\n${saida}")
    endif()
  endforeach()
  # <arquivo> written <errado> fails the build with <esperado> in its output; written <limpo>, it builds again
  function(errado_e_mendado arquivo errado limpo esperado motivo)
    foreach(i RANGE 1 2)
      if(i EQUAL 1)
        file(WRITE "${arquivo}" "${errado}")
      else()
        file(WRITE "${arquivo}" "${limpo}")
      endif()
      execute_process(COMMAND ${CMAKE_COMMAND} --build "${projeto}/build" RESULT_VARIABLE rc OUTPUT_VARIABLE saida
                      ERROR_VARIABLE saida)
      if(i EQUAL 1 AND (rc EQUAL 0 OR NOT saida MATCHES "${esperado}"))
        falhar("${motivo}:\n${saida}")
      elseif(i EQUAL 2 AND NOT rc EQUAL 0)
        falhar("mended, it did not build (${motivo}):\n${saida}")
      endif()
    endforeach()
    set(falhas "${falhas}" PARENT_SCOPE)
  endfunction()
  # a literal written another way fails the build, naming the file and the line
  string(REPLACE "QStringLiteral(" "QLatin1String(" outroJeito "${limpo}")
  errado_e_mendado("${projeto}/dados/nUnidade_U.cpp" "${outroJeito}" "${limpo}" "dados/nUnidade_U.cpp:4: int Unidade"
                   "a unit writing QLatin1String(\"ok\") was not refused by the check of literals")
  # a test that climbs out of its root fails the build too
  errado_e_mendado("${projeto}/teste/test_ui_unidade.cpp" "#include \"../dados/nUnidade_U.h\"\n${testeLimpo}"
                   "${testeLimpo}" "teste/test_ui_unidade.cpp: #include \"../dados/nUnidade_U.h\": "
                   "a test including \"../\" was not refused by the layers")

else()
  message(FATAL_ERROR "CASO must be inclusoes, impressao, literais or build")
endif()

if(falhas)
  string(REPLACE ";" "\n" texto "${falhas}")
  message(FATAL_ERROR "${texto}")
endif()
message(STATUS "layers (${CASO}): as expected")
