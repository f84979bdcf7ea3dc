# cmake -DPROGRAM=file -P window_code_check.cmake: fails when the program's
# symbol table holds window-system code, defined or called: xcb, xkbcommon,
# Xlib, cairo's xcb and Xlib surfaces, or our window layer (platform::window
# and the window classes). Archives linked in leave no NEEDED entry, so the
# symbols are read, not the dynamic section. Only functions count: cairo's
# archive defines the mutexes of its X surfaces beside the others.
set(window_code "(_?xcb_|_?xkb_|_?X[A-Z][a-z]|_?cairo_(xcb|xlib)_|.*platform::window::|.*Qel[A-Za-z_]*Window)")
execute_process(COMMAND nm -C "${PROGRAM}"
  COMMAND grep -E "^[0-9a-f ]+ [TtUWwi] ${window_code}"
  OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULTS_VARIABLE statuses)
list(GET statuses 0 nm_status)
list(GET statuses 1 grep_status)
# A program without a symbol table would show nothing: that is no pass.
if(NOT nm_status EQUAL 0 OR errors MATCHES "no symbols")
  message(FATAL_ERROR "nm could not read the symbol table of ${PROGRAM}: ${errors}")
endif()
if(grep_status EQUAL 0)
  string(SUBSTRING "${found}" 0 2000 found)
  message(FATAL_ERROR "${PROGRAM} holds window-system code:\n${found}")
elseif(NOT grep_status EQUAL 1)
  message(FATAL_ERROR "grep failed on the symbols of ${PROGRAM}: ${errors}")
endif()
