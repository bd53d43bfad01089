# Checks the environment that ctest starts the tests in: it holds none of
# the caller's settings (tests/ctest/callers-settings.cmake) but every one of the
# build's own (OWN, NAME=VALUE words), and a table of names is told apart as
# it should be.
# Run by ctest with cmake -DSOURCE=... -DCMAKE=... -DOWN=... -P this file.
include(${SOURCE}/tests/ctest/callers-settings.cmake)

parity_count_callers_settings_present(present "${CMAKE}")
foreach(setting IN LISTS OWN)
  string(FIND "${setting}" "=" equals)
  string(SUBSTRING "${setting}" 0 ${equals} name)
  math(EXPR equals "${equals} + 1")
  string(SUBSTRING "${setting}" ${equals} -1 value)
  if(NOT "$ENV{${name}}" STREQUAL "${value}")
    message(FATAL_ERROR "the build's own ${name} is '$ENV{${name}}', not '${value}'")
  endif()
  list(REMOVE_ITEM present "${name}")
endforeach()
if(present)
  message(FATAL_ERROR "ctest started this test with the caller's settings: ${present}")
endif()

# NAME, then whether it is the caller's setting here (ON or OFF).
set(rows
  "OMP_NUM_THREADS ON" "OMP_STACKSIZE ON" "OMP_TOOL_LIBRARIES ON" "GOMP_SPINCOUNT ON"
  "KMP_BLOCKTIME ON" "__KMP_REGISTERED_LIB_42 ON" "LIBOMP_USE_HIDDEN_HELPER_TASK ON"
  "ACC_PROFLIB ON" "INTEL_LIBITTNOTIFY64 ON" "MEMKIND_HBW_NODES ON"
  "ASAN_OPTIONS ON" "UBSAN_OPTIONS ON" "TSAN_OPTIONS ON" "LSAN_OPTIONS ON"
  "GTEST_FILTER ON" "GTEST_REPEAT ON" "GTEST_TOTAL_SHARDS ON" "GTEST_SHARD_INDEX ON"
  "TESTBRIDGE_TEST_ONLY ON" "XML_OUTPUT_FILE ON" "TEST_PREMATURE_EXIT_FILE ON"
  "LD_PRELOAD ON" "LD_DEBUG ON" "LD_TRACE_LOADED_OBJECTS ON" "QEMU_STRACE ON"
  # What only shapes a report, or says where the toolchain's libraries are.
  "GTEST_OUTPUT OFF" "GTEST_COLOR OFF" "GTEST_BRIEF OFF" "LD_LIBRARY_PATH OFF"
  # Near misses.
  "PATH OFF" "LANG OFF" "TMPDIR OFF" "OMPI_COMM_WORLD_SIZE OFF" "MY_OMP_NUM_THREADS OFF"
  "TEST_TMPDIR OFF" "LDFLAGS OFF"
  # A name whatever its case, as Windows reads it.
  "omp_num_threads ON" "Gtest_Filter ON" "gtest_output OFF")
set(wrong "")
foreach(row IN LISTS rows)
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 expected)
  parity_count_is_callers_setting(found "${name}")
  if(NOT found STREQUAL expected)
    list(APPEND wrong "${name} (expected ${expected}, found ${found})")
  endif()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " wrong)
  message(FATAL_ERROR "told apart wrongly:\n  ${wrong}")
endif()
list(LENGTH rows n)
message(STATUS "ctest's environment holds no caller's setting; ${n} names told apart as they should be")
