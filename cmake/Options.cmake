# What every target of ours is built with, said once: link it PRIVATE. The
# language level, high warnings and, in a sanitizer build, the sanitizer
# (cmake/Sanitizers.cmake adds it).
add_library(parity_count_options INTERFACE)
target_compile_features(parity_count_options INTERFACE cxx_std_17)

if(MSVC)
  target_compile_options(parity_count_options INTERFACE
    /W4           # the highest level that stays useful on MSVC
    /permissive-  # standard conformance, so MSVC rejects what GCC and Clang reject
  )
else()
  target_compile_options(parity_count_options INTERFACE
    -Wall              # the common set
    -Wextra            # unused parameters, sign comparisons and the like
    -Wpedantic         # no compiler extensions slip in
    -Wshadow           # a local hiding another is a classic slip
    -Wconversion       # narrowing of counters and bounds
    -Wsign-conversion  # int bounds mixed with unsigned sizes
    -Wold-style-cast   # casts stay visible and checked
    -Wcast-align       # over-aligned counters must not be cast away
    -Wformat=2         # printf formats checked against their arguments
    -Wnull-dereference # flow-based null checks
    -Wundef            # a misspelt macro in #if is an error, not 0
    -Wnon-virtual-dtor # a class with virtual functions deleted through its base
  )
endif()
