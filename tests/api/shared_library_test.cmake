# Checks libvetrasc.so.1: its file name carries the full version and its
# SONAME the major one, and it exports exactly the functions that vetrasc.h
# declares, no more (a leaked C++ symbol) and no fewer.
#   cmake -DLIBRARY=... -DHEADER=... -DVERSION=... -DMAJOR=... -DNM=... -DREADELF=...
#         -P shared_library_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

get_filename_component(name ${LIBRARY} NAME)
if(NOT name STREQUAL "libvetrasc.so.${VERSION}")
  message(FATAL_ERROR "the library is named ${name}, not libvetrasc.so.${VERSION}")
endif()
run(${READELF} --dynamic ${LIBRARY})
if(NOT output MATCHES "Library soname: \\[libvetrasc\\.so\\.${MAJOR}\\]")
  message(FATAL_ERROR "no SONAME libvetrasc.so.${MAJOR}:\n${output}")
endif()

# The functions of the header: the names before "(" outside comments.
file(STRINGS ${HEADER} lines)
list(FILTER lines EXCLUDE REGEX "^ *(/\\*|\\*)")
string(JOIN " " declarations ${lines})
string(REGEX MATCHALL "vetrasc_[a-z_]+\\(" declared "${declarations}")
list(TRANSFORM declared REPLACE "\\($" "")
list(SORT declared)

run(${NM} --dynamic --defined-only ${LIBRARY})
string(REGEX MATCHALL "[^ \n]+\n" exported "${output}")
list(TRANSFORM exported STRIP)
list(SORT exported)

if(NOT exported STREQUAL declared)
  set(extra ${exported})
  list(REMOVE_ITEM extra ${declared})
  set(missing ${declared})
  list(REMOVE_ITEM missing ${exported})
  message(FATAL_ERROR "the library exports what vetrasc.h does not declare: ${extra}\n"
                      "vetrasc.h declares what the library does not export: ${missing}")
endif()
list(LENGTH declared count)
message(STATUS "libvetrasc.so.${MAJOR} exports the ${count} functions of vetrasc.h")
