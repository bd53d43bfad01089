# The time that the packages carry, as seconds since 1970: the caller's
# SOURCE_DATE_EPOCH, or else the time of the last commit, so that the same
# commit packs to the same bytes. git is told that this checkout is safe to
# read whoever owns it, for a build by another user than the owner. Empty
# outside a git checkout.
function(parity_count_source_date out git source_dir)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "" AND git)
    execute_process(COMMAND ${git} -c safe.directory=${source_dir} log -1 --format=%ct
      WORKING_DIRECTORY ${source_dir}
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch "")
    endif()
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
