# SPDX-License-Identifier: GPL-3.0-or-later
# One static library per folder of src/. Each module's headers sit under an include root of their
# own that holds nothing else, so a module sees only the modules it links: an include of one it
# may not use fails to compile instead of waiting for a review.
function(brimvale_module name)
  cmake_parse_arguments(M "INTERFACE" "" "DEPENDS;LIBS;EXTRA" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  # The Qt modules this one may name, its own and those of the modules it links: the layer check
  # holds <QtWidgets/...> style includes to the same set the include paths allow.
  set(qt "")
  foreach(lib ${M_LIBS})
    if(lib MATCHES "^Qt6::(.+)$")
      list(APPEND qt ${CMAKE_MATCH_1})
    endif()
  endforeach()
  foreach(dep ${M_DEPENDS})
    get_property(dep_qt GLOBAL PROPERTY BRIMVALE_QT_${dep})
    list(APPEND qt ${dep_qt})
  endforeach()
  # Every Qt module brings QtCore (and the GUI ones QtGui) along.
  if(qt)
    list(APPEND qt Core)
  endif()
  if(qt MATCHES "Widgets")
    list(APPEND qt Gui)
  endif()
  list(REMOVE_DUPLICATES qt)
  set_property(GLOBAL PROPERTY BRIMVALE_QT_${name} ${qt})
  set_property(GLOBAL APPEND PROPERTY BRIMVALE_MODULES ${name})
  list(TRANSFORM M_DEPENDS PREPEND brimvale_)
  if(M_INTERFACE)
    add_library(brimvale_${name} INTERFACE)
    target_include_directories(brimvale_${name} INTERFACE ${root})
    target_link_libraries(brimvale_${name} INTERFACE ${M_DEPENDS} ${M_LIBS})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
  list(FILTER sources EXCLUDE REGEX ".*/src/app/main\\.cpp$")
  add_library(brimvale_${name} STATIC ${sources} ${M_EXTRA})
  target_include_directories(brimvale_${name} PUBLIC ${root})
  target_link_libraries(brimvale_${name} PUBLIC ${M_DEPENDS} ${M_LIBS})
  target_compile_options(brimvale_${name} PRIVATE ${BRIMVALE_WARNINGS})
endfunction()

# After the last module: writes each module's Qt modules for the layer check, which runs before
# any of them compiles.
function(brimvale_layer_check)
  get_property(modules GLOBAL PROPERTY BRIMVALE_MODULES)
  set(rules "")
  foreach(m ${modules})
    get_property(qt GLOBAL PROPERTY BRIMVALE_QT_${m})
    string(APPEND rules "set(QT_${m} \"${qt}\")\n")
  endforeach()
  string(APPEND rules "set(MODULES \"${modules}\")\n")
  file(WRITE ${CMAKE_BINARY_DIR}/brimvale_layers.cmake "${rules}")
  add_custom_target(brimvale_layers ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src
      -DRULES=${CMAKE_BINARY_DIR}/brimvale_layers.cmake -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking includes across the layers" VERBATIM)
  foreach(m ${modules})
    get_target_property(type brimvale_${m} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(brimvale_${m} brimvale_layers)
    endif()
  endforeach()
endfunction()
