# The Debian package (cpack -G DEB, or the package workflow preset): whatever
# `cmake --install` installs, with the license as the package's copyright file.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vetrasc RENAME copyright)

set(CPACK_PACKAGE_NAME vetrasc)
set(CPACK_PACKAGE_VENDOR "The Vetrasc authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compiler for texture-coordinate scripts")
set(CPACK_PACKAGE_DESCRIPTION
    "Vetrasc compiles the scripts in which a technical artist says how a renderer\n"
    "generates texture coordinates into the bytecode files an engine's runtime loads.\n"
    "The package holds the command-line tool vetrasc and its companion programs,\n"
    "their manual pages, the compiler library with its C and C++ headers, and the\n"
    "CMake package with vetrasc_add_scripts for asset builds.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vetrasc authors")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The tool is static and needs nothing; the companion programs' libraries are
# found by dpkg-shlibdeps, which needs `file` too and stops CPack without it.
find_program(VETRASC_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VETRASC_FILE file)
if(VETRASC_DPKG_SHLIBDEPS AND VETRASC_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
