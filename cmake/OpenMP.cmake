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

# FindOpenMP names MinGW's libgomp by its import library's full path, so even
# -static would import libgomp-1.dll; link the static archive beside it.
if(MINGW AND OpenMP_gomp_LIBRARY MATCHES "\\.dll\\.a$")
  string(REGEX REPLACE "\\.dll\\.a$" ".a" static_gomp "${OpenMP_gomp_LIBRARY}")
  if(NOT EXISTS "${static_gomp}")
    message(FATAL_ERROR "MinGW's static libgomp (${static_gomp}) is missing")
  endif()
  get_target_property(omp_libraries OpenMP::OpenMP_CXX INTERFACE_LINK_LIBRARIES)
  list(TRANSFORM omp_libraries REPLACE "^${OpenMP_gomp_LIBRARY}$" "${static_gomp}")
  set_target_properties(OpenMP::OpenMP_CXX PROPERTIES INTERFACE_LINK_LIBRARIES "${omp_libraries}")
endif()
