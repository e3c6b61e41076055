# vetrasc_add_scripts: compiles texture scripts as part of a build.
#
#   vetrasc_add_scripts(<target> [ALL] [CHECK] [OUTPUT_DIRECTORY <dir>] SCRIPTS <script>...)
#
# Adds the custom target <target>, which brings every script's compiled file up
# to date. Script names are relative to the current source directory. Each
# output is the script's name with its extension replaced by ".kvb", as the
# tool derives it, kept under the script's folder (relative to the current
# source directory, or to the current binary directory for a generated script)
# inside OUTPUT_DIRECTORY (default: the current binary directory; a relative
# one is taken from there). Every script has a build rule of its own, so that
# scripts compile in parallel and a change recompiles only its script; each
# rule also depends on the program it runs. The output folders are made when
# the project is configured.
#
# Each rule is one process: vetrasc-check -o OUTPUT SCRIPT, with both full
# paths, which writes the bytes vetrasc writes and reports errors as
# FILE:LINE:COLUMN lines that IDEs follow. With CHECK, its warnings reach the
# build log too; without, they are turned off. Any file and folder names work.
#
# Where Vetrasc::check is not built (a source tree without nlohmann/json), the
# rules run vetrasc itself, which prints "Line N:" lines and takes no CHECK.
# The tool reads every word that starts with "/" as an option and splits names
# at whitespace, so each rule then runs it in the deepest folder that holds
# both the script and its output, and passes both names relative to that
# folder, which must hold no whitespace.
#
# Needs the target Vetrasc::vetrasc, from find_package(Vetrasc) or from
# Vetrasc's own build (add_subdirectory, FetchContent), and no language.
include_guard(GLOBAL)

function(vetrasc_add_scripts target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL;CHECK" "OUTPUT_DIRECTORY" "SCRIPTS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vetrasc_add_scripts: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SCRIPTS)
    message(FATAL_ERROR "vetrasc_add_scripts(${target}): no SCRIPTS given")
  endif()
  if(NOT TARGET Vetrasc::vetrasc)
    message(FATAL_ERROR "vetrasc_add_scripts needs the target Vetrasc::vetrasc: call "
                        "find_package(Vetrasc) or add Vetrasc's source tree first")
  endif()
  if(arg_CHECK AND NOT TARGET Vetrasc::check)
    message(FATAL_ERROR "vetrasc_add_scripts(${target} CHECK) needs the target Vetrasc::check, "
                        "vetrasc-check, which is built where nlohmann/json is found")
  endif()
  _vetrasc_note_compiler()
  set(output_dir ${CMAKE_CURRENT_BINARY_DIR})
  if(DEFINED arg_OUTPUT_DIRECTORY)
    cmake_path(ABSOLUTE_PATH arg_OUTPUT_DIRECTORY BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
               NORMALIZE OUTPUT_VARIABLE output_dir)
  endif()

  set(outputs "")
  set(folders "")
  foreach(script IN LISTS arg_SCRIPTS)
    cmake_path(ABSOLUTE_PATH script BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    _vetrasc_output_name(${script} ${output_dir} output)
    _vetrasc_claim_output(${target} ${script} ${output})
    if(TARGET Vetrasc::check)
      _vetrasc_add_check_rule(${script} ${output} "${arg_CHECK}")
    else()
      _vetrasc_add_tool_rule(${script} ${output})
    endif()
    list(APPEND outputs ${output})
    cmake_path(GET output PARENT_PATH folder)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  file(MAKE_DIRECTORY ${folders})

  set(all "")
  if(arg_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${outputs})
endfunction()

# Says once per configure when the rules run vetrasc for want of vetrasc-check.
function(_vetrasc_note_compiler)
  get_property(noted GLOBAL PROPERTY _vetrasc_compiler_noted)
  if(noted OR TARGET Vetrasc::check)
    return()
  endif()
  set_property(GLOBAL PROPERTY _vetrasc_compiler_noted TRUE)
  message(STATUS "vetrasc_add_scripts: no vetrasc-check (it needs nlohmann/json), so vetrasc "
                 "compiles the scripts: its messages name no file or column, and CHECK is "
                 "unavailable")
endfunction()

# Sets `result` to the compiled file of the absolute `script` inside
# `output_dir`: the script's folder below the current source (or binary)
# directory is kept, and the name's extension becomes ".kvb".
function(_vetrasc_output_name script output_dir result)
  set(relative "")
  foreach(base IN ITEMS ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    cmake_path(IS_PREFIX base ${script} NORMALIZE inside)
    if(inside)
      cmake_path(RELATIVE_PATH script BASE_DIRECTORY ${base} OUTPUT_VARIABLE candidate)
      # A build tree inside the source tree holds the generated scripts.
      string(LENGTH "${candidate}" length)
      string(LENGTH "${relative}" shortest)
      if(relative STREQUAL "" OR length LESS shortest)
        set(relative ${candidate})
      endif()
    endif()
  endforeach()
  if(relative STREQUAL "")
    message(FATAL_ERROR "vetrasc_add_scripts: ${script} is outside ${CMAKE_CURRENT_SOURCE_DIR} "
                        "and ${CMAKE_CURRENT_BINARY_DIR}, so it has no folder to keep in the "
                        "output directory; call vetrasc_add_scripts from a folder that holds it")
  endif()
  # The tool's own rule: a "." after the last separator starts the extension.
  string(FIND "${relative}" "/" slash REVERSE)
  string(FIND "${relative}" "." dot REVERSE)
  if(dot GREATER slash)
    string(SUBSTRING "${relative}" 0 ${dot} relative)
  endif()
  set(${result} "${output_dir}/${relative}.kvb" PARENT_SCOPE)
endfunction()

# Records that `script` is compiled to `output`; fails when another script of
# this project already is, or when that is the script itself. A global
# property per output keeps the check linear in the number of scripts.
function(_vetrasc_claim_output target script output)
  if(output STREQUAL script)
    message(FATAL_ERROR "vetrasc_add_scripts(${target}): ${script} would be compiled onto "
                        "itself; choose another OUTPUT_DIRECTORY")
  endif()
  string(MD5 key "${output}")
  get_property(other GLOBAL PROPERTY _vetrasc_output_${key})
  if(other)
    message(FATAL_ERROR "vetrasc_add_scripts(${target}): ${other} and ${script} would both "
                        "be compiled to ${output}")
  endif()
  set_property(GLOBAL PROPERTY _vetrasc_output_${key} ${script})
endfunction()

# Adds the rule that compiles the absolute `script` into `output` with
# vetrasc-check, its warnings shown when `check` is true.
function(_vetrasc_add_check_rule script output check)
  set(checker $<TARGET_FILE:Vetrasc::check>)
  set(silence -w)
  if(check)
    set(silence "")
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${checker} ${silence} -o ${output} ${script}
    DEPENDS ${script} ${checker}
    COMMENT "Compiling texture script ${script}"
    VERBATIM)
endfunction()

# Adds the rule that compiles the absolute `script` into `output` with vetrasc,
# run where both can be named without a leading "/" or whitespace.
function(_vetrasc_add_tool_rule script output)
  _vetrasc_common_folder(${script} ${output} folder)
  if(folder STREQUAL "")
    message(FATAL_ERROR "vetrasc_add_scripts: no folder holds both ${script} and ${output}, and "
                        "vetrasc takes no absolute names; put the output directory on the "
                        "script's drive")
  endif()
  cmake_path(RELATIVE_PATH script BASE_DIRECTORY ${folder} OUTPUT_VARIABLE script_name)
  cmake_path(RELATIVE_PATH output BASE_DIRECTORY ${folder} OUTPUT_VARIABLE output_name)
  _vetrasc_check_word(${script_name} ${script})
  _vetrasc_check_word(${output_name} ${output})
  set(tool $<TARGET_FILE:Vetrasc::vetrasc>)
  add_custom_command(OUTPUT ${output}
    COMMAND ${tool} /file ${script_name} /out ${output_name}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${script} ${tool}
    COMMENT "Compiling texture script ${script}"
    VERBATIM)
endfunction()

# Sets `result` to the deepest folder that holds both absolute paths, or to
# nothing when none does (two drives on Windows).
function(_vetrasc_common_folder first second result)
  cmake_path(GET first PARENT_PATH folder)
  while(TRUE)
    cmake_path(IS_PREFIX folder ${second} NORMALIZE holds)
    if(holds)
      set(${result} ${folder} PARENT_SCOPE)
      return()
    endif()
    cmake_path(GET folder PARENT_PATH parent)
    if(parent STREQUAL folder)
      set(${result} "" PARENT_SCOPE)
      return()
    endif()
    set(folder ${parent})
  endwhile()
endfunction()

# Fails when the tool would split `name` (given for `path`) into several words.
function(_vetrasc_check_word name path)
  string(ASCII 9 10 11 12 13 32 whitespace)
  string(REGEX MATCH "[${whitespace}]" blank "${name}")
  if(NOT blank STREQUAL "")
    message(FATAL_ERROR "vetrasc_add_scripts: vetrasc would be given \"${name}\" for ${path}, "
                        "and it splits names at whitespace; rename the file or folder, or "
                        "build vetrasc-check (it needs nlohmann/json), which takes any name")
  endif()
endfunction()
