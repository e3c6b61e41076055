# What `cmake --install` puts under the prefix, in components named after the
# Debian packages that hold them: vetrasc (the programs, their manual pages,
# the editor files), libvetrasc1 (the shared library), libvetrasc-dev (the
# headers, the static library, the shared library's link name and the CMake
# package, the runtime's own library) and python3-vetrasc (the Python
# package, python/CMakeLists.txt).
include(CMakePackageConfigHelpers)

set(VETRASC_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vetrasc)

install(TARGETS vetrasc EXPORT VetrascProgramTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT vetrasc)
install(TARGETS vetrasc_library vetrasc_runtime_library EXPORT VetrascTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libvetrasc-dev)
if(TARGET vetrasc_shared)
  install(TARGETS vetrasc_shared EXPORT VetrascTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libvetrasc1
                  NAMELINK_COMPONENT libvetrasc-dev)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vetrasc
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libvetrasc-dev)

# The library's targets and the programs' apart, as they come in different
# packages: VetrascConfig.cmake reads the programs' file where it is there.
install(EXPORT VetrascTargets NAMESPACE Vetrasc:: DESTINATION ${VETRASC_PACKAGE_DIR}
        COMPONENT libvetrasc-dev)
install(EXPORT VetrascProgramTargets NAMESPACE Vetrasc:: DESTINATION ${VETRASC_PACKAGE_DIR}
        COMPONENT vetrasc)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VetrascConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/VetrascConfig.cmake
              ${PROJECT_BINARY_DIR}/VetrascConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/VetrascScripts.cmake
        DESTINATION ${VETRASC_PACKAGE_DIR} COMPONENT libvetrasc-dev)
