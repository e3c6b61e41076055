# vetrasc_add_scripts in an asset project that adds Vetrasc's source tree,
# built with Ninja: every output matches the tool run by hand, one script
# compiles to the same bytes from two folders under two names and at two
# times, a touched script is the only one recompiled, a newer tool recompiles
# them all, and a broken script fails the build with its path in front of the
# tool's own lines; a checked script shows vetrasc-check's lines in the log,
# and one with an error stops at the check.
#   cmake -DSOURCE_DIR=<Vetrasc> -DPROJECT_DIR=<asset project> -DWORK_DIR=<scratch>
#         -DNINJA=<ninja> -P add_scripts_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

# The space is above the folder that both names are given from, so the tool
# never sees it.
set(assets "${WORK_DIR}/asset tree/assets")
set(build "${WORK_DIR}/asset tree/build")
set(tool ${build}/vetrasc/vetrasc)
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${PROJECT_DIR}/ DESTINATION ${assets})

# Every script, and its output in the build tree.
set(scripts water.txt sky/sky.txt night/sky.txt levels/ocean/waves.txt levels/tide lit/lit.txt)
set(compiled water.kvb sky/sky.kvb night/sky.kvb levels/ocean/waves.kvb compiled/levels/tide.kvb
    checked/lit/lit.kvb)

# Fails unless `build` recompiles exactly the scripts ARGN, in any order.
function(expect_compiled build)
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

# Lets the file system's clock, which may tick only every few milliseconds,
# move past the last output, so that a file changed next is newer than it:
# Ninja rebuilds only outputs strictly older than an input.
function(wait_for_clock)
  run(${CMAKE_COMMAND} -E sleep 0.1)
endfunction()

run(${CMAKE_COMMAND} -S ${assets} -B ${build} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
    -DVETRASC_SOURCE_DIR=${SOURCE_DIR})
expect_compiled(${build} ${scripts})
expect_logged("${assets}/lit/lit.txt:7:1: warning: 'Mat3O' names Mat03 [-Wmatrix-name]")

# Each output holds what the tool writes when run by hand.
foreach(script kvb IN ZIP_LISTS scripts compiled)
  run(${CMAKE_COMMAND} -E chdir ${assets} ${tool} /file ${script} /out by_hand.kvb)
  file(SHA256 ${assets}/by_hand.kvb expected)
  file(SHA256 ${build}/${kvb} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${kvb} differs from what vetrasc writes for ${script}")
  endif()
endforeach()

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
expect_compiled(${build} night/sky.txt)
file(SHA256 ${build}/night/sky.kvb after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "recompiling night/sky.txt changed its bytes")
endif()

wait_for_clock()
file(TOUCH ${tool})
expect_compiled(${build} ${scripts})

# A checked script with an error fails at the check, which shows where; its
# old output stays, since the compile never ran.
wait_for_clock()
file(READ ${assets}/lit/lit.txt lit)
file(SHA256 ${build}/checked/lit/lit.kvb before)
file(WRITE ${assets}/lit/lit.txt "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nfoo;\nEndScript\n")
run_failing(${NINJA} -C ${build})
expect_logged("${assets}/lit/lit.txt:5:1: error: Invalid variable found")
file(SHA256 ${build}/checked/lit/lit.kvb after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "a script that failed its check was compiled")
endif()
wait_for_clock()
file(WRITE ${assets}/lit/lit.txt "${lit}")
expect_compiled(${build} lit/lit.txt)

# A broken script fails the build; the log shows every line the tool prints
# for it, after the script's path.
wait_for_clock()
file(WRITE ${assets}/night/sky.txt "UserParams a;\nInput Foo;\n")
run_failing(${CMAKE_COMMAND} -E chdir ${assets} ${tool} /file night/sky.txt /out by_hand.kvb)
string(REGEX REPLACE "\n$" "" diagnostics "${output}")
string(REPLACE "\n" ";" diagnostics "${diagnostics}")
run_failing(${NINJA} -C ${build})
foreach(line IN LISTS diagnostics)
  string(FIND "${output}" "\n${assets}/night/sky.txt: ${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the failed build does not show \"${line}\" for night/sky.txt:\n${output}")
  endif()
endforeach()
