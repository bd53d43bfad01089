# What an install holds besides the program, and the packages that CPack
# makes of it: a Debian package (parity-count_<version>_<arch>.deb) and, from
# the cross build, parity_count-<version>-win32.zip. The presets release and
# release-win32 drive them.
set(PARITY_COUNT_MAINTAINER "The parity_count authors <parity-count@example.org>" CACHE STRING
  "Maintainer of the Debian package, as Name <address>")

install(FILES README.md DESTINATION ${parity_count_install_DOCDIR})
if(WIN32)
  install(FILES LICENSE DESTINATION ${parity_count_install_DOCDIR})
else()
  # Debian's places: the licence as copyright; the changelog and the manual
  # page compressed.
  install(FILES LICENSE DESTINATION ${parity_count_install_DOCDIR} RENAME copyright)
  # The version comes from the project; gzip runs at build time, so an edit
  # of either source shows in the next build. -n keeps names and times out.
  find_program(PARITY_COUNT_GZIP gzip)
  if(PARITY_COUNT_GZIP)
    set(compressed)
    foreach(name IN ITEMS changelog parity_count.1)
      configure_file(packaging/${name}.in ${name} @ONLY)
      add_custom_command(OUTPUT ${name}.gz
        COMMAND ${PARITY_COUNT_GZIP} -9nkf ${name}
        DEPENDS ${PROJECT_BINARY_DIR}/${name}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        COMMENT "Compressing ${name}"
        VERBATIM)
      list(APPEND compressed ${PROJECT_BINARY_DIR}/${name}.gz)
    endforeach()
    add_custom_target(parity_count_documentation ALL DEPENDS ${compressed})
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${parity_count_install_DOCDIR})
    install(FILES ${PROJECT_BINARY_DIR}/parity_count.1.gz DESTINATION ${parity_count_install_MANDIR}/man1)
  endif()
endif()

# The same commit packs to the same bytes: cpack stamps every file and
# archive with SOURCE_DATE_EPOCH, taken from the last commit unless the
# caller sets it.
find_package(Git QUIET)
configure_file(cmake/CPackProjectConfig.cmake.in CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

set(CPACK_PACKAGE_VENDOR "The parity_count authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR DEB)
endif()

# Debian does not allow underscores in package names.
set(CPACK_DEBIAN_PACKAGE_NAME parity-count)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PARITY_COUNT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the synopsis line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small console program that shows how OpenMP shares work between threads
with a parallel sections construct: on a team of two threads one section
counts the even numbers up to 12, the other the odd ones, and the program
prints both counts on one line. Also a quick check that an OpenMP toolchain
works.")
# The run-time dependencies as dpkg-shlibdeps finds them (needs the file package).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
