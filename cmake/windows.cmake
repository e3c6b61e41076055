# Windows builds. The programs are linked statically, so that they run on a
# machine with nothing installed. A cross build runs its tests under Wine, in
# a prefix inside the build tree (and builds GoogleTest from Debian's sources,
# VETRASC_GTEST_SOURCE_DIR, since Debian has no MinGW binaries of it).

add_link_options(-static)

# Windows shells pass wildcards on as typed and leave them to the program.
# Programs that take lists of files call this, so that `maps\*.txt` names the
# files it matches, as a Unix shell would make it: the C runtime expands the
# arguments before wmain sees them. (The tool itself takes one name, as typed.)
function(vetrasc_expand_wildcards target)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=CRT_glob.o
                  OUTPUT_VARIABLE glob OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${glob}" OR NOT EXISTS "${glob}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no CRT_glob.o to expand wildcards with")
  endif()
  target_link_libraries(${target} PRIVATE ${glob})
endfunction()

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

find_program(VETRASC_WINE NAMES wine wine64)
set(VETRASC_WINE_ENVIRONMENT
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    WINEDEBUG=-all
    # Nothing here needs Mono or Gecko: no prompts to install them.
    WINEDLLOVERRIDES=mscoree,mshtml=
    # Wine passes arguments and file names through the locale's character
    # set; UTF-8 keeps Müll.txt and 天空.txt intact on their way in and out.
    LC_ALL=C.UTF-8)
if(VETRASC_BUILD_TESTS AND NOT VETRASC_WINE)
  message(FATAL_ERROR "The Windows tests run under Wine (Debian: wine wine64)")
endif()
if(VETRASC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${VETRASC_WINE_ENVIRONMENT}
                                    ${VETRASC_WINE})
endif()

# nlohmann/json is header-only, the same for every target, but Debian's package
# of it points at /usr/include, whose C headers must not reach a MinGW build.
# The cross build finds it through a package of its own in the build tree,
# which shows the compiler the nlohmann/ folder alone.
find_path(VETRASC_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(VETRASC_NLOHMANN_JSON_VERSION nlohmann_jsonConfigVersion.cmake
          PATHS /usr/share/cmake/nlohmann_json NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(VETRASC_NLOHMANN_JSON_INCLUDE AND VETRASC_NLOHMANN_JSON_VERSION)
  set(vetrasc_json ${CMAKE_BINARY_DIR}/nlohmann_json)
  file(MAKE_DIRECTORY ${vetrasc_json}/include)
  file(CREATE_LINK ${VETRASC_NLOHMANN_JSON_INCLUDE}/nlohmann ${vetrasc_json}/include/nlohmann
       SYMBOLIC)
  configure_file(${VETRASC_NLOHMANN_JSON_VERSION} ${vetrasc_json}/nlohmann_jsonConfigVersion.cmake
                 COPYONLY)
  file(WRITE ${vetrasc_json}/nlohmann_jsonConfig.cmake
       "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
       "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
       "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
       "                        INTERFACE_INCLUDE_DIRECTORIES ${vetrasc_json}/include)\n"
       "endif()\n")
  set(nlohmann_json_DIR ${vetrasc_json} CACHE PATH "nlohmann/json for the Windows build" FORCE)
  unset(vetrasc_json)
endif()

# Sets the emulator's prefix up once, before any test that runs under it: the
# first start of a fresh prefix takes a while.
function(vetrasc_add_emulator_setup_test)
  add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS windows
                                              TIMEOUT 300)
endfunction()

# Runs the GoogleTest program `name` as one test: each process start under
# Wine costs a moment, so its cases run in one start instead of one each.
function(vetrasc_add_emulated_test name)
  add_test(NAME ${name} COMMAND ${name})
  vetrasc_set_emulated_test_properties(${name})
endfunction()

# Makes the test `name`, which runs Windows programs, wait for the prefix and
# run alone in it: a test that joins another's Wine session finds its
# background services ending and starting again with every program it runs.
function(vetrasc_set_emulated_test_properties name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_session
                                          LABELS windows TIMEOUT 600)
endfunction()

# The ZIP of the Windows programs: every .exe built, the license and the
# manual pages as HTML, flat in one folder. It holds its own component only,
# not the library and headers that `cmake --install` also puts in place.
# Called once every program exists.
function(vetrasc_add_windows_package)
  foreach(program vetrasc vetrasc-dump vetrasc-fmt vetrasc-lsp vetrasc-check)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION . COMPONENT windows_zip
              EXCLUDE_FROM_ALL)
    endif()
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt
          COMPONENT windows_zip EXCLUDE_FROM_ALL)
  vetrasc_add_html_manual_pages()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME vetrasc)
  set(CPACK_PACKAGE_FILE_NAME vetrasc-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};windows_zip;/")
  include(CPack)
endfunction()

# Renders man/*.N as HTML at build time, with mandoc or else groff, for a
# system that has no man command.
function(vetrasc_add_html_manual_pages)
  file(GLOB pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-8])
  if(NOT pages)
    return()
  endif()
  find_program(VETRASC_MANDOC mandoc)
  find_program(VETRASC_GROFF groff)
  if(VETRASC_MANDOC)
    set(render ${VETRASC_MANDOC} -T html)
  elseif(VETRASC_GROFF)
    set(render ${VETRASC_GROFF} -man -T html)
  else()
    message(STATUS "No mandoc or groff: the Windows ZIP has no manual pages")
    return()
  endif()
  set(outputs)
  foreach(page ${pages})
    get_filename_component(name ${page} NAME)
    set(html ${CMAKE_BINARY_DIR}/man_html/${name}.html)
    add_custom_command(OUTPUT ${html}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man_html
                       COMMAND ${render} ${page} > ${html}
                       DEPENDS ${page}
                       COMMENT "Rendering ${name} as HTML"
                       VERBATIM)
    list(APPEND outputs ${html})
  endforeach()
  add_custom_target(html_manual_pages ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION man COMPONENT windows_zip EXCLUDE_FROM_ALL)
endfunction()
