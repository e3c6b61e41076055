# One build step of vetrasc_add_scripts: runs vetrasc on one script, quietly
# when it compiles. When it does not, every line the tool printed is repeated
# with the script's path in front, so that the build log says which of many
# scripts failed, and the step fails.
#
#   cmake -DVETRASC=<tool> -DSCRIPT=<name> -DOUTPUT=<name> -DSHOWN=<path> -P VetrascCompileScript.cmake
#
# SCRIPT and OUTPUT are relative to the working directory; SHOWN is the
# script's path as the log shows it.
cmake_minimum_required(VERSION 3.20)

cmake_path(GET OUTPUT PARENT_PATH folder)
if(NOT folder STREQUAL "")
  file(MAKE_DIRECTORY ${folder})
endif()
execute_process(COMMAND ${VETRASC} /file ${SCRIPT} /out ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
if(status STREQUAL "0")
  return()
endif()
string(REGEX REPLACE "\n$" "" printed "${printed}")
string(REPLACE "\n" "\n${SHOWN}: " printed "${printed}")
message(NOTICE "${SHOWN}: ${printed}")
if(status MATCHES "^[0-9]+$")
  set(status "exit status ${status}")
endif()
message(FATAL_ERROR "vetrasc could not compile ${SHOWN} (${status})")
