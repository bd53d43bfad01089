# The program exists to show OpenMP at work: a build without it would be a
# silent serial program, so a compiler without OpenMP support stops here.
find_package(OpenMP 2.0 COMPONENTS CXX)

if(NOT OpenMP_CXX_FOUND)
  message(FATAL_ERROR
    "parity_count needs a C++ compiler with OpenMP support, and none was found "
    "for ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}.\n"
    "  GCC: OpenMP comes with g++ (libgomp); install g++ itself.\n"
    "  Clang: install LLVM's OpenMP runtime (Debian: apt-get install libomp-dev).\n"
    "  MSVC: /openmp is built in; use Visual Studio's C++ workload.\n"
    "Then configure again in a fresh build directory.")
endif()

# What every target of ours that uses OpenMP links: OpenMP::OpenMP_CXX,
# which a parent project's targets share and which stays as FindOpenMP made
# it. FindOpenMP names MinGW's libgomp by its import library's full path, so
# even -static would import libgomp-1.dll: the static archive beside it
# comes first on our link lines, and the import library is left with nothing
# to resolve.
add_library(parity_count_openmp INTERFACE)
if(MINGW AND OpenMP_gomp_LIBRARY MATCHES "\\.dll\\.a$")
  string(REGEX REPLACE "\\.dll\\.a$" ".a" static_gomp "${OpenMP_gomp_LIBRARY}")
  if(NOT EXISTS "${static_gomp}")
    message(FATAL_ERROR "MinGW's static libgomp (${static_gomp}) is missing")
  endif()
  target_link_libraries(parity_count_openmp INTERFACE "${static_gomp}")
endif()
target_link_libraries(parity_count_openmp INTERFACE OpenMP::OpenMP_CXX)

# The compiler and OpenMP runtime that this build has, as "GNU libgomp" or
# "Clang libomp"; a preset that names the one it is for (the cache's
# PARITY_COUNT_EXPECTED_TOOLCHAIN) stops here when it got another, so that a
# preset that lost its compiler cannot pass for a build on it.
if(OpenMP_omp_LIBRARY)
  set(parity_count_toolchain "${CMAKE_CXX_COMPILER_ID} libomp")
elseif(OpenMP_gomp_LIBRARY)
  set(parity_count_toolchain "${CMAKE_CXX_COMPILER_ID} libgomp")
else()
  set(parity_count_toolchain "${CMAKE_CXX_COMPILER_ID}")
endif()
if(DEFINED PARITY_COUNT_EXPECTED_TOOLCHAIN
   AND NOT PARITY_COUNT_EXPECTED_TOOLCHAIN STREQUAL parity_count_toolchain)
  message(FATAL_ERROR "This build is for ${PARITY_COUNT_EXPECTED_TOOLCHAIN} "
    "(PARITY_COUNT_EXPECTED_TOOLCHAIN), and it got ${parity_count_toolchain} "
    "(${CMAKE_CXX_COMPILER}).")
endif()
