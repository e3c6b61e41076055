# Running programs from the tests that are CMake scripts (cmake -P); CTest's
# TIMEOUT bounds each such test.

# Runs the command ARGN; fails unless it exits with status 0. Leaves what it
# printed (both streams) in `output`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}\nfailed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Runs the command ARGN; fails unless it exits with status 1. Leaves what it
# printed in `output`. A crash or any other status fails too.
function(run_failing)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 1)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}\nended with ${status} instead of 1:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Runs `program` (a list: the program and its arguments); fails unless it
# exits with status 0 after printing exactly `expected`.
function(expect_output program expected)
  run(${program})
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "${program} printed:\n${output}\nexpected:\n${expected}")
  endif()
endfunction()
