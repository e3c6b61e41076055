# vetrasc_add_scripts in an asset project that adds Vetrasc's source tree,
# built with Ninja, with spaces in the names of the source, build and output
# folders: every output matches the tool run by hand, one script compiles to
# the same bytes from two folders under two names and at two times, a touched
# script is the only one recompiled, a newer vetrasc-check recompiles them all,
# and a broken script fails the build with vetrasc-check's FILE:LINE:COLUMN
# lines; only a checked script shows its warnings, and its error leaves the
# old output. Then the same project where vetrasc-check is not built: the rules
# run vetrasc, configuring says so, and a broken script shows the tool's lines.
#   cmake -DSOURCE_DIR=<Vetrasc> -DPROJECT_DIR=<asset project> -DWORK_DIR=<scratch>
#         -DNINJA=<ninja> -P add_scripts_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

set(assets "${WORK_DIR}/asset tree/my assets")
set(build "${WORK_DIR}/asset tree/build with spaces")
set(checker ${build}/vetrasc/vetrasc-check)
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${PROJECT_DIR}/ DESTINATION ${assets})

# Every script, and its output in the build tree.
set(scripts water.txt sky/sky.txt night/sky.txt levels/ocean/waves.txt levels/tide lit/lit.txt
    lit/lit.txt)
set(compiled water.kvb sky/sky.kvb night/sky.kvb levels/ocean/waves.kvb compiled/levels/tide.kvb
    compiled/lit/lit.kvb "checked lamps/lit/lit.kvb")
set(lit_warning "${assets}/lit/lit.txt:7:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]")

# Fails unless `build` recompiles exactly the scripts ARGN of `assets`, in
# any order.
function(expect_compiled assets build)
  run(${NINJA} -C ${build})
  string(REGEX MATCHALL "Compiling texture script [^\n]*" lines "${output}")
  set(expected "")
  foreach(script IN LISTS ARGN)
    list(APPEND expected "Compiling texture script ${assets}/${script}")
  endforeach()
  list(SORT lines)
  list(SORT expected)
  if(NOT lines STREQUAL expected)
    message(FATAL_ERROR "compiled:\n${lines}\nexpected:\n${expected}\nlog:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Fails unless the last build's log holds `line`.
function(expect_logged line)
  string(FIND "${output}" "${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the build log lacks \"${line}\":\n${output}")
  endif()
endfunction()

# Fails unless each output in `build` (the list `compiled`) holds what `tool`
# writes when run by hand on its script (the list `scripts`) in `assets`.
function(expect_as_by_hand assets build tool)
  foreach(script kvb IN ZIP_LISTS scripts compiled)
    run(${CMAKE_COMMAND} -E chdir ${assets} ${tool} /file ${script} /out by_hand.kvb)
    file(SHA256 ${assets}/by_hand.kvb expected)
    file(SHA256 ${build}/${kvb} actual)
    if(NOT actual STREQUAL expected)
      message(FATAL_ERROR "${kvb} differs from what vetrasc writes for ${script}")
    endif()
  endforeach()
endfunction()

# Lets the file system's clock, which may tick only every few milliseconds,
# move past the last output, so that a file changed next is newer than it:
# Ninja rebuilds only outputs strictly older than an input.
function(wait_for_clock)
  run(${CMAKE_COMMAND} -E sleep 0.1)
endfunction()

run(${CMAKE_COMMAND} -S ${assets} -B ${build} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
    -DVETRASC_SOURCE_DIR=${SOURCE_DIR})
expect_compiled(${assets} ${build} ${scripts})
# The unchecked lamp says nothing.
string(REGEX MATCHALL "[^\n]*: warning: [^\n]*" warnings "${output}")
if(NOT warnings STREQUAL lit_warning)
  message(FATAL_ERROR "the warnings are not exactly the checked lamp's:\n${output}")
endif()
# The rules need vetrasc-check alone; the tool is built for the comparison.
run(${NINJA} -C ${build} vetrasc)
expect_as_by_hand(${assets} ${build} ${build}/vetrasc/vetrasc)

# water.txt and levels/ocean/waves.txt are one script.
file(SHA256 ${build}/water.kvb water)
file(SHA256 ${build}/levels/ocean/waves.kvb waves)
if(NOT water STREQUAL waves)
  message(FATAL_ERROR "one script gave different bytes in two folders under two names")
endif()

run(${NINJA} -C ${build} -n)
if(NOT output MATCHES "no work to do")
  message(FATAL_ERROR "a second build is not empty:\n${output}")
endif()

file(SHA256 ${build}/night/sky.kvb before)
wait_for_clock()
file(TOUCH ${assets}/night/sky.txt)
expect_compiled(${assets} ${build} night/sky.txt)
file(SHA256 ${build}/night/sky.kvb after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "recompiling night/sky.txt changed its bytes")
endif()

wait_for_clock()
file(TOUCH ${checker})
expect_compiled(${assets} ${build} ${scripts})

# A script with an error fails the build, checked or not, with lines that
# say where; its old outputs stay.
wait_for_clock()
file(READ ${assets}/lit/lit.txt lit)
file(SHA256 "${build}/checked lamps/lit/lit.kvb" before)
file(WRITE ${assets}/lit/lit.txt "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nfoo;\nEndScript\n")
run_failing(${NINJA} -C ${build} -k 0)
string(REGEX MATCHALL "[^\n]*/lit/lit.txt:5:1: error: Invalid variable found\n" errors "${output}")
list(LENGTH errors count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the two rules of the broken lamp do not both show its error:\n${output}")
endif()
expect_logged("${assets}/lit/lit.txt:5:1: error: Invalid variable found")
file(SHA256 "${build}/checked lamps/lit/lit.kvb" after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "a script with an error changed its output")
endif()
wait_for_clock()
file(WRITE ${assets}/lit/lit.txt "${lit}")
expect_compiled(${assets} ${build} lit/lit.txt lit/lit.txt)

# The log shows every line vetrasc-check prints for a broken script.
wait_for_clock()
file(WRITE ${assets}/night/sky.txt "UserParams a;\nInput Foo;\n")
run_failing(${checker} -w ${assets}/night/sky.txt)
string(REGEX REPLACE "\n$" "" diagnostics "${output}")
string(REPLACE "\n" ";" diagnostics "${diagnostics}")
run_failing(${NINJA} -C ${build})
foreach(line IN LISTS diagnostics)
  expect_logged("${line}")
endforeach()

# Without vetrasc-check, in folders whose names hold no whitespace below the
# one the tool is run from.
set(assets "${WORK_DIR}/plain tree/assets")
set(build "${WORK_DIR}/plain tree/build")
set(tool ${build}/vetrasc/vetrasc)
file(COPY ${PROJECT_DIR}/ DESTINATION ${assets})
list(REMOVE_AT scripts -1)
list(REMOVE_AT compiled -1)
run(${CMAKE_COMMAND} -S ${assets} -B ${build} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
    -DVETRASC_SOURCE_DIR=${SOURCE_DIR} -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
expect_logged("-- vetrasc_add_scripts: no vetrasc-check (it needs nlohmann/json), so vetrasc \
compiles the scripts: its messages name no file or column, and CHECK is unavailable")
expect_compiled(${assets} ${build} ${scripts})
expect_as_by_hand(${assets} ${build} ${tool})

wait_for_clock()
file(WRITE ${assets}/night/sky.txt "UserParams a;\nInput Foo;\n")
run_failing(${CMAKE_COMMAND} -E chdir ${assets} ${tool} /file night/sky.txt /out by_hand.kvb)
string(REGEX REPLACE "\n$" "" diagnostics "${output}")
string(REPLACE "\n" ";" diagnostics "${diagnostics}")
run_failing(${NINJA} -C ${build})
foreach(line IN LISTS diagnostics)
  expect_logged("${line}")
endforeach()
