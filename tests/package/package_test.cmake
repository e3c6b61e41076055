# Builds Vetrasc from SOURCE_DIR without sanitizers, installs it into a fresh
# prefix under WORK_DIR, and uses the installed package: a consumer project
# whose C++17 and C programs link Vetrasc::compiler, whose C program links
# Vetrasc::shared and whose engine links Vetrasc::runtime alone, a project
# with only C that links Vetrasc::compiler, a project with no language that
# finds it, a C program linked by hand as docs/library.md shows, and a Python
# script over the installed Python package.
# Run with cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P package_test.cmake.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/python_consumer.cmake)

set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

# The tool and the library alone: no tests, no benchmarks, no companion programs.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
run(${CMAKE_COMMAND} --build ${build})
run(${CMAKE_COMMAND} --install ${build} --prefix ${prefix})

file(GLOB library ${prefix}/lib*/libvetrasc.a)
get_filename_component(library_dir "${library}" DIRECTORY)
set(package_dir ${library_dir}/cmake/Vetrasc)
set(python_dir ${prefix}/lib/python3/dist-packages)
foreach(file ${prefix}/bin/vetrasc ${prefix}/include/vetrasc/compiler.h
        ${prefix}/include/vetrasc/vetrasc.h ${prefix}/include/vetrasc/listing.h
        ${prefix}/include/vetrasc/verify.h ${prefix}/include/vetrasc/runtime.h ${library}
        ${library_dir}/libvetrasc_runtime.a ${library_dir}/libvetrasc.so.${VERSION}
        ${library_dir}/libvetrasc.so.1 ${library_dir}/libvetrasc.so
        ${package_dir}/VetrascConfig.cmake ${package_dir}/VetrascConfigVersion.cmake
        ${package_dir}/VetrascTargets.cmake ${package_dir}/VetrascProgramTargets.cmake
        ${python_dir}/vetrasc/__init__.py ${python_dir}/vetrasc/_build.py
        ${python_dir}/vetrasc/py.typed)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

set(good_lines "bad: Line 1: Invalid input type\nversion ${VERSION}\n")
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/consumer -B ${WORK_DIR}/consumer
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
set(cut "cut: code size 8, but 7 bytes follow at offset 29\n")
expect_output(${WORK_DIR}/consumer/consumer_cpp "good: 1, 41 bytes, 1 statement\n${good_lines}\
good.kvb: compiled script, version 1, 41 bytes\nverified 1, ${cut}")
expect_output(${WORK_DIR}/consumer/consumer_c "good: 1, 41 bytes, verified 1\n${good_lines}")
expect_output(${WORK_DIR}/consumer/consumer_shared "good: 1, 41 bytes, verified 1\n${good_lines}")
expect_output(${WORK_DIR}/consumer/engine
              "Speed: Mat30 180\ncut: code size 8, but 7 bytes follow at offset 29\n")
file(READ ${WORK_DIR}/consumer/tool_location.txt tool)
if(NOT tool STREQUAL "${prefix}/bin/vetrasc")
  message(FATAL_ERROR "Vetrasc::vetrasc is ${tool}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/c_only -B ${WORK_DIR}/c_only
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/c_only)
expect_output(${WORK_DIR}/c_only/c_only "good: 1, 41 bytes, verified 1\n${good_lines}")

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/no_language -B ${WORK_DIR}/no_language
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix})

run(cc -std=c11 ${SOURCE_DIR}/tests/package/consumer/main.c -I${prefix}/include ${library}
    -lstdc++ -lm -o ${WORK_DIR}/by_hand)
expect_output(${WORK_DIR}/by_hand "good: 1, 41 bytes, verified 1\n${good_lines}")

if(EXISTS /usr/bin/python3)
  expect_python_consumer(${python_dir} ${library_dir})
endif()
