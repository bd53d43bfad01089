# The packages' own check (packaging/cpack/package-contents.cmake) on packages made
# here: a zip without its exe, and a .deb without its manual page and its
# dependencies, each fail with what they lack and are removed; the same
# packages whole pass and stay.
# Run with cmake -DSOURCE=... -DFOLDER=... -DAR=... -P this file.

set(readme "${FOLDER}/README.md")
file(WRITE "${readme}" "See LICENSE, beside this README, and [the manual](manual.txt).\n")

# check(PACKAGE FILES EXPECTED): the check on PACKAGE, which must hold
# FILES; EXPECTED is what its output must name, or "whole".
function(check package files expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCPACK_PACKAGE_FILES=${package}
      "-DCPACK_PARITY_COUNT_FILES=${files}" -DCPACK_PARITY_COUNT_README=${readme}
      -DCPACK_PACKAGING_INSTALL_PREFIX=/usr
      -P ${SOURCE}/packaging/cpack/package-contents.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  if(expected STREQUAL "whole")
    if(NOT status EQUAL 0 OR NOT EXISTS "${package}")
      message(FATAL_ERROR "a whole ${package} did not pass (exit ${status}):\n${output}")
    endif()
  elseif(status EQUAL 0 OR NOT output MATCHES "lacks: ${expected}" OR EXISTS "${package}")
    message(FATAL_ERROR "${package}, which lacks ${expected}, was not refused and removed "
      "(exit ${status}):\n${output}")
  endif()
endfunction()

# pack(PACKAGE TOP FILES...): FILES, each under TOP, into a zip or a .deb.
function(pack package top)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  foreach(file IN LISTS ARGN)
    file(WRITE "${tree}/${top}/${file}" "${file}\n")
  endforeach()
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip ${top}
      WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(WRITE "${tree}/debian-binary" "2.0\n")
    file(WRITE "${tree}/control/control" "Package: parity-count\n${DEPENDS}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ../control.tar.gz ./control
      WORKING_DIRECTORY "${tree}/control" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf data.tar.gz ./${top}
      WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    execute_process(COMMAND ${AR} rc ${package} debian-binary control.tar.gz data.tar.gz
      WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endfunction()

set(zip "${FOLDER}/parity_count-1.0.0-win32.zip")
set(zip_files parity_count.exe README.md LICENSE manual.txt)
pack("${zip}" parity_count-1.0.0-win32 README.md LICENSE manual.txt)
check("${zip}" "${zip_files}" "parity_count-1.0.0-win32/parity_count.exe")
pack("${zip}" parity_count-1.0.0-win32 README.md LICENSE)
list(REMOVE_ITEM zip_files manual.txt)
check("${zip}" "${zip_files}" ".*manual.txt, which parity_count-1.0.0-win32/README.md names")
pack("${zip}" parity_count-1.0.0-win32 ${zip_files} manual.txt)
check("${zip}" "${zip_files}" whole)

set(deb "${FOLDER}/parity-count_1.0.0_amd64.deb")
set(deb_files bin/parity_count share/man/man1/parity_count.1.gz
  share/doc/parity-count/README.md share/doc/parity-count/LICENSE
  share/doc/parity-count/manual.txt)
set(DEPENDS "")
pack("${deb}" usr bin/parity_count share/doc/parity-count/README.md
  share/doc/parity-count/LICENSE share/doc/parity-count/manual.txt)
check("${deb}" "${deb_files}" "its dependencies \\(\\) usr/share/man/man1/parity_count.1.gz")
set(DEPENDS "Depends: libc6 (>= 2.34)\n")
pack("${deb}" usr ${deb_files})
check("${deb}" "${deb_files}" whole)
message(STATUS "packages that lack a file or their dependencies refused and removed; "
  "whole ones kept")
