# Takes this project into a small parent project (tests/parent_project) the
# ways a course would: with add_subdirectory and with FetchContent, and once
# asking for its install. Each is configured (the parent stops there if we
# changed anything of its own), built and installed; the install tree must
# hold the parent's files and, only when asked, the program; the program
# that the parent built must print the line.
# Run with cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -P this file.
set(line "ungerade: 6  gerade:7\n")
set(parents_files "bin/hello_openmp;share/doc/course/README.txt")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed:\n${out}")
  endif()
endfunction()

foreach(case IN ITEMS "add_subdirectory OFF" "FetchContent OFF" "add_subdirectory ON")
  separate_arguments(case)
  list(GET case 0 how)
  list(GET case 1 install)
  set(build ${WORK}/${how}-install-${install})
  file(REMOVE_RECURSE ${build})
  run(${CMAKE_COMMAND} -S ${SOURCE}/tests/parent_project -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DHOW=${how} -DPARITY_COUNT_SOURCE=${SOURCE}
    -DPARITY_COUNT_INSTALL=${install})
  run(${CMAKE_COMMAND} --build ${build})
  run(${CMAKE_COMMAND} --install ${build} --prefix ${build}/installed)

  file(GLOB_RECURSE installed RELATIVE ${build}/installed ${build}/installed/*)
  list(SORT installed)
  set(wanted ${parents_files})
  if(install)
    list(APPEND wanted bin/parity_count)
  endif()
  list(SORT wanted)
  if(NOT installed STREQUAL wanted)
    message(FATAL_ERROR "${how}, install ${install}: the parent's install holds ${installed}, "
      "not ${wanted}")
  endif()

  file(READ ${build}/parity_count_program.txt program)
  set(programs ${program})
  if(install)
    list(APPEND programs ${build}/installed/bin/parity_count)
  endif()
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${program} OUTPUT_VARIABLE out RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT out STREQUAL line)
      message(FATAL_ERROR "${program} printed '${out}' and exited ${status}")
    endif()
  endforeach()
  message(STATUS "${how}, install ${install}: the parent's own stayed its own; ${installed}")
endforeach()
