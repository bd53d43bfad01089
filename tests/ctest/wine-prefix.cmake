# Read by ctest before it runs a test of the folder (TEST_INCLUDE_FILES):
# the Wine prefix of this run of the tests, wine-prefix.ID in the folder,
# which is ctest's working folder here. The first test makes it and the
# last removes it (scripts/wine-headless.sh), so that two runs at once in one
# build share no prefix.
# "." is ctest's working folder, as CMake 3.25 reads it and as policy
# CMP0152 has it read; without that policy Debian 13's CMake 3.31 read it as
# nothing, which put the prefix at the top of the file system.
cmake_policy(PUSH)
if(POLICY CMP0152)
  cmake_policy(SET CMP0152 NEW)
endif()
file(REAL_PATH "." folder)
cmake_policy(POP)
if(NOT EXISTS "${folder}/CTestTestfile.cmake")
  message(FATAL_ERROR "The Windows tests' folder is '${folder}', which holds no CTestTestfile.cmake")
endif()
string(RANDOM LENGTH 10 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 run)
string(TIMESTAMP now "%s" UTC)
set(ENV{WINEPREFIX} "${folder}/wine-prefix.${now}${run}")
