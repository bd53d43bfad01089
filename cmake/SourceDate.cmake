# parity_count_source_date(OUT HOW GIT SOURCE_DIR FALLBACK): the time that
# the manual page, the changelog and the packages carry, as seconds since
# 1970, into OUT, and in HOW where it came from:
#  - the caller's SOURCE_DATE_EPOCH, where it is set: a plain number of
#    seconds from 0 to 4354819199 (2107-12-31 23:59:59 UTC, the last second
#    that a zip's times hold), or the configure stops;
#  - else the time of the last commit, where SOURCE_DIR is the top of a git
#    checkout of its own (a tarball unpacked inside another repository is
#    not) and git agrees to read it: git refuses a repository that another
#    user owns, and nothing here tells it otherwise, so that no one's
#    configuration runs on another's behalf;
#  - else FALLBACK, the date that the sources carry beside their version.
# So the same sources pack to the same bytes, whoever packs them.
function(parity_count_source_date out how git source_dir fallback)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch STREQUAL "")
    if(NOT epoch MATCHES "^(0|[1-9][0-9]*)$" OR epoch GREATER 4354819199)
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${epoch}': it must be a plain number of "
        "seconds since 1970-01-01 00:00 UTC, from 0 to 4354819199 (2107-12-31, the last day "
        "that a zip's times hold), or unset")
    endif()
    set(${out} "${epoch}" PARENT_SCOPE)
    set(${how} "SOURCE_DATE_EPOCH" PARENT_SCOPE)
    return()
  endif()
  if(git AND EXISTS "${source_dir}/.git")
    # Only this checkout's own repository: not one that GIT_DIR names.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=GIT_DIR --unset=GIT_WORK_TREE
        ${git} rev-parse --show-toplevel
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed ERROR_QUIET)
    get_filename_component(source_dir_real "${source_dir}" REALPATH)
    get_filename_component(top_real "${top}" REALPATH)
    if(NOT failed AND top_real STREQUAL source_dir_real)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=GIT_DIR --unset=GIT_WORK_TREE
          ${git} log -1 --no-show-signature --format=%ct
        WORKING_DIRECTORY ${source_dir}
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND epoch MATCHES "^[0-9]+$")
        set(${out} "${epoch}" PARENT_SCOPE)
        set(${how} "the last commit" PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  set(${out} "${fallback}" PARENT_SCOPE)
  set(${how} "the date that the sources carry beside their version (CMakeLists.txt)"
    PARENT_SCOPE)
endfunction()
