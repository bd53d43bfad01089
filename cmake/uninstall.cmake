# Installed by parity_count beside its README: removes what that install
# wrote, as uninstall.txt beside this script lists it, and then each folder
# that the install made where nothing else is left in it (rmdir removes
# only an empty folder).
#   cmake -P <this file>
set(here "${CMAKE_CURRENT_LIST_DIR}")
if(NOT EXISTS "${here}/uninstall.txt")
  message(FATAL_ERROR "${here}/uninstall.txt, the list of what the install wrote, is missing")
endif()
file(STRINGS "${here}/uninstall.txt" entries)
set(folders "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^(file|folder) (.+)$" kind "${entry}")
  get_filename_component(path "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR "${here}")
  if(CMAKE_MATCH_1 STREQUAL "file")
    file(REMOVE "${path}")
  elseif(CMAKE_MATCH_1 STREQUAL "folder")
    list(APPEND folders "${path}")
  endif()
endforeach()
# A folder after those inside it.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE kept ERROR_QUIET)
  if(kept AND EXISTS "${folder}")
    message(STATUS "Kept ${folder}: it holds more than the install wrote")
  endif()
endforeach()
