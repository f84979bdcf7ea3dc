# System libraries that a short-lived program may link from their static
# archives. Each shared library a process maps costs it start-up time (the
# mapping, its relocations, its symbol look-ups, page faults); the converter
# runs once per file, so it takes the C libraries it uses (cairo and what
# cairo, fontconfig and FreeType bring), zlib and Boost.Serialization from
# the archives Debian ships, and the C++ runtime from its archive (it loads
# no shared C++ library). Other programs and the tests link the shared
# libraries as before.
option(SCRIVO_STATIC_SYSTEM_LIBRARIES
       "Link the converter against the static archives of the system libraries it uses" ON)

# scrivo_system_libraries(NAME SHARED item... STATIC archive...): the
# interface target NAME, which links the SHARED items, or, for a program
# scrivo_link_system_archives() names, the STATIC archives (file names,
# found where the linker finds libraries). Without every archive, or in an
# instrumented build, every program links the SHARED items.
function(scrivo_system_libraries name)
  cmake_parse_arguments(ARG "" "" "SHARED;STATIC" ${ARGN})
  add_library(${name} INTERFACE)
  set(archives "")
  set(all_found TRUE)
  foreach(archive IN LISTS ARG_STATIC)
    string(MAKE_C_IDENTIFIER "SCRIVO_ARCHIVE_${archive}" variable)
    find_library(${variable} NAMES ${archive})
    if(${variable})
      list(APPEND archives "${${variable}}")
    else()
      set(all_found FALSE)
    endif()
  endforeach()
  if(all_found AND SCRIVO_STATIC_SYSTEM_LIBRARIES AND NOT SCRIVO_SANITIZE AND NOT SCRIVO_FUZZ)
    # Evaluated for the program being linked, whichever library names NAME.
    set(wanted "$<BOOL:$<TARGET_PROPERTY:SCRIVO_SYSTEM_ARCHIVES>>")
    target_link_libraries(${name} INTERFACE
      "$<${wanted}:${archives}>" "$<$<NOT:${wanted}>:${ARG_SHARED}>")
    set_property(TARGET ${name} PROPERTY SCRIVO_LINKS_ARCHIVES ON)
  else()
    target_link_libraries(${name} INTERFACE ${ARG_SHARED})
  endif()
endfunction()

# The program links the archives of every scrivo_system_libraries target it uses.
function(scrivo_link_system_archives target)
  set_property(TARGET ${target} PROPERTY SCRIVO_SYSTEM_ARCHIVES ON)
endfunction()

find_package(ZLIB REQUIRED)
scrivo_system_libraries(scrivo_system_zlib SHARED ZLIB::ZLIB STATIC libz.a)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SCRIVO_DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
scrivo_system_libraries(scrivo_system_deflate SHARED PkgConfig::SCRIVO_DEFLATE STATIC libdeflate.a)

pkg_check_modules(SCRIVO_PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
scrivo_system_libraries(scrivo_system_pcre2 SHARED PkgConfig::SCRIVO_PCRE2 STATIC libpcre2-8.a)

find_package(EXPAT REQUIRED)
scrivo_system_libraries(scrivo_system_expat SHARED EXPAT::EXPAT STATIC libexpat.a)

find_package(Boost REQUIRED COMPONENTS serialization)
scrivo_system_libraries(scrivo_system_boost_serialization
  SHARED Boost::serialization STATIC libboost_serialization.a)

# scrivo_allocator: jemalloc as the allocator of the program and of the
# benchmarks that measure it. An edit lays its system out again through many
# small allocations and frees; jemalloc's per-thread caches serve them in
# about a fifth less time than glibc's bins and consolidation. The
# instrumented builds keep their sanitizer's allocator.
add_library(scrivo_allocator INTERFACE)
if(NOT SCRIVO_SANITIZE AND NOT SCRIVO_FUZZ)
  pkg_check_modules(SCRIVO_JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  target_link_libraries(scrivo_allocator INTERFACE PkgConfig::SCRIVO_JEMALLOC)
endif()
