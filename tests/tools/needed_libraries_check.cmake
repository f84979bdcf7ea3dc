# cmake -DPROGRAM=file -DREFUSED=regex -P needed_libraries_check.cmake: fails
# when the program's dynamic section needs a shared library matching REFUSED.
execute_process(COMMAND readelf -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
foreach(library IN LISTS needed)
  if(library MATCHES "${REFUSED}")
    message(FATAL_ERROR "${PROGRAM} needs ${library}")
  endif()
endforeach()
