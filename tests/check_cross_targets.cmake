# Checks that the cross toolchain's table of targets (TOOLCHAIN) and the
# presets (PRESETS) name the same targets, each preset by the target it
# builds, so that a target cannot go missing, or be built under another's
# name, without a test failing.
# Run with cmake -DTOOLCHAIN=... -DPRESETS=... -P this file.
file(STRINGS ${TOOLCHAIN} rows REGEX "^cross_target\\(")
set(table "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^cross_target\\(([a-z0-9]+) .*" "\\1" arch "${row}")
  list(APPEND table ${arch})
endforeach()

file(READ ${PRESETS} json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
set(presets "")
foreach(i RANGE ${last})
  string(JSON arch ERROR_VARIABLE no_arch
    GET "${json}" configurePresets ${i} cacheVariables PARITY_COUNT_ARCH)
  if(no_arch)
    continue()
  endif()
  string(JSON name GET "${json}" configurePresets ${i} name)
  if(NOT name STREQUAL arch)
    message(FATAL_ERROR "The preset ${name} builds for ${arch}, not for the target of its name")
  endif()
  list(APPEND presets ${arch})
endforeach()

list(SORT table)
list(SORT presets)
if(table STREQUAL "" OR NOT table STREQUAL presets)
  message(FATAL_ERROR "The presets' targets (${presets}) are not the toolchain's (${table})")
endif()
message(STATUS "Cross targets, each with its preset: ${table}")
