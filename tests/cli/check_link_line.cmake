# Reads the link line of TARGET in the Ninja build BUILD_DIR, prints the libraries it names, and
# fails naming those of a spreadsheet or of a window toolkit.
# cmake -DNINJA=ninja -DBUILD_DIR=build -DTARGET=parlumo-send -P check_link_line.cmake
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands ${TARGET}
                OUTPUT_VARIABLE commands RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja -t commands ${TARGET} failed: ${result}")
endif()

string(REPLACE "\n" ";" lines "${commands}")
set(link_line "")
foreach(line IN LISTS lines)
  if(line MATCHES " -o ([^ ]*/)?${TARGET}( |$)")
    set(link_line "${line}")
  endif()
endforeach()
if(link_line STREQUAL "")
  message(FATAL_ERROR "no link line of ${TARGET}")
endif()

separate_arguments(words UNIX_COMMAND "${link_line}")
set(libraries "")
foreach(word IN LISTS words)
  if(word MATCHES "(^|/)(lib[^/]+\\.(a|so)(\\.[0-9.]+)?)$")
    list(APPEND libraries ${CMAKE_MATCH_2})
  elseif(word MATCHES "^-l")
    list(APPEND libraries ${word})
  endif()
endforeach()
list(JOIN libraries " " named)
message("${TARGET} links: ${named}")

set(refused "")
foreach(library IN LISTS libraries)
  if(library MATCHES "^libparlumo_(sheets|toolkit|memo|exchange|grids|trees|sending|dialogs)\\.a$"
     OR library MATCHES "^(lib|-l)(xlsxwriter|minizip)"
     OR library MATCHES "^(lib|-l)Qt6(Gui|Widgets|OpenGL|Svg|Charts|Multimedia)")
    list(APPEND refused ${library})
  endif()
endforeach()
if(refused)
  list(JOIN refused " " refused)
  message(FATAL_ERROR "${TARGET} links a spreadsheet or window toolkit library: ${refused}")
endif()
