# Opt-in sanitizer builds, through the options that every target of ours
# links (the presets asan and tsan set the choice).
set(PARITY_COUNT_SANITIZER "" CACHE STRING
  "Sanitizer build: empty for none, 'address' (with undefined behaviour) or 'thread'")
set_property(CACHE PARITY_COUNT_SANITIZER PROPERTY STRINGS "" address thread)

if(PARITY_COUNT_SANITIZER STREQUAL "address")
  set(sanitizer_flags
    -fsanitize=address,undefined # memory errors and undefined behaviour together
    -fno-sanitize-recover=all    # the first finding ends the run, so no test passes past it
    -fno-omit-frame-pointer)     # readable stacks in the reports
elseif(PARITY_COUNT_SANITIZER STREQUAL "thread")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT OpenMP_omp_LIBRARY)
    message(FATAL_ERROR "The thread sanitizer build needs clang++ with LLVM's OpenMP runtime "
      "(libomp-dev), whose Archer tool tells ThreadSanitizer about the runtime's own "
      "synchronisation.")
  endif()
  get_filename_component(omp_runtime_dir "${OpenMP_omp_LIBRARY}" DIRECTORY)
  find_library(PARITY_COUNT_ARCHER archer HINTS "${omp_runtime_dir}" NO_DEFAULT_PATH REQUIRED)
  set(sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)

  # CTest sets these in its own environment before it starts any test, so
  # they reach discovered GoogleTest cases and the programs that those start
  # alike (a list-valued ENVIRONMENT property does not survive
  # gtest_discover_tests).
  set(environment_script ${PROJECT_BINARY_DIR}/sanitizer_environment.cmake)
  file(WRITE ${environment_script}
    "set(ENV{OMP_TOOL_LIBRARIES} [==[${PARITY_COUNT_ARCHER}]==])\n"
    "set(ENV{TSAN_OPTIONS} ignore_noninstrumented_modules=1:halt_on_error=1)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
elseif(NOT PARITY_COUNT_SANITIZER STREQUAL "")
  message(FATAL_ERROR "PARITY_COUNT_SANITIZER must be empty, 'address' or 'thread'")
endif()

if(sanitizer_flags)
  target_compile_options(parity_count_options INTERFACE ${sanitizer_flags})
  target_link_options(parity_count_options INTERFACE ${sanitizer_flags})
endif()
