# Included first by each CMakeLists.txt of the project: it configures from
# its top folder into a build folder that holds nothing of anyone's: empty,
# already this project's (its cache names these sources), or holding only
# other builds of this checkout (the presets' in build/, the laboratory's,
# CI's), none of them where this build writes its own folders. Anything else
# stops here, saying what to run instead.
get_filename_component(parity_count_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(parity_count_configure "cmake -S ${parity_count_top} -B ${parity_count_top}/build")
if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR
   AND NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL parity_count_top)
  message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is a part of parity_count, not a project "
    "of its own. Configure the project's top folder instead: ${parity_count_configure}")
endif()

# CMake has written its cache and CMakeFiles by the time a configure stops,
# and none of that is a configure of this project's, which writes its name
# into the cache.
if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR AND NOT DEFINED CACHE{parity_count_BINARY_DIR})
  # The folder's entries, its path's glob characters taken as themselves.
  string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${CMAKE_BINARY_DIR}")
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${CMAKE_BINARY_DIR}" "${pattern}/*")
  list(REMOVE_ITEM entries CMakeCache.txt CMakeFiles)
  # The folders that a build of this project makes at its top.
  set(ours src tests packaging packages Testing _CPack_Packages)
  set(theirs "")
  foreach(entry IN LISTS entries)
    set(path "${CMAKE_BINARY_DIR}/${entry}")
    set(home "")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}" AND EXISTS "${path}/CMakeCache.txt")
      file(STRINGS "${path}/CMakeCache.txt" home REGEX "^CMAKE_HOME_DIRECTORY:INTERNAL=")
      string(REGEX REPLACE "^[^=]*=" "" home "${home}")
    endif()
    string(FIND "${home}/" "${parity_count_top}/" at)
    list(FIND ours "${entry}" written)
    if(NOT at EQUAL 0 OR written GREATER -1)
      list(APPEND theirs "${entry}")
    endif()
  endforeach()
  if(CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR OR theirs)
    list(LENGTH theirs count)
    list(SUBLIST theirs 0 5 shown)
    list(JOIN shown ", " shown)
    if(count GREATER 5)
      string(APPEND shown ", ...")
    endif()
    if(CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
      set(why "is parity_count's sources")
    else()
      set(why "holds ${count} files or folders of its own (${shown})")
    endif()
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} ${why}, which a build there would write beside "
      "or over: a build folder is empty, or already one of parity_count's. Configure one of "
      "its own: ${parity_count_configure} (and remove the CMakeCache.txt and CMakeFiles "
      "that CMake left in ${CMAKE_BINARY_DIR})")
  endif()
endif()
