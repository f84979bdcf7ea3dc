# The data folder the build's programs, tests and benchmarks read, and the one
# `cmake --install` installs: SCRIVO_DATA_DIR in the build folder. It holds a
# copy of the checkout's resources/ (kept up to date by the target
# data_folder) and everything the build makes (images, composed fonts, list
# chunks, the sound library), so the build writes nothing into the checkout.
set(SCRIVO_DATA_DIR "${PROJECT_BINARY_DIR}/resources")
set(scrivo_data_sources "${PROJECT_SOURCE_DIR}/resources")

# What the build makes is never copied from the checkout: an older build that
# wrote there may have left it behind.
file(GLOB_RECURSE scrivo_data_files CONFIGURE_DEPENDS RELATIVE "${scrivo_data_sources}"
  "${scrivo_data_sources}/*")
list(FILTER scrivo_data_files EXCLUDE REGEX
  "^(Sounds|Sounds\\.[^/]*|Metronome|Metronome\\.[^/]*|Palette|Piano|Fretboard|Drumpad)/")
list(FILTER scrivo_data_files EXCLUDE REGEX
  "(^\\.make-sounds|\\.tpk\\.chunk$|\\.tpk\\.styles|^New/NewFile\\.scrivo\\.settings|^Chordlib/[^/]*\\.png$|^Fonts/Qel(Palette|Sidebar)\\.otf$|\\.swp$)")

set(scrivo_data_list "${PROJECT_BINARY_DIR}/data-folder-files.txt")
string(REPLACE ";" "\n" scrivo_data_lines "${scrivo_data_files}")
file(CONFIGURE OUTPUT "${scrivo_data_list}" CONTENT "${scrivo_data_lines}\n")
set(scrivo_data_inputs "")
set(scrivo_data_copies "")
foreach(file IN LISTS scrivo_data_files)
  list(APPEND scrivo_data_inputs "${scrivo_data_sources}/${file}")
  list(APPEND scrivo_data_copies "${SCRIVO_DATA_DIR}/${file}")
endforeach()
set(scrivo_data_stamp "${PROJECT_BINARY_DIR}/data-folder.stamp")
add_custom_command(OUTPUT "${scrivo_data_stamp}"
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${scrivo_data_sources}" "-DTARGET=${SCRIVO_DATA_DIR}"
          "-DLIST=${scrivo_data_list}" -P "${CMAKE_CURRENT_LIST_DIR}/copy-data-folder.cmake"
  COMMAND "${CMAKE_COMMAND}" -E touch "${scrivo_data_stamp}"
  BYPRODUCTS ${scrivo_data_copies}
  DEPENDS ${scrivo_data_inputs} "${scrivo_data_list}" "${CMAKE_CURRENT_LIST_DIR}/copy-data-folder.cmake"
  COMMENT "Copying resources/ into the build's data folder"
  VERBATIM)
add_custom_target(data_folder ALL DEPENDS "${scrivo_data_stamp}")
