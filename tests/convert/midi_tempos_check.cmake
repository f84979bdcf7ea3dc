# Converts INPUT to a MIDI file with PROGRAM and checks that its tempo meta
# events (FF 51 03, microseconds a quarter note as three bytes in hex) are
# EXPECTED, in order.
execute_process(COMMAND "${PROGRAM}" "${INPUT}" "${OUTPUT}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scrivo-convert failed (${status}): ${errors}")
endif()
file(READ "${OUTPUT}" bytes HEX)
string(REGEX MATCHALL "ff5103[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]" events "${bytes}")
set(tempos "")
foreach(event IN LISTS events)
  string(SUBSTRING "${event}" 6 6 value)
  list(APPEND tempos "${value}")
endforeach()
if(NOT "${tempos}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "tempo events ${tempos}, expected ${EXPECTED}")
endif()
