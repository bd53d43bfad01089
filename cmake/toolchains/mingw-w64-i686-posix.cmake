# Cross-compiles the 32-bit Windows console program from Linux with
# MinGW-w64 (Debian: g++-mingw-w64-i686-posix), and runs what it builds,
# the tests included, under Wine where it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(triple i686-w64-mingw32)
# The -posix compilers: std::thread and friends on winpthreads, and the
# libgomp that matches them.
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_STRIP ${triple}-strip CACHE FILEPATH "")

# Headers, libraries and packages from the target's root only; build tools
# from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the tests, headless (wine-headless.sh); building the program
# needs none.
find_program(PARITY_COUNT_WINE wine)
if(PARITY_COUNT_WINE)
  get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-headless.sh ABSOLUTE)
endif()

# Executables that need no DLL beyond the system's: the GCC runtime,
# libstdc++ and winpthreads go in statically (libgomp too: see OpenMP.cmake).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
