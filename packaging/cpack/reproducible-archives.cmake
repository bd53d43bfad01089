# Run by cpack twice, before it makes the packages from the files it has
# staged (CPACK_PRE_BUILD_SCRIPTS) and after (CPACK_POST_BUILD_SCRIPTS), so
# that no package carries the packer's umask, user or group, or the time it
# was packed:
#  - before, every staged folder gets the mode 0755: mkdir honours the
#    umask whatever mode CMake asks for, and the archives keep the folders'
#    modes (the files have the modes that install() gives them);
#  - after, Debian's strip-nondeterminism gives the .deb's ar members and the
#    zip's entries root as their owner, 0644 or 0755 as their mode, and the
#    source's time (SOURCE_DATE_EPOCH, from CPackProjectConfig.cmake).
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  foreach(path IN ITEMS ${CPACK_TEMPORARY_DIRECTORY} ${staged})
    if(IS_DIRECTORY ${path} AND NOT IS_SYMLINK ${path})
      file(CHMOD ${path} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  return()
endif()

find_program(PARITY_COUNT_STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT PARITY_COUNT_STRIP_NONDETERMINISM)
  message(FATAL_ERROR "The packages are made reproducible by strip-nondeterminism, which was "
    "not found: install it (Debian: apt-get install strip-nondeterminism)")
endif()
set(time "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(time --timestamp $ENV{SOURCE_DATE_EPOCH})
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    # A .deb is an ar archive; its normaliser is off unless asked for.
    set(type --normalizers=+ar --type ar)
  elseif(package MATCHES "\\.zip$")
    set(type --type zip)
  else()
    continue()
  endif()
  execute_process(COMMAND ${PARITY_COUNT_STRIP_NONDETERMINISM} ${type} ${time} ${package}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip-nondeterminism could not normalise ${package}")
  endif()
endforeach()
