# The font configuration every test runs under, so that no result depends on
# the fonts a machine has: fonts.conf in the build folder (from
# test-fonts.conf.in) lists the program's own fonts folder and the font
# packages of tools/packages.txt, with its cache in the build folder. Tests
# get it as FONTCONFIG_FILE; the program itself keeps the machine's fonts.
set(SCRIVO_TEST_PROGRAM_FONTS "${SCRIVO_DATA_DIR}/Fonts")
set(SCRIVO_TEST_FONT_CACHE "${PROJECT_BINARY_DIR}/fontconfig-cache")
set(SCRIVO_TEST_FONTCONFIG "${PROJECT_BINARY_DIR}/fonts.conf")
configure_file("${CMAKE_CURRENT_LIST_DIR}/test-fonts.conf.in" "${SCRIVO_TEST_FONTCONFIG}" @ONLY)
# The value of a test's ENVIRONMENT_MODIFICATION property that sets it.
set(SCRIVO_TEST_FONTS_ENV "FONTCONFIG_FILE=set:${SCRIVO_TEST_FONTCONFIG}")

# Every add_test() of the calling folder so far runs under the tests' font
# configuration: called at the end of a folder's CMakeLists.txt that has any.
# (scrivo_test's GoogleTest cases get it by themselves.)
function(scrivo_folder_tests_use_test_fonts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${SCRIVO_TEST_FONTS_ENV}")
  endif()
endfunction()
