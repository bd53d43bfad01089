# Included first by each CMakeLists.txt of the project: it configures from
# its top folder into a build directory of its own. Anything else stops
# here and says what to run instead.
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
