# Installs the parent project built in BUILD (tests/parent_project, which
# takes parity_count in) and checks the install tree: the parent's own files
# and, only when INSTALL is ON, the program; and that the program that the
# parent built, and the installed one, print the line that RESULT_LINE holds.
# Run by ctest --build-and-test with cmake -DBUILD=... -DINSTALL=... -DRESULT_LINE=... -P this file.
file(REMOVE_RECURSE ${BUILD}/installed)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${BUILD}/installed
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} failed:\n${out}")
endif()
file(GLOB_RECURSE installed RELATIVE ${BUILD}/installed ${BUILD}/installed/*)
list(SORT installed)
set(wanted bin/hello_openmp share/doc/course/README.txt)
if(INSTALL)
  list(APPEND wanted bin/parity_count)
endif()
list(SORT wanted)
if(NOT installed STREQUAL wanted)
  message(FATAL_ERROR "the parent's install holds ${installed}, not ${wanted}")
endif()

file(READ ${RESULT_LINE} line)
file(READ ${BUILD}/parity_count_program.txt programs)
if(INSTALL)
  list(APPEND programs ${BUILD}/installed/bin/parity_count)
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${program} OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL line)
    message(FATAL_ERROR "${program} printed '${out}' and exited ${status}")
  endif()
endforeach()
message(STATUS "the parent's own stayed its own; it installed ${installed}")
