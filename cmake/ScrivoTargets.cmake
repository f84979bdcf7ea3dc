# Common compile settings and helpers for Scrivo's targets.

add_library(scrivo_options INTERFACE)
target_compile_options(scrivo_options INTERFACE -Wall -Wextra)
# g++ 12 at -O3 warns of std::string's own inlined copies (bounds near
# SIZE_MAX, reported in char_traits.h) in code that only joins strings. The
# -O3 build drops those four false alarms; the -O2 builds keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(scrivo_options INTERFACE
    $<$<CONFIG:Release>:-Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict -Wno-array-bounds>)
endif()
target_include_directories(scrivo_options INTERFACE ${PROJECT_SOURCE_DIR})
# SCRIVO_SANITIZE: OFF; ON or address (AddressSanitizer and UBSan); thread
# (ThreadSanitizer, at -O1 at least, and SCRIVO_TSAN defined for the few tests
# it cannot check: those that run GStreamer, built without it, skip with that
# reason). Every test of the thread build gets TSAN_OPTIONS from CTest's own
# environment (a file its test list includes): our suppressions of what lies
# in libraries we did not write, and both stacks of a lock-order report.
set_property(CACHE SCRIVO_SANITIZE PROPERTY STRINGS OFF ON address thread)
string(TOLOWER "${SCRIVO_SANITIZE}" scrivo_sanitize)
set(scrivo_light_optimisation -Og)
if(scrivo_sanitize STREQUAL "thread")
  target_compile_options(scrivo_options INTERFACE -fsanitize=thread -g $<$<CONFIG:Debug>:-O1>)
  target_link_options(scrivo_options INTERFACE -fsanitize=thread)
  target_compile_definitions(scrivo_options INTERFACE SCRIVO_TSAN)
  set(scrivo_light_optimisation -O1)
  set(scrivo_tsan_environment "${PROJECT_BINARY_DIR}/tsan_environment.cmake")
  file(WRITE "${scrivo_tsan_environment}"
    "set(ENV{TSAN_OPTIONS} \"suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp:second_deadlock_stack=1\")\n")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${scrivo_tsan_environment}")
elseif(scrivo_sanitize MATCHES "^(on|1|yes|true|address)$")
  target_compile_options(scrivo_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(scrivo_options INTERFACE -fsanitize=address,undefined)
  # Every test gets the leak checker's suppressions of libraries we did not
  # write (any test program may measure a text through fontconfig), without
  # the table of those used on its stderr.
  set(scrivo_lsan_environment "${PROJECT_BINARY_DIR}/lsan_environment.cmake")
  file(WRITE "${scrivo_lsan_environment}"
    "set(ENV{LSAN_OPTIONS} \"suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0\")\n")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${scrivo_lsan_environment}")
elseif(SCRIVO_SANITIZE)
  message(FATAL_ERROR "SCRIVO_SANITIZE must be OFF, ON, address or thread, not '${SCRIVO_SANITIZE}'")
endif()
if(SCRIVO_FUZZ)
  # Every library is instrumented for coverage, so the fuzzers see into them.
  target_compile_options(scrivo_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(scrivo_options INTERFACE -fsanitize=address,undefined)
endif()
find_package(Threads REQUIRED)
target_link_libraries(scrivo_options INTERFACE Threads::Threads)

# Debug information: line tables by default, so backtraces, sanitizer reports
# and profiles keep their files and lines while objects and links stay several
# times smaller; full information (variables, types) on request.
set(SCRIVO_DEBUG_INFO "line" CACHE STRING "Debug information where the build type has it: line or full")
set_property(CACHE SCRIVO_DEBUG_INFO PROPERTY STRINGS line full)
if(NOT SCRIVO_DEBUG_INFO MATCHES "^(line|full)$")
  message(FATAL_ERROR "SCRIVO_DEBUG_INFO must be line or full, not '${SCRIVO_DEBUG_INFO}'")
endif()
if(SCRIVO_DEBUG_INFO STREQUAL "line")
  target_compile_options(scrivo_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()

# Optimisation: the build type's own level, or light (-Og throughout; -O1 in
# the thread build, which ThreadSanitizer needs to run at speed), which
# compiles in about 80% of the time and runs the test suite as fast; the
# test command builds light.
set(SCRIVO_OPTIMIZE "full" CACHE STRING "Optimisation: full (the build type's) or light (-Og)")
set_property(CACHE SCRIVO_OPTIMIZE PROPERTY STRINGS full light)
if(NOT SCRIVO_OPTIMIZE MATCHES "^(full|light)$")
  message(FATAL_ERROR "SCRIVO_OPTIMIZE must be full or light, not '${SCRIVO_OPTIMIZE}'")
endif()
if(SCRIVO_OPTIMIZE STREQUAL "light")
  target_compile_options(scrivo_options INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${scrivo_light_optimisation}>)
endif()

# The linker: mold, else lld, else the compiler's own, unless one is named.
set(SCRIVO_LINKER "auto" CACHE STRING "Linker: auto, mold, lld or default")
set_property(CACHE SCRIVO_LINKER PROPERTY STRINGS auto mold lld default)
include(CheckLinkerFlag)
set(scrivo_linker_candidates "")
if(SCRIVO_LINKER STREQUAL "auto")
  set(scrivo_linker_candidates mold lld)
elseif(SCRIVO_LINKER MATCHES "^(mold|lld)$")
  set(scrivo_linker_candidates ${SCRIVO_LINKER})
elseif(NOT SCRIVO_LINKER STREQUAL "default")
  message(FATAL_ERROR "SCRIVO_LINKER must be auto, mold, lld or default, not '${SCRIVO_LINKER}'")
endif()
set(scrivo_linker_used "the compiler's default")
# A program that scrivo_pack_relocations() names links with GNU ld instead.
set(scrivo_chosen_linker "$<NOT:$<BOOL:$<TARGET_PROPERTY:SCRIVO_PACKED_RELOCATIONS>>>")
foreach(candidate IN LISTS scrivo_linker_candidates)
  check_linker_flag(CXX "-fuse-ld=${candidate}" SCRIVO_HAVE_LINKER_${candidate})
  if(SCRIVO_HAVE_LINKER_${candidate})
    target_link_options(scrivo_options INTERFACE "$<${scrivo_chosen_linker}:-fuse-ld=${candidate}>")
    if(candidate STREQUAL "mold")
      # mold's forked child still maps the output when the link command
      # returns, so running the new program at once can fail with ETXTBSY.
      target_link_options(scrivo_options INTERFACE "$<${scrivo_chosen_linker}:-Wl,--no-fork>")
    endif()
    set(scrivo_linker_used ${candidate})
    break()
  elseif(NOT SCRIVO_LINKER STREQUAL "auto")
    message(FATAL_ERROR "SCRIVO_LINKER=${SCRIVO_LINKER}: the compiler cannot link with it")
  endif()
endforeach()
# scrivo_pack_relocations(target): the program's relative relocations packed
# (DT_RELR), which the loader applies in a fraction of the time a list of
# them takes; a short-lived program spends a tenth of its start-up there.
# GNU ld marks such a program as needing a loader that knows the format
# (glibc 2.36 and later), which mold does not, so the program links with
# GNU ld. Where it cannot, the program links as the others do.
check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs" SCRIVO_HAVE_PACKED_RELOCATIONS)
function(scrivo_pack_relocations target)
  if(SCRIVO_HAVE_PACKED_RELOCATIONS)
    set_property(TARGET ${target} PROPERTY SCRIVO_PACKED_RELOCATIONS ON)
    target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
  endif()
endfunction()

message(STATUS "Linker: ${scrivo_linker_used}; debug information: ${SCRIVO_DEBUG_INFO}; optimisation: ${SCRIVO_OPTIMIZE}")

# scrivo_layers(row ...): the rows of the layer table, lowest first. Called
# once, from the top-level CMakeLists.txt, before any scrivo_library.
function(scrivo_layers)
  set_property(GLOBAL PROPERTY SCRIVO_LAYER_ROWS ${ARGN})
endfunction()

# scrivo_layer_wall(FROM folder TO folder...): no file under FROM may include
# one under a TO folder, whatever rows their targets sit on. Written into the
# manifest for the include check.
function(scrivo_layer_wall)
  cmake_parse_arguments(ARG "" "FROM" "TO" ${ARGN})
  if(NOT ARG_FROM OR NOT ARG_TO)
    message(FATAL_ERROR "scrivo_layer_wall: needs FROM and TO folders")
  endif()
  foreach(to IN LISTS ARG_TO)
    set_property(GLOBAL APPEND PROPERTY SCRIVO_LAYER_WALLS "${ARG_FROM} ${to}")
  endforeach()
endfunction()

# The standard headers most library sources include, parsed once for every
# library: a library of its own builds the header with a library's flags
# (position-independent code); each scrivo_library reuses it.
option(SCRIVO_LIBRARY_PCH "Share one precompiled standard-library header among the libraries" ON)
if(SCRIVO_LIBRARY_PCH)
  set(scrivo_library_pch_source "${PROJECT_BINARY_DIR}/scrivo_library_pch.cpp")
  file(CONFIGURE OUTPUT "${scrivo_library_pch_source}"
    CONTENT "// Builds the libraries' shared precompiled header; defines nothing.\n")
  add_library(scrivo_library_pch STATIC "${scrivo_library_pch_source}")
  target_link_libraries(scrivo_library_pch PRIVATE scrivo_options)
  target_precompile_headers(scrivo_library_pch PRIVATE
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <string> <string_view> <vector>)
endif()

# scrivo_library(name ROW row SOURCES ... [HEADERS ...] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# HEADERS names headers that share no stem with a source of the target, in a
# folder that holds more than one target; the layer check needs them.
function(scrivo_library name)
  cmake_parse_arguments(ARG "" "ROW" "SOURCES;HEADERS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  get_property(rows GLOBAL PROPERTY SCRIVO_LAYER_ROWS)
  list(FIND rows "${ARG_ROW}" row_index)
  if(row_index EQUAL -1)
    message(FATAL_ERROR "scrivo_library(${name}): ROW '${ARG_ROW}' is not a row of the layer table")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_HEADERS})
  target_link_libraries(${name} PUBLIC scrivo_options ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(SCRIVO_UNITY_LIBRARIES)
    scrivo_unity(${name})
  endif()
  # Not where a dependency defines the threads macro for its headers
  # (pkg-config's -pthread, -D_REENTRANT): the shared header has it undefined.
  set(library_pch ${SCRIVO_LIBRARY_PCH})
  foreach(dep IN LISTS ARG_PUBLIC_DEPS ARG_PRIVATE_DEPS)
    if(TARGET ${dep})
      get_target_property(dep_options ${dep} INTERFACE_COMPILE_OPTIONS)
      get_target_property(dep_definitions ${dep} INTERFACE_COMPILE_DEFINITIONS)
      if("${dep_options};${dep_definitions}" MATCHES "-pthread|_REENTRANT")
        set(library_pch OFF)
      endif()
    endif()
  endforeach()
  if(library_pch)
    target_precompile_headers(${name} REUSE_FROM scrivo_library_pch)
  endif()
  set_target_properties(${name} PROPERTIES
    SCRIVO_ROW "${row_index}"
    SCRIVO_DEPS "${ARG_PUBLIC_DEPS};${ARG_PRIVATE_DEPS}")
  set_property(GLOBAL APPEND PROPERTY SCRIVO_LIBRARIES ${name})
endfunction()

# scrivo_program(name ROW row SOURCES ... [DEPS ...]): an executable on a row
# of the layer table, whose dependencies and includes are checked as a
# library's are.
function(scrivo_program name)
  cmake_parse_arguments(ARG "" "ROW" "SOURCES;DEPS" ${ARGN})
  get_property(rows GLOBAL PROPERTY SCRIVO_LAYER_ROWS)
  list(FIND rows "${ARG_ROW}" row_index)
  if(row_index EQUAL -1)
    message(FATAL_ERROR "scrivo_program(${name}): ROW '${ARG_ROW}' is not a row of the layer table")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE scrivo_options ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES SCRIVO_ROW "${row_index}" SCRIVO_DEPS "${ARG_DEPS}")
  set_property(GLOBAL APPEND PROPERTY SCRIVO_LIBRARIES ${name})
endfunction()

# Refuses a dependency on a target that is not on a lower row, and writes the
# manifest the include check reads: every row, every library with its row and
# every file it lists. Called once, after every folder is added.
function(scrivo_check_layers manifest)
  get_property(rows GLOBAL PROPERTY SCRIVO_LAYER_ROWS)
  get_property(libraries GLOBAL PROPERTY SCRIVO_LIBRARIES)
  set(text "")
  set(index 0)
  foreach(row IN LISTS rows)
    string(APPEND text "row ${index} ${row}\n")
    math(EXPR index "${index} + 1")
  endforeach()
  get_property(walls GLOBAL PROPERTY SCRIVO_LAYER_WALLS)
  foreach(wall IN LISTS walls)
    string(APPEND text "wall ${wall}\n")
  endforeach()
  foreach(library IN LISTS libraries)
    get_target_property(row ${library} SCRIVO_ROW)
    get_target_property(deps ${library} SCRIVO_DEPS)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST libraries)
        get_target_property(dep_row ${dep} SCRIVO_ROW)
        if(NOT dep_row LESS row)
          list(GET rows ${row} row_name)
          list(GET rows ${dep_row} dep_row_name)
          message(FATAL_ERROR "Layer table: ${library} (row ${row_name}) may not depend on "
                              "${dep} (row ${dep_row_name}): not a lower row")
        endif()
      endif()
    endforeach()
    get_target_property(dir ${library} SOURCE_DIR)
    string(APPEND text "target ${library} ${row}\n")
    get_target_property(sources ${library} SOURCES)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE absolute)
      # Sources the build writes (a program's resource table) are no layer's.
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${absolute}" NORMALIZE generated)
      if(generated AND NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
        continue()
      endif()
      # Nor is the leak checker's hook that sanitizer builds link into programs.
      if(absolute STREQUAL "${PROJECT_SOURCE_DIR}/platform/graphics/lsan_fontconfig.cpp")
        continue()
      endif()
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${absolute}")
      string(APPEND text "file ${library} ${rel}\n")
    endforeach()
  endforeach()
  file(WRITE "${manifest}" "${text}")
endfunction()

option(SCRIVO_UNITY_TESTS "Compile each test program's sources in batches" OFF)
# GoogleTest's header, parsed once for every test program (tests/support
# builds it): it is most of a small test file's compile time.
option(SCRIVO_TEST_PCH "Share one precompiled GoogleTest header among the test programs" ON)
option(SCRIVO_UNITY_LIBRARIES "Compile each library's sources in batches" OFF)
set(SCRIVO_UNITY_BATCH 8 CACHE STRING "Sources compiled together in one batch")
# A target's sources compiled in batches. A type from a file's anonymous
# namespace used in a class (a TEST_F fixture, a member's type) makes g++ warn
# in a batch, where it takes the file for a header.
function(scrivo_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SCRIVO_UNITY_BATCH})
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# scrivo_test(name SOURCES ... DEPS ...): one GoogleTest executable, registered with CTest, its
# cases under the tests' font configuration (ScrivoTestFonts.cmake).
# RESOURCE_LOCK names something the suite's tests may not use two at a time;
# LABELS are CTest labels of all its tests (ctest -L, -LE). Suites named
# ...Child are left out: other tests run them in a child process.
# The program's sources are compiled in batches (a unity build) unless
# SCRIVO_UNITY_TESTS is off; its data folder, data/ beside its CMakeLists.txt,
# is compiled in, so that the program also finds it when run by hand.
function(scrivo_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_data.cpp)
  target_link_libraries(${name} PRIVATE scrivo_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SCRIVO_TEST_DATA_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(SCRIVO_UNITY_TESTS)
    scrivo_unity(${name})
  endif()
  if(SCRIVO_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM scrivo_test_pch)
  endif()
  set(lock "")
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  set(labels "")
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Child.*"
    PROPERTIES ENVIRONMENT "SCRIVO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
      ENVIRONMENT_MODIFICATION "${SCRIVO_TEST_FONTS_ENV}" ${lock} ${labels})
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
    if(NOT TARGET scrivo_fuzz_replay_main)
      add_library(scrivo_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
      target_link_libraries(scrivo_fuzz_replay_main PRIVATE scrivo_options)
    endif()
    add_executable(${name}_replay ${ARG_SOURCE})
    target_link_libraries(${name}_replay PRIVATE scrivo_options scrivo_fuzz_replay_main ${ARG_DEPS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
  endif()
endfunction()

# A program that adds fonts to fontconfig's application configuration: in the
# sanitizer and fuzz builds (both run the leak checker) it passes over
# fontconfig's own unreachable allocations (a suppression hook linked into the
# program).
function(scrivo_expect_fontconfig_leaks target)
  if(SCRIVO_SANITIZE OR SCRIVO_FUZZ)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/graphics/lsan_fontconfig.cpp)
  endif()
endfunction()
