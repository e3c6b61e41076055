# The Vetrasc package: Vetrasc::compiler (libvetrasc.a and the headers of
# include/vetrasc), Vetrasc::shared (libvetrasc.so.1, the C interface alone),
# Vetrasc::runtime (libvetrasc_runtime.a: the evaluator of compiled files
# alone, for engines), and, where the programs are installed, Vetrasc::vetrasc
# (the command-line tool) and, where it was built, Vetrasc::check
# (vetrasc-check). It needs no
# language of its own, so find_package(Vetrasc) works from project(x NONE).
# vetrasc_add_scripts compiles texture scripts as part of a build.
include("${CMAKE_CURRENT_LIST_DIR}/VetrascTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/VetrascProgramTargets.cmake" OPTIONAL)
include("${CMAKE_CURRENT_LIST_DIR}/VetrascScripts.cmake")
