# Installs the build in BUILD under the umasks 077 and 000, each into a
# prefix of its own in FOLDER, and checks that the umask shows nowhere
# (folders 0755, files 0644, the program 0755, none that others may write
# to), then runs the uninstall script that the install wrote, which must
# leave the prefix as it was: empty.
# Run with cmake -DBUILD=... -DFOLDER=... -P this file.
foreach(mask IN ITEMS 077 000)
  set(prefix ${FOLDER}/umask-${mask})
  file(MAKE_DIRECTORY ${prefix})
  execute_process(COMMAND sh -c "umask ${mask} && exec \"$0\" --install \"$1\" --prefix \"$2\""
      ${CMAKE_COMMAND} ${BUILD} ${prefix}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "cmake --install under umask ${mask} failed:\n${out}")
  endif()
  # Each path with its mode, as find prints them.
  execute_process(COMMAND find ${prefix} -mindepth 1 -printf "%m %y %P\n"
    OUTPUT_VARIABLE listing)
  string(REGEX MATCHALL "[^\n]+" entries "${listing}")
  set(wrong "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([0-7]+) ([a-z]) (.*)$" _ "${entry}")
    set(mode ${CMAKE_MATCH_1})
    set(kind ${CMAKE_MATCH_2})
    set(path ${CMAKE_MATCH_3})
    if(kind STREQUAL "d")
      set(wanted 755)
    elseif(path MATCHES "^bin/")
      set(wanted 755)
    else()
      set(wanted 644)
    endif()
    if(NOT mode STREQUAL wanted)
      list(APPEND wrong "${path} is ${mode}, not ${wanted}")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "under umask ${mask} the install made:\n  ${wrong}")
  endif()
  set(uninstall ${prefix}/share/doc/parity-count/uninstall.cmake)
  if(NOT EXISTS ${uninstall})
    message(FATAL_ERROR "the install wrote no ${uninstall}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${uninstall} RESULT_VARIABLE failed
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${prefix} ${prefix}/*)
  if(failed OR left)
    message(FATAL_ERROR "the uninstall (exit ${failed}) left ${left} in the prefix:\n${out}")
  endif()
  list(LENGTH entries n)
  message(STATUS "umask ${mask}: ${n} paths installed, none following the umask; the uninstall "
    "left the prefix empty")
endforeach()
