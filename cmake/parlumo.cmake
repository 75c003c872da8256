# parlumo_library(NAME SOURCES... DEPENDS... PRIVATE_DEPENDS...): one static library of src/.
# DEPENDS are what its headers need too; PRIVATE_DEPENDS what only its sources use.
function(parlumo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(parlumo_${name} STATIC ${ARG_SOURCES})
  target_include_directories(parlumo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(parlumo_${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  target_compile_definitions(parlumo_${name} PUBLIC QT_NO_KEYWORDS)
endfunction()
