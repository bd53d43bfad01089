# The one test of a build configured without tests: it fails, so that ctest
# never reports success for a run of no test, and says how to build them.
message(FATAL_ERROR "This build has no tests: it was configured without them (BUILD_TESTING is "
  "OFF). To build and run them: cmake --workflow --preset default (CMake 3.25 and GoogleTest), "
  "or configure with -DBUILD_TESTING=ON.")
