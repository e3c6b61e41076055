# The Vetrasc package: Vetrasc::compiler (libvetrasc.a and the headers of
# include/vetrasc) and Vetrasc::vetrasc (the command-line tool). It needs no
# language of its own, so find_package(Vetrasc) works from project(x NONE).
include("${CMAKE_CURRENT_LIST_DIR}/VetrascTargets.cmake")
