# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS): the
# two places where CPack lets the packer show through, set as dpkg-deb and
# a root's build would set them, in place.
#  - A .deb is an ar archive, and CPack gives each member the mode of the
#    file that it wrote, so the packer's umask would show; dpkg-deb gives
#    every member 0644. A member's header is 60 bytes of text: name (16),
#    time (12), uid (6), gid (6), mode (8), size (10) and a magic (2); its
#    data is padded to an even length.
#  - A zip's entries carry their files' owner in an extra field ("ux": id
#    7875, size 11, version 1, a 4-byte uid, a 4-byte gid), so the packer's
#    user and group would show; they become root's, 0. The CRCs cover the
#    data alone.
find_program(dd dd)
if(NOT dd)
  message(WARNING "dd not found: the packages may carry the packer's umask, user and group")
  return()
endif()

# put(FILE AT BYTES): writes BYTES (text, or "zeros:N") at offset AT of FILE.
function(put file at bytes)
  if(bytes MATCHES "^zeros:([0-9]+)$")
    set(input /dev/zero)
    set(count count=${CMAKE_MATCH_1})
  else()
    set(input ${file}.bytes)
    file(WRITE ${input} "${bytes}")
    set(count "")
  endif()
  execute_process(COMMAND ${dd} of=${file} bs=1 seek=${at} ${count} conv=notrunc status=none
    INPUT_FILE ${input} RESULT_VARIABLE failed)
  file(REMOVE ${file}.bytes)
  if(failed)
    message(FATAL_ERROR "cannot write into ${file}")
  endif()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    file(SIZE ${package} size)
    set(at 8) # after the "!<arch>\n" that starts the archive
    while(at LESS size)
      file(READ ${package} header OFFSET ${at} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 member_size)
      string(STRIP "${member_size}" member_size)
      math(EXPR mode_at "${at} + 40")
      put(${package} ${mode_at} "100644  ")
      math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
  elseif(package MATCHES "\\.zip$")
    file(READ ${package} hex HEX)
    set(from 0)
    while(TRUE)
      string(SUBSTRING "${hex}" ${from} -1 rest)
      string(FIND "${rest}" "75780b000104" found)
      if(found LESS 0)
        break()
      endif()
      math(EXPR found "${from} + ${found}")
      math(EXPR from "${found} + 1")
      math(EXPR odd "${found} % 2")
      if(NOT odd) # a byte's start, not the middle of one
        math(EXPR uid_at "${found} / 2 + 6")
        math(EXPR gid_at "${uid_at} + 5")
        put(${package} ${uid_at} zeros:4)
        put(${package} ${gid_at} zeros:4)
      endif()
    endwhile()
  endif()
endforeach()
