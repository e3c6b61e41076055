# Running programs from the tests that are CMake scripts (cmake -P); CTest's
# TIMEOUT bounds each such test.

# Runs the command ARGN; fails unless it exits with status `expected` (a
# crash or any other status fails too). Leaves what it printed (both streams)
# in `output`.
function(run_expecting expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status STREQUAL expected)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}\nended with ${status} instead of ${expected}:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Runs the command ARGN, which must succeed.
function(run)
  run_expecting(0 ${ARGN})
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Runs the command ARGN, which must fail with status 1.
function(run_failing)
  run_expecting(1 ${ARGN})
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
