# The layers the build enforces. Each folder of the module library, and each of the framework's two parts, is an
# object library with an include root of its own: build/include/<root>/ holds a link to its folder and nothing
# else. A unit reaches another folder's headers only through a target it links (or through the few headers of a
# folder that the architecture opens to it, each linked one by one), so a forbidden include does not compile.

# kiv_raiz_inclusao(<target> <PUBLIC|PRIVATE|INTERFACE> RAIZ <name> BASE <folder> [PASTAS <dir>...]
#                   [ARQUIVOS <dir/header.h>...])
# Makes the root build/include/<name>/ with links to the given folders or single headers under BASE, and gives it
# to the target.
function(kiv_raiz_inclusao alvo escopo)
  cmake_parse_arguments(A "" "RAIZ;BASE" "PASTAS;ARQUIVOS" ${ARGN})
  set(raiz ${CMAKE_BINARY_DIR}/include/${A_RAIZ})
  file(MAKE_DIRECTORY ${raiz})
  foreach(item IN LISTS A_PASTAS A_ARQUIVOS)
    get_filename_component(pai ${raiz}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${pai})
    file(CREATE_LINK ${A_BASE}/${item} ${raiz}/${item} SYMBOLIC)
  endforeach()
  target_include_directories(${alvo} ${escopo} ${raiz})
endfunction()

# kiv_modulo(<target> <folder> [USA <targets>...] [CABECALHOS <folder/header.h>...])
# One folder of nKivPkPb: its units as an object library over the framework, linking the module folders it USA and
# seeing, of other folders, only the CABECALHOS named. A folder without units yet is an interface library with the
# same links, so that its first unit lands in the right layer.
function(kiv_modulo alvo pasta)
  cmake_parse_arguments(A "" "" "USA;CABECALHOS" ${ARGN})
  file(GLOB fontes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pasta}/*.cpp ${CMAKE_SOURCE_DIR}/${pasta}/*.h)
  set(unidades ${fontes})
  list(FILTER unidades INCLUDE REGEX "\\.cpp$")
  if(unidades)
    add_library(${alvo} OBJECT ${fontes})
    set(escopo PUBLIC)
    target_link_libraries(${alvo} PUBLIC nLumo ${A_USA})
    if(TARGET nKivPkPb_model AND NOT alvo STREQUAL "nKivPkPb_model")
      target_precompile_headers(${alvo} REUSE_FROM nKivPkPb_model)
    else()
      target_precompile_headers(${alvo} PRIVATE <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <memory>
                                <vector> <functional>)
    endif()
  else()
    add_library(${alvo} INTERFACE)
    set(escopo INTERFACE)
    target_link_libraries(${alvo} INTERFACE nLumo ${A_USA})
  endif()
  kiv_raiz_inclusao(${alvo} ${escopo} RAIZ ${pasta} BASE ${CMAKE_SOURCE_DIR} PASTAS ${pasta})
  if(A_CABECALHOS)
    if(unidades)
      set(escopo PRIVATE)
    endif()
    kiv_raiz_inclusao(${alvo} ${escopo} RAIZ ${pasta}-abertos BASE ${CMAKE_SOURCE_DIR} ARQUIVOS ${A_CABECALHOS})
  endif()
endfunction()
