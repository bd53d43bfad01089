# Included first by each CMakeLists.txt of the project: it configures from
# its top folder into a build directory of its own, which holds no file of
# anyone else's. Anything else stops here and says what to run instead.
get_filename_component(parity_count_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(parity_count_configure "cmake -S ${parity_count_top} -B ${parity_count_top}/build")
if(CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  string(APPEND parity_count_configure
    " (and remove the CMakeCache.txt and CMakeFiles that this left in ${CMAKE_BINARY_DIR})")
endif()
if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR
   AND NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL parity_count_top)
  message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is a part of parity_count, not a project "
    "of its own. Configure the project's top folder instead: ${parity_count_configure}")
endif()
if(CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  message(FATAL_ERROR "parity_count does not build inside its sources. Configure a build "
    "directory of its own: ${parity_count_configure}")
endif()

# A build directory that this project never configured holds nothing of
# anyone's: a README there (a course folder's own), or, inside these
# sources, any file at all (lab/, packaging/), is someone's, and the build
# would write beside it or over it. (A configure stopped here still leaves
# CMake's cache, which is no configure of this project's.)
if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR AND NOT DEFINED CACHE{parity_count_BINARY_DIR})
  file(GLOB theirs LIST_DIRECTORIES false RELATIVE "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/*")
  list(REMOVE_ITEM theirs CMakeCache.txt)
  file(RELATIVE_PATH inside "${parity_count_top}" "${CMAKE_BINARY_DIR}")
  if(inside MATCHES "^[.][.]/" OR IS_ABSOLUTE "${inside}")
    list(FILTER theirs INCLUDE REGEX "^[Rr][Ee][Aa][Dd][Mm][Ee]")
  endif()
  if(theirs)
    list(JOIN theirs ", " theirs)
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} holds files of its own (${theirs}), which a build "
      "there would write beside or over. Configure a build directory of its own: "
      "${parity_count_configure} (and remove the CMakeCache.txt and CMakeFiles that this "
      "left in ${CMAKE_BINARY_DIR})")
  endif()
endif()
