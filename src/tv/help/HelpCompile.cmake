# tv_compile_help(<target> SOURCE <help source> OUTPUT <help file>)
# Adds <target>, which compiles the help source with helpc whenever it changes; the build
# stops with the source's line number when the source is broken.
function(tv_compile_help target)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT" "" ${ARGN})
  if(NOT ARG_SOURCE OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "tv_compile_help(${target}) needs SOURCE and OUTPUT")
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE)
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND helpc "${source}" "${output}"
    DEPENDS helpc "${source}"
    COMMENT "Compiling help ${ARG_SOURCE}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()
