# Configures the sources in SOURCE (with GENERATOR and CXX) into folders in
# FOLDER whose paths hold blanks and glob characters: one that holds a
# user's files (a Makefile, src/Makefile and a file named parity_count) is
# refused, twice, with the user's files as they were, and so is one that
# holds only a folder of the user's; an empty one configures, and configures
# again as the project's own, and one that holds only another build folder
# of these sources configures; one that holds another project's build, in
# the folder where this build writes its src, is refused, and that build
# stays as it was.
# Run with cmake -DSOURCE=... -DFOLDER=... -DGENERATOR=... -DCXX=... -P this file.

function(configure folder out)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${folder} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out} "${status}" PARENT_SCOPE)
  # CMake breaks a message's lines where it will.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The user's files with their contents.
function(their_files out folder)
  set(files "")
  foreach(name IN ITEMS Makefile src/Makefile parity_count)
    if(EXISTS "${folder}/${name}")
      file(READ "${folder}/${name}" content)
      list(APPEND files "${name}=${content}")
    else()
      list(APPEND files "${name} missing")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

set(theirs "${FOLDER}/their work [1]*")
file(MAKE_DIRECTORY "${theirs}/src")
foreach(name IN ITEMS Makefile src/Makefile parity_count)
  file(WRITE "${theirs}/${name}" "the user's own ${name}\n")
endforeach()
their_files(before "${theirs}")
foreach(attempt IN ITEMS first second)
  configure("${theirs}" status)
  if(status EQUAL 0 OR NOT output MATCHES "holds 3 files or folders of its own")
    message(FATAL_ERROR "the ${attempt} configure into a folder of the user's files did not "
      "refuse it (exit ${status}):\n${output}")
  endif()
  their_files(after "${theirs}")
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "the ${attempt} configure changed the user's files: ${after}")
  endif()
endforeach()

set(folder_only "${FOLDER}/photos [4]")
file(MAKE_DIRECTORY "${folder_only}/holiday")
configure("${folder_only}" status)
if(status EQUAL 0 OR NOT output MATCHES "holds 1 files or folders of its own \\(holiday\\)")
  message(FATAL_ERROR "a configure into a folder that holds a folder of the user's did not "
    "refuse it (exit ${status}):\n${output}")
endif()

set(empty "${FOLDER}/empty [2]?")
file(MAKE_DIRECTORY "${empty}")
foreach(attempt IN ITEMS first again)
  configure("${empty}" status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${attempt} configure into an empty folder failed:\n${output}")
  endif()
endforeach()
configure("${FOLDER}/builds/inner" status)
configure("${FOLDER}/builds" status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the configure into a folder that holds only a build folder failed:\n${output}")
endif()
set(other "${FOLDER}/other [5]")
file(WRITE "${other}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.18)\nproject(other NONE)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${other} -B "${FOLDER}/outer/src" -G ${GENERATOR}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the other project did not configure")
endif()
file(SHA256 "${FOLDER}/outer/src/CMakeCache.txt" cache_before)
configure("${FOLDER}/outer" status)
file(SHA256 "${FOLDER}/outer/src/CMakeCache.txt" cache_after)
if(status EQUAL 0 OR NOT output MATCHES "holds 1 files or folders of its own \\(src\\)"
   OR NOT cache_before STREQUAL cache_after)
  message(FATAL_ERROR "a configure into a folder that holds another project's build in src "
    "did not refuse it, or changed that build (exit ${status}):\n${output}")
endif()
message(STATUS "a folder of the user's files refused twice and left as it was, a folder of "
  "the user's folder refused, and one of another project's build; an empty one configured, "
  "and again, and one of this project's build folders")
