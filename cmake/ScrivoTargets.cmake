# Common compile settings and helpers for Scrivo's targets.

add_library(scrivo_options INTERFACE)
target_compile_options(scrivo_options INTERFACE -Wall -Wextra)
target_include_directories(scrivo_options INTERFACE ${PROJECT_SOURCE_DIR})
if(SCRIVO_SANITIZE)
  target_compile_options(scrivo_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(scrivo_options INTERFACE -fsanitize=address,undefined)
endif()
if(SCRIVO_FUZZ)
  # Every library is instrumented for coverage, so the fuzzers see into them.
  target_compile_options(scrivo_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(scrivo_options INTERFACE -fsanitize=address,undefined)
endif()
find_package(Threads REQUIRED)
target_link_libraries(scrivo_options INTERFACE Threads::Threads)

# scrivo_library(name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(scrivo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC scrivo_options ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# scrivo_test(name SOURCES ... DEPS ...): one GoogleTest executable, registered with CTest.
function(scrivo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE scrivo_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SCRIVO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# scrivo_fuzz_target(name SOURCE file.cpp CORPUS dir... DEPS ...):
# with SCRIVO_FUZZ (clang) a libFuzzer binary; otherwise a replay test that feeds
# every file of the seed corpus folders to LLVMFuzzerTestOneInput.
function(scrivo_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "CORPUS;DEPS" ${ARGN})
  if(SCRIVO_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE scrivo_options ${ARG_DEPS})
  else()
    add_executable(${name}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE scrivo_options ${ARG_DEPS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
  endif()
endfunction()
