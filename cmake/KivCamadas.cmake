# The layers the build enforces. Each folder of the module library, and each of the framework's two parts, is an
# object library with an include root of its own: build/include/<root>/ holds links to its folder's headers and
# nothing else. A unit reaches another folder's headers only through a target it links (or through the few headers of
# a folder that the architecture opens to it, each linked one by one), so a forbidden include does not compile.
#
# A module folder's widget code (forms, frames, custom painting) lives in its ui/ subfolder, an object library of its
# own (nKivPkPb_<folder>_ui) that links the framework's widget part (nLumoUi) and its folder; the folder itself, its
# data modules and view models, links the framework without widgets (nLumoBase). Outside the ui parts a check runs
# before anything compiles and fails the build, naming the file, on an include of a widget header (Qt Widgets or Qt
# Charts, by folder or by class name), of a ui/ header, or of a path that climbs out of its root ("../").
#
# The same build checks one idiom of every part, the program, the tests and the benchmarks: text made of a string
# literal is QStringLiteral("...") (cmake/KivVerificarLiterais.cmake; README, "Layers").

set(KIV_CAMADAS_DIR ${CMAKE_CURRENT_LIST_DIR})

# kiv_raiz_inclusao(<target> <PUBLIC|PRIVATE|INTERFACE> RAIZ <name> BASE <folder> [PASTAS <dir>...]
#                   [ARQUIVOS <dir/header.h>...])
# Makes the root build/include/<name>/ with links to the given folders or single headers under BASE, and gives it
# to the target. The root is made afresh: a header that left its folder leaves the root too.
function(kiv_raiz_inclusao alvo escopo)
  cmake_parse_arguments(A "" "RAIZ;BASE" "PASTAS;ARQUIVOS" ${ARGN})
  set(raiz ${CMAKE_BINARY_DIR}/include/${A_RAIZ})
  file(REMOVE_RECURSE ${raiz})
  file(MAKE_DIRECTORY ${raiz})
  foreach(item IN LISTS A_PASTAS A_ARQUIVOS)
    get_filename_component(pai ${raiz}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${pai})
    file(CREATE_LINK ${A_BASE}/${item} ${raiz}/${item} SYMBOLIC)
  endforeach()
  target_include_directories(${alvo} ${escopo} ${raiz})
endfunction()

# The widget headers that a unit outside the ui parts may not include: every header of the Qt modules made of widgets
# installed here (Qt Widgets, Qt Charts, any Qt*Widgets such as Qt OpenGL Widgets) and the print dialogs and preview
# widget of Qt Print Support, except the few that Qt Core or Gui also ship under the same name (<QAction> lives in Qt
# Gui). Each is refused by its bare name (<QPrintDialog>, <qdialog.h>) and, after any module's folder, by folder and
# name (<QtPrintSupport/QPrintDialog>). Written once per configure into build/camadas/proibidos.txt.
function(kiv_cabecalhos_widgets saida)
  set(nomes "")
  set(permitidos "")
  # the folder that holds every module's headers, found through Qt Core's
  set(raizes "")
  get_target_property(pastasCore Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(pasta IN LISTS pastasCore)
    if(pasta MATCHES "/QtCore$" AND IS_DIRECTORY "${pasta}")
      get_filename_component(raiz "${pasta}" DIRECTORY)
      list(APPEND raizes "${raiz}")
    endif()
  endforeach()
  set(pastasModulos "")
  foreach(raiz IN LISTS raizes)
    file(GLOB modulos LIST_DIRECTORIES true "${raiz}/Qt*Widgets" "${raiz}/QtCharts" "${raiz}/QtDataVisualization"
         "${raiz}/QtPrintSupport" "${raiz}/QtGui" "${raiz}/QtCore")
    list(APPEND pastasModulos ${modulos})
  endforeach()
  list(REMOVE_DUPLICATES pastasModulos)
  foreach(pasta IN LISTS pastasModulos)
    if(NOT IS_DIRECTORY "${pasta}")
      continue()
    endif()
    get_filename_component(modulo "${pasta}" NAME)
    file(GLOB arquivos RELATIVE ${pasta} ${pasta}/*)
    if(modulo STREQUAL "QtPrintSupport")
      list(FILTER arquivos INCLUDE REGEX "[Dd]ialog|[Ww]idget")
    endif()
    if(modulo STREQUAL "QtGui" OR modulo STREQUAL "QtCore")
      list(APPEND permitidos ${arquivos})
    else()
      list(APPEND nomes ${arquivos})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES nomes)
  if(permitidos)
    list(REMOVE_ITEM nomes ${permitidos})
  endif()
  list(SORT nomes)
  string(REPLACE ";" "\n" texto "${nomes}")
  file(WRITE ${saida} "${texto}\n")
endfunction()

set(KIV_PROIBIDOS ${CMAKE_BINARY_DIR}/camadas/proibidos.txt)
kiv_cabecalhos_widgets(${KIV_PROIBIDOS})

# kiv_verificar_camadas(<target> [UI] [TESTE] <files>...)
# Before <target> compiles, the check of the layers over its files (cmake/KivVerificarInclusoes.cmake): an include
# through "../" fails the build with the file named, and outside a ui part (UI not given) so does an include of a
# widget header or of a ui/ header. A test program without widgets (TESTE) may include a ui/ header (the library's
# entry points), never a widget header. It runs again whenever one of the files changes.
function(kiv_verificar_camadas alvo)
  cmake_parse_arguments(A "UI;TESTE" "" "" ${ARGN})
  set(arquivos ${A_UNPARSED_ARGUMENTS})
  if(NOT arquivos)
    return()
  endif()
  set(lista ${CMAKE_BINARY_DIR}/camadas/${alvo}.txt)
  set(carimbo ${CMAKE_BINARY_DIR}/camadas/${alvo}.ok)
  string(REPLACE ";" "\n" texto "${arquivos}")
  file(WRITE ${lista} "${texto}\n")
  add_custom_command(
    OUTPUT ${carimbo}
    COMMAND ${CMAKE_COMMAND} -DLISTA=${lista} -DPROIBIDOS=${KIV_PROIBIDOS} -DRAIZ=${CMAKE_SOURCE_DIR}
            -DUI=${A_UI} -DTESTE=${A_TESTE} -DCARIMBO=${carimbo} -P ${KIV_CAMADAS_DIR}/KivVerificarInclusoes.cmake
    DEPENDS ${arquivos} ${lista} ${KIV_PROIBIDOS} ${KIV_CAMADAS_DIR}/KivVerificarInclusoes.cmake
    COMMENT "Checking the layers of ${alvo}"
    VERBATIM)
  add_custom_target(${alvo}_camadas DEPENDS ${carimbo})
  add_dependencies(${alvo} ${alvo}_camadas)
  kiv_verificar_literais(${alvo} ${arquivos})
endfunction()

# kiv_verificar_literais(<target> <files>...)
# Before <target> compiles, the check of how its files write text (cmake/KivVerificarLiterais.cmake): a string
# literal made text is QStringLiteral("...") and a character u'x'; QLatin1String or QLatin1Char, fromLatin1 or
# fromUtf8 of a literal, Latin1 or Utf8 of a literal, and u"..." fail the build, naming the file and the line. Every
# part the layers check gets it; the program, the suite's stand-ins and the benchmarks call it themselves (a <target>
# that is no target names files several targets share, and each of them depends on <target>_literais). It runs again
# whenever one of the files changes.
function(kiv_verificar_literais alvo)
  set(arquivos ${ARGN})
  if(NOT arquivos)
    return()
  endif()
  set(lista ${CMAKE_BINARY_DIR}/camadas/${alvo}.literais.txt)
  set(carimbo ${CMAKE_BINARY_DIR}/camadas/${alvo}.literais.ok)
  string(REPLACE ";" "\n" texto "${arquivos}")
  file(WRITE ${lista} "${texto}\n")
  add_custom_command(
    OUTPUT ${carimbo}
    COMMAND ${CMAKE_COMMAND} -DLISTA=${lista} -DRAIZ=${CMAKE_SOURCE_DIR} -DCARIMBO=${carimbo}
            -P ${KIV_CAMADAS_DIR}/KivVerificarLiterais.cmake
    DEPENDS ${arquivos} ${lista} ${KIV_CAMADAS_DIR}/KivVerificarLiterais.cmake
    COMMENT "Checking the literals of ${alvo}"
    VERBATIM)
  add_custom_target(${alvo}_literais DEPENDS ${carimbo})
  # files checked for several targets: each of them depends on <name>_literais
  if(TARGET ${alvo})
    add_dependencies(${alvo} ${alvo}_literais)
  endif()
endfunction()

# kiv_modulo(<target> <folder> [USA <targets>...] [CABECALHOS <folder/header.h>...])
# One folder of nKivPkPb without its widgets: its units as an object library over the framework's part without
# widgets, linking the module folders it USA and seeing, of other folders, only the CABECALHOS named. Its root holds
# the folder's own headers, not its ui/ subfolder. A folder without units yet is an interface library with the same
# links, so that its first unit lands in the right layer.
function(kiv_modulo alvo pasta)
  cmake_parse_arguments(A "" "" "USA;CABECALHOS" ${ARGN})
  file(GLOB fontes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pasta}/*.cpp ${CMAKE_SOURCE_DIR}/${pasta}/*.h)
  file(GLOB cabecalhos CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${pasta}/*.h)
  set(unidades ${fontes})
  list(FILTER unidades INCLUDE REGEX "\\.cpp$")
  if(unidades)
    add_library(${alvo} OBJECT ${fontes})
    set(escopo PUBLIC)
    target_link_libraries(${alvo} PUBLIC nLumoBase ${A_USA})
    if(TARGET nKivPkPb_model AND NOT alvo STREQUAL "nKivPkPb_model")
      target_precompile_headers(${alvo} REUSE_FROM nKivPkPb_model)
    else()
      target_precompile_headers(${alvo} PRIVATE <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <memory>
                                <vector> <functional>)
    endif()
    kiv_verificar_camadas(${alvo} ${fontes})
  else()
    add_library(${alvo} INTERFACE)
    set(escopo INTERFACE)
    target_link_libraries(${alvo} INTERFACE nLumoBase ${A_USA})
  endif()
  kiv_raiz_inclusao(${alvo} ${escopo} RAIZ ${pasta} BASE ${CMAKE_SOURCE_DIR} ARQUIVOS ${cabecalhos})
  if(A_CABECALHOS)
    if(unidades)
      set(escopo PRIVATE)
    endif()
    kiv_raiz_inclusao(${alvo} ${escopo} RAIZ ${pasta}-abertos BASE ${CMAKE_SOURCE_DIR} ARQUIVOS ${A_CABECALHOS})
  endif()
endfunction()

# kiv_modulo_ui(<target> <folder> [USA <targets>...] [CABECALHOS <folder/ui/header.h>...])
# The widget part of a module folder: the units of <folder>/ui/ as an object library linking the framework's widget
# part and the folder (nKivPkPb_<folder>, a "/" of a feature's folder written "_": nKivPkPb_tools_batch), plus the
# targets it USA and the single headers of other folders' ui parts named in CABECALHOS. Its headers are included as
# "<folder>/ui/<header>.h". Nothing outside a ui part sees them.
function(kiv_modulo_ui alvo pasta)
  cmake_parse_arguments(A "" "" "USA;CABECALHOS" ${ARGN})
  file(GLOB fontes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pasta}/ui/*.cpp ${CMAKE_SOURCE_DIR}/${pasta}/ui/*.h)
  if(NOT fontes)
    return()
  endif()
  string(REPLACE "/" "_" dados ${pasta})
  add_library(${alvo} OBJECT ${fontes})
  target_link_libraries(${alvo} PUBLIC nLumoUi nKivPkPb_${dados} ${A_USA})
  # The widget parts share one precompiled header of their own (their definitions differ from the data parts').
  get_property(pch GLOBAL PROPERTY KIV_PCH_UI)
  if(pch)
    target_precompile_headers(${alvo} REUSE_FROM ${pch})
  else()
    target_precompile_headers(${alvo} PRIVATE <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime>
                              <QtWidgets/QWidget> <memory> <vector> <functional>)
    set_property(GLOBAL PROPERTY KIV_PCH_UI ${alvo})
  endif()
  kiv_verificar_camadas(${alvo} UI ${fontes})
  kiv_raiz_inclusao(${alvo} PUBLIC RAIZ ${pasta}-ui BASE ${CMAKE_SOURCE_DIR} PASTAS ${pasta}/ui)
  if(A_CABECALHOS)
    kiv_raiz_inclusao(${alvo} PRIVATE RAIZ ${pasta}-ui-abertos BASE ${CMAKE_SOURCE_DIR} ARQUIVOS ${A_CABECALHOS})
  endif()
endfunction()
