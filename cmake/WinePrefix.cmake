# Read by ctest before it runs a test of the folder (TEST_INCLUDE_FILES):
# the Wine prefix of this run of the tests, wine-prefix.ID in the folder,
# which is ctest's working folder here. The first test makes it and the
# last removes it (cmake/wine-headless.sh), so that two runs at once in one
# build share no prefix.
file(REAL_PATH "." folder)
string(RANDOM LENGTH 10 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 run)
string(TIMESTAMP now "%s" UTC)
set(ENV{WINEPREFIX} "${folder}/wine-prefix.${now}${run}")
