# The check of the layers over one part's files, run by the build before the part compiles (KivCamadas.cmake):
#   cmake -DLISTA=<file listing the files> -DPROIBIDOS=<file of widget header names> [-DRAIZ=<source root>]
#         [-DUI=ON] [-DTESTE=ON] [-DCARIMBO=<stamp written when all is well>] -P KivVerificarInclusoes.cmake
# Everywhere an include may not climb out of its root ("../"). Outside the ui parts (UI not set) an include may not
# reach a widget, in either spelling: a Qt module made of widgets by its folder (<QtWidgets/QWidget>, <QtCharts>,
# <QtOpenGLWidgets>, any Qt*Widgets), Qt Print Support whole (<QtPrintSupport>), a widget header of any Qt module by
# folder and name (<QtPrintSupport/QPrintDialog>) or by its bare name (<QDialog>, <qwidget.h>, <QPrintDialog>), or a
# header of a ui part ("ui/nFrmPowerParam_U.h", "agenda/ui/nKivFrmAgenda_U.h"; allowed to a test, TESTE, which may
# call the library's entry points). The widget headers' names come from PROIBIDOS, which the build writes from the Qt
# it finds (KivCamadas.cmake).
# Each fault is printed as "<file>: <include line>: <why>"; any fault fails the run.
cmake_minimum_required(VERSION 3.25)

if(NOT LISTA OR NOT EXISTS "${LISTA}")
  message(FATAL_ERROR "layers: the list of files to check (LISTA) is missing")
endif()
file(STRINGS "${LISTA}" arquivos)
set(proibidos "")
if(NOT UI)
  if(NOT PROIBIDOS OR NOT EXISTS "${PROIBIDOS}")
    message(FATAL_ERROR "layers: the list of widget headers (PROIBIDOS) is missing")
  endif()
  file(STRINGS "${PROIBIDOS}" proibidos)
endif()

set(faltas "")
foreach(arquivo IN LISTS arquivos)
  if(NOT EXISTS "${arquivo}")
    continue()
  endif()
  set(nome "${arquivo}")
  if(RAIZ)
    file(RELATIVE_PATH nome "${RAIZ}" "${arquivo}")
  endif()
  file(STRINGS "${arquivo}" linhas REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(linha IN LISTS linhas)
    if(NOT linha MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(incluido "${CMAKE_MATCH_1}")
    string(STRIP "${linha}" texto)
    set(motivo "")
    if(incluido MATCHES "(^|/)\\.\\./")
      set(motivo "an include climbs out of its root; include the header by its folder (\"agenda/x_U.h\")")
    elseif(NOT UI)
      get_filename_component(base "${incluido}" NAME)
      if(incluido MATCHES "^Qt([A-Za-z]*Widgets|Charts|DataVisualization|UiTools|Designer)(/|$)"
         OR incluido MATCHES "^QtPrintSupport$")
        set(motivo "a widget header outside a ui/ part")
      elseif((incluido STREQUAL base OR incluido MATCHES "^Qt[A-Za-z0-9]+/[^/]+$") AND base IN_LIST proibidos)
        set(motivo "a widget header outside a ui/ part")
      elseif(NOT TESTE AND incluido MATCHES "^([A-Za-z0-9_]+/)?ui/")
        set(motivo "a header of a ui/ part outside the ui/ parts")
      endif()
    endif()
    if(motivo)
      list(APPEND faltas "${nome}: ${texto}: ${motivo}")
    endif()
  endforeach()
endforeach()

if(faltas)
  list(LENGTH faltas n)
  string(REPLACE ";" "\n  " texto "${faltas}")
  message(FATAL_ERROR "layers: ${n} forbidden include(s); widget code belongs in the folder's ui/ part, which a data "
                      "module reaches only through the framework's interfaces or by registered class name:\n  ${texto}")
endif()
if(CARIMBO)
  file(WRITE "${CARIMBO}" "ok\n")
endif()
