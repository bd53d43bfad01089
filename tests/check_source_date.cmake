# SOURCE_DATE_EPOCH as the configure reads it (cmake/SourceDate.cmake): a
# plain number of seconds in the packages' range is taken as it is, and
# anything else stops the configure with a message.
# Run with cmake -DSOURCE=... -P this file.
if(DEFINED VALUE)
  set(ENV{SOURCE_DATE_EPOCH} "${VALUE}")
  include(${SOURCE}/cmake/SourceDate.cmake)
  parity_count_source_date(epoch how "" "${SOURCE}" 1)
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
message(STATUS "every value taken or refused as it should be")
