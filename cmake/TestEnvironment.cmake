# parity_count_start_tests_without_callers_settings(WINDOWS [NAME=VALUE...]):
# every test of the calling folder starts from the same environment,
# whoever starts ctest. ctest reads the script written here before it lists
# or runs a test of the folder (TEST_INCLUDE_FILES); the script drops the
# caller's settings (cmake/CallersSettings.cmake) from ctest's own
# environment and adds the NAME=VALUE settings, so that GoogleTest's
# discovery, the script tests and the emulators start from it too. WINDOWS
# is true where the tests are Windows programs, which read names without
# regard to case.
set(parity_count_callers_settings_file ${CMAKE_CURRENT_LIST_DIR}/CallersSettings.cmake)
function(parity_count_start_tests_without_callers_settings windows)
  set(own "")
  foreach(setting IN LISTS ARGN)
    string(APPEND own " [==[${setting}]==]")
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/TestEnvironment.cmake)
  file(CONFIGURE OUTPUT ${script} CONTENT [===[
# Read by ctest before it lists or runs a test of this folder (written by
# parity_count's cmake/TestEnvironment.cmake).
include([==[@parity_count_callers_settings_file@]==])
parity_count_callers_settings_present(names [==[@CMAKE_COMMAND@]==] @windows@)
foreach(name IN LISTS names)
  unset(ENV{${name}})
endforeach()
foreach(setting IN ITEMS @own@)
  string(FIND "${setting}" "=" equals)
  string(SUBSTRING "${setting}" 0 ${equals} name)
  math(EXPR equals "${equals} + 1")
  string(SUBSTRING "${setting}" ${equals} -1 value)
  set(ENV{${name}} "${value}")
endforeach()
]===] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
