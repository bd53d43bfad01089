# clang-tidy and cppcheck run on every source of ours as it compiles, with
# that target's own flags (the lint presets turn this on). A finding fails
# the build.
option(PARITY_COUNT_LINT "Run clang-tidy and cppcheck as every source compiles" OFF)

if(PARITY_COUNT_LINT)
  find_program(PARITY_COUNT_CLANG_TIDY clang-tidy)
  find_program(PARITY_COUNT_CPPCHECK cppcheck)
  if(NOT PARITY_COUNT_CLANG_TIDY OR NOT PARITY_COUNT_CPPCHECK)
    message(FATAL_ERROR "The lint build needs clang-tidy and cppcheck "
      "(Debian: apt-get install clang-tidy cppcheck)")
  endif()
  set(tidy ${PARITY_COUNT_CLANG_TIDY} --quiet)
  if(CMAKE_CROSSCOMPILING)
    # clang-tidy is told the target, and given the cross compiler's C++
    # headers, which clang would not find; the compiler's own headers (omp.h
    # among them) stay clang's.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
      OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND tidy --extra-arg=--target=${target})
    # Include paths on the command line, where clang-tidy reads them.
    set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
    foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
      if(dir MATCHES "/c\\+\\+(/|$)")
        list(APPEND tidy --extra-arg=-isystem${dir})
      endif()
    endforeach()
  endif()
  set(CMAKE_CXX_CLANG_TIDY ${tidy})
  set(CMAKE_CXX_CPPCHECK ${PARITY_COUNT_CPPCHECK} --quiet --error-exitcode=1 --inline-suppr
    --std=c++17 --enable=warning,style,performance,portability --library=googletest
    --library=${CMAKE_CURRENT_LIST_DIR}/cppcheck-googletest.cfg
    --library=posix --suppress=missingIncludeSystem)
endif()
