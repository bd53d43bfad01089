# Opt-in sanitizer builds, through the options that every target of ours
# links (the presets asan and tsan set the choice). The settings that the
# tests run with, NAME=VALUE, go to parity_count_test_settings.
set(PARITY_COUNT_SANITIZER "" CACHE STRING
  "Sanitizer build: empty for none, 'address' (with undefined behaviour) or 'thread'")
set_property(CACHE PARITY_COUNT_SANITIZER PROPERTY STRINGS "" address thread)

# -O1, as both sanitizers' makers advise: the reports stay exact, and the
# top of the range, 2^30 steps a section, takes seconds rather than a minute.
if(PARITY_COUNT_SANITIZER STREQUAL "address")
  set(sanitizer_flags
    -fsanitize=address,undefined # memory errors and undefined behaviour together
    -fno-sanitize-recover=all    # the first finding ends the run, so no test passes past it
    -fno-omit-frame-pointer      # readable stacks in the reports
    -O1)
  set(parity_count_test_settings
    ASAN_OPTIONS=detect_leaks=1      # a leak is a finding too
    UBSAN_OPTIONS=print_stacktrace=1) # where the behaviour was undefined
elseif(PARITY_COUNT_SANITIZER STREQUAL "thread")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT OpenMP_omp_LIBRARY)
    message(FATAL_ERROR "The thread sanitizer build needs clang++ with LLVM's OpenMP runtime "
      "(libomp-dev), whose Archer tool tells ThreadSanitizer about the runtime's own "
      "synchronisation.")
  endif()
  get_filename_component(omp_runtime_dir "${OpenMP_omp_LIBRARY}" DIRECTORY)
  find_library(PARITY_COUNT_ARCHER archer HINTS "${omp_runtime_dir}" NO_DEFAULT_PATH REQUIRED)
  set(sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer -O1)
  set(parity_count_test_settings
    OMP_TOOL_LIBRARIES=${PARITY_COUNT_ARCHER} # Archer: the runtime's own synchronisation
    TSAN_OPTIONS=ignore_noninstrumented_modules=1:halt_on_error=1) # the first race ends the run
elseif(NOT PARITY_COUNT_SANITIZER STREQUAL "")
  message(FATAL_ERROR "PARITY_COUNT_SANITIZER must be empty, 'address' or 'thread'")
endif()

if(sanitizer_flags)
  target_compile_options(parity_count_options INTERFACE ${sanitizer_flags})
  target_link_options(parity_count_options INTERFACE ${sanitizer_flags})
endif()
