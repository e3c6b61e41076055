# The Debian packages (cpack -G DEB, or the package workflow preset), one for
# each install component: vetrasc, libvetrasc1, libvetrasc-dev and
# python3-vetrasc. Made from the package preset's build (VETRASC_DEBIAN_PACKAGE)
# they pass lintian: programs linked dynamically and hardened, manual pages
# compressed, and each package with its copyright file and changelog.
set(VETRASC_PACKAGE_MAINTAINER "The Vetrasc authors <vetrasc@example.org>" CACHE STRING
    "The Debian packages' maintainer: a name and a mail address")

set(components vetrasc libvetrasc-dev)
if(TARGET vetrasc_shared)
  list(APPEND components libvetrasc1 python3-vetrasc)
endif()

# Debian's changelog, compressed as Debian wants it. The version is a native
# package's (no Debian revision), so its name is changelog.gz.
set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog > ${changelog}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
                   COMMENT "Compressing the Debian changelog"
                   VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog})
foreach(component IN LISTS components)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${component})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc} RENAME copyright
          COMPONENT ${component})
  install(FILES ${changelog} DESTINATION ${doc} COMPONENT ${component})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${component})
endforeach()

set(CPACK_PACKAGE_NAME vetrasc)
set(CPACK_PACKAGE_VENDOR "The Vetrasc authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VETRASC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The component dependencies below become exact ones: (= version).
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The programs' and the shared library's own dependencies, found by
# dpkg-shlibdeps, which needs `file` too and stops CPack without it; and the
# shlibs file through which other packages' programs depend on libvetrasc1.
find_program(VETRASC_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VETRASC_FILE file)
if(VETRASC_DPKG_SHLIBDEPS AND VETRASC_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
endif()

# Each package's description: its summary, then the common paragraph and what
# the package holds, in lines that fit 80 columns.
set(about
    "Vetrasc compiles the scripts in which a technical artist says how a renderer"
    "generates texture coordinates into the bytecode files an engine's runtime"
    "loads.")
function(vetrasc_describe_package component summary)
  string(TOUPPER ${component} upper)
  string(JOIN "\n" description ${summary} ${about} "" ${ARGN})
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "${description}" PARENT_SCOPE)
endfunction()

vetrasc_describe_package(vetrasc "compiler for texture-coordinate scripts"
  "This package holds the command-line compiler vetrasc, its companion"
  "programs vetrasc-check (errors and warnings), vetrasc-dump (what compiled"
  "files hold, and the scripts they come from), vetrasc-fmt (a formatter) and"
  "vetrasc-lsp (a language server), their manual pages, and the editor files"
  "for VS Code and Vim.")
set(CPACK_DEBIAN_VETRASC_PACKAGE_SECTION devel)

vetrasc_describe_package(libvetrasc-dev "texture-coordinate script compiler - development files"
  "This package holds the C and C++ headers, the static library libvetrasc.a,"
  "the link name of the shared library, and the CMake package Vetrasc with"
  "vetrasc_add_scripts for asset builds, which runs the compiler vetrasc.")
set(CPACK_DEBIAN_LIBVETRASC-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBVETRASC-DEV_PACKAGE_RECOMMENDS "vetrasc (= ${PROJECT_VERSION})")

if(TARGET vetrasc_shared)
  vetrasc_describe_package(libvetrasc1 "texture-coordinate script compiler - shared library"
    "This package holds libvetrasc.so.1, the compiler behind its C interface,"
    "for programs and languages that load it at run time.")
  set(CPACK_DEBIAN_LIBVETRASC1_PACKAGE_SECTION libs)
  # ldconfig runs through its trigger. CPack writes maintainer scripts that
  # call it for a package with a library in /usr/lib unless the control files
  # name a postinst and a postrm: these name ones that do not exist, which
  # CPack then leaves out (warning that they are missing).
  set(CPACK_DEBIAN_LIBVETRASC1_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
      ${PROJECT_BINARY_DIR}/debian/no-scripts/postinst
      ${PROJECT_BINARY_DIR}/debian/no-scripts/postrm)
  set(CPACK_COMPONENT_LIBVETRASC-DEV_DEPENDS libvetrasc1)

  vetrasc_describe_package(python3-vetrasc "texture-coordinate script compiler - Python 3 module"
    "This package holds the Python module vetrasc, which compiles, verifies and"
    "lists scripts through libvetrasc.so.1, in pure Python with ctypes.")
  set(CPACK_DEBIAN_PYTHON3-VETRASC_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON3-VETRASC_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON3-VETRASC_PACKAGE_DEPENDS python3)
  set(CPACK_COMPONENT_PYTHON3-VETRASC_DEPENDS libvetrasc1)
endif()

include(CPack)
