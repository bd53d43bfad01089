# An install that undoes itself and that no umask shows in: before the
# project's install rules, packaging/install/record.cmake refuses a prefix
# that CMake's lists cannot hold and notes which of the install's folders are
# missing; after them, it gives the folders that the install made the mode
# 0755 and writes, beside the README, the list of what the install wrote and
# made, by real paths (uninstall.txt), and the script that removes exactly
# that:
#   sudo cmake -P /usr/local/share/doc/parity-count/uninstall.cmake
# The packages hold neither: dpkg undoes the .deb, and the zip is a folder.
# parity_count_record_install(BEGIN) goes before every install rule of the
# project, parity_count_record_install(END) after them.
function(parity_count_record_install when)
  if(WIN32)
    return()
  endif()
  set(folders ${parity_count_install_BINDIR} ${parity_count_install_DOCDIR}
    ${parity_count_install_MANDIR}/man1)
  install(CODE "set(parity_count_install_step ${when})
set(parity_count_install_folders [==[${folders}]==])
set(parity_count_install_docdir [==[${parity_count_install_DOCDIR}]==])
set(parity_count_uninstall_script [==[${PROJECT_SOURCE_DIR}/packaging/install/uninstall.cmake]==])"
    COMPONENT parity_count_uninstall)
  install(SCRIPT ${PROJECT_SOURCE_DIR}/packaging/install/record.cmake COMPONENT parity_count_uninstall)
endfunction()
