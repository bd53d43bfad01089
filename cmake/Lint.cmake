# clang-tidy and cppcheck on every C++ source of ours, each with the flags
# that the file compiles with (from the build's compile_commands.json), and
# clang-format on every source and header: a test for each tool and file. A
# finding fails its test; clang-tidy checks the file's own headers with it.
# The lint presets turn it on and run only these tests, so that their output
# names every file linted and a lint that found nothing to lint fails (no
# tests).
option(PARITY_COUNT_LINT "Add clang-tidy, cppcheck and clang-format tests for every source" OFF)

if(PARITY_COUNT_LINT)
  find_program(PARITY_COUNT_CLANG_TIDY clang-tidy)
  find_program(PARITY_COUNT_CPPCHECK cppcheck)
  find_program(PARITY_COUNT_CLANG_FORMAT clang-format)
  if(NOT PARITY_COUNT_CLANG_TIDY OR NOT PARITY_COUNT_CPPCHECK OR NOT PARITY_COUNT_CLANG_FORMAT)
    message(FATAL_ERROR "The lint build needs clang-tidy, cppcheck and clang-format "
      "(Debian: apt-get install clang-tidy cppcheck clang-format)")
  endif()
  set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
  set(parity_count_tidy ${PARITY_COUNT_CLANG_TIDY} --quiet -p ${CMAKE_BINARY_DIR})
  if(CMAKE_CROSSCOMPILING)
    # clang-tidy is told the target, and given the cross compiler's C++
    # headers, which clang would not find; the compiler's own headers (omp.h
    # among them) stay clang's.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
      OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND parity_count_tidy --extra-arg=--target=${target})
    foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
      if(dir MATCHES "/c\\+\\+(/|$)")
        list(APPEND parity_count_tidy --extra-arg=-isystem${dir})
      endif()
    endforeach()
  endif()
  # cppcheck 2.11 and newer limit their analysis of branches unless told
  # otherwise, and say so: every branch of ours, where it can.
  execute_process(COMMAND ${PARITY_COUNT_CPPCHECK} --version OUTPUT_VARIABLE cppcheck_version)
  string(REGEX MATCH "[0-9]+\\.[0-9]+" cppcheck_version "${cppcheck_version}")
  set(exhaustive "")
  if(cppcheck_version VERSION_GREATER_EQUAL 2.11)
    set(exhaustive --check-level=exhaustive)
  endif()
  set(parity_count_cppcheck ${PARITY_COUNT_CPPCHECK} --quiet --error-exitcode=1 --inline-suppr ${exhaustive}
    --std=c++17 --enable=warning,style,performance,portability --library=googletest
    --library=${CMAKE_CURRENT_LIST_DIR}/cppcheck-googletest.cfg
    --library=posix --suppress=missingIncludeSystem
    --project=${CMAKE_BINARY_DIR}/compile_commands.json)
endif()

# parity_count_lint(TOP FOLDER...): the lint tests for the C++ sources under
# TOP of every target defined in the FOLDERs and the folders below them that
# lie under TOP, each named Lint.<tool>:<the file's path from TOP>.
function(parity_count_lint top)
  if(NOT PARITY_COUNT_LINT)
    return()
  endif()
  set(folders ${ARGN})
  set(sources "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
    # Only our own folders: not GoogleTest's, nor a parent's or a part's.
    file(RELATIVE_PATH inside "${top}" "${folder}")
    if(inside MATCHES "^[.][.]/" OR IS_ABSOLUTE "${inside}")
      continue()
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(target_sources ${target} SOURCES)
      get_target_property(target_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS target_sources)
        if(source MATCHES "\\.(cpp|h)$" AND NOT source MATCHES "^\\$<")
          get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${target_dir}")
          list(APPEND sources "${source}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES sources)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${top}" "${source}")
    if(name MATCHES "^[.][.]/" OR NOT EXISTS "${source}")
      continue()
    endif()
    add_test(NAME "Lint.clang-format:${name}"
      COMMAND ${PARITY_COUNT_CLANG_FORMAT} --dry-run --Werror "${source}")
    set_tests_properties("Lint.clang-format:${name}" PROPERTIES TIMEOUT 600 LABELS lint)
    if(source MATCHES "\\.cpp$")
      add_test(NAME "Lint.clang-tidy:${name}" COMMAND ${parity_count_tidy} "${source}")
      add_test(NAME "Lint.cppcheck:${name}"
        COMMAND ${parity_count_cppcheck} "--file-filter=${source}")
      set_tests_properties("Lint.clang-tidy:${name}" "Lint.cppcheck:${name}" PROPERTIES
        TIMEOUT 600 LABELS lint)
    endif()
  endforeach()
endfunction()
