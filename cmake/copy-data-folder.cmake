# Copies the files LIST names (one a line, relative to SOURCE) into TARGET,
# each only when it differs, and removes the copies of files a former run
# copied that the list no longer names.
cmake_policy(VERSION 3.25)
file(STRINGS "${LIST}" files)
set(record "${TARGET}/.copied-files")
if(EXISTS "${record}")
  file(STRINGS "${record}" former)
  foreach(file IN LISTS former)
    if(NOT file IN_LIST files)
      file(REMOVE "${TARGET}/${file}")
    endif()
  endforeach()
endif()
foreach(file IN LISTS files)
  get_filename_component(folder "${TARGET}/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${SOURCE}/${file}" "${TARGET}/${file}" ONLY_IF_DIFFERENT)
  # A read-only checkout gives read-only copies, which the next copy replaces.
  file(CHMOD "${TARGET}/${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(COPY_FILE "${LIST}" "${record}")
