# An install that the same prefix can undo, and that no umask shows in. The
# install gives each folder that it made the mode 0755 (mkdir takes the
# umask from whatever mode CMake asks for), and writes, beside its README,
# the script that removes exactly what it wrote there: its files, and the
# folders that it made, deepest first. The script lives in the
# prefix, so it trusts no list in the build folder that others could have
# written (build/install_manifest.txt under a loose umask):
#   sudo cmake -P /usr/local/share/doc/parity-count/uninstall.cmake
# The packages do not hold it: dpkg undoes the .deb, and the zip is a folder.
# parity_count_record_install(BEGIN) goes before every install rule of the
# project, parity_count_record_install(END) after them.
function(parity_count_record_install when)
  if(WIN32)
    return()
  endif()
  set(script ${PROJECT_BINARY_DIR}/packaging/InstallRecord${when}.cmake)
  if(when STREQUAL "BEGIN")
    # The folders that an install may make under the prefix, deepest first.
    set(folders "")
    foreach(dir IN ITEMS ${parity_count_install_BINDIR} ${parity_count_install_DOCDIR}
                         ${parity_count_install_MANDIR}/man1)
      while(NOT dir STREQUAL "" AND NOT dir STREQUAL "." AND NOT IS_ABSOLUTE "${dir}")
        list(APPEND folders ${dir})
        get_filename_component(dir "${dir}" DIRECTORY)
      endwhile()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(SORT folders ORDER DESCENDING) # a folder after those inside it
    file(CONFIGURE OUTPUT ${script} CONTENT [==[
set(parity_count_folders_made "")
foreach(folder IN ITEMS @folders@)
  if(NOT EXISTS "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
    list(APPEND parity_count_folders_made "${folder}")
  endif()
endforeach()
]==] @ONLY)
  else()
    file(RELATIVE_PATH up /${parity_count_install_DOCDIR} /)
    file(CONFIGURE OUTPUT ${script} CONTENT [===[
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(folder IN LISTS parity_count_folders_made)
  execute_process(COMMAND chmod 0755 "${prefix}/${folder}")
endforeach()
set(uninstall "@parity_count_install_DOCDIR@/uninstall.cmake")
set(files "")
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES ITEMS "${prefix}/${uninstall}")
  file(RELATIVE_PATH relative "${prefix}" "${path}")
  if(NOT relative MATCHES "^[.][.]/")
    string(APPEND files " [==[${relative}]==]")
  endif()
endforeach()
set(folders "")
foreach(folder IN LISTS parity_count_folders_made)
  string(APPEND folders " [==[${folder}]==]")
endforeach()
set(up "@up@")
set(uninstall_path "${CMAKE_INSTALL_PREFIX}/${uninstall}")
configure_file("@PROJECT_SOURCE_DIR@/cmake/uninstall.cmake.in"
  "@PROJECT_BINARY_DIR@/packaging/uninstall.cmake" @ONLY)
file(INSTALL "@PROJECT_BINARY_DIR@/packaging/uninstall.cmake"
  DESTINATION "${prefix}/@parity_count_install_DOCDIR@"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
]===] @ONLY)
  endif()
  install(SCRIPT ${script} COMPONENT parity_count_uninstall)
endfunction()
