# The install and its uninstall, in FOLDER, at paths with blanks and glob
# characters:
#  - under umask 077, into a prefix that does not exist yet: every folder
#    that the install makes, the prefix included, is 0755, the files 0644,
#    the program 0755; the uninstall leaves FOLDER as it was;
#  - into a prefix that the install made, the user's own files then put
#    into its folders: the uninstall keeps them and the folders that hold
#    them;
#  - under umask 000, into a prefix that holds the user's own files in the
#    install's folders, installed twice: nothing that others may write to;
#    one uninstall leaves the prefix as it was before the first install;
#  - a build of its own (from SOURCE, with GENERATOR and CXX) whose install
#    folders are absolute: the uninstall removes what went there too;
#  - into a prefix whose share/doc is a link to a folder elsewhere, beside
#    which the user has a bin/parity_count of their own: the uninstall, run by
#    its real path, removes what the install wrote and nothing of theirs;
#  - into a prefix whose path CMake's lists cannot hold (a ";"): refused,
#    with nothing touched.
# FILES lists what an install holds, relative to its prefix. The test runs
# under umask 022 (tests/CMakeLists.txt starts it so), so that the user's
# files that it makes have the modes that it expects, whatever the caller's.
# Run with cmake -DBUILD=... -DSOURCE=... -DGENERATOR=... -DCXX=... -DFILES=... -DFOLDER=... -P this file.

# Every path under a folder, with its mode and kind, sorted.
function(listing out folder)
  execute_process(COMMAND find ${folder} -mindepth 1 -printf "%m %y %P\n"
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot list ${folder}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  list(SORT lines)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "${what} failed:\n${out}")
  endif()
endfunction()

function(install_under mask build prefix)
  run("cmake --install under umask ${mask}"
    sh -c "umask ${mask} && exec \"$0\" --install \"$1\" --prefix \"$2\""
    ${CMAKE_COMMAND} ${build} ${prefix})
endfunction()

function(uninstall docdir)
  if(NOT EXISTS "${docdir}/uninstall.cmake")
    message(FATAL_ERROR "the install wrote no ${docdir}/uninstall.cmake")
  endif()
  run("the uninstall" ${CMAKE_COMMAND} -P "${docdir}/uninstall.cmake")
endfunction()

function(expect_same what before after)
  if(NOT before STREQUAL after)
    set(gone ${before})
    set(new ${after})
    if(after)
      list(REMOVE_ITEM gone ${after})
    endif()
    if(before)
      list(REMOVE_ITEM new ${before})
    endif()
    list(JOIN gone "\n  " gone)
    list(JOIN new "\n  " new)
    message(FATAL_ERROR "${what}: gone\n  ${gone}\nnew\n  ${new}")
  endif()
endfunction()

# The modes that an install gives: folders 0755, the program 0755, the rest 0644.
function(expect_modes prefix made)
  listing(entries "${made}")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([0-7]+) ([a-z]) (.*)$" _ "${entry}")
    set(mode ${CMAKE_MATCH_1})
    set(kind ${CMAKE_MATCH_2})
    set(path "${CMAKE_MATCH_3}")
    if(kind STREQUAL "d" OR path MATCHES "(^|/)bin/parity_count$")
      set(wanted 755)
    else()
      set(wanted 644)
    endif()
    if(NOT mode STREQUAL wanted)
      message(FATAL_ERROR "under ${prefix} the install made ${path} ${mode}, not ${wanted}")
    endif()
  endforeach()
endfunction()

set(docdir share/doc/parity-count)

# A prefix that does not exist yet, under a tight umask.
set(tight "${FOLDER}/tight [1] *?")
listing(before "${FOLDER}")
install_under(077 ${BUILD} "${tight}/prefix")
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${tight}/prefix/${file}")
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
execute_process(COMMAND stat -c %a "${tight}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "755")
  message(FATAL_ERROR "the install made the folder above its prefix ${mode}, not 755")
endif()
expect_modes("${tight}/prefix" "${tight}")
uninstall("${tight}/prefix/${docdir}")
listing(after "${FOLDER}")
expect_same("after the uninstall of a prefix that the install made" "${before}" "${after}")

# A prefix that the install made, then the user's own files put into its
# folders: the uninstall keeps them and the folders that hold them.
set(later "${FOLDER}/later [2]")
install_under(022 ${BUILD} "${later}")
set(wanted "")
foreach(dir IN ITEMS bin share/man/man1 ${docdir})
  file(WRITE "${later}/${dir}/mine" "the user's own\n")
  list(APPEND wanted "f ${dir}/mine")
endforeach()
list(APPEND wanted "d bin" "d share" "d share/man" "d share/man/man1" "d share/doc" "d ${docdir}")
list(SORT wanted)
uninstall("${later}/${docdir}")
if(NOT IS_DIRECTORY "${later}")
  message(FATAL_ERROR "the uninstall removed the prefix that the install made, with the user's files in it")
endif()
listing(after "${later}")
list(TRANSFORM after REPLACE "^[0-7]+ " "")
list(SORT after)
expect_same("after the uninstall of a prefix that the install made, the user's files then put into it"
  "${wanted}" "${after}")

# The user's own files in the install's folders, the install twice, a loose
# umask.
set(shared "${FOLDER}/shared [x]")
foreach(dir IN ITEMS bin share/man/man1 ${docdir})
  file(MAKE_DIRECTORY "${shared}/${dir}")
  file(WRITE "${shared}/${dir}/mine" "the user's own\n")
endforeach()
listing(before "${shared}")
install_under(000 ${BUILD} "${shared}")
install_under(000 ${BUILD} "${shared}")
listing(entries "${shared}")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^[0-7]*([2367][0-7]|[0-7][2367]) " AND NOT entry MATCHES " mine$")
    message(FATAL_ERROR "under umask 000 the install made what others may write to: ${entry}")
  endif()
endforeach()
uninstall("${shared}/${docdir}")
listing(after "${shared}")
expect_same("after two installs and one uninstall beside the user's files" "${before}" "${after}")

# Install folders given as absolute paths, in a build of their own.
set(target "${FOLDER}/target [3]")
set(absolute "${target}/absolute")
file(MAKE_DIRECTORY "${target}")
run("the configure with absolute install folders" ${CMAKE_COMMAND} -S ${SOURCE}
  -B ${FOLDER}/absolute-build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_TESTING=OFF
  -DCMAKE_INSTALL_BINDIR=${absolute}/bin -DCMAKE_INSTALL_DATAROOTDIR=${absolute}/share)
run("the build with absolute install folders" ${CMAKE_COMMAND} --build ${FOLDER}/absolute-build)
listing(before "${target}")
install_under(022 ${FOLDER}/absolute-build "${target}/unused-prefix")
if(NOT EXISTS "${absolute}/bin/parity_count")
  message(FATAL_ERROR "the install put nothing into ${absolute}/bin")
endif()
uninstall("${absolute}/${docdir}")
listing(after "${target}")
expect_same("after the uninstall of absolute install folders" "${before}" "${after}")
# The prefix's share/doc a link to a folder elsewhere, where the user keeps a
# bin/parity_count of their own; the uninstall run by its real path.
set(linked "${FOLDER}/linked [4]")
file(MAKE_DIRECTORY "${linked}/real/docs/doc" "${linked}/real/bin" "${linked}/prefix/share")
file(WRITE "${linked}/real/bin/parity_count" "the user's own\n")
file(CREATE_LINK ../../real/docs/doc "${linked}/prefix/share/doc" SYMBOLIC)
listing(before "${linked}")
install_under(022 ${BUILD} "${linked}/prefix")
if(NOT EXISTS "${linked}/real/docs/doc/parity-count/uninstall.cmake")
  message(FATAL_ERROR "the install did not go through the link to ${linked}/real/docs/doc")
endif()
uninstall("${linked}/real/docs/doc/parity-count")
listing(after "${linked}")
expect_same("after the uninstall, by its real path, of a prefix whose share/doc is a link"
  "${before}" "${after}")

# A prefix that CMake's lists would read as two paths, beside the user's
# file and folder that they would name: refused, and nothing changed.
set(listy "${FOLDER}/listy")
file(MAKE_DIRECTORY "${listy}/x" "${listy}/b/bin")
file(WRITE "${listy}/x/notes" "the user's own\n")
execute_process(COMMAND chmod 0700 "${listy}/b/bin")
listing(before "${listy}")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix "${listy}/x/notes;b"
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT failed OR NOT out MATCHES "Nothing installed: the CMAKE_INSTALL_PREFIX")
  message(FATAL_ERROR "an install into a prefix with a ';' was not refused as it must be:\n${out}")
endif()
listing(after "${listy}")
expect_same("after an install refused for its prefix" "${before}" "${after}")
message(STATUS "installed and uninstalled at paths with blanks and glob characters, under "
  "umasks 077 and 000, beside the user's files, before and after, twice, to absolute folders "
  "and through a link; a prefix with a ';' refused")
