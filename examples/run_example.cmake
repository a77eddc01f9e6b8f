# SPDX-License-Identifier: MIT
# Runs one example and compares its picture with the golden one, byte for byte.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${EXAMPLE} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXAMPLE} exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${GOLDEN} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${OUTPUT} differs from ${GOLDEN}")
endif()
