# Included by the PDF text checks: converts IN to ${OUTDIR}/<name>.pdf with
# TOOL (scrivo-convert) and sets pdf to that file; fails when TOOL does.
get_filename_component(name ${IN} NAME_WE)
set(pdf ${OUTDIR}/${name}.pdf)
file(MAKE_DIRECTORY ${OUTDIR})
file(REMOVE ${pdf})
execute_process(COMMAND ${TOOL} ${IN} ${pdf} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} exited with ${status}: ${errors}")
endif()
