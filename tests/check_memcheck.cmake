# Runs the program PROGRAM under valgrind's memcheck (VALGRIND), without and
# with arguments: each run must print the line that RESULT_LINE holds, exit
# 0, and show memcheck no error and no leak of the program's own (the
# runtime's thread pool is still reachable at exit, which is no leak).
# Run with cmake -DVALGRIND=... -DPROGRAM=... -DRESULT_LINE=... -P this file.
file(READ ${RESULT_LINE} line)
foreach(args IN ITEMS "" "--help;extra arguments")
  execute_process(COMMAND ${VALGRIND} --quiet --error-exitcode=99 --leak-check=full
      --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect
      ${PROGRAM} ${args}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL line OR NOT err STREQUAL "")
    message(FATAL_ERROR "memcheck of '${PROGRAM} ${args}': exit ${status}, printed '${out}':\n${err}")
  endif()
endforeach()
message(STATUS "memcheck: no error and no leak, the line printed, exit 0")
