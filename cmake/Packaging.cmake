# What an install holds besides the program, and the packages that CPack
# makes of it: a Debian package (parity-count_<version>_<arch>.deb) and, from
# the cross build, parity_count-<version>-win32.zip. The presets release and
# release-win32 drive them. Every file that this writes goes into the
# build's packaging/ folder, never beside a caller's own files.
find_package(Git QUIET)
include(cmake/SourceDate.cmake)
set(generated ${PROJECT_BINARY_DIR}/packaging)

set(PARITY_COUNT_MAINTAINER "The parity_count authors <parity-count@example.org>" CACHE STRING
  "Maintainer of the Debian package, as Name <address>")

parity_count_source_date(epoch epoch_from "${GIT_EXECUTABLE}" ${PROJECT_SOURCE_DIR}
  ${parity_count_source_date})
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch}) # what string(TIMESTAMP) reads
string(TIMESTAMP PARITY_COUNT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP PARITY_COUNT_MANUAL_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP shown "%Y-%m-%d %H:%M:%S UTC" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
message(STATUS "Source date for the manual page, the changelog and the packages: ${shown}, "
  "from ${epoch_from}")

# The README for someone who has the program: what it does, how to run it,
# and where the sources are.
file(READ tests/result_line.txt PARITY_COUNT_RESULT_LINE)
string(STRIP "${PARITY_COUNT_RESULT_LINE}" PARITY_COUNT_RESULT_LINE)
if(WIN32)
  set(PARITY_COUNT_LICENCE_FILE "LICENSE, beside this README")
else()
  set(PARITY_COUNT_LICENCE_FILE "copyright, beside this README")
endif()
configure_file(packaging/README.md.in ${generated}/README.md @ONLY)
install(FILES ${generated}/README.md DESTINATION ${parity_count_install_DOCDIR})
if(WIN32)
  install(FILES LICENSE DESTINATION ${parity_count_install_DOCDIR})
else()
  # Debian's places: the licence as copyright; the changelog and the manual
  # page compressed.
  install(FILES LICENSE DESTINATION ${parity_count_install_DOCDIR} RENAME copyright)
  # The version comes from the project and the date from the source; gzip
  # runs at build time, so an edit of either source shows in the next build.
  # -n keeps names and times out.
  find_program(PARITY_COUNT_GZIP gzip)
  if(NOT PARITY_COUNT_GZIP)
    message(FATAL_ERROR "gzip, which compresses the manual page and the changelog for the "
      "install, was not found: install it (Debian: apt-get install gzip)")
  endif()
  set(compressed)
  foreach(name IN ITEMS changelog parity_count.1)
    configure_file(packaging/${name}.in ${generated}/${name} @ONLY)
    add_custom_command(OUTPUT ${generated}/${name}.gz
      COMMAND ${PARITY_COUNT_GZIP} -9nkf ${name}
      DEPENDS ${generated}/${name}
      WORKING_DIRECTORY ${generated}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND compressed ${generated}/${name}.gz)
  endforeach()
  add_custom_target(parity_count_documentation ALL DEPENDS ${compressed})
  install(FILES ${generated}/changelog.gz DESTINATION ${parity_count_install_DOCDIR})
  install(FILES ${generated}/parity_count.1.gz DESTINATION ${parity_count_install_MANDIR}/man1)
endif()

# What an install holds, relative to its prefix (the tests' and the
# packages' check of it); MSVC's OpenMP runtime DLL beside the exe besides.
if(WIN32)
  set(parity_count_installed_files parity_count.exe README.md LICENSE)
else()
  set(parity_count_installed_files ${parity_count_install_BINDIR}/parity_count
    ${parity_count_install_DOCDIR}/README.md ${parity_count_install_DOCDIR}/copyright
    ${parity_count_install_DOCDIR}/changelog.gz ${parity_count_install_MANDIR}/man1/parity_count.1.gz)
endif()

# The same commit packs to the same bytes, whoever packs it, wherever and
# whenever: cpack reads the source's time and the time zone from
# CPackProjectConfig.cmake, and packaging/cpack/reproducible-archives.cmake takes the
# packer out of the archives before and after it packs. The packages hold
# what the install holds but for its record for the uninstall, and the
# package step fails where one does not (packaging/cpack/package-contents.cmake).
configure_file(packaging/cpack/project-config.cmake.in ${generated}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${generated}/CPackProjectConfig.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack/reproducible-archives.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack/reproducible-archives.cmake
  ${PROJECT_SOURCE_DIR}/packaging/cpack/package-contents.cmake)
set(CPACK_PARITY_COUNT_FILES ${parity_count_installed_files})
set(CPACK_PARITY_COUNT_README ${generated}/README.md)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

set(CPACK_PACKAGE_VENDOR "The parity_count authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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
