# The README's first command where nlohmann/json is missing: the release
# preset configures with one line naming the programs it leaves out, builds
# the tool and the library, and the tool compiles an example. The package
# preset, which needs every program, stops at configure instead.
#   cmake -DSOURCE_DIR=<Vetrasc> -DWORK_DIR=<scratch> -DNINJA=<ninja> -P quick_start_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

set(build ${WORK_DIR}/release)
set(hidden -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON -DCMAKE_MAKE_PROGRAM=${NINJA})
file(REMOVE_RECURSE ${WORK_DIR})

# Presets are read from the current folder's CMakePresets.json.
run(${CMAKE_COMMAND} -E chdir ${SOURCE_DIR} ${CMAKE_COMMAND} --preset release -B ${build} ${hidden})
string(REGEX MATCHALL "[^\n]*nlohmann[^\n]*" lines "${output}")
set(expected "-- Left out, as nlohmann/json is not found (Debian: nlohmann-json3-dev): "
             "vetrasc-check, vetrasc-dump, vetrasc-run, vetrasc-lsp")
string(JOIN "" expected ${expected})
if(NOT lines STREQUAL expected)
  message(FATAL_ERROR "configuring without nlohmann/json said:\n${lines}\nexpected:\n${expected}")
endif()

run(${CMAKE_COMMAND} --build ${build})
foreach(program vetrasc-check vetrasc-dump vetrasc-run vetrasc-lsp)
  if(EXISTS ${build}/${program})
    message(FATAL_ERROR "${program} was built without nlohmann/json")
  endif()
endforeach()

file(COPY ${SOURCE_DIR}/examples/water.txt DESTINATION ${WORK_DIR}/examples)
expect_output("${CMAKE_COMMAND};-E;chdir;${WORK_DIR};${build}/vetrasc;/file;examples/water.txt"
              "examples/water.txt successfully compiled.\n")
if(NOT EXISTS ${WORK_DIR}/examples/water.kvb)
  message(FATAL_ERROR "the example compiled to no file")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E chdir ${SOURCE_DIR}
                        ${CMAKE_COMMAND} --preset package -B ${WORK_DIR}/package ${hidden}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0 OR NOT output MATCHES "needs nlohmann/json \\(Debian: nlohmann-json3-dev\\)")
  message(FATAL_ERROR "the package preset configured without nlohmann/json:\n${output}")
endif()
