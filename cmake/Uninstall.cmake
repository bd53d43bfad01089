# An install that undoes itself and that no umask shows in. Before the
# project's install rules, cmake/InstallRecord.cmake notes which of their
# folders are missing; after them, it gives the folders that the install
# made the mode 0755 (mkdir takes the umask, whatever mode CMake asks for)
# and writes, beside the README, the list of what the install holds and
# made (uninstall.txt, kept with the list of an earlier install there) and
# the script that removes exactly that:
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
set(parity_count_uninstall_script [==[${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake]==])"
    COMPONENT parity_count_uninstall)
  install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallRecord.cmake COMPONENT parity_count_uninstall)
endfunction()
