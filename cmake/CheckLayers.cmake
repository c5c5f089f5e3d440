# Run at build time (cmake -P): the include roots already stop a module from naming a module it
# does not link; this closes the two ways around them: a path that climbs out of the module
# ("../"), and Qt's module-prefixed headers (<QtWidgets/...>), which Qt's shared include root
# would let any module reach.
file(GLOB_RECURSE files ${SRC}/*.cpp ${SRC}/*.h)
set(failed "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
  file(RELATIVE_PATH rel ${SRC} ${f})
  string(REGEX MATCH "^[^/]+" module ${rel})
  foreach(line ${lines})
    if(line MATCHES "include[ \t]*\"\\.\\./")
      list(APPEND failed "${rel}: ${line}")
    endif()
    if(module MATCHES "^(base|shell|settings|cleaning)$" AND line MATCHES "<Qt(Gui|Widgets|DBus|Network)/")
      list(APPEND failed "${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
