# Run as a script: every scalable icon below SHARE/icons/hicolor/scalable is
# drawn by RSVG (rsvg-convert) at the usual theme sizes beside it, as PNG.
set(sizes 16 22 24 32 48 64 128 256)
set(scalable "${SHARE}/icons/hicolor/scalable")
file(GLOB_RECURSE icons RELATIVE "${scalable}" "${scalable}/*.svg")
foreach(icon IN LISTS icons)
  get_filename_component(folder "${icon}" DIRECTORY)
  get_filename_component(name "${icon}" NAME_WE)
  foreach(size IN LISTS sizes)
    set(out "${SHARE}/icons/hicolor/${size}x${size}/${folder}/${name}.png")
    get_filename_component(out_folder "${out}" DIRECTORY)
    file(MAKE_DIRECTORY "${out_folder}")
    execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${out}" "${scalable}/${icon}"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()
