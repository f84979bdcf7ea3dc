# scrivo_require_test_tool(VARIABLE PROGRAM PACKAGE package [find_program options]):
# VARIABLE names the program the tests run. tools/packages.txt installs the
# package, so a missing program is a configure error naming it, never a test
# left out; a package missing from that list is one too.
function(scrivo_require_test_tool variable program)
  cmake_parse_arguments(ARG "" "PACKAGE" "" ${ARGN})
  file(STRINGS "${PROJECT_SOURCE_DIR}/tools/packages.txt" listed REGEX "^[^#]")
  if(NOT ARG_PACKAGE IN_LIST listed)
    message(FATAL_ERROR "The tests run ${program}, but its package ${ARG_PACKAGE} is not in tools/packages.txt")
  endif()
  find_program(${variable} NAMES ${program} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ${variable})
    message(FATAL_ERROR "The tests need ${program}: install the Debian package ${ARG_PACKAGE} "
                        "(tools/setup installs every package of tools/packages.txt), or configure with "
                        "-DSCRIVO_TESTS=OFF")
  endif()
endfunction()
