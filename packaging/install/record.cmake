# Run by cmake --install before the project's install rules (BEGIN) and
# after them (END), as cmake/Uninstall.cmake sets it up.
#  BEGIN: stops, before anything is touched, where the prefix or DESTDIR
#    holds what CMake's lists cannot (a ";", a "\", or a bracket without its
#    pair), and notes the folders that the install is about to make.
#  END: gives those folders 0755 (mkdir takes the umask, whatever mode CMake
#    asks for), and writes beside the README what the install wrote and made
#    (uninstall.txt, kept with what an earlier install there wrote), each by
#    the real path that it went to, with the script that removes exactly that.

# A folder as this install writes it: under DESTDIR, made absolute.
function(parity_count_written out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "$ENV{DESTDIR}${dir}" PARENT_SCOPE)
  else()
    set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A path that the install wrote, as the record keeps it: its real path, so
# that no link changed later can point the uninstall elsewhere; under
# DESTDIR, where the tree is staged to be moved, the path that it will have.
function(parity_count_recorded out path)
  if("$ENV{DESTDIR}" STREQUAL "")
    get_filename_component(path "${path}" REALPATH)
  else()
    string(LENGTH "$ENV{DESTDIR}" staged)
    string(SUBSTRING "${path}" ${staged} -1 path)
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

if(parity_count_install_step STREQUAL "BEGIN")
  foreach(what IN ITEMS CMAKE_INSTALL_PREFIX DESTDIR)
    set(path "${${what}}")
    if(what STREQUAL "DESTDIR")
      set(path "$ENV{DESTDIR}")
    endif()
    set(unpaired "${path}")
    while(unpaired MATCHES "\\[[^][]*\\]")
      string(REGEX REPLACE "\\[[^][]*\\]" "" unpaired "${unpaired}")
    endwhile()
    if(path MATCHES "[;\\\\]" OR unpaired MATCHES "[][]")
      message(FATAL_ERROR "Nothing installed: the ${what} '${path}' holds a ';', a '\\' or a "
        "bracket without its pair, which CMake's lists of what it installs cannot hold.")
    endif()
  endforeach()
  set(parity_count_folders_made "")
  foreach(dir IN LISTS parity_count_install_folders)
    parity_count_written(path "${dir}")
    while(NOT EXISTS "${path}" AND NOT path STREQUAL "/" AND NOT path STREQUAL "")
      list(APPEND parity_count_folders_made "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES parity_count_folders_made)
  return()
endif()

foreach(folder IN LISTS parity_count_folders_made)
  execute_process(COMMAND chmod 0755 "${folder}")
endforeach()

parity_count_written(docdir "${parity_count_install_docdir}")
set(record "${docdir}/uninstall.txt")
set(entries "")
if(EXISTS "${record}")
  # An earlier install here: what it wrote and made is still this project's.
  file(STRINGS "${record}" entries)
endif()
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES ITEMS "${docdir}/uninstall.cmake" "${record}")
  parity_count_recorded(path "${path}")
  list(APPEND entries "file ${path}")
endforeach()
foreach(path IN LISTS parity_count_folders_made)
  parity_count_recorded(path "${path}")
  list(APPEND entries "folder ${path}")
endforeach()
list(REMOVE_DUPLICATES entries)
list(JOIN entries "\n" text)
# Written whole or not at all.
file(WRITE "${record}.new" "${text}\n")
file(RENAME "${record}.new" "${record}")
execute_process(COMMAND chmod 0644 "${record}")
file(INSTALL "${parity_count_uninstall_script}" DESTINATION "${docdir}"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
