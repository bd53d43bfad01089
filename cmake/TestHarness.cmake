# How the tests find GoogleTest and run: one CTest test per GoogleTest case
# (natively and under qemu), one per test program under Wine, each in the
# same environment whoever starts ctest.
include(GoogleTest)

# GoogleTest from the system: its package, or else the sources that Debian's
# googletest package ships, which also build for a cross target.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(PARITY_COUNT_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest sources, used where no GoogleTest package is found")
  if(NOT EXISTS ${PARITY_COUNT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest not found: install it (Debian: libgtest-dev, or googletest "
      "for the sources) or set PARITY_COUNT_GOOGLETEST_SOURCE_DIR")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  # In a scope of its own, so that a lint build leaves GoogleTest alone.
  function(parity_count_add_googletest)
    set(CMAKE_CXX_CLANG_TIDY "")
    set(CMAKE_CXX_CPPCHECK "")
    add_subdirectory(${PARITY_COUNT_GOOGLETEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
    # Unoptimised: it only reports, and so compiles in half the time.
    if(NOT MSVC)
      target_compile_options(gtest PRIVATE -O0)
    endif()
  endfunction()
  parity_count_add_googletest()
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
  endif()
endif()

# How long one test may take before it counts as hung: the longest, which
# configures and builds projects of its own, takes about 40 s on two idle
# CPUs, and more than 300 s where three CIs share a machine; fifteen minutes
# leave room for that.
set(PARITY_COUNT_TEST_TIMEOUT 900 CACHE STRING "Seconds after which one test counts as hung")

# ctest starts without the caller's settings and with the build's own,
# whoever starts it.
set(parity_count_own_settings "")
foreach(setting IN LISTS parity_count_test_settings)
  string(APPEND parity_count_own_settings " [==[${setting}]==]")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/tests/ctest/environment.cmake.in TestEnvironment.cmake @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
  ${CMAKE_CURRENT_BINARY_DIR}/TestEnvironment.cmake)

# Every GoogleTest case is a test of its own, run through the emulator in a
# cross build. Under Wine each test program runs whole, once its Wine prefix
# is ready.
function(parity_count_add_gtest target)
  if(NOT parity_count_runs_programs)
    return()
  elseif(CMAKE_CROSSCOMPILING AND WIN32)
    add_test(NAME ${target} COMMAND ${target})
    parity_count_under_wine(${target})
  else()
    # The names that our name generators give, without GoogleTest's comment
    # on the value.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 300
      PROPERTIES TIMEOUT ${PARITY_COUNT_TEST_TIMEOUT})
    # The discovery finds nothing, quietly, where the program lists nothing
    # (an emulator that runs nothing, say): the program, run as ctest runs
    # it, must list its cases.
    add_test(NAME ${target}ListsItsCases COMMAND ${target} --gtest_list_tests)
    set_tests_properties(${target}ListsItsCases PROPERTIES
      PASS_REGULAR_EXPRESSION "^[A-Za-z_/]+\\.\n  [A-Za-z]")
  endif()
endfunction()

# qemu-user for the cross-built Linux tests (i386 runs natively).
if(CMAKE_CROSSCOMPILING AND NOT WIN32 AND PARITY_COUNT_QEMU STREQUAL "PARITY_COUNT_QEMU-NOTFOUND")
  message(FATAL_ERROR "The ${PARITY_COUNT_ARCH} tests run under qemu-user, which was not found. "
    "Install it (Debian: apt-get install qemu-user), or configure with -DBUILD_TESTING=OFF to "
    "build the program alone.")
endif()

# Wine for the cross-built tests, through scripts/wine-headless.sh: a Wine
# prefix of each test run's own (tests/ctest/wine-prefix.cmake), made by the first
# test and removed with its Wine by the last, or, when a run is stopped
# half-way, by the watcher that the first leaves behind.
if(CMAKE_CROSSCOMPILING AND WIN32)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_CXX_CLANG_TIDY)
    message(STATUS "Wine not found: the lint can build, the Windows tests cannot run")
  elseif(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The Windows tests run under Wine, which was not found. Install it "
      "(Debian: dpkg --add-architecture i386, apt-get update, then apt-get install wine "
      "wine32:i386), or configure with -DBUILD_TESTING=OFF to build the program alone.")
  endif()
endif()

# Whether this machine runs what the build makes. Wine runs 32-bit Windows
# programs as 32-bit x86 Linux programs, and the i386 target's run natively:
# a kernel that runs no 32-bit x86 programs refuses their format, and there
# the tests that run a built program are left out, saying so, and those
# that read the built files stay. Any other failure of the probe stops here.
set(parity_count_runs_programs ON)
if(CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(probe ${PARITY_COUNT_WINE})
elseif(CMAKE_CROSSCOMPILING AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(probe /lib/ld-linux.so.2) # the i386 target's loader
else()
  set(probe "")
endif()
if(probe)
  # Through sh's exec, which reports a refused format as such.
  execute_process(COMMAND sh -c "exec \"$0\" --version" ${probe}
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why)
  string(STRIP "${why}" why)
  if(failed AND why MATCHES "Exec format error")
    set(parity_count_runs_programs OFF)
    message(WARNING "This machine runs no 32-bit x86 programs (${why}): the tests that run "
      "the programs built here are left out.")
  elseif(failed)
    message(FATAL_ERROR "${probe} --version failed (${why}): the tests cannot run it.")
  endif()
endif()

if(CMAKE_CROSSCOMPILING AND WIN32 AND parity_count_runs_programs)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${PROJECT_SOURCE_DIR}/tests/ctest/wine-prefix.cmake)
  add_test(NAME WinePrefixCreate COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --make-prefix)
  add_test(NAME WinePrefixRemove COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --remove-prefix)
  set_tests_properties(WinePrefixCreate PROPERTIES FIXTURES_SETUP wine_prefix)
  set_tests_properties(WinePrefixRemove PROPERTIES FIXTURES_CLEANUP wine_prefix)
endif()

function(parity_count_under_wine test)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()
