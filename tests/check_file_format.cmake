# Checks that each program in IMAGES (separated by commas) is built for the
# target: objdump reads its file format as FORMAT. A cross build whose
# toolchain fell back to another compiler would still pass every other test.
# Run with cmake -DIMAGES=... -DOBJDUMP=... -DFORMAT=... -P this file.
string(REPLACE "," ";" images "${IMAGES}")
foreach(image IN LISTS images)
  execute_process(COMMAND ${OBJDUMP} -f ${image} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
  if(failed OR NOT header MATCHES "file format ([^\n]+)")
    message(FATAL_ERROR "objdump cannot read ${image}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL FORMAT)
    message(FATAL_ERROR "${image} is ${CMAKE_MATCH_1}, not ${FORMAT}")
  endif()
  message(STATUS "${image}: ${FORMAT}")
endforeach()
