# What `cmake --install` puts under the prefix: the tool, the library and its
# headers, the runtime's library, and the CMake package that finds them.
include(CMakePackageConfigHelpers)

set(VETRASC_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vetrasc)

install(TARGETS vetrasc EXPORT VetrascTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vetrasc_library vetrasc_runtime_library EXPORT VetrascTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vetrasc
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT VetrascTargets NAMESPACE Vetrasc:: DESTINATION ${VETRASC_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VetrascConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/VetrascConfig.cmake
              ${PROJECT_BINARY_DIR}/VetrascConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/VetrascScripts.cmake
        DESTINATION ${VETRASC_PACKAGE_DIR})
