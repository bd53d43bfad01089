# Cross-compiles for another Linux architecture with Debian's cross compilers
# (g++-<triplet>, which bring libgomp for the target) and runs what it builds
# on this x86-64 machine: under qemu-user, given the target's root as -L (no
# binfmt registration needed), or for i386 natively, with Debian's multiarch
# i386 libraries. PARITY_COUNT_ARCH picks the target by its Debian name.
set(PARITY_COUNT_ARCH "" CACHE STRING "Target: a Debian architecture of the table below")
# try_compile projects read this file too, and need the choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PARITY_COUNT_ARCH)
set(PARITY_COUNT_FILE_FORMAT "")
set(cross_targets "")

# cross_target(ARCH TRIPLET PROCESSOR QEMU FORMAT): one row of targets, the
# one table of them (scripts/lib.sh's cross_targets reads it, for the
# packages that .ci/install-packages.sh installs and the rows of CI): QEMU is
# the qemu-user binary's
# suffix, or - where the target runs natively; FORMAT the file format of its
# programs, which a test reads back from them.
macro(cross_target arch triplet processor qemu format)
  list(APPEND cross_targets ${arch})
  if(PARITY_COUNT_ARCH STREQUAL "${arch}")
    set(cross_triplet ${triplet})
    set(CMAKE_SYSTEM_PROCESSOR ${processor})
    set(cross_qemu ${qemu})
    set(PARITY_COUNT_FILE_FORMAT ${format})
  endif()
endmacro()
cross_target(arm64   aarch64-linux-gnu     aarch64 aarch64 elf64-littleaarch64)
cross_target(armhf   arm-linux-gnueabihf   armv7l  arm     elf32-littlearm)
cross_target(riscv64 riscv64-linux-gnu     riscv64 riscv64 elf64-littleriscv)
cross_target(ppc64el powerpc64le-linux-gnu ppc64le ppc64le elf64-powerpcle)
cross_target(s390x   s390x-linux-gnu       s390x   s390x   elf64-s390)
cross_target(i386    i686-linux-gnu        i686    -       elf32-i386)

if(NOT cross_triplet)
  list(JOIN cross_targets ", " names)
  message(FATAL_ERROR "Set PARITY_COUNT_ARCH to one of ${names}: for the preset "
    "linux-cross in the environment (PARITY_COUNT_ARCH=arm64 cmake --workflow --preset "
    "linux-cross), or with -DPARITY_COUNT_ARCH=... .")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)

# Headers, libraries and packages from the target's root only; build tools
# from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT cross_qemu STREQUAL "-")
  find_program(PARITY_COUNT_QEMU qemu-${cross_qemu})
  if(PARITY_COUNT_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PARITY_COUNT_QEMU} -L /usr/${cross_triplet})
  endif()
endif()
