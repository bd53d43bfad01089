# Checks that the ELF program IMAGE does not load a C++ runtime library: it
# prints with printf, and loading libstdc++ would only slow every start.
# Run with cmake -DIMAGE=... -DOBJDUMP=... -P this file.
execute_process(COMMAND ${OBJDUMP} -p ${IMAGE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump cannot read ${IMAGE}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
list(TRANSFORM needed REPLACE "NEEDED +" "")
message(STATUS "needed: ${needed}")
if(needed MATCHES "libstdc\\+\\+|libc\\+\\+")
  message(FATAL_ERROR "the program loads a C++ runtime library it does not use")
endif()
