# Runs the command after "--", each @FOLDER@ in it standing for a folder of
# its own, made under PARENT for this run and removed after it, so that two
# runs of the tests at once in one build folder never share one. Its output
# passes through; it fails where the command fails.
# Run with cmake -DPARENT=... -P this file -- COMMAND [ARG...].
string(TIMESTAMP now "%s%f" UTC)
string(RANDOM LENGTH 8 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 tag)
set(folder ${PARENT}/${now}${tag})
file(MAKE_DIRECTORY ${folder})

set(command "")
set(after_dashes OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    string(REPLACE "@FOLDER@" "${folder}" word "${CMAKE_ARGV${i}}")
    list(APPEND command "${word}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes ON)
  endif()
endforeach()

execute_process(COMMAND ${command} RESULT_VARIABLE status)
file(REMOVE_RECURSE ${folder})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command} failed: ${status}")
endif()
