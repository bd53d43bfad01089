# Checks that each section's loop, count_every_other<0> and <1>, starts a
# 64-byte line in the program IMAGE, so that where the linker put the worker
# cannot decide how fast a section runs.
# Run with cmake -DIMAGE=... -DNM=... -P this file.
execute_process(COMMAND ${NM} ${IMAGE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm cannot read ${IMAGE}")
endif()
foreach(first IN ITEMS 0 1)
  string(REGEX MATCH "([0-9a-fA-F]+) [tT] _*_ZL?17count_every_otherILi${first}EEviRi\n" found
    "${symbols}")
  if(NOT found)
    message(FATAL_ERROR "no count_every_other<${first}> of its own in ${IMAGE}")
  endif()
  set(address ${CMAKE_MATCH_1})
  math(EXPR offset "0x${address} % 64")
  if(NOT offset EQUAL 0)
    message(FATAL_ERROR "count_every_other<${first}> starts at 0x${address}, ${offset} bytes "
      "into a 64-byte line")
  endif()
  message(STATUS "count_every_other<${first}> starts a 64-byte line at 0x${address}")
endforeach()
