# A lint build (the lint presets) sets CMAKE_CXX_CLANG_TIDY and
# CMAKE_CXX_CPPCHECK, so that CMake runs both on every source as it compiles
# it and a finding fails that source's build. What depends on the build is
# added here: a cross build's target and C++ headers for clang-tidy, which
# clang would not find itself (the compiler's own, omp.h among them, stay
# clang's); and every branch for cppcheck 2.11 and newer, which otherwise
# limit their analysis and say so.
# clang-tidy reads no response file, where the MinGW build passes its
# include folders in one.
if(CMAKE_CXX_CLANG_TIDY)
  set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
endif()
if(CMAKE_CXX_CLANG_TIDY AND CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(tidy ${CMAKE_CXX_CLANG_TIDY} --extra-arg=--target=${target})
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(dir MATCHES "/c\\+\\+(/|$)")
      list(APPEND tidy --extra-arg=-isystem${dir})
    endif()
  endforeach()
  set(CMAKE_CXX_CLANG_TIDY ${tidy})
endif()
if(CMAKE_CXX_CPPCHECK)
  list(GET CMAKE_CXX_CPPCHECK 0 cppcheck)
  execute_process(COMMAND ${cppcheck} --version OUTPUT_VARIABLE cppcheck_version)
  string(REGEX MATCH "[0-9]+\\.[0-9]+" cppcheck_version "${cppcheck_version}")
  if(cppcheck_version VERSION_GREATER_EQUAL 2.11)
    set(CMAKE_CXX_CPPCHECK ${CMAKE_CXX_CPPCHECK} --check-level=exhaustive)
  endif()
endif()
