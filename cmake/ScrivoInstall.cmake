# What `cmake --install` puts below the prefix (DESTDIR and --prefix
# honoured), and the Debian package CPack makes of it:
#   bin/                      scrivo, scrivo-convert, scrivo-dump
#   lib/<triplet>/scrivo/     the private shared libraries (run path $ORIGIN;
#                             lib/scrivo/ under a prefix other than /usr)
#   share/scrivo/             the data folder: the build's (resources/ and what
#                             the build made: sound library, chunks, images)
#   share/applications/, share/mime/packages/, share/icons/hicolor/
#                             the desktop entry, MIME package and icons
#   share/metainfo/, share/man/man1/, share/doc/scrivo/
# An installed program finds share/scrivo beside its bin folder and opens
# nothing of the source or build tree.
include(GNUInstallDirs)

# The multiarch folder keeps the private libraries out of the linker's
# folders, so the package needs no ldconfig.
set(SCRIVO_PRIVATE_LIBRARY_DIR "${CMAKE_INSTALL_LIBDIR}/scrivo")
file(RELATIVE_PATH scrivo_private_library_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${SCRIVO_PRIVATE_LIBRARY_DIR}")
# The plug-in probe program is installed there too, and looked for there.
# The cloud library client looks there when the loader does not search the run path.
foreach(target playback_plugs ui_services)
  target_compile_definitions(${target} PRIVATE
    SCRIVO_PRIVATE_LIBRARY_FROM_BIN="${scrivo_private_library_from_bin}")
endforeach()
install(TARGETS scrivo-plugin-probe RUNTIME DESTINATION ${SCRIVO_PRIVATE_LIBRARY_DIR})
set(scrivo_package_sources "${PROJECT_SOURCE_DIR}/resources/package")
set(scrivo_package_build "${PROJECT_BINARY_DIR}/package")

# A shared library of ours (KorvantaCloud, RewireAdapter) goes to the
# private library folder, which the programs' run path reaches.
function(scrivo_install_private_library target)
  install(TARGETS ${target} LIBRARY DESTINATION ${SCRIVO_PRIVATE_LIBRARY_DIR} NAMELINK_SKIP)
  set_property(GLOBAL APPEND PROPERTY SCRIVO_PRIVATE_LIBRARIES ${target})
endfunction()

# Called once every target exists: the programs, with a run path to the
# private libraries when there are any.
function(scrivo_install_programs)
  get_property(libraries GLOBAL PROPERTY SCRIVO_PRIVATE_LIBRARIES)
  foreach(program IN LISTS ARGN)
    if(libraries)
      # Built with it too: a build run path shorter than the installed one is
      # padded with empty entries, which the loader reads as the working folder.
      set_target_properties(${program} PROPERTIES
        INSTALL_RPATH "$ORIGIN/${scrivo_private_library_from_bin}" BUILD_WITH_INSTALL_RPATH ON)
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endforeach()
endfunction()

# The data folder. The build's own work files, the packaging sources and
# the program's resource table (compiled in) stay behind.
install(DIRECTORY "${SCRIVO_DATA_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/scrivo"
  PATTERN ".copied-files" EXCLUDE
  PATTERN ".make-sounds.lock" EXCLUDE
  PATTERN ".make-sounds-stamp" EXCLUDE
  PATTERN ".gitignore" EXCLUDE
  PATTERN "Sounds.*" EXCLUDE
  PATTERN "Metronome.*" EXCLUDE
  PATTERN "*.swp" EXCLUDE
  PATTERN "package" EXCLUDE
  PATTERN "Program" EXCLUDE)

# The desktop files the build writes (tools/make-desktop-files).
install(DIRECTORY "${SCRIVO_DESKTOP_FILES_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}")

# The AppStream record and the man pages carry the version.
string(TIMESTAMP scrivo_release_date "%Y-%m-%d" UTC)
set(SCRIVO_VERSION "${PROJECT_VERSION}")
set(SCRIVO_RELEASE_DATE "${scrivo_release_date}")
configure_file("${scrivo_package_sources}/org.scrivomusic.Scrivo.metainfo.xml"
  "${scrivo_package_build}/org.scrivomusic.Scrivo.metainfo.xml" @ONLY)
install(FILES "${scrivo_package_build}/org.scrivomusic.Scrivo.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(page scrivo scrivo-convert scrivo-dump)
  configure_file("${scrivo_package_sources}/man/${page}.1" "${scrivo_package_build}/man/${page}.1" @ONLY)
  install(CODE "
    file(MAKE_DIRECTORY \"${scrivo_package_build}/man-gz\")
    execute_process(COMMAND gzip -9nc \"${scrivo_package_build}/man/${page}.1\"
      OUTPUT_FILE \"${scrivo_package_build}/man-gz/${page}.1.gz\" COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES "${scrivo_package_build}/man-gz/${page}.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()

# The Debian package.
set(SCRIVO_PACKAGE_RELEASE 1)
set(SCRIVO_PACKAGE_MAINTAINER "Scrivo Music <packages@scrivo-music.example>")
string(TIMESTAMP scrivo_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${scrivo_package_build}/changelog.Debian"
  "scrivo (${PROJECT_VERSION}-${SCRIVO_PACKAGE_RELEASE}) unstable; urgency=medium\n\n"
  "  * Built from the Scrivo source tree.\n\n"
  " -- ${SCRIVO_PACKAGE_MAINTAINER}  ${scrivo_changelog_date}\n")
install(CODE "
  execute_process(COMMAND gzip -9nc \"${scrivo_package_build}/changelog.Debian\"
    OUTPUT_FILE \"${scrivo_package_build}/changelog.Debian.gz\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES "${scrivo_package_sources}/copyright" "${scrivo_package_build}/changelog.Debian.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/scrivo")

set(CPACK_PACKAGE_NAME scrivo)
set(CPACK_PACKAGE_VENDOR "Scrivo Music")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SCRIVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music notation program")
# The summary is the Description's first line; CPack indents these lines and
# turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Scrivo lays a score out as pages, prints it and writes PDF, plays it back
through its own sampler and mixer or renders it to WAV and MP3, reads
MusicXML, MIDI and Guitar Zuv files, and writes MusicXML and MIDI.

The command-line tools scrivo-convert and scrivo-dump convert scores
between these formats and show what a score file holds.")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SCRIVO_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the shared libraries the programs link, found by dpkg-shlibdeps,
# the text fonts the pages use, and ALSA, which the program opens at run time
# (dpkg-shlibdeps cannot see it); JACK, opened the same way, is a second
# audio destination. A score's film plays through GStreamer's plug-ins, which
# it loads at run time: the demuxers and decoders of every film type offered,
# and the ALSA sink.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation, libasound2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, \
gstreamer1.0-plugins-ugly, gstreamer1.0-plugins-bad, gstreamer1.0-libav, gstreamer1.0-alsa")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# No maintainer scripts: dpkg's file triggers refresh the desktop and MIME
# databases and the icon cache.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 4)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR DEB)
include(CPack)
