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
