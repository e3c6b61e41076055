# Unpacks the .vsix into DESTINATION and checks what it holds.
# Usage: cmake -DNODE=... -DVSIX=... -DDESTINATION=... -DCHECK=<vsix_test.js> -DARGS=<its arguments>
#              -P unpack_vsix.cmake
file(REMOVE_RECURSE ${DESTINATION})
file(ARCHIVE_EXTRACT INPUT ${VSIX} DESTINATION ${DESTINATION})
execute_process(COMMAND ${NODE} ${CHECK} ${DESTINATION} ${ARGS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CHECK} failed (${result})")
endif()
