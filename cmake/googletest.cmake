# GoogleTest: the installed package, or built here from its sources when the
# tests use another C++ library or target (libc++, WebAssembly), which cannot
# link with the installed build. VETRASC_GTEST_SOURCE_DIR names the sources
# (on Debian /usr/src/googletest, from the googletest package).
if(NOT VETRASC_GTEST_SOURCE_DIR)
  find_package(GTest REQUIRED)
elseif(NOT TARGET gtest)
  set(gtest_disable_pthreads ${EMSCRIPTEN} CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VETRASC_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own flags, not the project's warnings as errors.
  foreach(target gtest gtest_main gmock gmock_main)
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "")
  endforeach()
endif()
