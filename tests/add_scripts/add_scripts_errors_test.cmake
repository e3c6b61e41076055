# The calls of vetrasc_add_scripts that configuring must turn away, each with
# the message that says why, beside calls it must accept. Without
# Vetrasc::check the rules run vetrasc, which takes no name with whitespace;
# with it, any name goes.
#   cmake -DSOURCE_DIR=<Vetrasc> -DWORK_DIR=<scratch> -DGENERATOR=<generator>
#         -P add_scripts_errors_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(project ${CMAKE_CURRENT_LIST_DIR}/errors)

# Configures the project in WORK_DIR/<name> with the arguments ARGN for the
# first call, `second` for the second one, and the further `options`.
function(configure name)
  list(JOIN ARGN ";" arguments)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${WORK_DIR}/${name} -G ${GENERATOR}
                    -DVETRASC_SOURCE_DIR=${SOURCE_DIR} "-DARGS=${arguments}"
                    "-DSECOND=${second}" ${options}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status ${status} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_rejected name message)
  configure(${name} ${ARGN})
  # CMake wraps long messages: compare with the line breaks taken out.
  string(REGEX REPLACE "\n +" " " flat "${output}")
  if(status EQUAL 0 OR NOT flat MATCHES "${message}")
    message(FATAL_ERROR "${name}: expected an error matching \"${message}\", got ${status}:\n"
                        "${output}")
  endif()
endfunction()

# Fails unless configuring is accepted and says `notes` times that the rules
# run vetrasc.
function(expect_accepted name notes)
  configure(${name} ${ARGN})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: rejected:\n${output}")
  endif()
  string(REGEX MATCHALL "vetrasc_add_scripts: no vetrasc-check" said "${output}")
  list(LENGTH said count)
  if(NOT count EQUAL notes)
    message(FATAL_ERROR "${name}: said ${count} times that vetrasc compiles:\n${output}")
  endif()
endfunction()

expect_accepted(plain 1 SCRIPTS sky.txt maps/sky.txt ALL OUTPUT_DIRECTORY compiled)
expect_rejected(space "given \"[^\"]*/errors/my sky.txt\" for .*/errors/my sky.txt, and it splits"
                SCRIPTS "my sky.txt")
expect_rejected(tab "splits names at whitespace" SCRIPTS "maps/sky\tnight.txt")
expect_rejected(space_in_output "given \"[^\"]*compiled textures/sky.kvb\" for .*, and it splits"
                OUTPUT_DIRECTORY "compiled textures" SCRIPTS sky.txt)
expect_rejected(one_output ".*/sky.txt and .*/sky.vetrasc would both be compiled to .*/sky.kvb"
                SCRIPTS sky.txt sky.vetrasc)
set(second SCRIPTS maps/../sky.txt)
expect_rejected(one_output_two_targets ".*/sky.txt and .*/sky.txt would both be compiled to"
                SCRIPTS sky.txt)
set(second SCRIPTS maps/sky.txt)
expect_accepted(two_targets 1 SCRIPTS sky.txt)
set(second "")
expect_rejected(outside "/add_scripts/sky.txt is outside" SCRIPTS ../sky.txt)
expect_rejected(no_scripts "no SCRIPTS given" ALL)
expect_rejected(unknown_keyword "unexpected arguments: SCRIPT;sky.txt" SCRIPT sky.txt)
set(options -DNO_TOOL=ON)
expect_rejected(no_tool "needs the target Vetrasc::vetrasc" SCRIPTS sky.txt)
set(options "")
expect_rejected(no_checker "CHECK\\) needs the target Vetrasc::check" CHECK SCRIPTS sky.txt)
set(options -DWITH_CHECK=ON)
expect_accepted("build with spaces" 0 CHECK OUTPUT_DIRECTORY "compiled textures"
                SCRIPTS "my sky.txt" "maps/sky\tnight.txt")
