# Run as a script at every build: writes OUT (a header defining
# SCRIVO_SOURCE_COMMIT) from the checkout's commit, touching OUT only when the
# commit changed, so nothing rebuilds for an unchanged one. Outside a git
# checkout the commit is "unknown".
execute_process(COMMAND git -C "${SOURCE}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR commit STREQUAL "")
  set(commit "unknown")
endif()
file(WRITE "${OUT}.new" "#pragma once\n#define SCRIVO_SOURCE_COMMIT \"${commit}\"\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
