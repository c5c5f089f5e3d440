# One static library per folder of src/. Each module's headers sit under an include root of their
# own that holds nothing else, so a module sees only the modules it links: an include of one it
# may not use fails to compile instead of waiting for a review.
function(brimvale_module name)
  cmake_parse_arguments(M "INTERFACE" "" "DEPENDS;LIBS;EXTRA" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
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
