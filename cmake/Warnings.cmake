# High warnings for our own targets only; link it PRIVATE.
add_library(parity_count_warnings INTERFACE)

if(MSVC)
  target_compile_options(parity_count_warnings INTERFACE
    /W4           # the highest level that stays useful on MSVC
    /permissive-  # standard conformance, so MSVC rejects what GCC and Clang reject
  )
else()
  target_compile_options(parity_count_warnings INTERFACE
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
    -Wnon-virtual-dtor # tests use polymorphic fixtures
  )
endif()
