# Checks that IMAGE is a 32-bit Windows console program that needs no DLL
# beyond the system's, carries no link time (its PE header's time stamp is
# 0, so that the same sources link to the same bytes) and carries exactly one
# resource: its manifest, as RT_MANIFEST (24) number 1, asking to run as the
# invoker without UI access.
# Run with cmake -DIMAGE=... -DOBJDUMP=... -DWRESTOOL=... -DXMLLINT=... -P this file.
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

# The resources, as icoutils' wrestool lists them: only the manifest.
execute_process(COMMAND ${WRESTOOL} -l ${IMAGE} OUTPUT_VARIABLE resources RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wrestool cannot read the resources of ${IMAGE}")
endif()
string(REGEX MATCHALL "--type=[^ ]+ --name=[^ ]+" resources "${resources}")
if(NOT resources STREQUAL "--type=24 --name=1")
  message(FATAL_ERROR "expected only the manifest as resource 1 of type 24, found: ${resources}")
endif()

# The manifest's own bytes, read by an XML parser from wrestool's output
# (no file of its own, which two runs at once would share): well-formed,
# and one requestedExecutionLevel of the trust information's namespace,
# asking for asInvoker without UI access.
set(extract ${WRESTOOL} -x --raw --type=24 --name=1 ${IMAGE})
execute_process(COMMAND ${extract} COMMAND ${XMLLINT} --noout -
  RESULTS_VARIABLE failed ERROR_VARIABLE errors)
if(NOT failed STREQUAL "0;0")
  message(FATAL_ERROR "the embedded manifest cannot be extracted, or is not well-formed XML:\n${errors}")
endif()
set(level "//*[local-name()='requestedExecutionLevel' and namespace-uri()='urn:schemas-microsoft-com:asm.v3']")
foreach(query IN ITEMS "count(${level})=1" "string(${level}/@level)='asInvoker'"
                       "string(${level}/@uiAccess)='false'")
  execute_process(COMMAND ${extract} COMMAND ${XMLLINT} --xpath "${query}" -
    OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT answer STREQUAL "true")
    message(FATAL_ERROR "the embedded manifest does not hold ${query}")
  endif()
endforeach()
message(STATUS "manifest: resource 1 of type 24 (RT_MANIFEST), well-formed, asInvoker, uiAccess false")
