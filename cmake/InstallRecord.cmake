# Run by an install (cmake/Uninstall.cmake says when): at BEGIN, notes the
# folders that the install is about to make; at END, gives them the mode
# 0755 and writes what the install holds and made into uninstall.txt beside
# the README, each path relative to that folder, so that the list holds
# wherever the tree is (under DESTDIR too), and installs the script that
# removes it.

# A folder as this install writes it: under DESTDIR, made absolute.
function(parity_count_written out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "$ENV{DESTDIR}${dir}" PARENT_SCOPE)
  else()
    set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

if(parity_count_install_step STREQUAL "BEGIN")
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
  file(RELATIVE_PATH relative "${docdir}" "${path}")
  list(APPEND entries "file ${relative}")
endforeach()
foreach(path IN LISTS parity_count_folders_made)
  file(RELATIVE_PATH relative "${docdir}" "${path}")
  if(relative STREQUAL "")
    set(relative .)
  endif()
  list(APPEND entries "folder ${relative}")
endforeach()
list(REMOVE_DUPLICATES entries)
list(JOIN entries "\n" text)
# Written whole or not at all.
file(WRITE "${record}.new" "${text}\n")
file(RENAME "${record}.new" "${record}")
execute_process(COMMAND chmod 0644 "${record}")
file(INSTALL "${parity_count_uninstall_script}" DESTINATION "${docdir}"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
