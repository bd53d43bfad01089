# Installed by parity_count beside its README: removes what that install
# wrote, as uninstall.txt beside this script lists it by real paths, and
# then each folder that the install made where nothing else is left in it
# (rmdir removes only an empty folder). It reads the whole list before it
# removes anything.
#   cmake -P <this file>
set(record "${CMAKE_CURRENT_LIST_DIR}/uninstall.txt")
if(NOT EXISTS "${record}")
  message(FATAL_ERROR "${record}, the list of what the install wrote, is missing")
endif()
file(STRINGS "${record}" entries)
set(files "")
set(folders "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^file (/.+)$")
    list(APPEND files "${CMAKE_MATCH_1}")
  elseif(entry MATCHES "^folder (/.+)$")
    list(APPEND folders "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "Nothing removed: ${record} holds '${entry}', which is no file or "
      "folder by its full path")
  endif()
endforeach()
foreach(file IN LISTS files)
  if(NOT IS_DIRECTORY "${file}")
    file(REMOVE "${file}")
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
