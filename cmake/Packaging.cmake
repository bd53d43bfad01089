# What an install holds besides the program, and the packages that CPack
# makes of it: a Debian package (parity-count_<version>_<arch>.deb) and, from
# the cross build, parity_count-<version>-win32.zip. The presets release and
# release-win32 drive them.
find_package(Git QUIET)
include(cmake/SourceDate.cmake)

set(PARITY_COUNT_MAINTAINER "The parity_count authors <parity-count@example.org>" CACHE STRING
  "Maintainer of the Debian package, as Name <address>")

# The README as installed: its pictures and the other files that it links
# live in the source tree, which an install does not hold, so each becomes
# words that say where it is, rather than a broken image or link; but for the
# licence, which the packages hold (the Debian package as copyright).
file(READ README.md readme)
string(REGEX REPLACE "!\\[([^]]*)\\]\\(([^)]*)\\)" "*(A picture in the source tree, \\2: \\1.)*"
  readme "${readme}")
if(WIN32)
  set(licence LICENSE)
else()
  set(licence copyright)
endif()
string(REGEX REPLACE "\\[`LICENSE`\\]\\(LICENSE\\)" "`${licence}` (beside this README)"
  readme "${readme}")
string(REGEX REPLACE "\\[([^]]*)\\]\\(([^):#]+)\\)" "\\1 (in the source tree)" readme "${readme}")
set(installed_readme ${PROJECT_BINARY_DIR}/README.md)
set(written "")
if(EXISTS ${installed_readme})
  file(READ ${installed_readme} written)
endif()
if(NOT written STREQUAL readme)
  file(WRITE ${installed_readme} "${readme}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS README.md)
install(FILES ${installed_readme} DESTINATION ${parity_count_install_DOCDIR})
if(WIN32)
  install(FILES LICENSE DESTINATION ${parity_count_install_DOCDIR})
else()
  # Debian's places: the licence as copyright; the changelog and the manual
  # page compressed.
  install(FILES LICENSE DESTINATION ${parity_count_install_DOCDIR} RENAME copyright)
  # The version comes from the project and the date from the source
  # (cmake/SourceDate.cmake); gzip runs at build time, so an edit of either
  # source shows in the next build. -n keeps names and times out.
  find_program(PARITY_COUNT_GZIP gzip)
  if(NOT PARITY_COUNT_GZIP)
    message(FATAL_ERROR "gzip, which compresses the manual page and the changelog for the "
      "install, was not found: install it (Debian: apt-get install gzip)")
  endif()
  parity_count_source_date(epoch "${GIT_EXECUTABLE}" ${PROJECT_SOURCE_DIR})
  if(NOT epoch)
    message(STATUS "Neither a git checkout nor SOURCE_DATE_EPOCH: the manual page, the "
      "changelog and any package carry the time they were made")
  endif()
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch}) # what string(TIMESTAMP) reads
  string(TIMESTAMP PARITY_COUNT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(TIMESTAMP PARITY_COUNT_MANUAL_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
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

# The same commit packs to the same bytes, whoever packs it, wherever and
# whenever: cpack reads the source's time and the time zone from
# CPackProjectConfig.cmake, and cmake/ReproducibleArchives.cmake takes the
# packer out of the archives before and after it packs.
configure_file(cmake/CPackProjectConfig.cmake.in CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleArchives.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleArchives.cmake)

set(CPACK_PACKAGE_VENDOR "The parity_count authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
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
