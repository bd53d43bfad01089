# Checks that IMAGE is a 32-bit Windows console program that needs no DLL
# beyond the system's, carries no link time (its PE header's time stamp is
# 0, so that the same sources link to the same bytes) and carries exactly one
# resource: its manifest, as RT_MANIFEST (24) number 1, asking to run as the
# invoker without UI access.
# Run with cmake -DIMAGE=... -DOBJDUMP=... -DWINDRES=... -P this file.
execute_process(COMMAND ${OBJDUMP} -p ${IMAGE}
  OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump cannot read ${IMAGE}")
endif()
if(NOT headers MATCHES "file format pei-i386")
  message(FATAL_ERROR "not a 32-bit PE image")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  message(FATAL_ERROR "not a console program")
endif()

# The PE header starts where the DOS header's last word (at 0x3c) says; its
# time stamp is the four bytes after the signature, machine and section count.
file(READ ${IMAGE} pe_at OFFSET 60 LIMIT 4 HEX)
string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" pe_at "${pe_at}")
math(EXPR stamp_at "0x${pe_at} + 8")
file(READ ${IMAGE} stamp OFFSET ${stamp_at} LIMIT 4 HEX)
if(NOT stamp STREQUAL "00000000")
  message(FATAL_ERROR "the PE header carries a link time (${stamp}, little-endian), not 0")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
message(STATUS "imports: ${imports}")
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|msvcrt|user32|advapi32|ntdll)\\.dll$")
    message(FATAL_ERROR "imports ${dll}, which a Windows machine does not have")
  endif()
endforeach()

execute_process(COMMAND ${WINDRES} -J coff -O rc -i ${IMAGE}
  OUTPUT_VARIABLE resources RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "windres cannot read the resources of ${IMAGE}")
endif()
string(REGEX MATCHALL "/\\* Type: [^\n]*" types "${resources}")
if(NOT types STREQUAL "/* Type: 24")
  message(FATAL_ERROR "expected only the manifest resource, found: ${types}")
endif()
string(REPLACE "\"\"" "\"" resources "${resources}")
if(NOT resources MATCHES "\n1 24 "
   OR NOT resources MATCHES "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>")
  message(FATAL_ERROR "no manifest as resource 1 asking for asInvoker:\n${resources}")
endif()
message(STATUS "manifest: resource 1 of type 24 (RT_MANIFEST), asInvoker, uiAccess false")
