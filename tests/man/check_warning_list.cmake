# The WARNINGS section of vetrasc-check(1) names every warning that
# `vetrasc-check --list-warnings` prints, in its order, and no other: adding a
# warning to the table without its entry in the manual page fails here.
#   cmake -DCHECK=vetrasc-check -DPAGE=vetrasc-check.1 -P check_warning_list.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

run(${CHECK} --list-warnings)
string(REGEX MATCHALL "(^|\n)[a-z-]+" listed "${output}")
list(TRANSFORM listed STRIP)

# Each warning is a tagged paragraph: ".TP", then ".B name" with "\-" for "-".
file(READ ${PAGE} page)
string(FIND "${page}" "\n.SH WARNINGS\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no WARNINGS section")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${page}" ${start} -1 section)
string(FIND "${section}" "\n.SH " end)
string(SUBSTRING "${section}" 0 ${end} section)
string(REGEX MATCHALL "\n\\.TP\n\\.B [^\n]+" documented "${section}")
list(TRANSFORM documented REPLACE "^\n\\.TP\n\\.B " "")
list(TRANSFORM documented REPLACE "\\\\-" "-")

if(NOT listed)
  message(FATAL_ERROR "${CHECK} --list-warnings printed no warning:\n${output}")
endif()
if(NOT documented STREQUAL listed)
  string(REPLACE ";" " " listed "${listed}")
  string(REPLACE ";" " " documented "${documented}")
  message(FATAL_ERROR "${PAGE} documents the warnings\n  ${documented}\n"
                      "but --list-warnings lists\n  ${listed}")
endif()
