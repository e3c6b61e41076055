# Runs a fuzzer on CORPUS without changing it: with SECONDS, fuzzes that long
# and puts new inputs in a fresh directory under WORK_DIR; without, runs each
# input once. The file of an input that fails goes to WORK_DIR as well.
#   cmake -DFUZZER=... -DCORPUS=... -DWORK_DIR=... [-DSECONDS=... -DDICTIONARY=...]
#         -P run_fuzzer.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(arguments -rss_limit_mb=2048 -timeout=10 -artifact_prefix=${WORK_DIR}/)
if(DEFINED SECONDS)
  file(MAKE_DIRECTORY ${WORK_DIR}/new)
  list(APPEND arguments -max_total_time=${SECONDS} -dict=${DICTIONARY} -print_final_stats=1
       ${WORK_DIR}/new)
else()
  list(APPEND arguments -runs=0)
endif()
execute_process(COMMAND ${FUZZER} ${arguments} ${CORPUS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${WORK_DIR}")
endif()
