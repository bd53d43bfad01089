# The settings that a caller may have exported and that can change what a
# test finds, the one list of them: a variable whose name begins with one of
# the prefixes is the caller's setting, unless it is one of the kept names,
# which only shape a report or say where the toolchain's libraries are.
# Every test that ctest runs starts without them (environment.cmake.in beside it).
# Names are compared upper-cased, as Windows reads them.
set(parity_count_callers_setting_prefixes
  OMP_                     # the OpenMP standard's
  GOMP_                    # libgomp's
  ACC_                     # libgomp's OpenACC part, which loads ACC_PROFLIB
  KMP_ __KMP_ LIBOMP       # libomp's, and its record of a loaded runtime
  INTEL_LIBITTNOTIFY INTEL_ITTNOTIFY MEMKIND_ # the libraries that libomp loads
  ASAN_ UBSAN_ TSAN_ LSAN_ # the sanitizers' runtimes
  GTEST_                   # GoogleTest's flags, filter, repeats and shards
  TESTBRIDGE_ XML_OUTPUT_FILE TEST_PREMATURE_EXIT_FILE # what GoogleTest reads from Bazel
  LD_                      # the dynamic loader's: preloads, audits, debugging output
  QEMU_                    # qemu-user's, which runs a cross build's tests
)
set(parity_count_callers_setting_kept
  GTEST_OUTPUT GTEST_COLOR GTEST_BRIEF GTEST_PRINT_TIME GTEST_PRINT_UTF8
  LD_LIBRARY_PATH)

# parity_count_is_callers_setting(OUT NAME): OUT is true when the variable
# NAME is the caller's setting.
function(parity_count_is_callers_setting out name)
  string(TOUPPER "${name}" name)
  set(${out} OFF PARENT_SCOPE)
  list(FIND parity_count_callers_setting_kept "${name}" kept)
  if(kept GREATER -1)
    return()
  endif()
  foreach(prefix IN LISTS parity_count_callers_setting_prefixes)
    string(FIND "${name}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# parity_count_callers_settings_present(OUT CMAKE): OUT lists the names of
# the caller's settings in this process's environment, as the program CMAKE
# (cmake itself) reports it.
function(parity_count_callers_settings_present out cmake)
  execute_process(COMMAND "${cmake}" -E environment OUTPUT_VARIABLE environment)
  string(REGEX MATCHALL "(^|\n)[^=\n]+=" entries "${environment}")
  set(present "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\n?(.*)=$" "\\1" name "${entry}")
    parity_count_is_callers_setting(dropped "${name}")
    if(dropped)
      list(APPEND present "${name}")
    endif()
  endforeach()
  set(${out} "${present}" PARENT_SCOPE)
endfunction()
