# SOURCE_DATE_EPOCH as the configure reads it (cmake/SourceDate.cmake): a
# plain number of seconds in the packages' range is taken as it is, and
# anything else stops the configure with a message. Then as cpack reads it
# (PACK_CONFIG, the build's CPackProjectConfig.cmake): the date that the
# configure took, or unset, packs; another stops it, so that no package
# carries two dates.
# And with GIT_DIR naming another repository (GIT, in FOLDER), the date is
# never that repository's.
# Run with cmake -DSOURCE=... -DPACK_CONFIG=... -DGIT=... -DFOLDER=... -P this file.
# A run of its own, with VALUE as SOURCE_DATE_EPOCH, or with OTHER's GIT_DIR.
if(DEFINED VALUE OR DEFINED OTHER)
  if(DEFINED VALUE)
    set(ENV{SOURCE_DATE_EPOCH} "${VALUE}")
  else()
    set(ENV{GIT_DIR} "${OTHER}/.git")
  endif()
  include(${SOURCE}/cmake/SourceDate.cmake)
  parity_count_source_date(epoch how "${GIT}" "${SOURCE}" 1)
  message(STATUS "taken: ${epoch}")
  return()
endif()

# The value, then whether it is taken.
foreach(row IN ITEMS "0|taken" "1798243200|taken" "4354819199|taken" "abc|refused"
                     "-1|refused" " 5|refused" "05|refused" "5.0|refused" "4354819200|refused"
                     "253402300800|refused")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 value)
  list(GET row 1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} "-DVALUE=${value}"
      -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake breaks a message's lines where it will.
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(expected STREQUAL "taken" AND (status OR NOT out MATCHES "taken: ${value}( |$)"))
    message(FATAL_ERROR "SOURCE_DATE_EPOCH='${value}' was not taken:\n${out}")
  elseif(expected STREQUAL "refused" AND (NOT status OR NOT out MATCHES "must be a plain number"))
    message(FATAL_ERROR "SOURCE_DATE_EPOCH='${value}' was not refused:\n${out}")
  endif()
endforeach()
file(STRINGS "${PACK_CONFIG}" configured REGEX "^set\\(parity_count_epoch [0-9]+\\)$")
string(REGEX REPLACE "[^0-9]" "" configured "${configured}")
if(configured STREQUAL "")
  message(FATAL_ERROR "${PACK_CONFIG} holds no date that the configure took")
endif()
math(EXPR other "${configured} + 1")
foreach(row IN ITEMS "${configured}|packs" "unset|packs" "${other}|refused")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 value)
  list(GET row 1 expected)
  if(value STREQUAL "unset")
    set(value "")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "SOURCE_DATE_EPOCH=${value}"
      ${CMAKE_COMMAND} -P ${PACK_CONFIG}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(expected STREQUAL "packs" AND status)
    message(FATAL_ERROR "cpack refused SOURCE_DATE_EPOCH='${value}', the configure's own:\n${out}")
  elseif(expected STREQUAL "refused" AND (NOT status OR NOT out MATCHES "configure again"))
    message(FATAL_ERROR "cpack took SOURCE_DATE_EPOCH='${value}', where the configure took "
      "${configured}:\n${out}")
  endif()
endforeach()
set(other "${FOLDER}/other")
file(MAKE_DIRECTORY "${other}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=GIT_DIR GIT_COMMITTER_DATE=@1000000000
    GIT_AUTHOR_DATE=@1000000000 sh -c "\"$0\" init -q && \"$0\" -c user.name=x -c user.email=x@x \
    commit -q --allow-empty -m other" ${GIT}
  WORKING_DIRECTORY "${other}" RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "no repository of another's date could be made")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
    ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DGIT=${GIT} -DOTHER=${other} -P ${CMAKE_CURRENT_LIST_FILE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status OR NOT out MATCHES "taken: [0-9]+" OR out MATCHES "taken: 1000000000")
  message(FATAL_ERROR "with GIT_DIR naming another repository, the date was not this "
    "checkout's:\n${out}")
endif()
message(STATUS "every value taken or refused as it should be, by the configure and by cpack; "
  "another repository's GIT_DIR not followed")
